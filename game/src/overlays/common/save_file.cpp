// The save check and the load copy.
#include "game/src/overlays/common/save_file.h"

#include "game/src/overlays/common/play_time.h"
#include "src/core/little_endian.h"

#include <cstring>
#include <numeric>

int32_t compute_save_checksum(const uint8_t *data) {
    const uint32_t sum = std::accumulate(data, data + SaveFile::kChecksumBytes, uint32_t{0});
    return static_cast<int32_t>(2 * sum + SaveFile::kChecksumBias);
}

int32_t validate_save_file(std::span<const uint8_t> file) {
    if (file.size() != SaveFile::kBytes) {
        return 0;
    }
    const uint8_t *bytes = file.data();
    const bool summed = kesh::le::read_s32(bytes + offsetof(SaveFile, checksum)) == compute_save_checksum(bytes);
    const bool marked = kesh::le::read_s32(bytes + offsetof(SaveFile, magic)) == SaveFile::kMagic;
    return summed && marked ? 1 : 0;
}

int32_t load_save_file(std::span<const uint8_t> file, SavedGameLayout &game) {
    if (validate_save_file(file) == 0) {
        return 0;
    }
    // The layout alone: the two words after it in memory are neither saved nor loaded.
    std::memcpy(&game, file.data() + offsetof(SaveFile, saved_game), sizeof(SavedGameLayout));
    play_time_restart();
    return 1;
}
