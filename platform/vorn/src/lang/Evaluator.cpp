/*
 * Reads an expression from the cursor and works out its value in the same pass, by recursive
 * descent with no tree in between. Control runs from the loosest operators to the tightest:
 * logicalOr, logicalAnd, comparison, additive, multiplicative, unary, power, primary; a bracket in
 * primary starts again at the top. The reading methods return 0 or an error code and deliver the
 * value through an output argument, which may hold a partial result after a failure. They share
 * one cursor, so the text of an operand cannot be passed over without evaluating it.
 */
#include "Evaluator.h"

#include "Errors.h"
#include "Functions.h"
#include "Macros.h"
#include "Nesting.h"
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vorn::lang {
namespace {

// A complex number is true when either part is non-zero. NaN is true as well, since it compares
// unequal to 0.
bool truthy(const Value& v) {
    return v.re != 0 || v.im != 0;
}

// The result serves both as an error code to return and as a condition, where non-zero means "not
// a number".
int32_t needNumber(const Value& v) {
    return v.isNumber() ? 0 : ERR_EXPECTED_NUMBER;
}

// The levels of the expressions being read, over every evaluator at work
// (a level is held while its operand is read): a procedure that an
// expression calls reads its own expressions deeper still on the same
// stack. Commands are read on the host's main thread.
int openLevels = 0;

// Callers take their own level before asking, so a count equal to the limit still passes.
bool tooDeep() {
    return openLevels > kMaxExpressionLevels;
}

// The data address and the number of points of a wave.
struct WaveData {
    int32_t type = 0;
    int32_t points = 0;
    std::array<int32_t, 4> sizes{};
    const char* data = nullptr;
};

}  // namespace

int32_t Evaluator::expression(Value& out) {
    return logicalOr(out);
}

// The output is assigned only after the value has proved to be a number, so the caller's earlier
// value survives an error.
int32_t Evaluator::number(double& out) {
    Value v;
    if (int32_t err = expression(v)) return err;
    if (int32_t err = needNumber(v)) return err;
    out = v.re;
    return 0;
}

int32_t Evaluator::string(std::string& out) {
    Value v;
    if (int32_t err = expression(v)) return err;
    if (!v.isString()) return ERR_EXPECTED_STRING;
    out = v.text;
    return 0;
}

// Reads a sign and one primary, not a full expression, because a "/" after the value begins the
// next flag: in /W=5/T the full expression would try to divide 5 by T. A computed value therefore
// needs brackets, as in /W=(2*3).
int32_t Evaluator::flagValue(double& out) {
    bool negative = false;
    if (c_.takeIf('-'))
        negative = true;
    else
        c_.takeIf('+');
    Value v;
    if (int32_t err = primary(v)) return err;
    if (int32_t err = needNumber(v)) return err;
    out = negative ? -v.re : v.re;
    return 0;
}

int32_t Evaluator::logicalOr(Value& v) {
    if (int32_t err = logicalAnd(v)) return err;
    // peek has to run before peekAt, as it moves past the blanks from which the offset is counted.
    // A single "|" is left unread, since it begins a comment.
    while (c_.peek() == '|' && c_.peekAt(1) == '|') {
        c_.take();
        c_.take();
        Value rhs;
        // The right side is evaluated even when the left is already true, because evaluating it is
        // the only way to move the cursor past it. A function called there runs in either case.
        if (int32_t err = logicalAnd(rhs)) return err;
        if (needNumber(v) || needNumber(rhs)) return ERR_EXPECTED_NUMBER;
        v = Value::number(truthy(v) || truthy(rhs) ? 1 : 0);
    }
    return 0;
}

int32_t Evaluator::logicalAnd(Value& v) {
    if (int32_t err = comparison(v)) return err;
    while (c_.peek() == '&' && c_.peekAt(1) == '&') {
        c_.take();
        c_.take();
        Value rhs;
        if (int32_t err = comparison(rhs)) return err;
        if (needNumber(v) || needNumber(rhs)) return ERR_EXPECTED_NUMBER;
        v = Value::number(truthy(v) && truthy(rhs) ? 1 : 0);
    }
    return 0;
}

int32_t Evaluator::comparison(Value& v) {
    if (int32_t err = additive(v)) return err;
    for (;;) {
        const char a = c_.peek();
        const char b = c_.peekAt(1);
        std::string op;
        // The two-character operators are tested first, or "<=" would be taken as "<" with a stray
        // "=" behind it. A lone "=" is no operator here and ends the expression.
        if ((a == '=' || a == '!' || a == '<' || a == '>') && b == '=')
            op = {a, b};
        else if (a == '<' || a == '>')
            op = {a};
        else
            return 0;
        for (size_t i = 0; i < op.size(); ++i) c_.take();
        Value rhs;
        if (int32_t err = additive(rhs)) return err;
        bool result;
        // Strings compare by character codes, so case matters and "B" < "a" holds. A string
        // against a number is an error, not a conversion.
        if (v.isString() && rhs.isString()) {
            const int cmp = v.text.compare(rhs.text);
            result = op == "=="   ? cmp == 0
                     : op == "!=" ? cmp != 0
                     : op == "<"  ? cmp < 0
                     : op == ">"  ? cmp > 0
                     : op == "<=" ? cmp <= 0
                                  : cmp >= 0;
        } else if (v.isNumber() && rhs.isNumber()) {
            const double x = v.re, y = rhs.re;
            result = op == "=="   ? x == y
                     : op == "!=" ? x != y
                     : op == "<"  ? x < y
                     : op == ">"  ? x > y
                     : op == "<=" ? x <= y
                                  : x >= y;
        } else {
            return ERR_EXPECTED_NUMBER;
        }
        // The result becomes the left side of the next comparison: 3 > 2 > 1 is first 1, then 1 >
        // 1, which gives 0.
        v = Value::number(result ? 1 : 0);
    }
}

int32_t Evaluator::additive(Value& v) {
    if (int32_t err = multiplicative(v)) return err;
    for (;;) {
        const char op = c_.peek();
        if (op != '+' && op != '-') return 0;
        c_.take();
        Value rhs;
        if (int32_t err = multiplicative(rhs)) return err;
        // Only "+" joins strings, and only when both sides are strings; other mixtures fall
        // through to the number check.
        if (op == '+' && v.isString() && rhs.isString()) {
            v.text += rhs.text;
            continue;
        }
        if (needNumber(v) || needNumber(rhs)) return ERR_EXPECTED_NUMBER;
        v.re = op == '+' ? v.re + rhs.re : v.re - rhs.re;
        v.im = op == '+' ? v.im + rhs.im : v.im - rhs.im;
        v.complex = v.complex || rhs.complex;
    }
}

int32_t Evaluator::multiplicative(Value& v) {
    if (int32_t err = unary(v)) return err;
    for (;;) {
        const char op = c_.peek();
        if (op != '*' && op != '/') return 0;
        if (op == '/' && c_.peekAt(1) == '/') return 0;  // a comment
        // A string takes no "/": after a flag's string value it begins the
        // next flag (/T="title"/W=...).
        if (op == '/' && v.isString()) return 0;
        c_.take();
        Value rhs;
        if (int32_t err = unary(rhs)) return err;
        if (needNumber(v) || needNumber(rhs)) return ERR_EXPECTED_NUMBER;
        if (!v.complex && !rhs.complex) {
            v.re = op == '*' ? v.re * rhs.re : v.re / rhs.re;
            continue;
        }
        // The parts are copied first because v.re is overwritten before v.im is worked out.
        // (1+2i)*(3+4i) gives 3-8 = -5 and 4+6 = 10; dividing -5+10i by 3+4i has den 25 and gives
        // 25/25 = 1 and 50/25 = 2.
        const double a = v.re, b = v.im, c = rhs.re, d = rhs.im;
        if (op == '*') {
            v.re = a * c - b * d;
            v.im = a * d + b * c;
        } else {
            const double den = c * c + d * d;
            v.re = (a * c + b * d) / den;
            v.im = (b * c - a * d) / den;
        }
        v.complex = true;
    }
}

// The power binds tighter than a sign: -x^2 is -(x^2), and 2^-1 is 0.5.
int32_t Evaluator::power(Value& v) {
    if (int32_t err = primary(v)) return err;
    if (c_.peek() != '^') return 0;
    c_.take();
    // The level held by primary has ended by now, so a chain such as 2^2^2 needs this one to be
    // counted. Reading the exponent through unary allows a sign and groups from the right: 2^3^2
    // is 2^9 = 512.
    const NestingLevel level(openLevels);
    if (tooDeep()) return ERR_EXPRESSION_TOO_DEEP;
    Value rhs;
    if (int32_t err = unary(rhs)) return err;  // right-associative
    if (needNumber(v) || needNumber(rhs)) return ERR_EXPECTED_NUMBER;
    v.re = std::pow(v.re, rhs.re);
    return 0;
}

int32_t Evaluator::unary(Value& v) {
    const char c = c_.peek();
    if (c == '-' || c == '+' || (c == '!' && c_.peekAt(1) != '=')) {
        c_.take();
        // A run of signs such as "- - -1" recurses here without reaching primary, so each sign
        // must hold a level of its own.
        const NestingLevel level(openLevels);
        if (tooDeep()) return ERR_EXPRESSION_TOO_DEEP;
        if (int32_t err = unary(v)) return err;
        if (int32_t err = needNumber(v)) return err;
        if (c == '-') {
            v.re = -v.re;
            v.im = -v.im;
        } else if (c == '!') {
            v = Value::number(truthy(v) ? 0 : 1);
        }
        return 0;
    }
    return power(v);
}

int32_t Evaluator::primary(Value& v) {
    const NestingLevel level(openLevels);
    if (tooDeep()) return ERR_EXPRESSION_TOO_DEEP;
    const char c = c_.peek();
    if (c == '(') {
        c_.take();
        if (int32_t err = expression(v)) return err;
        return c_.takeIf(')') ? 0 : ERR_EXPECTED_CLOSE;
    }
    if (c == '"') return stringLiteral(v);
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && std::isdigit(static_cast<unsigned char>(c_.peekAt(1)))))
        return numberLiteral(v);
    if (isNameStart(c) || c == '\'' || c == '$' || c == ':') return identifier(v);
    return ERR_EXPECTED_EXPRESSION;
}

