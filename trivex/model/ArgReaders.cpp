#include "ArgReaders.h"

#include "GLConstants.h"
#include "PropertyTable.h"
#include "TrivexErrors.h"

#include <hostsupport/NumberText.h>
#include <hostsupport/ZULHost.h>

#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

bool endOfCommand(int c) {
    return c == CMD_END || c == ';';
}

// A name or a string, looked up as a GL constant. A name that is no GL
// constant but a number of the command language (NaN, Inf) is that
// number, as a number reader reads it where a value stands, so that the
// rule of every number judges it on this road as on the others.
int readConstant(int next, double* value) {
    char text[TEXT_BUFFER_SIZE] = "";
    const int err = next == CMD_NAME_NEXT ? ParseCmdName(text) : ParseCmdString(text);
    if (err) return err;
    uint32_t constant = 0;
    const int found = lookupGLConstant(text, &constant);
    if (found == 0) {
        *value = constant;
        return 0;
    }
    double number = 0;
    if (next == CMD_NAME_NEXT && ReadNumberText(text, &number) == NUMBER_TEXT_NUMBER) {
        *value = number;
        return 0;
    }
    return found;
}

// Consumes the character after a value when the option word names it.
void takeEndCharacter(int32_t endOption) {
    const int next = PeekCmdChar();
    if ((next == ',' && (endOption & CMD_END_COMMA)) ||
        (next == ')' && (endOption & CMD_END_PAREN)) ||
        (next == '}' && (endOption & CMD_END_BRACE)))
        TakeCmdChar();
}

}  // namespace

bool numberFollows(int c) {
    return c == CMD_NUMBER_NEXT || c == '-';
}

void skipEqualSign() {
    if (PeekCmdChar() == '=') TakeCmdChar();
}

int parseRGBA(float* r, float* g, float* b, float* a, bool braceRequired) {
    const bool braced = PeekCmdChar() == '{';
    if (braced)
        TakeCmdChar();
    else if (braceRequired)
        return ERR_BRACE_EXPECTED;
    float* const parts[3] = {r, g, b};
    for (float* part : parts) {
        // A colour whose list closes (or whose command ends) before its
        // blue is short.
        if (part != r && listClosed()) return ERR_DATA_FORMAT;
        double v = 0;
        if (int err = ParseCmdNumber(&v)) return err;
        *part = static_cast<float>(v);
    }
    if (PeekCmdChar() == '}') {
        TakeCmdChar();
        return 0;
    }
    // In braces the fourth number ends at the "}" (or a ","); without them
    // it is a plain argument, which may also end the command.
    double alpha = 0;
    if (int err = braced ? ParseCmdNumberOpt(&alpha, kListValueEnd) : ParseCmdNumber(&alpha))
        return err;
    *a = static_cast<float>(alpha);
    return 0;
}

int parseConstantOrNumber(double* value) {
    const int next = PeekCmdChar();
    if (endOfCommand(next)) return next;
    if (numberFollows(next)) return ParseCmdNumber(value);
    const int found = readConstant(next, value);
    if (found == 0 || found == ERR_UNKNOWN_GL_CONSTANT)
        if (PeekCmdChar() == ',') TakeCmdChar();
    return found;
}

int parseListValue(double* value, int32_t endOption) {
    if (PeekCmdChar() == ',') TakeCmdChar();
    const int next = PeekCmdChar();
    if (endOfCommand(next)) return next;
    if (numberFollows(next)) return ParseCmdNumberOpt(value, endOption);
    const int found = readConstant(next, value);
    if (found == 0 || found == ERR_UNKNOWN_GL_CONSTANT) takeEndCharacter(endOption);
    return found;
}

int parseDouble(double* value) {
    double v = *value;
    const int err = parseListValue(&v, kListValueEnd);
    if (err == 0) *value = v;
    return err;
}

int parseInt(int32_t* value) {
    double v = *value;
    if (int err = parseListValue(&v, kListValueEnd)) return err;
    return wholeNumberOf(v, value) ? 0 : ERR_BAD_PARAMETER;
}

