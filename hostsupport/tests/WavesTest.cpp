// Wave access through the library inside the probe module, at every library
// level and for waves of every header format: format 1 (read directly at
// every level), format 0 (read directly at levels 2 and 5.0 only) and the
// host's own format 2 (always through the callbacks). The same cases must
// give the same results on either path.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"
#include "vorn/WaveHeader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace vorn;

// Routines of single levels, which the 5.x declarations used here lack.
using LockWaveListProc = int32_t(const WaveHandle*, int32_t, int32_t*, int32_t*, int8_t*, void**);
using UnlockWaveListProc = void(const WaveHandle*, int32_t, const int8_t*);
using PrepareDestWaveProc = int(FolderHandle, const char*, int32_t, int32_t, const int32_t*,
                                int32_t, WaveHandle*, int32_t*);

// Each suite below is crossed with these three formats, so a case here must hold whether the
// library parses the header or asks Vorn.
const int kFormats[] = {WAVE_FORMAT_0, WAVE_FORMAT_1, WAVE_FORMAT_2};

// The parameter is a pair of library level and header format. Tests mostly make their waves on the
// host side with make(), act on them through routines of the loaded probe, and then check the
// host's own view with calls such as waveData, readWaveValue and waveFormat, so both ends are
// compared.
class WavesTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    // The reset comes first so that it cannot undo the format chosen after it. The format is set
    // before any wave is made, since it decides the header a new wave gets. A failed ASSERT here
    // makes GoogleTest skip the test body, so the tests may use probe without a check.
    void SetUp() override {
        resetHostState();
        data::setNewWaveFormat(format());
        probe = loadProbe(level());
        ASSERT_TRUE(probe);
    }
    // The module is released before the host state is reset, so it is gone by the time the state
    // it was loaded against is cleared.
    void TearDown() override {
        probe.reset();
        resetHostState();
    }
    std::string level() const { return std::get<0>(GetParam()); }
    int format() const { return std::get<1>(GetParam()); }
    // These two levels differ from the later ones in several ways checked below: they read format
    // 0 headers themselves, convert out-of-range integers differently and have the wave list
    // routines.
    bool oldLevel() const { return level() == "2" || level() == "50"; }
    // Whether the library reads this wave's header itself.
    bool readsDirectly(WaveHandle h) const {
        // The wave itself is asked, not format(): with format 0 chosen, a wave of two dimensions
        // still comes out as format 1, which every level reads directly.
        const int f = waveFormat(h);
        return f == WAVE_FORMAT_1 || (f == WAVE_FORMAT_0 && oldLevel());
    }
    // Loads the probe again with Vorn reporting another version.
    void reloadAs(uint16_t major, uint16_t minor, uint16_t fix) {
        // The order matters: the old module goes first, then the version changes, and the new
        // module is loaded with that version already in place. Waves made earlier stay, since the
        // host state is not reset here. Routine pointers taken from the old probe must not be used
        // afterwards.
        probe.reset();
        ASSERT_TRUE(setHostVersion(major, minor, fix));
        probe = loadProbe(level());
        ASSERT_TRUE(probe);
    }
    // Makes the wave in the root folder without the library, so that a test of the library does
    // not depend on the library's own routines for making waves. Failure is noted with EXPECT
    // because ASSERT cannot be used in a function that returns a value; the caller then gets null.
    WaveHandle make(const char* name, int32_t type, std::array<int32_t, 4> sizes) {
        data::Wave* w = nullptr;
        EXPECT_EQ(data::createWave(data::root(), name, type, sizes, false, &w), 0);
        return w ? w->handle : nullptr;
    }
    std::unique_ptr<ZulModule> probe;
};

// Turns the pair {"50", 1} into "level50_format1". GoogleTest needs names that are unique within a
// suite and made of letters, digits and underscores only, so a new level name must keep to these
// characters.
std::string caseName(const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
    return std::string("level") + std::get<0>(info.param) + "_format" +
           std::to_string(std::get<1>(info.param));
}

// Each TEST_P of WavesTest runs once for every pair of level and format.
INSTANTIATE_TEST_SUITE_P(LevelsAndFormats, WavesTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::ValuesIn(kFormats)),
                         caseName);

// Routines that only levels 2 and 5.0 have, or only the later levels.
class OldLevelWavesTest : public WavesTest {};
// A separate fixture keeps these tests from being run at a level that lacks their routines; setup
// and helpers are inherited unchanged.
class NewLevelWavesTest : public WavesTest {};

// The prefix may be the same as above because GoogleTest puts the suite name into the full test
// name as well.
INSTANTIATE_TEST_SUITE_P(LevelsAndFormats, OldLevelWavesTest,
                         ::testing::Combine(::testing::Values("2", "50"),
                                            ::testing::ValuesIn(kFormats)),
                         caseName);
// These are levels for which oldLevel() is false.
INSTANTIATE_TEST_SUITE_P(LevelsAndFormats, NewLevelWavesTest,
                         ::testing::Combine(::testing::Values("5x", "60", "62"),
                                            ::testing::ValuesIn(kFormats)),
                         caseName);

// ---- header formats ------------------------------------------------------------

TEST_P(WavesTest, HostMakesTheChosenFormat) {
    WaveHandle line = make("line", NT_FP64, {5, 0, 0, 0});
    WaveHandle grid = make("grid", NT_FP64, {3, 4, 0, 0});
    EXPECT_EQ(waveFormat(line), format());
    // The old header holds one dimension only.
    EXPECT_EQ(waveFormat(grid), format() == WAVE_FORMAT_0 ? WAVE_FORMAT_1 : format());

    // Starts at -1 so that a routine which reports success without storing an offset is caught.
    int32_t offset = -1;
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveDataOffset)(line, 0, &offset), 0);
    // The data begin right behind the header, so the offset is the header's size, which depends on
    // the format. The pointer routine must agree with it: the start of the block plus that same
    // offset.
    EXPECT_EQ(offset, waveHeaderSize(format()));
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveDataPtr)(line), *line + offset);
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveNumType)(line), NT_FP64);
    // 3 rows times 4 columns; the unused sizes of 0 end the list and are not multiplied in.
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointCount)(grid), 12);
}

