// Writing and reading the atoms of a QuickTime movie file. Everything in
// a file is big-endian; the records callers see (image and sound
// descriptions) are in machine order.
#include "MovieFileFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qtl {

namespace {

// Converts between a movie in memory and the bytes of a QuickTime file. To write, FileHeader and
// MdatHeader frame the sample data, and MovieAtom sends each track through WriteTrack and
// WriteSampleTable into one AtomWriter buffer. To read, ReadMovie scans the top-level atoms for
// the movie atom, which ReadMovieAtom, ReadTrackAtom and ReadSampleTable take apart, splitting
// containers into Atom lists and reading their fields through a Cursor. Samples and sample
// descriptions count from 0 in memory and from 1 in the file, so both directions shift them by
// one.
constexpr OSType kMoov = FOUR_CHAR_CODE("moov");
constexpr uint64_t kMaxMovieAtom = 256u << 20;  // a larger 'moov' is not read

// ---- writing ----

class AtomWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    // The wider writers are built on this one, so the high byte comes first whatever the machine's
    // own byte order is.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v >> 8));
        U8(static_cast<uint8_t>(v));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v >> 16));
        U16(static_cast<uint16_t>(v));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v >> 32));
        U32(static_cast<uint32_t>(v));
    }
    // The source must not lie inside this writer's own buffer: the insertion may move the buffer
    // while it is being read.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    // Starts an atom; Close gives it its size.
    size_t Open(OSType type) {
        // The position is kept as an index, not a pointer, because the buffer may move as it
        // grows.
        const size_t at = bytes.size();
        U32(0);
        U32(type);
        return at;
    }
    void Close(size_t at) {
        // The size counts the atom's own 8-byte header, since the position is that of the size
        // field. An atom opened at 100 and closed when the buffer holds 120 bytes gets 20, stored
        // as 00 00 00 14. Nested atoms must be closed from the inside out, or the outer size
        // misses what is added later.
        const auto size = static_cast<uint32_t>(bytes.size() - at);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    }
    // The version takes the top byte and the flags the lower 24 bits, so flags must stay below
    // 0x1000000 or they would change the version.
    void FullAtomHeader(uint8_t version, uint32_t flags) { U32((uint32_t{version} << 24) | flags); }
    void Matrix() {
        // The identity matrix: the entries of the first two columns are 16.16 fixed point, where
        // 1.0 is 0x10000, but the last column is 2.30, where 1.0 is 0x40000000.
        const uint32_t unity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
        for (uint32_t v : unity) U32(v);
    }

    std::vector<uint8_t> bytes;
};

