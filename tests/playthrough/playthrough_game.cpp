// kesh-playthrough: the game program with a pad script of its own that plays a new game on the playthrough
// edition, from the opening movie through the world map, where it places the artifact held and enters its
// land, and the field half's rooms, battle and ring menu to a save on the card, then asks to quit; with
// KESH_PLAYTHROUGH_RUN=continue it plays the second run instead, which continues from that card through the
// title's continue item and stands in the saved room. Regular battles are won (the game's switch, as a user
// sets it), so that the battle ends in its results.
//
// Each screen's buttons wait for the game to show that screen (its game state, and for the screens that
// take a while to come up, the upload of their first picture), never for a time. Where the environment
// names a folder (KESH_PLAYTHROUGH_REPORT), it gets "screens.txt", one line a screen reached
// ("NAME STATE SCENE DX DY X Y W H VALUE": the game state and the field's entry scene when the screen was
// checked, the displayed frame's place in video memory, and the screen's own rectangle of that frame and
// value, zero where it has none), NAME.vram, the video memory's 1024 x 512 16-bit words then, NAME.ppm, the
// picture the window shows then (a binary PPM of the displayed frame as the platform presents it, black
// while the display is off), and NAME.game, the saved-game record the game runs on then; and with
// KESH_PLAYTHROUGH_TIMES, "times.txt", one line a presented frame: the screen and the game thread's CPU time from the end of the present before (once its
// picture is drawn) to the start of this one, in nanoseconds: the frame loop without the drawing of the
// presentation.
#include <ctime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "psrt/pad_buffers.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/gpu.h"
#include "psrt/video_memory.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/core/session_replay.h"
#include "src/core/startup.h"
#include "src/gpu/graphics_boundary.h"
#include "src/mods/switches.h"
#include "tests/playthrough/playthrough_script.h"
#include "tests/support/instant_time.h"
#include "tests/support/small_window.h"
#include "tests/support/video_memory.h"

namespace {

using kesh::test::PlaythroughScript;

PlaythroughScript *s_script = nullptr;
std::string s_report;
FILE *s_screens = nullptr;
FILE *s_times = nullptr;
bool s_started = false;
const char *s_last_screen = nullptr;
uint64_t s_presented = 0;

// The picture the window shows, as a binary PPM; nothing when the platform has none to give.
void write_presented_frame(const std::string &path) {
    int w = 0, h = 0;
    uint8_t *rgb = Psrt_VideoAllocCapturedFrame(&w, &h);
    if (rgb == nullptr) {
        return;
    }
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        std::fwrite(rgb, 3, static_cast<size_t>(w) * static_cast<size_t>(h), f);
        std::fclose(f);
    }
    std::free(rgb);
}

void checkpoint(const char *name, const PlaythroughScript::Detail &detail) {
    if (s_report.empty()) {
        return;
    }
    const std::vector<uint16_t> vram = kesh::test::video_memory(0, 0, 1024, 512);
    const std::string path = s_report + "/" + name + ".vram";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(vram.data(), sizeof vram[0], vram.size(), f);
        std::fclose(f);
    }
    write_presented_frame(s_report + "/" + name + ".ppm");
    DISPENV shown{};
    GetDispEnv(&shown);
    const SavedGameLayout &game = kesh_saved_game_record();
    if (FILE *f = std::fopen((s_report + "/" + name + ".game").c_str(), "wb")) {
        std::fwrite(&game, sizeof game, 1, f);
        std::fclose(f);
    }
    std::fprintf(s_screens, "%s %u %u %d %d %d %d %d %d %d\n", name, g_game_state, g_field_entry_scene, shown.disp.x,
                 shown.disp.y, detail.x, detail.y, detail.width, detail.height, detail.value);
    std::fflush(s_screens);
}

void time_presents();

