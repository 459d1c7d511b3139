// Every number argument of the three operations given the values a typing
// user or a computed expression can produce: NaN, the infinities, 1e999, 0,
// -1, the smallest subnormals and numbers past the 32-bit and 53-bit
// integers. A value the operation's rule refuses gets the rule's code and
// text, and leaves every wave and output as the last good run left them.
#include "RidgelFixture.h"

#include "RidgelErrors.h"

#include <string>

namespace {

using namespace ridgeltest;

// The values, as a user types them.
const char* const kValues[] = {"0/0", "1/0",    "-1/0",   "1e999",     "0",
                               "-1",  "1e-320", "(2^31)", "(-2^31-1)", "(2^53+1)"};

struct Row {
    const char* command;  // the value replaces "#"
    int codes[10];        // the result for each of kValues in turn, 0 when taken
};

constexpr int kBox = ridgel::ERR_BAD_BOX_WIDTH;
constexpr int kPolarity = ridgel::ERR_BAD_POLARITY;
constexpr int kPct = ridgel::ERR_BAD_EDGE_PERCENT;
constexpr int kWidth = ridgel::ERR_BAD_MAX_WIDTH;
constexpr int kPeaks = ridgel::ERR_BAD_PEAK_COUNT;
constexpr int kCentre = ridgel::ERR_CENTRE_OUTSIDE;

// NaN, inf, -inf, 1e999, 0, -1, 1e-320, 2^31, -2^31-1, 2^53+1.
const Row kRows[] = {
    {"BoxSmooth #, spectrum, sm", {kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox}},
    // No level (NaN) and the levels every value or no value reaches are
    // levels.
    {"FindAPeak #, 1, 3, spectrum", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"FindAPeak 3, #, 3, spectrum",
     {kPolarity, kPolarity, kPolarity, kPolarity, kPolarity, kPolarity, kPolarity, kPolarity,
      kPolarity, kPolarity}},
    {"FindAPeak 3, 1, #, spectrum", {kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox}},
    // Vorn resolves a range: an end past the wave's is its end, a NaN
    // Vorn's own error.
    {"FindAPeak 3, 1, 3, spectrum[#, 150]", {414, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"FindAPeak 3, 1, 3, spectrum[10, #]", {414, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"EstimatePeakSizes #, 40, 3, 1, ctrs, spectrum, ampl, widths",
     {kPct, kPct, kPct, kPct, kPct, kPct, kPct, kPct, kPct, kPct}},
    // A maximum width is a distance in X: any above 0 is one, infinity
    // none.
    {"EstimatePeakSizes 50, #, 3, 1, ctrs, spectrum, ampl, widths",
     {kWidth, 0, kWidth, 0, kWidth, kWidth, 0, 0, kWidth, 0}},
    {"EstimatePeakSizes 50, 40, #, 1, ctrs, spectrum, ampl, widths",
     {kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox, kBox}},
    {"EstimatePeakSizes 50, 40, 3, #, ctrs, spectrum, ampl, widths",
     {kPeaks, kPeaks, kPeaks, kPeaks, kPeaks, kPeaks, kPeaks, kPeaks, kPeaks, kPeaks}},
    // The second centre, in a wave of 200 points: -1 is point 0.
    {"ctrs[1] = #; EstimatePeakSizes 50, 40, 3, 2, ctrs, spectrum, ampl, widths",
     {kCentre, kCentre, kCentre, kCentre, 0, 0, 0, kCentre, kCentre, kCentre}},
};

TEST_F(RidgelTest, NumbersTheRulesRefuseLeaveEverythingAsItWas) {
    // One peak of height 5 at point 80.46 on a slow wave.
    runOk("Make/O/D/N=200 spectrum = 5 * exp(-((p - 80.46) / 6)^2) + 0.3 * sin(p / 3)");
    const auto reset = [] {
        runOk("Make/O/D/N=200 sm = -7");
        runOk("Make/O/D ctrs = {80, 120}, ampl = {-7, -7}, widths = {-7, -7}");
        runOk("Make/O/D W_EstimateEdges = {-7, -7, -7, -7, -7}");
        runOk("FindAPeak 3, 1, 3, spectrum");
    };
    const std::vector<double> kept(200, -7);
    int refused = 0;
    for (const Row& row : kRows) {
        for (size_t v = 0; v < std::size(kValues); ++v) {
            std::string command = row.command;
            command.replace(command.find('#'), 1, kValues[v]);
            SCOPED_TRACE(command);
            reset();
            const double peakP = numVar("V_peakP");
            ASSERT_NEAR(peakP, 80.46, 0.05);
            // Several commands on one line stop at the first failure.
            const int code = run(command);
            EXPECT_EQ(code, row.codes[v]) << vorn::commandErrorText(code);
            if (row.codes[v] == 0) continue;
            ++refused;
            EXPECT_EQ(waveValues("sm"), kept);
            EXPECT_EQ(waveValues("ampl"), (std::vector<double>{-7, -7}));
            EXPECT_EQ(waveValues("widths"), (std::vector<double>{-7, -7}));
            EXPECT_EQ(waveValues("W_EstimateEdges"), (std::vector<double>{-7, -7, -7, -7, -7}));
            EXPECT_EQ(numVar("V_Flag"), 0);
            EXPECT_EQ(numVar("V_peakP"), peakP);
        }
    }
    EXPECT_EQ(refused, 74) << "every row ran";

    // Each refusal says the rule it breaks.
    const std::pair<int, const char*> texts[] = {
        {kBox,
         "BoxWidth parameter (number of points to average) must be integer greater than zero"},
        {kPct, "Edge percentage must be between 1 and 99, inclusive"},
        {kWidth, "maxWidth parameter (maximum peak width) must be greater than zero"},
        {kPeaks, "nPks parameter (number of peaks) must be integer greater than zero"},
        {kCentre,
         "A peak center was less than 0 or greater than the number of points in the "
         "peak wave - 1"},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(vorn::commandErrorText(code), text);
}

// A centre counts by the point it rounds to (the truncation of centre +
// 0.5) and is refused when that point lies outside the wave: -0.4, -1 and
// -1.4 are point 0 as 199.4 is point 199, while -1.5 and -1.6 lie outside.
TEST_F(RidgelTest, PeakCentresRoundToThePointTheyMeasure) {
    runOk("Make/O/D/N=200 spectrum = 5 * exp(-((p - 80.46) / 6)^2)");
    constexpr double kRefused = -1;
    struct Case {
        double centre;
        double point;  // the point it is measured at, or kRefused
    };
    const Case cases[] = {{-1.6, kRefused}, {-1.5, kRefused}, {-1.4, 0},     {-1, 0},
                          {-0.51, 0},       {-0.5, 0},        {-0.4, 0},     {-1e-300, 0},
                          {0, 0},           {199.4, 199},     {199.49, 199}, {199.5, kRefused},
                          {200, kRefused}};
    const std::string estimate =
        "EstimatePeakSizes/E=edges 50, 40, 3, 2, ctrs, spectrum, ampl, widths";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        makeWave("ctrs", {80.46, c.centre});
        runOk("Make/O/D ampl = {-7, -7}, widths = {-7, -7}, edges = {-7, -7, -7, -7}");
        if (c.point == kRefused) {
            EXPECT_EQ(run(estimate), kCentre);
            EXPECT_EQ(waveValues("ampl"), (std::vector<double>{-7, -7}))
                << "no peak is measured when one centre is refused";
            continue;
        }
        EXPECT_EQ(run(estimate), 0);
        const std::vector<double> measured = waveValues("ampl");
        makeWave("ctrs", {80.46, c.point});
        runOk(estimate);
        EXPECT_EQ(measured, waveValues("ampl")) << "measured at point " << c.point;
    }
}

}  // namespace
