// What the two SDTS loaders share about a transfer: the rule for the module
// file names that a catalog gives, the horizontal datums of the external
// spatial reference and its zone text.
#pragma once

#include "sdts/sio_8211.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace cartulon {

// True for a name that stays inside the transfer's folder: not empty, no
// folder separators or drive colons, not "." or "..", no control bytes.
// A catalog is outside input; its FILE values must not reach other files.
bool IsPlainFileName(const std::string& name);

// Opens folder + file for binary reading when the file name is plain; false
// (and `in` closed) otherwise or when it does not open.
bool OpenModuleFile(const std::string& folder, const std::string& file, std::ifstream& in);

// True for a catalog file name: it ends, ASCII case ignored, in CATD.DDF,
// with the four letters before its last point ("AB12CATD.DDF").
bool IsCatalogFileName(const std::string& fileName);

// The builder of a module's first data record, read from an open stream;
// a module without a readable record gives a builder whose getters fail.
template <class Builder>
std::unique_ptr<Builder> ReadFirstModuleRecord(std::istream& in,
                                               const sio_8211_converter_dictionary* converters) {
    sio_8211Reader reader(in, converters);
    sio_8211ForwardIterator it(reader);
    sc_Record record;
    it.get(record);
    return std::make_unique<Builder>(record);
}

// One entry of a catalog module (CATD): the module's NAME and TYPE with
// their trailing white space removed, its FILE as the catalog gives it.
struct CatalogEntry {
    std::string name;
    std::string type;
    std::string file;
};

// The entries of the catalog module at path, in the catalog's order. False
// when it does not open or it is damaged (a record that cannot be read, or
// no descriptive record): what it lists past the damage is lost, and a
// module it no longer names would be taken for one the transfer lacks.
bool ReadCatalogEntries(const std::string& path, std::vector<CatalogEntry>* entries);

// The datum code of an HDAT text (ASCII case ignored), -1 when unknown:
// NAS 13 (NAD27), NAX 14 (NAD83), OHD or Old Hawaiian 15, PRD or Puerto Rico
// 18, WGC 22 (WGS72), WGE 23 (WGS84).
int32_t SDTSDatumCode(const std::string& hdat);

// A ZONE text read as a decimal integer: leading white space and a sign
// allowed, the reading stops at the first other character; 0 when there is
// no number.
int32_t SDTSZoneNumber(const std::string& zone);

}  // namespace cartulon
