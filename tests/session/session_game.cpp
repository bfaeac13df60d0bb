// The game program with every host service as built so far and a scripted resident program that samples
// the pads every frame, for recording and replay through the real start-up. KESH_SESSION_GAME holds the
// script, words read in order:
//   frames N      the game state runs N frames (default 3), each a wait for the next blank and a pad sample,
//                 then ends with one of:
//   quit          a quit request, as the window's close button makes (the default)
//   stop S        a stop with status S
//   exit S        the process ends at once with status S, as a unit-decode stop does
//   field-stop    the field stops with a reason, then the game quits
//   crash         a write into the unmapped first page
//   one-port      only port 0 has a receive buffer
//   switch K      gameplay switch K is turned on during boot
//   say           the boot says a line on the error stream
// With KESH_SESSION_REPLAY set, the program replays that recording on the virtual clock, as a driver of
// replays would start it. It says what it does on standard output, a line at a time.

#include <cstdlib>
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/audio.h"
#include "psrt/platform.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/session_record.h"
#include "src/core/session_replay.h"
#include "src/core/startup.h"
#include "src/input/pad_library.h"
#include "src/mods/switches.h"
#include "tests/support/program_script.h"

namespace {

using kesh::test::say;

struct Script {
    int frames = 3;
    enum { kQuit, kStop, kExit, kFieldStop, kCrash } end = kQuit;
    int status = 0;
    bool one_port = false;
    int switch_on = -1;
    bool say = false;
};
Script s_script;
uint8_t s_pads[2][34];

Script read_script() {
    Script script;
    kesh::test::ProgramScript words("KESH_SESSION_GAME");
    for (const char *word = words.next(); word != nullptr; word = words.next()) {
        if (std::strcmp(word, "frames") == 0) {
            script.frames = words.number();
        } else if (std::strcmp(word, "quit") == 0) {
            script.end = Script::kQuit;
        } else if (std::strcmp(word, "stop") == 0) {
            script.end = Script::kStop;
            script.status = words.number();
        } else if (std::strcmp(word, "exit") == 0) {
            script.end = Script::kExit;
            script.status = words.number();
        } else if (std::strcmp(word, "field-stop") == 0) {
            script.end = Script::kFieldStop;
        } else if (std::strcmp(word, "crash") == 0) {
            script.end = Script::kCrash;
        } else if (std::strcmp(word, "one-port") == 0) {
            script.one_port = true;
        } else if (std::strcmp(word, "switch") == 0) {
            script.switch_on = words.number();
        } else if (std::strcmp(word, "say") == 0) {
            script.say = true;
        }
    }
    return script;
}

// The first page is never mapped; a pointer into it is not null, so no sanitizer stops the write
// before the processor faults.
int *volatile s_nowhere = reinterpret_cast<int *>(16);

// The game's own end of the run: a quit event would open the settings menu's quit question.
void request_quit() { Psrt_RequestQuit(); }

}  // namespace

void main_game_start() {
    s_script = read_script();
    say("boot");
    if (s_script.say) {
        kesh_native_diag("the game says hello");
    }
    if (s_script.switch_on >= 0) {
        kesh_native_switch_set_setting(static_cast<KeshSwitch>(s_script.switch_on), 1);
    }
    kesh_native_PadInitDirect(s_pads[0], s_script.one_port ? nullptr : s_pads[1]);
    kesh_native_PadStartCom();
}

void main_game_run_state() {
    for (int i = 0; i < s_script.frames; ++i) {
        kesh_time_wait(0);
        kesh_native_PadChkVsync();
        say("frame");
    }
    switch (s_script.end) {
    case Script::kQuit:
        // The platform ends the process at its next look at the window's events.
        request_quit();
        for (;;) {
            kesh_time_wait(0);
        }
    case Script::kStop:
        kesh_native_game_stop(s_script.status);
    case Script::kExit:
        std::exit(s_script.status);
    case Script::kFieldStop:
        kesh_native_session_note_stop("the field's reason");
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    case Script::kCrash:
        say("crashing");
        *s_nowhere = 1;
        break;
    }
}

void initialize_controllers(int8_t) {}
void initialize_controller_vsync() {}
void shutdown_controllers() {}
void reset_controller_vsync_state() {}
int main_enter_field() { return 0; }

int main(int argc, char **argv) {
    if (const char *replay = std::getenv("KESH_SESSION_REPLAY"); replay != nullptr) {
        Psrt_AudioSetVirtualClock(1);
        if (kesh_native_session_replay_start(replay) != 0) {
            return 5;
        }
        say("replaying");
    }
    return kesh_native_main(argc, argv);
}
