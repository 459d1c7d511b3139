// Files, paths, loader outputs and file dialogs through the library inside
// the probe module, with real files in a temporary folder.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn;

// The host's codes for a path it cannot convert and for an unknown Windows
// error.
constexpr int kBadFilePath = 9080;
constexpr int kUnknownWindowsError = 9081;

// Deletes a folder and everything in it.
void removeTree(const std::string& folder) {
    // The search data belongs to each call, so a recursive call for a subfolder does not disturb
    // the search of the folder around it.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Both entries come up in a search for "\*". Following "." would recurse into the same
            // folder without end, and ".." would delete the folder above.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                // DeleteFileA refuses a read-only file, so the attributes are reset first;
                // otherwise one such file would keep its folder from being removed.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(h, &found));
        // An open search handle keeps the folder in use, so it is closed before the folder itself
        // is removed.
        FindClose(h);
    }
    // RemoveDirectoryA takes an empty folder only, which is why it comes after the contents are
    // gone. Its result is ignored, so a file still held open leaves the folder behind without
    // failing a test.
    RemoveDirectoryA(folder.c_str());
}

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // Builds names from the process id and a counter shared by the objects of this process, so
    // that test programs running side by side and several folders in one program do not meet. A
    // name already taken costs one attempt, and after 100 attempts path_ stays empty.
    TempFolder() {
        char base[MAX_PATH] = "";
        GetTempPathA(sizeof base, base);
        static int serial = 0;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::string candidate = std::string(base) + "vornfiles" +
                                          std::to_string(GetCurrentProcessId()) + "_" +
                                          std::to_string(++serial);
            // CreateDirectoryA fails when the folder exists, so success means that this object
            // made it and may delete it later. Setting path_ also ends the loop.
            if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
        }
        // EXPECT rather than ASSERT: the fatal form returns from the function and cannot be used
        // in a constructor. A test therefore goes on even when no folder was made.
        EXPECT_FALSE(path_.empty());
    }
    ~TempFolder() {
        // With an empty path removeTree would search "\*", the root of the current drive, and
        // start deleting there. This check must stay.
        if (!path_.empty()) removeTree(path_);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    // Has no backslash at the end, so file() and the tests add one themselves. Empty means that no
    // folder was made.
    std::string path_;
};

// Replaces the file with exactly these bytes. Binary mode matters: text mode would turn "\n" into
// CR LF and spoil the line reader's cases. A failed ASSERT here leaves this helper only, and the
// calling test continues.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Returns the whole file unchanged, again in binary mode. A file that cannot be opened gives
// "<missing>", which keeps it apart from an empty file, whose result is "".
std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

// Lists files and subfolders alike, in the order in which Windows reports them. A folder that
// cannot be searched gives an empty list, the same as an empty folder.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

std::string strVar(const char* name) {
    data::StrVar* v = data::findStrVar(data::current(), name);
    return v ? data::strVarText(*v) : "<none>";
}

using FilesTest = ProbeTest;

// ---- the line reader -------------------------------------------------------------

struct LineCase {
    const char* what;
    std::string bytes;
    // Counts the terminating zero too: a size of 8 leaves room for 7 characters of the line.
    int32_t bufferSize;
    std::vector<std::pair<int, std::string>> lines;  // result and line of each call
};

// Each case lists the calls in order with their results: 0 for a line that ended, 60 for a piece
// cut by the buffer, 610 when nothing is left. With a buffer of 8, "0123456789" comes as "0123456"
// with 60, and the next call goes on with "789" and 0.
TEST_P(FilesTest, LineReaderSplitsLinesInEveryConvention) {
    auto open = PROBE_ROUTINE(*probe, OpenFileStream);
    auto readLine = PROBE_ROUTINE(*probe, ReadTextLineFromStream);
    auto close = PROBE_ROUTINE(*probe, CloseFileStream);
    // The cases with a buffer of 5 put the terminator at the edge: four characters fit, so "abc"
    // and CR fill the buffer and the byte after CR decides. An LF there belongs to the same line
    // end, while an "x" must open the next line. In the case of empty lines, "\n\r\n\r\r" counts
    // as LF, CR LF, CR and CR, which makes four lines.
    const LineCase cases[] = {
        {"CR LF then a last line without terminator",
         "ab\r\nx",
         64,
         {{0, "ab"}, {0, "x"}, {610, ""}}},
        {"a line longer than the buffer",
         "0123456789\nz\n",
         8,
         {{60, "0123456"}, {0, "789"}, {0, "z"}, {610, ""}}},
        {"CR as the last byte of a read, then x",
         "abc\rxyz",
         5,
         {{0, "abc"}, {0, "xyz"}, {610, ""}}},
        {"CR LF split between two reads", "abc\r\nxyz\n", 5, {{0, "abc"}, {0, "xyz"}, {610, ""}}},
        {"the three conventions mixed",
         "one\rtwo\nthree\r\nfour\r",
         64,
         {{0, "one"}, {0, "two"}, {0, "three"}, {0, "four"}, {610, ""}}},
        {"empty lines", "\n\r\n\r\r", 64, {{0, ""}, {0, ""}, {0, ""}, {0, ""}, {610, ""}}},
        {"an empty file", "", 64, {{610, ""}}},
    };
    TempFolder dir;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("lines.txt");
        writeFile(path, c.bytes);
        FILE* f = nullptr;
        // Mode 0 opens an existing file for reading; the later tests use mode 1 for writing.
        ASSERT_EQ(open(path.c_str(), 0, &f), 0);
        for (const auto& [expectedResult, expectedLine] : c.lines) {
            // Filled with '#' and made anew for each call, so a missing terminating zero or text
            // left from an earlier line cannot pass as a right answer. At the end of the file the
            // reader must still write an empty string and a length of 0.
            std::vector<char> buffer(static_cast<size_t>(c.bufferSize), '#');
            int32_t length = -1;
            EXPECT_EQ(readLine(f, buffer.data(), c.bufferSize, &length), expectedResult);
            EXPECT_EQ(std::string(buffer.data()), expectedLine);
            EXPECT_EQ(length, static_cast<int32_t>(expectedLine.size()));
        }
        EXPECT_EQ(close(f), 0);
    }
}

