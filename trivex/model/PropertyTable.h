// The properties of an object kind as one table: each row names a keyword
// of the command language, the shape of its value on a command line, the
// typed setter and reader of the field, and the recreation line that
// writes it back. The command layer reads property commands and writes
// recreation lines through these rows only, so that a value written is a
// value read back, and a new property is one new row.
//
// Host-free: nothing here reads a command line or draws.
#pragma once

#include "TrivexErrors.h"

#include <hostsupport/NumberRule.h>
#include <hostsupport/ZULTypes.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace trivex {

class itemObject;

// The shape of a property's value on a command line. The command layer has
// one reader for each.
enum class valueShape : uint8_t {
    // count numbers or GL constant names, separated by commas. A value the
    // command does not give keeps what the row's reader put there (NaN for
    // a row without a reader), so that a setter can tell.
    listNumbers,
    // count plain numbers, each of which must be there.
    plainNumbers,
    // A text between quotes (at most a command text's length).
    text,
    // A name, after an optional ",".
    name,
    // The name of a colour table that Vorn knows, after an optional ",".
    colorTableName,
    // A wave, after an optional ","; a value that names no wave (a name
    // or path of none, a number, a text, or nothing before the list's end)
    // is read all the same and leaves the wave null, and the setter lets
    // go of the wave the target had and answers it.
    wave,
    // An optional number, read and passed over.
    ignoredNumber,
    // A colour of count (3 or 4) components: all but the last as
    // listNumbers, the last a plain number ended by "," or "}". Components
    // that the command does not give are 0, alpha 1.
    color,
    // A text between quotes of any length (Vorn's text handle); the setter
    // limits it.
    longText,
    // "{", count numbers or GL constant names separated by commas, and an
    // optional "}"; without "{" nothing is read and the value holds no
    // numbers.
    bracedNumbers,
    // A colour "{r,g,b}" or "{r,g,b,a}"; three numbers keep the alpha that
    // the value held.
    rgbaColor,
    // As listNumbers, but a value the command does not give is NaN even
    // where the row has a reader (that reader is for the line only).
    optionalNumbers,
    // count plain numbers, each of which must be there; the last one may
    // be ended by a "," or a "}", which is consumed.
    numberRun,
    // count numbers with or without braces around them, each not given
    // keeping the reader's: four as a colour ("{r,g,b}" keeps the fourth,
    // and without braces all four must be there), others one by one.
    optionallyBracedNumbers,
};

// How a recreation line writes the values that the row's reader gives.
enum class valueFormat : uint8_t {
    // Each number as the shortest text that reads back as the same double.
    exactDouble,
    // The same for a value held in single precision.
    exactFloat,
    // Each number as a whole number.
    integer,
    // The text between double quotes, escaped.
    quotedText,
    // The text as it is (a name, or values the reader has formatted).
    plainText,
    // The full path of the wave.
    wavePath,
};

// The number a value holds where the command gave none: a NaN whose
// payload no arithmetic gives, so that a NaN the command gave is told from
// a number left out.
inline constexpr uint64_t kNotGivenBits = 0x7ff80000000be1e5;
inline double notGivenNumber() {
    return std::bit_cast<double>(kNotGivenBits);
}
inline bool isNotGiven(double number) {
    return std::bit_cast<uint64_t>(number) == kNotGivenBits;
}

// A property's value between a command line, the object and a recreation
// line.
struct propertyValue {
    static constexpr int32_t kMaxNumbers = 12;
    double numbers[kMaxNumbers] = {};
    // The numbers read from the command, or given by the row's reader.
    int32_t count = 0;
    std::string text;
    WaveHandle wave = nullptr;
};

// The numbers a row keeps beyond those its format keeps (numberKept): from
// minimum to maximum, both included; for a row written as a whole number,
// the number as the field keeps it (cut toward zero). A number outside is
// answered as one the row cannot keep (propertyRow::refused), by the
// command and by every dialog field that edits the row, so that neither
// stores a number the other would not.
struct numberRange {
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();

    constexpr bool holds(double number) const { return number >= minimum && number <= maximum; }
    constexpr bool bounded() const {
        return minimum > -std::numeric_limits<double>::infinity() ||
               maximum < std::numeric_limits<double>::infinity();
    }
};

