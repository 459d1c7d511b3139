// The preview computation; see PreviewCompute.h.
#include "PreviewCompute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace vistrel {
namespace {

// Reduces a wave to what a small picture needs, one slice per call. computeStep() is the way in:
// at the start state it resets the range, the counters and the buffers, and later calls go on from
// passesDone and position until state is complete or finished. A 1-D wave fills the columns by
// copying or by envelope passes, an image averages samples per pixel, and a histogram counts into
// the columns. setSampling() and data must be set beforehand. writeColourIndexes() turns the
// averaged image into palette bytes, using the range and colourScale the passes left.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points copied per direct-mode step and per 1-D histogram step.
constexpr int32_t kLineStepSize = 1024;
// Points per histogram step of a wave of two or more dimensions.
constexpr int32_t kImageHistogramStepSize = 40960;
// Steps of a 1-D continuation and image passes of a 2-D slice.
constexpr int kLineStepsPerSlice = 10;
constexpr int kImagePassesPerSlice = 5;
// A float image wave above this size starts its passes at the next slice.
constexpr int32_t kDeferFirstPassPoints = 100000;
// Offsets advance only along a dimension sampled more sparsely than this.
constexpr double kSparseSampling = 1.1;
// The level of every pixel of a flat image.
constexpr uint8_t kFlatColourIndex = 55;

// Calls fn with a null pointer of the element type of a host number-type
// code (complex bit cleared), so that each caller runs its own typed loop;
// false for a code the preview does not read.
template <typename Fn>
bool withElementType(int32_t type, Fn&& fn) {
    // The pointer carries only its type and is not read through. The complex bit must already be
    // cleared, or a complex code falls to the default.
    switch (type) {
        case PREVIEW_FLOAT32: fn(static_cast<const float*>(nullptr)); return true;
        case PREVIEW_FLOAT64: fn(static_cast<const double*>(nullptr)); return true;
        case PREVIEW_INT8: fn(static_cast<const int8_t*>(nullptr)); return true;
        case PREVIEW_INT16: fn(static_cast<const int16_t*>(nullptr)); return true;
        case PREVIEW_INT32: fn(static_cast<const int32_t*>(nullptr)); return true;
        case PREVIEW_UNSIGNED | PREVIEW_INT8: fn(static_cast<const uint8_t*>(nullptr)); return true;
        case PREVIEW_UNSIGNED | PREVIEW_INT16:
            fn(static_cast<const uint16_t*>(nullptr));
            return true;
        case PREVIEW_UNSIGNED | PREVIEW_INT32:
            fn(static_cast<const uint32_t*>(nullptr));
            return true;
        default: return false;
    }
}

bool readableType(int32_t type) {
    // Runs the same switch with an empty body, so the list of readable types exists in one place.
    return withElementType(type, [](auto) {});
}

bool isFloatType(int32_t type) {
    return type == PREVIEW_FLOAT32 || type == PREVIEW_FLOAT64;
}

template <typename T>
using elementOf = std::remove_cv_t<std::remove_pointer_t<T>>;

template <typename T>
double readElement(const waveElementReader& reader, int64_t i, int64_t j, int64_t l, int64_t k) {
    // The strides count elements, not bytes, which is why the data is cast to T before indexing.
    // The index is not checked; callers keep it below the point count.
    const int64_t index =
        i + j * reader.columnStride + l * reader.layerStride + k * reader.chunkStride;
    return static_cast<double>(reinterpret_cast<const T*>(reader.data)[index]);
}

// A dimension's size as a factor of the strides: a missing one counts as 1.
int64_t extent(int32_t size) {
    // Without this a 1-D wave, whose other sizes are 0, would get strides of 0.
    return size > 0 ? size : 1;
}

// Points in one layer (rows x columns) of a wave.
int64_t layerPoints(const previewComputation& p) {
    return extent(p.dimensionSizes[0]) * extent(p.dimensionSizes[1]);
}

// The first point of the current layer of the current chunk.
int64_t layerStart(const previewComputation& p) {
    const int64_t layers = p.dimensionSizes[2] > 0 ? p.dimensionSizes[2] : 0;
    // For sizes 10, 20, 5 with chunk 2 and layer 3 this is (2 * 5 + 3) * 200 = 2600. A wave
    // without layers has 0 here, so chunk drops out and layer has to be 0.
    return (static_cast<int64_t>(p.chunk) * layers + p.layer) * layerPoints(p);
}

// Widens the value range by v; the first value sets both limits.
void widenRange(previewComputation& p, double v) {
    // Callers leave NaNs out: as the first value a NaN would stay for good, since later
    // comparisons with it are false.
    if (!p.rangeFound) {
        p.minValue = p.maxValue = v;
        p.rangeFound = 1;
    } else if (v < p.minValue) {
        p.minValue = v;
    } else if (v > p.maxValue) {
        p.maxValue = v;
    }
}

void fillColumns(previewComputation& p, double value) {
    const int32_t n = p.plotWidth;
    // The value is NaN where a column means "nothing seen yet" and 0 where it is the start of a
    // count.
    std::fill_n(p.columnLow.get(), n, value);
    std::fill_n(p.columnHigh.get(), n, value);
    if (p.isComplex && p.columnLowImag && p.columnHighImag) {
        std::fill_n(p.columnLowImag.get(), n, value);
        std::fill_n(p.columnHighImag.get(), n, value);
    }
}

bool hasColumns(const previewComputation& p) {
    // A complex wave needs all four arrays; callers test this before any step that writes to
    // columns.
    return p.columnLow && p.columnHigh && (!p.isComplex || (p.columnLowImag && p.columnHighImag));
}

// Widens the minimum and maximum of a pixel column by v.
void envelopeAdd(double* low, double* high, int32_t i, double v) {
    // Low and high are set together, so a NaN in low alone tells that the column has no value yet.
    if (std::isnan(low[i])) {
        low[i] = high[i] = v;
    } else if (v < low[i]) {
        low[i] = v;
    } else if (v > high[i]) {
        high[i] = v;
    }
}

}  // namespace

