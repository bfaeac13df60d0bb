// The texts over the party's actors (a technique's or instrument's name over the member who uses it) and the
// reward feed's rows at the right edge of the screen, drawn over the scene each frame.
#include "game/src/overlays/field/ui/actor_texts.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/field/reward_feed.h"
#include "src/gpu/widescreen.h"
#include "src/mods/switches.h"
#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

// Keeps one timed text for each of the first party actors and draws it, with the reward feed's
// rows, into the frame's primitive buffer. Starting a text fixes its position and sets a
// countdown; the update, run once a frame, draws what is still counting and lowers it, and a
// countdown of 0 marks a free slot. The drawing helpers take the buffer's cursor and return it
// moved past what they added, or unchanged when there is no room. Text sprites go through a shared
// scratch that is reset before the first text and uploaded after the last.
extern uint8_t g_field_technique_names[2980];

namespace {

constexpr int32_t kStartedTexts = 2;
constexpr int32_t kTextFrames = 63;
// The countdown starts at 63, so a text is at full brightness for the 32 frames from 63 to 32 and
// fades over the remaining 31.
constexpr int32_t kFadingFrames = 32;
constexpr uint32_t kInstrumentBit = 0x80000000;
constexpr uint32_t kCharacterMask = 0x00FF0000;
constexpr uint32_t kInstrumentMask = 0x000000FF;

constexpr int32_t kHalfGlyphWidth = 6;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kLeftMargin = 8;
constexpr int32_t kScreenCentreX = 160, kScreenCentreY = 112;
constexpr int32_t kHighestY = 50, kLowestY = 176;
constexpr int32_t kBelowClamp = 4;

constexpr int32_t kTextStyle = 4;
constexpr int32_t kEntry = 16;
constexpr uint8_t kFullGrey = 128;
constexpr uint32_t kTextDrawMode = 0xE100003F;  // texture page (960, 256), additive
constexpr int32_t kTextSprites = kFieldTextImmediateSprites;

// The reward feed.
constexpr int32_t kFeedAnchor = 304;
constexpr int32_t kFeedBottom = 218;
constexpr int32_t kFeedRowStep = 17;
constexpr size_t kFeedTextBytes = 96;
constexpr int32_t kAmountText = 11;    // before an experience or money amount
constexpr int32_t kQuantityText = 12;  // between an item and its quantity
constexpr int32_t kFeedTextGap = 12;
constexpr int32_t kFeedTextAbove = 14;
constexpr int32_t kIconRows = 16;
constexpr uint16_t kIconPage = 0x26;  // (384, 0), 4-bit, additive
constexpr std::array<int32_t, 8> kExperienceFrames = {0, 1, 2, 3, 2, 1, 0, 0};

// Screen edges and texture edges are held apart, so an icon can be drawn at another size than its
// texels.
struct Icon {
    int32_t left, right;  // from the row's anchor
    int32_t u, u_right, v, v_bottom;
    int16_t palette_x, palette_y;
};

SavedGameLayout &saved() { return *g_field_game_state; }

// The table may be exchanged for another text, which is read with the size of the field's own
// table.
const uint8_t *ui_text(int32_t entry) {
    const std::span<const uint8_t> table{g_field_ui_text_table, kFieldUiTextTableBytes};
    return overlay_text({static_cast<const uint8_t *>(kesh_native_text_field_ui(table.data())), table.size()}, entry);
}

// Without the top bit the id is an entry of the technique names. With it, bits 16-23 are the
// character and bits 0-7 the instrument: 0x80010003 is instrument 3 of character 1. Numbers
// outside the saved arrays give an empty text, so the caller need not test for null on that path.
const uint8_t *text_of(uint32_t id) {
    static const uint8_t kEmpty[1] = {0};
    if ((id & kInstrumentBit) == 0) {
        return overlay_text(g_field_technique_names, static_cast<int32_t>(id));
    }
    const uint32_t character = word_field(id, kCharacterMask);
    const uint32_t instrument = id & kInstrumentMask;
    if (character >= std::size(saved().characters) || instrument >= std::size(saved().characters[0].instruments)) {
        return kEmpty;
    }
    return saved().characters[character].instruments[instrument].name;
}

bool room_for(const uint8_t *cursor, size_t bytes) { return field_primitive_fits(cursor, bytes); }

// The text's sprites from x at y, linked at the head of the entry, then their outline and draw mode.
uint8_t *draw_sprites(uint8_t *cursor, OT_TYPE *entry, const SPRT *sprites, int32_t count, int32_t x, int32_t y,
                      int32_t grey) {
    // Room for the longest text with its outline and draw mode is required at the start, so a text
    // is linked whole or not at all.
    if (!room_for(cursor, kFieldMostTextBytes)) {
        return cursor;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto *sprite = reinterpret_cast<SPRT *>(cursor);
        *sprite = sprites[i];
        SetSprt(sprite);
        // At full grey the sprites are opaque; blending is switched on only for the fade.
        SetSemiTrans(sprite, grey < kFullGrey ? 1 : 0);
        sprite->r0 = sprite->g0 = sprite->b0 = static_cast<uint8_t>(grey);
        sprite->x0 = static_cast<int16_t>(x);
        sprite->y0 = static_cast<int16_t>(y);
        x += sprite->w;
        AddPrim(entry, sprite);
        cursor += sizeof(SPRT);
    }
    cursor = field_add_sprite_outline(entry, cursor, count);
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
    mode->len = 1;
    mode->code[0] = kTextDrawMode;
    // AddPrim links at the head of the entry, so the last one added is drawn first. The draw mode
    // has to be added after the sprites to apply to them, as a SPRT names no texture page itself.
    AddPrim(entry, mode);
    return cursor + sizeof(DR_TPAGE);
}

uint8_t *draw_actor_text(uint8_t *cursor, OT_TYPE *entry, const FieldActorText &text) {
    std::array<SPRT, kTextSprites> sprites{};
    // The clamp keeps the loops inside the array whatever count the builder reports.
    const int32_t count = std::clamp(field_text_build_measured_sprites(sprites.data(), text.text, kTextStyle, nullptr),
                                     0, kTextSprites);
    int32_t x = text.x();
    for (int32_t i = 0; i < count; ++i) {
        // The text's x is its centre, so half of each sprite's width is taken off: sprites 100 and
        // 40 wide around x = 160 start at 90.
        x -= sprites[static_cast<size_t>(i)].w / 2;
    }
    // Below 32 the grey is four times the countdown: 124 at 31, down to 4 in the last frame.
    const int32_t countdown = text.countdown();
    return draw_sprites(cursor, entry, sprites.data(), count, x, text.y(),
                        countdown >= kFadingFrames ? kFullGrey : 4 * countdown);
}

// Appends the piece while the whole text stays under the buffer's size.
void append(std::array<uint8_t, kFeedTextBytes> &text, const uint8_t *piece) {
    const int32_t have = field_name_byte_length_sized(text.data(), text.size());
    const int32_t more = field_name_byte_length_sized(piece, kFeedTextBytes);
    // A piece that does not fit is left out whole, never cut. With 90 bytes present, 5 more fit
    // and leave the last byte for the terminator, while 6 are dropped.
    if (static_cast<size_t>(have + more) < text.size()) {
        std::memcpy(text.data() + have, piece, static_cast<size_t>(more));
        text[static_cast<size_t>(have + more)] = 0;
    }
}

void append_number(std::array<uint8_t, kFeedTextBytes> &text, int32_t amount) {
    std::array<uint8_t, kFieldNumberTextBytes> number{};
    field_format_number(number.data(), amount, 0);
    append(text, number.data());
}

Icon icon_of(const KeshRewardFeedRow &row) {
    // The picture changes every 4 counts of the frame counter and repeats after 32.
    const auto frame = static_cast<uint32_t>(g_frame_counter) / 4;
    if (row.kind == KESH_REWARD_FEED_EXPERIENCE) {
        // At counter 8 the frame is 2, so entry 3 gives picture 3 and u runs from 208 to 216.
        const int32_t k = kExperienceFrames[(frame + 1) & 7];
        return {-4, 4, 184 + 8 * k, 192 + 8 * k, 64, 80, 112, 490};
    }
    if (row.kind == KESH_REWARD_FEED_MONEY) {
        const size_t j = (frame + 3) & 7;
        const int32_t xoff = g_field_marker_x_offsets[j], uoff = g_field_marker_u_offsets[j];
        // The same width sets the screen edges and the texture edges, so the marker is not
        // stretched as it turns.
        const int32_t width = g_field_marker_widths[j];
        return {xoff - 3, xoff + width - 3, uoff, uoff + width, 128, 144, 112, 490};
    }
    // The item icon is shrunk: 22 by 22 texels are drawn on 16 by 16 pixels.
    return {-8, 8, 33, 55, 145, 167, 128, 490};
}

uint8_t *draw_icon(uint8_t *cursor, OT_TYPE *entry, const KeshRewardFeedRow &row, int32_t a, int32_t y) {
    if (!room_for(cursor, sizeof(POLY_FT4))) {
        return cursor;
    }
    const Icon icon = icon_of(row);
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    *quad = POLY_FT4{};
    SetPolyFT4(quad);
    // Brightness is held to 0-128 before the narrowing to a byte, where a negative value would
    // turn bright.
    const int32_t grey = row.brightness < kFullGrey ? std::max(row.brightness, 0) : kFullGrey;
    SetSemiTrans(quad, grey < kFullGrey ? 1 : 0);
    quad->r0 = quad->g0 = quad->b0 = static_cast<uint8_t>(grey);
    quad->x0 = quad->x2 = static_cast<int16_t>(a + icon.left);
    quad->x1 = quad->x3 = static_cast<int16_t>(a + icon.right);
    // The row's y is the icon's lower edge.
    quad->y0 = quad->y1 = static_cast<int16_t>(y - kIconRows);
    quad->y2 = quad->y3 = static_cast<int16_t>(y);
    quad->u0 = quad->u2 = static_cast<uint8_t>(icon.u);
    quad->u1 = quad->u3 = static_cast<uint8_t>(icon.u_right);
    quad->v0 = quad->v1 = static_cast<uint8_t>(icon.v);
    quad->v2 = quad->v3 = static_cast<uint8_t>(icon.v_bottom);
    quad->clut = GetClut(icon.palette_x, icon.palette_y);
    quad->tpage = kIconPage;
    AddPrim(entry, quad);
    return cursor + sizeof(POLY_FT4);
}

// Draws one row: the icon at the anchor and the text to its left. An item shows its name, with a
// quantity only from 2 up; the other kinds show a fixed text and the amount.
uint8_t *draw_feed_row(uint8_t *cursor, OT_TYPE *entry, const KeshRewardFeedRow &row, int32_t anchor, int32_t y) {
    std::array<uint8_t, kFeedTextBytes> text{};
    if (row.kind == KESH_REWARD_FEED_ITEM) {
        if (row.text != nullptr) {
            append(text, kesh_native_text_item_name(row.text));
        }
        if (row.amount >= 2) {
            append(text, ui_text(kQuantityText));
            append_number(text, row.amount);
        }
    } else {
        append(text, ui_text(kAmountText));
        append_number(text, row.amount);
    }
    // The slide is added before both the icon and the text are placed, so they move together.
    const int32_t a = row.slide + anchor;
    cursor = draw_icon(cursor, entry, row, a, y);
    // An item row with no name and a quantity below 2 has no text, and then only the icon is
    // drawn.
    if (text[0] == 0) {
        return cursor;
    }
    std::array<SPRT, kTextSprites> sprites{};
    int32_t width = 0;
    const int32_t count =
        std::clamp(field_text_build_measured_sprites(sprites.data(), text.data(), kTextStyle, &width), 0, kTextSprites);
    const int32_t grey = row.brightness < kFullGrey ? std::max(row.brightness, 0) : kFullGrey;
    // Right-aligned by the measured width: at a = 304 a text 60 wide starts at x = 232, which
    // leaves a gap of 12.
    return draw_sprites(cursor, entry, sprites.data(), count, a - width - kFeedTextGap, y - kFeedTextAbove, grey);
}

bool feed_held() {
    return g_field_dialog_screen_mode != 0 || g_field_modal_state != 0 || g_field_timed_panel_active != 0 ||
           g_field_item_drop_menu_open != 0 || g_field_ring_menu_state != 0 ||
           g_field_return_to_title_prompt_state != 0 || g_field_gover_load_countdown != 0;
}

// Gives the number that the update takes as rows to draw. Switching the feed off discards its
// rows, whereas a menu or dialog only holds it: nothing is drawn or advanced, and the rows carry
// on afterwards.
int32_t advance_feed() {
    if (kesh_native_switch(KESH_SWITCH_BATTLE_REWARDS_FEED) == 0) {
        kesh_reward_feed_clear();
        return 0;
    }
    if (kesh_reward_feed_visible() <= 0 || feed_held()) {
        return 0;
    }
    return kesh_reward_feed_advance();
}

}  // namespace

