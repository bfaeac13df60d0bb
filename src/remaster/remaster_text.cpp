// The translation archive of the text language and the conversion of its strings into the game's encoding.
#include "src/remaster/remaster_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/remaster/remaster.h"
#include "src/remaster/text_languages.h"

namespace {

// The codes the conversion writes, by the names of the game's encoding.
enum TextCode : uint8_t {
    TEXT_END = FIELD_TEXT_CMD_END,
    TEXT_NEWLINE = FIELD_TEXT_CMD_NEWLINE,
    TEXT_WAIT_NEWLINE = FIELD_TEXT_CMD_WAIT_NEWLINE,
    TEXT_WAIT_CLEAR = FIELD_TEXT_CMD_WAIT_CLEAR,
    TEXT_CLEAR = FIELD_TEXT_CMD_CLEAR,
    TEXT_WAIT = FIELD_TEXT_CMD_WAIT,
    TEXT_FINISH = FIELD_TEXT_CMD_FINISH,
    TEXT_CHOICE = FIELD_TEXT_CMD_CHOICE,
    TEXT_SPACES = FIELD_TEXT_CMD_SPACES,
    TEXT_SHORT_DELAY = FIELD_TEXT_CMD_SHORT_DELAY,
    TEXT_DELAY = FIELD_TEXT_CMD_DELAY,
    TEXT_MACRO = FIELD_TEXT_CMD_MACRO,
    TEXT_INLINE = FIELD_TEXT_CMD_INLINE_TEXT,
    TEXT_COLOR = FIELD_TEXT_CMD_COLOR,
    TEXT_DEFAULT_COLOR = FIELD_TEXT_CMD_DEFAULT_COLOR,
    TEXT_INDENT = FIELD_TEXT_CMD_INDENT,
    TEXT_EXTRA = FIELD_TEXT_CMD_WIDE_CHARACTER,      // + an extra letter 0 to 61
    TEXT_WIDE = FIELD_TEXT_CMD_EXTENDED_GLYPH_RUN,  // + two bytes of a wide glyph code
    // From here on the values are glyph bytes that stand alone without an operand. The tables
    // below repeat some of them as escapes: 0x7F is 127, 0xE0 is 224 and 0xE5 is 229.
    GLYPH_OPEN_QUOTE = 127,
    GLYPH_CIRCLE = 224,
    GLYPH_CROSS = 225,
    GLYPH_TRIANGLE = 226,
    GLYPH_SQUARE = 227,
    GLYPH_HEART = 228,
    GLYPH_NOTE = 229,
};

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kEndMark = 0x25BC;  // ▼: the rest of a text is not used
constexpr uint32_t kStar = 0x2606;     // ☆ + a digit: a delay
// The operand must fit one byte: the largest digit, 9, gives 9 × 25 = 225.
constexpr uint32_t kDelayStep = 25;
constexpr uint32_t kChoiceMark = 0x25CE;  // ◎
constexpr int kSaveWordChoice = 127;      // the saved game's word whose bit 0 picks a word choice's second form
// The number is doubled before it is written, so 99 becomes 198 and still fits the operand byte.
constexpr int kSpaceZLargest = 99;
constexpr int kIndentSpaces = 3;
constexpr int kJapanese = 5;

// The marks beside which a line feed is dropped (the text's end counts as ▼).
constexpr uint32_t kFlowMarks[] = {0x25A0, 0x25B2, 0x25BC, 0x25BD, 0x25C6, 0x2193};

struct Symbol {
    uint32_t code_point;
    uint8_t code;
};
// The marks that are codes in every language.
constexpr Symbol kSymbols[] = {
    {0x25A0, TEXT_CLEAR},  {0x25B2, TEXT_WAIT_CLEAR}, {0x25BD, TEXT_WAIT_NEWLINE},
    {0x25C6, TEXT_FINISH}, {0x25CE, TEXT_CHOICE},     {0x25CF, TEXT_WAIT},
    {0x2193, TEXT_NEWLINE}, {0x2200, TEXT_INDENT},    {0x2605, TEXT_SHORT_DELAY},
};
// In Japanese, the button marks beside "はい", "いいえ" and "ボタン".
constexpr Symbol kJapaneseButtons[] = {{0x25CB, GLYPH_CROSS}, {0x00D7, GLYPH_CIRCLE}, {0x25B3, GLYPH_SQUARE}};
// These words are looked for directly before the mark, kButtonBefore directly after it. Both are
// compared as UTF-8 bytes.
constexpr std::string_view kButtonAfter[] = {"はい", "いいえ"};
constexpr std::string_view kButtonBefore = "ボタン";

struct Button {
    std::string_view tag;
    std::string_view written;  // one glyph byte or its ASCII text
};
// Every tag includes its closing ">", so the prefix test in put_tag accepts only the exact tag and
// "<btn_l1>" can't match a longer name.
constexpr Button kButtons[] = {
    {"<btn_decide>", "\xE1"},   {"<btn_attack>", "\xE1"},   {"<btn_cancel>", "\xE0"},  {"<btn_artifact>", "\xE2"},
    {"<btn_menu>", "START"},    {"<btn_pause>", "START"},   {"<btn_help>", "START"},   {"<btn_l1>", "L1"},
    {"<btn_l2>", "L2"},         {"<btn_r1>", "R1"},         {"<btn_r2>", "R2"},        {"<btn_p_attack>", "\xE3"},
    {"<btn_skill_1>", "L1"},    {"<btn_skill_2>", "L2"},    {"<btn_skill_3>", "R1"},   {"<btn_skill_4>", "R2"},
};

struct Placeholder {
    std::string_view text;
    uint8_t code;
    int macro;  // -1: the code alone
};
constexpr Placeholder kPlaceholders[] = {
    {"【名前０】", TEXT_MACRO, 0},  {"【名前１】", TEXT_MACRO, 1},  {"【名前２】", TEXT_MACRO, 2},
    {"【名前３】", TEXT_MACRO, 3},  {"【名前４】", TEXT_MACRO, 4},  {"【名字０】", TEXT_MACRO, 0},
    {"【主人公】", TEXT_MACRO, 15}, {"【ＮＰＣ】", TEXT_MACRO, 14}, {"【曜日】", TEXT_MACRO, 12},
    {"【数字】", TEXT_INLINE, -1},
};
// Any text that opens with this bracket must be one of the rows above, otherwise the whole
// conversion fails.
constexpr std::string_view kPlaceholderOpen = "【";

struct CharacterBytes {
    uint32_t code_point;
    std::string_view written;
};
// The characters the character step writes as the game's own bytes.
constexpr CharacterBytes kCharacters[] = {
    {0x201C, "\x7F"}, {0x201E, "\x7F"}, {0x201D, "\""},   {0x2018, "'"},     {0x2019, "'"},
    {0x266A, "\xE5"}, {0x25CB, "\xE0"}, {0x00D7, "\xE1"}, {0x25B3, "\xE2"},  {0x25A1, "\xE3"},
    {0x2665, "\xE4"}, {0x2013, "-"},    {0x2010, "-"},    {0x005F, " "},     {0x00A9, "(c)"},
    {0x2014, "--"},   {0x2026, "..."},  {0x3000, " "},
};
// Full-width forms convert as the ASCII character 0xFEE0 below them.
constexpr uint32_t kFullWidthFirst = 0xFF01;
constexpr uint32_t kFullWidthLast = 0xFF5E;
// For example, full-width "Ａ" is 0xFF21, and 0xFF21 - 0xFEE0 = 0x41, the ASCII "A".
constexpr uint32_t kFullWidthShift = 0xFEE0;

constexpr std::string_view kPlatformTags[] = {"[ps4]", "[switch]", "[pc]"};
// An index into kPlatformTags. The kept variant is recognised by the address of this element, not
// by comparing text.
constexpr size_t kKeptPlatform = 0;

// ---- The archive ----

int s_language = 0;
// Owns the loaded file and doubles as the "archive loaded" flag: s_psb has meaning only while this
// is not null.
uint8_t *s_data = nullptr;
KeshPsb s_psb{};

// Closes the PSB handle before freeing the buffer it was opened on. The active flag is cleared
// even when nothing was loaded, so a failed open also leaves it at 0.
void close_archive() {
    if (s_data != nullptr) {
        kesh_psb_close(&s_psb);
        std::free(s_data);
        s_data = nullptr;
        s_psb = {};
    }
    kesh_remaster_set_text_active(0);
}

// ---- Reading UTF-8 ----

struct Character {
    uint32_t code_point;
    size_t bytes;
};

// One to three bytes a character; anything else reads as one U+FFFD.
Character read_character(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byte(at);
    // The bounds test comes first, so a sequence cut off by the end of the text is never read past
    // it.
    const auto continues = [&](size_t i) { return at + i < text.size() && (byte(at + i) & 0xC0) == 0x80; };
    if (first < 0x80) {
        return {first, 1};
    }
    if ((first & 0xE0) == 0xC0 && continues(1)) {
        // For example, C3 A9 gives 3 << 6 | 0x29 = 0xE9, "é".
        return {(first & 0x1Fu) << 6 | (byte(at + 1) & 0x3Fu), 2};
    }
    if ((first & 0xF0) == 0xE0 && continues(1) && continues(2)) {
        // For example, E2 96 BC gives 0x2000 | 0x580 | 0x3C = 0x25BC, the end mark ▼.
        return {(first & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu), 3};
    }
    // Only one byte is consumed, so reading goes on at the next byte, and a four-byte sequence
    // comes out as four replacement characters.
    return {kReplacement, 1};
}

template <typename Table>
const auto *find_code_point(const Table &table, uint32_t code_point) {
    for (const auto &row : table) {
        if (row.code_point == code_point) {
            return &row;
        }
    }
    // The cast gives the null result the same pointer type as &row, which the deduced return type
    // requires.
    return static_cast<decltype(&table[0])>(nullptr);
}

bool is_flow_mark(uint32_t code_point) {
    for (uint32_t mark : kFlowMarks) {
        if (mark == code_point) {
            return true;
        }
    }
    return false;
}

// A decimal number 0 to `largest` that runs from `text` to its end.
bool whole_number(std::string_view text, int largest, int *value) {
    // At most nine digits keeps the sum below 1,000,000,000, so it can't overflow an int. Leading
    // zeros are accepted within that length.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v > largest) {
        return false;
    }
    *value = v;
    return true;
}

