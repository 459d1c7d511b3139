// The host's frame window: the menu bar, the MDI client (the parent of the
// modules' windows and the owner of their dialogs) and, in the application,
// the history pane and the command line below it.
//
// Tests use the frame hidden and without the panes; the client then fills
// the frame.
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Frame.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr UINT kFirstChildId = 50000;
constexpr int kHistoryControlId = 1;
constexpr int kCommandControlId = 2;
constexpr UINT_PTR kHistoryTimer = 1;
constexpr UINT kHistoryRefreshMs = 250;
constexpr int kHistoryHeight = 180;
constexpr int kCommandHeight = 26;
constexpr int kGap = 3;

HWND frameHandle = nullptr;
HWND client = nullptr;
HWND historyPane = nullptr;
HWND commandLine = nullptr;
WNDPROC editProc = nullptr;
std::string shownHistory;
// The frame is being destroyed at the end of a quit.
bool quitting = false;
uint32_t failedFrames = 0;
std::string failedFrameReason;

void layout() {
    if (!frameHandle || !client) return;
    RECT r;
    GetClientRect(frameHandle, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (!historyPane || !commandLine) {
        MoveWindow(client, 0, 0, width, height, TRUE);
        return;
    }
    int clientHeight = height - kHistoryHeight - kCommandHeight - 2 * kGap;
    if (clientHeight < 0) clientHeight = 0;
    MoveWindow(client, 0, 0, width, clientHeight, TRUE);
    MoveWindow(historyPane, 0, clientHeight + kGap, width, kHistoryHeight, TRUE);
    MoveWindow(commandLine, 0, clientHeight + kHistoryHeight + 2 * kGap, width, kCommandHeight,
               TRUE);
}

// Shows the history in its pane when it changed, scrolled to its end.
void refreshHistory() {
    if (!historyPane) return;
    const std::string text = history();
    if (text == shownHistory) return;
    shownHistory = text;
    std::string shown;
    shown.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r')
            shown += "\r\n";
        else
            shown += c;
    }
    SetWindowTextA(historyPane, shown.c_str());
    const auto end = static_cast<WPARAM>(shown.size());
    SendMessageA(historyPane, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageA(historyPane, EM_SCROLLCARET, 0, 0);
}

// Enter in the command line runs it; a failing command keeps its text for
// correction and puts its error into the history.
void runCommandLine() {
    const int length = GetWindowTextLengthA(commandLine);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(commandLine, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    if (text.find_first_not_of(" \t") == std::string::npos) return;
    if (executeCommandReportingError(text, true)) {
        // Selected, so that typing replaces it and Enter runs it again.
        SendMessageA(commandLine, EM_SETSEL, 0, -1);
    } else {
        SetWindowTextA(commandLine, "");
    }
    refreshHistory();
    // As in Vorn's command window, the keyboard stays with the command line:
    // a window that the command opened comes to the front without taking
    // what is typed next.
    if (commandLine) SetFocus(commandLine);
}

LRESULT CALLBACK commandLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        runCommandLine();
        return 0;
    }
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\n')) return 0;
    return CallWindowProcA(editProc, window, message, wParam, lParam);
}

