// Command words, environment packets, the drawing-state records and primitive set-up: everything the
// library encodes without touching its own state.

#include "gpu/encodings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <type_traits>

#include "gpu/backend.h"
#include "gpu/commands.h"
#include "psrt/gpu.h"

namespace psrt::gpu {

namespace {

// 0 below zero, else at most limit - 1.
uint32_t clamp_coordinate(int16_t v, int limit) {
    // The int16_t is widened to int before the comparison. With a limit of 512, 600 gives 511 and
    // -5 gives 0, so a coordinate cannot spill into the neighbouring field.
    return v < 0 ? 0 : static_cast<uint32_t>(std::min<int>(v, limit - 1));
}

// A fill or clear rectangle's size: negative sizes give 0, sizes of the whole memory one less.
uint32_t clear_size_word(const RECT &clip) {
    const auto cut = [](int16_t v, int limit) { return v < 0 ? 0 : std::min<int>(v, limit - 1); };
    return pack_xy(cut(clip.w, kVramWidth), cut(clip.h, kVramHeight));
}

// Red goes in the lowest byte, the order `decode_fill` reads: code 0x02 with colour (16, 32, 48)
// gives 0x02302010.
uint32_t colour_word(uint32_t code, uint8_t r, uint8_t g, uint8_t b) {
    return command_word(code) | (uint32_t{b} << 16) | (uint32_t{g} << 8) | r;
}

// The area's end is inclusive: start 16 and size 64 give 79. A size of 0 gives the pixel before
// the start.
int16_t last_pixel(int16_t start, int16_t size) { return static_cast<int16_t>(start + size - 1); }

// The list must fit the record's `code` array; nothing checks it. `len` also counts trailing zero
// entries, which the decoder steps over as no-ops.
template <class Record>
void set_codes(Record *p, std::initializer_list<uint64_t> codes) {
    p->len = codes.size();
    std::copy(codes.begin(), codes.end(), p->code);
}

}  // namespace

uint32_t area_start_word(int16_t x, int16_t y) {
    return command_word(GPU_AREA_START) | (clamp_coordinate(y, kVramHeight) << 10) | clamp_coordinate(x, kVramWidth);
}

// Takes the last pixel inside the area, not the one after it, so callers pass the result of
// `last_pixel`.
uint32_t area_end_word(int16_t x, int16_t y) {
    return command_word(GPU_AREA_END) | (clamp_coordinate(y, kVramHeight) << 10) | clamp_coordinate(x, kVramWidth);
}

uint32_t offset_word(int16_t x, int16_t y) {
    // Negative offsets survive as 11-bit two's complement: -1 is stored as 0x7FF and
    // `sign_extend_11` restores it. Values outside -1024 to 1023 come back wrapped.
    return command_word(GPU_OFFSET) | ((static_cast<uint32_t>(y) & 0x7FF) << 11) | (static_cast<uint32_t>(x) & 0x7FF);
}

uint32_t mode_word(int dfe, int dtd, int tpage) {
    // The mask 0x9FF keeps page bits 0-8 and bit 11, where `GetTPage` puts bit 9 of y. It drops
    // bits 9 and 10 of `tpage`, so only `dtd` and `dfe` decide those.
    return command_word(GPU_TEXPAGE) | (dtd ? 0x200 : 0) | (dfe ? 0x400 : 0) | (static_cast<uint32_t>(tpage) & 0x9FF);
}

// The window's masks come from the negated size, so a zero-sized window has mask 0: no window.
uint32_t texture_window_word(const RECT &tw) {
    // Sizes count in units of eight: a width of 64 negates to 0xFFC0 and leaves mask 0x18. A width
    // of 256 leaves mask 0, the same as a width of 0.
    const uint32_t mask_x = ((static_cast<uint32_t>(-tw.w) & 0xFFFF) >> 3) & 0x1F;
    const uint32_t mask_y = (static_cast<uint32_t>(-tw.h) & 0xF8) >> 3;
    const uint32_t off_x = (static_cast<uint32_t>(tw.x) >> 3) & 0x1F;
    const uint32_t off_y = (static_cast<uint32_t>(tw.y) >> 3) & 0x1F;
    return command_word(GPU_TEXTURE_WINDOW) | mask_x | (mask_y << 5) | (off_x << 10) | (off_y << 15);
}

// The six state words come first, so a background tile is already drawn with the new area and
// offset. The record's `code` array needs room for nine entries.
void encode_draw_env(DR_ENV *dr, const DRAWENV &env, BackgroundClear clear) {
    const RECT &clip = env.clip;
    set_codes(dr, {area_start_word(clip.x, clip.y),
                   area_end_word(last_pixel(clip.x, clip.w), last_pixel(clip.y, clip.h)),
                   offset_word(env.ofs[0], env.ofs[1]), mode_word(env.dfe, env.dtd, env.tpage),
                   texture_window_word(env.tw), kMaskWord});
    if (!env.isbg) {
        return;
    }
    if (clear == BackgroundClear::Rectangle) {
        // A flat TILE: it is drawn through the offset, so its position is taken back by it.
        dr->code[6] = colour_word(0x60, env.r0, env.g0, env.b0);
        // With the clip at x 320 and an offset of 320 the tile is placed at 0, and the offset
        // carries it back to 320.
        dr->code[7] = pack_xy(clip.x - env.ofs[0], clip.y - env.ofs[1]);
    } else {
        // A fill is not moved by the drawing offset, so it takes the clip position unchanged.
        dr->code[6] = colour_word(GPU_FILL, env.r0, env.g0, env.b0);
        dr->code[7] = pack_xy(clip.x, clip.y);
    }
    dr->code[8] = clear_size_word(clip);
    // `set_codes` left the length at 6; the three background entries were written directly and
    // have to be counted here.
    dr->len = 9;
}

// ---------------------------------------------------------------------------------------------------
// Primitive set-up: the code and word count of each record.

namespace {

struct PrimitiveForm {
    uint8_t code;
    uint8_t words;
};

// The values index `kPrimitiveForms`, so both must keep the same order. `KIND_COUNT` stays last,
// as it gives the table its size.
enum PrimitiveKind : int {
    KIND_POLY_F3, KIND_POLY_FT3, KIND_POLY_G3, KIND_POLY_GT3,
    KIND_POLY_F4, KIND_POLY_FT4, KIND_POLY_G4, KIND_POLY_GT4,
    KIND_SPRT_8, KIND_SPRT_16, KIND_SPRT,
    KIND_TILE_1, KIND_TILE_8, KIND_TILE_16, KIND_TILE,
    KIND_LINE_F2, KIND_LINE_G2, KIND_LINE_F3, KIND_LINE_G3, KIND_LINE_F4, KIND_LINE_G4,
    KIND_COUNT,
};

// Each word count must agree with what `Psrt_GpuPrimitiveEntries` works out from the code, or the
// decoder would lose its place. For 0x3C that is 1 + 4 * 2 + 3 = 12.
constexpr std::array<PrimitiveForm, KIND_COUNT> kPrimitiveForms = {{
    {0x20, 4}, {0x24, 7}, {0x30, 6}, {0x34, 9},
    {0x28, 5}, {0x2C, 9}, {0x38, 8}, {0x3C, 12},
    {0x74, 3}, {0x7C, 3}, {0x64, 4},
    {0x68, 2}, {0x70, 2}, {0x78, 2}, {0x60, 3},
    {0x40, 3}, {0x50, 4}, {0x48, 5}, {0x58, 7}, {0x4C, 6}, {0x5C, 9},
}};

// The low word of a polyline's last field.
constexpr uint32_t kPolylineEnd = 0x5555'5555;

// Replaces the whole code, so bits set by `SetSemiTrans` or `SetShadeTex` are lost; call those
// afterwards.
template <class Record>
void set_form(Record *p, PrimitiveKind kind) {
    p->len = kPrimitiveForms[kind].words;
    p->code = kPrimitiveForms[kind].code;
}

// One offset serves every record type passed as void, so each must keep its code byte where
// `P_TAG` has it.
constexpr size_t kCodeByte = offsetof(P_TAG, code);

// Changes only the given bit: code 0x2C with bit 0x02 switched on becomes 0x2E, and switching it
// off gives 0x2C again.
void set_code_bit(void *p, uint8_t bit, int on) {
    auto *code = static_cast<uint8_t *>(p) + kCodeByte;
    *code = on ? (*code | bit) : (*code & ~bit);
}

}  // namespace

}  // namespace psrt::gpu

