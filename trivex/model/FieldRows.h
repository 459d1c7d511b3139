// Setters and readers of plain fields for the property rows of kind T:
// each is instantiated for one field, a member pointer of T or of its base,
// and stands in a row as it is:
//
//     using field = fieldRows<scatter>;
//     {"SHAPE", valueShape::listNumbers, 1, field::count<&scatter::shape>,
//      field::number<&scatter::shape>, " property={ Shape,", valueFormat::integer},
//
// The setters take the value of a listNumbers row; a number the command
// does not give is the reader's (the field's own) or, without a reader, NaN.
//
// Host-free.
#pragma once

#include "NameRules.h"
#include "PropertyTable.h"

#include <hostsupport/NumConvert.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace trivex {

template <class T>
struct fieldRows {
    // A count or a code, truncated towards zero: a negative one (and NaN)
    // leaves the field alone.
    template <auto Field>
    static int count(T& item, const propertyValue& value) {
        const int32_t number = TruncateToInt32(value.numbers[0]);
        if (number >= 0) item.*Field = number;
        return 0;
    }

    // A number of 0 or more, into an integer field truncated towards zero;
    // any other leaves the field alone.
    template <auto Field>
    static int nonNegative(T& item, const propertyValue& value) {
        const double number = value.numbers[0];
        if (!(number >= 0)) return 0;
        if constexpr (std::is_integral_v<std::remove_reference_t<decltype(item.*Field)>>)
            item.*Field = TruncateToInt32(number);
        else
            item.*Field = number;
        return 0;
    }

    // A flag that any number but 0 sets and 0 clears.
    template <auto Field>
    static int nonZeroFlag(T& item, const propertyValue& value) {
        if (!std::isnan(value.numbers[0])) item.*Field = value.numbers[0] != 0 ? 1 : 0;
        return 0;
    }

    template <auto Field>
    static void number(const T& item, propertyValue& value) {
        value = oneNumber(item.*Field);
    }

    template <auto Field>
    static void text(const T& item, propertyValue& value) {
        value.text = item.*Field;
    }

    // The name of a colour table (Name) whose loaded colours (Colors) are
    // dropped, to be loaded again from the new table.
    template <auto Name, auto Colors>
    static int colorTable(T& item, const propertyValue& value) {
        copyName(item.*Name, value.text.c_str());
        (item.*Colors).reset();
        return 0;
    }

    // The four components of an RGBA colour held in doubles.
    template <auto Field>
    static int setRGBA(T& item, const propertyValue& value) {
        for (int i = 0; i < 4; ++i) (item.*Field)[i] = value.numbers[i];
        return 0;
    }

    template <auto Field>
    static void rgba(const T& item, propertyValue& value) {
        value.count = 4;
        for (int i = 0; i < 4; ++i) value.numbers[i] = (item.*Field)[i];
    }
};

}  // namespace trivex
