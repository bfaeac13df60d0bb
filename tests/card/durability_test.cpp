// A save that the game rewrites is always whole, whenever the game is stopped: a child rewrites one save
// over and over and is killed at a random moment; the save on the card is then one of the versions it
// wrote, byte for byte. Reads while it writes see whole versions too, which a write in place (stopped
// between two pages only by bad luck) would fail at once.
#include "tests/card/card_fixture.h"

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using card_test::CardTest;
using kesh::test::Bytes;

constexpr int kRewrites = 1000;
constexpr int kKills = 12;

// Version n of the save: every byte depends on n, and the first four bytes hold it.
Bytes version(uint32_t n) {
    Bytes bytes = kesh::test::random_bytes(16384, n);
    std::memcpy(bytes.data(), &n, sizeof n);
    return bytes;
}

[[noreturn]] void rewrite_forever(uint32_t first) {
    for (uint32_t n = first; n < first + kRewrites; ++n) {
        const Bytes bytes = version(n);
        const int handle = kesh_native_card_open("bu00:GAME", KESH_NATIVE_CARD_WRITE);
        if (handle < 0 || kesh_native_card_write(handle, bytes.data(), 16384) != 16384) {
            _exit(2);
        }
        kesh_native_card_close(handle);
    }
    _exit(0);
}

}  // namespace

TEST_F(CardTest, AKilledRewriteLeavesTheOldOrTheNewSave) {
    cards_.file(0, "GAME", version(0));
    std::mt19937 random(2024);
    uint32_t first = 1;
    uint32_t last_seen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rewrite_forever(first);
        }
        // Until the kill, every look at the save finds one whole version too.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random));
        int torn = 0;
        while (std::chrono::steady_clock::now() < until) {
            const Bytes seen = kesh::test::read_file(cards_.path(0, "GAME"));
            uint32_t n = 0;
            std::memcpy(&n, seen.data(), sizeof n);
            torn += seen.size() != 16384 || seen != version(n) ? 1 : 0;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child could not write";
        EXPECT_EQ(0, torn) << "reads found a save that was neither the old nor the new one";

        const Bytes seen = kesh::test::read_file(cards_.path(0, "GAME"));
        ASSERT_EQ(16384u, seen.size());
        uint32_t n = 0;
        std::memcpy(&n, seen.data(), sizeof n);
        // The save the last child left, or one that this child wrote.
        ASSERT_TRUE(n == last_seen || (n >= first && n < first + kRewrites)) << n;
        EXPECT_EQ(version(n), seen) << "version " << n << " is not whole";
        // A sibling left by the kill stays out of the listing.
        EXPECT_EQ("GAME:16384:81:64", card_test::walk("bu00:*"));
        last_seen = n;
        first += kRewrites;
    }
}
