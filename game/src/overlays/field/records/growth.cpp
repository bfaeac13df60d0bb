// Experience, levels and growth. Levels, experience, joined-pet numbers, weapon types and carried-word
// indexes come from saves: each is bounded by the table or record it reaches, and every sum is kept to the
// game's limits (level 99, experience 9,999,999, stat points 396, hit points 999).
#include "game/src/overlays/field/records/growth.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/saved_game.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kPetCompanionType = 3;
// Values 121 and 499 are codes handed to record_game_diagnostic, which tell its 0x8001 reports
// apart; neither is a bound that a pet number is tested against.
constexpr int32_t kNoJoinedPet = 121;
constexpr int32_t kPetOutOfRange = 499;
constexpr int32_t kGuestSlot = 1;
constexpr int32_t kHeroKey = 0;
constexpr size_t kCarriedWords = 104;  // words 104 + guest id: the guests' own experience
constexpr uint32_t kHpStat = 4;
constexpr int64_t kFullHpGrowth = 5;  // stat 4 beyond this adds half
constexpr uint32_t kCarryBit = 8;     // an accumulator of 8 or more adds one
constexpr uint32_t kNoPendingEffects = 0xFFFFFF;
constexpr uint32_t kSalePriceLimit = 0xFFFF;
constexpr uint16_t kSharedAwardBit = 0x0004;  // of a status record's flags: the award is shared
constexpr int32_t kResetHp = 50;
constexpr uint32_t kResetStatPoints = 20;

SavedGameLayout &saved() { return *g_field_game_state; }

// The sign is tested before the cast, because a negative number turned into size_t would become a
// huge index. These two checks stand between save data and the array accesses below.
bool valid_slot(int32_t slot) { return slot >= 0 && static_cast<size_t>(slot) < SavedGameLayout::kCharacters; }
bool valid_pet(int32_t pet) { return pet >= 0 && static_cast<size_t>(pet) < SavedGameLayout::kPets; }

// Takes a 64-bit sum so that the clamp sees the true value: a negative total ends at 0, and the
// result always fits the 32-bit return type.
int32_t limited_experience(int64_t experience) {
    return static_cast<int32_t>(std::clamp<int64_t>(experience, 0, kFieldExperienceLimit));
}

// The stored experience is widened before the addition, so the sum can't wrap before it is
// limited. With 9,999,990 held, a gain of 50 stores 9,999,999.
void gain_experience(FieldProgress &progress, int64_t amount) {
    progress.set_experience(static_cast<uint32_t>(limited_experience(int64_t{progress.experience()} + amount)));
}

// Null stands for a guest id outside the word array, and add_carried then drops the amount. The
// address is only formed after both bounds have passed.
int32_t *carried_word(int32_t guest) {
    const size_t word = kCarriedWords + static_cast<size_t>(guest);
    return guest >= 0 && word < std::size(saved().words) ? &saved().words[word] : nullptr;
}

void add_carried(int32_t guest, int64_t amount) {
    if (int32_t *word = carried_word(guest)) {
        *word = limited_experience(int64_t{*word} + amount);
    }
}

// Points beyond the limit are lost, not kept for later: 390 points and a gain of 10 give 396.
void add_points(FieldStat &stat, uint32_t points) {
    stat.set_points(std::min(stat.points() + points, kFieldStatPointLimit));
}

// The hit points a level adds for the bare stat 4.
uint16_t grown_hp(uint16_t hp, const FieldStat &stat4) {
    // A stat of 9 gives 5 + 4 / 2 = 7 hit points. The halving rounds down, so 6 gives no more than
    // 5 does. The sum is limited before the cast back to 16 bits.
    const int64_t s = stat4.bare();
    const int64_t gain = s <= kFullHpGrowth ? s : kFullHpGrowth + (s - kFullHpGrowth) / 2;
    return static_cast<uint16_t>(std::min<int64_t>(hp + gain, kFieldHpLimit));
}

// A growth byte whose accumulator has reached 8 adds one; it keeps the rest and takes its rate again.
bool carries(FieldGrowth &growth) {
    // The answer comes from the accumulator as it stood before this step; the rate added here
    // counts at the next level. With accumulator 10 and rate 3 the call returns true and stores 2
    // + 3 = 5, the next returns false and stores 8, and the one after returns true and stores 3.
    const uint32_t accumulator = growth.accumulator();
    growth.set_accumulator((accumulator % kCarryBit + growth.rate()) % 16);
    return accumulator >= kCarryBit;
}

