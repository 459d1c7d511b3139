// The window list: names, placement, kill modes and the recreation dialog,
// hiding and showing, menu states, the recreation macro, and what a failed
// window leaves behind.
#include "TrivexFixture.h"

#include "vorn/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace trivextest;

// The helpers read what Windows and Vorn hold, such as places, titles and menu states, rather than
// the module's own records. The tests make windows with commands, act on them through messages or
// the window functions, and then check the result through these helpers and those of the base
// fixture.
class WindowListTest : public TrivexTest {
protected:
    // The client area of a window in the coordinates of Vorn's MDI client.
    static RECT clientInFrame(HWND w) {
        // The client rectangle starts at (0, 0). Mapping it as two points moves both corners into
        // the parent's coordinates, so the result carries the place as well as the size.
        RECT r{};
        GetClientRect(w, &r);
        MapWindowPoints(w, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::string titleOf(HWND w) {
        char text[300] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // The enabled state of an item (from 1) of one of the module's menus,
    // after the menu opened as the user opens it.
    bool plotsItemEnabled(int item) {
        void* menu = vorn::installedMenu(*module, 117);
        vorn::openMenu(menu);
        // Positions count from 0, hence item - 1. For an item that does not exist GetMenuState
        // returns all bits set, which reads here as disabled.
        const UINT state = GetMenuState(static_cast<HMENU>(menu), item - 1, MF_BYPOSITION);
        return !(state & (MF_GRAYED | MF_DISABLED));
    }
    static bool sawDialog(const std::string& title) {
        for (const auto& d : vorn::seenDialogs())
            if (d.title == title) return true;
        return false;
    }
};

TEST_F(WindowListTest, WindowsGetNumberedNames) {
    for (int i = 0; i < 3; ++i) runOk("NewTrivex");
    for (const char* name : {"Trivex0", "Trivex1", "Trivex2"}) {
        HWND w = windowNamed(name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(nameOf(w), name);
        EXPECT_EQ(titleOf(w), name);
    }
    // The flags read 7 while a plot window is open and 5 when there is none; other tests here use
    // this to see whether the list is empty.
    EXPECT_EQ(typeFlags(), 7);
}

TEST_F(WindowListTest, EveryWindowStaysShown) {
    runOk("NewTrivex");
    // The place is taken before the second window comes, so that a first window which is moved or
    // resized by the newcomer is noticed.
    const RECT first = clientInFrame(windowNamed("Trivex0"));
    runOk("NewTrivex/I/N=Second/T=\"Second plot\"/W=(330,40,630,300)");
    const RECT still = clientInFrame(windowNamed("Trivex0"));
    EXPECT_TRUE(EqualRect(&first, &still));
    for (const char* name : {"Trivex0", "Second"}) {
        HWND w = windowNamed(name);
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) << name;
    }
    // The older window was deactivated as the newer came.
    EXPECT_EQ(vorn::pluginWindowStatus(windowNamed("Trivex0")), 4);
}

TEST_F(WindowListTest, TakenNamesAreMadeUnique) {
    // Graph0 is a window of Vorn's own, not of the module, and its name must count as taken too.
    vorn::addHostWindow({"Graph0", 3});
    // The order matters, since each window stays open and takes its name from the next cases. A
    // numeric suffix is replaced rather than extended, so the second Plot_12 becomes Plot_1. Make
    // is the name of an operation and is refused as it stands. The last command gives no name and
    // gets the first free number, 1.
    const struct {
        const char* command;
        const char* made;
    } cases[] = {
        {"NewTrivex/N=Trivex0", "Trivex0"}, {"NewTrivex/N=Trivex0", "Trivex0_1"},
        {"NewTrivex/N=Plot_12", "Plot_12"}, {"NewTrivex/N=Plot_12", "Plot_1"},
        {"NewTrivex/N=Graph0", "Graph0_1"}, {"NewTrivex/N=Make", "Make_1"},
        {"NewTrivex", "Trivex1"},
    };
    for (const auto& c : cases) {
        runOk(c.command);
        EXPECT_TRUE(windowNamed(c.made)) << c.command << " should make " << c.made;
    }
}

TEST_F(WindowListTest, RectangleFlagPlacesAndSizes) {
    runOk("NewTrivex/N=Plain");
    // Left and right are both 10, so the rectangle has no width and the window falls back to the
    // default place and size.
    runOk("NewTrivex/N=Empty/W=(10,10,10,300)");
    runOk("NewTrivex/N=Placed/T=\"Placed plot\"/W=(20,30,320,230)");
    const RECT plain = clientInFrame(windowNamed("Plain"));
    EXPECT_EQ(plain.left, 50);
    EXPECT_EQ(plain.top, 50);
    EXPECT_EQ(plain.right - plain.left, 250);
    EXPECT_EQ(plain.bottom - plain.top, 200);
    const RECT empty = clientInFrame(windowNamed("Empty"));
    EXPECT_TRUE(EqualRect(&empty, &plain));
    // Rectangles no window can have keep the default place and size too.
    for (const char* rect :
         {"(0,0,1e300,1e300)", "(NaN,NaN,NaN,NaN)", "(320,230,20,30)", "(-1e10,0,300,200)"}) {
        // The rectangles are, in turn, too large, not a number, turned inside out and too far to
        // the left. The window is closed at the end of each round; otherwise the next one would
        // become Odd_1 and the lookup would find the old window again.
        runOk(std::string("NewTrivex/N=Odd/W=") + rect);
        const RECT odd = clientInFrame(windowNamed("Odd"));
        EXPECT_TRUE(EqualRect(&odd, &plain))
            << rect << ": " << odd.left << "," << odd.top << "," << odd.right << "," << odd.bottom;
        closeWindow(windowNamed("Odd"), 1);
    }
    HWND placed = windowNamed("Placed");
    // The width 320 - 20 and the height 230 - 30 go to the client area, but the corner (20, 30) is
    // that of the outer frame. The default corner (50, 50) above was measured at the client area
    // instead.
    const RECT client = clientInFrame(placed);
    EXPECT_EQ(client.right - client.left, 300);
    EXPECT_EQ(client.bottom - client.top, 200);
    RECT frame{};
    GetWindowRect(placed, &frame);
    MapWindowPoints(nullptr, GetParent(placed), reinterpret_cast<POINT*>(&frame), 2);
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.top, 30);
}

TEST_F(WindowListTest, TitleIsCutAndGivesTheInfoWindowItsTitle) {
    const std::string long40 = "A title of forty characters, or nearly!!";
    // The cut below is meaningful only if the text really is longer than 31 characters.
    ASSERT_EQ(long40.size(), 40u);
    runOk("NewTrivex/I/N=Titled/T=" + quoted(long40));
    HWND w = windowNamed("Titled");
    EXPECT_EQ(titleOf(w), long40.substr(0, 31));
    // The info window is a sibling of the plot window under the MDI client and is looked up by its
    // class alone, so that its title can be checked separately. The suffix is added after the cut:
    // 31 characters and then " Info".
    HWND info = FindWindowExA(GetParent(w), nullptr, "QV_TrivexInfo", nullptr);
    ASSERT_TRUE(info);
    EXPECT_EQ(titleOf(info), long40.substr(0, 31) + " Info");
}

TEST_F(WindowListTest, InfoWindowOfAFreshInstallation) {
    runOk("NewTrivex/I");
    HWND w = windowNamed("Trivex0");
    HWND info = FindWindowExA(GetParent(w), nullptr, "QV_TrivexInfo", "Trivex0 Info");
    ASSERT_TRUE(info);
    // Sized, then moved: the move keeps the size of the client area.
    RECT r{};
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    GetClientRect(info, &r);
    EXPECT_EQ(r.right, 500);
    EXPECT_EQ(r.bottom, 250);
    RECT frame{};
    GetWindowRect(info, &frame);
    MapWindowPoints(nullptr, GetParent(info), reinterpret_cast<POINT*>(&frame), 2);
    EXPECT_EQ(frame.left, 50);
    EXPECT_EQ(frame.top, 50);
}

// A replayed recreation macro names its window after the original, which
// still stands: the copy gets a unique name, and the title that was the
// original's name follows it, so that the two are told apart; a title of
// the user's own stays.
TEST_F(WindowListTest, AReplayedWindowIsToldFromItsOriginal) {
    runOk("NewTrivex/N=ridge");
    runOk("AppendToTrivex/D sphere={0.5,8,8}");
    ASSERT_EQ(loadMacroFile(saveWindowMacros("ridge-replay.vorn", {"ridge"})), 0);
    std::vector<std::string> titles;
    // The walk goes over all children of the MDI client, whatever their names, so a copy that kept
    // the old title would make the first count 2.
    for (HWND w = GetWindow(GetParent(windowNamed("ridge")), GW_CHILD); w;
         w = GetWindow(w, GW_HWNDNEXT))
        titles.push_back(titleOf(w));
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "ridge"), 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "ridge_1"), 1);
    // Here the title differs from the name that the command asks for, so it is the user's own and
    // stays, even though another window is called ridge.
    runOk("NewTrivex/N=other/T=\"ridge\"");
    EXPECT_EQ(titleOf(windowNamed("other")), "ridge");
}