// ---- Writing ----

struct Output {
    uint8_t *out;
    size_t n;
    size_t room;
    bool finished;  // the last unit written is the finish code (an operand byte of 6 is not)

    // Every byte needs room for itself and the terminator after it.
    bool put(uint8_t byte) {
        // With room for 4 bytes, the put at n = 3 is refused, so three bytes are written at most
        // and the fourth stays free for the terminator.
        if (n + 1 >= room) {
            return false;
        }
        out[n++] = byte;
        finished = false;
        return true;
    }
    // A failure on the operand leaves the code byte already in the buffer. That does no harm
    // because callers abandon the whole conversion on false.
    bool put(uint8_t code, uint8_t operand) { return put(code) && put(operand); }
    bool put(std::string_view bytes) {
        for (char c : bytes) {
            if (!put(static_cast<uint8_t>(c))) {
                return false;
            }
        }
        return true;
    }
    // For codes without an operand. The flag is set after put, which has just cleared it, so only
    // a finish code written through here marks the text as finished.
    bool put_code(uint8_t code) {
        if (!put(code)) {
            return false;
        }
        finished = code == TEXT_FINISH;
        return true;
    }
};

// True when the current language's row names a remaster font, in which case characters outside
// plain ASCII are tried as wide glyphs first.
bool font_language() {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(s_language);
    return row != nullptr && row->font != nullptr;
}

