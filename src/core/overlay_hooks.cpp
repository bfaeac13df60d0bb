#include "src/core/overlay_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wsel/wsel.h"
#include "psrt/gpu.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "src/card/card.h"
#include "src/cd/cdrom.h"
#include "src/core/checkpoint.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_screen_art.h"

namespace {

// ---- The title's bookkeeping.

// An environment the title is known to put, by the line it starts at, and its bit in the set it goes to.
struct EnvNote {
    int y;
    unsigned bit;
};
constexpr EnvNote kDisplayNotes[] = {{0, 1u << 0}, {232, 1u << 1}};
constexpr EnvNote kDrawNotes[] = {{240, 1u << 0}, {8, 1u << 1}};

// The title menu's ordering tables have this many entries; the transition's have fewer.
constexpr int kTitleMenuEntries = 4096;

unsigned s_seen_disp_envs = 0;
unsigned s_seen_draw_envs = 0;
int s_draw_ot_count = 0;
int s_auto_exit_frames = -1;
int s_auto_exit_armed = 0;

template <size_t N>
unsigned note_bit(const EnvNote (&notes)[N], int y) {
    const auto found = std::find_if(std::begin(notes), std::end(notes), [y](const EnvNote &n) { return n.y == y; });
    return found == std::end(notes) ? 0u : found->bit;
}

// The frame end of the 2D screens: the table was drawn; present it and hand control back to the host.
void end_screen_frame() { kesh_native_gpu_present(); }

// ---- The world map's run.

KeshJumpBuffer s_checkpoint;
int s_active = 0;
// The run's status, set by whatever unwinds to the checkpoint.
volatile int s_status = KESH_NATIVE_GAME_RUNNING;

// Back to the checkpoint with the run's status: -1 after a failure, 1 after a quit, a game stop's own status.
// Outside a run a quit or a stop takes the game's own path.
[[noreturn]] void unwind(int status) {
    if (!s_active) {
        kesh_native_game_stop(status);
    }
    s_status = status;
    std::longjmp(s_checkpoint, 1);
}

void wmap_quit() { unwind(KESH_NATIVE_GAME_QUIT); }

void wmap_abort(int status) { unwind(status); }

void wmap_cd_after(KeshNativeCdCall call, int32_t resource, int32_t result) {
    const KeshNativeCdError error = kesh_native_cd_get_last_error();
    if (call == KESH_NATIVE_CD_CALL_STREAM && (result < 0 || error != KESH_NATIVE_CD_ERROR_NONE)) {
        std::fprintf(stderr, "WMAP resource %04X error %d\n", static_cast<unsigned>(resource), static_cast<int>(error));
        fail_checkpoint("resource decompression");
    }
    if (call == KESH_NATIVE_CD_CALL_READ && error != KESH_NATIVE_CD_ERROR_NONE) {
        fail_checkpoint("resource read");
    }
}

constexpr KeshNativeCdHooks wmap_cd_hooks = {nullptr, wmap_cd_after};

// ---- The world map's frames.

uint8_t *const kPacketBuffers[] = {g_wmap_packet_buffer_0, g_wmap_packet_buffer_1};

// The clip rectangle of both frames: the console's 8 columns left out, or the whole width of a wide frame.
constexpr int16_t kNarrowClipX = 8;
constexpr int16_t kNarrowClipWidth = 312;
constexpr int16_t kWideClipWidth = 320;

// Which of the two frames `frame` is; -1 for neither.
int frame_index(const WmapFrame *frame) {
    for (int f = 0; f < 2; ++f) {
        if (frame == &g_wmap_frames[f]) {
            return f;
        }
    }
    return -1;
}

// A cursor may stand anywhere in its frame's buffer, its end included.
bool cursor_inside(const uint8_t *cursor, const uint8_t *buffer) {
    const auto at = reinterpret_cast<uintptr_t>(cursor);
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    return at >= start && at - start <= kWmapPacketBufferBytes;
}

// ---- The transition mesh widened into the margins.

// A mesh point on a screen side: where it rests, and where it is now with its colour.
struct MeshSidePoint {
    int16_t rest_y;
    int16_t x;
    int16_t y;
    uint8_t r, g, b;
};

// A side takes the points resting at or beyond its edge column, `sign` giving the side of the column;
// its quads reach (margin + 16) further out.
struct MeshSide {
    int16_t edge;
    int sign;
};
constexpr MeshSide kMeshSides[] = {{8, -1}, {312, +1}};

constexpr int kSidePoints = 8;
constexpr int kMeshEntry = 9;        // the ordering-table entry the mesh is drawn at
constexpr int kSideOverreach = 16;   // past the margin, so that no seam shows at the canvas edge
constexpr uint8_t kSemiTransparent = 0x02;
// The blend triangle sits off screen; it is there only for its texture page, whose blending the quads use.
constexpr int16_t kBlendX = 400;
constexpr int16_t kBlendY = 0;
constexpr uint16_t kBlendPage = 0x7B54;

POLY_G4 s_mesh_sides[2][2][kSidePoints];
POLY_FT3 s_mesh_blend[2];

// Corner k of a mesh triangle: three colour bytes and a pad, then x and y, 8 bytes a corner.
struct Corner {
    uint8_t r, g, b, pad;
    uint16_t x, y;
};
static_assert(sizeof(Corner) == 8 && offsetof(WmapTriangle, r1) - offsetof(WmapTriangle, r0) == sizeof(Corner) &&
              offsetof(WmapTriangle, r2) - offsetof(WmapTriangle, r1) == sizeof(Corner) &&
              offsetof(WmapTriangle, x0) - offsetof(WmapTriangle, r0) == offsetof(Corner, x));

Corner corner_of(const WmapTriangle &triangle, size_t k) {
    Corner c;
    std::memcpy(&c, reinterpret_cast<const uint8_t *>(&triangle) + offsetof(WmapTriangle, r0) + k * sizeof(Corner),
                sizeof c);
    return c;
}

// The side's points, at most 8 with distinct rest heights, sorted by rest height; how many.
int take_side_points(const MeshSide &side, const WmapTriangle *triangles, MeshSidePoint (&points)[kSidePoints]) {
    int taken = 0;
    for (size_t k = 0; k < kWmapMeshPoints && taken < kSidePoints; ++k) {
        const WmapMeshPoint rest = g_wmap_transition_mesh_vertices[k];
        if ((rest.x - side.edge) * side.sign < 0) {
            continue;
        }
        if (std::any_of(points, points + taken, [&](const MeshSidePoint &p) { return p.rest_y == rest.y; })) {
            continue;
        }
        const Corner c = corner_of(triangles[k / 3], k % 3);
        points[taken++] = {rest.y, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.r, c.g, c.b};
    }
    for (int i = 1; i < taken; ++i) {
        const MeshSidePoint moving = points[i];
        int j = i;
        for (; j > 0 && points[j - 1].rest_y > moving.rest_y; --j) {
            points[j] = points[j - 1];
        }
        points[j] = moving;
    }
    return taken;
}

void extend_mesh(int f, int margin) {
    WmapFrame &frame = g_wmap_frames[f];
    OT_TYPE *entry = &frame.ordering_table[kMeshEntry];
    const WmapTriangle *triangles =
        (g_wmap_frame_count & 1) != 0 ? g_wmap_transition_mesh_triangles_0 : g_wmap_transition_mesh_triangles_1;
    for (size_t s = 0; s < std::size(kMeshSides); ++s) {
        MeshSidePoint points[kSidePoints];
        const int taken = take_side_points(kMeshSides[s], triangles, points);
        const int d = kMeshSides[s].sign * (margin + kSideOverreach);
        for (int i = 0; i + 1 < taken; ++i) {
            const MeshSidePoint &a = points[i];
            const MeshSidePoint &b = points[i + 1];
            POLY_G4 &quad = s_mesh_sides[f][s][i];
            SetPolyG4(&quad);
            quad.code |= kSemiTransparent;
            quad.x0 = static_cast<int16_t>(a.x + d);
            quad.y0 = a.y;
            quad.x1 = a.x;
            quad.y1 = a.y;
            quad.x2 = static_cast<int16_t>(b.x + d);
            quad.y2 = b.y;
            quad.x3 = b.x;
            quad.y3 = b.y;
            quad.r0 = quad.r1 = a.r;
            quad.g0 = quad.g1 = a.g;
            quad.b0 = quad.b1 = a.b;
            quad.r2 = quad.r3 = b.r;
            quad.g2 = quad.g3 = b.g;
            quad.b2 = quad.b3 = b.b;
            AddPrim(entry, &quad);
        }
    }
    POLY_FT3 &blend = s_mesh_blend[f];
    SetPolyFT3(&blend);
    blend.x0 = blend.x1 = blend.x2 = kBlendX;
    blend.y0 = blend.y1 = blend.y2 = kBlendY;
    blend.tpage = kBlendPage;
    AddPrim(entry, &blend);
}

// ---- The partner-save reader's copies.

constexpr size_t kConcatLimit = 20;

// The room the disc layer knows at `p`, else no bound.
size_t room_at(const void *p) {
    size_t room = SIZE_MAX;
    kesh_native_cd_known_room(p, &room);
    return room;
}

// Copies at most `wanted` characters of `src` to `dst`, which has `room` bytes, and terminates; says so when
// the copy is cut.
void copy_bounded(const char *operation, char *dst, size_t room, const char *src, size_t wanted) {
    if (room == 0) {
        kesh_native_diag("NIKI %s had no room for \"%.*s\".", operation, static_cast<int>(std::min<size_t>(wanted, 64)),
                         src);
        return;
    }
    const size_t fit = std::min(wanted, room - 1);
    std::memmove(dst, src, fit);
    dst[fit] = '\0';
    if (fit < wanted) {
        kesh_native_diag("NIKI %s cut \"%.*s\" to %zu of its %zu characters.", operation,
                         static_cast<int>(std::min<size_t>(wanted, 64)), src, fit, wanted);
    }
}

void to_directory_entry(const KeshNativeCardEntry &card, DIRENTRY *entry) {
    std::memcpy(entry->name, card.name, sizeof entry->name);
    entry->attr = card.attr;
    entry->size = card.size;
    entry->next = nullptr;
    entry->head = card.head;
    std::memcpy(entry->system, card.system, sizeof entry->system);
}

long found_entry(const KeshNativeCardEntry *card, void *entry) {
    if (card == nullptr) {
        return 0;
    }
    to_directory_entry(*card, static_cast<DIRENTRY *>(entry));
    return 1;
}

}  // namespace

