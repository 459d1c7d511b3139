// Template operations: reading a registered template, laying out its
// runtime parameter block, and running a command against it.
//
// Template syntax (what modules register):
//   Name /F /G=type:name /H[=type:name] /M={type:a, type:b [, type:c]} type:p, type:q[, type:r]
// A flag without "=" has no values; "[=" makes its value optional; braces
// group several values of one flag; square brackets mark optional values and
// parameters. Types: number, string, wave, name, dataFolderAndName (written
// "dataFolderAndName:{xDest,real}", the braces holding its name and the kind
// of wave it names) and waveRange.
//
// Command syntax (what users type), for the template above:
//   Name/G=3/H/M={1, 2} 4+5, "text", wave
// - Flag values end at a blank or at the next flag, as with the built-in
//   commands ("/S=\"a\"/I=2" holds two flags); values in a
//   "{ }" group and parameters are whole expressions separated by commas.
// - A wave range is a wave name, optionally followed by a range:
//     src          the whole wave: range-given 0, points 0 to n-1
//     src[2, 9]    point numbers: range-given 1, point-numbers 1
//     src(0.5, 3)  X values by the wave's scaling: range-given 1, point-numbers 0
// - A data folder and name is a path and a name ("root:out:xw", ":sub:w", "w");
//   the folder must exist, the object need not.
//
// The block: for every flag, then every parameter, a present word, the values
// and one set word per value, then two trailer words (both 0 here). Values
// that were not given stay 0. A dataFolderAndName's set word is the
// destination reference word (non-zero, unique per call) that
// SetDestWaveRef takes.
//
// Around the call:
// - The output variables listed at registration are made in the current data
//   folder when missing: numeric ones 0, string ones empty; when the name of
//   one is taken, none is made and the call fails. Existing ones keep their
//   values until the routine sets them.
// - Every wave passed in the block is held (it cannot be killed) while the
//   routine runs, so that its handle stays good.
// - String handles belong to the host: the routine copies their text. The
//   host disposes of each one still in its slot after the call; a routine
//   that wants to keep one takes it by clearing its slot.
#include "Templates.h"

#include "Errors.h"
#include "Evaluator.h"
#include "Interpreter.h"
#include "../Text.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace vorn::lang {

size_t valueWidth(ValueType type) {
    switch (type) {
        case ValueType::Number: return kNumberSize;
        case ValueType::String: return kHandleSize;
        case ValueType::Wave: return kHandleSize;
        case ValueType::Name: return kNameSize;
        case ValueType::FolderAndName: return kHandleSize + kNameSize;
        case ValueType::WaveRange: return kHandleSize + 2 * kNumberSize + 2 * kWordSize;
    }
    return 0;
}

namespace {

// ---- reading a template ---------------------------------------------------

class TemplateReader {
public:
    TemplateReader(const std::string& text, OperationTemplate& out) : t_(text), out_(out) {}

    bool read() {
        blanks();
        if (!word(out_.name)) return fail("the operation's name is missing");
        int depth = 0;  // of "[ ]" among the parameters
        bool separated = true;
        for (;;) {
            blanks();
            const char c = at();
            if (c == '\0') break;
            if (c == '/') {
                if (!out_.params.empty() || depth) return fail("a flag after the parameters");
                if (!flag()) return false;
            } else if (c == '[') {
                ++depth;
                ++i_;
            } else if (c == ']') {
                if (--depth < 0) return fail("\"]\" without \"[\"");
                ++i_;
            } else if (c == ',') {
                if (out_.params.empty() || separated) return fail("a stray comma");
                separated = true;
                ++i_;
            } else {
                if (!separated) return fail("a comma is missing between parameters");
                TemplateItem item;
                item.optional = depth > 0;
                if (!valueSpec(item, item.optional)) return false;
                out_.params.push_back(std::move(item));
                separated = false;
            }
        }
        if (depth) return fail("\"[\" without \"]\"");
        if (separated && !out_.params.empty()) return fail("a comma after the last parameter");
        layOut();
        return true;
    }

    const std::string& error() const { return error_; }

private:
    char at(size_t k = 0) const { return i_ + k < t_.size() ? t_[i_ + k] : '\0'; }

