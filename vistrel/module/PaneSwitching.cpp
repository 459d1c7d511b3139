// The browser changes its shape while it runs: the info pane and the plot
// pane can be shown below the object list. Instead of squeezing the list,
// the window grows or shrinks by the height of each pane it shows or hides.
#include "Browser.h"
#include "ExperimentInfoPane.h"
#include "ExperimentPlotPane.h"
#include "ItemsList.h"
#include "PlotPane.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vistrel {
namespace {

constexpr int32_t kPaneGap = 20;
constexpr int32_t kSplitterGap = 10;
constexpr int32_t kSqueezedInfo = 10;
constexpr int32_t kPlotMargin = 10;

// Panes that keep their size while the window changes its own; their resize
// modes come back afterwards.
class heldPanes {
public:
    heldPanes(std::initializer_list<myPane*> panes) {
        for (myPane* p : panes)
            if (p) {
                kept_.emplace_back(p, p->resizeMode);
                p->resizeMode = RESIZE_NONE;
            }
    }
    ~heldPanes() {
        for (auto& [pane, mode] : kept_) pane->resizeMode = mode;
    }
    heldPanes(const heldPanes&) = delete;
    heldPanes& operator=(const heldPanes&) = delete;

private:
    std::vector<std::pair<myPane*, int32_t>> kept_;
};

void moveTo(HWND w, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    MoveWindow(w, left, top, right - left, bottom - top, TRUE);
}

}  // namespace

// The window's height changes by dy, keeping its top-left.
void vornObjectBrowser::growWindow(int32_t dy) {
    if (!dy) return;
    RECT r = vistrel::windowRect(window);
    if (!isModal) MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(window, r.left, r.top, rectWidth(r), rectHeight(r) + dy, TRUE);
    GetClientRect(window, &clientRect);
    if (rootPane) rootPane->setRect(clientRect);
}

// The rectangle of a control in the browser's client coordinates; empty
// without one.
RECT vornObjectBrowser::controlRect(int32_t id) const {
    HWND c = GetDlgItem(window, id);
    return c ? windowRectIn(c, window) : RECT{};
}

int32_t vornObjectBrowser::paneAreaTop() const {
    const RECT list = controlRect(CTL_OBJECT_TREE);
    const int32_t below = list.bottom + kPaneGap;
    return below > buttonAreaBottom ? below : buttonAreaBottom;
}

void vornObjectBrowser::finishLayout() {
    applyFilters();
    setFolderText(nullptr);
    buttonAreaBottom = controlRect(CTL_EXEC_CMD).bottom + kPaneGap;
    splitterPane = rootPane ? rootPane->findPane(CTL_SPLITTER) : nullptr;
    if (folderPopup && folderHistory) folderPopup->fillPopup(*folderHistory);
}

void vornObjectBrowser::toggleInfo() {
    HWND info = GetDlgItem(window, CTL_INFO_PANE);
    HWND splitter = GetDlgItem(window, CTL_SPLITTER);
    if (!info) return;
    heldPanes held{infoPane,       splitterPane,       objectList,
                   experimentList, experimentInfoPane, experimentPlotPane};
    infoShown = !infoShown;
    const RECT list = controlRect(CTL_OBJECT_TREE);
    RECT pane = controlRect(CTL_INFO_PANE);
    const int32_t height = rectHeight(pane);
    if (infoShown) {
        const int32_t top = paneAreaTop();
        moveTo(info, list.left, top, list.right, top + height);
        if (infoPane) infoPane->setRect(controlRect(CTL_INFO_PANE));
        if (splitter) {
            // While a file is browsed the bar spans both trees.
            const RECT s = controlRect(CTL_SPLITTER);
            const int32_t right = experimentBrowsing && experimentTree
                                      ? controlRect(CTL_EXPT_TREE).right
                                      : list.right;
            moveTo(splitter, list.left, top - kSplitterGap, right,
                   top - kSplitterGap + rectHeight(s));
            if (splitterPane) splitterPane->setRect(controlRect(CTL_SPLITTER));
        }
    }
    ShowWindow(info, infoShown ? SW_SHOW : SW_HIDE);
    if (splitter) ShowWindow(splitter, infoShown ? SW_SHOW : SW_HIDE);
    if (infoPane) infoPane->visible = infoShown;
    growWindow(infoShown ? height + kPaneGap : -(height + kPaneGap));
    // The plot pane goes below the info pane, or up to where it was; it
    // places itself (it may have done so already as the window grew).
    if (vistrel::plotPane* plot = plotPaneObject(); plot && plotShown)
        plot->fitToLayout(1);
    else if (plotShown)
        if (HWND plot = GetDlgItem(window, CTL_PLOT_PANE)) {
            const RECT p = controlRect(CTL_PLOT_PANE);
            const int32_t shift = infoShown ? height + kPaneGap : -(height + kPaneGap);
            moveTo(plot, p.left, p.top + shift, p.right, p.bottom + shift);
            InvalidateRect(plot, nullptr, TRUE);
        }
    CheckDlgButton(window, CTL_SHOW_INFO, infoShown ? BST_CHECKED : BST_UNCHECKED);
    RECT below = clientRect;
    below.top = list.bottom;
    InvalidateRect(window, &below, TRUE);
    fitWindowBottom();
    // The browsed experiment's info pane follows.
    if (auto* other = dynamic_cast<vistrel::experimentInfoPane*>(experimentInfoPane);
        other && experimentBrowsing) {
        other->setShown(infoShown, 0);
        showExperimentSelectionInPanes();
    }
    if (auto* plot = dynamic_cast<vistrel::experimentPlotPane*>(experimentPlotPane);
        plot && experimentBrowsing && plot->visible)
        plot->fitToLayout(1);
}

