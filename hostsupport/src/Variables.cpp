// Variables, names, object lists, colour tables and preferences.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"
#include "ThreadCheck.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads, writes and creates the host's variables, and asks it for names, object lists, FIFOs,
// colour tables and preferences. Most routines are one callback whose items are the caller's own
// pointers, so the host fills the caller's buffers directly. The set-or-create routines are built
// from the plain store and CreateVariable, and SanitizeName works without the host. Some routines
// first test hostVersion, which ZULInit must have set, and those tied to the main thread return
// early elsewhere at level 6.2.
enum {
    CB_GET_NUM_VAR = 3,
    CB_GET_STR_VAR = 4,
    CB_SET_NUM_VAR = 5,
    CB_SET_STR_VAR = 6,
    CB_CREATE_VARIABLE = 45,
    CB_WAVE_LIST = 56,
    CB_WIN_LIST = 57,
    CB_PATH_LIST = 58,
    CB_GET_STR_VAR_HANDLE = 59,
    CB_NAMED_FIFO = 67,
    CB_FIFO_UPDATED = 68,
    CB_VARIABLE_LIST = 74,
    CB_STRING_LIST = 75,
    CB_UNIQUE_NAME = 76,
    CB_NAME_CONFLICT = 150,
    CB_QUOTE_NAME = 151,
    CB_LEGAL_NAME = 152,
    CB_SAVE_PREFS = 161,
    CB_GET_PREFS = 162,
    CB_COLOR_TABLE_NAME = 164,
    CB_FIND_COLOR_TABLE = 165,
    CB_DESCRIBE_COLOR_TABLE = 166,
    CB_COLOR_TABLE_COLORS = 167,
    CB_PATH_INFO = 168,
};

// The answer to a store that setOrCreateNumber takes as "no such variable", the one failure that
// leads to a creation.
constexpr int kNoSuchVariable = -1;

using zul_lib::result;

#if ZUL_OLD_LEVEL
// The old levels refuse global variables for Vorn versions before 2.00.
bool globalsUnsupported(int global) {
    // Local variables pass at any version. A hostVersion of 0, when the version could not be read,
    // refuses globals too.
    return global && hostVersion < 200;
}
#else
bool globalsUnsupported(int) {
    return false;
}
#endif

// Tries the store first and creates the variable only when it is missing, so an existing one keeps
// its kind. The addresses of real and imag passed on are those of this function's parameters.
int setOrCreateNumber(const char* name, double real, double imag, bool complex, int global) {
    if (globalsUnsupported(global)) return VORN_ERR_VORN_TOO_OLD;
    const int stored = SetNumVarValue(name, &real, &imag);
    if (stored == 0) return 0;
    // A store that failed for another reason than a missing variable is an
    // error of its own, not a success.
    if (stored != kNoSuchVariable) return stored;
    const int created =
        CreateVariable(name, (complex ? VAR_COMPLEX : VAR_REAL) | (global ? VAR_GLOBAL : 0));
    // The value goes into the new variable; the result is the creation's.
    if (created == 0) SetNumVarValue(name, &real, &imag);
    return created;
}

// Compares with plain ASCII ranges, so the locale has no say and accented letters do not count.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int GetNumVarValue(const char* name, double* real, double* imag) {
    return result(HostCall3(CB_GET_NUM_VAR, ToItem(name), ToItem(real), ToItem(imag)));
}

int SetNumVarValue(const char* name, const double* real, const double* imag) {
    return result(HostCall3(CB_SET_NUM_VAR, ToItem(name), ToItem(real), ToItem(imag)));
}

int GetStrVarText(const char* name, char* text) {
    return result(HostCall2(CB_GET_STR_VAR, ToItem(name), ToItem(text)));
}

TextHandle GetStrVarHandle(const char* name) {
    // The answer is a handle, so it is converted directly and does not pass through result, which
    // yields an int.
    return reinterpret_cast<TextHandle>(HostCall1(CB_GET_STR_VAR_HANDLE, ToItem(name)));
}

int SetStrVarText(const char* name, const char* text) {
    return result(HostCall2(CB_SET_STR_VAR, ToItem(name), ToItem(text)));
}

int CreateVariable(const char* name, int32_t kind) {
    // Tested here as well as in the set-or-create routines, because callers can also come here
    // directly.
    if (globalsUnsupported(kind & VAR_GLOBAL)) return VORN_ERR_VORN_TOO_OLD;
    return result(HostCall2(CB_CREATE_VARIABLE, ToItem(name), ToItem(kind)));
}

