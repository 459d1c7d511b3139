// The interpolation driver: from the run's settings and its source waves to
// the filled destination waves.
#include "InterpolateErrors.h"
#include "InterpolateRun.h"
#include "NodeMath.h"
#include "SplineMath.h"
#include "WorkMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace interp {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// PrepareDestWave's option words: find an existing wave and make nothing;
// make the wave anew, replacing one of that name.
constexpr int32_t kFindOnly = DEST_MUST_EXIST | DEST_MAY_EXIST;  // 17
constexpr int32_t kRemake = DEST_REMAKE | DEST_MAY_EXIST;        // 5

// The existing wave that a destination names; null when there is none (or
// no name yet).
WaveHandle findDestWave(FolderHandle folder, const char* name, int32_t ref) {
    if (!name[0]) return nullptr;
    WaveHandle wave = nullptr;
    if (PrepareDestWave(folder, name, ref, kFindOnly, nullptr, -1, &wave, nullptr) != 0)
        return nullptr;
    return wave;
}

// A destination keeps 32-bit float when it already is; everything else
// becomes 64-bit float.
int32_t destWaveNumType(WaveHandle existing) {
    if (!existing) return NT_FP64;
    const int32_t type = GetWaveNumType(existing);
    return (type == NT_FP32 || type == NT_FP64) ? type : NT_FP64;
}

bool isFloatWave(WaveHandle wave) {
    const int32_t type = GetWaveNumType(wave);
    return type == NT_FP32 || type == NT_FP64;
}

// The first count values of a real wave as doubles (exact for every real
// type); NaN for a wave of any other type.
void waveValuesAsDoubles(WaveHandle wave, int32_t count, double* out) {
    if (ConvertBetweenNumTypes(GetWaveDataPtr(wave), out, count, GetWaveNumType(wave), NT_FP64) ==
        NUMCONVERT_INVALID)
        for (int32_t i = 0; i < count; ++i) out[i] = kNaN;
}

template <typename T>
T truncatedTo(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    if (t <= lo) return std::numeric_limits<T>::min();
    if (t >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}

template <typename T>
void storeTruncated(void* data, int32_t index, double v) {
    static_cast<T*>(data)[index] = truncatedTo<T>(v);
}

// Stores one value into a real wave's data: 64-bit float copied, 32-bit
// float rounded by the conversion, integers truncated toward zero.
void storeValue(int32_t numType, void* data, int32_t index, double v) {
    switch (numType) {
        case NT_FP32: static_cast<float*>(data)[index] = static_cast<float>(v); break;
        case NT_FP64: static_cast<double*>(data)[index] = v; break;
        case NT_I8: storeTruncated<int8_t>(data, index, v); break;
        case NT_I16: storeTruncated<int16_t>(data, index, v); break;
        case NT_I32: storeTruncated<int32_t>(data, index, v); break;
        case NT_U8: storeTruncated<uint8_t>(data, index, v); break;
        case NT_U16: storeTruncated<uint16_t>(data, index, v); break;
        case NT_U32: storeTruncated<uint32_t>(data, index, v); break;
        default: break;
    }
}

void storeDoublesInWave(WaveHandle wave, int32_t count, const double* values) {
    const int32_t type = GetWaveNumType(wave);
    void* data = GetWaveDataPtr(wave);
    const int32_t points = GetWavePointCount(wave);
    if (count > points) count = points;
    if (count <= 0) return;
    if (type == NT_FP64) {
        std::memcpy(data, values, static_cast<std::size_t>(count) * sizeof(double));
        return;
    }
    if (type == NT_FP32) {
        float* to = static_cast<float*>(data);
        for (int32_t i = 0; i < count; ++i) to[i] = static_cast<float>(values[i]);
        return;
    }
    for (int32_t i = 0; i < count; ++i) storeValue(type, data, i, values[i]);
}

int32_t countNaNs(WaveHandle wave) {
    const int32_t n = GetWavePointCount(wave);
    const void* data = GetWaveDataPtr(wave);
    int32_t nanCount = 0;
    if (GetWaveNumType(wave) == NT_FP32) {
        const float* p = static_cast<const float*>(data);
        for (int32_t i = 0; i < n; ++i) nanCount += std::isnan(p[i]) ? 1 : 0;
    } else if (GetWaveNumType(wave) == NT_FP64) {
        const double* p = static_cast<const double*>(data);
        for (int32_t i = 0; i < n; ++i) nanCount += std::isnan(p[i]) ? 1 : 0;
    }
    return nanCount;
}

double pointValue(WaveHandle wave, int32_t point) {
    int32_t indices[MAX_WAVE_DIMENSIONS] = {point, 0, 0, 0};
    double value[2] = {kNaN, 0.0};
    GetWavePointValue(wave, indices, value);
    return value[0];
}

void reverse(double* values, int32_t count) {
    for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const double t = values[i];
        values[i] = values[j];
        values[j] = t;
    }
}

