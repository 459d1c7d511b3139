// The browser's dialogs and find, answered from the dialog script, through
// the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistreltest {
namespace {

// Byte offset of the find flags in the record that stored() returns once the browser has been
// closed.
constexpr size_t kFindFlags = 72;

// Two kinds of number share this enum: the BUTTON_ values are control ids sent in a WM_COMMAND,
// while MSG_FIND is a message for module->sendMessage.
enum : int {
    BUTTON_EXEC_CMD = 16,
    BUTTON_PREFERENCES = 17,
    BUTTON_NEW_FOLDER = 21,
    MSG_FIND = 526,
};

class DialogsTest : public ObjectListTest {
protected:
    // SendMessageA returns only when the browser has handled the press, dialogs included, so the
    // answers must be scripted before this call.
    static void pressButton(int button) { SendMessageA(browser(), WM_COMMAND, button, 0); }
    // Find with the dialog: the text, the boxes checked (the others
    // unchecked), Find.
    void findWith(const std::string& text, std::vector<int> checked, bool selectAll = false) {
        vorn::DialogAnswer a;
        a.texts = {{10, text}};
        // Every box gets an explicit state, so nothing left from an earlier find can change the
        // result. With checked = {20, 31}, those two are on and the other six off.
        for (int id : {20, 21, 22, 23, 30, 31, 32, 42}) {
            bool on = false;
            for (int c : checked) on |= c == id;
            a.checks.push_back({id, on});
        }
        // 40 and 41 are a pair with opposite states: 40 for a single find, 41 to select all
        // matches.
        a.checks.push_back({40, !selectAll});
        a.checks.push_back({41, selectAll});
        vorn::scriptDialogAnswer(a);
        module->sendMessage(MSG_FIND, {0, 1});
    }
    // Asks for selection 0, 1, 2 and so on until the answer is empty, so nothing selected gives an
    // empty vector.
    std::vector<std::string> selected() {
        std::vector<std::string> out;
        for (int i = 0;; ++i) {
            const std::string s = selection(i);
            if (s.empty()) return out;
            out.push_back(s);
        }
    }
};

TEST_F(DialogsTest, NewDataFolderRefusesATakenNameAndCanMakeTheFolderCurrent) {
    runOk("NewDataFolder/O taken");
    openBrowser();
    vorn::DialogAnswer taken;
    taken.texts = {{11, "taken"}};
    vorn::DialogAnswer fresh;
    fresh.texts = {{11, "fresh"}};
    fresh.checks = {{12, true}};
    // The answers are used in the order scripted: the taken name raises the alert, and after it
    // the dialog comes up again for the fresh name.
    vorn::scriptDialogAnswer(taken);
    vorn::scriptDialogAnswer({});  // the alert
    vorn::scriptDialogAnswer(fresh);
    pressButton(BUTTON_NEW_FOLDER);
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, "Create New Data Folder");
    EXPECT_EQ(seen[1].message, "Bad Data Folder Name");
    EXPECT_EQ(seen[2].title, "Create New Data Folder");
    EXPECT_EQ(vorn::data::current().name(), "fresh");
}

TEST_F(DialogsTest, PreferencesFactoryDefaultsActEvenWhenCancelled) {
    constexpr size_t kRememberGeometry = 12, kAverageCharWidth = 136, kWindowRect = 24;
    for (const bool factory : {false, true}) {
        // The flag starts at 1 in both rounds, so a 0 after the close can only come from Factory
        // Defaults.
        Record r = recordWith({{kRememberGeometry, 1}, {kAverageCharWidth, averageCharWidth()}});
        for (const auto& [offset, value] : {std::pair{kWindowRect, 20},
                                            {kWindowRect + 4, 20},
                                            {kWindowRect + 8, 420},
                                            {kWindowRect + 12, 560}})
            r.set(offset, value);
        openWith(r);
        idle();
        // Factory Defaults does not end the dialog, so this round needs two answers: that button
        // first, then the Cancel below.
        if (factory) {
            vorn::DialogAnswer a;
            a.button = 30;  // Factory Defaults
            vorn::scriptDialogAnswer(a);
        }
        vorn::scriptDialogAnswer({.button = IDCANCEL});
        pressButton(BUTTON_PREFERENCES);
        SendMessageA(browser(), WM_CLOSE, 0, 0);
        EXPECT_EQ(stored().word(kRememberGeometry), factory ? 0 : 1) << factory;
    }
}

