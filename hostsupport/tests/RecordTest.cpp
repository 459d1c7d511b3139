// The record accessors and the callback core, seen through the record.
#include "ProbeFixture.h"

#include <cstring>

namespace {

// The record protocol as the classic path shows it: at level 6.2 the host
// refuses the stack records here (they have tests of their own).
class RecordTest : public PerLevel {
protected:
    void SetUp() override {
        PerLevel::SetUp();
        vorn::refuseThreadSafeCallbacks(true);
    }
};

TEST_P(RecordTest, ItemsAreReadOnlyBelowTheItemCount) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    // Item 0 names the index to read back.
    EXPECT_EQ(probe->sendMessage(PROBE_ITEM, {2, 11, 22}), 22);
    EXPECT_EQ(probe->sendMessage(PROBE_ITEM, {1, 11, 22}), 11);
    EXPECT_EQ(probe->sendMessage(PROBE_ITEM, {3, 11, 22}), 0);  // index == itemCount
    EXPECT_EQ(probe->sendMessage(PROBE_ITEM, {static_cast<ZULItem>(-1), 11}), 0);
    EXPECT_EQ(
        probe->sendMessage(PROBE_ITEM, {16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 0);
}

TEST_P(RecordTest, CallbackCarriesItsItemsAndLeavesTheRestAlone) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    ZULRecord& r = probe->record();
    for (int i = 0; i < ZUL_MAX_ITEMS; ++i) r.itemList[i] = 0x5EED0000u + i;

    bool served = false;
    vorn::setCallbackService(200, [&](vorn::CallbackCall& call) -> ZULResult {
        served = true;
        const ZULRecord& now = call.module.record();
        EXPECT_EQ(now.messageCode, 200);
        EXPECT_EQ(now.itemCount, 3);
        EXPECT_EQ(now.resultCode, 0);
        EXPECT_EQ(call.items.size(), 3u);
        EXPECT_EQ(now.itemList[0], 0xA1u);
        EXPECT_EQ(now.itemList[1], 0xB2u);
        EXPECT_EQ(now.itemList[2], 0xC3u);
        // Items 3 and 4 still hold the message's own items, the rest what
        // was there before the message.
        EXPECT_EQ(now.itemList[3], 0xB2u);
        EXPECT_EQ(now.itemList[4], 0xC3u);
        for (int i = 5; i < ZUL_MAX_ITEMS; ++i) EXPECT_EQ(now.itemList[i], 0x5EED0000u + i);
        return 4242;
    });
    EXPECT_EQ(probe->sendMessage(PROBE_CALLBACK, {200, 3, 0xA1, 0xB2, 0xC3}), 4242);
    EXPECT_TRUE(served);
    // The result that GetZULResult sees after the callback is the callback's.
    EXPECT_NE(vorn::history().find("probe: callback gave 4242, GetZULResult 4242\r"),
              std::string::npos)
        << vorn::history();
}

TEST_P(RecordTest, EveryGenericCallSetsItsItemCount) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    int seenCount = -1;
    vorn::setCallbackService(201, [&](vorn::CallbackCall& call) -> ZULResult {
        seenCount = call.module.record().itemCount;
        ZULResult sum = 0;
        for (ZULItem item : call.items) sum += static_cast<ZULResult>(item);
        return sum;
    });
    std::vector<int> counts = {0, 1, 2, 3, 4, 5, 6};
    if (level() == "62") counts.push_back(8);
    for (int n : counts) {
        std::vector<ZULItem> items = {201, static_cast<ZULItem>(n)};
        for (int i = 1; i <= n; ++i) items.push_back(static_cast<ZULItem>(i));
        EXPECT_EQ(probe->sendMessage(PROBE_CALLBACK, items), n * (n + 1) / 2) << n;
        EXPECT_EQ(seenCount, n);
    }
}

TEST_P(RecordTest, MessageCodeKeepsSixteenBitsSignExtended) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->sendMessage(PROBE_MESSAGE_ROUND_TRIP, {0x1234}), 0x1234);
    EXPECT_EQ(probe->sendMessage(PROBE_MESSAGE_ROUND_TRIP, {0x18000}), -32768);
    EXPECT_EQ(probe->sendMessage(PROBE_MESSAGE_ROUND_TRIP, {0xFFFF}), -1);
}

TEST_P(RecordTest, TypeFlagsStatusAndReferenceWord) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    probe->sendMessage(PROBE_SET_TYPE, {7});
    EXPECT_EQ(probe->record().typeFlags, 7);
    probe->record().statusWord = 0x77;
    EXPECT_EQ(probe->sendMessage(PROBE_STATUS), 0x77);
    if (level() != "62") {
        EXPECT_EQ(probe->sendMessage(PROBE_REF_WORD, {0x12345678}), 0x12345678);
        EXPECT_EQ(probe->record().referenceWord, 0x12345678);
    }
}

