#pragma once
// Draw labels: which thing a stretch of the frame's packets draws. Native code that knows what it built (a
// field actor, an effect, a tinted or background layer, a named part of a screen) labels the packets' address
// range, other code asks which thing a packet belongs to, and the coverage check counts, for every presented
// ordering table, the primitives nobody labelled. Labels live for two frames: the one being built and the one
// before it. Game thread only.

enum KeshLabelKind : int {
    KESH_LABEL_NONE = 0,
    KESH_LABEL_FIELD_ACTOR = 1,
    KESH_LABEL_FIELD_EFFECT = 2,
    KESH_LABEL_FIELD_TINT = 3,
    KESH_LABEL_FIELD_LAYER = 4,
    KESH_LABEL_PART = 5,
};

struct KeshDrawLabel {
    int kind;  // KeshLabelKind
    int id;
    int detail;
    const char *name;  // parts only, kept as given; null otherwise
};

// Each list of a frame holds this many labels; the rest of a frame's go unlabelled (said once a run).
inline constexpr int KESH_DRAW_LABELS_PER_LIST = 4096;

// Starts the next frame's labels; the previous frame's stay readable. Called at every frame boundary.
void kesh_native_draw_labels_next_frame();
// Forgets the labels of both frames.
void kesh_native_draw_labels_clear();
// Labels [start, end) of this frame's packets as a thing of kind 1 to 4; nothing when start >= end.
void kesh_native_draw_label(int kind, int id, int detail, const void *start, const void *end);
// Labels [start, end) as the part `name` of a screen.
void kesh_native_draw_label_part(const char *name, int id, const void *start, const void *end);
// The label whose range holds the packet: things before parts, this frame's before the previous one's.
// Null when there is none. The label stays valid until its frame's lists are emptied.
const KeshDrawLabel *kesh_native_draw_label_find(const void *packet);

// With KESH_DRAW_LABEL_CHECK set to anything but "" or "0": counts the primitives of the ordering table that
// starts at `table` for the screen `name` (kept as given), and those of them without a label. Up to 16
// screens are counted.
void kesh_native_draw_labels_check(const char *screen, const void *table);
// One line a counted screen on standard output.
void kesh_native_draw_labels_report();

// Test hook: the state of a new run (the check's setting read again, no counts, the overflow not yet said).
void kesh_native_draw_labels_reset_for_test();
