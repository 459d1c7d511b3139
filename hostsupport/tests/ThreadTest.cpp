// Callbacks from worker threads at level 6.2: records on the callers'
// stacks, and the main-thread check with its once-a-minute alert.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"
#include "vorn/WaveHeader.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorn;

constexpr int kSumService = 240;
constexpr int kNotMainThread = 978;

// Routines of the level-6.2 library only (the tests see the 5.x header).
using HostCall8Proc = ZULResult(int, ZULItem, ZULItem, ZULItem, ZULItem, ZULItem, ZULItem, ZULItem,
                                ZULItem);
using OnMainThreadProc = bool();

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostState(); }
    void TearDown() override { resetHostState(); }

    // Runs the function on a thread of its own that answers its own dialogs.
    template <typename F>
    void onWorker(F f) {
        std::thread t([&] {
            answerDialogsFromScript();
            f();
            stopAnsweringDialogsOnThisThread();
        });
        t.join();
    }

    static int emergencies() {
        int n = 0;
        for (const SeenDialog& d : seenDialogs()) n += d.title == "Emergency";
        return n;
    }
};

TEST_F(ThreadTest, WorkerCallbacksUseTheirOwnRecords) {
    std::atomic<int> viaThreadRecord{0};
    setCallbackService(kSumService, [&](CallbackCall& call) -> ZULResult {
        if (call.threadRecord) ++viaThreadRecord;
        ZULResult sum = 0;
        for (ZULItem item : call.items) sum += static_cast<ZULResult>(item);
        return sum;
    });
    auto probe = loadProbe("62");
    ASSERT_TRUE(probe);
    auto call8 = test::exportedRoutine<HostCall8Proc>(*probe, "HostCall8");
    auto call3 = PROBE_ROUTINE(*probe, HostCall3);

    // Eight threads and the main thread at once, every result checked.
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const ZULItem base = static_cast<ZULItem>(t * 100000 + i);
                const ZULResult r = call8(kSumService, base, 1, 2, 3, 4, 5, 6, 7);
                if (r != static_cast<ZULResult>(base) + 28) ++wrong;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        if (call3(kSumService, static_cast<ZULItem>(i), 10, 20) != i + 30) ++wrong;
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(viaThreadRecord, 8 * 2000 + 2000);
    // The shared record was never used for these callbacks.
    EXPECT_NE(probe->record().messageCode, kSumService);
}

TEST_F(ThreadTest, CallbackItemsArriveInOrderThroughTheStackRecord) {
    std::vector<ZULItem> seen;
    setCallbackService(kSumService, [&](CallbackCall& call) -> ZULResult {
        seen.assign(call.items.begin(), call.items.end());
        return 0;
    });
    auto probe = loadProbe("62");
    test::exportedRoutine<HostCall8Proc>(*probe, "HostCall8")(kSumService, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(seen, (std::vector<ZULItem>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ThreadTest, MainThreadOnlyRoutinesRefuseOnWorkersWithOneAlertAMinute) {
    std::atomic<int> listCallbacks{0};
    setCallbackService(56, [&](CallbackCall&) -> ZULResult {
        ++listCallbacks;
        return 0;
    });
    auto probe = loadProbe("62");
    auto waveList = PROBE_ROUTINE(*probe, WaveList);
    auto onMain = test::exportedRoutine<OnMainThreadProc>(*probe, "OnMainThread");
    HostHandle list = memory::newHandle(0);
    setClock(100000);

    EXPECT_TRUE(onMain());
    EXPECT_EQ(waveList(list, "*", ";", ""), 0);  // the main thread may
    EXPECT_EQ(listCallbacks, 1);
    onWorker([&] {
        EXPECT_FALSE(onMain());
        EXPECT_EQ(waveList(list, "*", ";", ""), kNotMainThread);
        EXPECT_EQ(waveList(list, "*", ";", ""), kNotMainThread);
    });
    EXPECT_EQ(listCallbacks, 1);  // no callback from the worker
    EXPECT_EQ(emergencies(), 1);
    ASSERT_FALSE(seenDialogs().empty());
    EXPECT_EQ(seenDialogs().back().message, "BUG: WaveList is not threadsafe.\r");

    advanceClock(1800);  // 30 seconds later: no new alert
    onWorker([&] { waveList(list, "*", ";", ""); });
    EXPECT_EQ(emergencies(), 1);
    advanceClock(1860);  // 61 seconds after the first
    onWorker([&] { waveList(list, "*", ";", ""); });
    EXPECT_EQ(emergencies(), 2);
    memory::disposeHandle(list);
}

// A wave whose header the library cannot read is asked of Vorn, from a
// worker thread through a record on that thread's stack.
TEST_F(ThreadTest, WaveQueriesFromWorkersGoThroughTheStackRecord) {
    data::setNewWaveFormat(WAVE_FORMAT_2);
    data::Wave* w = nullptr;
    ASSERT_EQ(data::createWave(data::root(), "w", 4, {37, 0, 0, 0}, false, &w), 0);
    auto probe = loadProbe("62");
    auto points = PROBE_ROUTINE(*probe, GetWavePointCount);
    std::atomic<int> fromWorkerRecords{0};
    std::atomic<int> calls{0};
    setCallbackService(35, [&](CallbackCall& call) -> ZULResult {
        ++calls;
        if (call.threadRecord) ++fromWorkerRecords;
        return wavePoints(reinterpret_cast<WaveHandle>(call.items[0]));
    });
    int32_t seen = 0;
    onWorker([&] { seen = points(w->handle); });
    EXPECT_EQ(seen, 37);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fromWorkerRecords, 1);
    EXPECT_EQ(emergencies(), 0);  // wave routines carry no main-thread check
}

TEST_F(ThreadTest, ThreadSafeModeNeedsVorn620AndItsConsent) {
    std::atomic<int> asked{0};
    setCallbackService(221, [&](CallbackCall&) -> ZULResult {
        ++asked;
        return 0;
    });
    ASSERT_TRUE(setHostVersion(6, 1, 0));
    {
        auto probe = loadProbe("62");
        EXPECT_EQ(asked, 0);  // never asked below 6.20
        EXPECT_FALSE(*test::exportedRoutine<bool>(*probe, "threadSafeMode"));
    }
    useOwnHostVersion();
    auto probe = loadProbe("62");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(*test::exportedRoutine<bool>(*probe, "threadSafeMode"));
    refuseThreadSafeCallbacks(true);
}

}  // namespace
