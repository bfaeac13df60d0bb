#pragma once
// Files on a card and the names of the game's saves. A card path is the slot's device, "bu00:" or "bu10:",
// and a name of at most 20 characters. A save is named by the game's prefix (the field's image holds it; its
// first 12 characters count), the save's serial in upper-case hexadecimal without leading zeros (1 to 5
// digits), a marker ("+" for a cleared game saved from the field, else "-") and the save's number as one
// decimal digit, such as the prefix and "1A-3". Listings know the game's saves by the prefix alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The field unit's bindings hold these.
extern unsigned char g_kesh_save_filename_prefix[16];
extern unsigned char g_kesh_save_dummy_filename[20];  // the name a save is first written under
extern unsigned char g_kesh_pocketstation_filename_prefix[16];
extern unsigned char g_kesh_pocketstation_dummy_filename[20];
extern unsigned char g_new_save_entry_prefix[12];  // the row the save screen adds for a new save
extern unsigned char g_card_full_entry_name[12];   // the row the save screen adds to a full card

inline constexpr size_t kSavePrefixChars = 12;
inline constexpr size_t kNewSavePrefixChars = 8;
inline constexpr size_t kCardFullNameChars = 9;
inline constexpr size_t kCardNameChars = 20;
inline constexpr size_t kCardPathBytes = 64;
// The largest serial that five digits hold.
inline constexpr uint32_t kLargestSaveSerial = 0xFFFFF;
inline constexpr char kClearedMarker = '+';
inline constexpr char kPlainMarker = '-';

struct SaveNameFields {
    uint32_t serial;
    char marker;
    uint32_t number;  // up to 2 hexadecimal digits after the marker
};

std::string_view save_filename_prefix();
std::string_view save_dummy_filename();
std::string_view pocketstation_filename_prefix();
std::string_view pocketstation_dummy_filename();
std::string_view new_save_entry_prefix();
std::string_view card_full_entry_name();

// The slot's device and the name, at most 20 characters of it, into kCardPathBytes bytes.
void card_path(char *path, int32_t slot, std::string_view name);

// A save's name into kCardNameChars + 1 bytes; a serial past five digits is held at the largest.
void format_save_name(char *name, uint32_t serial, bool cleared, int32_t number);
// Whether the name begins with the game's prefix.
bool is_own_save_name(std::string_view name);
// The fields of one of the game's save names; nothing for another file's name.
std::optional<SaveNameFields> parse_save_name(std::string_view name);
