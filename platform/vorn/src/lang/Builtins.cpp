#include "Builtins.h"

#include "Errors.h"
#include "Evaluator.h"
#include "Functions.h"
#include "Interpreter.h"
#include "Macros.h"
#include "OperationQueue.h"
#include "../Frame.h"
#include "../Services.h"
#include "../Text.h"
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace vorn::lang {
namespace {

// Reads the flags at the cursor ("/O", "/N=10", "/N=(3,4)"), handing each
// flag's upper-case word to the handler with the cursor after the word.
int32_t flags(Cursor& c, const std::function<int32_t(const std::string&)>& handle) {
    while (c.peek() == '/' && c.peekAt(1) != '/') {
        c.take();
        std::string word;
        if (!c.name(word)) return ERR_BAD_FLAG;
        if (int32_t err = handle(upper(word))) return err;
    }
    return 0;
}

// Flags that only switch something on: each word sets its bool.
int32_t switchFlags(Cursor& c, std::initializer_list<std::pair<const char*, bool*>> known) {
    return flags(c, [&](const std::string& f) -> int32_t {
        for (const auto& [word, target] : known) {
            if (f == word) {
                *target = true;
                return 0;
            }
        }
        return ERR_BAD_FLAG;
    });
}

int32_t flagNumber(Cursor& c, double& out) {
    if (!c.takeIf('=')) return ERR_EXPECTED_EQUALS;
    Evaluator e(c);
    return e.flagValue(out);
}

bool takeComma(Cursor& c) {
    return c.takeIf(',');
}

// A command reads the whole of itself before it changes anything: text left
// after what it takes refuses it, and a refused command changes nothing.
int32_t needEnd(Cursor& c) {
    return c.atEnd() ? 0 : ERR_EXPECTED_END;
}

// ---- commands that make objects ------------------------------------------------

// What a command made or changed so far. A command that is refused at any
// point, its end included, takes it all back: a refused command makes
// nothing and leaves every value as it was. (A later name of a declaration
// may use an earlier one, "Variable a = 1, b = a + 1", so the objects are
// made as the command is read and taken back when it fails.)
class Undo {
public:
    void madeObject(data::Folder& f, int32_t kind, const std::string& name) {
        steps_.push_back([&f, kind, name] { data::deleteObject(f, kind, name); });
    }
    // Before a numeric variable or a string variable that exists is changed.
    void changingNumVar(data::Folder& f, const data::NumVar& v) {
        steps_.push_back([&f, old = v] {
            if (data::NumVar* now = data::findNumVar(f, old.name)) {
                now->re = old.re;
                now->im = old.im;
                now->complex = old.complex;
            }
        });
    }
    void changingStrVar(data::Folder& f, const data::StrVar& v) {
        steps_.push_back([&f, name = v.name, text = data::strVarText(v)] {
            if (data::StrVar* now = data::findStrVar(f, name)) data::setStrVarText(*now, text);
        });
    }
    // Before a wave that exists is changed: it is put back whole, under
    // the handle that modules may hold.
    // 0, or VORN_ERR_NOMEM when no copy can be kept.
    int32_t changingWave(const data::Wave& w) {
        auto kept = std::make_shared<data::KeptWave>();
        if (int32_t err = data::keepWave(w, *kept)) return err;
        steps_.push_back([handle = w.handle, kept] {
            if (data::Wave* now = data::waveFromHandle(handle)) data::restoreWave(*now, *kept);
        });
        return 0;
    }
    void takeBack() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
        steps_.clear();
    }

private:
    std::vector<std::function<void()>> steps_;
};

// Runs a command that makes objects, judging the whole command: when it
// fails, or text is left after it, what it did is taken back.
int32_t wholeOrNothing(Cursor& c, int32_t (*run)(Cursor&, Undo&)) {
    Undo undo;
    int32_t err = run(c, undo);
    if (!err && !c.atEnd()) err = ERR_EXPECTED_END;
    if (err) undo.takeBack();
    return err;
}

// ---- Make -------------------------------------------------------------------

int32_t makeWaves(Cursor& c, Undo& undo) {
    bool overwrite = false;
    bool sized = false;
    std::array<int32_t, 4> sizes{128, 0, 0, 0};
    int32_t type = 2;
    bool unsignedType = false, complex = false;
    int32_t err = flags(c, [&](const std::string& f) -> int32_t {
        if (f == "O")
            overwrite = true;
        else if (f == "D")
            type = 4;
        else if (f == "I")
            type = 32;
        else if (f == "W")
            type = 16;
        else if (f == "B")
            type = 8;
        else if (f == "U")
            unsignedType = true;
        else if (f == "C")
            complex = true;
        else if (f == "T")
            type = 0;
        else if (f == "R")
            type = 2;
        else if (f == "Y") {
            double t = 0;
            if (int32_t e = flagNumber(c, t)) return e;
            type = static_cast<int32_t>(t);
        } else if (f == "N") {
            if (!c.takeIf('=')) return ERR_EXPECTED_EQUALS;
            sized = true;
            sizes = {0, 0, 0, 0};
            Evaluator e(c);
            if (c.takeIf('(')) {
                for (size_t d = 0; d < 4; ++d) {
                    double n = 0;
                    if (int32_t er = e.number(n)) return er;
                    sizes[d] = static_cast<int32_t>(n);
                    if (c.takeIf(')')) break;
                    if (!takeComma(c)) return ERR_EXPECTED_CLOSE;
                }
            } else {
                double n = 0;
                if (int32_t er = e.flagValue(n)) return er;
                sizes[0] = static_cast<int32_t>(n);
            }
        } else {
            return ERR_BAD_FLAG;
        }
        return 0;
    });
    if (err) return err;
    if (type != 0) {
        if (unsignedType) type |= 0x40;
        if (complex) type |= 1;
    }
    std::vector<data::Wave*> made;
    do {
        Evaluator e(c);
        data::Folder* folder = nullptr;
        std::string name;
        if (int32_t er = e.folderAndName(folder, name)) return er;
        // "= {a, b, c}" gives the values and, without /N, the size.
        std::vector<Value> list;
        const size_t afterName = c.pos();
        if (c.takeIf('=') && c.takeIf('{')) {
            if (!c.takeIf('}')) {
                for (;;) {
                    Value v;
                    if (int32_t er = e.expression(v)) return er;
                    list.push_back(v);
                    if (c.takeIf('}')) break;
                    if (!takeComma(c)) return ERR_EXPECTED_CLOSE;
                }
            }
            if (!sized) sizes = {static_cast<int32_t>(list.size()), 0, 0, 0};
        } else {
            c.setPos(afterName);
        }
        // A wave that exists is kept aside, to be put back, when anything of
        // the line is still to come once it is made anew: only then can the
        // line fail after changing it. The last wave of a line without a
        // fill is not copied, so that Make/O of a large wave costs no more.
        const data::Wave* old = data::findWave(*folder, name);
        if (old && overwrite && (!list.empty() || !c.atEnd()))
            if (int32_t er = undo.changingWave(*old)) return er;
        data::Wave* w = nullptr;
        if (int32_t er = data::createWave(*folder, name, type, sizes, overwrite, &w)) return er;
        if (!old) undo.madeObject(*folder, data::KIND_WAVE, name);
        // A text wave takes texts, any other wave numbers, as an assignment
        // does: a value of the other kind refuses the line.
        const bool textWave = waveNumType(w->handle) == NT_TEXT;
        for (const Value& v : list) {
            if (textWave ? !v.isString() : !v.isNumber())
                return textWave ? ERR_EXPECTED_STRING : ERR_EXPECTED_NUMBER;
        }
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(wavePoints(w->handle)); ++i) {
            if (int32_t er = writeWavePoint(*w, {static_cast<int32_t>(i), 0, 0, 0}, list[i].re,
                                            list[i].im, &list[i].text))
                return er;
        }
        made.push_back(w);
    } while (takeComma(c));
    if (c.takeIf('=')) {
        // The same expression fills each wave made.
        const size_t start = c.pos();
        for (data::Wave* w : made) {
            c.setPos(start);
            if (int32_t er = assignWave(*w, c)) return er;
        }
    }
    return 0;
}

