/*
 * Moves the dialog's choices between a fixed-layout record and a Vorn handle. Loading fills in
 * defaults first, overlays a stored record only when its size and version fit, then repairs
 * out-of-range choices. Records travel as raw bytes, so a changed layout needs a new version
 * number.
 */
#include "InterpolatePrefs.h"

#include "InterpolateResources.h"

#include "hostsupport/ZULHost.h"

#include <cstring>
#include <initializer_list>

namespace interp {
namespace {

// Out-of-range items fall back to 1, not to the nearest end: 7 of 3 gives 1.
int16_t clampItem(int16_t item, int16_t count) {
    return (item >= 1 && item <= count) ? item : 1;
}

// A stored record is trusted only as far as the dialog can show it.
void sanitize(InterpolatePrefs* p) {
    p->typeItem = clampItem(p->typeItem, 3);
    p->fromTarget = p->fromTarget ? 1 : 0;
    if (p->endPointsRadio != IDC_NATURAL && p->endPointsRadio != IDC_MATCH_FIRST)
        p->endPointsRadio = IDC_NATURAL;
    p->preaverageItem = clampItem(p->preaverageItem, 2);
    // Explicit end nodes belong to one data set: a new session starts from
    // the input data's ends again.
    if (p->endNodesItem == END_NODES_EXPLICIT) p->endNodesItem = END_NODES_FROM_DATA;
    // Must follow the test for explicit nodes: clamped first, 4 would become 1, no end nodes,
    // instead of 3.
    p->endNodesItem = clampItem(p->endNodesItem, 3);
    p->destXItem = clampItem(p->destXItem, 4);
    for (char* text : {p->yData, p->xData, p->yDest, p->xDest, p->stdDev})
        text[PREFS_TEXT_SIZE - 1] = '\0';
}

}  // namespace

void DefaultInterpolatePrefs(InterpolatePrefs* p) {
    // Zeroing leaves the five texts empty and the reserved field defined, since the whole record
    // is saved.
    std::memset(p, 0, sizeof *p);
    p->prefsVersion = INTERPOLATE_PREFS_VERSION;
    p->typeItem = TYPE_ITEM_SMOOTHING;
    p->fromTarget = 0;
    p->endPointsRadio = IDC_NATURAL;
    p->destPoints = 200;
    p->preaverageItem = PREAVERAGE_OFF;
    p->averagingNodes = 20;
    p->endNodesItem = END_NODES_FROM_DATA;
    p->destXItem = 1;
    p->smoothingFactor = 1.0;
    p->stdDevConstant = 0.0;
}

void LoadInterpolatePrefs(InterpolatePrefs* prefs) {
    DefaultInterpolatePrefs(prefs);
    HostHandle h = nullptr;
    if (GetZULPrefsHandle(&h) != 0 || !h) return;
    int16_t version = 0;
    // A shorter block is ignored, as copying would read past its end; a longer one is accepted.
    if (GetHandleSize(h) >= static_cast<int32_t>(sizeof *prefs)) {
        std::memcpy(&version, *h, sizeof version);
        if (version == INTERPOLATE_PREFS_VERSION) {
            std::memcpy(prefs, *h, sizeof *prefs);
            sanitize(prefs);
        }
    }
    DisposeHandle(h);
}

void SaveInterpolatePrefs(const InterpolatePrefs& prefs) {
    HostHandle h = NewHandle(sizeof prefs);
    if (!h) return;
    std::memcpy(*h, &prefs, sizeof prefs);
    SaveZULPrefsHandle(h);
    DisposeHandle(h);
}

}  // namespace interp