using namespace psrt::gpu;

// These setters fill in only the length and code; coordinates, colours and texture fields remain
// the caller's to write.
void SetPolyF3(POLY_F3 *p) { set_form(p, KIND_POLY_F3); }
void SetPolyFT3(POLY_FT3 *p) { set_form(p, KIND_POLY_FT3); }
void SetPolyG3(POLY_G3 *p) { set_form(p, KIND_POLY_G3); }
void SetPolyGT3(POLY_GT3 *p) { set_form(p, KIND_POLY_GT3); }
void SetPolyF4(POLY_F4 *p) { set_form(p, KIND_POLY_F4); }
void SetPolyFT4(POLY_FT4 *p) { set_form(p, KIND_POLY_FT4); }
void SetPolyG4(POLY_G4 *p) { set_form(p, KIND_POLY_G4); }
void SetPolyGT4(POLY_GT4 *p) { set_form(p, KIND_POLY_GT4); }
void SetSprt8(SPRT_8 *p) { set_form(p, KIND_SPRT_8); }
void SetSprt16(SPRT_16 *p) { set_form(p, KIND_SPRT_16); }
void SetSprt(SPRT *p) { set_form(p, KIND_SPRT); }
void SetTile1(TILE_1 *p) { set_form(p, KIND_TILE_1); }
void SetTile8(TILE_8 *p) { set_form(p, KIND_TILE_8); }
void SetTile16(TILE_16 *p) { set_form(p, KIND_TILE_16); }
void SetTile(TILE *p) { set_form(p, KIND_TILE); }
void SetLineF2(LINE_F2 *p) { set_form(p, KIND_LINE_F2); }
void SetLineG2(LINE_G2 *p) { set_form(p, KIND_LINE_G2); }

