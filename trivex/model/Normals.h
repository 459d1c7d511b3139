// Unit normals from edge vectors: of two edges, of a triangle, of a quad's
// corners and of the corners of a grid cell. Host-free.
//
// Each normal is the cross product u x v divided by its length. Every
// routine returns 0, or -1 when a normal cannot be formed (a length of 0,
// or no length at all because a coordinate is NaN); a failed normal is not
// written, and the routines that compute several stop at the first failure
// and leave the later normals unwritten.
#pragma once

#include <cstdint>

namespace trivex {

int crossNormal(const double u[3], const double v[3], double normal[3]);
// u and v rounded to single precision and the normal computed in it.
int crossNormalFloat(const double u[3], const double v[3], float normal[3]);
int crossNormalFloats(const float u[3], const float v[3], float normal[3]);

// The face normal of the triangle P0, P1, P2 given as its x, y and z
// coordinates: u = P1 - P0, v = P0 - P2.
int triangleNormalFloat(const float x[3], const float y[3], const float z[3], float normal[3]);

// The normal at each corner of the quad V0..V3 (x, y, z each): at corner k,
// u = Vk - V(k-1) and v = Vk - V(k+1), indices taken round the quad.
int quadCornerNormals(const double corners[12], double normals[12]);

// The normals at the corners of a grid cell P0..P3 given as x, y and z
// arrays, twelve floats out, in the order each routine names.
// P0, P1, P2, P3 in turn: (P1 - P0, P2 - P1), (P3 - P1, P0 - P1),
// (P0 - P2, P3 - P2), (P2 - P3, P1 - P3).
int cellCornerNormals(const float x[4], const float y[4], const float z[4], float normals[12]);
// P0, P1, P2, P3 in turn: (P0 - P3, P0 - P1), (P1 - P0, P1 - P2),
// (P2 - P1, P2 - P3), (P3 - P2, P3 - P0).
int cellCornerNormalsReversed(const float x[4], const float y[4], const float z[4],
                              float normals[12]);
// At P0, P2, P3 and P1 in that order, each from a second pair of edges when
// the first pair is degenerate, then every component negated:
// P0 (P0 - P1, P0 - P2) else (P0 - P3, P0 - P2); P2 (P2 - P0, P2 - P3) else
// (P2 - P0, P2 - P1); P3 (P3 - P2, P3 - P1) else (P3 - P0, P3 - P1); P1
// (P1 - P3, P1 - P0) else (P1 - P3, P1 - P2).
int cellCornerNormalsFlipped(const float x[4], const float y[4], const float z[4],
                             float normals[12]);

}  // namespace trivex