TEST_F(DialogsTest, ExecuteDialogCancelRunsNothingAndARefusedCommandKeepsItOpen) {
    makeWave("a", {1});
    openBrowser();
    ASSERT_EQ(run("ModifyBrowser SELECTLIST=\"root:a;\""), 0);
    vorn::scriptDialogAnswer({.button = IDCANCEL});
    vorn::clearCommandLog();
    pressButton(BUTTON_EXEC_CMD);
    EXPECT_TRUE(sent().empty());

    // The overflow command holds a quote: the dialog stays open with the
    // old commands kept; the corrected one is taken.
    vorn::DialogAnswer refused;
    refused.texts = {{10, "Edit %s"}, {11, "AppendToTable \"%s"}};
    vorn::DialogAnswer corrected;
    corrected.texts = {{10, "Edit %s"}, {11, "AppendToTable %s"}};
    // Starts the dialog count afresh, so the 2 expected below leaves out the cancelled dialog
    // above.
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer(refused);
    vorn::scriptDialogAnswer(corrected);
    vorn::clearHistory();
    pressButton(BUTTON_EXEC_CMD);
    EXPECT_EQ(vorn::seenDialogs().size(), 2u);
    EXPECT_NE(vorn::history().find("Browser commands should not include quotes"),
              std::string::npos);
    // One selected wave fits in the first command, so the overflow command is not sent. The %s
    // became "a", without the path.
    EXPECT_EQ(sent(), std::vector<std::string>{"Edit a"});
}

TEST_F(DialogsTest, FindMatchesPatternsAndKinds) {
    for (const char* name : {"abc", "xaxc", "cba", "abcd"}) makeWave(name, {1});
    runOk("Variable abcv = 1");
    runOk("NewDataFolder/O/S deep");
    makeWave("deepabc", {1});
    runOk("SetDataFolder root:");
    openBrowser();
    // Without whole word (31) a pattern may match any part of a name: a*c finds "axc" in xaxc and
    // "abc" in abcd, but nothing in cba, where no c follows the a. deepabc would match as well,
    // yet it is in no list because its folder is still closed.
    const struct {
        const char* text;
        std::vector<int> boxes;
        std::vector<std::string> found;
    } cases[] = {
        {"a*c", {20}, {"root:abc", "root:xaxc", "root:abcd"}},
        {"*c", {20}, {"root:abc", "root:xaxc", "root:cba", "root:abcd"}},
        // Whole word, without and with the case.
        {"ABC", {20, 31}, {"root:abc"}},
        {"ABC", {20, 30, 31}, {}},
        // Only the kinds asked for.
        {"abcv", {20}, {}},
        {"abcv", {21}, {"root:abcv"}},
    };
    for (const auto& c : cases) {
        findWith(c.text, c.boxes, true);
        EXPECT_EQ(selected(), c.found) << c.text;
    }
    // A single find in a closed folder opens it and selects the match.
    findWith("deepabc", {20});
    EXPECT_EQ(selected(), std::vector<std::string>{"root:deep:deepabc"});
}

TEST_F(DialogsTest, FindRebuildsTheFlagsAndReportsInVFlag) {
    makeWave("one", {1});
    makeWave("two", {1});
    openBrowser();
    // From zero: only what the dialog shows, and "*" sets the wildcard bit.
    findWith("o*", {20});
    EXPECT_EQ(selected(), std::vector<std::string>{"root:one"});
    SendMessageA(browser(), WM_CLOSE, 0, 0);
    // Exactly two bits: a box wrongly carried over from earlier flags would show up as a further
    // one.
    EXPECT_EQ(stored().word(kFindFlags), 0x101);
    openBrowser();
    // ModifyBrowser's find wraps: found again after the last match.
    ASSERT_EQ(run("ModifyBrowser FIND=\"o\", WAVE=1"), 0);
    // V_Flag is 0 for a match and -1 for none. Both waves contain an "o", so the third find
    // succeeds only by wrapping. A find without a match is still no command error: run returns 0.
    EXPECT_EQ(numVar("V_Flag"), 0);
    ASSERT_EQ(run("ModifyBrowser FIND=\"o\""), 0);
    EXPECT_EQ(numVar("V_Flag"), 0);
    ASSERT_EQ(run("ModifyBrowser FIND=\"o\""), 0);
    EXPECT_EQ(numVar("V_Flag"), 0);
    ASSERT_EQ(run("ModifyBrowser FIND=\"nothing\""), 0);
    EXPECT_EQ(numVar("V_Flag"), -1);
}

}  // namespace
}  // namespace vistreltest
