// Writing movies as Vorn does: start a movie file, add frames that Vorn's
// routine paints and a block of sound, finish it (flattened or not), then
// open it in a player window to see what was written.
#include "GlimseyFixture.h"

namespace {

using namespace glimseytest;

class MovieWritingTest : public GlimseyTest {};

// The folder of the movie that the native ffprobe check reads afterwards.
std::string ProbeFolder() {
    const std::string folder = vorn::executableFolder() + "glimsey-out\\probe\\";
    CreateDirectoryA((vorn::executableFolder() + "glimsey-out").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + name).c_str());
    return folder;
}

TEST_F(MovieWritingTest, FlattenedMovieWithSoundPlaysBackFrameByFrame) {
    const std::string folder = ProbeFolder();
    MovieSpec spec;
    spec.frames = 10;
    spec.fps = 12;
    spec.audioFrames = 1000;
    spec.soundRate = 44100u << 16;
    spec.flatten = true;
    EXPECT_EQ(WriteMovie(folder + "movie12fps.mov", spec), folder + "movie12fps")
        << "the movie is written without .mov first";
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"movie12fps.mov"})
        << "flattening leaves only the .mov file";

    ASSERT_EQ(Play(folder + "movie12fps.mov"), GLM_OK);
    EXPECT_NEAR(PositionAtFrame(5), 5.0 / 12, 1e-9);

    ExpectFramesFromTheBeginning(3, spec.width, spec.height);
}

// Which path a movie is written to, and which file it leaves.
TEST_F(MovieWritingTest, PathRules) {
    struct Case {
        const char* what;
        size_t length;       // of the path asked for (0: the name alone)
        std::string ending;  // of that path
        bool flatten;
        int32_t code;
        std::string written;   // the path buffer afterwards: ending of the path asked, then this
        std::string leftFile;  // the file left, as an ending of the path asked ("-": none)
    };
    const Case cases[] = {
        {"254 characters", 254, "x", false, GLM_OK, "", ""},
        {"250 characters get .mov", 250, "x", false, GLM_OK, ".mov", ".mov"},
        {"251 characters stay", 251, "x", false, GLM_OK, "", ""},
        {"255 characters", 255, "x", false, GLM_PATH_TOO_LONG, "", "-"},
        {"upper-case MOV is no extension", 0, "a.MOV", false, GLM_OK, ".mov", ".mov"},
        {".mov is kept", 0, "b.mov", false, GLM_OK, "", ""},
        {"flattened from the path without .mov", 254, ".mov", true, GLM_OK, "<cut>", ""},
        {"flattened name of 254 characters", 250, "x", true, GLM_OK, "", ".mov"},
        {"flattened name of 255 characters", 251, "x", true, GLM_PATH_TOO_LONG, "", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = OutFolder();
        for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + name).c_str());
        const std::string path =
            c.length ? PathOfLength(folder, c.length, c.ending) : folder + c.ending;
        std::string buffer = path;
        buffer.resize(256, '\0');
        ASSERT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), 1, 16, 16, 0, 10, c.flatten, 0), c.code);
        const std::string expected =
            c.written == "<cut>" ? path.substr(0, path.size() - 4) : path + c.written;
        EXPECT_EQ(std::string(buffer.c_str()), expected);
        if (c.code != GLM_OK) {
            EXPECT_TRUE(FilesIn(folder).empty());
            continue;
        }
        Colour red{255, 0, 0};
        EXPECT_EQ(glm.QT_AddMovieFrame(&red, FillFrame), GLM_OK);
        EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_OK);
        const std::string left = c.leftFile == "-" ? "" : path + c.leftFile;
        ASSERT_EQ(FilesIn(folder).size(), 1u);
        EXPECT_EQ(folder + FilesIn(folder)[0], left);
    }
}

TEST_F(MovieWritingTest, OnlyOneMovieAtATime) {
    const std::string folder = OutFolder();
    std::string first = folder + "first.mov", second = folder + "second.mov";
    first.resize(256, '\0');
    second.resize(256, '\0');
    ASSERT_EQ(glm.QT_DoNewMovieCreate(first.data(), 1, 16, 16, 0, 10, 0, 0), GLM_OK);
    const std::string before = second;
    EXPECT_EQ(glm.QT_DoNewMovieCreate(second.data(), 1, 16, 16, 0, 10, 0, 0), GLM_MOVIE_OPEN);
    EXPECT_EQ(second, before);
    Colour c = FrameColour(1);
    EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_OK);
    EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_OK);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"first.mov"});

    // Without a movie there is nothing to add to or finish.
    const std::vector<int16_t> samples = StereoSamples(4);
    EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_NO_MOVIE);
    EXPECT_EQ(glm.QT_AddMovieAudio(samples.data(), 4, 2, 0), GLM_NO_MOVIE);
    EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_NO_MOVIE);
}

