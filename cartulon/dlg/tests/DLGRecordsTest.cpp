// The DLG optional-format records read from generated files: the header
// fields by their columns, the elements with their continuation records,
// record framing with and without line breaks, and files that end early or
// hold records too short for their fields.
#include "DLGRecords.h"
#include "DlgGenerator.h"
#include "GISText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace cartulon;
using dlggen::Layout;

// Both statuses start as DLG_OK, so when the header fails elementStatus still reads DLG_OK though
// no element was tried. A test has to look at headerStatus before it trusts the vectors.
struct Parsed {
    DLGStatus headerStatus = DLG_OK;
    DLGHeader header;
    std::vector<DLGPointElement> nodes, areas;
    std::vector<DLGLine> lines;
    DLGStatus elementStatus = DLG_OK;
};

// Reads the header and then the nodes, areas and lines of category 0, in that order, from one
// stream. The order matters because an element has no position of its own: each read starts where
// the last one stopped. A failure ends its loop and keeps the later loops from starting, since
// each of them tests elementStatus first.
Parsed parse(const std::string& bytes) {
    Parsed p;
    std::istringstream in(bytes);
    p.headerStatus = ReadDLGHeader(in, p.header);
    if (p.headerStatus != DLG_OK) return p;
    const DLGCategory c = p.header.GetCategory(0);
    for (int i = 0; i < c.nodeCount && p.elementStatus == DLG_OK; ++i) {
        // The element is appended before it is read, so after a failure the last entry of the
        // vector is the one that failed, perhaps partly filled.
        p.nodes.emplace_back();
        p.elementStatus = ReadDLGPointElement(in, p.nodes.back());
    }
    for (int i = 0; i < c.areaCount && p.elementStatus == DLG_OK; ++i) {
        p.areas.emplace_back();
        p.elementStatus = ReadDLGPointElement(in, p.areas.back());
    }
    for (int i = 0; i < c.lineCount && p.elementStatus == DLG_OK; ++i) {
        p.lines.emplace_back();
        p.elementStatus = ReadDLGLine(in, p.lines.back());
    }
    return p;
}

// Turns the attributes into plain number pairs in their stored order, so that a test can compare
// them with a braced list.
std::vector<std::pair<int, int>> codes(const DLGElement& e) {
    std::vector<std::pair<int, int>> out;
    for (const DLGAttribute& a : e.attributes) out.emplace_back(a.major, a.minor);
    return out;
}

