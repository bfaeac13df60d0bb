// The coprocessor set-up: the projection, the depth cue (fog), and the matrix and colour registers.

#include <algorithm>

#include "geom/arith.h"
#include "psrt/geom.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "psrt/log.h"

using namespace psrt::geom;

namespace {

// The defaults InitGeom sets.
constexpr int16_t kDefaultZsf3 = 341;  // a third of 1024: the average of three depths
constexpr int16_t kDefaultZsf4 = 256;
constexpr uint16_t kDefaultH = 1000;
constexpr uint32_t kDefaultDqa = 0xEF9E;
constexpr int32_t kDefaultDqb = 0x140;

constexpr int32_t kFogNearDqb = 0x140'0000;
constexpr int32_t kFogMinimumRange = 100;

void ctrl_write(GteCtrl reg, uint32_t value) { Psrt_GteCtrlWrite(static_cast<uint32_t>(reg), value); }

// Colours go in with four fraction bits: 255 becomes 4080.
void set_color(int32_t (&to)[3], int32_t r, int32_t g, int32_t b) {
    to[0] = shift_left(r, 4);
    to[1] = shift_left(g, 4);
    to[2] = shift_left(b, 4);
}

}  // namespace

void InitGeom() {
    ctrl_write(GteCtrl::ZSF3, static_cast<uint32_t>(kDefaultZsf3));
    ctrl_write(GteCtrl::ZSF4, static_cast<uint32_t>(kDefaultZsf4));
    ctrl_write(GteCtrl::H, kDefaultH);
    ctrl_write(GteCtrl::DQA, kDefaultDqa);
    ctrl_write(GteCtrl::DQB, static_cast<uint32_t>(kDefaultDqb));
    ctrl_write(GteCtrl::OFX, 0);
    ctrl_write(GteCtrl::OFY, 0);
}

void SetGeomOffset(int32_t ofx, int32_t ofy) {
    // The offset has 16 fraction bits: 160 goes in as 0xA00000.
    ctrl_write(GteCtrl::OFX, static_cast<uint32_t>(ofx) << 16);
    ctrl_write(GteCtrl::OFY, static_cast<uint32_t>(ofy) << 16);
}

void SetGeomScreen(int32_t h) { ctrl_write(GteCtrl::H, static_cast<uint32_t>(h)); }

void ReadGeomOffset(int32_t *ofx, int32_t *ofy) {
    *ofx = gte_ofx;
    *ofy = gte_ofy;
}

int32_t ReadGeomScreen() { return static_cast<int32_t>(Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::H))); }

void SetRotMatrix(const MATRIX *m) { copy_rotation(gte_m.m, m->m); }
void SetTransMatrix(const MATRIX *m) { std::copy(m->t, m->t + 3, gte_m.t); }

void SetTransVector(const VECTOR *v) {
    gte_m.t[0] = v->vx;
    gte_m.t[1] = v->vy;
    gte_m.t[2] = v->vz;
}

void SetLightMatrix(const MATRIX *m) { copy_rotation(gte_l1.m, m->m); }
void SetColorMatrix(const MATRIX *m) { copy_rotation(gte_l2.m, m->m); }
// The back colour sits in the translation part of the light matrix's struct and the far colour in
// that of the colour matrix, so setting either matrix leaves its colour alone.
void SetBackColor(int32_t r, int32_t g, int32_t b) { set_color(gte_l1.t, r, g, b); }
void SetFarColor(int32_t r, int32_t g, int32_t b) { set_color(gte_l2.t, r, g, b); }

MATRIX *ReadRotMatrix(MATRIX *m) {
    *m = gte_m;
    return m;
}

// The whole struct is copied, so t comes back holding the back colour times 16.
MATRIX *ReadLightMatrix(MATRIX *m) {
    *m = gte_l1;
    return m;
}

MATRIX *ReadColorMatrix(MATRIX *m) {
    *m = gte_l2;
    return m;
}

// A screen distance of 0 would divide by zero; the console's divider gives a meaningless quotient there,
// so the fog is left as it was.
void SetFogNear(int32_t a, int32_t h) {
    if (h == 0) {
        PSRT_LOG(LOG_LEVEL_W, "SetFogNear(%d, %d): screen distance 0, fog unchanged", a, h);
        return;
    }
    // At depth a the two fog terms cancel and the fog starts; at 5 * a it is full. With a = 1000
    // and h = 1000, DQA is -320.
    ctrl_write(GteCtrl::DQA, static_cast<uint32_t>(divide32(multiply32(a, -320), h)));
    ctrl_write(GteCtrl::DQB, static_cast<uint32_t>(kFogNearDqb));
}

void SetFogNearFar(int32_t a, int32_t b, int32_t h) {
    // The minimum also keeps the divisor below positive. A positive difference too big for 32 bits
    // wraps negative and is refused as well.
    const int32_t range = wrap32(int64_t{b} - a);
    if (range < kFogMinimumRange) {
        return;
    }
    if (h == 0) {
        PSRT_LOG(LOG_LEVEL_W, "SetFogNearFar(%d, %d, %d): screen distance 0, fog unchanged", a, b, h);
        return;
    }
    // For a = 1000, b = 5000 and h = 1000, near is -1250, DQA is -320 and DQB is 5120 << 12, the
    // same pair SetFogNear(1000, 1000) writes. The negation is done in 64 bits because the most
    // negative word has no 32-bit opposite.
    const int32_t near = divide32(wrap32(-int64_t{multiply32(a, b)}), range);
    // DQA is a signed 16-bit register, so a steeper slope is held at the limit instead of changing
    // sign.
    const int32_t dqa = std::clamp(divide32(shift_left(near, 8), h), -0x8000, 0x7FFF);
    ctrl_write(GteCtrl::DQA, static_cast<uint32_t>(dqa));
    ctrl_write(GteCtrl::DQB, static_cast<uint32_t>(shift_left(divide32(shift_left(b, 12), range), 12)));
}
