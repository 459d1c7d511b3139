// Template operations: commands typed into the stand-in host fill the
// runtime parameter blocks of the test module's operations, byte for byte as
// the layout rule places them; output variables, destination waves, string
// ownership, registration checks and wave-range resolution.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"
#include "vorn/LanguageErrors.h"
#include "vorn/Memory.h"
#include "vorn/Operations.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorn;

// Width of a handle slot on this target, and how far each handle moves what
// follows it compared with the 32-bit layout.
constexpr size_t kSlot = sizeof(WaveHandle);
// Zero where handles are four bytes and 4 where they are eight. The sizes and offsets below are
// therefore written as the 32-bit figure plus one kWiden for each handle that lies before that
// point.
constexpr size_t kWiden = kSlot - 4;

// ---- the layout calculator of the library's header --------------------------

constexpr char kFindAPeak[] =
    "FindAPeak /B=wave:baseWaveH number:minAmp, number:polarity, number:boxWidth, "
    "waveRange:source";
// Begins with a space and leaves out the operation name, so that a test can put a name of its own
// in front and register the same layout under it. It holds five handles: /SWAV, the folders of /X
// and /Y, and the two waves.
constexpr char kInterpolate2Body[] =
    " /A=number:numAveragingNodes /B=number:debug /E=number:derivativeMode "
    "/F=number:smoothingFactor /I[=number:interpolationMode] /J=number:endNodesMode "
    "/N=number:numOutputPoints /S=number:standardDeviation "
    "/SWAV=wave:standardDeviationWave /T=number:interpolationType "
    "/X=dataFolderAndName:{xDest,real} /Y=dataFolderAndName:{yDest,real} "
    "/Z=number:useCoprocessor wave:aWaveH[, wave:bWaveH]";
// The fileParamH string is the only handle slot here, because name parameters are stored in the
// block as characters. The size therefore grows by a single kWiden.
constexpr char kLoaderBody[] =
    " /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
    "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
    "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
    "[string:fileParamH]";

// Each parameter is a present word, its value and a set word, and eight trailer bytes end the
// block. Here /B takes 4 + 4 + 4 = 12, the three numbers 3 * 16 = 48, the range 4 + 28 + 4 = 36
// and the trailer 8, which makes 104. The handles of /B and of the range add the two widenings.
static_assert(OperationBlockSize(kFindAPeak) == 104 + 2 * kWiden);
// One number of 16 bytes, two waves of 12 and the trailer of 8 make 48.
static_assert(OperationBlockSize("BoxSmooth number:box, wave:sourceWave, wave:destWave") ==
              48 + 2 * kWiden);
// Seven waves of 12 bytes, four numbers of 16 and the trailer make 84 + 64 + 8 = 156.
static_assert(OperationBlockSize("EstimatePeakSizes /B=wave:wBaseH /E=wave:wEdgesH /X=wave:wXH "
                                 "number:edgePct, number:maxWidth, number:boxWidth, "
                                 "number:npks, wave:wPkCtrsH, wave:wPeakH, wave:wAmplsH, "
                                 "wave:wWidthsH") == 156 + 7 * kWiden);
// A handle, two doubles and two 32-bit words with no padding between them: 4 + 16 + 8 = 28. The
// struct is laid over raw block bytes, so padding would shift whatever follows it.
static_assert(sizeof(WaveRangeValue) == 28 + kWiden);
static_assert(sizeof(WaveRangeResolveBlock) == 48 + kWiden);

