// GL's matrix and attribute stacks across drawings: a push typed before its
// pop, a pop with nothing pushed, and groups nested deeper than GL's stacks
// hold leave each drawing, the window's next one and the EPS page as the
// scene drawn in one go leaves them, and the history says once what was
// unbalanced, never a GL error.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class GLStacksTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("Make/O/N=(30,30) hills = sin(p / 5) * cos(q / 7)");
    }

    // The window's EPS page, without the line that dates it.
    std::string page() {
        const std::string path = vorn::executableFolder() + "trivex-stacks.eps";
        runOk("ExportTrivex AS=" + quoted(path) + ", EPS");
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const size_t dated = text.find("%%CreationDate:");
        if (dated != std::string::npos) text.erase(dated, text.find('\n', dated) - dated);
        return text;
    }

    // How many history lines hold the text.
    static int linesWith(const std::string& history, const std::string& text) {
        int n = 0;
        for (size_t at = history.find(text); at != std::string::npos;
             at = history.find(text, at + 1))
            ++n;
        return n;
    }
};

constexpr char kTold[] = "Trivex: drawing the display list of ";

// A push entry typed before its pop: every ModifyTrivex in between draws
// the window with the push unanswered (36 of them, past the 16 attribute
// and 32 modelview levels Mesa's GL holds). Once the pop is typed the window and its page are the scene made
// in one go, and the history said once what was left pushed, with no GL
// error at any drawing.
TEST_F(GLStacksTest, APushTypedBeforeItsPopLeavesNothingBehind) {
    const struct {
        const char* push;
        const char* pop;
    } cases[] = {
        {"operation=pushAttribute, data=GL_ALL_ATTRIB_BITS", "operation=popAttribute"},
        {"operation=pushMatrix", "operation=popMatrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        const std::vector<std::string> before = {
            "AppendToTrivex/D surface=hills,name=land",
            std::string("ModifyTrivex opName=keep, ") + c.push};
        const std::vector<std::string> after = {std::string("ModifyTrivex opName=back, ") + c.pop,
                                                "AppendToTrivex/D light=Directional,name=sun",
                                                "AppendToTrivex/D sphere={0.3,16,16},name=ball",
                                                "ModifyTrivex EULER={-60,20,-30}"};

        // In one go: the push and its pop in one command, drawn once.
        runOk("NewTrivex/N=Whole/W=(10,10,310,260)");
        runOk(before[0]);
        runOk(before[1] + ", opName=back, " + c.pop);
        for (size_t i = 1; i < after.size(); ++i) runOk(after[i]);
        int width = 0, height = 0;
        const std::vector<unsigned char> whole = windowFrame(width, height);
        ASSERT_GT(width, 0);
        const std::string wholePage = page();
        runOk("DoWindow/K Whole");

        vorn::clearHistory();
        runOk("NewTrivex/N=Typed/W=(10,10,310,260)");
        for (const std::string& line : before) runOk(line);
        for (int k = 0; k < 36; ++k) runOk("ModifyTrivex EULER={" + std::to_string(-k) + ",10,0}");
        const std::string typing = vorn::history();
        for (const std::string& line : after) runOk(line);
        const std::vector<unsigned char> typed = windowFrame(width, height);
        const std::string typedPage = page();
        runOk("DoWindow/K Typed");

        EXPECT_EQ(differingBytes(typed, whole), 0u);
        EXPECT_EQ(typedPage, wholePage);
        const std::string history = vorn::history();
        EXPECT_EQ(history.find("openGL reports error"), std::string::npos) << history;
        EXPECT_EQ(linesWith(history, kTold), 1) << history;
        EXPECT_EQ(linesWith(typing, "level(s) pushed and not popped (popped at its end)"), 1)
            << typing;
    }
}

// A pop with no push of the list's own before it takes no level that the
// drawing pushed: the scene draws as without it, and the history says so
// once over several drawings.
TEST_F(GLStacksTest, APopWithNothingPushedIsPassedOver) {
    const char* const scene[] = {"AppendToTrivex/D light=Directional,name=sun",
                                 "AppendToTrivex/D surface=hills,name=land",
                                 "AppendToTrivex/D sphere={0.3,16,16},name=ball"};
    const char* const pops[] = {"operation=popAttribute", "operation=popMatrix"};
    runOk("NewTrivex/N=Plain/W=(10,10,310,260)");
    for (const char* line : scene) runOk(line);
    runOk("ModifyTrivex EULER={-60,20,-30}");
    int width = 0, height = 0;
    const std::vector<unsigned char> plain = windowFrame(width, height);
    ASSERT_GT(width, 0);
    const std::string plainPage = page();
    for (const char* pop : pops) {
        SCOPED_TRACE(pop);
        vorn::clearHistory();
        runOk("NewTrivex/N=Popped/W=(10,10,310,260)");
        runOk(std::string("ModifyTrivex opName=extra, ") + pop);
        for (const char* line : scene) runOk(line);
        for (int k = 0; k < 5; ++k) runOk("ModifyTrivex EULER={-60,20,-30}");
        EXPECT_EQ(differingBytes(windowFrame(width, height), plain), 0u);
        EXPECT_EQ(page(), plainPage);
        const std::string history = vorn::history();
        EXPECT_EQ(history.find("openGL reports error"), std::string::npos) << history;
        EXPECT_EQ(history.find("disableStuff"), std::string::npos) << history;
        EXPECT_EQ(linesWith(history, kTold), 1) << history;
        EXPECT_EQ(linesWith(history, "pop(s) with no push of its own before (passed over)"), 1)
            << history;
        runOk("DoWindow/K Popped");
    }
}

