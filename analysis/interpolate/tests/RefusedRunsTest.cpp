// Every number flag of both command forms given the values a typing user or
// a computed expression can produce: NaN, the infinities, 1e999, 0, -1, the
// smallest subnormals and numbers past the 32-bit and 53-bit integers. A
// value refused, by its flag's rule or by the numbers of the run, leaves
// the destinations of an earlier run as they were, and makes none.
#include "InterpolateFixture.h"

#include <cmath>
#include <iterator>
#include <string>

using namespace interptest;

namespace {

// In parentheses where a "/" would begin the next flag.
const char* const kValues[] = {"(0/0)", "(1/0)",  "(-1/0)", "1e999",     "0",
                               "-1",    "1e-320", "(2^31)", "(-2^31-1)", "(2^53+1)"};

struct Row {
    const char* flags;  // the value replaces "#"
    int codes[10];      // the result for each of kValues in turn, 0 when taken
};

// NaN, inf, -inf, 1e999, 0, -1, 1e-320, 2^31, -2^31-1, 2^53+1.
const Row kRows[] = {
    {"/T=#", {10009, 10009, 10009, 10009, 10009, 10009, 10009, 10009, 10009, 10009}},
    {"/N=#", {10040, 10040, 10001, 10040, 10001, 10001, 10001, 10040, 10001, 10040}},
    {"/E=#", {10002, 10002, 10002, 10002, 10002, 10002, 10002, 10002, 10002, 10002}},
    {"/I=#", {10025, 10025, 10025, 10025, 0, 10025, 0, 10025, 10025, 10025}},
    {"/A=#", {10018, 10018, 10018, 10018, 0, 10018, 0, 10018, 10018, 10018}},
    {"/A=20/J=#", {10024, 10024, 10024, 10024, 0, 10024, 0, 10024, 10024, 10024}},
    {"/T=3/F=#", {10032, 10032, 10032, 10032, 0, 10032, 10039, 10032, 10032, 10032}},
    // NaN is "none given"; only an infinity is of no use to a smoothing run.
    {"/T=3/S=#", {0, 10036, 10036, 10036, 0, 0, 0, 0, 0, 0}},
    // A linear or cubic run never reads /S.
    {"/T=1/S=#", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"/T=2/S=#", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Explicit end nodes, which only the old-style command reads: a node that
// is not finite is skipped by the run.
const Row kEndNodeRows[] = {
    {"/A=20/J={(#,1),(200,2)}", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"/A=20/J={(-10,1),(200,#)}", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

class RefusedRunsTest : public InterpolateTest {
protected:
    // The destinations as a good run leaves them.
    void goodRun() {
        runOk("Interpolate2/T=3/F=1/N=200/X=fineX/Y=fine spectrum");
        x = waveValues("fineX");
        y = waveValues("fine");
        ASSERT_EQ(y.size(), 200u);
        ASSERT_GT(y[100], 0.1) << "a curve, not zeros";
    }
    void expectKept(const std::string& command) {
        EXPECT_EQ(waveValues("fineX"), x) << command;
        EXPECT_EQ(waveValues("fine"), y) << command;
        EXPECT_FALSE(findWave("fresh")) << command;
    }
    std::vector<double> x, y;
};

TEST_F(RefusedRunsTest, NumbersRefusedLoseNothing) {
    runOk("Make/O/D/N=100 spectrum = 5 * exp(-((p - 40.46) / 6)^2) + 0.3 * sin(p / 3)");
    int refused = 0;
    const auto check = [&](const Row& row, bool templateForm) {
        for (size_t v = 0; v < std::size(kValues); ++v) {
            std::string flags = row.flags;
            flags.replace(flags.find('#'), 1, kValues[v]);
            std::vector<std::string> commands = {"Interpolate" + flags +
                                                 "/X=fineX/Y=fine spectrum"};
            if (templateForm) {
                commands.push_back("Interpolate2" + flags + "/X=fineX/Y=fine spectrum");
                commands.push_back("Interpolate2" + flags + "/Y=fresh spectrum");
            }
            for (const std::string& command : commands) {
                SCOPED_TRACE(command);
                ASSERT_NO_FATAL_FAILURE(goodRun());
                const int code = run(command);
                EXPECT_EQ(code, row.codes[v]) << vorn::commandErrorText(code);
                if (code) {
                    ++refused;
                    expectKept(command);
                }
                runOk("KillWaves/Z fresh");
            }
        }
    };
    for (const Row& row : kRows) check(row, true);
    for (const Row& row : kEndNodeRows) check(row, false);
    EXPECT_EQ(refused, 3 * 66) << "every row ran";
    EXPECT_EQ(module->errorText(10040),
              "The number of destination points (/N flag) is out of range: it must be from 2 to "
              "2147483647.");
    EXPECT_EQ(module->errorText(10041), "End nodes (/J flag) must have finite X and Y values.");
    EXPECT_EQ(module->errorText(10036),
              "Expected an estimate of the standard deviation of the noise.");
}

// Values that mean something are taken as they mean it: a NaN deviation
// is none given (the default, 0.05 of the range), a deviation only a
// smoothing run reads, an explicit end node that is not finite skipped.
// Each command gives exactly what the command without that value gives; a
// smoothing run refuses only the infinity it cannot use.
TEST_F(RefusedRunsTest, ValuesWithAMeaningAreTakenAsTheyMean) {
    runOk("Make/O/D/N=50 yy = 3 * exp(-((p - 20) / 5)^2) + 0.2 * cos(p)");
    struct Case {
        const char* command;  // "#" stands for the destination's name
        const char* same;     // the command whose result it gives, or "" when refused
        int code;
    };
    const Case cases[] = {
        {"Interpolate2/T=3/S=(NaN)/N=100/Y=# yy", "Interpolate2/T=3/N=100/Y=# yy", 0},
        {"Interpolate/T=3/S=(NaN)/N=100/Y=# yy", "Interpolate/T=3/N=100/Y=# yy", 0},
        {"Interpolate2/T=1/S=-1/N=100/Y=# yy", "Interpolate2/T=1/N=100/Y=# yy", 0},
        {"Interpolate/T=1/S=-1/N=100/Y=# yy", "Interpolate/T=1/N=100/Y=# yy", 0},
        {"Interpolate2/T=2/S=(Inf)/N=100/Y=# yy", "Interpolate2/T=2/N=100/Y=# yy", 0},
        {"Interpolate2/T=3/S=-1/N=100/Y=# yy", "Interpolate2/T=3/S=1/N=100/Y=# yy", 0},
        {"Interpolate/T=2/N=100/J={(NaN,1),(60,2)}/Y=# yy",
         "Interpolate/T=2/N=100/J={(60,2)}/Y=# yy", 0},
        {"Interpolate/T=2/N=100/J={(-5,Inf),(60,2),(NaN,NaN)}/Y=# yy",
         "Interpolate/T=2/N=100/J={(60,2)}/Y=# yy", 0},
        {"Interpolate2/T=3/S=(Inf)/N=100/Y=# yy", "", 10036},
        {"Interpolate/T=3/S=(-Inf)/N=100/Y=# yy", "", 10036},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
        command.replace(command.find('#'), 1, "taken");
        runOk("KillWaves/Z taken, same");
        const int code = run(command);
        EXPECT_EQ(code, c.code) << vorn::commandErrorText(code);
        if (c.code) {
            EXPECT_FALSE(findWave("taken")) << "a refused run makes nothing";
            continue;
        }
        std::string same = c.same;
        same.replace(same.find('#'), 1, "same");
        runOk(same);
        const std::vector<double> taken = waveValues("taken");
        ASSERT_EQ(taken.size(), 100u);
        EXPECT_TRUE(std::isfinite(taken[50]));
        EXPECT_EQ(taken, waveValues("same"));
    }
    // The deviation's default is used: not the same as a deviation of 1.
    runOk("Interpolate2/T=3/S=(NaN)/N=100/Y=taken yy");
    runOk("Interpolate2/T=3/S=1/N=100/Y=same yy");
    EXPECT_NE(waveValues("taken"), waveValues("same"));
}

// A run the numbers refuse after the destinations are known: their old
// values stay, and a destination that did not exist is not made.
TEST_F(RefusedRunsTest, ARunTheNumbersRefuseLeavesTheDestinations) {
    runOk("Make/O/D/N=100 spectrum = 5 * exp(-((p - 40.46) / 6)^2) + 0.3 * sin(p / 3)");
    runOk("Make/O/D/N=100 sd = 1e160");
    for (const char* command : {"Interpolate2/T=3/F=1e-320/N=200/X=fineX/Y=fine spectrum",
                                "Interpolate/T=3/F=1e-320/N=200/X=fineX/Y=fine spectrum",
                                "Interpolate2/T=3/SWAV=sd/N=200/X=fineX/Y=fine spectrum",
                                "Interpolate/T=3/S=sd/N=200/Y=fine/X=fineX spectrum",
                                "Interpolate2/T=3/F=1e-320/N=200/Y=fresh spectrum"}) {
        SCOPED_TRACE(command);
        ASSERT_NO_FATAL_FAILURE(goodRun());
        EXPECT_EQ(run(command), 10039);
        expectKept(command);
    }
}

// A destination the host refuses to make (a name an operation, a function
// or a variable holds; a locked wave) refuses the run before the other
// destination changed: an existing one keeps its values, and one that did
// not exist is not made (or is killed again when it was made first).
TEST_F(RefusedRunsTest, ADestinationTheHostRefusesLeavesTheOther) {
    runOk("Make/O/D/N=100 spectrum = 5 * exp(-((p - 40.46) / 6)^2) + 0.3 * sin(p / 3)");
    runOk("Variable/G gv = 1");
    struct Case {
        const char* command;
        const char* locked;  // the wave locked before the command, or ""
    };
    const Case cases[] = {
        {"Interpolate2/N=200/X=sin/Y=fine spectrum", ""},
        {"Interpolate/N=200/X=gv/Y=fine spectrum", ""},
        {"Interpolate2/N=200/X=sin/Y=fresh spectrum", ""},
        {"Interpolate/N=200/Y=fresh/X=gv spectrum", ""},
        {"Interpolate2/N=200/X=fineX/Y=fresh spectrum", "fineX"},
        {"Interpolate2/N=200/X=fineX/Y=fine spectrum", "fineX"},
        {"Interpolate/N=200/X=fresh/Y=fine spectrum", "fine"},
        {"Interpolate2/N=200/X=fineX/Y=gv spectrum", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NO_FATAL_FAILURE(goodRun());
        runOk("KillWaves/Z fresh");
        if (*c.locked) vorn::data::setWaveLocked(*findWave(c.locked), true);
        const std::string before = dataTreeText();
        const int code = run(c.command);
        EXPECT_NE(code, 0);
        EXPECT_NE(vorn::commandErrorText(code), "") << code;
        if (*c.locked) vorn::data::setWaveLocked(*findWave(c.locked), false);
        expectKept(c.command);
        if (*c.locked) vorn::data::setWaveLocked(*findWave(c.locked), true);
        EXPECT_TRUE(dataTreeText() == before) << "the data changed";
        if (*c.locked) vorn::data::setWaveLocked(*findWave(c.locked), false);
    }
}

}  // namespace
