// Vorn's memory manager. A handle is the address of a master pointer that
// the manager owns; the block it points to moves whenever it is resized and
// not locked, so that a plug-in that keeps a stale pointer is caught early.
#include "vorn/Memory.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vorn::memory {
namespace {

// What the manager keeps per live handle: the size last asked for and the caller's state byte,
// which starts at 0.
struct Block {
    int32_t size = 0;
    int8_t state = 0;
};

struct Manager {
    std::mutex lock;
    std::unordered_map<HostHandle, Block> handles;
    // Kept apart from handles, so a pointer block passed to disposeHandle counts as a misuse, and
    // so does a handle passed to disposePtr.
    std::unordered_map<void*, int32_t> pointers;
    std::vector<std::string> misuses;
    // For one handle, the smallest new size that is refused.
    std::unordered_map<HostHandle, int32_t> failingResizes;
    int32_t failingNewHandles = -1;  // new handles of at least this size fail
    int32_t failingNewPtrs = -1;     // new pointer blocks of at least this size fail
    size_t liveBytes = 0;            // of every live handle and pointer block
    size_t peakBytes = 0;            // the most liveBytes held since the last reset
};

Manager& manager() {
    static Manager* m = new Manager;  // lives until the process ends
    return *m;
}

// Each thread sees only the outcome of its own calls. Routines built on others, such as
// ptrAndHand, read it right after the inner call.
thread_local int32_t lastErr = ERR_NONE;

char* allocate(int32_t size) {
    // Zero-filled, and never a null block for size 0.
    return static_cast<char*>(std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1));
}

// Under m.lock: a block of size bytes is made or released.
void gained(Manager& m, int32_t size) {
    m.liveBytes += static_cast<size_t>(size);
    if (m.liveBytes > m.peakBytes) m.peakBytes = m.liveBytes;
}
void lost(Manager& m, int32_t size) {
    m.liveBytes -= static_cast<size_t>(size);
}

// Call with m.lock held, as it appends to the shared list. Text beyond 95 characters is cut.
void misuse(Manager& m, const char* what, const void* p) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: %p is not a live block", what, p);
    m.misuses.emplace_back(text);
}

// Takes and releases the lock itself, so newHandle must call it before its own guard: std::mutex
// cannot be locked twice by one thread.
bool newHandlesFailAt(int32_t size) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.failingNewHandles >= 0 && size >= m.failingNewHandles;
}

bool newPtrsFailAt(int32_t size) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.failingNewPtrs >= 0 && size >= m.failingNewPtrs;
}

}  // namespace

HostHandle newHandle(int32_t size) {
    if (size < 0 || newHandlesFailAt(size)) {
        lastErr = ERR_FULL;
        return nullptr;
    }
    char* data = allocate(size);
    auto* master = static_cast<char**>(std::malloc(sizeof(char*)));
    // Either allocation may have failed; freeing a null pointer does nothing, so one branch undoes
    // both cases.
    if (!data || !master) {
        std::free(data);
        std::free(master);
        lastErr = ERR_FULL;
        return nullptr;
    }
    *master = data;
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.handles.emplace(master, Block{size, 0});
    gained(m, size);
    lastErr = ERR_NONE;
    return master;
}

void disposeHandle(HostHandle h) {
    if (!h) {
        lastErr = ERR_NONE;
        return;
    }
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.handles.find(h);
    if (it == m.handles.end()) {
        misuse(m, "DisposeHandle", h);
        lastErr = ERR_BAD_HANDLE;
        return;
    }
    lost(m, it->second.size);
    m.handles.erase(it);
    // A later handle may get the same address from malloc and must not inherit this limit.
    m.failingResizes.erase(h);
    // The block goes first, since its address is read from the master pointer.
    std::free(*h);
    std::free(h);
    lastErr = ERR_NONE;
}

