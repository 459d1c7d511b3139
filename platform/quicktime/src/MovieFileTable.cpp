// Sample tables, the time arithmetic between scales, and the edits of a
// track: finding the sample shown at a movie time, cutting, copying and
// inserting pieces of a track, and the plan of a self-contained copy.
#include "MovieFileFormat.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace qtl {

namespace {

constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max();

// The run of the time table that holds a sample.
size_t RunOfSample(const std::vector<SampleTable::TimeRun>& runs, uint32_t sample) {
    // Finds the first run that starts after the sample and steps back one. With runs starting at
    // samples 0, 10 and 25, sample 12 stops at 25 and gives index 1.
    auto it = std::upper_bound(
        runs.begin(), runs.end(), sample,
        [](uint32_t s, const SampleTable::TimeRun& r) { return s < r.firstSample; });
    return it == runs.begin() ? 0 : static_cast<size_t>(it - runs.begin()) - 1;
}

int64_t RunLength(const SampleTable::TimeRun& r) {
    // Widened before multiplying: 100,000 samples of 50,000 units make 5,000,000,000, too much for
    // 32 bits.
    return static_cast<int64_t>(r.count) * r.duration;
}

}  // namespace

// ---- sample tables ----

int64_t SampleTable::Duration() const {
    // The runs follow each other in time, so the last one's start already holds the length of
    // those before it.
    if (times.empty()) return 0;
    return times.back().start + RunLength(times.back());
}

// With a run of 10 samples of 100 units and one of 5 samples of 200 units starting at 1000, time
// 1250 gives 10 + 250 / 200 = sample 11. Time 2000 is the end and belongs to no sample. *sample is
// set only when the result is true.
bool SampleTable::SampleAt(int64_t t, uint32_t* sample) const {
    if (t < 0) return false;
    auto it = std::upper_bound(times.begin(), times.end(), t,
                               [](int64_t v, const TimeRun& r) { return v < r.start; });
    while (it != times.begin()) {
        --it;
        // Runs without length show nothing and would make the division below divide by 0, so the
        // search goes on to the run before.
        if (RunLength(*it) == 0) continue;
        if (t >= it->start + RunLength(*it)) return false;
        *sample = it->firstSample + static_cast<uint32_t>((t - it->start) / it->duration);
        return true;
    }
    return false;
}

// The reverse of SampleAt: in runs of 10 samples of 100 units and then samples of 200 units,
// sample 12 starts at 1000 + 2 * 200 = 1400.
int64_t SampleTable::StartOf(uint32_t sample) const {
    if (times.empty()) return 0;
    const TimeRun& r = times[RunOfSample(times, sample)];
    return r.start + static_cast<int64_t>(sample - r.firstSample) * r.duration;
}

uint32_t SampleTable::DurationOf(uint32_t sample) const {
    if (times.empty()) return 0;
    return times[RunOfSample(times, sample)].duration;
}

uint32_t SampleTable::SizeOf(uint32_t sample) const {
    // A constantSize other than 0 means sizes is not used; 0 means sizes holds one entry per
    // sample.
    if (constantSize != 0) return constantSize;
    return sample < sizes.size() ? sizes[sample] : 0;
}

bool SampleTable::IsSync(uint32_t sample) const {
    // The binary search relies on syncSamples being in ascending order, which AppendSamples keeps
    // by adding at the end.
    return allSync || std::binary_search(syncSamples.begin(), syncSamples.end(), sample);
}

// With sync samples 0, 30 and 60, sample 45 gives 30, and 30 gives itself. Without a sync sample
// at or before it, the answer is sample 0.
uint32_t SampleTable::SyncAtOrBefore(uint32_t sample) const {
    if (allSync) return sample;
    auto it = std::upper_bound(syncSamples.begin(), syncSamples.end(), sample);
    return it == syncSamples.begin() ? 0 : *(it - 1);
}

