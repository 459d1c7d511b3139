// Sundrel's Doniach-Sunjic line shapes: the computations on their own, and
// the modules Sundrel and Kessaly in the stand-in host.
#include "FitModules.h"
#include "References.h"
#include "FitErrors.h"
#include "DoniachSunjic.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace sundrel;
using fitref::kPi;

struct Line {
    double gamma, alpha, fwhm, height, position;
};

double eval(Shape shape, const std::vector<double>& w, double x, double d = 0) {
    double value = -1;
    EXPECT_EQ(Evaluate(shape, w.data(), static_cast<int32_t>(w.size()), x, d, &value), 0);
    return value;
}

std::vector<double> single(const Line& l) {
    return {l.gamma, l.alpha, l.fwhm, l.height, l.position};
}

// With alpha = 0 the line is a Lorentzian of full width gamma and height h;
// convolved with the unit-area Gaussian it is h (pi gamma / 2) times the
// Voigt profile. The functions integrate with Simpson's rule at five steps
// per width of the narrower component (0.2 min(gamma, G)) and cut the
// Gaussian at +-4 sigma (a fraction 2 Phi(-4) = 6.3e-5; dsgnmBad1's +-4 G
// cuts off nothing): together these hold their value to the profile within
// 1e-3 of the line's height.
constexpr double kRuleResolution = 1e-3;

TEST(DoniachSunjic, SymmetricLineIsAVoigtProfile) {
    for (const Line& l :
         {Line{0.5, 0, 0.8, 2, 1}, Line{1.2, 0, 0.3, 1, -2}, Line{0.1, 0, 1, 3, 0}}) {
        const double sigma = l.fwhm / 2.35482;
        for (double dx : {0.0, 0.2, 0.7, 1.5, 4.0}) {
            const double x = l.position + dx;
            const double voigt =
                l.height * kPi * l.gamma / 2 * fitref::voigtProfile(dx, sigma, l.gamma / 2);
            EXPECT_NEAR(eval(DSGN_NB, single(l), x), voigt, kRuleResolution * l.height) << dx;
            EXPECT_NEAR(eval(DSGNM_BAD1_NB, single(l), x), voigt, kRuleResolution * l.height) << dx;
        }
    }
}

TEST(DoniachSunjic, LineKernel) {
    EXPECT_EQ(LineKernel(0, 0.7, 0.3), 1);
    for (double s : {0.1, 0.5, 2.0}) {
        const double t = 2 * s / 0.7;
        EXPECT_DOUBLE_EQ(LineKernel(s, 0.7, 0), 1 / (1 + t * t));
        EXPECT_DOUBLE_EQ(LineKernel(-s, 0.7, 0), LineKernel(s, 0.7, 0));
    }
    // An asymmetric line has more weight on one side.
    EXPECT_GT(LineKernel(-1, 0.7, 0.2), LineKernel(1, 0.7, 0.2));
}

