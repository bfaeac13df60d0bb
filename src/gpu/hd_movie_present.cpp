/*
 * Draws the current HD movie frame into the target. kesh_hd_movie_present reads the shared
 * KeshHdMovieFrame, remakes the texture and its upload buffer when the movie's size differs,
 * uploads the pixels while the frame is marked fresh, then blits them over black into the
 * rectangle from kesh_hd_movie_fit. The GPU objects sit in one static picture that outlasts a
 * movie, so kesh_hd_movie_release has to run before their device goes away.
 */
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

#include "src/gpu/hd_movie_layer.h"
#include "src/gpu/present_gpu.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/widescreen.h"

namespace {

// The movie's picture on the GPU: kept across movies, remade when the movie's size changes.
struct MoviePicture {
    SDL_GPUDevice *device = nullptr;  // the device that made them
    SDL_GPUTexture *texture = nullptr;
    SDL_GPUTransferBuffer *transfer = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};
// The texture and the transfer buffer are either both set or both null: a half-made pair is
// released in make_picture.
MoviePicture s_picture;

// Widened before multiplying. The largest movie, 8192 x 8192, takes 268435456 bytes, which still
// fits the Uint32 size of the transfer buffer.
size_t frame_bytes(const KeshHdMovieFrame &movie) { return size_t{movie.width} * size_t{movie.height} * 4; }

void release_picture(SDL_GPUDevice *device) {
    kesh::gpu::release(device, s_picture.texture);
    kesh::gpu::release(device, s_picture.transfer);
    s_picture = MoviePicture{};
}

bool make_picture(SDL_GPUDevice *device, const KeshHdMovieFrame &movie) {
    release_picture(device);
    s_picture.texture = kesh::gpu::make_texture(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, movie.width,
                                                movie.height, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    // The buffer is tried only once the texture exists, so the single test of the buffer below
    // catches either failure.
    if (s_picture.texture) {
        SDL_GPUTransferBufferCreateInfo info{};
        info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
        info.size = static_cast<Uint32>(frame_bytes(movie));
        s_picture.transfer = SDL_CreateGPUTransferBuffer(device, &info);
    }
    if (!s_picture.transfer) {
        // Logged before the release, while SDL's error text is still that of the failed creation.
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "HD movie texture creation failed (%ux%u): %s", movie.width,
                     movie.height, SDL_GetError());
        release_picture(device);
        return false;
    }
    s_picture.device = device;
    s_picture.width = movie.width;
    s_picture.height = movie.height;
    return true;
}

bool upload(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, KeshHdMovieFrame &movie) {
    // Cycling gives fresh storage when an earlier frame's copy still uses the buffer, so this
    // neither waits nor overwrites that data.
    void *mapped = SDL_MapGPUTransferBuffer(device, s_picture.transfer, true);
    if (!mapped) {
        return false;
    }
    std::memcpy(mapped, movie.pixels, frame_bytes(movie));
    SDL_UnmapGPUTransferBuffer(device, s_picture.transfer);
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    if (!copy) {
        return false;
    }
    SDL_GPUTextureTransferInfo from{};
    // The row length stays 0, which SDL takes as tightly packed rows, the layout of the movie's
    // pixels.
    from.transfer_buffer = s_picture.transfer;
    SDL_GPUTextureRegion to{};
    to.texture = s_picture.texture;
    to.w = movie.width;
    to.h = movie.height;
    to.d = 1;
    SDL_UploadToGPUTexture(copy, &from, &to, true);
    SDL_EndGPUCopyPass(copy);
    // Cleared only once the copy is recorded; after a failure the frame stays fresh and the next
    // present tries again.
    movie.fresh = 0;
    return true;
}

}  // namespace

int kesh_hd_movie_present(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target,
                          uint32_t width, uint32_t height) {
    KeshHdMovieFrame &movie = *kesh_hd_movie_current();
    if (movie.active == 0 || !movie.pixels || !device || !commands || !target) {
        return 0;
    }
    if ((!s_picture.texture || s_picture.width != movie.width || s_picture.height != movie.height) &&
        !make_picture(device, movie)) {
        return 0;
    }
    // A frame that is not fresh is drawn again from the texture, without another copy.
    if (movie.fresh != 0 && !upload(device, commands, movie)) {
        return 0;
    }
    const KeshHdMovieRect to = kesh_hd_movie_fit(static_cast<int>(std::min<uint32_t>(width, INT32_MAX)),
                                                 static_cast<int>(std::min<uint32_t>(height, INT32_MAX)),
                                                 kesh_native_widescreen_enabled());
    if (to.w < 1 || to.h < 1) {
        return 0;
    }
    SDL_GPUBlitInfo info{};
    info.source = {s_picture.texture, 0, 0, 0, 0, movie.width, movie.height};
    info.destination = {target,
                        0,
                        0,
                        static_cast<Uint32>(to.x),
                        static_cast<Uint32>(to.y),
                        static_cast<Uint32>(to.w),
                        static_cast<Uint32>(to.h)};
    // The clear blackens the whole target, so the bars around the movie hide what was drawn there
    // before.
    info.load_op = SDL_GPU_LOADOP_CLEAR;
    info.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    info.filter = SDL_GPU_FILTER_LINEAR;
    SDL_BlitGPUTexture(commands, &info);
    return 1;
}

void kesh_hd_movie_release(SDL_GPUDevice *device) {
    // The platform may not know the device when no picture went through the filters.
    if (SDL_GPUDevice *made_on = device ? device : s_picture.device) {
        release_picture(made_on);
    }
    s_picture = MoviePicture{};
}
