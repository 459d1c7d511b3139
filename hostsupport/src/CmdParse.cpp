// Old-style command parsing: wrappers over Vorn's parse services, the
// keyword lookup, and the loader flag parser of the old levels.
#include "hostsupport/ZULHost.h"

#include "AsciiCase.h"
#include "HostAnswer.h"

#include <cstring>

namespace {

enum {
    CB_FIND_WAVE = 7,  // name: the wave's handle in the current data folder, or null
};

constexpr int kErrNoWave = 2;

// Vorn versions from which a service exists; before them the library does
// the work itself.
constexpr int kFolderAndNameVersion = 300;
constexpr int kAtCmdEndVersion = 400;

using zul_lib::result;

#if ZUL_OLD_LEVEL
// The loaders' own letters; the caller's extra letters follow them.
constexpr char kLoadLetters[] = "PQODCIAN";
// 128 shifted by the extra letter's place must stay inside the flag word.
constexpr size_t kMaxExtraLetters = 24;
#endif

}  // namespace

int PeekCmdChar(void) {
    return result(HostCall0(CB_PEEK_CMD_CHAR));
}

int TakeCmdChar(void) {
    return result(HostCall0(CB_TAKE_CMD_CHAR));
}

int NextFlagLetter(const char* allowedLetters) {
    const int position = result(HostCall1(CB_NEXT_FLAG, ToItem(allowedLetters)));
    if (position <= 0) return position;
    // Vorn answers with the letter's place (from 1) in the allowed letters;
    // a place past their end is no letter of the caller's.
    if (static_cast<size_t>(position) > std::strlen(allowedLetters)) return -1;
    return static_cast<unsigned char>(allowedLetters[position - 1]);
}

int ParseCmdFlagNumber(double* value) {
    return result(HostCall1(CB_FLAG_NUMBER, ToItem(value)));
}

int SetFlagBitFromCmd(int32_t bit, int32_t* flags) {
    *flags |= bit;
    if (PeekCmdChar() != '=') return 0;
    TakeCmdChar();
    double value = 0;
    if (const int err = ParseCmdFlagNumber(&value)) return err;
    if (value == 0) *flags &= ~bit;
    return 0;
}

int ParseCmdName(char* name) {
    return result(HostCall1(CB_PARSE_NAME, ToItem(name)));
}

int ParseCmdString(char* text) {
    text[0] = '\0';
    return result(HostCall1(CB_PARSE_STRING, ToItem(text)));
}

TextHandle ParseCmdStringHandle(void) {
    return reinterpret_cast<TextHandle>(HostCall0(CB_PARSE_STRING_HANDLE));
}

int ParseCmdNumber(double* value) {
    return result(HostCall1(CB_PARSE_NUMBER, ToItem(value)));
}

int ParseCmdNumberOpt(double* value, int32_t option) {
    return result(HostCall2(CB_PARSE_NUMBER_OPT, ToItem(value), ToItem(option)));
}

int ParseCmdInteger(int32_t* value) {
    return result(HostCall1(CB_PARSE_INTEGER, ToItem(value)));
}

WaveHandle ParseCmdWave(void) {
    return reinterpret_cast<WaveHandle>(HostCall0(CB_PARSE_WAVE));
}

int ParseCmdWaveName(char* name) {
    if (ParseCmdName(name) != 0) return kErrNoWave;
    return HostCall1(CB_FIND_WAVE, ToItem(name)) != 0 ? 0 : kErrNoWave;
}

int ParseCmdNumVarName(char* name) {
    if (ParseCmdName(name) != 0) return -1;
    double real = 0, imag = 0;
    // Vorn answers with the variable's number type, or -1 when there is none.
    return GetNumVarValue(name, &real, &imag) < 0 ? -1 : 0;
}

int ParseCmdStrVarName(char* name) {
    if (ParseCmdName(name) != 0) return VORN_ERR_NO_STRVAR;
    return GetStrVarHandle(name) != nullptr ? 0 : VORN_ERR_NO_STRVAR;
}

int ParseCmdFolderAndName(FolderHandle* folder, char* name, int32_t options) {
    if (hostVersion >= kFolderAndNameVersion)
        return result(
            HostCall3(CB_PARSE_FOLDER_AND_NAME, ToItem(folder), ToItem(name), ToItem(options)));
    // Vorn knows no data folders yet: a plain name in the current one.
    *folder = nullptr;
    const int err = ParseCmdName(name);
    return err == CMD_AT_END ? VORN_ERR_NAME_EXPECTED : err;
}