// The last chunk whose first sample is not after the given one; a sample before the first chunk
// gives chunk 0.
size_t SampleTable::ChunkOf(uint32_t sample) const {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), sample,
                               [](uint32_t s, const Chunk& c) { return s < c.firstSample; });
    return it == chunks.begin() ? 0 : static_cast<size_t>(it - chunks.begin()) - 1;
}

// One past the chunk's last sample. A chunk stores only where it begins, so its end comes from the
// next chunk or from sampleCount.
uint32_t SampleTable::ChunkEnd(size_t chunk) const {
    return chunk + 1 < chunks.size() ? chunks[chunk + 1].firstSample : sampleCount;
}

uint64_t SampleTable::BytesOf(uint32_t first, uint32_t count) const {
    if (constantSize != 0) return static_cast<uint64_t>(count) * constantSize;
    uint64_t bytes = 0;
    // Adds up sizes one by one, so the cost grows with count; samples beyond the list add nothing.
    for (uint32_t s = first; s < first + count && s < sizes.size(); ++s) bytes += sizes[s];
    return bytes;
}

// Samples of a chunk lie one behind another. With 4 bytes per sample and a chunk at offset 1000
// that starts with sample 50, sample 53 is at 1000 + 3 * 4 = 1012.
uint64_t SampleTable::OffsetOf(uint32_t sample) const {
    if (chunks.empty()) return 0;
    const Chunk& c = chunks[ChunkOf(sample)];
    return c.offset + BytesOf(c.firstSample, sample - c.firstSample);
}

// An equal description is reused, so many calls with the same format share one index. Indexes stay
// valid because descriptions are only added at the end here.
uint32_t SampleTable::AddDescription(SampleDescription description) {
    for (size_t i = 0; i < descriptions.size(); ++i) {
        if (descriptions[i].record == description.record &&
            descriptions[i].fileEntry == description.fileEntry) {
            return static_cast<uint32_t>(i);
        }
    }
    descriptions.push_back(std::move(description));
    return static_cast<uint32_t>(descriptions.size() - 1);
}

// Must come before the AppendSamples that fills the chunk, as the current sampleCount becomes the
// chunk's first sample.
void SampleTable::StartChunk(uint64_t offset, uint32_t description) {
    chunks.push_back({offset, sampleCount, description});
}

void SampleTable::AppendSamples(uint32_t count, uint32_t size, uint32_t duration, bool sync) {
    if (count == 0) return;
    if (sampleCount == 0 && sizes.empty()) {
        constantSize = size;
    } else if (constantSize != 0 && size != constantSize) {
        // The first sample of a different size turns the single size into a list: after 3 samples
        // of 4 bytes, one of 6 gives 4, 4, 4 and then 6.
        sizes.assign(sampleCount, constantSize);
        constantSize = 0;
    }
    if (constantSize == 0) sizes.insert(sizes.end(), count, size);

    // Samples of equal duration lengthen the last run, so a steady frame rate needs one run
    // however many samples come.
    if (!times.empty() && times.back().duration == duration) {
        times.back().count += count;
    } else {
        times.push_back({count, duration, sampleCount, Duration()});
    }

    // While allSync holds, no list is kept. The first sample that isn't sync makes it necessary,
    // so the earlier samples are entered as sync: after 3 of them the list becomes 0, 1, 2.
    if (!sync && allSync) {
        allSync = false;
        syncSamples.resize(sampleCount);
        std::iota(syncSamples.begin(), syncSamples.end(), 0u);
    }
    if (!allSync && sync) {
        for (uint32_t i = 0; i < count; ++i) syncSamples.push_back(sampleCount + i);
    }
    // Raised last, because the steps above use the old count as the number of the first new
    // sample.
    sampleCount += count;
}

void SampleTable::Append(uint64_t offset, uint32_t count, uint32_t size, uint32_t duration,
                         uint32_t description, bool sync) {
    StartChunk(offset, description);
    AppendSamples(count, size, duration, sync);
}

// ---- time ----