TEST_F(WindowListTest, RenameCarriesAnEqualTitle) {
    runOk("NewTrivex/N=Same");
    runOk("NewTrivex/N=Own/T=\"Own title\"");
    HWND same = windowNamed("Same");
    HWND own = windowNamed("Own");
    // The message carries the window and then the new name. Same got its name as its title, so the
    // title follows; Own was given a title that differs from its name and keeps it.
    module->sendMessage(MSG_RENAME, {reinterpret_cast<ZULItem>(same), ZULItem(ToItem("Renamed"))});
    module->sendMessage(MSG_RENAME, {reinterpret_cast<ZULItem>(own), ZULItem(ToItem("Other"))});
    EXPECT_EQ(nameOf(same), "Renamed");
    EXPECT_EQ(titleOf(same), "Renamed");
    EXPECT_EQ(nameOf(own), "Other");
    EXPECT_EQ(titleOf(own), "Own title");
}

TEST_F(WindowListTest, KillModeTwoSurvivesThreeCloses) {
    // The fraction is dropped and the window gets kill mode 2.
    runOk("NewTrivex/K=2.5");
    HWND w = windowNamed("Trivex0");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // A refused close also returns 0, so whether the window survived has to be asked of
        // Windows.
        EXPECT_EQ(closeWindow(w), 0);
        ASSERT_TRUE(IsWindow(w)) << attempt;
    }
    EXPECT_TRUE(vorn::seenDialogs().empty());
    // The answers are queued before the close because the dialogs come up inside it. They are used
    // in order: OK for the warning, then no saving for the recreation dialog.
    vorn::DialogAnswer ok;
    ok.button = IDOK;
    vorn::scriptDialogAnswer(ok);
    vorn::DialogAnswer noSave;
    noSave.button = vorn::RECREATION_NO_SAVE;
    vorn::scriptDialogAnswer(noSave);
    // This is the fourth attempt, the first one that asks.
    EXPECT_EQ(closeWindow(w), 0);
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Trivex");
    EXPECT_EQ(seen[0].message, "This Trivex Window should not be closed.  But since you insist...");
    EXPECT_EQ(seen[1].title, "Close Window");
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(typeFlags(), 5);
}

