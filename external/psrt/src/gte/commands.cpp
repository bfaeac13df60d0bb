// The coprocessor's commands. Every saturation, FLAG bit and shift is the console's, so that geometry
// comes out the same to the bit on every run and every host. All right shifts are arithmetic.

#include <algorithm>
#include <limits>

#include "gte/internal.h"

namespace psrt::gte {

namespace {

constexpr int64_t kMacLimit = int64_t{1} << 43;
constexpr int32_t kIrMax = 0x7FFF;
constexpr int32_t kScreenMin = -0x400;
constexpr int32_t kScreenMax = 0x3FF;
constexpr int32_t kIr0Max = 0x1000;
constexpr int32_t kNoTranslation[3] = {0, 0, 0};

constexpr uint32_t kMacPositive[3] = {GteFlag::kMac1Positive, GteFlag::kMac2Positive, GteFlag::kMac3Positive};
constexpr uint32_t kMacNegative[3] = {GteFlag::kMac1Negative, GteFlag::kMac2Negative, GteFlag::kMac3Negative};
constexpr uint32_t kIrSaturated[3] = {GteFlag::kIr1Saturated, GteFlag::kIr2Saturated, GteFlag::kIr3Saturated};
constexpr uint32_t kColorSaturated[3] = {GteFlag::kColorRSaturated, GteFlag::kColorGSaturated,
                                         GteFlag::kColorBSaturated};

int32_t *const kMac[3] = {&gte_mac1, &gte_mac2, &gte_mac3};
int16_t *const kIr[3] = {&gte_ir1, &gte_ir2, &gte_ir3};

// The low 32 bits of an exact value, as a signed value.
int32_t truncate(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int32_t ir_floor(bool lm) { return lm ? 0 : -0x8000; }

void check_mac(int i, int64_t sum) {
    if (sum >= kMacLimit) {
        gte_flag |= kMacPositive[i];
    } else if (sum < -kMacLimit) {
        gte_flag |= kMacNegative[i];
    }
}

void check_mac0(int64_t sum) {
    if (sum > std::numeric_limits<int32_t>::max()) {
        gte_flag |= GteFlag::kMac0Positive;
    } else if (sum < std::numeric_limits<int32_t>::min()) {
        gte_flag |= GteFlag::kMac0Negative;
    }
}

int16_t limit_ir(int i, int32_t v, bool lm) {
    const int32_t floor = ir_floor(lm);
    if (v < floor || v > kIrMax) {
        gte_flag |= kIrSaturated[i];
        return static_cast<int16_t>(v < floor ? floor : kIrMax);
    }
    return static_cast<int16_t>(v);
}

void set_mac_ir(int i, int32_t mac, bool lm) {
    *kMac[i] = mac;
    *kIr[i] = limit_ir(i, mac, lm);
}

uint8_t rgbc_channel(int i) { return i == 0 ? gte_rgbc.r : i == 1 ? gte_rgbc.g : gte_rgbc.b; }

// MAC1..MAC3 into the colour FIFO, with RGBC's code byte.
void push_color() {
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
        const int32_t mac = *kMac[i];
        if (mac < 0 || mac > 4095) {
            gte_flag |= kColorSaturated[i];
        }
        rgb |= static_cast<uint32_t>(std::clamp(mac >> 4, 0, 255)) << (8 * i);
    }
    gte_rgb0 = gte_rgb1;
    gte_rgb1 = gte_rgb2;
    gte_rgb2 = rgb | uint32_t{gte_rgbc.cd} << 24;
}

// IR scaled by RGBC's colour.
void color_multiply(GteCommandWord w) {
    for (int i = 0; i < 3; ++i) {
        const int64_t product = int64_t{*kIr[i]} * rgbc_channel(i) * 16;
        set_mac_ir(i, truncate(product >> w.shift()), w.lm());
    }
}

// Interpolates from the bases p (in 1/4096 of the result) towards the far colour by IR0, then pushes.
void depth_cue(const int64_t (&p)[3], GteCommandWord w) {
    const int shift = w.shift();
    for (int i = 0; i < 3; ++i) {
        const int64_t towards_far = int64_t{gte_l2.t[i]} * 4096 - p[i];
        check_mac(i, towards_far);
        // This limit ignores lm: the difference may be negative whatever the result's range.
        int32_t t = truncate(towards_far >> shift);
        if (t < -0x8000 || t > kIrMax) {
            gte_flag |= kIrSaturated[i];
            t = t < 0 ? -0x8000 : kIrMax;
        }
        set_mac_ir(i, truncate((p[i] + int64_t{t} * gte_ir0) >> shift), w.lm());
    }
    push_color();
}

// The base of the depth cue that follows a colour: RGBC's channel times the current IR.
void depth_cue_from_ir(GteCommandWord w) {
    int64_t p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = int64_t{rgbc_channel(i)} * 16 * *kIr[i];
    }
    depth_cue(p, w);
}

// What follows the light-colour multiply in the lighting commands.
enum class Finish { kPlain, kColor, kDepthCue };

void color_from_ir(GteCommandWord w, Finish finish) {
    mat_vec(gte_l2.m, gte_ir1, gte_ir2, gte_ir3, gte_l1.t, w.sf(), w.lm());
    switch (finish) {
    case Finish::kPlain: push_color(); break;
    case Finish::kColor:
        color_multiply(w);
        push_color();
        break;
    case Finish::kDepthCue: depth_cue_from_ir(w); break;
    }
}

void light_vertex(const SVECTOR &v, GteCommandWord w, Finish finish) {
    mat_vec(gte_l1.m, v.vx, v.vy, v.vz, kNoTranslation, w.sf(), w.lm());
    color_from_ir(w, finish);
}

void light_three(GteCommandWord w, Finish finish) {
    light_vertex(gte_v0, w, finish);
    light_vertex(gte_v1, w, finish);
    light_vertex(gte_v2, w, finish);
}

// ---- projection, step by step ----

struct ScreenPoint {
    uint16_t z;
    int16_t x;
    int16_t y;
    uint32_t q;  // the quotient, for the depth-cue factor
};

int16_t screen_coordinate(int64_t exact, uint32_t saturated_bit) {
    const int32_t v = truncate(exact);
    if (v > std::numeric_limits<int16_t>::max()) {
        gte_flag |= GteFlag::kMac0Positive | saturated_bit;
        return kScreenMax;
    }
    if (v < std::numeric_limits<int16_t>::min()) {
        gte_flag |= GteFlag::kMac0Negative | saturated_bit;
        return kScreenMin;
    }
    if (v < kScreenMin || v > kScreenMax) {
        gte_flag |= saturated_bit;
        return static_cast<int16_t>(std::clamp(v, kScreenMin, kScreenMax));
    }
    return static_cast<int16_t>(v);
}

ScreenPoint project(const SVECTOR &v, GteCommandWord w) {
    const int shift = w.shift();
    int64_t s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = int64_t{gte_m.t[i]} * 4096 + int64_t{gte_m.m[i][0]} * v.vx + int64_t{gte_m.m[i][1]} * v.vy +
               int64_t{gte_m.m[i][2]} * v.vz;
        check_mac(i, s[i]);
    }
    set_mac_ir(0, truncate(s[0] >> shift), w.lm());
    set_mac_ir(1, truncate(s[1] >> shift), w.lm());
    // IR3 is limited quietly; its flag follows the depth instead, whatever sf and lm say.
    gte_mac3 = truncate(s[2] >> shift);
    gte_ir3 = static_cast<int16_t>(std::clamp(gte_mac3, ir_floor(w.lm()), kIrMax));
    const int32_t depth = truncate(s[2] >> 12);
    if (depth < -0x8000 || depth > kIrMax) {
        gte_flag |= GteFlag::kIr3Saturated;
    }
    if (depth < 0 || depth > 0xFFFF) {
        gte_flag |= GteFlag::kSz3OtzSaturated;
    }
    ScreenPoint p;
    p.z = static_cast<uint16_t>(std::clamp(depth, 0, 0xFFFF));
    p.q = unr_divide(gte_h, p.z);
    p.x = screen_coordinate((int64_t{p.q} * gte_ir1 + gte_ofx) >> 16, GteFlag::kSx2Saturated);
    p.y = screen_coordinate((int64_t{p.q} * gte_ir2 + gte_ofy) >> 16, GteFlag::kSy2Saturated);
    return p;
}

