// The spline kernels of Interpolate: the cubic spline through the nodes
// (matched end slopes or natural ends) with its cached interval search,
// Reinsch's smoothing spline, and Neville's polynomial extrapolation that
// supplies end nodes beyond the averaged data.
//
// Arrays are plain doubles; node x values are sorted ascending and
// destination x values arrive in ascending order. Nothing here knows waves.
#pragma once

#include "NodeMath.h"

#include <cstddef>
#include <cstdint>

namespace interp {

// Results of the kernels: 0, or 1 when a work block cannot be had.
enum { MATH_OK = 0, MATH_NO_MEMORY = 1 };

// The cubic spline through n nodes (n >= 2), evaluated at m destination x.
// natural: zero second derivative at both ends; otherwise the end slopes are
// those of the first and the last segment.
// scale: how destination x and values relate to nodes scaled by ScaleNodes.
int CubicSplineInterpolate(bool natural, int32_t n, const double* x, const double* y, int32_t m,
                           const double* destX, double* destY, const NodeScale& scale = {});
// The same in the caller's work arrays of n doubles each: y2 receives the
// second derivatives, u is scratch. Cannot fail.
void CubicSplineInterpolate(double* y2, double* u, bool natural, int32_t n, const double* x,
                            const double* y, int32_t m, const double* destX, double* destY,
                            const NodeScale& scale = {});

// Second derivatives y2 of the cubic spline (tridiagonal system, forward
// elimination and back substitution); u is n doubles of work. yp1 and ypn
// are the end slopes, unused with natural ends.
void CubicSplineSecondDerivs(bool natural, const double* x, const double* y, int32_t n, double yp1,
                             double ypn, double* y2, double* u);

// The spline's value at xv, given x, y and y2 of n nodes. The interval used
// last is kept (ResetSplineIntervalCache starts a new run at the first).
double EvalCubicSpline(const double* x, const double* y, const double* y2, int32_t n, double xv);
void ResetSplineIntervalCache();
int32_t SplineIntervalCache();

// Reinsch's smoothing spline through n nodes (n >= 3) with standard
// deviations sd, evaluated at m destination x. S is the smoothing factor
// already multiplied by the node count; S = 0 gives the interpolating
// natural spline. pOut (may be null) receives the final Newton parameter
// and residualOut (may be null) the weighted residual sum at exit; scale as
// for the cubic spline. Where the iteration cannot be carried out in doubles
// (S so large beside the squared deviations that it overflows, sums that
// overflow, equal x) every value is NaN.
int SmoothingSplineInterpolate(double S, int32_t n, const double* x, const double* y,
                               const double* sd, int32_t m, const double* destX, double* destY,
                               double* pOut = nullptr, double* residualOut = nullptr,
                               const NodeScale& scale = {});
// The same in the caller's work block of SmoothingSplineWorkSize(n) doubles.
// Cannot fail.
std::size_t SmoothingSplineWorkSize(int32_t n);
void SmoothingSplineInterpolate(double* work, double S, int32_t n, const double* x, const double* y,
                                const double* sd, int32_t m, const double* destX, double* destY,
                                double* pOut = nullptr, double* residualOut = nullptr,
                                const NodeScale& scale = {});

// The value at xv of the polynomial of degree count - 1 through the points
// (Neville's scheme), and the last correction as its error. More than 20
// points, or two equal x, give NaN for both.
void NevilleEndValue(const double* xa, const double* ya, int32_t count, double xv, double* value,
                     double* error);

// Adds a node at firstX before the first node and at lastX after the last,
// each extrapolated from the 4 nearest nodes, when the gap exceeds a
// hundredth of the mean node spacing (EndNodeGaps). The arrays must have
// room for two more nodes; nodeCount (at least 4) is updated. An end value
// may lie beyond the largest double where the curve itself does not: every
// node's y and standard deviation is then scaled down by a power of two that
// brings it within range, and yScale receives that power (1 otherwise), by
// which the nodes' y stand for the data's.
void AddExtrapolatedEndNodes(double* x, double* y, double* sd, int32_t* nodeCount, double firstX,
                             double lastX, double* yScale);

}  // namespace interp