TEST_F(WindowListTest, KillModeOneClosesWithoutAsking) {
    runOk("NewTrivex/K=1");
    closeWindow(windowNamed("Trivex0"));
    EXPECT_FALSE(windowNamed("Trivex0"));
    EXPECT_TRUE(vorn::seenDialogs().empty());
}

TEST_F(WindowListTest, RecreationDialogAnswers) {
    runOk("NewTrivex/N=Kept");
    runOk("NewTrivex/N=Stays");
    // These windows were made without /K, so closing them brings up the recreation dialog; compare
    // kill mode 1 above, which skips it.
    vorn::DialogAnswer save;
    save.texts = {{vorn::RECREATION_NAME, "KeptMacro"}};
    save.button = vorn::RECREATION_SAVE;
    vorn::scriptDialogAnswer(save);
    closeWindow(windowNamed("Kept"));
    EXPECT_FALSE(windowNamed("Kept"));
    // The name typed in the dialog goes to the saved procedure; it must not turn up as a window.
    EXPECT_FALSE(windowNamed("KeptMacro"));
    const auto macro = vorn::procedureText("KeptMacro");
    ASSERT_TRUE(macro);
    EXPECT_EQ(lines(*macro)[0], "Window KeptMacro() : TrivexPlot");

    vorn::DialogAnswer cancel;
    cancel.button = vorn::RECREATION_CANCEL;
    vorn::scriptDialogAnswer(cancel);
    // Cancel gives up the whole close and not just the saving of the macro.
    closeWindow(windowNamed("Stays"));
    EXPECT_TRUE(windowNamed("Stays"));
    // Closing without questions: no dialog.
    const size_t seen = vorn::seenDialogs().size();
    // The second argument closes the window without questions, and nothing is saved: KeptMacro
    // remains the one procedure.
    closeWindow(windowNamed("Stays"), 1);
    EXPECT_FALSE(windowNamed("Stays"));
    EXPECT_EQ(vorn::seenDialogs().size(), seen);
    EXPECT_EQ(vorn::procedureNames().size(), 1u);
}