// MAC0 and IR0 from the last quotient. The IR0 bit is tested on the whole sum, so sums just above
// 0x1000000 flag although IR0 still reaches exactly 0x1000.
void depth_factor(uint32_t q) {
    const int64_t p = int64_t{gte_dqa} * q + gte_dqb;
    check_mac0(p);
    gte_mac0 = truncate(p);
    if (p < 0 || p > 0x1000000) {
        gte_flag |= GteFlag::kIr0Saturated;
    }
    gte_ir0 = static_cast<int16_t>(std::clamp(truncate(p >> 12), 0, kIr0Max));
}

void push_sz(uint16_t z) {
    gte_sz0 = gte_sz1;
    gte_sz1 = gte_sz2;
    gte_sz2 = gte_sz3;
    gte_sz3 = z;
}

void push_sxy(int16_t x, int16_t y) {
    gte_sx0 = gte_sx1;
    gte_sy0 = gte_sy1;
    gte_sx1 = gte_sx2;
    gte_sy1 = gte_sy2;
    gte_sx2 = x;
    gte_sy2 = y;
}

// ---- projection, specialised for sf = 1, lm = 0 ----
// Nearly every vertex a game projects lies in front of the viewer and on screen, and then no limit
// applies and FLAG ends 0. This path computes only that case, into locals, with one range test per
// value; when any value would reach a limit or raise a bit it leaves the registers untouched and the
// step-by-step path does the whole command instead.

