/*
 * Builds ISO 8211 files in memory as byte strings, and on top of that the modules of an SDTS
 * raster transfer. A writer collects field descriptions and data records separately, and nothing
 * is laid out until bytes() turns the descriptions into one leading descriptive record and appends
 * the data records. Both kinds pass through makeRecord, which computes lengths, positions and the
 * directory from the finished field contents. Each make function fills its own local writer, so
 * modules share no state. Their payloads are joined by hand in the order of the label list, so
 * labels, format controls and payload must be changed together. makeRasterTransfer derives the
 * shared geometry and names the resulting files.
 */
#include "Iso8211Writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fixture {

namespace {

// UT ends a subfield of variable length and FT ends a field or the directory. The header's text()
// writes the same byte as UT as a literal, so the two must stay equal.
const char UT = '\x1f';
const char FT = '\x1e';

// Pads on the left with zeros, so 39 at width 5 gives "00039". A value with more digits than the
// width comes out whole, not cut.
std::string padNumber(size_t value, size_t width) {
    std::string s = std::to_string(value);
    while (s.size() < width) s.insert(s.begin(), '0');
    return s;
}

// Counts decimal digits; zero counts as one, which a record with a single field needs because its
// only position is 0.
size_t digitsOf(size_t v) {
    size_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Fixed notation with six decimals, so 30 becomes "30.000000" and anything finer is rounded away.
std::string real(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace

// With the default structure and type the body reads "1600;&", the name, UT, the labels, UT, the
// formats. The closing FT is left to makeRecord. Descriptions are kept apart from the records, so
// this may also be called after beginRecord; their order here is their order in the descriptive
// record.
void Iso8211Writer::describe(const std::string& tag, const std::string& name,
                             const std::string& labels, const std::string& formats, char structure,
                             char type) {
    std::string body;
    body += structure;
    body += type;
    body += "00;&";
    body += name;
    body += UT;
    body += labels;
    body += UT;
    body += formats;
    described_.push_back({tag, body});
}

void Iso8211Writer::beginRecord() {
    records_.emplace_back();
}

// Appends to the record begun last, so beginRecord must have run at least once: back() on an empty
// vector is undefined.
void Iso8211Writer::addField(const std::string& tag, const std::string& payload) {
    records_.back().push_back({tag, payload});
}

// Cuts or pads on the right to exactly width bytes: "12" at width 6 becomes "12" and four spaces.
// Such subfields carry no UT, since their width is known from the format.
std::string Iso8211Writer::fixedText(const std::string& s, size_t width) {
    std::string r = s.substr(0, width);
    r.resize(width, ' ');
    return r;
}

std::string Iso8211Writer::bi16(int16_t v) {
    // Going through the unsigned type keeps the two's complement bits and makes the shift bring in
    // zeros: -2 becomes FF FE.
    uint16_t u = static_cast<uint16_t>(v);
    return std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
}

std::string Iso8211Writer::bi32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    std::string r;
    for (int shift = 24; shift >= 0; shift -= 8) r += static_cast<char>((u >> shift) & 0xFF);
    return r;
}

// Copies the bits of the double into an integer and emits them from the top byte down, so the
// result does not depend on the machine's byte order. 1.0 gives 3F F0 and six zero bytes.
std::string Iso8211Writer::bfp64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    std::string r;
    for (int shift = 56; shift >= 0; shift -= 8) r += static_cast<char>((u >> shift) & 0xFF);
    return r;
}

// Lays out leader, directory and field area. For contents of 1 and 30 bytes the spans are (2, 0)
// and (31, 2), so lengths take two digits and positions one. Each directory entry is then 4 + 2 +
// 1 = 7 bytes, the directory with its FT is 15, the base is 24 + 15 = 39 and the total 39 + 33 =
// 72.
std::string Iso8211Writer::makeRecord(char leaderId, const std::vector<Field>& fields,
                                      bool descriptive) {
    std::string area;
    std::vector<std::pair<size_t, size_t>> spans;  // length, position
    for (const Field& f : fields) {
        // The length includes the FT appended below. The position is taken before the content is
        // added, so it counts from the start of the field area, not of the record.
        spans.push_back({f.content.size() + 1, area.size()});
        area += f.content;
        area += FT;
    }
    size_t maxLen = 0, maxPos = 0;
    for (auto& s : spans) {
        maxLen = std::max(maxLen, s.first);
        maxPos = std::max(maxPos, s.second);
    }
    // All entries of one directory share these two widths, so the largest length and position
    // decide them.
    size_t lenWidth = digitsOf(maxLen), posWidth = digitsOf(maxPos);
    std::string directory;
    for (size_t i = 0; i < fields.size(); ++i)
        directory += fields[i].tag + padNumber(spans[i].first, lenWidth) +
                     padNumber(spans[i].second, posWidth);
    directory += FT;
    // The leader is 24 bytes: 5 for the total, 7 for the identification part, 5 for the base, 3
    // more characters and a 4-character entry map. Both branches below must keep those widths, or
    // the base address points to the wrong byte.
    size_t base = 24 + directory.size();
    size_t total = base + area.size();

    std::string leader = padNumber(total, 5);
    if (descriptive)
        leader += "3LE1 06";
    else
        leader += std::string(" ") + leaderId + "     ";
    leader += padNumber(base, 5);
    leader += descriptive ? " ! " : "   ";
    // The entry map tells a reader how to split the directory: digits per length, digits per
    // position, a reserved 0 and the tag size 4. Tags must therefore be exactly four characters
    // long.
    leader += std::to_string(lenWidth) + std::to_string(posWidth) + "04";
    return leader + directory + area;
}

// Assembles the whole file from the collected parts without changing them, so it can be called
// again after more fields are added.
std::string Iso8211Writer::bytes() const {
    std::vector<Field> ddr;
    ddr.push_back({"0000", "0000;&TEST MODULE"});
    ddr.push_back({"0001", "0100;&DDF RECORD IDENTIFIER"});
    for (const Described& d : described_) ddr.push_back({d.tag, d.body});
    std::string out = makeRecord('L', ddr, true);
    for (size_t i = 0; i < records_.size(); ++i) {
        std::vector<Field> withId;
        // Each data record opens with its own number, counted from 1, in field 0001. Callers add
        // only their own fields.
        withId.push_back({"0001", std::to_string(i + 1)});
        withId.insert(withId.end(), records_[i].begin(), records_[i].end());
        std::string rec = makeRecord(reuse_ && i == 0 ? 'R' : 'D', withId, false);
        // The first record is marked 'R' and keeps its leader and directory; later ones shrink to
        // their field area. They are read by the first record's directory, so every later record
        // needs the same tags and field lengths, including the length of its number.
        if (reuse_ && i > 0) {
            // Only the field area follows for reused layouts.
            size_t base = std::stoul(rec.substr(12, 5));
            rec = rec.substr(base);
        }
        out += rec;
    }
    return out;
}

// ---------------------------------------------------------------------------

std::string moduleType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"IDEN", "Identification"},
        {"CATD", "Catalog/Directory"},
        {"CATS", "Catalog/Spatial Domain"},
        {"CATX", "Catalog/Cross-Reference"},
        {"STAT", "Transfer Statistics"},
        {"IREF", "Internal Spatial Reference"},
        {"XREF", "External Spatial Reference"},
        {"SPDM", "Spatial Domain"},
        {"DDDF", "Data Dictionary/Definition"},
        {"DDOM", "Data Dictionary/Domain"},
        {"DDSH", "Data Dictionary/Schema"},
        {"DQHL", "Lineage"},
        {"DQPA", "Positional Accuracy"},
        {"DQAA", "Attribute Accuracy"},
        {"DQLC", "Logical Consistency"},
        {"DQCG", "Completeness"},
        {"LDEF", "Layer Definition"},
        {"RSDF", "Raster Definition"},
        {"CEL0", "Cell Values"},
    };
    // The comparison is between std::string and a C string, so it goes by content and is
    // case-sensitive.
    for (const auto& [module, type] : kTypes)
        if (name == module) return type;
    return "Module";
}

