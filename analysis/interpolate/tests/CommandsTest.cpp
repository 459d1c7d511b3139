// The two command forms: start-up and resources, the flags and their error
// codes, and the runs' results through the stand-in host.
#include "InterpolateFixture.h"
#include "References.h"

#include "vorn/Resources.h"

#include <algorithm>
#include <cstring>

using namespace interptest;

namespace {

// ---- start-up and resources -----------------------------------------------------

TEST_F(InterpolateTest, ResourcesAreThoseVornReads) {
    const auto& r = module->resources();
    ASSERT_EQ(r.operations.size(), 2u);
    EXPECT_EQ(r.operations[0].name, "Interpolate");
    EXPECT_EQ(r.operations[0].category, 0x0022);
    EXPECT_EQ(r.operations[1].name, "Interpolate2");
    EXPECT_EQ(r.operations[1].category, 0x0062);
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->words, (std::array<uint16_t, 5>{4, 0, 0, 0, 0}));
    // 41 texts; the two empty strings after them read as the list's end.
    ASSERT_EQ(r.errorTexts.size(), 41u);
    const auto errors = vorn::rawResource(module->instance(), "STR#", 1100);
    ASSERT_TRUE(errors && errors->size() > 4);
    const std::string tail(errors->end() - 5, errors->end());
    EXPECT_EQ(tail, std::string("s.\0\0\0", 5));
    EXPECT_EQ(std::count(errors->begin(), errors->end(), 0), 43);
    EXPECT_EQ(r.errorTexts[0], "Number of points must be >= 2.");
    EXPECT_EQ(r.errorTexts[21], "Interpolate can not handle this wave\xD5s numeric type.");
    EXPECT_EQ(r.errorTexts[37], "Expected /S=(std dev constant) or /S=<stdDevWaveName>.");
    EXPECT_EQ(r.errorTexts[38],
              "The X, Y or standard deviation values are too large or too far apart to be "
              "interpolated.");
    EXPECT_EQ(r.errorTexts[39],
              "The number of destination points (/N flag) is out of range: it must be from 2 to "
              "2147483647.");
    EXPECT_EQ(r.errorTexts[40], "End nodes (/J flag) must have finite X and Y values.");

    const auto zmi = vorn::rawResource(module->instance(), "ZMI1", 1100);
    ASSERT_TRUE(zmi);
    const std::string text = "Interpolate...";
    std::vector<uint8_t> want = {5, 0};
    want.insert(want.end(), text.begin(), text.end());
    for (uint8_t b : {0, 0, 0, 1, 0, 0, 0}) want.push_back(b);
    EXPECT_EQ(*zmi, want);

    EXPECT_EQ(vorn::readIndString(module->instance(), 1, 1),
              "Performs linear, cubic spline, or smoothing spline interpolation on a source wave "
              "or XY pair of waves.");
    EXPECT_EQ(vorn::readIndString(module->instance(), 1, 2),
              "Not available because the current data folder contains no waves.");
    // The two dialogs: their control counts and sizes in dialog units.
    struct Dialog {
        int id, controls, width, height;
    };
    const char* dialogType = reinterpret_cast<const char*>(static_cast<uintptr_t>(5));
    for (const Dialog d : {Dialog{1258, 37, 393, 193}, Dialog{1259, 11, 292, 98}}) {
        const auto bytes = vorn::rawResource(module->instance(), dialogType, d.id);
        ASSERT_TRUE(bytes && bytes->size() > 18) << d.id;
        auto word = [&](size_t at) { return (*bytes)[at] | ((*bytes)[at + 1] << 8); };
        EXPECT_EQ(word(8), d.controls) << d.id;
        EXPECT_EQ(word(14), d.width) << d.id;
        EXPECT_EQ(word(16), d.height) << d.id;
    }
    EXPECT_EQ(module->errorText(10009), "1 = linear, 2 = cubic spline, 3 = smoothing spline.");
}

TEST_F(InterpolateTest, AVornOlderThan600GetsTheModulesCodeAndNoOperation) {
    module.reset();
    ASSERT_TRUE(vorn::setHostVersion(5, 9, 9));
    std::string error;
    module = vorn::ZulModule::load(pluginPath("interpolate.zul"), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->startResult(), 10014);
    EXPECT_EQ(module->mainReturn(), 1);
    makeWave("wave0", std::vector<double>(10, 1.0));
    EXPECT_NE(run("Interpolate2 wave0"), 0);
    EXPECT_FALSE(findWave("wave0_CS"));
}

// ---- flags ------------------------------------------------------------------------

struct FlagCase {
    const char* flags;
    int code;
};

// Every check of a flag, on both forms (the old-style form takes the same
// letters).
const FlagCase kFlagErrors[] = {
    {"/T=0", 10009},  {"/T=4", 10009},         {"/T=-1", 10009},    {"/N=1", 10001},
    {"/N=-5", 10001}, {"/E=3", 10002},         {"/E=0", 10002},     {"/J=3", 10024},
    {"/J=-1", 10024}, {"/F=-1", 10032},        {"/F=2e6", 10032},   {"/F=(0/0)", 10032},
    {"/I=4", 10025},  {"/I=-1", 10025},        {"/T=1/A=1", 10017}, {"/T=1/A=10001", 10017},
    {"/A=3", 10018},  {"/T=3/A=10001", 10018}, {"/I=2", 10026},     {"/T=2/N=1.9", 10001},
};