void pad_script(uint64_t, uint8_t **port_buffers) {
    if (!s_started) {
        // Frames as fast as the game makes them, each into a small window.
        s_started = true;
        Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
        kesh::test::shrink_game_window();
        kesh_native_switch_set_setting(KESH_SWITCH_WIN_REGULAR_BATTLES, 1);
        if (s_times != nullptr) {
            time_presents();
        }
    }
    // Each screen the script moves on to, with the frames presented until then, for a run stopped at a time
    // limit.
    if (const char *screen = s_script->screen(); screen != s_last_screen) {
        s_last_screen = screen;
        std::fprintf(stderr, "kesh-playthrough: frame %llu: %s\n", static_cast<unsigned long long>(s_presented), screen);
    }
    const PlaythroughScript::Sample sample = s_script->next(g_game_state);
    if (sample.checkpoint != nullptr) {
        checkpoint(sample.checkpoint, sample.detail);
    }
    if (sample.quit) {
        Psrt_RequestQuit();
    }
    if (port_buffers[0] != nullptr) {
        uint8_t *reply = port_buffers[0];
        reply[PadReply::kStatusByte] = PadReply::kStatusAnswered;
        reply[PadReply::kKindByte] = PlaythroughScript::kDigitalPad;
        reply[PadReply::kButtonsHighByte] = static_cast<uint8_t>(~sample.buttons);
        reply[PadReply::kButtonsLowByte] = static_cast<uint8_t>(~sample.buttons >> 8);
    }
}

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
        s_script->uploaded(g_game_state, a);
    }
    if (boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM)) {
        PlaythroughScript::read(a);
    }
}

uint64_t thread_cpu_ns() {
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t s_last_present_drawn = 0;
uint64_t s_present_started = 0;
PsrtHostHooks s_timed_hooks;
const PsrtHostHooks *s_game_hooks = nullptr;

void timed_present_apply(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)()) {
    s_present_started = thread_cpu_ns();
    if (s_game_hooks != nullptr && s_game_hooks->present_apply != nullptr) {
        s_game_hooks->present_apply(state, set, get);
    }
}

// The game's host hooks with the start of each present timed.
void time_presents() {
    s_game_hooks = Psrt_SetHostHooks(nullptr);
    if (s_game_hooks != nullptr) {
        s_timed_hooks = *s_game_hooks;
    }
    s_timed_hooks.present_apply = timed_present_apply;
    Psrt_SetHostHooks(&s_timed_hooks);
}

// Once the present's picture is drawn.
void on_present() {
    ++s_presented;
    if (s_times == nullptr) {
        return;
    }
    if (s_last_present_drawn != 0 && s_present_started > s_last_present_drawn) {
        std::fprintf(s_times, "%s %llu\n", s_script->screen(),
                     static_cast<unsigned long long>(s_present_started - s_last_present_drawn));
    }
    s_last_present_drawn = thread_cpu_ns();
}

}  // namespace

int main(int argc, char **argv) {
    const char *run = std::getenv("KESH_PLAYTHROUGH_RUN");
    static PlaythroughScript script(run != nullptr && std::string(run) == "continue" ? PlaythroughScript::Run::continued
                                                                                      : PlaythroughScript::Run::new_game);
    s_script = &script;
    if (const char *report = std::getenv("KESH_PLAYTHROUGH_REPORT"); report != nullptr && *report != '\0') {
        s_report = report;
        s_screens = std::fopen((s_report + "/screens.txt").c_str(), "w");
        if (s_screens == nullptr) {
            std::fprintf(stderr, "kesh-playthrough: cannot write into %s\n", report);
            return 2;
        }
    }
    if (const char *times = std::getenv("KESH_PLAYTHROUGH_TIMES"); times != nullptr && *times != '\0') {
        s_times = std::fopen((std::string(times) + "/times.txt").c_str(), "w");
        if (s_times == nullptr) {
            std::fprintf(stderr, "kesh-playthrough: cannot write into %s\n", times);
            return 2;
        }
    }
    Psrt_OverlayFrameCB(on_present);
    kesh::test::use_instant_time();
    kesh_native_boundary_set_observer(observe);
    kesh_native_session_set_pad_script(pad_script);
    const int status = kesh_native_main(argc, argv);
    if (s_screens != nullptr) {
        std::fclose(s_screens);
    }
    if (s_times != nullptr) {
        std::fclose(s_times);
    }
    return status;
}
