// An ISO 8211 reader for the SDTS loaders: decodes the data descriptive
// record of a module and delivers its data records one at a time.
//
// Input is untrusted. A damaged file never reads out of bounds or loops: the
// reader stops with failed() set and the iteration ends.
#pragma once

#include "sdts/sc_Record.h"

#include <cstddef>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Turns the stored bytes of a subfield into a value, replacing the decoding
// that the format controls describe.
class sio_8211Converter {
public:
    virtual ~sio_8211Converter() = default;
    virtual void convert(const unsigned char* bytes, size_t length, sc_Subfield& out) const = 0;
    // Width in bytes that a subfield without a stated width takes; 0 when it
    // runs to the next unit terminator.
    virtual size_t naturalWidth() const { return 0; }
};

// Big-endian (most significant octet first) binary forms used by SDTS.
class sio_8211Converter_BI16 : public sio_8211Converter {
public:
    void convert(const unsigned char* bytes, size_t length, sc_Subfield& out) const override;
    size_t naturalWidth() const override { return 2; }
};
class sio_8211Converter_BI32 : public sio_8211Converter {
public:
    void convert(const unsigned char* bytes, size_t length, sc_Subfield& out) const override;
    size_t naturalWidth() const override { return 4; }
};
class sio_8211Converter_BFP64 : public sio_8211Converter {
public:
    void convert(const unsigned char* bytes, size_t length, sc_Subfield& out) const override;
    size_t naturalWidth() const override { return 8; }
};

// Subfield mnemonic (or name) -> converter; the converters are not owned.
using sio_8211_converter_dictionary = std::map<std::string, const sio_8211Converter*>;

namespace sdts_detail {
struct FormatItem;
struct FieldDescription;
}  // namespace sdts_detail

class sio_8211Reader {
public:
    explicit sio_8211Reader(std::istream& in,
                            const sio_8211_converter_dictionary* converters = nullptr);
    ~sio_8211Reader();
    sio_8211Reader(const sio_8211Reader&) = delete;
    sio_8211Reader& operator=(const sio_8211Reader&) = delete;

    // True once the descriptive record has been decoded.
    bool isValid() const { return valid_; }
    // True after any read failure (a damaged descriptive or data record).
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Reads the next data record into `out`. False past the last record or
    // after a failure (then failed() is true).
    bool readRecord(sc_Record& out);

    // The stored bytes of one field of a record, without its terminator;
    // valid until the next read.
    struct RawField {
        const unsigned char* data = nullptr;
        size_t size = 0;
    };
    // The width in octets of each value of the field `tag` when the field
    // is one subfield repeated in a fixed width (as the cell values of a
    // raster row are) that a converter of the caller decodes; 0 for any
    // other field, which only readRecord reads. The caller decodes each
    // value of a raw field with that converter, as readRecord would.
    size_t repeatedValueWidth(const std::string& tag) const;
    // As readRecord, except that the fields `rawTag` are not decoded into
    // `out`: each comes, in record order, as its stored bytes in `raw`.
    // The same records fail as with readRecord: a raw field must hold whole
    // values of repeatedValueWidth(rawTag), which must not be 0.
    bool readRecord(sc_Record& out, const std::string& rawTag, std::vector<RawField>& raw);

private:
    bool fail(const std::string& why);
    bool readDescriptiveRecord();
    bool readInto(sc_Record& out, size_t& used, const std::string* rawTag,
                  std::vector<RawField>* raw);
    const sdts_detail::FieldDescription* describe(const std::string& tag) const;
    // Decodes one field into the fields of out from index used on.
    bool decodeField(const sdts_detail::FieldDescription& desc, const unsigned char* data,
                     size_t length, sc_Record& out, size_t& used) const;

    std::istream& in_;
    const sio_8211_converter_dictionary* converters_;
    bool valid_ = false;
    bool failed_ = false;
    bool ended_ = false;
    std::string error_;
    std::vector<sdts_detail::FieldDescription> fields_;

    // Leader and directory kept for records that reuse them (leader id 'R').
    bool reuseDirectory_ = false;
    struct Entry {
        std::string tag;
        size_t length;
        size_t position;
    };
    std::vector<Entry> reusedEntries_;
    size_t reusedAreaSize_ = 0;
    // The current record's field area, kept for the raw fields handed out.
    std::vector<unsigned char> area_;
};

class sio_8211ForwardIterator {
public:
    // Reads the first data record.
    explicit sio_8211ForwardIterator(sio_8211Reader& reader);

    // True past the last record or after a read failure.
    bool done() const { return done_; }
    explicit operator bool() const { return !done_; }
    // Copies the current record; false when there is none.
    bool get(sc_Record& out) const;
    sio_8211ForwardIterator& operator++();

private:
    sio_8211Reader& reader_;
    sc_Record current_;
    bool done_ = false;
};
