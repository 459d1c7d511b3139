// Callbacks of the variable and name services, in the current data folder.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"

#include "Match.h"
#include "Services.h"
#include "Text.h"

#include <cctype>
#include <cstring>

namespace vorn {
namespace {

using namespace data;

// The kinds serve three ways: getNumVar returns them, createVariable takes them and variableList
// filters by them. VAR_GLOBAL is a flag bit added to a kind, not a kind of its own: 0x4004 asks
// for a real variable, and createVariable masks the bit off before it chooses.
enum : int32_t {
    VAR_KIND_STRING = 0,
    VAR_KIND_REAL = 4,
    VAR_KIND_COMPLEX = 5,
    VAR_GLOBAL = 0x4000
};
// These name spaces belong to makeUniqueName alone. Windows are 4 here but 5 in a conflict check,
// while 5 here means folders, so the two sets of numbers must not be mixed.
enum : int32_t { UNIQUE_NAME_OBJECT = 1, UNIQUE_NAME_WINDOW = 4, UNIQUE_NAME_FOLDER = 5 };
// The object kind of window names in a name-conflict check.
constexpr int32_t CONFLICT_KIND_WINDOW = 5;

constexpr ZULResult kNoVariable = -1;

// Answers with the variable's kind, 4 or 5, or -1 when there is none. Both outputs are optional,
// and a real variable reports an imaginary part of 0.
ZULResult getNumVar(CallbackCall& call) {
    const char* name = textItem(call, 0);
    NumVar* v = name ? findNumVar(current(), name) : nullptr;
    if (!v) return kNoVariable;
    if (auto* re = pointerItem<double>(call, 1)) *re = v->re;
    if (auto* im = pointerItem<double>(call, 2)) *im = v->complex ? v->im : 0.0;
    return v->complex ? VAR_KIND_COMPLEX : VAR_KIND_REAL;
}

// A missing real part is stored as 0. An imaginary part given for a real variable is dropped, so
// that its im stays 0.
ZULResult setNumVar(CallbackCall& call) {
    const char* name = textItem(call, 0);
    NumVar* v = name ? findNumVar(current(), name) : nullptr;
    if (!v) return kNoVariable;
    const double* re = pointerItem<double>(call, 1);
    const double* im = pointerItem<double>(call, 2);
    v->re = re ? *re : 0.0;
    v->im = (v->complex && im) ? *im : 0.0;
    noteChange(current(), CHANGE_VALUES);
    return 0;
}

ZULResult getStrVarText(CallbackCall& call) {
    const char* name = textItem(call, 0);
    char* buffer = pointerItem<char>(call, 1);
    StrVar* v = name ? findStrVar(current(), name) : nullptr;
    // Cleared before the check below, so a caller that ignores the error still finds an ended,
    // empty text. Without a buffer the call only tells whether the variable exists.
    if (buffer) buffer[0] = '\0';
    if (!v) return ERR_NO_STRVAR;
    const std::string text = strVarText(*v);
    if (!buffer) return 0;
    // The caller's buffer holds a text of 255 characters; a longer one is cut
    // and reported.
    return copyText(buffer, TEXT_BUFFER_SIZE, text) < text.size() ? 2006 : 0;
}

ZULResult getStrVarHandle(CallbackCall& call) {
    const char* name = textItem(call, 0);
    StrVar* v = name ? findStrVar(current(), name) : nullptr;
    // This is the handle that the variable itself holds, not a copy of its text. A missing
    // variable gives 0 rather than an error code.
    return v ? reinterpret_cast<ZULResult>(v->text) : 0;
}

ZULResult setStrVarTextService(CallbackCall& call) {
    const char* name = textItem(call, 0);
    const char* text = textItem(call, 1);
    StrVar* v = name ? findStrVar(current(), name) : nullptr;
    if (!v) return ERR_NO_STRVAR;
    // A null text empties the variable. The setter's failure shows only in memory::lastError, so
    // that is read straight afterwards, and no change is noted when it is set.
    setStrVarText(*v, text ? text : "");
    if (memory::lastError() != 0) return memory::lastError();
    noteChange(current(), CHANGE_VALUES);
    return 0;
}

ZULResult createVariable(CallbackCall& call) {
    const char* name = textItem(call, 0);
    if (!name) return ERR_NAME_EXPECTED;
    switch (wordItem(call, 1) & ~VAR_GLOBAL) {
        case VAR_KIND_REAL: return createNumVar(current(), name, false, nullptr);
        case VAR_KIND_COMPLEX: return createNumVar(current(), name, true, nullptr);
        case VAR_KIND_STRING: return createStrVar(current(), name, nullptr);
        default: return ERR_BAD_KIND;
    }
}

std::string patternItem(const CallbackCall& call, size_t i) {
    const char* p = textItem(call, i);
    return p ? p : "*";
}

// Only a null or missing item becomes a semicolon; any other text is used whole, so a separator
// may have several characters.
std::string separatorItem(const CallbackCall& call, size_t i) {
    const char* s = textItem(call, i);
    return s ? s : ";";
}

ZULResult variableList(CallbackCall& call) {
    const std::string pattern = patternItem(call, 1);
    const std::string sep = separatorItem(call, 2);
    // A string kind, 0, does not select strings here: like every value other than 4 and 5 it lists
    // all numeric variables.
    const int32_t types = wordItem(call, 3);  // 4 real only, 5 complex only, else all
    std::string list;
    for (const auto& v : current().numVars()) {
        if (types == VAR_KIND_REAL && v->complex) continue;
        if (types == VAR_KIND_COMPLEX && !v->complex) continue;
        if (matchesPattern(v->name, pattern)) appendToList(list, v->name, sep);
    }
    return fillListHandle(call, list);
}

ZULResult stringList(CallbackCall& call) {
    const std::string pattern = patternItem(call, 1);
    const std::string sep = separatorItem(call, 2);
    std::string list;
    for (const auto& v : current().strVars())
        if (matchesPattern(v->name, pattern)) appendToList(list, v->name, sep);
    return fillListHandle(call, list);
}

// A folder name has to be free only among the current folder's children, and an object name is
// tested as a wave would be. The window test takes no folder.
bool nameFree(int32_t space, const std::string& name) {
    if (space == UNIQUE_NAME_WINDOW) return !windowNameTaken(name);
    if (space == UNIQUE_NAME_FOLDER) return !childFolder(current(), name);
    return !nameConflict(current(), KIND_WAVE, name);
}

// Tries base plus number, counting up from the caller's suffix. With base "wave", suffix 3 and
// wave3 taken, it writes "wave4" and leaves the suffix at 5, so that the next call starts behind
// the name just given.
ZULResult makeUniqueName(CallbackCall& call) {
    const int32_t space = wordItem(call, 0);
    const char* base = textItem(call, 1);
    char* out = pointerItem<char>(call, 2);
    int32_t* suffix = pointerItem<int32_t>(call, 3);
    if (!base || !out || !suffix) return ERR_NAME_EXPECTED;
    if (space != UNIQUE_NAME_OBJECT && space != UNIQUE_NAME_WINDOW && space != UNIQUE_NAME_FOLDER)
        return ERR_BAD_KIND;
    for (int tries = 0; tries < 1000000; ++tries) {
        const std::string number = std::to_string(*suffix);
        std::string stem = base;
        // The stem gives way, never the number: a two-digit number leaves MAX_NAME - 2 characters
        // of the base. Cutting the number instead could repeat the same candidate on every try.
        if (stem.size() + number.size() > MAX_NAME) stem.resize(MAX_NAME - number.size());
        const std::string candidate = stem + number;
        // Advanced before the test, so it moves past taken and accepted numbers alike.
        ++*suffix;
        if (nameFree(space, candidate)) {
            std::memcpy(out, candidate.c_str(), candidate.size() + 1);
            return 0;
        }
    }
    return ERR_NAME_IN_USE;
}

// Answers 1 for a conflict and 0 for a free name, in the same result that carries the error codes.
// For a window name the folder item is not looked at.
ZULResult checkNameConflict(CallbackCall& call) {
    if (wordItem(call, 1) == CONFLICT_KIND_WINDOW) {
        const char* windowName = textItem(call, 2);
        if (!windowName) return ERR_NAME_EXPECTED;
        return windowNameTaken(windowName) ? 1 : 0;
    }
    void* ref = pointerItem<void>(call, 0);
    // Null stands for the current folder, but a reference that is no longer valid is an error and
    // does not fall back to it.
    Folder* f = ref ? validFolder(ref) : &current();
    const char* name = textItem(call, 2);
    if (!f) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    return nameConflict(*f, wordItem(call, 1), name) ? 1 : 0;
}

ZULResult quoteName(CallbackCall& call) {
    char* name = pointerItem<char>(call, 0);
    if (!name) return ERR_NAME_EXPECTED;
    const std::string quoted = quotedName(name);
    // The buffer has room for the name and two quotes.
    std::memcpy(name, quoted.c_str(), quoted.size() + 1);
    return 0;
}

// Rewrites the name in place. Under the strict rules "2nd run" becomes "2nd_run" and then
// "X2nd_run"; under the liberal ones it stays as it is, since spaces and leading digits are
// allowed.
ZULResult makeLegalName(CallbackCall& call) {
    const bool liberal = wordItem(call, 0) != 0;
    char* name = pointerItem<char>(call, 1);
    int32_t maxLength = wordItem(call, 2);  // the buffer holds maxLength + 1 bytes
    if (!name) return ERR_NAME_EXPECTED;
    if (maxLength <= 0 || maxLength > MAX_NAME) maxLength = MAX_NAME;
    std::string n = name;
    for (char& c : n) {
        // The casts matter: isalnum is undefined for negative values, which a plain char can hold.
        // Bytes from 0x80 are refused separately because the C locale in force may count them as
        // letters.
        const bool bad = liberal ? (c == '"' || c == '\'' || c == ':' || c == ';' ||
                                    static_cast<unsigned char>(c) < 0x20)
                                 : !(std::isalnum(static_cast<unsigned char>(c)) || c == '_') ||
                                       static_cast<unsigned char>(c) >= 0x80;
        if (bad) c = '_';
    }
    // The X goes in before the cut below, so it counts towards the length: with maxLength 4, "2nd
    // run" ends as "X2nd". A leading underscore also gets one.
    if (!liberal && (n.empty() || !std::isalpha(static_cast<unsigned char>(n[0])) ||
                     static_cast<unsigned char>(n[0]) >= 0x80))
        n.insert(n.begin(), 'X');
    // Reached with an empty name only under the liberal rules; the strict branch has already put
    // an X there.
    if (n.empty()) n.push_back('X');
    if (n.size() > static_cast<size_t>(maxLength)) n.resize(static_cast<size_t>(maxLength));
    // The buffer holds maxLength characters and the terminating zero.
    std::memcpy(name, n.c_str(), n.size() + 1);
    return 0;
}

// The macro builds each object's name from its source line, so every registration needs a line of
// its own.
VORN_SERVICE(3, getNumVar);
VORN_SERVICE(4, getStrVarText);
VORN_SERVICE(5, setNumVar);
VORN_SERVICE(6, setStrVarTextService);
VORN_SERVICE(45, createVariable);
VORN_SERVICE(59, getStrVarHandle);
VORN_SERVICE(74, variableList);
VORN_SERVICE(75, stringList);
VORN_SERVICE(76, makeUniqueName);
VORN_SERVICE(150, checkNameConflict);
VORN_SERVICE(151, quoteName);
VORN_SERVICE(152, makeLegalName);

}  // namespace
}  // namespace vorn
