// Movie files: written sample by sample and read back (frames, times,
// sound), read as other programs write them, flattened into files of their
// own, refused when damaged; and the errors of the calls that make them.
#include "MovieTest.h"

#include <algorithm>
#include <numeric>
#include <functional>

namespace {

using namespace movietest;

constexpr OSType kVide = FOUR_CHAR_CODE("vide");
constexpr OSType kSoun = FOUR_CHAR_CODE("soun");
// The parameter is a reference to an array of five chars, so a literal that is not exactly four
// characters long does not compile.
constexpr OSType T(const char (&c)[5]) {
    return FOUR_CHAR_CODE(c);
}

// Builds `frames` sample frames, each channels * bits / 8 bytes long. The bytes follow a fixed
// pattern (0, 7, 14, 21, 28, 36, ...), so data that is shifted, swapped or cut on its way through
// a file no longer compares equal.
Sound MakeSound(int16_t channels, int16_t bits, uint32_t rate, size_t frames) {
    Sound s;
    s.channels = channels;
    s.bits = bits;
    s.rate = rate;
    s.samples.resize(frames * channels * bits / 8);
    for (size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] = static_cast<uint8_t>(i * 7 + i / 5);
    return s;
}

// The start of each frame in movie units.
std::vector<int64_t> FrameStarts(const MovieSpec& spec, TimeScale movieScale) {
    // `t` counts in frame units and is scaled afresh for each entry, so rounding does not add up.
    // At 7 fps on a scale of 4200, durations {1, 2, 3} give 0, 600, 1800 and the end, 3600. There
    // is one entry more than there are frames, so starts[i + 1] is valid for the last frame and
    // back() is the length of the video, 0 without frames.
    std::vector<int64_t> starts;
    int64_t t = 0;
    for (size_t i = 0; i < spec.colours.size(); ++i) {
        starts.push_back(t * movieScale / spec.frameRate);
        t += spec.durations.empty() ? 1 : spec.durations[i];
    }
    starts.push_back(t * movieScale / spec.frameRate);  // the end
    return starts;
}

// The media type of a trak atom.
OSType MediaTypeOf(const std::vector<uint8_t>& b, const AtomAt& trak) {
    // Only direct children of mdia are searched for the hdlr atom, because minf may hold an hdlr
    // of its own that names a data handler. The result is 0 when no media handler is found.
    for (const AtomAt& mdia : AtomsIn(b, trak.body, trak.at + trak.size)) {
        if (mdia.type != T("mdia")) continue;
        for (const AtomAt& a : AtomsIn(b, mdia.body, mdia.at + mdia.size)) {
            // The hdlr body has 4 bytes of version and flags, then the component type, then the
            // subtype, which is the media type, at offset 8.
            if (a.type == T("hdlr")) return Be32(b, a.body + 8);
        }
    }
    return 0;
}

// The atom at a path below one trak.
AtomAt TrackAtom(const std::vector<uint8_t>& b, const AtomAt& trak, std::vector<OSType> path) {
    // Walks down one level per path element, taking the first atom of the wanted type. A missing
    // step gives an AtomAt of size 0, which callers test for; a real atom has at least its 8-byte
    // header.
    std::vector<AtomAt> level = AtomsIn(b, trak.body, trak.at + trak.size);
    AtomAt found{};
    for (OSType type : path) {
        auto it = std::find_if(level.begin(), level.end(),
                               [&](const AtomAt& a) { return a.type == type; });
        if (it == level.end()) return AtomAt{};
        found = *it;
        // An stsd body opens with version, flags and an entry count, 8 bytes in all, before its
        // sample entries, which are laid out like atoms.
        const size_t skip = type == T("stsd") ? 8 : 0;
        level = AtomsIn(b, found.body + skip, found.at + found.size);
    }
    return found;
}

AtomAt TrackOf(const std::vector<uint8_t>& b, OSType mediaType) {
    // Takes the first track of the media type. As with TrackAtom, a size of 0 means there is none.
    for (const AtomAt& trak : FindAtoms(b, {T("moov"), T("trak")})) {
        if (MediaTypeOf(b, trak) == mediaType) return trak;
    }
    return AtomAt{};
}

// The bytes of the first chunk of a track, by its stco or co64 and stsz.
std::vector<uint8_t> FirstChunk(const std::vector<uint8_t>& b, const AtomAt& trak, size_t size) {
    const std::vector<OSType> stbl = {T("mdia"), T("minf"), T("stbl")};
    auto path = [&](OSType last) {
        std::vector<OSType> p = stbl;
        p.push_back(last);
        return p;
    };
    AtomAt co = TrackAtom(b, trak, path(T("stco")));
    uint64_t offset = 0;
    if (co.size) {
        // Version and flags take 4 bytes and the entry count another 4, so the first chunk offset
        // is at 8.
        offset = Be32(b, co.body + 8);
    } else {
        co = TrackAtom(b, trak, path(T("co64")));
        // A co64 entry is 64 bits wide, high half first.
        offset = (uint64_t{Be32(b, co.body + 8)} << 32) | Be32(b, co.body + 12);
    }
    // The subtraction in the second test cannot wrap, because the first has already shown that
    // offset is within the file. A bad offset yields no bytes, which fails the caller's comparison
    // and reads nothing outside the buffer.
    if (offset > b.size() || size > b.size() - offset) return {};
    const auto from = b.begin() + static_cast<ptrdiff_t>(offset);
    return std::vector<uint8_t>(from, from + static_cast<ptrdiff_t>(size));
}

// The video track: 'raw ' frames of 32 bits inside the mdat, each starting
// with its colour, and the key frames listed when not all are.
void CheckVideoLayout(const std::vector<uint8_t>& b, const AtomAt& mdat, const AtomAt& video,
                      const MovieSpec& spec) {
    // The entry is 8 bytes of header and 78 of image description, 86 together. The depth lies at
    // offset 82 of the whole entry, hence 74 in its body.
    const AtomAt entry =
        TrackAtom(b, video, {T("mdia"), T("minf"), T("stbl"), T("stsd"), T("raw ")});
    ASSERT_EQ(entry.size, 86u) << "a 'raw ' video sample entry";
    EXPECT_EQ(b[entry.body + 74] << 8 | b[entry.body + 75], 32) << "its depth";
    const AtomAt stco = TrackAtom(b, video, {T("mdia"), T("minf"), T("stbl"), T("stco")});
    // As many chunk offsets as frames means that each frame is a chunk of its own, so offset i
    // below leads straight to frame i.
    ASSERT_EQ(Be32(b, stco.body + 4), spec.colours.size());
    for (size_t i = 0; i < spec.colours.size(); ++i) {
        const size_t offset = Be32(b, stco.body + 8 + 4 * i);
        EXPECT_GE(offset, mdat.body);
        EXPECT_LE(offset + spec.width * spec.height * 4, mdat.at + mdat.size);
        EXPECT_EQ(Be32(b, offset), spec.colours[i]) << "frame " << i << " starts with its colour";
    }
    const AtomAt stss = TrackAtom(b, video, {T("mdia"), T("minf"), T("stbl"), T("stss")});
    // An empty keyFrames list counts as all key frames, since it contains no false.
    const bool allKeys = std::count(spec.keyFrames.begin(), spec.keyFrames.end(), false) == 0;
    // A missing stss atom means that every sample is a key frame, so the table must be present
    // only when some are not.
    EXPECT_EQ(stss.size == 0, allKeys);
    if (stss.size) {
        std::vector<uint32_t> listed, expected;
        for (uint32_t i = 0; i < Be32(b, stss.body + 4); ++i)
            listed.push_back(Be32(b, stss.body + 8 + 4 * i));
        for (size_t i = 0; i < spec.keyFrames.size(); ++i) {
            // Sample numbers in stss start at 1: {true, false, false, true, false} must be listed
            // as 1 and 4.
            if (spec.keyFrames[i]) expected.push_back(static_cast<uint32_t>(i + 1));
        }
        EXPECT_EQ(listed, expected);
    }
}

// The sound track: the entry of its format ('sowt' for 16-bit samples)
// and the samples as they were given.
void CheckSoundLayout(const std::vector<uint8_t>& b, const AtomAt& sound, const Sound& s) {
    // 'sowt' is 16-bit little-endian sound, the byte order of the samples in memory; 8-bit samples
    // are stored as 'raw '.
    const OSType format = s.bits == 16 ? T("sowt") : T("raw ");
    const AtomAt entry = TrackAtom(b, sound, {T("mdia"), T("minf"), T("stbl"), T("stsd"), format});
    // 8 bytes of header and 28 of version 0 sound description. Channels are at 16 in the body,
    // bits per sample at 18, and the rate at 24 as a 16.16 fixed-point number, which is why the
    // rate is shifted.
    ASSERT_EQ(entry.size, 36u);
    EXPECT_EQ(b[entry.body + 16] << 8 | b[entry.body + 17], s.channels);
    EXPECT_EQ(b[entry.body + 18] << 8 | b[entry.body + 19], s.bits);
    EXPECT_EQ(Be32(b, entry.body + 24), s.rate << 16);
    // The full length of the sound is read from the first chunk's offset, so the samples must lie
    // in one unbroken run in the file, in the order given.
    EXPECT_EQ(FirstChunk(b, sound, s.samples.size()), s.samples);
}

// Checks what a file holds, without the layer's reader: ftyp 'qt  '
// first, atoms end to end, one movie atom, and a track for the frames and
// one for the sound when there are any.
void CheckFileLayout(const std::string& path, const MovieSpec& spec) {
    // The file is parsed with the tests' own helpers, so a mistake shared by the layer's writer
    // and reader still shows up here.
    const std::vector<uint8_t> b = ReadBytes(path);
    const std::vector<AtomAt> top = AtomsIn(b, 0, b.size());
    // At least ftyp, the sample data and the movie atom.
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[0].type, T("ftyp"));
    EXPECT_EQ(Be32(b, top[0].body), T("qt  "));
    EXPECT_EQ(top.back().at + top.back().size, b.size()) << "the atoms cover the file";
    auto mdat =
        std::find_if(top.begin(), top.end(), [](const AtomAt& a) { return a.type == T("mdat"); });
    ASSERT_NE(mdat, top.end());
    ASSERT_EQ(FindAtoms(b, {T("moov")}).size(), 1u);