// Element and array access on a wave whose header the library reads makes
// no callback; on any other wave it asks Vorn.
TEST_P(WavesTest, DirectPathMakesNoCallback) {
    // One dimension only, so the wave really gets the chosen format and the format 0 case is not
    // turned into format 1.
    WaveHandle w = make("w", NT_I16, {4, 0, 0, 0});
    const int16_t values[] = {3, -4, 5, 6};
    std::memcpy(waveData(w), values, sizeof values);
    std::vector<int> asked;
    // A result that can be told from the others expected here. If it comes back from a routine,
    // the service was asked and its answer was passed on unchanged.
    constexpr ZULResult kRefused = 7777;
    // Each listed service is replaced by one that notes its code and refuses. A call that reaches
    // Vorn therefore shows in the list, and a direct one leaves the list empty.
    for (int code : {34, 35, 37, 78, 86, 87, 88, 89, 90, 93})
        setCallbackService(code, [&asked](CallbackCall& call) -> ZULResult {
            asked.push_back(call.code);
            return kRefused;
        });

    // Element 1 holds -4, a negative value, so a read that lost the sign of the 16-bit element
    // would show.
    const int32_t index[4] = {1, 0, 0, 0};
    double value[2] = {0, 0};
    double all[4] = {};
    const int got = PROBE_ROUTINE(*probe, GetWavePointValue)(w, index, value);
    const int read = PROBE_ROUTINE(*probe, ReadWaveAsDoubles)(w, all);
    // On the direct path this writes back the values just read, so the wave stays as it was.
    const int written = PROBE_ROUTINE(*probe, WriteWaveFromDoubles)(w, all);
    const int type = PROBE_ROUTINE(*probe, GetWaveNumType)(w);
    if (readsDirectly(w)) {
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(got, 0);
        EXPECT_EQ(value[0], -4);
        EXPECT_EQ(read, 0);
        EXPECT_EQ(all[3], 6);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(type, NT_I16);
    } else {
        // One callback for each of the four calls, in the order they were made: single element,
        // read all, write all, number type.
        EXPECT_EQ(asked, (std::vector<int>{87, 89, 90, 34}));
        EXPECT_EQ(got, kRefused);
        EXPECT_EQ(read, kRefused);
        // The type routine has no separate error result, so the refusal code comes back in the
        // place of the type.
        EXPECT_EQ(type, kRefused);
    }
}

// ---- elements ------------------------------------------------------------------

TEST_P(WavesTest, LinearIndexOfAThreeByFourWave) {
    WaveHandle w = make("grid", NT_FP64, {3, 4, 0, 0});
    // Element i holds 100 + i, so a value read back tells which element was really reached.
    for (int i = 0; i < 12; ++i) writeWaveValue(NT_FP64, waveData(w), i, 100 + i);
    auto linear = PROBE_ROUTINE(*probe, LinearIndexFromDims);
    auto get = PROBE_ROUTINE(*probe, GetWavePointValue);
    auto set = PROBE_ROUTINE(*probe, SetWavePointValue);
    struct Case {
        int32_t index[4];
        int result;
        int32_t linearIndex;
    };
    // Rows run fastest: the linear index is row + 3 * column, so {2, 3} gives 2 + 9 = 11 and {1,
    // 2} gives 1 + 6 = 7. Each index is checked against its own dimension: {3, 0} would give 3,
    // which lies inside the data, but is refused with 414 all the same. On refusal the linear
    // index is not stored, hence the -1.
    const Case cases[] = {
        {{2, 3, 0, 0}, 0, 11},    {{0, 0, 0, 0}, 0, 0},     {{1, 2, 0, 0}, 0, 7},
        {{3, 0, 0, 0}, 414, -1},  {{-1, 0, 0, 0}, 414, -1}, {{0, 4, 0, 0}, 414, -1},
        {{0, -1, 0, 0}, 414, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index[0] << "," << c.index[1]);
        int32_t found = -1;
        EXPECT_EQ(linear(w, c.index, &found), c.result);
        EXPECT_EQ(found, c.linearIndex);
        // Neither part is a value the wave holds, so an element routine that writes on refusal, or
        // leaves the imaginary part unset on success, is caught.
        double value[2] = {-9, -9};
        EXPECT_EQ(get(w, c.index, value), c.result);
        if (c.result == 0) {
            EXPECT_EQ(value[0], 100 + c.linearIndex);
            EXPECT_EQ(value[1], 0);
            // The new value is negative and so differs from every starting value; for linear index
            // 11 it is -11.5. It is checked in the host's memory, not through the library. Each
            // valid index occurs once in the table, so these writes do not disturb later reads.
            const double v[2] = {-0.5 - c.linearIndex, 0};
            EXPECT_EQ(set(w, c.index, v), 0);
            EXPECT_EQ(readWaveValue(NT_FP64, waveData(w), c.linearIndex), v[0]);
        } else {
            EXPECT_EQ(value[0], -9);
        }
    }
}

TEST_P(WavesTest, OneDimensionalIndexBounds) {
    // Five points give the valid indices 0 to 4. The first index past the end and the one before
    // the start both give 414, with no clamping to the nearest point.
    WaveHandle w = make("line", NT_I32, {5, 0, 0, 0});
    writeWaveValue(NT_I32, waveData(w), 4, -77);
    auto get = PROBE_ROUTINE(*probe, GetWavePointValue);
    double value[2] = {0, 0};
    const int32_t last[4] = {4, 0, 0, 0}, past[4] = {5, 0, 0, 0}, before[4] = {-1, 0, 0, 0};
    EXPECT_EQ(get(w, last, value), 0);
    EXPECT_EQ(value[0], -77);
    EXPECT_EQ(get(w, past, value), 414);
    EXPECT_EQ(get(w, before, value), 414);
}

TEST_P(WavesTest, ComplexElementFiveIsSlotsTenAndEleven) {
    // A complex element takes two neighbouring slots, real part first, so element 5 starts at slot
    // 5 * 2 = 10. The numbers used are exact in 32-bit floating point, which is why they can be
    // compared with EXPECT_EQ.
    WaveHandle w = make("z", NT_FP32 | NT_CMPLX, {8, 0, 0, 0});
    writeWaveValue(NT_FP32, waveData(w), 10, 1.5);
    writeWaveValue(NT_FP32, waveData(w), 11, -2.5);
    const int32_t index[4] = {5, 0, 0, 0};
    double value[2] = {0, 0};
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWavePointValue)(w, index, value), 0);
    EXPECT_EQ(value[0], 1.5);
    EXPECT_EQ(value[1], -2.5);

    const double written[2] = {7.25, -8.5};
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWavePointValue)(w, index, written), 0);
    EXPECT_EQ(readWaveValue(NT_FP32, waveData(w), 10), 7.25);
    EXPECT_EQ(readWaveValue(NT_FP32, waveData(w), 11), -8.5);
    // Slot 9 is the imaginary part of element 4 and slot 12 the real part of element 6. Both must
    // still hold the 0 of a new wave, which shows that the write covered exactly two slots.
    EXPECT_EQ(readWaveValue(NT_FP32, waveData(w), 9), 0);
    EXPECT_EQ(readWaveValue(NT_FP32, waveData(w), 12), 0);

    // The same slots through the raw element routine.
    double raw[2] = {0, 0};
    // The index counts elements, not slots, here too: 5 with the complex flag reads slots 10 and
    // 11.
    ASSERT_EQ(PROBE_ROUTINE(*probe, ReadTypedPoint)(NT_FP32 | NT_CMPLX, waveData(w), 5, raw), 0);
    EXPECT_EQ(raw[0], 7.25);
    EXPECT_EQ(raw[1], -8.5);
}

