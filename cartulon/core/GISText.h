// Text helpers the loaders share: white space, case and searching on
// standard strings, and the numbers of fixed-width fields. None of them
// calls Vorn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Numbers of the fixed-width fields of the USGS records, read in place from
// the record (no copy of the field is made): leading white space, an
// optional sign, then digits up to the first other character. A NUL ends
// the field's text. When whole is given it tells whether the field is that
// number alone: nothing but white space follows it. A blank field counts (it
// reads as 0); a sign without digits, or other text, does not.
//
// An integer is 0 without digits and is held at the nearest 32-bit limit
// beyond it (a field so held is not whole).
int32_t FieldInteger(std::string_view text, bool* whole = nullptr);

// The ways a real field may be written besides digits with an optional
// point.
struct RealForms {
    // The letters that may start the exponent: E and e, and a Fortran D
    // where a format writes one.
    std::string_view exponents = "Ee";
    // Also what the C library's conversion reads besides decimals
    // (hexadecimal, infinity and NaN texts), when the field holds nothing
    // else; the first exponent letter other than E or e is read as E.
    bool libraryForms = false;
};

// A real reads digits with an optional point and an optional exponent,
// stopping at the first other character; 0.0 without a number.
double FieldReal(std::string_view text, bool* whole = nullptr, RealForms forms = {});

// The open-file filter: items separated and ended by the character 1. The
// result holds every item ended by a NUL and always ends in a double NUL;
// an empty filter gives the all-files pair.
std::string MakeDialogFilter(const std::string& filter);

}  // namespace cartulon
