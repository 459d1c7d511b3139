// BoxSmooth through the host's command line: the shrinking-window mean, in
// every pairing of 32- and 64-bit source and destination, in place, with
// NaN and infinite values, and its checks.
#include "RidgelFixture.h"

#include "RidgelErrors.h"

#include <algorithm>

namespace {

using namespace ridgeltest;

struct SmoothCase {
    int box;
    int32_t sourceType, destType;
    size_t n;
};

class BoxSmoothTest : public RidgelTest {
protected:
    // Every point of dest against the directly summed window mean of the
    // source's values as stored.
    void expectWindowMeans(const std::vector<double>& source, const std::string& dest, int box,
                           double tol) {
        const std::vector<double> got = waveValues(dest);
        ASSERT_EQ(got.size(), source.size());
        const int64_t w = pointsOfBox(box);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(near(got[i], windowMean(source, static_cast<int64_t>(i), w), tol))
                << "point " << i << " of " << got.size() << ", box " << box;
    }
};

TEST_F(BoxSmoothTest, EqualsTheShrinkingWindowMean) {
    const SmoothCase cases[] = {
        {1, 4, 4, 50},  {2, 4, 4, 50},  {3, 4, 4, 50},  {4, 4, 4, 50},   {5, 4, 4, 50},
        {20, 4, 4, 50}, {49, 4, 4, 50}, {50, 4, 4, 50}, {500, 4, 4, 50}, {7, 2, 2, 200},
        {7, 2, 4, 200}, {7, 4, 2, 200}, {8, 4, 4, 1},   {3, 4, 4, 2},    {11, 4, 4, 10000},
    };
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "box " << c.box << ", types " << c.sourceType << "/"
                                          << c.destType << ", " << c.n << " points");
        std::vector<double> v = noise(c.n, static_cast<uint32_t>(c.box * 7 + c.n));
        for (double& x : v) x = 100 * x + 3;
        makeWave("src", v, c.sourceType);
        makeWave("dst", {9, 9, 9}, c.destType);
        runOk("BoxSmooth " + std::to_string(c.box) + ", src, dst");
        EXPECT_EQ(waveType("dst"), c.destType) << "the destination keeps its number type";
        // The reference is formed from the values as the source holds them.
        const std::vector<double> stored = waveValues("src");
        expectWindowMeans(stored, "dst", c.box, c.destType == 2 ? 2e-7 : 1e-12);
    }
}

TEST_F(BoxSmoothTest, EdgesAverageOnlyThePointsThatExist) {
    makeWave("src", {1, 2, 4, 8, 16, 32});
    makeWave("dst2", {});
    runOk("BoxSmooth 2, src, dst2");
    const std::vector<double> got = waveValues("dst2");
    const std::vector<double> expected = {1.5, 7.0 / 3, 14.0 / 3, 28.0 / 3, 56.0 / 3, 24};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(near(got[i], expected[i], 1e-15)) << i;
}

TEST_F(BoxSmoothTest, SmoothingInPlaceUsesTheOriginalValues) {
    for (int box : {1, 3, 4, 9, 30, 1000}) {
        SCOPED_TRACE(box);
        for (int32_t type : {2, 4}) {
            std::vector<double> v = noise(300, static_cast<uint32_t>(box));
            makeWave("w", v, type);
            const std::vector<double> stored = waveValues("w");
            runOk("BoxSmooth " + std::to_string(box) + ", w, w");
            expectWindowMeans(stored, "w", box, type == 2 ? 2e-7 : 1e-12);
        }
    }
}

