// Trivex's start-up, resources, message dispatch, common command flags and
// TrivexInfo, driven through the stand-in host.
#include "TrivexFixture.h"

#include "vorn/Memory.h"
#include "vorn/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace trivextest;
using Bytes = std::vector<uint8_t>;

// Each value gives its low 16 bits as two bytes, the low byte first: 400 is 0x190 and becomes 90
// 01, and 0x2000 becomes 00 20.
Bytes words(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return b;
}

// The range ends one past strlen, so the closing zero is part of the bytes: "-1" gives three
// bytes, not two.
Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s) + 1);
}

// The left side is taken by value and the right side appended to that copy, so sums can be chained
// and a named operand stays as it was.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EntryTest : public TrivexTest {
protected:
    // A resource that is not found fails the test here but comes back as no bytes, so the
    // comparisons after it still run and an empty result is not dereferenced.
    Bytes raw(const char* type, int id) {
        auto b = vorn::rawResource(module->instance(), type, id);
        EXPECT_TRUE(b) << type << " " << id;
        return b ? *b : Bytes{};
    }
};

// 7 is 4 + 2 + 1. After a new experiment the flags are expected to be 5, so the bit worth 2 is the
// one that does not last the whole session.
TEST_F(EntryTest, StartsWithTypeFlagsSeven) {
    EXPECT_EQ(module->startResult(), 0);
    EXPECT_EQ(typeFlags(), 7);
}

TEST_F(EntryTest, TooOldHostIsToldItsVersion) {
    // The fixture's module has already started under the usual host version. It has to go before
    // the version is set, and the second load then runs the start-up check against 4.90.
    module.reset();
    ASSERT_TRUE(vorn::setHostVersion(4, 9, 0));
    module = loadModule(pluginPath("trivex.zul"));
    ASSERT_TRUE(module);
    EXPECT_EQ(module->startResult(), 10001);
    // The number is the three parts run together: 4, 9 and 0 are reported as 490.
    EXPECT_NE(vorn::history().find("Internal version number=490\r"), std::string::npos)
        << vorn::history();
    EXPECT_EQ(module->errorText(10001), "Vorn version is too old");
}