// The doubles of work that the interpolation of a type needs beyond the
// node arrays, for up to length nodes: the cubic spline's second
// derivatives (its elimination runs in the standard deviations, which it
// does not use), or the smoothing spline's block.
std::size_t kernelWorkSize(int32_t type, int32_t length) {
    switch (type) {
        case INTERP_CUBIC_SPLINE: return static_cast<std::size_t>(length);
        case INTERP_SMOOTHING_SPLINE: return SmoothingSplineWorkSize(length);
        default: return 0;
    }
}

// The working arrays of a run: x, y and standard deviation of each node,
// and the interpolation's own work after them, in one block: fresh memory
// is paid for by the page, so a run asks for it once. When the whole does
// not fit one block, the interpolation takes its work apart (work null).
struct NodeArrays {
    double* block = nullptr;
    double* x = nullptr;
    double* y = nullptr;
    double* sd = nullptr;
    double* work = nullptr;
    int32_t length = 0;  // of x, y and sd each

    bool allocate(int32_t length, std::size_t workSize) {
        const std::size_t nodes = 3 * static_cast<std::size_t>(length);
        block = AllocDoubles(nodes + workSize);
        if (block) {
            work = block + nodes;
        } else {
            block = AllocDoubles(nodes);
            if (!block) return false;
        }
        x = block;
        y = x + length;
        sd = y + length;
        this->length = length;
        return true;
    }
    ~NodeArrays() { FreeDoubles(block); }
};

void loadInputArrays(const InterpolationRun& run, WaveHandle xSource, WaveHandle ySource,
                     WaveHandle stdDevWave, int32_t n, NodeArrays& nodes) {
    waveValuesAsDoubles(ySource, n, nodes.y);
    if (xSource) {
        waveValuesAsDoubles(xSource, n, nodes.x);
    } else {
        double delta = 1.0, offset = 0.0;
        GetWaveXScale(ySource, &delta, &offset, nullptr, nullptr);
        for (int32_t i = 0; i < n; ++i) nodes.x[i] = offset + i * delta;
    }
    if (stdDevWave && run.interpolationType == INTERP_SMOOTHING_SPLINE) {
        waveValuesAsDoubles(stdDevWave, n, nodes.sd);
    } else {
        for (int32_t i = 0; i < n; ++i) nodes.sd[i] = 0.0;
    }
}

// Vorn's global that overrides the pre-averaging bin width when it exists
// and is not negative.
bool binWidthOverride(double* width) {
    double re = 0.0, im = 0.0;
    if (GetNumVarValue("gInterpolateMinDX_HR", &re, &im) == -1) return false;
    if (!(re >= 0.0)) return false;
    *width = re;
    return true;
}

