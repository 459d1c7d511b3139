// Upper case as the host's language compares words: the ASCII letters
// folded, every other character as it is.
#pragma once

#include <string>

namespace vorn {

inline char upper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

inline std::string upper(std::string s) {
    for (char& ch : s) ch = upper(ch);
    return s;
}

}  // namespace vorn
