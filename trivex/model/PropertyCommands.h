// The command language's side of the property tables: reading one
// property command of an object ("={KEYWORD,value}") and writing an
// object's recreation lines, both through the rows of the object's kind.
#pragma once

#include "PropertyTable.h"

#include <cstdint>
#include <string>

namespace trivex {

class itemObject;
class recreationText;

// Whether a number that the command does not give keeps what the value
// held on entry, which the caller fills with the current value.
constexpr bool keepsUnreadNumbers(valueShape shape) {
    return shape == valueShape::listNumbers || shape == valueShape::rgbaColor ||
           shape == valueShape::optionallyBracedNumbers;
}

// Reads the value of a row's shape from the command line into value. For
// the shapes that keep unread numbers, value holds on entry what a number
// not given keeps. 0 or the reader's code.
int readPropertyValue(valueShape shape, int32_t count, propertyValue& value);

// readPropertyValue for a new value of a row. When hasCurrent, value holds
// the target's current value and the numbers the command does not give keep
// it; otherwise they are NaN (0 for numbers in optional braces), so that a
// setter can tell. The numbers the command gave are then held to the rule
// of every row: each can be kept in a form the row's line (format) reads
// back (numbersKept); one that cannot is refused with the row's code
// (refused), and so is a word that names no number in a row of fractional
// numbers whose code is a message of its own.
// *take tells whether the value is to be stored: false when the row passes
// such a value over (code 0). A number outside the row's range (range) is
// answered the same way, with a line in the history that names the keyword
// and the range.
int readNewValue(valueShape shape, int32_t count, bool hasCurrent, valueFormat format, int refused,
                 propertyValue& value, bool* take, const numberRange& range = {},
                 const char* keyword = "");
// The same for a row of a table.
template <class T>
int readNewValue(const propertyRow<T>& row, bool hasCurrent, propertyValue& value, bool* take) {
    return readNewValue(row.shape, row.count, hasCurrent, row.format, row.refused, value, take,
                        row.range, row.keyword);
}

// What a property command changed besides the object's fields.
struct propertyOutcome {
    // The command changed nothing the object draws (propertyRow::writtenWave)
    // and wrote this wave, or none.
    bool drawsNothing = false;
    WaveHandle writtenWave = nullptr;
};

// One property command of the object through its kind's rows: an optional
// "=", "{", a keyword of the rows, an optional "=", the value, and an
// optional "}". 0, the reader's or the setter's code, or the keyword
// reader's code for a keyword no row has. After a success, *outcome (when
// given) tells what the command changed.
int readObjectProperty(itemObject& item, propertyOutcome* outcome = nullptr);
// The same through the given rows, which belong to the item's kind.
int readTableProperty(itemObject& item, const propertySet& rows,
                      propertyOutcome* outcome = nullptr);
// The value of one row, read from the command after the row's keyword,
// and stored. 0, the reader's or the setter's code. With a list (the name
// of the braced list the value stands in), the list is judged whole
// (judgeList) before anything is stored.
int readRowValue(itemObject& item, const propertySet& rows, int32_t row,
                 const char* list = nullptr);

// The name of a property's braced list in the texts of its refusal.
std::string propertyListName(const char* keyword);

// The number of values a row of the shape takes in its list, for the texts
// of a refusal: count for the shapes of numbers, 1 for a name, a text or a
// wave, 0 for a shape that takes several forms (a colour of 3 or 4).
constexpr int32_t listCount(valueShape shape, int32_t count) {
    switch (shape) {
        case valueShape::color:
        case valueShape::rgbaColor:
        case valueShape::optionallyBracedNumbers:
        case valueShape::ignoredNumber: return 0;
        case valueShape::text:
        case valueShape::name:
        case valueShape::colorTableName:
        case valueShape::wave:
        case valueShape::longText: return 1;
        default: return count;
    }
}

// "\tModifyTrivex ", the target (e.g. "ModifyObject=" and the object's
// name; empty for a window's own settings), the head, the values as the
// format writes them (separated by ","), and a "}" for every "{" of the
// head.
int writePropertyLine(recreationText& text, const std::string& target, const char* head,
                      valueFormat format, const propertyValue& value);

// The target of an object's property lines: "ModifyObject=" and its name.
std::string objectTarget(const itemObject& item);

// The recreation line of one row, when the target writes it.
template <class T>
int writeRowLine(recreationText& text, const std::string& target, const propertyRow<T>& row,
                 const T& item) {
    if (!writesLine(row, item)) return 0;
    propertyValue value;
    row.get(item, value);
    return writePropertyLine(text, target, row.line, row.format, value);
}

// The lines an object writes of its own: those its kind writes itself,
// then the recreation line of every row that the object writes, in row
// order.
int writeObjectLines(recreationText& text, itemObject& item);
// The recreation line of every row of the set that the item writes, in row
// order, under the given name (the item's own, or the name of a copy).
int writeRowLines(recreationText& text, const itemObject& item, const propertySet& rows,
                  const char* objectName);

}  // namespace trivex
