// The stand-in for Vorn: the services that the plug-in modules call, and the
// controls that the application and the tests use to drive it.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn {

class ZulModule;
namespace data {
struct Wave;
}

// ---- clock -----------------------------------------------------------------
// TickCount: sixtieths of a second. Real time unless a test fixes it.
uint32_t tickCount();
void setClock(uint32_t ticks);
void advanceClock(uint32_t ticks);
void useRealClock();

// ---- history and command lines ----------------------------------------------
// The history text: lines end in a carriage return.
std::string history();
void appendHistory(const std::string& text);
void clearHistory();
// Called with each text as it goes into the history (null: none), so that
// an application can show it at once.
void setHistoryWatcher(void (*watcher)(const std::string& text));

struct CommandLine {
    int callback = 0;  // 9, 70, 181 or 215
    std::string text;
    std::vector<int32_t> options;  // the option words of 181 and 215
    std::string module;            // file name of the module that sent it
};
// Every command line that a module sent, oldest first.
const std::vector<CommandLine>& commandLog();
void clearCommandLog();
// Runs a command line of the host's command language; 0 or an error code.
int executeCommand(const std::string& command, bool echo);
// Runs a command line as Vorn runs one that is typed or that a module sends
// (ZULCommand, ZULCommand2, ZULCommand3, PutCmdLine's execute mode): when
// it fails, its error goes into the history ("  Error: TEXT"). 0 or the
// error code, which the caller still gets.
int executeCommandReportingError(const std::string& command, bool echo);
// The text of a command's error: the module's own text for 10000 + k when
// a module's operation or function failed last, else Vorn's.
std::string commandErrorText(int code);
// Whether the command language has an operation or function of that name.
bool isBuiltInName(const std::string& name);
// Command lines of commands that would draw Vorn's own windows (graphs,
// tables, images): recorded, not drawn.
const std::vector<std::string>& recordedWindowCommands();
void clearRecordedWindowCommands();
// Makes the command language know an operation of that name whose command
// lines are recorded as above (a test adds one that another module would
// offer, such as NewTrivex).
void addRecordedCommand(const std::string& name);
void clearAddedCommands();

// ---- the host's version -----------------------------------------------------
// By default GetVornModule answers with the host executable, whose version
// resource says 6.2.0. These make it answer with a resource-only module that
// carries another file version, or none.
bool setHostVersion(uint16_t major, uint16_t minor, uint16_t fix, uint16_t build = 0);
bool setHostVersionMissing();
void useOwnHostVersion();
void* hostVersionModule();

// ---- error texts ------------------------------------------------------------
// Vorn's own text for one of its error codes.
std::string vornErrorText(ZULResult code);

// ---- callbacks --------------------------------------------------------------
struct CallbackCall {
    ZulModule& module;
    int code;
    std::span<const ZULItem> items;
    bool threadRecord = false;  // made through a record on the caller's stack
};
using CallbackService = std::function<ZULResult(CallbackCall&)>;
// Replaces the service of one callback code (tests); an empty function
// restores the host's own.
void setCallbackService(int code, CallbackService service);

struct UnsupportedCallback {
    int code;
    std::string module;
};
const std::vector<UnsupportedCallback>& unsupportedCallbacks();
void clearUnsupportedCallbacks();
// Results of the stand-in's own making: a callback it does not serve, and a
// command its language does not know.
enum : int32_t { VORN_ERR_CALLBACK_UNSUPPORTED = 9999, VORN_ERR_UNKNOWN_COMMAND = 9998 };

// The host callback that every plug-in record carries.
extern "C" void ZUL_CDECL vornHostCallback(void* recordOrThreadRecord);

