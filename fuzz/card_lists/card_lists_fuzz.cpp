// Up to 15 card files of any names and heads: the rows are filled from the input (any 20 bytes, the game's
// save prefix put in front on request), the heads written to a scratch card root under the names a folder
// can hold, and the scan's ranking, the commit, one frame of the entry list and of the HD rows and the
// portraits of the heads' party run over them. Nothing may be read or written outside its tables.
#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card.h"
#include "src/field/field_failure.h"
#include "src/field/field_run.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_screen_tables.h"

#include "psrt/gpu.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

void reset_controller_vsync_state() {}

namespace {

constexpr size_t kFiles = 15;
constexpr size_t kHeadBytes = 640;

struct Reader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

// The run's card root, removed with everything in it when the run ends.
std::filesystem::path scratch_root() {
    static const kesh::test::TempDir root;
    return root.path();
}

bool folder_name(const std::string &name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A field stop (the field's own, with its line) unwinds to this input's end.
    kesh_native_field_set_failure_unwind([] { throw std::runtime_error("field stop"); });
    static kesh::test::CardListScreen *list = [] {
        auto *screen = new kesh::test::CardListScreen(1);
        kesh_native_card_set_root(scratch_root().c_str());
        screen->enter();
        return screen;
    }();
    const std::filesystem::path slot = scratch_root() / "slot0";
    std::filesystem::remove_all(slot);
    std::filesystem::create_directories(slot);
    kesh_native_card_set_root(scratch_root().c_str());

    Reader in{data, size};
    CardScreen &screen = list->screen;
    const std::string prefix(kesh::test::kCardSavePrefix);
    size_t rows = 0;
    while (in.more() && rows < kFiles) {
        DIRENTRY &row = screen.entries[0][rows];
        row = DIRENTRY{};
        const uint8_t kind = in.byte();
        std::string name = kind & 1 ? prefix : std::string();
        const size_t length = in.byte() % 21;
        for (size_t i = 0; i < length && name.size() < sizeof row.name; ++i) {
            name.push_back(static_cast<char>(in.byte()));
        }
        std::memcpy(row.name, name.data(), std::min(name.size(), sizeof row.name));
        row.size = int64_t{8192} * (in.byte() % 16);
        std::string head;
        for (size_t i = 0; i < kHeadBytes && in.more(); ++i) {
            head.push_back(static_cast<char>(in.byte()));
        }
        head.resize(8192, '\0');
        name.resize(strnlen(row.name, sizeof row.name));
        if (folder_name(name)) {
            std::ofstream(slot / name, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
        }
        ++rows;
    }
    screen.entry_state = static_cast<int32_t>(rows);
    list->entry_scan_active = 0;
    kesh::test::FieldServices::get().reset();
    card_menu_reset_hd_rows();

    card_rank_entries();
    card_entry_blocks_reach_limit();
    screen.selected_row = rows == 0 ? 0 : static_cast<int32_t>(size % rows);
    card_menu_commit_selected_entry();

    auto half = std::make_unique<FieldRenderHalf>();
    ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    uint8_t *cursor = card_menu_draw_entry_list(&half->ordering_table[0], half->primitive_arena, 0, 0);
    cursor = card_menu_draw_hd_rows(&half->ordering_table[0], cursor);
    for (size_t i = 0; i < rows; ++i) {
        SaveFile head{};
        char path[kCardPathBytes];
        char name[21];
        card_path(path, 0, card_entry_name(screen.entries[0][i], name));
        if (kesh_native_card_peek(path, &head, static_cast<int32_t>(kHeadBytes)) == static_cast<int32_t>(kHeadBytes)) {
            const int32_t icons[] = {static_cast<int32_t>(head.saved_game.spawn.party_icon_0()),
                                     static_cast<int32_t>(head.saved_game.location.party_icon_1()),
                                     static_cast<int32_t>(head.saved_game.location.party_icon_2())};
            uint8_t *portrait = half->primitive_arena;
            for (int32_t member = 0; member < 3; ++member) {
                portrait = card_menu_draw_icon_highlight(portrait, &half->ordering_table[0], 0, 0, 48, icons[member],
                                                         member, 1);
            }
        }
    }
    return 0;
}
