// The binary interface between Vorn and its plug-in modules: the shared
// plug-in record, the thread-safe callback record, the message and callback
// codes, and the routines that Vorn's executable exports by name.
//
// The 32-bit build is the shipped one, and there every record matches Vorn's
// layout byte for byte. In the 64-bit build a slot that holds a handle, a
// pointer or a value that may be a pointer is pointer-sized; every other
// field keeps its width.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define ZUL_CDECL __cdecl
#else
#define ZUL_CDECL
#endif

// A relocatable block of Vorn's memory manager: a pointer to the master
// pointer. Dereference it anew after anything that may move memory.
typedef char** HostHandle;
// A HostHandle holding text without a terminating NUL.
typedef HostHandle TextHandle;
// Vorn's handle of a wave and reference to a data folder; opaque here.
typedef HostHandle WaveHandle;
typedef HostHandle FolderHandle;

// One item of a message or a callback: a number, a pointer or a handle.
typedef uintptr_t ZULItem;
// A message or callback result: an error code, a count, or for some
// services a handle, a pointer or a function address.
typedef intptr_t ZULResult;

typedef void(ZUL_CDECL* ZULHostCallbackProc)(void* recordOrThreadRecord);
typedef void(ZUL_CDECL* ZULEntryProc)(void);
typedef int(ZUL_CDECL* ZULMainProc)(HostHandle record);

enum { ZUL_MAX_ITEMS = 16 };

// Turns a pointer or a number into a callback item.
template <typename T>
inline ZULItem ToItem(T* p) {
    return reinterpret_cast<ZULItem>(p);
}
inline ZULItem ToItem(long long v) {
    return static_cast<ZULItem>(v);
}

#pragma pack(push, 2)
struct ZULRecord {
    int16_t hostData0;                 // Vorn's
    int32_t typeFlags;                 // SetZULType
    ZULResult resultCode;              // message result, callback result
    int32_t statusWord;                // kept by Vorn
    ZULHostCallbackProc hostCallback;  // serves every callback
    ZULEntryProc entryRoutine;         // SetZULEntry
    int32_t hostData22;                // Vorn's
    int32_t referenceWord;             // the plug-in's own word
    int16_t messageCode;               // message, or callback code
    char hostData32[6];                // Vorn's
    int16_t itemCount;                 // valid items
    ZULItem itemList[ZUL_MAX_ITEMS];
};
#pragma pack(pop)

// Size of the record up to the item list; a record with n items needs
// ZUL_RECORD_HEADER_SIZE + n * sizeof(ZULItem) bytes.
enum { ZUL_RECORD_HEADER_SIZE = offsetof(ZULRecord, itemList) };

// The record a level-6.2 library builds on the caller's stack for a callback
// from a worker thread.
struct ThreadCallbackRecord {
    int32_t structVersion;  // THREAD_CALLBACK_RECORD_VERSION
    HostHandle recordHandle;
    int32_t messageCode;
    int32_t itemCount;
    ZULItem* itemPointer;
    int32_t reservedBlock[4];
    ZULResult resultCode;
};
enum { THREAD_CALLBACK_RECORD_VERSION = 1000 };

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ZULRecord) == 104, "ZULRecord is 104 bytes");
static_assert(offsetof(ZULRecord, hostData0) == 0);
static_assert(offsetof(ZULRecord, typeFlags) == 2);
static_assert(offsetof(ZULRecord, resultCode) == 6);
static_assert(offsetof(ZULRecord, statusWord) == 10);
static_assert(offsetof(ZULRecord, hostCallback) == 14);
static_assert(offsetof(ZULRecord, entryRoutine) == 18);
static_assert(offsetof(ZULRecord, hostData22) == 22);
static_assert(offsetof(ZULRecord, referenceWord) == 26);
static_assert(offsetof(ZULRecord, messageCode) == 30);
static_assert(offsetof(ZULRecord, hostData32) == 32);
static_assert(offsetof(ZULRecord, itemCount) == 38);
static_assert(offsetof(ZULRecord, itemList) == 40);
static_assert(sizeof(ThreadCallbackRecord) == 40, "ThreadCallbackRecord is 40 bytes");
static_assert(offsetof(ThreadCallbackRecord, recordHandle) == 4);
static_assert(offsetof(ThreadCallbackRecord, messageCode) == 8);
static_assert(offsetof(ThreadCallbackRecord, itemCount) == 12);
static_assert(offsetof(ThreadCallbackRecord, itemPointer) == 16);
static_assert(offsetof(ThreadCallbackRecord, reservedBlock) == 20);
static_assert(offsetof(ThreadCallbackRecord, resultCode) == 36);
#endif