// The index picks both the text slot and the actor it stands over. A text that is still counting
// is not replaced; the new one is dropped.
void field_start_actor_text(int32_t index, uint32_t id) {
    if (index < 0 || index >= kStartedTexts || g_field_actor_texts[index].countdown() != 0) {
        return;
    }
    FieldActorText &text = g_field_actor_texts[index];
    text.text = text_of(id);
    text.set_countdown(kTextFrames);
    const FieldActor &actor = g_field_actors[index];
    int32_t x = g_field_view_offset_x / 256 + actor.x / 256 + kScreenCentreX;
    // Half the text's width, counted at 12 pixels a glyph: 10 glyphs give 60, which keeps x
    // between 68 and 260.
    const int32_t g = kHalfGlyphWidth * field_count_text_glyphs(text.text);
    if (x + g > kScreenWidth) {
        x = kScreenWidth - g;
    }
    // Tested after the right edge, so the left margin wins for a text too long for both. 27 glyphs
    // are first moved to x = 158 and then to 170.
    if (x - g - kLeftMargin < 0) {
        x = g + kLeftMargin;
    }
    // The height z counts half as much as y and raises the text on the screen.
    const int32_t y = g_field_view_offset_y / 256 + actor.y / 256 - actor.z / 512 - g_field_view_offset_z / 512 +
                      kScreenCentreY;
    text.set_x(x);
    // The offset comes after the clamp, so the final y lies between 54 and 180.
    text.set_y(std::clamp(y, kHighestY, kLowestY) + kBelowClamp);
}