// The same two peaks written in every layout give the same model.
TEST(DoniachSunjic, LayoutsDescribeTheSameModel) {
    const double g = 0.6, a = 0.15, G = 0.9, h1 = 2, p1 = 3, h2 = -1.5, p2 = 1.8;
    const double b0 = 0.3, b1 = -0.05;
    for (double x : {0.5, 1.8, 2.6, 3.0, 4.4}) {
        const double peak1 = eval(DSGN_NB, {g, a, G, h1, p1}, x);
        const double peak2 = eval(DSGN_NB, {g, a, G, h2, p2}, x);
        const double background = b0 + b1 * (x - p1);
        const double both = peak1 + peak2;
        const double tol = 1e-13 * (std::fabs(both) + 1);
        EXPECT_NEAR(eval(DSGN, {b0, b1, g, a, G, h1, p1}, x), peak1 + background, tol);
        EXPECT_NEAR(eval(DSGNM_BAS_NB, {g, a, G, h1, p1, h2, p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_BAS, {b0, b1, g, a, G, h1, p1, h2, p2}, x), both + background, tol);
        EXPECT_NEAR(eval(DSGNM_EAS_NB, {g, a, G, h1, p1, h2, p1 - p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_EAS, {b0, b1, g, a, G, h1, p1, h2, p1 - p2}, x), both + background,
                    tol);
        EXPECT_NEAR(eval(DSGNM_BGS_NB, {G, g, a, h1, p1, g, a, h2, p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_BGS, {b0, b1, G, g, a, h1, p1, g, a, h2, p2}, x), both + background,
                    tol);
        EXPECT_NEAR(eval(DSGNM_EGS_NB, {G, g, a, h1, p1, g, a, h2, p1 - p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_EGS, {b0, b1, G, g, a, h1, p1, g, a, h2, p1 - p2}, x),
                    both + background, tol);
        EXPECT_NEAR(eval(DSGNM_BAD2_NB, {g, a, G, h1, p1, g, a, G, h2, p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_BAD2, {b0, b1, g, a, G, h1, p1, g, a, G, h2, p2}, x),
                    both + background, tol);
        EXPECT_NEAR(eval(DSGNM_EAD2_NB, {g, a, G, h1, p1, g, a, G, h2, p1 - p2}, x), both, tol);
        EXPECT_NEAR(eval(DSGNM_EAD2, {b0, b1, g, a, G, h1, p1, g, a, G, h2, p1 - p2}, x),
                    both + background, tol);
        // The common grid reaches +-4 G instead of +-4 sigma and samples the
        // lines at other points: the two agree to the rule's resolution.
        const double tail = kRuleResolution * (std::fabs(h1) + std::fabs(h2));
        EXPECT_NEAR(eval(DSGNM_BAD1_NB, {g, a, G, h1, p1, g, a, G, h2, p2}, x), both, tail);
        EXPECT_NEAR(eval(DSGNM_EAD1, {b0, b1, g, a, G, h1, p1, g, a, G, h2, p1 - p2}, x),
                    both + background, tail);
        EXPECT_NEAR(eval(DSGNM_EAD1_NB, {g, a, G, h1, p1, g, a, G, h2, p1 - p2}, x),
                    eval(DSGNM_BAD1_NB, {g, a, G, h1, p1, g, a, G, h2, p2}, x), tol);
    }
}

TEST(DoniachSunjic, HeightSignAndWaveLengthRules) {
    const std::vector<double> w = {0.1, 0.02, 0.5, 0.1, 0.7, 1.0, 2.0, 99, 99};
    const double x = 2.3;
    std::vector<double> negative = w;
    negative[5] = -1.0;
    EXPECT_EQ(eval(DSGNM_BAS, negative, x), eval(DSGNM_BAS, w, x));
    // 8 points: one peak, w[7] ignored; 9 points: a second peak at w[8].
    const std::vector<double> eight(w.begin(), w.begin() + 8);
    std::vector<double> eightOther = eight;
    eightOther[7] = -1234;
    const std::vector<double> seven(w.begin(), w.begin() + 7);
    EXPECT_EQ(eval(DSGNM_BAS, eight, x), eval(DSGNM_BAS, seven, x));
    EXPECT_EQ(eval(DSGNM_BAS, eightOther, x), eval(DSGNM_BAS, seven, x));
    EXPECT_NE(eval(DSGNM_BAS, w, x), eval(DSGNM_BAS, seven, x));
    // Single and double precision coefficients give the same model.
    const std::vector<float> asFloat(seven.begin(), seven.end());
    std::vector<double> widened(asFloat.begin(), asFloat.end());
    double fromFloat = 0;
    EXPECT_EQ(Evaluate(DSGN, asFloat.data(), 7, x, 0, &fromFloat), 0);
    EXPECT_EQ(fromFloat, eval(DSGN, widened, x));
}

TEST(DoniachSunjic, SaturatingFactorOfTheThirdArgument) {
    // w: background 0.2, 0.1, d-slope 0.05; one peak with rate 2, amplitude 3.
    const std::vector<double> w = {0.2, 0.1, 0.05, 0.4, 0.1, 0.6, 1.5, 2.0, 2.0, 3.0};
    const double x = 2.2;
    const double background = 0.2 + 0.1 * (x - 2.0);
    EXPECT_EQ(eval(DSGNM_BAD2D, w, x, 0), background);
    const double peak = eval(DSGN_NB, {0.4, 0.1, 0.6, 1.5, 2.0}, x);
    for (double d : {0.1, 0.5, 40.0}) {
        const double factor = 3 * (1 - std::exp(-2 * 3 * d));
        EXPECT_NEAR(eval(DSGNM_BAD2D, w, x, d), peak * factor + background + 0.05 * d, 1e-14);
    }
}

TEST(DoniachSunjic, ShortWavesTablesAndDegenerateGrids) {
    struct Case {
        Shape shape;
        int32_t minimum;
    };
    const Case cases[] = {
        {DSGN, 7},          {DSGN_NB, 5},       {DSGNM_BAS, 7},    {DSGNM_BAS_NB, 5},
        {DSGNM_EAS, 7},     {DSGNM_EAS_NB, 5},  {DSGNM_BGS, 7},    {DSGNM_BGS_NB, 5},
        {DSGNM_EGS, 7},     {DSGNM_EGS_NB, 5},  {DSGNM_BAD1, 7},   {DSGNM_BAD1_NB, 5},
        {DSGNM_EAD1, 7},    {DSGNM_EAD1_NB, 5}, {DSGNM_BAD2, 7},   {DSGNM_BAD2D, 10},
        {DSGNM_BAD2_NB, 5}, {DSGNM_EAD2, 7},    {DSGNM_EAD2_NB, 5}};
    std::vector<double> ones(200, 1.0);
    for (const Case& c : cases) {
        EXPECT_EQ(MinimumCount(c.shape), c.minimum);
        double value = 42;
        EXPECT_EQ(Evaluate(c.shape, ones.data(), c.minimum - 1, 0.5, 0, &value),
                  fitshell::FIT_ERR_TOO_FEW_POINTS)
            << c.shape;
        EXPECT_EQ(value, 42);
        EXPECT_EQ(Evaluate(c.shape, ones.data(), c.minimum, 0.5, 0, &value), 0) << c.shape;
        EXPECT_TRUE(std::isfinite(value)) << c.shape;
    }
    // 19 peaks fit the per-peak tables, 20 do not; the functions without
    // tables take any number.
    double value = 0;
    EXPECT_EQ(Evaluate(DSGNM_BGS, ones.data(), 3 + 4 * 19, 0.5, 0, &value), 0);
    EXPECT_EQ(Evaluate(DSGNM_BGS, ones.data(), 3 + 4 * 20, 0.5, 0, &value),
              fitshell::FIT_ERR_TOO_MANY_PEAKS);
    EXPECT_EQ(Evaluate(DSGNM_EAD1_NB, ones.data(), 5 * 20, 0.5, 0, &value),
              fitshell::FIT_ERR_TOO_MANY_PEAKS);
    EXPECT_EQ(Evaluate(DSGNM_BAS_NB, ones.data(), 3 + 2 * 90, 0.5, 0, &value), 0);
    EXPECT_EQ(Evaluate(DSGNM_BAD2_NB, ones.data(), 5 * 40, 0.5, 0, &value), 0);
    // Widths for which no grid can be laid give NaN, and the call ends.
    for (double gamma : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(std::isnan(eval(DSGN_NB, {gamma, 0, 1, 1, 0}, 0.3))) << gamma;
        EXPECT_TRUE(std::isnan(eval(DSGNM_BAD1_NB, {gamma, 0, 1, 1, 0}, 0.3))) << gamma;
    }
}

// The uniform rule the functions compute: Simpson's rule over u_j = -R +
// j delta, j = 0 ... M, with delta a fifth of the narrower width and M the
// even count just above 2R / delta, normalised by delta / (sigma 7.51988),
// written out step by step with the same operations in the same order, so
// that the functions' values on the uniform grid can be compared exactly.
double uniformRule(double gamma, double alpha, double fwhm, double height, double at,
                   double reach) {
    const double sigma = fwhm / 2.35482;
    const double delta = 0.2 * (fwhm <= gamma ? fwhm : gamma);
    int32_t m = static_cast<int32_t>(std::ceil(2 * reach / delta));
    m = m + 2 - (m % 2);
    const double angle = 1.5708 * alpha, beta = 1 - alpha;
    const double cosAngle = std::cos(angle), halfBeta = beta / 2;
    const double twoSigmaSq = 2 * sigma * sigma;
    double sum = 0;
    for (int32_t j = 0; j <= m; ++j) {
        const double u = -reach + j * delta;
        const double weight = (j == 0 || j == m) ? 1 : (j & 1) ? 4 : 2;
        const double t = 2 * (at - u) / gamma;
        const double line =
            std::cos(angle + beta * std::atan(t)) / (cosAngle * std::pow(1 + t * t, halfBeta));
        sum += weight * std::fabs(height) * line * std::exp(-u * u / twoSigmaSq);
    }
    return sum * delta / (sigma * 7.51988);
}

// The integral that the rule approximates, the line times the Gaussian over
// +-R, taken with care (fitref::lineTimesGaussian), with the uniform rule's
// normalisation.
double carefulPeak(double gamma, double alpha, double fwhm, double height, double at,
                   double reach) {
    const double sigma = fwhm / 2.35482;
    return std::fabs(height) * fitref::lineTimesGaussian(at, gamma, alpha, sigma, reach) * 3 /
           (sigma * 7.51988);
}

// Widths where the uniform grid has up to a few thousand intervals (a
// Gaussian up to 100 times wider than the line, and lines far wider than the
// Gaussian): the uniform rule, to the last bit, in the functions with a grid
// of their own and in those with a common grid over +-4 G.
TEST(DoniachSunjic, OrdinaryWidthsKeepTheUniformRule) {
    const Line lines[] = {{0.5, 0, 0.8, 2, 1},    {0.3, 0.1, 0.6, 1, 0},  {1.2, 0.25, 0.3, -1, -2},
                          {0.05, 0.2, 1, 3, 0.4}, {0.01, 0.05, 1, 1, 0},  {2.5, 0.4, 0.02, 1, 1},
                          {0.02, 0.1, 2, 1, -1},  {0.7, 0.15, 0.7, 5, 3}, {0.004, 0.1, 0.4, 1, 0}};
    for (const Line& l : lines) {
        const double sigma = l.fwhm / 2.35482;
        for (double dx : {0.0, 0.013, -0.3, 1.1, 6.0}) {
            const double x = l.position + dx, at = x - l.position;
            EXPECT_EQ(eval(DSGN_NB, single(l), x),
                      uniformRule(l.gamma, l.alpha, l.fwhm, l.height, at, 4 * sigma))
                << l.gamma << " " << l.fwhm << " " << dx;
            EXPECT_EQ(eval(DSGNM_BAD1_NB, single(l), x),
                      uniformRule(l.gamma, l.alpha, l.fwhm, l.height, at, 4 * l.fwhm))
                << l.gamma << " " << l.fwhm << " " << dx;
        }
    }
}

// Every grid kind with widths far apart: each peak as the careful integral
// gives it (the uniform grid would need more than 2^31 points).
TEST(DoniachSunjic, EveryGridTakesWidthsFarApart) {
    const double g1 = 1e-11, a1 = 0.1, g2 = 4e-10, a2 = 0.3, G = 0.8, G2 = 0.5;
    const double h1 = 2, p1 = 0.1, h2 = -1, p2 = -0.15;
    const double s = G / 2.35482;
    for (double x : {0.0, 0.1, 0.23, -0.4}) {
        const double shared =
            carefulPeak(g1, a1, G, h1, x - p1, 4 * s) + carefulPeak(g1, a1, G, h2, x - p2, 4 * s);
        EXPECT_NEAR(eval(DSGNM_BAS_NB, {g1, a1, G, h1, p1, h2, p2}, x), shared, 1e-9 * shared);
        const double perLine =
            carefulPeak(g1, a1, G, h1, x - p1, 4 * s) + carefulPeak(g2, a2, G, h2, x - p2, 4 * s);
        EXPECT_NEAR(eval(DSGNM_BGS_NB, {G, g1, a1, h1, p1, g2, a2, h2, p2}, x), perLine,
                    1e-9 * perLine);
        const double own = carefulPeak(g1, a1, G, h1, x - p1, 4 * s) +
                           carefulPeak(g2, a2, G2, h2, x - p2, 4 * G2 / 2.35482);
        EXPECT_NEAR(eval(DSGNM_BAD2_NB, {g1, a1, G, h1, p1, g2, a2, G2, h2, p2}, x), own,
                    1e-9 * own);
        // The common grid reaches +-4 G of the wider Gaussian.
        const double common =
            carefulPeak(g1, a1, G, h1, x - p1, 4 * G) + carefulPeak(g2, a2, G2, h2, x - p2, 4 * G);
        EXPECT_NEAR(eval(DSGNM_BAD1_NB, {g1, a1, G, h1, p1, g2, a2, G2, h2, p2}, x), common,
                    1e-9 * common);
    }
}

// ---- the modules -----------------------------------------------------------

using namespace fittest;

// Sundrel loaded and started; the tests of Kessaly load it beside it.
class SundrelModules : public ModuleFixture {
protected:
    SundrelModules() : ModuleFixture("sundrel.zul") {}
};

const char* const kSundrelNames[] = {"dsgn",        "dsgnnb",      "dsgnmBas",   "dsgnmBasnb",
                                     "dsgnmEas",    "dsgnmEasnb",  "dsgnmBgs",   "dsgnmBgsnb",
                                     "dsgnmEgs",    "dsgnmEgsnb",  "dsgnmBad1",  "dsgnmBad1nb",
                                     "dsgnmEad1",   "dsgnmEad1nb", "dsgnmBad2",  "dsgnmBad2d",
                                     "dsgnmBad2nb", "dsgnmEad2",   "dsgnmEad2nb"};
// Kessaly's functions and the Sundrel functions they copy.
const char* const kKessalyNames[] = {"Kessaly",          "Dsgnnb_MTHR",      "DsgnmBas_MTHR",
                                     "DsgnmBasnb_MTHR",  "DsgnmEas_MTHR",    "DsgnmEasnb_MTHR",
                                     "DsgnmBgs_MTHR",    "DsgnmBgsnb_MTHR",  "DsgnmEgs_MTHR",
                                     "DsgnmEgsnb_MTHR",  "DsgnmBad1_MTHR",   "DsgnmBad1nb_MTHR",
                                     "DsgnmEad1_MTHR",   "DsgnmEad1nb_MTHR", "DsgnmBad2_MTHR",
                                     "DsgnmBad2nb_MTHR", "DsgnmEad2_MTHR",   "DsgnmEad2nb_MTHR"};
const int kKessalyToSundrel[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18};

TEST_F(SundrelModules, ResourcesDeclareTheFunctions) {
    vorn::ZulModule* sundrel = module.get();
    auto kessaly = loadModule(pluginPath("kessaly.zul"));
    ASSERT_TRUE(kessaly);
    const auto& s = sundrel->resources();
    ASSERT_EQ(s.functions.size(), 19u);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(s.functions[i].name, kSundrelNames[i]);
        EXPECT_EQ(s.functions[i].category, 0x2002);
        EXPECT_EQ(s.functions[i].resultType, 4);
        const std::vector<uint16_t> params =
            i == 15 ? std::vector<uint16_t>{0x4004, 4, 4} : std::vector<uint16_t>{0x4004, 4};
        EXPECT_EQ(s.functions[i].paramTypes, params) << i;
    }
    EXPECT_EQ(s.errorTexts,
              (std::vector<std::string>{
                  "Sundrel requires Vorn 2.0 or later.", "Wave does not exist",
                  "Coefficient wave must be single or double precision floating point"}));
    EXPECT_EQ(s.info->words, (std::array<uint16_t, 5>{4, 0, 0, 0, 0}));
    EXPECT_TRUE(s.menuStrings.empty());

    const auto& k = kessaly->resources();
    ASSERT_EQ(k.functions.size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(k.functions[i].name, kKessalyNames[i]);
        EXPECT_EQ(k.functions[i].category, 0x6002);
        EXPECT_EQ(k.functions[i].paramTypes, (std::vector<uint16_t>{0x4004, 4}));
    }
    EXPECT_EQ(k.errorTexts[0], "Kessaly requires Vorn Pro 6.0 or later.");
    EXPECT_EQ(k.menuStrings, (std::vector<std::string>{"-1", "No Menu Item", "Kessaly Help.vhf"}));
    EXPECT_EQ(k.info->words, (std::array<uint16_t, 5>{4, 0, 0, 0, 600}));

    // The lists end with a zero word; Sundrel's are Dutch, Kessaly's English.
    const auto bytes = vorn::rawResource(sundrel->instance(), "STR#", 1100);
    ASSERT_TRUE(bytes && bytes->size() >= 2);
    // The last text's NUL, then the zero word.
    EXPECT_EQ(std::string(bytes->end() - 4, bytes->end()), std::string("t\0\0\0", 4));
    auto hasLanguage = [](vorn::ZulModule& m, const char* type, WORD language) {
        return FindResourceExA(static_cast<HMODULE>(m.instance()), type, MAKEINTRESOURCEA(1100),
                               language) != nullptr;
    };
    EXPECT_TRUE(hasLanguage(*sundrel, "ZULF", 1043));
    EXPECT_TRUE(hasLanguage(*sundrel, "STR#", 1043));
    EXPECT_TRUE(hasLanguage(*kessaly, "ZULF", 1033));
    EXPECT_TRUE(FindResourceA(static_cast<HMODULE>(kessaly->instance()), MAKEINTRESOURCEA(2),
                              MAKEINTRESOURCEA(24)));
    EXPECT_TRUE(FindResourceA(static_cast<HMODULE>(sundrel->instance()), MAKEINTRESOURCEA(1),
                              MAKEINTRESOURCEA(16)));  // the version
}

TEST_F(SundrelModules, VersionGates) {
    struct Case {
        const char* file;
        uint16_t major, minor, fix;
        ZULResult result;
        int mainReturn;
    };
    const Case cases[] = {{"sundrel.zul", 1, 9, 9, 10001, 0},
                          {"sundrel.zul", 2, 0, 0, 0, 0},
                          {"kessaly.zul", 6, 1, 9, 163, 1},
                          {"kessaly.zul", 6, 2, 0, 0, 0}};
    module.reset();
    for (const Case& c : cases) {
        vorn::resetHostState();
        ASSERT_TRUE(vorn::setHostVersion(c.major, c.minor, c.fix));
        auto m = loadModule(pluginPath(c.file));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->startResult(), c.result) << c.file << c.major << c.minor << c.fix;
        EXPECT_EQ(m->mainReturn(), c.mainReturn) << c.file;
    }
    // A version that cannot be read counts as too old.
    vorn::resetHostState();
    ASSERT_TRUE(vorn::setHostVersionMissing());
    EXPECT_EQ(loadModule(pluginPath("sundrel.zul"))->startResult(), 10001);
}

TEST_F(SundrelModules, KessalyTooOldOffTheMainThreadLeavesTheResult) {
    ASSERT_TRUE(vorn::setHostVersion(6, 1, 9));
    auto kessaly = loadModule(pluginPath("kessaly.zul"));
    ASSERT_TRUE(kessaly);
    ASSERT_EQ(kessaly->startResult(), 163);
    kessaly->record().resultCode = 777;
    using MainProc = int(ZUL_CDECL*)(HostHandle);
    auto mainProc = reinterpret_cast<MainProc>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(kessaly->instance()), "main")));
    ASSERT_TRUE(mainProc);
    int returned = 0;
    std::thread([&] {
        // The library's once-a-minute alert about routines called off the
        // main thread is answered (cancelled) rather than waited for.
        vorn::answerDialogsFromScript();
        returned = mainProc(kessaly->recordHandle());
        vorn::stopAnsweringDialogsOnThisThread();
    }).join();
    EXPECT_EQ(returned, 978);
    EXPECT_EQ(kessaly->record().resultCode, 777);
}

