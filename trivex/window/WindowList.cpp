/*
 * Holds the plot windows in a doubly linked chain behind a head node that carries no window, and
 * passes host messages, idle time, closing and menu updates on to them. newTrivex appends at the
 * tail; windows are deleted in closeSequence and disposeAll. A close comes either directly through
 * closeWindow or as a request that idle later finds and hands to closeRequested; both run
 * closeSequence. currentWindow is a shared pointer into the chain that owns nothing, so it must be
 * cleared or chosen again whenever its window goes.
 */
#include "WindowList.h"

#include "NameRules.h"
#include "SmallRoutines.h"
#include "PlotWindow.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

namespace trivex {

plotWindow* currentWindow = nullptr;
int32_t killInProgress = 0;
windowList* theWindowList = nullptr;

namespace {

constexpr char kWindowClass[] = "QV_TrivexWindow";
constexpr char kDefaultBaseName[] = "Trivex";
// Vorn's name space and object kind of window names.
constexpr int32_t kWindowNameSpace = 4;
constexpr int32_t kWindowNameKind = 5;
constexpr size_t kMaxTitle = 255;
constexpr size_t kMaxUniqueBase = 30;
constexpr int32_t kRefusalsBeforeAlert = 4;
constexpr int32_t kProcedureOptions = 5;
constexpr int32_t kPlotWindowMenu = 107;
constexpr int32_t kPlotsMenu = 117;
// More waves than this in the current folder count as every kind.
constexpr int32_t kMaxScannedWaves = 51;

// The answers of DoWindowRecreationDialog as closeSequence tests them.
enum RecreationAnswer : int { RECREATE_CANCEL = 0, RECREATE_SAVE = 1, RECREATE_REPLACE = 2 };

bool isWindowClass(HWND w) {
    char name[32] = "";
    GetClassNameA(w, name, sizeof name);
    return std::strcmp(name, kWindowClass) == 0;
}

HWND handleOf(const plotWindow* w) {
    return w ? w->nativeHandle() : nullptr;
}

// Windows keeps a window's coordinates in 16 bits (its messages carry
// them so): a rectangle beyond them cannot be a window's.
constexpr int32_t kLargestCoordinate = 32767;

// Whether /W's rectangle places the window: its right edge right of its
// left, its bottom below its top, all of it within the coordinates a window
// can have. Any other rectangle (empty, inverted, NaN, huge) leaves the
// window at its default place and size.
bool placesWindow(const windowRect& r) {
    // The range is tested before any subtraction, so the width and height that newTrivex computes
    // are at most 65534 and cannot overflow.
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        if (v < -kLargestCoordinate || v > kLargestCoordinate) return false;
    return r.right > r.left && r.bottom > r.top;
}

HWND infoHandleOf(const plotWindow* w) {
    return w && w->infoPanel() ? static_cast<HWND>(w->infoPanel()->windowHandle()) : nullptr;
}

}  // namespace

int createWindowList() {
    theWindowList = new (std::nothrow) windowList;
    return theWindowList ? 0 : ERR_NOMEM;
}

// The destructor deletes the remaining windows while theWindowList is still set; the pointer
// becomes null only afterwards.
void disposeWindowList() {
    delete theWindowList;
    theWindowList = nullptr;
}

windowList::windowList() = default;

windowList::~windowList() {
    disposeAll();
}

// Walks from the first window, so the cost grows with the index. An index at or past the end gives
// null.
plotWindow* windowList::at(int32_t index) const {
    node* n = head_.next;
    for (int32_t i = 0; n && i < index; ++i) n = n->next;
    return n ? n->window : nullptr;
}

// Compares pointers without looking into the window, so idle can use it to ask whether a
// remembered window still exists.
windowList::node* windowList::nodeOf(const plotWindow* window) const {
    for (node* n = head_.next; n; n = n->next)
        if (n->window == window) return n;
    return nullptr;
}

// The head node guarantees a previous node, so only the next one needs a null test. This frees the
// node alone: the window stays with the caller, and count_ is the caller's to adjust.
void windowList::unlink(node* n) {
    n->previous->next = n->next;
    if (n->next) n->next->previous = n->previous;
    if (tail_ == n) tail_ = n->previous;
    delete n;
}

void windowList::updateTypeFlags() const {
    SetZULType(count_ > 0 ? TYPE_FLAGS_WITH_WINDOWS : TYPE_FLAGS_WITHOUT_WINDOWS);
}

// A name without a conflict is taken as it is. Otherwise the host numbers a base: for "Plot_12"
// the digits after the last underscore are dropped, leaving "Plot", and "Plot_" is handed on, so
// that copies of copies do not pile up suffixes. "Plot_a" keeps its ending and becomes "Plot_a_".
int windowList::uniqueName(const char* given, char* name) {
    if (CheckNameConflict(nullptr, kWindowNameKind, given) == 0) {
        std::strcpy(name, given);
        return 0;
    }
    // A numbered suffix "_digits" is dropped before a new one is made.
    std::string base = given;
    const size_t underscore = base.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < base.size() &&
        base.find_first_not_of("0123456789", underscore + 1) == std::string::npos)
        base.resize(underscore);
    if (base.size() > kMaxUniqueBase) base.resize(kMaxUniqueBase);
    base += '_';
    int32_t suffix = 1;
    return MakeUniqueName(kWindowNameSpace, base.c_str(), name, &suffix);
}

