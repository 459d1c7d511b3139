// The property rows of a colour-table scaling record (ctabScaling), for
// every kind that colours by a table: the table turned round, the scaling
// flags, the user limits with the colours beyond them and the table's
// alpha. A kind names its record as a member pointer and gives each row
// its keyword and recreation line head, since kinds with two records
// (surface and lines) spell them apart:
//
//     using markerScaling = ctabScalingRows<scatter, &scatter::markerScaling>;
//     markerScaling::inverse<&scatter::colorTable>("INVERSECTAB", " property={ inverseCTAB,"),
//
// A number that the record cannot keep (a user limit that is no finite
// number, a colour or an alpha beyond the float range) is refused with the
// kind's code for a value it cannot take (Refused), and the record stays
// as it was.
//
// Host-free.
#pragma once

#include "ExactNumber.h"
#include "FieldRows.h"
#include "Item.h"
#include "PropertyTable.h"
#include "TrivexErrors.h"

#include <hostsupport/NumConvert.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace trivex {

// The rows reaching the record `Record` of a T.
template <class T, ctabScaling T::*Record, int Refused = ERR_BAD_PARAMETER>
struct ctabScalingRows {
    // Any number but 0 turns the table round; written as 1 while it is.
    // The colours loaded for the record (Colors) are dropped when the
    // order changes, so that the next draw shows the table turned as the
    // macro then writes it.
    template <std::unique_ptr<float[]> T::*Colors>
    static constexpr propertyRow<T> inverse(const char* keyword, const char* line) {
        return refusing<T>(Refused, {keyword, valueShape::listNumbers, 1, setInverse<Colors>,
                                     getInverse, line, valueFormat::integer, isInverse});
    }
    // The flags, truncated to an integer; written while any is set.
    static constexpr propertyRow<T> flags(const char* keyword, const char* line) {
        return refusing<T>(Refused, {keyword, valueShape::listNumbers, 1, setFlags, getFlags, line,
                                     valueFormat::integer, anyFlag});
    }
    // The lower user limit and the RGBA colour below it; the limit's flag
    // is set with it. Written while the flag is set.
    static constexpr propertyRow<T> minimum(const char* keyword, const char* line) {
        return limit<false>(keyword, line);
    }
    // The upper user limit and the colour above it, as minimum.
    static constexpr propertyRow<T> maximum(const char* keyword, const char* line) {
        return limit<true>(keyword, line);
    }
    // Written while it is not 1.
    static constexpr propertyRow<T> alpha(const char* keyword, const char* line) {
        return refusing<T>(Refused, {keyword, valueShape::listNumbers, 1, setAlpha, getAlpha, line,
                                     valueFormat::exactFloat, alphaBelowOne});
    }

private:
    template <bool Top>
    static constexpr propertyRow<T> limit(const char* keyword, const char* line) {
        return refusing<T>(Refused, {keyword, valueShape::listNumbers, 5, setLimit<Top>,
                                     getLimit<Top>, line, valueFormat::plainText, hasLimit<Top>});
    }
    static bool isInverse(const T& item) { return (item.*Record).inverse != 0; }
    template <std::unique_ptr<float[]> T::*Colors>
    static int setInverse(T& item, const propertyValue& value) {
        if (std::isnan(value.numbers[0])) return 0;
        const int32_t inverse = value.numbers[0] != 0 ? 1 : 0;
        if (inverse != (item.*Record).inverse) (item.*Colors).reset();
        (item.*Record).inverse = inverse;
        return 0;
    }
    static void getInverse(const T& item, propertyValue& value) {
        value = oneNumber((item.*Record).inverse);
    }
    static bool anyFlag(const T& item) { return (item.*Record).scalingFlags != 0; }
    template <bool Top>
    static bool hasLimit(const T& item) {
        return ((item.*Record).scalingFlags & flagOf(Top)) != 0;
    }
    static bool alphaBelowOne(const T& item) { return (item.*Record).ctabAlpha != 1; }
    static constexpr uint32_t flagOf(bool top) { return top ? CTAB_USER_MAX : CTAB_USER_MIN; }
    static int setFlags(T& item, const propertyValue& value) {
        if (!std::isnan(value.numbers[0]))
            (item.*Record).scalingFlags = static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
        return 0;
    }
    static void getFlags(const T& item, propertyValue& value) {
        value = oneNumber(static_cast<int32_t>((item.*Record).scalingFlags));
    }
    template <bool Top>
    static int setLimit(T& item, const propertyValue& value) {
        // The row's rule holds the limit, a double, to a finite number;
        // the colour is kept in floats.
        for (int i = 1; i < 5; ++i)
            if (!numberKept(valueFormat::exactFloat, value.numbers[i])) return Refused;
        ctabScaling& s = item.*Record;
        (Top ? s.userMax : s.userMin) = value.numbers[0];
        float* color = Top ? s.aboveColor : s.belowColor;
        for (int i = 0; i < 4; ++i) color[i] = static_cast<float>(value.numbers[1 + i]);
        s.scalingFlags |= flagOf(Top);
        return 0;
    }
    // The limit exact as a double, the colour as the floats it is.
    template <bool Top>
    static void getLimit(const T& item, propertyValue& value) {
        const ctabScaling& s = item.*Record;
        const float* color = Top ? s.aboveColor : s.belowColor;
        value.count = 5;
        value.numbers[0] = Top ? s.userMax : s.userMin;
        value.text = exactDouble(value.numbers[0]).text;
        for (int i = 0; i < 4; ++i) {
            value.numbers[1 + i] = color[i];
            value.text += ',';
            value.text += exactFloat(color[i]).text;
        }
    }
    static int setAlpha(T& item, const propertyValue& value) {
        (item.*Record).ctabAlpha = static_cast<float>(value.numbers[0]);
        return 0;
    }
    static void getAlpha(const T& item, propertyValue& value) {
        value = oneNumber((item.*Record).ctabAlpha);
    }
};

}  // namespace trivex
