// The duel's two panels, modal screens of the field: the presentation of the two players and the result.
// Each slides in from the side by halving its offset, holds, slides out by doubling it, and closes; its texts
// are scaled, slanted quads of the immediate text, its players their party icons.
#include "game/src/overlays/field/ui/modal_runtime.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"

#include <cstring>

namespace {

constexpr int16_t kDuelTint = 192;
constexpr int16_t kTintFrames = 8;
constexpr int32_t kPanCentre = 128;
constexpr int32_t kIntroSound = 293;
constexpr int32_t kResultSound = 294;
constexpr int32_t kSlideOutSound = 295;
constexpr int32_t kCloseSfx = 0;
constexpr int32_t kCloseSfxGroup = 3;
constexpr int32_t kStartOffset = 500;
constexpr int32_t kHoldFrames = 90;
constexpr int32_t kFinishedOffset = -101;  // sliding out, an offset at or past this is off the screen

// The hero showing this animation has lost the duel to the second player.
constexpr uint8_t kSecondPlayerWinsAnimation = 29;
// A second player whose type byte has any of these bits is no character that keeps a duel record.
constexpr uint8_t kNoDuelRecordTypes = 0x7E;

// UI texts.
constexpr int32_t kVersusText = 33;
constexpr int32_t kWinsLabel = 34;
constexpr int32_t kLossesLabel = 35;
constexpr int32_t kResultTitle = 36;

constexpr int32_t kTextStyle = 4;
constexpr int32_t kSlant = -4;
constexpr int32_t kLeft = kFieldTextLeft;
constexpr int32_t kRight = kFieldTextRight;
constexpr int32_t kCentred = kFieldTextCentred;

// A name (24 bytes, not always ended) with room for its end; a stats text: two numbers and two labels.
constexpr size_t kNameBytes = sizeof FieldCharacterRecord::name + 1;
constexpr size_t kStatsBytes = 96;
constexpr size_t kNumberBytes = 16;

SavedGameLayout &saved() { return *g_field_game_state; }

bool keeps_duel_record(const FieldCharacterRecord &character) {
    return (character.info.actions.type & kNoDuelRecordTypes) == 0;
}

void begin_panel(FieldModalState state, int32_t sound) {
    g_field_modal_state = state;
    field_set_fade_target_only(kDuelTint, kDuelTint, kDuelTint, kTintFrames);
    field_upload_player_icons();
    field_play_sound(sound, kPanCentre);
    g_field_duel_panel_phase = FIELD_DUEL_SLIDE_IN;
    g_field_duel_panel_hold_frames = 0;
    g_field_duel_panel_offset = kStartOffset;
}

// The frame's step of the panel's phase; false when the panel closed.
bool step_phase() {
    switch (g_field_duel_panel_phase) {
    case FIELD_DUEL_SLIDE_IN: {
        const int32_t before = g_field_duel_panel_offset;
        g_field_duel_panel_offset = before / 2;
        if (before >= -1 && before <= 1) {
            g_field_duel_panel_phase = FIELD_DUEL_HOLD;
            g_field_duel_panel_hold_frames = kHoldFrames;
        }
        return true;
    }
    case FIELD_DUEL_HOLD:
        if (--g_field_duel_panel_hold_frames == 0) {
            field_play_sound(kSlideOutSound, kPanCentre);
            g_field_duel_panel_phase = FIELD_DUEL_SLIDE_OUT;
            g_field_duel_panel_offset = -1;
        }
        return true;
    case FIELD_DUEL_SLIDE_OUT:
        g_field_duel_panel_offset *= 2;
        if (g_field_duel_panel_offset <= kFinishedOffset) {
            g_field_duel_panel_phase = FIELD_DUEL_FINISHED;
        }
        return true;
    default:
        if (g_field_modal_state == FIELD_MODAL_DUEL_INTRO) {
            field_play_set_sfx(kCloseSfx, kPanCentre, 0, kCloseSfxGroup);
        } else {
            if (field_party_reload_reading() != 0) {
                return true;  // the result stays up, finished, until the party's reload is read
            }
            field_close_battle_results();
        }
        field_close_modal_panel();
        return false;
    }
}

struct Name {
    uint8_t bytes[kNameBytes] = {};
    explicit Name(const FieldCharacterRecord &character) {
        std::memcpy(bytes, character.name, sizeof character.name);
    }
};

// The wins count, UI entry 34, the losses count and UI entry 35.
struct Stats {
    uint8_t bytes[kStatsBytes] = {};
    explicit Stats(const FieldCharacterRecord &character) {
        append_number(character.duel_wins);
        encoded_text_append(bytes, sizeof bytes, field_modal_ui_text(kWinsLabel));
        append_number(character.duel_losses);
        encoded_text_append(bytes, sizeof bytes, field_modal_ui_text(kLossesLabel));
    }
    void append_number(int32_t value) {
        uint8_t number[kNumberBytes] = {};
        field_format_number(number, value, 0);
        encoded_text_append(bytes, sizeof bytes, number);
    }
};

// One item of a panel: a player's icon, name or stats, or a UI text. Its x is `x`, plus the panel's offset
// for items that slide in from the left and minus it for those that come from the right.
enum class Shows : uint8_t { icon, name, stats, stats_if_recorded, ui_text };
enum class Whose : uint8_t { first, second, winner };
struct PanelItem {
    Shows shows;
    Whose whose;  // or, for a UI text, nothing
    int32_t text;
    int32_t x;
    int32_t slide;
    int32_t y;
    int32_t alignment;  // texts; for icons the flip flag
    int32_t scratch_row;
    int32_t scale;  // 1/256
};

constexpr PanelItem kIntroItems[] = {
    {Shows::icon, Whose::first, 0, 50, 1, 34, 1, 0, 0},
    {Shows::name, Whose::first, 0, 108, 1, 50, kLeft, 5, 384},
    {Shows::stats, Whose::first, 0, 108, 1, 66, kLeft, 6, 384},
    {Shows::ui_text, Whose::first, kVersusText, 160, 0, 100, kCentred, 7, 384},
    {Shows::icon, Whose::second, 0, 222, -1, 134, 0, 0, 0},
    {Shows::name, Whose::second, 0, 212, -1, 150, kRight, 8, 384},
    {Shows::stats_if_recorded, Whose::second, 0, 212, -1, 166, kRight, 9, 384},
};
constexpr PanelItem kResultItems[] = {
    {Shows::ui_text, Whose::first, kResultTitle, 160, 0, 52, kCentred, 5, 512},
    {Shows::icon, Whose::winner, 0, 50, 1, 84, 1, 0, 0},
    {Shows::name, Whose::winner, 0, 108, 1, 100, kLeft, 6, 448},
    {Shows::stats_if_recorded, Whose::winner, 0, 140, 1, 132, kLeft, 7, 384},
};

int32_t player_of(Whose whose) {
    switch (whose) {
    case Whose::first:
        return 0;
    case Whose::second:
        return 1;
    default:
        return g_field_duel_winner != 0 ? 1 : 0;
    }
}

// Draws the items into ordering-table entry 0 of the half from its primitive cursor on, and leaves the cursor
// after the last primitive. The texts get a fading copy while the panel slides.
template <size_t N>
void draw_panel(FieldRenderHalf *render, const PanelItem (&items)[N]) {
    OT_TYPE *entry = &render->ordering_table[0];
    const int32_t offset = g_field_duel_panel_offset;
    const int32_t fade_copy = g_field_duel_panel_phase == FIELD_DUEL_HOLD ? 0 : 1;
    for (const PanelItem &item : items) {
        const int32_t player = player_of(item.whose);
        const FieldCharacterRecord &character = saved().characters[player];
        const int32_t x = item.x + item.slide * offset;
        const uint8_t *text = nullptr;
        Name name(character);
        Stats stats(character);
        switch (item.shows) {
        case Shows::icon:
            render->primitive_cursor =
                field_draw_player_icon(render->primitive_cursor, entry, player, x, item.y, item.alignment);
            continue;
        case Shows::name:
            text = name.bytes;
            break;
        case Shows::stats_if_recorded:
            if (!keeps_duel_record(character)) {
                continue;
            }
            [[fallthrough]];
        case Shows::stats:
            text = stats.bytes;
            break;
        case Shows::ui_text:
            text = field_modal_ui_text(item.text);
            break;
        }
        auto *quad = reinterpret_cast<POLY_FT4 *>(render->primitive_cursor);
        quad = field_text_draw_scaled_quad(quad, entry, text, kTextStyle, x, item.y, item.alignment,
                                           item.scratch_row, item.scale, item.scale, kSlant, fade_copy);
        render->primitive_cursor = reinterpret_cast<uint8_t *>(quad);
    }
}

}  // namespace

void field_begin_duel_intro() { begin_panel(FIELD_MODAL_DUEL_INTRO, kIntroSound); }

void field_begin_duel_result() {
    begin_panel(FIELD_MODAL_DUEL_RESULT, kResultSound);
    g_field_duel_winner = g_field_actors[0].animation_index() == kSecondPlayerWinsAnimation ? 1 : 0;
    FieldCharacterRecord &first = saved().characters[0];
    FieldCharacterRecord &second = saved().characters[1];
    if (g_field_duel_winner != 0) {
        ++first.duel_losses;
    } else {
        ++first.duel_wins;
    }
    if (keeps_duel_record(second)) {
        if (g_field_duel_winner != 0) {
            ++second.duel_wins;
        } else {
            ++second.duel_losses;
        }
    }
}

void field_update_duel_panel(FieldRenderHalf *render) {
    if (!step_phase() || g_field_duel_panel_phase == FIELD_DUEL_FINISHED) {
        return;
    }
    if (g_field_modal_state == FIELD_MODAL_DUEL_INTRO) {
        draw_panel(render, kIntroItems);
    } else {
        draw_panel(render, kResultItems);
    }
}