int32_t handleSize(HostHandle h) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.handles.find(h);
    if (it == m.handles.end()) {
        // A null handle is an error but not a recorded misuse; only a non-null unknown one is
        // noted.
        if (h) misuse(m, "GetHandleSize", h);
        lastErr = ERR_BAD_HANDLE;
        return 0;
    }
    lastErr = ERR_NONE;
    return it->second.size;
}

void setHandleSize(HostHandle h, int32_t size) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.handles.find(h);
    if (it == m.handles.end()) {
        if (h) misuse(m, "SetHandleSize", h);
        lastErr = ERR_BAD_HANDLE;
        return;
    }
    Block& block = it->second;
    auto failing = m.failingResizes.find(h);
    // A refused resize leaves block, size and contents as they were. With a limit of 100, a resize
    // to 100 fails and one to 99 passes, even when the block would shrink.
    if (size < 0 || (failing != m.failingResizes.end() && size >= failing->second)) {
        lastErr = ERR_FULL;
        return;
    }
    if (block.state & HOST_HANDLE_LOCKED) {
        // A locked block cannot move: it may only shrink in place.
        if (size > block.size) {
            lastErr = ERR_FULL;
            return;
        }
        // Only the accounting changes; the memory stays allocated at its old length. A block of
        // 100 shrunk to 60 while locked cannot return to 100 until it is unlocked, because the
        // check above compares with 60.
        lost(m, block.size);
        gained(m, size);
        block.size = size;
        lastErr = ERR_NONE;
        return;
    }
    // Made while the old block still exists, so its address differs even when the size is
    // unchanged.
    char* moved = allocate(size);
    if (!moved) {
        lastErr = ERR_FULL;
        return;
    }
    // The smaller size bounds the copy: from 8 to 12 bytes, 8 are copied and the last 4 stay zero
    // from allocate.
    std::memcpy(moved, *h, static_cast<size_t>(size < block.size ? size : block.size));
    // Leave a recognisable pattern in what a stale pointer would still see.
    std::memset(*h, 0xDD, static_cast<size_t>(block.size));
    std::free(*h);
    *h = moved;
    // Both blocks were held while the contents moved.
    gained(m, size);
    // Subtracted after the gain so that the peak includes both blocks: with nothing else live,
    // going from 100 to 150 gives a peak of 250 and leaves 150 live.
    lost(m, block.size);
    block.size = size;
    lastErr = ERR_NONE;
}

bool isLiveHandle(HostHandle h) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.handles.count(h) != 0;
}

int32_t lastError() {
    return lastErr;
}

int8_t handleState(HostHandle h) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.handles.find(h);
    if (it == m.handles.end()) {
        // Unlike handleSize, an unknown handle is not recorded as a misuse here.
        lastErr = ERR_BAD_HANDLE;
        return 0;
    }
    lastErr = ERR_NONE;
    return it->second.state;
}

void setHandleState(HostHandle h, int8_t state) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.handles.find(h);
    if (it == m.handles.end()) {
        if (h) misuse(m, "HSetState", h);
        lastErr = ERR_BAD_HANDLE;
        return;
    }
    it->second.state = state;
    lastErr = ERR_NONE;
}

void* newPtr(int32_t size) {
    if (size < 0 || newPtrsFailAt(size)) {
        lastErr = ERR_FULL;
        return nullptr;
    }
    void* p = allocate(size);
    if (!p) {
        lastErr = ERR_FULL;
        return nullptr;
    }
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.pointers.emplace(p, size);
    gained(m, size);
    lastErr = ERR_NONE;
    return p;
}

void disposePtr(void* p) {
    // Null is ignored and leaves lastErr as it was, whereas disposeHandle sets it to ERR_NONE.
    if (!p) return;
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    auto it = m.pointers.find(p);
    if (it == m.pointers.end()) {
        misuse(m, "DisposePtr", p);
        lastErr = ERR_BAD_HANDLE;
        return;
    }
    std::free(p);
    lost(m, it->second);
    m.pointers.erase(it);
    lastErr = ERR_NONE;
}

HostHandle handleFromBytes(const void* data, size_t size) {
    // Stays null if ptrToHand fails; the reason is then in lastErr.
    HostHandle h = nullptr;
    ptrToHand(data, &h, static_cast<int32_t>(size));
    return h;
}