// ---- Title.

OT_TYPE *kesh_native_title_ClearOTagR(OT_TYPE *ot, int entry_count) {
    kesh_native_title_note_clear_ot(entry_count);
    return ClearOTagR(ot, entry_count);
}

void kesh_native_title_DrawOTag(OT_TYPE *ot) {
    kesh_native_draw_labels_check("TITLE", ot);
    DrawOTag(ot);
    kesh_native_title_note_draw_ot();
    if (Psrt_QuitRequested()) {
        g_title_idle_countdown = 0;
    }
}

DISPENV *kesh_native_title_PutDispEnv(DISPENV *env) {
    DISPENV *result = PutDispEnv(env);
    kesh_native_title_note_disp_env(env->disp.y);
    return result;
}

DRAWENV *kesh_native_title_PutDrawEnv(DRAWENV *env) {
    DRAWENV *result = PutDrawEnv(env);
    kesh_native_title_note_draw_env(env->clip.y);
    return result;
}

int kesh_native_title_begin_frame(int menu) {
    if (!kesh_native_widescreen_enabled()) {
        return kesh_native_widescreen_begin_frame(0);
    }
    const int wide_art = menu != 0 ? kesh_remaster_title_wide() : kesh_remaster_hero_select_wide();
    return kesh_native_widescreen_begin_frame(wide_art != 0 ? 1 : 0);
}