// Signs never arrive here: unary and flagValue take them first, and primary calls this only at a
// digit or at a point followed by one.
int32_t Evaluator::numberLiteral(Value& v) {
    c_.skipSpaces();
    const char* start = c_.text().c_str() + c_.pos();
    char* end = nullptr;
    double value;
    // Hexadecimal digits are read as an integer from behind the prefix, while the length still
    // counts from start: "0x1F" gives 31 and moves the cursor by 4.
    if (start[0] == '0' && (start[1] == 'x' || start[1] == 'X'))
        value = static_cast<double>(std::strtoull(start + 2, &end, 16));
    else
        value = std::strtod(start, &end);
    if (end == start) return ERR_EXPECTED_NUMBER;
    c_.setPos(c_.pos() + static_cast<size_t>(end - start));
    v = Value::number(value);
    return 0;
}

int32_t Evaluator::stringLiteral(Value& v) {
    c_.take();  // the opening quote
    std::string s;
    for (;;) {
        // peekAt and setPos are used instead of peek and take, which would drop the blanks inside
        // the string. Reaching 0 means that the closing quote is missing.
        const char ch = c_.peekAt(0);
        if (ch == '\0') return ERR_SYNTAX;
        c_.setPos(c_.pos() + 1);
        if (ch == '"') break;
        if (ch == '\\') {
            const char e = c_.peekAt(0);
            // setPos stops at the end of the text, so a backslash as the last character is
            // harmless here and is reported by the 0 case below.
            c_.setPos(c_.pos() + 1);
            switch (e) {
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case '\0': return ERR_SYNTAX;
                default: s += e; break;  // \" and \\ and anything else
            }
            continue;
        }
        s += ch;
    }
    v = Value::string(std::move(s));
    return 0;
}

