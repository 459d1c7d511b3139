// The browser's dialogs on the dialog base's reduced form. They read and
// write the browser's settings directly; the browser stores them in its
// preferences record.
#include "BrowserDialogs.h"

#include "Browser.h"
#include "ItemsList.h"
#include "Operations.h"

#include <dialogbase/MyDialog.h>
#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

using dialogbase::reducedDialog;

// The popup's selection number is stored in sortOrder as it stands, so moving a title in this list
// changes what an already stored setting means.
constexpr char kSortOrders[] = "Creation date;Name;Name and type";
constexpr char kBadCommand[] =
    "Browser commands should not include quotes or any variation of printf.\r";

// ---- new data folder ------------------------------------------------------------------------

enum : int { NF_NAME = 11, NF_MAKE_CURRENT = 12 };

// Asks for the name of a new folder. The dialog runs inside the constructor, so when new returns,
// result and name already hold the user's answer: 0 for cancel, 1 to make the folder, 2 to make it
// current as well.
class newFolderDialog : public reducedDialog {
public:
    // listFont_ is set before runModal because initDialog reads it while the constructor is still
    // running. The overrides are reached because the call is made from this class's own
    // constructor; those of a class derived from this one would not be.
    explicit newFolderDialog(HFONT listFont) : listFont_(listFont) { runModal(DIALOG_NEW_FOLDER); }

    intptr_t initDialog(HWND dialog) override {
        reducedDialog::initDialog(dialog);
        // Stands as the cancelled answer unless validate accepts the input and replaces it.
        result = 0;
        setText(NF_NAME, "Untitled");
        // Without a list font the field keeps the font it already has.
        if (listFont_)
            SendDlgItemMessageA(dialog, NF_NAME, WM_SETFONT, reinterpret_cast<WPARAM>(listFont_),
                                TRUE);
        SetFocus(GetDlgItem(dialog, NF_NAME));
        selectItemText(NF_NAME);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    // Returns 0 to accept, or the id of the field the user must correct. The name is read into the
    // member first, so the launcher can copy it after the dialog has ended.
    int validate() override {
        getText(NF_NAME, name, sizeof name);
        // An empty name is refused whatever the conflict check says about it.
        if (CheckNameConflict(nullptr, NODE_FOLDER, name) != 0 || !name[0]) {
            MessageBoxA(window, "Bad Data Folder Name", "New Data Folder", MB_OK);
            return NF_NAME;
        }
        int state = 0;
        getCheck(NF_MAKE_CURRENT, &state);
        // Both accepted answers stay above the 0 of a cancelled dialog: a ticked box gives 2, a
        // clear one 1.
        result = state == 1 ? 2 : 1;
        return 0;
    }
    void updateControls() override {}

    // Public because runNewFolderDialog copies it out before it deletes the dialog.
    char name[dialogbase::kDialogTextSize] = "";

private:
    HFONT listFont_;
};

// ---- preferences ----------------------------------------------------------------------------

enum : int {
    PD_SORT = 7,
    PD_REMEMBER = 10,
    PD_SET_FONT = 20,
    PD_FACTORY = 30,
    PD_SAVE_DISPLAYED = 77,
};

// The Windows font dialog on the list's font.
int chooseListFont(HWND owner, vornObjectBrowser& b, LOGFONTA* font) {
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpLogFont = font;
    choice.iPointSize = 90;
    // These limits count only because CF_LIMITSIZE is among the flags.
    choice.nSizeMin = 6;
    choice.nSizeMax = 96;
    // With CF_USESTYLE the font dialog starts from this style name and copies the chosen one back
    // into the same buffer, which must therefore hold at least LF_FACESIZE characters.
    choice.lpszStyle = b.fontStyle;
    choice.nFontType = REGULAR_FONTTYPE;
    // CF_INITTOLOGFONTSTRUCT is added only once the user has set a font; before that the LOGFONT
    // holds nothing worth starting from.
    choice.Flags = CF_SCREENFONTS | CF_USESTYLE | CF_LIMITSIZE | CF_FORCEFONTEXIST |
                   CF_NOVERTFONTS | (b.userFontSet ? CF_INITTOLOGFONTSTRUCT : 0);
    // ChooseFontA returns zero for a cancel and for an error alike, so both leave the caller with
    // 0.
    return ChooseFontA(&choice) ? 1 : 0;
}

// Edits the settings held by the browser. A chosen font waits in font_ and reaches the browser
// only through validate, which also reads the check boxes and the sort order back from their
// controls.
class prefsDialog : public reducedDialog {
public:
    explicit prefsDialog(vornObjectBrowser& browser) : b_(browser) { runModal(DIALOG_PREFERENCES); }

