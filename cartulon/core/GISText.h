// Text helpers the loaders share: white space, case and searching on
// standard strings, and the numbers of fixed-width fields. None of them
// calls Vorn.
#pragma once

#include <cstdint>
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

// Numbers of the fixed-width fields of the USGS records: leading white
// space, an optional sign, then digits up to the first other character.
// An integer is 0 without digits and is held at the nearest 32-bit limit
// beyond it.
int32_t FieldInteger(const std::string& text);
// A real reads digits with an optional point and an optional exponent (E or
// e; a Fortran D is the caller's to turn into E first), stopping at the
// first other character; 0.0 without a number. When whole is given it tells
// whether the field is that number alone: nothing but white space follows it
// (a blank field counts, a field of other text does not).
double FieldReal(const std::string& text, bool* whole = nullptr);

// The open-file filter: items separated and ended by the character 1. The
// result holds every item ended by a NUL and always ends in a double NUL;
// an empty filter gives the all-files pair.
std::string MakeDialogFilter(const std::string& filter);

}  // namespace cartulon
