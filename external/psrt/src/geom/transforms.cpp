// The library's transform, perspective and lighting routines: each loads its inputs into the
// coprocessor, runs its commands and stores what they leave. The arithmetic is the coprocessor's.

#include <algorithm>

#include "geom/arith.h"
#include "gte/internal.h"
#include "psrt/libgte.h"

using namespace psrt::geom;

namespace {

// Command words. All have sf = 1; all but DPCS have lm = 1.
constexpr uint32_t kNcsWord = 0x00C8'041E;
// The words for three normals (NCT, NCDT, NCCT) read V0 to V2 and leave three colours, so they go
// with Psrt_GteLdv3 and Psrt_GteStRgb3; the single forms read V0 alone.
constexpr uint32_t kNctWord = 0x00D8'0420;
constexpr uint32_t kNcdsWord = 0x00E8'0413;
constexpr uint32_t kNcdtWord = 0x00F8'0416;
constexpr uint32_t kNccsWord = 0x0108'041B;
constexpr uint32_t kNcctWord = 0x0118'043F;
constexpr uint32_t kCdpWord = 0x0128'0414;
constexpr uint32_t kCcWord = 0x0138'041C;

constexpr int32_t kNoTranslation[3] = {0, 0, 0};

// Each coprocessor command starts FLAG afresh, so a routine must read it before it runs the next
// command. Plain register stores in between do not disturb it.
int32_t flag_now() { return static_cast<int32_t>(gte_flag); }

// ---- outer products ----

constexpr uint32_t kIrSaturated[3] = {GteFlag::kIr1Saturated, GteFlag::kIr2Saturated, GteFlag::kIr3Saturated};

// Components already within 16 bits, held in 32 so that their products are formed without a cast.
struct Short3 {
    int32_t x, y, z;
};

// The high halves are dropped without a flag: 0x12345 counts as 0x2345.
Short3 low_halves(const VECTOR &v) { return {low16(v.vx), low16(v.vy), low16(v.vz)}; }
Short3 components(const SVECTOR &v) { return {v.vx, v.vy, v.vz}; }

// a x b into MAC1..MAC3 and IR1..IR3, with FLAG set afresh. Differences of two 16 x 16-bit products
// always fit in 32 bits, so no MAC bit can rise.
void outer_product(const Short3 &a, const Short3 &b, int shift) {
    // With a shift of 12, (4096, 0, 0) x (0, 4096, 0) gives 4096 in z. With no shift MAC3 keeps
    // 16777216, while IR3 is held at 32767 and its saturation bit is set. The right shift rounds
    // down, so -1 >> 12 stays -1.
    const int32_t mac[3] = {(a.y * b.z - a.z * b.y) >> shift, (a.z * b.x - a.x * b.z) >> shift,
                            (a.x * b.y - a.y * b.x) >> shift};
    int16_t *const ir[3] = {&gte_ir1, &gte_ir2, &gte_ir3};
    uint32_t flag = 0;
    for (int i = 0; i < 3; ++i) {
        if (mac[i] < -0x8000 || mac[i] > 0x7FFF) {
            flag |= kIrSaturated[i];
        }
        *ir[i] = static_cast<int16_t>(std::clamp(mac[i], -0x8000, 0x7FFF));
    }
    gte_mac1 = mac[0];
    gte_mac2 = mac[1];
    gte_mac3 = mac[2];
    gte_flag = psrt::gte::flag_with_summary(flag);
}

// The rotation diagonal from a short vector, each component sign-extended into its word.
void load_diagonal(const SVECTOR &v) {
    // This overwrites the diagonal of the current rotation matrix, so a caller must set that
    // matrix again before its next transform.
    const VECTOR wide = {v.vx, v.vy, v.vz, 0};
    Psrt_GteLdopv1(&wide);
}

// ---- projections ----

void project3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2) {
    Psrt_GteLdv3(v0, v1, v2);
    Psrt_GteRtpt();
}

void project1(const SVECTOR *v0) {
    Psrt_GteLdv0(v0);
    Psrt_GteRtps();
}

// A quarter of the depth of the last point projected, with no averaging: a depth of 4000 gives
// 1000.
int32_t otz_of_sz3() { return gte_sz3 >> 2; }

// NCLIP over the three screen points just projected; they are already limited, so nothing overflows and
// FLAG ends clear.
int32_t nclip() {
    // The result stays in MAC0 until another command writes it, and FLAG is replaced, so callers
    // save the projection's FLAG first.
    Psrt_GteNclip();
    return gte_mac0;
}