void waveElementReader::setUp(const void* waveData, int32_t type, const int32_t* sizes) {
    data = static_cast<const char*>(waveData);
    numberType = type;
    elementSize = 0;
    // Stays null for a type that cannot be read; computeStep() checks the type before it uses a
    // reader.
    read = nullptr;
    withElementType(type, [this](auto tag) {
        using T = elementOf<decltype(tag)>;
        elementSize = sizeof(T);
        read = &readElement<T>;
    });
    // Rows vary fastest. For sizes 4, 3, 2 the strides are 4, 12 and 24, so row 1, column 2, layer
    // 1 is element 1 + 8 + 12 = 21.
    columnStride = extent(sizes[0]);
    layerStride = columnStride * extent(sizes[1]);
    chunkStride = layerStride * extent(sizes[2]);
    chunkCount = sizes[3];
}

void previewComputation::setSampling() {
    const int32_t rows = dimensionSizes[0];
    // Mode 1 gives each point its own column, mode 2 folds several points into one. With 294
    // columns, 200 rows are copied, while 294 or more go through the envelope.
    xMode = rows < plotWidth ? 1 : 2;
    // Points per column, kept as a fraction: 1000 rows in 200 columns give 5, 100 rows in 200
    // columns give 0.5.
    xStep = plotWidth > 0 ? static_cast<double>(rows) / plotWidth : 0;
    if (dimensionCount >= 2) {
        yStep = plotHeight > 0 ? static_cast<double>(dimensionSizes[1]) / plotHeight : 0;
    }
}

bool previewComputation::allocateColumns() {
    freeColumns();
    if (plotWidth < 1) return false;
    const size_t n = static_cast<size_t>(plotWidth);
    columnLow.reset(new (std::nothrow) double[n]);
    columnHigh.reset(new (std::nothrow) double[n]);
    if (isComplex) {
        columnLowImag.reset(new (std::nothrow) double[n]);
        columnHighImag.reset(new (std::nothrow) double[n]);
    }
    // Either all the arrays needed exist or none do, so a partial failure leaves nothing half
    // made.
    if (!hasColumns(*this)) {
        freeColumns();
        return false;
    }
    // NaN marks the columns that have had no value.
    fillColumns(*this, kNaN);
    return true;
}

