// The library's case folding of names and keywords: the ASCII letters a to z
// upper-cased, every other byte (those above 127 among them) as it is, so
// that the result never depends on the C library's locale.
#pragma once

namespace zul_lib {

inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace zul_lib
