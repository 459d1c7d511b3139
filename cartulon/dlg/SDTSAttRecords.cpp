// The tables of the SDTS attribute record classes and the one implementation
// they drive. A class reads its attributes from its field in table order and
// describes them in the reverse order; flags and codes share one 32-bit flag
// word, whose layout is checked when the tables compile.
#include "SDTSAttRecordClasses.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace cartulon {

namespace {

// The kind decides where the constructor keeps an attribute's value: Text goes to texts, Integer,
// Real and Count go to numbers, and Flag and Code go to bits of the flag word. A new kind
// therefore needs a case in the constructor and in ValueText, and a place in IsNumber if it holds
// a number.
enum class AttKind : uint8_t {
    Text,     // trimmed text, written when not empty
    Flag,     // one bit, set by a subfield of exactly "Y"
    Code,     // a group of bits: 0 absent, else the number of the code letter
    Integer,  // signed 32-bit, written when it differs from its default
    Real,     // 64-bit, written when it differs from its default
    Count,    // signed 32-bit, written when it is 0 or more
};

// The position in its array is the code's number less one: the first row is stored as 1, the
// second as 2. The letter must equal the whole subfield text, while the label is what Describe
// writes.
struct AttCode {
    const char* letter;
    const char* label;
};

// One row drives reading, describing and matching alike. Fields a kind does not use keep their
// defaults, so the helpers below set just what their kind needs. The row itself holds no value;
// the record finds its slot by counting the rows of the same storage before it.
struct AttEntry {
    const char* label;  // looked up padded to 18 characters
    AttKind kind;
    uint8_t bit = 0;    // a flag's bit, or a code's lowest bit
    uint8_t width = 0;  // a code's number of bits
    const AttCode* codes = nullptr;
    uint8_t codeCount = 0;
    double absent = 0;             // a number's default
    const char* format = nullptr;  // a number's printf format
    const char* name = nullptr;    // the name written, when it is not the label
    bool described = true;         // written by Describe
    bool matched = false;          // a secondary record is matched on it
};

// A key is made when each of its labels that is not null has text in the record. A label must be
// spelled as in the primary table and also as in the matched row of the secondary table, since one
// lookup name serves for both.
struct AttKeyEntry {
    const char* module;
    const char* labels[2];  // the text attributes the key carries; unused ones null
};

}  // namespace

// Ties a class's rows to the record field they are read from. It owns nothing: entries and keys
// point at the constant arrays below, which last as long as the program. keys is null when
// keyCount is 0, so the count must be tested first.
struct SDTS_AttTable {
    const char* field;
    const AttEntry* entries;
    size_t entryCount;
    const AttKeyEntry* keys;
    size_t keyCount;
};

