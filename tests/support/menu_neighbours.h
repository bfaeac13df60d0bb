#pragma once
// Recording fakes of the ring menu's (and the golem editor's) neighbours for their tests and fuzz targets: the host's frame wait, frame
// submission, overlay check, labels, controllers, disc service and sound output mode; the remaster's menu and
// text hooks; the field's input repeat, audio timer, sprite digits and text sprites. The field's texts,
// numbers, sounds and resets are the shared recording stand-ins (card_field_services.h). A program linking
// them goes without the libraries they replace (tests/support/CMakeLists.txt).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "psrt/gpu_types.h"
#include "tests/support/recording_renderer.h"

namespace kesh::test {

struct Label {
    std::string name;
    const void *start;
    const void *end;
};

struct MenuNeighbours {
    // The remaster's answers.
    int columns = 0;                 // the wide-screen menu columns
    bool screen_text_hd = false;     // HD screen text on
    bool screen_text_takes = false;  // the screen text hook places what it is given
    int screen_text_left = 0;        // the x it answers
    bool menu_text_measures = false; // the menu text hook answers a width
    int menu_text_width = 0;
    std::vector<std::string> hooks;  // "menu_begin", "menu_end", "menu_frame", "background STRIDE COUNT"
    std::vector<std::string> screen_texts;

    std::vector<int> waits;  // the modes of the screen's vertical-blank waits
    std::vector<int> intervals;
    int controller_updates = 0;
    int audio_timer_steps = 0;
    int disc_services = 0;
    std::vector<std::string> overlay_checks;  // "ID NAME"
    std::vector<Label> labels;
    // Called with the head of every frame submitted; the frames submitted.
    void (*on_frame)(const OT_TYPE *head) = nullptr;
    int frames = 0;
    std::deque<int32_t> inject;  // the second port's words, one a frame
    std::vector<int> mono;       // the sound output modes asked for (1 mono, 0 stereo)
    // Where each submission writes "frame N" among the renderer's lines.
    kesh::test::RecordingRenderer *renderer = nullptr;
};

MenuNeighbours &menu_neighbours();
// Fresh fakes, the field services' log and pad feed emptied.
void reset_menu_neighbours();
// A controller in the second port, or none.
void plug_menu_second_pad(bool plugged);

}  // namespace kesh::test
