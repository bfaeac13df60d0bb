// Translated encyclopedia pages. A disc page is a picture and up to 12 lines laid out by hand around it; its
// translation is one running text, laid out again here: cut into paragraphs and words, and filled into the
// free width of each of the 12 text rows beside the page's pictures. The answer for the last page asked is
// kept.

#include "src/remaster/encyclopedia_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/scene_strings.h"
#include "src/remaster/text_languages.h"
#include "src/remaster/translations.h"

namespace {

// Result lines and the texts laid into them.
constexpr size_t kLineRoom = 256;
constexpr size_t kMostParagraph = 2047;
constexpr size_t kMeasureRoom = 8192;
constexpr size_t kVariantRoom = 16384;
constexpr uint8_t kBlank = ' ';
constexpr int kMostPageDigits = 4;

constexpr std::string_view kParagraphEnd = "\xE2\x96\xBC";  // ▼
constexpr std::string_view kWideSpace = "\xE3\x80\x80";     // U+3000
constexpr std::string_view kNameOpen = "\xE3\x80\x90";      // 【
constexpr std::string_view kNameClose = "\xE3\x80\x91";     // 】
// What begins a page's cross-reference tail.
constexpr std::string_view kSeePrefixes[] = {"See:", "Siehe:", "Voir_:", "Voir :", "Ver:"};

// Why a page keeps the disc's lines.
constexpr const char *kNoPage = "no Remaster page for it";
constexpr const char *kNoWidth = "its PS1 lines have no width";
constexpr const char *kNoFit = "it doesn't fit in 12 lines";

struct EncyclopediaPage {
    int page;
    int remaster;
};
constexpr EncyclopediaPage s_encyclopedia_pages[] = {
#include "src/remaster/encyclopedia_pages.inc"
};
static_assert(std::ranges::is_sorted(s_encyclopedia_pages, {}, &EncyclopediaPage::page),
              "the page map is searched by bisection");

// The answer for the last page asked.
int32_t s_page_resource = -1;
int s_page_language = -1;
int s_page_hd = -1;
int s_page_ok = 0;
char s_page_lines[kEncyclopediaRows][kLineRoom];

bool remaster_font(int language) {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    return row != nullptr && row->font != nullptr;
}

// Japanese and Chinese join a text's lines without a blank.
bool joins_without_blank(int language) {
    return language == KESH_REMASTER_TEXT_JAPANESE || language == KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED ||
           language == KESH_REMASTER_TEXT_CHINESE_TRADITIONAL;
}

struct Paragraph {
    std::string_view text;
    bool at_line_feed;  // ended at a line feed rather than at "▼" or the text's end
};

bool starts_with(std::string_view text, size_t at, std::string_view what) {
    return text.size() - at >= what.size() && text.compare(at, what.size(), what) == 0;
}

// The bytes of the UTF-8 character at `at` (1 for a byte that begins none) and its code point.
size_t utf8_char(std::string_view text, size_t at, uint32_t *code_point) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (bytes == 0 || bytes > text.size() - at) {
        *code_point = lead;
        return 1;
    }
    uint32_t value = bytes == 1 ? lead : lead & (0x7Fu >> bytes);
    for (size_t i = 1; i < bytes; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            *code_point = lead;
            return 1;
        }
        value = value << 6 | (next & 0x3F);
    }
    *code_point = value;
    return bytes;
}

// A paragraph ends at every "▼"; in the languages with a remaster font also at a line feed before an empty
// line, a tag or an ideographic space, or after a line holding an ideographic space.
std::vector<Paragraph> paragraphs(std::string_view text, bool remaster_font) {
    std::vector<Paragraph> out;
    size_t start = 0;
    size_t line = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (starts_with(text, at, kParagraphEnd)) {
            out.push_back({text.substr(start, at - start), false});
            at += kParagraphEnd.size();
            start = line = at;
            continue;
        }
        if (text[at] != '\n' || !remaster_font) {
            ++at;
            continue;
        }
        const size_t next = at + 1;
        const bool ends = next == text.size() || text[next] == '\n' || text[next] == '<' ||
                          starts_with(text, next, kWideSpace) ||
                          text.substr(line, at - line).find(kWideSpace) != std::string_view::npos;
        if (ends) {
            out.push_back({text.substr(start, at - start), true});
            start = next;
        }
        line = at = next;
    }
    if (start < text.size()) {
        out.push_back({text.substr(start), false});
    }
    return out;
}

struct Word {
    std::string text;
    bool blank_before;
};

