// EstimatePeakSizes through the host's command line: the edges and widths of
// sampled Gaussians against their analytic half-level crossings, peaks whose
// edges run into each other, the maximum width, the scratch edges wave, and
// the table of checks.
#include "RidgelFixture.h"

#include "RidgelErrors.h"

#include <algorithm>
#include <iomanip>
#include <limits>

namespace {

using namespace ridgeltest;

class EstimatePeakSizesTest : public RidgelTest {
protected:
    void expectValues(const std::string& wave, const std::vector<double>& expected,
                      double tol = 0) {
        const std::vector<double> got = waveValues(wave);
        ASSERT_GE(got.size(), expected.size()) << wave;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(near(got[i], expected[i], tol)) << wave << "[" << i << "]";
    }
};

// A Gaussian of amplitude 10 and width sigma sampled at the integers: with
// box 1 the level at pct percent of the peak value is crossed between the
// points at c +- sigma * sqrt(2 ln(100 / pct)), so the edges are the first
// points beyond those.
TEST_F(EstimatePeakSizesTest, GaussianEdgesAreTheFirstPointsBelowTheLevel) {
    struct Case {
        double centre;  // an integer: the sampled maximum is 10
        double sigma;
        double pct;
        const char* xMode;  // "scale": delta 0.2, offset 3; "wave": X = p^2 / 10
    };
    const Case cases[] = {
        {50, 5, 50, "scale"}, {50, 5, 50, "wave"},  {40, 3.3, 25, "scale"},
        {61, 8, 80, "wave"},  {30, 2, 10, "scale"}, {70, 6.5, 60, "scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "centre " << c.centre << ", sigma " << c.sigma << ", "
                                          << c.pct << "%, X by " << c.xMode);
        const std::string sigma = std::to_string(c.sigma);
        runOk("Make/O/D/N=101 g = 10 * exp(-((p - " + std::to_string(c.centre) + ")^2) / (2 * " +
              sigma + "^2))");
        runOk("SetScale/P x 3, 0.2, \"\", g");
        runOk("Make/O/D/N=101 gx = p^2 / 10");
        makeWave("ctr", {c.centre + 0.3});  // rounds to the sampled maximum
        makeWave("amp", {0});
        makeWave("wid", {0});
        makeWave("edg", {0, 0});
        const bool xWave = std::string(c.xMode) == "wave";
        runOk(std::string("EstimatePeakSizes/E=edg") + (xWave ? "/X=gx " : " ") +
              std::to_string(c.pct) + ", 1000, 1, 1, ctr, g, amp, wid");

        const double s = c.sigma * std::sqrt(2 * std::log(100 / c.pct));
        const double right = std::floor(c.centre + s) + 1;
        const double left = std::ceil(c.centre - s) - 1;
        expectValues("amp", {10}, 1e-15);
        expectValues("edg", {right, left});
        const double width = xWave ? (right * right - left * left) / 10 : (right - left) * 0.2;
        expectValues("wid", {width}, 1e-12);
    }
}

// With a wider box the amplitude is the box average at the centre and the
// edges are where the box averages cross the level, found here by summing
// each window directly.
// The level crossing is read from the signs: the product of two tiny
// differences underflowed to 0, and the edges of a peak of 1e-170 were
// never found.
TEST_F(EstimatePeakSizesTest, TinyPeaksHaveTheEdgesOfTheirShape) {
    makeWave("ctr", {50});
    makeWave("amp", {0});
    makeWave("wid", {0});
    makeWave("edg", {0, 0});
    runOk("Make/O/D/N=101 g = exp(-((p - 50) / 6)^2)");
    runOk("EstimatePeakSizes/E=edg 50, 1000, 1, 1, ctr, g, amp, wid");
    const std::vector<double> edges = waveValues("edg");
    for (const char* height : {"1e-170", "1e-250", "1e-300"}) {
        SCOPED_TRACE(height);
        runOk(std::string("Make/O/D/N=101 g = ") + height + " * exp(-((p - 50) / 6)^2)");
        runOk("EstimatePeakSizes/E=edg 50, 1000, 1, 1, ctr, g, amp, wid");
        expectValues("edg", edges);
    }
}

TEST_F(EstimatePeakSizesTest, BoxAveragedGaussianWithBaseline) {
    for (int box : {3, 4, 9}) {
        SCOPED_TRACE(box);
        runOk("Make/O/D/N=80 g = 10 * exp(-((p - 37)^2) / 50) + 0.05 * p + 3");
        runOk("Make/O/N=80 base = 0.05 * p + 3");
        std::vector<double> net = waveValues("g");
        const std::vector<double> b = waveValues("base");
        for (size_t i = 0; i < net.size(); ++i) net[i] -= b[i];
        makeWave("ctr", {37});
        makeWave("amp", {0});
        makeWave("wid", {0});
        runOk("EstimatePeakSizes/B=base 40, 1000, " + std::to_string(box) +
              ", 1, ctr, g, amp, wid");

        const int64_t w = pointsOfBox(box);
        const double amplitude = windowMean(net, 37, w);
        const double level = 0.4 * amplitude;
        int64_t right = 38, left = 36;
        while (right < 79 && windowMean(net, right, w) >= level) ++right;
        while (left > 0 && windowMean(net, left, w) >= level) --left;
        ASSERT_LT(right, 79);
        ASSERT_GT(left, 0);
        expectValues("amp", {amplitude}, 1e-12);
        expectValues("wid", {static_cast<double>(right - left)}, 0);
    }
}

// Peaks listed in both orders; the first edge of each lies towards the next
// centre of the list.
TEST_F(EstimatePeakSizesTest, EdgesThatRunIntoANeighbourAreShared) {
    // Point:                    0  1  2  3  4  5  6  7  8  9 10 11 12  13 14
    const std::vector<double> nearEdge = {0, 0, 0, 0, 1, 4, 3, 3, 3, 6, 7, 8, 10, 4, 0};
    const std::vector<double> noEdge = {0, 0, 0, 0, 1, 6, 5.5, 5.5, 5.5, 6, 7, 8, 10, 4, 0};
    struct Case {
        const char* what;
        const std::vector<double>* data;
        std::vector<double> centres, edges, amplitudes, widths;
        bool xWave;
    };
    const Case cases[] = {
        // Peak 0's right walk meets centre 12; peak 1's own left edge (8)
        // lies nearer to 5 than the midpoint 8.5 does.
        {"the neighbour's edge", &nearEdge, {5, 12}, {8, 4, 13, 8}, {4, 10}, {2, 2.5}, false},
        {"listed downwards", &nearEdge, {12, 5}, {8, 13, 4, 8}, {10, 4}, {2.5, 2}, false},
        // Both walks meet the other centre (5.5 lies above peak 1's level
        // of 5): both get the midpoint.
        {"the midpoint", &noEdge, {5, 12}, {8.5, 4, 13, 8.5}, {6, 10}, {2.25, 2.25}, false},
        {"the midpoint in X", &noEdge, {5, 12}, {8.5, 4, 13, 8.5}, {6, 10}, {65, 88}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeWave("d", *c.data);
        runOk("SetScale/P x 100, 0.5, \"\", d");
        runOk("Make/O/D/N=15 dx = p^2");
        makeWave("ctr", c.centres);
        makeWave("amp", {0, 0}, 2);
        makeWave("wid", {0, 0}, 2);
        makeWave("edg", {0, 0, 0, 0, -7});
        runOk(std::string("EstimatePeakSizes/E=edg") + (c.xWave ? "/X=dx" : "") +
              " 50, 1000, 1, 2, ctr, d, amp, wid");
        expectValues("edg", c.edges);
        EXPECT_EQ(waveValues("edg")[4], -7) << "points after 2 * npks are left alone";
        expectValues("amp", c.amplitudes);
        expectValues("wid", c.widths);
    }
}

// A smoothed value exactly on the level is an edge: the walk stopped only
// where the data crossed it, so plain integer data ran past their edge to
// the end of the wave (edges 9 and 0). The walks from a centre of 2 with
// level 1 (half of 2), for values at points 1 and 3 on, just above and just
// below the level; and a peak of amplitude 0, whose level its neighbours
// touch.
TEST_F(EstimatePeakSizesTest, AValueOnTheLevelIsAnEdge) {
    const double above = std::nextafter(1.0, 2.0), below = std::nextafter(1.0, 0.0);
    struct Case {
        double shoulder;  // the value at points 1 and 3
        double top;       // the value at point 2
        double right, left;
    };
    const Case cases[] = {
        {1, 2, 3, 1}, {0.9, 2, 3, 1}, {below, 2, 3, 1}, {above, 2, 4, 0}, {0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << c.shoulder << " " << c.top);
        makeWave("pk", {0, c.shoulder, c.top, c.shoulder, 0, 0, 0, 0, 0, 0});
        makeWave("ctr", {2});
        makeWave("amp", {0});
        makeWave("wid", {0});
        makeWave("edg", {0, 0});
        runOk("EstimatePeakSizes/E=edg 50, 1000, 1, 1, ctr, pk, amp, wid");
        expectValues("edg", {c.right, c.left});
        expectValues("wid", {c.right - c.left});
    }
}

// The level, amplitude x edgePct x 0.01, overflowed for amplitudes above
// the largest double / edgePct: no value crossed an infinite level, and
// both walks ran to the ends of the data. The same shape at 2^1020 times
// its size (and mirrored) has the edges and width it has at its own size.
TEST_F(EstimatePeakSizesTest, AmplitudesNearTheLargestDoublesHaveTheEdgesOfTheirShape) {
    const std::vector<double> shape = {0, 1, 2, 0.5, 0, 0, 0, 0, 0, 0};
    makeWave("ctr", {2});
    makeWave("amp", {0});
    makeWave("wid", {0});
    makeWave("edg", {0, 0});
    for (const char* pct : {"40", "99", "1"}) {
        std::vector<double> ownEdges;
        for (double scale : {1.0, 0x1p1020, -0x1p1020}) {
            SCOPED_TRACE(::testing::Message() << pct << "% at " << scale);
            std::vector<double> pk = shape;
            for (double& v : pk) v *= scale;
            makeWave("pk", pk);
            runOk(std::string("EstimatePeakSizes/E=edg ") + pct +
                  ", 1000, 1, 1, ctr, pk, amp, wid");
            if (scale == 1) ownEdges = waveValues("edg");
            ASSERT_EQ(ownEdges.size(), 2u);
            EXPECT_LT(ownEdges[0] - ownEdges[1], 9) << "the shape's own edges lie inside";
            expectValues("edg", ownEdges);
            expectValues("amp", {2 * scale});
            expectValues("wid", {ownEdges[0] - ownEdges[1]});
        }
    }
}

// With /B the data less the baseline can overflow where both are finite
// (1.6e308 less -1e308): the windows that held such a point were infinite
// and the walks ran to the ends. The data and baseline divided by 16 give
// the edges and widths of the data themselves, and amplitudes 16 times
// smaller (a box of 1 at the centre holds 2.6e308: infinity, as it is).
TEST_F(EstimatePeakSizesTest, ADifferenceWithTheBaselineThatOverflowsKeepsTheEdges) {
    const std::vector<double> src = {0, 0, 1e308, 1.6e308, 1e308, 0, 0, 0, 0, 0};
    const std::vector<double> bw = {0, 0, -1e308, -1e308, -1e308, 0, 0, 0, 0, 0};
    const auto make = [&](double factor) {
        std::vector<double> a = src, b = bw;
        for (double& v : a) v *= factor;
        for (double& v : b) v *= factor;
        makeWave("src", a);
        makeWave("bw", b);
    };
    makeWave("ctr", {3});
    makeWave("amp", {0});
    makeWave("wid", {0});
    makeWave("edg", {0, 0});
    for (const char* box : {"1", "9"}) {
        SCOPED_TRACE(box);
        const std::string command = std::string("EstimatePeakSizes/B=bw/E=edg 50, 1000, ") + box +
                                    ", 1, ctr, src, amp, wid";
        make(1.0 / 16);
        runOk(command);
        const std::vector<double> edges = waveValues("edg"), widths = waveValues("wid");
        const double amplitude = waveValues("amp")[0];
        EXPECT_LT(edges[0] - edges[1], 9) << "the shape's own edges lie inside";
        make(1);
        runOk(command);
        expectValues("edg", edges);
        expectValues("wid", widths);
        EXPECT_EQ(waveValues("amp")[0], 16 * amplitude);
    }
}

// Where the data less the baseline overflows, the amplitude is the mean of
// the differences' halves, doubled. 2^1022, the largest double and 2^1022
// less their negatives average 2^1024 - 2^972 / 3, which rounds to the
// largest double; the mean of the halves, rounded once for the sum and once
// for its quotient, came out one unit high and doubled to an infinity. A
// mean past the largest double stays infinite.
TEST_F(EstimatePeakSizesTest, AMeanAtTheTopOfTheDoublesIsGivenWithTheBaseline) {
    constexpr double kTop = std::numeric_limits<double>::max();
    struct Case {
        double beside, centre, amplitude;
        std::vector<double> edges;
    };
    makeWave("ctr", {3});
    makeWave("amp", {0});
    makeWave("wid", {0});
    makeWave("edg", {0, 0});
    for (const Case& c : {Case{0x1p1022, kTop, kTop, {5, 1}}, Case{-0x1p1022, -kTop, -kTop, {5, 1}},
                          Case{0x1p1023, 0x1p1023, kInf, {4, 2}}}) {
        SCOPED_TRACE(c.centre);
        std::vector<double> d(7, 0), bw(7, 0);
        d[2] = d[4] = c.beside;
        d[3] = c.centre;
        for (size_t i = 0; i < d.size(); ++i) bw[i] = -d[i];
        makeWave("d", d);
        makeWave("bw", bw);
        runOk("EstimatePeakSizes/E=edg/B=bw 75, 1e9, 3, 1, ctr, d, amp, wid");
        expectValues("amp", {c.amplitude});
        expectValues("edg", c.edges);
    }
}

TEST_F(EstimatePeakSizesTest, WalksStopAtHalfTheMaximumWidthOrTheEnds) {
    std::vector<double> plateau(30, 5);
    plateau[10] = 6;  // never falls to half of 6
    makeWave("d", plateau);
    makeWave("dx", [] {
        std::vector<double> x(30);
        for (size_t i = 0; i < x.size(); ++i) x[i] = 0.5 * static_cast<double>(i * i);
        return x;
    }());
    struct Case {
        const char* maxWidth;
        double delta;
        bool xWave;
        double right, left;
    };
    const Case cases[] = {
        {"6", 1, false, 13, 7},                                 // stops once 3 from the centre
        {"7", 1, false, 14, 6},      {"6", 0.5, false, 16, 4},  // distances are in X
        {"1e-320", 1, false, 11, 9},                            // the first step is always taken
        {"1000", 1, false, 29, 0},                              // the ends of the data
        {"40", 1, true, 12, 7},  // X = p^2 / 2: 22 from X(10) at 12, 25.5 at 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxWidth << " / " << c.delta);
        runOk("SetScale/P x 0, " + std::to_string(c.delta) + ", \"\", d");
        makeWave("ctr", {10});
        makeWave("amp", {0});
        makeWave("wid", {0});
        makeWave("edg", {0, 0});
        runOk(std::string("EstimatePeakSizes/E=edg") + (c.xWave ? "/X=dx " : " ") + "50, " +
              c.maxWidth + ", 1, 1, ctr, d, amp, wid");
        expectValues("edg", {c.right, c.left});
    }
    // A width that is not above 0 walks no step: no width to measure.
    for (const char* maxWidth : {"0", "NaN", "-1"}) {
        SCOPED_TRACE(maxWidth);
        makeWave("edg", {-3, -3});
        EXPECT_EQ(run(std::string("EstimatePeakSizes/E=edg 50, ") + maxWidth +
                      ", 1, 1, ctr, d, amp, wid"),
                  ridgel::ERR_BAD_MAX_WIDTH);
        expectValues("edg", {-3, -3});
    }
}

TEST_F(EstimatePeakSizesTest, ScratchEdgesWaveLivesOnlyWhenItExistedBefore) {
    runOk("Make/O/D/N=60 g = 10 * exp(-((p - 30)^2) / 32)");
    makeWave("ctr", {30});
    makeWave("amp", {0});
    makeWave("wid", {0});
    runOk("EstimatePeakSizes 50, 1000, 1, 1, ctr, g, amp, wid");
    EXPECT_FALSE(findWave("W_EstimateEdges")) << "a scratch wave made by the call is killed";
    const double width = waveValues("wid")[0];
    EXPECT_EQ(width, 10) << "first points beyond 30 +- 4.71";

    runOk("Make/O/N=1 W_EstimateEdges = 99");
    runOk("EstimatePeakSizes 50, 1000, 1, 1, ctr, g, amp, wid");
    ASSERT_TRUE(findWave("W_EstimateEdges"));
    EXPECT_EQ(waveType("W_EstimateEdges"), 4) << "remade as 64-bit floats";
    EXPECT_EQ(waveValues("W_EstimateEdges"), (std::vector<double>{35, 25}));

    // A refused centre is found before the scratch wave is made or any
    // peak is measured.
    runOk("KillWaves W_EstimateEdges");
    makeWave("ctr2", {30, -1.6});
    makeWave("amp2", {0, 0});
    makeWave("wid2", {-3, -3});
    EXPECT_EQ(run("EstimatePeakSizes 50, 1000, 1, 2, ctr2, g, amp2, wid2"),
              ridgel::ERR_CENTRE_OUTSIDE);
    EXPECT_FALSE(findWave("W_EstimateEdges"));
    EXPECT_EQ(waveValues("amp2"), (std::vector<double>{0, 0}));
    EXPECT_EQ(waveValues("wid2"), (std::vector<double>{-3, -3}));
}

// Without /E, a "W_EstimateEdges" that is one of the call's own waves is not
// made anew for the edges (which would wipe the data, or leave the baseline
// shorter than the data it was checked against): the call measures as with
// the wave under another name, and the wave keeps its own part.
TEST_F(EstimatePeakSizesTest, AScratchEdgesWaveThatTheCallUsesKeepsItsPart) {
    struct Case {
        const char* role;
        const char* command;  // W_EstimateEdges plays the role
        const char* copyOf;   // the wave it is a copy of
    };
    const Case cases[] = {
        {"peak", "EstimatePeakSizes/B=bl/X=gx 50, 1000, 3, 2, ctr, W_EstimateEdges, amp, wid", "g"},
        {"baseline", "EstimatePeakSizes/B=W_EstimateEdges/X=gx 50, 1000, 3, 2, ctr, g, amp, wid",
         "bl"},
        {"X", "EstimatePeakSizes/B=bl/X=W_EstimateEdges 50, 1000, 3, 2, ctr, g, amp, wid", "gx"},
        {"centres", "EstimatePeakSizes/B=bl/X=gx 50, 1000, 3, 2, W_EstimateEdges, g, amp, wid",
         "ctr"},
        {"amplitudes", "EstimatePeakSizes/B=bl/X=gx 50, 1000, 3, 2, ctr, g, W_EstimateEdges, wid",
         "amp"},
        {"widths", "EstimatePeakSizes/B=bl/X=gx 50, 1000, 3, 2, ctr, g, amp, W_EstimateEdges",
         "wid"},
    };
    runOk("Make/O/D/N=200 g = 10 * exp(-((p - 60)^2) / 50) + 6 * exp(-((p - 130)^2) / 90)");
    runOk("Make/O/D/N=200 bl = 0.01 * p");
    runOk("Make/O/D/N=200 gx = p^2 / 10");
    makeWave("ctr", {60, 130});
    makeWave("amp", {0, 0});
    makeWave("wid", {0, 0});
    makeWave("edg", {0, 0, 0, 0});
    runOk("EstimatePeakSizes/B=bl/X=gx/E=edg 50, 1000, 3, 2, ctr, g, amp, wid");
    const std::vector<double> amplitudes = waveValues("amp"), widths = waveValues("wid");
    ASSERT_GT(widths[0], 0);
    ASSERT_GT(widths[1], 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("W_EstimateEdges as the ") + c.role);
        makeWave("amp", {0, 0});
        makeWave("wid", {0, 0});
        runOk(std::string("Duplicate/O ") + c.copyOf + ", W_EstimateEdges");
        const std::vector<double> before = waveValues("W_EstimateEdges");
        runOk(c.command);
        ASSERT_TRUE(findWave("W_EstimateEdges"));
        const std::string role = c.role;
        EXPECT_EQ(role == "amplitudes" ? amplitudes : waveValues("amp"), amplitudes);
        EXPECT_EQ(role == "widths" ? widths : waveValues("wid"), widths);
        EXPECT_EQ(waveValues("W_EstimateEdges"), role == "amplitudes" ? amplitudes
                                                 : role == "widths"   ? widths
                                                                      : before);
    }
}

TEST_F(EstimatePeakSizesTest, ChecksInOrderAndWriteNothing) {
    runOk("Make/O/D/N=50 pk = 10 * exp(-((p - 20)^2) / 18)");
    runOk("Make/O/D/N=50 base = 0");
    runOk("Make/O/D/N=50 xw = p");
    runOk("Make/O/D/N=49 base49, xw49");
    runOk("Make/O/D ctr = {20, 40}, ctrHigh = {49.4, 40}");
    runOk("Make/O/D ctrOver = {20, 49.6}, ctr1 = {20}");
    runOk("Make/O/D amp = {-5, -5}, wid = {-5, -5}, edg = {-5, -5, -5, -5}");
    runOk("Make/O/D amp1 = {-5}, wid1 = {-5}, edg3 = {-5, -5, -5}");
    runOk("Make/O/C/N=50 cplx");
    runOk("Make/O/I/N=50 int32w");
    runOk("Make/O/T/N=50 txt");
    struct Case {
        const char* flags;
        const char* numbers;  // edgePct, maxWidth, boxWidth, npks
        const char* waves;    // centres, peak, amplitudes, widths
        int code;
    };
    const char* all = "ctr, pk, amp, wid";
    const Case cases[] = {
        {"/B=cplx", "50, 100, 1, 2", all, ridgel::ERR_NOT_FLOAT_WAVE},
        {"/B=txt", "50, 100, 1, 2", all, ridgel::ERR_TEXT_WAVE},
        {"/E=int32w", "50, 100, 1, 2", all, ridgel::ERR_NOT_FLOAT_WAVE},
        {"/X=cplx", "50, 100, 1, 2", all, ridgel::ERR_NOT_FLOAT_WAVE},
        {"", "0.5, 100, 1, 2", all, ridgel::ERR_BAD_EDGE_PERCENT},
        {"", "100, 100, 1, 2", all, ridgel::ERR_BAD_EDGE_PERCENT},
        {"", "99.5, 100, 1, 2", all, ridgel::ERR_BAD_EDGE_PERCENT},
        {"", "-50, 100, 1, 2", all, ridgel::ERR_BAD_EDGE_PERCENT},
        {"", "50, 100, 0, 2", all, ridgel::ERR_BAD_BOX_WIDTH},
        {"", "50, 100, 0.5, 2", all, ridgel::ERR_BAD_BOX_WIDTH},
        {"", "50, 100, 1, 0", all, ridgel::ERR_BAD_PEAK_COUNT},
        {"", "50, 100, 1, 0.9", all, ridgel::ERR_BAD_PEAK_COUNT},
        {"", "50, 100, 1, NaN", all, ridgel::ERR_BAD_PEAK_COUNT},
        {"", "50, 100, 1, 3", all, ridgel::ERR_CENTRES_TOO_SHORT},
        {"", "50, 100, 1, 2", "ctr1, pk, amp, wid", ridgel::ERR_CENTRES_TOO_SHORT},
        {"", "50, 100, 1, 2", "txt, pk, amp, wid", ridgel::ERR_TEXT_WAVE},
        {"", "50, 100, 1, 2", "ctr, cplx, amp, wid", ridgel::ERR_NOT_FLOAT_WAVE},
        {"/B=base49", "50, 100, 1, 2", all, ridgel::ERR_BASE_LENGTH},
        {"/X=xw49", "50, 100, 1, 2", all, ridgel::ERR_X_LENGTH},
        {"/B=base49/X=xw49", "50, 100, 1, 2", all, ridgel::ERR_BASE_LENGTH},
        {"", "50, 100, 1, 2", "ctr, pk, amp1, wid", ridgel::ERR_AMPLITUDES_TOO_SHORT},
        {"", "50, 100, 1, 2", "ctr, pk, int32w, wid", ridgel::ERR_NOT_FLOAT_WAVE},
        {"", "50, 100, 1, 2", "ctr, pk, amp, wid1", ridgel::ERR_WIDTHS_TOO_SHORT},
        {"", "50, 100, 1, 2", "ctr, pk, amp, txt", ridgel::ERR_TEXT_WAVE},
        {"/E=edg3", "50, 100, 1, 2", all, ridgel::ERR_EDGES_TOO_SHORT},
        // In order: flags, edge percentage, box, count, centres, peak,
        // amplitudes, widths, edges.
        {"/B=cplx", "0, 100, 0, 0", "txt, txt, txt, txt", ridgel::ERR_NOT_FLOAT_WAVE},
        {"", "0, 100, 0, 0", "txt, txt, txt, txt", ridgel::ERR_BAD_EDGE_PERCENT},
        {"", "50, 100, 0, 0", "txt, txt, txt, txt", ridgel::ERR_BAD_BOX_WIDTH},
        {"", "50, 100, 1, 0", "txt, txt, txt, txt", ridgel::ERR_BAD_PEAK_COUNT},
        {"", "50, 100, 1, 2", "ctr1, txt, txt, txt", ridgel::ERR_CENTRES_TOO_SHORT},
        {"/X=xw49", "50, 100, 1, 2", "ctr, pk, txt, txt", ridgel::ERR_X_LENGTH},
        {"/E=edg3", "50, 100, 1, 2", "ctr, pk, amp1, txt", ridgel::ERR_AMPLITUDES_TOO_SHORT},
        {"/E=edg3", "50, 100, 1, 2", "ctr, pk, amp, wid1", ridgel::ERR_WIDTHS_TOO_SHORT},
    };
    for (const Case& c : cases) {
        const std::string command =
            std::string("EstimatePeakSizes") + c.flags + " " + c.numbers + ", " + c.waves;
        SCOPED_TRACE(command);
        EXPECT_EQ(run(command), c.code);
        EXPECT_EQ(waveValues("amp"), (std::vector<double>{-5, -5}));
        EXPECT_EQ(waveValues("wid"), (std::vector<double>{-5, -5}));
        EXPECT_EQ(waveValues("edg"), (std::vector<double>{-5, -5, -5, -5}));
        EXPECT_FALSE(findWave("W_EstimateEdges"));
    }

    // A centre is rounded by truncating centre + 0.5, and that point must
    // be one of the wave's: down to -1.4 it is point 0, from -1.5 it lies
    // below; 49.4 is the last of the 50 points, 49.6 past it. A refused
    // centre leaves every wave as it was.
    struct Centre {
        double first;
        int code;
    };
    const Centre centres[] = {
        {-0.4, 0},
        {-0.5, 0},
        {-1, 0},
        {-1.4, 0},
        {-1.5, ridgel::ERR_CENTRE_OUTSIDE},
        {-1.6, ridgel::ERR_CENTRE_OUTSIDE},
    };
    for (const Centre& c : centres) {
        SCOPED_TRACE(c.first);
        makeWave("ctrAt", {c.first, 40});
        runOk("Make/O/D amp = {-5, -5}, wid = {-5, -5}, edg = {-5, -5, -5, -5}");
        const std::vector<double> pkBefore = waveValues("pk");
        EXPECT_EQ(run("EstimatePeakSizes/E=edg 50, 100, 1, 2, ctrAt, pk, amp, wid"), c.code);
        if (c.code == 0) {
            // Measured at point 0, as a centre of 0 is.
            runOk("Make/O/D ctr0 = {0, 40}, amp0 = {-5, -5}, wid0 = {-5, -5}");
            runOk("Make/O/D edg0 = {-5, -5, -5, -5}");
            runOk("EstimatePeakSizes/E=edg0 50, 100, 1, 2, ctr0, pk, amp0, wid0");
            EXPECT_EQ(waveValues("amp"), waveValues("amp0"));
            EXPECT_EQ(waveValues("edg"), waveValues("edg0"));
        } else {
            EXPECT_EQ(waveValues("amp"), (std::vector<double>{-5, -5}));
            EXPECT_EQ(waveValues("wid"), (std::vector<double>{-5, -5}));
            EXPECT_EQ(waveValues("edg"), (std::vector<double>{-5, -5, -5, -5}));
            EXPECT_EQ(waveValues("pk"), pkBefore);
            EXPECT_EQ(waveValues("ctrAt")[0], c.first);
        }
    }
    for (const char* wave : {"ctrHigh", "ctrOver"}) {
        SCOPED_TRACE(wave);
        EXPECT_EQ(run(std::string("EstimatePeakSizes 50, 100, 1, 2, ") + wave + ", pk, amp, wid"),
                  std::string(wave) == "ctrHigh" ? 0 : ridgel::ERR_CENTRE_OUTSIDE);
    }
    EXPECT_EQ(vorn::commandErrorText(ridgel::ERR_CENTRE_OUTSIDE),
              "A peak center was less than 0 or greater than the number of points in the peak "
              "wave - 1");
    // A NaN edge percentage gives a level no value crosses: refused.
    EXPECT_EQ(run("EstimatePeakSizes/E=edg NaN, 6, 1, 2, ctr, pk, amp, wid"),
              ridgel::ERR_BAD_EDGE_PERCENT);
    EXPECT_EQ(waveValues("edg"), (std::vector<double>{-5, -5, -5, -5}));
}

}  // namespace
