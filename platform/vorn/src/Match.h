// Match patterns of the list services: "*" stands for any run of characters,
// a leading "!" negates, and letters match without regard to case.
#pragma once

#include <string>

namespace vorn {

bool matchesPattern(const std::string& name, const std::string& pattern);

// Appends name and separator to a list text.
inline void appendToList(std::string& list, const std::string& name, const std::string& sep) {
    list += name;
    list += sep;
}

}  // namespace vorn
