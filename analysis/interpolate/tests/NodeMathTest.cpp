// Node preparation, linear interpolation, destination x lists and the
// host-free rules of a run.
#include "InterpolateErrors.h"
#include "NodeMath.h"
#include "RunRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace interp;

namespace {

// NaN compares unequal to everything, itself included, so the tests use it only as an input. Where
// a NaN has to come back out of a sort, the bits are compared instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A heap sort may reorder entries with equal keys, so the arrays are not compared directly. The
// keys must be in order, each companion pair must still belong together, and the set of entries
// must be the one that went in.
TEST(HeapSortKeyed, SortsKeysAndCarriesTheCompanions) {
    unsigned state = 7;
    for (int count : {0, 1, 2, 3, 4, 5, 16, 17, 1000}) {
        for (bool duplicates : {false, true}) {
            std::vector<double> keys(count), c1(count), c2(count);
            std::vector<std::tuple<double, double, double>> expected;
            for (int i = 0; i < count; ++i) {
                // Unsigned arithmetic wraps, so this gives the same keys on each run. The state
                // carries on from one count to the next, so the sizes do not share a prefix of
                // keys.
                state = state * 1664525u + 1013904223u;
                // The modulus leaves only the keys 0 to 4, so with 1000 entries nearly every key
                // is repeated many times.
                keys[i] = duplicates ? static_cast<double>(state % 5) : (state % 100000) / 7.0;
                c1[i] = i;
                // Tying c2 to c1 by a fixed factor shows a swap that moved one companion without
                // the other, even where the keys are equal.
                c2[i] = -2.0 * i;
                expected.emplace_back(keys[i], c1[i], c2[i]);
            }
            HeapSortKeyed(count, keys.data(), c1.data(), c2.data());
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << count;
            std::vector<std::tuple<double, double, double>> got;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(c2[i], -2.0 * c1[i]) << "companions stay together";
                got.emplace_back(keys[i], c1[i], c2[i]);
            }
            // Sorting both lists of whole entries removes the order among equal keys, so the
            // comparison finds only lost, doubled or mixed entries.
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << "every entry is kept";
        }
    }
    double lone[] = {3, 1, 2};
    HeapSortKeyed(3, lone, nullptr, nullptr);
    EXPECT_EQ(std::vector<double>(lone, lone + 3), (std::vector<double>{1, 2, 3}));
}

// The classic heap sort, step by step as documented, without any shortcut:
// the order it leaves equal keys in is the order a sort must keep.
void referenceHeapSort(int32_t count, double* keys, double* c1, double* c2) {
    // The loop below ends only when ir falls to exactly 1. With one entry it would go from 1 to 0,
    // miss that exit and read outside the arrays.
    if (count < 2) return;
    // The shifted pointers make the indexes run from 1 to count, so the children of i are at 2i
    // and 2i+1.
    double *k = keys - 1, *a = c1 - 1, *b = c2 - 1;
    int32_t l = count / 2 + 1, ir = count;
    for (;;) {
        double key, va, vb;
        // While l is above 1 the heap is still being built, from the last parent down to the root:
        // for 5 entries l starts at 3 and the entries at 2 and 1 are sifted. After that, each pass
        // moves the largest entry from the root to the end and sifts the entry it displaced.
        if (l > 1) {
            --l;
            key = k[l], va = a[l], vb = b[l];
        } else {
            key = k[ir], va = a[ir], vb = b[ir];
            k[ir] = k[1], a[ir] = a[1], b[ir] = b[1];
            if (--ir == 1) {
                k[1] = key, a[1] = va, b[1] = vb;
                return;
            }
        }
        int32_t i = l, j = l + l;
        while (j <= ir) {
            // The right child wins only if strictly larger, so a tie goes left. Testing j < ir
            // first keeps the read inside the heap.
            if (j < ir && k[j + 1] > k[j]) ++j;
            // An equal child stops the descent, and so does a comparison with NaN, which is false.
            // Changing this to >= would leave equal keys in another order, and the companions
            // would show it.
            if (!(k[j] > key)) break;
            k[i] = k[j], a[i] = a[j], b[i] = b[j];
            i = j;
            j += j;
        }
        // The entry is written once, into the place left free after the larger children moved up.
        k[i] = key, a[i] = va, b[i] = vb;
    }
}