void rot_nclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag, int32_t *opz, bool average) {
    // Outputs are stored for back faces too, so the caller has to test opz. The screen points and
    // p can wait until the end because NCLIP and AVSZ3 leave the screen queue and IR0 alone.
    project3(v0, v1, v2);
    *flag = flag_now();
    *opz = nclip();
    if (average) {
        Psrt_GteAvsz3();
        Psrt_GteStotz(otz);
    } else {
        *otz = otz_of_sz3();
    }
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    Psrt_GteStdp(p);
}

// opz is null for the form without the backface value and the average.
void rot_color3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0, const SVECTOR *n1,
                const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, CVECTOR *out0,
                CVECTOR *out1, CVECTOR *out2, int32_t *otz, int32_t *flag, int32_t *opz, bool ncct) {
    // The projection comes first because the normals then take the place of the vertices in V0 to
    // V2. It also leaves the third point's depth cue in IR0, which NCDT applies to all three
    // colours; NCCT makes no use of it.
    project3(v0, v1, v2);
    *flag = flag_now();
    int32_t nclip_value = 0;
    if (opz) {
        // Kept in a local because AVSZ3 writes MAC0 again.
        nclip_value = nclip();
    }
    Psrt_GteLdv3(n0, n1, n2);
    Psrt_GteLdRgb(rgb);
    Psrt_GteCommand(ncct ? kNcctWord : kNcdtWord);
    if (opz) {
        Psrt_GteAvsz3();
        Psrt_GteStotz(otz);
        *opz = nclip_value;
    } else {
        *otz = otz_of_sz3();
    }
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    Psrt_GteStRgb3(out0, out1, out2);
}

int32_t matrix_times(const int16_t (&m)[3][3], int row, const SVECTOR &v) {
    // The sum is formed in 64 bits because three 16 x 16-bit products can pass 32 bits; after the
    // shift it fits again. There is one shift for the whole sum, so the fractions of the three
    // products add up before rounding down. MAC, IR and FLAG are untouched.
    return wrap32((int64_t{m[row][0]} * v.vx + int64_t{m[row][1]} * v.vy + int64_t{m[row][2]} * v.vz) >> 12);
}

void apply(const int16_t (&m)[3][3], const SVECTOR &v0, VECTOR *v1) {
    v1->vx = matrix_times(m, 0, v0);
    v1->vy = matrix_times(m, 1, v0);
    v1->vz = matrix_times(m, 2, v0);
}

}  // namespace

// ---- lighting and colour ----

void Psrt_GteNormalColor(const SVECTOR *n0, CVECTOR *out) {
    // The light matrix, colour matrix and back colour must already be set; the command reads them
    // from the registers.
    Psrt_GteLdv0(n0);
    Psrt_GteCommand(kNcsWord);
    Psrt_GteStRgb(out);
}

void Psrt_GteNormalColor3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, CVECTOR *out0, CVECTOR *out1,
                          CVECTOR *out2) {
    Psrt_GteLdv3(n0, n1, n2);
    Psrt_GteCommand(kNctWord);
    Psrt_GteStRgb3(out0, out1, out2);
}

// p goes to IR0 as the weight of the far colour: 0 leaves the lit colour as it is and 4096 gives
// the far colour in full.
void Psrt_GteNormalColorDpq(const SVECTOR *n0, const CVECTOR *rgb, int32_t p, CVECTOR *out) {
    Psrt_GteLdv0(n0);
    Psrt_GteLdRgb(rgb);
    Psrt_GteLdDp(p);
    Psrt_GteCommand(kNcdsWord);
    Psrt_GteStRgb(out);
}

void NormalColorDpq(const SVECTOR *v0, const CVECTOR *v1, int32_t p, CVECTOR *v2) {
    Psrt_GteNormalColorDpq(v0, v1, p, v2);
}

void Psrt_GteNormalColorDpq3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb,
                             int32_t p, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2) {
    Psrt_GteLdv3(n0, n1, n2);
    Psrt_GteLdRgb(rgb);
    Psrt_GteLdDp(p);
    Psrt_GteCommand(kNcdtWord);
    Psrt_GteStRgb3(out0, out1, out2);
}

// Lit and tinted by rgb but without the depth cue, so neither p nor the far colour plays a part.
void Psrt_GteNormalColorCol(const SVECTOR *n0, const CVECTOR *rgb, CVECTOR *out) {
    Psrt_GteLdv0(n0);
    Psrt_GteLdRgb(rgb);
    Psrt_GteCommand(kNccsWord);
    Psrt_GteStRgb(out);
}

