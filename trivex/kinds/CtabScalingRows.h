// The property rows of a colour-table scaling record (ctabScaling), for
// every kind that colours by a table: the table turned round, the scaling
// flags, the user limits with the colours beyond them and the table's
// alpha. A kind names its record as a member pointer and gives each row
// its keyword and recreation line head, since kinds with two records
// (surface and lines) spell them apart:
//
//     using markerScaling = ctabScalingRows<scatter, &scatter::markerScaling>;
//     markerScaling::inverse("INVERSECTAB", " property={ inverseCTAB,"),
//
// Host-free.
#pragma once

#include "ExactNumber.h"
#include "Item.h"
#include "PropertyTable.h"

#include <hostsupport/NumConvert.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace trivex {

// Row makers for the record T::*Record of kind T. Each value is one number
// (or a limit and four colour components), and a number the command does
// not give keeps what the record holds.
template <class T, ctabScaling T::*Record>
struct ctabScalingRows {
    // Any number but 0 turns the table round; written as 1 while it is.
    static constexpr propertyRow<T> inverse(const char* keyword, const char* line) {
        return {
            keyword,
            valueShape::listNumbers,
            1,
            [](T& item, const propertyValue& value) -> int {
                if (!std::isnan(value.numbers[0]))
                    (item.*Record).inverse = value.numbers[0] != 0 ? 1 : 0;
                return 0;
            },
            [](const T& item, propertyValue& value) { value = oneNumber((item.*Record).inverse); },
            line,
            valueFormat::integer,
            [](const T& item) { return (item.*Record).inverse != 0; }};
    }

    // The scaling flags as a whole, truncated to an integer; written while
    // any is set.
    static constexpr propertyRow<T> flags(const char* keyword, const char* line) {
        return {keyword,
                valueShape::listNumbers,
                1,
                [](T& item, const propertyValue& value) -> int {
                    (item.*Record).scalingFlags =
                        static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
                    return 0;
                },
                [](const T& item, propertyValue& value) {
                    value = oneNumber(static_cast<int32_t>((item.*Record).scalingFlags));
                },
                line,
                valueFormat::integer,
                [](const T& item) { return (item.*Record).scalingFlags != 0; }};
    }

    // The lower user limit and the colour below it; written while the
    // CTAB_USER_MIN flag is set, which the command sets.
    static constexpr propertyRow<T> minimum(const char* keyword, const char* line) {
        return limit<&ctabScaling::userMin, &ctabScaling::belowColor, CTAB_USER_MIN>(keyword, line);
    }

    // The upper user limit and the colour above it, as minimum.
    static constexpr propertyRow<T> maximum(const char* keyword, const char* line) {
        return limit<&ctabScaling::userMax, &ctabScaling::aboveColor, CTAB_USER_MAX>(keyword, line);
    }

    // The alpha of the table's colours, in single precision; written while
    // it is not 1.
    static constexpr propertyRow<T> alpha(const char* keyword, const char* line) {
        return {keyword,
                valueShape::listNumbers,
                1,
                [](T& item, const propertyValue& value) -> int {
                    (item.*Record).ctabAlpha = static_cast<float>(value.numbers[0]);
                    return 0;
                },
                [](const T& item, propertyValue& value) {
                    value = oneNumber((item.*Record).ctabAlpha);
                },
                line,
                valueFormat::exactFloat,
                [](const T& item) { return (item.*Record).ctabAlpha != 1; }};
    }

private:
    // A user limit, its colour and the flag that says the limit is the
    // user's.
    template <double ctabScaling::*Limit, float (ctabScaling::*Color)[4], uint32_t Flag>
    static constexpr propertyRow<T> limit(const char* keyword, const char* line) {
        return {keyword,
                valueShape::listNumbers,
                5,
                [](T& item, const propertyValue& value) -> int {
                    ctabScaling& s = item.*Record;
                    s.*Limit = value.numbers[0];
                    for (int i = 0; i < 4; ++i)
                        (s.*Color)[i] = static_cast<float>(value.numbers[i + 1]);
                    s.scalingFlags |= Flag;
                    return 0;
                },
                [](const T& item, propertyValue& value) {
                    const ctabScaling& s = item.*Record;
                    value.count = 5;
                    value.numbers[0] = s.*Limit;
                    value.text = exactDouble(s.*Limit).text;
                    for (int i = 0; i < 4; ++i) {
                        value.numbers[i + 1] = (s.*Color)[i];
                        value.text += ',';
                        value.text += exactFloat((s.*Color)[i]).text;
                    }
                },
                line,
                valueFormat::plainText,
                [](const T& item) { return ((item.*Record).scalingFlags & Flag) != 0; }};
    }
};

}  // namespace trivex