// Messages from Vorn to a plug-in's entry routine.
enum ZULMessage {
    MSG_IDLE = 2,
    MSG_COMMAND = 3,
    MSG_NEW_EXPERIMENT = 4,
    MSG_MENU_ITEM = 10,
    MSG_MENU_ENABLE = 11,
    MSG_CLEANUP = 12,
    MSG_WAVE_IN_USE = 13,  // item 0 a wave: answered 1 by a module that uses it
    MSG_DIRECT_FUNCTION = 14,
    MSG_FUNCTION_ADDRESS = 15,
    MSG_WINDOW_FLAG = 0x200,
    MSG_UPDATE = 515,
    MSG_UNDO = 521,
    MSG_COPY = 522,
};

// Numbered services of Vorn's callback that this library names.
enum HostCallbackCode {
    CB_HISTORY = 8,
    CB_COMMAND = 9,
    CB_SILENT_COMMAND = 70,
    CB_COMMAND2 = 181,
    CB_COMMAND3 = 215,
};

// Error codes shared by Vorn and the plug-ins.
enum {
    PLUGIN_ERROR_BASE = 10000,  // the plug-in's own error k is this + k
    VORN_ERR_CANCELLED = -1,
    VORN_ERR_NOMEM = 1,
    VORN_ERR_VORN_TOO_OLD = 163,
    VORN_ERR_NULL_HANDLE = 185,
    // The clipboard did not take a copy: another program held it open.
    VORN_ERR_CLIPBOARD = 9070,
};

// Resource IDs of the module resources Vorn reads.
enum {
    ZUL_RES_ID = 1100,  // ZULC, ZULF, ZULI, STR# (errors), ZMN1, ZMI1, WIND
    ZUL_RES_STRINGS_MENU = 1101,
};

// The value of a numeric variable as the folder services report it.
struct NumVarValue {
    int32_t numType;  // 4 real, 5 complex
    int32_t reserved;
    double real;
    double imag;
};

// What GetFolderObjectAt and FindFolderObject store for an object: the
// handle of a wave, a string variable's text or a data folder, or the value
// of a numeric variable.
union FolderObjectValue {
    HostHandle handle;
    NumVarValue number;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NumVarValue) == 24);
static_assert(sizeof(FolderObjectValue) == 24);
#endif

// One entry of a colour table as GetColorTableColors writes it.
#pragma pack(push, 2)
struct ColorTableEntry {
    int16_t index;
    int16_t reserved;
    uint16_t red, green, blue;  // 0 to 65535
};
#pragma pack(pop)
static_assert(sizeof(ColorTableEntry) == 10);

// Vorn's offscreen drawing port as NewInitOSPortWin fills it: the drawing
// port that SetPort makes current, that port's device context (for GDI
// text and copies), the port's image (DisposOSImage releases it) and the
// port to make current again after drawing.
struct OSPortWin {
    void* port;
    void* dc;
    void* image;
    void* restorePort;
};

// Object kinds of the data-folder and name services.
enum {
    OBJ_WAVE = 1,
    OBJ_NUMVAR = 3,
    OBJ_STRVAR = 4,
    OBJ_FOLDER = 11,
};