void SetLineF3(LINE_F3 *p) {
    set_form(p, KIND_LINE_F3);
    // Fills the closing word that the entry count of a line with more than two points includes.
    p->pad = kPolylineEnd;
}

void SetLineG3(LINE_G3 *p) {
    set_form(p, KIND_LINE_G3);
    // `set_form` does not touch this field, so it would otherwise keep whatever the memory held.
    p->p2 = 0;
    p->pad = kPolylineEnd;
}

void SetLineF4(LINE_F4 *p) {
    set_form(p, KIND_LINE_F4);
    p->pad = kPolylineEnd;
}

void SetLineG4(LINE_G4 *p) {
    set_form(p, KIND_LINE_G4);
    p->p2 = 0;
    p->p3 = 0;
    p->pad = kPolylineEnd;
}

// In the command word these become bits 25 and 24, which `PrimitiveWord` reads as semi-transparent
// and raw texture.
void SetSemiTrans(void *p, int abe) { set_code_bit(p, 0x02, abe); }
void SetShadeTex(void *p, int tge) { set_code_bit(p, 0x01, tge); }

// ---------------------------------------------------------------------------------------------------
// Drawing-state records.

void SetDrawEnv(DR_ENV *dr, const DRAWENV *env) { encode_draw_env(dr, *env, BackgroundClear::Rectangle); }

// A null window encodes as 0, a no-op to the decoder, so the window in force stays as it is.
void SetTexWindow(DR_TWIN *p, const RECT *tw) { set_codes(p, {tw ? texture_window_word(*tw) : 0, 0}); }

void SetDrawArea(DR_AREA *p, const RECT *r) {
    set_codes(p, {area_start_word(r->x, r->y), area_end_word(last_pixel(r->x, r->w), last_pixel(r->y, r->h))});
}

void SetDrawOffset(DR_OFFSET *p, const int16_t *ofs) { set_codes(p, {offset_word(ofs[0], ofs[1]), 0}); }

void SetPriority(DR_PRIO *p, int pbc, int pbw) {
    // `pbc` goes to bit 1 and `pbw` to bit 0; the decoder hands them to `SetMask` with bit 0
    // first.
    set_codes(p, {kMaskWord | (pbc ? 2u : 0u) | (pbw ? 1u : 0u), 0});
}

void SetDrawMode(DR_MODE *p, int dfe, int dtd, int tpage, const RECT *tw) {
    set_codes(p, {mode_word(dfe, dtd, tpage), tw ? texture_window_word(*tw) : 0});
}

void SetDrawTPage(DR_TPAGE *p, int dfe, int dtd, int tpage) { set_codes(p, {mode_word(dfe, dtd, tpage)}); }

