// Answers to modal windows from a script. A hook on the host's thread sees
// each dialog window when it has set itself up, applies the next scripted
// answer and posts the button's command; with no answer left the window is
// cancelled and noted as unexpected.
#include "vorn/Host.h"

#include <windows.h>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace vorn {
namespace {

struct Script {
    std::mutex lock;  // dialogs may appear on several threads
    std::map<DWORD, HHOOK> hooks;
    std::deque<DialogAnswer> answers;
    std::vector<SeenDialog> seen;
    std::set<HWND> answered;
};

Script& script() {
    static auto* s = new Script;
    return *s;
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

void apply(HWND dialog, const DialogAnswer& a) {
    for (const auto& [id, text] : a.texts) SetDlgItemTextA(dialog, id, text.c_str());
    for (const auto& [id, entry] : a.choices) {
        SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        // Tell the dialog as a user's choice would.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    for (const auto& [id, on] : a.checks)
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    if (!a.fileName.empty()) {
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameCombo,
                     reinterpret_cast<LPARAM>(a.fileName.c_str()));
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameEdit,
                     reinterpret_cast<LPARAM>(a.fileName.c_str()));
        if (HWND edit = GetDlgItem(dialog, kFileNameEdit)) SetWindowTextA(edit, a.fileName.c_str());
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(a.button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, a.button)));
}

void answer(HWND w) {
    Script& s = script();
    if (className(w) != "#32770") return;
    // A dialog inside another window is part of that window, not a modal
    // window of its own: the child that an Explorer-style file dialog makes
    // for its hook, the pages of a tab control.
    if (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) return;
    // A modal dialog disables its owner before it sets itself up; one whose
    // owner stays enabled is modeless (a layout read from a template, a
    // tool window) and waits for no answer.
    if (HWND owner = GetWindow(w, GW_OWNER)) {
        HWND top = GetAncestor(owner, GA_ROOT);
        if (IsWindowEnabled(top ? top : owner)) return;
    }
    std::optional<DialogAnswer> a;
    {
        std::lock_guard guard(s.lock);
        if (s.answered.count(w)) return;
        s.answered.insert(w);
        s.seen.push_back(
            SeenDialog{windowText(w), staticText(w), className(w), !s.answers.empty()});
        if (!s.answers.empty()) {
            a = s.answers.front();
            s.answers.pop_front();
        }
    }
    if (a)
        apply(w, *a);
    else
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// A dialog is answered as soon as it has set itself up, before it is shown.
LRESULT CALLBACK afterMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    Script& s = script();
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (m->message == WM_INITDIALOG) {
            answer(m->hwnd);
        } else if (m->message == WM_NCDESTROY) {
            std::lock_guard guard(s.lock);
            s.answered.erase(m->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void answerDialogsFromScript() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    const DWORD thread = GetCurrentThreadId();
    if (s.hooks.count(thread)) return;
    s.hooks[thread] = SetWindowsHookExA(WH_CALLWNDPROCRET, afterMessageHook, nullptr, thread);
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
