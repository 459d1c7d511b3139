// Trivex: the 3D plot plug-in's start-up, its message entry and
// dispatcher, the command dispatcher of its seven old-style operations and
// the external function TrivexInfo.
#include "ArgReaders.h"
#include "DialogTables.h"
#include "GLConstants.h"
#include "LightControls.h"
#include "NameRules.h"
#include "SceneCommands.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "TrivexInfo.h"
#include "TrivexResources.h"
#include "UserMenu.h"
#include "PlotWindow.h"
#include "WindowList.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace trivex {

extern "C" int ZUL_CDECL TrivexInfo(void* parameters);

namespace {

// The oldest Vorn that Trivex runs in.
constexpr int kMinimumHostVersion = 500;
constexpr char kFlagLetters[] = "DTNKWZIU";
constexpr int32_t kMaxKillMode = 3;

enum Operation : int32_t {
    OP_NEW = 0,
    OP_MODIFY = 1,
    OP_GET = 2,
    OP_APPEND = 3,
    OP_REMOVE = 4,
    OP_EXPORT = 5,
    OP_MENU = 6,
};

enum Message : int {
    MSG_SAVE_DONE = 5,
    MSG_SAVE_START = 7,
    MSG_CLEAR_PLOTS = 8,
    MSG_MODIFIED = 9,
    MSG_RECREATION_MACRO = 16,
    MSG_WINDOW_NAME = 17,
    MSG_RENAME = 18,
    MSG_WINDOW_BY_NAME = 19,
    MSG_RETITLE = 20,
    MSG_CLEAR_MODIFIED = 21,
    MSG_PRINT = 532,
    MSG_CLOSE = 533,
    MSG_DUPLICATE = 536,
    MSG_SHOW_ALL = 545,
    MSG_HIDE = 547,
    MSG_SHOW = 548,
};

// The parameter block of TrivexInfo(name, kind): the parameters last
// first, then the result.
#pragma pack(push, 1)
struct trivexInfoBlock {
    double kind;
    TextHandle name;
    double result;
};
#pragma pack(pop)
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(trivexInfoBlock) == 20 && offsetof(trivexInfoBlock, result) == 12);
#endif

// What the common flags of a command gave.
struct commandFlags {
    bool display = false;   // /D
    bool showInfo = false;  // /I
    bool quiet = false;     // /Z
    int32_t killMode = KILL_ASK;
    char name[NAME_BUFFER_SIZE] = "";
    char title[TEXT_BUFFER_SIZE] = "";
    int32_t update = -1;  // /U
    bool hasRect = false;
    windowRect rect;
};

int readRect(windowRect& rect) {
    if (PeekCmdChar() != '(') return ERR_PAREN_EXPECTED;
    TakeCmdChar();
    double values[4] = {};
    for (int i = 0; i < 3; ++i)
        if (int err = ParseCmdNumber(&values[i])) return err;
    if (int err = ParseCmdNumberOpt(&values[3], CMD_END_PAREN)) return err;
    rect.left = TruncateToInt32(values[0]);
    rect.top = TruncateToInt32(values[1]);
    rect.right = TruncateToInt32(values[2]);
    rect.bottom = TruncateToInt32(values[3]);
    return 0;
}

int readFlags(commandFlags& flags) {
    for (;;) {
        const int letter = NextFlagLetter(kFlagLetters);
        if (letter == 0) return 0;
        if (letter < 0) return ERR_BAD_FLAG;
        if (PeekCmdChar() == '=') TakeCmdChar();
        switch (letter) {
            case 'D': flags.display = true; break;
            case 'I': flags.showInfo = true; break;
            case 'Z': flags.quiet = true; break;
            case 'K': {
                double mode = 0;
                if (int err = ParseCmdFlagNumber(&mode)) return err;
                flags.killMode =
                    mode >= 0 && mode < kMaxKillMode ? static_cast<int32_t>(mode) : KILL_ASK;
                break;
            }
            case 'N':
                if (int err = ParseCmdName(flags.name)) return err;
                break;
            case 'T':
                if (int err = ParseCmdString(flags.title)) return err;
                break;
            case 'U': {
                double update = 0;
                if (int err = ParseCmdFlagNumber(&update)) return err;
                flags.update = TruncateToInt32(update);
                break;
            }
            case 'W':
                if (int err = readRect(flags.rect)) return err;
                flags.hasRect = true;
                break;
            default: return ERR_BAD_FLAG;
        }
    }
}