template <class T>
struct propertyRow {
    // Upper case; a command matches it without regard to case.
    const char* keyword;
    valueShape shape;
    // The numbers of a number shape.
    int32_t count;
    // Stores the value: 0 or a code (the object then keeps what it had).
    int (*set)(T& target, const propertyValue& value);
    // The current value: what the recreation line writes, and what a
    // listNumbers value not given keeps. Null when the row writes nothing.
    void (*get)(const T& target, propertyValue& value);
    // The recreation line's text from after the object's name to its first
    // value, e.g. " property={ size,"; the values follow, then a "}" for
    // each "{" of the text. Null when the property has no line.
    const char* line = nullptr;
    valueFormat format = valueFormat::exactDouble;
    // Whether the object writes the line; null for always.
    bool (*written)(const T& target) = nullptr;
    // The command word of the line before the object's name, after
    // "ModifyTrivex "; null for kModifyObjectCommand.
    const char* command = nullptr;
    // For the rows of parts an object holds several of (the axes' axes):
    // true when each part writes its own line even when all give the same
    // values; false lets one line stand for all of them.
    bool lineForEachTarget = false;
    // What the row answers to a number that it could not keep in a form
    // its line reads back (numberKept): the code it refuses the value with,
    // or 0 when it passes the value over; the target keeps what it had
    // either way. Rows that refuse values out of their range with a code
    // of their own give that code; kOwnRule for a row whose setter holds
    // its numbers to the rule itself.
    int refused = ERR_BAD_PARAMETER;
    // A row whose command changes nothing the object draws but writes a
    // wave (a save of the object's geometry): the wave its last command
    // wrote, or null when it wrote none. The scene compiles again after
    // such a command only when it shows that wave. Null for every row that
    // changes the drawing.
    WaveHandle (*writtenWave)(const T& target) = nullptr;
    // The numbers the row keeps (numberRange); every number by default.
    numberRange range{};
};

// The answer of a row whose setter holds its numbers to the rule itself:
// one where a NaN has a meaning of its own.
inline constexpr int kOwnRule = -1;

// The row with another answer to a number it cannot keep.
template <class T>
constexpr propertyRow<T> refusing(int code, propertyRow<T> row) {
    row.refused = code;
    return row;
}

// The row keeping only the numbers from minimum to maximum (numberRange).
template <class T>
constexpr propertyRow<T> ranged(double minimum, double maximum, propertyRow<T> row) {
    row.range = {minimum, maximum};
    return row;
}

// The row as one that draws nothing and writes the wave that written
// gives (propertyRow::writtenWave).
template <class T>
constexpr propertyRow<T> writingWave(WaveHandle (*written)(const T& target), propertyRow<T> row) {
    row.writtenWave = written;
    return row;
}

// The suite's number rule (hostsupport/NumberRule.h) under the names the
// property tables, the readers and the dialogs call.
inline constexpr double kFloatRoundingBound = ::kFloatRoundingBound;

// Whether a number rounds to a finite float (floatOf keeps it).
inline bool floatKept(double number) {
    return ::FloatKept(number);
}

// A number that floatKept keeps, as a float (a number between the largest
// float and the bound gives the largest float).
inline float floatOf(double number) {
    return ::FloatOf(number);
}

// The rule of every whole-number field: cut toward zero, kept when finite
// and within the field's type (32 signed bits unless it says otherwise);
// refused, not clamped, otherwise.
template <class Whole = int32_t>
constexpr bool wholeNumberKept(double number) {
    return ::WholeNumberKept<Whole>(number);
}

// The whole number the field takes (wholeNumberKept): true and the number
// cut toward zero in *whole, or false and *whole as it was.
template <class Whole>
bool wholeNumberOf(double number, Whole* whole) {
    return ::WholeNumberOf<Whole>(number, whole);
}

// Whether a number can be kept in a field that the format writes so that
// its line reads it back: a finite number; for a single-precision field
// one that rounds to a finite float (floatKept); for a field written as a
// whole number one that the whole-number rule keeps (wholeNumberKept). A
// row that writes its numbers as a text of its own (plainText) keeps them
// as finite doubles; one that keeps some of them in floats holds those to
// the float range in its setter.
inline bool numberKept(valueFormat format, double number) {
    switch (format) {
        case valueFormat::integer: return wholeNumberKept(number);
        case valueFormat::exactFloat: return floatKept(number);
        default: return std::isfinite(number);
    }
}

// Whether a number may take the place of the one a field held (before):
// the same number to the last bit (what the field holds stays, a NaN of a
// meaning of its own too), or one that numberKept keeps. The rule of every
// number that a command or a dialog stores.
inline bool numberTakesPlace(valueFormat format, double before, double after) {
    return std::memcmp(&before, &after, sizeof(double)) == 0 || numberKept(format, after);
}

// The same for a row that keeps only the numbers of its range: a number in
// another's place must also lie in the range (for a whole-number field, as
// the field keeps it, cut toward zero).
inline bool numberTakesPlace(valueFormat format, const numberRange& range, double before,
                             double after) {
    if (std::memcmp(&before, &after, sizeof(double)) == 0) return true;
    if (!numberKept(format, after)) return false;
    return range.holds(format == valueFormat::integer ? std::trunc(after) : after);
}