// Writes one record per entry, numbered from 1 in the order given. The file name is the last
// subfield and gets no UT, because the FT from makeRecord ends it; the other text modules close
// their last subfield the same way.
std::string makeCATD(const std::vector<CatalogEntry>& entries) {
    Iso8211Writer w;
    w.describe("CATD", "CATALOG/DIRECTORY", "MODN!RCID!NAME!TYPE!FILE", "(A,I,3A)");
    int id = 1;
    for (const CatalogEntry& e : entries) {
        w.beginRecord();
        w.addField("CATD", Iso8211Writer::text("CATD") + Iso8211Writer::text(std::to_string(id++)) +
                               Iso8211Writer::text(e.name) +
                               Iso8211Writer::text(e.type.empty() ? moduleType(e.name) : e.type) +
                               e.file);
    }
    return w.bytes();
}

std::string makeIDEN(const std::string& title, const std::string& daid, const std::string& mpdt,
                     const std::string& dcdt, int scale) {
    Iso8211Writer w;
    w.describe("IDEN", "IDENTIFICATION",
               "MODN!RCID!STID!STVS!DOCU!PRID!PRVS!PDOC!TITL!DAID!DAST!MPDT!DCDT!SCAL",
               "(A,I,11A,I)");
    w.beginRecord();
    std::string p = Iso8211Writer::text("IDEN") + Iso8211Writer::text("1");
    // These six values fill STID to PDOC in label order. With the two before and the six after
    // them they make the 14 subfields that "(A,I,11A,I)" describes.
    for (const char* s : {"SPATIAL DATA TRANSFER STANDARD", "1994 JUNE 10", "FIPS 173",
                          "SDTS RASTER PROFILE", "VER 1.0", "FIPS 173 PART 4"})
        p += Iso8211Writer::text(s);
    p += Iso8211Writer::text(title) + Iso8211Writer::text(daid) + Iso8211Writer::text("DEM") +
         Iso8211Writer::text(mpdt) + Iso8211Writer::text(dcdt) + std::to_string(scale);
    w.addField("IDEN", p);
    return w.bytes();
}