// Settles the name first, then allocates the node, then creates the window, and links the node
// only once the window exists. A failure at any of these steps therefore leaves the chain and
// count_ as they were.
int windowList::newTrivex(const char* title, const char* name, int32_t killMode,
                          const windowRect* rect, int32_t showInfo, plotWindow** made) {
    modified_ = 1;
    char unique[NAME_BUFFER_SIZE] = "";
    int err = 0;
    if (name && *name) {
        char cut[NAME_BUFFER_SIZE];
        copyName(cut, name);
        err = uniqueName(cut, unique);
    } else {
        int32_t suffix = 0;
        err = MakeUniqueName(kWindowNameSpace, kDefaultBaseName, unique, &suffix);
    }
    if (err) {
        updateTypeFlags();
        return err;
    }
    // A title equal to the name asked for is the name's own title (as a
    // recreation macro writes it): it follows the name when that had to be
    // made unique, so that a replayed window is told from its original.
    const bool ownTitle = title && *title && name && std::strcmp(title, name) == 0;
    std::string windowTitle =
        (title && *title && !ownTitle) ? std::string(title) : std::string(unique);
    if (windowTitle.size() > kMaxTitle) windowTitle.resize(kMaxTitle);

    node* n = new (std::nothrow) node;
    if (!n) {
        ZULHistoryNotice("Failed to get a link.\r");
        updateTypeFlags();
        return ERR_NOMEM;
    }
    plotWindow* window = nullptr;
    err = createTrivex(killMode, showInfo, &window);
    if (err) {
        // The node goes with the failure: the chain keeps only windows.
        delete n;
        updateTypeFlags();
        return err;
    }
    n->window = window;
    // The old tail has to be read before tail_ moves. In an empty chain the tail is the head node,
    // so the first window needs no special case.
    n->previous = tail_;
    tail_->next = n;
    tail_ = n;
    window->setName(unique);
    window->setTitle(windowTitle.c_str());
    // The window is placed before it is shown, so it does not appear at the default place and then
    // jump.
    if (rect && placesWindow(*rect)) {
        window->placeNativeWindow(rect->left, rect->top, rect->right - rect->left,
                                  rect->bottom - rect->top);
    }
    ShowWindow(handleOf(window), SW_SHOW);
    ReportWindowStatus(handleOf(window), WINDOW_SHOWN, nullptr);
    ++count_;
    updateTypeFlags();
    if (made) *made = window;
    return 0;
}

// Takes the first node anew in each round, because the previous one is gone. Each node is unlinked
// before its window is deleted, so a search of the chain during the destructor does not meet a
// half-destroyed window.
void windowList::disposeAll() {
    while (node* n = head_.next) {
        plotWindow* w = n->window;
        unlink(n);
        delete w;
    }
    count_ = 0;
    currentWindow = nullptr;
    modified_ = 1;
    SetZULType(TYPE_FLAGS_WITHOUT_WINDOWS);
}

// Matches the plot's own native handle only, not that of its info panel; ownsWindow is the test
// used where a panel may be meant. The null test keeps a plot without a native handle from
// matching a null argument.
plotWindow* windowList::findByWindow(void* window) const {
    if (!window) return nullptr;
    for (node* n = head_.next; n; n = n->next)
        if (handleOf(n->window) == window) return n->window;
    return nullptr;
}

plotWindow* windowList::findByName(const char* name) const {
    if (!name) return nullptr;
    for (node* n = head_.next; n; n = n->next)
        if (n->window && namesEqual(n->window->sceneName(), name)) return n->window;
    return nullptr;
}

plotWindow* windowList::findByNameOrFront(const char* name) const {
    return !name || !*name ? frontWindow() : findByName(name);
}

