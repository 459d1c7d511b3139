// Setters, readers and line conditions of plain fields for property rows:
// each is instantiated for one field, a member pointer of the row's type or
// of a base of it, and stands in a row as it is; the row's type is deduced
// from the row:
//
//     {"SHAPE", valueShape::listNumbers, 1, setCount<&scatter::shape>,
//      getNumber<&scatter::shape>, " property={ Shape,", valueFormat::integer},
//
// A number is stored as the field's type takes it: truncated towards zero
// into an integer field, rounded into a float. The setters of listNumbers
// rows take a number the command does not give as NaN (or as the reader's,
// the field's own), and leave the field alone then.
//
// Host-free.
#pragma once

#include "GLValues.h"
#include "NameRules.h"
#include "PropertyTable.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/NumConvert.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>

namespace trivex {

// Whether a listNumbers value was given: one that the command left out is
// NaN.
inline bool given(const propertyValue& value) {
    return !std::isnan(value.numbers[0]);
}

template <class Field>
void storeNumber(Field& field, double number) {
    if constexpr (std::is_integral_v<Field>)
        field = static_cast<Field>(TruncateToInt32(number));
    else if constexpr (std::is_same_v<Field, float>)
        field = floatOf(number);
    else
        field = static_cast<Field>(number);
}

// A number the command must give (plainNumbers, color).
template <auto Field, class T>
int setNumber(T& item, const propertyValue& value) {
    storeNumber(item.*Field, value.numbers[0]);
    return 0;
}

// A number the command may leave out (listNumbers).
template <auto Field, class T>
int setGivenNumber(T& item, const propertyValue& value) {
    if (given(value)) storeNumber(item.*Field, value.numbers[0]);
    return 0;
}

// A number of at least Bound; any other (NaN too) leaves the field.
template <auto Field, int32_t Bound, class T>
int setNumberAtLeast(T& item, const propertyValue& value) {
    if (value.numbers[0] >= Bound) storeNumber(item.*Field, value.numbers[0]);
    return 0;
}

// A count or a code, truncated towards zero: a negative one (and NaN)
// leaves the field alone.
template <auto Field, class T>
int setCount(T& item, const propertyValue& value) {
    const int32_t number = TruncateToInt32(value.numbers[0]);
    if (number >= 0) item.*Field = number;
    return 0;
}

// A number that GL reads as one of its values (Takes tells which), or as
// a width: one it does not take, as the field would hold it (truncated, or
// rounded to single precision: 1e-300 is a width of 0 in a float), is
// passed over with a line in the history (notePassedOver, under Name), as
// a number not given is.
template <auto Field, bool (*Takes)(double), const char* Name, class T>
int setTakenNumber(T& item, const propertyValue& value) {
    if (!given(value)) return 0;
    std::remove_reference_t<decltype(item.*Field)> kept{};
    storeNumber(kept, value.numbers[0]);
    if (!Takes(static_cast<double>(kept))) {
        notePassedOver(Name, value.numbers[0]);
        return 0;
    }
    item.*Field = kept;
    return 0;
}

// A width or size that GL is given (Takes: isGLWidth, or a rule that also
// keeps a width of its own meaning): a negative number (or one not given)
// leaves the field silently, any other that Takes refuses is passed over
// as setTakenNumber passes it over.
inline constexpr char kLineWidthName[] = "lineWidth";
template <auto Field, bool (*Takes)(double), const char* Name, class T>
int setWidthNotNegative(T& item, const propertyValue& value) {
    if (!(value.numbers[0] >= 0)) return 0;
    return setTakenNumber<Field, Takes, Name>(item, value);
}

// A flag that any number but 0 sets and 0 clears.
template <auto Field, class T>
int setNonZeroFlag(T& item, const propertyValue& value) {
    if (given(value)) item.*Field = value.numbers[0] != 0 ? 1 : 0;
    return 0;
}

// The quaternary flag of a path or a scatter, whose cached limits follow it
// (setQuaternaryFlag).
template <auto Field, class T>
int setQuaternary(T& item, const propertyValue& value) {
    return given(value) ? setQuaternaryFlag(item.*Field, item.waveRef, value.numbers[0]) : 0;
}

// A flag that a number whose whole part is not 0 sets and any other clears:
// the truth the whole number would have, kept as 1, so that every line that
// writes the flag (the kind's and the base's) reads back the same field.
template <auto Field, class T>
int setWholeNumberFlag(T& item, const propertyValue& value) {
    if (given(value)) item.*Field = TruncateToInt32(value.numbers[0]) != 0 ? 1 : 0;
    return 0;
}

// A flag that a number above 0 sets and any other clears.
template <auto Field, class T>
int setPositiveFlag(T& item, const propertyValue& value) {
    if (given(value)) item.*Field = value.numbers[0] > 0 ? 1 : 0;
    return 0;
}

// An unsigned field is written as the signed number that sets it (its
// setter keeps the number truncated to 32 signed bits), so that its line
// reads back the same bits.
template <auto Field, class T>
void getNumber(const T& item, propertyValue& value) {
    using field = std::remove_cvref_t<decltype(item.*Field)>;
    if constexpr (std::is_same_v<field, uint32_t>)
        value = oneNumber(static_cast<int32_t>(item.*Field));
    else
        value = oneNumber(static_cast<double>(item.*Field));
}

// Every element of an array field, each stored as the field takes it.
template <auto Field, class T>
int setNumbers(T& item, const propertyValue& value) {
    auto& numbers = item.*Field;
    for (std::size_t i = 0; i < std::size(numbers); ++i) storeNumber(numbers[i], value.numbers[i]);
    return 0;
}

template <auto Field, class T>
void getNumbers(const T& item, propertyValue& value) {
    const auto& numbers = item.*Field;
    for (std::size_t i = 0; i < std::size(numbers); ++i) value.numbers[i] = numbers[i];
    value.count = static_cast<int32_t>(std::size(numbers));
}

template <auto Field, class T>
void getText(const T& item, propertyValue& value) {
    value.text = item.*Field;
}

// The name of a colour table (Name) whose loaded colours (Colors) are
// dropped, to be loaded again from the new table.
template <auto Name, auto Colors, class T>
int setColorTable(T& item, const propertyValue& value) {
    copyName(item.*Name, value.text.c_str());
    (item.*Colors).reset();
    return 0;
}

// A row's condition for its line: the field differs from its default.
template <auto Field, auto Default, class T>
bool differs(const T& item) {
    return item.*Field != Default;
}

}  // namespace trivex