constexpr uint32_t kFastFallbackRtps = GteCommandWord::kSfBit | 0x01;
constexpr uint32_t kFastFallbackRtpt = GteCommandWord::kSfBit | 0x30;

// lo <= v <= hi in one unsigned comparison.
constexpr bool within(int64_t v, int64_t lo, int64_t hi) {
    return static_cast<uint64_t>(v - lo) <= static_cast<uint64_t>(hi - lo);
}

struct FastPoint {
    int32_t mac[3];  // also IR1..IR3: nothing was limited
    int16_t x;
    int16_t y;
    uint32_t q;
};

// False when the vertex needs the step-by-step path.
[[gnu::always_inline]] inline bool fast_project(const SVECTOR &v, FastPoint &p) {
    const int64_t x = v.vx, y = v.vy, z = v.vz;
    // Offset so that each range becomes 0..limit: one OR of all of them answers "any out of range".
    uint64_t mac_spill = 0;
    // Written out per row: this runs for every vertex, and the compiler keeps a loop here.
    const auto row = [&](int i) __attribute__((always_inline)) {
        const int64_t s = (int64_t{gte_m.t[i]} << 12) + gte_m.m[i][0] * x + gte_m.m[i][1] * y + gte_m.m[i][2] * z;
        mac_spill |= static_cast<uint64_t>(s + kMacLimit);
        p.mac[i] = static_cast<int32_t>(s >> 12);
    };
    row(0);
    row(1);
    row(2);
    // IR1 and IR2 need no limit; the depth lies within IR3's range, so neither SZ3 nor IR3 is limited.
    const uint32_t ir_spill = (static_cast<uint32_t>(p.mac[0]) + 0x8000u) | (static_cast<uint32_t>(p.mac[1]) + 0x8000u) |
                              static_cast<uint32_t>(p.mac[2]);
    const uint32_t depth = static_cast<uint32_t>(p.mac[2]);
    if ((mac_spill >> 44) != 0 || ir_spill > 0xFFFF || depth > kIrMax || gte_h >= 2 * depth) {
        return false;
    }
    const int n = __builtin_clz(depth) - 16;
    uint32_t d = depth << n;
    const uint32_t u = unr_table[(d - 0x7FC0) >> 7] + 0x101u;
    d = (0x2000080u - d * u) >> 8;
    d = (0x80u + d * u) >> 8;
    p.q = static_cast<uint32_t>(std::min<uint64_t>(0x1FFFF, ((uint64_t{gte_h} << n) * d + 0x8000) >> 16));
    const int64_t sx = (int64_t{p.q} * p.mac[0] + gte_ofx) >> 16;
    const int64_t sy = (int64_t{p.q} * p.mac[1] + gte_ofy) >> 16;
    p.x = static_cast<int16_t>(sx);
    p.y = static_cast<int16_t>(sy);
    return within(sx, kScreenMin, kScreenMax) & within(sy, kScreenMin, kScreenMax);
}