// A script closes a plot window with DoWindow/K as the frame's Close Window
// closes it, but without the recreation dialog; the waves it drew are then
// free to go. A window that refuses to close (kill mode 2) stays.
TEST_F(WindowListTest, DoWindowKillClosesAPlotWindowWithoutAsking) {
    runOk("Make/O/N=(8,8) hm = p*q");
    runOk("NewTrivex/N=Plot");
    runOk("AppendToTrivex surface=hm,name=surf");
    runOk("NewTrivex/N=Stays/K=2");
    // The surface still draws hm, so Vorn refuses to kill it. The same command succeeds after the
    // window has closed, which shows that the close released the wave.
    EXPECT_EQ(run("KillWaves hm"), vorn::data::ERR_OBJECT_IN_USE);
    // The window is called Plot; the lower-case spelling shows that case does not matter in the
    // lookup.
    runOk("DoWindow/K plot");
    EXPECT_FALSE(windowNamed("Plot"));
    EXPECT_TRUE(vorn::seenDialogs().empty());
    EXPECT_TRUE(vorn::procedureNames().empty());
    runOk("KillWaves hm");
    // The command reports success although the window refuses, so a script is not stopped by it.
    runOk("DoWindow/K Stays");
    EXPECT_TRUE(windowNamed("Stays"));
    EXPECT_TRUE(vorn::seenDialogs().empty());
    EXPECT_EQ(typeFlags(), 7);
}

