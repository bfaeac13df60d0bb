#pragma once
// The console geometry library over the coprocessor: fixed-point trigonometry and square roots,
// normalisation, the coprocessor set-up, matrices and the matrix stack, and the transform, perspective
// and lighting routines. Angles are 4096 to the turn, lengths and matrix elements 4.12 (4096 is 1.0),
// screen words packed as (y << 16 | x). All of it runs on the game's thread and changes the coprocessor
// registers as its commands do; the arithmetic is the console's, to the bit.

#include <cstdint>

#include "psrt/geom.h"
#include "psrt/geometry_types.h"

// ---------------------------------------------------------------------------------------------------
// Trigonometry, square roots and normalisation.

int32_t rsin(int32_t a);
int32_t rcos(int32_t a);
// The angle of the point (x = b, y = a): -2048..2048.
int32_t ratan2(int32_t a, int32_t b);

// The results carry the table's eight-bit mantissa, not the exact root. Negative and out-of-table
// arguments are logged as warnings and computed on.
int32_t SquareRoot0(int32_t a);
int32_t SquareRoot12(int32_t a);  // 4.12 in and out
int32_t SquareRoot0_impl(int32_t a);
int32_t SquareRoot12_impl(int32_t a);

// 1 / sqrt(value) as a 4.12 mantissa and a power of two; 0 and -1 leave both outputs as they were.
void InvSquareRoot(int32_t value, int32_t *mantissa, int32_t *exponent);

// Unit vectors in 4.12 from the low 16 bits of each component; the S forms return the sum of squares.
void VectorNormal(const VECTOR *v0, VECTOR *v1);
int32_t VectorNormalS(const VECTOR *v0, SVECTOR *v1);
int32_t VectorNormalSS(const SVECTOR *v0, SVECTOR *v1);

// An orthonormal rotation from one whose rows have drifted; output's translation is left alone. A sum of
// squares beyond 32 bits is fatal (exit status 3 through the layer's fatal stop).
void MatrixNormal(const MATRIX *input, MATRIX *output);

// ---------------------------------------------------------------------------------------------------
// Set-up and the coprocessor's matrices and colours. InitGeom is declared in psrt/geom.h.

void SetGeomOffset(int32_t ofx, int32_t ofy);  // pixels
void SetGeomScreen(int32_t h);
void ReadGeomOffset(int32_t *ofx, int32_t *ofy);  // 16.16, as the registers hold them
int32_t ReadGeomScreen();

void SetRotMatrix(const MATRIX *m);
void SetTransMatrix(const MATRIX *m);
void SetTransVector(const VECTOR *v);
void SetLightMatrix(const MATRIX *m);
void SetColorMatrix(const MATRIX *m);
void SetBackColor(int32_t r, int32_t g, int32_t b);
void SetFarColor(int32_t r, int32_t g, int32_t b);
MATRIX *ReadRotMatrix(MATRIX *m);    // rotation and translation
MATRIX *ReadLightMatrix(MATRIX *m);  // light matrix, background colour in t
MATRIX *ReadColorMatrix(MATRIX *m);  // colour matrix, far colour in t

// The depth cue. h must not be 0 (the registers are then left as they were).
void SetFogNear(int32_t a, int32_t h);
void SetFogNearFar(int32_t a, int32_t b, int32_t h);

// Twenty saved rotation-and-translation pairs; a full push and an empty pop are logged and ignored.
void PushMatrix();
void PopMatrix();

// ---------------------------------------------------------------------------------------------------
// Matrices. Rotations take each angle's low 16 bits, signed.

MATRIX *RotMatrix(const SVECTOR *r, MATRIX *m);     // Rx * Ry * Rz
MATRIX *RotMatrixYXZ(const SVECTOR *r, MATRIX *m);  // Ry * Rx * Rz
MATRIX *RotMatrixZYX(const SVECTOR *r, MATRIX *m);  // Rz * Ry * Rx
MATRIX *RotMatrixX(int32_t r, MATRIX *m);           // R * m about that axis
MATRIX *RotMatrixY(int32_t r, MATRIX *m);
MATRIX *RotMatrixZ(int32_t r, MATRIX *m);
MATRIX *TransMatrix(MATRIX *m, const VECTOR *v);
MATRIX *ScaleMatrix(MATRIX *m, const VECTOR *v);  // column j scaled by component j
MATRIX *TransposeMatrix(const MATRIX *m0, MATRIX *m1);
// Products through the coprocessor; each element limited to -0x8000..0x7FFF. Outputs may be inputs.
MATRIX *MulMatrix(MATRIX *m0, const MATRIX *m1);     // m0 = m0 * m1
MATRIX *SetMulMatrix(MATRIX *m0, const MATRIX *m1);  // RT = m0 * m1
MATRIX *CompMatrix(const MATRIX *m0, const MATRIX *m1, MATRIX *m2);
void Psrt_GteCompMatrix(const MATRIX *m0, const MATRIX *m1, MATRIX *m2);  // also leaves m0 in RT and TR

// ---------------------------------------------------------------------------------------------------
// Lighting and colour: each stores the newest colour-FIFO entries.

void Psrt_GteNormalColor(const SVECTOR *n0, CVECTOR *out);
void Psrt_GteNormalColor3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, CVECTOR *out0, CVECTOR *out1,
                          CVECTOR *out2);
void Psrt_GteNormalColorDpq(const SVECTOR *n0, const CVECTOR *rgb, int32_t p, CVECTOR *out);
void NormalColorDpq(const SVECTOR *v0, const CVECTOR *v1, int32_t p, CVECTOR *v2);
void Psrt_GteNormalColorDpq3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb,
                             int32_t p, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2);
