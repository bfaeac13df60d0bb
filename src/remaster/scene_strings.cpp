// The scene files' string tables rebuilt as they are read: each disc string replaced by its translation when
// that converts and keeps the disc string's choices, the two choice labels kept in the disc's order.
#include "src/remaster/scene_strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/text_languages.h"

namespace {

// The fixed part of a scene file that this code relies on: ten 32-bit little-endian offsets, 4 *
// 10 = 40 bytes. The entries at bytes 8 and 12 bound the string table, and a file shorter than the
// header is left alone.
constexpr int32_t kHeaderBytes = 40;
constexpr size_t kHeaderOffsets = 10;
constexpr size_t kTableStartAt = 8;
constexpr size_t kTableEndAt = 12;
constexpr int kMostStrings = 1024;
constexpr size_t kStringRoom = 2048;
// Space set aside for one string when a table is rebuilt: its 2-byte offset plus the longest
// translation that is accepted.
constexpr size_t kRoomPerString = kStringRoom + 2;
// String offsets are stored in 16 bits, so this limit also keeps them from wrapping.
constexpr size_t kLargestTable = 63487;
constexpr size_t kVariantRoom = 4096;
constexpr size_t kMostLabel = 31;
constexpr size_t kMostName = 31;
constexpr uint8_t kLabelFirst = 32;
constexpr uint8_t kLabelLast = 126;

constexpr std::string_view kChoiceMark = "\xE2\x97\x8E";  // ◎
// What ends a translated choice label besides a line feed and the text's end: ◆ ◎ ▲ ▼ ↓.
constexpr std::string_view kLabelEnds[] = {"\xE2\x97\x86", "\xE2\x97\x8E", "\xE2\x96\xB2", "\xE2\x96\xBC",
                                           "\xE2\x86\x93"};
// The words of a yes label, tried first, and of a no label.
constexpr std::string_view kYesWords[] = {"yes", "aye", "ja", "oui", "s\xC3\xAD", "si",
                                          "\xE3\x81\xAF\xE3\x81\x84", "\xEC\x98\x88", "\xE6\x98\xAF",
                                          "\xE5\xA5\xBD"};
// Letters in both word lists have to be lower case, because matching folds the label's letters but
// not the word's.
constexpr std::string_view kNoWords[] = {"no", "nein", "non", "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88",
                                         "\xEC\x95\x84\xEB\x8B\x88\xEC\x9A\x94", "\xEC\x95\x84\xEB\x8B\x88\xEC\x98\xA4",
                                         "\xE5\x90\xA6", "\xE4\xB8\x8D"};

// Two results of yes_or_no written as decimal digits, first label then second: yes is 1 and no is
// 2, so 12 is yes above no and 21 the reverse.
enum ChoiceOrder { kNoOrder = 0, kYesThenNo = 12, kNoThenYes = 21 };

// Setting bit 0x20 folds upper case onto lower. UTF-8 lead and continuation bytes stay at 0x80 or
// above, so they never count as letters.
bool ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The number of choice codes in an encoded string of `length` bytes.
int choice_count(const uint8_t *text, size_t length) {
    int count = 0;
    size_t at = 0;
    while (at < length) {
        // Decoding unit by unit, instead of searching for the command's byte value, keeps a byte
        // inside a longer unit from being counted as a choice.
        const FieldTextUnit unit = field_text_decode(text + at, length - at);
        if (unit.kind == FieldTextUnitKind::Command && unit.command == FIELD_TEXT_CMD_CHOICE) {
            ++count;
        }
        at += unit.bytes;
    }
    return count;
}

// The disc string's choice order: two labels, a yes and a no, in the order they stand; else none.
ChoiceOrder disc_choice_order(const uint8_t *text, size_t length) {
    int classes[2] = {0, 0};
    int count = 0;
    size_t at = 0;
    while (at < length) {
        const FieldTextUnit unit = field_text_decode(text + at, length - at);
        // Moved on before the test, so that `at` already stands on the label's first byte when the
        // unit is a choice command.
        at += unit.bytes;
        if (unit.kind != FieldTextUnitKind::Command || unit.command != FIELD_TEXT_CMD_CHOICE) {
            continue;
        }
        size_t label = 0;
        while (at + label < length && label < kMostLabel && text[at + label] >= kLabelFirst &&
               text[at + label] <= kLabelLast) {
            ++label;
        }
        const int kind = yes_or_no(reinterpret_cast<const char *>(text + at), label);
        // One unrecognised label, or a third choice, rules out reordering for the whole string.
        // Two labels of the same kind get past this point but give 11 or 22, which the final test
        // turns into kNoOrder.
        if (kind == 0 || count == 2) {
            return kNoOrder;
        }
        classes[count++] = kind;
    }
    if (count != 2) {
        return kNoOrder;
    }
    const int order = classes[0] * 10 + classes[1];
    return order == kYesThenNo || order == kNoThenYes ? static_cast<ChoiceOrder>(order) : kNoOrder;
}

// The end of a translated choice label beginning at `from`.
size_t label_end(const std::string &text, size_t from) {
    // Steps a byte at a time, which is sound in UTF-8 because an end mark's first byte cannot
    // occur inside another character. Without any end mark the label runs to the end of the text.
    size_t end = from;
    while (end < text.size() && text[end] != '\n') {
        for (std::string_view mark : kLabelEnds) {
            if (text.compare(end, mark.size(), mark) == 0) {
                return end;
            }
        }
        ++end;
    }
    return end;
}

// Swaps the translation's two choice labels when they stand in the opposite order to the disc's.
void keep_choice_order(std::string &text, ChoiceOrder order) {
    const size_t first = text.find(kChoiceMark);
    const size_t second = first == std::string::npos ? first : text.find(kChoiceMark, first + kChoiceMark.size());
    // Only a text with exactly two choice marks is touched; with fewer or more there is no single
    // pair to swap.
    if (second == std::string::npos || text.find(kChoiceMark, second + kChoiceMark.size()) != std::string::npos ||
        text.size() >= kVariantRoom) {
        return;
    }
    const size_t a = first + kChoiceMark.size();
    const size_t b = second + kChoiceMark.size();
    const size_t a_end = label_end(text, a);
    const size_t b_end = label_end(text, b);
    if (a_end > second) {
        return;
    }
    // A label that is not recognised adds a 0 digit, as in 10 or 2, which matches neither order,
    // so the text stays as it is.
    const int here = yes_or_no(text.c_str() + a, a_end - a) * 10 + yes_or_no(text.c_str() + b, b_end - b);
    const int reversed = order == kYesThenNo ? kNoThenYes : kYesThenNo;
    if (here != reversed || here == order) {
        return;
    }
    // Only the labels change places; the marks and whatever lies between them stay. For a
    // yes-then-no disc string, "Q\n◎No\n◎Yes" has its labels at bytes 5-6 and 11-13 and becomes
    // "Q\n◎Yes\n◎No".
    text = text.substr(0, a) + text.substr(b, b_end - b) + text.substr(a_end, b - a_end) + text.substr(a, a_end - a) +
           text.substr(b_end);
}

// The text of the object's member for string `index`, or null; `present` says whether the member exists.
const char *member_text(const KeshPsb *psb, uint64_t object, int index, bool *present = nullptr) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", index);
    uint64_t member = 0;
    const bool found = kesh_psb_member(psb, object, key, &member) == 0;
    if (present != nullptr) {
        *present = found;
    }
    return found ? kesh_psb_string(psb, member) : nullptr;
}

