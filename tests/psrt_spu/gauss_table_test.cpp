// The interpolation table in the repository is the one built from the console's published table.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "external/psrt/src/spu/gauss_table.h"
#include "tests/support/run_program.h"

namespace kesh::test {
namespace {

using psrt::spu::spu_gauss_tbl;

TEST(SpuGaussTable, TellingRows) {
    struct Case { size_t row; std::array<int16_t, 4> weights; };
    // Row 255 is row 0 reversed, so weights stored in the wrong order fail here even when the
    // other test skips for want of the published file.
    for (const Case &c : {Case{0, {4807, 22963, 4871, -1}}, Case{128, {412, 15855, 15948, 424}},
                          Case{255, {-1, 4871, 22963, 4807}}}) {
        EXPECT_EQ(spu_gauss_tbl[c.row], c.weights) << "row " << c.row;
    }
}

TEST(SpuGaussTable, MatchesThePublishedTable) {
    const std::filesystem::path path = oracle_dir() / "spu/gauss-table.txt";
    std::ifstream in(path);
    if (!in) {
        GTEST_SKIP() << "no published table at " << path;
    }
    std::vector<int> g;
    for (int v; in >> v;) {
        g.push_back(v);
    }
    // Must stop the test on a mismatch, because the loop below indexes up to entry 511.
    ASSERT_EQ(g.size(), 512u);
    for (size_t i = 0; i < 256; ++i) {
        // Two of the four entries walk down as i grows and two walk up: row 0 takes 255, 511, 256
        // and 0, row 255 takes 0, 256, 511 and 255.
        const std::array<int16_t, 4> expected = {int16_t(g[255 - i]), int16_t(g[511 - i]), int16_t(g[256 + i]),
                                                 int16_t(g[i])};
        EXPECT_EQ(spu_gauss_tbl[i], expected) << "row " << i;
    }
}

}  // namespace
}  // namespace kesh::test
