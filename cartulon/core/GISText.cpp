#include "GISText.h"

namespace cartulon {

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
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