// The depth-cue factor needs neither a limit nor a bit.
[[gnu::always_inline]] inline bool fast_depth_factor_plain(uint32_t q) {
    return within(int64_t{gte_dqa} * q + gte_dqb, 0, 0x1000000);
}

[[gnu::always_inline]] inline void fast_depth_factor(uint32_t q) {
    const int64_t p = int64_t{gte_dqa} * q + gte_dqb;
    gte_mac0 = static_cast<int32_t>(p);
    gte_ir0 = static_cast<int16_t>(p >> 12);
}

[[gnu::always_inline]] inline void fast_store(const FastPoint &p) {
    gte_mac1 = p.mac[0];
    gte_mac2 = p.mac[1];
    gte_mac3 = p.mac[2];
    gte_ir1 = static_cast<int16_t>(p.mac[0]);
    gte_ir2 = static_cast<int16_t>(p.mac[1]);
    gte_ir3 = static_cast<int16_t>(p.mac[2]);
}

inline uint16_t fast_depth(const FastPoint &p) { return static_cast<uint16_t>(p.mac[2]); }

// ---- the operations' bodies; the wrapper clears FLAG before and sets the summary after ----

template <void (*Body)(GteCommandWord)>
void run(uint32_t cmd) {
    gte_flag = 0;
    Body(GteCommandWord{cmd});
    gte_flag = flag_with_summary(gte_flag);
}

void rtps_body(GteCommandWord w) {
    const ScreenPoint p = project(gte_v0, w);
    push_sz(p.z);
    push_sxy(p.x, p.y);
    depth_factor(p.q);
}

void rtpt_body(GteCommandWord w) {
    gte_sz0 = gte_sz3;
    ScreenPoint p = project(gte_v0, w);
    gte_sz1 = p.z;
    gte_sx0 = p.x;
    gte_sy0 = p.y;
    p = project(gte_v1, w);
    gte_sz2 = p.z;
    gte_sx1 = p.x;
    gte_sy1 = p.y;
    p = project(gte_v2, w);
    gte_sz3 = p.z;
    gte_sx2 = p.x;
    gte_sy2 = p.y;
    depth_factor(p.q);
}

void nclip_body(GteCommandWord) {
    const int64_t two_terms = int64_t{gte_sx0} * (gte_sy1 - gte_sy2) + int64_t{gte_sx1} * (gte_sy2 - gte_sy0);
    check_mac0(two_terms);
    const int64_t sum = two_terms + int64_t{gte_sx2} * (gte_sy0 - gte_sy1);
    check_mac0(sum);
    gte_mac0 = truncate(sum);
}

