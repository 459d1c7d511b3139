// What a scripted dialog shows when its OK or Cancel arrives: the texts of
// chosen fields (and the entries of those that are pop-ups; a field of a
// tabbed dialog's pane too), whether they are shown, and the control that has the focus, by dialog caption. With
// VORN_DIALOG_SHOTS naming a folder (a test-only setting) the dialog is
// also held open there, painted, until a screenshot is taken: "<caption>
// N.ready" appears in the folder, and the dialog goes on once "<caption>
// N.done" does (or after ten seconds).
#pragma once

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace trivextest {

class DialogSpy {
public:
    explicit DialogSpy(std::vector<int> ids = {}) : ids_(std::move(ids)) {
        active_ = this;
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, onMessage, nullptr, GetCurrentThreadId());
    }
    ~DialogSpy() {
        UnhookWindowsHookEx(hook_);
        active_ = nullptr;
    }
    DialogSpy(const DialogSpy&) = delete;
    DialogSpy& operator=(const DialogSpy&) = delete;

    std::string text(const std::string& caption, int id) { return seen_[caption][id]; }
    // The text at the first OK or Cancel of a dialog of that caption (of
    // the innermost of nested dialogs that share a caption).
    std::string firstText(const std::string& caption, int id) { return first_[caption][id]; }
    bool shown(const std::string& caption, int id) { return shown_[caption][id]; }
    std::vector<std::string> entries(const std::string& caption, int id) {
        return entries_[caption][id];
    }
    int focus(const std::string& caption) { return focus_[caption]; }

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && m->message == WM_COMMAND &&
            (LOWORD(m->wParam) == IDOK || LOWORD(m->wParam) == IDCANCEL) && active_) {
            char caption[128] = "";
            GetWindowTextA(m->hwnd, caption, sizeof caption);
            for (int id : active_->ids_) {
                const HWND control = controlOf(m->hwnd, id);
                char text[256] = "";
                if (control) GetWindowTextA(control, text, sizeof text);
                active_->seen_[caption][id] = text;
                active_->first_[caption].emplace(id, text);
                active_->shown_[caption][id] =
                    (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
                std::vector<std::string>& entries = active_->entries_[caption][id];
                entries.clear();
                char className[32] = "";
                if (control) GetClassNameA(control, className, sizeof className);
                if (lstrcmpiA(className, "ComboBox") != 0) continue;
                const LRESULT count = SendMessageA(control, CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < count; ++i) {
                    char entry[256] = "";
                    if (SendMessageA(control, CB_GETLBTEXTLEN, i, 0) < LRESULT{sizeof entry})
                        SendMessageA(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
                    entries.push_back(entry);
                }
            }
            const HWND focused = GetFocus();
            active_->focus_[caption] =
                focused && IsChild(m->hwnd, focused) ? GetDlgCtrlID(focused) : 0;
            holdForShot(m->hwnd, caption);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // The dialog's control, or the control of a pane it shows (a child
    // dialog of a tabbed dialog).
    static HWND controlOf(HWND dialog, int id) {
        if (const HWND control = GetDlgItem(dialog, id)) return control;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char className[16] = "";
            GetClassNameA(c, className, sizeof className);
            if (lstrcmpA(className, "#32770") != 0) continue;
            if (const HWND control = GetDlgItem(c, id)) return control;
        }
        return nullptr;
    }

    static void holdForShot(HWND dialog, const std::string& caption) {
        const char* folder = std::getenv("VORN_DIALOG_SHOTS");
        if (!folder || !*folder) return;
        static std::map<std::string, int> counts;
        const std::string base =
            std::string("Z:") + folder + "/" + caption + " " + std::to_string(++counts[caption]);
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
        CloseHandle(CreateFileA((base + ".ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        for (int i = 0; i < 200; ++i) {
            if (GetFileAttributesA((base + ".done").c_str()) != INVALID_FILE_ATTRIBUTES) break;
            Sleep(50);
        }
    }

    static inline DialogSpy* active_ = nullptr;
    HHOOK hook_ = nullptr;
    std::vector<int> ids_;
    std::map<std::string, std::map<int, std::string>> seen_;
    std::map<std::string, std::map<int, std::string>> first_;
    std::map<std::string, std::map<int, bool>> shown_;
    std::map<std::string, std::map<int, std::vector<std::string>>> entries_;
    std::map<std::string, int> focus_;
};

}  // namespace trivextest
