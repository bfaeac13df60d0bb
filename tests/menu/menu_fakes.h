#pragma once
// What the menu's tests put in place of its neighbours: the host's frame wait, frame submission, overlay
// check, labels, controllers and disc service; the remaster's menu and text hooks; the field's input repeat,
// audio timer, sprite digits and text sprites. The field's texts, numbers, sounds and resets are the shared
// recording stand-ins (tests/support/card_field_services.h).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/frame_reader.h"
#include "tests/support/recording_renderer.h"

namespace menu_test {

struct Label {
    std::string name;
    const void *start;
    const void *end;
};

struct Fakes {
    // The remaster's answers.
    int columns = 0;                 // the wide-screen menu columns
    bool screen_text_hd = false;     // HD screen text on
    bool screen_text_takes = false;  // the screen text hook places what it is given
    int screen_text_left = 0;        // the x it answers
    bool menu_text_measures = false; // the menu text hook answers a width
    int menu_text_width = 0;
    bool translated = false;  // translated text in use
    std::vector<std::string> hooks;  // "menu_begin", "menu_end", "menu_frame", "background STRIDE COUNT"
    std::vector<std::string> screen_texts;

    std::vector<int> waits;  // the modes of the menu's vertical-blank waits
    std::vector<int> intervals;
    int controller_updates = 0;
    int audio_timer_steps = 0;
    int disc_services = 0;
    std::vector<std::string> overlay_checks;  // "ID NAME"
    std::vector<Label> labels;
    // Every frame submitted, as the frame reader reads it back, and the blank count at its submission.
    std::vector<std::vector<kesh::test::DrawnPrimitive>> frames;
    std::deque<int32_t> inject;  // the second port's words, one a frame
    // Where each submission writes "frame N" among the renderer's lines.
    kesh::test::RecordingRenderer *renderer = nullptr;
};

extern Fakes g_fakes;
void reset();

}  // namespace menu_test