void NormalColorCol(const SVECTOR *v0, const CVECTOR *v1, CVECTOR *v2) { Psrt_GteNormalColorCol(v0, v1, v2); }

void Psrt_GteNormalColorCol3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb,
                             CVECTOR *out0, CVECTOR *out1, CVECTOR *out2) {
    Psrt_GteLdv3(n0, n1, n2);
    Psrt_GteLdRgb(rgb);
    Psrt_GteCommand(kNcctWord);
    Psrt_GteStRgb3(out0, out1, out2);
}

// ir goes straight into IR1 to IR3 in place of the light matrix's result, so no normal is needed.
// The colour matrix and back colour still apply. Loading p afterwards is harmless, as it goes to
// IR0.
void Psrt_GteColorDpq(const VECTOR *ir, const CVECTOR *rgb, int32_t p, CVECTOR *out) {
    Psrt_GteLdopv2(ir);
    Psrt_GteLdRgb(rgb);
    Psrt_GteLdDp(p);
    Psrt_GteCommand(kCdpWord);
    Psrt_GteStRgb(out);
}

void Psrt_GteColorCol(const VECTOR *ir, const CVECTOR *rgb, CVECTOR *out) {
    Psrt_GteLdopv2(ir);
    Psrt_GteLdRgb(rgb);
    Psrt_GteCommand(kCcWord);
    Psrt_GteStRgb(out);
}

// Fades a finished colour towards the far colour; no normal, light or colour matrix is involved.
void DpqColor(const CVECTOR *v0, int32_t p, CVECTOR *v1) {
    Psrt_GteLdRgb(v0);
    Psrt_GteLdDp(p);
    Psrt_GteDpcs();
    Psrt_GteStRgb(v1);
}

// ---- outer products ----

VECTOR *OuterProduct0(const VECTOR *v0, const VECTOR *v1, VECTOR *v2) {
    // Stored from MAC, so the products come out whole even where IR was limited.
    outer_product(low_halves(*v0), low_halves(*v1), 0);
    Psrt_GteStlvnl(v2);
    return v2;
}

VECTOR *OuterProduct12(const VECTOR *v0, const VECTOR *v1, VECTOR *v2) {
    outer_product(low_halves(*v0), low_halves(*v1), 12);
    Psrt_GteStlvnl(v2);
    return v2;
}

void Psrt_GteOuterProduct12(const VECTOR *v0, const VECTOR *v1, VECTOR *v2) {
    // The product is computed from the arguments, not from this load; the load leaves the diagonal
    // of the rotation matrix changed, which OuterProduct12 does not do.
    Psrt_GteLdopv1(v0);
    outer_product(low_halves(*v0), low_halves(*v1), 12);
    Psrt_GteStlvnl(v2);
}

void Psrt_GteOuterProduct12SVL(const SVECTOR *v0, const SVECTOR *v1, VECTOR *v2) {
    load_diagonal(*v0);
    outer_product(components(*v0), components(*v1), 12);
    Psrt_GteStlvnl(v2);
}

void Psrt_GteOuterProduct0SVL(const SVECTOR *v0, const SVECTOR *v1, VECTOR *v2) {
    load_diagonal(*v0);
    outer_product(components(*v0), components(*v1), 0);
    Psrt_GteStlvnl(v2);
}

void Psrt_GteOuterProduct12SV(const SVECTOR *v0, const SVECTOR *v1, SVECTOR *v2) {
    load_diagonal(*v0);
    outer_product(components(*v0), components(*v1), 12);
    // Stored from IR, so each component is limited to 16 bits, unlike the SVL forms, which store
    // MAC. The limit matters most without the shift: 300 * 300 in Psrt_GteOuterProduct0SV comes
    // out as 32767, not 90000.
    Psrt_GteStsv(v2);
}

void Psrt_GteOuterProduct0SV(const SVECTOR *v0, const SVECTOR *v1, SVECTOR *v2) {
    load_diagonal(*v0);
    outer_product(components(*v0), components(*v1), 0);
    Psrt_GteStsv(v2);
}

// ---- depth averages and the backface test ----

int32_t AverageZ3(int32_t sz0, int32_t sz1, int32_t sz2) {
    Psrt_GteLdSz3(sz0, sz1, sz2);
    Psrt_GteAvsz3();
    // Taken from MAC0, the sum of the depths times ZSF3. With InitGeom's 341, three depths of 1000
    // give 1023000 >> 12 = 249, about a quarter of their average.
    return gte_mac0 >> 12;
}