// Whether every number that the command gave can be kept (numberTakesPlace):
// the numbers of after over those of before, the value as it stood before
// the command was read (a number left out keeps what was there, or holds
// notGivenNumber for the row's setter to take as not given).
inline bool numbersKept(valueFormat format, const propertyValue& before, const propertyValue& after,
                        const numberRange& range = {}) {
    for (int32_t i = 0; i < after.count && i < propertyValue::kMaxNumbers; ++i)
        if (!isNotGiven(after.numbers[i]) &&
            !numberTakesPlace(format, range, before.numbers[i], after.numbers[i]))
            return false;
    return true;
}

// A kind's rows with their keyword list, ended by an empty keyword as the
// command's keyword reader takes them. Also the rows of a part of an
// object (an axis of the axes, a face of their box) that is no object by
// itself.
template <class T, std::size_t N>
class propertyRows {
public:
    constexpr explicit propertyRows(const propertyRow<T> (&rows)[N]) : rows_(rows) {
        for (std::size_t i = 0; i < N; ++i) keywords_[i] = rows[i].keyword;
        keywords_[N] = "";
    }

    const char* const* keywords() const { return keywords_.data(); }
    const propertyRow<T>& operator[](std::size_t row) const { return rows_[row]; }
    const propertyRow<T>* begin() const { return rows_; }
    const propertyRow<T>* end() const { return rows_ + N; }

private:
    const propertyRow<T> (&rows_)[N];
    std::array<const char*, N + 1> keywords_{};
};

// Whether the target writes the row's recreation line.
template <class T>
bool writesLine(const propertyRow<T>& row, const T& target) {
    return row.line && row.get && (!row.written || row.written(target));
}

// The command word that most recreation lines of a property begin with.
inline constexpr char kModifyObjectCommand[] = "ModifyObject=";

// Whether the value of a row of the shape is a wave.
constexpr bool holdsWave(valueShape shape) {
    return shape == valueShape::wave;
}

// Whether a wave-valued row of the rows reads the wave from the target: the
// rows list the waves a kind refers to, so the answer to whether a wave is
// in use comes from them.
template <class T, std::size_t N>
bool rowsReferTo(const propertyRows<T, N>& rows, const T& target, WaveHandle wave) {
    for (const propertyRow<T>& row : rows) {
        if (!holdsWave(row.shape) || !row.get) continue;
        propertyValue value;
        row.get(target, value);
        if (value.wave == wave) return true;
    }
    return false;
}

// A kind's rows seen without their target's type: what the command layer
// reads and writes through.
class propertySet {
public:
    virtual int32_t rowCount() const = 0;
    // The keywords in row order, ended by an empty one, as the command's
    // keyword reader takes them.
    virtual const char* const* keywords() const = 0;
    virtual valueShape shape(int32_t row) const = 0;
    virtual int32_t count(int32_t row) const = 0;
    virtual int set(itemObject& item, int32_t row, const propertyValue& value) const = 0;
    // Fills in the current value; false when the row has no reader.
    virtual bool get(const itemObject& item, int32_t row, propertyValue& value) const = 0;
    // The recreation line's head and format, or null when the object
    // writes no line for the row.
    virtual const char* line(const itemObject& item, int32_t row, valueFormat* format) const = 0;
    // The command before the object's name on the row's line.
    virtual const char* command(int32_t row) const = 0;
    // How the row writes its numbers, and its answer to a number it cannot
    // keep (propertyRow::refused).
    virtual valueFormat format(int32_t row) const = 0;
    virtual int refused(int32_t row) const = 0;
    // The numbers the row keeps (numberRange).
    virtual numberRange range(int32_t row) const = 0;
    // Whether the row changes nothing the item draws (its command writes
    // a wave), with the wave it last wrote, or null, in *written.
    virtual bool drawsNothing(const itemObject& item, int32_t row, WaveHandle* written) const = 0;

    // Whether a wave-valued row reads the wave from the item (rowsReferTo).
    bool refersTo(const itemObject& item, WaveHandle wave) const {
        for (int32_t row = 0; row < rowCount(); ++row) {
            propertyValue value;
            if (holdsWave(shape(row)) && get(item, row, value) && value.wave == wave) return true;
        }
        return false;
    }

protected:
    ~propertySet() = default;
};

// The rows of one kind (T derives from itemObject), with the keyword list
// made from them. A kind whose state depends on all of its properties (its
// data limits, its geometry) gives what it redoes after any of its rows
// took a value: it runs after every setter, whatever the setter answered,
// and its code counts when the setter's is 0.
template <class T, std::size_t N>
class propertyTable final : public propertySet {
public:
    constexpr explicit propertyTable(const propertyRow<T> (&rows)[N],
                                     int (*redo)(T& target) = nullptr)
        : rows_(rows), redo_(redo) {}

