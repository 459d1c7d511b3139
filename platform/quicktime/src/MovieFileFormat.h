// The movie file format without Windows: the sample tables of a media, the
// edits of a track, the time arithmetic between their scales, and the
// reading and writing of the 'moov' atom of a QuickTime movie file
// (big-endian atoms: mvhd, trak/tkhd/edts/elst, mdia/mdhd/hdlr/minf with
// vmhd or smhd, dinf/dref and stbl with stsd, stts, stsc, stss, stsz,
// stco or co64). The bytes of the samples stay where they are; a table
// only says where.
//
// Files read are untrusted: every size and count is checked against the
// atom that holds it and every sample against the end of the file, so a
// damaged file gives badPublicMovieAtom or invalidMovie and never a read
// out of bounds.
#pragma once

#include "quicktime/QuickTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qtl {

constexpr OSType kVideoMedia = FOUR_CHAR_CODE("vide");
constexpr OSType kSoundMedia = FOUR_CHAR_CODE("soun");
constexpr OSType kRawFormat = FOUR_CHAR_CODE("raw ");
constexpr OSType kSowtFormat = FOUR_CHAR_CODE("sowt");
constexpr OSType kTwosFormat = FOUR_CHAR_CODE("twos");
constexpr Fixed kRateOne = 0x00010000;

// Whether sound of this format is uncompressed samples of 8 or 16 bits, a
// sample frame being one sample of each channel: 'raw ', 'twos' (big-endian
// signed) and 'sowt' (little-endian signed).
constexpr bool IsPlainSound(OSType format) {
    return format == kRawFormat || format == kTwosFormat || format == kSowtFormat;
}

// Where the bytes of a media's samples are: a file, read by its path.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Reads size bytes at offset; false when they are not all there.
    virtual bool Read(uint64_t offset, void* data, size_t size) = 0;
    virtual uint64_t Size() = 0;
    virtual const std::string& Path() const = 0;
};

// One sample description: the record callers see (an ImageDescription of
// 86 bytes or a SoundDescription of 36 bytes, in machine order) and, for a
// description read from a file, the entry as the file held it, written
// back unchanged when the samples are copied into another file.
struct SampleDescription {
    std::vector<uint8_t> record;
    std::vector<uint8_t> fileEntry;
};

// The samples of one media, as its sample table atoms describe them.
// Samples are numbered from 0; a chunk holds the samples from its first
// sample up to the next chunk's first sample, stored one after another.
struct SampleTable {
    struct Chunk {
        uint64_t offset;
        uint32_t firstSample;
        uint32_t description;  // index into descriptions
    };
    struct TimeRun {
        uint32_t count;
        uint32_t duration;
        uint32_t firstSample;
        int64_t start;  // media time of its first sample
    };

    OSType mediaType = 0;
    TimeScale scale = 0;
    int16_t language = 0;
    std::shared_ptr<SampleSource> source;
    std::vector<SampleDescription> descriptions;
    std::vector<Chunk> chunks;
    std::vector<TimeRun> times;
    uint32_t sampleCount = 0;
    uint32_t constantSize = 0;    // the size of every sample, or 0: sizes
    std::vector<uint32_t> sizes;  // one per sample when constantSize is 0
    bool allSync = true;
    std::vector<uint32_t> syncSamples;  // ascending, when not allSync

    int64_t Duration() const;
    // The sample that plays at media time t (0 <= t < Duration()).
    bool SampleAt(int64_t t, uint32_t* sample) const;
    int64_t StartOf(uint32_t sample) const;
    uint32_t DurationOf(uint32_t sample) const;
    uint32_t SizeOf(uint32_t sample) const;
    bool IsSync(uint32_t sample) const;
    // The last key frame at or before the sample.
    uint32_t SyncAtOrBefore(uint32_t sample) const;
    size_t ChunkOf(uint32_t sample) const;
    uint32_t ChunkEnd(size_t chunk) const;  // one past its last sample
    uint64_t OffsetOf(uint32_t sample) const;
    // Bytes of the samples first .. first + count - 1 of one chunk.
    uint64_t BytesOf(uint32_t first, uint32_t count) const;

