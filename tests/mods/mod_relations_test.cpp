// How the mods that are on go together: requirements through chains, clashes on both sides, and the
// order and version advice.
#include "src/mods/mod_relations.h"

#include <gtest/gtest.h>

namespace {

using kesh::mods::check_relations;
using kesh::mods::ModManifest;
using kesh::mods::ModRelation;
using kesh::mods::ModStanding;

using Ids = std::vector<std::string>;

// The version text must parse, because the result is dereferenced unchecked. The text is kept as
// written beside the parsed form: "01.00.001" compares as 1.0.0 but still shows as 01.00.001 in
// messages.
ModManifest mod(std::string id, std::string version = "1.0.0") {
    ModManifest m;
    m.id = std::move(id);
    m.version = version;
    m.parsed_version = *kesh::mods::parse_version(version);
    return m;
}

ModManifest needing(std::string id, std::vector<ModRelation> needs) {
    ModManifest m = mod(std::move(id));
    m.needs = std::move(needs);
    return m;
}

// The pointers lead into the caller's vector, so it has to outlive the call; a list written in the
// call itself does. Standings come back in list order, which is why the tests can address them by
// index.
std::vector<ModStanding> check(const std::vector<ModManifest> &mods) {
    std::vector<const ModManifest *> pointers;
    for (const ModManifest &m : mods) pointers.push_back(&m);
    return check_relations(pointers);
}

TEST(CheckRelations, RequirementsThatCannotBeMetSpreadThroughChains) {
    struct Case {
        const char *name;
        std::vector<ModManifest> mods;
        // One text per mod, in list order; an empty text means the mod's requirements are met.
        Ids unmet;
    };
    // A requirement may sit above or below the mod that needs it. In "longer chain backwards", z
    // is 1.0.0 and fails ">=2.0.0", so y can't run, hence x can't, hence w can't, although w
    // stands first and its cause is found last. Two mods that need each other count as met.
    const std::vector<Case> cases = {
        {"too old", {needing("a", {{"b", ">=2.0.0"}}), mod("b", "1.4.0")}, {"it needs b (>=2.0.0), and b is 1.4.0", ""}},
        {"version as written", {needing("a", {{"b", "=1.0.0"}}), mod("b", "01.00.001")},
         {"it needs b (=1.0.0), and b is 01.00.001", ""}},
        {"not on", {needing("a", {{"b", "*"}})}, {"it needs b, which isn't on"}},
        {"not on, with a range", {needing("a", {{"b", "<1.0.0"}})}, {"it needs b (<1.0.0), which isn't on"}},
        {"met", {mod("b", "2.1.0"), needing("a", {{"b", ">=2.0.0 <3.0.0"}})}, {"", ""}},
        {"first unmet requirement wins", {needing("a", {{"b", "*"}, {"c", "*"}})}, {"it needs b, which isn't on"}},
        {"chain, needer first", {needing("x", {{"y", "*"}}), needing("y", {{"z", "*"}})},
         {"it needs y, which can't run", "it needs z, which isn't on"}},
        {"chain, needer last", {needing("y", {{"z", "*"}}), needing("x", {{"y", "*"}})},
         {"it needs z, which isn't on", "it needs y, which can't run"}},
        {"longer chain backwards",
         {needing("w", {{"x", "*"}}), needing("x", {{"y", "*"}}), needing("y", {{"z", ">=2.0.0"}}), mod("z")},
         {"it needs x, which can't run", "it needs y, which can't run", "it needs z (>=2.0.0), and z is 1.0.0", ""}},
        {"each other", {needing("a", {{"b", "*"}}), needing("b", {{"a", "*"}})}, {"", ""}},
    };
    for (const Case &c : cases) {
        const std::vector<ModStanding> standings = check(c.mods);
        // Stops the case before the loop below indexes the expected texts with a differing count.
        ASSERT_EQ(c.unmet.size(), standings.size()) << c.name;
        for (size_t i = 0; i < standings.size(); ++i) EXPECT_EQ(c.unmet[i], standings[i].unmet) << c.name << ' ' << i;
    }
    EXPECT_TRUE(check({}).empty());
}

TEST(CheckRelations, AClashIsRecordedOnBothSides) {
    ModManifest a = mod("a");
    // Of these four only "b" counts: c is 1.0.0, the entry naming a itself is passed over, and
    // "gone" is not in the list.
    a.incompatible = {{"b", "*"}, {"c", ">=2.0.0"}, {"a", "*"}, {"gone", "*"}};
    ModManifest b = mod("b");
    b.incompatible = {{"a", "*"}};  // declared twice, recorded once
    const std::vector<ModStanding> s = check({a, b, mod("c"), needing("d", {{"e", "*"}})});
    EXPECT_EQ((Ids{"b"}), s[0].clashes);
    EXPECT_EQ((Ids{"a"}), s[1].clashes);
    EXPECT_TRUE(s[2].clashes.empty());  // c is 1.0.0, outside the clashing range

    // A mod that cannot run still clashes.
    ModManifest d = needing("d", {{"e", "*"}});
    // Only d declares this clash, yet a's standing must name d as well.
    d.incompatible = {{"a", "*"}};
    const std::vector<ModStanding> t = check({mod("a"), d});
    EXPECT_EQ((Ids{"d"}), t[0].clashes);
    EXPECT_EQ((Ids{"a"}), t[1].clashes);
}

TEST(CheckRelations, AdvisesOnOrderAndVersions) {
    ModManifest a = needing("a", {{"b", "*"}});
    // a stands first in the list, above both b and c, so the order advice applies to it; "missing"
    // is not on and gives none.
    a.load_after = {"b", "c", "missing"};
    // c is 1.5.0, outside ">=2.0.0", which gives a warning; "absent" is not on and gives nothing.
    a.works_with = {{"c", ">=2.0.0"}, {"absent", "*"}};
    ModManifest b = needing("b", {{"a", "*"}});
    // a is 1.0.0, so this holds, and a already stands above b: b gets no advice at all.
    b.works_with = {{"a", "=1.0.0"}};
    const std::vector<ModStanding> s = check({a, b, mod("c", "1.5.0")});
    EXPECT_EQ((Ids{"it should be below b in the list", "it should be below c in the list",
                   "it works with c (>=2.0.0), and c is 1.5.0, so they may not work together",
                   "it should be below b in the list", "it should be below c in the list"}),
              s[0].warnings);
    EXPECT_TRUE(s[1].warnings.empty());
    EXPECT_TRUE(s[2].warnings.empty());
    // Warnings are advice only and leave the requirements met.
    EXPECT_TRUE(s[0].unmet.empty());
}

}  // namespace