// The same step for the other growth type, which drives power. A change to the carry rule has to
// be made in both overloads, or power and the equipment totals advance differently.
bool carries(PetExtraGrowth &growth) {
    const uint32_t accumulator = growth.accumulator();
    growth.set_accumulator((accumulator % kCarryBit + growth.rate()) % 16);
    return accumulator >= kCarryBit;
}

// Each stat gains its growth byte's accumulator, which then starts again from its rate.
void grow_pet_stats(PetRecord &pet, FieldStat (&stats)[FieldCharacterRecord::kStats]) {
    for (uint32_t k = 0; k < FieldCharacterRecord::kStats; ++k) {
        // The accumulator must be read before it is reset on the next line. When several levels
        // are gained in one go, the first adds whatever had accumulated and each later one adds
        // just the rate.
        add_points(stats[k], pet.stat_growth[k].accumulator());
        pet.stat_growth[k].set_accumulator(pet.stat_growth[k].rate());
    }
}

void clear_effects(PetRecord &pet) {
    // The two resets differ: applied effects clear to 0, while pending effects are set to
    // 0xFFFFFF.
    pet.status.set_applied_effects(0);
    pet.status.set_pending_effects(kNoPendingEffects);
}

// A pet companion's level: its growth bytes feed the slot's stats, power and totals, which go back to the
// stored pet and to the equipment they show on.
void grow_pet_companion(FieldCharacterRecord &member, PetRecord &pet) {
    // The pet supplies the growth bytes, but the points land in the slot's stats. For stored pets,
    // field_apply_pet_level_ups passes the pet's own stats instead.
    grow_pet_stats(pet, member.stats);
    if (carries(pet.extra_growth)) {
        // The slot's power is the one counted up; the pet and the weapon in equipment 0 receive
        // copies, so the three agree after a carry.
        ++member.power;
        pet.power = member.power;
        member.equipment[0].derived.weapon.power = member.power;
    }
    // Each total has its own growth byte and may rise on a different level from the others.
    // Equipment 1 shows these totals, as equipment 0 shows the power.
    for (size_t k = 0; k < std::size(pet.total_growth); ++k) {
        if (carries(pet.total_growth[k])) {
            ++member.equipment_totals[k];
            pet.equipment_totals[k] = member.equipment_totals[k];
            member.equipment[1].derived.values[k] = member.equipment_totals[k];
        }
    }
}

// A character's level by the weapon it carries: types past the growth table grow no stat.
void grow_by_weapon(FieldCharacterRecord &member) {
    const uint32_t type = member.equipment[0].info.item_type();
    // The type is compared with the table size before it is used as an index. A type of 16 or more
    // yields an all-zero word, so each nibble read below adds 0 points.
    const FieldNibbles growth{type < kFieldGrowthTypes ? g_field_item_type_stat_growth[type] : 0};
    for (uint32_t k = 0; k < FieldCharacterRecord::kStats; ++k) {
        add_points(member.stats[k], growth.nibble(k));
    }
}

// Ends because each nonzero return has raised the level by one, and the call returns 0 at level 99
// at the latest. The fixed 1 makes every level gained play its animation.
void level_up_repeatedly(int32_t slot) {
    while (field_try_character_level_up(slot, 1) != 0) {
    }
}

// An occupied slot still doesn't count when its object is the no-actor one or has no hit points
// left. The key indexes the characters directly, so the caller must keep it in range.
bool standing(int32_t key) {
    if (!saved().characters[key].occupied()) {
        return false;
    }
    const FieldObjectState *object = field_find_object_state(key);
    return !field_is_no_actor(object) && object->current_hp.value() != 0;
}

}  // namespace

int32_t field_level_experience_needed(int32_t level) {
    // Level 1 needs 15, level 2 needs 80 and level 98 needs 239,120, far below the experience
    // limit. Level 0 needs 0.
    const int64_t l = level;
    return static_cast<int32_t>(std::clamp<int64_t>(l * (25 * l - 10), INT32_MIN, INT32_MAX));
}