    void blanks() {
        while (at() == ' ' || at() == '\t' || at() == '\r' || at() == '\n') ++i_;
    }

    bool word(std::string& out) {
        const size_t start = i_;
        while (std::isalnum(static_cast<unsigned char>(at())) || at() == '_') ++i_;
        out = t_.substr(start, i_ - start);
        return !out.empty();
    }

    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why + " (at character " + std::to_string(i_ + 1) + ")";
        return false;
    }

    bool flag() {
        ++i_;  // "/"
        TemplateItem item;
        if (!word(item.flag)) return fail("a flag without a name");
        item.flag = upper(item.flag);
        for (const TemplateItem& f : out_.flags)
            if (f.flag == item.flag) return fail("flag /" + item.flag + " appears twice");
        if (at() == '[' && at(1) == '=') {
            i_ += 2;
            item.valueOptional = true;
            if (!valueSpec(item, true)) return false;
            blanks();
            if (at() != ']') return fail("\"]\" expected after an optional flag value");
            ++i_;
        } else if (at() == '=') {
            ++i_;
            if (!valueSpec(item, false)) return false;
        }
        out_.flags.push_back(std::move(item));
        return true;
    }

    // One typed value, or a "{ }" group of them.
    bool valueSpec(TemplateItem& item, bool optional) {
        blanks();
        if (at() != '{') return typedValue(item, optional);
        ++i_;
        item.braced = true;
        int depth = 0;
        bool separated = true;
        for (;;) {
            blanks();
            const char c = at();
            if (c == '\0') return fail("\"}\" expected");
            if (c == '}') {
                ++i_;
                break;
            }
            if (c == '[') {
                ++depth;
                ++i_;
            } else if (c == ']') {
                if (--depth < 0) return fail("\"]\" without \"[\"");
                ++i_;
            } else if (c == ',') {
                if (separated) return fail("a stray comma in a group");
                separated = true;
                ++i_;
            } else {
                if (!separated) return fail("a comma is missing in a group");
                if (!typedValue(item, optional || depth > 0)) return false;
                separated = false;
            }
        }
        if (depth) return fail("\"[\" without \"]\" in a group");
        if (item.values.empty() || separated) return fail("an empty group or a trailing comma");
        return true;
    }

    bool typedValue(TemplateItem& item, bool optional) {
        blanks();
        std::string type;
        if (!word(type)) return fail("a type is expected");
        TemplateValue v;
        v.optional = optional;
        if (type == "number")
            v.type = ValueType::Number;
        else if (type == "string")
            v.type = ValueType::String;
        else if (type == "wave")
            v.type = ValueType::Wave;
        else if (type == "name")
            v.type = ValueType::Name;
        else if (type == "dataFolderAndName")
            v.type = ValueType::FolderAndName;
        else if (type == "waveRange")
            v.type = ValueType::WaveRange;
        else
            return fail("unknown type \"" + type + "\"");
        if (at() != ':') return fail("\":\" expected after the type");
        ++i_;
        if (at() == '{') {
            if (v.type != ValueType::FolderAndName)
                return fail("only a dataFolderAndName takes \"{ }\" after its type");
            const size_t close = t_.find('}', i_);
            if (close == std::string::npos) return fail("\"}\" expected");
            const std::string inside = t_.substr(i_ + 1, close - i_ - 1);
            const size_t comma = inside.find(',');
            v.name = inside.substr(0, comma);
            if (comma != std::string::npos) v.modifiers = inside.substr(comma + 1);
            i_ = close + 1;
            if (v.name.empty()) return fail("a value without a name");
        } else if (!word(v.name)) {
            return fail("a value without a name");
        }
        item.values.push_back(std::move(v));
        return true;
    }

    void layOut() {
        size_t offset = 0;
        auto place = [&offset](TemplateItem& item) {
            item.presentOffset = offset;
            offset += kWordSize;
            for (TemplateValue& v : item.values) {
                v.offset = offset;
                offset += valueWidth(v.type);
            }
            for (TemplateValue& v : item.values) {
                v.setOffset = offset;
                offset += kWordSize;
            }
        };
        for (TemplateItem& f : out_.flags) place(f);
        for (TemplateItem& p : out_.params) place(p);
        out_.trailerOffset = offset;
        out_.blockSize = offset + kTrailerSize;
    }

