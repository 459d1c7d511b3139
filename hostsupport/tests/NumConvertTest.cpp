// Numeric conversion: number-type descriptions, array conversion between the
// eight element types (in place too), byte-order reversal, and in-place
// offset, scale, clip and round, run inside the probe module of each level.
#include "ProbeFixture.h"

#include "hostsupport/NumConvert.h"
#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// What the newer levels give for a NaN or a value out of range when converting a float to a 32-bit
// integer. Its low 16 bits are 0, which explains the zeros expected of smaller types.
constexpr double kInt32Min = -2147483648.0;
// Fills destinations and the bytes behind them, so that a write outside the elements shows up.
constexpr unsigned char kFill = 0xCC;

// One numeric type as the test expects it, written out here so that the module's own description
// is checked against something independent.
struct TypeDesc {
    int32_t code;
    int32_t size;
    int32_t kind;
    const char* name;
};

// Complex and text types are left out, as the conversions do not take them. typeOf() falls back to
// the second row, so fp64 has to stay there.
const TypeDesc kTypes[] = {
    {NT_FP32, 4, NUMKIND_FLOAT, "fp32"},  {NT_FP64, 8, NUMKIND_FLOAT, "fp64"},
    {NT_I8, 1, NUMKIND_SIGNED, "i8"},     {NT_I16, 2, NUMKIND_SIGNED, "i16"},
    {NT_I32, 4, NUMKIND_SIGNED, "i32"},   {NT_U8, 1, NUMKIND_UNSIGNED, "u8"},
    {NT_U16, 2, NUMKIND_UNSIGNED, "u16"}, {NT_U32, 4, NUMKIND_UNSIGNED, "u32"},
};

const TypeDesc& typeOf(int32_t code) {
    for (const TypeDesc& t : kTypes)
        if (t.code == code) return t;
    // Records the failure without leaving the function, which still has to return a reference to
    // something.
    ADD_FAILURE() << "no test type " << code;
    return kTypes[1];
}

// Writes v as one element: floats rounded to the type, integers as the low
// bytes of v truncated to a 64-bit integer (so -1 fills an unsigned element).
void putElement(unsigned char* p, int32_t type, double v) {
    if (type == NT_FP32) {
        // The rounding to float happens here, so a value such as 0.1 is stored as its nearest
        // 32-bit neighbour.
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, sizeof f);
    } else if (type == NT_FP64) {
        std::memcpy(p, &v, sizeof v);
    } else {
        // Through a signed integer first, because converting a negative double straight to an
        // unsigned type is undefined. The value has to fit in 64 bits, so NaN and infinities are
        // for float elements.
        const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(v));
        // Takes the low bytes, which come first in little-endian memory. For -1 every byte is FF,
        // so a u16 element reads back as 65535.
        std::memcpy(p, &bits, static_cast<size_t>(typeOf(type).size));
    }
}

// Reads one element as its value.
double getElement(const unsigned char* p, int32_t type) {
    // The argument serves just to pick the type. The bytes are copied out, since tests place
    // elements at odd addresses.
    auto read = [p](auto value) {
        std::memcpy(&value, p, sizeof value);
        return static_cast<double>(value);
    };
    // A double holds each value of these eight types exactly, so nothing is lost in the
    // comparison.
    switch (type) {
        case NT_FP32: return read(float());
        case NT_FP64: return read(double());
        case NT_I8: return read(int8_t());
        case NT_I16: return read(int16_t());
        case NT_I32: return read(int32_t());
        case NT_U8: return read(uint8_t());
        case NT_U16: return read(uint16_t());
        case NT_U32: return read(uint32_t());
    }
    ADD_FAILURE() << "no test type " << type;
    return kNaN;
}