void op_body(GteCommandWord w) {
    const int64_t ir1 = gte_ir1, ir2 = gte_ir2, ir3 = gte_ir3;
    const int64_t d1 = gte_m.m[0][0], d2 = gte_m.m[1][1], d3 = gte_m.m[2][2];
    const int shift = w.shift();
    set_mac_ir(0, truncate((d2 * ir3 - d3 * ir2) >> shift), w.lm());
    set_mac_ir(1, truncate((d3 * ir1 - d1 * ir3) >> shift), w.lm());
    set_mac_ir(2, truncate((d1 * ir2 - d2 * ir1) >> shift), w.lm());
}

void sqr_body(GteCommandWord w) {
    for (int i = 0; i < 3; ++i) {
        const int64_t ir = *kIr[i];
        set_mac_ir(i, truncate((ir * ir) >> w.shift()), w.lm());
    }
}

void ncs_body(GteCommandWord w) { light_vertex(gte_v0, w, Finish::kPlain); }
void nct_body(GteCommandWord w) { light_three(w, Finish::kPlain); }
void nccs_body(GteCommandWord w) { light_vertex(gte_v0, w, Finish::kColor); }
void ncct_body(GteCommandWord w) { light_three(w, Finish::kColor); }
void ncds_body(GteCommandWord w) { light_vertex(gte_v0, w, Finish::kDepthCue); }
void ncdt_body(GteCommandWord w) { light_three(w, Finish::kDepthCue); }
void cc_body(GteCommandWord w) { color_from_ir(w, Finish::kColor); }
void cdp_body(GteCommandWord w) { color_from_ir(w, Finish::kDepthCue); }
void dcpl_body(GteCommandWord w) { depth_cue_from_ir(w); }

void dpcs_body(GteCommandWord w) {
    const int64_t p[3] = {int64_t{gte_rgbc.r} << 16, int64_t{gte_rgbc.g} << 16, int64_t{gte_rgbc.b} << 16};
    depth_cue(p, w);
}

// Each pass takes the oldest FIFO entry, and its push moves the next one down.
void dpct_body(GteCommandWord w) {
    for (int pass = 0; pass < 3; ++pass) {
        int64_t p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = int64_t{(gte_rgb0 >> (8 * i)) & 0xFF} << 16;
        }
        depth_cue(p, w);
    }
}

void intpl_body(GteCommandWord w) {
    const int64_t p[3] = {int64_t{gte_ir1} << 12, int64_t{gte_ir2} << 12, int64_t{gte_ir3} << 12};
    depth_cue(p, w);
}

void gpf_body(GteCommandWord w) {
    for (int i = 0; i < 3; ++i) {
        set_mac_ir(i, truncate((int64_t{gte_ir0} * *kIr[i]) >> w.shift()), w.lm());
    }
    push_color();
}

void gpl_body(GteCommandWord w) {
    for (int i = 0; i < 3; ++i) {
        const int64_t product = int64_t{gte_ir0} * *kIr[i];
        int32_t mac;
        if (w.sf()) {
            const int64_t sum = int64_t{*kMac[i]} * 4096 + product;
            check_mac(i, sum);
            mac = truncate(sum >> 12);
        } else {
            mac = truncate(int64_t{*kMac[i]} + product);
        }
        set_mac_ir(i, mac, w.lm());
    }
    push_color();
}

// The depth averages. MAC0 wraps like the console's 32-bit product and raises no MAC0 bit; any
// average outside 0..0xFFFF leaves exactly the OTZ bit and the summary.
void average_depth(int16_t scale, uint32_t depth_sum) {
    gte_mac0 = truncate(int64_t{scale} * depth_sum);
    if (gte_mac0 >= 0 && gte_mac0 <= 0x0FFFFFFF) {
        gte_otz = static_cast<uint16_t>(gte_mac0 >> 12);
    } else {
        gte_flag = GteFlag::kError | GteFlag::kSz3OtzSaturated;
        gte_otz = gte_mac0 < 0 ? 0 : 0xFFFF;
    }
}

