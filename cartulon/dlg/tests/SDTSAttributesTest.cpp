// The SDTS attribute records and the attribute module reader, on generated
// ISO 8211 attribute modules read back through SDTS_AttModule::Load: record
// ids, the texts, flags, codes and numbers of every record class, the keys of
// primary records and the secondary records they match, generic records, the
// choice of class by module name, record lookup and damaged modules.
#include "SDTSAttRecordClasses.h"
#include "SDTSAttributes.h"

#include "CartulonFixture.h"
#include "Iso8211Writer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace cartulon;
using fixture::Iso8211Writer;

// A label blank-padded to 18 characters, as modules and keys carry it.
std::string Padded(const std::string& label) {
    // The test before the subtraction matters because the sizes are unsigned: for a label of 20
    // characters, 18 - 20 would wrap to a huge count. Labels of 18 or more characters come back
    // uncut.
    return label + std::string(label.size() < 18 ? 18 - label.size() : 0, ' ');
}

// The counter gives each module its own file name within the run, ATT1.DDF, ATT2.DDF and so on, so
// that a test can hold several modules without one overwriting another.
std::string WriteModuleFile(const std::string& bytes) {
    static int serial = 0;
    return cartulontest::writeFile("ATT" + std::to_string(++serial) + ".DDF", bytes);
}

// A subfield of the attribute field: its label, its format control ("A",
// "I", "R", or a binary form such as "b48" whose value is given as raw bytes)
// and its value.
struct Column {
    std::string label, format;
};
struct Row {
    std::string rcid;                 // the RCID text of the id field
    std::vector<std::string> values;  // empty: the record has no attribute field
};

// An attribute module as USGS writes them: an id field (ATPR in primary
// modules, ATSC in secondary ones) with MODN and RCID, and the attribute
// field (ATTP or ATTS) whose labels are padded to 18 characters.
std::string AttModuleBytes(bool primary, const std::vector<Column>& columns,
                           const std::vector<Row>& rows) {
    // The two tags go together: a primary module uses ATPR with ATTP, a secondary one ATSC with
    // ATTS.
    const std::string idTag = primary ? "ATPR" : "ATSC";
    const std::string attTag = primary ? "ATTP" : "ATTS";
    Iso8211Writer w;
    w.describe(idTag, "Attribute id", "MODN!RCID", "(A,I)");
    // Labels are joined with "!" and formats with ",". For STATE and COUNTY as texts the field
    // gets the two padded labels with "!" between them and the formats "(A,A)".
    std::string labels, formats;
    for (const Column& c : columns) {
        labels += (labels.empty() ? "" : "!") + Padded(c.label);
        formats += (formats.empty() ? "" : ",") + c.format;
    }
    if (!columns.empty()) w.describe(attTag, "Attributes", labels, "(" + formats + ")");
    for (const Row& row : rows) {
        w.beginRecord();
        // The module name inside the file is the same "XXXX" for each module, so a test that sees
        // a particular class at work knows it was chosen by the name given to SDTS_AttModule and
        // not by MODN.
        w.addField(idTag, Iso8211Writer::text("XXXX") + Iso8211Writer::text(row.rcid));
        // Such a record has its id field and nothing else.
        if (row.values.empty()) continue;
        std::string payload;
        // Walks the columns, not the values, so a row that has values needs one for each column.
        // Binary values are copied as raw bytes because their width is fixed by the format; the
        // other kinds go through text().
        for (size_t i = 0; i < columns.size(); ++i)
            payload +=
                columns[i].format[0] == 'b' ? row.values[i] : Iso8211Writer::text(row.values[i]);
        w.addField(attTag, payload);
    }
    return w.bytes();
}

std::unique_ptr<SDTS_AttModule> LoadModule(const std::string& name, const std::string& bytes) {
    auto module = std::make_unique<SDTS_AttModule>(name);
    // EXPECT is used because an ASSERT cannot return from a function with a result. A true answer
    // does not mean that the whole module was readable: the damaged modules further down pass this
    // check as well.
    EXPECT_TRUE(module->Load(WriteModuleFile(bytes))) << name;
    return module;
}

// Looks up each id and notes the id of the record found, so a lookup that returns the wrong record
// shows as well. A null result becomes -99, which differs from the -1 of a record without an id.
std::vector<int32_t> RecordIds(const SDTS_AttModule& module, const std::vector<int32_t>& sought) {
    std::vector<int32_t> found;
    for (int32_t id : sought) {
        const SDTS_AttRecord* record = module.FindRecord(id);
        found.push_back(record ? record->RecordId() : -99);
    }
    return found;
}

// ---------------------------------------------------------------------------

TEST(SDTSAttTextTest, TrimTrailingBlanksRemovesOnlyBlanksAndTabs) {
    // Trimming works from the end and stops at the first character that is neither a blank nor a
    // tab. So "x\r " loses its blank and keeps the carriage return, and blanks at the start or in
    // the middle stay.
    const std::pair<std::string, std::string> cases[] = {
        {"25  ", "25"},     {"a\t \t", "a"},      {" \t ", ""},    {"", ""},
        {" lead", " lead"}, {"line\n", "line\n"}, {"x\r ", "x\r"}, {"in side", "in side"}};
    for (const auto& c : cases) {
        std::string text = c.first;
        TrimTrailingBlanks(text);
        EXPECT_EQ(text, c.second) << "[" << c.first << "]";
    }
}

TEST(SDTSAttTextTest, LookupNamesArePaddedTo18Characters) {
    // STATE has 5 characters and gets 13 blanks. RELATION_TO_GROUND has exactly 18 and gets none,
    // and the last label, with 19, is not cut.
    EXPECT_EQ(AttLookupName("STATE"), "STATE" + std::string(13, ' '));
    EXPECT_EQ(AttLookupName("ENTITY_LABEL"), "ENTITY_LABEL      ");
    EXPECT_EQ(AttLookupName("RELATION_TO_GROUND"), "RELATION_TO_GROUND");
    EXPECT_EQ(AttLookupName("A_LABEL_OF_TWENTY_C"), "A_LABEL_OF_TWENTY_C");
}

