// Translated item names: the name the game is about to show, in its own encoding, looked up by its 64-bit
// FNV-1a hash in a table of the language's names, made on first use from the fixed items, the workshop's
// materials and types joined in the language's word order, and the English archive's names.
#include "src/remaster/scene_strings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/translations.h"

namespace {

// A power of two, so that kSlotMask can wrap a probe from the last slot to the first with one
// bitwise and.
constexpr size_t kSlots = 8192;
constexpr uint64_t kSlotMask = kSlots - 1;
// The longest name, in encoded bytes without the end, that is looked up; a longer one keeps the
// text it came with.
constexpr size_t kMostHashed = 32;
constexpr size_t kMostWord = 127;
constexpr size_t kMostMade = 63;
constexpr size_t kConvertedRoom = 256;
constexpr int kLanguages = 8;
constexpr int kTypeNames = 36;
// The 36 types fall into kGroups by sixteens: 0 to 15 are "wpn", 16 to 31 "arm" and 32 to 35
// "ist".
constexpr int kTypesPerGroup = 16;
constexpr int kMaterials = 64;
constexpr size_t kNameOffsets = kTypeNames + kMaterials;
constexpr size_t kListStartAt = 16;
constexpr size_t kListEndAt = 20;
// The 4 bytes of head and 100 two-byte offsets (36 types, then 64 materials) make 204, so a record
// of this size has its whole offset table. Change it together with those counts.
constexpr size_t kNamesRecordLeast = 204;
constexpr size_t kNamesRecordHead = 4;
constexpr uint8_t kNamesRecordMark[2] = {8, 0};
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::string_view kEndMark = "\xE2\x96\xBC";  // ▼
constexpr const char *kGroups[] = {"wpn", "arm", "ist"};
constexpr int kFrench = 3;
constexpr int kSpanish = 4;

// A fixed item: the hash of the name the game shows, and the archive key of its translation. The
// key's first three letters are also the name of the table that holds it.
struct ItemTemplate {
    uint64_t hash;
    const char *key;
};
constexpr ItemTemplate s_item_templates[] = {
#include "src/remaster/item_templates.inc"
};

// What a French material beginning with a vowel takes: "d'" (these beginnings), else "de ".
constexpr std::string_view kFrenchVowels[] = {"A", "E", "I", "O", "U", "Y", "a", "e", "i", "o", "u", "y",
                                              "\xC3\x80", "\xC3\x82", "\xC3\x89", "\xC3\x88", "\xC3\x8A",
                                              "\xC3\x8E", "\xC3\x94", "\xC3\x9B"};

// One slot of the open-addressed table. An empty text is the only mark of a free slot, so no name
// with empty text may be stored.
struct ItemName {
    uint64_t hash = 0;
    std::vector<uint8_t> text;  // empty: the slot is free
};

// One language's table. The slots are allocated once and never grow or move, and no entry is
// removed, which is why a pointer to a slot's text can be handed to the game.
struct ItemNames {
    std::vector<ItemName> slots = std::vector<ItemName>(kSlots);
    size_t filled = 0;
    bool full_said = false;
};

// Indexed by the language number itself, which runs from 1 to 8, so entry 0 stays unused. An entry
// is null until that language is first asked for.
std::array<std::unique_ptr<ItemNames>, kLanguages + 1> s_item_names;

// The slot holding `hash`, or the free slot where it would go.
ItemName &slot_of(ItemNames &names, uint64_t hash) {
    // Linear probing from the hash's low 13 bits: if slot 8191 is taken by another hash, slot 0 is
    // tried next. The loop ends only because add_item_name keeps one slot free.
    size_t at = hash & kSlotMask;
    while (!names.slots[at].text.empty() && names.slots[at].hash != hash) {
        at = (at + 1) & kSlotMask;
    }
    return names.slots[at];
}

// Tells whether a converted name holds a line break or a choice command, which would not suit a
// one-line name. It steps by whole decoded units, so a byte inside a longer unit isn't mistaken
// for a command.
bool unwanted(const uint8_t *text, size_t length) {
    size_t at = 0;
    while (at < length) {
        const FieldTextUnit unit = field_text_decode(text + at, length - at);
        if (unit.kind == FieldTextUnitKind::Command &&
            (unit.command == FIELD_TEXT_CMD_NEWLINE || unit.command == FIELD_TEXT_CMD_CHOICE)) {
            return true;
        }
        at += unit.bytes;
    }
    return false;
}

// The encoded name's length before its terminator, or more than `most` when it is longer.
size_t name_length(const uint8_t *name, size_t most) {
    size_t n = 0;
    // Reads no more than `most` + 1 bytes: with `most` at 32, a name of 40 bytes gives 33, which
    // callers recognise as too long.
    while (n <= most && name[n] != 0) {
        ++n;
    }
    return n;
}


// The made item's name in the language's word order, in `out` (room bytes); false when it does not fit.
bool word_order(int language, const char *material, const char *type, char *out, size_t room) {
    int n = 0;
    switch (language) {
    case 2:
        n = std::snprintf(out, room, "%s-%s", material, type);
        break;
    case kFrench: {
        bool vowel = false;
        for (std::string_view v : kFrenchVowels) {
            // Compares UTF-8 bytes, so an accented capital matches on both of its bytes. With the
            // type "Casque", "Acier" gives "Casque d'Acier" and "Fer" gives "Casque de Fer".
            vowel = vowel || std::strncmp(material, v.data(), v.size()) == 0;
        }
        n = std::snprintf(out, room, "%s %s%s", type, vowel ? "d'" : "de ", material);
        break;
    }
    case kSpanish:
        n = std::snprintf(out, room, "%s %s", type, material);
        break;
    // These languages join the two words with nothing between them.
    case 5:
    case 7:
    case 8:
        n = std::snprintf(out, room, "%s%s", material, type);
        break;
    default:
        n = std::snprintf(out, room, "%s %s", material, type);
        break;
    }
    // snprintf returns the length the whole text needs, so a result equal to `room` already means
    // that the last byte was cut off.
    return n >= 0 && static_cast<size_t>(n) < room;
}

// Copies the string at table/key, up to the first end mark, into `output`, which must have room
// for kMostWord + 1 bytes. Returns 0 for a null archive, a missing key, an empty word or one over
// 127 bytes; a long word is refused, not cut.
int remaster_word(const KeshPsb *psb, const char *table, const char *key, char *output) {
    uint64_t object = 0;
    uint64_t member = 0;
    if (psb == nullptr || kesh_psb_member(psb, psb->root, table, &object) != 0 ||
        kesh_psb_member(psb, object, key, &member) != 0) {
        return 0;
    }
    const char *text = kesh_psb_string(psb, member);
    if (text == nullptr) {
        return 0;
    }
    const std::string_view all(text);
    // Without a mark, find gives npos, the largest size_t, and min then picks the whole string.
    const size_t length = std::min(all.find(kEndMark), all.size());
    if (length < 1 || length > kMostWord) {
        return 0;
    }
    std::memcpy(output, text, length);
    output[length] = '\0';
    return 1;
}

// Converts `text` to the game's encoding and stores it under `hash`. The first text stored for a
// hash stays, so the order in which the callers add their sources is their order of precedence.
void add_item_name(ItemNames &names, uint64_t hash, const char *text) {
    uint8_t converted[kConvertedRoom];
    const int n = remaster_text_convert(text, converted, sizeof converted);
    if (n < 2 || unwanted(converted, static_cast<size_t>(n))) {
        return;
    }
    ItemName &slot = slot_of(names, hash);
    // Tested before the table's room, so a name that is already there never sets off the message
    // about a full table.
    if (!slot.text.empty()) {
        return;
    }
    if (names.filled + 1 >= kSlots) {
        // One slot stays free, so that every probe ends.
        if (!names.full_said) {
            kesh_native_diag("The Remaster's item names fill their table; the rest keep the PS1's names.");
            names.full_said = true;
        }
        return;
    }
    slot.hash = hash;
    slot.text.assign(converted, converted + n);
    ++names.filled;
}

// Pairs the English archive with the language's own (`mine`) by group and key: the English word,
// once encoded, gives the hash, and the word under the same key in `mine` gives the text. A key
// that either archive lacks is skipped.
void add_english_names(ItemNames &names, const KeshPsb *mine) {
    char path[4200];
    const int n = std::snprintf(path, sizeof path, "%s/text/%s.psb.m", kesh_native_remaster_root(), "EN_US");
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        return;
    }
    uint64_t size = 0;
    // `english` only points into this buffer, so the buffer has to live until the archive is
    // closed at the end.
    std::unique_ptr<uint8_t, decltype(&std::free)> data(kesh_remaster_load(path, &size), &std::free);
    KeshPsb english{};
    if (data == nullptr || kesh_psb_open(&english, data.get(), size) != 0) {
        return;
    }
    for (const char *group : kGroups) {
        uint64_t object = 0;
        if (kesh_psb_member(&english, english.root, group, &object) != 0) {
            continue;
        }
        const uint64_t count = kesh_psb_members(&english, object);
        for (uint64_t i = 0; i < count; ++i) {
            const char *key = nullptr;
            uint64_t value = 0;
            char word[kMostWord + 1];
            char translated[kMostWord + 1];
            uint8_t encoded[kConvertedRoom];
            if (kesh_psb_member_at(&english, object, i, &key, &value) != 0 ||
                remaster_word(&english, group, key, word) == 0 || remaster_word(mine, group, key, translated) == 0) {
                continue;
            }
            const int length = remaster_text_convert(word, encoded, sizeof encoded);
            if (length < 2) {
                continue;
            }
            const size_t bytes = name_length(encoded, kMostHashed);
            if (bytes <= kMostHashed) {
                add_item_name(names, remaster_item_name_hash(encoded, bytes), translated);
            }
            // The name is also entered without its spaces, so that either spelling is found: an
            // encoded name of 10 bytes with one space adds a second key of 9 bytes. A name without
            // spaces would only repeat its first key and is passed over.
            std::vector<uint8_t> closed;
            for (size_t b = 0; b < bytes; ++b) {
                if (encoded[b] != ' ') {
                    closed.push_back(encoded[b]);
                }
            }
            if (closed.size() < bytes && closed.size() <= kMostHashed) {
                add_item_name(names, remaster_item_name_hash(closed.data(), closed.size()), translated);
            }
        }
    }
    kesh_psb_close(&english);
}

