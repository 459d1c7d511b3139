// The Movie Toolbox's objects inside the layer: movies, their tracks and
// media, the files they are written to and read from, and what the movie
// controller shares with them (time, playing, drawing, editing).
#pragma once

#include "Internal.h"
#include "MovieFileFormat.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace qtl {

// The file that CreateMovieFile makes: its samples are written as they
// come, into an mdat that grows at the end of the file; WriteMovie puts the
// movie atom after them and gives the mdat its size.
class MovieFileWriter {
public:
    static OSErr Create(const std::string& path, bool replace,
                        std::shared_ptr<MovieFileWriter>* writer);
    ~MovieFileWriter();
    MovieFileWriter(const MovieFileWriter&) = delete;
    MovieFileWriter& operator=(const MovieFileWriter&) = delete;

    // Writes sample bytes at the end of the mdat; *offset: where they went.
    OSErr Append(const void* data, size_t size, uint64_t* offset);
    OSErr WriteMovie(const std::vector<uint8_t>& movieAtom);
    // Ends writing; without a movie atom the file still ends with its mdat.
    OSErr Close();
    bool IsOpen() const { return file_ != reinterpret_cast<void*>(-1); }
    const std::string& Path() const { return path_; }
    // The samples written, read back by path.
    const std::shared_ptr<SampleSource>& Source() const { return source_; }

private:
    MovieFileWriter() = default;
    void* file_ = reinterpret_cast<void*>(-1);  // a Windows file handle
    std::string path_;
    std::shared_ptr<SampleSource> source_;
    uint64_t end_ = 0;
    bool movieWritten_ = false;
};

std::shared_ptr<SampleSource> SourceOfFile(const std::string& path);
// noErr when the file exists and can be opened for reading (and writing).
OSErr CheckFileAccess(const std::string& path, bool write);
bool SameFile(const std::string& a, const std::string& b);
// Writes the movie as a file of its own: its samples copied into the
// file's mdat. A file that cannot be finished is removed. *written: the
// movie as the file holds it, reading from it.
OSErr WriteSelfContained(const MovieData& movie, const std::string& path, bool replace,
                         MovieData* written);

}  // namespace qtl

struct OpaqueMedia {
    OpaqueTrack* track;
    bool editing = false;
};

struct OpaqueTrack {
    OpaqueMovie* movie = nullptr;
    qtl::TrackData data;
    std::unique_ptr<OpaqueMedia> media;
    // The frame decoded last, drawn again while the same sample shows.
    const qtl::SampleTable* decodedMedia = nullptr;
    uint32_t decodedSample = 0;
    std::vector<uint8_t> decoded;
    int32_t decodedWidth = 0;
    int32_t decodedHeight = 0;
};

struct OpaqueMovie {
    TimeScale scale = 600;
    uint32_t created = 0;
    std::vector<std::unique_ptr<OpaqueTrack>> tracks;
    Rect box{};
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;

    // Time: `time` while stopped; while playing, the time at `since`.
    int64_t time = 0;
    bool playing = false;
    std::chrono::steady_clock::time_point since;
    int64_t selectionStart = 0;
    int64_t selectionEnd = 0;

    // The file the movie's new samples go to (CreateMovieFile's).
    std::shared_ptr<qtl::MovieFileWriter> writer;

    // Changes with every change of the edits or samples, so that what is
    // derived from them (the sample start times, what was drawn) is made
    // again.
    uint64_t version = 1;
    uint64_t startsVersion = 0;
    std::vector<int64_t> videoStarts;
    struct Drawn {
        CGrafPtr port = nullptr;
        Rect box{};
        std::vector<qtl::ShownSample> shown;
        uint64_t version = 0;
    } drawn;

    // A controller that wants to know when the movie starts or stops.
    void (*playingChanged)(void* context) = nullptr;
    void* playingContext = nullptr;
};

namespace qtl {

// The object if it is live, else null.
OpaqueMovie* LiveMovie(Movie movie);
OpaqueTrack* LiveTrack(Track track);
OpaqueMedia* LiveMedia(Media media);

// A new movie of these tracks, drawn into the current port.
OpaqueMovie* NewMovieOf(MovieData data);
std::vector<OpaqueMovie*> LiveMovies();
// A new track at the end of the movie's tracks; RemoveTracksFrom disposes
// of the tracks from index `first` on.
OpaqueTrack* AddTrack(OpaqueMovie* movie, TrackData data);
void RemoveTracksFrom(OpaqueMovie* movie, size_t first);
// Puts the movie on the time scale its video media ask for (MovieScaleFor).
void UpdateTimeScale(OpaqueMovie* movie);
// The movie's tracks and edits; the samples are shared, not copied.
MovieData DataOf(const OpaqueMovie* movie);
int64_t MovieDuration(const OpaqueMovie* movie);
// The box of a movie's first video track: (0, 0, height, width).
Rect NaturalBox(const OpaqueMovie* movie);

// ---- time (MoviesTime.cpp) ----
// The current time; a playing movie that reached its end stops there.
int64_t CurrentTime(OpaqueMovie* movie);
void SetTime(OpaqueMovie* movie, int64_t t);
void SetPlaying(OpaqueMovie* movie, bool playing);
// The times at which a video frame starts, ascending.
const std::vector<int64_t>& VideoStartTimes(OpaqueMovie* movie);
// Steps frames from the one shown now (back when negative), clamped to the
// first and last frame; stops the movie.
void StepFrames(OpaqueMovie* movie, int32_t frames);
// Draws the frame at the current time into the movie's port, unless that
// frame was drawn there last and force is false.
void DrawMovie(OpaqueMovie* movie, bool force);

// ---- editing (MoviesEdit.cpp) ----
// A new movie of the time range from..to, showing the same samples.
OpaqueMovie* CopyMovieRange(OpaqueMovie* movie, int64_t from, int64_t to);
void ClearMovieRange(OpaqueMovie* movie, int64_t from, int64_t to);
// Inserts the tracks of `source` at time `at`: each into the first track of
// the same media type not yet given one, or into a new track; the other
// tracks get as much empty time. Gives the time inserted.
int64_t PasteMovie(OpaqueMovie* movie, const MovieData& source, int64_t at);
// The movie PutMovieOnScrap kept, with no tracks when there is none.
const MovieData& ScrapMovie();

// What an edit changes, so that it can be undone.
struct MovieEditState {
    std::vector<std::pair<OpaqueTrack*, std::vector<Edit>>> edits;
    size_t trackCount = 0;
    TimeScale scale = 600;
    int64_t selectionStart = 0;
    int64_t selectionEnd = 0;
    int64_t time = 0;
};
MovieEditState SaveEditState(OpaqueMovie* movie);
void RestoreEditState(OpaqueMovie* movie, const MovieEditState& state);

}  // namespace qtl
