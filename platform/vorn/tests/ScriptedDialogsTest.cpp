// Modal windows answered from a script, so that no test waits for a person.
#include "vorn/Host.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using namespace vorn;

class ScriptedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostState(); }
    void TearDown() override { resetHostState(); }
    HWND owner() { return static_cast<HWND>(clientWindow()); }
};

TEST_F(ScriptedDialogsTest, AlertsTakeTheScriptedButton) {
    DialogAnswer no;
    no.button = IDNO;
    scriptDialogAnswer(no);
    DialogAnswer ok;
    scriptDialogAnswer(ok);
    EXPECT_EQ(MessageBoxA(owner(), "Replace the wave?", "Question", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(owner(), "Done.", "Note", MB_OKCANCEL), IDOK);
    ASSERT_EQ(seenDialogs().size(), 2u);
    EXPECT_EQ(seenDialogs()[0].title, "Question");
    EXPECT_EQ(seenDialogs()[0].message, "Replace the wave?");
    EXPECT_TRUE(seenDialogs()[0].scripted);
}

TEST_F(ScriptedDialogsTest, UnscriptedWindowsAreCancelledAndNoted) {
    EXPECT_EQ(MessageBoxA(owner(), "Unexpected", "Surprise", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_FALSE(seenDialogs()[0].scripted);
    EXPECT_EQ(seenDialogs()[0].title, "Surprise");
}

}  // namespace
