// Counts that a draw loops over (subdivisions, angular steps, texture
// sizes, ticks, grid lines) take values up to what a draw can do: each at
// its bound is taken and the window draws it; one above is refused with
// 823 and the window's macro stays as it was. The tick count that the user
// set is what the macro writes, whether the window has drawn or not.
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

TEST_F(DrawnCountsTest, CountsBeyondWhatADrawCanDoAreRefused) {
    const HWND window = buildScene();
    ASSERT_TRUE(window);
    // The command with its count left for the value, the largest count
    // taken, and the macro's text for it.
    const struct {
        const char* command;
        int bound;
        const char* written;
    } cases[] = {
        {"ModifyObject=ball property={ SLICES,%}", 1000, "sphere={0.5,1000,7}"},
        {"ModifyObject=ball property={ STACKS,%}", 1000, "sphere={0.5,1000,1000}"},
        {"ModifyObject=can property={ SLICES,%}", 1000, "cylinder={0.5,0.25,1,1000,3}"},
        {"ModifyObject=plate property={ STACKS,%}", 1000, "disk={0.2,1,8,1000,15,90}"},
        {"ModifyObject=wedge property={ slices,%}", 10000, " slices,10000}"},
        {"ModifyObject=skin property={ WIDTH,%}", 16384, " WIDTH,16384}"},
        {"ModifyObject=skin property={ HEIGHT,%}", 16384, " HEIGHT,16384}"},
        {"ModifyObject=ax,property={0,numTicks,%}", 100, "{0,numTicks,100}"},
        {"ModifyObject=ax,property={0,gridPrimaryCount,%}", 4096, "{0,gridPrimaryCount,4096}"},
        {"ModifyObject=ax,property={0,gridSecondaryCount,%}", 4096, "{0,gridSecondaryCount,4096}"},
        {"ModifyObject=cs property={ tickMarks,0,1,%}", 100, " tickMarks,0,1,100}"},
    };
    auto command = [](const char* pattern, const std::string& count) {
        std::string text = std::string("ModifyTrivex ") + pattern;
        return text.replace(text.find('%'), 1, count);
    };
    for (const auto& c : cases) {
        for (const std::string& count :
             {std::to_string(c.bound + 1), std::string("2147483648"), std::string("1e999")}) {
            const std::string line = command(c.command, count);
            const std::string before = macroOf(window);
            EXPECT_EQ(run(line), kOutOfRange) << line;
            EXPECT_TRUE(macroOf(window) == before) << line;
        }
        const std::string line = command(c.command, std::to_string(c.bound));
        runOk(line);
        EXPECT_NE(macroOf(window).find(c.written), std::string::npos) << line;
    }
    // The whole scene at its bounds draws, without a word from GL.
    vorn::clearHistory();
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();

    // A quadric's creation list is held to the same bounds; nothing is made.
    const std::string before = macroOf(window);
    EXPECT_EQ(run("AppendToTrivex sphere={1,1001,5},name=big"), kOutOfRange);
    EXPECT_EQ(run("AppendToTrivex cylinder={1,1,1,5,1e999},name=big"), kOutOfRange);
    EXPECT_EQ(run("AppendToTrivex disk={0,1,2147483648,5,0,360},name=big"), kOutOfRange);
    EXPECT_TRUE(macroOf(window) == before);
    EXPECT_EQ(objectNames().find("big"), std::string::npos);
    runOk("AppendToTrivex sphere={1,1000,1000},name=big");

    // No count at all would aim at ticks on every unit of the range.
    EXPECT_EQ(run("ModifyTrivex ModifyObject=ax,property={1,numTicks,0}"), kOutOfRange);
    EXPECT_EQ(run("ModifyTrivex ModifyObject=ax,property={1,numTicks,NaN}"), kOutOfRange);
    runOk("ModifyTrivex ModifyObject=ax,property={1,numTicks,1}");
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
