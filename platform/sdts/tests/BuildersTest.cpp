/*
 * Checks the record wrappers against small ISO 8211 files built in memory. Each test produces
 * bytes with a fixture function or an Iso8211Writer, decodes them through sio_8211Reader, and
 * passes a resulting record to the wrapper under test. Nothing is read from disk, so the expected
 * values can be compared directly with the arguments given to the writer.
 */
#include "Iso8211Writer.h"
#include "sdts/sb_Modules.h"
#include "sdts/sio_8211.h"

#include <gtest/gtest.h>

#include <sstream>

using fixture::Iso8211Writer;

namespace {

// Does not look at the reader's failure state, so bytes that stop decoding early give a shorter
// vector. Tests that depend on the count therefore assert the size before indexing.
std::vector<sc_Record> records(const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    sio_8211Reader reader(in);
    std::vector<sc_Record> out;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        out.emplace_back();
        it.get(out.back());
    }
    return out;
}

// When nothing decodes, the result is an empty record, on which the getters return false, so the
// calling test fails at its assertion instead of reading from an empty vector.
sc_Record first(const std::string& bytes) {
    auto r = records(bytes);
    return r.empty() ? sc_Record() : r.front();
}

}  // namespace

TEST(SdtsBuilders, CatalogNamesAndFiles) {
    auto recs = records(fixture::makeCATD({{"RSDF", "TESTRSDF.DDF"}, {"CEL0", "TESTCEL0.DDF"}}));
    ASSERT_EQ(recs.size(), 2u);
    // The second record is used so that the expected RCID is 2, which a reader stuck on the first
    // entry would not give.
    sb_CatalogDir c(recs[1]);
    std::string name, file;
    int32_t id = 0;
    ASSERT_TRUE(c.getNAME(name));
    ASSERT_TRUE(c.getFILE(file));
    ASSERT_TRUE(c.getRCID(id));
    EXPECT_EQ(name, "CEL0");
    EXPECT_EQ(file, "TESTCEL0.DDF");
    EXPECT_EQ(id, 2);
}

TEST(SdtsBuilders, RasterTransferModules) {
    // Rows and columns differ, so swapping the two extents would be noticed.
    sb_RasterDefn rsdf(first(fixture::makeRSDF(3, 4)));
    int32_t rows = 0, cols = 0;
    ASSERT_TRUE(rsdf.getRWXT(rows));
    ASSERT_TRUE(rsdf.getCLXT(cols));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 4);

    sb_IntSpatialRef iref(first(fixture::makeIREF(0.5, 0.25, 10, 20, 30, 30)));
    double xhrs = 0, sfay = 0, yorg = 0;
    ASSERT_TRUE(iref.getXHRS(xhrs));
    ASSERT_TRUE(iref.getSFAY(sfay));
    ASSERT_TRUE(iref.getYORG(yorg));
    EXPECT_EQ(xhrs, 30.0);
    EXPECT_EQ(sfay, 0.25);
    EXPECT_EQ(yorg, 20.0);

    sb_ExtSpatialRef xref(first(fixture::makeXREF("UTM", "NAS", "NGVD", " 18")));
    std::string rsnm, hdat, vdat, zone;
    ASSERT_TRUE(xref.getRSNM(rsnm));
    ASSERT_TRUE(xref.getHDAT(hdat));
    ASSERT_TRUE(xref.getVDAT(vdat));
    ASSERT_TRUE(xref.getZONE(zone));
    // Joining the four strings compares them at once. The blank before 18 must survive, since
    // string values are returned untrimmed.
    EXPECT_EQ(rsnm + hdat + vdat + zone, "UTMNASNGVD 18");

    sb_SpatialDom spdm(first(fixture::makeSPDM({{1, 2}, {1, 92}, {121, 92}, {121, 2}})));
    ASSERT_EQ(spdm.getDomainSpatialAddress().size(), 4u);
    // Index 2 is the third corner passed above, (121, 92), so this also checks that the points
    // keep the record's order.
    EXPECT_EQ(spdm.getDomainSpatialAddress()[2], std::make_pair(121.0, 92.0));

    sb_DataDictSchema ddsh(first(fixture::makeDDSH("METERS")));
    std::string unit;
    ASSERT_TRUE(ddsh.getUNIT(unit));
    EXPECT_EQ(unit, "METERS");

    sb_Ident iden(first(fixture::makeIDEN("QUAD NAME  ", "38106-B4", "1990", "19990101", 24000)));
    std::string titl, daid, mpdt, dcdt;
    int32_t scal = 0;
    ASSERT_TRUE(iden.getTITL(titl));
    ASSERT_TRUE(iden.getDAID(daid));
    ASSERT_TRUE(iden.getMPDT(mpdt));
    ASSERT_TRUE(iden.getDCDT(dcdt));
    ASSERT_TRUE(iden.getSCAL(scal));
    // The two trailing blanks of the title are part of the expected value, as trimming is applied
    // only when text is parsed as a number.
    EXPECT_EQ(titl, "QUAD NAME  ");
    EXPECT_EQ(daid, "38106-B4");
    EXPECT_EQ(mpdt + dcdt, "199019990101");
    EXPECT_EQ(scal, 24000);

    sb_CatalogSpatialDom cats(first(fixture::makeCATS("Raster", "01", "ELEVATION")));
    std::string type, agob, them;
    ASSERT_TRUE(cats.getTYPE(type));
    ASSERT_TRUE(cats.getAGOB(agob));
    ASSERT_TRUE(cats.getTHEM(them));
    EXPECT_EQ(type + agob + them, "Raster01ELEVATION");
}

