// The screens' string tables: each of the six entries answers a translated copy of the disc table it is
// given while remaster text is in use, else the disc table itself.
#include "src/remaster/screen_strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/text_languages.h"
#include "src/remaster/translations.h"

namespace {

// Length of the longest name list, the one in s_menu. Shorter lists leave null names behind them,
// which the loop in table_resource doesn't reach because it stops at the entry's own count.
constexpr int kMostTables = 34;
constexpr size_t kCopyBytes = 256 * 1024;
// Three bytes short of kCopyBytes. Ends stay below this limit, so 0x3FFFC is the largest; rounding
// that up to a multiple of four leaves it unchanged, and kBuiltLimit - end cannot wrap below zero.
constexpr size_t kBuiltLimit = 0x3FFFD;
constexpr size_t kLargestOffset = 0xFFFF;
constexpr size_t kConvertedRoom = 2048;
constexpr size_t kMostKeyed = 4096;
constexpr std::string_view kEndMark = "\xE2\x96\xBC";  // ▼

// Table names of one resource and its cached copy. The names follow the order of the resource's
// tables, and a null name means that table gets no translation. With tables at 0, names[0] alone
// is used.
struct TableResource {
    const char *label;
    int tables;  // 0: a single table
    std::array<const char *, kMostTables> names;
    std::vector<uint8_t> copy;
    int language;
    const void *source;
};

// clang-format off
TableResource s_menu = {"the menus", 34, {
    "menuhelp", "menucapt", nullptr, "abname", "artimhlp", "artiname", "deadhhlp", "deadname", "fairhlp", "fairname",
    "itemhlp", "itemname", "locuhlp", "locuname", "abhlp", "mgchlp", "mgcname", "monhlp", "monname", nullptr, nullptr,
    nullptr, "mythname", "techhlp", "techname", "typename", "quest", "gcolname", "syncname", "synchlp", "lbsize",
    "atype", "questhlp", nullptr}, {}, 0, nullptr};
TableResource s_shop = {"the shops", 4, {"itemhlp", "itemname", "typename", "mgcname"}, {}, 0, nullptr};
TableResource s_gosub = {"GOSUB's screens", 12, {"itemname", "itemhlp", "typename", "fairname", "fairhlp", "glm_act",
    "glm_hlp", "list", "monname", "atype", "mgcname", "gcolname"}, {}, 0, nullptr};
TableResource s_field_ui = {"FIELD's own words", 0, {"field"}, {}, 0, nullptr};
TableResource s_card = {"the card screens", 0, {"cardmes"}, {}, 0, nullptr};
TableResource s_zukan = {"the encyclopedia's names", 4, {nullptr, nullptr, "jtcont", "jtname"}, {}, 0, nullptr};
// clang-format on

struct Kept {
    const char *member;
    // Zero-based rank in the table, not the number in the archive's key.
    size_t index;
};
// Strings used even where the disc's are empty.
constexpr Kept kKeptWhenEmpty[] = {{"menucapt", 90}, {"menuhelp", 109}};

struct Keyed {
    uint64_t number;
    const char *text;  // null: not a string
};

// The number of a member key ending in hexadecimal digits (and perhaps ":"); false for any other key.
bool key_number(const char *key, uint64_t *number) {
    // Takes the longest run of hexadecimal digits at the end, so letters a to f directly before
    // the digits count too. "item_1F:" loses its colon, the run stops at the underscore, and 1F
    // gives 31.
    std::string_view k(key);
    if (!k.empty() && k.back() == ':') {
        k.remove_suffix(1);
    }
    size_t digits = 0;
    while (digits < k.size() && std::isxdigit(static_cast<unsigned char>(k[k.size() - 1 - digits]))) {
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    uint64_t v = 0;
    for (char c : k.substr(k.size() - digits)) {
        const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        // Clamps at UINT64_MAX instead of wrapping, so an overlong number sorts last rather than
        // among the small ones.
        v = v > (UINT64_MAX >> 4) ? UINT64_MAX : v << 4 | static_cast<uint64_t>(d);
    }
    *number = v;
    return true;
}

bool compare_keyed(const Keyed &a, const Keyed &b) { return a.number < b.number; }

// The member's numbered strings in the order of their numbers.
std::vector<Keyed> keyed_strings(const char *member) {
    std::vector<Keyed> out;
    const KeshPsb *psb = remaster_text_archive();
    uint64_t object = 0;
    // Without an archive, a name or a matching member the list is empty, and build_table then
    // keeps the disc strings.
    if (psb == nullptr || member == nullptr || kesh_psb_member(psb, psb->root, member, &object) != 0) {
        return out;
    }
    const uint64_t count = kesh_psb_members(psb, object);
    for (uint64_t i = 0; i < count && out.size() < kMostKeyed; ++i) {
        const char *key = nullptr;
        uint64_t value = 0;
        uint64_t number = 0;
        if (kesh_psb_member_at(psb, object, i, &key, &value) == 0 && key_number(key, &number)) {
            // A value that isn't a string is kept with a null text, so it still takes up a rank
            // and later strings don't slide onto the wrong index.
            out.push_back({number, kesh_psb_string(psb, value)});
        }
    }
    // build_table uses the position in this order, not the number: keys 1, 3 and 10 become ranks
    // 0, 1 and 2. The stable sort leaves equal numbers in archive order.
    std::stable_sort(out.begin(), out.end(), compare_keyed);
    return out;
}

bool kept_when_empty(const char *member, size_t index) {
    for (const Kept &kept : kKeptWhenEmpty) {
        if (member != nullptr && std::strcmp(member, kept.member) == 0 && index == kept.index) {
            return true;
        }
    }
    return false;
}

// The disc string at `at` with `room` bytes after it: its length to its end code, or 0 when it has none there.
size_t disc_string(const uint8_t *at, size_t room) {
    const size_t length = remaster_text_ps1_length(at, room);
    if (length == 0) {
        return 0;
    }
    // Ended inside the room only when the last whole unit read is an end code.
    size_t walked = 0;
    while (walked < length) {
        const FieldTextUnit unit = field_text_decode(at + walked, room - walked);
        if (unit.bytes > room - walked) {
            return 0;
        }
        walked += unit.bytes;
        // The end code is counted in the result, which is why build_table can read a length of 1
        // as an empty string and 0 as a failure.
        if (unit.kind == FieldTextUnitKind::Command &&
            (unit.command == FIELD_TEXT_CMD_END || unit.command == FIELD_TEXT_CMD_FINISH)) {
            return walked;
        }
    }
    return 0;
}

// The copy of the entry's disc table, or the disc table.
const void *table_resource(TableResource &entry, const void *disc) {
    const int language = kesh_native_remaster_text_in_use();
    if (disc == nullptr || language == 0) {
        return disc;
    }
    // The copy is looked up by language and disc address; the contents are not compared. The
    // pointer leads into entry.copy, so it holds until a build for another language or table
    // replaces that vector.
    if (!entry.copy.empty() && entry.language == language && entry.source == disc) {
        return entry.copy.data();
    }
    size_t room = 0;
    // A failure here or further down answers the disc table and leaves the entry untouched, so the
    // next call tries again and a copy handed out earlier stays valid.
    if (remaster_text_open(language) == 0 || !kesh_native_cd_known_room(disc, &room)) {
        return disc;
    }
    const auto *bytes = static_cast<const uint8_t *>(disc);
    const std::span<const uint8_t> all(bytes, room);
    std::vector<uint8_t> out(kCopyBytes, 0);
    int translated = 0;
    int total = 0;
    size_t end = 0;
    if (entry.tables == 0) {
        end = build_table(out.data(), out.size(), 0, bytes, room, entry.names[0], &translated, &total);
    } else {
        const auto count = static_cast<size_t>(entry.tables);
        // Names are matched to tables by position, so a resource with any other number of tables
        // is refused.
        if (kesh::le::read_u32(all, 0) != count || !kesh::le::fits(all, 4, 4 * count)) {
            return disc;
        }
        kesh::le::write_u32(out.data(), static_cast<uint32_t>(count));
        end = 4 + 4 * count;
        for (size_t t = 0; t < count && end != 0; ++t) {
            const uint32_t at = kesh::le::read_u32(bytes + 4 + 4 * t);
            const bool last = t + 1 == count;
            const uint32_t next = last ? 0 : kesh::le::read_u32(bytes + 8 + 4 * t);
            // Tables start on 4-byte boundaries: an end of 141 becomes 144. The skipped bytes are
            // zero from the vector's fill.
            end = (end + 3) & ~size_t{3};
            // Offsets may not step backwards or leave the room, else next - at would wrap to a
            // huge length in the copy below.
            if (at >= room || (!last && (next < at || next > room))) {
                end = 0;
                break;
            }
            kesh::le::write_u32(out.data() + 4 + 4 * t, static_cast<uint32_t>(end));
            // An unnamed inner table is copied byte for byte, since the next offset tells where it
            // ends. The last has no next offset, so it goes through build_table even without a
            // name, which finds the end of each string itself.
            if (entry.names[t] != nullptr || last) {
                end = build_table(out.data(), out.size(), end, bytes + at, room - at, entry.names[t], &translated,
                                  &total);
            } else if (next - at >= kBuiltLimit - end) {
                end = 0;
            } else {
                std::memcpy(out.data() + end, bytes + at, next - at);
                end += next - at;
            }
        }
    }
    // One table that cannot be built gives up the whole resource, so no half-translated copy is
    // cached.
    if (end == 0) {
        return disc;
    }
    out.resize(end);
    entry.copy = std::move(out);
    entry.language = language;
    entry.source = disc;
    kesh_native_diag("The Remaster's %s text for %s, %d of %d strings.", kesh_remaster_text_language_row(language)->code,
                     entry.label, translated, total);
    return entry.copy.data();
}

}  // namespace

size_t build_table(uint8_t *out, size_t out_size, size_t position, const uint8_t *disc, size_t disc_room,
                   const char *member, int *translated, int *total) {
    const size_t limit = std::min(out_size, kBuiltLimit);
    if (disc_room < 2 || position >= limit) {
        return 0;
    }
    // The strings follow the offsets directly, so the first offset is twice the count: 6 means
    // three strings.
    const size_t count = kesh::le::read_u16(disc) / 2;
    if (2 * count > disc_room || 2 * count >= limit - position) {
        return 0;
    }
    const std::vector<Keyed> strings = keyed_strings(member);
    std::array<uint8_t, kConvertedRoom> converted{};
    size_t at = position + 2 * count;
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = kesh::le::read_u16(disc + 2 * i);
        const size_t length = offset < disc_room ? disc_string(disc + offset, disc_room - offset) : 0;
        // Translations can be longer than the disc's strings and push a later start past what 16
        // bits hold; the table is then refused rather than written with a cut offset.
        if (length == 0 || at - position > kLargestOffset) {
            return 0;
        }
        const uint8_t *text = disc + offset;
        size_t size = length;
        const char *translation = i < strings.size() ? strings[i].text : nullptr;
        const bool disc_empty = length == 1;
        // An empty disc string stays empty unless kKeptWhenEmpty lists it. If the translation is
        // missing, empty, opens with the end mark or doesn't convert, the disc string is used.
        if (translation != nullptr && translation[0] != '\0' && !std::string_view(translation).starts_with(kEndMark) &&
            (!disc_empty || kept_when_empty(member, i))) {
            const int n = remaster_text_convert(translation, converted.data(), converted.size());
            if (n > 0) {
                text = converted.data();
                size = static_cast<size_t>(n);
                ++*translated;
            }
        }
        // Refusing a size equal to the space left keeps at below limit, so limit - at cannot wrap
        // on the next turn.
        if (size >= limit - at) {
            return 0;
        }
        // Offsets count from the table's own start, not from out: with position 144 and three
        // strings, the first one lies at 150 and 6 is stored.
        kesh::le::write_u16(out + position + 2 * i, static_cast<uint16_t>(at - position));
        std::memcpy(out + at, text, size);
        at += size;
        ++*total;
    }
    return at;
}

// Each entry point has its own TableResource, so building one screen's copy doesn't invalidate
// another's.
const void *kesh_native_text_menu(const void *table) { return table_resource(s_menu, table); }

const void *kesh_native_text_gosub(const void *table) { return table_resource(s_gosub, table); }

const void *kesh_native_text_field_ui(const void *table) { return table_resource(s_field_ui, table); }

const void *kesh_native_text_card(const void *table) { return table_resource(s_card, table); }

const uint8_t *kesh_native_text_shop(const uint8_t *table) {
    return static_cast<const uint8_t *>(table_resource(s_shop, table));
}

const uint8_t *kesh_native_text_zukan(const uint8_t *table) {
    return static_cast<const uint8_t *>(table_resource(s_zukan, table));
}
