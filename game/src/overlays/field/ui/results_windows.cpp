// The battle results' four windows: the unlock list with the names of disc resource 1503, the items picked
// up, the party's totals with the animated coin, and the members ranked by the experience they gained.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Draws the contents of the battle results' windows into the primitive buffer. Each window
// function takes the buffer's cursor, subtracts x and y from its positions to shift the contents,
// links its primitives into the ordering table and returns the advanced cursor, which the next
// call must use. The amounts shown are differences between the saved game and snapshots, or pickup
// counts of the player records. Unlock names come from a resource that field_set_unlock_names has
// to register first; until then the names are left blank. The totals window also counts down the
// wait of the results.
constexpr int32_t kColour = 4;
constexpr int32_t kRow = 16;
constexpr int32_t kRankRow = 28;

// UI texts of the windows.
constexpr int32_t kMoneyUnitText = 0;
constexpr int32_t kRankingTitleText = 1;
constexpr int32_t kAbilitiesHeaderText = 4;
constexpr int32_t kTechniquesHeaderText = 5;
constexpr int32_t kTotalsTitleText = 9;
constexpr int32_t kItemsTitleText = 10;
constexpr int32_t kFirstCountUnitText = 11;
constexpr int32_t kSecondCountUnitText = 13;

// The icons' texture: an opaque grey quad of the page at (384, 0) with the palette at (112, 490).
constexpr uint8_t kIconGrey = 128;
constexpr int32_t kIconPageX = 384;
constexpr int32_t kIconPaletteX = 112;
constexpr int32_t kIconPaletteY = 490;
constexpr int32_t kFrames = 8;
// The ranking's hopping icon, frame by frame.
constexpr std::array<int32_t, kFrames> kHop = {0, 1, 2, 3, 2, 1, 0, 0};

// Resource 1503: an unused word, then the offsets of the ability and the technique name tables.
struct UnlockNames {
    // Holds the place of bytes 0 to 3, so that the two offsets are read from bytes 4 and 8.
    int32_t unused;
    int32_t ability_names;
    int32_t technique_names;
};
static_assert(sizeof(UnlockNames) == 12);

// Points into the caller's memory without a copy, so the resource has to stay in place until
// another one, or null, is set.
const uint8_t *s_names = nullptr;
size_t s_names_bytes = 0;

SavedGameLayout &saved() { return *g_field_game_state; }
// Moves on one step per four counts of the frame counter and wraps by masking, which needs kFrames
// to be a power of two. Counter 30 with phase 3 gives 7 + 3 = 10, masked to 2.
int32_t frame(int32_t phase) { return (g_frame_counter / 4 + phase) & (kFrames - 1); }
const uint8_t *ui_text(int32_t entry) { return field_modal_ui_text(entry); }
bool technique(uint16_t unlock) { return unlock >= kFieldUnlockTechnique; }

struct Box {
    int32_t x0, x1, y0, y1;
};

// When the buffer has no room the cursor comes back unchanged and the icon is left out, so callers
// can go on without a test.
uint8_t *icon_quad(uint8_t *cursor, OT_TYPE *ot, Box place, Box texture) {
    if (!field_primitive_fits(cursor, sizeof(POLY_FT4))) {
        return cursor;
    }
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    SetPolyFT4(quad);
    quad->r0 = quad->g0 = quad->b0 = kIconGrey;
    quad->x0 = quad->x2 = static_cast<int16_t>(place.x0);
    quad->x1 = quad->x3 = static_cast<int16_t>(place.x1);
    quad->y0 = quad->y1 = static_cast<int16_t>(place.y0);
    quad->y2 = quad->y3 = static_cast<int16_t>(place.y1);
    // Texture edges are cut to eight bits, so the box has to stay within 0 to 255.
    quad->u0 = quad->u2 = static_cast<uint8_t>(texture.x0);
    quad->u1 = quad->u3 = static_cast<uint8_t>(texture.x1);
    quad->v0 = quad->v1 = static_cast<uint8_t>(texture.y0);
    quad->v2 = quad->v3 = static_cast<uint8_t>(texture.y1);
    quad->clut = GetClut(kIconPaletteX, kIconPaletteY);
    quad->tpage = GetTPage(0, 0, kIconPageX, 0);
    field_link_primitive(ot, quad);
    return cursor + sizeof(POLY_FT4);
}

// Entry `entry` of the name table at `table`, when the table, its offset and the text's terminator all lie
// inside the resource.
const uint8_t *table_name(int32_t table, uint32_t entry) {
    // An entry takes two bytes: entry 5 of a table at 12 needs 12 + 2 * 6 = 24 bytes of resource.
    // The sign is tested before the cast, which would turn a negative offset into a huge one.
    if (s_names == nullptr || table < 0 || static_cast<size_t>(table) + 2 * (size_t{entry} + 1) > s_names_bytes) {
        return nullptr;
    }
    uint16_t offset = 0;
    // Copied bytewise, since nothing here makes sure that the table lies at an even address.
    std::memcpy(&offset, s_names + table + 2 * size_t{entry}, sizeof offset);
    // The stored offset counts from the start of its table, not of the resource: 40 in a table at
    // 100 leads to byte 140.
    const size_t at = static_cast<size_t>(table) + offset;
    if (at >= s_names_bytes || std::memchr(s_names + at, 0, s_names_bytes - at) == nullptr) {
        return nullptr;
    }
    return s_names + at;
}

