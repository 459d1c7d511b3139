/*
 * Turns a DemFile into the text of a DEM made of 1024-character records. buildDem gathers the
 * records in file order: the header, each profile's records from west to east as stored, then the
 * optional closing record. Each record starts as blanks, and put overwrites fixed columns in it,
 * so its length does not change while fields stay inside it. Line ends are added, and trailing
 * blanks cut, only when the finished records are joined. regularDem supplies a consistent DemFile
 * that a caller can alter before building.
 */
#include "DemGenerator.h"

#include <cstdio>
#include <stdexcept>

namespace demgen {

namespace {

constexpr size_t kRecord = 1024;

// Puts text into the record at a column: right-aligned in its width (or
// left-aligned), cut to the width.
void put(std::string& record, size_t column, size_t width, const std::string& text,
         bool left = false) {
    // Cutting first keeps the padding counts below from going negative and protects the
    // neighbouring fields. The leading characters survive, so 1234567 in a field of 6 becomes
    // 123456.
    std::string t = text.substr(0, width);
    if (left)
        t += std::string(width - t.size(), ' ');
    else
        t = std::string(width - t.size(), ' ') + t;
    record.replace(column, width, t);
}

std::string blankRecord() {
    return std::string(kRecord, ' ');
}

std::string recordA(const DemFile& s) {
    std::string r = blankRecord();
    put(r, 0, 40, s.title, true);
    put(r, 40, 40, s.description, true);
    put(r, 109, 4, "-81");
    put(r, 113, 2, "15");
    put(r, 115, 7, "30.00");
    put(r, 122, 4, "36");
    put(r, 126, 2, "7");
    put(r, 128, 7, "15.50");
    put(r, 135, 1, "1");
    put(r, 137, 3, s.sectional, true);
    put(r, 140, 4, "WMC");
    put(r, 144, 6, intField(1));
    put(r, 150, 6, intField(1));
    put(r, 156, 6, intField(s.system));
    put(r, 162, 6, intField(s.zone));
    // Fifteen fields of 24 fill columns 168 to 527, right up to the next field at 528. The vector
    // must hold at least 15 values, since the index is not checked.
    for (size_t i = 0; i < 15; ++i) put(r, 168 + 24 * i, 24, realField(s.parameters[i]));
    put(r, 528, 6, intField(s.groundUnits));
    put(r, 534, 6, intField(s.elevationUnits));
    put(r, 540, 6, intField(s.polygonSides));
    for (size_t i = 0; i < 8; ++i) put(r, 546 + 24 * i, 24, realField(s.corners[i]));
    put(r, 738, 24, realField(s.minElevation));
    put(r, 762, 24, realField(s.maxElevation));
    put(r, 786, 24, realField(0));
    put(r, 810, 6, intField(s.accuracy));
    put(r, 816, 12, s.cellWidth);
    put(r, 828, 12, s.cellHeight);
    put(r, 840, 12, s.zResolution);
    put(r, 852, 6, intField(1));
    // Taken from the struct rather than counted from the profiles, so code that adds or removes
    // profiles has to set columns as well.
    put(r, 858, 6, intField(s.columns));
    put(r, 864, 12, "");
    put(r, 876, 4, "1999");
    put(r, 880, 4, "2001");
    put(r, 884, 4, "   0");
    put(r, 888, 2, intField(s.verticalDatum, 2));
    put(r, 890, 2, intField(s.horizontalDatum, 2));
    put(r, 892, 16, "");
    put(r, 908, 7, "    -12");
    // Applied last so that raw text wins over the fields above. It is neither padded nor cut: it
    // replaces exactly as many characters as it has, from a zero-based column.
    for (const auto& [column, text] : s.recordAOverrides)
        r.replace(static_cast<size_t>(column), text.size(), text);
    return r;
}

// A profile: its first record holds the header and 146 elevations, each
// further record 170.
std::vector<std::string> profileRecords(const Profile& p, int column) {
    std::vector<std::string> out;
    std::string r = blankRecord();
    put(r, 0, 6, intField(1));
    put(r, 6, 6, intField(column + 1));
    put(r, 12, 6,
        p.countText.empty() ? intField(static_cast<long>(p.elevations.size())) : p.countText);
    put(r, 18, 6, intField(1));
    put(r, 24, 24, realField(p.x));
    put(r, 48, 24, p.yText.empty() ? realField(p.y) : p.yText);
    put(r, 72, 24, realField(p.datum));
    put(r, 96, 24, realField(0));
    put(r, 120, 24, realField(0));
    size_t at = 144;
    for (size_t j = 0; j < p.elevations.size(); ++j) {
        // The first record starts at 144 and takes 146 elevations (144 + 146 * 6 = 1020); later
        // ones start at 0 and take 170. Testing before each write means that exactly 146
        // elevations leave no blank record behind.
        if (at + 6 > 1020 + 2) {  // 2 characters of every record stay unused
            out.push_back(r);
            r = blankRecord();
            at = 0;
        }
        std::string text = intField(p.elevations[j]);
        // Matches by position in the profile, not by value; if an index is listed twice, the later
        // text is used.
        for (const auto& [index, replacement] : p.elevationTexts)
            if (index == j) text = replacement;
        put(r, at, 6, text);
        at += 6;
    }
    out.push_back(r);
    return out;
}

std::string recordC(const DemFile& s) {
    std::string r = blankRecord();
    put(r, 0, 6, intField(s.absCode));
    for (size_t i = 0; i < 4; ++i) put(r, 6 + 6 * i, 6, intField(s.absValues[i]));
    put(r, 30, 6, intField(s.demCode));
    for (size_t i = 0; i < 4; ++i) put(r, 36 + 6 * i, 6, intField(s.demValues[i]));
    return r;
}

}  // namespace

// Prints 15 decimals and swaps the exponent letter: 500000 becomes 5.000000000000000D+05, 21
// characters, with three blanks in front at width 24.
std::string realField(double value, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.15E", width, value);
    std::string s = text;
    const size_t e = s.rfind('E');
    if (e != std::string::npos) s[e] = 'D';
    return s;
}

std::string intField(long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*ld", width, value);
    return text;
}

std::string buildDem(const DemFile& dem, Layout layout) {
    std::vector<std::string> records;
    records.push_back(recordA(dem));
    for (size_t i = 0; i < dem.profiles.size(); ++i)
        for (const std::string& r : profileRecords(dem.profiles[i], static_cast<int>(i)))
            records.push_back(r);
    // The header carries the same accuracy value, so its code and the presence of this record
    // agree unless an override changes the header.
    if (dem.accuracy == 1) records.push_back(recordC(dem));
    std::string out;
    for (std::string r : records) {
        switch (layout) {
            case Layout::NoBreaks: out += r; break;
            case Layout::LineBreaks: out += r + "\n"; break;
            case Layout::TrimmedCRLF: {
                // Only blanks at the end go; those between fields stay, so columns still count
                // from the record's start.
                size_t n = r.size();
                while (n > 0 && r[n - 1] == ' ') --n;
                out += r.substr(0, n) + "\r\n";
            }
        }
    }
    return out;
}

DemFile regularDem(int columns, int rows, int base) {
    DemFile s;
    s.columns = columns;
    const double x0 = 500000, y0 = 3999990, step = 30;  // y0 on a whole cell
    // n points span n - 1 steps: 3 columns and 4 rows reach x 500060 and y 4000080, the default
    // corners of DemFile.
    const double x1 = x0 + (columns - 1) * step, y1 = y0 + (rows - 1) * step;
    const double corners[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
    s.minElevation = base;
    // An upper bound rather than the exact highest value: 3 columns, 4 rows and base 100 give 134,
    // while the largest elevation is 123.
    s.maxElevation = base + 10 * columns + rows;
    for (int i = 0; i < columns; ++i) {
        Profile p;
        p.x = x0 + i * step;
        p.y = y0;
        for (int j = 0; j < rows; ++j) p.elevations.push_back(base + 10 * i + j);
        s.profiles.push_back(p);
    }
    return s;
}

}  // namespace demgen
