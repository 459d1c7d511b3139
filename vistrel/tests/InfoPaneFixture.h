// The info pane below the object list as the user meets it: shown with the
// Info check box, fed by selections made through ModifyBrowser SELECTLIST,
// typed into with character and key messages sent to the rich-edit
// control, and its Cancel and Accept buttons pressed.
#pragma once

#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <richedit.h>

#include <algorithm>
#include <string>

namespace vistreltest {

class InfoPaneTest : public ObjectListTest {
protected:
    // The browser with its info pane shown (the stored record may have
    // shown it already).
    HWND openWithInfo() {
        HWND b = openFromMenu();
        if (!shown(item(32)))
            SendMessageA(b, WM_COMMAND, MAKEWPARAM(30, BN_CLICKED),
                         reinterpret_cast<LPARAM>(item(30)));
        settle();
        return b;
    }
    // Idle messages until the browser has taken in the host's changes.
    void settle() {
        for (int i = 0; i < 3; ++i) idle();
    }
    void select(const std::string& paths) {
        runOk("ModifyBrowser SELECTLIST=" + quoted(paths));
        settle();
    }
    // A plain click on the object's row: it alone is selected.
    void selectOnly(const std::string& name) {
        const std::vector<std::string> all = rows();
        const auto at = std::find(all.begin(), all.end(), name);
        ASSERT_NE(at, all.end()) << name;
        press(onText(static_cast<size_t>(at - all.begin())));
        settle();
    }
    static HWND pane() { return item(32); }
    static std::string text() {
        const auto n = SendMessageA(pane(), WM_GETTEXTLENGTH, 0, 0);
        std::string t(static_cast<size_t>(n) + 1, '\0');
        SendMessageA(pane(), WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()));
        t.resize(std::strlen(t.c_str()));
        return t;
    }
    // The position just after the first occurrence of a text.
    static int32_t after(const std::string& s) {
        const size_t at = text().find(s);
        EXPECT_NE(at, std::string::npos) << s;
        return at == std::string::npos ? 0 : static_cast<int32_t>(at + s.size());
    }
    static void selectText(int32_t from, int32_t to) { SendMessageA(pane(), EM_SETSEL, from, to); }
    static void caretAt(int32_t at) { selectText(at, at); }
    static void type(const std::string& s) {
        for (char c : s) SendMessageA(pane(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    static CHARRANGE selection() {
        CHARRANGE r{};
        SendMessageA(pane(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static CHARFORMATA formatAt(int32_t at) {
        const CHARRANGE kept = selection();
        selectText(at, at + 1);
        CHARFORMATA f{};
        f.cbSize = sizeof f;
        SendMessageA(pane(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
        SendMessageA(pane(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
        return f;
    }
    static bool red(int32_t at) {
        const CHARFORMATA f = formatAt(at);
        return !(f.dwEffects & CFE_AUTOCOLOR) && f.crTextColor == RGB(255, 0, 0);
    }
    static bool shown(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }
    static bool editPending() { return shown(item(35)) && shown(item(36)); }
    static void pressButton(int id) {
        SendMessageA(browser(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(item(id)));
    }
    static void accept() { pressButton(36); }
    static void cancel() { pressButton(35); }
    // A value of the command language.
    static double evaluate(const std::string& expression) {
        runOk("Variable/G infoTestValue = " + expression);
        return numVar("infoTestValue");
    }
};

}  // namespace vistreltest
