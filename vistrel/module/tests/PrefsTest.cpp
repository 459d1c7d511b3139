// The preferences record: what a closing browser stores, what a stored
// record does to the next browser, and the was-open word that reopens it.
#include "VistrelFixture.h"

#include "vorn/Memory.h"

namespace vistreltest {
namespace {

TEST_F(VistrelTest, CleanupStoresTheRecordAndWhetherTheBrowserWasOpen) {
    ASSERT_TRUE(openFromMenu());
    EXPECT_EQ(module->sendMessage(MSG_CLEANUP), 0);
    EXPECT_FALSE(browser());
    const Record r = stored();
    ASSERT_EQ(r.bytes.size(), kRecordSize);
    EXPECT_EQ(r.word(0), 2368);
    EXPECT_EQ(r.word(4), 7);
    EXPECT_EQ(r.word(20), 1);
    for (size_t offset : {56, 60, 64}) EXPECT_EQ(r.word(offset), 1) << offset;
    EXPECT_EQ(r.word(72), 15);
    EXPECT_EQ(r.text(224), "Regular");
    EXPECT_EQ(r.word(2244), 1);
    for (size_t offset = 24; offset < 56; offset += 4) EXPECT_EQ(r.word(offset), 0) << offset;

    // Cleaned up again without a browser: the word ends 0.
    EXPECT_EQ(module->sendMessage(MSG_CLEANUP), 0);
    EXPECT_EQ(stored().word(20), 0);
}

TEST_F(VistrelTest, AStoredOpenBrowserReopensAtTheFirstIdleOutsideADialog) {
    Record r = Record::fresh();
    r.set(20, 1);
    restartWith(r);
    EXPECT_FALSE(browser());
    vorn::setHostDoingDialog(true);
    EXPECT_EQ(idle(), 0);
    EXPECT_FALSE(browser()) << "not while Vorn runs a dialog";
    vorn::setHostDoingDialog(false);
    EXPECT_EQ(idle(), 0);
    EXPECT_TRUE(browser());

    // Once opened, closing it and idling does not reopen it.
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
    idle();
    EXPECT_FALSE(browser());
}

TEST_F(VistrelTest, ARecordOfAnotherVersionIsNotAppliedAndNotSavedBack) {
    struct Case {
        int32_t version;
        bool applied;
    };
    for (const Case& c : {Case{7, true}, Case{6, false}}) {
        Record r = Record::fresh(2368, c.version);
        r.set(20, 1);
        r.set(56, 0);     // waves hidden
        r.set(368, 4);    // history options
        r.set(2300, 77);  // reserved
        restartWith(r);
        // The was-open word is read whatever the version.
        idle();
        ASSERT_TRUE(browser()) << c.version;
        EXPECT_EQ(IsDlgButtonChecked(browser(), 11) == BST_CHECKED, !c.applied) << c.version;
        module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
        const Record saved = stored();
        EXPECT_EQ(saved.word(4), 7);
        EXPECT_EQ(saved.word(56), c.applied ? 0 : 1) << c.version;
        EXPECT_EQ(saved.word(368), c.applied ? 4 : 0) << c.version;
        EXPECT_EQ(saved.word(2300), c.applied ? 77 : 0) << c.version;
    }
}

TEST_F(VistrelTest, StoredValuesOutsideTheirRangeComeBackAsZero) {
    struct Case {
        size_t offset;
        int32_t storedValue, savedValue;
    };
    for (const Case& c :
         {Case{360, 3, 0}, Case{360, 2, 2}, Case{360, -1, 0}, Case{364, 5, 0}, Case{364, 1, 1}}) {
        Record r = Record::fresh();
        r.set(c.offset, c.storedValue);
        restartWith(r);
        ASSERT_TRUE(openFromMenu());
        module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
        EXPECT_EQ(stored().word(c.offset), c.savedValue) << c.offset << " = " << c.storedValue;
    }
}

TEST_F(VistrelTest, ANegativeStoredPositionIsUsedOnceAndNotStoredAgain) {
    Record r = Record::fresh();
    r.set(12, 1);  // remember geometry
    r.set(136, averageCharWidth());
    const int32_t rect[4] = {-30, 20, 420, 520};
    for (int i = 0; i < 4; ++i) r.set(24 + 4 * i, rect[i]);
    const int32_t list[4] = {130, 80, 400, 400};
    for (int i = 0; i < 4; ++i) r.set(40 + 4 * i, list[i]);
    restartWith(r);
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    EXPECT_NE(vorn::history().find("Offsetting position from preferences\r"), std::string::npos);
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(w)});
    const Record saved = stored();
    EXPECT_EQ(saved.word(12), 0);
    for (size_t offset = 24; offset < 56; offset += 4) EXPECT_EQ(saved.word(offset), 0) << offset;
    EXPECT_EQ(saved.word(156), 0);
    EXPECT_EQ(saved.word(160), 0);
}

TEST_F(VistrelTest, ABlockTooShortForTheWasOpenWordIsNotReadOrWrittenPastItsEnd) {
    // A 16-byte block whose memory goes on with a 1 where the was-open word
    // of a whole record would be.
    int saves = 0;
    const size_t misusesBefore = vorn::memory::ledger().misuses;
    vorn::setCallbackService(162, [&](vorn::CallbackCall& call) -> ZULResult {
        HostHandle h = vorn::memory::newHandle(24);
        Record r = Record::fresh();
        r.set(20, 1);
        std::memcpy(*h, r.bytes.data(), 24);
        vorn::memory::setHandleState(h, HOST_HANDLE_LOCKED);
        vorn::memory::setHandleSize(h, 16);  // shrinks in place
        vorn::memory::setHandleState(h, 0);
        *reinterpret_cast<HostHandle*>(call.items[0]) = h;
        return 0;
    });
    vorn::setCallbackService(161, [&](vorn::CallbackCall&) -> ZULResult {
        ++saves;
        return 0;
    });
    loadAgain();
    EXPECT_EQ(idle(), 0);
    EXPECT_FALSE(browser()) << "the word past the block's end was read";
    // The browser takes the block's 16 bytes and zeros after them: its
    // show filters are off.
    ASSERT_TRUE(openFromMenu());
    EXPECT_EQ(IsDlgButtonChecked(browser(), 11), BST_UNCHECKED);
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
    saves = 0;
    EXPECT_EQ(module->sendMessage(MSG_CLEANUP), 0);
    EXPECT_EQ(saves, 0) << "a block without the word is not stored again";
    EXPECT_EQ(vorn::memory::ledger().misuses, misusesBefore);
    vorn::setCallbackService(162, {});
    vorn::setCallbackService(161, {});
}

}  // namespace
}  // namespace vistreltest