// Durations are 64-bit in memory, but the version 0 atoms written here have 32-bit fields. A value
// out of range is pinned to the nearest end instead of wrapping: 5000000000 becomes 4294967295,
// and a negative one becomes 0.
uint32_t Clamp32(int64_t v) {
    if (v < 0) return 0;
    return v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// The signed counterpart, for the media time of an edit, whose field in the file is a signed
// 32-bit number.
int32_t ClampSigned32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The file's sound format: 16-bit samples handed over as 'raw ' are
// little-endian signed, which files call 'sowt'.
OSType FileSoundFormat(const SoundDescription& d) {
    return d.dataFormat == kRawFormat && d.sampleSize == 16 ? kSowtFormat : d.dataFormat;
}

// Builds the file entry field by field from the machine-order record. This is the way for
// descriptions that did not come from a file and so have no file entry to copy.
void WriteVideoEntry(AtomWriter& w, const std::vector<uint8_t>& record) {
    ImageDescription d{};
    // The record may be shorter or longer than the structure: missing fields stay 0, and what goes
    // beyond the structure is not written.
    std::memcpy(&d, record.data(), std::min(record.size(), sizeof d));
    // The size of the whole entry, which must match the fields below: 16 bytes up to and including
    // the data reference, 66 up to the end of the name, then 2 for the depth and 2 for the colour
    // table id. ReadDescriptions expects the same layout, with the width at byte 32 and the depth
    // at byte 82.
    w.U32(86);
    w.U32(d.cType);
    w.Zeros(6);
    w.U16(1);  // the first data reference: this file
    w.U16(static_cast<uint16_t>(d.version));
    w.U16(static_cast<uint16_t>(d.revisionLevel));
    w.U32(static_cast<uint32_t>(d.vendor));
    w.U32(d.temporalQuality);
    w.U32(d.spatialQuality);
    w.U16(static_cast<uint16_t>(d.width));
    w.U16(static_cast<uint16_t>(d.height));
    w.U32(static_cast<uint32_t>(d.hRes));
    w.U32(static_cast<uint32_t>(d.vRes));
    w.U32(static_cast<uint32_t>(d.dataSize));
    w.U16(static_cast<uint16_t>(d.frameCount));
    w.Bytes(d.name, sizeof d.name);
    w.U16(static_cast<uint16_t>(d.depth));
    w.U16(0xFFFF);  // no colour table follows
}

void WriteSoundEntry(AtomWriter& w, const std::vector<uint8_t>& record) {
    SoundDescription d{};
    std::memcpy(&d, record.data(), std::min(record.size(), sizeof d));
    // 16 bytes of common header and 20 of sound fields. A field added below must be added to this
    // number too.
    w.U32(36);
    w.U32(FileSoundFormat(d));
    w.Zeros(6);
    w.U16(1);
    w.U16(0);  // version 0: the fields below say all there is
    w.U16(static_cast<uint16_t>(d.revlevel));
    w.U32(static_cast<uint32_t>(d.vendor));
    w.U16(static_cast<uint16_t>(d.numChannels));
    w.U16(static_cast<uint16_t>(d.sampleSize));
    w.U16(static_cast<uint16_t>(d.compressionID));
    w.U16(static_cast<uint16_t>(d.packetSize));
    w.U32(static_cast<uint32_t>(d.sampleRate));
}

// Writes the tables that lead from a sample number to its description, time, chunk, size and place
// in the file. The runs and chunks of the SampleTable are taken as they are; only the
// sample-to-chunk runs are worked out here.
void WriteSampleTable(AtomWriter& w, const SampleTable& t) {
    const size_t stbl = w.Open(FOUR_CHAR_CODE("stbl"));

    const size_t stsd = w.Open(FOUR_CHAR_CODE("stsd"));
    w.FullAtomHeader(0, 0);
    w.U32(static_cast<uint32_t>(t.descriptions.size()));
    for (const SampleDescription& d : t.descriptions) {
        // An entry that came from a file is copied byte for byte, so extensions that the record
        // has no fields for survive a rewrite. The 16 bytes are the common header, which has to be
        // there for the data reference to be patched.
        if (d.fileEntry.size() >= 16) {
            const size_t at = w.bytes.size();
            w.Bytes(d.fileEntry.data(), d.fileEntry.size());
            w.bytes[at + 14] = 0;  // data reference 1: this file
            w.bytes[at + 15] = 1;
        } else if (t.mediaType == kVideoMedia) {
            WriteVideoEntry(w, d.record);
        } else {
            WriteSoundEntry(w, d.record);
        }
    }
    w.Close(stsd);

    const size_t stts = w.Open(FOUR_CHAR_CODE("stts"));
    w.FullAtomHeader(0, 0);
    w.U32(static_cast<uint32_t>(t.times.size()));
    for (const SampleTable::TimeRun& r : t.times) {
        w.U32(r.count);
        w.U32(r.duration);
    }
    w.Close(stts);

    const size_t stsc = w.Open(FOUR_CHAR_CODE("stsc"));
    w.FullAtomHeader(0, 0);
    // The number of runs is known only after the loop, so a zero holds its place and is
    // overwritten afterwards.
    const size_t countAt = w.bytes.size();
    w.U32(0);
    uint32_t entries = 0;
    uint32_t lastCount = 0, lastDescription = 0;
    for (size_t c = 0; c < t.chunks.size(); ++c) {
        const uint32_t count = t.ChunkEnd(c) - t.chunks[c].firstSample;
        const uint32_t description = t.chunks[c].description + 1;
        // A run is written only where the sample count or the description differs from the chunk
        // before. Chunks of 10, 10 and 4 samples with one description give two entries: (1, 10, 1)
        // and (3, 4, 1), the second saying that chunk 3 starts the new pattern.
        if (entries == 0 || count != lastCount || description != lastDescription) {
            w.U32(static_cast<uint32_t>(c + 1));
            w.U32(count);
            w.U32(description);
            ++entries;
            lastCount = count;
            lastDescription = description;
        }
    }
    for (int i = 0; i < 4; ++i)
        w.bytes[countAt + i] = static_cast<uint8_t>(entries >> (24 - 8 * i));
    w.Close(stsc);

    // Leaving the atom out means that every sample is a sync sample. A table that is present but
    // empty says the opposite, so it is still written when the list has no entries.
    if (!t.allSync) {
        const size_t stss = w.Open(FOUR_CHAR_CODE("stss"));
        w.FullAtomHeader(0, 0);
        w.U32(static_cast<uint32_t>(t.syncSamples.size()));
        for (uint32_t s : t.syncSamples) w.U32(s + 1);
        w.Close(stss);
    }

    const size_t stsz = w.Open(FOUR_CHAR_CODE("stsz"));
    w.FullAtomHeader(0, 0);
    // A size other than 0 here holds for all samples, and no list follows; 0 announces one size
    // per sample.
    w.U32(t.constantSize);
    w.U32(t.sampleCount);
    if (t.constantSize == 0) {
        for (uint32_t s : t.sizes) w.U32(s);
    }
    w.Close(stsz);

    // The table has one entry width, so a single chunk beyond 4 GB puts all the offsets into the
    // 64-bit form.
    const bool wide = std::any_of(t.chunks.begin(), t.chunks.end(),
                                  [](const auto& c) { return c.offset > 0xFFFFFFFFull; });
    const size_t stco = w.Open(wide ? FOUR_CHAR_CODE("co64") : FOUR_CHAR_CODE("stco"));
    w.FullAtomHeader(0, 0);
    w.U32(static_cast<uint32_t>(t.chunks.size()));
    for (const SampleTable::Chunk& c : t.chunks) {
        if (wide) {
            w.U64(c.offset);
        } else {
            w.U32(static_cast<uint32_t>(c.offset));
        }
    }
    w.Close(stco);

    w.Close(stbl);
}

// Writes one track with its media. The track must have passed Written, because its media is used
// without a check. Two time scales meet here: track and edit durations are on the movie's scale,
// while the media header's duration and the edits' media times are on the media's own.
void WriteTrack(AtomWriter& w, const TrackData& track, uint32_t id, const MovieData& movie) {
    const SampleTable& media = *track.media;
    const bool video = media.mediaType == kVideoMedia;
    const int64_t duration = EditsDuration(track.edits);
    const size_t trak = w.Open(FOUR_CHAR_CODE("trak"));

    const size_t tkhd = w.Open(FOUR_CHAR_CODE("tkhd"));
    w.FullAtomHeader(0, 0x0F);  // enabled, in the movie, its preview and its poster
    w.U32(movie.created);
    w.U32(movie.created);
    w.U32(id);
    w.U32(0);
    w.U32(Clamp32(duration));
    w.Zeros(8);
    w.U16(0);  // layer
    w.U16(0);  // alternate group
    w.U16(static_cast<uint16_t>(track.volume));
    w.U16(0);
    w.Matrix();
    w.U32(static_cast<uint32_t>(track.width));
    w.U32(static_cast<uint32_t>(track.height));
    w.Close(tkhd);

    // Always an edit list, empty for a track that shows nothing.
    const size_t edts = w.Open(FOUR_CHAR_CODE("edts"));
    const size_t elst = w.Open(FOUR_CHAR_CODE("elst"));
    w.FullAtomHeader(0, 0);
    w.U32(static_cast<uint32_t>(track.edits.size()));
    for (const Edit& e : track.edits) {
        w.U32(Clamp32(e.duration));
        // A media time of -1 marks an empty edit, a stretch in which the track shows nothing. Any
        // negative time is written as that value, and the others are held to the signed 32-bit
        // range.
        w.U32(static_cast<uint32_t>(e.mediaTime < 0 ? -1 : ClampSigned32(e.mediaTime)));
        w.U32(static_cast<uint32_t>(e.rate));
    }
    w.Close(elst);
    w.Close(edts);

    const size_t mdia = w.Open(FOUR_CHAR_CODE("mdia"));
    const size_t mdhd = w.Open(FOUR_CHAR_CODE("mdhd"));
    w.FullAtomHeader(0, 0);
    w.U32(movie.created);
    w.U32(movie.created);
    w.U32(static_cast<uint32_t>(media.scale));
    w.U32(Clamp32(media.Duration()));
    w.U16(static_cast<uint16_t>(media.language));
    w.U16(0);  // quality
    w.Close(mdhd);

    const size_t hdlr = w.Open(FOUR_CHAR_CODE("hdlr"));
    w.FullAtomHeader(0, 0);
    w.U32(FOUR_CHAR_CODE("mhlr"));
    w.U32(media.mediaType);
    w.Zeros(12);  // manufacturer, flags, flags mask
    const char* name = video ? "Video Media Handler" : "Sound Media Handler";
    // The name is a Pascal string: a length byte, then the characters without a closing zero.
    w.U8(static_cast<uint8_t>(std::strlen(name)));
    w.Bytes(name, std::strlen(name));
    w.Close(hdlr);

    const size_t minf = w.Open(FOUR_CHAR_CODE("minf"));
    if (video) {
        const size_t vmhd = w.Open(FOUR_CHAR_CODE("vmhd"));
        w.FullAtomHeader(0, 1);
        w.U16(0x40);  // dither copy
        w.U16(0x8000);
        w.U16(0x8000);
        w.U16(0x8000);
        w.Close(vmhd);
    } else {
        const size_t smhd = w.Open(FOUR_CHAR_CODE("smhd"));
        w.FullAtomHeader(0, 0);
        w.U16(0);  // balance
        w.U16(0);
        w.Close(smhd);
    }
    const size_t dinf = w.Open(FOUR_CHAR_CODE("dinf"));
    const size_t dref = w.Open(FOUR_CHAR_CODE("dref"));
    w.FullAtomHeader(0, 0);
    w.U32(1);
    // With flag 1 set, the reference needs no alias data, so the atom ends after its version and
    // flags. ReferenceIsSelf tests the same bit on reading.
    const size_t alis = w.Open(FOUR_CHAR_CODE("alis"));
    w.FullAtomHeader(0, 1);  // the data is in this file
    w.Close(alis);
    w.Close(dref);
    w.Close(dinf);
    WriteSampleTable(w, media);
    w.Close(minf);
    w.Close(mdia);
    w.Close(trak);
}

// A track without samples is left out of the file: its sample table would
// have no description, which readers refuse.
bool Written(const TrackData& t) {
    return t.media && t.media->sampleCount > 0;
}

// ---- reading ----

uint16_t Be16(const uint8_t* p) {
    // These three read without a bounds check: the caller must know that 2, 4 or 8 bytes are
    // there.
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint64_t Be64(const uint8_t* p) {
    return (uint64_t{Be32(p)} << 32) | Be32(p + 4);
}

// Reads big-endian numbers from a block; a read past its end marks it
// failed and gives 0.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    // The position does not pass the end, so the subtraction cannot wrap. Once a read has failed
    // this answers false for good, even for a count that would still fit.
    bool Has(size_t count) const { return ok_ && n_ - at_ >= count; }
    size_t Left() const { return ok_ ? n_ - at_ : 0; }
    bool Ok() const { return ok_; }
    const uint8_t* Here() const { return p_ + at_; }
    // A skip that does not fit leaves the position where it was and marks the block failed, like a
    // read.
    void Skip(size_t count) {
        if (!Has(count)) {
            ok_ = false;
            return;
        }
        at_ += count;
    }
    uint8_t U8() { return Has(1) ? p_[at_++] : Fail(); }
    uint16_t U16() { return Take<uint16_t>(2, Be16); }
    uint32_t U32() { return Take<uint32_t>(4, Be32); }
    uint64_t U64() { return Take<uint64_t>(8, Be64); }

private:
    template <typename T, typename F>
    T Take(size_t size, F read) {
        // Since failure sticks, callers can read a row of fields and test Ok once at the end, as
        // long as they do not act on the values before that.
        if (!Has(size)) return Fail();
        const T v = read(p_ + at_);
        at_ += size;
        return v;
    }
    uint8_t Fail() {
        ok_ = false;
        return 0;
    }
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

// A view into the buffer that was parsed: it owns nothing and is valid only while that buffer
// lives.
struct Atom {
    OSType type;
    const uint8_t* body;
    size_t size;
};

// The atoms inside a container's body. A size of 0 reaches to the end of
// the container; fewer than 8 bytes left over end the list (some writers
// end lists with a 32-bit zero). False when a size does not fit.
bool ChildAtoms(const uint8_t* p, size_t n, std::vector<Atom>* atoms) {
    size_t at = 0;
    // The position stays at or below the end, because each size is checked against what is left
    // before it is added.
    while (n - at >= 8) {
        uint64_t size = Be32(p + at);
        const OSType type = Be32(p + at + 4);
        size_t header = 8;
        // A size of 1 means that the real size follows the type as 64 bits, which makes the header
        // 16 bytes long.
        if (size == 1) {
            if (n - at < 16) return false;
            size = Be64(p + at + 8);
            header = 16;
        } else if (size == 0) {
            size = n - at;
        }
        // A size smaller than its own header, such as 4, is refused: the body length would wrap
        // below zero. The test also makes each round advance by at least 8 bytes, so the loop
        // ends.
        if (size < header || size > n - at) return false;
        atoms->push_back({type, p + at + header, static_cast<size_t>(size - header)});
        at += static_cast<size_t>(size);
    }
    return true;
}

// Gives the first atom of the type; later ones of the same type are not seen. The pointer goes
// into the vector and is lost when the vector changes.
const Atom* Find(const std::vector<Atom>& atoms, OSType type) {
    for (const Atom& a : atoms) {
        if (a.type == type) return &a;
    }
    return nullptr;
}

// The children of the child `type` of a container, or false.
bool Children(const std::vector<Atom>& atoms, OSType type, std::vector<Atom>* children) {
    // A missing child and a damaged one give the same answer, so callers that need to tell them
    // apart must use Find first.
    const Atom* a = Find(atoms, type);
    return a && ChildAtoms(a->body, a->size, children);
}

// A parsed track before its times are put on the movie's scale.
struct ReadTrack {
    // The edits are kept apart from the track data because their durations are on the file's movie
    // scale, and the scale they are converted to is known only when all tracks have been read.
    TrackData data;
    struct FileEdit {
        uint64_t duration;
        int64_t mediaTime;
        Fixed rate;
    };
    std::vector<FileEdit> edits;
    // Tells an empty edit list, with which the track shows nothing, from no list at all, with
    // which the whole media plays.
    bool hasEdits = false;
};

// Bytes per sample frame of uncompressed sound, 0 for other formats.
uint32_t SoundFrameBytes(const std::vector<uint8_t>& entry) {
    // The entry must have at least 36 bytes, which ReadDescriptions checks before calling.
    const OSType format = Be32(entry.data() + 4);
    const uint16_t version = Be16(entry.data() + 16);
    const uint32_t channels = Be16(entry.data() + 24);
    const uint32_t bits = Be16(entry.data() + 26);
    // A version 1 entry states the bytes per frame itself, in the extra fields from byte 36 to 52.
    // If it gives 0 there, the size is worked out from channels and bits as for version 0.
    if (version == 1 && entry.size() >= 52 && Be32(entry.data() + 44) != 0) {
        const bool pcm = IsPlainSound(format) || format == FOUR_CHAR_CODE("NONE") ||
                         format == FOUR_CHAR_CODE("in24") || format == FOUR_CHAR_CODE("in32") ||
                         format == FOUR_CHAR_CODE("fl32") || format == FOUR_CHAR_CODE("fl64");
        return pcm ? Be32(entry.data() + 44) : 0;
    }
    if (version > 1) return 0;
    if (IsPlainSound(format) || format == FOUR_CHAR_CODE("NONE")) {
        // Bits are rounded up to whole bytes for each channel: 2 channels of 16 bits give 2 * 2 =
        // 4 bytes, and 12 bits take the same room as 16.
        return channels * ((bits + 7) / 8);
    }
    return 0;
}

// The sample descriptions; each entry's data reference in *references.
OSErr ReadDescriptions(const Atom& stsd, OSType mediaType, SampleTable* t,
                       std::vector<uint16_t>* references, std::vector<uint32_t>* frameBytes) {
    Cursor c(stsd.body, stsd.size);
    c.Skip(4);
    const uint32_t count = c.U32();
    // An entry has at least 16 bytes, so a count that cannot fit in the atom is refused before the
    // loop starts.
    if (!c.Ok() || count == 0 || count > c.Left() / 16) return badPublicMovieAtom;
    for (uint32_t i = 0; i < count; ++i) {
        if (!c.Has(16)) return badPublicMovieAtom;
        const uint8_t* p = c.Here();
        const uint32_t size = Be32(p);
        const size_t needed = mediaType == kVideoMedia ? 86 : 36;
        // Makes the fixed offsets read below lie inside the entry, and the entry inside the atom.
        if (size < needed || size > c.Left()) return badPublicMovieAtom;
        SampleDescription d;
        // The whole entry is kept with its extensions, both for SoundFrameBytes and so that
        // WriteSampleTable can copy it back unchanged.
        d.fileEntry.assign(p, p + size);
        references->push_back(Be16(p + 14));
        if (mediaType == kVideoMedia) {
            ImageDescription r{};
            // The record holds the fixed fields alone, so it says 86 bytes even when the entry in
            // the file is longer.
            r.idSize = 86;
            r.cType = Be32(p + 4);
            r.dataRefIndex = 1;
            r.version = static_cast<int16_t>(Be16(p + 16));
            r.revisionLevel = static_cast<int16_t>(Be16(p + 18));
            r.vendor = static_cast<int32_t>(Be32(p + 20));
            r.temporalQuality = Be32(p + 24);
            r.spatialQuality = Be32(p + 28);
            r.width = static_cast<int16_t>(Be16(p + 32));
            r.height = static_cast<int16_t>(Be16(p + 34));
            r.hRes = static_cast<Fixed>(Be32(p + 36));
            r.vRes = static_cast<Fixed>(Be32(p + 40));
            r.dataSize = static_cast<int32_t>(Be32(p + 44));
            r.frameCount = static_cast<int16_t>(Be16(p + 48));
            std::memcpy(r.name, p + 50, sizeof r.name);
            r.depth = static_cast<int16_t>(Be16(p + 82));
            r.clutID = static_cast<int16_t>(Be16(p + 84));
            const auto* b = reinterpret_cast<const uint8_t*>(&r);
            d.record.assign(b, b + sizeof r);
            // Video adds a 0 so that this list stays in step with the descriptions, one element
            // for each.
            frameBytes->push_back(0);
        } else {
            SoundDescription r{};
            r.descSize = 36;
            r.dataFormat = Be32(p + 4);
            r.dataRefIndex = 1;
            r.version = static_cast<int16_t>(Be16(p + 16));
            r.revlevel = static_cast<int16_t>(Be16(p + 18));
            r.vendor = static_cast<int32_t>(Be32(p + 20));
            r.numChannels = static_cast<int16_t>(Be16(p + 24));
            r.sampleSize = static_cast<int16_t>(Be16(p + 26));
            r.compressionID = static_cast<int16_t>(Be16(p + 28));
            r.packetSize = static_cast<int16_t>(Be16(p + 30));
            r.sampleRate = static_cast<Fixed>(Be32(p + 32));
            const auto* b = reinterpret_cast<const uint8_t*>(&r);
            d.record.assign(b, b + sizeof r);
            frameBytes->push_back(SoundFrameBytes(d.fileEntry));
        }
        t->descriptions.push_back(std::move(d));
        c.Skip(size);
    }
    return noErr;
}

// Whether data reference `index` (from 1) of a dref atom is this file.
bool ReferenceIsSelf(const std::vector<Atom>& minf, uint16_t index) {
    std::vector<Atom> dinf;
    if (!Children(minf, FOUR_CHAR_CODE("dinf"), &dinf)) return true;  // none: this file
    const Atom* dref = Find(dinf, FOUR_CHAR_CODE("dref"));
    if (!dref || dref->size < 8) return false;
    std::vector<Atom> entries;
    // The 8 bytes skipped are the version and flags and the entry count. The count is not used:
    // the entries are those actually found.
    if (!ChildAtoms(dref->body + 8, dref->size - 8, &entries)) return false;
    if (index == 0 || index > entries.size()) return false;
    const Atom& e = entries[index - 1];
    return e.size >= 4 && (Be32(e.body) & 1) != 0;
}

// Fills the table in an order that matters: the sample count comes from the size table, and the
// times, chunks and sync samples are then checked against it. On an error the table is left partly
// filled, and the caller drops it.
OSErr ReadSampleTable(const std::vector<Atom>& minf, OSType mediaType, uint64_t fileSize,
                      SampleTable* t) {
    std::vector<Atom> stbl;
    if (!Children(minf, FOUR_CHAR_CODE("stbl"), &stbl)) return badPublicMovieAtom;
    const Atom* stsd = Find(stbl, FOUR_CHAR_CODE("stsd"));
    const Atom* stts = Find(stbl, FOUR_CHAR_CODE("stts"));
    const Atom* stsc = Find(stbl, FOUR_CHAR_CODE("stsc"));
    const Atom* stsz = Find(stbl, FOUR_CHAR_CODE("stsz"));
    const Atom* stco = Find(stbl, FOUR_CHAR_CODE("stco"));
    const Atom* co64 = Find(stbl, FOUR_CHAR_CODE("co64"));
    const Atom* stss = Find(stbl, FOUR_CHAR_CODE("stss"));
    if (!stsd || !stts || !stsc || !stsz || (!stco && !co64)) return badPublicMovieAtom;

    std::vector<uint16_t> references;
    std::vector<uint32_t> frameBytes;
    if (OSErr err = ReadDescriptions(*stsd, mediaType, t, &references, &frameBytes)) return err;
    // Each description must refer to this file, since the samples of a media are all read from one
    // source.
    for (uint16_t r : references) {
        if (!ReferenceIsSelf(minf, r)) return couldNotResolveDataRef;
    }

    // Sizes. Uncompressed sound is counted in sample frames whose size the
    // description gives, whatever the size table says.
    Cursor sz(stsz->body, stsz->size);
    sz.Skip(4);
    const uint32_t constant = sz.U32();
    const uint32_t count = sz.U32();
    if (!sz.Ok()) return badPublicMovieAtom;
    t->sampleCount = count;
    // The first element exists, because ReadDescriptions refuses a table without descriptions.
    const bool pcm = mediaType == kSoundMedia && frameBytes[0] != 0;
    if (pcm) {
        // The table has one constant size for all its samples, so descriptions with different
        // frame sizes cannot share it.
        if (std::any_of(frameBytes.begin(), frameBytes.end(),
                        [&](uint32_t b) { return b != frameBytes[0]; })) {
            return badPublicMovieAtom;
        }
        t->constantSize = frameBytes[0];
    } else if (constant != 0) {
        t->constantSize = constant;
    } else {
        // Checked before the resize, so that a damaged count cannot ask for more memory than the
        // atom's own length justifies.
        if (count > sz.Left() / 4) return badPublicMovieAtom;
        t->sizes.resize(count);
        for (uint32_t& s : t->sizes) s = sz.U32();
    }

    // Times.
    Cursor ts(stts->body, stts->size);
    ts.Skip(4);
    const uint32_t runs = ts.U32();
    if (!ts.Ok() || runs > ts.Left() / 8) return badPublicMovieAtom;
    uint64_t timed = 0;
    int64_t start = 0;
    for (uint32_t i = 0; i < runs; ++i) {
        const uint32_t n = ts.U32();
        const uint32_t duration = ts.U32();
        if (n == 0) continue;
        // Neighbouring runs of equal duration are joined: (3, 100) and (2, 100) become one run of
        // 5 samples. Each run also keeps the number and the time of its first sample.
        if (!t->times.empty() && t->times.back().duration == duration) {
            t->times.back().count += n;  // fits: timed stays within count below
        } else {
            t->times.push_back({n, duration, static_cast<uint32_t>(timed), start});
        }
        timed += n;
        // Tested in each round, so the running total still fits the 32-bit first sample number of
        // the next run.
        if (timed > count) return badPublicMovieAtom;
        start += static_cast<int64_t>(n) * duration;
        if (start > kMaxMediaTime) return invalidMovie;
    }
    if (timed != count) return badPublicMovieAtom;

    // Chunks: the offsets, and the samples of each from the sample-to-chunk
    // runs.
    Cursor co(co64 ? co64->body : stco->body, co64 ? co64->size : stco->size);
    co.Skip(4);
    const uint32_t chunkCount = co.U32();
    const size_t width = co64 ? 8 : 4;
    if (!co.Ok() || chunkCount > co.Left() / width) return badPublicMovieAtom;
    Cursor sc(stsc->body, stsc->size);
    sc.Skip(4);
    const uint32_t entries = sc.U32();
    if (!sc.Ok() || entries > sc.Left() / 12) return badPublicMovieAtom;
    struct Run {
        uint32_t firstChunk, samples, description;
    };
    std::vector<Run> toChunk(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        Run& r = toChunk[i];
        r.firstChunk = sc.U32();
        r.samples = sc.U32();
        r.description = sc.U32();
        // Runs must start at chunk 1 and go strictly upwards. The loop that places the samples
        // relies on this to find the run of a chunk by moving forward only.
        const bool ordered = i == 0 ? r.firstChunk == 1 : r.firstChunk > toChunk[i - 1].firstChunk;
        if (!ordered || r.samples == 0 || r.description == 0 ||
            r.description > t->descriptions.size()) {
            return badPublicMovieAtom;
        }
    }
    if (chunkCount > 0 && entries == 0) return badPublicMovieAtom;
    t->chunks.reserve(chunkCount);
    uint64_t placed = 0;
    size_t run = 0;
    for (uint32_t c = 0; c < chunkCount; ++c) {
        while (run + 1 < toChunk.size() && toChunk[run + 1].firstChunk <= c + 1) ++run;
        // A run holds until the next one's first chunk. With runs (1, 10) and (3, 4) and four
        // chunks, chunks 1 and 2 have 10 samples and chunks 3 and 4 have 4, which must add up to a
        // sample count of 28.
        const uint64_t offset = co64 ? co.U64() : co.U32();
        // Refused before it is added, so the number of the first sample of a chunk does not exceed
        // the sample count and fits in 32 bits.
        if (placed + toChunk[run].samples > count) return badPublicMovieAtom;
        t->chunks.push_back({offset, static_cast<uint32_t>(placed), toChunk[run].description - 1});
        placed += toChunk[run].samples;
    }
    if (placed != count) return badPublicMovieAtom;

    // Every sample lies inside the file.
    for (size_t c = 0; c < t->chunks.size(); ++c) {
        const uint32_t first = t->chunks[c].firstSample;
        const uint64_t bytes = t->BytesOf(first, t->ChunkEnd(c) - first);
        // The offset is compared first so that the subtraction cannot wrap, and the length is
        // compared with the room left because offset plus length could overflow.
        if (t->chunks[c].offset > fileSize || bytes > fileSize - t->chunks[c].offset) {
            return badPublicMovieAtom;
        }
    }

    if (stss) {
        Cursor ss(stss->body, stss->size);
        ss.Skip(4);
        const uint32_t n = ss.U32();
        if (!ss.Ok() || n > ss.Left() / 4) return badPublicMovieAtom;
        // The atom's presence alone decides this: with no entries in it, no sample counts as a
        // sync sample.
        t->allSync = false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t s = ss.U32();
            if (s == 0 || s > count) return badPublicMovieAtom;
            t->syncSamples.push_back(s - 1);
        }
        // Files may list sync samples out of order or twice; in memory the list is ascending and
        // without repeats.
        std::sort(t->syncSamples.begin(), t->syncSamples.end());
        t->syncSamples.erase(std::unique(t->syncSamples.begin(), t->syncSamples.end()),
                             t->syncSamples.end());
    }
    return noErr;
}

// A track; *keep is false for a track of another kind than video or sound.
OSErr ReadTrackAtom(const Atom& trak, uint64_t fileSize, ReadTrack* track, bool* keep) {
    *keep = false;
    std::vector<Atom> atoms;
    if (!ChildAtoms(trak.body, trak.size, &atoms)) return badPublicMovieAtom;
    const Atom* tkhd = Find(atoms, FOUR_CHAR_CODE("tkhd"));
    std::vector<Atom> mdia;
    if (!tkhd || !Children(atoms, FOUR_CHAR_CODE("mdia"), &mdia)) return badPublicMovieAtom;

    Cursor th(tkhd->body, tkhd->size);
    const uint8_t version = th.U8();
    th.Skip(3);
    // Version 1 has 64-bit times and duration: 8 + 8 + 4 + 4 + 8 = 32 bytes. In version 0 the five
    // fields have 4 bytes each, 20 in all.
    th.Skip(version == 1 ? 32 : 20);  // times, id, reserved, duration
    th.Skip(8 + 4);                   // reserved, layer, alternate group
    const auto volume = static_cast<int16_t>(th.U16());
    // Passes 2 reserved bytes and the 36 of the matrix, which is not kept: a track's own
    // transformation has no effect after reading.
    th.Skip(2 + 36);
    const auto width = static_cast<Fixed>(th.U32());
    const auto height = static_cast<Fixed>(th.U32());
    if (!th.Ok()) return badPublicMovieAtom;

    const Atom* mdhd = Find(mdia, FOUR_CHAR_CODE("mdhd"));
    const Atom* hdlr = Find(mdia, FOUR_CHAR_CODE("hdlr"));
    if (!mdhd || !hdlr) return badPublicMovieAtom;
    Cursor hd(hdlr->body, hdlr->size);
    hd.Skip(8);
    const OSType mediaType = hd.U32();
    if (!hd.Ok()) return badPublicMovieAtom;
    // Leaves before the sample table is read, so a track of another kind does not stop the movie
    // from opening, whatever its table holds.
    if (mediaType != kVideoMedia && mediaType != kSoundMedia) return noErr;

    Cursor md(mdhd->body, mdhd->size);
    const uint8_t mdVersion = md.U8();
    md.Skip(3);
    md.Skip(mdVersion == 1 ? 16 : 8);
    const uint32_t scale = md.U32();
    // The stored duration is passed over: the media's length comes from its sample times.
    md.Skip(mdVersion == 1 ? 8 : 4);
    const auto language = static_cast<int16_t>(md.U16());
    if (!md.Ok()) return badPublicMovieAtom;
    // The scale goes into a signed 32-bit number and times are converted by it, so 0 and values
    // above the signed range are refused.
    if (scale == 0 || scale > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return invalidMovie;
    }

    auto media = std::make_shared<SampleTable>();
    media->mediaType = mediaType;
    media->scale = static_cast<TimeScale>(scale);
    media->language = language;
    std::vector<Atom> minf;
    if (!Children(mdia, FOUR_CHAR_CODE("minf"), &minf)) return badPublicMovieAtom;
    if (OSErr err = ReadSampleTable(minf, mediaType, fileSize, media.get())) return err;

    track->data.width = width;
    track->data.height = height;
    // A video track without a usable size takes that of its first description. Those are whole
    // pixels and the track's are 16.16 fixed point, so 320 becomes 320 << 16, or 20971520.
    if (mediaType == kVideoMedia && (width <= 0 || height <= 0)) {
        ImageDescription d{};
        std::memcpy(&d, media->descriptions[0].record.data(), sizeof d);
        track->data.width = static_cast<Fixed>(d.width) << 16;
        track->data.height = static_cast<Fixed>(d.height) << 16;
    }
    track->data.volume = volume;
    track->data.media = media;

    std::vector<Atom> edts;
    if (Children(atoms, FOUR_CHAR_CODE("edts"), &edts)) {
        if (const Atom* elst = Find(edts, FOUR_CHAR_CODE("elst"))) {
            Cursor el(elst->body, elst->size);
            const uint8_t elVersion = el.U8();
            el.Skip(3);
            const uint32_t n = el.U32();
            // Version 1 entries have a 64-bit duration and media time and a 32-bit rate, 20 bytes;
            // version 0 has three 32-bit fields, 12 bytes.
            const size_t entry = elVersion == 1 ? 20 : 12;
            if (!el.Ok() || n > el.Left() / entry) return badPublicMovieAtom;
            track->hasEdits = true;
            for (uint32_t i = 0; i < n; ++i) {
                ReadTrack::FileEdit e{};
                e.duration = elVersion == 1 ? el.U64() : el.U32();
                // The 32-bit form is widened through a signed type, so the 0xFFFFFFFF of an empty
                // edit stays -1 instead of turning into a large time.
                e.mediaTime = elVersion == 1 ? static_cast<int64_t>(el.U64())
                                             : static_cast<int32_t>(el.U32());
                e.rate = static_cast<Fixed>(el.U32());
                // Times are added to a media time later: one beyond any
                // media's length could only overflow them.
                if (e.duration > static_cast<uint64_t>(kMaxMediaTime) ||
                    e.mediaTime > kMaxMediaTime) {
                    return invalidMovie;
                }
                track->edits.push_back(e);
            }
        }
    }
    *keep = true;
    return noErr;
}

// Reads the movie header and the tracks, then puts the edits on the movie's scale. This takes two
// passes, because the scale depends on the media of all the video tracks.
OSErr ReadMovieAtom(const uint8_t* body, size_t size, uint64_t fileSize, MovieData* movie) {
    std::vector<Atom> atoms;
    if (!ChildAtoms(body, size, &atoms)) return badPublicMovieAtom;
    if (Find(atoms, FOUR_CHAR_CODE("cmov"))) return badPublicMovieAtom;  // compressed: not read
    const Atom* mvhd = Find(atoms, FOUR_CHAR_CODE("mvhd"));
    if (!mvhd) return badPublicMovieAtom;
    Cursor mh(mvhd->body, mvhd->size);
    const uint8_t version = mh.U8();
    mh.Skip(3);
    const uint64_t created = version == 1 ? mh.U64() : mh.U32();
    mh.Skip(version == 1 ? 8 : 4);
    const uint32_t fileScale = mh.U32();
    if (!mh.Ok()) return badPublicMovieAtom;
    if (fileScale == 0 || fileScale > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return invalidMovie;
    }

    std::vector<ReadTrack> tracks;
    for (const Atom& a : atoms) {
        if (a.type != FOUR_CHAR_CODE("trak")) continue;
        ReadTrack track;
        bool keep = false;
        // One damaged track makes the whole movie fail; tracks are not dropped silently for an
        // error.
        if (OSErr err = ReadTrackAtom(a, fileSize, &track, &keep)) return err;
        if (keep) tracks.push_back(std::move(track));
    }

    std::vector<TimeScale> videoScales;
    for (const ReadTrack& t : tracks) {
        if (t.data.media->mediaType == kVideoMedia) videoScales.push_back(t.data.media->scale);
    }
    // The scale comes from the video media, not from the file's header, which is why the edit
    // durations below have to be converted.
    movie->scale = MovieScaleFor(videoScales);
    movie->created = static_cast<uint32_t>(created);
    movie->tracks.clear();
    for (ReadTrack& t : tracks) {
        // This refers to a pointer inside the track data, so it must not be used once that data is
        // moved into the movie at the end of the round.
        const std::shared_ptr<SampleTable>& media = t.data.media;
        if (t.hasEdits) {
            for (const ReadTrack::FileEdit& fe : t.edits) {
                Edit e;
                // Only the duration changes scale: 1200 at a file scale of 600 is two seconds,
                // which is 60000 on a scale of 30000. The media time is on the media's scale
                // already and is taken over as it is.
                e.duration =
                    ScaleTime(static_cast<int64_t>(fe.duration), fileScale, movie->scale, true);
                e.mediaTime = fe.mediaTime < 0 ? -1 : fe.mediaTime;
                e.rate = fe.rate;
                e.media = media;
                t.data.edits.push_back(e);
            }
        } else if (media->Duration() > 0) {
            Edit e;
            // Without an edit list, one edit shows the media from its start to its end.
            e.duration = ScaleTime(media->Duration(), media->scale, movie->scale, true);
            e.mediaTime = 0;
            e.media = media;
            t.data.edits.push_back(e);
        }
        // Times stay far from overflowing however they are added up.
        int64_t total = 0;
        for (const Edit& e : t.data.edits) {
            // Compared with the room left before adding, so the sum itself stays within the limit.
            if (e.duration > kMaxMediaTime - total) return invalidMovie;
            total += e.duration;
        }
        movie->tracks.push_back(std::move(t.data));
    }
    return noErr;
}

}  // namespace