TEST(OperationBlockSizeTest, FollowsTheLayoutRuleAndRefusesMalformedTemplates) {
    struct Case {
        std::string text;
        int32_t size;
    };
    const int32_t w = static_cast<int32_t>(kWiden);
    // The short rows show one rule each. A flag with an optional value still reserves that value,
    // 4 + 12 bytes. A braced group has one present word, then its four doubles, then its four set
    // words, 4 + 32 + 16. A name takes 32 bytes, and a folder with a name takes a handle more. A
    // template without parameters is just the 8-byte trailer, and a malformed one gives -1.
    const Case cases[] = {
        {std::string("Interpolate2") + kInterpolate2Body, 292 + 5 * w},
        {std::string("DEMLoadWave") + kLoaderBody, 292 + w},
        {"Op /I[=number:mode]", 4 + 12 + 8},
        {"Op /M={number:a, number:b [, number:c, number:d]}", 4 + 32 + 16 + 8},
        {"Op name:n, dataFolderAndName:{d,real}", 4 + 32 + 4 + 4 + 36 + w + 4 + 8},
        {"Op", 8},
        {"Op number", -1},
        {"Op /A=bogus:x", -1},
        {"Op /A={number:a", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(OperationBlockSize(c.text.c_str()), c.size) << c.text;
}

// ---- the test module ------------------------------------------------------------

template <typename T>
T field(const std::vector<uint8_t>& block, size_t offset) {
    // Stays zero when the offset is out of range: EXPECT_LE records the failure but does not
    // return, so the copy needs its own bounds check. The bytes are copied because fields are not
    // aligned. With eight-byte handles the first double of FindAPeak lies at 16 + 4 = 20, which is
    // no multiple of 8.
    T value{};
    EXPECT_LE(offset + sizeof value, block.size()) << "offset " << offset;
    if (offset + sizeof value <= block.size())
        std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// Reads a name stored in place as a fixed-size character buffer. The length is bounded by the
// buffer, so a name without a terminating zero cannot run on into the next field.
std::string nameField(const std::vector<uint8_t>& block, size_t offset) {
    EXPECT_LE(offset + NAME_BUFFER_SIZE, block.size());
    if (offset + NAME_BUFFER_SIZE > block.size()) return {};
    return std::string(
        reinterpret_cast<const char*>(block.data() + offset),
        strnlen(reinterpret_cast<const char*>(block.data() + offset), NAME_BUFFER_SIZE));
}

// The expected bytes of a block, written field by field.
struct ExpectedBlock {
    // Starts with all bytes zero, so a field the test does not write is still checked: it must be
    // zero in the real block.
    explicit ExpectedBlock(size_t size) : bytes(size, 0) {}
    // The type decides how many bytes are written, so plain literals need it spelled out:
    // at<double>(offset, 1) stores the eight bytes of 1.0, while at(offset, 1) would store a
    // four-byte integer. Handles can be left to deduction.
    template <typename T>
    void at(size_t offset, T value) {
        ASSERT_LE(offset + sizeof value, bytes.size()) << "offset " << offset;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    std::vector<uint8_t> bytes;
};

// Stops at the first difference, since one misplaced field would otherwise report a failure for
// nearly every byte after it. The size check comes first and returns on failure, so both vectors
// can be indexed alike. The casts to int make the bytes print as numbers and not as characters.
void expectSameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "first difference at byte " << i << ": " << static_cast<int>(actual[i])
                          << " instead of " << static_cast<int>(expected[i]);
            return;
        }
    }
}

// The block the test module's operations and the tests' own execute routine
// received last.
std::vector<uint8_t> testBlock;
// An execute routine gets nothing but the block pointer, so what it saw has to leave through
// globals such as these. SetUp resets this one and testBlock, which lets a test compare against
// absolute counts.
int testCalls = 0;

// Each test gets a freshly loaded test module and a new current folder holding two ten-point
// waves, src and base. Commands go through executeCommand, and the tests then read back the block
// the module received, the output variables and the ledger of handles.
class OperationsTest : public PerLevel {
protected:
    void SetUp() override {
        PerLevel::SetUp();
        // Ties outlive a single command, and a test below expects to find exactly one, so those
        // left by an earlier test must go first.
        clearDestinationTies();
        module = test::loadModule(testModulePath("opprobe", level()));
        ASSERT_TRUE(module);
        ASSERT_TRUE(module->started()) << history();
        // Everything happens in a data folder of its own, to show that the
        // outputs go to the current one.
        ASSERT_EQ(data::createFolder(data::root(), "run", &run), 0);
        data::setCurrent(*run);
        // The point number fills src, so it holds 0 to 9. The range tests depend on its ten
        // points: 9 is the last point that ranges are clipped to.
        ASSERT_EQ(executeCommand("Make/O/N=10 src = p", false), 0);
        ASSERT_EQ(executeCommand("Make/O/N=10 base = 0", false), 0);
        testBlock.clear();
        testCalls = 0;
    }
    void TearDown() override {
        // The module is released before the base fixture takes down its own state, the reverse of
        // the order in SetUp.
        module.reset();
        PerLevel::TearDown();
    }

    // True at each level but 2, where the library has no RegisterOperation. Tests that need a
    // registered operation skip when this is false.
    bool registers() const { return level() != "2"; }

    // Fetches the block that the module's own operations received last. The routine fills a
    // 1024-byte buffer and returns a length, and the vector is cut to it, so comparing sizes
    // checks the length of the real block.
    std::vector<uint8_t> lastBlock() {
        auto read = test::exportedRoutine<int(unsigned char*, int)>(*module, "OpProbeLastBlock");
        std::vector<uint8_t> block(1024);
        block.resize(static_cast<size_t>(read(block.data(), static_cast<int>(block.size()))));
        return block;
    }
    // Counts calls inside the module, apart from testCalls, which counts routines that live in
    // this test program.
    int executeCalls() { return test::exportedRoutine<int()>(*module, "OpProbeExecuteCalls")(); }

    // Looks in the current folder, so it finds src and base only while run is current. After a
    // failed lookup it returns null and lets the test go on.
    WaveHandle wave(const char* name) {
        data::Wave* w = data::findWave(data::current(), name);
        EXPECT_TRUE(w) << name;
        return w ? w->handle : nullptr;
    }
    // The fallback is a number that no test expects, so a missing variable also fails the
    // comparison that follows. The folder is passed in, because several tests have to show which
    // folder an output went to.
    double numVar(data::Folder& f, const char* name) {
        data::NumVar* v = data::findNumVar(f, name);
        EXPECT_TRUE(v) << name;
        return v ? v->re : -12345;
    }
    std::string strVar(data::Folder& f, const char* name) {
        data::StrVar* v = data::findStrVar(f, name);
        EXPECT_TRUE(v) << name;
        return v ? data::strVarText(*v) : "<none>";
    }

    std::unique_ptr<ZulModule> module;
    // Points into the host's data tree and owns nothing. It stays usable when a test unloads the
    // module and loads it again.
    data::Folder* run = nullptr;
};

// ---- FindAPeak --------------------------------------------------------------------

TEST_P(OperationsTest, FindAPeakFillsEveryWordOfTheSpecifiedLayout) {
    const int err = executeCommand("FindAPeak/B=base 1,1,3, src[2,9]", false);
    if (!registers()) {
        // Level 2 has no registration: the operation's syntax is unknown.
        EXPECT_EQ(err, VORN_ERR_UNKNOWN_COMMAND);
        EXPECT_EQ(executeCalls(), 0);
        EXPECT_NE(history().find("never registered"), std::string::npos) << history();
        return;
    }
    ASSERT_EQ(err, 0) << commandErrorText(err);
    const size_t w = kWiden;
    ExpectedBlock e(104 + 2 * w);
    e.at<int32_t>(0, 1);       // /B present
    // The value's type is WaveHandle, so this writes a whole handle slot. That is why the set word
    // comes at 8 + w: at 8 with four-byte handles, at 12 with eight-byte ones.
    e.at(4, wave("base"));     // baseWaveH
    e.at<int32_t>(8 + w, 1);   // its set word
    e.at<int32_t>(12 + w, 1);  // minAmp
    e.at<double>(16 + w, 1);
    e.at<int32_t>(24 + w, 1);
    e.at<int32_t>(28 + w, 1);  // polarity
    e.at<double>(32 + w, 1);
    e.at<int32_t>(40 + w, 1);
    e.at<int32_t>(44 + w, 1);  // boxWidth
    e.at<double>(48 + w, 3);
    e.at<int32_t>(56 + w, 1);
    e.at<int32_t>(60 + w, 1);      // source present
    e.at(64 + w, wave("src"));     // the range value: wave,
    e.at<double>(68 + 2 * w, 2);   // start,
    e.at<double>(76 + 2 * w, 9);   // end,
    e.at<int32_t>(84 + 2 * w, 1);  // range given,
    e.at<int32_t>(88 + 2 * w, 1);  // in points
    e.at<int32_t>(92 + 2 * w, 1);  // source set
    e.at<int32_t>(96 + 2 * w, 0);  // trailer
    e.at<int32_t>(100 + 2 * w, 0);
    expectSameBytes(lastBlock(), e.bytes);
    EXPECT_EQ((16 + w) % 8, 4u) << "the first double lies off an 8-byte boundary";

    // The outputs were made in the current data folder, not in root:.
    EXPECT_EQ(numVar(*run, "V_peakP"), 2);
    // The test module reports the resolved range through these outputs: the first point in
    // V_peakP, the last in V_peakX and the direction in V_Flag. For src[2,9] they are 2, 9 and 0.
    EXPECT_EQ(numVar(*run, "V_peakX"), 9);
    EXPECT_EQ(numVar(*run, "V_Flag"), 0);
    EXPECT_FALSE(data::findNumVar(data::root(), "V_Flag"));
}

TEST_P(OperationsTest, WaveRangesInPointsOrXAreResolvedAndClipped) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    // Point p now lies at X = 1 + 0.5 * p, so the ten points run from 1 to 5.5 and an X value
    // differs from its point number in the cases below.
    ASSERT_EQ(executeCommand("SetScale/P x 1, 0.5, \"s\", src", false), 0);
    struct Case {
        const char* range;
        // What the block must hold: the values as typed, neither rounded, swapped nor clipped.
        double start, end;
        int32_t given, points;
        // What the module gets once the range is resolved. For src[-5, 40] the block keeps -5 and
        // 40 while these are 0 and 9; for src[9, 2] they are 2 and 9, with the direction in
        // reversed.
        double first, last, reversed;
    };
    const Case cases[] = {
        {"src", 0, 9, 0, 1, 0, 9, 0},  // no range: the whole wave in points
        {"src[2, 9]", 2, 9, 1, 1, 2, 9, 0},
        {"src[9, 2]", 9, 2, 1, 1, 2, 9, 1},      // high to low
        {"src[-5, 40]", -5, 40, 1, 1, 0, 9, 0},  // clipped to the wave
        {"src[2.4, 6.6]", 2.4, 6.6, 1, 1, 2, 7, 0},
        {"src(2, 3)", 2, 3, 1, 0, 2, 4, 0},  // X values: point = (x - 1) / 0.5
        {"src(3, 2)", 3, 2, 1, 0, 2, 4, 1},
        {"src(1+1, 2*2)", 2, 4, 1, 0, 2, 6, 0},  // expressions
    };
    // 12 + kWiden bytes of /B, 48 of the three numbers and 4 of the source's present word come
    // before it.
    const size_t range = 64 + kWiden;  // the range value of the source parameter
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const int err = executeCommand(std::string("FindAPeak 0, 1, 1, ") + c.range, false);
        ASSERT_EQ(err, 0) << commandErrorText(err);
        const std::vector<uint8_t> b = lastBlock();
        EXPECT_EQ(field<WaveHandle>(b, range), wave("src"));
        EXPECT_EQ(field<double>(b, range + kSlot), c.start);
        EXPECT_EQ(field<double>(b, range + kSlot + 8), c.end);
        EXPECT_EQ(field<int32_t>(b, range + kSlot + 16), c.given);
        EXPECT_EQ(field<int32_t>(b, range + kSlot + 20), c.points);
        EXPECT_EQ(field<int32_t>(b, 0), 0) << "/B not given";
        EXPECT_EQ(field<WaveHandle>(b, 4), nullptr);
        EXPECT_EQ(numVar(*run, "V_peakP"), c.first);
        EXPECT_EQ(numVar(*run, "V_peakX"), c.last);
        EXPECT_EQ(numVar(*run, "V_Flag"), c.reversed);
    }
}

