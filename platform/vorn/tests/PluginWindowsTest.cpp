// The host's services for plug-in windows and procedures, called through
// the host-support library inside a started probe module: the
// window-recreation dialog, procedures and user functions, window names,
// the messages that windows hand to Vorn, menu item states, and the mouse.
#include "vorn/Host.h"
#include "vorn/LanguageErrors.h"
#include "vorn/Memory.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace {

using namespace vorn;

// Gives each test a freshly reset host and a started probe module, whose exported routines the
// tests fetch by name and call directly. The signature given to exportedRoutine is what the call
// is made with, so it has to match the export.
class PluginWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHost();
        answerDialogsFromScript();
        probe = test::loadModule(test::testPluginPath("probe5x.zul"));
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // therefore has to cope with an empty probe.
        ASSERT_TRUE(probe && probe->started());
    }
    void TearDown() override {
        // The module goes first, so that its unloading still finds the host state it was started
        // with.
        probe.reset();
        test::resetHost();
    }
    std::unique_ptr<ZulModule> probe;
};

TEST_F(PluginWindowsTest, RecreationDialogAnswersAndName) {
    auto dialog = test::exportedRoutine<int(char*)>(*probe, "DoWindowRecreationDialog");
    // Each row gives the button pressed, the text typed, the routine's answer and the name left in
    // the caller's buffer. The typed name comes back even for RECREATION_NO_SAVE. Only
    // RECREATION_CANCEL drops it and leaves "Plot0".
    const struct {
        int button;
        const char* typed;
        int answer;
        const char* name;
    } cases[] = {
        {RECREATION_SAVE, "Saved", 1, "Saved"},
        {RECREATION_REPLACE, "", 2, "Plot0"},
        {RECREATION_NO_SAVE, "Ignored", 3, "Ignored"},
        {RECREATION_CANCEL, "Ignored", 0, "Plot0"},
    };
    for (const auto& c : cases) {
        DialogAnswer a;
        // An empty string means nothing is typed, so the replace row keeps the name the dialog was
        // opened with.
        if (*c.typed) a.texts = {{RECREATION_NAME, c.typed}};
        a.button = c.button;
        scriptDialogAnswer(a);
        // The buffer is both input and output. It is refilled on every pass so that a name from
        // the row before cannot satisfy the check.
        char name[32] = "Plot0";
        EXPECT_EQ(dialog(name), c.answer) << c.button;
        EXPECT_STREQ(name, c.name) << c.button;
    }
    ASSERT_EQ(seenDialogs().size(), 4u);
    EXPECT_EQ(seenDialogs()[0].title, "Close Window");
}

