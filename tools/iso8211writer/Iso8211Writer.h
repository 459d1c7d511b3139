// Writes ISO 8211 files for the reader's tests, and the modules of a small
// SDTS raster transfer. Deliberately independent of the reader's code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

class Iso8211Writer {
public:
    // Describes a field: `labels` is the array descriptor ("MODN!RCID",
    // "*X!Y"), `formats` the format controls ("(A,I)").
    void describe(const std::string& tag, const std::string& name, const std::string& labels,
                  const std::string& formats, char structure = '1', char type = '6');

    // Starts a data record; fields are added in order.
    void beginRecord();
    // Adds a field whose content is `payload`; the field terminator is added.
    void addField(const std::string& tag, const std::string& payload);
    // Makes the first record reuse its leader and directory ('R').
    void setReuseFirstDirectory(bool on) { reuse_ = on; }

    std::string bytes() const;

    // Subfield encoders.
    static std::string text(const std::string& s) { return s + '\x1f'; }
    static std::string last(const std::string& s) { return s; }
    static std::string fixedText(const std::string& s, size_t width);
    static std::string bi16(int16_t v);
    static std::string bi32(int32_t v);
    static std::string bfp64(double v);

private:
    struct Described {
        std::string tag, body;
    };
    struct Field {
        std::string tag, content;
    };
    static std::string makeRecord(char leaderId, const std::vector<Field>& fields,
                                  bool descriptive);

    std::vector<Described> described_;
    std::vector<std::vector<Field>> records_;
    bool reuse_ = false;
};

// The modules of an SDTS raster transfer.
struct CatalogEntry {
    std::string name, file;
    // The module's type as the catalog names it; empty: the type that the
    // SDTS raster profile gives a module of this name.
    std::string type = {};
};
// The type that the SDTS raster profile gives the module named `name`
// ("Identification", "Cell Values", ...); "Module" for a name it does not
// know.
std::string moduleType(const std::string& name);
std::string makeCATD(const std::vector<CatalogEntry>& entries);
std::string makeIDEN(const std::string& title, const std::string& daid, const std::string& mpdt,
                     const std::string& dcdt, int scale);
std::string makeIREF(double sfax, double sfay, double xorg, double yorg, double xhrs, double yhrs,
                     const std::string& hfmt = "BI32");
std::string makeXREF(const std::string& rsnm, const std::string& hdat, const std::string& vdat,
                     const std::string& zone);
std::string makeSPDM(const std::vector<std::pair<double, double>>& points);
std::string makeDDDF();
std::string makeDDOM(const std::vector<std::pair<std::string, int>>& ravaDval);
// `format` is the cells' binary form: "BI16" or "BFP32".
std::string makeDDSH(const std::string& unit, const std::string& format = "BI16");
// Without a corner the module has no spatial address of its first cell.
std::string makeRSDF(int rows, int columns);
// With the spatial address of the first (north-west) cell's centre, stored
// as the internal spatial reference stores coordinates: 32-bit binary
// integers of (x - xorg) / sfax and (y - yorg) / sfay.
std::string makeRSDF(int rows, int columns, double cornerX, double cornerY, double sfax = 1,
                     double sfay = 1, double xorg = 0, double yorg = 0);
// The layer of the cell module `cellModule`: its size, scanned from the
// north-west cell, each cell's coordinates naming its centre.
std::string makeLDEF(const std::string& cellModule, int rows, int columns);
std::string makeCATS(const std::string& type, const std::string& agob, const std::string& theme);
// One record per raster row, north first: 16-bit binary integers, or 32-bit
// binary floats; both most significant octet first.
std::string makeCEL0(const std::vector<std::vector<int16_t>>& rows);
std::string makeFloatCEL0(const std::vector<std::vector<float>>& rows);

// A whole SDTS raster DEM transfer as the USGS writes one: every module
// named PREFIX + its name + ".DDF", listed with its type by the catalog
// PREFIX + "CATD.DDF".
struct RasterTransfer {
    std::string prefix = "TEST";
    std::string title = "TEST QUAD", daid = "SDTS TEST", mpdt = "1990", dcdt = "19970101";
    int scale = 24000;
    // "UTM" (metres) or "GEO" (arc seconds), the datum's three-letter code.
    std::string rsnm = "UTM", hdat = "NAS", vdat = "NGVD", zone = "18";
    double cellWidth = 30, cellHeight = 30;
    // The centre of the north-west cell.
    double west = 500000, north = 4000090;
    std::string units = "METERS";
    // The cells, rows north first: 16-bit integers, or 32-bit floats when
    // floatCells is not empty.
    std::vector<std::vector<int16_t>> cells;
    std::vector<std::vector<float>> floatCells;
    // The domain: MIN and MAX, then the void and fill values.
    std::vector<std::pair<std::string, int>> domain = {
        {"MIN", 0}, {"MAX", 0}, {"VOID", -32767}, {"FILL", -32766}};
};
// File name -> bytes.
std::vector<std::pair<std::string, std::string>> makeRasterTransfer(const RasterTransfer& t);

}  // namespace fixture
