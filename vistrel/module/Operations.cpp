// CreateBrowser and ModifyBrowser. Both are old-style operations: Vorn
// hands the module the rest of the command line, which is read keyword by
// keyword with the library's parse routines. CreateBrowser opens the
// browser (or, with PROMPT, runs the modal browser); ModifyBrowser changes
// the open browser. Actions that several keywords may ask for (find, run
// the command, apply the show filters, rename a button) wait until the
// whole line has been read.
#include "Operations.h"

#include "Browser.h"
#include "ItemsList.h"
#include "ModuleState.h"
#include "PlotPane.h"
#include "VistrelErrors.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>
// Vorn's SetPort, not the print spooler's.
#undef SetPort

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace vistrel {
namespace {

// Vorn's error for a value out of its range.
constexpr int kErrOutOfRange = 3;
// The \r at the end is the line end of Vorn's history, where ZULHistoryNotice prints the text.
constexpr char kQuoteMessage[] = "Bad Vistrel command.  Command string should not include '\"'.\r";
constexpr char kOneSubstitutionMessage[] = "The command may only contain one %s substitution.\r";

// The values are indexes into kCreateKeywords, so both lists must keep the same order; a keyword
// inserted in one alone shifts the meaning of those behind it.
enum createKeyword : int32_t {
    CK_PROMPT,
    CK_COMMAND1,
    CK_COMMAND2,
    CK_EXITCOMMAND,
    CK_EXECUTEMODE,
    CK_SHOWWAVES,
    CK_SHOWVARS,
    CK_SHOWSTRS,
    CK_EXPANDALL,
    CK_SELECT,
};
// The empty string ends the list for ParseCmdKeyword, which is given no length, so it has to stay
// last.
const char* const kCreateKeywords[] = {"PROMPT",      "COMMAND1",  "COMMAND2", "EXITCOMMAND",
                                       "EXECUTEMODE", "SHOWWAVES", "SHOWVARS", "SHOWSTRS",
                                       "EXPANDALL",   "SELECT",    ""};

// The values are indexes into kModifyKeywords. CASE to STR must also stay together and in this
// order, because modifyValue subtracts MK_CASE from them to index kFindBitOf.
enum modifyKeyword : int32_t {
    MK_COMMAND1,
    MK_COMMAND2,
    MK_TOPLINE,
    MK_EXECUTECMD,
    MK_FIND,
    MK_SELECT,
    MK_CASE,
    MK_WHOLEWORD,
    MK_WAVE,
    MK_VAR,
    MK_STR,
    MK_EXECUTEMODE,
    MK_SHOWWAVES,
    MK_SHOWVARS,
    MK_SHOWSTRS,
    MK_DISABLEBUTTON,
    MK_ENABLEBUTTON,
    MK_CLOSE,
    MK_EXITCOMMAND,
    MK_EXECUTEEXITCMD,
    MK_BUTTON,
    MK_BUTTONNAME,
    MK_HELP,
    MK_EXPAND,
    MK_COLLAPSE,
    MK_EXPANDALL,
    MK_COLLAPSEALL,
    MK_STARTLINE,
    MK_LEFT,
    MK_TOP,
    MK_COMMAND3,
    MK_TEST,
    MK_SORT,
    MK_ASPECTRATIO,
    MK_SHOWINFO,
    MK_SHOWPLOT,
    MK_ANIMATION,
    MK_FULLFRAME,
    MK_PALETTE,
    MK_SHOWWAVESTATS,
    MK_SETDEFAULTS,
    MK_SETDATAFOLDER,
    MK_SLASHK,
    MK_SAVEONLYDISPLAYEDTYPES,
    MK_DATAFOLDERHISTORY,
    MK_USERLEVEL,
    MK_SAVEEXPANDEDFOLDERS,
    MK_USERMENU,
    MK_USERMENUCOMMAND,
    MK_ECHOCOMMANDS,
    MK_SETUSERBUTTON,
    MK_DELETEUSERBUTTON,
    MK_APPENDUSERBUTTON,
    MK_SELECTLIST,
};
const char* const kModifyKeywords[] = {"COMMAND1",
                                       "COMMAND2",
                                       "TOPLINE",
                                       "EXECUTECMD",
                                       "FIND",
                                       "SELECT",
                                       "CASE",
                                       "WHOLEWORD",
                                       "WAVE",
                                       "VAR",
                                       "STR",
                                       "EXECUTEMODE",
                                       "SHOWWAVES",
                                       "SHOWVARS",
                                       "SHOWSTRS",
                                       "DISABLEBUTTON",
                                       "ENABLEBUTTON",
                                       "CLOSE",
                                       "EXITCOMMAND",
                                       "EXECUTEEXITCMD",
                                       "BUTTON",
                                       "BUTTONNAME",
                                       "HELP",
                                       "EXPAND",
                                       "COLLAPSE",
                                       "EXPANDALL",
                                       "COLLAPSEALL",
                                       "STARTLINE",
                                       "LEFT",
                                       "TOP",
                                       "COMMAND3",
                                       "TEST",
                                       "SORT",
                                       "ASPECTRATIO",
                                       "SHOWINFO",
                                       "SHOWPLOT",
                                       "ANIMATION",
                                       "FULLFRAME",
                                       "PALETTE",
                                       "SHOWWAVESTATS",
                                       "SETDEFAULTS",
                                       "SETDATAFOLDER",
                                       "SLASHK",
                                       "SAVEONLYDISPLAYEDTYPES",
                                       "DATAFOLDERHISTORY",
                                       "USERLEVEL",
                                       "SAVEEXPANDEDFOLDERS",
                                       "USERMENU",
                                       "USERMENUCOMMAND",
                                       "ECHOCOMMANDS",
                                       "SETUSERBUTTON",
                                       "DELETEUSERBUTTON",
                                       "APPENDUSERBUTTON",
                                       "SELECTLIST",
                                       ""};
// Ties the table to the enum: MK_SELECTLIST is the last value, so the table needs one more entry
// than it for the names and another for the empty end mark. It checks the length only; a swapped
// pair of names passes.
static_assert(sizeof kModifyKeywords / sizeof kModifyKeywords[0] == MK_SELECTLIST + 2);

// The find bits that CASE, WHOLEWORD, WAVE, VAR and STR set.
constexpr int32_t kFindBitOf[] = {0x10, 0x20, 1, 2, 4};
// Has to equal the constant of the same name that the modal browser uses, since both set this bit
// in findFlags.
constexpr int32_t kFindSelectAll = 0x40;

// The keywords that mean something without a value; every other one takes
// a value, and TOP means something both ways.
bool actsWithoutValue(int32_t k) {
    switch (k) {
        case MK_EXECUTECMD:
        case MK_CLOSE:
        case MK_EXECUTEEXITCMD:
        case MK_HELP:
        case MK_EXPANDALL:
        case MK_COLLAPSEALL:
        case MK_TOP:
        case MK_TEST:
        case MK_SETDEFAULTS:
        case MK_SAVEEXPANDEDFOLDERS: return true;
        default: return false;
    }
}

// TOP is the one keyword that passes both tests: TOP=20 moves the window's upper edge, while TOP
// alone shows the window.
bool takesValue(int32_t k) {
    return k == MK_TOP || !actsWithoutValue(k);
}

// A string value into a buffer of the given size (cut to fit), then one
// optional ",".
int parseText(char* out, size_t size) {
    std::string text;
    if (int err = readTextValue(text)) return err;
    // Leaves room for the terminator: with a size of 32, a text of 31 characters is kept whole and
    // one of 40 is cut to 31. size must be at least 1. When the read fails, out has not been
    // touched.
    const size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    if (PeekCmdChar() == ',') TakeCmdChar();
    return 0;
}

void copyText(char* out, const char* text, size_t size) {
    std::snprintf(out, size, "%s", text);
}

// ---- CreateBrowser ------------------------------------------------------------------------

struct createRequest {
    // The texts start empty rather than null, and createBrowser passes them on that way. An
    // omitted COMMAND1 therefore reaches applyModalArguments as an empty text and replaces the
    // browser's command, where a null would have kept it.
    char prompt[kCommandTextSize] = "";
    char command1[kCommandTextSize] = "";
    char command2[kCommandTextSize] = "";
    char exitCommand[kCommandTextSize] = "";
    char selectText[kCommandTextSize] = "";
    // -1 stands for "not given" here and in showMask, and applyModalArguments then leaves the
    // browser's own setting alone.
    int32_t executeMode = -1;
    int32_t showMask = -1;
    bool prompted = false;
};

// Bits 1, 2 and 4 show waves, variables and strings. The first change starts from all three, so
// SHOWWAVES=0 gives 7 & ~1 = 6, and a following SHOWSTRS=0 gives 2. Without that start, setting a
// bit in -1 would leave -1, which still means "not given".
void setShowBit(int32_t& mask, int32_t bit, int32_t value) {
    if (mask == -1) mask = 7;
    if (value > 0)
        mask |= bit;
    else
        mask &= ~bit;
}

// A keyword's value; 0 or the error of its parse.
int parseCreateValue(int32_t k, createRequest& r) {
    switch (k) {
        // prompted is noted apart from the text, so that PROMPT with an empty string still asks
        // for the modal browser.
        case CK_PROMPT: r.prompted = true; return parseText(r.prompt, sizeof r.prompt);
        case CK_COMMAND1:
        case CK_COMMAND2:
        case CK_EXITCOMMAND: {
            char* out = k == CK_COMMAND1   ? r.command1
                        : k == CK_COMMAND2 ? r.command2
                                           : r.exitCommand;
            // The three buffers have the same size, which is why one constant serves here; out is
            // a pointer, so sizeof would give the pointer's size.
            if (int err = parseText(out, kCommandTextSize)) return err;
            return checkCommandString(out, 0);
        }
        case CK_EXECUTEMODE: {
            int32_t v = 0;
            if (int err = ParseCmdInteger(&v)) return err;
            // A negative mode is read without complaint and ignored, which keeps what an earlier
            // EXECUTEMODE on the line set.
            if (v >= 0) r.executeMode = v;
            return 0;
        }
        case CK_SHOWWAVES:
        case CK_SHOWVARS:
        case CK_SHOWSTRS: {
            int32_t v = 0;
            if (int err = ParseCmdInteger(&v)) return err;
            setShowBit(r.showMask, k == CK_SHOWWAVES ? 1 : k == CK_SHOWVARS ? 2 : 4, v);
            return 0;
        }
        case CK_SELECT:
            if (int err = parseText(r.selectText, sizeof r.selectText)) return err;
            // Alone, SELECT yields exactly 0x10, which applyModalArguments takes as "keep the
            // stored show flags". The test for -1 is needed because -1 | 0x10 is still -1, and the
            // selection would be lost.
            r.showMask = r.showMask == -1 ? 0x10 : (r.showMask | 0x10);
            return 0;
        default: return 0;  // EXPANDALL= reads no value
    }
}

int createBrowser() {
    moduleState& m = module();
    createRequest r;
    for (;;) {
        int32_t k = -1;
        const int err = ParseCmdKeyword(kCreateKeywords, &k);
        if (err == CMD_AT_END) break;
        if (err) {
            m.reopenPending = 0;
            return err;
        }
        // Only an "=" right behind the keyword brings a value. A keyword without one, other than
        // EXPANDALL, is accepted and has no effect.
        if (PeekCmdChar() == '=') {
            TakeCmdChar();
            if (int valueErr = parseCreateValue(k, r)) return valueErr;
        } else if (k == CK_EXPANDALL) {
            // Starts from all three kinds, giving 7 | 8 = 15. A mask of 8 alone would make
            // applyModalArguments switch waves, variables and strings off.
            if (r.showMask == -1) r.showMask = 7;
            r.showMask |= 8;
        }
    }
    m.reopenPending = 0;

    // Without PROMPT the line's other keywords are parsed, so that errors in them are reported,
    // but not used: an open browser comes to the front as it is, and a new one gets default
    // arguments.
    if (!r.prompted) {
        if (vornObjectBrowser* browser = m.theBrowser) {
            BringWindowToTop(browser->window);
            m.browserInFront = 1;
            if (browser->rootPane) browser->rootPane->broadcast(EVENT_ACTIVATE, nullptr);
            return 0;
        }
        return openBrowser(openArguments{});
    }

    // A modal browser that is open runs its own loop until the user ends
    // it: a command that it runs (its exit command) cannot start another.
    if (m.theBrowser && m.theBrowser->isModal) return ERR_MODAL_BROWSER_OPEN;

    // The modal browser: an open browser gives way to it and comes back
    // afterwards with its commands, behind whatever is then on top.
    char saved[3][kCommandTextSize] = {};
    const bool wasOpen = m.theBrowser != nullptr;
    // The commands are copied before closeBrowser, because they live in the object that it
    // destroys.
    if (wasOpen) {
        copyText(saved[0], m.theBrowser->command1, kCommandTextSize);
        copyText(saved[1], m.theBrowser->command2, kCommandTextSize);
        copyText(saved[2], m.theBrowser->exitCommand, kCommandTextSize);
        closeBrowser();
    }
    openArguments args;
    // args holds pointers into r's buffers, not copies; r must therefore stay alive for as long as
    // openBrowser runs, which with a prompt includes the modal loop.
    args.prompt = r.prompt;
    args.command1 = r.command1;
    args.command2 = r.command2;
    args.exitCommand = r.exitCommand;
    args.executeMode = r.executeMode;
    args.showMask = r.showMask;
    args.selectText = r.selectText;
    int result = openBrowser(args);
    if (wasOpen) {
        // The topmost window is noted before the browser is made again, since the new window may
        // itself come to the top.
        HWND top = GetTopWindow(nullptr);
        result = openBrowser(openArguments{});
        // The pointer is read again from the module: the earlier browser is gone, and opening the
        // new one can fail and leave none.
        if (vornObjectBrowser* browser = m.theBrowser) {
            copyText(browser->command1, saved[0], kCommandTextSize);
            copyText(browser->command2, saved[1], kCommandTextSize);
            copyText(browser->exitCommand, saved[2], kCommandTextSize);
            // Placing the browser after top in the window order puts it just behind that window;
            // the flags keep its place, its size and the active window as they are.
            if (top && top != browser->window)
                SetWindowPos(browser->window, top, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return result;
}

// ---- ModifyBrowser ------------------------------------------------------------------------

struct pendingActions {
    // Collects what must wait for the end of the line. The order of keywords then does not matter,
    // so BUTTONNAME may come before BUTTON, and several show keywords cause one refresh.
    bool rename = false;
    bool find = false;
    bool execute = false;
    bool filters = false;
    int32_t buttonNumber = 0;
    char buttonName[kButtonNameSize] = "";
};

// Restores the drawing port that ModifyBrowser found when it started.
class savedPort {
public:
    // The constructor saves and the destructor restores, so the port comes back on each way out of
    // modifyBrowser, early returns on errors included.
    savedPort() { GetPort(&port_); }
    ~savedPort() { SetPort(port_); }
    savedPort(const savedPort&) = delete;
    savedPort& operator=(const savedPort&) = delete;

private:
    void* port_ = nullptr;
};

// The tree control's visible items with their state, for debugging.
void listVisibleRows(const vornObjectBrowser& b) {
    if (!b.objectList || !b.objectList->treeWindow) return;
    HWND tree = b.objectList->treeWindow;
    auto item =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    while (item) {
        RECT r{};
        // The rectangle itself is not used; the call serves as a test, and the walk ends at the
        // first item for which the control has none.
        if (!TreeView_GetItemRect(tree, item, &r, FALSE)) break;
        char text[NAME_BUFFER_SIZE + 1] = "";
        TVITEMA tv{};
        tv.mask = TVIF_TEXT | TVIF_STATE;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        // Asks for the low 16 bits of the item's state, which hold the selected and expanded flags
        // and also the overlay and state image indexes.
        tv.stateMask = 0xFFFF;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        char line[NAME_BUFFER_SIZE + 32];
        std::snprintf(line, sizeof line, "%s\t state=%d\r", text, static_cast<int>(tv.state));
        ZULHistoryNotice(line);
        item = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
    }
}

// Selects the objects of a list of full paths, each ended by ";"; text
// after the last ";" is not an item. Never fails.
void selectList(vornObjectBrowser& b, TextHandle list) {
    // Takes the handle over before the first check, so that it is released on each return, the
    // early ones included.
    OwnedHandle owned(list);
    if (!list || !b.objectList) return;
    const int32_t length = GetHandleSize(list);
    if (length <= 0) return;
    try {
        // The handle's size gives the length, as its contents need not end in a zero byte.
        const std::string text(*list, static_cast<size_t>(length));
        std::vector<std::string> paths;
        size_t start = 0;
        // "root:a;root:b;root:c" yields root:a and root:b; the rest has no ";" behind it and is
        // dropped.
        for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
            paths.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        b.objectList->selectPaths(paths);
    } catch (const std::bad_alloc&) {
        // Without memory the list ends where it is, as any failure inside it.
    }
    // Buttons and panes depend on the selection, so they are refreshed after selectPaths.
    b.enableButtons();
    b.showSelectionInPanes();
}

// Moves the browser's left or top edge to n in its parent's coordinates.
void moveEdge(const vornObjectBrowser& b, bool left, int32_t n) {
    HWND parent = GetParent(b.window);
    RECT r = windowRectIn(b.window, parent ? parent : nullptr);
    if (!parent) GetWindowRect(b.window, &r);
    // Only one coordinate changes: n replaces the left or the top edge while the other edge, the
    // width and the height are taken from the present rectangle.
    MoveWindow(b.window, left ? n : r.left, left ? r.top : n, rectWidth(r), rectHeight(r), TRUE);
}

// A keyword with its value. 0, an error to return, or 1 when the keyword
// closed the browser (nothing more is read).
int modifyValue(vornObjectBrowser& b, int32_t k, pendingActions& p) {
    int32_t v = 0;
    // Reads the next integer into v. The cases return its error before using v, or test for
    // success where a bad value is to be ignored.
    auto integer = [&v]() { return ParseCmdInteger(&v); };
    switch (k) {
        case MK_COMMAND1:
        case MK_COMMAND2:
        case MK_COMMAND3:
        case MK_USERMENUCOMMAND: {
            // The text goes into a local buffer first, so that a command which checkCommandString
            // refuses leaves the browser's present one in place.
            char text[kCommandTextSize] = "";
            if (int err = parseText(text, sizeof text)) return err;
            if (int err = checkCommandString(text, 0)) return err;
            char* field = k == MK_COMMAND1   ? b.command1
                          : k == MK_COMMAND2 ? b.command2
                          : k == MK_COMMAND3 ? b.command3
                                             : b.userMenuCommand;
            copyText(field, text, kCommandTextSize);
            return 0;
        }
        case MK_EXITCOMMAND: return parseText(b.exitCommand, sizeof b.exitCommand);
        case MK_USERMENU: return parseText(b.userMenu, sizeof b.userMenu);
        case MK_EXECUTEMODE:
            if (int err = integer()) return err;
            // Values below 1 all become mode 0; others are stored unchanged.
            b.executeMode = v < 1 ? 0 : v;
            return 0;
        case MK_FIND:
        case MK_SELECT:
            if (int err = parseText(b.findText, sizeof b.findText)) return err;
            if (k == MK_SELECT) b.findFlags |= kFindSelectAll;
            // The search itself waits, so that WAVE=1 or CASE=1 further along the same line still
            // counts for it.
            p.find = true;
            return 0;
        case MK_CASE:
        case MK_WHOLEWORD:
        case MK_WAVE:
        case MK_VAR:
        case MK_STR: {
            if (int err = integer()) return err;
            // Negative leaves the bit alone, zero clears it and a positive value sets it. For
            // VAR=1, k - MK_CASE is 3, so the bit is 2 and findFlags gains it.
            if (v < 0) return 0;
            const int32_t bit = kFindBitOf[k - MK_CASE];
            b.findFlags = v > 0 ? (b.findFlags | bit) : (b.findFlags & ~bit);
            return 0;
        }
        case MK_SHOWWAVES:
        case MK_SHOWVARS:
        case MK_SHOWSTRS:
            if (int err = integer()) return err;
            (k == MK_SHOWWAVES  ? b.showWaves
             : k == MK_SHOWVARS ? b.showVariables
                                : b.showStrings) = v > 0 ? 1 : 0;
            // The flags change at once, but lists, buttons and panes follow only when the whole
            // line has been read.
            p.filters = true;
            return 0;
        case MK_TOPLINE:
            if (int err = integer()) return err;
            if (v >= 0) b.scrollListTo(v);
            return 0;
        case MK_EXPAND:
        case MK_COLLAPSE:
            if (int err = integer()) return err;
            // The second argument is the direction: 0 expands the row and 1 collapses it, as with
            // expandAll.
            if (v >= 0 && b.objectList) b.objectList->expandRow(v, k == MK_COLLAPSE ? 1 : 0);
            return 0;
        case MK_STARTLINE:
            if (int err = integer()) return err;
            // Only stores the row, whereas TOPLINE scrolls the list right away.
            if (v >= 0) b.pendingTopRow = v;
            return 0;
        case MK_LEFT:
        case MK_TOP:
            if (int err = integer()) return err;
            if (v >= 0) moveEdge(b, k == MK_LEFT, v);
            return 0;
        case MK_BUTTON:
            if (int err = integer()) return err;
            // Zero or a negative number keeps the number that an earlier BUTTON on this line gave.
            if (v > 0) p.buttonNumber = v;
            p.rename = true;
            return 0;
        case MK_BUTTONNAME: {
            char text[kCommandTextSize] = "";
            if (int err = parseText(text, sizeof text)) return err;
            copyText(p.buttonName, text, sizeof p.buttonName);
            p.rename = true;
            return 0;
        }
        case MK_DISABLEBUTTON:
        case MK_ENABLEBUTTON: return integer();
        case MK_SORT:
            if (int err = integer()) return err;
            // Checked before anything is stored, so a refused value leaves both the order and the
            // list as they were. The error also ends the command line there.
            if (v < 0 || v > 2) return kErrOutOfRange;
            b.sortOrder = v;
            if (b.objectList) b.objectList->resort();
            return 0;
        case MK_ASPECTRATIO:
            if (int err = integer()) return err;
            if (v < 0 || v > 1) return kErrOutOfRange;
            b.keepAspect = v;
            if (vistrel::plotPane* plot = b.plotPaneObject()) plot->setAspect(v);
            return 0;
        case MK_SHOWINFO:
        case MK_SHOWPLOT: {
            if (int err = integer()) return err;
            const int32_t shown = k == MK_SHOWINFO ? b.infoShown : b.plotShown;
            // toggleInfo and togglePlot flip the state, so they are called only when the wish
            // differs from it; otherwise SHOWINFO=1 would close a pane that is already open.
            // Values other than 0 and 1 change nothing.
            if ((v == 1 && !shown) || (v == 0 && shown)) {
                if (k == MK_SHOWINFO)
                    b.toggleInfo();
                else
                    b.togglePlot();
            }
            return 0;
        }
        case MK_ANIMATION:
        case MK_FULLFRAME:
            if (int err = integer()) return err;
            // The number has been read by now even when there is no plot pane or it is out of
            // range, so parsing continues at the next keyword.
            if (vistrel::plotPane* plot = b.plotPaneObject(); plot && (v == 0 || v == 1))
                (k == MK_ANIMATION ? plot->animate : plot->showBox) = v;
            return 0;
        case MK_SHOWWAVESTATS:
            if (int err = integer()) return err;
            b.setWaveStats(v);
            return 0;
        case MK_PALETTE: {
            char name[NAME_BUFFER_SIZE + 1] = "";
            // The palette is given as a plain name, not as a quoted string like the texts above.
            if (int err = ParseCmdName(name)) return err;
            if (vistrel::plotPane* plot = b.plotPaneObject()) plot->setPaletteName(name);
            return 0;
        }
        case MK_SETDATAFOLDER: {
            std::string text;
            if (int err = readTextValue(text)) return err;
            if (PeekCmdChar() == ',') TakeCmdChar();
            FolderHandle root = nullptr, folder = nullptr;
            // A path that leads to no folder is not an error: the browser stays where it is and
            // the rest of the line is read.
            if (GetRootFolder(nullptr, &root) == 0 &&
                FindFolderByPath(root, text.c_str(), &folder) == 0 && folder)
                b.showFolder(folder);
            return 0;
        }
        case MK_SLASHK:
            if (int err = integer()) return err;
            // Unlike SORT, a number outside 0 to 3 is skipped silently and the old setting stays.
            if (v >= 0 && v <= 3) b.slashK = v;
            return 0;
        case MK_SAVEONLYDISPLAYEDTYPES:
            if (int err = integer()) return err;
            if (v >= 0) b.saveOnlyDisplayedTypes = v;
            return 0;
        case MK_DATAFOLDERHISTORY:
            // A failed parse is not returned from here, and the setting keeps its value; USERLEVEL
            // and ECHOCOMMANDS act the same way.
            if (integer() == 0 && v >= 0) b.prefs.historyOptions = v;
            return 0;
        case MK_USERLEVEL:
            if (integer() == 0) b.userLevel = v;
            return 0;
        case MK_ECHOCOMMANDS:
            if (integer() == 0) b.echoCommands = v;
            return 0;
        // The user button keywords read their own values from the command line, and their result
        // is returned unchanged.
        case MK_SETUSERBUTTON: return b.parseUserButton(false);
        case MK_APPENDUSERBUTTON: return b.parseUserButton(true);
        case MK_DELETEUSERBUTTON: return b.parseDeleteUserButton();
        case MK_SELECTLIST: selectList(b, ParseCmdStringHandle()); return 0;
        default: return 0;
    }
}

// A keyword without a value. 0, or 1 when the browser was closed (by CLOSE
// or by the exit command that ran): nothing more is read.
int modifyAction(vornObjectBrowser& b, int32_t k) {
    switch (k) {
        case MK_EXECUTECMD: return 0;  // pending; the caller notes it
        case MK_CLOSE:
            // runExitCommand returns false when the command has closed this browser, even if it
            // opened another. Calling closeBrowser then would destroy the new one. Either way b is
            // gone, hence the 1.
            if (b.runExitCommand()) closeBrowser();
            return 1;
        case MK_EXECUTEEXITCMD: return b.runExitCommand() ? 0 : 1;
        case MK_HELP:
            // Runs to the empty string at the end of the table, so a keyword added there appears
            // in the help without a change here.
            for (int i = 0; kModifyKeywords[i][0]; ++i) {
                char line[64];
                std::snprintf(line, sizeof line, "%s\r", kModifyKeywords[i]);
                ZULHistoryNotice(line);
            }
            return 0;
        case MK_EXPANDALL:
        case MK_COLLAPSEALL:
            if (b.objectList) b.objectList->expandAll(k == MK_COLLAPSEALL ? 1 : 0);
            return 0;
        case MK_TOP: ShowWindow(b.window, SW_SHOW); return 0;
        case MK_TEST: listVisibleRows(b); return 0;
        case MK_SETDEFAULTS:
            // The defaults must be set first, since savePreferences would otherwise store the
            // settings they are meant to replace.
            b.setFactoryDefaults();
            b.savePreferences();
            return 0;
        case MK_SAVEEXPANDEDFOLDERS:
            if (b.objectList) return b.objectList->saveExpandedFolders();
            return 0;
        default: return 0;
    }
}

int modifyBrowser(vornObjectBrowser& b) {
    savedPort port;
    b.idle();
    pendingActions p;
    for (;;) {
        int32_t k = -1;
        const int err = ParseCmdKeyword(kModifyKeywords, &k);
        if (err == CMD_AT_END) break;
        // An error drops the pending actions, but what earlier keywords changed directly, such as
        // the sort order or a command, stays changed.
        if (err) return err;
        const bool hasValue = PeekCmdChar() == '=';
        if (hasValue) {
            TakeCmdChar();
            // A keyword such as HELP that takes no value is skipped when "=" follows it; the
            // action is not carried out either.
            if (!takesValue(k)) continue;
            if (int valueErr = modifyValue(b, k, p)) return valueErr;
        } else {
            if (!actsWithoutValue(k)) continue;
            if (k == MK_EXECUTECMD) p.execute = true;
            // 1 only means that the browser is gone, which is success to Vorn, so it becomes 0.
            // The return must come before the pending actions, as b no longer exists: FIND="x",
            // CLOSE closes without searching.
            if (int actionErr = modifyAction(b, k)) return actionErr == 1 ? 0 : actionErr;
        }
    }
    // Both the number and the name are known only now. A number that matches no pane renames
    // nothing and is not reported.
    if (p.rename && b.rootPane) {
        if (myPane* pane = b.rootPane->findPane(p.buttonNumber)) {
            copyText(pane->paneName, p.buttonName, sizeof pane->paneName);
            pane->draw();
        }
    }
    // The search precedes the command, so a line with both SELECT and EXECUTECMD runs the command
    // on the selection as the search leaves it.
    if (p.find) b.find(4);
    if (p.execute) b.runOnSelection(nullptr);
    if (p.filters) b.applyShowFilters();
    return 0;
}

}  // namespace

int readTextValue(std::string& text) {
    // Cleared at once, so that after an error the caller holds an empty text and not an old value.
    text.clear();
    // A number where a text is expected: the string reader that reports
    // why it refuses a value reads it, and its error is the answer.
    if (PeekCmdChar() == CMD_NUMBER_NEXT) {
        char buffer[TEXT_BUFFER_SIZE] = "";
        if (int err = ParseCmdString(buffer)) return err;
        text = buffer;
        return 0;
    }
    OwnedHandle value(ParseCmdStringHandle());
    if (!value) {
        // The parser returns null both for a bad string and for lack of memory; MemError tells the
        // two apart.
        if (MemError() != 0) return VORN_ERR_NOMEM;
        return ERR_BAD_STRING;
    }
    const int32_t length = GetHandleSize(value.Get());
    // Copies by the handle's size, without relying on a terminator. An empty string is valid and
    // returns 0 with an empty text.
    if (length > 0) text.assign(*value.Get(), static_cast<size_t>(length));
    return 0;
}

// Returns 0 for an acceptable command, and null counts as one. oneSubstitution is 1 when the
// command may name the object only once; the keywords in this file pass 0 and so allow several.
int checkCommandString(const char* text, int32_t oneSubstitution) {
    if (!text) return 0;
    // Matches the word anywhere in the text, so sprintf and fprintf are refused too. Unlike the
    // checks below, this one prints no message.
    if (std::strstr(text, "printf")) return ERR_BAD_COMMAND_TEXT;
    if (std::strchr(text, '"')) {
        ZULHistoryNotice(kQuoteMessage);
        return ERR_BAD_COMMAND_TEXT;
    }
    if (oneSubstitution == 1) {
        int percents = 0;
        // Counts each percent sign, not just those before an s: "Print %s" has one and passes,
        // while "Print %s, %d" has two and is refused, as is a doubled "%%".
        for (const char* c = text; *c; ++c)
            if (*c == '%') ++percents;
        if (percents >= 2) {
            ZULHistoryNotice(kOneSubstitutionMessage);
            return ERR_BAD_COMMAND_TEXT;
        }
    }
    return 0;
}

// Replaces each "%s" and copies everything else: "Display %s" with root:w becomes "Display
// root:w". The object's text is appended without being scanned, so a "%s" inside it stays. A "%"
// at the end is copied, as the character after it is the terminator. Neither pointer may be null.
std::string substituteObject(const char* command, const char* object) {
    std::string out;
    for (const char* c = command; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            out += object;
            // Steps over the "s"; the loop's own increment has only the "%" to account for.
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

// CreateBrowser works with or without an open browser, but ModifyBrowser needs one and returns an
// error otherwise. An index that is neither operation returns 0.
int runBrowserOperation(int32_t index) {
    if (index == OP_CREATE_BROWSER) return createBrowser();
    if (index == OP_MODIFY_BROWSER) {
        vornObjectBrowser* browser = module().theBrowser;
        if (!browser) return ERR_BROWSER_NOT_ACTIVE;
        return modifyBrowser(*browser);
    }
    return 0;
}

// ---- what the keywords ask of the browser ---------------------------------------------------

bool vornObjectBrowser::runExitCommand(int* result) {
    moduleState& m = module();
    // With nothing to run, or when called from inside the running exit command, the browser is
    // still there, so the answer is true. result is left untouched then, and the caller must have
    // set it beforehand.
    if (!exitCommand[0] || m.exitCommandRunning) return true;
    // The command may close this browser (and even open another one): it
    // runs from a copy, and nothing of the object is touched afterwards.
    char command[kCommandTextSize];
    copyText(command, exitCommand, sizeof command);
    // The serial is needed besides the pointer, because a browser opened by the command could be
    // allocated at the address of the old one.
    const uint32_t serial = m.browserSerial;
    m.exitCommandRunning = 1;
    const int err = ZULCommand2(command, 1, 1);
    m.exitCommandRunning = 0;
    if (result) *result = err;
    // True only if a browser is open and none has been opened since; after false the caller must
    // not use this object.
    return m.theBrowser && m.browserSerial == serial;
}

// The show filters after a change: the lists and the check boxes follow,
// and so do the buttons and the panes, which act on and describe only the
// selected objects that are shown.
void vornObjectBrowser::applyShowFilters() {
    // The lists come first, because the buttons and panes below are worked out from the selection
    // among the shown objects.
    if (objectList) objectList->setShownKinds(showWaves, showVariables, showStrings);
    if (experimentList) experimentList->setShownKinds(showWaves, showVariables, showStrings);
    if (objectTree) InvalidateRect(objectTree, nullptr, TRUE);
    applyFilters();
    settingsChanged = 1;
    enableButtons();
    showSelectionInPanes();
    showExperimentSelectionInPanes();
}

// The object list scrolls so that the row is its top row.
void vornObjectBrowser::scrollListTo(int32_t row) {
    if (!objectList || !objectList->treeWindow) return;
    treeNode* node = objectList->nodeAtRow(row);
    // A row without a node, or a node without an item in the tree control, leaves the list where
    // it is.
    if (!node || !node->data.treeItem) return;
    // With TVGN_FIRSTVISIBLE this message scrolls the item to the top and does not select it. The
    // control may stop short near the end of the list.
    SendMessageA(objectList->treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                 reinterpret_cast<LPARAM>(node->data.treeItem));
    // Comes after the scrolling, so that the list takes over the position the control really
    // reached before the marker is placed.
    objectList->syncTopRow();
    objectList->placeMarker(1);
    InvalidateRect(objectList->treeWindow, nullptr, TRUE);
}

}  // namespace vistrel