void previewComputation::freeColumns() {
    columnLow.reset();
    columnHigh.reset();
    columnLowImag.reset();
    columnHighImag.reset();
}

bool previewComputation::allocateImage() {
    image.reset();
    if (pixelCount < 1) return false;
    image.reset(new (std::nothrow) float[static_cast<size_t>(pixelCount)]);
    if (!image) return false;
    // NaN marks a pixel without a sample; imagePass() and writeColourIndexes() both test for it.
    std::fill_n(image.get(), pixelCount, std::numeric_limits<float>::quiet_NaN());
    return true;
}

void previewComputation::freeImage() {
    image.reset();
}

int32_t previewComputation::findValueRange() {
    rangeFound = 0;
    if (!data) return rangeFound;
    // Real and imaginary parts lie side by side, so a complex wave is read as twice as many values
    // and both parts share one range. The scan covers the whole wave in one call, also when only a
    // layer is shown.
    const int64_t count = static_cast<int64_t>(pointCount) * (isComplex ? 2 : 1);
    withElementType(numberType, [&](auto tag) {
        using T = elementOf<decltype(tag)>;
        const T* values = static_cast<const T*>(data);
        for (int64_t n = 0; n < count; ++n) {
            const double v = static_cast<double>(values[n]);
            if constexpr (std::is_floating_point_v<T>) {
                // A wave of nothing but NaNs leaves rangeFound at 0, and histogramStep() then
                // counts nothing.
                if (std::isnan(v)) continue;
            }
            widenRange(*this, v);
        }
    });
    return rangeFound;
}

void previewComputation::loadValuesStep() {
    if (!data) return;
    // The columns hold one entry per point: never copy past them.
    const int32_t limit = std::min(pointCount, plotWidth);
    // With 1200 points and a width of 1500 the first step copies points 0 to 1023 and the second
    // 1024 to 1199.
    const int32_t end = std::min(position + stepSize, limit);
    withElementType(numberType, [&](auto tag) {
        using T = elementOf<decltype(tag)>;
        const T* values = static_cast<const T*>(data);
        const int parts = isComplex ? 2 : 1;
        if (!rangeFound) {
            if constexpr (std::is_floating_point_v<T>) {
                // The first point with a value that is not NaN (in either
                // part) starts the range; without one the step ends here.
                int32_t p = position;
                for (; p < end; ++p) {
                    const double re = values[p * parts];
                    const double im = parts == 2 ? values[p * parts + 1] : kNaN;
                    if (!std::isnan(re) || !std::isnan(im)) {
                        // If only the imaginary part is a number it starts the range, so the range
                        // does not begin with a NaN.
                        widenRange(*this, std::isnan(re) ? im : re);
                        break;
                    }
                }
                // The skipped points are not copied: their columns already hold the NaN from
                // fillColumns(). The next step goes on from here.
                position = p;
                if (p == end) return;
            } else {
                // Integers have no NaN, so the first point can start the range at once.
                if (position < end)
                    widenRange(*this, static_cast<double>(values[position * parts]));
            }
        }
        for (int32_t p = position; p < end; ++p) {
            const double re = values[p * parts];
            // A NaN is stored as a gap but kept out of the range. Copying fills only the low
            // array; columnHigh keeps its NaNs.
            columnLow[p] = re;
            if (!std::isnan(re)) widenRange(*this, re);
            if (parts == 2) {
                const double im = values[p * parts + 1];
                columnLowImag[p] = im;
                if (!std::isnan(im)) widenRange(*this, im);
            }
        }
        position = end;
    });
}

