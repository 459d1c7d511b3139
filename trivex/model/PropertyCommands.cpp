/*
 * Turns command arguments into property values and property values back into ModifyTrivex lines,
 * both steered by the rows of a propertySet. Reading goes from readObjectProperty through
 * readTableProperty, readRowValue and readNewValue down to readPropertyValue, which takes the
 * arguments in the way the row's shape asks for; the row's setter comes last, once the numbers
 * have passed their rules. Writing starts in writeObjectLines with the item's own recreation text
 * and goes on row by row to writePropertyLine. Axes leave both paths for routines of their own.
 * The readers share the command parser's position, so their calls must follow the order of the
 * text.
 */
#include "PropertyCommands.h"

#include "ArgReaders.h"
#include "Axes.h"
#include "AxesCommands.h"
#include "ExactNumber.h"
#include "Item.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace trivex {

namespace {

// A line in the history for numbers of a keyword outside the numbers it
// keeps: "PRIORITY takes a number from 0 to 1; the command is refused."
void noteOutOfRange(const char* keyword, valueFormat format, const numberRange& range,
                    bool refused) {
    const char* kind = format == valueFormat::integer ? "a whole number" : "a number";
    char takes[96];
    // An infinite limit is left out of the sentence: a range from 0 without a finite maximum reads
    // "a number of at least 0".
    if (!std::isfinite(range.maximum))
        std::snprintf(takes, sizeof takes, "%s of at least %g", kind, range.minimum);
    else if (!std::isfinite(range.minimum))
        std::snprintf(takes, sizeof takes, "%s of at most %g", kind, range.maximum);
    else
        std::snprintf(takes, sizeof takes, "%s from %g to %g", kind, range.minimum, range.maximum);
    char text[200];
    // The keyword is cut at 40 characters so that the line fits: 40 for it, at most 95 for the
    // range and 36 for the words around them make 171 of the 200.
    std::snprintf(text, sizeof text, "%.40s takes %s; %s.\r", keyword, takes,
                  refused ? "the command is refused" : "the number is passed over");
    ZULHistoryNotice(text);
}

// A wave's name or path after an optional ",". Whatever stands in its
// place and names no wave (a name or path of none, a number, a text, or
// nothing before the list's end) is read all the same and leaves the wave
// null, so that every wave keyword's setter answers each alike.
int readWave(propertyValue& value) {
    skipComma();
    value.wave = ParseCmdWave();
    if (value.wave) return 0;
    // A path through a folder that is none: the wave reader stops at that
    // folder, and the rest of the path is read here.
    for (int next = PeekCmdChar(); next == ':' || next == CMD_NAME_NEXT; next = PeekCmdChar()) {
        // Each pass takes a colon or a name, so the loop moves on: a rest of ":b:c" goes as colon,
        // b, colon, c.
        if (next == ':') {
            TakeCmdChar();
            continue;
        }
        char name[NAME_BUFFER_SIZE] = "";
        if (int err = ParseCmdName(name)) return err;
    }
    const int next = PeekCmdChar();
    if (numberFollows(next)) {
        double number = 0;
        // The number itself is dropped; only a failure to read it reaches the caller.
        return ParseCmdNumber(&number);
    }
    if (next == '"') {
        std::string text;
        return parseText(text);
    }
    // Anything else stays unread, and the null wave goes to the setter as a successful read.
    return 0;
}

}  // namespace

