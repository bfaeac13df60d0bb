// The game-over screen: a full-screen picture that fades in with its song, waits for a button, fades out
// with the music and hands the game to the world map. It runs its own frame loop over two frame halves.
//
// The picture and the effect set come from the user's disc: both reads are bounded by the buffer they go
// to, and a picture or a set that does not lie in the bytes read is left out with one line. The fades, the
// song and the hand-over to the world map happen whatever was refused.
#include "game/src/overlays/gover/gover.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "psrt/gpu.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"

int32_t g_fade_level = 0;
int32_t g_fade_step = 0;

namespace {

namespace le = kesh::le;
using kesh::field_resources::VramArea;

constexpr int32_t kFirstPicture = 4092;
constexpr int32_t kFirstEffectSet = 81;
constexpr int32_t kNoSong = -1;
constexpr int32_t kNoEffects = -1;
constexpr int32_t kKeepEffects = -2;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kWait = 1;
constexpr int32_t kCentrePan = 128;

constexpr int32_t kFadeFull = 128;
constexpr int32_t kFadeInStep = 4;
constexpr int32_t kFadeOutStep = -4;
constexpr int32_t kSongFadeTicks = 32;
constexpr uint32_t kLeaveButtons = PAD_BTN_CROSS | PAD_BTN_CIRCLE | PAD_BTN_L3;  // 0x260
constexpr int kFrameBlanks = 2;
constexpr uint32_t kWorldMapState = 1;

// Where the picture goes in video memory: its palette as one row at (0, 480), its 8-bit texels at (320, 0),
// drawn as two sprites from the two texture pages the texels span.
constexpr int16_t kPaletteX = 0, kPaletteY = 480;
constexpr int16_t kTexelsX = 320, kTexelsY = 0;
constexpr uint16_t kPaletteClut = (kPaletteY << 6) | (kPaletteX >> 4);
struct PictureSprite {
    int16_t x;
    int16_t width;
    uint16_t texture_page;  // 8-bit texels, page x 320 or 448
};
constexpr PictureSprite kPictureSprites[] = {{0, 256, 0xA5}, {256, 64, 0xA7}};
constexpr int16_t kPictureHeight = 224;

// The effect set: the effect table's offset at byte 4; the table's count and length as the field reads any
// effect table; the sample bank after the table.
constexpr size_t kEffectTableOffsetAt = 4;

// Video memory is cleared a quarter at a time: one fill reaches at most 1023 x 511 pixels.
constexpr RECT kVideoMemoryQuarters[] = {{0, 0, 512, 256}, {512, 0, 512, 256}, {0, 256, 512, 256}, {512, 256, 512, 256}};

// One of the two frame halves: what it shows, where it draws, and its packets.
struct GoverFrameHalf {
    static constexpr int kOrderingTableEntries = 8;
    struct Picture {
        DR_TPAGE page;
        SPRT sprite;
    };
    static constexpr size_t kPrimitiveBytes = sizeof(Picture) * std::size(kPictureSprites);

