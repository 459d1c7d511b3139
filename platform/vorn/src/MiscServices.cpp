// Callbacks of the general host services: errors, the command line,
// cursors, updates and help.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Frame.h"
#include "Services.h"
#include "Text.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace vorn {
namespace {

struct MiscState {
    std::vector<ReportedError> errors;
    std::string commandLine;
    int cursor = 1;
    int spins = 0;
    int abortAfter = -1;
    int paused = 0;
    std::vector<HelpRequest> help;
    ClipboardContents clipboard;
    bool clipboardHeld = false;
    bool refuseThreadSafe = false;
};

MiscState& misc() {
    static auto* s = new MiscState;
    return *s;
}

enum : int32_t { CURSOR_SPIN = 5, PUT_CMD_EXECUTE = 3 };

ZULResult vornError(CallbackCall& call) {
    const char* title = textItem(call, 0);
    const ZULResult code = static_cast<ZULResult>(wordItem(call, 1));
    misc().errors.push_back({title ? title : "", code, call.module.fileName()});
    appendHistory(std::string(title ? title : "") + ": " + call.module.errorText(code) + "\r");
    return 0;
}

ZULResult errorMessage(CallbackCall& call) {
    const ZULResult code = static_cast<ZULResult>(wordItem(call, 0));
    char* out = pointerItem<char>(call, 1);
    if (!out) return VORN_ERR_NULL_HANDLE;
    out[0] = '\0';
    if (code == 0) return data::ERR_NOT_AN_ERROR;
    copyText(out, TEXT_BUFFER_SIZE, call.module.errorText(code));
    return 0;
}

ZULResult putCmdLine(CallbackCall& call) {
    const char* text = textItem(call, 0);
    if (!text) return VORN_ERR_NULL_HANDLE;
    if (wordItem(call, 1) == PUT_CMD_EXECUTE) {
        misc().commandLine.clear();
        return executeCommandReportingError(text, true);
    }
    misc().commandLine = text;
    return 0;
}

ZULResult cursor(CallbackCall& call) {
    misc().cursor = wordItem(call, 0);
    if (misc().cursor == CURSOR_SPIN) ++misc().spins;
    return 0;
}

ZULResult spinProcess(CallbackCall&) {
    ++misc().spins;
    if (misc().abortAfter < 0) return 0;
    if (misc().abortAfter == 0) return 1;
    --misc().abortAfter;
    return 0;
}

ZULResult doUpdate(CallbackCall&) {
    return 0;
}

ZULResult pauseUpdate(CallbackCall&) {
    ++misc().paused;
    return 0;
}

ZULResult resumeUpdate(CallbackCall&) {
    if (misc().paused > 0) --misc().paused;
    return 0;
}

ZULResult helpTopic(CallbackCall& call) {
    const char* title = textItem(call, 0);
    const char* topic = textItem(call, 1);
    showHelpTopic(title ? title : "", topic ? topic : "", wordItem(call, 2));
    return 0;
}

ZULResult contextualHelp(CallbackCall&) {
    return 0;  // the stand-in shows no help tips
}

// A module asks to make its callbacks through records on its callers'
// stacks, so that its worker threads can call back safely: granted unless a
// test says otherwise.
ZULResult threadSafeCallbacks(CallbackCall&) {
    return misc().refuseThreadSafe ? 1 : 0;
}

VORN_SERVICE(29, pauseUpdate);
VORN_SERVICE(221, threadSafeCallbacks);
VORN_SERVICE(30, resumeUpdate);
VORN_SERVICE(33, cursor);
VORN_SERVICE(46, vornError);
VORN_SERVICE(48, spinProcess);
VORN_SERVICE(49, putCmdLine);
VORN_SERVICE(71, doUpdate);
VORN_SERVICE(175, helpTopic);
VORN_SERVICE(180, errorMessage);
VORN_SERVICE(185, contextualHelp);

}  // namespace

void showHelpTopic(const std::string& title, const std::string& topic, int32_t flags) {
    misc().help.push_back({title, topic, flags});
    appendHistory("  Help is not available here: the help topic \"" + topic +
                  "\" cannot be shown.\r");
}

const std::vector<ReportedError>& reportedErrors() {
    return misc().errors;
}
const std::string& commandLineText() {
    return misc().commandLine;
}
int currentCursor() {
    return misc().cursor;
}
int cursorSpins() {
    return misc().spins;
}
void setAbortAfter(int calls) {
    misc().abortAfter = calls;
}
int updatesPaused() {
    return misc().paused;
}
const std::vector<HelpRequest>& helpRequests() {
    return misc().help;
}
const ClipboardContents& clipboard() {
    return misc().clipboard;
}