int32_t AverageZ4(int32_t sz0, int32_t sz1, int32_t sz2, int32_t sz3) {
    Psrt_GteLdSz4(sz0, sz1, sz2, sz3);
    Psrt_GteAvsz4();
    // With InitGeom's ZSF4 of 256, four depths of 1000 give 1024000 >> 12 = 250.
    return gte_mac0 >> 12;
}

// Each word packs x in the low half and y in the high half. The points (0, 0), (10, 0), (0, 10)
// give 100; swapping the last two gives -100, and points on one line give 0.
int32_t NormalClip(int32_t sxy0, int32_t sxy1, int32_t sxy2) {
    Psrt_GteLdsxy3(sxy0, sxy1, sxy2);
    Psrt_GteNclip();
    return gte_mac0;
}

// ---- vector transforms ----

void RotTrans(const SVECTOR *v0, VECTOR *v1, int32_t *flag) {
    Psrt_GteLdv0(v0);
    Psrt_GteRt();
    // The result comes from MAC with the translation included, so it is not cut to 16 bits.
    Psrt_GteStlvnl(v1);
    *flag = flag_now();
}

void ApplyMatrix(const MATRIX *m, const SVECTOR *v0, VECTOR *v1) { apply(m->m, *v0, v1); }

// Uses the rotation last set in gte_m and adds no translation.
void ApplyRotMatrix(const SVECTOR *v0, VECTOR *v1) { apply(gte_m.m, *v0, v1); }

// The vector goes through in two 15-bit halves of each component's magnitude: m * hi unshifted, then
// m * lo shifted by 12, joined as hi * 8 + lo.
VECTOR *kesh_native_psrt_unused_ApplyMatrixLV(const MATRIX *m, const VECTOR *v0, VECTOR *v1) {
    const int32_t in[3] = {v0->vx, v0->vy, v0->vz};
    int16_t hi[3], lo[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t size = magnitude(in[i]);
        // With 4096 on the diagonal, 100000 splits into high 3 and low 1696. The passes give 12288
        // and 1696, and 12288 * 8 + 1696 is 100000 again. The factor is 8 because the high half
        // stands for 2^15 and its pass skipped the shift by 12.
        const auto high = static_cast<int32_t>(size >> 15), low = static_cast<int32_t>(size & 0x7FFF);
        hi[i] = low16(in[i] < 0 ? -high : high);
        lo[i] = low16(in[i] < 0 ? -low : low);
    }
    // The matrix stays in gte_m after the call.
    SetRotMatrix(m);
    psrt::gte::mat_vec(gte_m.m, hi[0], hi[1], hi[2], kNoTranslation, false, false);
    const int32_t mac_hi[3] = {gte_mac1, gte_mac2, gte_mac3};
    // Cleared here so that FLAG reports the low pass alone; the high pass's MAC values were copied
    // out because this pass overwrites them.
    gte_flag = 0;
    psrt::gte::mat_vec(gte_m.m, lo[0], lo[1], lo[2], kNoTranslation, true, false);
    const int32_t mac_lo[3] = {gte_mac1, gte_mac2, gte_mac3};
    gte_flag = psrt::gte::flag_with_summary(gte_flag);
    v1->vx = wrap32(int64_t{mac_hi[0]} * 8 + mac_lo[0]);
    v1->vy = wrap32(int64_t{mac_hi[1]} * 8 + mac_lo[1]);
    v1->vz = wrap32(int64_t{mac_hi[2]} * 8 + mac_lo[2]);
    return v1;
}

// ---- perspective ----

int32_t RotTransPers(const SVECTOR *v0, int32_t *sxy, int32_t *p, int32_t *flag) {
    project1(v0);
    Psrt_GteStsxy(sxy);
    Psrt_GteStdp(p);
    *flag = flag_now();
    return otz_of_sz3();
}

int32_t RotTransPers3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                      int32_t *sxy2, int32_t *p, int32_t *flag) {
    project3(v0, v1, v2);
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    Psrt_GteStdp(p);
    *flag = flag_now();
    return otz_of_sz3();
}

int32_t RotTransPers4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3, int32_t *sxy0,
                      int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *flag) {
    int32_t first = 0, second = 0;
    RotTransPers3(v0, v1, v2, sxy0, sxy1, sxy2, p, &first);
    // The fourth point overwrites p, so both p and the returned depth belong to v3. The two FLAG
    // values are joined so that an error at any of the four points shows.
    const int32_t otz = RotTransPers(v3, sxy3, p, &second);
    *flag = first | second;
    return otz;
}

