/*
 * Puts a callback into SDL's log that appends to a list under a mutex, since other threads may log
 * while the test reads. Readers get copies, which stay valid when more lines arrive or the list is
 * cleared.
 */
#include "tests/support/log_capture.h"

namespace kesh::test {

SdlLogCapture::SdlLogCapture() {
    SDL_GetLogOutputFunction(&previous_function_, &previous_data_);
    SDL_SetLogOutputFunction(output, this);
}

SdlLogCapture::~SdlLogCapture() {
    // Captures that overlap have to end in reverse order, or this puts back the output of one
    // already gone.
    SDL_SetLogOutputFunction(previous_function_, previous_data_);
}

void SDLCALL SdlLogCapture::output(void *self, int category, SDL_LogPriority priority, const char *message) {
    auto *capture = static_cast<SdlLogCapture *>(self);
    std::lock_guard<std::mutex> hold(capture->mutex_);
    capture->lines_.push_back({category, priority, message});
}

std::vector<LoggedLine> SdlLogCapture::lines() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_;
}

std::vector<LoggedLine> SdlLogCapture::lines_with(std::string_view part) const {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<LoggedLine> found;
    for (const LoggedLine &line : lines_) {
        if (line.text.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

void SdlLogCapture::clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    lines_.clear();
}

}  // namespace kesh::test
