#include "Interpreter.h"

#include "Builtins.h"
#include "Errors.h"
#include "Evaluator.h"
#include "Functions.h"
#include "Macros.h"
#include "OperationQueue.h"
#include "../Text.h"
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorn::lang {
namespace {

// Old-style operations parse through the callbacks while message 3 runs;
// an operation may run commands of its own, so the cursors nest.
std::vector<Cursor*>& parseStack() {
    static auto* stack = new std::vector<Cursor*>;
    return *stack;
}

enum : int32_t { CATEGORY_TEMPLATE = 0x40 };

}  // namespace

// Splits a command line into statements at ";" outside strings, quotes and
// brackets; a comment ends the line.
std::vector<std::string> statements(const std::string& line) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    bool inString = false, inQuote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (inString) {
            current += ch;
            if (ch == '\\' && i + 1 < line.size())
                current += line[++i];
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (inQuote) {
            current += ch;
            if (ch == '\'') inQuote = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '\'')
            inQuote = true;
        else if (ch == '(' || ch == '[' || ch == '{')
            ++depth;
        else if (ch == ')' || ch == ']' || ch == '}')
            --depth;
        else if (ch == '|' || (ch == '/' && i + 1 < line.size() && line[i + 1] == '/') ||
                 ch == '\r' || ch == '\n')
            break;
        else if (ch == ';' && depth <= 0) {
            out.push_back(trimmed(current));
            current.clear();
            continue;
        }
        current += ch;
    }
    out.push_back(trimmed(current));
    return out;
}

