#include "src/core/startup.h"

#include <cstdio>
#include <cstring>

#include "src/core/crash_report.h"
#include "src/core/game.h"
#include "src/core/session_record.h"
#include "src/core/system_report.h"
#include "src/core/user_folder.h"
#include "src/mods/mods.h"
#include "src/movie/disc_movie.h"
#include "src/remaster/remaster.h"
#include "src/settings/menu.h"

namespace {

// The edition this build reads; its serial selects the mods.
constexpr char kEditionSerial[] = "SLPS-03382";
constexpr size_t kPreferencesPathBytes = 4200;

char s_preferences_path[kPreferencesPathBytes];

}  // namespace

int kesh_native_main(int argc, char **argv) {
    // An option (--help, -h or any other) is no disc folder: it gets the usage line too.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        // The one line on the error stream that is not a diagnostic: it has no "[kesh-native] ".
        std::fprintf(stderr, "usage: %s [extracted-disc-root]\n", argv[0]);
        return 2;
    }
    kesh_native_diagnostics_start();
    // A movie's temporary files that a run which was killed could not remove.
    kesh_movie_remove_stale_temp_files();

    const char *preferences = nullptr;
    if (const char *portable = kesh_native_portable_folder(); portable != nullptr) {
        std::memset(s_preferences_path, 0, sizeof s_preferences_path);
        std::snprintf(s_preferences_path, sizeof s_preferences_path, "%s/%s", portable, "preferences.ini");
        preferences = s_preferences_path;
    }
    kesh_native_menu_enable(preferences);
    kesh_native_menu_set_circle_confirms(kesh_native_game_circle_confirms() != 0);
    const char *settings_path = kesh_native_menu_settings_path();

    const char *disc_root = argc == 2 ? argv[1] : nullptr;
    kesh_native_mods_start(kEditionSerial);
    kesh_native_remaster_initialize();
    kesh_native_session_record_start(disc_root);
    kesh_native_diagnostics_describe_system(disc_root, settings_path);

    int status = kesh_native_game_initialize(disc_root);
    if (status == 0) {
        kesh_native_diagnostics_describe_platform(kesh_native_menu_gpu_device());
        while ((status = kesh_native_game_step()) == 0) {
        }
    }
    kesh_native_game_shutdown();

    const KeshNativeExit exit = kesh_native_exit_for_status(status);
    kesh_native_session_finish(exit.reason);
    return exit.exit_status;
}
