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

struct Sorted {
    uintptr_t start;
    int index;  // into the list's ranges
};

constexpr int kBuckets = KESH_DRAW_LABELS_PER_LIST;
constexpr int kSmallBucket = 16;

// While `ordered`, each range starts at or after the end of the one before, so the ends rise too and a lookup
// can halve its way to the range. Once a range comes out of order, lookups go through an index of the first
// `indexed` ranges sorted by start, with the highest end so far beside each, and scan the few added since; the
// index is built again once that tail grows past an eighth of it, so a frame builds it a handful of times.
// The index is sorted by buckets of equal width over the starts, as many as there are labels: a bucket holds a
// label or two, so both its build and a lookup take constant time a label.
struct List {
    std::array<Range, KESH_DRAW_LABELS_PER_LIST> ranges;
    int count = 0;
    bool ordered = true;
    int indexed = 0;
    std::array<Sorted, KESH_DRAW_LABELS_PER_LIST> by_start;
    std::array<uintptr_t, KESH_DRAW_LABELS_PER_LIST> highest_end;
    std::array<int, kBuckets + 1> bucket_first;  // where each bucket's labels start in `by_start`
    uintptr_t lowest_start = 0;
    int bucket_shift = 0;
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
std::array<int, kBuckets> s_bucket_next;  // scratch of the index build

void empty(List &list) {
    list.count = 0;
    list.ordered = true;
    list.indexed = 0;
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

constexpr int kUnindexedTail = 32;

int bucket_of(const List &list, uintptr_t start) {
    return static_cast<int>(std::min<uintptr_t>((start - list.lowest_start) >> list.bucket_shift, kBuckets - 1));
}

void build_index(List &list) {
    uintptr_t lowest = UINTPTR_MAX, highest_start = 0;
    for (int i = 0; i < list.count; ++i) {
        lowest = std::min(lowest, list.ranges[i].start);
        highest_start = std::max(highest_start, list.ranges[i].start);
    }
    list.lowest_start = lowest;
    list.bucket_shift = 0;
    while (((highest_start - lowest) >> list.bucket_shift) >= uintptr_t{kBuckets}) {
        ++list.bucket_shift;
    }
    // Counted into their buckets in the order added, then each bucket put in order of start: equal starts keep
    // the order they were added in.
    list.bucket_first.fill(0);
    for (int i = 0; i < list.count; ++i) {
        ++list.bucket_first[bucket_of(list, list.ranges[i].start) + 1];
    }
    for (int b = 0; b < kBuckets; ++b) {
        list.bucket_first[b + 1] += list.bucket_first[b];
    }
    std::array<int, kBuckets> &next = s_bucket_next;
    std::copy(list.bucket_first.begin(), list.bucket_first.end() - 1, next.begin());
    for (int i = 0; i < list.count; ++i) {
        list.by_start[next[bucket_of(list, list.ranges[i].start)]++] = {list.ranges[i].start, i};
    }
    // Labels crowded into a few buckets (most of them near each other, a few far away) are sorted as a whole.
    const auto before = [](const Sorted &a, const Sorted &b) {
        return a.start != b.start ? a.start < b.start : a.index < b.index;
    };
    for (int b = 0; b < kBuckets; ++b) {
        Sorted *first = list.by_start.data() + list.bucket_first[b], *last = list.by_start.data() + list.bucket_first[b + 1];
        if (last - first > kSmallBucket) {
            std::sort(first, last, before);
            continue;
        }
        for (Sorted *at = first + 1; at < last; ++at) {
            const Sorted moving = *at;
            Sorted *to = at;
            for (; to > first && (to - 1)->start > moving.start; --to) {
                *to = *(to - 1);
            }
            *to = moving;
        }
    }
    uintptr_t highest = 0;
    for (int i = 0; i < list.count; ++i) {
        highest = std::max(highest, list.ranges[list.by_start[i].index].end);
        list.highest_end[i] = highest;
    }
    list.indexed = list.count;
}

// The last place in the index whose label starts at or before `at`; -1 when none does.
int last_starting_by(const List &list, uintptr_t at) {
    if (list.indexed == 0 || at < list.lowest_start) {
        return -1;
    }
    const int bucket = bucket_of(list, at);
    const Sorted *first = list.by_start.data() + list.bucket_first[bucket];
    const Sorted *last = list.by_start.data() + list.bucket_first[bucket + 1];
    const Sorted *after = std::upper_bound(first, last, at, [](uintptr_t a, const Sorted &r) { return a < r.start; });
    return static_cast<int>(after - list.by_start.data()) - 1;
}

// Labels may overlap: the one added first that holds the packet answers, as a scan in order would find it.
const KeshDrawLabel *find_in(List &list, uintptr_t at) {
    const Range *first = list.ranges.data(), *last = first + list.count;
    if (list.ordered) {
        const Range *range = std::upper_bound(first, last, at, [](uintptr_t a, const Range &r) { return a < r.end; });
        return range != last && range->start <= at ? &range->label : nullptr;
    }
    if (list.count - list.indexed > std::max(kUnindexedTail, list.indexed / 8)) {
        build_index(list);
    }
    int found = list.count;
    // From the last range starting at or before the packet, walking back while some range so far still reaches it.
    for (int i = last_starting_by(list, at); i >= 0 && list.highest_end[i] > at; --i) {
        const int index = list.by_start[i].index;
        if (index < found && at < list.ranges[index].end) {
            found = index;
        }
    }
    for (int index = list.indexed; index < found && index < list.count; ++index) {
        if (list.ranges[index].start <= at && at < list.ranges[index].end) {
            found = index;
            break;
        }
    }
    return found < list.count ? &list.ranges[found].label : nullptr;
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
    Frame &current = s_frames[s_current], &previous = s_frames[s_current ^ 1];
    for (List *list : {&current.things, &previous.things, &current.parts, &previous.parts}) {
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
