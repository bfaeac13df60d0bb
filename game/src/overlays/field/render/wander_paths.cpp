// The wander paths: ten random control points around a centre, and the closed uniform cubic B-spline
// through them evaluated in the console's fixed point (Cox-de Boor on integers, truncating divisions).
#include "game/src/overlays/field/render/wander_paths.h"

#include "src/core/random.h"

#include "psrt/libgte.h"

#include <cstdint>

namespace {

constexpr int32_t kOne = 4096;  // 1.0 of knots and basis values
constexpr int32_t kDegree = 3;
constexpr int32_t kSegmentSteps = 20;
constexpr int32_t kGeneratedPoints = 10;
constexpr int32_t kMostBasis = kFieldPathGroupPoints + kDegree + 2;  // room for the span's neighbours

int16_t *x_points(int32_t group) { return g_field_path_groups[static_cast<uint32_t>(group) % kFieldPathGroups]; }
int16_t *z_points(int32_t group) { return x_points(group) + kFieldPathGroupPoints; }

// The shape the evaluation can hold: the set-up's values, or any smaller curve the globals describe.
bool shape_fits() {
    const int32_t degree = g_field_path_degree;
    const int32_t points = g_field_path_point_count;
    return degree >= 0 && degree <= kDegree && points >= 1 && points <= kGeneratedPoints &&
           g_field_path_order == degree + 1 && g_field_path_half_order == g_field_path_order >> 1 &&
           g_field_path_basis_count == points + degree && g_field_path_segment_steps > 0 &&
           g_field_path_segment_steps <= kSegmentSteps && g_field_path_length > 0;
}

int32_t knot(int32_t k) { return (k + 1 - g_field_path_order) * kOne; }

// One term of the recursion: (numerator × value) / (knot difference), 0 for a zero difference.
int32_t term(int32_t numerator, int32_t value, int32_t difference) {
    return difference == 0 ? 0 : numerator * value / difference;
}

}  // namespace

int32_t field_init_path(FieldMotionRecord *centre, int32_t radius, int32_t randomize, int32_t group) {
    g_field_path_degree = kDegree;
    g_field_path_segment_steps = kSegmentSteps;
    g_field_path_generated_count = kGeneratedPoints;
    int16_t *x = x_points(group);
    int16_t *z = z_points(group);
    for (int i = 0; i < kGeneratedPoints; ++i) {
        const int32_t a = kesh_native_rand();
        int64_t r = radius;
        if (randomize != 0) {
            r = (r * (kesh_native_rand() | 0x4000)) >> 15;  // half the radius to all of it
        }
        const int32_t angle = a >> 3;
        x[i] = static_cast<int16_t>(((r * rcos(angle)) >> 12) + (centre->x >> 8));
        z[i] = static_cast<int16_t>(((r * rsin(angle)) >> 12) + (centre->z >> 8));
    }
    g_field_path_point_count = g_field_path_generated_count;
    g_field_path_basis_count = g_field_path_point_count + g_field_path_degree;
    g_field_path_order = g_field_path_degree + 1;
    g_field_path_half_order = g_field_path_order >> 1;
    g_field_path_knot_count = g_field_path_point_count + 2 * g_field_path_degree;
    g_field_path_length = g_field_path_point_count * g_field_path_segment_steps + 1;
    return g_field_path_length;
}

void field_update_path_position(uint8_t *time, FieldMotionRecord *record, int32_t group) {
    if (!shape_fits()) {
        return;  // the image's globals describe no curve the point table holds: the record stays put
    }
    int32_t t = *time;
    if (t >= g_field_path_length) {
        t -= g_field_path_length;
        *time = static_cast<uint8_t>(t);
    }
    const int32_t u = t * kOne / g_field_path_segment_steps;
    const int32_t basis = g_field_path_basis_count;

    // Degree 0: the span holding u, the last interval closed at its end.
    int32_t n[kMostBasis] = {};
    int32_t s = -1;
    for (int32_t i = 0; i < basis; ++i) {
        if (knot(i) <= u && u < knot(i + 1)) {
            n[i] = kOne;
            s = i;
        }
    }
    if (knot(basis - 1) <= u && u <= knot(basis) + 1) {
        n[basis - 1] = kOne;
        s = basis - 1;
    }
    if (s < 0) {
        return;
    }
    for (int32_t p = 1; p < g_field_path_order; ++p) {
        int32_t previous[kMostBasis];
        for (int32_t i = 0; i < kMostBasis; ++i) {
            previous[i] = n[i];
            n[i] = 0;
        }
        for (int32_t i = s - p; i <= s; ++i) {
            if (i < 0) {
                continue;
            }
            n[i] = term(u - knot(i), previous[i], knot(i + p) - knot(i)) +
                   term(knot(i + p + 1) - u, previous[i + 1], knot(i + p + 1) - knot(i + 1));
        }
    }

    // Basis function k weighs control point (k - half order + 1) modulo the point count: the loop closes.
    const int32_t points = g_field_path_point_count;
    int32_t w[kGeneratedPoints] = {};
    for (int32_t k = 0; k < basis; ++k) {
        const int32_t point = ((k - g_field_path_half_order + 1) % points + points) % points;
        w[point] += n[k];
    }
    const int32_t c = s - g_field_path_half_order + 1;
    int32_t first = c - g_field_path_degree, last = c;
    if (c > points - 1 || first < 0) {
        first = 0;
        last = points - 1;
    }
    const int16_t *x = x_points(group);
    const int16_t *z = z_points(group);
    int32_t px = 0, pz = 0;
    for (int32_t i = first; i <= last; ++i) {
        px += (x[i] * w[i]) >> 12;
        pz += (z[i] * w[i]) >> 12;
    }
    record->x = px << 8;
    record->z = pz << 8;
}