// Equal values, NaN equal to NaN, and the sign of a zero counts.
::testing::AssertionResult sameNumber(double actual, double expected) {
    // NaN compares unequal to itself and 0.0 equals -0.0, so both need more than ==. That makes an
    // expected -0.0 a real check of the sign.
    const bool same = std::isnan(expected)
                          ? std::isnan(actual)
                          : actual == expected && std::signbit(actual) == std::signbit(expected);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// True as well when "from" lies at or past the end, since there is nothing to compare.
bool allBytesAre(const std::vector<unsigned char>& bytes, size_t from, unsigned char value) {
    for (size_t i = from; i < bytes.size(); ++i)
        if (bytes[i] != value) return false;
    return true;
}

// A page that tells whether anything wrote to it while it was watched. It is
// read-only meanwhile; the first write is noted, the page made writable
// again, and the write let through.
class WatchedPage {
public:
    // One page of memory on x86 Windows. Protection works on whole pages, so the range test in the
    // handler covers what is protected.
    static constexpr size_t kSize = 4096;

    // Memory of its own rather than from the heap: making a heap page read-only would also catch
    // writes to unrelated data on it.
    WatchedPage()
        : base_(static_cast<unsigned char*>(
              VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    ~WatchedPage() { VirtualFree(base_, 0, MEM_RELEASE); }
    // The object owns its page; a copy would release it a second time.
    WatchedPage(const WatchedPage&) = delete;
    WatchedPage& operator=(const WatchedPage&) = delete;

    unsigned char* bytes() const { return base_; }

    template <typename F>
    bool writtenDuring(F&& action) {
        // The handler is a plain static function without a context argument, so the page has to be
        // published here before a fault can occur. One page can be watched at a time.
        watched_ = this;
        written_ = false;
        DWORD old = 0;
        VirtualProtect(base_, kSize, PAGE_READONLY, &old);
        // The 1 puts the handler at the front of the chain, so it sees the fault before other
        // vectored handlers.
        void* handler = AddVectoredExceptionHandler(1, &WatchedPage::onException);
        // The action has to return normally, because the clean-up below is plain code and not a
        // destructor.
        action();
        RemoveVectoredExceptionHandler(handler);
        // If nothing wrote to the page it is still read-only here, and the next test case has to
        // fill it.
        VirtualProtect(base_, kSize, PAGE_READWRITE, &old);
        watched_ = nullptr;
        return written_;
    }

private:
    static LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        WatchedPage* page = watched_;
        // For an access violation the first parameter is 1 for a write and the second is the
        // address. Reads and other exceptions are passed on, so a real crash still ends the test.
        if (!page || record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
            record->NumberParameters < 2 || record->ExceptionInformation[0] != 1)
            return EXCEPTION_CONTINUE_SEARCH;
        const auto* address =
            reinterpret_cast<const unsigned char*>(record->ExceptionInformation[1]);
        // A forbidden write somewhere else is not this page's concern.
        if (address < page->base_ || address >= page->base_ + kSize)
            return EXCEPTION_CONTINUE_SEARCH;
        page->written_ = true;
        DWORD old = 0;
        // Execution resumes at the same instruction, so without this change it would fault again
        // for ever. Further writes pass unnoticed, which is fine since one is enough for the
        // answer.
        VirtualProtect(page->base_, kSize, PAGE_READWRITE, &old);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    unsigned char* base_;
    bool written_ = false;
    // Null outside writtenDuring(), which makes the handler pass everything on.
    static inline WatchedPage* watched_ = nullptr;
};

class NumConvertTest : public ProbeTest {
protected:
    void SetUp() override {
        // A fatal failure in the base leaves just its own SetUp; this wrapper makes it leave here
        // too, before the probe is used.
        ASSERT_NO_FATAL_FAILURE(ProbeTest::SetUp());
        // The routines are fetched once and called through pointers, so the tests run the code
        // inside the probe module instead of a copy linked into the test program.
        split = PROBE_ROUTINE(*probe, SplitNumType);
        join = PROBE_ROUTINE(*probe, JoinNumType);
        convertArray = PROBE_ROUTINE(*probe, ConvertNumericArray);
        convertTypes = PROBE_ROUTINE(*probe, ConvertBetweenNumTypes);
        reverse = PROBE_ROUTINE(*probe, ReverseByteOrder);
        offsetScale = PROBE_ROUTINE(*probe, OffsetScaleArray);
        scaleClipRound = PROBE_ROUTINE(*probe, ScaleClipRoundArray);
        roundHalfAway = PROBE_ROUTINE(*probe, RoundHalfAway);
        ASSERT_TRUE(split && join && convertArray && convertTypes && reverse && offsetScale &&
                    scaleClipRound && roundHalfAway);
    }

    // Converts one value from one type to another through an 8-byte slot
    // followed by guard bytes that must stay untouched.
    double convertOne(double value, int32_t from, int32_t to) {
        // Eight bytes hold an element of the largest type, fp64.
        unsigned char source[8] = {};
        putElement(source, from, value);
        std::vector<unsigned char> destination(16, kFill);
        // The two types have to differ: equal ones would give NUMCONVERT_SAME_TYPE and fail here.
        EXPECT_EQ(convertTypes(source, destination.data(), 1, from, to), NUMCONVERT_DONE);
        // Begins right after the destination element, so a routine that wrote a full 8 bytes for
        // an i16 would be caught.
        EXPECT_TRUE(allBytesAre(destination, static_cast<size_t>(typeOf(to).size), kFill));
        return getElement(destination.data(), to);
    }

    // Fills a buffer of the given type, runs the routine over it and
    // compares every element.
    template <typename F>
    void checkInPlace(int32_t type, const std::vector<double>& input,
                      const std::vector<double>& expected, F&& routine) {
        const size_t size = static_cast<size_t>(typeOf(type).size);
        // Eight guard bytes follow the last element; they are checked at the end.
        std::vector<unsigned char> data(input.size() * size + 8, kFill);
        for (size_t i = 0; i < input.size(); ++i) putElement(&data[i * size], type, input[i]);
        routine(data.data(), static_cast<int32_t>(input.size()));
        // Goes by the expected values, so the table has to give one for every input element.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(sameNumber(getElement(&data[i * size], type), expected[i]))
                << "element " << i;
        EXPECT_TRUE(allBytesAre(data, input.size() * size, kFill));
    }

    // The types come from the library's declarations, so a changed signature stops the compilation
    // instead of corrupting a call.
    decltype(&SplitNumType) split = nullptr;
    decltype(&JoinNumType) join = nullptr;
    decltype(&ConvertNumericArray) convertArray = nullptr;
    decltype(&ConvertBetweenNumTypes) convertTypes = nullptr;
    decltype(&ReverseByteOrder) reverse = nullptr;
    decltype(&OffsetScaleArray) offsetScale = nullptr;
    decltype(&ScaleClipRoundArray) scaleClipRound = nullptr;
    decltype(&RoundHalfAway) roundHalfAway = nullptr;
};

// ---------------------------------------------------------------------------
// Number-type descriptions
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, SplitGivesSizeKindAndComplexFlag) {
    for (const TypeDesc& t : kTypes) {
        // The complex flag is the lowest bit of the code; size and kind describe the real part and
        // do not change with it.
        for (int32_t complexBit : {0, 1}) {
            // -7 is no valid size, kind or flag, so a value that was not stored stands out.
            int32_t size = -7, kind = -7, isComplex = -7;
            EXPECT_EQ(split(t.code | complexBit, &size, &kind, &isComplex), 0) << t.name;
            EXPECT_EQ(size, t.size) << t.name;
            EXPECT_EQ(kind, t.kind) << t.name;
            EXPECT_EQ(isComplex, complexBit) << t.name;
        }
    }
}

TEST_P(NumConvertTest, SplitOfTextOrUnknownTypeStoresOnlyTheComplexFlag) {
    struct Case {
        int32_t code;
        int expected;
    };
    // Text has an error of its own, with or without the complex flag. The other codes combine
    // flags or sizes that form no type.
    const Case cases[] = {
        {NT_TEXT, VORN_ERR_TEXT_NUMTYPE}, {NT_TEXT | NT_CMPLX, VORN_ERR_TEXT_NUMTYPE},
        {6, VORN_ERR_NO_SUCH_NUMTYPE},    {7, VORN_ERR_NO_SUCH_NUMTYPE},
        {10, VORN_ERR_NO_SUCH_NUMTYPE},   {48, VORN_ERR_NO_SUCH_NUMTYPE},
        {64, VORN_ERR_NO_SUCH_NUMTYPE},   {65, VORN_ERR_NO_SUCH_NUMTYPE},
        {66, VORN_ERR_NO_SUCH_NUMTYPE},   {128, VORN_ERR_NO_SUCH_NUMTYPE},
        {256, VORN_ERR_NO_SUCH_NUMTYPE},  {0x4000, VORN_ERR_NO_SUCH_NUMTYPE},
        {-2, VORN_ERR_NO_SUCH_NUMTYPE},   {-1, VORN_ERR_NO_SUCH_NUMTYPE},
    };
    for (const Case& c : cases) {
        int32_t size = -7, kind = -7, isComplex = -7;
        EXPECT_EQ(split(c.code, &size, &kind, &isComplex), c.expected) << c.code;
        // The flag is stored even though the call fails: 7 and -1 give 1, while 6 and -2 give 0.
        EXPECT_EQ(isComplex, c.code & 1) << c.code;
        EXPECT_EQ(size, -7) << c.code;
        EXPECT_EQ(kind, -7) << c.code;
    }
}

// The element size that every module and the host take for a wave's
// type: the unsigned flag only on an integer, a complex type twice its real
// part, and 0 for text and every code that is no numeric type.
TEST(NumberTypes, ElementSizeOfEveryCode) {
    // Checked by a direct call, without a module. An fp64 complex element is 2 x 8 = 16 bytes,
    // while a float type with the unsigned flag is no type and gives 0.
    const struct {
        int32_t type;
        int32_t size;
    } cases[] = {{NT_FP32, 4},
                 {NT_FP32 | NT_CMPLX, 8},
                 {NT_FP64, 8},
                 {NT_FP64 | NT_CMPLX, 16},
                 {NT_I8, 1},
                 {NT_U8, 1},
                 {NT_I16, 2},
                 {NT_U16, 2},
                 {NT_I32, 4},
                 {NT_U32, 4},
                 {NT_I32 | NT_CMPLX, 8},
                 {NT_TEXT, 0},
                 {NT_UNSIGNED, 0},
                 {7, 0},
                 {10, 0},
                 {48, 0},
                 {NT_FP32 | NT_UNSIGNED, 0},
                 {NT_FP64 | NT_UNSIGNED, 0},
                 {0x100, 0},
                 {0x4000, 0},
                 {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(numericElementSize(c.type), c.size) << c.type;
}

TEST_P(NumConvertTest, JoinIsTheInverseOfSplit) {
    for (const TypeDesc& t : kTypes) {
        int32_t code = -7;
        EXPECT_EQ(join(t.size, t.kind, &code), 0) << t.name;
        EXPECT_EQ(code, t.code) << t.name;
    }
    // There are no 8-byte integers and no floats of 1, 2 or 16 bytes, and the kinds 0 and 4 do not
    // exist. A size such as 4 is valid just together with a valid kind.
    const int32_t invalid[][2] = {{8, NUMKIND_SIGNED},
                                  {8, NUMKIND_UNSIGNED},
                                  {1, NUMKIND_FLOAT},
                                  {2, NUMKIND_FLOAT},
                                  {3, NUMKIND_SIGNED},
                                  {16, NUMKIND_FLOAT},
                                  {0, NUMKIND_SIGNED},
                                  {4, 0},
                                  {4, 4},
                                  {-4, NUMKIND_FLOAT}};
    for (const auto& pair : invalid) {
        int32_t code = -7;
        EXPECT_EQ(join(pair[0], pair[1], &code), VORN_ERR_NO_SUCH_NUMTYPE)
            << pair[0] << "," << pair[1];
        // On failure the caller's variable keeps its old value.
        EXPECT_EQ(code, -7);
    }
}

// ---------------------------------------------------------------------------
// Array conversion: validity, same types
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, InvalidDescriptionTouchesNoMemory) {
    struct Case {
        int32_t sourceSize, sourceKind, destinationSize, destinationKind;
    };
    // Rows are wrong in the source, in the destination or in both, so neither side can go
    // unchecked.
    const Case cases[] = {
        {8, NUMKIND_SIGNED, 8, NUMKIND_FLOAT},
        {8, NUMKIND_UNSIGNED, 4, NUMKIND_FLOAT},
        {1, NUMKIND_FLOAT, 8, NUMKIND_FLOAT},
        {2, NUMKIND_FLOAT, 4, NUMKIND_SIGNED},
        {4, NUMKIND_SIGNED, 8, NUMKIND_SIGNED},
        {4, NUMKIND_SIGNED, 16, NUMKIND_FLOAT},
        {3, NUMKIND_SIGNED, 4, NUMKIND_SIGNED},
        {0, NUMKIND_SIGNED, 4, NUMKIND_SIGNED},
        {4, 0, 4, NUMKIND_SIGNED},
        {4, 4, 4, NUMKIND_SIGNED},
        {4, NUMKIND_SIGNED, 4, -1},
        {-4, NUMKIND_FLOAT, 8, NUMKIND_FLOAT},
        {8, NUMKIND_SIGNED, 8, NUMKIND_SIGNED},  // equal but invalid: not a copy
    };
    for (const Case& c : cases) {
        // Four elements of the largest size named above, 16 bytes, fit exactly in 64, so even a
        // wrongly accepted row stays inside the buffers.
        std::vector<unsigned char> source(64, 0x11), destination(64, kFill);
        EXPECT_EQ(convertArray(source.data(), destination.data(), 4, c.sourceSize, c.sourceKind,
                               c.destinationSize, c.destinationKind),
                  NUMCONVERT_INVALID)
            << c.sourceSize << "," << c.sourceKind << " -> " << c.destinationSize << ","
            << c.destinationKind;
        EXPECT_TRUE(allBytesAre(destination, 0, kFill));
        // The source is checked too, since a mix-up of the two pointers would leave the
        // destination clean.
        EXPECT_TRUE(allBytesAre(source, 0, 0x11));
    }
}

TEST_P(NumConvertTest, TypesOutsideTheTableOrComplexAreInvalidByCode) {
    const int32_t invalid[] = {NT_TEXT,
                               NT_CMPLX,
                               NT_FP32 | NT_CMPLX,
                               NT_FP64 | NT_CMPLX,
                               NT_I16 | NT_CMPLX,
                               NT_U32 | NT_CMPLX,
                               6,
                               64,
                               128,
                               256,
                               0x4000,
                               -1};
    // Each code is tried as source, as destination and as both. The last matters because equal
    // types take a shortcut, and that must not let an invalid type through.
    for (int32_t bad : invalid) {
        std::vector<unsigned char> source(64, 0x11), destination(64, kFill);
        EXPECT_EQ(convertTypes(source.data(), destination.data(), 2, bad, NT_FP64),
                  NUMCONVERT_INVALID)
            << bad;
        EXPECT_EQ(convertTypes(source.data(), destination.data(), 2, NT_FP64, bad),
                  NUMCONVERT_INVALID)
            << bad;
        EXPECT_EQ(convertTypes(source.data(), destination.data(), 2, bad, bad), NUMCONVERT_INVALID)
            << bad;
        EXPECT_TRUE(allBytesAre(destination, 0, kFill)) << bad;
    }
}

TEST_P(NumConvertTest, SameTypeIsABlockCopyAndNothingForTheSameAddress) {
    WatchedPage page;
    for (const TypeDesc& t : kTypes) {
        std::vector<unsigned char> source(5 * static_cast<size_t>(t.size));
        // Multiples of 37 do not repeat within the 40 bytes used at most, so a byte that is
        // missing or out of place is noticed.
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 37);
        std::vector<unsigned char> destination(source.size() + 8, kFill);
        EXPECT_EQ(
            convertArray(source.data(), destination.data(), 5, t.size, t.kind, t.size, t.kind),
            NUMCONVERT_SAME_TYPE)
            << t.name;
        EXPECT_EQ(std::memcmp(destination.data(), source.data(), source.size()), 0) << t.name;
        EXPECT_TRUE(allBytesAre(destination, source.size(), kFill)) << t.name;

        // Filled before the watch begins, as the test's own writes would count otherwise.
        std::memcpy(page.bytes(), source.data(), source.size());
        int result = 0;
        // Copying a block onto itself would leave the same bytes, which no comparison can reveal;
        // a watched page can.
        EXPECT_FALSE(page.writtenDuring([&] {
            result = convertTypes(page.bytes(), page.bytes(), 5, t.code, t.code);
        })) << t.name;
        EXPECT_EQ(result, NUMCONVERT_SAME_TYPE) << t.name;
        EXPECT_EQ(std::memcmp(page.bytes(), source.data(), source.size()), 0) << t.name;
    }
}

TEST_P(NumConvertTest, NoElementsMeansNoWrite) {
    for (int32_t count : {0, -3}) {
        std::vector<unsigned char> source(32, 0x11), destination(32, kFill);
        EXPECT_EQ(convertTypes(source.data(), destination.data(), count, NT_I16, NT_FP64),
                  NUMCONVERT_DONE);
        // The answer depends on the types alone, so the count does not turn it into
        // NUMCONVERT_DONE.
        EXPECT_EQ(convertTypes(source.data(), destination.data(), count, NT_U8, NT_U8),
                  NUMCONVERT_SAME_TYPE);
        EXPECT_TRUE(allBytesAre(destination, 0, kFill)) << count;
    }
}

// ---------------------------------------------------------------------------
// Conversion rules, one element at a time
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, FloatToIntegerTruncatesAndKeepsTheLowBits) {
    struct Case {
        double value;
        int32_t to;
        // Here i8, u8, i16, u16 and i32 go through a 32-bit integer, and out of range that gives
        // the lowest one. 1e10 to u16 is thus 0. A u32 goes through 64 bits, where 1e10 keeps its
        // low 32 bits, 1410065408.
        double expected;     // levels 5.x, 6.0, 6.2
        // Through 64 bits 1e10 is 0x2540BE400, whose low 16 bits are 58368 as u16 and -7168 as
        // i16. A value beyond 64 bits, such as 1e19, has no low bits left and gives 0.
        double expectedOld;  // levels 2 and 5.0: always through 64 bits
        // False where a float would change the input: 2147483647.9 would round up to 2147483648,
        // which is out of range for i32 and would need another expected value.
        bool alsoFromFloat;  // the value survives the trip through a 32-bit float
    };
    // Truncation comes first and the cut to the target's width second: 300.7 becomes 300 and then
    // 300 - 256 = 44, and -1.5 becomes -1 and then 255. Neighbours of the limits, such as 127.9
    // and 128, show that nothing is clipped.
    const Case cases[] = {
        {70000.0, NT_I16, 4464, 4464, true},
        {70000.0, NT_U16, 4464, 4464, true},
        {1e10, NT_I32, kInt32Min, 1410065408, true},
        {1e10, NT_U32, 1410065408, 1410065408, true},
        {1e10, NT_I16, 0, -7168, true},
        {1e10, NT_U16, 0, 58368, true},
        {3e9, NT_I32, kInt32Min, -1294967296, true},
        {300.7, NT_U8, 44, 44, true},
        {-1.5, NT_U8, 255, 255, true},
        {kNaN, NT_I8, 0, 0, true},
        {kNaN, NT_U8, 0, 0, true},
        {kNaN, NT_I16, 0, 0, true},
        {kNaN, NT_U16, 0, 0, true},
        {kNaN, NT_I32, kInt32Min, 0, true},
        {kNaN, NT_U32, 0, 0, true},
        {kInf, NT_I8, 0, 0, true},
        {kInf, NT_I32, kInt32Min, 0, true},
        {-kInf, NT_U32, 0, 0, true},
        {4294967295.9, NT_U32, 4294967295.0, 4294967295.0, false},
        {4294967301.0, NT_U32, 5, 5, false},
        {-1.0, NT_U32, 4294967295.0, 4294967295.0, true},
        {-0.0, NT_U32, 0, 0, true},
        {1e19, NT_U32, 0, 0, true},
        {1e19, NT_I32, kInt32Min, 0, true},
        {9223372036854774784.0, NT_U32, 4294966272.0, 4294966272.0, false},
        {9223372036854774784.0, NT_I32, kInt32Min, -1024, false},
        {-9223372036854775808.0, NT_I32, kInt32Min, 0, true},
        {2147483647.9, NT_I32, 2147483647, 2147483647, false},
        {2147483648.0, NT_I32, kInt32Min, kInt32Min, true},
        {-2147483648.9, NT_I32, kInt32Min, kInt32Min, false},
        {-2147483649.0, NT_I32, kInt32Min, 2147483647, false},
        {127.9, NT_I8, 127, 127, true},
        {128.0, NT_I8, -128, -128, true},
        {-129.0, NT_I8, 127, 127, true},
        {-0.9, NT_I8, 0, 0, true},
        {65535.5, NT_U16, 65535, 65535, true},
        {65536.0, NT_U16, 0, 0, true},
        {-1.0, NT_U16, 65535, 65535, true},
    };
    for (const Case& c : cases) {
        // The expected values differ where a number leaves the 32-bit range; for the rest both
        // columns agree.
        const double expected = oldLevel() ? c.expectedOld : c.expected;
        EXPECT_TRUE(sameNumber(convertOne(c.value, NT_FP64, c.to), expected))
            << "fp64 " << c.value << " to " << typeOf(c.to).name;
        if (c.alsoFromFloat) {
            EXPECT_TRUE(sameNumber(convertOne(c.value, NT_FP32, c.to), expected))
                << "fp32 " << c.value << " to " << typeOf(c.to).name;
        }
    }
}

TEST_P(NumConvertTest, IntegerToIntegerExtendsOrKeepsTheLowBits) {
    struct Case {
        int32_t from;
        double value;
        int32_t to;
        double expected;
    };
    // The source's sign decides how a value is widened: i8 -128 becomes FF80, or 65408 as u16,
    // while u8 255 stays 255 in an i16. When narrowing, just the low bytes count, so 0x8001 gives
    // 1 as i8.
    const Case cases[] = {
        {NT_I16, -1, NT_U32, 4294967295.0},
        {NT_I8, -1, NT_I32, -1},
        {NT_I8, -128, NT_U16, 65408},
        {NT_I16, -32768, NT_I32, -32768},
        {NT_U8, 255, NT_I16, 255},
        {NT_U8, 255, NT_I8, -1},
        {NT_U16, 65535, NT_I32, 65535},
        {NT_U16, 65535, NT_I16, -1},
        {NT_U16, 0x8001, NT_I8, 1},
        {NT_I32, 0x12345678, NT_I16, 0x5678},
        {NT_I32, 0x12345678, NT_U8, 0x78},
        {NT_I32, -1, NT_U16, 65535},
        {NT_U32, 4294967295.0, NT_I32, -1},
        {NT_U32, 2147483648.0, NT_I8, 0},
        {NT_I32, kInt32Min, NT_U32, 2147483648.0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameNumber(convertOne(c.value, c.from, c.to), c.expected))
            << typeOf(c.from).name << " " << c.value << " to " << typeOf(c.to).name;
}

TEST_P(NumConvertTest, IntegerAndFloatToFloatRoundToNearest) {
    struct Case {
        int32_t from;
        double value;
        int32_t to;
        double expected;
    };
    // A float has 24 significant bits, so 16777217 lies halfway between two floats and goes to the
    // even one, 16777216, while 16777219 goes up to 16777220. Too large a double becomes infinity,
    // and one too small becomes a zero that keeps its sign.
    const Case cases[] = {
        {NT_I32, 16777217, NT_FP32, 16777216},
        {NT_I32, 16777219, NT_FP32, 16777220},
        {NT_I32, -16777217, NT_FP32, -16777216},
        {NT_I32, 2147483647, NT_FP32, 2147483648.0},
        {NT_I32, kInt32Min, NT_FP64, kInt32Min},
        {NT_U32, 4294967295.0, NT_FP64, 4294967295.0},
        {NT_U32, 4294967295.0, NT_FP32, 4294967296.0},
        {NT_U32, 2147483649.0, NT_FP64, 2147483649.0},
        {NT_I8, -128, NT_FP64, -128},
        {NT_U8, 255, NT_FP32, 255},
        {NT_I16, -32768, NT_FP32, -32768},
        {NT_U16, 65535, NT_FP64, 65535},
        {NT_FP64, 0.1, NT_FP32, static_cast<double>(0.1f)},
        {NT_FP64, 16777217.0, NT_FP32, 16777216},
        {NT_FP64, 1e300, NT_FP32, kInf},
        {NT_FP64, -1e-300, NT_FP32, -0.0},
        {NT_FP64, kNaN, NT_FP32, kNaN},
        {NT_FP32, 0.1, NT_FP64, 0.100000001490116119384765625},
        {NT_FP32, -kInf, NT_FP64, -kInf},
        {NT_FP32, kNaN, NT_FP64, kNaN},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameNumber(convertOne(c.value, c.from, c.to), c.expected))
            << typeOf(c.from).name << " " << c.value << " to " << typeOf(c.to).name;
}

// ---------------------------------------------------------------------------
// Every pair over whole arrays, apart and in place
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, EveryPairConvertsWholeArraysApartAndInPlace) {
    // Whole numbers up to 127 fit in all eight types, i8 included, so the same list is the
    // expected result for each pair.
    const std::vector<double> values = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 100, 127};
    const auto n = static_cast<int32_t>(values.size());
    for (const TypeDesc& from : kTypes) {
        for (const TypeDesc& to : kTypes) {
            // Equal types return another code and are covered by the block-copy test.
            if (from.code == to.code) continue;
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            const size_t sourceBytes = values.size() * static_cast<size_t>(from.size);
            const size_t destinationBytes = values.size() * static_cast<size_t>(to.size);

            // Apart, at addresses that suit neither type's alignment.
            std::vector<unsigned char> source(sourceBytes + 1),
                destination(destinationBytes + 11, kFill);
            // Starts at byte 1, and the destination at byte 3. The 11 extra destination bytes are
            // 3 in front and 8 behind, both checked for stray writes.
            for (size_t i = 0; i < values.size(); ++i)
                putElement(&source[1 + i * static_cast<size_t>(from.size)], from.code, values[i]);
            EXPECT_EQ(convertArray(&source[1], &destination[3], n, from.size, from.kind, to.size,
                                   to.kind),
                      NUMCONVERT_DONE);
            for (size_t i = 0; i < 3; ++i) EXPECT_EQ(destination[i], kFill);
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(sameNumber(
                    getElement(&destination[3 + i * static_cast<size_t>(to.size)], to.code),
                    values[i]))
                    << "element " << i;
            EXPECT_TRUE(allBytesAre(destination, 3 + destinationBytes, kFill));

            // In place, in a buffer sized for the larger elements.
            const size_t largerBytes =
                sourceBytes > destinationBytes ? sourceBytes : destinationBytes;
            // The hard case is widening. From u8 to fp64 the first result covers the bytes of
            // source elements 0 to 7, so the routine has to deal with the later elements before
            // their bytes are overwritten.
            std::vector<unsigned char> buffer(largerBytes + 8, kFill);
            for (size_t i = 0; i < values.size(); ++i)
                putElement(&buffer[i * static_cast<size_t>(from.size)], from.code, values[i]);
            EXPECT_EQ(convertTypes(buffer.data(), buffer.data(), n, from.code, to.code),
                      NUMCONVERT_DONE);
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(sameNumber(
                    getElement(&buffer[i * static_cast<size_t>(to.size)], to.code), values[i]))
                    << "element " << i << " in place";
            // Checks from the larger size on. After narrowing, the bytes between the results and
            // that point may still hold old source data, so they are not compared.
            EXPECT_TRUE(allBytesAre(buffer, largerBytes, kFill));
        }
    }
}