// Steps 3 and 4: false when the workshop's names cannot be read.
bool add_workshop_names(ItemNames &names, int language, const KeshPsb *psb) {
    const KeshDiscFilesProvider *disc = kesh_disc_files_provider();
    const char *root = kesh_native_cd_get_disc_root();
    char path[4200];
    const int n = std::snprintf(path, sizeof path, "%s/ESK/MAPINFO/MHM_ALC0.IMG", root != nullptr ? root : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        return false;
    }
    size_t size = 0;
    std::unique_ptr<uint8_t, decltype(&std::free)> file(disc->read(disc->context, path, &size), &std::free);
    // These pointers lead into `file`, which must therefore stay alive through the loops below.
    const std::vector<const uint8_t *> disc_names =
        file != nullptr ? remaster_workshop_names(file.get(), size) : std::vector<const uint8_t *>{};
    if (disc_names.empty()) {
        return false;
    }
    for (int j = 0; j < kTypeNames; ++j) {
        char key[16];
        char type[kMostWord + 1];
        // Type 17 gives "arm_01:" and type 35 gives "ist_03:"; the number within the group is in
        // hexadecimal.
        std::snprintf(key, sizeof key, "%s_%02x:", kGroups[j / kTypesPerGroup], j % kTypesPerGroup);
        if (disc_names[j] == nullptr || remaster_word(psb, "name", key, type) == 0) {
            continue;
        }
        for (int k = 0; k < kMaterials; ++k) {
            char material[kMostWord + 1];
            std::snprintf(key, sizeof key, "mtr_%02x:", k);
            const uint8_t *disc_material = disc_names[kTypeNames + k];
            if (disc_material == nullptr || remaster_word(psb, "name", key, material) == 0) {
                continue;
            }
            // strlen is allowed here because remaster_workshop_names leaves null any name without
            // a terminator inside the file.
            const size_t m = std::strlen(reinterpret_cast<const char *>(disc_material));
            const size_t t = std::strlen(reinterpret_cast<const char *>(disc_names[j]));
            if (m + t > kMostMade) {
                continue;
            }
            uint8_t made[kMostMade];
            // The hash is taken over the disc's material and type joined directly, material first,
            // whatever the language; only the translated text follows the language's word order.
            std::memcpy(made, disc_material, m);
            std::memcpy(made + m, disc_names[j], t);
            // The longest case is the French one: 127 bytes of type, a space, "de " and 127 bytes
            // of material make 258, and 259 with the terminator, out of 262.
            char text[2 * kMostWord + 8];
            if (word_order(language, material, type, text, sizeof text)) {
                add_item_name(names, remaster_item_name_hash(made, m + t), text);
            }
        }
    }
    // Comes after the made names, so where both give the same hash the made name stays.
    add_english_names(names, psb);
    return true;
}