TEST(DLGRecordsTest, HeaderFieldsByColumn) {
    dlggen::DlgFile d = dlggen::sampleDlg();
    d.dateQualifier = "R";
    d.sectional = "F02";
    d.sourceScale = 100000;
    const Parsed p = parse(dlggen::build(d, Layout::LineBreaks));
    ASSERT_EQ(p.headerStatus, DLG_OK);
    const DLGHeader& h = p.header;
    // The banner is compared at its full width of 72 characters, blanks included, so trimming it
    // in the reader would fail here.
    EXPECT_EQ(h.banner, std::string(d.banner) + std::string(72 - d.banner.size(), ' '));
    // The name has 11 characters and 29 blanks follow, which makes a field of 40.
    EXPECT_EQ(h.dlgName, std::string("SAMPLE QUAD") + std::string(29, ' ')) << "never trimmed";
    EXPECT_EQ(h.sourceDate, "1987      ");
    EXPECT_EQ(h.dateQualifier, "R");
    EXPECT_EQ(h.sourceScale, 100000);
    EXPECT_EQ(h.sectionalIndicator, "F02");
    // Just the generated text is compared here; what follows it in the record is covered by the
    // length check below.
    EXPECT_EQ(h.record3Text.substr(0, d.record3.size()), d.record3);
    EXPECT_EQ(h.record3Text.size(), 79u) << "a record keeps 79 characters";
    EXPECT_EQ(h.levelCode, 3);
    EXPECT_EQ(h.referenceSystem, 1);
    EXPECT_EQ(h.referenceZone, 17);
    EXPECT_EQ(h.referenceUnits, 2);
    EXPECT_DOUBLE_EQ(h.resolution, 2.54);
    EXPECT_EQ(h.transformParamCount, 4);
    EXPECT_EQ(h.controlPointCount, 2);
    EXPECT_EQ(h.categoryCount, 1);
    EXPECT_EQ(h.GetProjectionParam(0), 500000.0);
    EXPECT_EQ(h.GetProjectionParam(1), 0.9996);
    EXPECT_EQ(h.GetProjectionParam(14), 0.0);
    EXPECT_EQ(h.GetProjectionParam(15), 0.0);
    // An index below zero gives 0.0, the same answer as a parameter that holds zero, so the value
    // alone cannot tell a caller that the index was wrong.
    EXPECT_EQ(h.GetProjectionParam(-1), 0.0);
    const DLGControlPoint cp = h.GetControlPoint(1);
    EXPECT_EQ(cp.index, 1);
    EXPECT_EQ(cp.label, "NW");
    EXPECT_DOUBLE_EQ(cp.latitude, 35.125);
    EXPECT_DOUBLE_EQ(cp.longitude, -81.0);
    EXPECT_DOUBLE_EQ(cp.y, 3886899.01);
    const DLGCategory c = h.GetCategory(0);
    // The name keeps its blanks: 16 characters of text and 4 blanks give 20.
    EXPECT_EQ(c.name, "ROADS AND TRAILS    ");
    EXPECT_EQ(c.nodeCount, 3);
    EXPECT_EQ(c.areaCount, 2);
    EXPECT_EQ(c.lineCount, 3);
    EXPECT_EQ(c.highestLineId, 3);
    EXPECT_EQ(c.nodeAreaLinks, 1);
    EXPECT_EQ(c.areaLineLinks, 1);
    EXPECT_EQ(c.lineCoordList, 1);
    EXPECT_EQ(h.GetCategory(1).name, "") << "unused slots stay empty";
}

TEST(DLGRecordsTest, FortranRealsAndNumberFields) {
    struct Case {
        const char* text;
        double value;
    };
    // An upper case D counts as the exponent letter, so 0.5 with D+06 is 500000, while a lower
    // case d ends the number and leaves 0.5. A D without digits after it is dropped, which gives 7
    // for "7D". The texts "inf" and "0x10" must give 0, though the C library's strtod would read
    // infinity and 16.
    const Case reals[] = {{"0.500000000000000D+06", 500000.0},
                          {"0.5d+06", 0.5},
                          {"  -0.25E-01", -0.025},
                          {"", 0.0},
                          {"   ", 0.0},
                          {"12.5x3", 12.5},
                          {"inf", 0.0},
                          {"0x10", 0.0},
                          {"7D", 7.0}};
    for (const Case& c : reals) EXPECT_EQ(DecodeFortranReal(c.text), c.value) << c.text;
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Blanks before the number are skipped, a sign is accepted and the first other character ends
    // it, so " -7 1" gives -7 and not -71. Without a digit the result is 0. A number outside 32
    // bits stops at the nearer limit instead of wrapping: 99999999999 gives 2147483647.
    const IntCase ints[] = {{"   42", 42},
                            {" -7 1", -7},
                            {"", 0},
                            {"abc", 0},
                            {"+12x", 12},
                            {"99999999999", INT32_MAX},
                            {"-99999999999", INT32_MIN}};
    for (const IntCase& c : ints) EXPECT_EQ(FieldInteger(c.text), c.value) << c.text;
}

