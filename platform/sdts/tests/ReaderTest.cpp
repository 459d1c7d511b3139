/*
 * Feeds in-memory ISO 8211 files to the reader and compares the records that come out with the
 * values that went in. Most tests build the bytes with the fixture functions or with
 * Iso8211Writer, which is told the field descriptions before the first record is begun; readAll
 * then runs the reader over them and returns copies of the records. Subfields are looked up by
 * mnemonic and read through typed getters, which report a mismatch by returning false. Binary
 * subfields take their type either from a converter dictionary keyed by subfield name or from the
 * format itself. The last tests bypass these helpers: one lays out the file by hand, another
 * checks raw reading of a field against decoded reading.
 */
#include "Iso8211Writer.h"
#include "sdts/sio_8211.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using fixture::Iso8211Writer;

namespace {

// Reads a file to its end or to its first failure. The records are used after the stream and the
// reader are gone, so the tests also depend on sc_Record holding its own data. A null conv reads
// without converters.
std::vector<sc_Record> readAll(const std::string& bytes,
                               const sio_8211_converter_dictionary* conv = nullptr,
                               bool* failed = nullptr) {
    std::istringstream in(bytes, std::ios::binary);
    sio_8211Reader reader(in, conv);
    std::vector<sc_Record> out;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        sc_Record r;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(it.get(r));
        out.push_back(r);
    }
    // A failure ends the iteration just as the end of the file does, so the record count alone
    // cannot tell the two apart. The flag has to be taken after the loop.
    if (failed) *failed = reader.failed();
    return out;
}

// Gives a marker in place of a missing value, so that a failed lookup shows up as a readable
// mismatch and not as a null dereference. "<no value>" covers both a missing subfield and one that
// is not text: getA leaves v as it was when it fails, which FailedReadsLeaveDestinationUnchanged
// checks.
std::string textOf(const sc_Record& r, const char* field, const char* sub) {
    const sc_Field* f = r.findField(field);
    if (!f) return "<no field>";
    const sc_Subfield* s = f->findSubfield(sub);
    std::string v = "<no value>";
    if (s) s->getA(v);
    return v;
}

}  // namespace

