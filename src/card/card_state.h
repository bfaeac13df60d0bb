#pragma once
// What the card layer's modules share: the card's sizes, the root, the save-name rules, the listing, the
// event groups and whether a file is open.

#include "src/card/card.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesh::card {

inline constexpr int kSlotCount = 2;
inline constexpr int64_t kBlockBytes = 8192;
inline constexpr int kCardBlocks = 15;
inline constexpr int64_t kSaveBytesMax = kCardBlocks * kBlockBytes;
inline constexpr int kSectorBytes = 128;
inline constexpr int kSectorsPerBlock = kBlockBytes / kSectorBytes;
// Sectors 0 to 63 are the console card's directory block, which the host never serves.
inline constexpr int kFirstSaveSector = kSectorsPerBlock;
inline constexpr int kLastSector = kSectorsPerBlock * (kCardBlocks + 1) - 1;
inline constexpr size_t kSaveNameLimit = 20;
inline constexpr size_t kPathLimit = 4095;
inline constexpr int kTableSize = 8;

// Event groups: the software card descriptor's and the hardware one's.
inline constexpr int kSoftwareGroup = 0;
inline constexpr int kHardwareGroup = 1;

// --- The root (card_root.cpp).

// Settles the root when it is not settled yet; null (errno EINVAL) when it cannot be.
const char *settled_root();
// The slot's folder below the settled root; nothing, with errno EINVAL for a bad slot or a root that
// cannot be settled, or ENAMETOOLONG for a path of 4,096 characters or more.
std::optional<std::string> slot_folder_path(int slot);

// --- Names (card_listing.cpp).

// A save name: 1 to 20 characters, not beginning with ".", no character below 0x20 and none of
// "*", "/", ":", "?", "\".
bool valid_save_name(std::string_view name);

struct CardPath {
    int slot;
    std::string_view name;
};
// The slot and the name after "bu00:" or "bu10:"; nothing for any other device.
std::optional<CardPath> split_card_path(const char *path);
// The slot of console channel 0x00 or 0x10, else -1.
int channel_slot(long channel);

// --- The listing (card_listing.cpp).

struct Listing {
    std::array<KeshNativeCardEntry, kCardBlocks> entries{};
    int count = 0;
    int cursor = 0;
};
const Listing &listing();
void reset_listing();
// Lists the slot: the blocks in use (left-out saves included), or -1 with an empty listing when the slot
// cannot be read or holds anything that breaks the card's rules.
int read_listing(int slot);

// --- Events (card_events.cpp).

// Every open event of the group becomes pending exactly when it waits for `spec`.
void signal_event(int group, uint32_t spec);

// --- Files (card_files.cpp).

bool any_file_open();

}  // namespace kesh::card