// The window that a command addresses: the one /N names (which becomes
// current), else the current window. ERR_OBJECT_NOT_FOUND when /N names
// none, ERR_NO_WINDOW when there is no window at all.
int commandWindow(const commandFlags& flags, plotWindow** window) {
    *window = nullptr;
    if (flags.name[0]) {
        currentWindow = theWindowList ? theWindowList->findByName(flags.name) : nullptr;
        if (!currentWindow) return ERR_OBJECT_NOT_FOUND;
    }
    if (!currentWindow) return ERR_NO_WINDOW;
    *window = currentWindow;
    return 0;
}

// GetTrivex's keywords, in table order.
enum getKeyword : int32_t {
    GET_TRIVEXNAME,
    GET_TRIVEXNAMELIST,
    GET_CONSTANT,
    GET_DISPLAYLIST,
    GET_OBJECTLIST,
    GET_ATTRIBUTELIST,
    GET_OBJECTATTRIBUTELIST,
    GET_CURROTATION,
    GET_DISPLAYITEMEXISTS,
    GET_OBJECTITEMEXISTS,
    GET_ATTRIBUTEITEMEXISTS,
    GET_MOUSELOCKSTATE,
    GET_AXISCUESTATE,
    GET_WINDOW,
    GET_OBJECTNAMELIST,
    GET_DISPLAYNAMELIST,
    GET_ATTRIBUTENAMELIST,
    GET_DATALIMITS,
    GET_CURQUATERNION,
    GET_CURMATRIX,
    GET_CURMATRIXINVERSE,
    GET_WINPIXELS,
    GET_USERBOXLIMITS,
    GET_AUTOSCALE,
    GET_CURGROUP,
    GET_USERSTRING,
};
const char* const kGetKeywords[] = {
    "TRIVEXNAME",
    "TRIVEXNAMELIST",
    "CONSTANT",
    "DISPLAYLIST",
    "OBJECTLIST",
    "ATTRIBUTELIST",
    "OBJECTATTRIBUTELIST",
    "CURROTATION",
    "DISPLAYITEMEXISTS",
    "OBJECTITEMEXISTS",
    "ATTRIBUTEITEMEXISTS",
    "MOUSELOCKSTATE",
    "AXISCUESTATE",
    "WINDOW",
    "OBJECTNAMELIST",
    "DISPLAYNAMELIST",
    "ATTRIBUTENAMELIST",
    "DATALIMITS",
    "CURQUATERNION",
    "CURMATRIX",
    "CURMATRIXINVERSE",
    "WINPIXELS",
    "USERBOXLIMITS",
    "AUTOSCALE",
    "CURGROUP",
    "USERSTRING",
    "",
};

// Sets each numeric variable to its value, global; the first failure.
int storeNumbers(std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [name, value] : values)
        if (int err = SetOrCreateNumVar(name, &value, 1)) return err;
    return 0;
}

int storeIntegers(std::initializer_list<std::pair<const char*, int32_t>> values) {
    for (const auto& [name, value] : values)
        if (int err = SetOrCreateIntVar(name, value, 1)) return err;
    return 0;
}

// The path of the window's current group: names from the topmost group
// below the window down to the current one, joined by ":".
std::string currentGroupPath(const plotWindow* window) {
    // Names are added while the path stays within this length.
    constexpr size_t kLongestPath = 1649;
    std::string path;
    for (const trivexBase* scene = window->currentGroupScene(); scene && scene != window;
         scene = scene->parent()) {
        std::string longer = path.empty() ? std::string(scene->sceneName())
                                          : std::string(scene->sceneName()) + ":" + path;
        if (longer.size() > kLongestPath) break;
        path = std::move(longer);
    }
    return path;
}

