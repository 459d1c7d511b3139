// Damaged module files: each must end the reading cleanly with a failure,
// after delivering only the records that precede the damage.
#include "Iso8211Writer.h"
#include "sdts/sio_8211.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

using fixture::Iso8211Writer;

namespace {

// What one read of a byte string showed: valid is the reader's state before any data record is
// read, failed is its state after the last, and records counts those delivered in between.
struct Outcome {
    bool valid = false;
    bool failed = false;
    size_t records = 0;
};

// The BI16 converter is registered for ELEVATION because the cell cases store that subfield as
// 16-bit binary. For the other cases the entry has no effect.
Outcome readBytes(const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    sio_8211Converter_BI16 bi16;
    sio_8211_converter_dictionary conv{{"ELEVATION", &bi16}};
    sio_8211Reader reader(in, &conv);
    Outcome o;
    o.valid = reader.isValid();
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        sc_Record r;
        it.get(r);
        ++o.records;
    }
    // Must be asked after the loop, since damage in a data record is found only when the reader
    // gets there. Such a file is valid and failed at once.
    o.failed = reader.failed();
    return o;
}

// std::stoul throws when there is no leading digit, so this is meant for headers that are still
// intact at the given offset.
size_t number(const std::string& b, size_t at, size_t width) {
    return std::stoul(b.substr(at, width));
}

// Overwrites a fixed-width decimal without changing the size of the string, so all other offsets
// stay correct. Short values are padded with zeros, 10 in width 5 becoming "00010", and long ones
// keep only their last digits, 99999999 in width 3 becoming "999".
void putNumber(std::string& b, size_t at, size_t width, size_t value) {
    std::string s = std::to_string(value);
    s.insert(0, width > s.size() ? width - s.size() : 0, '0');
    b.replace(at, width, s.substr(s.size() - width));
}

// Offsets within the first data record.
size_t firstDataRecord(const std::string& b) {
    // The first five bytes hold the length of the descriptive record, which is also the offset of
    // the record right after it.
    return number(b, 0, 5);
}

// Three catalog entries give three data records, which the expected counts in the case table rely
// on.
std::string good() {
    return fixture::makeCATD({{"IDEN", "I.DDF"}, {"CEL0", "C.DDF"}, {"RSDF", "R.DDF"}});
}