// framesPerSecond: 0 keeps the rate of the last movie (10 at first), others
// are kept to 1..60; a frame lasts 1/rate seconds.
TEST_F(MovieWritingTest, FrameRatesAreKeptInRange) {
    const struct {
        int32_t fps;
        double rate;
    } cases[] = {{0, 10}, {100, 60}, {0, 60}, {-5, 1}, {12, 12}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        const std::string path = OutFolder() + "rate" + std::to_string(n++) + ".mov";
        MovieSpec spec;
        spec.frames = 3;
        spec.fps = c.fps;
        WriteMovie(path, spec);
        ASSERT_EQ(Play(path), GLM_OK);
        EXPECT_NEAR(PositionAtFrame(1), 1 / c.rate, 1e-9);
        EXPECT_NEAR(PositionAtFrame(2), 2 / c.rate, 1e-9);
        glm.QT_ZapAllMovies(static_cast<HWND>(vorn::clientWindow()));
    }
}

// A call that fails ends the movie and closes its file, which stays on
// disk: a start whose sound media cannot be made (a rate under 1 Hz has a
// time scale of 0), and sound for a movie started without a sound rate.
TEST_F(MovieWritingTest, AFailedCallEndsTheMovieAndClosesItsFile) {
    std::string path = OutFolder() + "failed.mov";
    path.resize(256, '\0');
    EXPECT_EQ(glm.QT_DoNewMovieCreate(path.data(), 1, 16, 16, 0x8000, 10, 0, 0), paramErr);
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(OpenedByNobody(path.c_str()));
    Colour c = FrameColour(0);
    EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_NO_MOVIE);

    ASSERT_EQ(glm.QT_DoNewMovieCreate(path.data(), 1, 16, 16, 0, 10, 0, 0), GLM_OK);
    const std::vector<int16_t> samples = StereoSamples(10);
    EXPECT_LT(glm.QT_AddMovieAudio(samples.data(), 10, 2, 0), 0);
    EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_NO_MOVIE);
    EXPECT_TRUE(OpenedByNobody(path.c_str()));
}

// Flattening into P.mov replaces an existing P.mov only when the caller
// allowed replacing; until it succeeds the working file stays.
TEST_F(MovieWritingTest, FlattenReplacesAnExistingMovOnlyWhenAllowed) {
    const std::string folder = OutFolder();
    const std::string target = folder + "kept.mov", working = folder + "kept";
    const std::string userBytes = "the user's own file";
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "not replacing");
        for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + name).c_str());
        WriteFileBytes(target, userBytes);
        std::string buffer = target;
        buffer.resize(256, '\0');
        ASSERT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), replace, 16, 16, 0, 10, 1, 0), GLM_OK);
        Colour c = FrameColour(2);
        ASSERT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_OK);
        const int32_t code = glm.QT_MyCloseMovie();
        if (replace) {
            EXPECT_EQ(code, GLM_OK);
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.mov"});
            EXPECT_NE(ReadFileBytes(target), userBytes);
            EXPECT_EQ(Play(target), GLM_OK) << "a movie replaced the file";
        } else {
            EXPECT_LT(code, 0) << "the layer's code for an existing file";
            EXPECT_EQ(ReadFileBytes(target), userBytes);
            EXPECT_TRUE(FileExists(working)) << "the unflattened movie stays";
            EXPECT_TRUE(OpenedByNobody(working));
        }
    }
}

// Flattening P.mov works under a name of Glimsey's own: a file P, which
// the call was never asked to replace, is neither truncated nor removed,
// whether the flatten replaces P.mov or fails on it. A movie that could
// not be flattened stays under its own name when P is taken.
TEST_F(MovieWritingTest, FlattenLeavesTheFileWithoutMovAlone) {
    const std::string folder = OutFolder();
    const std::string target = folder + "notes.mov", user = folder + "notes";
    const std::string userBytes = "the user's notes, not a movie";
    const std::string oldMovie = "an older movie";
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replacing" : "not replacing");
        for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + name).c_str());
        WriteFileBytes(user, userBytes);
        WriteFileBytes(target, oldMovie);
        std::string buffer = target;
        buffer.resize(256, '\0');
        ASSERT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), replace, 16, 16, 0, 10, 1, 0), GLM_OK);
        EXPECT_EQ(std::string(buffer.c_str()), user) << "the path given back loses .mov";
        EXPECT_EQ(ReadFileBytes(user), userBytes) << "not truncated while writing";
        Colour c = FrameColour(0);
        ASSERT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_OK);
        const int32_t code = glm.QT_MyCloseMovie();
        EXPECT_EQ(ReadFileBytes(user), userBytes) << "neither truncated nor removed";
        std::vector<std::string> files = FilesIn(folder);
        if (replace) {
            EXPECT_EQ(code, GLM_OK);
            EXPECT_EQ(files, (std::vector<std::string>{"notes", "notes.mov"}));
            ASSERT_EQ(Play(target), GLM_OK) << "P.mov was replaced by the movie";
            ExpectFramesFromTheBeginning(1, 16, 16);
        } else {
            EXPECT_EQ(code, dupFNErr) << "P.mov is there and may not be replaced";
            EXPECT_EQ(ReadFileBytes(target), oldMovie);
            std::erase(files, "notes");
            std::erase(files, "notes.mov");
            ASSERT_EQ(files.size(), 1u) << "the unflattened movie, under its own name";
            EXPECT_TRUE(OpenedByNobody(folder + files[0]));
            EXPECT_EQ(Play(folder + files[0]), GLM_OK);
        }
        glm.QT_ZapAllMovies(static_cast<HWND>(vorn::clientWindow()));
    }
}