TEST_P(NumConvertTest, UnsignedBytesWidenToDoublesInPlace) {
    // Room for three doubles and four guard bytes; the three source bytes sit at the very front.
    unsigned char buffer[24 + 4];
    std::memset(buffer, kFill, sizeof buffer);
    buffer[0] = 1;
    buffer[1] = 2;
    buffer[2] = 255;
    EXPECT_EQ(convertArray(buffer, buffer, 3, 1, NUMKIND_UNSIGNED, 8, NUMKIND_FLOAT),
              NUMCONVERT_DONE);
    double result[3];
    // Copied out because a byte array need not be aligned for doubles.
    std::memcpy(result, buffer, sizeof result);
    EXPECT_EQ(result[0], 1.0);
    EXPECT_EQ(result[1], 2.0);
    EXPECT_EQ(result[2], 255.0);
    for (size_t i = 24; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], kFill);
}

TEST_P(NumConvertTest, ShortsWidenToDoublesAndNarrowBackInPlace) {
    const int16_t original[] = {-32768, -1, 0, 1, 12345, 32767};
    constexpr int32_t n = 6;
    // Sized for the doubles; the shorts first take up 12 of its 48 bytes.
    double buffer[n];
    std::memcpy(buffer, original, sizeof original);
    EXPECT_EQ(convertTypes(buffer, buffer, n, NT_I16, NT_FP64), NUMCONVERT_DONE);
    for (int i = 0; i < n; ++i) EXPECT_EQ(buffer[i], original[i]) << i;
    // The way back starts from the doubles just made. Narrowing has to run from the front, as each
    // result lands on bytes at or before its own source element.
    EXPECT_EQ(convertTypes(buffer, buffer, n, NT_FP64, NT_I16), NUMCONVERT_DONE);
    // Compares the first 12 bytes, where the shorts end up again.
    EXPECT_EQ(std::memcmp(buffer, original, sizeof original), 0);
}