// ---- what the services record, and settings for tests ----------------------
struct ReportedError {
    std::string title;
    ZULResult code;
    std::string module;
};
// Errors that modules reported through VornError, oldest first.
const std::vector<ReportedError>& reportedErrors();
// The command line's text (PutCmdLine).
const std::string& commandLineText();
// Cursor codes: 1 arrow, 2 busy, 3 text, 4 hand, 5 spinning.
int currentCursor();
int cursorSpins();
// SpinProcess answers "abort" after this many more calls (-1: never).
void setAbortAfter(int calls);
// PauseUpdate minus ResumeUpdate calls.
int updatesPaused();
struct HelpRequest {
    std::string title;
    std::string topic;
    int32_t flags;
};
const std::vector<HelpRequest>& helpRequests();
// The clipboard as SetScrapData left it: the four-character kind and bytes.
struct ClipboardContents {
    uint32_t kind = 0;
    std::string bytes;
};
const ClipboardContents& clipboard();
// SetScrapData's answer when the system clipboard did not take the text
// (another program held it open); the record above still has it.
enum : int32_t { ERR_CLIPBOARD = VORN_ERR_CLIPBOARD };
// Tests: while marked held, SetScrapData finds the system clipboard held
// by another program at every try, as a program that keeps it open would
// leave it, without the system clipboard being touched (so no other program
// on the machine takes part). resetHostState clears the mark.
void markClipboardHeld(bool held);
// Tests of a module that opens the system clipboard itself: a thread of the
// host holds the real clipboard open, from now until releaseSystemClipboard,
// for heldMs of every periodMs (periodMs 0: the whole time). True once the
// first hold has begun; false when the clipboard could not be had.
// resetHostState releases it.
bool holdSystemClipboard(int heldMs, int periodMs);
void releaseSystemClipboard();
// The text on the system clipboard (CF_TEXT) as a program that pastes it
// reads it; empty when it holds none.
std::string systemClipboardText();

// Symbolic paths: a name for a folder on disk. "Vorn" names the folder of
// the host executable.
void setSymbolicPath(const std::string& name, const std::string& folder);
// Windows of the host that the list services report: graphs (3), tables (4),
// and after them the windows that modules reported (14), named as their
// modules name them. Kinds of the windows as WinInfo reports them.
enum : int32_t { WINDOW_KIND_GRAPH = 3, WINDOW_KIND_TABLE = 4, WINDOW_KIND_PLUGIN = 14 };
struct HostWindow {
    std::string name;
    int32_t kind = 0;
    // The waves the window shows; they stay in use while it lives.
    std::vector<data::Wave*> waves{};
};
void addHostWindow(const HostWindow& w);
// Closes the host window of that name (any case): the waves it showed are
// no longer in use by it. False when there is no such window.
bool closeHostWindow(const std::string& name);
const std::vector<HostWindow>& hostWindows();

// The folder of the preferences files, one per module (by default
// "Preferences" beside the executable).
void setPreferencesFolder(const std::string& folder);
std::string preferencesFolder();
// The file in which the host keeps the preferences of a module file
// ("trivex.zul").
std::string preferencesFileOf(const std::string& moduleFileName);
// Makes the folder (when missing) the preferences folder and removes the
// module's preferences from it: the module starts as freshly installed.
void startFreshPreferences(const std::string& folder, const std::string& moduleFileName);

// Whether the host refuses a module's request for thread-safe callbacks.
void refuseThreadSafeCallbacks(bool refuse);

// ---- scripted answers to modal windows -------------------------------------
// Every modal dialog, alert or file dialog that appears on the host's
// thread while answers are scripted is answered from the script, so that
// no test ever waits for a person. An answer sets texts, chooses pop-up
// entries and checks buttons, clicks tabs, then presses a button. Controls
// inside a tab pane are found by their ids as the dialog's own are. A dialog
// still open after the press (a value refused, or button 0) takes the next
// answer. A plain window that runs a modal loop of its own (it disables the
// host's frame window, as the data browser's modal form does) is answered
// in the same way when it disables the frame.
struct DialogAnswer {
    std::vector<std::pair<int, std::string>> texts{};  // control id, text to type
    std::vector<std::pair<int, int>> choices{};        // combo-box id, entry (from 0)
    std::vector<std::pair<int, bool>> checks{};        // button id, checked
    std::vector<std::pair<int, int>> tabs{};           // tab control id, tab (from 0)
    // For the file dialogs: the path to choose, or a folder to go to (with
    // button 1 the dialog then stays open and takes the next answer). A
    // button of a panel that a module adds to the dialog (a child template)
    // is pressed by its id as the dialog's own are.
    std::string fileName{};
    int button = 1;  // the command sent at the end (1 OK, 2 Cancel, 6 Yes, 7 No, ...; 0 none)
    bool pressEnter = false;  // the Enter key instead of the button
};
struct SeenDialog {
    std::string title;
    std::string message;  // the static text of an alert
    std::string className;
    bool scripted;              // answered from the script (else cancelled as unexpected)
    int32_t left = 0, top = 0;  // where the window stood on the screen
    // A file dialog: its current folder when it took the answer; and the
    // text of the button the answer pressed (empty when it pressed none).
    std::string folder;
    std::string buttonText;
};
// Starts answering on the calling thread: from now on every modal window of
// that thread takes the next scripted answer, or is cancelled (and noted)
// when the script is empty: a dialog by its Cancel button (IDCANCEL), a
// plain window that runs its own modal loop as its close box closes it. A worker thread that may show windows calls it
// for itself, and stops before it ends.
void answerDialogsFromScript();
void stopAnsweringDialogsOnThisThread();
void scriptDialogAnswer(const DialogAnswer& answer);
std::vector<SeenDialog> seenDialogs();
void clearDialogScript();
// Whether a tab of a tab control that a module handed to the host is
// enabled (SetTabAllEnabled, SetTabEnabled); a disabled tab ignores clicks.
bool tabEnabled(void* tabControl, int tab);