void previewComputation::envelopeStep() {
    state = PREVIEW_COMPUTING;
    if (!data) return;
    withElementType(numberType, [&](auto tag) {
        using T = elementOf<decltype(tag)>;
        const T* values = static_cast<const T*>(data);
        const int parts = isComplex ? 2 : 1;
        for (int32_t i = 0; i < plotWidth; ++i) {
            // Each pass reads one point per column, moved on by the number of passes done. With
            // xStep 5, pass 0 reads points 0, 5, 10 and pass 1 reads 1, 6, 11. Multiplying anew
            // for each column keeps rounding errors from adding up.
            const int64_t index = passesDone + static_cast<int64_t>(i * xStep);
            // Late passes run over the end of the wave in the last columns.
            if (index >= pointCount) continue;
            for (int part = 0; part < parts; ++part) {
                const double v = static_cast<double>(values[index * parts + part]);
                if constexpr (std::is_floating_point_v<T>) {
                    if (std::isnan(v)) continue;
                }
                if (part == 0) {
                    envelopeAdd(columnLow.get(), columnHigh.get(), i, v);
                } else {
                    envelopeAdd(columnLowImag.get(), columnHighImag.get(), i, v);
                }
            }
        }
    });
    // Counted even when the pass met only NaNs, so the envelope ends after passesNeeded passes
    // whatever the values are.
    passesDone += 1;
}

void previewComputation::histogramStep() {
    // Waves of three or more dimensions count the current layer in one step.
    const bool wholeLayer = dimensionCount >= 3;
    const int64_t s = wholeLayer ? layerStart(*this) : 0;
    if (!rangeFound) {
        // Happens only while no range is known, which is the case at the first step after a start.
        if (wholeLayer) position = static_cast<int32_t>(s);
        findValueRange();
    }
    const int64_t limit = wholeLayer ? std::min<int64_t>(s + layerPoints(*this), pointCount)
                                     : static_cast<int64_t>(pointCount);
    // A 1-D or 2-D wave goes on by stepSize points; position keeps the place between steps.
    const int64_t end = wholeLayer ? limit : std::min<int64_t>(position + int64_t{stepSize}, limit);
    // Dividing by one less than the number of bins puts the largest value into the last bin. For
    // values 0 to 10 in 11 bins the width is 1, so 3.7 falls into bin 3 and 10 into bin 10.
    binWidth = (maxValue - minValue) / (binCount - 1);
    if (rangeFound && data && binCount >= 1) {
        withElementType(numberType, [&](auto tag) {
            using T = elementOf<decltype(tag)>;
            const T* values = static_cast<const T*>(data);
            const int parts = isComplex ? 2 : 1;
            // Counts go into the high arrays, while the low ones keep their 0. The second pointer
            // is null for a real wave and is then not used, since parts is 1.
            double* bins[2] = {columnHigh.get(), columnHighImag.get()};
            for (int64_t p = position; p < end; ++p) {
                for (int part = 0; part < parts; ++part) {
                    const double v = static_cast<double>(values[p * parts + part]);
                    // A NaN gives a NaN quotient, which no bin takes; so does
                    // every value of a flat range (0 / 0).
                    double q = (v - minValue) / binWidth;
                    // The largest value belongs in the last bin even when the
                    // division rounds it just below.
                    if (binWidth > 0 && v == maxValue) q = binCount - 1;
                    if (q >= 0 && q < binCount) bins[part][static_cast<int32_t>(q)] += 1.0;
                }
            }
        });
    }
    // Moves on even if nothing was counted, so a wave without any value still comes to its end.
    position = static_cast<int32_t>(std::max<int64_t>(end, position));
    // Ends the work early when the estimate was too high: 2048 points give passesNeeded 3, but the
    // second step reaches the end and leaves passesDone at 4. Callers therefore compare with
    // greater-or-equal.
    if (position >= limit) passesDone = passesNeeded;
    passesDone += 1;
    state = PREVIEW_COMPUTING;
}

