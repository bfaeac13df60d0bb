#pragma once
// The video platform: the window and GPU device, the event loop and the quit request.

// Brings the platform up once; later calls return the first call's answer until it is reset.
bool InitPlatform();
// Tears the platform down so that InitPlatform can start afresh.
void ResetPlatform();
// 1 once a quit has been requested, else 0.
int Psrt_QuitRequested();
// The function run when a quit is requested, or null for none.
void kesh_native_psrt_set_quit_hook(void (*hook)());
