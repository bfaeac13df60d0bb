// The graphics library's state and calls: reset, ordering tables, images, environments. Every piece of
// GPU work goes to the back end through the sixteen-slot table that ResetGraph installs.

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gpu/backend.h"
#include "gpu/commands.h"
#include "gpu/encodings.h"
#include "psrt/gpu.h"
#include "psrt/kernel.h"
#include "psrt/sdk_misc.h"

namespace psrt::gpu {

// Turns library calls into GPU command words and packets and hands them to the back end through
// one table of function pointers. A single state record holds the debug level, the reverse flag
// and the environments last put; PutDispEnv compares against it to decide what to send. ResetGraph
// clears that record and reinstalls the table. Drawing calls pass packet chains that the back end
// copies into its queue, and DrawSync makes it decode that queue and deliver pending downloads.
void gpu_debug(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

namespace {

// The library's state, in the console library's order.
struct Debug {
    // Byte-sized fields truncate what the setters store, so a level or reverse value of 256
    // becomes 0.
    uint8_t version;     // GPU type reported by the back end: always 0
    uint8_t queue_mode;
    uint8_t level;       // 0 quiet, 1 bad rectangles, 2 and more every call
    uint8_t reverse;
    int16_t w, h;
    PsrtDrawSyncCallback drawSyncCb;
    DRAWENV draw;  // the environments last put
    DISPENV disp;
};

Debug info;

// Filled during static initialization, so the table already holds the back end's functions before
// ResetGraph installs them again.
GpuVtable _gpucb = [] {
    GpuVtable table{};
    GPU_cw(&table);
    return table;
}();

// Where every cleared ordering table ends: four zero entries, which decode as no-ops.
struct TerminatorPacket {
    uint64_t tag;
    uint64_t len;
    uint64_t code[4];
};
// Cleared tables link to this one packet, so it needs static lifetime and must not be written
// through a chain pointer.
const TerminatorPacket kTerminator = {PSRT_PACKET_END, 4, {0, 0, 0, 0}};

// The do/while makes the macro a single statement, so it can stand in an unbraced if/else. Its
// arguments are evaluated only at level 2 and above and must have no side effects.
#define GPU_TRACE(...)                 \
    do {                               \
        if (info.level > 1) {          \
            gpu_debug(__VA_ARGS__);    \
        }                              \
    } while (0)

uint64_t address_of(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// Packet headers are read and written as bytes: any record may stand behind a chain pointer.
uint64_t read_tag(const void *p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t read_len(const void *p) {
    uint64_t v;
    std::memcpy(&v, static_cast<const uint8_t *>(p) + 8, sizeof v);
    return v;
}

void write_tag(void *p, uint64_t tag) { std::memcpy(p, &tag, sizeof tag); }

void write_len(void *p, uint64_t len) { std::memcpy(static_cast<uint8_t *>(p) + 8, &len, sizeof len); }

// A length of 0 marks a pure link: the queue walk copies nothing for it and goes on to the next
// packet.
void link_entry(OT_TYPE &entry, const void *next) {
    entry.tag = address_of(next);
    entry.len = 0;
}

// Fills the remembered environment with 0xFF, so its rectangles read as -1,-1,-1,-1 and an
// ordinary environment compares as changed.
void spoil(DRAWENV &env) { std::memset(&env, 0xFF, sizeof env); }
void spoil(DISPENV &env) { std::memset(&env, 0xFF, sizeof env); }

bool same_rect(const RECT &a, const RECT &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The rectangle check of the image calls: every rectangle at level 2, only bad ones at level 1.
void check_rect(const char *name, const RECT &r) {
    const bool bad = r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.w > kVramWidth || r.x + r.w > kVramWidth ||
                     r.y > kVramHeight || r.y + r.h > kVramHeight;
    if (info.level == 2) {
        gpu_debug("%s:(%d,%d)-(%d,%d)\n", name, r.x, r.y, r.w, r.h);
    } else if (info.level == 1 && bad) {
        gpu_debug("%s:bad RECT(%d,%d)-(%d,%d)\n", name, r.x, r.y, r.w, r.h);
    }
}

// False only for a null pointer. A rectangle with bad coordinates still returns true, so callers
// that need a stricter test make their own.
bool have_rect(const char *name, const RECT *rect) {
    if (!rect) {
        PSRT_LOG(LOG_LEVEL_E, "%s: no rectangle given", name);
        return false;
    }
    check_rect(name, *rect);
    return true;
}

constexpr uint32_t kDisplayOn = 0x0300'0000;
constexpr uint32_t kDisplayOff = 0x0300'0001;
constexpr uint32_t kDisplayModeCommand = 0x0800'0000;
constexpr uint32_t kReverseBit = 0x80;

// last_first_line is two below last_line in both rows. vertical_range_command relies on this,
// because std::clamp needs its lower bound, first + 2, not to exceed the upper one.
struct VideoTiming {
    int first_line_offset;  // added to screen.y for the first line
    int last_first_line;
    int last_line;
    int interlace_height;  // heights above this are shown interlaced at 480 lines
};
constexpr std::array<VideoTiming, 2> kVideoTimings = {{
    {16, 256, 258, 256},  // NTSC
    {19, 310, 312, 288},  // PAL
}};

const VideoTiming &timing_of(long mode) { return kVideoTimings[mode == PSRT_VIDEO_MODE_PAL ? 1 : 0]; }

// Horizontal display range in GPU clock units.
uint32_t horizontal_range_command(const RECT &screen) {
    const int s = screen.x < -10 ? 500 : screen.x < 269 ? 608 + 10 * screen.x : 3290;
    const int e = 10 * screen.x + 10 * (screen.w ? screen.w : 256);
    const int end = e + 608 < s + 80 ? s + 80 : e < 2690 ? e + 608 : 3290;
    return 0x0600'0000 | (static_cast<uint32_t>(s) & 0xFFE) | ((static_cast<uint32_t>(end) << 12) & 0xFF'F000);
}

uint32_t vertical_range_command(const RECT &screen, long mode) {
    const VideoTiming &t = timing_of(mode);
    const int d = screen.y + (mode == PSRT_VIDEO_MODE_PAL ? 3 : 0);
    const int first = d < 0 ? 16 : std::min(screen.y + t.first_line_offset, t.last_first_line);
    const int last = std::clamp(d + (screen.h ? screen.h : 240) + 16, first + 2, t.last_line);
    return 0x0700'0000 | static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 10);
}

// Display widths by the largest `disp.w` each one serves; wider areas get 640.
struct DisplayWidth {
    int up_to;
    uint32_t bits;
};
// Must stay sorted by up_to, because the search takes the first row that is wide enough: 320 falls
// in the 352 row, and 561 matches none and gets the 640 bits.
constexpr std::array<DisplayWidth, 4> kDisplayWidths = {{{280, 0x00}, {352, 0x01}, {400, 0x40}, {560, 0x02}}};
constexpr uint32_t kWidth640Bits = 0x03;
constexpr uint32_t kInterlaced480Bits = 0x24;

// For NTSC without other flags, 320 x 240 gives 0x08000001 and 640 x 480 gives 0x08000027, since
// 480 exceeds the interlace height of 256.
uint32_t display_mode_command(const DISPENV &env, long mode, bool reverse) {
    uint32_t word = kDisplayModeCommand | (env.isinter ? 0x20 : 0) | (env.isrgb24 ? 0x10 : 0) |
                    (mode == PSRT_VIDEO_MODE_PAL ? 0x08 : 0) | (reverse ? kReverseBit : 0);
    const auto width = std::find_if(kDisplayWidths.begin(), kDisplayWidths.end(),
                                    [&](const DisplayWidth &d) { return env.disp.w <= d.up_to; });
    word |= width != kDisplayWidths.end() ? width->bits : kWidth640Bits;
    if (env.disp.h > timing_of(mode).interlace_height) {
        word |= kInterlaced480Bits;
    }
    return word;
}

}  // namespace

}  // namespace psrt::gpu

using namespace psrt::gpu;

// ---------------------------------------------------------------------------------------------------
// Reset and global state.

int ResetGraph(int mode) {
    // Only the low three bits choose the case. 0, 3 and 5 rebuild the state; the others only call
    // the back end's reset and keep the environments, callback and debug level.
    switch (mode & 7) {
    case 0:
    case 3:
        gpu_debug("ResetGraph:jtb=%p,env=%p\n", static_cast<void *>(&_gpucb), static_cast<void *>(&info));
        [[fallthrough]];
    case 5:
        // This also sets the debug level to 0 and drops the draw-sync callback, so both must be
        // set again after a full reset.
        info = {};
        ResetCallback();
        GPU_cw(&_gpucb);
        info.version = static_cast<uint8_t>(psrt_gpu_version(0));
        info.queue_mode = 1;
        info.w = kVramWidth;
        info.h = kVramHeight;
        // Must follow the clearing above: a zeroed display environment could match the next one
        // put, and PutDispEnv would then skip its range and mode commands.
        spoil(info.draw);
        spoil(info.disp);
        return info.version;
    default:
        GPU_TRACE("ResetGraph(%d)...\n", mode);
        return _gpucb.reset(1);
    }
}

int SetGraphDebug(int level) {
    const int old = info.level;
    // Stored before the test, so switching to level 0 prints nothing.
    info.level = static_cast<uint8_t>(level);
    if (info.level != 0) {
        gpu_debug("SetGraphDebug:level:%d,type:%d reverse:%d\n", info.level, info.version, info.reverse);
    }
    return old;
}

int GetGraphDebug() { return info.level; }

int GetGraphType() { return info.version; }

// Sends the bit at once and also stores it, because PutDispEnv builds a whole mode word and would
// otherwise drop the reversal.
int SetGraphReverse(int mode) {
    GPU_TRACE("SetGraphReverse(%d)...\n", mode);
    const int old = info.reverse;
    info.reverse = static_cast<uint8_t>(mode);
    _gpucb.ctl(_gpucb.getctl(8) | kDisplayModeCommand | (info.reverse ? kReverseBit : 0));
    return old;
}

int SetGraphQueue(int mode) {
    GPU_TRACE("SetGrapQue(%d)...\n", mode);
    const int old = info.queue_mode;
    // Setting the current mode again does nothing; a real change resets the back end first and
    // removes the callback on DMA channel 2.
    if (mode != old) {
        _gpucb.reset(1);
        info.queue_mode = static_cast<uint8_t>(mode);
        DMACallback(2, nullptr);
    }
    return old;
}

PsrtDrawSyncCallback DrawSyncCallback(PsrtDrawSyncCallback func) {
    GPU_TRACE("DrawSyncCallback(%p)...\n", reinterpret_cast<void *>(func));
    const PsrtDrawSyncCallback old = info.drawSyncCb;
    info.drawSyncCb = func;
    return old;
}

void SetDispMask(int mask) {
    GPU_TRACE("SetDispMask(%d)...\n", mask);
    if (mask) {
        _gpucb.ctl(kDisplayOn);
    } else {
        // Forgets the last display environment, so the next PutDispEnv sends the ranges and mode
        // again.
        spoil(info.disp);
        _gpucb.ctl(kDisplayOff);
    }
}

// The back end ignores the mode: every call decodes the queue, delivers pending downloads and
// returns 0.
int DrawSync(int mode) {
    GPU_TRACE("DrawSync(%d)...\n", mode);
    return _gpucb.sync(mode);
}

// ---------------------------------------------------------------------------------------------------
// Ordering tables and packets.

OT_TYPE *ClearOTag(OT_TYPE *ot, int n) {
    GPU_TRACE("ClearOTag(%p,%d)...\n", static_cast<void *>(ot), n);
    if (n <= 0) {
        return ot;
    }
    for (int i = 0; i < n - 1; ++i) {
        link_entry(ot[i], &ot[i + 1]);
    }
    link_entry(ot[n - 1], &kTerminator);
    return &ot[n - 1];
}

// Links entries in descending order, so drawing must start at ot[n - 1], although the returned
// pointer is ot, the end of the chain.
OT_TYPE *ClearOTagR(OT_TYPE *ot, int n) {
    GPU_TRACE("ClearOTagR(%p,%d)...\n", static_cast<void *>(ot), n);
    if (n <= 0) {
        return ot;
    }
    _gpucb.otc(ot, n);
    // Replaces the end marker that the back end wrote in ot[0], so IsEndPrim is false for this
    // entry and true for the terminator behind it.
    link_entry(ot[0], &kTerminator);
    return ot;
}

void DrawOTag(const void *p) {
    GPU_TRACE("DrawOTag(%p)...\n", p);
    _gpucb.cwc(p);
}

// Puts the environment's own packet in front of the chain, so its settings are queued before the
// primitives at p.
void DrawOTagEnv(const void *p, DRAWENV *env) {
    GPU_TRACE("DrawOTagEnv(%p,&08x)...\n", p);
    encode_draw_env(&env->dr_env, *env, BackgroundClear::Fill);
    env->dr_env.tag = address_of(p);
    _gpucb.cwc(&env->dr_env);
    info.draw = *env;
}

// Draws one packet immediately and ignores its link. The sync comes first so that work queued
// earlier is drawn before it. The mask limits the copy to 255 words, which fits the buffer.
void DrawPrim(const void *p) {
    _gpucb.sync(0);
    uint32_t words[256];
    const int n = static_cast<int>(read_len(p) & 0xFF);
    std::memcpy(words, static_cast<const uint8_t *>(p) + PSRT_PACKET_HEADER_BYTES, n * sizeof(uint32_t));
    _gpucb.cwb(words, n);
}

// Inserts p directly behind ot, so the packet added last to an entry is drawn first: adding A then
// B gives ot, B, A. p must take the old link before ot is overwritten, or the rest of the chain is
// lost.
void AddPrim(void *ot, void *p) {
    write_tag(p, read_tag(ot));
    write_tag(ot, address_of(p));
}

// p0 to p1 must already be linked; only the last packet's link and the entry's are rewritten.
void AddPrims(void *ot, void *p0, void *p1) {
    write_tag(p1, read_tag(ot));
    write_tag(ot, address_of(p0));
}

// Overwrites p0's link, so whatever followed p0 leaves the chain.
void CatPrim(void *p0, void *p1) { write_tag(p0, address_of(p1)); }

void TermPrim(void *p) { write_tag(p, PSRT_PACKET_END); }

// The end marker comes back as a pointer too, so test IsEndPrim before following the result.
void *NextPrim(const void *p) { return reinterpret_cast<void *>(static_cast<uintptr_t>(read_tag(p))); }

int IsEndPrim(const void *p) { return read_tag(p) == PSRT_PACKET_END ? 1 : 0; }

// Makes p0 cover p1's words as one packet; p1 must lie behind p0 in the same memory. With 4 words
// in p0 and 5 in an adjacent p1, p1 starts 32 bytes on, so the length becomes 5 + 32 / 4 = 13: 4
// words, 4 zeroed header words, 5 words. Returns -1 and changes nothing if they overlap or the
// total reaches 256.
int MargePrim(void *p0, void *p1) {
    constexpr uint64_t kMaxJoinedWords = 256;
    auto *const first = static_cast<uint8_t *>(p0);
    auto *const second = static_cast<uint8_t *>(p1);
    uint8_t *const first_end = first + PSRT_PACKET_HEADER_BYTES + 4 * read_len(p0);
    uint8_t *const second_words = second + PSRT_PACKET_HEADER_BYTES;
    if (second_words < first_end) {
        return -1;
    }
    const uint64_t joined = read_len(p1) + static_cast<uint64_t>(second - first) / 4;
    if (joined >= kMaxJoinedWords) {
        return -1;
    }
    // Wipes p1's header, including its link and length, so the length has to be read before this.
    std::memset(first_end, 0, static_cast<size_t>(second_words - first_end));
    write_len(p0, joined);
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Images.

int ClearImage(RECT *rect, uint8_t r, uint8_t g, uint8_t b) {
    if (!have_rect("ClearImage", rect)) {
        return -1;
    }
    return _gpucb.clr(rect, (uint32_t{b} << 16) | (uint32_t{g} << 8) | r);
}

// The same fill; the back end ignores the marker bit.
int ClearImage2(RECT *rect, uint8_t r, uint8_t g, uint8_t b) {
    if (!have_rect("ClearImage", rect)) {
        return -1;
    }
    return _gpucb.clr(rect, 0x8000'0000 | (uint32_t{b} << 16) | (uint32_t{g} << 8) | r);
}

int LoadImage(const RECT *rect, const void *p) {
    if (!have_rect("LoadImage", rect)) {
        return -1;
    }
    return _gpucb.dws(rect, p);
}

// With work queued, the pixels may arrive only at a later sync, so p must stay valid and should
// not be read before DrawSync.
int StoreImage(const RECT *rect, void *p) {
    if (!have_rect("StoreImage", rect)) {
        return -1;
    }
    return _gpucb.drs(rect, p);
}

int MoveImage(const RECT *rect, int x, int y) {
    if (!have_rect("MoveImage", rect)) {
        return -1;
    }
    if (rect->w == 0 || rect->h == 0) {
        return -1;
    }
    // A local packet is enough, because the back end copies its words into the queue before
    // returning.
    struct {
        uint64_t tag, len;
        uint64_t code[4];
    } move = {PSRT_PACKET_END, 4,
              {command_word(GPU_COPY), pack_xy(rect->x, rect->y), pack_xy(x, y), pack_xy(rect->w, rect->h)}};
    return _gpucb.cwc(&move);
}

// w counts texels, not pixels: a 4-bit page 256 texels wide is uploaded as 64 pixels. The page id
// is returned even if the upload fails.
uint16_t LoadTPage(const void *pix, int tp, int abr, int x, int y, int w, int h) {
    // 4-bit and 8-bit texels are packed four and two to a 16-bit pixel.
    constexpr std::array<int, 4> kTexelsPerPixel = {4, 2, 1, 1};
    const RECT rect = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<int16_t>(w / kTexelsPerPixel[tp & 3]), static_cast<int16_t>(h)};
    LoadImage(&rect, pix);
    return GetTPage(tp, abr, x, y);
}

uint16_t LoadClut(const void *clut, int x, int y) {
    const RECT rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), 256, 1};
    LoadImage(&rect, clut);
    return GetClut(x, y);
}

uint16_t LoadClut2(const void *clut, int x, int y) {
    const RECT rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), 16, 1};
    LoadImage(&rect, clut);
    return GetClut(x, y);
}