// Buffer sizes: names, data-folder paths, file paths, other texts.
enum {
    MAX_OBJ_NAME = 31,
    NAME_BUFFER_SIZE = 32,
    FOLDER_PATH_BUFFER_SIZE = 401,
    FILE_PATH_BUFFER_SIZE = 260,
    TEXT_BUFFER_SIZE = 256,
};

// Names of the routines that Vorn's executable exports; the library binds
// them by name from the executable that loaded the module.
#define VORN_EXPORT_LIST(X)                                                                        \
    X(NewHandle, HostHandle, (int32_t size))                                                       \
    X(DisposeHandle, void, (HostHandle h))                                                         \
    X(GetHandleSize, int32_t, (HostHandle h))                                                      \
    X(SetHandleSize, void, (HostHandle h, int32_t size))                                           \
    X(MemError, int32_t, (void))                                                                   \
    X(HGetState, int8_t, (HostHandle h))                                                           \
    X(HSetState, void, (HostHandle h, int8_t state))                                               \
    X(MoveHHi, void, (HostHandle h))                                                               \
    X(HLock, void, (HostHandle h))                                                                 \
    X(HUnlock, void, (HostHandle h))                                                               \
    X(HandToHand, int, (HostHandle * h))                                                           \
    X(PtrAndHand, int, (const void* data, HostHandle h, int32_t length))                           \
    X(PtrToHand, int, (const void* data, HostHandle* out, int32_t length))                         \
    X(NewPtr, void*, (int32_t size))                                                               \
    X(DisposePtr, void, (void* p))                                                                 \
    X(BlockMove, void, (const void* source, void* dest, int32_t count))                            \
    X(TickCount, uint32_t, (void))                                                                 \
    X(GetDblTime, uint32_t, (void))                                                                \
    X(GetMouse, void, (int16_t * where))                                                           \
    X(StillDown, int32_t, (void))                                                                  \
    X(GetVornModule, void*, (void* unused))                                                        \
    X(GetZULModule, void*, (HostHandle record))                                                    \
    X(GetVornClientHWND, void*, (void* unused))                                                    \
    X(HandleZULWinMessage, intptr_t,                                                               \
      (void* module, void* window, uint32_t message, uintptr_t wParam, intptr_t lParam,            \
       int32_t flag))                                                                              \
    X(GetWinIndString, void, (void* module, int32_t resourceId, int32_t index, char* buffer))      \
    X(SetScrapData, int32_t, (int32_t length, uint32_t kind, const void* data))                    \
    X(QVGetMenuFromModule, void*, (void* module, int32_t resourceId))                              \
    X(insertmenuitem, int32_t, (void* menu, int32_t afterItem, const char* text))                  \
    X(setmenuitemtext, int32_t, (void* menu, int32_t item, const char* text))                      \
    X(CountMItems, int32_t, (void* menu))                                                          \
    X(DeleteMenuItem, int32_t, (void* menu, int32_t item))                                         \
    X(EnableItem, void, (void* menu, int32_t item))                                                \
    X(DisableItem, void, (void* menu, int32_t item))                                               \
    X(GetPort, void, (void** port))                                                                \
    X(SetPort, void, (void* port))                                                                 \
    X(LocalToGlobal, void, (int16_t * point))                                                      \
    X(NewVornColorMenu, int32_t, (void** menu, int32_t menuId, const uint16_t* rgb))               \
    X(ArrayMenuHndlFromMenuHandle, HostHandle, (void* menu))                                       \
    X(GetArrayMenuPalette, void, (HostHandle arrayMenu))                                           \
    X(MyPopUpSelect, int32_t,                                                                      \
      (void* menu, int32_t top, int32_t left, int32_t startItem, int32_t flags))                   \
    X(VornColorMenu, int32_t, (void* menu, int32_t item, uint16_t* rgb))                           \
    X(DisposeMenu, void, (void* menu))                                                             \
    X(SetStandardFileWinPath, int32_t, (const char* path))                                         \
    X(GetStandardFileWinPath, int32_t, (char* folder))                                             \
    X(GetVRefNumAndDirIDFromWinMacDirPath, int32_t,                                                \
      (const char* dirPath, int32_t* vRefNum, int32_t* dirID))                                     \
    X(GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName, int32_t,                                \
      (const char* path, int32_t* vRefNum, int32_t* dirID, char* leafName))                        \
    X(QVGetLastError, int32_t, (void))                                                             \
    X(WindowsErrorToVornError, int32_t, (int32_t windowsError))                                    \
    X(GetWindowPtrFromHWND, void*, (void* window))                                                 \
    X(BeginUpdate, void, (void* window))                                                           \
    X(EndUpdate, void, (void* window))                                                             \
    X(QVDoingDialog, int32_t, (void))                                                              \
    X(getfontname, void, (int32_t fontNumber, char* name))                                         \
    X(ptinrect, int32_t, (const int16_t* point, const int16_t* rect))                              \
    X(ShowSimpleBalloon, void, (const char* text, const int16_t* rect))                            \
    X(MoveTo, void, (int16_t h, int16_t v))                                                        \
    X(QVLineTo, void, (int16_t h, int16_t v))                                                      \
    X(Line, void, (int16_t dh, int16_t dv))                                                        \
    X(RGBForeColor, void, (const uint16_t* rgb))                                                   \
    X(EraseRect, void, (const int16_t* rect))                                                      \
    X(QVFrameRect, void, (const int16_t* rect))                                                    \
    X(QVOffsetRect, void, (int16_t * rect, int16_t dh, int16_t dv))                                \
    X(QVSetRect, void, (int16_t * rect, int16_t left, int16_t top, int16_t right, int16_t bottom)) \
    X(InsetRect, void, (int16_t * rect, int16_t dh, int16_t dv))                                   \
    X(NewInitOSPortWin, int32_t,                                                                   \
      (OSPortWin * block, const int16_t* rect, int32_t flags, int32_t reserved, int32_t depth,     \
       void* palette))                                                                             \
    X(DisposOSPort, void, (OSPortWin * block))                                                     \
    X(DisposOSImage, void, (void* image))                                                          \
    X(GetColorData, void, (void** base, int32_t* rowStride))

