#pragma once
// The host's entries in the console layer's host table: the layer reaches the settings menu, the control
// bindings, the host volumes, the presentation's filters and resolution requests, the HD movie layer and
// the wide-screen margin only through them.

// Installs the game program's table; from then on the layer calls into the host. Before the video
// platform starts, since it hands the menu its window at start.
void kesh_native_install_host_hooks();
// Takes the table out again, so the layer runs on its own defaults.
void kesh_native_remove_host_hooks();