void SetDrawMove(DR_MOVE *p, const RECT *rect, int x, int y) {
    // After the cache flush comes the order `decode_copy` expects: command, source, destination,
    // size.
    set_codes(p, {command_word(GPU_CACHE_FLUSH), command_word(GPU_COPY), pack_xy(rect->x, rect->y), pack_xy(x, y),
                  pack_xy(rect->w, rect->h)});
    // An empty rectangle must clear the length after `set_codes` has set it to 5; the words stay
    // in the record but are not counted.
    if (rect->w == 0 || rect->h == 0) {
        p->len = 0;
    }
}

void SetDrawLoad(DR_LOAD *p, const RECT *rect) {
    // Two pixels to a word after the three command entries, then the closing no-op. Only loads of up
    // to 24 pixels fit the record; any other size (a negative one too) leaves it empty.
    constexpr int kMaxPixels = 24;
    const int pixels = rect->w * rect->h;
    set_codes(p, {command_word(GPU_LOAD), pack_xy(rect->x, rect->y), pack_xy(rect->w, rect->h)});
    if (pixels < 0 || pixels > kMaxPixels) {
        p->len = 0;
        return;
    }
    // For 15 pixels this is 8 words and a length of 12. An odd last pixel still takes a whole
    // word, and no pixels at all give 4. The pixel words themselves are not written here.
    p->len = (pixels + 1) / 2 + 4;
    constexpr size_t kCommandEntries = std::extent_v<decltype(DR_LOAD::code)>;
    // Indexes within `p`, past the command entries held in `code`: with a length of 12 the no-op
    // lands in p[8], just after the eight pixel words.
    p->p[p->len - 1 - kCommandEntries] = command_word(GPU_CACHE_FLUSH);
}

// ---------------------------------------------------------------------------------------------------
// Texture pages and palettes.

uint16_t GetTPage(int tp, int abr, int x, int y) {
    // The page's x counts in steps of 64 in bits 0-3, while bits 8 and 9 of y go to bits 4 and 11.
    // For tp 1, abr 0, x 640 and y 256 the result is 0x9A.
    return static_cast<uint16_t>(((tp & 3) << 7) | ((abr & 3) << 5) | ((x >> 6) & 0xF) | ((y >> 4) & 0x10) |
                                 ((y & 0x200) << 2));
}

// x counts in steps of 16 and its low four bits are lost; y starts at bit 6. Position (320, 480)
// gives 0x7814, which `DumpClut` turns back into the same pair.
uint16_t GetClut(int x, int y) { return static_cast<uint16_t>((y << 6) | ((x >> 4) & 0x3F)); }

void DumpTPage(uint16_t tpage) {
    gpu_debug("tpage: (%d,%d,%d,%d)\n", (tpage >> 7) & 3, (tpage >> 5) & 3, (tpage & 0x1F) << 6,
              ((tpage & 0x10) << 4) | ((tpage >> 2) & 0x200));
}

void DumpClut(uint16_t clut) { gpu_debug("clut: (%d,%d)\n", (clut & 0x3F) << 4, clut >> 6); }

void DumpDrawEnv(const DRAWENV *env) {
    // The second pair is the width and height, not the opposite corner.
    gpu_debug("clip (%3d,%3d)-(%d,%d)\n", env->clip.x, env->clip.y, env->clip.w, env->clip.h);
    gpu_debug("ofs  (%3d,%3d)\n", env->ofs[0], env->ofs[1]);
    gpu_debug("tw   (%d,%d)-(%d,%d)\n", env->tw.x, env->tw.y, env->tw.w, env->tw.h);
    gpu_debug("dtd   %d\n", env->dtd);
    gpu_debug("dfe   %d\n", env->dfe);
    DumpTPage(env->tpage);
}

void DumpDispEnv(const DISPENV *env) {
    gpu_debug("disp   (%3d,%3d)-(%d,%d)\n", env->disp.x, env->disp.y, env->disp.w, env->disp.h);
    gpu_debug("screen (%3d,%3d)-(%d,%d)\n", env->screen.x, env->screen.y, env->screen.w, env->screen.h);
    gpu_debug("isinter %d\n", env->isinter);
    gpu_debug("isrgb24 %d\n", env->isrgb24);
}