// ---------------------------------------------------------------------------------------------------
// Environments.

DRAWENV *SetDefDrawEnv(DRAWENV *env, int x, int y, int w, int h) {
    const int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
    env->clip = {sx, sy, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    env->ofs[0] = sx;
    env->ofs[1] = sy;
    env->tw = {0, 0, 0, 0};
    env->dtd = 1;
    env->dfe = h < (GetVideoMode() == PSRT_VIDEO_MODE_PAL ? 289 : 257) ? 1 : 0;
    env->tpage = 10;
    env->isbg = 0;
    return env;
}

DISPENV *SetDefDispEnv(DISPENV *env, int x, int y, int w, int h) {
    env->disp = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    // Zero sizes select the defaults of 256 and 240 in the range commands.
    env->screen = {0, 0, 0, 0};
    env->isinter = env->isrgb24 = env->pad0 = env->pad1 = 0;
    return env;
}

DRAWENV *PutDrawEnv(DRAWENV *env) {
    GPU_TRACE("PutDrawEnv(%p)...\n", static_cast<void *>(env));
    encode_draw_env(&env->dr_env, *env, BackgroundClear::Fill);
    env->dr_env.tag = PSRT_PACKET_END;
    _gpucb.cwc(&env->dr_env);
    // Copied after encoding, so GetDrawEnv also returns the encoded packet.
    info.draw = *env;
    return env;
}

DRAWENV *GetDrawEnv(DRAWENV *env) {
    *env = info.draw;
    return env;
}

// Sends only what changed since the last put, except the display area, which is always sent.
DISPENV *PutDispEnv(DISPENV *env) {
    GPU_TRACE("PutDispEnv(%p)...\n", static_cast<void *>(env));
    _gpucb.ctl(0x0500'0000 | (static_cast<uint32_t>(env->disp.x) & 0x3FF) |
               ((static_cast<uint32_t>(env->disp.y) & 0x3FF) << 10));
    if (!same_rect(env->screen, info.disp.screen)) {
        const long mode = GetVideoMode();
        // pad0 carries the video mode in the caller's environment. Setting it here lets the
        // comparison below notice a mode change and resend the mode word.
        env->pad0 = static_cast<uint8_t>(mode);
        _gpucb.ctl(horizontal_range_command(env->screen));
        _gpucb.ctl(vertical_range_command(env->screen, mode));
    }
    const DISPENV &last = info.disp;
    if (!same_rect(env->disp, last.disp) || env->isinter != last.isinter || env->isrgb24 != last.isrgb24 ||
        env->pad0 != last.pad0 || env->pad1 != last.pad1) {
        const long mode = GetVideoMode();
        env->pad0 = static_cast<uint8_t>(mode);
        _gpucb.ctl(display_mode_command(*env, mode, info.reverse));
    }
    // Must come last, because the comparisons above read the previous environment through
    // info.disp.
    info.disp = *env;
    return env;
}

DISPENV *GetDispEnv(DISPENV *env) {
    *env = info.disp;
    return env;
}

int GetODE() { return static_cast<int>(_gpucb.status() >> 31); }