void previewComputation::imagePass() {
    state = PREVIEW_PASSES;
    if (!data || !image) return;
    const int64_t rows = extent(dimensionSizes[0]);
    const int64_t columns = extent(dimensionSizes[1]);
    const int64_t s = layerStart(*this);
    // Weight of the running mean. A pixel at 4 after one pass that meets an 8 becomes (4 * 1 + 8)
    // / 2 = 6; a 3 in the following pass makes it (6 * 2 + 3) / 3 = 5.
    const float w = 1.0f / static_cast<float>(passesDone + 1);
    withElementType(numberType, [&](auto tag) {
        using T = elementOf<decltype(tag)>;
        const T* values = static_cast<const T*>(data) + s;
        // The last pixel row is never sampled.
        for (int32_t j = 0; j < plotHeight - 1; ++j) {
            // The offsets shift the whole sampling grid by whole points, so later passes meet
            // points that earlier ones stepped over.
            const int64_t column = static_cast<int64_t>(j * yStep) + yOffset;
            // An offset can push the last samples beyond the layer; without the test they would
            // come from the next layer or from past the data.
            if (column >= columns) continue;
            float* pixels = image.get() + static_cast<int64_t>(j) * plotWidth;
            for (int32_t i = 0; i < plotWidth; ++i) {
                const int64_t row = static_cast<int64_t>(i * xStep) + xOffset;
                if (row >= rows) continue;
                const double sample = static_cast<double>(values[row + column * rows]);
                if constexpr (std::is_floating_point_v<T>) {
                    // A NaN sample leaves the pixel as it is; mixing it in would turn the mean
                    // into NaN.
                    if (std::isnan(sample)) continue;
                }
                if (std::isnan(pixels[i])) {
                    // The first number replaces the NaN marker, which could not be averaged with.
                    pixels[i] = static_cast<float>(sample);
                } else {
                    pixels[i] = static_cast<float>((pixels[i] * passesDone + sample) * w);
                }
                // The range follows the samples rather than the means, and a mean cannot lie
                // outside its samples.
                widenRange(*this, sample);
            }
        }
    });
    passesDone += 1;
}

