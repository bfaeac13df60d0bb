// Any bytes as a disc effect file, spell or table, and any played block: matching the block against the
// file reads only inside the file's copy and the block's 48 bytes, and queues nothing while no archive is
// loaded.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "src/remaster/effect_recordings.h"
#include "src/remaster/remaster.h"
#include "tests/support/fuzz_reader.h"

namespace {

constexpr size_t kPlayed = 48;
const char *const kPaths[] = {"ESK/EFFECT/VV124.STV", "ESK/EFFECT/FIRE2U.STV", "ESK/EFFECT/L5R.STV",
                              "SND_MON/AXE.EFF", "SND_HERO/SWORD.EFF"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool prepared = [] {
        setenv("KESH_REMASTER_EFFECTS", "1", 1);
        kesh::remaster::prepare_effects();
        return true;
    }();
    (void)prepared;
    kesh::test::FuzzReader in{data, size};
    const char *path = kPaths[in.byte() % (sizeof kPaths / sizeof kPaths[0])];
    // The played block is a copy of the file's bytes from a chosen offset, or bytes of its own.
    const uint8_t from = in.byte();
    std::vector<uint8_t> played(kPlayed);
    in.fill(played.data(), played.size());
    const std::vector<uint8_t> file(data + in.at, data + size);
    if (from < 128 && !file.empty()) {
        const size_t at = (size_t{from} * 4) % file.size();
        std::memcpy(played.data(), file.data() + at, std::min(kPlayed, file.size() - at));
    }
    kesh_remaster_effects_file(path, file.data(), file.size());
    kesh_remaster_effects_data(played.data());
    if (kesh::remaster::take_pending_effect(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(played.data()))) != nullptr) {
        std::abort();
    }
    return 0;
}
