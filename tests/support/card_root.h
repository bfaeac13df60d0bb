#pragma once
// Memory cards as the game keeps them, for tests: a card root with slot folders holding saves in whole
// 8,192-byte blocks and whatever else users leave there (dot files, folders, links, stray files), and the
// game's 16,384-byte save with the mods' optional records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/folder_tree.h"

namespace kesh::test {

inline constexpr size_t kCardBlockBytes = 8192;

class CardRoot {
public:
    // Creates the root, with no slot folder.
    explicit CardRoot(std::filesystem::path root);

    CardRoot &slot(int slot);  // an empty slot folder
    // A save of `blocks` whole blocks of bytes that depend on its name only.
    CardRoot &save(int slot, const std::string &name, int blocks);
    // Any bytes under any name (a stray file, a dot file, a save of a wrong size).
    CardRoot &file(int slot, const std::string &name, const Bytes &bytes);
    CardRoot &folder(int slot, const std::string &name);
    CardRoot &link(int slot, const std::string &name, const std::filesystem::path &target);

    // The bytes `save` writes for a name and block count.
    static Bytes save_bytes(const std::string &name, int blocks);

    const std::filesystem::path &root() const { return tree_.root(); }
    // The names in the slot's folder, sorted.
    std::vector<std::string> names(int slot) const;
    std::filesystem::path slot_path(int slot) const;
    std::filesystem::path path(int slot, const std::string &name) const { return slot_path(slot) / name; }

private:
    FolderTree tree_;
};

// A PocketStation pet file as a PocketStation leaves it on a card: 49,152 bytes, the application's 768-byte
// header first, then the transfer record: the growth (at 768), the reward count (772), the rewards (776, at
// most 50 item numbers), and the pet record (856, 96 bytes: its first name byte, its progress word at 880
// with the level in the low byte, its unique id at 948). Every other byte is zero.
struct PetFile {
    static constexpr size_t kBytes = 49152;
    static constexpr size_t kHeaderBytes = 768;
    static constexpr size_t kGrowthAt = 768, kRewardCountAt = 772, kRewardsAt = 776, kPetAt = 856;
    static constexpr size_t kProgressAt = 880, kUniqueIdAt = 948, kPetBytes = 96;

    Bytes header = Bytes(kHeaderBytes, 0);
    int32_t growth = 0;
    uint32_t reward_count = 0;
    Bytes rewards;  // the first 50 are written
    uint8_t first_name = 'P';
    uint32_t progress = 0;
    int32_t unique_id = 1;

    Bytes bytes() const;
};

// FNV-1a, 32 bits: the check of the mods' records.
uint32_t fnv1a32(const uint8_t *bytes, size_t size);

// The game's save: 16,384 bytes with its game id at 596 and the magic "ESK\0" at 13,284, the rest filled
// with bytes that are no record; the seed record ("KSHSEED1", at 13,288) and the options record
// ("KSHOPTS1", at 13,320) when asked for, with valid checks.
class GameSave {
public:
    static constexpr size_t kBytes = 16384;
    static constexpr size_t kGameIdOffset = 596;
    static constexpr size_t kMagicOffset = 13284;
    static constexpr size_t kSeedRecordOffset = 13288;
    static constexpr size_t kSeedRecordBytes = 20;
    static constexpr size_t kOptionsRecordOffset = 13320;

    GameSave();
    GameSave &game_id(uint16_t id);
    GameSave &without_magic();
    // A record for the save's game id, or for `game_id` when given.
    GameSave &seed_record(uint32_t seed, std::optional<uint16_t> game_id = std::nullopt);
    GameSave &options_record(std::string_view text, std::optional<uint16_t> game_id = std::nullopt);
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

}  // namespace kesh::test
