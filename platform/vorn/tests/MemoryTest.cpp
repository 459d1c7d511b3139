// The host's memory manager: relocation, locking and the ledger that the
// module tests rely on to find leaks.
#include "vorn/Memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace vorn::memory;

// Callers hold the handle, not the block address: growing from 4 to 4096 bytes changes *h while h
// stays valid, so a pointer taken from *h before a resize must be read again afterwards.
TEST(MemoryTest, ResizeMovesAnUnlockedBlockAndKeepsItsBytes) {
    HostHandle h = newHandle(4);
    ASSERT_TRUE(h);
    std::memcpy(*h, "abcd", 4);
    char* before = *h;
    setHandleSize(h, 4096);
    ASSERT_EQ(lastError(), 0);
    EXPECT_NE(*h, before);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    EXPECT_EQ(handleSize(h), 4096);
    // Shrinking cuts from the end, leaving "ab" of "abcd".
    setHandleSize(h, 2);
    EXPECT_EQ(handleText(h), "ab");
    disposeHandle(h);
}

TEST(MemoryTest, LockedBlockStaysPutAndCannotGrow) {
    HostHandle h = newHandle(16);
    setHandleState(h, HOST_HANDLE_LOCKED);
    char* before = *h;
    // The refused growth leaves the size at 16. The shrink to 8 then succeeds in place and sets
    // lastError() back to 0.
    setHandleSize(h, 32);
    EXPECT_EQ(lastError(), ERR_FULL);
    EXPECT_EQ(handleSize(h), 16);
    setHandleSize(h, 8);
    EXPECT_EQ(lastError(), 0);
    EXPECT_EQ(*h, before);
    EXPECT_EQ(handleSize(h), 8);
    disposeHandle(h);
}

TEST(MemoryTest, LedgerCountsLiveBlocksAndMisuse) {
    // Counts are compared with this snapshot, so blocks that were live before the test do not
    // disturb it.
    const Ledger start = ledger();
    // A handle of zero bytes still counts as a live block.
    HostHandle h = newHandle(0);
    void* p = newPtr(10);
    ASSERT_TRUE(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(ledger().handles, start.handles + 1);
    EXPECT_EQ(ledger().pointers, start.pointers + 1);
    disposeHandle(h);
    disposePtr(p);
    EXPECT_EQ(ledger().handles, start.handles);
    EXPECT_EQ(ledger().pointers, start.pointers);
    EXPECT_EQ(ledger().misuses, start.misuses);

    disposeHandle(h);  // a second disposal is caught, not a crash
    EXPECT_EQ(lastError(), ERR_BAD_HANDLE);
    EXPECT_EQ(ledger().misuses, start.misuses + 1);
    disposeHandle(nullptr);  // disposing of nothing is fine
    EXPECT_EQ(lastError(), 0);
}

TEST(MemoryTest, InjectedResizeFailureHitsOnlyLargeEnoughSizes) {
    HostHandle h = newHandle(10);
    // The limit is inclusive: 50 passes, 100 fails and the size stays 50. After clearFailures()
    // the same request for 100 succeeds.
    failResizesOf(h, 100);
    setHandleSize(h, 50);
    EXPECT_EQ(lastError(), 0);
    setHandleSize(h, 100);
    EXPECT_EQ(lastError(), ERR_FULL);
    EXPECT_EQ(handleSize(h), 50);
    clearFailures();
    setHandleSize(h, 100);
    EXPECT_EQ(lastError(), 0);
    disposeHandle(h);
}

}  // namespace
