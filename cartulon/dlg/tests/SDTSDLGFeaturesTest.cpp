// DLGSDTSLoadWave's feature waves on generated transfers: coordinates and
// their formats, the point families' texts, the line pairs with their names
// and notes, reprojection, damaged modules and the user's abort.
#include "CartulonFixture.h"
#include "SdtsDlgGenerator.h"

#include "CartulonErrors.h"
#include "Iso8211Writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using sdtsdlggen::ForeignId;
using sdtsdlggen::Layer;
using sdtsdlggen::Line;
using sdtsdlggen::Point;
using sdtsdlggen::Transfer;

// The layer's base name without /A: the quad number QD12 and the theme code
// HY of the generated transfer.
const std::string kBase = "QD12HY";

// A layer with only the families that a case fills in.
Transfer bareTransfer() {
    Transfer t;
    Layer& l = t.layers[0];
    l.areaPoints.clear();
    l.entityPoints.clear();
    l.nodes.clear();
    l.lines.clear();
    return t;
}

// A module of two records whose second lacks the object's own field.
std::string moduleWithoutPrimaryField(const std::string& tag, const std::string& module) {
    using fixture::Iso8211Writer;
    Iso8211Writer w;
    w.describe(tag, "OBJECT", "MODN!RCID", "(A,I)");
    w.describe("SADR", "SPATIAL ADDRESS", "*X!Y", "(2B(32))", '2', '5');
    w.beginRecord();
    w.addField(tag, Iso8211Writer::text(module) + "1");
    w.addField("SADR", Iso8211Writer::bi32(100) + Iso8211Writer::bi32(200));
    w.beginRecord();
    w.addField("SADR", Iso8211Writer::bi32(300) + Iso8211Writer::bi32(400));
    return w.bytes();
}

class SDTSDLGFeaturesTest : public CartulonTest {
protected:
    void TearDown() override {
        vorn::setAbortAfter(-1);
        CartulonTest::TearDown();
    }

    int loadFrom(const std::string& folder, const Transfer& t, const std::string& flags = "") {
        return run("DLGSDTSLoadWave" + flags + " " + quoted(folder + t.catalogFile));
    }
    int load(const Transfer& t, const std::string& flags = "", const std::string& name = "feat") {
        return loadFrom(sdtsdlggen::writeTransfer(name, t), t, flags);
    }

    std::vector<double> wave(const std::string& name) {
        vorn::data::Wave* w = findWave(name);
        EXPECT_TRUE(w) << name << "\n" << vorn::history();
        return waveValues(w);
    }
    std::vector<std::string> texts(const std::string& name) {
        std::vector<std::string> out;
        vorn::data::Wave* w = findWave(name);
        EXPECT_TRUE(w) << name;
        if (!w) return out;
        const TextHandle* points = reinterpret_cast<const TextHandle*>(vorn::waveData(w->handle));
        for (int32_t i = 0; i < vorn::wavePoints(w->handle); ++i) {
            const TextHandle h = points[i];
            out.push_back(h ? std::string(*h, static_cast<size_t>(vorn::memory::handleSize(h)))
                            : std::string());
        }
        return out;
    }
    size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // The number of abort tests that a whole load of the written transfer
    // makes: the fewest that let it succeed.
    int abortTestsOfLoad(const std::string& folder, const Transfer& t) {
        for (int calls = 0; calls < 400; ++calls) {
            vorn::data::resetData();
            vorn::setAbortAfter(calls);
            if (loadFrom(folder, t) == 0) return calls;
        }
        return -1;
    }
};

