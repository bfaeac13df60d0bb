#pragma once
// Draw labels: which thing a stretch of the frame's packets draws.

// Starts the next frame's labels; the previous frame's stay readable.
void kesh_native_draw_labels_next_frame();
