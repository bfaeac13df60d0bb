// psrt-gpu-replay [--scale N] [--pipelines-first] OUTDIR SCENE...: draws each scene (see scene.h) with the real renderer on the
// GPU device, each from cleared video memory, empty HD texture slots and the drawing state at start, and writes OUTDIR/NAME.vram
// (all of video memory: 1024 x 512 16-bit little-endian words, mask bit included) and OUTDIR/NAME.png (its
// colours), NAME being the scene file's name without its extension. --scale draws at that internal
// resolution (1 to 8, default 1); the files always hold the native 1024 x 512 memory. The renderer makes each
// triangle pipeline when it first draws with it; --pipelines-first makes them all before the first scene, as a
// start that made them up front would, for comparison.
//
// psrt-gpu-replay --present WxH [--request WxH --margin M] [--filter NAME] [--frames N] SCENE: draws the
// scene and presents its display area in a window of W x H pixels at the screen's top-left corner for N
// frames (default 3), as the player would see it; --request asks for an output resolution and --margin gives
// a wide-screen margin of M console pixels a side, as the game's wide-screen frames do; --filter presents
// through the game's scaling filter of that name (Sharp, Integer, Smooth or xBR), else by one nearest blit.
// Then it says "presented" on its output and goes on presenting until its input closes (at most a minute),
// so that a screenshot can be taken.

#include <poll.h>
#include <unistd.h>

#include <SDL3/SDL_timer.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "png_writer.h"
#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/hd_textures.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/video_layout.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/pixels.h"
#include "renderer/platform_hooks.h"
#include "scene.h"
#include "src/gpu/presentation_filters.h"
#include "video/platform_state.h"

using psrt::renderer::ConsolePixel;
using psrt::renderer::ExpandChannel;

