// The movie controller in a real window: the movie at the top and the bar
// under it, played and paused by its button and keys, moved by its position
// bar, edited through its selection, resized, and its actions.
#include "MovieTest.h"

#include <algorithm>
#include <vector>

namespace {

using namespace movietest;

// Drives a movie controller as a player window would, and checks the result by movie time,
// durations, bounds and pixels read back from the window. A test writes its movie file, then calls
// Show, which opens it with a controller and fits the window to both. From then on the window
// procedure turns each message into a Mac event for the controller, whether it comes from Click
// and Key directly or from the queue through Pump. The global `player` joins the window procedure
// to the test; Show fills it and TearDown empties it.
constexpr int kBar = 16;

// What the window procedure hands to the controller, as Glimsey's does.
struct Player {
    // Null until Show has made the controller, so the messages Windows sends while it creates the
    // window go to DefWindowProcA alone.
    MovieController mc = nullptr;
    // Set while Show fits the window to the controller, so that the resulting WM_SIZE does not set
    // the bounds it came from.
    bool sizing = false;
    int timers = 0;  // WM_TIMER messages seen
};
Player player;

// The controller sees a message first, but its answer is ignored: DefWindowProcA handles every
// message as well.
LRESULT CALLBACK PlayerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (player.mc) {
        // WinEventToMacEvent takes a whole MSG, so one is rebuilt from the four arguments, with
        // time and cursor point left at zero.
        MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
        EventRecord event;
        WinEventToMacEvent(&msg, &event);
        MCIsPlayerEvent(player.mc, &event);
    }
    if (message == WM_TIMER) ++player.timers;
    if (message == WM_SIZE && player.mc && !player.sizing) {
        // WM_SIZE holds the client width in the low word and the height in the high word, while a
        // Rect runs top, left, bottom, right: 300 by 200 becomes {0, 0, 200, 300}.
        Rect r{0, 0, static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
        MCSetControllerBoundsRect(player.mc, &r);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The fixture does not empty this, and Show itself causes actions, so a test that reads it has to
// clear it just before the step it watches.
std::vector<int16_t> actionsSeen;

// Show registers the filter with 42, so an action counts only if the controller hands that value
// back. Returning 0 leaves the action to the controller.
Boolean RecordAction(MovieController, int16_t action, void*, intptr_t refCon) {
    if (refCon == 42) actionsSeen.push_back(action);
    return 0;
}

void Pump(DWORD milliseconds) {
    // The tick count wraps at 32 bits. The loop subtracts first and reads the difference as
    // signed, so a deadline of 10 seen from 0xFFFFFFF0 still leaves 26 milliseconds.
    const DWORD until = GetTickCount() + milliseconds;
    do {
        MSG msg;
        // Timer messages come only through the queue, so a movie played by the controller gets no
        // timer ticks unless a test pumps.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (static_cast<int32_t>(until - GetTickCount()) > 0);
}

// The colour at a point of the window's client area as 0xFFRRGGBB.
uint32_t WindowColour(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    // A COLORREF is 0x00BBGGRR, so red and blue change places: 0x000000C0 comes out as 0xFFC00000,
    // the form the movie's colours are written in.
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

uint32_t SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Shift is given twice, in the thread's key state and as MK_SHIFT, because sent messages do not
// change the key state themselves. It is released afterwards so that the next click is a plain
// one.
void Click(HWND hwnd, int x, int y, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // SendMessageA calls the window procedure directly, so the click has been handled when this
    // function returns, without a Pump.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), MAKELPARAM(x, y));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

void Key(HWND hwnd, WPARAM key) {
    // The scan code belongs in bits 16 to 23 and the repeat count in the low word: space, scan
    // code 0x39, gives 0x00390001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                        << 16;
    SendMessageA(hwnd, WM_KEYDOWN, key, scan | 1);
    // A release also sets bit 30, the key was down before, and bit 31, it is going up.
    SendMessageA(hwnd, WM_KEYUP, key, scan | 1 | (1u << 30) | (1u << 31));
}

// Owns the window, its port and the movie of one test. SetUp leaves the window hidden and without
// a movie, so a test must call Show before it uses `player.mc` or `movie_`.
class Controller : public MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlayerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "QtControllerTest";
        // The class stays registered for the life of the process, so a later test's call fails and
        // the first registration serves; the result is therefore not checked.
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(0, "QtControllerTest", "Movie", WS_OVERLAPPEDWINDOW, 40, 40, 400,
                                300, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        port_ = CreatePortAssociation(hwnd_, nullptr, 0);
        ASSERT_NE(port_, nullptr);
        // A movie takes the current port as its graphics world when it is opened, so this must
        // come before Show.
        MacSetPort(port_);
    }
    void TearDown() override {
        // The controller goes before the movie it is attached to.
        if (player.mc) DisposeMovieController(player.mc);
        // DestroyWindow still sends messages to the window procedure; with `mc` null by then, none
        // reaches the disposed controller.
        player = Player{};
        if (movie_) DisposeMovie(movie_);
        DestroyPortAssociation(port_);
        DestroyWindow(hwnd_);
        MovieFixture::TearDown();
    }

    // Opens a movie into the window with a controller, as a player window
    // does, and shows it.
    void Show(const std::string& path, bool editing = true) {
        OSErr err = noErr;
        movie_ = OpenMovie(path, &err);
        ASSERT_NE(movie_, nullptr);
        Rect box;
        GetMovieBox(movie_, &box);
        // The rectangle given to the controller holds movie and bar together: a 200 by 120 movie
        // asks for 200 by 136.
        box.bottom = static_cast<int16_t>(box.bottom + kBar);
        // A movie without a picture has an empty box, but its bar still needs a width.
        if (box.right == 0) box.right = 320;
        player.mc = NewMovieController(movie_, &box, mcTopLeftMovie);
        ASSERT_NE(player.mc, nullptr);
        // The flags are read first so that setting one keeps the others. Reading passes an
        // address; setting passes the value itself in the pointer argument.
        int32_t flags = 0;
        MCDoAction(player.mc, mcActionGetFlags, &flags);
        MCDoAction(
            player.mc, mcActionSetFlags,
            reinterpret_cast<void*>(static_cast<intptr_t>(flags | mcFlagSuppressMovieFrame)));
        MCEnableEditing(player.mc, editing);
        MCDoAction(player.mc, mcActionSetKeysEnabled, reinterpret_cast<void*>(1));
        MCSetActionFilterWithRefCon(player.mc, RecordAction, 42);
        Rect bounds;
        MCGetControllerBoundsRect(player.mc, &bounds);
        player.sizing = true;
        SizeWindow(port_, bounds.right, bounds.bottom, 0);
        player.sizing = false;
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
        // Gives queued messages time to be handled before a test reads pixels.
        Pump(50);
    }

    HWND hwnd_ = nullptr;
    CGrafPtr port_ = nullptr;
    Movie movie_ = nullptr;
};

// Two seconds in four plain colours, so a single pixel tells which frame is showing.
MovieSpec FourFrames() {
    MovieSpec spec;
    spec.width = 200;
    spec.height = 120;
    spec.frameRate = 2;  // half a second each
    spec.colours = {0xFFC00000, 0xFF00A000, 0xFF0000C0, 0xFFC0C000};
    return spec;
}

// The colour of the frame the movie shows now.
uint32_t FrameColourNow(Movie movie, const MovieSpec& spec) {
    // The end time lies one past the last frame. At a time scale of 600 the end is 1200, which
    // would give index 4; 1199 * 2 / 600 gives 3, the last colour.
    const TimeValue t = std::min(GetMovieTime(movie, nullptr), GetMovieDuration(movie) - 1);
    return spec.colours[static_cast<size_t>(t * spec.frameRate / GetMovieTimeScale(movie))];
}

TEST_F(Controller, ShowsTheMovieAboveItsBar) {
    const MovieSpec spec = FourFrames();
    ASSERT_EQ(WriteMovie(Path("shown.mov"), spec), noErr);
    Show(Path("shown.mov"));
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(player.mc, &bounds), 0);
    EXPECT_EQ(bounds.bottom - bounds.top, spec.height + kBar);
    EXPECT_EQ(bounds.right - bounds.left, spec.width);
    RECT client;
    GetClientRect(hwnd_, &client);
    EXPECT_EQ(client.right, spec.width);
    EXPECT_EQ(client.bottom, spec.height + kBar);

    // The first, middle and last rows: the picture must reach right down to the bar.
    for (int y : {0, spec.height / 2, spec.height - 1}) {
        EXPECT_EQ(WindowColour(hwnd_, spec.width / 2, y), spec.colours[0]) << y;
    }
    // The bar: the face colour of buttons around its controls.
    EXPECT_EQ(WindowColour(hwnd_, spec.width - 2, spec.height + 2), SystemColour(COLOR_BTNFACE));

    // An update paints both again after they were painted over.
    HDC dc = GetDC(hwnd_);
    RECT all{0, 0, spec.width, spec.height + kBar};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwnd_, dc);
    // FALSE leaves the white unerased, so the colours found afterwards must have been painted
    // anew.
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    EXPECT_EQ(WindowColour(hwnd_, 5, 5), spec.colours[0]);
    EXPECT_EQ(WindowColour(hwnd_, spec.width - 2, spec.height + 2), SystemColour(COLOR_BTNFACE));

    // Flags as set, and back.
    int32_t flags = 0;
    MCDoAction(player.mc, mcActionGetFlags, &flags);
    EXPECT_EQ(flags, mcFlagSuppressMovieFrame);
}

TEST_F(Controller, ButtonAndKeysPlayPauseAndStep) {
    const MovieSpec spec = FourFrames();
    ASSERT_EQ(WriteMovie(Path("play.mov"), spec), noErr);
    Show(Path("play.mov"));
    // The button is hit at x 8, and at y 128, the middle of the bar.
    const int barY = spec.height + kBar / 2;

    Click(hwnd_, kBar / 2, barY);  // play
    Pump(700);
    const TimeValue played = GetMovieTime(movie_, nullptr);
    EXPECT_GT(played, GetMovieTimeScale(movie_) / 2) << "playing for over half a second";
    EXPECT_GT(player.timers, 5) << "a timer keeps the controller going";
    Click(hwnd_, kBar / 2, barY);  // pause
    const TimeValue paused = GetMovieTime(movie_, nullptr);
    EXPECT_GE(paused, played);
    Pump(100);
    // The pump before this clears timer messages still waiting from before the pause; the count
    // can then only grow if a timer is still running.
    const int timers = player.timers;
    Pump(150);
    EXPECT_EQ(player.timers, timers) << "no timer once paused";
    EXPECT_EQ(GetMovieTime(movie_, nullptr), paused);
    EXPECT_EQ(WindowColour(hwnd_, 5, 5), FrameColourNow(movie_, spec));

    // Arrows step by a frame, space plays; none of it with keys disabled.
    GoToBeginningOfMovie(movie_);
    const TimeValue frame = GetMovieTimeScale(movie_) / spec.frameRate;
    Key(hwnd_, VK_RIGHT);
    EXPECT_EQ(GetMovieTime(movie_, nullptr), frame);
    EXPECT_EQ(WindowColour(hwnd_, 5, 5), spec.colours[1]);
    Key(hwnd_, VK_RIGHT);
    Key(hwnd_, VK_LEFT);
    EXPECT_EQ(GetMovieTime(movie_, nullptr), frame);
    MCDoAction(player.mc, mcActionSetKeysEnabled, nullptr);
    Key(hwnd_, VK_RIGHT);
    EXPECT_EQ(GetMovieTime(movie_, nullptr), frame);
    MCDoAction(player.mc, mcActionSetKeysEnabled, reinterpret_cast<void*>(1));
    Key(hwnd_, VK_SPACE);
    Pump(200);
    // 200 milliseconds is less than the half second a frame lasts, so the time is compared and not
    // the picture.
    EXPECT_GT(GetMovieTime(movie_, nullptr), frame);
    Key(hwnd_, VK_SPACE);

    // The play button at the end starts again from the beginning.
    GoToEndOfMovie(movie_);
    Click(hwnd_, kBar / 2, barY);
    Pump(50);
    // Had it played on from the end, the time would still be near two seconds.
    EXPECT_LT(GetMovieTime(movie_, nullptr), frame);
    StopMovie(movie_);
}

TEST_F(Controller, PositionBarMovesAndSelects) {
    const MovieSpec spec = FourFrames();
    ASSERT_EQ(WriteMovie(Path("select.mov"), spec), noErr);
    Show(Path("select.mov"));
    const int barY = spec.height + kBar / 2;
    const TimeValue duration = GetMovieDuration(movie_);

    Click(hwnd_, kBar + 12, barY);  // near the start of the position bar
    // Both times are read back and not computed from the pixels, so the checks below hold however
    // the bar maps x to time.
    const TimeValue early = GetMovieTime(movie_, nullptr);
    EXPECT_LT(early, duration / 4);
    Click(hwnd_, spec.width - 70, barY);  // near its end
    const TimeValue late = GetMovieTime(movie_, nullptr);
    EXPECT_GT(late, duration / 2);
    EXPECT_EQ(WindowColour(hwnd_, 5, 5), FrameColourNow(movie_, spec));

    // Shift stretches a selection from the current time; copy gives it.
    Click(hwnd_, kBar + 12, barY, true);
    // The same x as the first click gives the same time, so the selection runs back from `late` to
    // `early`.
    EXPECT_EQ(GetMovieTime(movie_, nullptr), early);
    Movie copy = MCCopy(player.mc);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetMovieDuration(copy), late - early);
    EXPECT_EQ(GetMovieDuration(movie_), duration) << "copying leaves the movie";

    // Cut, undo, paste, clear, undo.
    Movie cut = MCCut(player.mc);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(GetMovieDuration(cut), late - early);
    EXPECT_EQ(GetMovieDuration(movie_), duration - (late - early));
    EXPECT_EQ(MCCopy(player.mc), nullptr) << "the cut left no selection";
    EXPECT_EQ(MCUndo(player.mc), 0);
    EXPECT_EQ(GetMovieDuration(movie_), duration);
    // MCPaste with a null source takes the movie on the scrap, so the cut is put there first.
    // Undoing the cut did not change the movie that MCCut returned.
    ASSERT_EQ(PutMovieOnScrap(cut, 0), noErr);
    DisposeMovie(cut);
    GoToBeginningOfMovie(movie_);
    EXPECT_EQ(MCPaste(player.mc, nullptr), 0);
    EXPECT_EQ(GetMovieDuration(movie_), duration + (late - early));
    // What was pasted shows at the start: the frame cut at `early`.
    SetMovieTimeValue(movie_, 0);
    EXPECT_EQ(
        ColourAt(movie_, 0),
        spec.colours[static_cast<size_t>(early * spec.frameRate / GetMovieTimeScale(movie_))]);
    EXPECT_EQ(MCClear(player.mc), 0) << "the pasted range stays selected";
    EXPECT_EQ(GetMovieDuration(movie_), duration);
    EXPECT_EQ(MCUndo(player.mc), 0);
    EXPECT_EQ(GetMovieDuration(movie_), duration + (late - early));
    DisposeMovie(copy);

    // Without editing there is no selection to copy or cut.
    MCEnableEditing(player.mc, false);
    // The same two points that made a selection above, now in the other order.
    Click(hwnd_, kBar + 12, barY);
    Click(hwnd_, spec.width - 70, barY, true);
    EXPECT_EQ(MCCopy(player.mc), nullptr);
    EXPECT_EQ(MCCut(player.mc), nullptr);
}

TEST_F(Controller, BoundsFollowTheWindow) {
    const MovieSpec spec = FourFrames();
    ASSERT_EQ(WriteMovie(Path("bounds.mov"), spec), noErr);
    Show(Path("bounds.mov"));
    actionsSeen.clear();
    // `sizing` is false here, so WM_SIZE sets the controller's bounds before SizeWindow returns.
    SizeWindow(port_, 300, 200, 1);  // the window procedure passes it on
    EXPECT_NE(std::find(actionsSeen.begin(), actionsSeen.end(), mcActionControllerSizeChanged),
              actionsSeen.end());
    Rect bounds, box;
    MCGetControllerBoundsRect(player.mc, &bounds);
    GetMovieBox(movie_, &box);
    EXPECT_EQ(bounds.right, 300);
    EXPECT_EQ(bounds.bottom, 200);
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 200 - kBar);
    UpdateWindow(hwnd_);
    // The point (295, 179) lies outside the first 200 by 120 picture, so it has the frame's colour
    // only if the movie was scaled up.
    EXPECT_EQ(WindowColour(hwnd_, 295, 200 - kBar - 5), spec.colours[0])
        << "the movie fills its new box";

    // Every action goes to the filter first; a filter that handles one
    // keeps the controller from it.
    MCSetActionFilterWithRefCon(
        player.mc,
        [](MovieController, int16_t action, void*, intptr_t) -> Boolean {
            // A nonzero answer claims the action. This filter replaces RecordAction, and the time
            // staying at 0 shows that the step was not made.
            return action == mcActionStep;
        },
        0);
    EXPECT_EQ(MCDoAction(player.mc, mcActionStep, reinterpret_cast<void*>(2)), 0);
    EXPECT_EQ(GetMovieTime(movie_, nullptr), 0);
}

TEST_F(Controller, SoundOnlyMovieKeepsNoPicture) {
    // A movie of sound alone.
    const std::string path = Path("sound.mov");
    const FSSpec file = SpecOf(path);
    int16_t refNum = 0;
    Movie made = nullptr;
    ASSERT_EQ(CreateMovieFile(&file, 0, 0, createMovieFileDeleteCurFile, &refNum, &made), noErr);
    // No width and no height, so the movie box stays empty; 0x100 is full volume in 8.8 fixed
    // point.
    Track track = NewMovieTrack(made, 0, 0, 0x100);
    Media media = NewTrackMedia(track, FOUR_CHAR_CODE("soun"), 8000, nullptr, 0);
    Sound sound;
    // 8000 samples of four bytes, each lasting one unit of the media's 8000 a second: one second
    // of sound.
    sound.samples.assign(8000 * 4, 0x40);
    Handle data = HandleOf(sound.samples.data(), sound.samples.size());
    Handle description = SoundDescriptionOf(sound);
    ASSERT_EQ(AddMediaSample(media, data, 0, static_cast<uint32_t>(sound.samples.size()), 1,
                             description, 8000, 0, nullptr),
              noErr);
    ASSERT_EQ(InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), 0x10000), noErr);
    ASSERT_EQ(AddMovieResource(made, refNum, nullptr, nullptr), noErr);
    CloseMovieFile(refNum);
    DisposeMovie(made);
    DisposeHandle(data);
    DisposeHandle(description);

    Show(path);
    Rect box, bounds;
    GetMovieBox(movie_, &box);
    MCGetControllerBoundsRect(player.mc, &bounds);
    EXPECT_EQ(box.right - box.left, 0);
    // The width Show falls back to; the height is the bar alone, as the movie adds nothing.
    EXPECT_EQ(bounds.right - bounds.left, 320);
    EXPECT_EQ(bounds.bottom - bounds.top, kBar);
    Rect wider{0, 0, kBar, 400};
    ASSERT_EQ(MCSetControllerBoundsRect(player.mc, &wider), 0);
    GetMovieBox(movie_, &box);
    MCGetControllerBoundsRect(player.mc, &bounds);
    EXPECT_EQ(box.right - box.left, 0) << "no picture, no width";
    EXPECT_EQ(bounds.right, 400);
}

}  // namespace