int32_t field_get_next_level_experience(int32_t slot) {
    if (!valid_slot(slot)) {
        return 0;
    }
    const FieldProgress progress = saved().characters[slot].progress;
    // At the level limit the result equals the experience held, so the difference between the two
    // is 0.
    return progress.level() >= static_cast<uint32_t>(kFieldLevelLimit)
               ? static_cast<int32_t>(progress.experience())
               : field_level_experience_needed(static_cast<int32_t>(progress.level()));
}

int32_t field_try_character_level_up(int32_t slot, int32_t notify) {
    if (!valid_slot(slot)) {
        return 0;
    }
    SavedGameLayout &game = saved();
    FieldCharacterRecord &member = game.characters[slot];
    const int64_t level = member.progress.level();
    // Experience is a running total that isn't spent by rising, so one large award can pass
    // several thresholds in turn. A slot at level 0 passes with no experience at all.
    if (int64_t{member.progress.experience()} < field_level_experience_needed(static_cast<int32_t>(level))) {
        return 0;
    }
    // Returning 0 here is what stops the callers' loops once the experience exceeds every
    // threshold. A stored level above 99 that gets this far is brought back to 99.
    if (level + 1 > kFieldLevelLimit) {
        member.progress.set_level(kFieldLevelLimit);
        return 0;
    }
    member.progress.set_level(static_cast<uint32_t>(level + 1));
    PetRecord *pet = nullptr;
    if (member.info.type() == kPetCompanionType) {
        // With a joined pet number out of range, the level and hit points still rise, but no stats
        // grow and nothing is written to a stored pet.
        if (valid_pet(game.joined_pet)) {
            pet = &game.pets[game.joined_pet];
            grow_pet_companion(member, *pet);
        } else {
            record_game_diagnostic(0x8001, kNoJoinedPet, game.joined_pet, 0);
        }
    } else {
        grow_by_weapon(member);
    }
    // Runs after the growth step, so it works from stat 4 as this level left it.
    member.hp = grown_hp(member.hp, member.stats[kHpStat]);
    // The slot's new level and hit points are copied to the stored pet, which would otherwise lag
    // behind its companion. The pointer is null for every other kind of member.
    if (pet != nullptr) {
        pet->progress.set_level(member.progress.level());
        pet->hp = member.hp;
        clear_effects(*pet);
    }
    // Refreshed only after all of the level's changes are in the record, so that it sees the
    // finished values.
    field_refresh_party_member(slot);
    if (notify != 0) {
        field_spawn_shared_animation_actor(slot, kFieldLevelUpAnimation);
    }
    return -1;
}

int32_t field_apply_character_level_ups(int32_t slot, int32_t notify) {
    // Unlike level_up_repeatedly, this passes the caller's notify on, so the levels can be gained
    // without the animation.
    while (field_try_character_level_up(slot, notify) != 0) {
    }
    return 0;
}

void field_award_experience(int32_t record, int32_t amount) {
    if (record < 0 || record > 2) {
        return;
    }
    const FieldStatusRecord *status = field_find_status_record(record);
    if (status == nullptr) {
        return;
    }
    SavedGameLayout &game = saved();
    const int32_t id = static_cast<int32_t>(status->meta.id());
    if (id == kGuestSlot) {
        add_carried(game.characters[kGuestSlot].info.actions.variant, amount);
    } else if (id == kHeroKey) {
        // Grazing pets get an eighth, rounded down: 100 gives 12, and 7 gives nothing. Only their
        // experience changes here; their levels rise in field_apply_pet_level_ups.
        for (PetRecord &pet : game.pets) {
            if (pet.present() && pet.status.grazing()) {
                gain_experience(pet.progress, amount / 8);
            }
        }
    }
    // Without the shared bit the whole amount goes to the one slot, which is indexed by the record
    // number and not by the id read above.
    if (!(status->status_flags & kSharedAwardBit)) {
        gain_experience(game.characters[record].progress, amount);
        level_up_repeatedly(record);
        return;
    }
    // The standing members are counted in a first pass, because the share must be known before
    // anyone is paid.
    bool shares[SavedGameLayout::kCharacters] = {};
    int32_t standing_count = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(SavedGameLayout::kCharacters); ++k) {
        shares[k] = standing(k);
        standing_count += shares[k] ? 1 : 0;
    }
    // Division drops the remainder: 100 among three gives 33 each. A result of 0 is raised to 1,
    // so 2 among three still gives 1 each. The inner maximum prevents a division by zero when
    // nobody stands, in which case the loop below pays no one.
    const int32_t share = std::max(amount / std::max(standing_count, 1), 1);
    for (int32_t k = 0; k < static_cast<int32_t>(SavedGameLayout::kCharacters); ++k) {
        if (!shares[k]) {
            continue;
        }
        gain_experience(game.characters[k].progress, share);
        if (k == kGuestSlot) {
            add_carried(game.characters[kGuestSlot].info.actions.variant, share);
        }
        level_up_repeatedly(k);
    }
}