int VariableList(TextHandle list, const char* match, const char* separator, int32_t types) {
    ZUL_MAIN_THREAD_ONLY("VariableList", VORN_ERR_NOT_MAIN_THREAD);
    return result(
        HostCall4(CB_VARIABLE_LIST, ToItem(list), ToItem(match), ToItem(separator), ToItem(types)));
}

int StringList(TextHandle list, const char* match, const char* separator) {
    ZUL_MAIN_THREAD_ONLY("StringList", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_STRING_LIST, ToItem(list), ToItem(match), ToItem(separator)));
}

int SetOrCreateIntVar(const char* name, int32_t value, int global) {
    // Every 32-bit integer fits a double exactly, so the value loses nothing on the way.
    return setOrCreateNumber(name, static_cast<double>(value), 0.0, false, global);
}

int SetOrCreateNumVar(const char* name, const double* value, int global) {
    // The value is read before anything else is tested, so the pointer must not be null, even for
    // a call that is then refused.
    return setOrCreateNumber(name, *value, 0.0, false, global);
}

int SetOrCreateComplexVar(const char* name, const double* real, const double* imag, int global) {
    return setOrCreateNumber(name, *real, *imag, true, global);
}

int SetOrCreateStrVar(const char* name, const char* text, int global) {
    if (globalsUnsupported(global)) return VORN_ERR_VORN_TOO_OLD;
    // Unlike the numeric path, any failed store leads to a creation attempt, whatever the error
    // was.
    if (SetStrVarText(name, text) == 0) return 0;
    const int created = CreateVariable(name, VAR_STRING | (global ? VAR_GLOBAL : 0));
    if (created != 0) return created;
    // The result is that of this second store, so a variable can exist although an error is
    // returned.
    return SetStrVarText(name, text);
}

int MakeUniqueName(int32_t nameSpace, const char* baseName, char* name, int32_t* suffix) {
    return result(HostCall4(CB_UNIQUE_NAME, ToItem(nameSpace), ToItem(baseName), ToItem(name),
                            ToItem(suffix)));
}

int CheckNameConflict(FolderHandle folder, int32_t kind, const char* name) {
    return result(HostCall3(CB_NAME_CONFLICT, ToItem(folder), ToItem(kind), ToItem(name)));
}

int QuoteNameIfNeeded(char* name) {
#if ZUL_OLD_LEVEL
    // An older host is not asked: the name stays as it is and the call counts as a success,
    // whereas MakeHostLegalName reports an error.
    if (hostVersion < 300) return 0;
#endif
    return result(HostCall1(CB_QUOTE_NAME, ToItem(name)));
}

int AppendQuotedName(char* text, const char* name) {
    // Only the added name is handed over for quoting; the text before it is left alone. The buffer
    // must have room for the name, its terminator and whatever the quoting adds.
    char* appended = text + std::strlen(text);
    std::strcpy(appended, name);
    return QuoteNameIfNeeded(appended);
}

int MakeHostLegalName(int liberal, char* name, int32_t maxLength) {
#if ZUL_OLD_LEVEL
    if (hostVersion < 300) return VORN_ERR_VORN_TOO_OLD;
#endif
    return result(HostCall3(CB_LEGAL_NAME, ToItem(liberal), ToItem(name), ToItem(maxLength)));
}

// Makes the name start with an ASCII letter, hold only ASCII letters, digits and underscores, and
// fit MAX_OBJ_NAME characters. Returns 1 when the name was altered and 0 when it was already fit.
// For example, "2ab c" becomes "X2ab_c" and gives 1. The buffer must hold NAME_BUFFER_SIZE bytes,
// since even an empty name is replaced by a longer one.
int SanitizeName(char* name, int number) {
    // The repair works on a copy: putting "X" in front of a name of 31
    // characters would not fit the 32 bytes that callers give.
    if (name[0] == '\0') {
        std::snprintf(name, NAME_BUFFER_SIZE, "NoName%d", number);
        return 1;
    }
    char work[NAME_BUFFER_SIZE + 1] = "";
    bool changed = false;
    size_t length = 0;
    if (!isAsciiLetter(name[0])) {
        work[length++] = 'X';
        changed = true;
    }
    // Stops at the limit with the "X" counted, so a 31-character name starting with a digit loses
    // its last character.
    for (const char* p = name; *p && length < MAX_OBJ_NAME; ++p) work[length++] = *p;
    // Catches a name that was merely cut: 32 valid letters come out as 31, and the caller must
    // hear of it.
    if (std::strlen(name) + (changed ? 1 : 0) > MAX_OBJ_NAME) changed = true;
    work[length] = '\0';
    // Starts at 1 because the first character is a letter by now, either the name's own or the
    // added "X".
    for (size_t i = 1; i < length; ++i) {
        if (!isAsciiLetter(work[i]) && !isAsciiDigit(work[i])) {
            // An underscore is replaced by itself, which must not count as a change: "a_b" gives
            // 0.
            if (work[i] != '_') changed = true;
            work[i] = '_';
        }
    }
    // The extra byte carries the terminator along.
    std::memcpy(name, work, length + 1);
    return changed ? 1 : 0;
}