std::vector<uint8_t> FileHeader() {
    AtomWriter w;
    const size_t ftyp = w.Open(FOUR_CHAR_CODE("ftyp"));
    w.U32(FOUR_CHAR_CODE("qt  "));
    w.U32(0x20050300);
    w.U32(FOUR_CHAR_CODE("qt  "));
    w.Close(ftyp);
    // The mdat is given an end equal to the start of its data, so a new file begins with an empty
    // one; its header is to be replaced when the final length is known.
    const std::vector<uint8_t> mdat = MdatHeader(kMdatDataOffset);
    w.Bytes(mdat.data(), mdat.size());
    return w.bytes;
}

// Makes the header for sample data that ends at file offset `end`, which must not be less than the
// start of the data.
std::vector<uint8_t> MdatHeader(uint64_t end) {
    AtomWriter w;
    const uint64_t size = end - (kMdatHeaderOffset + 8);
    // Both forms take 16 bytes, so the header can be rewritten in place without moving a sample.
    // The short form is an 8-byte filler atom and an 8-byte mdat header; the long form uses the
    // filler's room for the 64-bit size. With 1000 bytes of samples after the header, the short
    // form gives 1008, as its mdat starts 8 bytes later, where the long form would give 1016.
    if (size <= 0xFFFFFFFFull) {
        w.U32(8);
        w.U32(FOUR_CHAR_CODE("wide"));
        w.U32(static_cast<uint32_t>(size));
        w.U32(FOUR_CHAR_CODE("mdat"));
    } else {
        w.U32(1);
        w.U32(FOUR_CHAR_CODE("mdat"));
        w.U64(end - kMdatHeaderOffset);
    }
    return w.bytes;
}

