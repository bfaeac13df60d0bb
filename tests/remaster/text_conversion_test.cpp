// Translated strings converted into the game's encoding: every mark, tag, button and placeholder, the line
// feeds, platform variants and word choices, the room, a Python model over an archive of markup strings,
// and the disc strings' lengths by the game's own decoder.
#include "tests/support/translation_fixture.h"

#include <cstring>
#include <sstream>

#include "game/src/overlays/field/records/saved_game.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"
#include "tests/support/run_program.h"

namespace kesh::test {
namespace {

// These tests convert with English selected and mostly without an archive, passing their strings
// straight to the converter. The saved game pointer is global, so TearDown clears it and a word
// chosen in one test can't reach another.
class TextConversion : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        remaster_text_open(KESH_REMASTER_TEXT_ENGLISH);
    }
    void TearDown() override {
        g_saved_game_ctx = nullptr;
        TranslationTest::TearDown();
    }
};

// Builds expected bytes from plain text and the codes after it: with("end", {0}) is 'e', 'n', 'd',
// 0. The tail holds the terminator too, so nothing is added when it is left out.
std::vector<int> with(std::string ascii, std::vector<int> tail) {
    std::vector<int> out(ascii.begin(), ascii.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The bytes include the final one, 0 or the finish code 6. A refused string gives the single value
// -1 and no part of its text, even when only its last mark is bad.
struct ConversionCase {
    const char *text;
    std::vector<int> bytes;  // {-1}: refused
};

TEST_F(TextConversion, EveryMarkTagButtonAndPlaceholderGivesItsBytes) {
    // Some operands are worked out from the text. SPACE_Z doubles its number, so 4 gives 8 and 99
    // gives 198, while 0 and 100 are refused. A delay is 25 times its digit: ☆5 gives 125 and ☆9
    // gives 225. SPACE_H_3 has a code of its own, 19, where SPACE_H_5 is code 11 with operand 5. ▼
    // ends the string, dropping the line feed before it and the text after it. A closing ◆ gives 6
    // with no 0 behind it, but ◆ before more text is an ordinary byte.
    const ConversionCase cases[] = {
        // Line feeds: a run is one; none beside the flow marks; the end counts as ▼.
        {"one\n\ntwo", with("one", {1, 't', 'w', 'o', 0})},
        {"word\n▼more", with("word", {0})},
        {"a\n■b", {'a', 4, 'b', 0}},
        {"a▲\nb", {'a', 3, 'b', 0}},
        {"end\n", with("end", {0})},
        // Tags.
        {"<color_3>", {16, 3, 0}},
        {"<color_3 >", {-1}},
        {"<color_>", {-1}},
        {"<color_3", {-1}},
        {"<color_clear>", {17, 0}},
        {"<color_6>", {16, 6, 0}},  // an operand of 6 is not the finish code: the text still ends
        {"<SPACE_H_3>", {19, 0}},
        {"<SPACE_H_5>", {11, 5, 0}},
        {"<SPACE_Z_0>", {-1}},
        {"<SPACE_Z_4>", {11, 8, 0}},
        {"<SPACE_Z_99>", {11, 198, 0}},
        {"<SPACE_Z_100>", {-1}},
        {"<WIDE 2>x", {'x', 0}},
        {"<nosuch>", {-1}},
        {"<btn_decide>", {225, 0}},
        {"<btn_attack>", {225, 0}},
        {"<btn_cancel>", {224, 0}},
        {"<btn_artifact>", {226, 0}},
        {"<btn_menu>", with("START", {0})},
        {"<btn_pause>", with("START", {0})},
        {"<btn_help>", with("START", {0})},
        {"<btn_l1>", with("L1", {0})},
        {"<btn_l2>", with("L2", {0})},
        {"<btn_r1>", with("R1", {0})},
        {"<btn_r2>", with("R2", {0})},
        {"<btn_p_attack>", {227, 0}},
        {"<btn_skill_1>", with("L1", {0})},
        {"<btn_skill_2>", with("L2", {0})},
        {"<btn_skill_3>", with("R1", {0})},
        {"<btn_skill_4>", with("R2", {0})},
        {"<SP1_x/yes>", with("yes", {0})},
        {"<MFN_he/she>", with("he", {0})},
        {"<MFN_none>", {-1}},
        // Delays.
        {"☆5", {13, 125, 0}},
        {"☆9", {13, 225, 0}},
        {"☆0", {-1}},
        {"☆", {-1}},
        // Name placeholders.
        {"【名前０】", {14, 0, 0}},
        {"【名前１】", {14, 1, 0}},
        {"【名前２】", {14, 2, 0}},
        {"【名前３】", {14, 3, 0}},
        {"【名前４】", {14, 4, 0}},
        {"【名字０】", {14, 0, 0}},
        {"【主人公】", {14, 15, 0}},
        {"【ＮＰＣ】", {14, 14, 0}},
        {"【曜日】", {14, 12, 0}},
        {"【数字】", {15, 0}},
        {"【誰】", {-1}},
        // Symbols.
        {"~◎", {19, 7, 0}},
        {"■", {4, 0}},
        {"▲", {3, 0}},
        {"▽", {2, 0}},
        {"end◆", with("end", {6})},
        {"◆x", {6, 'x', 0}},
        {"◎", {7, 0}},
        {"●", {5, 0}},
        {"↓", {1, 0}},
        {"∀", {19, 0}},
        {"★", {12, 0}},
        // The character step.
        {"\u201C\u201E\u201D\u2018\u2019", {127, 127, 34, 39, 39, 0}},
        {"♪○×△□♥", {229, 224, 225, 226, 227, 228, 0}},
        {"\u2013\u2010_", {45, 45, 32, 0}},
        {"©—…\u3000", {40, 99, 41, 45, 45, 46, 46, 46, 32, 0}},
        {"ß", {25, 47, 0}},
        {"é↑", {25, 5, 25, 61, 0}},
        {"{", {-1}},
        {"漢", {-1}},
        {"\xFF", {-1}},
        {"", {0}},
    };
    // The whole byte list is compared, so a missing terminator or an extra byte fails a row as
    // surely as a wrong code. EXPECT lets the remaining rows run, and the text printed names the
    // row that failed.
    for (const ConversionCase &c : cases) {
        EXPECT_EQ(c.bytes, converted(c.text)) << c.text;
    }
}

// The choice is read from words[127] of the saved game at each conversion: the same string gives
// "he" at 0 and "she" at 1 without reopening the text. The pointer must be set before the word is
// written through it.
TEST_F(TextConversion, TheSavedWordPicksAWordChoicesSecondForm) {
    g_saved_game_ctx = reinterpret_cast<SavedGameLayout *>(g_saved_game);
    g_saved_game_ctx->words[127] = 0;
    EXPECT_EQ(with("he", {0}), converted("<MFN_he/she>"));
    g_saved_game_ctx->words[127] = 1;
    EXPECT_EQ(with("she", {0}), converted("<MFN_he/she>"));
    EXPECT_EQ(with("yes", {0}), converted("<SP2_no/yes>"));
}

// A tag governs the text up to the next tag or line feed, and a dropped line takes its line feed
// with it, so no blank line is left. Text before the first tag is kept. A string without tags
// comes back as the same pointer, not as a copy in `out`, and a result too long for the room gives
// null. The last check shows that conversion makes this choice itself before writing its bytes.
TEST_F(TextConversion, PlatformVariantsKeepThePs4Lines) {
    char out[64];
    const char *text = "one\n[pc]PC line\ntwo\n[ps4]PS4 line\nthree";
    EXPECT_STREQ("one\ntwo\nPS4 line\nthree", remaster_text_one_platform(text, out, sizeof out));
    EXPECT_STREQ("ac", remaster_text_one_platform("a[switch]b[ps4]c", out, sizeof out));
    EXPECT_STREQ("ab", remaster_text_one_platform("a[pc]x[ps4]b", out, sizeof out));
    const char *plain = "no tags";
    EXPECT_EQ(plain, remaster_text_one_platform(plain, out, sizeof out));
    EXPECT_EQ(nullptr, remaster_text_one_platform(text, out, 10));
    EXPECT_EQ(with("one", {1, 't', 'w', 'o', 1, 'P', 'S', '4', ' ', 'l', 'i', 'n', 'e', 1, 't', 'h', 'r', 'e', 'e', 0}),
              converted(text));
}

// The room counts the terminator: "abc" needs 4 bytes and is refused at 3, and a code with its
// operand needs 3. Even the empty string needs 1, so a room of 0 is refused.
TEST_F(TextConversion, EveryByteKeepsRoomForTheTerminator) {
    EXPECT_EQ((std::vector<int>{'a', 'b', 'c', 0}), converted("abc", 4));
    EXPECT_EQ(std::vector<int>{-1}, converted("abc", 3));
    EXPECT_EQ(std::vector<int>{0}, converted("", 1));
    EXPECT_EQ(std::vector<int>{-1}, converted("<SPACE_Z_4>", 2));
    EXPECT_EQ((std::vector<int>{'x', 6}), converted("x◆", 3));
    uint8_t none[1];
    EXPECT_EQ(-1, remaster_text_convert("", none, 0));
}

TEST_F(TextConversion, FullWidthFormsConvertAsTheirNormalForms) {
    const std::vector<int32_t> ascii = model_numbers(KESH_PYTHON3, "tests/remaster/markup_model.py", "nfkc");
    // The model must give one number for each of the 94 characters, because the loop below indexes
    // its answer by code point.
    ASSERT_EQ(0xFF5E - 0xFF01 + 1, static_cast<int>(ascii.size()));
    for (uint32_t cp = 0xFF01; cp <= 0xFF5E; ++cp) {
        // Encodes the code point as three UTF-8 bytes by hand: 0xFF01 becomes EF BC 81.
        const char wide[] = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                             static_cast<char>(0x80 | (cp & 0x3F)), 0};
        // The ASCII character itself, as the character step writes it: "_" a blank, braces not at all.
        const int normal = ascii[cp - 0xFF01];
        // The expected value for a full-width < is the plain character 60, so it must not be taken
        // for the start of a tag.
        const std::vector<int> expected = normal == '_'                   ? std::vector<int>{32, 0}
                                          : normal == '{' || normal == '}' ? std::vector<int>{-1}
                                                                           : std::vector<int>{normal, 0};
        EXPECT_EQ(expected, converted(wide)) << std::hex << cp;
    }
}

// Markup strings hold blanks and line feeds, which would split the model's argument, so they
// travel as hex digits: "Hi" becomes "4869". The unsigned loop variable matters, since a negative
// char would index before the digits.
std::string hex(const std::string &text) {
    std::ostringstream out;
    for (unsigned char c : text) {
        out << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    }
    return out.str();
}

// Strings of every kind of markup, as a translation archive holds them.
const std::vector<std::string> kMarkupStrings = {
    "Hello, traveller!\nWelcome to <color_2>Kesh<color_clear>.",
    "■First page▲\nSecond page◆",
    "Take it?\n~◎Yes\n~◎No◆",
    "☆3Wait... ★ then ●more↓line ∀indent",
    "【主人公】 meets 【名前２】 on 【曜日】 with 【数字】 coins.\n\n\nNext",
    "[pc]Click here\n[ps4]Press <btn_decide> to go\n[switch]Press A\nafter",
    "<SPACE_Z_2>two<SPACE_H_3>three<SPACE_H_7>seven",
    "“Quote” ‘single’ — dash – en … ellipsis © ♪ ♥",
    "Über straße, garçon, señor, œuvre, Æther, ¿qué? ¡sí! «» ° → ← ↑ ª º",
    "Ｆｕｌｌ　ｗｉｄｔｈ！ ＿underscore",
    "<MFN_him/her> and <SP1_a/b>",
    "Broken \xE3\x81 bytes \xFF here",
    "Unknown <tag> fails",
    "ends with a line feed and a mark\n▼ never seen",
    "",
    "はい○ いいえ× △ボタン ○ alone",
};

// Only English has an archive here, so its strings are read back through the PSB, while Spanish
// and Japanese convert the strings of the list directly. All three must agree with the model,
// which is told the language.
TEST_F(TextConversion, AnArchiveOfMarkupConvertsAsThePythonModel) {
    std::vector<std::pair<std::string, std::string>> keyed;
    for (size_t i = 0; i < kMarkupStrings.size(); ++i) {
        keyed.emplace_back("s" + std::to_string(i), kMarkupStrings[i]);
    }
    write("text/EN_US.psb.m", translation_archive({{"field", keyed}}));
    for (int language : {KESH_REMASTER_TEXT_ENGLISH, KESH_REMASTER_TEXT_SPANISH, KESH_REMASTER_TEXT_JAPANESE}) {
        remaster_text_open(0);
        // The capture starts before the text is opened, so the font message is caught whether the
        // opening or a later conversion prints it.
        if (language == KESH_REMASTER_TEXT_JAPANESE) {
            // No font: every character the font would draw fails, as in the model.
            testing::internal::CaptureStderr();
        }
        ASSERT_EQ(language == KESH_REMASTER_TEXT_ENGLISH ? 1 : 0, remaster_text_open(language));
        std::string description = std::to_string(language) + " 0";
        for (const std::string &s : kMarkupStrings) {
            description += " " + (s.empty() ? std::string("") : hex(s));
        }
        // An empty string has no hex word: the model is asked for the others and the empty one checked apart.
        const std::vector<int32_t> model = model_numbers(KESH_PYTHON3, "tests/remaster/markup_model.py", description);
        // `at` walks the model's flat answer, in which each string is either one negative number
        // or a count followed by that many bytes. For 3, 'h', 'i', 0, -1 it moves from 0 to 4 and
        // then to 5.
        size_t at = 0;
        for (size_t i = 0; i < kMarkupStrings.size(); ++i) {
            const KeshPsb *psb = remaster_text_archive();
            std::string text = kMarkupStrings[i];
            if (psb != nullptr) {
                uint64_t field = 0;
                uint64_t value = 0;
                ASSERT_EQ(0, kesh_psb_member(psb, psb->root, "field", &field));
                ASSERT_EQ(0, kesh_psb_member(psb, field, ("s" + std::to_string(i)).c_str(), &value));
                text = kesh_psb_string(psb, value);
            }
            const std::vector<int> ours = converted(text);
            // The model has no entry for an empty string, so `at` must stay where it is, or every
            // later string would be compared with the wrong answer.
            if (text.empty()) {
                EXPECT_EQ(std::vector<int>{0}, ours);
                continue;
            }
            // Stops the test if the model gave too few entries, before the next one is read.
            ASSERT_LT(at, model.size());
            std::vector<int> expected;
            if (model[at] < 0) {
                expected = {-1};
                ++at;
            } else {
                expected.assign(model.begin() + static_cast<ptrdiff_t>(at) + 1,
                                model.begin() + static_cast<ptrdiff_t>(at) + 1 + model[at]);
                at += 1 + static_cast<size_t>(model[at]);
            }
            EXPECT_EQ(expected, ours) << "language " << language << ": " << text;
        }
        if (language == KESH_REMASTER_TEXT_JAPANESE) {
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(std::string::npos, said.find("The Remaster's font isn't readable: "));
        }
    }
}

// `length` counts the ending byte when there is one, and `limit` is the most bytes that may be
// looked at.
struct LengthCase {
    std::vector<uint8_t> bytes;
    size_t limit;
    size_t length;
};

// An operand is never an ending: in {18, 0, 'a', 0} the first 0 belongs to code 18, giving 4, and
// in {13, 6, 'x', 6} only the second 6 finishes. Without an ending the length stops at the limit,
// even between a code and its operand, as {13} with limit 1 shows. Most limits are larger than
// their arrays, so a new case like these must contain its own ending or the decoder would read
// past the bytes.
TEST(DiscStringLength, TakesItsUnitsFromTheGamesDecoder) {
    const LengthCase cases[] = {
        {{'a', 'b', 0, 'c'}, 10, 3},
        {{18, 0, 'a', 0}, 10, 4},  // code 18 takes one operand
        {{11, 0, 0}, 10, 3},
        {{13, 6, 'x', 6}, 10, 4},
        {{20, 0}, 10, 2},          // 20 to 24 take none
        {{24, 'a', 0}, 10, 3},
        {{25, 0, 0}, 10, 3},       // 25 to 31 one
        {{31, 0, 0}, 10, 3},
        {{'a', 6, 'b', 0}, 10, 2},
        {{'a', 'b', 'c'}, 2, 2},
        {{13}, 1, 1},
        {{}, 0, 0},
    };
    for (const LengthCase &c : cases) {
        EXPECT_EQ(c.length, remaster_text_ps1_length(c.bytes.data(), c.limit)) << c.bytes.size();
    }
}

}  // namespace
}  // namespace kesh::test
