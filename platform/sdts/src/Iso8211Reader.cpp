// ISO 8211 decoding: leader, directory and field area of the descriptive
// record and of each data record. Every number taken from the file is checked
// against the bytes actually read before it is used.
#include "sdts/sio_8211.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sdts_detail {

// One value's format after repeat counts and nested groups are expanded, so decodeField can pick
// an item by plain index.
struct FormatItem {
    char type = 'A';     // A, C, I, R, S, B (bit string) or b (binary form)
    size_t width = 0;    // bytes; 0 = delimited by a unit terminator
    int binaryKind = 0;  // for 'b': 1 unsigned, 2 signed, 4 float
};

// Everything needed to decode a field with this tag, built once from the descriptive record and
// not changed by later reads. labels, mnemonics, subfieldNames and converters run in parallel:
// index i means the same subfield in each, so they must grow together.
struct FieldDescription {
    std::string tag;
    std::string name;
    char structure = '0';
    std::vector<std::string> labels;
    size_t repeatStart = 0;  // labels from here on repeat
    bool repeating = false;
    bool attributeLabels = false;  // ATTP / ATTS: labels are names
    std::vector<FormatItem> formats;
    // Per label: the mnemonic (the label without trailing blanks), the
    // subfield's name, and the caller's converter for it, if any.
    std::vector<std::string> mnemonics;
    std::vector<std::string> subfieldNames;
    std::vector<const sio_8211Converter*> converters;
};

}  // namespace sdts_detail

using sdts_detail::FieldDescription;
using sdts_detail::FormatItem;

namespace {

constexpr unsigned char kUnitTerminator = 0x1F;
constexpr unsigned char kFieldTerminator = 0x1E;
constexpr size_t kLeaderSize = 24;
// Caps on what a descriptive record can make the reader build: a repeat count multiplies items at
// each nesting level, and each level costs one recursive call.
constexpr size_t kMaxFormatItems = 4096;
constexpr size_t kMaxLabels = 4096;
constexpr int kMaxFormatDepth = 16;
// Directory entries may share bytes, so the number of values a record yields
// is bounded separately from its length.
constexpr size_t kMaxSubfieldsPerRecord = 200000;

// Reads `count` ASCII digits (blanks before the digits allowed); false when
// any other character appears or there is no digit at all.
bool readDigits(const unsigned char* p, size_t count, size_t& out) {
    // Leading blanks are skipped but a blank after a digit fails: "   42" gives 42 and "4 2" is
    // refused. The callers pass at most nine characters, so the value cannot overflow, and out is
    // written only on success.
    size_t value = 0;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = p[i];
        if (c == ' ' && !any) continue;
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        any = true;
    }
    if (!any) return false;
    out = value;
    return true;
}

// Text made of blanks alone comes back empty, which the number parsers below refuse, so a blank
// numeric subfield ends up with no value.
std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

std::string trimTrailing(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    return s.substr(0, e);
}

// Parser of format controls such as "(A(4),I(6),2(R,B(32)))".
class FormatParser {
public:
    // Holds a reference to the text, which must outlive the parser.
    explicit FormatParser(const std::string& text) : s_(text) {}

