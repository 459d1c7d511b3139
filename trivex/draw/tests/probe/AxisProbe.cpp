// The probe's part for axis entries: entries made and deleted inside the
// module, their operations called by name, and allocations that can be
// made to fail so that a test sees what a refused allocation leaves.
#include "AxisEntry.h"
#include "AxisEntryDraw.h"
#include "DrawContext.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Allocations without exceptions that are still to succeed before the
// next one fails; -1: none fails.
int nothrowAllowance = -1;

}  // namespace

// Inside the probe module the allocations without exceptions (those that
// the kinds check by hand) can be made to fail.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (nothrowAllowance == 0) {
        nothrowAllowance = -1;
        return nullptr;
    }
    if (nothrowAllowance > 0) --nothrowAllowance;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

using trivex::axisEntry;

// After `allowed` more allocations without exceptions, the next one fails
// (-1 turns the failure off).
extern "C" __declspec(dllexport) void ProbeFailNothrowNew(int allowed) {
    nothrowAllowance = allowed;
}

extern "C" __declspec(dllexport) axisEntry* ProbeAxisNew() {
    return new axisEntry;
}

extern "C" __declspec(dllexport) void ProbeAxisDelete(axisEntry* entry) {
    delete entry;
}

extern "C" __declspec(dllexport) void ProbeSetVersion(int32_t version) {
    trivex::setVersionSetting(version);
}

// An operation of the entry: "levelWave" and "labelWave" (the wave),
// "compute", "revalidate", "changed", "copy" (from other), "hasLabel"
// (value), "draw", "drawText" (value: the first Euler angle),
// "tickLabels" (the record's label drawing alone). The
// operation's result; -1 for an operation without the record it needs.
extern "C" __declspec(dllexport) int ProbeAxisCall(axisEntry* entry, const char* operation,
                                                   WaveHandle wave, double value,
                                                   const axisEntry* other) {
    const std::string op = operation;
    if (op == "levelWave") return entry->setTickLevelWave(wave);
    if (op == "labelWave") return entry->setTickLabelWave(wave);
    if (op == "compute") return entry->computeTicks(nullptr, nullptr);
    if (op == "copy") return entry->copyFrom(*other);
    if (op == "hasLabel") {
        entry->setHasLabel(static_cast<int32_t>(value));
        return 0;
    }
    if (op == "draw") {
        drawAxisEntry(*entry);
        return 0;
    }
    if (op == "drawText") {
        trivex::drawContext context;
        context.eulerADegrees = value;
        drawAxisEntryText(*entry, &context);
        return 0;
    }
    if (!entry->tickRecord) return -1;
    trivex::axisRecord& record = *entry->tickRecord;
    if (op == "revalidate") {
        record.revalidateTickWaves();
        return 0;
    }
    if (op == "changed") return record.tickWavesChanged();
    if (op == "tickLabels")
        return drawTickLabels(record, entry->axisType, entry->tickLabelFontBase, entry->labelOffset,
                              entry->labelRotationAxis, entry->labelRotationAngle,
                              entry->labelColor, entry->fontScaleFactor, entry->glyphMetrics,
                              value);
    return trivex::ERR_BAD_COMMAND;
}