namespace {

int32_t runOldStyle(ZulModule& module, int index, Cursor& c) {
    parseStack().push_back(&c);
    const ZULResult r = module.sendMessage(MSG_COMMAND, {0, static_cast<ZULItem>(index)});
    parseStack().pop_back();
    if (r != 0) setLastErrorModule(&module);
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t assignWave(data::Wave& w, Cursor& c) {
    const size_t start = c.pos();
    WaveHandle h = w.handle;
    const std::array<int32_t, 4> sizes = waveDimSizes(h);
    const int dims = waveDimCount(h);
    const int32_t points = wavePoints(h);
    const bool text = waveNumType(h) == NT_TEXT;
    for (int32_t n = 0; n < points; ++n) {
        PointContext pc;
        std::array<int32_t, 4> index{};
        int32_t rest = n;
        for (int d = 0; d < dims; ++d) {
            const auto k = static_cast<size_t>(d);
            index[k] = rest % sizes[k];
            rest /= sizes[k];
            pc.index[k] = index[k];
            double delta = 1, offset = 0;
            waveDimScale(h, d, delta, offset);
            pc.scaled[k] = offset + index[k] * delta;
        }
        c.setPos(start);
        Evaluator e(c, &pc);
        Value v;
        if (int32_t err = e.expression(v)) return err;
        if (text != v.isString()) return text ? ERR_EXPECTED_STRING : ERR_EXPECTED_NUMBER;
        if (int32_t err = writeWavePoint(w, index, v.re, v.im, &v.text)) return err;
    }
    if (points == 0) {
        // A wave of no points still has its expression judged as at a
        // first point: p, q, x ... are known, and its kind must fit the
        // wave.
        PointContext pc;
        for (int d = 0; d < dims; ++d) {
            double delta = 1, offset = 0;
            waveDimScale(h, d, delta, offset);
            pc.scaled[static_cast<size_t>(d)] = offset;
        }
        Evaluator e(c, &pc);
        Value v;
        if (int32_t err = e.expression(v)) return err;
        if (text != v.isString()) return text ? ERR_EXPECTED_STRING : ERR_EXPECTED_NUMBER;
    }
    data::noteWaveModified(w);
    return 0;
}

namespace {

int32_t assignPoint(data::Wave& w, Cursor& c) {
    std::array<int32_t, 4> index{};
    int dims = 0;
    while (c.peekAt(0) == '[') {
        if (dims == 4) return ERR_SYNTAX;
        c.setPos(c.pos() + 1);
        double i = 0;
        Evaluator e(c);
        if (int32_t err = e.number(i)) return err;
        if (!c.takeIf(']')) return ERR_EXPECTED_CLOSE;
        if (!std::isfinite(i)) return ERR_INDEX_RANGE;
        index[static_cast<size_t>(dims++)] = static_cast<int32_t>(std::floor(i + 0.5));
    }
    if (!c.takeIf('=')) return ERR_EXPECTED_EQUALS;
    Evaluator e(c);
    Value v;
    if (int32_t err = e.expression(v)) return err;
    if ((waveNumType(w.handle) == NT_TEXT) != v.isString())
        return v.isString() ? ERR_EXPECTED_NUMBER : ERR_EXPECTED_STRING;
    if (!c.atEnd()) return ERR_EXPECTED_END;
    if (int32_t err = writeWavePoint(w, index, v.re, v.im, &v.text)) return err;
    data::noteWaveModified(w);
    return 0;
}

// "wave = expression" as a command of its own: refused anywhere, half-way
// through the points or at its end, it leaves the wave as it was.
int32_t assignWholeWave(data::Wave& w, Cursor& c) {
    data::KeptWave kept;
    if (int32_t err = data::keepWave(w, kept)) return err;
    int32_t err = assignWave(w, c);
    if (!err && !c.atEnd()) err = ERR_EXPECTED_END;
    if (err) data::restoreWave(w, kept);
    return err;
}

// Reads past a bracketed part, "(...)" or "[...]", to its closing bracket,
// over the brackets, texts and quoted names inside it. False when it is
// not closed; calls is set when a name inside it is followed by "(".
bool skipBracketed(Cursor& c, bool& calls) {
    const std::string& text = c.text();
    int depth = 0;
    for (size_t i = c.pos(); i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"' || ch == '\'') {
            for (++i; i < text.size() && text[i] != ch; ++i)
                if (ch == '"' && text[i] == '\\') ++i;
            if (i >= text.size()) return false;
        } else if (ch == '(' || ch == '[' || ch == '{') {
            if (ch == '(' && i > 0 && (isNameChar(text[i - 1]) || text[i - 1] == '\''))
                calls = true;
            ++depth;
        } else if ((ch == ')' || ch == ']' || ch == '}') && --depth == 0) {
            c.setPos(i + 1);
            return true;
        }
    }
    return false;
}

// Reads past one operand with its signs: a number, a text, a bracketed
// expression, or a name (with its folder path, the "$" references before
// it, and the call or the indexes after it), as the evaluator reads them.
// calls is set when the operand holds a call.
bool skipOperand(Cursor& c, bool& calls) {
    for (char ch = c.peek(); ch == '-' || ch == '+' || (ch == '!' && c.peekAt(1) != '=');
         ch = c.peek())
        c.take();
    bool reference = false;
    while (c.takeIf('$')) reference = true;
    const char ch = c.peek();
    if (ch == '(') {
        if (!skipBracketed(c, calls)) return false;
    } else if (ch == '"') {
        c.take();
        for (char t = c.peekAt(0); t != '"'; t = c.peekAt(0)) {
            if (t == '\0') return false;
            c.setPos(c.pos() + (t == '\\' ? 2 : 1));
        }
        c.setPos(c.pos() + 1);
    } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') {
        const char* start = c.text().c_str() + c.pos();
        char* end = nullptr;
        if (start[0] == '0' && (start[1] == 'x' || start[1] == 'X'))
            std::strtoull(start + 2, &end, 16);
        else
            std::strtod(start, &end);
        if (end == start) return false;
        c.setPos(c.pos() + static_cast<size_t>(end - start));
        return true;
    } else {
        auto colons = [&c] {
            while (c.peekAt(0) == ':') c.setPos(c.pos() + 1);
        };
        if (ch == ':') colons();
        std::string part;
        if (!c.name(part)) return false;
        while (c.peekAt(0) == ':') {
            colons();
            if (!c.name(part)) return false;
        }
        if (c.peekAt(0) == '#') {
            c.setPos(c.pos() + 1);
            if (!c.name(part)) return false;
        }
        reference = true;
    }
    if (!reference) return true;
    if (c.peekAt(0) == '(') {
        calls = true;
        if (!skipBracketed(c, calls)) return false;
    }
    while (c.peekAt(0) == '[')
        if (!skipBracketed(c, calls)) return false;
    return true;
}

// Reads past an expression without evaluating it: nothing is called and no
// name is looked up. False when no expression starts at the cursor; calls
// is set when the expression holds a call of a function or procedure.
bool skipExpression(Cursor& c, bool& calls) {
    for (;;) {
        if (!skipOperand(c, calls)) return false;
        const char a = c.peek();
        const char b = c.peekAt(1);
        if ((a == '|' && b == '|') || (a == '&' && b == '&') ||
            ((a == '=' || a == '!' || a == '<' || a == '>') && b == '='))
            c.setPos(c.pos() + 2);
        else if (a == '<' || a == '>' || a == '+' || a == '-' || a == '*' || a == '^' ||
                 (a == '/' && b != '/'))
            c.setPos(c.pos() + 1);
        else
            return true;
    }
}

// "name = expression" for a variable or a wave, "wave[i] = expression", or
// a bare expression such as a function call. The whole statement is read
// before the value is stored: text left after it stores nothing.
int32_t assignment(Cursor& c) {
    const size_t start = c.pos();
    Evaluator e(c);
    // A local of the running procedure.
    std::string localName;
    if (Frame* frame = currentFrame(); frame && c.name(localName)) {
        if (Value* local = frame->find(localName); local && c.peek() == '=' && c.peekAt(1) != '=') {
            c.take();
            Value v;
            if (int32_t err = e.expression(v)) return err;
            if (v.isString() != local->isString())
                return local->isString() ? ERR_EXPECTED_STRING : ERR_EXPECTED_NUMBER;
            if (!c.atEnd()) return ERR_EXPECTED_END;
            *local = std::move(v);
            return 0;
        }
        c.setPos(start);
    }
    data::Folder* folder = nullptr;
    std::string name;
    if (e.folderAndName(folder, name) == 0) {
        const data::ObjectRef r = data::findObject(*folder, name);
        if (r.kind == data::KIND_WAVE) {
            if (c.peekAt(0) == '[') return assignPoint(*r.wave, c);
            if (c.takeIf('=')) return assignWholeWave(*r.wave, c);
        } else if (r.kind == data::KIND_NUMVAR && c.peek() == '=' && c.peekAt(1) != '=') {
            c.take();
            Value v;
            if (int32_t err = e.expression(v)) return err;
            if (!v.isNumber()) return ERR_EXPECTED_NUMBER;
            if (!c.atEnd()) return ERR_EXPECTED_END;
            r.numVar->re = v.re;
            r.numVar->im = r.numVar->complex ? v.im : 0;
            data::noteChange(*folder, data::CHANGE_VALUES);
            return 0;
        } else if (r.kind == data::KIND_STRVAR && c.peek() == '=' && c.peekAt(1) != '=') {
            c.take();
            std::string text;
            if (int32_t err = e.string(text)) return err;
            if (!c.atEnd()) return ERR_EXPECTED_END;
            data::setStrVarText(*r.strVar, text);
            data::noteChange(*folder, data::CHANGE_VALUES);
            return 0;
        } else if (!r && c.peek() == '=' && c.peekAt(1) != '=') {
            return ERR_UNKNOWN_NAME;
        }
    }
    // An expression alone that calls a procedure or a function runs for what
    // the call does: it is read to its end first, so that text after it
    // refuses the statement before anything is called.
    c.setPos(start);
    bool calls = false;
    if (skipExpression(c, calls) && calls && !c.atEnd()) return ERR_EXPECTED_END;
    c.setPos(start);
    Value ignored;
    return e.expression(ignored);
}

}  // namespace