// Replaces the caller's handle with a copy. The original stays live, so the caller needs its own
// note of it to dispose of it later. On failure *h is unchanged.
int32_t handToHand(HostHandle* h) {
    if (!h || !isLiveHandle(*h)) {
        lastErr = ERR_BAD_HANDLE;
        return lastErr;
    }
    const int32_t size = handleSize(*h);
    // The copy starts with state 0, so a lock on the original does not carry over.
    HostHandle copy = newHandle(size);
    if (!copy) return lastErr;
    if (size) std::memcpy(*copy, **h, static_cast<size_t>(size));
    *h = copy;
    return ERR_NONE;
}

int32_t ptrAndHand(const void* data, HostHandle h, int32_t length) {
    if (!isLiveHandle(h) || (!data && length > 0)) {
        lastErr = ERR_BAD_HANDLE;
        return lastErr;
    }
    const int32_t size = handleSize(h);
    // Tested by subtraction because size + length could overflow: with size 2147483640, only 7
    // more bytes fit, so a length of 8 gives ERR_FULL.
    if (length < 0 || length > INT32_MAX - size) {
        lastErr = ERR_FULL;
        return lastErr;
    }
    setHandleSize(h, size + length);
    if (lastErr != ERR_NONE) return lastErr;
    // *h is read again here because the resize has usually moved the block; the new bytes start at
    // the old size.
    if (length) std::memcpy(*h + size, data, static_cast<size_t>(length));
    return ERR_NONE;
}

// Null data is accepted only when length is not positive. A negative length passes that check but
// is refused by newHandle with ERR_FULL, leaving *out null.
int32_t ptrToHand(const void* data, HostHandle* out, int32_t length) {
    if (!out || (!data && length > 0)) {
        lastErr = ERR_BAD_HANDLE;
        return lastErr;
    }
    *out = nullptr;
    HostHandle h = newHandle(length);
    if (!h) return lastErr;
    if (length > 0) std::memcpy(*h, data, static_cast<size_t>(length));
    *out = h;
    return ERR_NONE;
}

// The length comes from the handle, so zero bytes inside the text are kept. Null, dead and empty
// handles all give an empty string; lastErr tells them apart.
std::string handleText(HostHandle h) {
    const int32_t size = handleSize(h);
    return size > 0 ? std::string(*h, static_cast<size_t>(size)) : std::string();
}

// Counts taken under one lock, so they belong to the same moment. Misuses only add up, while the
// other two fall as blocks are disposed of.
Ledger ledger() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return Ledger{m.handles.size(), m.pointers.size(), m.misuses.size()};
}

std::vector<std::string> misuses() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.misuses;
}

// Sums the requested sizes, so a block of size 0 adds nothing although it occupies memory.
size_t liveBytes() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.liveBytes;
}

size_t peakLiveBytes() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    return m.peakBytes;
}

void resetPeakLiveBytes() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    // Starts from what is still held, not from 0, so the peak is never below the live total.
    m.peakBytes = m.liveBytes;
}

// A second call for the same handle replaces its limit. The limit lasts until clearFailures or the
// handle's disposal.
void failResizesOf(HostHandle h, int32_t minSize) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.failingResizes[h] = minSize;
}

// 0 makes every new handle fail; a negative value turns the failures off.
void failNewHandlesFrom(int32_t minSize) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.failingNewHandles = minSize;
}

void failNewPtrsFrom(int32_t minSize) {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.failingNewPtrs = minSize;
}

bool newPtrFails(size_t size) {
    // Clamped before the cast so that a large size does not turn negative: 3000000000 is tested as
    // 2147483647.
    return newPtrsFailAt(static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)));
}

void clearFailures() {
    Manager& m = manager();
    std::lock_guard guard(m.lock);
    m.failingResizes.clear();
    m.failingNewHandles = -1;
    m.failingNewPtrs = -1;
}

}  // namespace vorn::memory