TEST_P(OperationsTest, CommandsThatDoNotFitTheTemplateFailBeforeTheCall) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    ASSERT_EQ(data::createFolder(*run, "dest", nullptr), 0);
    struct Case {
        const char* command;
        int code;
    };
    // Each row breaks one rule and must give that rule's own code. The rows with /S="lbl" fail
    // only after the string has been read, so a handle already exists that the host has to dispose
    // of. The long name has 36 characters and cannot fit a 32-byte name buffer.
    const Case cases[] = {
        {"FindAPeak 1, 1", lang::ERR_EXPECTED_NUMBER},     // boxWidth missing
        {"FindAPeak 1, 1, 3", lang::ERR_EXPECTED_WAVE},    // source missing
        {"FindAPeak/Q 1, 1, 3, src", lang::ERR_BAD_FLAG},  // no such flag
        {"FindAPeak/B 1, 1, 3, src", lang::ERR_EXPECTED_EQUALS},
        {"FindAPeak/B=base/B=base 1, 1, 3, src", lang::ERR_SYNTAX},
        {"FindAPeak 1, 1, 3, nothing", lang::ERR_EXPECTED_WAVE},
        {"FindAPeak 1, 1, 3, src, 4", lang::ERR_EXPECTED_END},
        {"FindAPeak 1, 1 3, src", lang::ERR_EXPECTED_COMMA},
        {"FindAPeak 1, 1, 3, src[2 9]", lang::ERR_EXPECTED_COMMA},
        {"FindAPeak 1, 1, 3, src[2, 9", lang::ERR_EXPECTED_CLOSE},
        {"ProbeOpts", lang::ERR_EXPECTED_STRING},              // text missing
        {"ProbeOpts/M={1} \"a\"", lang::ERR_EXPECTED_NUMBER},  // b is required
        {"ProbeOpts/M={1, 2, 3, 4, 5} \"a\"", lang::ERR_EXPECTED_CLOSE},
        {"ProbeOpts/M=1 \"a\"", lang::ERR_SYNTAX},  // the group needs braces
        {"ProbeOpts/I=2/N=abcdefghijklmnopqrstuvwxyz0123456789 \"a\"", data::ERR_BAD_NAME},
        {"ProbeOpts/S=\"lbl\"/X=:nofolder:xw \"a\"", data::ERR_NO_FOLDER},
        {"ProbeOpts/S=\"lbl\" \"a\", src, nm, 4", lang::ERR_EXPECTED_END},
    };
    const int callsBefore = executeCalls();
    const size_t handlesBefore = memory::ledger().handles;
    for (const Case& c : cases) EXPECT_EQ(executeCommand(c.command, false), c.code) << c.command;
    EXPECT_EQ(executeCalls(), callsBefore) << "no execute routine ran";
    EXPECT_EQ(memory::ledger().handles, handlesBefore) << "string handles of failed commands";
    EXPECT_FALSE(data::findNumVar(*run, "V_Flag")) << "outputs are made only for a call";
}

// A module's own error reaches the user with the module's text.
TEST_P(OperationsTest, ModuleErrorIsShownWithTheModulesText) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    const int err = executeCommand("FindAPeak -1, 1, 3, src", false);
    // The module's own error 2 comes back raised by PLUGIN_ERROR_BASE, which keeps it apart from
    // the host's codes and tells commandErrorText to use the module's text.
    EXPECT_EQ(err, PLUGIN_ERROR_BASE + 2);
    EXPECT_EQ(commandErrorText(err), "The minimum amplitude must not be negative.");
}

// ---- ProbeOpts: optional values, groups, strings, names, destinations -------------