int32_t makeCommand(Cursor& c) {
    return wholeOrNothing(c, makeWaves);
}

// ---- SetScale -----------------------------------------------------------------

int32_t setScaleCommand(Cursor& c) {
    bool perPoint = false, inclusive = false;
    if (int32_t err = switchFlags(c, {{"P", &perPoint}, {"I", &inclusive}})) return err;
    std::string dimWord;
    if (!c.name(dimWord)) return ERR_EXPECTED_NAME;
    static const std::string kDims = "XYZT";
    const std::string d = upper(dimWord);
    const bool dataRange = d == "D";
    const size_t dim = kDims.find(d);
    if (!dataRange && (d.size() != 1 || dim == std::string::npos)) return ERR_SYNTAX;
    Evaluator e(c);
    double a = 0, b = 0;
    takeComma(c);
    if (int32_t err = e.number(a)) return err;
    if (!takeComma(c)) return ERR_EXPECTED_COMMA;
    if (int32_t err = e.number(b)) return err;
    if (!takeComma(c)) return ERR_EXPECTED_COMMA;
    std::string units;
    bool hasUnits = false;
    if (c.peek() == '"') {
        if (int32_t err = e.string(units)) return err;
        hasUnits = true;
        if (!takeComma(c)) return ERR_EXPECTED_COMMA;
    }
    std::vector<data::Wave*> waves;
    do {
        data::Wave* w = nullptr;
        if (int32_t err = e.waveReference(w)) return err;
        waves.push_back(w);
    } while (takeComma(c));
    if (int32_t err = needEnd(c)) return err;
    for (data::Wave* w : waves) {
        WaveHandle h = w->handle;
        if (dataRange) {
            setWaveFullScale(h, a, b);
            if (hasUnits) w->units[4] = units;
        } else {
            const int32_t n = waveDimSizes(h)[dim];
            double delta = b;
            if (!perPoint) {
                const int32_t steps = inclusive ? n - 1 : n;
                delta = steps > 0 ? (b - a) / steps : 1.0;
            }
            setWaveDimScale(h, static_cast<int32_t>(dim), delta, a);
            if (hasUnits) w->units[dim] = units;
        }
        data::noteWaveModified(*w);
    }
    return 0;
}