// A non-finite value affects only the windows that hold it: the mean of
// each window is what summing its points directly gives.
TEST_F(BoxSmoothTest, NonFiniteValuesStayInTheirWindows) {
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, double>> put;
        int box;
    };
    const Case cases[] = {
        {"one NaN", {{40, kNaN}}, 5},
        {"NaN at the first point", {{0, kNaN}}, 7},
        {"NaN at the last point", {{99, kNaN}}, 7},
        {"positive infinity", {{50, kInf}}, 9},
        {"negative infinity", {{50, -kInf}}, 4},
        {"infinities of both signs", {{50, kInf}, {53, -kInf}}, 9},
        {"NaN beside an infinity", {{20, kNaN}, {22, kInf}}, 3},
        {"a run of NaN", {{10, kNaN}, {11, kNaN}, {12, kNaN}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t type : {2, 4}) {
            std::vector<double> v = noise(100, 5);
            for (const auto& [i, x] : c.put) v[i] = x;
            makeWave("src", v, type);
            makeWave("dst", {}, type);
            const std::vector<double> stored = waveValues("src");
            runOk("BoxSmooth " + std::to_string(c.box) + ", src, dst");
            expectWindowMeans(stored, "dst", c.box, 1e-6);
            runOk("BoxSmooth " + std::to_string(c.box) + ", src, src");
            expectWindowMeans(stored, "src", c.box, 1e-6);
        }
    }
}

