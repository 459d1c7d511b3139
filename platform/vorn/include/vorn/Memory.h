// Vorn's memory manager: relocatable handles (a master pointer each) and
// pointer blocks, with a ledger of every live block so that tests can ask
// for leaks and misuse.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorn::memory {

enum : int32_t { ERR_NONE = 0, ERR_FULL = VORN_ERR_NOMEM, ERR_BAD_HANDLE = VORN_ERR_NULL_HANDLE };

HostHandle newHandle(int32_t size);
void disposeHandle(HostHandle h);
int32_t handleSize(HostHandle h);
// Resizes; an unlocked block always moves, so that stale dereferences show.
void setHandleSize(HostHandle h, int32_t size);
bool isLiveHandle(HostHandle h);
int8_t handleState(HostHandle h);
void setHandleState(HostHandle h, int8_t state);
int32_t lastError();

void* newPtr(int32_t size);
void disposePtr(void* p);

// The exported copy routines; each gives 0 or the memory error that
// lastError() reports too.
// Replaces *h by a new handle holding a copy of its contents.
int32_t handToHand(HostHandle* h);
// Appends length bytes to the handle.
int32_t ptrAndHand(const void* data, HostHandle h, int32_t length);
// A new handle holding the bytes into *out (null on failure).
int32_t ptrToHand(const void* data, HostHandle* out, int32_t length);

// A new handle holding a copy of the bytes.
HostHandle handleFromBytes(const void* data, size_t size);
std::string handleText(HostHandle h);

struct Ledger {
    size_t handles = 0;
    size_t pointers = 0;
    size_t misuses = 0;  // disposal or use of something that is not live
};
Ledger ledger();
// Descriptions of every misuse seen, oldest first.
std::vector<std::string> misuses();

// The bytes that live handles and pointer blocks hold together, and the
// most they held since resetPeakLiveBytes (tests: what a command needed at
// its peak, beyond what it leaves).
size_t liveBytes();
size_t peakLiveBytes();
void resetPeakLiveBytes();

// Test settings: every resize of h to at least minSize fails (until cleared).
void failResizesOf(HostHandle h, int32_t minSize);
// Every new handle of at least minSize bytes fails (until cleared).
void failNewHandlesFrom(int32_t minSize);
// Every new pointer block of at least minSize bytes fails (until cleared).
void failNewPtrsFrom(int32_t minSize);
// Whether a new pointer block of that size fails now (failNewPtrsFrom): the
// copies that the host keeps for itself follow the same setting.
bool newPtrFails(size_t size);
void clearFailures();

}  // namespace vorn::memory
