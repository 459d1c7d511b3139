// Old-style command parsing: while an old-style operation handles its
// command (message 3), Vorn keeps the command's text and a read position,
// and these routines ask Vorn for the next character, flag, name, number,
// string or wave, each advancing the position. Also the lookup of words in
// a plug-in's keyword tables and, at levels 2 and 5.0, the flag parser of
// the file loaders.
//
// Included by ZULHost.h after the level settings and hostVersion.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>

// Numbered services of Vorn's callback used by the parsing routines.
enum CmdParseCallbackCode {
    CB_PEEK_CMD_CHAR = 10,
    CB_TAKE_CMD_CHAR = 11,
    CB_NEXT_FLAG = 12,
    CB_FLAG_NUMBER = 13,
    CB_PARSE_NAME = 14,
    CB_PARSE_NUMBER = 16,
    CB_PARSE_INTEGER = 17,
    CB_PARSE_STRING = 18,
    CB_PARSE_WAVE = 19,
    CB_CHECK_CMD_END = 21,
    CB_PARSE_NUMBER_OPT = 60,
    CB_PARSE_STRING_HANDLE = 73,
    CB_PARSE_FOLDER_AND_NAME = 124,
    CB_AT_CMD_END = 182,
};

// What PeekCmdChar answers instead of a character: the end of the command,
// a name next, a number next.
enum { CMD_END = 0, CMD_NAME_NEXT = -1, CMD_NUMBER_NEXT = -2 };

// The end characters that ParseCmdNumberOpt's option word may name: the ","
// between the two numbers of an "(x,y)" pair, a closing ")" and a closing
// "}". The one that follows the number is consumed.
enum { CMD_END_COMMA = 1, CMD_END_PAREN = 2, CMD_END_BRACE = 16 };

// Results of the parsing routines beyond Vorn's own codes.
enum {
    CMD_AT_END = 59,                // ';': the command ended before a name
    VORN_ERR_NO_STRVAR = 95,        // no string variable of that name
    VORN_ERR_BAD_FLAG = 9,          // a flag that is not allowed
    VORN_ERR_EXPECTED_EQUALS = 11,  // a flag that needs "=" has none
    VORN_ERR_BAD_KEYWORD = 83,      // no name, or a word that is not in the table
    VORN_ERR_LOAD_NAME = 227,       // the name after a loader's /A= or /N=
    VORN_ERR_NAME_EXPECTED = 458,   // the command ended before a name
};

// Bits of the loader flag word (ParseLoadFileFlags). The caller's extra
// letters take LOAD_FLAG_EXTRA, then LOAD_FLAG_EXTRA << 1, and so on.
enum {
    LOAD_FLAG_OVERWRITE = 1,  // /O, and /N
    LOAD_FLAG_D = 2,          // /D
    LOAD_FLAG_C = 4,          // /C
    LOAD_FLAG_I = 8,          // /I
    LOAD_FLAG_NAME = 0x10,    // /A or /N, with or without a name
    LOAD_FLAG_PATH = 0x20,    // /P= with a symbolic path
    LOAD_FLAG_QUIET = 64,     // /Q
    LOAD_FLAG_EXTRA = 128,
};

extern "C" {

// The next character of the command without consuming it, 0 at the end of
// the command, CMD_NAME_NEXT before a name and CMD_NUMBER_NEXT before a
// number.
int PeekCmdChar(void);
// The next character, consumed.
int TakeCmdChar(void);

// Parses the next flag ("/X"): the letter, as written in the allowed
// letters, when the flag is one of them; 0 when no flag follows; Vorn's
// negative answer for a flag that is not allowed.
int NextFlagLetter(const char* allowedLetters);
// The number after a flag's "=".
int ParseCmdFlagNumber(double* value);
// Sets the bit in the flag word; when "=" follows, reads a number and
// clears the bit again when the number is 0. 0 or the number's error.
int SetFlagBitFromCmd(int32_t bit, int32_t* flags);

// A name into a NAME_BUFFER_SIZE buffer: 0, an error, or CMD_AT_END when
// the command ended before a name.
int ParseCmdName(char* name);
// A string into a TEXT_BUFFER_SIZE buffer, emptied first.
int ParseCmdString(char* text);
// A string as a new text handle (the caller disposes of it); null on failure.
TextHandle ParseCmdStringHandle(void);
// A numeric expression.
int ParseCmdNumber(double* value);
// A numeric expression followed by one of the end characters that the option
// word names (CMD_END_COMMA, CMD_END_PAREN, CMD_END_BRACE).
int ParseCmdNumberOpt(double* value, int32_t option);
int ParseCmdInteger(int32_t* value);
// The wave named next; null when there is none.
WaveHandle ParseCmdWave(void);
// A name into a NAME_BUFFER_SIZE buffer, which must name an existing wave
// (else 2), numeric variable (else -1) or string variable (else 95).
int ParseCmdWaveName(char* name);
int ParseCmdNumVarName(char* name);
int ParseCmdStrVarName(char* name);
// A data-folder path and an object name. Before Vorn 3.00 the folder is
// null and only a plain name is read; the end of the command is then 458.
int ParseCmdFolderAndName(FolderHandle* folder, char* name, int32_t options);

// The index of the word in a keyword table (upper-case words ended by an
// empty word), -1 when it is not there. Upper-cases the word in place.
int FindKeywordIndex(const char* const* table, char* word);
// Reads a name and looks it up: 0 with the index stored, CMD_AT_END at the
// end of the command (the index unchanged), 83 for no name or a word that is
// not in the table.
int ParseCmdKeyword(const char* const* table, int32_t* index);

// 1 when nothing but the end of the command follows, else 0.
int AtCmdEnd(void);
// 0 when the command has been parsed to its end, else an error.
int CheckCmdEnd(void);

// ASCII a to z become A to Z, in place.
void UpperCaseText(char* text);

#if ZUL_OLD_LEVEL
// The flags of the file loaders: /P=path /Q /O /D /C /I /A[=name]
// /N[=name] and the caller's extra letters (LOAD_FLAG_ bits). Clears the
// flag word, the name buffer (NAME_BUFFER_SIZE) and the path-name buffer
// (NAME_BUFFER_SIZE at least) first.
int ParseLoadFileFlags(const char* extraLetters, int32_t* flags, char* name, char* pathName);
#endif

// Services of the parsing group that no plug-in of the suite calls, passed
// through unchanged.
int CallbackWrapper20(ZULItem a, ZULItem b);
int CallbackWrapper24(ZULItem a);
int CallbackWrapper40(ZULItem a);
int CallbackWrapper156(ZULItem a);
int CallbackWrapper158(ZULItem a);

}  // extern "C"
