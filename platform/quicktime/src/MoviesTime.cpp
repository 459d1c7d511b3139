// A movie's time and playing, its frames (the times at which they start,
// stepping between them) and its drawing into its port.
#include "MovieFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

OSErr done(OSErr err) {
    qtl::SetMoviesError(err);
    return err;
}

TimeValue clampTime(int64_t t) {
    return static_cast<TimeValue>(
        std::clamp<int64_t>(t, -1, std::numeric_limits<TimeValue>::max()));
}

void notifyPlaying(OpaqueMovie* movie) {
    if (movie->playingChanged) movie->playingChanged(movie->playingContext);
}

// The frame of one track at the movie's time: decoded once per sample.
bool decodedFrame(OpaqueTrack* track, const qtl::ShownSample& shown) {
    if (track->decodedMedia == shown.media && track->decodedSample == shown.sample &&
        !track->decoded.empty()) {
        return true;
    }
    track->decodedMedia = nullptr;
    const qtl::SampleTable& media = *shown.media;
    if (!media.source || media.chunks.empty()) return false;
    const uint32_t size = media.SizeOf(shown.sample);
    std::vector<uint8_t> bytes(size);
    if (!media.source->Read(media.OffsetOf(shown.sample), bytes.data(), bytes.size())) return false;
    const auto& description =
        media.descriptions[media.chunks[media.ChunkOf(shown.sample)].description];
    ImageDescription d{};
    std::memcpy(&d, description.record.data(), sizeof d);
    std::vector<uint8_t> argb;
    if (qtl::Decompress(d, bytes.data(), bytes.size(), &argb) != noErr) return false;
    if (argb.size() < static_cast<size_t>(d.width) * d.height * 4) return false;
    track->decoded = std::move(argb);
    track->decodedWidth = d.width;
    track->decodedHeight = d.height;
    track->decodedMedia = shown.media;
    track->decodedSample = shown.sample;
    return true;
}

// The time whose frame shows at t: the end of a movie shows its last frame.
int64_t shownAt(const OpaqueMovie* movie, int64_t t) {
    const int64_t duration = qtl::MovieDuration(movie);
    return t >= duration && duration > 0 ? duration - 1 : t;
}

// The times, ascending, at which the tracks of these media types (all
// with none given) start showing a new sample.
std::vector<int64_t> startTimes(const OpaqueMovie* movie, int16_t typeCount, const OSType* types) {
    std::vector<int64_t> times;
    for (const auto& track : movie->tracks) {
        if (!track->data.media) continue;
        const OSType type = track->data.media->mediaType;
        if (typeCount > 0 && std::find(types, types + typeCount, type) == types + typeCount) {
            continue;
        }
        qtl::SampleStartTimes(track->data.edits, movie->scale, &times);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

namespace qtl {

int64_t CurrentTime(OpaqueMovie* movie) {
    if (!movie->playing) return movie->time;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - movie->since).count();
    const int64_t duration = MovieDuration(movie);
    int64_t t = movie->time + ScaleTime(elapsed, 1000, movie->scale, false);
    if (t >= duration) {
        movie->time = duration;
        movie->playing = false;
        notifyPlaying(movie);
        return duration;
    }
    return t;
}

void SetTime(OpaqueMovie* movie, int64_t t) {
    movie->time = std::clamp<int64_t>(t, 0, MovieDuration(movie));
    movie->since = Clock::now();
    movie->drawn = {};  // drawn again at the next task, even the same frame
}

void SetPlaying(OpaqueMovie* movie, bool playing) {
    if (movie->playing == playing) return;
    movie->time = CurrentTime(movie);
    movie->since = Clock::now();
    // A movie at its end has nothing left to play.
    movie->playing = playing && movie->time < MovieDuration(movie);
    if (movie->playing == playing) notifyPlaying(movie);
}

const std::vector<int64_t>& VideoStartTimes(OpaqueMovie* movie) {
    if (movie->startsVersion != movie->version) {
        movie->videoStarts = startTimes(movie, 1, &kVideoMedia);
        movie->startsVersion = movie->version;
    }
    return movie->videoStarts;
}

void StepFrames(OpaqueMovie* movie, int32_t frames) {
    SetPlaying(movie, false);
    const std::vector<int64_t>& starts = VideoStartTimes(movie);
    if (starts.empty()) return;
    // The frame shown now: the last that starts at or before the time.
    const auto shown = std::upper_bound(starts.begin(), starts.end(), CurrentTime(movie));
    const int64_t index = static_cast<int64_t>(shown - starts.begin()) - 1;
    const int64_t target =
        std::clamp<int64_t>(index + frames, 0, static_cast<int64_t>(starts.size()) - 1);
    SetTime(movie, starts[static_cast<size_t>(target)]);
}

void DrawMovie(OpaqueMovie* movie, bool force) {
    if (!LivePort(movie->port) || movie->box.right <= movie->box.left ||
        movie->box.bottom <= movie->box.top) {
        return;
    }
    const int64_t t = shownAt(movie, CurrentTime(movie));
    std::vector<std::pair<OpaqueTrack*, ShownSample>> frames;
    std::vector<ShownSample> shown;
    for (const auto& track : movie->tracks) {
        ShownSample s;
        if (track->data.media && track->data.media->mediaType == kVideoMedia &&
            SampleAtTime(track->data.edits, movie->scale, t, &s)) {
            frames.emplace_back(track.get(), s);
            shown.push_back(s);
        }
    }
    auto& drawn = movie->drawn;
    const bool same = drawn.port == movie->port && sameRect(drawn.box, movie->box) &&
                      drawn.version == movie->version && drawn.shown.size() == shown.size() &&
                      std::equal(shown.begin(), shown.end(), drawn.shown.begin(),
                                 [](const ShownSample& a, const ShownSample& b) {
                                     return a.media == b.media && a.sample == b.sample;
                                 });
    if (same && !force) return;
    for (auto& [track, s] : frames) {
        if (decodedFrame(track, s)) {
            DrawPixels(movie->port, movie->box, track->decoded.data(), track->decodedWidth,
                       track->decodedHeight, track->decodedWidth * 4);
        }
    }
    drawn.port = movie->port;
    drawn.box = movie->box;
    drawn.shown = std::move(shown);
    drawn.version = movie->version;
}

}  // namespace qtl

extern "C" {

void StartMovie(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    qtl::SetPlaying(m, true);
    done(noErr);
}

void StopMovie(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    qtl::SetPlaying(m, false);
    done(noErr);
}

void GoToBeginningOfMovie(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    qtl::SetTime(m, 0);
    done(noErr);
}

void GoToEndOfMovie(Movie movie) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    qtl::SetTime(m, qtl::MovieDuration(m));
    qtl::CurrentTime(m);  // a playing movie stops at its end
    done(noErr);
}

TimeValue GetMovieTime(Movie movie, TimeRecord* now) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) {
        done(invalidMovie);
        return 0;
    }
    const int64_t t = qtl::CurrentTime(m);
    if (now) {
        now->value = t;
        now->scale = m->scale;
        now->base = nullptr;
    }
    done(noErr);
    return clampTime(t);
}

