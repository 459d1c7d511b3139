// The record classes behind SDTS_AttModule. The sixteen primary and five
// secondary classes share one implementation driven by a table per class
// (its attributes with their kinds, flag bits, code letters, defaults and
// formats, its keys and the labels it matches on); each class is that
// implementation bound to its own table. Records of any other module are
// generic: every subfield becomes a pair.
#pragma once

#include "SDTSAttributes.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace cartulon {

// The attributes of one record class; defined beside the implementation.
struct SDTS_AttTable;

// A record whose attributes its class's table describes: texts (trimmed),
// yes/no flags and codes packed in one flag word, and numbers with the
// default that means absent.
class SDTS_TableAttRecord : public SDTS_AttRecord {
public:
    SDTS_TableAttRecord(const sc_Record& record, const SDTS_AttTable& table);

    void Describe(SDTS_AttPairs& pairs) const override;
    void CollectKeys(std::vector<SDTS_AttKey>& keys) const override;
    bool Matches(const std::vector<SDTS_AttKeyTerm>& terms) const override;

private:
    // The trimmed text of a text attribute; empty for a label the class lacks.
    const std::string& TextOf(const char* label) const;

    const SDTS_AttTable& table;
    uint32_t flags = 0;
    std::vector<std::string> texts;  // the text attributes, in table order
    std::vector<double> numbers;     // the numbers (integers held exactly), in table order
};

// One record class: the table-driven record bound to its table.
template <const SDTS_AttTable& Table>
class SDTS_TableRecordOf final : public SDTS_TableAttRecord {
public:
    explicit SDTS_TableRecordOf(const sc_Record& record) : SDTS_TableAttRecord(record, Table) {}

    static std::unique_ptr<SDTS_AttRecord> Create(const sc_Record& record) {
        return std::make_unique<SDTS_TableRecordOf>(record);
    }
};

// Primary modules (field "ATTP").
extern const SDTS_AttTable kABDFAttributes;
extern const SDTS_AttTable kABDMAttributes;
extern const SDTS_AttTable kACOIAttributes;
extern const SDTS_AttTable kAHPFAttributes;
extern const SDTS_AttTable kAHPRAttributes;
extern const SDTS_AttTable kAHPTAttributes;
extern const SDTS_AttTable kAHYFAttributes;
extern const SDTS_AttTable kAMSFAttributes;
extern const SDTS_AttTable kAMTFAttributes;
extern const SDTS_AttTable kANVFAttributes;
extern const SDTS_AttTable kAPLFAttributes;
extern const SDTS_AttTable kARDFAttributes;
extern const SDTS_AttTable kARDMAttributes;
extern const SDTS_AttTable kARRFAttributes;
extern const SDTS_AttTable kASCFAttributes;
extern const SDTS_AttTable kASMFAttributes;
// Secondary modules (field "ATTS").
extern const SDTS_AttTable kBFPCAttributes;
extern const SDTS_AttTable kBFPSAttributes;
extern const SDTS_AttTable kBGRLAttributes;
extern const SDTS_AttTable kBMSPAttributes;
extern const SDTS_AttTable kBMTAAttributes;

using SDTS_ABDFRecord = SDTS_TableRecordOf<kABDFAttributes>;
using SDTS_ABDMRecord = SDTS_TableRecordOf<kABDMAttributes>;
using SDTS_ACOIRecord = SDTS_TableRecordOf<kACOIAttributes>;
using SDTS_AHPFRecord = SDTS_TableRecordOf<kAHPFAttributes>;
using SDTS_AHPRRecord = SDTS_TableRecordOf<kAHPRAttributes>;
using SDTS_AHPTRecord = SDTS_TableRecordOf<kAHPTAttributes>;
using SDTS_AHYFRecord = SDTS_TableRecordOf<kAHYFAttributes>;
using SDTS_AMSFRecord = SDTS_TableRecordOf<kAMSFAttributes>;
using SDTS_AMTFRecord = SDTS_TableRecordOf<kAMTFAttributes>;
using SDTS_ANVFRecord = SDTS_TableRecordOf<kANVFAttributes>;
using SDTS_APLFRecord = SDTS_TableRecordOf<kAPLFAttributes>;
using SDTS_ARDFRecord = SDTS_TableRecordOf<kARDFAttributes>;
using SDTS_ARDMRecord = SDTS_TableRecordOf<kARDMAttributes>;
using SDTS_ARRFRecord = SDTS_TableRecordOf<kARRFAttributes>;
using SDTS_ASCFRecord = SDTS_TableRecordOf<kASCFAttributes>;
using SDTS_ASMFRecord = SDTS_TableRecordOf<kASMFAttributes>;
using SDTS_BFPCRecord = SDTS_TableRecordOf<kBFPCAttributes>;
using SDTS_BFPSRecord = SDTS_TableRecordOf<kBFPSAttributes>;
using SDTS_BGRLRecord = SDTS_TableRecordOf<kBGRLAttributes>;
using SDTS_BMSPRecord = SDTS_TableRecordOf<kBMSPAttributes>;
using SDTS_BMTARecord = SDTS_TableRecordOf<kBMTAAttributes>;

// A record of a module without a class of its own: one pair per subfield of
// "ATTP" (else "ATTS"), the label trimmed as name, the value as text.
class SDTS_GenericAttRecord final : public SDTS_AttRecord {
public:
    explicit SDTS_GenericAttRecord(const sc_Record& record);

    void Describe(SDTS_AttPairs& pairs) const override;

    static std::unique_ptr<SDTS_AttRecord> Create(const sc_Record& record);

private:
    SDTS_AttPairs ownPairs;
};

// Appends one record object per data record of the module on `in` that has a
// field "ATPR" or "ATSC", up to the end or a read failure. A factory's null
// result is not kept. False when a record object could not be made (its
// factory threw, e.g. out of memory): the reading ends there, the records
// made before it stay, and nothing escapes.
bool ReadAttRecords(std::istream& in, SDTS_AttRecordFactory factory,
                    std::vector<std::unique_ptr<SDTS_AttRecord>>& records);

}  // namespace cartulon