// Groups nested deeper than GL's attribute stack holds: the spheres of the
// levels the stacks hold are drawn, each drawing without a GL error, and
// the history says once what was left out.
TEST_F(GLStacksTest, GroupsNestedDeeperThanGLsStacksDrawWithoutErrors) {
    constexpr int kLevels = 20;
    vorn::clearHistory();
    runOk("NewTrivex/N=Deep/W=(10,10,310,260)");
    // Each level: a small sphere moved a step to the right, and the next
    // group; the shallowest sphere at the left.
    runOk("ModifyTrivex opName=start, operation=translate, data={-1.8,0,0}");
    for (int level = 1; level <= kLevels; ++level) {
        runOk("AppendToTrivex/D sphere={0.08,8,8},name=s" + std::to_string(level));
        runOk("ModifyTrivex opName=step" + std::to_string(level) +
              ", operation=translate, data={0.18,0,0}");
        runOk("AppendToTrivex/D group,name=g" + std::to_string(level));
        runOk("ModifyTrivex currentGroupObject=\"g" + std::to_string(level) + "\"");
    }
    runOk("ModifyTrivex currentGroupObject=\"root\"");
    const std::string built = vorn::history();
    EXPECT_NE(built.find("nested deeper than GL's stacks hold (not drawn)"), std::string::npos)
        << built;
    // Drawn again as it is: nothing more to say.
    for (int k = 0; k < 5; ++k) runOk("ModifyTrivex EULER={0,0,0}");
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = windowFrame(width, height);
    ASSERT_GT(width, 0);
    const std::string history = vorn::history();
    EXPECT_EQ(history, built);
    EXPECT_EQ(history.find("openGL reports error"), std::string::npos) << history;
    // Spheres drawn: dark columns from the left, several of them.
    int columns = 0;
    bool inSphere = false;
    const int row = height / 2;
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = &frame[(static_cast<size_t>(row) * width + x) * 3];
        const bool dark = p[0] < 128 && p[1] < 128 && p[2] < 128;
        if (dark && !inSphere) ++columns;
        inSphere = dark;
    }
    EXPECT_GE(columns, 8) << history;
    EXPECT_LT(columns, kLevels) << history;
}

// A group whose list switches the matrix mode after a box: the group's own
// pop takes its own push, the objects after the group are drawn in the
// mode before it, as the same entries at the top switching the mode back
// draw them, and no drawing has a GL error or an unbalanced stack to tell.
TEST_F(GLStacksTest, AGroupThatSwitchesTheMatrixModeLeavesItAsItFoundIt) {
    const char* const before[] = {"AppendToTrivex/D light=Directional,name=sun",
                                  "AppendToTrivex/D box={0.4,0.4,0.4},name=b0"};
    const char* const inside[] = {"AppendToTrivex/D box={0.8,0.3,0.3},name=b",
                                  "ModifyTrivex opName=mm, operation=matrixMode, data=5889"};
    const char* const after[] = {"ModifyTrivex opName=shift, operation=translate, data={0.5,0.5,0}",
                                 "AppendToTrivex/D sphere={0.3,16,16},name=ball",
                                 "ModifyTrivex EULER={20,30,10}"};
    runOk("NewTrivex/N=Top/W=(10,10,310,260)");
    for (const char* line : before) runOk(line);
    for (const char* line : inside) runOk(line);
    runOk("ModifyTrivex opName=back, operation=matrixMode, data=5888");
    for (const char* line : after) runOk(line);
    int width = 0, height = 0;
    const std::vector<unsigned char> top = windowFrame(width, height);
    ASSERT_GT(width, 0);
    EXPECT_GT(drawnBytes(top), 1000u);
    const std::string topPage = page();
    runOk("DoWindow/K Top");

    vorn::clearHistory();
    runOk("NewTrivex/N=Grouped/W=(10,10,310,260)");
    for (const char* line : before) runOk(line);
    runOk("AppendToTrivex/D group,name=g");
    runOk("ModifyTrivex currentGroupObject=\"g\"");
    for (const char* line : inside) runOk(line);
    runOk("ModifyTrivex currentGroupObject=\"::\"");
    for (const char* line : after) runOk(line);
    for (int k = 0; k < 3; ++k) runOk("ModifyTrivex EULER={20,30,10}");
    EXPECT_EQ(differingBytes(windowFrame(width, height), top), 0u);
    EXPECT_TRUE(page() == topPage) << "the EPS pages differ";
    const std::string history = vorn::history();
    EXPECT_EQ(history.find("openGL reports error"), std::string::npos) << history;
    EXPECT_EQ(history.find(kTold), std::string::npos) << history;
}

}  // namespace