TEST_F(EntryTest, ResourcesAreByteExact) {
    Bytes operations;
    for (const char* name : {"NewTrivex", "ModifyTrivex", "GetTrivex", "AppendToTrivex",
                             "RemoveFromTrivex", "ExportTrivex", "TrivexMenu"})
        operations = operations + text(name) + words({0x30});
    // Each entry is a name with its zero and one word, so "NewTrivex" takes 10 + 2 bytes. A single
    // zero byte after the last entry, where a next name would begin, ends the list.
    EXPECT_EQ(raw("ZULC", 1100), operations + Bytes(1, 0));
    // Here the list ends with two zero bytes, not with one as the list of operations does.
    EXPECT_EQ(raw("ZULF", 1100),
              text("TrivexInfo") + words({0x2000, 4, 0x2000, 4, 0}) + Bytes(2, 0));
    EXPECT_EQ(raw("ZULI", 1100), words({4, 0, 0, 1, 0}));
    EXPECT_EQ(raw("WIND", 1100), text("Trivex") + words({50, 50, 400, 500, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(raw("ZMN1", 1100), words({107, 2, 0}));
    EXPECT_EQ(raw("ZMI1", 1100), words({58}) + text("3D Plots") + words({117, 0, 0}));
    EXPECT_EQ(raw("STR#", 1101), text("-1") + text("---") + text("Trivex Reference") + Bytes(1, 0));
    EXPECT_EQ(raw("STR#", 1160),
              text("Trivex Plot") + text("Trivex Plots") + text("TrivexPlot") + Bytes(1, 0));
    EXPECT_TRUE(module->resources().problems.empty());
}

TEST_F(EntryTest, ErrorTextsKeepTheirNumbers) {
    // The codes 10001 to 10079 are 79 numbers, as many as there are texts. A text added to or
    // taken from the table changes this count, and the cases below show whether known codes still
    // have their words.
    EXPECT_EQ(module->resources().errorTexts.size(), 79u);
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {10002, "Bad command"},
        {10018, "No such filter"},
        {10021, "Bad link."},
        {10032, "Unrecognized GL constant."},
        {10041, "You must have an open Trivex window for this operation."},
        {10061, "Bad object name.  An object by that name can't be found."},
        {10072, "Can't complete the request during a thread execution."},
        {10074, "Wave too large for use in Trivex."},
        {10075, "The picture is too large to export as a vector file."},
        {10076,
         "The picture cannot be made at the window's size times its output resolution "
         "factor."},
        {10077, "Expected a text in quotes (or a string expression)."},
        {10078, "A quadric attribute has no sphere, cylinder or disk after it to apply to."},
        {10079, "The object's set of attributes does not hold an attribute by that name."},
    };
    for (const auto& c : cases) EXPECT_EQ(module->errorText(c.code), c.text) << c.code;
}

TEST_F(EntryTest, MenusAreInstalled) {
    const std::vector<std::string> plotMenu =
        vorn::menuItemTexts(vorn::installedMenu(*module, 107));
    // This must stop the test on a mismatch, since the lines below index up to item 23, the last
    // of 24.
    ASSERT_EQ(plotMenu.size(), 24u);
    EXPECT_EQ(plotMenu[0], "Append Surface...");
    EXPECT_EQ(plotMenu[6], "-");
    EXPECT_EQ(plotMenu[21], "Show Info");
    EXPECT_EQ(plotMenu[23], "Trivex Reference...");
    const std::vector<std::string> plots = vorn::menuItemTexts(vorn::installedMenu(*module, 117));
    const std::vector<std::string> expected = {
        "Surface Plot...", "Scatter Plot...", "Path Plot...", "Ribbon Plot...",
        "Isosurface...",   "Voxelgram...",    "Other...",     "-",
        "3D Help..."};
    EXPECT_EQ(plots, expected);
    const auto bar = vorn::menuBarTitles();
    EXPECT_NE(std::find(bar.begin(), bar.end(), "Trivex"), bar.end());
    const auto newMenu = vorn::menuItemTexts(vorn::hostMenu(vorn::HOST_MENU_NEW));
    EXPECT_NE(std::find(newMenu.begin(), newMenu.end(), "3D Plots"), newMenu.end());
}

// Index 0 is the one function, TrivexInfo, so it has an address; index 1 is past the end and gives
// 0 for both messages.
TEST_F(EntryTest, FunctionAddressAndDirectCall) {
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {0}), 0);
    EXPECT_EQ(module->sendMessage(MSG_FUNCTION_ADDRESS, {1}), 0);
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION, {1, 0}), 0);
    // The arguments stand in reverse order, the number before the name, with the result after
    // them. The result starts at 99 so that a 0 afterwards shows that the call wrote it.
    struct {
        double kind = 1;
        TextHandle name = nullptr;
        double result = 99;
    } block;
    // The handle is not freed here, because the function takes over the name it is given.
    block.name = vorn::memory::handleFromBytes("abc", 3);
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION, {0, reinterpret_cast<ZULItem>(&block)}), 0);
    EXPECT_EQ(block.result, 0);  // no plot window
}

// Without a plot window the answer is 0 whatever the name. With one it is 1 for a free name, and
// -1 for a name with a bad character or first digit, or for the kind 5. A fraction in the kind is
// no error: 2.9 is accepted.
TEST_F(EntryTest, TrivexInfoTellsWhetherANameIsFree) {
    runOk("Variable v = TrivexInfo(\"abc\", 1)");
    EXPECT_EQ(numVar("v"), 0);  // no plot window yet
    runOk("NewTrivex");
    const struct {
        const char* call;
        double result;
    } cases[] = {
        {"TrivexInfo(\"1abc\", 1)", -1}, {"TrivexInfo(\"abc\", 5)", -1},
        {"TrivexInfo(\"abc\", 0)", 1},   {"TrivexInfo(\"abc\", 1)", 1},
        {"TrivexInfo(\"abc\", 2.9)", 1}, {"TrivexInfo(\"a-b\", 0)", -1},
    };
    for (const auto& c : cases) {
        runOk(std::string("v = ") + c.call);
        EXPECT_EQ(numVar("v"), c.result) << c.call;
    }
}

// The number of live handles must return to its starting value after a call, or the name has
// leaked. The three paths are no window, a refused name and a free name.
TEST_F(EntryTest, TrivexInfoTakesOverTheNameOnEveryPath) {
    const size_t before = vorn::memory::ledger().handles;
    runOk("Variable v = TrivexInfo(\"abc\", 1)");  // no window
    EXPECT_EQ(vorn::memory::ledger().handles, before);
    runOk("NewTrivex");
    // An open window may hold handles of its own, so the count to compare with is taken again
    // after it is made.
    const size_t withWindow = vorn::memory::ledger().handles;
    runOk("v = TrivexInfo(\"1abc\", 1)");
    runOk("v = TrivexInfo(\"abc\", 0)");
    EXPECT_EQ(vorn::memory::ledger().handles, withWindow);
    EXPECT_EQ(vorn::memory::ledger().misuses, 0u);
}

