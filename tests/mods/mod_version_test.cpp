// Version texts and ranges, and agreement with Debian's node-semver on their common ground.
#include "src/mods/mod_version.h"

#include <gtest/gtest.h>

#include <sstream>

#include "launcher/core/common/json.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using kesh::mods::in_range;
using kesh::mods::ModVersion;
using kesh::mods::parse_version;
using kesh::mods::valid_range;

TEST(ModVersion, ParsesThreeGroupsOfUpToNineDigits) {
    struct Case {
        std::string_view text;
        std::optional<ModVersion> version;
    };
    // The limit is on digits, not on value: "000000000.0.7" has nine zeros in its first group and
    // parses, while "0000000001.0.0" is refused for its ten digits although it would be worth 1.
    // Signs, spaces, prefixes and suffixes are refused too.
    for (const Case &c : {Case{"1.0.0", ModVersion{1, 0, 0}},
                          Case{"999999999.999999999.999999999", ModVersion{999999999, 999999999, 999999999}},
                          Case{"01.002.0003", ModVersion{1, 2, 3}}, Case{"000000000.0.7", ModVersion{0, 0, 7}},
                          Case{"1000000000.0.0", std::nullopt}, Case{"0000000001.0.0", std::nullopt},
                          Case{"1.0", std::nullopt}, Case{"1.0.0.0", std::nullopt}, Case{"v1.0.0", std::nullopt},
                          Case{"+1.0.0", std::nullopt}, Case{"1.0.0 ", std::nullopt}, Case{" 1.0.0", std::nullopt},
                          Case{"1..0", std::nullopt}, Case{"1.0.", std::nullopt}, Case{"1.0.0-beta", std::nullopt},
                          Case{"", std::nullopt}, Case{"1.0.x", std::nullopt}}) {
        // Compares optionals, so a refused text matches only an expected nullopt.
        EXPECT_EQ(c.version, parse_version(c.text)) << '"' << c.text << '"';
    }
    // The leftmost differing group decides: 1.9.9 is below 2.0.0 despite its larger minor and
    // patch.
    EXPECT_LT((ModVersion{1, 9, 9}), (ModVersion{2, 0, 0}));
    EXPECT_LT((ModVersion{1, 2, 3}), (ModVersion{1, 2, 4}));
}

TEST(ModVersion, RangesHoldWhenEveryComparisonDoes) {
    struct Case {
        std::string_view range;
        bool valid;
        // Versions to try, each with whether the range should hold it. A range that is not valid
        // must hold none, which the invalid rows check with 1.0.0.
        std::vector<std::pair<ModVersion, bool>> versions;
    };
    // Comparisons are parted by white space and must all be true: ">=1.0.0 <2.0.0" holds 1.0.0 but
    // not 2.0.0. A bare version means equality. One bad piece voids the whole text: 1.0.0 meets
    // both comparisons of "<2.0.0 >=1.0.0 x", yet the answer is no because of the "x".
    const std::vector<Case> cases = {
        {">=1.0.0 <2.0.0", true, {{{1, 5, 3}, true}, {{1, 0, 0}, true}, {{2, 0, 0}, false}, {{0, 9, 9}, false}}},
        {"1.2.3", true, {{{1, 2, 3}, true}, {{1, 2, 4}, false}}},
        {"=1.2.3", true, {{{1, 2, 3}, true}, {{1, 2, 2}, false}}},
        {"<=1.2.3", true, {{{1, 2, 3}, true}, {{1, 2, 4}, false}}},
        {">1.2.3", true, {{{1, 2, 3}, false}, {{1, 3, 0}, true}}},
        {"\t>1.0.0\n\r<1.0.2  ", true, {{{1, 0, 1}, true}, {{1, 0, 2}, false}}},
        {"*", true, {{{0, 0, 0}, true}, {{999999999, 0, 0}, true}}},
        {" *", false, {{{1, 0, 0}, false}}},
        {"* ", false, {{{1, 0, 0}, false}}},
        {">=1.0.0 *", false, {{{1, 0, 0}, false}}},
        {"", false, {{{1, 0, 0}, false}}},
        {"   ", false, {{{1, 0, 0}, false}}},
        {">= 1.0.0", false, {{{1, 0, 0}, false}}},
        {"=>1.0.0", false, {{{1, 0, 0}, false}}},
        {">=1.0", false, {{{1, 0, 0}, false}}},
        {"<2.0.0 >=1.0.0 x", false, {{{1, 0, 0}, false}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.valid, valid_range(c.range)) << '"' << c.range << '"';
        for (const auto &[version, holds] : c.versions) {
            EXPECT_EQ(holds, in_range(version, c.range))
                << '"' << c.range << "\" " << version.major << '.' << version.minor << '.' << version.patch;
        }
    }
}

// node-semver answers for each range a line of 0 and 1, one a version.
constexpr const char *kNodeModel = R"(
const semver = require('semver');
let input = '';
process.stdin.on('data', d => input += d);
process.stdin.on('end', () => {
  const {versions, ranges} = JSON.parse(input);
  const lines = ranges.map(r => versions.map(v => semver.satisfies(v, r) ? '1' : '0').join(''));
  process.stdout.write(lines.join('\n') + '\n');
});
)";