// The 4x4 float wave M_RotationMatrix with the window's rotation matrix, or
// with its inverse; the sixteen floats in OpenGL's order, so element (row,
// column) of the wave is the matrix's [4 * column + row].
int storeRotationMatrix(plotWindow* window, bool inverse) {
    const rotationController* trackball = window->trackball();
    if (!trackball) return 1;
    WaveHandle wave = nullptr;
    const int32_t sizes[4] = {4, 4, 0, 0};
    constexpr int32_t kFloat32 = 2;
    if (int err = CreateWaveDims(&wave, "M_RotationMatrix", nullptr, sizes, kFloat32, 1))
        return err;
    float matrix[16];
    trackball->getMatrix(matrix);
    if (inverse) {
        float inverted[16];
        // A singular matrix has no inverse: its elements become NaN.
        if (!invertMatrix(matrix, inverted))
            for (float& v : inverted) v = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(matrix, inverted, sizeof matrix);
    }
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t indices[4] = {i % 4, i / 4, 0, 0};
        const double value = matrix[i];
        if (int err = SetWavePointValue(wave, indices, &value)) return err;
    }
    NoteWaveModified(wave);
    return 0;
}

int readNameAfterEquals(char* name) {
    skipEqualSign();
    return ParseCmdName(name);
}

// One GetTrivex keyword on the window and the scene below it (its current
// group, else the window itself).
int getOutput(int32_t keyword, plotWindow* window) {
    // Vorn's code for a keyword that needs a window when there is none.
    constexpr int kNoWindow = 1;
    char name[TEXT_BUFFER_SIZE] = "";
    switch (keyword) {
        case GET_TRIVEXNAME:
            return SetOrCreateStrVar("S_TrivexName", window ? window->sceneName() : "", 0);
        case GET_TRIVEXNAMELIST: return theWindowList->storeWindowNames();
        case GET_CONSTANT: {
            skipEqualSign();
            if (int err = ParseCmdString(name)) return err;
            uint32_t value = 0;
            if (int err = lookupGLConstant(name, &value)) return err;
            char line[64];
            std::snprintf(line, sizeof line, "GL Value=%d\r", static_cast<int>(value));
            ZULHistoryNotice(line);
            return 0;
        }
        default: break;
    }
    if (!window) return kNoWindow;
    trivexBase* scene = window->commandScene();
    const rotationController* trackball = window->trackball();
    switch (keyword) {
        case GET_DISPLAYLIST: return window->displayItems()->outputList();
        case GET_OBJECTLIST: return window->objectItems()->outputList();
        case GET_ATTRIBUTELIST: return window->attributeItems()->outputList();
        case GET_OBJECTATTRIBUTELIST:
            if (int err = readNameAfterEquals(name)) return err;
            return window->outputObjectAttributeList(name);
        case GET_CURROTATION: {
            if (!trackball) return 1;
            double a = 0, b = 0, c = 0;
            trackball->getEulerAngles(&a, &b, &c);
            constexpr double k = -0.017453292519943295;
            return storeNumbers(
                {{"TrivexEulerA", a / k}, {"TrivexEulerB", b / k}, {"TrivexEulerC", c / k}});
        }
        case GET_DISPLAYITEMEXISTS:
        case GET_OBJECTITEMEXISTS:
        case GET_ATTRIBUTEITEMEXISTS: {
            if (int err = readNameAfterEquals(name)) return err;
            const int found = keyword == GET_DISPLAYITEMEXISTS  ? scene->hasDisplayItem(name)
                              : keyword == GET_OBJECTITEMEXISTS ? scene->hasObject(name)
                                                                : scene->hasAttribute(name);
            return SetOrCreateIntVar("V_Flag", found, 0);
        }
        case GET_MOUSELOCKSTATE:
            return SetOrCreateIntVar("V_Flag", window->mouseRotationLocked(), 0);
        case GET_AXISCUESTATE: return SetOrCreateIntVar("V_Flag", window->axisCueShown(), 0);
        case GET_WINDOW:
            return storeIntegers({{"V_Left", 0},
                                  {"V_Top", 0},
                                  {"V_Right", window->clientWidth()},
                                  {"V_Bottom", window->clientHeight()}});
        case GET_OBJECTNAMELIST: return scene->outputNameList(0);
        case GET_DISPLAYNAMELIST: return scene->outputNameList(1);
        case GET_ATTRIBUTENAMELIST: return scene->outputNameList(2);
        case GET_DATALIMITS: {
            const double* d = window->displayItems()->dataLimitValues();
            return storeNumbers({{"TrivexXmin", d[0]},
                                 {"TrivexXmax", d[1]},
                                 {"TrivexYmin", d[2]},
                                 {"TrivexYmax", d[3]},
                                 {"TrivexZmin", d[4]},
                                 {"TrivexZmax", d[5]}});
        }
        case GET_CURQUATERNION: {
            if (!trackball) return 1;
            const float* q = trackball->current;
            return storeNumbers({{"TrivexQuatX", q[0]},
                                 {"TrivexQuatY", q[1]},
                                 {"TrivexQuatZ", q[2]},
                                 {"TrivexQuatW", q[3]}});
        }
        case GET_CURMATRIX: return storeRotationMatrix(window, false);
        case GET_CURMATRIXINVERSE: return storeRotationMatrix(window, true);
        case GET_WINPIXELS: {
            int32_t rect[4] = {};  // top, left, bottom, right
            if (!window->contentRect(rect)) return 1;
            return storeIntegers({{"V_Left", rect[1]},
                                  {"V_Right", rect[3]},
                                  {"V_Top", rect[0]},
                                  {"V_Bottom", rect[2]}});
        }
        case GET_USERBOXLIMITS: {
            const float* b = window->userBoxLimits();
            const double nan = std::numeric_limits<double>::quiet_NaN();
            auto value = [&](int i) { return b ? static_cast<double>(b[i]) : nan; };
            return storeNumbers({{"TrivexBoxXmin", value(0)},
                                 {"TrivexBoxXmax", value(1)},
                                 {"TrivexBoxYmin", value(2)},
                                 {"TrivexBoxYmax", value(3)},
                                 {"TrivexBoxZmin", value(4)},
                                 {"TrivexBoxZmax", value(5)}});
        }
        case GET_AUTOSCALE: {
            const double value = window->autoScalingMode();
            return SetOrCreateNumVar("V_Value", &value, 1);
        }
        case GET_CURGROUP:
            return SetOrCreateStrVar("S_GroupName", currentGroupPath(window).c_str(), 1);
        case GET_USERSTRING: {
            if (int err = readNameAfterEquals(name)) return err;
            return window->storeUserString(name);
        }
        default: return ERR_GETTRIVEX_KEYWORD;
    }
}

