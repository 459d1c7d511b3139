/*
 * Reads the header and the elements of a DLG text file one fixed-column record at a time. Header
 * and attribute records are held as strings of their real length, so a field that begins past the
 * end gives DLG_SHORT_RECORD; element records and their id and coordinate lists are read into
 * blank-filled buffers, where missing columns are blanks. ReadTextLine supplies the records for
 * both ways. Nothing seeks: every list takes exactly the records its count calls for, so header
 * and elements must be read in file order, and after a status other than DLG_OK the stream
 * position is no longer at the start of an element.
 */
#include "DLGRecords.h"

#include "GISText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace cartulon {

namespace {

// Counts come from the file: room is reserved for at most this many items
// ahead; beyond it the lists grow as records are actually read.
constexpr int32_t kReserveLimit = 4096;

// Callers make sure that count is positive: a negative one would turn into a huge size_t and make
// reserve throw. The limit affects only the memory taken ahead, not how many items a list may
// hold.
void Reserve(std::vector<DLGPoint>& v, int32_t count) {
    v.reserve(static_cast<size_t>(std::min(count, kReserveLimit)));
}
void Reserve(std::vector<int32_t>& v, int32_t count) {
    v.reserve(static_cast<size_t>(std::min(count, kReserveLimit)));
}
void Reserve(std::vector<DLGAttribute>& v, int32_t count) {
    v.reserve(static_cast<size_t>(std::min(count, kReserveLimit)));
}

// A field of a record held as text: false when the field begins beyond the
// record's end; a field that begins at its end is empty, and one that runs
// past it is shortened.
bool FieldOf(const std::string& record, size_t first, size_t width, std::string_view* out) {
    // This test must come first, since substr throws when its start is beyond the end. With a
    // record of 20 characters, a field at 18 of width 6 gives two characters, one at 20 is empty,
    // and one at 21 fails.
    if (first > record.size()) return false;
    *out = std::string_view(record).substr(first, width);
    return true;
}

bool TextField(const std::string& record, size_t first, size_t width, std::string* out) {
    std::string_view f;
    // On failure the output keeps its earlier value; the callers rely on the result alone to
    // detect a short record. IntField and RealField follow the same rule.
    if (!FieldOf(record, first, width, &f)) return false;
    out->assign(f);
    return true;
}

bool IntField(const std::string& record, size_t first, size_t width, int32_t* out) {
    std::string_view f;
    if (!FieldOf(record, first, width, &f)) return false;
    *out = FieldInteger(f);
    return true;
}

bool RealField(const std::string& record, size_t first, size_t width, double* out) {
    std::string_view f;
    if (!FieldOf(record, first, width, &f)) return false;
    *out = FieldReal(f);
    return true;
}

// Fields of a record read into a blanked buffer: columns beyond the end of
// a short record read as blanks.
std::string_view BufferField(const char* record, size_t first, size_t width) {
    // There is no bounds check: first + width must stay within kDLGRecordLength, as the columns
    // used below do. The view points into the caller's buffer, so it must be used before the next
    // record is read over it.
    return std::string_view(record + first, width);
}

// Reads one record into a buffer of blanks; false at the end of the file.
bool ReadBlankedRecord(std::istream& in, char (&record)[kDLGRecordLength + 1]) {
    char line[kDLGRecordLength];
    if (!ReadTextLine(in, line, kDLGRecordLength)) return false;
    std::memset(record, ' ', kDLGRecordLength);
    record[kDLGRecordLength] = '\0';
    // ReadTextLine keeps at most 79 characters, so the copy cannot reach the terminator at index
    // 80. Only the text is copied, without its own terminator, which leaves the blanks after it in
    // place.
    const size_t n = std::strlen(line);
    std::memcpy(record, line, n);
    return true;
}

}  // namespace

DLGControlPoint DLGHeader::GetControlPoint(int i) const {
    if (i < 0 || i >= kDLGControlPointSlots) return {};
    return controlPoints[i];
}

bool DLGHeader::SetControlPoint(int i, const DLGControlPoint& point) {
    if (i < 0 || i >= kDLGControlPointSlots) return false;
    controlPoints[i] = point;
    return true;
}

DLGCategory DLGHeader::GetCategory(int i) const {
    if (i < 0 || i >= kDLGCategorySlots) return {};
    return categories[i];
}

