// One axis of the scene and the tick marks along it: where the axis lies on
// the box of the data limits, and which values carry a tick. The placement
// and the computation are host-free: the values of a tick-level wave come in
// as numbers (axisPlacement::loadTickLevels), and the caller writes the
// history line of a refused computation. The axis entry that axes and colour
// scales hold (AxisEntry.h) adds the drawing, the texts and the tick waves.
#pragma once

#include "BoxLimits.h"
#include "SceneScaling.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace trivex {

// How the ticks of an axis are chosen (tickmarkType); any other value asks
// for canonical ticks: a given value and its multiples of an increment.
enum : int32_t {
    kTicksAutomatic = 0,
    kTicksFromWaves = 3,
    kTicksDescending = 4,
};

// Role bits of an axis (axisType).
enum : uint32_t {
    kAxisBoxRoles = 0xfff,  // 1 << i for box axis i
    kAxisAlongX = 0xe01,
    kAxisAlongY = 0x1c2,
    kAxisAlongZ = 0x3c,
    kAxisCustom = 0x1000,  // range in data coordinates
    kAxisFamilyCustom = 0x100000,
    kAxisFamilyTriplet = 0x200000,
    kAxisFamilyBox = 0x400000,
};

// More canonical ticks than this are refused.
constexpr int32_t kMaxCanonicalTicks = 40;
// The fewest and the most ticks an axis aims at (numTicks, a colour
// scale's tick count): the axis keeps the count it is given, and the tick
// computation aims at it held within these. No count at all would aim at
// a tick on every unit of the range. Automatic ticks come up to one and a
// half times as many, each
// with its label of outline glyphs, on each of up to twelve axes. At this
// count a box of twelve labelled axes draws in about a third of a second
// with software GL; many more would stall every redraw, and their labels
// would overlap on any axis a window shows.
constexpr int32_t kMaxTicks = 100;
// The history line of a refused canonical computation.
extern const char kTooManyTicksNotice[];

// The step nearest to x / n among 1, 2, 5 and 10 times a power of ten
// (negative when x is), and the decimals it needs (0 to 15). A zero or
// non-finite x gives step 0 and 0 decimals.
struct niceStepResult {
    double step = 0;
    int32_t decimals = 0;
};
niceStepResult niceStep(int32_t n, double x);

// The multiple of 3 that brings |x| into 1..999.999 (0 for x = 0, and when
// x is too small or large to get there within 1000 decades); the mantissa
// goes to *mantissa when given.
int32_t engineeringMantissa(double x, double* mantissa);

// The power of ten in which the tick values of a..b are written: 0 while
// the larger magnitude lies in (lowTrip, highTrip], else its engineering
// exponent.
int32_t tickMagnitude(double highTrip, double lowTrip, double a, double b);

// The ticks of one axis: their values (first + i * step, in units of
// 10^power) and their points in box coordinates.
struct axisRecord {
    int32_t nominalCount = 0;
    int32_t count = 0;
    double first = 0, last = 1;
    double step = 0;
    int32_t digits = 0;
    int32_t power = 0;
    int32_t mode = 1;
    double logLowTrip = -5, logHighTrip = 5;
    double tickVector[3] = {0.01, 0.01, 0.01};
    // count x (x, y, z); a tick whose x is NaN is not drawn.
    std::vector<double> tickPoints;
    int32_t descending = 0;
    const sceneScaling* scaling = nullptr;
    // The values of the tick-level wave, read by whoever validated it.
    std::vector<double> levels;
    // The tick waves as last validated, with their change stamps then.
    WaveHandle levelWave = nullptr;
    WaveHandle labelWave = nullptr;
    int32_t levelStamp = 0, labelStamp = 0;
    char fontName[32] = "Arial";

    // Fills the record for one axis from start to end; mode, count, first
    // and last, increment, power and digits as the entry's tickmarkType
    // asks. Automatic modes write their first and last tick back. Returns
    // 0, or 1 when the points cannot be allocated.
    int compute(int32_t tickMode, const double start[3], const double end[3],
                const sceneScaling& sceneScale, const double tickDirection[3], int32_t tickCount,
                double min, double max, double* firstInOut, double* lastInOut, double highTrip,
                double lowTrip, bool isCustom, double increment, int32_t tickPower,
                int32_t tickDigits, int32_t isDescending);

    // Chooses power, step, digits, first, last and count for the range a..b
    // (b below a when descending) with about n ticks.
    void computeNiceTicks(double a, double b, int32_t n, double highTrip, double lowTrip);

    // Copies mode, nominalCount, first, last, both stamps, the font name
    // and the power; the rest is set by the next computation.
    void copyFrom(const axisRecord& other);

    // ---- with the host and GL (AxisEntry.cpp) ----
    // Validates the two tick waves and reads the levels: 0; ERR_NO_WAVE when
    // either is missing; ERR_TICK_VALUES_REAL, ERR_TICK_VALUES_TEXT or
    // ERR_WAVE_DIMENSIONS for an unfit pair; Vorn's code of a wave service.
    int setTickWaves(WaveHandle level, WaveHandle label);
    // setTickWaves again with the stored waves; on failure "Error on
    // setting waves" goes to the history and the record forgets them.
    void revalidateTickWaves();
    // 1 in tick-wave mode when either wave changed since it was validated.
    int tickWavesChanged() const;
};

// One axis with what its placement and tick computation need of its
// settings (the fields of axisEntry that the computation reads).
struct axisPlacement {
    axisPlacement() = default;
    axisPlacement(axisPlacement&&) = default;
    axisPlacement& operator=(axisPlacement&&) = default;
    virtual ~axisPlacement() = default;

    std::unique_ptr<axisRecord> tickRecord;
    uint32_t axisType = kAxisCustom;
    int32_t axisScalingMode = 1;
    // The start and end that the user set (the macro writes them).
    double axisRange[2][3] = {};
    // Where the draw puts the axis: its range, or for an axis placed from
    // the data (axisScalingMode 1, not custom) the box's edge, as place()
    // last found it. The tick computation and the drawing use it.
    double placedRange[2][3] = {};
    double canonicalTick = 0;
    double canonicalIncrement = 0.1;
    int32_t canonicalPower = 0;
    int32_t canonicalDigits = 1;
    double axisScale = 1;
    double tickDirection[3] = {};
    double tickScaling = 1;
    int32_t numTicks = 5;
    int32_t tickmarkType = kTicksAutomatic;
    double axisMinValue = 0, axisMaxValue = 0;
    double firstTickValue = 0, lastTickValue = 0;
    sceneScaling scaling;
    double highTrip = 100000;
    double lowTrip = 0.00001;

    // Sets the range, the data range and the tick direction of the axis
    // from the data limits (x, y, z minimum and maximum); axisMode is the
    // owning axes item's, soleItem 1 when the display list holds nothing
    // else.
    void place(const boxLimits& limits, int32_t axisMode, int32_t soleItem);

    // Computes the ticks in the entry's tickmarkType; the first and last
    // tick in data units go to the outputs when given. Returns 0,
    // ERR_NOMEM, or ERR_TOO_MANY_TICKS for canonical settings that would
    // give more than 40 ticks (an increment of 0 or below among them): the
    // entry is then reset to 5 automatic ticks. In tick-wave mode the
    // levels come from loadTickLevels, whose failure is returned.
    int computeTicks(double* outFirst, double* outLast);

    // Fills record.levels for tick-wave mode: 0 or the code that refuses
    // the waves. Here the levels are taken as they stand.
    virtual int loadTickLevels(axisRecord& record) {
        (void)record;
        return 0;
    }
};

}  // namespace trivex
