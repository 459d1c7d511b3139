/*
 * Checks and reads what a transfer's catalog says, and turns two texts of its spatial reference
 * into numbers. ReadCatalogEntries hands on a FILE value unchecked, so the name test runs later,
 * in OpenModuleFile, before folder and name are joined. Failure shows in the return value: false,
 * or -1 for an unknown datum, whereas a zone without digits gives 0.
 */
#include "SDTSTransfer.h"

#include "GISText.h"

#include "sdts/sb_Modules.h"
#include "sdts/sc_Record.h"

#include <cctype>
#include <utility>

namespace cartulon {

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned, bytes from 0x80 up do not turn negative and fall under the 0x20 test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool OpenModuleFile(const std::string& folder, const std::string& file, std::ifstream& in) {
    if (in.is_open()) in.close();
    if (IsPlainFileName(file)) in.open(folder + file, std::ios::binary);
    return in.is_open();
}

bool IsCatalogFileName(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    // The dot < 4 test keeps dot - 4 from wrapping; a bare CATD.DDF has its point at 4 and passes.
    if (dot == std::string::npos || dot < 4) return false;
    return CompareNoCase(fileName.substr(dot - 4), "CATD.DDF") == 0;
}

bool ReadCatalogEntries(const std::string& path, std::vector<CatalogEntry>* entries) {
    entries->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        const sb_CatalogDir dir(record);
        CatalogEntry entry;
        dir.getNAME(entry.name);
        dir.getTYPE(entry.type);
        dir.getFILE(entry.file);
        TrimRight(entry.name);
        TrimRight(entry.type);
        entries->push_back(std::move(entry));
    }
    return reader.isValid() && !reader.failed();
}

int32_t SDTSDatumCode(const std::string& hdat) {
    static const struct {
        const char* name;
        int32_t datum;
    } kDatums[] = {{"NAS", 13}, {"NAX", 14}, {"Puerto Rico", 18}, {"Old Hawaiian", 15},
                   {"OHD", 15}, {"PRD", 18}, {"WGC", 22},         {"WGE", 23}};
    for (const auto& d : kDatums)
        if (CompareNoCase(hdat, d.name) == 0) return d.datum;
    return -1;
}

int32_t SDTSZoneNumber(const std::string& zone) {
    size_t i = 0;
    while (i < zone.size() && std::isspace(static_cast<unsigned char>(zone[i]))) ++i;
    bool negative = false;
    if (i < zone.size() && (zone[i] == '+' || zone[i] == '-')) negative = zone[i++] == '-';
    int32_t value = 0;
    // Zones have at most three digits; a longer run stops growing.
    while (i < zone.size() && std::isdigit(static_cast<unsigned char>(zone[i]))) {
        // The last value that still grows is 99999999, so the result is at most 999999999 and fits
        // int32_t, also negated.
        if (value < 100000000) value = value * 10 + (zone[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

}  // namespace cartulon