// The record id comes from RCID of ATPR, else of ATSC; -1 when there is none.
TEST(SDTSAttRecordTest, RecordIdFromAtprElseAtsc) {
    struct Case {
        const char* what;
        const char* atprLabels;  // null: no ATPR field
        const char* atprFormats;
        const char* atsc;  // RCID text of an ATSC field; null: none
        const char* rcid;
        int32_t expected;
    };
    // The id must be an integer subfield: "7" stored as text gives -1. ATSC is consulted when ATPR
    // is absent, not when ATPR is there without a usable RCID, so the last case gives -1 although
    // ATSC holds 9.
    const Case cases[] = {
        {"ATPR", "MODN!RCID", "(A,I)", nullptr, "7", 7},
        {"negative", "MODN!RCID", "(A,I)", nullptr, "-3", -3},
        {"ATSC only", nullptr, nullptr, "9", nullptr, 9},
        {"ATPR before ATSC", "MODN!RCID", "(A,I)", "9", "4", 4},
        {"RCID not a number", "MODN!RCID", "(A,I)", nullptr, "x", -1},
        {"RCID as text", "MODN!RCID", "(A,A)", nullptr, "7", -1},
        {"RCID empty", "MODN!RCID", "(A,I)", nullptr, "", -1},
        {"ATPR without RCID, ATSC with one", "MODN!RCMD", "(A,I)", "9", "4", -1},
    };
    for (const Case& c : cases) {
        Iso8211Writer w;
        if (c.atprLabels) w.describe("ATPR", "Attribute primary", c.atprLabels, c.atprFormats);
        if (c.atsc) w.describe("ATSC", "Attribute secondary", "MODN!RCID", "(A,I)");
        w.beginRecord();
        if (c.atprLabels)
            w.addField("ATPR", Iso8211Writer::text("AHYF") + Iso8211Writer::text(c.rcid));
        if (c.atsc) w.addField("ATSC", Iso8211Writer::text("BFPS") + Iso8211Writer::text(c.atsc));
        // The reading that Load does, kept here to see records without an id.
        for (const char* name : {"AHYF", "BFPS", "XXXX"}) {
            // The names stand for a primary, a secondary and a generic class, which must agree on
            // the id. The list is new for each name.
            std::vector<std::unique_ptr<SDTS_AttRecord>> records;
            std::istringstream in(w.bytes());
            ReadAttRecords(in, SDTS_AttModule::ChooseFactory(name), records);
            // A record without a usable id is still made and kept; it just reports -1.
            ASSERT_EQ(records.size(), 1u) << c.what;
            EXPECT_EQ(records[0]->RecordId(), c.expected) << c.what << " in " << name;
        }
    }
}

// ---------------------------------------------------------------------------
// Primary records

// One attribute of a primary record: label, format, value in the file, and
// the value Describe writes (empty: none) under the label or `name`.
struct Att {
    // In the initialisers the name outside the parentheses is the member and the one inside is the
    // parameter, which is moved from. The body is empty, so the emptied parameters are not read
    // again.
    Att(std::string label, std::string format, std::string value, std::string written,
        std::string name = "")
        : label(std::move(label)),
          format(std::move(format)),
          value(std::move(value)),
          written(std::move(written)),
          name(std::move(name)) {}
    std::string label, format, value, written, name;
};

// Reads one record holding `atts` (listed in the class's reading order) and
// describes it after a pair that is already there. The file holds the
// subfields in another order, rotated by half, since records look their
// subfields up by label.
void ExpectDescribes(const std::string& module, const std::vector<Att>& atts) {
    std::vector<Column> columns;
    Row row{"1", {}};
    for (size_t i = 0; i < atts.size(); ++i) {
        // With five attributes the shift is 2 and the file holds them in the order 2, 3, 4, 0, 1.
        // With a single attribute the shift is 0 and nothing moves.
        const Att& a = atts[(i + atts.size() / 2) % atts.size()];
        columns.push_back({a.label, a.format});
        row.values.push_back(a.value);
    }
    // The pair already there must come out first and unchanged, which shows that Describe appends
    // to the list and does not clear it.
    SDTS_AttPairs expected{{"BEFORE", "kept"}};
    // Describe writes its pairs in the reverse of the reading order, so the expected list is built
    // from the back. For ELEVATION, ROTATION_ANGLE and RIVER_MILE the river mile comes first.
    // Attributes with no written value are left out altogether, not added with an empty text.
    for (auto a = atts.rbegin(); a != atts.rend(); ++a)
        if (!a->written.empty())
            expected.emplace_back(a->name.empty() ? a->label : a->name, a->written);

    auto loaded = LoadModule(module, AttModuleBytes(true, columns, {row}));
    ASSERT_EQ(loaded->RecordCount(), 1u);
    const SDTS_AttRecord* record = loaded->FindRecord(1);
    // The pointer is checked with ASSERT because Describe is called through it next.
    ASSERT_TRUE(record);
    SDTS_AttPairs pairs{{"BEFORE", "kept"}};
    record->Describe(pairs);
    EXPECT_EQ(pairs, expected) << module << ", first label " << (atts.empty() ? "" : atts[0].label);
}