TEST_F(InterpolateTest, FlagErrorsOnBothForms) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    for (const FlagCase& c : kFlagErrors) {
        for (const char* op : {"Interpolate2", "Interpolate"}) {
            const std::string command = std::string(op) + c.flags + " wave0";
            EXPECT_EQ(run(command), c.code) << command;
        }
    }
    // Nothing was made by any of them.
    for (const char* name : {"wave0_L", "wave0_CS", "wave0_SS"})
        EXPECT_FALSE(findWave(name)) << name;
    EXPECT_EQ(vorn::commandErrorText(10032), "Expected a number from 0 to 1e6.");
}

TEST_F(InterpolateTest, AcceptedFlagValuesRun) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    for (const char* flags :
         {"/T=1", "/T=2/E=1", "/T=2/E=2", "/T=3/F=0", "/T=3/F=1e6", "/I", "/I=0", "/J=0/A=20",
          "/J=1/A=20", "/J=2/A=20", "/T=3/S=0.1", "/Z=1", "/N=2", "/T=2.9"}) {
        for (const char* op : {"Interpolate2", "Interpolate"}) {
            const std::string command = std::string(op) + flags + " wave0";
            EXPECT_EQ(run(command), 0) << command << ": " << vorn::commandErrorText(run(command));
        }
    }
}

TEST_F(InterpolateTest, OldStyleParsingErrors) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    runOk("Make/O/D/N=150 sd = 0.1");
    std::string pairs32, pairs33;
    for (int i = 0; i < 33; ++i) {
        std::string pair = (i ? "," : "") + std::string("(") + std::to_string(-100 - i) + ",0)";
        if (i < 32) pairs32 += pair;
        pairs33 += pair;
    }
    struct Case {
        std::string command;
        int code;
    };
    const Case table[] = {
        {"Interpolate/J={" + pairs33 + "} wave0", 10023},
        {"Interpolate/J={" + pairs32 + "} wave0", 0},
        {"Interpolate/J={(1,2),(3,4)}/J={" + pairs32.substr(pairs32.find("),(") + 2) + "} wave0",
         10023},
        {"Interpolate/J={1,2} wave0", 98},
        {"Interpolate/J={(1,2)(3,4)} wave0", 159},
        {"Interpolate/T wave0", 11},
        {"Interpolate/T2 wave0", 9},
        {"Interpolate/N wave0", 11},
        {"Interpolate/Q wave0", 9},
        {"Interpolate/T=3/S=\"x\" wave0", 10038},
        {"Interpolate/T=3/S=sdMissing wave0", 10034},
        {"Interpolate/T=2/S=sdMissing wave0", 0},
        {"Interpolate/T=3/S=sd/Y=sd wave0", 10037},
        {"Interpolate/X=dd/Y=dd wave0", 10011},
        {"Interpolate/X=dd/Y=DD wave0", 10011},
        {"Interpolate missing", 2},
        {"Interpolate wave0 /X=missing", 2},
        {"Interpolate wave0 /X", 11},
        {"Interpolate wave0 /Y=a", 9},
        {"Interpolate wave0 extra", -1},  // any error: the command does not end there
    };
    for (const Case& c : table) {
        if (c.code < 0)
            EXPECT_NE(run(c.command), 0) << c.command;
        else
            EXPECT_EQ(run(c.command), c.code) << c.command;
    }
    // The refused commands made nothing.
    EXPECT_FALSE(findWave("dd"));
    EXPECT_EQ(waveValues("sd"), std::vector<double>(150, 0.1));
}

TEST_F(InterpolateTest, ANameTooLongForTheSuffixIsRefused) {
    const std::string name29(29, 'w');
    runOk("Make/O/N=20 " + name29 + " = p");
    for (const char* op : {"Interpolate2", "Interpolate"}) {
        EXPECT_EQ(run(std::string(op) + " " + name29), 10016) << op;
        EXPECT_EQ(run(std::string(op) + "/T=1 " + name29), 0) << op;  // "_L" still fits
    }
    EXPECT_TRUE(findWave(name29 + "_L"));
}

// ---- points, types and results -------------------------------------------------------

TEST_F(InterpolateTest, DestinationPointCountDefaultsToTheInputOrTwoHundred) {
    struct Case {
        int inputs;
        size_t outputs;
    };
    for (const Case c : {Case{150, 200}, Case{500, 500}, Case{200, 200}, Case{201, 201}}) {
        runOk("Make/O/N=" + std::to_string(c.inputs) + " wave0 = sin(p/10)");
        runOk("Interpolate2 wave0");
        EXPECT_EQ(waveValues("wave0_CS").size(), c.outputs) << c.inputs;
        runOk("Interpolate/T=1 wave0");
        EXPECT_EQ(waveValues("wave0_L").size(), c.outputs) << c.inputs;
    }
}

