// The axis entry: its defaults and lifetime, the tick waves, copying, the
// axis line and the tick marks. The texts are in AxisText.cpp.
#include "AxisEntry.h"

#include "SampleGrid.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/NumConvert.h>
#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {

static_assert(sizeof(LOGFONTA) == sizeof(axisEntry::tickLabelFont),
              "the tick-label font is a LOGFONTA");

axisEntry::axisEntry() {
    initDefaultLogFont(reinterpret_cast<LOGFONTA*>(tickLabelFont));
}

axisEntry::~axisEntry() = default;

// ---- tick waves ----

int axisRecord::setTickWaves(WaveHandle level, WaveHandle label) {
    if (!level || !label) return ERR_NO_WAVE;
    const int numType = GetWaveNumType(level);
    if (numType & NT_CMPLX) return ERR_TICK_VALUES_REAL;
    if (numType == NT_TEXT) return ERR_TICK_VALUES_TEXT;

    int32_t dims = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = GetWaveDimSizes(level, &dims, sizes)) return err;
    if (dims != 1) return ERR_WAVE_DIMENSIONS;
    const int32_t length = sizes[0];
    nominalCount = length;

    int32_t labelDims = 0;
    int32_t labelSizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = GetWaveDimSizes(label, &labelDims, labelSizes)) return err;
    if (labelDims != 1 || labelSizes[0] != length) return ERR_WAVE_DIMENSIONS;

    // The levels are read now, while the wave is known to fit; the
    // computation then works from numbers only.
    sampleGrid grid;
    if (int err = openSampleGrid(level, grid)) return err;
    std::vector<double> values;
    try {
        values.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
    for (int32_t i = 0; i < length; ++i) values[static_cast<size_t>(i)] = grid.getValue(i);
    levels.swap(values);

    levelWave = level;
    labelWave = label;
    levelStamp = GetWaveChangeStamp(level);
    labelStamp = GetWaveChangeStamp(label);
    mode = kTicksFromWaves;
    count = nominalCount;
    return 0;
}

void axisRecord::revalidateTickWaves() {
    if (setTickWaves(levelWave, labelWave) == 0) return;
    ZULHistoryNotice("Error on setting waves\r");
    nominalCount = 5;
    levelWave = nullptr;
    labelWave = nullptr;
    levels.clear();
    mode = 1;
}

int axisRecord::tickWavesChanged() const {
    if (mode != kTicksFromWaves) return 0;
    if (levelWave && GetWaveChangeStamp(levelWave) != levelStamp) return 1;
    if (labelWave && GetWaveChangeStamp(labelWave) != labelStamp) return 1;
    return 0;
}

int axisEntry::loadTickLevels(axisRecord& record) {
    return record.setTickWaves(tickLevelWave, tickLabelWave);
}

static int ensureTickRecord(std::unique_ptr<axisRecord>& record) {
    if (!record) record.reset(new (std::nothrow) axisRecord);
    return record ? 0 : 1;
}

// Validates the entry's pair into the record. A pair is often set one wave
// at a time: the first of the two is refused until the second arrives, so
// the result is not reported. A refused pair leaves the record no wave
// the entry no longer holds: the entry's waves are the ones it answers
// for as in use, and a wave it has let go of may be killed.
static void revalidatePair(axisRecord& record, WaveHandle level, WaveHandle label) {
    if (record.setTickWaves(level, label) == 0) return;
    if (record.levelWave != level || record.labelWave != label) {
        record.levelWave = nullptr;
        record.labelWave = nullptr;
    }
}

int axisEntry::setTickLevelWave(WaveHandle wave) {
    tickLevelWave = wave;
    if (ensureTickRecord(tickRecord)) return 1;
    revalidatePair(*tickRecord, tickLevelWave, tickLabelWave);
    return 0;
}

int axisEntry::setTickLabelWave(WaveHandle wave) {
    tickLabelWave = wave;
    if (ensureTickRecord(tickRecord)) return 1;
    revalidatePair(*tickRecord, tickLevelWave, tickLabelWave);
    return 0;
}

// ---- copying ----

int axisEntry::copyFrom(const axisEntry& other) {
    if (&other == this) return 0;
    // Whatever must be allocated is had first, so that a failure leaves the
    // entry as it was.
    std::unique_ptr<axisLabel> newLabel;
    if (!label && other.label) {
        newLabel.reset(new (std::nothrow) axisLabel);
        if (!newLabel) return ERR_NOMEM;
    }

    if (tickRecord) {
        if (other.tickRecord) {
            tickRecord->copyFrom(*other.tickRecord);
        } else {
            tickRecord.reset();
        }
    }
    if (other.label) {
        if (newLabel) label = std::move(newLabel);
        label->copyFrom(*other.label);
    } else {
        label.reset();
    }

    axisType = other.axisType;
    reserved1 = other.reserved1;
    visible = other.visible;
    std::memcpy(fontName, other.fontName, sizeof fontName);
    highTrip = other.highTrip;
    lowTrip = other.lowTrip;
    axisScalingMode = other.axisScalingMode;
    std::memcpy(axisColor, other.axisColor, sizeof axisColor);
    // Every component of the range arrives, whatever the values: the range
    // of a custom axis lies in data coordinates, far outside -1..1.
    std::memcpy(axisRange, other.axisRange, sizeof axisRange);
    std::memcpy(placedRange, other.placedRange, sizeof placedRange);
    std::memcpy(labelOffset, other.labelOffset, sizeof labelOffset);
    std::memcpy(labelRotationAxis, other.labelRotationAxis, sizeof labelRotationAxis);
    lineWidth = other.lineWidth;
    tickLabelFontBase = other.tickLabelFontBase;
    axisLabelFontBase = other.axisLabelFontBase;
    axisScale = other.axisScale;
    ticks = other.ticks;
    labelRotationAngle = other.labelRotationAngle;
    tickScaling = other.tickScaling;
    canonicalTick = other.canonicalTick;
    canonicalIncrement = other.canonicalIncrement;
    canonicalPower = other.canonicalPower;
    canonicalDigits = other.canonicalDigits;
    numTicks = other.numTicks;
    tickmarkType = other.tickmarkType;
    std::memcpy(tickLabelFont, other.tickLabelFont, sizeof tickLabelFont);
    std::memcpy(labelColor, other.labelColor, sizeof labelColor);
    axisMinValue = other.axisMinValue;
    axisMaxValue = other.axisMaxValue;
    fontScaleFactor = other.fontScaleFactor;
    tickLabelWave = other.tickLabelWave;
    tickLevelWave = other.tickLevelWave;
    return 0;
}

// ---- the label's record ----

void axisEntry::setHasLabel(int32_t flag) {
    if (flag == 0) {
        label.reset();
        return;
    }
    if (!label) {
        label.reset(new (std::nothrow) axisLabel);
        if (!label) return;
    }
    label->setAxis(axisType);
}

void axisLabel::setAxis(uint32_t axisRoleBits) {
    roleBits = axisRoleBits;
    centre = -0.1f;
    distance = 0;
}

int axisLabel::setFontName(const char* name) {
    if (!name) return ERR_BAD_PARAMETER;
    if (std::strlen(name) >= sizeof fontName) {
        ZULHistoryNotice("Bad font name.\r");
        return ERR_BAD_PARAMETER;
    }
    std::strcpy(fontName, name);
    return 0;
}

void axisLabel::getFontName(char* buffer) const {
    if (buffer) std::strcpy(buffer, fontName);
}

}  // namespace trivex
