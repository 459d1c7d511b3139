// Starting and stopping QuickTime through Glimsey: the layer found through
// its registry key, nested starts, what a stop ends, and every export's
// answer when the layer cannot be had.
#include "GlimseyFixture.h"

namespace {

using namespace glimseytest;

class StartUpTest : public GlimseyTest {
protected:
    void StopQuickTime() {
        glm.QT_QuitMovieStuff();
        started = false;
    }
};

bool LayerLoaded() {
    return GetModuleHandleA("qtlayer.dll") != nullptr;
}

// Without the layer QT_InitMovieStuff answers 1. The exports that need
// QuickTime for their work answer that it is not started, touching
// nothing they were given; the others answer as with nothing to act on.
TEST_F(StartUpTest, WithoutTheLayerNothingIsTouched) {
    StopQuickTime();
    ASSERT_FALSE(LayerLoaded());
    const std::string stranger = OutFolder() + "stranger\\";
    CreateDirectoryA(stranger.c_str(), nullptr);
    // A library of that name without the layer's entries.
    CopyFileA((vorn::executableFolder() + "glimsey.dll").c_str(),
              (stranger + "qtlayer.dll").c_str(), FALSE);
    const struct {
        const char* what;
        std::string folder;  // empty: no registry key
    } cases[] = {{"no registry key", ""},
                 {"a folder without the layer", OutFolder() + "nothing-here\\"},
                 {"a library that is not the layer", stranger}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder.empty())
            RemoveLayerFolder();
        else
            SetLayerFolder(c.folder);
        EXPECT_EQ(StartQuickTime(), GLM_QTML_FAILED);
        EXPECT_FALSE(LayerLoaded());

        const std::string path = OutFolder() + "untouched.mov";
        std::string buffer = path + std::string(4, '\0');
        EXPECT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), 1, 16, 16, 0, 10, 1, 0), GLM_NOT_STARTED);
        EXPECT_EQ(std::string(buffer.c_str()), path);
        // No movie can be being written, no player window open.
        Colour c1 = FrameColour(0);
        EXPECT_EQ(glm.QT_AddMovieFrame(&c1, FillFrame), GLM_NO_MOVIE);
        const std::vector<int16_t> samples = StereoSamples(2);
        EXPECT_EQ(glm.QT_AddMovieAudio(samples.data(), 2, 2, 0), GLM_NO_MOVIE);
        EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_NO_MOVIE);
        EXPECT_EQ(Play(path), GLM_CANNOT_OPEN_MOVIE);
        EXPECT_TRUE(PlayerWindows().empty());
        MovieActionBlock block{};
        block.doGetPosition = 1;
        block.position = -7;
        EXPECT_EQ(Act(block), GLM_NO_PLAYER_WINDOW);
        EXPECT_EQ(block.position, -7);
        EXPECT_EQ(glm.QT_ZapAllMovies(static_cast<HWND>(vorn::clientWindow())), GLM_OK);

        // The open-file dialog is Windows' own: it needs no QuickTime.
        const size_t seen = vorn::seenDialogs().size();
        vorn::DialogAnswer cancel;
        cancel.button = IDCANCEL;
        vorn::scriptDialogAnswer(cancel);
        std::string chosen(256, 'q');
        EXPECT_EQ(glm.QT_GetMovieFile(nullptr, OutFolder().c_str(), chosen.data()),
                  GLM_DIALOG_CANCELLED);
        EXPECT_EQ(std::string(chosen.c_str()), "");
        EXPECT_EQ(vorn::seenDialogs().size(), seen + 1);

        ImageFileInfo info{-3, -3, -3, -3, -3, -3, -3};
        EXPECT_EQ(glm.getImageFileInfoWork(buffer.data(), nullptr, &info), GLM_NOT_STARTED);
        EXPECT_EQ(info.width, -3);
        EXPECT_EQ(std::string(buffer.c_str()), path);
        ImageReadResult result{-3, -3, nullptr};
        EXPECT_EQ(glm.QT_readImage(buffer.data(), nullptr, nullptr, nullptr, &result),
                  GLM_NOT_STARTED);
        EXPECT_EQ(result.width, -3);
        const ImageDims dims{1, 1, 0};
        const double value = 1;
        EXPECT_EQ(glm.QTsaveImageFile(&value, &dims, 0, 1, 4, path.c_str(), nullptr, 0, "PNGf", 0.5,
                                      nullptr),
                  GLM_NOT_STARTED);
        uint32_t type = 7;
        EXPECT_EQ(glm.GLMDLL_GetQTExportStuff("PNGf", &type, nullptr, nullptr, nullptr),
                  GLM_NOT_STARTED);
        EXPECT_EQ(type, 7u);
        char subtype[8] = "-";
        EXPECT_EQ(glm.GLMDLL_FindNthQTGraphicsExporterComponent(0, subtype, subtype), 0);
        EXPECT_EQ(std::string(subtype), "-");
        EXPECT_EQ(glm.GLMDLL_GetFlattendPictureBits(nullptr, nullptr, 4, 4, nullptr, 1,
                                                    FOUR_CHAR_CODE("PNGf"), 0, 0, nullptr, nullptr),
                  GLM_NOT_STARTED);
        EXPECT_TRUE(FilesIn(OutFolder()).empty()) << "no file made";
    }
    SetLayerFolder(vorn::executableFolder());
    EXPECT_EQ(StartQuickTime(), GLM_OK);
}

// Each start needs its stop; the last stop unloads the layer.
TEST_F(StartUpTest, StartsNest) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_EQ(glm.QT_InitMovieStuff(self, self), GLM_OK);
    glm.QT_QuitMovieStuff();
    EXPECT_TRUE(LayerLoaded());
    EXPECT_EQ(glm.GLMDLL_FindNthQTGraphicsExporterComponent(0, nullptr, nullptr), 1);
    StopQuickTime();
    EXPECT_FALSE(LayerLoaded());
    EXPECT_EQ(glm.GLMDLL_FindNthQTGraphicsExporterComponent(0, nullptr, nullptr), 0);
}

// Stopping QuickTime ends the movie being written and closes the player
// windows: nothing of the layer's outlives it, and their files are closed.
TEST_F(StartUpTest, StopEndsMoviesAndWindows) {
    MovieSpec spec;
    const std::string shown = WriteMovie(OutFolder() + "shown.mov", spec);
    ASSERT_EQ(Play(shown), GLM_OK);
    std::string writing = OutFolder() + "writing.mov";
    writing.resize(256, '\0');
    ASSERT_EQ(glm.QT_DoNewMovieCreate(writing.data(), 1, 16, 16, 0, 10, 0, 0), GLM_OK);

    StopQuickTime();
    EXPECT_TRUE(PlayerWindows().empty());
    EXPECT_TRUE(OpenedByNobody(shown));
    EXPECT_TRUE(OpenedByNobody(writing.c_str()));

    ASSERT_EQ(StartQuickTime(), GLM_OK);
    EXPECT_EQ(glm.QT_DoNewMovieCreate(writing.data(), 1, 16, 16, 0, 10, 0, 0), GLM_OK)
        << "no movie is being written any more";
    EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_OK);
    EXPECT_EQ(Play(shown), GLM_OK) << "the window class is there again";
}

}  // namespace
