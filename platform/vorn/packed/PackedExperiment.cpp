/*
 * Turns a tree of folders, waves, variables and strings into a byte stream and back, and builds
 * such a tree from a line-based text. encode walks the tree through Writer; decode walks the bytes
 * through Reader in exactly the same field order, so a change to one side needs the same change on
 * the other. writeFile and readFile only add file access around these two. parseDescription feeds
 * lines one by one to parseLine, which keeps the open folders on a stack and remembers the last
 * wave for the lines that refine it.
 */
#include "vorn/PackedExperiment.h"

#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace vorn::packed {
namespace {

// The stream opens with kMagic and the version word and closes with kEndMagic, which decode
// expects directly after the root folder.
constexpr char kMagic[4] = {'V', 'X', 'P', 'K'};
constexpr char kEndMagic[4] = {'V', 'X', 'P', 'E'};
// A text longer than this is taken for damage rather than content.
constexpr uint32_t kMaxText = 1u << 24;

// ---- writing ----------------------------------------------------------------

class Writer {
public:
    // Least significant byte first, whatever the byte order of the machine: 0x01020304 is stored
    // as 04 03 02 01. Reader::word puts it together the same way.
    void word(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // The bit pattern is stored, not a rounded text, so every double comes back exactly, including
    // NaN and negative zero.
    void real(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    // The length comes first and no terminator is written, so a text may contain null bytes.
    void text(const std::string& s) {
        word(static_cast<uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // Moves the buffer out, so this has to be the last call on a Writer.
    std::vector<unsigned char> take() { return std::move(out_); }

private:
    std::vector<unsigned char> out_;
};

// Kind and name come first for every object, then the fields of that kind. readObject relies on
// this order, as nothing in the stream labels a field.
void writeObject(Writer& w, const Object& o) {
    w.word(static_cast<uint32_t>(o.kind));
    w.text(o.name);
    switch (o.kind) {
        case KIND_WAVE:
            w.word(static_cast<uint32_t>(o.numType));
            for (int32_t s : o.sizes) w.word(static_cast<uint32_t>(s));
            for (size_t d = 0; d < 4; ++d) {
                w.real(o.deltas[d]);
                w.real(o.offsets[d]);
            }
            for (const std::string& u : o.units) w.text(u);
            w.text(o.note);
            // The byte count repeats what type and sizes already imply; readObject uses it as a
            // cross-check.
            w.word(static_cast<uint32_t>(o.data.size()));
            w.bytes(o.data.data(), o.data.size());
            break;
        case KIND_NUMVAR:
            w.word(o.complex ? 1 : 0);
            w.real(o.re);
            w.real(o.im);
            break;
        case KIND_STRVAR: w.text(o.text); break;
        default: break;
    }
}

// Parent before children: name, object count, objects, folder count, then each subfolder in full.
// Both counts are written even when 0.
void writeFolder(Writer& w, const Folder& f) {
    w.text(f.name);
    w.word(static_cast<uint32_t>(f.objects.size()));
    for (const Object& o : f.objects) writeObject(w, o);
    w.word(static_cast<uint32_t>(f.folders.size()));
    for (const Folder& child : f.folders) writeFolder(w, child);
}

// ---- reading ----------------------------------------------------------------

// Reads from a byte range; every read checks what is left, and the first
// failure sticks.
class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), left_(n) {}
    bool ok() const { return ok_; }
    size_t left() const { return left_; }
    void fail() { ok_ = false; }

    // The single point where bytes are consumed: the other reads go through here. Comparing n with
    // left_ before moving p_ keeps the pointer inside the range. A request for 0 bytes succeeds,
    // which is how empty texts and waves without points get through.
    const unsigned char* take(size_t n) {
        if (!ok_ || n > left_) {
            ok_ = false;
            return nullptr;
        }
        const unsigned char* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    // Yields 0 after a failure, so callers may read several fields in a row and ask ok() once,
    // before they rely on the values.
    uint32_t word() {
        const unsigned char* b = take(4);
        if (!b) return 0;
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    double real() {
        const unsigned char* b = take(8);
        if (!b) return 0;
        uint64_t bits = 0;
        // Starts at the highest byte, since Writer::real stored the lowest one first.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text(uint32_t maxSize) {
        const uint32_t n = word();
        // Failing here makes the take below return null, so an oversized length never leads to an
        // allocation.
        if (n > maxSize) fail();
        const unsigned char* b = take(n);
        return b ? std::string(reinterpret_cast<const char*>(b), n) : std::string();
    }
    // Stricter than text: an empty name, one longer than kMaxName or one with a null byte inside
    // fails the whole read.
    std::string name() {
        std::string s = text(kMaxName);
        if (s.empty() || s.find('\0') != std::string::npos) fail();
        return s;
    }

private:
    const unsigned char* p_;
    size_t left_;
    bool ok_ = true;
};

// Fills o in the order writeObject used. False means that the stream is damaged; o may then be
// partly filled, which does no harm because decode drops the whole tree.
bool readObject(Reader& r, Object& o) {
    o.kind = static_cast<int32_t>(r.word());
    o.name = r.name();
    switch (o.kind) {
        case KIND_WAVE: {
            o.numType = static_cast<int32_t>(r.word());
            for (int32_t& s : o.sizes) s = static_cast<int32_t>(r.word());
            for (size_t d = 0; d < 4; ++d) {
                o.deltas[d] = r.real();
                o.offsets[d] = r.real();
            }
            for (std::string& u : o.units) u = r.text(kMaxText);
            o.note = r.text(kMaxText);
            const uint32_t n = r.word();
            // After a failed read the type and sizes may be zeros that were never in the stream,
            // so they must not be judged before this check.
            if (!r.ok()) return false;
            const int32_t element = elementSize(o.numType);
            const int64_t points = pointCount(o.sizes);
            // The stored byte count must equal points times element size: an int16 wave of 3 by 4
            // points needs exactly 24 bytes. An element size of 0 stands for an unknown number
            // type, and negative points for sizes that pointCount refused.
            if (element == 0 || points < 0 || points * element != static_cast<int64_t>(n))
                return false;
            const unsigned char* data = r.take(n);
            if (!data) return false;
            o.data.assign(data, data + n);
            return true;
        }
        case KIND_NUMVAR: {
            const uint32_t complex = r.word();
            // The flag is a whole word, but writeObject only ever stores 0 or 1 in it.
            if (complex > 1) return false;
            o.complex = complex == 1;
            o.re = r.real();
            o.im = r.real();
            return r.ok();
        }
        case KIND_STRVAR: o.text = r.text(kMaxText); return r.ok();
        default: return false;
    }
}

// The root has depth 0, so kMaxDepth levels may lie below it. The limit bounds the recursion,
// whose depth the input decides.
bool readFolder(Reader& r, Folder& f, int depth) {
    if (depth > kMaxDepth) return false;
    f.name = r.name();
    const uint32_t objects = r.word();
    // Each object takes at least its kind and its name's length: a count
    // beyond what is left is damage, not a reason to reserve memory.
    if (!r.ok() || objects > r.left() / 8) return false;
    f.objects.resize(objects);
    for (Object& o : f.objects)
        if (!readObject(r, o)) return false;
    const uint32_t folders = r.word();
    // The smallest folder takes 12 bytes: the length of its name, its object count and its folder
    // count, 4 bytes each.
    if (!r.ok() || folders > r.left() / 12) return false;
    f.folders.resize(folders);
    for (Folder& child : f.folders)
        if (!readFolder(r, child, depth + 1)) return false;
    return r.ok();
}

// ---- the description text -------------------------------------------------------

struct TypeName {
    const char* name;
    int32_t numType;
};
// The names a wave line accepts, with their type codes. Unsigned codes are the signed ones plus
// 0x40, and complex codes are the real ones plus 1, as with 0x02 for float and 0x03 for cfloat.
constexpr TypeName kTypes[] = {
    {"int8", 0x08},   {"int16", 0x10}, {"int32", 0x20},  {"uint8", 0x48},  {"uint16", 0x50},
    {"uint32", 0x60}, {"float", 0x02}, {"double", 0x04}, {"cfloat", 0x03}, {"cdouble", 0x05},
};

// Stores a value as one part of a point, by the element type: integers
// truncate toward zero.
void storeValue(int32_t numType, unsigned char* at, double v) {
    // The complex bit is masked off because a call stores one part only; the caller steps through
    // real and imaginary parts itself.
    switch (numType & ~NT_CMPLX) {
        case NT_FP32: {
            const auto f = static_cast<float>(v);
            std::memcpy(at, &f, 4);
            break;
        }
        case NT_FP64: std::memcpy(at, &v, 8); break;
        case NT_I8: {
            const auto i = static_cast<int8_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 1);
            break;
        }
        case NT_U8: {
            // The step through int64_t gives out-of-range values a defined wrap: 300 becomes 44
            // and -1 becomes 255. The other integer cases go the same way.
            const auto i = static_cast<uint8_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 1);
            break;
        }
        case NT_I16: {
            const auto i = static_cast<int16_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 2);
            break;
        }
        case NT_U16: {
            const auto i = static_cast<uint16_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 2);
            break;
        }
        case NT_I32: {
            const auto i = static_cast<int32_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 4);
            break;
        }
        case NT_U32: {
            const auto i = static_cast<uint32_t>(static_cast<int64_t>(v));
            std::memcpy(at, &i, 4);
            break;
        }
        default: break;
    }
}