// The expected sizes are the length of the last complete line plus 10: "ab" gives 12 and "x" gives
// 11. Before the first line the size is 80, so that check has to come before any read.
TEST_P(FilesTest, LineReaderSizesItsReadsByTheLastLine) {
    auto open = PROBE_ROUTINE(*probe, OpenFileStream);
    auto readLine = PROBE_ROUTINE(*probe, ReadTextLineFromStream);
    auto chunk = PROBE_ROUTINE(*probe, LineReaderChunkSize);
    auto position = PROBE_ROUTINE(*probe, GetFileStreamPos);
    TempFolder dir;
    writeFile(dir.file("a.txt"), "ab\r\nx");
    FILE* f = nullptr;
    ASSERT_EQ(open(dir.file("a.txt").c_str(), 0, &f), 0);
    EXPECT_EQ(chunk(), 80);
    char line[64];
    // A null length pointer is accepted; the line is still delivered.
    ASSERT_EQ(readLine(f, line, sizeof line, nullptr), 0);
    EXPECT_EQ(chunk(), 12);
    int32_t at = -1;
    ASSERT_EQ(position(f, &at), 0);
    EXPECT_EQ(at, 4);  // just after the CR LF: what was read beyond it went back
    ASSERT_EQ(readLine(f, line, sizeof line, nullptr), 0);
    EXPECT_EQ(chunk(), 11);
    // A line cut by the buffer leaves the chunk size alone.
    writeFile(dir.file("b.txt"), "0123456789");
    FILE* g = nullptr;
    ASSERT_EQ(open(dir.file("b.txt").c_str(), 0, &g), 0);
    // A buffer of 4 takes "012" and answers 60. Were this piece counted as a line, the size would
    // become 13 instead of staying at 11.
    EXPECT_EQ(readLine(g, line, 4, nullptr), 60);
    EXPECT_EQ(chunk(), 11);
    std::fclose(f);
    std::fclose(g);
}

// A stream that cannot be moved, a pipe: every line is read once, with
// nothing read beyond it that would have to be put back.
TEST_P(FilesTest, LineReaderReadsAStreamThatCannotMove) {
    auto readLine = PROBE_ROUTINE(*probe, ReadTextLineFromStream);
    int ends[2];
    // Binary mode keeps the pipe from translating CR LF, so the reader sees the same bytes that
    // were written.
    ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
    const std::string bytes = "first\r\nsecond\nthird\rlast";
    // The 24 bytes fit into the pipe's 4096, so the write finishes although nobody is reading yet.
    ASSERT_EQ(_write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    // The reader sees the end of the data only once the writing end is closed. Left open, the call
    // after "last" would wait forever.
    _close(ends[1]);
    // From here the stream owns the descriptor, and fclose closes both.
    FILE* f = _fdopen(ends[0], "rb");
    ASSERT_TRUE(f);
    char line[64];
    for (const char* expected : {"first", "second", "third", "last"}) {
        int32_t length = -1;
        EXPECT_EQ(readLine(f, line, sizeof line, &length), 0) << expected;
        EXPECT_STREQ(line, expected);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(expected)));
    }
    EXPECT_EQ(readLine(f, line, sizeof line, nullptr), 610);
    std::fclose(f);
}

// ---- streams ------------------------------------------------------------------------