int32_t RotAverage3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                    int32_t *sxy2, int32_t *p, int32_t *flag) {
    project3(v0, v1, v2);
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    Psrt_GteStdp(p);
    *flag = flag_now();
    Psrt_GteAvsz3();
    return gte_otz;
}

int32_t RotAverage4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3, int32_t *sxy0,
                    int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *flag) {
    project3(v0, v1, v2);
    // The three screen points must be stored before v3 is projected, since each projection pushes
    // the oldest point out of the three-entry queue.
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    const int32_t first = flag_now();
    project1(v3);
    Psrt_GteStsxy(sxy3);
    Psrt_GteStdp(p);
    *flag = first | flag_now();
    // The depth queue holds four entries, so after both projections it has the depths of all four
    // points.
    Psrt_GteAvsz4();
    return gte_otz;
}

int32_t RotAverageNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                         int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag) {
    project3(v0, v1, v2);
    *flag = flag_now();
    // A back-facing or edge-on triangle stops here with flag written; the screen points, p and otz
    // keep the caller's old values.
    if (nclip() <= 0) {
        return gte_mac0;
    }
    Psrt_GteAvsz3();
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    Psrt_GteStdp(p);
    Psrt_GteStotz(otz);
    return gte_mac0;
}

int32_t RotAverageNclip4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3,
                         int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *otz,
                         int32_t *flag) {
    project3(v0, v1, v2);
    const int32_t first = flag_now();
    *flag = first;
    // The test covers the first three points alone. When it fails, v3 is never projected and flag
    // reports just those three.
    if (nclip() <= 0) {
        return gte_mac0;
    }
    Psrt_GteStsxy3(sxy0, sxy1, sxy2);
    project1(v3);
    Psrt_GteStsxy(sxy3);
    Psrt_GteStdp(p);
    *flag = first | flag_now();
    Psrt_GteAvsz4();
    Psrt_GteStotz(otz);
    return gte_mac0;
}

void Psrt_GteRotNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                       int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag, int32_t *opz) {
    // Without averaging, otz is a quarter of the third point's depth.
    rot_nclip3(v0, v1, v2, sxy0, sxy1, sxy2, p, otz, flag, opz, false);
}

void Psrt_GteRotAverageNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0,
                              int32_t *sxy1, int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag, int32_t *opz) {
    rot_nclip3(v0, v1, v2, sxy0, sxy1, sxy2, p, otz, flag, opz, true);
}

void Psrt_GteRotColorDpq(const SVECTOR *v0, const SVECTOR *n0, const CVECTOR *rgb, int32_t *sxy, CVECTOR *out,
                         int32_t *flag, int32_t *otz) {
    project1(v0);
    *flag = flag_now();
    Psrt_GteLdv0(n0);
    Psrt_GteLdRgb(rgb);
    // There is no p to load: the projection left the depth cue in IR0, and neither load above
    // touches it.
    Psrt_GteCommand(kNcdsWord);
    Psrt_GteStsxy(sxy);
    Psrt_GteStRgb(out);
    *otz = otz_of_sz3();
}

void Psrt_GteRotColorDpq3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                          const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0, int32_t *sxy1,
                          int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2, int32_t *flag, int32_t *otz) {
    // The null opz skips the backface value and takes otz from the third point's depth.
    rot_color3(v0, v1, v2, n0, n1, n2, rgb, sxy0, sxy1, sxy2, out0, out1, out2, otz, flag, nullptr, false);
}

void Psrt_GteRotAverageNclipColorDpq3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                                      const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0,
                                      int32_t *sxy1, int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2,
                                      int32_t *otz, int32_t *flag, int32_t *opz) {
    // Colours are computed and stored even when opz is zero or negative, so the caller decides
    // whether to drop the triangle.
    rot_color3(v0, v1, v2, n0, n1, n2, rgb, sxy0, sxy1, sxy2, out0, out1, out2, otz, flag, opz, false);
}

void Psrt_GteRotAverageNclipColorCol3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                                      const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0,
                                      int32_t *sxy1, int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2,
                                      int32_t *otz, int32_t *flag, int32_t *opz) {
    // As the form above, but true selects NCCT, so the colours carry no depth cue.
    rot_color3(v0, v1, v2, n0, n1, n2, rgb, sxy0, sxy1, sxy2, out0, out1, out2, otz, flag, opz, true);
}
