// A test module: it starts as the suite's plug-ins start and answers test
// messages by calling the library's start-up and record routines, so that
// tests can watch the library work through the record as Vorn sees it.
#include "hostsupport/ZULHost.h"

#include "ProbeMessages.h"
#include "ProbeScoped.h"
#include "ProbeStart.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Calls HostCallN with the items of the message: item 0 the callback code,
// item 1 the number of items, then the items.
ZULResult forwardCallback() {
    // Ten slots hold the code, the count and up to eight arguments, the most that a case below
    // passes. All ten are read whatever the count says; those past it are not passed on.
    ZULItem it[10] = {};
    for (int i = 0; i < 10; ++i) it[i] = GetZULItem(i);
    const int code = static_cast<int>(it[0]);
    const ZULItem* a = it + 2;
    // Items {code, 2, 7, 9} become HostCall2(code, 7, 9). A count without a case, such as 7,
    // returns PROBE_BAD_REQUEST and makes no callback.
    switch (static_cast<int>(it[1])) {
        case 0: return HostCall0(code);
        case 1: return HostCall1(code, a[0]);
        case 2: return HostCall2(code, a[0], a[1]);
        case 3: return HostCall3(code, a[0], a[1], a[2]);
        case 4: return HostCall4(code, a[0], a[1], a[2], a[3]);
        case 5: return HostCall5(code, a[0], a[1], a[2], a[3], a[4]);
        case 6: return HostCall6(code, a[0], a[1], a[2], a[3], a[4], a[5]);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
        case 8: return HostCall8(code, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
#endif
        default: return PROBE_BAD_REQUEST;
    }
}

// The external functions. Each takes the packed block: the parameters last
// first, then the result.
#pragma pack(push, 1)
struct SumBlock {
    // For a call f(a, b) the last parameter b lies at offset 0, a at 8 and the result at 16.
    double b;
    double a;
    double result;
};
struct LineBlock {
    double x;
    // One-byte packing puts the result right after the handle: at offset 12 with 4-byte handles,
    // 16 with 8-byte ones.
    WaveHandle coefficients;
    double result;
};
struct LabelBlock {
    TextHandle text;
    TextHandle result;
};
struct SafeScaleBlock {
    double factor;
    double value;
    ZULItem vornSlot;
    double result;
};
#pragma pack(pop)

int ZUL_CDECL probeSum(SumBlock* p) {
    p->result = p->a + p->b;
    return 0;
}

// a + b x from a coefficient wave of two 64-bit floats.
int ZUL_CDECL probeLine(LineBlock* p) {
    if (!p->coefficients) return 2;
    double c[2];
    // The wave must hold at least two doubles, since 16 bytes are copied from 320 bytes into its
    // block. Coefficients {1, 2} and x = 3 give 7.
    std::memcpy(c, *p->coefficients + 320, sizeof c);
    p->result = c[0] + c[1] * p->x;
    return 0;
}

// "<text>"; the function owns the text handle it is given.
int ZUL_CDECL probeLabel(LabelBlock* p) {
    // A null text counts as empty and gives "<>". Three characters give a handle of 5 bytes, with
    // no terminating zero.
    const int32_t n = p->text ? GetHandleSize(p->text) : 0;
    TextHandle out = NewHandle(n + 2);
    if (!out) return VORN_ERR_NOMEM;
    (*out)[0] = '<';
    if (n) std::memcpy(*out + 1, *p->text, static_cast<size_t>(n));
    (*out)[n + 1] = '>';
    // The input can go only now that its bytes are copied.
    DisposeHandle(p->text);
    p->result = out;
    return 0;
}

int ZUL_CDECL probeSafeScale(SafeScaleBlock* p) {
    // A non-zero slot ends the call with an error before the result is written.
    if (p->vornSlot != 0) return PLUGIN_ERROR_BASE + 2;
    p->result = p->value * p->factor;
    return 0;
}

ZULResult functionAddress(int index) {
    switch (index) {
        case 0: return reinterpret_cast<ZULResult>(probeSum);
        case 1: return reinterpret_cast<ZULResult>(probeLine);
        case 2: return reinterpret_cast<ZULResult>(probeLabel);
        case 3: return reinterpret_cast<ZULResult>(probeSafeScale);
        default: return 0;
    }
}

ZULResult handle(int message) {
    switch (message) {
        // Item 0 names the item to return: 3 there gives the value of item 3.
        case PROBE_ITEM: return static_cast<ZULResult>(GetZULItem(static_cast<int>(GetZULItem(0))));
        case PROBE_CALLBACK: {
            const ZULResult r = forwardCallback();
            // Read before the notice below is sent, so that the notice cannot affect the value it
            // reports.
            const ZULResult seen = GetZULResult();
            char line[128];
            std::snprintf(line, sizeof line, "probe: callback gave %lld, GetZULResult %lld\r",
                          static_cast<long long>(r), static_cast<long long>(seen));
            ZULHistoryNotice(line);
            return r;
        }
        case PROBE_READ_VERSION: return ReadHostVersion();
        case PROBE_KEPT_VERSION: return hostVersion;
        case PROBE_MESSAGE_ROUND_TRIP:
            SetZULMessage(static_cast<int32_t>(GetZULItem(0)));
            return GetZULMessage();
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
        case PROBE_REF_WORD:
            SetZULRefWord(static_cast<int32_t>(GetZULItem(0)));
            return GetZULRefWord();
#endif
        case PROBE_STATUS: return GetZULStatus();
        case PROBE_SET_TYPE: SetZULType(static_cast<int32_t>(GetZULItem(0))); return 0;
        case PROBE_PREPARE_ONLY:
            // The record as SetRecHandle leaves it, without a callback.
            SetRecHandle(static_cast<int>(GetZULItem(0)));
            return 0;
        case PROBE_LEVEL: return ZUL_LIBRARY_LEVEL;
        case MSG_FUNCTION_ADDRESS: return functionAddress(static_cast<int>(GetZULItem(0)));
        default: return 0;
    }
}

void ZUL_CDECL probeEntry() {
    const int message = GetZULMessage();
    if (message == PROBE_PREPARE_ONLY) {
        // Leaves the record untouched after SetRecHandle for the test to read.
        handle(message);
        return;
    }
    // The result is stored last, after any callbacks that the message made.
    SetZULResult(handle(message));
}

}  // namespace

