/*
 * Gives typed access to the values of one decoded SDTS record by subfield mnemonic. The scalar
 * getters locate a subfield through find(), ask for the stored kind first and then fall back to
 * other representations, such as parsing text as a number. They write to the output argument only
 * on success, so a caller's default survives a false return. foreignIDs() and points() instead
 * walk the whole record, because the field they collect may occur more than once.
 */
#include "sdts/sb_Modules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

}  // namespace

sb_Module::sb_Module(const sc_Record& record, const char* primaryField)
    : record_(record), primary_(primaryField) {}

// Looks in the primary field first because mnemonics such as MODN and RCID can occur in several
// fields of one record. The second pass takes the first match in record order, and null means no
// field has the subfield.
const sc_Subfield* sb_Module::find(const std::string& mnemonic) const {
    if (const sc_Field* f = record_.findField(primary_))
        if (const sc_Subfield* s = f->findSubfield(mnemonic)) return s;
    for (const sc_Field& f : record_.fields())
        if (const sc_Subfield* s = f.findSubfield(mnemonic)) return s;
    return nullptr;
}

bool sb_Module::getString(const std::string& mnemonic, std::string& out) const {
    const sc_Subfield* s = find(mnemonic);
    if (!s) return false;
    if (s->getA(out)) return true;
    // Bit data has no character form to hand out, so it is refused before the raw fallback below.
    if (s->getKind() == sc_ValueKind::Bits) return false;
    // Numbers and blank values in their stored character form.
    out = s->getRaw();
    return true;
}

bool sb_Module::getInt(const std::string& mnemonic, int32_t& out) const {
    const sc_Subfield* s = find(mnemonic);
    if (!s) return false;
    if (s->getI(out)) return true;
    uint32_t u = 0;
    // An unsigned value above INT32_MAX fails here, and then again at getA() because it is not
    // text, so it is never wrapped to a negative number.
    if (s->getUI(u) && u <= static_cast<uint32_t>(INT32_MAX)) {
        out = static_cast<int32_t>(u);
        return true;
    }
    std::string text;
    if (!s->getA(text)) return false;
    text = trimmed(text);
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
    // reject good input.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole trimmed text must be consumed: " 42 " gives 42, but "42a" fails. 3000000000 parses
    // as a long long and is then refused by the range test.
    if (errno != 0 || end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool sb_Module::getDouble(const std::string& mnemonic, double& out) const {
    const sc_Subfield* s = find(mnemonic);
    if (!s) return false;
    if (s->getNumber(out)) return true;
    std::string text;
    if (!s->getA(text)) return false;
    text = trimmed(text);
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

std::vector<sb_ForeignID> sb_Module::foreignIDs(const std::string& fieldMnemonic) const {
    std::vector<sb_ForeignID> ids;
    for (const sc_Field& f : record_.fields()) {
        if (f.getMnemonic() != fieldMnemonic) continue;
        sb_ForeignID id;
        if (const sc_Subfield* m = f.findSubfield("MODN")) m->getA(id.moduleName);
        if (const sc_Subfield* r = f.findSubfield("RCID")) {
            int32_t v = 0;
            // A missing or non-integer RCID keeps the default of recordID, and the entry is still
            // added, so the result has one entry per field occurrence.
            if (r->getI(v)) id.recordID = v;
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<double, double>> sb_Module::points(const std::string& fieldMnemonic) const {
    std::vector<std::pair<double, double>> pts;
    for (const sc_Field& f : record_.fields()) {
        if (f.getMnemonic() != fieldMnemonic) continue;
        const sc_Subfield* x = f.findSubfield("X");
        const sc_Subfield* y = f.findSubfield("Y");
        double xv = 0, yv = 0;
        // A field without both coordinates as numbers is skipped, so the result can be shorter
        // than the number of matching fields.
        if (x && y && x->getNumber(xv) && y->getNumber(yv)) pts.push_back({xv, yv});
    }
    return pts;
}