// A wave with no points has no element 0: reading it would lie past the data.
TEST_P(WavesTest, WaveWithoutPointsHasNoElement) {
    WaveHandle w = make("empty", NT_FP64, {0, 0, 0, 0});
    ASSERT_EQ(wavePoints(w), 0);
    const int32_t index[4] = {0, 0, 0, 0};
    // These starting values must survive the refused calls: an output is left alone when the index
    // is out of range.
    double value[2] = {-3, -3};
    int32_t linear = -5;
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointValue)(w, index, value), 414);
    EXPECT_EQ(value[0], -3);
    EXPECT_EQ(PROBE_ROUTINE(*probe, SetWavePointValue)(w, index, value), 414);
    EXPECT_EQ(PROBE_ROUTINE(*probe, LinearIndexFromDims)(w, index, &linear), 414);
    EXPECT_EQ(linear, -5);
    // Reading the whole of an empty wave is no error, unlike reading its element 0. It succeeds
    // and stores nothing, so the -3 stays.
    double all[1] = {-3};
    EXPECT_EQ(PROBE_ROUTINE(*probe, ReadWaveAsDoubles)(w, all), 0);
    EXPECT_EQ(all[0], -3);
    EXPECT_EQ(memory::ledger().misuses, 0u);
}

// Every numeric type, real and complex, through single elements and whole
// arrays.
TEST_P(WavesTest, EveryNumberTypeRoundTrips) {
    auto setPoint = PROBE_ROUTINE(*probe, SetWavePointValue);
    auto getPoint = PROBE_ROUTINE(*probe, GetWavePointValue);
    auto writeAll = PROBE_ROUTINE(*probe, WriteWaveFromDoubles);
    auto readAll = PROBE_ROUTINE(*probe, ReadWaveAsDoubles);
    const int32_t types[] = {NT_FP32, NT_FP64, NT_I8, NT_I16, NT_I32, NT_U8, NT_U16, NT_U32};
    int n = 0;
    for (int32_t base : types) {
        // Each of the eight types is taken once real and once complex, which makes sixteen waves,
        // t0 to t15. The running number keeps the names apart within the one root folder.
        for (int32_t complex : {int32_t{0}, int32_t{NT_CMPLX}}) {
            const int32_t type = base | complex;
            SCOPED_TRACE(testing::Message() << "type " << type);
            const std::string name = "t" + std::to_string(n++);
            WaveHandle w = make(name.c_str(), type, {3, 0, 0, 0});
            ASSERT_TRUE(w);
            // Three points need three doubles when real and six when complex, stored as pairs of
            // real and imaginary part. The buffer for the whole array must be sized by this
            // number, not by the point count.
            const int values = complex ? 6 : 3;
            // Values every type holds exactly; unsigned types get their top.
            const double top = base == NT_U8    ? 255
                               : base == NT_U16 ? 65535
                               : base == NT_U32 ? 4294967295.0
                                                : 100;
            // A real wave uses the first three values only. For a complex one the order is (1,
            // top), (42, 7), (0, top - 1), so large values land in imaginary parts.
            const double in[6] = {1, top, 42, 7, 0, top - 1};
            ASSERT_EQ(writeAll(w, in), 0);
            // One slot more than the largest case needs, so that out[values] can serve as a guard
            // for both 3 and 6 values.
            double out[7] = {-1, -1, -1, -1, -1, -1, -1};
            ASSERT_EQ(readAll(w, out), 0);
            for (int i = 0; i < values; ++i) EXPECT_EQ(out[i], in[i]) << i;
            EXPECT_EQ(out[values], -1);  // nothing past the wave's values

            const int32_t index[4] = {2, 0, 0, 0};
            // The 9 is stored for complex types only. For a real type it is ignored on writing,
            // and the imaginary part reads back as 0.
            const double point[2] = {-5, 9};
            const bool isSigned = base == NT_FP32 || base == NT_FP64 || base == NT_I8 ||
                                  base == NT_I16 || base == NT_I32;
            ASSERT_EQ(setPoint(w, index, point), 0);
            double back[2] = {0, 0};
            ASSERT_EQ(getPoint(w, index, back), 0);
            // -5 as an unsigned element keeps its low bits.
            const double expectRe = isSigned ? -5
                                             : (base == NT_U8    ? 251
                                                : base == NT_U16 ? 65531
                                                                 : 4294967291.0);
            // Only the low bits remain in an unsigned element: 256 - 5 = 251, 65536 - 5 = 65531
            // and 4294967296 - 5 = 4294967291. The signed and floating types hold -5 itself.
            EXPECT_EQ(back[0], expectRe);
            EXPECT_EQ(back[1], complex ? 9 : 0);
        }
    }
}

TEST_P(WavesTest, ReadAsDoublesRefusesTextAndCountsPoints) {
    WaveHandle text = make("names", NT_TEXT, {3, 0, 0, 0});
    WaveHandle u16 = make("counts", NT_U16, {3, 0, 0, 0});
    // 65535 has its top bit set, so reading the element as signed would give -1 instead.
    const uint16_t raw[] = {1, 65535, 300};
    std::memcpy(waveData(u16), raw, sizeof raw);
    auto readAll = PROBE_ROUTINE(*probe, ReadWaveAsDoubles);
    double out[4] = {-1, -1, -1, -1};
    // Text has no numeric value, so whole-array reads, whole-array writes and the single element
    // below are all refused with the same code, and the output stays as it was.
    EXPECT_EQ(readAll(text, out), 412);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(PROBE_ROUTINE(*probe, WriteWaveFromDoubles)(text, out), 412);
    ASSERT_EQ(readAll(u16, out), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 65535);
    EXPECT_EQ(out[2], 300);
    // The wave has three points, so the fourth slot must be untouched.
    EXPECT_EQ(out[3], -1);
    const int32_t index[4] = {0, 0, 0, 0};
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointValue)(text, index, out), 412);
}

TEST_P(WavesTest, TextPointsCopyTheirText) {
    WaveHandle w = make("labels", NT_TEXT, {2, 2, 0, 0});
    // With sizes 2 by 2, {1, 1} is the last element and {2, 0} is one row too far.
    const int32_t index[4] = {1, 1, 0, 0}, outside[4] = {2, 0, 0, 0};
    TextHandle in = memory::handleFromBytes("gamma", 5);
    // The caller supplies and owns this handle. It starts empty and is filled in place, so the
    // same handle holds the text after the call and is disposed of below.
    TextHandle out = memory::newHandle(0);
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetTextWavePoint)(w, index, in), 0);
    memory::disposeHandle(in);  // the wave keeps its own copy
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetTextWavePoint)(w, index, out), 0);
    EXPECT_EQ(memory::handleText(out), "gamma");
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetTextWavePoint)(w, outside, out), 414);
    WaveHandle numbers = make("numbers", NT_FP64, {2, 0, 0, 0});
    // Only a failure is required here, not a certain code.
    EXPECT_NE(PROBE_ROUTINE(*probe, GetTextWavePoint)(numbers, index, out), 0);
    memory::disposeHandle(out);
    int32_t offset = 0;
    if (waveFormat(w) == WAVE_FORMAT_1 || waveFormat(w) == WAVE_FORMAT_2) {
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveDataOffset)(w, 0, &offset), 412);
    }
    double value[2];
    // The raw routine sees no wave, only the type it is given, and refuses text by that alone. The
    // uninitialised value is not read afterwards.
    EXPECT_EQ(PROBE_ROUTINE(*probe, ReadTypedPoint)(NT_TEXT, waveData(w), 0, value), 412);
}

