// The lands, the money and the flags of the saved game. Land ids come from scripts and mods: every one is
// bounded by the 64 records before it is used.
#include "game/src/overlays/field/records/lands.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "src/mods/mods.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int32_t kLands = static_cast<int32_t>(SavedGameLayout::kLands);
constexpr int32_t kLandOutOfRange = 115;
constexpr int32_t kEndOfAwards = 255;
constexpr int32_t kMostHeldBeforeOneAward = 2;  // more artifacts held unplaced than this: only the first is awarded
constexpr int32_t kLastRecipient = 2;
constexpr int32_t kGameFlags = 64;
constexpr int32_t kEncyclopediaEntries = 1024;
// The land whose record a reset leaves without its cleared bit.
constexpr int32_t kUnclearedLand = FIELD_LAND_24;

SavedGameLayout &saved() { return *g_field_game_state; }

bool valid_land(int32_t land) { return land >= 0 && land < kLands; }

// A land id as an enabled mod may replace it; ids outside the records are not passed on and give -1, as does
// a mod's answer outside them.
int32_t hooked_land(int32_t land) {
    if (!valid_land(land)) {
        return -1;
    }
    const int32_t hooked = kesh_native_mods_artifact_award(land, kLands);
    return valid_land(hooked) ? hooked : -1;
}

FieldLandRecord &land_record(int32_t land) { return saved().lands[land]; }

bool awardable(int32_t land) {
    if (!valid_land(land)) {
        return false;
    }
    const FieldLandFlags flags = land_record(land).flags;
    return flags.artifact_unlocked() && !flags.artifact_obtained();
}

void award(int32_t land) {
    SavedControl &control = saved().control;
    control.set_artifact_count(control.artifact_count() + 1);
    FieldLandRecord &record = land_record(land);
    record.flags.set_artifact_obtained(true);
    record.artifact_order = static_cast<uint8_t>(control.artifact_count());
}

int32_t held_unplaced() {
    return static_cast<int32_t>(std::count_if(std::begin(saved().lands), std::end(saved().lands),
                                              [](const FieldLandRecord &land) {
                                                  return land.flags.artifact_obtained() && !land.flags.placed();
                                              }));
}

}  // namespace

int32_t field_get_land_state(int32_t land) {
    if (land < 0 || land >= kLands) {
        record_game_diagnostic(0x8001, kLandOutOfRange, land, 0);
        return FIELD_LAND_STATE_LOCKED;
    }
    const FieldLandFlags flags = land_record(land).flags;
    if (!flags.artifact_unlocked()) {
        return FIELD_LAND_STATE_LOCKED;
    }
    if (!flags.artifact_obtained()) {
        return FIELD_LAND_STATE_UNLOCKED;
    }
    if (!flags.placed()) {
        return FIELD_LAND_STATE_OBTAINED;
    }
    return flags.cleared() ? FIELD_LAND_STATE_CLEARED : FIELD_LAND_STATE_PLACED;
}

void field_unlock_land_artifact(int32_t land) {
    const int32_t hooked = hooked_land(land);
    if (hooked >= 0) {
        land_record(hooked).flags.set_artifact_unlocked(true);
    }
}

void field_award_land_artifact(int32_t land) {
    const int32_t hooked = hooked_land(land);
    if (hooked >= 0) {
        award(hooked);
    }
}

int32_t field_award_land_artifacts(int32_t first_land, int32_t second_land, int32_t *awarded) {
    const int32_t lands[] = {hooked_land(first_land), hooked_land(second_land)};
    const int32_t considered = held_unplaced() <= kMostHeldBeforeOneAward ? 2 : 1;
    int32_t count = 0;
    for (int32_t i = 0; i < considered; ++i) {
        if (awardable(lands[i])) {
            award(lands[i]);
            awarded[count++] = lands[i];
        }
    }
    awarded[count] = kEndOfAwards;
    if (count == 0) {
        // The distance table holds 32 entries; a farther land (only placement orders the game never gives
        // reach one) takes the last.
        const int32_t distance = field_get_land_distance(g_current_land);
        field_receive_item(g_field_land_distance_items[std::clamp(distance, 0, 31)]);
    }
    return count;
}

int32_t field_get_land_distance(int32_t land) {
    if (!valid_land(land)) {
        record_game_diagnostic(0x8001, kLandOutOfRange, land, 0);
        return 0;
    }
    const FieldLandRecord &home = land_record(FIELD_LAND_HOME);
    const FieldLandRecord &record = land_record(land);
    const int32_t dx = static_cast<int32_t>(record.cell.x()) - static_cast<int32_t>(home.cell.x());
    const int32_t dz = static_cast<int32_t>(record.cell.z()) - static_cast<int32_t>(home.cell.z());
    return std::abs(dx) + std::abs(dz) + record.placement_order;
}

void field_reset_lands() {
    SavedControl &control = saved().control;
    control.set_artifact_count(0);
    control.set_placed_land_count(0);
    for (FieldLandRecord &land : saved().lands) {
        land.cell.byte = FieldLandCell::kNotPlaced;
        land.placement_order = 0;
        land.artifact_order = 0;
        std::fill(std::begin(land.levels), std::end(land.levels), 0);
        land.flags.set_artifact_obtained(false);
        land.flags.set_placed(false);
        land.flags.set_cleared(true);
    }
    land_record(kUnclearedLand).flags.set_cleared(false);
}

void field_add_money(int32_t recipient, int32_t amount) {
    if (recipient < 0 || recipient > kLastRecipient) {
        return;
    }
    field_receive_money(amount);
}

int32_t field_receive_money(int32_t amount) {
    // Unsigned 32-bit, as the money is: a negative amount takes money away while it does not wrap.
    const uint32_t sum = saved().money + static_cast<uint32_t>(amount);
    saved().money = std::min(sum, kFieldMoneyLimit);
    return 1;
}

int32_t field_spend_money(int32_t amount) {
    const auto cost = static_cast<uint32_t>(amount);
    if (saved().money <= cost) {
        return 0;
    }
    saved().money -= cost;
    return 1;
}

int32_t field_set_game_flag(int32_t bit) {
    if (bit >= 0 && bit < kGameFlags) {
        saved().flag_bits[bit / 32] |= 1u << (bit & 31);
    }
    return -1;
}

void field_unlock_encyclopedia_entry(int32_t entry) {
    if (entry >= 0 && entry < kEncyclopediaEntries) {
        saved().encyclopedia_bits[entry / 32] |= 1u << (entry & 31);
    }
}