// A code outside the accepted range becomes 0, not the nearest accepted code: horizontal 7 gives 0
// although 4 is kept, and vertical 3 gives 0 although 2 is kept. Negative codes and a blank field
// give 0 as well.
TEST(DLGRecordsTest, DatumsAreClamped) {
    struct Case {
        int horizontal, vertical;
        const char* horizontalText;  // raw text of columns 66-68, or null
        int32_t wantHorizontal, wantVertical;
    };
    const Case cases[] = {{7, 1, nullptr, 0, 1},
                          {-1, 2, nullptr, 0, 2},
                          {4, 3, nullptr, 4, 0},
                          {1, -1, nullptr, 1, 0},
                          {0, 0, "   ", 0, 0}};
    for (const Case& c : cases) {
        dlggen::DlgFile d = dlggen::sampleDlg();
        d.horizontalDatum = c.horizontal;
        d.verticalDatum = c.vertical;
        std::vector<std::string> r = dlggen::records(d);
        // Overwrites the finished record, because the integer members of DlgFile cannot express a
        // blank field. Index 3 is the fourth record, and columns count from 1.
        if (c.horizontalText) dlggen::put(r[3], 66, c.horizontalText);
        const Parsed p = parse(dlggen::join(r, Layout::NoBreaks));
        ASSERT_EQ(p.headerStatus, DLG_OK);
        EXPECT_EQ(p.header.horizontalDatum, c.wantHorizontal) << c.horizontal;
        EXPECT_EQ(p.header.verticalDatum, c.wantVertical) << c.vertical;
    }
}

TEST(DLGRecordsTest, ElementsWithTheirContinuationRecords) {
    dlggen::DlgFile d = dlggen::sampleDlg();
    // The sample node already has two line ids, so these 13 make 15, and the last one, at index
    // 14, is 100 + 12 = 112.
    for (int k = 0; k < 13; ++k) d.nodes[0].lineIds.push_back(100 + k);
    d.nodes[2].islands = 5;  // ignored on a node
    // Seven pairs force a second attribute record. The last pair does not fit 16 bits: 70000 -
    // 65536 = 4464, and likewise -70000 becomes -4464.
    d.areas[0].attributes = {{50, 1}, {50, 2}, {50, 3}, {50, 4}, {50, 5}, {50, 6}, {70000, -70000}};
    // The expectations are the same in the three layouts, so continuation records must be found
    // both with and without line breaks.
    for (Layout layout : {Layout::NoBreaks, Layout::LineBreaks, Layout::CRLF}) {
        const Parsed p = parse(dlggen::build(d, layout));
        ASSERT_EQ(p.headerStatus, DLG_OK);
        ASSERT_EQ(p.elementStatus, DLG_OK);
        ASSERT_EQ(p.nodes.size(), 3u);
        ASSERT_EQ(p.areas.size(), 2u);
        ASSERT_EQ(p.lines.size(), 3u);
        const DLGPointElement& n0 = p.nodes[0];
        EXPECT_EQ(n0.recordType, "N");
        EXPECT_EQ(n0.id, 1);
        EXPECT_EQ(n0.position.x, 500010.0);
        EXPECT_EQ(n0.position.y, 3880000.0);
        ASSERT_EQ(n0.lineIds.size(), 15u) << "13 ids over two records after the first two";
        EXPECT_EQ(n0.lineIds[2], 100);
        EXPECT_EQ(n0.lineIds[14], 112);
        EXPECT_TRUE(n0.attributes.empty());
        // Line ids keep their sign, here -1 beside 3.
        EXPECT_EQ(p.nodes[1].lineIds, (std::vector<int32_t>{-1, 3}));
        EXPECT_EQ(codes(p.nodes[1]), (std::vector<std::pair<int, int>>{{50, 200}}));
        EXPECT_EQ(p.nodes[1].position.y, 3880500.25);
        EXPECT_EQ(p.nodes[2].islandCount, 0) << "islands are read on areas only";
        EXPECT_EQ(p.areas[1].islandCount, 2);
        EXPECT_EQ(p.areas[0].recordType, "A");
        const std::vector<std::pair<int, int>> want = {{50, 1}, {50, 2}, {50, 3},      {50, 4},
                                                       {50, 5}, {50, 6}, {4464, -4464}};
        EXPECT_EQ(codes(p.areas[0]), want) << "seven pairs over two records, 16-bit codes";
        const DLGLine& l1 = p.lines[1];
        EXPECT_EQ(l1.recordType, "L");
        EXPECT_EQ(l1.id, 2);
        EXPECT_EQ(l1.startNode, 2);
        EXPECT_EQ(l1.endNode, 3);
        ASSERT_EQ(l1.coordinates.size(), 4u) << "four pairs over two records";
        // The last pair is the one to look at, because it comes from the continuation record.
        EXPECT_EQ(l1.coordinates[3].x, 501000.0);
        EXPECT_EQ(l1.coordinates[3].y, 3881000.0);
        EXPECT_EQ(p.lines[0].leftArea, 1);
        EXPECT_EQ(p.lines[0].rightArea, 2);
        EXPECT_EQ(codes(p.lines[0]), (std::vector<std::pair<int, int>>{{170, 201}}));
        EXPECT_TRUE(p.lines[2].coordinates.empty());
        EXPECT_TRUE(p.lines[2].attributes.empty());
    }
}