    // The index of an equal description, or of the one added.
    uint32_t AddDescription(SampleDescription description);
    // Starts a chunk at offset; the samples appended next are stored in it
    // one after another.
    void StartChunk(uint64_t offset, uint32_t description);
    void AppendSamples(uint32_t count, uint32_t size, uint32_t duration, bool sync);
    // Appends count samples of size bytes each as one chunk.
    void Append(uint64_t offset, uint32_t count, uint32_t size, uint32_t duration,
                uint32_t description, bool sync);
};

// A piece of a track: duration units of movie time that show the media
// from mediaTime (media units) on, or nothing when mediaTime is -1.
struct Edit {
    int64_t duration = 0;
    int64_t mediaTime = -1;
    Fixed rate = kRateOne;
    std::shared_ptr<SampleTable> media;
};

struct TrackData {
    Fixed width = 0;
    Fixed height = 0;
    int16_t volume = 0;
    std::shared_ptr<SampleTable> media;
    std::vector<Edit> edits;
};

struct MovieData {
    TimeScale scale = 600;
    uint32_t created = 0;  // seconds since 1904
    std::vector<TrackData> tracks;
};

// ---- time ----
// value * to / from, rounded down or up, saturating at the int64 range.
int64_t ScaleTime(int64_t value, int64_t from, int64_t to, bool roundUp);
// The movie time scale for these video media scales: their least common
// multiple with 600, so that every frame starts at a whole movie time; 600
// when that would pass 2^31 - 1.
TimeScale MovieScaleFor(const std::vector<TimeScale>& videoScales);
int64_t EditsDuration(const std::vector<Edit>& edits);

// ---- edits (times in movie units of the given scale) ----
// Splits the edit that spans `at` so that an edit starts there; a time past
// the end appends an empty edit up to it.
void SplitEditsAt(std::vector<Edit>* edits, int64_t at, TimeScale movieScale);
std::vector<Edit> CopyEdits(const std::vector<Edit>& edits, int64_t from, int64_t to,
                            TimeScale movieScale);
void RemoveEdits(std::vector<Edit>* edits, int64_t from, int64_t to, TimeScale movieScale);
void InsertEdits(std::vector<Edit>* edits, int64_t at, const std::vector<Edit>& inserted,
                 TimeScale movieScale);
// Converts the durations of edits from one movie scale to another.
void RescaleEdits(std::vector<Edit>* edits, TimeScale from, TimeScale to);

// The media sample a track shows at movie time t.
struct ShownSample {
    const SampleTable* media = nullptr;
    uint32_t sample = 0;
};
bool SampleAtTime(const std::vector<Edit>& edits, TimeScale movieScale, int64_t t,
                  ShownSample* shown);
// The movie times at which a track starts showing a new sample: every edit
// start and, for video, every sample start inside an edit.
void SampleStartTimes(const std::vector<Edit>& edits, TimeScale movieScale,
                      std::vector<int64_t>* times);

// ---- atoms ----
// The file's leading atoms as the layer writes them: ftyp 'qt  ', then a
// 'wide' atom that a 64-bit mdat header may take over, then the mdat
// header. Sample data starts at kMdatDataOffset.
constexpr uint64_t kMdatHeaderOffset = 20;  // the 'wide' atom
constexpr uint64_t kMdatDataOffset = 36;
std::vector<uint8_t> FileHeader();
// The 16 bytes at kMdatHeaderOffset for an mdat that ends at end.
std::vector<uint8_t> MdatHeader(uint64_t end);
// The 'moov' atom of a movie whose tracks each show their own media only.
std::vector<uint8_t> MovieAtom(const MovieData& movie);
// Reads the first movie of a file: its tracks of video and sound, with
// tables whose samples are read from `file`. badPublicMovieAtom for a
// damaged file, invalidMovie for impossible values, resNotFound when the
// file holds no movie.
OSErr ReadMovie(const std::shared_ptr<SampleSource>& file, MovieData* movie);

// ---- copying into a file of its own ----
// One run of bytes to copy from a media's source into the new mdat.
struct CopyRun {
    std::shared_ptr<SampleSource> from;
    uint64_t fromOffset;
    uint64_t toOffset;
    uint64_t size;
};
// The movie as a file of its own would hold it: each track's edits show a
// new media of just the samples they use (from the key frame before each
// edit's first frame on), stored from dataOffset on in the order of runs.
// The new media have no source yet.
MovieData SelfContained(const MovieData& movie, uint64_t dataOffset, std::vector<CopyRun>* runs);

}  // namespace qtl