namespace {

constexpr const char* kAngle = "%ld\xB0";  // the degree sign of the Windows ANSI code page

// Sets label and kind and leaves the rest at the defaults, so the row is written by Describe under
// its own label and is not matched on.
constexpr AttEntry Text(const char* label) {
    AttEntry s{label, AttKind::Text};
    return s;
}
constexpr AttEntry Flag(const char* label, uint8_t bit) {
    AttEntry s{label, AttKind::Flag};
    s.bit = bit;
    return s;
}
// Takes the bit range with both ends included and counts the codes from the array type, so adding
// a letter cannot leave the count behind.
template <size_t N>
constexpr AttEntry Code(const char* label, uint8_t firstBit, uint8_t lastBit,
                        const AttCode (&codes)[N]) {
    AttEntry s{label, AttKind::Code};
    s.bit = firstBit;
    // PRODUCT, with bits 4 to 7, gets width 7 - 4 + 1 = 4.
    s.width = static_cast<uint8_t>(lastBit - firstBit + 1);
    s.codes = codes;
    s.codeCount = static_cast<uint8_t>(N);
    return s;
}
// The absent value does two jobs: the constructor puts it in the slot before reading, and for
// Integer and Real ValueText writes nothing while the slot still equals it. The format must suit
// the kind: a long conversion for Integer and Count, a double conversion for Real.
constexpr AttEntry Number(AttKind kind, const char* label, double absent, const char* format) {
    AttEntry s{label, kind};
    s.absent = absent;
    s.format = format;
    return s;
}
constexpr AttEntry Integer(const char* label, double absent, const char* format) {
    return Number(AttKind::Integer, label, absent, format);
}
constexpr AttEntry Real(const char* label, double absent, const char* format) {
    return Number(AttKind::Real, label, absent, format);
}
// Works on a copy of the row and changes the output name alone; the subfield is still looked up by
// label, and TextOf compares with label too.
constexpr AttEntry WrittenAs(AttEntry s, const char* name) {
    s.name = name;
    return s;
}
// A secondary record's code text: matched on, not written.
constexpr AttEntry MatchedOn(AttEntry s) {
    s.matched = true;
    s.described = false;
    return s;
}
// The attribute is still read and still takes its slot, so the slots of the rows after it do not
// move.
constexpr AttEntry NotWritten(AttEntry s) {
    s.described = false;
    return s;
}

// Flags and codes must fit the flag word without sharing a bit, and every
// code number must fit its bits.
template <size_t N>
constexpr bool FlagWordFits(const AttEntry (&entries)[N]) {
    // 64 bits wide so that the mask arithmetic below cannot overflow for a range that ends at bit
    // 31.
    uint64_t used = 0;
    for (const AttEntry& s : entries) {
        if (s.kind != AttKind::Flag && s.kind != AttKind::Code) continue;
        const unsigned width = s.kind == AttKind::Flag ? 1u : s.width;
        if (width == 0 || s.bit + width > 32) return false;
        // Number 0 is kept for an absent code, so a group of w bits has room for 2^w - 1 letters:
        // two bits take 3, three take 7 and four take 15.
        if (s.kind == AttKind::Code && s.codeCount >= (1u << width)) return false;
        // For BANK in kAHYF, bit 5 and width 2 give (4 - 1) << 5 = 0x60, that is bits 5 and 6. A
        // later row that touches either bit is rejected.
        const uint64_t mask = ((uint64_t{1} << width) - 1) << s.bit;
        if (used & mask) return false;
        used |= mask;
    }
    return true;
}

// Takes the row count from the array type. The array is kept by pointer, so it must have static
// storage, as the constants below do.
template <size_t N>
constexpr SDTS_AttTable Table(const char* field, const AttEntry (&entries)[N]) {
    return {field, entries, N, nullptr, 0};
}
// The overload for classes that name secondary records. The keys are tried in array order, which
// matters because CollectKeys carries terms forward from one to the next.
template <size_t N, size_t K>
constexpr SDTS_AttTable Table(const char* field, const AttEntry (&entries)[N],
                              const AttKeyEntry (&keys)[K]) {
    return {field, entries, N, keys, K};
}

// ---- Code letters ----
constexpr AttCode kOverUnder[] = {{"O", "OVERPASSING"}, {"U", "UNDERPASSING"}};
// The same letter can mean different things: U is UNDERGROUND here and UNDER CONSTRUCTION in
// kAhyfStatus, while kAmsfStatus uses C for the latter. Share an array between classes only where
// letters and labels agree, as kOverUnder does for AHYF, ARDF and ARRF.
constexpr AttCode kAhyfRelation[] = {{"U", "UNDERGROUND"}, {"E", "ELEVATED"}, {"T", "TUNNEL"}};
constexpr AttCode kAhyfBank[] = {{"R", "RIGHT BANK"}, {"L", "LEFT BANK"}};
constexpr AttCode kAhyfStatus[] = {{"U", "UNDER CONSTRUCTION"}, {"A", "ABANDONED"}};
constexpr AttCode kAmsfRelation[] = {{"U", "UNDERGROUND"}, {"S", "SUBMERGED"}};
constexpr AttCode kAmsfStatus[] = {{"C", "UNDER CONSTRUCTION"}, {"A", "ABANDONED"}, {"R", "RUIN"}};
// Fourteen letters in the four bits of PRODUCT; one more would still fit, a sixteenth would stop
// the build.
constexpr AttCode kAmsfProduct[] = {
    {"W", "WATER"},  {"O", "OIL"},    {"G", "GAS"},    {"C", "CHEMICAL"}, {"V", "GRAVEL"},
    {"S", "SAND"},   {"L", "CLAY"},   {"B", "BORROW"}, {"A", "CALICHE"},  {"H", "CHERT"},
    {"I", "CINDER"}, {"P", "PUMICE"}, {"E", "SHALE"},  {"R", "SCORIA"}};
constexpr AttCode kAmsfTower[] = {{"R", "RADIO"}, {"L", "LOOKOUT"}};
constexpr AttCode kAmtfRelation[] = {
    {"U", "UNDERGROUND"}, {"A", "ABOVE GROUND "}, {"S", "SUBMERGED"}};
constexpr AttCode kAmtfStatus[] = {
    {"U", "UNDER CONSTRUCTION"}, {"A", "ABANDONED"}, {"C", "CLOSED"}};
// Five letters need three bits, since two bits hold no more than three codes beside the absent 0.
constexpr AttCode kArdfRelation[] = {{"T", "TUNNEL"},
                                     {"S", "SUBMERGED"},
                                     {"D", "DOUBLE-DECKED"},
                                     {"E", "ELEVATED"},
                                     {"R", "ON_DRAWBRIDGE"}};
constexpr AttCode kArdfStatus[] = {{"U", "UNDER CONSTRUCTION, CLASSIFICATION KNOWN"},
                                   {"X", "UNDER CONSTRUCTION, CLASSIFICATION UNKNOWN"},
                                   {"P", "PROPOSED"}};
constexpr AttCode kArdfAccess[] = {{"T", "TOLL ROAD"}, {"P", "PRIVATE"}};
constexpr AttCode kArrfRelation[] = {{"T", "TUNNEL"}, {"E", "ELEVATED"}, {"R", "DRAWBRIDGE"}};
constexpr AttCode kArrfStatus[] = {
    {"A", "ABANDONED"}, {"D", "DISMANTLED"}, {"U", "UNDER CONSTRUCTION"}};
constexpr AttCode kArrfAccess[] = {{"P", "PRIVATE"}, {"G", "US GOVT."}};

// ---- Primary classes: attributes in reading order ----
constexpr AttEntry kABDF[] = {Text("ENTITY_LABEL"),
                              Flag("CIVIL_TOWNSHIP", 0),
                              Flag("CITY", 1),
                              Flag("NATIONAL_FOREST", 2),
                              Flag("WILDERNESS_AREA", 3),
                              Flag("AHUPUAA", 4),
                              Flag("HAWAIIAN_HOMESTEAD", 5),
                              Flag("FEDERALLY_ADMIN", 6),
                              Flag("IN_DISPUTE", 7),
                              Text("STATE"),
                              Text("COUNTY"),
                              Text("TOWNSHIP_CODE"),
                              Flag("PHOTOREVISED", 8),
                              Text("MONUMENT_NUMBER"),
                              Flag("BEST_ESTIMATE", 9)};
// The BFPC key needs both STATE and COUNTY, the BFPS key STATE alone, so a record without a county
// can still get its state name.
constexpr AttKeyEntry kABDFKeys[] = {{"BFPC", {"STATE", "COUNTY"}}, {"BFPS", {"STATE", nullptr}}};

// A missing agency and a stored -1 look the same: both leave the slot at -1, and nothing is
// written.
constexpr AttEntry kABDM[] = {Integer("AGENCY", -1, "%ld")};

constexpr AttEntry kACOI[] = {Text("COINCIDENT")};

constexpr AttEntry kAHPF[] = {Text("ENTITY_LABEL"),
                              Flag("SUPPLEMENTARY", 0),
                              Flag("AMENDED", 1),
                              Flag("APPROXIMATE", 2),
                              WrittenAs(Flag("DEPRESSION", 3), "DEPESSION"),
                              Flag("GLACIER_OR_SNOW", 4),
                              Flag("UNDERWATER", 5),
                              Flag("BEST_ESTIMATE", 6),
                              Text("SPOT_CATEGORY"),
                              Flag("PHOTOREVISED", 7)};

constexpr AttEntry kAHPR[] = {Real("ELEVATION", -9999.99, "%g meters")};

// Differs from kAHPR in the unit text alone; label and default are the same, so the class chosen
// by the module name decides whether a height reads as meters or feet.
constexpr AttEntry kAHPT[] = {Real("ELEVATION", -9999.99, "%g feet")};

// Row order sets the reading order and, reversed, the output order; the bit numbers are
// independent of it. Moving a row changes the output, while moving a bit changes the flag word for
// whatever else reads it.
constexpr AttEntry kAHYF[] = {Text("ENTITY_LABEL"),
                              Flag("PHOTOREVISED", 0),
                              Code("RELATION_TO_GROUND", 1, 2, kAhyfRelation),
                              Code("VERTICAL_RELATION", 3, 4, kOverUnder),
                              Code("BANK", 5, 6, kAhyfBank),
                              Code("OPERATIONAL_STATUS", 7, 8, kAhyfStatus),
                              Flag("SALT", 9),
                              Flag("UNSURVEYED", 10),
                              Flag("INTERMITTENT", 11),
                              Flag("SUBMERGED", 12),
                              Flag("DRY", 13),
                              Flag("MINERAL_OR_HOT", 14),
                              Flag("NAVIGABLE", 15),
                              Flag("EARTHEN", 16),
                              Flag("INTERPOLATED", 17),
                              Real("ELEVATION", -9999.99, "%g m"),
                              Integer("ROTATION_ANGLE", -99, kAngle),
                              Real("RIVER_MILE", -999.9, "%g MILES"),
                              Flag("BEST_ESTIMATE", 18)};

// STATE and POPULATED_PLACE stand last, so Describe, which runs backwards, writes them first and
// ENTITY_LABEL at the end.
constexpr AttEntry kAMSF[] = {Text("ENTITY_LABEL"),
                              Code("RELATION_TO_GROUND", 0, 1, kAmsfRelation),
                              Code("OPERATIONAL_STATUS", 2, 3, kAmsfStatus),
                              Code("PRODUCT", 4, 7, kAmsfProduct),
                              Flag("COVERED", 8),
                              Code("TOWER_TYPE", 9, 10, kAmsfTower),
                              Flag("UNINCORPORATED", 11),
                              Flag("NO_POPULATION", 12),
                              Flag("NATIONAL_CAPITAL", 13),
                              Flag("STATE_CAPITAL", 14),
                              Flag("COUNTY_SEAT", 15),
                              Integer("POPULATION_CLASS", -9, "%ld"),
                              Flag("PHOTOREVISED", 16),
                              Integer("WIDTH", -999, "%ld mils on map"),
                              Integer("ROTATION_ANGLE", -99, kAngle),
                              Flag("BEST_ESTIMATE", 17),
                              Text("STATE"),
                              Text("POPULATED_PLACE")};
// With both texts present the BMSP key carries STATE and then POPULATED_PLACE. The extra term does
// no harm, because kBMSP is matched on POPULATED_PLACE alone.
constexpr AttKeyEntry kAMSFKeys[] = {{"BFPS", {"STATE", nullptr}},
                                     {"BMSP", {"POPULATED_PLACE", nullptr}}};

constexpr AttEntry kAMTF[] = {Text("ENTITY_LABEL"),
                              Code("RELATION_TO_GROUND", 0, 1, kAmtfRelation),
                              Code("OPERATIONAL_STATUS", 2, 3, kAmtfStatus),
                              Flag("UNIMPROVED", 4),
                              Flag("NUCLEAR", 5),
                              Flag("ARBITRARY_EXT", 6),
                              Flag("PHOTOREVISED", 7),
                              Integer("ROTATION_ANGLE", -99, kAngle),
                              Flag("BEST_ESTIMATE", 8),
                              Text("STATE"),
                              Text("AIRPORT")};
constexpr AttKeyEntry kAMTFKeys[] = {{"BFPS", {"STATE", nullptr}}, {"BMTA", {"AIRPORT", nullptr}}};

constexpr AttEntry kANVF[] = {Text("ENTITY_LABEL"), Flag("PHOTOREVISED", 0),
                              Flag("BEST_ESTIMATE", 1)};

constexpr AttEntry kAPLF[] = {Text("ENTITY_LABEL"),
                              Flag("ID_IN_FIELD", 0),
                              Flag("WITH_HORIZONTAL", 1),
                              Flag("WITH_ELEVATION", 2),
                              Flag("APPROXIMATE_POS", 3),
                              Flag("PROTRACTED_POS", 4),
                              Integer("ORIGIN_OF_SURVEY", -9, "%ld"),
                              Text("TOWNSHIP"),
                              Text("RANGE"),
                              Text("SECTION"),
                              Text("LAND_GRANT"),
                              Text("MONUMENT_NUMBER"),
                              Flag("BEST_ESTIMATE", 5)};
constexpr AttKeyEntry kAPLFKeys[] = {{"BGRL", {"LAND_GRANT", nullptr}}};

// Each number has its own default, so 0 is an ordinary value here: LANES of 0 is written as "0",
// while -9 is left out.
constexpr AttEntry kARDF[] = {Text("ENTITY_LABEL"),
                              Flag("ARBITRARY_EXT", 0),
                              Code("RELATION_TO_GROUND", 1, 3, kArdfRelation),
                              Code("VERTICAL_RELATION", 4, 5, kOverUnder),
                              Code("OPERATIONAL_STATUS", 6, 7, kArdfStatus),
                              Code("ACCESS_RESTRICTION", 8, 9, kArdfAccess),
                              Flag("OLD_RAILROAD_GRADE", 10),
                              Flag("WITH_RAILROAD", 11),
                              Flag("COVERED", 12),
                              Flag("HISTORICAL", 13),
                              Flag("LIMITED_ACCESS", 14),
                              Flag("PHOTOREVISED", 15),
                              Integer("LANES", -9, "%ld"),
                              Integer("ROAD_WIDTH", -99, "%ld feet"),
                              Flag("BEST_ESTIMATE", 16)};

constexpr AttEntry kARDM[] = {Text("ROUTE_NUMBER"), Text("ROUTE_TYPE")};

constexpr AttEntry kARRF[] = {
    Text("ENTITY_LABEL"),
    Code("RELATION_TO_GROUND", 0, 1, kArrfRelation),
    Code("VERTICAL_RELATION", 2, 3, kOverUnder),
    Code("OPERATIONAL_STATUS", 4, 5, kArrfStatus),
    WrittenAs(Code("ACCESS_RESTRICTION", 6, 7, kArrfAccess), "ACCESS_RESTRICTIONS"),
    Flag("NARROW_GAUGE", 8),
    Flag("IN_SNOWSHED", 9),
    Flag("RAPID_TRANSIT", 10),
    Flag("JUXTAPOSITION", 11),
    Flag("ARBITRARY_EXT", 12),
    Flag("HISTORICAL", 13),
    Flag("PHOTOREVISED", 14),
    Integer("TRACKS", -9, "%ld"),
    Integer("ROTATION_ANGLE", -99, kAngle),
    Flag("BEST_ESTIMATE", 15)};

constexpr AttEntry kASCF[] = {Text("ENTITY_LABEL"), Flag("BEST_ESTIMATE", 0)};

constexpr AttEntry kASMF[] = {Text("ENTITY_LABEL"), Text("STATE"), Text("COUNTY"),
                              Real("ELEVATION", 9999.99, "%g")};

// ---- Secondary classes: members in reading order ----
constexpr AttEntry kBFPC[] = {MatchedOn(Text("STATE")), MatchedOn(Text("COUNTY")),
                              Text("AREA_NAME")};
constexpr AttEntry kBFPS[] = {MatchedOn(Text("STATE")), Text("STATE_NAME")};
constexpr AttEntry kBGRL[] = {MatchedOn(Text("LAND_GRANT")), Text("LAND_GRANT_NAME")};
// Described in the reverse reading order: POPULATION, then POP_PLACE_NAME.
constexpr AttEntry kBMSP[] = {MatchedOn(Text("POPULATED_PLACE")), Text("POP_PLACE_NAME"),
                              NotWritten(Text("COUNTY")),
                              Number(AttKind::Count, "POPULATION", -1, "%ld")};
constexpr AttEntry kBMTA[] = {MatchedOn(Text("AIRPORT")), Text("AIRPORT_NAME")};

// Lists the tables that hold flags or codes; the others have only texts and numbers. A table that
// gains its first flag or code must be added here by hand, or its bits go unchecked.
static_assert(FlagWordFits(kABDF) && FlagWordFits(kAHPF) && FlagWordFits(kAHYF) &&
                  FlagWordFits(kAMSF) && FlagWordFits(kAMTF) && FlagWordFits(kANVF) &&
                  FlagWordFits(kAPLF) && FlagWordFits(kARDF) && FlagWordFits(kARRF) &&
                  FlagWordFits(kASCF),
              "flags and codes must fit the flag word without sharing bits");

// Gives TextOf something lasting to return by reference when a label is not in the table. It is
// const so that both arms of the choice in Describe have the same type and no string is copied.
const std::string kNoText;

// True for the kinds that own a slot in numbers. The constructor sizes numbers by this test and
// Describe steps back by it, so both must agree with the kinds for which the constructor's switch
// advances numberSlot.
bool IsNumber(AttKind kind) {
    return kind == AttKind::Integer || kind == AttKind::Real || kind == AttKind::Count;
}

// Whole numbers are stored as double, which holds each 32-bit integer exactly, and are cast back
// to long to suit %ld. With %g a real keeps six significant digits: 1234.567 meters is written as
// "1234.57 meters". snprintf cuts longer text to fit the buffer and still ends it.
std::string FormatNumber(const AttEntry& entry, double value) {
    char text[96];
    if (entry.kind == AttKind::Real)
        std::snprintf(text, sizeof text, entry.format, value);
    else
        std::snprintf(text, sizeof text, entry.format, static_cast<long>(value));
    return text;
}

// The value text of an attribute, empty when it has none.
std::string ValueText(const AttEntry& entry, uint32_t flags, const std::string& text,
                      double number) {
    switch (entry.kind) {
        case AttKind::Text: return text;
        case AttKind::Flag: return (flags >> entry.bit) & 1u ? "Y" : "";
        case AttKind::Code: {
            // Undoes the shift made by the constructor. If RELATION_TO_GROUND in kARDF was read as
            // "D", the flag word holds 6 there; (6 >> 1) & 7 = 3, and codes[2] is DOUBLE-DECKED.
            const uint32_t code = (flags >> entry.bit) & ((1u << entry.width) - 1u);
            // Tests the upper end too, because the bits can hold numbers past the last letter:
            // three bits reach 7 while kArdfRelation has five codes.
            return code >= 1 && code <= entry.codeCount ? entry.codes[code - 1].label : "";
        }
        // Any negative count means absent, not just the default, and NaN fails the comparison as
        // well.
        case AttKind::Count: return number >= 0 ? FormatNumber(entry, number) : "";
        case AttKind::Integer:
        case AttKind::Real:
            // Not a number is never taken for a value.
            return !std::isnan(number) && number != entry.absent ? FormatNumber(entry, number) : "";
    }
    return "";
}

}  // namespace

