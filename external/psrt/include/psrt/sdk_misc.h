#pragma once
// The video mode and the SDK's small calls with fixed answers. Game thread only.

inline constexpr long PSRT_VIDEO_MODE_NTSC = 0;
inline constexpr long PSRT_VIDEO_MODE_PAL = 1;

long GetVideoMode();
long SetVideoMode(long mode);  // returns the previous mode

// Logged as an error; the program goes on.
void SystemError(char kind, long number);
void _96_remove();
long psrt_undelete(const char *path);
long psrt_get_errno();