// The raw element routines convert by the level's rules: the old levels
// truncate through 64 bits for every integer type.
TEST_P(WavesTest, TypedPointsConvertByTheLevelsRules) {
    auto write = PROBE_ROUTINE(*probe, WriteTypedPoint);
    auto read = PROBE_ROUTINE(*probe, ReadTypedPoint);
    // The middle slot is the target; the outer two are guards that must stay 0.
    int32_t slots[3] = {0, 0, 0};
    const double big[2] = {1e10, 0};
    ASSERT_EQ(write(NT_I32, slots, 1, big), 0);
    // Cut to a 64-bit integer first, 1e10 keeps its low 32 bits: 10000000000 - 2 * 4294967296 =
    // 1410065408. The later levels convert straight to 32 bits, where the value does not fit, and
    // give INT32_MIN.
    EXPECT_EQ(slots[1], oldLevel() ? 1410065408 : INT32_MIN);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[2], 0);
    const double v[2] = {300.7, 0};
    uint8_t bytes[2] = {0, 0};
    ASSERT_EQ(write(NT_U8, bytes, 1, v), 0);
    // 300.7 is truncated to 300, and the low eight bits of that are 300 - 256 = 44. This result is
    // the same at every level.
    EXPECT_EQ(bytes[1], 44);
    double back[2] = {-1, -1};
    ASSERT_EQ(read(NT_U8, bytes, 1, back), 0);
    EXPECT_EQ(back[0], 44);
    EXPECT_EQ(back[1], 0);
    // Type 6 is refused with 190 at every level, while the non-numeric kinds below have a code of
    // their own at level 6.2. Adding the complex flag to such a kind does not change the answer.
    EXPECT_EQ(read(6, bytes, 0, back), 190);
    EXPECT_EQ(read(NT_NONNUMERIC_100, bytes, 0, back), level() == "62" ? 1252 : 190);
    EXPECT_EQ(write(int32_t{NT_NONNUMERIC_4000} | NT_CMPLX, bytes, 0, back),
              level() == "62" ? 1252 : 190);
}

TEST_P(WavesTest, NonNumericKindsAreRefusedAtLevel62) {
    // The kind is refused at the other levels as well; what changes at level 6.2 is the code.
    WaveHandle w = make("refs", NT_NONNUMERIC_100, {2, 0, 0, 0});
    const int32_t index[4] = {0, 0, 0, 0};
    double value[2] = {0, 0};
    double all[2] = {0, 0};
    // When the library reads the header, it picks the code itself and the level decides it.
    // Otherwise the code is Vorn's and does not depend on the level.
    if (readsDirectly(w)) {
        const int expected = level() == "62" ? 1252 : 190;
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointValue)(w, index, value), expected);
        EXPECT_EQ(PROBE_ROUTINE(*probe, ReadWaveAsDoubles)(w, all), expected);
    } else {
        // Vorn answers for itself.
        EXPECT_EQ(PROBE_ROUTINE(*probe, ReadWaveAsDoubles)(w, all), 1252);
    }
}

// ---- dimensions -----------------------------------------------------------------

TEST_P(WavesTest, DimensionSizesCountLeadingNonZeroSizes) {
    struct Case {
        std::array<int32_t, 4> sizes;
        int32_t count;
    };
    // A size of 1 counts as a dimension, so {10, 1, 0, 0} has two. Counting stops at the first 0.
    const Case cases[] = {
        {{10, 1, 0, 0}, 2},
        {{3, 4, 0, 0}, 2},
        {{7, 0, 0, 0}, 1},
        {{2, 3, 4, 5}, 4},
    };
    auto getSizes = PROBE_ROUTINE(*probe, GetWaveDimSizes);
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "d" + std::to_string(n++);
        WaveHandle w = make(name.c_str(), NT_FP32, c.sizes);
        int32_t sizes[WAVE_SIZE_ARRAY_LENGTH];
        // Filled with a value that is no size, to show that the routine writes the whole array and
        // puts zeros behind the last dimension. A caller must therefore pass room for
        // WAVE_SIZE_ARRAY_LENGTH entries, even for a wave of one dimension.
        std::fill(std::begin(sizes), std::end(sizes), -7);
        int32_t count = -1;
        ASSERT_EQ(getSizes(w, &count, sizes), 0);
        EXPECT_EQ(count, c.count) << name;
        for (int d = 0; d < WAVE_SIZE_ARRAY_LENGTH; ++d)
            EXPECT_EQ(sizes[d], d < c.count ? c.sizes[static_cast<size_t>(d)] : 0) << name << d;
    }
}

TEST_P(WavesTest, DimensionScaleAndFullScale) {
    WaveHandle w = make("img", NT_FP64, {4, 3, 0, 0});
    auto get = PROBE_ROUTINE(*probe, GetWaveDimScale);
    auto set = PROBE_ROUTINE(*probe, SetWaveDimScale);
    double delta = 99, offset = 99;
    // Valid dimensions are 0 to 3, plus -1 for the full scale. The values just outside that range,
    // 4 and -2, give 380.
    EXPECT_EQ(get(w, 4, &delta, &offset), 380);
    EXPECT_EQ(get(w, -2, &delta, &offset), 380);
    // A new wave has a full scale of 0 and 0, while its dimensions start with a delta of 1 and an
    // offset of 0.
    ASSERT_EQ(get(w, -1, &delta, &offset), 0);
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(offset, 0);
    ASSERT_EQ(get(w, 1, &delta, &offset), 0);
    EXPECT_EQ(delta, 1);
    EXPECT_EQ(offset, 0);

    const double d1 = 0.25, o1 = -3, high = 10, low = -10, zero = 0;
    ASSERT_EQ(set(w, 1, &d1, &o1), 0);
    // For dimension -1 the two values change their meaning: the high end goes in the place of the
    // delta and the low end in the place of the offset.
    ASSERT_EQ(set(w, -1, &high, &low), 0);
    ASSERT_EQ(set(w, 0, &zero, &o1), 0);  // a delta of 0 becomes 1
    EXPECT_EQ(set(w, 5, &d1, &o1), 380);
    // All three scales are read back after the last change, so a setter that wrote to the wrong
    // dimension would show.
    ASSERT_EQ(get(w, 1, &delta, &offset), 0);
    EXPECT_EQ(delta, 0.25);
    EXPECT_EQ(offset, -3);
    ASSERT_EQ(get(w, -1, &delta, &offset), 0);
    EXPECT_EQ(delta, 10);
    EXPECT_EQ(offset, -10);
    ASSERT_EQ(get(w, 0, &delta, &offset), 0);
    EXPECT_EQ(delta, 1);
    EXPECT_EQ(offset, -3);

    // The X scale and the full scale of callbacks 50 and 51; null items keep
    // their values.
    WaveHandle line = make("line", NT_FP64, {5, 0, 0, 0});
    const double x0 = 2, dx = 0.5, fsHigh = 1, fsLow = -1;
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveXScale)(line, &dx, &x0, nullptr, nullptr), 0);
    // The first call left the full scale alone and this one leaves the X scale alone. Reading all
    // four values afterwards shows that neither call wiped what the other had set. Note the order
    // of arguments: delta before offset, high before low.
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveXScale)(line, nullptr, nullptr, &fsHigh, &fsLow), 0);
    double v[4] = {0, 0, 0, 0};
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveXScale)(line, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], 0.5);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], -1);
    // The X scale is the scale of dimension 0, so it must be visible through the dimension routine
    // too.
    ASSERT_EQ(get(line, 0, &delta, &offset), 0);
    EXPECT_EQ(delta, 0.5);
    EXPECT_EQ(offset, 2);
}