// Constant expressions, so these tables are filled in before any code runs and do not depend on
// initialization order between source files.
const SDTS_AttTable kABDFAttributes = Table("ATTP", kABDF, kABDFKeys);
const SDTS_AttTable kABDMAttributes = Table("ATTP", kABDM);
const SDTS_AttTable kACOIAttributes = Table("ATTP", kACOI);
const SDTS_AttTable kAHPFAttributes = Table("ATTP", kAHPF);
const SDTS_AttTable kAHPRAttributes = Table("ATTP", kAHPR);
const SDTS_AttTable kAHPTAttributes = Table("ATTP", kAHPT);
const SDTS_AttTable kAHYFAttributes = Table("ATTP", kAHYF);
const SDTS_AttTable kAMSFAttributes = Table("ATTP", kAMSF, kAMSFKeys);
const SDTS_AttTable kAMTFAttributes = Table("ATTP", kAMTF, kAMTFKeys);
const SDTS_AttTable kANVFAttributes = Table("ATTP", kANVF);
const SDTS_AttTable kAPLFAttributes = Table("ATTP", kAPLF, kAPLFKeys);
const SDTS_AttTable kARDFAttributes = Table("ATTP", kARDF);
const SDTS_AttTable kARDMAttributes = Table("ATTP", kARDM);
const SDTS_AttTable kARRFAttributes = Table("ATTP", kARRF);
const SDTS_AttTable kASCFAttributes = Table("ATTP", kASCF);
const SDTS_AttTable kASMFAttributes = Table("ATTP", kASMF);
// Secondary classes take their attributes from ATTS where the primary ones use ATTP.
const SDTS_AttTable kBFPCAttributes = Table("ATTS", kBFPC);
const SDTS_AttTable kBFPSAttributes = Table("ATTS", kBFPS);
const SDTS_AttTable kBGRLAttributes = Table("ATTS", kBGRL);
const SDTS_AttTable kBMSPAttributes = Table("ATTS", kBMSP);
const SDTS_AttTable kBMTAAttributes = Table("ATTS", kBMTA);