std::vector<uint8_t> MovieAtom(const MovieData& movie) {
    AtomWriter w;
    const size_t moov = w.Open(kMoov);
    int64_t duration = 0;
    uint32_t tracks = 0;
    for (const TrackData& t : movie.tracks) {
        // The same test decides here and in the loop that writes the tracks, so the count, the
        // duration and the ids agree with what the file holds.
        if (!Written(t)) continue;
        duration = std::max(duration, EditsDuration(t.edits));
        ++tracks;
    }
    const size_t mvhd = w.Open(FOUR_CHAR_CODE("mvhd"));
    w.FullAtomHeader(0, 0);
    w.U32(movie.created);
    w.U32(movie.created);
    w.U32(static_cast<uint32_t>(movie.scale));
    w.U32(Clamp32(duration));
    w.U32(kRateOne);  // preferred rate
    w.U16(0x0100);    // preferred volume
    w.Zeros(10);
    w.Matrix();
    w.Zeros(24);        // preview, poster, selection and current times
    // Ids are given out from 1 in the order of writing: two tracks get 1 and 2, and the next free
    // id is 3.
    w.U32(tracks + 1);  // next track id
    w.Close(mvhd);
    uint32_t id = 0;
    for (const TrackData& t : movie.tracks) {
        if (Written(t)) WriteTrack(w, t, ++id, movie);
    }
    w.Close(moov);
    return w.bytes;
}