// Returns the language's table, building it on the first call. The caller must have checked that
// `language` is 1 to 8 and have opened its text, since the words come from the archive open at
// that moment.
ItemNames *item_names(int language) {
    if (s_item_names[language] != nullptr) {
        return s_item_names[language].get();
    }
    const KeshPsb *psb = remaster_text_archive();
    auto names = std::make_unique<ItemNames>();
    // The fixed items go in first and so win over a made or English name with the same hash.
    for (const ItemTemplate &item : s_item_templates) {
        char table[4] = {};
        // Three letters copied into four zeroed bytes leave a terminated table name: "wpn" from a
        // key that begins "wpn_".
        std::memcpy(table, item.key, 3);
        char text[kMostWord + 1];
        if (remaster_word(psb, table, item.key, text) != 0) {
            add_item_name(*names, item.hash, text);
        }
    }
    if (!add_workshop_names(*names, language, psb)) {
        kesh_native_diag("The workshop's names of materials and types aren't readable, so made items keep the "
                         "PS1's names.");
    }
    // Stored even when the workshop's names could not be read, so neither the attempt nor the
    // message is repeated for this language.
    s_item_names[language] = std::move(names);
    return s_item_names[language].get();
}

}  // namespace

// Finds the names record in the file's section and returns 100 pointers into `file`, types first
// and then materials, with null for a name that doesn't end inside the file. The result is empty
// when the section or the record isn't found.
std::vector<const uint8_t *> remaster_workshop_names(const uint8_t *file, size_t size) {
    const std::span<const uint8_t> all(file, size);
    const auto start = kesh::le::read_u32(all, kListStartAt);
    const auto end = kesh::le::read_u32(all, kListEndAt);
    if (!start || !end || *start > *end || *end > size || *end - *start < 4) {
        return {};
    }
    // The section opens with a table of 32-bit offsets, and the first offset, pointing just past
    // the table, also tells its length: a first offset of 12 means 3 entries.
    const uint32_t count = kesh::le::read_u32(file + *start) / 4;
    if (count > (*end - *start) / 4) {
        return {};
    }
    for (uint32_t e = 0; e < count; ++e) {
        const uint64_t record = uint64_t{*start} + kesh::le::read_u32(file + *start + 4 * e);
        // The size test has to stand first, as it keeps the reads of the mark and of the offset
        // table inside the section.
        if (record + kNamesRecordLeast > *end || file[record] != kNamesRecordMark[0] ||
            file[record + 1] != kNamesRecordMark[1]) {
            continue;
        }
        const uint64_t base = record + kNamesRecordHead;
        std::vector<const uint8_t *> names(kNameOffsets, nullptr);
        for (size_t i = 0; i < kNameOffsets; ++i) {
            // Name offsets count from the byte after the 4-byte head, not from the start of the
            // record.
            const uint64_t at = base + kesh::le::read_u16(file + base + 2 * i);
            if (at < size && std::memchr(file + at, 0, size - at) != nullptr) {
                names[i] = file + at;
            }
        }
        return names;
    }
    return {};
}

// FNV-1a: the xor comes before the multiplication, and the product wraps at 64 bits by design. The
// stored template hashes are compared with this result, so any change here would stop them
// matching.
uint64_t remaster_item_name_hash(const uint8_t *bytes, size_t length) {
    uint64_t hash = kFnvBasis;
    for (size_t i = 0; i < length; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// Returns either `name` itself or a pointer into the language's table, which the caller must not
// free. Whatever can't be translated comes back unchanged, so a null result only follows a null
// `name`.
const uint8_t *kesh_native_text_item_name(const uint8_t *name) {
    const int language = kesh_native_remaster_text_in_use();
    if (name == nullptr || name[0] == 0 || language < 1 || language > kLanguages) {
        return name;
    }
    const size_t length = name_length(name, kMostHashed);
    // The text must be opened before item_names runs, because that reads the archive opened here.
    if (length > kMostHashed || remaster_text_open(language) == 0) {
        return name;
    }
    ItemNames *names = item_names(language);
    const uint64_t hash = remaster_item_name_hash(name, length);
    // On a miss this is the free slot where the hash would go; its empty text is what sends the
    // game's own name back.
    const ItemName &slot = slot_of(*names, hash);
    return slot.text.empty() ? name : slot.text.data();
}