// ---- Variable and String --------------------------------------------------------

// Inside a procedure a declaration without /G makes a local; a parameter
// declared again keeps its value.
int32_t declareLocal(Cursor& c, Frame& frame, bool strings) {
    std::string name;
    if (!c.name(name)) return ERR_EXPECTED_NAME;
    Value value = strings ? Value::string("") : Value::number(0);
    if (c.takeIf('=')) {
        Evaluator e(c);
        if (int32_t err = e.expression(value)) return err;
        if (value.isString() != strings) return strings ? ERR_EXPECTED_STRING : ERR_EXPECTED_NUMBER;
    } else if (const Value* known = frame.find(name); known && known->isString() == strings) {
        return 0;
    }
    frame.set(name, std::move(value));
    return 0;
}

// A global declaration: the variable of that name in the current data
// folder, made when missing, and its value when one is given.
int32_t declareGlobal(Cursor& c, bool strings, bool complex, Undo& undo) {
    std::string name;
    if (!c.name(name)) return ERR_EXPECTED_NAME;
    data::Folder& f = data::current();
    Evaluator e(c);
    if (strings) {
        const data::StrVar* old = data::findStrVar(f, name);
        if (old) undo.changingStrVar(f, *old);
        data::StrVar* v = nullptr;
        if (int32_t err = data::createStrVar(f, name, &v)) return err;
        if (!old) undo.madeObject(f, data::KIND_STRVAR, name);
        if (c.takeIf('=')) {
            std::string text;
            if (int32_t err = e.string(text)) return err;
            data::setStrVarText(*v, text);
        }
    } else {
        const data::NumVar* old = data::findNumVar(f, name);
        if (old) undo.changingNumVar(f, *old);
        data::NumVar* v = nullptr;
        if (int32_t err = data::createNumVar(f, name, complex, &v)) return err;
        if (!old) undo.madeObject(f, data::KIND_NUMVAR, name);
        if (c.takeIf('=')) {
            Value value;
            if (int32_t err = e.expression(value)) return err;
            if (!value.isNumber()) return ERR_EXPECTED_NUMBER;
            v->re = value.re;
            v->im = v->complex ? value.im : 0;
        }
    }
    data::noteChange(f, data::CHANGE_VALUES);
    return 0;
}

int32_t declareVariables(Cursor& c, bool strings, Undo& undo) {
    bool complex = false, global = false;
    if (int32_t err = flags(c, [&](const std::string& f) -> int32_t {
            if (f == "G") {  // variables live in the current data folder
                global = true;
                return 0;
            }
            if (f == "C" && !strings) {
                complex = true;
                return 0;
            }
            return ERR_BAD_FLAG;
        }))
        return err;
    Frame* frame = global ? nullptr : currentFrame();
    do {
        if (int32_t err =
                frame ? declareLocal(c, *frame, strings) : declareGlobal(c, strings, complex, undo))
            return err;
    } while (takeComma(c));
    return 0;
}