    const std::string& t_;
    OperationTemplate& out_;
    size_t i_ = 0;
    std::string error_;
};

// ---- filling a block from a command ----------------------------------------

template <typename T>
void put(std::vector<uint8_t>& block, size_t offset, const T& value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

template <typename T>
T get(const std::vector<uint8_t>& block, size_t offset) {
    T value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// Reference words of destinations: unique for the life of the process, so
// that a word kept from an earlier call ties nothing.
int32_t nextReference() {
    static int32_t last = 0;
    last = last >= 0x7fffffff ? 1 : last + 1;
    return last;
}

struct CallState {
    std::vector<uint8_t> block;
    std::vector<std::pair<size_t, TextHandle>> strings;  // slot offset, handle made
    std::vector<WaveHandle> waves;                       // held during the call
    std::vector<Destination> destinations;
};

int32_t missingValueError(ValueType type) {
    switch (type) {
        case ValueType::Number: return ERR_EXPECTED_NUMBER;
        case ValueType::String: return ERR_EXPECTED_STRING;
        case ValueType::Wave:
        case ValueType::WaveRange: return ERR_EXPECTED_WAVE;
        case ValueType::Name:
        case ValueType::FolderAndName: return ERR_EXPECTED_NAME;
    }
    return ERR_SYNTAX;
}

int32_t putName(CallState& s, size_t offset, const std::string& name) {
    if (name.size() > kNameSize - 1) return data::ERR_BAD_NAME;
    std::memcpy(s.block.data() + offset, name.data(), name.size());
    return 0;
}

// "[start, end]" in points or "(start, end)" in X after a wave's name.
int32_t readRange(Cursor& c, data::Wave& w, size_t offset, CallState& s) {
    double start = 0;
    double end = static_cast<double>(waveDimSizes(w.handle)[0]) - 1;
    int32_t given = 0, points = 1;
    const char open = c.peek();
    if (open == '[' || open == '(') {
        c.take();
        Evaluator e(c);
        if (int32_t err = e.number(start)) return err;
        if (!c.takeIf(',')) return ERR_EXPECTED_COMMA;
        if (int32_t err = e.number(end)) return err;
        if (!c.takeIf(open == '[' ? ']' : ')')) return ERR_EXPECTED_CLOSE;
        given = 1;
        points = open == '[' ? 1 : 0;
    }
    offset += kHandleSize;
    put(s.block, offset, start);
    put(s.block, offset + kNumberSize, end);
    put(s.block, offset + 2 * kNumberSize, given);
    put(s.block, offset + 2 * kNumberSize + kWordSize, points);
    return 0;
}

// The text of a flag's value: up to a blank or the next flag, outside quotes
// and brackets ("/S=\"a\"/X" ends before "/X").
std::string flagToken(Cursor& c) {
    c.skipSpaces();
    const std::string& t = c.text();
    size_t i = c.pos();
    int depth = 0;
    bool quoted = false;
    for (; i < t.size(); ++i) {
        const char ch = t[i];
        if (quoted) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                quoted = false;
            continue;
        }
        if (ch == '"') {
            quoted = true;
        } else if (ch == '(' || ch == '[') {
            ++depth;
        } else if (ch == ')' || ch == ']') {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && (ch == ' ' || ch == '\t' || ch == '/' || ch == ',' || ch == ';' ||
                                  ch == '}' || ch == '|')) {
            break;
        }
    }
    std::string out = t.substr(c.pos(), i - c.pos());
    c.setPos(i);
    return out;
}

// Reads one value into the block; *setWord gets what its set word holds.
// Flag values end at a blank; other values are whole expressions.
int32_t readValue(const TemplateItem& item, const TemplateValue& v, bool flagStyle, Cursor& c,
                  CallState& s, int32_t* setWord) {
    Evaluator e(c);
    *setWord = 1;
    switch (v.type) {
        case ValueType::Number: {
            double d = 0;
            if (int32_t err = flagStyle ? e.flagValue(d) : e.number(d)) return err;
            put(s.block, v.offset, d);
            return 0;
        }
        case ValueType::String: {
            std::string text;
            if (flagStyle) {
                Cursor token(flagToken(c));
                Evaluator te(token);
                if (int32_t err = te.string(text)) return err;
                if (!token.atEnd()) return ERR_EXPECTED_END;
            } else if (int32_t err = e.string(text)) {
                return err;
            }
            TextHandle h = memory::handleFromBytes(text.data(), text.size());
            if (!h) return VORN_ERR_NOMEM;
            put(s.block, v.offset, h);
            s.strings.emplace_back(v.offset, h);
            return 0;
        }
        case ValueType::Wave:
        case ValueType::WaveRange: {
            data::Wave* w = nullptr;
            if (int32_t err = e.waveReference(w)) return err;
            put(s.block, v.offset, w->handle);
            s.waves.push_back(w->handle);
            return v.type == ValueType::WaveRange ? readRange(c, *w, v.offset, s) : 0;
        }
        case ValueType::Name: {
            std::string name;
            if (int32_t err = e.nameOrReference(name)) return err;
            return putName(s, v.offset, name);
        }
        case ValueType::FolderAndName: {
            data::Folder* folder = nullptr;
            std::string name;
            if (int32_t err = e.folderAndName(folder, name)) return err;
            if (int32_t err = putName(s, v.offset + kHandleSize, name)) return err;
            put(s.block, v.offset, reinterpret_cast<HostHandle>(folder));
            Destination d;
            d.reference = nextReference();
            d.flag = item.flag.empty() ? v.name : item.flag;
            d.folder = folder;
            d.name = name;
            s.destinations.push_back(d);
            *setWord = d.reference;
            return 0;
        }
    }
    return ERR_SYNTAX;
}

// The values of a "{ }" group; the cursor stands after "{".
int32_t readGroup(const TemplateItem& item, Cursor& c, CallState& s) {
    for (size_t k = 0; k < item.values.size(); ++k) {
        const TemplateValue& v = item.values[k];
        if (k > 0 && !c.takeIf(',')) {
            if (c.peek() != '}') return ERR_EXPECTED_COMMA;
            if (!v.optional) return missingValueError(v.type);
            break;
        }
        if (k == 0 && c.peek() == '}') {
            if (!v.optional) return missingValueError(v.type);
            break;
        }
        int32_t set = 0;
        if (int32_t err = readValue(item, v, false, c, s, &set)) return err;
        put(s.block, v.setOffset, set);
    }
    return c.takeIf('}') ? 0 : ERR_EXPECTED_CLOSE;
}

// An item's values after its flag's "=", or as a parameter.
int32_t readItemValues(const TemplateItem& item, bool flagStyle, Cursor& c, CallState& s) {
    if (item.braced) {
        if (!c.takeIf('{')) return ERR_SYNTAX;
        return readGroup(item, c, s);
    }
    int32_t set = 0;
    const TemplateValue& v = item.values.front();
    if (int32_t err = readValue(item, v, flagStyle, c, s, &set)) return err;
    put(s.block, v.setOffset, set);
    return 0;
}

int32_t readFlags(const OperationTemplate& t, Cursor& c, CallState& s) {
    std::vector<bool> seen(t.flags.size(), false);
    while (c.peek() == '/' && c.peekAt(1) != '/') {
        c.take();
        std::string word;
        if (!c.name(word)) return ERR_BAD_FLAG;
        word = upper(word);
        size_t k = 0;
        while (k < t.flags.size() && t.flags[k].flag != word) ++k;
        if (k == t.flags.size()) return ERR_BAD_FLAG;
        if (seen[k]) return ERR_SYNTAX;  // a flag given twice
        seen[k] = true;
        const TemplateItem& f = t.flags[k];
        put(s.block, f.presentOffset, int32_t{1});
        if (f.values.empty()) {
            if (c.peek() == '=') return ERR_SYNTAX;
            continue;
        }
        if (!c.takeIf('=')) {
            if (f.valueOptional) continue;
            return ERR_EXPECTED_EQUALS;
        }
        if (int32_t err = readItemValues(f, true, c, s)) return err;
    }
    return 0;
}

int32_t readParams(const OperationTemplate& t, Cursor& c, CallState& s) {
    bool ended = false;
    for (size_t k = 0; k < t.params.size(); ++k) {
        const TemplateItem& p = t.params[k];
        if (!ended) {
            if (k == 0)
                ended = c.atEnd();
            else if (!c.takeIf(',')) {
                if (!c.atEnd()) return ERR_EXPECTED_COMMA;
                ended = true;
            }
        }
        if (ended) {
            if (!p.optional) return missingValueError(p.values.front().type);
            continue;
        }
        put(s.block, p.presentOffset, int32_t{1});
        if (int32_t err = readItemValues(p, false, c, s)) return err;
    }
    return c.atEnd() ? 0 : ERR_EXPECTED_END;
}

// Makes the missing output variables, or none: every missing name is judged
// before the first is made, so that a refused call leaves the folder as it
// was.
int32_t makeOutputVariables(const Registration& r) {
    data::Folder& f = data::current();
    const auto refused = [&f](const std::string& name, int32_t kind) -> int32_t {
        if (!data::isStandardName(name)) return data::ERR_BAD_NAME;
        return data::nameConflict(f, kind, name) ? data::ERR_NAME_IN_USE : 0;
    };
    for (const std::string& name : r.numOutputs)
        if (!data::findNumVar(f, name))
            if (int32_t err = refused(name, data::KIND_NUMVAR)) return err;
    for (const std::string& name : r.strOutputs)
        if (!data::findStrVar(f, name))
            if (int32_t err = refused(name, data::KIND_STRVAR)) return err;
    for (const std::string& name : r.numOutputs)
        if (!data::findNumVar(f, name))
            if (int32_t err = data::createNumVar(f, name, false, nullptr)) return err;
    for (const std::string& name : r.strOutputs)
        if (!data::findStrVar(f, name))
            if (int32_t err = data::createStrVar(f, name, nullptr)) return err;
    return 0;
}

void holdWaves(const std::vector<WaveHandle>& waves, int change) {
    for (WaveHandle h : waves)
        if (data::Wave* w = data::waveFromHandle(h)) w->useCount += change;
}

// Disposes of the string handles that are still in their slots.
void disposeStrings(const CallState& s) {
    for (const auto& [offset, handle] : s.strings)
        if (get<TextHandle>(s.block, offset) == handle && memory::isLiveHandle(handle))
            memory::disposeHandle(handle);
}

}  // namespace