TEST_P(WavesTest, UnitsTextsAndNames) {
    WaveHandle w = make("volts", NT_FP64, {6, 0, 0, 0});
    char text[TEXT_BUFFER_SIZE];
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveNameText)(w, text), 0);
    EXPECT_STREQ(text, "volts");

    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveUnits)(w, "s", "V"), 0);
    // A null item means no change: the X units stay "s" while the data units go from "V" to "mV".
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveUnits)(w, nullptr, "mV"), 0);
    char x[TEXT_BUFFER_SIZE], y[TEXT_BUFFER_SIZE];
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveUnits)(w, x, y), 0);
    EXPECT_STREQ(x, "s");
    EXPECT_STREQ(y, "mV");

    auto getUnits = PROBE_ROUTINE(*probe, GetWaveDimUnits);
    // Old text in the buffer shows whether the routine really writes to it, even when the answer
    // is an empty text.
    std::strcpy(text, "old");
    ASSERT_EQ(getUnits(w, 0, text), 0);
    EXPECT_STREQ(text, "s");
    // Dimension -1 stands for the units of the data here, as it stands for the full scale above.
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveDimUnits)(w, -1, "A"), 0);
    ASSERT_EQ(getUnits(w, -1, text), 0);
    EXPECT_STREQ(text, "A");

    auto setText = PROBE_ROUTINE(*probe, SetWaveDimText);
    auto getText = PROBE_ROUTINE(*probe, GetWaveDimText);
    // Setting the text reports success even where the header has no room for it; whether it was
    // kept shows only on reading.
    ASSERT_EQ(setText(w, 0, 2, "third"), 0);
    std::strcpy(text, "old");
    ASSERT_EQ(getText(w, 0, 2, text), 0);
    if (waveFormat(w) == WAVE_FORMAT_0 && oldLevel()) {
        EXPECT_STREQ(text, "");  // the old header keeps no dimension texts
    } else {
        EXPECT_STREQ(text, "third");
        // The wave has points 0 to 5, so 6 is one too many, while dimension 7 does not exist and
        // gives the code for a bad dimension.
        EXPECT_EQ(getText(w, 0, 6, text), 414);
        EXPECT_EQ(getText(w, 7, 0, text), 380);
    }
}

TEST_P(WavesTest, NoteBelongsToVorn) {
    WaveHandle w = make("noted", NT_FP64, {2, 0, 0, 0});
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveNoteHandle)(w), nullptr);
    // Counted before the first note is made, so that the handles added by notes can be checked
    // below.
    const size_t handlesBefore = memory::ledger().handles;
    TextHandle note = memory::handleFromBytes("calibrated", 10);
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveNoteHandle)(w, note), 0);
    TextHandle kept = PROBE_ROUTINE(*probe, GetWaveNoteHandle)(w);
    // The same handle comes back, so the wave has taken the handle itself and not a copy. The
    // caller must not dispose of it after a successful call.
    EXPECT_EQ(kept, note);
    EXPECT_EQ(memory::handleText(kept), "calibrated");
    // A new note replaces the old one, which Vorn frees.
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveNoteHandle)(w, memory::handleFromBytes("x", 1)), 0);
    EXPECT_FALSE(memory::isLiveHandle(note));
    // Two notes were made and one was freed, which leaves exactly one more handle than at the
    // start.
    EXPECT_EQ(memory::ledger().handles, handlesBefore + 1);
    // Deleting a wave that still has a note must not lead to a handle being freed twice or used
    // after it was freed.
    ASSERT_EQ(PROBE_ROUTINE(*probe, DeleteWave)(w), 0);
    EXPECT_EQ(memory::ledger().misuses, 0u);
}

// ---- change stamps ---------------------------------------------------------------

TEST_P(WavesTest, ChangeStampMovesOnEveryChange) {
    WaveHandle w = make("watched", NT_FP64, {4, 0, 0, 0});
    auto stamp = PROBE_ROUTINE(*probe, GetWaveChangeStamp);
    std::vector<int32_t> seen{stamp(w)};
    // Compares with the last stamp and then records the new one, so each call judges only what
    // happened since the call before it.
    auto changedSinceLast = [&]() {
        const int32_t now = stamp(w);
        const bool moved = now != seen.back();
        seen.push_back(now);
        return moved;
    };
    ASSERT_EQ(PROBE_ROUTINE(*probe, NoteWaveModified)(w), 0);
    EXPECT_TRUE(changedSinceLast());
    ASSERT_EQ(PROBE_ROUTINE(*probe, NoteNamedWaveModified)("watched"), 0);
    EXPECT_TRUE(changedSinceLast());
    // An unknown name is not an error, and it must not move the stamp of another wave.
    EXPECT_EQ(PROBE_ROUTINE(*probe, NoteNamedWaveModified)("nothing"), 0);
    EXPECT_FALSE(changedSinceLast());
    const int32_t sizes[4] = {6, 0, 0, 0};
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveDimSizes)(w, -1, sizes), 0);
    EXPECT_TRUE(changedSinceLast());
    // The library's stamp must be the very number the host keeps, not a count of its own.
    EXPECT_EQ(waveChangeStamp(w), seen.back());
    // The change count and the state word are asked for from level 5.0 on. The count must go up by
    // exactly one for each change, whereas a stamp need only differ.
    if (level() != "2") {
        auto count = PROBE_ROUTINE(*probe, GetWaveChangeCount);
        const int before = count(w);
        ASSERT_EQ(PROBE_ROUTINE(*probe, NoteWaveModified)(w), 0);
        EXPECT_EQ(count(w), before + 1);
        EXPECT_EQ(count(w), waveModCount(w));
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveStateWord)(w), 0);
    }
}

// ---- making, changing and killing ------------------------------------------------

