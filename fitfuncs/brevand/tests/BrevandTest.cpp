// Brevand's multi-peak fit functions, through the stand-in host.
#include "FitModules.h"
#include "References.h"
#include "BrevandFits.h"
#include "FitErrors.h"

#include <cmath>

namespace {

using namespace fittest;

class Brevand : public ModuleFixture {
protected:
    Brevand() : ModuleFixture("brevand.zul") {}
    Outcome fit(int index, const std::vector<double>& w, double x) {
        return callWaveX(*module, index, makeWave("cw", w), x);
    }
    // A non-zero code is reported without ending the test, so the caller's comparison still runs
    // on whatever value came back.
    double value(int index, const std::vector<double>& w, double x) {
        const Outcome o = fit(index, w, x);
        EXPECT_EQ(o.code, 0);
        return o.value;
    }
};

TEST_F(Brevand, ExamplesOfTheFunctions) {
    // A wave of one value is baseline only: (1 - 1) / 3 gives no peaks, so x has no influence.
    EXPECT_EQ(value(brevand::GAUSS_FIT, {1}, -3), 1);
    EXPECT_EQ(value(brevand::GAUSS_FIT, {1}, 17), 1);
    // At the centre the exponential is 1, giving 1 + 2 = 3; at x = 8 the scaled distance is (8 -
    // 5) / 3 = 1, giving 1 + 2 / e.
    EXPECT_EQ(value(brevand::GAUSS_FIT, {1, 2, 5, 3}, 5), 3);
    EXPECT_DOUBLE_EQ(value(brevand::GAUSS_FIT, {1, 2, 5, 3}, 8), 1 + 2 / std::exp(1.0));
    // The cubic runs in t = (x - 10) / 2, so x = 10 gives t = 0 and the constant 1, and x = 12
    // gives t = 1 and 1 + 0.5.
    EXPECT_EQ(value(brevand::GAUSS_FIT_BL, {10, 2, 1, 0.5, 0, 0}, 10), 1);
    EXPECT_EQ(value(brevand::GAUSS_FIT_BL, {10, 2, 1, 0.5, 0, 0}, 12), 1.5);
    // The shared 4 comes right after the baseline 0, leaving the groups (8, 0) and (8, 10). Their
    // denominators at x = 0 are 0 + 4 and 100 + 4.
    EXPECT_DOUBLE_EQ(value(brevand::LORENTZIAN_FIT_1WIDTH, {0, 4, 8, 0, 8, 10}, 0),
                     8.0 / 4 + 8.0 / 104);
    // Through the command language too.
    runOk("Make/O/D g = {1, 2, 5, 3}; Variable gv = GaussFit(g, 8)");
    EXPECT_DOUBLE_EQ(numVar("gv"), 1 + 2 / std::exp(1.0));
}

// Shared values and baselines: each function against the sum of its peak
// terms written out from the meaning of the coefficients.
TEST_F(Brevand, SharedValuesAndBaselines) {
    const double x = 1.7;
    auto cubic = [x](double x0, double scale, double a, double b, double c, double d) {
        const double t = (x - x0) / scale;
        return a + b * t + c * t * t + d * t * t * t;
    };
    // Here t = (1.7 - 0.5) / 2 = 0.6, so the baseline is 0.1 + 0.12 - 0.108 + 0.0108 = 0.1228.
    const double bl = cubic(0.5, 2, 0.1, 0.2, -0.3, 0.05);
    const std::vector<double> base = {0.5, 2, 0.1, 0.2, -0.3, 0.05};
    // Puts the six baseline values in front of the shared values and peak groups; base itself
    // stays unchanged for the next call.
    auto with = [&base](std::vector<double> rest) {
        std::vector<double> w = base;
        w.insert(w.end(), rest.begin(), rest.end());
        return w;
    };
    auto gauss = [x](double a, double p, double w) {
        return a * std::exp(-std::pow((x - p) / w, 2));
    };
    auto lorentz = [x](double a, double p, double h) { return a / ((x - p) * (x - p) + h); };
    // The reference takes absolute values because the kernel does the same with both of its
    // arguments.
    auto voigt = [&](double a, double w, double p, double s) {
        return a * fitref::faddeeva(std::fabs((x - p) * w), std::fabs(s)).real();
    };
    const double tolerance = 1e-13;
    // The shared width 0.8 stands once, before the groups, so each peak has only its amplitude and
    // position.
    EXPECT_NEAR(value(brevand::GAUSS_FIT_1WIDTH, {0.3, 0.8, 2, 1.5, 1, 2.2}, x),
                0.3 + gauss(2, 1.5, 0.8) + gauss(1, 2.2, 0.8), tolerance);
    EXPECT_NEAR(value(brevand::GAUSS_FIT_1WIDTH_BL, with({0.8, 2, 1.5, 1, 2.2}), x),
                bl + gauss(2, 1.5, 0.8) + gauss(1, 2.2, 0.8), tolerance);
    EXPECT_NEAR(value(brevand::LORENTZIAN_FIT_BL, with({2, 1.5, 0.3}), x),
                bl + lorentz(2, 1.5, 0.3), tolerance);
    EXPECT_NEAR(value(brevand::LORENTZIAN_FIT_1WIDTH_BL, with({0.3, 2, 1.5, 1, 2}), x),
                bl + lorentz(2, 1.5, 0.3) + lorentz(1, 2, 0.3), tolerance);
    // Voigt variants (the kernel's own accuracy is 1e-4 of |w|).
    const double vt = 3e-4;
    // Voigt groups hold the width before the position, unlike the Gauss groups: the peak here is
    // 1.5 K((1.7 - 1.2) * 2, 0.4) = 1.5 K(1, 0.4).
    EXPECT_NEAR(value(brevand::VOIGT_FIT, {0.2, 1.5, 2, 1.2, 0.4}, x),
                0.2 + voigt(1.5, 2, 1.2, 0.4), vt);
    EXPECT_NEAR(value(brevand::VOIGT_FIT_1SHAPE, {0.2, 0.4, 1.5, 2, 1.2, 1, 3, 2}, x),
                0.2 + voigt(1.5, 2, 1.2, 0.4) + voigt(1, 3, 2, 0.4), vt);
    // With two shared values the shape 0.4 comes first and the width 2 second, the reverse of
    // their order within a full group.
    EXPECT_NEAR(value(brevand::VOIGT_FIT_1SHAPE_1WIDTH, {0.2, 0.4, 2, 1.5, 1.2, 1, 2}, x),
                0.2 + voigt(1.5, 2, 1.2, 0.4) + voigt(1, 2, 2, 0.4), vt);
    EXPECT_NEAR(value(brevand::VOIGT_FIT_1SHAPE_1WIDTH_BL, with({0.4, 2, 1.5, 1.2}), x),
                bl + voigt(1.5, 2, 1.2, 0.4), vt);
    // VoigtFit with (0, 1, 1, 0, y) is K(x, y) itself, and Voigt(x, y) too.
    TwoNumberBlock v{0.6, x, 0};
    EXPECT_EQ(reinterpret_cast<ExternalProc>(functionAt(*module, brevand::VOIGT))(&v), 0);
    // Exact equality holds because subtracting 0, multiplying by 1 and adding to a baseline of 0
    // cause no rounding.
    EXPECT_EQ(value(brevand::VOIGT_FIT, {0, 1, 1, 0, 0.6}, x), v.result);
    EXPECT_NEAR(v.result, fitref::faddeeva(x, 0.6).real(), 1e-4);
}

TEST_F(Brevand, ExponentialShapes) {
    // The peaks below sit at 1, so the kernel gets t = 1.5.
    const double x = 2.5;
    // ExpConvExp with equal rates: A k t exp(-k t) for the peak.
    EXPECT_NEAR(value(brevand::EXP_CONV_EXP_FIT, {0.1, 3, 1, 0.8, 0.8}, x),
                0.1 + 3 * 0.8 * 1.5 * std::exp(-0.8 * 1.5), 1e-15);
    // The shared value is k2 = 2.0, and the group ends with k1 = 0.5. The factor A / k2 cancels
    // the kernel's k2, which leaves A k1 in front of the difference.
    EXPECT_NEAR(value(brevand::EXP_CONV_EXP_FIT_1SHAPE, {0.1, 2.0, 3, 1, 0.5}, x),
                0.1 + 3 * 0.5 * (std::exp(-0.5 * 1.5) - std::exp(-2.0 * 1.5)) / (2.0 - 0.5), 1e-15);
    // The block lists its arguments last one first: k2, k1, t, then room for the result.
    ThreeNumberBlock e{0.7, 0.7, 2.0, 0};
    EXPECT_EQ(functionAt(*module, brevand::EXP_CONV_EXP)(&e), 0);
    EXPECT_NEAR(e.result, 0.49 * 2 * std::exp(-1.4), 1e-15);
    // ExpGauss: (A / lambda) times a density of unit area; far into the
    // tail where Phi underflows the peak stays finite and right.
    struct Case {
        double t, lambda, sigma;
    };
    // The cases reach the three ways the kernel gets its normal factor: v is 0.15 (the central
    // formula), -10 (the tail taken directly) and -46 (the scaled form). In the last the exponent
    // is 45 * (22.5 + 1) = 1057.5, whose exponential alone would overflow.
    for (const Case& c : {Case{0.3, 1.5, 0.4}, Case{0, 10, 1}, Case{-1, 45, 1}}) {
        ThreeNumberBlock g{c.sigma, c.lambda, c.t, 0};
        EXPECT_EQ(functionAt(*module, brevand::EXP_GAUSS)(&g), 0);
        const double v = c.t / c.sigma - c.lambda * c.sigma;
        const double reference =
            c.lambda *
            fitref::normalTimesExp(v, c.lambda * (c.lambda * c.sigma * c.sigma / 2 - c.t));
        // The error is relative so that results of different size are held to the same accuracy; a
        // failure prints lambda to tell which case it was.
        EXPECT_LE(fitref::relativeError(g.result, reference), 2e-7) << c.lambda;
        // A peak at 2 - t seen from x = 2 gives the kernel t again, apart from rounding, hence the
        // small tolerance. The group has sigma before lambda, while the kernel takes lambda first.
        EXPECT_NEAR(value(brevand::EXP_GAUSS_FIT, {0, 4, 2 - c.t, c.sigma, c.lambda}, 2),
                    4 / c.lambda * g.result, 1e-14 * (1 + g.result));
        // The baseline is zero, but its scale must be 1: a scale of 0 would make t infinite and
        // the sum NaN. The shared lambda follows as the seventh value.
        EXPECT_NEAR(value(brevand::EXP_GAUSS_FIT_1SHAPE_BL,
                          {0, 1, 0, 0, 0, 0, c.lambda, 4, 2 - c.t, c.sigma}, 2),
                    4 / c.lambda * g.result, 1e-14 * (1 + g.result));
    }
}

TEST_F(Brevand, LengthsAndFailures) {
    // Values after the last whole group are not read.
    EXPECT_EQ(value(brevand::GAUSS_FIT, {1, 2, 5, 3, 7, 7}, 5), 3);
    // Shorter than the fixed values: Vorn's "too few points", with NaN.
    struct Short {
        int index;
        size_t length;
    };
    // Each length is one less than FixedCount gives for its function: 1, 6, 3 and 7.
    for (const Short& s : {Short{brevand::GAUSS_FIT, 0}, Short{brevand::GAUSS_FIT_BL, 5},
                           Short{brevand::VOIGT_FIT_1SHAPE_1WIDTH, 2},
                           Short{brevand::EXP_CONV_EXP_FIT_1SHAPE_BL, 6}}) {
        expectFailures(
            *module, s.index, 0,
            {{makeWave("cw", std::vector<double>(s.length, 1)), fitshell::FIT_ERR_TOO_FEW_POINTS}});
    }
    // The coefficients would do for one peak, so it is the missing wave or its type that is
    // refused, with codes Evaluate itself does not return.
    expectFailures(*module, brevand::GAUSS_FIT, 1,
                   {{nullptr, 10002},
                    {makeWave("i32", {1, 2, 5, 3}, 0x20), 10003},
                    {makeWave("cplx", {1, 2, 5, 3}, 3), 10003},
                    {makeWave("text", {1, 2, 5, 3}, 0), 10003}});
    // A float wave reads the same values.
    EXPECT_EQ(callWaveX(*module, brevand::GAUSS_FIT, makeWave("f", {1, 2, 5, 4}, 2), 5).value, 3);
}

TEST_F(Brevand, ShellAndResources) {
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION, {3, 1234}), 10004);
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION), 10004);
    // 25 is one past the last index and must give no address, while 24 is the last function.
    EXPECT_EQ(module->sendMessage(MSG_FUNCTION_ADDRESS, {25}), 0);
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {24}), 0);
    EXPECT_EQ(module->sendMessage(MSG_COMMAND), 0);
    const auto& r = module->resources();
    // The size is asserted because the lines below index up to 24 and would read out of bounds in
    // a shorter list.
    ASSERT_EQ(r.functions.size(), 25u);
    // The resource list follows the enum too: 8 is VOIGT with two parameters, 15 is EXP_GAUSS with
    // three.
    EXPECT_EQ(r.functions[8].name, "Voigt");
    EXPECT_EQ(r.functions[8].category, 0x2004);
    EXPECT_EQ(r.functions[8].paramTypes, (std::vector<uint16_t>{4, 4}));
    EXPECT_EQ(r.functions[15].paramTypes, (std::vector<uint16_t>{4, 4, 4}));
    EXPECT_EQ(r.functions[24].name, "ExpConvExpFit1ShapeBL");
    EXPECT_EQ(r.errorTexts.size(), 6u);
    EXPECT_EQ(r.errorTexts[3], std::string("m must be \xE6 l; m and l must be within -1 to 1"));
    EXPECT_EQ(r.info->words, (std::array<uint16_t, 5>{4, 0, 0, 1, 0}));
    // The module is released before the host state is reset, and neither module nor r may be used
    // after this. Under host version 1.9.9 a fresh load must then report 10001 as its start
    // result.
    module.reset();
    vorn::resetHostState();
    ASSERT_TRUE(vorn::setHostVersion(1, 9, 9));
    EXPECT_EQ(loadModule(pluginPath("brevand.zul"))->startResult(), 10001);
}

}  // namespace
