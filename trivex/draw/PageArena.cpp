#include "PageArena.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// What comes before a block from the heap: the list of them that the arena
// holds, a word that marks it as the arena's (its own address mixed with a
// constant), and the block's header.
struct heapPrefix {
    // Each link in a word of 8 bytes, in a 32-bit process too.
    union {
        heapPrefix* previous;
        uint64_t previousWord;
    };
    union {
        heapPrefix* next;
        uint64_t nextWord;
    };
    uint64_t mark;
    uint64_t header;
};
static_assert(sizeof(heapPrefix) == 2 * kAlign, "a heap block keeps the heap's alignment");
constexpr uint64_t kMark = 0x7472697665787061;

uint64_t markOf(const heapPrefix* prefix) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(prefix)) ^ kMark;
}

}  // namespace

struct pageArenaState {
    // The large blocks by address, for telling the arena's blocks from
    // others; the one being filled, and where its next block's header goes.
    std::vector<chunkHead*> chunks;
    chunkHead* filling = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    size_t nextChunk = kFirstChunk;
    // The heap blocks given out and not yet had back.
    heapPrefix* heapBlocks = nullptr;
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

heapPrefix* prefixOf(void* block) {
    return reinterpret_cast<heapPrefix*>(static_cast<char*>(block) - sizeof(heapPrefix));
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
// heap blocks (else it was had from the heap before the arena began: the
// words before it are then the heap's own, readable, and not the mark).
bool isHeapBlock(void* block) {
    const heapPrefix* prefix = prefixOf(block);
    return prefix->mark == markOf(prefix) && (prefix->header & kFromHeap);
}

void link(pageArenaState& arena, heapPrefix* prefix, size_t size) {
    prefix->previous = nullptr;
    prefix->next = arena.heapBlocks;
    if (arena.heapBlocks) arena.heapBlocks->previous = prefix;
    arena.heapBlocks = prefix;
    prefix->mark = markOf(prefix);
    prefix->header = (static_cast<uint64_t>(size) << 1) | kFromHeap;
    arena.heapBytes += size;
}

void unlink(pageArenaState& arena, heapPrefix* prefix) {
    if (prefix->previous)
        prefix->previous->next = prefix->next;
    else
        arena.heapBlocks = prefix->next;
    if (prefix->next) prefix->next->previous = prefix->previous;
    prefix->mark = 0;
    arena.heapBytes -= static_cast<size_t>(prefix->header >> 1);
}

void* heapBlock(pageArenaState& arena, size_t size) {
    if (size > SIZE_MAX - sizeof(heapPrefix)) return nullptr;
    auto* prefix = static_cast<heapPrefix*>(std::malloc(sizeof(heapPrefix) + size));
    if (!prefix) return nullptr;
    link(arena, prefix, size);
    return prefix + 1;
}

void* growHeapBlock(pageArenaState& arena, void* block, size_t size) {
    if (size > SIZE_MAX - sizeof(heapPrefix)) return nullptr;
    heapPrefix* prefix = prefixOf(block);
    const size_t held = sizeOf(block);
    unlink(arena, prefix);
    auto* moved = static_cast<heapPrefix*>(std::realloc(prefix, sizeof(heapPrefix) + size));
    if (!moved) {
        link(arena, prefix, held);
        return nullptr;
    }
    link(arena, moved, size);
    return moved + 1;
}

void freeHeapBlock(pageArenaState& arena, void* block) {
    heapPrefix* prefix = prefixOf(block);
    unlink(arena, prefix);
    std::free(prefix);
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
    } else if (isHeapBlock(block)) {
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
    if (!c && !isHeapBlock(block)) return std::realloc(block, size);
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
    while (owned->heapBlocks) freeHeapBlock(*owned, owned->heapBlocks + 1);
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
