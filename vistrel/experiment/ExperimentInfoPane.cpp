// The experiment info pane: its description of the previewed object, all in
// labels, its refresh while the experiment list is shown, and its place
// below the experiment list's tree.
#include "ExperimentInfoPane.h"

#include "ExperimentList.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace vistrel {
experimentInfoPane::experimentInfoPane() {
    // The pane opens on the description, and statistics replace it once toggleStats flips this.
    showStats = 0;
}

// The base keeps its owner under a more general type, so this cast yields null for an owner that
// is not an experimentOwner, and callers must test the result.
experimentOwner* experimentInfoPane::browser() const {
    return dynamic_cast<experimentOwner*>(owner);
}

experimentList* experimentInfoPane::list() const {
    experimentOwner* b = browser();
    return b ? b->browsedList() : nullptr;
}

// Matches the pane's object with the list's preview by kind and name, since a reload can give the
// same object another handle. A variable or folder returns at once because its description reads
// no handle. Both draw and idle call this before using the object's handles.
void experimentInfoPane::followPreview() {
    if (object.objectKind != KIND_WAVE && object.objectKind != KIND_STRING) return;
    const experimentList* l = list();
    const bool sameObject = l && l->preview.objectKind == object.objectKind &&
                            std::strcmp(l->preview.objectName, object.objectName) == 0;
    // At most one of the two live handles is non-null, according to the object's kind. Both are
    // null when the list previews something else, or has released its handles while keeping the
    // name.
    WaveHandle liveWave = sameObject && object.objectKind == KIND_WAVE ? l->previewWave : nullptr;
    HostHandle liveText =
        sameObject && object.objectKind == KIND_STRING ? l->previewHandle : nullptr;
    if (object.objectKind == KIND_WAVE ? object.waveHandle == liveWave
                                       : object.stringHandle == liveText)
        return;
    // The list no longer holds the object, so the pane's handle is stale. The pane is emptied, and
    // a zero refreshState keeps draw from writing a description of it.
    if (!liveWave && !liveText) {
        reset();
        refreshState = 0;
        return;
    }
    object.waveHandle = liveWave;
    object.stringHandle = liveText;
    if (liveWave) object.waveChangeCount = GetWaveChangeCount(liveWave);
    // Forgetting the wave makes draw restart the statistics even if the new handle has the same
    // address as the old one.
    statsWave = nullptr;
    refreshState = 1;
}

void experimentInfoPane::setShown(int32_t shown, int32_t) {
    // Showing and hiding both start from an emptied pane, and refreshState makes the next draw
    // write the text again.
    visible = shown;
    reset();
    experimentList* l = list();
    experimentOwner* b = browser();
    if (shown && l && l->treeWindow && editWindow) {
        HWND parent = GetParent(editWindow);
        const RECT tree = windowRectIn(l->treeWindow, parent);
        RECT place = windowRectIn(editWindow, parent);
        // Only top and height are used from this rectangle. Left edge and width come from the
        // tree, so the pane lines up with the list above it.
        if (infoPane* main = b ? b->mainInfoPane() : nullptr) main->placementIn(&place, 0, 0);
        MoveWindow(editWindow, tree.left, place.top, rectWidth(tree), rectHeight(place), TRUE);
        // The rectangle is read back after the move, so the stored one matches where the window
        // really stands.
        setRect(windowRectIn(editWindow, parent));
        ShowWindow(editWindow, SW_SHOW);
    } else {
        ShowWindow(editWindow, SW_HIDE);
        hasFocus = 0;
    }
    InvalidateRect(editWindow, nullptr, FALSE);
    refreshState = 1;
}