// The node arrays of the debug report: a 64-bit float wave per name in the
// current data folder, with the data's y (the nodes' divided by yScale).
void dumpNodeArrays(const char* xName, const char* yName, int32_t count, const double* x,
                    const double* y, double yScale) {
    WaveHandle xWave = nullptr, yWave = nullptr;
    if (CreateWave1D(&xWave, xName, count, NT_FP64, 1) != 0 || !xWave) {
        ZULHistoryNotice("Bug: DumpArrays X\r");
        return;
    }
    if (CreateWave1D(&yWave, yName, count, NT_FP64, 1) != 0 || !yWave) {
        ZULHistoryNotice("Bug: DumpArrays Y\r");
        return;
    }
    std::memcpy(GetWaveDataPtr(xWave), x, static_cast<std::size_t>(count) * sizeof(double));
    double* yData = static_cast<double*>(GetWaveDataPtr(yWave));
    for (int32_t i = 0; i < count; ++i) yData[i] = y[i] / yScale;
    NoteWaveModified(xWave);
    NoteWaveModified(yWave);
}

void reportNodes(const InterpolationRun& run, int32_t inputCount, int32_t nodeCount,
                 const double* x, const double* y, double yScale) {
    char text[256];
    std::snprintf(text, sizeof text, "Number of input points = %d, number of nodes = %d\r",
                  static_cast<int>(inputCount), static_cast<int>(nodeCount));
    ZULHistoryNotice(text);
    char xName[NAME_BUFFER_SIZE], yName[NAME_BUFFER_SIZE];
    MakeNodeWaveName(run.ySourceName, "_Nx", xName);
    MakeNodeWaveName(run.ySourceName, "_Ny", yName);
    dumpNodeArrays(xName, yName, nodeCount, x, y, yScale);
    std::snprintf(text, sizeof text, "Node data stored in %s and %s\r", xName, yName);
    ZULHistoryNotice(text);
}

// Interpolates in the run's work (see NodeArrays), or in work of its own
// when the run has none, through the nodes scaled by powers of two (which
// leaves the nodes scaled); nodes whose y stand for the data's times yScale
// give results divided by it. The nodes are finite; a result that is not
// finite at a finite destination x lies beyond what a double holds, and is
// refused, as is a NaN anywhere: neither is ever handed back as a result.
int interpolateByType(NodeArrays& nodes, int32_t nodeCount, int32_t type, bool natural,
                      double smoothing, double yScale, int32_t m, const double* destX,
                      double* destY) {
    const NodeScale scale = ScaleNodes(nodes.x, nodes.y, nodes.sd, nodeCount, destX, m);
    int err = 0;
    switch (type) {
        case INTERP_LINEAR:
            LinearInterpolate(nodeCount, nodes.x, nodes.y, destX, m, destY, scale);
            break;
        case INTERP_CUBIC_SPLINE:
            if (!nodes.work)
                err = CubicSplineInterpolate(natural, nodeCount, nodes.x, nodes.y, m, destX, destY,
                                             scale);
            else
                CubicSplineInterpolate(nodes.work, nodes.sd, natural, nodeCount, nodes.x, nodes.y,
                                       m, destX, destY, scale);
            break;
        default:
            if (!nodes.work)
                err = SmoothingSplineInterpolate(smoothing, nodeCount, nodes.x, nodes.y, nodes.sd,
                                                 m, destX, destY, nullptr, nullptr, scale);
            else
                SmoothingSplineInterpolate(nodes.work, smoothing, nodeCount, nodes.x, nodes.y,
                                           nodes.sd, m, destX, destY, nullptr, nullptr, scale);
            break;
    }
    if (err) return err;
    if (yScale != 1.0)
        for (int32_t i = 0; i < m; ++i) destY[i] /= yScale;
    for (int32_t i = 0; i < m; ++i)
        if (std::isnan(destY[i]) || (std::isinf(destY[i]) && std::isfinite(destX[i])))
            return ERR_NOT_COMPUTABLE;
    return 0;
}

