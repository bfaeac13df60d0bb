#pragma once
// The host's graphics operations: start-up with a defined first picture, the quit query, shutdown.

// 0, or -1 when graphics cannot start (said on the error stream and in the system report).
int kesh_native_gpu_init();
// 1 once the user asked to quit.
int kesh_native_gpu_quit_requested();
void kesh_native_gpu_shutdown();
