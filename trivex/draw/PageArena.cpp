#include "PageArena.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace trivex {
namespace {

// Each block of the arena follows a word that holds its size, shifted up
// by one, with the lowest bit set for a block from the heap. The blocks
// begin on 16 bytes, as the heap's do.
constexpr size_t kHeader = sizeof(uint64_t);
constexpr size_t kAlign = 16;
// Blocks larger than this come from the heap (a list, a shading's
// triangles); below it, along the large blocks.
constexpr size_t kLargestSmall = 64 << 10;
// The large blocks: the first of this size, each next one twice the last,
// up to the most.
constexpr size_t kFirstChunk = 1 << 20;
constexpr size_t kLargestChunk = 32 << 20;
constexpr uint64_t kFromHeap = 1;

// The head of each large block: its size and how many of its small blocks
// are still in use. One that no block uses any more is released (or, when
// it is the one being filled, filled again from its start): gl2ps frees a
// PDF page's primitives once it has copied them, and their memory leaves
// the process before the page's next large blocks are had.
struct chunkHead {
    size_t size;
    size_t live;
};
static_assert(sizeof(chunkHead) <= kAlign, "a chunk's head fits before its first header");

// A block from the heap follows a prefix of kAlign bytes whose last word is
// its header, so that the block keeps the heap's alignment.
constexpr size_t kHeapPrefix = kAlign;

}  // namespace

struct pageArenaState {
    // The large blocks by address, for telling the arena's blocks from
    // others; the one being filled, and where its next block's header goes.
    std::vector<chunkHead*> chunks;
    chunkHead* filling = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    size_t nextChunk = kFirstChunk;
    // The heap blocks given out and not yet had back, by the addresses
    // handed to gl2ps, in order (few: each is larger than kLargestSmall).
    std::vector<void*> heapBlocks;
    size_t heapBytes = 0;
};

namespace {

// The arena that lives, or none.
pageArenaState* current = nullptr;

uint64_t& headerOf(void* block) {
    return *reinterpret_cast<uint64_t*>(static_cast<char*>(block) - kHeader);
}

size_t sizeOf(void* block) {
    return static_cast<size_t>(headerOf(block) >> 1);
}

// The start of the heap's allocation that a heap block lies in.
void* allocationOf(void* block) {
    return static_cast<char*>(block) - kHeapPrefix;
}

// The large block that a block lies along, or none.
chunkHead* chunkOf(const pageArenaState& arena, const void* block) {
    const auto at = reinterpret_cast<uintptr_t>(block);
    auto next = std::upper_bound(
        arena.chunks.begin(), arena.chunks.end(), at,
        [](uintptr_t a, const chunkHead* c) { return a < reinterpret_cast<uintptr_t>(c); });
    if (next == arena.chunks.begin()) return nullptr;
    chunkHead* c = *--next;
    return at - reinterpret_cast<uintptr_t>(c) < c->size ? c : nullptr;
}

// Whether a block that lies along no large block is one of the arena's
// heap blocks, looked up among them: a block had from the heap before the
// arena began is none of them, and nothing before it is read.
bool isHeapBlock(const pageArenaState& arena, void* block) {
    return std::binary_search(arena.heapBlocks.begin(), arena.heapBlocks.end(), block,
                              std::less<void*>());
}

// Room in the arena's list for one more heap block, had before the heap's
// allocation so that taking it in cannot fail.
bool roomForHeapBlock(pageArenaState& arena) {
    try {
        arena.heapBlocks.reserve(arena.heapBlocks.size() + 1);
    } catch (...) {
        return false;
    }
    return true;
}

// Takes the block of a heap allocation of size bytes into the arena's
// heap blocks (with room for it made before); the block.
void* adopt(pageArenaState& arena, void* allocation, size_t size) {
    void* block = static_cast<char*>(allocation) + kHeapPrefix;
    auto& blocks = arena.heapBlocks;
    blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), block, std::less<void*>()), block);
    headerOf(block) = (static_cast<uint64_t>(size) << 1) | kFromHeap;
    arena.heapBytes += size;
    return block;
}

// Drops a heap block of size bytes from the arena's list (its address only
// is compared: the block may have moved already).
void forget(pageArenaState& arena, const void* block, size_t size) {
    auto& blocks = arena.heapBlocks;
    blocks.erase(std::lower_bound(blocks.begin(), blocks.end(), block, std::less<const void*>()));
    arena.heapBytes -= size;
}

void* heapBlock(pageArenaState& arena, size_t size) {
    if (size > SIZE_MAX - kHeapPrefix || !roomForHeapBlock(arena)) return nullptr;
    void* allocation = std::malloc(kHeapPrefix + size);
    return allocation ? adopt(arena, allocation, size) : nullptr;
}

