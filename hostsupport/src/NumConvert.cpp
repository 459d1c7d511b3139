// Numeric conversion between the eight element types of wave data.
//
// Every (source, destination) pair has its own loop, generated from one
// pattern; the pair is chosen once per call from a table of function
// pointers, so that the loops themselves carry no per-element dispatch.
#include "hostsupport/NumberRule.h"
#include "hostsupport/ZULHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// The element types
// ---------------------------------------------------------------------------

// The eight element types in table order; the two tables below agree.
using Elements = std::tuple<float, double, int8_t, int16_t, int32_t, uint8_t, uint16_t, uint32_t>;
constexpr std::size_t kTypeCount = std::tuple_size_v<Elements>;

template <std::size_t Index>
using ElementAt = std::tuple_element_t<Index, Elements>;

struct ElementType {
    int32_t code;
    int32_t size;
    int32_t kind;
    bool hasRange;  // integers: the limits that replace clip limits of 0 and 0
    double low;
    double high;
};

constexpr ElementType kTypes[kTypeCount] = {
    {NT_FP32, 4, NUMKIND_FLOAT, false, 0.0, 0.0},
    {NT_FP64, 8, NUMKIND_FLOAT, false, 0.0, 0.0},
    {NT_I8, 1, NUMKIND_SIGNED, true, -128.0, 127.0},
    {NT_I16, 2, NUMKIND_SIGNED, true, -32768.0, 32767.0},
    {NT_I32, 4, NUMKIND_SIGNED, true, -2147483648.0, 2147483647.0},
    {NT_U8, 1, NUMKIND_UNSIGNED, true, 0.0, 255.0},
    {NT_U16, 2, NUMKIND_UNSIGNED, true, 0.0, 65535.0},
    {NT_U32, 4, NUMKIND_UNSIGNED, true, 0.0, 4294967295.0},
};

template <std::size_t... I>
constexpr bool tablesAgree(std::index_sequence<I...>) {
    return ((sizeof(ElementAt<I>) == static_cast<std::size_t>(kTypes[I].size) &&
             (kTypes[I].kind == NUMKIND_FLOAT) == std::is_floating_point_v<ElementAt<I>> &&
             (kTypes[I].kind == NUMKIND_SIGNED) ==
                 (std::is_integral_v<ElementAt<I>> && std::is_signed_v<ElementAt<I>>)) &&
            ...);
}
static_assert(tablesAgree(std::make_index_sequence<kTypeCount>()),
              "the element tuple and the type table must describe the same types");

// Table index of a number-type code (complex codes are not in the table).
int indexOfCode(int32_t code) {
    for (std::size_t i = 0; i < kTypeCount; ++i)
        if (kTypes[i].code == code) return static_cast<int>(i);
    return -1;
}

