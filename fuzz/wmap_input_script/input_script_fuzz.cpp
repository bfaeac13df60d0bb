// The map's scripted input over any words: for 600 frames the script steps, waits or ends, reading no
// word outside those given. The pad presses every button now and then so button waits pass.
#include "game/src/overlays/wmap/wmap_input.h"

#include "game/src/overlays/wmap/wmap_main.h"
#include "tests/support/wmap_fakes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern int32_t g_wmap_input_script, g_wmap_script_word, g_wmap_script_delay, g_wmap_script_wait;
extern int32_t g_wmap_script_button_mask, g_wmap_map_button_mask, g_wmap_selected_artifact;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    wmap_test::reset();
    std::vector<int16_t> words(size / 2);
    if (!words.empty()) {
        std::memcpy(words.data(), data, words.size() * 2);
    }
    wmap_use_input_script_words(1, words.data(), words.size());
    g_wmap_input_script = 1;
    g_wmap_script_word = 0;
    g_wmap_script_delay = 1;
    g_wmap_script_wait = 0;
    g_wmap_script_button_mask = -1;
    g_wmap_map_button_mask = -1;
    g_wmap_selected_artifact = -1;
    g_wmap_input_locked = 1;
    for (int frame = 0; frame < 600 && g_wmap_input_script != 0; ++frame) {
        wmap_test::fakes().pads[0].repeat_buttons = (frame % 7) == 0 ? 0xFFFF : 0;
        g_wmap_frame_count = frame;
        if (g_wmap_script_wait != 0) {
            wmap_wait_for_script_event();
        } else if (--g_wmap_script_delay == 0) {
            wmap_step_input_script();
        }
    }
    wmap_use_input_script_words(1, nullptr, 0);
    return 0;
}
