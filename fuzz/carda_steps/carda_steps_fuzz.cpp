// The 84 bytes of the screen's card programs, the mode (0 to 3) and the pad words of up to 240 frames come
// from the input; the card holds a save of the game, another game's file and a PocketStation pet file whose
// reward count says more than its record holds and whose rewards are the input's first 50 bytes. Whatever the programs hold, the program
// pointer never leaves the program block (it may rest on the block's end) and nothing is read or written
// outside the screen's tables.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "generated/units/carda_globals.h"
#include "src/card/card.h"
#include "src/field/field_failure.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_root.h"
#include "tests/support/carda_pet_fakes.h"
#include "tests/support/card_saves.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/carda_tables.h"
#include "tests/support/save_file.h"

#include "psrt/gpu.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

void reset_controller_vsync_state() {}

namespace {

constexpr int kFrames = 240;

// The run's card root, removed with everything in it when the run ends.
std::filesystem::path scratch_root() {
    static const kesh::test::TempDir root;
    return root.path();
}

void put(const std::filesystem::path &path, const kesh::test::Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A field stop (the field's own, with its line) unwinds to this input's end.
    kesh_native_field_set_failure_unwind([] { throw std::runtime_error("field stop"); });
    static kesh::test::UnitImage *image = [] {
        auto *made = new kesh::test::UnitImage(kesh::test::carda_overlay_image());
        kesh::test::install_carda_names();
        g_saved_game_ctx = &kesh_saved_game_record();
        return made;
    }();
    static std::unique_ptr<FieldRenderHalf> half = std::make_unique<FieldRenderHalf>();
    static std::vector<uint8_t> work(49152 + 8);  // the largest file: the pet transfer's
    if (size < sizeof g_carda_card_programs + 1) {
        return 0;
    }
    const std::filesystem::path slot = scratch_root() / "slot0";
    std::filesystem::remove_all(slot);
    std::filesystem::create_directories(slot);
    put(slot / kesh::test::card_save_name(3, 2), kesh::test::SaveFile(3).byte(384 + 207, 7).bytes());
    put(slot / "OTHERGAME", kesh::test::Bytes(8192, 5));
    kesh_native_card_set_root(scratch_root().c_str());
    kesh_unit_load(&kesh_unit_carda, image->data(), image->data());
    std::memcpy(g_carda_card_programs, data, sizeof g_carda_card_programs);
    g_save_compatibility_tag = 7;
    kesh::test::PetFile pet_file;
    pet_file.reward_count = 0xFFFFFFFFu;
    pet_file.rewards = kesh::test::Bytes(data, data + 50);
    pet_file.unique_id = 9;
    put(slot / std::string(kesh::test::kCardPocketStationPrefix), pet_file.bytes());
    kesh::test::DiscResources::get().resources[1506] = kesh::test::Bytes(768, 1);
    std::memset(g_saved_game_ctx->pets, 0, sizeof g_saved_game_ctx->pets);
    g_saved_game_ctx->pets[0].name[0] = 'P';
    g_saved_game_ctx->pets[0].unique_id = 1;
    const int32_t mode = data[sizeof g_carda_card_programs] & 3;
    const uint8_t *pads = data + sizeof g_carda_card_programs + 1;
    const size_t pad_words = (size - sizeof g_carda_card_programs - 1) / 2;
    kesh::test::FieldServices::get().reset();
    try {
        carda_set_result(mode + 1);
        carda_init_unchecked(work.data() + 1, mode);
        const uint8_t *begin = g_carda_card_programs, *end = begin + sizeof g_carda_card_programs;
        for (int i = 0; i < kFrames; ++i) {
            const size_t at = static_cast<size_t>(i) % (pad_words == 0 ? 1 : pad_words);
            g_pad_input = pad_words == 0 ? 0 : pads[2 * at] | pads[2 * at + 1] << 8;
            ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
            half->primitive_cursor = half->primitive_arena;
            const int32_t finished = carda_update_frame(half.get());
            const uint8_t *step = g_carda_card_step;
            if (step != nullptr && (step < begin || step > end)) {
                std::abort();
            }
            if (finished != 0) {
                break;
            }
        }
    } catch (const std::runtime_error &) {
        // The field stopped (the PocketStation check); the next input opens the screen again.
    }
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    kesh::test::FieldServices::get().reset();
    return 0;
}