int32_t variableCommand(Cursor& c) {
    return wholeOrNothing(c,
                          [](Cursor& cc, Undo& undo) { return declareVariables(cc, false, undo); });
}

int32_t stringCommand(Cursor& c) {
    return wholeOrNothing(c,
                          [](Cursor& cc, Undo& undo) { return declareVariables(cc, true, undo); });
}

// ---- Print --------------------------------------------------------------------------

std::string formatNumber(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

int32_t printCommand(Cursor& c) {
    std::string line;
    bool first = true;
    do {
        Evaluator e(c);
        Value v;
        if (int32_t err = e.expression(v)) return err;
        if (!first) line += "  ";
        first = false;
        if (v.isString()) {
            line += v.text;
        } else if (v.kind == Value::Kind::Wave) {
            line += v.wave->name;
        } else if (v.complex) {
            line += "(" + formatNumber(v.re) + "," + formatNumber(v.im) + ")";
        } else {
            line += formatNumber(v.re);
        }
    } while (takeComma(c));
    if (int32_t err = needEnd(c)) return err;
    appendHistory("  " + line + "\r");
    return 0;
}

// ---- Data folders --------------------------------------------------------------------

int32_t makeDataFolder(Cursor& c, Undo& undo) {
    bool overwrite = false, makeCurrent = false;
    if (int32_t err = switchFlags(c, {{"O", &overwrite}, {"S", &makeCurrent}})) return err;
    Evaluator e(c);
    data::Folder* parent = nullptr;
    std::string name;
    if (int32_t err = e.folderAndName(parent, name)) return err;
    data::Folder* made = nullptr;
    int32_t err = data::createFolder(*parent, name, &made);
    if (err == data::ERR_FOLDER_NAME_TAKEN && overwrite)
        err = 0;
    else if (!err)
        undo.madeObject(*parent, data::KIND_FOLDER, name);
    if (err) return err;
    if (!c.atEnd()) return ERR_EXPECTED_END;
    if (makeCurrent) data::setCurrent(*made);
    return 0;
}

int32_t newDataFolderCommand(Cursor& c) {
    return wholeOrNothing(c, makeDataFolder);
}

// A data-folder path: "root:a", ":b", "::", "a" or $text.
int32_t folderPath(Cursor& c, data::Folder*& folder) {
    std::string path;
    Evaluator e(c);
    if (c.peek() == '$') {
        if (int32_t err = e.nameOrReference(path)) return err;
    } else {
        // Up to a blank, a comma or the end of the command outside a quoted
        // name: "root:'a b':c" is one path.
        c.skipSpaces();
        const std::string& text = c.text();
        const size_t start = c.pos();
        size_t end = start;
        for (bool quoted = false; end < text.size(); ++end) {
            const char ch = text[end];
            if (ch == '\'') {
                quoted = !quoted;
                continue;
            }
            if (quoted) continue;
            if (ch == ' ' || ch == '\t' || ch == ',' || ch == ';' || ch == '|' || ch == '\r' ||
                ch == '\n' || (ch == '/' && end + 1 < text.size() && text[end + 1] == '/'))
                break;
        }
        path = text.substr(start, end - start);
        c.setPos(end);
    }
    int32_t err = 0;
    folder = data::findFolderByPath(data::current(), path, &err);
    return folder ? 0 : (err ? err : data::ERR_NO_FOLDER);
}

int32_t setDataFolderCommand(Cursor& c) {
    data::Folder* f = nullptr;
    if (int32_t err = folderPath(c, f)) return err;
    if (int32_t err = needEnd(c)) return err;
    data::setCurrent(*f);
    return 0;
}

int32_t killDataFolderCommand(Cursor& c) {
    bool quiet = false;
    if (int32_t err = switchFlags(c, {{"Z", &quiet}})) return err;
    data::Folder* f = nullptr;
    int32_t err = folderPath(c, f);
    // /Z passes over a folder that is missing or in use, not a command
    // with text after its path.
    if (int32_t end = needEnd(c)) return end;
    if (!err) err = data::deleteFolder(*f);
    return quiet ? 0 : err;
}

// The objects named, in order; /Z: one that cannot be killed (missing, in
// use) is passed over without an error. Without /Z, one that cannot be
// killed refuses the command before any is killed; so does a name given
// twice, whose object is gone at its second turn.
int32_t killNamedObjects(Cursor& c, int32_t kind, bool quiet) {
    struct named {
        data::Folder* folder;
        std::string name;
        const void* object;
    };
    std::vector<named> killed;
    do {
        Evaluator e(c);
        data::Folder* folder = nullptr;
        std::string name;
        if (int32_t err = e.folderAndName(folder, name)) return err;
        const data::ObjectRef r = data::findObject(*folder, name);
        const void* object = r.wave     ? static_cast<const void*>(r.wave)
                             : r.numVar ? static_cast<const void*>(r.numVar)
                                        : static_cast<const void*>(r.strVar);
        int32_t err = data::objectDeletionRefused(*folder, kind, name);
        if (!err && std::any_of(killed.begin(), killed.end(),
                                [&](const named& k) { return k.object == object; }))
            err = kind == data::KIND_WAVE     ? data::ERR_NO_WAVE
                  : kind == data::KIND_NUMVAR ? data::ERR_NO_NUMVAR
                                              : data::ERR_NO_STRVAR;
        if (err && !quiet) return err;
        if (!err) killed.push_back({folder, name, object});
    } while (takeComma(c));
    if (int32_t err = needEnd(c)) return err;
    for (const named& k : killed) data::deleteObject(*k.folder, kind, k.name);
    return 0;
}

int32_t killObjects(Cursor& c, int32_t kind) {
    bool quiet = false;
    if (int32_t err = switchFlags(c, {{"Z", &quiet}})) return err;
    return killNamedObjects(c, kind, quiet);
}

// KillWaves [/A] [/Z] [names]: the waves named, then with /A every wave of
// the current data folder that is not in use (those in use stay, without
// an error).
int32_t killWavesCommand(Cursor& c) {
    bool all = false, quiet = false;
    if (int32_t err = switchFlags(c, {{"A", &all}, {"Z", &quiet}})) return err;
    if (!all || !c.atEnd())
        if (int32_t err = killNamedObjects(c, data::KIND_WAVE, quiet)) return err;
    if (int32_t err = needEnd(c)) return err;
    if (all) data::deleteUnusedWaves(data::current());
    return 0;
}

int32_t killVariablesCommand(Cursor& c) {
    return killObjects(c, data::KIND_NUMVAR);
}

int32_t killStringsCommand(Cursor& c) {
    return killObjects(c, data::KIND_STRVAR);
}

int32_t duplicateCommand(Cursor& c) {
    bool overwrite = false;
    if (int32_t err = switchFlags(c, {{"O", &overwrite}})) return err;
    Evaluator e(c);
    data::Wave* source = nullptr;
    if (int32_t err = e.waveReference(source)) return err;
    if (!takeComma(c)) return ERR_EXPECTED_COMMA;
    data::Folder* folder = nullptr;
    std::string name;
    if (int32_t err = e.folderAndName(folder, name)) return err;
    if (int32_t err = needEnd(c)) return err;
    return data::copyObject(*source->folder, data::KIND_WAVE, source->name, *folder, name,
                            overwrite);
}

int32_t noteCommand(Cursor& c) {
    bool replace = false;
    if (int32_t err = switchFlags(c, {{"K", &replace}})) return err;
    Evaluator e(c);
    data::Wave* w = nullptr;
    if (int32_t err = e.waveReference(w)) return err;
    std::string text;
    if (takeComma(c)) {
        if (int32_t err = e.string(text)) return err;
    }
    if (int32_t err = needEnd(c)) return err;
    std::string note = (w->note && !replace) ? memory::handleText(w->note) : std::string();
    if (!text.empty()) note += (note.empty() ? "" : "\r") + text;
    TextHandle h = memory::handleFromBytes(note.data(), note.size());
    if (!h) return VORN_ERR_NOMEM;
    data::setWaveNote(*w, h);
    return 0;
}

// Execute TEXT: the text's lines (separated by carriage returns) run as
// commands at global scope; a procedure written in it runs in place.
// Execute/P puts the text in the operation queue instead, to run when the
// host is idle.
int32_t executeCommandCommand(Cursor& c) {
    bool queued = false;
    if (int32_t err = switchFlags(c, {{"P", &queued}})) return err;
    Evaluator e(c);
    std::string text;
    if (int32_t err = e.string(text)) return err;
    if (int32_t err = needEnd(c)) return err;
    if (queued) {
        queueCommand(text);
        return 0;
    }
    return runCommandText(text);
}

// DoAlert type, message: an alert owned by the frame, with OK (type 0),
// Yes and No (1) or Yes, No and Cancel (2); V_flag is 1 for OK or Yes, 2
// for No, 3 for Cancel.
int32_t doAlertCommand(Cursor& c) {
    Evaluator e(c);
    double type = 0;
    if (int32_t err = e.number(type)) return err;
    if (!takeComma(c)) return ERR_EXPECTED_COMMA;
    std::string message;
    if (int32_t err = e.string(message)) return err;
    if (int32_t err = needEnd(c)) return err;
    const UINT buttons = type == 1 ? MB_YESNO : type == 2 ? MB_YESNOCANCEL : MB_OK;
    const int answer = MessageBoxA(static_cast<HWND>(frameWindow()), message.c_str(), "Vorn",
                                   buttons | MB_ICONEXCLAMATION);
    const double flag = answer == IDNO ? 2 : answer == IDCANCEL ? 3 : 1;
    data::NumVar* v = data::findNumVar(data::current(), "V_flag");
    if (!v) {
        if (int32_t err = data::createNumVar(data::current(), "V_flag", false, &v)) return err;
    }
    v->re = flag;
    v->im = 0;
    return 0;
}

// MoveWindow left, top, right, bottom: places the target window (the
// plug-in window on top of the MDI client's windows) so that its restored client rectangle is
// the one given in points, as a recreation macro wrote it from the
// window's own rectangle (72 points an inch, 20 added to top and bottom).
// Reads a window rectangle, "left, top, right, bottom", as MoveWindow and
// Display/W= take it: four numbers, no more and no fewer, each finite and
// small enough that the pixels it gives fit a window's coordinates.
int32_t windowRectangle(Cursor& c, double points[4]) {
    constexpr double kMaxPoints = 1e6;
    Evaluator e(c);
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !takeComma(c)) return ERR_BAD_WINDOW_RECT;
        if (int32_t err = e.number(points[i])) return err;
        if (!(std::fabs(points[i]) <= kMaxPoints)) return ERR_BAD_WINDOW_RECT;
    }
    return 0;
}

