// The parse services of old-style operations. While a module handles an
// operation's command (message 3), the interpreter keeps that command's
// cursor (parseCursor()); each service reads the next piece of the command
// and advances it. Called with no command being parsed, the services answer
// as at the end of a command or fail with ERR_NOT_PARSING.
//
// The rules of this host:
// - Blanks before a piece are skipped, also by PeekCmdChar and TakeCmdChar.
// - The command ends at the end of its text, a carriage return, ";" or a
//   comment ("|", "//"); at its end PeekCmdChar and TakeCmdChar answer 0
//   and consume nothing.
// - PeekCmdChar answers -1 when a name follows (a letter, "_" or "'"), -2
//   when a number follows (a digit, or ".", "+" or "-" followed by a digit),
//   else the character itself.
// - Arguments are separated by ",": after a name, number, string, wave or
//   data-folder-and-name argument a following "," is consumed, so that a
//   module reads "a, b, 3" with three calls. Flags are separated by blanks;
//   after a flag's value nothing is consumed.
// - The option word of the number service (60) names the characters that
//   must end the number: 1 the "," between the numbers of an "(x,y)" pair,
//   2 a closing ")", 16 a closing "}". The one found is consumed; when none
//   of them follows, the result is ERR_EXPECTED_COMMA (option 1 alone) or
//   ERR_EXPECTED_CLOSE. An option word naming none of them reads the number
//   as the plain number service does. A module therefore takes the "(" of a
//   pair itself, reads x with option 1 and y with option 2, and checks the
//   "," between pairs itself.
// - The flag service (12) parses "/L" with a single letter L, in either
//   case, and answers L's place (from 1) in the allowed letters: 0 when no
//   "/" follows, FLAG_NOT_ALLOWED for a letter (or a longer word) that is not
//   allowed, FLAG_MALFORMED for a "/" without a letter. It leaves a "=" after
//   the letter for the module.
// - The flag number service (13) takes an optional "=" and reads a flag's
//   value: a number, a name, a call or a parenthesised expression, with an
//   optional sign.
// - The string services read a string expression; the buffer of service 18
//   receives at most 255 characters and a NUL, and a longer text gives 2006.
// - The name service (14) reads a standard name, a 'quoted' liberal name or
//   $text; 59 (";") at the end of the command, 458 when no name follows,
//   ERR_BAD_NAME for a name longer than 31 characters.
// - The data-folder-and-name service (124) reads "root:a:w", ":a:w", "w" or
//   $text. Option 1 lets the name be missing (nothing that starts a name,
//   a path or $text follows): the name is then empty and the folder the
//   current one.
#include "Errors.h"
#include "Evaluator.h"
#include "Interpreter.h"
#include "../Text.h"

#include "../Services.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"

#include <cmath>
#include <cstring>

