// The presentation's GPU passes on Mesa's software Vulkan, in this process: the xBR pass against a model of
// the filter written apart from the shader (xbr_model.py), the room crossfade's copy into its R11G11B10
// picture, and the HD movie layer's picture at its fitted place.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/gpu/hd_movie_layer.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/room_crossfade.h"
#include "src/gpu/xbr_pass.h"
#include "src/mods/switches.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"

namespace fs = std::filesystem;

namespace {

using Rgba = std::vector<uint8_t>;

// One device serves the whole suite, because the helpers and tests all reach it through s_device.
// It stays null if set-up fails early, which tear-down allows for.
class PresentPasses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        // Asks for a backend that takes SPIR-V shaders, with debug mode off; the null name leaves
        // the choice of driver to SDL.
        s_device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
        ASSERT_NE(nullptr, s_device) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        if (s_device) {
            // Work still in flight may use the objects released next, so the device has to be idle
            // first.
            SDL_WaitForGPUIdle(s_device);
            KeshPresentation state;
            kesh_present_release(&state, s_device);
            SDL_DestroyGPUDevice(s_device);
            s_device = nullptr;
        }
        SDL_Quit();
    }

    // Returns null on failure, with the reason in SDL_GetError(). The caller owns the texture and
    // must release it before the device is destroyed.
    static SDL_GPUTexture *texture(uint32_t w, uint32_t h, SDL_GPUTextureUsageFlags usage) {
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        info.usage = usage;
        info.width = w;
        info.height = h;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        return SDL_CreateGPUTexture(s_device, &info);
    }

    // pixels must hold w * h * 4 bytes without gaps between rows: the buffer is sized from the
    // vector, while the copy is sized from w and h.
    static void upload(SDL_GPUTexture *to, uint32_t w, uint32_t h, const Rgba &pixels) {
        SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, static_cast<Uint32>(pixels.size()), 0};
        SDL_GPUTransferBuffer *buffer = SDL_CreateGPUTransferBuffer(s_device, &info);
        std::memcpy(SDL_MapGPUTransferBuffer(s_device, buffer, false), pixels.data(), pixels.size());
        SDL_UnmapGPUTransferBuffer(s_device, buffer);
        SDL_GPUCommandBuffer *commands = SDL_AcquireGPUCommandBuffer(s_device);
        SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
        // The zeros after the buffer are the offset, the row length and the layer height; zero for
        // the last two means tightly packed.
        SDL_GPUTextureTransferInfo from{buffer, 0, 0, 0};
        SDL_GPUTextureRegion region{to, 0, 0, 0, 0, 0, w, h, 1};
        SDL_UploadToGPUTexture(copy, &from, &region, false);
        SDL_EndGPUCopyPass(copy);
        SDL_SubmitGPUCommandBuffer(commands);
        // Blocks until the copy has run, so the caller gets a texture that already holds the
        // picture.
        SDL_WaitForGPUIdle(s_device);
        SDL_ReleaseGPUTransferBuffer(s_device, buffer);
    }

    // Records what `draw` issues, then reads `from` back as RGBA.
    template <typename Draw>
    static Rgba draw_and_read(SDL_GPUTexture *from, uint32_t w, uint32_t h, Draw draw) {
        // Four bytes a pixel, so `from` must be in a format of that size; 160 x 120 takes 76800
        // bytes.
        const Uint32 bytes = w * h * 4;
        SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, bytes, 0};
        SDL_GPUTransferBuffer *buffer = SDL_CreateGPUTransferBuffer(s_device, &info);
        SDL_GPUCommandBuffer *commands = SDL_AcquireGPUCommandBuffer(s_device);
        // Recorded ahead of the copy in the same command buffer, so the download sees what was
        // drawn. `draw` must end any pass it begins, since the copy pass cannot start inside
        // another.
        draw(commands);
        SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
        SDL_GPUTextureRegion region{from, 0, 0, 0, 0, 0, w, h, 1};
        SDL_GPUTextureTransferInfo to{buffer, 0, 0, 0};
        SDL_DownloadFromGPUTexture(copy, &region, &to);
        SDL_EndGPUCopyPass(copy);
        SDL_GPUFence *fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        // Mapping the buffer before the fence signals could read bytes the GPU has not written
        // yet.
        SDL_WaitForGPUFences(s_device, true, &fence, 1);
        SDL_ReleaseGPUFence(s_device, fence);
        const auto *mapped = static_cast<const uint8_t *>(SDL_MapGPUTransferBuffer(s_device, buffer, false));
        // Copies the bytes out, because the mapped pointer is no longer valid after the unmap.
        Rgba out(mapped, mapped + bytes);
        SDL_UnmapGPUTransferBuffer(s_device, buffer);
        SDL_ReleaseGPUTransferBuffer(s_device, buffer);
        return out;
    }

    static inline SDL_GPUDevice *s_device = nullptr;
};

