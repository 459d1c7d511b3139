// Opening and closing the browser: the object's construction, its window
// (an MDI child of Vorn's client, or a top-level window for the modal
// browser), the controls re-created from the layout template with a pane
// each, the fonts, the hidden user buttons, and the destruction.
#include "Browser.h"
#include "PlotPane.h"
#include "VistrelErrors.h"
#include "VistrelResources.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace vistrel {
namespace {

// Builds and tears down the browser. openBrowser makes the object, publishes it as the module's
// theBrowser, and has buildWindow run init, buildLayout and the steps that fill the window. A
// non-zero code or an exception on that path ends in abandonBrowser; otherwise a modal run is
// already over and an MDI browser goes on to finishOpening. The window procedures pass messages to
// the object while theBrowser and the window's user data both name it, so setting and clearing
// these two decides when messages arrive. Teardown runs the derived destructor first, then
// genBrowser's.
constexpr char kBrowserClass[] = "QV_BrowserWindow";
constexpr char kModalClass[] = "Modal_Vistrel";
constexpr char kPlotPaneClass[] = "QV_BrowserPlotPane";
constexpr char kSeparatorClass[] = "QV_BrowserSeparatorPane";
constexpr DWORD kMdiChildStyle = 0x56CC0000;
// Off the screen to the right until the layout is done.
constexpr int kHiddenLeft = 10050;
constexpr int kHiddenTop = 50;
constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 500;
constexpr int kPlacementMargin = 10;
constexpr int kUserButtonGap = 3;
constexpr int kPopupListHeight = 200;
constexpr int kTreeIndent = 25;
constexpr DWORD kRichEditStyle = WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
// A negative height asks Windows for the height of the characters themselves, without internal
// leading; a positive one would mean the whole cell and give smaller text.
constexpr int kControlFontHeight = -12;

// The splitter paints white until its own procedure takes over.
LRESULT CALLBACK plainPaneProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(w, message, wParam, lParam);
}

// The application icon is the system's shared one, for the small icon too:
// without a small icon of its own the class gets a copy made for it at each
// registration, which under Wine leaves a little memory behind at each
// unregistration.
ATOM registerClass(const char* name, UINT style, WNDPROC proc, HBRUSH background, bool appIcon) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = module().moduleHandle;
    wc.hbrBackground = background;
    if (appIcon) {
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        wc.hIconSm = static_cast<HICON>(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }
    wc.lpszClassName = name;
    // A failed registration gives atom 0. init does not stop on it, but the destructor tests the
    // plot pane's and the separator's atoms before it unregisters their classes.
    const ATOM atom = RegisterClassExA(&wc);
    if (!atom) WindowsErrorToVornError(static_cast<int32_t>(GetLastError()));
    return atom;
}

// Windows refuses to unregister a class that still has windows, so call this after they are
// destroyed. A refusal goes to Vorn's history as a notice and the teardown continues.
void unregisterClass(const char* name) {
    if (UnregisterClassA(name, module().moduleHandle)) return;
    char line[80];
    std::snprintf(line, sizeof line, "Browser error in DestroyZULWindowClass: %d\r",
                  static_cast<int>(GetLastError()));
    ZULHistoryNotice(line);
}

// The LPARAM carries the address of the counter. Returning TRUE keeps EnumChildWindows going;
// FALSE would stop the count at the first control.
BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int32_t*>(count);
    return TRUE;
}

// Measures the font that a fresh device context of the window has selected, not the browser's list
// font. init compares the result with the stored width to notice changed font metrics; 0 means
// that no context was available.
int averageCharWidth(HWND w) {
    HDC dc = GetDC(w);
    if (!dc) return 0;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(w, dc);
    return tm.tmAveCharWidth;
}

}  // namespace

// The state is constructed at the first call and shared by every caller after that, so no code
// depends on the order in which globals are initialized.
moduleState& module() {
    static moduleState state;
    return state;
}

// ---- genBrowser -------------------------------------------------------------------

genBrowser::genBrowser() {
    std::memset(&prefs, 0, sizeof prefs);
}

