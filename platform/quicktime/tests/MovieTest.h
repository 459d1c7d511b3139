// What the movie tests share: a fixture that starts the Movie Toolbox in a
// folder of its own, movies written the way Glimsey writes them (frames of
// one colour each, a block of sound), the colour a movie shows at a time,
// and a reader of a file's atoms that does not use the layer's own.
#pragma once

#include "quicktime/QuickTime.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace movietest {

// ---- files and atoms ----

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

inline void PutBe32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// An atom of a file: where its header starts, its size and its body.
struct AtomAt {
    OSType type;
    size_t at;
    size_t size;
    size_t body;
};

// The atoms from `from` to `to` (32-bit and 64-bit sizes).
inline std::vector<AtomAt> AtomsIn(const std::vector<uint8_t>& b, size_t from, size_t to) {
    std::vector<AtomAt> atoms;
    while (from + 8 <= to) {
        uint64_t size = Be32(b, from);
        size_t header = 8;
        if (size == 1) {
            size = (uint64_t{Be32(b, from + 8)} << 32) | Be32(b, from + 12);
            header = 16;
        }
        if (size < header || size > to - from) break;
        atoms.push_back({Be32(b, from + 4), from, static_cast<size_t>(size), from + header});
        from += static_cast<size_t>(size);
    }
    return atoms;
}

// Every atom at the end of a path of types, from the top of the file.
// Full atoms (mvhd, stsd ...) are not containers; stsd's entries follow
// its 8 bytes of version, flags and count.
inline std::vector<AtomAt> FindAtoms(const std::vector<uint8_t>& b, std::vector<OSType> path) {
    std::vector<AtomAt> level = AtomsIn(b, 0, b.size());
    for (size_t i = 0; i < path.size(); ++i) {
        std::vector<AtomAt> matches, next;
        for (const AtomAt& a : level) {
            if (a.type == path[i]) matches.push_back(a);
        }
        if (i + 1 == path.size()) return matches;
        for (const AtomAt& a : matches) {
            const size_t skip =
                a.type == FOUR_CHAR_CODE("stsd") || a.type == FOUR_CHAR_CODE("dref") ? 8 : 0;
            for (const AtomAt& c : AtomsIn(b, a.body + skip, a.at + a.size)) next.push_back(c);
        }
        level = std::move(next);
    }
    return {};
}

// ---- movies written as Glimsey writes them ----

struct Sound {
    int16_t channels = 2;
    int16_t bits = 16;
    uint32_t rate = 8000;
    std::vector<uint8_t> samples;  // frames * channels * bits / 8 bytes
};

struct MovieSpec {
    int16_t width = 32;
    int16_t height = 24;
    TimeScale frameRate = 10;
    std::vector<uint32_t> colours;     // one frame each, 0xAARRGGBB
    std::vector<TimeValue> durations;  // per frame; empty: 1 each
    std::vector<bool> keyFrames;       // per frame; empty: all
    Sound sound;                       // none without samples
};

inline Handle HandleOf(const void* data, size_t size) {
    Handle h = NewHandle(static_cast<int32_t>(size));
    if (h && size) std::memcpy(*h, data, size);
    return h;
}

inline Handle FrameDescription(int16_t width, int16_t height) {
    ImageDescription d{};
    d.idSize = sizeof d;
    d.cType = FOUR_CHAR_CODE("raw ");
    d.width = width;
    d.height = height;
    d.hRes = d.vRes = 72 << 16;
    d.frameCount = 1;
    d.depth = 32;
    d.clutID = -1;
    d.dataSize = width * height * 4;
    return HandleOf(&d, sizeof d);
}

inline Handle SoundDescriptionOf(const Sound& s) {
    SoundDescription d{};
    d.descSize = sizeof d;
    d.dataFormat = FOUR_CHAR_CODE("raw ");
    d.numChannels = s.channels;
    d.sampleSize = s.bits;
    d.sampleRate = static_cast<Fixed>(s.rate << 16);
    return HandleOf(&d, sizeof d);
}

// ARGB pixels of one colour.
inline std::vector<uint8_t> FramePixels(int16_t width, int16_t height, uint32_t colour) {
    std::vector<uint8_t> argb(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < argb.size(); i += 4) {
        for (int k = 0; k < 4; ++k) argb[i + k] = static_cast<uint8_t>(colour >> (24 - 8 * k));
    }
    return argb;
}

inline FSSpec SpecOf(const std::string& path) {
    FSSpec file{};
    std::vector<uint8_t> name(1, static_cast<uint8_t>(path.size()));
    name.insert(name.end(), path.begin(), path.end());
    FSMakeFSSpec(0, 0, name.data(), &file);
    return file;
}

