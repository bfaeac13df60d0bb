#pragma once
// What the movie player reaches outside the movie code, for its tests: the first controller port with a pad
// word scripted for each presented frame, and an HD movie layer that records what it is handed. The file is
// an object library: a program that links it takes these in place of the game's controllers and the host's
// layer.

#include <cstdint>
#include <functional>
#include <vector>

namespace kesh::test {

// The first port's published sample for one frame: its device type and newly pressed buttons (console pad
// bit order).
struct PadWord {
    uint8_t device_type = 0;
    uint16_t pressed = 0;
};

// The word published by the n-th publication (from 1) is script[n - 1]; after the script, a digital pad with
// nothing pressed. Each publication first calls `observe` with its number, when one is given.
void script_pads(std::vector<PadWord> script, std::function<void(uint32_t)> observe = {});
// Publications since the last script.
uint32_t pad_publications();

// What the HD movie layer saw: begins and ends, whether it is on, and a digest (64-bit FNV-1a) of every
// frame, which is width × height × 4 bytes.
struct HdLayerRecord {
    int begins = 0;
    int ends = 0;
    bool active = false;
    uint32_t width = 0, height = 0;
    std::vector<uint64_t> frames;
};
HdLayerRecord &hd_layer_record();
// Clears the record; with `refuse` the layer's begin fails.
void reset_hd_layer(bool refuse = false);
// Whether the layer's operations are offered at all (the remaster asks before it offers HD movies).
void offer_hd_layer(bool offered);

uint64_t fnv1a64(const void *bytes, size_t size);

}  // namespace kesh::test
