#pragma once
// A card root of its own for each test, with the 8 card events open and enabled: the software and the
// hardware group, each waiting for IOE, TIMOUT, NEW and ERROR.

#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/card/fake_neighbours.h"
#include "tests/support/card_root.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace card_test {

inline constexpr uint32_t kSpecs[] = {KESH_NATIVE_CARD_IOE, KESH_NATIVE_CARD_TIMOUT, KESH_NATIVE_CARD_NEW,
                                      KESH_NATIVE_CARD_ERROR};
inline constexpr uint32_t kNoEvent = 0;

class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
        ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
        for (uint32_t descriptor : {KESH_NATIVE_CARD_SW, KESH_NATIVE_CARD_HW}) {
            for (uint32_t spec : kSpecs) {
                const long event = kesh_native_card_open_event(descriptor, spec, KESH_NATIVE_CARD_NOINTR, nullptr);
                ASSERT_GT(event, 0);
                ASSERT_EQ(1, kesh_native_card_enable_event(event));
            }
        }
    }
    void TearDown() override {
        for (int n = 1; n <= 8; ++n) {
            kesh_native_card_close(n);
            kesh_native_card_close_event(n);
        }
        kesh_native_card_set_root(nullptr);
        kesh_native_user_folder_reset_for_test(nullptr);
        g_mods = {};
    }

    // The spec the group's events report pending (each event is tested, which clears it), or kNoEvent.
    static uint32_t pending(int group) {
        uint32_t seen = kNoEvent;
        for (int i = 0; i < 4; ++i) {
            if (kesh_native_card_test_event(group * 4 + i + 1) != 0) {
                seen |= kSpecs[i];
            }
        }
        return seen;
    }
    static void drain() {
        pending(0);
        pending(1);
    }

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
};

// The entry's name, size, attribute and head, as "NAME:size:attr:head".
inline std::string describe(const KeshNativeCardEntry &entry) {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name)) + ":" + std::to_string(entry.size) +
           ":" + std::to_string(entry.attr) + ":" + std::to_string(entry.head);
}

// A whole walk of a pattern: the entries, blank-separated, or "none".
inline std::string walk(const char *pattern) {
    KeshNativeCardEntry entry{};
    std::string seen;
    for (KeshNativeCardEntry *e = kesh_native_card_first(pattern, &entry); e != nullptr;
         e = kesh_native_card_next(&entry)) {
        seen += (seen.empty() ? "" : " ") + describe(*e);
    }
    return seen.empty() ? "none" : seen;
}

}  // namespace card_test
