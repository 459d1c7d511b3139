// Text helpers the loaders share: white space, case and searching on
// standard strings. None of them calls Vorn.
#pragma once

#include <string>

namespace cartulon {

bool IsWhiteSpace(char c);
void UpperCase(std::string& text);
// Position of sought in text, both compared upper-cased; -1 when absent.
int FindNoCase(const std::string& text, const std::string& sought);
void TrimLeft(std::string& text);
void TrimRight(std::string& text);
void RemoveAllSpaces(std::string& text);
// -1, 0 or 1, the ASCII letters compared without case.
int CompareNoCase(std::string a, std::string b);

// The open-file filter: items separated and ended by the character 1. The
// result holds every item ended by a NUL and always ends in a double NUL;
// an empty filter gives the all-files pair.
std::string MakeDialogFilter(const std::string& filter);

}  // namespace cartulon