// The first four numbers say how stored coordinates turn into real ones, and the last two are the
// cell spacing. They must agree with the scale and origin given to makeRSDF when it writes a
// corner.
std::string makeIREF(double sfax, double sfay, double xorg, double yorg, double xhrs, double yhrs,
                     const std::string& hfmt) {
    Iso8211Writer w;
    w.describe("IREF", "INTERNAL SPATIAL REFERENCE",
               "MODN!RCID!SATP!XLBL!YLBL!HFMT!SFAX!SFAY!XORG!YORG!XHRS!YHRS", "(A,I,4A,6R)");
    w.beginRecord();
    std::string p = Iso8211Writer::text("IREF") + Iso8211Writer::text("1") +
                    Iso8211Writer::text("2-TUPLE") + Iso8211Writer::text("EASTING") +
                    Iso8211Writer::text("NORTHING") + Iso8211Writer::text(hfmt);
    p += Iso8211Writer::text(real(sfax)) + Iso8211Writer::text(real(sfay)) +
         Iso8211Writer::text(real(xorg)) + Iso8211Writer::text(real(yorg)) +
         Iso8211Writer::text(real(xhrs)) + real(yhrs);
    w.addField("IREF", p);
    return w.bytes();
}

std::string makeXREF(const std::string& rsnm, const std::string& hdat, const std::string& vdat,
                     const std::string& zone) {
    Iso8211Writer w;
    w.describe("XREF", "EXTERNAL SPATIAL REFERENCE", "MODN!RCID!COMT!RSNM!VDAT!SDAT!HDAT!ZONE!PROJ",
               "(A,I,7A)");
    w.beginRecord();
    // The payload follows the labels, where VDAT comes before HDAT, while the parameters take hdat
    // first.
    w.addField("XREF", Iso8211Writer::text("XREF") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("") + Iso8211Writer::text(rsnm) +
                           Iso8211Writer::text(vdat) + Iso8211Writer::text("MSL") +
                           Iso8211Writer::text(hdat) + Iso8211Writer::text(zone) + "");
    return w.bytes();
}