// Leaves currentWindow as it was when there is no front window.
plotWindow* windowList::makeFrontWindowCurrent() {
    plotWindow* front = frontWindow();
    if (front) currentWindow = front;
    return front;
}

// Goes down the stacking order of the host's client area from the top and returns the first window
// that belongs to this module, has the plot window class and is in the chain. The last test passes
// over a native window whose plot has already been unlinked.
plotWindow* windowList::frontWindow() const {
    if (count_ == 0) return nullptr;
    HWND client = static_cast<HWND>(GetHostClientWindow());
    void* module = GetThisZULModule();
    for (HWND w = GetTopWindow(client); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (reinterpret_cast<void*>(GetWindowLongPtrA(w, GWLP_USERDATA)) != module) continue;
        if (!isWindowClass(w)) continue;
        if (plotWindow* found = findByWindow(w)) return found;
    }
    return nullptr;
}

void* windowList::windowHandleOfName(const char* name) const {
    for (node* n = head_.next; n; n = n->next)
        if (n->window && namesEqual(n->window->sceneName(), name)) return handleOf(n->window);
    return nullptr;
}

// Each name is followed by a semicolon, the last one too: windows A and B give "A;B;", and no
// windows give an empty string.
int windowList::storeWindowNames() const {
    std::string names;
    for (node* n = head_.next; n; n = n->next) {
        names += n->window->sceneName();
        names += ';';
    }
    return SetOrCreateStrVar("S_TrivexNames", names.c_str(), 1);
}

// Nothing is deleted here, so the window stays valid for the caller; idle does the closing when it
// finds the request.
void windowList::requestClose(void* window) {
    if (plotWindow* w = findByWindow(window)) w->requestClose();
}

// Accepts any handle that the plot claims as its own, and hides the info panel together with the
// plot.
void windowList::hideWindow(void* window) {
    for (node* n = head_.next; n; n = n->next) {
        plotWindow* w = n->window;
        if (!w->ownsWindow(window)) continue;
        ShowWindow(handleOf(w), SW_HIDE);
        ReportWindowStatus(handleOf(w), WINDOW_HIDDEN, nullptr);
        if (HWND info = infoHandleOf(w)) ShowWindow(info, SW_HIDE);
        return;
    }
}

void windowList::showWindow(void* window) {
    plotWindow* w = findByWindow(window);
    if (!w) return;
    ShowWindow(handleOf(w), SW_SHOW);
    ReportWindowStatus(handleOf(w), WINDOW_SHOWN, nullptr);
    if (w->infoPanel()) w->infoPanel()->show();
}

void windowList::showAll() {
    for (node* n = head_.next; n; n = n->next) {
        plotWindow* w = n->window;
        ShowWindow(handleOf(w), SW_SHOW);
        ReportWindowStatus(handleOf(w), WINDOW_SHOWN, nullptr);
        w->fitInFrame();
        if (w->infoPanel()) w->infoPanel()->show();
    }
}

// Returns 0 when the sequence ran through, and also when the user cancelled a close that did not
// come from idle. From idle, -1 means refused and 1 means cancelled; other values are errors.
// After a nonzero result the window still exists. After 0 it may have been deleted, so the caller
// must not touch it.
int windowList::closeSequence(plotWindow* w, int32_t quiet, bool fromIdle) {
    // A quiet value of 1 or a held Alt key skips both the refusal and the dialog.
    const bool ask = quiet != 1 && !isAltKeyDown();
    if (ask && w->closingMode() == KILL_REFUSE) {
        if (w->givesInToRefusedClose(kRefusalsBeforeAlert)) {
            MessageBoxA(handleOf(w),
                        "This Trivex Window should not be closed.  But since you insist...",
                        "Trivex", MB_OK);
        } else if (fromIdle) {
            return -1;
        }
    }
    if (ask && w->closingMode() == KILL_ASK) {
        char name[NAME_BUFFER_SIZE];
        copyName(name, w->sceneName());
        const int answer = DoWindowRecreationDialog(name);
        if (answer == RECREATE_CANCEL) {
            if (fromIdle) {
                w->dropCloseRequest();
                return 1;
            }
            return 0;
        }
        if (answer == RECREATE_SAVE || answer == RECREATE_REPLACE) {
            // The dialog can change the name in the buffer. The window is renamed before the macro
            // is written, so that the macro and the procedure are stored under the new name.
            if (std::strcmp(name, w->sceneName()) != 0) w->setName(name);
            TextHandle macro = nullptr;
            // An error in writing or storing the macro returns before the deletion below, so the
            // window is not lost without the macro the user asked for.
            if (int err = w->writeRecreationMacro(&macro)) return err;
            const int err = SetVornProcedure(w->sceneName(), macro, kProcedureOptions);
            DisposeHandle(macro);
            if (err) return err;
        }
    }
    // The mode is read again after the questions. A window that is on KILL_REFUSE at this point
    // stays in the chain, and the result is still 0.
    if (w->closingMode() == KILL_ASK || w->closingMode() == KILL_QUIET) {
        // The hook runs while the window is still in the chain, so commands in it can find the
        // window by name. Only then is it unlinked, cleared from currentWindow and deleted.
        w->sendHookEvent("kill");
        if (node* n = nodeOf(w)) unlink(n);
        if (currentWindow == w) currentWindow = nullptr;
        delete w;
        --count_;
    }
    return 0;
}

