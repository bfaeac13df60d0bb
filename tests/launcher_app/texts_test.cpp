// The text table and the choice of language.

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"

namespace ui_text = kesh::launcher::ui_text;

namespace {

// Looks a key up in one language's table, pair by pair. A key that is not there gives an empty
// string, which the caller has to check for.
QString text_of(const QString &code, const char *key) {
    for (const auto &[k, text] : ui_text::translation(code)) {
        if (k == QLatin1String(key)) {
            return text;
        }
    }
    return {};
}

}  // namespace

// The count and both ends of the table are fixed here, so adding or removing a text means changing
// the number, and a new first or last text its key as well.
TEST(UiText, TheRegistryHoldsEveryTextOnceInTableOrder) {
    const auto &all = ui_text::all();
    ASSERT_EQ(265u, all.size());
    EXPECT_STREQ("window_title", all.front()->key());
    EXPECT_STREQ("whats_new_all_releases", all.back()->key());
    // Compared by address: the registry points at the named text objects themselves, not at
    // copies.
    EXPECT_EQ(&ui_text::notice_title, all[1]);
    const QRegularExpression key_form(QStringLiteral("^[a-z_]+$"));
    std::set<std::string> keys;
    for (const ui_text::Text *text : all) {
        // Inserting a key that is already in the set reports false, which is how a duplicate shows
        // up.
        EXPECT_TRUE(keys.insert(text->key()).second) << text->key();
        EXPECT_TRUE(key_form.match(QLatin1String(text->key())).hasMatch()) << text->key();
        EXPECT_STRNE("", text->english()) << text->key();
    }
}

// Checks each text twice: its built-in English, and what it converts to while English is the
// language in force.
TEST(UiText, EnglishDefaultsKeepTheirBreaksQuotesAndEllipses) {
    const struct {
        // A reference, so the text is converted in the loop, after the language has been set, and
        // not while the table is built.
        const ui_text::Text &text;
        const char *english;
    } cases[] = {
        {ui_text::window_title, "Selvane Native"},
        {ui_text::game_files, "Game files"},
        {ui_text::browse, "Browse..."},
        {ui_text::playing, "Playing..."},
        {ui_text::whats_new, "What's new"},
        {ui_text::space_body,
         "Extracting the game needs about %1 of free space in:\n%2\n\nFree some space or choose another folder."},
        {ui_text::bug_report_issue,
         "\n\nYour browser is opening a new issue on GitHub. Drag the zip into it and say what you were doing when it "
         "happened. Nothing is sent until you submit the issue."},
        {ui_text::layout_names_body,
         "The files match the supported game, but their names differ from the exact names the game opens (for "
         "example lower case or a \";1\" suffix). Use the disc image instead, or a folder with the original "
         "upper-case names."},
    };
    ui_text::set_language(QStringLiteral("en"));
    for (const auto &c : cases) {
        EXPECT_STREQ(c.english, c.text.english());
        EXPECT_EQ(QString::fromUtf8(c.english), QString(c.text));
    }
}

// The order matters as well as the content, since languages are also reached by index: French is
// number 2 here, and the settings dialog shows it in row 3, below the system entry.
TEST(UiText, TheLanguageListIsEnglishFirstThenTheSevenTranslations) {
    QStringList codes;
    for (const ui_text::Language &l : ui_text::languages()) {
        codes << QString::fromLatin1(l.code);
    }
    EXPECT_EQ(QStringList({"en", "de", "fr", "es", "ja", "ko", "zh_CN", "zh_TW"}), codes);
    EXPECT_EQ(QStringLiteral("Français"), QString::fromUtf8(ui_text::languages()[2].name));
}

// Tags are tried in order and the first that names a known language wins: "pt-BR" has none, so
// "fr-FR" decides. Letter case and "-" or "_" make no difference. A Chinese tag is Traditional for
// Hant, TW, HK or MO and otherwise Simplified, and the script outweighs the region, as
// "zh-Hant-CN" shows. With no match, or no tags, the result is English.
TEST(UiText, LanguageTagsChooseALanguage) {
    const struct {
        QStringList preferred;
        const char *code;
    } cases[] = {
        {{"zh-Hant"}, "zh_TW"},
        {{"zh-HK"}, "zh_TW"},
        {{"zh-MO"}, "zh_TW"},
        {{"zh_TW"}, "zh_TW"},
        {{"zh-Hant-CN"}, "zh_TW"},
        {{"ZH-tw"}, "zh_TW"},
        {{"zh"}, "zh_CN"},
        {{"zh-Hans"}, "zh_CN"},
        {{"zh-CN"}, "zh_CN"},
        {{"zh-SG"}, "zh_CN"},
        {{"zh-SG", "ja"}, "zh_CN"},  // a Chinese tag always decides
        {{"EN-us"}, "en"},
        {{"De_AT"}, "de"},
        {{"ja-JP", "de"}, "ja"},
        {{"pt-BR", "fr-FR"}, "fr"},
        {{"pt-BR"}, "en"},
        {{}, "en"},
        {{"", "ko"}, "ko"},
        {{"-fr"}, "en"},
        {{"C"}, "en"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.code), ui_text::language_for(c.preferred))
            << c.preferred.join(',').toStdString();
    }
}

// Unlike the tags above, a code given here must match to the letter: "DE" and "de-DE" do not
// select German but end in English. The empty code asks for the system's language, or English
// where there is no translation for it.
TEST(UiText, SettingALanguageTakesOnlyItsExactCode) {
    const struct {
        const char *code;
        // For "de" and "en" this is French, so a language taken from the system by mistake would
        // show.
        QLocale system;  // the default locale, which decides for the empty code
        const char *current;
    } cases[] = {
        {"de", QLocale(QLocale::French, QLocale::France), "de"},
        {"en", QLocale(QLocale::French, QLocale::France), "en"},
        {"zh_TW", QLocale::c(), "zh_TW"},
        {"DE", QLocale::c(), "en"},
        {"pt", QLocale::c(), "en"},
        {"de-DE", QLocale::c(), "en"},
        {"", QLocale(QLocale::French, QLocale::France), "fr"},
        {"", QLocale(QLocale::Portuguese, QLocale::Brazil), "en"},
        {"", QLocale(QLocale::Chinese, QLocale::Taiwan), "zh_TW"},
        {"", QLocale::c(), "en"},
    };
    // A default-constructed QLocale holds the current default, which is put back after the loop.
    const QLocale before;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("code '") + c.code + "' in " + c.system.name().toStdString());
        // The default comes first, because an empty code is resolved from it when the language is
        // set.
        QLocale::setDefault(c.system);
        ui_text::set_language(QString::fromLatin1(c.code));
        const QString current = QString::fromLatin1(c.current);
        EXPECT_EQ(current, ui_text::language());
        // The title is a name and reads the same in every language.
        EXPECT_EQ(QStringLiteral("Selvane Native"), QString(ui_text::window_title));
        // English comes from the text object itself and every other language from its translation
        // table, so the expected value does not pass through the conversion under test.
        const QString expected = current == QLatin1String("en") ? QString::fromUtf8(ui_text::notice_title.english())
                                                                : text_of(current, "notice_title");
        // A key missing from the table would give an empty string here, and the comparison below
        // could then pass with two empty texts.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(expected, QString(ui_text::notice_title));
    }
    // Both the default locale and the language are shared by the whole program, so they are
    // restored for the tests that follow.
    QLocale::setDefault(before);
    ui_text::set_language(QStringLiteral("en"));
}
