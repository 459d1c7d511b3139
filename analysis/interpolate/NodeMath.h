// Node preparation and the plain interpolation of Interpolate: sorting,
// dropping unusable points, merging neighbouring nodes into averaged ones,
// extra end nodes, default standard deviations, linear interpolation and the
// computed destination x lists. Arrays of doubles only; nothing here knows
// waves.
#pragma once

#include <cstdint>
#include <limits>

namespace interp {

// Sorts count keys ascending in place and moves the companions' entries
// with them (companion2 may be null). Heap sort: equal keys end in the
// order it gives them. Entries already in order are only checked.
void HeapSortKeyed(int32_t count, double* keys, double* companion1, double* companion2);

// Drops every point whose x, y or standard deviation is NaN or infinite,
// and in log mode every point whose x is not above 0; the rest keep their
// order. Returns the number kept.
int32_t RemoveInvalidPoints(double* x, double* y, double* sd, int32_t count, bool logMode);

// The first and the last point whose x and y are both finite; false when
// there is none.
bool FindEndPoints(const double* x, const double* y, int32_t count, double* firstX, double* firstY,
                   double* lastX, double* lastY);

// Replaces runs of neighbouring nodes (sorted by x) by their means: runs
// within a bin width in x (even spacing) or in decades (log mode, destXMode
// 3). na is the requested node count (0: none requested). overrideWidth,
// when not null, replaces the computed bin width. count is updated.
void PreAverageNodes(double* x, double* y, double* sd, int32_t* count, int32_t type,
                     int32_t destXMode, int32_t na, const double* overrideWidth);

// The bin widths that PreAverageNodes uses.
double AveragingBinWidth(const double* x, int32_t count, int32_t type, int32_t destXMode,
                         int32_t na, const double* overrideWidth);
double LogAveragingBinWidth(const double* x, int32_t count, int32_t na,
                            const double* overrideWidth);

// Whether the first of count nodes lies more than a hundredth of the mean
// node spacing, (lastX - firstX) / count / 100, after firstX, and whether
// the last lies that far before lastX: the test of both kinds of end nodes.
// Where the span from firstX to lastX overflows it is formed at half size,
// which changes no comparison.
struct EndGaps {
    bool first = false;
    bool last = false;
};
EndGaps EndNodeGaps(const double* x, int32_t count, double firstX, double lastX);

// Adds the extra nodes whose x and y are both finite (and, in log mode,
// whose x is above 0) at the end of the arrays with standard deviation 0,
// sorts all nodes by x, and merges nodes of equal x into their mean as
// PreAverageNodes does; returns the new count.
int32_t AppendExtraNodes(double* x, double* y, double* sd, int32_t count, const double* extraX,
                         const double* extraY, int32_t extraCount, bool logMode);

// Every standard deviation becomes the constant when it is not NaN, else
// 5 % of the range of y.
void FillDefaultStdDev(const double* y, double* sd, int32_t count, double constant);

// The smallest and the largest magnitude among finite values that are not 0
// (infinity and 0 while there are none).
struct Magnitudes {
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0.0;
    void take(const double* v, int32_t count);
};

// 2^-e for the exponent e of the largest of the scaled magnitudes (1 when
// there are none), within the normal range, and only so far that every one
// of the kept magnitudes keeps all its digits: none falls below the normal
// range (one already below it is not scaled down) and none overflows. A
// computation on values so scaled gives the same digits as on the values
// themselves, but cannot overflow or underflow where they would.
double PowerOfTwoFor(const Magnitudes& scaled, const Magnitudes& kept);

// The powers of two of ScaleNodes: an interpolation through scaled nodes
// takes each destination x times toNodeX (the factor the nodes' x were
// scaled by) and gives each value times fromNodeY (the inverse of the
// factor their y were scaled by).
struct NodeScale {
    double toNodeX = 1.0;
    double fromNodeY = 1.0;
};

// Scales the nodes' x, and their y with the standard deviations, by powers
// of two that bring the largest magnitudes of each near 1, so that the
// squares and products of the spline's systems neither overflow nor
// underflow for any finite nodes that a double can space apart. A power of
// two changes no digit: through nodes of ordinary size every result is the
// same, bit for bit, as through the nodes unscaled. The powers stop short
// of taking any node, deviation or destination x (the m of destX) below
// the normal range or past the largest double, where it would lose digits
// and two distinct nodes could become one.
NodeScale ScaleNodes(double* x, double* y, double* sd, int32_t count, const double* destX,
                     int32_t m);

// Piecewise-linear interpolation through count >= 2 nodes at m ascending
// destination x; values outside the nodes continue the end segments.
void LinearInterpolate(int32_t count, const double* x, const double* y, const double* destX,
                       int32_t m, double* destY, const NodeScale& scale = {});

// Destination x lists computed from the nodes:
//   DEST_X_EVEN: m evenly spaced values from the first to the last node;
//   DEST_X_EVEN_PLUS: m - count evenly spaced values (at least 2) and every
//     node's x, sorted ascending;
//   DEST_X_LOG: m values spaced evenly in log10 from the first node on.
void MakeComputedDestX(int32_t mode, int32_t count, const double* nodeX, int32_t m, double* destX);

}  // namespace interp