void Psrt_GteNormalColorCol(const SVECTOR *n0, const CVECTOR *rgb, CVECTOR *out);
void NormalColorCol(const SVECTOR *v0, const CVECTOR *v1, CVECTOR *v2);
void Psrt_GteNormalColorCol3(const SVECTOR *n0, const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb,
                             CVECTOR *out0, CVECTOR *out1, CVECTOR *out2);
void Psrt_GteColorDpq(const VECTOR *ir, const CVECTOR *rgb, int32_t p, CVECTOR *out);
void Psrt_GteColorCol(const VECTOR *ir, const CVECTOR *rgb, CVECTOR *out);
void DpqColor(const CVECTOR *v0, int32_t p, CVECTOR *v1);

// ---------------------------------------------------------------------------------------------------
// Outer products a x b of 16-bit components (a VECTOR gives the low half of each), into MAC1..MAC3
// (shifted right by 12 for the 12 forms) and IR1..IR3 limited; FLAG holds the IR limits.

VECTOR *OuterProduct0(const VECTOR *v0, const VECTOR *v1, VECTOR *v2);
VECTOR *OuterProduct12(const VECTOR *v0, const VECTOR *v1, VECTOR *v2);
// These also load the rotation diagonal from the first vector.
void Psrt_GteOuterProduct12(const VECTOR *v0, const VECTOR *v1, VECTOR *v2);
void Psrt_GteOuterProduct12SVL(const SVECTOR *v0, const SVECTOR *v1, VECTOR *v2);
void Psrt_GteOuterProduct0SVL(const SVECTOR *v0, const SVECTOR *v1, VECTOR *v2);
void Psrt_GteOuterProduct12SV(const SVECTOR *v0, const SVECTOR *v1, SVECTOR *v2);  // IR1..IR3
void Psrt_GteOuterProduct0SV(const SVECTOR *v0, const SVECTOR *v1, SVECTOR *v2);

// ---------------------------------------------------------------------------------------------------
// Depth averages and the backface test.

int32_t AverageZ3(int32_t sz0, int32_t sz1, int32_t sz2);  // MAC0 >> 12, not limited
int32_t AverageZ4(int32_t sz0, int32_t sz1, int32_t sz2, int32_t sz3);
int32_t NormalClip(int32_t sxy0, int32_t sxy1, int32_t sxy2);

// ---------------------------------------------------------------------------------------------------
// Vector transforms without projection.

void RotTrans(const SVECTOR *v0, VECTOR *v1, int32_t *flag);  // RT * v0 + TR
void ApplyMatrix(const MATRIX *m, const SVECTOR *v0, VECTOR *v1);  // exact, never limited; no register changes
void ApplyRotMatrix(const SVECTOR *v0, VECTOR *v1);
// A 32-bit vector times m through the coprocessor in two halves; loads m into RT.
VECTOR *kesh_native_psrt_unused_ApplyMatrixLV(const MATRIX *m, const VECTOR *v0, VECTOR *v1);

// ---------------------------------------------------------------------------------------------------
// Perspective transforms with sf = 1, lm = 0. p receives the depth-cue factor IR0 (of the last vertex
// projected), flag the FLAG of the projection (ORed over two projections); results and otz are
// ordering-table depths.

int32_t RotTransPers(const SVECTOR *v0, int32_t *sxy, int32_t *p, int32_t *flag);
int32_t RotTransPers3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                      int32_t *sxy2, int32_t *p, int32_t *flag);
int32_t RotTransPers4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3, int32_t *sxy0,
                      int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *flag);
int32_t RotAverage3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                    int32_t *sxy2, int32_t *p, int32_t *flag);
int32_t RotAverage4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3, int32_t *sxy0,
                    int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *flag);
// A back face (NCLIP 0 or below) writes only flag and returns the NCLIP value; a front face writes all
// and returns the depth sum scaled by ZSF3 or ZSF4.
int32_t RotAverageNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                         int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag);
int32_t RotAverageNclip4(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *v3,
                         int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3, int32_t *p, int32_t *otz,
                         int32_t *flag);

// These write every output, back faces included; opz receives the NCLIP value.
void Psrt_GteRotNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0, int32_t *sxy1,
                       int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag, int32_t *opz);
void Psrt_GteRotAverageNclip3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, int32_t *sxy0,
                              int32_t *sxy1, int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag, int32_t *opz);
void Psrt_GteRotColorDpq(const SVECTOR *v0, const SVECTOR *n0, const CVECTOR *rgb, int32_t *sxy, CVECTOR *out,
                         int32_t *flag, int32_t *otz);
void Psrt_GteRotColorDpq3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                          const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0, int32_t *sxy1,
                          int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2, int32_t *flag, int32_t *otz);
void Psrt_GteRotAverageNclipColorDpq3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                                      const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0,
                                      int32_t *sxy1, int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2,
                                      int32_t *otz, int32_t *flag, int32_t *opz);
void Psrt_GteRotAverageNclipColorCol3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2, const SVECTOR *n0,
                                      const SVECTOR *n1, const SVECTOR *n2, const CVECTOR *rgb, int32_t *sxy0,
                                      int32_t *sxy1, int32_t *sxy2, CVECTOR *out0, CVECTOR *out1, CVECTOR *out2,
                                      int32_t *otz, int32_t *flag, int32_t *opz);