TEST(DLGRecordsTest, IslandsOnlyOnUpperCaseAreaRecords) {
    for (const char* type : {"A", "a", "N"}) {
        dlggen::DlgFile d = dlggen::sampleDlg();
        // The letter is the one thing that changes; the island count of 2 stays in the file for
        // the three types. An "a" or "N" must therefore leave islandCount at 0 while recordType
        // still shows the letter as read.
        d.areas[1].type = type;
        const Parsed p = parse(dlggen::build(d, Layout::LineBreaks));
        ASSERT_EQ(p.elementStatus, DLG_OK);
        EXPECT_EQ(p.areas[1].islandCount, std::string(type) == "A" ? 2 : 0) << type;
        EXPECT_EQ(p.areas[1].recordType, type);
    }
}

TEST(DLGRecordsTest, AttributeAndPointOrdering) {
    // The major code decides first and the minor code breaks ties: {50, 205} comes before {190, 0}
    // because 50 < 190, although 205 > 0.
    const DLGAttribute a{50, 200}, b{50, 205}, c{190, 0};
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(b < b);
    EXPECT_TRUE(b == (DLGAttribute{50, 205}));
    EXPECT_FALSE(a == b);
    // Points follow the same pattern with x before y, so {1, 6} comes before {2, 0}.
    const DLGPoint p{1, 5}, q{1, 6}, r{2, 0};
    EXPECT_TRUE(p < q);
    EXPECT_TRUE(q < r);
    EXPECT_FALSE(r < p);
    EXPECT_TRUE(p == (DLGPoint{1, 5}));
    DLGElement e1, e2;
    e1.id = 1;
    e2.id = 2;
    e1.attributes = e2.attributes = {a, b};
    EXPECT_TRUE(e1.SameAttributes(e2)) << "type and id are not compared";
    // The shorter list is now a prefix of the longer one, which must not pass as equal.
    e2.attributes.push_back(c);
    EXPECT_FALSE(e1.SameAttributes(e2));
}

