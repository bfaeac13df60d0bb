// card_save_rewriter NUMBER: rewrites the game's save of that number in slot 0 of the card root that
// KESH_CARD_ROOT names, over and over, until it is killed, as the save screen does: the next scan's erase of
// the temporary file, the directory read for the newest save of that number, the largest serial and the
// blocks in use, then the three write steps. Exit status 2 when a write fails, 1 for a bad argument.
//
// card_save_rewriter --write-back NAME: writes the save NAME of slot 0 back over and over, as the list screens'
// write-back program does (its play time counting the rounds, its checksum made anew), until it is killed.
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_save_write.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card.h"
#include "tests/card_save/card_tables.h"
#include "tests/support/card_list_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kBlocksForRoom = 14;  // a card with fewer blocks in use has room for a save
constexpr int kBlockBytes = 8192;

struct Directory {
    uint32_t next_serial = 0;
    int blocks = 0;
    std::string replaced;  // the newest save of the number
};

Directory read_directory(uint32_t number) {
    Directory directory;
    uint32_t newest = 0;
    KeshNativeCardEntry entry{};
    for (KeshNativeCardEntry *e = kesh_native_card_first("bu00:*", &entry); e != nullptr; e = kesh_native_card_next(&entry)) {
        const std::string name(e->name, strnlen(e->name, sizeof e->name));
        directory.blocks += e->size / kBlockBytes;
        const std::optional<SaveNameFields> fields = parse_save_name(name);
        if (!fields) {
            continue;
        }
        directory.next_serial = std::max(directory.next_serial, fields->serial + 1);
        if (fields->number == number && (directory.replaced.empty() || fields->serial >= newest)) {
            newest = fields->serial;
            directory.replaced = name;
        }
    }
    return directory;
}

// The list screens' write-back of one save, round after round.
int write_back(const char *name) {
    kesh::test::CardListScreen list(1);
    list.enter();
    card_path(list.screen.selected_save_path, 0, name);
    SaveFile file;
    if (kesh_native_card_peek(list.screen.selected_save_path, &file, sizeof file) != sizeof file) {
        std::fprintf(stderr, "card_save_rewriter: %s cannot be read\n", name);
        return 2;
    }
    for (int round = 0;; ++round) {
        file.saved_game.play_time = round;
        file.checksum = compute_save_checksum(reinterpret_cast<const uint8_t *>(&file));
        std::memcpy(list.save_file.data(), &file, sizeof file);
        list.step = list.screen.programs.write_save;
        for (int frame = 0; frame < 8 && list.step != nullptr && *list.step != CARD_MENU_STEP_DONE; ++frame) {
            card_menu_update_card_sequence();
        }
        if (!list.write_failures.empty()) {
            std::fprintf(stderr, "card_save_rewriter: round %d failed\n", round);
            return 2;
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-back") == 0) {
        card_save_test::install_card_tables();
        return write_back(argv[2]);
    }
    const int number = argc == 2 ? std::atoi(argv[1]) : 0;
    if (number < 1 || number > 9) {
        std::fprintf(stderr, "usage: card_save_rewriter NUMBER (1 to 9)\n");
        return 1;
    }
    card_save_test::install_card_tables();
    carda_enter_card_library();
    g_saved_game_ctx = &kesh_saved_game_record();
    std::memcpy(g_saved_game_ctx->characters[0].name, "Hero", 4);
    card_menu_init_card_events();
    const std::string temporary = "bu00:" + std::string(save_dummy_filename());
    for (int round = 0;; ++round) {
        kesh_native_card_erase(temporary.c_str());
        const Directory directory = read_directory(static_cast<uint32_t>(number));
        g_saved_game_ctx->play_time = round;
        SaveFile file;
        carda_build_save_file(file, number);
        CardaSaveWrite write = carda_save_write_start(number, directory.next_serial, directory.blocks < kBlocksForRoom,
                                                      directory.replaced.c_str());
        int32_t result = carda_save_create(write);
        result = result == CARDA_WRITE_DONE ? carda_save_write(write, file) : result;
        result = result == CARDA_WRITE_DONE ? carda_save_finish(write) : result;
        if (result != CARDA_WRITE_DONE) {
            std::fprintf(stderr, "card_save_rewriter: round %d failed\n", round);
            return 2;
        }
    }
}