// Reads DVAL through the integer getter for each record. The negative entries, -1 and -2, show
// that the sign is kept, and the vectors show that records arrive in file order.
TEST(SdtsBuilders, DomainValuesAsIntegers) {
    auto recs =
        records(fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}}));
    ASSERT_EQ(recs.size(), 4u);
    std::vector<std::string> ravas;
    std::vector<int32_t> dvals;
    for (const sc_Record& r : recs) {
        sb_DataDictDom d(r);
        std::string rava;
        int32_t dval = 0;
        ASSERT_TRUE(d.getRAVA(rava));
        ASSERT_TRUE(d.getDVAL(dval));
        ravas.push_back(rava);
        dvals.push_back(dval);
    }
    EXPECT_EQ(ravas, (std::vector<std::string>{"MIN", "MAX", "VOID", "FILL"}));
    EXPECT_EQ(dvals, (std::vector<int32_t>{100, 900, -1, -2}));
}

TEST(SdtsBuilders, MissingSubfieldsLeaveOutputsUnchanged) {
    sb_RasterDefn fromCatalog(first(fixture::makeCATD({{"X", "Y"}})));
    // A value no getter would plausibly produce, so an unwanted write on the failure path is
    // visible.
    int32_t rows = -7;
    // A catalog record has no RWXT in any field, so both the primary lookup and the search of the
    // remaining fields come up empty.
    EXPECT_FALSE(fromCatalog.getRWXT(rows));
    EXPECT_EQ(rows, -7);
    EXPECT_FALSE(fromCatalog.hasPrimaryField());

    sb_Ident empty{sc_Record()};
    std::string t = "keep";
    EXPECT_FALSE(empty.getTITL(t));
    EXPECT_EQ(t, "keep");

    // A text that is not an integer is not given as one.
    sb_CatalogDir c(first(fixture::makeCATD({{"ABC", "F"}})));
    int32_t v = 5;
    // The subfield exists and holds text, so this reaches the parsing step. strtoll stops at the
    // first letter, short of the end of "ABC", and the output keeps its 5.
    EXPECT_FALSE(c.getInt("NAME", v));
    EXPECT_EQ(v, 5);
}

TEST(SdtsBuilders, ForeignIdsPointsAndQualityReports) {
    Iso8211Writer w;
    w.describe("COMP", "COMPOSITE", "MODN!RCID!OBRP", "(A,I,A)");
    w.describe("FRID", "FOREIGN ID", "MODN!RCID", "(A,I)");
    w.describe("ATID", "ATTRIBUTE ID", "MODN!RCID", "(A,I)");
    w.beginRecord();
    // Subfields followed by another are wrapped in text(), while the last one is written bare
    // because the end of the field closes it.
    w.addField("COMP", Iso8211Writer::text("FF01") + Iso8211Writer::text("1") + "FF");
    w.addField("FRID", Iso8211Writer::text("LE01") + "12");
    w.addField("FRID", Iso8211Writer::text("AHDR") + "3");
    w.addField("ATID", Iso8211Writer::text("AHDR") + "1");
    sb_Composite comp(first(w.bytes()));
    // Two FRID occurrences must give two entries in record order, with record IDs 12 and 3. MODN
    // and RCID also occur in COMP and ATID, so the entries have to be selected by field.
    ASSERT_EQ(comp.getFRID().size(), 2u);
    EXPECT_EQ(comp.getFRID()[1].moduleName, "AHDR");
    EXPECT_EQ(comp.getFRID()[1].recordID, 3);
    ASSERT_EQ(comp.getATID().size(), 1u);
    EXPECT_EQ(comp.getATID()[0].recordID, 1);

    Iso8211Writer p;
    p.describe("PNTS", "POINT-NODE", "MODN!RCID!OBRP", "(A,I,A)");
    p.describe("SADR", "SPATIAL ADDRESS", "X!Y", "(2B(32))");
    p.beginRecord();
    p.addField("PNTS", Iso8211Writer::text("NP01") + Iso8211Writer::text("4") + "NP");
    p.addField("SADR", Iso8211Writer::bi32(1000) + Iso8211Writer::bi32(-2000));
    std::istringstream in(p.bytes(), std::ios::binary);
    // X and Y are 32-bit binary values, and the dictionary ties each mnemonic to the converter
    // that decodes it. The converter and dictionary are declared before the reader because they
    // are passed by address and must outlive it.
    sio_8211Converter_BI32 bi32;
    sio_8211_converter_dictionary conv{{"X", &bi32}, {"Y", &bi32}};
    sio_8211Reader reader(in, &conv);
    sio_8211ForwardIterator it(reader);
    sc_Record r;
    // The iterator holds the first record as soon as it is constructed, so no increment comes
    // before get().
    ASSERT_TRUE(it.get(r));
    sb_PointNode node(r);
    ASSERT_EQ(node.getSADR().size(), 1u);
    EXPECT_EQ(node.getSADR()[0], std::make_pair(1000.0, -2000.0));

    Iso8211Writer q;
    q.describe("DQHL", "LINEAGE", "MODN!RCID!COMT", "(A,I,A)");
    q.beginRecord();
    q.addField("DQHL", Iso8211Writer::text("DQHL") + Iso8211Writer::text("1") +
                           "Digitized from 1:24000 maps.");
    // A second record with another comment is present to show that the text below comes from the
    // first one only.
    q.beginRecord();
    q.addField("DQHL", Iso8211Writer::text("DQHL") + Iso8211Writer::text("2") + "second");
    sb_Lineage lineage(first(q.bytes()));
    std::string comt;
    ASSERT_TRUE(lineage.getCOMT(comt));
    EXPECT_EQ(comt, "Digitized from 1:24000 maps.");
}