// ---- process ----------------------------------------------------------------
// The folder of the running executable, with a trailing separator.
std::string executableFolder();
// The address of a routine that a loaded image exports: instance is a
// module's, or null for the running executable. Null when it is not exported.
void* exportedAddress(void* instance, const char* name);
// Clears the history and the logs and restores every test setting (clock,
// host version, callback services, memory failures).
void resetHostState();

// ---- windows ----------------------------------------------------------------
// The MDI client window of the host's frame (made, hidden, on first use);
// null when the window system opens no window (under Wine: no X server
// answers on the display that DISPLAY names).
void* clientWindow();
// How often the frame could not be made, counted from the start: a command
// that failed while the count grew failed for want of a window.
uint32_t windowlessAttempts();
// Why the frame could not be made, naming the display: "on the display :5
// (error 1400): no X server answers there", or "(error 1400): no display
// is set (DISPLAY)"; empty while no attempt failed.
std::string windowlessReason();

// ---- menus and the application frame ----------------------------------------
// Vorn's own menus carry numbers, which the modules' ZMI1 items name.
enum HostMenuNumber : int {
    HOST_MENU_FILE = 1,
    HOST_MENU_EDIT = 2,
    HOST_MENU_DATA = 4,
    HOST_MENU_ANALYSIS = 5,
    HOST_MENU_WINDOWS = 6,
    HOST_MENU_NEW = 58,  // "New" in the Windows menu
};
// Results of the menu routines that the executable exports.
enum : int32_t { VORN_ERR_NO_SUCH_MENU = 9997, VORN_ERR_NO_SUCH_MENU_ITEM = 9996 };

// Installs a started module's menus: each ZMN1 menu goes into the menu bar,
// each ZMI1 item into the host menu it names (a submenu ID makes it the
// module's menu of that ID). Loading a module does this; unloading undoes it.
void installModuleMenus(ZulModule& module);
void removeModuleMenus(ZulModule& module);

// The frame window (made, hidden, with the MDI client) and the menu bar.
void* frameWindow();
void* menuBar();
// A host menu by its number; null when there is none.
void* hostMenu(int number);
// A module's installed menu of a resource ID and its run-time ID (the
// item 0 of message 10); null and 0 when the module installed none.
void* installedMenu(const ZulModule& module, int resourceId);
int32_t installedMenuId(const ZulModule& module, int resourceId);
// The item texts of a menu as they are shown ("-" for a separator), and
// the titles of the menu bar.
std::vector<std::string> menuItemTexts(void* menu);
std::vector<std::string> menuBarTitles();
// Opens a menu as the user's click does: the frame gets WM_INITMENUPOPUP
// (and every module with menus or windows message 11).
bool openMenu(void* menu);
// Chooses an item (from 1) of a menu as the user's click does: the menu
// opens, then the frame gets the choice. False, with nothing chosen, when
// there is no such item or it is a separator, a submenu or disabled.
bool chooseMenuItem(void* menu, int item);
bool chooseModuleMenuItem(const ZulModule& module, int resourceId, int item);
bool chooseHostMenuItem(int number, int item);

// The colour menu (NewVornColorMenu and the routines around it): a menu of
// a palette of colours that a module pops up with MyPopUpSelect. No user
// answers a popup in a test: the script gives the item it chooses (0 or an
// item outside the palette: no choice), and every popup is recorded with
// the screen point it was popped up at, the start colour, whether the
// module loaded the palette and the array-menu record's word at byte 164.
struct ColorMenuPopup {
    int32_t top = 0, left = 0;
    int32_t startItem = 0, flags = 0;
    int32_t menuId = 0;  // 0: not a colour menu
    uint16_t start[3] = {};
    bool paletteLoaded = false;
    int32_t word164 = 0;
};
void scriptColorMenuChoice(int32_t item);
// The next NewVornColorMenu fails.
void failNextColorMenu();
const std::vector<ColorMenuPopup>& colorMenuPopups();
// Colour menus made and not yet disposed.
int32_t liveColorMenus();
// The colour of a palette item (from 1); false past the palette.
bool colorMenuItemColor(int32_t item, uint16_t rgb[3]);

