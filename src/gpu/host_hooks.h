#pragma once
// The console layer reaches the game program only through its host table, installed before the platform
// starts.

void kesh_native_gpu_install_host_hooks();
