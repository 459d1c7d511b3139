// The Interpolate dialog's choices, kept by Vorn from one dialog to the
// next and from one run of Vorn to the next as a 232-byte record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace interp {

enum { INTERPOLATE_PREFS_VERSION = 5, PREFS_TEXT_SIZE = 32 };

// Pop-up items of the dialog (counted from 1).
enum { TYPE_ITEM_LINEAR = 1, TYPE_ITEM_CUBIC = 2, TYPE_ITEM_SMOOTHING = 3 };
enum { PREAVERAGE_OFF = 1, PREAVERAGE_ON = 2 };
enum {
    END_NODES_NONE = 1,
    END_NODES_EXTRAPOLATE = 2,
    END_NODES_FROM_DATA = 3,
    END_NODES_EXPLICIT = 4,
};

#pragma pack(push, 1)
struct InterpolatePrefs {
    int16_t prefsVersion;
    int16_t typeItem;
    int16_t fromTarget;
    int16_t endPointsRadio;  // the checked radio's id: natural or matched first derivative
    int16_t reserved;
    int32_t destPoints;
    char yData[PREFS_TEXT_SIZE];
    char xData[PREFS_TEXT_SIZE];
    char yDest[PREFS_TEXT_SIZE];
    char xDest[PREFS_TEXT_SIZE];
    int16_t preaverageItem;
    int32_t averagingNodes;
    int16_t endNodesItem;
    double endNodes[4];  // start x, start y, end x, end y
    int16_t destXItem;
    double smoothingFactor;
    char stdDev[PREFS_TEXT_SIZE];
    double stdDevConstant;
};
#pragma pack(pop)

static_assert(sizeof(InterpolatePrefs) == 232, "the preferences record is 232 bytes");
static_assert(offsetof(InterpolatePrefs, destPoints) == 10);
static_assert(offsetof(InterpolatePrefs, yData) == 14);
static_assert(offsetof(InterpolatePrefs, xDest) == 110);
static_assert(offsetof(InterpolatePrefs, preaverageItem) == 142);
static_assert(offsetof(InterpolatePrefs, averagingNodes) == 144);
static_assert(offsetof(InterpolatePrefs, endNodesItem) == 148);
static_assert(offsetof(InterpolatePrefs, endNodes) == 150);
static_assert(offsetof(InterpolatePrefs, destXItem) == 182);
static_assert(offsetof(InterpolatePrefs, smoothingFactor) == 184);
static_assert(offsetof(InterpolatePrefs, stdDev) == 192);
static_assert(offsetof(InterpolatePrefs, stdDevConstant) == 224);

// The choices of a first use.
void DefaultInterpolatePrefs(InterpolatePrefs* prefs);
// The defaults, replaced by Vorn's stored record when it is of this version.
void LoadInterpolatePrefs(InterpolatePrefs* prefs);
// Hands a copy of the record to Vorn; nothing when no handle can be had.
void SaveInterpolatePrefs(const InterpolatePrefs& prefs);

}  // namespace interp
