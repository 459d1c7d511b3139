// The probe's exports for axes objects: real axes in a probe scene, their
// settings, the display list's fit of every shown axes object to the
// limits, and what an entry holds afterwards.
#include "Axes.h"
#include "BoxLimits.h"
#include "DisplayList.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "TrivexBase.h"

#include <cstring>
#include <new>

namespace {

using namespace trivex;

#define PROBE_EXPORT extern "C" __declspec(dllexport)

axes* axesOf(void* item) {
    return static_cast<axes*>(static_cast<itemObject*>(item));
}

}  // namespace

// Appends axes of the family (0x100000, 0x200000, 0x400000); the item, or
// null.
PROBE_EXPORT void* ProbeAddAxes(void* scene, const char* name, int32_t family) {
    auto* made = new (std::nothrow) axes;
    if (!made) return nullptr;
    made->setName(name);
    if (made->setAxesType(family) || static_cast<trivexBase*>(scene)->objectItems()->append(made)) {
        delete made;
        return nullptr;
    }
    return static_cast<itemObject*>(made);
}

// Settings: "gridType" and "gridPlaneColor" (face index, value; the colour
// as grey), "volumeGrids", "volumeGridColor" (record index, red: the colour
// is (value, 0, 0, 1)), "ticks", "tickmarkType", "canonicalIncrement"
// (entry index, -1 for all).
PROBE_EXPORT void ProbeAxesSet(void* item, const char* field, int32_t index, double value) {
    axes* a = axesOf(item);
    const auto n = static_cast<int32_t>(value);
    if (!std::strcmp(field, "gridType")) a->planes[index].gridType = static_cast<uint32_t>(n);
    if (!std::strcmp(field, "volumeGrids")) a->volumeGrids = n;
    if (!std::strcmp(field, "volumeGridColor")) {
        double* c = a->volumeGridRecords[index].gridLinesColor;
        c[0] = value, c[1] = 0, c[2] = 0, c[3] = 1;
    }
    for (int32_t i = 0; i < a->entryCount; ++i) {
        if (index >= 0 && i != index) continue;
        axisEntry& e = a->entries[i];
        if (!std::strcmp(field, "ticks")) e.ticks = n;
        if (!std::strcmp(field, "tickmarkType")) e.tickmarkType = n;
        if (!std::strcmp(field, "canonicalIncrement")) e.canonicalIncrement = value;
    }
}

// The display list's fit of its axes to the six limits, which come back
// as the fit left them.
PROBE_EXPORT void ProbeFitAxes(void* scene, double* limits) {
    boxLimits record;
    record.found = 1;
    std::memcpy(record.data, limits, sizeof record.data);
    static_cast<trivexBase*>(scene)->displayItems()->fitAxesToLimits(record);
    std::memcpy(limits, record.data, sizeof record.data);
}

// An entry after placement: its placed range (start, end), axisMinValue,
// axisMaxValue, firstTickValue, lastTickValue, and its tick count (-1
// without a tick record). 0, or -1 for an index out of range.
PROBE_EXPORT int ProbeAxisEntry(void* item, int32_t index, double* out) {
    axes* a = axesOf(item);
    if (index < 0 || index >= a->entryCount) return -1;
    const axisEntry& e = a->entries[index];
    for (int i = 0; i < 3; ++i) {
        out[i] = e.placedRange[0][i];
        out[3 + i] = e.placedRange[1][i];
    }
    out[6] = e.axisMinValue;
    out[7] = e.axisMaxValue;
    out[8] = e.firstTickValue;
    out[9] = e.lastTickValue;
    out[10] = e.tickRecord ? e.tickRecord->count : -1;
    return 0;
}