TEST_F(PluginWindowsTest, ProceduresAndUserFunctions) {
    auto set =
        test::exportedRoutine<int(const char*, TextHandle, int32_t)>(*probe, "SetVornProcedure");
    auto get =
        test::exportedRoutine<int(const char*, TextHandle, int32_t)>(*probe, "GetVornProcedure");
    auto find = test::exportedRoutine<int(const char*, void*)>(*probe, "FindUserFunction");
    const std::string text = "Window Plot0() : TrivexPlot\r\tNewTrivex\rEnd\r";
    TextHandle h = memory::handleFromBytes(text.data(), text.size());
    EXPECT_EQ(set("Plot0", h, 5), 0);
    // The caller still owns the handle after the call. The text is read back below, after this
    // disposal, so the host must hold its own copy.
    memory::disposeHandle(h);
    EXPECT_EQ(procedureText("plot0"), text);
    TextHandle back = memory::handleFromBytes("", 0);
    EXPECT_EQ(get("PLOT0", back, 0), 0);
    EXPECT_EQ(memory::handleText(back), text);
    // 253 is the answer when no procedure has the name. Names match whole and in any case: "PLOT0"
    // finds Plot0, while "Plot00" further down is still free.
    EXPECT_EQ(get("Missing", back, 0), 253);
    // The lookup that finds a free name for a group macro (options 3).
    EXPECT_EQ(get("plot0", back, 3), 0);
    EXPECT_EQ(memory::handleText(back), text);
    EXPECT_EQ(get("Plot00", back, 3), 253);
    memory::disposeHandle(back);

    // A stored macro is callable by name, its parameter replacing
    // "$newGroupName" in its commands.
    const std::string group =
        "Macro G(newGroupName)\r\tString newGroupName\r\r\tVariable/G $newGroupName = 5\r"
        "\r\tVariable/G called = called + 1\rEnd\r";
    h = memory::handleFromBytes(group.data(), group.size());
    EXPECT_EQ(set("G", h, 5), 0);
    memory::disposeHandle(h);
    // Two calls with different arguments show that the replacement happens at each call, not when
    // the text is stored: grp and other are both created with 5, and called goes from 0 to 2.
    ASSERT_EQ(test::run("Variable/G called = 0; G(\"grp\"); G(\"other\")"), 0) << history();
    EXPECT_EQ(test::numVar("grp"), 5);
    EXPECT_EQ(test::numVar("other"), 5);
    EXPECT_EQ(test::numVar("called"), 2);

    char info[1024];
    // The name is unknown until the procedure text below defines it, so the later success can only
    // come from that text.
    EXPECT_NE(find("Cleanup", info), 0);
    // The header is found although it follows another line, is indented and has its keyword in
    // lower case. A mere beginning of the name, "Clean", does not match.
    setProcedureText("Pkg", "#pragma rtGlobals=1\r  function Cleanup(a)\r\treturn 0\rEnd\r");
    EXPECT_EQ(find("cleanup", info), 0);
    EXPECT_NE(find("Clean", info), 0);
}

// A function defined in C++ is found in any case, its form checked as the
// module asks for it, and called with a string (whose handle the host then
// disposes of), a structure's address and a number.
TEST_F(PluginWindowsTest, UserFunctionsDefinedByTests) {
    auto find = test::exportedRoutine<int(const char*, void*)>(*probe, "FindUserFunction");
    auto check = test::exportedRoutine<int(void*, int32_t, const int32_t*, int32_t*, int32_t)>(
        *probe, "CheckUserFunctionForm");
    auto invoke = test::exportedRoutine<int(void*, void*, double*)>(*probe, "InvokeUserFunction");
    std::vector<UserArgument> seen;
    // The callback stores its arguments through a reference to the local vector, so the function
    // may only be called while this test body is running.
    defineUserFunction("Hook", {USER_STRING, USER_STRUCTURE, USER_NUMBER}, USER_NUMBER,
                       [&](const std::vector<UserArgument>& a) {
                           seen = a;
                           return 2.5;
                       });
    // The lookup fills this record, and the form check and the call then take it in place of a
    // name, so find has to succeed before either is used.
    alignas(8) char info[256] = {};
    ASSERT_EQ(find("hOOK", info), 0);
    const int32_t types[3] = {USER_STRING, USER_STRUCTURE, USER_NUMBER};
    int32_t resultType = 0;
    EXPECT_EQ(check(info, 3, types, &resultType, USER_NUMBER), 0);
    EXPECT_EQ(resultType, USER_NUMBER);
    // Three mismatches are tried one at a time: the type of the second argument, the number of
    // arguments and the type of the result. Each alone is enough for a refusal.
    const int32_t wrongType[3] = {USER_STRING, USER_STRING, USER_NUMBER};
    EXPECT_EQ(check(info, 3, wrongType, &resultType, USER_NUMBER), lang::ERR_FUNCTION_FORM);
    EXPECT_EQ(check(info, 1, types, &resultType, USER_NUMBER), lang::ERR_FUNCTION_FORM);
    EXPECT_EQ(check(info, 3, types, &resultType, USER_STRING), lang::ERR_FUNCTION_FORM);

    // The arguments are passed as one packed block, with members in the order of the types array.
    // A change to one needs the same change to the other.
    struct Block {
        HostHandle text;
        void* structure;
        double number;
    };
    // The number must follow the two pointers without padding, at offset 16 when pointers have 8
    // bytes.
    static_assert(offsetof(Block, number) == 2 * sizeof(void*));
    int record = 7;
    Block block{memory::handleFromBytes("KEY:1;", 6), &record, -3.25};
    double result = 0;
    ASSERT_EQ(invoke(info, &block, &result), 0);
    EXPECT_EQ(result, 2.5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "KEY:1;");
    // The structure travels by address: the function receives the caller's own record, not a copy.
    EXPECT_EQ(seen[1].address, &record);
    EXPECT_EQ(seen[2].number, -3.25);
    // The call consumed the string handle, so the test must not dispose of it again. A second
    // disposal would be counted as a misuse.
    EXPECT_FALSE(memory::isLiveHandle(block.text));

    // A function of the procedure text is found but cannot be called.
    setProcedureText("Pkg", "Function Other(s)\r\treturn 0\rEnd\r");
    // The refusal comes from the form check and not from the lookup, so a successful find alone
    // does not mean that a function can be called.
    ASSERT_EQ(find("other", info), 0);
    EXPECT_EQ(check(info, 1, types, &resultType, USER_NUMBER), lang::ERR_FUNCTION_NOT_CALLABLE);
    EXPECT_EQ(find("Nothing", info), lang::ERR_UNKNOWN_FUNCTION);
}