Cursor* parseCursor() {
    return parseStack().empty() ? nullptr : parseStack().back();
}

int32_t runStatement(Cursor& c) {
    setLastErrorModule(nullptr);
    setUnknownCallName(std::string());
    if (c.atEnd()) return 0;
    const size_t start = c.pos();
    std::string word;
    if (c.name(word)) {
        if (const BuiltInCommand* command = findBuiltInCommand(word)) {
            if (int32_t err = command->run(c)) return err;
            return c.atEnd() ? 0 : ERR_EXPECTED_END;
        }
        int index = -1;
        if (ZulModule* m = ZulModule::findOperation(word, index)) {
            const OperationEntry& op = m->resources().operations[static_cast<size_t>(index)];
            const int32_t err = (op.category & CATEGORY_TEMPLATE)
                                    ? runTemplateOperation(*m, index, c)
                                    : runOldStyle(*m, index, c);
            if (err != 0) setLastErrorModule(m);
            return err;
        }
    }
    c.setPos(start);
    if (int32_t err = assignment(c)) return err;
    return c.atEnd() ? 0 : ERR_EXPECTED_END;
}

}  // namespace vorn::lang

namespace vorn {

bool isBuiltInName(const std::string& name) {
    return lang::findBuiltInCommand(name) != nullptr || lang::isBuiltInFunction(name);
}

int executeCommand(const std::string& command, bool echo) {
    // Command lines (typed, or sent by a module) run at global scope, also
    // while a procedure runs.
    lang::BusyScope busy;
    lang::FrameScope global(nullptr);
    if (echo) appendHistory("> " + command + "\r");
    for (const std::string& statement : lang::statements(command)) {
        lang::Cursor c(statement);
        if (int32_t err = lang::runStatement(c)) return err;
    }
    return 0;
}

int executeCommandReportingError(const std::string& command, bool echo) {
    const int err = executeCommand(command, echo);
    if (err) appendHistory("  Error: " + commandErrorText(err) + "\r");
    return err;
}

int loadProcedures(const std::string& text) {
    return lang::loadProcedureText(text);
}

int loadProcedureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return VORN_ERR_PROCEDURE_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    return loadProcedures(text.str());
}

}  // namespace vorn