SDTS_TableAttRecord::SDTS_TableAttRecord(const sc_Record& record, const SDTS_AttTable& table)
    : SDTS_AttRecord(record), table(table) {
    // Gives each text and number row its slot before anything is read. This must come before the
    // return for a missing field: Describe, TextOf and Matches index the slots by the table and
    // would run past empty vectors.
    for (size_t i = 0; i < table.entryCount; ++i) {
        const AttEntry& entry = table.entries[i];
        if (entry.kind == AttKind::Text) texts.emplace_back();
        if (IsNumber(entry.kind)) numbers.push_back(entry.absent);
    }
    const sc_Field* field = record.findField(table.field);
    if (!field) return;

    // Slots count rows of their own storage, not table rows, and advance whether or not the
    // subfield was found. In kABDF, STATE is entries[9] but text slot 1, because eight flags lie
    // between it and ENTITY_LABEL.
    size_t textSlot = 0, numberSlot = 0;
    for (size_t i = 0; i < table.entryCount; ++i) {
        const AttEntry& entry = table.entries[i];
        const sc_Subfield* subfield = field->findSubfield(AttLookupName(entry.label));
        std::string text;
        switch (entry.kind) {
            case AttKind::Text:
                if (subfield && subfield->getA(text)) {
                    TrimTrailingBlanks(text);
                    texts[textSlot] = text;
                }
                ++textSlot;
                break;
            case AttKind::Flag:
                // The text is compared untrimmed, so "Y " or "y" leaves the bit clear.
                if (subfield && subfield->getA(text) && text == "Y") flags |= 1u << entry.bit;
                break;
            case AttKind::Code:
                if (!subfield || !subfield->getA(text)) break;
                for (uint32_t c = 0; c < entry.codeCount; ++c) {
                    if (text == entry.codes[c].letter) {
                        // Stores the position plus one, keeping 0 for absent. "D" in kArdfRelation
                        // has c = 2, and with lowest bit 1 this sets 3 << 1 = 6. A letter that is
                        // not in the list leaves the group at 0, so nothing is described for it.
                        flags |= (c + 1) << entry.bit;
                        // Leaves the letter loop only; the break after the loop ends the case.
                        break;
                    }
                }
                break;
            case AttKind::Integer:
            case AttKind::Count: {
                // Read into a local first, since the slot is a double, and copied only on success
                // so that a failed read keeps the default.
                int32_t value = 0;
                if (subfield && subfield->getI(value)) numbers[numberSlot] = value;
                ++numberSlot;
                break;
            }
            case AttKind::Real:
                if (subfield) subfield->getR(numbers[numberSlot]);
                ++numberSlot;
                break;
        }
    }
}

