/*
 * Formats a message into a stack buffer and passes it to SDL's application log category, tagged
 * with a level letter, file, line and function.
 */
#include "psrt/log.h"

#include <SDL3/SDL_log.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace {

struct LevelStyle {
    char letter;
    SDL_LogPriority priority;
};

// The level is the index, so the order of the rows is part of the level numbering.
constexpr std::array<LevelStyle, 4> kLevels = {{
    {'D', SDL_LOG_PRIORITY_DEBUG},
    {'I', SDL_LOG_PRIORITY_INFO},
    {'W', SDL_LOG_PRIORITY_WARN},
    {'E', SDL_LOG_PRIORITY_ERROR},
}};

constexpr size_t kMessageBytes = 1024;

std::atomic<bool> debug_shown{false};

}  // namespace

void psrt_log(int level, const char *file, int line, const char *function, const char *format, ...) {
    // The cast turns a negative level into a huge one, so a single comparison drops both -1 and 4.
    if (static_cast<unsigned>(level) >= kLevels.size()) {
        return;
    }
    char message[kMessageBytes];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(message, sizeof message, format, args) < 0) {
        message[0] = '\0';
    }
    va_end(args);

    // SDL hides debug lines of the application category by default.
    if (!debug_shown.exchange(true, std::memory_order_relaxed)) {
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    const LevelStyle &style = kLevels[static_cast<unsigned>(level)];
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, style.priority, "[%c][%s:%d][%s] %s", style.letter, file, line,
                   function, message);
}
