// Release versions: what parses and its normal form, and the order, held against Debian's node-semver
// `compare` on the same versions.

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "launcher/core/common/semantic_version.h"
#include "tests/support/run_program.h"

using kesh::launcher::SemanticVersion;

namespace {

// Checks SemanticVersion's parsing against a table and its order against node-semver, which runs
// under Node as a separate program. An order test hands over its whole list of versions in one run
// and gets back a square table of -1, 0 and 1, indexed by positions in that list. The helper here
// parses both texts first; if either is refused it records a test failure and returns 0, so a 0
// means equal only when no such failure is reported. Node and its semver package must be installed
// at the paths used below.
int compare(const std::string &a, const std::string &b) {
    const std::optional<SemanticVersion> first = SemanticVersion::parse(a);
    const std::optional<SemanticVersion> second = SemanticVersion::parse(b);
    EXPECT_TRUE(first && second) << a << " " << b;
    return first && second ? first->compare(*second) : 0;
}

// node-semver's `compare` of every pair of `versions`, row by row.
std::vector<std::vector<int>> node_semver_order(const std::vector<std::string> &versions) {
    // The versions travel as one JSON array in a single program argument, so their text needs no
    // quoting by hand.
    kesh::launcher::Json::Array list;
    for (const std::string &version : versions) {
        list.emplace_back(version);
    }
    // With -e, Node puts the first extra argument at process.argv[1]. One line is printed for each
    // version: 1.0.0 and 2.0.0 would give "0 -1" and then "1 0".
    const char *script =
        "const compare = require('/usr/share/nodejs/semver/functions/compare');"
        "const versions = JSON.parse(process.argv[1]);"
        "for (const a of versions) console.log(versions.map(b => compare(a, b)).join(' '));";
    const kesh::test::ProgramResult node =
        kesh::test::run_program("/usr/bin/node", {"-e", script, kesh::launcher::Json(std::move(list)).dump()});
    // A failed run doesn't stop here, so the table can come back short. Callers must check its
    // size before they index it.
    EXPECT_EQ(0, node.exit_status) << node.err;
    std::vector<std::vector<int>> order;
    std::istringstream lines(node.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream row(line);
        order.emplace_back();
        // Ends when the row has no further number to read.
        for (int value = 0; row >> value;) {
            order.back().push_back(value);
        }
    }
    return order;
}

}  // namespace