// Tries the forms in order: plain ASCII, a wide glyph, the game's own bytes, the ASCII twin of a
// full-width form, an extra letter. False means that no form exists or that the output is full.
bool put_char(Output &o, uint32_t code_point) {
    // The underscore and braces are held back from the direct path. The underscore is later
    // written as a space by its row in kCharacters.
    if (code_point >= 32 && code_point <= 126 && code_point != '_' && code_point != '{' && code_point != '}') {
        return o.put(static_cast<uint8_t>(code_point));
    }
    if (font_language() && code_point != '_') {
        const int wide = remaster_text_wide_code(code_point);
        if (wide >= 0) {
            // The code is split into its upper bits and its low seven bits, the latter with the
            // top bit set. Code 4200 becomes 32 and 0x80 | 104 = 232.
            return o.put(TEXT_WIDE) && o.put(static_cast<uint8_t>(wide >> 7)) &&
                   o.put(static_cast<uint8_t>(0x80 | (wide & 0x7F)));
        }
    }
    if (const CharacterBytes *row = find_code_point(kCharacters, code_point)) {
        return o.put(row->written);
    }
    if (code_point >= kFullWidthFirst && code_point <= kFullWidthLast) {
        // Recurses one level at most, since the shifted value lies between 0x21 and 0x7E, below
        // the full-width range.
        return put_char(o, code_point - kFullWidthShift);
    }
    const int letter = remaster_text_letter_index(code_point);
    return letter >= 0 && o.put(TEXT_EXTRA, static_cast<uint8_t>(letter));
}

