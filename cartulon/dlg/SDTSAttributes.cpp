// The attribute record base, the generic record and the attribute module
// reader. The table-driven record classes are in SDTSAttRecords.cpp.
#include "SDTSAttributes.h"

#include "SDTSAttRecordClasses.h"

#include "sdts/sio_8211.h"

#include <cstdio>
#include <fstream>

namespace cartulon {

namespace {

constexpr size_t kLookupNameLength = 18;

// The value of a subfield as text, by its kind; empty when it holds none.
std::string SubfieldText(const sc_Subfield& subfield) {
    // Starts empty, so a number that cannot be read comes back as empty text.
    char number[32] = "";
    switch (subfield.getKind()) {
        case sc_ValueKind::Text: {
            std::string text;
            subfield.getA(text);
            return text;
        }
        case sc_ValueKind::SignedInt: {
            long value = 0;
            if (subfield.getI(value)) std::snprintf(number, sizeof number, "%ld", value);
            return number;
        }
        case sc_ValueKind::UnsignedInt: {
            uint32_t value = 0;
            if (subfield.getUI(value))
                std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(value));
            return number;
        }
        case sc_ValueKind::Real: {
            double value = 0;
            if (subfield.getR(value)) std::snprintf(number, sizeof number, "%g", value);
            return number;
        }
        // These kinds give no text; a generic record still keeps the subfield's name, paired with
        // an empty value.
        case sc_ValueKind::None:
        case sc_ValueKind::Bits: break;
    }
    return std::string();
}

}  // namespace

void TrimTrailingBlanks(std::string& text) {
    // For "AB \t" the last kept character is at 1 and erasing starts at 2. Text made up of blanks
    // alone gives npos and is emptied.
    const size_t end = text.find_last_not_of(" \t");
    text.erase(end == std::string::npos ? 0 : end + 1);
}

std::string AttLookupName(const std::string& label) {
    std::string name = label;
    // A longer label is returned whole, not cut. The test also keeps the unsigned subtraction from
    // wrapping. "STATE" gets 13 blanks; "RELATION_TO_GROUND" has 18 characters already and gets
    // none.
    if (name.size() < kLookupNameLength) name.append(kLookupNameLength - name.size(), ' ');
    return name;
}

// ---- SDTS_AttRecord ----

SDTS_AttRecord::SDTS_AttRecord(const sc_Record& record) {
    // ATSC is tried only when ATPR is missing, not when ATPR lacks an RCID. Without a field or
    // subfield the id keeps its initial -1, which FindRecord passes over.
    const sc_Field* field = record.findField("ATPR");
    if (!field) field = record.findField("ATSC");
    if (!field) return;
    const sc_Subfield* rcid = field->findSubfield("RCID");
    if (rcid) rcid->getI(recordId);
}

// The default for records that name no secondary records; generic records rely on it.
void SDTS_AttRecord::CollectKeys(std::vector<SDTS_AttKey>& /*keys*/) const {}

// Records that do not override this, such as generic ones, are never picked by DescribeMatching.
bool SDTS_AttRecord::Matches(const std::vector<SDTS_AttKeyTerm>& /*terms*/) const {
    return false;
}

// ---- SDTS_GenericAttRecord ----

SDTS_GenericAttRecord::SDTS_GenericAttRecord(const sc_Record& record) : SDTS_AttRecord(record) {
    const sc_Field* field = record.findField("ATTP");
    if (!field) field = record.findField("ATTS");
    if (!field) return;
    // Keeps file order and includes subfields with empty values, unlike the table-driven classes,
    // which leave empty values out and write in reverse table order.
    for (const sc_Subfield& subfield : field->subfields()) {
        std::string name = subfield.getName();
        std::string value = SubfieldText(subfield);
        TrimTrailingBlanks(name);
        TrimTrailingBlanks(value);
        ownPairs.emplace_back(std::move(name), std::move(value));
    }
}

void SDTS_GenericAttRecord::Describe(SDTS_AttPairs& pairs) const {
    pairs.insert(pairs.end(), ownPairs.begin(), ownPairs.end());
}

std::unique_ptr<SDTS_AttRecord> SDTS_GenericAttRecord::Create(const sc_Record& record) {
    return std::make_unique<SDTS_GenericAttRecord>(record);
}

// ---- SDTS_AttModule ----

