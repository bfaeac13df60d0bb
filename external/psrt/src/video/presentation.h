#pragma once
// The platform presentation as the platform and the video clock call it.

namespace psrt::video {

// Presents one frame to the window.
void PlatformBackend_Present();
// The first display set-up shows the window.
void ApplyDisplayPendingChanges();
void SetFullScreen(bool on);
// The presentation's frame fences, at shutdown (the GPU is idle by then).
void ReleasePresentation();

}  // namespace psrt::video