// GetTrivex: the window that /N names (else the front window) answers each
// keyword of the command in turn; the first failure ends the command and is
// raised (a window name that names no window is returned). The current
// window stays as it was.
int getTrivex(const commandFlags& flags, bool* raised) {
    if (!theWindowList) return ERR_NOMEM;
    plotWindow* const window = theWindowList->findByNameOrFront(flags.name);
    if (!window && flags.name[0]) return ERR_BAD_OBJECT_NAME;
    int result = 0;
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int err = ParseCmdKeyword(kGetKeywords, &keyword);
        if (err == CMD_AT_END) break;
        result = err ? err : getOutput(keyword, window);
        if (result) {
            *raised = true;
            break;
        }
    }
    return result;
}

// ExportTrivex's flags: /O 1, /I 4, /P=path 0x10, /Q 0x20, /Z 0x40 (each
// cleared again by "=0" after it); the symbolic path's name for /P.
int parseExportFlags(int32_t* flags, char* pathName) {
    *flags = 0;
    pathName[0] = '\0';
    for (;;) {
        const int letter = NextFlagLetter("PQOIZ");
        if (letter == 0) return 0;
        if (letter < 0) return ERR_BAD_FLAG;
        int err = 0;
        switch (letter) {
            case 'P':
                *flags |= 0x10;
                if (PeekCmdChar() != '=') return VORN_ERR_EXPECTED_EQUALS;
                TakeCmdChar();
                err = ParseCmdName(pathName);
                break;
            case 'O': err = SetFlagBitFromCmd(1, flags); break;
            case 'I': err = SetFlagBitFromCmd(4, flags); break;
            case 'Q': err = SetFlagBitFromCmd(0x20, flags); break;
            case 'Z': err = SetFlagBitFromCmd(0x40, flags); break;
            default: return ERR_BAD_FLAG;
        }
        if (err) return err;
    }
}