TEST(SemanticVersion, ParsesThreeNumbersWithAnOptionalPreReleaseAndDropsTheRest) {
    // A number may have at most nine digits: 999999999 is accepted and 1234567890 is refused. Nine
    // digits still fit a 32-bit integer.
    const struct {
        const char *text;
        const char *normal;  // null: refused
        bool prerelease;
    } cases[] = {
        {"1.7.0", "1.7.0", false},
        {"v1.8.0", "1.8.0", false},
        {"V2.0.0+build.7", "2.0.0", false},
        {"0.0.0", "0.0.0", false},
        {"999999999.999999999.999999999", "999999999.999999999.999999999", false},
        {"1.0.0-rc.1", "1.0.0-rc.1", true},
        {"v1.0.0-rc.1+build.5", "1.0.0-rc.1", true},
        // The build part is cut first, so a dash inside it makes no pre-release.
        {"1.2.3+build-7", "1.2.3", false},
        // The pre-release text is kept as it is, whatever it holds.
        {"1.2.3-rc..01", "1.2.3-rc..01", true},
        {"1.2.3+", "1.2.3", false},
        {"01.2.3", nullptr, false},
        {"1.02.3", nullptr, false},
        {"1.2", nullptr, false},
        {"1.2.3.4", nullptr, false},
        {"1.2.3-", nullptr, false},
        {"1.2.3-+build", nullptr, false},
        {"1234567890.0.0", nullptr, false},
        {"1..3", nullptr, false},
        {"1.2.x", nullptr, false},
        {" 1.2.3", nullptr, false},
        {"vv1.2.3", nullptr, false},
        {"v", nullptr, false},
        {"", nullptr, false},
        {"1.-2.3", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SemanticVersion> version = SemanticVersion::parse(c.text);
        ASSERT_EQ(c.normal != nullptr, version.has_value());
        if (version) {
            EXPECT_EQ(c.normal, version->to_string());
            EXPECT_EQ(c.prerelease, version->is_prerelease());
        }
    }
}

TEST(SemanticVersion, OrdersAsNodeSemverDoes) {
    // Ascending, each strictly above the one before, the published chain of pre-releases among them.
    const std::vector<std::string> ascending = {
        "0.9.9",         "1.0.0-0",       "1.0.0-0.a",     "1.0.0-2",      "1.0.0-11",     "1.0.0-999999999",
        "1.0.0-0a",      "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-rc.1",    "1.0.0-rc.1.1",  "1.0.0",        "1.0.1-a",      "1.0.1",
        "1.2.0",         "1.9.0",         "1.10.0",        "2.0.0",        "10.0.0",       "999999999.0.0",
    };
    const std::vector<std::vector<int>> node = node_semver_order(ascending);
    ASSERT_EQ(ascending.size(), node.size());
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        ASSERT_EQ(ascending.size(), node[i].size());
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(ascending[i] + " against " + ascending[j]);
            // The places in the list give the answer: 1.9.0 stands before 1.10.0, so that pair
            // must give -1 and the reverse 1. A version against itself gives 0.
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(expected, compare(ascending[i], ascending[j]));
            // Holds the list itself to node-semver, so a version put in the wrong place shows up
            // here.
            EXPECT_EQ(expected, node[i][j]);
        }
    }
    // The build part plays no part in the order.
    EXPECT_EQ(0, compare("1.0.0+a", "1.0.0+b"));
    // A leading "v" counts for nothing either, which leaves 1.0.0-rc.1 on both sides.
    EXPECT_EQ(0, compare("v1.0.0-rc.1", "1.0.0-rc.1+7"));
}

TEST(SemanticVersion, AnIdentifierOfTenOrMoreDigitsIsAWord) {
    // Rows where the order still agrees with node-semver's, and rows where it does not: there the longer
    // numbers compare as text.
    const struct {
        const char *a;
        const char *b;
        // Words rank above numbers, so 1000000000 with its ten digits beats 999999999. Two words
        // compare character by character, so 10000000000 falls below 9999999999, because "1" sorts
        // before "9".
        int ours;
        bool as_node;
    } cases[] = {
        {"1.0.0-rc.1234567890", "1.0.0-rc.2", 1, true},
        {"1.0.0-rc.1000000000", "1.0.0-rc.999999999", 1, true},
        {"1.0.0-rc.1234567890", "1.0.0-rc.alpha", -1, true},
        {"1.0.0-rc.10000000000", "1.0.0-rc.9999999999", -1, false},
        {"1.0.0-rc.2000000000", "1.0.0-rc.10000000000", 1, false},
    };
    // Laid out in pairs: the case at index r has its a at 2r and its b at 2r + 1.
    std::vector<std::string> versions;
    for (const auto &c : cases) {
        versions.push_back(c.a);
        versions.push_back(c.b);
    }
    const std::vector<std::vector<int>> node = node_semver_order(versions);
    ASSERT_EQ(versions.size(), node.size());
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto &c = cases[row];
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        EXPECT_EQ(c.ours, compare(c.a, c.b));
        // Swapping the sides must only turn the sign.
        EXPECT_EQ(-c.ours, compare(c.b, c.a));
        // For the case at index 3 this reads node[6][7], where node-semver says 1 and ours is -1,
        // so as_node is false. A false row also fails if the two orders come to agree.
        EXPECT_EQ(c.as_node, node[2 * row][2 * row + 1] == c.ours);
    }
}