    intptr_t initDialog(HWND dialog) override {
        reducedDialog::initDialog(dialog);
        result = 0;
        fontChanged_ = 0;
        setCheck(PD_REMEMBER, b_.rememberGeometry ? 1 : 0);
        setCheck(PD_SAVE_DISPLAYED, b_.saveOnlyDisplayedTypes ? 1 : 0);
        if (b_.userFontSet) font_ = b_.listFontDescription;
        setPopupItems(PD_SORT, kSortOrders);
        setPopupSelection(PD_SORT, b_.sortOrder);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        switch (LOWORD(wParam)) {
            case PD_SET_FONT: fontChanged_ = chooseListFont(dialog, b_, &font_); break;
            case PD_FACTORY:
                b_.rememberGeometry = 0;
                b_.userFontSet = 0;
                // Drops a font picked earlier in this dialog; otherwise validate would set
                // userFontSet again on OK.
                fontChanged_ = 0;
                // The box has to be cleared along with the setting, because validate reads
                // rememberGeometry back from it and would restore the old value.
                setCheck(PD_REMEMBER, 0);
                break;
            default: break;
        }
        return standardCommand(dialog, wParam);
    }
    int validate() override {
        if (fontChanged_) {
            b_.userFontSet = 1;
            b_.listFontDescription = font_;
        }
        int state = 0;
        getCheck(PD_SAVE_DISPLAYED, &state);
        b_.saveOnlyDisplayedTypes = state == 1 ? 1 : 0;
        getCheck(PD_REMEMBER, &state);
        b_.rememberGeometry = state == 1 ? 1 : 0;
        int order = 0;
        // A failed read or a negative selection keeps the present order, and an unchanged order
        // avoids a needless resort.
        if (getPopupSelection(PD_SORT, &order) >= 0 && order >= 0 && order != b_.sortOrder) {
            b_.sortOrder = order;
            // With no list made yet, the new order is simply kept in the browser.
            if (b_.objectList) b_.objectList->resort();
        }
        result = 1;
        return 0;
    }
    void updateControls() override {}

private:
    vornObjectBrowser& b_;
    LOGFONTA font_{};
    int32_t fontChanged_ = 0;
};

// ---- execute on the selection -----------------------------------------------------------------

enum : int { CD_COMMAND = 10, CD_OVERFLOW = 11, CD_EACH = 20, CD_ONCE = 21 };
// validate stores executeMode as 1 for each and 2 for once, so testing this bit tells them apart:
// 1 & 2 is 0, which ticks the "each" button.
constexpr int32_t kExecuteOnce = 2;

// Its answers run the other way from the other dialogs: result is 0 after OK and 1 after a cancel,
// so the caller runs the command on 0.
class cmdDialog : public reducedDialog {
public:
    explicit cmdDialog(vornObjectBrowser& browser) : b_(browser) { runModal(DIALOG_EXECUTE); }

    intptr_t initDialog(HWND dialog) override {
        reducedDialog::initDialog(dialog);
        result = 1;
        // The fallback texts are only shown in the fields; they reach the browser when validate
        // accepts them.
        setText(CD_COMMAND, b_.command1[0] ? b_.command1 : "Display %s");
        setText(CD_OVERFLOW, b_.command2[0] ? b_.command2 : "AppendToGraph %s");
        const bool once = (b_.executeMode & kExecuteOnce) != 0;
        setCheck(CD_ONCE, once ? 1 : 0);
        setCheck(CD_EACH, once ? 0 : 1);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    // Both commands must pass the command check before anything is
    // stored: a refused one keeps the dialog open with its field selected.
    int validate() override {
        char first[dialogbase::kDialogTextSize] = "";
        char second[dialogbase::kDialogTextSize] = "";
        getText(CD_COMMAND, first, sizeof first);
        getText(CD_OVERFLOW, second, sizeof second);
        // The first command is checked first, so when both are refused the user is sent back to
        // CD_COMMAND.
        const int refused = checkCommandString(first, 0)    ? CD_COMMAND
                            : checkCommandString(second, 0) ? CD_OVERFLOW
                                                            : 0;
        if (refused) {
            ZULHistoryNotice(kBadCommand);
            return refused;
        }
        int each = 0;
        getCheck(CD_EACH, &each);
        b_.executeMode = each == 1 ? 1 : 2;
        std::snprintf(b_.command1, sizeof b_.command1, "%s", first);
        std::snprintf(b_.command2, sizeof b_.command2, "%s", second);
        result = 0;
        return 0;
    }
    void updateControls() override {}

private:
    vornObjectBrowser& b_;
};

// ---- find ----------------------------------------------------------------------------------

enum : int {
    FD_TEXT = 10,
    FD_WAVES = 20,
    FD_VARIABLES = 21,
    FD_STRINGS = 22,
    FD_FOLDERS = 23,
    FD_CASE = 30,
    FD_WHOLE_WORD = 31,
    FD_WRAP = 32,
    FD_SINGLE = 40,
    FD_ALL = 41,
    FD_CURRENT_ONLY = 42,
};
// Kept out of kFindBoxes because it is shown by a pair of buttons, FD_ALL and FD_SINGLE, which
// must be set opposite to each other.
constexpr int32_t kSelectAllBit = 0x40;
// Has no control of its own; validate derives it from the search text.
constexpr int32_t kWildcardBit = 0x100;

struct findBox {
    int id;
    int32_t bit;
};
// One table serves both directions, so initDialog and validate cannot disagree on a bit. Waves and
// case ticked give 1 | 0x10 = 0x11.
constexpr findBox kFindBoxes[] = {{FD_WAVES, 1},   {FD_VARIABLES, 2},       {FD_STRINGS, 4},
                                  {FD_FOLDERS, 8}, {FD_CASE, 0x10},         {FD_WHOLE_WORD, 0x20},
                                  {FD_WRAP, 0x80}, {FD_CURRENT_ONLY, 0x200}};

class cfindDialog : public reducedDialog {
public:
    explicit cfindDialog(vornObjectBrowser& browser) : b_(browser) { runModal(DIALOG_FIND); }

