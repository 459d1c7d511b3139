// USGS digital line graphs in the optional format: a text file of
// fixed-column records of 80 characters, a header (identification, reference
// system, projection parameters, control points, categories) followed by the
// node, area and line elements of one category. This is the record model and
// its readers; it knows nothing of waves, projections or Vorn.
//
// Every reader checks what it reads: the end of the file, records too short
// for their fields, and counts that the file cannot hold all end the read
// with a status other than DLG_OK, never with elements invented from records
// that are not there.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace cartulon {

// The length every record is read with: a record keeps at most 79
// characters, and no field uses column 79.
constexpr int kDLGRecordLength = 80;
constexpr int kDLGControlPointSlots = 4;
constexpr int kDLGCategorySlots = 32;
constexpr int kDLGProjectionParams = 15;

enum DLGStatus : int {
    DLG_OK = 0,
    DLG_END_OF_FILE,   // a record that the file should hold is missing
    DLG_SHORT_RECORD,  // a header or attribute record too short for a field
};

struct DLGControlPoint {
    int32_t index = 0;
    std::string label;
    double latitude = 0, longitude = 0, x = 0, y = 0;
};

struct DLGCategory {
    int32_t index = 0;
    std::string name;
    int32_t attributeFormat = 0;
    int32_t highestNodeId = 0, nodeCount = 0, nodeAreaLinks = 0, nodeLineLinks = 0;
    int32_t highestAreaId = 0, areaCount = 0, areaNodeLinks = 0, areaLineLinks = 0;
    int32_t areaCoordList = 0;
    int32_t highestLineId = 0, lineCount = 0, lineCoordList = 0;
};

struct DLGHeader {
    std::string banner;
    std::string dlgName;
    std::string sourceDate;
    std::string dateQualifier;
    std::string sectionalIndicator;
    int32_t sourceScale = 0;
    std::string record3Text;
    std::string record10Text;
    int32_t levelCode = 0, referenceSystem = 0, referenceZone = 0, referenceUnits = 0;
    double resolution = 0;
    int32_t transformParamCount = 0, accuracyRecordCount = 0;
    int32_t controlPointCount = 0, categoryCount = 0;
    int32_t horizontalDatum = 0;  // 0 NAD 27, 1 NAD 83; kept within 0..4
    int32_t verticalDatum = 0;    // 0 datum 29, 1 datum 87; kept within 0..2
    DLGControlPoint controlPoints[kDLGControlPointSlots];
    DLGCategory categories[kDLGCategorySlots];
    double projectionParams[kDLGProjectionParams] = {};

    // Slot i (0..3); an index outside the slots gives an empty point and
    // stores nothing.
    DLGControlPoint GetControlPoint(int i) const;
    bool SetControlPoint(int i, const DLGControlPoint& point);
    // Category i (0..31); an empty category outside the slots.
    DLGCategory GetCategory(int i) const;
    // False unless 0 <= i < 32 and i < categoryCount.
    bool SetCategory(int i, const DLGCategory& category);
    // Parameter i for 0 <= i < 15, else 0.0.
    double GetProjectionParam(int i) const;
};

struct DLGAttribute {
    int16_t major = 0;
    int16_t minor = 0;
};
bool operator==(const DLGAttribute& a, const DLGAttribute& b);
bool operator<(const DLGAttribute& a, const DLGAttribute& b);

struct DLGPoint {
    double x = 0;
    double y = 0;
};
bool operator==(const DLGPoint& a, const DLGPoint& b);
bool operator<(const DLGPoint& a, const DLGPoint& b);

struct DLGElement {
    std::string recordType;  // the record's first character
    int32_t id = 0;
    std::vector<DLGAttribute> attributes;  // in file order

    // Elements are alike when their attribute lists are; type and id are
    // not compared.
    bool SameAttributes(const DLGElement& other) const { return attributes == other.attributes; }
};

// A node or an area with its representative point.
struct DLGPointElement : DLGElement {
    DLGPoint position;
    std::vector<int32_t> lineIds;
    int32_t islandCount = 0;  // areas only
};

struct DLGLine : DLGElement {
    int32_t startNode = 0, endNode = 0, leftArea = 0, rightArea = 0;
    std::vector<DLGPoint> coordinates;
};

// One record of at most n - 1 characters (every caller passes 80): stops
// after a line feed, after the n-th character (which is dropped) or at the
// end of the stream; a line feed that follows at once is swallowed, and so
// is a carriage return before a line feed. A byte 0xFF ends the record as
// the end of the stream would. False, with the destination unchanged, when
// the stream had failed or was at its end with nothing to read.
bool ReadTextLine(std::istream& in, char* destination, int n);
bool ReadTextLine(std::istream& in, std::string& destination, int n);

// A real whose exponent may be written with an upper-case D.
double DecodeFortranReal(std::string_view text);

DLGStatus ReadDLGHeader(std::istream& in, DLGHeader& header);
DLGStatus ReadDLGPointElement(std::istream& in, DLGPointElement& element);
DLGStatus ReadDLGLine(std::istream& in, DLGLine& line);
// Replaces the attribute list with count pairs (none when count <= 0).
DLGStatus ReadDLGAttributes(std::istream& in, DLGElement& element, int32_t count);

}  // namespace cartulon