TEST_F(SundrelModules, FunctionAddressMessage) {
    auto kessaly = loadModule(pluginPath("kessaly.zul"));
    ASSERT_TRUE(kessaly);
    struct Case {
        vorn::ZulModule* m;
        int count;
    };
    for (const auto& [m, count] : {Case{module.get(), 19}, Case{kessaly.get(), 18}}) {
        const ZULResult first = m->sendMessage(MSG_FUNCTION_ADDRESS, {0});
        EXPECT_NE(first, 0);
        EXPECT_NE(m->sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(count - 1)}), 0);
        EXPECT_EQ(m->sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(count)}), 0);
        EXPECT_EQ(m->sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(-1)}), 0);
        // No item at all reads as index 0.
        EXPECT_EQ(m->sendMessage(MSG_FUNCTION_ADDRESS), first);
        EXPECT_EQ(m->sendMessage(MSG_COMMAND, {0}), 0);
        EXPECT_EQ(m->sendMessage(MSG_DIRECT_FUNCTION, {0, 0}), 0);
    }
}

TEST_F(SundrelModules, CallsAndFailures) {
    vorn::ZulModule* sundrel = module.get();
    const std::vector<double> coefficients = {0.1, 0.02, 0.5, 0.1, 0.7, 1.0, 2.0};
    const double expected = eval(DSGN, coefficients, 2.2);
    // Single and double precision waves, through the block.
    for (int32_t type : {2, 4}) {
        const Outcome ok = callWaveX(*sundrel, 0, makeWave("c", coefficients, type), 2.2);
        EXPECT_EQ(ok.code, 0);
        if (type == 4) {
            EXPECT_EQ(ok.value, expected);
        } else {
            EXPECT_NEAR(ok.value, expected, 1e-6);
        }
    }
    // Failures, each with exactly the failure bits.
    expectFailures(
        *sundrel, 0, 2.2,
        {
            {nullptr, 10002},
            {makeWave("i32", coefficients, 0x20), 10003},
            {makeWave("cplx", coefficients, 5), 10003},
            {makeWave("text", coefficients, 0), 10003},
            {makeWave("short", {0.1, 0.02, 0.5, 0.1, 0.7, 1.0}), fitshell::FIT_ERR_TOO_FEW_POINTS},
        });
    // dsgnmBad2d: d at 0, x at 8, the wave at 16, the result after it.
    const std::vector<double> w2d = {0.2, 0.1, 0.05, 0.4, 0.1, 0.6, 1.5, 2.0, 2.0, 3.0};
    WaveXDBlock block{0.0, 2.2, makeWave("w2d", w2d), 0};
    EXPECT_EQ(functionAt(*sundrel, 15)(&block), 0);
    EXPECT_EQ(block.result, 0.2 + 0.1 * (2.2 - 2.0));
    block.d = 0.5;
    EXPECT_EQ(functionAt(*sundrel, 15)(&block), 0);
    EXPECT_EQ(block.result, eval(DSGNM_BAD2D, w2d, 2.2, 0.5));
    // From the command language, as a user calls it.
    runOk("Make/O/D cw = {0.1, 0.02, 0.5, 0.1, 0.7, 1.0, 2.0}; Variable v = dsgn(cw, 2.2)");
    EXPECT_EQ(numVar("v"), expected);
}