// A w x h picture cut from the shared TIM sample at (x, y), in RGBA with the GPU's channel expansion.
Rgba sample_picture(int x0, int y0, int w, int h) {
    std::string error;
    const auto tim =
        kesh::test::read_tim(kesh::test::read_file(kesh::test::oracle_dir() / "samples/lena.tim"), error);
    EXPECT_TRUE(tim) << error;
    Rgba out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // There is no bounds check, so the rectangle must lie inside the sample.
            const uint16_t word = tim->pixels.words[static_cast<size_t>(y * tim->pixels.w + x)];
            for (int k = 0; k < 3; ++k) {
                // Scales 0 to 31 up to 0 to 255, the 15 making the division round to nearest: 16
                // gives 4095 / 31 = 132 and 31 gives 255. Red is in the lowest five bits, and the
                // top bit of the word is ignored.
                out.push_back(static_cast<uint8_t>((255 * ((word >> (5 * k)) & 31) + 15) / 31));
            }
            out.push_back(255);
        }
    }
    return out;
}

// The channel counts are strides, so RGBA can be compared with RGB; alpha is left out. `worst`
// receives the first pixel with the largest difference and is not written when the pictures are
// equal.
int most_apart(const Rgba &a, const Rgba &b, int channels_a, int channels_b, size_t pixels, size_t *worst = nullptr) {
    int most = 0;
    for (size_t p = 0; p < pixels; ++p) {
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(a[p * channels_a + k] - b[p * channels_b + k]);
            if (d > most) {
                most = d;
                if (worst) {
                    *worst = p;
                }
            }
        }
    }
    return most;
}

