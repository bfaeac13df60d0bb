// Up to three saves of another game taken from the input (a 640-byte head and the rest of the file, sealed
// with a valid checksum on request so that the import passes the check) on a scratch card's slot 0, then the
// partner exchange or the guest-hero import in its list mode: each row's details window drawn, the last row
// confirmed and taken. Nothing may be read or written outside the screens' tables and buffers.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/niki/niki.h"
#include "generated/units/addhero_globals.h"
#include "generated/units/niki_globals.h"
#include "src/card/card.h"
#include "src/field/field_failure.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_saves.h"
#include "tests/support/exchange_images.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/temp_dir.h"

#include "psrt/gpu.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

void reset_controller_vsync_state() {}

namespace {

constexpr size_t kSaves = 3;
constexpr size_t kHeadBytes = 640;
constexpr int32_t kConfirm = 0x0020, kDown = 0x4000;
constexpr int kFrames = 120;

std::filesystem::path scratch_root() {
    static const kesh::test::TempDir root;
    return root.path();
}

void write_file(const std::filesystem::path &path, const kesh::test::Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh_native_field_set_failure_unwind([] { throw std::runtime_error("field stop"); });
    static const bool ready = [] {
        static kesh::test::UnitImage niki = kesh::test::niki_overlay_image();
        static kesh::test::UnitImage addhero = kesh::test::addhero_overlay_image();
        kesh_unit_load(&kesh_unit_niki, niki.data(), niki.data());
        kesh_unit_load(&kesh_unit_addhero, addhero.data(), addhero.data());
        kesh::test::install_card_names();
        g_saved_game_ctx = &kesh_saved_game_record();
        return true;
    }();
    (void)ready;
    const std::filesystem::path slot = scratch_root() / "slot0";
    std::filesystem::remove_all(slot);
    std::filesystem::create_directories(slot);
    kesh_native_card_set_root(scratch_root().c_str());

    kesh::test::FuzzReader in{data, size};
    const uint8_t choice = in.byte();
    const bool guest_hero = (choice & 1) != 0;
    g_save_compatibility_tag = in.byte();
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    in.fill(&g_saved_game_ctx->identity, sizeof g_saved_game_ctx->identity);
    in.fill(&g_saved_game_ctx->characters[1], sizeof g_saved_game_ctx->characters[1]);
    const size_t saves = 1 + in.byte() % kSaves;
    for (size_t i = 0; i < saves; ++i) {
        ::SaveFile save{};
        const bool seal = (in.byte() & 1) != 0;
        in.fill(&save, kHeadBytes);
        in.fill(reinterpret_cast<uint8_t *>(&save) + kHeadBytes, sizeof save - kHeadBytes);
        kesh::test::Bytes bytes(reinterpret_cast<const uint8_t *>(&save),
                                reinterpret_cast<const uint8_t *>(&save) + sizeof save);
        if (seal) {
            bytes = kesh::test::sealed_save(save);
        }
        write_file(slot / kesh::test::card_save_name(static_cast<uint32_t>(i + 1), static_cast<int>(i + 1)), bytes);
    }

    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    static std::vector<uint8_t> work(64);
    auto half = std::make_unique<FieldRenderHalf>();
    kesh::test::FieldServices &field = kesh::test::FieldServices::get();
    field.reset();
    try {
        if (guest_hero) {
            kesh_native_addhero_init(work.data(), 0);
        } else {
            niki_init(work.data(), 0);
        }
        // Down through the rows (each drawing its details), then confirm and yes on the last one.
        for (int frame = 0; frame < kFrames; ++frame) {
            const int32_t pad = frame % 20 == 19 ? (frame < 60 ? kDown : kConfirm) : 0;
            field.feed_pad({pad});
            field.next_pad();
            ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
            half->primitive_cursor = half->primitive_arena;
            const int32_t ended = guest_hero ? addhero_state_step(half.get()) : niki_update_frame(half.get());
            field.clear();
            if (ended != 0) {
                break;
            }
        }
    } catch (const std::runtime_error &) {
    }
    return 0;
}