SDTS_AttModule::SDTS_AttModule(const std::string& moduleName)
    : factory(ChooseFactory(moduleName)) {}

SDTS_AttRecordFactory SDTS_AttModule::ChooseFactory(const std::string& moduleName) {
    static const struct {
        const char* name;
        SDTS_AttRecordFactory factory;
    } kFactories[] = {
        {"AHPF", &SDTS_AHPFRecord::Create}, {"AHYF", &SDTS_AHYFRecord::Create},
        {"ASCF", &SDTS_ASCFRecord::Create}, {"ANVF", &SDTS_ANVFRecord::Create},
        {"ABDF", &SDTS_ABDFRecord::Create}, {"ASMF", &SDTS_ASMFRecord::Create},
        {"ARDF", &SDTS_ARDFRecord::Create}, {"ARRF", &SDTS_ARRFRecord::Create},
        {"AMTF", &SDTS_AMTFRecord::Create}, {"AMSF", &SDTS_AMSFRecord::Create},
        {"APLF", &SDTS_APLFRecord::Create}, {"ACOI", &SDTS_ACOIRecord::Create},
        {"AHPR", &SDTS_AHPRRecord::Create}, {"AHPT", &SDTS_AHPTRecord::Create},
        {"ARDM", &SDTS_ARDMRecord::Create}, {"ABDM", &SDTS_ABDMRecord::Create},
        {"BFPS", &SDTS_BFPSRecord::Create}, {"BFPC", &SDTS_BFPCRecord::Create},
        {"BMSP", &SDTS_BMSPRecord::Create}, {"BMTA", &SDTS_BMTARecord::Create},
        {"BGRL", &SDTS_BGRLRecord::Create},
    };
    for (const auto& entry : kFactories)
        if (moduleName == entry.name) return entry.factory;
    // An unknown name is not an error: it selects the generic record, so this function does not
    // return null.
    return &SDTS_GenericAttRecord::Create;
}

bool ReadAttRecords(std::istream& in, SDTS_AttRecordFactory factory,
                    std::vector<std::unique_ptr<SDTS_AttRecord>>& records) {
    // Nothing thrown here may reach Vorn; the records made so far stay.
    try {
        sio_8211Reader reader(in, nullptr);
        sc_Record record;
        for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
            // Ends the reading but still returns true below, whereas an exception returns false.
            // In both cases the records already made stay in the list.
            if (!it.get(record)) break;
            // Passes over records that are neither primary nor secondary attribute records, before
            // an object is made for them.
            if (!record.findField("ATPR") && !record.findField("ATSC")) continue;
            // The same sc_Record is filled again on the next round, so a record object must copy
            // what it needs and keep no pointer into it.
            std::unique_ptr<SDTS_AttRecord> made = factory(record);
            if (made) records.push_back(std::move(made));
        }
    } catch (...) {
        return false;
    }
    return true;
}

// Appends to records without clearing them. FindRecord relies on ascending ids, so a second file
// loaded into the same module would have to continue the order of the first.
bool SDTS_AttModule::Load(const std::string& path) {
    if (!factory) return false;
    try {
        // Binary mode matters because ISO 8211 locates data by byte counts; newline translation in
        // text mode would shift them.
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) return false;
        return ReadAttRecords(in, factory, records);
    } catch (...) {
        return false;  // the stream itself could not be set up
    }
}

const SDTS_AttRecord* SDTS_AttModule::FindRecord(int32_t id) const {
    for (const auto& record : records) {
        const int32_t recordId = record->RecordId();
        // Must come before the greater-than test and the equality test: a record without an id
        // says nothing about the order, and asking for -1 must not find one.
        if (recordId == -1) continue;
        if (recordId == id) return record.get();
        // With ids 1, 2, 5, a search for 4 ends at 5 without reading on. If an id repeats, the
        // first record wins.
        if (recordId > id) return nullptr;
    }
    return nullptr;
}

// The order of the file decides between several matches. Pairs already in the list stay in front
// of the new ones.
void SDTS_AttModule::DescribeMatching(SDTS_AttPairs& pairs,
                                      const std::vector<SDTS_AttKeyTerm>& terms) const {
    for (const auto& record : records) {
        if (record->Matches(terms)) {
            record->Describe(pairs);
            return;
        }
    }
}

}  // namespace cartulon
