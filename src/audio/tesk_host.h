#pragma once
// The sound driver's host glue: starting and stopping the game's sound driver.

// Starts the driver with the disc root it reads its data from; 0, or -1.
int kesh_native_tesk_initialize(const char *disc_root);
void kesh_native_tesk_shutdown();