void avsz3_body(GteCommandWord) { average_depth(gte_zsf3, uint32_t{gte_sz1} + gte_sz2 + gte_sz3); }
void avsz4_body(GteCommandWord) { average_depth(gte_zsf4, uint32_t{gte_sz0} + gte_sz1 + gte_sz2 + gte_sz3); }

void mvmva_body(GteCommandWord w) {
    using Matrix = int16_t[3][3];
    const Matrix *selected = &gte_m.m;
    Matrix fixed;
    switch (w.mx()) {
    case 1: selected = &gte_l1.m; break;
    case 2: selected = &gte_l2.m; break;
    case 3: {
        // Not a register matrix: what the selector's wiring happens to deliver.
        const auto red = static_cast<int16_t>(gte_rgbc.r * 16);
        const int16_t r13 = gte_m.m[0][2], r22 = gte_m.m[1][1];
        const int16_t rows[3][3] = {{static_cast<int16_t>(-red), red, gte_ir0}, {r13, r13, r13}, {r22, r22, r22}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &fixed[0][0]);
        selected = &fixed;
        break;
    }
    default: break;
    }
    const Matrix &m = *selected;
    const SVECTOR ir_vector = {gte_ir1, gte_ir2, gte_ir3, 0};
    const SVECTOR *vectors[4] = {&gte_v0, &gte_v1, &gte_v2, &ir_vector};
    const SVECTOR &v = *vectors[w.v()];
    switch (w.cv()) {
    case 0: mat_vec(m, v.vx, v.vy, v.vz, gte_m.t, w.sf(), w.lm()); break;
    case 1: mat_vec(m, v.vx, v.vy, v.vz, gte_l1.t, w.sf(), w.lm()); break;
    case 2:
        // The far colour and the first column only reach the overflow bits, never the result.
        for (int i = 0; i < 3; ++i) {
            check_mac(i, int64_t{gte_l2.t[i]} * 4096 + int64_t{m[i][0]} * v.vx);
        }
        mat_vec(m, 0, v.vy, v.vz, kNoTranslation, w.sf(), w.lm());
        break;
    default: mat_vec(m, v.vx, v.vy, v.vz, kNoTranslation, w.sf(), w.lm()); break;
    }
}

bool takes_fast_path(uint32_t cmd) {
    return (cmd & (GteCommandWord::kSfBit | GteCommandWord::kLmBit)) == GteCommandWord::kSfBit;
}

}  // namespace

void mat_vec(const int16_t (&m)[3][3], int16_t x, int16_t y, int16_t z, const int32_t (&t)[3], bool sf,
             bool lm) {
    const int shift = sf ? 12 : 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t sum = int64_t{t[i]} * 4096 + int64_t{m[i][0]} * x + int64_t{m[i][1]} * y + int64_t{m[i][2]} * z;
        check_mac(i, sum);
        set_mac_ir(i, truncate(sum >> shift), lm);
    }
}

uint32_t unr_divide(uint32_t h, uint32_t z) {
    if (h >= 2 * z) {
        gte_flag |= GteFlag::kDivideOverflow;
        return 0x1FFFF;
    }
    const int n = __builtin_clz(z) - 16;  // z is 1..0xFFFF here
    uint32_t d = z << n;
    const uint64_t scaled_h = uint64_t{h} << n;
    const uint32_t u = unr_table[(d - 0x7FC0) >> 7] + 0x101;
    d = (0x2000080 - d * u) >> 8;
    d = (0x80 + d * u) >> 8;
    return static_cast<uint32_t>(std::min<uint64_t>(0x1FFFF, (scaled_h * d + 0x8000) >> 16));
}

void rtps_general(uint32_t cmd) { run<rtps_body>(cmd); }
void rtpt_general(uint32_t cmd) { run<rtpt_body>(cmd); }