// Writes plain characters only: tags, placeholders and marks inside the text get no special
// treatment here, unlike in convert.
bool put_chars(Output &o, std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Character c = read_character(text, at);
        if (!put_char(o, c.code_point)) {
            return false;
        }
        at += c.bytes;
    }
    return true;
}

// substr clamps at the end of the text, so a text shorter than the prefix just compares unequal.
bool starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool saved_word_choice_second() {
    // Without a saved game the first form is chosen.
    return g_saved_game_ctx != nullptr && (g_saved_game_ctx->words[kSaveWordChoice] & 1) != 0;
}

// A word choice: "<SP" digit "_ ... / word>" or "<MFN_first/second>".
bool put_word_choice(Output &o, std::string_view tag) {
    const size_t slash = tag.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    // Drops the slash and the closing ">". In "<MFN_he/she>" the slash is at 7 of 12 bytes, so
    // this takes 3 bytes from 8, "she", while the first form is the 2 bytes from 5, "he".
    const std::string_view after = tag.substr(slash + 1, tag.size() - slash - 2);
    if (starts(tag, "<MFN_")) {
        constexpr size_t kOpen = 5;
        return put_chars(o, saved_word_choice_second() ? after : tag.substr(kOpen, slash - kOpen));
    }
    // The "<SP" form doesn't depend on the saved game: what follows the first slash is used each
    // time.
    return put_chars(o, after);
}

// A whole tag from "<" to ">".
bool put_tag(Output &o, std::string_view tag) {
    if (starts(tag, "<WIDE")) {
        // These tags are accepted and write nothing.
        return true;
    }
    // Must come before the general color branch, which would reject "clear" as a number and fail
    // the text.
    if (tag == "<color_clear>") {
        return o.put_code(TEXT_DEFAULT_COLOR);
    }
    const std::string_view inner = tag.substr(1, tag.size() - 2);
    int number = 0;
    if (starts(inner, "color_")) {
        return whole_number(inner.substr(6), 255, &number) && o.put(TEXT_COLOR, static_cast<uint8_t>(number));
    }
    if (starts(inner, "SPACE_H_")) {
        if (!whole_number(inner.substr(8), 255, &number)) {
            return false;
        }
        // "SPACE_H_3" becomes the single indent code, other counts the spaces code with the count
        // as operand.
        return number == kIndentSpaces ? o.put_code(TEXT_INDENT) : o.put(TEXT_SPACES, static_cast<uint8_t>(number));
    }
    if (starts(inner, "SPACE_Z_")) {
        // Here the unit is two spaces: "SPACE_Z_4" writes an operand of 8. Zero is refused,
        // although SPACE_H_ accepts it.
        return whole_number(inner.substr(8), kSpaceZLargest, &number) && number >= 1 &&
               o.put(TEXT_SPACES, static_cast<uint8_t>(2 * number));
    }
    for (const Button &button : kButtons) {
        if (starts(tag, button.tag)) {
            return o.put(button.written);
        }
    }
    // The length test guards the reads of the fourth and fifth characters.
    if (starts(tag, "<MFN_") || (tag.size() > 4 && starts(tag, "<SP") && tag[3] >= '0' && tag[3] <= '9' && tag[4] == '_')) {
        return put_word_choice(o, tag);
    }
    // An unknown tag fails the whole string, so markup never shows up as text.
    return false;
}

bool japanese_button(std::string_view text, size_t at, size_t bytes) {
    for (std::string_view word : kButtonAfter) {
        // The length test keeps the unsigned subtraction from wrapping when the mark stands near
        // the start of the text.
        if (at >= word.size() && text.substr(at - word.size(), word.size()) == word) {
            return true;
        }
    }
    return starts(text.substr(at + bytes), kButtonBefore);
}

