// Writing one movie at a time: Vorn starts a movie file of a size and frame
// rate, adds frames that its drawing routine paints into Glimsey's bitmap,
// optionally adds uncompressed sound, and finishes the file, flattening it
// into a self-contained ".mov" file when asked. Also the open-file dialog
// for movies.
#include "Glimsey.h"
#include "GlimseyCore.h"
#include "GlimseyRecords.h"
#include "QuickTimeGlue.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace glimsey {
namespace {

constexpr OSType kMovieCreator = FOUR_CHAR_CODE("TVOD");
constexpr OSType kVideoMediaType = FOUR_CHAR_CODE("vide");
constexpr OSType kSoundMediaType = FOUR_CHAR_CODE("soun");
constexpr OSType kRawSoundFormat = FOUR_CHAR_CODE("raw ");
constexpr OSType kCompressionComponent = FOUR_CHAR_CODE("scdi");
constexpr OSType kImageCompression = FOUR_CHAR_CODE("imag");
constexpr Fixed kNormalRate = 0x00010000;
constexpr int16_t kFullVolume = 0x100;
constexpr ScriptCode kSystemScript = -1;
constexpr char kResourceFileSuffix[] = ".#Res";

// The compression settings: set to the defaults when the first movie is
// started, then kept (and changed by the compression dialog) until the
// library is unloaded.
struct CompressionSettings {
    bool set = false;
    SCSpatialSettings spatial{};
    SCTemporalSettings temporal{};
};
CompressionSettings gSettings;

MovieWriteState* gMovie = nullptr;

void SetDefaultCompressionSettings() {
    if (gSettings.set) return;
    gSettings.spatial = {FOUR_CHAR_CODE("rpza"), nullptr, 0, codecHighQuality};
    gSettings.temporal = {codecHighQuality, FixedOfFrames(10), 0};
    gSettings.set = true;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string PathOfSpec(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// The working file of a flattened movie is a name of Glimsey's own in the
// movie's folder, never P (the asked path without ".mov"), which may be a
// file of the user's: "~" and four hexadecimal digits, no longer than the
// name of P + ".mov", so that it fits wherever that does. A name is taken
// only when neither it nor its resource file is there; CreateMovieFile
// without replacing then claims it.
constexpr int kWorkingNameTries = 64;

std::string WorkingNameCandidate(const std::string& moviePath, uint32_t n) {
    const size_t cut = moviePath.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : moviePath.substr(0, cut + 1);
    char name[8];
    std::snprintf(name, sizeof name, "~%04X", static_cast<unsigned>(n & 0xFFFF));
    return folder + name;
}

// Creates the movie file of a flattened movie under a fresh working name.
OSErr CreateWorkingMovieFile(MovieWriteState& s) {
    const std::string target = PathOfSpec(s.fileSpec);
    uint32_t n = GetTickCount() ^ (GetCurrentProcessId() << 8);
    OSErr err = dupFNErr;
    for (int i = 0; i < kWorkingNameTries && err == dupFNErr; ++i, ++n) {
        const std::string working = WorkingNameCandidate(target, n);
        if (FileExists(working) || FileExists(working + kResourceFileSuffix)) continue;
        FSSpec spec;
        MakeFileSpec(working, &spec);
        err = CreateMovieFile(&spec, kMovieCreator, 0, 0, &s.fileRefNum, &s.movie);
        if (!err) s.workingSpec = spec;
    }
    return err;
}

// The working file of a flattened movie that was not flattened takes the
// name the caller was given (P) when no file has it; else it keeps its own.
void SettleWorkingFile(const FSSpec& working, const FSSpec& asked) {
    const std::string from = PathOfSpec(working), to = PathOfSpec(asked);
    if (from.empty() || from == to || !FileExists(from)) return;
    MoveFileA(from.c_str(), to.c_str());  // fails, keeping both, when P exists
}

// Releases everything of the movie being written; an open movie file is
// closed (it stays on disk, a flattened movie's under the name the caller
// was given when that is free).
void ReleaseMovieWriteState() {
    MovieWriteState* s = gMovie;
    if (!s) return;
    gMovie = nullptr;
    if (s->sequenceOpen) CDSequenceEnd(s->sequence);
    if (s->imageDescription) DisposeHandle(reinterpret_cast<Handle>(s->imageDescription));
    if (s->frameBuffer) DisposeHandle(s->frameBuffer);
    if (s->fileOpen) CloseMovieFile(s->fileRefNum);
    if (s->movie) DisposeMovie(s->movie);
    if (s->offscreen) DisposeGWorld(s->offscreen);
    if (s->flatten) SettleWorkingFile(s->workingSpec, s->fileSpec);
    GlobalFree(s);
}

// Runs the standard compression dialog over the current settings; on OK
// the choice holds for this and later movies. The first failing step's
// result (1 for a cancelled dialog).
ComponentResult RequestCompressionSettings() {
    ComponentInstance sc = OpenDefaultComponent(kCompressionComponent, kImageCompression);
    if (!sc) return badComponentInstance;
    int32_t preferences = 0;
    ComponentResult result = SCGetInfo(sc, scPreferenceFlagsType, &preferences);
    if (!result) {
        preferences |= scAllowZeroKeyFrameRate;
        result = SCSetInfo(sc, scPreferenceFlagsType, &preferences);
    }
    if (!result) result = SCSetInfo(sc, scSpatialSettingsType, &gSettings.spatial);
    if (!result) result = SCSetInfo(sc, scTemporalSettingsType, &gSettings.temporal);
    if (!result) result = SCRequestSequenceSettings(sc);
    if (!result) result = SCGetInfo(sc, scSpatialSettingsType, &gSettings.spatial);
    if (!result) result = SCGetInfo(sc, scTemporalSettingsType, &gSettings.temporal);
    CloseComponent(sc);
    return result;
}

// The Movie Toolbox's error after a call that made (or did not make) an
// object: its code, or invalidTrack / invalidMedia when it made nothing
// without saying why.
OSErr MadeOrError(const void* made, OSErr nothingMade) {
    const OSErr err = GetMoviesError();
    if (err) return err;
    return made ? OSErr{noErr} : nothingMade;
}

// A track with its media, open for editing.
OSErr NewEditedTrack(Movie movie, Fixed width, Fixed height, int16_t volume, OSType mediaType,
                     TimeScale scale, Track* track, Media* media) {
    *track = NewMovieTrack(movie, width, height, volume);
    if (OSErr err = MadeOrError(*track, invalidTrack)) return err;
    *media = NewTrackMedia(*track, mediaType, scale, nullptr, 0);
    if (OSErr err = MadeOrError(*media, invalidMedia)) return err;
    return BeginMediaEdits(*media);
}

// The offscreen picture, the movie file, its tracks, the frame buffer and
// the compression sequence of a new movie. A size that the picture's
// 16-bit bounds cannot hold has no picture: it is not cut to another size.
int32_t StartMovieFile(MovieWriteState& s, const VideoTiming& timing, bool sizeFits) {
    ClearMoviesStickyError();
    SavedPort saved;
    if (!sizeFits) return GLM_NO_MEMORY;
    if (NewGWorld(&s.offscreen, 32, &s.bounds, nullptr, nullptr, 0) != noErr || !s.offscreen) {
        s.offscreen = nullptr;
        return GLM_NO_MEMORY;
    }
    PixMapHandle pixels = GetGWorldPixMap(s.offscreen);
    LockPixels(pixels);
    SetGWorld(s.offscreen, nullptr);
    EraseRect(&s.bounds);

    if (s.flatten) {
        if (OSErr err = CreateWorkingMovieFile(s)) return err;
    } else {
        const int32_t flags = s.replaceExisting ? createMovieFileDeleteCurFile : 0;
        if (OSErr err =
                CreateMovieFile(&s.fileSpec, kMovieCreator, 0, flags, &s.fileRefNum, &s.movie))
            return err;
    }
    s.fileOpen = 1;

    const Fixed width = FixedOfFrames(s.bounds.right), height = FixedOfFrames(s.bounds.bottom);
    if (OSErr err = NewEditedTrack(s.movie, width, height, 0, kVideoMediaType, timing.timeScale,
                                   &s.videoTrack, &s.videoMedia))
        return err;
    if (s.hasSound) {
        if (OSErr err = NewEditedTrack(s.movie, 0, 0, kFullVolume, kSoundMediaType,
                                       static_cast<TimeScale>(s.soundRate >> 16), &s.soundTrack,
                                       &s.soundMedia))
            return err;
    }

    s.imageDescription = reinterpret_cast<ImageDescriptionHandle>(NewHandle(4));
    if (!s.imageDescription) return GLM_NO_MEMORY;
    const SCSpatialSettings& sp = gSettings.spatial;
    if (OSErr err = GetMaxCompressionSize(pixels, &s.bounds, sp.depth, sp.spatialQuality,
                                          sp.codecType, sp.codec, &s.maxCompressedSize))
        return err;
    if (s.maxCompressedSize <= 0) return codecErr;
    s.frameBuffer = NewHandle(s.maxCompressedSize);
    if (!s.frameBuffer) return GLM_NO_MEMORY;

    if (s.useSequence) {
        const SCTemporalSettings& tp = gSettings.temporal;
        if (OSErr err = CompressSequenceBegin(&s.sequence, pixels, nullptr, &s.bounds, nullptr,
                                              sp.depth, sp.codecType, sp.codec, sp.spatialQuality,
                                              tp.temporalQuality, tp.keyFrameRate, nullptr,
                                              codecFlagUpdatePrevious, s.imageDescription))
            return err;
        s.sequenceOpen = 1;
    }
    return GLM_OK;
}

// Vorn's routine that paints one frame into the device context.
using FrameDrawProc = int32_t(__cdecl*)(HDC dc, void* userArg, int32_t flag);

int32_t AddFrame(MovieWriteState& s, void* userArg, FrameDrawProc drawProc) {
    if (!drawProc) return paramErr;
    const int32_t width = s.bounds.right, height = s.bounds.bottom;
    FrameBitmap bitmap(width, height);
    if (!bitmap.Made()) return GLM_NO_FRAME_BITMAP;
    OwnedGWorld frame;
    SavedPort saved;
    if (OSErr err = QTNewGWorldFromPtr(frame.Out(), k32BGRAPixelFormat, &s.bounds, nullptr, nullptr,
                                       0, bitmap.Pixels(), bitmap.RowBytes()))
        return err;
    PixMapHandle pixels = GetGWorldPixMap(frame.Get());
    LockPixels(pixels);
    SetGWorld(frame.Get(), nullptr);

    drawProc(bitmap.Dc(), userArg, 1);
    GdiFlush();  // the drawing is in the bitmap's pixels before they are read

    int32_t dataSize = s.maxCompressedSize;
    int16_t sampleFlags = 0;
    HLock(s.frameBuffer);
    OSErr err;
    if (s.useSequence) {
        uint8_t similarity = 0;
        err = CompressSequenceFrame(s.sequence, pixels, &s.bounds, codecFlagUpdatePrevious,
                                    *s.frameBuffer, &dataSize, &similarity, nullptr);
        if (similarity != 0) sampleFlags = mediaSampleNotSync;
    } else {
        err = CompressImage(pixels, &s.bounds, gSettings.spatial.spatialQuality,
                            gSettings.spatial.codecType, s.imageDescription, *s.frameBuffer);
        const Handle description = reinterpret_cast<Handle>(s.imageDescription);
        if (!err && GetHandleSize(description) < int32_t(sizeof(ImageDescription)))
            err = badImageDescription;
        if (!err) dataSize = (**s.imageDescription).dataSize;
    }
    HUnlock(s.frameBuffer);
    if (err) return err;
    if (dataSize < 0 || dataSize > s.maxCompressedSize) return codecErr;
    return AddMediaSample(
        s.videoMedia, s.frameBuffer, 0, static_cast<uint32_t>(dataSize), s.frameDuration,
        reinterpret_cast<SampleDescriptionHandle>(s.imageDescription), 1, sampleFlags, nullptr);
}

int32_t AddAudio(MovieWriteState& s, const void* samples, int32_t frameCount, int32_t channels,
                 bool eightBit) {
    // A block of a negative size, or of more bytes than a handle can hold,
    // cannot be had; a channel count the description cannot hold would
    // describe other sound than the samples are.
    const int64_t size = int64_t{frameCount} * channels * (eightBit ? 1 : 2);
    if (size < 0 || size > INT32_MAX) return GLM_NO_MEMORY;
    if ((!samples && size > 0) || channels > INT16_MAX) return paramErr;
    LayerHandle data(NewHandle(static_cast<int32_t>(size)));
    if (!data.Get()) return GLM_NO_MEMORY;
    BlockMove(samples, *data.Get(), static_cast<int32_t>(size));

    LayerHandle description(NewHandleClear(sizeof(SoundDescription)));
    if (!description.Get()) return GLM_NO_MEMORY;
    auto* d = reinterpret_cast<SoundDescription*>(*description.Get());
    d->descSize = sizeof(SoundDescription);
    d->dataFormat = kRawSoundFormat;
    d->numChannels = static_cast<int16_t>(channels);
    d->sampleSize = eightBit ? 8 : 16;
    d->sampleRate = static_cast<Fixed>(s.soundRate);
    return AddMediaSample(s.soundMedia, data.Get(), 0, static_cast<uint32_t>(size), 1,
                          description.Get(), frameCount, 0, nullptr);
}

// Ends the media edits of a track and puts the whole media into it.
OSErr FinishTrack(Track track, Media media) {
    if (OSErr err = EndMediaEdits(media)) return err;
    return InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), kNormalRate);
}

// Flattens the movie just written to its working file into P + ".mov",
// where P is the path the caller was given back. An existing P + ".mov" is
// replaced only when the caller allowed it; the working file and its
// resource file are removed only after a successful flatten.
int32_t FlattenWrittenMovie(const FSSpec& working, const FSSpec& asked, bool replaceExisting) {
    const std::string path = PathOfSpec(working);
    FSSpec target;
    if (!MakeFileSpec(PathOfSpec(asked) + std::string(kMovieExtension), &target))
        return GLM_PATH_TOO_LONG;

    int16_t refNum = 0;
    if (OSErr err = OpenMovieFile(&working, &refNum, fsRdPerm)) return err;
    Movie movie = nullptr;
    int16_t resId = 0;
    OSErr err = NewMovieFromFile(&movie, refNum, &resId, nullptr, 0, nullptr);
    CloseMovieFile(refNum);
    if (err) return err;
    if (!movie) return invalidMovie;

    const int32_t createFlags = replaceExisting ? createMovieFileDeleteCurFile : 0;
    Movie flat = FlattenMovieData(movie, flattenAddMovieToDataFork, &target, kMovieCreator,
                                  kSystemScript, createFlags);
    if (!flat) {
        err = GetMoviesError();
        DisposeMovie(movie);
        return err ? err : OSErr{invalidMovie};
    }
    DisposeMovie(flat);
    DisposeMovie(movie);
    DeleteFileA(path.c_str());
    DeleteFileA((path + kResourceFileSuffix).c_str());
    return GLM_OK;
}

// Starts writing a movie (QT_DoNewMovieCreate).
int32_t StartMovie(char* path, bool replaceExisting, int32_t width, int32_t height,
                   uint32_t soundRate, int32_t framesPerSecond, bool flatten, bool askCompression) {
    if (!path) return paramErr;
    std::string working;
    if (int32_t code = WorkingMoviePath(path, flatten, &working)) return code;
    if (gMovie) return GLM_MOVIE_OPEN;
    // Without QuickTime no call below would do anything, and the start
    // would look like a success.
    if (!glue::Started()) return GLM_NOT_STARTED;

    auto* s = static_cast<MovieWriteState*>(GlobalAlloc(GPTR, sizeof(MovieWriteState)));
    if (!s) return GLM_NO_MEMORY;
    gMovie = s;
    std::memcpy(path, working.c_str(), working.size() + 1);
    MakeFileSpec(working, &s->fileSpec);
    s->flatten = flatten;
    s->replaceExisting = replaceExisting;
    MacSetRect(&s->bounds, 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));