// Fills value from the arguments in the given shape. After an error value may be half filled and
// must not be stored; readNewValue sees to that by leaving take false.
int readPropertyValue(valueShape shape, int32_t count, propertyValue& value) {
    if (count > propertyValue::kMaxNumbers) count = propertyValue::kMaxNumbers;
    switch (shape) {
        case valueShape::listNumbers:
            value.count = count;
            return parseDoubles(value.numbers, count);
        case valueShape::plainNumbers:
            // A count of 0 reads nothing and succeeds, which readRowValue relies on for keywords
            // without a value. A list that closes before the second or a later number is a format
            // error.
            for (int32_t i = 0; i < count; ++i) {
                if (i > 0 && listClosed()) return ERR_DATA_FORMAT;
                skipComma();
                if (int err = ParseCmdNumber(&value.numbers[i])) return err;
            }
            value.count = count;
            return 0;
        case valueShape::text: {
            char buffer[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::name: {
            skipComma();
            char buffer[NAME_BUFFER_SIZE] = "";
            if (int err = ParseCmdName(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::colorTableName: {
            skipComma();
            char buffer[NAME_BUFFER_SIZE] = "";
            if (int err = parseColorTableName(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::wave: return readWave(value);
        case valueShape::ignoredNumber:
            // The number may be missing; value is untouched either way.
            if (PeekCmdChar() == CMD_NUMBER_NEXT) return readIgnoredNumber();
            return 0;
        case valueShape::color: {
            // The last number is read into index count - 1, so a count of 0 has to stop here.
            if (count < 1) return ERR_UNKNOWN_PROPERTY;
            value.numbers[0] = value.numbers[1] = value.numbers[2] = 0;
            value.numbers[3] = 1;
            // Reads all but the last number. With a count of 3 the loop takes two, the optional
            // reader below takes the third, and the alpha keeps the 1 set above.
            for (int32_t i = 0; i + 1 < count; ++i) {
                if (i > 0 && listClosed()) return ERR_DATA_FORMAT;
                if (int err = parseDouble(&value.numbers[i])) return err;
            }
            if (listClosed()) return ERR_DATA_FORMAT;
            skipComma();
            value.count = count;
            return ParseCmdNumberOpt(&value.numbers[count - 1], kListValueEnd);
        }
        case valueShape::longText: return parseText(value.text);
        case valueShape::bracedNumbers:
            // A count of 0 tells the setter that no braced list was given; the argument found
            // instead is left unread.
            value.count = 0;
            if (PeekCmdChar() != '{') return 0;
            TakeCmdChar();
            // The list's end is judged by its caller (judgeList).
            if (int err = parseDoubles(value.numbers, count)) return err;
            value.count = count;
            return 0;
        case valueShape::rgbaColor: {
            // Only the alpha starts from what value already holds; red, green and blue start at 0.
            float rgba[4] = {0, 0, 0, static_cast<float>(value.numbers[3])};
            if (int err = parseRGBA(&rgba[0], &rgba[1], &rgba[2], &rgba[3], true)) return err;
            for (int32_t i = 0; i < 4; ++i) value.numbers[i] = rgba[i];
            value.count = 4;
            return 0;
        }
        case valueShape::optionalNumbers:
            // Marks each number as not given before reading, so a setter can tell an omitted
            // number from a typed 0.
            for (int32_t i = 0; i < count; ++i) value.numbers[i] = notGivenNumber();
            value.count = count;
            return parseDoubles(value.numbers, count);
        case valueShape::numberRun:
            for (int32_t i = 0; i < count; ++i) {
                if (i > 0 && listClosed()) return ERR_DATA_FORMAT;
                double* number = &value.numbers[i];
                // Only the last number goes to the reader that is told how a list's value may end.
                // For a triangle's VERTEX, with a count of 9, that is the ninth.
                const int err = i + 1 < count ? ParseCmdNumber(number)
                                              : ParseCmdNumberOpt(number, kListValueEnd);
                if (err) return err;
            }
            value.count = count;
            return 0;
        case valueShape::optionallyBracedNumbers: {
            value.count = count;
            // Four numbers are taken as a colour and go through parseRGBA below, starting from the
            // components value already holds; other counts are read here, with or without a brace.
            if (count != 4) {
                if (PeekCmdChar() == '{') {
                    TakeCmdChar();
                    return parseDoubles(value.numbers, count);
                }
                // Plain arguments, the last of which may end the command.
                for (int32_t i = 0; i < count; ++i) {
                    if (i > 0 && listClosed()) return ERR_DATA_FORMAT;
                    if (int err = ParseCmdNumber(&value.numbers[i])) return err;
                }
                return 0;
            }
            float rgba[4];
            for (int i = 0; i < 4; ++i) rgba[i] = static_cast<float>(value.numbers[i]);
            if (int err = parseRGBA(&rgba[0], &rgba[1], &rgba[2], &rgba[3], false)) return err;
            for (int i = 0; i < 4; ++i) value.numbers[i] = rgba[i];
            return 0;
        }
    }
    // Reached only by a shape outside the cases above, as each of them returns.
    return ERR_UNKNOWN_PROPERTY;
}

// The outcome is reset before the kinds part ways, because the axes' reader is not handed it and
// the caller would otherwise see old contents. The cast relies on KIND_AXES being set on axes
// objects alone.
int readObjectProperty(itemObject& item, propertyOutcome* outcome) {
    if (outcome) *outcome = propertyOutcome();
    // The axes' keywords come after the index of the part they address.
    if (item.kind == KIND_AXES) return readAxesProperty(static_cast<axes&>(item));
    return readTableProperty(item, item.properties(), outcome);
}

int readTableProperty(itemObject& item, const propertySet& rows, propertyOutcome* outcome) {
    if (outcome) *outcome = propertyOutcome();
    int32_t row = -1;
    if (int err = itemObject::beginProperty(rows.keywords(), &row)) return err;
    skipEqualSign();
    const std::string list = propertyListName(rows.keywords()[row]);
    if (int err = readRowValue(item, rows, row, list.c_str())) return err;
    // Asked after the value is stored, since the answer is drawn from the item; after an error the
    // outcome keeps its defaults.
    if (outcome) outcome->drawsNothing = rows.drawsNothing(item, row, &outcome->writtenWave);
    return 0;
}

// Reads and judges a value without storing it. A code other than 0 is an error; 0 with take false
// means the number was passed over and the property stays as it is; 0 with take true means the
// caller may store value.
int readNewValue(valueShape shape, int32_t count, bool hasCurrent, valueFormat format, int refused,
                 propertyValue& value, bool* take, const numberRange& range, const char* keyword) {
    *take = false;
    if (keepsUnreadNumbers(shape) && !hasCurrent && shape != valueShape::optionallyBracedNumbers)
        for (double& number : value.numbers) number = notGivenNumber();
    // Copied after the marks are set and before anything is read, so that numbersKept can compare
    // the numbers from before with those read.
    const propertyValue before = value;
    const int err = readPropertyValue(shape, count, value);
    // A word in place of a fraction is no number the row could use: a row
    // with a message of its own gives it.
    const bool fractions = format == valueFormat::exactDouble || format == valueFormat::exactFloat;
    // Rows refusing with 0 or ERR_BAD_PARAMETER have no message of their own, so the parser's
    // error stands for them.
    const bool ownMessage = refused > 0 && refused != ERR_BAD_PARAMETER;
    if (err == ERR_UNKNOWN_GL_CONSTANT && fractions && ownMessage) return refused;
    if (err) return err;
    // The format is judged first, without a notice. A number that passes it but misses the range,
    // such as 2 for a range from 0 to 1, also gets a line in the history. When refused is 0 both
    // tests return success with take still false. Rows marked kOwnRule skip both and leave the
    // judging to their setter.
    if (refused != kOwnRule && !numbersKept(format, before, value)) return refused;
    if (refused != kOwnRule && !numbersKept(format, before, value, range)) {
        noteOutOfRange(keyword, format, range, refused != 0);
        return refused;
    }
    *take = true;
    return 0;
}

// VERTEX gives "property={VERTEX,...}", the form in which judgeList receives the list's name.
std::string propertyListName(const char* keyword) {
    return std::string("property={") + keyword + ",...}";
}

// Reads one row's value and stores it. With a null list the setter runs at once and the list's end
// is left to the caller; with a name the end is judged first, so a badly closed list changes
// nothing.
int readRowValue(itemObject& item, const propertySet& rows, int32_t row, const char* list) {
    propertyValue value;
    const valueShape shape = rows.shape(row);
    // The current value is loaded only for shapes that can leave numbers unread, so that omitted
    // numbers keep their present setting.
    const bool current = keepsUnreadNumbers(shape) && rows.get(item, row, value);
    bool take = false;
    int err = readNewValue(shape, rows.count(row), current, rows.format(row), rows.refused(row),
                           value, &take, rows.range(row), rows.keywords()[row]);
    if (!list) return err ? err : take ? rows.set(item, row, value) : 0;
    // A row that reads nothing stores nothing: it answers first (a keyword
    // the kind lists without having the property has a code of its own),
    // then the list's end is judged.
    if (shape == valueShape::plainNumbers && rows.count(row) == 0) {
        if (int code = err ? err : take ? rows.set(item, row, value) : 0) return code;
        return judgeList(list, 0, 0);
    }
    // The reading error is passed in rather than returned first, so judgeList settles which code
    // is reported. After such an error take is false, so the setter cannot run whatever judgeList
    // answers.
    if (int judged = judgeList(list, listCount(shape, rows.count(row)), err)) return judged;
    return take ? rows.set(item, row, value) : 0;
}

std::string objectTarget(const itemObject& item) {
    return std::string(kModifyObjectCommand) + item.name;
}

// Joins target, head, value and closing braces into one line. The head " property={ CLIPPED," with
// the integer 0 ends the line in " property={ CLIPPED,0}". Nothing reaches text until the line is
// complete, so a failure leaves no partial line.
int writePropertyLine(recreationText& text, const std::string& target, const char* head,
                      valueFormat format, const propertyValue& value) {
    std::string line = "\tModifyTrivex ";
    line += target;
    line += head;
    switch (format) {
        case valueFormat::exactDouble:
        case valueFormat::exactFloat:
        case valueFormat::integer:
            for (int32_t i = 0; i < value.count; ++i) {
                // Commas go only between numbers; the one before the first belongs to the head.
                if (i > 0) line += ',';
                const double number = value.numbers[i];
                if (format == valueFormat::integer)
                    line += std::to_string(static_cast<int64_t>(number));
                else if (format == valueFormat::exactFloat)
                    line += exactFloat(floatOf(number)).text;
                else
                    line += exactDouble(number).text;
            }
            break;
        case valueFormat::quotedText: {
            // Escaped, every byte takes at most two.
            std::string escaped(2 * value.text.size() + 1, '\0');
            if (int err = escapeQuotedText(value.text.c_str(), escaped.data(),
                                           static_cast<int32_t>(escaped.size())))
                return err;
            line += '"';
            // Appended as a C string, so the unused zero bytes at the buffer's end stay out of the
            // line.
            line += escaped.c_str();
            line += '"';
            break;
        }
        case valueFormat::plainText: line += value.text; break;
        case valueFormat::wavePath: {
            char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8] = "";
            if (int err = getWavePath(value.wave, path)) return err;
            line += path;
            break;
        }
    }
    // One brace is closed for each one the head opens, so a head may nest lists or have none.
    for (const char* at = head; *at; ++at)
        if (*at == '{') line += '}';
    return text.appendLine(line.c_str());
}

// The item's own recreation text has to come first, because the property lines after it address
// the object by name.
int writeObjectLines(recreationText& text, itemObject& item) {
    if (int err = item.writeRecreation(text)) return err;
    if (item.kind == KIND_AXES) return writeAxesLines(text, static_cast<const axes&>(item));
    return writeRowLines(text, item, item.properties(), item.name);
}

// Writes the rows in table order, so that order is also the order in which the lines run when the
// object is recreated. An error stops the walk, and the lines already appended stay in text.
int writeRowLines(recreationText& text, const itemObject& item, const propertySet& rows,
                  const char* objectName) {
    for (int32_t row = 0; row < rows.rowCount(); ++row) {
        valueFormat format = valueFormat::exactDouble;
        const char* head = rows.line(item, row, &format);
        // A null head means that the row has no line for this item in its present state.
        if (!head) continue;
        propertyValue value;
        rows.get(item, row, value);
        // The command part comes from the row, so rows of one table may address the object through
        // different keywords.
        const std::string target = std::string(rows.command(row)) + objectName;
        if (int err = writePropertyLine(text, target, head, format, value)) return err;
    }
    return 0;
}

}  // namespace trivex