// node-semver's answers, or none (with the reason in `why`) when it is not installed.
std::optional<std::vector<std::string>> node_semver(const std::vector<std::string> &versions,
                                                    const std::vector<std::string> &ranges, std::string &why) {
    const fs::path node = "/usr/bin/node";
    const fs::path library = "/usr/share/nodejs";
    // Both the program and the library are needed; without either the caller skips its test
    // instead of failing it.
    if (!fs::exists(node) || !fs::exists(library / "semver" / "package.json")) {
        why = "node-semver is not installed (scripts/deps installs the packages nodejs and node-semver)";
        return std::nullopt;
    }
    kesh::launcher::Json input;
    // The order of both lists carries through to the answers: line r, character v is range r
    // against version v.
    for (const std::string &v : versions) input["versions"].push_back(v);
    for (const std::string &r : ranges) input["ranges"].push_back(r);
    kesh::test::ProgramOptions options;
    // Lets require('semver') in the script find the library in this folder.
    options.env_set = {{"NODE_PATH", library.string()}};
    options.input = input.dump(false);
    const kesh::test::ProgramResult result = kesh::test::run_program(node, {"-e", kNodeModel}, options);
    if (!result.exited || result.exit_status != 0) {
        why = "node failed: " + result.err;
        // An empty list, not nullopt: node is installed but failed, so the caller's size check
        // fails and prints the reason, where nullopt would skip the test.
        return std::vector<std::string>{};
    }
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    // getline drops the line ends, and the script's final newline adds no extra entry, so there is
    // one line per range.
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

// What node-semver does differently on purpose: each row our answer, which node-semver's is not.
struct Deviation {
    // Must be a text that parse_version accepts; the test asserts it before comparing.
    const char *version;
    const char *range;
    bool ours;
    const char *why;
};
// A row belongs here only while the two answers differ. For "^1.0.0" with 1.2.0 node-semver says
// yes and we say no, as the caret makes the range invalid here.
constexpr Deviation kDeviations[] = {
    {"01.0.0", "=1.0.0", true, "leading zeros are accepted in versions"},
    {"1.0.0", ">=01.0.0", true, "leading zeros are accepted in ranges"},
    {"1.2.0", "^1.0.0", false, "no caret ranges"},
    {"1.2.5", "~1.2.0", false, "no tilde ranges"},
    {"2.0.0", "1.0.0 || 2.0.0", false, "no alternatives"},
    {"1.5.0", "1.0.0 - 2.0.0", false, "no hyphen ranges"},
    {"1.0.0", ">= 1.0.0", false, "an operator is not parted from its version"},
    {"1.2.3", "1", false, "no partial versions"},
    {"1.0.0", "<1000000000.0.0", false, "at most nine digits a group"},
    {"1.0.0", "", false, "an empty text is no range"},
    {"1.0.0", " * ", false, "\"*\" stands alone"},
};

TEST(ModVersion, AgreesWithNodeSemverOnTheCommonGround) {
    std::vector<std::string> versions;
    // "10" is there beside "2" because as text it would sort before it, while as a number it comes
    // after.
    const char *groups[] = {"0", "1", "2", "10"};
    for (const char *a : groups) {
        for (const char *b : groups) {
            for (const char *c : {"0", "1", "10"}) versions.push_back(std::string(a) + "." + b + "." + c);
        }
    }
    // The highest version that parses, with nine digits in each group. It brings the list to 4 * 4
    // * 3 + 1 = 49 versions.
    versions.push_back("999999999.999999999.999999999");

    const char *bounds[] = {"0.0.0", "1.0.0", "1.1.0", "1.0.10", "2.0.0", "1.10.0", "999999999.999999999.999999999"};
    std::vector<std::string> ranges = {"*"};
    for (const char *op : {">=", "<=", ">", "<", "=", ""}) {
        for (const char *bound : bounds) ranges.push_back(std::string(op) + bound);
    }
    // Pairs each bound with each, including empty spans such as ">=2.0.0 <1.0.0", which no version
    // meets.
    for (const char *low : {">=", ">"}) {
        for (const char *high : {"<", "<="}) {
            for (const char *a : bounds) {
                for (const char *b : bounds) ranges.push_back(std::string(low) + a + " " + high + b);
            }
        }
    }
    // These three cover doubled spaces, spaces at both ends, and three comparisons with the upper
    // bound first.
    ranges.push_back(">=1.0.0  <2.0.0");
    ranges.push_back(" >1.0.0 <=1.10.0 ");
    ranges.push_back("<2.0.0 >=1.0.0 =1.1.0");

    // The deviations go into copies, so the sizes of the original lists still mark where the
    // common ground ends. One run of node then answers for both parts.
    std::vector<std::string> all_versions = versions;
    std::vector<std::string> all_ranges = ranges;
    for (const Deviation &d : kDeviations) {
        all_versions.push_back(d.version);
        all_ranges.push_back(d.range);
    }
    std::string why;
    const std::optional<std::vector<std::string>> node = node_semver(all_versions, all_ranges, why);
    if (!node) GTEST_SKIP() << why;
    // Also catches a failed run, whose empty list would otherwise be indexed below.
    ASSERT_EQ(all_ranges.size(), node->size()) << why;

    for (size_t r = 0; r < ranges.size(); ++r) {
        // An invalid range holds nothing, so without this check it could agree with node-semver by
        // accident on a range that no version meets.
        ASSERT_TRUE(valid_range(ranges[r])) << ranges[r];
        for (size_t v = 0; v < versions.size(); ++v) {
            const bool ours = in_range(*parse_version(versions[v]), ranges[r]);
            EXPECT_EQ((*node)[r][v] == '1', ours) << versions[v] << " in \"" << ranges[r] << '"';
        }
    }
    for (size_t i = 0; i < std::size(kDeviations); ++i) {
        const Deviation &d = kDeviations[i];
        const std::optional<ModVersion> version = parse_version(d.version);
        ASSERT_TRUE(version.has_value()) << d.version;
        EXPECT_EQ(d.ours, in_range(*version, d.range)) << d.why;
        // Row i was appended to both lists at the same time, so its own answer lies on the
        // diagonal behind the common ground; the other answers in those added lines and columns
        // are not looked at.
        const char theirs = (*node)[ranges.size() + i][versions.size() + i];
        // Fails once node-semver gives our answer too, which means the row no longer describes a
        // difference.
        EXPECT_NE(d.ours, theirs == '1') << "no longer a difference: " << d.why;
    }
}

}  // namespace
