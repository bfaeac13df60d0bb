// Card paths and save names.
#include "game/src/overlays/common/save_names.h"

#include "game/src/overlays/common/encoded_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kDevice[] = "bu00:";
constexpr size_t kDeviceChars = sizeof kDevice - 1;
constexpr size_t kSlotCharacter = 2;
constexpr int32_t kSerialDigits = 5;

std::string_view bounded(const unsigned char *text, size_t limit) {
    const char *chars = reinterpret_cast<const char *>(text);
    return {chars, strnlen(chars, limit)};
}

}  // namespace

std::string_view save_filename_prefix() { return bounded(g_kesh_save_filename_prefix, kSavePrefixChars); }

std::string_view save_dummy_filename() { return bounded(g_kesh_save_dummy_filename, sizeof g_kesh_save_dummy_filename); }

std::string_view pocketstation_filename_prefix() {
    return bounded(g_kesh_pocketstation_filename_prefix, kSavePrefixChars);
}

std::string_view pocketstation_dummy_filename() {
    return bounded(g_kesh_pocketstation_dummy_filename, sizeof g_kesh_pocketstation_dummy_filename);
}

std::string_view new_save_entry_prefix() { return bounded(g_new_save_entry_prefix, kNewSavePrefixChars); }

std::string_view card_full_entry_name() { return bounded(g_card_full_entry_name, kCardFullNameChars); }

void card_path(char *path, int32_t slot, std::string_view name) {
    std::memcpy(path, kDevice, kDeviceChars);
    path[kSlotCharacter] = static_cast<char>(path[kSlotCharacter] + slot);
    const size_t chars = std::min(name.size(), kCardNameChars);
    std::memcpy(path + kDeviceChars, name.data(), chars);
    path[kDeviceChars + chars] = 0;
}

void format_save_name(char *name, uint32_t serial, bool cleared, int32_t number) {
    const std::string_view prefix = save_filename_prefix();
    char *out = std::copy(prefix.begin(), prefix.end(), name);
    format_hex(out, std::min(serial, kLargestSaveSerial), kSerialDigits);
    out += std::strlen(out);
    *out++ = cleared ? kClearedMarker : kPlainMarker;
    *out++ = static_cast<char>('0' + static_cast<uint32_t>(number) % 10);
    *out = 0;
}

bool is_own_save_name(std::string_view name) {
    const std::string_view prefix = save_filename_prefix();
    return name.substr(0, prefix.size()) == prefix;
}

std::optional<SaveNameFields> parse_save_name(std::string_view name) {
    if (!is_own_save_name(name)) {
        return std::nullopt;
    }
    const std::string_view fields = name.substr(save_filename_prefix().size());
    const size_t marker = skip_hex_digits(fields);
    return SaveNameFields{parse_hex(fields, kSerialDigits), marker < fields.size() ? fields[marker] : '\0',
                          parse_hex_suffix_byte(fields)};
}
