// The save write's three steps over the card services.
#include "game/src/overlays/carda/carda_save_write.h"

#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "src/card/card.h"

#include <cstring>

namespace {

// Create two blocks; open for writing (both asynchronous on the console, where the flag 0x8000 said so).
constexpr int32_t kCreateTwoBlocks = 0x20200;
constexpr int32_t kOpenForWriting = 0x8002;
constexpr int32_t kNoHandle = -1;
// An erase or rename that reports failure is repeated at once, at most this many times in all.
constexpr int kAttempts = 20;

template <typename Call>
bool attempted(Call call) {
    for (int n = 0; n < kAttempts; ++n) {
        if (call()) {
            return true;
        }
    }
    return false;
}

bool erase(const char *path) {
    return attempted([&] { return kesh_native_card_erase_libapi(path) == 1; });
}

// Only a temporary file is erased when a write fails; on a full card the file written is the replaced save,
// which the host keeps whole.
void erase_temporary(const CardaSaveWrite &write) {
    if (write.room) {
        erase(write.file_path);
    }
}

void close_file(CardaSaveWrite &write) {
    if (write.handle != kNoHandle) {
        kesh_native_card_close_libapi(write.handle);
        write.handle = kNoHandle;
    }
}

int32_t slot() { return *card_library().slot; }

}  // namespace

CardaSaveWrite carda_save_write_start(int32_t number, uint32_t serial, bool room, const char *replaced) {
    CardaSaveWrite write{};
    write.number = number;
    write.serial = serial;
    write.room = room;
    if (replaced != nullptr) {
        std::strncpy(write.replaced, replaced, kCardNameChars);
    }
    write.handle = kNoHandle;
    return write;
}

int32_t carda_save_create(CardaSaveWrite &write) {
    if (!write.room) {
        // With no room there is nothing to create: a full card is only ever written over one of its saves.
        if (write.replaced[0] == 0) {
            return CARDA_WRITE_FAILED;
        }
        card_path(write.file_path, slot(), write.replaced);
        return CARDA_WRITE_DONE;
    }
    card_path(write.file_path, slot(), save_dummy_filename());
    const int handle = kesh_native_card_open_libapi(write.file_path, kCreateTwoBlocks);
    if (handle < 0) {
        return CARDA_WRITE_FAILED;
    }
    kesh_native_card_close_libapi(handle);
    return CARDA_WRITE_DONE;
}

int32_t carda_save_write(CardaSaveWrite &write, const SaveFile &file) {
    write.handle = kesh_native_card_open_libapi(write.file_path, kOpenForWriting);
    if (write.handle < 0) {
        write.handle = kNoHandle;
        erase_temporary(write);
        return CARDA_WRITE_FAILED;
    }
    clear_software_card_events();
    if (kesh_native_card_write_libapi(write.handle, &file, sizeof file) != static_cast<int>(sizeof file)) {
        close_file(write);
        erase_temporary(write);
        return CARDA_WRITE_FAILED;
    }
    return CARDA_WRITE_DONE;
}

int32_t carda_save_finish(CardaSaveWrite &write) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_NONE) {
        return CARDA_WRITE_PENDING;
    }
    close_file(write);
    if (event != CARD_EVENT_COMPLETE) {
        erase_temporary(write);
        return CARDA_WRITE_FAILED;
    }
    char name[kCardNameChars + 1];
    format_save_name(name, write.serial, carda_is_cleared_game_save() != 0, write.number);
    char final_path[kCardPathBytes];
    card_path(final_path, slot(), name);
    const bool named = std::strcmp(final_path, write.file_path) == 0 ||
                       attempted([&] { return kesh_native_card_rename_libapi(write.file_path, final_path) == 1; });
    if (!named) {
        erase_temporary(write);
        return CARDA_WRITE_FAILED;
    }
    if (write.room && write.replaced[0] != 0) {
        char replaced_path[kCardPathBytes];
        card_path(replaced_path, slot(), write.replaced);
        // The new save is whole under its own name now; if the old one cannot be erased, both stay.
        if (std::strcmp(replaced_path, final_path) != 0) {
            erase(replaced_path);
        }
    }
    clear_software_card_events();
    return CARDA_WRITE_DONE;
}
