// The rule by which every module keeps a number that a command, a parameter
// block or a dialog field gives it, whichever road carries the number. A
// module's own check then says only what its field adds (a range, a set of
// codes, what NaN means there).
//
// Header-only and dependency-free, so that host-free code (computations,
// their tests and benchmarks, the native builds) judges by the same rule as
// the modules.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// ---- whole numbers ---------------------------------------------------------

// The rule of every whole-number field (a count, a mode, a code, a flag, a
// point): the number is cut toward zero, and kept when it is finite and that
// whole number fits the field's type (32 signed bits unless the field says
// otherwise). NaN, the infinities and numbers beyond the type are refused,
// never clamped.
template <class Whole = int32_t>
constexpr bool WholeNumberKept(double number) {
    static_assert(std::is_integral_v<Whole> && sizeof(Whole) <= 4);
    // Every bound is exact in a double; both comparisons fail for NaN.
    return number > static_cast<double>(std::numeric_limits<Whole>::min()) - 1 &&
           number < static_cast<double>(std::numeric_limits<Whole>::max()) + 1;
}

// The whole number a field takes (WholeNumberKept): true and the number cut
// toward zero in *whole, or false and *whole as it was.
template <class Whole>
constexpr bool WholeNumberOf(double number, Whole* whole) {
    if (!WholeNumberKept<Whole>(number)) return false;
    *whole = static_cast<Whole>(number);
    return true;
}

// The number cut toward zero into 32 signed bits where the rule cannot keep
// it: beyond the range the nearest end, NaN the lowest (0x80000000, the
// processor's "integer indefinite"). For a field that refuses nothing
// itself but whose own range test then refuses what the rule did not keep
// (every range of a field lies inside the 32 bits and above their lowest).
constexpr int32_t WholeNumberClamped(double number) {
    int32_t whole = std::numeric_limits<int32_t>::min();
    if (WholeNumberOf(number, &whole)) return whole;
    if (number > 0) return std::numeric_limits<int32_t>::max();
    return std::numeric_limits<int32_t>::min();  // below the range, or NaN
}

// ---- single-precision floats -------------------------------------------------

// The bound below which a double rounds to a finite float: the largest float
// and half of its last place (0x1.ffffffp127). A number under it is taken
// into a single-precision field, the largest float's own text
// ("3.40282347e+38", a little above that float as a double) included.
inline constexpr double kFloatRoundingBound = 0x1.ffffffp127;

// Whether a number rounds to a finite float (FloatOf keeps it). NaN and the
// infinities are not kept: a field whose NaN means something says so itself.
constexpr bool FloatKept(double number) {
    return number < kFloatRoundingBound && number > -kFloatRoundingBound;
}

// A number that FloatKept keeps, as a float: rounded to the nearest; one
// between the largest float and the bound gives the largest float (a
// conversion of a number beyond the float range is not defined). NaN stays
// NaN.
inline float FloatOf(double number) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::max();
    if (number < -largest) return -std::numeric_limits<float>::max();
    return static_cast<float>(number);
}