void kesh_native_title_note_disp_env(int display_y) { s_seen_disp_envs |= note_bit(kDisplayNotes, display_y); }

void kesh_native_title_note_draw_env(int clip_y) { s_seen_draw_envs |= note_bit(kDrawNotes, clip_y); }

void kesh_native_title_note_clear_ot(int entry_count) {
    if (entry_count == kTitleMenuEntries && s_auto_exit_armed) {
        g_title_idle_countdown = s_auto_exit_frames;
        s_auto_exit_armed = 0;
    }
}

void kesh_native_title_note_draw_ot() {
    ++s_draw_ot_count;
    end_screen_frame();
}

void kesh_native_title_test_reset() {
    s_seen_disp_envs = 0;
    s_seen_draw_envs = 0;
    s_draw_ot_count = 0;
    s_auto_exit_frames = -1;
    s_auto_exit_armed = 0;
}

void kesh_native_title_test_set_idle_countdown(int frames) {
    s_auto_exit_frames = frames;
    s_auto_exit_armed = frames >= 0 ? 1 : 0;
}

unsigned kesh_native_title_test_display_envs() { return s_seen_disp_envs; }

unsigned kesh_native_title_test_draw_envs() { return s_seen_draw_envs; }

int kesh_native_title_test_frames() { return s_draw_ot_count; }