bool parseTemplate(const std::string& text, OperationTemplate& out, std::string* error) {
    out = OperationTemplate{};
    TemplateReader reader(text, out);
    if (reader.read()) return true;
    if (error) *error = reader.error();
    return false;
}

int32_t runTemplateOperation(ZulModule& module, int operationIndex, Cursor& c) {
    const auto& operations = module.resources().operations;
    if (operationIndex < 0 || static_cast<size_t>(operationIndex) >= operations.size())
        return ERR_UNKNOWN_COMMAND;
    const std::string& name = operations[static_cast<size_t>(operationIndex)].name;
    std::shared_ptr<const Registration> r = findRegistration(module, name);
    if (!r) {
        appendHistory("Host: " + module.fileName() + " lists the operation " + name +
                      " but never registered its template.\r");
        return ERR_UNKNOWN_COMMAND;
    }
    if (r->layout.blockSize != static_cast<size_t>(r->blockSize)) return ERR_TEMPLATE_BLOCK_SIZE;

    CallState s;
    s.block.assign(r->layout.blockSize, 0);
    int32_t err = readFlags(r->layout, c, s);
    if (!err) err = readParams(r->layout, c, s);
    if (!err) err = makeOutputVariables(*r);
    if (!err) {
        RunningOperation running;
        running.module = &module;
        running.registration = r;
        running.thread = std::this_thread::get_id();
        running.destinations = s.destinations;
        holdWaves(s.waves, +1);
        pushRunningOperation(&running);
        err = r->execute(s.block.data());
        popRunningOperation();
        holdWaves(s.waves, -1);
    }
    disposeStrings(s);
    return err;
}

}  // namespace vorn::lang