int WaveList(TextHandle list, const char* match, const char* separator, const char* options) {
    ZUL_MAIN_THREAD_ONLY("WaveList", VORN_ERR_NOT_MAIN_THREAD);
    return result(
        HostCall4(CB_WAVE_LIST, ToItem(list), ToItem(match), ToItem(separator), ToItem(options)));
}

int WinList(TextHandle list, const char* match, const char* separator, const char* options) {
    ZUL_MAIN_THREAD_ONLY("WinList", VORN_ERR_NOT_MAIN_THREAD);
    return result(
        HostCall4(CB_WIN_LIST, ToItem(list), ToItem(match), ToItem(separator), ToItem(options)));
}

int PathList(TextHandle list, const char* match, const char* separator, const char* options) {
    ZUL_MAIN_THREAD_ONLY("PathList", VORN_ERR_NOT_MAIN_THREAD);
    return result(
        HostCall4(CB_PATH_LIST, ToItem(list), ToItem(match), ToItem(separator), ToItem(options)));
}

int GetPathInfo2(const char* pathName, char* fullPath) {
    ZUL_MAIN_THREAD_ONLY("GetPathInfo2", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall2(CB_PATH_INFO, ToItem(pathName), ToItem(fullPath)));
}

HostHandle GetNamedFIFO(const char* name) {
    ZUL_MAIN_THREAD_ONLY("GetNamedFIFO", nullptr);
    return reinterpret_cast<HostHandle>(HostCall1(CB_NAMED_FIFO, ToItem(name)));
}

int MarkFIFOUpdated(HostHandle fifo) {
    ZUL_MAIN_THREAD_ONLY("MarkFIFOUpdated", 0);
    return result(HostCall1(CB_FIFO_UPDATED, ToItem(fifo)));
}

int GetColorTableName(int32_t index, char* name) {
    // Leaves an empty text, not old contents, when the host writes no name. The buffer is
    // therefore required, unlike the optional outputs of DescribeColorTable.
    name[0] = '\0';
    return result(HostCall2(CB_COLOR_TABLE_NAME, ToItem(index), ToItem(name)));
}

// The caller's pointer is cleared before the host is asked, so a table that is not found does not
// leave a stale one behind.
int FindColorTable(const char* name, void** table) {
    *table = nullptr;
    return result(HostCall2(CB_FIND_COLOR_TABLE, ToItem(name), ToItem(table)));
}

int DescribeColorTable(void* table, char* name, int32_t* colorCount) {
    // Either output may be null: it is then not cleared, and the null goes on to the host as its
    // item.
    if (name) name[0] = '\0';
    if (colorCount) *colorCount = 0;
    return result(
        HostCall3(CB_DESCRIBE_COLOR_TABLE, ToItem(table), ToItem(name), ToItem(colorCount)));
}

int GetColorTableColors(void* table, int32_t first, int32_t last, ZULItem unused,
                        ColorTableEntry* colors) {
    return result(HostCall5(CB_COLOR_TABLE_COLORS, ToItem(table), ToItem(first), ToItem(last),
                            unused, ToItem(colors)));
}

int SaveZULPrefsHandle(HostHandle prefs) {
    ZUL_MAIN_THREAD_ONLY("SaveZULPrefsHandle", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall1(CB_SAVE_PREFS, ToItem(prefs)));
}

int GetZULPrefsHandle(HostHandle* prefs) {
    *prefs = nullptr;
    // Comes after the clearing, so a caller turned away on another thread also finds a null
    // handle.
    ZUL_MAIN_THREAD_ONLY("GetZULPrefsHandle", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall1(CB_GET_PREFS, ToItem(prefs)));
}