// One peak whose Lorentzian width is far below its Gaussian's (or the
// Gaussian far wider than the line), called as Vorn's curve fitter calls
// dsgn and Kessaly's copy of it: the convolution, at once, where the
// uniform grid took minutes for one value (2e-8 beside 1: 8.5e8 points) or
// gave NaN (more points than a 32-bit count). Against the careful integral,
// and for a symmetric line against the Voigt profile of its widths.
TEST_F(SundrelModules, WidthsFarApartGiveTheConvolutionAtOnce) {
    auto kessaly = loadModule(pluginPath("kessaly.zul"));
    ASSERT_TRUE(kessaly);
    struct Case {
        double gamma, alpha, fwhm, x;
    };
    const Case cases[] = {
        {1e-12, 0.1, 1, 0.1},    {1e-300, 0.1, 1, 0.1},  {2e-8, 0.1, 1, 0},
        {1e-6, 0.1, 1, 0},       {1, 0.1, 1e6, 0},       {1, 0.1, 1e6, 3e5},
        {3e-5, 0.45, 0.7, -0.2}, {0.0035, 0.1, 1, 0.05},  // just past the uniform grid's last size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gamma << " beside " << c.fwhm << " at " << c.x);
        // no background; the line of height 1 at 0
        const WaveHandle w = makeWave("cw0", {0, 0, c.gamma, c.alpha, c.fwhm, 1, 0});
        const double careful = carefulPeak(c.gamma, c.alpha, c.fwhm, 1, c.x, 4 * c.fwhm / 2.35482);
        const Outcome s = callWaveX(*module, 0, w, c.x);
        EXPECT_EQ(s.code, 0);
        ASSERT_NEAR(s.value, careful, 1e-9 * careful);
        SafeWaveXBlock block{c.x, w, 0, 0};
        EXPECT_EQ(functionAt(*kessaly, 0)(&block), 0);
        EXPECT_EQ(block.result, s.value);
    }
    // A symmetric line: h (pi gamma / 2) times the Voigt profile, the
    // rounded 3 sqrt(2 pi) of the normalisation aside (the Gaussian's tails
    // beyond 4 sigma weigh less than gamma / sigma here).
    for (double gamma : {1e-9, 1e-6}) {
        const double fwhm = 0.5, x = 0.05, sigma = fwhm / 2.35482;
        const double voigt = kPi * gamma / 2 * fitref::voigtProfile(x, sigma, gamma / 2) * 3 *
                             std::sqrt(2 * kPi) / 7.51988;
        const Outcome s = callWaveX(*module, 1, makeWave("sym", {gamma, 0, fwhm, 1, 0}), x);
        EXPECT_EQ(s.code, 0);
        EXPECT_NEAR(s.value, voigt, 1e-9 * voigt) << gamma;
    }
    // The case as it was met, from the command language.
    runOk("Make/O/D/N=7 cw0 = {0,0,2e-8,0.1,1,1,0}; Variable v0 = dsgn(cw0, 0)");
    const double careful = carefulPeak(2e-8, 0.1, 1, 1, 0, 4 / 2.35482);
    EXPECT_NEAR(numVar("v0"), careful, 1e-9 * careful);
}