TEST_F(WindowListTest, CloseBoxClosesAtTheNextIdleMessage) {
    runOk("NewTrivex/K=1");
    HWND w = windowNamed("Trivex0");
    // SendMessage returns once the window has handled WM_CLOSE, and the window is still there.
    // Kill mode 1 keeps dialogs out of the way, so the idle message alone is what removes it.
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    module->sendMessage(MSG_IDLE);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowListTest, HideShowAndShowAll) {
    runOk("NewTrivex");
    runOk("NewTrivex");
    HWND a = windowNamed("Trivex0");
    HWND b = windowNamed("Trivex1");
    module->sendMessage(MSG_HIDE, {reinterpret_cast<ZULItem>(a)});
    module->sendMessage(MSG_HIDE, {reinterpret_cast<ZULItem>(b)});
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_VISIBLE);
    // The status reads 1 for a hidden window and 2 for one that was shown again.
    EXPECT_EQ(vorn::pluginWindowStatus(a), 1);
    module->sendMessage(MSG_SHOW, {reinterpret_cast<ZULItem>(a)});
    EXPECT_TRUE(GetWindowLongA(a, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(vorn::pluginWindowStatus(a), 2);
    // Showing one window must not bring back the other; that is left to the message for all of
    // them.
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE);
    module->sendMessage(MSG_SHOW_ALL);
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(vorn::pluginWindowStatus(b), 2);
}

TEST_F(WindowListTest, PlotMenuItemsFollowTheWavesOfTheFolder) {
    runOk("NewTrivex");
    // The waves add up from step to step. Ten rows of four columns are a matrix but no triplet, so
    // just item 1 comes on; three columns bring items 2 to 4. A single layer does not make a
    // volume, so (4,4,1) changes nothing, and (4,4,4) brings items 5 and 6.
    const struct {
        const char* make;  // added to what is there
        bool matrixOrTriplet, triplet, volume;
    } steps[] = {
        {"", false, false, false},
        {"Make/N=(10,4) matrix", true, false, false},
        {"Make/N=(10,3) triplet", true, true, false},
        {"Make/N=(4,4,1) flat", true, true, false},
        {"Make/N=(4,4,4) volume", true, true, true},
    };
    for (const auto& s : steps) {
        if (*s.make) runOk(s.make);
        EXPECT_EQ(plotsItemEnabled(1), s.matrixOrTriplet) << s.make;
        for (int item = 2; item <= 4; ++item)
            EXPECT_EQ(plotsItemEnabled(item), s.triplet) << s.make;
        EXPECT_EQ(plotsItemEnabled(5), s.volume) << s.make;
        EXPECT_EQ(plotsItemEnabled(6), s.volume) << s.make;
        // Item 7 needs no data and is enabled even in the empty folder.
        EXPECT_TRUE(plotsItemEnabled(7));
    }
}

TEST_F(WindowListTest, SixtyPlainWavesCountAsEveryKind) {
    runOk("NewTrivex");
    // These waves have one dimension, neither columns nor layers, yet items 1 to 6 must all be
    // enabled: so many waves are taken to include every kind.
    for (int i = 0; i < 60; ++i) runOk("Make/N=5 w" + std::to_string(i));
    for (int item = 1; item <= 6; ++item) EXPECT_TRUE(plotsItemEnabled(item)) << item;
}

TEST_F(WindowListTest, OtherPlotMakesAnEmptyWindowWithItsInfoWindow) {
    // No window is open yet. The menu item makes one, and unlike a plain NewTrivex command it
    // brings the info window without an /I flag.
    ASSERT_TRUE(vorn::chooseModuleMenuItem(*module, 117, 7));
    HWND w = windowNamed("Trivex0");
    ASSERT_TRUE(w);
    HWND info = FindWindowExA(GetParent(w), nullptr, "QV_TrivexInfo", "Trivex0 Info");
    EXPECT_TRUE(info);
}