// Vorn's routines for the plug-ins' dialogs: placing a dialog, and the tab
// controls of tabbed dialogs (labels, their sizes, the tabs' enabled state,
// drawing owner-drawn tabs and painting the panes' backgrounds).
#define VORN_DIALOG_EXPORT_LIST(X)                                                     \
    X(CenterHWND, void, (void* window))                                                \
    X(SubclassTabControl, int32_t, (void* tabControl))                                 \
    X(SetTabControlLabel, int32_t, (void* tabControl, int32_t tab, const char* label)) \
    X(TabControlLabelSize, int32_t, (void* tabControl, int32_t tab, int32_t flags))    \
    X(SetTabAllEnabled, int32_t, (void* tabControl))                                   \
    X(SetTabEnabled, int32_t, (void* tabControl, int32_t tab, int32_t enabled))        \
    X(InvalTabControlIndicators, int32_t, (void* tabControl))                          \
    X(MeasureOrDrawTabControl, intptr_t,                                               \
      (void* window, uint32_t message, uintptr_t wParam, intptr_t lParam))             \
    X(TabPaneProcHelper, intptr_t,                                                     \
      (void* window, uint32_t message, uintptr_t wParam, intptr_t lParam))

// The state bit of a locked handle in HGetState's answer.
enum { HOST_HANDLE_LOCKED = 0x80 };
// GetWinIndString writes at most this many bytes, the NUL included.
enum { HOST_IND_STRING_SIZE = 256 };