// While a text session is active the texts are cancelled, not paused, and the feed is left where
// it stands.
void field_update_actor_texts(FieldRenderHalf *render) {
    if (g_field_text_session_active != 0) {
        field_clear_actor_texts();
        g_field_actor_text_count = 0;
        return;
    }
    const int32_t rows = advance_feed();
    int32_t texts = 0;
    for (const FieldActorText &text : g_field_actor_texts) {
        texts += text.countdown() != 0 ? 1 : 0;
    }
    if (texts + rows == 0) {
        // The count still holds the previous drawn frame's total, so the windows are reset once,
        // in the first frame with nothing left to draw.
        if (g_field_actor_text_count != 0) {
            field_text_reset_windows();
        }
        g_field_actor_text_count = 0;
        return;
    }
    // Must come before any sprites are built, since the texts of this frame share the scratch
    // until the upload at the end.
    field_text_reset_scratch();
    OT_TYPE *entry = &render->ordering_table[kEntry];
    uint8_t *cursor = render->primitive_cursor;
    for (FieldActorText &text : g_field_actor_texts) {
        if (text.countdown() == 0) {
            continue;
        }
        if (text.text != nullptr && text.text[0] != 0) {
            cursor = draw_actor_text(cursor, entry, text);
        }
        // Counted down even when the text is empty and nothing was drawn, or its slot would never
        // come free.
        text.set_countdown(text.countdown() - 1);
    }
    if (rows > 0) {
        const int32_t anchor = kesh_native_widescreen_margin() + kFeedAnchor;
        int32_t y = kFeedBottom;
        // Goes from the last row to the first, bottom row at y = 218 and each further one 17
        // higher. A row that cannot be read leaves no gap, as y moves only after a drawn row.
        for (int32_t r = kesh_reward_feed_visible() - 1; r >= 0; --r) {
            KeshRewardFeedRow row{};
            if (kesh_reward_feed_row(r, &row) == 0) {
                continue;
            }
            cursor = draw_feed_row(cursor, entry, row, anchor, y);
            y -= kFeedRowStep;
        }
    }
    // Stored only now, so whatever adds primitives next starts behind all the texts and rows.
    render->primitive_cursor = cursor;
    field_text_upload_immediate_cache();
    g_field_actor_text_count = texts + rows;
}

// Ends the texts through their countdowns alone; the text pointers stay but are not read while the
// countdown is 0.
void field_clear_actor_texts() {
    for (FieldActorText &text : g_field_actor_texts) {
        text.set_countdown(0);
    }
}

// Looks at the actors' texts only; rows of the reward feed do not count as pending.
int32_t field_actor_text_pending() {
    for (const FieldActorText &text : g_field_actor_texts) {
        if (text.countdown() != 0) {
            return 1;
        }
    }
    return 0;
}