    bool parse(std::vector<FormatItem>& out) {
        skipBlanks();
        if (pos_ >= s_.size()) return true;  // no formats: subfields are delimited text
        if (s_[pos_] != '(') return false;
        ++pos_;
        if (!parseList(out, 0)) return false;
        skipBlanks();
        return pos_ == s_.size();
    }

private:
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }

    // Reads a run of digits at the current position. The limit is tested after each digit, so a
    // long run is refused before the multiplication can overflow.
    bool number(size_t& out, size_t limit) {
        size_t v = 0;
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            v = v * 10 + static_cast<size_t>(s_[pos_] - '0');
            if (v > limit) return false;
            ++pos_;
        }
        if (pos_ == start) return false;
        out = v;
        return true;
    }

    // Parses items up to and including the closing parenthesis.
    bool parseList(std::vector<FormatItem>& out, int depth) {
        // The outer list is depth 0 and each nested group adds one, which keeps the recursion
        // shallow whatever the text holds.
        if (depth > kMaxFormatDepth) return false;
        for (;;) {
            skipBlanks();
            if (pos_ >= s_.size()) return false;
            // A count may stand before a single item or a group, as in 3I or 2(R,I); without one
            // the item is taken once. A count of zero is refused.
            size_t repeat = 1;
            if (s_[pos_] >= '0' && s_[pos_] <= '9' && !number(repeat, kMaxFormatItems))
                return false;
            if (repeat == 0) return false;
            skipBlanks();
            if (pos_ >= s_.size()) return false;
            // The item or group is parsed into its own list first, because the repeat count
            // applies to its fully expanded form.
            std::vector<FormatItem> unit;
            if (s_[pos_] == '(') {
                ++pos_;
                if (!parseList(unit, depth + 1)) return false;
            } else {
                FormatItem item;
                if (!parseItem(item)) return false;
                unit.push_back(item);
            }
            // Tested before anything is copied. Both factors are at most 4096, so the product
            // cannot overflow, and out never grows past kMaxFormatItems even when groups with
            // counts are nested.
            if (unit.empty() || out.size() + repeat * unit.size() > kMaxFormatItems) return false;
            for (size_t r = 0; r < repeat; ++r) out.insert(out.end(), unit.begin(), unit.end());
            skipBlanks();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == ')') {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    // Reads one type letter and its width. The caller has checked that a character remains, so the
    // first access is within the text. A letter outside the cases fails the whole parse.
    bool parseItem(FormatItem& item) {
        char c = s_[pos_++];
        item.type = c;
        switch (c) {
            case 'A':
            case 'C':
            case 'I':
            case 'R':
            case 'S': {
                // Without a parenthesis the width stays 0, meaning delimited. A stated width must
                // be from 1 to 99999, so 0 never arises from the text itself.
                if (pos_ < s_.size() && s_[pos_] == '(') {
                    ++pos_;
                    size_t w = 0;
                    if (!number(w, 99999) || w == 0 || pos_ >= s_.size() || s_[pos_] != ')')
                        return false;
                    ++pos_;
                    item.width = w;
                }
                return true;
            }
            // B(32) becomes a width of 4 octets and B(12) is refused. A bare B keeps width 0,
            // which lets a converter's natural width apply in decodeField.
            case 'B': {
                // Bit string: width in bits, whole octets only.
                if (pos_ >= s_.size() || s_[pos_] != '(') return true;
                ++pos_;
                size_t bits = 0;
                if (!number(bits, 99999 * 8) || bits == 0 || bits % 8 != 0 || pos_ >= s_.size() ||
                    s_[pos_] != ')')
                    return false;
                ++pos_;
                item.width = bits / 8;
                return true;
            }
            // For example b14 is unsigned in 4 octets and b24 signed in 4. Kinds and widths that
            // decodeValue does not interpret are still accepted here, because the width alone is
            // enough to step over the value.
            case 'b': {
                // Binary form "bTW": T the kind, W the width in octets.
                if (pos_ + 2 > s_.size()) return false;
                char t = s_[pos_], w = s_[pos_ + 1];
                if (t < '1' || t > '5' || w < '1' || w > '9') return false;
                pos_ += 2;
                item.binaryKind = t - '0';
                item.width = static_cast<size_t>(w - '0');
                return true;
            }
            default: return false;
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// Accepts an optional sign and digits with blanks around them. A lone sign, an inner blank or too
// many digits fail and leave out untouched.
bool parseInteger(const std::string& text, int64_t& out) {
    std::string t = trimBlanks(text);
    if (t.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i >= t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        // Checked before the multiplication so that any next digit fits: v is at most
        // 922337203685477579 here, giving at most 9223372036854775799. The negation below
        // therefore cannot overflow either.
        if (v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (t[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

bool parseReal(const std::string& text, double& out) {
    std::string t = trimBlanks(text);
    if (t.empty()) return false;
    // strtod alone would also take words such as "inf" and "nan" and hexadecimal forms; this
    // filter leaves plain decimal and exponent notation.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be consumed, so "1.2.3", which strtod reads only up to the second point,
    // is refused.
    if (end != t.c_str() + t.size()) return false;
    out = v;
    return true;
}

// Walks from the last octet to the first, so 34 12 yields 0x1234.
uint64_t littleEndian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = n; i > 0; --i) v = (v << 8) | p[i - 1];
    return v;
}

// Decodes by format when no converter applies. The raw bytes are stored first and stay available
// whatever follows; a number that does not parse gives a subfield without a value, not a failed
// record.
void decodeValue(const FormatItem& item, const unsigned char* p, size_t n, sc_Subfield& out) {
    std::string text(reinterpret_cast<const char*>(p), n);
    out.setRaw(text);
    switch (item.type) {
        case 'A':
        case 'C': out.setText(text); return;
        case 'I': {
            int64_t v = 0;
            if (parseInteger(text, v))
                out.setSigned(v);
            else
                out.setNone();
            return;
        }
        case 'R':
        case 'S': {
            double v = 0;
            if (parseReal(text, v))
                out.setReal(v);
            else
                out.setNone();
            return;
        }
        case 'b':
            // Binary forms, least significant octet first.
            if (n == item.width && (n == 1 || n == 2 || n == 4 || n == 8)) {
                uint64_t raw = littleEndian(p, n);
                if (item.binaryKind == 1) {
                    out.setUnsigned(raw);
                    return;
                }
                if (item.binaryKind == 2) {
                    int64_t v = static_cast<int64_t>(raw);
                    if (n < 8) {
                        // Sign extension from n octets to 64 bits. For the single octet FE, sign
                        // is 0x80, the exclusive or gives 0x7E, and subtracting 0x80 gives -2; for
                        // 05 the steps give 0x85 and then 5.
                        uint64_t sign = uint64_t{1} << (n * 8 - 1);
                        v = static_cast<int64_t>((raw ^ sign) - sign);
                    }
                    out.setSigned(v);
                    return;
                }
                if (item.binaryKind == 4 && n == 4) {
                    // The octets were already put in order by littleEndian, so the low 32 bits are
                    // the float's pattern and are copied without conversion.
                    uint32_t bits = static_cast<uint32_t>(raw);
                    float f;
                    std::memcpy(&f, &bits, 4);
                    out.setReal(f);
                    return;
                }
                if (item.binaryKind == 4 && n == 8) {
                    double d;
                    std::memcpy(&d, &raw, 8);
                    out.setReal(d);
                    return;
                }
            }
            // Other kinds and widths reach this point: the value is marked as bits and the caller
            // has just its raw bytes.
            out.setBits();
            return;
        default: out.setBits(); return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

sio_8211Reader::sio_8211Reader(std::istream& in, const sio_8211_converter_dictionary* converters)
    : in_(in), converters_(converters) {
    // Nothing is thrown for a bad file: the outcome shows in isValid(), failed() and error(), and
    // readRecord returns false from then on.
    valid_ = readDescriptiveRecord();
}

// Defined here because destroying the vector of field descriptions needs their complete type,
// which the header only declares.
sio_8211Reader::~sio_8211Reader() = default;

// Keeps the first reason given. The constant false result lets callers write return fail(...), and
// since readRecord tests failed_ first, a failure is final.
bool sio_8211Reader::fail(const std::string& why) {
    failed_ = true;
    if (error_.empty()) error_ = why;
    return false;
}

namespace {

// One record as read, with the leader numbers needed to find its parts. Offsets in bytes count
// from the start of the leader: the directory runs from kLeaderSize to base, and the field area
// from base to the end. The three sizes are the widths of the parts of a directory entry.
struct RawRecord {
    std::vector<unsigned char> bytes;
    char leaderId = 0;
    size_t fieldControlLength = 0;
    size_t base = 0;
    size_t sizeLength = 0, sizePosition = 0, sizeTag = 0;
};

// End is kept apart from Failed so that a file stopping between two records is a normal finish,
// while one stopping inside a record is an error.
enum class ReadResult { Ok, End, Failed };

// Reads one whole record (leader, directory, field area) into memory.
ReadResult readRawRecord(std::istream& in, RawRecord& rec, std::string& why) {
    unsigned char leader[kLeaderSize];
    in.read(reinterpret_cast<char*>(leader), kLeaderSize);
    std::streamsize got = in.gcount();
    if (got == 0) return ReadResult::End;
    if (got != static_cast<std::streamsize>(kLeaderSize)) {
        why = "truncated leader";
        return ReadResult::Failed;
    }
    size_t length = 0;
    // The length counts the leader itself, so it must exceed 24. Having five digits, it also
    // bounds the allocation below to 99999 bytes.
    if (!readDigits(leader, 5, length) || length <= kLeaderSize) {
        why = "bad record length";
        return ReadResult::Failed;
    }
    rec.leaderId = static_cast<char>(leader[6]);
    size_t fcl = 0;
    // Unreadable or blank digits count as no field controls and do not fail the record.
    if (readDigits(leader + 10, 2, fcl))
        rec.fieldControlLength = fcl;
    else
        rec.fieldControlLength = 0;
    // base lies above 24 and at most at the record's end, so base - 1, where the directory's
    // terminator is expected, is a valid index.
    if (!readDigits(leader + 12, 5, rec.base) || rec.base <= kLeaderSize || rec.base > length) {
        why = "bad field area address";
        return ReadResult::Failed;
    }
    // Each width is a single digit and must be from 1 to 9, so an entry has a nonzero size and
    // parseDirectory can divide by it and step by it.
    if (!readDigits(leader + 20, 1, rec.sizeLength) ||
        !readDigits(leader + 21, 1, rec.sizePosition) || !readDigits(leader + 23, 1, rec.sizeTag) ||
        rec.sizeLength == 0 || rec.sizePosition == 0 || rec.sizeTag == 0) {
        why = "bad entry map";
        return ReadResult::Failed;
    }
    // The leader is kept at the front so that base can be used directly as an index into bytes.
    // The resize makes room for the rest of the record before it is read.
    rec.bytes.assign(leader, leader + kLeaderSize);
    rec.bytes.resize(length);
    in.read(reinterpret_cast<char*>(rec.bytes.data() + kLeaderSize),
            static_cast<std::streamsize>(length - kLeaderSize));
    if (in.gcount() != static_cast<std::streamsize>(length - kLeaderSize)) {
        why = "truncated record";
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

struct DirEntry {
    std::string tag;
    size_t length;
    size_t position;
};

// Splits the directory; each field must lie within the field area and end
// with a field terminator.
bool parseDirectory(const RawRecord& rec, std::vector<DirEntry>& out, std::string& why) {
    const unsigned char* b = rec.bytes.data();
    size_t dirEnd = rec.base - 1;  // the directory's own field terminator
    if (b[dirEnd] != kFieldTerminator) {
        why = "directory without terminator";
        return false;
    }
    // With a tag of 4, a length of 2 and a position of 3, an entry takes 9 octets, and a directory
    // of 27 octets holds three fields. The remainder test ensures the last entry ends exactly at
    // the terminator.
    size_t entrySize = rec.sizeTag + rec.sizeLength + rec.sizePosition;
    size_t dirLength = dirEnd - kLeaderSize;
    if (dirLength == 0 || dirLength % entrySize != 0) {
        why = "bad directory length";
        return false;
    }
    size_t areaSize = rec.bytes.size() - rec.base;
    out.clear();
    for (size_t p = kLeaderSize; p < dirEnd; p += entrySize) {
        DirEntry e;
        e.tag.assign(reinterpret_cast<const char*>(b + p), rec.sizeTag);
        if (!readDigits(b + p + rec.sizeTag, rec.sizeLength, e.length) ||
            !readDigits(b + p + rec.sizeTag + rec.sizeLength, rec.sizePosition, e.position)) {
            why = "bad directory entry";
            return false;
        }
        // The position is compared first so that the subtraction cannot wrap, and the check avoids
        // adding two numbers from the file. The length includes the terminator, so it must be at
        // least 1 for the index below to stay inside the field.
        if (e.length == 0 || e.position > areaSize || e.length > areaSize - e.position) {
            why = "directory entry outside the field area";
            return false;
        }
        if (b[rec.base + e.position + e.length - 1] != kFieldTerminator) {
            why = "field without terminator";
            return false;
        }
        out.push_back(e);
    }
    return true;
}

}  // namespace

// Builds fields_, which describes the data records that follow. It runs once, from the
// constructor, and leaves the stream at the first data record.
bool sio_8211Reader::readDescriptiveRecord() {
    RawRecord rec;
    std::string why;
    ReadResult r = readRawRecord(in_, rec, why);
    if (r == ReadResult::End) return fail("empty file");
    if (r == ReadResult::Failed) return fail("descriptive record: " + why);
    if (rec.leaderId != 'L') return fail("descriptive record: wrong leader identifier");
    std::vector<DirEntry> entries;
    if (!parseDirectory(rec, entries, why)) return fail("descriptive record: " + why);

    for (const DirEntry& e : entries) {
        const unsigned char* data = rec.bytes.data() + rec.base + e.position;
        size_t n = e.length - 1;  // without the field terminator
        if (e.tag.find_first_not_of('0') == std::string::npos) continue;  // file control field
        // Must come before the controls are skipped: it guarantees that data[0] exists when there
        // are controls and that the length of rest does not wrap below zero.
        if (n < rec.fieldControlLength) return fail("descriptive field shorter than its controls");
        FieldDescription d;
        d.tag = e.tag;
        d.structure = rec.fieldControlLength > 0 ? static_cast<char>(data[0]) : '0';
        std::string rest(reinterpret_cast<const char*>(data + rec.fieldControlLength),
                         n - rec.fieldControlLength);
        // name UT array-descriptor UT format-controls
        std::vector<std::string> parts;
        size_t start = 0;
        // The third part takes everything left, including further unit terminators. Parts that are
        // absent become empty strings through the resize below, so a field with only a name has no
        // labels and no formats.
        while (parts.size() < 3) {
            size_t ut = rest.find(static_cast<char>(kUnitTerminator), start);
            if (ut == std::string::npos || parts.size() == 2) {
                parts.push_back(
                    rest.substr(start, ut == std::string::npos ? std::string::npos : ut - start));
                break;
            }
            parts.push_back(rest.substr(start, ut - start));
            start = ut + 1;
        }
        parts.resize(3);
        d.name = parts[0];
        std::string labels = parts[1];
        d.attributeLabels = (d.tag == "ATTP" || d.tag == "ATTS");
        if (!labels.empty()) {
            // Labels after the star repeat. "A!*B!C" gives the labels A, B, C with repeatStart 1,
            // and "*B!C" gives B, C with repeatStart 0.
            size_t star = labels.find('*');
            std::string fixedPart, repeatPart;
            if (star != std::string::npos) {
                d.repeating = true;
                fixedPart = labels.substr(0, star);
                repeatPart = labels.substr(star + 1);
            } else {
                fixedPart = labels;
            }
            auto split = [&](const std::string& s) {
                if (s.empty()) return;
                size_t p = 0;
                for (;;) {
                    size_t bang = s.find('!', p);
                    d.labels.push_back(
                        s.substr(p, bang == std::string::npos ? std::string::npos : bang - p));
                    if (bang == std::string::npos) break;
                    p = bang + 1;
                }
            };
            // A fixed part ends with '!' before the star; drop that empty label.
            if (!fixedPart.empty() && fixedPart.back() == '!') fixedPart.pop_back();
            split(fixedPart);
            // Has to be taken between the two splits, while labels holds just the fixed part.
            d.repeatStart = d.labels.size();
            split(repeatPart);
            if (d.labels.size() > kMaxLabels) return fail("descriptive record: too many subfields");
            // A star with no label after it would repeat an empty group, which consumes no data,
            // so the field is treated as not repeating.
            if (d.repeating && d.repeatStart == d.labels.size()) d.repeating = false;
        }
        FormatParser fp(parts[2]);
        if (!fp.parse(d.formats))
            return fail("descriptive record: bad format controls for " + d.tag);
        for (const std::string& label : d.labels) {
            std::string mnemonic = trimTrailing(label);
            const sio_8211Converter* conv = nullptr;
            if (converters_) {
                // The trimmed mnemonic is looked up first and the label with its blanks second, so
                // a dictionary may use either form as key.
                auto it = converters_->find(mnemonic);
                if (it == converters_->end()) it = converters_->find(label);
                if (it != converters_->end()) conv = it->second;
            }
            d.subfieldNames.push_back(d.attributeLabels ? label : mnemonic);
            d.mnemonics.push_back(std::move(mnemonic));
            d.converters.push_back(conv);
        }
        fields_.push_back(std::move(d));
    }
    return true;
}

// Walks one field from front to back, with cur never passing end, and appends one or more sc_Field
// entries to out. The field terminator is already excluded from length. False means the data does
// not fit the description; fields begun before that stay in out.
bool sio_8211Reader::decodeField(const FieldDescription& desc, const unsigned char* data,
                                 size_t length, sc_Record& out, size_t& used) const {
    static const FormatItem kDelimitedText{};
    const size_t end = length;
    size_t cur = 0;

    // The bytes of the next value: a fixed width, or up to the unit
    // terminator (or the field's end). False when a fixed width overruns.
    auto cell = [&](size_t w, size_t& take, size_t& next) -> bool {
        if (w > 0) {
            if (w > end - cur) return false;
            take = w;
            next = cur + w;
            return true;
        }
        // Without a unit terminator the value runs to the field's end. At the end itself it is
        // empty, so missing delimited values decode from zero bytes, whereas a missing fixed-width
        // value fails above.
        const void* ut = std::memchr(data + cur, kUnitTerminator, end - cur);
        take = ut ? static_cast<size_t>(static_cast<const unsigned char*>(ut) - (data + cur))
                  : end - cur;
        next = ut ? cur + take + 1 : end;
        return true;
    };

    // The record's next field; the fields of the record read before lend
    // their storage. Only the newest field is used after the next one is
    // taken.
    const auto nextField = [&]() -> sc_Field& {
        std::vector<sc_Field>& fields = out.fields();
        // used counts the fields filled so far; entries beyond it are left from an earlier record
        // and are taken over before new ones are added.
        if (used == fields.size()) fields.emplace_back();
        sc_Field& f = fields[used++];
        f.reset(desc.tag, desc.name);
        return f;
    };

    if (desc.labels.empty()) {
        // Elementary field: one subfield per format item, without mnemonics.
        sc_Field& f = nextField();
        // With no labels the formats alone decide the subfields, and with neither there is one
        // text subfield.
        size_t count = desc.formats.empty() ? 1 : desc.formats.size();
        for (size_t i = 0; i < count; ++i) {
            const FormatItem& item = desc.formats.empty() ? kDelimitedText : desc.formats[i];
            size_t take = 0, next = 0;
            if (!cell(item.width, take, next)) return false;
            decodeValue(item, data + cur, take, f.subfields().emplace_back("", ""));
            cur = next;
        }
        return true;
    }

    // Decodes the labels from up to, but not including, to. Formats are reused in a cycle by label
    // index: with labels A, B, C and two formats, C takes the first one again. The index is not
    // restarted for a repetition, so a repeated label has the same format each time.
    auto decodeRange = [&](size_t from, size_t to, sc_Field& f) -> bool {
        for (size_t i = from; i < to; ++i) {
            const FormatItem& item =
                desc.formats.empty() ? kDelimitedText : desc.formats[i % desc.formats.size()];
            const sio_8211Converter* conv = desc.converters[i];
            size_t w = item.width;
            // Without this a binary value would be cut at any octet that happens to equal the unit
            // terminator. A stated width takes precedence over the converter's own.
            if (w == 0 && conv && (item.type == 'B' || item.type == 'b')) w = conv->naturalWidth();
            size_t take = 0, next = 0;
            if (!cell(w, take, next)) return false;
            sc_Subfield& s = f.subfields().emplace_back(desc.mnemonics[i], desc.subfieldNames[i]);
            if (conv) {
                // Stored here because the converter is only asked to set the value.
                s.setRaw(std::string(reinterpret_cast<const char*>(data + cur), take));
                conv->convert(data + cur, take, s);
            } else {
                decodeValue(item, data + cur, take, s);
            }
            cur = next;
        }
        return true;
    };

    sc_Field* f = &nextField();
    if (!decodeRange(0, desc.repeating ? desc.repeatStart : desc.labels.size(), *f)) return false;
    if (!desc.repeating) return true;
    // Each repetition becomes a field of its own; the fixed part goes with the
    // first repetition.
    bool firstPending = true;
    // With labels "A!*B!C" and data for A and three pairs, this gives three fields: the first
    // holds A, B, C and the others B, C. If no repeated data follows, the field with the fixed
    // part stands alone.
    while (cur < end) {
        size_t before = cur;
        // f must be taken afresh, since adding a field may move the vector's storage.
        if (!firstPending) f = &nextField();
        firstPending = false;
        if (!decodeRange(desc.repeatStart, desc.labels.size(), *f)) return false;
        if (cur == before) return false;  // no progress: the data cannot be a repetition
    }
    return true;
}

bool sio_8211Reader::readRecord(sc_Record& out) {
    if (!valid_ || failed_ || ended_) {
        out.clear();
        return false;
    }
    // The record's fields are overwritten in place, so that reading record
    // after record into one sc_Record allocates nothing new.
    size_t used = 0;
    const bool ok = readInto(out, used, nullptr, nullptr);
    // Drops fields left over from a longer earlier record. After a failure out may still hold the
    // fields decoded before it, so the result has to be checked before out is used.
    out.fields().resize(used);
    return ok;
}

bool sio_8211Reader::readRecord(sc_Record& out, const std::string& rawTag,
                                std::vector<RawField>& raw) {
    raw.clear();
    // A tag without a repeated width is refused before any byte is read and without setting
    // failed(), so the caller can go on with the plain readRecord.
    if (!valid_ || failed_ || ended_ || repeatedValueWidth(rawTag) == 0) {
        out.clear();
        return false;
    }
    size_t used = 0;
    const bool ok = readInto(out, used, &rawTag, &raw);
    out.fields().resize(used);
    // No partial list is handed out when a later field of the same record fails.
    if (!ok) raw.clear();
    return ok;
}

// The first description with the tag wins. The pointer stays valid for the reader's lifetime, as
// fields_ is filled only during construction.
const FieldDescription* sio_8211Reader::describe(const std::string& tag) const {
    for (const FieldDescription& d : fields_)
        if (d.tag == tag) return &d;
    return nullptr;
}

// For labels "*X" with a converter and the format "(B(16))" the result is 2. The choice of width
// must agree with decodeRange in decodeField, or raw and decoded reads would split the same bytes
// differently.
size_t sio_8211Reader::repeatedValueWidth(const std::string& tag) const {
    const FieldDescription* d = describe(tag);
    if (!d || !d->repeating || d->repeatStart != 0 || d->labels.size() != 1 ||
        d->formats.size() != 1)
        return 0;
    // The caller decodes the values with its converter, as readRecord would.
    const sio_8211Converter* conv = d->converters[0];
    if (!conv) return 0;
    const FormatItem& item = d->formats[0];
    if (item.width > 0) return item.width;
    // A binary value without a stated width takes its converter's width.
    return item.type == 'B' || item.type == 'b' ? conv->naturalWidth() : 0;
}

// Shared by both readRecord forms, which check the reader's state first; rawTag and raw are either
// both null or both set. It loads the next field area, finds its entries, then decodes them in
// directory order. The end of the file sets ended_ and returns false without an error.
bool sio_8211Reader::readInto(sc_Record& out, size_t& used, const std::string* rawTag,
                              std::vector<RawField>* raw) {
    std::vector<DirEntry> entries;
    // The field area: the whole record is read into area_ (whose storage
    // serves record after record), the field area from areaBase on.
    size_t areaBase = 0;
    if (reuseDirectory_) {
        area_.resize(reusedAreaSize_);
        in_.read(reinterpret_cast<char*>(area_.data()), static_cast<std::streamsize>(area_.size()));
        std::streamsize got = in_.gcount();
        // The reused area is never empty, because parseDirectory demands at least one entry of at
        // least one byte, so zero bytes read means the end of the file.
        if (got == 0) {
            ended_ = true;
            return false;
        }
        if (got != static_cast<std::streamsize>(area_.size())) return fail("truncated data record");
        // The positions were checked against an area of this same size when the directory was
        // read, so only the terminators, which are part of the new data, need testing.
        for (const Entry& e : reusedEntries_) {
            if (area_[e.position + e.length - 1] != kFieldTerminator)
                return fail("field without terminator");
            entries.push_back({e.tag, e.length, e.position});
        }
    } else {
        RawRecord rec;
        // Lends the storage of area_ to the record for the read. It is swapped back before the
        // results are tested, so the buffer is kept on the failure paths too.
        rec.bytes.swap(area_);
        std::string why;
        ReadResult r = readRawRecord(in_, rec, why);
        area_.swap(rec.bytes);
        if (r == ReadResult::End) {
            ended_ = true;
            return false;
        }
        if (r == ReadResult::Failed) return fail("data record: " + why);
        if (rec.leaderId != 'D' && rec.leaderId != 'R')
            return fail("data record: wrong leader identifier");
        rec.bytes.swap(area_);
        const bool parsed = parseDirectory(rec, entries, why);
        area_.swap(rec.bytes);
        if (!parsed) return fail("data record: " + why);
        areaBase = rec.base;
        if (rec.leaderId == 'R') {
            // Later records hold only a field area laid out like this one.
            reuseDirectory_ = true;
            // Leader and directory are left out, since later reads start directly at a field area;
            // the saved positions are relative to it and areaBase then stays 0.
            reusedAreaSize_ = area_.size() - areaBase;
            for (const DirEntry& e : entries)
                reusedEntries_.push_back({e.tag, e.length, e.position});
        }
    }
    // Taken after the last swap and resize, which could move the bytes. The raw fields point into
    // this storage, hence their validity until the next read.
    const unsigned char* const area = area_.data() + areaBase;

    // Nonzero whenever rawTag is given, as readRecord has checked it, so the remainder and
    // division below are defined.
    const size_t rawWidth = rawTag ? repeatedValueWidth(*rawTag) : 0;
    size_t subfieldCount = 0, countedFields = 0;
    for (const DirEntry& e : entries) {
        const FieldDescription* desc = describe(e.tag);
        if (!desc) return fail("data record: field " + e.tag + " is not described");
        if (rawTag && e.tag == *rawTag) {
            // Whole values only, counted as the decoded values would be.
            const size_t size = e.length - 1;
            // With a width of 2, six octets count as three values and seven fail, just as
            // decodeField would fail on the short last value.
            if (size % rawWidth != 0)
                return fail("data record: field " + e.tag + " does not match its description");
            raw->push_back({area + e.position, size});
            subfieldCount += size / rawWidth;
        } else {
            if (!decodeField(*desc, area + e.position, e.length - 1, out, used))
                return fail("data record: field " + e.tag + " does not match its description");
            // One directory entry can add many fields when it repeats, so the count covers those
            // added since the last entry.
            for (size_t i = countedFields; i < used; ++i)
                subfieldCount += out.fields()[i].subfields().size();
            countedFields = used;
        }
        // Tested after each directory entry, so many entries pointing at the same bytes cannot
        // multiply the output without limit.
        if (subfieldCount > kMaxSubfieldsPerRecord) return fail("data record: too many values");
    }
    return true;
}

// ---------------------------------------------------------------------------

sio_8211ForwardIterator::sio_8211ForwardIterator(sio_8211Reader& reader) : reader_(reader) {
    done_ = !reader_.readRecord(current_);
}

// The record is copied, not moved out, so repeated calls before the next increment give the same
// record.
bool sio_8211ForwardIterator::get(sc_Record& out) const {
    if (done_) return false;
    out = current_;
    return true;
}

sio_8211ForwardIterator& sio_8211ForwardIterator::operator++() {
    // Once done, further increments leave the reader alone. A normal end and a failure look the
    // same here; the reader's failed() tells them apart.
    if (!done_) done_ = !reader_.readRecord(current_);
    return *this;
}