// A choice by position that is no module's item: its command, as a click
// on it would have sent without the bar's by-position style.
LRESULT hostCommand(HWND window, UINT command) {
    if (frame::onHostCommand(static_cast<int>(command))) return 0;
    return DefFrameProcA(window, client, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            CLIENTCREATESTRUCT ccs{};
            ccs.hWindowMenu = frame::windowsMenu();
            ccs.idFirstChild = kFirstChildId;
            client =
                CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                0, 0, 0, 0, window, nullptr, GetModuleHandleA(nullptr), &ccs);
            return client ? 0 : -1;
        }
        case WM_SIZE: layout(); return 0;
        case WM_TIMER:
            if (wParam == kHistoryTimer) {
                refreshHistory();
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
            frame::onMenuOpening(reinterpret_cast<HMENU>(wParam), HIWORD(lParam) != 0);
            break;
        case WM_MENUCOMMAND: {
            HMENU menu = reinterpret_cast<HMENU>(lParam);
            const int position = static_cast<int>(wParam);
            if (frame::onMenuChoice(menu, position)) return 0;
            const UINT command = GetMenuItemID(menu, position);
            if (command == static_cast<UINT>(-1)) return 0;
            return hostCommand(window, command);
        }
        case WM_COMMAND:
            // Notifications of the panes concern no window of the client.
            if (lParam != 0) return 0;
            return hostCommand(window, LOWORD(wParam));
        case WM_ENABLE:
            if (!wParam) frame::onFrameDisabled(window);
            break;
        case WM_SETFOCUS:
            if (commandLine) {
                SetFocus(commandLine);
                return 0;
            }
            break;
        case WM_CLOSE:
            // Quitting: the message loop ends, and the frame waits for the
            // modules to clean up (quitApplication).
            PostQuitMessage(0);
            return 0;
        case WM_DESTROY:
            // The menu bar outlives the frame: the modules' menus are in it.
            SetMenu(window, nullptr);
            KillTimer(window, kHistoryTimer);
            client = nullptr;
            historyPane = nullptr;
            commandLine = nullptr;
            frameHandle = nullptr;
            shownHistory.clear();
            // Destroyed by anything but the quit itself, the application
            // has nothing left to run.
            if (!quitting) PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefFrameProcA(window, client, message, wParam, lParam);
}

// Without a frame the host has no window to give: under Wine the window
// system then has no X server on the display that DISPLAY names.
void noteFrameNotMade(DWORD error) {
    ++failedFrames;
    const std::string code = "(error " + std::to_string(error) + "): ";
    char display[256] = "";
    const DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    if (length > 0 && length < sizeof display)
        failedFrameReason =
            std::string("on the display ") + display + " " + code + "no X server answers there";
    else
        failedFrameReason = code + "no display is set (DISPLAY)";
}

void makeFrame() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "VornFrame";
    RegisterClassA(&wc);
    frameHandle = CreateWindowExA(0, "VornFrame", "Vorn", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, nullptr,
                                  static_cast<HMENU>(menuBar()), instance, nullptr);
    if (!frameHandle) noteFrameNotMade(GetLastError());
    layout();
}

HWND makeEdit(DWORD style, int id) {
    HWND edit = CreateWindowExA(
        WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, frameHandle,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    return edit;
}

}  // namespace

void* clientWindow() {
    if (!client) makeFrame();
    return client;
}

void* frameWindow() {
    clientWindow();
    return frameHandle;
}

uint32_t windowlessAttempts() {
    return failedFrames;
}

std::string windowlessReason() {
    return failedFrameReason;
}

void* openApplicationFrame() {
    if (!clientWindow()) return nullptr;
    if (!historyPane) {
        historyPane =
            makeEdit(WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kHistoryControlId);
        commandLine = makeEdit(ES_AUTOHSCROLL, kCommandControlId);
        editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            commandLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(commandLineProc)));
        SetTimer(frameHandle, kHistoryTimer, kHistoryRefreshMs, nullptr);
    }
    layout();
    refreshHistory();
    ShowWindow(frameHandle, SW_SHOWDEFAULT);
    UpdateWindow(frameHandle);
    SetFocus(commandLine);
    return frameHandle;
}

void* commandLineWindow() {
    return commandLine;
}

void quitApplication(std::vector<std::unique_ptr<ZulModule>>& modules) {
    modules.clear();
    if (!frameHandle) return;
    quitting = true;
    DestroyWindow(frameHandle);
    quitting = false;
}

namespace frame {

HWND existingFrame() {
    return frameHandle;
}

HWND existingClient() {
    return client;
}

}  // namespace frame
}  // namespace vorn
