// A saved experiment rebuilds a colour scale with settings off their
// defaults and axes whose label font has a quote in its name exactly as
// they were: every number reads back as the same number, every text as the
// same text.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trivextest;

class ExactRoundTripTest : public TrivexTest {};

TEST_F(ExactRoundTripTest, ColourScaleAndQuotedFontComeBackExactly) {
    runOk("NewTrivex/N=Plot");
    runOk("AppendToTrivex/D colorScale=cs");
    const char* const settings[] = {"width,0.125",           "alpha,0.3",
                                    "frameLineWidth,1.7",    "offset,0.1234567,2,3",
                                    "rotation,12.5,0,-7.25", "position,0.1234567,0,-1,0,0,1",
                                    "scale,1.5,2,0.3",       "tickMarks,-2.5,1e-7,8",
                                    "tickLength,0.033",      "extrude,0.0125",
                                    "axisRGB,0.3,0.2,0.1",   "fontScale,1.3"};
    for (const char* s : settings)
        runOk(std::string("ModifyTrivex ModifyObject=cs property={") + s + "}");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISLABEL,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,AXISLABELFONT,\"A\\\"B\"}");

    const std::string before = windowMacro("Plot");
    const std::string p = "\tModifyTrivex ModifyObject=cs property={";
    for (const char* line :
         {" width,0.125}", " alpha,0.3}", " frameLineWidth,1.7}", " offset,0.1234567,2,3}",
          " rotation,12.5,0,-7.25}", " position,0.1234567,0,-1,0,0,1}", " scale,1.5,2,0.3}",
          " tickMarks,-2.5,1e-07,8}", " tickLength,0.033}", " extrude,0.0125}",
          " axisRGB,0.3,0.2,0.1}", " fontScale,1.3}"})
        EXPECT_NE(before.find(p + line), std::string::npos) << line << "\n" << before;
    EXPECT_NE(before.find("{0,axisLabelFont,\"A\\\"B\"}"), std::string::npos) << before;

    const std::string path = saveWindowMacros("exact-round-trip.vorn", {"Plot"});
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Plot"), before);
}

// The largest and the smallest numbers a single-precision field holds:
// each is taken, written as the text that reads back as the same float
// ("3.40282347e+38" lies above the largest float as a double, and is no
// number beyond the field), and the saved window rebuilds with them.
TEST_F(ExactRoundTripTest, LargestAndSmallestFloatsComeBack) {
    runOk("NewTrivex/N=Plot");
    runOk("AppendToTrivex/D light=Positional,name=lamp");
    runOk("AppendToTrivex/D colorScale=cs");
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"ModifyTrivex light=lamp property={constAttenuation=3.4028234663852886e38}",
         "constAttenuation=3.40282347e+38}"},
        {"ModifyTrivex light=lamp property={linearAttenuation=3.40282347e+38}",
         "linearAttenuation=3.40282347e+38}"},
        {"ModifyTrivex light=lamp property={quadraticAttenuation=1.401298464324817e-45}",
         "quadraticAttenuation=1.4013e-45}"},
        {"ModifyTrivex ModifyObject=cs property={ width,3.4028235e38}", " width,3.40282347e+38}"},
        {"ModifyTrivex ModifyObject=cs property={ offset,-3.40282347e+38,0,0}",
         " offset,-3.40282347e+38,0,0}"},
    };
    for (const auto& c : cases) runOk(c.command);
    const std::string before = windowMacro("Plot");
    for (const auto& c : cases) EXPECT_NE(before.find(c.line), std::string::npos) << c.line;

    const std::string path = saveWindowMacros("largest-floats.vorn", {"Plot"});
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Plot"), before);
}

}  // namespace