// The paragraph's words: to the next blank, tags and name placeholders carried whole; in the languages with
// a remaster font also between two CJK characters where the line may break.
std::vector<Word> words(const std::string &text, bool remaster_font) {
    std::vector<Word> out;
    size_t at = 0;
    while (at < text.size()) {
        bool blank = false;
        while (at < text.size() && text[at] == ' ') {
            blank = true;
            ++at;
        }
        if (at == text.size()) {
            break;
        }
        const size_t begin = at;
        int previous_class = 0;
        while (at < text.size() && text[at] != ' ') {
            const std::string_view view(text);
            const std::string_view close = text[at] == '<' ? std::string_view(">")
                                           : starts_with(view, at, kNameOpen) ? kNameClose
                                                                              : std::string_view();
            if (!close.empty()) {
                const size_t end = view.find(close, at + 1);
                at = end == std::string_view::npos ? text.size() : end + close.size();
                previous_class = 0;
                continue;
            }
            uint32_t code_point = 0;
            const size_t bytes = utf8_char(view, at, &code_point);
            const int this_class = remaster_font ? remaster_text_char_breaks(code_point) : 0;
            if (at > begin && (previous_class == 2 || previous_class == 3) && (this_class == 1 || this_class == 3)) {
                break;
            }
            previous_class = this_class;
            at += bytes;
        }
        out.push_back({text.substr(begin, at - begin), blank});
    }
    return out;
}

// One try at laying a text into the rows.
class Layout {
public:
    Layout(const PageRow *rows, int language, bool blank_lines)
        : rows_(rows), language_(language), blank_lines_(blank_lines) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            widest_ = std::max(widest_, rows_[i].width);
            s_page_lines[i][0] = 0;
        }
    }

    bool lay(std::string_view text) {
        const bool font = remaster_font(language_);
        for (const Paragraph &p : paragraphs(text, font)) {
            if (p.text.size() > kMostParagraph) {
                return false;
            }
            if (p.text.find_first_not_of('\n') == std::string_view::npos) {
                if (blank_lines_ && current_ >= 1 && current_ < kEncyclopediaRows && (!font || p.at_line_feed)) {
                    ++current_;
                }
                continue;
            }
            std::string joined;
            for (char c : p.text) {
                if (c != '\n') {
                    joined += c;
                } else if (!joins_without_blank(language_)) {
                    joined += ' ';
                }
            }
            if (!lay_paragraph(joined, font)) {
                return false;
            }
        }
        return used_;
    }

private:
    // The next row from the current one that takes text; false past the last.
    bool row_with_width() {
        while (current_ < kEncyclopediaRows && rows_[current_].width == 0) {
            ++current_;
        }
        return current_ < kEncyclopediaRows;
    }

    bool lay_paragraph(const std::string &text, bool font) {
        std::string line;
        for (const Word &word : words(text, font)) {
            for (;;) {
                if (!row_with_width()) {
                    return false;
                }
                const std::string candidate = line.empty() ? word.text : line + (word.blank_before ? " " : "") + word.text;
                std::vector<uint8_t> converted(kMeasureRoom);
                const int n = remaster_text_convert(candidate.c_str(), converted.data(), converted.size());
                if (n < 0) {
                    return false;
                }
                if (text_width(converted.data(), static_cast<size_t>(n)) <= rows_[current_].width) {
                    line = candidate;
                    break;
                }
                if (!line.empty()) {
                    if (!finish(line)) {
                        return false;
                    }
                    line.clear();
                    continue;
                }
                if (rows_[current_].width < widest_) {
                    ++current_;
                    continue;
                }
                line = candidate;
                break;
            }
        }
        return row_with_width() && finish(line);
    }

    // Writes the line into the current row and moves to the next.
    bool finish(const std::string &line) {
        char *out = s_page_lines[current_];
        const auto indent = static_cast<size_t>(rows_[current_].indent);
        if (!line.empty()) {
            if (indent >= kLineRoom) {
                return false;
            }
            std::memset(out, kBlank, indent);
            if (remaster_text_convert(line.c_str(), reinterpret_cast<uint8_t *>(out + indent), kLineRoom - indent) < 0) {
                return false;
            }
            used_ = true;
        }
        ++current_;
        return true;
    }

    const PageRow *rows_;
    int language_;
    bool blank_lines_;
    int widest_ = 0;
    int current_ = 0;
    bool used_ = false;
};