// Chooses the new current window from the stacking order, null when none is left, and brings it
// forward. It must follow the change of count_, on which the type flags depend.
void windowList::afterClose() {
    currentWindow = frontWindow();
    if (currentWindow) {
        BringWindowToTop(handleOf(currentWindow));
        ReportWindowStatus(handleOf(currentWindow), WINDOW_ACTIVATED, nullptr);
    }
    updateTypeFlags();
}

int windowList::closeWindow(void* window, int32_t quiet) {
    modified_ = 1;
    int result = 0;
    if (plotWindow* w = count_ > 0 ? findByWindow(window) : nullptr) {
        // The drawing thread is stopped first, because closeSequence may delete the window.
        w->killDrawingThread();
        result = closeSequence(w, quiet, false);
    }
    afterClose();
    return result;
}

// Takes the handle of a plot or of a window it owns. A nonzero result returns before afterClose,
// so a refused or cancelled close does not bring another window forward.
int windowList::closeRequested(void* window) {
    modified_ = 1;
    plotWindow* owner = nullptr;
    for (node* n = head_.next; n && !owner; n = n->next)
        if (n->window->ownsWindow(window)) owner = n->window;
    if (owner)
        if (int result = closeSequence(owner, 0, true)) return result;
    afterClose();
    return 0;
}

// Gives each window its periodic step, or handles one close request and leaves the rest to the
// next call.
void windowList::idle() {
    if (count_ == 0) return;
    plotWindow* remembered = currentWindow;
    for (node* n = head_.next; n; n = n->next) {
        plotWindow* w = n->window;
        if (w->closeIsRequested()) {
            // A refusal drops the request, otherwise the next idle call would raise it again. A
            // cancelled dialog has already dropped it in closeSequence.
            if (closeRequested(handleOf(w)) == -1) w->dropCloseRequest();
            // The close may have freed this node, so the walk cannot go on to n->next.
            return;
        }
        // The hooks that the step may call run commands through Vorn that
        // address the current window.
        currentWindow = w;
        w->periodicStep();
    }
    // A hook may have closed the remembered window during the steps, so it is restored only if it
    // is still in the chain.
    currentWindow = remembered && nodeOf(remembered) ? remembered : frontWindow();
    // The arrow is set only when the current plot is the topmost child and the cursor lies in its
    // client area, so the cursor over other windows is left alone.
    if (currentWindow &&
        GetTopWindow(static_cast<HWND>(GetHostClientWindow())) == handleOf(currentWindow)) {
        POINT p;
        RECT client;
        HWND w = handleOf(currentWindow);
        if (GetCursorPos(&p) && ScreenToClient(w, &p) && GetClientRect(w, &client) &&
            PtInRect(&client, p))
            ArrowCursor();
    }
}

