// Writes USGS native DEM files for the tests, from the record layouts of the
// format: record A (the header), one record B per profile (continued over
// further records when its elevations do not fit), an optional record C.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace demgen {

struct Profile {
    double x = 0;      // of the first elevation
    double y = 0;      // of the first elevation
    double datum = 0;  // local datum elevation
    std::vector<int> elevations;
    std::string countText;  // replaces the elevation count field when set
    std::string yText;      // replaces the y field when set
    std::vector<std::pair<size_t, std::string>> elevationTexts;  // replace single elevations
};

struct DemFile {
    std::string title = "GENERATED TEST QUAD";
    std::string description = "  made by the test generator  ";
    std::string sectional = "";
    int system = 1;  // planimetric reference system
    int zone = 17;
    std::vector<double> parameters = std::vector<double>(15, 0.0);
    int groundUnits = 2;
    int elevationUnits = 2;
    int polygonSides = 4;
    // SW x, SW y, NW x, NW y, NE x, NE y, SE x, SE y
    double corners[8] = {500000, 3999990, 500000, 4000080, 500060, 4000080, 500060, 3999990};
    double minElevation = 0;
    double maxElevation = 1000;
    int accuracy = 0;
    std::string cellWidth = "0.300000E+02";
    std::string cellHeight = "0.300000E+02";
    std::string zResolution = "0.100000E+01";
    int columns = 3;
    int verticalDatum = 2;
    int horizontalDatum = 1;
    std::vector<Profile> profiles;
    // Record C: written when accuracy is 1.
    int absCode = 1;
    int absValues[4] = {1, 2, 3, 4};
    int demCode = 1;
    int demValues[4] = {5, 6, 7, 8};
    // Record A fields replaced by raw text: column of the field -> text.
    std::map<int, std::string> recordAOverrides;
};

enum class Layout {
    NoBreaks,     // 1024-character records one after the other
    LineBreaks,   // each 1024-character record followed by LF
    TrimmedCRLF,  // trailing blanks cut, each record followed by CR LF
};

// A real number in a 24-character field, with a D exponent as the format's
// writers produce it.
std::string realField(double value, int width = 24);
std::string intField(long value, int width = 6);

std::string buildDem(const DemFile& dem, Layout layout);

// A DEM of columns x rows with regular profiles starting at the south edge;
// elevation of column i, row j (from the south) = base + 10 i + j.
DemFile regularDem(int columns, int rows, int base = 100);

}  // namespace demgen