    int32_t rowCount() const override { return static_cast<int32_t>(N); }
    const char* const* keywords() const override { return rows_.keywords(); }
    valueShape shape(int32_t row) const override { return rows_[row].shape; }
    int32_t count(int32_t row) const override { return rows_[row].count; }
    int set(itemObject& item, int32_t row, const propertyValue& value) const override {
        T& target = static_cast<T&>(item);
        const int code = rows_[row].set(target, value);
        if (!redo_) return code;
        const int after = redo_(target);
        return code ? code : after;
    }
    bool get(const itemObject& item, int32_t row, propertyValue& value) const override {
        if (!rows_[row].get) return false;
        rows_[row].get(static_cast<const T&>(item), value);
        return true;
    }
    const char* line(const itemObject& item, int32_t row, valueFormat* format) const override {
        const propertyRow<T>& r = rows_[row];
        if (!writesLine(r, static_cast<const T&>(item))) return nullptr;
        *format = r.format;
        return r.line;
    }
    const char* command(int32_t row) const override {
        return rows_[row].command ? rows_[row].command : kModifyObjectCommand;
    }
    valueFormat format(int32_t row) const override { return rows_[row].format; }
    int refused(int32_t row) const override { return rows_[row].refused; }
    numberRange range(int32_t row) const override { return rows_[row].range; }
    bool drawsNothing(const itemObject& item, int32_t row, WaveHandle* written) const override {
        const propertyRow<T>& r = rows_[row];
        *written = r.writtenWave ? r.writtenWave(static_cast<const T&>(item)) : nullptr;
        return r.writtenWave != nullptr;
    }

    const propertyRow<T>& operator[](std::size_t row) const { return rows_[row]; }

private:
    propertyRows<T, N> rows_;
    int (*redo_)(T& target);
};

// Whether a row's optional routine is there.
template <class F>
constexpr bool isGiven(F function) {
    return function != nullptr;
}

// A row of a base class's table (Row, a propertyRow<Base>) taken into the
// table of Kind, derived from Base: the same keyword, shape and setter, so
// that a property that several kinds read is declared once. Taken for
// reading only: the base writes the row's line itself, and a listNumbers
// value not given is NaN for the setter; a wave keeps the base's reader,
// which tells that the kind refers to the wave. A kind that writes a line
// of its own for the property gives the line's reader, head, format and
// condition.
template <class Kind, const auto& Row>
constexpr propertyRow<Kind> inheritedRow(void (*get)(const Kind&, propertyValue&) = nullptr,
                                         const char* line = nullptr,
                                         valueFormat format = Row.format,
                                         bool (*written)(const Kind&) = nullptr) {
    propertyRow<Kind> row = {Row.keyword,
                             Row.shape,
                             Row.count,
                             [](Kind& target, const propertyValue& value) -> int { return Row.set(target, value); },
                             get,
                             line,
                             format,
                             written,
                             nullptr,
                             false,
                             Row.refused};
    row.range = Row.range;
    if (holdsWave(Row.shape) && !get && isGiven(Row.get))
        row.get = [](const Kind& target, propertyValue& value) { Row.get(target, value); };
    return row;
}

// A row of a base class's table (Row, a propertyRow<Base>) taken whole into
// the table of Kind, derived from Base: keyword, value, setter, reader and
// line, so that the kinds that share a property and its line declare it
// once. The line is written as Row's condition says, or as written says
// when it is given.
template <class Kind, const auto& Row>
constexpr propertyRow<Kind> sharedRow(bool (*written)(const Kind&) = nullptr) {
    propertyRow<Kind> row = inheritedRow<Kind, Row>();
    if (isGiven(Row.get))
        row.get = [](const Kind& target, propertyValue& value) { Row.get(target, value); };
    row.line = Row.line;
    row.format = Row.format;
    row.written = written;
    if (!written && isGiven(Row.written))
        row.written = [](const Kind& target) -> bool { return Row.written(target); };
    row.command = Row.command;
    row.lineForEachTarget = Row.lineForEachTarget;
    return row;
}

// A keyword that the kind's table lists (it shares its keywords with other
// kinds) without having the property: the command reads nothing more and
// answers code.
template <class Kind, int Code>
constexpr propertyRow<Kind> absentRow(const char* keyword) {
    return {keyword, valueShape::plainNumbers, 0,
            [](Kind&, const propertyValue&) -> int { return Code; }, nullptr};
}

// The value of one number.
inline propertyValue oneNumber(double number) {
    propertyValue value;
    value.numbers[0] = number;
    value.count = 1;
    return value;
}

}  // namespace trivex
