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
ZULResult HostCall6(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e,
                    ZULItem f);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
ZULResult HostCall8(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e,
                    ZULItem f, ZULItem g, ZULItem h);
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
#if ZUL_OLD_LEVEL
int8_t HGetState(HostHandle h);
void HSetState(HostHandle h, int8_t state);
void MoveHHi(HostHandle h);
void HLock(HostHandle h);
#endif
void* NewPtr(int32_t size);
void DisposePtr(void* p);
uint32_t TickCount();
void* GetVornModule(void* unused);
void* GetZULModule(HostHandle record);
void* GetVornClientHWND(void* unused);
intptr_t HandleZULWinMessage(void* module, void* window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam, int32_t flag);
void GetWinIndString(void* module, int32_t resourceId, int32_t index, char* buffer);

// Binds the routines above from the executable that loaded this module.
// ZULInit calls it; it returns false when an export is missing (a routine
// whose export is missing then fails as if Vorn had no memory for it).
bool BindHostExports();

// ---------------------------------------------------------------------------
// Host services (history and command lines)
// ---------------------------------------------------------------------------

int ZULHistoryNotice(const char* text);
int ZULCommand(const char* command);
int ZULSilentCommand(const char* command);
int ZULCommand2(const char* command, int32_t option1, int32_t option2);
int ZULCommand3(const char* command, int32_t option1, int32_t option2, int32_t option3);

}  // extern "C"

// The library's further routine families.
#include "hostsupport/NumConvert.h"
#include "hostsupport/TextUtil.h"
