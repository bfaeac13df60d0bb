/*
 * Stands in for the room crossfade's clock, format query and picture functions, answering from
 * file-wide state that a test sets and reads through the kesh::test functions.
 */
#include "tests/presentation/crossfade_doubles.h"

#include "src/gpu/crossfade_clock.h"
#include "src/gpu/crossfade_picture.h"

namespace {

// These values outlive a single test, so a test that depends on one sets it first.
bool s_supported = true;
uint64_t s_now = 0;
int s_copies = 0;
int s_token = 0;

}  // namespace

namespace kesh::test {

void set_crossfade_format(bool supported) { s_supported = supported; }
void set_crossfade_now(uint64_t ms) { s_now = ms; }
int take_crossfade_copies() {
    const int n = s_copies;
    s_copies = 0;
    return n;
}

}  // namespace kesh::test

uint64_t kesh_crossfade_now_ms() { return s_now; }

namespace kesh::gpu {

bool crossfade_format_supported(SDL_GPUDevice *) { return s_supported; }

SDL_GPUTexture *crossfade_make_picture(SDL_GPUDevice *, uint32_t, uint32_t) {
    // The address only has to be non-null; it points at an int, so nothing may use it as a
    // texture.
    return reinterpret_cast<SDL_GPUTexture *>(&s_token);
}

bool crossfade_copy(SDL_GPUDevice *, SDL_GPUCommandBuffer *, const SDL_GPUBlitRegion &, SDL_GPUTexture *) {
    ++s_copies;
    return true;
}

void crossfade_release(SDL_GPUDevice *, SDL_GPUTexture *&picture) { picture = nullptr; }

}  // namespace kesh::gpu