// Table index of a (size, kind) description.
int indexOfPair(int32_t size, int32_t kind) {
    for (std::size_t i = 0; i < kTypeCount; ++i)
        if (kTypes[i].size == size && kTypes[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// One element
// ---------------------------------------------------------------------------

// Elements are read and written through memcpy: an in-place conversion reads
// bytes as one type that it then writes as another, and wave data need not be
// aligned for their element type.
template <typename T>
inline T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
inline void store(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// The x87 unit of the 32-bit target may keep intermediate results with more
// precision than a double; passing them through memory rounds them, so that
// arithmetic on elements is that of 64-bit doubles on both targets.
inline double roundToDouble(double x) {
#if defined(__i386__) && !defined(__SSE2_MATH__)
    volatile double kept = x;
    return kept;
#else
    return x;
#endif
}

// Truncation toward zero to a signed 32-bit integer. A value outside the
// range, and NaN, gives 0x80000000 (the processor's "integer indefinite").
// The range test is explicit: such a cast is undefined behaviour in C++.
inline int32_t truncateTo32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int32_t>(x);
    return std::numeric_limits<int32_t>::min();
}

// The same to a signed 64-bit integer; outside the range and NaN give
// 0x8000000000000000.
inline int64_t truncateTo64(double x) {
    if (x >= -0x1p63 && x < 0x1p63) return static_cast<int64_t>(x);
    return std::numeric_limits<int64_t>::min();
}

// Levels 2 and 5.0 truncate every float to a 64-bit integer before keeping
// the low bits; the later levels do so only for unsigned 32-bit elements and
// truncate to 32 bits otherwise (so 1e10 is 0x80000000 in a signed 32-bit
// element there, 1410065408 at the old levels).
constexpr bool kTruncateThrough64Bits = ZUL_OLD_LEVEL;

template <typename D>
inline D floatToInteger(double x) {
    if constexpr (kTruncateThrough64Bits || std::is_same_v<D, uint32_t>)
        return static_cast<D>(truncateTo64(x));  // the low bits
    else
        return static_cast<D>(truncateTo32(x));
}

// One element from S to D. Integer to integer keeps the low bits after sign
// extension of a signed source or zero extension of an unsigned one; integer
// and float to float round to nearest.
template <typename S, typename D>
inline D convertElement(S value) {
    if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(value);
    else if constexpr (std::is_floating_point_v<S>)
        return floatToInteger<D>(static_cast<double>(value));
    else
        return static_cast<D>(value);
}

// ---------------------------------------------------------------------------
// Array conversion
// ---------------------------------------------------------------------------

using Converter = void (*)(const unsigned char* source, unsigned char* destination,
                           std::size_t count);

// Source and destination may be the same address. When the elements grow,
// the last element goes first, so that no element is overwritten before it
// has been read; otherwise the first goes first.
template <typename S, typename D>
void convertArray(const unsigned char* source, unsigned char* destination, std::size_t count) {
    if constexpr (sizeof(D) > sizeof(S)) {
        for (std::size_t i = count; i-- > 0;)
            store<D>(destination + i * sizeof(D),
                     convertElement<S, D>(load<S>(source + i * sizeof(S))));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            store<D>(destination + i * sizeof(D),
                     convertElement<S, D>(load<S>(source + i * sizeof(S))));
    }
}

// Same types are a block copy, not a conversion: their entries stay empty.
template <std::size_t From, std::size_t... To>
constexpr std::array<Converter, kTypeCount> converterRow(std::index_sequence<To...>) {
    return {(From == To ? nullptr : &convertArray<ElementAt<From>, ElementAt<To>>)...};
}

template <std::size_t... From>
constexpr std::array<std::array<Converter, kTypeCount>, kTypeCount> converterTable(
    std::index_sequence<From...>) {
    return {converterRow<From>(std::make_index_sequence<kTypeCount>())...};
}

constexpr auto kConverters = converterTable(std::make_index_sequence<kTypeCount>());

int convertByIndex(const void* source, void* destination, int32_t count, int from, int to) {
    if (from < 0 || to < 0) return NUMCONVERT_INVALID;
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (from == to) {
        if (n > 0 && source != destination)
            std::memmove(destination, source, n * static_cast<std::size_t>(kTypes[from].size));
        return NUMCONVERT_SAME_TYPE;
    }
    if (n > 0)
        kConverters[from][to](static_cast<const unsigned char*>(source),
                              static_cast<unsigned char*>(destination), n);
    return NUMCONVERT_DONE;
}

// ---------------------------------------------------------------------------
// Offset, scale, clip and round in place
// ---------------------------------------------------------------------------

struct Adjustment {
    bool scaling;
    bool clipping;
    bool rounding;
    double offset;
    double scale;
    double low;
    double high;
};

using Adjuster = void (*)(unsigned char* data, std::size_t count, Adjustment a);

// Each element as a double: scaled, clipped (a NaN passes both limits),
// rounded, then stored back by the conversion rules of its type.
template <typename T>
void adjustArray(unsigned char* data, std::size_t count, Adjustment a) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* element = data + i * sizeof(T);
        double x = convertElement<T, double>(load<T>(element));
        if (a.scaling) x = roundToDouble(roundToDouble(x + a.offset) * a.scale);
        if (a.clipping) {
            if (a.low > x) x = a.low;
            if (a.high < x) x = a.high;
        }
        if (a.rounding) x = RoundHalfAway(x);
        store<T>(element, convertElement<double, T>(x));
    }
}

template <std::size_t... I>
constexpr std::array<Adjuster, kTypeCount> adjusterTable(std::index_sequence<I...>) {
    return {&adjustArray<ElementAt<I>>...};
}

constexpr auto kAdjusters = adjusterTable(std::make_index_sequence<kTypeCount>());

// ---------------------------------------------------------------------------
// Byte order
// ---------------------------------------------------------------------------

template <typename T, T (*Swap)(T)>
void swapEach(unsigned char* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* element = data + i * sizeof(T);
        store<T>(element, Swap(load<T>(element)));
    }
}