// A heap block moved to a larger allocation; null (the block as it was)
// when it cannot be had.
void* growHeapBlock(pageArenaState& arena, void* block, size_t size) {
    if (size > SIZE_MAX - kHeapPrefix) return nullptr;
    const size_t held = sizeOf(block);
    void* moved = std::realloc(allocationOf(block), kHeapPrefix + size);
    if (!moved) return nullptr;
    // One out, one in: the list has the room.
    forget(arena, block, held);
    return adopt(arena, moved, size);
}

void freeHeapBlock(pageArenaState& arena, void* block) {
    forget(arena, block, sizeOf(block));
    std::free(allocationOf(block));
}

// Where the first block of a large block has its header: the blocks after
// their headers are aligned.
char* firstHeader(chunkHead* c) {
    return reinterpret_cast<char*>(c) + 2 * kAlign - kHeader;
}

bool newChunk(pageArenaState& arena, size_t need) {
    size_t size = std::max(arena.nextChunk, need + 2 * kAlign);
    size = (size + 0xFFFF) & ~static_cast<size_t>(0xFFFF);
    auto* c = static_cast<chunkHead*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!c) return false;
    try {
        arena.chunks.insert(std::upper_bound(arena.chunks.begin(), arena.chunks.end(), c), c);
    } catch (...) {
        VirtualFree(c, 0, MEM_RELEASE);
        return false;
    }
    c->size = size;
    c->live = 0;
    arena.filling = c;
    arena.cursor = firstHeader(c);
    arena.end = reinterpret_cast<char*>(c) + size;
    arena.nextChunk = std::min(kLargestChunk, arena.nextChunk * 2);
    return true;
}

void releaseChunk(pageArenaState& arena, chunkHead* c) {
    if (c == arena.filling) {
        arena.cursor = firstHeader(c);
        return;
    }
    arena.chunks.erase(std::lower_bound(arena.chunks.begin(), arena.chunks.end(), c));
    VirtualFree(c, 0, MEM_RELEASE);
}

void* arenaMalloc(pageArenaState& arena, size_t size) {
    if (size > kLargestSmall) return heapBlock(arena, size);
    // Header and block, to the next aligned header.
    const size_t need = (std::max<size_t>(size, 1) + kHeader + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<size_t>(arena.end - arena.cursor) < need && !newChunk(arena, need))
        return nullptr;
    void* block = arena.cursor + kHeader;
    arena.cursor += need;
    ++arena.filling->live;
    headerOf(block) = static_cast<uint64_t>(need - kHeader) << 1;
    return block;
}

void arenaFree(pageArenaState& arena, void* block) {
    if (chunkHead* c = chunkOf(arena, block)) {
        if (--c->live == 0) releaseChunk(arena, c);
    } else if (isHeapBlock(arena, block)) {
        freeHeapBlock(arena, block);
    } else {
        std::free(block);
    }
}

// A block that grows takes at least twice its size, so that the lists gl2ps
// grows by a few entries at a time (500 for a page's primitives) move about
// log2(n) times, not n / 500.
void* arenaRealloc(pageArenaState& arena, void* block, size_t size) {
    chunkHead* const c = chunkOf(arena, block);
    if (!c && !isHeapBlock(arena, block)) return std::realloc(block, size);
    const size_t held = sizeOf(block);
    if (size <= held) return block;
    const size_t grown = held <= SIZE_MAX / 4 ? std::max(size, 2 * held) : size;
    if (!c) return growHeapBlock(arena, block, grown);
    void* moved = arenaMalloc(arena, grown);
    if (!moved) return nullptr;
    std::memcpy(moved, block, held);
    if (--c->live == 0) releaseChunk(arena, c);
    return moved;
}

}  // namespace

pageArena::pageArena() {
    if (!current) current = owned = new (std::nothrow) pageArenaState;
}

pageArena::~pageArena() {
    if (!owned) return;
    for (chunkHead* c : owned->chunks) VirtualFree(c, 0, MEM_RELEASE);
    for (void* block : owned->heapBlocks) std::free(allocationOf(block));
    delete owned;
    current = nullptr;
}

size_t pageArena::heldBytes() const {
    if (!owned) return 0;
    size_t bytes = owned->heapBytes;
    for (const chunkHead* c : owned->chunks) bytes += c->size;
    return bytes;
}

}  // namespace trivex

void* trivexPageMalloc(size_t size) {
    return trivex::current ? trivex::arenaMalloc(*trivex::current, size) : std::malloc(size);
}

void trivexPageFree(void* block) {
    if (!block) return;
    if (trivex::current)
        trivex::arenaFree(*trivex::current, block);
    else
        std::free(block);
}

void* trivexPageRealloc(void* block, size_t size) {
    if (!trivex::current) return std::realloc(block, size);
    if (!block) return trivexPageMalloc(size);
    if (size == 0) {
        trivexPageFree(block);
        return nullptr;
    }
    return trivex::arenaRealloc(*trivex::current, block, size);
}
