// Records of an ISO 8211 module as the SDTS readers see them: a record is a
// list of fields in file order, a field a list of subfields, each subfield a
// decoded value (text, signed or unsigned integer, real, raw bits, or none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class sc_ValueKind { None, Text, SignedInt, UnsignedInt, Real, Bits };

class sc_Subfield {
public:
    sc_Subfield() = default;
    sc_Subfield(std::string mnemonic, std::string name)
        : mnemonic_(std::move(mnemonic)), name_(std::move(name)) {}

    const std::string& getMnemonic() const { return mnemonic_; }
    // The label as the descriptive record gives it in ATTP and ATTS (trailing
    // blanks kept); elsewhere the mnemonic.
    const std::string& getName() const { return name_; }
    sc_ValueKind getKind() const { return kind_; }

    // Each getter succeeds only for a value of its own kind and leaves the
    // destination untouched otherwise.
    bool getA(std::string& out) const;  // text (formats A and C)
    bool getI(int32_t& out) const;      // signed integer within 32 bits
    bool getI(long& out) const;
    bool getUI(uint32_t& out) const;                    // unsigned integer within 32 bits
    bool getR(double& out) const;                       // real (formats R and S, binary floats)
    bool getNumber(double& out) const;                  // any numeric kind as a real
    const std::string& getRaw() const { return raw_; }  // the bytes as stored

    void setNone() { kind_ = sc_ValueKind::None; }
    void setText(std::string s) {
        kind_ = sc_ValueKind::Text;
        text_ = std::move(s);
    }
    void setSigned(int64_t v) {
        kind_ = sc_ValueKind::SignedInt;
        i_ = v;
    }
    void setUnsigned(uint64_t v) {
        kind_ = sc_ValueKind::UnsignedInt;
        u_ = v;
    }
    void setReal(double v) {
        kind_ = sc_ValueKind::Real;
        r_ = v;
    }
    void setBits() { kind_ = sc_ValueKind::Bits; }
    void setRaw(std::string bytes) { raw_ = std::move(bytes); }

private:
    std::string mnemonic_;
    std::string name_;
    sc_ValueKind kind_ = sc_ValueKind::None;
    std::string text_;
    std::string raw_;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double r_ = 0;
};

class sc_Field {
public:
    sc_Field() = default;
    sc_Field(std::string mnemonic, std::string name)
        : mnemonic_(std::move(mnemonic)), name_(std::move(name)) {}

    const std::string& getMnemonic() const { return mnemonic_; }
    const std::string& getName() const { return name_; }
    // New names and no subfields, the subfields' storage kept for reuse.
    void reset(const std::string& mnemonic, const std::string& name) {
        mnemonic_ = mnemonic;
        name_ = name;
        subfields_.clear();
    }
    const std::vector<sc_Subfield>& subfields() const { return subfields_; }
    std::vector<sc_Subfield>& subfields() { return subfields_; }

    // First subfield whose mnemonic or name equals `key`, or null.
    const sc_Subfield* findSubfield(const std::string& key) const;

private:
    std::string mnemonic_;
    std::string name_;
    std::vector<sc_Subfield> subfields_;
};

class sc_Record {
public:
    const std::vector<sc_Field>& fields() const { return fields_; }
    std::vector<sc_Field>& fields() { return fields_; }
    void clear() { fields_.clear(); }
    bool empty() const { return fields_.empty(); }

    // First field with this mnemonic, or null.
    const sc_Field* findField(const std::string& mnemonic) const;

private:
    std::vector<sc_Field> fields_;
};