void SDTS_TableAttRecord::Describe(SDTS_AttPairs& pairs) const {
    // Slots start one past the end and are stepped back before use, mirroring the constructor's
    // forward count.
    size_t textSlot = texts.size(), numberSlot = numbers.size();
    // Tests before it decrements, so the unsigned index stops at 0 without wrapping and an empty
    // table is not entered.
    for (size_t i = table.entryCount; i-- > 0;) {
        const AttEntry& entry = table.entries[i];
        const std::string& text = entry.kind == AttKind::Text ? texts[--textSlot] : kNoText;
        const double number = IsNumber(entry.kind) ? numbers[--numberSlot] : 0;
        // Must come after the slots are stepped back. In kBMSP the unwritten COUNTY takes text
        // slot 2; if it were skipped earlier, POP_PLACE_NAME would get COUNTY's text instead of
        // slot 1.
        if (!entry.described) continue;
        std::string value = ValueText(entry, flags, text, number);
        if (!value.empty())
            pairs.emplace_back(entry.name ? entry.name : entry.label, std::move(value));
    }
}

// Finds the slot by counting the Text rows before the label. An unknown label and an attribute
// without text both give an empty string, so callers cannot tell them apart. The reference is into
// this record and must not outlive it.
const std::string& SDTS_TableAttRecord::TextOf(const char* label) const {
    size_t textSlot = 0;
    for (size_t i = 0; i < table.entryCount; ++i) {
        const AttEntry& entry = table.entries[i];
        if (entry.kind != AttKind::Text) continue;
        if (std::strcmp(entry.label, label) == 0) return texts[textSlot];
        ++textSlot;
    }
    return kNoText;
}

