#include "src/core/game_context.h"

#include <cstdlib>
#include <ucontext.h>

#if defined(KESH_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

ucontext_t s_host;
ucontext_t s_game;
void *s_stack = nullptr;  // taken once, never freed: the game may be entered until the process ends
size_t s_stack_bytes = 0;
void (*s_body)() = nullptr;

#if defined(KESH_ASAN)
// AddressSanitizer keeps a fake stack per fiber and must know which stack is current; each switch
// announces the stack it goes to and, once there, hands back the one it came from.
void *s_host_fake_stack = nullptr;
void *s_game_fake_stack = nullptr;
const void *s_host_stack_bottom = nullptr;
size_t s_host_stack_size = 0;
#endif

void game_entry() {
#if defined(KESH_ASAN)
    __sanitizer_finish_switch_fiber(nullptr, &s_host_stack_bottom, &s_host_stack_size);
#endif
    s_body();
    // The body ends with game_context_end; there is no successor context to fall into.
    std::abort();
}

}  // namespace

int game_context_create(void (*body)(), size_t stack_bytes) {
    if (s_stack == nullptr) {
        s_stack = std::malloc(stack_bytes);
        if (s_stack == nullptr) {
            return -1;
        }
        s_stack_bytes = stack_bytes;
    } else if (stack_bytes > s_stack_bytes) {
        return -1;
    }
    if (getcontext(&s_game) != 0) {
        return -1;
    }
    s_game.uc_stack.ss_sp = s_stack;
    s_game.uc_stack.ss_size = s_stack_bytes;
    s_game.uc_link = nullptr;
    s_body = body;
    makecontext(&s_game, game_entry, 0);
    return 0;
}

void game_context_to_game() {
#if defined(KESH_ASAN)
    __sanitizer_start_switch_fiber(&s_host_fake_stack, s_stack, s_stack_bytes);
#endif
    swapcontext(&s_host, &s_game);
#if defined(KESH_ASAN)
    __sanitizer_finish_switch_fiber(s_host_fake_stack, nullptr, nullptr);
#endif
}

void game_context_to_host() {
#if defined(KESH_ASAN)
    __sanitizer_start_switch_fiber(&s_game_fake_stack, s_host_stack_bottom, s_host_stack_size);
#endif
    swapcontext(&s_game, &s_host);
#if defined(KESH_ASAN)
    __sanitizer_finish_switch_fiber(s_game_fake_stack, &s_host_stack_bottom, &s_host_stack_size);
#endif
}

void game_context_end() {
#if defined(KESH_ASAN)
    // A null save slot tells the sanitizer this fiber's fake stack can go.
    __sanitizer_start_switch_fiber(nullptr, s_host_stack_bottom, s_host_stack_size);
#endif
    setcontext(&s_host);
    std::abort();
}