TEST_F(EntryTest, KillModeFlag) {
    const struct {
        const char* name;
        const char* flag;
        const char* line;
    } cases[] = {
        {"K0", "/K=3", "\tNewTrivex/N=K0/"},   {"K1", "/K=2.5", "\tNewTrivex/K=2/N=K1/"},
        {"K2", "/K=-1", "\tNewTrivex/N=K2/"},  {"K3", "/K=1", "\tNewTrivex/K=1/N=K3/"},
        {"K4", "/K=0.9", "\tNewTrivex/N=K4/"},
    };
    for (const auto& c : cases) {
        runOk(std::string("NewTrivex/N=") + c.name + c.flag);
        HWND w = windowNamed(c.name);
        ASSERT_TRUE(w) << c.flag;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the rest of the line free.
        EXPECT_EQ(lineStarting(macroOf(w), "\tNewTrivex").rfind(c.line, 0), 0u) << c.flag;
    }
}

// The first command must run before any window exists: with none open the error is 10041, while a
// name that fits no window gives 10061.
TEST_F(EntryTest, CommandsThatNeedAWindow) {
    EXPECT_EQ(run("ModifyTrivex"), 10041);
    runOk("NewTrivex");
    EXPECT_EQ(run("ModifyTrivex/N=NoSuchWindow"), 10061);
    EXPECT_EQ(run("AppendToTrivex/N=NoSuchWindow"), 10061);
}

TEST_F(EntryTest, QuietFlagStoresReturnedErrorsOnly) {
    runOk("NewTrivex");
    // An error that the operation returns is stored.
    runOk("ModifyTrivex/Z/N=NoSuchWindow");
    // The command itself reported success, so this variable is the only trace of the error.
    EXPECT_EQ(numVar("Trivex_Error"), 10061);
    // An error while the flags are read is the command's.
    EXPECT_EQ(run("NewTrivex/Z/Q"), 9);
    // The failed command still reset the variable, which held 10061 from the command before.
    EXPECT_EQ(numVar("Trivex_Error"), 0);
    EXPECT_EQ(run("NewTrivex/W=10"), 1003);
}

TEST_F(EntryTest, ModifiedFlags) {
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 0);
    runOk("NewTrivex");
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 1);
    for (int clearing : {int{MSG_SAVE_DONE}, int{MSG_SAVE_START}, 21}) {
        module->sendMessage(clearing);
        EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 0) << clearing;
        // The retitle sets the flag again, so the next message in the list also starts from 1 and
        // its clearing is really seen.
        module->sendMessage(MSG_RETITLE, {reinterpret_cast<ZULItem>(windowNamed("Trivex0")),
                                          reinterpret_cast<ZULItem>("Changed")});
        EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 1) << clearing;
    }
}

TEST_F(EntryTest, NewExperimentDisposesEveryWindow) {
    runOk("NewTrivex");
    runOk("NewTrivex");
    module->sendMessage(MSG_NEW_EXPERIMENT);
    EXPECT_FALSE(windowNamed("Trivex0"));
    EXPECT_FALSE(windowNamed("Trivex1"));
    // The flags were 7 at start-up; the bit worth 2 is gone.
    EXPECT_EQ(typeFlags(), 5);
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 0);
    // This searches the whole command log, which is not emptied in between, so the check that
    // nothing was sent has to come before the second message.
    const auto sent = [] {
        for (const auto& c : vorn::commandLog())
            if (c.text == "QV_TrivexProceduresRemove()") return true;
        return false;
    };
    EXPECT_FALSE(sent());
    // With the procedure package's clean-up function the plug-in calls it.
    vorn::setProcedureText("QVTP", "Function QV_TrivexProceduresRemove()\r\treturn 0\rEnd\r");
    // No window is left by now, so the clean-up call does not depend on there being one to dispose
    // of.
    module->sendMessage(MSG_NEW_EXPERIMENT);
    EXPECT_TRUE(sent());
}

TEST_F(EntryTest, CleanupDestroysTheWindows) {
    runOk("NewTrivex");
    // The handle is fetched before the clean-up so that Windows itself can be asked afterwards
    // whether the window still exists.
    HWND w = windowNamed("Trivex0");
    ASSERT_TRUE(IsWindow(w));
    module->sendMessage(MSG_CLEANUP);
    EXPECT_FALSE(IsWindow(w));
    // Later messages find no list and do nothing.
    EXPECT_EQ(module->sendMessage(MSG_IDLE), 0);
    // The new window had set this flag to 1, so 0 shows that the state went with the windows.
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 0);
}

}  // namespace