// Ordered input is the common case and is left as it is; every input,
// ordered or not, ends bit for bit where the plain heap sort puts it, also
// with equal keys whose companions differ, zeros of both signs and NaN.
TEST(HeapSortKeyed, EndsWhereThePlainHeapSortPutsEveryEntry) {
    struct Case {
        const char* what;
        std::vector<double> keys, c1;
    };
    const Case cases[] = {
        {"ascending", {1, 2, 3, 4, 5, 6, 7}, {10, 20, 30, 40, 50, 60, 70}},
        {"equal entries", {1, 2, 2, 2, 3}, {1, 5, 5, 5, 9}},
        {"equal keys, different companions", {1, 2, 2, 2, 3, 3}, {1, 5, 6, 7, 8, 9}},
        {"zeros of both signs", {-1, -0.0, 0.0, -0.0, 1}, {1, 2, 2, 2, 3}},
        {"a NaN key", {1, 2, kNaN, 4, 5}, {1, 2, 3, 4, 5}},
        {"descending", {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
        {"one pair out of order", {1, 2, 4, 3, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    unsigned state = 3;
    for (int count : {100, 1001}) {
        for (int spread : {1000000, 7}) {  // distinct keys, then many equal ones
            Case c{"ascending random", {}, {}};
            double key = 0;
            for (int i = 0; i < count; ++i) {
                state = state * 1664525u + 1013904223u;
                // The step is at least 0 and below 1, so the keys never fall. With a spread of 7,
                // about one step in seven is 0 and repeats the previous key.
                key += static_cast<double>(state % spread) / spread;
                c.keys.push_back(key);
                // Only three companion values occur, so a run of equal keys holds both identical
                // and differing entries.
                c.c1.push_back(static_cast<double>(state % 3));
            }
            all.push_back(c);
        }
    }
    // Comparing doubles with == would take -0.0 and 0.0 as equal and a NaN as different from
    // itself. The raw bits tell the zeros apart and match a NaN that was only moved.
    const auto bits = [](const std::vector<double>& v) {
        std::vector<uint64_t> out(v.size());
        std::memcpy(out.data(), v.data(), v.size() * sizeof(double));
        return out;
    };
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        const int32_t n = static_cast<int32_t>(c.keys.size());
        std::vector<double> k = c.keys, a = c.c1, b(c.keys.size());
        for (size_t i = 0; i < b.size(); ++i) b[i] = -2 * a[i];
        std::vector<double> rk = k, ra = a, rb = b;
        HeapSortKeyed(n, k.data(), a.data(), b.data());
        referenceHeapSort(n, rk.data(), ra.data(), rb.data());
        EXPECT_EQ(bits(k), bits(rk));
        EXPECT_EQ(bits(a), bits(ra));
        EXPECT_EQ(bits(b), bits(rb));
        // Keys alone, the companions absent.
        std::vector<double> alone = c.keys, ralone = c.keys, ignored(c.keys.size());
        HeapSortKeyed(n, alone.data(), nullptr, nullptr);
        // The reference has no path for null companions, so both share one scratch array whose
        // contents are not checked. Companions do not influence where a key goes.
        referenceHeapSort(n, ralone.data(), ignored.data(), ignored.data());
        EXPECT_EQ(bits(alone), bits(ralone));
    }
}

TEST(RemoveInvalidPoints, DropsNaNInfinityAndNonPositiveXInLogMode) {
    struct Case {
        bool log;
        std::vector<double> x, y, sd;
        std::vector<double> keptX;
    };
    // In the first row x, y and sd each spoil one point, at indexes 1, 2 and 3, so 1 and 5 remain.
    // The log rows drop x = 0 as well as -2 but keep 1e-300, and the last row leaves no point at
    // all, giving a count of 0.
    const Case cases[] = {
        {false, {1, kNaN, 3, 4, 5}, {1, 2, kInf, 4, 5}, {0, 0, 0, kNaN, 0}, {1, 5}},
        {false, {-2, 0, 3}, {1, 2, 3}, {0, 0, 0}, {-2, 0, 3}},
        {true, {-2, 0, 3, 1e-300}, {1, 2, 3, 4}, {0, 0, 0, 0}, {3, 1e-300}},
        {true, {-kInf, 2}, {1, -kInf}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> x = c.x, y = c.y, sd = c.sd;
        const int32_t kept = RemoveInvalidPoints(x.data(), y.data(), sd.data(),
                                                 static_cast<int32_t>(x.size()), c.log);
        ASSERT_EQ(kept, static_cast<int32_t>(c.keptX.size()));
        // The kept points are moved to the front in their old order. What lies behind the returned
        // count is not checked.
        for (int32_t i = 0; i < kept; ++i) EXPECT_EQ(x[i], c.keptX[i]);
    }
}

TEST(PreAverageNodes, EqualXMergeIntoTheirMean) {
    // Linear without /A: the bin width is 0, so only equal x merge.
    std::vector<double> x = {1, 2, 2, 3, 4, 4, 4}, y = {1, 2, 4, 5, 6, 9, 12}, sd(7, 0.0);
    sd[1] = 1;
    sd[2] = 3;
    int32_t count = 7;
    PreAverageNodes(x.data(), y.data(), sd.data(), &count, INTERP_LINEAR, DEST_X_EVEN, 0, nullptr);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 4), (std::vector<double>{1, 2, 3, 4}));
    // The two points at x = 2 give (2 + 4) / 2 = 3, and the three at x = 4 give (6 + 9 + 12) / 3 =
    // 9.
    EXPECT_EQ(std::vector<double>(y.begin(), y.begin() + 4), (std::vector<double>{1, 3, 5, 9}));
    // Deviations merge by their plain mean, (1 + 3) / 2 = 2, not by a root of squares.
    EXPECT_EQ(sd[1], 2);
}

TEST(PreAverageNodes, BinsOfTheRequestedWidth) {
    // 0 to 99 in steps of 1, averaged to 10 nodes: bins of width 9.9 from
    // each bin's first x.
    std::vector<double> x(100), y(100), sd(100, 0.5);
    for (int i = 0; i < 100; ++i) x[i] = i, y[i] = 2.0 * i;
    int32_t count = 100;
    PreAverageNodes(x.data(), y.data(), sd.data(), &count, INTERP_CUBIC_SPLINE, DEST_X_EVEN, 10,
                    nullptr);
    ASSERT_EQ(count, 10);
    for (int b = 0; b < 10; ++b) {
        // The bin that starts at 10b reaches to 10b + 9.9 and so holds ten points up to 10b + 9,
        // whose mean is 10b + 4.5.
        EXPECT_DOUBLE_EQ(x[b], 10 * b + 4.5);
        EXPECT_DOUBLE_EQ(y[b], 2 * x[b]);
        EXPECT_DOUBLE_EQ(sd[b], 0.5);
    }
    // The width as computed, and an override of 0 that merges only equal x.
    EXPECT_DOUBLE_EQ(AveragingBinWidth(x.data(), 10, INTERP_CUBIC_SPLINE, DEST_X_EVEN, 3, nullptr),
                     90.0 / 3);
    const double zero = 0;
    std::vector<double> x2 = {0, 0.001, 0.002, 1}, y2 = {1, 2, 3, 4}, sd2(4, 0.0);
    count = 4;
    // The override goes in by pointer so that 0 differs from none. Without it the width would be 1
    // / 2 = 0.5, and the first three points would share a bin.
    PreAverageNodes(x2.data(), y2.data(), sd2.data(), &count, INTERP_CUBIC_SPLINE, DEST_X_EVEN, 2,
                    &zero);
    EXPECT_EQ(count, 4);
}

TEST(PreAverageNodes, SplinesMergeNodesCloserThanAHundredthOfTheSpacing) {
    // Mean spacing 1: nodes closer than 0.01 merge even without /A.
    std::vector<double> x = {0, 0.005, 1, 2, 3, 3.001, 4}, y = {0, 2, 1, 1, 1, 3, 1}, sd(7, 0.0);
    int32_t count = 7;
    PreAverageNodes(x.data(), y.data(), sd.data(), &count, INTERP_CUBIC_SPLINE, DEST_X_EVEN, 0,
                    nullptr);
    ASSERT_EQ(count, 5);
    // The pair 0 and 0.005 becomes one node at the mean of both x and y, and so does 3 and 3.001.
    // The other nodes only move down, the last from index 6 to 4.
    EXPECT_DOUBLE_EQ(x[0], 0.0025);
    EXPECT_DOUBLE_EQ(y[0], 1);
    EXPECT_DOUBLE_EQ(x[3], 3.0005);
    EXPECT_DOUBLE_EQ(y[3], 2);
    EXPECT_DOUBLE_EQ(x[4], 4);
}

TEST(PreAverageNodes, LogBinsSpanEqualDecades) {
    // 1 to 1000 in 31 log-even steps, averaged to 3 nodes: one decade each;
    // the last node joins the last bin.
    std::vector<double> x(31), y(31), sd(31, 0.0);
    // Each y is its point's index, so the mean y of a bin shows which points went into it.
    for (int i = 0; i < 31; ++i) x[i] = std::pow(10.0, i / 10.0), y[i] = i;
    int32_t count = 31;
    PreAverageNodes(x.data(), y.data(), sd.data(), &count, INTERP_CUBIC_SPLINE, DEST_X_LOG, 3,
                    nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(y[0], 4.5, 1e-12);   // points 0..9
    EXPECT_NEAR(y[1], 14.5, 1e-12);  // points 10..19
    // Point 30 lies at 1000, on the upper edge of the last decade. With it the mean is 275 / 11 =
    // 25; a bin of points 20 to 29 alone would give 24.5.
    EXPECT_NEAR(y[2], 25, 1e-12);    // points 20..30
}

TEST(AppendExtraNodes, AddsFiniteNodesAndSorts) {
    // The arrays are extended in place, so they have room for all three extra nodes although the
    // NaN one is dropped. The 9s show whether the spare deviations get overwritten.
    std::vector<double> x = {1, 2, 3, 0, 0, 0}, y = {10, 20, 30, 0, 0, 0}, sd = {1, 1, 1, 9, 9, 9};
    const double ex[] = {2.5, kNaN, -1}, ey[] = {25, 0, -10};
    const int32_t count = AppendExtraNodes(x.data(), y.data(), sd.data(), 3, ex, ey, 3, false);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 5),
              (std::vector<double>{-1, 1, 2, 2.5, 3}));
    EXPECT_EQ(std::vector<double>(y.begin(), y.begin() + 5),
              (std::vector<double>{-10, 10, 20, 25, 30}));
    // The added nodes, now at indexes 0 and 3 after the sort, carry a deviation of 0.
    EXPECT_EQ(sd[0], 0);
    EXPECT_EQ(sd[3], 0);
}

TEST(FillDefaultStdDev, TheConstantOrFivePercentOfTheRange) {
    std::vector<double> y = {-1, 3, 2, 9}, sd(4, -1.0);
    FillDefaultStdDev(y.data(), sd.data(), 4, 0.25);
    EXPECT_EQ(sd, std::vector<double>(4, 0.25));
    // NaN means that no constant was given. The range is 9 - (-1) = 10, and five percent of it is
    // 0.5.
    FillDefaultStdDev(y.data(), sd.data(), 4, kNaN);
    EXPECT_EQ(sd, std::vector<double>(4, 0.5));
}

TEST(LinearInterpolate, SegmentsAndTheirContinuations) {
    const double x[] = {0, 1, 3}, y[] = {0, 2, 0};
    const std::vector<double> dest = {-1, 0, 0.5, 1, 2, 3, 4};
    std::vector<double> out(dest.size());
    LinearInterpolate(3, x, y, dest.data(), static_cast<int32_t>(dest.size()), out.data());
    // The slopes are 2 and -1. Outside the nodes the nearest segment goes on, so -1 gives -2 and 4
    // gives -1, with no clamping to the end values.
    EXPECT_EQ(out, (std::vector<double>{-2, 0, 1, 2, 1, 0, -1}));
}

TEST(MakeComputedDestX, EvenEvenPlusAndLog) {
    const double nodes[] = {1, 1.5, 10};
    std::vector<double> d(5);
    MakeComputedDestX(DEST_X_EVEN, 3, nodes, 4, d.data());
    EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 4), (std::vector<double>{1, 4, 7, 10}));
    MakeComputedDestX(DEST_X_EVEN_PLUS, 3, nodes, 5, d.data());
    // The nodes count towards the 5 points, which leaves 2 even ones, at 1 and 10. The two sets
    // are merged in order and repeated values stay.
    EXPECT_EQ(d, (std::vector<double>{1, 1, 1.5, 10, 10}));
    MakeComputedDestX(DEST_X_LOG, 3, nodes, 3, d.data());
    EXPECT_DOUBLE_EQ(d[0], 1);
    EXPECT_NEAR(d[1], std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(d[2], 10, 1e-12);
}

TEST(RunRules, ChecksOfValues) {
    struct SmoothingCase {
        double f;
        int code;
    };
    // The first entry names its type because the list's element type cannot be deduced from bare
    // braces. NaN needs its own row: it fails both f < 0 and f > limit, so a check made only of
    // those would accept it.
    for (const SmoothingCase c : {SmoothingCase{0, 0},
                                  {1e6, 0},
                                  {0.5, 0},
                                  {-1, ERR_BAD_SMOOTHING_FACTOR},
                                  {2e6, ERR_BAD_SMOOTHING_FACTOR},
                                  {kNaN, ERR_BAD_SMOOTHING_FACTOR},
                                  {kInf, ERR_BAD_SMOOTHING_FACTOR}})
        EXPECT_EQ(CheckSmoothingFactor(c.f), c.code) << c.f;

    struct TypeCase {
        int32_t type;
        int code;
    };
    // 72, 80 and 96 are 8, 16 and 32 with 64 added, while 64 alone is refused. 3 and 5 are the
    // accepted 2 and 4 with the lowest bit set, which gets the error for complex waves.
    for (const TypeCase c : {TypeCase{2, 0},
                             {4, 0},
                             {8, 0},
                             {16, 0},
                             {32, 0},
                             {72, 0},
                             {80, 0},
                             {96, 0},
                             {0, VORN_TEXT_WAVE},
                             {3, ERR_COMPLEX_WAVE},
                             {5, ERR_COMPLEX_WAVE},
                             {64, ERR_BAD_NUMBER_TYPE},
                             {128, ERR_BAD_NUMBER_TYPE}})
        EXPECT_EQ(CheckSourceNumType(c.type), c.code) << c.type;

    struct NodesCase {
        int32_t type, count;
        int code;
    };
    // A count of 0 passes although it is below the minimum, since it asks for no averaging.
    // Otherwise type 1 takes 2 to 10000, both ends included, and types 2 and 3 refuse 3 nodes or
    // fewer.
    for (const NodesCase c : {NodesCase{1, 0, 0},
                              {1, 2, 0},
                              {1, 10000, 0},
                              {1, 1, ERR_LINEAR_AVERAGING_NODES},
                              {1, 10001, ERR_LINEAR_AVERAGING_NODES},
                              {2, 3, ERR_SPLINE_AVERAGING_NODES},
                              {3, 4, 0},
                              {3, -5, ERR_SPLINE_AVERAGING_NODES}})
        EXPECT_EQ(CheckAveragingNodes(c.type, c.count), c.code) << c.type << " " << c.count;

    EXPECT_EQ(MinInputPoints(INTERP_LINEAR), 2);
    EXPECT_EQ(MinInputPoints(INTERP_CUBIC_SPLINE), 4);
}

TEST(RunRules, DestinationNames) {
    // Names have at most 31 characters, plus the terminating null.
    char out[32];
    ASSERT_EQ(MakeYDestName(INTERP_CUBIC_SPLINE, "wave0", out), 0);
    EXPECT_STREQ(out, "wave0_CS");
    ASSERT_EQ(MakeYDestName(INTERP_LINEAR, "wave0", out), 0);
    EXPECT_STREQ(out, "wave0_L");
    // With the suffix _CS, 28 characters make exactly 31 and 29 make one too many. The shorter _L
    // still fits after 29.
    const std::string n28(28, 'a'), n29(29, 'b'), n30(30, 'c'), n31(31, 'd');
    ASSERT_EQ(MakeYDestName(INTERP_SMOOTHING_SPLINE, n28.c_str(), out), 0);
    EXPECT_EQ(std::strlen(out), 31u);
    EXPECT_EQ(MakeYDestName(INTERP_CUBIC_SPLINE, n29.c_str(), out), ERR_Y_DEST_NAME_TOO_LONG);
    EXPECT_EQ(MakeYDestName(INTERP_LINEAR, n29.c_str(), out), 0);

    ASSERT_EQ(MakeXDestName(INTERP_CUBIC_SPLINE, "xs", "ys_CS", out), 0);
    EXPECT_STREQ(out, "xs_CS");
    // Without an X source the name comes from the Y destination plus one letter, so 30 characters
    // still fit and 31 are refused.
    ASSERT_EQ(MakeXDestName(INTERP_CUBIC_SPLINE, nullptr, "ys_CS", out), 0);
    EXPECT_STREQ(out, "ys_CSx");
    ASSERT_EQ(MakeXDestName(INTERP_LINEAR, nullptr, n30.c_str(), out), 0);
    EXPECT_EQ(std::strlen(out), 31u);
    EXPECT_EQ(MakeXDestName(INTERP_LINEAR, nullptr, n31.c_str(), out), ERR_X_DEST_NAME_TOO_LONG);

    MakeNodeWaveName("short", "_Nx", out);
    EXPECT_STREQ(out, "short_Nx");
    const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";  // 31 characters
    MakeNodeWaveName(base.c_str(), "_Ny", out);
    // A node wave name is shortened, not refused. 31 + 3 characters are 3 too many, so the three
    // after the first 20 (UVW) go; the end of the name stays, as 20 + 8 + 3 = 31.
    EXPECT_EQ(std::string(out), base.substr(0, 20) + base.substr(23) + "_Ny");
    EXPECT_EQ(std::strlen(out), 31u);
}

}  // namespace