std::string makeSPDM(const std::vector<std::pair<double, double>>& points) {
    Iso8211Writer w;
    w.describe("SPDM", "SPATIAL DOMAIN", "MODN!RCID!DTYP!DSTP", "(A,I,2A)");
    // The asterisk marks a label set that repeats, so one DMSA field holds any number of X, Y
    // pairs.
    w.describe("DMSA", "DOMAIN SPATIAL ADDRESS", "*X!Y", "(2R)", '2', '6');
    w.beginRecord();
    w.addField("SPDM", Iso8211Writer::text("SPDM") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("MINMAX") + "2-TUPLE");
    std::string sa;
    // Every coordinate, the last one included, ends with UT here, so four points give eight
    // terminated values before the FT.
    for (auto& pt : points)
        sa += Iso8211Writer::text(real(pt.first)) + Iso8211Writer::text(real(pt.second));
    w.addField("DMSA", sa);
    return w.bytes();
}

std::string makeDDDF() {
    Iso8211Writer w;
    w.describe("DDDF", "DATA DICTIONARY/DEFINITION", "MODN!RCID!EORA!EALB!SRCE!DFIN!AUTH!ADSC",
               "(A,I,6A)");
    w.beginRecord();
    w.addField("DDDF", Iso8211Writer::text("DDDF") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("ATTRIBUTE") + Iso8211Writer::text("ELEVATION") +
                           Iso8211Writer::text("USGS") + Iso8211Writer::text("Height above datum") +
                           Iso8211Writer::text("USGS") + "");
    return w.bytes();
}

// Writes one record per name and value, numbered from 1. An empty list leaves only the descriptive
// record.
std::string makeDDOM(const std::vector<std::pair<std::string, int>>& ravaDval) {
    Iso8211Writer w;
    w.describe("DDOM", "DATA DICTIONARY/DOMAIN",
               "MODN!RCID!ATLB!AUTH!ATYP!ADVF!ADMU!RAVA!DVAL!DVDF", "(A,I,6A,I,A)");
    int id = 1;
    for (auto& rv : ravaDval) {
        w.beginRecord();
        w.addField("DDOM", Iso8211Writer::text("DDOM") + Iso8211Writer::text(std::to_string(id++)) +
                               Iso8211Writer::text("ELEVATION") + Iso8211Writer::text("USGS") +
                               Iso8211Writer::text("INTEGER") + Iso8211Writer::text("I") +
                               Iso8211Writer::text("METERS") + Iso8211Writer::text(rv.first) +
                               Iso8211Writer::text(std::to_string(rv.second)) + "");
    }
    return w.bytes();
}

std::string makeDDSH(const std::string& unit, const std::string& format) {
    Iso8211Writer w;
    w.describe("DDSH", "DATA DICTIONARY/SCHEMA",
               "MODN!RCID!NAME!TYPE!ETLB!EUTH!ATLB!AUTH!FMT!UNIT!PREC!MXLN!KEY", "(A,I,8A,R,I,A)");
    w.beginRecord();
    // FMT comes before UNIT in the labels, so format is written first although unit is the first
    // parameter.
    w.addField("DDSH", Iso8211Writer::text("DDSH") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("CEL0") + Iso8211Writer::text("CELL") +
                           Iso8211Writer::text("ELEVATION") + Iso8211Writer::text("USGS") +
                           Iso8211Writer::text("ELEVATION") + Iso8211Writer::text("USGS") +
                           Iso8211Writer::text(format) + Iso8211Writer::text(unit) +
                           Iso8211Writer::text("1.0") + Iso8211Writer::text("6") + "NOKEY");
    return w.bytes();
}