int32_t moveWindowCommand(Cursor& c) {
    double points[4];
    if (int32_t err = windowRectangle(c, points)) return err;
    if (int32_t err = needEnd(c)) return err;
    HWND window = frame::topPluginWindow();
    if (!window) return ERR_NO_TARGET_WINDOW;
    HDC screen = GetDC(nullptr);
    const double dx = GetDeviceCaps(screen, LOGPIXELSX), dy = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return ERR_NO_TARGET_WINDOW;
    const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    RECT& r = placement.rcNormalPosition;
    r.left = static_cast<LONG>(std::lround(dx * (points[0] / 72))) - frameX;
    r.top = static_cast<LONG>(std::lround(dy * ((points[1] - 20) / 72))) - frameY -
            GetSystemMetrics(SM_CYCAPTION);
    r.right = static_cast<LONG>(std::lround(dx * (points[2] / 72))) + frameX;
    r.bottom = static_cast<LONG>(std::lround(dy * ((points[3] - 20) / 72))) + frameY;
    placement.flags = 0;
    SetWindowPlacement(window, &placement);
    return 0;
}

constexpr int kRecreationMacroMessage = 16;

// WindowMacro NAME: asks the module that owns the plug-in window NAME for
// its recreation macro as Vorn does when it saves an experiment (message
// 16 with the window, a name buffer, 0 and where the text handle goes),
// prints the text to the history as written and keeps it in S_WindowMacro.
int32_t windowMacroCommand(Cursor& c) {
    Evaluator e(c);
    std::string name;
    if (int32_t err = e.nameOrReference(name)) return err;
    if (int32_t err = needEnd(c)) return err;
    HWND window = static_cast<HWND>(pluginWindowNamed(name));
    ZulModule* module = window ? frame::moduleOfWindow(window) : nullptr;
    if (!module) return ERR_NO_SUCH_WINDOW;
    char nameBuffer[NAME_BUFFER_SIZE + 1] = "";
    TextHandle macro = nullptr;
    const ZULResult result =
        module->sendMessage(kRecreationMacroMessage, {reinterpret_cast<ZULItem>(window),
                                                      reinterpret_cast<ZULItem>(nameBuffer), 0,
                                                      reinterpret_cast<ZULItem>(&macro)});
    if (result != 0) {
        memory::disposeHandle(macro);
        setLastErrorModule(module);
        return static_cast<int32_t>(result);
    }
    if (!macro) return ERR_NO_WINDOW_MACRO;
    const std::string text = memory::handleText(macro);
    memory::disposeHandle(macro);  // the text handle passed to the host
    appendHistory(text.empty() || text.back() == '\r' ? text : text + "\r");
    data::StrVar* v = data::findStrVar(data::current(), "S_WindowMacro");
    if (!v) {
        if (int32_t err = data::createStrVar(data::current(), "S_WindowMacro", &v)) return err;
    }
    data::setStrVarText(*v, text);
    data::noteChange(data::current(), data::CHANGE_VALUES);
    return 0;
}

