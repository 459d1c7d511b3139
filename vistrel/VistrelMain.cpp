// Vistrel: the data browser plug-in's start-up, its message entry with the
// filter of window messages, the dispatcher, and its two operations and
// two external functions.
#include "Browser.h"
#include "ItemsList.h"
#include "ModuleState.h"
#include "Operations.h"
#include "PrefsRecord.h"
#include "VistrelErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <initializer_list>

namespace vistrel {
namespace {

// The oldest Vorn that Vistrel runs in.
constexpr int kMinimumHostVersion = 600;
constexpr int32_t kTypeFlags = 3;

enum Function : ZULItem { FN_SELECTION = 0, FN_LINE = 1 };

enum Message : int32_t {
    MSG_CONFIRM_EDITS = 6,
    MSG_WINDOW_NAME = 17,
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

// GetBrowserSelection's answer when a text cannot be allocated.
constexpr int kNoMemoryResult = -1;

// The kind of the selection query that asks about a sub-folder and
// everything below it.
constexpr int32_t kFolderOrInside = -11;

// A new text handle holding the bytes (no NUL); null without memory.
TextHandle newText(const char* text, size_t length) {
    TextHandle h = NewHandle(static_cast<int32_t>(length));
    if (h && length) BlockMove(text, *h, static_cast<int32_t>(length));
    return h;
}

// The open browser for a query about its rows, which first takes in what
// changed in Vorn's data: a procedure or a batch gets no idle message
// between its lines, and the answer must name no object killed since and
// find every one made since. Where the list's rows answer the question as
// they are (`stands`), the changes wait for the next idle message. While a
// command runs on the selection (messages quiet) the list's rows are being
// walked and stay as they are.
template <typename Stands>
vornObjectBrowser* browserForQuery(Stands&& stands) {
    moduleState& m = module();
    if (m.theBrowser && m.messagesEnabled) m.theBrowser->takeInChangesUnless(stands);
    return m.theBrowser;
}

}  // namespace

// GetBrowserSelection(index): the full path of the index-th selected
// object, or for -1 which kinds are shown; always leaves a new text in the
// result (empty on every failure).
extern "C" int ZUL_CDECL GetBrowserSelection(void* parameters) {
    auto* block = static_cast<selectionBlock*>(parameters);
    const double index = block->index;
    block->result = nullptr;
    const vornObjectBrowser* browser =
        browserForQuery([](const itemsList& list) { return list.selectedRowsStand(); });
    int err = 0;
    if (!browser) {
        err = index == -1 ? 0 : ERR_BROWSER_NOT_ACTIVE;
    } else if (index == -1) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "ShowWaves=%d,ShowVars=%d,ShowStrs=%d",
                                    browser->showWaves ? 1 : 0, browser->showVariables ? 1 : 0,
                                    browser->showStrings ? 1 : 0);
        block->result = newText(text, static_cast<size_t>(n));
        if (!block->result) err = kNoMemoryResult;
    } else if (browser->objectList) {
        err = browser->objectList->selectedPath(TruncateToInt32(index), &block->result);
    }
    if (!block->result) block->result = NewHandle(0);
    return block->result ? err : kNoMemoryResult;
}

// GetBrowserLine(fullPath): the object list's row of the object, -1 when
// it has none; the path's text is disposed of in every case.
extern "C" int ZUL_CDECL GetBrowserLine(void* parameters) {
    auto* block = static_cast<lineBlock*>(parameters);
    block->result = 0;
    OwnedHandle text(block->fullPath);
    block->fullPath = nullptr;
    const int32_t size = text ? GetHandleSize(text.Get()) : 0;
    if (size < 5) return 0;
    auto* path = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!path) return -1;
    std::memcpy(path, *text.Get(), static_cast<size_t>(size));
    path[size] = '\0';
    int err = 0;
    char* colon = std::strrchr(path, ':');
    if (colon && colon != path) {
        *colon = '\0';
        FolderHandle folder = nullptr;
        err = FindFolderByPath(nullptr, path, &folder);
        const char* name = colon + 1;
        const vornObjectBrowser* browser =
            err ? nullptr : browserForQuery([folder, name](const itemsList& list) {
                return list.rowsStandFor(folder, name);
            });
        if (!err && browser && browser->objectList)
            block->result = browser->objectList->rowOfObject(folder, name);
    }
    delete[] path;
    return err;
}

// Vorn asks it while it saves a copy of the experiment: whether the object
// of that kind and name in the folder is selected (kind -11: a sub-folder
// of that name or anything below it). With SAVEONLYDISPLAYEDTYPES hidden
// kinds are never selected.
extern "C" __declspec(dllexport) int32_t ZUL_CDECL
    VistrelObjectSelected(FolderHandle folder, int32_t kind, const char* name) {
    const vornObjectBrowser* browser = module().theBrowser;
    if (!browser || !browser->objectList) return 0;
    if (browser->saveOnlyDisplayedTypes) {
        if ((kind == KIND_WAVE && !browser->showWaves) ||
            (kind == KIND_VARIABLE && !browser->showVariables) ||
            (kind == KIND_STRING && !browser->showStrings))
            return 0;
    }
    if (kind == kFolderOrInside) return browser->objectList->isInsideSelected(folder, name);
    return browser->objectList->isObjectSelected(folder, kind, name);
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

void enableMenuItems() {
    vornObjectBrowser* browser = module().theBrowser;
    if (!browser || !browserIsTopChild()) return;
    for (int32_t code : {522, 523, 524, 525, 537, 533, 526})
        SetHostMenuItemState(code, 1, nullptr, 0);
    SetHostMenuItemState(MSG_FIND, 1, nullptr, 2);
    browser->enableButtons();
    const bool editing = browser->objectList && browser->objectList->editing;
    SetHostMenuItemState(MSG_UNDO, editing ? 1 : 0, editing ? "Undo name editing" : nullptr, 0);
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
        case MSG_COMMAND: return runBrowserOperation(static_cast<int32_t>(GetZULItem(1)));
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
            return browser
                       ? callFunctionDirect(GetZULItem(0), reinterpret_cast<void*>(GetZULItem(1)))
                       : 0;
        case MSG_FUNCTION_ADDRESS: return functionAddress(GetZULItem(0));
        case MSG_FIND:
            if (browser && browserIsTopChild()) browser->find(static_cast<int32_t>(GetZULItem(1)));
            return 0;
        case MSG_CLOSE: closeBrowser(); return 0;
        case MSG_WINDOW_NAME:
            // Vorn asks the name of a window that the module reported:
            // item 0 the window, item 1 a buffer of 32 characters.
            if (browser && reinterpret_cast<HWND>(GetZULItem(0)) == browser->window &&
                GetZULItem(1))
                std::strcpy(reinterpret_cast<char*>(GetZULItem(1)), kBrowserTitle);
            return 0;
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
        case MSG_UNDO:
            if (vornObjectBrowser* browser = module().theBrowser)
                if (browser->objectList) browser->objectList->undoNameEdit();
            return true;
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
        // An operation inside a command that the browser runs on its
        // selection would change the list under the run: it fails, and says
        // so, rather than doing nothing as if it had succeeded.
        SetZULResult(code == MSG_COMMAND ? ERR_BUSY_WITH_COMMANDS : 0);
        return;
    }
    ZULResult result = 0;
    try {
        result = dispatch(code);
    } catch (...) {
        // Nothing may reach Vorn. The module's own steps return codes; what
        // can still be thrown is the standard library's allocation failure,
        // which ends as the message's result.
        m.reopenPending = 0;
        result = VORN_ERR_NOMEM;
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
