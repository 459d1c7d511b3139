// Vistrel: the data browser plug-in's start-up, its message entry with the
// filter of window messages, the dispatcher, and its two operations and
// two external functions.
#include "Browser.h"
#include "ModuleState.h"
#include "PrefsRecord.h"
#include "VistrelErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstring>
#include <exception>
#include <initializer_list>

namespace vistrel {
namespace {

// The oldest Vorn that Vistrel runs in.
constexpr int kMinimumHostVersion = 600;
constexpr int32_t kTypeFlags = 3;

enum Operation : int32_t { OP_CREATE = 0, OP_MODIFY = 1 };
enum Function : ZULItem { FN_SELECTION = 0, FN_LINE = 1 };

enum Message : int32_t {
    MSG_CONFIRM_EDITS = 6,
    MSG_FIND = 526,
    MSG_CLOSE = 533,
};

// The parameter blocks of the two functions: the parameters, then the
// result.
#pragma pack(push, 2)
struct selectionBlock {
    double index;
    TextHandle result;
};
struct lineBlock {
    TextHandle fullPath;
    double result;
};
#pragma pack(pop)
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(selectionBlock) == 12 && offsetof(selectionBlock, result) == 8);
static_assert(sizeof(lineBlock) == 12 && offsetof(lineBlock, result) == 4);
#endif

}  // namespace

// GetBrowserSelection(index): the selection's objects or the shown kinds;
// always leaves a new text in the result.
extern "C" int ZUL_CDECL GetBrowserSelection(void* parameters) {
    auto* block = static_cast<selectionBlock*>(parameters);
    block->result = NewHandle(0);
    if (!block->result) return -1;
    return module().theBrowser ? 0 : ERR_BROWSER_NOT_ACTIVE;
}

// GetBrowserLine(fullPath): the row of the object list where the object
// stands, -1 when it is not shown; the path's text is disposed of.
extern "C" int ZUL_CDECL GetBrowserLine(void* parameters) {
    auto* block = static_cast<lineBlock*>(parameters);
    if (block->fullPath) DisposeHandle(block->fullPath);
    block->fullPath = nullptr;
    block->result = -1;
    return module().theBrowser ? 0 : ERR_BROWSER_NOT_ACTIVE;
}