TEST_F(InterpolateTest, AnExistingFloat32DestinationStaysFloat32) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    struct Case {
        const char* make;
        int32_t type;
    };
    for (const Case c :
         {Case{"Make/O/N=7 dest", 2}, Case{"Make/O/D/N=7 dest", 4}, Case{"Make/O/W/N=7 dest", 4},
          Case{"Make/O/I/N=7 dest", 4}, Case{"Make/O/C/N=7 dest", 4}}) {
        runOk(c.make);
        runOk("Interpolate2/N=50/Y=dest wave0");
        EXPECT_EQ(waveType("dest"), c.type) << c.make;
        EXPECT_EQ(waveValues("dest").size(), 50u);
    }
    runOk("KillWaves dest");
    runOk("Interpolate2/N=50/Y=dest wave0");
    EXPECT_EQ(waveType("dest"), 4);
}

TEST_F(InterpolateTest, LinearAndCubicResultsAndTheScalingOfTheDestination) {
    // A line: linear and both cubic splines give it exactly.
    std::vector<double> line;
    for (int i = 0; i < 10; ++i) line.push_back(3 - 2 * (1 + 0.5 * i));
    makeWave("line", line);
    runOk("SetScale/P x 1, 0.5, line");
    for (const char* flags : {"/T=1", "/T=2/E=1", "/T=2/E=2"}) {
        runOk(std::string("Interpolate2/N=19/Y=out") + flags + " line");
        const std::vector<double> out = waveValues("out");
        ASSERT_EQ(out.size(), 19u);
        const Grid scale = waveGrid(findWave("out"));
        EXPECT_DOUBLE_EQ(scale.x0, 1);
        EXPECT_DOUBLE_EQ(scale.dx, 0.25);
        for (int i = 0; i < 19; ++i) EXPECT_NEAR(out[i], 3 - 2 * (1 + 0.25 * i), 1e-12) << flags;
    }

    // A curve through uneven X: the cubic spline solved from its definition.
    std::vector<double> xs, ys;
    for (int i = 0; i < 12; ++i) {
        xs.push_back(i * i * 0.1);
        ys.push_back(std::sin(xs.back()));
    }
    makeWave("xs", xs);
    makeWave("ys", ys);
    const ReferenceSpline natural(xs, ys, true);
    const ReferenceSpline matched(xs, ys, false, (ys[1] - ys[0]) / (xs[1] - xs[0]),
                                  (ys[11] - ys[10]) / (xs[11] - xs[10]));
    runOk("Interpolate2/E=2/N=41/Y=cn xs, ys");
    runOk("Interpolate/E=1/N=41/Y=cm ys /X=xs");
    const std::vector<double> cn = waveValues("cn"), cm = waveValues("cm");
    ASSERT_EQ(cn.size(), 41u);
    ASSERT_EQ(cm.size(), 41u);
    for (int i = 0; i < 41; ++i) {
        const double x = xs[11] * i / 40;
        EXPECT_LT(relativeError(cn[i], natural(x)), 1e-9) << x;
        EXPECT_LT(relativeError(cm[i], matched(x)), 1e-9) << x;
    }
}