// ModifyTrivex on the window: the first keyword decides whether the whole
// command goes to the window's current group scene or to the window.
int modifyTrivex(plotWindow* window) {
    if (window->drawingThreadBusy()) return ERR_DRAWING_THREAD_BUSY;
    int32_t keyword = -1;
    if (int err = ParseCmdKeyword(kModifyKeywords, &keyword)) return err;
    if (trivexBase* group = window->currentGroupScene(); group && appliesToGroup(keyword))
        return group->modify(keyword);
    return window->modify(keyword);
}

// Runs the operation; its parser's result. raised is set for a code that
// /Z must not divert: the codes of GetTrivex's keywords, of RemoveFromTrivex's
// removals and of TrivexMenu's items end the command as they are.
int runOperation(int32_t index, const commandFlags& flags, bool* raised) {
    plotWindow* window = nullptr;
    switch (index) {
        case OP_NEW:
            if (!theWindowList) return ERR_NOMEM;
            return theWindowList->newTrivex(flags.title, flags.name, flags.killMode,
                                            flags.hasRect ? &flags.rect : nullptr,
                                            flags.showInfo ? 1 : 0);
        case OP_MODIFY:
            if (int err = commandWindow(flags, &window)) return err;
            return modifyTrivex(window);
        case OP_GET: return getTrivex(flags, raised);
        case OP_APPEND:
            if (int err = commandWindow(flags, &window)) return err;
            return window->commandScene()->parseAppend(flags.display ? 1 : 0);
        case OP_REMOVE: {
            if (int err = commandWindow(flags, &window)) return err;
            trivexBase* scene = window->commandScene();
            if (int err = scene->parseRemove()) {
                *raised = true;
                return err;
            }
            if (flags.update >= 0) scene->invalidate(flags.update);
            return 0;
        }
        case OP_EXPORT: {
            if (int err = commandWindow(flags, &window)) return err;
            int32_t exportFlags = 0;
            char pathName[NAME_BUFFER_SIZE] = "";
            if (int err = parseExportFlags(&exportFlags, pathName)) return err;
            return window->exportScene(exportFlags, pathName);
        }
        case OP_MENU:
            if (int err = parseTrivexMenu()) {
                *raised = true;
                return err;
            }
            return currentWindow ? currentWindow->rebuildUserMenu() : 0;
        default: return 3;
    }
}

int doTrivexCommand() {
    const auto index = static_cast<int32_t>(GetZULItem(1));
    SetOrCreateIntVar("Trivex_Error", 0, 0);
    if (theWindowList) theWindowList->makeFrontWindowCurrent();
    try {
        commandFlags flags;
        if (index != OP_EXPORT)
            if (int err = readFlags(flags)) return err;
        bool raised = false;
        const int result = runOperation(index, flags, &raised);
        if (result != 0 && flags.quiet && !raised) {
            SetOrCreateIntVar("Trivex_Error", result, 0);
            return 0;
        }
        return result;
    } catch (...) {
        // The one place where a failure without a code of its own ends a
        // command: nothing crosses into Vorn.
        ZULHistoryNotice("Bad command.\r");
        // Windows' last error when there is one; never a success.
        const DWORD last = GetLastError();
        return last ? static_cast<int>(last) : ERR_UNSPECIFIED;
    }
}

int doMenuItem() {
    const auto menuId = static_cast<int32_t>(GetZULItem(0));
    const auto item = static_cast<int32_t>(GetZULItem(1));
    if (MenuIDToResourceID(menuId) == MENU_PLOTS) {
        if (item >= 1 && item <= PLOTS_LAST_NEW_WINDOW) {
            // The plot kinds of items 1 to 6 start with their dialogs in the
            // new window; "Other..." leaves it empty.
            if (!theWindowList) return 0;
            plotWindow* made = nullptr;
            if (int err = theWindowList->newTrivex(nullptr, nullptr, KILL_ASK, nullptr, 1, &made))
                return err;
            made->doPlotsMenuItem(item);
            return 0;
        }
        if (item == PLOTS_HELP) ZULDisplayHelpTopic("", "Visualization", 0);
        return 0;
    }
    if (plotWindow* front = theWindowList ? theWindowList->makeFrontWindowCurrent() : nullptr)
        front->doMenuCommand(item);
    return 0;
}

