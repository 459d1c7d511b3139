/*
 * Turns a name and the text after its opening parenthesis into a value. callFunction evaluates the
 * arguments through the Evaluator, then tries the name against a table of built-ins, the loaded
 * procedures and finally the functions of loaded modules, and the first match wins. Built-ins are
 * closures in a static map that check the kinds of their arguments and fill the result. Module
 * functions instead receive one packed block of raw bytes that also has room for their result.
 * Errors travel back as non-zero codes, and a module or an unknown name is noted so that the error
 * text can mention it.
 */
#include "Functions.h"

#include "Builtins.h"
#include "Errors.h"
#include "Evaluator.h"
#include "Interpreter.h"
#include "Macros.h"
#include "../Text.h"
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace vorn::lang {
namespace {

using Args = std::vector<Value>;
using Impl = std::function<int32_t(const Args&, Value&)>;

// The argument bounds are inclusive and callFunction tests them before it runs impl, so an
// implementation may read a[0] up to a[minArgs - 1] without looking at the size. Anything beyond
// that needs a size check of its own, as dimensionOf does.
struct BuiltIn {
    int minArgs;
    int maxArgs;
    Impl impl;
};

// Tests the kind of each argument, and the first one that is not a number decides the error. An
// empty list passes.
int32_t numbers(const Args& a) {
    for (const Value& v : a)
        if (!v.isNumber()) return ERR_EXPECTED_NUMBER;
    return 0;
}

// The parameter type picks the double overload of std::sin and its like, which would be ambiguous
// if passed to a template. The result is built from the real part of the argument.
BuiltIn math1(double (*f)(double)) {
    return {1, 1, [f](const Args& a, Value& out) {
                if (int32_t err = numbers(a)) return err;
                out = Value::number(f(a[0].re));
                // The lambda has no declared return type, so each return in it must have the type
                // of err, int32_t; a plain 0 would not compile on platforms where int32_t is not
                // int.
                return int32_t{0};
            }};
}

BuiltIn math2(double (*f)(double, double)) {
    return {2, 2, [f](const Args& a, Value& out) {
                if (int32_t err = numbers(a)) return err;
                out = Value::number(f(a[0].re, a[1].re));
                return int32_t{0};
            }};
}

int32_t dimensionOf(const Args& a, data::Wave*& w, int& dim) {
    if (a[0].kind != Value::Kind::Wave) return ERR_EXPECTED_WAVE;
    w = a[0].wave;
    dim = 0;
    if (a.size() > 1) {
        if (!a[1].isNumber()) return ERR_EXPECTED_NUMBER;
        // The cast cuts toward zero before the range test, so 1.9 selects dimension 1 and -0.5
        // selects dimension 0, while 4 is refused.
        dim = static_cast<int>(a[1].re);
        if (dim < 0 || dim > 3) return ERR_INDEX_RANGE;
    }
    return 0;
}

enum class DimField { Size, Delta, Offset };

BuiltIn dimensionField(DimField field) {
    // field is captured by value because the closure stays in the static table long after this
    // call has returned.
    return {1, 2, [=](const Args& a, Value& out) {
                data::Wave* w = nullptr;
                int dim = 0;
                if (int32_t err = dimensionOf(a, w, dim)) return err;
                double delta = 1, offset = 0;
                waveDimScale(w->handle, dim, delta, offset);
                out = Value::number(field == DimField::Size
                                        ? waveDimSizes(w->handle)[static_cast<size_t>(dim)]
                                    : field == DimField::Delta ? delta
                                                               : offset);
                return int32_t{0};
            }};
}

// Sum over every point of a numeric wave, of any number of dimensions (the
// first dimension varies fastest).
int32_t waveSum(const Args& a, double& sum, int32_t& count) {
    if (a[0].kind != Value::Kind::Wave) return ERR_EXPECTED_WAVE;
    const data::Wave& w = *a[0].wave;
    if (waveNumType(w.handle) == NT_TEXT) return ERR_EXPECTED_NUMBER;
    const auto sizes = waveDimSizes(w.handle);
    count = wavePoints(w.handle);
    sum = 0;
    std::array<int32_t, 4> index = {0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        double re = 0, im = 0;
        readWavePoint(w, index, re, im, nullptr);
        sum += re;
        // Steps the index like an odometer. For sizes 2 and 3 the index goes (0,0), (1,0), (0,1),
        // (1,1) and so on: when the first place reaches 2 it falls back to 0 and the next one
        // moves on. A dimension of size 0 counts as 1, so its index stays 0.
        for (size_t d = 0; d < index.size(); ++d) {
            if (++index[d] < std::max<int32_t>(sizes[d], 1)) break;
            index[d] = 0;
        }
    }
    return 0;
}

// What exists() answers for a name (defined below the table).
int existsCode(const std::string& name);

// The table is built on the first call and keeps its keys in capitals, so a lookup must pass its
// name through upper() first. The EXISTS entry calls existsCode, which comes back here; that works
// because it happens when the entry runs, not while the table is being built.
const std::map<std::string, BuiltIn>& builtIns() {
    static const std::map<std::string, BuiltIn> table = {
        {"SIN", math1(std::sin)},
        {"COS", math1(std::cos)},
        {"TAN", math1(std::tan)},
        {"ASIN", math1(std::asin)},
        {"ACOS", math1(std::acos)},
        {"ATAN", math1(std::atan)},
        {"ATAN2", math2(std::atan2)},
        {"SQRT", math1(std::sqrt)},
        {"EXP", math1(std::exp)},
        {"LN", math1(std::log)},
        {"LOG", math1(std::log10)},
        {"ABS", math1(std::fabs)},
        {"FLOOR", math1(std::floor)},
        {"CEIL", math1(std::ceil)},
        {"ROUND", math1(std::round)},
        {"TRUNC", math1(std::trunc)},
        {"MOD", math2(std::fmod)},
        {"MIN", math2(std::fmin)},
        {"MAX", math2(std::fmax)},
        {"NUMTYPE",
         {1, 1,
          [](const Args& a, Value& out) {
              if (int32_t err = numbers(a)) return err;
              out = Value::number(std::isnan(a[0].re) ? 2 : std::isinf(a[0].re) ? 1 : 0);
              return int32_t{0};
          }}},
        {"NUMPNTS",
         {1, 1,
          [](const Args& a, Value& out) {
              if (a[0].kind != Value::Kind::Wave) return int32_t{ERR_EXPECTED_WAVE};
              out = Value::number(wavePoints(a[0].wave->handle));
              return int32_t{0};
          }}},
        {"DIMSIZE", dimensionField(DimField::Size)},
        {"DIMDELTA", dimensionField(DimField::Delta)},
        {"DIMOFFSET", dimensionField(DimField::Offset)},
        {"SUM",
         {1, 1,
          [](const Args& a, Value& out) {
              double sum = 0;
              int32_t n = 0;
              if (int32_t err = waveSum(a, sum, n)) return err;
              out = Value::number(sum);
              return int32_t{0};
          }}},
        {"MEAN",
         {1, 1,
          [](const Args& a, Value& out) {
              double sum = 0;
              int32_t n = 0;
              if (int32_t err = waveSum(a, sum, n)) return err;
              // A wave without points has no mean and gives NaN. A NaN among the points also makes
              // the result NaN, since waveSum adds values without testing them.
              out = Value::number(n ? sum / n : std::numeric_limits<double>::quiet_NaN());
              return int32_t{0};
          }}},
        {"STRLEN",
         {1, 1,
          [](const Args& a, Value& out) {
              if (!a[0].isString()) return int32_t{ERR_EXPECTED_STRING};
              // Counts bytes, so a character that UTF-8 stores in two bytes adds 2.
              out = Value::number(static_cast<double>(a[0].text.size()));
              return int32_t{0};
          }}},
        {"NUM2STR",
         {1, 1,
          [](const Args& a, Value& out) {
              if (int32_t err = numbers(a)) return err;
              // "%g" keeps six significant digits: 1234567 becomes 1.23457e+06. The longest
              // results, such as -1.23457e-308, take 13 characters and fit the buffer.
              char text[32];
              std::snprintf(text, sizeof text, "%g", a[0].re);
              out = Value::string(text);
              return int32_t{0};
          }}},
        {"STR2NUM",
         {1, 1,
          [](const Args& a, Value& out) {
              if (!a[0].isString()) return int32_t{ERR_EXPECTED_STRING};
              char* end = nullptr;
              const double v = std::strtod(a[0].text.c_str(), &end);
              // strtod reads as much as forms a number, so "12abc" gives 12. When it reads
              // nothing, end still points at the start of the text, and NaN tells that apart from
              // a real 0.
              out = Value::number(
                  end == a[0].text.c_str() ? std::numeric_limits<double>::quiet_NaN() : v);
              return int32_t{0};
          }}},
        {"EXISTS",
         {1, 1,
          [](const Args& a, Value& out) {
              if (!a[0].isString()) return int32_t{ERR_EXPECTED_STRING};
              out = Value::number(existsCode(a[0].text));
              return int32_t{0};
          }}},
        {"NAMEOFWAVE",
         {1, 1,
          [](const Args& a, Value& out) {
              if (a[0].kind != Value::Kind::Wave) return int32_t{ERR_EXPECTED_WAVE};
              out = Value::string(a[0].wave->name);
              return int32_t{0};
          }}},
    };
    return table;
}

// What exists() answers for a name, as Vorn's exists does: 1 a wave, 2 a
// numeric or string variable (or a local of the running procedure), 3 a
// function, 4 an operation (built in or a module's), 5 a macro, 6 a user
// function, 0 nothing.
int existsCode(const std::string& name) {
    // Locals come first, so a local hides a wave or a function of the same name.
    if (Frame* frame = currentFrame(); frame && frame->find(name)) return 2;
    data::Folder* folder = &data::current();
    std::string leaf = name;
    if (const size_t colon = name.find_last_of(':'); colon != std::string::npos) {
        int32_t err = 0;
        // The path keeps its last colon: "root:a:w" is looked up as folder "root:a:" and object
        // "w".
        folder = data::findFolderByPath(data::current(), name.substr(0, colon + 1), &err);
        leaf = name.substr(colon + 1);
        if (!folder) return 0;
    }
    switch (data::findObject(*folder, leaf).kind) {
        case data::KIND_WAVE: return 1;
        case data::KIND_NUMVAR:
        case data::KIND_STRVAR: return 2;
        default: break;
    }
    // Functions, operations and procedures live in no folder, so a path into another folder can
    // name data objects but none of these.
    if (folder != &data::current()) return 0;
    int index = -1;
    if (builtIns().count(upper(name)) != 0 || ZulModule::findFunction(name, index)) return 3;
    if (findBuiltInCommand(name) || ZulModule::findOperation(name, index)) return 4;
    Definition d;
    if (findProcedure(name, d)) return d.kind == Definition::Kind::Function ? 6 : 5;
    return 0;
}

// Expects the cursor just after "(" and consumes the closing ")". Arguments are evaluated from
// left to right, so calls nested in them have already run when the outer function starts. "f()"
// gives an empty list, but after a comma another expression must follow.
int32_t arguments(Cursor& c, Evaluator& e, Args& args) {
    if (c.takeIf(')')) return 0;
    for (;;) {
        Value v;
        if (int32_t err = e.expression(v)) return err;
        args.push_back(std::move(v));
        if (c.takeIf(')')) return 0;
        if (!c.takeIf(',')) return ERR_EXPECTED_CLOSE;
    }
}

// TYPE_WAVE contains the bit of TYPE_NUMBER, so parameter types must be compared whole and not
// tested by mask. CATEGORY_THREAD_SAFE is a bit of the function's category, a separate field.
enum : uint16_t {
    TYPE_NUMBER = 4,
    TYPE_STRING = 0x2000,
    TYPE_WAVE = 0x4004,
    CATEGORY_THREAD_SAFE = 0x4000,
};

// Adds no padding, so a value may land at an address that does not suit its type.
void appendBytes(std::vector<uint8_t>& block, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    block.insert(block.end(), b, b + n);
}

// Calls an external function of a module: the address comes from the
// function-address message, the parameters go in a packed block, last
// parameter first, then the result.
int32_t callExternal(ZulModule& module, int index, const FunctionEntry& fn, const Args& args,
                     Value& out) {
    if (args.size() != fn.paramTypes.size()) return ERR_ARGUMENT_COUNT;
    for (size_t i = 0; i < args.size(); ++i) {
        const uint16_t type = fn.paramTypes[i];
        if (type == TYPE_NUMBER && !args[i].isNumber()) return ERR_EXPECTED_NUMBER;
        if (type == TYPE_STRING && !args[i].isString()) return ERR_EXPECTED_STRING;
        if (type == TYPE_WAVE && args[i].kind != Value::Kind::Wave) return ERR_EXPECTED_WAVE;
        // The switch that fills the block treats whatever is neither number nor string as a wave,
        // so other types have to be stopped here.
        if (type != TYPE_NUMBER && type != TYPE_STRING && type != TYPE_WAVE)
            return ERR_UNKNOWN_FUNCTION;
    }
    const ZULResult address =
        module.sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(index)});
    if (address == 0) return ERR_UNKNOWN_FUNCTION;

    std::vector<uint8_t> block;
    std::vector<TextHandle> strings;
    for (size_t k = args.size(); k-- > 0;) {
        switch (fn.paramTypes[k]) {
            case TYPE_NUMBER: appendBytes(block, &args[k].re, sizeof(double)); break;
            case TYPE_STRING: {
                // The function takes over the text handle and disposes of it.
                TextHandle h = memory::handleFromBytes(args[k].text.data(), args[k].text.size());
                if (!h) return VORN_ERR_NOMEM;
                appendBytes(block, &h, sizeof h);
                break;
            }
            default: appendBytes(block, &args[k].wave->handle, sizeof(WaveHandle)); break;
        }
    }
    // The extra zero item sits between the parameters and the result, so it must be appended
    // before resultOffset is taken.
    if (fn.category & CATEGORY_THREAD_SAFE) {
        const ZULItem slot = 0;
        appendBytes(block, &slot, sizeof slot);
    }
    // With 8-byte handles, parameters (number, text) put the text handle at 0, the number at 8 and
    // the result at 16. The room for the result is zeroed, so a function that writes nothing there
    // yields 0 or an empty text.
    const size_t resultOffset = block.size();
    block.resize(
        block.size() + (fn.resultType == TYPE_STRING ? sizeof(TextHandle) : sizeof(double)), 0);

    using Proc = int(ZUL_CDECL*)(void*);
    const auto proc = reinterpret_cast<Proc>(address);
    // The block must have its final size by now, because growing the vector could move the bytes
    // the function is working on.
    const int err = proc(block.data());
    if (fn.resultType == TYPE_STRING) {
        TextHandle h;
        std::memcpy(&h, block.data() + resultOffset, sizeof h);
        // The result handle belongs to the host, which has to read its text before disposing of
        // it.
        out = Value::string(h ? memory::handleText(h) : std::string());
        memory::disposeHandle(h);
    } else {
        double r;
        std::memcpy(&r, block.data() + resultOffset, sizeof r);
        out = Value::number(r);
    }
    return err;
}

}  // namespace