TEST(Iso8211Reader, CatalogRecordsInOrderWithSubfieldsByMnemonic) {
    std::string bytes =
        fixture::makeCATD({{"IDEN", "TESTIDEN.DDF"}, {"CEL0", "TESTCEL0.DDF"}, {"RSDF", "R.DDF"}});
    // Starts as the wrong answer, so the check below passes only if readAll really stored the
    // reader's state.
    bool failed = true;
    auto recs = readAll(bytes, nullptr, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(textOf(recs[0], "CATD", "NAME"), "IDEN");
    EXPECT_EQ(textOf(recs[1], "CATD", "FILE"), "TESTCEL0.DDF");
    EXPECT_EQ(textOf(recs[2], "CATD", "FILE"), "R.DDF");
    // Fields in record order: the record identifier first.
    ASSERT_EQ(recs[2].fields().size(), 2u);
    // The identifier is a field of its own with the tag 0001, so a catalog record has two fields
    // although its content is all in CATD.
    EXPECT_EQ(recs[2].fields()[0].getMnemonic(), "0001");
    EXPECT_EQ(recs[2].fields()[1].getMnemonic(), "CATD");
    int32_t id = 0;
    ASSERT_TRUE(recs[2].findField("CATD")->findSubfield("RCID")->getI(id));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(recs[0].findField("XXXX"), nullptr);
    EXPECT_EQ(recs[0].findField("CATD")->findSubfield("NOPE"), nullptr);
}

// The getters do not convert between kinds: RCID is a signed integer, so it is refused as text, as
// a real and even as an unsigned integer, although its value would fit. Each destination starts
// with a value the file does not hold, so a write on the failing path would be seen.
TEST(Iso8211Reader, FailedReadsLeaveDestinationUnchanged) {
    auto recs = readAll(fixture::makeCATD({{"IDEN", "I.DDF"}}));
    ASSERT_EQ(recs.size(), 1u);
    const sc_Field* f = recs[0].findField("CATD");
    std::string text = "keep";
    int32_t i = 77;
    double d = 1.5;
    uint32_t u = 9;
    EXPECT_FALSE(f->findSubfield("RCID")->getA(text));
    EXPECT_FALSE(f->findSubfield("NAME")->getI(i));
    EXPECT_FALSE(f->findSubfield("RCID")->getR(d));
    EXPECT_FALSE(f->findSubfield("RCID")->getUI(u));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(i, 77);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(f->findSubfield("RCID")->getKind(), sc_ValueKind::SignedInt);
    EXPECT_EQ(f->findSubfield("NAME")->getKind(), sc_ValueKind::Text);
}

TEST(Iso8211Reader, RealsAndIntegersOfIdentificationAndReference) {
    auto iref = readAll(fixture::makeIREF(0.01, 0.01, 0, 0, 30, 30));
    ASSERT_EQ(iref.size(), 1u);
    double x = 0;
    ASSERT_TRUE(iref[0].findField("IREF")->findSubfield("XHRS")->getR(x));
    EXPECT_DOUBLE_EQ(x, 30.0);
    ASSERT_TRUE(iref[0].findField("IREF")->findSubfield("SFAX")->getR(x));
    EXPECT_DOUBLE_EQ(x, 0.01);
    EXPECT_EQ(textOf(iref[0], "IREF", "HFMT"), "BI32");

    auto iden = readAll(fixture::makeIDEN("MY TITLE ", "DAID1", "1990", "1999", 24000));
    ASSERT_EQ(iden.size(), 1u);
    // The trailing blank belongs to the value: text is returned as stored, not trimmed.
    EXPECT_EQ(textOf(iden[0], "IDEN", "TITL"), "MY TITLE ");
    int32_t scale = 0;
    ASSERT_TRUE(iden[0].findField("IDEN")->findSubfield("SCAL")->getI(scale));
    EXPECT_EQ(scale, 24000);
}

// Four coordinate pairs in one repeating DMSA field must come back as four sc_Field objects of two
// subfields each, not as one field of eight. Callers therefore walk fields() to see all the
// points.
TEST(Iso8211Reader, RepeatingFieldGivesOneFieldPerRepetition) {
    auto recs = readAll(fixture::makeSPDM({{1, 2}, {3, 4}, {5, 6}, {7, 8.5}}));
    ASSERT_EQ(recs.size(), 1u);
    std::vector<std::pair<double, double>> pts;
    for (const sc_Field& f : recs[0].fields()) {
        if (f.getMnemonic() != "DMSA") continue;
        ASSERT_EQ(f.subfields().size(), 2u);
        double x = 0, y = 0;
        ASSERT_TRUE(f.findSubfield("X")->getNumber(x));
        ASSERT_TRUE(f.findSubfield("Y")->getNumber(y));
        pts.push_back({x, y});
    }
    ASSERT_EQ(pts.size(), 4u);
    // Exact comparison is sound here, since these values, 8.5 included, have exact binary forms.
    EXPECT_EQ(pts[0], std::make_pair(1.0, 2.0));
    EXPECT_EQ(pts[3], std::make_pair(7.0, 8.5));
}

TEST(Iso8211Reader, CellValuesThroughTheSixteenBitConverter) {
    // The rows hold both ends of the 16-bit range, -32768 and 32767, together with small negative
    // values, so a lost sign or swapped octets would change the result.
    std::string bytes = fixture::makeCEL0({{1, -2, 300, -32768}, {32767, 0, -1, 5}});
    sio_8211Converter_BI16 bi16;
    // The key is the subfield's mnemonic, not that of the field CVLS that holds it.
    sio_8211_converter_dictionary conv{{"ELEVATION", &bi16}};
    auto recs = readAll(bytes, &conv);
    ASSERT_EQ(recs.size(), 2u);
    std::vector<int32_t> values;
    for (const sc_Field& f : recs[0].fields())
        if (f.getMnemonic() == "CVLS")
            for (const sc_Subfield& s : f.subfields()) {
                int32_t v = 0;
                ASSERT_TRUE(s.getI(v));
                values.push_back(v);
            }
    EXPECT_EQ(values, (std::vector<int32_t>{1, -2, 300, -32768}));
    // Fixed-width integers of the CELL field.
    int32_t row = 0;
    ASSERT_TRUE(recs[1].findField("CELL")->findSubfield("ROWI")->getI(row));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(textOf(recs[1], "CELL", "MODN"), "CEL0");

    // Without a converter the binary subfields keep their bit-string form.
    auto raw = readAll(bytes);
    ASSERT_EQ(raw.size(), 2u);
    const sc_Subfield* s = raw[1].findField("CVLS")->findSubfield("ELEVATION");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getKind(), sc_ValueKind::Bits);
    // 32767 is 0x7FFF, stored with its most significant octet first, hence 7F then FF.
    EXPECT_EQ(s->getRaw(), std::string("\x7f\xff", 2));
}