// Heights near the largest doubles: the Simpson sum (about sixteen times
// the convolution's value) or the lines' sum at a grid point overflowed
// where the value itself is finite, and the functions gave infinity. Each
// gives its value, finite and exactly 16 times that of the same peaks at a
// sixteenth of their heights (a power of two scales every step exactly).
TEST_F(SundrelModules, HeightsNearTheLargestDoublesGiveTheirFiniteValue) {
    struct Case {
        int index;  // in Sundrel's list
        std::vector<double> w;
        std::vector<size_t> heights;  // the points of w that hold heights
        double x, d;
    };
    const Case cases[] = {
        {6,  // dsgnmBgs
         {0, 0, 0.34885, 1.33969, 0.190569, -1.48e308, 0, 0.378906, 0.166854, 2.1e307, 1.15861},
         {5, 9},
         -1.6702,
         0},
        {0, {0, 0, 0.6, 0.1, 0.5, 1.7e308, 0}, {5}, 0.3, 0},                    // dsgn
        {2, {0, 0, 0.6, 0.1, 0.5, -1.48e308, 0, 2.1e307, 1}, {5, 7}, -0.4, 0},  // dsgnmBas
        {9, {0.5, 0.6, 0.1, 1.2e308, 0, 0.3, 0.1, -1e308, 2}, {3, 7}, 0.5, 0},  // dsgnmEgsnb
        {11, {0.6, 0.1, 0.5, -1.48e308, 0, 0.3, 0.1, 0.8, 2.1e307, 1}, {3, 8}, -0.4, 0},
        {15, {0, 0, 0, 0.6, 0.1, 0.5, 1.7e308, 0, 2, 0.5}, {6}, 0.3, 0.7},  // dsgnmBad2d
        {16, {0.6, 0.1, 0.5, 1.2e308, 0, 0.3, 0.1, 0.8, -1e308, 3}, {3, 8}, 0.5, 0},
    };
    const auto call = [&](int index, const std::vector<double>& w, double x, double d) {
        const WaveHandle wave = makeWave("huge", w);
        if (index != 15) return callWaveX(*module, index, wave, x);
        WaveXDBlock block{d, x, wave, 0};
        const int code = functionAt(*module, 15)(&block);
        return Outcome{code, block.result};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kSundrelNames[c.index]);
        std::vector<double> sixteenth = c.w;
        for (size_t i : c.heights) sixteenth[i] /= 16;
        const Outcome small = call(c.index, sixteenth, c.x, c.d);
        ASSERT_EQ(small.code, 0);
        const Outcome huge = call(c.index, c.w, c.x, c.d);
        EXPECT_EQ(huge.code, 0);
        EXPECT_TRUE(std::isfinite(huge.value)) << huge.value;
        EXPECT_EQ(huge.value, 16 * small.value);
    }
    // As a user calls it.
    runOk(
        "Make/O/D cw = {0, 0, 0.34885, 1.33969, 0.190569, -1.48e308, 0, 0.378906, 0.166854, "
        "2.1e307, 1.15861}; Variable v = dsgnmBgs(cw, -1.6702)");
    EXPECT_EQ(numVar("v"), callWaveX(*module, 6, makeWave("cw2", cases[0].w), -1.6702).value);
    EXPECT_TRUE(std::isfinite(numVar("v")));
}

