// The toggle, option and seed registries: their limits, how they cut texts, when they call their
// listeners, what a hold and a per-game choice change, and how preferred choices are picked.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/mods/mod_registries.h"

namespace kesh::test {
namespace {

// The listener takes no arguments, so its count is kept outside the tests; SetUp zeroes it before
// each one.
int s_calls = 0;
void count_call() { ++s_calls; }

class ModRegistries : public testing::Test {
protected:
    // The registries are shared by the whole process, so entries and listeners of one test would
    // reach the next without these resets. Preferred choices survive the options reset, so tests
    // that use the same mod and option ids could still affect each other.
    void SetUp() override {
        kesh_native_mod_toggles_reset();
        kesh_native_mod_options_reset();
        kesh_native_mod_seed_reset();
        s_calls = 0;
    }
};

// Registers an option with its choices and returns its index. Each choice's id serves as its name
// too, and the choices get indices in the order given.
int add_option(const char *mod, const char *id, std::initializer_list<const char *> choices, int default_choice = 0) {
    const int index = kesh_native_mod_options_add(mod, "Mod", id, "Option", "", default_choice);
    for (const char *choice : choices) {
        kesh_native_mod_options_add_choice(index, choice, choice, "");
    }
    return index;
}

// Fills each registry to its limit, expecting the indices 0, 1, 2 and so on, then checks that one
// more entry is refused and leaves the count alone. The order of the rows matters: the choices go
// to option 0, which the row before them registers.
TEST_F(ModRegistries, StopAtTheirLimits) {
    struct Limit {
        const char *name;
        int limit;
        std::function<int()> add;  // the new entry's index, or -1
        std::function<int()> count;
    };
    // The number of choices seen so far, from which the lambda below works out the index of a new
    // one.
    int choices_added = 0;
    const std::vector<Limit> limits = {
        {"toggles", 64, [] { return kesh_native_mod_toggles_add("t", "T", ""); }, kesh_native_mod_toggles_count},
        {"options", 64, [] { return kesh_native_mod_options_add("o", "O", "x", "X", "", 0); },
         kesh_native_mod_options_count},
        // The choices of the first option.
        {"choices", 16,
         [&] {
             // The index is inferred from the count. The first call raises it to 1, which is above
             // 0, so 0 is returned; the 17th leaves it at 16, which isn't above 16, so the answer
             // is -1.
             kesh_native_mod_options_add_choice(0, "c", "C", "");
             return kesh_native_mod_options_choice_count(0) > choices_added ? choices_added++ : -1;
         },
         [] { return kesh_native_mod_options_choice_count(0); }},
    };
    for (const Limit &l : limits) {
        for (int i = 0; i < l.limit; ++i) {
            ASSERT_EQ(i, l.add()) << l.name;
        }
        EXPECT_EQ(-1, l.add()) << l.name;
        EXPECT_EQ(l.limit, l.count()) << l.name;
    }
    // Choice 16 is one past the last index, 15. The two calls after it use option indices just
    // outside 0 to 63 and must do nothing.
    EXPECT_EQ(nullptr, kesh_native_mod_options_choice_id(0, 16));
    kesh_native_mod_options_add_choice(-1, "c", "C", "");
    kesh_native_mod_options_add_choice(64, "c", "C", "");
    EXPECT_EQ(64, kesh_native_mod_options_count());
}

TEST_F(ModRegistries, CutTextsByBytes) {
    // 600 bytes are more than the longest limit below, 511, so each field has to cut. The running
    // alphabet makes a text that starts at the wrong place or loses a byte differ from the
    // expected prefix.
    std::string source;
    for (int i = 0; i < 600; ++i) {
        source += static_cast<char>('a' + i % 26);
    }
    const char *text = source.c_str();
    // A text field, the number of bytes it keeps, and a way to store a text and read it back.
    struct Cut {
        const char *field;
        size_t kept;
        // Each call registers a new entry, and the loop calls it three times per row. That makes 9
        // toggles and 24 options, well below the limit of 64 for either; more rows must keep
        // within it, or the add returns -1.
        std::function<const char *(const char *)> stored;  // registers the text, answers the field
    };
    const std::vector<Cut> cuts = {
        {"toggle id", 64,
         [](const char *t) { return kesh_native_mod_toggles_id(kesh_native_mod_toggles_add(t, "", "")); }},
        {"toggle name", 127,
         [](const char *t) { return kesh_native_mod_toggles_name(kesh_native_mod_toggles_add("", t, "")); }},
        {"toggle description", 511,
         [](const char *t) { return kesh_native_mod_toggles_description(kesh_native_mod_toggles_add("", "", t)); }},
        {"option mod", 64,
         [](const char *t) { return kesh_native_mod_options_mod(kesh_native_mod_options_add(t, "", "", "", "", 0)); }},
        {"option mod name", 127,
         [](const char *t) {
             return kesh_native_mod_options_mod_name(kesh_native_mod_options_add("", t, "", "", "", 0));
         }},
        {"option id", 64,
         [](const char *t) { return kesh_native_mod_options_id(kesh_native_mod_options_add("", "", t, "", "", 0)); }},
        {"option name", 127,
         [](const char *t) { return kesh_native_mod_options_name(kesh_native_mod_options_add("", "", "", t, "", 0)); }},
        {"option description", 511,
         [](const char *t) {
             return kesh_native_mod_options_description(kesh_native_mod_options_add("", "", "", "", t, 0));
         }},
        {"choice id", 64,
         [](const char *t) {
             // A choice needs an option to belong to, so a new one is registered for it and the
             // choice is its index 0.
             const int i = kesh_native_mod_options_add("", "", "", "", "", 0);
             kesh_native_mod_options_add_choice(i, t, "", "");
             return kesh_native_mod_options_choice_id(i, 0);
         }},
        {"choice name", 127,
         [](const char *t) {
             const int i = kesh_native_mod_options_add("", "", "", "", "", 0);
             kesh_native_mod_options_add_choice(i, "", t, "");
             return kesh_native_mod_options_choice_name(i, 0);
         }},
        {"choice description", 511,
         [](const char *t) {
             const int i = kesh_native_mod_options_add("", "", "", "", "", 0);
             kesh_native_mod_options_add_choice(i, "", "", t);
             return kesh_native_mod_options_choice_description(i, 0);
         }},
    };
    for (const Cut &c : cuts) {
        EXPECT_EQ(source.substr(0, c.kept), c.stored(text)) << c.field;
        // A null text is stored as an empty one, so the getter returns a usable string. Null is
        // the answer for an index that doesn't exist, as checked after the loop.
        EXPECT_EQ("", std::string(c.stored(nullptr))) << c.field << " of no text";
        EXPECT_EQ("short", std::string(c.stored("short"))) << c.field;
    }
    EXPECT_EQ(nullptr, kesh_native_mod_toggles_id(-1));
    EXPECT_EQ(nullptr, kesh_native_mod_options_name(kesh_native_mod_options_count()));
    // Option 0 was registered without choices, so index 1 is outside its range.
    EXPECT_EQ(nullptr, kesh_native_mod_options_choice_name(0, 1));
}

// A new toggle starts out wanted. Setting it to 1 is therefore no change, 0 is the first change,
// and 7 is the second because a value other than 0 counts as on.
TEST_F(ModRegistries, AToggleCallsItsListenerOnlyWhenTheWishChanges) {
    const int toggle = kesh_native_mod_toggles_add("t", "T", "");
    kesh_native_mod_toggles_set_listener(count_call);
    EXPECT_EQ(1, kesh_native_mod_toggles_wanted(toggle));
    kesh_native_mod_toggles_set(toggle, 1);
    EXPECT_EQ(0, s_calls);
    kesh_native_mod_toggles_set(toggle, 0);
    EXPECT_EQ(1, s_calls);
    kesh_native_mod_toggles_set(toggle, 7);
    EXPECT_EQ(2, s_calls);
    EXPECT_EQ(1, kesh_native_mod_toggles_on(toggle));
    kesh_native_mod_toggles_set(toggle + 1, 0);
    EXPECT_EQ(2, s_calls) << "an invalid index calls nothing";

    kesh_native_mod_toggles_reset();
    // The new toggle starts on, so setting it to 0 is a change that would have raised the count to
    // 3 had the listener survived.
    kesh_native_mod_toggles_set(kesh_native_mod_toggles_add("t", "T", ""), 0);
    EXPECT_EQ(2, s_calls) << "a reset removes the listener";
}

// A hold freezes what the toggles report as on: the named one at the given value, the others at
// their wish of that moment. Wishes can still change meanwhile and take effect at the release.
TEST_F(ModRegistries, AHoldKeepsTheHeldValueWhateverTheWish) {
    const int a = kesh_native_mod_toggles_add("a", "A", "");
    const int b = kesh_native_mod_toggles_add("b", "B", "");
    kesh_native_mod_toggles_hold(-1, 0);
    // Had the invalid index begun a hold, a would be frozen at its starting 1 and this change
    // wouldn't show.
    kesh_native_mod_toggles_set(a, 0);
    EXPECT_EQ(0, kesh_native_mod_toggles_on(a)) << "an invalid index started no hold";

    // Puts a back on before the listener is set, so this change isn't counted.
    kesh_native_mod_toggles_set(a, 1);
    kesh_native_mod_toggles_set_listener(count_call);
    kesh_native_mod_toggles_hold(b, 0);
    EXPECT_EQ(1, kesh_native_mod_toggles_on(a)) << "held at its wish";
    EXPECT_EQ(0, kesh_native_mod_toggles_on(b));
    EXPECT_EQ(1, kesh_native_mod_toggles_wanted(b));
    // The wish changes and the listener is called, yet a keeps reporting the 1 it was held at.
    kesh_native_mod_toggles_set(a, 0);
    EXPECT_EQ(1, s_calls);
    EXPECT_EQ(0, kesh_native_mod_toggles_wanted(a));
    EXPECT_EQ(1, kesh_native_mod_toggles_on(a));

    // Both toggles go back to their wishes: a to the 0 set during the hold, b to the 1 that the
    // hold had covered.
    kesh_native_mod_toggles_release();
    EXPECT_EQ(0, kesh_native_mod_toggles_on(a));
    EXPECT_EQ(1, kesh_native_mod_toggles_on(b));
    // The wish of a is 0 by now, so the new hold must freeze it at 0 and not at the 1 of the first
    // hold.
    kesh_native_mod_toggles_hold(b, 1);
    EXPECT_EQ(0, kesh_native_mod_toggles_on(a)) << "a new hold takes a new snapshot";
    EXPECT_EQ(1, s_calls) << "holds call nothing";
}

// Tells apart the choice made in the menu, the choice stored for a game, and the one in effect.
// The game's choice comes first if there is one, otherwise the menu's counts.
TEST_F(ModRegistries, TheChoiceInEffect) {
    kesh_native_mod_options_set_listener(count_call);
    // "then" runs once the choices are registered, with the option's index. A game_choice of -1
    // means that none is set.
    struct Case {
        const char *name;
        int default_choice;
        int choices;
        std::function<void(int)> then;
        int chosen;
        int in_effect;
        int game_choice;
    };
    // A default outside the choices becomes 0. In the last row the game choice 2 is valid among
    // three choices, but the 5 after it clears it to -1 instead of being ignored, so the menu's
    // choice 1 is in effect again.
    const std::vector<Case> cases = {
        {"default past the choices", 20, 16, [](int) {}, 0, 0, -1},
        {"default below 0", -3, 2, [](int) {}, 0, 0, -1},
        {"default within the choices", 1, 2, [](int) {}, 1, 1, -1},
        {"choice equal to the count", 0, 2, [](int i) { kesh_native_mod_options_choose(i, 2); }, 0, 0, -1},
        {"game choice of an option not per game", 0, 3, [](int i) { kesh_native_mod_options_set_game_choice(i, 2); },
         0, 0, -1},
        {"per-game choice", 1, 3,
         [](int i) {
             kesh_native_mod_options_set_per_game(i);
             kesh_native_mod_options_set_game_choice(i, 2);
         },
         1, 2, 2},
        {"per-game choice past the choices", 1, 3,
         [](int i) {
             kesh_native_mod_options_set_per_game(i);
             kesh_native_mod_options_set_game_choice(i, 2);
             kesh_native_mod_options_set_game_choice(i, 5);
         },
         1, 1, -1},
    };
    // Sixteen ids, as many as the largest case registers; a case with more choices would read past
    // the end.
    const char *ids[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"};
    for (const Case &c : cases) {
        // The case's name serves as the option id, so the options of the one mod stay distinct.
        const int index = kesh_native_mod_options_add("effect.mod", "Mod", c.name, "Option", "", c.default_choice);
        for (int k = 0; k < c.choices; ++k) {
            kesh_native_mod_options_add_choice(index, ids[k], ids[k], "");
        }
        c.then(index);
        EXPECT_EQ(c.chosen, kesh_native_mod_options_chosen(index)) << c.name;
        EXPECT_EQ(c.in_effect, kesh_native_mod_options_in_effect(index)) << c.name;
        EXPECT_EQ(c.game_choice, kesh_native_mod_options_game_choice(index)) << c.name;
    }
    // Registering, setting a game choice and choosing an index out of range have all left the
    // listener uncalled.
    EXPECT_EQ(0, s_calls);
    EXPECT_EQ(-1, kesh_native_mod_options_chosen(-1));
    EXPECT_EQ(-1, kesh_native_mod_options_in_effect(kesh_native_mod_options_count()));
}

// Unlike a toggle, an option reports each valid choice: index 0 is in effect from the start, and
// choosing it still calls the listener. An index outside the choices or the options calls nothing.
TEST_F(ModRegistries, ChoosingCallsTheListenerAlsoForTheSameChoice) {
    const int option = add_option("choose.mod", "speed", {"slow", "fast"});
    kesh_native_mod_options_set_listener(count_call);
    kesh_native_mod_options_choose(option, 0);
    EXPECT_EQ(1, s_calls);
    kesh_native_mod_options_choose(option, 1);
    EXPECT_EQ(2, s_calls);
    EXPECT_EQ(1, kesh_native_mod_options_chosen(option));
    kesh_native_mod_options_choose(option, -1);
    kesh_native_mod_options_choose(option + 1, 0);
    EXPECT_EQ(2, s_calls);
}

// A preference is kept by mod and option id, so it can come before the option exists. It is
// matched as choices are added: "slow" leaves the default 0, "medium" moves the choice to 1, and
// "fast" doesn't move it again.
TEST_F(ModRegistries, APreferredChoiceIsPickedAsItsOptionIsRegisteredAndWhenItChanges) {
    kesh_native_mod_options_prefer("prefer.mod", "speed", "medium");
    kesh_native_mod_options_set_listener(count_call);
    const int option = kesh_native_mod_options_add("prefer.mod", "Mod", "speed", "Speed", "", 0);
    kesh_native_mod_options_add_choice(option, "slow", "Slow", "");
    kesh_native_mod_options_add_choice(option, "medium", "Medium", "");
    EXPECT_EQ(1, kesh_native_mod_options_chosen(option));
    kesh_native_mod_options_add_choice(option, "fast", "Fast", "");
    EXPECT_EQ(1, kesh_native_mod_options_chosen(option));
    EXPECT_EQ(0, s_calls) << "registering calls nothing";

    // The option exists now, so the preference acts at once and calls the listener, as a choice in
    // the menu would.
    kesh_native_mod_options_prefer("prefer.mod", "speed", "fast");
    EXPECT_EQ(2, kesh_native_mod_options_chosen(option));
    EXPECT_EQ(1, s_calls);
    // A name that matches no choice leaves the present one alone, but it is still remembered and
    // replaces "fast" for later registrations.
    kesh_native_mod_options_prefer("prefer.mod", "speed", "none of them");
    EXPECT_EQ(2, kesh_native_mod_options_chosen(option));
    EXPECT_EQ(1, s_calls);
    // A null mod or choice is ignored; the first call would otherwise be a preference for nobody's
    // option.
    kesh_native_mod_options_prefer(nullptr, "speed", "slow");
    kesh_native_mod_options_prefer("prefer.mod", "speed", nullptr);
    EXPECT_EQ(2, kesh_native_mod_options_chosen(option));

    // The preferences outlive a reset of the options, and the last one for a pair counts.
    kesh_native_mod_options_prefer("prefer.mod", "weather", "sun");
    kesh_native_mod_options_prefer("prefer.mod", "weather", "rain");
    // Removes the options, so the ones below are registered again and matched against the kept
    // preferences. For "speed" that is "none of them", which gives the default 0 and not the
    // earlier "fast" at 2.
    kesh_native_mod_options_reset();
    EXPECT_EQ(0, kesh_native_mod_options_chosen(add_option("prefer.mod", "speed", {"slow", "medium", "fast"})))
        << "its last preference names none of its choices";
    EXPECT_EQ(1, kesh_native_mod_options_chosen(add_option("prefer.mod", "weather", {"sun", "rain"})));
    // The same option id under another mod has no preference and keeps its default.
    EXPECT_EQ(0, kesh_native_mod_options_chosen(add_option("other.mod", "weather", {"sun", "rain"})));
}

// The pair "find.mod" and "b" is registered twice, and the first index must be found. Ids are
// compared whole, so "find" doesn't match "find.mod", and a null argument finds nothing.
TEST_F(ModRegistries, FindsAnOptionByModAndId) {
    add_option("find.mod", "a", {"x", "y"});
    const int b = add_option("find.mod", "b", {"x", "y"});
    add_option("find.mod", "b", {"x", "y"});
    EXPECT_EQ(b, kesh_native_mod_options_find("find.mod", "b"));
    EXPECT_EQ(-1, kesh_native_mod_options_find("find.mod", "c"));
    EXPECT_EQ(-1, kesh_native_mod_options_find("find", "b"));
    EXPECT_EQ(-1, kesh_native_mod_options_find(nullptr, "b"));
    EXPECT_EQ(-1, kesh_native_mod_options_find("find.mod", nullptr));
}

TEST_F(ModRegistries, TheSeedOfTheCurrentGame) {
    // A value the registry wasn't given, which shows that the call leaves the output alone when
    // there is no current seed.
    uint32_t seed = 77;
    EXPECT_EQ(0, kesh_native_mod_seed_current(&seed));
    EXPECT_EQ(77u, seed);
    // 0 is a valid seed, so callers must go by the return value to learn whether a seed is set,
    // not by the seed itself.
    kesh_native_mod_seed_set_current(0);
    EXPECT_EQ(1, kesh_native_mod_seed_current(&seed));
    EXPECT_EQ(0u, seed);
    // The largest 32-bit value is an ordinary seed as well. The wanted seed is kept apart from the
    // current one, so setting it to 5 must not change what is read next.
    kesh_native_mod_seed_set_current(4294967295u);
    kesh_native_mod_seed_set_wanted(5);
    EXPECT_EQ(1, kesh_native_mod_seed_current(&seed));
    EXPECT_EQ(4294967295u, seed);
    // The answer is whether a seed is wanted, not the 5 that was set.
    EXPECT_EQ(1, kesh_native_mod_seed_wanted());

    // One reset clears both the current and the wanted seed.
    kesh_native_mod_seed_reset();
    EXPECT_EQ(0, kesh_native_mod_seed_current(&seed));
    EXPECT_EQ(0, kesh_native_mod_seed_wanted());
}

}  // namespace
}  // namespace kesh::test