void vornObjectBrowser::togglePlot() {
    HWND plot = GetDlgItem(window, CTL_PLOT_PANE);
    if (!plot) return;
    vistrel::plotPane* pane = plotPaneObject();
    if (pane) pane->setAspect(keepAspect);
    heldPanes held{infoPane,       splitterPane,       objectList,        plotPane,
                   experimentList, experimentInfoPane, experimentPlotPane};
    plotShown = !plotShown;
    const RECT list = controlRect(CTL_OBJECT_TREE);
    const RECT p = controlRect(CTL_PLOT_PANE);
    const int32_t height = rectHeight(p);
    int32_t right = list.right;
    const int32_t top = plotPaneTop(&right);
    if (plotShown) moveTo(plot, list.left, top, right, top + height);
    if (pane) {
        pane->setRect(controlRect(CTL_PLOT_PANE));
        pane->showPane(0, plotShown);
    } else {
        ShowWindow(plot, plotShown ? SW_SHOW : SW_HIDE);
        if (plotPane) plotPane->visible = plotShown;
    }
    const int32_t bottom = top + height;
    const int32_t g = height + clientRect.bottom < bottom + kPlotMargin
                          ? bottom - clientRect.bottom + kPlotMargin
                          : height;
    growWindow(plotShown ? g : -g);
    CheckDlgButton(window, CTL_SHOW_PLOT, plotShown ? BST_CHECKED : BST_UNCHECKED);
    RECT below = clientRect;
    below.top = list.bottom;
    InvalidateRect(window, &below, TRUE);
    fitWindowBottom();
    // The browsed experiment's plot pane follows.
    if (auto* other = dynamic_cast<vistrel::experimentPlotPane*>(experimentPlotPane);
        other && experimentBrowsing) {
        other->setAspect(keepAspect);
        other->showPane(0, plotShown);
    }
}

// The info and plot panes as the stored record asked for them: both start
// hidden, take their stored heights when the geometry is remembered, and
// are shown again.
void vornObjectBrowser::restoreStoredPanes() {
    const int32_t askedInfo = infoShown;
    const int32_t askedPlot = plotShown;
    infoShown = 0;
    plotShown = 0;
    if (splitterPane) splitterPane->hide();
    const auto takeHeight = [this](int32_t id, const prefsRect& stored) {
        HWND control = GetDlgItem(window, id);
        const int32_t height = stored.bottom - stored.top;
        if (!control || !rememberGeometry || height <= 0) return;
        const RECT r = controlRect(id);
        moveTo(control, r.left, r.top, r.right, r.top + height);
    };
    if (askedInfo) {
        takeHeight(CTL_INFO_PANE, storedInfoRect);
        toggleInfo();
    }
    if (askedPlot) {
        takeHeight(CTL_PLOT_PANE, storedPlotRect);
        togglePlot();
    }
}

