// The text windows' start in a scene: the window textures read from the disc and uploaded, the workspace's
// draw modes and palettes, every window closed.
#include "game/src/overlays/field/ui/text_internal.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"

namespace {

using namespace kesh::field_text;

constexpr uint32_t kDrawMode = 0xE100041F;
constexpr uint16_t kTextClut = 0x7F13;
constexpr uint16_t kTextAltClut = 0x7FD3;
constexpr uint16_t kWindowClut = 0x7F53;
constexpr uint16_t kPromptClut = 0x7F93;
constexpr uint16_t kPortraitCluts[2] = {0x7E93, 0x7ED3};

// Resource 177: 16 × 4 palettes, then the frame tiles.
constexpr size_t kWindowPaletteBytes = 128;
constexpr RECT kWindowPalettes = {304, 508, 16, 4};
constexpr RECT kFrameTiles = {960, 480, 64, 32};

// The queued requests, until the scene's set-up gives the workspace its own.
FieldTextConfig s_queued_configs[kFieldTextWindows];

}  // namespace

void field_text_init() {
    FieldWorkspace &ws = field_workspace();
    uint8_t *buffer = field_text_texture();
    cdrom_stream(CD_RES_FIELD_WINDOW_TEXTURES, buffer);
    upload_texels(kWindowPalettes, buffer);
    upload_texels(kFrameTiles, buffer + kWindowPaletteBytes);
    if (ws.text_configs == nullptr) {
        ws.text_configs = s_queued_configs;
    }
    ws.draw_mode0 = ws.draw_mode1 = kDrawMode;
    ws.text_clut = kTextClut;
    ws.text_alt_clut = kTextAltClut;
    ws.window_clut = kWindowClut;
    ws.prompt_clut = kPromptClut;
    ws.portrait_clut[0] = kPortraitCluts[0];
    ws.portrait_clut[1] = kPortraitCluts[1];
    field_text_reset_windows();
    wait_video();
}