// A code raised while a message was handled: the plug-in's own text, or
// Vorn's, in the history.
ZULResult handleMessage(int code) {
    const ZULItem items[3] = {GetZULItem(0), GetZULItem(1), GetZULItem(2)};
    windowList* list = theWindowList;
    auto front = [list]() { return list ? list->makeFrontWindowCurrent() : nullptr; };
    switch (code) {
        case MSG_IDLE:
            if (list) list->idle();
            return 0;
        case MSG_COMMAND: return doTrivexCommand();
        case MSG_NEW_EXPERIMENT: {
            if (list) {
                list->disposeAll();
                list->clearModified();
            }
            alignas(8) char info[1024] = {};
            if (FindUserFunction("QV_TrivexProceduresRemove", info) == 0)
                ZULSilentCommand("QV_TrivexProceduresRemove()");
            return 0;
        }
        case MSG_SAVE_DONE:
        case MSG_SAVE_START:
        case MSG_CLEAR_MODIFIED:
            if (list) list->clearModified();
            return 0;
        case MSG_CLEAR_PLOTS: {
            plotWindow* w = front();
            if (items[0] == 0 && w) w->clearDisplayList();
            if (items[0] != 0 && list) list->clearModified();
            return 0;
        }
        case MSG_MODIFIED: return list ? list->isModified() : 0;
        case MSG_MENU_ITEM: return doMenuItem();
        case MSG_MENU_ENABLE:
            if (list) list->enableMenus();
            return 0;
        case MSG_CLEANUP: disposeWindowList(); return 0;
        case MSG_DIRECT_FUNCTION:
            return items[0] == 0 ? TrivexInfo(reinterpret_cast<void*>(items[1])) : 0;
        case MSG_RECREATION_MACRO: {
            if (items[2] != 0 || !list) return 0;
            const ZULItem all[4] = {items[0], items[1], items[2], GetZULItem(3)};
            return list->recreationMacro(all);
        }
        case MSG_WINDOW_NAME: {
            plotWindow* w = list ? list->findByWindow(reinterpret_cast<void*>(items[0])) : nullptr;
            if (w && items[1]) std::strcpy(reinterpret_cast<char*>(items[1]), w->sceneName());
            return 0;
        }
        case MSG_RENAME:
            if (list)
                list->renameWindow(reinterpret_cast<void*>(items[0]),
                                   reinterpret_cast<const char*>(items[1]));
            return 0;
        case MSG_WINDOW_BY_NAME:
            if (items[1])
                *reinterpret_cast<void**>(items[1]) =
                    list ? list->windowHandleOfName(reinterpret_cast<const char*>(items[0]))
                         : nullptr;
            return 0;
        case MSG_RETITLE:
            if (list)
                list->retitleWindow(reinterpret_cast<void*>(items[0]),
                                    reinterpret_cast<const char*>(items[1]));
            return 0;
        case MSG_COPY:
            if (plotWindow* w = front())
                ReportFailedCopy(w->nativeHandle(), "Trivex", w->copyImageToClipboard());
            return 0;
        case MSG_PRINT:
            if (plotWindow* w = front()) w->printImage(0);
            return 0;
        case MSG_DUPLICATE:
            // The info window in front (a window's own or a group scene's)
            // duplicates its selection.
            for (int32_t i = 0; list && i < list->count(); ++i)
                if (plotWindow* w = list->at(i); w && w->ownsWindow(topMDIChild())) {
                    w->duplicateSelectedItem();
                    break;
                }
            return 0;
        case MSG_CLOSE:
            return list ? list->closeWindow(reinterpret_cast<void*>(items[0]),
                                            static_cast<int32_t>(items[1]))
                        : 0;
        case MSG_SHOW_ALL:
            if (list) list->showAll();
            return 0;
        case MSG_HIDE:
            if (list) list->hideWindow(reinterpret_cast<void*>(items[0]));
            return 0;
        case MSG_SHOW:
            if (list) list->showWindow(reinterpret_cast<void*>(items[0]));
            return 0;
        default: return list ? list->windowMessage(code, items) : 0;
    }
}