// The destination x values, ascending.
void makeDestX(int32_t mode, WaveHandle xDest, WaveHandle yDest, int32_t nodeCount,
               const double* nodeX, int32_t m, double* destX) {
    if (mode != DEST_X_FROM_DEST) {
        MakeComputedDestX(mode, nodeCount, nodeX, m, destX);
        return;
    }
    if (xDest) {
        // The X destination's values in point order, NaNs skipped.
        const int32_t points = GetWavePointCount(xDest);
        double* all = AllocDoubles(static_cast<std::size_t>(points));
        int32_t k = 0;
        if (all) {
            waveValuesAsDoubles(xDest, points, all);
            for (int32_t i = 0; i < points && k < m; ++i)
                if (!std::isnan(all[i])) destX[k++] = all[i];
            FreeDoubles(all);
        }
        for (; k < m; ++k) destX[k] = kNaN;
        HeapSortKeyed(m, destX, nullptr, nullptr);
        return;
    }
    double delta = 1.0, offset = 0.0;
    GetWaveXScale(yDest, &delta, &offset, nullptr, nullptr);
    for (int32_t i = 0; i < m; ++i) destX[i] = offset + i * delta;
    if (m >= 2 && destX[1] < destX[0]) reverse(destX, m);
}

// Puts the results back into the order of the wave that supplied their x.
void restoreDestOrder(WaveHandle xDest, WaveHandle yDest, int32_t m, double* destX, double* destY) {
    if (xDest) {
        const int32_t points = GetWavePointCount(xDest);
        if (points > 0 && pointValue(xDest, points - 1) < pointValue(xDest, 0)) {
            reverse(destX, m);
            reverse(destY, m);
        }
        return;
    }
    double delta = 1.0, offset = 0.0;
    GetWaveXScale(yDest, &delta, &offset, nullptr, nullptr);
    if (delta < 0) reverse(destY, m);
}

void writeDestWaves(bool keepScaling, int32_t m, const double* destX, const double* destY,
                    WaveHandle xDest, WaveHandle yDest) {
    storeDoublesInWave(yDest, m, destY);
    if (xDest) {
        storeDoublesInWave(xDest, m, destX);
    } else if (!keepScaling && m >= 1) {
        const double offset = destX[0];
        if (m >= 2) {
            const double delta = destX[1] - destX[0];
            SetWaveXScale(yDest, &delta, &offset, nullptr, nullptr);
        } else {
            SetWaveXScale(yDest, nullptr, &offset, nullptr, nullptr);
        }
    }
}

// Where the X destination holds NaN the Y destination gets NaN; elsewhere
// both take the next computed pair.
void writeDestWavesSkippingNaN(int32_t m, const double* destX, const double* destY,
                               WaveHandle xDest, WaveHandle yDest) {
    if (!isFloatWave(xDest) || !isFloatWave(yDest)) return;
    const int32_t points = GetWavePointCount(xDest);
    if (points != GetWavePointCount(yDest)) return;
    double* xs = AllocDoubles(static_cast<std::size_t>(points));
    if (!xs) return;
    waveValuesAsDoubles(xDest, points, xs);
    const int32_t xType = GetWaveNumType(xDest), yType = GetWaveNumType(yDest);
    void* xData = GetWaveDataPtr(xDest);
    void* yData = GetWaveDataPtr(yDest);
    int32_t next = 0;
    for (int32_t i = 0; i < points; ++i) {
        if (std::isnan(xs[i]) || next >= m) {
            storeValue(yType, yData, i, kNaN);
        } else {
            storeValue(xType, xData, i, destX[next]);
            storeValue(yType, yData, i, destY[next]);
            ++next;
        }
    }
    FreeDoubles(xs);
}

// A destination to be made anew: where, the wave of its name before the
// run (null when none), its number type, and where its handle goes.
struct DestToMake {
    FolderHandle folder;
    const char* name;
    int32_t ref;
    WaveHandle old;
    int32_t numType;
    WaveHandle* made;
};

// Makes the destinations anew, each of the given point count, so that a
// refusal of any of them leaves every wave as it was: first an existing one
// that is locked (the host refuses it before anything changed), then those
// that do not exist yet (killed again when a later one is refused), then the
// other existing ones, which only a lack of memory can refuse.
int makeDestWaves(DestToMake* dests, int32_t count, int32_t points) {
    auto rank = [](const DestToMake& d) {
        return !d.old ? 1 : GetWaveLockState(d.old) > 0 ? 0 : 2;
    };
    std::stable_sort(dests, dests + count,
                     [&](const DestToMake& a, const DestToMake& b) { return rank(a) < rank(b); });
    const int32_t sizes[MAX_WAVE_DIMENSIONS] = {points, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        if (int err = PrepareDestWave(dests[i].folder, dests[i].name, dests[i].ref, kRemake, sizes,
                                      dests[i].numType, dests[i].made, nullptr)) {
            for (int32_t j = 0; j < i; ++j)
                if (!dests[j].old) DeleteWave(*dests[j].made);
            return err;
        }
    }
    return 0;
}

