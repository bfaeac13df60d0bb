// The display state, the two framebuffers, their canvases, and the captures of the displayed picture and
// of all of video memory.

#include "renderer/display.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "psrt/log.h"
#include "psrt/video_clock.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"
#include "video/presentation.h"

using namespace psrt::video;

namespace psrt::renderer {

namespace {

// Turns display commands into the state the presentation reads and keeps up to two framebuffer
// origins in video memory, each with a canvas texture of the same slot number. PrepareCanvas must
// succeed before a canvas is used: it creates the textures, aims one at its framebuffer through a
// shift and loads it from video memory. Drawing then gathers in a dirty rectangle, which
// SyncCanvasToVram blits back to the 1x and scaled copies of video memory. Whatever reads video
// memory as a whole writes the canvases back first. The two capture functions at the end follow
// the same rule, after trying the displayed canvas directly where the layout allows it.
constexpr int kVramW = static_cast<int>(kVramWidth);
constexpr int kVramH = static_cast<int>(kVramHeight);

// The low byte of the display-mode command.
struct DisplayMode {
    uint32_t raw = 0;

    static constexpr uint32_t kHorizontalMask = 0x03;
    static constexpr uint32_t kVertical480 = 0x04;
    static constexpr uint32_t kPal = 0x08;
    static constexpr uint32_t kRgb24 = 0x10;
    static constexpr uint32_t kInterlaced = 0x20;
    static constexpr uint32_t kHorizontal384 = 0x40;
    static constexpr uint32_t kReversed = 0x80;