TEST_P(RecordTest, UnservedCallbackIsAnsweredWithAnErrorAndLogged) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->sendMessage(PROBE_CALLBACK, {203, 0}), vorn::VORN_ERR_CALLBACK_UNSUPPORTED);
    ASSERT_EQ(vorn::unsupportedCallbacks().size(), 1u);
    EXPECT_EQ(vorn::unsupportedCallbacks()[0].code, 203);
    EXPECT_EQ(vorn::unsupportedCallbacks()[0].module, "probe" + level() + ".zul");
}

TEST_P(RecordTest, HistoryAndCommandLinesReachTheHost) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    probe->sendMessage(PROBE_CALLBACK, {CB_HISTORY, 1, ToItem("Hello from the probe.\r")});
    EXPECT_NE(vorn::history().find("Hello from the probe.\r"), std::string::npos);

    struct Case {
        int code;
        std::vector<ZULItem> options;
        bool echoed;
    };
    const Case cases[] = {
        {CB_COMMAND, {}, true},
        {CB_SILENT_COMMAND, {}, false},
        {CB_COMMAND2, {1, 1}, true},
        {CB_COMMAND3, {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        vorn::clearHistory();
        vorn::clearCommandLog();
        const std::string text = "Display wave" + std::to_string(c.code);
        std::vector<ZULItem> items = {static_cast<ZULItem>(c.code), 1 + c.options.size(),
                                      ToItem(text.c_str())};
        items.insert(items.end(), c.options.begin(), c.options.end());
        probe->sendMessage(PROBE_CALLBACK, items);
        ASSERT_EQ(vorn::commandLog().size(), 1u) << c.code;
        const vorn::CommandLine& line = vorn::commandLog()[0];
        EXPECT_EQ(line.callback, c.code);
        EXPECT_EQ(line.text, text);
        EXPECT_EQ(line.module, "probe" + level() + ".zul");
        EXPECT_EQ(std::vector<ZULItem>(line.options.begin(), line.options.end()), c.options);
        EXPECT_EQ(vorn::history().find(text) != std::string::npos, c.echoed) << c.code;
    }
}

// A failed resize of the record must not take the host down: the failure is
// reported to the history and the callback fails, except where the older
// levels' smaller retry succeeds.
TEST_P(RecordTest, FailedRecordResizeIsReportedNotFatal) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    vorn::memory::failResizesOf(probe->recordHandle(), sizeof(ZULRecord));
    const ZULResult r =
        probe->sendMessage(PROBE_CALLBACK, {CB_HISTORY, 1, ToItem("text that needs room\r")});
    const bool delivered = vorn::history().find("text that needs room") != std::string::npos;
    const bool reported = vorn::history().find("SetRecHandle error\r") != std::string::npos;
    if (level() == "62") {
        // This level never resizes the record.
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(delivered);
        EXPECT_FALSE(reported);
    } else if (oldLevel()) {
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(delivered);
        EXPECT_FALSE(reported);
        // Retried with room for exactly the items.
        EXPECT_GE(vorn::memory::handleSize(probe->recordHandle()),
                  static_cast<int32_t>(ZUL_RECORD_HEADER_SIZE + sizeof(ZULItem)));
    } else {
        EXPECT_EQ(r, VORN_ERR_NOMEM);
        EXPECT_FALSE(delivered);
        EXPECT_TRUE(reported) << vorn::history();
    }

    // With every resize failing, the old levels report and fail as well.
    vorn::clearHistory();
    vorn::memory::clearFailures();
    probe->sendMessage(PROBE_STATUS);  // the host gives the record its full size again
    ASSERT_EQ(vorn::memory::handleSize(probe->recordHandle()),
              static_cast<int32_t>(sizeof(ZULRecord)));
    vorn::memory::failResizesOf(probe->recordHandle(), 0);
    const ZULResult r2 =
        probe->sendMessage(PROBE_CALLBACK, {CB_HISTORY, 1, ToItem("second text\r")});
    if (level() != "62") {
        EXPECT_EQ(r2, VORN_ERR_NOMEM);
        EXPECT_NE(vorn::history().find("SetRecHandle error\r"), std::string::npos);
    }
    vorn::memory::clearFailures();
    EXPECT_EQ(probe->sendMessage(PROBE_CALLBACK, {CB_HISTORY, 1, ToItem("after\r")}), 0);
}

INSTANTIATE_PER_LEVEL(RecordTest);

}  // namespace