// One data record per row, so damage to the last row leaves two records to deliver.
std::string goodCells() {
    return fixture::makeCEL0({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
}

// Builds a file with one described field and one data record. The format under test sits in the
// descriptive record, so a format that cannot be parsed makes the reader invalid before the
// payload is looked at.
std::string withFormat(const std::string& labels, const std::string& formats,
                       const std::string& payload) {
    Iso8211Writer w;
    w.describe("TEST", "TEST", labels, formats);
    w.beginRecord();
    w.addField("TEST", payload);
    return w.bytes();
}

// make builds the bytes when the case runs, so each case starts from a fresh file and can damage
// it freely.
struct Case {
    const char* name;
    std::function<std::string()> make;
    bool descriptiveOk;  // the descriptive record itself decodes
    size_t records;      // records delivered before the failure
};

}  // namespace

TEST(Iso8211Damaged, EveryCaseEndsWithAFailure) {
    const std::vector<Case> cases = {
        {"empty file", [] { return std::string(); }, false, 0},
        {"truncated leader", [] { return good().substr(0, 10); }, false, 0},
        {"leader only", [] { return good().substr(0, 24); }, false, 0},
        {"record length not digits",
         [] {
             auto b = good();
             b.replace(0, 5, "12a45");
             return b;
         },
         false, 0},
        {"record length beyond the file",
         [] {
             auto b = good();
             putNumber(b, 0, 5, 99999);
             return b;
         },
         false, 0},
        {"record length shorter than a leader",
         [] {
             auto b = good();
             // The leader alone takes 24 bytes, so a record length of 10 cannot be right.
             putNumber(b, 0, 5, 10);
             return b;
         },
         false, 0},
        {"field area address past the record",
         [] {
             auto b = good();
             // Bytes 12 to 16 of the leader hold the address at which the field area starts.
             putNumber(b, 12, 5, 99999);
             return b;
         },
         false, 0},
        {"field area address inside the leader",
         [] {
             auto b = good();
             putNumber(b, 12, 5, 3);
             return b;
         },
         false, 0},
        {"zero widths in the entry map",
         [] {
             auto b = good();
             // The entry map in bytes 20 to 23 gives the widths of the parts of a directory entry.
             // With zeros there, the directory cannot be divided into entries.
             b.replace(20, 4, "0000");
             return b;
         },
         false, 0},
        {"wrong leader identifier",
         [] {
             auto b = good();
             b[6] = 'X';
             return b;
         },
         false, 0},
        {"directory entry past the end",
         [] {
             auto b = good();
             // Bytes 20 and 21 are single digits: the widths of the length and position in each
             // directory entry.
             size_t lw = b[20] - '0', pw = b[21] - '0';
             // The directory starts at byte 24, and an entry is a 4-character tag, then the
             // length, then the position. With a length width of 3, the first position would start
             // at 24 + 4 + 3 = 31. putNumber cuts the value to as many nines as fit.
             putNumber(b, 24 + 4 + lw, pw, 99999999);
             return b;
         },
         false, 0},
        {"directory entry of absurd length",
         [] {
             auto b = good();
             size_t lw = b[20] - '0';
             putNumber(b, 24 + 4, lw, 99999999);
             return b;
         },
         false, 0},
        {"directory without its terminator",
         [] {
             auto b = good();
             // The field area begins right after the directory, so the byte before that address is
             // the directory's terminator.
             b[number(b, 12, 5) - 1] = 'Z';
             return b;
         },
         false, 0},
        {"descriptive field without its terminator",
         [] {
             auto b = good();
             // The last byte of the record is the terminator of its last field.
             b[number(b, 0, 5) - 1] = 'Z';
             return b;
         },
         false, 0},
        {"unclosed format controls",
         [] {
             // The payload is well formed, so only the missing parenthesis can cause the failure.
             // The literal is split because "\x1f1" would be read as one longer hex escape.
             return withFormat("A!B", "(A,I",
                               "x\x1f"
                               "1");
         },
         false, 0},
        {"format nesting too deep",
         [] { return withFormat("A", std::string(40, '(') + "A" + std::string(40, ')'), "x"); },
         false, 0},
        {"absurd format repetition", [] { return withFormat("A", "(99999A)", "x"); }, false, 0},
        {"bit width not in octets", [] { return withFormat("A", "(B(7))", "x"); }, false, 0},
        {"unknown format letter", [] { return withFormat("A", "(Q)", "x"); }, false, 0},
        {"fixed subfield longer than its field",
         [] { return withFormat("A!B", "(A(10),I(5))", "abc"); }, true, 0},
        {"odd bytes in a repeated binary field",
         [] {
             Iso8211Writer w;
             w.describe("CVLS", "CELL VALUES", "*ELEVATION", "(B(16))", '2', '5');
             w.beginRecord();
             // Three bytes hold one 16-bit value and half of another. The explicit length is
             // needed because the data contains zero bytes, which would otherwise end the string
             // early.
             w.addField("CVLS", std::string("\x00\x01\x00", 3));
             return w.bytes();
         },
         true, 0},
        {"data record truncated",
         [] {
             auto b = good();
             size_t first = firstDataRecord(b);
             // Adding the first data record's length to its offset gives the start of the second.
             // Cutting 30 bytes into that one leaves exactly one whole record to deliver.
             size_t second = first + number(b, first, 5);
             return b.substr(0, second + 30);
         },
         true, 1},
        {"data record leader truncated",
         [] {
             auto b = good();
             size_t first = firstDataRecord(b);
             return b.substr(0, first + 10);
         },
         true, 0},
        {"data directory entry past the end",
         [] {
             auto b = good();
             size_t r = firstDataRecord(b);
             size_t lw = b[r + 20] - '0', pw = b[r + 21] - '0';
             // Same entry layout as in the descriptive record, but counted from r, the start of
             // the first data record.
             putNumber(b, r + 24 + 4 + lw, pw, 99);
             return b;
         },
         true, 0},
        {"data field without its terminator",
         [] {
             auto b = good();
             size_t r = firstDataRecord(b);
             b[r + number(b, r, 5) - 1] = 'x';
             return b;
         },
         true, 0},
        {"field not described",
         [] {
             auto b = good();
             size_t r = firstDataRecord(b);
             size_t lw = b[r + 20] - '0', pw = b[r + 21] - '0';
             // Skips the 24-byte leader and the whole first entry of 4 + lw + pw bytes, so the tag
             // replaced is that of the second entry.
             b.replace(r + 24 + 4 + lw + pw, 4, "ZZZZ");
             return b;
         },
         true, 0},
        {"data leader identifier wrong",
         [] {
             auto b = good();
             // 'L' marks a descriptive record, so it is a known identifier in the wrong place
             // rather than an unknown letter.
             b[firstDataRecord(b) + 6] = 'L';
             return b;
         },
         true, 0},
        {"cells truncated in the last record",
         [] {
             auto b = goodCells();
             // The last leader still states the full length, so the missing three bytes show up as
             // a record running past the end of the file.
             return b.substr(0, b.size() - 3);
         },
         true, 2},
        {"many directory entries sharing one wide field",
         [] {
             std::string labels = "L0";
             for (int i = 1; i < 4000; ++i) labels += "!L" + std::to_string(i);
             Iso8211Writer w;
             w.describe("WIDE", "WIDE", labels, "");
             w.beginRecord();
             // Even an empty field yields a subfield for each label, so 5000 entries times 4000
             // labels would ask for 20 million values from a small file.
             for (int i = 0; i < 5000; ++i) w.addField("WIDE", "");
             return w.bytes();
         },
         true, 0},
        {"trailing garbage after the last record", [] { return good() + "garbage"; }, true, 3},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message, as all cases share the same three
        // expectations.
        SCOPED_TRACE(c.name);
        Outcome o = readBytes(c.make());
        EXPECT_EQ(o.valid, c.descriptiveOk);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.records, c.records);
    }
}

