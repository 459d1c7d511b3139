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
};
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
std::string makeDDSH(const std::string& unit);
std::string makeRSDF(int rows, int columns);
std::string makeCATS(const std::string& type, const std::string& agob, const std::string& theme);
std::string makeCEL0(const std::vector<std::vector<int16_t>>& rows);

}  // namespace fixture
