#include "ArgReaders.h"

#include "GLConstants.h"
#include "PropertyTable.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cstring>

namespace trivex {
namespace {

bool endOfCommand(int c) {
    return c == CMD_END || c == ';';
}

bool numberFollows(int c) {
    return c == CMD_NUMBER_NEXT || c == '-';
}

// A name or a string, looked up as a GL constant.
int readConstant(int next, double* value) {
    char text[TEXT_BUFFER_SIZE] = "";
    const int err = next == CMD_NAME_NEXT ? ParseCmdName(text) : ParseCmdString(text);
    if (err) return err;
    uint32_t constant = 0;
    const int found = lookupGLConstant(text, &constant);
    if (found == 0) *value = constant;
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
    for (int32_t i = 0; i < count; ++i)
        if (int err = parseDouble(&values[i])) return err;
    return 0;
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