// ---------------------------------------------------------------------------
// Byte order
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, ReverseByteOrderReversesEachElement) {
    struct Case {
        int32_t size;
        int32_t count;
        std::vector<unsigned char> expected;  // of bytes 0, 1, 2, ...
    };
    // The size need not be a power of two: 3 works as well. Size 1 has nothing to reverse, and a
    // count of 0 or less touches nothing.
    const Case cases[] = {
        {2, 3, {1, 0, 3, 2, 5, 4}},
        {4, 2, {3, 2, 1, 0, 7, 6, 5, 4}},
        {8, 2, {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8}},
        {3, 2, {2, 1, 0, 5, 4, 3}},
        {1, 5, {0, 1, 2, 3, 4}},
        {4, 0, {}},
        {8, -1, {}},
    };
    for (const Case& c : cases) {
        // One byte in, so that no element is aligned.
        std::vector<unsigned char> data(40);
        // Shifted by one so that the data proper begins with 0 at index 1; the byte in front wraps
        // round to 0xFF and serves as a guard.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i - 1);
        reverse(&data[1], c.size, c.count);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(data[1 + i], c.expected[i]) << "size " << c.size << " byte " << i;
        // What lies behind the last element has to keep its original numbers.
        for (size_t i = 1 + c.expected.size(); i < data.size(); ++i)
            EXPECT_EQ(data[i], static_cast<unsigned char>(i - 1)) << "size " << c.size;
        EXPECT_EQ(data[0], 0xFF);
    }

    // Twice is the identity.
    double values[] = {1.0, -2.5e-300, kInf};
    // Kept for comparing bytes rather than values, since a reversed double may be anything, NaN
    // included.
    const std::vector<double> before(std::begin(values), std::end(values));
    reverse(values, 8, 3);
    // Makes sure that the first call did something; otherwise a routine without effect would pass
    // the check for two calls.
    EXPECT_NE(std::memcmp(values, before.data(), sizeof values), 0);
    reverse(values, 8, 3);
    EXPECT_EQ(std::memcmp(values, before.data(), sizeof values), 0);
}