int writeInterpolation(InterpolationRun* run, NodeArrays& nodes, int32_t nodeCount,
                       WaveHandle xSource, WaveHandle ySource, WaveHandle stdDevWave,
                       double yScale) {
    const int32_t type = run->interpolationType;
    const int32_t mode = run->destXMode;
    const bool hasXDest = !(run->flags & RUN_NO_X_DEST);

    // Names first, so that every destination is known before any is made.
    if (!run->yDestName[0])
        if (int err = MakeYDestName(type, run->ySourceName, run->yDestName)) return err;
    if (hasXDest && !run->xDestName[0])
        if (int err = MakeXDestName(type, xSource ? run->xSourceName : nullptr, run->yDestName,
                                    run->xDestName))
            return err;

    // Nothing is made or overwritten before a destination is known not to
    // be a source: the user's data must survive a refused command.
    WaveHandle oldY = findDestWave(run->yDestFolder, run->yDestName, run->yDestRef);
    WaveHandle oldX =
        hasXDest ? findDestWave(run->xDestFolder, run->xDestName, run->xDestRef) : nullptr;
    if (hasXDest &&
        SameDataObject(run->xDestFolder, run->xDestName, run->yDestFolder, run->yDestName))
        return ERR_DESTS_NOT_DISTINCT;
    if (int err = CheckWavesDistinct(xSource, ySource, oldX, oldY)) return err;
    if (stdDevWave && (stdDevWave == oldX || stdDevWave == oldY)) return ERR_STD_DEV_IS_DEST;

    int32_t nanCount = 0;
    if (hasXDest && mode == DEST_X_FROM_DEST) {
        if (!oldX) return ERR_NO_X_DEST;
        if (GetWavePointCount(oldX) != run->numOutputPoints) return ERR_X_DEST_LENGTH;
        if (!isFloatWave(oldX)) return ERR_X_DEST_TYPE;
        nanCount = countNaNs(oldX);
    }

    // A Y destination that supplies x keeps its scaling.
    bool keepScaling = false;
    double delta = 1.0, offset = 0.0, fullHigh = 0.0, fullLow = 0.0;
    if (!hasXDest && mode == DEST_X_FROM_DEST && oldY) {
        GetWaveXScale(oldY, &delta, &offset, &fullHigh, &fullLow);
        keepScaling = true;
    }

    // The results are formed whole before any destination is made or
    // changed: a run that the numbers refuse (or that finds no memory)
    // leaves every wave as it was. The x come from the wave that supplies
    // them in mode 4, which making the destinations does not change: the X
    // destination is not remade, and a Y destination that supplies them
    // keeps its scaling.
    //
    // The linear and the cubic interpolation read no standard deviation
    // (the cubic spline's elimination runs in that array, and is over
    // before the first value is formed): the y values are formed there
    // when they fit, so that a run asks for no more fresh memory than the
    // x values need.
    const int32_t m = run->numOutputPoints - nanCount;
    const std::size_t slots = m > 0 ? static_cast<std::size_t>(m) : 1;
    const bool yInNodes =
        m <= nodes.length && (type == INTERP_LINEAR || (type == INTERP_CUBIC_SPLINE && nodes.work));
    double* out = AllocDoubles(yInNodes ? slots : 2 * slots);
    if (!out) return VORN_NO_MEMORY;
    double* destX = out;
    double* destY = yInNodes ? nodes.sd : out + slots;
    WaveHandle xSupplier = hasXDest && mode == DEST_X_FROM_DEST ? oldX : nullptr;
    if (m > 0) {
        WatchCursor();
        makeDestX(mode, xSupplier, oldY, nodeCount, nodes.x, m, destX);
        if (int err =
                interpolateByType(nodes, nodeCount, type, (run->flags & RUN_NATURAL_ENDS) != 0,
                                  run->smoothingFactor, yScale, m, destX, destY)) {
            FreeDoubles(out);
            return err;
        }
        if (mode == DEST_X_FROM_DEST) restoreDestOrder(xSupplier, oldY, m, destX, destY);
    }

    WaveHandle yDest = nullptr;
    WaveHandle xDest = xSupplier;
    DestToMake dests[2] = {
        {run->yDestFolder, run->yDestName, run->yDestRef, oldY, destWaveNumType(oldY), &yDest}};
    int32_t destCount = 1;
    if (hasXDest && !xDest)
        dests[destCount++] = {run->xDestFolder,      run->xDestName, run->xDestRef, oldX,
                              destWaveNumType(oldX), &xDest};
    if (int err = makeDestWaves(dests, destCount, run->numOutputPoints)) {
        FreeDoubles(out);
        return err;
    }
    SetDestWaveRef(yDest, run->yDestRef);
    if (keepScaling) SetWaveXScale(yDest, &delta, &offset, &fullHigh, &fullLow);
    if (xDest != xSupplier) SetDestWaveRef(xDest, run->xDestRef);
    const bool skippingNaN = xSupplier && nanCount > 0;
    if (skippingNaN)
        writeDestWavesSkippingNaN(m, destX, destY, xDest, yDest);
    else
        writeDestWaves(keepScaling, m, destX, destY, xDest, yDest);
    FreeDoubles(out);
    if (xDest) NoteWaveModified(xDest);
    NoteWaveModified(yDest);
    return 0;
}

}  // namespace