    const AtomAt video = TrackOf(b, kVide);
    const AtomAt sound = TrackOf(b, kSoun);
    // Both directions are checked: a track is there exactly when the spec has samples for it. The
    // detailed checks then run only for tracks that exist.
    EXPECT_EQ(video.size != 0, !spec.colours.empty()) << "a track without samples is left out";
    EXPECT_EQ(sound.size != 0, !spec.sound.samples.empty());
    if (video.size) CheckVideoLayout(b, *mdat, video, spec);
    if (sound.size) CheckSoundLayout(b, sound, spec.sound);
}

class MovieFile : public MovieFixture {};

TEST_F(MovieFile, WrittenAndReadBack) {
    struct Case {
        const char* name;
        MovieSpec spec;
    };
    MovieSpec plain;
    plain.colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    MovieSpec sevenFps;
    sevenFps.frameRate = 7;  // a movie scale of 4200
    // lcm(600, 7) = 4200, so one frame lasts exactly 600 units. The frames end at 3600 and the
    // sound, half a second, at 2100: here the video sets the length of the movie.
    sevenFps.colours = {0xFF102030, 0xFF405060, 0xFF708090};
    sevenFps.durations = {1, 2, 3};
    sevenFps.sound = MakeSound(2, 16, 8000, 4000);
    MovieSpec keyFrames;
    keyFrames.frameRate = 25;
    keyFrames.width = 17;
    keyFrames.height = 9;
    keyFrames.colours = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};
    keyFrames.keyFrames = {true, false, false, true, false};
    // 5000 frames at 11025 Hz last 272.1 units on a scale of 600 against 120 for the five frames,
    // so here the sound sets the length, rounded up to 273.
    keyFrames.sound = MakeSound(1, 8, 11025, 5000);
    MovieSpec soundAlone;
    // Half a second of sound and no frames: the movie has a duration but an empty box.
    soundAlone.sound = MakeSound(1, 16, 22050, 11025);
    for (const Case& c :
         {Case{"plain", plain}, Case{"7 fps, 16-bit stereo", sevenFps},
          Case{"key frames, 8-bit mono", keyFrames}, Case{"sound alone", soundAlone}}) {
        SCOPED_TRACE(c.name);
        const MovieSpec& spec = c.spec;
        const std::string path = Path("written.mov");
        ASSERT_EQ(WriteMovie(path, spec), noErr);
        CheckFileLayout(path, spec);

        OSErr err = noErr;
        Movie movie = OpenMovie(path, &err);
        ASSERT_EQ(err, noErr);
        ASSERT_NE(movie, nullptr);
        const TimeScale scale = GetMovieTimeScale(movie);
        // The least common multiple lets a single frame last a whole number of units at the spec's
        // rate, so frame times need no rounding.
        EXPECT_EQ(scale, std::lcm(600, spec.frameRate));
        const std::vector<int64_t> starts = FrameStarts(spec, scale);
        int64_t duration = starts.back();
        if (!spec.sound.samples.empty()) {
            const int64_t frames =
                spec.sound.samples.size() / (spec.sound.channels * spec.sound.bits / 8);
            // The sound's length is rounded up to a whole movie unit, so that the last partial
            // unit is not cut off. The longer of video and sound decides the duration.
            duration = std::max(duration, (frames * scale + spec.sound.rate - 1) / spec.sound.rate);
        }
        EXPECT_EQ(GetMovieDuration(movie), duration);
        Rect box{};
        GetMovieBox(movie, &box);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.bottom, spec.colours.empty() ? 0 : spec.height);
        EXPECT_EQ(box.right, spec.colours.empty() ? 0 : spec.width);
        for (size_t i = 0; i < spec.colours.size(); ++i) {
            EXPECT_EQ(ColourAt(movie, static_cast<TimeValue>(starts[i])), spec.colours[i]) << i;
            // Looks at the last unit of the frame's time and at its bottom right pixel, where the
            // check above took the first unit and the default position. Together they catch frames
            // that end early and pictures that are not filled to the edge.
            EXPECT_EQ(ColourAt(movie, static_cast<TimeValue>(starts[i + 1] - 1), spec.width - 1,
                               spec.height - 1),
                      spec.colours[i])
                << i;
        }
        // Disposed of before the next round, which writes to the same path again.
        DisposeMovie(movie);
    }
}

