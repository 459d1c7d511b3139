// The DEM loader's record reader against the rule it keeps: a file is cut
// at every CR and LF, empty lines are dropped and longer lines come in
// pieces of at most the capacity. The files are several of the reader's
// blocks long, so that records, CR LF pairs and runs of empty lines fall
// across block edges.
#include "RecordReader.h"

#include "CartulonFixture.h"

#include "hostsupport/ZULHost.h"  // the error codes

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using cartulon::RecordReader;

std::vector<std::string> expectedRecords(const std::string& text, size_t capacity) {
    std::vector<std::string> records;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        for (size_t at = start; at < end; at += capacity)
            records.push_back(text.substr(at, std::min(capacity, end - at)));
        start = end + 1;
    }
    return records;
}

// Lines of random lengths (none, short, exactly the capacity, longer)
// with random line ends, NUL bytes and blanks among the characters.
std::string randomText(std::mt19937& random, size_t capacity, size_t length) {
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n"};
    std::uniform_int_distribution<int> kind(0, 5), end(0, 4), character(0, 40);
    std::string text;
    while (text.size() < length) {
        size_t n = 0;
        switch (kind(random)) {
            case 0: n = 0; break;
            case 1: n = capacity; break;
            case 2: n = capacity + 1; break;
            case 3: n = 3 * capacity + 7; break;
            default: n = std::uniform_int_distribution<size_t>(1, capacity)(random);
        }
        for (size_t i = 0; i < n; ++i) {
            const int c = character(random);
            text += c == 0 ? '\0' : c == 1 ? ' ' : static_cast<char>('0' + c % 10);
        }
        text += ends[end(random)];
    }
    return text;
}

struct ReadRecords {
    std::vector<std::string> records;
    std::vector<int64_t> starts;  // the reader's position before each record
    int lastError = 0;
};

ReadRecords readAll(RecordReader& reader, int32_t capacity) {
    ReadRecords got;
    std::vector<char> buffer(static_cast<size_t>(capacity));
    for (;;) {
        const int64_t before = reader.Tell();
        int32_t count = -1;
        got.lastError = reader.Next(buffer.data(), capacity, &count);
        if (got.lastError) break;
        got.records.emplace_back(buffer.data(), static_cast<size_t>(count));
        got.starts.push_back(before);
    }
    return got;
}

TEST(RecordReaderTest, RecordsAreTheLinesCutToTheCapacity) {
    std::mt19937 random(20261213);
    for (const size_t capacity : {1024u, 1u, 7u}) {
        SCOPED_TRACE(capacity);
        // Over four blocks of the reader; a last line with and without an end.
        for (const char* tail : {"", "12345\r", "x"}) {
            const std::string text = randomText(random, capacity, 300000) + tail;
            const std::string path = cartulontest::writeFile("records.txt", text);
            FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_TRUE(file);
            RecordReader reader(file);
            const ReadRecords got = readAll(reader, static_cast<int32_t>(capacity));
            EXPECT_EQ(got.lastError, VORN_ERR_FILE_EOF);
            const std::vector<std::string> expected = expectedRecords(text, capacity);
            ASSERT_EQ(got.records.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(got.records[i], expected[i]) << i;

            // A return to a position that Tell gave reads the same records
            // again: far back (another block) and near (the same block).
            for (const size_t k : {size_t{0}, got.records.size() / 2, got.records.size() - 1}) {
                ASSERT_EQ(reader.Seek(got.starts[k]), 0);
                std::vector<char> buffer(capacity);
                int32_t count = 0;
                ASSERT_EQ(reader.Next(buffer.data(), static_cast<int32_t>(capacity), &count), 0);
                EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(count)), expected[k]);
                if (k + 1 < expected.size()) {
                    ASSERT_EQ(reader.Next(buffer.data(), static_cast<int32_t>(capacity), &count),
                              0);
                    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(count)),
                              expected[k + 1]);
                }
            }
            std::fclose(file);
        }
    }
}

TEST(RecordReaderTest, AFileOfLineEndsHasNoRecords) {
    for (const std::string& text : {std::string(), std::string("\r\n\n\r\r", 5)}) {
        const std::string path = cartulontest::writeFile("records.txt", text);
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(file);
        RecordReader reader(file);
        char buffer[8];
        int32_t count = -1;
        EXPECT_EQ(reader.Next(buffer, 8, &count), VORN_ERR_FILE_EOF);
        EXPECT_EQ(count, 0);
        std::fclose(file);
    }
}

}  // namespace
