#include "src/gpu/draw_labels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "psrt/gpu_queue.h"
#include "psrt/gpu_types.h"
#include "src/core/diag.h"

namespace {

constexpr int kScreens = 16;

struct Range {
    uintptr_t start;
    uintptr_t end;  // past the last byte
    KeshDrawLabel label;
};

// While `ordered`, each range starts at or after the end of the one before, so the ends rise too and a lookup
// can halve its way to the range.
struct List {
    std::array<Range, KESH_DRAW_LABELS_PER_LIST> ranges;
    int count = 0;
    bool ordered = true;
};

struct Frame {
    List things;  // kinds 1 to 4
    List parts;
};

struct Coverage {
    const char *screen;
    uint64_t packets;
    uint64_t unlabelled;
    uint32_t first_code;  // the command of the first primitive without a label
};

std::array<Frame, 2> s_frames;
int s_current = 0;  // the frame being built
std::array<Coverage, kScreens> s_coverage;
int s_check = -1;  // -1 until KESH_DRAW_LABEL_CHECK was read
bool s_full_reported = false;

void empty(List &list) {
    list.count = 0;
    list.ordered = true;
}

uintptr_t address(const void *p) { return reinterpret_cast<uintptr_t>(p); }

void add(List &list, const void *start, const void *end, const KeshDrawLabel &label) {
    const uintptr_t from = address(start), to = address(end);
    if (from >= to) {
        return;
    }
    if (list.count == KESH_DRAW_LABELS_PER_LIST) {
        if (!s_full_reported) {
            s_full_reported = true;
            kesh_native_diag("graphics labels: more than %d in a frame; the rest go unlabelled", KESH_DRAW_LABELS_PER_LIST);
        }
        return;
    }
    if (list.count > 0 && from < list.ranges[list.count - 1].end) {
        list.ordered = false;
    }
    list.ranges[list.count++] = {from, to, label};
}

const KeshDrawLabel *find_in(const List &list, uintptr_t at) {
    const Range *first = list.ranges.data(), *last = first + list.count;
    if (list.ordered) {
        const Range *range = std::upper_bound(first, last, at, [](uintptr_t a, const Range &r) { return a < r.end; });
        return range != last && range->start <= at ? &range->label : nullptr;
    }
    for (const Range *range = first; range != last; ++range) {
        if (range->start <= at && at < range->end) {
            return &range->label;
        }
    }
    return nullptr;
}

bool check_on() {
    if (s_check < 0) {
        const char *value = std::getenv("KESH_DRAW_LABEL_CHECK");
        s_check = value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0 ? 1 : 0;
    }
    return s_check == 1;
}

// The packet the graphics library puts at the end of every cleared table: no-ops that draw nothing, which no
// one labels, so counting it would leave no screen fully labelled.
bool closes_table(const OT_TYPE *entry) {
    if (entry->tag != PSRT_PACKET_END) {
        return false;
    }
    // As many 32-bit words as the count gives, which lie inside the packet whichever form it has.
    const auto *words = reinterpret_cast<const uint8_t *>(entry) + PSRT_PACKET_HEADER_BYTES;
    const size_t bytes = (entry->len & 0xFF) * sizeof(uint32_t);
    return std::all_of(words, words + bytes, [](uint8_t byte) { return byte == 0; });
}

Coverage *coverage_of(const char *screen) {
    for (Coverage &record : s_coverage) {
        if (record.screen == nullptr) {
            record.screen = screen;
            return &record;
        }
        if (std::strcmp(record.screen, screen) == 0) {
            return &record;
        }
    }
    return nullptr;
}

// The walk of one table into its screen's record.
void count_unlabelled(const char *screen, const OT_TYPE *table) {
    Coverage *record = coverage_of(screen);
    if (record == nullptr) {
        return;
    }
    const OT_TYPE *entry = table;
    for (uint32_t walked = 1;; ++walked) {
        if ((entry->len & 0xFF) != 0 && !closes_table(entry)) {
            ++record->packets;
            if (kesh_native_draw_label_find(entry) == nullptr) {
                if (record->unlabelled++ == 0) {
                    record->first_code = reinterpret_cast<const P_TAG *>(entry)->code;
                }
            }
        }
        // Where the command queue ends its walk, at a null link and after as many packets too, so a table
        // whose end marker was lost ends the count as it ends the drawing.
        if (entry->tag == PSRT_PACKET_END || entry->tag == 0 || walked == PSRT_GPU_WALK_PACKET_LIMIT) {
            return;
        }
        entry = reinterpret_cast<const OT_TYPE *>(static_cast<uintptr_t>(entry->tag));
    }
}

}  // namespace

void kesh_native_draw_labels_next_frame() {
    s_current ^= 1;
    empty(s_frames[s_current].things);
    empty(s_frames[s_current].parts);
}

void kesh_native_draw_labels_clear() {
    for (Frame &frame : s_frames) {
        empty(frame.things);
        empty(frame.parts);
    }
}

void kesh_native_draw_label(int kind, int id, int detail, const void *start, const void *end) {
    add(s_frames[s_current].things, start, end, {kind, id, detail, nullptr});
}

void kesh_native_draw_label_part(const char *name, int id, const void *start, const void *end) {
    add(s_frames[s_current].parts, start, end, {KESH_LABEL_PART, id, 0, name});
}

const KeshDrawLabel *kesh_native_draw_label_find(const void *packet) {
    const uintptr_t at = address(packet);
    const Frame &current = s_frames[s_current], &previous = s_frames[s_current ^ 1];
    for (const List *list : {&current.things, &previous.things, &current.parts, &previous.parts}) {
        if (const KeshDrawLabel *label = find_in(*list, at); label != nullptr) {
            return label;
        }
    }
    return nullptr;
}

void kesh_native_draw_labels_check(const char *screen, const void *table) {
    if (table != nullptr && check_on()) {
        count_unlabelled(screen, static_cast<const OT_TYPE *>(table));
    }
}

void kesh_native_draw_labels_report() {
    for (const Coverage &record : s_coverage) {
        if (record.screen == nullptr) {
            break;
        }
        std::printf("[kesh-native] graphics labels: %s %llu packets, %llu without a label", record.screen,
                    static_cast<unsigned long long>(record.packets), static_cast<unsigned long long>(record.unlabelled));
        if (record.unlabelled > 0) {
            std::printf(" (the first was command %02X)", record.first_code);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

void kesh_native_draw_labels_reset_for_test() {
    kesh_native_draw_labels_clear();
    s_current = 0;
    s_coverage = {};
    s_check = -1;
    s_full_reported = false;
}
