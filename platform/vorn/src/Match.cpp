/*
 * Matches a name against a pattern in one pass, case-insensitively, with a leading "!" turning the
 * result round.
 */
#include "Match.h"

#include "Text.h"

namespace vorn {
namespace {

bool matchFrom(const char* n, const char* p) {
    // Iterative wildcard match with one backtrack point per "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p && upper(*p) == upper(*n)) {
            ++p;
            ++n;
        } else if (star) {
            // The last "*" takes in one more character: "abcbd" against "a*bd" fails at "c", then
            // retries "bd" from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

}  // namespace

bool matchesPattern(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern[0] == '!') return !matchFrom(name.c_str(), pattern.c_str() + 1);
    return matchFrom(name.c_str(), pattern.c_str());
}

}  // namespace vorn