    SetDefaultCompressionSettings();
    if (framesPerSecond != 0)
        gSettings.temporal.frameRate = FixedOfFrames(ClampFramesPerSecond(framesPerSecond));
    if (askCompression) {
        if (ComponentResult result = RequestCompressionSettings()) {
            ReleaseMovieWriteState();
            return result;
        }
    }
    s->useSequence = gSettings.temporal.keyFrameRate != 0;
    s->soundRate = soundRate;
    s->hasSound = soundRate != 0;
    const VideoTiming timing = TimingOfRate(gSettings.temporal.frameRate);
    s->frameDuration = timing.frameDuration;

    const bool sizeFits = width > 0 && width <= INT16_MAX && height > 0 && height <= INT16_MAX;
    const int32_t result = StartMovieFile(*s, timing, sizeFits);
    if (result) ReleaseMovieWriteState();
    return result;
}

// Finishes the movie being written (QT_MyCloseMovie).
int32_t CloseMovie() {
    MovieWriteState& s = *gMovie;
    const bool flatten = s.flatten, replace = s.replaceExisting;
    const FSSpec working = s.workingSpec, asked = s.fileSpec;

    OSErr err = noErr;
    if (s.sequenceOpen) {
        s.sequenceOpen = 0;
        err = CDSequenceEnd(s.sequence);
    }
    if (!err) err = FinishTrack(s.videoTrack, s.videoMedia);
    if (!err && s.hasSound) err = FinishTrack(s.soundTrack, s.soundMedia);
    if (!err) {
        int16_t resId = 1;
        err = AddMovieResource(s.movie, s.fileRefNum, &resId, nullptr);
    }
    if (!err) {
        s.fileOpen = 0;
        err = CloseMovieFile(s.fileRefNum);
    }
    if (err || !flatten) {
        ReleaseMovieWriteState();
        return err;
    }
    s.flatten = 0;  // the working file is flattened, or settled below
    ReleaseMovieWriteState();
    err = FlattenWrittenMovie(working, asked, replace);
    if (err) SettleWorkingFile(working, asked);
    return err;
}

}  // namespace

