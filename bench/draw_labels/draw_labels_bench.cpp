// The draw labels at a frame's scale: finding a packet among 4,096 labels added in order (found by halving)
// beside the same labels with one out of order (scanned) and a plain scan of a copy of them; the coverage
// check over an ordering table of 4,000 primitives, half of them labelled; and a frame boundary with the check
// off (the lists switched, the check asked) beside switching the lists alone.
//
// A frame of 4,000 labels added in random order and 4,000 packets looked up among them, as the wide-screen shift
// looks up every packet of the ordering table (target: under 0.2 ms a frame).
//
// Reported: time a lookup, a checked table and a frame boundary. Target: with the check off, a frame boundary
// costs no more than switching the lists. A lookup whose answer differs from the plain scan's is refused.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "psrt/gpu.h"
#include "src/gpu/draw_labels.h"

namespace {

constexpr int kLabels = KESH_DRAW_LABELS_PER_LIST;
constexpr int kLabelBytes = 48;
constexpr int kLookups = 1024;
constexpr int kPrimitives = 4000;
constexpr int kTableEntries = 256;

uint8_t s_packets[kLabels * kLabelBytes];

struct Range {
    uintptr_t start, end;
    int id;
};
std::vector<Range> s_copy;  // what the plain scan walks

// 4,096 labels of 48 bytes each, side by side; with `one_out_of_order` the first two swap places.
void label_packets(bool one_out_of_order) {
    setenv("KESH_DRAW_LABEL_CHECK", "0", 1);
    kesh_native_draw_labels_reset_for_test();
    s_copy.clear();
    for (int i = 0; i < kLabels; ++i) {
        const int slot = one_out_of_order && i < 2 ? 1 - i : i;
        const uint8_t *start = s_packets + slot * kLabelBytes;
        kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, slot, 0, start, start + kLabelBytes);
        s_copy.push_back({reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(start + kLabelBytes), slot});
    }
}

// Packets spread over the labels, in no order.
std::vector<const uint8_t *> lookups() {
    std::vector<const uint8_t *> at;
    uint32_t seed = 12345;
    for (int i = 0; i < kLookups; ++i) {
        seed = seed * 1103515245u + 12345u;
        at.push_back(s_packets + (seed >> 8) % sizeof s_packets);
    }
    return at;
}

int scanned(const uint8_t *packet) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(packet);
    for (const Range &range : s_copy) {
        if (range.start <= at && at < range.end) {
            return range.id;
        }
    }
    return -1;
}

bool answers_agree(const std::vector<const uint8_t *> &at) {
    for (const uint8_t *packet : at) {
        const KeshDrawLabel *label = kesh_native_draw_label_find(packet);
        if ((label != nullptr ? label->id : -1) != scanned(packet)) {
            return false;
        }
    }
    return true;
}

void find_labels(benchmark::State &state, bool one_out_of_order) {
    label_packets(one_out_of_order);
    const std::vector<const uint8_t *> at = lookups();
    if (!answers_agree(at)) {
        state.SkipWithError("a lookup differs from the plain scan");
        return;
    }
    for (auto _ : state) {
        for (const uint8_t *packet : at) {
            benchmark::DoNotOptimize(kesh_native_draw_label_find(packet));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_FindAmongOrderedLabels(benchmark::State &state) { find_labels(state, false); }
void BM_FindWithOneOutOfOrder(benchmark::State &state) { find_labels(state, true); }

void BM_AFrameOf4000LabelsInRandomOrder(benchmark::State &state) {
    std::vector<int> order(kPrimitives);
    for (int i = 0; i < kPrimitives; ++i) order[i] = i;
    uint32_t seed = 99;
    for (int i = kPrimitives - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(order[i], order[(seed >> 8) % static_cast<uint32_t>(i + 1)]);
    }
    setenv("KESH_DRAW_LABEL_CHECK", "0", 1);
    kesh_native_draw_labels_reset_for_test();
    int found = 0;
    for (auto _ : state) {
        kesh_native_draw_labels_next_frame();
        for (const int slot : order) {
            const uint8_t *start = s_packets + slot * kLabelBytes;
            kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, slot, 0, start, start + kLabelBytes);
        }
        found = 0;
        for (int packet = 0; packet < kPrimitives; ++packet) {
            const KeshDrawLabel *label = kesh_native_draw_label_find(s_packets + packet * kLabelBytes + 5);
            found += label != nullptr && label->id == packet ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    if (found != kPrimitives) {
        state.SkipWithError("a packet was not found under its own label");
    }
    state.SetLabel("target under 0.2 ms a frame");
}

void BM_FindByPlainScan(benchmark::State &state) {
    label_packets(false);
    const std::vector<const uint8_t *> at = lookups();
    for (auto _ : state) {
        for (const uint8_t *packet : at) {
            benchmark::DoNotOptimize(scanned(packet));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// An ordering table of 256 entries with 4,000 tiles linked into it, every other tile labelled.
struct Frame {
    std::vector<OT_TYPE> table = std::vector<OT_TYPE>(kTableEntries);
    std::vector<TILE_1> tiles = std::vector<TILE_1>(kPrimitives);

    Frame() {
        ClearOTagR(table.data(), kTableEntries);
        for (int i = 0; i < kPrimitives; ++i) {
            SetTile1(&tiles[i]);
            AddPrim(&table[i % kTableEntries], &tiles[i]);
        }
    }
    void label() {
        for (int i = 0; i < kPrimitives; i += 2) {
            kesh_native_draw_label(KESH_LABEL_FIELD_EFFECT, i, 0, &tiles[i], &tiles[i] + 1);
        }
    }
    const OT_TYPE *last() const { return &table[kTableEntries - 1]; }
};

void BM_CheckATableOf4000Primitives(benchmark::State &state) {
    setenv("KESH_DRAW_LABEL_CHECK", "1", 1);
    kesh_native_draw_labels_reset_for_test();
    Frame frame;
    frame.label();
    for (auto _ : state) {
        kesh_native_draw_labels_check("BENCH", frame.last());
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

void BM_FrameBoundaryWithTheCheckOff(benchmark::State &state) {
    setenv("KESH_DRAW_LABEL_CHECK", "0", 1);
    kesh_native_draw_labels_reset_for_test();
    Frame frame;
    for (auto _ : state) {
        kesh_native_draw_labels_check("BENCH", frame.last());
        kesh_native_draw_labels_next_frame();
    }
}

void BM_SwitchTheListsAlone(benchmark::State &state) {
    kesh_native_draw_labels_reset_for_test();
    for (auto _ : state) {
        kesh_native_draw_labels_next_frame();
    }
}

}  // namespace

BENCHMARK(BM_FindAmongOrderedLabels);
BENCHMARK(BM_FindWithOneOutOfOrder);
BENCHMARK(BM_AFrameOf4000LabelsInRandomOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByPlainScan);
BENCHMARK(BM_CheckATableOf4000Primitives);
BENCHMARK(BM_FrameBoundaryWithTheCheckOff);
BENCHMARK(BM_SwitchTheListsAlone);

BENCHMARK_MAIN();