TEST_P(FilesTest, StreamsReadWriteAndMove) {
    auto open = PROBE_ROUTINE(*probe, OpenFileStream);
    auto close = PROBE_ROUTINE(*probe, CloseFileStream);
    auto read = PROBE_ROUTINE(*probe, ReadFileStream);
    auto readAll = PROBE_ROUTINE(*probe, ReadFileStreamAll);
    auto read64 = PROBE_ROUTINE(*probe, ReadFileStream64);
    auto write = PROBE_ROUTINE(*probe, WriteFileStream);
    auto write64 = PROBE_ROUTINE(*probe, WriteFileStream64);
    auto getPos = PROBE_ROUTINE(*probe, GetFileStreamPos);
    auto setPos = PROBE_ROUTINE(*probe, SetFileStreamPos);
    auto getPos64 = PROBE_ROUTINE(*probe, GetFileStreamPos64);
    auto setPos64 = PROBE_ROUTINE(*probe, SetFileStreamPos64);
    auto size = PROBE_ROUTINE(*probe, GetFileStreamSize);
    auto size64 = PROBE_ROUTINE(*probe, GetFileStreamSize64);
    auto atEnd = PROBE_ROUTINE(*probe, AtFileStreamEnd);
    TempFolder dir;
    const std::string path = dir.file("data.bin");

    // A non-null start value shows that a failed open sets the stream to null itself.
    FILE* f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(open(dir.file("missing.bin").c_str(), 0, &f), 606);
    EXPECT_EQ(f, nullptr);
    // The name alone has 260 characters, so the path is refused with 248 for its length, before
    // mode 1 could make a file.
    EXPECT_EQ(open((dir.path() + "\\" + std::string(260, 'n')).c_str(), 1, &f), 248);

    ASSERT_EQ(open(path.c_str(), 1, &f), 0);
    uint32_t n = 0;
    EXPECT_EQ(write(f, 10, "0123456789", &n), 0);
    EXPECT_EQ(n, 10u);
    uint64_t n64 = 7;
    // The count comes as a low and a high half: 1 and 1 ask for 4294967297 bytes. The call answers
    // 603, sets the count from 7 to 0 and writes nothing, as the size of 10 below confirms.
    EXPECT_EQ(write64(f, 1, 1, "x", &n64), 603);
    EXPECT_EQ(n64, 0u);
    int64_t bytes64 = 0;
    // The size is asked before the stream is closed, so bytes still waiting in its buffer have to
    // be counted.
    EXPECT_EQ(size64(f, &bytes64), 0);
    EXPECT_EQ(bytes64, 10);
    ASSERT_EQ(close(f), 0);
    EXPECT_EQ(readFile(path), "0123456789");

    ASSERT_EQ(open(path.c_str(), 0, &f), 0);
    char buf[16] = {};
    // Reading zero bytes succeeds with a count of 0 and is not taken for the end of the file.
    EXPECT_EQ(read(f, 0, buf, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(read(f, 4, buf, &n), 0);
    EXPECT_EQ(std::string(buf, 4), "0123");
    int32_t at = -1, total = -1;
    EXPECT_EQ(size(f, &total), 0);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(getPos(f, &at), 0);
    EXPECT_EQ(at, 4);  // measuring the size does not move the stream
    EXPECT_EQ(atEnd(f), 0);

    // Mode 2 is no mode: an error, and the stream stays.
    EXPECT_EQ(setPos(f, 1, 2), 605);
    EXPECT_EQ(getPos(f, &at), 0);
    EXPECT_EQ(at, 4);
    // The last argument chooses the origin: -1 is the start, 0 the current position and 1 the end.
    // In this file of 10 bytes the moves give 2, then 2 + 3 = 5, then 10 - 2 = 8.
    EXPECT_EQ(setPos(f, 2, -1), 0);
    EXPECT_EQ(getPos(f, &at), 0);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(setPos(f, 3, 0), 0);
    EXPECT_EQ(getPos(f, &at), 0);
    EXPECT_EQ(at, 5);
    EXPECT_EQ(setPos(f, -2, 1), 0);
    EXPECT_EQ(getPos(f, &at), 0);
    EXPECT_EQ(at, 8);
    // A target before the start of the file is refused with 605 and the stream stays at 8, which
    // the next read depends on.
    EXPECT_EQ(setPos(f, -20, -1), 605);

    // A short read: no error for ReadFileStream, 610 for ReadFileStreamAll.
    EXPECT_EQ(read(f, 8, buf, &n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(atEnd(f), 1);
    EXPECT_EQ(read(f, 8, buf, &n), 610);
    EXPECT_EQ(n, 0u);
    // Here the last argument is the high half of the position, not an origin as in
    // SetFileStreamPos. The stream stands at 10 and goes to 6, not to 16.
    ASSERT_EQ(setPos64(f, 6, 0), 0);
    // The high half starts at 9, so the check fails if the routine fills in only the low one.
    uint32_t low = 0, high = 9;
    EXPECT_EQ(getPos64(f, &low, &high), 0);
    EXPECT_EQ(low, 6u);
    EXPECT_EQ(high, 0u);
    // From position 6 there are 4 bytes left. ReadFileStreamAll calls that an error, yet it still
    // reports how many bytes it did read.
    EXPECT_EQ(readAll(f, 8, buf, &n), 610);
    EXPECT_EQ(n, 4u);
    ASSERT_EQ(setPos(f, 0, -1), 0);
    EXPECT_EQ(read64(f, 3, 0, buf, &n64), 0);
    EXPECT_EQ(n64, 3u);
    // A high half of 1 asks for more than 4 GB and is refused with 603, as in the write above.
    EXPECT_EQ(read64(f, 3, 1, buf, &n64), 603);
    EXPECT_EQ(close(f), 0);
}

// Asking for the size or the end in the middle of a read leaves the stream
// where it was: the next bytes read are the ones after those already read.
TEST_P(FilesTest, SizeAndEndLeaveTheStreamWhereItWas) {
    auto open = PROBE_ROUTINE(*probe, OpenFileStream);
    auto close = PROBE_ROUTINE(*probe, CloseFileStream);
    auto read = PROBE_ROUTINE(*probe, ReadFileStream);
    auto write = PROBE_ROUTINE(*probe, WriteFileStream);
    auto getPos = PROBE_ROUTINE(*probe, GetFileStreamPos);
    auto setPos = PROBE_ROUTINE(*probe, SetFileStreamPos);
    auto size64 = PROBE_ROUTINE(*probe, GetFileStreamSize64);
    auto atEnd = PROBE_ROUTINE(*probe, AtFileStreamEnd);
    TempFolder dir;
    const std::string path = dir.file("data.bin");
    std::string bytes;
    // The characters run from '!' to 'z' before they repeat, so within the first 12 bytes each one
    // differs and a block read from the wrong place cannot look right.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>('!' + i % 90);
    writeFile(path, bytes);

    struct Query {
        const char* what;
        // Asks one question of a stream in the middle of its reads. It takes the stream as an
        // argument because each query gets a freshly opened one.
        std::function<void(FILE*)> ask;
    };
    const Query queries[] = {
        {"GetFileStreamSize64",
         [&](FILE* f) {
             int64_t n = -1;
             EXPECT_EQ(size64(f, &n), 0);
             EXPECT_EQ(n, 100);
         }},
        {"AtFileStreamEnd", [&](FILE* f) { EXPECT_EQ(atEnd(f), 0); }},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.what);
        FILE* f = nullptr;
        ASSERT_EQ(open(path.c_str(), 0, &f), 0);
        char buf[8] = {};
        uint32_t n = 0;
        // Reads the blocks at 0, 4 and 8 with the question after each. The position is checked at
        // once, and the next block shows that the buffered data still agrees with it.
        for (int at = 0; at < 12; at += 4) {
            ASSERT_EQ(read(f, 4, buf, &n), 0);
            EXPECT_EQ(std::string(buf, n), bytes.substr(static_cast<size_t>(at), 4));
            q.ask(f);
            int32_t position = -1;
            EXPECT_EQ(getPos(f, &position), 0);
            EXPECT_EQ(position, at + 4);
        }
        EXPECT_EQ(close(f), 0);
    }

    // A stream that writes: what is still buffered counts, and writing goes
    // on where it was.
    FILE* f = nullptr;
    // Opening for writing empties the file: the 100 bytes from above are gone, and the size after
    // the write is 10.
    ASSERT_EQ(open(path.c_str(), 1, &f), 0);
    uint32_t n = 0;
    ASSERT_EQ(write(f, 10, "0123456789", &n), 0);
    int64_t total = -1;
    EXPECT_EQ(size64(f, &total), 0);
    EXPECT_EQ(total, 10);
    // A stream that writes is at its end right after its last byte, position 10 of 10; moved back
    // to 2 it is not.
    EXPECT_EQ(atEnd(f), 1);
    ASSERT_EQ(setPos(f, 2, -1), 0);
    EXPECT_EQ(size64(f, &total), 0);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(atEnd(f), 0);
    // Overwrites bytes 2 and 3 in place, so the size stays 10 and "23" becomes "ab" in the final
    // contents.
    ASSERT_EQ(write(f, 2, "ab", &n), 0);
    EXPECT_EQ(size64(f, &total), 0);
    EXPECT_EQ(total, 10);
    ASSERT_EQ(close(f), 0);
    EXPECT_EQ(readFile(path), "01ab456789");
}

// ---- paths ----------------------------------------------------------------------------

TEST_P(FilesTest, EscapesUncPaths) {
    // The two leading backslashes and the one after the server name are doubled; later ones stay.
    // A result of 3 means the path was escaped, 0 that it is no UNC path and -1 that it was
    // refused. It is no count of added characters: "\\srv" gains only two and also gives 3.
    auto escape = PROBE_ROUTINE(*probe, EscapeUNCPath);
    struct Case {
        std::string in;
        int result;
        std::string out;
    };
    // Escaping would add 3 characters to these 257 and make 260, too long for a path. The routine
    // refuses and leaves the text as it was.
    const std::string longUnc = "\\\\srv\\" + std::string(251, 'a');  // 257 characters
    const Case cases[] = {
        {"\\\\srv\\share\\f", 3, "\\\\\\\\srv\\\\share\\f"},
        {"\\\\srv", 3, "\\\\\\\\srv"},
        {"C:\\data\\f", 0, "C:\\data\\f"},
        {"\\data", 0, "\\data"},
        {longUnc, -1, longUnc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char path[FILE_PATH_BUFFER_SIZE];
        std::strcpy(path, c.in.c_str());
        EXPECT_EQ(escape(path), c.result);
        EXPECT_EQ(std::string(path), c.out);
    }
}

// In Vorn's form colons separate the parts, a partial path with folders starts with a colon, and a
// path that ends in a colon names a folder. A bare file name looks the same in both forms, and a
// UNC path keeps its leading "\\srv".
TEST_P(FilesTest, ConvertsBetweenWindowsAndVornForms) {
    auto toHost = PROBE_ROUTINE(*probe, ConvertToHostPath);
    auto toNative = PROBE_ROUTINE(*probe, ConvertToNativePath);
    // Pairs that convert into each other.
    const std::pair<const char*, const char*> pairs[] = {
        {"C:\\data\\run.dat", "C:data:run.dat"},
        {"C:\\", "C:"},
        {"C:\\data\\", "C:data:"},
        {"\\\\srv\\share\\run.dat", "\\\\srv:share:run.dat"},
        {"\\\\srv\\share\\", "\\\\srv:share:"},
        {"data\\run.dat", ":data:run.dat"},
        {"run.dat", "run.dat"},
    };
    for (const auto& [windows, vorn] : pairs) {
        SCOPED_TRACE(windows);
        // Conversion works in place and may lengthen the text, as "data\run.dat" becomes
        // ":data:run.dat". The caller must therefore hand over a full-size buffer, not one cut to
        // the string.
        char path[FILE_PATH_BUFFER_SIZE];
        std::strcpy(path, windows);
        ASSERT_EQ(toHost(path), 0);
        EXPECT_STREQ(path, vorn);
        ASSERT_EQ(toHost(path), 0);  // already in Vorn's form
        EXPECT_STREQ(path, vorn);
        ASSERT_EQ(toNative(path), 0);
        EXPECT_STREQ(path, windows);
        ASSERT_EQ(toNative(path), 0);  // already in Windows form
        EXPECT_STREQ(path, windows);
    }
    char path[FILE_PATH_BUFFER_SIZE];
    // Forward slashes are taken as separators on the way to Vorn's form, though they do not come
    // back: the other direction writes backslashes.
    std::strcpy(path, "C:/data/run.dat");
    ASSERT_EQ(toHost(path), 0);
    EXPECT_STREQ(path, "C:data:run.dat");

    // Paths that the other form cannot express are refused and left alone.
    const char* refusedToHost[] = {"\\data\\f", "C:data\\f", "C:\\a:b\\f"};
    // These are a path from the root without a drive, a path relative to a drive's current folder,
    // and a name with a colon inside, which would read as a separator.
    for (const char* p : refusedToHost) {
        std::strcpy(path, p);
        EXPECT_EQ(toHost(path), kBadFilePath) << p;
        EXPECT_STREQ(path, p);
    }
    const char* refusedToNative[] = {"Disk:data:f", "::f"};
    // "Disk" is longer than a drive letter, so a path that starts with it has no Windows form.
    for (const char* p : refusedToNative) {
        std::strcpy(path, p);
        EXPECT_EQ(toNative(path), kBadFilePath) << p;
        EXPECT_STREQ(path, p);
    }
    // A result that would not fit the buffer.
    const std::string relative = std::string(130, 'a') + "\\" + std::string(128, 'b');
    // The path has 130 + 1 + 128 = 259 characters, and the leading colon of a partial path would
    // make it 260.
    std::strcpy(path, relative.c_str());
    EXPECT_EQ(toHost(path), 248);
    EXPECT_EQ(std::string(path), relative);
}

// A path that ends in a separator has an empty leaf, which is no error, but it does not count as a
// full file path. IsFullFilePath answers 1, 0 or an error code, so a caller must not treat a
// nonzero result as yes.
TEST_P(FilesTest, LeavesAndFullPaths) {
    auto leafOf = PROBE_ROUTINE(*probe, ExtractFileLeaf);
    auto isFull = PROBE_ROUTINE(*probe, IsFullFilePath);
    struct Case {
        const char* path;
        int leafResult;
        const char* leaf;
        int full;
    };
    const Case cases[] = {
        {"C:\\data\\run.dat", 0, "run.dat", 1},
        {"C:data:run.dat", 0, "run.dat", 1},
        {"\\\\srv\\share\\run.dat", 0, "run.dat", 1},
        {"C:\\data\\", 0, "", 0},
        {"data\\run.dat", 0, "run.dat", 0},
        {"run.dat", 0, "run.dat", 0},
        {"Disk:data:f", 0, "f", 1},  // Vorn's form needs no conversion here
        {"\\data\\f", kBadFilePath, "", kBadFilePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The old text must disappear even when the call fails: the path without a drive leaves an
        // empty leaf, not "old".
        char leaf[TEXT_BUFFER_SIZE] = "old";
        EXPECT_EQ(leafOf(c.path, leaf), c.leafResult);
        EXPECT_STREQ(leaf, c.leaf);
        EXPECT_EQ(isFull(c.path), c.full);
    }
    char leaf[TEXT_BUFFER_SIZE] = "old";
    const std::string longLeaf = "C:\\" + std::string(256, 'f');
    // A leaf of 256 characters is refused as a whole with 2006 and not cut to fit.
    EXPECT_EQ(leafOf(longLeaf.c_str(), leaf), 2006);
    EXPECT_STREQ(leaf, "");
}

TEST_P(FilesTest, SplitsJoinsAndBuildsFullPaths) {
    auto split = PROBE_ROUTINE(*probe, SplitFullPath);
    auto join = PROBE_ROUTINE(*probe, JoinFolderAndFile);
    auto build = PROBE_ROUTINE(*probe, BuildFullFilePath);
    char folder[FILE_PATH_BUFFER_SIZE], file[TEXT_BUFFER_SIZE], full[FILE_PATH_BUFFER_SIZE];

    // Both parts come back in Windows form whichever form went in, and the folder keeps its final
    // backslash.
    ASSERT_EQ(split("C:\\data\\run.dat", folder, file), 0);
    EXPECT_STREQ(folder, "C:\\data\\");
    EXPECT_STREQ(file, "run.dat");
    ASSERT_EQ(split("C:data:run.dat", folder, file), 0);
    EXPECT_STREQ(folder, "C:\\data\\");
    EXPECT_STREQ(file, "run.dat");
    // A name without a folder cannot be split; the folder is emptied so that the value of the call
    // before does not linger.
    EXPECT_EQ(split("run.dat", folder, file), kBadFilePath);
    EXPECT_STREQ(folder, "");

    // Exactly one separator ends up between folder and file, whether or not the folder brings its
    // own. The leading colon in ":sub:run.dat" marks a partial path and is not doubled either.
    ASSERT_EQ(join("C:\\data", "run.dat", full), 0);
    EXPECT_STREQ(full, "C:\\data\\run.dat");
    ASSERT_EQ(join("C:\\data\\", "run.dat", full), 0);
    EXPECT_STREQ(full, "C:\\data\\run.dat");
    ASSERT_EQ(join("C:data", ":sub:run.dat", full), 0);
    EXPECT_STREQ(full, "C:\\data\\sub\\run.dat");
    // 7 characters of folder, a backslash and 255 of name make 263, too many for a path.
    EXPECT_EQ(join("C:\\data", std::string(255, 'r').c_str(), full), 248);

    // The symbolic path that the cases below refer to; "HOME" finds it as well, so case does not
    // matter.
    setSymbolicPath("home", "C:\\data\\home");
    struct Case {
        const char* symbolic;
        const char* file;
        int result;
        // Null where only the error code is checked and the content of the buffer is left open.
        // With an empty symbolic path and no full file path, the result is 606 and the file text
        // is handed back as given.
        const char* full;
    };
    const Case cases[] = {
        {"home", "run.dat", 0, "C:\\data\\home\\run.dat"},
        {"HOME", ":sub:run.dat", 0, "C:\\data\\home\\sub\\run.dat"},
        {"home", "D:\\other\\run.dat", 0, "D:\\other\\run.dat"},
        {"home", "D:other:run.dat", 0, "D:\\other\\run.dat"},
        {"", "D:\\other\\run.dat", 0, "D:\\other\\run.dat"},
        {"", "run.dat", 606, "run.dat"},
        {"", "C:\\data\\", 606, "C:\\data\\"},
        {"home", "C:\\data\\", kBadFilePath, nullptr},
        {"nowhere", "run.dat", data::ERR_NO_SYMBOLIC_PATH, nullptr},
        {"home", "\\run.dat", kBadFilePath, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbolic) + " + " + c.file);
        // A known start value, so an answer left over from the previous case cannot pass for a new
        // one.
        std::strcpy(full, "?");
        EXPECT_EQ(build(c.symbolic, c.file, full), c.result);
        if (c.full) {
            EXPECT_STREQ(full, c.full);
        }
    }
}

// Both routines answer just 1 or 0. A path that is malformed or too long gives 0 rather than an
// error code, a file is not a folder and a folder is not a file. A folder is found with or without
// its final backslash.
TEST_P(FilesTest, ExistenceOfFilesAndFolders) {
    auto fileExists = PROBE_ROUTINE(*probe, FileExistsAt);
    auto folderExists = PROBE_ROUTINE(*probe, FolderExistsAt);
    TempFolder dir;
    writeFile(dir.file("f.dat"), "x");
    char vornForm[FILE_PATH_BUFFER_SIZE];
    std::strcpy(vornForm, dir.file("f.dat").c_str());
    ASSERT_EQ(PROBE_ROUTINE(*probe, ConvertToHostPath)(vornForm), 0);
    struct Case {
        std::string path;
        int file;
        int folder;
    };
    const Case cases[] = {
        {dir.file("f.dat"), 1, 0},
        {vornForm, 1, 0},
        {dir.path(), 0, 1},
        {dir.path() + "\\", 0, 1},
        {dir.file("none.dat"), 0, 0},
        // Paths that cannot be converted name nothing.
        {"Disk:data:f.dat", 0, 0},
        {"::f.dat", 0, 0},
        {std::string(300, 'p'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileExists(c.path.c_str()), c.file);
        EXPECT_EQ(folderExists(c.path.c_str()), c.folder);
    }
}

// ---- making files ---------------------------------------------------------------------

TEST_P(FilesTest, CreatesAndRemovesFiles) {
    // The second argument allows overwriting. Without it an existing file gives 609 and keeps its
    // contents; with it the file becomes empty.
    auto create = PROBE_ROUTINE(*probe, CreateNewFile);
    auto remove = PROBE_ROUTINE(*probe, RemoveFile);
    TempFolder dir;
    const std::string path = dir.file("new.dat");
    EXPECT_EQ(create(path.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(readFile(path), "");
    writeFile(path, "keep me");
    EXPECT_EQ(create(path.c_str(), 0, 0, 0), 609);
    EXPECT_EQ(readFile(path), "keep me");
    EXPECT_EQ(create(path.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(readFile(path), "");
    // After the overwrite the folder holds this one name, so no helper file remains.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"new.dat"});
    // Missing folders are not created, even with overwriting allowed; the call answers 608.
    EXPECT_EQ(create(dir.file("no folder\\new.dat").c_str(), 1, 0, 0), 608);

    EXPECT_EQ(remove(path.c_str()), 0);
    EXPECT_EQ(readFile(path), "<missing>");
    EXPECT_EQ(remove(path.c_str()), 608);
}

// When the new file cannot take the old one's place, the old one stays as it
// was and nothing else is left behind.
TEST_P(FilesTest, OverwriteKeepsTheOldFileWhenItFails) {
    auto create = PROBE_ROUTINE(*probe, CreateNewFile);
    TempFolder dir;

    // A folder so deep that no second name fits beside the file.
    std::string deep = dir.path();
    // Adds folders until the path has 246 characters. A step of 40 plus its backslash is taken
    // only while more than 42 remain, so at least 2 are left for the next one. With 43 left, 41
    // are used, and the last folder gets a one-letter name. CreateDirectoryA takes ordinary paths
    // only up to about 248 characters, so the folder itself can still be made.
    while (deep.size() < 246) {
        const size_t remaining = 246 - deep.size();
        const size_t length = remaining > 42 ? 40 : (remaining > 1 ? remaining - 1 : 1);
        deep += "\\" + std::string(length, 'd');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    // "\f.dat" brings the path to 252 characters, still valid, while a name beside it could have
    // at most 12.
    const std::string cramped = deep + "\\f.dat";
    ASSERT_LT(cramped.size(), 260u);
    writeFile(cramped, "old data");
    // Only the failure counts here, not its code; what matters is that the contents and the list
    // of names are unchanged.
    EXPECT_NE(create(cramped.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(readFile(cramped), "old data");
    EXPECT_EQ(folderEntries(deep), std::vector<std::string>{"f.dat"});

    // A file that someone holds open without sharing cannot be replaced.
    const std::string held = dir.file("held.dat");
    writeFile(held, "old data");
    // A share mode of 0 denies other opens of the file, for reading, writing and deleting, as long
    // as the handle lives.
    HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_NE(create(held.c_str(), 1, 0, 0), 0);
    // Has to come before readFile, which could not open the file while this handle denies sharing,
    // and before the temporary folder is deleted.
    CloseHandle(h);
    EXPECT_EQ(readFile(held), "old data");
    auto entries = folderEntries(dir.path());
    EXPECT_EQ(entries.size(), 2u);  // the deep folder and held.dat
    for (const std::string& e : entries) EXPECT_EQ(e.find(".tmp"), std::string::npos) << e;
}

TEST_P(FilesTest, CreateNewFileNeedsVorn313AtTheOldLevels) {
    // The module is unloaded, the host version set to 3.12 and the module loaded again, so the new
    // one starts under that version. Routines must be fetched after this point, since addresses
    // from the old module are no longer valid.
    probe.reset();
    ASSERT_TRUE(setHostVersion(3, 1, 2));
    probe = loadProbe(level());
    ASSERT_TRUE(probe);
    TempFolder dir;
    const std::string path = dir.file("new.dat");
    // The old levels answer 163 and must not touch the disk, hence the check for "<missing>". The
    // other levels create the file under the same host.
    EXPECT_EQ(PROBE_ROUTINE(*probe, CreateNewFile)(path.c_str(), 0, 0, 0), oldLevel() ? 163 : 0);
    EXPECT_EQ(readFile(path), oldLevel() ? "<missing>" : "");
}

TEST_P(FilesTest, WindowsErrorsAsVornCodes) {
    const std::pair<int32_t, int32_t> table[] = {
        {0, 0},
        {ERROR_FILE_NOT_FOUND, 608},
        {ERROR_PATH_NOT_FOUND, 608},
        {ERROR_ACCESS_DENIED, 606},
        {ERROR_SHARING_VIOLATION, 606},
        {ERROR_FILE_EXISTS, 609},
        {ERROR_ALREADY_EXISTS, 609},
        {ERROR_HANDLE_EOF, 610},
        {ERROR_DISK_FULL, 604},
        {ERROR_READ_FAULT, 603},
        {ERROR_NEGATIVE_SEEK, 605},
        {ERROR_NOT_ENOUGH_MEMORY, 1},
        {ERROR_FILENAME_EXCED_RANGE, 248},
        {0x3003, 248},  // the dialogs' buffer-too-small
        {12345, kUnknownWindowsError},
    };
    // Several Windows errors share one code, so the conversion cannot be undone: 606 may stand for
    // denied access or a sharing violation. A number without an entry, such as 12345, gives the
    // host's unknown error.
    auto convert = PROBE_ROUTINE(*probe, WindowsErrorToVornError);
    for (const auto& [windows, vorn] : table) EXPECT_EQ(convert(windows), vorn) << windows;
    auto last = PROBE_ROUTINE(*probe, QVGetLastError);
    // The error is set directly before the call, as other Windows calls in between could replace
    // it. The routine passes it through the same conversion.
    SetLastError(ERROR_FILE_EXISTS);
    EXPECT_EQ(last(), 609);
}

// ---- loader waves and outputs ------------------------------------------------------

struct LoaderWaveCase {
    int32_t firstFailure;  // what Vorn answers to the first attempt
    // True when a second attempt under a repaired name is expected, false when the first failure
    // is final.
    bool renamed;
};

TEST_P(FilesTest, MakeLoaderWaveRepairsTheNameUnlessMemoryOrAnExistingWaveFailed) {
    auto make = PROBE_ROUTINE(*probe, MakeLoaderWave);
    auto numType = PROBE_ROUTINE(*probe, GetWaveNumType);
    // Only no memory (1) and an existing wave (27) end the call at once;
    // every other code, the stand-in's own name codes or any other that a
    // host gives for a name it refuses, is retried under a repaired name.
    const LoaderWaveCase cases[] = {
        {data::ERR_BAD_NAME, true},
        {data::ERR_NAME_IN_USE, true},
        {2006, true},
        {1, false},
        {27, false},
    };
    for (const LoaderWaveCase& c : cases) {
        SCOPED_TRACE(c.firstFailure);
        // Waves and history of the previous case are dropped; otherwise X_2ab would already exist
        // and the history would hold older lines.
        data::resetData();
        clearHistory();
        std::vector<std::string> asked;
        // Stands in for the host's wave-making service. The items are the address for the handle,
        // the name, the number of rows, the number type and the overwrite flag. It records each
        // name asked for, fails the first request with the code of the case and really creates the
        // wave on the next.
        setCallbackService(42, [&](CallbackCall& call) -> ZULResult {
            auto* out = reinterpret_cast<WaveHandle*>(call.items[0]);
            *out = nullptr;
            asked.push_back(reinterpret_cast<const char*>(call.items[1]));
            // The name has been recorded already, so a size of 1 means the first attempt.
            if (asked.size() == 1) return c.firstFailure;
            data::Wave* made = nullptr;
            const int32_t err = data::createWave(
                data::current(), asked.back(), static_cast<int32_t>(call.items[3]),
                {static_cast<int32_t>(call.items[2]), 0, 0, 0}, call.items[4] != 0, &made);
            if (err == 0) *out = made->handle;
            return err;
        });
        // The name is input and output: after a repair the caller finds "X_2ab" here, the name
        // under which the wave exists.
        char name[NAME_BUFFER_SIZE] = "2ab";
        WaveHandle wave = nullptr;
        const int err = make(3, name, 5, LOADER_WAVE_DOUBLE, &wave);
        const std::string h = history();
        if (c.renamed) {
            EXPECT_EQ(err, 0);
            EXPECT_STREQ(name, "X_2ab");
            EXPECT_EQ(asked, (std::vector<std::string>{"2ab", "X_2ab"}));
            ASSERT_TRUE(wave);
            EXPECT_EQ(numType(wave), NT_FP64);
            EXPECT_EQ(data::findWave(data::current(), "X_2ab")->handle, wave);
            EXPECT_EQ(h, "Name conflict making 2ab, name changed to X_2ab\r");
        } else {
            // When the call ends at once the code comes back unchanged, the name is not touched
            // and no handle is returned. The history then gets the error line instead of the line
            // about a changed name.
            EXPECT_EQ(err, c.firstFailure);
            EXPECT_STREQ(name, "2ab");
            EXPECT_EQ(asked, std::vector<std::string>{"2ab"});
            EXPECT_EQ(wave, nullptr);
            EXPECT_EQ(h.find("Name conflict"), std::string::npos);
            EXPECT_EQ(h, "Error making 2ab\r");
        }
    }
}

TEST_P(FilesTest, MakeLoaderWaveWithTheHostsOwnNames) {
    auto make = PROBE_ROUTINE(*probe, MakeLoaderWave);
    auto numType = PROBE_ROUTINE(*probe, GetWaveNumType);
    // A name of 31 characters that Vorn refuses: "X_" and the name are cut
    // back to 31 characters, and nothing is written beyond the buffer.
    struct Guarded {
        // Name and guard are char arrays, so the guard follows without a gap and a write one byte
        // too far changes a '#'.
        char name[NAME_BUFFER_SIZE];
        char after[8];
    } g;
    std::memset(&g, '#', sizeof g);
    const std::string refused = "a;" + std::string(29, 'b');
    // The extra byte copies the terminating zero, which the '#' filling would otherwise lack.
    std::memcpy(g.name, refused.c_str(), refused.size() + 1);
    WaveHandle wave = nullptr;
    ASSERT_EQ(make(0, g.name, 4, 0, &wave), 0);
    // The ';' turns into '_' and "X_" goes in front, giving 33 characters. Cut to 31, four of them
    // are "X_a_" and 27 of the 29 b's remain.
    const std::string expected = "X_a_" + std::string(27, 'b');
    EXPECT_EQ(std::string(g.name), expected);
    EXPECT_EQ(std::string(g.after, sizeof g.after), std::string(8, '#'));
    EXPECT_EQ(numType(wave), NT_FP32);
    EXPECT_EQ(history(),
              "Name conflict making " + refused + ", name changed to " + expected + "\r");

    // A wave that exists is overwritten with the flag, else refused quietly
    // with 0x40.
    clearHistory();
    char name[NAME_BUFFER_SIZE] = "w";
    ASSERT_EQ(make(0, name, 3, 0, &wave), 0);
    // The name is valid but taken, so there is no second attempt under another name, and the quiet
    // flag keeps the error out of the history.
    EXPECT_EQ(make(0, name, 3, LOADER_WAVE_QUIET, &wave), 27);
    EXPECT_EQ(history(), "");
    // The wave was single precision before, so the double type shows that the existing wave was
    // really replaced under its own name.
    EXPECT_EQ(make(0, name, 3, LOADER_WAVE_OVERWRITE | LOADER_WAVE_DOUBLE, &wave), 0);
    EXPECT_EQ(numType(wave), NT_FP64);
    EXPECT_STREQ(name, "w");
}

TEST_P(FilesTest, LoaderOutputsAsVariables) {
    auto outputs = PROBE_ROUTINE(*probe, SetLoaderOutputsAsVars);
    TempFolder dir;
    char vornFolder[FILE_PATH_BUFFER_SIZE];
    // S_path is expected in Vorn's form with a colon at the end, so the expected folder is made
    // from the Windows path with its final backslash.
    std::strcpy(vornFolder, (dir.path() + "\\").c_str());
    ASSERT_EQ(PROBE_ROUTINE(*probe, ConvertToHostPath)(vornFolder), 0);
    struct Case {
        std::string fullPath;
        std::string path;  // "<none>" when S_path is not made
        std::string fileName;
    };
    const Case cases[] = {
        {dir.file("run.dat"), vornFolder, "run.dat"},
        {std::string(vornFolder) + "run.dat", vornFolder, "run.dat"},
        {"C:\\no such folder here\\run.dat", "<none>", "run.dat"},
        {"run.dat", "<none>", "run.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullPath);
        data::resetData();
        EXPECT_EQ(outputs(c.fullPath.c_str(), 2, "w0;w1;"), 0);
        EXPECT_EQ(strVar("S_path"), c.path);
        EXPECT_EQ(strVar("S_fileName"), c.fileName);
        EXPECT_EQ(strVar("S_waveNames"), "w0;w1;");
        data::NumVar* flag = data::findNumVar(data::current(), "V_flag");
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->re, 2.0);
    }
}

// The example of a loader's full path: S_path only once the folder exists.
TEST_P(FilesTest, LoaderOutputsForADriveFolder) {
    auto outputs = PROBE_ROUTINE(*probe, SetLoaderOutputsAsVars);
    const char* folder = "C:\\data";
    // The machine may have this folder already. Then the part without a folder is skipped, and
    // nothing is created or removed.
    const bool existed = GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES;
    if (!existed) {
        EXPECT_EQ(outputs("C:\\data\\run.dat", 1, "run;"), 0);
        EXPECT_EQ(strVar("S_path"), "<none>");
        EXPECT_EQ(strVar("S_fileName"), "run.dat");
        ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    }
    // Clears the variables of the first part, so the values below come from the second call.
    data::resetData();
    EXPECT_EQ(outputs("C:\\data\\run.dat", 1, "run;"), 0);
    EXPECT_EQ(strVar("S_path"), "C:data:");
    EXPECT_EQ(strVar("S_fileName"), "run.dat");
    // Removes the folder only if this test made it, and RemoveDirectoryA would refuse it if
    // something had been put inside.
    if (!existed) RemoveDirectoryA(folder);
}

// With the operation flag the outputs go through Vorn's output-variable
// services (not at level 2, which has none, and not below Vorn 5.00 for the
// host-dependent variant).
TEST_P(FilesTest, LoaderOutputsAsOperationOutputs) {
    std::vector<std::string> sent;
    // Services 188 and 189 take a number and a string. The two replacements only record what
    // arrives and answer 0, so no variable is made through them and the tests can tell the two
    // routes apart.
    setCallbackService(188, [&](CallbackCall& call) -> ZULResult {
        sent.push_back(std::string("num ") + reinterpret_cast<const char*>(call.items[0]) + "=" +
                       std::to_string(*reinterpret_cast<const double*>(call.items[1])));
        return 0;
    });
    setCallbackService(189, [&](CallbackCall& call) -> ZULResult {
        sent.push_back(std::string("str ") + reinterpret_cast<const char*>(call.items[0]) + "=" +
                       reinterpret_cast<const char*>(call.items[1]));
        return 0;
    });
    EXPECT_EQ(PROBE_ROUTINE(*probe, SetLoaderOutputs)(1, "C:\\nowhere at all\\r.dat", 1, "r;"), 0);
    // Order counts in this comparison: the strings come before the number. S_path is missing
    // because the folder does not exist, and std::to_string writes six decimals, hence "1.000000".
    const std::vector<std::string> viaOutputs = {"str S_fileName=r.dat", "str S_waveNames=r;",
                                                 "num V_flag=1.000000"};
    if (level() == "2") {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(strVar("S_fileName"), "r.dat");
    } else {
        EXPECT_EQ(sent, viaOutputs);
        // Outputs sent through the services must not be made as ordinary variables as well.
        EXPECT_EQ(strVar("S_fileName"), "<none>");
    }

    sent.clear();
    EXPECT_EQ(
        PROBE_ROUTINE(*probe, SetLoaderOutputsForHost)(1, "C:\\nowhere at all\\r.dat", 1, "r;"), 0);
    EXPECT_EQ(sent, level() == "2" ? std::vector<std::string>{} : viaOutputs);
    sent.clear();
    // The version drops below 5.00 while the module stays loaded, and the same routine has to go
    // back to variables.
    ASSERT_TRUE(setHostVersion(4, 0, 0));
    data::resetData();
    EXPECT_EQ(
        PROBE_ROUTINE(*probe, SetLoaderOutputsForHost)(1, "C:\\nowhere at all\\r.dat", 1, "r;"), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(strVar("S_fileName"), "r.dat");
}

// ---- file dialogs --------------------------------------------------------------------

TEST_P(FilesTest, CancelledDialogsAnswerMinusOne) {
    auto open = PROBE_ROUTINE(*probe, ZULOpenFileDialog);
    auto save = PROBE_ROUTINE(*probe, ZULSaveFileDialog);
    TempFolder dir;
    char path[FILE_PATH_BUFFER_SIZE] = "suggested.txt";
    DialogAnswer cancel;
    cancel.button = IDCANCEL;
    // An answer is scripted before each dialog is opened; a dialog without one would wait for a
    // user.
    scriptDialogAnswer(cancel);
    EXPECT_EQ(open("Load a file", "", nullptr, dir.path().c_str(), path), -1);
    scriptDialogAnswer(cancel);
    EXPECT_EQ(save("Save a file", "", nullptr, dir.path().c_str(), "txt", path), -1);
    // Cancelling leaves the suggested name in the buffer, so a caller must go by the result of -1
    // and not by the path.
    EXPECT_STREQ(path, "suggested.txt");
    const auto seen = seenDialogs();
    ASSERT_EQ(seen.size(), 2u);  // the dialogs themselves, not their hooks' children
    EXPECT_EQ(seen[0].title, "Load a file");
    EXPECT_EQ(seen[1].title, "Save a file");
    EXPECT_TRUE(seen[0].scripted && seen[1].scripted);
    EXPECT_TRUE(reportedErrors().empty());
}

TEST_P(FilesTest, DialogsReturnTheFileChosen) {
    auto open = PROBE_ROUTINE(*probe, ZULOpenFileDialog);
    auto save = PROBE_ROUTINE(*probe, ZULSaveFileDialog);
    TempFolder dir;
    writeFile(dir.file("data.dat"), "1 2 3");

    DialogAnswer choose;
    choose.fileName = dir.file("data.dat");
    scriptDialogAnswer(choose);
    char path[FILE_PATH_BUFFER_SIZE] = "";
    // Each filter is a description and a pattern, each closed by a zero. The zero that the
    // compiler adds after the last one makes the double zero that ends the list.
    const char filters[] = "Text (*.txt)\0*.txt\0Data (*.dat)\0*.dat\0";
    // Filters are counted from 1, so 2 selects the data filter, which fits the chosen file.
    int32_t filterIndex = 2;
    ASSERT_EQ(open("Load data", filters, &filterIndex, dir.path().c_str(), path), 0);
    EXPECT_EQ(std::string(path), dir.file("data.dat"));
    EXPECT_EQ(filterIndex, 2);
    char remembered[FILE_PATH_BUFFER_SIZE] = "";
    // Choosing a file also stores its folder, without a final backslash; the save dialog below
    // relies on it.
    ASSERT_EQ(GetStandardFileWinPath(remembered), 0);
    EXPECT_EQ(std::string(remembered), dir.path());

    // Saving: a new name in the remembered folder, with the default extension.
    choose.fileName = dir.file("result");
    scriptDialogAnswer(choose);
    // The empty folder argument stands for the remembered one, and "result" has no extension, so
    // "txt" is added.
    ASSERT_EQ(save("Save result", "", nullptr, "", "txt", path), 0);
    EXPECT_EQ(std::string(path), dir.file("result.txt"));
    const auto seen = seenDialogs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].title, "Save result");
}

TEST_P(FilesTest, RemembersTheFoldersOfPaths) {
    TempFolder dir;
    writeFile(dir.file("a.dat"), "a");
    char folder[FILE_PATH_BUFFER_SIZE] = "";
    // A path that names an existing folder is remembered itself; otherwise the part before the
    // last name is taken, whether or not the file exists. The final backslash is dropped except in
    // "C:\", where it is part of the root: "C:" alone means the drive's current folder.
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("a.dat"), dir.path()},
        {dir.path() + "\\", dir.path()},
        {dir.path(), dir.path()},
        {dir.file("not yet.dat"), dir.path()},
        {"C:\\", "C:\\"},
    };
    for (const auto& [path, expected] : cases) {
        ASSERT_EQ(SetStandardFileWinPath(path.c_str()), 0) << path;
        ASSERT_EQ(GetStandardFileWinPath(folder), 0);
        EXPECT_EQ(std::string(folder), expected) << path;
    }
    // Refused paths, one without a folder and one too long, leave the remembered folder alone: it
    // is still "C:\" from the last case.
    EXPECT_EQ(SetStandardFileWinPath("nofolder.dat"), kBadFilePath);
    EXPECT_EQ(SetStandardFileWinPath(std::string(300, 'x').c_str()), 248);
    ASSERT_EQ(GetStandardFileWinPath(folder), 0);
    EXPECT_STREQ(folder, "C:\\");
}

// Runs the tests above once for each level; those that ask level() or oldLevel() expect different
// answers there.
INSTANTIATE_PER_LEVEL(FilesTest);

}  // namespace
