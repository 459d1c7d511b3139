// The browser's settings: the factory defaults, the stored record applied
// to the browser, and the record built from the browser and stored.
#include "Browser.h"
#include "PlotPane.h"

#include <cstring>

namespace vistrel {
namespace {

// 1 + 2 + 4 + 8, the bits of the find dialog's waves, variables, strings and folders boxes, so a
// first search covers all four kinds.
constexpr int32_t kAllFindKinds = 15;
constexpr int32_t kLastSlashK = 2;
constexpr int32_t kResetRequested = 2;
constexpr char kDefaultFontStyle[] = "Regular";

// Cuts the text to N - 1 characters and always terminates it; with N of 8, "Regular" just fits as
// 7 characters and the null. At most N - 1 characters of the source are examined, so a full field
// without a terminator is not overrun.
template <size_t N>
void copyText(char (&to)[N], const char* from) {
    const size_t n = strnlen(from, N - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

prefsRect toPrefsRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void vornObjectBrowser::setFactoryDefaults() {
    showWaves = showVariables = showStrings = 1;
    findFlags = kAllFindKinds;
    findText[0] = command1[0] = command2[0] = command3[0] = '\0';
    exitCommand[0] = userMenuCommand[0] = userMenu[0] = '\0';
    executeMode = 1;
    sortOrder = 0;
    rememberGeometry = 0;
    resetPosition = 0;
    slashK = 0;
    saveOnlyDisplayedTypes = 0;
    userLevel = 0;
    keepAspect = 0;
    echoCommands = 1;
    updateOnlyInFront = 0;
    copyText(fontStyle, kDefaultFontStyle);
    storedSplitterRect.top = 0;
    pendingTopRow = -1;
    tipPending = tipsArmed = 0;
    experimentBrowsing = 0;
    infoEditPending = 0;
    userButtonCount = 0;
    // The buttons come from the module, not from constants. Every slot is copied, and those with a
    // command are counted even when empty slots lie between them.
    for (int i = 0; i < kUserButtons; ++i) {
        userButtons[i] = module().userButtons[i];
        if (userButtons[i].command[0]) ++userButtonCount;
    }
}

// Slot 3: the stored record's settings, when its size and version match.
int vornObjectBrowser::loadPreferences() {
    const browserPrefs& p = prefs;
    // A refused record returns before any setting is touched, so the browser keeps the values it
    // already had.
    if (!prefsApply(p)) return -1;
    showWaves = p.showWaves;
    showVariables = p.showVariables;
    showStrings = p.showStrings;
    updateOnlyInFront = p.updateOnlyInFront;
    findFlags = p.findFlags;
    infoShown = p.infoShown;
    plotShown = p.plotShown;
    storedSplitterRect = p.savedSplitterRect;
    storedInfoRect = p.savedInfoRect;
    storedPlotRect = p.savedPlotRect;
    rememberGeometry = p.rememberGeometry;
    // The window position and list height are taken over only when the user asked for them to be
    // remembered; the pane rectangles above are read either way.
    if (rememberGeometry) {
        std::memcpy(unusedWords, p.reserved148, sizeof p.reserved148);
        unusedWords[2] = p.windowLeft;
        unusedWords[3] = p.windowTop;
        listHeight = p.listHeight;
    }
    copyText(fontStyle, p.fontStyle);
    resetPosition = p.resetPosition;
    // A value out of range falls back to 0 and is not clamped to the nearest limit: a stored 3
    // becomes 0, not 2.
    slashK = p.slashK >= 0 && p.slashK <= kLastSlashK ? p.slashK : 0;
    saveOnlyDisplayedTypes = p.saveOnlyDisplayedTypes == 1 ? 1 : 0;
    sortOrder = p.sortOrder;
    userLevel = p.userLevel;
    copyText(command1, p.command1);
    copyText(command2, p.command2);
    copyText(command3, p.command3);
    copyText(userMenuCommand, p.userMenuCommand);
    copyText(userMenu, p.userMenu);
    keepAspect = p.keepAspect;
    echoCommands = p.echoCommands;
    return 0;
}

// Fills only the geometry fields of prefs and stores nothing itself; savePreferences calls it
// before copying the record out. With geometry not remembered, the window and list rectangles and
// the window position are zeroed.
void vornObjectBrowser::saveGeometry() {
    browserPrefs& p = prefs;
    if (!rememberGeometry || !objectTree) {
        p.savedWindowRect = p.savedListRect = prefsRect{};
        p.windowLeft = p.windowTop = 0;
        return;
    }
    // A window destroyed under the browser has nothing left to measure: the
    // record keeps the geometry it last had.
    if (!windowAlive()) return;
    HWND client = static_cast<HWND>(GetHostClientWindow());
    POINT clientOrigin{0, 0};
    // Gives the screen position of the client window's top left corner, which is subtracted below
    // to make the window's rectangle relative to it.
    MapWindowPoints(client, nullptr, &clientOrigin, 1);
    RECT w = vistrel::windowRect(window);
    const RECT list = vistrel::windowRect(objectTree);
    listHeight = rectHeight(list);
    p.listHeight = listHeight;
    // The screen position has to be taken before OffsetRect shifts the rectangle.
    p.windowLeftScreen = w.left;
    p.windowTopScreen = w.top;
    // The stored width ends 10 pixels right of the list, whatever the window's real right edge is.
    w.right = list.right + 10;
    // With the client's origin at 100, 80, a window at screen position 340, 200 is stored at 240,
    // 120.
    OffsetRect(&w, -clientOrigin.x, -clientOrigin.y);
    p.savedWindowRect = toPrefsRect(w);
    p.windowLeft = w.left;
    p.windowTop = w.top;
    p.savedListRect = toPrefsRect(windowRectIn(objectTree, window));
    HDC dc = GetDC(window);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(window, dc);
    p.averageCharWidth = tm.tmAveCharWidth;
}

// Fills prefs from the browser, then stores a copy of it. The order matters: pane rectangles are
// taken while the panes are shown, the window is measured with them hidden, and they come back
// after the store. Returns -1 when no block can be had, otherwise the result of the store.
int vornObjectBrowser::savePreferences() {
    // The window goes back to its normal width first.
    if (experimentBrowsing) leaveExperimentBrowsing();
    // Obtained before prefs is changed or a pane hidden, so a failure here has neither to undo.
    OwnedHandle block(NewHandle(prefsSize));
    if (!block) return -1;
    browserPrefs& p = prefs;
    p.size = prefsSize;
    p.showWaves = showWaves;
    p.showVariables = showVariables;
    p.showStrings = showStrings;
    p.updateOnlyInFront = updateOnlyInFront;
    p.findFlags = findFlags;
    p.rememberGeometry = rememberGeometry;
    p.infoShown = infoShown;
    p.plotShown = plotShown;
    p.version = kPrefsVersion;
    p.wasOpen = 1;
    copyText(p.fontStyle, fontStyle);
    if (rememberGeometry && windowAlive()) {
        takePaneGeometry();
        p.savedSplitterRect = storedSplitterRect;
        // A pane that is not shown keeps the rectangle already in the record.
        if (infoShown) p.savedInfoRect = storedInfoRect;
        if (plotShown) p.savedPlotRect = storedPlotRect;
    }
    p.keepAspect = keepAspect;
    // The plot pane's own settings, as its menu and ModifyBrowser left them.
    if (const vistrel::plotPane* plot = plotPaneObject()) {
        p.animate = plot->animate;
        p.reverseColours = plot->reverseColours;
        // Replaces the browser's own value set above, which stands only when there is no plot
        // pane.
        p.keepAspect = plot->keepAspect;
    }
    // The window is measured without its panes: the stored size is the one
    // the next browser opens with, before it shows the panes again.
    const bool hideInfo = infoShown && windowAlive();
    // Both answers are kept in locals so that exactly the panes hidden here are shown again at the
    // end. The shown flags went into the record earlier, before the toggling.
    const bool hidePlot = plotShown && windowAlive();
    if (hidePlot) togglePlot();
    if (hideInfo) toggleInfo();
    saveGeometry();
    p.userFontSet = userFontSet;
    p.listFontDescription = listFontDescription;
    p.slashK = slashK;
    p.sortOrder = sortOrder;
    // Only a requested reset, 2, is carried into the record; any other value is stored as 0.
    p.resetPosition = resetPosition == kResetRequested ? kResetRequested : 0;
    p.saveOnlyDisplayedTypes = saveOnlyDisplayedTypes;
    p.userLevel = userLevel;
    copyText(p.command1, command1);
    copyText(p.command2, command2);
    copyText(p.command3, command3);
    copyText(p.userMenuCommand, userMenuCommand);
    copyText(p.userMenu, userMenu);
    p.echoCommands = echoCommands;
    // The copy waits until every field is filled, since later changes to prefs would not reach the
    // block.
    std::memcpy(*block.Get(), &p, static_cast<size_t>(prefsSize));
    const int result = SaveZULPrefsHandle(block.Get());
    // The panes return whether or not the store succeeded, in the reverse of the order in which
    // they were hidden.
    if (hideInfo) toggleInfo();
    if (hidePlot) togglePlot();
    return result;
}

}  // namespace vistrel
