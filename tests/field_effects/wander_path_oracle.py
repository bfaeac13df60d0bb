#!/usr/bin/env python3
"""The wander path's closed loop through SciPy's B-spline, the oracle of the fixed-point evaluation.

argv[1]: JSON {"x": [10 map units], "z": [10 map units]}. Prints one line "T X Z" for T = 0..200, the
curve at u = T * 4096 // 20 with knots (k - 3) * 4096, degree 3, and 13 coefficients: control point
(k - 1) mod 10 for coefficient k (basis function k weighs point k - half order + 1).
"""
import json
import sys

import numpy as np
from scipy.interpolate import BSpline

DEGREE = 3
POINTS = 10
HALF_ORDER = (DEGREE + 1) >> 1


def main():
    points = json.loads(sys.argv[1])
    basis = POINTS + DEGREE
    knots = np.array([(k - DEGREE) * 4096.0 for k in range(basis + DEGREE + 1)])
    order = [(k - HALF_ORDER + 1) % POINTS for k in range(basis)]
    curve_x = BSpline(knots, np.array([points["x"][i] for i in order], dtype=float), DEGREE)
    curve_z = BSpline(knots, np.array([points["z"][i] for i in order], dtype=float), DEGREE)
    for t in range(POINTS * 20 + 1):
        u = t * 4096 // 20
        print(t, f"{float(curve_x(u)):.3f}", f"{float(curve_z(u)):.3f}")


if __name__ == "__main__":
    main()