// A value so large that the running sum would keep its rounding residue (or
// overflow) leaves nothing behind once it has left the window.
TEST_F(BoxSmoothTest, HugeValuesLeaveNoResidue) {
    struct Case {
        const char* what;
        std::vector<double> huge;  // placed from point 20 on
    };
    const Case cases[] = {
        {"beyond the resolution of the small values", {1e17}},
        {"two that overflow together", {1.5e308, 1.5e308}},
        {"three of both signs", {1e308, 1e308, -1e308}},
        {"overflow towards minus infinity", {-1.7e308, -1.7e308, -1.7e308, -1.7e308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v(60);
        for (size_t i = 0; i < v.size(); ++i) v[i] = 1.0 + static_cast<double>(i % 3);
        for (size_t k = 0; k < c.huge.size(); ++k) v[20 + k] = c.huge[k];
        const size_t count = c.huge.size();
        makeWave("src", v);
        makeWave("dst", {});
        runOk("BoxSmooth 5, src, dst");
        const std::vector<double> got = waveValues("dst");
        for (size_t i = 0; i < got.size(); ++i) {
            if (i >= 18 && i <= 21 + count) {
                EXPECT_TRUE(std::isfinite(got[i])) << "the mean of finite values is finite, " << i;
                continue;
            }
            EXPECT_EQ(got[i], windowMean(v, static_cast<int64_t>(i), 5)) << i;
        }
    }
}

// Values of very different sizes passing through one window: once the
// larger have left, each window's mean is that of the values in it, to
// within their own rounding, however far below the larger ones they lie. A
// box of 1 is a copy. The compensation of the running sum kept a residue of
// the larger values that swamped the small ones (5 became 0 or 4, and a
// Gaussian's tail 0).
TEST_F(BoxSmoothTest, ValuesFarBelowOnesThatHaveLeftKeepTheirMean) {
    struct Case {
        const char* what;
        std::vector<double> values;
        int box;
    };
    std::vector<double> gaussian(24);
    for (size_t p = 0; p < gaussian.size(); ++p)
        gaussian[p] = std::exp(-std::pow(static_cast<double>(p) - 10, 2));
    std::vector<double> ladder;  // each step 1e-18 of the one before
    for (int i = 0; i < 30; ++i) ladder.push_back(std::pow(10.0, 300 - 18 * i));
    std::vector<double> mixed(80);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = (i % 7 == 3 ? 1e35 : 1.0) * (i % 2 ? -1 : 1) + static_cast<double>(i % 5);
    const Case cases[] = {
        {"5, 1e40, 1e20, 5 ...", {5, 1e40, 1e20, 5, 5, 5}, 1},
        {"5, 1e34, 1e16, 5 ...", {5, 1e34, 1e16, 5, 5, 5}, 1},
        {"a Gaussian's tail", gaussian, 1},
        {"a Gaussian's tail, box 3", gaussian, 3},
        {"falling by 1e18 a point", ladder, 1},
        {"falling by 1e18 a point, box 5", ladder, 5},
        {"1e40 and 1e20 before small ones, box 3", {1e40, 1e20, 7, 1, 2, 3, 4, 5, 6, 7, 8}, 3},
        {"0, 1e40, 1e20 before small ones, box 3", {0, 1e40, 1e20, 5, 5, 5, 5, 5}, 3},
        {"1e35 now and then among small ones, box 5", mixed, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool inPlace : {false, true}) {
            makeWave("src", c.values);
            makeWave("dst", {});
            const std::string dest = inPlace ? "src" : "dst";
            runOk("BoxSmooth " + std::to_string(c.box) + ", src, " + dest);
            const std::vector<double> got = waveValues(dest);
            ASSERT_EQ(got.size(), c.values.size());
            const int64_t w = pointsOfBox(c.box), h = (w - 1) / 2;
            const int64_t n = static_cast<int64_t>(c.values.size());
            for (int64_t i = 0; i < n; ++i) {
                // The rounding of the window's own values.
                double largest = 0;
                for (int64_t j = std::max<int64_t>(i - h, 0); j <= std::min(i + h, n - 1); ++j)
                    largest = std::max(largest, std::fabs(c.values[static_cast<size_t>(j)]));
                const double expected = windowMean(c.values, i, w);
                const double tol = w == 1 ? 0 : 4e-16 * largest;  // a box of 1 is a copy
                EXPECT_LE(std::fabs(got[static_cast<size_t>(i)] - expected), tol)
                    << "point " << i << ": " << got[static_cast<size_t>(i)] << " instead of "
                    << expected;
            }
        }
    }
}

TEST_F(BoxSmoothTest, DestinationTakesTheSourceLength) {
    makeWave("src", {1, 2, 3, 4, 5, 6, 7});
    makeWave("longer", std::vector<double>(40, 9), 2);
    runOk("BoxSmooth 3, src, longer");
    EXPECT_EQ(waveValues("longer").size(), 7u);
    EXPECT_EQ(waveType("longer"), 2);
    makeWave("empty", {});
    runOk("BoxSmooth 3, empty, longer");
    EXPECT_EQ(waveValues("longer").size(), 0u);
    runOk("BoxSmooth 3, empty, empty");
    EXPECT_EQ(waveValues("empty").size(), 0u);
}

TEST_F(BoxSmoothTest, ChecksEveryParameter) {
    makeWave("src", {1, 2, 3, 4, 5});
    makeWave("dst", {0, 0, 0, 0, 0});
    runOk("Make/O/C/N=5 cplx = p");
    runOk("Make/O/I/N=5 int32w = p");
    runOk("Make/O/T/N=5 txt");
    struct Case {
        const char* command;
        int code;
    };
    const Case cases[] = {
        {"BoxSmooth 0, src, dst", ridgel::ERR_BAD_BOX_WIDTH},
        {"BoxSmooth -1, src, dst", ridgel::ERR_BAD_BOX_WIDTH},
        {"BoxSmooth 0.9, src, dst", ridgel::ERR_BAD_BOX_WIDTH},
        {"BoxSmooth NaN, src, dst", ridgel::ERR_BAD_BOX_WIDTH},
        {"BoxSmooth 3, cplx, dst", ridgel::ERR_NOT_FLOAT_WAVE},
        {"BoxSmooth 3, int32w, dst", ridgel::ERR_NOT_FLOAT_WAVE},
        {"BoxSmooth 3, txt, dst", ridgel::ERR_TEXT_WAVE},
        {"BoxSmooth 3, src, cplx", ridgel::ERR_NOT_FLOAT_WAVE},
        {"BoxSmooth 3, src, txt", ridgel::ERR_TEXT_WAVE},
        {"BoxSmooth 0, cplx, txt", ridgel::ERR_BAD_BOX_WIDTH},
        {"BoxSmooth 3, cplx, txt", ridgel::ERR_NOT_FLOAT_WAVE},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.command), c.code) << c.command;
    EXPECT_EQ(waveValues("dst"), std::vector<double>(5, 0)) << "nothing was written";
    EXPECT_EQ(vorn::commandErrorText(ridgel::ERR_BAD_BOX_WIDTH),
              "BoxWidth parameter (number of points to average) must be integer greater than "
              "zero");
    // A fractional box counts by its whole part.
    runOk("BoxSmooth 2.9, src, dst");
    EXPECT_EQ(waveValues("dst")[0], 1.5);
}

}  // namespace