// Commands that only adjust the display of the real Vorn.
int32_t ignoreArguments(Cursor& c) {
    c.setPos(c.text().size());
    return 0;
}

std::vector<std::string>& recorded() {
    static auto* list = new std::vector<std::string>;
    return *list;
}

// Commands that would draw Vorn's own windows: the text is recorded.
int32_t recordWindowCommand(Cursor& c) {
    recorded().push_back(c.text());
    c.setPos(c.text().size());
    return 0;
}

enum : int32_t { kCloseWindowMessage = 533, kCloseWithoutQuestions = 1 };

// DoWindow/K NAME closes the window as the frame's Close Window does, but
// without asking: a module's window gets the close message with its quiet
// item set (the module closes it as it closes it for the user, and a window
// it keeps open stays), a graph or table of the host goes, and the waves it
// showed are no longer in use by it. A name that no window has closes
// nothing and fails: "There is no window of that name." The other forms of
// DoWindow adjust only what the real Vorn shows, and are recorded.
int32_t doWindowCommand(Cursor& c) {
    const size_t start = c.pos();
    bool kill = false;
    if (switchFlags(c, {{"K", &kill}}) != 0 || !kill) {
        c.setPos(start);
        return recordWindowCommand(c);
    }
    Evaluator e(c);
    std::string name;
    if (int32_t err = e.nameOrReference(name)) return err;
    if (int32_t err = needEnd(c)) return err;
    if (HWND window = static_cast<HWND>(pluginWindowNamed(name))) {
        ZulModule* module = frame::moduleOfWindow(window);
        const ZULResult result = module->sendMessage(
            kCloseWindowMessage, {reinterpret_cast<ZULItem>(window), kCloseWithoutQuestions});
        if (result != 0) setLastErrorModule(module);
        return static_cast<int32_t>(result);
    }
    return closeHostWindow(name) ? 0 : ERR_NO_SUCH_WINDOW;
}