TEST_F(WindowListTest, RecreationMacroLines) {
    runOk("NewTrivex/K=2/N=Trivex0/T=\"Trivex0\"");
    HWND w = windowNamed("Trivex0");
    const std::string macro = macroOf(w);
    const std::vector<std::string> l = lines(macro);
    ASSERT_GE(l.size(), 12u);
    EXPECT_EQ(l[0], "Window Trivex0() : TrivexPlot");
    EXPECT_EQ(l[9], "\tNewTrivex/K=2/N=Trivex0/T=\"Trivex0\"");
    EXPECT_EQ(l[10], "\tModifyTrivex startRecMacro");
    // The numbers depend on where the window was placed, so just the start of the line is
    // compared.
    EXPECT_EQ(l[11].rfind("\tMoveWindow ", 0), 0u);
    // List mode 1: the compile line is followed by an empty line.
    const auto compile = std::find(l.begin(), l.end(), "\tModifyTrivex compile");
    ASSERT_NE(compile, l.end());
    EXPECT_EQ(*(compile + 1), "");
    EXPECT_GE(macro.size(), 5u);
    // Lines end with a carriage return; the second one leaves an empty line after End.
    EXPECT_EQ(macro.substr(macro.size() - 5), "End\r\r");
    // A minimised window has no MoveWindow line.
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_EQ(lineStarting(macroOf(w), "\tMoveWindow"), "");
}

TEST_F(WindowListTest, TitleWithQuotesStaysOneString) {
    // After the C++ escapes the command reads /T="say \"hi\"". The macro must write the inner
    // backslashes back, or the string would end at the first inner quote when the macro is run.
    runOk("NewTrivex/N=Q/T=\"say \\\"hi\\\"\"");
    EXPECT_EQ(lineStarting(macroOf(windowNamed("Q")), "\tNewTrivex"),
              "\tNewTrivex/N=Q/T=\"say \\\"hi\\\"\"");
}

TEST_F(WindowListTest, FailedRecreationMacroIsReported) {
    runOk("NewTrivex");
    HWND w = windowNamed("Trivex0");
    vorn::memory::failNewHandlesFrom(512);
    ZULResult result = 0;
    const std::string macro = macroOf(w, &result);
    // The failures are lifted before the checks, so that the second request below runs with memory
    // available and shows that the same window can still be written.
    vorn::memory::clearFailures();
    EXPECT_NE(result, 0);
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(macroOf(w, &result).rfind("Window Trivex0()", 0), 0u);
    EXPECT_EQ(result, 0);
}

TEST_F(WindowListTest, FailedWindowLeavesNoEntry) {
    // A window class of the light dialog that is already there: the new
    // window cannot register its own and fails.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    // A window class belongs to the module that registers it. Under the module's own instance the
    // name collides with the one it is about to register.
    wc.hInstance = static_cast<HINSTANCE>(module->instance());
    wc.lpszClassName = "QV_Elevation";
    ASSERT_TRUE(RegisterClassExA(&wc));
    EXPECT_NE(run("NewTrivex"), 0);
    // The class must go before the retry below, which would otherwise fail in the same way.
    UnregisterClassA("QV_Elevation", static_cast<HINSTANCE>(module->instance()));
    EXPECT_NE(vorn::history().find("Failed to create a new Trivex.\r"), std::string::npos);
    EXPECT_EQ(typeFlags(), 5);
    // The list walks only real windows.
    module->sendMessage(MSG_IDLE);
    // These messages go through the window list, so an entry left by the failed window would be
    // met here. The retry then gets the name Trivex0, which shows that the name was not used up
    // either.
    module->sendMessage(MSG_MENU_ENABLE);
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 1);
    runOk("NewTrivex");
    HWND w = windowNamed("Trivex0");
    ASSERT_TRUE(w);
    closeWindow(w, 1);
    EXPECT_EQ(typeFlags(), 5);
}

TEST_F(WindowListTest, PreferencesPlaceTheNextWindow) {
    runOk("NewTrivex");
    HWND w = windowNamed("Trivex0");
    // The window is a child, so the place is given in the coordinates of the MDI client.
    MoveWindow(w, 120, 80, 400, 300, TRUE);
    const RECT moved = clientInFrame(w);
    // The window is closed before the next one is made, and that one has no /W flag, so its place
    // can come only from what the first left behind. The name Trivex0 is free again as well.
    closeWindow(w, 1);
    runOk("NewTrivex");
    const RECT again = clientInFrame(windowNamed("Trivex0"));
    EXPECT_TRUE(EqualRect(&moved, &again));
}

}  // namespace
