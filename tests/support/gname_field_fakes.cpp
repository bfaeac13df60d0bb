// Recording fakes of the field's sounds and texts that the name entry calls, for the programs that run the
// screen without the field's drawing (no test framework, so fuzz targets use them too).
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "tests/support/gname_fakes.h"

namespace gname_test {
std::vector<int32_t> g_sounds;
std::vector<Text> g_texts;
}  // namespace gname_test

void field_play_sound(int32_t sound_id, int32_t) { gname_test::g_sounds.push_back(sound_id); }

uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t, int32_t x, int32_t y, int32_t) {
    gname_test::g_texts.push_back({reinterpret_cast<const char *>(text), x, y, ot});
    return cursor;
}