// Offsets of the ProbeOpts block (see the template in the test module).
struct OptsLayout {
    // The offsets are counted in whole handle slots here, not in kWiden. Four handles lie in the
    // block: label, the folder of /X, text and w. The total is 220 + 4 * 4 = 236 bytes with
    // four-byte handles and 220 + 4 * 8 = 252 with eight-byte ones.
    size_t iPresent = 0, mode = 4, modeSet = 12;
    size_t mPresent = 16, m = 20, mSet = 52;
    size_t nPresent = 68, baseName = 72, baseNameSet = 104;
    size_t sPresent = 108, label = 112, labelSet = 112 + kSlot;
    // The value of /X has two parts, a folder handle and then a 32-byte name, so the set word
    // comes one slot and 32 bytes after xFolder.
    size_t xPresent = 116 + kSlot, xFolder = 120 + kSlot, xName = 120 + 2 * kSlot,
           xSet = 152 + 2 * kSlot;
    size_t textPresent = 156 + 2 * kSlot, text = 160 + 2 * kSlot, textSet = 160 + 3 * kSlot;
    size_t wPresent = 164 + 3 * kSlot, w = 168 + 3 * kSlot, wSet = 168 + 4 * kSlot;
    size_t nParamPresent = 172 + 4 * kSlot, n = 176 + 4 * kSlot, nSet = 208 + 4 * kSlot;
    size_t trailer = 212 + 4 * kSlot, size = 220 + 4 * kSlot;
};

TEST_P(OperationsTest, OptionalFlagValueGivesPresentWithoutSet) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    const OptsLayout L;
    struct Case {
        const char* command;
        int32_t present, set;
        double mode;
    };
    // The present word says that the flag was typed and the set word that it had a value. Only the
    // two together tell a bare /I from /I=0, since the value is 0 in both.
    const Case cases[] = {
        {"ProbeOpts/I \"a\"", 1, 0, 0},
        {"ProbeOpts/I=3 \"a\"", 1, 1, 3},
        {"ProbeOpts/I=-(1+1) \"a\"", 1, 1, -2},
        {"ProbeOpts \"a\"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(executeCommand(c.command, false), 0);
        const std::vector<uint8_t> b = lastBlock();
        ASSERT_EQ(b.size(), L.size);
        EXPECT_EQ(field<int32_t>(b, L.iPresent), c.present);
        EXPECT_EQ(field<double>(b, L.mode), c.mode);
        EXPECT_EQ(field<int32_t>(b, L.modeSet), c.set);
        // V_count comes out as the number of flags given: 1 with /I, 0 without it, and 3 in the
        // test with /N, /S and /X.
        EXPECT_EQ(numVar(*run, "V_count"), c.present);
    }
}

TEST_P(OperationsTest, BracedGroupWithOptionalMembers) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    const OptsLayout L;
    struct Case {
        const char* command;
        double values[4];
        int32_t sets[4];
    };
    // The last row gives two values right after a row that gave four, so its zeros also show that
    // nothing is carried over from the previous command's block.
    const Case cases[] = {
        {"ProbeOpts/M={1, 2} \"a\"", {1, 2, 0, 0}, {1, 1, 0, 0}},
        {"ProbeOpts/M={1, 2, 3} \"a\"", {1, 2, 3, 0}, {1, 1, 1, 0}},
        {"ProbeOpts/M={1.5, -2, 3*2, 4} \"a\"", {1.5, -2, 6, 4}, {1, 1, 1, 1}},
        {"ProbeOpts/M = { 7 , 8 } \"a\"", {7, 8, 0, 0}, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(executeCommand(c.command, false), 0);
        const std::vector<uint8_t> b = lastBlock();
        ASSERT_EQ(b.size(), L.size);
        EXPECT_EQ(field<int32_t>(b, L.mPresent), 1);
        // The doubles stand together and the set words follow them, unlike separate parameters,
        // where each value has its set word beside it. For k = 2 the value is at 20 + 16 = 36 and
        // its set word at 52 + 8 = 60.
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(field<double>(b, L.m + 8 * k), c.values[k]) << "value " << k;
            EXPECT_EQ(field<int32_t>(b, L.mSet + 4 * k), c.sets[k]) << "set word " << k;
        }
        // The group occupies 4 + 32 + 16 bytes: /N's present word follows it.
        EXPECT_EQ(field<int32_t>(b, L.nPresent), 0);
    }
}

TEST_P(OperationsTest, StringsNamesFoldersAndOptionalParameters) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    data::Folder* dest = nullptr;
    ASSERT_EQ(data::createFolder(*run, "dest", &dest), 0);
    ASSERT_EQ(executeCommand("ProbeOpts/N=base1/S=\"lbl\"/X=:dest:xw \"hello\", src, nm", false),
              0);
    const OptsLayout L;
    std::vector<uint8_t> b = lastBlock();
    ASSERT_EQ(b.size(), L.size);
    EXPECT_EQ(field<int32_t>(b, L.nPresent), 1);
    EXPECT_EQ(nameField(b, L.baseName), "base1");
    EXPECT_EQ(field<int32_t>(b, L.baseNameSet), 1);
    EXPECT_EQ(field<int32_t>(b, L.sPresent), 1);
    EXPECT_NE(field<TextHandle>(b, L.label), nullptr);
    EXPECT_EQ(field<int32_t>(b, L.labelSet), 1);
    EXPECT_EQ(field<int32_t>(b, L.xPresent), 1);
    // A folder handle is the address of the host's folder object, so the two can be compared
    // directly.
    EXPECT_EQ(field<FolderHandle>(b, L.xFolder), reinterpret_cast<FolderHandle>(dest));
    EXPECT_EQ(nameField(b, L.xName), "xw");
    const int32_t reference = field<int32_t>(b, L.xSet);
    EXPECT_NE(reference, 0) << "a destination's set word is its reference word";
    EXPECT_EQ(field<int32_t>(b, L.textPresent), 1);
    EXPECT_EQ(field<int32_t>(b, L.textSet), 1);
    EXPECT_EQ(field<int32_t>(b, L.wPresent), 1);
    EXPECT_EQ(field<WaveHandle>(b, L.w), wave("src"));
    EXPECT_EQ(field<int32_t>(b, L.wSet), 1);
    EXPECT_EQ(field<int32_t>(b, L.nParamPresent), 1);
    EXPECT_EQ(nameField(b, L.n), "nm");
    EXPECT_EQ(field<int32_t>(b, L.nSet), 1);
    EXPECT_EQ(field<int64_t>(b, L.trailer), 0);
    // The routine read the texts; the host disposed of both handles after it.
    EXPECT_EQ(strVar(*run, "S_text"), "hello");
    EXPECT_EQ(strVar(*run, "S_label"), "lbl");
    EXPECT_EQ(numVar(*run, "V_count"), 3);
    // The copied block still holds the old handle values after the host has disposed of them. They
    // serve only as keys to ask whether the handle is live and must not be read through.
    EXPECT_FALSE(memory::isLiveHandle(field<TextHandle>(b, L.text)));
    EXPECT_FALSE(memory::isLiveHandle(field<TextHandle>(b, L.label)));

    // The optional parameters left out; a fresh reference word for /X. A
    // variable of the folder's name beside it leaves the path to the folder.
    ASSERT_EQ(data::createNumVar(*run, "dest", false, nullptr), 0);
    ASSERT_EQ(executeCommand("ProbeOpts/X=root:run:dest:xw \"only\"", false), 0);
    b = lastBlock();
    EXPECT_EQ(field<FolderHandle>(b, L.xFolder), reinterpret_cast<FolderHandle>(dest));
    EXPECT_EQ(field<int32_t>(b, L.wPresent), 0);
    EXPECT_EQ(field<WaveHandle>(b, L.w), nullptr);
    EXPECT_EQ(field<int32_t>(b, L.nParamPresent), 0);
    EXPECT_EQ(nameField(b, L.n), "");
    EXPECT_NE(field<int32_t>(b, L.xSet), 0);
    EXPECT_NE(field<int32_t>(b, L.xSet), reference);
    // The previous command left "lbl" here, and the host does not clear an existing output. The
    // empty text therefore comes from the routine, which sets S_label even without /S.
    EXPECT_EQ(strVar(*run, "S_label"), "");
}

