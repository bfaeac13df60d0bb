#include "tests/playthrough/playthrough_script.h"

#include "game/src/main/main_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "src/movie/movie.h"

namespace kesh::test {
namespace {

using Screen = PlaythroughScript::Screen;
constexpr uint32_t kAtOnce = PlaythroughScript::kAtOnce;

// The movie's pictures are up: it plays no longer while it is being prepared.
bool movie_playing() { return kesh_native_movie_presented_frames() > 4; }

// The world map takes buttons: past its first frames, which read the directions only, with nothing moving.
bool world_map_ready() {
    return g_wmap_frame_count > 60 && g_wmap_input_locked == 0 && g_wmap_mesh_transition_direction == 0 &&
           g_wmap_view_scroll_mode == 0 && g_wmap_sequence_count == 0;
}

// The new game, screen by screen.
std::vector<Screen> new_game() {
    return {
        // Any button but a direction cuts the opening movie short.
        {"movie", GAME_STATE_INTRO_MOVIE, kAtOnce, movie_playing, 10, {{12, kPadCircle}}},
        // From its backdrop's upload: the new-game item, hero 1, its panel, its first weapon.
        {"title", GAME_STATE_TITLE, 320 | 256 << 16, nullptr, 30, {{40, kPadCircle}, {90, kPadRight}, {110, kPadCircle}, {190, kPadCircle}}},
        // From its colour table's upload: into the grid, "A" typed, the name accepted.
        {"name_entry", GAME_STATE_NAME_ENTRY, 0 | 498 << 16, nullptr, 50, {{60, kPadDown}, {70, kPadCircle}, {80, kPadStart}}},
        // From its first picture's upload: circle on the world, circle held on the zoomed map, circle on the
        // free cell under the cursor, start.
        {"home_placement", GAME_STATE_WORLD_SELECT, 0 | 500 << 16, nullptr, 100,
         {{10, kPadCircle}, {40, kPadCircle, 10}, {110, kPadCircle}, {120, kPadStart}}},
        // Circle on the party's own cell enters its land.
        {"world_map", GAME_STATE_WORLD_MAP, kAtOnce, nullptr, 90, {{100, kPadCircle, 4, world_map_ready}}},
        {"field", GAME_STATE_FIELD, kAtOnce, nullptr, 30, {}, true},
    };
}

}  // namespace

PlaythroughScript::PlaythroughScript() : screens_(new_game()) {}

void PlaythroughScript::enter(uint32_t state) {
    if (current_ >= 0 && screens_[current_].state == state) {
        return;
    }
    // The screens come in their order: only the next one may begin.
    const size_t next = static_cast<size_t>(current_ + 1);
    if (next < screens_.size() && screens_[next].state == state) {
        current_ = static_cast<int>(next);
        counting_ = screens_[next].begins_at_upload == kAtOnce;
        samples_ = 0;
        press_ = 0;
        holding_ = 0;
        held_until_ = free_from_ = 0;
    }
}

void PlaythroughScript::uploaded(uint32_t state, uint32_t place) {
    enter(state);
    if (current_ >= 0 && screens_[current_].state == state && screens_[current_].begins_at_upload == place) {
        counting_ = true;
    }
}

PlaythroughScript::Sample PlaythroughScript::next(uint32_t state) {
    enter(state);
    Sample sample;
    if (current_ < 0 || screens_[current_].state != state || !counting_) {
        return sample;
    }
    const Screen &screen = screens_[current_];
    if (samples_ == 0 && screen.shown != nullptr && !screen.shown()) {
        return sample;
    }
    ++samples_;
    if (samples_ == screen.checked_at) {
        sample.checkpoint = screen.name;
    }
    if (samples_ < held_until_) {
        sample.buttons = holding_;
    } else if (press_ < screen.presses.size()) {
        const Press &p = screen.presses[press_];
        if (samples_ >= p.at && samples_ >= free_from_ && (p.ready == nullptr || p.ready())) {
            holding_ = sample.buttons = p.buttons;
            held_until_ = samples_ + p.hold;
            free_from_ = held_until_ + 1;
            ++press_;
        }
    }
    if (screen.quits && !quit_asked_ && press_ == screen.presses.size() && samples_ > screen.checked_at &&
        samples_ >= free_from_) {
        quit_asked_ = sample.quit = true;
    }
    return sample;
}

const char *PlaythroughScript::screen() const { return current_ < 0 ? "boot" : screens_[current_].name; }

}  // namespace kesh::test
