// Launchers built with broken resources: a broken theme ends the program with its reason, broken
// translations leave the texts in English without a word.

#include <csignal>
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

using kesh::test::built_program;
using kesh::test::ProgramResult;
using kesh::test::run_program;

TEST(BrokenResources, ABrokenThemeEndsTheProgramWithItsReason) {
    struct Case {
        const char *fixture;
        const char *reason;  // empty: the theme applies
    };
    const Case cases[] = {
        {"theme_intact", ""},
        {"theme_absent", "isn't in the launcher's resources"},
        {"theme_not_json", "unterminated object"},
        {"theme_array", "isn't a JSON object"},
        {"theme_without_bar", "art.bar is missing"},
        {"theme_surface_number", "dark.surface isn't a color"},
        {"theme_surface_word", "dark.surface isn't a color"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const ProgramResult r = run_program(built_program(std::string("launcher_fixture_") + c.fixture), {"theme"});
        if (*c.reason == '\0') {
            EXPECT_TRUE(r.exited) << r.err;
            EXPECT_EQ(0, r.exit_status) << r.err;
            // This resource set has no pictures: the leaf stands in for the icon, the backdrop has none.
            EXPECT_EQ("applied\nicon: leaf\nbackground: none\n", r.out);
            continue;
        }
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(SIGABRT, r.signal);
        EXPECT_EQ("", r.out);
        EXPECT_NE(std::string::npos, r.err.find(std::string(":/launcher/theme.json: ") + c.reason + "\n")) << r.err;
    }
}

TEST(BrokenResources, BrokenTranslationsLeaveTheTextsInEnglish) {
    const ProgramResult r = run_program(built_program("launcher_fixture_broken_translations"), {"texts"});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exit_status);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("de: Own the game before you play | Quit | Try again\n"
              "fr: Own the game before you play | Quit | Try again\n"
              "es: Own the game before you play | Quit | Otra vez\n"
              "  no_such_key=x\n"
              "  notice_quit=\n"
              "  notice_title=\n"
              "  retry=Otra vez\n"
              "ja: Own the game before you play | Quit | Try again\n",
              r.out);
}