void rtps_fast() {
    FastPoint p;
    if (!(fast_project(gte_v0, p) && fast_depth_factor_plain(p.q))) {
        rtps_general(kFastFallbackRtps);
        return;
    }
    fast_depth_factor(p.q);
    fast_store(p);
    push_sz(fast_depth(p));
    push_sxy(p.x, p.y);
    gte_flag = 0;
}

void rtpt_fast() {
    FastPoint p0, p1, p2;
    if (!(fast_project(gte_v0, p0) && fast_project(gte_v1, p1) && fast_project(gte_v2, p2) &&
          fast_depth_factor_plain(p2.q))) {
        rtpt_general(kFastFallbackRtpt);
        return;
    }
    fast_depth_factor(p2.q);
    fast_store(p2);
    gte_sz0 = gte_sz3;
    gte_sz1 = fast_depth(p0);
    gte_sz2 = fast_depth(p1);
    gte_sz3 = fast_depth(p2);
    gte_sx0 = p0.x;
    gte_sy0 = p0.y;
    gte_sx1 = p1.x;
    gte_sy1 = p1.y;
    gte_sx2 = p2.x;
    gte_sy2 = p2.y;
    gte_flag = 0;
}

void RTPS(uint32_t cmd) { takes_fast_path(cmd) ? rtps_fast() : rtps_general(cmd); }
void RTPT(uint32_t cmd) { takes_fast_path(cmd) ? rtpt_fast() : rtpt_general(cmd); }
void NCLIP_cmd(uint32_t cmd) { run<nclip_body>(cmd); }
void OP(uint32_t cmd) { run<op_body>(cmd); }
void DPCS(uint32_t cmd) { run<dpcs_body>(cmd); }
void DPCT(uint32_t cmd) { run<dpct_body>(cmd); }
void INTPL(uint32_t cmd) { run<intpl_body>(cmd); }
void DCPL(uint32_t cmd) { run<dcpl_body>(cmd); }
void MVMVA(uint32_t cmd) { run<mvmva_body>(cmd); }
void NCS(uint32_t cmd) { run<ncs_body>(cmd); }
void NCT(uint32_t cmd) { run<nct_body>(cmd); }
void NCCS(uint32_t cmd) { run<nccs_body>(cmd); }
void NCCT(uint32_t cmd) { run<ncct_body>(cmd); }
void NCDS(uint32_t cmd) { run<ncds_body>(cmd); }
void NCDT(uint32_t cmd) { run<ncdt_body>(cmd); }
void CC(uint32_t cmd) { run<cc_body>(cmd); }
void CDP(uint32_t cmd) { run<cdp_body>(cmd); }
void SQR(uint32_t cmd) { run<sqr_body>(cmd); }
void AVSZ3_cmd(uint32_t cmd) { run<avsz3_body>(cmd); }
void AVSZ4_cmd(uint32_t cmd) { run<avsz4_body>(cmd); }
void GPF(uint32_t cmd) { run<gpf_body>(cmd); }
void GPL(uint32_t cmd) { run<gpl_body>(cmd); }
void NOOP(uint32_t) {}

// clang-format off
const std::array<Operation, 64> gte_ops = {
    // 0x00
    RTPS,  RTPS,  NOOP,  NOOP,  NOOP,  NOOP,  NCLIP_cmd, NOOP,
    NOOP,  NOOP,  NOOP,  NOOP,  OP,    NOOP,  NOOP,  NOOP,
    // 0x10
    DPCS,  INTPL, MVMVA, NCDS,  CDP,   NOOP,  NCDT,  NOOP,
    NOOP,  NOOP,  DCPL,  NCCS,  CC,    NOOP,  NCS,   NOOP,
    // 0x20
    NCT,   NOOP,  NOOP,  NOOP,  NOOP,  NOOP,  NOOP,  NOOP,
    SQR,   DCPL,  DPCT,  NOOP,  NOOP,  AVSZ3_cmd, AVSZ4_cmd, NOOP,
    // 0x30
    RTPT,  NOOP,  NOOP,  NOOP,  NOOP,  NOOP,  NOOP,  NOOP,
    NOOP,  NOOP,  NOOP,  NOOP,  NOOP,  GPF,   GPL,   NCCT,
};
// clang-format on

}  // namespace psrt::gte