// The names that tests add as recorded commands (addRecordedCommand).
std::vector<std::string>& addedCommands() {
    static auto* list = new std::vector<std::string>;
    return *list;
}

int counter(int32_t kind) {
    int n = 0;
    for (const HostWindow& w : hostWindows())
        if (w.kind == kind) ++n;
    return n;
}

// The value of a window command's flag, which the stand-in only records:
// "(left, top, right, bottom)" or another list of numbers in brackets, a
// name for the flags that name the window or an axis, or a number.
int32_t windowFlagValue(Cursor& c, const std::string& flag) {
    if (!c.takeIf('=')) return 0;  // a flag that only switches something on
    Evaluator e(c);
    if (flag == "W") {
        double points[4];
        if (!c.takeIf('(')) return ERR_BAD_WINDOW_RECT;
        if (int32_t err = windowRectangle(c, points)) return err;
        return c.takeIf(')') ? 0 : ERR_BAD_WINDOW_RECT;
    }
    if (c.takeIf('(')) {
        for (;;) {
            double ignored = 0;
            if (int32_t err = e.number(ignored)) return err;
            if (c.takeIf(')')) return 0;
            if (!takeComma(c)) return ERR_EXPECTED_CLOSE;
        }
    }
    if (flag == "N" || flag == "L" || flag == "R" || flag == "B" || flag == "T") {
        std::string ignored;
        return e.nameOrReference(ignored);
    }
    double ignored = 0;
    return e.flagValue(ignored);
}

// The next word, taken when it is the one asked for (without regard to
// case).
bool takeWord(Cursor& c, const char* word) {
    const size_t start = c.pos();
    std::string found;
    if (c.name(found) && data::namesEqual(found, word)) return true;
    c.setPos(start);
    return false;
}