void UpperCaseText(char* text) {
    for (; *text; ++text) *text = zul_lib::UpperAscii(*text);
}

int FindKeywordIndex(const char* const* table, char* word) {
    UpperCaseText(word);
    // Whole words only, compared with case: the entries are upper case.
    for (int i = 0; table[i] && table[i][0]; ++i)
        if (std::strcmp(table[i], word) == 0) return i;
    return -1;
}

int ParseCmdKeyword(const char* const* table, int32_t* index) {
    char name[NAME_BUFFER_SIZE];
    const int err = ParseCmdName(name);
    if (err == CMD_AT_END) return err;
    if (err != 0) return VORN_ERR_BAD_KEYWORD;
    const int found = FindKeywordIndex(table, name);
    if (found < 0) return VORN_ERR_BAD_KEYWORD;
    *index = found;
    return 0;
}

int AtCmdEnd(void) {
    if (hostVersion >= kAtCmdEndVersion) return result(HostCall0(CB_AT_CMD_END));
    const int c = PeekCmdChar();
    return c == 0 || c == '\r' || c == ';' || c == '|' ? 1 : 0;
}

int CheckCmdEnd(void) {
    return result(HostCall0(CB_CHECK_CMD_END));
}

#if ZUL_OLD_LEVEL
int ParseLoadFileFlags(const char* extraLetters, int32_t* flags, char* name, char* pathName) {
    *flags = 0;
    name[0] = '\0';
    pathName[0] = '\0';

    size_t extraCount = std::strlen(extraLetters);
    if (extraCount > kMaxExtraLetters) extraCount = kMaxExtraLetters;
    char allowed[sizeof kLoadLetters + kMaxExtraLetters];
    std::memcpy(allowed, kLoadLetters, sizeof kLoadLetters - 1);
    std::memcpy(allowed + sizeof kLoadLetters - 1, extraLetters, extraCount);
    allowed[sizeof kLoadLetters - 1 + extraCount] = '\0';

    for (;;) {
        const int letter = NextFlagLetter(allowed);
        if (letter == 0) return 0;
        if (letter < 0) return VORN_ERR_BAD_FLAG;
        int err = 0;
        switch (letter) {
            case 'A':
            case 'N':
                *flags |= LOAD_FLAG_NAME;
                if (letter == 'N') *flags |= LOAD_FLAG_OVERWRITE;
                if (PeekCmdChar() == '=') {
                    TakeCmdChar();
                    if (ParseCmdName(name) != 0) return VORN_ERR_LOAD_NAME;
                }
                break;
            case 'P': {
                if (PeekCmdChar() != '=') return VORN_ERR_EXPECTED_EQUALS;
                TakeCmdChar();
                if ((err = ParseCmdName(pathName)) != 0) return err;
                if (pathName[0] != '\0') {
                    char folder[FILE_PATH_BUFFER_SIZE];
                    if ((err = GetPathInfo2(pathName, folder)) != 0) return err;
                    *flags |= LOAD_FLAG_PATH;
                }
                break;
            }
            case 'O': err = SetFlagBitFromCmd(LOAD_FLAG_OVERWRITE, flags); break;
            case 'D': err = SetFlagBitFromCmd(LOAD_FLAG_D, flags); break;
            case 'C': err = SetFlagBitFromCmd(LOAD_FLAG_C, flags); break;
            case 'I': err = SetFlagBitFromCmd(LOAD_FLAG_I, flags); break;
            case 'Q': err = SetFlagBitFromCmd(LOAD_FLAG_QUIET, flags); break;
            default: {
                // One of the caller's letters: its place gives its bit.
                const void* at = std::memchr(extraLetters, letter, extraCount);
                if (!at) return VORN_ERR_BAD_FLAG;
                const auto k = static_cast<const char*>(at) - extraLetters;
                err = SetFlagBitFromCmd(static_cast<int32_t>(LOAD_FLAG_EXTRA << k), flags);
                break;
            }
        }
        if (err != 0) return err;
    }
}
#endif

int CallbackWrapper20(ZULItem a, ZULItem b) {
    return result(HostCall2(20, a, b));
}

int CallbackWrapper24(ZULItem a) {
    return result(HostCall1(24, a));
}

int CallbackWrapper40(ZULItem a) {
    return result(HostCall1(40, a));
}

int CallbackWrapper156(ZULItem a) {
    return result(HostCall1(156, a));
}

int CallbackWrapper158(ZULItem a) {
    return result(HostCall1(158, a));
}
