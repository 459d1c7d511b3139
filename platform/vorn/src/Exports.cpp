// The routines that Vorn's executable exports to plug-in modules. Every
// executable that links this library exports them, so it can host modules.
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"

#include "Export.h"
#include "Text.h"

#include <windows.h>

#include <cstring>

// Gives plug-in modules a C interface to the host's memory, clock, window, module and string
// routines. Most exports pass their arguments straight to the vorn namespace and keep no state
// here, so handle rules and errors are those of the memory layer. The few with logic of their own
// change the lock bit, convert time units, or check pointers before copying.
VORN_EXPORT HostHandle ZUL_CDECL NewHandle(int32_t size) {
    return vorn::memory::newHandle(size);
}

VORN_EXPORT void ZUL_CDECL DisposeHandle(HostHandle h) {
    vorn::memory::disposeHandle(h);
}

VORN_EXPORT int32_t ZUL_CDECL GetHandleSize(HostHandle h) {
    return vorn::memory::handleSize(h);
}

VORN_EXPORT void ZUL_CDECL SetHandleSize(HostHandle h, int32_t size) {
    vorn::memory::setHandleSize(h, size);
}

// SetHandleSize and DisposeHandle return nothing, so a caller gets no error code from those calls
// themselves.
VORN_EXPORT int32_t ZUL_CDECL MemError(void) {
    return vorn::memory::lastError();
}

VORN_EXPORT int8_t ZUL_CDECL HGetState(HostHandle h) {
    return vorn::memory::handleState(h);
}

// Putting back a state read with HGetState before HLock also restores an earlier lock, which a
// plain HUnlock would clear.
VORN_EXPORT void ZUL_CDECL HSetState(HostHandle h, int8_t state) {
    vorn::memory::setHandleState(h, state);
}

VORN_EXPORT void ZUL_CDECL MoveHHi(HostHandle h) {
    // Blocks have no zones here; only check the handle.
    vorn::memory::handleState(h);
}

VORN_EXPORT void ZUL_CDECL HLock(HostHandle h) {
    // Only the lock bit is set; the other state bits are written back as read. Locks do not count:
    // after two HLock calls, one HUnlock clears the bit.
    vorn::memory::setHandleState(
        h, static_cast<int8_t>(vorn::memory::handleState(h) | HOST_HANDLE_LOCKED));
}

VORN_EXPORT void ZUL_CDECL HUnlock(HostHandle h) {
    vorn::memory::setHandleState(
        h, static_cast<int8_t>(vorn::memory::handleState(h) & ~HOST_HANDLE_LOCKED));
}

VORN_EXPORT int ZUL_CDECL HandToHand(HostHandle* h) {
    return vorn::memory::handToHand(h);
}

VORN_EXPORT int ZUL_CDECL PtrAndHand(const void* data, HostHandle h, int32_t length) {
    return vorn::memory::ptrAndHand(data, h, length);
}

VORN_EXPORT int ZUL_CDECL PtrToHand(const void* data, HostHandle* out, int32_t length) {
    return vorn::memory::ptrToHand(data, out, length);
}

VORN_EXPORT void* ZUL_CDECL NewPtr(int32_t size) {
    return vorn::memory::newPtr(size);
}

VORN_EXPORT void ZUL_CDECL DisposePtr(void* p) {
    vorn::memory::disposePtr(p);
}

VORN_EXPORT void ZUL_CDECL BlockMove(const void* source, void* dest, int32_t count) {
    // The count is tested before the cast, since a negative one would become a huge size_t.
    // memmove allows the ranges to overlap.
    if (source && dest && count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

VORN_EXPORT uint32_t ZUL_CDECL TickCount(void) {
    return vorn::tickCount();
}

// The system's double-click interval in ticks.
VORN_EXPORT uint32_t ZUL_CDECL GetDblTime(void) {
    // Milliseconds to sixtieths of a second, rounded down. Multiplying first matters: 500 ms gives
    // 30000 / 1000 = 30, while 500 / 1000 would already be 0.
    return static_cast<uint32_t>(GetDoubleClickTime() * 60 / 1000);
}

VORN_EXPORT void* ZUL_CDECL GetVornModule(void*) {
    return vorn::hostVersionModule();
}

VORN_EXPORT void* ZUL_CDECL GetZULModule(HostHandle record) {
    vorn::ZulModule* module = vorn::ZulModule::fromRecord(record);
    // A record that yields no module gives null.
    return module ? module->instance() : nullptr;
}

VORN_EXPORT void* ZUL_CDECL GetVornClientHWND(void*) {
    return vorn::clientWindow();
}

VORN_EXPORT void ZUL_CDECL GetWinIndString(void* instance, int32_t resourceId, int32_t index,
                                           char* buffer) {
    if (!buffer) return;
    auto text = vorn::readIndString(instance, resourceId, index);
    if (!text) return;  // nothing to copy: the buffer stays as it was
    // The caller passes no buffer size, so the limit is the fixed HOST_IND_STRING_SIZE.
    vorn::copyText(buffer, HOST_IND_STRING_SIZE, *text);
}
