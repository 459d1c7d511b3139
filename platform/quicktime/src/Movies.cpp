// The Movie Toolbox: its error, movie files and their reference numbers,
// movies, tracks and media, and the adding of samples.
#include "MovieFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <unordered_set>

namespace {

using qtl::kSoundMedia;
using qtl::kVideoMedia;

// The live movies, tracks and media; calls given anything else fail.
struct Registry {
    // Looking up a pointer compares addresses and doesn't read the object, so a pointer to
    // something already disposed can be tested.
    std::unordered_set<const OpaqueMovie*> movies;
    std::unordered_set<const OpaqueTrack*> tracks;
    // Entries are owned by their tracks and must leave the set together with them, which
    // unregisterTrack does.
    std::unordered_set<const OpaqueMedia*> media;
};

Registry& registry() {
    static Registry* r = new Registry;  // lives until the process ends
    return *r;
}

// Set by successful calls as well, so GetMoviesError tells the result of the last call that
// reports through SetMoviesError.
OSErr lastError = noErr;
OSErr stickyError = noErr;  // the first error since ClearMoviesStickyError

// The files opened by reference number.
struct OpenFile {
    std::string path;
    // Null for files opened with OpenMovieFile. The movie made with the file shares the same
    // writer, so either may go first.
    std::shared_ptr<qtl::MovieFileWriter> writer;  // the file CreateMovieFile made
};

std::map<int16_t, OpenFile>& openFiles() {
    static auto* files = new std::map<int16_t, OpenFile>;
    return *files;
}

int16_t freeRefNum() {
    const auto& files = openFiles();
    // Counts in 32 bits, because an int16_t could not pass its largest value to end the loop. The
    // lowest free number is taken, so a closed file's number is used again.
    for (int32_t n = 1; n <= std::numeric_limits<int16_t>::max(); ++n) {
        if (!files.count(static_cast<int16_t>(n))) return static_cast<int16_t>(n);
    }
    return 0;
}

// The pointer stays good while other files are opened, as map entries don't move, but not after
// CloseMovieFile erases this one.
OpenFile* openFile(int16_t refNum) {
    auto found = openFiles().find(refNum);
    return found == openFiles().end() ? nullptr : &found->second;
}

// Seconds since 1904, as movie headers count.
uint32_t macNow() {
    // 2,082,844,800 seconds lie between the start of 1904 and the start of 1970, from which
    // std::time counts here.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) + 2082844800u);
}

void registerTrack(OpaqueTrack* track) {
    registry().tracks.insert(track);
    if (track->media) {
        try {
            // If the second insertion throws, the first is undone, so a track is registered
            // together with its media or not at all.
            registry().media.insert(track->media.get());
        } catch (...) {
            registry().tracks.erase(track);
            throw;
        }
    }
}

void unregisterTrack(const OpaqueTrack* track) {
    registry().tracks.erase(track);
    if (track->media) registry().media.erase(track->media.get());
}

// Entries are removed before the delete, while the tracks can still be walked; afterwards the Live
// functions refuse these pointers.
void disposeMovie(OpaqueMovie* movie) {
    for (const auto& t : movie->tracks) unregisterTrack(t.get());
    registry().movies.erase(movie);
    delete movie;
}

// The value of an entry point that fails: its code kept for GetMoviesError.
template <class R>
R fail(OSErr err, R result) {
    // Used for success too: with noErr it clears the last error and passes the result on.
    qtl::SetMoviesError(err);
    return result;
}

OSErr done(OSErr err) {
    qtl::SetMoviesError(err);
    return err;
}

// The tables count in 64 bits and the interface in 32, so a longer time is reported as the largest
// TimeValue and not as a wrapped one.
TimeValue clampTime(int64_t t) {
    return static_cast<TimeValue>(std::clamp<int64_t>(t, std::numeric_limits<TimeValue>::min(),
                                                      std::numeric_limits<TimeValue>::max()));
}

// The record of a description handle, when it holds a whole one that
// `accept` takes (and puts in order).
template <typename Record, typename Accept>
OSErr recordOf(Handle description, Accept accept, qtl::SampleDescription* out) {
    Record d{};
    // Checked before the copy, which reads a full record from the handle's memory.
    if (GetHandleSize(description) < static_cast<int32_t>(sizeof d)) {
        return invalidSampleDescription;
    }
    std::memcpy(&d, *description, sizeof d);
    if (!accept(d)) return invalidSampleDescription;
    // Set to the same value for each description, so two that differ only in this field give equal
    // records and AddDescription can merge them.
    d.dataRefIndex = 1;
    const auto* p = reinterpret_cast<const uint8_t*>(&d);
    // Only the fixed record is kept; bytes behind it in the handle are left out, which is why
    // `accept` sets the size field to the record's own size.
    out->record.assign(p, p + sizeof d);
    return noErr;
}

// Checks a sample description for media of the type; the record kept.
OSErr describedSample(OSType mediaType, Handle description, qtl::SampleDescription* out) {
    if (!qtl::IsHandle(description)) return paramErr;
    if (mediaType == kVideoMedia) {
        return recordOf<ImageDescription>(
            description,
            [](ImageDescription& d) {
                // The caller's size field may be larger than the record, when more data follows,
                // but not smaller.
                if (d.idSize < static_cast<int32_t>(sizeof d) || d.width <= 0 || d.height <= 0) {
                    return false;
                }
                d.idSize = sizeof d;
                return true;
            },
            out);
    }
    return recordOf<SoundDescription>(
        description,
        [](SoundDescription& d) {
            // For plain sound the sample size must be 8 or 16 bits, so that pcmFrameBytes can
            // divide it into whole bytes. Other formats may carry a different value.
            if (d.descSize < static_cast<int32_t>(sizeof d) || d.numChannels <= 0 ||
                (qtl::IsPlainSound(d.dataFormat) && d.sampleSize != 8 && d.sampleSize != 16)) {
                return false;
            }
            d.descSize = sizeof d;
            return true;
        },
        out);
}

// Bytes of one sample frame of uncompressed sound, 0 for other formats.
uint32_t pcmFrameBytes(const qtl::SampleDescription& description) {
    SoundDescription d{};
    std::memcpy(&d, description.record.data(), sizeof d);
    // Stereo with 16 bits gives 2 * 2 = 4 bytes, mono with 8 bits gives 1.
    return qtl::IsPlainSound(d.dataFormat)
               ? static_cast<uint32_t>(d.numChannels) * static_cast<uint32_t>(d.sampleSize / 8)
               : 0;
}

}  // namespace