void setClipboard(uint32_t kind, const void* data, int32_t length) {
    misc().clipboard.kind = kind;
    misc().clipboard.bytes.assign(static_cast<const char*>(data),
                                  static_cast<size_t>(length > 0 ? length : 0));
}

std::string systemClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
            text.assign(p, strnlen(p, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void markClipboardHeld(bool held) {
    misc().clipboardHeld = held;
}

namespace {

bool clipboardMarkedHeld() {
    return misc().clipboardHeld;
}

// The thread that holds the system clipboard for a test, and its stop.
struct ClipboardHolder {
    std::thread thread;
    std::atomic<bool> stop{false};
};

ClipboardHolder*& holder() {
    static ClipboardHolder* h = nullptr;
    return h;
}

}  // namespace

bool holdSystemClipboard(int heldMs, int periodMs) {
    releaseSystemClipboard();
    auto* h = new ClipboardHolder;
    HANDLE begun = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> first{false};
    h->thread = std::thread([h, begun, &first, heldMs, periodMs] {
        // Held for a window of its own, as a program holds it: a clipboard
        // opened for no window opens again for anyone else who names none.
        HWND own = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        bool signalled = false;
        while (!h->stop) {
            const bool opened = own && OpenClipboard(own) != 0;
            if (!signalled) {
                first = opened;
                SetEvent(begun);
                signalled = true;
            }
            if (periodMs <= 0) {
                while (!h->stop) Sleep(1);
            } else {
                Sleep(static_cast<DWORD>(heldMs));
            }
            if (opened) CloseClipboard();
            if (periodMs > heldMs && !h->stop) Sleep(static_cast<DWORD>(periodMs - heldMs));
        }
        if (own) DestroyWindow(own);
    });
    WaitForSingleObject(begun, INFINITE);
    CloseHandle(begun);
    holder() = h;
    return first;
}

void releaseSystemClipboard() {
    ClipboardHolder* h = holder();
    if (!h) return;
    h->stop = true;
    h->thread.join();
    delete h;
    holder() = nullptr;
}

void refuseThreadSafeCallbacks(bool refuse) {
    misc().refuseThreadSafe = refuse;
}

void resetMiscState() {
    MiscState& m = misc();
    m.errors.clear();
    m.commandLine.clear();
    m.cursor = 1;
    m.spins = 0;
    m.abortAfter = -1;
    m.paused = 0;
    m.help.clear();
    m.clipboard = ClipboardContents{};
    m.clipboardHeld = false;
    releaseSystemClipboard();
    m.refuseThreadSafe = false;
}

}  // namespace vorn

namespace {

constexpr uint32_t kScrapText = 'T' << 24 | 'E' << 16 | 'X' << 8 | 'T';
constexpr int kClipboardAttempts = 20;
constexpr DWORD kClipboardRetryMs = 10;

// The host's text as Windows programs take it from the clipboard: up to its
// first NUL, each line end (CR, LF or CR LF) as CR LF.
std::string windowsText(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16 + 1);
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// Puts text on the system clipboard as CF_TEXT, owned by the frame while
// there is one, so that the command line and other programs can paste it.
int32_t putOnSystemClipboard(const std::string& bytes) {
    const std::string text = windowsText(bytes);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return VORN_ERR_NOMEM;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return VORN_ERR_NOMEM;
    }
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < kClipboardAttempts && !opened; ++attempt) {
        if (attempt) Sleep(kClipboardRetryMs);
        opened = !vorn::clipboardMarkedHeld() && OpenClipboard(vorn::frame::existingFrame()) != 0;
    }
    if (!opened) {
        GlobalFree(block);
        return vorn::ERR_CLIPBOARD;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    if (taken) return 0;
    GlobalFree(block);
    return vorn::ERR_CLIPBOARD;
}

}  // namespace

// Vorn's clipboard routine. Every kind is kept in the host's own record;
// text also goes on the system clipboard.
extern "C" __declspec(dllexport) int32_t ZUL_CDECL
    SetScrapData(int32_t length, uint32_t kind, const void* data) {
    if (length < 0 || (length > 0 && !data)) return VORN_ERR_NULL_HANDLE;
    vorn::setClipboard(kind, data, length);
    return kind == kScrapText ? putOnSystemClipboard(vorn::clipboard().bytes) : 0;
}
