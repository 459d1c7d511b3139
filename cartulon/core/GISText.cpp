#include "GISText.h"

#include <cstdlib>

namespace cartulon {

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void UpperCase(std::string& text) {
    for (char& c : text) c = Upper(c);
}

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

int32_t FieldInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT64_C(0x100000000)) value = INT64_C(0x100000000);  // held, not wrapped
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double FieldReal(const std::string& text, bool* whole) {
    // Only the form digits, point, digits, exponent is a number here (no
    // hexadecimal, infinity or NaN texts).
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
    if (digits && i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            end = j;
        }
    }
    if (whole) {
        size_t k = end;
        while (k < text.size() && IsWhiteSpace(text[k])) ++k;
        *whole = k == text.size();
    }
    if (!digits) return 0.0;
    return std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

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
