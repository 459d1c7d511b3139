// The numeric half of the browser's plot pane, without the host: reading a
// wave's elements by number type, filling the column arrays of a 1-D line
// plot (the values themselves, or the minimum and maximum behind each pixel
// column), the bins of a histogram, and the float image of one layer of a
// 2-D, 3-D or 4-D wave, refined pass after pass; all in slices small enough
// for the browser's idle time. Also the pure parts of the colours: the
// pane's colour table from the host's colours, and the colour indexes of the
// image in an 8-bit picture.
#pragma once

#include "hostsupport/NumberTypes.h"

#include <cstdint>
#include <memory>

namespace vistrel {

// The host's number-type codes that the preview reads. A complex wave has
// bit 0 set as well; the unsigned types add 64 to their size's code.
enum previewNumberType : int32_t {
    PREVIEW_COMPLEX = NT_CMPLX,
    PREVIEW_FLOAT32 = NT_FP32,
    PREVIEW_FLOAT64 = NT_FP64,
    PREVIEW_INT8 = NT_I8,
    PREVIEW_INT16 = NT_I16,
    PREVIEW_INT32 = NT_I32,
    PREVIEW_UNSIGNED = NT_UNSIGNED,
};

// States of the computation and drawing.
enum previewState : int32_t {
    PREVIEW_START = 0,
    PREVIEW_COMPUTING = 1,
    PREVIEW_PASSES = 2,
    PREVIEW_COMPLETE = 100,
    PREVIEW_DRAWN = 101,
    PREVIEW_FINISHED = 201,
    PREVIEW_NOTHING = 202,
};

// Reads one element of a wave (row i, column j, layer l, chunk k) as a
// 64-bit float, unsigned types as unsigned. `read` stays null for a type
// without a routine.
struct waveElementReader {
    int32_t numberType = 0;
    int32_t elementSize = 0;
    int64_t layerStride = 0;
    int64_t chunkStride = 0;
    int32_t chunkCount = 0;
    int64_t columnStride = 0;
    const char* data = nullptr;
    double (*read)(const waveElementReader& reader, int64_t i, int64_t j, int64_t l,
                   int64_t k) = nullptr;

    // From the wave's data, its number type (complex bit cleared) and its
    // first four dimension sizes (0 for a dimension it lacks).
    void setUp(const void* waveData, int32_t type, const int32_t* dimensionSizes);
};

class previewComputation {
public:
    virtual ~previewComputation() = default;

    // One idle slice; may call renderPreview(1) to show what it has.
    void computeStep();
    // minValue and maxValue over every point (both parts of a complex
    // wave); the result is rangeFound.
    int32_t findValueRange();
    void histogramStep();
    void loadValuesStep();
    void envelopeStep();
    // Virtual so that a test can watch the sample offsets of each pass.
    virtual void imagePass();

    // xMode and xStep from the rows and plotWidth; for two or more
    // dimensions also yStep.
    void setSampling();
    // The four column arrays of plotWidth entries (the imaginary pair only
    // for a complex wave); false when one cannot be allocated (none is kept
    // then).
    bool allocateColumns();
    void freeColumns();
    // `image` of pixelCount floats; false when it cannot be allocated.
    bool allocateImage();
    void freeImage();

    // The colour indexes of `image` written into an 8-bit picture whose
    // rows lie rowStride bytes apart from lowestRow up: image row 0 goes
    // into the first (lowest) row. Each row holds plotWidth index bytes,
    // then padding up to rowStride. A flat image (maxValue == minValue)
    // is 55 everywhere, padding included; else NaN pixels and the padding
    // take nanIndex, and the values span the colour indexes from the first
    // one (nanIndex + 1 when colourCount is below 255, else nanIndex) over
    // colourCount colours, reversed with reverseColours.
    void writeColourIndexes(uint8_t* lowestRow, int32_t rowStride, int32_t nanIndex) const;

    // Draws the current results; flag 1 while the computation is under
    // way, 0 for the final drawing.
    virtual void renderPreview(int32_t flag) = 0;

    // ---- the wave -----------------------------------------------------------------------
    // The wave's data as it lies in memory; the pane sets it before each
    // computeStep.
    const void* data = nullptr;
    int32_t isComplex = 0;
    int32_t numberType = 0;  // complex bit cleared
    int32_t pointCount = 0;
    int32_t dimensionSizes[11] = {};
    int32_t dimensionCount = 0;
    int32_t layer = 0;
    int32_t chunk = 0;

    // ---- the computation ---------------------------------------------------------------
    int32_t state = PREVIEW_START;
    double minValue = 0;
    double maxValue = 1;
    int32_t rangeFound = 0;
    int32_t position = 0;
    int32_t stepSize = 1024;
    int32_t plotWidth = 0;
    int32_t plotHeight = 0;
    int32_t pixelCount = 0;
    std::unique_ptr<double[]> columnLow, columnHigh, columnLowImag, columnHighImag;
    int32_t xMode = 1;  // 1 direct (fewer rows than pixel columns), 2 envelope
    double xStep = 0;   // rows per pixel column
    double yStep = 0;   // columns per pixel row
    double colourScale = 0;
    int32_t passesNeeded = 0;
    int32_t passesDone = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    std::unique_ptr<float[]> image;
    int32_t showHistogram = 0;
    int32_t binCount = 0;  // plotWidth - 2
    double binWidth = 0;

    // ---- the colours -------------------------------------------------------------------
    int32_t colourCount = 100;
    int32_t reverseColours = 0;
};

// One entry of the pane's colour table: a value word and three 16-bit
// components.
struct colourTableEntry {
    uint16_t value;
    uint16_t red, green, blue;
};
constexpr int32_t kColourTableSize = 256;

// One colour of the host's table (three 16-bit components).
struct hostColour {
    uint16_t red, green, blue;
};

// The pane's 256-entry table from the host's `count` colours; the number of
// colours the preview uses (the smaller of count and 256) into
// *colourCount. Up to 255 colours: entry 0 white, then the colours, and
// below 250 colours black, red, green and blue after one free entry and
// greys up to entry 255. 256 colours or more: the table samples them. Every
// entry's value word is its own index, and entries left over are black.
void fillColourTable(const hostColour* colours, int32_t count, colourTableEntry* table,
                     int32_t* colourCount);

}  // namespace vistrel