using namespace psrt::gte;

void Psrt_GteCommand(uint32_t cmd) { gte_ops[cmd & GteCommandWord::kOpcodeMask](cmd); }

namespace {

// The words of the fixed-command routines.
constexpr uint32_t kRtpsWord = 0x0018'0001;
constexpr uint32_t kRtptWord = 0x0028'0030;
constexpr uint32_t kNclipWord = 0x0140'0006;
constexpr uint32_t kAvsz3Word = 0x0158'002D;
constexpr uint32_t kAvsz4Word = 0x0168'002E;
constexpr uint32_t kDpcsWord = 0x0078'0010;
constexpr uint32_t kNccsWord = 0x0108'041B;
constexpr uint32_t kOp12Word = 0x0178'000C;
constexpr uint32_t kGpl0Word = 0x01A0'003E;
constexpr uint32_t kGpl12Word = 0x01A8'003E;

// MVMVA with sf = 1, lm = 0 and the given selectors.
constexpr uint32_t mvmva_word(uint32_t mx, uint32_t v, uint32_t cv) {
    return 0x0040'0012 | GteCommandWord::kSfBit | mx << 17 | v << 15 | cv << 13;
}
enum : uint32_t { kRt = 0, kLcm = 2 };
enum : uint32_t { kV0 = 0, kV1 = 1, kV2 = 2, kVIr = 3 };
enum : uint32_t { kTr = 0, kBk = 1, kNone = 3 };

}  // namespace

void Psrt_GteRtps() { RTPS(kRtpsWord); }
void Psrt_GteRtpt() { RTPT(kRtptWord); }
void Psrt_GteNclip() { NCLIP_cmd(kNclipWord); }
void Psrt_GteAvsz3() { AVSZ3_cmd(kAvsz3Word); }
void Psrt_GteAvsz4() { AVSZ4_cmd(kAvsz4Word); }
void Psrt_GteDpcs() { DPCS(kDpcsWord); }
void Psrt_GteNccs() { NCCS(kNccsWord); }
void Psrt_GteOp12() { OP(kOp12Word); }
void Psrt_GteGpl0() { GPL(kGpl0Word); }
void Psrt_GteGpl12() { GPL(kGpl12Word); }
void Psrt_GteRt() { MVMVA(mvmva_word(kRt, kV0, kTr)); }
void Psrt_GteRtv0tr() { MVMVA(mvmva_word(kRt, kV0, kTr)); }
void Psrt_GteRtv1tr() { MVMVA(mvmva_word(kRt, kV1, kTr)); }
void Psrt_GteRtv2tr() { MVMVA(mvmva_word(kRt, kV2, kTr)); }
void Psrt_GteRtv0bk() { MVMVA(mvmva_word(kRt, kV0, kBk)); }
void Psrt_GteRtv1bk() { MVMVA(mvmva_word(kRt, kV1, kBk)); }
void Psrt_GteRtv2bk() { MVMVA(mvmva_word(kRt, kV2, kBk)); }
void Psrt_GteRtv0() { MVMVA(mvmva_word(kRt, kV0, kNone)); }
void Psrt_GteRtv1() { MVMVA(mvmva_word(kRt, kV1, kNone)); }
void Psrt_GteRtv2() { MVMVA(mvmva_word(kRt, kV2, kNone)); }
void Psrt_GteRtir() { MVMVA(mvmva_word(kRt, kVIr, kNone)); }
void Psrt_GteLcir() { MVMVA(mvmva_word(kLcm, kVIr, kNone)); }