namespace {

// Returns the writer with its record still open instead of the bytes, so that a caller can add
// more fields to that same record.
Iso8211Writer rasterDefinition(int rows, int columns) {
    Iso8211Writer w;
    w.describe("RSDF", "RASTER DEFINITION",
               "MODN!RCID!OBRP!AREO!CMPR!METH!DEFI!RWXT!CLXT!TAXT!SCOR!TIDX", "(A,I,5A,2I,2A,I)");
    w.beginRecord();
    w.addField("RSDF", Iso8211Writer::text("RSDF") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("G2") + Iso8211Writer::text("CENTER") +
                           Iso8211Writer::text("NONE") + Iso8211Writer::text("ROW-MAJOR") +
                           Iso8211Writer::text("RECTANGLE") +
                           Iso8211Writer::text(std::to_string(rows)) +
                           Iso8211Writer::text(std::to_string(columns)) + Iso8211Writer::text("") +
                           Iso8211Writer::text("TL") + "1");
    return w;
}

// Inverse of the reader's scaling: real = stored * scale + origin. With scale 0.01 and origin 0,
// 500000 is stored as 50000000. The scale must not be zero and the result must fit 32 bits.
int32_t stored(double v, double scale, double origin) {
    return static_cast<int32_t>(std::lround((v - origin) / scale));
}

}  // namespace

std::string makeRSDF(int rows, int columns) {
    return rasterDefinition(rows, columns).bytes();
}

std::string makeRSDF(int rows, int columns, double cornerX, double cornerY, double sfax,
                     double sfay, double xorg, double yorg) {
    Iso8211Writer w = rasterDefinition(rows, columns);
    // Describing fields after the record has begun is fine, as bytes() writes all descriptions
    // first. The two fields below join the record that rasterDefinition started.
    w.describe("LYID", "LAYER ID", "MODN!RCID", "(A,I)");
    w.describe("SADR", "SPATIAL ADDRESS", "X!Y", "(2B(32))", '1', '5');
    // The layer this raster defines: the first record of the layer module.
    w.addField("LYID", Iso8211Writer::text("LDEF") + "1");
    // Two 4-byte integers with no UT between them: "(2B(32))" fixes their width, and a binary
    // value may itself contain the UT byte.
    w.addField("SADR", Iso8211Writer::bi32(stored(cornerX, sfax, xorg)) +
                           Iso8211Writer::bi32(stored(cornerY, sfay, yorg)));
    return w.bytes();
}

std::string makeLDEF(const std::string& cellModule, int rows, int columns) {
    Iso8211Writer w;
    w.describe("LDEF", "LAYER DEFINITION", "MODN!RCID!CMNM!DEFI!NROW!NCOL!SORI!SOCI!RWOO!CLOO!INTR",
               "(A,I,2A,6I,A)");
    w.beginRecord();
    w.addField("LDEF", Iso8211Writer::text("LDEF") + Iso8211Writer::text("1") +
                           Iso8211Writer::text(cellModule) + Iso8211Writer::text("ELEVATION") +
                           Iso8211Writer::text(std::to_string(rows)) +
                           Iso8211Writer::text(std::to_string(columns)) + Iso8211Writer::text("1") +
                           Iso8211Writer::text("1") + Iso8211Writer::text("0") +
                           Iso8211Writer::text("0") + "CE");
    return w.bytes();
}

// As in makeXREF, parameter order and label order differ: THEM precedes AGOB, so theme is written
// before agob.
std::string makeCATS(const std::string& type, const std::string& agob, const std::string& theme) {
    Iso8211Writer w;
    w.describe("CATS", "CATALOG/SPATIAL DOMAIN", "MODN!RCID!NAME!TYPE!DOMN!MAP!THEM!AGOB!AGTP",
               "(A,I,7A)");
    w.beginRecord();
    w.addField("CATS", Iso8211Writer::text("CATS") + Iso8211Writer::text("1") +
                           Iso8211Writer::text("CEL0") + Iso8211Writer::text(type) +
                           Iso8211Writer::text("") + Iso8211Writer::text("") +
                           Iso8211Writer::text(theme) + Iso8211Writer::text(agob) + "");
    return w.bytes();
}

