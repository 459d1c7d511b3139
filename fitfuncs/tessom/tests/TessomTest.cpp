// Tessom's all-at-once peak functions, through the stand-in host.
#include "FitModules.h"
#include "References.h"

#include <cmath>

namespace {

using namespace fittest;
using fitref::kPi;

enum { GAUSS, LORENTZIAN, VOIGT, EMG, EXP_CONV_EXP };

class Tessom : public ModuleFixture {
protected:
    Tessom() : ModuleFixture("tessom.zul") {}
    Outcome call(int index, WaveHandle pw, WaveHandle yw, WaveHandle xw) {
        AllAtOnceBlock block{xw, yw, pw, 12345.0};
        const int code = functionAt(*module, index)(&block);
        return {code, block.result};
    }
    // Fills a 64-bit Y over the given x values and returns Y.
    std::vector<double> fill(int index, const std::vector<double>& w,
                             const std::vector<double>& xs) {
        const WaveHandle xw = makeWave("xw", xs);
        const WaveHandle yw = makeWave("yw", std::vector<double>(xs.size(), -7));
        const Outcome o = call(index, makeWave("pw", w), yw, xw);
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.value, 0);
        return waveValues("yw");
    }
};

TEST_F(Tessom, ExamplesOfTheShapes) {
    const auto gauss = fill(GAUSS, {5, 2, 3}, {5, 7, 3});
    EXPECT_EQ(gauss[0], 3);
    EXPECT_DOUBLE_EQ(gauss[1], 3 / std::exp(1.0));
    EXPECT_DOUBLE_EQ(gauss[2], 3 / std::exp(1.0));
    const auto lorentz = fill(LORENTZIAN, {0, 2, 1}, {0, 1, -1});
    EXPECT_NEAR(lorentz[0], 1 / kPi, 1e-14);
    EXPECT_NEAR(lorentz[1], 0.5 / kPi, 1e-14);
    EXPECT_EQ(lorentz[1], lorentz[2]);
    const auto conv = fill(EXP_CONV_EXP, {1, 2, 0.5, 0.5}, {-3, 0.5, 1, 2, 5});
    EXPECT_EQ(conv[0], 0);
    EXPECT_EQ(conv[1], 0);
    EXPECT_EQ(conv[2], 0);
    for (int i : {3, 4}) {
        const double t = (i == 3 ? 2 : 5) - 1.0;
        EXPECT_NEAR(conv[static_cast<size_t>(i)], 2 * 0.5 * t * std::exp(-0.5 * t), 1e-15);
    }
    // Voigt: amplitude times K of the scaled distance.
    const auto voigt = fill(VOIGT, {1, 2, 3, 0.5}, {1, 1.5});
    EXPECT_NEAR(voigt[0], 3 * fitref::faddeeva(0, 0.5).real(), 3e-4);
    EXPECT_NEAR(voigt[1], 3 * fitref::faddeeva(1, 0.5).real(), 3e-4);
}

// The EMG against the Gaussian-exponential convolution in closed form,
// evaluated in long double so that neither factor over- or underflows:
// also where sigma / tau is large and far before the peak.
TEST_F(Tessom, EmgStaysFiniteWhereTheProductWouldNot) {
    struct Case {
        double sigma, tau;
    };
    for (const Case& c : {Case{1, 2}, Case{0.5, 0.05}, Case{2, 0.02}, Case{1, -0.1}}) {
        const double position = 10, amplitude = 2;
        std::vector<double> xs;
        for (double x = -30; x <= 50; x += 0.5) xs.push_back(x);
        const auto y = fill(EMG, {position, c.sigma, amplitude, c.tau}, xs);
        const double r = c.sigma / std::fabs(c.tau);
        const double s = c.tau < 0 ? -1 : 1;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double d = position - xs[i];
            const double z = (d * s / c.sigma + r) / std::sqrt(2.0);
            const double reference = fitref::erfcTimesExp(z, d / c.tau + r * r / 2) *
                                     std::sqrt(2 * kPi) * amplitude * r / 2;
            ASSERT_TRUE(std::isfinite(y[i])) << xs[i];
            // The formula's 1/sqrt(2) has 15 digits; a relative error of
            // 5e-16 in z moves erfc(z) exp(...) by about 2 z^2 5e-16.
            const double tolerance = 1e-13 + 2e-15 * z * z;
            if (reference > 1e-300) {
                EXPECT_LE(fitref::relativeError(y[i], reference), tolerance)
                    << c.sigma << " " << xs[i];
            } else {
                EXPECT_LE(y[i], 1e-290) << xs[i];
            }
        }
    }
    // A negative tau mirrors the curve about the position.
    const auto right = fill(EMG, {3, 0.7, 1, 0.4}, {1, 2, 2.5, 4, 6});
    const auto left = fill(EMG, {3, 0.7, 1, -0.4}, {5, 4, 3.5, 2, 0});
    for (size_t i = 0; i < right.size(); ++i)
        EXPECT_NEAR(left[i], right[i], 1e-15 * (1 + right[i]));
}