TEST_F(PluginWindowsTest, WindowNamesAndTheirSpace) {
    auto unique =
        test::exportedRoutine<int(int32_t, const char*, char*, int32_t*)>(*probe, "MakeUniqueName");
    auto conflict =
        test::exportedRoutine<int(FolderHandle, int32_t, const char*)>(*probe, "CheckNameConflict");
    addHostWindow({"Graph0", 3});
    // 1 means the name is taken. Window names are compared in any case, and "Print" is refused
    // although no window is called that.
    EXPECT_EQ(conflict(nullptr, 5, "graph0"), 1);
    EXPECT_EQ(conflict(nullptr, 5, "Print"), 1);
    EXPECT_EQ(conflict(nullptr, 5, "Graph1"), 0);
    char name[32];
    int32_t suffix = 0;
    // The search starts at suffix 0: Graph0 is taken, Graph1 is free, and suffix is left at 2, the
    // number after the one used.
    EXPECT_EQ(unique(4, "Graph", name, &suffix), 0);
    EXPECT_STREQ(name, "Graph1");
    EXPECT_EQ(suffix, 2);
}

// The window lists give every window: the host's own by their kinds, then
// each module window, kind 14, under the name its module gives it.
TEST_F(PluginWindowsTest, WindowListsGiveModuleWindowsWithTheirNames) {
    auto winInfo = test::exportedRoutine<int(int32_t, int32_t, char*, ZULItem*)>(*probe, "WinInfo");
    auto winList = test::exportedRoutine<int(TextHandle, const char*, const char*, const char*)>(
        *probe, "WinList");
    // The listed window belongs to this second module, while the listing routines are called
    // through the probe.
    std::unique_ptr<ZulModule> windows = test::loadModule(test::testPluginPath("macroprobe.zul"));
    ASSERT_TRUE(windows && windows->started());
    addHostWindow({"Graph0", WINDOW_KIND_GRAPH});
    ASSERT_EQ(test::run("MacroProbeNew/N=Trivex0"), 0) << history();
    void* plot = pluginWindowNamed("Trivex0");
    ASSERT_TRUE(plot);
    // The mask has one bit for each kind, 1 << kind, and -1 admits all of them. The index counts
    // only the windows that the mask lets through: Trivex0 is number 1 among all windows but
    // number 0 under 1 << 14. An index past the end answers kind 0.
    const struct {
        int32_t index, mask;
        int kind;
        const char* name;
    } cases[] = {
        {0, -1, WINDOW_KIND_GRAPH, "Graph0"},
        {1, -1, 14, "Trivex0"},
        {2, -1, 0, ""},
        {0, 1 << 14, 14, "Trivex0"},
        {1, 1 << WINDOW_KIND_GRAPH, 0, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts with a text no window has, so a name that was never written would fail
        // the comparison.
        char name[NAME_BUFFER_SIZE + 1] = "left";
        ZULItem ref = 0;
        EXPECT_EQ(winInfo(c.index, c.mask, name, &ref), c.kind) << c.index << " " << c.mask;
        if (c.kind == 0) continue;
        EXPECT_STREQ(name, c.name) << c.index << " " << c.mask;
        if (c.kind == 14) {
            // For a module window the reference is the window handle itself.
            EXPECT_EQ(reinterpret_cast<void*>(ref), plot);
        }
    }
    TextHandle list = memory::newHandle(0);
    ASSERT_EQ(winList(list, "*", ";", ""), 0);
    // The separator follows each name, the last one included.
    EXPECT_EQ(memory::handleText(list), "Graph0;Trivex0;");
    memory::disposeHandle(list);
    windows.reset();
    char name[NAME_BUFFER_SIZE + 1] = "";
    // Index 1 was Trivex0 before the unloading. The call also shows that a null reference pointer
    // is accepted.
    EXPECT_EQ(winInfo(1, -1, name, nullptr), 0);  // the module's window went with it
}

TEST_F(PluginWindowsTest, ForwardedMessagesAreNotedAndMayBeClaimed) {
    auto forward = test::exportedRoutine<intptr_t(void*, uint32_t, uintptr_t, intptr_t, int32_t)>(
        *probe, "ForwardWinMessageToHost");
    HWND w = static_cast<HWND>(clientWindow());
    // Starts the record empty, so that the count of three below covers just this test's calls.
    clearForwardedMessages();
    EXPECT_EQ(forward(w, WM_KEYDOWN, VK_LEFT, 0, 0), 0);
    // From here on the host claims WM_KEYDOWN, which turns the answer from 0 to 1. With the last
    // argument set to 1 the answer is 0 again, though the message is still claimed.
    hostHandlesWindowMessage(WM_KEYDOWN, true);
    EXPECT_EQ(forward(w, WM_KEYDOWN, VK_LEFT, 0, 0), 1);
    EXPECT_EQ(forward(w, WM_KEYDOWN, VK_LEFT, 0, 1), 0);
    const auto seen = forwardedMessages();
    // Claimed or not, every forwarded message is recorded, with its flag.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].window, w);
    EXPECT_EQ(seen[2].wParam, static_cast<uintptr_t>(VK_LEFT));
    EXPECT_EQ(seen[2].flag, 1);
}

TEST_F(PluginWindowsTest, MenuItemsAreEnabledAndDisabled) {
    auto enable = test::exportedRoutine<void(void*, int32_t)>(*probe, "EnableItem");
    auto disable = test::exportedRoutine<void(void*, int32_t)>(*probe, "DisableItem");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "One");
    AppendMenuA(menu, MF_STRING, 2, "Two");
    disable(menu, 2);
    // Item numbers start at 1 but MF_BYPOSITION counts from 0, so item 2 is looked up at position
    // 1. Position 0 is checked as well, to see that its neighbour is untouched.
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    enable(menu, 2);
    EXPECT_FALSE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED);
    disable(menu, 9);  // no such item: nothing
    DestroyMenu(menu);
}

TEST_F(PluginWindowsTest, ScriptedMouse) {
    // A null name gives the running program, so these two routines have to be exported by the test
    // executable itself and not by the probe.
    HMODULE host = GetModuleHandleA(nullptr);
    auto stillDown =
        reinterpret_cast<int32_t (*)()>(reinterpret_cast<void*>(GetProcAddress(host, "StillDown")));
    auto getMouse = reinterpret_cast<void (*)(int16_t*)>(
        reinterpret_cast<void*>(GetProcAddress(host, "GetMouse")));
    ASSERT_TRUE(stillDown && getMouse);
    scriptMouse(12, 34, true);
    int16_t where[2] = {};
    getMouse(where);
    // The point is returned with the second scripted coordinate first: scriptMouse(12, 34, true)
    // gives where = {34, 12}.
    EXPECT_EQ(where[0], 34);
    EXPECT_EQ(where[1], 12);
    EXPECT_EQ(stillDown(), 1);
    scriptMouse(0, 0, false);
    EXPECT_EQ(stillDown(), 0);
}

}  // namespace
