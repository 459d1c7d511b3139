// Answers to modal windows from a script. On each thread that answers, a
// hook sees the top-level windows made there (once per window, not per
// message): a dialog's messages then pass through a procedure of ours
// first, which answers the dialog once it has set itself up, applies the
// next scripted answer and posts the button's command; with no answer left
// the window is cancelled and noted as unexpected. A plug-in's own window
// that runs a modal loop is taken in the same way when it disables the
// host's frame window. A window still open once the command has been
// handled (a refused value, an answer that presses nothing) takes the next
// answer in the same way.
#include "vorn/Host.h"

#include "Frame.h"

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace vorn {
namespace {

// The procedure a watched window had before ours, called for each of its
// messages in the window's own character set.
struct Watched {
    WNDPROC previous;
    bool unicode;
};

struct Script {
    std::mutex lock;  // dialogs may appear on several threads
    // The threads that answer, each with its hook that sees windows made.
    std::map<DWORD, HHOOK> hooks;
    std::deque<DialogAnswer> answers;
    std::vector<SeenDialog> seen;
    std::set<HWND> answered;
    // Plain windows that run a modal loop of their own (they disable the
    // host's frame window): answered like dialogs.
    std::set<HWND> modalWindows;
    std::map<HWND, Watched> watched;
};

Script& script() {
    static auto* s = new Script;
    return *s;
}

bool answersOnThisThread() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    return s.hooks.count(GetCurrentThreadId()) != 0;
}

std::string windowText(HWND w) {
    char text[1024] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

std::string className(HWND w) {
    char name[64] = "";
    GetClassNameA(w, name, sizeof name);
    return name;
}

BOOL CALLBACK findStaticText(HWND child, LPARAM out) {
    if (lstrcmpiA(className(child).c_str(), "Static") != 0) return TRUE;
    std::string text = windowText(child);
    if (text.empty()) return TRUE;
    *reinterpret_cast<std::string*>(out) = text;
    return FALSE;
}

// The text of an alert: its first static control with text.
std::string staticText(HWND dialog) {
    std::string found;
    EnumChildWindows(dialog, findStaticText, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Common file dialogs keep the file name in one of these controls.
constexpr int kFileNameEdit = 0x480;
constexpr int kFileNameCombo = 0x47C;

bool isFileDialog(HWND dialog) {
    return GetDlgItem(dialog, kFileNameCombo) || GetDlgItem(dialog, kFileNameEdit);
}

// The current folder of a common file dialog; empty for any other dialog.
std::string fileDialogFolder(HWND dialog) {
    if (!isFileDialog(dialog)) return {};
    char folder[MAX_PATH] = "";
    const LRESULT n =
        SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return n > 0 ? std::string(folder) : std::string();
}

// Posted to a dialog behind the scripted button: seen by the queue hook once
// the button's command has been handled.
UINT answerAgainMessage() {
    static const UINT message = RegisterWindowMessageA("VornScriptedAnswerAgain");
    return message;
}

struct FindControl {
    int id;
    HWND found;
};

BOOL CALLBACK findControl(HWND child, LPARAM out) {
    auto* f = reinterpret_cast<FindControl*>(out);
    if (GetDlgCtrlID(child) != f->id) return TRUE;
    f->found = child;
    return FALSE;
}

// The dialog's control of that id, or one inside a pane of the dialog (a
// tab page).
HWND control(HWND dialog, int id) {
    if (HWND c = GetDlgItem(dialog, id)) return c;
    FindControl f{id, nullptr};
    EnumChildWindows(dialog, findControl, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

void apply(HWND dialog, const DialogAnswer& a) {
    for (const auto& [id, text] : a.texts)
        if (HWND c = control(dialog, id)) SetWindowTextA(c, text.c_str());
    for (const auto& [id, entry] : a.choices) {
        HWND c = control(dialog, id);
        if (!c) continue;
        SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        // Tell the dialog (or pane) as a user's choice would.
        SendMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(c));
    }
    for (const auto& [id, on] : a.checks)
        if (HWND c = control(dialog, id))
            SendMessageA(c, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    for (const auto& [id, tab] : a.tabs) {
        HWND c = control(dialog, id);
        if (!c) continue;
        SendMessageA(c, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        // Tell the dialog as a click on the tab would.
        NMHDR note{c, static_cast<UINT_PTR>(id), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(GetParent(c), WM_NOTIFY, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(&note));
    }
    if (!a.fileName.empty()) {
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameCombo,
                     reinterpret_cast<LPARAM>(a.fileName.c_str()));
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameEdit,
                     reinterpret_cast<LPARAM>(a.fileName.c_str()));
        if (HWND edit = GetDlgItem(dialog, kFileNameEdit)) SetWindowTextA(edit, a.fileName.c_str());
    }
    if (a.pressEnter) {
        PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    } else if (a.button != 0) {
        // A button of the panel that a module adds to a file dialog (its
        // child template) tells the panel, as a click does.
        HWND button = control(dialog, a.button);
        HWND parent = button && GetParent(button) != dialog && isFileDialog(dialog)
                          ? GetParent(button)
                          : dialog;
        PostMessageA(parent, WM_COMMAND, MAKEWPARAM(a.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    PostMessageA(dialog, answerAgainMessage(), 0, 0);
}

bool isModalWindow(HWND w) {
    Script& s = script();
    std::lock_guard guard(s.lock);
    return s.modalWindows.count(w) != 0;
}

void answer(HWND w, bool again = false) {
    Script& s = script();
    const bool modalWindow = isModalWindow(w);
    if (className(w) != "#32770" && !modalWindow) return;
    // A dialog inside another window is part of that window, not a modal
    // window of its own: the child that an Explorer-style file dialog makes
    // for its hook, the pages of a tab control.
    if (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) return;
    // A modal dialog disables its owner before it sets itself up; one whose
    // owner stays enabled is modeless (a layout read from a template, a
    // tool window) and waits for no answer.
    if (HWND owner = GetWindow(w, GW_OWNER); owner && !modalWindow) {
        HWND top = GetAncestor(owner, GA_ROOT);
        if (IsWindowEnabled(top ? top : owner)) return;
    }
    std::optional<DialogAnswer> a;
    {
        std::lock_guard guard(s.lock);
        if (s.answered.count(w) != static_cast<size_t>(again)) return;
        // A plain window has no buttons of its own that refuse a value: one
        // that its scripted answer left open stays for the test to end.
        if (again && modalWindow && s.answers.empty()) return;
        s.answered.insert(w);
        if (!s.answers.empty()) {
            a = s.answers.front();
            s.answers.pop_front();
        }
    }
    RECT place{};
    GetWindowRect(w, &place);
    SeenDialog seen;
    seen.title = windowText(w);
    seen.message = staticText(w);
    seen.className = className(w);
    seen.scripted = a.has_value();
    seen.left = place.left;
    seen.top = place.top;
    seen.folder = fileDialogFolder(w);
    if (a && !a->pressEnter && a->button != 0)
        if (HWND button = control(w, a->button)) seen.buttonText = windowText(button);
    {
        std::lock_guard guard(s.lock);
        s.seen.push_back(std::move(seen));
    }
    if (a)
        apply(w, *a);
    else if (modalWindow)
        // A plain window has no Cancel of a known id: it is closed as its
        // close box closes it.
        PostMessageA(w, WM_CLOSE, 0, 0);
    else
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Whether the window's class comes from a plug-in module (a .zul file).
bool pluginClass(HWND w) {
    auto instance = reinterpret_cast<HMODULE>(GetClassLongPtrA(w, GCLP_HMODULE));
    char path[MAX_PATH] = "";
    const DWORD n = instance ? GetModuleFileNameA(instance, path, sizeof path) : 0;
    return n > 4 && lstrcmpiA(path + n - 4, ".zul") == 0;
}

// The window that has just disabled the host's frame window to run its own
// modal loop: the thread's active window, when it is a top-level window of
// a plug-in's own class (dialogs and message boxes are answered as such).
HWND modalWindowOf(HWND frame) {
    HWND active = GetActiveWindow();
    if (!active || active == frame || !IsWindowVisible(active) || !IsWindowEnabled(active))
        return nullptr;
    if ((GetWindowLongA(active, GWL_STYLE) & WS_CHILD) || className(active) == "#32770")
        return nullptr;
    return pluginClass(active) ? active : nullptr;
}

// Whether the dialog is still busy: a modal window of its own is up, or
// commands posted to it wait in the queue (a test's own presses).
bool busy(HWND w) {
    if (!IsWindowEnabled(w)) return true;
    MSG pending;
    return PeekMessageA(&pending, w, WM_COMMAND, WM_COMMAND, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

// A dialog still open behind its scripted button takes the next answer once
// it is no longer busy; waits counts the times it was found busy.
void answerAgain(HWND w, WPARAM waits) {
    constexpr WPARAM kMaxWaits = 10000;
    if (waits < kMaxWaits && busy(w))
        PostMessageA(w, answerAgainMessage(), waits + 1, 0);
    else
        answer(w, true);
}

LRESULT watch(HWND w, UINT message, WPARAM wParam, LPARAM lParam, bool unicode);

LRESULT CALLBACK watchAnsi(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return watch(w, message, wParam, lParam, false);
}

LRESULT CALLBACK watchUnicode(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return watch(w, message, wParam, lParam, true);
}

// Puts our procedure before the window's own; the caller knows that it is
// not there yet. The window belongs to the calling thread.
void startWatching(HWND w) {
    const bool unicode = IsWindowUnicode(w) != FALSE;
    const LONG_PTR ours = reinterpret_cast<LONG_PTR>(unicode ? watchUnicode : watchAnsi);
    const LONG_PTR previous = unicode ? SetWindowLongPtrW(w, GWLP_WNDPROC, ours)
                                      : SetWindowLongPtrA(w, GWLP_WNDPROC, ours);
    if (!previous) return;
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.watched[w] = {reinterpret_cast<WNDPROC>(previous), unicode};
}

// What the script knows of a window whose handle is new or gone.
void forget(HWND w) {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.answered.erase(w);
    s.modalWindows.erase(w);
    s.watched.erase(w);
}

// A watched window's messages: a dialog is answered as soon as it has set
// itself up, before it is shown; the answer-again message is ours alone;
// at its last message the window gets its own procedure back.
LRESULT watch(HWND w, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
    WNDPROC previous = nullptr;
    {
        Script& s = script();
        std::lock_guard guard(s.lock);
        const auto it = s.watched.find(w);
        if (it != s.watched.end()) previous = it->second.previous;
    }
    if (!previous)
        return unicode ? DefWindowProcW(w, message, wParam, lParam)
                       : DefWindowProcA(w, message, wParam, lParam);
    const auto callPrevious = [&] {
        return unicode ? CallWindowProcW(previous, w, message, wParam, lParam)
                       : CallWindowProcA(previous, w, message, wParam, lParam);
    };
    if (message == answerAgainMessage()) {
        if (answersOnThisThread()) answerAgain(w, wParam);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        const LRESULT result = callPrevious();
        // A procedure put after ours keeps its place: the window ends with it.
        const auto ours = reinterpret_cast<LONG_PTR>(unicode ? watchUnicode : watchAnsi);
        const auto own = reinterpret_cast<LONG_PTR>(previous);
        if (unicode && GetWindowLongPtrW(w, GWLP_WNDPROC) == ours)
            SetWindowLongPtrW(w, GWLP_WNDPROC, own);
        else if (!unicode && GetWindowLongPtrA(w, GWLP_WNDPROC) == ours)
            SetWindowLongPtrA(w, GWLP_WNDPROC, own);
        forget(w);
        return result;
    }
    const LRESULT result = callPrevious();
    if (message == WM_INITDIALOG && answersOnThisThread()) answer(w);
    return result;
}

// Sees each top-level window made on the thread: a dialog is watched from
// its first message on. A handle seen before belonged to a window gone
// without its last message (its thread ended).
LRESULT CALLBACK windowMadeHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const HWND w = reinterpret_cast<HWND>(wParam);
        const auto* made = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (!(made->lpcs->style & WS_CHILD)) {
            forget(w);
            if (className(w) == "#32770") startWatching(w);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The frame has just been disabled: a plug-in's own window that runs a
// modal loop is answered as a dialog is.
void frame::onFrameDisabled(HWND frame) {
    if (!answersOnThisThread()) return;
    const HWND modal = modalWindowOf(frame);
    if (!modal) return;
    Script& s = script();
    bool watched;
    {
        std::lock_guard guard(s.lock);
        watched = s.watched.count(modal) != 0;
    }
    if (!watched) startWatching(modal);
    {
        std::lock_guard guard(s.lock);
        s.modalWindows.insert(modal);
    }
    answer(modal);
}

void answerDialogsFromScript() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    const DWORD thread = GetCurrentThreadId();
    if (s.hooks.count(thread)) return;
    s.hooks[thread] = SetWindowsHookExA(WH_CBT, windowMadeHook, nullptr, thread);
}

void stopAnsweringDialogsOnThisThread() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    auto it = s.hooks.find(GetCurrentThreadId());
    if (it == s.hooks.end()) return;
    UnhookWindowsHookEx(it->second);
    s.hooks.erase(it);
}

void scriptDialogAnswer(const DialogAnswer& answer) {
    std::lock_guard guard(script().lock);
    script().answers.push_back(answer);
}

std::vector<SeenDialog> seenDialogs() {
    std::lock_guard guard(script().lock);
    return script().seen;
}

void clearDialogScript() {
    std::lock_guard guard(script().lock);
    script().answers.clear();
    script().seen.clear();
}

}  // namespace vorn