int64_t ScaleTime(int64_t value, int64_t from, int64_t to, bool roundUp) {
    // A scale of 0 or less has no meaning and gives 0, which also avoids a division by 0.
    if (from <= 0 || to <= 0) return 0;
    if (value < 0) {
        if (value == std::numeric_limits<int64_t>::min()) return value;
        // Rounding up means towards the larger number, so it turns round with the sign: -0.5
        // rounded up is 0, and 0.5 is therefore rounded down before it is negated. The smallest
        // value has no positive counterpart and is returned as it is.
        return -ScaleTime(-value, from, to, !roundUp);
    }
    // Splitting off whole seconds keeps the products small. 61001 from scale 30000 to 600 is 2
    // whole and 1001 left: 1200 + 20.02 gives 1220, or 1221 when rounded up.
    const int64_t whole = value / from;
    const int64_t rest = value % from;  // rest * to < 2^62: both below 2^31
    // Leaves room for part, which is at most `to`, and otherwise gives the largest time.
    if (whole > (kMaxTime - to) / to) return kMaxTime;
    int64_t part = rest * to / from;
    if (roundUp && part * from != rest * to) ++part;
    return whole * to + part;
}

// Finds a scale in which a unit of each video scale is a whole number: 24 keeps 600, while 30000
// gives 30000. When the common multiple passes 32 bits it falls back to 600, and times are then
// rounded.
TimeScale MovieScaleFor(const std::vector<TimeScale>& videoScales) {
    int64_t scale = 600;
    for (TimeScale s : videoScales) {
        if (s <= 0) continue;
        scale = std::lcm(scale, static_cast<int64_t>(s));
        if (scale > std::numeric_limits<int32_t>::max()) return 600;
    }
    return static_cast<TimeScale>(scale);
}

namespace {

// a + b for times of 0 or more, kept to the largest time instead of
// overflowing.
int64_t AddTimes(int64_t a, int64_t b) {
    return b > kMaxTime - a ? kMaxTime : a + b;
}

}  // namespace

int64_t EditsDuration(const std::vector<Edit>& edits) {
    int64_t total = 0;
    for (const Edit& e : edits) total += e.duration;
    return total;
}

// ---- edits ----

