#pragma once
// Collects what SDL's log is given while the object lives, from any thread, in place of SDL's own output;
// the previous output function comes back when it goes away. For code that logs through SDL (the console
// layer's psrt_log).

#include <SDL3/SDL_log.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

struct LoggedLine {
    int category;
    SDL_LogPriority priority;
    std::string text;
};

class SdlLogCapture {
public:
    SdlLogCapture();
    ~SdlLogCapture();
    SdlLogCapture(const SdlLogCapture &) = delete;
    SdlLogCapture &operator=(const SdlLogCapture &) = delete;

    std::vector<LoggedLine> lines() const;
    // The lines whose text contains `part`.
    std::vector<LoggedLine> lines_with(std::string_view part) const;
    void clear();

private:
    static void SDLCALL output(void *self, int category, SDL_LogPriority priority, const char *message);

    mutable std::mutex mutex_;
    std::vector<LoggedLine> lines_;
    SDL_LogOutputFunction previous_function_ = nullptr;
    void *previous_data_ = nullptr;
};

}  // namespace kesh::test
