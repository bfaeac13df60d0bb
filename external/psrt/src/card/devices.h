#pragma once
// What the card files and the low-level card calls share: the two device folders.

namespace psrt::card {

// The device folders of "bu00:" and "bu10:", in the working folder.
inline constexpr const char *kDeviceFolders[] = {"bu00", "bu10"};

// Creates a device folder, readable by its owner only, unless it exists.
void make_device_folder(const char *folder);

// Whether `path` names a card device ("bu", two characters and ":").
bool is_card_device_path(const char *path);

}  // namespace psrt::card