void SDTS_TableAttRecord::CollectKeys(std::vector<SDTS_AttKey>& keys) const {
    // Needed before the next statement, which reads keys[0], a null pointer for tables without
    // keys.
    if (table.keyCount == 0) return;
    // Terms stay in the working key, so a later key carries the earlier ones.
    SDTS_AttKey working{table.keys[0].module, {}};
    for (size_t k = 0; k < table.keyCount; ++k) {
        const AttKeyEntry& key = table.keys[k];
        bool present = true;
        for (const char* label : key.labels)
            if (label && TextOf(label).empty()) present = false;
        // A skipped key adds no terms to the working key. An ABDF record with STATE but no COUNTY
        // gives just a BFPS key with one term; with both it gives BFPC with STATE, COUNTY and then
        // BFPS with STATE, COUNTY, STATE.
        if (!present) continue;
        working.moduleName = key.module;
        for (const char* label : key.labels) {
            if (!label) continue;
            const std::string lookup = AttLookupName(label);
            working.terms.push_back({lookup, lookup, TextOf(label)});
        }
        // Stores a copy, so terms added for later keys do not change the keys already handed out.
        keys.push_back(working);
    }
}

bool SDTS_TableAttRecord::Matches(const std::vector<SDTS_AttKeyTerm>& terms) const {
    // Stays false for a table without matched rows, as all the primary ones are; otherwise such a
    // record would match whatever terms it was given.
    bool matchesAny = false;
    size_t textSlot = 0;
    for (size_t i = 0; i < table.entryCount; ++i) {
        const AttEntry& entry = table.entries[i];
        if (entry.kind != AttKind::Text) continue;
        // Advances for each Text row, before the matched test, to stay in step with the
        // constructor's slots.
        const std::string& text = texts[textSlot++];
        if (!entry.matched) continue;
        // Only the secondary label and the value count; other terms are ignored.
        const std::string lookup = AttLookupName(entry.label);
        bool counted = false;
        for (const SDTS_AttKeyTerm& term : terms)
            if (term.secondaryLabel == lookup && term.value == text) counted = true;
        // Each matched row needs a term of its own label and value: a BFPC record is not found by
        // STATE alone, and the right county code under another state fails here.
        if (!counted) return false;
        matchesAny = true;
    }
    return matchesAny;
}

}  // namespace cartulon
