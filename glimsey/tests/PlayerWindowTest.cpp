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

    // The front window's movie time in seconds, after the block's requests.
    double Position(MovieActionBlock block = {}) {
        block.doGetPosition = 1;
        block.position = -1;
        EXPECT_EQ(Act(block), GLM_OK);
        return block.position;
    }

    // The front window's movie duration in seconds: its end.
    double Duration() {
        MovieActionBlock end{};
        end.doGoToEnd = 1;
        return Position(end);
    }

    // A movie of thirty frames at 10 fps, opened and playing.
    void PlayThirtyFrames(const std::string& name) {
        MovieSpec spec;
        spec.frames = 30;
        spec.fps = 10;
        ASSERT_EQ(Play(WriteMovie(OutFolder() + name, spec)), GLM_OK);
        MovieActionBlock play{};
        play.doPlay = 1;
        Act(play);
        ASSERT_TRUE(Playing());
    }

    // Whether the front window's movie plays: its time moves within 2 s.
    bool Playing() {
        const double before = Position();
        for (int i = 0; i < 40; ++i) {
            Sleep(50);
            if (Position() != before) return true;
        }
        return false;
    }
};

// The client size of a window, and its window size.
SIZE ClientSize(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}
SIZE WindowSize(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Resizes a window as a drag of its frame ends: the size goes through the
// window's limits (WM_GETMINMAXINFO).
void Resize(HWND w, int width, int height) {
    SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A click on a window's control bar, with shift held or not.
void Click(HWND w, int x, int y, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), MAKELPARAM(x, y));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

constexpr int kControlBar = 16;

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

// A movie without a picture gets a control bar 320 wide, in a window whose
// height is locked to it: only its width can change.
TEST_F(PlayerWindowTest, SoundOnlyWindowChangesOnlyItsWidth) {
    MovieSpec spec;
    spec.frames = 0;
    spec.audioFrames = 2000;
    ASSERT_EQ(Play(WriteMovie(OutFolder() + "sound.mov", spec)), GLM_OK);
    const HWND w = PlayerWindows().at(0);
    EXPECT_EQ(ClientSize(w).cx, 320);
    const LONG barHeight = ClientSize(w).cy;

    MINMAXINFO mm{};
    SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    const int locked =
        2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) + kControlBar - 1;
    EXPECT_EQ(mm.ptMinTrackSize.y, locked);
    EXPECT_EQ(mm.ptMaxTrackSize.y, locked);
    EXPECT_EQ(mm.ptMaxSize.y, locked);

    const SIZE before = WindowSize(w);
    Resize(w, before.cx + 100, before.cy + 100);
    EXPECT_EQ(WindowSize(w).cx, before.cx + 100);
    EXPECT_EQ(WindowSize(w).cy, locked);
    EXPECT_EQ(ClientSize(w).cx, 420) << "the bar follows the width";
    EXPECT_EQ(ClientSize(w).cy, barHeight);
    Resize(w, before.cx, before.cy - 10);
    EXPECT_EQ(WindowSize(w).cy, locked);
    EXPECT_EQ(ClientSize(w).cy, barHeight);
}

// Resizing a window resizes its controller: the movie takes the client
// area above the bar, and grabs come in that size.
TEST_F(PlayerWindowTest, ResizingResizesTheMovie) {
    MovieSpec spec;
    spec.width = 200;
    spec.height = 120;
    ASSERT_EQ(Play(WriteMovie(OutFolder() + "sized.mov", spec)), GLM_OK);
    const HWND w = PlayerWindows().at(0);
    EXPECT_EQ(ClientSize(w).cx, 200) << "sized to the movie and its bar";
    EXPECT_EQ(ClientSize(w).cy, 120 + kControlBar);
    const SIZE frame = WindowSize(w);
    Resize(w, frame.cx + 60, frame.cy - 40);
    EXPECT_EQ(ClientSize(w).cx, 260) << "the window keeps the size it was given";
    EXPECT_EQ(ClientSize(w).cy, 80 + kControlBar);

    MovieActionBlock grab{};
    grab.doGoToFrame = 1;
    grab.frameNumber = 1;
    grab.doGrab = 1;
    EXPECT_EQ(Act(grab, RecordGrabOne, RecordGrabMany), GLM_OK);
    ASSERT_EQ(Grabs().size(), 1u);
    EXPECT_EQ(Grabs()[0].width, 260);
    EXPECT_EQ(Grabs()[0].height, 80);
    EXPECT_EQ(Grabs()[0].colour, FrameColour(1));
    EXPECT_TRUE(Grabs()[0].uniform);
}