TEST_P(OperationsTest, DestinationWaveIsTiedByItsReferenceWord) {
    // Level 50 has template operations but lacks this routine, so registers() would not be a
    // strict enough test here.
    if (level() == "2" || level() == "50") GTEST_SKIP() << "no SetDestWaveRef at this level";
    ASSERT_EQ(data::createFolder(*run, "dest", nullptr), 0);
    ASSERT_EQ(executeCommand("ProbeOpts/X=:dest:xw \"a\", src", false), 0);
    int tie = -1, stray = -1;
    // Fetches the results of two SetDestWaveRef calls the module made while its operation ran: one
    // with the word from the block, which is accepted, and one with a word that belongs to no
    // destination.
    test::exportedRoutine<void(int*, int*)>(*module, "OpProbeTieResults")(&tie, &stray);
    EXPECT_EQ(tie, 0);
    EXPECT_EQ(stray, lang::ERR_NO_SUCH_DESTINATION);
    const int32_t reference = field<int32_t>(lastBlock(), OptsLayout{}.xSet);
    // A single entry means that the refused call left no tie behind. The assertion also has to
    // pass before front() may be used.
    ASSERT_EQ(destinationTies().size(), 1u);
    const DestinationTie& t = destinationTies().front();
    EXPECT_EQ(t.operation, "ProbeOpts");
    EXPECT_EQ(t.destination, "X");
    EXPECT_EQ(t.reference, reference);
    // A tie records the wave the routine passed in, here src, and not the folder and name typed
    // after /X.
    EXPECT_EQ(t.wavePath, "root:run:src");

    // Outside an operation only the word 0 (a command the module parsed
    // itself) is accepted; a null wave never is.
    auto setRef = PROBE_ROUTINE(*module, SetDestWaveRef);
    EXPECT_EQ(setRef(wave("src"), 0), 0);
    // The same word was accepted while ProbeOpts ran; it loses its meaning when the operation
    // returns. The word 0 in the line before succeeds but records nothing, so the count below is
    // still 1.
    EXPECT_EQ(setRef(wave("src"), reference), lang::ERR_NO_SUCH_DESTINATION);
    EXPECT_EQ(setRef(nullptr, 0), data::ERR_NO_WAVE);
    EXPECT_EQ(destinationTies().size(), 1u);
}

// The host owns the string handles of a block; a routine that clears a slot
// has taken that handle and must dispose of it itself.
TEST_P(OperationsTest, StringHandlesAreDisposedUnlessTheRoutineTookThem) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    const char* command = "ProbeOpts/S=\"label\" \"text\"";
    ASSERT_EQ(executeCommand(command, false), 0);  // makes the output variables
    // The baseline is taken after one full run, because making S_text and S_label may itself add
    // handles that stay.
    const size_t handles = memory::ledger().handles;
    const size_t misuses = memory::ledger().misuses;
    ASSERT_EQ(executeCommand(command, false), 0);
    EXPECT_EQ(memory::ledger().handles, handles) << "both string handles were disposed";

    // The text "take" makes the routine keep the handle and clear its slot. The host then disposes
    // of the label only, so exactly one more handle is live than before.
    ASSERT_EQ(executeCommand("ProbeOpts/S=\"label\" \"take\"", false), 0);
    EXPECT_EQ(memory::ledger().handles, handles + 1) << "the taken handle stays";
    TextHandle taken = test::exportedRoutine<TextHandle()>(*module, "OpProbeTakeHandle")();
    ASSERT_TRUE(memory::isLiveHandle(taken));
    EXPECT_EQ(memory::handleText(taken), "take");
    // The test is now the owner and must free the handle, which brings the count back to the
    // baseline.
    memory::disposeHandle(taken);
    EXPECT_EQ(memory::ledger().handles, handles);
    EXPECT_EQ(memory::ledger().misuses, misuses);
}

// ---- output variables, registration, and the layouts of the suite's blocks ------

double lateValue = 0;
int lateResults[6];
int lateWorkerResult = 0;
double lateSeenBefore = 0;
std::string lateStrSeenBefore;
// These point into the loaded module, so a test has to fetch them before it runs a command that
// reaches executeLate, and again after a new load.
decltype(&SetOutputNumVar) lateSetNum = nullptr;
decltype(&SetOutputStrVar) lateSetStr = nullptr;