// Host menu items that send a window message (521 to 548) to the front
// plug-in window; modules enable them with callback 69 when asked by
// message 11. Each opening of a menu starts them disabled again.
struct WindowCommandItem {
    int32_t code = 0;
    bool enabled = false;
    std::string text;
    int32_t option = 0;
};
std::optional<WindowCommandItem> windowCommandItem(int32_t code);

// What modules reported about their windows (callback 210): the last status
// of a window (0 when none), and the plug-in window activated last and not
// since deactivated, hidden or destroyed.
int32_t pluginWindowStatus(void* window);
void* frontPluginWindow();

// vorn.exe: gives the frame its history pane and command line and shows it.
void* openApplicationFrame();
// The command line that openApplicationFrame made; null before.
void* commandLineWindow();
// Quitting (File > Quit, the frame's close box) ends the application's
// message loop and leaves the frame and every window in it standing. Vorn
// then quits in this order: each module gets its cleanup message (and is
// unloaded) while its windows still exist, so that it can close them and
// store what it measures of them; the frame goes last.
void quitApplication(std::vector<std::unique_ptr<ZulModule>>& modules);

// ---- the messages of plug-in windows ------------------------------------------
// Plug-in window procedures hand every message to HandleZULWinMessage
// before (flag 0) and after (flag 1) their own handling. The host notes
// each one (the latest 10000) and answers 0, or 1 before the window's own
// handling of a message that a test says the host handles itself.
struct ForwardedMessage {
    void* window;
    uint32_t message;
    uintptr_t wParam;
    int32_t flag;
};
std::vector<ForwardedMessage> forwardedMessages();
void clearForwardedMessages();
void hostHandlesWindowMessage(uint32_t message, bool handles);

// The name of a plug-in window as its module gives it (message 17); empty
// when the window is no reported plug-in window.
std::string pluginWindowName(void* window);
// The plug-in window that its module names so (compared without regard to
// case); null when there is none.
void* pluginWindowNamed(const std::string& name);
// Whether a window name is taken: by one of the host's windows, a plug-in
// window, or an operation or function of the command language.
bool windowNameTaken(const std::string& name);

// ---- the mouse as StillDown and GetMouse report it -----------------------------
// By default the real mouse: the button's state, and the cursor in the
// client coordinates of the front plug-in window (or of the MDI client).
// A test may fix both.
void scriptMouse(int32_t x, int32_t y, bool buttonDown);
void useRealMouse();

// ---- scripted drags ---------------------------------------------------------------
// One step of a drag: the cursor's place in screen coordinates and whether
// the button is held.
struct DragStep {
    int32_t x = 0;
    int32_t y = 0;
    bool down = true;
    // The clock (TickCount) advances by this many ticks as the step is taken.
    uint32_t ticks = 0;
};
// From now on each StillDown takes the next step: the cursor moves to the
// step's point and StillDown answers its button state. Once the steps are
// used up the button is up. The plug-in reads the cursor itself
// (GetCursorPos), so a drag runs as with a real mouse.
void scriptDrag(std::vector<DragStep> steps);
// The steps that no StillDown has taken yet.
size_t dragStepsLeft();

// ---- help balloons -------------------------------------------------------------------
// A balloon that a module showed (ShowSimpleBalloon): its text and its host
// rectangle (top, left, bottom, right) in the front window's coordinates.
struct Balloon {
    std::string text;
    int16_t rect[4] = {};
};
const std::vector<Balloon>& balloons();
void clearBalloons();

// ---- saved copies (callback 186) -------------------------------------------------------
// What the host asked a module's selection query while it saved a copy: the
// folder's full path, the kind (1, 3, 4, or -11 for a sub-folder), the name
// and the answer.
struct SelectionAnswer {
    std::string folderPath;
    int32_t kind = 0;
    std::string name;
    int32_t selected = 0;
};
struct SavedCopy {
    std::vector<unsigned char> block;  // the 1130-byte parameter block
    std::string folderPath;            // the folder saved from
    std::vector<SelectionAnswer> answers;
};
const std::vector<SavedCopy>& savedCopies();
void clearSavedCopies();

