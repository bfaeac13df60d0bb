/*
 * Stands in for the controllers and the HD movie layer with file-level state that tests set and
 * read. A test scripts the pads and resets the layer first; the player's calls then advance the
 * publication count and fill the record. This state outlives a test, so each one must set up what
 * it relies on.
 */
#include "tests/support/movie_player_fakes.h"

#include "game/src/main/controllers.h"
#include "src/gpu/hd_movie_layer.h"

namespace kesh::test {
namespace {

std::vector<PadWord> s_script;
std::function<void(uint32_t)> s_observe;
uint32_t s_publications = 0;
ControllerState s_controllers{};

HdLayerRecord s_hd;
bool s_refuse_begin = false;
bool s_offered = true;

int hd_begin(uint32_t width, uint32_t height) {
    // A refused begin is counted too, but leaves the size and the active flag alone.
    ++s_hd.begins;
    if (s_refuse_begin) {
        return -1;
    }
    s_hd.active = true;
    s_hd.width = width;
    s_hd.height = height;
    return 0;
}

void hd_frame(const void *pixels) {
    // The byte count comes from the last accepted begin, so a begin must precede any frame.
    s_hd.frames.push_back(fnv1a64(pixels, size_t{s_hd.width} * s_hd.height * 4));
}

void hd_end() {
    ++s_hd.ends;
    s_hd.active = false;
}

constexpr KeshHdMovieLayer kLayer{hd_begin, hd_frame, hd_end};
constexpr KeshHdMovieLayer kNoLayer{};

}  // namespace

void script_pads(std::vector<PadWord> script, std::function<void(uint32_t)> observe) {
    s_script = std::move(script);
    s_observe = std::move(observe);
    s_publications = 0;
    s_controllers.ports[0].published_sample = {};
}

uint32_t pad_publications() { return s_publications; }

HdLayerRecord &hd_layer_record() { return s_hd; }

// Whether the layer is offered is not reset here.
void reset_hd_layer(bool refuse) {
    s_hd = {};
    s_refuse_begin = refuse;
}

void offer_hd_layer(bool offered) { s_offered = offered; }

uint64_t fnv1a64(const void *bytes, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    const auto *b = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ b[i]) * 0x100000001B3ull;
    }
    return h;
}

}  // namespace kesh::test

ControllerState &controller_state() { return kesh::test::s_controllers; }

void update_controllers() {
    using namespace kesh::test;
    ++s_publications;
    if (s_observe) {
        s_observe(s_publications);
    }
    // Chosen after the observer returns; while it runs, the port still shows the previous frame's
    // sample.
    const PadWord word = s_publications <= s_script.size() ? s_script[s_publications - 1] : PadWord{};
    ControllerSample &sample = s_controllers.ports[0].published_sample;
    sample = {};
    sample.device_type = word.device_type;
    sample.pressed_buttons = word.pressed;
}

// The pointer is never null: a layer not offered is a table of null operations.
const KeshHdMovieLayer *kesh_hd_movie_layer() { return kesh::test::s_offered ? &kesh::test::kLayer : &kesh::test::kNoLayer; }