namespace {

ZULResult functionAddress(ZULItem index) {
    switch (index) {
        case FN_SELECTION: return reinterpret_cast<ZULResult>(&GetBrowserSelection);
        case FN_LINE: return reinterpret_cast<ZULResult>(&GetBrowserLine);
        default: return 0;
    }
}

ZULResult callFunctionDirect(ZULItem index, void* parameters) {
    switch (index) {
        case FN_SELECTION: return GetBrowserSelection(parameters);
        case FN_LINE: return GetBrowserLine(parameters);
        default: return 0;
    }
}

// The was-open word of the stored record; a stored block too short to
// hold it is left alone.
int storeWasOpenFlag(int32_t wasOpen) {
    OwnedHandle stored;
    if (int err = GetZULPrefsHandle(stored.Out())) return err;
    if (!stored) return 0;
    if (GetHandleSize(stored.Get()) < static_cast<int32_t>(kWasOpenEnd)) return 0;
    std::memcpy(*stored.Get() + kWasOpenOffset, &wasOpen, sizeof wasOpen);
    return SaveZULPrefsHandle(stored.Get());
}

// Whether the stored record says the browser was open at the last cleanup.
bool storedWasOpen() {
    OwnedHandle stored;
    if (GetZULPrefsHandle(stored.Out()) != 0 || !stored) return false;
    if (GetHandleSize(stored.Get()) < static_cast<int32_t>(kWasOpenEnd)) return false;
    int32_t wasOpen = 0;
    std::memcpy(&wasOpen, *stored.Get() + kWasOpenOffset, sizeof wasOpen);
    return wasOpen != 0;
}

bool browserIsTopChild() {
    const vornObjectBrowser* browser = module().theBrowser;
    return browser && browser->window &&
           GetTopWindow(static_cast<HWND>(GetHostClientWindow())) == browser->window;
}

// CreateBrowser opens the browser (or brings it to the front);
// ModifyBrowser needs one.
ZULResult runOperation(int32_t index) {
    moduleState& m = module();
    if (index == OP_CREATE) {
        m.reopenPending = 0;
        if (m.theBrowser) {
            BringWindowToTop(m.theBrowser->window);
            m.browserInFront = 1;
            return 0;
        }
        return openBrowser(openArguments{});
    }
    if (index == OP_MODIFY) {
        if (!m.theBrowser) return ERR_BROWSER_NOT_ACTIVE;
        m.theBrowser->idle();
        return 0;
    }
    return 0;
}

void enableMenuItems() {
    vornObjectBrowser* browser = module().theBrowser;
    if (!browser || !browserIsTopChild()) return;
    for (int32_t code : {522, 523, 524, 525, 537, 533, 526}) SetHostMenuItemState(code, 1, nullptr, 0);
    SetHostMenuItemState(MSG_FIND, 1, nullptr, 2);
    browser->enableButtons();
    SetHostMenuItemState(MSG_UNDO, 0, nullptr, 0);
}

ZULResult dispatch(int32_t code) {
    moduleState& m = module();
    vornObjectBrowser* browser = m.theBrowser;
    switch (code) {
        case MSG_IDLE:
            if (browser) return browser->idle();
            if (m.reopenPending && QVDoingDialog() == 0) {
                m.reopenPending = 0;
                return openBrowser(openArguments{});
            }
            return 0;
        case MSG_COMMAND: return runOperation(static_cast<int32_t>(GetZULItem(1)));
        case MSG_NEW_EXPERIMENT:
            if (browser) browser->newExperiment();
            return 0;
        case MSG_CONFIRM_EDITS:
            if (browser) {
                browser->confirmInfoEdits();
                browser->settingsChanged = 0;
            }
            return 0;
        case MSG_MENU_ITEM:
            if (!browser) return openBrowser(openArguments{});
            BringWindowToTop(browser->window);
            m.browserInFront = 1;
            if (browser->rootPane) browser->rootPane->broadcast(EVENT_ACTIVATE, nullptr);
            return 0;
        case MSG_MENU_ENABLE: enableMenuItems(); return 0;
        case MSG_CLEANUP: {
            const int32_t wasOpen = browser ? 1 : 0;
            closeBrowser();
            storeWasOpenFlag(wasOpen);
            return 0;
        }
        case MSG_DIRECT_FUNCTION:
            return browser ? callFunctionDirect(GetZULItem(0), reinterpret_cast<void*>(GetZULItem(1)))
                           : 0;
        case MSG_FUNCTION_ADDRESS: return functionAddress(GetZULItem(0));
        case MSG_FIND:
            if (browser && browserIsTopChild()) browser->find(static_cast<int32_t>(GetZULItem(1)));
            return 0;
        case MSG_CLOSE: closeBrowser(); return 0;
        default:
            if (!browser) return 0;
            return browser->handleBrowserMessage(code, GetZULItem(0), GetZULItem(1), GetZULItem(2));
    }
}

// Window messages that the dispatcher never sees: true when the message is
// taken here.
bool filterWindowMessage(int32_t code) {
    if (!(code & MSG_WINDOW_FLAG)) return false;
    void* window = reinterpret_cast<void*>(GetZULItem(0));
    switch (code) {
        case MSG_UPDATE:
            BeginUpdate(window);
            EndUpdate(window);
            return true;
        case MSG_UNDO: return true;
        case MSG_COPY: return false;
        case 516:
        case 517:
        case 523:
        case 524:
        case 526:
        case 533:
        case 536:
        case 537: return false;
        default: return true;
    }
}

void ZUL_CDECL vistrelEntry() {
    const int32_t code = GetZULMessage();
    if (filterWindowMessage(code)) return;
    moduleState& m = module();
    if (!m.messagesEnabled) {
        SetZULResult(0);
        return;
    }
    ZULResult result = 0;
    try {
        result = dispatch(code);
    } catch (const std::exception&) {
        // Nothing may reach Vorn: a failure inside ends as the message's
        // result.
        m.reopenPending = 0;
        result = ERR_OUT_OF_MEMORY;
    }
    SetZULResult(result);
}

}  // namespace
}  // namespace vistrel

ZUL_MAIN(record) {
    using namespace vistrel;
    ZULInit(record);
    SetZULEntry(vistrelEntry);
    SetZULType(kTypeFlags);
    if (hostVersion < kMinimumHostVersion) {
        SetZULResult(ERR_VORN_TOO_OLD);
        return 0;
    }
    moduleState& m = module();
    m.moduleHandle = static_cast<HINSTANCE>(GetThisZULModule());
    // The layout template holds rich-edit controls.
    LoadLibraryA("RICHED32.DLL");
    m.theBrowser = nullptr;
    if (!m.reopenPending && storedWasOpen()) m.reopenPending = 1;
    SetZULResult(0);
    return 0;
}