int RunInterpolation(InterpolationRun* run, WaveHandle xSource, WaveHandle ySource,
                     WaveHandle stdDevWave) {
    const int32_t type = run->interpolationType;
    if (type != INTERP_SMOOTHING_SPLINE) stdDevWave = nullptr;
    if (xSource && xSource == ySource) return ERR_SOURCES_NOT_DISTINCT;
    const int32_t n = GetWavePointCount(ySource);
    if (n < MinInputPoints(type)) return ERR_TOO_FEW_INPUT_POINTS;
    if (int err = CheckAveragingNodes(type, run->numAveragingNodes)) return err;

    // The wave that supplies x in mode 4; without it the x are even.
    const bool hasXDest = !(run->flags & RUN_NO_X_DEST);
    WaveHandle xSupplier = nullptr;
    if (run->destXMode == DEST_X_FROM_DEST) {
        xSupplier = hasXDest ? findDestWave(run->xDestFolder, run->xDestName, run->xDestRef)
                             : findDestWave(run->yDestFolder, run->yDestName, run->yDestRef);
        if (!xSupplier) run->destXMode = DEST_X_EVEN;
    }
    if (!hasXDest) {
        if (run->destXMode == DEST_X_EVEN_PLUS) run->destXMode = DEST_X_EVEN;
        if (run->destXMode == DEST_X_LOG) return ERR_LOG_NEEDS_X_DEST;
    }
    if (stdDevWave) {
        if (int err = CheckSourceNumType(GetWaveNumType(stdDevWave))) return err;
        if (GetWavePointCount(stdDevWave) != n) return ERR_STD_DEV_LENGTH;
    } else if (type == INTERP_SMOOTHING_SPLINE) {
        // The constant (/S) is read only here; the other runs never use it.
        if (int err = CheckRunStdDev(run->standardDeviation)) return err;
    }
    if (int err = CheckSourceNumType(GetWaveNumType(ySource))) return err;
    if (xSource) {
        if (GetWavePointCount(xSource) != n) return ERR_X_LENGTH;
        if (int err = CheckSourceNumType(GetWaveNumType(xSource))) return err;
    }
    if (run->numOutputPoints == 0) run->numOutputPoints = n > 200 ? n : 200;
    if (run->destXMode == DEST_X_FROM_DEST && xSupplier)
        run->numOutputPoints = GetWavePointCount(xSupplier);
    if (run->numOutputPoints < 1) return VORN_DEST_POINTS_BELOW_1;

    NodeArrays nodes;
    const int32_t length = n + run->extraNodeCount + 4;
    if (!nodes.allocate(length, kernelWorkSize(type, length))) return VORN_NO_MEMORY;
    loadInputArrays(*run, xSource, ySource, stdDevWave, n, nodes);

    const bool logMode = run->destXMode == DEST_X_LOG;
    int32_t nodeCount = RemoveInvalidPoints(nodes.x, nodes.y, nodes.sd, n, logMode);
    if (nodeCount < MinInputPoints(type))
        return logMode ? ERR_TOO_FEW_POSITIVE_X : ERR_TOO_FEW_AFTER_CLEANING;
    HeapSortKeyed(nodeCount, nodes.x, nodes.y, nodes.sd);
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    const bool endPointsFound =
        FindEndPoints(nodes.x, nodes.y, nodeCount, &firstX, &firstY, &lastX, &lastY);

    double overrideWidth = 0.0;
    const bool overridden = binWidthOverride(&overrideWidth);
    PreAverageNodes(nodes.x, nodes.y, nodes.sd, &nodeCount, type, run->destXMode,
                    run->numAveragingNodes, overridden ? &overrideWidth : nullptr);

    // The nodes' y stand for the data's times yScale: 1, unless an
    // extrapolated end node lies beyond the largest double.
    double yScale = 1.0;
    if ((run->flags & RUN_END_NODES_EXTRAPOLATE) && endPointsFound && run->numAveragingNodes > 0 &&
        nodeCount >= 4 && nodeCount <= n / 2)
        AddExtrapolatedEndNodes(nodes.x, nodes.y, nodes.sd, &nodeCount, firstX, lastX, &yScale);
    if ((run->flags & RUN_END_NODES_FROM_DATA) && endPointsFound && nodeCount <= n / 2) {
        const EndGaps gaps = EndNodeGaps(nodes.x, nodeCount, firstX, lastX);
        if (gaps.first && run->extraNodeCount < MAX_EXTRA_NODES) {
            run->extraNodeX[run->extraNodeCount] = firstX;
            run->extraNodeY[run->extraNodeCount++] = firstY;
        }
        if (gaps.last && run->extraNodeCount < MAX_EXTRA_NODES) {
            run->extraNodeX[run->extraNodeCount] = lastX;
            run->extraNodeY[run->extraNodeCount++] = lastY;
        }
    }
    if (run->extraNodeCount > 0) {
        for (int32_t i = 0; i < run->extraNodeCount; ++i) run->extraNodeY[i] *= yScale;
        nodeCount = AppendExtraNodes(nodes.x, nodes.y, nodes.sd, nodeCount, run->extraNodeX,
                                     run->extraNodeY, run->extraNodeCount, logMode);
    }
    if (nodeCount < MinInputPoints(type)) return ERR_TOO_FEW_AFTER_AVERAGING;

    // Evenly spaced plus every node needs room for at least two even values
    // besides the nodes; with exactly one the x are simply even, and with
    // none the request cannot be met.
    if (run->destXMode == DEST_X_EVEN_PLUS) {
        const int32_t even = run->numOutputPoints - nodeCount;
        if (even == 1)
            run->destXMode = DEST_X_EVEN;
        else if (even < 1)
            return VORN_DEST_POINTS_BELOW_1;
    }

    if (type == INTERP_SMOOTHING_SPLINE && !stdDevWave)
        FillDefaultStdDev(nodes.y, nodes.sd, nodeCount, run->standardDeviation * yScale);
    run->smoothingFactor *= nodeCount;
    if (run->flags & RUN_DEBUG) reportNodes(*run, n, nodeCount, nodes.x, nodes.y, yScale);
    return writeInterpolation(run, nodes, nodeCount, xSource, ySource, stdDevWave, yScale);
}

}  // namespace interp
