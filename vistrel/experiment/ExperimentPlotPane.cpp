// The experiment plot pane: where it stands, when it shows, and which wave
// it previews.
#include "ExperimentPlotPane.h"

#include "ExperimentList.h"

namespace vistrel {

experimentOwner* experimentPlotPane::browser() const {
    return dynamic_cast<experimentOwner*>(owner);
}

experimentList* experimentPlotPane::list() const {
    experimentOwner* b = browser();
    return b ? b->browsedList() : nullptr;
}

void experimentPlotPane::resize(int32_t, int32_t) {
    if (visible) fitToLayout(1);
}

int experimentPlotPane::showPane(int32_t, int32_t flag) {
    visible = flag;
    experimentList* l = list();
    if (flag && l && window) {
        object.clearDescriptor();
        fitToLayout(0);
        ShowWindow(window, SW_SHOW);
        int32_t waves = 0, variables = 0, strings = 0;
        objectDescriptor shown;
        // The wave the list already holds for the panes is shown as it is:
        // loading it again would delete the one the info pane describes.
        const bool oneWave = l->countSelected(&waves, &variables, &strings) == 1 && waves == 1;
        if (oneWave && l->previewWave)
            shown.copyDescriptor(l->preview);
        else if (oneWave && l->loadPreview(&shown) != 0)
            shown.clearDescriptor();
        if (oneWave && shown.waveHandle) {
            object.copyDescriptor(shown);
            setWave(shown.waveHandle);
        } else {
            clearWave();
        }
    } else {
        hasFocus = 0;
        if (window) ShowWindow(window, SW_HIDE);
    }
    if (window) InvalidateRect(window, nullptr, FALSE);
    return 0;
}

void experimentPlotPane::fitToLayout(int32_t force) {
    if (!window) return;
    HWND parent = GetParent(window);
    const RECT was = windowRectIn(window, parent);
    RECT now = was;
    experimentList* l = list();
    experimentOwner* b = browser();
    plotPane* main = b ? b->mainPlotPane() : nullptr;
    if (l && l->treeWindow) {
        const RECT tree = windowRectIn(l->treeWindow, parent);
        now.left = tree.left;
        now.right = tree.right;
        if (main && main->window) {
            const RECT beside = windowRectIn(main->window, parent);
            now.top = beside.top;
            now.bottom = beside.bottom;
        }
        MoveWindow(window, now.left, now.top, rectWidth(now), rectHeight(now), TRUE);
    }
    setRect(now);
    if (force || !EqualRect(&was, &now)) {
        InvalidateRect(window, nullptr, TRUE);
        computeLayout();
    }
}

void experimentPlotPane::showObject(const objectDescriptor& descriptor) {
    // The list loads every preview anew, and a new one may take the handle
    // of the last: the wave is always set up again, never taken as shown.
    wave = nullptr;
    plotPane::showObject(descriptor);
}

void experimentPlotPane::refreshObject() {
    experimentList* l = list();
    if (!wave || !visible || !l) return;
    object.copyDescriptor(l->preview);
    // A preview the list has released is no longer drawn.
    if (!l->previewWave) clearWave();
    wave = l->previewWave;
}

}  // namespace vistrel
