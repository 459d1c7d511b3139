// The plug-in record, start-up and the callback core: every host service of
// the library reaches Vorn through InvokeHostCallback.
#include "hostsupport/ZULHost.h"

#include "ThreadCheck.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

// Holds the module's handle to the host's record and carries every callback made through it. A
// HostCall function gathers its items in a local array, callWithItems makes room in the record and
// copies them in, and InvokeHostCallback sets the message code, calls the host and reads the
// result back. ZULInit must run before the rest, since the record is reached through the handle it
// stores. At level 6.2 the host may agree to thread-safe callbacks, and each call then uses a
// record on its own stack instead.
int hostVersion = 0;

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// Set by ZULInit once a host of version 620 or later answers 0 to the request, and not cleared
// here afterwards. It switches callWithItems away from the shared record.
bool threadSafeMode = false;
#endif

namespace {

// Null until ZULInit stores it; record() dereferences it without a test.
HostHandle recordHandle = nullptr;

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// 0 means not yet known. The first ZULInit fills it and later ones keep it.
DWORD mainThreadId = 0;
uint32_t lastEmergencyTick = 0;
// Tells a first alert from a repeated one. Without it, a first misuse at tick 100 would give 100 -
// 0, less than 3600, and stay silent.
bool emergencyShown = false;
constexpr uint32_t kEmergencyInterval = 3600;  // one minute of ticks
constexpr int CB_THREAD_SAFE_CALLBACKS = 221;
#endif

// The record is relocatable: dereference the handle at every access.
ZULRecord* record() {
    return reinterpret_cast<ZULRecord*>(*recordHandle);
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
// True while the failure notice is being sent, so that another failure during that callback does
// not start a second notice.
bool reportingResizeFailure = false;

// Vorn could not give the record its full size. With a debugger attached we
// stop there for the developer; in any case the failure goes to the history
// (through the record as it is, when it holds one item) and the callback
// that needed the room is not made.
void reportResizeFailure() {
    if (IsDebuggerPresent()) DebugBreak();
    if (reportingResizeFailure) return;
    const int32_t oneItem = ZUL_RECORD_HEADER_SIZE + static_cast<int32_t>(sizeof(ZULItem));
    if (GetHandleSize(recordHandle) < oneItem) return;
    reportingResizeFailure = true;
    static const char text[] = "SetRecHandle error\r";
    // The item is stored by hand and sent with InvokeHostCallback because HostCall1 would resize
    // the record again and could end up back here.
    record()->itemCount = 1;
    record()->itemList[0] = ToItem(text);
    InvokeHostCallback(CB_HISTORY);
    reportingResizeFailure = false;
}

int32_t recordSizeFor(int n) {
    return ZUL_RECORD_HEADER_SIZE + n * static_cast<int32_t>(sizeof(ZULItem));
}

#endif

// Gives the record room for n items; false when it has none, in which case
// no callback may be made through it.
bool prepareRecord(int n) {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    record()->itemCount = static_cast<int16_t>(n);
    return true;
#else
    // Asks for the whole record whatever n is, so that any smaller item count fits as well.
    SetHandleSize(recordHandle, static_cast<int32_t>(sizeof(ZULRecord)));
    bool ok = MemError() == 0;
#if ZUL_OLD_LEVEL
    if (!ok) {
        // The full size was refused, but the smaller block that n items need may still be had.
        SetHandleSize(recordHandle, recordSizeFor(n));
        ok = MemError() == 0;
    }
    if (!ok) reportResizeFailure();
    // Written after the report, which sets the count to 1 for its own message.
    record()->itemCount = static_cast<int16_t>(n);
#else
    if (!ok) {
        reportResizeFailure();
    } else {
        record()->itemCount = static_cast<int16_t>(n);
    }
#endif
    // Callers write n items straight after a true answer, so the handle's real size must cover
    // them too.
    return ok && GetHandleSize(recordHandle) >= recordSizeFor(n);
#endif
}

ZULResult callWithItems(int code, const ZULItem* items, int n) {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    if (threadSafeMode) {
        // A record and an item array of this call's own, on this thread's
        // stack: the shared record is left alone.
        ZULItem copies[ZUL_MAX_ITEMS] = {};
        for (int i = 0; i < n; ++i) copies[i] = items[i];
        ThreadCallbackRecord tcr{};
        tcr.structVersion = THREAD_CALLBACK_RECORD_VERSION;
        tcr.recordHandle = recordHandle;
        tcr.messageCode = code;
        tcr.itemCount = n;
        tcr.itemPointer = copies;
        // The shared record is only read here, for the callback's address.
        ZULHostCallbackProc callback = record()->hostCallback;
        callback(&tcr);
        return tcr.resultCode;
    }
#endif
    // The room must be there before the first item is stored. On failure the host is not called
    // and the error code stands in for its answer.
    if (!prepareRecord(n)) return VORN_ERR_NOMEM;
    for (int i = 0; i < n; ++i) record()->itemList[i] = items[i];
    return InvokeHostCallback(code);
}

}  // namespace

// Gives 0 when any step fails, which the version tests elsewhere take as a very old host.
int ReadHostVersion() {
    HMODULE vorn = static_cast<HMODULE>(GetVornModule(nullptr));
    if (!vorn) return 0;
    char path[256];
    if (GetModuleFileNameA(vorn, path, sizeof path) == 0) return 0;
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &unused);
    if (size == 0) return 0;
    void* block = NewPtr(static_cast<int32_t>(size));
    if (!block) return 0;
    int version = 0;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (GetFileVersionInfoA(path, 0, size, block) &&
        VerQueryValueA(block, "\\", reinterpret_cast<void**>(&info), &infoSize) && info &&
        infoSize >= sizeof(VS_FIXEDFILEINFO)) {
        const int major = HIWORD(info->dwFileVersionMS);
        const int minor = LOWORD(info->dwFileVersionMS);
        const int fix = HIWORD(info->dwFileVersionLS);
        // Version 6.2.0 becomes 6 * 100 + 2 * 10 + 0 = 620, and 3.1.3 becomes 313.
        version = major * 100 + minor * 10 + fix;
    }
    // info points into this block, so it is released only after the numbers are taken out.
    DisposePtr(block);
    return version;
}