// Going to frame 0 stops the movie at its beginning; steps go either way
// and stop at the first frame; the end is the movie's duration.
TEST_F(PlayerWindowTest, FramesStepsAndTheEnd) {
    ASSERT_NO_FATAL_FAILURE(PlayThirtyFrames("thirty.mov"));
    MovieActionBlock frame0{};
    frame0.doGoToFrame = 1;
    frame0.frameNumber = 0;
    EXPECT_EQ(Position(frame0), 0.0);
    EXPECT_FALSE(Playing()) << "stopped at the beginning";

    MovieActionBlock frame5{};
    frame5.doGoToFrame = 1;
    frame5.frameNumber = 5;
    EXPECT_NEAR(Position(frame5), 0.5, 1e-9);
    MovieActionBlock back{};
    back.doStep = 1;
    back.stepCount = -2;
    EXPECT_NEAR(Position(back), 0.3, 1e-9) << "two frames back";
    back.stepCount = -7;
    EXPECT_EQ(Position(back), 0.0) << "no further back than the first frame";
    MovieActionBlock ahead{};
    ahead.doStep = 1;
    ahead.stepCount = 4;
    EXPECT_NEAR(Position(ahead), 0.4, 1e-9);

    EXPECT_NEAR(Duration(), 3.0, 1e-9) << "the end of thirty frames at 10 fps";
    EXPECT_FALSE(Playing());
}

// A block with doStop and doPlay stops, does its other requests on the
// stopped movie, and starts playing last.
TEST_F(PlayerWindowTest, StopThenPlay) {
    ASSERT_NO_FATAL_FAILURE(PlayThirtyFrames("replayed.mov"));

    MovieActionBlock block{};
    block.doStop = 1;
    block.doStep = 1;
    block.stepCount = 2;
    block.doRewind = 1;
    block.doPlay = 1;
    const double at = Position(block);
    EXPECT_NEAR(at, 0.2, 1e-9) << "rewound and stepped while stopped";
    EXPECT_TRUE(Playing()) << "then played";

    MovieActionBlock stop{};
    stop.doStop = 1;
    Act(stop);
    EXPECT_FALSE(Playing());
}

// A series of frames longer than what is left of the movie hands over the
// frames there are, in order, and says it ended short.
TEST_F(PlayerWindowTest, GrabSeriesPastTheEnd) {
    ASSERT_EQ(Play(Movie("short.mov", 10)), GLM_OK);
    MovieActionBlock grab{};
    grab.doRewind = 1;
    grab.doGrab = 1;
    grab.grabCount = 5;
    EXPECT_EQ(Act(grab, RecordGrabOne, RecordGrabMany), invalidTime);
    ASSERT_EQ(Grabs().size(), 4u) << "the announcement and the three frames";
    EXPECT_EQ(Grabs()[0].index, -5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Grabs()[size_t(i) + 1].index, i);
        EXPECT_EQ(Grabs()[size_t(i) + 1].colour, FrameColour(i));
    }
}

// ---- a damaged movie file ----

uint32_t Be32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

