// Vorn's handle copy routines as the library binds them, called inside the
// probe module at each level.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Memory.h"

#include <cstring>
#include <string>

namespace {

using namespace vorn;

constexpr int kNoMemory = 1;
constexpr int kNullHandle = 185;

using HandlesTest = ProbeTest;

TEST_P(HandlesTest, PtrToHandMakesAHandleOfTheBytes) {
    auto ptrToHand = PROBE_ROUTINE(*probe, PtrToHand);
    auto memError = PROBE_ROUTINE(*probe, MemError);
    const memory::Ledger start = memory::ledger();
    HostHandle h = nullptr;
    ASSERT_EQ(ptrToHand("abcde", &h, 5), 0);
    EXPECT_EQ(memory::handleText(h), "abcde");
    memory::disposeHandle(h);
    ASSERT_EQ(ptrToHand(nullptr, &h, 0), 0);
    EXPECT_EQ(memory::handleSize(h), 0);
    memory::disposeHandle(h);

    // No memory: the error, and no handle.
    memory::failNewHandlesFrom(4);
    h = reinterpret_cast<HostHandle>(&h);
    EXPECT_EQ(ptrToHand("abcde", &h, 5), kNoMemory);
    EXPECT_EQ(memError(), kNoMemory);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(memory::ledger().handles, start.handles);
}

TEST_P(HandlesTest, PtrAndHandAppendsTheBytes) {
    auto ptrAndHand = PROBE_ROUTINE(*probe, PtrAndHand);
    HostHandle h = memory::handleFromBytes("ab", 2);
    ASSERT_EQ(ptrAndHand("cde", h, 3), 0);
    EXPECT_EQ(memory::handleText(h), "abcde");
    ASSERT_EQ(ptrAndHand("", h, 0), 0);
    EXPECT_EQ(memory::handleText(h), "abcde");

    // The handle cannot grow: the error, and it keeps its bytes.
    memory::failResizesOf(h, 6);
    EXPECT_EQ(ptrAndHand("f", h, 1), kNoMemory);
    EXPECT_EQ(memory::handleText(h), "abcde");
    EXPECT_EQ(ptrAndHand("f", nullptr, 1), kNullHandle);
    memory::disposeHandle(h);
}

TEST_P(HandlesTest, HandToHandReplacesTheHandleByACopy) {
    auto handToHand = PROBE_ROUTINE(*probe, HandToHand);
    const memory::Ledger start = memory::ledger();
    HostHandle original = memory::handleFromBytes("xyz", 3);
    HostHandle h = original;
    ASSERT_EQ(handToHand(&h), 0);
    EXPECT_NE(h, original);
    EXPECT_EQ(memory::handleText(h), "xyz");
    std::memcpy(*h, "X", 1);  // the copy is a block of its own
    EXPECT_EQ(memory::handleText(original), "xyz");
    memory::disposeHandle(h);

    // No memory for the copy: the error, and the handle stays the original.
    memory::failNewHandlesFrom(3);
    h = original;
    EXPECT_EQ(handToHand(&h), kNoMemory);
    EXPECT_EQ(h, original);
    memory::clearFailures();
    HostHandle none = nullptr;
    EXPECT_EQ(handToHand(&none), kNullHandle);
    EXPECT_EQ(none, nullptr);
    memory::disposeHandle(original);
    EXPECT_EQ(memory::ledger().handles, start.handles);
    EXPECT_EQ(memory::ledger().misuses, start.misuses);
}

INSTANTIATE_PER_LEVEL(HandlesTest);

}  // namespace