// Steps 1 to 9 over the text after the platform step.
bool convert(Output &o, std::string_view text) {
    // Zero is no flow mark, so a line feed at the very start is kept unless a mark follows it.
    uint32_t previous = 0;
    size_t at = 0;
    while (at < text.size()) {
        const Character c = read_character(text, at);
        if (c.code_point == '\n') {
            size_t next = at;
            // A run of line feeds counts as one: at most a single newline code is written for all
            // of them.
            while (next < text.size() && text[next] == '\n') {
                ++next;
            }
            const uint32_t after = next < text.size() ? read_character(text, next).code_point : kEndMark;
            if (!is_flow_mark(previous) && !is_flow_mark(after) && !o.put_code(TEXT_NEWLINE)) {
                return false;
            }
            previous = '\n';
            at = next;
            continue;
        }
        if (c.code_point == kEndMark) {
            // Nothing behind the end mark is looked at, so even text that couldn't be converted
            // does no harm there.
            break;
        }
        size_t used = c.bytes;
        if (c.code_point == '<') {
            const size_t close = text.find('>', at);
            if (close == std::string_view::npos || !put_tag(o, text.substr(at, close - at + 1))) {
                return false;
            }
            // The whole tag is consumed, brackets included.
            used = close - at + 1;
        } else if (c.code_point == kStar) {
            const size_t digit = at + c.bytes;
            // The digit must follow directly and be 1 to 9. "☆2" writes the delay code with
            // operand 50.
            if (digit >= text.size() || text[digit] < '1' || text[digit] > '9' ||
                !o.put(TEXT_DELAY, static_cast<uint8_t>(kDelayStep * static_cast<uint32_t>(text[digit] - '0')))) {
                return false;
            }
            used += 1;
        } else if (starts(text.substr(at), kPlaceholderOpen)) {
            const Placeholder *found = nullptr;
            for (const Placeholder &p : kPlaceholders) {
                if (starts(text.substr(at), p.text)) {
                    found = &p;
                    break;
                }
            }
            if (found == nullptr) {
                return false;
            }
            // The single-code form goes through put_code, the macro form writes its number as an
            // operand.
            const bool put = found->macro < 0 ? o.put_code(found->code)
                                              : o.put(found->code, static_cast<uint8_t>(found->macro));
            if (!put) {
                return false;
            }
            used = found->text.size();
        } else if (c.code_point == '~' && at + 1 < text.size() && read_character(text, at + 1).code_point == kChoiceMark) {
            // Only the tilde is consumed here. The ◎ after it is converted on the next round, so
            // the indent lands just before the choice code.
            if (!o.put_code(TEXT_INDENT)) {
                return false;
            }
        } else if (const Symbol *symbol = find_code_point(kSymbols, c.code_point)) {
            if (!o.put_code(symbol->code)) {
                return false;
            }
        } else if (const Symbol *button = find_code_point(kJapaneseButtons, c.code_point);
                   button != nullptr && s_language == kJapanese && japanese_button(text, at, c.bytes)) {
            // Beside a button word the circle and the cross trade glyphs: ○ is written as the
            // cross and × as the circle. Without such a word the mark falls through to put_char.
            if (!o.put(button->code)) {
                return false;
            }
        } else if (!put_char(o, c.code_point)) {
            return false;
        }
        previous = c.code_point;
        at += used;
    }
    return true;
}

// The platform tag at `at`, or none.
const std::string_view *platform_tag(std::string_view text, size_t at) {
    // The loop variable must stay a reference: its address is returned and later compared with an
    // element of the table.
    for (const std::string_view &tag : kPlatformTags) {
        if (starts(text.substr(at), tag)) {
            return &tag;
        }
    }
    return nullptr;
}

}  // namespace

