// The loaders' text helpers, the numbers of fixed-width fields and the
// open-file filter, which call no Vorn service.
#include "GISText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace cartulon;

TEST(TextHelpers, Trimming) {
    struct Case {
        std::string in, left, right, none;
    };
    // Tab, carriage return, line feed, vertical tab and form feed count as space too. The trims
    // touch one end only, while RemoveAllSpaces also closes the gaps between words.
    const Case cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"  two words \t", "two words \t", "  two words", "twowords"},
        {"\r\nQUAD NAME, 7.5 MIN\v\f", "QUAD NAME, 7.5 MIN\v\f", "\r\nQUAD NAME, 7.5 MIN",
         "QUADNAME,7.5MIN"},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        // Each helper edits its string in place, so each gets its own copy.
        std::string l = c.in, r = c.in, n = c.in;
        TrimLeft(l);
        TrimRight(r);
        RemoveAllSpaces(n);
        EXPECT_EQ(l, c.left) << "[" << c.in << "]";
        EXPECT_EQ(r, c.right) << "[" << c.in << "]";
        EXPECT_EQ(n, c.none) << "[" << c.in << "]";
    }
}

TEST(TextHelpers, CaseFreeSearchAndComparison) {
    // The result is a zero-based position, so 0 means a match at the start and only -1 means no
    // match.
    EXPECT_EQ(FindNoCase("Digital Elevation Model", "ELEVATION"), 8);
    EXPECT_EQ(FindNoCase("Digital Elevation Model", "digital"), 0);
    EXPECT_EQ(FindNoCase("Digital Elevation Model", "GRID"), -1);
    EXPECT_EQ(FindNoCase("", "A"), -1);
    struct Case {
        const char *a, *b;
        int result;
    };
    // The result is the sign of the order, and a string that runs on past the other is the greater
    // one. "data.dem" against ".DEM" compares whole strings, not endings: D lies after the point,
    // so the result is 1.
    const Case cases[] = {{"data.dem", ".DEM", 1}, {".dem", ".DEM", 0}, {"abc", "ABD", -1},
                          {"abc", "ab", 1},        {"", "", 0},         {"[", "a", 1}};
    // '[' (0x5B) lies after 'A' (0x41) once 'a' is folded: ASCII order of the
    // folded characters.
    for (const Case& c : cases) EXPECT_EQ(CompareNoCase(c.a, c.b), c.result) << c.a << " / " << c.b;
    std::string text = "Mixed case 7.5'";
    UpperCase(text);
    EXPECT_EQ(text, "MIXED CASE 7.5'");
}