TEST_F(PresentPasses, XbrMatchesTheModelOfTheFilter) {
    // The output is four times the source each way. The model's arguments and the texel lookup at
    // the end repeat these sizes, so they must change together.
    constexpr uint32_t kW = 40, kH = 30, kOutW = 160, kOutH = 120;
    const Rgba picture = sample_picture(44, 40, kW, kH);
    SDL_GPUTexture *source = texture(kW, kH, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    ASSERT_NE(nullptr, source) << SDL_GetError();
    upload(source, kW, kH, picture);

    KeshXbr xbr;
    SDL_GPUCommandBuffer *commands = SDL_AcquireGPUCommandBuffer(s_device);
    const bool drawn = kesh_xbr_draw(&xbr, s_device, commands, source, kW, kH, kOutW, kOutH);
    // Submitted before the result is asserted, because an acquired command buffer has to be
    // submitted even when the draw failed.
    SDL_SubmitGPUCommandBuffer(commands);
    ASSERT_TRUE(drawn) << SDL_GetError();
    // Nothing is left to draw, as the pass has already been submitted; this only reads its output,
    // which xbr holds until it is released.
    const Rgba output = draw_and_read(xbr.output, kOutW, kOutH, [](SDL_GPUCommandBuffer *) {});

    const kesh::test::TempDir dir;
    Rgba rgb;
    // Drops the alpha byte, since the model takes three bytes a pixel.
    for (size_t p = 0; p < size_t{kW} * kH; ++p) {
        rgb.insert(rgb.end(), picture.begin() + static_cast<long>(4 * p), picture.begin() + static_cast<long>(4 * p + 3));
    }
    kesh::test::write_file(dir / "in.rgb", rgb);
    const kesh::test::ProgramResult model = kesh::test::run_program(
        "/usr/bin/python3", {(kesh::test::source_dir() / "tests/gpu_present/xbr_model.py").string(),
                             (dir / "in.rgb").string(), (dir / "out.rgb").string(), "40", "30", "160", "120"});
    ASSERT_EQ(0, model.exit_status) << model.err;
    const Rgba expected = kesh::test::read_file(dir / "out.rgb");
    // The loops below index `expected` without checking, so a short file must stop the test here.
    ASSERT_EQ(size_t{3} * kOutW * kOutH, expected.size());

    // Edge rules compare sums of lumas that are equal in exact arithmetic in a few places; the GPU's rounding
    // decides those either way, so a handful of pixels (under 0.1%) may take the other blend. Every other
    // pixel is the model's within one level.
    size_t apart = 0;
    size_t first = 0;
    for (size_t p = 0; p < size_t{kOutW} * kOutH; ++p) {
        for (int k = 0; k < 3; ++k) {
            if (std::abs(output[4 * p + k] - expected[3 * p + k]) > 1) {
                // The old count is tested, so `first` keeps the first differing pixel. The break
                // counts a pixel once however many of its channels differ.
                first = apart++ == 0 ? p : first;
                break;
            }
        }
    }
    // The limit is 19200 / 1000, or 19 pixels.
    EXPECT_LE(apart, size_t{kOutW} * kOutH / 1000)
        << "the first at (" << first % kOutW << ", " << first / kOutW << "): ours " << int{output[4 * first]} << " "
        << int{output[4 * first + 1]} << " " << int{output[4 * first + 2]} << ", the model's "
        << int{expected[3 * first]} << " " << int{expected[3 * first + 1]} << " " << int{expected[3 * first + 2]};
    // The filter blends along edges: many output pixels are not their source texel's colour.
    size_t blended = 0;
    for (size_t p = 0; p < size_t{kOutW} * kOutH; ++p) {
        // Finds the source texel under an output pixel: 805 is column 5 of row 5, which is column
        // 1 of row 1 in the source, texel 41.
        const size_t texel = (p / kOutW / 4) * kW + p % kOutW / 4;
        blended += std::memcmp(&output[4 * p], &picture[4 * texel], 3) != 0 ? 1 : 0;
    }
    // A plain fourfold enlargement would count 0 here.
    EXPECT_GT(blended, size_t{500});

    kesh_xbr_release(&xbr, s_device);
    SDL_ReleaseGPUTexture(s_device, source);
}

TEST_F(PresentPasses, TheCrossfadeKeepsTheFrameItWasOffered) {
    constexpr uint32_t kW = 64, kH = 48;
    const Rgba picture = sample_picture(20, 30, kW, kH);
    SDL_GPUTexture *source = texture(128, 64, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    SDL_GPUTexture *back = texture(kW, kH, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    ASSERT_NE(nullptr, back) << SDL_GetError();
    // The picture at (32, 8) of a larger texture, as a region of video memory is.
    Rgba larger(size_t{128} * 64 * 4, 0);
    for (uint32_t y = 0; y < kH; ++y) {
        // Row 0 goes to texel 8 * 128 + 32 = 1056. Everything around the picture stays zero, so a
        // capture from the wrong place would differ.
        std::memcpy(&larger[4 * ((y + 8) * 128 + 32)], &picture[4 * y * kW], 4 * kW);
    }
    upload(source, 128, 64, larger);

    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
    const SDL_GPUBlitRegion region{source, 0, 0, 32, 8, kW, kH};
    // The place in the window is four times the picture's size, yet the kept texture is read back
    // below at 64 x 48: the scale belongs to the overlay's rectangle and not to the copy.
    const SDL_Rect placed{10, 20, 256, 192};
    SDL_GPUCommandBuffer *commands = SDL_AcquireGPUCommandBuffer(s_device);
    kesh_crossfade_capture(s_device, commands, &region, &placed);
    SDL_SubmitGPUCommandBuffer(commands);
    ASSERT_EQ(1, kesh_crossfade_hold());
    const KeshCrossfadeOverlay overlay = kesh_crossfade_overlay();
    ASSERT_NE(nullptr, overlay.texture);
    EXPECT_EQ(10.0f, overlay.x);
    EXPECT_EQ(192.0f, overlay.h);

    // The kept picture is in a packed float format, so it is blitted into an RGBA8 texture that
    // the readback can take. Equal sizes and nearest sampling add no blending. The 4 levels
    // allowed below are about one step of a five-bit mantissa in the upper half of the range, 255
    // / 64.
    const Rgba kept = draw_and_read(back, kW, kH, [&](SDL_GPUCommandBuffer *c) {
        SDL_GPUBlitInfo info{};
        info.source = {overlay.texture, 0, 0, 0, 0, kW, kH};
        info.destination = {back, 0, 0, 0, 0, kW, kH};
        // The blit covers the whole target, so its old contents do not matter.
        info.load_op = SDL_GPU_LOADOP_DONT_CARE;
        info.filter = SDL_GPU_FILTER_NEAREST;
        SDL_BlitGPUTexture(c, &info);
    });
    // Ten-bit and eleven-bit floats keep 5 or 6 bits of each channel's mantissa.
    EXPECT_LE(most_apart(kept, picture, 4, 4, size_t{kW} * kH), 4);
    kesh_crossfade_release();
    kesh_crossfade_shutdown(s_device);
    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 0);
    SDL_ReleaseGPUTexture(s_device, source);
    SDL_ReleaseGPUTexture(s_device, back);
}

TEST_F(PresentPasses, TheHdMovieCoversTheWindowAtItsFit) {
    constexpr uint32_t kW = 64, kH = 36;
    SDL_GPUTexture *target = texture(kW, kH, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    ASSERT_EQ(0, kesh_hd_movie_begin(16, 9));
    // Every byte is the same, so scaling the movie up cannot change a value, whichever filter is
    // used.
    const Rgba frame(size_t{16} * 9 * 4, 200);
    kesh_hd_movie_frame(frame.data());
    int drawn = 0;
    const Rgba shown = draw_and_read(target, kW, kH, [&](SDL_GPUCommandBuffer *c) {
        // The result is kept for a check after the readback, as this lambda runs while the
        // commands are being recorded.
        drawn = kesh_hd_movie_present(s_device, c, target, kW, kH);
    });
    EXPECT_EQ(1, drawn);
    const KeshHdMovieRect fit = kesh_hd_movie_fit(kW, kH, 0);
    ASSERT_EQ(8, fit.x);  // a 4:3 area of 48 x 36, the movie 48 x 27 in it
    // Half of 36 - 27 is 4.5, cut to 4, so four rows are black above the movie and five below.
    ASSERT_EQ(4, fit.y);
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            const bool inside = static_cast<int>(x) >= fit.x && static_cast<int>(x) < fit.x + fit.w &&
                                static_cast<int>(y) >= fit.y && static_cast<int>(y) < fit.y + fit.h;
            // Red alone is compared, the frame being grey. Expecting 0 outside the fit means the
            // present must clear the target, which nothing has filled before.
            ASSERT_EQ(inside ? 200 : 0, shown[4 * (y * kW + x)]) << x << ", " << y;
        }
    }
    kesh_hd_movie_end();
    // With the movie ended the call must return 0 without recording anything, since the command
    // buffer is null.
    EXPECT_EQ(0, kesh_hd_movie_present(s_device, nullptr, target, kW, kH));
    SDL_ReleaseGPUTexture(s_device, target);
}

}  // namespace