int32_t Evaluator::nameOrReference(std::string& out) {
    if (c_.peek() == '$') {
        c_.take();
        Value v;
        // "$" binds to a single primary, so a name built from pieces needs brackets: $("a"+"b")
        // names ab, while $"a"+"b" refers to a.
        if (int32_t err = primary(v)) return err;
        if (!v.isString()) return ERR_EXPECTED_STRING;
        out = v.text;
        return out.empty() ? ERR_EXPECTED_NAME : 0;
    }
    return c_.name(out) ? 0 : ERR_EXPECTED_NAME;
}

int32_t Evaluator::folderAndName(data::Folder*& folder, std::string& name) {
    folder = &data::current();
    if (c_.peek() == '$') {
        // The text may hold a path: resolve it as if it were typed.
        std::string text;
        if (int32_t err = nameOrReference(text)) return err;
        // The split falls behind the last colon: "root:df:w" gives the path "root:df:" and the
        // name "w". Text that ends in a colon leaves no name and is an error.
        const size_t colon = text.find_last_of(':');
        if (colon == std::string::npos) {
            name = text;
            return 0;
        }
        int32_t err = 0;
        folder = data::findFolderByPath(data::current(), text.substr(0, colon + 1), &err);
        if (!folder) return err ? err : data::ERR_NO_FOLDER;
        name = text.substr(colon + 1);
        return name.empty() ? ERR_EXPECTED_NAME : 0;
    }
    // A name followed by ":" steps into a folder, the name at the end is
    // the object's.
    data::Folder* at = folder;
    bool first = true;   // no leading ":" and no step yet: "root" may begin
    auto climbs = [&] {  // "::" climbs to the parent
        // One colon has already been taken by the caller, so only further ones climb: ":w" stays
        // in the current folder, "::w" looks in its parent. The test on at stops the climb once a
        // step finds no folder.
        while (at && c_.peekAt(0) == ':') {
            c_.setPos(c_.pos() + 1);
            at = data::folderPathStep(*at, std::string(), false);
        }
        return at != nullptr;
    };
    if (c_.peek() == ':') {
        c_.take();
        first = false;
        if (!climbs()) return data::ERR_NO_FOLDER;
    }
    for (;;) {
        std::string part;
        if (!c_.name(part)) return ERR_EXPECTED_NAME;
        // The colon must touch the name, as blanks are not skipped here. Without one, this part is
        // the object's name and the folder reached so far is its home.
        if (c_.peekAt(0) != ':') {
            folder = at;
            name = std::move(part);
            return 0;
        }
        c_.setPos(c_.pos() + 1);
        at = data::folderPathStep(*at, part, first);
        first = false;
        if (!at || !climbs()) return data::ERR_NO_FOLDER;
    }
}