// ---------------------------------------------------------------------------
// Offset and scale
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, OffsetScaleStoresByTheConversionRules) {
    struct Case {
        int32_t type;
        std::vector<double> input;
        double offset, scale;
        std::vector<double> expected;
        // Filled in just where the older levels differ, that is, where an i32 result leaves the
        // 32-bit range.
        std::vector<double> expectedOld;  // empty: as expected
    };
    // The offset is added before scaling: (1 + 2) x 3 is 9, where the other order would give 5.
    // The result is then stored like any converted double: 10 - 20 is -10, or 65526 as u16, and
    // 5e9 as u32 keeps its low 32 bits, 705032704.
    const Case cases[] = {
        {NT_I16, {1, -3, 100}, 2, 3, {9, -3, 306}, {}},
        {NT_FP64, {1.5, -2, kNaN, kInf}, 0.5, 2, {4, -3, kNaN, kInf}, {}},
        {NT_FP32, {0.25, 10}, 0, -4, {-1, -40}, {}},
        {NT_U8, {200, 3}, 0, 2, {144, 6}, {}},  // no clipping: the low bits of 400
        {NT_I8, {5, -5}, 0, 0.5, {2, -2}, {}},  // truncation toward zero
        {NT_U16, {10}, -20, 1, {65526}, {}},
        {NT_I32, {1}, 0.5, 1, {1}, {}},
        {NT_I32, {1000000000, 7}, 0, 10, {kInt32Min, 70}, {1410065408, 70}},
        {NT_U32, {4000000000.0}, 1e9, 1, {705032704}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(typeOf(c.type).name);
        const auto& expected = oldLevel() && !c.expectedOld.empty() ? c.expectedOld : c.expected;
        checkInPlace(c.type, c.input, expected, [&](unsigned char* data, int32_t n) {
            // Offset and scale are passed by address, not by value.
            offsetScale(c.type, data, &c.offset, &c.scale, n);
        });
    }
}

TEST_P(NumConvertTest, OffsetScaleLeavesIdentityAndOtherTypesAlone) {
    WatchedPage page;
    // NaN and -0.0 are there for the final comparison: adding 0.0 to -0.0 would lose its sign, so
    // a routine that calculated after all could be caught by its result too.
    const double values[] = {1.5, kNaN, -0.0};
    std::memcpy(page.bytes(), values, sizeof values);
    // A negative zero is equal to zero and has to count as no offset.
    for (double zero : {0.0, -0.0}) {
        const double one = 1.0;
        EXPECT_FALSE(
            page.writtenDuring([&] { offsetScale(NT_FP64, page.bytes(), &zero, &one, 3); }));
    }
    EXPECT_EQ(std::memcmp(page.bytes(), values, sizeof values), 0);

    // Values that would change any number, so an untouched buffer shows that the type stopped the
    // routine.
    const double offset = 1.0, scale = 2.0;
    const int32_t others[] = {NT_TEXT, NT_FP64 | NT_CMPLX, NT_I16 | NT_CMPLX, 6, 256, 0x4000};
    for (int32_t type : others) {
        std::vector<unsigned char> data(32, 0x11);
        offsetScale(type, data.data(), &offset, &scale, 4);
        EXPECT_TRUE(allBytesAre(data, 0, 0x11)) << type;
    }
}

// ---------------------------------------------------------------------------
// Scale, clip and round
// ---------------------------------------------------------------------------

TEST_P(NumConvertTest, ScaleClipRoundFollowsItsSteps) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<double> input;
        // Both limits 0 ask for the type's own range, and infinite limits for no clipping. Any
        // other pair is used as it stands.
        double offset, scale, low, high;
        int32_t round;
        std::vector<double> expected;
        std::vector<double> expectedOld;  // empty: as expected
    };
    // Offset and scale come first, then the limits: 200 x 2 = 400 becomes 255 in a u8. With low 10
    // and high 2 a 0 is first raised to 10 and then lowered to 2. Without rounding the store
    // truncates, so 3.5 gives 3, and with it 4. NaN passes the limits unchanged.
    const Case cases[] = {
        {"u8 range", NT_U8, {200, 3}, 0, 2, 0, 0, 1, {255, 6}, {}},
        {"i16 range", NT_I16, {20000, -20000, 5}, 0, 2, 0, 0, 0, {32767, -32768, 10}, {}},
        {"i8 range", NT_I8, {100, -100}, 100, 1, 0, 0, 0, {127, 0}, {}},
        {"u16 range", NT_U16, {5, 7}, -6, 1, 0, 0, 0, {0, 1}, {}},
        {"i32 range", NT_I32, {5000000, -5000000}, 0, 1000, 0, 0, 0, {2147483647, kInt32Min}, {}},
        {"u32 range", NT_U32, {3000000000.0, 1}, 0, 2, 0, 0, 0, {4294967295.0, 2}, {}},
        {"floats have no range", NT_FP64, {1e300, -1e300}, 0, 10, 0, 0, 0, {1e301, -1e301}, {}},
        {"limits, NaN passes", NT_FP64, {5, -5, kNaN, 0.5}, 0, 1, -1, 1, 0, {1, -1, kNaN, 0.5}, {}},
        {"high limit only", NT_FP32, {5, 20}, 0, 1, -kInf, 10, 0, {5, 10}, {}},
        {"low limit only", NT_FP32, {-20, 5}, 0, 1, -10, kInf, 0, {-10, 5}, {}},
        {"low tested first", NT_FP64, {0, 20}, 0, 1, 10, 2, 0, {2, 2}, {}},
        {"round only",
         NT_FP64,
         {2.5, -2.5, -0.4, 0.49999999999999994, 1.5},
         0,
         1,
         -kInf,
         kInf,
         1,
         {3, -3, -0.0, 1, 2},
         {}},
        {"round before storing", NT_I16, {7, -7}, 0, 0.5, -kInf, kInf, 1, {4, -4}, {}},
        {"truncate without round", NT_I16, {7, -7}, 0, 0.5, -kInf, kInf, 0, {3, -3}, {}},
        {"clip only", NT_U8, {10, 250}, 0, 1, 20, 200, 0, {20, 200}, {}},
        {"offset alone scales", NT_FP32, {1}, 0.5, 1, -kInf, kInf, 0, {1.5}, {}},
        {"unclipped i32", NT_I32, {1000000000}, 0, 10, -kInf, kInf, 0, {kInt32Min}, {1410065408}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty old column means that both groups of levels agree; the one exception is an i32
        // overflow that no limit catches.
        const auto& expected = oldLevel() && !c.expectedOld.empty() ? c.expectedOld : c.expected;
        checkInPlace(c.type, c.input, expected, [&](unsigned char* data, int32_t n) {
            scaleClipRound(
                ScaleClipRoundParams{c.type, data, n, c.offset, c.scale, c.low, c.high, c.round});
        });
    }
}

