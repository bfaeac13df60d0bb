// Finding the remastered edition's data folder and, once found, putting its hooks in place. Runs on the
// main thread before any remaster thread exists.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "psrt/gpu_hooks.h"
#include "psrt/gpu_queue.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/remaster/disc_hook.h"
#include "src/remaster/hd_backgrounds.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remastered_sound.h"
#include "src/remaster/vram_shadow.h"

namespace {

constexpr size_t kPathBytes = 4096;

// The Steam clients' data folders below the home folder, searched in this order: the native client's two
// usual places, then the Flatpak client's.
constexpr const char *kSteamRoots[] = {
    "/.local/share/Steam",
    "/.steam/steam",
    "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
};

// The HD cell commands: sprites 0x14-0x17 and quads 0x18-0x1B.
constexpr uint32_t kCellSpriteCommand = 0x14;
constexpr uint32_t kCellQuadCommand = 0x18;
constexpr uint32_t kCellCommandVariants = 4;

using Path = char[kPathBytes];

// Formats into `path`; false when the result does not fit. A cut path could name another folder that
// exists, so it never stands for the one meant.
bool form(Path &path, const char *format, ...) KESH_PRINTF_LIKE(2, 3);
bool form(Path &path, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(path, kPathBytes, format, args);
    va_end(args);
    return n >= 0 && static_cast<size_t>(n) < kPathBytes;
}

// A candidate counts when it holds an "hdmap" folder.
bool holds_maps(const char *candidate) {
    Path maps;
    if (!form(maps, "%s/hdmap", candidate)) {
        return false;
    }
    const KeshRemasterFilesProvider *files = kesh_remaster_files_provider();
    return files->is_folder(files->context, maps) != 0;
}

// The game folder's "windata", then the folder itself, into `root`.
bool choose_in(const char *folder, Path &root) {
    return (form(root, "%s/windata", folder) && holds_maps(root)) || (form(root, "%s", folder) && holds_maps(root));
}

bool choose_root(Path &root) {
    if (const char *named = std::getenv("KESH_REMASTER_ROOT"); named != nullptr) {
        // Set and empty: the launcher found nothing and nothing is searched.
        return named[0] != '\0' && choose_in(named, root);
    }
    const char *home = std::getenv("HOME");
    if (home == nullptr) {
        return false;
    }
    for (const char *steam : kSteamRoots) {
        Path game;
        if (form(game, "%s%s/steamapps/common/Selvane", home, steam) && choose_in(game, root)) {
            return true;
        }
    }
    return false;
}

// The variable as a decimal number (text that is not one counts as 0); false when unset or empty.
bool override_value(const char *name, int *value) {
    const char *text = std::getenv(name);
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const long number = std::strtol(text, nullptr, 10);
    *value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}

struct Override {
    const char *name;
    void (*apply)(int value);
};

constexpr Override kOverrides[] = {
    {"KESH_REMASTER_TEXT", kesh_native_remaster_set_text},
    {"KESH_REMASTER_HD", kesh_native_remaster_set_hd_backgrounds},
    {"KESH_REMASTER_UI", kesh_native_remaster_set_hd_ui},
    {"KESH_REMASTER_MOVIES", kesh_native_remaster_set_hd_movies},
    {"KESH_REMASTER_MUSIC", kesh_native_remaster_set_music},
};

void install_hooks() {
    kesh_native_cd_set_replacement(replace_map);
    for (uint32_t i = 0; i < kCellCommandVariants; ++i) {
        Psrt_GpuRegisterCommandHandler(kCellSpriteCommand + i, kesh_remaster_cell_sprite, nullptr);
        kesh_psrt_gpu_command_is_packet(kCellSpriteCommand + i, 1);
        Psrt_GpuRegisterCommandHandler(kCellQuadCommand + i, kesh_remaster_cell_quad, nullptr);
        kesh_psrt_gpu_command_is_packet(kCellQuadCommand + i, 1);
    }
    kesh_native_psrt_set_gpu_hooks({kesh_gpu_image_loaded, kesh_gpu_image_moved, kesh_gpu_prim_filter});
    kesh_remaster_ui_initialize();
}

}  // namespace

int kesh_native_remaster_initialize() {
    // Remaster text is never in use in this program, whatever the switches and the environment say.
    kesh_native_remaster_set_text_supported(0);
    if (kesh_native_remaster_found()) {
        return 1;
    }
    Path root;
    if (!choose_root(root)) {
        return 0;
    }
    kesh_remaster_set_found(root);
    for (const Override &o : kOverrides) {
        if (int value = 0; override_value(o.name, &value)) {
            o.apply(value);
        }
    }
    kesh_native_diag("Using the Remaster's files in %s.", kesh_native_remaster_root());
    install_hooks();
    return 1;
}

void kesh_native_remaster_start_music() {
    if (kesh_native_remaster_found()) {
        kesh_remaster_music_start();
        kesh_remaster_effects_start();
    }
}
