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
// sets it; a colour whose list closes before its blue is short
// (ERR_DATA_FORMAT). Without "{" the result is ERR_BRACE_EXPECTED when one
// is required; otherwise the numbers are read all the same (and then the
// fourth must be there). 0 or a number reader's code.
int parseRGBA(float* r, float* g, float* b, float* a, bool braceRequired);

// Whether the next character of the command (PeekCmdChar) starts a number.
bool numberFollows(int c);

// One value that is a number or a GL constant name, without a leading
// comma. A name the command language reads as a number (NaN, Inf) is that
// number. At the end of the command or at ";" nothing is read and that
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

// count values as parseDouble, one after another. A braced list that
// closes (or a command that ends) before its last value (listClosed) is
// short: ERR_DATA_FORMAT.
int parseDoubles(double* values, int32_t count);

// Whether a braced list whose values are being read has closed before the
// value that would come next: its "}" is next, or the reader of the value
// before took it (a value's reader takes the "," after it, so a "," here
// is the command's own), or the command ends.
bool listClosed();

// The rule of every braced list of the command language ("{" values "}"),
// judged after its values are read and before anything is stored, so that
// a refused list changes nothing: readCode is the code of reading its
// values (ERR_DATA_FORMAT for a list that closed before its last value).
// With 0, the list must end there: its "}" next (taken here), or taken
// with the last value, or the end of the command; a value more makes it
// too long (ERR_BAD_VALUE). A short or long list is refused with a line in
// the history that names it (e.g. "SETOUTERBOX={...}") and, when takes is
// above 0, the number of values it takes. Any other code is returned as
// it came.
int judgeList(const char* list, int32_t takes, int readCode);

// The values of a list whose "{" is taken: numbers or GL constant names,
// separated by ",", up to the list's "}", which is consumed. At most count
// values; *given tells how many the list held, and the values after them
// keep what they held. ERR_BAD_VALUE when the list does not close after
// count values or the command ends inside it; a reader's code otherwise.
int parseValueList(double* values, int32_t count, int32_t* given);
// The same for a list that may close before its last value (the values
// after those it holds keep what they held), refusing a value more as
// judgeList refuses it (named list in its refusal): 0, ERR_BAD_VALUE, or a
// reader's code.
int parseLeadingValues(const char* list, double* values, int32_t count);
// The same for a list that takes exactly count values, judged as
// judgeList judges it (named list in its refusal): ERR_DATA_FORMAT for a
// list that closes before count values.
int parseWholeList(const char* list, double* values, int32_t count);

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