int ZUL_CDECL executeLate(void* block) {
    // 24 bytes are the whole block of "number:a": a present word, the double, a set word and the
    // trailer, 4 + 8 + 4 + 8.
    testBlock.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 24);
    ++testCalls;
    // The number selects what the routine does and also sets its outputs, so each command leaves
    // values of its own. It is read at offset 4, just after the present word.
    lateValue = ReadParamDouble(block, 4);
    // Both outputs are looked up before any is set, to catch the state in which the host hands
    // them to the routine.
    data::NumVar* v = data::findNumVar(data::current(), "V_late");
    lateSeenBefore = v ? v->re : -1;
    data::StrVar* s = data::findStrVar(data::current(), "S_late");
    lateStrSeenBefore = s ? data::strVarText(*s) : "<none>";
    if (lateValue == 2) {  // outputs go to the folder current when they are set
        data::Folder* sub = nullptr;
        if (data::createFolder(data::current(), "sub", &sub) == 0) data::setCurrent(*sub);
    }
    if (lateValue == 4) {  // another thread has no running operation
        // Joined before the calls below, so the two threads never set an output at the same time.
        // The worker's -1 would show up in V_late only if it were accepted, and the main thread
        // then overwrites it, so the test checks the returned code.
        std::thread worker([] { lateWorkerResult = lateSetNum("V_late", -1); });
        worker.join();
    }
    lateResults[0] = lateSetNum("V_late", lateValue * 10);
    // Sets the same variable as the line before, so this value is the one that stays: ProbeLate 1
    // leaves 10 + 1 = 11.
    lateResults[1] = lateSetNum("v_LATE", lateValue * 10 + 1);  // names ignore case
    lateResults[2] = lateSetNum("V_other", 1);
    lateResults[3] = lateSetStr("S_late", "done");
    lateResults[4] = lateSetStr("S_other", "x");
    // V_late is an output, but a numeric one. The string setter searches only the string outputs
    // and refuses it.
    lateResults[5] = lateSetStr("V_late", "x");
    return 0;
}

TEST_P(OperationsTest, OutputVariablesAreMadeBeforeTheCallAndSetByName) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    // The name alone is not enough: until the operation is registered, the command is unknown.
    EXPECT_EQ(executeCommand("ProbeLate 1", false), VORN_ERR_UNKNOWN_COMMAND);
    lateSetNum = PROBE_ROUTINE(*module, SetOutputNumVar);
    lateSetStr = PROBE_ROUTINE(*module, SetOutputStrVar);
    auto registerOperation = PROBE_ROUTINE(*module, RegisterOperation);
    ASSERT_EQ(registerOperation("ProbeLate number:a", "V_late;", "S_late;", 24, executeLate, 0), 0);

    ASSERT_EQ(executeCommand("ProbeLate 1", false), 0);
    EXPECT_EQ(testCalls, 1);
    EXPECT_EQ(lateSeenBefore, 0) << "a new numeric output starts at 0";
    EXPECT_EQ(lateStrSeenBefore, "") << "a new string output starts empty";
    const int expected[] = {0, 0, data::ERR_NO_NUMVAR, 0, data::ERR_NO_STRVAR, data::ERR_NO_STRVAR};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lateResults[k], expected[k]) << "call " << k;
    EXPECT_EQ(numVar(*run, "V_late"), 11);
    EXPECT_EQ(strVar(*run, "S_late"), "done");
    EXPECT_FALSE(data::findNumVar(*run, "V_other"));

    // An existing output keeps its value until the routine sets it.
    ASSERT_EQ(executeCommand("ProbeLate 3", false), 0);
    EXPECT_EQ(lateSeenBefore, 11);
    EXPECT_EQ(lateStrSeenBefore, "done");

    // A routine that makes another folder current sets its outputs there.
    ASSERT_EQ(executeCommand("ProbeLate 2", false), 0);
    data::Folder* sub = data::findObject(*run, "sub").folder;
    ASSERT_TRUE(sub);
    EXPECT_EQ(numVar(*sub, "V_late"), 21);
    // Still 3 * 10 + 1 from the command before: the call with 2 wrote 21 into sub and left this
    // variable alone.
    EXPECT_EQ(numVar(*run, "V_late"), 31);
    // The host does not restore the current folder after the routine has changed it, so the test
    // does. The commands and lookups below count on run.
    data::setCurrent(*run);

    // A worker thread of the routine is not the operation.
    ASSERT_EQ(executeCommand("ProbeLate 4", false), 0);
    EXPECT_EQ(lateWorkerResult, data::ERR_NO_NUMVAR);
    EXPECT_EQ(numVar(*run, "V_late"), 41);

    // A call whose outputs cannot all be made makes none of them: with the
    // string output's name held by a variable, the missing numeric output
    // is not made either, and the routine is not called.
    ASSERT_EQ(executeCommand("KillVariables V_late; KillStrings S_late", false), 0);
    ASSERT_EQ(executeCommand("Variable/G S_late = 7", false), 0);
    const int callsBefore = testCalls;
    EXPECT_EQ(executeCommand("ProbeLate 5", false), data::ERR_NAME_IN_USE);
    EXPECT_EQ(testCalls, callsBefore);
    EXPECT_FALSE(data::findNumVar(*run, "V_late")) << "made by a refused call";
    EXPECT_EQ(numVar(*run, "S_late"), 7);

    // Outside a running operation there are no output variables.
    EXPECT_EQ(lateSetNum("V_late", 5), data::ERR_NO_NUMVAR);
    EXPECT_EQ(lateSetStr("S_late", "x"), data::ERR_NO_STRVAR);
}

TEST_P(OperationsTest, RegistrationIsCheckedAgainstTheTemplate) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    auto registerOperation = PROBE_ROUTINE(*module, RegisterOperation);
    // Without captures the lambda converts to the plain function pointer that RegisterOperation
    // takes. It copies only 8 bytes because it is registered for blocks of different sizes, and
    // even the smallest possible block has that many.
    const auto execute = [](void* block) -> int {
        testBlock.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 8);
        return 0;
    };
    const int32_t w = static_cast<int32_t>(kWiden);
    struct Case {
        std::string text;
        const char* numVars;
        int32_t size;
        int code;
        const char* historyText;
    };
    // The order matters for the last two rows: the same ProbeLoad template is first accepted and
    // then offered with a size 4 bytes short, which must be refused. In the first row the template
    // gives 4 + 8 + 4 + 8 = 24 bytes against a declared 28.
    const Case cases[] = {
        {"ProbeLate number:a", "", 24 + 4, lang::ERR_TEMPLATE_BLOCK_SIZE,
         "it gives a parameter block of 28 bytes, but its template lays out 24 bytes"},
        {"ProbeLate number:a, bogus:b", "", 24, lang::ERR_SYNTAX, "unknown type"},
        {"ProbeLate /A={number:a", "", 24, lang::ERR_SYNTAX, "bad template"},
        {"ProbeLate number:a,", "", 24, lang::ERR_SYNTAX, "bad template"},
        {"ProbePlain number:a", "", 24, VORN_ERR_UNKNOWN_COMMAND, "not"},
        {"Unlisted number:a", "", 24, VORN_ERR_UNKNOWN_COMMAND, "does not list it"},
        {"ProbeLate number:a", "V_ok;9bad;", 24, data::ERR_BAD_NAME, "\"9bad\""},
        {std::string("ProbeWide") + kInterpolate2Body, "", 292 + 5 * w, 0, ""},
        {std::string("ProbeLoad") + kLoaderBody, "", 292 + w, 0, ""},
        {std::string("ProbeLoad") + kLoaderBody, "", 292 + w - 4, lang::ERR_TEMPLATE_BLOCK_SIZE,
         "parameter block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearHistory();
        EXPECT_EQ(registerOperation(c.text.c_str(), c.numVars, "", c.size, execute, 0), c.code);
        EXPECT_NE(history().find(c.historyText), std::string::npos) << history();
        // Searching for an empty text succeeds in any history, so the check above proves nothing
        // for accepted rows. They must leave the history empty.
        if (c.code == 0) {
            EXPECT_EQ(history(), "");
        }
    }
    EXPECT_EQ(registerOperation("ProbeLate number:a", "", "", 24, nullptr, 0),
              VORN_ERR_NULL_HANDLE);
    // A refused registration leaves the operation unknown; the one that
    // worked runs.
    EXPECT_EQ(executeCommand("ProbeLate 1", false), VORN_ERR_UNKNOWN_COMMAND);
    // The last table row refused a second registration of ProbeLoad. That the command still runs
    // shows that a refused attempt does not remove the earlier good one.
    EXPECT_EQ(executeCommand("ProbeLoad/P=home \"f.dem\"", false), 0);
}