TEST(Iso8211Reader, ThirtyTwoBitAndDoubleConverters) {
    Iso8211Writer w;
    // The asterisk starts the repeating part of the label, so the four integers written below make
    // two SADR fields: X=-5, Y=2000000000 and X=7, Y=8.
    w.describe("SADR", "SPATIAL ADDRESS", "*X!Y", "(2B(32))", '2', '5');
    w.describe("SADF", "SPATIAL ADDRESS FLOAT", "X!Y", "(2B(64))");
    w.beginRecord();
    w.addField("SADR", Iso8211Writer::bi32(-5) + Iso8211Writer::bi32(2000000000) +
                           Iso8211Writer::bi32(7) + Iso8211Writer::bi32(8));
    w.addField("SADF", Iso8211Writer::bfp64(-1.25) + Iso8211Writer::bfp64(1e300));
    sio_8211Converter_BI32 bi32;
    sio_8211_converter_dictionary d32{{"X", &bi32}, {"Y", &bi32}};
    auto recs = readAll(w.bytes(), &d32);
    ASSERT_EQ(recs.size(), 1u);
    std::vector<int32_t> xs;
    for (const sc_Field& f : recs[0].fields())
        if (f.getMnemonic() == "SADR") {
            int32_t x = 0, y = 0;
            ASSERT_TRUE(f.findSubfield("X")->getI(x));
            ASSERT_TRUE(f.findSubfield("Y")->getI(y));
            xs.push_back(x);
            xs.push_back(y);
        }
    EXPECT_EQ(xs, (std::vector<int32_t>{-5, 2000000000, 7, 8}));

    // Converters are chosen by subfield name, so one dictionary cannot give X and Y a 32-bit form
    // in one field and a 64-bit form in another. The doubles get a file and a dictionary of their
    // own.
    sio_8211Converter_BFP64 f64;
    sio_8211_converter_dictionary dict{{"X", &f64}, {"Y", &f64}};
    Iso8211Writer w2;
    w2.describe("SADR", "SPATIAL ADDRESS", "X!Y", "(2B(64))");
    w2.beginRecord();
    w2.addField("SADR", Iso8211Writer::bfp64(-1.25) + Iso8211Writer::bfp64(1e300));
    auto r2 = readAll(w2.bytes(), &dict);
    ASSERT_EQ(r2.size(), 1u);
    double x = 0, y = 0;
    ASSERT_TRUE(r2[0].findField("SADR")->findSubfield("X")->getR(x));
    ASSERT_TRUE(r2[0].findField("SADR")->findSubfield("Y")->getNumber(y));
    // Both doubles are copied bit for bit, so they must compare equal without a tolerance; 1e300
    // is also far outside the range of a float.
    EXPECT_EQ(x, -1.25);
    EXPECT_EQ(y, 1e300);
}

