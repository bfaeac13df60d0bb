#pragma once
// HD picture commands: the GPU commands 0x1C-0x1F through which HD pictures are drawn in the game's order.

// Registers the picture commands' handler with the console GPU layer; once, by the remaster's start-up.
void kesh_remaster_ui_initialize();
