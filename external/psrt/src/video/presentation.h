#pragma once
// The platform presentation as the platform, the video clock and the renderer call it.

#include "video/layout.h"

namespace psrt::video {

// Presents one frame to the window.
void PlatformBackend_Present();
// After the display area, range or mode changed: the first display set-up shows the window.
void ApplyDisplayPendingChanges();
void SetFullScreen(bool on);
// The layout for the current display, request, anchor, aspect and window.
VideoLayout ResolveVideoLayout();
// The presentation's frame fences and 24-bit picture, at shutdown (the GPU is idle by then).
void ReleasePresentation();

// Whether fullscreen is on, or asked for while there was no window yet.
bool FullScreenWanted();

}  // namespace psrt::video