TEST(Iso8211Reader, GroupedFormatsAndBlankValues) {
    Iso8211Writer w;
    // The repeat count applies to the whole inner group, so the format unrolls to A(2), I(3),
    // R(4), I(3), R(4), one for each of the five labels.
    w.describe("TEST", "TEST", "A!B!C!D!E", "(A(2),2(I(3),R(4)))");
    w.beginRecord();
    // No delimiters are needed, as the widths cut the 16 bytes: "xy", " 12", "2.50", three blanks,
    // "-1e1".
    w.addField("TEST", "xy" + std::string(" 12") + "2.50" + std::string("   ") + "-1e1");
    auto recs = readAll(w.bytes());
    ASSERT_EQ(recs.size(), 1u);
    const sc_Field* f = recs[0].findField("TEST");
    int32_t i = 0;
    double d = 0;
    EXPECT_EQ(textOf(recs[0], "TEST", "A"), "xy");
    ASSERT_TRUE(f->findSubfield("B")->getI(i));
    EXPECT_EQ(i, 12);
    ASSERT_TRUE(f->findSubfield("C")->getR(d));
    EXPECT_EQ(d, 2.5);
    // A blank number is an absent value and must stay distinct from a stored 0.
    EXPECT_EQ(f->findSubfield("D")->getKind(), sc_ValueKind::None);  // blank integer
    ASSERT_TRUE(f->findSubfield("E")->getR(d));
    EXPECT_EQ(d, -10.0);
}

TEST(Iso8211Reader, AttributeLabelsAreNamesWithTheirBlanks) {
    Iso8211Writer w;
    // ENTITY_LABEL is padded with blanks in the label itself. The reader keeps them in the name,
    // yet a lookup must succeed both with the blanks and without them, as the checks below ask.
    w.describe("ATTP", "PRIMARY ATTRIBUTES", "MODN!RCID!ENTITY_LABEL      !RELATION_TO_GROUND",
               "(A,I,2A)");
    w.describe("ATPR", "ATTRIBUTE PRIMARY", "MODN!RCID", "(A,I)");
    w.beginRecord();
    // The formats here give no widths, so a value runs to its delimiter; the last one in a field
    // is ended by the field's own terminator and is added plain.
    w.addField("ATPR", Iso8211Writer::text("AHYF") + "4");
    w.addField("ATTP", Iso8211Writer::text("AHYF") + Iso8211Writer::text("4") +
                           Iso8211Writer::text("0500200") + "Y");
    auto recs = readAll(w.bytes());
    ASSERT_EQ(recs.size(), 1u);
    const sc_Field* f = recs[0].findField("ATTP");
    const sc_Subfield* s = f->findSubfield("ENTITY_LABEL      ");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getName(), "ENTITY_LABEL      ");
    EXPECT_EQ(textOf(recs[0], "ATTP", "RELATION_TO_GROUND"), "Y");
    EXPECT_EQ(textOf(recs[0], "ATTP", "ENTITY_LABEL"), "0500200");
    EXPECT_EQ(recs[0].fields()[1].getMnemonic(), "ATPR");
}

