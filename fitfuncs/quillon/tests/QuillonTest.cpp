// Quillon's Gaussian and step shapes, through the stand-in host.
#include "FitModules.h"
#include "QuillonShapes.h"

#include <windows.h>

#include <cmath>

namespace {

using namespace fittest;

class Quillon : public ModuleFixture {
protected:
    Quillon() : ModuleFixture("quillon.zul") {}
    double value(const char* command) {
        // A failed command is reported with its text but does not stop the test; q is still read
        // afterwards.
        EXPECT_EQ(run(std::string("Variable q = ") + command), 0) << command;
        return numVar("q");
    }
};

TEST_F(Quillon, ExamplesThroughTheCommandLanguage) {
    runOk("Make/O/D w = {99, 2, 5, 4}");
    // At the position the exponent is zero and the Gaussian exactly 1, so the height can be
    // compared without a tolerance.
    EXPECT_EQ(value("gaus1(w, 5)"), 2);
    // Half maximum at +-HWB/2, to the precision of 4 ln 2 in seven digits.
    EXPECT_NEAR(value("gaus1(w, 3)"), 1, 1e-6);
    EXPECT_NEAR(value("gaus1(w, 7)"), 1, 1e-6);
    runOk("Make/O/D s = {0, 3, 10, 2, 0}");
    // Height 3, position 10, width 2 and no slope: at the position the step is half its height.
    EXPECT_NEAR(value("step1(s, 10)"), 1.5, 1e-15);
    // Here u = -55, where the Gaussian underflows to zero and leaves the full height.
    EXPECT_NEAR(value("step1(s, -100)"), 3, 1e-12);
    EXPECT_NEAR(value("step1(s, 100)"), 0, 1e-12);
    // A slope that cancels the step at x = 0.
    runOk("Make/O/D s = {0, 3, 10, 2, 0.1}");
    // The factor is 1 + 0.1 * (0 - 10) = 0, so the result is zero whatever the step's value.
    EXPECT_EQ(value("step1(s, 0)"), 0);
}

// The step is 1/2 erfc(u sqrt(4 ln 2)) to the accuracy of Abramowitz and
// Stegun 7.1.25 (an absolute error of 2.5e-5 in erfc).
TEST_F(Quillon, StepFollowsTheErrorFunction) {
    // The stride 0.125 is exact in binary, so the loop meets u = 0 and both ends exactly and
    // covers both branches of Step.
    for (double u = -3; u <= 3; u += 0.125) {
        const double reference = 0.5 * std::erfc(u * std::sqrt(4 * std::log(2.0)));
        EXPECT_NEAR(quillon::Step(u, quillon::Gaussian(u)), reference, 1.3e-5) << u;
    }
}

// Each function against the sum of its components, written out from the
// meaning of the coefficients.
TEST_F(Quillon, EveryFunctionSumsItsComponents) {
    // These references use the library's logarithm and erfc instead of the module's rounded
    // constants, so an error in those constants cannot cancel out.
    auto G = [](double x, double h, double p, double w) {
        const double u = (x - p) / w;
        return h * std::exp(-4 * std::log(2.0) * u * u);
    };
    auto S = [](double x, double h, double p, double w, double slope) {
        return h * (1 + slope * (x - p)) * 0.5 *
               std::erfc((x - p) / w * std::sqrt(4 * std::log(2.0)));
    };
    std::vector<double> w(17);
    // The values all differ, from 0.3 in w[0] to 3.02 in w[16], so that exchanged coefficients can
    // show up in a sum. Seventeen points meet the largest minimum, which lets one wave serve all
    // the functions.
    for (size_t i = 0; i < w.size(); ++i) w[i] = 0.3 + 0.17 * static_cast<double>(i);
    const WaveHandle wave = makeWave("cw", w);
    const double x = 3.1;
    const double p1 = w[2], p2 = p1 + w[7];
    const double c1 = G(x, w[1], p1, w[3]) + S(x, w[4], p1, w[3], w[5]);
    const double c2 = G(x, w[6], p2, w[8]) + S(x, w[9], p2, w[8], w[10]);
    struct Case {
        // The position in the module's function table, which follows the order of Shape.
        int index;
        double expected;
    };
    const Case cases[] = {
        {0, G(x, w[1], p1, w[3])},
        {1, G(x, w[1], p1, w[3]) + G(x, w[4], p1 + w[5], w[3])},
        {2, S(x, w[1], p1, w[3], w[4])},
        {3, c1},
        {4, c1 + c2},
        {5, c1 + G(x, w[6], p2, w[3]) + S(x, w[8], p2, w[3], w[5])},
        {6, c1 + c2 + G(x, w[11], p2 + w[12], w[13]) + S(x, w[14], p2 + w[12], w[13], w[15])},
        {7, c1 + G(x, w[6], p2, w[8]) + S(x, w[9], p2, w[8], 0) + G(x, w[10], p2 + w[11], w[12]) +
                S(x, w[13], p2 + w[11], w[12], 0)},
        {8, c1 + G(x, w[6], p2, w[8])},
        {9, c1 + G(x, w[6], p2, w[8]) + G(x, w[9], p2 + w[10], w[11])},
        {10, c1 + G(x, w[6], p2, w[8]) + G(x, w[9], p2 + w[10], w[8])},
        {11, c1 + G(x, w[6], p2, w[8]) + G(x, w[9], p1 + w[10], w[11]) +
                 G(x, w[12], p1 + w[10] + w[13], w[11])},
        {12, c1 + c2 + G(x, w[11], p1 + w[12], w[13])},
        {13, c1 + c2 + G(x, w[11], p1 + w[12], w[13]) + G(x, w[14], p1 + w[12] + w[15], w[16])},
    };
    for (const Case& c : cases) {
        const Outcome o = callWaveX(*module, c.index, wave, x);
        EXPECT_EQ(o.code, 0);
        // The seven-digit constants and the step's approximation.
        EXPECT_NEAR(o.value, c.expected, 1e-4 * (1 + std::fabs(c.expected))) << c.index;
    }
    // w[0] never counts.
    std::vector<double> other = w;
    // Only w[0] differs between the two waves, so the results must be equal to the last bit and no
    // tolerance is needed.
    other[0] = -1e6;
    const WaveHandle otherWave = makeWave("ow", other);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(callWaveX(*module, i, otherWave, x).value, callWaveX(*module, i, wave, x).value);
}

TEST_F(Quillon, FailuresInTheirOrder) {
    // Written out again instead of asking MinimumCount, so that an accidental change to the
    // module's table fails here. A deliberate change has to be made in both places.
    const int minimum[] = {4, 6, 5, 6, 11, 9, 16, 14, 9, 12, 11, 14, 14, 17};
    for (int i = 0; i < 14; ++i) {
        // Exactly the minimum must succeed and one point less must fail, which pins the limit from
        // both sides. The first wave also shows that number type 2 is accepted, while 0x20 and 3
        // are refused below.
        const std::vector<double> enough(static_cast<size_t>(minimum[i]), 1.0);
        const std::vector<double> fewer(static_cast<size_t>(minimum[i] - 1), 1.0);
        EXPECT_EQ(callWaveX(*module, i, makeWave("ok", enough, 2), 1).code, 0) << i;
        expectFailures(*module, i, 1,
                       {
                           {nullptr, 10002},
                           {makeWave("short", fewer), 10004},
                           // Too short and of a wrong type: the length is tested first.
                           {makeWave("shortint", fewer, 0x20), 10004},
                           {makeWave("int", enough, 0x20), 10003},
                           {makeWave("cplx", enough, 3), 10003},
                       });
    }
    EXPECT_EQ(module->errorText(10004), "coefficient wave is too short");
}

TEST_F(Quillon, ShellAndResources) {
    const auto& r = module->resources();
    // This one has to stop the test on failure, because elements 0 and 13 are read next.
    ASSERT_EQ(r.functions.size(), 14u);
    EXPECT_EQ(r.functions[0].name, "gaus1");
    EXPECT_EQ(r.functions[13].name, "gausstep2gaus2");
    for (const auto& f : r.functions) {
        EXPECT_EQ(f.category, 0x2002);
        EXPECT_EQ(f.paramTypes, (std::vector<uint16_t>{0x4004, 4}));
    }
    EXPECT_EQ(r.errorTexts.size(), 4u);
    EXPECT_EQ(r.errorTexts[3], "coefficient wave is too short");
    EXPECT_EQ(r.info->words, (std::array<uint16_t, 5>{4, 0, 0, 1, 0}));
    EXPECT_TRUE(FindResourceExA(static_cast<HMODULE>(module->instance()), "ZULF",
                                MAKEINTRESOURCEA(1100), 1043));
    // Index 14 is one past the last function and must give a null address; 13 is the last valid
    // one.
    EXPECT_EQ(module->sendMessage(MSG_FUNCTION_ADDRESS, {14}), 0);
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {13}), 0);
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION, {0, 0}), 0);
    // The loaded module is released before the host's state is reset. The version must be set
    // before the next load, because main compares it once, at startup: 1.9.9 is below the module's
    // minimum and gives 10001.
    module.reset();
    vorn::resetHostState();
    ASSERT_TRUE(vorn::setHostVersion(1, 9, 9));
    EXPECT_EQ(loadModule(pluginPath("quillon.zul"))->startResult(), 10001);
}

}  // namespace
