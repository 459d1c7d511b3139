// Robustness run: many mutated copies of the good fixtures go through the
// reader. Each must be read to its end or to a failure without touching
// memory outside the file's bytes; the run is bounded in count.
#include "Iso8211Writer.h"
#include "sdts/sb_Modules.h"
#include "sdts/sio_8211.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

std::vector<std::string> goodFixtures() {
    return {
        fixture::makeCATD(
            {{"IDEN", "TESTIDEN.DDF"}, {"CEL0", "TESTCEL0.DDF"}, {"DDOM", "TESTDDOM.DDF"}}),
        fixture::makeIDEN("TEST QUAD ", "DAID", "1990", "1999", 24000),
        fixture::makeIREF(1, 1, 0, 0, 30, 30),
        fixture::makeXREF("UTM", "NAS", "NGVD", "18"),
        fixture::makeSPDM({{0, 0}, {0, 90}, {120, 90}, {120, 0}}),
        fixture::makeDDDF(),
        fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}}),
        fixture::makeDDSH("METERS"),
        fixture::makeRSDF(3, 4),
        fixture::makeCATS("Raster", "01", "ELEVATION"),
        fixture::makeCEL0({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}),
    };
}

// Applies one to four random edits: byte changes (often to digits, which
// steer lengths and offsets), terminators, insertions, deletions, truncation.
std::string mutate(std::string b, std::mt19937& rng) {
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        size_t at = rng() % b.size();
        switch (rng() % 8) {
            case 0: b[at] = static_cast<char>(rng()); break;
            case 1: b[at] = static_cast<char>('0' + rng() % 10); break;
            case 2: b[at] = static_cast<char>(rng() % 2 ? 0x1E : 0x1F); break;
            case 3: b[at] ^= static_cast<char>(1u << (rng() % 8)); break;
            case 4: b.insert(at, 1 + rng() % 8, static_cast<char>(rng())); break;
            case 5: b.erase(at, 1 + rng() % 8); break;
            case 6: b.resize(at); break;
            default: {
                // Rewrite a leader's length or address with an arbitrary number.
                size_t pos = rng() % 2 ? 0 : 12;
                if (b.size() >= 17) {
                    std::string n = std::to_string(rng() % 100000);
                    n.insert(0, 5 - n.size(), '0');
                    b.replace(pos, 5, n);
                }
                break;
            }
        }
    }
    return b;
}

}  // namespace

TEST(Iso8211Mutation, MutatedFixturesNeverCrashOrLoop) {
    sio_8211Converter_BI16 bi16;
    sio_8211_converter_dictionary conv{{"ELEVATION", &bi16}};
    const auto fixtures = goodFixtures();
    std::mt19937 rng(9);
    const int kMutants = 30000;
    int failures = 0, clean = 0;
    for (int i = 0; i < kMutants; ++i) {
        std::string m = mutate(fixtures[static_cast<size_t>(i) % fixtures.size()], rng);
        std::istringstream in(m, std::ios::binary);
        sio_8211Reader reader(in, i % 2 ? &conv : nullptr);
        size_t records = 0;
        for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
            sc_Record r;
            ASSERT_TRUE(it.get(r));
            ++records;
            // Every record takes bytes of its own: more records than bytes
            // would mean the reader is not advancing.
            ASSERT_LE(records, m.size());
            for (const sc_Field& f : r.fields())
                for (const sc_Subfield& s : f.subfields()) {
                    std::string t;
                    int32_t v;
                    double d;
                    s.getA(t);
                    s.getI(v);
                    s.getNumber(d);
                }
            // The builders see the same damaged records.
            sb_SpatialDom spdm(r);
            sb_DataDictDom ddom(r);
            sb_Composite comp(r);
            int32_t v = 0;
            std::string t;
            ddom.getDVAL(v);
            ddom.getRAVA(t);
        }
        if (reader.failed())
            ++failures;
        else
            ++clean;
    }
    EXPECT_EQ(failures + clean, kMutants);
    std::printf("mutation run: %d mutants, %d ended with a failure, %d read to their end\n",
                kMutants, failures, clean);
}