void previewComputation::computeStep() {
    // Returning here leaves state unchanged, so the next call tries again.
    if (!data || !readableType(numberType) || plotWidth < 1) return;
    // A finished computation waits for a restart at the start state.
    if (state >= PREVIEW_COMPLETE) return;
    if (dimensionCount < 2) {
        if (!hasColumns(*this)) return;
        const bool direct = xMode == 1;
        // A direct-mode copy ends when every point is copied: with no value
        // that is not NaN, as an empty picture that is not computed again.
        auto finishCopy = [this] {
            if (position >= std::min(pointCount, plotWidth)) {
                // Some value gives a complete picture that still has to be drawn; none gives the
                // finished state directly.
                state = rangeFound ? PREVIEW_COMPLETE : PREVIEW_FINISHED;
            }
        };
        if (state == PREVIEW_START) {
            rangeFound = 0;
            position = 0;
            stepSize = kLineStepSize;
            passesDone = 0;
            // Restarting must empty the columns, or old counts and extremes would mix with the new
            // ones.
            fillColumns(*this, showHistogram ? 0 : kNaN);
            if (showHistogram) {
                // An upper estimate; histogramStep() ends the work itself at the last point.
                passesNeeded = pointCount / kLineStepSize + 1;
                histogramStep();
                if (passesDone >= passesNeeded) state = PREVIEW_COMPLETE;
            } else if (direct) {
                passesNeeded = 1;
                // Copying goes on at the next steps when this one does not
                // reach the end.
                state = PREVIEW_COMPUTING;
                loadValuesStep();
                finishCopy();
            } else {
                // The extra pass covers a fractional xStep: 1000 points in 294 columns lie 3 or 4
                // apart, and 1000 / 294 + 1 = 4 passes reach all of them.
                passesNeeded = pointCount / plotWidth + 1;
                envelopeStep();
                if (passesDone >= passesNeeded) state = PREVIEW_COMPLETE;
            }
            // The first slice makes a single step and does not draw; idle() or a later slice does
            // that.
            return;
        }
        if (direct && !showHistogram) {
            loadValuesStep();
            finishCopy();
            return;
        }
        for (int n = 0; n < kLineStepsPerSlice; ++n) {
            if (showHistogram) {
                histogramStep();
            } else {
                envelopeStep();
            }
            if (passesDone >= passesNeeded) {
                state = PREVIEW_COMPLETE;
                break;
            }
        }
        // Shows the progress of this slice, whether or not it was the last.
        renderPreview(1);
        return;
    }

    if (plotHeight < 1) return;
    if (state == PREVIEW_START) {
        passesDone = 0;
        rangeFound = 0;
        // One pass for each point offset within a pixel: steps of 2.5 and 1.5 points give 3 * 2 =
        // 6.
        passesNeeded = static_cast<int32_t>(std::ceil(yStep) * std::ceil(xStep));
        // If memory runs out, state stays at the start and the next call tries to allocate again.
        if (!image && !allocateImage()) return;
        std::fill_n(image.get(), pixelCount, std::numeric_limits<float>::quiet_NaN());
        state = PREVIEW_COMPUTING;
        xOffset = 0;
        yOffset = 0;
        waveElementReader reader;
        reader.setUp(data, numberType, dimensionSizes);
        const int64_t s = layerStart(*this);
        if (!showHistogram) {
            // Float data may begin with NaNs, so the first number is searched for from the current
            // layer to the end of the wave.
            if (isFloatType(numberType)) {
                int64_t p = s;
                for (; p < pointCount; ++p) {
                    const double v = reader.read(reader, p, 0, 0, 0);
                    if (!std::isnan(v)) {
                        widenRange(*this, v);
                        break;
                    }
                }
                if (!rangeFound) {
                    // With no number to show there is nothing to sample, and finishing keeps the
                    // search from being repeated at each call.
                    state = PREVIEW_FINISHED;
                    return;
                }
                // The search above may already have been long. State is now past the start, so the
                // next call goes straight to the passes.
                if (pointCount > kDeferFirstPassPoints) return;
            } else if (s < pointCount) {
                widenRange(*this, reader.read(reader, s, 0, 0, 0));
            }
        } else {
            if (!hasColumns(*this)) return;
            // The columns still hold NaN from their allocation or an earlier result, and a count
            // has to begin at 0.
            fillColumns(*this, 0);
            // The counts start again from the first point.
            position = 0;
        }
    }

    if (showHistogram) {
        if (!hasColumns(*this)) return;
        stepSize = kImageHistogramStepSize;
        // Rounded up: 100000 points need 3 steps of 40960. From three dimensions on
        // histogramStep() takes the layer in one step and ends the work itself.
        passesNeeded = static_cast<int32_t>((layerPoints(*this) + stepSize - 1) / stepSize);
        histogramStep();
        if (passesDone >= passesNeeded) state = PREVIEW_COMPLETE;
        renderPreview(1);
        return;
    }
    for (int n = 0; n < kImagePassesPerSlice; ++n) {
        imagePass();
        // The offsets move along x first and then along y. With steps 2.5 and 1.5 the passes use
        // (0,0), (1,0), (2,0), (3,0), (3,1) and (3,2); the first five fill one slice and the sixth
        // comes in the next.
        if (xOffset < xStep && xStep > kSparseSampling) {
            xOffset += 1;
        } else if (yOffset < yStep && yStep > kSparseSampling) {
            yOffset += 1;
        } else {
            // No offset can move on, so a further pass would read the same points. With both steps
            // at 1.05 the estimate is 4 passes, but the work ends after one.
            passesDone = passesNeeded;
        }
        if (passesDone >= passesNeeded) {
            state = PREVIEW_COMPLETE;
            break;
        }
    }
    // Worked out again after each slice because the range may have widened, and before the drawing
    // that uses it. A flat range gets 0 instead of a division by zero.
    colourScale = maxValue > minValue ? (colourCount - 1) / (maxValue - minValue) : 0;
    renderPreview(1);
}