// The page number of a disc page file "…/JT%4d…", or -1.
int page_number(const char *name) {
    if (name == nullptr) {
        return -1;
    }
    const char *slash = std::strrchr(name, '/');
    const char *base = slash != nullptr ? slash + 1 : name;
    if (base[0] != 'J' || base[1] != 'T') {
        return -1;
    }
    int number = 0;
    int digits = 0;
    while (digits < kMostPageDigits && base[2 + digits] >= '0' && base[2 + digits] <= '9') {
        number = number * 10 + (base[2 + digits] - '0');
        ++digits;
    }
    return digits > 0 ? number : -1;
}

// The translated page's text, reduced to one platform's, or empty.
std::string translated_page(int page) {
    const auto *end = std::end(s_encyclopedia_pages);
    const auto *row = std::lower_bound(std::begin(s_encyclopedia_pages), end, page,
                                       [](const EncyclopediaPage &e, int p) { return e.page < p; });
    const KeshPsb *psb = remaster_text_archive();
    if (row == end || row->page != page || psb == nullptr) {
        return {};
    }
    char key[32];
    std::snprintf(key, sizeof key, "jt%04d.mes", row->remaster);
    uint64_t folder = 0;
    uint64_t member = 0;
    const char *text = kesh_psb_member(psb, psb->root, "jt", &folder) == 0 &&
                               kesh_psb_member(psb, folder, key, &member) == 0
                           ? kesh_psb_string(psb, member)
                           : nullptr;
    if (text == nullptr) {
        return {};
    }
    std::vector<char> variant(kVariantRoom);
    const char *one = remaster_text_one_platform(text, variant.data(), variant.size());
    return one != nullptr ? std::string(one) : std::string();
}

// The page without its cross-reference tail, or nothing when it has none.
bool short_text(std::string_view text, std::string_view *out) {
    while (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    if (text.ends_with(kParagraphEnd)) {
        text.remove_suffix(kParagraphEnd.size());
    }
    const size_t mark = text.rfind(kParagraphEnd);
    if (mark == std::string_view::npos) {
        return false;
    }
    size_t tail = mark + kParagraphEnd.size();
    while (tail < text.size() && text[tail] == '\n') {
        ++tail;
    }
    for (std::string_view prefix : kSeePrefixes) {
        if (starts_with(text, tail, prefix)) {
            *out = text.substr(0, mark);
            return true;
        }
    }
    return false;
}

void keep_disc_lines(int page, const char *why) {
    if (remaster_text_logging()) {
        kesh_native_diag("Encyclopedia page %d keeps the PS1's: %s", page, why);
    }
}

int work_out_page(int32_t resource, const uint8_t *const lines[kEncyclopediaRows], int language) {
    const int page = page_number(kesh_native_cd_resource_name(resource));
    const std::string text = page >= 0 ? translated_page(page) : std::string();
    if (text.empty()) {
        // A name without a page number is named by its resource.
        keep_disc_lines(page >= 0 ? page : resource, kNoPage);
        return 0;
    }
    PageRow loose[kEncyclopediaRows];
    PageRow tight[kEncyclopediaRows];
    const int widest = page_rows(resource, lines, 0, loose);
    page_rows(resource, lines, 1, tight);
    if (widest <= 0) {
        keep_disc_lines(page, kNoWidth);
        return 0;
    }
    std::string_view shorter;
    const bool has_short = short_text(text, &shorter);
    if (Layout(loose, language, true).lay(text) || Layout(loose, language, false).lay(text) ||
        (has_short && (Layout(loose, language, false).lay(shorter) || Layout(tight, language, false).lay(shorter)))) {
        return 1;
    }
    keep_disc_lines(page, kNoFit);
    return 0;
}

}  // namespace

int kesh_native_text_encyclopedia(int32_t resource, const uint8_t *const lines[kEncyclopediaRows],
                                  const uint8_t *out[kEncyclopediaRows]) {
    const int language = kesh_native_remaster_text_in_use();
    if (language == 0 || lines == nullptr || out == nullptr || remaster_text_open(language) == 0) {
        return 0;
    }
    const int hd = kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ENCYCLOPEDIA);
    if (resource != s_page_resource || language != s_page_language || hd != s_page_hd) {
        s_page_ok = work_out_page(resource, lines, language);
        s_page_resource = resource;
        s_page_language = language;
        s_page_hd = hd;
    }
    if (s_page_ok != 0) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            out[i] = reinterpret_cast<const uint8_t *>(s_page_lines[i]);
        }
    }
    return s_page_ok;
}
