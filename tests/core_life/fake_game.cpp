// The game program with every host service as built so far and a scripted resident program in place
// of the real one. KESH_FAKE_GAME holds the script, words read in order:
//   boot-frames N   the boot routine waits N frames
//   boot-stop S     the boot routine stops the game with status S
//   frames N        the first game state waits N frames (default 3), then ends with one of:
//   quit            stop with the quit status (the default)
//   stop S          stop with status S
//   crash           a write into the unmapped first page
//   fatal S         a console-layer routine gives up with exit status S
//   refuse          a code address that no loaded unit has a function for is translated
//   hd-support      the boot routine says whether the remaster offers HD art and HD menus
// It says what it does on standard output, a line at a time.
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/fatal_stop.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/startup.h"
#include "src/core/unit.h"
#include "src/remaster/remaster.h"
#include "tests/support/program_script.h"

namespace {

using kesh::test::say;

struct Script {
    int boot_frames = 0;
    bool boot_stops = false;
    bool says_hd_support = false;
    int boot_status = 0;
    int frames = 3;
    enum { kQuit, kStop, kCrash, kFatal, kRefuse } end = kQuit;
    int status = 0;
};
Script s_script;

Script read_script() {
    Script script;
    kesh::test::ProgramScript words("KESH_FAKE_GAME");
    for (const char *word = words.next(); word != nullptr; word = words.next()) {
        if (std::strcmp(word, "boot-frames") == 0) {
            script.boot_frames = words.number();
        } else if (std::strcmp(word, "boot-stop") == 0) {
            script.boot_stops = true;
            script.boot_status = words.number();
        } else if (std::strcmp(word, "frames") == 0) {
            script.frames = words.number();
        } else if (std::strcmp(word, "quit") == 0) {
            script.end = Script::kQuit;
        } else if (std::strcmp(word, "stop") == 0) {
            script.end = Script::kStop;
            script.status = words.number();
        } else if (std::strcmp(word, "crash") == 0) {
            script.end = Script::kCrash;
        } else if (std::strcmp(word, "hd-support") == 0) {
            script.says_hd_support = true;
        } else if (std::strcmp(word, "refuse") == 0) {
            script.end = Script::kRefuse;
        } else if (std::strcmp(word, "fatal") == 0) {
            script.end = Script::kFatal;
            script.status = words.number();
        }
    }
    return script;
}

// The first page is never mapped; a pointer into it is not null, so no sanitizer stops the write
// before the processor faults.
int *volatile s_nowhere = reinterpret_cast<int *>(16);

}  // namespace

// Named so the crash test can find it through the report's module offsets.
__attribute__((noinline)) void fake_game_crash_in_frame() {
    say("crashing");
    *s_nowhere = 1;
}

void main_game_start() {
    s_script = read_script();
    g_game_state = 8;
    g_current_land = 2;
    g_field_entry_scene = 0x1F0;
    say("boot");
    if (s_script.says_hd_support) {
        say(kesh_native_remaster_hd_supported() != 0 ? "hd art supported" : "no hd art");
        say(kesh_native_remaster_hd_ui_supported() != 0 ? "hd menus supported" : "no hd menus");
    }
    for (int i = 0; i < s_script.boot_frames; ++i) {
        kesh_time_wait(0);
        say("boot frame");
    }
    if (s_script.boot_stops) {
        kesh_native_game_stop(s_script.boot_status);
    }
}

void main_game_run_state() {
    for (int i = 0; i < s_script.frames; ++i) {
        say("frame");
        kesh_time_wait(0);
    }
    switch (s_script.end) {
    case Script::kQuit:
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    case Script::kStop:
        kesh_native_game_stop(s_script.status);
    case Script::kCrash:
        fake_game_crash_in_frame();
        break;
    case Script::kFatal:
        PSRT_FATAL_STOP(s_script.status, "layer routine gave up at 0x%08x", 0x1234u);
        say("the layer's stop came back");
        break;
    case Script::kRefuse:
        kesh_unit_host_code(0x800899D4, "probe");
        say("the refusal came back");
        break;
    }
}

void initialize_controllers(int8_t) { say("controllers up"); }
void initialize_controller_vsync() {}
void shutdown_controllers() { say("controllers down"); }
void reset_controller_vsync_state() {}
// The scripted program never enters the field.
int main_enter_field() { return 0; }

int main(int argc, char **argv) { return kesh_native_main(argc, argv); }
