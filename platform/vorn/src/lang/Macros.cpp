/*
 * Cuts procedure text into procedures and loose command lines and runs both, line by line.
 * splitProcedureText makes the pieces; runCommandText runs them in written order,
 * loadProcedureText stores the procedures before running the loose lines, and callProcedure looks
 * a stored one up by name. These roads meet in runBlock, which handles if, endif and return itself
 * and hands other lines to runLine and so to runStatement. Two pieces of state are shared: the
 * call depth and the current frame, both held by scope objects so that an early return restores
 * them.
 */
#include "Macros.h"

#include "Cursor.h"
#include "Errors.h"
#include "Evaluator.h"
#include "Interpreter.h"
#include "Nesting.h"
#include "../Text.h"
#include "vorn/Data.h"
#include "vorn/Host.h"

#include <cmath>
#include <set>

namespace vorn::lang {
namespace {

// Procedures may call procedures, and a text run by Execute may run
// Execute again; a macro that calls itself, or a text that executes itself,
// stops here instead of exhausting the stack.
constexpr int kMaxCallDepth = 64;
// runDefinition and runCommandText both count here, so a macro that reaches itself through
// runCommandText uses two levels a round and is stopped after 32 rounds.
int callDepth = 0;  // a level held while a procedure or an Execute text runs

Frame*& activeFrame() {
    static Frame* frame = nullptr;
    return frame;
}

// A carriage return, a line feed or the pair ends one line, and blank lines are kept: "a\r\nb"
// gives "a" and "b", "a\r\rb" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    // Text that ends with a line break gets no extra empty line after it.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The first word of a line in upper case, with the cursor after it; empty
// when the line does not begin with a name.
std::string leadingWord(Cursor& c) {
    std::string word;
    // The quote is tested first, so a quoted name such as 'End' is not taken for a keyword.
    if (c.peek() == '\'' || !c.name(word)) return {};
    return upper(word);
}

std::string trimmedLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The character right after the word decides: "if(a)" and "if (a)" count, "if=3" does not.
bool isIfLine(const std::string& line) {
    Cursor c(line);
    if (leadingWord(c) != "IF") return false;
    const char next = c.peekAt(0);
    return next == '(' || next == ' ' || next == '\t';
}

// The word must be passed in upper case, since leadingWord returns it so.
bool isWordLine(const std::string& line, const char* word) {
    Cursor c(line);
    return leadingWord(c) == word && c.atEnd();
}

bool isEndLine(const std::string& line) {
    return isWordLine(line, "END") || isWordLine(line, "ENDMACRO");
}

// "Window NAME() : SUBTYPE", "Macro NAME(a, b)" or "Function NAME(a)":
// 1 when the line is a header (filled in), 0 when it is none, or an error
// for a header that is malformed.
int32_t readHeader(const std::string& line, Definition& d) {
    // Once the keyword matches, the line can no longer be a plain command: whatever does not fit
    // after it is an error, and d may then be partly filled.
    Cursor c(line);
    const std::string kind = leadingWord(c);
    if (kind == "WINDOW")
        d.kind = Definition::Kind::Window;
    else if (kind == "MACRO")
        d.kind = Definition::Kind::Macro;
    else if (kind == "FUNCTION")
        d.kind = Definition::Kind::Function;
    else
        return 0;
    if (!c.name(d.name) || !c.takeIf('(')) return ERR_SYNTAX;
    d.params.clear();
    if (!c.takeIf(')')) {
        // A name must follow each comma, so "(a, b)" gives two parameters and "(a,)" fails with
        // ERR_EXPECTED_NAME.
        for (;;) {
            std::string param;
            if (!c.name(param)) return ERR_EXPECTED_NAME;
            d.params.push_back(param);
            if (c.takeIf(')')) break;
            if (!c.takeIf(',')) return ERR_EXPECTED_CLOSE;
        }
    }
    // The subtype is checked for form but not kept.
    if (c.takeIf(':')) {
        std::string subtype;
        if (!c.name(subtype)) return ERR_EXPECTED_NAME;
    }
    return c.atEnd() ? 1 : ERR_EXPECTED_END;
}

// The parameters that "String" lines of the body declare as texts; the
// others are numbers.
std::set<std::string> stringParameters(const Definition& d) {
    std::set<std::string> params;
    for (const std::string& p : d.params) params.insert(upper(p));
    std::set<std::string> strings;
    // The body is scanned as text before it runs, so a declaration inside an if block counts even
    // when that block is skipped.
    for (const std::string& line : d.body) {
        Cursor c(line);
        if (leadingWord(c) != "STRING") continue;
        // The list ends at a name followed by "=": with parameters a and b, the line String a,
        // b="x" marks a alone.
        do {
            std::string name;
            if (!c.name(name) || c.peek() == '=') break;
            if (params.count(upper(name))) strings.insert(upper(name));
        } while (c.takeIf(','));
    }
    return strings;
}

// "$name" of a local string becomes the string's text, outside quoted
// texts, before the line is read as commands.
std::string substituteLocals(const std::string& line, Frame& frame) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (inString) {
            // A backslash is copied together with the character after it, so \" does not end the
            // quoted text.
            out += ch;
            if (ch == '\\' && i + 1 < line.size())
                out += line[++i];
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        if (ch == '$' && i + 1 < line.size() && isNameStart(line[i + 1])) {
            size_t end = i + 1;
            while (end < line.size() && isNameChar(line[end])) ++end;
            // With a local string w holding wave0, "Display $w" becomes "Display wave0". An
            // unknown name or a numeric local leaves the "$" in place for the statement to read.
            const Value* v = frame.find(line.substr(i + 1, end - i - 1));
            if (v && v->isString()) {
                out += v->text;
                // The loop's own step then lands just after the name; the inserted text is not
                // searched for further "$" names.
                i = end - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

int32_t runLine(const std::string& line) {
    Frame* frame = currentFrame();
    // Substitution is done once for the whole line, before it is split, so it uses the values the
    // locals hold when the line starts.
    const std::string text = frame ? substituteLocals(line, *frame) : line;
    for (const std::string& statement : statements(text)) {
        Cursor c(statement);
        if (int32_t err = runStatement(c)) return err;
    }
    return 0;
}

// Runs lines in order with their if/endif blocks; "return" ends the run.
// On failure, failed is the index of the line that failed.
int32_t runBlock(const std::vector<std::string>& lines, size_t& failed) {
    // Counts the if blocks that were entered and still wait for their endif.
    int open = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Set before the line is tried, and untouched by the skip below, so a missing endif of a
        // false condition is reported at its if line.
        failed = i;
        const std::string& line = lines[i];
        if (isIfLine(line)) {
            Cursor c(line);
            leadingWord(c);
            Evaluator e(c);
            double condition = 0;
            if (int32_t err = e.number(condition)) return err;
            if (!c.atEnd()) return ERR_EXPECTED_END;
            // NaN counts as false; it needs its own test because NaN != 0 is true.
            if (condition != 0 && !std::isnan(condition)) {
                ++open;
                continue;
            }
            // Skip to the matching endif.
            int depth = 1;
            // Nested blocks are counted, not evaluated: for if, if, endif, endif the depth goes 1,
            // 2, 1, 0, and i ends on the matching endif.
            while (depth > 0 && ++i < lines.size()) {
                if (isIfLine(lines[i]))
                    ++depth;
                else if (isWordLine(lines[i], "ENDIF"))
                    --depth;
            }
            if (depth > 0) return ERR_MISSING_ENDIF;
            continue;
        }
        if (isWordLine(line, "ENDIF")) {
            if (open == 0) return ERR_UNMATCHED_ENDIF;
            --open;
            continue;
        }
        // Leaving from inside an open if is no error, so open is not checked here.
        if (isWordLine(line, "RETURN")) return 0;
        if (int32_t err = runLine(line)) return err;
    }
    return open > 0 ? ERR_MISSING_ENDIF : 0;
}

int32_t runDefinition(const Definition& d, const std::vector<Value>& args) {
    // Kind, argument count and depth are checked before a frame is made current, so a refused call
    // runs no line and adds nothing to the history.
    if (d.kind == Definition::Kind::Function) return ERR_UNKNOWN_FUNCTION;
    if (args.size() != d.params.size()) return ERR_ARGUMENT_COUNT;
    if (callDepth >= kMaxCallDepth) return ERR_CALLS_TOO_DEEP;
    const std::set<std::string> strings = stringParameters(d);
    Frame frame;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool text = strings.count(upper(d.params[i])) != 0;
        if (text && !args[i].isString()) return ERR_EXPECTED_STRING;
        if (!text && !args[i].isNumber()) return ERR_EXPECTED_NUMBER;
        frame.set(d.params[i], args[i]);
    }
    // The frame is declared before its scope and so outlives it; the caller's frame is current
    // again before this one is destroyed.
    FrameScope scope(&frame);
    const NestingLevel level(callDepth);
    size_t failed = 0;
    // ERR_CALLS_TOO_DEEP gets no history line, as each of the many open levels would add one.
    const int32_t err = runBlock(d.body, failed);
    // Where a procedure stopped, as Vorn shows it, innermost first.
    if (err && failed < d.body.size() && err != ERR_CALLS_TOO_DEEP)
        appendHistory("  in " + d.name + ": " + trimmedLine(d.body[failed]) + "\r");
    return err;
}

// Runs the command lines gathered so far as one block and empties them.
int32_t flush(std::vector<std::string>& lines) {
    // A block must close within its batch, so an if cannot span a procedure written between loose
    // lines. The batch is emptied on failure too.
    size_t failed = 0;
    const int32_t err = runBlock(lines, failed);
    lines.clear();
    return err;
}

}  // namespace

// The pointer stays valid while other locals are added, since map entries do not move, but not
// beyond the frame's life.
Value* Frame::find(const std::string& name) {
    auto it = locals_.find(upper(name));
    return it == locals_.end() ? nullptr : &it->second;
}

void Frame::set(const std::string& name, Value value) {
    locals_[upper(name)] = std::move(value);
}

Frame* currentFrame() {
    return activeFrame();
}

// Scopes must end in the reverse order of their making, as each puts back the frame it found.
FrameScope::FrameScope(Frame* frame) : saved_(activeFrame()) {
    activeFrame() = frame;
}

FrameScope::~FrameScope() {
    activeFrame() = saved_;
}

int32_t splitProcedureText(const std::string& text, std::vector<TextPiece>& out) {
    const std::vector<std::string> lines = linesOf(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextPiece piece;
        const int32_t header = readHeader(lines[i], piece.definition);
        // Anything but 0 and 1 is an error code; pieces found before it stay in out.
        if (header < 0 || header > 1) return header;
        if (header == 0) {
            piece.line = lines[i];
            out.push_back(std::move(piece));
            continue;
        }
        piece.isDefinition = true;
        Definition& d = piece.definition;
        // Lines are joined again with a carriage return whatever break they had, giving a text
        // that findProcedure can split once more.
        d.text = lines[i] + "\r";
        size_t j = i + 1;
        // The first end line closes the procedure whatever its kind, and a header met before it is
        // just a body line.
        for (; j < lines.size() && !isEndLine(lines[j]); ++j) {
            d.body.push_back(lines[j]);
            d.text += lines[j] + "\r";
        }
        if (j == lines.size()) return ERR_MISSING_END;
        d.text += lines[j] + "\r";
        i = j;
        out.push_back(std::move(piece));
    }
    return 0;
}

int32_t runCommandText(const std::string& text) {
    if (callDepth >= kMaxCallDepth) return ERR_CALLS_TOO_DEEP;
    const NestingLevel level(callDepth);
    std::vector<TextPiece> pieces;
    // The whole text is split before anything runs, so a malformed header or a missing end stops
    // it with no command executed.
    if (int32_t err = splitProcedureText(text, pieces)) return err;
    FrameScope global(nullptr);
    std::vector<std::string> lines;
    for (const TextPiece& piece : pieces) {
        if (!piece.isDefinition) {
            lines.push_back(piece.line);
            continue;
        }
        // Lines written before a procedure must run before it, so the batch is flushed first. The
        // procedure gets no arguments; one that declares parameters fails with ERR_ARGUMENT_COUNT.
        if (int32_t err = flush(lines)) return err;
        if (int32_t err = runDefinition(piece.definition, {})) return err;
    }
    return flush(lines);
}

int32_t loadProcedureText(const std::string& text) {
    std::vector<TextPiece> pieces;
    if (int32_t err = splitProcedureText(text, pieces)) return err;
    std::vector<std::string> lines;
    for (const TextPiece& piece : pieces) {
        if (piece.isDefinition)
            setProcedureText(piece.definition.name, piece.definition.text);
        else if (piece.line.find_first_not_of(" \t") != std::string::npos &&
                 piece.line[piece.line.find_first_not_of(" \t")] != '#')  // #pragma and the like
            lines.push_back(piece.line);
    }
    // By now the procedures are stored, so a loose line can call one written further down. They
    // stay stored if a line fails.
    FrameScope global(nullptr);
    size_t failed = 0;
    return runBlock(lines, failed);
}

bool findProcedure(const std::string& name, Definition& out) {
    // Each lookup splits the stored texts afresh, passes over those that do not split, and takes
    // the first match. The name in the header counts, not the one the text is stored under.
    for (const std::string& stored : procedureNames()) {
        const std::optional<std::string> text = procedureText(stored);
        std::vector<TextPiece> pieces;
        if (!text || splitProcedureText(*text, pieces) != 0) continue;
        for (TextPiece& piece : pieces) {
            if (piece.isDefinition && data::namesEqual(piece.definition.name, name)) {
                out = std::move(piece.definition);
                return true;
            }
        }
    }
    return false;
}

int32_t callProcedure(const std::string& name, const std::vector<Value>& args, bool& found) {
    Definition d;
    // The result is 0 both for success and for a missing procedure, so callers must look at found.
    // The definition is a local copy, which keeps the body intact while it runs.
    found = findProcedure(name, d) && d.kind != Definition::Kind::Function;
    return found ? runDefinition(d, args) : 0;
}

}  // namespace vorn::lang
