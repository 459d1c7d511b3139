// Trivex's plot windows opened from the command line of vorn.exe's frame, as
// a user types: the keyboard stays with the command line, and the Windows
// menu names each window by its title.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class CommandWindowTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        ASSERT_TRUE(vorn::openApplicationFrame());
        commandLine = static_cast<HWND>(vorn::commandLineWindow());
        ASSERT_TRUE(commandLine);
        SetFocus(commandLine);
        ASSERT_EQ(GetFocus(), commandLine);
    }

    // Types a line and Enter into whatever window has the keyboard focus,
    // as the keyboard does, then lets the windows run their messages.
    static void type(const std::string& line) {
        for (char c : line) SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 0);
        SendMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
        pump(300);
    }

    HWND commandLine = nullptr;
};

TEST_F(CommandWindowTest, TypingStaysInTheCommandLineAfterAWindowOpens) {
    runOk("Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)");
    type("NewTrivex/N=t/W=(450,60,950,460)");
    const HWND plot = windowNamed("t");
    ASSERT_TRUE(plot) << vorn::history();
    EXPECT_EQ(GetFocus(), commandLine);
    // The new window is the client's active window, in front of the others.
    const auto client = static_cast<HWND>(vorn::clientWindow());
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), plot);

    type("AppendToTrivex/D surface=m, name=s");
    EXPECT_EQ(GetFocus(), commandLine);
    EXPECT_NE(vorn::history().find("AppendToTrivex/D surface=m, name=s"), std::string::npos)
        << vorn::history();
    EXPECT_EQ(objectNames(), "s;");
}

TEST_F(CommandWindowTest, WindowsMenuNamesEachWindowByItsTitle) {
    type("NewTrivex/N=w/T=\"first plot\"");
    type("NewTrivex/N=w2/T=\"second plot\"");
    for (const char* name : {"w", "w2"}) {
        const HWND plot = windowNamed(name);
        ASSERT_TRUE(plot) << name;
        char title[256] = "";
        GetWindowTextA(plot, title, sizeof title);
        ASSERT_STRNE(title, "Trivex") << name;
        void* menu = vorn::hostMenu(vorn::HOST_MENU_WINDOWS);
        ASSERT_TRUE(vorn::openMenu(menu));
        const std::vector<std::string> items = vorn::menuItemTexts(menu);
        const auto named = [&](const std::string& item) {
            return item.size() > std::strlen(title) &&
                   item.compare(item.size() - std::strlen(title), std::string::npos, title) == 0;
        };
        EXPECT_EQ(std::count_if(items.begin(), items.end(), named), 1) << title;
    }
}

}  // namespace