// Runs after vornObjectBrowser's destructor, which has already taken the pane tree and, for a
// modal browser, the window. What is left here is the MDI window, the fonts, the classes and the
// bitmaps.
genBrowser::~genBrowser() {
    if (controlFont) DeleteObject(controlFont);
    // makeFonts may put one font in both members, so the comparison prevents a second delete of
    // the same handle.
    if (listFont && listFont != controlFont) DeleteObject(listFont);
    if (rootPane) {
        rootPane->deleteChildren();
        delete rootPane;
        rootPane = nullptr;
    }
    // Vorn may have destroyed the window together with its frame, hence IsWindow. An MDI child is
    // closed through its client with WM_MDIDESTROY, since DestroyWindow would leave the client's
    // own record of its children out of step.
    if (window && !isModal && IsWindow(window)) {
        ReportWindowStatus(window, WINDOW_ABOUT_TO_BE_DESTROYED, nullptr);
        SendMessageA(static_cast<HWND>(GetHostClientWindow()), WM_MDIDESTROY,
                     reinterpret_cast<WPARAM>(window), 0);
    }
    window = nullptr;
    // The classes go after the window because unregistering fails while a window of the class
    // exists.
    if (isModal)
        unregisterClass(kModalClass);
    else if (browserClass)
        unregisterClass(kBrowserClass);
    if (plotPaneClass) unregisterClass(kPlotPaneClass);
    if (separatorClass) unregisterClass(kSeparatorClass);
    if (statsOnBitmap) DeleteObject(statsOnBitmap);
    if (statsOffBitmap) DeleteObject(statsOffBitmap);
}

// Fills the record without touching the browser's other settings, apart from the font and the
// geometry flag. An error from Vorn is passed on; having no stored preferences is no error and
// leaves a zeroed record, whose size of 0 keeps init and recreateControls from using stored
// rectangles.
int genBrowser::loadPreferences() {
    prefsSize = kPrefsSize;
    std::memset(&prefs, 0, sizeof prefs);
    OwnedHandle stored;
    if (int err = GetZULPrefsHandle(stored.Out())) return err;
    if (!stored) return 0;
    // The size of the handle goes along because a stored record need not be as long as
    // browserPrefs.
    copyStoredPrefs(*stored.Get(), static_cast<size_t>(GetHandleSize(stored.Get())), prefs);
    if (prefsApply(prefs)) {
        userFontSet = prefs.userFontSet;
        listFontDescription = prefs.listFontDescription;
        rememberGeometry = prefs.rememberGeometry;
    }
    return 0;
}

// The window's user data is not set yet, so messages sent during creation get default handling
// from both window procedures. Returning 1 makes buildWindow stop, and openBrowser then deletes
// the object.
int genBrowser::init(int32_t modal) {
    moduleState& m = module();
    if (modal) {
        // Windows takes a system colour index plus one in place of a background brush. The plus
        // one keeps index 0 distinct from no brush at all.
        browserClass = registerClass(kModalClass, CS_HREDRAW | CS_VREDRAW, browserModalProc,
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), false);
        window = CreateWindowExA(0, kModalClass, "VORN Vistrel",
                                 WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 m.moduleHandle, nullptr);
        hostWindow = nullptr;
    } else {
        browserClass = registerClass(kBrowserClass, CS_HREDRAW | CS_VREDRAW, browserMdiProc,
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), true);
        window = CreateWindowExA(WS_EX_MDICHILD, kBrowserClass, kBrowserTitle, kMdiChildStyle,
                                 kHiddenLeft, kHiddenTop, kDefaultWidth, kDefaultHeight,
                                 static_cast<HWND>(GetHostClientWindow()),
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(GetTickCount())),
                                 m.moduleHandle, nullptr);
        if (window) {
            // The window stays hidden while its controls are made; finishOpening shows it.
            ShowWindow(window, SW_HIDE);
            MoveWindow(window, kHiddenLeft, kHiddenTop, kDefaultWidth, kDefaultHeight, FALSE);
        }
        hostWindow = window ? GetWindowPtrFromHWND(window) : nullptr;
        if (!window || !hostWindow) return 1;
    }
    if (!window) return 1;
    plotPaneClass =
        registerClass(kPlotPaneClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, plotPaneProc,
                      static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), true);
    separatorClass = registerClass(kSeparatorClass, CS_HREDRAW | CS_VREDRAW, plainPaneProc,
                                   static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), true);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, (style | 1 | 2) & ~WS_CLIPCHILDREN);
    // Stored geometry belongs to the font metrics it was measured with.
    if (rememberGeometry && prefs.averageCharWidth != averageCharWidth(window))
        rememberGeometry = 0;
    if (prefs.size > 0 && rememberGeometry) {
        const prefsRect& r = prefs.savedWindowRect;
        // Clearing the flag also affects later steps: recreateControls then leaves the lists at
        // their template places, and buildWindow sizes the window around the object list.
        if (r.left < 0 || r.top < 0) {
            rememberGeometry = 0;
            ZULHistoryNotice("Offsetting position from preferences\r");
        }
        MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    // Taken after the possible move, because recreateControls works out the extra width and height
    // from this client rectangle.
    GetClientRect(window, &clientRect);
    GetWindowRect(window, &windowRect);
    return 0;
}