void windowList::enableMenus() {
    for (node* n = head_.next; n; n = n->next) {
        plotWindow* w = n->window;
        HWND plot = handleOf(w);
        // A window that is the first of its siblings in the stacking order is the front one. The
        // walk ends at the first plot or info panel that passes this test, and the menu items are
        // set for that one.
        if (plot && GetWindow(plot, GW_HWNDFIRST) == plot) {
            SetHostMenuItemState(522, w->hasDisplayItems(), nullptr, 0);
            SetHostMenuItemState(523, 0, nullptr, 0);
            SetHostMenuItemState(531, 1, nullptr, 0);
            SetHostMenuItemState(532, 1, nullptr, 0);
            SetHostMenuItemState(533, 1, nullptr, 0);
            w->rebuildUserMenu();
            break;
        }
        HWND info = infoHandleOf(w);
        if (info && GetWindow(info, GW_HWNDFIRST) == info) {
            SetHostMenuItemState(536, w->infoPanel()->canDuplicateSelection(), nullptr, 0);
            SetHostMenuItemState(533, 1, nullptr, 0);
            break;
        }
    }

    bool volume = false, triplet = false, matrix = false;
    FolderHandle folder = nullptr;
    GetCurrentFolder(&folder);
    // Looks for the kinds of data the plots can take and stops as soon as all three are found. The
    // limit keeps the scan short in a large folder.
    for (int32_t index = 0; !(volume && triplet && matrix); ++index) {
        if (index >= kMaxScannedWaves) {
            volume = triplet = matrix = true;
            break;
        }
        char waveName[NAME_BUFFER_SIZE];
        FolderObjectValue value{};
        if (GetFolderObjectAt(folder, OBJ_WAVE, index, waveName, &value) != 0) break;
        int32_t dims = 0;
        int32_t sizes[11] = {};
        // A wave whose sizes cannot be read is passed over, while a failed lookup by index ends
        // the scan.
        if (GetWaveDimSizes(value.handle, &dims, sizes) != 0) continue;
        // Sizes 10 x 10 x 5 count as volume, 100 x 3 as triplet and 100 x 4 as matrix. A
        // three-dimensional wave with a single layer counts as none of them.
        if (dims == 3 && sizes[2] > 1)
            volume = true;
        else if (dims == 2 && sizes[1] == 3)
            triplet = true;
        else if (dims == 2)
            matrix = true;
    }

    void* menus[2] = {GetInstalledMenuHandle(kPlotWindowMenu), GetInstalledMenuHandle(kPlotsMenu)};
    if (!menus[0] || !menus[1]) return;
    for (void* menu : menus) {
        auto set = [menu](int32_t item, bool on) {
            if (on)
                EnableItem(menu, item);
            else
                DisableItem(menu, item);
        };
        set(1, matrix || triplet);
        for (int32_t item = 2; item <= 4; ++item) set(item, triplet);
        set(5, volume);
        set(6, volume);
    }
}

ZULResult windowList::windowMessage(int32_t code, const ZULItem* items) {
    if (count_ == 0) return 0;
    // This question concerns all windows, so items is not read as a window handle; the first plot
    // that answers 1 settles it.
    if (code == MSG_WAVE_IN_USE) {
        for (node* n = head_.next; n; n = n->next)
            if (n->window->windowMessage(nullptr, MSG_WAVE_IN_USE, items) == 1) return 1;
        return 0;
    }
    plotWindow* w = findByWindow(reinterpret_cast<void*>(items[0]));
    // The addressed plot becomes current before it handles the message. For a handle that is not
    // in the chain, currentWindow becomes null.
    currentWindow = w;
    if (!w) return 0;
    const int answer = w->windowMessage(reinterpret_cast<void*>(items[0]), code, items);
    // A 1 from the window goes back to the host as 0; other answers pass unchanged.
    return answer == 1 ? 0 : answer;
}

int windowList::recreationMacro(const ZULItem* items) {
    plotWindow* w = findByWindow(reinterpret_cast<void*>(items[0]));
    if (!w) return 0;
    TextHandle macro = nullptr;
    if (int err = w->writeRecreationMacro(&macro)) return err;
    // With an output slot the handle passes to the caller, who then has to dispose of it; without
    // one it is released here.
    if (auto* out = reinterpret_cast<TextHandle*>(items[3]))
        *out = macro;
    else
        DisposeHandle(macro);
    if (char* nameOut = reinterpret_cast<char*>(items[1])) std::strcpy(nameOut, w->sceneName());
    return 0;
}

void windowList::renameWindow(void* window, const char* name) {
    if (plotWindow* w = findByWindow(window)) w->setName(name);
}

void windowList::retitleWindow(void* window, const char* title) {
    if (plotWindow* w = findByWindow(window)) {
        w->setTitle(title);
        // The change is noted on the window itself, so isModified reports it until clearModified
        // runs.
        w->markModified();
    }
}

// The list's own flag records windows made and closed. It is needed besides the windows' flags,
// because a deleted window takes its flag with it.
int windowList::isModified() const {
    if (modified_) return 1;
    for (node* n = head_.next; n; n = n->next)
        if (n->window->isModified()) return 1;
    return 0;
}

void windowList::clearModified() {
    modified_ = 0;
    for (node* n = head_.next; n; n = n->next) n->window->clearModified();
}

}  // namespace trivex