TEST_P(WavesTest, MakeFindResizeAndKill) {
    WaveHandle made = nullptr;
    ASSERT_EQ(PROBE_ROUTINE(*probe, CreateWave1D)(&made, "ramp", 5, NT_FP32, 0), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveByName)("ramp"), made);
    // A null folder finds the wave in the root, and the case of letters in the name makes no
    // difference.
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveInFolder)(nullptr, "RAMP"), made);
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveByName)("none"), nullptr);
    WaveHandle again = made;
    // With a last argument of 0 an existing wave is not replaced. The handle starts as a valid
    // one, so that clearing it can be seen.
    EXPECT_EQ(PROBE_ROUTINE(*probe, CreateWave1D)(&again, "ramp", 5, NT_FP32, 0), 27);
    EXPECT_EQ(again, nullptr);  // cleared first

    // Values survive a resize to another type.
    const double values[5] = {0, 1, 2, 3, 4};
    ASSERT_EQ(PROBE_ROUTINE(*probe, WriteWaveFromDoubles)(made, values), 0);
    ASSERT_EQ(PROBE_ROUTINE(*probe, ResizeWave)(made, 8, NT_I16), 0);
    // The three added points, 5 to 7, read as 0, and the old values are converted from 32-bit
    // floating point to 16-bit integers.
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointCount)(made), 8);
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveNumType)(made), NT_I16);
    double back[8];
    ASSERT_EQ(PROBE_ROUTINE(*probe, ReadWaveAsDoubles)(made, back), 0);
    EXPECT_EQ(back[4], 4);
    EXPECT_EQ(back[7], 0);

    data::Folder* sub = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "sub", &sub), 0);
    // The host uses the address of the folder object as its handle, so a cast is enough.
    auto folder = reinterpret_cast<FolderHandle>(sub);
    WaveHandle cube = nullptr;
    const int32_t sizes[4] = {2, 3, 4, 0};
    ASSERT_EQ(PROBE_ROUTINE(*probe, CreateWaveDims)(&cube, "cube", folder, sizes, NT_U8, 0), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveInFolder)(folder, "cube"), cube);
    // The search by name alone does not go down into subfolders, so the wave is found only through
    // its folder.
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveByName)("cube"), nullptr);
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWavePointCount)(cube), 24);

    // A wave of no points goes through CreateWaveDims.
    WaveHandle empty = nullptr;
    ASSERT_EQ(PROBE_ROUTINE(*probe, CreateWave1D)(&empty, "empty", 0, NT_FP64, 0), 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(wavePoints(empty), 0);

    ASSERT_EQ(PROBE_ROUTINE(*probe, DeleteWave)(made), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveByName)("ramp"), nullptr);
    EXPECT_NE(PROBE_ROUTINE(*probe, DeleteWave)(made), 0);  // stale: refused, not used
    EXPECT_EQ(memory::ledger().misuses, 0u);
}

// Vorn reads eleven sizes; a caller gives four, ending at the first 0.
TEST_P(WavesTest, SizeArraysReachVornWithElevenEntries) {
    std::vector<int32_t> seen;
    // Stands in for the service that makes waves. It copies the eleven sizes it is given and then
    // answers 9, so no wave is made and the code must come back to the caller.
    setCallbackService(77, [&seen](CallbackCall& call) -> ZULResult {
        const auto* sizes = reinterpret_cast<const int32_t*>(call.items[3]);
        seen.assign(sizes, sizes + WAVE_SIZE_ARRAY_LENGTH);
        return 9;
    });
    // The caller's four sizes sit in front of unrelated memory.
    const int32_t memory[8] = {5, 6, 0, 77, 88, 88, 88, 88};
    WaveHandle w = nullptr;
    const int r = PROBE_ROUTINE(*probe, CreateWaveDims)(&w, "x", nullptr, memory, NT_FP64, 0);
    EXPECT_EQ(r, 9);
    // The copy ends at the 0 in the third place. The 77 behind it is among the caller's four sizes
    // and is still dropped, and the 88s beyond are never passed on.
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_P(NewLevelWavesTest, LockStateAndPassThroughServices) {
    WaveHandle w = make("locked", NT_FP64, {3, 0, 0, 0});
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveLockState)(w, 1), 0);
    EXPECT_NE(PROBE_ROUTINE(*probe, GetWaveLockState)(w), 0);
    // The state word of a wave that is not locked is 0, as ChangeStampMovesOnEveryChange checks;
    // the lock makes it non-zero.
    EXPECT_NE(PROBE_ROUTINE(*probe, GetWaveStateWord)(w), 0);
    const int32_t sizes[4] = {9, 0, 0, 0};
    // A locked wave can be neither resized nor deleted. Both calls must work on the wave without
    // changing it, since the same resize succeeds once the lock is off.
    EXPECT_NE(PROBE_ROUTINE(*probe, SetWaveDimSizes)(w, NT_FP64, sizes), 0);
    EXPECT_NE(PROBE_ROUTINE(*probe, DeleteWave)(w), 0);
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveLockState)(w, 0), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetWaveLockState)(w), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, SetWaveDimSizes)(w, NT_FP64, sizes), 0);

    // The data are cleared when SetWaveDimSizesEx's fourth word asks so.
    const double ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(PROBE_ROUTINE(*probe, WriteWaveFromDoubles)(w, ones), 0);
    const int32_t fewer[4] = {4, 0, 0, 0};
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveDimSizesEx)(w, -1, fewer, 0), 0);
    // Shrinking from 9 to 4 points keeps the values; point 3 is the last one left. The next call
    // asks for the same size again, so only its fourth word can be the cause of the 0.
    EXPECT_EQ(readWaveValue(NT_FP64, waveData(w), 3), 1);
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveDimSizesEx)(w, -1, fewer, 1), 0);
    EXPECT_EQ(readWaveValue(NT_FP64, waveData(w), 3), 0);

    struct Pass {
        int code;
        int items;
    };
    // Each entry gives a callback code and the number of items its wrapper passes on.
    const Pass passes[] = {{205, 3}, {206, 3}, {207, 2}, {208, 2}, {211, 1}, {212, 1}};
    for (const Pass& p : passes) {
        std::vector<ZULItem> got;
        // Answers with the code plus 1000, for instance 1205, so the result shows both that the
        // right service was reached and that its answer came back unchanged.
        setCallbackService(p.code, [&got](CallbackCall& call) -> ZULResult {
            got.assign(call.items.begin(), call.items.end());
            return call.code + 1000;
        });
        int r = 0;
        // Each routine is named in the source, not chosen by number, so a new entry in the table
        // above needs a case here too; otherwise it would fall to the call of 212.
        switch (p.code) {
            case 205: r = PROBE_ROUTINE(*probe, CallbackWrapper205)(11, 12, 13); break;
            case 206: r = PROBE_ROUTINE(*probe, CallbackWrapper206)(11, 12, 13); break;
            case 207: r = PROBE_ROUTINE(*probe, CallbackWrapper207)(11, 12); break;
            case 208: r = PROBE_ROUTINE(*probe, CallbackWrapper208)(11, 12); break;
            case 211: r = PROBE_ROUTINE(*probe, CallbackWrapper211)(11); break;
            default: r = PROBE_ROUTINE(*probe, CallbackWrapper212)(11); break;
        }
        EXPECT_EQ(r, p.code + 1000);
        std::vector<ZULItem> expected;
        // The arguments count up from 11, so swapped, missing or extra items would show: three
        // items must arrive as 11, 12, 13.
        for (int i = 0; i < p.items; ++i) expected.push_back(static_cast<ZULItem>(11 + i));
        EXPECT_EQ(got, expected) << p.code;
        // A null function puts the host's own service back, which the check of 212 after the loop
        // relies on.
        setCallbackService(p.code, nullptr);
    }
    // The host's own answer of 212: the header format.
    EXPECT_EQ(PROBE_ROUTINE(*probe, CallbackWrapper212)(reinterpret_cast<ZULItem>(w)), format());
}

