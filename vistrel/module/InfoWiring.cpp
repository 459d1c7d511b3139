// The browser's side of the info pane and the splitter: what they ask of
// it, the statistics switch (button 41 and SHOWWAVESTATS), and the
// selection handed to the info pane.
#include "Browser.h"
#include "InfoPane.h"
#include "ItemsList.h"
#include "PlotPane.h"
#include "Splitter.h"
#include "VistrelErrors.h"
#include "VistrelResources.h"

#include <cstring>

namespace vistrel {
namespace {

// Connects the browser to its info pane, plot pane and splitter, which are cast to their concrete
// types so that a null pane or one of another type drops out of the work. A changed selection goes
// through showSelectionInPanes, which builds one objectDescriptor from the object list and hands
// it to both panes. The statistics state lives in the info pane's showStats, and the button's
// bitmap is chosen from it after a change. Layout also passes through here: the splitter gets its
// pane and minimum top, and the plot pane's top follows the shown info pane.
constexpr int32_t kSplitterAboveButtons = 10;
// The plot pane lies this far below the info pane.
// The plot pane's top lies this far below the info pane's bottom.
constexpr int32_t kPlotBelowInfo = 5;

vistrel::infoPane* asInfoPane(myPane* pane) {
    return dynamic_cast<vistrel::infoPane*>(pane);
}

}  // namespace

vistrel::infoPane* vornObjectBrowser::infoPaneObject() const {
    return asInfoPane(infoPane);
}

heightSeparator* vornObjectBrowser::splitterObject() const {
    return dynamic_cast<heightSeparator*>(splitterPane);
}

void vornObjectBrowser::linkSplitter() {
    heightSeparator* bar = splitterObject();
    if (!bar) return;
    bar->linkedInfoPane = infoPane;
    // With the command button's bottom edge at 200 the bar's minimum top becomes 210; when the
    // control does not exist, the bar keeps the minimum it had.
    if (HWND exec = GetDlgItem(window, CTL_EXEC_CMD))
        bar->minimumTop = windowRectIn(exec, window).bottom + kSplitterAboveButtons;
}

vistrel::plotPane* vornObjectBrowser::plotPaneObject() const {
    return dynamic_cast<vistrel::plotPane*>(plotPane);
}

// Returns the top and, through right, the right edge that the plot pane shares with what lies
// above it. An info pane that ends at 240 gives 245; when none is shown, the top of the pane area
// and the tree's right edge are used. right must not be null.
int32_t vornObjectBrowser::plotPaneTop(int32_t* right) const {
    if (infoShown && infoPane && infoPane->window) {
        const RECT info = windowRectIn(infoPane->window, window);
        *right = info.right;
        return info.bottom + kPlotBelowInfo;
    }
    *right = controlRect(CTL_OBJECT_TREE).right;
    return paneAreaTop();
}

void vornObjectBrowser::showSelectionInPanes() {
    vistrel::infoPane* info = infoPaneObject();
    vistrel::plotPane* plot = plotPaneObject();
    if (!(infoShown || plotShown)) return;
    objectDescriptor shown;
    int32_t waves = 0, variables = 0, strings = 0;
    const int32_t n = countSelected(&waves, &variables, &strings);
    // Only a single selected object is described in detail. An error travels in fillError instead
    // of ending the method, so the panes still receive the counts.
    if (n == 1) shown.fillError = describeSelection(&shown);
    // The counts go with every selection, so that several selected objects
    // differ from none.
    shown.selectedCount = n;
    shown.selectedWaves = waves;
    shown.selectedVariables = variables;
    shown.selectedStrings = strings;
    if (info) info->setObject(shown);
    if (plot) plot->showObject(shown);
}

// The counts are cleared first, so that a browser without an object list reports zero for each
// kind as well as for the total.
int32_t vornObjectBrowser::countSelected(int32_t* waves, int32_t* variables, int32_t* strings) {
    *waves = *variables = *strings = 0;
    return objectList ? objectList->countSelected(waves, variables, strings) : 0;
}

int vornObjectBrowser::describeSelection(objectDescriptor* descriptor) {
    return objectList ? objectList->describeSelection(descriptor) : ERR_NOT_INITIALIZED;
}

void vornObjectBrowser::numberTypeName(int32_t type, char* text) {
    itemsList::numberTypeText(type, text);
}

void vornObjectBrowser::bringToFront() {
    if (window) BringWindowToTop(window);
    module().browserInFront = 1;
}

int32_t vornObjectBrowser::experimentListShown() const {
    return experimentBrowsing && controlShown(experimentTree) ? 1 : 0;
}

void vornObjectBrowser::showStatsButton() {
    const vistrel::infoPane* info = infoPaneObject();
    if (HWND toggle = GetDlgItem(window, CTL_STATS_TOGGLE))
        SendMessageA(
            toggle, BM_SETIMAGE, IMAGE_BITMAP,
            reinterpret_cast<LPARAM>(info && info->showStats ? statsOnBitmap : statsOffBitmap));
}

void vornObjectBrowser::toggleWaveStats() {
    vistrel::infoPane* info = infoPaneObject();
    if (!info) return;
    info->toggleStats();
    if (vistrel::infoPane* other = asInfoPane(experimentInfoPane)) other->toggleStats();
    // Comes last because the bitmap is chosen from the info pane's showStats, which must already
    // have its new value.
    showStatsButton();
}

void vornObjectBrowser::setWaveStats(int32_t on) {
    vistrel::infoPane* info = infoPaneObject();
    if (!info) return;
    if (on == 0 || on == 1) {
        info->showStats = on;
        info->refreshState = 2;
    }
    if (vistrel::infoPane* other = asInfoPane(experimentInfoPane)) {
        other->showStats = on;
        other->refreshState = 2;
    }
    showStatsButton();
}

void vornObjectBrowser::confirmInfoEdits() {
    if (vistrel::infoPane* info = infoPaneObject(); info && info->editPending)
        info->confirmPendingEdits();
}

void vornObjectBrowser::closeInfo() {
    toggleInfo();
    infoShown = 0;
    CheckDlgButton(window, CTL_SHOW_INFO, BST_UNCHECKED);
}

void vornObjectBrowser::splitterReleased() {
    if (rootPane) rootPane->broadcast(EVENT_DRAW, nullptr);
    if (objectList) objectList->trackTreeRect();
}

}  // namespace vistrel
