// The layer's relocatable blocks. A handle is the address of a master
// pointer that the layer owns; the block it points to may move when it is
// resized, unless it is locked. Every handle the layer made is remembered,
// so a handle that is not (or no longer) one of them is refused instead of
// being followed.
#include "Internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

// The master pointer comes first: a Handle is the block's address.
struct Block {
    char* master = nullptr;
    int32_t size = 0;
    size_t capacity = 0;
    bool locked = false;
};
static_assert(offsetof(Block, master) == 0, "a handle is the address of its master pointer");

struct Registry {
    std::mutex lock;
    std::unordered_set<const void*> live;
};

Registry& registry() {
    static Registry* r = new Registry;  // lives until the process ends
    return *r;
}

std::atomic<OSErr> lastError{noErr};

OSErr fail(OSErr err) {
    lastError = err;
    return err;
}

// The block of a live handle, else null. The caller holds the lock.
Block* blockOf(Registry& r, Handle h) {
    if (h == nullptr || r.live.count(h) == 0) return nullptr;
    return reinterpret_cast<Block*>(h);
}

Handle newHandle(int32_t size, bool clear) {
    if (size < 0) {
        fail(paramErr);
        return nullptr;
    }
    // Never a null master pointer, even for an empty handle.
    size_t capacity = size > 0 ? static_cast<size_t>(size) : 1;
    char* bytes = static_cast<char*>(clear ? std::calloc(capacity, 1) : std::malloc(capacity));
    Block* block = bytes ? new (std::nothrow) Block : nullptr;
    if (block == nullptr) {
        std::free(bytes);
        fail(memFullErr);
        return nullptr;
    }
    block->master = bytes;
    block->size = size;
    block->capacity = capacity;
    Registry& r = registry();
    {
        std::lock_guard guard(r.lock);
        r.live.insert(block);
    }
    lastError = noErr;
    return &block->master;
}

void setLocked(Handle h, bool locked) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Block* block = blockOf(r, h);
    if (block == nullptr) {
        fail(paramErr);
        return;
    }
    block->locked = locked;
    lastError = noErr;
}

}  // namespace

extern "C" {

Handle NewHandle(int32_t size) {
    return qtl::Guarded<Handle>(nullptr, [&] { return newHandle(size, false); });
}

Handle NewHandleClear(int32_t size) {
    return qtl::Guarded<Handle>(nullptr, [&] { return newHandle(size, true); });
}

void DisposeHandle(Handle h) {
    if (h == nullptr) return;
    Registry& r = registry();
    Block* block = nullptr;
    {
        std::lock_guard guard(r.lock);
        block = blockOf(r, h);
        if (block) r.live.erase(block);
    }
    if (block == nullptr) {
        fail(paramErr);
        return;
    }
    std::free(block->master);
    delete block;
    lastError = noErr;
}

int32_t GetHandleSize(Handle h) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Block* block = blockOf(r, h);
    if (block == nullptr) {
        fail(paramErr);
        return 0;
    }
    lastError = noErr;
    return block->size;
}

void SetHandleSize(Handle h, int32_t size) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Block* block = blockOf(r, h);
    if (block == nullptr || size < 0) {
        fail(paramErr);
        return;
    }
    size_t wanted = size > 0 ? static_cast<size_t>(size) : 1;
    if (wanted > block->capacity) {
        // A locked block stays where it is: it cannot grow past its room.
        if (block->locked) {
            fail(memFullErr);
            return;
        }
        char* moved = static_cast<char*>(std::realloc(block->master, wanted));
        if (moved == nullptr) {
            fail(memFullErr);
            return;
        }
        block->master = moved;
        block->capacity = wanted;
    }
    block->size = size;
    lastError = noErr;
}

void HLock(Handle h) {
    setLocked(h, true);
}

void HUnlock(Handle h) {
    setLocked(h, false);
}

void BlockMove(const void* from, void* to, int32_t count) {
    if (count <= 0 || from == nullptr || to == nullptr) return;
    std::memmove(to, from, static_cast<size_t>(count));
}

OSErr MemError(void) {
    return lastError;
}

}  // extern "C"

namespace qtl {

bool IsHandle(Handle h) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return blockOf(r, h) != nullptr;
}

OSErr SetHandleBytes(Handle h, const void* bytes, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return fail(memFullErr);
    SetHandleSize(h, static_cast<int32_t>(size));
    OSErr err = MemError();
    if (err != noErr) return err;
    if (size > 0) std::memcpy(*h, bytes, size);
    return noErr;
}

}  // namespace qtl
