// Upper case as the host's language compares words: the ASCII letters
// folded, every other character as it is.
#pragma once

#include <cstring>
#include <string>

namespace vorn {

inline char upper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

inline std::string upper(std::string s) {
    for (char& ch : s) ch = upper(ch);
    return s;
}

// The text without the spaces and tabs at its ends.
inline std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Copies text into a caller's buffer of size bytes: cut to size - 1
// characters and ended by a NUL. Returns the characters copied; a null
// buffer, or one of no bytes, is left alone.
inline size_t copyText(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return 0;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace vorn