// ---- wave lists (levels 2 and 5.0) -------------------------------------------------

TEST_P(OldLevelWavesTest, LockWaveListWithAndWithoutStates) {
    auto lock = test::exportedRoutine<LockWaveListProc>(*probe, "LockWaveList");
    auto unlock = test::exportedRoutine<UnlockWaveListProc>(*probe, "UnlockWaveList");
    WaveHandle a = make("a", NT_FP32, {5, 0, 0, 0});
    WaveHandle b = make("b", NT_I16 | NT_CMPLX, {9, 0, 0, 0});
    // A null wave in the middle is allowed: it must give type 0, no points and no data, and the
    // entry after it must still be filled.
    const WaveHandle waves[3] = {a, nullptr, b};
    int32_t types[3] = {-1, -1, -1}, points[3] = {-1, -1, -1};
    // Any non-null address will do as a start, so that the null stored for the missing wave can be
    // seen.
    void* data[3] = {&types, &types, &types};
    // The result is the larger of the two point counts, 5 and 9, and not their sum of 14. Point
    // counts are in elements, so the complex wave counts 9 and not 18.
    EXPECT_EQ(lock(waves, 3, types, points, nullptr, data), 9);
    EXPECT_EQ(types[0], NT_FP32);
    EXPECT_EQ(types[1], 0);
    EXPECT_EQ(types[2], NT_I16 | NT_CMPLX);
    EXPECT_EQ(points[0], 5);
    EXPECT_EQ(points[1], 0);
    EXPECT_EQ(data[0], waveData(a));
    EXPECT_EQ(data[1], nullptr);
    EXPECT_EQ(data[2], waveData(b));
    // Nothing was locked.
    EXPECT_EQ(memory::handleState(a) & HOST_HANDLE_LOCKED, 0);
    EXPECT_EQ(memory::handleState(b) & HOST_HANDLE_LOCKED, 0);

    // Giving an array for the states is what turns locking on. It receives the states from before
    // the locking, here 0, which the unlock call needs to put them back.
    int8_t states[3] = {5, 5, 5};
    EXPECT_EQ(lock(waves, 3, types, points, states, data), 9);
    EXPECT_EQ(states[0], 0);
    EXPECT_EQ(states[1], 0);
    EXPECT_NE(memory::handleState(a) & HOST_HANDLE_LOCKED, 0);
    EXPECT_NE(memory::handleState(b) & HOST_HANDLE_LOCKED, 0);
    unlock(waves, 3, states);
    EXPECT_EQ(memory::handleState(a) & HOST_HANDLE_LOCKED, 0);
    EXPECT_EQ(memory::handleState(b) & HOST_HANDLE_LOCKED, 0);
}

// ---- imitations for old Vorn versions (levels 2 and 5.0) ----------------------------

TEST_P(OldLevelWavesTest, OldVornImitations) {
    // Made once and used in both passes, so the second pass starts with the type and size the
    // first one left.
    WaveHandle line = make("line", NT_FP64, {4, 0, 0, 0});
    struct Version {
        uint16_t major, minor;
    };
    for (Version v : {Version{2, 5}, Version{1, 9}}) {
        // The version is changed before the service below is replaced and before any routine is
        // taken from the new probe.
        reloadAs(v.major, v.minor, 0);
        const bool below200 = v.major < 2;
        SCOPED_TRACE(testing::Message() << "Vorn " << v.major << "." << v.minor);
        std::vector<int> asked;
        // The replaced service answers success without finding anything, so a library that asked
        // it would leave a trace and not return the right wave.
        setCallbackService(157, [&asked](CallbackCall& call) -> ZULResult {
            asked.push_back(call.code);
            return 0;
        });
        EXPECT_EQ(PROBE_ROUTINE(*probe, FindWaveInFolder)(nullptr, "line"), line);
        EXPECT_TRUE(asked.empty());  // no data folders: found by name alone

        struct Make {
            int32_t sizes[4];
            int32_t type;
            int result;
        };
        const Make makes[] = {
            {{3, 2, 0, 0}, NT_FP64, 163},                // one dimension only
            {{3, 0, 0, 0}, NT_U8, 163},                  // no unsigned types
            {{3, 0, 0, 0}, NT_TEXT, 163},                // no text
            {{3, 0, 0, 0}, NT_I16, below200 ? 163 : 0},  // integers from Vorn 2.00
            {{3, 0, 0, 0}, NT_FP32 | NT_CMPLX, 0},
            {{0, 0, 0, 0}, NT_FP64, 0},  // no points: no endless detour
        };
        int n = 0;
        for (const Make& m : makes) {
            // The second pass uses the same names again, where waves of the first may still exist.
            // The last argument of 1 allows them to be replaced; with 0 the answer would be 27.
            const std::string name = "m" + std::to_string(n++);
            // Starts as a valid handle, so the check below shows that a refusal clears it.
            WaveHandle w = line;
            EXPECT_EQ(PROBE_ROUTINE(*probe, CreateWaveDims)(&w, name.c_str(), nullptr, m.sizes,
                                                            m.type, 1),
                      m.result)
                << name;
            EXPECT_EQ(w != nullptr, m.result == 0) << name;
            if (w) {
                EXPECT_EQ(wavePoints(w), m.sizes[0]);
            }
        }
        WaveHandle w = line;
        EXPECT_EQ(PROBE_ROUTINE(*probe, CreateWave1D)(&w, "t", 3, NT_TEXT, 1), 163);
        // Unlike CreateWaveDims, this routine accepts an unsigned type from Vorn 2.00 on; below
        // that integers are refused in both.
        EXPECT_EQ(PROBE_ROUTINE(*probe, CreateWave1D)(&w, "t", 3, NT_U32, 1), below200 ? 163 : 0);
        EXPECT_EQ(PROBE_ROUTINE(*probe, ResizeWave)(line, 6, NT_I8), below200 ? 163 : 0);

        const int32_t one[4] = {1, 0, 0, 0}, two[4] = {2, 2, 0, 0}, five[4] = {5, 0, 0, 0};
        auto setSizes = PROBE_ROUTINE(*probe, SetWaveDimSizes);
        // A single point has a code of its own, 10, while a second dimension or an unsigned type
        // gives 163. These refusals leave the wave alone, and the next call changes it to 5
        // points.
        EXPECT_EQ(setSizes(line, NT_FP64, one), 10);
        EXPECT_EQ(setSizes(line, NT_FP64, two), 163);
        EXPECT_EQ(setSizes(line, NT_U16, five), 163);
        ASSERT_EQ(setSizes(line, NT_FP32, five), 0);
        EXPECT_EQ(waveNumType(line), NT_FP32);
        // Type -1 keeps the wave's type.
        const int32_t seven[4] = {7, 0, 0, 0};
        ASSERT_EQ(setSizes(line, -1, seven), 0);
        EXPECT_EQ(wavePoints(line), 7);
        EXPECT_EQ(waveNumType(line), NT_FP32);
        // The replacement refers to the list of this pass, which ends here, so it must be removed
        // first.
        setCallbackService(157, nullptr);
    }
}