void SetMovieTimeValue(Movie movie, TimeValue t) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    qtl::SetTime(m, t);
    done(noErr);
}

// The next (or, at a negative rate, the previous) time after t at which a
// track of the given media types starts a new sample: for video every
// frame, for sound the start of each edit; -1 when there is none that a
// TimeValue can hold.
void GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t mediaTypeCount,
                                 const OSType* mediaTypes, TimeValue t, Fixed rate, TimeValue* next,
                                 TimeValue* duration) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    if (next == nullptr || mediaTypeCount < 0 || (mediaTypeCount > 0 && mediaTypes == nullptr)) {
        return (void)done(paramErr);
    }
    OSErr err = qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        // Video alone, as Glimsey asks, comes from the movie's own list.
        const bool video =
            mediaTypeCount > 0 && std::all_of(mediaTypes, mediaTypes + mediaTypeCount,
                                              [](OSType t) { return t == qtl::kVideoMedia; });
        std::vector<int64_t> others;
        if (!video) others = startTimes(m, mediaTypeCount, mediaTypes);
        const std::vector<int64_t>& times = video ? qtl::VideoStartTimes(m) : others;
        const bool edgeOK = (flags & nextTimeEdgeOK) != 0;
        const int64_t end = qtl::MovieDuration(m);
        int64_t found = -1;
        auto at = times.end();
        if (rate >= 0) {
            at = edgeOK ? std::lower_bound(times.begin(), times.end(), int64_t{t})
                        : std::upper_bound(times.begin(), times.end(), int64_t{t});
        } else {
            auto before = edgeOK ? std::upper_bound(times.begin(), times.end(), int64_t{t})
                                 : std::lower_bound(times.begin(), times.end(), int64_t{t});
            if (before != times.begin()) at = before - 1;
        }
        // A time past what a TimeValue holds is none the caller can go to:
        // cut down to the largest TimeValue it would be no later than t.
        // For the caller the movie ends there, as after its last frame.
        if (at != times.end() && *at <= std::numeric_limits<TimeValue>::max()) found = *at;
        *next = clampTime(found);
        if (duration) {
            const int64_t following = found < 0 ? found : (at + 1 != times.end() ? *(at + 1) : end);
            *duration = found < 0 ? 0 : clampTime(following - found);
        }
        return noErr;
    });
    if (err) *next = -1;
    done(err);
}

PicHandle GetMoviePict(Movie movie, TimeValue t) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) {
        done(invalidMovie);
        return nullptr;
    }
    PicHandle picture = qtl::Guarded<PicHandle>(nullptr, [&]() -> PicHandle {
        const int64_t at = shownAt(m, t);
        for (const auto& track : m->tracks) {
            qtl::ShownSample s;
            if (track->data.media && track->data.media->mediaType == qtl::kVideoMedia &&
                qtl::SampleAtTime(track->data.edits, m->scale, at, &s) &&
                decodedFrame(track.get(), s)) {
                return qtl::NewPixelPicture(track->decoded.data(), track->decodedWidth,
                                            track->decodedHeight, track->decodedWidth * 4);
            }
        }
        return nullptr;
    });
    done(noErr);
    return picture;
}

void GetMovieGWorld(Movie movie, CGrafPtr* port, GDHandle* device) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    if (port) *port = m->port;
    if (device) *device = m->device;
    done(noErr);
}

void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    // No port: the current one, as QuickTime does.
    m->port = port ? port : qtl::CurrentPort();
    m->device = port ? device : (m->port ? &m->port->device : nullptr);
    m->drawn = {};
    done(noErr);
}

// Brings a movie (or, given none, every movie) up to date in its port.
void MoviesTask(Movie movie, int32_t) {
    if (movie == nullptr) {
        const bool drawn = qtl::Guarded([&] {
            for (OpaqueMovie* m : qtl::LiveMovies()) qtl::DrawMovie(m, false);
        });
        return (void)done(drawn ? noErr : memFullErr);
    }
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) return (void)done(invalidMovie);
    done(qtl::Guarded([&] { qtl::DrawMovie(m, false); }) ? noErr : memFullErr);
}

}  // extern "C"