namespace qtl {

void SetMoviesError(OSErr err) {
    lastError = err;
    // Later errors don't replace the first one; it stays until ClearMoviesStickyError.
    if (err != noErr && stickyError == noErr) stickyError = err;
}

OpaqueMovie* LiveMovie(Movie movie) {
    return movie && registry().movies.count(movie) ? movie : nullptr;
}

OpaqueTrack* LiveTrack(Track track) {
    return track && registry().tracks.count(track) ? track : nullptr;
}

OpaqueMedia* LiveMedia(Media media) {
    return media && registry().media.count(media) ? media : nullptr;
}

// Returns a registered movie that the caller must dispose of. If a track can't be added, the
// tracks added so far and the movie are removed before the exception goes on.
OpaqueMovie* NewMovieOf(MovieData data) {
    auto* movie = new OpaqueMovie;
    movie->scale = data.scale;
    // A creation time of 0 counts as not set, so new movies get the present time and movies read
    // from a file keep theirs.
    movie->created = data.created != 0 ? data.created : macNow();
    movie->port = CurrentPort();
    movie->device = movie->port ? &movie->port->device : nullptr;
    try {
        registry().movies.insert(movie);
        for (TrackData& t : data.tracks) AddTrack(movie, std::move(t));
    } catch (...) {
        disposeMovie(movie);
        throw;
    }
    movie->box = NaturalBox(movie);
    return movie;
}

// A snapshot, so the caller may dispose of movies while going through the list; the pointers
// themselves are not kept alive by it.
std::vector<OpaqueMovie*> LiveMovies() {
    std::vector<OpaqueMovie*> movies;
    for (const OpaqueMovie* m : registry().movies) movies.push_back(const_cast<OpaqueMovie*>(m));
    return movies;
}

OpaqueTrack* AddTrack(OpaqueMovie* movie, TrackData data) {
    auto track = std::make_unique<OpaqueTrack>();
    track->movie = movie;
    track->data = std::move(data);
    if (track->data.media) {
        track->media = std::make_unique<OpaqueMedia>();
        // The media points back to its track, and the track to its movie. Both stay right when the
        // list of tracks grows, since the list moves only the owning pointers.
        track->media->track = track.get();
    }
    movie->tracks.push_back(std::move(track));
    try {
        registerTrack(movie->tracks.back().get());
    } catch (...) {
        // Takes the track back out, so a failed call leaves the movie as it was.
        movie->tracks.pop_back();
        throw;
    }
    ++movie->version;
    return movie->tracks.back().get();
}

// Drops the tracks from index `first` to the end, last one first, and with them the media they
// own. Track and Media values held for them are refused afterwards.
void RemoveTracksFrom(OpaqueMovie* movie, size_t first) {
    while (movie->tracks.size() > first) {
        unregisterTrack(movie->tracks.back().get());
        movie->tracks.pop_back();
    }
    ++movie->version;
}

// Only video media count, so a movie with sound alone keeps 600. Adding video at scale 30000
// changes 600 to 30000, and an edit of 300 units becomes 15000, still half a second.
void UpdateTimeScale(OpaqueMovie* movie) {
    std::vector<TimeScale> scales;
    for (const auto& t : movie->tracks) {
        if (t->data.media && t->data.media->mediaType == kVideoMedia) {
            scales.push_back(t->data.media->scale);
        }
    }
    const TimeScale scale = MovieScaleFor(scales);
    if (scale == movie->scale) return;
    for (const auto& t : movie->tracks) RescaleEdits(&t->data.edits, movie->scale, scale);
    const int64_t now = CurrentTime(movie);
    movie->time = ScaleTime(now, movie->scale, scale, false);
    movie->since = std::chrono::steady_clock::now();
    movie->selectionStart = ScaleTime(movie->selectionStart, movie->scale, scale, false);
    movie->selectionEnd = ScaleTime(movie->selectionEnd, movie->scale, scale, false);
    // Changed after the conversions of the selection, which need the old scale.
    movie->scale = scale;
    ++movie->version;
}

// Copies the edits but shares the sample tables, so the copy is cheap and its tables must not be
// changed.
MovieData DataOf(const OpaqueMovie* movie) {
    MovieData data;
    data.scale = movie->scale;
    data.created = movie->created;
    for (const auto& t : movie->tracks) data.tracks.push_back(t->data);
    return data;
}

// The longest track decides; a movie without tracks lasts 0.
int64_t MovieDuration(const OpaqueMovie* movie) {
    int64_t duration = 0;
    for (const auto& t : movie->tracks) duration = std::max(duration, EditsDuration(t->data.edits));
    return duration;
}

Rect NaturalBox(const OpaqueMovie* movie) {
    for (const auto& t : movie->tracks) {
        if (t->data.media && t->data.media->mediaType == kVideoMedia) {
            // Sizes are 16.16 fixed point, so the shift keeps the whole pixels: 20,971,520 is 320.
            // The first video track alone gives the box, and a movie without video gets an empty
            // one.
            return Rect{0, 0, static_cast<int16_t>(t->data.height >> 16),
                        static_cast<int16_t>(t->data.width >> 16)};
        }
    }
    return Rect{0, 0, 0, 0};
}

}  // namespace qtl