// Records after the first carry only their data and are cut up by the first record's directory.
// That works only if all of them have the same field lengths: here 4 + 3 bytes, which is why the
// number is set to a fixed width of 4 whether it is 0 or 40.
TEST(Iso8211Reader, ReusedLeaderAndDirectory) {
    Iso8211Writer w;
    w.describe("VALS", "VALUES", "A!B", "(I(4),A(3))");
    w.setReuseFirstDirectory(true);
    for (int i = 0; i < 5; ++i) {
        w.beginRecord();
        w.addField("VALS", Iso8211Writer::fixedText(std::to_string(i * 10), 4) + "abc");
    }
    bool failed = true;
    auto recs = readAll(w.bytes(), nullptr, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(recs.size(), 5u);
    int32_t v = 0;
    ASSERT_TRUE(recs[4].findField("VALS")->findSubfield("A")->getI(v));
    EXPECT_EQ(v, 40);
}

TEST(Iso8211Reader, BinaryFormsLeastSignificantOctetFirst) {
    Iso8211Writer w;
    // These formats name the type and the width themselves: b12 is an unsigned integer of 2
    // octets, b24 a signed integer of 4 and b48 a real of 8. No converter dictionary is passed for
    // that reason.
    w.describe("BINS", "BINARY", "U!S!F", "(b12,b24,b48)");
    w.beginRecord();
    double d = 2.75;
    std::string dbytes(reinterpret_cast<const char*>(&d),
                       8);  // the test machines are little-endian
    // Read from the low octet up, 34 12 is 0x1234 and FE FF FF FF is -2.
    w.addField("BINS", std::string("\x34\x12", 2) + std::string("\xfe\xff\xff\xff", 4) + dbytes);
    auto recs = readAll(w.bytes());
    ASSERT_EQ(recs.size(), 1u);
    const sc_Field* f = recs[0].findField("BINS");
    uint32_t u = 0;
    int32_t s = 0;
    double r = 0;
    ASSERT_TRUE(f->findSubfield("U")->getUI(u));
    ASSERT_TRUE(f->findSubfield("S")->getI(s));
    ASSERT_TRUE(f->findSubfield("F")->getR(r));
    EXPECT_EQ(u, 0x1234u);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(r, 2.75);
}

TEST(Iso8211Reader, ReadsAModuleFileFromDisk) {
    std::string path = "sdts_reader_test_catd.ddf";
    {
        // The inner scope closes the file, which flushes it, before it is opened for reading.
        std::ofstream out(path, std::ios::binary);
        out << fixture::makeCATD({{"CEL0", "A.DDF"}, {"DDOM", "B.DDF"}});
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    sio_8211Reader reader(in);
    EXPECT_TRUE(reader.isValid());
    int count = 0;
    // Uses the iterator's own truth value and never fetches a record, so advancing alone must step
    // over each one.
    for (sio_8211ForwardIterator it(reader); it; ++it) ++count;
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(reader.failed());
    // Windows refuses to delete a file that is still open, so the stream is closed before the
    // removal.
    in.close();
    std::remove(path.c_str());
}

TEST(Iso8211Reader, EveryRasterModuleOfTheFixtureReads) {
    std::vector<std::string> modules = {
        fixture::makeCATD({{"CEL0", "C.DDF"}}),
        fixture::makeIDEN("T", "D", "1", "2", 3),
        fixture::makeIREF(1, 1, 0, 0, 30, 30),
        fixture::makeXREF("UTM", "NAS", "NGVD", " 18"),
        fixture::makeSPDM({{0, 0}, {0, 1}, {1, 1}, {1, 0}}),
        fixture::makeDDDF(),
        fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}}),
        fixture::makeDDSH("METERS"),
        fixture::makeRSDF(3, 4),
        fixture::makeCATS("Raster", "01", "ELEVATION"),
        fixture::makeCEL0({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}),
    };
    // Read without converters, so this shows that each module's structure can be followed, not
    // that its binary values decode. The checks after the loop pick modules by index, 6 for DDOM
    // and 3 for XREF, so the order of the list matters.
    for (const std::string& m : modules) {
        bool failed = true;
        auto recs = readAll(m, nullptr, &failed);
        EXPECT_FALSE(failed);
        EXPECT_GE(recs.size(), 1u);
    }
    auto ddom = readAll(modules[6]);
    ASSERT_EQ(ddom.size(), 4u);
    int32_t v = 0;
    ASSERT_TRUE(ddom[3].findField("DDOM")->findSubfield("DVAL")->getI(v));
    EXPECT_EQ(v, -2);
    EXPECT_EQ(textOf(modules.size() ? readAll(modules[3])[0] : sc_Record(), "XREF", "ZONE"), " 18");
}

