/*
 * Lets a test write an expected MATRIX as a literal, compare it exactly with a computed one and
 * print it when they differ. Elements and translation are compared without tolerance, so rounding
 * has to be handled by the test itself. Nothing here changes its inputs or keeps state.
 */
#pragma once
// Matrices written out as cases, compared and shown in failure messages.

#include <initializer_list>
#include <string>

#include "psrt/geometry_types.h"

namespace psrt_geom_test {

// Nine elements row by row, then the translation.
inline MATRIX matrix(std::initializer_list<int16_t> rows, int32_t tx = 0, int32_t ty = 0, int32_t tz = 0) {
    MATRIX m{};
    // The iterator advances nine times without looking at the end, so rows must hold nine values.
    auto it = rows.begin();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.m[i][j] = *it++;
        }
    }
    m.t[0] = tx;
    m.t[1] = ty;
    m.t[2] = tz;
    return m;
}

// Rotation elements are fixed point with 4096 as one.
inline const MATRIX kIdentity = matrix({4096, 0, 0, 0, 4096, 0, 0, 0, 4096});

inline bool same_rotation(const MATRIX &a, const MATRIX &b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (a.m[i][j] != b.m[i][j]) {
                return false;
            }
        }
    }
    return true;
}

inline bool same(const MATRIX &a, const MATRIX &b) {
    return same_rotation(a, b) && a.t[0] == b.t[0] && a.t[1] == b.t[1] && a.t[2] == b.t[2];
}

inline std::string text(const MATRIX &m) {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        s += "[";
        for (int j = 0; j < 3; ++j) {
            s += std::to_string(m.m[i][j]) + (j < 2 ? " " : "]");
        }
    }
    return s + " t(" + std::to_string(m.t[0]) + " " + std::to_string(m.t[1]) + " " + std::to_string(m.t[2]) + ")";
}

}  // namespace psrt_geom_test