// Registrations belong to one load of a module: loaded anew (often at the
// very same addresses), it knows only what its new main registered.
TEST_P(OperationsTest, ModuleLoadedAnewForgetsEarlierRegistrations) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    // This routine lives in the test program and stays callable when the module is unloaded. A
    // registration that survived by mistake would therefore raise testCalls, which the test
    // checks, and not jump into unloaded code.
    const auto execute = [](void*) -> int {
        ++testCalls;
        return 0;
    };
    ASSERT_EQ(
        PROBE_ROUTINE(*module, RegisterOperation)("ProbeLate number:a", "", "", 24, execute, 0), 0);
    ASSERT_EQ(executeCommand("ProbeLate 1", false), 0);
    ASSERT_EQ(testCalls, 1);
    // Unloaded explicitly before the next load. A plain assignment would load the second copy
    // while the first was still there, and the library would never have been unloaded in between.
    module.reset();
    module = test::loadModule(testModulePath("opprobe", level()));
    ASSERT_TRUE(module && module->started());
    EXPECT_EQ(executeCommand("ProbeLate 1", false), VORN_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(testCalls, 1);
    EXPECT_EQ(executeCommand("FindAPeak 1, 1, 3, src", false), 0) << "main registered again";
}

// The two 292-byte layouts of the suite, offset by offset, as the host fills
// them (each handle before an offset widens it by kWiden on this target).
int ZUL_CDECL keepWholeBlock(void* block) {
    const size_t size = 292 + 5 * kWiden;  // the larger of the two
    testBlock.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    ++testCalls;
    return 0;
}

TEST_P(OperationsTest, InterpolateAndLoaderLayoutsMatchTheirTables) {
    if (!registers()) GTEST_SKIP() << "no template operations at level 2";
    auto registerOperation = PROBE_ROUTINE(*module, RegisterOperation);
    const size_t w = kWiden;
    ASSERT_EQ(registerOperation((std::string("ProbeWide") + kInterpolate2Body).c_str(), "", "",
                                static_cast<int32_t>(292 + 5 * w), keepWholeBlock, 0),
              0);
    ASSERT_EQ(executeCommand("Make/O/N=10 sd = 1", false), 0);
    // /Y is typed before /X, yet the block must keep the template's order, with /X at 156 + w and
    // /Y at 200 + 2 * w.
    ASSERT_EQ(executeCommand("ProbeWide/I/N=200/SWAV=sd/T=3/Y=yo/X=xo src, base", false), 0);
    std::vector<uint8_t> b = testBlock;
    ASSERT_EQ(testCalls, 1);
    EXPECT_EQ(field<int32_t>(b, 0), 0);   // /A not given
    // 64 = 4 * 16: the numbers /A, /B, /E and /F keep their place although none of them was given.
    EXPECT_EQ(field<int32_t>(b, 64), 1);  // /I present,
    EXPECT_EQ(field<int32_t>(b, 76), 0);  // without a value
    EXPECT_EQ(field<int32_t>(b, 96), 1);  // /N
    EXPECT_EQ(field<double>(b, 100), 200);
    EXPECT_EQ(field<int32_t>(b, 108), 1);
    EXPECT_EQ(field<int32_t>(b, 128), 1);  // /SWAV
    EXPECT_EQ(field<WaveHandle>(b, 132), wave("sd"));
    EXPECT_EQ(field<int32_t>(b, 136 + w), 1);
    EXPECT_EQ(field<int32_t>(b, 140 + w), 1);  // /T
    EXPECT_EQ(field<double>(b, 144 + w), 3);
    EXPECT_EQ(field<int32_t>(b, 156 + w), 1);  // /X
    // The name xo was typed without a path, so the host fills in the current folder.
    EXPECT_EQ(field<FolderHandle>(b, 160 + w), reinterpret_cast<FolderHandle>(run));
    EXPECT_EQ(nameField(b, 164 + 2 * w), "xo");
    EXPECT_NE(field<int32_t>(b, 196 + 2 * w), 0);
    EXPECT_EQ(field<int32_t>(b, 200 + 2 * w), 1);  // /Y
    EXPECT_EQ(nameField(b, 208 + 3 * w), "yo");
    EXPECT_NE(field<int32_t>(b, 240 + 3 * w), 0);
    // Two destinations of one command get different words, which lets the routine say which one a
    // wave belongs to.
    EXPECT_NE(field<int32_t>(b, 240 + 3 * w), field<int32_t>(b, 196 + 2 * w));
    EXPECT_EQ(field<int32_t>(b, 244 + 3 * w), 0);  // /Z
    EXPECT_EQ(field<int32_t>(b, 260 + 3 * w), 1);  // aWaveH
    EXPECT_EQ(field<WaveHandle>(b, 264 + 3 * w), wave("src"));
    EXPECT_EQ(field<int32_t>(b, 268 + 4 * w), 1);
    EXPECT_EQ(field<int32_t>(b, 272 + 4 * w), 1);  // bWaveH
    EXPECT_EQ(field<WaveHandle>(b, 276 + 4 * w), wave("base"));
    EXPECT_EQ(field<int32_t>(b, 280 + 5 * w), 1);
    EXPECT_EQ(field<int64_t>(b, 284 + 5 * w), 0);  // trailer

    ASSERT_EQ(registerOperation((std::string("ProbeLoad") + kLoaderBody).c_str(), "V_flag;",
                                "S_fileName;S_path;S_waveNames;", static_cast<int32_t>(292 + w),
                                keepWholeBlock, 0),
              0);
    ASSERT_EQ(executeCommand("ProbeLoad/A/F=out/M={1, 2, 3}/P=home/Y=4 \"f.dem\"", false), 0);
    b = testBlock;
    b.resize(292 + w);
    EXPECT_EQ(field<int32_t>(b, 0), 1);   // /A present,
    EXPECT_EQ(field<int32_t>(b, 36), 0);  // no name
    EXPECT_EQ(field<int32_t>(b, 44), 1);  // /F
    EXPECT_EQ(nameField(b, 48), "out");
    EXPECT_EQ(field<int32_t>(b, 80), 1);
    EXPECT_EQ(field<int32_t>(b, 104), 1);  // /M
    EXPECT_EQ(field<double>(b, 108), 1);
    EXPECT_EQ(field<double>(b, 116), 2);
    EXPECT_EQ(field<double>(b, 124), 3);
    // Set words of the group start after its four doubles, at 108 + 32 = 140. The zone, third in
    // the group, has its word at 140 + 8 = 148. One optional member may be given without the
    // other.
    EXPECT_EQ(field<int32_t>(b, 140), 1);
    EXPECT_EQ(field<int32_t>(b, 148), 1);  // zone given,
    EXPECT_EQ(field<int32_t>(b, 152), 0);  // unitsCode not
    EXPECT_EQ(field<int32_t>(b, 200), 1);  // /P
    EXPECT_EQ(nameField(b, 204), "home");
    EXPECT_EQ(field<int32_t>(b, 236), 1);
    EXPECT_EQ(field<int32_t>(b, 256), 1);  // /Y
    EXPECT_EQ(field<double>(b, 260), 4);
    EXPECT_EQ(field<int32_t>(b, 272), 1);  // fileParamH
    // Only compared with null: the host disposes of string handles after the routine returns, so
    // this value no longer names a live string.
    EXPECT_NE(field<TextHandle>(b, 276), nullptr);
    EXPECT_EQ(field<int32_t>(b, 276 + kSlot), 1);
    EXPECT_EQ(field<int64_t>(b, 280 + kSlot), 0);  // trailer
    // keepWholeBlock sets no outputs, so these are the host's starting values: empty strings and,
    // below, zero.
    for (const char* s : {"S_fileName", "S_path", "S_waveNames"}) EXPECT_EQ(strVar(*run, s), "");
    EXPECT_EQ(numVar(*run, "V_flag"), 0);
}