TEST_F(SDTSDLGFeaturesTest, StoredPairsBecomeGroundCoordinatesInEveryFamily) {
    struct Case {
        const char* hfmt;
        double sfax, sfay, xorg, yorg;
        sdtsdlggen::Pair stored, expected;
    };
    const Case cases[] = {
        {"BI32", 0.5, 0.25, 10, 20, {100, 200}, {60, 70}},
        // Fractions survive only in 64-bit floats (BI32 would store 100, 200).
        {"BFP64", 2, 4, -1.5, 0.25, {100.25, 200.5}, {199, 802.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hfmt);
        vorn::data::resetData();
        Transfer t;
        t.iref = {c.hfmt, c.sfax, c.sfay, c.xorg, c.yorg};
        Layer& l = t.layers[0];
        l.areaPoints[0].sadr = {c.stored};
        l.entityPoints[0].sadr = {c.stored};
        l.nodes = {{1, {c.stored}, {}, {}}};
        l.lines[0].vertices = {c.stored};
        ASSERT_EQ(load(t, "/D"), 0) << vorn::history();
        for (const char* family : {"AR", "EN", "NO", "LI1"}) {
            SCOPED_TRACE(family);
            EXPECT_EQ(wave(kBase + family + "_X"), std::vector<double>{c.expected.first});
            EXPECT_EQ(wave(kBase + family + "_Y"), std::vector<double>{c.expected.second});
        }
    }
}

TEST_F(SDTSDLGFeaturesTest, AnUnknownCoordinateFormatFailsTheReader) {
    struct Case {
        const char* what;
        bool onlyLines;
        const char* historyLine;
        const char* madeWave;  // made before the reader ran
    };
    const Case cases[] = {
        {"area points", false, "Error reading areas.\r", "ARAT"},
        {"lines", true, "Error reading lines.\r", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::data::resetData();
        vorn::clearHistory();
        Transfer t = c.onlyLines ? bareTransfer() : Transfer{};
        if (c.onlyLines) t.layers[0].lines = Transfer{}.layers[0].lines;
        t.iref.hfmt = "BI16";
        EXPECT_EQ(load(t), cartulon::ERR_LOADER_FAILED);
        EXPECT_EQ(count(vorn::history(), c.historyLine), 1u) << vorn::history();
        if (c.madeWave) {
            EXPECT_TRUE(findWave(kBase + c.madeWave));
        }
        EXPECT_FALSE(findWave(kBase + "LI1_X"));
        EXPECT_EQ(numVar("V_flag"), 0);
    }
}

TEST_F(SDTSDLGFeaturesTest, TheLastSpatialAddressOfAnAreaPointCounts) {
    Transfer t = bareTransfer();
    t.layers[0].areaPoints = {{1, {{1, 2}, {30, 40}}, {}, {}}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    EXPECT_EQ(wave(kBase + "AR_X"), std::vector<double>{30});
    EXPECT_EQ(wave(kBase + "AR_Y"), std::vector<double>{40});
}

TEST_F(SDTSDLGFeaturesTest, EachLineIsAPairOfItsVerticesEvenWithoutAny) {
    Transfer t;
    Layer& l = t.layers[0];
    l.lines = {{1, {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}}, {}, 1, 2, 1, 2},
               {2, {}, {}, 1, 2, 1, 2}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    EXPECT_EQ(wave(kBase + "LI1_X"), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(wave(kBase + "LI1_Y"), (std::vector<double>{10, 20, 30, 40, 50}));
    EXPECT_TRUE(wave(kBase + "LI2_X").empty());
    EXPECT_TRUE(wave(kBase + "LI2_Y").empty());
    EXPECT_EQ(numVar("V_flag"), 3 + 4 + 3 + 3);
    std::string names;
    for (const char* w : {"AR_X", "AR_Y", "ARAT", "LI1_X", "LI1_Y", "LI2_X", "LI2_Y", "EN_X",
                          "EN_Y", "ENAT", "NO_X", "NO_Y", "NOAT"})
        names += kBase + w + ";";
    EXPECT_EQ(strVar("S_waveNames"), names);
}

// Line ids name the waves; a long id shortens the base name so that the
// name keeps to 31 characters, and an id that repeats (or is missing) gets a
// name of its own instead of overwriting an earlier line's waves.
TEST_F(SDTSDLGFeaturesTest, LineNamesAreCutToFitAndNeverShared) {
    Transfer t = bareTransfer();
    t.layers[0].lines = {
        {1234567, {{1, 1}}, {}, 1, 2, 1, 2}, {1234567, {{2, 2}}, {}, 1, 2, 1, 2},
        {12, {{3, 3}}, {}, 1, 2, 1, 2},      {12, {{4, 4}}, {}, 1, 2, 1, 2},
        {12, {{5, 5}}, {}, 1, 2, 1, 2},      {sdtsdlggen::kEmpty, {{6, 6}}, {}, 1, 2, 1, 2}};
    // The layer's base name: 19 characters of the name, the quad number and
    // the theme code, 25 in all.
    ASSERT_EQ(load(t, "/A=ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0) << vorn::history();
    struct Expected {
        std::string x;
        double value;
    };
    // The base name keeps 27 characters less those of the id's text.
    const Expected expected[] = {
        {"ABCDEFGHIJKLMNOPQRSQLI1234567_X", 1}, {"ABCDEFGHIJKLMNOPQRLI1234567_2_X", 2},
        {"ABCDEFGHIJKLMNOPQRSQD12HYLI12_X", 3}, {"ABCDEFGHIJKLMNOPQRSQD12LI12_2_X", 4},
        {"ABCDEFGHIJKLMNOPQRSQD12LI12_3_X", 5}, {"ABCDEFGHIJKLMNOPQRSQD12HYLIR6_X", 6}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.x);
        EXPECT_EQ(e.x.size(), 31u);
        EXPECT_EQ(wave(e.x), std::vector<double>{e.value});
        const std::string y = e.x.substr(0, e.x.size() - 1) + "Y";
        EXPECT_EQ(wave(y), std::vector<double>{e.value});
        EXPECT_NE(strVar("S_waveNames").find(e.x + ";" + y + ";"), std::string::npos);
    }
    EXPECT_EQ(numVar("V_flag"), 12);
    const std::string h = vorn::history();
    EXPECT_EQ(count(h, "repeats the line id"), 3u) << h;
    for (const char* line :
         {"Line record 2 repeats the line id 1234567", "Line record 4 repeats the line id 12",
          "Line record 5 repeats the line id 12", "Line record 6 has no line id"})
        EXPECT_NE(h.find(line), std::string::npos) << line << "\n" << h;

    vorn::clearHistory();
    vorn::data::resetData();
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_EQ(vorn::history(), "") << "quiet loads write no history";
}

TEST_F(SDTSDLGFeaturesTest, ALineNoteListsItsAttributesThenItsTopology) {
    Transfer t = bareTransfer();
    t.attModules[0].records = {{3, {"123"}}};
    t.layers[0].lines = {{7, {{1, 1}, {2, 2}}, {{"AHYF", 3}}, 1, 2, 3, 4}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    const std::string expected =
        "ENTITY_LABEL=123\rSTARTNODE ID=3\rENDNODE ID=4\rPOLYGON ID RIGHT=2\rPOLYGON ID LEFT=1\r";
    EXPECT_EQ(waveNote(findWave(kBase + "LI7_X")), expected);
    EXPECT_EQ(waveNote(findWave(kBase + "LI7_Y")), expected);
}

TEST_F(SDTSDLGFeaturesTest, AnAreaPointTakesTheAttributesOfItsPolygon) {
    Transfer t = bareTransfer();
    Layer& l = t.layers[0];
    // Polygon 5 names AHYF record 2; its neighbours record 1.
    l.polygons = {{1, {{"AHYF", 1}}},
                  {2, {{"AHYF", 1}}},
                  {3, {{"AHYF", 1}}},
                  {4, {{"AHYF", 1}}},
                  {5, {{"AHYF", 2}}}};
    l.areaPoints = {{1, {{1, 1}}, {}, {{"PC01", 5}}},  // this layer's polygon 5
                    {2, {{1, 1}}, {}, {{"PC02", 5}}},  // another layer's module
                    {3, {{1, 1}}, {}, {{"PC01", 0}}},
                    {4, {{1, 1}}, {}, {{"PC01", 6}}},  // beyond the polygons read
                    {5, {{1, 1}}, {}, {}}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    EXPECT_EQ(texts(kBase + "ARAT"),
              (std::vector<std::string>{"RECORD ID=1;ENTITY_LABEL=0421000;", "RECORD ID=2;",
                                        "RECORD ID=3;", "RECORD ID=4;", "RECORD ID=5;"}));
}

TEST_F(SDTSDLGFeaturesTest, EntityPointsAndNodesNameEveryAttributeRecord) {
    Transfer t = bareTransfer();
    Layer& l = t.layers[0];
    // An ARID without a record id does not undo the area of an earlier one.
    l.entityPoints = {
        {1, {{1, 1}}, {{"AHYF", 1}, {"AHYF", 2}}, {{"PC01", 3}, {"PC01", sdtsdlggen::kEmpty}}},
        {2, {{1, 1}}, {}, {}}};
    // The generator writes ARID after ATID: the node's ATID is not its last
    // field, and a node has no area item.
    l.nodes = {{1, {{1, 1}}, {{"AHYF", 2}}, {{"PC01", 1}}},
               {2, {{1, 1}}, {{"AHYF", 2}, {"AHYF", 1}}, {}}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    EXPECT_EQ(
        texts(kBase + "ENAT"),
        (std::vector<std::string>{
            "RECORD ID=1;ENTITY_LABEL=0500200;ENTITY_LABEL=0421000;AREA ID=3;", "RECORD ID=2;"}));
    EXPECT_EQ(texts(kBase + "NOAT"),
              (std::vector<std::string>{"RECORD ID=1;ENTITY_LABEL=0421000;",
                                        "RECORD ID=2;ENTITY_LABEL=0421000;ENTITY_LABEL=0500200;"}));
}

TEST_F(SDTSDLGFeaturesTest, SecondaryItemsFollowThePrimaryOnes) {
    Transfer t = bareTransfer();
    t.attModules.push_back(
        {"AMSF", false, {{"ENTITY_LABEL", 'A'}, {"STATE", 'A'}}, {{1, {"0100", "25"}}}, true});
    t.attModules.push_back({"BFPS",
                            true,
                            {{"STATE", 'A'}, {"STATE_NAME", 'A'}},
                            {{1, {"24", "MARYLAND"}}, {2, {"25", "MASSACHUSETTS"}}},
                            true});
    t.layers[0].nodes = {{1, {{1, 1}}, {{"AMSF", 1}}, {}}};
    t.layers[0].lines = {{1, {{1, 1}}, {{"AMSF", 1}}, 1, 2, 3, 4}};
    ASSERT_EQ(load(t), 0) << vorn::history();
    const std::vector<std::string> node = texts(kBase + "NOAT");
    ASSERT_EQ(node.size(), 1u);
    const std::string& text = node[0];
    EXPECT_EQ(text.rfind("RECORD ID=1;", 0), 0u) << text;
    const size_t state = text.find("STATE=25;"), label = text.find("ENTITY_LABEL=0100;");
    const size_t name = text.find("STATE_NAME=MASSACHUSETTS;");
    ASSERT_NE(state, std::string::npos) << text;
    ASSERT_NE(label, std::string::npos) << text;
    EXPECT_EQ(name + std::string("STATE_NAME=MASSACHUSETTS;").size(), text.size()) << text;
    EXPECT_GT(name, state);
    EXPECT_GT(name, label);
    const std::string lineNote = waveNote(findWave(kBase + "LI1_X"));
    EXPECT_NE(lineNote.find("STATE_NAME=MASSACHUSETTS\rSTARTNODE ID=3\r"), std::string::npos)
        << lineNote;
}

// The waves of a point family are as long as the transfer statistics say:
// records beyond are not stored, missing ones hold NaN and an empty text.
TEST_F(SDTSDLGFeaturesTest, AFamilyKeepsToTheCountedRecords) {
    struct Case {
        int32_t counted;
        std::vector<double> x;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {2, {10, 20}, {"RECORD ID=1;", "RECORD ID=2;"}},
        {4, {10, 20, 30, kNaN}, {"RECORD ID=1;", "RECORD ID=2;", "RECORD ID=3;", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        vorn::data::resetData();
        Transfer t = bareTransfer();
        t.layers[0].areaPoints = {
            {1, {{10, 1}}, {}, {}}, {2, {{20, 2}}, {}, {}}, {3, {{30, 3}}, {}, {}}};
        t.stats = std::vector<sdtsdlggen::StatRecord>{{"NA01", c.counted}, {"PC01", 2}};
        ASSERT_EQ(load(t), 0) << vorn::history();
        const std::vector<double> x = wave(kBase + "AR_X");
        ASSERT_EQ(x.size(), c.x.size());
        for (size_t i = 0; i < x.size(); ++i) {
            if (std::isnan(c.x[i]))
                EXPECT_TRUE(std::isnan(x[i])) << i;
            else
                EXPECT_EQ(x[i], c.x[i]) << i;
        }
        EXPECT_EQ(texts(kBase + "ARAT"), c.texts);
        // Points that no record gave are reported.
        EXPECT_EQ(vorn::history().find("the other points hold NaN") != std::string::npos,
                  c.counted > 3);
    }
}

// Under /M every point goes through both projections: the transfer's UTM
// zone 18 on NAD 27 into geographic degrees puts easting 500000 on the zone's
// central meridian, 75 degrees west. A point that cannot be reprojected is
// stored as NaN, counted and reported once.
TEST_F(SDTSDLGFeaturesTest, ReprojectionCarriesEveryPoint) {
    Transfer t;
    t.iref.hfmt = "BFP64";
    Layer& l = t.layers[0];
    l.areaPoints[0].sadr = {{500000, 4000000}};
    l.entityPoints[0].sadr = {{500000, 4000000}};
    l.nodes = {{1, {{500000, 4000000}}, {}, {}}, {2, {{500000, 9.9e10}}, {}, {}}};
    l.lines[0].vertices = {{500000, 4000000}, {400000, 4000000}};
    ASSERT_EQ(load(t, "/D/M={1,13}"), 0) << vorn::history();
    for (const char* family : {"AR", "EN", "NO", "LI1"}) {
        SCOPED_TRACE(family);
        const std::vector<double> x = wave(kBase + family + "_X");
        const std::vector<double> y = wave(kBase + family + "_Y");
        ASSERT_GE(x.size(), 1u);
        EXPECT_NEAR(x[0], -75, 1e-9);
        EXPECT_GT(y[0], 36);
        EXPECT_LT(y[0], 36.2);
    }
    const std::vector<double> line = wave(kBase + "LI1_X");
    ASSERT_EQ(line.size(), 2u);
    EXPECT_LT(line[1], -76) << "100 km west of the central meridian";
    EXPECT_GT(line[1], -77);
    const std::vector<double> nodeX = wave(kBase + "NO_X"), nodeY = wave(kBase + "NO_Y");
    ASSERT_EQ(nodeX.size(), 2u);
    EXPECT_TRUE(std::isnan(nodeX[1]) && std::isnan(nodeY[1])) << nodeX[1] << " " << nodeY[1];
    const std::string h = vorn::history();
    EXPECT_EQ(count(h, "points could not be reprojected"), 1u) << h;
    EXPECT_NE(h.find("1 points could not be reprojected"), std::string::npos) << h;
}

TEST_F(SDTSDLGFeaturesTest, ARecordWithoutItsObjectFieldFailsTheFamily) {
    struct Case {
        const char* tag;
        const char* module;
        const char* historyLine;
        const char* xWave;
    };
    const Case cases[] = {
        {"PNTS", "NA01", "Error reading areas.\r", "AR_X"},
        {"PNTS", "NE01", "Error reading degenerate lines.\r", "EN_X"},
        {"PNTS", "NO01", "Error reading nodes.\r", "NO_X"},
        {"LINE", "LE01", "Error reading lines.\r", "LI1_X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        vorn::data::resetData();
        vorn::clearHistory();
        Transfer t;
        Layer& l = t.layers[0];
        l.areaPoints = {{1, {{1, 1}}, {}, {}}, {2, {{2, 2}}, {}, {}}};
        l.entityPoints = l.areaPoints;
        l.nodes = l.areaPoints;
        l.lines = {{1, {{1, 1}}, {}, 1, 2, 1, 2}, {2, {{2, 2}}, {}, 1, 2, 1, 2}};
        const std::string folder = sdtsdlggen::writeTransfer("feat", t);
        const std::string module = folder + sdtsdlggen::moduleFile(t, c.module);
        FILE* f = std::fopen(module.c_str(), "wb");
        ASSERT_TRUE(f) << module;
        const std::string bytes = moduleWithoutPrimaryField(c.tag, c.module);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        EXPECT_EQ(loadFrom(folder, t), cartulon::ERR_LOADER_FAILED);
        EXPECT_NE(vorn::history().find(c.historyLine), std::string::npos) << vorn::history();
        // The first record was stored; nothing was made up for the second.
        const std::vector<double> x = wave(kBase + c.xWave);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x[0], 100);
        if (std::string(c.tag) == "LINE") {
            EXPECT_FALSE(findWave(kBase + "LI2_X"));
        } else {
            ASSERT_EQ(x.size(), 2u);
            EXPECT_TRUE(std::isnan(x[1]));
        }
    }
}

// The user's abort: area points are all still stored (the abort is reported
// afterwards), entity points and nodes stop at the record where it came, and
// lines keep the pairs made before it.
TEST_F(SDTSDLGFeaturesTest, AnAbortEndsEachFamilyByItsOwnRule) {
    struct Case {
        const char* what;
        std::vector<Point> Layer::*family;
        const char* letters;
        int aborting;  // the last this many abort tests of the load answer "abort"
        std::vector<double> x;
        std::vector<std::string> texts;
        const char* historyLine;
    };
    // One test per area point (at its address); one per entity point; four
    // per node (the record, then each of its fields: the record identifier,
    // PNTS and SADR). setAbortAfter(n) lets n tests pass.
    const Case cases[] = {
        {"area points",
         &Layer::areaPoints,
         "AR",
         2,
         {10, 20, 30},
         {"RECORD ID=1;", "RECORD ID=2;", "RECORD ID=3;"},
         "Error reading areas.\r"},
        {"entity points",
         &Layer::entityPoints,
         "EN",
         1,
         {10, 20, kNaN},
         {"RECORD ID=1;", "RECORD ID=2;", ""},
         "Error reading degenerate lines.\r"},
        {"nodes",
         &Layer::nodes,
         "NO",
         5,
         {10, kNaN, kNaN},
         {"RECORD ID=1;", "RECORD ID=2;", ""},
         "Error reading nodes.\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transfer t = bareTransfer();
        t.layers[0].*
            c.family = {{1, {{10, 1}}, {}, {}}, {2, {{20, 2}}, {}, {}}, {3, {{30, 3}}, {}, {}}};
        const std::string folder = sdtsdlggen::writeTransfer("abort", t);
        const int tests = abortTestsOfLoad(folder, t);
        ASSERT_GT(tests, 3) << vorn::history();
        vorn::data::resetData();
        vorn::clearHistory();
        vorn::setAbortAfter(tests - c.aborting);
        EXPECT_EQ(loadFrom(folder, t), cartulon::ERR_LOADER_FAILED);
        vorn::setAbortAfter(-1);
        EXPECT_NE(vorn::history().find(c.historyLine), std::string::npos) << vorn::history();
        const std::vector<double> x = wave(kBase + c.letters + "_X");
        ASSERT_EQ(x.size(), c.x.size());
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE(x[i] == c.x[i] || (std::isnan(x[i]) && std::isnan(c.x[i])))
                << i << ": " << x[i];
        EXPECT_EQ(texts(kBase + c.letters + "AT"), c.texts);
    }

    Transfer t = bareTransfer();
    t.layers[0].lines = {{1, {{1, 1}}, {}, 1, 2, 1, 2},
                         {2, {{2, 2}}, {}, 1, 2, 1, 2},
                         {3, {{3, 3}}, {}, 1, 2, 1, 2}};
    const std::string folder = sdtsdlggen::writeTransfer("abort", t);
    const int tests = abortTestsOfLoad(folder, t);
    ASSERT_GT(tests, 3) << vorn::history();
    vorn::data::resetData();
    vorn::clearHistory();
    vorn::setAbortAfter(tests - 1);  // at the third line
    EXPECT_EQ(loadFrom(folder, t), 57) << "Vorn's code for an abort";
    EXPECT_NE(vorn::history().find("User cancelled while loading lines.\rError reading lines.\r"),
              std::string::npos)
        << vorn::history();
    EXPECT_EQ(wave(kBase + "LI2_X"), std::vector<double>{2});
    EXPECT_FALSE(findWave(kBase + "LI3_X"));
}

}  // namespace
