// Editing a movie by its edits: copying, clearing and inserting time
// ranges (the samples stay where they are and are shared), the movie kept
// by PutMovieOnScrap, and the state an edit changes, for undoing it.
#include "MovieFile.h"

#include <algorithm>

namespace {

// Each operation reads or rewrites the tracks' edit lists, with positions counted in the movie's
// own time scale, while the media is passed on by sharing. PutMovieOnScrap fills one process-wide
// movie, ScrapMovie hands it out, and PasteMovie can take it as its source. Every change to a
// movie raises its version, on which the cached frame starts and the redraw check depend.
// SaveEditState has to run before an edit for RestoreEditState to undo it.
qtl::MovieData& scrap() {
    static auto* s = new qtl::MovieData;  // lives until the process ends
    return *s;
}

}  // namespace

namespace qtl {

OpaqueMovie* CopyMovieRange(OpaqueMovie* movie, int64_t from, int64_t to) {
    MovieData data;
    data.scale = movie->scale;
    for (const auto& t : movie->tracks) {
        if (!t->data.media) continue;
        TrackData copy;
        copy.width = t->data.width;
        copy.height = t->data.height;
        copy.volume = t->data.volume;
        copy.media = t->data.media;
        copy.edits = CopyEdits(t->data.edits, from, to, movie->scale);
        // A track with nothing in the range is left out, so the new movie may have no tracks.
        if (!copy.edits.empty()) data.tracks.push_back(std::move(copy));
    }
    return NewMovieOf(std::move(data));
}

void ClearMovieRange(OpaqueMovie* movie, int64_t from, int64_t to) {
    for (const auto& t : movie->tracks) RemoveEdits(&t->data.edits, from, to, movie->scale);
    ++movie->version;
}

int64_t PasteMovie(OpaqueMovie* movie, const MovieData& source, int64_t at) {
    int64_t sourceDuration = 0;
    for (const TrackData& t : source.tracks) {
        sourceDuration = std::max(sourceDuration, EditsDuration(t.edits));
    }
    const int64_t inserted = ScaleTime(sourceDuration, source.scale, movie->scale, true);
    if (inserted <= 0) return 0;

    std::vector<const OpaqueTrack*> given;
    for (const TrackData& from : source.tracks) {
        if (!from.media) continue;
        std::vector<Edit> edits = from.edits;
        RescaleEdits(&edits, source.scale, movie->scale);
        const int64_t length = EditsDuration(edits);
        // Shorter tracks are filled up with a gap so that all push later material back equally:
        // beside 1000 units of video, 800 of sound gets a gap of 200.
        if (length < inserted) {
            Edit gap;
            gap.duration = inserted - length;
            edits.push_back(gap);
        }
        OpaqueTrack* into = nullptr;
        for (const auto& t : movie->tracks) {
            // Each track takes at most one source track: with two sound tracks pasted into a movie
            // that has one, the second gets a new track.
            if (t->data.media && t->data.media->mediaType == from.media->mediaType &&
                std::find(given.begin(), given.end(), t.get()) == given.end()) {
                into = t.get();
                break;
            }
        }
        if (into == nullptr) {
            TrackData made;
            made.width = from.width;
            made.height = from.height;
            made.volume = from.volume;
            made.media = from.media;
            into = AddTrack(movie, std::move(made));
        }
        InsertEdits(&into->data.edits, at, edits, movie->scale);
        given.push_back(into);
    }
    // The other tracks make room, so that they stay in step after `at`.
    for (const auto& t : movie->tracks) {
        if (std::find(given.begin(), given.end(), t.get()) != given.end()) continue;
        // A track that ends at or before the insertion point has nothing to move.
        if (EditsDuration(t->data.edits) <= at) continue;
        Edit gap;
        gap.duration = inserted;
        InsertEdits(&t->data.edits, at, {gap}, movie->scale);
    }
    ++movie->version;
    // UpdateTimeScale can change the scale, so the length is converted for the caller: 300 at
    // scale 600 is returned as 600 if the scale becomes 1200.
    const TimeScale before = movie->scale;
    UpdateTimeScale(movie);
    return ScaleTime(inserted, before, movie->scale, true);
}

// The reference is to the shared movie itself, so the next PutMovieOnScrap changes what it shows.
const MovieData& ScrapMovie() {
    return scrap();
}

MovieEditState SaveEditState(OpaqueMovie* movie) {
    MovieEditState state;
    for (const auto& t : movie->tracks) state.edits.emplace_back(t.get(), t->data.edits);
    state.trackCount = movie->tracks.size();
    state.scale = movie->scale;
    state.selectionStart = movie->selectionStart;
    state.selectionEnd = movie->selectionEnd;
    state.time = CurrentTime(movie);
    return state;
}

void RestoreEditState(OpaqueMovie* movie, const MovieEditState& state) {
    RemoveTracksFrom(movie, state.trackCount);
    for (const auto& [track, edits] : state.edits) {
        for (const auto& t : movie->tracks) {
            // The saved pointer is only compared, so a track that has since gone is skipped.
            if (t.get() == track) t->data.edits = edits;
        }
    }
    movie->scale = state.scale;
    movie->selectionStart = state.selectionStart;
    movie->selectionEnd = state.selectionEnd;
    // This comes after the edits and scale because SetTime clamps to the movie's duration: time
    // 800 would be cut to 600 while the edits were still that short.
    SetTime(movie, state.time);
    ++movie->version;
}

}  // namespace qtl

extern "C" OSErr PutMovieOnScrap(Movie movie, int32_t) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr) {
        qtl::SetMoviesError(invalidMovie);
        return invalidMovie;
    }
    const OSErr err = qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        // DataOf finishes before the assignment starts, so if it throws, the previous scrap is
        // kept.
        scrap() = qtl::DataOf(m);
        return noErr;
    });
    qtl::SetMoviesError(err);
    return err;
}