// ---- ResolveWaveRange through the library (every level) ----------------------------

TEST_P(OperationsTest, ResolveWaveRangeGivesClippedPointsAndDirection) {
    // Needs no skip, since this routine is present at level 2 as well. The range is built by hand
    // here and no operation has to be registered.
    auto resolve = PROBE_ROUTINE(*module, ResolveWaveRange);
    ASSERT_EQ(executeCommand("SetScale/P x 1, 0.5, \"s\", src", false), 0);
    struct Case {
        double start, end;
        int32_t isPoint;
        int32_t first, last, reversed;
    };
    // Fractions go to the nearest point, 2.4 to 2 and 6.6 to 7. X values are turned into points
    // first: 3 gives (3 - 1) / 0.5 = 4. A range wholly beyond the end, 20 to 30, collapses to the
    // last point, 9 to 9, and is no error.
    const Case cases[] = {
        {2, 9, 1, 2, 9, 0}, {9, 2, 1, 2, 9, 1}, {-3, 20, 1, 0, 9, 0},    {2.4, 6.6, 1, 2, 7, 0},
        {2, 3, 0, 2, 4, 0}, {3, 2, 0, 2, 4, 1}, {-100, 100, 0, 0, 9, 0}, {20, 30, 1, 9, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.end << " points " << c.isPoint);
        WaveRangeValue value{wave("src"), c.start, c.end, 1, c.isPoint};
        WaveRangeResolveBlock block;
        PrepareWaveRangeResolve(&block, value);
        block.reversed = 77;  // outputs are written, not left
        ASSERT_EQ(resolve(&block), 0);
        EXPECT_EQ(block.firstPoint, c.first);
        EXPECT_EQ(block.lastPoint, c.last);
        EXPECT_EQ(block.reversed, c.reversed);
        // Checked after the call, together with the three mode words: resolving writes its results
        // and leaves the request as it was prepared.
        EXPECT_EQ(block.startCoord, c.start);
        EXPECT_EQ(block.modeA, 3);
        EXPECT_EQ(block.modeB, 1);
        EXPECT_EQ(block.modeC, 2);
    }
    WaveRangeResolveBlock block;
    PrepareWaveRangeResolve(&block, WaveRangeValue{nullptr, 0, 1, 1, 1});
    EXPECT_EQ(resolve(&block), data::ERR_NO_WAVE);
    ASSERT_EQ(executeCommand("Make/O/N=0 empty", false), 0);
    PrepareWaveRangeResolve(&block, WaveRangeValue{wave("empty"), 0, 1, 1, 1});
    // A wave without points has no first or last point to clip to, so this is an error and not an
    // empty range.
    EXPECT_EQ(resolve(&block), data::ERR_TOO_FEW_POINTS);
}

// The routines of the family exist at the levels that have them.
TEST_P(OperationsTest, RoutinesFollowTheLibraryLevel) {
    const HMODULE m = static_cast<HMODULE>(module->instance());
    struct Case {
        const char* routine;
        bool fromLevel5;   // absent at level 2
        bool fromLevel5x;  // absent at levels 2 and 5.0
    };
    const Case cases[] = {
        {"ResolveWaveRange", false, false},  {"RegisterOperation", true, false},
        {"SetOutputNumVar", true, false},    {"SetOutputStrVar", true, false},
        {"CallbackWrapper191", true, false}, {"SetDestWaveRef", true, true},
        {"CallbackWrapper198", true, true},  {"CallbackWrapper219", true, true},
    };
    for (const Case& c : cases) {
        // A routine is expected unless one of its two limits excludes the level. At level 50
        // RegisterOperation is expected, because only level 2 lacks it, while SetDestWaveRef is
        // not, because oldLevel() covers both 2 and 50.
        const bool expected = !(c.fromLevel5 && level() == "2") && !(c.fromLevel5x && oldLevel());
        // Looked up by name in the loaded module, so an export that should be absent at a level
        // fails the test just as a missing one does.
        EXPECT_EQ(GetProcAddress(m, c.routine) != nullptr, expected) << c.routine;
    }
}

INSTANTIATE_PER_LEVEL(OperationsTest);

}  // namespace