// Same length limits as Reader::name, so that a described name can be read back after encoding.
bool validName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxName;
}

// The rest of the line after the first n words, without leading blanks.
std::string restAfter(const std::string& line, int words) {
    // Works on the original line and not on the split words, so blanks inside the rest survive:
    // for "note a  b" and one word the result is "a  b", with both blanks. A line with no more
    // than the given words yields an empty string.
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return {};
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

bool parseNumber(const std::string& word, double& v) {
    std::istringstream in(word);
    in >> v;
    // The stream must be used up as well, so "12x" is refused although 12 could be read from it.
    return !in.fail() && in.eof();
}

// One line of a description; the reason in error when it fails.
// The last wave of the lines so far, by its folder and index (the folder's
// list may grow and move its objects).
struct LastWave {
    Folder* folder = nullptr;
    size_t index = 0;
    Object* get() const { return folder ? &folder->objects[index] : nullptr; }
};

bool parseLine(const std::string& line, std::vector<Folder*>& stack, LastWave& last,
               std::string& error) {
    std::istringstream in(line);
    std::string keyword;
    // Blank lines and comment lines count as success and change nothing, not even the last wave.
    if (!(in >> keyword) || keyword[0] == '#') return true;
    Folder& f = *stack.back();
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);

    if (keyword == "end") {
        // The comma expression sets the reason and then returns false; the other failures below
        // use the same form. The root is never popped, hence the minimum of two.
        if (stack.size() < 2) return error = "\"end\" without \"folder\"", false;
        stack.pop_back();
        // Forgetting the wave keeps a later "units", "scale" or "note" from reaching into a folder
        // that is already closed.
        last = {};
        return true;
    }
    if (keyword == "folder") {
        if (words.size() != 1 || !validName(words[0])) return error = "bad folder name", false;
        // Growing this list may move the closed sibling folders, but no pointer on the stack
        // refers to those. The stack holds only the open folders, and an open folder's parent gets
        // no new child until "end" pops it.
        f.folders.push_back(Folder{words[0], {}, {}});
        stack.push_back(&f.folders.back());
        last = {};
        return true;
    }
    if (keyword == "wave") {
        if (words.size() < 3 || !validName(words[0])) return error = "wave NAME TYPE N0 ...", false;
        Object o;
        o.kind = KIND_WAVE;
        o.name = words[0];
        for (const TypeName& t : kTypes)
            if (words[1] == t.name) o.numType = t.numType;
        if (o.numType == 0) return error = "unknown number type \"" + words[1] + "\"", false;
        size_t i = 2;
        // Sizes run up to the end of the line or to "=". In "wave w int16 2 3 = 1 2 3 4 5 6" the
        // loop stops with i at 4, which leaves six values for the 2 by 3 points. A size of 0 is
        // refused, so an empty wave is written with "=" directly after the type.
        for (size_t d = 0; i < words.size() && words[i] != "="; ++i, ++d) {
            double size = 0;
            if (d >= 4 || !parseNumber(words[i], size) || size < 1 || size != std::floor(size) ||
                size > std::numeric_limits<int32_t>::max())
                return error = "bad dimension size \"" + words[i] + "\"", false;
            o.sizes[d] = static_cast<int32_t>(size);
        }
        const int64_t points = pointCount(o.sizes);
        const int32_t element = elementSize(o.numType);
        // The cap of 1 GiB is tested before the allocation below, so a short line cannot ask for
        // more memory than that.
        if (points < 0 || points * element > (int64_t{1} << 30))
            return error = "wave too large", false;
        o.data.assign(static_cast<size_t>(points * element), 0);
        const bool complex = (o.numType & NT_CMPLX) != 0;
        // Values are laid out part by part: in a complex wave with 4-byte parts, value 3 goes to
        // byte 12, the imaginary part of point 1.
        const int32_t part = complex ? element / 2 : element;
        if (i < words.size()) {
            // Explicit values: one per point, or real and imaginary parts.
            const size_t values = words.size() - i - 1;
            if (static_cast<int64_t>(values) != points * (complex ? 2 : 1))
                return error = "wrong number of values", false;
            for (size_t k = 0; k < values; ++k) {
                double v = 0;
                if (!parseNumber(words[i + 1 + k], v))
                    return error = "bad value \"" + words[i + 1 + k] + "\"", false;
                storeValue(o.numType, o.data.data() + k * static_cast<size_t>(part), v);
            }
        } else {
            // Without values each point gets its own index. In a complex wave only the real part
            // is set; the imaginary part keeps the zero from assign.
            for (int64_t p = 0; p < points; ++p)
                storeValue(o.numType, o.data.data() + p * element, static_cast<double>(p));
        }
        f.objects.push_back(std::move(o));
        last = {&f, f.objects.size() - 1};
        return true;
    }
    // These lines change the last wave of the open folder. A variable or string in between does
    // not detach it, since only "folder" and "end" clear last.
    if (keyword == "units" || keyword == "scale" || keyword == "note") {
        Object* lastWave = last.get();
        if (!lastWave) return error = "\"" + keyword + "\" without a wave before it", false;
        if (keyword == "note") {
            lastWave->note = restAfter(line, 1);
            return true;
        }
        double dim = 0;
        if (words.empty() || !parseNumber(words[0], dim) || dim != std::floor(dim) || dim < -1 ||
            dim > 3)
            return error = "bad dimension", false;
        if (keyword == "units") {
            // Dimension -1 selects slot 4, behind the slots 0 to 3 of the four dimensions.
            lastWave->units[dim < 0 ? 4 : static_cast<size_t>(dim)] = restAfter(line, 2);
            return true;
        }
        double delta = 0, offset = 0;
        // Unlike "units", "scale" has no use for dimension -1.
        if (dim < 0 || words.size() != 3 || !parseNumber(words[1], delta) ||
            !parseNumber(words[2], offset))
            return error = "scale DIM DELTA OFFSET", false;
        lastWave->deltas[static_cast<size_t>(dim)] = delta;
        lastWave->offsets[static_cast<size_t>(dim)] = offset;
        return true;
    }
    if (keyword == "variable") {
        Object o;
        o.kind = KIND_NUMVAR;
        if (words.size() < 2 || words.size() > 3 || !validName(words[0]) ||
            !parseNumber(words[1], o.re) || (words.size() == 3 && !parseNumber(words[2], o.im)))
            return error = "variable NAME VALUE [IMAG]", false;
        o.name = words[0];
        // The number of words decides, not the value: "variable v 1 0" is complex, "variable v 1"
        // is real.
        o.complex = words.size() == 3;
        f.objects.push_back(std::move(o));
        return true;
    }
    if (keyword == "string") {
        if (words.empty() || !validName(words[0])) return error = "string NAME TEXT", false;
        Object o;
        o.kind = KIND_STRVAR;
        o.name = words[0];
        o.text = restAfter(line, 2);
        f.objects.push_back(std::move(o));
        return true;
    }
    return error = "unknown keyword \"" + keyword + "\"", false;
}

}  // namespace