// Writes the movie file with the calls and in the order Glimsey makes
// them; the first failure's code.
inline OSErr WriteMovie(const std::string& path, const MovieSpec& spec, bool replace = true) {
    const FSSpec file = SpecOf(path);
    int16_t refNum = 0;
    Movie movie = nullptr;
    OSErr err = CreateMovieFile(&file, FOUR_CHAR_CODE("TVOD"), 0,
                                replace ? createMovieFileDeleteCurFile : 0, &refNum, &movie);
    if (err) return err;
    Track video = NewMovieTrack(movie, spec.width << 16, spec.height << 16, 0);
    Media videoMedia = NewTrackMedia(video, FOUR_CHAR_CODE("vide"), spec.frameRate, nullptr, 0);
    if ((err = GetMoviesError())) return err;
    BeginMediaEdits(videoMedia);
    Track sound = nullptr;
    Media soundMedia = nullptr;
    const bool hasSound = !spec.sound.samples.empty();
    if (hasSound) {
        sound = NewMovieTrack(movie, 0, 0, 0x100);
        soundMedia = NewTrackMedia(sound, FOUR_CHAR_CODE("soun"),
                                   static_cast<TimeScale>(spec.sound.rate), nullptr, 0);
        if ((err = GetMoviesError())) return err;
        BeginMediaEdits(soundMedia);
    }
    Handle description = FrameDescription(spec.width, spec.height);
    for (size_t i = 0; i < spec.colours.size() && !err; ++i) {
        const std::vector<uint8_t> pixels = FramePixels(spec.width, spec.height, spec.colours[i]);
        Handle data = HandleOf(pixels.data(), pixels.size());
        const TimeValue duration = spec.durations.empty() ? 1 : spec.durations[i];
        const bool key = spec.keyFrames.empty() || spec.keyFrames[i];
        err = AddMediaSample(videoMedia, data, 0, static_cast<uint32_t>(pixels.size()), duration,
                             description, 1, key ? 0 : mediaSampleNotSync, nullptr);
        DisposeHandle(data);
    }
    DisposeHandle(description);
    if (hasSound && !err) {
        const Sound& s = spec.sound;
        Handle data = HandleOf(s.samples.data(), s.samples.size());
        Handle sd = SoundDescriptionOf(s);
        const auto frames = static_cast<int32_t>(s.samples.size() / (s.channels * s.bits / 8));
        err = AddMediaSample(soundMedia, data, 0, static_cast<uint32_t>(s.samples.size()), 1, sd,
                             frames, 0, nullptr);
        DisposeHandle(sd);
        DisposeHandle(data);
    }
    if (!err) err = EndMediaEdits(videoMedia);
    if (!err) err = InsertMediaIntoTrack(video, 0, 0, GetMediaDuration(videoMedia), 0x10000);
    if (!err && hasSound) {
        EndMediaEdits(soundMedia);
        err = InsertMediaIntoTrack(sound, 0, 0, GetMediaDuration(soundMedia), 0x10000);
    }
    int16_t resId = 1;
    if (!err) err = AddMovieResource(movie, refNum, &resId, nullptr);
    const OSErr closed = CloseMovieFile(refNum);
    DisposeMovie(movie);
    return err ? err : closed;
}

// Opens the first movie of a file; *err: the first failure.
inline Movie OpenMovie(const std::string& path, OSErr* err) {
    const FSSpec file = SpecOf(path);
    int16_t refNum = 0;
    Movie movie = nullptr;
    *err = OpenMovieFile(&file, &refNum, fsRdPerm);
    if (*err) return nullptr;
    int16_t resId = 0;
    *err = NewMovieFromFile(&movie, refNum, &resId, nullptr, newMovieActive, nullptr);
    CloseMovieFile(refNum);
    return movie;
}

// The colour (0xAARRGGBB) at (x, y) of the frame the movie shows at time
// t, drawn into an offscreen picture of its box.
inline uint32_t ColourAt(Movie movie, TimeValue t, int x = 0, int y = 0) {
    Rect box;
    GetMovieBox(movie, &box);
    GWorldPtr picture = nullptr;
    if (NewGWorld(&picture, 32, &box, nullptr, nullptr, 0) != noErr) return 0;
    CGrafPtr oldPort = nullptr;
    GDHandle oldDevice = nullptr;
    GetMovieGWorld(movie, &oldPort, &oldDevice);
    SetMovieGWorld(movie, picture, GetGWorldDevice(picture));
    SetMovieTimeValue(movie, t);
    MoviesTask(movie, 0);
    PixMapHandle pm = GetGWorldPixMap(picture);
    LockPixels(pm);
    const auto* p = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm)) +
                    y * QTGetPixMapHandleRowBytes(pm) + x * 4;
    const uint32_t colour =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    SetMovieGWorld(movie, oldPort, oldDevice);
    DisposeGWorld(picture);
    return colour;
}

// Starts QTML and the Movie Toolbox, and gives each test an empty folder.
class MovieFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitializeQTML(0), noErr);
        ASSERT_EQ(EnterMovies(), noErr);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string(temp) + "qtmovie_" + info->test_suite_name() + "_" + info->name() +
                  "_" + std::to_string(GetCurrentProcessId());
        for (char& c : folder_) {
            if (c == '/') c = '_';
        }
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((folder_ + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(folder_.c_str());
        ExitMovies();
        TerminateQTML();
    }
    std::string Path(const char* name) const { return folder_ + "\\" + name; }

private:
    std::string folder_;
};

}  // namespace movietest