TEST_P(NumConvertTest, ScaleClipRoundDoesNothingWhenEveryStepIsOff) {
    struct Case {
        const char* what;
        int32_t type;
        double offset, scale, low, high;
        int32_t round;
        // Whether the page is written to at all, which is a separate question from whether a value
        // changes.
        bool writes;
    };
    // For floats the limits 0 and 0 mean no clipping, so with offset 0 and scale 1 nothing is left
    // to do. The text, complex and unknown rows do ask for changes and are stopped by their type.
    const Case cases[] = {
        {"fp64, infinite limits", NT_FP64, 0, 1, -kInf, kInf, 0, false},
        {"fp64, limits 0 and 0", NT_FP64, 0, 1, 0, 0, 0, false},
        {"fp32, limits 0 and 0", NT_FP32, 0, 1, 0, 0, 0, false},
        {"text", NT_TEXT, 1, 2, 0, 0, 1, false},
        {"complex", NT_FP64 | NT_CMPLX, 1, 2, 0, 0, 1, false},
        {"no such type", 6, 1, 2, 0, 0, 1, false},
        // Clipping that changes no value still rewrites the elements.
        {"fp64, wide limits", NT_FP64, 0, 1, -1e300, 1e300, 0, true},
    };
    WatchedPage page;
    const double values[] = {1.5, -2.0, 0.0, 3.25};
    for (const Case& c : cases) {
        // Filled anew for each case, outside the watched stretch.
        std::memcpy(page.bytes(), values, sizeof values);
        const bool written = page.writtenDuring([&] {
            scaleClipRound(ScaleClipRoundParams{c.type, page.bytes(), 4, c.offset, c.scale, c.low,
                                                c.high, c.round});
        });
        EXPECT_EQ(written, c.writes) << c.what;
        // Holds for the writing case too: its limits are so wide that each element is rewritten
        // with the value it had.
        EXPECT_EQ(std::memcmp(page.bytes(), values, sizeof values), 0) << c.what;
    }
}