// ---- Name entry, the sub-screens and game over.

void *kesh_native_gname_ClearOTagR(void *ot, int entry_count) {
    kesh_native_widescreen_begin_frame(kesh_draw_gname_column() != 0 ? 1 : 0);
    ClearOTagR(static_cast<OT_TYPE *>(ot), entry_count);
    return ot;
}

void kesh_native_gname_DrawOTag(void *ot) {
    const char *name = kesh_native_overlay_last_name();
    kesh_native_draw_labels_check(name != nullptr && name[0] != '\0' ? name : "GNAME", ot);
    DrawOTag(ot);
    end_screen_frame();
}

void *kesh_native_gover_ClearOTagR(void *table, int count) {
    ClearOTagR(static_cast<OT_TYPE *>(table), count);
    return table;
}

void *kesh_native_gover_PutDrawEnv(void *env) { return PutDrawEnv(static_cast<DRAWENV *>(env)); }

void kesh_native_gover_DrawOTag(void *tail) { kesh_native_gname_DrawOTag(tail); }

// ---- World select.

OT_TYPE *kesh_native_wsel_ClearOTagR(OT_TYPE *ot, int count) {
    ClearOTagR(ot, count);
    kesh_native_widescreen_begin_frame(kesh_native_widescreen_enabled() && kesh_remaster_wsel_wide() ? 1 : 0);
    return ot;
}

void kesh_native_wsel_DrawOTag(OT_TYPE *ot) {
    kesh_native_draw_labels_check("WSEL", ot);
    DrawOTag(ot);
    end_screen_frame();
    if (Psrt_QuitRequested()) {
        g_wsel_exit_state = 2;
    }
}

// ---- World map.

void *kesh_native_wmap_ClearOTagR(void *ot, int count) {
    ClearOTagR(static_cast<OT_TYPE *>(ot), count);
    const int margin = kesh_native_widescreen_begin_frame(kesh_native_widescreen_enabled());
    for (WmapFrame &frame : g_wmap_frames) {
        frame.draw_env.clip.x = margin == 0 ? kNarrowClipX : 0;
        frame.draw_env.clip.w = margin == 0 ? kNarrowClipWidth : kWideClipWidth;
    }
    return ot;
}

void kesh_native_wmap_DrawOTag(const void *ot) {
    const int f = frame_index(g_wmap_current_frame);
    if (f < 0) {
        fail_checkpoint("frame pointer");
    }
    if (g_wmap_packet_bytes > kWmapPacketBudget || !cursor_inside(g_wmap_frames[f].packet_cursor, kPacketBuffers[f])) {
        fail_checkpoint("packet bounds");
    }
    kesh_native_draw_labels_check("WMAP", ot);
    const int margin = kesh_native_widescreen_margin();
    if (margin != 0 && g_wmap_transition_mesh_hidden != 1) {
        extend_mesh(f, margin);
    }
    DrawOTag(ot);
    end_screen_frame();
    if (Psrt_QuitRequested()) {
        unwind(KESH_NATIVE_GAME_QUIT);
    }
}