// An empty optional means that the name is no constant, which a NaN result could not express. Case
// does not matter.
std::optional<double> constantValue(const std::string& name) {
    const std::string u = upper(name);
    if (u == "PI") return 3.14159265358979323846;
    if (u == "NAN") return std::numeric_limits<double>::quiet_NaN();
    if (u == "INF") return std::numeric_limits<double>::infinity();
    return std::nullopt;
}

bool isBuiltInFunction(const std::string& name) {
    return builtIns().count(upper(name)) != 0;
}

int32_t callFunction(const std::string& name, Cursor& c, Evaluator& e, Value& out,
                     const std::string& shown) {
    Args args;
    // The arguments are read before the name is looked up, so an error in them is reported even
    // when the function does not exist.
    if (int32_t err = arguments(c, e, args)) return err;
    auto it = builtIns().find(upper(name));
    if (it != builtIns().end()) {
        const BuiltIn& b = it->second;
        if (static_cast<int>(args.size()) < b.minArgs || static_cast<int>(args.size()) > b.maxArgs)
            return ERR_ARGUMENT_COUNT;
        return b.impl(args, out);
    }
    bool isProcedure = false;
    // isProcedure tells whether the name was found; without it err is dropped and the search goes
    // on. A procedure called this way gives 0 as its value.
    if (int32_t err = callProcedure(name, args, isProcedure); isProcedure) {
        out = Value::number(0);
        return err;
    }
    int index = -1;
    if (ZulModule* m = ZulModule::findFunction(name, index)) {
        const int32_t err = callExternal(
            *m, index, m->resources().functions[static_cast<size_t>(index)], args, out);
        // A module's own error is reported with the module's text.
        if (err != 0) setLastErrorModule(m);
        return err;
    }
    setUnknownCallName(shown.empty() ? name : shown);
    return ERR_UNKNOWN_FUNCTION;
}

}  // namespace vorn::lang