void AbandonMovieWriting() {
    ReleaseMovieWriteState();
}

}  // namespace glimsey

using namespace glimsey;

// The open-file dialog for movies: 0 with the chosen path in the buffer,
// -1 when it was cancelled or failed.
GLIMSEY_EXPORT QT_GetMovieFile(HWND owner, const char* initialFolder, char* path) {
    if (!path) return GLM_DIALOG_CANCELLED;
    constexpr DWORD kPathLimit = 255;
    std::memset(path, 0, kPathLimit);
    static const char kFilter[] = "QuickTime Movies (*.mov) \0 *.mov\0All Files (*.*) \0 *.*\0";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = kPathLimit;
    ofn.lpstrInitialDir = initialFolder;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return GetOpenFileNameA(&ofn) ? GLM_OK : GLM_DIALOG_CANCELLED;
}

// Starts writing a movie; see the codes in GlimseyErrors.h. The path buffer
// (room for 255 bytes) is changed in place: with flatten it loses ".mov",
// without it gains ".mov" when that is missing and fits.
GLIMSEY_EXPORT QT_DoNewMovieCreate(char* path, int32_t replaceExisting, int32_t width,
                                   int32_t height, uint32_t soundRate, int32_t framesPerSecond,
                                   int32_t flatten, int32_t askCompression) {
    return Shielded([&] {
        return StartMovie(path, replaceExisting != 0, width, height, soundRate, framesPerSecond,
                          flatten != 0, askCompression != 0);
    });
}

// Adds one frame that drawProc(device context, userArg, 1) paints.
GLIMSEY_EXPORT QT_AddMovieFrame(void* userArg, FrameDrawProc drawProc) {
    if (!gMovie) return GLM_NO_MOVIE;
    const int32_t result = AddFrame(*gMovie, userArg, drawProc);
    if (result) ReleaseMovieWriteState();
    return result;
}

// Adds one block of uncompressed sound: frameCount frames of channels
// samples, 8-bit (unsigned) or 16-bit, copied unchanged.
GLIMSEY_EXPORT QT_AddMovieAudio(const void* samples, int32_t frameCount, int32_t channels,
                                int32_t eightBit) {
    if (!gMovie) return GLM_NO_MOVIE;
    const int32_t result = AddAudio(*gMovie, samples, frameCount, channels, eightBit != 0);
    if (result) ReleaseMovieWriteState();
    return result;
}

// Finishes the movie file, and flattens it when that was asked.
GLIMSEY_EXPORT QT_MyCloseMovie() {
    if (!gMovie) return GLM_NO_MOVIE;
    return Shielded([] { return CloseMovie(); });
}
