#pragma once
// The host's graphics operations: start-up with a defined first picture, the end of a native screen's
// frame, the quit query and shutdown. The start-up owns the one graphics error the user sees.

// Brings the video platform up and shows a black 320 x 240 picture at (0, 0) of video memory: 0. When
// graphics cannot start: says so on the error stream and in the system report, shows the graphics error
// (unless KESH_NO_ERROR_DIALOG is set to anything but "" or "0"), and gives -1.
int kesh_native_gpu_init();
// Ends a frame of a native screen: presents and waits for the next blank, then the frame boundary.
void kesh_native_gpu_present();
// 1 once the user asked to quit.
int kesh_native_gpu_quit_requested();
void kesh_native_gpu_shutdown();

// Shows an error to the user: true when it was shown, else false with SDL's error set.
using KeshNativeErrorBox = bool (*)(const char *title, const char *text);
// Puts `box` in place of SDL's message box (null: SDL's again) and returns the one before.
KeshNativeErrorBox kesh_native_gpu_set_error_box(KeshNativeErrorBox box);