ZULResult dispatchMessage(int code) {
    if (killInProgress == 2 && code == MSG_WAVE_IN_USE) return 0;
    if (killInProgress != 0) {
        ZULHistoryNotice("Blocked\r");
        return 0;
    }
    if (code == MSG_FUNCTION_ADDRESS)
        return GetZULItem(0) == 0 ? reinterpret_cast<ZULResult>(&TrivexInfo) : 0;
    try {
        const ZULResult result = handleMessage(code);
        // Commands and the recreation macro report their failures to Vorn;
        // the answers of messages 7, 9 and 13 are no errors.
        if (code == MSG_COMMAND || code == MSG_SAVE_START || code == MSG_MODIFIED ||
            code == MSG_WAVE_IN_USE || result == 0)
            return result;
        if (result > 0) reportInHistory(static_cast<int>(result));
        if (code == MSG_RECREATION_MACRO) return result;
        return result > 0 ? 0 : result;
    } catch (...) {
        // The one place where any other failure of a message ends: a beep,
        // and nothing crosses into Vorn.
        MessageBeep(MB_OK);
        return 0;
    }
}

void ZUL_CDECL trivexEntry() {
    const int code = GetZULMessage();
    SetZULResult(dispatchMessage(code));
    InitCommonControls();
}

}  // namespace

// TrivexInfo(name, kind): whether a name is free among the front window's
// attributes (kind 0), objects (1) or display entries (2); -1 for an
// illegal name or another kind, NaN without a name, 0 without a window.
extern "C" int ZUL_CDECL TrivexInfo(void* parameters) {
    auto* block = static_cast<trivexInfoBlock*>(parameters);
    // The function owns the name that Vorn passed, on every path.
    char name[TEXT_BUFFER_SIZE] = "";
    const bool hasName = block->name != nullptr;
    if (hasName) {
        CopyHandleText(block->name, name, TEXT_BUFFER_SIZE - 1);
        DisposeHandle(block->name);
        block->name = nullptr;
    }
    plotWindow* window = theWindowList ? theWindowList->makeFrontWindowCurrent() : nullptr;
    if (!window) {
        block->result = 0;
        return 0;
    }
    if (window->drawingThreadBusy()) return ERR_DRAWING_THREAD_BUSY;
    const int32_t kind = TruncateToInt32(block->kind);
    if (!hasName) {
        SetDoubleNaN(&block->result);
        return 0;
    }
    if (!isLegalName(name)) {
        block->result = -1;
        return 0;
    }
    trivexBase* scene = window->commandScene();
    switch (kind) {
        case 0: block->result = scene->attributeItems()->isNameFree(name); break;
        case 1: block->result = scene->objectItems()->isNameFree(name); break;
        case 2: block->result = scene->displayItems()->isNameFree(name); break;
        default: block->result = -1; break;
    }
    return 0;
}

}  // namespace trivex

ZUL_MAIN(record) {
    using namespace trivex;
    ZULInit(record);
    GetThisZULModule();
    if (int err = createWindowList()) {
        SetZULResult(err);
        return 0;
    }
    SetZULEntry(trivexEntry);
    setInfoWindowMaker(makeTrivexInfo);
    setInfoUserLevel(&userLevel);
    setLightControlClasses({registerLightControlClasses, unregisterLightControlClasses});
    installPropertyDialogs();
    if (hostVersion < kMinimumHostVersion) {
        char text[64];
        std::snprintf(text, sizeof text, "Internal version number=%d\r", hostVersion);
        ZULHistoryNotice(text);
        SetZULResult(ERR_VORN_TOO_OLD);
        return 0;
    }
    SetZULType(TYPE_FLAGS_WITH_WINDOWS);
    SetZULResult(0);
    return 0;
}
