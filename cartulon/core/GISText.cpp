/*
 * Reads numbers from text fields that need not end in a NUL, and trims, compares and searches text
 * by ASCII rules alone. FieldInteger and FieldReal work alike: they skip leading white space, scan
 * as far as the number goes, and let BlankFrom decide whether anything else was left, so the
 * caller gets both a value and a verdict on the field. FieldReal hands the characters it accepted
 * to Convert and, if the caller's forms allow it, gives a field it could not read whole to
 * LibraryReal. The functions keep no state between calls.
 */
#include "GISText.h"

#include <cstdlib>
#include <cstring>

namespace cartulon {

namespace {

// Only a to z change, whatever the locale, so bytes above 127 compare as they are.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the text holds only white space from position i to its end or to
// its first NUL.
bool BlankFrom(std::string_view text, size_t i) {
    for (; i < text.size() && text[i] != '\0'; ++i)
        if (!IsWhiteSpace(text[i])) return false;
    return true;
}

// The C library's conversion of count characters, copied so that the
// conversion stops at the field's end; the character at exponentAt (when
// there is one) is read as E.
double Convert(const char* chars, size_t count, size_t exponentAt) {
    char local[64];
    std::string wide;
    char* copy = local;
    // Numbers of up to 63 characters fit the stack buffer with their NUL; longer ones go to a
    // string, so no digits are cut off.
    if (count >= sizeof local) {
        wide.assign(chars, count);
        copy = wide.data();
    } else {
        std::memcpy(local, chars, count);
        local[count] = '\0';
    }
    // Without an exponent the position is npos, which is never below count, so nothing is
    // replaced.
    if (exponentAt < count) copy[exponentAt] = 'E';
    char* end = nullptr;
    return std::strtod(copy, &end);
}

// The library's forms of a field that is not a decimal number alone: the
// text without its surrounding white space must read whole.
bool LibraryReal(std::string_view text, const RealForms& forms, double* value) {
    size_t first = 0, last = text.find('\0');
    if (last == std::string_view::npos) last = text.size();
    while (first < last && IsWhiteSpace(text[first])) ++first;
    while (last > first && IsWhiteSpace(text[last - 1])) --last;
    char copy[64];
    const size_t count = last - first;
    // An empty field, or one of 64 characters or more, does not count as a library form.
    if (count == 0 || count >= sizeof copy) return false;
    std::memcpy(copy, text.data() + first, count);
    copy[count] = '\0';
    // strtod knows only E and e, so the first other exponent letter is rewritten, and no more than
    // one.
    for (size_t i = 0; i < count; ++i)
        if (copy[i] != 'E' && copy[i] != 'e' &&
            forms.exponents.find(copy[i]) != std::string_view::npos) {
            copy[i] = 'E';
            break;
        }
    char* end = nullptr;
    const double v = std::strtod(copy, &end);
    // *value is written only when strtod used up the text, so after a refusal FieldReal still has
    // the number it had read by itself.
    if (end != copy + count) return false;
    *value = v;
    return true;
}

}  // namespace

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void UpperCase(std::string& text) {
    for (char& c : text) c = Upper(c);
}

// Gives the position of the first match or -1; an empty sought text is found at 0.
int FindNoCase(const std::string& text, const std::string& sought) {
    std::string t = text, s = sought;
    UpperCase(t);
    UpperCase(s);
    const size_t at = t.find(s);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void TrimLeft(std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    text.erase(0, i);
}

void TrimRight(std::string& text) {
    size_t n = text.size();
    while (n > 0 && IsWhiteSpace(text[n - 1])) --n;
    text.resize(n);
}

void RemoveAllSpaces(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsWhiteSpace(c)) out += c;
    text = out;
}

// Bytes are compared unsigned, so those above 127 sort after the ASCII letters. When one text
// begins the other, the shorter comes first: ab against ABC gives -1.
int CompareNoCase(std::string a, std::string b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(Upper(a[i]));
        const unsigned char y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Out-of-range numbers return the nearest 32-bit limit and are not whole. A blank field is whole
// with value 0; 12ab gives 12 and a lone sign gives 0, neither of them whole.
int32_t FieldInteger(std::string_view text, bool* whole) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    const bool blank = BlankFrom(text, i);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t first = i;
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap lies beyond the 32-bit range for either sign, so a held number is still
        // recognised as too large, while the next multiplication by 10 stays far inside 64 bits.
        if (value > INT64_C(0x100000000)) value = INT64_C(0x100000000);  // held, not wrapped
    }
    if (negative) value = -value;
    const bool held = value > INT32_MAX || value < INT32_MIN;
    if (whole) *whole = blank || (i > first && !held && BlankFrom(text, i));
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Digits on either side of the point are enough, so .5 and 5. are numbers and a lone point is not.
// Without digits the value is 0, unless the library forms are allowed and read the field.
double FieldReal(std::string_view text, bool* whole, RealForms forms) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    size_t end = digits ? i : start;
    size_t exponentAt = std::string_view::npos;
    if (digits && i < text.size() && text[i] != '\0' &&
        forms.exponents.find(text[i]) != std::string_view::npos) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent letter counts only with a digit after it: 12E stops at 12 and is not whole.
        // If D is among the letters, 1.5D+2 has exponentAt 3 and is converted as 1.5E+2, which is
        // 150.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            exponentAt = i - start;
            end = j;
        }
    }
    bool isWhole = BlankFrom(text, end);
    double value = digits ? Convert(text.data() + start, end - start, exponentAt) : 0.0;
    if (!isWhole && forms.libraryForms) isWhole = LibraryReal(text, forms, &value);
    if (whole) *whole = isWhole;
    return value;
}

// Turns Text, character 1, *.txt into the two items, each with its NUL, and one more NUL. A filter
// that already ends in the separator gets no second one, which would end the list with an extra
// empty item.
std::string MakeDialogFilter(const std::string& filter) {
    std::string out;
    if (filter.empty()) {
        out = std::string("All Files (*.*)") + '\0' + "*.*" + '\0';
    } else {
        out = filter;
        for (char& c : out)
            if (c == '\1') c = '\0';
        if (out.back() != '\0') out += '\0';
    }
    out += '\0';  // the empty item that ends the list
    return out;
}

}  // namespace cartulon
