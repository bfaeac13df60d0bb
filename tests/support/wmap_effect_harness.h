#pragma once
// Plays one land effect from its top level on a fixture cell, frame by frame, as the world map's frame runs
// its callbacks and then its sequence slots: synthetic animation banks in the six banks of the animation
// area, a one-model file in the load buffer and behind every model pack, the sprite textures and quad scales
// filled. Each frame's record says which timeline entries ran, which machines still hold slots, how many
// slots are in use, the packet bytes spent, the focused cell's land and a copy of the three pools. No test
// framework: the map's tests, its benchmark and its trace tool share it.

#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "tests/support/bytes.h"
#include "tests/support/wmap_playable_image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kesh::test {

// What the harness needs of a member: its two run functions and the timeline's counter and length.
struct WmapEffectMember {
    std::string prefix;
    int32_t artifact;  // the placed artifact (the member's number)
    WmapSequenceCallback run;
    WmapSequenceCallback run_timeline;
    uint32_t *timeline_step;
    uint32_t timeline_length;
};

struct WmapEffectFrame {
    std::vector<uint32_t> entries;  // timeline entries that ran this frame: its steps and its finish
    bool top_level = false;         // the top level still holds a slot after the frame
    bool timeline = false;          // and the timeline
    int slots = 0;                  // sequence slots in use after the frame
    int32_t packet_bytes = 0;
    int32_t cell = 0;               // the focused cell's land
    Bytes actors, animations, motions;  // the pools after the frame
};

struct WmapEffectPlay {
    int32_t cell_x = 2, cell_y = 3;  // the focused cell
    uint32_t seed = 1;
    int max_frames = 1000;
    // Fills the parameter block (the scratchpad) before the start; left as reset when empty.
    std::function<void(uint8_t *block, size_t bytes)> fill_params;
    // Called once the map is staged and the tables bound, before the top level starts.
    std::function<void()> before_start;
    // Called after each frame's update with the frame's number, while the frame is still as drawn.
    std::function<void(int frame)> after_frame;
};

struct WmapEffectTrace {
    Bytes actors, animations, motions;  // the pools before the start
    std::vector<WmapEffectFrame> frames;  // frame 1 is the first update after the start
};

// Loads the world-map unit from an image whose six animation banks each hold four sprite sequences of one
// held single-part frame (loading sets every global of the unit).
void wmap_effect_load_image();

// The pools before the start hold a pattern, so that a record written is seen even when it gets zeros.
WmapEffectTrace wmap_play_effect(const WmapEffectMember &member, const WmapEffectPlay &play = {});

// Whether a sequence slot holds the run function now.
bool wmap_effect_holds_slot(WmapSequenceCallback run);
// The map view's scroll that a scene waits for, without the rest of the view: 4 units a frame on each axis,
// over on the frame that finds nothing left. The harness's loop runs it every frame.
void wmap_run_view_scroll();
// The frame (from 1) on which timeline entry `entry` ran, or 0.
int wmap_effect_entry_frame(const WmapEffectTrace &trace, uint32_t entry);
// The frame on which the machine whose flag `held` reads stopped holding its slot, or 0.
int wmap_effect_end_frame(const WmapEffectTrace &trace, bool WmapEffectFrame::*held);

}  // namespace kesh::test