MATRIX *kesh_native_wmap_CompMatrix(MATRIX *left, MATRIX *right, MATRIX *output) {
    // Either input may be the output: read both before writing.
    const MATRIX a = *left;
    const MATRIX b = *right;
    constexpr uint32_t kRotateV0Shifted = 0x486012;  // MVMVA: RT x V0, no translation, sf = 1, lm = 0
    const auto load_v0 = [](int32_t x, int32_t y, int32_t z) {
        Psrt_GteDataWrite(static_cast<uint32_t>(GteData::VXY0),
                          (static_cast<uint32_t>(x) & 0xFFFF) | static_cast<uint32_t>(y) << 16);
        Psrt_GteDataWrite(static_cast<uint32_t>(GteData::VZ0), static_cast<uint32_t>(z) & 0xFFFF);
    };
    const auto data = [](GteData r) { return static_cast<int32_t>(Psrt_GteDataRead(static_cast<uint32_t>(r))); };
    MATRIX out{};
    SetRotMatrix(&a);
    for (int c = 0; c < 3; ++c) {
        load_v0(b.m[0][c], b.m[1][c], b.m[2][c]);
        Psrt_GteCommand(kRotateV0Shifted);
        out.m[0][c] = static_cast<int16_t>(data(GteData::IR1));
        out.m[1][c] = static_cast<int16_t>(data(GteData::IR2));
        out.m[2][c] = static_cast<int16_t>(data(GteData::IR3));
    }
    load_v0(b.t[0], b.t[1], b.t[2]);
    Psrt_GteCommand(kRotateV0Shifted);
    const int32_t mac[3] = {data(GteData::MAC1), data(GteData::MAC2), data(GteData::MAC3)};
    for (int i = 0; i < 3; ++i) {
        out.t[i] = static_cast<int32_t>(static_cast<uint32_t>(mac[i]) + static_cast<uint32_t>(a.t[i]));
    }
    // `out` started zeroed, its padding halfword included.
    std::memcpy(output, &out, sizeof out);
    return output;
}

int run_wmap(int (*enter)(), int32_t *next_state) {
    if (enter == nullptr || next_state == nullptr || s_active) {
        return KESH_NATIVE_GAME_ERROR;
    }
    s_active = 1;
    s_status = KESH_NATIVE_GAME_RUNNING;
    if (setjmp(s_checkpoint) == 0) {
        kesh_native_psrt_set_quit_hook(wmap_quit);
        kesh_native_cd_set_hooks(&wmap_cd_hooks);
        kesh_native_game_set_guard(wmap_abort);
        *next_state = enter();
        kesh_native_game_set_guard(nullptr);
    } else {
        kesh_native_game_set_guard(nullptr);
        Psrt_VideoAbortVBlankDelivery();
    }
    kesh_native_psrt_set_quit_hook(nullptr);
    kesh_native_cd_set_hooks(nullptr);
    kesh_native_widescreen_reset();
    s_active = 0;
    return s_status;
}

int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state) {
    if (next_state == nullptr) {
        return KESH_NATIVE_GAME_ERROR;
    }
    return run_wmap(enter, next_state);
}

void fail_checkpoint(const char *operation) {
    kesh_native_diag("WMAP %s failed.", operation);
    if (!s_active) {
        std::abort();
    }
    unwind(KESH_NATIVE_GAME_ERROR);
}

// ---- The partner-save reader.

int32_t kesh_native_niki_concat(char *dst, const char *src) {
    const size_t room = room_at(dst);
    const size_t used = strnlen(dst, room);
    if (used == room && room != 0) {
        // No terminator inside the room: the text already fills it.
        copy_bounded("concat", dst, room, dst, room);
        return 0;
    }
    const size_t wanted = strnlen(src, std::min(kConcatLimit, room_at(src)));
    copy_bounded("concat", dst + used, room - used, src, wanted);
    return 0;
}

int32_t kesh_native_niki_string_copy(char *dst, const char *src, ...) {
    copy_bounded("string copy", dst, room_at(dst), src, strnlen(src, room_at(src)));
    return 0;
}

long kesh_native_niki_first(const char *pattern, void *entry) {
    KeshNativeCardEntry card{};
    return found_entry(kesh_native_card_first(pattern, &card), entry);
}

long kesh_native_niki_next(void *entry) {
    KeshNativeCardEntry card{};
    return found_entry(kesh_native_card_next(&card), entry);
}
