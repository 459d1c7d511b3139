// Text and core utilities: clearing memory, moving text between
// NUL-terminated buffers and Vorn's text handles, the cheap abort test of
// long computations, NaN and infinity tests and setters, case-insensitive
// comparison, character search, and backslash escapes.
//
// Included by ZULHost.h after the level settings and hostVersion.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>

// Numbered services of Vorn's callback used by the character searches.
enum TextCallbackCode {
    CB_FIND_CHAR = 173,       // text, character: address of the first occurrence or null
    CB_FIND_LAST_CHAR = 174,  // text, character: address of the last occurrence or null
};

// A text did not fit its destination (it was cut, or the routine stopped).
enum { VORN_ERR_TEXT_TOO_LONG = 2006 };

extern "C" {

// Sets count bytes at address to 0; nothing for a count of 0 or less.
void ZeroBytes(void* address, int32_t count);

// Copies the text of a handle into buffer as a NUL-terminated text. The
// buffer holds maximum + 1 bytes (maximum characters and the NUL): a 260-byte
// path buffer is passed with 259. The buffer is emptied first. Returns 185
// for a null handle, 2006 when the handle held more than maximum characters
// (the buffer then holds the first maximum of them), else 0. A negative
// maximum counts as 0.
int CopyHandleText(TextHandle handle, char* buffer, int32_t maximum);

// Makes the handle hold the text without its NUL. 185 for a null handle,
// 1 when the handle cannot be resized, else 0.
int StoreTextInHandle(const char* text, TextHandle handle);

// The abort test of long computations, cheap enough for inner loops: looks
// at the clock and the keyboard at most once in 6 ticks. Returns 1 when
// tickLimit is not 0 and has passed, -1 when Ctrl-Break is down or was
// pressed (and Alt is not down), else 0.
int PollAbortKeys(uint32_t tickLimit);

// NaN and infinity tests of IEEE values of either sign; true (1) or 0.
int IsFloatNaN(const float* value);
int IsDoubleNaN(const double* value);
int IsFloatInf(const float* value);
int IsDoubleInf(const double* value);
// Store the library's NaN patterns: 0xFFFFFFFF and 0x7FFFFFFFFFFFFFFF.
void SetFloatNaN(float* value);
void SetDoubleNaN(double* value);

// Compares two NUL-terminated texts with ASCII letters taken as upper case:
// -1, 0 or 1 by the unsigned values of the first differing bytes.
int CompareTextNoCase(const char* a, const char* b);

// The first and the last occurrence of a character in a NUL-terminated
// text, null when there is none. The character is taken as a byte; 0 finds
// the terminating NUL.
char* FindCharInText(const char* text, int character);
char* FindLastCharInText(const char* text, int character);

// Copies sourceLength bytes to destination, writing tab, line feed, carriage
// return, the double quote and the backslash as \t, \n, \r, \" and \\. No
// NUL is written; *outputLength receives the number of bytes written. Returns
// 2006 when the destination (destinationSize bytes) is too small, stopping
// before the first byte that does not fit; 1 when source and destination
// overlap and no temporary block is to be had; else 0.
int AddBackslashEscapes(const char* source, int32_t sourceLength, char* destination,
                        int32_t destinationSize, int32_t* outputLength);

// The inverse: \", \\, \n, \r and \t become the one character; a backslash
// before any other character is kept with that character, and a backslash at
// the end of the source is kept. Results and lengths as above.
int RemoveBackslashEscapes(const char* source, int32_t sourceLength, char* destination,
                           int32_t destinationSize, int32_t* outputLength);

}  // extern "C"