    OT_TYPE ordering_table[kOrderingTableEntries];
    DISPENV display_environment;
    DRAWENV draw_environment;
    RECT vram_rect;
    alignas(8) uint8_t primitive_buffer[kPrimitiveBytes];
    uint8_t *allocation_cursor;
};

struct HalfLayout {
    RECT display;
    RECT drawing;
    RECT vram;
};
constexpr HalfLayout kHalfLayouts[2] = {
    {{0, 0, 320, 240}, {0, 240, 320, 224}, {0, 0, 320, 240}},
    {{0, 232, 320, 240}, {0, 8, 320, 224}, {0, 232, 320, 240}},
};

GoverFrameHalf s_gover_frames_storage[2];

void set_up_halves() {
    for (int half = 0; half < 2; ++half) {
        GoverFrameHalf &f = s_gover_frames_storage[half];
        const HalfLayout &layout = kHalfLayouts[half];
        kesh_graphics_default_display(&f.display_environment, layout.display.x, layout.display.y, layout.display.w,
                                      layout.display.h);
        kesh_graphics_default_drawing(&f.draw_environment, layout.drawing.x, layout.drawing.y, layout.drawing.w,
                                      layout.drawing.h);
        f.draw_environment.dtd = 0;
        f.vram_rect = layout.vram;
        f.allocation_cursor = f.primitive_buffer;
    }
}

void clear_video_memory() {
    for (RECT quarter : kVideoMemoryQuarters) {
        kesh_graphics_fill(&quarter, 0, 0, 0);
    }
}

// Reads disc resource `resource` into `room` bytes at `buffer` and waits: the bytes read, or nothing.
std::optional<std::span<const uint8_t>> read_resource(int32_t resource, uint8_t *buffer, size_t room) {
    const int32_t size = cdrom_queue_read_room(resource, buffer, room);
    cdrom_wait_queue_empty();
    if (size <= 0 || cdrom_get_error_status() != 0) {
        return std::nullopt;
    }
    return std::span<const uint8_t>(buffer, std::min(static_cast<size_t>(size), room));
}

// The picture's palette and texels to their places; a picture that cannot be read, or whose blocks do not lie
// in the bytes read, leaves the screen black.
void upload_picture(uint8_t *buffer, int32_t image_index) {
    const int32_t resource = kFirstPicture + image_index;
    const auto file = read_resource(resource, buffer, kGoverImageBufferBytes);
    if (!file) {
        kesh_native_diag("The game-over picture (disc resource %d) could not be read; the screen stays black.",
                         resource);
        return;
    }
    const auto tim = kesh::field_resources::read_tim(*file);
    const char *fault = nullptr;
    VramArea palette{kPaletteX, kPaletteY, 0, 1};
    VramArea texels{kTexelsX, kTexelsY, 0, 0};
    if (!tim || !tim->has_clut()) {
        fault = "it is not a picture with a palette";
    } else {
        // The palette block's size follows its length and place, after the picture's two header words.
        const size_t palette_size_at = 8 + 8;
        const uint32_t colours = uint32_t{le::read_u16(file->data() + palette_size_at)} *
                                 le::read_u16(file->data() + palette_size_at + 2);
        palette.width = static_cast<int32_t>(std::min<uint32_t>(colours, 1u << 20));
        texels.width = tim->width;
        texels.height = tim->height;
        if (palette.words() * 2 > tim->colours.size() || !palette.inside_video_memory()) {
            fault = "its palette does not lie in its block";
        } else if (!tim->holds_pixels(texels.words()) || !texels.inside_video_memory()) {
            fault = "its texels do not lie in the bytes read";
        }
    }
    if (fault != nullptr) {
        kesh_native_diag("The game-over picture (disc resource %d) isn't shown: %s; the screen stays black.", resource,
                         fault);
        return;
    }
    kesh::field_resources::upload_texels(palette, tim->colours.data());
    kesh::field_resources::upload_texels(texels, tim->pixels.data());
}

// Effect set `resource` into the field's effect tables after their head, and its sample bank to the sound
// processor: false with a line when the set cannot be read, or its table or bank does not lie in the bytes
// read, or its table does not fit the effect tables.
bool copy_effect_set(int32_t resource) {
    const auto file = read_resource(resource, field_effect_bank(), kFieldEffectBankBytes);
    if (!file) {
        kesh_native_diag("The game-over sound effects (disc resource %d) could not be read; none play.", resource);
        return false;
    }
    const auto offset = le::read_u32(*file, kEffectTableOffsetAt);
    if (!offset || *offset >= file->size()) {
        kesh_native_diag("The game-over sound effects (disc resource %d) aren't loaded: their table's offset lies "
                         "outside the set; none play.",
                         resource);
        return false;
    }
    const std::span<const uint8_t> table = file->subspan(*offset);
    const size_t length =
        field_effect_table_length(resource, table, sizeof g_field_sfx_tables - kFieldSfxTablesHeadBytes);
    if (length == 0) {
        return false;
    }
    std::memcpy(g_field_sfx_tables + kFieldSfxTablesHeadBytes, table.data(), length);
    kesh_sound_upload_bank(table.data() + length, kWait);
    return true;
}

// Effect set 81 + `index` behind the head 12, 0, 0: true when its effects can play. A set that is refused
// leaves no current table, so nothing stale plays.
bool load_effect_set(int32_t index) {
    le::write_u32(g_field_sfx_tables, kFieldSfxTablesHeadBytes);
    le::write_u32(g_field_sfx_tables + 4, 0);
    le::write_u32(g_field_sfx_tables + 8, 0);
    if (!copy_effect_set(kFirstEffectSet + index)) {
        le::write_u32(g_field_sfx_tables, 0);
        return false;
    }
    return true;
}

void start_sound(int32_t music_index, int32_t sfx_bank_index) {
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    kesh_sound_set_all_effects_volume(kFullVolume);
    bool effects = sfx_bank_index == kKeepEffects;
    if (sfx_bank_index != kNoEffects && sfx_bank_index != kKeepEffects) {
        effects = load_effect_set(sfx_bank_index);
    }
    if (effects) {
        field_play_set_sfx(0, kCentrePan, 0, 0);
    }
    if (music_index != kNoSong) {
        field_load_song(music_index, 0);
        g_tesk_music_volume = kFullVolume;
        field_play_song();
        kesh_sound_set_song_volume(0, kFullVolume);
    }
}

// The picture as two sprites in entry 0, shaded by the fade level.
void build_picture(GoverFrameHalf &f) {
    auto *pictures = reinterpret_cast<GoverFrameHalf::Picture *>(f.primitive_buffer);
    for (size_t i = 0; i < std::size(kPictureSprites); ++i) {
        const PictureSprite &shape = kPictureSprites[i];
        GoverFrameHalf::Picture &p = pictures[i];
        SetSprt(&p.sprite);
        p.sprite.r0 = p.sprite.g0 = p.sprite.b0 = static_cast<uint8_t>(g_fade_level);
        p.sprite.x0 = shape.x;
        p.sprite.y0 = 0;
        p.sprite.u0 = p.sprite.v0 = 0;
        p.sprite.clut = kPaletteClut;
        p.sprite.w = shape.width;
        p.sprite.h = kPictureHeight;
        SetDrawTPage(&p.page, 0, 0, shape.texture_page);
        // Added after its sprite, so the page is set before the sprite draws.
        AddPrim(&f.ordering_table[0], &p.sprite);
        AddPrim(&f.ordering_table[0], &p.page);
    }
    f.allocation_cursor = f.primitive_buffer + sizeof(GoverFrameHalf::Picture) * std::size(kPictureSprites);
    kesh_native_draw_label_part("GOVER", 0, f.primitive_buffer, f.allocation_cursor);
}

}  // namespace

