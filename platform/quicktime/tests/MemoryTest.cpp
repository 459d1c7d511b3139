// Handles: sizes, resizing that keeps the data, locking, and refusal of
// what is not a handle of the layer.
#include "quicktime/QuickTime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Memory, SizesAndContents) {
    struct Case {
        int32_t size;
        bool clear;
    };
    // The uncleared cases check only size and pointer, because NewHandle promises nothing about
    // the contents.
    for (Case c : {Case{0, false}, Case{1, true}, Case{86, true}, Case{100000, false}}) {
        Handle h = c.clear ? NewHandleClear(c.size) : NewHandle(c.size);
        ASSERT_NE(h, nullptr) << c.size;
        EXPECT_EQ(MemError(), noErr);
        EXPECT_NE(*h, nullptr) << "an empty handle still has a master pointer";
        EXPECT_EQ(GetHandleSize(h), c.size);
        if (c.clear) {
            for (int32_t i = 0; i < c.size; ++i) ASSERT_EQ((*h)[i], 0);
        }
        DisposeHandle(h);
        EXPECT_EQ(MemError(), noErr);
    }
}

TEST(Memory, ResizeKeepsData) {
    Handle h = NewHandle(16);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 16; ++i) (*h)[i] = static_cast<char>(i + 1);
    // Each size in turn; the bytes below the smallest size so far survive.
    int32_t kept = 16;
    // `kept` goes 16, 8, 8, 3, 3 through these sizes. Growing from 8 to 64 brings nothing back, so
    // only the first 8 bytes are compared there.
    for (int32_t size : {1 << 20, 8, 64, 3, 1 << 16}) {
        SetHandleSize(h, size);
        ASSERT_EQ(MemError(), noErr) << size;
        ASSERT_EQ(GetHandleSize(h), size);
        kept = std::min(kept, size);
        for (int32_t i = 0; i < kept; ++i) ASSERT_EQ((*h)[i], i + 1) << size;
    }
    DisposeHandle(h);
}

TEST(Memory, LockedHandleDoesNotMove) {
    Handle h = NewHandle(16);
    HLock(h);
    char* before = *h;
    // A locked block may not move, so growth that cannot happen in place has to fail and leave
    // size and address alone. The same call succeeds once the handle is unlocked.
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(h), 16);
    EXPECT_EQ(*h, before);
    HUnlock(h);
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
}

TEST(Memory, RefusesWhatIsNoHandle) {
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    char* master = nullptr;
    // This has the shape of a handle, a pointer to a pointer, but did not come from NewHandle.
    Handle foreign = &master;
    EXPECT_EQ(GetHandleSize(foreign), 0);
    EXPECT_EQ(MemError(), paramErr);
    Handle h = NewHandle(4);
    DisposeHandle(h);
    SetHandleSize(h, 8);  // disposed of: refused, not followed
    EXPECT_EQ(MemError(), paramErr);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), paramErr);
    // Whether nearly 2 GiB can be had depends on the machine, so success is accepted and only the
    // error of a failure is checked.
    Handle big = NewHandle(0x7FFFFFFF);
    if (big == nullptr) {
        EXPECT_EQ(MemError(), memFullErr);
    }
    DisposeHandle(big);
}

TEST(Memory, BlockMoveOverlaps) {
    char bytes[] = "abcdef";
    // Source and destination overlap by four bytes. A plain forward copy would spread the first
    // letter and give "aaaaaa".
    BlockMove(bytes, bytes + 1, 5);
    EXPECT_STREQ(bytes, "aabcde");
    BlockMove(bytes, nullptr, 3);  // nothing to do, nothing followed
    BlockMove(bytes, bytes, -1);
}

}  // namespace
