// Answers to modal windows from a script. A hook on the host's thread sees
// each dialog window when it has set itself up, applies the next scripted
// answer and posts the button's command; with no answer left the window is
// cancelled and noted as unexpected.
#include "vorn/Host.h"

#include <windows.h>

#include <deque>
#include <set>

namespace vorn {
namespace {

struct Script {
    HHOOK hook = nullptr;
    DWORD thread = 0;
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

// The text of an alert: its first static control with text.
std::string staticText(HWND dialog) {
    std::string found;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            if (lstrcmpiA(className(child).c_str(), "Static") != 0) return TRUE;
            std::string text = windowText(child);
            if (text.empty()) return TRUE;
            *reinterpret_cast<std::string*>(out) = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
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
    if (className(w) != "#32770" || s.answered.count(w)) return;
    s.answered.insert(w);
    SeenDialog seen{windowText(w), staticText(w), className(w), !s.answers.empty()};
    s.seen.push_back(seen);
    if (!s.answers.empty()) {
        const DialogAnswer a = s.answers.front();
        s.answers.pop_front();
        apply(w, a);
    } else {
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

// A dialog is answered as soon as it has set itself up, before it is shown.
LRESULT CALLBACK afterMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    Script& s = script();
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (m->message == WM_INITDIALOG) {
            answer(m->hwnd);
        } else if (m->message == WM_NCDESTROY) {
            s.answered.erase(m->hwnd);
        }
    }
    return CallNextHookEx(s.hook, code, wParam, lParam);
}

}  // namespace

void answerDialogsFromScript() {
    Script& s = script();
    if (s.hook && s.thread == GetCurrentThreadId()) return;
    if (s.hook) UnhookWindowsHookEx(s.hook);
    s.thread = GetCurrentThreadId();
    s.hook = SetWindowsHookExA(WH_CALLWNDPROCRET, afterMessageHook, nullptr, s.thread);
}

void scriptDialogAnswer(const DialogAnswer& answer) {
    script().answers.push_back(answer);
}

const std::vector<SeenDialog>& seenDialogs() {
    return script().seen;
}

void clearDialogScript() {
    script().answers.clear();
    script().seen.clear();
}

}  // namespace vorn
