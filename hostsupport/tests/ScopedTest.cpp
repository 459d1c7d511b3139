// The scoped owners of the current data folder, of handles and of a handle's
// locked state, run inside the probe module at each level: what each gives
// back when its scope ends.
#include "ProbeFixture.h"
#include "ProbeScoped.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"

namespace {

using namespace vorn;

using ScopedTest = ProbeTest;

TEST_P(ScopedTest, CurrentFolderComesBackOnEveryWayOut) {
    auto scoped = PROBE_ROUTINE(*probe, ProbeScopedFolder);
    data::Folder* a = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "a", &a), 0);
    int notAFolder = 0;
    const FolderHandle root = handleOf(data::root());
    struct Case {
        const char* what;
        data::Folder* startIn;
        FolderHandle enter;
        int restoreFirst, leaveWith;
        int result;
        FolderHandle inside;
    };
    const Case cases[] = {
        {"left with an error", &data::root(), handleOf(*a), 0, 77, 77, handleOf(*a)},
        {"left without one", &data::root(), handleOf(*a), 0, 0, 0, handleOf(*a)},
        {"restored early", &data::root(), handleOf(*a), 1, 77, 77, root},
        {"from another folder", a, root, 0, 77, 77, root},
        {"Enter fails", a, reinterpret_cast<FolderHandle>(&notAFolder), 0, 0, data::ERR_NO_FOLDER,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::setCurrent(*c.startIn);
        FolderHandle saved = nullptr, inside = nullptr;
        EXPECT_EQ(scoped(c.enter, c.restoreFirst, c.leaveWith, &saved, &inside), c.result);
        EXPECT_EQ(saved, handleOf(*c.startIn));
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(&data::current(), c.startIn);
    }

    // When Vorn cannot say which folder is current, there is none to go
    // back to: the one entered stays.
    data::setCurrent(data::root());
    setCallbackService(106, [](CallbackCall&) -> ZULResult { return data::ERR_NO_FOLDER; });
    FolderHandle saved = root, inside = nullptr;
    EXPECT_EQ(scoped(handleOf(*a), 0, 0, &saved, &inside), 0);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(&data::current(), a);
}

TEST_P(ScopedTest, OwnedHandleDisposesUnlessReleased) {
    auto owned = PROBE_ROUTINE(*probe, ProbeOwnedHandle);
    struct Case {
        const char* what;
        int road;
        bool firstLives;
        bool secondIsFirst;  // the second slot names the first handle again
    };
    const Case cases[] = {
        {"the scope ends", PROBE_OWNED_SCOPE_ENDS, false, false},
        {"released", PROBE_OWNED_RELEASED, true, false},
        {"reset to another", PROBE_OWNED_RESET, false, false},
        {"moved out and released", PROBE_OWNED_MOVED_OUT, true, true},
        {"moved over another owner", PROBE_OWNED_MOVED_OVER, false, false},
        {"filled through Out()", PROBE_OWNED_FILLED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const memory::Ledger start = memory::ledger();
        HostHandle held[2] = {};
        ASSERT_EQ(owned(c.road, held), 0);
        ASSERT_TRUE(held[0]);
        EXPECT_EQ(memory::isLiveHandle(held[0]), c.firstLives);
        if (c.secondIsFirst) {
            EXPECT_EQ(held[1], held[0]);
        } else if (held[1]) {
            EXPECT_FALSE(memory::isLiveHandle(held[1]));
        }
        if (c.firstLives) memory::disposeHandle(held[0]);
        EXPECT_EQ(memory::ledger().handles, start.handles);
        EXPECT_EQ(memory::ledger().misuses, start.misuses);
    }
}

TEST_P(ScopedTest, LockedHandleGivesBackItsState) {
    if (!oldLevel()) GTEST_SKIP() << "locked handles belong to the old levels";
    auto locked = PROBE_ROUTINE(*probe, ProbeLockedHandle);
    const size_t misusesBefore = memory::ledger().misuses;
    for (int8_t before : {int8_t{0}, static_cast<int8_t>(HOST_HANDLE_LOCKED), int8_t{0x20}}) {
        SCOPED_TRACE(before);
        HostHandle h = memory::handleFromBytes("data", 4);
        memory::setHandleState(h, before);
        int8_t inside = 0;
        char* data = nullptr;
        ASSERT_EQ(locked(h, &inside, &data), 0);
        EXPECT_TRUE(inside & HOST_HANDLE_LOCKED);
        EXPECT_EQ(data, *h);
        EXPECT_EQ(memory::handleState(h), before);
        memory::disposeHandle(h);
    }
    int8_t inside = 5;
    char* data = reinterpret_cast<char*>(&inside);
    EXPECT_EQ(locked(nullptr, &inside, &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(memory::ledger().misuses, misusesBefore);
}

INSTANTIATE_PER_LEVEL(ScopedTest);

}  // namespace
