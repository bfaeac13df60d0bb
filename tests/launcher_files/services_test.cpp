// Progress, the clock and random sources, and ASCII case folding.

#include <chrono>
#include <gtest/gtest.h>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/common/random_provider.h"

using kesh::launcher::Progress;

TEST(Progress, ReportsAndCancelsOnlyWhenGivenTheMeans) {
    // Default construction gives neither a callback nor a flag to watch; report() must then do
    // nothing and cancelled() must answer false.
    const Progress silent;
    silent.report(Progress::Stage::Extracting, 1, 2);
    EXPECT_FALSE(silent.cancelled());

    std::vector<std::tuple<Progress::Stage, std::uint64_t, std::uint64_t>> seen;
    std::atomic<bool> cancel{false};
    const Progress progress([&](Progress::Stage s, std::uint64_t d, std::uint64_t t) { seen.emplace_back(s, d, t); },
                            &cancel);
    progress.report(Progress::Stage::CheckingImage, 5, 10);
    EXPECT_FALSE(progress.cancelled());
    // The flag is handed over by address, so a store made after construction must show in the next
    // cancelled() call.
    cancel = true;
    EXPECT_TRUE(progress.cancelled());
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(std::make_tuple(Progress::Stage::CheckingImage, std::uint64_t{5}, std::uint64_t{10}), seen[0]);
    // Pins the number behind the enumerator, so inserting or reordering stages before it breaks
    // this test.
    EXPECT_EQ(4, static_cast<int>(Progress::Stage::ImportingSaves));
}

TEST(SystemProviders, ClockIsUnixSecondsAndRandomVaries) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t clock = kesh::launcher::ClockProvider::system().now_unix_seconds();
    // The two clocks are read one after the other, so a second may tick over in between; two
    // seconds of slack absorb that.
    EXPECT_LE(std::abs(clock - now), 2);

    auto &random = kesh::launcher::RandomProvider::system();
    EXPECT_EQ(&random, &kesh::launcher::RandomProvider::system());
    std::set<std::uint32_t> values;
    for (int i = 0; i < 64; ++i) {
        values.insert(random.next());
    }
    // Three repeats among 64 draws still pass (61 distinct values); a constant or short-cycled
    // source does not.
    EXPECT_GT(values.size(), 60u);
}

TEST(AsciiUpper, FoldsOnlyAsciiLetters) {
    struct Case { const char *given, *expected; };
    // The last case holds the neighbours of the two letter ranges: @ and [ around A to Z, ` and {
    // around a to z. Bytes of multi-byte UTF-8 characters must pass through unchanged.
    for (const Case &c : {Case{"slps_033.82;1", "SLPS_033.82;1"}, Case{"system.cnf;1", "SYSTEM.CNF;1"},
                          Case{"café-ñ", "CAFé-ñ"}, Case{"日本語abc", "日本語ABC"}, Case{"", ""},
                          Case{"@[`{", "@[`{"}}) {
        EXPECT_EQ(c.expected, kesh::launcher::ascii_upper(c.given)) << c.given;
    }
}