// Display and NewImage make a graph window, Edit a table: the window is
// listed by WinInfo under a name of its kind, and the waves it shows are in
// use while it lives (they cannot be killed). The command is read whole
// first, its flags, its waves ("w", "y vs x", separated by commas) and its
// title ("as \"title\""): a wave that is missing, or text the command does
// not read, refuses it and no window is made. The text is recorded as for
// the other window commands.
int32_t recordNewWindow(Cursor& c, int32_t kind, const char* baseName) {
    const std::string text = c.text();
    if (int32_t err = flags(c, [&c](const std::string& f) { return windowFlagValue(c, f); }))
        return err;
    Evaluator e(c);
    std::vector<data::Wave*> waves;
    bool titled = takeWord(c, "as");
    if (!titled && !c.atEnd()) {
        do {
            data::Wave* w = nullptr;
            if (int32_t err = e.waveReference(w)) return err;
            waves.push_back(w);
            if (takeWord(c, "vs")) {
                if (int32_t err = e.waveReference(w)) return err;
                waves.push_back(w);
            }
        } while (takeComma(c));
        titled = takeWord(c, "as");
    }
    if (titled) {
        std::string title;
        if (int32_t err = e.string(title)) return err;
    }
    if (int32_t err = needEnd(c)) return err;
    HostWindow window{baseName + std::to_string(counter(kind)), kind, {}};
    for (data::Wave* w : waves) {
        ++w->useCount;
        window.waves.push_back(w);
    }
    addHostWindow(window);
    recorded().push_back(text);
    c.setPos(c.text().size());
    return 0;
}

int32_t displayCommand(Cursor& c) {
    return recordNewWindow(c, WINDOW_KIND_GRAPH, "Graph");
}

int32_t editCommand(Cursor& c) {
    return recordNewWindow(c, WINDOW_KIND_TABLE, "Table");
}

// DisplayHelpTopic "topic": see showHelpTopic.
int32_t displayHelpTopicCommand(Cursor& c) {
    Evaluator e(c);
    std::string topic;
    if (int32_t err = e.string(topic)) return err;
    if (int32_t err = needEnd(c)) return err;
    showHelpTopic("", topic, 0);
    return 0;
}

const BuiltInCommand kCommands[] = {
    {"Make", makeCommand},
    {"SetScale", setScaleCommand},
    {"Variable", variableCommand},
    {"String", stringCommand},
    {"Print", printCommand},
    {"NewDataFolder", newDataFolderCommand},
    {"SetDataFolder", setDataFolderCommand},
    {"KillDataFolder", killDataFolderCommand},
    {"KillWaves", killWavesCommand},
    {"KillVariables", killVariablesCommand},
    {"KillStrings", killStringsCommand},
    {"Duplicate", duplicateCommand},
    {"Note", noteCommand},
    {"Execute", executeCommandCommand},
    {"DoAlert", doAlertCommand},
    {"MoveWindow", moveWindowCommand},
    {"WindowMacro", windowMacroCommand},
    {"DisplayHelpTopic", displayHelpTopicCommand},
    {"Silent", ignoreArguments},
    {"PauseUpdate", ignoreArguments},
    {"DelayUpdate", ignoreArguments},
    {"ResumeUpdate", ignoreArguments},
    {"Display", displayCommand},
    {"AppendToGraph", recordWindowCommand},
    {"Edit", editCommand},
    {"AppendToTable", recordWindowCommand},
    {"NewImage", displayCommand},
    {"AppendImage", recordWindowCommand},
    {"ModifyGraph", recordWindowCommand},
    {"ModifyImage", recordWindowCommand},
    {"ModifyTable", recordWindowCommand},
    {"Label", recordWindowCommand},
    {"SetAxis", recordWindowCommand},
    {"TextBox", recordWindowCommand},
    {"Legend", recordWindowCommand},
    {"DoWindow", doWindowCommand},
};

}  // namespace

const BuiltInCommand* findBuiltInCommand(const std::string& name) {
    for (const BuiltInCommand& command : kCommands)
        if (data::namesEqual(command.name, name)) return &command;
    static const BuiltInCommand added{"", recordWindowCommand};
    for (const std::string& known : addedCommands())
        if (data::namesEqual(known, name)) return &added;
    return nullptr;
}

}  // namespace vorn::lang

namespace vorn {

const std::vector<std::string>& recordedWindowCommands() {
    return lang::recorded();
}

void clearRecordedWindowCommands() {
    lang::recorded().clear();
}

void addRecordedCommand(const std::string& name) {
    lang::addedCommands().push_back(name);
}

void clearAddedCommands() {
    lang::addedCommands().clear();
}

}  // namespace vorn
