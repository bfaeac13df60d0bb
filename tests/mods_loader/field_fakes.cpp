/*
 * Answers a script's money and party calls from one shared record, which lasts as long as the
 * process and which a test fills first and reads back afterwards. The calls that change money or
 * hit points log themselves before they check anything, so refused ones are recorded too.
 */
#include "tests/mods_loader/field_fakes.h"

#include <algorithm>

#include "game/src/overlays/field/runtime/mod_bridge.h"

namespace kesh::test {

FakeField &fake_field() {
    static FakeField field;
    return field;
}

}  // namespace kesh::test

using kesh::test::fake_field;

uint32_t field_mod_money() { return fake_field().money; }

int32_t field_mod_add_money(int32_t amount) {
    fake_field().calls.push_back("add " + std::to_string(amount));
    fake_field().money = std::min<uint32_t>(fake_field().money + static_cast<uint32_t>(amount), 10000000);
    return 1;
}

int32_t field_mod_spend_money(int32_t amount) {
    fake_field().calls.push_back("spend " + std::to_string(amount));
    // A balance equal to the amount is refused too: with 5, spending 5 returns 0 and spending 4
    // leaves 1.
    if (fake_field().money <= static_cast<uint32_t>(amount)) return 0;
    fake_field().money -= static_cast<uint32_t>(amount);
    return 1;
}

int32_t field_mod_party_member(int32_t slot, int32_t *hit_points, int32_t *maximum) {
    if (slot < 0 || slot > 2 || !fake_field().party[slot].present) return 0;
    *hit_points = fake_field().party[slot].hp;
    *maximum = fake_field().party[slot].max_hp;
    return 1;
}

int32_t field_mod_heal(int32_t slot, int32_t amount) {
    fake_field().calls.push_back("heal " + std::to_string(slot) + " " + std::to_string(amount));
    kesh::test::FakeMember &member = fake_field().party[slot];
    if (!member.present || member.hp == 0) return 0;
    // The sum is taken in 64 bits, so a huge amount can't overflow before it is cut to max_hp.
    member.hp = static_cast<int32_t>(std::min<int64_t>(member.max_hp, int64_t{member.hp} + amount));
    return 1;
}
