#pragma once
// The running field's services to mod scripts, faked for this program (the only definitions in it): a party
// and money the test sets, and the calls that reached them.

#include <cstdint>
#include <string>
#include <vector>

namespace kesh::test {

struct FakeMember {
    bool present = false;
    int32_t hp = 0;
    int32_t max_hp = 0;
};

struct FakeField {
    uint32_t money = 0;
    FakeMember party[3];
    std::vector<std::string> calls;  // "add 20", "spend 5", "heal 1 5"
};

FakeField &fake_field();

}  // namespace kesh::test