namespace {

// Shared by the integer and float cell modules. The format must state exactly the number of bits
// that encode emits per cell, because the values follow each other with no separator.
template <class Cell>
std::string cellModule(const std::vector<std::vector<Cell>>& rows, const char* format,
                       std::string (*encode)(Cell)) {
    Iso8211Writer w;
    w.describe("CELL", "CELL", "MODN!RCID!ROWI!COLI", "(A(4),I(6),2I(6))");
    w.describe("CVLS", "CELL VALUES", "*ELEVATION", format, '2', '5');
    int row = 1;
    for (auto& r : rows) {
        w.beginRecord();
        // The CELL field is always 4 + 3 * 6 = 22 bytes, so row 1 and row 12 take the same space.
        // The row number serves as both record number and row index, and the column index is 1
        // because each record starts at the first cell of its row.
        w.addField("CELL", "CEL0" + Iso8211Writer::fixedText(std::to_string(row), 6) +
                               Iso8211Writer::fixedText(std::to_string(row), 6) +
                               Iso8211Writer::fixedText("1", 6));
        std::string values;
        for (Cell v : r) values += encode(v);
        w.addField("CVLS", values);
        ++row;
    }
    return w.bytes();
}

// The 32-bit counterpart of bfp64: 1.0f gives 3F 80 00 00.
std::string bfp32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    std::string r;
    for (int shift = 24; shift >= 0; shift -= 8) r += static_cast<char>((u >> shift) & 0xFF);
    return r;
}

}  // namespace

std::string makeCEL0(const std::vector<std::vector<int16_t>>& rows) {
    return cellModule<int16_t>(rows, "(B(16))", &Iso8211Writer::bi16);
}

std::string makeFloatCEL0(const std::vector<std::vector<float>>& rows) {
    return cellModule<float>(rows, "(B(32))", &bfp32);
}

// Cells come from floatCells if it has any rows, and cells is then ignored. The column count is
// taken from the first row alone, so all rows should be equally long.
std::vector<std::pair<std::string, std::string>> makeRasterTransfer(const RasterTransfer& t) {
    const bool floats = !t.floatCells.empty();
    const int rows = static_cast<int>(floats ? t.floatCells.size() : t.cells.size());
    const int columns =
        rows == 0 ? 0 : static_cast<int>(floats ? t.floatCells[0].size() : t.cells[0].size());
    // west and north are cell centres, so the far edges lie one step fewer than the cell count
    // away. With the default spacing and origin, 3 columns and 2 rows give east 500060 and south
    // 4000060.
    const double east = t.west + (columns - 1) * t.cellWidth;
    const double south = t.north - (rows - 1) * t.cellHeight;
    const auto file = [&t](const char* module) { return t.prefix + module + ".DDF"; };
    // The names the catalog lists; CATD itself is not among them. The list returned below is
    // written out separately, so a module added to one must be added to the other.
    static const char* const kModules[] = {"IDEN", "IREF", "XREF", "SPDM", "DDDF", "DDOM",
                                           "DDSH", "LDEF", "RSDF", "CATS", "CEL0"};
    std::vector<CatalogEntry> catalog;
    for (const char* module : kModules) catalog.push_back({module, file(module)});
    // IREF gets scale 1 and origin 0, the same as the defaults that makeRSDF uses for its corner,
    // so the stored corner equals the real coordinates rounded to whole units. SPDM receives the
    // corner centres clockwise from the south-west.
    return {
        {file("CATD"), makeCATD(catalog)},
        {file("IDEN"), makeIDEN(t.title, t.daid, t.mpdt, t.dcdt, t.scale)},
        {file("IREF"), makeIREF(1, 1, 0, 0, t.cellWidth, t.cellHeight)},
        {file("XREF"), makeXREF(t.rsnm, t.hdat, t.vdat, t.zone)},
        {file("SPDM"),
         makeSPDM({{t.west, south}, {t.west, t.north}, {east, t.north}, {east, south}})},
        {file("DDDF"), makeDDDF()},
        {file("DDOM"), makeDDOM(t.domain)},
        {file("DDSH"), makeDDSH(t.units, floats ? "BFP32" : "BI16")},
        {file("LDEF"), makeLDEF("CEL0", rows, columns)},
        {file("RSDF"), makeRSDF(rows, columns, t.west, t.north)},
        {file("CATS"), makeCATS("Raster", "G2", "DEM")},
        {file("CEL0"), floats ? makeFloatCEL0(t.floatCells) : makeCEL0(t.cells)},
    };
}

}  // namespace fixture
