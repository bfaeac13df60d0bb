// The reward a party member gets from a pickup a defeated monster left: experience and money by the
// battle's base level, the pickup's item, or hit points back; shown in the reward feed when that is on.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/growth.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "src/field/reward_feed.h"
#include "src/mods/switches.h"

#include <iterator>

// The items of the battle's pickups for the next item dialog (field-unit globals).
extern const uint8_t *g_field_dialog_item_texts[10];
extern uint8_t g_field_dialog_item_quantities[12];
extern int32_t g_field_dialog_item_count;

namespace {

constexpr int32_t kLastPartyKey = 2;
constexpr int32_t kSmallLevelSteps = 10;  // levels above this count half
constexpr int32_t kLargeExperience = 10;  // times a small one
constexpr int32_t kLargeMoney = 50;
constexpr int32_t kSmallMoney = 10;
constexpr int32_t kQuarter = 64;  // of 256
constexpr int32_t kHalf = 128;

// Whether the feed shows rewards of experience and money given to this recipient.
bool feed_for(int32_t recipient) {
    return recipient >= 0 && recipient <= kLastPartyKey && kesh_native_switch(KESH_SWITCH_BATTLE_REWARDS_FEED);
}

}  // namespace

void field_grant_reward(int32_t recipient, int32_t giver, int32_t kind) {
    // The context keeps the battle's base level after the battle is over, when the last pickups are taken.
    const int32_t level = g_field_battle_context.state.level;
    const int32_t small = level <= kSmallLevelSteps ? level : ((level - kSmallLevelSteps) >> 1) + kSmallLevelSteps;
    switch (kind) {
    case FIELD_REWARD_EXPERIENCE_LARGE:
    case FIELD_REWARD_EXPERIENCE_SMALL: {
        const int32_t amount = kind == FIELD_REWARD_EXPERIENCE_LARGE ? kLargeExperience * small : small;
        field_award_experience(recipient, amount);
        if (feed_for(recipient)) {
            kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, nullptr, amount);
        }
        return;
    }
    case FIELD_REWARD_MONEY_LARGE:
    case FIELD_REWARD_MONEY_SMALL: {
        const int32_t amount = kind == FIELD_REWARD_MONEY_LARGE ? kLargeMoney : kSmallMoney;
        field_add_money(recipient, amount);
        if (feed_for(recipient)) {
            kesh_reward_feed_add(KESH_REWARD_FEED_MONEY, nullptr, amount);
        }
        return;
    }
    case FIELD_REWARD_ITEM: {
        const int32_t listed = g_field_dialog_item_count;
        field_grant_actor_pickup(recipient, giver);
        const int32_t line = g_field_dialog_item_count - 1;
        if (g_field_dialog_item_count > listed && line >= 0 && line < static_cast<int32_t>(std::size(g_field_dialog_item_texts)) &&
            kesh_native_switch(KESH_SWITCH_BATTLE_REWARDS_FEED)) {
            kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, g_field_dialog_item_texts[line], g_field_dialog_item_quantities[line]);
        }
        return;
    }
    case FIELD_REWARD_RESTORE_QUARTER:
        field_restore_actor_capacity_fraction(recipient, kQuarter);
        return;
    case FIELD_REWARD_RESTORE_HALF:
        field_restore_actor_capacity_fraction(recipient, kHalf);
        return;
    default:
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_REWARD_KIND, giver, kind);
        return;
    }
}