ZUL_MAIN(record) {
    // The entry is installed before the version test, so it is set even when the start is refused.
    return StartProbeModule(record, probeEntry);
}

int ProbeScopedFolder(FolderHandle folder, int restoreFirst, int leaveWith, FolderHandle* saved,
                      FolderHandle* inside) {
    ScopedCurrentFolder keep;
    *saved = keep.Saved();
    // When Enter fails, *saved has been written but *inside has not.
    if (int err = keep.Enter(folder)) return err;
    if (restoreFirst) keep.Restore();
    // Asked while keep is still alive, so this shows the folder before its destructor runs.
    GetCurrentFolder(inside);
    return leaveWith;
}

int ProbeOwnedHandle(int road, HostHandle held[2]) {
    OwnedHandle h(NewHandle(8));
    // held only records handle values for the test to compare; on some roads the handle is already
    // disposed when the caller sees it.
    held[0] = h.Get();
    held[1] = nullptr;
    switch (road) {
        case PROBE_OWNED_SCOPE_ENDS: return 0;
        // The && makes Release() run before the owner is tested for being empty. Here 0 means as
        // expected and 1 a mismatch.
        case PROBE_OWNED_RELEASED: return h.Release() == held[0] && !h ? 0 : 1;
        case PROBE_OWNED_RESET:
            h.Reset(NewHandle(4));
            held[1] = h.Get();
            return 0;
        case PROBE_OWNED_MOVED_OUT: {
            OwnedHandle other(std::move(h));
            if (h) return 1;
            held[1] = other.Release();
            return 0;
        }
        case PROBE_OWNED_MOVED_OVER: {
            OwnedHandle other(NewHandle(2));
            // Noted before the move below replaces it.
            held[1] = other.Get();
            other = std::move(h);
            return h || other.Get() != held[0] ? 1 : 0;
        }
        case PROBE_OWNED_FILLED: {
            // Emptied first, so that Out() hands PtrToHand an owner holding nothing. held[0] then
            // becomes the new 3-byte handle in place of the first one.
            h.Reset();
            if (int err = PtrToHand("abc", h.Out(), 3)) return err;
            held[0] = h.Get();
            return GetHandleSize(h.Get()) == 3 ? 0 : 1;
        }
        default: return PROBE_BAD_REQUEST;
    }
}

#if ZUL_OLD_LEVEL
int ProbeLockedHandle(HostHandle h, int8_t* stateInside, char** dataInside) {
    LockedHandle locked(h);
    *dataInside = locked.Data();
    *stateInside = h ? HGetState(h) : 0;
    // Both outputs are filled while the lock is held; a null handle reports state 0 without asking
    // HGetState.
    return locked.Get() == h ? 0 : 1;
}
#endif
