// The preferences record: what a closing browser stores, what a stored
// record does to the next browser, and the was-open word that reopens it.
#include "VistrelFixture.h"

#include "vorn/Memory.h"
#include "vorn/Module.h"

#include <memory>
#include <vector>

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

// The browser's window in the MDI client's coordinates.
RECT placeOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Ticks "Remember Browser window size and position." in the preferences
// dialog; its OK stores the record.
void rememberGeometry(HWND browserWindow) {
    vorn::DialogAnswer remember;
    remember.checks = {{10, true}};
    vorn::scriptDialogAnswer(remember);
    SendMessageA(browserWindow, WM_COMMAND, 17, 0);
}

// The words of the record that hold the geometry: Remember, the list height,
// the window and list rectangles, the font metrics, the window's corner,
// the splitter's and panes' rectangles and the screen position.
std::vector<int32_t> geometryWords(const Record& r) {
    std::vector<int32_t> words;
    for (size_t offset = 12; offset < 56; offset += 4)
        if (offset != 20) words.push_back(r.word(offset));
    words.push_back(r.word(136));
    for (size_t offset = 156; offset < 220; offset += 4)
        if (offset != 164 && offset != 168) words.push_back(r.word(offset));
    words.push_back(r.word(376));
    words.push_back(r.word(380));
    return words;
}

TEST_F(VistrelTest, QuittingVornWithRememberOnBringsTheBrowserBackAsItWas) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    rememberGeometry(w);
    ASSERT_EQ(stored().word(12), 1);
    // The user moves the window and makes it larger, then quits Vorn.
    const RECT before = placeOf(w);
    MoveWindow(w, before.left + 30, before.top + 20, before.right - before.left + 40,
               before.bottom - before.top + 60, TRUE);
    const RECT placed = placeOf(w);
    const RECT list = clientRectOf(item(15));
    ASSERT_TRUE(vorn::chooseHostMenuItem(vorn::HOST_MENU_FILE, 4));
    pump(50);
    std::vector<std::unique_ptr<vorn::ZulModule>> modules;
    modules.push_back(std::move(module));
    vorn::quitApplication(modules);
    EXPECT_EQ(stored().word(12), 1);
    EXPECT_EQ(stored().word(20), 1);

    // The next start opens it at its first idle moment where it was, with
    // its list as large, and still remembering.
    loadAgain();
    idle();
    ASSERT_TRUE(browser());
    const RECT again = placeOf(browser());
    EXPECT_EQ(again.left, placed.left);
    EXPECT_EQ(again.top, placed.top);
    EXPECT_EQ(again.bottom, placed.bottom);
    const RECT listAgain = clientRectOf(item(15));
    EXPECT_EQ(listAgain.top, list.top);
    EXPECT_EQ(listAgain.bottom, list.bottom);
    EXPECT_EQ(listAgain.right - listAgain.left, list.right - list.left);
    EXPECT_TRUE(vorn::history().find("Offsetting position") == std::string::npos)
        << vorn::history();
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
    EXPECT_EQ(stored().word(12), 1);
}

TEST_F(VistrelTest, TheStoredWindowIsMeasuredWithoutTheShownPanes) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    rememberGeometry(w);
    const RECT bare = placeOf(w);
    ASSERT_EQ(vorn::executeCommand("ModifyBrowser SHOWINFO=1, SHOWPLOT=1", false), 0);
    const RECT withPanes = placeOf(w);
    ASSERT_GT(withPanes.bottom - withPanes.top, bare.bottom - bare.top) << "the panes were shown";
    ASSERT_EQ(vorn::executeCommand("ModifyBrowser CLOSE", false), 0);
    const Record r = stored();
    EXPECT_EQ(r.word(164), 1);
    EXPECT_EQ(r.word(168), 1);
    // savedWindowRect: left, top, right, bottom.
    EXPECT_EQ(r.word(36) - r.word(28), bare.bottom - bare.top);
    EXPECT_EQ(r.word(28), bare.top);
}

TEST_F(VistrelTest, AWindowDestroyedBeforeTheCleanupLeavesTheLastGoodGeometry) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(30, BN_CLICKED), reinterpret_cast<LPARAM>(item(30)));
    rememberGeometry(w);
    const Record good = stored();
    ASSERT_EQ(good.word(12), 1);
    ASSERT_GT(good.word(16), 0);
    // Vorn destroys the window (with its frame) before the cleanup message.
    SendMessageA(GetParent(w), WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    ASSERT_FALSE(IsWindow(w));
    EXPECT_EQ(module->sendMessage(MSG_CLEANUP), 0);
    const Record saved = stored();
    EXPECT_EQ(geometryWords(saved), geometryWords(good));
    EXPECT_EQ(saved.word(164), 1) << "the info pane was shown";
    EXPECT_EQ(saved.word(20), 1);
}

}  // namespace
}  // namespace vistreltest