// The translated string `index` in the game's encoding (at most kStringRoom bytes), or empty when it is
// missing or rejected against the disc string.
std::vector<uint8_t> translated(const SceneText &scene, int index, const uint8_t *disc, size_t disc_length,
                                const char **text_out) {
    const KeshPsb *psb = remaster_text_archive();
    const char *text = index < scene.remaster_count ? member_text(psb, scene.table, index) : nullptr;
    *text_out = text;
    if (text == nullptr) {
        return {};
    }
    std::vector<char> variant(kVariantRoom);
    const char *one = remaster_text_one_platform(text, variant.data(), variant.size());
    if (one == nullptr) {
        return {};
    }
    std::string chosen(one);
    const ChoiceOrder order = disc_choice_order(disc, disc_length);
    // This guard is needed because keep_choice_order takes every order other than kYesThenNo as no
    // first, so kNoOrder would make it swap yes-first labels.
    if (order != kNoOrder) {
        keep_choice_order(chosen, order);
    }
    std::vector<uint8_t> out(kStringRoom);
    const int n = remaster_text_convert(chosen.c_str(), out.data(), out.size());
    // The number of choices must equal the disc string's, otherwise the disc string is kept.
    if (n <= 0 || choice_count(out.data(), static_cast<size_t>(n)) != choice_count(disc, disc_length)) {
        return {};
    }
    out.resize(static_cast<size_t>(n));
    size_t newlines = 0;
    // Line feeds that open the disc string are put back when the translation starts with none. A
    // disc string opening with two gives the translation two, provided the result still fits in
    // kStringRoom.
    while (newlines < disc_length && disc[newlines] == FIELD_TEXT_CMD_NEWLINE) {
        ++newlines;
    }
    if (newlines > 0 && out[0] != FIELD_TEXT_CMD_NEWLINE && out.size() + newlines <= kStringRoom) {
        out.insert(out.begin(), newlines, FIELD_TEXT_CMD_NEWLINE);
    }
    return out;
}