TEST(TextHelpers, FixedWidthReals) {
    struct Case {
        const char* text;
        double value;
        bool whole;  // the field is the number alone
    };
    // The longest leading number counts, and the flag tells whether only blanks surrounded it. A
    // blank field is a whole 0. An exponent without digits is dropped, so "1.5E+" reads as 1.5 and
    // is not whole; a D stops the number, since by default it is no exponent letter.
    const Case cases[] = {
        {"  -0.25E-01", -0.025, true},
        {"0.5e+06  ", 500000.0, true},
        {"   12", 12.0, true},
        {"", 0.0, true},
        {"      ", 0.0, true},
        {".5", 0.5, true},
        {"12.5x3", 12.5, false},
        {"1.5E", 1.5, false},
        {"1.5E+", 1.5, false},
        {"0.5D+06", 0.5, false},
        {"4.0E+06.5", 4.0e6, false},
        {"- 5", 0.0, false},
        {"nonsense", 0.0, false},
        {"inf", 0.0, false},
        {"NAN", 0.0, false},
        {"0x10", 0.0, false},
        {".", 0.0, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected flag makes a call that never writes it fail.
        bool whole = !c.whole;
        EXPECT_EQ(FieldReal(c.text, &whole), c.value) << "[" << c.text << "]";
        EXPECT_EQ(whole, c.whole) << "[" << c.text << "]";
        EXPECT_EQ(FieldReal(c.text), c.value) << "[" << c.text << "]";
    }
}

// The forms a format may allow besides E exponents: a Fortran D (upper case
// only, or either case), and what the C library reads besides decimals, in
// a field that holds nothing else. A NUL ends a field's text.
TEST(TextHelpers, FixedWidthRealsInOtherForms) {
    using namespace std::string_literals;
    // The string lists the letters that may open an exponent. The second member, off unless given,
    // admits hexadecimal numbers, infinities and NaN.
    const RealForms plain;
    const RealForms fortran{"EeD"};
    const RealForms library{"EeDd", true};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        RealForms forms;
        double value;  // NaN: a NaN
        bool whole;
    };
    // The s suffix keeps NULs inside the text, which a plain literal would end at. Thus "3\0x 9"
    // is a whole 3, and a field that starts with a NUL reads as blank. The library's special forms
    // must fill the field, so "inf x" gives 0, while "12.5x3" still yields its leading 12.5.
    const Case cases[] = {
        {"0.5D+06", fortran, 500000.0, true},
        {"0.5d+06", fortran, 0.5, false},
        {"1.5D+", fortran, 1.5, false},
        {"0.5d+06", library, 500000.0, true},
        {"  -0.25D-01 ", library, -0.025, true},
        {"0x10", library, 16.0, true},
        {" -Infinity ", library, -inf, true},
        {"inf", library, inf, true},
        {"NAN", library, std::nan(""), true},
        {"0x10", fortran, 0.0, false},
        {"inf", fortran, 0.0, false},
        {"12.5x3", library, 12.5, false},
        {"inf x", library, 0.0, false},
        {"30.0\0\0\0"s, plain, 30.0, true},
        {"\0 12"s, plain, 0.0, true},
        {"3\0x 9"s, library, 3.0, true},
    };
    for (const Case& c : cases) {
        bool whole = !c.whole;
        const double v = FieldReal(c.text, &whole, c.forms);
        // A NaN is unequal even to itself, so it needs its own check; infinities compare as usual.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(v)) << "[" << c.text << "] " << v;
        else
            EXPECT_EQ(v, c.value) << "[" << c.text << "]";
        EXPECT_EQ(whole, c.whole) << "[" << c.text << "]";
    }
}

TEST(TextHelpers, FixedWidthIntegersAndWholeFields) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int32_t value;
        bool whole;
    };
    // Reading stops at the first character that is no digit, so " 3.9  " is 3 and not whole.
    // Values beyond 32 bits stick at the nearest limit and clear the flag, which tells 99999999999
    // apart from a true 2147483647.
    const Case cases[] = {
        {"   42", 42, true},
        {"-7  ", -7, true},
        {"", 0, true},
        {"      ", 0, true},
        {" -7 1", -7, false},
        {" 3.9  ", 3, false},
        {"+12x", 12, false},
        {"-", 0, false},
        {"abc", 0, false},
        {"2147483647", INT32_MAX, true},
        {"-2147483648", INT32_MIN, true},
        {"99999999999", INT32_MAX, false},
        {"-2147483649", INT32_MIN, false},
        {"12\0x"s, 12, true},
        {"\0 5"s, 0, true},
    };
    for (const Case& c : cases) {
        bool whole = !c.whole;
        EXPECT_EQ(FieldInteger(c.text, &whole), c.value) << "[" << c.text << "]";
        EXPECT_EQ(whole, c.whole) << "[" << c.text << "]";
        EXPECT_EQ(FieldInteger(c.text), c.value) << "[" << c.text << "]";
    }
}

TEST(TextHelpers, DialogFilterAlwaysEndsInADoubleZero) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
    };
    // Each \1 becomes a NUL, and the list closes with one more. A list without its last separator
    // gains both, and an empty list turns into the all-files entry.
    const Case cases[] = {
        {"DEM Files (*.dem)\1*.dem\1All Files (*.*)\1*.*\1"s,
         "DEM Files (*.dem)\0*.dem\0All Files (*.*)\0*.*\0\0"s},
        // The last item without its separator still ends the list properly.
        {"DLG Files\1*.do;*.opt;*.dlg"s, "DLG Files\0*.do;*.opt;*.dlg\0\0"s},
        {""s, "All Files (*.*)\0*.*\0\0"s},
    };
    for (const Case& c : cases) {
        const std::string got = MakeDialogFilter(c.in);
        EXPECT_EQ(got, c.out);
        // Windows reads the filter up to two NULs in a row, so one fewer would let it run past the
        // text. The size is asserted first because size() - 2 would wrap round on a shorter
        // string.
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 1], '\0');
        EXPECT_EQ(got[got.size() - 2], '\0');
    }
}

}  // namespace
