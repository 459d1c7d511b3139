/*
 * Lays out a DlgFile as a list of 80-character records, which join then strings together with the
 * chosen line ends. records writes the fixed header first, then control points and categories,
 * then the nodes, areas and lines. Each element is a header record holding its counts, followed by
 * as many records as its lists need. Fields go in by zero-based column through put, which can
 * lengthen a record, so the final resize is what gives all of them the same length. sampleDlg
 * provides a small data set to start from.
 */
#include "DlgGenerator.h"

#include <cstdio>

namespace dlggen {

namespace {

// The width is a minimum: a longer number is not cut, and put then writes it over the columns
// after its field. 1234567 at width 6 takes seven columns.
std::string fmtInt(int value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

std::string fmtReal(double value, int width, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, digits, value);
    return text;
}

std::string blank() {
    return std::string(80, ' ');
}

// A count left at kActual follows the data; any other value is written as given, so a header can
// state a number that differs from the records after it.
int countOf(int given, size_t actual) {
    return given == kActual ? static_cast<int>(actual) : given;
}

// Packs six pairs of 12 columns into a record. A record is opened at every sixth pair, the first
// included, so the preceding record is never written to and an empty list adds nothing. Seven
// attributes give two records, the second holding one pair.
void attributeRecords(std::vector<std::string>& out, const Attributes& attributes) {
    for (size_t k = 0; k < attributes.size(); ++k) {
        if (k % 6 == 0) out.push_back(blank());
        put(out.back(), (k % 6) * 12, fmtInt(attributes[k].first, 6));
        put(out.back(), (k % 6) * 12 + 6, fmtInt(attributes[k].second, 6));
    }
}

// Serves nodes and areas alike, with e.type telling them apart. The order is header, line ids at
// twelve to a record, then attributes. An area with three line ids and two attributes therefore
// takes three records.
void pointRecords(std::vector<std::string>& out, const PointElement& e) {
    std::string r = blank();
    put(r, 0, e.type);
    put(r, 1, fmtInt(e.id, 5));
    put(r, 6, fmtReal(e.x, 12, 2));
    put(r, 18, fmtReal(e.y, 12, 2));
    put(r, 36, fmtInt(static_cast<int>(e.lineIds.size()), 6));
    put(r, 48, fmtInt(static_cast<int>(e.attributes.size()), 6));
    put(r, 60, fmtInt(e.islands, 6));
    out.push_back(r);
    for (size_t k = 0; k < e.lineIds.size(); ++k) {
        if (k % 12 == 0) out.push_back(blank());
        put(out.back(), (k % 12) * 6, fmtInt(e.lineIds[k], 6));
    }
    attributeRecords(out, e.attributes);
}

}  // namespace

// Overwrites as many columns as the text has, without padding or cutting it. A record that is too
// short grows with blanks first, because replace throws when the column lies beyond the end.
void put(std::string& record, size_t column, const std::string& text) {
    if (record.size() < column + text.size()) record.resize(column + text.size(), ' ');
    record.replace(column, text.size(), text);
}

std::string fortranReal(double value, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.15E", width, value);
    std::string s = text;
    for (char& c : s)
        if (c == 'E') c = 'D';
    return s;
}

std::vector<std::string> records(const DlgFile& d) {
    std::vector<std::string> out;
    std::string r = blank();
    put(r, 0, d.banner);
    out.push_back(r);

    r = blank();
    put(r, 0, d.dlgName);
    put(r, 41, d.sourceDate);
    put(r, 51, d.dateQualifier);
    put(r, 52, fmtInt(d.sourceScale, 8));
    put(r, 63, d.sectional);
    out.push_back(r);

    r = blank();
    put(r, 0, d.record3);
    out.push_back(r);

    r = blank();
    put(r, 0, fmtInt(d.levelCode, 6));
    put(r, 6, fmtInt(d.referenceSystem, 6));
    put(r, 12, fmtInt(d.zone, 6));
    put(r, 18, fmtInt(d.units, 6));
    put(r, 24, fmtReal(d.resolution, 18, 3));
    put(r, 42, fmtInt(d.transformCount, 6));
    put(r, 48, fmtInt(d.accuracyCount, 6));
    put(r, 54, fmtInt(countOf(d.controlPointCount, d.controlPoints.size()), 6));
    put(r, 60, fmtInt(countOf(d.categoryCount, d.categories.size()), 6));
    put(r, 66, fmtInt(d.horizontalDatum, 3));
    put(r, 69, fmtInt(d.verticalDatum, 3));
    out.push_back(r);

    // Five records of three 24-column fields hold parameters 0 to 14. A shorter vector is filled
    // up with zeros, and entries past the fifteenth are not written.
    for (int rec = 0; rec < 5; ++rec) {
        r = blank();
        for (int k = 0; k < 3; ++k) {
            const size_t i = static_cast<size_t>(3 * rec + k);
            put(r, static_cast<size_t>(24 * k),
                fortranReal(i < d.parameters.size() ? d.parameters[i] : 0.0));
        }
        out.push_back(r);
    }

    r = blank();
    put(r, 0, d.record10);
    out.push_back(r);

    for (const ControlPoint& p : d.controlPoints) {
        r = blank();
        // put does not cut, so a longer label would show in the blank columns 2 to 5 before the
        // latitude.
        put(r, 0, p.label.substr(0, 2));
        put(r, 6, fmtReal(p.latitude, 12, 6));
        put(r, 18, fmtReal(p.longitude, 12, 6));
        put(r, 36, fmtReal(p.x, 12, 2));
        put(r, 48, fmtReal(p.y, 12, 2));
        out.push_back(r);
    }
    for (const Category& c : d.categories) {
        r = blank();
        put(r, 0, c.name.substr(0, 20));
        put(r, 20, fmtInt(c.attributeFormat, 4));
        // This count is the real number of nodes, whereas the one after it can be overridden per
        // category; areas and lines follow the same pattern. Every category reports the totals of
        // the whole file, since elements are not divided among categories.
        put(r, 24, fmtInt(static_cast<int>(d.nodes.size()), 6));
        put(r, 30, fmtInt(countOf(c.nodeCount, d.nodes.size()), 6));
        put(r, 37, "1");
        put(r, 38, "0");
        put(r, 40, fmtInt(static_cast<int>(d.areas.size()), 6));
        put(r, 46, fmtInt(countOf(c.areaCount, d.areas.size()), 6));
        put(r, 53, "0");
        put(r, 54, "1");
        put(r, 55, "0");
        put(r, 56, fmtInt(static_cast<int>(d.lines.size()), 6));
        put(r, 62, fmtInt(countOf(c.lineCount, d.lines.size()), 6));
        put(r, 71, "1");
        out.push_back(r);
    }

    for (const PointElement& e : d.nodes) pointRecords(out, e);
    for (const PointElement& e : d.areas) pointRecords(out, e);
    for (const Line& l : d.lines) {
        r = blank();
        put(r, 0, "L");
        put(r, 1, fmtInt(l.id, 5));
        put(r, 6, fmtInt(l.startNode, 6));
        put(r, 12, fmtInt(l.endNode, 6));
        put(r, 18, fmtInt(l.leftArea, 6));
        put(r, 24, fmtInt(l.rightArea, 6));
        put(r, 42, fmtInt(static_cast<int>(l.coordinates.size()), 6));
        put(r, 48, fmtInt(static_cast<int>(l.attributes.size()), 6));
        out.push_back(r);
        for (size_t k = 0; k < l.coordinates.size(); ++k) {
            // Three x, y pairs of 24 columns fit in a record, so the four points of the sample's
            // second line take two records. Attributes start a fresh record after them.
            if (k % 3 == 0) out.push_back(blank());
            put(out.back(), (k % 3) * 24, fmtReal(l.coordinates[k].first, 12, 2));
            put(out.back(), (k % 3) * 24 + 12, fmtReal(l.coordinates[k].second, 12, 2));
        }
        attributeRecords(out, l.attributes);
    }
    // Cuts what an overlong text, such as the banner, added beyond column 79. It has to come after
    // the last put.
    for (std::string& rec : out) rec.resize(80, ' ');
    return out;
}

// Records keep their trailing blanks in every layout. A layout other than these two adds no
// separator, so readers must then count 80 characters per record.
std::string join(const std::vector<std::string>& records, Layout layout) {
    std::string out;
    for (const std::string& r : records) {
        out += r;
        if (layout == Layout::LineBreaks) out += '\n';
        if (layout == Layout::CRLF) out += "\r\n";
    }
    return out;
}

DlgFile sampleDlg() {
    DlgFile d;
    // Padded to 40 characters, which fills the columns before the source date at 41 except for one
    // blank.
    d.dlgName = std::string("SAMPLE QUAD") + std::string(29, ' ');
    d.parameters[0] = 500000.0;
    d.parameters[1] = 0.9996;
    d.controlPoints = {{"SW", 35.0, -81.0, 500000.0, 3873043.72},
                       {"NW", 35.125, -81.0, 500000.0, 3886899.01}};
    // The elements vary on purpose of coverage: node 3 and area 2 have empty lists and take one
    // record each, while node 2 has both line ids and an attribute.
    d.nodes = {{"N", 1, 500010.0, 3880000.0, {1, 2}, {}, 0},
               {"N", 2, 500500.5, 3880500.25, {-1, 3}, {{50, 200}}, 0},
               {"N", 3, 501000.0, 3881000.0, {}, {}, 0}};
    d.areas = {{"A", 1, 500100.0, 3880100.0, {1, 2, 3}, {{50, 205}, {190, 0}}, 0},
               {"A", 2, 500200.0, 3880200.0, {}, {}, 2}};
    Line a;
    a.id = 1;
    a.startNode = 1;
    a.endNode = 2;
    a.leftArea = 1;
    a.rightArea = 2;
    // The end points repeat the positions of nodes 1 and 2, and the second line's ends match nodes
    // 2 and 3; moving a node means changing both places.
    a.coordinates = {{500010.0, 3880000.0}, {500500.5, 3880500.25}};
    a.attributes = {{170, 201}};
    Line b;
    b.id = 2;
    b.startNode = 2;
    b.endNode = 3;
    b.coordinates = {{500500.5, 3880500.25},
                     {500700.0, 3880700.0},
                     {500800.0, 3880800.0},
                     {501000.0, 3881000.0}};
    Line c;
    c.id = 3;
    d.lines = {a, b, c};
    return d;
}

}  // namespace dlggen
