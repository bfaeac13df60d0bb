#include "src/field/field_math.h"

#include <cstdlib>
#include <cstring>

#include "psrt/gpu.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/unit.h"

namespace {

// The resident program's tables: 4,096 (sine, cosine) pairs by angle, and the normalisation factors by the
// top eight bits of a squared length (64 to 255).
constexpr uint32_t kSineCosineTable = 0x8003744C;
constexpr uint32_t kNormalTable = 0x80036F30;
constexpr const char *kTableSite = "a main executable table";
constexpr int32_t kAnglesPerTurn = 4096;

// The coprocessor commands: rotation × IR without and with the 12-bit shift, the squares of IR, and IR0 × IR
// without and with the shift.
constexpr uint32_t kRotateIr = 0x41E012;
constexpr uint32_t kRotateIrShifted = 0x49E012;
constexpr uint32_t kSquareIr = 0xA00428;
constexpr uint32_t kScaleIr = 0x190003D;
constexpr uint32_t kScaleIrShifted = 0x198003D;

// A 32-bit component splits into a part that fits IR after ÷ 32,768 and a remainder that fits IR as it is.
constexpr int32_t kSplit = 32768;
constexpr int32_t kHighWeight = 8;  // 32,768 / 4,096

int16_t table_entry(uint32_t address) {
    int16_t value = 0;
    std::memcpy(&value, kesh_unit_host_address(address, kTableSite), sizeof value);
    return value;
}

void write(GteData reg, int32_t value) { Psrt_GteDataWrite(static_cast<uint32_t>(reg), static_cast<uint32_t>(value)); }
int32_t read(GteData reg) { return static_cast<int32_t>(Psrt_GteDataRead(static_cast<uint32_t>(reg))); }

void load_ir(int32_t x, int32_t y, int32_t z) {
    write(GteData::IR1, x);
    write(GteData::IR2, y);
    write(GteData::IR3, z);
}

VECTOR read_mac() { return {read(GteData::MAC1), read(GteData::MAC2), read(GteData::MAC3), 0}; }

// IR0 × (a, b, c), each product shifted right by 12.
VECTOR scaled(int32_t factor, int32_t a, int32_t b, int32_t c) {
    write(GteData::IR0, factor);
    load_ir(a, b, c);
    Psrt_GteCommand(kScaleIrShifted);
    return read_mac();
}

struct SineCosine {
    int32_t s;
    int32_t c;
};

// A negative angle reads the entry of its magnitude and negates the sine.
SineCosine sine_cosine(int16_t angle) {
    const int32_t magnitude = std::abs(static_cast<int32_t>(angle)) % kAnglesPerTurn;
    const uint32_t entry = kSineCosineTable + 4 * static_cast<uint32_t>(magnitude);
    const int32_t s = table_entry(entry);
    return {angle < 0 ? -s : s, table_entry(entry + 2)};
}

}  // namespace

VECTOR *ApplyMatrixLV(const MATRIX *m, const VECTOR *v, VECTOR *r) {
    SetRotMatrix(m);
    const int32_t in[3] = {v->vx, v->vy, v->vz};
    int32_t high[3];
    int32_t low[3];
    for (int i = 0; i < 3; ++i) {
        high[i] = in[i] / kSplit;  // truncates toward zero, so low keeps the sign of the component
        low[i] = in[i] - high[i] * kSplit;
    }
    load_ir(high[0], high[1], high[2]);
    Psrt_GteCommand(kRotateIr);
    const VECTOR a = read_mac();
    load_ir(low[0], low[1], low[2]);
    Psrt_GteCommand(kRotateIrShifted);
    const VECTOR b = read_mac();
    r->vx = b.vx + kHighWeight * a.vx;
    r->vy = b.vy + kHighWeight * a.vy;
    r->vz = b.vz + kHighWeight * a.vz;
    return r;
}

int32_t kesh_native_vector_normal(const VECTOR *v, VECTOR *r) {
    load_ir(v->vx, v->vy, v->vz);
    Psrt_GteCommand(kSquareIr);
    const VECTOR squares = read_mac();
    const uint32_t sum =
        static_cast<uint32_t>(squares.vx) + static_cast<uint32_t>(squares.vy) + static_cast<uint32_t>(squares.vz);
    if (sum == 0) {
        // The count of leading zeros is 32 here, and (30 − 32) / 2 would be a shift by −1.
        r->vx = r->vy = r->vz = 0;
        return 0;
    }
    write(GteData::LZCS, static_cast<int32_t>(sum));
    const int32_t z = read(GteData::LZCR) & ~1;
    const uint32_t index = z >= 24 ? sum << (z - 24) : sum >> (24 - z);
    const int32_t factor = table_entry(kNormalTable + 2 * index);
    write(GteData::IR0, factor);
    load_ir(v->vx, v->vy, v->vz);
    Psrt_GteCommand(kScaleIr);
    const VECTOR products = read_mac();
    const int shift = (30 - z) / 2;
    r->vx = products.vx >> shift;
    r->vy = products.vy >> shift;
    r->vz = products.vz >> shift;
    return static_cast<int32_t>(sum);
}

MATRIX *RotMatrix_gte(const SVECTOR *angles, MATRIX *m) {
    const auto [sx, cx] = sine_cosine(angles->vx);
    const auto [sy, cy] = sine_cosine(angles->vy);
    const auto [sz, cz] = sine_cosine(angles->vz);
    const VECTOR by_y = scaled(sy, sx, cx, 0);  // sx·sy, cx·sy
    const int32_t sxsy = by_y.vx;
    const int32_t cxsy = by_y.vy;
    const VECTOR by_cz = scaled(cz, cy, sxsy, cxsy);
    const VECTOR by_sz = scaled(sz, cy, sxsy, cxsy);
    const VECTOR by_cx = scaled(cx, sz, cz, cy);
    const VECTOR by_sx = scaled(sx, cy, sz, cz);
    const int32_t rows[3][3] = {
        {by_cz.vx, -by_sz.vx, sy},
        {by_cz.vy + by_cx.vx, by_cx.vy - by_sz.vy, -by_sx.vx},
        {by_sx.vy - by_cz.vz, by_sz.vz + by_sx.vz, by_cx.vz},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m->m[row][column] = static_cast<int16_t>(rows[row][column]);
        }
    }
    return m;
}

int MoveImage2(const RECT *rect, int x, int y) { return MoveImage(rect, x, y); }

void kesh_native_field_script_handler(void (*)()) {}