// A file laid out byte by byte, independent of the fixture writer.
TEST(Iso8211Reader, HandAssembledFile) {
    // Unit terminator, between the parts of a field, and field terminator, at the end of a field
    // or a directory.
    const std::string UT = "\x1f", FT = "\x1e";
    // Two descriptions: the file control field of 8 bytes, then that of TEST with 27: 6 of
    // controls, 10 of name, a terminator, "A!B", a terminator, "(A,I)" and the field terminator.
    std::string ddrArea = "0000;&T" + FT + "1600;&TEST FIELD" + UT + "A!B" + UT + "(A,I)" + FT;
    // Each entry is a tag of 4, a length of 2 and a position of 2 digits, the sizes that "2204" at
    // the leader's end declares: tag 0000 has 8 bytes at 0, TEST has 27 bytes at 8.
    std::string ddrDir = "00000800TEST2708" + FT;
    std::string ddr =
        "00076"
        "3LE1 06"
        "00041"
        " ! "
        "2204" +
        ddrDir + ddrArea;
    // 24 bytes of leader and 17 of directory put the field area at 41, the address in the leader;
    // its 35 bytes bring the total to 76. A change to any part means recounting these numbers.
    ASSERT_EQ(ddr.size(), 76u);
    std::string drArea = "abc" + UT + "-42" + FT;
    // Same layout with one-digit lengths and positions, as "1104" says: "TEST80" is TEST with 8
    // bytes at 0. The leader and directory take 24 + 7 = 31 bytes, and the data makes it 39.
    std::string dr =
        "00039"
        " D     "
        "00031"
        "   "
        "1104" +
        std::string("TEST80") + FT + drArea;
    ASSERT_EQ(dr.size(), 39u);

    bool failed = true;
    auto recs = readAll(ddr + dr + dr, nullptr, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(recs.size(), 2u);
    // This record has no 0001 field, so TEST stands alone: the reader does not add an identifier
    // that the file lacks.
    ASSERT_EQ(recs[1].fields().size(), 1u);
    const sc_Field& f = recs[1].fields()[0];
    EXPECT_EQ(f.getMnemonic(), "TEST");
    EXPECT_EQ(f.getName(), "TEST FIELD");
    ASSERT_EQ(f.subfields().size(), 2u);
    std::string a;
    int32_t b = 0;
    ASSERT_TRUE(f.subfields()[0].getA(a));
    ASSERT_TRUE(f.subfields()[1].getI(b));
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, -42);
}