// Steps over the top-level atoms by their headers alone, so the sample data is not loaded, and
// reads the first movie atom it meets. The caller's movie is replaced only when everything has
// been read.
OSErr ReadMovie(const std::shared_ptr<SampleSource>& file, MovieData* movie) {
    const uint64_t fileSize = file->Size();
    uint64_t at = 0;
    while (fileSize - at >= 8) {
        uint8_t header[16];
        if (!file->Read(at, header, 8)) return badPublicMovieAtom;
        uint64_t size = Be32(header);
        const OSType type = Be32(header + 4);
        uint64_t headerSize = 8;
        if (size == 1) {
            if (fileSize - at < 16 || !file->Read(at + 8, header + 8, 8)) {
                return badPublicMovieAtom;
            }
            size = Be64(header + 8);
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        // The size has to cover its header, so that the position moves on, and must end within the
        // file; an atom cut off by the end of the file is refused.
        if (size < headerSize || size > fileSize - at) return badPublicMovieAtom;
        if (type == kMoov) {
            const uint64_t bodySize = size - headerSize;
            // The limit is tested before the buffer is allocated, since the size comes from the
            // file.
            if (bodySize > kMaxMovieAtom) return badPublicMovieAtom;
            std::vector<uint8_t> body(static_cast<size_t>(bodySize));
            if (!file->Read(at + headerSize, body.data(), body.size())) return badPublicMovieAtom;
            MovieData read;
            if (OSErr err = ReadMovieAtom(body.data(), body.size(), fileSize, &read)) return err;
            // Parsing leaves the media without a source; from here on they all share this file and
            // keep it alive.
            for (TrackData& t : read.tracks) t.media->source = file;
            *movie = std::move(read);
            return noErr;
        }
        at += size;
    }
    // The atoms were well formed as far as they were read, but none was a movie atom. Fewer than 8
    // bytes at the end of the file are ignored.
    return resNotFound;
}

}  // namespace qtl