// The archive's object for the scene file `path`, its member name in `name`.
bool scene_object(const KeshPsb *psb, const char *path, std::string *name, uint64_t *object) {
    std::string_view base(path);
    const size_t slash = base.find_last_of('/');
    if (slash != std::string_view::npos) {
        base.remove_prefix(slash + 1);
    }
    // Cuts at the first dot, or at 31 characters if that comes sooner; without a dot, find returns
    // npos and the minimum picks 31.
    base = base.substr(0, std::min(base.find('.'), kMostName));
    std::string lowered(base);
    for (char &c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (kesh_psb_member(psb, psb->root, lowered.c_str(), object) == 0) {
        *name = lowered;
        return true;
    }
    // Member names may end in a capital, so a second lookup raises just the last letter:
    // "dir/AB01C.X" is tried as "ab01c", then as "ab01C". `name` receives the spelling that
    // matched.
    if (!lowered.empty() && lowered.back() >= 'a' && lowered.back() <= 'z') {
        lowered.back() = static_cast<char>(lowered.back() - 'a' + 'A');
        if (kesh_psb_member(psb, psb->root, lowered.c_str(), object) == 0) {
            *name = lowered;
            return true;
        }
    }
    return false;
}

}  // namespace

bool remaster_text_logging() {
    const char *value = std::getenv("KESH_REMASTER_TEXT_LOG");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// Compares the start of the label with each word after skipping leading underscores, spaces and
// tabs. The label need not be zero-terminated, as only `length` bytes are read.
int yes_or_no(const char *text, size_t length) {
    size_t at = 0;
    while (at < length && (text[at] == '_' || text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    const std::string_view label(text + at, length - at);
    const auto matches = [&](std::string_view word) {
        if (label.size() < word.size()) {
            return false;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            const auto l = static_cast<unsigned char>(label[i]);
            const auto w = static_cast<unsigned char>(word[i]);
            // ASCII letters match in either case, while all other bytes, including those of
            // accented and Asian characters, must be identical.
            if (ascii_letter(w) ? (l | 0x20) != w : l != w) {
                return false;
            }
        }
        // The word must not run on into another ASCII letter: "No." reads as no and "Nothing" does
        // not, and "non" fails against "no" before matching its own entry.
        return label.size() == word.size() || !ascii_letter(static_cast<unsigned char>(label[word.size()]));
    };
    for (std::string_view word : kYesWords) {
        if (matches(word)) {
            return 1;
        }
    }
    for (std::string_view word : kNoWords) {
        if (matches(word)) {
            return 2;
        }
    }
    return 0;
}

// Lays out `count` 16-bit offsets followed by the strings in index order. Any bad offset or lack
// of room fails the whole table, and `replaced` is then unchanged. Entries that share one disc
// string each get their own copy, since each index may have its own translation.
int build_scene_strings(const SceneText &scene, uint8_t *output, size_t room, int *replaced) {
    const size_t offsets = 2 * static_cast<size_t>(scene.count);
    if (scene.count < 1 || offsets > room || offsets > kLargestTable) {
        return -1;
    }
    size_t end = offsets;
    int used = 0;
    for (int k = 0; k < scene.count; ++k) {
        const uint16_t at = kesh::le::read_u16(scene.strings + 2 * k);
        if (at >= scene.span) {
            return -1;
        }
        const uint8_t *disc = scene.strings + at;
        const size_t disc_length = remaster_text_ps1_length(disc, scene.span - at);
        const char *text = nullptr;
        const std::vector<uint8_t> mine = translated(scene, k, disc, disc_length, &text);
        if (mine.empty() && remaster_text_logging()) {
            kesh_native_diag("Text %s %d keeps the PS1's: %s", scene.name, k, text != nullptr ? text : "(none)");
        }
        const uint8_t *bytes = mine.empty() ? disc : mine.data();
        const size_t length = mine.empty() ? disc_length : mine.size();
        // Written as subtractions because `end` never exceeds either limit here, so neither side
        // can wrap.
        if (length > kLargestTable - end || length > room - end) {
            return -1;
        }
        // Offsets count from the table's start. With three strings of 10, 5 and 4 bytes they are
        // 6, 16 and 21, and the strings end at 25.
        kesh::le::write_u16(output + 2 * k, static_cast<uint16_t>(end));
        std::memcpy(output + end, bytes, length);
        end += length;
        used += mine.empty() ? 0 : 1;
    }
    // Zero bytes round the table up to a multiple of four, so 25 becomes 28.
    while (end % 4 != 0) {
        if (end >= room) {
            return -1;
        }
        output[end++] = 0;
    }
    *replaced += used;
    return static_cast<int>(end);
}

void dump_scene_strings(const char *name, const uint8_t *table, size_t size) {
    const char *folder = std::getenv("KESH_REMASTER_TEXT_DUMP");
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(remaster_text_language());
    if (folder == nullptr || folder[0] == '\0' || row == nullptr || row->code == nullptr) {
        return;
    }
    char path[4200];
    const int n = std::snprintf(path, sizeof path, "%s/%s_%s.bin", folder, row->code, name);
    // A path that would be cut short is dropped, so nothing is written under a wrong name.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        return;
    }
    if (std::FILE *file = std::fopen(path, "wb")) {
        const bool written = std::fwrite(table, 1, size, file) == size;
        // Buffered data may only fail to reach the disk at fclose, so its result counts too. It
        // stands first in the condition so that the file is closed even after a failed write, and
        // an incomplete dump is removed.
        if (std::fclose(file) != 0 || !written) {
            std::remove(path);
        }
    }
}

// Finds the scene's translations, checks the disc table, builds the new table in a separate buffer
// and only then splices it into `bytes`. Every early return comes before the first write, so a
// refused scene keeps its original contents and size.
int32_t kesh_remaster_text_scene(const char *name, uint8_t *bytes, int32_t size, size_t room) {
    const int language = kesh_native_remaster_text_in_use();
    if (language == 0 || name == nullptr || bytes == nullptr || size < kHeaderBytes ||
        static_cast<size_t>(size) > room || remaster_text_open(language) == 0) {
        return size;
    }
    const KeshPsb *psb = remaster_text_archive();
    std::string member;
    SceneText scene{};
    if (!scene_object(psb, name, &member, &scene.table)) {
        return size;
    }
    const uint32_t start = kesh::le::read_u32(bytes + kTableStartAt);
    const uint32_t end = kesh::le::read_u32(bytes + kTableEndAt);
    // The table must lie inside the file and hold at least one 2-byte offset.
    if (end > static_cast<uint32_t>(size) || start >= end || end - start <= 1) {
        return size;
    }
    scene.name = member.c_str();
    scene.strings = bytes + start;
    scene.limit = bytes + end;
    scene.span = end - start;
    // The strings start right after the offsets, so the first offset also gives the count: 8 means
    // four strings.
    const uint16_t first = kesh::le::read_u16(scene.strings);
    scene.count = first / 2;
    if (scene.count < 1 || scene.count > kMostStrings || 2u * static_cast<uint32_t>(scene.count) > scene.span) {
        return size;
    }
    // The translation must have as many strings as the disc table, or one fewer when the disc's
    // last string is empty. For five disc strings, member "5" must be absent; member "4" then
    // allows all five, and otherwise an empty fifth string together with member "3" allows four.
    const int d = scene.count;
    bool present = false;
    member_text(psb, scene.table, d, &present);
    if (present) {
        return size;
    }
    member_text(psb, scene.table, d - 1, &present);
    if (present) {
        scene.remaster_count = d;
    } else {
        const uint16_t last = kesh::le::read_u16(scene.strings + 2 * (d - 1));
        // The `first >= 4` test means at least two strings, which keeps the index d - 2 from going
        // negative.
        const bool last_empty = last < scene.span && scene.strings[last] == 0 && first >= 4;
        if (last_empty) {
            member_text(psb, scene.table, d - 2, &present);
        }
        if (!last_empty || !present) {
            return size;
        }
        scene.remaster_count = d - 1;
    }
    std::vector<uint8_t> table(static_cast<size_t>(d) * kRoomPerString);
    int replaced = 0;
    const int length = build_scene_strings(scene, table.data(), table.size(), &replaced);
    if (length < 0) {
        return size;
    }
    // Dumped before the size check below, so a table too large for the scene's buffer can still be
    // inspected.
    dump_scene_strings(scene.name, table.data(), static_cast<size_t>(length));
    const int64_t change = static_cast<int64_t>(length) - static_cast<int64_t>(scene.span);
    const int64_t new_size = static_cast<int64_t>(size) + change;
    if (new_size > static_cast<int64_t>(room) || new_size > INT32_MAX) {
        return size;
    }
    // The data behind the table has to move first, since a longer table would overwrite its
    // beginning. The ranges can overlap, hence memmove.
    std::memmove(bytes + start + length, bytes + end, static_cast<size_t>(size) - end);
    std::memcpy(bytes + start, table.data(), static_cast<size_t>(length));
    // Offsets at or past the old table end shift by the change in length, including the table's
    // own end entry. With a table from 40 to 100 that grows to 80 bytes, 100 becomes 120 while 40
    // stays.
    for (size_t i = 0; i < kHeaderOffsets; ++i) {
        const uint32_t offset = kesh::le::read_u32(bytes + 4 * i);
        if (offset >= end) {
            kesh::le::write_u32(bytes + 4 * i, static_cast<uint32_t>(offset + change));
        }
    }
    kesh_native_diag("The Remaster's %s text for %s, %d of %d strings.", kesh_remaster_text_language_row(language)->code,
                     scene.name, replaced, d);
    return static_cast<int32_t>(new_size);
}