// Leaves controlFont and listFont ready for the controls. With a user font that can be created the
// two are separate fonts. Otherwise one default font serves both, and the stored description is
// overwritten to match it.
void genBrowser::makeFonts() {
    LOGFONTA guiFont{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof guiFont, &guiFont);
    LOGFONTA control{};
    control.lfHeight = kControlFontHeight;
    control.lfWeight = FW_NORMAL;
    control.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(control.lfFaceName, guiFont.lfFaceName, sizeof control.lfFaceName);
    controlFont = CreateFontIndirectA(&control);
    listFont = CreateFontIndirectA(&listFontDescription);
    if (userFontSet && listFont) return;
    if (listFont) DeleteObject(listFont);
    listFont = nullptr;
    LOGFONTA& d = listFontDescription;
    d = LOGFONTA{};
    d.lfHeight = kControlFontHeight;
    d.lfWeight = FW_NORMAL;
    d.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(d.lfFaceName, guiFont.lfFaceName, sizeof d.lfFaceName);
    HFONT lists = nullptr;
    // On code page 1252 the font is built from the GUI font's face, or from Vorn's default font
    // when that face is empty. On other code pages the system's stock GUI font is used as it is,
    // which keeps its character set.
    if (GetACP() == 1252) {
        d.lfCharSet = ANSI_CHARSET;
        if (!d.lfFaceName[0]) getfontname(HostDefaultFontNumber(), d.lfFaceName);
        lists = d.lfFaceName[0] ? CreateFontIndirectA(&d) : controlFont;
    } else {
        lists = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    // The first control font is replaced below, so it is freed here unless it is itself the font
    // chosen for the lists.
    if (lists && lists != controlFont && controlFont) DeleteObject(controlFont);
    controlFont = lists;
    listFont = lists;
    userFontSet = lists ? 1 : 0;
}

myPane* genBrowser::createPaneForControl(HWND control, const RECT& r, int32_t id,
                                         int32_t* parentId) {
    myPane* pane = makePane(id);
    if (!pane) return nullptr;
    pane->window = control;
    pane->id = id;
    pane->owner = asPaneOwner();
    pane->visible = 0;
    pane->resizeMode = RESIZE_NONE;
    pane->setRect(r);
    // setUp runs last, when window, id, owner and rectangle are filled in. On failure the pane is
    // deleted but its control stays, to be destroyed with the browser window.
    if (pane->setUp() != 0) {
        delete pane;
        return nullptr;
    }
    *parentId = 0;
    return pane;
}

// Hangs a pane from its parent (the root): 10003 when the parent is not
// found, 10001 when the pane cannot be added; the pane is deleted then.
int genBrowser::attachPane(myPane* pane, int32_t parentId) {
    myPane* parent = rootPane->findPane(parentId);
    if (!parent) {
        delete pane;
        return ERR_BAD_PANE_REFERENCE;
    }
    if (parent->addChild(pane) != 0) {
        delete pane;
        return ERR_BAD_SUPERIOR;
    }
    return 0;
}

// Reads each control of the layout dialog and makes it again in the
// browser window, with its pane.
int genBrowser::recreateControls(HWND dialog) {
    moduleState& m = module();
    int32_t children = 0;
    EnumChildWindows(dialog, countChild, reinterpret_cast<LPARAM>(&children));
    if (children == 0) return ERR_TEMPLATE;

    RECT dialogRect{};
    if (!GetWindowRect(dialog, &dialogRect)) return BUILD_TEMPLATE_WINDOW;
    if (rememberGeometry) {
        extraWidth = clientRect.right - dialogRect.right;
        extraHeight = clientRect.bottom - dialogRect.bottom;
    }
    templateWidth = rectWidth(dialogRect);
    templateHeight = rectHeight(dialogRect);

    rootPane = new (std::nothrow) paintedRect;
    if (!rootPane) return BUILD_FAILED;
    rootPane->resizeMode = RESIZE_BOTH;
    rootPane->visible = 1;
    rootPane->setRect(dialogRect);
    controlCount = children;

    // The fonts must exist before the loop, which sends them to the new controls.
    makeFonts();

    // The dialog's rectangle includes its caption.
    const POINT origin{dialogRect.left, dialogRect.top + GetSystemMetrics(SM_CYCAPTION)};
    // Going through the ids, not the dialog's own child order, means the controls are created in
    // id order. An id that the template lacks is skipped without an error.
    for (int32_t id = CTL_SHOW_WAVES; id <= CTL_STATS_TOGGLE; ++id) {
        if (id == CTL_NOT_RECREATED) continue;
        HWND item = GetDlgItem(dialog, id);
        if (!item) continue;
        char className[64] = "";
        if (!GetClassNameA(item, className, sizeof className)) {
            if (DWORD err = GetLastError()) return static_cast<int>(err);
        }
        RECT r{};
        GetWindowRect(item, &r);
        // Turns screen coordinates into client ones. With the dialog at (100, 100) and a caption
        // 23 high, the origin is (100, 123), so a control at (110, 153) is created at (10, 30).
        OffsetRect(&r, -origin.x, -origin.y);
        char text[256] = "";
        GetWindowTextA(item, text, sizeof text);
        DWORD style = static_cast<DWORD>(GetWindowLongA(item, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(item, GWL_EXSTYLE));
        int height = rectHeight(r);
        if (id == CTL_INFO_PANE || id == CTL_EXPT_INFO_PANE) style |= kRichEditStyle;
        // For a combo box the height given at creation includes the list that drops down. The
        // template's own height could leave that list no room.
        if (id == CTL_FOLDER_POPUP) height = kPopupListHeight;

        // For a child window the menu parameter is its id. Keeping the template's id lets
        // GetDlgItem find the control in the browser window later.
        HWND control = CreateWindowExA(
            exStyle, className, text, style, r.left, r.top, rectWidth(r), height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m.moduleHandle, nullptr);
        if (!control) return BUILD_FAILED;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
        switch (id) {
            case CTL_FOLDER_TEXT:
                SendMessageA(control, WM_SETFONT,
                             reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
                break;
            case CTL_OBJECT_TREE:
            case CTL_EXPT_TREE:
                SendMessageA(control, TVM_SETINDENT, kTreeIndent, 0);
                // Done before the pane takes its rectangle further down, so that the pane gets the
                // stored list place and not the template's.
                if (prefs.size > 0 && rememberGeometry) {
                    const prefsRect& l = prefs.savedListRect;
                    MoveWindow(control, l.left, l.top, l.right - l.left, l.bottom - l.top, FALSE);
                }
                SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
                break;
            // Keeps this button's class, styles and place as the model for makeUserButtons.
            // Without it the class name stays empty and no user button can be created.
            case CTL_EXEC_CMD:
                std::memcpy(userButtonClass, className, sizeof userButtonClass);
                userButtonStyle = style;
                userButtonExStyle = exStyle;
                userButtonRect = r;
                break;
            case CTL_STATS_TOGGLE:
                SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP,
                             reinterpret_cast<LPARAM>(statsOffBitmap));
                break;
            default: break;
        }
        // These controls start hidden. This must come before the pane's visible flag is read from
        // the control's style.
        if (id == CTL_DONE_BROWSING || id == CTL_EXPT_TREE ||
            (id >= CTL_INFO_PANE && id <= CTL_EXPT_PLOT_PANE))
            ShowWindow(control, SW_HIDE);

        int32_t parentId = 0;
        myPane* pane = createPaneForControl(control, r, id, &parentId);
        if (!pane) return BUILD_FAILED;
        // Reads the control's own style bit. IsWindowVisible would answer no for every control
        // here, because the browser window itself is still hidden.
        pane->visible = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
        // Replaces the template rectangle set in createPaneForControl: a list may have been moved
        // since, and the folder popup was created with another height.
        pane->setRect(windowRectIn(control, window));
        SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
        // These are shortcuts to panes that rootPane's tree owns; they must not be deleted through
        // these members.
        switch (id) {
            case CTL_INFO_PANE: infoPane = pane; break;
            case CTL_EXPT_INFO_PANE: experimentInfoPane = pane; break;
            case CTL_PLOT_PANE: plotPane = pane; break;
            case CTL_EXPT_PLOT_PANE: experimentPlotPane = pane; break;
            case CTL_FOLDER_POPUP: folderPopup = static_cast<dataFolderPopup*>(pane); break;
            default: break;
        }
        if (id >= CTL_INFO_PANE && id <= CTL_PLOT_PANE) pane->resizeMode = RESIZE_BOTH;
        if (id == CTL_EXPT_INFO_PANE || id == CTL_EXPT_PLOT_PANE) pane->resizeMode = RESIZE_BOTH;
        if (int err = attachPane(pane, parentId)) return err;
    }
    return 0;
}

int genBrowser::buildLayout() {
    moduleState& m = module();
    // The bitmaps come first because recreateControls puts the off picture on the statistics
    // button. The button does not own it, so the destructor frees both, including one loaded when
    // the other failed.
    statsOnBitmap = LoadBitmapA(m.moduleHandle, MAKEINTRESOURCEA(BITMAP_STATS_ON));
    statsOffBitmap = LoadBitmapA(m.moduleHandle, MAKEINTRESOURCEA(BITMAP_STATS_OFF));
    if (!statsOnBitmap || !statsOffBitmap) return BUILD_FAILED;
    {
        hiddenDialog layout(m.moduleHandle, BROWSER_TEMPLATE, window);
        if (!layout.window) return BUILD_FAILED;
        // The pointer refers to a local object, so it is valid during recreateControls and is
        // cleared before the block ends.
        layoutDialog = &layout;
        const int err = recreateControls(layout.window);
        layoutDialog = nullptr;
        if (err) return err;
    }
    return makeUserButtons();
}

// Ten hidden buttons like Exec. Cmd, stacked below it 3 pixels apart, with
// ids 42 to 51; their windows go into the module's user-button table.
int genBrowser::makeUserButtons() {
    moduleState& m = module();
    const int32_t width = rectWidth(userButtonRect);
    const int32_t height = rectHeight(userButtonRect);
    // With the model button at top 100 and 20 high, the first user button is at 100 + 20 + 3 =
    // 123, the next at 146 and the tenth at 330.
    int32_t top = userButtonRect.top;
    for (int i = 0; i < kUserButtons; ++i) {
        top += height + kUserButtonGap;
        const int32_t id = CTL_FIRST_USER_BUTTON + i;
        HWND button = CreateWindowExA(userButtonExStyle, userButtonClass, "", userButtonStyle,
                                      userButtonRect.left, top, width, height, window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      m.moduleHandle, nullptr);
        if (!button) return BUILD_FAILED;
        ShowWindow(button, SW_HIDE);
        // The handle waits in the module's table until buildWindow copies it into the browser's
        // own records.
        m.userButtons[i].window = button;
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
        int32_t parentId = 0;
        RECT r{userButtonRect.left, top, userButtonRect.left + width, top + height};
        myPane* pane = createPaneForControl(button, r, id, &parentId);
        if (!pane) return BUILD_FAILED;
        SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
        if (int err = attachPane(pane, parentId)) return err;
    }
    return 0;
}

}  // namespace vistrel

namespace vistrel {

// ---- vornObjectBrowser -------------------------------------------------------------

vornObjectBrowser::vornObjectBrowser(const openArguments& args) : args_(args) {
    // The qualified call reads the stored record without applying it. Factory defaults are set
    // next and the override then applies the record, so stored values win over defaults. If the
    // read fails, no stored geometry is used.
    if (genBrowser::loadPreferences() != 0) rememberGeometry = 0;
    setFactoryDefaults();
    loadPreferences();
}

// Construction past the settings: the folder history and the window.
// 0, or the code of the step that failed.
int vornObjectBrowser::buildWindow() {
    moduleState& m = module();
    // A prompt, even an empty one, makes the browser modal; a null pointer makes it an MDI child.
    isModal = args_.prompt ? 1 : 0;
    if (int err = init(isModal)) return err;
    if (int err = buildLayout()) return err;
    objectTree = GetDlgItem(window, CTL_OBJECT_TREE);
    experimentTree = GetDlgItem(window, CTL_EXPT_TREE);
    finishLayout();
    if (makeObjectList() != 0) return BUILD_FAILED;
    linkSplitter();
    fitListHeight();
    enableButtons();
    if (!rememberGeometry) {
        // The window just holds the object list, with a margin.
        RECT tree{};
        if (objectTree) tree = windowRectIn(objectTree, window);
        RECT outer{}, inner{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        // Outer minus client size is the thickness of the frame. With the list ending at 250, an
        // outer width of 300 and a client width of 284, the window becomes 250 + 10 + 16 = 276
        // wide.
        const int32_t width = tree.right + kPlacementMargin + rectWidth(outer) - rectWidth(inner);
        const int32_t height =
            tree.bottom + kPlacementMargin + rectHeight(outer) - rectHeight(inner);
        MoveWindow(window, kPlacementMargin, kPlacementMargin, width, height, FALSE);
        GetClientRect(window, &clientRect);
        GetWindowRect(window, &windowRect);
        if (isModal) CenterHWND(window);
    }
    if (HWND edit = GetDlgItem(window, CTL_FOLDER_TEXT))
        folderEditRect = windowRectIn(edit, window);
    // From here browserOf recognises the window and its messages reach windowProcedure. Set
    // earlier, it would let them in before the lists and panes exist.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    for (int i = 0; i < kUserButtons; ++i) userButtons[i].window = m.userButtons[i].window;
    restoreUserButtons();
    // The modal run happens inside this call, and the window is gone when startModal returns, so
    // nothing that needs the window may follow.
    if (isModal) {
        applyModalArguments();
        startModal();
        return 0;
    }
    // Windows raises an interval of 1 ms to its minimum of 10 ms. The modal browser returned above
    // and does not get this timer.
    timerId = SetTimer(window, kBrowserTimerId, 1, nullptr);
    ArrowCursor();
    settingsChanged = 0;
    return 0;
}

// The order matters: the timer stops first, preferences are saved while the window, lists and
// panes exist, the experiment file is closed before its list is deleted, and theBrowser is cleared
// once the members that messages may need are gone.
vornObjectBrowser::~vornObjectBrowser() {
    moduleState& m = module();
    if (window) {
        ShowWindow(window, SW_HIDE);
        KillTimer(window, kBrowserTimerId);
        if (isModal) {
            // DestroyWindow sends its messages before it returns. theBrowser still names this
            // object, so they can reach windowProcedure while lists and panes are alive.
            DestroyWindow(window);
            window = nullptr;
        } else {
            savePreferences();
        }
    }
    leaveExperimentBrowsing();
    closeExperimentFile();
    delete experimentList;
    experimentList = nullptr;
    delete objectList;
    objectList = nullptr;
    // The panes go here and not in genBrowser's destructor because their owner pointer refers to
    // this derived object, which no longer exists when the base destructor runs.
    if (rootPane) {
        rootPane->deleteChildren();
        delete rootPane;
        rootPane = nullptr;
    }
    // browserOf answers null from now on, so the messages sent while genBrowser's destructor
    // destroys the MDI window get default handling and do not reach a half-destroyed object.
    if (m.theBrowser == this) m.theBrowser = nullptr;
    delete folderHistory;
    folderHistory = nullptr;
    // The records go back to the module's table and so outlast this browser. The handles are
    // cleared because their windows die with it; makeUserButtons fills in new ones at the next
    // opening.
    for (int i = 0; i < kUserButtons; ++i) {
        m.userButtons[i] = userButtons[i];
        m.userButtons[i].window = nullptr;
    }
}

void vornObjectBrowser::finishOpening() {
    // The stored record's animation and colour order go to the plot pane
    // now that it exists.
    if (vistrel::plotPane* plot = plotPaneObject(); plot && prefsApply(prefs)) {
        plot->animate = prefs.animate;
        plot->reverseColours = prefs.reverseColours;
    }
    ShowWindow(window, SW_SHOW);
    ReportWindowStatus(window, WINDOW_SHOWN, nullptr);
    // Activation during creation went unreported, since browserOf did not know the window yet. If
    // the MDI client already has it as the active child, Vorn is told here.
    if (reinterpret_cast<HWND>(SendMessageA(GetParent(window), WM_MDIGETACTIVE, 0, 0)) == window)
        ReportWindowStatus(window, WINDOW_ACTIVATED, nullptr);
    restoreStoredPanes();
    FolderHandle folder = nullptr;
    // A folder path waiting in folderPathText comes first. When there is none or it is not found,
    // the head of the folder history is shown.
    if (pendingFolderPath) FindFolderByPath(nullptr, folderPathText, &folder);
    if (!folder && folderHistory) folder = folderHistory->head()->folder;
    showFolder(folder);
    pendingFolderPath = 0;
}

namespace {

// Destroys a browser whose construction did not finish.
int abandonBrowser(vornObjectBrowser* browser) {
    delete browser;
    module().theBrowser = nullptr;
    ArrowCursor();
    return ERR_NOT_INITIALIZED;
}

}  // namespace

int openBrowser(const openArguments& args) {
    moduleState& m = module();
    SpinCursor();
    // Registers the common control classes, such as the tree view, before the layout dialog that
    // may contain them is created.
    InitCommonControls();
    vornObjectBrowser* browser = nullptr;
    try {
        browser = new vornObjectBrowser(args);
        // Published before the window is built, because browserOf needs theBrowser as well as the
        // user data, and the modal loop runs inside buildWindow.
        m.theBrowser = browser;
        ++m.browserSerial;
        browser->folderHistory = new folderPath;
        browser->folderHistory->resetPath();
        if (browser->buildWindow() != 0) return abandonBrowser(browser);
    } catch (...) {
        // Whatever failed while the object was built (memory, above all),
        // the half-built browser goes and the opening answers 10004.
        return abandonBrowser(browser);
    }
    // The modal browser's loop has run inside its construction. A command
    // that its OK ran and that failed ends CreateBrowser with its code.
    if (browser->isModal) {
        const int result = browser->modalCommandResult();
        delete browser;
        m.theBrowser = nullptr;
        ArrowCursor();
        return result;
    }
    browser->finishOpening();
    ArrowCursor();
    return 0;
}

void closeBrowser() {
    moduleState& m = module();
    vornObjectBrowser* browser = m.theBrowser;
    if (!browser) return;
    // The modal browser is inside its own loop: closing it (its close box,
    // Alt+F4, Vorn's close or clean-up message) ends the run as Cancel
    // does, and openBrowser destroys the object once the loop has returned.
    if (browser->isModal) {
        if (browser->window) browser->finishModal(false);
        return;
    }
    // Runs both destructors and destroys the window, so a caller inside one of the object's
    // methods must not touch the object after this returns.
    delete browser;
    m.theBrowser = nullptr;
}

// ---- window procedures -------------------------------------------------------------

namespace {

// Compares the user data as a plain pointer and never follows it. A window still being built, or
// one whose browser is no longer theBrowser, therefore gives null.
vornObjectBrowser* browserOf(HWND w) {
    vornObjectBrowser* browser = module().theBrowser;
    const auto data = reinterpret_cast<vornObjectBrowser*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    return browser && data == browser ? browser : nullptr;
}

}  // namespace

LRESULT CALLBACK browserMdiProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Vorn keeps the list of its plug-in windows, the front one among them,
    // from what each module reports of its own: the browser is in it from
    // finishOpening to its destruction, by the name it gives when Vorn asks
    // (message 17), so that commands that name windows find it. Its window
    // reports nothing while it is built or destroyed.
    if (message == WM_MDIACTIVATE && browserOf(w))
        ReportWindowStatus(
            w, reinterpret_cast<HWND>(lParam) == w ? WINDOW_ACTIVATED : WINDOW_DEACTIVATED,
            nullptr);
    // Vorn sees each message first, with a last argument of 0; a non-zero answer ends the handling
    // here. The second call below, with 1, follows the browser's own handling.
    if (ForwardWinMessageToHost(w, message, wParam, lParam, 0)) return 0;
    if (vornObjectBrowser* browser = browserOf(w)) {
        LRESULT ignored = 0;
        // The result is dropped because an MDI child must still pass its messages to
        // DefMDIChildProcA, which does the activation, sizing and menu work. The modal procedure,
        // in contrast, returns the browser's result when the message was handled.
        browser->windowProcedure(w, message, wParam, lParam, &ignored);
    }
    // The browser may have closed itself while handling the message, taking this window with it.
    // The handle must not go to Vorn or to the default procedure then.
    if (!IsWindow(w)) return 0;
    ForwardWinMessageToHost(w, message, wParam, lParam, 1);
    return DefMDIChildProcA(w, message, wParam, lParam);
}

LRESULT CALLBACK browserModalProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (vornObjectBrowser* browser = browserOf(w))
        if (browser->windowProcedure(w, message, wParam, lParam, &result)) return result;
    return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace vistrel