int parseWholeNumber(int32_t* value) {
    double v = 0;
    if (int err = ParseCmdNumber(&v)) return err;
    return wholeNumberOf(v, value) ? 0 : ERR_BAD_PARAMETER;
}

int parseDoubles(double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && listClosed()) return ERR_DATA_FORMAT;
        if (int err = parseDouble(&values[i])) return err;
    }
    return 0;
}

bool listClosed() {
    const int next = PeekCmdChar();
    return next == '}' || next == ',' || endOfCommand(next);
}

int judgeList(const char* list, int32_t takes, int readCode) {
    const char* fault = nullptr;
    int code = readCode;
    if (readCode == ERR_DATA_FORMAT) {
        fault = "fewer";
    } else if (readCode == 0) {
        const int next = PeekCmdChar();
        if (next == '}') {
            TakeCmdChar();
        } else if (next != ',' && !endOfCommand(next)) {
            fault = "more";
            code = ERR_BAD_VALUE;
        }
    }
    if (!fault) return code;
    char line[200];
    if (takes > 0)
        std::snprintf(line, sizeof line,
                      "%.80s takes %d values: the list given holds %s, and nothing is changed.\r",
                      list, takes, fault);
    else
        std::snprintf(line, sizeof line,
                      "%.80s: the list given holds %s values than it takes, and nothing is "
                      "changed.\r",
                      list, fault);
    ZULHistoryNotice(line);
    return code;
}

int parseValueList(double* values, int32_t count, int32_t* given) {
    *given = 0;
    for (;;) {
        if (PeekCmdChar() == '}') {
            TakeCmdChar();
            return 0;
        }
        if (*given == count) return ERR_BAD_VALUE;
        if (PeekCmdChar() == ',') TakeCmdChar();
        const int next = PeekCmdChar();
        if (endOfCommand(next)) return ERR_BAD_VALUE;
        double value = 0;
        // A number takes the "," after it; a constant name leaves it for
        // the next round.
        const int err = numberFollows(next) ? ParseCmdNumber(&value) : readConstant(next, &value);
        if (err) return err;
        values[(*given)++] = value;
    }
}

namespace {

// Whether the reading of a list's values (parseValueList's code, given
// of count) stopped at a value more, which judgeList then names.
bool stoppedBeforeAValueMore(int err, int32_t given, int32_t count) {
    return err == ERR_BAD_VALUE && given == count && !endOfCommand(PeekCmdChar());
}

}  // namespace

int parseWholeList(const char* list, double* values, int32_t count) {
    int32_t given = 0;
    int err = parseValueList(values, count, &given);
    if (stoppedBeforeAValueMore(err, given, count)) {
        err = 0;
    } else if ((err == ERR_BAD_VALUE && endOfCommand(PeekCmdChar())) ||
               (err == 0 && given < count)) {
        // Closed, or the command ended, before its last value.
        err = given < count ? ERR_DATA_FORMAT : err;
    }
    return judgeList(list, count, err);
}

int parseLeadingValues(const char* list, double* values, int32_t count) {
    int32_t given = 0;
    const int err = parseValueList(values, count, &given);
    return stoppedBeforeAValueMore(err, given, count) ? judgeList(list, count, 0) : err;
}

int readIgnoredNumber() {
    double ignored = 0;
    if (int err = ParseCmdNumber(&ignored)) return err;
    return numberKept(valueFormat::exactDouble, ignored) ? 0 : ERR_BAD_PARAMETER;
}

void skipComma() {
    if (PeekCmdChar() == ',') TakeCmdChar();
}

int parseText(std::string& text) {
    TextHandle handle = ParseCmdStringHandle();
    if (!handle) return ERR_TEXT_EXPECTED;
    text.assign(*handle, static_cast<size_t>(GetHandleSize(handle)));
    DisposeHandle(handle);
    return 0;
}

int parseColorTableName(char* name) {
    char text[NAME_BUFFER_SIZE] = "";
    if (int err = ParseCmdName(text)) return err;
    void* table = nullptr;
    if (FindColorTable(text, &table) != 0 || !table) return ERR_UNKNOWN_COLOR_TABLE;
    std::strcpy(name, text);
    return 0;
}

}  // namespace trivex