extern "C" {

OSErr GetMoviesError(void) {
    return lastError;
}

void ClearMoviesStickyError(void) {
    stickyError = noErr;
}

// ---- files ----

OSErr CreateMovieFile(const FSSpec* file, OSType, ScriptCode, int32_t flags, int16_t* resRefNum,
                      Movie* movie) {
    // Cleared before the checks, so the caller finds null after a failure too.
    if (movie) *movie = nullptr;
    if (file == nullptr || resRefNum == nullptr || movie == nullptr) return done(paramErr);
    if (!qtl::MoviesStarted()) return done(movieToolboxUninitialized);
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        const std::string path = qtl::PathOf(*file);
        if (path.empty()) return fnfErr;
        // Looked for before the file is created, so running out of numbers doesn't leave a new
        // file behind or empty an old one.
        const int16_t refNum = freeRefNum();
        if (refNum == 0) return ioErr;
        std::shared_ptr<qtl::MovieFileWriter> writer;
        const bool replace = (flags & createMovieFileDeleteCurFile) != 0;
        // Without the flag an existing file is left alone and the call fails with dupFNErr.
        if (OSErr err = qtl::MovieFileWriter::Create(path, replace, &writer)) return err;
        OpaqueMovie* made = nullptr;
        try {
            made = qtl::NewMovieOf(qtl::MovieData{});
            made->writer = writer;
            // The last step that can throw. The outputs are set after it, so a caller gets either
            // both the movie and the number or neither.
            openFiles()[refNum] = OpenFile{path, writer};
        } catch (...) {
            if (made) disposeMovie(made);
            throw;
        }
        *resRefNum = refNum;
        *movie = made;
        return noErr;
    }));
}