TEST(Iso8211Damaged, RandomBytesNeverDecode) {
    // The fixed seed makes each run use the same byte strings, so a failure can be repeated.
    // Lengths run from 0 to 2047, which includes inputs shorter than a leader.
    std::mt19937 rng(20261213);
    for (int i = 0; i < 500; ++i) {
        std::string b(rng() % 2048, '\0');
        for (char& ch : b) ch = static_cast<char>(rng());
        Outcome o = readBytes(b);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.records, 0u);
    }
}

TEST(Iso8211Damaged, ReaderStaysStoppedAfterAFailure) {
    auto b = good();
    size_t first = firstDataRecord(b);
    // Inserts the first 30 bytes of a data record before the complete, undamaged records. The
    // length in the cut leader now reaches into the copy that follows, so the first read fails
    // although good records come later.
    std::istringstream in(b.substr(0, first + 30) + b.substr(first), std::ios::binary);
    sio_8211Reader reader(in);
    ASSERT_TRUE(reader.isValid());
    sc_Record r;
    EXPECT_FALSE(reader.readRecord(r));
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(reader.error().empty());
    // A second call must not resynchronize on the intact records further on, since after a failure
    // the position in the stream can no longer be relied on.
    EXPECT_FALSE(reader.readRecord(r));
    sio_8211ForwardIterator it(reader);
    // An iterator made on a stopped reader is finished from the start, so a loop over it runs zero
    // times.
    EXPECT_TRUE(it.done());
    EXPECT_FALSE(it.get(r));
}

TEST(Iso8211Damaged, SharedFieldBytesCannotMultiplyValuesWithoutBound) {
    std::string labels = "L0";
    for (int i = 1; i < 4000; ++i) labels += "!L" + std::to_string(i);
    Iso8211Writer w;
    w.describe("WIDE", "WIDE", labels, "");
    w.beginRecord();
    for (int i = 0; i < 5000; ++i) w.addField("WIDE", "");
    // A legitimate wide record of the same description still reads.
    w.beginRecord();
    w.addField("WIDE", "");
    std::string bytes = w.bytes();
    std::istringstream in(bytes, std::ios::binary);
    sio_8211Reader reader(in);
    ASSERT_TRUE(reader.isValid());
    sc_Record r;
    EXPECT_FALSE(reader.readRecord(r));
    EXPECT_TRUE(reader.failed());
    // Checks the reason as well as the failure, so that stopping for some other cause does not
    // pass. The full message is printed on a mismatch.
    EXPECT_NE(reader.error().find("too many values"), std::string::npos) << reader.error();

    Iso8211Writer one;
    one.describe("WIDE", "WIDE", labels, "");
    one.beginRecord();
    // Split after the separator because b is a hex digit and would be taken into the escape.
    one.addField("WIDE",
                 "a\x1f"
                 "b");
    std::istringstream in2(one.bytes(), std::ios::binary);
    sio_8211Reader reader2(in2);
    ASSERT_TRUE(reader2.readRecord(r));
    ASSERT_NE(r.findField("WIDE"), nullptr);
    // Only two values are supplied, yet all 4000 labels get a subfield. A single wide record
    // therefore stays within the limit that the 5000 fields above exceed.
    EXPECT_EQ(r.findField("WIDE")->subfields().size(), 4000u);
}