int32_t elementSize(int32_t numType) {
    return numericElementSize(numType);
}

// Sizes count up to the first 0, so {3, 4, 0, 0} gives 12 and {0, 5, 0, 0} gives 0. A negative
// size before that, or a product beyond the int32_t range, gives -1. The test after each factor
// also keeps the 64-bit product from overflowing.
int64_t pointCount(const std::array<int32_t, 4>& sizes) {
    int64_t points = 1;
    bool any = false;
    for (int32_t s : sizes) {
        if (s == 0) break;
        if (s < 0) return -1;
        points *= s;
        any = true;
        if (points > std::numeric_limits<int32_t>::max()) return -1;
    }
    return any ? points : 0;
}

std::vector<unsigned char> encode(const Folder& root) {
    Writer w;
    w.bytes(kMagic, 4);
    w.word(kVersion);
    writeFolder(w, root);
    w.bytes(kEndMagic, 4);
    return w.take();
}

// Reads into a local tree and hands it over only when everything fits, so after a failure root is
// empty and never half filled. Bytes left over after the end mark count as malformed too.
Status decode(const unsigned char* bytes, size_t size, Folder& root) {
    root = Folder{};
    Reader r(bytes, size);
    const unsigned char* magic = r.take(4);
    if (!magic || std::memcmp(magic, kMagic, 4) != 0 || r.word() != kVersion)
        return Status::malformed;
    Folder read;
    if (!readFolder(r, read, 0)) return Status::malformed;
    const unsigned char* end = r.take(4);
    if (!end || std::memcmp(end, kEndMagic, 4) != 0 || r.left() != 0) return Status::malformed;
    root = std::move(read);
    return Status::ok;
}

// An existing file is emptied on opening, before anything is written.
Status writeFile(const std::string& path, const Folder& root) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::cannotOpen;
    const std::vector<unsigned char> bytes = encode(root);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the state tested
    // next.
    out.close();
    return out ? Status::ok : Status::cannotWrite;
}

Status readFile(const std::string& path, Folder& root) {
    root = Folder{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::cannotOpen;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (in.bad()) return Status::cannotRead;
    return decode(bytes.data(), bytes.size(), root);
}

// Lines are counted from 1 for the message, blank and comment lines included. On failure root
// keeps what was built up to the bad line; error may be null.
bool parseDescription(const std::string& text, Folder& root, std::string* error) {
    root = Folder{"root", {}, {}};
    std::vector<Folder*> stack{&root};
    LastWave last;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string reason;
        if (!parseLine(line, stack, last, reason)) {
            if (error) *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // Only the root may be left on the stack; anything more is a folder still open at the end of
    // the text.
    if (stack.size() != 1) {
        if (error) *error = "\"folder\" without \"end\"";
        return false;
    }
    return true;
}

}  // namespace vorn::packed