// The modal form's prompt, Cancel and OK: one row 10 pixels above the
// client's bottom (below every pane, fitWindowBottom makes room for it),
// OK at the object list's right edge with Cancel beside it, and the prompt
// reaching from its own left edge to Cancel.
void vornObjectBrowser::placeModalControls() {
    if (!isModal) return;
    HWND prompt = GetDlgItem(window, CTL_PROMPT);
    HWND cancel = GetDlgItem(window, CTL_MODAL_CANCEL);
    HWND ok = GetDlgItem(window, CTL_MODAL_OK);
    if (!prompt || !cancel || !ok) return;
    const RECT p = controlRect(CTL_PROMPT), c = controlRect(CTL_MODAL_CANCEL),
               o = controlRect(CTL_MODAL_OK);
    RECT client{};
    GetClientRect(window, &client);
    const int32_t dy = client.bottom - kPlotMargin - std::max({p.bottom, c.bottom, o.bottom});
    const int32_t dx = controlRect(CTL_OBJECT_TREE).right - o.right;
    const int32_t promptGap = c.left - p.right;
    const auto place = [this](HWND w, int32_t id, const RECT& r) {
        moveTo(w, r.left, r.top, r.right, r.bottom);
        if (myPane* pane = rootPane ? rootPane->findPane(id) : nullptr) pane->setRect(r);
    };
    place(ok, CTL_MODAL_OK, RECT{o.left + dx, o.top + dy, o.right + dx, o.bottom + dy});
    place(cancel, CTL_MODAL_CANCEL, RECT{c.left + dx, c.top + dy, c.right + dx, c.bottom + dy});
    place(prompt, CTL_PROMPT, RECT{p.left, p.top + dy, c.left + dx - promptGap, p.bottom + dy});
}

// The height of the modal form's row of prompt, Cancel and OK.
int32_t vornObjectBrowser::modalRowHeight() const {
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (int32_t id : {CTL_PROMPT, CTL_MODAL_CANCEL, CTL_MODAL_OK}) {
        const RECT r = controlRect(id);
        top = std::min<int32_t>(top, r.top);
        bottom = std::max<int32_t>(bottom, r.bottom);
    }
    return bottom > top ? bottom - top : 0;
}

bool vornObjectBrowser::windowAlive() const {
    return window && IsWindow(window) && objectTree && IsWindow(objectTree);
}

// The splitter's and the shown panes' rectangles as they stand, for the
// record.
void vornObjectBrowser::takePaneGeometry() {
    const auto toPrefs = [](const RECT& r) { return prefsRect{r.left, r.top, r.right, r.bottom}; };
    if (infoShown) {
        storedSplitterRect = toPrefs(controlRect(CTL_SPLITTER));
        storedInfoRect = toPrefs(controlRect(CTL_INFO_PANE));
    }
    if (plotShown) storedPlotRect = toPrefs(controlRect(CTL_PLOT_PANE));
}

void vornObjectBrowser::hideInfoIfSqueezed(int32_t y) {
    if (clientRect.bottom - y >= kSqueezedInfo) return;
    toggleInfo();
    infoShown = 0;
    CheckDlgButton(window, CTL_SHOW_INFO, BST_UNCHECKED);
}

// The client bottom 20 pixels below the lowest shown pane, else the list;
// the modal form's row of prompt and buttons comes below that one, 10
// pixels from it and from the bottom.
void vornObjectBrowser::fitWindowBottom() {
    int32_t reference = controlRect(CTL_OBJECT_TREE).bottom;
    if (plotShown && GetDlgItem(window, CTL_PLOT_PANE))
        reference = controlRect(CTL_PLOT_PANE).bottom;
    else if (infoShown && GetDlgItem(window, CTL_INFO_PANE))
        reference = controlRect(CTL_INFO_PANE).bottom;
    const int32_t below = isModal ? kPlotMargin + modalRowHeight() + kPlotMargin : kPaneGap;
    {
        heldPanes held{objectList,     splitterPane,       infoPane,          plotPane,
                       experimentList, experimentInfoPane, experimentPlotPane};
        growWindow(reference + below - clientRect.bottom);
    }
    placeModalControls();
}

void vornObjectBrowser::fitListHeight() {
    if (!rememberGeometry || isModal || !objectTree || listHeight <= 0) return;
    const RECT list = controlRect(CTL_OBJECT_TREE);
    MoveWindow(objectTree, list.left, list.top, rectWidth(list), listHeight, TRUE);
    if (objectList) objectList->trackTreeRect();
    fitWindowBottom();
}

void vornObjectBrowser::relayoutButtons() {
    HWND lowest = lowestLeftButton();
    if (!lowest) return;
    const int32_t oldTop = paneAreaTop();
    const RECT button = windowRectIn(lowest, window);
    buttonAreaBottom = button.bottom + kPaneGap;
    const RECT list = controlRect(CTL_OBJECT_TREE);
    if (objectTree && list.bottom < button.bottom) {
        MoveWindow(objectTree, list.left, list.top, rectWidth(list), button.bottom - list.top,
                   TRUE);
        if (objectList) objectList->trackTreeRect();
    }
    {
        heldPanes held{objectList, experimentList};
        growWindow(paneAreaTop() - oldTop);
    }
    fitWindowBottom();
}

}  // namespace vistrel