void experimentInfoPane::draw() {
    experimentList* l = list();
    if (!visible || !editWindow || !l || !l->visible) return;
    followPreview();
    if (HDC dc = GetDC(editWindow)) {
        RECT r{};
        GetClientRect(editWindow, &r);
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(editWindow, dc);
    }
    // Both nonzero states, 1 and 2, lead to a rewrite here. With state 0 only the frame is drawn
    // again and the text stays.
    if (refreshState != 0 && object.fillError == 0) {
        const int32_t n = l->countSelected(&selectionWaves, &selectionVariables, &selectionStrings);
        selectionCount = n;
        object.selectedCount = n;
        object.selectedWaves = selectionWaves;
        object.selectedVariables = selectionVariables;
        object.selectedStrings = selectionStrings;
        refreshState = 0;
        textPieces text;
        // Two or more selected rows give counts, exactly one gives its statistics or description,
        // and none leaves the pieces empty, so the pane is blanked.
        if (n >= 2) {
            writeSelectionCounts(text, n);
        } else if (n == 1) {
            WaveHandle wave = object.objectKind == KIND_WAVE ? object.waveHandle : nullptr;
            if (showStats && wave) {
                // Another wave's statistics start at once.
                if (wave != statsWave) {
                    statsWave = wave;
                    stats.state = STATS_START;
                    stats.nextPoint = 0;
                    statsText.clear();
                    computeStats();
                }
                text.label(statsText.c_str());
            } else {
                describe(text);
            }
            if (wave) {
                // Both counts are set to the wave's present one, so idle does not take the state
                // just written for a change.
                object.waveChangeCount = GetWaveChangeCount(wave);
                statsChangeCount = object.waveChangeCount;
            }
        }
        showPieces(std::move(text));
        // A new description is read from its first line (the name), not
        // from where the writing left the caret.
        SendMessageA(editWindow, WM_VSCROLL, SB_TOP, 0);
    }
    InvalidateRect(editWindow, nullptr, FALSE);
}

int experimentInfoPane::idle() {
    if (object.fillError || !visible) return 0;
    followPreview();
    // State 2 comes from toggleStats, which leaves the rewriting to this idle call.
    if (refreshState == 2) {
        draw();
        return 0;
    }
    if (object.objectKind != KIND_WAVE || !object.waveHandle) return 0;
    // The counts differ when followPreview has taken a wave whose count is not the one last
    // written. The statistics then start over and the text is rewritten.
    if (object.waveChangeCount != statsChangeCount) {
        statsChangeCount = object.waveChangeCount;
        stats.state = STATS_START;
        refreshState = 1;
        clearText();
        draw();
        return 0;
    }
    // With nothing to rewrite, each idle call gives the statistics another turn.
    if (showStats) computeStats();
    return 0;
}

void experimentInfoPane::toggleStats() {
    showStats = !showStats;
    refreshState = 2;
    if (window) InvalidateRect(window, nullptr, TRUE);
}

std::string experimentInfoPane::dimensionLabel(int32_t dimension) const {
    return formatted("Dim[%d]:", dimension);
}

int experimentInfoPane::describe(textPieces& text) {
    switch (object.objectKind) {
        case KIND_WAVE: return describeWave(text);
        case KIND_VARIABLE: describeVariable(text); return 0;
        case KIND_STRING: {
            // A missing handle or a negative size counts as an empty string. The Size line reports
            // the full length s, while at most kShownTextLimit characters are shown and dots
            // follow only when some were cut.
            const int32_t s =
                object.stringHandle ? std::max(GetHandleSize(object.stringHandle), 0) : 0;
            const int32_t n = std::min(s, kShownTextLimit);
            text.label(formatted("String: %s\r\nSize = %lld characters\r\nValue = ",
                                 object.objectName, static_cast<long long>(s))
                           .c_str());
            // The length is passed along because the handle's size, not a terminating zero, marks
            // where the text ends.
            if (n > 0) text.label(*object.stringHandle, n);
            if (n < s) text.label("...");
            return 0;
        }
        case KIND_FOLDER:
        case KIND_FOLDER_ROW:
            text.label(formatted("Data Folder: %s  ", object.objectName).c_str());
            return 0;
        default: text.label("Unknown object"); return 0;
    }
}

}  // namespace vistrel
