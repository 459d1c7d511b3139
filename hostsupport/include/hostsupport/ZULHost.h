// The host-support library: named routines over Vorn's plug-in record and
// its numbered callback. Every plug-in links one level of this library; the
// level is fixed when the library is compiled (ZUL_LIBRARY_LEVEL).
#pragma once

#include "hostsupport/ZULTypes.h"

// Library levels.
#define ZUL_LEVEL_2 200
#define ZUL_LEVEL_5_0 500
#define ZUL_LEVEL_5_X 550
#define ZUL_LEVEL_6_0 600
#define ZUL_LEVEL_6_2 620

#ifndef ZUL_LIBRARY_LEVEL
#error "ZUL_LIBRARY_LEVEL must be set to one of the ZUL_LEVEL_ values"
#endif

// The old levels (2 and 5.0) share several behaviours.
#define ZUL_OLD_LEVEL (ZUL_LIBRARY_LEVEL <= ZUL_LEVEL_5_0)

// A plug-in defines its start-up routine with ZUL_MAIN(record) { ... };
// the module exports it under the name "main".
#define ZUL_MAIN(recordParam) extern "C" int ZUL_CDECL ZULMain(HostHandle recordParam)
extern "C" int ZUL_CDECL ZULMain(HostHandle record);

// The routines have C names, as Vorn's own interfaces do.
extern "C" {

// ---------------------------------------------------------------------------
// Start-up and record access
// ---------------------------------------------------------------------------

// Keeps the record handle and Vorn's version number; returns the number.
int ZULInit(HostHandle record);
// Vorn's version as major * 100 + minor * 10 + fix, read from the version
// resource of Vorn's executable; 0 when it cannot be read.
int ReadHostVersion();
// The version number ZULInit found (0 before ZULInit).
extern int hostVersion;

void SetZULType(int32_t flags);
void SetZULEntry(ZULEntryProc entry);
void SetZULResult(ZULResult code);
ZULResult GetZULResult();
void SetZULMessage(int32_t code);
int GetZULMessage();
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
void SetZULRefWord(int32_t word);
int32_t GetZULRefWord();
#endif
int32_t GetZULStatus();
ZULItem GetZULItem(int index);

// Prepares the record for a callback with n items.
void SetRecHandle(int n);
// Makes the callback with the items already in the record.
ZULResult InvokeHostCallback(int code);

ZULResult HostCall0(int code);
ZULResult HostCall1(int code, ZULItem a);
ZULResult HostCall2(int code, ZULItem a, ZULItem b);
ZULResult HostCall3(int code, ZULItem a, ZULItem b, ZULItem c);
ZULResult HostCall4(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d);
ZULResult HostCall5(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e);
ZULResult HostCall6(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e, ZULItem f);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
ZULResult HostCall8(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e, ZULItem f,
                    ZULItem g, ZULItem h);
#endif

// This plug-in's module (for its resources), Vorn's executable module and
// Vorn's MDI client window (the owner of alerts and dialogs).
void* GetThisZULModule();
void* GetHostModule();
void* GetHostClientWindow();

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// The main-thread check: true on the thread that first called ZULInit.
bool OnMainThread();
// 1 on the main thread; otherwise 0, after an emergency alert naming the
// routine (at most one a minute).
int MainThreadCheck(const char* routineName);
// A message box without owner, titled "Emergency".
void EmergencyAlert(const char* text);
// Whether Vorn accepted callbacks through records on the callers' stacks.
extern bool threadSafeMode;
// The code of a routine refused off the main thread.
enum { VORN_ERR_NOT_MAIN_THREAD = 978 };
int CallbackWrapper222(ZULItem a, ZULItem b, ZULItem c, ZULItem d);
int CallbackWrapper224(ZULItem a, ZULItem b);
int CallbackWrapper225(ZULItem a);
#endif

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_2
// Does nothing; the level-2 plug-ins call it first in main.
void EmptyStartupHook();
#endif

// ---------------------------------------------------------------------------
// Routines of Vorn's executable, bound by name at start-up
// ---------------------------------------------------------------------------

HostHandle NewHandle(int32_t size);
void DisposeHandle(HostHandle h);
int32_t GetHandleSize(HostHandle h);
void SetHandleSize(HostHandle h, int32_t size);
int32_t MemError();
// Replaces *h by a new handle holding a copy of its contents; 0 or a memory
// error code (the old handle stays the caller's).
int HandToHand(HostHandle* h);
// Appends length bytes to the handle; 0 or a memory error code.
int PtrAndHand(const void* data, HostHandle h, int32_t length);
// A new handle holding the bytes into *out; 0 or a memory error code.
int PtrToHand(const void* data, HostHandle* out, int32_t length);
#if ZUL_OLD_LEVEL
int8_t HGetState(HostHandle h);
void HSetState(HostHandle h, int8_t state);
void MoveHHi(HostHandle h);
void HLock(HostHandle h);
#endif
void* NewPtr(int32_t size);
void DisposePtr(void* p);
// Copies count bytes; the two blocks may overlap.
void BlockMove(const void* source, void* dest, int32_t count);
uint32_t TickCount();
// The longest interval between the two clicks of a double click, in ticks.
uint32_t GetDblTime();
// The mouse position in the front window's client coordinates: where[0]
// the vertical, where[1] the horizontal coordinate.
void GetMouse(int16_t* where);
// 1 while the mouse button that started a drag is still down.
int32_t StillDown();
void* GetVornModule(void* unused);
void* GetZULModule(HostHandle record);
void* GetVornClientHWND(void* unused);
intptr_t HandleZULWinMessage(void* module, void* window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam, int32_t flag);
void GetWinIndString(void* module, int32_t resourceId, int32_t index, char* buffer);
int32_t SetScrapData(int32_t length, uint32_t kind, const void* data);
// Menus: item numbers count from 1; insertmenuitem puts the new item after
// the given one (0: first).
void* QVGetMenuFromModule(void* module, int32_t resourceId);
int32_t insertmenuitem(void* menu, int32_t afterItem, const char* text);
int32_t setmenuitemtext(void* menu, int32_t item, const char* text);
int32_t CountMItems(void* menu);
int32_t DeleteMenuItem(void* menu, int32_t item);
// Enables or disables (greys) an item of a menu.
void EnableItem(void* menu, int32_t item);
void DisableItem(void* menu, int32_t item);
// Vorn's SetPort, not the print spooler's name of windows.h (a file that
// includes windows.h after this header calls it through ::SetPort only
// after its own #undef).
#undef SetPort
// Drawing ports: the current one, and a point of it (vertical, horizontal)
// into screen coordinates, in place.
void GetPort(void** port);
void SetPort(void* port);
void LocalToGlobal(int16_t* point);
// Vorn's colour menu: made with its menu ID on a start colour (three 16-bit
// components) into *menu, answering its number of colours (below 1: not
// made); its array-menu record and palette; the popup at a screen point
// (top, left), answering the menu ID in the high word and the chosen item
// in the low word, 0 for no choice; the colour of a chosen item into rgb;
// disposal.
int32_t NewVornColorMenu(void** menu, int32_t menuId, const uint16_t* rgb);
HostHandle ArrayMenuHndlFromMenuHandle(void* menu);
void GetArrayMenuPalette(HostHandle arrayMenu);
int32_t MyPopUpSelect(void* menu, int32_t top, int32_t left, int32_t startItem, int32_t flags);
int32_t VornColorMenu(void* menu, int32_t item, uint16_t* rgb);
void DisposeMenu(void* menu);
// The folder that Vorn's file dialogs last used (buffers of 260 bytes).
int32_t SetStandardFileWinPath(const char* path);
int32_t GetStandardFileWinPath(char* folder);
// Vorn's numbers for a folder on disk: a volume reference and a directory ID,
// from a folder path ending in a backslash, or from a file path together
// with the file's leaf name (a buffer of 256 bytes). 0 or an error code.
int32_t GetVRefNumAndDirIDFromWinMacDirPath(const char* dirPath, int32_t* vRefNum, int32_t* dirID);
int32_t GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName(const char* path, int32_t* vRefNum,
                                                            int32_t* dirID, char* leafName);
// Vorn's code for the calling thread's last Windows error, and for a given one.
int32_t QVGetLastError(void);
int32_t WindowsErrorToVornError(int32_t windowsError);

// Plug-in windows as the host's drawing ports: the host's window pointer of
// one of its MDI children (null for any other window), and the bracket of a
// window's update.
void* GetWindowPtrFromHWND(void* window);
void BeginUpdate(void* window);
void EndUpdate(void* window);
// Non-zero while the host runs a dialog of its own.
int32_t QVDoingDialog(void);
// The host's name of one of its font numbers (a buffer of 32 bytes; empty
// for a number it does not know), and the number of its default font
// (the host's variable gGenevaFontNumber; 0 when the host has none).
void getfontname(int32_t fontNumber, char* name);
int32_t HostDefaultFontNumber(void);
// Whether the point (vertical, horizontal) lies in the host rectangle (top,
// left, bottom, right).
int32_t ptinrect(const int16_t* point, const int16_t* rect);
// Shows a help balloon with the text over the host rectangle (top, left,
// bottom, right) in the front window's client coordinates.
void ShowSimpleBalloon(const char* text, const int16_t* rect);

// Drawing on the current port (a window, or an offscreen port made by
// NewInitOSPortWin), in its pixels. Host rectangles are four 16-bit
// coordinates: top, left, bottom, right. The pen moves to a point, draws a
// line to a point or by a distance, in the foreground colour (three 16-bit
// components); EraseRect fills with white, QVFrameRect frames inside the
// rectangle with the foreground colour. The rectangle routines only compute.
void MoveTo(int16_t h, int16_t v);
void QVLineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);
void RGBForeColor(const uint16_t* rgb);
void EraseRect(const int16_t* rect);
void QVFrameRect(const int16_t* rect);
void QVOffsetRect(int16_t* rect, int16_t dh, int16_t dv);
void QVSetRect(int16_t* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
// The rectangle moved inwards by dh and dv on each side.
void InsetRect(int16_t* rect, int16_t dh, int16_t dv);
// Offscreen ports: an image of the rectangle's size and the depth (8: one
// byte per pixel, indexed through the palette's colours), with a drawing
// port and a device context; 0 or an error. DisposOSPort releases the port
// and its device context, DisposOSImage the image. GetColorData reports the
// current port's pixels: the address of the picture's top row and the bytes
// from one row to the next (negative: the bottom row lies lowest in memory).
int32_t NewInitOSPortWin(OSPortWin* block, const int16_t* rect, int32_t flags, int32_t reserved,
                         int32_t depth, void* palette);
void DisposOSPort(OSPortWin* block);
void DisposOSImage(void* image);
void GetColorData(void** base, int32_t* rowStride);

// Dialogs: centres a dialog window for showing it. Tab controls of tabbed
// dialogs: the host takes a tab control over (SubclassTabControl) and keeps
// the labels (SetTabControlLabel; TabControlLabelSize answers a label's
// width in pixels) and the tabs' enabled state (SetTabAllEnabled enables
// every tab, SetTabEnabled one tab, InvalTabControlIndicators shows the
// state); MeasureOrDrawTabControl draws an owner-drawn tab for a
// WM_DRAWITEM or WM_MEASUREITEM of the dialog or pane window, and
// TabPaneProcHelper answers a pane's WM_ERASEBKGND and WM_CTLCOLORSTATIC.
void CenterHWND(void* window);
int32_t SubclassTabControl(void* tabControl);
int32_t SetTabControlLabel(void* tabControl, int32_t tab, const char* label);
int32_t TabControlLabelSize(void* tabControl, int32_t tab, int32_t flags);
int32_t SetTabAllEnabled(void* tabControl);
int32_t SetTabEnabled(void* tabControl, int32_t tab, int32_t enabled);
int32_t InvalTabControlIndicators(void* tabControl);
intptr_t MeasureOrDrawTabControl(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t TabPaneProcHelper(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Binds the routines above from the executable that loaded this module.
// ZULInit calls it; it returns false when an export is missing (a routine
// whose export is missing then fails as if Vorn had no memory for it).
bool BindHostExports();

// ---------------------------------------------------------------------------
// Host services: history, commands, errors, cursors, updates
// ---------------------------------------------------------------------------

int ZULHistoryNotice(const char* text);
// How many lines this module has written through ZULHistoryNotice (and the
// routines that call it) since it started; wraps around. A caller compares
// two readings to learn whether a step of its own wrote to the history.
uint32_t ZULHistoryNoticeCount();
int ZULResNotice(int resourceId, int item);
int VornError(const char* title, int32_t code);
int GetVornErrorMessage(int32_t code, char* text);
int WinInfo(int32_t index, int32_t kindMask, char* name, ZULItem* windowRef);
int ZULCommand(const char* command);
int ZULSilentCommand(const char* command);
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int ZULCommand2(const char* command, int32_t option1, int32_t option2);
#endif
#if !ZUL_OLD_LEVEL
int ZULCommand3(const char* command, int32_t option1, int32_t option2, int32_t option3);
#endif
int PutCmdLine(const char* text, int32_t mode);
// Destinations of FinishDialogCmd.
enum { FINISH_EXECUTE = 1, FINISH_TO_COMMAND_LINE = 2, FINISH_TO_CLIPBOARD = 3 };
// Modes of PutCmdLine.
enum { PUT_CMD_REPLACE = 1, PUT_CMD_EXECUTE = 3 };
int FinishDialogCmd(const char* command, int destination);
void ZULBeep();
void GetZULIndString(char* buffer, int resourceId, int item);

int ArrowCursor();
int WatchCursor();
int IBeamCursor();
int HandCursor();
int SpinCursor();
int SpinProcess();
int DoUpdate();
int PauseUpdate(int32_t* state);
int ResumeUpdate(int32_t* state);

int ZULDisplayHelpTopic(const char* title, const char* topic, int32_t flags);
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int ZULSetContextualHelpMessage(void* window, const char* message, const void* rect);
#endif
int DoWindowRecreationDialog(char* windowName);
int GetVornProcedureList(TextHandle list, int32_t options);
int GetVornProcedure(const char* name, TextHandle text, int32_t options);
int SetVornProcedure(const char* name, TextHandle text, int32_t options);
#if !ZUL_OLD_LEVEL
int FindUserFunction(const char* name, void* info);
int CheckUserFunctionForm(void* info, int32_t paramCount, const int32_t* paramTypes,
                          int32_t* resultType, int32_t requiredResultType);
int InvokeUserFunction(void* info, void* paramBlock, double* result);
int GetVornCallerInfo(ZULItem a, ZULItem b, ZULItem c, ZULItem d);
int GetVornRTStackInfo(ZULItem a, ZULItem b);
#endif

// Services that no plug-in of the suite calls, passed through unchanged.
int CallbackWrapper22(ZULItem a, ZULItem b);
int CallbackWrapper163(int32_t* flag);
#if !ZUL_OLD_LEVEL
int CallbackWrapper204(ZULItem a, ZULItem b);
int CallbackWrapper213(ZULItem a, ZULItem b);
int CallbackWrapper220(ZULItem a, ZULItem b, ZULItem c);
#else
int CallbackWrapper39(ZULItem a);
int CallbackWrapper47(ZULItem a, ZULItem b, ZULItem c, ZULItem d);
#endif

// ---------------------------------------------------------------------------
// Variables, names, object lists, colour tables and preferences
// ---------------------------------------------------------------------------

// Kinds of CreateVariable; VAR_GLOBAL is added for a global variable.
enum { VAR_STRING = 0, VAR_REAL = 4, VAR_COMPLEX = 5, VAR_GLOBAL = 0x4000 };
// Name spaces of MakeUniqueName.
enum { UNIQUE_OBJECT_NAME = 1, UNIQUE_FOLDER_NAME = 5 };

int GetNumVarValue(const char* name, double* real, double* imag);
int SetNumVarValue(const char* name, const double* real, const double* imag);
int GetStrVarText(const char* name, char* text);
TextHandle GetStrVarHandle(const char* name);
int SetStrVarText(const char* name, const char* text);
int CreateVariable(const char* name, int32_t kind);
int VariableList(TextHandle list, const char* match, const char* separator, int32_t types);
int StringList(TextHandle list, const char* match, const char* separator);
int SetOrCreateIntVar(const char* name, int32_t value, int global);
int SetOrCreateNumVar(const char* name, const double* value, int global);
int SetOrCreateComplexVar(const char* name, const double* real, const double* imag, int global);
int SetOrCreateStrVar(const char* name, const char* text, int global);

int MakeUniqueName(int32_t nameSpace, const char* baseName, char* name, int32_t* suffix);
int CheckNameConflict(FolderHandle folder, int32_t kind, const char* name);
int QuoteNameIfNeeded(char* name);
int AppendQuotedName(char* text, const char* name);
int MakeHostLegalName(int liberal, char* name, int32_t maxLength);
int SanitizeName(char* name, int number);
int CreateValidDataObjectName(FolderHandle folder, const char* inName, char* outName,
                              int32_t* suffix, int32_t kind, int liberal, int allowOverwrite,
                              int inNameIsBaseName, int printMessage, int* nameChanged,
                              int* doOverwrite);

int WaveList(TextHandle list, const char* match, const char* separator, const char* options);
int WinList(TextHandle list, const char* match, const char* separator, const char* options);
int PathList(TextHandle list, const char* match, const char* separator, const char* options);
int GetPathInfo2(const char* pathName, char* fullPath);
HostHandle GetNamedFIFO(const char* name);
int MarkFIFOUpdated(HostHandle fifo);

int GetColorTableName(int32_t index, char* name);
int FindColorTable(const char* name, void** table);
int DescribeColorTable(void* table, char* name, int32_t* colorCount);
int GetColorTableColors(void* table, int32_t first, int32_t last, ZULItem unused,
                        ColorTableEntry* colors);

int SaveZULPrefsHandle(HostHandle prefs);
int GetZULPrefsHandle(HostHandle* prefs);

// ---------------------------------------------------------------------------
// Data folders
// ---------------------------------------------------------------------------

// Modes of GetFolderPathText: the name, the full path, the full path ending
// in ":" (ready for an object name). The text buffer holds
// FOLDER_PATH_BUFFER_SIZE bytes.
enum { FOLDER_NAME = 0, FOLDER_FULL_PATH = 1, FOLDER_PATH_FOR_NAME = 3 };

int GetFolderPathText(FolderHandle folder, int32_t mode, char* text);
int GetFolderID(FolderHandle folder, int32_t* id);
int CallbackWrapper102(ZULItem a, ZULItem b);
int CallbackWrapper103(ZULItem a, ZULItem b);
int CallbackWrapper104(ZULItem a, ZULItem b, ZULItem c);
int GetRootFolder(void* unused, FolderHandle* root);
int GetCurrentFolder(FolderHandle* folder);
int SetCurrentFolder(FolderHandle folder);
int FindFolderByPath(FolderHandle start, const char* path, FolderHandle* folder);
int FolderFromID(int32_t id, FolderHandle* folder);
int GetParentFolder(FolderHandle folder, FolderHandle* parent);
int CountChildFolders(FolderHandle folder, int32_t* count);
int GetChildFolderAt(FolderHandle folder, int32_t index, FolderHandle* child);
int GetWaveFolder(WaveHandle wave, FolderHandle* folder);
int CreateFolder(FolderHandle parent, const char* name, FolderHandle* folder);
int DeleteFolder(FolderHandle folder);
int CopyFolder(FolderHandle source, FolderHandle destParent, const char* newName);
int MoveFolder(FolderHandle folder, FolderHandle newParent);
int RenameFolder(FolderHandle folder, const char* newName);
int CountFolderObjects(FolderHandle folder, int32_t kind, int32_t* count);
int GetFolderObjectAt(FolderHandle folder, int32_t kind, int32_t index, char* name,
                      FolderObjectValue* value);
int DeleteFolderObject(FolderHandle folder, int32_t kind, const char* name);
int MoveFolderObject(FolderHandle folder, int32_t kind, const char* name, FolderHandle dest);
int RenameFolderObject(FolderHandle folder, int32_t kind, const char* name, const char* newName);
int CopyFolderObject(FolderHandle folder, int32_t kind, const char* name, FolderHandle dest,
                     const char* newName, int32_t overwrite);
int FindFolderObject(FolderHandle folder, const char* name, int32_t* kind,
                     FolderObjectValue* value);
int CallbackWrapper160(ZULItem a, ZULItem b, ZULItem c, ZULItem d);
int ClearDataFolderFlags();
int GetDataFolderChangesCount();
int GetDataFolderChangeFlags(FolderHandle folder, int32_t* flags);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
int CallbackWrapper228(ZULItem a, ZULItem b);
int CallbackWrapper229(ZULItem a);
#endif

}  // extern "C"

// The library's further routine families.
#include "hostsupport/NumConvert.h"
#include "hostsupport/TextUtil.h"
#include "hostsupport/Menus.h"
#include "hostsupport/Files.h"
#include "hostsupport/Dialogs.h"
#include "hostsupport/Clipboard.h"
#include "hostsupport/Operations.h"
#include "hostsupport/Waves.h"
#include "hostsupport/CmdParse.h"
#include "hostsupport/Scoped.h"
