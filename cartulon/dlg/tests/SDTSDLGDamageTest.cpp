// DLGSDTSLoadWave on damaged SDTS line-graph transfers: every module of a
// full transfer cut short or with a broken leader or directory, transfer
// statistics that count far too many or negative records, and a seeded run
// of mutated modules. A damaged transfer ends the load with 0 or a clean
// error, the starting data folder is current again, and no wave holds a
// value, text or note item that the intact transfer does not give.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "SdtsDlgGenerator.h"

#include "hostsupport/NumberTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using sdtsdlggen::Transfer;

// Codes a load of a damaged transfer may end with while the user does not
// abort: the loader's failure, Vorn's code for a module that does not open,
// and the wave maker's codes (no memory or too big, bad type, illegal name,
// name in use, bad sizes).
const std::set<int> kCleanCodes = {0, cartulon::ERR_LOADER_FAILED, 242, 1, 17, 9003, 9004, 9015};

// Every module of the transfer, the catalog first ("CATD").
const char* const kModules[] = {"CATD", "CATS", "IDEN", "XREF", "IREF", "STAT", "FF01", "AHDR",
                                "PC01", "NA01", "NE01", "NO01", "NP01", "LE01", "AHYF", "DQHL"};

std::string fileOf(const Transfer& t, const std::string& module) {
    return module == "CATD" ? t.catalogFile : sdtsdlggen::moduleFile(t, module);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// ---- Where the parts of a module's records lie ----

// The decimal number of `width` digits at `at`; 0 when there is none.
size_t digitsAt(const std::string& b, size_t at, size_t width) {
    size_t n = 0;
    for (size_t i = at; i < at + width && i < b.size(); ++i) {
        if (b[i] < '0' || b[i] > '9') return 0;
        n = n * 10 + static_cast<size_t>(b[i] - '0');
    }
    return n;
}

// The first data record starts where the descriptive record ends.
size_t firstDataRecord(const std::string& b) {
    return digitsAt(b, 0, 5);
}

// The length and position widths of the first data record's directory.
size_t lengthWidth(const std::string& b) {
    return digitsAt(b, firstDataRecord(b) + 20, 1);
}
size_t positionWidth(const std::string& b) {
    return digitsAt(b, firstDataRecord(b) + 21, 1);
}

std::string cut(const std::string& b, size_t at) {
    return b.substr(0, std::min(at, b.size()));
}

std::string overwrite(std::string b, size_t at, const std::string& with) {
    if (at < b.size()) b.replace(at, std::min(with.size(), b.size() - at), with);
    return b;
}

struct Damage {
    const char* what;
    std::string (*apply)(const std::string&);
};

const Damage kDamages[] = {
    {"cut in the descriptive leader", [](const std::string& b) { return cut(b, 10); }},
    {"cut in the descriptive directory", [](const std::string& b) { return cut(b, 29); }},
    {"cut in the descriptive field area",
     [](const std::string& b) { return cut(b, firstDataRecord(b) - 4); }},
    {"cut in the first data leader",
     [](const std::string& b) { return cut(b, firstDataRecord(b) + 10); }},
    {"cut in the first data directory",
     [](const std::string& b) { return cut(b, firstDataRecord(b) + 29); }},
    {"cut in the last field area", [](const std::string& b) { return cut(b, b.size() - 3); }},
    {"first entry positioned past the end",
     [](const std::string& b) {
         return overwrite(b, firstDataRecord(b) + 24 + 4 + lengthWidth(b),
                          std::string(positionWidth(b), '9'));
     }},
    {"first entry longer than the record",
     [](const std::string& b) {
         return overwrite(b, firstDataRecord(b) + 24 + 4, std::string(lengthWidth(b), '9'));
     }},
    {"descriptive record length 99999",
     [](const std::string& b) { return overwrite(b, 0, "99999"); }},
    {"data record length 99999",
     [](const std::string& b) { return overwrite(b, firstDataRecord(b), "99999"); }},
    {"data record length 00000",
     [](const std::string& b) { return overwrite(b, firstDataRecord(b), "00000"); }},
    {"data base address 99999",
     [](const std::string& b) { return overwrite(b, firstDataRecord(b) + 12, "99999"); }},
    {"data entry widths 9 and 9",
     [](const std::string& b) { return overwrite(b, firstDataRecord(b) + 20, "99"); }},
};

// ---- What a load left in Vorn ----

struct WaveContent {
    std::string name;
    bool text = false;
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::string note;
};

// Waves are matched across loads by what follows the layer's base name (the
// base name changes with the quad number and the record counts): AR_X,
// ARAT, LI1_Y and so on.
std::string familyKey(const std::string& name) {
    const size_t n = name.size();
    if (n < 4) return name;
    const std::string end = name.substr(n - 2);
    if (end == "AT") return name.substr(n - 4);
    if (end == "_X" || end == "_Y") {
        const std::string family = name.substr(n - 4, 2);
        if (family == "AR" || family == "EN" || family == "NO") return name.substr(n - 4);
        const size_t line = name.rfind("LI");
        if (line != std::string::npos) return name.substr(line);
    }
    return name;
}

// The items of a text or note, each ended by the separator.
std::vector<std::string> items(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        out.push_back(text.substr(start, at + 1 - start));
        start = at + 1;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class SDTSDLGDamageTest : public CartulonTest {
protected:
    void SetUp() override {
        CartulonTest::SetUp();
        folder = sdtsdlggen::writeTransfer("damage", transfer);
        intact = sdtsdlggen::buildTransfer(transfer);
    }

    // Loads the transfer's catalog from the data folder "start", with an
    // output folder of its own, and checks what every load must give: a
    // clean result and "start" current again.
    int loadFromStart() {
        vorn::data::resetData();
        vorn::clearHistory();
        vorn::data::Folder* start = nullptr;
        EXPECT_EQ(vorn::data::createFolder(vorn::data::root(), "start", &start), 0);
        if (!start) return -1;
        vorn::data::setCurrent(*start);
        const int result = run("DLGSDTSLoadWave/F=out " + quoted(folder + transfer.catalogFile));
        EXPECT_TRUE(kCleanCodes.count(result)) << result << "\n" << vorn::history();
        EXPECT_EQ(&vorn::data::current(), start) << vorn::history();
        return result;
    }

    // Writes the module's file with the bytes, loads, and writes the intact
    // file back.
    int loadWith(const std::string& module, const std::string& bytes) {
        const std::string file = fileOf(transfer, module);
        writeBytes(folder + file, bytes);
        const int result = loadFromStart();
        writeBytes(folder + file, intact.at(file));
        return result;
    }

    // Every wave of every data folder, by family key.
    std::map<std::string, WaveContent> contents() {
        std::map<std::string, WaveContent> out;
        collect(vorn::data::root(), &out);
        return out;
    }

    void collect(vorn::data::Folder& f, std::map<std::string, WaveContent>* out) {
        for (const auto& w : f.waves()) {
            WaveContent c;
            c.name = w->name;
            c.note = waveNote(w.get());
            c.text = vorn::waveNumType(w->handle) == NT_TEXT;  // text
            if (c.text) {
                const int32_t n = vorn::wavePoints(w->handle);
                const char* data = vorn::waveData(w->handle);
                for (int32_t i = 0; i < n; ++i) {
                    TextHandle h = nullptr;
                    std::memcpy(&h, data + i * sizeof h, sizeof h);
                    c.texts.push_back(h ? vorn::memory::handleText(h) : std::string());
                }
            } else {
                c.numbers = waveValues(w.get());
            }
            const std::string key = familyKey(w->name);
            EXPECT_FALSE(out->count(key)) << "two waves of one family: " << w->name;
            (*out)[key] = c;
        }
        for (const auto& child : f.children()) collect(*child, out);
    }

    // Nothing that the damaged load left is made up: each wave belongs to a
    // family of the intact load; each point holds the intact point's value
    // or NaN (NaN beyond the intact length); each text and note item is one
    // of the intact point's or wave's. A line is whole or absent.
    void expectNothingInvented(const std::map<std::string, WaveContent>& reference) {
        for (const auto& [key, c] : contents()) {
            SCOPED_TRACE(c.name);
            const auto found = reference.find(key);
            if (found == reference.end()) {
                ADD_FAILURE() << "a wave the intact transfer does not give";
                continue;
            }
            const WaveContent& r = found->second;
            ASSERT_EQ(c.text, r.text);
            for (const std::string& item : items(c.note, '\r'))
                EXPECT_TRUE(contains(items(r.note, '\r'), item)) << item;
            if (key.rfind("LI", 0) == 0) {
                EXPECT_EQ(c.numbers, r.numbers);
                continue;
            }
            // The first point that breaks the rule is reported (a wave may
            // be very long).
            for (size_t i = 0; i < c.numbers.size(); ++i) {
                if (std::isnan(c.numbers[i])) continue;
                if (i < r.numbers.size() && c.numbers[i] == r.numbers[i]) continue;
                ADD_FAILURE() << "point " << i << " of " << c.numbers.size() << ": "
                              << c.numbers[i];
                break;
            }
            for (size_t i = 0; i < c.texts.size(); ++i) {
                const std::vector<std::string> own =
                    i < r.texts.size() ? items(r.texts[i], ';') : std::vector<std::string>();
                bool made = false;
                for (const std::string& item : items(c.texts[i], ';')) {
                    if (contains(own, item)) continue;
                    ADD_FAILURE() << "text " << i << ": " << item;
                    made = true;
                }
                if (made) break;
            }
        }
    }

    // A family whose count is far too large: its three waves no longer than
    // the module file has bytes, its first point the record's, its last NaN.
    void expectBoundedFamily(const std::map<std::string, WaveContent>& made,
                             const std::map<std::string, WaveContent>& reference,
                             const std::string& family, size_t moduleBytes) {
        for (const char* part : {"_X", "_Y", "AT"}) {
            const auto w = made.find(family + part);
            ASSERT_NE(w, made.end()) << part;
            const size_t length = std::max(w->second.numbers.size(), w->second.texts.size());
            EXPECT_GT(length, 1u) << part;
            EXPECT_LE(length, moduleBytes) << part;
        }
        const std::vector<double>& x = made.at(family + "_X").numbers;
        EXPECT_EQ(x.front(), reference.at(family + "_X").numbers.front());
        EXPECT_TRUE(std::isnan(x.back()));
        EXPECT_EQ(made.at(family + "AT").texts.front(), reference.at(family + "AT").texts.front());
        EXPECT_NE(vorn::history().find("transfer statistics count"), std::string::npos)
            << vorn::history();
    }

    Transfer transfer;  // the default transfer: every family, one layer
    std::string folder;
    std::map<std::string, std::string> intact;
};

TEST_F(SDTSDLGDamageTest, DamagedModulesEndCleanlyAndInventNothing) {
    ASSERT_EQ(loadFromStart(), 0) << vorn::history();
    const std::map<std::string, WaveContent> reference = contents();
    ASSERT_EQ(reference.size(), 11u);
    ASSERT_EQ(reference.at("AR_X").numbers, std::vector<double>{500050});

    int clean = 0, failed = 0;
    for (const char* module : kModules) {
        const std::string& bytes = intact.at(fileOf(transfer, module));
        ASSERT_GT(firstDataRecord(bytes), 24u) << module;
        ASSERT_GT(bytes.size(), firstDataRecord(bytes) + 40) << module;
        for (const Damage& d : kDamages) {
            SCOPED_TRACE(std::string(module) + ": " + d.what);
            const std::string damaged = d.apply(bytes);
            ASSERT_NE(damaged, bytes);
            (loadWith(module, damaged) == 0 ? clean : failed)++;
            expectNothingInvented(reference);
        }
    }
    std::printf("[ damage   ] %d damaged transfers loaded with 0, %d ended with an error\n", clean,
                failed);
    RecordProperty("loadedWithZero", clean);
    RecordProperty("endedWithError", failed);
}

// The statistics are the only source of a point family's length. A count
// far beyond what the module file can hold makes no huge waves: the family
// is as long as the file could hold records, the points without a record
// hold NaN. A negative count gives no family; a huge line count reads the
// lines there are.
TEST_F(SDTSDLGDamageTest, AbsurdRecordCountsMakeNoHugeWaves) {
    ASSERT_EQ(loadFromStart(), 0) << vorn::history();
    const std::map<std::string, WaveContent> reference = contents();

    struct Case {
        const char* module;
        int32_t count;
        const char* family;  // "" for lines
    };
    const Case cases[] = {
        {"NA01", 500000000, "AR"},   {"NA01", 2000000000, "AR"}, {"NE01", 2147483647, "EN"},
        {"NO01", 300000000, "NO"},   {"LE01", 2000000000, ""},   {"NA01", -5, "AR"},
        {"NO01", -2147483647, "NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.count));
        Transfer t = transfer;
        t.stats = std::vector<sdtsdlggen::StatRecord>{
            {"LE01", 1}, {"NO01", 2}, {"NE01", 1}, {"NA01", 1}, {"PC01", 2}};
        for (auto& s : *t.stats)
            if (s.mnrf == c.module) s.nrec = c.count;
        EXPECT_EQ(loadWith("STAT", sdtsdlggen::buildTransfer(t).at(fileOf(t, "STAT"))), 0)
            << vorn::history();
        expectNothingInvented(reference);
        const std::map<std::string, WaveContent> made = contents();
        const std::string family = c.family;
        if (family.empty()) {
            EXPECT_EQ(made.size(), reference.size());
        } else if (c.count < 0) {
            EXPECT_FALSE(made.count(family + "_X"));
            EXPECT_EQ(made.size(), reference.size() - 3);
        } else {
            expectBoundedFamily(made, reference, family, intact.at(fileOf(t, c.module)).size());
        }
    }

    // A counted module that is not there holds no record: its family gets
    // waves without points, and the reading fails.
    Transfer t = transfer;
    t.stats = std::vector<sdtsdlggen::StatRecord>{{"NA01", 2000000000}};
    const std::string areas = folder + fileOf(t, "NA01");
    ASSERT_TRUE(DeleteFileA(areas.c_str()));
    EXPECT_EQ(loadWith("STAT", sdtsdlggen::buildTransfer(t).at(fileOf(t, "STAT"))),
              cartulon::ERR_LOADER_FAILED);
    writeBytes(areas, intact.at(fileOf(t, "NA01")));
    EXPECT_NE(vorn::history().find("Error reading areas.\r"), std::string::npos) << vorn::history();
    const std::map<std::string, WaveContent> made = contents();
    ASSERT_TRUE(made.count("AR_X"));
    EXPECT_TRUE(made.at("AR_X").numbers.empty());
    EXPECT_TRUE(made.at("ARAT").texts.empty());
}

// A seeded run of mutants, one module of the full transfer mutated per load:
// byte changes, runs of 0xFF, 0x00 or '0', cuts and duplicated chunks. Each
// load must end (the reader always reaches an end), with 0 or a clean code,
// and give the starting folder back.
std::string mutate(std::string b, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const size_t at = rng() % b.size();
        switch (rng() % 6) {
            case 0: b[at] = static_cast<char>(b[at] ^ (1u << (rng() % 8))); break;
            case 1: b[at] = static_cast<char>(rng()); break;
            case 2: {
                static const char kFill[] = {'\xFF', '\0', '0'};
                const size_t run = 1 + rng() % 16;
                b.replace(at, std::min(run, b.size() - at), std::min(run, b.size() - at),
                          kFill[rng() % 3]);
                break;
            }
            case 3: b.resize(at); break;
            case 4: {
                const size_t length = 1 + rng() % 64;
                const std::string chunk = b.substr(at, length);
                b.insert(rng() % (b.size() + 1), chunk);
                break;
            }
            default: b[at] = static_cast<char>('0' + rng() % 10); break;
        }
    }
    return b;
}

TEST_F(SDTSDLGDamageTest, MutatedModulesNeverCrashOrHang) {
    constexpr int kMutants = 300;
    std::mt19937 rng(20240611);
    int clean = 0, failed = 0;
    std::map<int, int> codes;
    for (int i = 0; i < kMutants; ++i) {
        const char* module = kModules[rng() % (sizeof kModules / sizeof kModules[0])];
        const std::string& bytes = intact.at(fileOf(transfer, module));
        SCOPED_TRACE("mutant " + std::to_string(i) + " of " + module);
        const int result = loadWith(module, mutate(bytes, rng));
        (result == 0 ? clean : failed)++;
        ++codes[result];
    }
    std::string byCode;
    for (const auto& [code, n] : codes)
        byCode += " " + std::to_string(code) + ":" + std::to_string(n);
    std::printf(
        "[ mutants  ] %d mutated transfers loaded with 0, %d ended with an error;"
        " by code:%s\n",
        clean, failed, byCode.c_str());
    RecordProperty("loadedWithZero", clean);
    RecordProperty("endedWithError", failed);
    EXPECT_EQ(clean + failed, kMutants);
}

}  // namespace
