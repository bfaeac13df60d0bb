// The text windows' test fixture, and the remaster's text as the tests set it.
#include "tests/field_text/text_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/input/published_state.h"
#include "src/core/resident_loader.h"
#include "src/mods/mods.h"
#include "src/remaster/remaster.h"
#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"
#include "tests/support/synthetic_disc.h"

#include <cstring>

// Gives the tests a freshly cleared field with a font, layouts and a disc, and turns what a frame
// emits into plain vectors. SetUp zeroes the shared state, points it at the fixture's own memory
// and then calls field_text_init, so a derived SetUp has to run it before making its own changes.
// Each frame() runs field_text_update once and replaces packets and uploads; press() and
// frames_while() are built on it.
extern FieldTextMacro g_field_text_macros[kFieldTextMacroSlots];

namespace kesh::test {

RemasterText g_remaster_text;

}  // namespace kesh::test

// The pointer looks into the map, so it holds until that entry is changed or SetUp empties the
// map. A code with no entry gives null.
const uint8_t *kesh_native_text_glyph(uint32_t code) {
    const auto found = kesh::test::g_remaster_text.glyphs.find(code);
    return found != kesh::test::g_remaster_text.glyphs.end() ? found->second.data() : nullptr;
}

const uint8_t *kesh_native_text_item_name(const uint8_t *text) { return text; }
// The field's UI texts and the card screens' are the disc's.
const void *kesh_native_text_field_ui(const void *table) { return table; }
const void *kesh_native_text_card(const void *table) { return table; }

// The disc layer's neighbour: no unit is streamed (no mod edits what is read: the mods' stand-in says so).
void kesh_native_unit_streamed(int, void *, int) {}

namespace kesh::test {

namespace {
constexpr size_t kPrimitiveBytes = 15360;
}

// Adds no terminator, so a text that must end needs an explicit {00}. Each opening brace needs its
// closing one: A{19}{41} becomes 0x41, 0x19, 0x41.
Bytes text(const std::string &written) {
    Bytes out;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '{') {
            const size_t end = written.find('}', i);
            out.push_back(static_cast<uint8_t>(std::stoul(written.substr(i + 1, end - i - 1), nullptr, 16)));
            i = end;
        } else {
            out.push_back(static_cast<uint8_t>(written[i]));
        }
    }
    return out;
}

void TextWindowsTest::SetUp() {
    g_remaster_text = {};
    kesh_remaster_set_text_active(0);
    place_font(font);
    layouts.install();
    SyntheticDisc(disc_.path()).streamed(CD_RES_FIELD_WINDOW_TEXTURES, window_textures());
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
    cdrom_init();
    std::memset(&field_workspace(), 0, sizeof(FieldWorkspace));
    std::memset(&field_text_request(), 0, sizeof(FieldTextConfig));
    std::memset(field_text_texture(), 0, kFieldTextTextureRowBytes * kFieldTextTextureRows);
    std::memset(static_cast<void *>(g_field_text_macros), 0, sizeof(FieldTextMacro) * kFieldTextMacroSlots);
    std::memset(g_field_party_portraits, 0, sizeof g_field_party_portraits);
    g_field_scene_portraits = nullptr;
    g_field_scene_strings = nullptr;
    field_vram_upload_list() = nullptr;
    *kesh_input_sample(0) = {};
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    // The frames are built in half 0 of two halves' areas.
    primitives_.assign(2 * kPrimitiveBytes, 0);
    // These pointers are set after the workspace was zeroed, which would wipe them, and after
    // assign() settled the buffer's address. Half 1 begins at byte 15360 and top is byte 30720,
    // one past its end.
    field_workspace().primitive_buffers[0] = primitives_.data();
    field_workspace().primitive_buffers[1] = primitives_.data() + kPrimitiveBytes;
    field_workspace().top = primitives_.data() + 2 * kPrimitiveBytes;
    field_text_init();
}

void TextWindowsTest::TearDown() { field_vram_upload_list() = nullptr; }

void TextWindowsTest::strings(const std::vector<Bytes> &list) {
    // The global is a bare pointer into this member, so the block has to outlive the frames that
    // read it.
    string_block_ = scene_strings(list);
    g_field_scene_strings = string_block_.data();
}

ControllerSample &TextWindowsTest::pad() { return *kesh_input_sample(0); }

void TextWindowsTest::frame(int32_t update_mode) {
    std::fill(primitives_.begin(), primitives_.end(), 0);
    // A reverse clear makes tag1 lead to tag0, which ends the chain. The windows' packets are
    // linked in between, and that stretch is walked below.
    ClearOTagR(&tags_.tag0, 2);
    uint8_t *cursor = primitives_.data();
    field_vram_upload_list() = nullptr;
    field_text_update(&cursor, &tags_, update_mode);
    EXPECT_LE(cursor, primitives_.data() + kPrimitiveBytes);
    // The uploads in the order they were queued.
    uploads.clear();
    for (const FieldImageReq *r = field_vram_upload_list(); r != nullptr; r = r->next) {
        const auto *data = static_cast<const uint8_t *>(r->data);
        // The newest request heads the list, so inserting at the front turns C, B, A back into A,
        // B, C.
        uploads.insert(uploads.begin(), Upload{r->rect, Bytes(data, data + 2 * r->rect.w * r->rect.h)});
    }
    field_vram_upload_list() = nullptr;
    packets.clear();
    for (const void *p = NextPrim(&tags_.tag1); !IsEndPrim(p) && p != &tags_.tag0; p = NextPrim(p)) {
        const auto *bytes = static_cast<const uint8_t *>(p);
        // The GPU words start at byte 16, after the tag, which puts the code at byte 19. A draw
        // mode carries no point or texture fields, so those stay 0.
        Packet packet{bytes[19], 0, 0, 0, 0, 0, 0, 0, p};
        if (packet.code != 0xE1) {
            std::memcpy(&packet.x, bytes + 20, 2);
            std::memcpy(&packet.y, bytes + 22, 2);
            packet.u = bytes[24];
            packet.v = bytes[25];
            std::memcpy(&packet.clut, bytes + 26, 2);
        }
        if (packet.code == 0x65 || packet.code == 0x66) {
            const auto *sprite = static_cast<const SPRT *>(p);
            packet.w = sprite->w;
            packet.h = sprite->h;
        } else if (packet.code == 0x7D) {
            packet.w = packet.h = 16;
        }
        packets.push_back(packet);
    }
}

// A result equal to limit can mean that the status never changed; 0 means it already differed and
// no frame ran.
int TextWindowsTest::frames_while(int slot, int32_t status, int limit) {
    int n = 0;
    while (n < limit && field_text_get_status(slot) == status) {
        frame();
        ++n;
    }
    return n;
}

void TextWindowsTest::press(uint16_t buttons) {
    pad().pressed_buttons = buttons;
    frame();
    pad().pressed_buttons = 0;
}

Bytes TextWindowsTest::texture_pgm() {
    std::string head = "P5\n256 96\n15\n";
    Bytes out(head.begin(), head.end());
    const uint8_t *t = field_text_texture();
    for (int i = 0; i < kFieldTextTextureRowBytes * kFieldTextTextureRows; ++i) {
        // The left pixel of each pair is in the low half of the byte, so 128 × 96 bytes become 256
        // × 96 samples.
        out.push_back(t[i] & 0xF);
        out.push_back(t[i] >> 4);
    }
    return out;
}

}  // namespace kesh::test