int remaster_text_open(int language) {
    if (language == s_language) {
        return s_data != nullptr ? 1 : 0;
    }
    close_archive();
    // Recorded before anything can fail, which is what makes a later call for the same language
    // return at once instead of loading again.
    s_language = language;
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    if (row == nullptr || row->code == nullptr) {
        remaster_text_close_font();
        return 0;
    }
    // A language that has a font leaves the font state alone here; only one without a font closes
    // it.
    if (row->font == nullptr) {
        remaster_text_close_font();
    }
    char path[4200];
    const int length = std::snprintf(path, sizeof path, "%s/text/%s.psb.m", kesh_native_remaster_root(), row->code);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        return 0;
    }
    uint64_t size = 0;
    uint8_t *data = kesh_remaster_load(path, &size);
    if (data == nullptr) {
        return 0;
    }
    if (kesh_psb_open(&s_psb, data, size) != 0) {
        s_psb = {};
        // s_data isn't set yet, so close_archive would not free this buffer and it has to be
        // released here.
        std::free(data);
        return 0;
    }
    s_data = data;
    kesh_remaster_set_text_active(1);
    return 1;
}

int remaster_text_language() { return s_language; }

int remaster_text_active() { return s_data != nullptr ? 1 : 0; }

const KeshPsb *remaster_text_archive() { return s_data != nullptr ? &s_psb : nullptr; }

// Copies the text outside the variants byte by byte and drops the other platforms' variants.
// "[pc]Click\n[ps4]Press\nNext" becomes "Press\nNext", since each variant takes its line feed with
// it.
const char *remaster_text_one_platform(const char *text, char *out, size_t room) {
    const std::string_view all(text);
    bool tagged = false;
    for (std::string_view tag : kPlatformTags) {
        tagged = tagged || all.find(tag) != std::string_view::npos;
    }
    if (!tagged) {
        return text;
    }
    size_t n = 0;
    const auto copy = [&](std::string_view bytes) {
        // Refusing an equal size keeps one byte for the terminator. It also keeps n below room, so
        // the subtraction can't wrap.
        if (bytes.size() >= room - n) {
            return false;
        }
        std::memcpy(out + n, bytes.data(), bytes.size());
        n += bytes.size();
        return true;
    };
    if (room == 0) {
        return nullptr;
    }
    size_t at = 0;
    while (at < all.size()) {
        const std::string_view *tag = platform_tag(all, at);
        if (tag == nullptr) {
            // Tags are pure ASCII, so one can't match in the middle of a multi-byte character and
            // copying single bytes keeps UTF-8 intact.
            if (!copy(all.substr(at, 1))) {
                return nullptr;
            }
            ++at;
            continue;
        }
        // The variant runs to the next platform tag or just past the end of its line.
        const size_t start = at + tag->size();
        size_t end = start;
        while (end < all.size() && platform_tag(all, end) == nullptr && all[end] != '\n') {
            ++end;
        }
        if (end < all.size() && all[end] == '\n') {
            ++end;
        }
        if (tag == &kPlatformTags[kKeptPlatform] && !copy(all.substr(start, end - start))) {
            return nullptr;
        }
        at = end;
    }
    out[n] = '\0';
    return out;
}

int remaster_text_convert(const char *text, uint8_t *out, size_t room) {
    if (text == nullptr || out == nullptr || room == 0) {
        return -1;
    }
    // Selecting variants only removes bytes, so the input's length plus the terminator is enough.
    // The buffer must outlive convert, because the result may point into it.
    std::vector<char> variants(std::strlen(text) + 1);
    const char *one = remaster_text_one_platform(text, variants.data(), variants.size());
    if (one == nullptr) {
        return -1;
    }
    Output o{out, 0, room, false};
    if (!convert(o, one)) {
        return -1;
    }
    // A finish code already ends the text, so no terminator is added after it.
    if (!o.finished) {
        // Room for the terminator is kept by every byte before it.
        o.out[o.n++] = TEXT_END;
    }
    return static_cast<int>(o.n);
}

size_t remaster_text_ps1_length(const uint8_t *text, size_t limit) {
    size_t at = 0;
    while (at < limit) {
        // Decoding whole units steps over operands, so an operand byte of 0 or 6 isn't taken for
        // the end.
        const FieldTextUnit unit = field_text_decode(text + at, limit - at);
        at += unit.bytes;
        if (unit.kind == FieldTextUnitKind::Command &&
            (unit.command == FIELD_TEXT_CMD_END || unit.command == FIELD_TEXT_CMD_FINISH)) {
            break;
        }
    }
    // The last unit may reach beyond the limit, hence the clamp.
    return at < limit ? at : limit;
}
