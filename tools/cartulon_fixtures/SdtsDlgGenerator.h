// Writes a complete SDTS DLG transfer (a folder of ISO 8211 modules listed by
// a catalog) for the tests of DLGSDTSLoadWave.
//
// Usage:
//   sdtsdlggen::Transfer t;                  // a small valid one-layer transfer
//   t.layers[0].lines[0].vertices.push_back({500200, 4000300});
//   t.iref.sfax = 0.5;                       // change what the case needs
//   t.omit.push_back("DQLC");                // leave a module out (not listed, not written)
//   t.fileOverride["IDEN"] = "..\\IDEN.DDF"; // the catalog's FILE text for a module
//   const std::string folder = sdtsdlggen::writeTransfer("my_case", t);
//   run("DLGSDTSLoadWave " + quoted(folder + t.catalogFile));
//
// writeTransfer makes the folder (under the temporary folder, emptied of the
// files of an earlier run) and returns it with a trailing separator. Module
// files are named prefix + module name + ".DDF" ("TESTLE01.DDF"); the
// catalog lists them in this order: IDEN, XREF, IREF, CATS, STAT, AHDR, FF01,
// SPDM, the layers' NP, PC, NA, NE, NO, LE modules, the attribute modules and
// the data-quality modules, then `extraCatalog`.
//
// Stored coordinates (vertices, control points) are written as the IREF's
// HFMT says: BI32 (rounded to integers) or BFP64; `sadrFormat` overrides it.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdtsdlggen {

// An id written as kOmit leaves its field out of the record; kEmpty writes
// the field with an empty RCID subfield (no number).
constexpr int32_t kOmit = INT32_MIN;
constexpr int32_t kEmpty = INT32_MIN + 1;

using Pair = std::pair<double, double>;

struct ForeignId {
    std::string module;  // MODN
    int32_t id = 1;      // RCID; kEmpty for none
};

struct CatalogEntry {
    std::string name, type, file;
};

// One attribute record: the values in the order of the module's labels, as
// texts (a number is written in decimal and read back by its format).
struct AttRecord {
    int32_t id = 1;
    std::vector<std::string> values;
};

// A primary (ATPR + ATTP) or secondary (ATSC + ATTS) attribute module.
struct AttModule {
    std::string name = "AHYF";
    bool secondary = false;
    // Label and format of each attribute subfield: 'A' text, 'I' integer,
    // 'R' real.
    std::vector<std::pair<std::string, char>> labels = {{"ENTITY_LABEL", 'A'}};
    std::vector<AttRecord> records = {{1, {"0500200"}}, {2, {"0421000"}}};
    // Labels blank-padded to 18 characters in the descriptive record, as the
    // USGS transfers give them.
    bool padLabels = true;
};

// A record of a point module (NA, NE, NO, NP): field PNTS, then its SADR,
// ATID and ARID fields in that order.
struct Point {
    int32_t id = 1;  // PNTS RCID
    std::vector<Pair> sadr;
    std::vector<ForeignId> atid;
    std::vector<ForeignId> arid;
};

// A record of the line module: LINE, ATID..., PIDL, PIDR, SNID, ENID, SADR
// (all vertices in one repeating field).
struct Line {
    int32_t id = 1;
    std::vector<Pair> vertices;
    std::vector<ForeignId> atid;
    int32_t leftPolygon = 1, rightPolygon = 2, startNode = 1, endNode = 2;  // kOmit: no field
};

struct Polygon {
    int32_t id = 1;
    std::vector<ForeignId> atid;
};