void gover_show_screen(Tim *image_buffer, int32_t image_index, int32_t music_index, int32_t sfx_bank_index) {
    kesh_time_wait_menu(0);
    kesh_graphics_wait(0);
    set_up_halves();
    clear_video_memory();
    upload_picture(reinterpret_cast<uint8_t *>(image_buffer), image_index);
    start_sound(music_index, sfx_bank_index);

    g_fade_level = kFadeInStep;
    g_fade_step = kFadeInStep;
    field_reset_input_repeat();
    for (GoverFrameHalf &f : s_gover_frames_storage) {
        kesh_native_gover_ClearOTagR(f.ordering_table, GoverFrameHalf::kOrderingTableEntries);
    }
    kesh_time_wait_menu(0);
    kesh_graphics_set_display(&s_gover_frames_storage[0].display_environment);
    update_controllers();
    kesh_graphics_show(1);

    for (int half = 0;; half ^= 1) {
        GoverFrameHalf &f = s_gover_frames_storage[half];
        GoverFrameHalf &other = s_gover_frames_storage[half ^ 1];
        kesh_native_gover_ClearOTagR(f.ordering_table, GoverFrameHalf::kOrderingTableEntries);
        f.allocation_cursor = f.primitive_buffer;
        field_update_input_repeat();
        if (g_fade_step != 0) {
            g_fade_level += g_fade_step;
            if (g_fade_level == kFadeFull) {
                g_fade_step = 0;
            }
        }
        build_picture(f);
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait_menu(kFrameBlanks);
        if (g_fade_level == kFadeFull && (static_cast<uint32_t>(g_pad_input) & kLeaveButtons) != 0) {
            kesh_sound_fade_song_volume(0, kSongFadeTicks, 0);
            g_fade_step = kFadeOutStep;
        }
        if (g_fade_level <= 0) {
            break;
        }
        kesh_graphics_set_display(&other.display_environment);
        kesh_native_gover_PutDrawEnv(&other.draw_environment);
        kesh_native_gover_DrawOTag(&f.ordering_table[GoverFrameHalf::kOrderingTableEntries - 1]);
        update_controllers();
        cdrom_process_state();
    }

    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    reset_controller_vsync_state();
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    kesh_graphics_show(0);
    g_field_entry_scene = 0;
    field_reset_input_repeat();
    g_pending_game_state = kWorldMapState;
}