    intptr_t initDialog(HWND dialog) override {
        reducedDialog::initDialog(dialog);
        result = 0;
        setText(FD_TEXT, b_.findText);
        for (const findBox& box : kFindBoxes) setCheck(box.id, (b_.findFlags & box.bit) ? 1 : 0);
        const bool all = (b_.findFlags & kSelectAllBit) != 0;
        setCheck(FD_ALL, all ? 1 : 0);
        setCheck(FD_SINGLE, all ? 0 : 1);
        SetFocus(GetDlgItem(dialog, FD_TEXT));
        selectItemText(FD_TEXT);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    int validate() override {
        // Built up from zero, so a wildcard bit left from an earlier search does not survive a
        // text without an asterisk.
        int32_t flags = 0;
        int state = 0;
        for (const findBox& box : kFindBoxes)
            if (getCheck(box.id, &state) >= 0 && state == 1) flags |= box.bit;
        if (getCheck(FD_ALL, &state) >= 0 && state == 1) flags |= kSelectAllBit;
        // Written straight into the browser's buffer, which must hold at least kDialogTextSize
        // characters.
        getText(FD_TEXT, b_.findText, dialogbase::kDialogTextSize);
        // A single asterisk anywhere is enough: "wave*" with waves and wrap ticked gives 1 | 0x80
        // | 0x100 = 0x181.
        if (std::strchr(b_.findText, '*')) flags |= kWildcardBit;
        b_.findFlags = flags;
        result = 1;
        return 0;
    }
    void updateControls() override {}

private:
    vornObjectBrowser& b_;
};

}  // namespace

// The caller's name buffer must hold kDialogTextSize characters and is left untouched on 0.
int32_t runNewFolderDialog(HFONT listFont, char* name) {
    auto* dialog = new (std::nothrow) newFolderDialog(listFont);
    if (!dialog) return 0;
    // A negative result is folded into 0, so the caller sees it as a cancel.
    const int32_t answer = dialog->result > 0 ? dialog->result : 0;
    if (answer > 0) std::snprintf(name, dialogbase::kDialogTextSize, "%s", dialog->name);
    delete dialog;
    return answer;
}

int32_t runPreferencesDialog(vornObjectBrowser& browser) {
    const int32_t answer = dialogbase::launchDialog<prefsDialog>(0, browser);
    // Anything but the 1 set by validate counts as not accepted.
    return answer == 1 ? 1 : 0;
}

int32_t runExecuteDialog(vornObjectBrowser& browser) {
    const int32_t answer = dialogbase::launchDialog<cmdDialog>(2, browser);
    // A dialog that was not shown becomes 2, so it cannot be taken for the 0 that tells the caller
    // to run the command.
    return answer == dialogbase::kDialogNotShown ? 2 : answer;
}

int32_t runFindDialog(vornObjectBrowser& browser) {
    const int32_t answer = dialogbase::launchDialog<cfindDialog>(0, browser);
    return answer == 1 ? 1 : 0;
}

}  // namespace vistrel