int ZULInit(HostHandle handle) {
    // Stored first, because the callback made further down reaches the host through it.
    recordHandle = handle;
    BindHostExports();
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    // The thread that starts the module is Vorn's main thread.
    if (mainThreadId == 0) mainThreadId = GetCurrentThreadId();
    MainThreadCheck("ZULInit");
#endif
    hostVersion = ReadHostVersion();
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    // Needs hostVersion from the line above. The flag is still false during the request, so this
    // callback itself travels in the shared record; once the flag is set, a repeated start does
    // not ask again.
    if (hostVersion >= 620 && !threadSafeMode &&
        HostCall1(CB_THREAD_SAFE_CALLBACKS, ToItem(1)) == 0)
        threadSafeMode = true;
#endif
    return hostVersion;
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
bool OnMainThread() {
    return GetCurrentThreadId() == mainThreadId;
}

int MainThreadCheck(const char* routineName) {
    if (OnMainThread()) return 1;
    const uint32_t now = TickCount();
    // The unsigned difference stays right when the tick count wraps: from 4294967000 to 3304 it is
    // 3600, so the alert is shown again.
    if (!emergencyShown || now - lastEmergencyTick >= kEmergencyInterval) {
        emergencyShown = true;
        lastEmergencyTick = now;
        char text[TEXT_BUFFER_SIZE];
        std::snprintf(text, sizeof text, "BUG: %s is not threadsafe.\r", routineName);
        EmergencyAlert(text);
    }
    return 0;
}

void EmergencyAlert(const char* text) {
    MessageBoxA(nullptr, text, "Emergency", MB_OK);
}

int CallbackWrapper222(ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    return static_cast<int>(HostCall4(222, a, b, c, d));
}

int CallbackWrapper224(ZULItem a, ZULItem b) {
    return static_cast<int>(HostCall2(224, a, b));
}

int CallbackWrapper225(ZULItem a) {
    return static_cast<int>(HostCall1(225, a));
}
#endif

void* GetThisZULModule() {
    return GetZULModule(recordHandle);
}

void* GetHostModule() {
    return GetVornModule(nullptr);
}

void* GetHostClientWindow() {
    return GetVornClientHWND(nullptr);
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_2
void EmptyStartupHook() {}
#endif

void SetZULType(int32_t flags) {
    ZUL_MAIN_THREAD_WARN("SetZULType");
    record()->typeFlags = flags;
}

void SetZULEntry(ZULEntryProc entry) {
    ZUL_MAIN_THREAD_WARN("SetZULEntry");
    record()->entryRoutine = entry;
}

void SetZULResult(ZULResult code) {
    ZUL_MAIN_THREAD_WARN("SetZULResult");
    record()->resultCode = code;
}

ZULResult GetZULResult() {
    ZUL_MAIN_THREAD_WARN("GetZULResult");
    return record()->resultCode;
}

void SetZULMessage(int32_t code) {
    ZUL_MAIN_THREAD_WARN("SetZULMessage");
    // The code is kept in 16 bits and higher bits are dropped: 65577 would be stored as 41.
    record()->messageCode = static_cast<int16_t>(code & 0xFFFF);
}

int GetZULMessage() {
    ZUL_MAIN_THREAD_WARN("GetZULMessage");
    return record()->messageCode;
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
void SetZULRefWord(int32_t word) {
    record()->referenceWord = word;
}

int32_t GetZULRefWord() {
    return record()->referenceWord;
}
#endif

int32_t GetZULStatus() {
    ZUL_MAIN_THREAD_WARN("GetZULStatus");
    return record()->statusWord;
}

ZULItem GetZULItem(int index) {
    ZUL_MAIN_THREAD_WARN("GetZULItem");
    const ZULRecord* r = record();
    // An index outside the list reads as 0, the same as an item that holds 0. The second limit
    // holds even if the record's count is too large.
    if (index < 0 || index >= r->itemCount || index >= ZUL_MAX_ITEMS) return 0;
    return r->itemList[index];
}

void SetRecHandle(int n) {
    prepareRecord(n);
}

// Overwrites the record's message code and result, and callWithItems its items. A plug-in
// answering a host message must therefore read that message and its items before it makes a
// callback through the shared record.
ZULResult InvokeHostCallback(int code) {
    // Cleared so that a host that sets no result yields 0, not the answer of the previous call.
    SetZULResult(0);
    SetZULMessage(code);
    ZULHostCallbackProc callback = record()->hostCallback;
    callback(recordHandle);
    // Goes through the handle again, as the record may have moved during the callback.
    return GetZULResult();
}

ZULResult HostCall0(int code) {
    return callWithItems(code, nullptr, 0);
}

ZULResult HostCall1(int code, ZULItem a) {
    const ZULItem items[] = {a};
    return callWithItems(code, items, 1);
}

ZULResult HostCall2(int code, ZULItem a, ZULItem b) {
    const ZULItem items[] = {a, b};
    return callWithItems(code, items, 2);
}

ZULResult HostCall3(int code, ZULItem a, ZULItem b, ZULItem c) {
    const ZULItem items[] = {a, b, c};
    return callWithItems(code, items, 3);
}

ZULResult HostCall4(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    const ZULItem items[] = {a, b, c, d};
    return callWithItems(code, items, 4);
}

ZULResult HostCall5(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e) {
    const ZULItem items[] = {a, b, c, d, e};
    return callWithItems(code, items, 5);
}

ZULResult HostCall6(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e, ZULItem f) {
    const ZULItem items[] = {a, b, c, d, e, f};
    return callWithItems(code, items, 6);
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
ZULResult HostCall8(int code, ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e, ZULItem f,
                    ZULItem g, ZULItem h) {
    const ZULItem items[] = {a, b, c, d, e, f, g, h};
    return callWithItems(code, items, 8);
}
#endif
