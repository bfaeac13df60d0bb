#pragma once
// Draw labels: which thing a stretch of the frame's packets draws.

enum KeshLabelKind : int {
    KESH_LABEL_NONE = 0,
    KESH_LABEL_FIELD_ACTOR = 1,
    KESH_LABEL_FIELD_EFFECT = 2,
    KESH_LABEL_FIELD_TINT = 3,
    KESH_LABEL_FIELD_LAYER = 4,
    KESH_LABEL_PART = 5,
};

// Starts the next frame's labels; the previous frame's stay readable.
void kesh_native_draw_labels_next_frame();
// Labels the packets in [start, end) of the frame being built; nothing when start is not below end.
void kesh_native_draw_label(int kind, int id, int detail, const void *start, const void *end);
