// The page arena that gl2ps allocates from while an EPS or PDF page is
// made: its blocks keep their bytes and the heap's alignment, grow with
// their contents, go back to the system when all of a large block's are
// freed, and all of them at the arena's end; blocks from before it stay the
// heap's.
#include "PageArena.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using trivex::pageArena;

// The process's private memory, in bytes.
size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? counters.PagefileUsage
               : 0;
}

void fill(void* block, size_t size, unsigned seed) {
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool holds(const void* block, size_t size, unsigned seed) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    return true;
}

// Sizes on both sides of the arena's small and heap blocks: a triangle's
// vertices, gl2ps's primitive, a list's first block, the largest small
// block and the smallest heap block.
const size_t kSizes[] = {1, 15, 16, 17, 56, 84, 4000, 65536, 65537, 1 << 20};

TEST(PageArenaTest, BlocksKeepTheirBytesAndTheHeapsAlignment) {
    const pageArena arena;
    std::vector<std::pair<void*, size_t>> blocks;
    for (int round = 0; round < 30; ++round)
        for (size_t size : kSizes) {
            void* block = trivexPageMalloc(size);
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
            fill(block, size, static_cast<unsigned>(blocks.size()));
            blocks.emplace_back(block, size);
        }
    // No block overwrote another.
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(holds(blocks[i].first, blocks[i].second, static_cast<unsigned>(i))) << i;
    for (auto& block : blocks) trivexPageFree(block.first);
}

TEST(PageArenaTest, GrowingBlocksKeepTheirContents) {
    const pageArena arena;
    // A list grown a few entries at a time, through the small blocks into
    // the heap's, as gl2ps grows its lists.
    constexpr size_t kEntry = 500 * sizeof(void*);
    void* list = trivexPageMalloc(kEntry);
    fill(list, kEntry, 3);
    size_t size = kEntry;
    void* moved = nullptr;
    int moves = 0;
    for (; size < (1u << 20); size += kEntry) {
        moved = trivexPageRealloc(list, size + kEntry);
        ASSERT_NE(moved, nullptr);
        ASSERT_TRUE(holds(moved, size, 3)) << size;
        fill(moved, size + kEntry, 3);
        if (moved != list) ++moves;
        list = moved;
    }
    // Each growth at least doubles the block: about log2 of the growths.
    EXPECT_LE(moves, 10);
    // A block does not shrink.
    EXPECT_EQ(trivexPageRealloc(list, 16), list);
    trivexPageFree(list);
}

TEST(PageArenaTest, LargeBlocksGoBackWhenTheirBlocksAreFreed) {
    const size_t before = privateBytes();
    {
        const pageArena arena;
        // Small blocks over several large ones, all freed: the large blocks
        // but the one being filled go back.
        std::vector<void*> blocks;
        for (int i = 0; i < 1500000; ++i) blocks.push_back(trivexPageMalloc(84));
        const size_t full = arena.heldBytes();
        EXPECT_GE(full, size_t{1500000} * 84);
        for (void* block : blocks) trivexPageFree(block);
        EXPECT_LE(arena.heldBytes(), full / 4);
        // The one being filled is filled again from its start.
        void* again = trivexPageMalloc(84);
        EXPECT_NE(std::find(blocks.begin(), blocks.end(), again), blocks.end());
        // Blocks never freed, small and from the heap, are let go at the end.
        for (int i = 0; i < 200000; ++i) fill(trivexPageMalloc(300), 300, 1);
        for (int i = 0; i < 20; ++i) fill(trivexPageMalloc(4 << 20), 4 << 20, 2);
        EXPECT_GE(arena.heldBytes(), size_t{140} << 20);
        EXPECT_GE(privateBytes(), before + (size_t{140} << 20));
    }
    EXPECT_LT(privateBytes(), before + (size_t{8} << 20));
}

TEST(PageArenaTest, BlocksFromBeforeTheArenaStayTheHeaps) {
    void* older = trivexPageMalloc(1000);  // no arena: the heap's
    fill(older, 1000, 9);
    void* oldest = trivexPageMalloc(70000);
    {
        const pageArena arena;
        older = trivexPageRealloc(older, 3000);
        ASSERT_NE(older, nullptr);
        EXPECT_TRUE(holds(older, 1000, 9));
        trivexPageFree(oldest);
        void* mine = trivexPageMalloc(100);
        EXPECT_NE(mine, nullptr);
    }
    // Still the heap's after the arena's end.
    EXPECT_TRUE(holds(older, 1000, 9));
    std::free(older);
}

}  // namespace
