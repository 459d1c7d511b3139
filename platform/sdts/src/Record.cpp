/*
 * Implements value access on decoded subfields and lookup within fields and records. The typed
 * getters are strict: each answers only for its own kind and leaves the output untouched
 * otherwise, while getNumber() accepts the three numeric kinds. Lookups return pointers to the
 * stored elements, or null when nothing matches.
 */
#include "sdts/sc_Record.h"

#include <limits>

namespace {

std::string trimTrailingBlanks(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

}  // namespace

bool sc_Subfield::getA(std::string& out) const {
    if (kind_ != sc_ValueKind::Text) return false;
    out = text_;
    return true;
}

bool sc_Subfield::getI(int32_t& out) const {
    if (kind_ != sc_ValueKind::SignedInt) return false;
    // Out-of-range values are refused rather than truncated by the cast below.
    if (i_ < std::numeric_limits<int32_t>::min() || i_ > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(i_);
    return true;
}

// Goes through the int32_t overload, so the accepted range stays 32 bits even where long is wider.
bool sc_Subfield::getI(long& out) const {
    int32_t v = 0;
    if (!getI(v)) return false;
    out = v;
    return true;
}

bool sc_Subfield::getUI(uint32_t& out) const {
    if (kind_ != sc_ValueKind::UnsignedInt || u_ > std::numeric_limits<uint32_t>::max())
        return false;
    out = static_cast<uint32_t>(u_);
    return true;
}

bool sc_Subfield::getR(double& out) const {
    if (kind_ != sc_ValueKind::Real) return false;
    out = r_;
    return true;
}

bool sc_Subfield::getNumber(double& out) const {
    switch (kind_) {
        case sc_ValueKind::Real: out = r_; return true;
        case sc_ValueKind::SignedInt: out = static_cast<double>(i_); return true;
        case sc_ValueKind::UnsignedInt: out = static_cast<double>(u_); return true;
        default: return false;
    }
}

// The exact pass runs over all subfields first, so an exact match late in the field wins over an
// earlier one that differs only in trailing blanks.
const sc_Subfield* sc_Field::findSubfield(const std::string& key) const {
    for (const sc_Subfield& s : subfields_)
        if (s.getMnemonic() == key || s.getName() == key) return &s;
    // Attribute labels may be stored with or without their blank padding.
    const std::string bare = trimTrailingBlanks(key);
    // Without this, a blank key would match the first subfield whose name is empty or blank.
    if (bare.empty()) return nullptr;
    for (const sc_Subfield& s : subfields_)
        if (trimTrailingBlanks(s.getName()) == bare) return &s;
    return nullptr;
}

const sc_Field* sc_Record::findField(const std::string& mnemonic) const {
    for (const sc_Field& f : fields_)
        if (f.getMnemonic() == mnemonic) return &f;
    return nullptr;
}
