// Counts that a draw loops over (subdivisions, angular steps, ticks, grid
// lines) are kept as given, however large, so that a window that an
// earlier build saved with one rebuilds as it was; the drawing holds each
// to what it can draw. A count beyond what its field holds (32 bits) is
// refused. The tick count that the user set is what the macro writes,
// whether the window has drawn or not.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace trivextest;

constexpr int kOutOfRange = 823;

class DrawnCountsTest : public TrivexTest {
protected:
    HWND buildScene() {
        runOk("NewTrivex/N=Counts/W=(20,20,320,240)");
        runOk("AppendToTrivex/D sphere={0.5,12,7},name=ball");
        runOk("AppendToTrivex/D cylinder={0.5,0.25,1,9,3},name=can");
        runOk("AppendToTrivex/D disk={0.2,1,8,2,15,90},name=plate");
        runOk("AppendToTrivex/D pieWedge=wedge");
        runOk("AppendToTrivex/D texture=skin");
        runOk("AppendToTrivex/D colorScale=cs");
        runOk("AppendToTrivex/D axes=boxAxes,name=ax");
        runOk("ModifyTrivex ModifyObject=ax,property={-1,ticks,3}");
        runOk("ModifyTrivex ModifyObject=ax,property={0,gridType,33}");
        return windowNamed("Counts");
    }
};

TEST_F(DrawnCountsTest, CountsBeyondWhatADrawCanDoAreKeptAndDrawn) {
    const HWND window = buildScene();
    ASSERT_TRUE(window);
    // The command with its count left for the value, and the macro's text
    // for it; each count is above what the drawing does.
    const struct {
        const char* command;
        const char* count;
        const char* written;
    } cases[] = {
        {"ModifyObject=ball property={ SLICES,%}", "2000", "sphere={0.5,2000,7}"},
        {"ModifyObject=ball property={ STACKS,%}", "2147483647", "sphere={0.5,2000,2147483647}"},
        {"ModifyObject=can property={ SLICES,%}", "1001", "cylinder={0.5,0.25,1,1001,3}"},
        {"ModifyObject=can property={ STACKS,%}", "2147483647",
         "cylinder={0.5,0.25,1,1001,2147483647}"},
        {"ModifyObject=plate property={ STACKS,%}", "2147483647",
         "disk={0.2,1,8,2147483647,15,90}"},
        {"ModifyObject=wedge property={ slices,%}", "2147483647", " slices,2147483647}"},
        {"ModifyObject=ax,property={0,numTicks,%}", "0", "{0,numTicks,0}"},
        {"ModifyObject=ax,property={1,numTicks,%}", "2147483647", "{1,numTicks,2147483647}"},
        {"ModifyObject=ax,property={0,gridPrimaryCount,%}", "2147483647",
         "{0,gridPrimaryCount,2147483647}"},
        {"ModifyObject=ax,property={0,gridSecondaryCount,%}", "4097",
         "{0,gridSecondaryCount,4097}"},
        {"ModifyObject=cs property={ tickMarks,0,1,%}", "255", " tickMarks,0,1,255}"},
        {"zoomLevel=%", "256", "zoomLevel=256"},
        {"zoomLevel=%", "-0.5", "zoomLevel=-0.5"},
    };
    for (const auto& c : cases) {
        std::string line = std::string("ModifyTrivex ") + c.command;
        line.replace(line.find('%'), 1, c.count);
        runOk(line);
        EXPECT_NE(macroOf(window).find(c.written), std::string::npos) << line;
    }
    // The whole scene draws, held to what each draw can do, without a word
    // from GL; a count the drawing did not hold would not end.
    vorn::clearHistory();
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();

    // A texture side is the data's, also beyond GL's largest (the draw
    // samples the data down); one beyond what a size holds is refused, as
    // a count beyond its field is.
    vorn::clearHistory();
    runOk("ModifyTrivex ModifyObject=skin property={ WIDTH,20000}");
    EXPECT_NE(macroOf(window).find(" WIDTH,20000}"), std::string::npos);
    EXPECT_EQ(vorn::history().find("Texture skin"), std::string::npos) << vorn::history();
    const std::string sized = macroOf(window);
    for (const char* refused : {"ModifyTrivex ModifyObject=skin property={ WIDTH,3e9}",
                                "ModifyTrivex ModifyObject=ball property={ SLICES,2147483648}",
                                "ModifyTrivex ModifyObject=ax,property={1,numTicks,3e9}"}) {
        EXPECT_EQ(run(refused), 10067) << refused;
        EXPECT_EQ(macroOf(window), sized) << refused;
    }

    // A zoom of 0 leaves no view: refused, as is what is no number.
    EXPECT_NE(run("ModifyTrivex zoomLevel=0"), 0);
    EXPECT_NE(run("ModifyTrivex zoomLevel=NaN"), 0);
    EXPECT_NE(macroOf(window).find("zoomLevel=-0.5"), std::string::npos);
}