// Keeps only the path under the number; no handle stays open. NewMovieFromFile opens the file
// again by that path.
OSErr OpenMovieFile(const FSSpec* file, int16_t* resRefNum, int8_t permission) {
    if (file == nullptr || resRefNum == nullptr) return done(paramErr);
    if (!qtl::MoviesStarted()) return done(movieToolboxUninitialized);
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        const std::string path = qtl::PathOf(*file);
        if (path.empty()) return fnfErr;
        OSErr err = noErr;
        switch (permission) {
            case fsRdPerm: err = qtl::CheckFileAccess(path, false); break;
            case 2:  // write: read-write as well
            case fsRdWrPerm: err = qtl::CheckFileAccess(path, true); break;
            case 0:  // whatever the file allows
                err = qtl::CheckFileAccess(path, true);
                // Only a refusal of access leads to a second try for reading alone; a missing file
                // is reported at once. A file that a MovieFileWriter still holds open also ends up
                // here, since it refuses a second writer.
                if (err == permErr) err = qtl::CheckFileAccess(path, false);
                break;
            default: return paramErr;
        }
        if (err) return err;
        const int16_t refNum = freeRefNum();
        if (refNum == 0) return ioErr;
        openFiles()[refNum] = OpenFile{path, nullptr};
        *resRefNum = refNum;
        return noErr;
    }));
}

OSErr CloseMovieFile(int16_t resRefNum) {
    auto found = openFiles().find(resRefNum);
    if (found == openFiles().end()) return done(paramErr);
    OSErr err = noErr;
    // Closing completes the file. The movie may still hold the writer, but its Append then fails
    // with couldNotResolveDataRef.
    if (found->second.writer) err = found->second.writer->Close();
    // The number is freed even when Close reports an error, so the call can't be repeated for it.
    openFiles().erase(found);
    return done(err);
}

// The name is an output, emptied by a length byte of 0, and resId is set to -1; the three outputs
// after the reference number may be null. The movie's samples are read by path, so it stays usable
// after CloseMovieFile.
OSErr NewMovieFromFile(Movie* movie, int16_t resRefNum, int16_t* resId, StringPtr resName, int16_t,
                       Boolean* dataRefWasChanged) {
    if (movie) *movie = nullptr;
    if (movie == nullptr) return done(paramErr);
    if (!qtl::MoviesStarted()) return done(movieToolboxUninitialized);
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        const OpenFile* file = openFile(resRefNum);
        if (file == nullptr) return paramErr;
        qtl::MovieData data;
        if (OSErr err = qtl::ReadMovie(qtl::SourceOfFile(file->path), &data)) return err;
        *movie = qtl::NewMovieOf(std::move(data));
        if (resId) *resId = -1;  // the movie in the file's data
        if (resName) resName[0] = 0;
        if (dataRefWasChanged) *dataRefWasChanged = 0;
        return noErr;
    }));
}