namespace {

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr size_t kVramPixels = size_t{kVramWidth} * kVramHeight;
constexpr uintmax_t kMaxSceneBytes = 64u << 20;
constexpr uint32_t kMaxScale = 8;

// The drawing state a scene starts from: page 0, no window, the whole of video memory, no offset, no mask.
constexpr std::array<uint32_t, 6> kStartState = {0xE100'0000, 0xE200'0000, 0xE300'0000,
                                                 0xE400'0000 | 1023 | (511 << 10), 0xE500'0000, 0xE600'0000};

int fail(const std::string &message) {
    std::fprintf(stderr, "psrt-gpu-replay: %s\n", message.c_str());
    return 1;
}

bool read_scene(const std::filesystem::path &path, replay::Scene &scene, std::string &error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path.string() + ": cannot read it";
        return false;
    }
    if (size > kMaxSceneBytes) {
        error = path.string() + ": larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = path.string() + ": cannot read it";
        return false;
    }
    scene.name = path.stem().string();
    if (!replay::parse_scene(text.str(), scene, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

// Written beside the destination and moved into place, so a failed run leaves no half-written file.
bool write_file(const std::filesystem::path &path, const std::string &bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void start_scene() {
    kesh_hd_texture_release(0);
    kesh_hd_texture_release(1);
    for (uint32_t word : kStartState) {
        Psrt_GpuWriteGP0(word);
    }
    static const std::vector<uint16_t> cleared(kVramPixels, 0);
    const RECT all{0, 0, kVramWidth, kVramHeight};
    LoadImage(&all, cleared.data());
    DrawSync(0);
}

void draw_hd(const replay::SceneItem &item) {
    switch (item.kind) {
    case replay::SceneItem::Kind::HdCreate:
        kesh_hd_texture_create(item.slot, item.layers, item.size, item.levels);
        break;
    case replay::SceneItem::Kind::HdUpload:
        kesh_hd_texture_upload(item.slot, item.layer, item.x, item.y, item.w, item.h, item.hd_pixels.data());
        break;
    case replay::SceneItem::Kind::HdMipmaps:
        kesh_hd_texture_mipmaps(item.slot);
        break;
    default:
        kesh_hd_quad(item.quad_xy, item.quad_uv, item.rgba, item.tpage, item.flags, item.clut);
        // The next queue execution starts from an empty batch: the quad is drawn now.
        psrt::renderer::Draw_FlushBuffer();
        break;
    }
}

void draw_scene(const replay::Scene &scene) {
    size_t queued = 0;
    for (const replay::SceneItem &item : scene.items) {
        switch (item.kind) {
        case replay::SceneItem::Kind::Packet:
            // A full queue would drop words; drawing it first keeps them.
            if (queued + item.words.size() > PSRT_GPU_QUEUE_ENTRIES) {
                Psrt_GpuExeque();
                queued = 0;
            }
            for (uint32_t word : item.words) {
                Psrt_GpuWriteGP0(word);
            }
            queued += item.words.size();
            break;
        case replay::SceneItem::Kind::Load: {
            const RECT rect{static_cast<int16_t>(item.x), static_cast<int16_t>(item.y), static_cast<int16_t>(item.w),
                            static_cast<int16_t>(item.h)};
            LoadImage(&rect, item.pixels.data());
            queued = 0;  // an upload draws what was queued first
            break;
        }
        case replay::SceneItem::Kind::Sync:
            DrawSync(0);
            queued = 0;
            break;
        case replay::SceneItem::Kind::HdCreate:
        case replay::SceneItem::Kind::HdUpload:
        case replay::SceneItem::Kind::HdMipmaps:
        case replay::SceneItem::Kind::HdQuad:
            // Queued packets are drawn first, in order with the HD work.
            Psrt_GpuExeque();
            queued = 0;
            draw_hd(item);
            break;
        case replay::SceneItem::Kind::Display:
            // What was queued before it is drawn before it.
            Psrt_GpuExeque();
            queued = 0;
            Psrt_GpuDisplayCommand(item.words[0]);
            break;
        }
    }
    DrawSync(0);
}

std::vector<uint16_t> read_vram() {
    std::vector<uint16_t> vram(kVramPixels, 0);
    const RECT all{0, 0, kVramWidth, kVramHeight};
    StoreImage(&all, vram.data());
    DrawSync(0);
    return vram;
}

std::string dump_bytes(const std::vector<uint16_t> &vram) {
    std::string bytes;
    bytes.reserve(vram.size() * 2);
    for (uint16_t word : vram) {
        bytes.push_back(static_cast<char>(word & 0xFF));
        bytes.push_back(static_cast<char>(word >> 8));
    }
    return bytes;
}

std::string png_bytes(const std::vector<uint16_t> &vram) {
    std::vector<uint8_t> rgb(vram.size() * 3);
    for (size_t i = 0; i < vram.size(); ++i) {
        const ConsolePixel p{vram[i]};
        rgb[3 * i] = ExpandChannel(p.red());
        rgb[3 * i + 1] = ExpandChannel(p.green());
        rgb[3 * i + 2] = ExpandChannel(p.blue());
    }
    return replay::encode_png_rgb(rgb.data(), kVramWidth, kVramHeight);
}

constexpr int kMaxWindowSide = 8192;
constexpr int kMaxFrames = 1000;
constexpr uint64_t kMostHoldNs = 60'000'000'000;

struct PresentOptions {
    PsrtSize window{0, 0};
    PsrtSize request{0, 0};
    int margin = 0;
    int frames = 3;
    int filter = -1;  // the scaling filter, -1 for none
};

int s_margin = 0;
constexpr PsrtHostHooks kWideScreenHooks{.widescreen_margin = [] { return s_margin; }};

// The wide-screen margin and the game's presentation entries.
PsrtHostHooks filter_hooks() {
    PsrtHostHooks hooks = kWideScreenHooks;
    kesh_present_install(hooks);
    return hooks;
}
const PsrtHostHooks kFilterHooks = filter_hooks();

bool parse_filter(const std::string &text, int &filter) {
    for (int mode = 0; mode < KESH_PRESENT_COUNT; ++mode) {
        if (text == kesh_present_name(mode)) {
            filter = mode;
            return true;
        }
    }
    return false;
}

// "WxH" with both sides in 1..most.
bool parse_size(const std::string &text, int most, PsrtSize &size) {
    int w = 0;
    int h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 1 || h < 1 || w > most || h > most) {
        return false;
    }
    size = {w, h};
    return true;
}

bool parse_count(const std::string &text, int least, int most, int &value) {
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < least || v > most) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Options up to the scene, or false with `error` saying what is wrong.
bool parse_present(std::vector<std::string> &args, PresentOptions &o, std::string &error) {
    while (args.size() > 1) {
        const std::string option = args[0];
        const std::string &value = args[1];
        bool ok = true;
        if (option == "--present") {
            ok = parse_size(value, kMaxWindowSide, o.window);
        } else if (option == "--request") {
            ok = parse_size(value, kMaxWindowSide, o.request);
        } else if (option == "--margin") {
            ok = parse_count(value, 1, 512, o.margin);
        } else if (option == "--frames") {
            ok = parse_count(value, 1, kMaxFrames, o.frames);
        } else if (option == "--filter") {
            ok = parse_filter(value, o.filter);
        } else {
            break;
        }
        if (!ok) {
            error = option + " does not take \"" + value + "\"";
            return false;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (o.window.w == 0 || args.size() != 1) {
        error = "usage: psrt-gpu-replay --present WxH [--request WxH --margin M] [--filter NAME] [--frames N] SCENE";
        return false;
    }
    return true;
}

// Its input has closed (or reads anything at all).
bool input_closed() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) {
        return false;
    }
    char byte = 0;
    return read(STDIN_FILENO, &byte, 1) <= 0 || (input.revents & POLLHUP) != 0;
}

// The window W x H pixels at the screen's corner, so that a screenshot of a screen of that size is the
// window.
void place_window(PsrtSize size) {
    SDL_Window *window = psrt::video::psrt_platform.sdl3_window;
    float density = SDL_GetWindowPixelDensity(window);
    if (density <= 0.0f) {
        density = 1.0f;
    }
    SDL_SetWindowSize(window, static_cast<int>(static_cast<float>(size.w) / density + 0.5f),
                      static_cast<int>(static_cast<float>(size.h) / density + 0.5f));
    SDL_SetWindowPosition(window, 0, 0);
    SDL_SyncWindow(window);
    SDL_GetWindowSizeInPixels(window, &psrt::video::psrt_platform.wnd_size_in_pixels.w,
                              &psrt::video::psrt_platform.wnd_size_in_pixels.h);
}

int present(const replay::Scene &scene, const PresentOptions &o) {
    s_margin = o.margin;
    if (o.filter >= 0) {
        Psrt_SetHostHooks(&kFilterHooks);
        Psrt_VideoPresentation().mode = o.filter;
    } else if (o.margin > 0) {
        Psrt_SetHostHooks(&kWideScreenHooks);
    }
    if (!InitPlatform()) {
        return fail("the GPU platform did not start");
    }
    ResetGraph(5);
    Psrt_VideoSetResolution(o.request);
    start_scene();
    draw_scene(scene);
    if (!psrt::video::psrt_platform.is_window_visible) {
        QuitPlatform();
        return fail(scene.name + " sets up no display, so there is no window to present in");
    }
    place_window(o.window);
    for (int frame = 0; frame < o.frames; ++frame) {
        Psrt_VideoVSync(0);
    }
    std::printf("presented\n");
    std::fflush(stdout);
    const uint64_t start = SDL_GetTicksNS();
    while (!input_closed() && SDL_GetTicksNS() - start < kMostHoldNs && !Psrt_QuitRequested()) {
        Psrt_VideoVSync(0);
    }
    QuitPlatform();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string usage =
        "usage: psrt-gpu-replay [--scale N] [--pipelines-first] OUTDIR SCENE... or psrt-gpu-replay --present WxH ... "
        "SCENE";
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--present") {
        PresentOptions options;
        std::string error;
        replay::Scene scene;
        if (!parse_present(args, options, error) || !read_scene(args[0], scene, error)) {
            return fail(error);
        }
        return present(scene, options);
    }
    uint32_t scale = 1;
    if (args.size() >= 2 && args[0] == "--scale") {
        const std::string &n = args[1];
        if (n.size() != 1 || n[0] < '1' || static_cast<uint32_t>(n[0] - '0') > kMaxScale) {
            return fail("--scale takes 1 to 8");
        }
        scale = static_cast<uint32_t>(n[0] - '0');
        args.erase(args.begin(), args.begin() + 2);
    }
    bool pipelines_first = false;
    if (!args.empty() && args[0] == "--pipelines-first") {
        pipelines_first = true;
        args.erase(args.begin());
    }
    if (args.size() < 2) {
        return fail(usage);
    }
    const std::filesystem::path out_dir = args[0];
    std::error_code ec;
    if (!std::filesystem::is_directory(out_dir, ec)) {
        return fail(out_dir.string() + " is not a folder");
    }
    std::vector<replay::Scene> scenes(args.size() - 1);
    for (size_t i = 1; i < args.size(); ++i) {
        std::string error;
        if (!read_scene(args[i], scenes[i - 1], error)) {
            return fail(error);
        }
    }

    if (!InitPlatform()) {
        return fail("the GPU platform did not start");
    }
    if (pipelines_first && !psrt::renderer::CreatePsxPipelines(psrt::video::psrt_platform.device, psrt::video::psrt_platform.gpu)) {
        QuitPlatform();
        return fail("the triangle pipelines could not be made");
    }
    ResetGraph(5);
    if (Psrt_VideoSetInternalResolution(scale) != 0 || Psrt_VideoGetInternalResolution() != scale) {
        QuitPlatform();
        return fail("internal resolution " + std::to_string(scale) + "x is not available");
    }
    int status = 0;
    for (const replay::Scene &scene : scenes) {
        start_scene();
        draw_scene(scene);
        const std::vector<uint16_t> vram = read_vram();
        const std::string png = png_bytes(vram);
        if (png.empty() || !write_file(out_dir / (scene.name + ".vram"), dump_bytes(vram)) ||
            !write_file(out_dir / (scene.name + ".png"), png)) {
            status = fail("cannot write the files of " + scene.name + " in " + out_dir.string());
            break;
        }
    }
    QuitPlatform();
    return status;
}