int32_t Evaluator::waveReference(data::Wave*& out) {
    out = nullptr;
    data::Folder* folder = nullptr;
    std::string name;
    // Where a wave is required, a missing name is reported as a missing wave; folder errors keep
    // their own code.
    if (int32_t err = folderAndName(folder, name))
        return err == ERR_EXPECTED_NAME ? ERR_EXPECTED_WAVE : err;
    out = data::findWave(*folder, name);
    return out ? 0 : ERR_EXPECTED_WAVE;
}

int32_t Evaluator::identifier(Value& v) {
    const size_t start = c_.pos();
    data::Folder* folder = nullptr;
    std::string name;
    if (int32_t err = folderAndName(folder, name)) return err;
    // A name is plain when no colon was typed between start and the cursor; find gives npos, the
    // largest value, if there is none at all. Thus ":w" is not plain although its folder is the
    // current one: it skips functions, locals and constants and reaches the data object directly.
    const bool plain = folder == &data::current() && c_.text().find(':', start) >= c_.pos();

    if (plain && c_.peekAt(0) == '(') return call(name, v);
    // A function of a procedure module, "Module#name(...)": the stand-in
    // keeps all procedures in one window, so the name alone finds it.
    if (plain && c_.peekAt(0) == '#') {
        c_.setPos(c_.pos() + 1);
        std::string function;
        if (!c_.name(function) || c_.peekAt(0) != '(') return ERR_SYNTAX;
        c_.take();  // "("
        return callFunction(function, c_, *this, v, name + "#" + function);
    }
    // The order of the lookups from here on decides which meaning hides another: point letters,
    // locals, constants, then data objects. The letters apply only while points_ is set, in either
    // case: "q" or "Q" gives index[1], "y" gives scaled[1].
    if (plain && points_ && name.size() == 1) {
        static const char kIndex[] = "pqrs";
        static const char kScaled[] = "xyzt";
        const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        for (int d = 0; d < 4; ++d) {
            if (ch == kIndex[d]) {
                v = Value::number(points_->index[static_cast<size_t>(d)]);
                return 0;
            }
            if (ch == kScaled[d]) {
                v = Value::number(points_->scaled[static_cast<size_t>(d)]);
                return 0;
            }
        }
    }
    if (plain && currentFrame()) {
        if (const Value* local = currentFrame()->find(name)) {
            v = *local;
            return 0;
        }
    }
    if (plain) {
        if (std::optional<double> k = constantValue(name)) {
            v = Value::number(*k);
            return 0;
        }
    }
    const data::ObjectRef r = data::findObject(*folder, name);
    switch (r.kind) {
        case data::KIND_NUMVAR:
            v = Value::number(r.numVar->re);
            v.im = r.numVar->im;
            v.complex = r.numVar->complex;
            return 0;
        case data::KIND_STRVAR: v = Value::string(data::strVarText(*r.strVar)); return 0;
        case data::KIND_WAVE:
            // Only a bracket directly behind the name selects an element; otherwise the value
            // refers to the wave as a whole.
            if (c_.peekAt(0) == '[') return waveElement(*r.wave, v);
            v = Value();
            v.kind = Value::Kind::Wave;
            v.wave = r.wave;
            return 0;
        default: return ERR_UNKNOWN_NAME;
    }
}