OSErr AddMovieResource(Movie movie, int16_t resRefNum, int16_t* resId, ConstStr255Param) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return done(invalidMovie);
    const OpenFile* file = openFile(resRefNum);
    if (file == nullptr) return done(paramErr);
    // A number from OpenMovieFile has no writer, so a movie can be added only to a file made by
    // CreateMovieFile that is still open.
    if (!file->writer || !file->writer->IsOpen()) return done(permErr);
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        // The file holds the movie's samples only: every edit shows its
        // track's own media, whose samples were written to this file.
        for (const auto& t : m->tracks) {
            const auto& media = t->data.media;
            if (!media) continue;
            // A media without samples passes whatever its source, as it refers to no bytes in the
            // file.
            if (media->sampleCount > 0 && media->source != file->writer->Source()) return paramErr;
            for (const qtl::Edit& e : t->data.edits) {
                // Edits with a negative media time are gaps and need no samples, so their media
                // isn't compared.
                if (e.mediaTime >= 0 && e.media != media) return paramErr;
            }
        }
        // May be called again after further edits: the writer puts the new atom in place of the
        // old one.
        if (OSErr err = file->writer->WriteMovie(qtl::MovieAtom(qtl::DataOf(m)))) return err;
        if (resId) *resId = -1;
        return noErr;
    }));
}

// Returns a new movie that reads from the new file; the caller owns it and disposes of it apart
// from the original, which isn't changed.
Movie FlattenMovieData(Movie movie, int32_t, const FSSpec* file, OSType, ScriptCode,
                       int32_t createFlags) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return fail<Movie>(invalidMovie, nullptr);
    if (file == nullptr) return fail<Movie>(paramErr, nullptr);
    if (!qtl::MoviesStarted()) return fail<Movie>(movieToolboxUninitialized, nullptr);
    Movie made = nullptr;
    OSErr err = qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        const std::string path = qtl::PathOf(*file);
        if (path.empty()) return fnfErr;
        const bool replace = (createFlags & createMovieFileDeleteCurFile) != 0;
        // Checked only when replacing, since otherwise an existing file makes the creation fail
        // before it is touched. The edits are checked and not just the tracks' media, because an
        // edit may show another table's samples.
        if (replace) {
            // Replacing a file the movie's samples come from would lose them.
            for (const auto& t : m->tracks) {
                for (const qtl::Edit& e : t->data.edits) {
                    if (e.media && e.media->source &&
                        qtl::SameFile(e.media->source->Path(), path)) {
                        return paramErr;
                    }
                }
            }
        }
        qtl::MovieData written;
        if (OSErr e = qtl::WriteSelfContained(qtl::DataOf(m), path, replace, &written)) return e;
        made = qtl::NewMovieOf(std::move(written));
        return noErr;
    });
    qtl::SetMoviesError(err);
    return made;
}

void DisposeMovie(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    // Stopped first, while the movie is still registered and whole.
    if (m->playing) qtl::SetPlaying(m, false);
    disposeMovie(m);
    done(noErr);
}

// ---- tracks and media ----

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return fail<Track>(invalidMovie, nullptr);
    if (width < 0 || height < 0) return fail<Track>(paramErr, nullptr);
    Track made = qtl::Guarded<Track>(nullptr, [&]() -> Track {
        qtl::TrackData data;
        data.width = width;
        data.height = height;
        data.volume = volume;
        return qtl::AddTrack(m, std::move(data));
    });
    if (made == nullptr) return fail<Track>(memFullErr, nullptr);
    // The first track with a size gives an empty box its size; a box that is already set, by
    // SetMovieBox for instance, is kept.
    if (m->box.right - m->box.left == 0 && m->box.bottom - m->box.top == 0) {
        m->box = Rect{0, 0, static_cast<int16_t>(height >> 16), static_cast<int16_t>(width >> 16)};
    }
    return fail<Track>(noErr, made);
}