TEST(DLGRecordsTest, RecordFraming) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> records;
    };
    // A record takes 80 characters from the stream and keeps 79. Without breaks 160 characters
    // therefore give two records; if the 80th were left behind, a third record would appear from
    // the leftovers.
    const std::string r80(80, 'x');
    // In the case with runs of empty lines, "cd" ends at the first LF, the second LF is swallowed,
    // and the third makes a record of its own, which is empty. The 0xFF text is built from two
    // literals because "\xFFcd" in one literal would be read as a single longer hex escape.
    const Case cases[] = {
        {"80 columns, no breaks", r80 + r80, {std::string(79, 'x'), std::string(79, 'x')}},
        {"80 columns and LF",
         r80 + "\n" + r80 + "\n",
         {std::string(79, 'x'), std::string(79, 'x')}},
        {"80 columns and CR LF",
         r80 + "\r\n" + r80 + "\r\n",
         {std::string(79, 'x'), std::string(79, 'x')}},
        {"short records", "ab\ncd\r\nef", {"ab", "cd", "ef"}},
        {"one empty line after a short record is swallowed",
         "ab\n\ncd\n\n\nef\n",
         {"ab", "cd", "", "ef"}},
        {"a byte 0xFF ends a record", std::string("ab\xFF") + "cd\n", {"ab", "cd"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        std::vector<std::string> got;
        // A marker that a read at the end must leave alone: with the empty file it has to survive,
        // and in the other cases the last record has to.
        std::string r = "unchanged";
        while (ReadTextLine(in, r, kDLGRecordLength)) got.push_back(r);
        EXPECT_EQ(got, c.records) << c.what;
        EXPECT_FALSE(ReadTextLine(in, r, kDLGRecordLength)) << c.what << ": stays at the end";
        EXPECT_EQ(r, got.empty() ? "unchanged" : got.back()) << c.what;
    }
}

TEST(DLGRecordsTest, LayoutsGiveTheSameContents) {
    const dlggen::DlgFile d = dlggen::sampleDlg();
    const Parsed a = parse(dlggen::build(d, Layout::NoBreaks));
    for (Layout layout : {Layout::LineBreaks, Layout::CRLF}) {
        const Parsed b = parse(dlggen::build(d, layout));
        EXPECT_EQ(b.header.record10Text, a.header.record10Text);
        EXPECT_EQ(b.header.banner, a.header.banner);
        ASSERT_EQ(b.lines.size(), a.lines.size());
        // The size check above is an ASSERT because this loop indexes both vectors by the size of
        // one.
        for (size_t i = 0; i < a.lines.size(); ++i) {
            EXPECT_EQ(b.lines[i].coordinates, a.lines[i].coordinates);
            EXPECT_TRUE(b.lines[i].SameAttributes(a.lines[i]));
        }
        for (size_t i = 0; i < a.nodes.size(); ++i) {
            EXPECT_EQ(b.nodes[i].position, a.nodes[i].position);
            EXPECT_EQ(b.nodes[i].lineIds, a.nodes[i].lineIds);
        }
    }
}

TEST(DLGRecordsTest, ExcessControlPointsAndCategoriesAreReadAndDropped) {
    dlggen::DlgFile d = dlggen::sampleDlg();
    d.controlPoints.clear();
    // Each label carries its index, so C3 in slot 3 shows that the points kept are the first ones,
    // in file order.
    for (int i = 0; i < 6; ++i)
        d.controlPoints.push_back({"C" + std::to_string(i), 35.0 + i, -81, 0, 0});
    dlggen::Category other;
    other.name = "HYDROGRAPHY";
    // Zero counts keep the elements of the file those of category 0, the one category that parse
    // reads.
    other.nodeCount = other.areaCount = other.lineCount = 0;
    for (int i = 0; i < 34; ++i) d.categories.push_back(other);
    const Parsed p = parse(dlggen::build(d, Layout::LineBreaks));
    ASSERT_EQ(p.headerStatus, DLG_OK);
    // The counts stay as the file declares them, 6 and 1 + 34 = 35, even though there are fewer
    // slots. Code that loops up to these counts gets empty entries past the slots.
    EXPECT_EQ(p.header.controlPointCount, 6);
    EXPECT_EQ(p.header.categoryCount, 35);
    EXPECT_EQ(p.header.GetControlPoint(3).label, "C3");
    EXPECT_EQ(p.header.GetControlPoint(4).label, "") << "beyond the slots";
    EXPECT_EQ(p.header.GetCategory(31).name.substr(0, 11), "HYDROGRAPHY");
    EXPECT_EQ(p.header.GetCategory(32).name, "");
    ASSERT_EQ(p.elementStatus, DLG_OK) << "the elements are read from the right records";
    ASSERT_EQ(p.nodes.size(), 3u);
    EXPECT_EQ(p.nodes[0].recordType, "N");
    EXPECT_EQ(p.lines.back().id, 3);
    // A copy, since p is const and the setters change the header. Slot 32 is refused although 35
    // categories are declared, because the last slot is 31.
    DLGHeader h = p.header;
    EXPECT_FALSE(h.SetCategory(32, DLGCategory()));
    EXPECT_TRUE(h.SetCategory(5, DLGCategory()));
    h.categoryCount = 3;
    EXPECT_FALSE(h.SetCategory(5, DLGCategory())) << "beyond the declared count";
    EXPECT_FALSE(h.SetControlPoint(4, DLGControlPoint()));
}

TEST(DLGRecordsTest, EveryTruncationIsAnError) {
    const std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
    // Cuts between records, from an empty file up to one that lacks just its last record. The full
    // file is parsed afterwards to show that the error comes from the cut.
    for (size_t keep = 0; keep < r.size(); ++keep) {
        const std::vector<std::string> part(r.begin(), r.begin() + static_cast<long>(keep));
        const Parsed p = parse(dlggen::join(part, Layout::LineBreaks));
        // Either status may carry the error, depending on whether the cut falls in the header or
        // among the elements.
        EXPECT_TRUE(p.headerStatus == DLG_END_OF_FILE || p.elementStatus == DLG_END_OF_FILE)
            << keep << " of " << r.size() << " records";
    }
    const Parsed whole = parse(dlggen::join(r, Layout::LineBreaks));
    EXPECT_EQ(whole.headerStatus, DLG_OK);
    EXPECT_EQ(whole.elementStatus, DLG_OK);
}

TEST(DLGRecordsTest, ShortHeaderAndAttributeRecords) {
    struct Case {
        // Indexes count from 0 while the comment below numbers records from 1, so index 1 is
        // record 2. The cases come in pairs around each limit: 62 characters fail and 63 pass.
        size_t record;  // index of the record cut
        size_t length;  // characters kept
        bool headerFails;
    };
    // Record 2 needs 63 characters, record 4 69, records 5-9 48, control
    // points 48 (index 10), categories 71 (index 12).
    const Case cases[] = {{1, 62, true},  {1, 63, false}, {3, 68, true},  {3, 69, false},
                          {4, 47, true},  {8, 48, false}, {10, 47, true}, {10, 48, false},
                          {12, 70, true}, {12, 71, false}};
    for (const Case& c : cases) {
        std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
        r[c.record].resize(c.length);
        // Line breaks are needed here: without them the text of the next record would move up and
        // fill the gap left by the cut.
        const Parsed p = parse(dlggen::join(r, Layout::LineBreaks));
        EXPECT_EQ(p.headerStatus, c.headerFails ? DLG_SHORT_RECORD : DLG_OK)
            << "record " << c.record << " cut to " << c.length;
    }
    // Node 2 (index 15) has its attribute record at index 17: one pair.
    for (size_t length : {6u, 7u, 11u, 12u}) {
        std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
        // Guards the fixed indexes against a changed sample: node 1 and its line ids take 13 and
        // 14, node 2 and its line ids 15 and 16, and so its attributes are at 17.
        ASSERT_EQ(r[15][0], 'N');
        r[17].resize(length);
        const Parsed p = parse(dlggen::join(r, Layout::LineBreaks));
        EXPECT_EQ(p.elementStatus, length < 6 ? DLG_SHORT_RECORD : DLG_OK) << length;
    }
    std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
    // Five characters is one less than the shortest length accepted above.
    r[17].resize(5);
    EXPECT_EQ(parse(dlggen::join(r, Layout::LineBreaks)).elementStatus, DLG_SHORT_RECORD);
}

TEST(DLGRecordsTest, HugeCountsStopAtTheEndOfTheFile) {
    for (const char* field : {"line ids", "attributes", "coordinates"}) {
        std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
        // Six digits, so at column 36 the count covers columns 36 to 41. The reader then asks for
        // far more continuation records than the file holds and has to give up with an error.
        const std::string big = "999999";
        if (std::string(field) == "line ids") dlggen::put(r[13], 36, big);  // node 1
        if (std::string(field) == "attributes") dlggen::put(r[13], 48, big);
        if (std::string(field) == "coordinates") {
            // Looks for the first line element by its type letter, since its index depends on how
            // many records the nodes and areas before it take.
            size_t line = 0;
            while (r[line][0] != 'L') ++line;
            dlggen::put(r[line], 42, big);
        }
        const Parsed p = parse(dlggen::join(r, Layout::LineBreaks));
        // Any error will do, because the records that follow are first taken as continuation data
        // and may fail before the end of the file is reached.
        EXPECT_NE(p.elementStatus, DLG_OK) << field;
    }
}

}  // namespace