// floor(x + 0.5), ceil(x - 0.5) below zero, computed here in doubles of
// their own.
double roundByFormula(double x) {
    // The volatile variable forces the sum into a 64-bit double. In a wider register
    // 0.49999999999999994 + 0.5 would stay below 1 and floor to 0, while as a double it rounds to
    // 1.
    volatile double sum = x < 0.0 ? x - 0.5 : x + 0.5;
    // The sign test is on x, not on the sum. A NaN fails it and comes out of floor as NaN, and
    // -0.4 gives ceil(-0.9), which is -0.0.
    return x < 0.0 ? std::ceil(sum) : std::floor(sum);
}

TEST_P(NumConvertTest, RoundHalfAwayFollowsTheFormula) {
    // 2 to the power 52. From here on doubles are whole numbers, so adding 0.5 to this plus 1 is a
    // tie that goes to the even neighbour, this plus 2: the formula changes a number that was
    // already whole.
    constexpr double k2p52 = 4503599627370496.0;
    // Values the formula fixes, among them the sums that round.
    const std::pair<double, double> pinned[] = {
        {2.5, 3},
        {-2.5, -3},
        {-0.4, -0.0},
        {0.4, 0},
        {-0.0, 0.0},
        {0.49999999999999994, 1},
        {-0.49999999999999994, -1},
        {k2p52 + 1, k2p52 + 2},
        {-(k2p52 + 1), -(k2p52 + 2)},
        {kNaN, kNaN},
    };
    // sameNumber also checks the sign of zero: -0.0 is not below zero, so it gets 0.5 added and
    // comes out as 0.0, while -0.4 keeps its minus sign.
    for (const auto& [x, expected] : pinned)
        EXPECT_TRUE(sameNumber(roundHalfAway(x), expected)) << x;
    // The list covers halves, neighbours of a half, numbers around the point where fractions end,
    // and infinities. The expected value comes from the formula, so a shortcut that is merely
    // close to it would fail.
    const double inputs[] = {0.5,
                             -0.5,
                             1.5,
                             -1.5,
                             2.4999999999999996,
                             0.49999999999999994,
                             -0.49999999999999994,
                             2251799813685248.5,
                             k2p52 - 0.5,
                             k2p52 + 1,
                             k2p52 + 3,
                             -(k2p52 + 3),
                             2 * k2p52 + 2,
                             1e300,
                             0.0,
                             -0.0,
                             kInf,
                             -kInf};
    for (double x : inputs) EXPECT_TRUE(sameNumber(roundHalfAway(x), roundByFormula(x))) << x;
}

TEST_P(NumConvertTest, TruncateToInt32SaturatesAndTakesNaNAsTheLowEnd) {
    auto truncate = PROBE_ROUTINE(*probe, TruncateToInt32);
    // Unlike the array conversion to i32, a value that is too large gives the highest integer
    // here, not the lowest; NaN still gives the lowest. The last two rows have fractions beyond
    // the limits but truncate to the limits themselves.
    const std::pair<double, int32_t> cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {kNaN, INT32_MIN},
        {1e20, INT32_MAX},
        {-1e20, INT32_MIN},
        {kInf, INT32_MAX},
        {2147483647.5, INT32_MAX},
        {-2147483648.9, INT32_MIN},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(truncate(x), expected) << x;
}

INSTANTIATE_PER_LEVEL(NumConvertTest);

}  // namespace