// A size the movie's 16-bit bounds cannot hold has no offscreen picture
// (2) and makes no file; it is never cut to another size.
TEST_F(MovieWritingTest, SizesWithoutAPicture) {
    const struct {
        int32_t width, height;
    } cases[] = {{0, 16}, {16, 0}, {-16, 16}, {32768, 16}, {16, 65552}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        std::string buffer = OutFolder() + "sized.mov";
        buffer.resize(256, '\0');
        EXPECT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), 1, c.width, c.height, 0, 10, 0, 0),
                  GLM_NO_MEMORY);
        EXPECT_TRUE(FilesIn(OutFolder()).empty());
        Colour colour = FrameColour(0);
        EXPECT_EQ(glm.QT_AddMovieFrame(&colour, FillFrame), GLM_NO_MOVIE);
    }
}

}  // namespace

namespace {

// The controls of the layer's compression dialog.
constexpr int kCompressorList = 1001, kRateEdit = 1003, kKeyFrameEdit = 1004;

class CompressionDialogTest : public GlimseyTest {};

// Cancelled, the dialog ends the start with its code before any file is
// made; its choices hold for this and later movies: a fractional rate
// keeps its fraction, key frames compress the frames as a sequence.
TEST_F(CompressionDialogTest, ChoicesHoldForLaterMovies) {
    std::string buffer = OutFolder() + "asked.mov";
    buffer.resize(256, '\0');
    vorn::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    vorn::scriptDialogAnswer(cancel);
    EXPECT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), 1, 32, 24, 0, 10, 0, 1), 1);
    EXPECT_TRUE(FilesIn(OutFolder()).empty());
    Colour c = FrameColour(0);
    EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_NO_MOVIE);

    vorn::DialogAnswer ok;
    ok.texts = {{kRateEdit, "29.97"}, {kKeyFrameEdit, "4"}};
    ok.choices = {{kCompressorList, 0}};  // uncompressed
    vorn::scriptDialogAnswer(ok);
    ASSERT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), 1, 32, 24, 0, 0, 0, 1), GLM_OK);
    for (int i = 0; i < 6; ++i) {
        Colour frame = FrameColour(i);
        ASSERT_EQ(glm.QT_AddMovieFrame(&frame, FillFrame), GLM_OK);
    }
    ASSERT_EQ(glm.QT_MyCloseMovie(), GLM_OK);
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].scripted && seen[1].scripted);

    const std::string later = WriteMovie(OutFolder() + "later.mov", MovieSpec{.fps = 0});
    for (const std::string& path : {std::string(buffer.c_str()), later}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Play(path), GLM_OK);
        EXPECT_NEAR(PositionAtFrame(1), 1000.0 / 29970, 1e-9);
        EXPECT_NEAR(PositionAtFrame(2), 2000.0 / 29970, 1e-9);
        ExpectFramesFromTheBeginning(3, 32, 24);
        glm.QT_ZapAllMovies(static_cast<HWND>(vorn::clientWindow()));
    }
}

class MovieFileDialogTest : public GlimseyTest {};

TEST_F(MovieFileDialogTest, ChosenOrCancelled) {
    const std::string path = WriteMovie(OutFolder() + "pick.mov", MovieSpec{});
    HWND owner = static_cast<HWND>(vorn::frameWindow());
    vorn::DialogAnswer choose;
    choose.fileName = path;
    vorn::scriptDialogAnswer(choose);
    std::string buffer(256, 'q');
    EXPECT_EQ(glm.QT_GetMovieFile(owner, OutFolder().c_str(), buffer.data()), GLM_OK);
    EXPECT_EQ(std::string(buffer.c_str()), path);

    vorn::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    vorn::scriptDialogAnswer(cancel);
    buffer.assign(256, 'q');
    EXPECT_EQ(glm.QT_GetMovieFile(owner, OutFolder().c_str(), buffer.data()), GLM_DIALOG_CANCELLED);
    EXPECT_EQ(std::string(buffer.c_str()), "") << "the buffer is cleared";
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].scripted && seen[1].scripted);
}

}  // namespace
