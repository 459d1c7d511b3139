// Writes USGS DLG optional-format files for the tests, from the record
// layouts of the format: header records 1 to 10, one record per control
// point and per category, then the node, area and line records, each
// followed by its line-id or coordinate records and its attribute records.
// Every record is 80 characters.
#pragma once

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace dlggen {

// A count written as this value is replaced by the number of items given.
constexpr int kActual = INT_MIN;

struct ControlPoint {
    std::string label = "SW";
    double latitude = 0, longitude = 0, x = 0, y = 0;
};

struct Category {
    std::string name = "ROADS AND TRAILS";
    int attributeFormat = 0;
    int nodeCount = kActual;
    int areaCount = kActual;
    int lineCount = kActual;
};

using Attributes = std::vector<std::pair<int, int>>;

struct PointElement {  // a node or an area
    std::string type = "N";
    int id = 1;
    double x = 0, y = 0;
    std::vector<int> lineIds;
    Attributes attributes;
    int islands = 0;
};

struct Line {
    int id = 1;
    int startNode = 0, endNode = 0, leftArea = 0, rightArea = 0;
    std::vector<std::pair<double, double>> coordinates;
    Attributes attributes;
};

struct DlgFile {
    std::string banner = "USGS-NMD  DLG DATA - CHARACTER FORMAT - 09-29-82 VERSION";
    std::string dlgName = "SAMPLE QUAD";
    std::string sourceDate = "1987";
    std::string dateQualifier = " ";
    int sourceScale = 24000;
    std::string sectional = "   ";
    std::string record3 = "PRODUCED BY THE TEST GENERATOR";
    int levelCode = 3, referenceSystem = 1, zone = 17, units = 2;
    double resolution = 2.54;
    int transformCount = 4, accuracyCount = 0;
    int controlPointCount = kActual, categoryCount = kActual;
    int horizontalDatum = 0, verticalDatum = 0;
    std::vector<double> parameters = std::vector<double>(15, 0.0);
    std::string record10 = "  1.0  0.0  0.0  0.0";
    std::vector<ControlPoint> controlPoints;
    std::vector<Category> categories = {Category()};
    std::vector<PointElement> nodes, areas;
    std::vector<Line> lines;
};

enum class Layout {
    NoBreaks,    // 80-character records one after the other
    LineBreaks,  // each 80-character record followed by LF
    CRLF,        // each 80-character record followed by CR LF
};

// The records of the file, each exactly 80 characters.
std::vector<std::string> records(const DlgFile& dlg);
std::string join(const std::vector<std::string>& records, Layout layout);
inline std::string build(const DlgFile& dlg, Layout layout) {
    return join(records(dlg), layout);
}

// A value in a field of the width with an upper-case D exponent.
std::string fortranReal(double value, int width = 24);
// Writes text into the record from the column (the record grows as needed).
void put(std::string& record, size_t column, const std::string& text);

// A small file: 3 nodes, 2 areas, 3 lines (the second with 4 coordinate
// pairs, the third with none), attributes on some of each.
DlgFile sampleDlg();

}  // namespace dlggen
