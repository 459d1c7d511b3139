// FindAPeak through the host's command line: the fractional peak positions of
// sampled parabolas (whose vertices are known exactly, and which a box
// average only lowers), ranges in points and X and both directions, the
// level test, baselines, non-finite data, the outputs and every check.
#include "RidgelFixture.h"

#include "RidgelErrors.h"

#include <cstdio>
#include <string>

namespace {

using namespace ridgeltest;

class FindAPeakTest : public RidgelTest {
protected:
    void expectNotFound(double offset, double delta) {
        EXPECT_EQ(numVar("V_Flag"), 1);
        EXPECT_EQ(numVar("V_peakP"), -1);
        EXPECT_EQ(numVar("V_peakX"), offset - delta) << "the X of point -1";
    }
};

TEST_F(FindAPeakTest, ParabolaPeakIsFoundAtItsVertex) {
    struct Case {
        const char* make;
        const char* command;
        double peak;
        double tol;
    };
    // Two peaks of heights 5 (at 20.3) and 10 (at 70.6), a V-shaped valley
    // between them.
    const char* twoPeaks = "Make/O/D/N=100 src = max(5 - (p - 20.3)^2, 10 - (p - 70.6)^2)";
    const Case cases[] = {
        {"Make/O/D/N=100 src = -((p - 10.3)^2)", "FindAPeak -100, 1, 1, src", 10.3, 1e-12},
        {"Make/O/D/N=100 src = -((p - 10.3)^2)", "FindAPeak NaN, 1, 3, src", 10.3, 1e-12},
        {"Make/O/D/N=100 src = -((p - 10.3)^2)", "FindAPeak -100, 1, 4, src", 10.3, 1e-12},
        {"Make/O/N=100 src = -((p - 10.3)^2)", "FindAPeak -100, 1, 3, src", 10.3, 1e-5},
        {"Make/O/D/N=100 src = -((p - 57.85)^2)", "FindAPeak -100, 1, 9, src", 57.85, 1e-11},
        {"Make/O/D/N=100 src = (p - 20.7)^2 + 1", "FindAPeak 30, 2, 1, src", 20.7, 1e-12},
        {"Make/O/D/N=100 src = (p - 20.7)^2 + 1", "FindAPeak NaN, 2, 5, src", 20.7, 1e-12},
        {"Make/O/D/N=100 src = (p - 20.7)^2 + 1", "FindAPeak 30, 2.9, 1, src", 20.7, 1e-12},
        {twoPeaks, "FindAPeak NaN, 1, 1, src", 20.3, 1e-12},
        {twoPeaks, "FindAPeak 4.5, 1, 1, src", 20.3, 1e-12},
        {twoPeaks, "FindAPeak 7, 1, 1, src", 70.6, 1e-12},
        {twoPeaks, "FindAPeak NaN, 1, 1, src[99, 0]", 70.6, 1e-12},
        {twoPeaks, "FindAPeak NaN, 1, 1, src[50, 1]", 20.3, 1e-12},
        {twoPeaks, "FindAPeak NaN, 1, 1, src[30, 99]", 70.6, 1e-12},
        {twoPeaks, "FindAPeak NaN, 1, 3, src[18, 99]", 20.3, 1e-12},
        // An exact integer vertex: the derivative is zero at the first point
        // tested.
        {"Make/O/D src = {0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0}", "FindAPeak NaN, 1, 1, src[3, 10]", 3,
         0},
        {"Make/O/D src = {0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0}", "FindAPeak NaN, 1, 1, src", 3, 0},
        // Missing values far from the peak blind the search only near them.
        {"Make/O/D/N=100 src = -((p - 30.3)^2); src[5] = NaN", "FindAPeak NaN, 1, 3, src", 30.3,
         1e-12},
        {"Make/O/D/N=100 src = -((p - 30.3)^2); src[5] = NaN; src[6] = NaN",
         "FindAPeak -1000, 1, 1, src", 30.3, 1e-12},
        {"Make/O/N=100 src = -((p - 30.3)^2); src[2] = NaN", "FindAPeak -1000, 1, 4, src", 30.3,
         1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + " / " + c.command);
        runOk(c.make);
        runOk("SetScale/P x 4, 0.5, \"s\", src");
        runOk(c.command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_TRUE(near(numVar("V_peakP"), c.peak, c.tol));
        EXPECT_TRUE(near(numVar("V_peakX"), 4 + 0.5 * c.peak, c.tol));
    }
}

TEST_F(FindAPeakTest, BaselineIsSubtractedBeforeTheLevelTest) {
    runOk("Make/O/D/N=100 src = max(5 - (p - 20.3)^2, 10 - (p - 70.6)^2)");
    runOk("Make/O/D/N=100 flat = 2");
    runOk("Make/O/D/N=100 tilt = p / 10");
    runOk("Make/O/N=100 flat32 = 2");
    struct Case {
        const char* command;
        double peak;
    };
    const Case cases[] = {
        {"FindAPeak 4, 1, 1, src", 20.3},
        {"FindAPeak/B=flat 4, 1, 1, src", 70.6},
        {"FindAPeak/B=flat32 4, 1, 1, src", 70.6},
        {"FindAPeak/B=flat 2.5, 1, 1, src", 20.3},
        // A linear baseline moves the vertex of a parabola by half its slope.
        {"FindAPeak/B=tilt NaN, 1, 1, src", 20.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runOk(c.command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_TRUE(near(numVar("V_peakP"), c.peak, 1e-12));
    }
    // A baseline that is the source leaves nothing to find.
    runOk("FindAPeak/B=src NaN, 1, 1, src");
    expectNotFound(0, 1);
}

TEST_F(FindAPeakTest, NoPeakLeavesTheNotFoundOutputs) {
    struct Case {
        const char* make;
        const char* command;
    };
    const Case cases[] = {
        {"Make/O/D/N=50 src = -p", "FindAPeak NaN, 1, 1, src"},
        {"Make/O/D/N=50 src = p", "FindAPeak NaN, 2, 1, src"},
        {"Make/O/D/N=50 src = -((p - 10.3)^2)", "FindAPeak 1, 1, 1, src"},  // too low
        {"Make/O/D/N=50 src = -((p - 10.3)^2)",
         "FindAPeak NaN, 2, 1, src[1, 30]"},  // wrong polarity
        {"Make/O/D/N=50 src = -((p - 10.3)^2)", "FindAPeak NaN, 1, 1, src[15, 49]"},
        {"Make/O/D/N=50 src = NaN", "FindAPeak NaN, 1, 1, src"},
        {"Make/O/D/N=50 src = 7", "FindAPeak NaN, 1, 1, src"},  // flat: no curvature
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + " / " + c.command);
        runOk(c.make);
        runOk("SetScale/P x 2, 0.25, \"\", src");
        runOk(c.command);
        expectNotFound(2, 0.25);
    }
}

// The last position of a walk interpolates the derivative's zero up to a
// point beyond it; past the wave's end the smoothed values repeat the last
// one, so a ramp "peaked" one point past its end.
TEST_F(FindAPeakTest, APeakIsReportedOnlyInsideTheSearchedRange) {
    struct Case {
        const char* make;
        const char* command;
    };
    const Case cases[] = {
        {"Make/O/D/N=10 src = p", "FindAPeak 0.5, 1, 1, src"},
        {"Make/O/D/N=10 src = 10 - p", "FindAPeak 100, 2, 1, src"},
        {"Make/O/D/N=10 src = p", "FindAPeak NaN, 1, 3, src"},
        {"Make/O/D/N=40 src = p", "FindAPeak NaN, 1, 1, src[5, 20]"},
        {"Make/O/D/N=40 src = -p", "FindAPeak NaN, 1, 1, src[20, 5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + " / " + c.command);
        runOk(c.make);
        runOk(c.command);
        expectNotFound(0, 1);
    }
    // A vertex inside the range, near its end, is still found.
    runOk("Make/O/D/N=10 src = -((p - 7.6)^2)");
    runOk("FindAPeak NaN, 1, 1, src");
    EXPECT_EQ(numVar("V_Flag"), 0);
    EXPECT_TRUE(near(numVar("V_peakP"), 7.6, 1e-12));
}

// The sign test of the derivatives is read from their signs: their product
// underflowed to 0 for data below about 1e-162, which made every position a
// candidate.
TEST_F(FindAPeakTest, TinyDataFindTheirPeak) {
    for (const char* height : {"1e-150", "1e-170", "1e-250", "1e-300", "1e-310", "1e-318"}) {
        SCOPED_TRACE(height);
        runOk(std::string("Make/O/D/N=100 src = ") + height + " * exp(-((p - 50) / 8)^2)");
        runOk("FindAPeak 0, 1, 1, src");
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_TRUE(near(numVar("V_peakP"), 50, 0.5));
    }
}

// A strictly falling tail has no peak, however small its values: the
// smoothing kept a residue of the Gaussian's top that turned the tail at
// points 19 to 21 into 0, and a "negative peak" appeared at 21.
TEST_F(FindAPeakTest, AGaussiansTailHasNoPeak) {
    runOk("Make/O/D/N=24 g = exp(-((p-10)/1)^2)");
    for (const char* command : {"FindAPeak 0, 2, 1, g[15,23]", "FindAPeak NaN, 2, 1, g[15,23]",
                                "FindAPeak NaN, 1, 1, g[12,23]", "FindAPeak NaN, 2, 3, g[15,23]"}) {
        SCOPED_TRACE(command);
        runOk(command);
        expectNotFound(0, 1);
    }
}

// Near the largest doubles the differences of the smoothed values overflow;
// the peak is found where it is found in the same shape at ordinary size.
TEST_F(FindAPeakTest, DataNearTheLargestDoublesFindTheirPeak) {
    const std::string shape = "(2 * exp(-((p - 50.3) / 1.2)^2) - 1)";
    for (const char* command : {"FindAPeak NaN, 1, 1, src", "FindAPeak NaN, 1, 2, src",
                                "FindAPeak 0, 1, 1, src[99, 0]"}) {
        SCOPED_TRACE(command);
        runOk("Make/O/D/N=100 src = 1.7 * " + shape);
        runOk(command);
        ASSERT_EQ(numVar("V_Flag"), 0);
        const double ordinary = numVar("V_peakP");
        runOk("Make/O/D/N=100 src = 1.7e308 * " + shape);
        runOk(command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_TRUE(near(numVar("V_peakP"), ordinary, 1e-12));
    }
}

// A difference of smoothed values that overflows beside one that is zero
// still marks the derivative's change of sign: the data divided by 16 find
// their peak at point 3, and so must the data themselves; likewise the
// mirrored valley, and the walk from the other end.
TEST_F(FindAPeakTest, AnOverflowingDifferenceBesideAZeroIsASignChange) {
    const double values[] = {0, -1e308, 1.7e308, 1.7e308, 1.7e308, -1e308, 0, 0};
    // The wave of the values times factor.
    const auto make = [&](double factor) {
        std::string list;
        for (double v : values) {
            char number[32];
            std::snprintf(number, sizeof number, "%.17g", v * factor);
            list += (list.empty() ? "" : ", ") + std::string(number);
        }
        runOk("Make/O/D/N=8 src = {" + list + "}");
    };
    // Walking down from point 7, the first peak is the stretch of zeros at
    // the end, before the fall to -1e308.
    struct Case {
        double sign;
        const char* command;
        double peak;
    };
    const Case cases[] = {
        {1, "FindAPeak NaN, 1, 1, src[0,7]", 3},  {1, "FindAPeak 1e307, 1, 1, src", 3},
        {-1, "FindAPeak NaN, 2, 1, src[0,7]", 3}, {1, "FindAPeak NaN, 1, 1, src[7,0]", 7},
        {-1, "FindAPeak NaN, 2, 1, src[7,0]", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sign << " / " << c.command);
        make(c.sign / 16);
        runOk(c.command);
        ASSERT_EQ(numVar("V_Flag"), 0);
        const double scaledDown = numVar("V_peakP");
        EXPECT_EQ(scaledDown, c.peak);
        make(c.sign);
        runOk(c.command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_EQ(numVar("V_peakP"), scaledDown);
    }
}

// With /B the data less the baseline can overflow where both are finite
// (1.6e308 less -1e308): the data divided by 16 find their peak at point 3,
// and so must the data themselves; likewise the mirrored valley, the walk
// from the other end and a wider box.
TEST_F(FindAPeakTest, ADifferenceWithTheBaselineThatOverflowsFindsThePeak) {
    const std::vector<double> src = {0, 0, 1e308, 1.6e308, 1e308, 0, 0, 0, 0, 0};
    const std::vector<double> bw = {0, 0, -1e308, -1e308, -1e308, 0, 0, 0, 0, 0};
    const auto make = [&](double factor) {
        std::vector<double> a = src, b = bw;
        for (double& v : a) v *= factor;
        for (double& v : b) v *= factor;
        makeWave("src", a);
        makeWave("bw", b);
    };
    struct Case {
        double sign;
        const char* command;
    };
    const Case cases[] = {
        {1, "FindAPeak/B=bw NaN, 1, 1, src"},  {1, "FindAPeak/B=bw 0, 1, 1, src"},
        {-1, "FindAPeak/B=bw NaN, 2, 1, src"}, {1, "FindAPeak/B=bw NaN, 1, 1, src[9,0]"},
        {1, "FindAPeak/B=bw NaN, 1, 3, src"},  {-1, "FindAPeak/B=bw 0, 2, 2, src[9,1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sign << " / " << c.command);
        make(c.sign / 16);
        runOk(c.command);
        ASSERT_EQ(numVar("V_Flag"), 0);
        const double scaledDown = numVar("V_peakP");
        EXPECT_TRUE(near(scaledDown, 3, 0.5));
        make(c.sign);
        runOk(c.command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_EQ(numVar("V_peakP"), scaledDown);
    }
}

// Means of a constant over windows of different counts (at the wave's
// ends) differ in their last bits; that is no curvature.
TEST_F(FindAPeakTest, AConstantWaveOrStretchHasNoPeak) {
    struct Case {
        const char* make;
        const char* command;
    };
    const Case cases[] = {
        {"Make/O/D/N=1000 src = 0.1", "FindAPeak NaN, 1, 5, src"},
        {"Make/O/D/N=1000 src = 0.1", "FindAPeak NaN, 2, 5, src"},
        {"Make/O/D/N=1000 src = 3.3", "FindAPeak NaN, 1, 101, src"},
        {"Make/O/D/N=1000 src = 3.3", "FindAPeak NaN, 2, 101, src[999, 0]"},
        {"Make/O/N=1000 src = 0.7", "FindAPeak NaN, 1, 9, src"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + " / " + c.command);
        runOk(c.make);
        runOk(c.command);
        expectNotFound(0, 1);
    }
    // A constant stretch at either end, a peak between: the peak.
    runOk("Make/O/D/N=1000 src = 0.1 + (p > 300) * (p < 700) * exp(-((p - 500.25) / 40)^2)");
    for (const char* command :
         {"FindAPeak NaN, 1, 101, src", "FindAPeak NaN, 1, 101, src[999, 0]"}) {
        SCOPED_TRACE(command);
        runOk(command);
        EXPECT_EQ(numVar("V_Flag"), 0);
        EXPECT_TRUE(near(numVar("V_peakP"), 500.25, 0.5));
    }
}

TEST_F(FindAPeakTest, RangesOfFewerThanFourPointsAreRefused) {
    runOk("Make/O/D/N=20 src = -((p - 10.3)^2)");
    runOk("SetScale/P x 1, 2, \"\", src");
    struct Case {
        const char* command;
        int code;
    };
    const Case cases[] = {
        {"FindAPeak NaN, 1, 1, src[10, 13]", 0},  // four points
        {"FindAPeak NaN, 1, 1, src[13, 10]", 0},
        {"FindAPeak NaN, 1, 1, src[10, 12]", ridgel::ERR_TOO_FEW_POINTS},
        {"FindAPeak NaN, 1, 1, src[0, 4]", 0},  // point 0 is never the start
        {"FindAPeak NaN, 1, 1, src[0, 3]", ridgel::ERR_TOO_FEW_POINTS},
        {"FindAPeak NaN, 1, 1, src[16, 40]", 0},  // clipped to 16..19
        {"FindAPeak NaN, 1, 1, src[17, 40]", ridgel::ERR_TOO_FEW_POINTS},
        {"FindAPeak NaN, 1, 1, src(21, 29)", 0},  // X 21..29 is points 10..14
        {"FindAPeak NaN, 1, 1, src(21, 25)", ridgel::ERR_TOO_FEW_POINTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command), c.code);
        if (c.code) expectNotFound(1, 2);
    }
    runOk("Make/O/D/N=4 four = p");
    EXPECT_EQ(run("FindAPeak NaN, 1, 1, four"), ridgel::ERR_TOO_FEW_POINTS);
    EXPECT_EQ(vorn::commandErrorText(ridgel::ERR_TOO_FEW_POINTS),
              "Too few points in wave or wave range; need more than three points!");
    runOk("Make/O/D/N=5 five = -((p - 2.5)^2)");
    runOk("FindAPeak NaN, 1, 1, five");
}

TEST_F(FindAPeakTest, ChecksComeFirstAndWriteNothing) {
    runOk("Make/O/D/N=20 src = -((p - 10.3)^2)");
    runOk("Make/O/D/N=19 short");
    runOk("Make/O/C/N=20 cplx");
    runOk("Make/O/W/N=20 int16w");
    runOk("Make/O/T/N=20 txt");
    runOk("Make/O/D/N=20 base = 0");
    runOk("FindAPeak NaN, 1, 1, src");
    ASSERT_TRUE(near(numVar("V_peakP"), 10.3, 1e-12));
    struct Case {
        const char* command;
        int code;
    };
    const Case cases[] = {
        {"FindAPeak NaN, 3, 1, src", ridgel::ERR_BAD_POLARITY},
        {"FindAPeak NaN, 0, 1, src", ridgel::ERR_BAD_POLARITY},
        {"FindAPeak NaN, -1, 1, src", ridgel::ERR_BAD_POLARITY},
        {"FindAPeak NaN, NaN, 1, src", ridgel::ERR_BAD_POLARITY},
        {"FindAPeak NaN, 1, 0, src", ridgel::ERR_BAD_BOX_WIDTH},
        {"FindAPeak NaN, 1, -3, src", ridgel::ERR_BAD_BOX_WIDTH},
        {"FindAPeak/B=short NaN, 1, 1, src", ridgel::ERR_BASE_LENGTH},
        {"FindAPeak NaN, 1, 1, cplx", ridgel::ERR_NOT_FLOAT_WAVE},
        {"FindAPeak NaN, 1, 1, int16w", ridgel::ERR_NOT_FLOAT_WAVE},
        {"FindAPeak NaN, 1, 1, txt", ridgel::ERR_TEXT_WAVE},
        {"FindAPeak/B=cplx NaN, 1, 1, src", ridgel::ERR_NOT_FLOAT_WAVE},
        {"FindAPeak/B=txt NaN, 1, 1, src", ridgel::ERR_TEXT_WAVE},
        // In order: baseline, polarity, box width, source, range, length.
        {"FindAPeak/B=cplx NaN, 3, 0, txt", ridgel::ERR_NOT_FLOAT_WAVE},
        {"FindAPeak/B=base NaN, 3, 0, txt", ridgel::ERR_BAD_POLARITY},
        {"FindAPeak/B=base NaN, 1, 0, txt", ridgel::ERR_BAD_BOX_WIDTH},
        {"FindAPeak/B=short NaN, 1, 1, txt", ridgel::ERR_TEXT_WAVE},
        {"FindAPeak/B=short NaN, 1, 1, src[NaN, 5]", 414},  // Vorn's code for the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command), c.code);
        EXPECT_EQ(numVar("V_Flag"), 0) << "the outputs of the last search stay";
        EXPECT_TRUE(near(numVar("V_peakP"), 10.3, 1e-12));
    }
    EXPECT_EQ(run("FindAPeak NaN, 3, 1, src"), ridgel::ERR_BAD_POLARITY);
    EXPECT_EQ(vorn::commandErrorText(ridgel::ERR_BAD_POLARITY),
              "Polarity parameter must be 1 (positive) or 2 (negative)");
}

}  // namespace