Media NewTrackMedia(Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType) {
    OpaqueTrack* t = qtl::LiveTrack(track);
    if (t == nullptr) return fail<Media>(invalidTrack, nullptr);
    if (mediaType != kVideoMedia && mediaType != kSoundMedia) {
        return fail<Media>(cantFindHandler, nullptr);
    }
    // Samples go into the movie's own file; other data references are not
    // served.
    if (dataRef != nullptr) return fail<Media>(couldNotResolveDataRef, nullptr);
    // A track has at most one media; a second request fails and leaves the first in place.
    if (scale <= 0 || t->media) return fail<Media>(paramErr, nullptr);
    OpaqueMovie* m = t->movie;
    Media made = qtl::Guarded<Media>(nullptr, [&]() -> Media {
        auto table = std::make_shared<qtl::SampleTable>();
        table->mediaType = mediaType;
        table->scale = scale;
        // Gives the table the source that AddMediaSample and AddMovieResource compare with. In a
        // movie without a writer it stays unset and adding samples is refused.
        if (m->writer) table->source = m->writer->Source();
        auto media = std::make_unique<OpaqueMedia>();
        media->track = t;
        // Registered before the track is changed, so that if the insertion throws the track still
        // has no media.
        registry().media.insert(media.get());
        t->media = std::move(media);
        t->data.media = std::move(table);
        return t->media.get();
    });
    if (made == nullptr) return fail<Media>(memFullErr, nullptr);
    // A new video scale may change the movie's scale, so times the caller worked out earlier in
    // the old scale no longer fit.
    if (mediaType == kVideoMedia) qtl::UpdateTimeScale(m);
    ++m->version;
    return fail<Media>(noErr, made);
}

OSErr BeginMediaEdits(Media media) {
    OpaqueMedia* md = qtl::LiveMedia(media);
    if (md == nullptr) return done(invalidMedia);
    md->editing = true;
    return done(noErr);
}

OSErr EndMediaEdits(Media media) {
    OpaqueMedia* md = qtl::LiveMedia(media);
    if (md == nullptr) return done(invalidMedia);
    md->editing = false;
    return done(noErr);
}

OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size,
                     TimeValue durationPerSample, SampleDescriptionHandle description,
                     int32_t sampleCount, int16_t flags, TimeValue* sampleTime) {
    OpaqueMedia* md = qtl::LiveMedia(media);
    if (md == nullptr) return done(invalidMedia);
    // Set for each live media, because AddTrack and NewTrackMedia create the media object only
    // along with a table.
    qtl::SampleTable& table = *md->track->data.media;
    OpaqueMovie* m = md->track->movie;
    // The bytes must divide evenly among the samples and lie inside the handle. The sum is made in
    // 64 bits so that a large offset and size can't wrap round and pass.
    if (!qtl::IsHandle(data) || offset < 0 || size == 0 || sampleCount <= 0 ||
        size % static_cast<uint32_t>(sampleCount) != 0 ||
        uint64_t{static_cast<uint32_t>(offset)} + size >
            static_cast<uint64_t>(std::max(GetHandleSize(data), 0))) {
        return done(paramErr);
    }
    if (durationPerSample <= 0) return done(invalidDuration);
    const auto count = static_cast<uint32_t>(sampleCount);
    // For example, 8820 bytes holding 2205 samples make 4 bytes each.
    const uint32_t each = size / count;
    // Keeps the counters from overflowing. One call adds less than 2^31 samples of less than 2^31
    // units, so under 2^62, and a table of up to 2^62 stays below 2^63.
    if (table.sampleCount > std::numeric_limits<uint32_t>::max() - count ||
        table.Duration() > (int64_t{1} << 62)) {
        return done(paramErr);
    }
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        qtl::SampleDescription d;
        // Checked before anything is written, so a rejected description leaves no bytes in the
        // file.
        if (OSErr err = describedSample(table.mediaType, description, &d)) return err;
        if (table.mediaType == kSoundMedia) {
            const uint32_t frame = pcmFrameBytes(d);
            // For plain sound a sample is one frame over all channels: 16-bit stereo needs 4 bytes
            // each. Other formats give 0 and aren't checked.
            if (frame != 0 && frame != each) return paramErr;
        }
        // Written at once into the movie's file; only the table is kept.
        if (!m->writer || !table.source || table.source != m->writer->Source()) {
            return couldNotResolveDataRef;
        }
        uint64_t at = 0;
        if (OSErr err = m->writer->Append(*data + offset, size, &at)) return err;
        // Taken before the table grows, because the old end is where the new samples start; it is
        // what the caller gets as sampleTime.
        const int64_t start = table.Duration();
        const uint32_t index = table.AddDescription(std::move(d));
        // Each call makes one chunk, since its samples lie together at `at`.
        table.Append(at, count, each, static_cast<uint32_t>(durationPerSample), index,
                     (flags & mediaSampleNotSync) == 0);
        if (sampleTime) *sampleTime = clampTime(start);
        ++m->version;
        return noErr;
    }));
}

