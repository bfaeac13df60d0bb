// The mods' money and party bridge over fakes of the records' money operations and the battle's healing: what
// each passes on, and every refusal, which calls nothing and changes nothing.
#include "game/src/overlays/field/runtime/mod_bridge.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_calls;
int32_t s_spend_answer = 1;

// The lowest value has no positive counterpart in 32 bits, so it catches a range check that
// negates its argument.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class ModBridge : public testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        s_spend_answer = 1;
        // Slot 0 alive, slot 1 knocked out, slot 2 empty; the hit points carry a panel timer above them.
        for (int slot = 0; slot < kFieldPartyMembers; ++slot) {
            g_field_player_records[slot].head.flags = slot < 2 ? FieldPlayerHead::kActiveBit : 0;
            // The empty slot gets hit points too, so only its missing active bit can make the
            // bridge refuse it.
            g_field_object_states[slot].maximum_hp = 500;
            // The low part is the hit points and the top byte the timer: 0x05000123 means 0x123,
            // or 291. Slot 1's word is nonzero although its hit points are 0, so testing the whole
            // word would take it for alive.
            g_field_object_states[slot].current_hp.word = slot == 1 ? 0x05000000 : 0x05000123;
        }
    }
};

TEST_F(ModBridge, MoneyPassesThroughTheRecordsAndRefusesAmountsBelowOne) {
    kesh_saved_game_record().money = 123'456;
    EXPECT_EQ(123'456u, field_mod_money());

    struct Case {
        // Adding and spending share one signature, which lets a single table drive both.
        int32_t (*call)(int32_t);
        int32_t amount;
        int32_t spend_answer;
        int32_t result;
        std::vector<std::string> calls;
    };
    // A spend of 40 answered with 0 still reaches the records and passes their refusal on, while
    // amounts below 1 are refused by the bridge itself and leave the call list empty. Money is
    // added for recipient 0.
    const Case cases[] = {
        {field_mod_add_money, 250, 1, 1, {"add 0 250"}},
        {field_mod_add_money, 0, 1, 0, {}},
        {field_mod_add_money, -5, 1, 0, {}},
        {field_mod_add_money, kMin, 1, 0, {}},
        {field_mod_spend_money, 40, 1, 1, {"spend 40"}},
        {field_mod_spend_money, 40, 0, 0, {"spend 40"}},
        {field_mod_spend_money, 0, 1, 0, {}},
        {field_mod_spend_money, -1, 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        s_calls.clear();
        s_spend_answer = c.spend_answer;
        EXPECT_EQ(c.result, c.call(c.amount));
        EXPECT_EQ(c.calls, s_calls);
    }
}

TEST_F(ModBridge, PartyMembersAreReadAndHealedOnlyInTheirSlots) {
    struct Case {
        int32_t slot;
        int32_t amount;
        int32_t read;  // field_mod_party_member's answer
        int32_t healed;
    };
    const Case cases[] = {
        {0, 10, 1, 1},     {0, 0, 1, 0}, {0, -3, 1, 0}, {1, 10, 1, 0},  // knocked out: read, not healed
        {2, 10, 0, 0},     {-1, 10, 0, 0}, {3, 10, 0, 0}, {kMin, 10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " amount " << c.amount);
        s_calls.clear();
        // No member has -7 hit points, so finding it afterwards shows that a refused read wrote to
        // neither output.
        int32_t hp = -7;
        int32_t maximum = -7;
        EXPECT_EQ(c.read, field_mod_party_member(c.slot, &hp, &maximum));
        // 0x123 without the timer's 0x05000000 shows that the upper bits are masked off before the
        // value reaches a mod.
        EXPECT_EQ(c.read != 0 ? (c.slot == 1 ? 0 : 0x123) : -7, hp);
        EXPECT_EQ(c.read != 0 ? 500 : -7, maximum);
        // Healing is stricter than reading: it also needs hit points above 0 and an amount of at
        // least 1, so only slot 0 with 10 gets through.
        EXPECT_EQ(c.healed, field_mod_heal(c.slot, c.amount));
        EXPECT_EQ(c.healed != 0 ? std::vector<std::string>{"heal " + std::to_string(c.slot) + " 10"}
                                : std::vector<std::string>{},
                  s_calls);
    }
}

}  // namespace

void field_add_money(int32_t recipient, int32_t amount) {
    s_calls.push_back("add " + std::to_string(recipient) + " " + std::to_string(amount));
}

int32_t field_spend_money(int32_t amount) {
    s_calls.push_back("spend " + std::to_string(amount));
    return s_spend_answer;
}

// The pointer's distance from the start of the array gives the slot, so a call with another
// member's state would log a different number. The state itself is left unchanged.
void field_heal_status(FieldObjectState *state, uint32_t amount) {
    s_calls.push_back("heal " + std::to_string(state - g_field_object_states) + " " + std::to_string(amount));
}