void SplitEditsAt(std::vector<Edit>* edits, int64_t at, TimeScale movieScale) {
    if (at <= 0) return;
    int64_t start = 0;
    for (size_t i = 0; i < edits->size(); ++i) {
        Edit& e = (*edits)[i];
        // An edit already begins here, so there is nothing to cut.
        if (at == start) return;
        if (at < start + e.duration) {
            Edit tail = e;
            // Cutting an edit of 600 units at 150, with movie scale 600 and media scale 30000,
            // leaves a head of 150 and a tail of 450 whose media time is 7500 later. A tail that
            // shows nothing keeps its media time.
            const int64_t head = at - start;
            e.duration = head;
            tail.duration -= head;
            if (tail.mediaTime >= 0 && tail.media) {
                tail.mediaTime =
                    AddTimes(tail.mediaTime, ScaleTime(head, movieScale, tail.media->scale, false));
            }
            // The insertion may move the vector's storage and leave e dangling, hence the return
            // right after it.
            edits->insert(edits->begin() + static_cast<ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
        start += e.duration;
    }
    // Beyond the end a gap fills the space, so afterwards there is a boundary at `at`, past the
    // end too.
    if (at > start) {
        Edit gap;
        gap.duration = at - start;
        edits->push_back(gap);
    }
}

std::vector<Edit> CopyEdits(const std::vector<Edit>& edits, int64_t from, int64_t to,
                            TimeScale movieScale) {
    std::vector<Edit> copy;
    // Clamped to the end so that SplitEditsAt doesn't add a gap to the copy.
    to = std::min(to, EditsDuration(edits));
    if (from < 0) from = 0;
    if (to <= from) return copy;
    std::vector<Edit> split = edits;
    SplitEditsAt(&split, from, movieScale);
    SplitEditsAt(&split, to, movieScale);
    int64_t start = 0;
    for (const Edit& e : split) {
        // After the two cuts no edit crosses from or to, so its start alone decides whether it
        // belongs to the piece.
        if (start >= from && start < to) copy.push_back(e);
        start += e.duration;
    }
    return copy;
}

// What follows the piece moves earlier by to - from, since edits have no start of their own, only
// their order and durations.
void RemoveEdits(std::vector<Edit>* edits, int64_t from, int64_t to, TimeScale movieScale) {
    to = std::min(to, EditsDuration(*edits));
    if (from < 0) from = 0;
    if (to <= from) return;
    SplitEditsAt(edits, from, movieScale);
    SplitEditsAt(edits, to, movieScale);
    int64_t start = 0;
    std::vector<Edit> kept;
    for (Edit& e : *edits) {
        if (start < from || start >= to) kept.push_back(std::move(e));
        start += e.duration;
    }
    *edits = std::move(kept);
}

// The inserted durations must already be in movieScale. Pass a list other than *edits, because
// that one is cut and grown while `inserted` is still being read.
void InsertEdits(std::vector<Edit>* edits, int64_t at, const std::vector<Edit>& inserted,
                 TimeScale movieScale) {
    if (at < 0) at = 0;
    SplitEditsAt(edits, at, movieScale);
    int64_t start = 0;
    size_t index = 0;
    while (index < edits->size() && start < at) start += (*edits)[index++].duration;
    edits->insert(edits->begin() + static_cast<ptrdiff_t>(index), inserted.begin(), inserted.end());
}

void RescaleEdits(std::vector<Edit>* edits, TimeScale from, TimeScale to) {
    if (from == to) return;
    // Rounded up so that a short edit doesn't vanish: 1 unit at 30000 is 0.02 at 600 and becomes
    // 1. Media times stay, as they count in the media's own scale.
    for (Edit& e : *edits) e.duration = ScaleTime(e.duration, from, to, true);
}

bool SampleAtTime(const std::vector<Edit>& edits, TimeScale movieScale, int64_t t,
                  ShownSample* shown) {
    if (t < 0) return false;
    int64_t start = 0;
    for (const Edit& e : edits) {
        // An edit covers its start but not its end, so at a boundary the later edit is shown and
        // edits of length 0 never are.
        if (t < start + e.duration) {
            if (e.mediaTime < 0 || !e.media) return false;
            const int64_t mt =
                AddTimes(e.mediaTime, ScaleTime(t - start, movieScale, e.media->scale, false));
            uint32_t sample = 0;
            if (!e.media->SampleAt(mt, &sample)) return false;
            // A plain pointer into the table that the edit holds; it must not be used after the
            // edits let go of it.
            shown->media = e.media.get();
            shown->sample = sample;
            return true;
        }
        start += e.duration;
    }
    return false;
}

void SampleStartTimes(const std::vector<Edit>& edits, TimeScale movieScale,
                      std::vector<int64_t>* times) {
    int64_t start = 0;
    for (const Edit& e : edits) {
        const SampleTable* media = e.media.get();
        if (e.duration > 0 && e.mediaTime >= 0 && media) {
            uint32_t first = 0;
            if (media->SampleAt(e.mediaTime, &first)) {
                // An edit may begin in the middle of a sample, which then appears at the edit's
                // start and not at its own.
                times->push_back(start);
                if (media->mediaType == kVideoMedia) {
                    const int64_t end = start + e.duration;
                    for (uint32_t s = first + 1; s < media->sampleCount; ++s) {
                        // Rounded up because SampleAtTime rounds down. A sample at 33 in scale
                        // 1000 is 19.8 in scale 600: time 20 maps back to 33 and shows it, while
                        // 19 maps to 31 and still shows the one before.
                        const int64_t at = start + ScaleTime(media->StartOf(s) - e.mediaTime,
                                                             media->scale, movieScale, true);
                        if (at >= end) break;
                        if (media->DurationOf(s) > 0) times->push_back(at);
                    }
                }
            }
        }
        start += e.duration;
    }
}

// ---- self-contained copies ----

namespace {

// The samples of one source already copied for a track, so that edits
// that show the same samples share the copy.
struct CopiedRange {
    const SampleTable* from;
    uint32_t first;
    uint32_t last;
    int64_t newStart;  // media time of `first` in the new media
};

}  // namespace

// Reads and writes no sample bytes. It builds new tables whose offsets run on from dataOffset,
// track after track, and appends to runs the copies that make those offsets true.
MovieData SelfContained(const MovieData& movie, uint64_t dataOffset, std::vector<CopyRun>* runs) {
    MovieData out;
    out.scale = movie.scale;
    out.created = movie.created;
    uint64_t at = dataOffset;
    for (const TrackData& track : movie.tracks) {
        if (!track.media) continue;
        TrackData copy;
        copy.width = track.width;
        copy.height = track.height;
        copy.volume = track.volume;
        auto media = std::make_shared<SampleTable>();
        media->mediaType = track.media->mediaType;
        media->scale = track.media->scale;
        media->language = track.media->language;
        copy.media = media;

        std::vector<CopiedRange> copied;
        for (const Edit& e : track.edits) {
            Edit edit;
            edit.duration = e.duration;
            edit.rate = e.rate;
            edit.media = media;
            const SampleTable* from = e.media.get();
            uint32_t first = 0;
            if (e.mediaTime < 0 || !from || from->mediaType != media->mediaType ||
                !from->SampleAt(e.mediaTime, &first)) {
                copy.edits.push_back(edit);  // shows nothing
                continue;
            }
            // The end is rounded up so that a sample shown only for a fraction of a unit is copied
            // too, then cut to the media's length.
            int64_t end =
                AddTimes(e.mediaTime, ScaleTime(e.duration, movie.scale, from->scale, true));
            end = std::min(end, from->Duration());
            uint32_t last = first;
            if (end > e.mediaTime && !from->SampleAt(end - 1, &last)) last = from->sampleCount - 1;
            // Video samples that aren't sync depend on earlier ones, so the copy starts at the
            // sync sample before. These extra samples are copied but stay outside the edit.
            if (from->mediaType == kVideoMedia) first = from->SyncAtOrBefore(first);

            const CopiedRange* range = nullptr;
            for (const CopiedRange& r : copied) {
                // A copy is shared only when it holds the whole range; a range that merely
                // overlaps is copied again in full.
                if (r.from == from && r.first <= first && last <= r.last) range = &r;
            }
            if (!range) {
                // The media's length has to be taken before the samples are appended, as it is the
                // time at which the first of them will start.
                copied.push_back({from, first, last, media->Duration()});
                range = &copied.back();
                uint32_t s = first;
                while (s <= last) {
                    const size_t c = from->ChunkOf(s);
                    // Bytes are contiguous only within a chunk, so each run ends at the source
                    // chunk's end or after the last wanted sample.
                    const uint32_t end = std::min(from->ChunkEnd(c), last + 1);
                    const uint64_t bytes = from->BytesOf(s, end - s);
                    runs->push_back({from->source, from->OffsetOf(s), at, bytes});
                    media->StartChunk(
                        at, media->AddDescription(from->descriptions[from->chunks[c].description]));
                    for (uint32_t k = s; k < end; ++k) {
                        media->AppendSamples(1, from->SizeOf(k), from->DurationOf(k),
                                             from->IsSync(k));
                    }
                    at += bytes;
                    s = end;
                }
            }
            // Moves the start by the distance to the first copied sample. If the edit starts at
            // 4500 and the copy at the sync sample at 3000, placed at 0 in the new media, the new
            // media time is 1500.
            edit.mediaTime = range->newStart + (e.mediaTime - from->StartOf(range->first));
            copy.edits.push_back(edit);
        }
        out.tracks.push_back(std::move(copy));
    }
    return out;
}

}  // namespace qtl