// ---- packed experiment files (callbacks 153, 154 and 155) -----------------------
// The host's own packed experiment format (".vxp", described in the README).
// A module browses a file without loading it: 153 opens it and gives back a
// file reference and a tree of folder records, 154 loads what the module
// marked in the tree (into a data folder, or into memory for a preview), 155
// closes the file and frees the tree. A chosen folder is an unpacked
// experiment: the folder holds its contents in the file "experiment.vxp".
enum : int32_t {
    VORN_ERR_BAD_EXPERIMENT_FILE = 9090,  // not a packed experiment, or damaged
    VORN_ERR_NO_EXPERIMENT = 9091,        // a file reference or tree that is not open
    VORN_ERR_BAD_LOAD_BLOCK = 9092,       // a load block of another version
    VORN_ERR_NO_DIRECTORY = 9093,         // a volume and directory the host never gave
    VORN_ERR_NO_LOAD_DESTINATION = 9094,  // no data folder, and no preview asked for
    VORN_ERR_LOAD_COMMAND_NAME = 9095,    // an object named as a command or function
};
// Writes a packed experiment file from a text description, one entry per
// line ("#" starts a comment):
//   folder NAME ... end          a data folder and its contents
//   wave NAME TYPE N0 [N1 [N2 [N3]]] [= V0 V1 ...]
//                                TYPE: int8 int16 int32 uint8 uint16 uint32
//                                float double cfloat cdouble; without values
//                                point i holds i (a complex point i + 0i)
//   units DIM TEXT               units of the last wave (DIM 0-3, or -1 for
//                                the data units)
//   scale DIM DELTA OFFSET       scaling of a dimension of the last wave
//   note TEXT                    the note of the last wave
//   variable NAME VALUE [IMAG]   a numeric variable; complex with IMAG
//   string NAME TEXT             a string variable (the rest of the line)
// Objects keep the order of the lines. 0, a file error or
// VORN_ERR_BAD_EXPERIMENT_FILE when the description is not understood.
int32_t writePackedExperiment(const std::string& path, const std::string& description);
// The bytes of the last load block that callback 153, 154 or 155 received
// (978 bytes; empty when none came since the reset of the host).
std::vector<unsigned char> experimentBlock(int code);
// The messages that the host delivered to the calling module while it
// loaded (callback 154), with the module's answers, oldest first.
struct DeliveredMessage {
    int32_t code = 0;
    ZULResult answer = 0;
};
const std::vector<DeliveredMessage>& experimentLoadMessages();
// Packed experiments open now (153 minus 155), and the calls of 155.
int32_t openExperiments();
int32_t experimentClosings();
// Waves in no data folder: those loaded for a preview and not yet killed.
int32_t freeWaveCount();
// The host's numbers for a folder on disk, as the exports
// GetVRefNumAndDirIDFromWinMacDirPath and
// GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName give them, and the
// way back (empty for numbers never given).
int32_t folderNumbers(const std::string& folder, int32_t* vRefNum, int32_t* dirID);
std::string folderOfNumbers(int32_t vRefNum, int32_t dirID);

// Runs the calling thread's messages (timers among them) for a while.
void pumpMessages(uint32_t milliseconds);

// ---- procedures ------------------------------------------------------------------
// The procedure window's procedures by name: what modules store with
// callback 179 (a window's recreation macro, for example) and read with 178.
std::optional<std::string> procedureText(const std::string& name);
void setProcedureText(const std::string& name, const std::string& text);
std::vector<std::string> procedureNames();

// Loads procedure text as Vorn loads a saved experiment's procedures: every
// "Window NAME() : SUBTYPE" and "Macro NAME(params)" procedure (ending at
// "End" or "EndMacro") goes into the procedure window under its name,
// callable by name afterwards; then the command lines outside the
// procedures run in order (a saved window macro followed by a call of its
// name rebuilds the window). 0 or the first error.
int loadProcedures(const std::string& text);
// The same from a file; VORN_ERR_PROCEDURE_FILE when it cannot be read.
int loadProcedureFile(const std::string& path);
enum : int32_t { VORN_ERR_PROCEDURE_FILE = 606 };

