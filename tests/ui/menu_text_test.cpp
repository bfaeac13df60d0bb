// The settings menu's texts: the registry and the generated translation table (seven blocks, every key in
// the same order, every placeholder kept), the choice of the language from a code, KESH_LANGUAGE or the
// system's locales, and the build's refusal of a bad translation row.
#include "src/ui/menu_text.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "src/ui/menu_texts.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using ui::menu_language;
using ui::menu_texts;
using ui::set_menu_language;

// The order is part of the check: the table's block at index n must be in the language at index n
// here. English has no block, because its wording is held by the texts themselves.
const char *const kTableLanguages[] = {"de", "es", "fr", "ja", "ko", "zh_CN", "zh_TW"};

// Gives the placeholders in the order they stand, so comparing two results with == checks kind,
// number and order. "%s 100%" gives just {"%s"}, since a lone percent doesn't match.
std::vector<std::string> placeholders(const std::string &text) {
    static const std::regex format("%[sd]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), format); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

// The process environment and SDL's copy of it, for one test.
class ScopedVariable {
public:
    // The old value is copied before the new one is set. A variable that was unset leaves old_
    // empty, so the destructor unsets it again, while one set to "" comes back as "".
    ScopedVariable(const char *name, const char *value) : name_(name) {
        if (const char *old = SDL_getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }

private:
    void set(const char *value) {
        // SDL keeps its own copy of the environment, which a later setenv doesn't change, so both
        // are written to keep them in step.
        SDL_Environment *environment = SDL_GetEnvironment();
        if (value != nullptr) {
            setenv(name_, value, 1);
            SDL_SetEnvironmentVariable(environment, name_, value, true);
        } else {
            unsetenv(name_);
            SDL_UnsetEnvironmentVariable(environment, name_);
        }
    }

    // Not a copy: the name must outlive this object, as the string literals passed below do.
    const char *name_;
    std::optional<std::string> old_;
};

// The menu language outlasts a test, so each one ends by putting English back for the next.
class MenuTextTest : public testing::Test {
protected:
    void TearDown() override { set_menu_language("en"); }
};

TEST_F(MenuTextTest, TheTableHasSevenBlocksOfEveryKeyInOrderKeepingThePlaceholders) {
    const std::vector<const ui::MenuText *> &texts = menu_texts();
    // A fixed count: adding or removing a text means changing this number too.
    ASSERT_EQ(179u, texts.size());
    std::set<std::string> keys;
    for (const ui::MenuText *text : texts) {
        EXPECT_TRUE(keys.insert(text->key()).second) << text->key();
    }
    // Stops the test on a mismatch, because the loop below divides the row number to index
    // kTableLanguages and would run past its end if there were more than seven blocks.
    ASSERT_EQ(7u * texts.size(), kesh_menu_translation_count);
    for (uint32_t i = 0; i < kesh_menu_translation_count; ++i) {
        const KeshMenuTranslation &row = kesh_menu_translations[i];
        // The remainder picks the text and the quotient the block: with 179 texts, row 180 is text
        // 1 of block 1, "es".
        const ui::MenuText &text = *texts[i % texts.size()];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.language << " " << row.key);
        EXPECT_STREQ(kTableLanguages[i / texts.size()], row.language);
        EXPECT_STREQ(text.key(), row.key);
        EXPECT_EQ(placeholders(text.english()), placeholders(row.text)) << row.text;
        EXPECT_EQ(std::string::npos, std::string(row.text).find_first_of("\t\n")) << row.text;
    }
    EXPECT_EQ(texts.size(), ui::menu_translation("ko").size());
    // English and an unknown code both give an empty translation, not an error.
    EXPECT_TRUE(ui::menu_translation("en").empty());
    EXPECT_TRUE(ui::menu_translation("xx").empty());
}

TEST_F(MenuTextTest, TheLanguageComesFromTheCodeTheVariableOrTheSystemsLocales) {
    struct Case {
        const char *name;
        const char *code;      // given to set_menu_language
        const char *variable;  // KESH_LANGUAGE, null: unset
        const char *locales;   // the system's, as LANGUAGE lists them; null: none
        const char *expected;
    };
    // A variable that is set but isn't an exact code gives English and doesn't fall through to the
    // locales: "FR" with de_DE expects "en", not "de". Just an unset or empty one leaves the
    // choice to the system.
    const Case cases[] = {
        {"the variable's fr", nullptr, "fr", "de_DE", "fr"},
        {"FR is no code", nullptr, "FR", "de_DE", "en"},
        {"fr-FR is no code", nullptr, "fr-FR", "de_DE", "en"},
        {"a code wins over the variable", "ja", "fr", nullptr, "ja"},
        {"an empty variable leaves it to the system", nullptr, "", "ko_KR", "ko"},
        {"the first locale that matches", nullptr, nullptr, "pt_BR:es_MX", "es"},
        {"traditional Chinese by region", nullptr, nullptr, "zh_TW", "zh_TW"},
        {"simplified Chinese", nullptr, nullptr, "zh_CN", "zh_CN"},
        {"no locale", nullptr, nullptr, nullptr, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable("KESH_LANGUAGE", c.variable);
        ScopedVariable language("LANGUAGE", c.locales);
        // This and the two variables below are pinned as well, so that the locale of the machine
        // running the test can't decide the result.
        ScopedVariable lang("LANG", c.locales != nullptr ? "C" : nullptr);
        ScopedVariable all("LC_ALL", nullptr);
        ScopedVariable messages("LC_MESSAGES", nullptr);
        // Must come after the variables are in place, since a null code makes the choice depend on
        // them.
        set_menu_language(c.code);
        EXPECT_STREQ(c.expected, menu_language());
    }
}

TEST_F(MenuTextTest, ALocaleListGivesTheFirstMenuLanguageItNames) {
    struct Case {
        std::vector<std::string> locales;
        const char *expected;
    };
    // Case and the separator, - or _, don't matter. Chinese is traditional for Hant, HK or MO and
    // otherwise simplified. English counts as a match, so "en-GB" before "fr" ends the search.
    // Empty, malformed and very long names are passed over.
    const Case cases[] = {
        {{"zh-Hant-HK"}, "zh_TW"}, {{"zh-HK"}, "zh_TW"},       {{"zh"}, "zh_CN"},
        {{"ZH_sg"}, "zh_CN"},      {{"zh-mo"}, "zh_TW"},       {{"zh-"}, "zh_CN"},
        {{"pt-BR", "es-MX"}, "es"}, {{"DE-at"}, "de"},         {{"en-GB", "fr"}, "en"},
        {{}, "en"},                 {{"", "-", "_x"}, "en"},    {{"zh_CN"}, "zh_CN"},
        {{std::string(1024, 'a')}, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.locales));
        EXPECT_STREQ(c.expected, ui::menu_language_for(c.locales));
    }
}

// The same text objects are read after each change of language, so the wording must be looked up
// at the time of use.
TEST_F(MenuTextTest, ATextShowsItsTranslationOrItsEnglishWording) {
    EXPECT_STREQ("Audio", ui::texts::category_audio);
    set_menu_language("de");
    EXPECT_STREQ("Ton", ui::texts::category_audio);
    EXPECT_STREQ("Drücke eine Taste für %s", ui::texts::hint_press_key);
    set_menu_language("ja");
    EXPECT_STREQ("サウンド", ui::texts::category_audio);
    EXPECT_STREQ("%sに割り当てるキーを押してください", ui::texts::hint_press_key);
    const std::pair<const char *, const char *> expected[] = {
        {"es", "Sonido"}, {"fr", "Son"}, {"ko", "소리"}, {"zh_CN", "声音"}, {"zh_TW", "聲音"}, {"en", "Audio"},
    };
    for (const auto &[code, text] : expected) {
        set_menu_language(code);
        EXPECT_STREQ(text, ui::texts::category_audio) << code;
    }
}

// Needs no fixture: the generator runs as a separate program and the menu's language isn't
// touched.
TEST(MenuTextTable, TheGeneratorRefusesABadRowByFileAndLine) {
    struct Case {
        const char *what;
        const char *texts;
        const char *translations;
        const char *message;
    };
    // One row for each language after German, so that a case need supply just the German row to
    // make a whole table for the single key "a".
    std::string block_tail;
    for (const char *language : {"es", "fr", "ja", "ko", "zh_CN", "zh_TW"}) {
        block_tail += std::string(language) + "\ta\tA %s\n";
    }
    const std::string good_texts = "# keys\na\tOne %s\n";
    const auto with_de = [&](const char *de_row) { return std::string(de_row) + "\n" + block_tail; };
    // The placeholder stands elsewhere than in "One %s", which is allowed; this is the good table
    // of the last run.
    const std::string swapped = with_de("de\ta\t%s eins");
    const std::string lost = with_de("de\ta\teins");
    const std::string stray = with_de("de\ta\t%s 100%");
    const std::string short_row = with_de("de\ta");
    const std::string other_key = with_de("de\tb\t%s");
    // The cases hold bare pointers into the strings above, which therefore have to stay alive and
    // unchanged until the loop is done.
    const Case cases[] = {
        {"a lost placeholder", good_texts.c_str(), lost.c_str(), "translations.tsv:1: "},
        {"a stray percent", good_texts.c_str(), stray.c_str(), "only %s and %d may stand"},
        {"a missing field", good_texts.c_str(), short_row.c_str(), "translations.tsv:1: a row has 3 fields"},
        {"another key", good_texts.c_str(), other_key.c_str(), "key 'b' where 'a' comes next"},
        {"a missing block", good_texts.c_str(), "de\ta\t%s\n", "ends before key 'a' of es"},
        {"a key twice", "a\tOne\na\tTwo\n", swapped.c_str(), "texts.tsv:2: key 'a' is given twice"},
    };
    TempDir dir;
    const std::string generator = (source_dir() / "src/ui/menu_text_table.py").string();
    // Both inputs are overwritten on every run. The generator takes the two output paths first,
    // then the texts, then the translations.
    const auto run = [&](const std::string &texts, const std::string &translations) {
        write_file(dir / "texts.tsv", std::string_view(texts));
        write_file(dir / "translations.tsv", std::string_view(translations));
        return run_program("/usr/bin/python3", {generator, (dir / "out.h").string(), (dir / "out.cpp").string(),
                                                (dir / "texts.tsv").string(), (dir / "translations.tsv").string()});
    };
    for (const Case &c : cases) {
        const ProgramResult result = run(c.texts, c.translations);
        EXPECT_TRUE(result.exited && result.exit_status == 1) << c.what;
        // An uncaught Python exception also exits with status 1, so it is the message that shows
        // the row was refused for the expected reason.
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << c.what << ": " << result.err;
    }
    const ProgramResult good = run(good_texts, swapped);
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.err;
    // One key in seven languages makes 7 rows.
    EXPECT_NE(std::string::npos, read_text(dir / "out.cpp").find("kesh_menu_translation_count = 7;"));
}

}  // namespace
}  // namespace kesh::test