bool DLGHeader::SetCategory(int i, const DLGCategory& category) {
    // categoryCount must be set before categories are stored. ReadDLGHeader does so, taking the
    // count from record 4 ahead of the category records.
    if (i < 0 || i >= kDLGCategorySlots || i >= categoryCount) return false;
    categories[i] = category;
    return true;
}

double DLGHeader::GetProjectionParam(int i) const {
    if (i < 0 || i >= kDLGProjectionParams) return 0.0;
    return projectionParams[i];
}

bool operator==(const DLGAttribute& a, const DLGAttribute& b) {
    return a.major == b.major && a.minor == b.minor;
}

bool operator<(const DLGAttribute& a, const DLGAttribute& b) {
    return a.major < b.major || (a.major == b.major && a.minor < b.minor);
}

bool operator==(const DLGPoint& a, const DLGPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// Orders by x and then by y, so (1, 9) comes before (2, 0). Coordinates are compared exactly, with
// no tolerance, here and in operator==.
bool operator<(const DLGPoint& a, const DLGPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool ReadTextLine(std::istream& in, char* destination, int n) {
    // The peek after the last record may already have set the end-of-file bit; good() then fails
    // and the next call reports that no record is left.
    if (n < 1 || !in.good()) return false;
    using Traits = std::istream::traits_type;
    int stored = 0;  // characters taken from the stream
    int kept = 0;    // characters kept in the record
    bool atEnd = false;
    // The character that ends a record counts in stored but not in kept. With n = 80 at most 79
    // characters are kept, so the terminator written after the loop still fits in a destination of
    // n characters.
    while (stored < n) {
        int c = in.get();
        if (c == Traits::eof()) {
            if (stored == 0) return false;  // no record left
            atEnd = true;
            break;
        }
        // A CR LF pair counts as one character and ends the record as LF does. A carriage return
        // not followed by LF is ordinary text and is kept.
        if (c == '\r' && in.peek() == '\n') c = in.get();
        ++stored;
        // The character that ends the record, and the n-th, are not kept.
        if (c == '\n' || c == 0xFF || stored == n) break;
        destination[kept++] = static_cast<char>(c);
    }
    destination[kept] = '\0';
    if (!atEnd) {
        // A line feed right after the record belongs to it.
        const int c = in.peek();
        // When the loop stopped at the n-th character, the line end is still in the stream: after
        // 80 characters and an LF, the next call would otherwise return an empty record. A lone
        // carriage return belongs to the next record, so it is put back.
        if (c == '\r') {
            in.get();
            if (in.peek() == '\n')
                in.get();
            else
                in.unget();
        } else if (c == '\n') {
            in.get();
        }
    }
    return true;
}

bool ReadTextLine(std::istream& in, std::string& destination, int n) {
    if (n < 1) return false;
    // The text is read into a buffer of its own, so the destination changes only on success.
    // Assigning from a char pointer ends the string at the first zero byte.
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    if (!ReadTextLine(in, buffer.data(), n)) return false;
    destination = buffer.data();
    return true;
}

// ReadDLGHeader uses this for the projection parameters only; the other real fields go through
// FieldReal with its default forms.
double DecodeFortranReal(std::string_view text) {
    return FieldReal(text, nullptr, RealForms{"EeD"});
}

// Fields are stored as they are read, so after a failure the header holds a mix of new and earlier
// values and should not be used. The fifteen header, projection and text records come in a fixed
// order, followed by as many control point and category records as record 4 announces.
DLGStatus ReadDLGHeader(std::istream& in, DLGHeader& h) {
    std::string r;
    auto next = [&]() { return ReadTextLine(in, r, kDLGRecordLength); };

    // Record 1: the banner.
    if (!next()) return DLG_END_OF_FILE;
    if (!TextField(r, 0, 72, &h.banner)) return DLG_SHORT_RECORD;

    // Record 2: name, date, scale, sectional indicator.
    if (!next()) return DLG_END_OF_FILE;
    // The field that begins furthest right sets the least length accepted: here the indicator at
    // column 63 needs a record of at least 63 characters, and with exactly 63 it is empty.
    if (!TextField(r, 0, 40, &h.dlgName) || !TextField(r, 41, 10, &h.sourceDate) ||
        !TextField(r, 51, 1, &h.dateQualifier) || !IntField(r, 52, 8, &h.sourceScale) ||
        !TextField(r, 63, 3, &h.sectionalIndicator))
        return DLG_SHORT_RECORD;

    // Record 3, kept whole.
    if (!next()) return DLG_END_OF_FILE;
    h.record3Text = r;

    // Record 4: the reference system and the counts.
    if (!next()) return DLG_END_OF_FILE;
    if (!IntField(r, 0, 6, &h.levelCode) || !IntField(r, 6, 6, &h.referenceSystem) ||
        !IntField(r, 12, 6, &h.referenceZone) || !IntField(r, 18, 6, &h.referenceUnits) ||
        !RealField(r, 24, 18, &h.resolution) || !IntField(r, 42, 6, &h.transformParamCount) ||
        !IntField(r, 48, 6, &h.accuracyRecordCount) || !IntField(r, 54, 6, &h.controlPointCount) ||
        !IntField(r, 60, 6, &h.categoryCount) || !IntField(r, 66, 3, &h.horizontalDatum) ||
        !IntField(r, 69, 3, &h.verticalDatum))
        return DLG_SHORT_RECORD;
    // Codes out of range become 0, so afterwards they cannot be told from a 0 in the file.
    if (h.horizontalDatum < 0 || h.horizontalDatum > 4) h.horizontalDatum = 0;
    if (h.verticalDatum < 0 || h.verticalDatum > 2) h.verticalDatum = 0;

    // Records 5 to 9: three projection parameters each.
    for (int rec = 0; rec < 5; ++rec) {
        if (!next()) return DLG_END_OF_FILE;
        for (int k = 0; k < 3; ++k) {
            std::string_view f;
            if (!FieldOf(r, static_cast<size_t>(24 * k), 24, &f)) return DLG_SHORT_RECORD;
            // Parameters run on across records: the third one of the second record (rec = 1, k =
            // 2) goes to slot 5, and the last to slot 14.
            h.projectionParams[3 * rec + k] = DecodeFortranReal(f);
        }
    }

    // Record 10, kept whole.
    if (!next()) return DLG_END_OF_FILE;
    h.record10Text = r;

    // Control points: the first four are kept; any more are read and
    // dropped, so that the categories are taken from the right records.
    for (int32_t i = 0; i < h.controlPointCount; ++i) {
        if (!next()) return DLG_END_OF_FILE;
        DLGControlPoint p;
        p.index = i;
        if (!TextField(r, 0, 2, &p.label) || !RealField(r, 6, 12, &p.latitude) ||
            !RealField(r, 18, 12, &p.longitude) || !RealField(r, 36, 12, &p.x) ||
            !RealField(r, 48, 12, &p.y))
            return DLG_SHORT_RECORD;
        // The result is ignored on purpose: from the fifth point on the slot is refused.
        // controlPointCount still holds the count from the file, so it may exceed the number of
        // slots.
        h.SetControlPoint(i, p);
    }

    // Categories: the first 32 are kept, any more read and dropped.
    for (int32_t i = 0; i < h.categoryCount; ++i) {
        if (!next()) return DLG_END_OF_FILE;
        DLGCategory c;
        c.index = i;
        if (!TextField(r, 0, 20, &c.name) || !IntField(r, 20, 4, &c.attributeFormat) ||
            !IntField(r, 24, 6, &c.highestNodeId) || !IntField(r, 30, 6, &c.nodeCount) ||
            !IntField(r, 37, 1, &c.nodeAreaLinks) || !IntField(r, 38, 1, &c.nodeLineLinks) ||
            !IntField(r, 40, 6, &c.highestAreaId) || !IntField(r, 46, 6, &c.areaCount) ||
            !IntField(r, 53, 1, &c.areaNodeLinks) || !IntField(r, 54, 1, &c.areaLineLinks) ||
            !IntField(r, 55, 1, &c.areaCoordList) || !IntField(r, 56, 6, &c.highestLineId) ||
            !IntField(r, 62, 6, &c.lineCount) || !IntField(r, 71, 1, &c.lineCoordList))
            return DLG_SHORT_RECORD;
        h.SetCategory(i, c);
    }
    return DLG_OK;
}

DLGStatus ReadDLGPointElement(std::istream& in, DLGPointElement& e) {
    // The caller may reuse one element for many reads; emptying it first keeps the lists of the
    // previous element from showing through when this read fails.
    e.recordType.clear();
    e.id = 0;
    e.islandCount = 0;
    e.lineIds.clear();
    e.attributes.clear();
    char r[kDLGRecordLength + 1];
    if (!ReadBlankedRecord(in, r)) return DLG_END_OF_FILE;
    e.recordType = BufferField(r, 0, 1);
    e.id = FieldInteger(BufferField(r, 1, 6));
    e.position.x = FieldReal(BufferField(r, 6, 12));
    e.position.y = FieldReal(BufferField(r, 18, 12));
    const int32_t lineIdCount = FieldInteger(BufferField(r, 36, 6));
    const int32_t attributeCount = FieldInteger(BufferField(r, 48, 6));
    if (e.recordType == "A") e.islandCount = FieldInteger(BufferField(r, 60, 6));
    if (lineIdCount > 0) {
        Reserve(e.lineIds, lineIdCount);
        for (int32_t k = 0; k < lineIdCount; ++k) {
            // Twelve ids of six columns fill a record, so a new one is read at k = 0, 12, 24 and
            // so on: 13 ids take two records, the last id standing in columns 0 to 5 of the
            // second.
            if (k % 12 == 0 && !ReadBlankedRecord(in, r)) return DLG_END_OF_FILE;
            e.lineIds.push_back(FieldInteger(BufferField(r, static_cast<size_t>(k % 12) * 6, 6)));
        }
    }
    return ReadDLGAttributes(in, e, attributeCount);
}

DLGStatus ReadDLGLine(std::istream& in, DLGLine& line) {
    line.recordType.clear();
    line.id = 0;
    line.startNode = line.endNode = line.leftArea = line.rightArea = 0;
    line.coordinates.clear();
    line.attributes.clear();
    char r[kDLGRecordLength + 1];
    if (!ReadBlankedRecord(in, r)) return DLG_END_OF_FILE;
    line.recordType = BufferField(r, 0, 1);
    line.id = FieldInteger(BufferField(r, 1, 6));
    line.startNode = FieldInteger(BufferField(r, 6, 6));
    line.endNode = FieldInteger(BufferField(r, 12, 6));
    line.leftArea = FieldInteger(BufferField(r, 18, 6));
    line.rightArea = FieldInteger(BufferField(r, 24, 6));
    const int32_t pairCount = FieldInteger(BufferField(r, 42, 6));
    const int32_t attributeCount = FieldInteger(BufferField(r, 48, 6));
    if (pairCount > 0) {
        Reserve(line.coordinates, pairCount);
        for (int32_t k = 0; k < pairCount; ++k) {
            // Three pairs of 24 columns fill a record. For k = 4 the second record is in the
            // buffer and column is 24, so x is taken from 24 and y from 36.
            if (k % 3 == 0 && !ReadBlankedRecord(in, r)) return DLG_END_OF_FILE;
            const size_t column = static_cast<size_t>(k % 3) * 24;
            DLGPoint p;
            p.x = FieldReal(BufferField(r, column, 12));
            p.y = FieldReal(BufferField(r, column + 12, 12));
            line.coordinates.push_back(p);
        }
    }
    return ReadDLGAttributes(in, line, attributeCount);
}

DLGStatus ReadDLGAttributes(std::istream& in, DLGElement& element, int32_t count) {
    element.attributes.clear();
    if (count <= 0) return DLG_OK;
    Reserve(element.attributes, count);
    std::string r;
    for (int32_t k = 0; k < count; ++k) {
        // Attributes start on a record of their own, six pairs to each, whatever room the list
        // before them left.
        if (k % 6 == 0 && !ReadTextLine(in, r, kDLGRecordLength)) return DLG_END_OF_FILE;
        const size_t column = static_cast<size_t>(k % 6) * 12;
        int32_t major = 0, minor = 0;
        // A count larger than the pairs present ends here: in a record of 12 characters the second
        // pair has an empty major field at 12, but its minor field at 18 lies beyond the end.
        if (!IntField(r, column, 6, &major) || !IntField(r, column + 6, 6, &minor))
            return DLG_SHORT_RECORD;
        DLGAttribute a;
        // Codes are 16-bit: wider values keep their low 16 bits.
        a.major = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(major)));
        a.minor = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(minor)));
        element.attributes.push_back(a);
    }
    return DLG_OK;
}

}  // namespace cartulon