// A quadric's creation list takes its subdivisions by the rule of its
// SLICES and STACKS properties: a count of 0 or more is kept however large,
// a negative one leaves the kind's default, and NaN is refused, whichever
// way it is set.
TEST_F(DrawnCountsTest, CreationListCountsFollowTheirProperties) {
    runOk("NewTrivex/N=Made/W=(20,20,320,240)");
    const HWND window = windowNamed("Made");
    ASSERT_TRUE(window);
    // The text after "={" up to the name of an object's creation line.
    auto countsOf = [this, window](const std::string& kind, const std::string& name) {
        const std::string macro = macroOf(window);
        const size_t end = macro.find(",name=" + name + "\r");
        const size_t start = macro.rfind(kind + "={", end);
        if (end == std::string::npos || start == std::string::npos) return std::string("none");
        return macro.substr(start, end - start);
    };
    const struct {
        const char* kind;
        const char* sizes;  // the values before the counts, and the counts' defaults
        const char* slices;
        const char* stacks;
        const char* written;  // null: refused
    } cases[] = {
        {"sphere", "1", "2000", "25", "sphere={1,2000,25}"},
        {"sphere", "1", "-5", "-5", "sphere={1,25,25}"},
        {"sphere", "1", "NaN", "NaN", nullptr},
        {"sphere", "1", "0", "7.9", "sphere={1,0,7}"},
        {"cylinder", "1,1,1", "-7", "5000", "cylinder={1,1,1,25,5000}"},
        {"cylinder", "1,1,1", "7", "-1/0", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string made = "m" + std::to_string(n), set = "p" + std::to_string(n++);
        const std::string kind = c.kind;
        const int code = run("AppendToTrivex/D " + kind + "={" + c.sizes + "," + c.slices + "," +
                             c.stacks + "},name=" + made);
        EXPECT_EQ(code, c.written ? 0 : 10067) << made;
        runOk("AppendToTrivex/D " + kind + "={" + c.sizes + ",25,25},name=" + set);
        const int slices =
            run("ModifyTrivex ModifyObject=" + set + " property={ SLICES," + c.slices + "}");
        const int stacks =
            run("ModifyTrivex ModifyObject=" + set + " property={ STACKS," + c.stacks + "}");
        // A refused count leaves the object that the property addresses
        // as it was, and makes none.
        EXPECT_EQ(countsOf(kind, made), c.written ? c.written : "none") << made;
        if (c.written) {
            EXPECT_EQ(countsOf(kind, set), c.written) << set;
        }
        EXPECT_EQ(slices != 0 || stacks != 0, !c.written) << set;
    }
    vorn::clearHistory();
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

// Canonical ticks are counted at each draw; the count the user aims at
// stays, so the macro written before the first draw is the one written
// after it.
TEST_F(DrawnCountsTest, TickCountStaysWhatTheUserSet) {
    runOk("NewTrivex/N=Ticks/W=(20,20,320,240)");
    const HWND window = windowNamed("Ticks");
    runOk("ModifyTrivex startRecMacro");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,ticks,3}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,tickmarkType,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,canonicalIncrement,0.25}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,numTicks,9}");
    auto tickLines = [this, window] {
        return macroLinesWith(window, {"numTicks", "tickmarkType"});
    };
    const std::vector<std::string> undrawn = tickLines();
    EXPECT_NE(std::find(undrawn.begin(), undrawn.end(),
                        "\tModifyTrivex ModifyObject=ax,property={0,numTicks,9}"),
              undrawn.end());
    runOk("ModifyTrivex endRecMacro");
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(tickLines(), undrawn);
}

}  // namespace