// One CATS entry and the spatial modules named with its suffix.
struct Layer {
    std::string type = "Line";
    std::string agob = "01";  // the module suffix ("" gives the loader's 01)
    std::string theme = "HYDROGRAPHY";
    // The suffix the generator uses for the file and module names of this
    // layer; empty means agob trimmed, or "01" when that is empty.
    std::string suffix;
    std::vector<Point> controlPoints = {{1, {{499000, 3999000}}, {}, {}},
                                        {2, {{499000, 4001000}}, {}, {}},
                                        {3, {{501000, 4001000}}, {}, {}},
                                        {4, {{501000, 3999000}}, {}, {}}};
    std::vector<Polygon> polygons = {{1, {}}, {2, {{"AHYF", 2}}}};
    std::vector<Point> areaPoints = {{1, {{500050, 4000050}}, {}, {{"PC01", 2}}}};
    std::vector<Point> entityPoints = {{1, {{500020, 4000080}}, {{"AHYF", 1}}, {{"PC01", 2}}}};
    std::vector<Point> nodes = {{1, {{500000, 4000000}}, {}, {}}, {2, {{500100, 4000100}}, {}, {}}};
    std::vector<Line> lines = {
        {1, {{500000, 4000000}, {500040, 4000060}, {500100, 4000100}}, {{"AHYF", 1}}, 1, 2, 1, 2}};
};

struct StatRecord {
    std::string mnrf;
    int32_t nrec = 0;
};

struct Composite {
    int32_t id = 1;
    std::vector<ForeignId> frid = {{"LE01", 1}};
    ForeignId atid = {"AHDR", 1};
};

struct Transfer {
    std::string prefix = "TEST";
    std::string catalogFile = "TESTCATD.DDF";

    struct {
        std::string title = "TEST QUAD, ST / HYDROGRAPHY";
        std::string daid = "SDTS DLG TEST";
        std::string mpdt = "1994";
        std::string dcdt = "19970512";
        int32_t scale = 24000;
    } iden;
    struct {
        std::string rsnm = "UTM";
        std::string hdat = "NAS";
        std::string zone = "18";
    } xref;
    struct {
        std::string hfmt = "BI32";
        double sfax = 1, sfay = 1, xorg = 0, yorg = 0;
    } iref;
    std::string sadrFormat;  // "BI32" or "BFP64"; empty follows iref.hfmt

    std::vector<Layer> layers = {Layer{}};
    // Written as given when set; otherwise one record per layer module
    // (LE, NO, NE, NA, PC + suffix) with the number of records given.
    std::optional<std::vector<StatRecord>> stats;
    std::vector<Composite> composites = {Composite{}};
    AttModule ahdr = {
        "AHDR", false, {{"BANNER", 'A'}, {"QUAD_NUMBER", 'A'}}, {{1, {"USGS DLG", "QD12"}}}, true};
    std::vector<AttModule> attModules = {AttModule{}};
    // The COMT of each data-quality module (one record each).
    std::vector<std::pair<std::string, std::string>> dataQuality = {
        {"DQAA", "Attribute accuracy report."},
        {"DQCG", "Completeness report."},
        {"DQHL", "Lineage report."},
        {"DQLC", "Logical consistency report."},
        {"DQPA", "Positional accuracy report."}};
    std::vector<Pair> spatialDomain = {
        {499000, 3999000}, {499000, 4001000}, {501000, 4001000}, {501000, 3999000}};

    // Module names (as listed: "IDEN", "LE01", "DQLC", "CATS" ...) left out of
    // the catalog and not written.
    std::vector<std::string> omit;
    // The FILE text the catalog gives for a module, in place of its own file
    // name (the module is still written under its own name).
    std::map<std::string, std::string> fileOverride;
    // Appended to the catalog as given.
    std::vector<CatalogEntry> extraCatalog;
};

// The file name of a module of the transfer ("TESTLE01.DDF").
std::string moduleFile(const Transfer& t, const std::string& module);
// The suffix of a layer's modules as the generator names them.
std::string layerSuffix(const Layer& layer);

// A hydrography transfer ("HYDR") whose layer has a second line, from node 2
// to a third node: the demo's DLG and the first case the SDTS readers are
// compared on.
Transfer hydrographyWithSecondLine();

// The bytes of each file of the transfer, by file name.
std::map<std::string, std::string> buildTransfer(const Transfer& t);
// Writes the transfer into a folder of that name under the temporary folder
// and returns the folder with a trailing separator.
std::string writeTransfer(const std::string& folderName, const Transfer& t);

}  // namespace sdtsdlggen