TEST_F(MovieFile, FlattenedIntoAFileOfItsOwn) {
    MovieSpec spec;
    spec.colours = {0xFF112233, 0xFF445566, 0xFF778899};
    spec.sound = MakeSound(2, 16, 8000, 2400);
    const std::string source = Path("source.mov"), flat = Path("flat.mov");
    ASSERT_EQ(WriteMovie(source, spec), noErr);
    const std::vector<uint8_t> sourceBytes = ReadBytes(source);
    OSErr err = noErr;
    Movie movie = OpenMovie(source, &err);
    ASSERT_NE(movie, nullptr);

    const FSSpec flatSpec = SpecOf(flat);
    Movie flattened = FlattenMovieData(movie, flattenAddMovieToDataFork, &flatSpec,
                                       FOUR_CHAR_CODE("TVOD"), -1, 0);
    ASSERT_NE(flattened, nullptr);
    EXPECT_EQ(GetMoviesError(), noErr);
    // The bytes saved before the call show that flattening only reads its source.
    EXPECT_EQ(ReadBytes(source), sourceBytes) << "the source stays as it was";
    CheckFileLayout(flat, spec);
    EXPECT_EQ(GetMovieDuration(flattened), GetMovieDuration(movie));
    EXPECT_EQ(GetMovieTimeScale(flattened), GetMovieTimeScale(movie));

    // The new file alone: the source gone, its movie and the file itself
    // still show every frame.
    DisposeMovie(movie);
    // The source movie is disposed of first, as a file it still held open could keep Windows from
    // deleting it. From here on, any frame that shows must come from the flattened file.
    ASSERT_TRUE(DeleteFileA(source.c_str()));
    Movie reopened = OpenMovie(flat, &err);
    ASSERT_EQ(err, noErr);
    const std::vector<int64_t> starts = FrameStarts(spec, GetMovieTimeScale(flattened));
    for (size_t i = 0; i < spec.colours.size(); ++i) {
        // `flattened` is the movie the call returned and `reopened` was read from disk, so both
        // the references in memory and those in the file have to point at the copied samples.
        EXPECT_EQ(ColourAt(flattened, static_cast<TimeValue>(starts[i])), spec.colours[i]);
        EXPECT_EQ(ColourAt(reopened, static_cast<TimeValue>(starts[i])), spec.colours[i]);
    }

    // An existing file is left alone without createMovieFileDeleteCurFile
    // and replaced with it.
    const std::vector<uint8_t> flatBytes = ReadBytes(flat);
    const std::string other = Path("other.mov");
    WriteBytes(other, {1, 2, 3});
    const FSSpec otherSpec = SpecOf(other);
    EXPECT_EQ(FlattenMovieData(reopened, flattenAddMovieToDataFork, &otherSpec, 0, -1, 0), nullptr);
    // The refusal must come before the file is touched, so its three bytes are compared after the
    // error.
    EXPECT_EQ(GetMoviesError(), dupFNErr);
    EXPECT_EQ(ReadBytes(other), (std::vector<uint8_t>{1, 2, 3}));
    Movie replaced = FlattenMovieData(reopened, flattenAddMovieToDataFork, &otherSpec, 0, -1,
                                      createMovieFileDeleteCurFile);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(ReadBytes(other), flatBytes) << "the same movie makes the same file";

    // A movie that refers to itself is not replaced by its copy.
    EXPECT_EQ(FlattenMovieData(replaced, flattenAddMovieToDataFork, &otherSpec, 0, -1,
                               createMovieFileDeleteCurFile),
              nullptr);
    // The samples of `replaced` are in other.mov itself, so deleting that file first would destroy
    // what is to be copied. The call has to notice this and leave the file whole, even though
    // replacing was allowed.
    EXPECT_EQ(GetMoviesError(), paramErr);
    EXPECT_EQ(ReadBytes(other), flatBytes);

    // Samples that cannot be read: no movie and no half-written file.
    std::vector<uint8_t> cut = flatBytes;
    cut.resize(cut.size() / 2);
    // `flattened` has its tables in memory already and still refers to flat.mov. The movie itself
    // therefore stays valid, and the failure arises only while the samples are being copied.
    WriteBytes(flat, cut);
    const std::string broken = Path("broken.mov");
    const FSSpec brokenSpec = SpecOf(broken);
    EXPECT_EQ(FlattenMovieData(flattened, flattenAddMovieToDataFork, &brokenSpec, 0, -1, 0),
              nullptr);
    EXPECT_EQ(GetMoviesError(), ioErr);
    // Windows gives this value when the file cannot be found, so the partly written output must be
    // gone after the error.
    EXPECT_EQ(GetFileAttributesA(broken.c_str()), INVALID_FILE_ATTRIBUTES);

    // `movie` is not in the list because it was disposed of before its source was deleted.
    for (Movie m : {flattened, reopened, replaced}) DisposeMovie(m);
}

TEST_F(MovieFile, ExistingFileReplacedOnlyWhenAsked) {
    MovieSpec spec;
    spec.colours = {0xFF010203};
    const std::string path = Path("existing.mov");
    WriteBytes(path, {9, 8, 7});
    // The last argument says whether an existing file may be replaced. Without it the call fails
    // and the old bytes stay; with it the new movie takes their place and must open.
    EXPECT_EQ(WriteMovie(path, spec, false), dupFNErr);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(WriteMovie(path, spec, true), noErr);
    OSErr err = noErr;
    Movie movie = OpenMovie(path, &err);
    ASSERT_EQ(err, noErr);
    EXPECT_EQ(ColourAt(movie, 0), spec.colours[0]);
    DisposeMovie(movie);
}