    uint32_t horizontal() const { return raw & kHorizontalMask; }
    bool lines_480() const { return raw & kVertical480; }
    bool pal() const { return raw & kPal; }
    bool rgb24() const { return raw & kRgb24; }
    bool interlaced() const { return raw & kInterlaced; }
    bool width_384() const { return raw & kHorizontal384; }
    bool reversed() const { return raw & kReversed; }
};

// Display widths by the horizontal resolution field; the 384 bit overrides them.
constexpr std::array<int, 4> kDisplayWidths = {256, 320, 512, 640};
constexpr int kWidth384 = 384;
constexpr int kLines = 240;
constexpr int kLines480 = 480;
// Horizontal range units to display pixels.
constexpr int kRangeUnit = 10;

// INT_MIN rather than 0, because a zero shift is valid: a framebuffer at (0, 0) with no margins
// has it. PrepareCanvas finds it unequal to the shift it needs and reloads the canvas.
constexpr int kNoShift = INT_MIN;  // a canvas with no valid content

DisplayState s_display;
// Set through SetRgb24PictureCurrent; cleared by a new display area, a new size or pixel format, a
// change of video memory under the picture, or a reset.
bool s_rgb24_current = false;
bool s_said_interlaced = false;

// Entries below s_fb_origin_count are registered framebuffers; the rest hold nothing. Both share
// one size, s_display.fb_size, so a mode change resizes both.
std::array<DrawPoint, kFramebuffers> s_fb_origins{};
int s_fb_origin_count = 0;
int s_fb_last_index = 0;

std::array<SDL_GPUTexture *, kFramebuffers> s_canvas_tex{};
uint32_t s_canvas_res = 0;
PsrtSize s_canvas_size{0, 0};
// In video-memory coordinates and unscaled, so a rectangle stays meaningful when the canvases are
// rebuilt at another resolution.
std::array<VramRect, kFramebuffers> s_canvas_dirty{};
std::array<DrawPoint, kFramebuffers> s_canvas_shift{DrawPoint{kNoShift, 0}, DrawPoint{kNoShift, 0}};

SDL_GPUDevice *device() { return psrt_platform.device; }

VramRect moved(const VramRect &r, DrawPoint by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

// Where a canvas lies in video-memory coordinates. A framebuffer taller or wider than its canvas (a
// 480-line display laid out for a 240-line request) reaches past it.
VramRect canvas_extent(int i) {
    const DrawPoint shift = s_canvas_shift[static_cast<size_t>(i)];
    return {-shift.x, -shift.y, s_canvas_size.w, s_canvas_size.h};
}

void forget_canvas(int i) {
    s_canvas_dirty[static_cast<size_t>(i)] = {};
    s_canvas_shift[static_cast<size_t>(i)] = {kNoShift, 0};
}

// Drops drawing that was not yet written back; a caller that wants to keep it syncs first, as
// create_canvases does. The pointers are cleared even without a device.
void release_canvases() {
    for (int i = 0; i < kFramebuffers; ++i) {
        SDL_GPUTexture *&texture = s_canvas_tex[static_cast<size_t>(i)];
        if (texture && device()) {
            SDL_ReleaseGPUTexture(device(), texture);
        }
        texture = nullptr;
        forget_canvas(i);
    }
    s_canvas_res = 0;
    s_canvas_size = {0, 0};
}

bool create_canvases(uint32_t res, PsrtSize size) {
    // Before the release, which forgets the dirty rectangles: otherwise drawing made since the
    // last write-back would be lost when the size or resolution changes.
    SyncAllCanvases(false);
    release_canvases();
    for (SDL_GPUTexture *&texture : s_canvas_tex) {
        texture = CreateTexture(device(), SDL_GPU_TEXTURETYPE_2D, res * static_cast<uint32_t>(size.w),
                                res * static_cast<uint32_t>(size.h),
                                SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
        if (!texture) {
            PSRT_LOG(LOG_LEVEL_E, "canvas creation failed (%ux): %s", res, SDL_GetError());
            // Both canvases exist or neither does. PrepareCanvas relies on this when it tests only
            // slot 0.
            release_canvases();
            return false;
        }
    }
    s_canvas_res = res;
    s_canvas_size = size;
    return true;
}

// The wide-screen margin of this frame, in console pixels.
int widescreen_margin() {
    const PsrtHostHooks &hooks = HostHooks();
    return hooks.widescreen_margin ? hooks.widescreen_margin() : 0;
}

// The columns of a canvas that the wide-screen view shows: the framebuffer and a margin on each side.
struct MarginColumns {
    int first;
    int width;
};
// Finds the canvas column where framebuffer x = -m lies. With a 320-wide framebuffer, m = 53 and
// screen.sx = -60, a is -7, so the view starts at column 7, is 426 wide and needs a canvas at
// least 433 wide. A positive a means the canvas starts inside the margin, so there is no full
// view. Passing also guarantees the nonzero fb.w and canvas.h that WidescreenView divides by.
bool margin_columns(const VideoLayout &layout, MarginColumns &columns) {
    const int m = widescreen_margin();
    const int a = layout.screen.sx + m;
    if (m == 0 || a > 0 || layout.fb.w <= 0 || layout.canvas.h <= 0 || layout.canvas.w < layout.fb.w + 2 * m - a) {
        return false;
    }
    columns = {-a, layout.fb.w + 2 * m};
    return true;
}

// Canvas by canvas, those whose framebuffer `rect` meets and that can be prepared for the layout.
template <typename Act>
void each_canvas_meeting(const VideoLayout &layout, const VramRect &rect, Act act) {
    for (int i = 0; i < s_fb_origin_count; ++i) {
        // The overlap is tested first, so that an image operation elsewhere in video memory does
        // not create or reload a canvas.
        if (rect.meets(FramebufferRect(i)) && PrepareCanvas(layout, i)) {
            act(i);
        }
    }
}

// Blits need a whole region inside video memory.
bool inside_vram(int x, int y, int w, int h) { return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= kVramW && y + h <= kVramH; }

}  // namespace

// Has no effect on the display state; ResetDisplay is what restores that.
void Draw_Reset() {}

void Draw_DisplayEnable(int on) {
    s_display.enabled = on != 0;
    if (s_display.enabled) {
        ApplyDisplayPendingChanges();
    }
}

void Draw_DisplayArea(int x, int y) {
    const DrawPoint area{x, y};
    // Compared before the new area is stored: setting the same area again keeps a 24-bit picture
    // current.
    if (!(area == s_display.area)) {
        s_rgb24_current = false;
    }
    s_display.area = area;
    // Batched primitives are drawn before any origin changes below, while the canvases still stand
    // for the framebuffers they were collected for.
    Draw_FlushBuffer();
    for (int i = 0; i < s_fb_origin_count; ++i) {
        if (s_fb_origins[static_cast<size_t>(i)] == area) {
            s_fb_last_index = i;
            ApplyDisplayPendingChanges();
            return;
        }
    }
    // With both slots in use, the one not shown last is replaced. If slot 1 was shown last, 1 ^ 1
    // = 0 takes the new origin, and the framebuffer just displayed keeps its canvas.
    const int slot = s_fb_origin_count < kFramebuffers ? s_fb_origin_count : s_fb_last_index ^ 1;
    // Replacing the origin before the write-back below is harmless: SyncCanvasToVram works from
    // the stored shift and dirty rectangle, which still describe the old place.
    s_fb_origins[static_cast<size_t>(slot)] = area;
    s_fb_origin_count = std::max(s_fb_origin_count, slot + 1);
    s_fb_last_index = slot;
    // The slot shows another place now: what its canvas holds belongs to the old one.
    SyncCanvasToVram(slot);
    forget_canvas(slot);
    ApplyDisplayPendingChanges();
}

void Draw_DisplayHorizontalRange(int start, int end) {
    // Whole division: a range from 608 to 3168 gives 2560 / 10 = 256.
    s_display.horizontal_range = (end - start) / kRangeUnit;
    ApplyDisplayPendingChanges();
}

// The vertical range is ignored; the displayed height comes from the display mode alone.
void Draw_DisplayVerticalRange(int, int) {}

void Draw_SetDisplayMode(uint32_t word) {
    const DisplayMode mode{word & 0xFF};
    // A 480-line display would fail the video clock as interlaced; it is shown whole at the field rate
    // instead, each frame a progressive picture.
    if (mode.interlaced() && !s_said_interlaced) {
        s_said_interlaced = true;
        PSRT_LOG(LOG_LEVEL_W, "interlaced display mode shown progressively at the field rate");
    }
    Cadence_DisplayMode(mode.pal() ? 1 : 0);
    if (mode.reversed()) {
        PSRT_LOG(LOG_LEVEL_W, "reverse mode not supported");
    }
    // The two-bit field cannot index past the four widths. For example 0x27 gives 640 by 480
    // (field 3 with the 480-line bit), and 0x41 gives 384 by 240, the 384 bit winning over field
    // 1.
    const PsrtSize size{mode.width_384() ? kWidth384 : kDisplayWidths[mode.horizontal()],
                        mode.lines_480() ? kLines480 : kLines};
    // Must run before the new values are stored below, or no difference would be seen.
    if (mode.rgb24() != s_display.rgb24 || size.w != s_display.size.w || size.h != s_display.size.h) {
        s_rgb24_current = false;
    }
    s_display.rgb24 = mode.rgb24();
    s_display.size = size;
    s_display.fb_size = size;
    ApplyDisplayPendingChanges();
    UpdateTargetFramerate(mode.pal() ? kPalRate : kNtscRate);
}

// A reference to the live state, so later display commands show through it.
const DisplayState &Display() { return s_display; }

bool Rgb24PictureCurrent() { return s_rgb24_current; }

void SetRgb24PictureCurrent() { s_rgb24_current = true; }

void NoteVramChanged(const VramRect &rect) {
    if (!s_display.rgb24) {
        return;
    }
    // A 24-bit pixel takes three bytes and a video-memory cell two, so 320 pixels cover 480 cells;
    // the added 1 rounds an odd width up.
    const VramRect picture =
        VramRect{s_display.area.x, s_display.area.y, (s_display.size.w * 3 + 1) / 2, s_display.size.h}.clipped_to_vram();
    if (picture.meets(rect)) {
        s_rgb24_current = false;
    }
}

int FramebufferAt(int x, int y, bool register_first) {
    // The lowest slot wins where framebuffers overlap. With origins (0, 0) and (0, 240) and a
    // 480-line mode, the point (0, 300) lies in both and gives 0.
    for (int i = 0; i < s_fb_origin_count; ++i) {
        const VramRect fb = FramebufferRect(i);
        if (x >= fb.x && x < fb.x + fb.w && y >= fb.y && y < fb.y + fb.h) {
            return i;
        }
    }
    if (register_first && s_fb_origin_count == 0) {
        s_fb_origins[0] = {x, y};
        s_fb_origin_count = 1;
        s_fb_last_index = 0;
        forget_canvas(0);
        return 0;
    }
    return -1;
}

int DisplayedFramebuffer() {
    for (int i = 0; i < s_fb_origin_count; ++i) {
        if (s_fb_origins[static_cast<size_t>(i)] == s_display.area) {
            return i;
        }
    }
    return -1;
}

// The index must be a registered slot; it is not checked here.
VramRect FramebufferRect(int index) {
    const DrawPoint o = s_fb_origins[static_cast<size_t>(index)];
    return {o.x, o.y, s_display.fb_size.w, s_display.fb_size.h};
}

bool PrepareCanvas(const VideoLayout &layout, int index) {
    if (index < 0 || index >= s_fb_origin_count) {
        return false;
    }
    const uint32_t res = InternalRes();
    // A change of internal resolution or canvas size rebuilds both canvases, which leaves the
    // other slot without a shift until it is prepared in turn.
    if (!s_canvas_tex[0] || s_canvas_res != res || s_canvas_size.w != layout.canvas.w ||
        s_canvas_size.h != layout.canvas.h) {
        if (!create_canvases(res, layout.canvas)) {
            return false;
        }
    }
    const size_t i = static_cast<size_t>(index);
    const DrawPoint origin = s_fb_origins[i];
    // With origin (0, 240), screen.sx = -53 and screen.sy = 0 the shift is (53, -240): the
    // framebuffer's corner lands on canvas pixel (53, 0), right of the left margin.
    const DrawPoint shift{-(origin.x + layout.screen.sx), -(origin.y + layout.screen.sy)};
    if (s_canvas_shift[i] == shift) {
        return true;
    }
    // The order matters. The old drawing is written back while the old shift still stands, then
    // the canvas is blacked out, because the copy below fills only the framebuffer part and the
    // margins would keep old pixels. The new shift must be set before CopyVramToCanvas, which
    // reads it.
    SyncCanvasToVram(index);
    FillRect(s_canvas_tex[i], s_canvas_size.w, s_canvas_size.h, {0, 0, s_canvas_size.w, s_canvas_size.h}, 0, 0, 0);
    s_canvas_dirty[i] = {};
    s_canvas_shift[i] = shift;
    CopyVramToCanvas(index, FramebufferRect(index));
    return true;
}

SDL_GPUTexture *CanvasTexture(int index) { return s_canvas_tex[static_cast<size_t>(index)]; }
uint32_t CanvasResolution() { return s_canvas_res; }
PsrtSize CanvasSize() { return s_canvas_size; }
DrawPoint CanvasShift(int index) { return s_canvas_shift[static_cast<size_t>(index)]; }
VramRect CanvasDirty(int index) { return s_canvas_dirty[static_cast<size_t>(index)]; }

void AddCanvasDrawing(int index, const VramRect &drawn) {
    const size_t i = static_cast<size_t>(index);
    // Margin drawing has no place of its own in video memory. Written back, it would overwrite
    // whatever lies beside the framebuffer, so it is cut off here.
    const VramRect inside = drawn.intersected(FramebufferRect(index)).intersected(canvas_extent(index));
    if (!inside.empty()) {
        s_canvas_dirty[i] = s_canvas_dirty[i].united(inside);
    }
}

VramRect MapIntoCanvas(const VideoLayout &layout, DrawPoint origin, const VramRect &rect) {
    const int left = rect.x - origin.x;
    const int right = rect.x + rect.w - origin.x;
    const int top = rect.y - origin.y;
    const int bottom = rect.y + rect.h - origin.y;
    const PsrtSize fb = layout.fb;
    const PsrtRect &s = layout.screen;
    if (right <= 0 || bottom <= 0 || left >= fb.w || top >= fb.h) {
        return {};
    }
    // Take a 320 by 240 framebuffer and a screen from -53 to 373. A rectangle over the full width
    // has left = 0 and right = 320, so it stretches to -53 and 373 and maps to x = 0, w = 426. One
    // from 10 to 50 touches neither edge and maps to x = 63, w = 40.
    const int x0 = left > s.sx && left > 0 ? left : s.sx;
    const int x1 = right < fb.w && right < s.ex ? right : s.ex;
    const int y0 = top > s.sy && top > 0 ? top : s.sy;
    const int y1 = bottom < fb.h && bottom < s.ey ? bottom : s.ey;
    if (x0 >= x1 || y0 >= y1) {
        return {};
    }
    return {x0 - s.sx, y0 - s.sy, x1 - x0, y1 - y0};
}

void SyncCanvasToVram(int index) {
    const size_t i = static_cast<size_t>(index);
    const VramRect dirty = s_canvas_dirty[i];
    s_canvas_dirty[i] = {};
    SDL_GPUTexture *canvas = s_canvas_tex[i];
    // Also keeps kNoShift away from canvas_extent below.
    if (dirty.empty() || !canvas || s_canvas_shift[i].x == kNoShift) {
        return;
    }
    const VramRect d = dirty.intersected(canvas_extent(index)).clipped_to_vram();
    if (d.empty()) {
        return;
    }
    SDL_GPUCommandBuffer *commands = PendingCommands();
    if (!commands) {
        return;
    }
    // For a dirty rectangle at (10, 250) of 40 by 20, shift (53, -240) and resolution 4, the
    // source is (63, 10) and then, scaled, (252, 40) of 160 by 80.
    const VramRect from = moved(d, s_canvas_shift[i]).scaled(static_cast<int>(s_canvas_res));
    BlitNearest(commands, canvas, from, psrt_platform.gpu.vram_render, d);
    // Read anew instead of using s_canvas_res: when create_canvases calls here after a resolution
    // change, the canvas still has the old scale while the target has the new one.
    const int n = static_cast<int>(InternalRes());
    if (n >= 2 && ScaledVram()) {
        BlitNearest(commands, canvas, from, ScaledVram(), d.scaled(n));
    }
    // The blits changed video memory, so the copy that textures are sampled from has to be
    // refreshed there.
    MarkVramDirty(d);
}

void SyncAllCanvases(bool discard) {
    for (int i = 0; i < kFramebuffers; ++i) {
        SyncCanvasToVram(i);
        if (discard) {
            forget_canvas(i);
        }
    }
}

void SyncCanvasesMeeting(const VramRect &rect) {
    for (int i = 0; i < kFramebuffers; ++i) {
        if (s_canvas_dirty[static_cast<size_t>(i)].meets(rect)) {
            SyncCanvasToVram(i);
        }
    }
}

bool AnyCanvasDrawingMeets(const VramRect &rect) {
    return std::any_of(s_canvas_dirty.begin(), s_canvas_dirty.end(), [&](const VramRect &d) { return d.meets(rect); });
}

void CopyVramToCanvas(int index, const VramRect &rect) {
    const size_t i = static_cast<size_t>(index);
    const DrawPoint shift = s_canvas_shift[i];
    SDL_GPUTexture *canvas = s_canvas_tex[i];
    if (!canvas || shift.x == kNoShift) {
        return;
    }
    // Limited to the framebuffer, so neighbouring video memory never shows up in the margins. The
    // dirty rectangle stays as it is, since the copied pixels came from video memory.
    const VramRect region = rect.intersected(FramebufferRect(index)).intersected(canvas_extent(index)).clipped_to_vram();
    SDL_GPUCommandBuffer *commands = region.empty() ? nullptr : PendingCommands();
    if (!commands) {
        return;
    }
    SDL_GPUTexture *source = DrawingVram();
    // DrawingVram() may give the 1x or the scaled texture; the source rectangle has to be in that
    // texture's own pixels.
    const int n = source == psrt_platform.gpu.vram_render ? 1 : static_cast<int>(InternalRes());
    BlitNearest(commands, source, region.scaled(n), canvas, moved(region, shift).scaled(static_cast<int>(s_canvas_res)));
}

void CanvasUploadImage(int index, const VramRect &rect) {
    const size_t i = static_cast<size_t>(index);
    const DrawPoint shift = s_canvas_shift[i];
    SDL_GPUTexture *canvas = s_canvas_tex[i];
    if (!canvas || shift.x == kNoShift) {
        return;
    }
    const VramRect at = moved(rect, shift);
    // Clipped to the canvas, not to the framebuffer, so a picture that reaches past the
    // framebuffer's side continues into the margin.
    const VramRect part = at.intersected({0, 0, s_canvas_size.w, s_canvas_size.h});
    if (part.empty()) {
        return;
    }
    // How much of the picture is cut off at the left and top: with at.x = -8 the part starts at
    // canvas column 0 and at picture column 8. Rows stay rect.w long in the staged data.
    const int sx = part.x - at.x;
    const int sy = part.y - at.y;
    if (s_canvas_res == 1) {
        UploadImage(canvas, part.x, part.y, rect.w, sx, sy, part.w, part.h);
        return;
    }
    // A finer canvas takes the picture through the sampled copy's corner, enlarged; the corner is put
    // back from video memory before the next textured batch.
    const VramRect corner{0, 0, part.w, part.h};
    UploadImage(psrt_platform.gpu.vram_sample, 0, 0, rect.w, sx, sy, part.w, part.h);
    if (SDL_GPUCommandBuffer *commands = PendingCommands()) {
        BlitNearest(commands, psrt_platform.gpu.vram_sample, corner, canvas, part.scaled(static_cast<int>(s_canvas_res)));
    }
    // Outside the condition, because the upload has overwritten the corner whether or not the blit
    // was recorded.
    MarkVramDirty(corner);
}

void CopyVramToCanvases(const VideoLayout &layout, const VramRect &rect) {
    each_canvas_meeting(layout, rect, [&](int i) { CopyVramToCanvas(i, rect); });
}

void FillCanvases(const VideoLayout &layout, const VramRect &rect, uint8_t r, uint8_t g, uint8_t b) {
    each_canvas_meeting(layout, rect, [&](int i) {
        const VramRect mapped = MapIntoCanvas(layout, s_fb_origins[static_cast<size_t>(i)], rect);
        FillRect(s_canvas_tex[static_cast<size_t>(i)], s_canvas_size.w, s_canvas_size.h, mapped, r, g, b);
    });
}

void UploadToCanvases(const VideoLayout &layout, const VramRect &rect) {
    each_canvas_meeting(layout, rect, [&](int i) { CanvasUploadImage(i, rect); });
}

bool WidescreenView(const VideoLayout &layout, SDL_Rect &view, float &aspect) {
    MarginColumns columns{};
    if (!margin_columns(layout, columns)) {
        return false;
    }
    view = {columns.first, 0, columns.width, layout.canvas.h};
    const float d = GameAspect(layout.fb, Psrt_VideoGetAspectMode(), s_display.horizontal_range);
    // Widens the game's aspect by the added columns and corrects for the canvas height. With d =
    // 4/3, a 320 by 240 framebuffer, 426 columns and a canvas 240 high, the result is 426 / 320 *
    // 4/3 = 1.775.
    aspect = static_cast<float>(layout.fb.h) *
             (static_cast<float>(columns.width) * d / static_cast<float>(layout.fb.w)) /
             static_cast<float>(layout.canvas.h);
    return true;
}

void ReleaseDisplayCanvases() { release_canvases(); }

// Canvas drawing not yet written back is dropped, not saved. s_said_interlaced is kept, so the
// interlace warning is not logged again after a reset.
void ResetDisplay() {
    release_canvases();
    s_display = {};
    s_rgb24_current = false;
    s_fb_origins = {};
    s_fb_origin_count = 0;
    s_fb_last_index = 0;
}

}  // namespace psrt::renderer

using namespace psrt::renderer;

namespace {

// The canvases back in video memory before video memory is read as a whole: kept while frames are still
// drawn into them, forgotten otherwise.
void bring_canvases_back(const VideoLayout &layout) {
    // The flush comes first so that batched drawing is in the canvases when they are written back.
    // In the other case the canvases are left over from an earlier layout; forgetting them makes
    // the next PrepareCanvas reload from video memory.
    if (layout.native) {
        Draw_FlushBuffer();
        SyncAllCanvases(false);
    } else {
        SyncAllCanvases(true);
    }
}

// Null when no registered framebuffer is at the display area or its canvas cannot be prepared;
// captured_frame then reads video memory instead. Without a margin view the full canvas width is
// taken.
uint8_t *captured_canvas(const VideoLayout &layout, int *w, int *h) {
    const int fb = DisplayedFramebuffer();
    if (fb < 0 || !PrepareCanvas(layout, fb)) {
        return nullptr;
    }
    int first = 0;
    int width = CanvasSize().w;
    if (MarginColumns columns{}; margin_columns(layout, columns)) {
        first = columns.first;
        width = columns.width;
    }
    const int res = static_cast<int>(CanvasResolution());
    *w = width * res;
    *h = CanvasSize().h * res;
    Draw_FlushBuffer();
    return AllocRgb888Region(CanvasTexture(fb), first * res, 0, *w, *h);
}

uint8_t *captured_frame(int *w, int *h) {
    const VideoLayout layout = ResolveVideoLayout();
    const DisplayState &display = Display();
    if (layout.native && !display.rgb24 && psrt_platform.device) {
        if (uint8_t *frame = captured_canvas(layout, w, h)) {
            return frame;
        }
    }
    bring_canvases_back(layout);
    const int n = static_cast<int>(InternalRes());
    // Only the 16-bit paths below need the whole rectangle inside video memory; a 24-bit picture
    // is read by AllocRgb24Region instead.
    if (!inside_vram(display.area.x, display.area.y, display.size.w, display.size.h) && !display.rgb24) {
        return nullptr;
    }
    // A 24-bit picture is always captured at 1x: its three-byte pixels straddle the 16-bit cells,
    // so the scaled copy cannot be read as a picture.
    if (n < 2 || !ScaledVram() || display.rgb24) {
        *w = display.size.w;
        *h = display.size.h;
        if (display.rgb24) {
            return AllocRgb24Region(display.area.x, display.area.y, display.size.w, display.size.h);
        }
        return AllocRgb888Region(psrt_platform.gpu.vram_render, display.area.x, display.area.y, *w, *h);
    }
    Draw_FlushBuffer();
    *w = n * display.size.w;
    *h = n * display.size.h;
    return AllocRgb888Region(ScaledVram(), n * display.area.x, n * display.area.y, *w, *h);
}

}  // namespace

uint8_t *Psrt_VideoAllocCapturedFrame(int *w, int *h) {
    // captured_frame writes through both pointers, and the size is needed for the clearing below,
    // so null arguments get local variables.
    int ignored_w = 0;
    int ignored_h = 0;
    w = w ? w : &ignored_w;
    h = h ? h : &ignored_h;
    uint8_t *frame = captured_frame(w, h);
    // A display that is off shows black, whatever video memory holds.
    if (frame != nullptr && !Display().enabled) {
        // Three bytes per pixel. Clearing after the capture keeps the size the same as for a
        // display that is on.
        std::memset(frame, 0, static_cast<size_t>(*w) * static_cast<size_t>(*h) * 3);
    }
    return frame;
}

uint8_t *Psrt_VideoAllocVramDump(int *w, int *h) {
    // The dump reads the 1x copy, which lacks any canvas drawing not yet written back.
    bring_canvases_back(ResolveVideoLayout());
    // What is batched belongs in the picture.
    Draw_FlushBuffer();
    if (w) {
        *w = kVramW;
    }
    if (h) {
        *h = kVramH;
    }
    return AllocRgb888Region(psrt_platform.gpu.vram_render, 0, 0, kVramW, kVramH);
}
