// Readers of the values of Trivex's command lines, on top of Vorn's
// old-style parsing of the command that it is handing to the plug-in:
// colours, numbers that may be written as GL constant names, lists of such
// values and colour-table names.
#pragma once

#include <cstdint>
#include <string>

namespace trivex {

// The end-of-value option word of list values: a "," or a "}" after the
// value is consumed.
constexpr int32_t kListValueEnd = 17;

// Consumes the next character when it is "=".
void skipEqualSign();

// A colour into four floats: "{r,g,b}" leaves alpha as it was, "{r,g,b,a}"
// sets it. Without "{" the result is ERR_BRACE_EXPECTED when one is
// required; otherwise the numbers are read all the same (and then the
// fourth must be there). 0 or a number reader's code.
int parseRGBA(float* r, float* g, float* b, float* a, bool braceRequired);

// One value that is a number or a GL constant name, without a leading
// comma. At the end of the command or at ";" nothing is read and that
// character's code (0 or ';') is the result.
int parseConstantOrNumber(double* value);

// One value of a comma-separated list: a leading "," is consumed, then as
// parseConstantOrNumber; the end character that the option word names
// (CMD_END_COMMA, CMD_END_PAREN, CMD_END_BRACE) is consumed after a number
// and after a constant name alike. An unknown name leaves the value as it
// was and gives ERR_UNKNOWN_GL_CONSTANT.
int parseListValue(double* value, int32_t endOption);

// parseListValue with kListValueEnd, into a double or an integer; the
// output changes only when a value was read. The integer is the number cut
// toward zero when the whole-number rule keeps it (wholeNumberOf); one it
// refuses (NaN, an infinity, beyond 32 bits) is ERR_BAD_PARAMETER.
int parseDouble(double* value);
int parseInt(int32_t* value);

// A plain number (ParseCmdNumber) into a whole-number field by the same
// rule: 0 and the number cut toward zero, ERR_BAD_PARAMETER for a number
// the rule refuses (the output unchanged), or the reader's code.
int parseWholeNumber(int32_t* value);

// A plain number that the command reads and passes over, held to the rule
// of every number all the same (a finite one): 0, ERR_BAD_PARAMETER, or
// the reader's code.
int readIgnoredNumber();

// count values as parseDouble, one after another; those the command does
// not give keep what values held.
int parseDoubles(double* values, int32_t count);

// The values of a list whose "{" is taken: numbers or GL constant names,
// separated by ",", up to the list's "}", which is consumed. At most count
// values; *given tells how many the list held, and the values after them
// keep what they held. ERR_BAD_VALUE when the list does not close after
// count values or the command ends inside it; a reader's code otherwise.
int parseValueList(double* values, int32_t count, int32_t* given);

// Consumes the next character when it is ",": the separator that may stand
// before a name or a wave in a value list.
void skipComma();

// A text of any length (a string in quotes, or a string expression) into
// text; ERR_TEXT_EXPECTED when none can be read there. Vorn's text service
// answers a missing text, a word that is no string and a quote left open
// alike, without a reason: each is a text that was expected (nothing ran
// out of memory).
int parseText(std::string& text);

// A name that Vorn knows as a colour table, copied into name (32 bytes);
// ERR_UNKNOWN_COLOR_TABLE otherwise; a reading code as it came.
int parseColorTableName(char* name);

}  // namespace trivex