uint16_t swap16(uint16_t v) {
    return __builtin_bswap16(v);
}
uint32_t swap32(uint32_t v) {
    return __builtin_bswap32(v);
}
uint64_t swap64(uint64_t v) {
    return __builtin_bswap64(v);
}

}  // namespace

extern "C" {

int SplitNumType(int32_t numType, int32_t* size, int32_t* kind, int32_t* isComplex) {
    *isComplex = numType & NT_CMPLX;
    const int32_t realType = numType & ~NT_CMPLX;
    if (realType == NT_TEXT) return VORN_ERR_TEXT_NUMTYPE;
    const int index = indexOfCode(realType);
    if (index < 0) return VORN_ERR_NO_SUCH_NUMTYPE;
    *size = kTypes[index].size;
    *kind = kTypes[index].kind;
    return 0;
}

int JoinNumType(int32_t size, int32_t kind, int32_t* numType) {
    const int index = indexOfPair(size, kind);
    if (index < 0) return VORN_ERR_NO_SUCH_NUMTYPE;
    *numType = kTypes[index].code;
    return 0;
}

int ConvertNumericArray(const void* source, void* destination, int32_t count, int32_t sourceSize,
                        int32_t sourceKind, int32_t destinationSize, int32_t destinationKind) {
    return convertByIndex(source, destination, count, indexOfPair(sourceSize, sourceKind),
                          indexOfPair(destinationSize, destinationKind));
}

int ConvertBetweenNumTypes(const void* source, void* destination, int32_t count, int32_t sourceType,
                           int32_t destinationType) {
    return convertByIndex(source, destination, count, indexOfCode(sourceType),
                          indexOfCode(destinationType));
}

void ReverseByteOrder(void* data, int32_t elementSize, int32_t count) {
    if (elementSize < 2 || count <= 0) return;
    auto* bytes = static_cast<unsigned char*>(data);
    const auto n = static_cast<std::size_t>(count);
    switch (elementSize) {
        case 2: swapEach<uint16_t, swap16>(bytes, n); break;
        case 4: swapEach<uint32_t, swap32>(bytes, n); break;
        case 8: swapEach<uint64_t, swap64>(bytes, n); break;
        default: {
            const auto size = static_cast<std::size_t>(elementSize);
            for (std::size_t i = 0; i < n; ++i)
                std::reverse(bytes + i * size, bytes + (i + 1) * size);
            break;
        }
    }
}

void OffsetScaleArray(int32_t numType, void* data, const double* offset, const double* scale,
                      int32_t count) {
    const double o = *offset;
    const double s = *scale;
    if (o == 0.0 && s == 1.0) return;
    const int index = indexOfCode(numType);
    if (index < 0 || count <= 0) return;
    kAdjusters[index](static_cast<unsigned char*>(data), static_cast<std::size_t>(count),
                      Adjustment{true, false, false, o, s, 0.0, 0.0});
}

void ScaleClipRoundArray(ScaleClipRoundParams params) {
    const int index = indexOfCode(params.numType);
    if (index < 0 || params.count <= 0) return;
    const ElementType& type = kTypes[index];

    Adjustment a{};
    a.offset = params.offset;
    a.scale = params.scale;
    a.scaling = params.offset != 0.0 || params.scale != 1.0;
    a.low = params.lowLimit;
    a.high = params.highLimit;
    constexpr double inf = std::numeric_limits<double>::infinity();
    a.clipping = !(a.low == -inf && a.high == inf);
    if (a.low == 0.0 && a.high == 0.0) {
        // Limits of 0 and 0 stand for the range of the element type; floats
        // have none to clip to.
        a.clipping = type.hasRange;
        a.low = type.low;
        a.high = type.high;
    }
    a.rounding = params.roundFlag != 0;
    if (!a.scaling && !a.clipping && !a.rounding) return;

    kAdjusters[index](static_cast<unsigned char*>(params.data),
                      static_cast<std::size_t>(params.count), a);
}

// floor(x + 0.5), and ceil(x - 0.5) below zero, with the sum rounded to a
// double as written: so 0.49999999999999994 gives 1 (the sum is 1.0), and
// from 2^52 on an odd integer gives the next even one (the sum rounds up).
double RoundHalfAway(double x) {
    if (x < 0.0) return std::ceil(roundToDouble(x - 0.5));
    return std::floor(roundToDouble(x + 0.5));
}

int32_t TruncateToInt32(double value) {
    return WholeNumberClamped(value);
}

}  // extern "C"
