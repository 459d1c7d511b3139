// The rules of an interpolation run that need no host: value checks, the
// number types a source may have, and the names of destination waves.
#pragma once

#include <cstdint>

namespace interp {

enum InterpolationType : int32_t {
    INTERP_LINEAR = 1,
    INTERP_CUBIC_SPLINE = 2,
    INTERP_SMOOTHING_SPLINE = 3,
};

enum DestXMode : int32_t {
    DEST_X_EVEN = 1,       // evenly spaced from the first to the last node
    DEST_X_EVEN_PLUS = 2,  // evenly spaced, plus every node's x
    DEST_X_LOG = 3,        // logarithmically spaced
    DEST_X_FROM_DEST = 4,  // the x of an existing destination wave
};

// 10032 unless 0 <= f <= 1e6; a NaN is refused too.
int CheckSmoothingFactor(double f);
// The number of destination points (/N), a whole number by the suite's
// rule, into *points: 10001 below 2; 10040 for NaN and for numbers from
// 2^31 on, which no wave's length can be.
int CheckOutputPoints(double value, int32_t* points);
// A constant standard deviation of the noise (/S), judged where a run uses
// it (a smoothing spline without a standard-deviation wave): NaN means that
// none was given (the default applies), a finite number is taken as a
// wave's value would be; an infinity, which would drop every node, gives
// 10036.
int CheckRunStdDev(double sd);
// A constant the dialog writes into its command (/S=value): 10036 unless
// finite, a number its line reads back (the run takes any of them).
int CheckStdDevConstant(double sd);
// An end node of the end-node dialog: 10041 unless x and y are both finite.
// (An explicit end node of a command that is not finite is skipped by the
// run.)
int CheckEndNode(double x, double y);
// 10021 for complex, 374 for text, 0 for the real number types, else 10022.
int CheckSourceNumType(int32_t numType);
// 2 for linear, 4 for the splines.
int32_t MinInputPoints(int32_t type);
// 0 for 0; else 10017 (linear) or 10018 (splines) outside their ranges.
int CheckAveragingNodes(int32_t type, int32_t count);

// "_L", "_CS" or "_SS".
const char* TypeSuffix(int32_t type);
// Appends the type's suffix to a name buffer of 32 bytes; false, with the
// name unchanged, when the result would be longer than 31 characters.
bool AppendTypeSuffix(int32_t type, char* name);
// The Y destination's default name: the Y source's name and the suffix;
// 0 or 10016.
int MakeYDestName(int32_t type, const char* ySourceName, char* out);
// The X destination's default name: the X source's name and the suffix when
// there is an X source (xSourceName not null), else the Y destination's
// name followed by "x"; 0 or 10015.
int MakeXDestName(int32_t type, const char* xSourceName, const char* yDestName, char* out);
// The name of a node wave of the debug report: a base too long for the
// suffix keeps its first 20 and last 11 - length(suffix) characters.
void MakeNodeWaveName(const char* base, const char* suffix, char* out);

}  // namespace interp