// Every record of `bytes` read both ways: decoded whole, and with the CVLS
// fields as stored bytes, each value then decoded with the same converter.
TEST(Iso8211Reader, RawValueFieldsGiveWhatTheDecodedRecordsGive) {
    Iso8211Writer damaged;
    damaged.describe("CELL", "CELL", "MODN!RCID!ROWI!COLI", "(A(4),I(6),2I(6))");
    damaged.describe("CVLS", "CELL VALUES", "*ELEVATION", "(B(16))", '2', '5');
    damaged.beginRecord();
    damaged.addField("CVLS", Iso8211Writer::bi16(7) + Iso8211Writer::bi16(-8));
    damaged.beginRecord();
    // Three bytes in a field of 2-byte values, with a good record on either side, so both ways of
    // reading have to agree on what becomes of the odd byte and of the records around it.
    damaged.addField("CVLS", Iso8211Writer::bi16(9) + "x");  // half a value
    damaged.beginRecord();
    damaged.addField("CVLS", Iso8211Writer::bi16(10));
    Iso8211Writer reused;
    reused.describe("CVLS", "CELL VALUES", "*ELEVATION", "(B(16))", '2', '5');
    reused.setReuseFirstDirectory(true);
    for (int16_t v : {1, 2, 3}) {
        reused.beginRecord();
        reused.addField("CVLS", Iso8211Writer::bi16(v) + Iso8211Writer::bi16(-v));
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"16-bit rows", fixture::makeCEL0({{1, -2, 300, -32768}, {32767, 0, -1, 5}, {}})},
        {"a value cut in half", damaged.bytes()},
        {"records reusing the first directory", reused.bytes()},
        {"32-bit rows through the 16-bit converter", fixture::makeFloatCEL0({{1.5f, -2.f}})},
    };
    sio_8211Converter_BI16 bi16;
    const sio_8211_converter_dictionary conv{{"ELEVATION", &bi16}};
    // Falls back to the stored bytes when there is no integer, so values the 16-bit converter
    // yields no integer for can still be compared between the two ways.
    const auto valueOf = [](const sc_Subfield& s) {
        int32_t v = 0;
        return s.getI(v) ? std::to_string(v) : "none:" + s.getRaw();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reader consumes its own stream, so the two can advance in step over the same bytes.
        std::istringstream decodedIn(c.bytes, std::ios::binary), rawIn(c.bytes, std::ios::binary);
        sio_8211Reader decoded(decodedIn, &conv), raw(rawIn, &conv);
        const size_t width = raw.repeatedValueWidth("CVLS");
        // The width is the step of the loop over the raw bytes below; a zero would keep that loop
        // from ending, so the test stops here. CELL, made of several different subfields, has no
        // single width and reports 0.
        ASSERT_NE(width, 0u);
        EXPECT_EQ(raw.repeatedValueWidth("CELL"), 0u);
        sc_Record a, b;
        std::vector<sio_8211Reader::RawField> fields;
        for (;;) {
            const bool more = decoded.readRecord(a);
            // Both readers must stop at the same record; whether they stopped for the same reason
            // is checked after the loop.
            ASSERT_EQ(raw.readRecord(b, "CVLS", fields), more);
            if (!more) break;
            std::vector<std::string> expected, got, otherA, otherB;
            for (const sc_Field& f : a.fields()) {
                if (f.getMnemonic() != "CVLS") {
                    otherA.push_back(f.getMnemonic());
                    continue;
                }
                for (const sc_Subfield& s : f.subfields()) expected.push_back(valueOf(s));
            }
            for (const sc_Field& f : b.fields()) otherB.push_back(f.getMnemonic());
            for (const auto& field : fields)
                for (size_t at = 0; at < field.size; at += width) {
                    sc_Subfield s;
                    // The bytes are stored before converting, so that valueOf has something to
                    // show if convert produces no integer.
                    s.setRaw(std::string(reinterpret_cast<const char*>(field.data + at), width));
                    bi16.convert(field.data + at, width, s);
                    got.push_back(valueOf(s));
                }
            EXPECT_EQ(got, expected);
            // CVLS was left out of otherA, so this also requires that a field delivered raw does
            // not appear among the record's decoded fields as well.
            EXPECT_EQ(otherB, otherA);
        }
        EXPECT_EQ(raw.failed(), decoded.failed());
    }
    // A field read only in decoded form cannot be asked for raw.
    std::istringstream in(fixture::makeCATD({{"IDEN", "I.DDF"}}), std::ios::binary);
    sio_8211Reader catalog(in, &conv);
    sc_Record r;
    std::vector<sio_8211Reader::RawField> fields;
    // A width of 0 is how a caller learns beforehand that a field has no raw form; asking for it
    // anyway makes readRecord return false even though the file has a record to give.
    EXPECT_EQ(catalog.repeatedValueWidth("CATD"), 0u);
    EXPECT_FALSE(catalog.readRecord(r, "CATD", fields));
}