// Every Kessaly function on eight threads at once gives exactly what one
// thread gives, and leaves Vorn's slot in its block alone.
TEST_F(SundrelModules, KessalyIsSafeOnWorkerThreads) {
    auto kessaly = loadModule(pluginPath("kessaly.zul"));
    ASSERT_TRUE(kessaly);
    vorn::ZulModule* sundrel = module.get();
    std::vector<double> w = {0.1, 0.02};
    for (int k = 0; k < 4; ++k) {
        // Positive values: every layout reads them as a valid model.
        const double peak[] = {0.4 + 0.1 * k, 0.05 * (k + 1), 0.6, 1.0 + k, 1.0 + 0.7 * k};
        w.insert(w.end(), peak, peak + 5);
    }
    const WaveHandle wave = makeWave("kw", w);
    const std::vector<double> xs = {0.0, 0.9, 1.7, 2.6, 3.3};
    constexpr ZULItem kSentinel = static_cast<ZULItem>(0x5A5A5A5A);

    std::vector<double> expected;
    for (int f = 0; f < 18; ++f) {
        for (double x : xs) {
            SafeWaveXBlock block{x, wave, kSentinel, 0};
            EXPECT_EQ(functionAt(*kessaly, f)(&block), 0);
            EXPECT_EQ(block.hostSlot, kSentinel);
            // The same value as the Sundrel function it copies.
            const Outcome s = callWaveX(*sundrel, kKessalyToSundrel[f], wave, x);
            EXPECT_TRUE(std::isfinite(block.result)) << f;
            EXPECT_EQ(block.result, s.value) << f;
            expected.push_back(block.result);
        }
    }
    std::vector<ExternalProc> procs;
    for (int f = 0; f < 18; ++f) procs.push_back(functionAt(*kessaly, f));
    std::atomic<int> mismatches{0}, slotsTouched{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                size_t i = 0;
                for (int f = 0; f < 18; ++f) {
                    for (double x : xs) {
                        SafeWaveXBlock block{x, wave, kSentinel, 0};
                        if (procs[static_cast<size_t>(f)](&block) != 0) ++mismatches;
                        if (std::memcmp(&block.result, &expected[i++], sizeof(double)) != 0)
                            ++mismatches;
                        if (block.hostSlot != kSentinel) ++slotsTouched;
                    }
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(slotsTouched, 0);
    // Called from an expression the host passes its slot too.
    runOk("Variable kv = Kessaly(kw, 0.9)");
    EXPECT_EQ(numVar("kv"), expected[1]);
}

}  // namespace