int32_t Evaluator::waveElement(data::Wave& w, Value& v) {
    // Dimensions without a bracket keep index 0, so w[3] reads {3, 0, 0, 0}. A fifth bracket is a
    // syntax error.
    std::array<int32_t, 4> index{};
    int dims = 0;
    while (c_.peekAt(0) == '[') {
        if (dims == 4) return ERR_SYNTAX;
        c_.setPos(c_.pos() + 1);
        double i = 0;
        // The index is a full expression read by this same evaluator, so point letters and nested
        // elements work inside it.
        if (int32_t err = number(i)) return err;
        if (!c_.takeIf(']')) return ERR_EXPECTED_CLOSE;
        // NaN and infinity have no integer to convert to, so they must be refused before the cast.
        if (!std::isfinite(i)) return ERR_INDEX_RANGE;
        // Rounds to the nearest integer with halves going up: 2.5 gives 3, -0.5 gives 0 and -0.6
        // gives -1. A bare cast would cut toward 0.
        index[static_cast<size_t>(dims++)] = static_cast<int32_t>(std::floor(i + 0.5));
    }
    double re = 0, im = 0;
    std::string text;
    if (int32_t err = readWavePoint(w, index, re, im, &text)) return err;
    // The text type is compared as a whole value, whereas complex is a bit that is combined with a
    // number type.
    if (waveNumType(w.handle) == NT_TEXT) {
        v = Value::string(text);
        return 0;
    }
    v = Value::number(re);
    v.im = im;
    v.complex = (waveNumType(w.handle) & NT_CMPLX) != 0;
    return 0;
}

int32_t Evaluator::call(const std::string& name, Value& v) {
    // callFunction is entered with the cursor behind the opening bracket, here as in the
    // "Module#name" form.
    c_.take();  // "("
    return callFunction(name, c_, *this, v);
}

}  // namespace vorn::lang
