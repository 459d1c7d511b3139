// Player windows as Vorn drives them: movies opened into MDI children of
// the stand-in's client, acted on through MovieActionBlock, closed one by
// one or all at once.
#include "GlimseyFixture.h"

namespace {

using namespace glimseytest;

class PlayerWindowTest : public GlimseyTest {
protected:
    // A movie of three frames at a rate, written into this test's folder.
    std::string Movie(const std::string& name, int32_t fps) {
        MovieSpec spec;
        spec.fps = fps;
        return WriteMovie(OutFolder() + name, spec);
    }

    HWND Client() { return static_cast<HWND>(vorn::clientWindow()); }
};

TEST_F(PlayerWindowTest, ActsOnTheWindowAskedFor) {
    ASSERT_EQ(Play(Movie("ten.mov", 10)), GLM_OK);
    ASSERT_EQ(Play(Movie("twenty.mov", 20)), GLM_OK);
    ASSERT_EQ(PlayerWindows().size(), 2u);

    MovieActionBlock front{};
    front.reportWindowId = 1;
    front.windowId = -9;
    EXPECT_EQ(Act(front), GLM_OK);
    EXPECT_EQ(front.windowId, 1) << "the window opened last is in front";

    MovieActionBlock first{};
    first.useWindowId = 1;
    first.windowId = 0;
    first.doGoToFrame = 1;
    first.frameNumber = 1;
    first.doGetPosition = 1;
    EXPECT_EQ(Act(first), GLM_OK);
    EXPECT_NEAR(first.position, 0.1, 1e-9) << "a frame of the 10 fps movie";

    front.windowId = -9;
    EXPECT_EQ(Act(front), GLM_OK);
    EXPECT_EQ(front.windowId, 0) << "the window acted on came to the top";
}

TEST_F(PlayerWindowTest, UnknownWindowsGive49) {
    MovieActionBlock front{};
    EXPECT_EQ(Act(front), GLM_NO_PLAYER_WINDOW) << "no window at all";
    ASSERT_EQ(Play(Movie("one.mov", 10)), GLM_OK);
    for (int32_t id : {1, 5, -1}) {
        MovieActionBlock block{};
        block.useWindowId = 1;
        block.windowId = id;
        block.doGetPosition = 1;
        block.position = -7;
        EXPECT_EQ(Act(block), GLM_NO_PLAYER_WINDOW) << id;
        EXPECT_EQ(block.position, -7) << id;
    }
}

TEST_F(PlayerWindowTest, CloseDoesNothingElse) {
    ASSERT_EQ(Play(Movie("closed.mov", 10)), GLM_OK);
    MovieActionBlock block{};
    block.doClose = 1;
    block.doGetPosition = 1;
    block.position = -7;
    block.reportWindowId = 1;
    block.windowId = -9;
    EXPECT_EQ(Act(block), GLM_OK);
    EXPECT_EQ(block.position, -7);
    EXPECT_EQ(block.windowId, -9);
    EXPECT_TRUE(PlayerWindows().empty());
    EXPECT_TRUE(OpenedByNobody(OutFolder() + "closed.mov")) << "the window's file is closed";
}

// A movie that cannot be opened leaves no window and no open file; the
// windows opened after it are counted and closed by QT_ZapAllMovies.
TEST_F(PlayerWindowTest, FailedOpenThenGoodOne) {
    const std::string damaged = OutFolder() + "damaged.mov";
    WriteFileBytes(damaged, std::string(4000, 'z'));
    EXPECT_EQ(Play(damaged), GLM_CANNOT_OPEN_MOVIE);
    EXPECT_TRUE(PlayerWindows().empty());
    EXPECT_TRUE(OpenedByNobody(damaged));
    EXPECT_EQ(Play(OutFolder() + "missing.mov"), GLM_CANNOT_OPEN_MOVIE);

    const std::string good = Movie("good.mov", 10);
    ASSERT_EQ(Play(good), GLM_OK);
    EXPECT_EQ(PlayerWindows().size(), 1u);
    EXPECT_EQ(glm.QT_ZapAllMovies(Client()), GLM_OK);
    EXPECT_TRUE(PlayerWindows().empty());
    EXPECT_TRUE(OpenedByNobody(good));
    MovieActionBlock block{};
    EXPECT_EQ(Act(block), GLM_NO_PLAYER_WINDOW);
    EXPECT_EQ(glm.QT_ZapAllMovies(Client()), GLM_OK) << "nothing left to close";
}

TEST_F(PlayerWindowTest, TitleIsTheFileName) {
    const std::string path = Movie("titled.mov", 10);
    char saved[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, saved);
    SetCurrentDirectoryA(OutFolder().c_str());
    const struct { std::string path, title; } cases[] = {{path, "titled.mov"}, {"titled.mov", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(Play(c.path), GLM_OK);
        char title[300] = "?";
        GetWindowTextA(PlayerWindows().at(0), title, sizeof title);
        EXPECT_EQ(std::string(title), c.title);
        glm.QT_ZapAllMovies(Client());
    }
    SetCurrentDirectoryA(saved);
}

// A path of 256 characters or more cannot be named by an FSSpec: it is
// refused, not cut to another name.
TEST_F(PlayerWindowTest, PathsTooLongToNameAreRefused) {
    const std::string path = PathOfLength(OutFolder(), 256, ".mov");
    EXPECT_EQ(Play(path), GLM_CANNOT_OPEN_MOVIE);
    EXPECT_TRUE(PlayerWindows().empty());
}

TEST_F(PlayerWindowTest, GrabsTheCurrentFrame) {
    ASSERT_EQ(Play(Movie("grab.mov", 10)), GLM_OK);
    MovieActionBlock block{};
    block.doGoToFrame = 1;
    block.frameNumber = 2;
    block.doGrab = 1;
    EXPECT_EQ(Act(block, RecordGrabOne, RecordGrabMany), GLM_OK);
    ASSERT_EQ(Grabs().size(), 1u);
    EXPECT_EQ(Grabs()[0].colour, FrameColour(2));
    EXPECT_TRUE(Grabs()[0].uniform);
    EXPECT_EQ(Grabs()[0].width, 32);
    EXPECT_EQ(Grabs()[0].height, 24);
}

// A non-zero answer to the announcement of a series ends the grab with its
// low 16 bits, sign-extended.
TEST_F(PlayerWindowTest, RefusedGrabSeries) {
    ASSERT_EQ(Play(Movie("refused.mov", 10)), GLM_OK);
    for (const auto& [answer, code] : {std::pair{0x10005, 5}, std::pair{0xFFFF, -1}}) {
        Grabs().clear();
        AnswerGrabAnnouncement(answer);
        MovieActionBlock block{};
        block.doGrab = 1;
        block.grabCount = 2;
        EXPECT_EQ(Act(block, RecordGrabOne, RecordGrabMany), code);
        EXPECT_EQ(Grabs().size(), 1u) << "only the announcement";
    }
}

}  // namespace