namespace vorn::lang {
namespace {

enum : int32_t { END_ANSWER = 0, NAME_FOLLOWS = -1, NUMBER_FOLLOWS = -2 };
enum : int32_t { FLAG_NOT_ALLOWED = -1, FLAG_MALFORMED = -2 };
enum : int32_t { END_COMMA = 1, END_PAREN = 2, END_BRACE = 16 };
enum : int32_t { FOLDER_NAME_OPTIONAL = 1 };
constexpr ZULResult kAtEnd = ';';

// The longest text that a module's text buffer holds, without its NUL.
constexpr size_t kMaxBufferText = TEXT_BUFFER_SIZE - 1;

// The "," that separates an argument from the next one.
void takeSeparator(Cursor& c) {
    c.takeIf(',');
}

ZULResult peekChar(CallbackCall&) {
    Cursor* c = parseCursor();
    if (!c || c->atEnd()) return END_ANSWER;
    if (c->nameFollows()) return NAME_FOLLOWS;
    if (c->numberFollows()) return NUMBER_FOLLOWS;
    return static_cast<unsigned char>(c->peek());
}

ZULResult takeChar(CallbackCall&) {
    Cursor* c = parseCursor();
    if (!c || c->atEnd()) return END_ANSWER;
    return static_cast<unsigned char>(c->take());
}

ZULResult nextFlag(CallbackCall& call) {
    Cursor* c = parseCursor();
    if (!c || c->atEnd() || c->peek() != '/') return 0;
    c->take();
    // The flag's word follows the "/" directly.
    const size_t start = c->pos();
    size_t end = start;
    while (isNameChar(c->peekAt(end - start))) ++end;
    c->setPos(end);
    if (end == start || !isNameStart(c->text()[start])) return FLAG_MALFORMED;
    if (end - start != 1) return FLAG_NOT_ALLOWED;
    const char letter = upper(c->text()[start]);
    const char* allowed = textItem(call, 0);
    for (size_t i = 0; allowed && allowed[i]; ++i)
        if (upper(allowed[i]) == letter) return static_cast<ZULResult>(i + 1);
    return FLAG_NOT_ALLOWED;
}

ZULResult flagNumber(CallbackCall& call) {
    Cursor* c = parseCursor();
    double* out = pointerItem<double>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!out) return ERR_BAD_ITEM;
    c->takeIf('=');
    double v = 0;
    Evaluator e(*c);
    if (int32_t err = e.flagValue(v)) return err;
    *out = v;
    return 0;
}

ZULResult parseName(CallbackCall& call) {
    Cursor* c = parseCursor();
    char* buffer = pointerItem<char>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!buffer) return ERR_BAD_ITEM;
    buffer[0] = '\0';
    if (c->atEnd()) return kAtEnd;
    std::string name;
    Evaluator e(*c);
    if (int32_t err = e.nameOrReference(name)) return err;
    if (name.size() > data::MAX_NAME) return data::ERR_BAD_NAME;
    copyText(buffer, data::MAX_NAME + 1, name);
    takeSeparator(*c);
    return 0;
}

ZULResult parseNumber(CallbackCall& call) {
    Cursor* c = parseCursor();
    double* out = pointerItem<double>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!out) return ERR_BAD_ITEM;
    double v = 0;
    Evaluator e(*c);
    if (int32_t err = e.number(v)) return err;
    *out = v;
    takeSeparator(*c);
    return 0;
}

// The end of a number that the option word asks for.
int32_t takeNumberEnd(Cursor& c, int32_t option) {
    const int32_t ends = option & (END_COMMA | END_PAREN | END_BRACE);
    if (ends == 0) {
        takeSeparator(c);
        return 0;
    }
    const char ch = c.atEnd() ? '\0' : c.peek();
    if (((ends & END_COMMA) && ch == ',') || ((ends & END_PAREN) && ch == ')') ||
        ((ends & END_BRACE) && ch == '}')) {
        c.take();
        return 0;
    }
    return ends == END_COMMA ? ERR_EXPECTED_COMMA : ERR_EXPECTED_CLOSE;
}

ZULResult parseNumberOpt(CallbackCall& call) {
    Cursor* c = parseCursor();
    double* out = pointerItem<double>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!out) return ERR_BAD_ITEM;
    double v = 0;
    Evaluator e(*c);
    if (int32_t err = e.number(v)) return err;
    *out = v;
    return takeNumberEnd(*c, wordItem(call, 1));
}

ZULResult parseInteger(CallbackCall& call) {
    Cursor* c = parseCursor();
    auto* out = pointerItem<int32_t>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!out) return ERR_BAD_ITEM;
    double v = 0;
    Evaluator e(*c);
    if (int32_t err = e.number(v)) return err;
    // Truncated toward zero; it must fit 32 bits.
    v = std::trunc(v);
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return ERR_INDEX_RANGE;
    *out = static_cast<int32_t>(v);
    takeSeparator(*c);
    return 0;
}

