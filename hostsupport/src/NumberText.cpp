// Number texts typed by a user, read whole as the command language reads a
// number, and the history line that refuses one.
#include "hostsupport/NumberText.h"

#include "hostsupport/ZULHost.h"

#include <windows.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c, bool hexadecimal = false) {
    if (c >= '0' && c <= '9') return true;
    return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The length of the run of digits at text.
size_t digitRun(const char* text, bool hexadecimal = false) {
    size_t n = 0;
    while (isDigit(text[n], hexadecimal)) ++n;
    return n;
}

// Whether the text begins with the word, in any case.
bool wordAt(const char* text, const char* word) {
    for (size_t n = 0; word[n]; ++n)
        if (text[n] == '\0' || (text[n] | 0x20) != word[n]) return false;
    return true;
}

// The length of the number written at text (after its sign), 0 when none
// is; *hexadecimal tells a "0x" whole number.
size_t numberLength(const char* text, bool* hexadecimal) {
    *hexadecimal = false;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const size_t digits = digitRun(text + 2, true);
        *hexadecimal = digits > 0;
        return digits > 0 ? 2 + digits : 0;
    }
    for (const char* word : {"infinity", "inf", "nan"})
        if (wordAt(text, word)) return std::strlen(word);
    size_t n = digitRun(text);
    size_t mantissa = n;
    if (text[n] == '.') {
        const size_t fraction = digitRun(text + n + 1);
        mantissa += fraction;
        n += 1 + fraction;
    }
    if (mantissa == 0) return 0;
    if (text[n] == 'e' || text[n] == 'E') {
        size_t e = n + 1;
        if (text[e] == '+' || text[e] == '-') ++e;
        const size_t exponent = digitRun(text + e);
        if (exponent == 0) return 0;
        n = e + exponent;
    }
    return n;
}

}  // namespace

extern "C" {

int ReadNumberText(const char* text, double* value) {
    if (!text) return NUMBER_TEXT_EMPTY;
    while (isBlank(*text)) ++text;
    if (*text == '\0') return NUMBER_TEXT_EMPTY;
    const char* start = text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    bool hexadecimal = false;
    const size_t length = numberLength(text, &hexadecimal);
    if (length == 0) return NUMBER_TEXT_NOT_NUMBER;
    const char* end = text + length;
    for (const char* c = end; *c; ++c)
        if (!isBlank(*c)) return NUMBER_TEXT_NOT_NUMBER;
    double read = 0;
    if (hexadecimal) {
        for (const char* c = text + 2; c < end; ++c)
            read = read * 16 + (isDigit(*c) ? *c - '0' : (*c | 0x20) - 'a' + 10);
        read = negative ? -read : read;
    } else {
        // The number alone: strtod would also take a hexadecimal fraction
        // or "nan(...)" that the text does not hold.
        const std::string number(start, end);
        errno = 0;
        read = std::strtod(number.c_str(), nullptr);
        // Beyond the double range: the infinity of its sign, whatever the
        // library answers for an overflow.
        if (errno == ERANGE && std::fabs(read) >= DBL_MAX) read = std::copysign(HUGE_VAL, read);
    }
    if (value) *value = read;
    return NUMBER_TEXT_NUMBER;
}

int ReadItemNumber(void* dialog, int item, double* value) {
    return ReadNumberText(WholeItemText(dialog, item).c_str(), value);
}

void NoteRefusedText(const char* title, const char* field, const char* text, const char* reason) {
    ZULHistoryNotice((RefusedTextLine(title, field, text, reason) + "\r").c_str());
}

void RefuseItemText(void* dialog, int item, const char* field, const char* reason) {
    char title[DIALOG_TEXT_BUFFER_SIZE] = "";
    if (dialog) GetWindowTextA(static_cast<HWND>(dialog), title, sizeof title);
    NoteRefusedText(title, field, WholeItemText(dialog, item).c_str(), reason);
    MessageBeep(MB_ICONEXCLAMATION);
    SelectItemText(dialog, item);
}

}  // extern "C"

std::string WholeItemText(void* dialog, int item) {
    const HWND control = dialog ? GetDlgItem(static_cast<HWND>(dialog), item) : nullptr;
    if (!control) return std::string();
    const int length = GetWindowTextLengthA(control);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(control, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string RefusedTextLine(const char* title, const char* field, const char* text,
                            const char* reason) {
    std::string line = title && title[0] ? std::string(title) + ", " : std::string();
    line += std::string(field ? field : "") + ": \"" + (text ? text : "") + "\" " +
            (reason && reason[0] ? reason : "is refused") + ".";
    return line;
}