// Sums one kind of pickup over the occupied characters. The totals window uses kinds 2 and 3; the
// ranking shows kinds 0 and 1 member by member.
int32_t party_pickups(int32_t kind) {
    int32_t sum = 0;
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        if (saved().characters[k].occupied()) {
            sum += g_field_player_records[k].pickup_counts[kind];
        }
    }
    return sum;
}

int32_t experience_gained(int32_t k) {
    return static_cast<int32_t>(saved().characters[k].progress.experience() - g_field_experience_snapshot[k]);
}

// The named characters by experience gained, largest first; a tie keeps party order.
int32_t rank_members(std::array<int32_t, kFieldPartyMembers> &ranked) {
    int32_t count = 0;
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        if (!saved().characters[k].occupied()) {
            continue;
        }
        const int32_t gained = experience_gained(k);
        int32_t at = 0;
        // Walking past equal gains is what keeps ties in party order. Gains of 50, 80 and 50 for
        // members 0, 1 and 2 rank as 1, 0, 2.
        while (at < count && experience_gained(ranked[at]) >= gained) {
            ++at;
        }
        // Opens a gap at the insertion place. The ranges overlap, so the copy runs from the back.
        // There is room for one more, as count is at most k here.
        std::copy_backward(ranked.begin() + at, ranked.begin() + count, ranked.begin() + count + 1);
        ranked[at] = k;
        ++count;
    }
    return count;
}

}  // namespace

// Registers the resource, or clears it when null, and then checks the names of the unlocks listed
// at that moment. The progression therefore has to have filled the list before this call for the
// check to cover it.
void field_set_unlock_names(const uint8_t *resource, size_t bytes) {
    s_names = resource;
    s_names_bytes = resource != nullptr ? bytes : 0;
    if (s_names == nullptr) {
        return;
    }
    // One line for the first listed name the resource does not hold.
    for (uint16_t i = 0; i < std::min<uint16_t>(g_field_progression_unlock_count, kFieldMostListedUnlocks); ++i) {
        if (field_unlock_name(g_field_progression_unlocks[i]) == nullptr) {
            record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_UNLOCK_NAME, g_field_progression_unlocks[i], 0);
            return;
        }
    }
}

const uint8_t *field_unlock_name(uint16_t unlock) {
    // A resource shorter than its header names nothing, which keeps the copy below within its
    // bytes.
    if (s_names == nullptr || s_names_bytes < sizeof(UnlockNames)) {
        return nullptr;
    }
    UnlockNames header{};
    std::memcpy(&header, s_names, sizeof header);
    // For a technique the mask drops bit 15 and the lower fifteen bits are the entry; an ability's
    // code is the entry itself.
    return technique(unlock) ? table_name(header.technique_names, unlock & 0x7FFF)
                             : table_name(header.ability_names, unlock);
}

uint8_t *field_draw_unlock_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                FieldMenuElement *) {
    int32_t row = 0;
    const auto line = [&](const uint8_t *text, int32_t left, int32_t flags) {
        // The row advances even when the text is missing or outside the window, so the other lines
        // keep their places. With y at 20, row 0 has its top at -20 and is skipped, while row 1 at
        // -4 is still partly visible and drawn.
        const int32_t top = kRow * row++ - y;
        if (top >= -(kRow - 1) && top < height && text != nullptr) {
            cursor = field_draw_text(cursor, ot, text, kColour, left - x, top, flags);
        }
    };
    bool abilities_headed = false, techniques_headed = false;
    const uint16_t count = std::min<uint16_t>(g_field_progression_unlock_count, kFieldMostListedUnlocks);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t unlock = g_field_progression_unlocks[i];
        // Refers to the flag of this unlock's kind, so a header appears once, before the first
        // entry of its kind. The entries stay grouped because the progression lists abilities
        // before techniques.
        bool &headed = technique(unlock) ? techniques_headed : abilities_headed;
        if (!headed) {
            headed = true;
            line(ui_text(technique(unlock) ? kTechniquesHeaderText : kAbilitiesHeaderText), 32, kFieldTextLeft);
        }
        line(field_unlock_name(unlock), 128, kFieldTextCentred);
    }
    return cursor;
}

uint8_t *field_draw_item_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t, FieldMenuElement *) {
    cursor = field_draw_text(cursor, ot, ui_text(kItemsTitleText), kColour, 32 - x, -y, kFieldTextLeft);
    // The clamp keeps the loop inside the text and quantity arrays, whatever the count holds.
    const int32_t count = std::clamp(g_field_dialog_item_count, 0, kFieldDialogItems);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t top = kRow + kRow * i - y;
        cursor = field_draw_text(cursor, ot, g_field_dialog_item_texts[i], kColour, 16 - x, top, kFieldTextLeft);
        // A quantity of zero leaves the name without a number.
        if (g_field_dialog_item_quantities[i] != 0) {
            cursor = field_draw_number(ot, cursor, g_field_dialog_item_quantities[i], kColour, 176 - x, top,
                                       kFieldTextRight);
        }
    }
    return cursor;
}