TEST(SDTSAttPrimaryTest, ValuesFlagsCodesAndNumbers) {
    // The degree sign as one byte, as in Latin-1. In UTF-8 it would take two bytes and the exact
    // comparison would fail.
    const std::string degree = "\xB0";
    // Eight bytes of 0xFF set each bit of a double, exponent and fraction included, which is a NaN
    // whichever byte comes first.
    const std::string nan(8, '\xff');
    // Each number has its own mark for a missing value, and the marks differ between classes:
    // -9999.99 hides ELEVATION in AHYF and AHPR, while ASMF writes it as a value and hides
    // 9999.99. WIDTH has no such mark in these cases, so even -2147483648 is written. Units differ
    // too: m in AHYF, meters in AHPR, feet in AHPT, none in ASMF. A code has to match as a whole,
    // so "t" and "TU" write nothing, and neither does a subfield of the wrong kind, such as WIDTH
    // stored as text.
    const std::vector<std::pair<std::string, std::vector<Att>>> cases = {
        {"AHYF", {{"RELATION_TO_GROUND", "A", "T", "TUNNEL"}}},
        {"AHYF", {{"RELATION_TO_GROUND", "A", "U", "UNDERGROUND"}}},
        {"AHYF", {{"RELATION_TO_GROUND", "A", "E", "ELEVATED"}}},
        {"AHYF", {{"RELATION_TO_GROUND", "A", "t", ""}}},
        {"AHYF", {{"RELATION_TO_GROUND", "A", "TU", ""}}},
        {"AHYF", {{"RELATION_TO_GROUND", "A", "", ""}}},
        {"AHYF",
         {{"ELEVATION", "R", "300", "300 m"},
          {"ROTATION_ANGLE", "I", "45", "45" + degree},
          {"RIVER_MILE", "R", "12.5", "12.5 MILES"}}},
        {"AHYF",
         {{"ELEVATION", "R", "-9999.99", ""},
          {"ROTATION_ANGLE", "I", "-99", ""},
          {"RIVER_MILE", "R", "-999.9", ""}}},
        {"ANVF", {{"PHOTOREVISED", "A", "Y", "Y"}, {"BEST_ESTIMATE", "A", " ", ""}}},
        // Only exactly "Y" sets a flag.
        {"ABDF",
         {{"CIVIL_TOWNSHIP", "A", "y", ""},
          {"CITY", "A", "N", ""},
          {"NATIONAL_FOREST", "A", " ", ""},
          {"WILDERNESS_AREA", "A", "Y ", ""},
          {"AHUPUAA", "A", "", ""}}},
        {"AHPR", {{"ELEVATION", "R", "-9999.99", ""}}},
        {"AHPR", {{"ELEVATION", "R", "1234.5", "1234.5 meters"}}},
        {"AHPR", {{"ELEVATION", "R", "1e300", "1e+300 meters"}}},
        {"AHPR", {{"ELEVATION", "I", "1234", ""}}},  // not a real subfield
        {"AHPR", {{"ELEVATION", "b48", nan, ""}}},   // not a number
        {"AHPR", {{"FOO", "R", "1", ""}}},           // not an attribute of the class
        {"AHPT", {{"ELEVATION", "R", "100.25", "100.25 feet"}}},
        {"ASMF", {{"ENTITY_LABEL", "A", "4200001", "4200001"}}},
        {"ASMF", {{"ENTITY_LABEL", "A", "", ""}, {"ELEVATION", "R", "-9999.99", "-9999.99"}}},
        {"ASMF", {{"ELEVATION", "R", "9999.99", ""}}},
        {"AMSF", {{"PRODUCT", "A", "V", "GRAVEL"}, {"WIDTH", "I", "25", "25 mils on map"}}},
        {"AMSF", {{"PRODUCT", "A", "X", ""}, {"WIDTH", "A", "25", ""}}},
        {"AMSF",
         {{"PRODUCT", "A", "R", "SCORIA"},
          {"WIDTH", "I", "-2147483648", "-2147483648 mils on map"}}},
        {"ARDF", {{"LANES", "I", "4", "4"}, {"ROAD_WIDTH", "I", "-99", ""}}},
        {"ARDF",
         {{"RELATION_TO_GROUND", "A", "R", "ON_DRAWBRIDGE"},
          {"OPERATIONAL_STATUS", "A", "X", "UNDER CONSTRUCTION, CLASSIFICATION UNKNOWN"},
          {"ROAD_WIDTH", "I", "30", "30 feet"}}},
        {"ARRF", {{"ACCESS_RESTRICTION", "A", "G", "US GOVT.", "ACCESS_RESTRICTIONS"}}},
        {"AHPF", {{"DEPRESSION", "A", "Y", "Y", "DEPESSION"}}},
        {"AMTF", {{"RELATION_TO_GROUND", "A", "A", "ABOVE GROUND "}}},
        {"ABDM", {{"AGENCY", "I", "3", "3"}}},
        {"ABDM", {{"AGENCY", "I", "-1", ""}}},
        {"ACOI", {{"COINCIDENT", "A", "12 \t ", "12"}}},
        {"ARDM",
         {{"ROUTE_NUMBER", "A", "95", "95"}, {"ROUTE_TYPE", "A", "Interstate ", "Interstate"}}},
        {"APLF", {{"ORIGIN_OF_SURVEY", "I", "2", "2"}, {"TOWNSHIP", "A", "   ", ""}}},
        {"ASCF", {{"ENTITY_LABEL", "A", "1700201  ", "1700201"}, {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"ANVF", {{"ENTITY_LABEL", "A", " \t", ""}}},
    };
    // Each case writes and loads a module of its own, so no value is left over from the case
    // before.
    for (const auto& c : cases) ExpectDescribes(c.first, c.second);
}

// Every attribute of a class at once: the names, values and formats in the
// reverse reading order, and flags and codes that do not disturb each other
// (each code holds its last letter, the one with the most bits set).
TEST(SDTSAttPrimaryTest, EveryAttributeInReverseReadingOrder) {
    const std::string degree = "\xB0";
    // Each list follows the order in which its class reads the attributes, because ExpectDescribes
    // derives the expected output by reversing it. Whoever changes the reading order of a class
    // has to change its list too. A zero counts as a value: the ROTATION_ANGLE of 0 in AMTF is
    // written with its degree sign.
    const std::vector<std::pair<std::string, std::vector<Att>>> classes = {
        {"AMSF",
         {{"ENTITY_LABEL", "A", "1700201", "1700201"},
          {"RELATION_TO_GROUND", "A", "S", "SUBMERGED"},
          {"OPERATIONAL_STATUS", "A", "R", "RUIN"},
          {"PRODUCT", "A", "R", "SCORIA"},
          {"COVERED", "A", "Y", "Y"},
          {"TOWER_TYPE", "A", "L", "LOOKOUT"},
          {"UNINCORPORATED", "A", "Y", "Y"},
          {"NO_POPULATION", "A", "Y", "Y"},
          {"NATIONAL_CAPITAL", "A", "Y", "Y"},
          {"STATE_CAPITAL", "A", "Y", "Y"},
          {"COUNTY_SEAT", "A", "Y", "Y"},
          {"POPULATION_CLASS", "I", "3", "3"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"WIDTH", "I", "25", "25 mils on map"},
          {"ROTATION_ANGLE", "I", "45", "45" + degree},
          {"BEST_ESTIMATE", "A", "Y", "Y"},
          {"STATE", "A", "25", "25"},
          {"POPULATED_PLACE", "A", "0100", "0100"}}},
        {"AHYF",
         {{"ENTITY_LABEL", "A", "0500200", "0500200"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"RELATION_TO_GROUND", "A", "T", "TUNNEL"},
          {"VERTICAL_RELATION", "A", "U", "UNDERPASSING"},
          {"BANK", "A", "L", "LEFT BANK"},
          {"OPERATIONAL_STATUS", "A", "A", "ABANDONED"},
          {"SALT", "A", "Y", "Y"},
          {"UNSURVEYED", "A", "Y", "Y"},
          {"INTERMITTENT", "A", "Y", "Y"},
          {"SUBMERGED", "A", "Y", "Y"},
          {"DRY", "A", "Y", "Y"},
          {"MINERAL_OR_HOT", "A", "Y", "Y"},
          {"NAVIGABLE", "A", "Y", "Y"},
          {"EARTHEN", "A", "Y", "Y"},
          {"INTERPOLATED", "A", "Y", "Y"},
          {"ELEVATION", "R", "12.25", "12.25 m"},
          {"ROTATION_ANGLE", "I", "-90", "-90" + degree},
          {"RIVER_MILE", "R", "3.5", "3.5 MILES"},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"ABDF",
         {{"ENTITY_LABEL", "A", "0900100", "0900100"},
          {"CIVIL_TOWNSHIP", "A", "Y", "Y"},
          {"CITY", "A", "Y", "Y"},
          {"NATIONAL_FOREST", "A", "Y", "Y"},
          {"WILDERNESS_AREA", "A", "Y", "Y"},
          {"AHUPUAA", "A", "Y", "Y"},
          {"HAWAIIAN_HOMESTEAD", "A", "Y", "Y"},
          {"FEDERALLY_ADMIN", "A", "Y", "Y"},
          {"IN_DISPUTE", "A", "Y", "Y"},
          {"STATE", "A", "25", "25"},
          {"COUNTY", "A", "013", "013"},
          {"TOWNSHIP_CODE", "A", "12345", "12345"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"MONUMENT_NUMBER", "A", "M7", "M7"},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"AHPF",
         {{"ENTITY_LABEL", "A", "0200300", "0200300"},
          {"SUPPLEMENTARY", "A", "Y", "Y"},
          {"AMENDED", "A", "Y", "Y"},
          {"APPROXIMATE", "A", "Y", "Y"},
          {"DEPRESSION", "A", "Y", "Y", "DEPESSION"},
          {"GLACIER_OR_SNOW", "A", "Y", "Y"},
          {"UNDERWATER", "A", "Y", "Y"},
          {"BEST_ESTIMATE", "A", "Y", "Y"},
          {"SPOT_CATEGORY", "A", "4", "4"},
          {"PHOTOREVISED", "A", "Y", "Y"}}},
        {"AMTF",
         {{"ENTITY_LABEL", "A", "1800100", "1800100"},
          {"RELATION_TO_GROUND", "A", "S", "SUBMERGED"},
          {"OPERATIONAL_STATUS", "A", "C", "CLOSED"},
          {"UNIMPROVED", "A", "Y", "Y"},
          {"NUCLEAR", "A", "Y", "Y"},
          {"ARBITRARY_EXT", "A", "Y", "Y"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"ROTATION_ANGLE", "I", "0", "0" + degree},
          {"BEST_ESTIMATE", "A", "Y", "Y"},
          {"STATE", "A", "25", "25"},
          {"AIRPORT", "A", "BOS", "BOS"}}},
        {"APLF",
         {{"ENTITY_LABEL", "A", "3000100", "3000100"},
          {"ID_IN_FIELD", "A", "Y", "Y"},
          {"WITH_HORIZONTAL", "A", "Y", "Y"},
          {"WITH_ELEVATION", "A", "Y", "Y"},
          {"APPROXIMATE_POS", "A", "Y", "Y"},
          {"PROTRACTED_POS", "A", "Y", "Y"},
          {"ORIGIN_OF_SURVEY", "I", "12", "12"},
          {"TOWNSHIP", "A", "T2N", "T2N"},
          {"RANGE", "A", "R3W", "R3W"},
          {"SECTION", "A", "17", "17"},
          {"LAND_GRANT", "A", "44", "44"},
          {"MONUMENT_NUMBER", "A", "B9", "B9"},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"ARDF",
         {{"ENTITY_LABEL", "A", "1700205", "1700205"},
          {"ARBITRARY_EXT", "A", "Y", "Y"},
          {"RELATION_TO_GROUND", "A", "R", "ON_DRAWBRIDGE"},
          {"VERTICAL_RELATION", "A", "U", "UNDERPASSING"},
          {"OPERATIONAL_STATUS", "A", "P", "PROPOSED"},
          {"ACCESS_RESTRICTION", "A", "P", "PRIVATE"},
          {"OLD_RAILROAD_GRADE", "A", "Y", "Y"},
          {"WITH_RAILROAD", "A", "Y", "Y"},
          {"COVERED", "A", "Y", "Y"},
          {"HISTORICAL", "A", "Y", "Y"},
          {"LIMITED_ACCESS", "A", "Y", "Y"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"LANES", "I", "4", "4"},
          {"ROAD_WIDTH", "I", "30", "30 feet"},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"ARRF",
         {{"ENTITY_LABEL", "A", "1800201", "1800201"},
          {"RELATION_TO_GROUND", "A", "R", "DRAWBRIDGE"},
          {"VERTICAL_RELATION", "A", "U", "UNDERPASSING"},
          {"OPERATIONAL_STATUS", "A", "U", "UNDER CONSTRUCTION"},
          {"ACCESS_RESTRICTION", "A", "G", "US GOVT.", "ACCESS_RESTRICTIONS"},
          {"NARROW_GAUGE", "A", "Y", "Y"},
          {"IN_SNOWSHED", "A", "Y", "Y"},
          {"RAPID_TRANSIT", "A", "Y", "Y"},
          {"JUXTAPOSITION", "A", "Y", "Y"},
          {"ARBITRARY_EXT", "A", "Y", "Y"},
          {"HISTORICAL", "A", "Y", "Y"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"TRACKS", "I", "2", "2"},
          {"ROTATION_ANGLE", "I", "180", "180" + degree},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
        {"ASMF",
         {{"ENTITY_LABEL", "A", "4200001", "4200001"},
          {"STATE", "A", "25", "25"},
          {"COUNTY", "A", "013", "013"},
          {"ELEVATION", "R", "12", "12"}}},
        {"ANVF",
         {{"ENTITY_LABEL", "A", "0900200", "0900200"},
          {"PHOTOREVISED", "A", "Y", "Y"},
          {"BEST_ESTIMATE", "A", "Y", "Y"}}},
    };
    // With every subfield filled in, a pair in the wrong place or a flag that spills into another
    // attribute breaks the exact comparison of the whole list.
    for (const auto& c : classes) ExpectDescribes(c.first, c.second);
}

// Each yes/no attribute is written from its own subfield alone.
TEST(SDTSAttPrimaryTest, EachFlagStandsAlone) {
    // The names are in the reading order of the class, as ExpectDescribes requires. The 10 flags
    // of ABDF and 11 of AHYF make 21 modules.
    const std::vector<std::pair<std::string, std::vector<std::string>>> flags = {
        {"ABDF",
         {"CIVIL_TOWNSHIP", "CITY", "NATIONAL_FOREST", "WILDERNESS_AREA", "AHUPUAA",
          "HAWAIIAN_HOMESTEAD", "FEDERALLY_ADMIN", "IN_DISPUTE", "PHOTOREVISED", "BEST_ESTIMATE"}},
        {"AHYF",
         {"PHOTOREVISED", "SALT", "UNSURVEYED", "INTERMITTENT", "SUBMERGED", "DRY",
          "MINERAL_OR_HOT", "NAVIGABLE", "EARTHEN", "INTERPOLATED", "BEST_ESTIMATE"}},
    };
    for (const auto& module : flags) {
        // One flag at a time is "Y" and the rest are "N", so two attributes that shared a bit
        // would show up as an extra pair. The test with every attribute at once could not show
        // this, because there each flag is set.
        for (size_t set = 0; set < module.second.size(); ++set) {
            std::vector<Att> atts;
            for (size_t i = 0; i < module.second.size(); ++i)
                atts.push_back({module.second[i], "A", i == set ? "Y" : "N", i == set ? "Y" : ""});
            ExpectDescribes(module.first, atts);
        }
    }
}

TEST(SDTSAttPrimaryTest, RecordWithoutAttributeFieldDescribesNothing) {
    for (const char* name : {"AMSF", "ABDF", "AHPR", "BFPS", "XXXX"}) {
        // The module describes the attribute field, but its single record does not contain it. The
        // names cover primary, secondary and generic classes, which must cope with that without a
        // pair, a key or a crash.
        auto module = LoadModule(name, AttModuleBytes(true, {{"STATE", "A"}}, {{"3", {}}}));
        ASSERT_EQ(module->RecordCount(), 1u);
        const SDTS_AttRecord* record = module->FindRecord(3);
        ASSERT_TRUE(record) << name;
        SDTS_AttPairs pairs;
        std::vector<SDTS_AttKey> keys;
        record->Describe(pairs);
        record->CollectKeys(keys);
        EXPECT_TRUE(pairs.empty()) << name;
        EXPECT_TRUE(keys.empty()) << name;
    }
}

// ---------------------------------------------------------------------------
// Keys

struct ExpectedKey {
    // Each term is given by a single label, since the test expects the primary and the secondary
    // label to be equal.
    std::string module;
    std::vector<std::pair<std::string, std::string>> terms;  // label, value
};

TEST(SDTSAttKeyTest, PrimaryRecordsNameTheirSecondaryRecords) {
    struct Case {
        std::string module;
        std::vector<std::pair<std::string, std::string>> texts;  // label, value in the file
        std::vector<ExpectedKey> keys;
    };
    // For ABDF the state is required: without it, or with a blank one, a county alone gives no
    // key, and a blank county drops the BFPC key and leaves BFPS. In AMSF and AMTF the keys are
    // independent, so a place or an airport gives its key without a state. APLF makes a key from
    // the land grant and none from the monument number. ASMF has a state and a county and still
    // names no secondary record.
    const std::vector<Case> cases = {
        {"ABDF",
         {{"STATE", "25"}, {"COUNTY", "013"}},
         {{"BFPC", {{"STATE", "25"}, {"COUNTY", "013"}}},
          {"BFPS", {{"STATE", "25"}, {"COUNTY", "013"}, {"STATE", "25"}}}}},
        {"ABDF", {{"STATE", "25  "}, {"COUNTY", " \t"}}, {{"BFPS", {{"STATE", "25"}}}}},
        {"ABDF", {{"COUNTY", "013"}}, {}},
        {"ABDF", {{"STATE", "   "}, {"COUNTY", "013"}}, {}},
        {"AMSF",
         {{"STATE", "25"}, {"POPULATED_PLACE", "0100 "}},
         {{"BFPS", {{"STATE", "25"}}}, {"BMSP", {{"STATE", "25"}, {"POPULATED_PLACE", "0100"}}}}},
        {"AMSF", {{"POPULATED_PLACE", "0100"}}, {{"BMSP", {{"POPULATED_PLACE", "0100"}}}}},
        {"AMSF", {{"ENTITY_LABEL", "1700201"}}, {}},
        {"AMTF",
         {{"STATE", "25"}, {"AIRPORT", "BOS"}},
         {{"BFPS", {{"STATE", "25"}}}, {"BMTA", {{"STATE", "25"}, {"AIRPORT", "BOS"}}}}},
        {"AMTF", {{"AIRPORT", "BOS"}}, {{"BMTA", {{"AIRPORT", "BOS"}}}}},
        {"APLF",
         {{"LAND_GRANT", "44"}, {"MONUMENT_NUMBER", "B9"}},
         {{"BGRL", {{"LAND_GRANT", "44"}}}}},
        {"APLF", {{"LAND_GRANT", ""}}, {}},
        {"ASMF", {{"STATE", "25"}, {"COUNTY", "013"}}, {}},
        {"BFPS", {{"STATE", "25"}}, {}},
        {"XXXX", {{"STATE", "25"}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Column> columns;
        Row row{"1", {}};
        // The subfields are stored as texts, with the blanks of the case kept, so that the
        // trimming seen in the keys is the work of the record.
        for (const auto& t : c.texts) {
            columns.push_back({t.first, "A"});
            row.values.push_back(t.second);
        }
        auto module = LoadModule(c.module, AttModuleBytes(true, columns, {row}));
        const SDTS_AttRecord* record = module->FindRecord(1);
        ASSERT_TRUE(record) << c.module;
        // A key that is already in the list, to show that CollectKeys appends.
        std::vector<SDTS_AttKey> keys{{"KEPT", {}}};
        record->CollectKeys(keys);
        // The extra one is the KEPT key. This is an ASSERT because the loop below indexes the keys
        // by the expected number.
        ASSERT_EQ(keys.size(), c.keys.size() + 1) << c.module << " " << c.texts[0].second;
        EXPECT_EQ(keys[0].moduleName, "KEPT");
        for (size_t k = 0; k < c.keys.size(); ++k) {
            const SDTS_AttKey& key = keys[k + 1];
            EXPECT_EQ(key.moduleName, c.keys[k].module) << c.module;
            ASSERT_EQ(key.terms.size(), c.keys[k].terms.size()) << c.module << " key " << k;
            for (size_t t = 0; t < key.terms.size(); ++t) {
                // Labels in a key keep their padding while values lose theirs: "25  " in the file
                // becomes the value "25" under the label STATE padded to 18.
                EXPECT_EQ(key.terms[t].primaryLabel, Padded(c.keys[k].terms[t].first));
                EXPECT_EQ(key.terms[t].secondaryLabel, Padded(c.keys[k].terms[t].first));
                EXPECT_EQ(key.terms[t].value, c.keys[k].terms[t].second);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Secondary records

TEST(SDTSAttSecondaryTest, MatchingRecordDescribesItself) {
    using Terms = std::vector<SDTS_AttKeyTerm>;
    const std::vector<Column> bfps = {{"STATE", "A"}, {"STATE_NAME", "A"}};
    // Record 2 has blanks after its code, to show that the file's value is trimmed before it is
    // compared. Record 3 has the same code, to show that the search ends with the first match.
    // Record 4 has no attribute field at all.
    const std::vector<Row> states = {{"1", {"24", "MARYLAND"}},
                                     {"2", {"25   ", "MASSACHUSETTS "}},
                                     {"3", {"25", "SECOND"}},
                                     {"4", {}}};
    const std::vector<Column> bfpc = {{"STATE", "A"}, {"COUNTY", "A"}, {"AREA_NAME", "A"}};
    // Both records have state 25, so just the county can tell them apart.
    const std::vector<Row> counties = {{"1", {"25", "013", "Hampden"}},
                                       {"2", {"25", "015", "Hampshire"}}};
    const std::vector<Column> bmsp = {
        {"POPULATED_PLACE", "A"}, {"POP_PLACE_NAME", "A"}, {"COUNTY", "A"}, {"POPULATION", "I"}};
    // The four populations are zero, negative, ordinary and not a number. Zero is written, while
    // -5 and "x" leave the name as the sole pair.
    const std::vector<Row> places = {{"1", {"0100", "Agawam", "013", "0"}},
                                     {"2", {"0200", "Boston", "025", "-5"}},
                                     {"3", {"0300", "Chicopee", "013", "54653"}},
                                     {"4", {"0400", "Dalton", "003", "x"}}};
    // The same class without its POPULATION subfield, which must not keep the name from being
    // written.
    const std::vector<Column> bmspWithoutPopulation = {{"POPULATED_PLACE", "A"},
                                                       {"POP_PLACE_NAME", "A"}};
    const std::string state = Padded("STATE"), county = Padded("COUNTY");

    struct Case {
        const char* what;
        std::string module;
        std::vector<Column> columns;
        std::vector<Row> rows;
        Terms terms;
        SDTS_AttPairs expected;
    };
    // A term applies when its secondary label equals the padded label; the primary label plays no
    // part, and STATE without padding finds nothing. Values must be equal as text, so "025" does
    // not match "25". A BFPC record needs both its state and its county among the terms, in either
    // order, and the state alone is not enough. BMSP is matched by POPULATED_PLACE, so a county
    // term finds nothing there. Primary and generic records do not match even when label and value
    // agree.
    const std::vector<Case> cases = {
        {"state", "BFPS", bfps, states, {{state, state, "24"}}, {{"STATE_NAME", "MARYLAND"}}},
        {"trimmed, first match only",
         "BFPS",
         bfps,
         states,
         {{state, state, "25"}},
         {{"STATE_NAME", "MASSACHUSETTS"}}},
        {"value exact", "BFPS", bfps, states, {{state, state, "025"}}, {}},
        {"label without padding", "BFPS", bfps, states, {{"STATE", "STATE", "24"}}, {}},
        {"primary label ignored",
         "BFPS",
         bfps,
         states,
         {{"ANYTHING", state, "24"}},
         {{"STATE_NAME", "MARYLAND"}}},
        {"other terms ignored",
         "BFPS",
         bfps,
         states,
         {{county, county, "013"}, {state, state, "24"}, {state, state, "25"}},
         {{"STATE_NAME", "MARYLAND"}}},
        {"record without ATTS", "BFPS", bfps, {{"4", {}}}, {{state, state, "25"}}, {}},
        {"state and county",
         "BFPC",
         bfpc,
         counties,
         {{state, state, "25"}, {county, county, "015"}},
         {{"AREA_NAME", "Hampshire"}}},
        {"county before state",
         "BFPC",
         bfpc,
         counties,
         {{county, county, "013"}, {state, state, "25"}},
         {{"AREA_NAME", "Hampden"}}},
        {"other county",
         "BFPC",
         bfpc,
         counties,
         {{state, state, "25"}, {county, county, "017"}},
         {}},
        {"state alone", "BFPC", bfpc, counties, {{state, state, "25"}}, {}},
        {"population 0",
         "BMSP",
         bmsp,
         places,
         {{Padded("POPULATED_PLACE"), Padded("POPULATED_PLACE"), "0100"}},
         {{"POPULATION", "0"}, {"POP_PLACE_NAME", "Agawam"}}},
        {"negative population",
         "BMSP",
         bmsp,
         places,
         {{Padded("POPULATED_PLACE"), Padded("POPULATED_PLACE"), "0200"}},
         {{"POP_PLACE_NAME", "Boston"}}},
        {"population",
         "BMSP",
         bmsp,
         places,
         {{Padded("POPULATED_PLACE"), Padded("POPULATED_PLACE"), "0300"}},
         {{"POPULATION", "54653"}, {"POP_PLACE_NAME", "Chicopee"}}},
        {"population not a number",
         "BMSP",
         bmsp,
         places,
         {{Padded("POPULATED_PLACE"), Padded("POPULATED_PLACE"), "0400"}},
         {{"POP_PLACE_NAME", "Dalton"}}},
        {"county is not matched", "BMSP", bmsp, places, {{county, county, "013"}}, {}},
        {"no population subfield",
         "BMSP",
         bmspWithoutPopulation,
         {{"1", {"0100", "Agawam"}}},
         {{Padded("POPULATED_PLACE"), Padded("POPULATED_PLACE"), "0100"}},
         {{"POP_PLACE_NAME", "Agawam"}}},
        {"land grant",
         "BGRL",
         {{"LAND_GRANT", "A"}, {"LAND_GRANT_NAME", "A"}},
         {{"1", {"44", "Rancho  "}}},
         {{Padded("LAND_GRANT"), Padded("LAND_GRANT"), "44"}},
         {{"LAND_GRANT_NAME", "Rancho"}}},
        {"airport",
         "BMTA",
         {{"AIRPORT", "A"}, {"AIRPORT_NAME", "A"}},
         {{"1", {"BOS", "Logan"}}},
         {{Padded("AIRPORT"), Padded("AIRPORT"), "BOS"}},
         {{"AIRPORT_NAME", "Logan"}}},
        {"primary module", "AMSF", {{"STATE", "A"}}, {{"1", {"25"}}}, {{state, state, "25"}}, {}},
        {"generic module", "XXXX", {{"STATE", "A"}}, {{"1", {"25"}}}, {{state, state, "25"}}, {}},
    };
    for (const Case& c : cases) {
        // The records are written with the secondary tags ATSC and ATTS for each case, including
        // the ones loaded as a primary or generic class.
        auto module = LoadModule(c.module, AttModuleBytes(false, c.columns, c.rows));
        ASSERT_EQ(module->RecordCount(), c.rows.size()) << c.what;
        // The earlier pair must stay in front whether or not a record matches; when none does, it
        // is the whole result.
        SDTS_AttPairs pairs{{"BEFORE", "kept"}};
        module->DescribeMatching(pairs, c.terms);
        SDTS_AttPairs expected{{"BEFORE", "kept"}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(pairs, expected) << c.what;
    }
}

// The road the loader takes: a primary record's pairs, then for each of its
// keys the pairs of the matching record of the key's module.
TEST(SDTSAttSecondaryTest, KeysOfAPrimaryRecordReachTheirSecondaryRecords) {
    // The state is stored with trailing blanks and the BFPS module holds it without them, so the
    // lookup succeeds just because the key's value is trimmed.
    auto amsf = LoadModule(
        "AMSF",
        AttModuleBytes(true, {{"ENTITY_LABEL", "A"}, {"STATE", "A"}, {"POPULATED_PLACE", "A"}},
                       {{"1", {"1700201", "25  ", "0300"}}}));
    auto bfps = LoadModule(
        "BFPS", AttModuleBytes(false, {{"STATE", "A"}, {"STATE_NAME", "A"}},
                               {{"1", {"24", "MARYLAND"}}, {"2", {"25", "MASSACHUSETTS"}}}));
    auto bmsp = LoadModule(
        "BMSP", AttModuleBytes(
                    false, {{"POPULATED_PLACE", "A"}, {"POP_PLACE_NAME", "A"}, {"POPULATION", "I"}},
                    {{"1", {"0300", "Chicopee", "54653"}}}));
    const SDTS_AttRecord* record = amsf->FindRecord(1);
    ASSERT_TRUE(record);
    SDTS_AttPairs pairs;
    record->Describe(pairs);
    std::vector<SDTS_AttKey> keys;
    record->CollectKeys(keys);
    // The choice covers two names because an AMSF record with a state and a place gives exactly
    // the keys BFPS and BMSP. The conditional yields a reference to one of the two pointers, so
    // ownership does not move.
    for (const SDTS_AttKey& key : keys)
        (key.moduleName == "BFPS" ? bfps : bmsp)->DescribeMatching(pairs, key.terms);
    // The primary record's own pairs come first, in reverse reading order. Those of BFPS and BMSP
    // follow in the order of the keys, and within BMSP the population comes before the name.
    const SDTS_AttPairs expected = {{"POPULATED_PLACE", "0300"}, {"STATE", "25"},
                                    {"ENTITY_LABEL", "1700201"}, {"STATE_NAME", "MASSACHUSETTS"},
                                    {"POPULATION", "54653"},     {"POP_PLACE_NAME", "Chicopee"}};
    EXPECT_EQ(pairs, expected);
}

// ---------------------------------------------------------------------------
// Generic records

TEST(SDTSAttGenericTest, EverySubfieldBecomesAPair) {
    struct Case {
        const char* what;
        // Selects the tags: ATPR and ATTP when true, ATSC and ATTS when false. Generic records
        // take the attributes from either.
        bool primary;
        std::vector<Column> columns;
        std::vector<std::string> values;
        SDTS_AttPairs expected;
    };
    // The bytes make 0xEE6B2800, which is 4000000000 and too large for a signed 32-bit number, so
    // reading it as signed would show. The length is given because the zero byte at the front
    // would otherwise end the string at once.
    const std::string unsigned4000000000("\x00\x28\x6b\xee", 4);  // least significant octet first
    // The bytes make 0xFFFFFFFE, which is -2 in two's complement.
    const std::string signedMinus2("\xfe\xff\xff\xff", 4);
    // The top bytes 3F D0 hold the exponent 0x3FD = 1021 and a fraction of zero. 1021 - 1023 = -2,
    // and 2 to the power -2 is 0.25.
    const std::string quarter("\x00\x00\x00\x00\x00\x00\xd0\x3f", 8);
    // Unlike the primary classes, a generic record writes its pairs in the order of the file and
    // writes one for each subfield even when there is no value: an empty text, a bad number and a
    // blank text each give a pair with an empty value. Labels lose their padding, texts their
    // trailing blanks, and numbers are written without a unit.
    const std::vector<Case> cases = {
        {"the example",
         true,
         {{"ENTITY_LABEL", "A"}, {"ELEVATION", "R"}},
         {"1700201  ", "12.5"},
         {{"ENTITY_LABEL", "1700201"}, {"ELEVATION", "12.5"}}},
        {"kinds",
         true,
         {{"SIGNED", "I"},
          {"UNSIGNED", "b14"},
          {"BINARY_SIGNED", "b24"},
          {"REAL", "b48"},
          {"BIG", "R"},
          {"TEXT", "A"}},
         {"-42", unsigned4000000000, signedMinus2, quarter, "1e300", "Y \t"},
         {{"SIGNED", "-42"},
          {"UNSIGNED", "4000000000"},
          {"BINARY_SIGNED", "-2"},
          {"REAL", "0.25"},
          {"BIG", "1e+300"},
          {"TEXT", "Y"}}},
        {"no value",
         true,
         {{"EMPTY", "A"}, {"NOT_A_NUMBER", "I"}, {"BLANKS", "A"}},
         {"", "x", "   "},
         {{"EMPTY", ""}, {"NOT_A_NUMBER", ""}, {"BLANKS", ""}}},
        {"ATTS", false, {{"QUAD_NUMBER", "A"}}, {"42071-A1"}, {{"QUAD_NUMBER", "42071-A1"}}},
        {"no attribute field", true, {{"QUAD_NUMBER", "A"}}, {}, {}},
    };
    for (const Case& c : cases) {
        // None of these is exactly the name of a known class: wrong case, an extra blank and a
        // missing letter each lead to the generic record, as "XXXX" does.
        for (const char* name : {"XXXX", "ahyf", "AHYF ", "BFP"}) {
            auto module = LoadModule(name, AttModuleBytes(c.primary, c.columns, {{"6", c.values}}));
            const SDTS_AttRecord* record = module->FindRecord(6);
            ASSERT_TRUE(record) << c.what;
            SDTS_AttPairs pairs{{"BEFORE", "kept"}};
            record->Describe(pairs);
            // The cases list just what the record adds, so the pair that was there before is put
            // in front here.
            SDTS_AttPairs expected{{"BEFORE", "kept"}};
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
            EXPECT_EQ(pairs, expected) << c.what << " in " << name;
            std::vector<SDTS_AttKey> keys;
            record->CollectKeys(keys);
            EXPECT_TRUE(keys.empty());
            const std::string label = Padded("QUAD_NUMBER");
            // In the ATTS case the record really holds this label with this value, so the false
            // answer comes from the class and not from different data.
            EXPECT_FALSE(record->Matches({{label, label, "42071-A1"}}));
        }
    }
}

// ---------------------------------------------------------------------------
// The module reader

TEST(SDTSAttModuleTest, ModuleNameChoosesTheClassExactly) {
    // The table pairs each of the 21 names with the Create function its class supplies. The
    // function pointers themselves are compared, so no record has to be made to see which class
    // was chosen.
    const std::pair<const char*, SDTS_AttRecordFactory> known[] = {
        {"AHPF", &SDTS_AHPFRecord::Create}, {"AHYF", &SDTS_AHYFRecord::Create},
        {"ASCF", &SDTS_ASCFRecord::Create}, {"ANVF", &SDTS_ANVFRecord::Create},
        {"ABDF", &SDTS_ABDFRecord::Create}, {"ASMF", &SDTS_ASMFRecord::Create},
        {"ARDF", &SDTS_ARDFRecord::Create}, {"ARRF", &SDTS_ARRFRecord::Create},
        {"AMTF", &SDTS_AMTFRecord::Create}, {"AMSF", &SDTS_AMSFRecord::Create},
        {"APLF", &SDTS_APLFRecord::Create}, {"ACOI", &SDTS_ACOIRecord::Create},
        {"AHPR", &SDTS_AHPRRecord::Create}, {"AHPT", &SDTS_AHPTRecord::Create},
        {"ARDM", &SDTS_ARDMRecord::Create}, {"ABDM", &SDTS_ABDMRecord::Create},
        {"BFPS", &SDTS_BFPSRecord::Create}, {"BFPC", &SDTS_BFPCRecord::Create},
        {"BMSP", &SDTS_BMSPRecord::Create}, {"BMTA", &SDTS_BMTARecord::Create},
        {"BGRL", &SDTS_BGRLRecord::Create}};
    for (const auto& k : known)
        EXPECT_EQ(SDTS_AttModule::ChooseFactory(k.first), k.second) << k.first;
    // The names are near misses in case, blanks and length, along with an empty and an unknown
    // name. The match has to be exact, and the fallback is the generic factory, not a null
    // pointer.
    for (const char* other : {"ahyf", "AHYF ", " AHYF", "Ahyf", "AHY", "AHYFX", "", "XXXX"})
        EXPECT_EQ(SDTS_AttModule::ChooseFactory(other), &SDTS_GenericAttRecord::Create) << other;

    // The class shows in what a record describes.
    const std::string bytes = AttModuleBytes(true, {{"RELATION_TO_GROUND", "A"}}, {{"1", {"T"}}});
    // The same bytes are read under four names. AHYF turns the code T into a word, while the two
    // inexact names show the raw letter. AMSF also knows this attribute, as it writes SUBMERGED
    // for S, but it has no text for T and so writes nothing.
    const std::pair<const char*, SDTS_AttPairs> described[] = {
        {"AHYF", {{"RELATION_TO_GROUND", "TUNNEL"}}},
        {"ahyf", {{"RELATION_TO_GROUND", "T"}}},
        {"AHYF ", {{"RELATION_TO_GROUND", "T"}}},
        {"AMSF", {}}};
    for (const auto& d : described) {
        SDTS_AttPairs pairs;
        // The module is a temporary that lives until the end of this statement. The record may be
        // used inside it, and the pairs are stored outside, so they remain for the check below.
        LoadModule(d.first, bytes)->FindRecord(1)->Describe(pairs);
        EXPECT_EQ(pairs, d.second) << "[" << d.first << "]";
    }
}

TEST(SDTSAttModuleTest, OnlyRecordsWithAnIdFieldAreTaken) {
    // A module with field descriptions and no record after them.
    Iso8211Writer noRecords;
    noRecords.describe("ATPR", "Attribute primary", "MODN!RCID", "(A,I)");
    Iso8211Writer mixed;
    mixed.describe("ATPR", "Attribute primary", "MODN!RCID", "(A,I)");
    mixed.describe("ATTP", "Attributes", Padded("STATE"), "(A)");
    // OTHR has the same subfields as ATPR, RCID included, so its record can be left out just on
    // account of its tag.
    mixed.describe("OTHR", "Other", "MODN!RCID", "(A,I)");
    const std::pair<const char*, const char*> records[] = {
        {"OTHR", "1"}, {"ATPR", "2"}, {"ATTP", "25"}, {"ATPR", "4"}};
    for (const auto& r : records) {
        mixed.beginRecord();
        // The comparison goes through std::string because two char pointers would be compared by
        // address. ATTP gets one text, while the other fields get a module name and an id.
        mixed.addField(r.first, r.first == std::string("ATTP")
                                    ? Iso8211Writer::text(r.second)
                                    : Iso8211Writer::text("AHYF") + Iso8211Writer::text(r.second));
    }
    Iso8211Writer withoutIds;
    withoutIds.describe("ATTP", "Attributes", Padded("STATE"), "(A)");
    withoutIds.beginRecord();
    withoutIds.addField("ATTP", Iso8211Writer::text("25"));

    for (const char* name : {"AHYF", "XXXX"}) {
        EXPECT_EQ(LoadModule(name, noRecords.bytes())->RecordCount(), 0u);
        EXPECT_EQ(LoadModule(name, withoutIds.bytes())->RecordCount(), 0u);
        auto module = LoadModule(name, mixed.bytes());
        EXPECT_EQ(module->RecordCount(), 2u);
        // Four records go in and those with ids 2 and 4 come out. The OTHR record with id 1 is not
        // found, and there is no id 3 to find.
        EXPECT_EQ(RecordIds(*module, {1, 2, 3, 4}), (std::vector<int32_t>{-99, 2, -99, 4}));
    }
}

TEST(SDTSAttModuleTest, MissingFileLoadsNothing) {
    // The file exists, so the same path with a suffix added gives a name in the same place that
    // does not.
    const std::string empty = WriteModuleFile("");
    SDTS_AttModule module("AHYF");
    EXPECT_FALSE(module.Load(empty + ".missing"));
    EXPECT_EQ(module.RecordCount(), 0u);
    EXPECT_EQ(module.FindRecord(1), nullptr);
    // Asking for -1, the id reported by a record that has none, must not find anything either.
    EXPECT_EQ(module.FindRecord(-1), nullptr);
    // An empty file opens: it is read, and holds no record.
    EXPECT_TRUE(module.Load(empty));
    // The same module object is loaded a second time after the failure, so a failed Load must not
    // keep it from being used again.
    EXPECT_EQ(module.RecordCount(), 0u);
}

// Records are kept in ascending order of id: the search stops at the first
// greater id, and passes over records without an id instead of stopping there.
TEST(SDTSAttModuleTest, FindRecordStopsAtTheFirstGreaterId) {
    struct Case {
        std::vector<std::string> rcids;
        std::vector<int32_t> sought, found;  // -99: none
    };
    // In the first case the ids are 1, 2, 7, 5. The search for 5 meets 7 first and gives up, so
    // record 5 cannot be found although it is there. Records without an id report -1, yet asking
    // for -1 finds none of them, and they do not hide the records behind them: 3 and 9 are still
    // found. Other negative ids are ordinary ones, so -5 is found.
    const Case cases[] = {
        {{"1", "2", "7", "5"}, {5, 7, 2, 1, 3, 8, 0}, {-99, 7, 2, 1, -99, -99, -99}},
        {{"1", "", "3", "x", "9"}, {3, 9, -1, 1, 2}, {3, 9, -99, 1, -99}},
        {{"", "2"}, {2, -1}, {2, -99}},
        {{"-5", "4"}, {4, -5}, {4, -5}},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (const std::string& rcid : c.rcids) rows.push_back({rcid, {"x"}});
        auto module = LoadModule("ACOI", AttModuleBytes(true, {{"COINCIDENT", "A"}}, rows));
        // Records without an id are kept and counted, even though no lookup reaches them.
        ASSERT_EQ(module->RecordCount(), c.rcids.size());
        EXPECT_EQ(RecordIds(*module, c.sought), c.found) << c.rcids.size() << " records";
    }
}

TEST(SDTSAttModuleTest, DamagedModuleKeepsTheRecordsBeforeTheDamage) {
    std::vector<Row> rows;
    for (const char* rcid : {"1", "2", "3"})
        rows.push_back({rcid, {"ENTITY " + std::string(rcid)}});
    const std::string bytes = AttModuleBytes(true, {{"ENTITY_LABEL", "A"}}, rows);
    // The same module without rows gives the size of the descriptions, and the rest is divided by
    // three. This works because the ids and texts have equal lengths, which makes the three
    // records equally long.
    const size_t recordSize =
        (bytes.size() - AttModuleBytes(true, {{"ENTITY_LABEL", "A"}}, {}).size()) / 3;
    // Half a record is missing at the end, so the third record starts and does not finish.
    const std::string truncated = bytes.substr(0, bytes.size() - recordSize / 2);
    std::string garbled = bytes;
    // One record length back from the end is the first byte of the third record. An ISO 8211
    // leader begins with the record length in digits, and a letter there makes it unreadable.
    garbled[garbled.size() - recordSize] = 'Z';  // the third record's leader

    for (const std::string& damaged : {truncated, garbled}) {
        // Load answers true in both cases, which LoadModule checks. The damage shows just in the
        // smaller record count.
        auto module = LoadModule("ANVF", damaged);
        EXPECT_EQ(module->RecordCount(), 2u);
        EXPECT_EQ(RecordIds(*module, {1, 2, 3}), (std::vector<int32_t>{1, 2, -99}));
        SDTS_AttPairs pairs;
        // The last record before the damage must be complete, not merely present.
        module->FindRecord(2)->Describe(pairs);
        EXPECT_EQ(pairs, (SDTS_AttPairs{{"ENTITY_LABEL", "ENTITY 2"}}));
    }
}

// A record object that cannot be made ends the reading without leaving the
// reader; what was made before stays, and no empty entry is ever kept.
int gMade = 0;
// Makes two records and throws on the third call, as an allocation that fails would. The count
// lives in gMade, so it has to be set to zero before each reading.
std::unique_ptr<SDTS_AttRecord> FailOnThird(const sc_Record& record) {
    if (++gMade == 3) throw std::bad_alloc();
    return SDTS_GenericAttRecord::Create(record);
}
// The same with another type of exception, so a reader that caught just std::bad_alloc would not
// pass.
std::unique_ptr<SDTS_AttRecord> ThrowOnThird(const sc_Record& record) {
    if (++gMade == 3) throw std::runtime_error("no record");
    return SDTS_GenericAttRecord::Create(record);
}
// Makes each record first, since the id is known from the record itself, and then hands back null
// when the id is even. The id is read before the pointer is moved, and a record that is not handed
// back is freed on return.
std::unique_ptr<SDTS_AttRecord> NullForEven(const sc_Record& record) {
    auto made = SDTS_GenericAttRecord::Create(record);
    return made->RecordId() % 2 == 0 ? nullptr : std::move(made);
}

TEST(SDTSAttModuleTest, RecordsThatCannotBeMadeStayOutside) {
    std::vector<Row> rows;
    for (const char* rcid : {"1", "2", "3", "4", "5"}) rows.push_back({rcid, {"x"}});
    const std::string bytes = AttModuleBytes(true, {{"ENTITY_LABEL", "A"}}, rows);
    struct Case {
        SDTS_AttRecordFactory factory;
        std::vector<int32_t> kept;
        bool whole;  // what the reading answers: every record could be made
    };
    // A throw ends the reading: records 1 and 2 stay, 4 and 5 are not tried, and the answer is
    // false. A null result just skips that record, so 1, 3 and 5 are kept and the answer is still
    // true.
    const Case cases[] = {{&FailOnThird, {1, 2}, false},
                          {&ThrowOnThird, {1, 2}, false},
                          {&NullForEven, {1, 3, 5}, true}};
    for (const auto& c : cases) {
        // The counter is shared by the cases. Without this reset the second case would start
        // counting at 3 and its factory would not throw.
        gMade = 0;
        std::istringstream in(bytes);
        std::vector<std::unique_ptr<SDTS_AttRecord>> records;
        // Starts as the opposite of the expected answer, so the check fails if the call throws and
        // leaves the variable unset.
        bool whole = !c.whole;
        EXPECT_NO_THROW(whole = ReadAttRecords(in, c.factory, records));
        EXPECT_EQ(whole, c.whole);
        std::vector<int32_t> ids;
        for (const auto& r : records) {
            // No null entry may be in the list, and the pointer is used on the next line, hence
            // the ASSERT.
            ASSERT_TRUE(r);
            ids.push_back(r->RecordId());
        }
        EXPECT_EQ(ids, c.kept);
    }
}

}  // namespace