// User functions that a test defines in C++, as Vorn's user functions are
// seen by a module: FindUserFunction (callback 193) finds them by name
// without regard to case (and finds the "Function name(" lines of the
// procedure text too), CheckUserFunctionForm (194) compares the parameter
// and result types that the module asks for, InvokeUserFunction (195)
// calls the body. The parameter block holds one slot per parameter: a
// string's text handle or a structure's address (pointer-sized), or a
// number (8 bytes). A string's handle is the host's once passed: the body
// receives its text and the host disposes of it after the call.
enum UserParameterType : int32_t {
    USER_NUMBER = 4,
    USER_STRUCTURE = 0x1200,
    USER_STRING = 0x2000,
};
struct UserArgument {
    std::string text;         // a string parameter
    void* address = nullptr;  // a structure parameter
    double number = 0;        // a number parameter
};
using UserFunctionBody = std::function<double(const std::vector<UserArgument>&)>;
// Defines (or redefines) a function; the reset of the host forgets them.
void defineUserFunction(const std::string& name, std::vector<int32_t> parameterTypes,
                        int32_t resultType, UserFunctionBody body);

// The window-recreation dialog (callback 176): an edit field with the
// window's name and four buttons. Its answer to the module is 1 for
// "Save", 2 for "Replace", 3 for "No Save" and 0 for "Cancel".
enum RecreationDialogItem : int {
    RECREATION_SAVE = 1,
    RECREATION_CANCEL = 2,
    RECREATION_REPLACE = 3,
    RECREATION_NO_SAVE = 4,
    RECREATION_NAME = 100,
};

// ---- plug-in windows as drawing ports, and the host's dialog state ---------------
// GetWindowPtrFromHWND gives a window pointer for each MDI child of the
// client; BeginUpdate and EndUpdate bracket a window's update (EndUpdate
// leaves its update region empty). This counts the brackets begun.
int updateBracketsRun();
// What QVDoingDialog answers: whether the host is running a dialog of its
// own (off until a test says otherwise).
void setHostDoingDialog(bool doing);

// ---- drawing on ports, and offscreen ports ----------------------------------------
// MoveTo, QVLineTo, Line, RGBForeColor, EraseRect and QVFrameRect draw on
// the current port (GetPort): an offscreen port, or a window (its handle or
// its window pointer). Each port keeps a pen position and a foreground
// colour (black at first); lines draw both end points; EraseRect fills
// with white; QVFrameRect frames one pixel inside the rectangle.
// NewInitOSPortWin makes an offscreen port of depth 8: an image of the
// rectangle's size, bottom row first, whose 256 colours are the palette's
// entries (black past its last entry) or, without a palette, a grey ramp
// (entry i is (i, i, i)); new pixels are 0. The port's coordinates are the
// rectangle's: its top left corner is the image's first pixel, for the
// drawing routines and for GDI on the port's device context (its window
// origin is the rectangle's top left corner). GetColorData answers the
// address of the top row and the negative row stride.
// NewInitOSPortWin's answer to a request it cannot serve: no block or
// rectangle, an empty rectangle, a depth other than 8, or a palette handle
// that is no palette (out of memory: VORN_ERR_NOMEM).
enum : int32_t { VORN_ERR_BAD_OFFSCREEN = 9995 };
// A live offscreen port as a test sees it.
struct OffscreenView {
    void* port = nullptr;  // as the port block holds it
    int16_t rect[4] = {};  // top, left, bottom, right
    int32_t width = 0, height = 0, depth = 0;
    int32_t rowBytes = 0;  // bytes of a pixel row, a multiple of 4
    // The image's colour table (red, green, blue), and its pixels copied at
    // the call, top row first: pixels[y * rowBytes + x] is the pixel x
    // columns right of the rectangle's left side and y rows below its top.
    // Both empty once the image was released (DisposOSImage).
    std::vector<std::array<uint8_t, 3>> colours;
    std::vector<uint8_t> pixels;
    uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * rowBytes + x]; }
};
// The offscreen ports not yet disposed (DisposOSPort), oldest first. The
// host's reset releases the ports and images that are left.
std::vector<OffscreenView> offscreenPorts();

// ---- colour tables ------------------------------------------------------------------
// Adds a named colour table after the host's own ones (GetColorTableName's
// order, callbacks 164 to 167) until the host's reset. Entry i is
//   red = 257 * (i mod 256), green = 257 * (floor(i / 4) mod 256),
//   blue = 257 * (floor(i / 256) mod 256),
// so that every colour of a table differs (up to 65536 entries), the
// high bytes of the components are i mod 256, floor(i / 4) mod 256 and
// floor(i / 256) mod 256, and every fourth entry of a table of 1024 has a
// green of its own. False, with nothing added, when the name is taken (as
// the host compares names) or empty, or the count is not 1 to 65536.
bool addColorTable(const std::string& name, int32_t colorCount);

}  // namespace vorn