uint8_t *field_draw_party_totals(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t, FieldMenuElement *) {
    // The wait counts draws with the contents unshifted, so drawing this window twice in a frame
    // would shorten it. From 3 it falls to 1 and stays there while the party's reload is still
    // being read.
    if (x == 0 && y == 0 && g_field_results_wait_frames > 0) {
        // The last frame holds until the party's sheets are in: the totals take no confirm before.
        if (g_field_results_wait_frames > 1 || field_party_reload_reading() == 0) {
            --g_field_results_wait_frames;
        }
    }
    cursor = field_draw_text(cursor, ot, ui_text(kTotalsTitleText), kColour, 16 - x, -y, kFieldTextLeft);
    const int32_t row = kRow - y;

    const int32_t coin = frame(3);
    // The frame's offset and width vary as the coin turns. The same width goes to the quad and to
    // its texture box, which keeps the image unstretched.
    const int32_t coin_x = g_field_marker_x_offsets[coin] + 24 - x;
    const int32_t coin_u = g_field_marker_u_offsets[coin];
    cursor = icon_quad(cursor, ot, {coin_x, coin_x + g_field_marker_widths[coin], row - 3, row + 13},
                       {coin_u, coin_u + g_field_marker_widths[coin], 128, 144});
    cursor = field_draw_number(ot, cursor, party_pickups(2), kColour, 40 - x, row, kFieldTextLeft);
    cursor = field_draw_text(cursor, ot, ui_text(kFirstCountUnitText), kColour, 64 - x, row, kFieldTextLeft);

    // The table gives an image number, and the images are 8 texels wide: number 2 gives 16, so
    // texels 48 to 56.
    const int32_t f = g_field_small_icon_frames[frame(2)] * 8;
    cursor = icon_quad(cursor, ot, {80 - x, 88 - x, row + 2, row + 10}, {f + 32, f + 40, 120, 128});
    cursor = field_draw_number(ot, cursor, party_pickups(3), kColour, 96 - x, row, kFieldTextLeft);
    cursor = field_draw_text(cursor, ot, ui_text(kSecondCountUnitText), kColour, 128 - x, row, kFieldTextLeft);

    // What the saved game's money has gained over the snapshot, not the money held.
    const auto gained = static_cast<int32_t>(saved().money - g_field_money_snapshot);
    cursor = field_draw_number(ot, cursor, gained, kColour, 208 - x, row, kFieldTextRight);
    return field_draw_text(cursor, ot, ui_text(kMoneyUnitText), kColour, 240 - x, row, kFieldTextRight);
}

uint8_t *field_draw_experience_ranking(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t,
                                       FieldMenuElement *) {
    cursor = field_draw_text(cursor, ot, ui_text(kRankingTitleText), kColour, 16 - x, -y, kFieldTextLeft);
    std::array<int32_t, kFieldPartyMembers> ranked{};
    const int32_t count = rank_members(ranked);
    // One value for all rows, so the icons hop together. At 3 the first icon's texture runs from
    // 68 to 80 and the second's from 208 to 216.
    const int32_t hop = kHop[static_cast<size_t>(frame(1))];
    // Entries of ranked from count on are just zero fill and must not be read as members.
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = ranked[j];
        const FieldPlayerRecord &player = g_field_player_records[k];
        // The bottom edge of the row's icons: 40 for the first row and 68 for the second when y is
        // 0, with the portrait starting 24 above it.
        const int32_t g = 40 + kRankRow * j - y;
        cursor = field_emit_actor_portrait(cursor, ot, k, 24 - x, g - 24);
        cursor = icon_quad(cursor, ot, {56 - x, 68 - x, g - 24, g}, {32 + 12 * hop, 44 + 12 * hop, 96, 120});
        cursor = field_draw_number(ot, cursor, player.pickup_counts[0], kColour, 72 - x, g - 16, kFieldTextLeft);
        cursor = field_draw_text(cursor, ot, ui_text(kFirstCountUnitText), kColour, 104 - x, g - 16, kFieldTextLeft);
        cursor = icon_quad(cursor, ot, {120 - x, 128 - x, g - 16, g}, {8 * hop + 184, 8 * hop + 192, 64, 80});
        cursor = field_draw_number(ot, cursor, player.pickup_counts[1], kColour, 136 - x, g - 16, kFieldTextLeft);
        cursor = field_draw_text(cursor, ot, ui_text(kSecondCountUnitText), kColour, 168 - x, g - 16, kFieldTextLeft);
        cursor = field_draw_number(ot, cursor, experience_gained(k), kColour, 224 - x, g - 16, kFieldTextRight);
    }
    return cursor;
}
