#pragma once
// The text windows' test fixture: the font and layouts in place, a disc with the window textures, the
// workspace cleared, a pad sample to set, and a frame half whose packets and uploads each frame reads back.

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/support/bytes.h"
#include "tests/support/field_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kesh::test {

// One packet of a window chain as the frame linked it.
struct Packet {
    uint8_t code;  // the primitive code, 0xE1 for a draw mode
    int16_t x, y;  // the first point
    int u, v;
    int w, h;      // sprites; 0 for polygons and draw modes
    uint16_t clut;
    const void *at;
};

// Rectangles compare by their four values.
inline bool same_rect(const RECT &a, const RECT &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

struct Upload {
    RECT rect;
    Bytes data;  // width × height 16-bit words
};

// The remaster's text as the tests set it: glyphs a translation adds (whether one is in use is the remaster's
// flag, kesh_remaster_set_text_active).
struct RemasterText {
    std::map<uint32_t, Bytes> glyphs;
};
extern RemasterText g_remaster_text;

class TextWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene's strings; index n is strings[n].
    void strings(const std::vector<Bytes> &list);
    ControllerSample &pad();
    // Runs one update of the windows into a fresh frame half; the frame's packets and uploads.
    void frame(int32_t update_mode = 0);
    // Frames until the window's status is not `status`, at most `limit`; the frames run.
    int frames_while(int slot, int32_t status, int limit = 200);
    void press(uint16_t buttons);

    // The typed window's texture as a PGM of 4-bit values.
    static Bytes texture_pgm();

    std::vector<Packet> packets;
    std::vector<Upload> uploads;
    Bytes font = synthetic_font();
    TextLayouts layouts;

private:
    TempDir disc_;
    Bytes string_block_;
    std::vector<uint8_t> primitives_;
    FieldOrderingTags tags_{};
};

// Text bytes from a string of characters, with {xx} for a byte given in hexadecimal.
Bytes text(const std::string &written);

}  // namespace kesh::test