TEST_P(OldLevelWavesTest, OldVornUnitsOfOldHeaders) {
    reloadAs(2, 5, 0);
    WaveHandle w = make("w", NT_FP64, {4, 0, 0, 0});
    std::vector<int> asked;
    // Codes 52 and 53 handle the units of the wave as a whole, 82 and 83 those of one dimension.
    // All four are replaced to show which pair the library chooses for each format.
    for (int code : {52, 53, 82, 83})
        setCallbackService(code, [&asked](CallbackCall& call) -> ZULResult {
            asked.push_back(call.code);
            if (call.code == 52) std::strcpy(reinterpret_cast<char*>(call.items[1]), "s");
            return 0;
        });
    char units[TEXT_BUFFER_SIZE] = "old";
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveDimUnits)(w, 0, units), 0);
    // The replacement for 82 stores nothing, so the empty text shows that "old" was cleared by the
    // library and not by Vorn.
    EXPECT_STREQ(units, format() == WAVE_FORMAT_0 ? "s" : "");
    ASSERT_EQ(PROBE_ROUTINE(*probe, SetWaveDimUnits)(w, -1, "V"), 0);
    std::strcpy(units, "old");
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveDimUnits)(w, 2, units), 0);
    EXPECT_STREQ(units, "");
    if (format() == WAVE_FORMAT_0) {
        // Three calls but two callbacks: the old header has one dimension, so the units of
        // dimension 2 are answered as empty without asking Vorn. The other formats give one
        // callback per call.
        EXPECT_EQ(asked, (std::vector<int>{52, 53}));
    } else {
        EXPECT_EQ(asked, (std::vector<int>{82, 83, 82}));
    }
}

// ---- destination waves (level 6.2) -------------------------------------------------

class PrepareDestWaveTest : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    // The second parameter packs the version into one number: 610 gives 610 / 100 = 6 and 610 / 10
    // % 10 = 1, so Vorn 6.1. It is set before the probe is loaded, as in reloadAs.
    void SetUp() override {
        resetHostState();
        data::setNewWaveFormat(std::get<0>(GetParam()));
        const int version = std::get<1>(GetParam());
        ASSERT_TRUE(setHostVersion(static_cast<uint16_t>(version / 100),
                                   static_cast<uint16_t>(version / 10 % 10), 0));
        probe = loadProbe("62");
        ASSERT_TRUE(probe);
        prepare = test::exportedRoutine<PrepareDestWaveProc>(*probe, "PrepareDestWave");
    }
    void TearDown() override {
        probe.reset();
        resetHostState();
    }
    std::unique_ptr<ZulModule> probe;
    // Points into the loaded module, so it may be called only while probe is held.
    PrepareDestWaveProc* prepare = nullptr;
};

INSTANTIATE_TEST_SUITE_P(FormatsAndVersions, PrepareDestWaveTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Values(610, 620)),
                         [](const auto& info) {
                             // Gives names such as "format1_vorn620".
                             return "format" + std::to_string(std::get<0>(info.param)) + "_vorn" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_P(PrepareDestWaveTest, FindsOrMakesTheDestination) {
    data::Wave* existing = nullptr;
    ASSERT_EQ(data::createWave(data::root(), "out", NT_FP32, {4, 0, 0, 0}, false, &existing), 0);
    // Kept to check at the end that the wave was changed in place through all the rows.
    const WaveHandle existingHandle = existing->handle;
    const int32_t sizes[4] = {6, 2, 0, 0};
    // Its own address serves as a value that is neither null nor a wave, so a refusal that leaves
    // the handle unset is caught.
    WaveHandle sentinel = reinterpret_cast<WaveHandle>(&sentinel);
    struct Case {
        const char* name;
        int32_t options;
        bool withSizes;
        int32_t type;
        int result;
        bool handle;  // a wave handle comes back
        int32_t created;
    };
    // The rows run in order on the same data, and the "missing" ones must never make a wave.
    // Options 0x11 without sizes only look for an existing wave. Options 0 refuse an existing name
    // with 27, 2 and 4 together give 1506, and so do missing sizes in the rows with option 1. Only
    // "fresh" reports a wave as created; "out" is turned into FP64 and later into U8.
    const Case cases[] = {
        {"missing", 0x11, false, -1, 2, false, 0},
        {"out", 0x11, false, -1, 0, true, 0},
        {"out", 0, true, NT_FP64, 27, false, 0},
        {"out", 2 | 4 | 1, true, NT_FP64, 1506, false, 0},
        {"out", 8 | 1, true, NT_FP64, 163, false, 0},
        {"missing", 1, false, NT_FP64, 1506, false, 0},
        {"missing", 1, false, -1, 1506, false, 0},
        {"out", 5, true, NT_FP64, 0, true, 0},
        {"fresh", 5, true, NT_I32, 0, true, 1},
        {"out", 3, true, NT_U8, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " options " << c.options);
        WaveHandle wave = sentinel;
        // Neither 0 nor 1, so the flag must be written in every case, refusals included.
        int32_t created = 7;
        EXPECT_EQ(prepare(nullptr, c.name, 0, c.options, c.withSizes ? sizes : nullptr, c.type,
                          &wave, &created),
                  c.result);
        EXPECT_EQ(wave != nullptr, c.handle);
        EXPECT_EQ(created, c.created);
        if (c.handle) {
            // Checked through the host, so the handle must belong to the wave that really bears
            // this name.
            EXPECT_EQ(data::waveFromHandle(wave), data::findWave(data::root(), c.name));
        }
        if (c.result == 0 && c.withSizes) {
            EXPECT_EQ(waveNumType(wave), c.type);
            // 6 times 2 points, whether the wave was made or changed from its 4 points.
            EXPECT_EQ(wavePoints(wave), 12);
        }
    }
    // Made anew or changed, the destination kept its handle.
    EXPECT_EQ(data::findWave(data::root(), "out")->handle, existingHandle);
}

}  // namespace
