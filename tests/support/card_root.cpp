/*
 * Lays out memory card folders on disk and composes the byte images of a game save and a pet file.
 * CardRoot turns a slot number and a name into a path such as slot0/name and leaves the disk work
 * to its FolderTree. GameSave starts from fixed filler and lets chained calls stamp the game id,
 * magic and records over it, each record closed by an FNV-1a check of its own bytes. PetFile keeps
 * plain fields and builds its image only when bytes() is called.
 */
#include "tests/support/card_root.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kesh::test {

namespace fs = std::filesystem;

CardRoot::CardRoot(fs::path root) : tree_(std::move(root)) {}

fs::path CardRoot::slot_path(int slot) const { return root() / ("slot" + std::to_string(slot)); }

// Directory order is unspecified, hence the sort. Folders, links and dot files are listed too, and
// a slot without a folder throws.
std::vector<std::string> CardRoot::names(int slot) const {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(slot_path(slot))) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

CardRoot &CardRoot::slot(int slot) {
    tree_.folder("slot" + std::to_string(slot));
    return *this;
}

// The seed is std::hash of the name, which may differ between standard libraries, so compare with
// this function's result and not with stored bytes. The one-block save of a name equals the first
// block of its two-block save.
Bytes CardRoot::save_bytes(const std::string &name, int blocks) {
    return random_bytes(static_cast<size_t>(blocks) * kCardBlockBytes, std::hash<std::string>{}(name));
}

CardRoot &CardRoot::save(int slot, const std::string &name, int blocks) {
    return file(slot, name, save_bytes(name, blocks));
}

CardRoot &CardRoot::file(int slot, const std::string &name, const Bytes &bytes) {
    tree_.file("slot" + std::to_string(slot) + "/" + name, bytes);
    return *this;
}

CardRoot &CardRoot::folder(int slot, const std::string &name) {
    tree_.folder("slot" + std::to_string(slot) + "/" + name);
    return *this;
}

CardRoot &CardRoot::link(int slot, const std::string &name, const fs::path &target) {
    tree_.link("slot" + std::to_string(slot) + "/" + name, target);
    return *this;
}

// The XOR comes before the multiplication, and the product wraps at 32 bits. Empty input gives the
// starting value.
uint32_t fnv1a32(const uint8_t *bytes, size_t size) {
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x01000193u;
    }
    return hash;
}

namespace {

// The magic must have at least 8 characters. The id follows it, low byte first.
void put_record_head(Bytes &save, size_t at, std::string_view magic, uint16_t game_id) {
    std::memcpy(save.data() + at, magic.data(), 8);
    save[at + 8] = static_cast<uint8_t>(game_id);
    save[at + 9] = static_cast<uint8_t>(game_id >> 8);
}

void put_u32(Bytes &save, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        save[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

}  // namespace

GameSave::GameSave() : bytes_(random_bytes(kBytes, 0x5A7E)) {
    // Filler that spells no record: the record areas start with bytes no magic has.
    std::memset(bytes_.data() + kSeedRecordOffset, 0xEE, kSeedRecordBytes);
    // One byte is enough here, because the magic of this record starts with K.
    bytes_[kOptionsRecordOffset] = 0xEE;
    std::memcpy(bytes_.data() + kMagicOffset, "ESK\0", 4);
    game_id(1);
}

GameSave &GameSave::game_id(uint16_t id) {
    bytes_[kGameIdOffset] = static_cast<uint8_t>(id);
    bytes_[kGameIdOffset + 1] = static_cast<uint8_t>(id >> 8);
    return *this;
}

GameSave &GameSave::without_magic() {
    std::memset(bytes_.data() + kMagicOffset, 0, 4);
    return *this;
}

// The id is taken from the save at the time of the call, so game_id() has to come first; a later
// change leaves the record with the old id.
GameSave &GameSave::seed_record(uint32_t seed, std::optional<uint16_t> game_id) {
    const uint16_t id = game_id.value_or(read_u16le(bytes_.data() + kGameIdOffset));
    put_record_head(bytes_, kSeedRecordOffset, "KSHSEED1", id);
    bytes_[kSeedRecordOffset + 10] = 0;
    bytes_[kSeedRecordOffset + 11] = 0;
    put_u32(bytes_, kSeedRecordOffset + 12, seed);
    // Must come last, since it covers the 16 bytes before it: magic, id, two zero bytes and seed.
    put_u32(bytes_, kSeedRecordOffset + 16, fnv1a32(bytes_.data() + kSeedRecordOffset, 16));
    return *this;
}

// The check follows the text directly, so its place moves with the length: for 5 characters it
// covers 17 bytes and is stored at offset 17 of the record. The text can have at most 3,048 bytes,
// or the check would pass the end of the save.
GameSave &GameSave::options_record(std::string_view text, std::optional<uint16_t> game_id) {
    const uint16_t id = game_id.value_or(read_u16le(bytes_.data() + kGameIdOffset));
    const size_t at = kOptionsRecordOffset;
    put_record_head(bytes_, at, "KSHOPTS1", id);
    bytes_[at + 10] = static_cast<uint8_t>(text.size());
    bytes_[at + 11] = static_cast<uint8_t>(text.size() >> 8);
    std::memcpy(bytes_.data() + at + 12, text.data(), text.size());
    put_u32(bytes_, at + 12 + text.size(), fnv1a32(bytes_.data() + at, 12 + text.size()));
    return *this;
}

// Starts from zeros, so a short header or reward list is padded, and a header over 768 bytes is
// cut.
Bytes PetFile::bytes() const {
    Bytes out(kBytes, 0);
    std::copy(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(std::min(header.size(), kHeaderBytes)),
              out.begin());
    const auto put32 = [&](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            out[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    put32(kGrowthAt, static_cast<uint32_t>(growth));
    // Written as set and not derived from rewards, so a test can make the two disagree.
    put32(kRewardCountAt, reward_count);
    // The limit of 50 ends the rewards at 826, short of the pet record at 856.
    std::copy(rewards.begin(), rewards.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(rewards.size(), 50)),
              out.begin() + kRewardsAt);
    out[kPetAt] = first_name;
    put32(kProgressAt, progress);
    put32(kUniqueIdAt, static_cast<uint32_t>(unique_id));
    return out;
}

}  // namespace kesh::test