void field_apply_pet_level_ups(int32_t p) {
    if (!valid_pet(p)) {
        record_game_diagnostic(0x8001, kPetOutOfRange, p, 0);
        return;
    }
    PetRecord &pet = saved().pets[p];
    if (!pet.present()) {
        return;
    }
    // The test for zero experience matters at level 0, whose threshold is 0: without it a pet with
    // no experience would rise to level 1.
    while (pet.progress.experience() != 0 &&
           pet.progress.experience() >= static_cast<uint32_t>(field_level_experience_needed(int32_t(pet.progress.level())))) {
        if (pet.progress.level() + 1 > static_cast<uint32_t>(kFieldLevelLimit)) {
            pet.progress.set_level(kFieldLevelLimit);
            break;
        }
        pet.progress.set_level(pet.progress.level() + 1);
        grow_pet_stats(pet, pet.stats);
        // The effective values are set from the bare ones after the growth, so a stored pet's
        // stats carry no other bonus.
        for (FieldStat &stat : pet.stats) {
            stat.set_effective(stat.bare());
        }
        // The same carries as in grow_pet_companion, but written to the stored pet alone; no slot
        // or equipment is touched here.
        if (carries(pet.extra_growth)) {
            ++pet.power;
        }
        for (size_t k = 0; k < std::size(pet.total_growth); ++k) {
            if (carries(pet.total_growth[k])) {
                ++pet.equipment_totals[k];
            }
        }
        pet.hp = grown_hp(pet.hp, pet.stats[kHpStat]);
        // The sale price rises by its own growth at each level and stops at 65,535: 65,500 with a
        // growth of 100 stores 65,535.
        pet.extra_growth.set_sale_price(
            std::min(pet.extra_growth.sale_price() + pet.extra_growth.price_growth(), kSalePriceLimit));
        clear_effects(pet);
    }
}

void field_reset_party_to_level(int32_t level) {
    const int64_t l = level;
    // This is the threshold of the level below, since 25 × (l − 1) − 10 equals 25 × l − 35. For
    // level 10 it gives 9 × 215 = 1,935, enough to leave level 9 but short of the 2,400 that level
    // 10 needs, so the climb stops at 10.
    const int32_t experience = limited_experience((l - 1) * (25 * l - 35));
    for (int32_t slot = 0; slot < static_cast<int32_t>(SavedGameLayout::kCharacters); ++slot) {
        FieldCharacterRecord &member = saved().characters[slot];
        // Level, hit points and stat points must be back at their starting values before the
        // level-ups run, because each level adds to what is there.
        member.progress.set_level(1);
        member.hp = kResetHp;
        member.progress.set_experience(static_cast<uint32_t>(experience));
        for (FieldStat &stat : member.stats) {
            stat.set_points(kResetStatPoints);
        }
        level_up_repeatedly(slot);
    }
}

int32_t field_add_stat_increase(int32_t value, int32_t increase, int32_t flags) {
    // The console's 32-bit arithmetic, wrapping as it does.
    const auto v = static_cast<uint32_t>(value);
    const auto i = static_cast<uint32_t>(increase);
    // An increase of 9 counts as 5 + 4 / 2 = 7, and 6 still counts as 5. The comparison is signed,
    // so a negative increase skips the halving and is added whole.
    const uint32_t sum = (flags & 1) != 0 && increase >= 6 ? v + 5 + ((i - 5) >> 1) : v + i;
    const auto result = static_cast<int32_t>(sum);
    // Only the top is limited; a negative sum is returned as it is.
    return (flags & 2) != 0 ? std::min(result, kFieldHpLimit) : result;
}
