#pragma once
// Link-time fakes of what the screens' frame hooks call around the console library: the frame end, the
// draw-label check, the wide-screen frame, the remaster's questions, the disc layer's hooks, error and room
// rule, the game's stop guard and the card directory. The console library and the geometry coprocessor are
// the real ones. The world map's, title's and home-placement screen's objects are defined here, since their
// screens are not linked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/card/card.h"
#include "src/cd/cdrom.h"

namespace hooks_test {

struct Fakes {
    int presents = 0;                  // kesh_native_gpu_present
    std::vector<std::string> labels;   // screens given to the draw-label check
    int widescreen_enabled = 0;
    int margin_when_wide = 53;         // what a wide begin answers
    int margin = 0;                    // the current frame's
    std::vector<int> wide_requests;    // kesh_native_widescreen_begin_frame's arguments
    int widescreen_resets = 0;
    int gname_layout = 0;
    int title_wide = 0;
    int hero_select_wide = 0;
    int wsel_wide = 0;
    std::string last_overlay_name;
    KeshNativeCdError cd_error = KESH_NATIVE_CD_ERROR_NONE;
    const KeshNativeCdHooks *cd_hooks = nullptr;
    void (*guard)(int) = nullptr;
    // Spans whose room the disc layer knows.
    struct Span {
        const void *start;
        size_t size;
    };
    std::vector<Span> known_rooms;
    // What the card directory hands out, in order.
    std::vector<KeshNativeCardEntry> card_entries;
    size_t card_cursor = 0;
    std::string card_pattern;
};

extern Fakes g_fakes;

// Fresh fakes and the world map's, title's and home-placement screen's objects zeroed; no quit asked for.
void reset();
// Sets or clears the platform's quit request.
void request_quit(bool on);

}  // namespace hooks_test