TimeValue GetMediaDuration(Media media) {
    OpaqueMedia* md = qtl::LiveMedia(media);
    if (md == nullptr) return fail<TimeValue>(invalidMedia, 0);
    return fail<TimeValue>(noErr, clampTime(md->track->data.media->Duration()));
}

// Adds an edit that refers to the media; no samples are copied. Inserting in the middle moves what
// follows later, and a start past the track's end leaves a gap before the edit.
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed rate) {
    OpaqueTrack* t = qtl::LiveTrack(track);
    if (t == nullptr) return done(invalidTrack);
    if (!t->data.media) return done(invalidMedia);
    // Edits play at the normal rate only.
    if (rate != qtl::kRateOne || mediaTime < 0 || trackStart < -1) return done(paramErr);
    const auto& media = t->data.media;
    // Added in 64 bits, as two large TimeValues could overflow 32. The piece must lie wholly
    // inside the samples added so far.
    if (mediaDuration < 0 || int64_t{mediaTime} + mediaDuration > media->Duration()) {
        return done(invalidDuration);
    }
    if (mediaDuration == 0) return done(noErr);
    OpaqueMovie* m = t->movie;
    return done(qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        qtl::Edit edit;
        // Rounded up so that a short piece keeps some length: 22050 units at 44100 become 300 at
        // 600, while a single unit, about 0.014, becomes 1.
        edit.duration = qtl::ScaleTime(mediaDuration, media->scale, m->scale, true);
        edit.mediaTime = mediaTime;
        edit.media = media;
        // A start of -1 means the end of the track, so repeated calls put pieces one after
        // another.
        const int64_t at = trackStart == -1 ? qtl::EditsDuration(t->data.edits) : trackStart;
        qtl::InsertEdits(&t->data.edits, at, {edit}, m->scale);
        ++m->version;
        return noErr;
    }));
}

// ---- the movie's scale and box ----

TimeScale GetMovieTimeScale(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return fail<TimeScale>(invalidMovie, 0);
    return fail<TimeScale>(noErr, m->scale);
}

TimeValue GetMovieDuration(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return fail<TimeValue>(invalidMovie, 0);
    // In the movie's time scale, which adding video media can change, so read both again after
    // that.
    return fail<TimeValue>(noErr, clampTime(qtl::MovieDuration(m)));
}

void GetMovieBox(Movie movie, Rect* box) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    if (box == nullptr) return (void)done(paramErr);
    *box = m->box;
    done(noErr);
}

void SetMovieBox(Movie movie, const Rect* box) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    // An empty box is accepted, but not one whose sides are swapped; on failure the old box stays.
    if (box == nullptr || box->right < box->left || box->bottom < box->top) {
        return (void)done(paramErr);
    }
    m->box = *box;
    done(noErr);
}

}  // extern "C"