void previewComputation::writeColourIndexes(uint8_t* lowestRow, int32_t rowStride,
                                            int32_t nanIndex) const {
    // A row narrower than the plot would make the padding length at the end of the loop negative.
    if (!lowestRow || rowStride < plotWidth || plotWidth < 1 || plotHeight < 1) return;
    // Fills whole rows, padding included, in one go; with a flat range the colours would have
    // nothing to tell apart.
    if (maxValue == minValue) {
        std::memset(lowestRow, kFlatColourIndex, static_cast<size_t>(rowStride) * plotHeight);
        return;
    }
    if (!image) return;
    // With fewer than 255 colours the first one lies just above the index of empty pixels, which
    // keeps the two distinct. With 100 colours and nanIndex 10 the values run from 11 to 110, or
    // from 110 to 11 when reversed.
    const double first = colourCount < 255 ? nanIndex + 1 : nanIndex;
    const uint8_t nanByte = static_cast<uint8_t>(nanIndex);
    for (int32_t j = 0; j < plotHeight; ++j) {
        // Image row 0 goes to the lowest row given, so the rows are written in increasing memory
        // order.
        uint8_t* out = lowestRow + static_cast<int64_t>(j) * rowStride;
        const float* pixels = image.get() + static_cast<int64_t>(j) * plotWidth;
        for (int32_t i = 0; i < plotWidth; ++i) {
            const double v = pixels[i];
            if (std::isnan(v)) {
                out[i] = nanByte;
                continue;
            }
            const double offset = (v - minValue) * colourScale;
            const double index =
                reverseColours ? first + (colourCount - 1) - offset : offset + first;
            // Clamped before the conversion, since a double outside the range of a byte has no
            // defined result.
            out[i] = static_cast<uint8_t>(std::clamp(index, 0.0, 255.0));
        }
        // The padding gets the empty colour too, so no stale bytes are left at the end of a row.
        std::memset(out + plotWidth, nanByte, static_cast<size_t>(rowStride - plotWidth));
    }
}

void fillColourTable(const hostColour* colours, int32_t count, colourTableEntry* table,
                     int32_t* colourCount) {
    // A negative count, or a count without colours, is treated as an empty table; the fixed
    // entries below are still made.
    if (count < 0 || (count > 0 && !colours)) count = 0;
    *colourCount = std::min(count, kColourTableSize);
    // Entries no step below fills stay black, each with its own index.
    for (int32_t i = 0; i < kColourTableSize; ++i) {
        table[i] = {static_cast<uint16_t>(i), 0, 0, 0};
    }
    auto set = [table](int32_t i, uint16_t red, uint16_t green, uint16_t blue) {
        table[i].red = red;
        table[i].green = green;
        table[i].blue = blue;
    };
    if (count >= kColourTableSize) {
        // Every entry samples the host's colours evenly.
        for (int32_t i = 0; i < kColourTableSize; ++i) {
            // For 512 colours in a table of 256 entries this picks 0, 2, 4 and so on up to 510;
            // for 256 it picks each once. The index stays below count.
            const int32_t k = static_cast<int32_t>(count * (1.0 / kColourTableSize) * i);
            set(i, colours[k].red, colours[k].green, colours[k].blue);
        }
        return;
    }
    // A white background entry, then the colours.
    set(0, 65535, 65535, 65535);
    // The colours move up by one because entry 0 is the background; count is below the table size
    // here, so the last one still fits.
    for (int32_t k = 1; k <= count; ++k) {
        set(k, colours[k - 1].red, colours[k - 1].green, colours[k - 1].blue);
    }
    // The fixed colours reach up to count + 5. At 249 that is 254 and leaves one grey; at 250 no
    // entry would be left and the grey step would divide by zero.
    if (count >= 250) return;
    // After one free entry black, red, green and blue, then greys rising
    // evenly to the end of the table.
    set(count + 2, 0, 0, 0);
    set(count + 3, 65535, 0, 0);
    set(count + 4, 0, 65535, 0);
    set(count + 5, 0, 0, 65535);
    const int32_t e = count + 5;
    // For 100 colours e is 105 and 150 entries remain, so the step is 436 and the last grey is 150
    // * 436 = 65400, which still fits 16 bits.
    const int32_t greyStep = 65535 / (kColourTableSize - 1 - e);
    for (int32_t k = 1; e + k < kColourTableSize; ++k) {
        const uint16_t level = static_cast<uint16_t>(k * greyStep);
        set(e + k, level, level, level);
    }
}

}  // namespace vistrel