TEST_F(Tessom, MixedPrecisionWaves) {
    const std::vector<double> xs = {4, 4.3, 5.1, 6.7};
    const auto reference = fill(GAUSS, {5, 2, 3}, xs);
    for (int32_t xType : {2, 4}) {
        for (int32_t yType : {2, 4}) {
            const WaveHandle xw = makeWave("xw", xs, xType);
            const WaveHandle yw = makeWave("yw", std::vector<double>(xs.size(), 0), yType);
            ASSERT_EQ(call(GAUSS, makeWave("pw", {5, 2, 3}), yw, xw).code, 0);
            const std::vector<double> y = waveValues("yw");
            ASSERT_EQ(y.size(), xs.size());
            for (size_t i = 0; i < xs.size(); ++i) {
                const double x = xType == 2 ? static_cast<float>(xs[i]) : xs[i];
                const double u = (x - 5) / 2;
                double expected = 3 * std::exp(-u * u);
                if (yType == 2) expected = static_cast<float>(expected);
                EXPECT_EQ(y[i], expected) << xType << yType;
            }
        }
    }
    EXPECT_EQ(reference.size(), xs.size());
}

TEST_F(Tessom, FailuresInTheirOrderLeaveYAlone) {
    const WaveHandle x100 = makeWave("x100", std::vector<double>(100, 1));
    makeWave("y100", std::vector<double>(100, 9));
    makeWave("y99", std::vector<double>(99, 9));
    const WaveHandle xComplex = makeWave("xc", std::vector<double>(100, 1), 5);
    const WaveHandle xInt = makeWave("xi", std::vector<double>(100, 1), 0x20);
    const WaveHandle p3 = makeWave("p3", {0, 1, 1});
    const WaveHandle p4 = makeWave("p4", {0, 1, 1, 1});
    const WaveHandle pText = makeWave("ptext", {0, 0, 0}, 0);
    const WaveHandle pInt = makeWave("pint", {5, 2, 3}, 0x10);
    struct Case {
        int index;
        WaveHandle p;
        const char* y;  // the Y wave's name; none when null
        WaveHandle x;
        int code;
    };
    const Case cases[] = {
        {GAUSS, nullptr, "y100", x100, 10002},
        {GAUSS, p3, nullptr, x100, 10002},
        {GAUSS, p3, "y100", nullptr, 10002},
        {GAUSS, p3, "y99", xComplex, 10005},  // complex before the counts
        {GAUSS, p3, "y100", xInt, 10003},
        {GAUSS, p3, "y99", x100, 10004},
        {GAUSS, p4, "y100", x100, 10006},
        {VOIGT, p3, "y100", x100, 10006},
        {GAUSS, p3, "y99", makeWave("x99", std::vector<double>(99, 1)), 0},
        // A text coefficient wave is refused, not evaluated as zeros.
        {GAUSS, pText, "y100", x100, 412},
    };
    for (const Case& c : cases) {
        const vorn::data::Wave* y = c.y ? findWave(c.y) : nullptr;
        const Outcome o = call(c.index, c.p, y ? y->handle : nullptr, c.x);
        EXPECT_EQ(o.code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(o.bits(), kFailureBits);
            if (y) {
                EXPECT_EQ(waveValues(y)[0], 9) << c.y;
            }
        }
    }
    // An integer coefficient wave converts.
    const WaveHandle yw = makeWave("yw", {0});
    EXPECT_EQ(call(GAUSS, pInt, yw, makeWave("xw", {7})).code, 0);
    EXPECT_DOUBLE_EQ(waveValues("yw")[0], 3 / std::exp(1.0));
    // Empty X and Y pass.
    EXPECT_EQ(call(GAUSS, p3, makeWave("ye", {}), makeWave("xe", {})).code, 0);
}

TEST_F(Tessom, ShellResourcesAndVersion) {
    const auto& r = module->resources();
    ASSERT_EQ(r.functions.size(), 5u);
    EXPECT_EQ(r.functions[1].name, "BRVXLorenzianPeak");
    EXPECT_EQ(r.functions[4].paramTypes, (std::vector<uint16_t>{0x4004, 0x4004, 0x4004}));
    EXPECT_EQ(r.errorTexts.size(), 6u);
    EXPECT_EQ(module->errorText(10005), "Tessom: complex waves are not allowed.");
    EXPECT_EQ(r.menuStrings, (std::vector<std::string>{"-1", "No Menu Item", "Tessom Help.vhf"}));
    EXPECT_EQ(r.info->words, (std::array<uint16_t, 5>{4, 0, 0, 0, 600}));
    const auto bytes = vorn::rawResource(module->instance(), "STR#", 1101);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), std::string("-1 No Menu Item Tessom Help.vhf ").size() + 3);
    EXPECT_EQ(module->sendMessage(MSG_FUNCTION_ADDRESS, {5}), 0);
    module.reset();
    for (auto [minor, result] : {std::pair{9, 10001}, std::pair{0, 0}}) {
        vorn::resetHostState();
        ASSERT_TRUE(minor == 9 ? vorn::setHostVersion(5, 9, 9) : vorn::setHostVersion(6, 0, 0));
        auto m = loadModule(pluginPath("tessom.zul"));
        EXPECT_EQ(m->startResult(), result);
        EXPECT_EQ(m->mainReturn(), 0);
    }
}

}  // namespace
