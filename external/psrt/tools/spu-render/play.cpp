// A script through the audio output: root counter 2 fires after every mixed frame, on the thread that mixes
// with the audio mutex held, and runs the commands that come before the next frame.

#include <SDL3/SDL_timer.h>

#include <atomic>

#include "psrt/audio.h"
#include "psrt/rcnt.h"
#include "psrt/spu.h"
#include "script.h"

namespace spu_render {

namespace {

constexpr uint16_t kCountsPerFrame = 96;

const Script *s_script = nullptr;
size_t s_next_command = 0;
uint64_t s_frames_left = 0;  // of the current render
std::atomic<bool> s_played{false};

// The commands up to the next render that has frames left; the end of the script when there is none.
void run_to_next_frame() {
    while (s_frames_left == 0) {
        if (s_next_command == s_script->commands.size()) {
            s_played = true;
            return;
        }
        const Command &c = s_script->commands[s_next_command++];
        if (c.op == Op::Render) {
            s_frames_left = c.a;
        } else {
            apply_command(c);
        }
    }
}

void after_frame() {
    if (!s_played.load()) {
        --s_frames_left;
        run_to_next_frame();
    }
}

}  // namespace

bool play_script(const Script &script) {
    Psrt_SpuInit();
    s_script = &script;
    s_next_command = 0;
    s_frames_left = 0;
    s_played = false;
    run_to_next_frame();
    if (s_played.load()) {
        return true;
    }
    SetRCnt(RCntCNT2, kCountsPerFrame, RcntMode::kIrqOnTarget);
    InterruptCallback(0, after_frame);
    StartRCnt(RCntCNT2);
    const bool started = Psrt_AudioInit() == 0;
    while (started && !s_played.load()) {
        SDL_Delay(1);
    }
    Psrt_AudioDestroy();
    StopRCnt(RCntCNT2);
    InterruptCallback(0, nullptr);
    return started;
}

}  // namespace spu_render