// A string argument; an empty command has none.
int32_t stringArgument(Cursor& c, std::string& text) {
    if (c.atEnd()) return ERR_EXPECTED_STRING;
    Evaluator e(c);
    if (int32_t err = e.string(text)) return err;
    takeSeparator(c);
    return 0;
}

ZULResult parseString(CallbackCall& call) {
    Cursor* c = parseCursor();
    char* buffer = pointerItem<char>(call, 0);
    if (!c) return ERR_NOT_PARSING;
    if (!buffer) return ERR_BAD_ITEM;
    buffer[0] = '\0';
    std::string text;
    if (int32_t err = stringArgument(*c, text)) return err;
    copyText(buffer, kMaxBufferText + 1, text);
    return text.size() > kMaxBufferText ? ERR_STRING_TOO_LONG : 0;
}

ZULResult parseStringHandle(CallbackCall&) {
    Cursor* c = parseCursor();
    std::string text;
    if (!c || stringArgument(*c, text) != 0) return 0;
    return reinterpret_cast<ZULResult>(memory::handleFromBytes(text.data(), text.size()));
}

ZULResult parseWave(CallbackCall&) {
    Cursor* c = parseCursor();
    if (!c || c->atEnd()) return 0;
    data::Wave* w = nullptr;
    Evaluator e(*c);
    if (e.waveReference(w) != 0 || !w) return 0;
    takeSeparator(*c);
    return reinterpret_cast<ZULResult>(w->handle);
}

ZULResult checkEnd(CallbackCall&) {
    Cursor* c = parseCursor();
    if (!c) return ERR_NOT_PARSING;
    return c->atEnd() ? 0 : ERR_EXPECTED_END;
}

ZULResult atEnd(CallbackCall&) {
    Cursor* c = parseCursor();
    return !c || c->atEnd() ? 1 : 0;
}

// Whether a name, a data-folder path or $text starts at the cursor.
bool objectFollows(Cursor& c) {
    if (c.atEnd()) return false;
    const char ch = c.peek();
    return c.nameFollows() || ch == ':' || ch == '$';
}

ZULResult parseFolderAndName(CallbackCall& call) {
    Cursor* c = parseCursor();
    auto* folderOut = pointerItem<FolderHandle>(call, 0);
    char* buffer = pointerItem<char>(call, 1);
    const int32_t options = wordItem(call, 2);
    if (!c) return ERR_NOT_PARSING;
    if (!folderOut || !buffer) return ERR_BAD_ITEM;
    buffer[0] = '\0';
    if ((options & FOLDER_NAME_OPTIONAL) && !objectFollows(*c)) {
        *folderOut = reinterpret_cast<FolderHandle>(&data::current());
        return 0;
    }
    if (c->atEnd()) return ERR_EXPECTED_NAME;
    data::Folder* folder = nullptr;
    std::string name;
    Evaluator e(*c);
    if (int32_t err = e.folderAndName(folder, name)) return err;
    if (name.size() > data::MAX_NAME) return data::ERR_BAD_NAME;
    *folderOut = reinterpret_cast<FolderHandle>(folder);
    copyText(buffer, data::MAX_NAME + 1, name);
    takeSeparator(*c);
    return 0;
}

VORN_SERVICE(10, peekChar);
VORN_SERVICE(11, takeChar);
VORN_SERVICE(12, nextFlag);
VORN_SERVICE(13, flagNumber);
VORN_SERVICE(14, parseName);
VORN_SERVICE(16, parseNumber);
VORN_SERVICE(17, parseInteger);
VORN_SERVICE(18, parseString);
VORN_SERVICE(19, parseWave);
VORN_SERVICE(21, checkEnd);
VORN_SERVICE(60, parseNumberOpt);
VORN_SERVICE(73, parseStringHandle);
VORN_SERVICE(124, parseFolderAndName);
VORN_SERVICE(182, atEnd);

}  // namespace
}  // namespace vorn::lang
