// The user buttons below Exec. Cmd: up to ten buttons with a title and a
// command, made with ModifyBrowser's SETUSERBUTTON and APPENDUSERBUTTON and
// removed with DELETEUSERBUTTON. A record is in use while its command is
// not empty; appends fill the records from index 0 upward, but a set may
// name any index, so every walk over the records allows for gaps. The
// browser works on its own copy of the module's table, which goes back to
// the module when the browser closes.
#include "Browser.h"
#include "Operations.h"
#include "VistrelErrors.h"

#include <hostsupport/NumberRule.h>
#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace vistrel {
namespace {

constexpr int kErrNoBrace = 3;

bool sameTitle(const char* a, const char* b) {
    char x[kButtonNameSize] = "", y[kButtonNameSize] = "";
    std::snprintf(x, sizeof x, "%s", a);
    std::snprintf(y, sizeof y, "%s", b);
    UpperCaseText(x);
    UpperCaseText(y);
    return std::strcmp(x, y) == 0;
}

void takeComma() {
    if (PeekCmdChar() == ',') TakeCmdChar();
}

}  // namespace

// Index -1 appends (or replaces the button of the same title).
int vornObjectBrowser::setUserButton(int32_t index, const char* title, const char* command,
                                     int32_t keep, int32_t noRelayout) {
    if (index == -1) {
        for (int32_t i = 0; i < kUserButtons && index == -1; ++i)
            if (!userButtons[i].command[0] || sameTitle(userButtons[i].name, title)) index = i;
        if (index == -1) return ERR_NO_FREE_BUTTON;
    }
    if (index < 0 || index >= kUserButtons) return ERR_NO_SUCH_BUTTON;
    userButton& b = userButtons[index];
    if (!b.command[0]) ++userButtonCount;
    b.keep = keep;
    std::snprintf(b.command, sizeof b.command, "%s", command);
    std::snprintf(b.name, sizeof b.name, "%s", title);
    showUserButton(index, 1, b.name);
    if (!noRelayout) relayoutButtons();
    return 0;
}

// The buttons after the index move down by one, so that those left keep
// their order. An index without a button changes nothing: a button may
// have been set at any index, so records in use can have gaps between them.
int vornObjectBrowser::deleteUserButton(int32_t index, int32_t noRelayout) {
    if (index < 0 || index >= kUserButtons) return ERR_NO_SUCH_BUTTON;
    if (!userButtons[index].command[0]) return 0;
    int32_t last = index;
    int result = 0;
    for (int32_t i = index + 1; i < kUserButtons && userButtons[i].command[0]; ++i) {
        const userButton& from = userButtons[i];
        result = setUserButton(i - 1, from.name, from.command, from.keep, 1);
        if (result) break;
        last = i;
    }
    userButton& gone = userButtons[last];
    --userButtonCount;
    gone.command[0] = '\0';
    gone.name[0] = '\0';
    gone.keep = 0;
    showUserButton(last, 0, "");
    if (!noRelayout) relayoutButtons();
    return result;
}

// "*" deletes every button: from the highest index down, so that none has
// to move, each record is visited once whatever gaps lie between them.
int vornObjectBrowser::deleteUserButtonNamed(const char* title) {
    if (std::strcmp(title, "*") == 0) {
        for (int32_t i = kUserButtons - 1; i >= 0; --i) deleteUserButton(i, 1);
        relayoutButtons();
        return 0;
    }
    for (int32_t i = 0; i < kUserButtons; ++i)
        if (userButtons[i].command[0] && sameTitle(userButtons[i].name, title))
            return deleteUserButton(i, 0);
    return ERR_NO_SUCH_BUTTON;
}

// A command with "%s" runs once for each selected object; any other goes
// to Vorn as it stands.
int vornObjectBrowser::runUserButton(int32_t index) {
    if (index < 0 || index >= kUserButtons) return ERR_NO_SUCH_BUTTON;
    if (!objectList) return 0;
    const char* command = userButtons[index].command;
    if (!command[0] || checkCommandString(command, 0)) return 0;
    if (std::strstr(command, "%s")) {
        const int32_t mode = executeMode;
        executeMode = 1;
        runOnSelection(command);
        executeMode = mode;
        return 0;
    }
    runHostCommand(command);
    return 0;
}

void vornObjectBrowser::showUserButton(int32_t index, int32_t show, const char* title) {
    HWND w = userButtons[index].window;
    if (!w) return;
    SetWindowTextA(w, title);
    ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

void vornObjectBrowser::restoreUserButtons() {
    for (int32_t i = 0; i < kUserButtons; ++i)
        if (userButtons[i].command[0]) showUserButton(i, 1, userButtons[i].name);
    relayoutButtons();
}

// Every button made without keep goes: the records that move down into an
// index already visited are visited again.
void vornObjectBrowser::removeUnkeptUserButtons() {
    for (int32_t i = 0; i < kUserButtons;) {
        if (userButtons[i].command[0] && !userButtons[i].keep && deleteUserButton(i, 0) == 0)
            continue;
        ++i;
    }
}

// "{index, title, command [, keep]}" or, to append, "{title, command [,
// keep]}"; a number first is the index in either form.
int vornObjectBrowser::parseUserButton(bool append) {
    if (PeekCmdChar() != '{') return kErrNoBrace;
    TakeCmdChar();
    int32_t index = -1;
    char title[TEXT_BUFFER_SIZE] = "";
    if (PeekCmdChar() == CMD_NUMBER_NEXT) {
        ParseCmdInteger(&index);
        takeComma();
        if (int err = ParseCmdString(title)) return err;
        takeComma();
    } else {
        // A set without an index names no button.
        if (!append) return ERR_NO_SUCH_BUTTON;
        if (PeekCmdChar() == '"') {
            if (int err = ParseCmdString(title)) return err;
        } else {
            char name[NAME_BUFFER_SIZE + 1] = "";
            if (int err = ParseCmdName(name)) return err;
            std::snprintf(title, sizeof title, "%s", name);
        }
    }
    takeComma();
    char command[kCommandTextSize] = "";
    {
        std::string text;
        if (int err = readTextValue(text)) return err;
        std::snprintf(command, sizeof command, "%s", text.c_str());
    }
    takeComma();
    int32_t keep = 0;
    if (PeekCmdChar() == CMD_NUMBER_NEXT) {
        double value = 0;
        if (int err = ParseCmdNumberOpt(&value, CMD_END_BRACE)) return err;
        if (!WholeNumberOf(value, &keep) || (keep != 0 && keep != 1)) return ERR_BAD_COMMAND_TEXT;
    } else if (PeekCmdChar() == '}') {
        TakeCmdChar();
    }
    // The list is one value: the "," after it leads to the next keyword.
    takeComma();
    char cut[kButtonNameSize] = "";
    std::snprintf(cut, sizeof cut, "%s", title);
    return setUserButton(index, cut, command, keep, 0);
}

// A number, "*" or a title.
int vornObjectBrowser::parseDeleteUserButton() {
    const int next = PeekCmdChar();
    if (next == CMD_NUMBER_NEXT) {
        int32_t index = 0;
        if (int err = ParseCmdInteger(&index)) return err;
        return deleteUserButton(index, 0);
    }
    if (next == '*') {
        TakeCmdChar();
        takeComma();
        return deleteUserButtonNamed("*");
    }
    char name[NAME_BUFFER_SIZE + 1] = "";
    if (int err = ParseCmdName(name)) return err;
    return deleteUserButtonNamed(name);
}

}  // namespace vistrel
