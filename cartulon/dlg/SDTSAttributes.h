// The attributes of an SDTS line-graph transfer. Each attribute module is an
// ISO 8211 file of records; a record object reads the subfields its module
// is known to hold and gives them back as name/value texts for the wave notes
// and point texts of DLGSDTSLoadWave. Primary records (nodes, lines and areas
// point at them) may name records of secondary modules, lookup tables that
// hold the names behind their codes, through keys.
#pragma once

#include "sdts/sc_Record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cartulon {

// Ordered (name, value) texts; only ever appended to, a name may repeat.
using SDTS_AttPairs = std::vector<std::pair<std::string, std::string>>;

// One term of a key: the label in the primary module, the label in the
// secondary module (both blank-padded to 18 characters, as looked up) and the
// primary record's trimmed value.
struct SDTS_AttKeyTerm {
    std::string primaryLabel;
    std::string secondaryLabel;
    std::string value;
};

// Names the record of a secondary module that describes a primary record.
struct SDTS_AttKey {
    std::string moduleName;  // "BFPC", "BFPS", "BGRL", "BMSP" or "BMTA"
    std::vector<SDTS_AttKeyTerm> terms;
};

// Removes trailing blanks and tabs (only these two).
void TrimTrailingBlanks(std::string& text);
// The subfield name under which ATTP and ATTS give a label: the label
// padded with blanks to 18 characters.
std::string AttLookupName(const std::string& label);

class SDTS_AttRecord {
public:
    // Reads the record id from the RCID of field ATPR, else ATSC; -1 when
    // there is none.
    explicit SDTS_AttRecord(const sc_Record& record);
    virtual ~SDTS_AttRecord() = default;

    SDTS_AttRecord(const SDTS_AttRecord&) = delete;
    SDTS_AttRecord& operator=(const SDTS_AttRecord&) = delete;

    // Appends this record's pairs; never changes the pairs already there.
    virtual void Describe(SDTS_AttPairs& pairs) const = 0;
    // Appends the keys of the secondary records that describe this one.
    virtual void CollectKeys(std::vector<SDTS_AttKey>& keys) const;
    // True when this is the record that the key's terms name.
    virtual bool Matches(const std::vector<SDTS_AttKeyTerm>& terms) const;

    int32_t RecordId() const { return recordId; }

protected:
    int32_t recordId = -1;
};

// Makes the record object of one class from a record of its module.
using SDTS_AttRecordFactory = std::unique_ptr<SDTS_AttRecord> (*)(const sc_Record& record);

// One attribute module file read into record objects of the class that its
// module name selects (any name without a class of its own gives generic
// records, which describe every subfield of ATTP or ATTS).
class SDTS_AttModule {
public:
    explicit SDTS_AttModule(const std::string& moduleName);
    virtual ~SDTS_AttModule() = default;

    SDTS_AttModule(const SDTS_AttModule&) = delete;
    SDTS_AttModule& operator=(const SDTS_AttModule&) = delete;

    // The factory for a module name (exact, case matters).
    static SDTS_AttRecordFactory ChooseFactory(const std::string& moduleName);

    // Reads every record with an ATPR or ATSC field. False when the file does
    // not open; a damaged file keeps the records read before the damage.
    virtual bool Load(const std::string& path);

    // The record with this id, or null. Records without an id (-1) are passed
    // over; the search stops at the first id greater than the one sought,
    // since modules keep their records in ascending order.
    const SDTS_AttRecord* FindRecord(int32_t id) const;

    // Describes the first record that matches the terms; nothing when none.
    void DescribeMatching(SDTS_AttPairs& pairs, const std::vector<SDTS_AttKeyTerm>& terms) const;

    size_t RecordCount() const { return records.size(); }

private:
    std::vector<std::unique_ptr<SDTS_AttRecord>> records;
    SDTS_AttRecordFactory factory = nullptr;
};

}  // namespace cartulon