void PutBe32(std::string* b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Where the body of the first atom at a path of atom types begins (the
// movie's atoms nest moov, trak, mdia, minf, stbl ...); 0 when there is none.
size_t AtomBody(const std::string& b, std::vector<std::string> path, size_t from = 0,
                size_t to = std::string::npos) {
    if (to == std::string::npos) to = b.size();
    while (!path.empty() && from + 8 <= to) {
        const size_t size = Be32(b, from);
        if (size < 8 || size > to - from) return 0;
        if (b.compare(from + 4, 4, path.front()) == 0) {
            if (path.size() == 1) return from + 8;
            path.erase(path.begin());
            return AtomBody(b, path, from + 8, from + size);
        }
        from += size;
    }
    return 0;
}

// Movies damaged as found in the wild: each of eight frames lasts
// 0xFFFFFFFF units of its media (12 a second), and the track shows all of
// it, with no edit list or with an edit of 0x80000000 seconds. Stepping
// reaches frames far past what a 32-bit movie time holds; a grab of a
// series from frame 1 hands no frame again and again but ends as at the
// movie's end.
TEST_F(PlayerWindowTest, GrabSeriesOfADamagedMovieEndsAsAtTheEnd) {
    MovieSpec spec;
    spec.frames = 8;
    const std::string whole = ReadFileBytes(WriteMovie(OutFolder() + "whole.mov", spec));
    const size_t mvhd = AtomBody(whole, {"moov", "mvhd"});
    const size_t edts = AtomBody(whole, {"moov", "trak", "edts"});
    const size_t elst = AtomBody(whole, {"moov", "trak", "edts", "elst"});
    const size_t stts = AtomBody(whole, {"moov", "trak", "mdia", "minf", "stbl", "stts"});
    ASSERT_TRUE(mvhd && edts && elst && stts);
    ASSERT_EQ(Be32(whole, stts + 4), 1u) << "one run of frames";
    ASSERT_EQ(Be32(whole, elst + 4), 1u) << "one edit";

    struct Case {
        const char* name;
        void (*damage)(std::string& bytes, size_t mvhd, size_t edts, size_t elst);
    };
    const Case cases[] = {
        {"no edit list",
         [](std::string& b, size_t, size_t edts, size_t) { b.replace(edts - 4, 4, "free"); }},
        {"an edit of 0x80000000 seconds",
         [](std::string& b, size_t mvhd, size_t, size_t elst) {
             PutBe32(&b, mvhd + 12, 1);  // the movie's time scale
             PutBe32(&b, elst + 8, 0x80000000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = whole;
        PutBe32(&bytes, stts + 12, 0xFFFFFFFF);
        c.damage(bytes, mvhd, edts, elst);
        WriteFileBytes(OutFolder() + "damaged.mov", bytes);
        ASSERT_EQ(Play(OutFolder() + "damaged.mov"), GLM_OK);
        ASSERT_GT(PositionAtFrame(1), 0x7FFFFFFF / 600.0) << "frame 1 starts past 2^31 units";

        Grabs().clear();
        MovieActionBlock grab{};
        grab.doGoToFrame = 1;
        grab.frameNumber = 1;
        grab.doGrab = 1;
        grab.grabCount = 1000;
        EXPECT_EQ(Act(grab, RecordGrabOne, RecordGrabMany), invalidTime);
        ASSERT_EQ(Grabs().size(), 1u) << "the announcement, and no frame of another time";
        EXPECT_EQ(Grabs()[0].index, -1000);

        // From the beginning: frame 0, then the end.
        Grabs().clear();
        grab.frameNumber = 0;
        EXPECT_EQ(Act(grab, RecordGrabOne, RecordGrabMany), invalidTime);
        ASSERT_EQ(Grabs().size(), 2u);
        EXPECT_EQ(Grabs()[1].colour, FrameColour(0));
        glm.QT_ZapAllMovies(Client());
    }
}

// The Edit menu's commands reach the controller: a selection made on the
// bar is copied, cut, undone, pasted and cleared.
TEST_F(PlayerWindowTest, EditCommands) {
    MovieSpec spec;
    spec.width = 200;
    spec.height = 40;
    spec.frames = 4;
    spec.fps = 2;
    ASSERT_EQ(Play(WriteMovie(OutFolder() + "edited.mov", spec)), GLM_OK);
    const HWND w = PlayerWindows().at(0);
    auto command = [&](WORD id) { SendMessageA(w, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    enum : WORD { kUndo = 1, kCut = 2, kCopy = 3, kPaste = 4, kClear = 5 };
    ASSERT_NEAR(Duration(), 2.0, 1e-9);

    // Nothing selected: cut, copy and clear change nothing.
    for (WORD id : {kCut, kCopy, kClear}) command(id);
    EXPECT_NEAR(Duration(), 2.0, 1e-9);

    // From frame 1 to near the end of the bar.
    MovieActionBlock frame1{};
    frame1.doGoToFrame = 1;
    frame1.frameNumber = 1;
    ASSERT_NEAR(Position(frame1), 0.5, 1e-9);
    Click(w, spec.width - 70, spec.height + kControlBar / 2, true);
    const double selected = Position() - 0.5;
    ASSERT_GT(selected, 0.5);

    command(kCopy);
    EXPECT_NEAR(Duration(), 2.0, 1e-9) << "copying leaves the movie";
    command(kCut);
    EXPECT_NEAR(Duration(), 2.0 - selected, 1e-9);
    command(kUndo);
    EXPECT_NEAR(Duration(), 2.0, 1e-9);

    // Pasted at the beginning: the movie starts with frame 1 and the
    // pasted range stays selected, so clearing takes it out again.
    MovieActionBlock rewind{};
    rewind.doRewind = 1;
    Act(rewind);
    command(kPaste);
    EXPECT_NEAR(Duration(), 2.0 + selected, 1e-9);
    MovieActionBlock grab{};
    grab.doRewind = 1;
    grab.doGrab = 1;
    EXPECT_EQ(Act(grab, RecordGrabOne, RecordGrabMany), GLM_OK);
    ASSERT_EQ(Grabs().size(), 1u);
    EXPECT_EQ(Grabs()[0].colour, FrameColour(1));
    Act(rewind);
    command(kPaste);
    command(kClear);
    EXPECT_NEAR(Duration(), 2.0 + selected, 1e-9) << "the second paste cleared";
}

}  // namespace