TEST_F(InterpolateTest, SmoothingSplineRunsWithAConstantOrAWaveOfDeviations) {
    runOk("Make/O/N=100 noisy = sin(p/8) + 0.05*cos(p*7)");
    runOk("Make/O/D/N=100 sdw = 0.05");
    const std::vector<double> y = waveValues("noisy");
    std::vector<double> x(100);
    for (int i = 0; i < 100; ++i) x[i] = i;
    // 100 nodes, 100 destination points on them; the factor times the node
    // count is S. At factor 1 and 3 a Newton step carries the residual past
    // S, and the run keeps that step's curve.
    for (double factor : {0.2, 1.0, 3.0}) {
        const std::string f = "/F=" + std::to_string(factor);
        runOk("Interpolate2/T=3/S=0.05" + f + "/N=100/Y=a noisy");
        runOk("Interpolate2/T=3/SWAV=sdw" + f + "/N=100/Y=b noisy");
        runOk("Interpolate/T=3/S=sdw" + f + "/N=100/Y=c noisy");
        const std::vector<double> a = waveValues("a"), b = waveValues("b"), c = waveValues("c");
        const std::vector<double> want =
            referenceSmoothingSpline(factor * 100, x, y, std::vector<double>(100, 0.05), x).values;
        ASSERT_EQ(a.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            EXPECT_LT(relativeError(a[i], want[i]), 1e-12) << factor << " " << i;
            EXPECT_EQ(a[i], b[i]);
            EXPECT_EQ(b[i], c[i]);
        }
    }
    // Wrong length of the deviations: 10035.
    runOk("Make/O/N=99 sdShort = 0.05");
    EXPECT_EQ(run("Interpolate2/T=3/SWAV=sdShort noisy"), 10035);
    // An explicit end node on a data point is merged with it.
    runOk("Interpolate/T=3/J={(0,1)}/N=20/Y=d noisy");
    EXPECT_EQ(waveValues("d").size(), 20u);
    for (double v : waveValues("d")) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(InterpolateTest, CleaningAndPointCountErrors) {
    runOk("Make/O/N=3 three = p");
    EXPECT_EQ(run("Interpolate2 three"), 10013);
    EXPECT_EQ(run("Interpolate2/T=1 three"), 0);
    makeWave("mostlyNaN", {1, kNaN, kNaN, 2, kNaN, kNaN, kNaN, 3, kNaN, kNaN});
    EXPECT_EQ(run("Interpolate2 mostlyNaN"), 10019);
    makeWave("xlog", {-2, -1, 0, 1, 2, 3, 4, 5});
    makeWave("ylog", {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(run("Interpolate2/I=2/X=xout xlog, ylog"), 0);  // 5 positive x left
    makeWave("xlog2", {-2, -1, 0, 1, 2, 3, -4, -5});
    EXPECT_EQ(run("Interpolate2/I=2/X=xout2 xlog2, ylog"), 10031);
    EXPECT_FALSE(findWave("xout2"));
    makeWave("xShort", {1, 2, 3});
    EXPECT_EQ(run("Interpolate2 xShort, ylog"), 10008);
    runOk("Make/O/T/N=10 words");
    EXPECT_EQ(run("Interpolate2 words"), 374);
    runOk("Make/O/C/N=10 cplx");
    EXPECT_EQ(run("Interpolate2 cplx"), 10021);
}

TEST_F(InterpolateTest, EqualXAreAveragedIntoOneNode) {
    makeWave("xe", {0, 1, 1, 2});
    makeWave("ye", {0, 1, 3, 4});
    runOk("Interpolate2/T=1/N=5/Y=le/X=lx xe, ye");
    EXPECT_EQ(waveValues("lx"), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(waveValues("le"), (std::vector<double>{0, 1, 2, 3, 4}));
}

// Explicit nodes join the nodes after equal x were merged; one at an x that
// a node already has is merged with it the same way (the mean of their y),
// where it left the spline an interval of width 0 and every value NaN.
TEST_F(InterpolateTest, AnExplicitNodeAtAnXOfTheDataIsMergedWithIt) {
    runOk("Make/O/D/N=10 y = p");
    struct Case {
        const char* command;
        int32_t at;    // a point of the result (x = point)
        double value;  // its value
    };
    const Case cases[] = {
        {"Interpolate/T=2/N=10/J={(9,9)}/Y=fzy y", 7, 7},
        {"Interpolate/T=2/E=1/N=10/J={(9,9),(0,0)}/Y=fzy y", 3, 3},
        {"Interpolate/T=1/N=10/J={(9,9)}/Y=fzy y", 9, 9},
        {"Interpolate/T=1/N=10/J={(4,5)}/Y=fzy y", 4, 4.5},
        {"Interpolate/T=1/N=10/J={(4,5),(4,6)}/Y=fzy y", 4, 5},
        {"Interpolate/T=3/N=10/J={(4,5)}/Y=fzy y", -1, 0},
        {"Interpolate/T=3/N=10/J={(9,9)}/Y=fzy y", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runOk(c.command);
        const std::vector<double> out = waveValues("fzy");
        ASSERT_EQ(out.size(), 10u);
        for (double v : out) EXPECT_TRUE(std::isfinite(v));
        if (c.at >= 0) {
            EXPECT_NEAR(out[static_cast<size_t>(c.at)], c.value, 1e-12);
        }
    }
    // In log spacing a node at x 0 or below is dropped, as such data are.
    runOk("Make/O/D/N=10 ypos = p + 1");
    runOk("SetScale/P x 1, 1, ypos");
    runOk("Interpolate/T=2/I=2/N=10/J={(-1,0),(0,1)}/X=lx/Y=ly ypos");
    for (double v : waveValues("ly")) EXPECT_TRUE(std::isfinite(v));
    for (double v : waveValues("lx")) EXPECT_TRUE(std::isfinite(v));
}

// The nodes are scaled by powers of two before the spline is formed, so
// that squares of spacings far from 1 neither overflow nor underflow: the
// result is that of the same data at ordinary spacing, scaled.
TEST_F(InterpolateTest, FarSpacingsAndLargeValuesGiveFiniteResults) {
    runOk("Make/O/D/N=100 g = exp(-((p - 50) / 10)^2)");
    for (const char* type : {"/T=1", "/T=2", "/T=2/E=1", "/T=3"}) {
        SCOPED_TRACE(type);
        runOk("SetScale/P x 0, 1, g");
        runOk(std::string("Interpolate2/N=150/Y=ref") + type + " g");
        const std::vector<double> ref = waveValues("ref");
        for (const char* scale : {"1e200", "1e-200", "1e300"}) {
            SCOPED_TRACE(scale);
            runOk(std::string("SetScale/P x 0, ") + scale + ", g");
            runOk(std::string("Interpolate2/N=150/Y=far") + type + " g");
            const std::vector<double> far = waveValues("far");
            ASSERT_EQ(far.size(), ref.size());
            for (size_t i = 0; i < far.size(); ++i) ASSERT_NEAR(far[i], ref[i], 1e-9) << i;
        }
    }
    // Values of both signs near the largest doubles.
    runOk("Make/O/D/N=10 h = 1.7e308 * (2 * mod(p, 2) - 1)");
    runOk("Interpolate2/T=1/N=19/Y=hl h");
    const std::vector<double> hl = waveValues("hl");
    for (size_t i = 0; i < hl.size(); ++i)
        EXPECT_EQ(hl[i], i % 2 ? 0 : (i % 4 ? 1.7e308 : -1.7e308)) << i;
    for (const char* type : {"/T=2", "/T=3"}) {
        runOk(std::string("Interpolate2/N=19/Y=hs") + type + " h");
        for (double v : waveValues("hs")) EXPECT_TRUE(std::isfinite(v)) << type;
    }
}

// Deviations so large beside the data that the smoothing spline's system
// cannot be held in doubles: refused, where the spline was NaN.
TEST_F(InterpolateTest, DeviationsBeyondWhatTheSystemHoldsAreRefused) {
    runOk("Make/O/D/N=100 g = exp(-((p - 50) / 10)^2)");
    runOk("Make/O/D/N=100 sd = 1e160");
    for (const char* command :
         {"Interpolate2/T=3/S=1e160/N=100/Y=s g", "Interpolate2/T=3/SWAV=sd/N=100/Y=s g",
          "Interpolate/T=3/S=sd/N=100/Y=s g"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run(command), 10039);
        EXPECT_FALSE(findWave("s")) << "a refused run makes no destination";
    }
    EXPECT_EQ(module->errorText(10039),
              "The X, Y or standard deviation values are too large or too far apart to be "
              "interpolated.");
}

// The straight line fitted to (i, y[i]) by least squares, at x.
double lineFit(const std::vector<double>& y, double x) {
    const double n = static_cast<double>(y.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double xi = static_cast<double>(i);
        sx += xi;
        sy += y[i];
        sxx += xi * xi;
        sxy += xi * y[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return sy / n + slope * (x - sx / n);
}

// Deviations far larger than the data allow any curve the smoothing can
// give: the result is its limit, the straight line fitted by least squares.
// From about 1e80 on, the first Newton step's divisor was 0 times an
// infinity, and the unsmoothed data came back as the result.
TEST_F(InterpolateTest, LargeDeviationsThatTheSystemHoldsGiveTheSmoothedCurve) {
    runOk("Make/O/D/N=100 g = exp(-((p - 50) / 8)^2)");
    const std::vector<double> g = waveValues("g");
    for (const char* deviation : {"1e50", "1e80", "1e100", "1e120", "1e150"}) {
        runOk(std::string("Make/O/D/N=100 sd = ") + deviation);
        for (const std::string& command :
             {"Interpolate2/T=3/S=" + std::string(deviation) + "/N=100/Y=s g",
              std::string("Interpolate/T=3/S=sd/N=100/Y=s g")}) {
            SCOPED_TRACE(command);
            runOk(command);
            const std::vector<double> curve = waveValues("s");
            ASSERT_EQ(curve.size(), 100u);
            for (size_t i = 0; i < curve.size(); ++i)
                ASSERT_NEAR(curve[i], lineFit(g, static_cast<double>(i)), 1e-8) << i;
        }
    }
}

// Scaling the x by a power of two stopped short of taking a node below the
// normal range: x of 1e-300 beside 1e30 was scaled to 0, two nodes shared an
// x, and the value at the node (0, 0) came out as 1. Destination x keep
// their digits the same way.
TEST_F(InterpolateTest, ScalingNeverMergesNodes) {
    makeWave("xw", {0, 1e-300, 1, 2, 1e30});
    makeWave("yw", {0, 1, 2, 3, 4});
    runOk("Interpolate2/T=1/N=5/Y=oy/X=ox xw, yw");
    const std::vector<double> ox = waveValues("ox"), oy = waveValues("oy");
    ASSERT_EQ(ox.size(), 5u);
    ASSERT_EQ(oy.size(), 5u);
    EXPECT_EQ(ox[0], 0);
    EXPECT_EQ(oy[0], 0);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_NEAR(ox[i], static_cast<double>(i) * 2.5e29, 1e15) << i;
        EXPECT_NEAR(oy[i], 3 + static_cast<double>(i) * 0.25, 1e-12) << i;
    }
    // At the nodes themselves and between the two smallest.
    makeWave("xd", {0, 5e-301, 1e-300, 1, 2});
    runOk("Interpolate2/T=1/I=3/X=xd/Y=yd xw, yw");
    const std::vector<double> yd = waveValues("yd");
    ASSERT_EQ(yd.size(), 5u);
    EXPECT_EQ(yd[0], 0);
    EXPECT_NEAR(yd[1], 0.5, 1e-15);
    EXPECT_EQ(yd[2], 1);
    EXPECT_EQ(yd[3], 2);
    EXPECT_EQ(yd[4], 3);
}

// Pre-averaging means of values near the largest doubles: the sums of a bin
// overflowed, the bin's node was dropped as infinite, and the curve read
// 4.6e307 where the data are 1e308; a constant 1.5e308 was refused.
TEST_F(InterpolateTest, PreAveragingNearTheLargestDoublesGivesTheMeans) {
    runOk("Make/O/D/N=100 yb = 1e308*(p>=50) + 1*(p<50)");
    runOk("Interpolate2/T=1/A=10/Y=ob yb");
    const std::vector<double> ob = waveValues("ob");
    ASSERT_EQ(ob.size(), 200u);
    const Grid grid = waveGrid(findWave("ob"));
    for (size_t i = 0; i < ob.size(); ++i) {
        const double x = grid.x0 + grid.dx * static_cast<double>(i);
        // The bins' means stand at 4.5, 14.5 ... 94.5, the end nodes at 0 and 99.
        if (x <= 44.5) {
            EXPECT_EQ(ob[i], 1) << x;
        } else if (x >= 54.5) {
            EXPECT_NEAR(ob[i], 1e308, 1e293) << x;
        }
    }
    runOk("Make/O/D/N=100 yc = 1.5e308");
    for (const char* type : {"/T=1", "/T=2", "/T=3"}) {
        SCOPED_TRACE(type);
        runOk(std::string("Interpolate2/A=10/Y=oc") + type + " yc");
        for (double v : waveValues("oc")) ASSERT_NEAR(v, 1.5e308, 1.5e293);
    }
}

// A value beyond the largest double, from finite data at a finite x, is
// refused as a NaN is: the run answered an infinity as success.
TEST_F(InterpolateTest, AnInfiniteResultIsRefused) {
    makeWave("xs", {0, 1, 2, 3});
    makeWave("ys", {0, 1e308, 1.5e308, 1.7e308});
    makeWave("xd", {0, 1.5, 5});
    EXPECT_EQ(run("Interpolate2/T=1/I=3/X=xd/Y=yd xs, ys"), 10039);
    EXPECT_FALSE(findWave("yd")) << "a refused run makes no destination";
    EXPECT_EQ(waveValues("xd"), (std::vector<double>{0, 1.5, 5}));
    makeWave("xd", {0, 1.5, 2.5});
    runOk("Interpolate2/T=1/I=3/X=xd/Y=yd xs, ys");
    EXPECT_EQ(waveValues("yd"), (std::vector<double>{0, 1.25e308, 1.6e308}));
    // A cubic that swings past the largest double between its nodes.
    makeWave("ys3", {0, 1.7e308, 1.7e308, 0, 1.7e308, 1.7e308});
    EXPECT_EQ(run("Interpolate2/T=2/N=200/Y=c3 ys3"), 10039);
    EXPECT_FALSE(findWave("c3"));
}

// End nodes from the data, by default or with /J=2, when x spans more than
// the largest double: the test of the gap at the ends (a hundredth of the
// mean spacing) overflowed and left them out, 4 nodes the first at y 0.660.
// With x halved the run has 6 nodes reaching the data's ends; the run on
// x itself is that curve with x doubled.
TEST_F(InterpolateTest, EndNodesFromTheDataWhenXSpansMoreThanTheLargestDouble) {
    runOk("Make/O/D/N=40 ya = sin(p/5)");
    runOk("Make/O/D/N=40 xa = (p-19.5)*(1.5e308/19.5)");
    runOk("Make/O/D/N=40 xh = (p-19.5)*(1.5e308/19.5)/2");
    for (const char* flags : {"/T=1", "/T=2", "/T=1/J=2"}) {
        SCOPED_TRACE(flags);
        const std::string command = std::string("Interpolate2") + flags + "/A=4/N=9/B=1";
        runOk(command + "/Y=oh/X=oxh xh, ya");
        const std::vector<double> halfY = waveValues("oh"), halfX = waveValues("oxh");
        ASSERT_EQ(waveValues("ya_Nx").size(), 6u);
        vorn::clearHistory();
        runOk(command + "/Y=oa/X=oxa xa, ya");
        const std::string h = vorn::history();
        EXPECT_NE(h.find("Number of input points = 40, number of nodes = 6\r"), std::string::npos)
            << h;
        const std::vector<double> nx = waveValues("ya_Nx"), ny = waveValues("ya_Ny");
        ASSERT_EQ(nx.size(), 6u);
        EXPECT_EQ(nx[0], waveValues("xa")[0]);
        EXPECT_EQ(ny[0], 0);
        EXPECT_EQ(nx[5], waveValues("xa")[39]);
        EXPECT_EQ(waveValues("oa"), halfY);
        const std::vector<double> x = waveValues("oxa");
        ASSERT_EQ(x.size(), halfX.size());
        for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], 2 * halfX[i]) << i;
    }
}

// An extrapolated end node (/J=1) past the largest double, where the curve
// itself stays within it: the run was refused (10039). The data divided by
// 16 give a curve whose values times 16 are finite (the largest 1.597e308);
// the data themselves give exactly those.
TEST_F(InterpolateTest, AnEndNodePastTheLargestDoubleIsCarriedScaled) {
    runOk("Make/O/D/N=40 yy = 1.79e308*(p/39)^4");
    runOk("Make/O/D/N=40 y16 = 1.79e308*(p/39)^4/16");
    // The flags of the run on the data and on the data divided by 16 (a
    // constant deviation divided with them).
    const std::pair<const char*, const char*> cases[] = {
        {"/T=3", "/T=3"}, {"/T=3/F=0.5", "/T=3/F=0.5"}, {"/T=3/S=1e306", "/T=3/S=6.25e304"}};
    for (const auto& [flags, flags16] : cases) {
        SCOPED_TRACE(flags);
        runOk(std::string("Interpolate2/A=10/J=1/Y=o16") + flags16 + " y16");
        const std::vector<double> small = waveValues("o16");
        runOk(std::string("Interpolate2/A=10/J=1/Y=oa") + flags + " yy");
        const std::vector<double> full = waveValues("oa");
        ASSERT_EQ(full.size(), small.size());
        double largest = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ(full[i], small[i] * 16) << i;
            largest = std::max(largest, full[i]);
        }
        EXPECT_GT(largest, 1.5e308);
    }
    // A curve through the end node lies beyond the largest double itself,
    // and is refused.
    EXPECT_EQ(run("Interpolate2/T=2/A=10/J=1/Y=ob yy"), 10039);
}

// Scaling x by a power of two changes no result beyond rounding, whatever
// the end nodes: the extrapolated end nodes (/J=1) were formed before the
// nodes were scaled, and beside values of 1e300 x scaled by 2^-100
// overflowed their divided differences.
TEST_F(InterpolateTest, ScalingXByAPowerOfTwoChangesNoResult) {
    runOk("Make/O/D/N=100 yj = 1e300*sin(p/10) + 1e299");
    for (const char* flags : {"/J=0", "/J=1", "/J=2", "/T=1/J=1", "/T=3/J=1"}) {
        SCOPED_TRACE(flags);
        runOk("SetScale/P x 0, 1, yj");
        runOk(std::string("Interpolate2/A=20/N=50/Y=plain") + flags + " yj");
        const std::vector<double> plain = waveValues("plain");
        runOk("SetScale/P x 0, 7.888609052210118e-31, yj");  // 2^-100
        runOk(std::string("Interpolate2/A=20/N=50/Y=scaled") + flags + " yj");
        const std::vector<double> scaled = waveValues("scaled");
        ASSERT_EQ(scaled.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_NEAR(scaled[i], plain[i], 1e-13 * 1e300) << i;
    }
}

TEST_F(InterpolateTest, LogSpacingNeedsAnXDestinationAndEvenPlusFallsBack) {
    runOk("Make/O/N=50 wave0 = sqrt(p + 1)");
    runOk("SetScale/P x 1, 1, wave0");
    EXPECT_EQ(run("Interpolate2/I=2 wave0"), 10026);
    runOk("Interpolate2/I=2/N=3/X=lx/Y=ly wave0");
    const std::vector<double> lx = waveValues("lx");
    ASSERT_EQ(lx.size(), 3u);
    EXPECT_NEAR(lx[0], 1, 1e-12);
    EXPECT_NEAR(lx[1], std::sqrt(50.0), 1e-12);
    EXPECT_NEAR(lx[2], 50, 1e-12);
    // Evenly spaced plus without an X destination: evenly spaced, with the
    // Y destination scaled.
    runOk("Interpolate2/I=1/N=11/Y=ev wave0");
    const Grid scale = waveGrid(findWave("ev"));
    EXPECT_DOUBLE_EQ(scale.x0, 1);
    EXPECT_DOUBLE_EQ(scale.dx, 4.9);
}

// ---- the mended faults -----------------------------------------------------------------

TEST_F(InterpolateTest, ADestinationThatNamesASourceLeavesTheSourceAlone) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    runOk("Make/O/N=150 xw = p*2");
    runOk("Make/O/N=150 sdw = 0.1");
    const std::vector<double> y0 = waveValues("wave0"), x0 = waveValues("xw"),
                              s0 = waveValues("sdw");
    struct Case {
        const char* command;
        int code;
    };
    const Case cases[] = {
        {"Interpolate2/Y=wave0 wave0", 10012},
        {"Interpolate2/Y=WAVE0 wave0", 10012},
        {"Interpolate/Y=wave0 wave0", 10012},
        {"Interpolate2/X=xw xw, wave0", 10012},
        {"Interpolate2/X=xw/Y=out xw, wave0", 10012},
        {"Interpolate2/X=wave0/Y=out xw, wave0", 10012},
        {"Interpolate2/Y=xw xw, wave0", 10012},
        {"Interpolate/X=xw/Y=out wave0 /X=xw", 10012},
        {"Interpolate2/X=same/Y=same wave0", 10011},
        {"Interpolate2/T=3/SWAV=sdw/Y=sdw wave0", 10037},
        {"Interpolate2/T=3/SWAV=sdw/X=sdw wave0", 10037},
        {"Interpolate2 wave0, wave0", 10010},
        {"Interpolate/N=10 wave0 /X=wave0", 10010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.command), c.code) << c.command;
        EXPECT_EQ(waveValues("wave0"), y0) << c.command;
        EXPECT_EQ(waveValues("xw"), x0) << c.command;
        EXPECT_EQ(waveValues("sdw"), s0) << c.command;
    }
    EXPECT_FALSE(findWave("out"));
    EXPECT_FALSE(findWave("same"));
}

TEST_F(InterpolateTest, EvenPlusCountsTheCleanedNodes) {
    // 8 points of which 3 are NaN: 5 nodes. Even plus needs two even values
    // besides the nodes; with one it is simply even; with none it is refused.
    makeWave("yn", {0, 1, kNaN, 4, kNaN, 9, kNaN, 16});
    struct Case {
        int points;
        int code;
        std::vector<double> x;
    };
    const Case cases[] = {
        {7, 0, {0, 0, 1, 3, 5, 7, 7}},
        {6, 0, {0, 1.4, 2.8, 4.2, 5.6, 7}},
        {5, 18, {}},
        {4, 18, {}},
        {9, 0, {0, 0, 1, 7.0 / 3, 3, 14.0 / 3, 5, 7, 7}},
    };
    for (const Case& c : cases) {
        const std::string command =
            "Interpolate2/T=1/I=1/N=" + std::to_string(c.points) + "/X=px/Y=py yn";
        runOk("KillWaves/Z px, py");
        EXPECT_EQ(run(command), c.code) << command;
        if (c.code != 0) {
            EXPECT_FALSE(findWave("py")) << command;
            continue;
        }
        const std::vector<double> px = waveValues("px");
        ASSERT_EQ(px.size(), c.x.size()) << command;
        for (size_t i = 0; i < px.size(); ++i) EXPECT_NEAR(px[i], c.x[i], 1e-12) << command;
    }
}

TEST_F(InterpolateTest, TheDebugReportPrintsItsCounts) {
    runOk("Make/O/N=150 wave0 = sin(p/10)");
    vorn::clearHistory();
    runOk("Interpolate2/B=1/A=50 wave0");
    const std::string h = vorn::history();
    EXPECT_NE(h.find("Number of input points = 150, number of nodes = 52\r"), std::string::npos)
        << h;
    EXPECT_NE(h.find("Node data stored in wave0_Nx and wave0_Ny\r"), std::string::npos) << h;
    const std::vector<double> nx = waveValues("wave0_Nx");
    ASSERT_EQ(nx.size(), 52u);
    EXPECT_EQ(waveValues("wave0_Ny").size(), 52u);
    EXPECT_EQ(nx[0], 0);
    EXPECT_EQ(nx[1], 1);  // the mean of the first bin, 0 to 2
    EXPECT_EQ(nx[51], 149);

    struct Case {
        const char* command;
        int nodes;
    };
    const Case cases[] = {
        {"Interpolate2/B=1/A=50/J=0 wave0", 50}, {"Interpolate2/B=1/A=50/T=3 wave0", 50},
        {"Interpolate/B/A=50 wave0", 52},        {"Interpolate/B=0/A=50 wave0", -1},
        {"Interpolate2/B=1 wave0", 150},
    };
    for (const Case& c : cases) {
        vorn::clearHistory();
        runOk(c.command);
        const std::string text = vorn::history();
        if (c.nodes < 0) {
            EXPECT_EQ(text.find("number of nodes"), std::string::npos) << c.command;
        } else {
            EXPECT_NE(text.find("number of nodes = " + std::to_string(c.nodes) + "\r"),
                      std::string::npos)
                << c.command << ": " << text;
        }
    }
    // The bin width override: 0 merges only equal x; a negative value is ignored.
    runOk("Variable/G gInterpolateMinDX_HR = 0");
    vorn::clearHistory();
    runOk("Interpolate2/B=1/A=50 wave0");
    EXPECT_NE(vorn::history().find("number of nodes = 150\r"), std::string::npos);
    runOk("gInterpolateMinDX_HR = -1");
    vorn::clearHistory();
    runOk("Interpolate2/B=1/A=50 wave0");
    EXPECT_NE(vorn::history().find("number of nodes = 52\r"), std::string::npos);

    // A long source name: the node waves keep its first 20 and last 8 characters.
    const std::string name = "abcdefghijklmnopqrstuvwxyz01234";
    runOk("Make/O/N=20 " + name + " = p");
    runOk("Interpolate2/T=1/B=1/Y=short " + name);
    EXPECT_TRUE(findWave(name.substr(0, 20) + name.substr(23) + "_Nx"));
    EXPECT_TRUE(findWave(name.substr(0, 20) + name.substr(23) + "_Ny"));
}

TEST_F(InterpolateTest, XFromADestinationWaveSkipsItsNaNs) {
    runOk("Make/O/N=11 src = 2*x + 1");
    makeWave("xd", {9, kNaN, 1, 4, kNaN});
    runOk("Interpolate2/T=1/I=3/X=xd/Y=yd src");
    const std::vector<double> yd = waveValues("yd"), xd = waveValues("xd");
    ASSERT_EQ(yd.size(), 5u);
    EXPECT_TRUE(std::isnan(yd[1]));
    EXPECT_TRUE(std::isnan(yd[4]));
    EXPECT_TRUE(std::isnan(xd[1]));
    // The finite x, sorted ascending, fill the other points in order.
    EXPECT_EQ(xd[0], 1);
    EXPECT_EQ(xd[2], 4);
    EXPECT_EQ(xd[3], 9);
    EXPECT_EQ(yd[0], 3);
    EXPECT_EQ(yd[2], 9);
    EXPECT_EQ(yd[3], 19);
    // A descending X destination keeps its order.
    makeWave("xdown", {8, 6, 2});
    runOk("Interpolate2/T=1/I=3/X=xdown/Y=ydown src");
    EXPECT_EQ(waveValues("ydown"), (std::vector<double>{17, 13, 5}));
    // Mode 4 with an X destination of integers is refused.
    makeWave("xint", {1, 2, 3}, 16);
    EXPECT_EQ(run("Interpolate2/T=1/I=3/X=xint/Y=yint src"), 10030);
    EXPECT_FALSE(findWave("yint"));
    // Without an X destination: the Y destination's own scaling.
    runOk("Make/O/N=4 ys4");
    runOk("SetScale/P x 10, -2, ys4");
    runOk("Interpolate2/T=1/I=3/Y=ys4 src");
    EXPECT_EQ(waveValues("ys4"), (std::vector<double>{21, 17, 13, 9}));
}

}  // namespace
