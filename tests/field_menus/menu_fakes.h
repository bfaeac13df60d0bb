#pragma once
// What the modal runtime and the menu operations call of the field's owners the test leaves out, as the tests'
// fakes: the inventory's compaction and free record (working on the saved game as the owner will), and
// recording fakes of the pause screen, the party icons, the battle results, the party reload, the ring
// menu's answers, the golem palettes, the input repeat, the stored pets' rename, the party slots and the
// text macros.

#include <cstdint>

namespace menu_test {

struct MenuFakeAnswers {
    int32_t reload_reading = 0;  // field_party_reload_reading
    int32_t ring_result = -1;    // field_get_ring_result
    int32_t ring_cursor = 0;     // field_get_ring_cursor_entry
};

extern MenuFakeAnswers g_answers;

}  // namespace menu_test