// ---- files as other programs write them ----

// An atom built in memory: a body or children.
struct Atom {
    OSType type;
    // An atom may have both a body and children, as dref does below with its entry count and the
    // 'alis' entry. Serialize writes the body first.
    std::vector<uint8_t> body;
    std::vector<Atom> children;
};

// Appends the low `bytes` bytes of v, highest first: 0x0102 in two bytes becomes 01 02.
void Put(std::vector<uint8_t>* b, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Children are serialized first because an atom's size comes before its content and covers its own
// 8-byte header, its body and its children. An 'alis' atom with a 4-byte body gets size 12.
std::vector<uint8_t> Serialize(const Atom& a) {
    std::vector<uint8_t> body = a.body;
    for (const Atom& c : a.children) {
        const std::vector<uint8_t> child = Serialize(c);
        body.insert(body.end(), child.begin(), child.end());
    }
    std::vector<uint8_t> out;
    Put(&out, body.size() + 8, 4);
    Put(&out, a.type, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Big-endian fields: {value, bytes} pairs.
std::vector<uint8_t> Fields(std::initializer_list<std::pair<uint64_t, int>> fields) {
    std::vector<uint8_t> b;
    for (auto [v, n] : fields) Put(&b, v, n);
    return b;
}

// The identity matrix, 36 bytes. The first eight values have 16 fraction bits, so 1.0 is 0x10000;
// the last has 30, so 1.0 is 0x40000000.
std::vector<uint8_t> Matrix() {
    return Fields({{0x10000, 4},
                   {0, 4},
                   {0, 4},
                   {0, 4},
                   {0x10000, 4},
                   {0, 4},
                   {0, 4},
                   {0, 4},
                   {0x40000000, 4}});
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> b;
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// How a file written elsewhere differs from the layer's own.
struct Variant {
    // FilesOfOtherWriters fills these fields by position, so a new field belongs at the end. Put
    // in the middle, it would shift the values of the variants after it, and with bools and ints
    // the compiler might not object.
    const char* name;
    bool version1 = false;  // 64-bit times in mvhd, tkhd, mdhd, elst
    bool editList = true;
    bool co64 = false;
    bool moovFirst = false;
    bool perSampleSizes = false;  // stsz lists each size
    uint32_t framesPerChunk = 1;
    // The sizes then claim one byte per sample although a 16-bit sample takes two, so a reader has
    // to work out the byte count from the sound description.
    bool twosSound = false;  // big-endian sound, stsz of size 1
    bool timecodeTrack = false;
};

struct Crafted {
    std::vector<uint8_t> file;
    std::vector<uint32_t> colours;
    // 8 x 4 pixels of 32 bits make 128 bytes a frame.
    int16_t width = 8, height = 4;
    TimeScale frameScale = 30;   // frames of 3 units: 10 fps
    std::vector<uint8_t> sound;  // 'twos' samples
};

// Builds one trak from its sample table and media header. `duration` counts in units of the
// track's own `scale`, while `movieDuration` is on the movie's scale of 1000: the video passes 9
// at 30 and 300, both 0.3 seconds.
Atom CraftTrack(const Variant& v, uint32_t id, OSType handler, TimeScale scale, uint64_t duration,
                uint64_t movieDuration, Fixed width, Fixed height, std::vector<Atom> stbl,
                Atom header) {
    const bool v1 = v.version1;
    // Version 1 widens the two dates and the duration from 4 to 8 bytes, which moves every field
    // behind them. A reader that ignores the version byte would take the size and matrix from the
    // wrong place.
    Atom tkhd{
        T("tkhd"),
        Join({Fields({{v1 ? 0x0100000F : 0x0000000F, 4}}),
              v1 ? Fields({{0, 8}, {0, 8}, {id, 4}, {0, 4}, {movieDuration, 8}})
                 : Fields({{0, 4}, {0, 4}, {id, 4}, {0, 4}, {movieDuration, 4}}),
              Fields({{0, 8}, {0, 2}, {0, 2}, {0x100, 2}, {0, 2}}), Matrix(),
              Fields({{static_cast<uint32_t>(width), 4}, {static_cast<uint32_t>(height), 4}})}),
        {}};
    // Here too only the dates and the duration grow; the time scale between them stays 4 bytes but
    // moves from offset 12 to 20.
    Atom mdhd{T("mdhd"),
              v1 ? Fields({{0x01000000, 4},
                           {0, 8},
                           {0, 8},
                           {static_cast<uint32_t>(scale), 4},
                           {duration, 8},
                           {0, 2},
                           {0, 2}})
                 : Fields({{0, 4},
                           {0, 4},
                           {0, 4},
                           {static_cast<uint32_t>(scale), 4},
                           {duration, 4},
                           {0, 2},
                           {0, 2}}),
              {}};
    Atom hdlr{T("hdlr"),
              Fields({{0, 4}, {T("mhlr"), 4}, {handler, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 1}}),
              {}};
    // Flag 1 on the 'alis' entry says that the samples are in this same file.
    // DamagedFilesAreRefused clears that flag to send the reader to another file.
    Atom dref{T("dref"), Fields({{0, 4}, {1, 4}}), {Atom{T("alis"), Fields({{1, 4}}), {}}}};
    Atom minf{
        T("minf"), {}, {header, Atom{T("dinf"), {}, {dref}}, Atom{T("stbl"), {}, std::move(stbl)}}};
    Atom trak{T("trak"), {}, {tkhd}};
    if (v.editList) {
        // One edit that shows the whole track from media time 0 at rate 1.0. Leaving it out must
        // mean the same thing, which the "no edit list" variant checks.
        Atom elst{T("elst"),
                  v1 ? Fields({{0x01000000, 4}, {1, 4}, {movieDuration, 8}, {0, 8}, {0x10000, 4}})
                     : Fields({{0, 4}, {1, 4}, {movieDuration, 4}, {0, 4}, {0x10000, 4}}),
                  {}};
        trak.children.push_back(Atom{T("edts"), {}, {elst}});
    }
    trak.children.push_back(Atom{T("mdia"), {}, {mdhd, hdlr, minf}});
    return trak;
}

// stco and co64 differ only in the width of an offset, 4 or 8 bytes.
Atom ChunkOffsets(const Variant& v, const std::vector<uint64_t>& offsets) {
    Atom a{v.co64 ? T("co64") : T("stco"), Fields({{0, 4}, {offsets.size(), 4}}), {}};
    for (uint64_t o : offsets) Put(&a.body, o, v.co64 ? 8 : 4);
    return a;
}

// A movie of three frames (and sound, or a timecode track) laid out as the
// variant says, with times on a movie scale of 1000.
Crafted Craft(const Variant& v) {
    Crafted c;
    c.colours = {0xFF204060, 0xFF6080A0, 0xFFA0C0E0};
    const uint32_t frameBytes = c.width * c.height * 4;
    const uint32_t frames = static_cast<uint32_t>(c.colours.size());
    // The largest value, 1999 * 31 = 61969, fits in 16 bits, so none of the 2000 samples wraps
    // around.
    for (int i = 0; i < 2000; ++i) Put(&c.sound, static_cast<uint16_t>(i * 31), 2);

    std::vector<uint8_t> media;
    for (uint32_t colour : c.colours) {
        const std::vector<uint8_t> p = FramePixels(c.width, c.height, colour);
        media.insert(media.end(), p.begin(), p.end());
    }
    // The sound follows the frames, at 3 * 128 = 384 bytes into the media data. Its bytes are in
    // every variant's file, but only the twosSound one has a track that describes them.
    const size_t soundAt = media.size();
    media.insert(media.end(), c.sound.begin(), c.sound.end());

    const std::vector<uint8_t> ftyp =
        Serialize(Atom{T("ftyp"), Fields({{T("qt  "), 4}, {0, 4}, {T("qt  "), 4}}), {}});
    // These atoms are 21 and 13 bytes long, so what follows them starts at an odd offset, and a
    // reader has to step over types it does not use.
    const std::vector<uint8_t> junk =
        Serialize(Atom{T("free"), std::vector<uint8_t>(13, 0xEE), {}});
    const std::vector<uint8_t> skip = Serialize(Atom{T("skip"), std::vector<uint8_t>(5, 0xDD), {}});

    // The movie atom's size does not depend on the offsets: build it once
    // to learn where the samples start, then again with them.
    auto build = [&](uint64_t mediaStart) {
        std::vector<Atom> videoTable;
        ImageDescription d{};
        // The fields add up to 42 bytes, the blank name to 32 and depth and colour table id to 4:
        // 78, or 86 with the header, the entry size CheckVideoLayout expects of the layer's own
        // files.
        Atom entry{T("raw "),
                   Join({Fields({{0, 6},
                                 {1, 2},
                                 {0, 2},
                                 {0, 2},
                                 {0, 4},
                                 {0, 4},
                                 {0, 4},
                                 {static_cast<uint16_t>(c.width), 2},
                                 {static_cast<uint16_t>(c.height), 2},
                                 {72u << 16, 4},
                                 {72u << 16, 4},
                                 {0, 4},
                                 {1, 2}}),
                         std::vector<uint8_t>(32, 0), Fields({{32, 2}, {0xFFFF, 2}})}),
                   {}};
        (void)d;
        videoTable.push_back(
            Atom{T("stsd"), Join({Fields({{0, 4}, {1, 4}}), Serialize(entry)}), {}});
        videoTable.push_back(Atom{T("stts"), Fields({{0, 4}, {1, 4}, {frames, 4}, {3, 4}}), {}});
        // Rounded up, so 3 frames at 2 per chunk make 2 chunks.
        const uint32_t chunks = (frames + v.framesPerChunk - 1) / v.framesPerChunk;
        // The entry count is 0 for now; the number of runs is put in its place after the loop.
        Atom stsc{T("stsc"), Fields({{0, 4}, {0, 4}}), {}};
        uint32_t runs = 0, last = 0;
        std::vector<uint64_t> offsets;
        for (uint32_t k = 0; k < chunks; ++k) {
            // The last chunk takes what is left: for k = 1 with two frames a chunk, min(2, 3 - 2)
            // = 1.
            const uint32_t n = std::min(v.framesPerChunk, frames - k * v.framesPerChunk);
            // stsc has an entry only where the number of samples per chunk changes. One frame a
            // chunk gives a single entry for all three chunks; two a chunk gives {1, 2, 1} and {2,
            // 1, 1}, each being first chunk, samples, description.
            if (n != last) {
                Put(&stsc.body, k + 1, 4);
                Put(&stsc.body, n, 4);
                Put(&stsc.body, 1, 4);
                ++runs;
                last = n;
            }
            // Frames are packed without gaps, so with two a chunk the second chunk starts 1 * 2 *
            // 128 = 256 bytes after the first.
            offsets.push_back(mediaStart + uint64_t{k} * v.framesPerChunk * frameBytes);
        }
        PutBe32(&stsc.body, 4, runs);
        videoTable.push_back(stsc);
        // A sample size other than 0 holds for all samples and no table follows; 0 means that a
        // size for each sample does.
        Atom stsz{
            T("stsz"), Fields({{0, 4}, {v.perSampleSizes ? 0 : frameBytes, 4}, {frames, 4}}), {}};
        if (v.perSampleSizes) {
            for (uint32_t k = 0; k < frames; ++k) Put(&stsz.body, frameBytes, 4);
        }
        videoTable.push_back(stsz);
        videoTable.push_back(ChunkOffsets(v, offsets));
        Atom vmhd{T("vmhd"), Fields({{1, 4}, {0x40, 2}, {0, 6}}), {}};
        Atom moov{T("moov"), {}, {}};
        moov.children.push_back(
            Atom{T("mvhd"),
                 Join({v.version1 ? Fields({{0x01000000, 4}, {0, 8}, {0, 8}, {1000, 4}, {300, 8}})
                                  : Fields({{0, 4}, {0, 4}, {0, 4}, {1000, 4}, {300, 4}}),
                       Fields({{0x10000, 4}, {0x100, 2}, {0, 10}}), Matrix(),
                       Fields({{0, 24}, {4, 4}})}),
                 {}});
        // Width and height in the track header are 16.16 fixed-point numbers, hence the shifts.
        moov.children.push_back(CraftTrack(v, 1, kVide, c.frameScale, 3 * frames, 300,
                                           c.width << 16, c.height << 16, videoTable, vmhd));
        if (v.twosSound) {
            std::vector<Atom> table;
            Atom se{T("twos"),
                    Fields({{0, 6},
                            {1, 2},
                            {0, 2},
                            {0, 2},
                            {0, 4},
                            {1, 2},
                            {16, 2},
                            {0, 2},
                            {0, 2},
                            {8000u << 16, 4}}),
                    {}};
            table.push_back(Atom{T("stsd"), Join({Fields({{0, 4}, {1, 4}}), Serialize(se)}), {}});
            table.push_back(Atom{T("stts"), Fields({{0, 4}, {1, 4}, {2000, 4}, {1, 4}}), {}});
            // A single chunk holds all 2000 samples, so the track needs just one offset, the start
            // of the sound.
            table.push_back(
                Atom{T("stsc"), Fields({{0, 4}, {1, 4}, {1, 4}, {2000, 4}, {1, 4}}), {}});
            // Size 1 times 2000 samples would give 2000 bytes, yet the mono 16-bit sound takes
            // 4000.
            table.push_back(Atom{T("stsz"), Fields({{0, 4}, {1, 4}, {2000, 4}}), {}});
            table.push_back(ChunkOffsets(v, {mediaStart + soundAt}));
            Atom smhd{T("smhd"), Fields({{0, 4}, {0, 4}}), {}};
            // 2000 samples at 8000 Hz last 250 units of the movie scale, less than the 300 of the
            // frames, so the expected duration is the same as in the other variants.
            moov.children.push_back(CraftTrack(v, 2, kSoun, 8000, 2000, 250, 0, 0, table, smhd));
        }
        if (v.timecodeTrack) {
            Atom gmhd{T("gmhd"), {}, {}};
            // This track has no sample entries and no sample tables besides. The reader has to
            // pass over a media type it does not handle and still open the movie.
            moov.children.push_back(CraftTrack(v, 3, T("tmcd"), 30, 9, 300, 0, 0,
                                               {Atom{T("stsd"), Fields({{0, 4}, {0, 4}}), {}}},
                                               gmhd));
        }
        moov.children.push_back(Atom{T("udta"), {}, {Atom{T("name"), Fields({{0x41, 1}}), {}}}});
        return Serialize(moov);
    };

    // The mdat header is written by hand because the media bytes are joined in behind it; its size
    // counts these 8 bytes too.
    const std::vector<uint8_t> mdatHeader = Fields({{media.size() + 8, 4}, {T("mdat"), 4}});
    const size_t moovSize = build(0).size();
    if (v.moovFirst) {
        // With the movie atom in front, the samples start after it, so its own length goes into
        // the offsets it contains. Offsets have a fixed width, so the size measured with 0 still
        // holds.
        const uint64_t start = ftyp.size() + moovSize + junk.size() + mdatHeader.size();
        c.file = Join({ftyp, build(start), junk, mdatHeader, media, skip});
    } else {
        // 20 bytes of ftyp, 21 of free space and 8 of header put the first sample at 49.
        const uint64_t start = ftyp.size() + junk.size() + mdatHeader.size();
        c.file = Join({ftyp, junk, mdatHeader, media, skip, build(start)});
    }
    return c;
}

TEST_F(MovieFile, FilesOfOtherWriters) {
    const Variant variants[] = {
        {"plain"},
        {"64-bit headers and times", true},
        {"no edit list", false, false},
        {"64-bit chunk offsets", false, true, true},
        {"movie atom first", false, true, false, true},
        {"two frames a chunk, sizes listed", false, true, false, false, true, 2},
        {"big-endian sound counted in bytes of 1", false, true, false, false, false, 1, true},
        {"a timecode track", false, true, false, false, false, 1, false, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const Crafted c = Craft(v);
        const std::string path = Path("crafted.mov");
        WriteBytes(path, c.file);
        OSErr err = noErr;
        Movie movie = OpenMovie(path, &err);
        ASSERT_EQ(err, noErr);
        ASSERT_NE(movie, nullptr);
        const TimeScale scale = GetMovieTimeScale(movie);
        // The layer picks its own scale, lcm(600, 30) = 600, and does not keep the file's 1000.
        // The duration is then 600 * 3 / 10 = 180 and the frames start at 0, 60 and 120.
        EXPECT_EQ(scale, std::lcm(600, c.frameScale));
        EXPECT_EQ(GetMovieDuration(movie), scale * 3 / 10) << "three frames of a tenth";
        for (size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_EQ(ColourAt(movie, static_cast<TimeValue>(i * scale / 10)), c.colours[i]) << i;
        }
        if (v.twosSound) {
            // Flattened, the sound keeps its description and bytes.
            const std::string flat = Path("crafted-flat.mov");
            const FSSpec spec = SpecOf(flat);
            Movie copy = FlattenMovieData(movie, flattenAddMovieToDataFork, &spec, 0, -1, 0);
            ASSERT_NE(copy, nullptr);
            const std::vector<uint8_t> b = ReadBytes(flat);
            const AtomAt sound = TrackOf(b, kSoun);
            // The entry must still be 'twos'. Were it rewritten as the layer's own 'sowt' with the
            // bytes left alone, the samples would play with their halves swapped.
            EXPECT_NE(
                TrackAtom(b, sound, {T("mdia"), T("minf"), T("stbl"), T("stsd"), T("twos")}).size,
                0u);
            // All 4000 bytes are compared, so a copy that trusted the sample size of 1 would come
            // out half as long.
            EXPECT_EQ(FirstChunk(b, sound, c.sound.size()), c.sound);
            DisposeMovie(copy);
        }
        DisposeMovie(movie);
    }
}

// ---- damaged files ----

TEST_F(MovieFile, DamagedFilesAreRefused) {
    MovieSpec spec;
    spec.colours = {0xFF0000FF, 0xFF00FF00};
    spec.sound = MakeSound(1, 16, 8000, 800);
    const std::string good = Path("good.mov");
    ASSERT_EQ(WriteMovie(good, spec), noErr);
    const std::vector<uint8_t> original = ReadBytes(good);

    using Bytes = std::vector<uint8_t>;
    // Positions are looked up in the undamaged file, so they hold for a damaged copy as long as
    // nothing before them has moved. The first match is taken, and at(0) throws if the path does
    // not exist.
    auto at = [&](std::vector<OSType> path) { return FindAtoms(original, path).at(0); };
    const std::vector<OSType> stbl = {T("moov"), T("trak"), T("mdia"), T("minf"), T("stbl")};
    auto inStbl = [&](OSType type) {
        std::vector<OSType> p = stbl;
        p.push_back(type);
        return at(p);
    };
    struct Case {
        const char* name;
        // Each function changes a fresh copy of the good file, so the cases do not depend on one
        // another or on their order.
        std::function<void(Bytes&)> damage;
        OSErr expected;
    };
    const Case cases[] = {
        {"cut inside the movie atom", [&](Bytes& b) { b.resize(at({T("moov")}).at + 40); },
         badPublicMovieAtom},
        {"cut inside the samples", [&](Bytes& b) { b.resize(at({T("mdat")}).body + 10); },
         badPublicMovieAtom},
        {"movie atom past the end",
         [&](Bytes& b) { PutBe32(&b, at({T("moov")}).at, static_cast<uint32_t>(b.size())); },
         badPublicMovieAtom},
        {"track past its movie atom",
         [&](Bytes& b) {
             // 65536 bytes is more than the movie atom around the track holds, so the check has to
             // be against the parent's end and not just the file's.
             PutBe32(&b, at({T("moov"), T("trak")}).at, 0x10000);
         },
         badPublicMovieAtom},
        {"64-bit size that wraps back to the file's start",
         [&](Bytes& b) {
             // ftyp's 20 bytes become a 64-bit header of size 2^64 - 4, so a
             // reader that adds it to its position lands before where it was.
             PutBe32(&b, 0, 1);
             PutBe32(&b, 8, 0xFFFFFFFF);
             PutBe32(&b, 12, 0xFFFFFFFC);
         },
         badPublicMovieAtom},
        {"atom smaller than its header",
         [&](Bytes& b) {
             // No atom can be shorter than its 8-byte header. A reader that stepped on by 4 would
             // take the type field for the next atom's size.
             PutBe32(&b, at({T("moov"), T("mvhd")}).at, 4);
         },
         badPublicMovieAtom},
        {"empty track",
         [&](Bytes& b) {
             const AtomAt t = at({T("moov"), T("trak")});
             PutBe32(&b, t.at, 8);  // a track of nothing, then the rest as free space
             // The old track's other bytes become an atom of their own, so sizes still add up
             // within the movie atom and the missing media is the one thing wrong.
             PutBe32(&b, t.at + 8, static_cast<uint32_t>(t.size - 8));
             PutBe32(&b, t.at + 12, T("free"));
         },
         badPublicMovieAtom},
        {"size table longer than its atom",
         [&](Bytes& b) { PutBe32(&b, inStbl(T("stsz")).body + 4, 0); }, badPublicMovieAtom},
        {"one sample more than timed",
         [&](Bytes& b) {
             // The count is at 8 in the stsz body, after the flags and the common size. stts still
             // gives times for the old number of samples, so the two tables disagree.
             const AtomAt s = inStbl(T("stsz"));
             PutBe32(&b, s.body + 8, Be32(b, s.body + 8) + 1);
         },
         badPublicMovieAtom},
        {"time table longer than its atom",
         [&](Bytes& b) { PutBe32(&b, inStbl(T("stts")).body + 4, 0x40000000); },
         badPublicMovieAtom},
        {"chunk past the end of the file",
         [&](Bytes& b) {
             // The first chunk now starts 8 bytes before the end of the file, too little for what
             // it should hold.
             PutBe32(&b, inStbl(T("stco")).body + 8, static_cast<uint32_t>(b.size() - 8));
         },
         badPublicMovieAtom},
        {"chunk of description 0", [&](Bytes& b) { PutBe32(&b, inStbl(T("stsc")).body + 16, 0); },
         badPublicMovieAtom},
        {"chunk of a description not there",
         [&](Bytes& b) { PutBe32(&b, inStbl(T("stsc")).body + 16, 9); }, badPublicMovieAtom},
        {"edit list longer than its atom",
         [&](Bytes& b) {
             PutBe32(&b, at({T("moov"), T("trak"), T("edts"), T("elst")}).body + 4, 1000);
         },
         badPublicMovieAtom},
        {"64-bit edit list showing media from near 2^63",
         [&](Bytes& b) {
             // The first track's edit list, rewritten as version 1 with one
             // edit; the atoms around it grow by the 8 bytes it gains.
             const AtomAt moov = at({T("moov")}), trak = at({T("moov"), T("trak")});
             const AtomAt edts = at({T("moov"), T("trak"), T("edts")});
             const AtomAt elst = at({T("moov"), T("trak"), T("edts"), T("elst")});
             // In version 0 the edit's duration is a 32-bit value after the flags and the entry
             // count.
             const uint32_t duration = Be32(b, elst.body + 8);
             // 4 bytes of flags, 4 of count, 8 of duration, 8 of media time and 4 of rate. The
             // duration goes to offset 12, the low half of its field, because the high half stays
             // 0.
             Bytes v1(28, 0);
             PutBe32(&v1, 0, 0x01000000);  // version 1
             PutBe32(&v1, 4, 1);
             PutBe32(&v1, 12, duration);
             PutBe32(&v1, 16, 0x7FFFFFFF);  // media time 2^63 - 256
             PutBe32(&v1, 20, 0xFFFFFF00);
             PutBe32(&v1, 24, 0x00010000);
             // The new atom takes 8 + 28 = 36 bytes and the old one 8 + 20 = 28.
             const size_t grown = 8 + v1.size() - elst.size;
             // The size fields corrected afterwards lie before the bytes replaced here, so their
             // positions are still right after the erase and insert.
             b.erase(b.begin() + static_cast<ptrdiff_t>(elst.body),
                     b.begin() + static_cast<ptrdiff_t>(elst.at + elst.size));
             b.insert(b.begin() + static_cast<ptrdiff_t>(elst.body), v1.begin(), v1.end());
             for (const AtomAt& a : {moov, trak, edts, elst})
                 PutBe32(&b, a.at, static_cast<uint32_t>(Be32(b, a.at) + grown));
         },
         invalidMovie},
        {"media time scale 0",
         [&](Bytes& b) {
             // In a version 0 mdhd, as in the mvhd of the next case, the time scale follows the
             // flags and two dates, at 12. Times are divided by it, so 0 has to be refused before
             // anything is converted.
             PutBe32(&b, at({T("moov"), T("trak"), T("mdia"), T("mdhd")}).body + 12, 0);
         },
         invalidMovie},
        {"movie time scale 0",
         [&](Bytes& b) {
             PutBe32(&b, at({T("moov"), T("mvhd")}).body + 12, 0);
         },
         invalidMovie},
        {"samples in another file",
         [&](Bytes& b) {
             const AtomAt d =
                 at({T("moov"), T("trak"), T("mdia"), T("minf"), T("dinf"), T("dref"), T("alis")});
             // Clears the flag that says the samples are in this file. The tables are still sound,
             // so the error is about the reference and not about the atoms.
             PutBe32(&b, d.body, 0);
         },
         couldNotResolveDataRef},
        {"no movie atom", [&](Bytes& b) { PutBe32(&b, at({T("moov")}).at + 4, T("free")); },
         resNotFound},
        {"not a movie at all",
         [&](Bytes& b) {
             // Read as an atom, the first four letters give a size of 0x54686973, far beyond the
             // 33 bytes of the text, so the failure is one of structure.
             const std::string text = "This is a text file, not a movie.";
             b.assign(text.begin(), text.end());
         },
         badPublicMovieAtom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = original;
        c.damage(bytes);
        const std::string path = Path("damaged.mov");
        WriteBytes(path, bytes);
        OSErr err = noErr;
        Movie movie = OpenMovie(path, &err);
        EXPECT_EQ(err, c.expected);
        EXPECT_EQ(movie, nullptr);
        // Frees a movie that was opened against expectation, so that the following cases can still
        // write to the path.
        if (movie) DisposeMovie(movie);
    }
}

// ---- the calls' errors ----

TEST_F(MovieFile, CallsRefuseWhatTheyCannotUse) {
    const std::string path = Path("calls.mov");
    const FSSpec file = SpecOf(path);
    int16_t refNum = 0;
    Movie movie = nullptr;
    ASSERT_EQ(CreateMovieFile(&file, 0, 0, createMovieFileDeleteCurFile, &refNum, &movie), noErr);
    Track video = NewMovieTrack(movie, 4 << 16, 2 << 16, 0);
    Media media = NewTrackMedia(video, kVide, 10, nullptr, 0);
    ASSERT_NE(media, nullptr);
    Track sound = NewMovieTrack(movie, 0, 0, 0x100);
    Media soundMedia = NewTrackMedia(sound, kSoun, 8000, nullptr, 0);
    // 4 x 2 pixels of 4 bytes are the 32 bytes given as the sample size below. The case that
    // starts at offset 4 would need 36 and so runs past the handle.
    Handle frame = NewHandleClear(4 * 2 * 4);
    Handle description = FrameDescription(4, 2);
    Sound s = MakeSound(2, 16, 8000, 10);
    Handle soundData = HandleOf(s.samples.data(), s.samples.size());
    Handle soundDescription = SoundDescriptionOf(s);
    // 20 bytes cannot hold an image description, which takes 86.
    Handle shortDescription = NewHandleClear(20);
    // One good sample of duration 1 gives the media a length of 1. The edit cases rely on this:
    // asking for 2 goes past the end, while 1 is long enough for its rate to be what is refused.
    ASSERT_EQ(AddMediaSample(media, frame, 0, 32, 1, description, 1, 0, nullptr), noErr);
    int16_t readRefNum = 0;

    struct Case {
        const char* name;
        std::function<OSErr()> call;
        OSErr expected;
    };
    // These cases share one movie and run in order. The later ones open the file again, close it
    // and dispose of the movie, so a new case that needs the movie or its file belongs before
    // those.
    const Case cases[] = {
        {"sample of no media",
         [&] { return AddMediaSample(nullptr, frame, 0, 32, 1, description, 1, 0, nullptr); },
         invalidMedia},
        {"sample past its handle",
         [&] { return AddMediaSample(media, frame, 4, 32, 1, description, 1, 0, nullptr); },
         paramErr},
        {"sample of a short description",
         [&] { return AddMediaSample(media, frame, 0, 32, 1, shortDescription, 1, 0, nullptr); },
         invalidSampleDescription},
        {"sample of no duration",
         [&] { return AddMediaSample(media, frame, 0, 32, 0, description, 1, 0, nullptr); },
         invalidDuration},
        {"sound block not of whole frames",
         [&] {
             // 20 samples of 16-bit stereo need 20 * 4 = 80 bytes, but the block has 40, or 2
             // bytes a sample.
             return AddMediaSample(soundMedia, soundData, 0, 40, 1, soundDescription, 20, 0,
                                   nullptr);
         },
         paramErr},
        {"media of an unknown kind",
         [&] {
             // NewTrackMedia returns a media and no error code, so the result is fetched from
             // GetMoviesError.
             NewTrackMedia(NewMovieTrack(movie, 0, 0, 0), FOUR_CHAR_CODE("text"), 600, nullptr, 0);
             return GetMoviesError();
         },
         cantFindHandler},
        {"edit past the media", [&] { return InsertMediaIntoTrack(video, 0, 0, 2, 0x10000); },
         invalidDuration},
        {"edit at twice the rate", [&] { return InsertMediaIntoTrack(video, 0, 0, 1, 0x20000); },
         paramErr},
        {"no such file",
         [&] {
             const FSSpec missing = SpecOf(path + ".missing");
             int16_t ref = 0;
             return OpenMovieFile(&missing, &ref, fsRdPerm);
         },
         fnfErr},
        {"closing no file", [&] { return CloseMovieFile(static_cast<int16_t>(refNum + 100)); },
         paramErr},
        {"movie into a file opened for reading",
         [&] {
             // The reference number is kept outside the lambda so that the file can be closed
             // after the loop.
             OpenMovieFile(&file, &readRefNum, fsRdPerm);
             return AddMovieResource(movie, readRefNum, nullptr, nullptr);
         },
         permErr},
        {"sample after the file was closed",
         [&] {
             // The media is still valid after this, but its samples have nowhere to go, hence a
             // data reference error and not invalidMedia.
             CloseMovieFile(refNum);
             return AddMediaSample(media, frame, 0, 32, 1, description, 1, 0, nullptr);
         },
         couldNotResolveDataRef},
        {"sample of a disposed movie's media",
         [&] {
             // The media went with its movie, so the old value must be recognised as stale and not
             // followed, as the next case also requires of the movie.
             DisposeMovie(movie);
             return AddMediaSample(media, frame, 0, 32, 1, description, 1, 0, nullptr);
         },
         invalidMedia},
        {"a disposed movie",
         [&] {
             GetMovieDuration(movie);
             return GetMoviesError();
         },
         invalidMovie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
        // The error must also be left for GetMoviesError, so each call is checked by both routes.
        EXPECT_EQ(GetMoviesError(), c.expected);
    }
    // The movie needs no disposal here since one of the cases has done it; the handles belong to
    // the test and are freed separately.
    CloseMovieFile(readRefNum);
    for (Handle h : {frame, description, soundData, soundDescription, shortDescription})
        DisposeHandle(h);
}

TEST_F(MovieFile, NoMovieCallsBeforeEnterMovies) {
    // Undoes the fixture's EnterMovies, so that the call below meets an uninitialized toolbox.
    ExitMovies();
    const FSSpec file = SpecOf(Path("early.mov"));
    int16_t refNum = 0;
    Movie movie = nullptr;
    EXPECT_EQ(CreateMovieFile(&file, 0, 0, createMovieFileDeleteCurFile, &refNum, &movie),
              movieToolboxUninitialized);
    EXPECT_EQ(movie, nullptr);
    ASSERT_EQ(EnterMovies(), noErr);  // for TearDown's ExitMovies
}

}  // namespace
