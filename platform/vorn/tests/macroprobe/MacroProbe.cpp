// A test module with plug-in windows that Vorn can save and rebuild, and an
// operation that runs commands while it handles its own command.
//
//   MacroProbeNew [/N=name]
//       Makes a window in Vorn's MDI client (named Probe0, Probe1 ... when
//       no name is given), shows and activates it.
//   MacroProbeRun text
//       Puts the text into the string variable QV_MacroProbeStr and has Vorn
//       run "Execute QV_MacroProbeStr" without echo, as a module runs a
//       macro of its own making; the variable is killed afterwards.
//   MacroProbeCount
//       Writes "MacroProbeCount depth=D count=N" to the history: D is the
//       number of this module's messages running (above 1 when the command
//       came while another one was handled), N counts the calls.
//
// Message 16 answers a window's recreation macro, a fixed text around the
// window's name; message 17 gives a window's name.
#include "hostsupport/ZULHost.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Operation { OP_NEW, OP_RUN, OP_COUNT };
enum { MSG_RECREATION_MACRO = 16, MSG_WINDOW_NAME = 17 };
constexpr int kErrNoWindow = 1;  // STR# 1100 item 1
constexpr const char* kWindowClass = "MacroProbeWindow";

struct ProbeWindow {
    HWND window;
    std::string name;
};

std::vector<ProbeWindow> windows;
int depth = 0;
int counted = 0;

ProbeWindow* findWindow(HWND w) {
    for (ProbeWindow& p : windows)
        if (p.window == w) return &p;
    return nullptr;
}

LRESULT CALLBACK windowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProcA(w, message, wParam, lParam);
}

int newWindow() {
    char name[NAME_BUFFER_SIZE] = "";
    for (int flag; (flag = NextFlagLetter("N")) != 0;) {
        if (flag < 0) return flag;
        if (PeekCmdChar() == '=') TakeCmdChar();
        if (const int err = ParseCmdName(name)) return err;
    }
    if (const int err = CheckCmdEnd()) return err;
    if (!name[0]) std::snprintf(name, sizeof name, "Probe%d", static_cast<int>(windows.size()));

    HINSTANCE instance = static_cast<HINSTANCE>(GetThisZULModule());
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);  // fails harmlessly when it is registered
    HWND w = CreateMDIWindowA(kWindowClass, name, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              240, 180, static_cast<HWND>(GetVornClientHWND(nullptr)), instance, 0);
    if (!w) return PLUGIN_ERROR_BASE + kErrNoWindow;
    windows.push_back({w, name});
    ReportWindowStatus(w, WINDOW_SHOWN, nullptr);
    ReportWindowStatus(w, WINDOW_ACTIVATED, nullptr);
    return 0;
}

int runText() {
    char text[TEXT_BUFFER_SIZE] = "";
    if (const int err = ParseCmdString(text)) return err;
    if (const int err = CheckCmdEnd()) return err;
    if (const int err = SetOrCreateStrVar("QV_MacroProbeStr", text, 1)) return err;
    const int result = ZULSilentCommand("Execute QV_MacroProbeStr");
    ZULSilentCommand("KillStrings/Z QV_MacroProbeStr");
    return result;
}

int count() {
    char line[96];
    std::snprintf(line, sizeof line, "MacroProbeCount depth=%d count=%d\r", depth, ++counted);
    ZULHistoryNotice(line);
    return CheckCmdEnd();
}

// The recreation macro of a window: items 0 the window, 1 a name buffer, 3
// where the text handle goes.
int recreationMacro() {
    const ProbeWindow* p = findWindow(reinterpret_cast<HWND>(GetZULItem(0)));
    auto* name = reinterpret_cast<char*>(GetZULItem(1));
    auto** out = reinterpret_cast<TextHandle*>(GetZULItem(3));
    if (!p || !out) return 0;
    const std::string n = p->name;
    const std::string text = "Window " + n +
                             "() : ProbePlot\r"
                             "\tPauseUpdate; Silent 1\t// Building the probe's window...\r"
                             "\r"
                             "\tif(exists(\"MacroProbeNew\")!=4)\r"
                             "\t\tDoAlert 0, \"The macro probe must be installed\"\r"
                             "\t\treturn\r"
                             "\tendif\r"
                             "\tMacroProbeNew/N=" +
                             n +
                             "\r"
                             "\tMoveWindow 30,56,300,236 \r"
                             "End\r\r";
    TextHandle h = NewHandle(static_cast<int32_t>(text.size()));
    if (!h) return VORN_ERR_NOMEM;
    std::memcpy(*h, text.data(), text.size());
    *out = h;
    if (name) std::snprintf(name, NAME_BUFFER_SIZE, "%s", n.c_str());
    return 0;
}

int handle(int message) {
    switch (message) {
        case MSG_COMMAND:
            switch (static_cast<int>(GetZULItem(1))) {
                case OP_NEW: return newWindow();
                case OP_RUN: return runText();
                case OP_COUNT: return count();
                default: return 0;
            }
        case MSG_RECREATION_MACRO: return recreationMacro();
        case MSG_WINDOW_NAME: {
            const ProbeWindow* p = findWindow(reinterpret_cast<HWND>(GetZULItem(0)));
            auto* name = reinterpret_cast<char*>(GetZULItem(1));
            if (p && name) std::snprintf(name, NAME_BUFFER_SIZE, "%s", p->name.c_str());
            return 0;
        }
        case MSG_CLEANUP:
            for (const ProbeWindow& p : windows) {
                ReportWindowStatus(p.window, WINDOW_ABOUT_TO_BE_DESTROYED, nullptr);
                SendMessageA(static_cast<HWND>(GetVornClientHWND(nullptr)), WM_MDIDESTROY,
                             reinterpret_cast<WPARAM>(p.window), 0);
            }
            windows.clear();
            UnregisterClassA(kWindowClass, static_cast<HINSTANCE>(GetThisZULModule()));
            return 0;
        default: return 0;
    }
}

void ZUL_CDECL entry() {
    // The message is read before any callback overwrites the record.
    const int message = GetZULMessage();
    ++depth;
    const int result = handle(message);
    --depth;
    SetZULResult(result);
}

}  // namespace

ZUL_MAIN(record) {
    const int version = ZULInit(record);
    SetZULEntry(entry);
    SetZULResult(0);
    return version;
}
