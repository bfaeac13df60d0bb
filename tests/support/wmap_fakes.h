#pragma once
// Link-time fakes of what a world-map visit calls around it: the disc layer over resources held in
// memory, the graphics calls over a video memory of our own, the sound calls, the frame wait, the pads and
// the world map's frame hooks. Each call the test cares about is recorded in order.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/src/main/controllers.h"

namespace wmap_test {

struct Fakes {
    std::map<int32_t, std::vector<uint8_t>> resources;  // the synthetic disc, by file index
    std::vector<std::string> disc;                       // "read N", "stream N", "queue N"
    int disc_waits = 0;                                  // waits for the disc queue to empty
    std::vector<std::string> sound;                      // the sound calls with their arguments
    std::vector<const void *> effect_data;               // the effect data each effect played
    std::vector<uint16_t> vram = std::vector<uint16_t>(1024 * 512);
    int uploads = 0;
    int blanks = 0;                                      // vertical blanks waited
    int frames_drawn = 0;
    int land_tour_installs = 0;                         // the land tour's install calls
    int land_tour_frames = 0;                           // and its frame calls
    bool play_land_tour = false;                        // the calls play the scene itself
    ControllerSample pads[2] = {};
    // The world map's remaster hooks in the order called, while `record_hooks` is on: the hook ("status",
    // "label", "spirit", "panel"), the primitive's colour-and-code word and the hook's other arguments.
    bool record_hooks = false;
    struct Hooked {
        std::string hook;
        uint32_t color_word;
        int32_t a, b;
    };
    std::vector<Hooked> hooked;
    // Called at every drawn frame with its number (1 for the first).
    std::function<void(int)> on_frame;
    // Asked for a resource the synthetic disc lacks ("read", "stream" or "queue" and its file index); true
    // with the bytes in `out` to add it to the disc.
    std::function<bool(const std::string &how, int32_t resource, std::vector<uint8_t> &out)> on_missing;
};

Fakes &fakes();
// Fresh fakes, the world-map globals a visit starts from and a saved game without map events.
void reset();

}  // namespace wmap_test
