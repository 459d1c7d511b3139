// A movie's time: its scale, the times at which frames start (checked
// against what the movie draws), stepping, playing, and the picture of a
// frame.
#include "MovieTest.h"

#include <algorithm>
#include <numeric>

namespace {

using namespace movietest;

// Also used by address: the media type argument of GetMovieNextInterestingTime points to a list of
// types, so that test copies this into a local.
constexpr OSType kVide = FOUR_CHAR_CODE("vide");

// A movie being written, its frames of distinct colours in one video
// media; edits are added by the test.
struct EditedMovie {
    Movie movie = nullptr;
    Track track = nullptr;
    Media media = nullptr;
    // The open file's reference number. Whoever receives the struct must release it with
    // CloseMovieFile and the movie with DisposeMovie, as nothing here has a destructor.
    int16_t refNum = 0;
};

// Writes one 8 by 6 frame per entry of `durations`, which are in units of the media's `scale`. The
// samples go into the media only: the track stays empty, and the movie has no duration, until the
// test calls InsertMediaIntoTrack.
EditedMovie MakeFrames(const std::string& path, TimeScale scale,
                       const std::vector<TimeValue>& durations) {
    EditedMovie m;
    const FSSpec file = SpecOf(path);
    CreateMovieFile(&file, 0, 0, createMovieFileDeleteCurFile, &m.refNum, &m.movie);
    m.track = NewMovieTrack(m.movie, 8 << 16, 6 << 16, 0);
    m.media = NewTrackMedia(m.track, kVide, scale, nullptr, 0);
    Handle description = FrameDescription(8, 6);
    for (size_t i = 0; i < durations.size(); ++i) {
        // Frame i is the opaque grey 0xFF010101 times i + 1 in its low three bytes: frame 0 gives
        // 0xFF010101, frame 4 gives 0xFF050505. Neighbouring frames must differ, or DrawnChanges
        // would merge them into one.
        const std::vector<uint8_t> pixels =
            FramePixels(8, 6, 0xFF000000u | static_cast<uint32_t>(0x10101 * (i + 1)));
        Handle data = HandleOf(pixels.data(), pixels.size());
        AddMediaSample(m.media, data, 0, static_cast<uint32_t>(pixels.size()), durations[i],
                       description, 1, 0, nullptr);
        DisposeHandle(data);
    }
    DisposeHandle(description);
    return m;
}

// The times at which what the movie draws changes: 0 and every time whose
// colour differs from the time before.
std::vector<TimeValue> DrawnChanges(Movie movie) {
    std::vector<TimeValue> changes;
    uint32_t last = 0;
    // Draws once for each movie unit, so a movie of 480 units takes 480 draws; keep the movies
    // short. ColourAt sets the movie's time, so the movie is left at its last unit and callers
    // must set the time they need.
    for (TimeValue t = 0; t < GetMovieDuration(movie); ++t) {
        const uint32_t colour = ColourAt(movie, t);
        // Time 0 is recorded whatever its colour, since `last` holds no drawn colour yet.
        if (t == 0 || colour != last) changes.push_back(t);
        last = colour;
    }
    return changes;
}

// The class name becomes the suite name, which the fixture puts in the name of each test's folder.
class MovieTime : public MovieFixture {};

TEST_F(MovieTime, ScaleFollowsTheVideoMedia) {
    struct Case {
        TimeScale video;
        // The least common multiple of 600 and the video scale: 7 gives 4200, and 48 gives 1200.
        // Where that does not fit a TimeScale, the movie stays at 600.
        TimeScale expected;
    };
    // 2147483647 is prime: its least common multiple with 600 does not fit.
    for (Case c : {Case{10, 600}, Case{7, 4200}, Case{48, 1200}, Case{30000, 30000},
                   Case{2147483647, 600}}) {
        SCOPED_TRACE(c.video);
        EditedMovie m = MakeFrames(Path("scale.mov"), c.video, {1});
        EXPECT_EQ(GetMovieTimeScale(m.movie), c.expected);
        // One frame lasts a whole number of movie units.
        ASSERT_EQ(InsertMediaIntoTrack(m.track, 0, 0, 1, 0x10000), noErr);
        // The division rounds up. It is exact for a common multiple (4200 / 7 = 600), but at scale
        // 2147483647 a frame is far shorter than one unit of 1/600 s and must still last 1. The
        // sum needs 64 bits there.
        EXPECT_EQ(GetMovieDuration(m.movie), (int64_t{c.expected} + c.video - 1) / c.video);
        TimeRecord now{};
        GetMovieTime(m.movie, &now);
        EXPECT_EQ(now.scale, c.expected);
        // Each case writes the same file name, so the movie and file are released before the next
        // pass replaces them.
        DisposeMovie(m.movie);
        CloseMovieFile(m.refNum);
    }
}

TEST_F(MovieTime, NextInterestingTimeIsWhereTheFrameChanges) {
    // Frames of 1, 2, 1, 3 and 1 tenths; three edits: media 3..7 (an edit
    // that starts on a frame), media 0..2, and media 5..6, which starts
    // inside a frame.
    EditedMovie m = MakeFrames(Path("edits.mov"), 10, {1, 2, 1, 3, 1});
    ASSERT_EQ(InsertMediaIntoTrack(m.track, 0, 3, 4, 0x10000), noErr);
    // A track start of -1 appends after the edits already there. At 60 movie units a tenth, the
    // edits cover 0..240, 240..360 and 360..420, and the changes fall at 0, 60, 240, 300 and 360.
    ASSERT_EQ(InsertMediaIntoTrack(m.track, -1, 0, 2, 0x10000), noErr);
    ASSERT_EQ(InsertMediaIntoTrack(m.track, -1, 5, 1, 0x10000), noErr);
    const std::vector<TimeValue> changes = DrawnChanges(m.movie);
    ASSERT_EQ(changes.size(), 5u) << "frames 2, 3, 0, 1 and 3 again";
    const TimeValue end = GetMovieDuration(m.movie);

    const OSType video = kVide;
    // Times on, just before and just after a change, inside a frame, and at both ends of the
    // movie.
    for (TimeValue t : {0, 1, 59, 60, 61, 239, 240, 241, 300, 359, 360, 361, end - 1, end}) {
        for (bool edgeOK : {false, true}) {
            for (Fixed rate : {0, 0x10000, -0x10000}) {
                SCOPED_TRACE(testing::Message()
                             << "t " << t << " edge " << edgeOK << " rate " << rate);
                // Stays -1 when no frame start lies in the direction searched, such as backwards
                // from 0 without the edge flag.
                TimeValue expected = -1;
                // Rate 0 searches forwards like a positive one. With the edge flag a change at `t`
                // itself counts: from 60 the answer is 60, without it 240.
                if (rate >= 0) {
                    auto it = edgeOK ? std::lower_bound(changes.begin(), changes.end(), t)
                                     : std::upper_bound(changes.begin(), changes.end(), t);
                    if (it != changes.end()) expected = *it;
                } else {
                    // The bounds swap roles here, as the wanted change is the one before the
                    // iterator. From 60 this gives 60 with the edge flag and 0 without.
                    auto it = edgeOK ? std::upper_bound(changes.begin(), changes.end(), t)
                                     : std::lower_bound(changes.begin(), changes.end(), t);
                    if (it != changes.begin()) expected = *(it - 1);
                }
                TimeValue next = 0, duration = 0;
                GetMovieNextInterestingTime(m.movie, nextTimeStep | (edgeOK ? nextTimeEdgeOK : 0),
                                            1, &video, t, rate, &next, &duration);
                // Finding no further frame is a result, not an error, so this holds for -1 too.
                EXPECT_EQ(GetMoviesError(), noErr);
                EXPECT_EQ(next, expected);
                if (expected >= 0) {
                    // A frame lasts until the next change, or to the movie's end for the last: 180
                    // units from 60, and 60 units from 360.
                    auto after = std::upper_bound(changes.begin(), changes.end(), expected);
                    EXPECT_EQ(duration, (after == changes.end() ? end : *after) - expected);
                }
            }
        }
    }

    // Glimsey's grab of every frame: the first at the current time itself,
    // then each following one.
    std::vector<TimeValue> grabbed;
    GoToBeginningOfMovie(m.movie);
    TimeValue t = GetMovieTime(m.movie, nullptr);
    // The limit exceeds the five changes, so the loop should end through -1, and any extra time
    // would show up in the comparison.
    for (int i = 0; i < 8; ++i) {
        GetMovieNextInterestingTime(m.movie, nextTimeStep | (i == 0 ? nextTimeEdgeOK : 0), 1,
                                    &video, t, 0, &t, nullptr);
        if (t < 0) break;
        grabbed.push_back(t);
    }
    EXPECT_EQ(grabbed, changes);
    DisposeMovie(m.movie);
    CloseMovieFile(m.refNum);
}

TEST_F(MovieTime, StepsClampToTheFirstAndLastFrame) {
    EditedMovie m = MakeFrames(Path("steps.mov"), 10, {1, 2, 1, 3, 1});
    ASSERT_EQ(InsertMediaIntoTrack(m.track, 0, 0, 8, 0x10000), noErr);
    const std::vector<TimeValue> frames = DrawnChanges(m.movie);
    ASSERT_EQ(frames.size(), 5u);
    const TimeValue end = GetMovieDuration(m.movie);
    // Top, left, bottom, right: the movie's 6 rows and 16 more for the controller.
    Rect bounds{0, 0, 22, 8};
    MovieController mc = NewMovieController(m.movie, &bounds, mcTopLeftMovie);
    ASSERT_NE(mc, nullptr);

    struct Case {
        TimeValue from;
        int steps;
    };
    for (Case c : {Case{0, 1}, Case{0, 3}, Case{61, 1}, Case{61, -1}, Case{179, 0}, Case{0, -5},
                   Case{60, 100}, Case{end, -1}, Case{end, 1}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.steps);
        SetMovieTimeValue(m.movie, c.from);
        // The movie is running when the step arrives, so the check after the sleep can tell
        // whether the step stopped it.
        StartMovie(m.movie);
        // The step count travels in the pointer argument itself, not behind it; intptr_t keeps its
        // sign when widened.
        ASSERT_EQ(
            MCDoAction(mc, mcActionStep, reinterpret_cast<void*>(static_cast<intptr_t>(c.steps))),
            0);
        // The frame shown at `from` is the last that starts at or before it.
        const auto shown =
            std::upper_bound(frames.begin(), frames.end(), c.from) - frames.begin() - 1;
        // Frames start at 0, 60, 180, 240 and 420. From 61, frame 1 is shown, so one step forward
        // gives 180 and one back gives 0; zero steps from 179 return to that frame's start, 60.
        const auto target =
            std::clamp<ptrdiff_t>(shown + c.steps, 0, static_cast<ptrdiff_t>(frames.size()) - 1);
        EXPECT_EQ(GetMovieTime(m.movie, nullptr), frames[target]);
        TimeValue again = GetMovieTime(m.movie, nullptr);
        Sleep(30);
        EXPECT_EQ(GetMovieTime(m.movie, nullptr), again) << "stepping stops the movie";
    }
    DisposeMovieController(mc);
    DisposeMovie(m.movie);
    CloseMovieFile(m.refNum);
}

TEST_F(MovieTime, PlaysAtItsRateAndStopsAtTheEnd) {
    EditedMovie m = MakeFrames(Path("play.mov"), 10, {2, 2, 2});  // 0.6 s
    ASSERT_EQ(InsertMediaIntoTrack(m.track, 0, 0, 6, 0x10000), noErr);
    const TimeValue end = GetMovieDuration(m.movie);
    StartMovie(m.movie);
    Sleep(150);
    MoviesTask(m.movie, 0);
    const TimeValue playing = GetMovieTime(m.movie, nullptr);
    // Allows 10 ms less than the sleep for timer granularity: 140 ms is 84 of the movie's 360
    // units.
    EXPECT_GE(playing, 600 * 140 / 1000);
    EXPECT_LT(playing, end);
    Sleep(700);
    MoviesTask(m.movie, 0);
    EXPECT_EQ(GetMovieTime(m.movie, nullptr), end);
    StartMovie(m.movie);  // nothing left to play
    Sleep(30);
    EXPECT_EQ(GetMovieTime(m.movie, nullptr), end);
    GoToBeginningOfMovie(m.movie);
    EXPECT_EQ(GetMovieTime(m.movie, nullptr), 0);
    DisposeMovie(m.movie);
    CloseMovieFile(m.refNum);
}

TEST_F(MovieTime, PictureOfTheFrameAtATime) {
    MovieSpec spec;
    spec.colours = {0xFF123456, 0xFF654321};
    // 8000 sample frames of two channels and two bytes each, matching the defaults of Sound.
    spec.sound.samples.assign(8000 * 2 * 2, 0);  // a second of sound, longer than the frames
    const std::string path = Path("pict.mov");
    ASSERT_EQ(WriteMovie(path, spec), noErr);
    OSErr err = noErr;
    Movie movie = OpenMovie(path, &err);
    ASSERT_NE(movie, nullptr);
    Rect box;
    GetMovieBox(movie, &box);
    GWorldPtr picture = nullptr;
    ASSERT_EQ(NewGWorld(&picture, 32, &box, nullptr, nullptr, 0), noErr);
    for (size_t i = 0; i < spec.colours.size(); ++i) {
        // The middle of each frame: a tenth is 60 units, so the times are 30 and 90.
        PicHandle pict = GetMoviePict(movie, static_cast<TimeValue>(i * 60 + 30));
        ASSERT_NE(pict, nullptr);
        CGrafPtr old;
        GDHandle device;
        GetGWorld(&old, &device);
        // DrawPicture draws into the current port, so the offscreen picture is made current and
        // the previous port restored afterwards.
        SetGWorld(picture, nullptr);
        DrawPicture(pict, &box);
        SetGWorld(old, device);
        KillPicture(pict);
        PixMapHandle pm = GetGWorldPixMap(picture);
        const auto* p = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm));
        // Checks the top left pixel, alpha included. The first byte is widened to unsigned because
        // 0xFF shifted by 24 does not fit an int.
        EXPECT_EQ((uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3], spec.colours[i]);
    }
    // The frames end at 120 and the sound at 600, so 300 is inside the movie but past its last
    // picture.
    EXPECT_EQ(GetMoviePict(movie, 300), nullptr) << "sound only at that time";
    DisposeGWorld(picture);
    DisposeMovie(movie);
}

}  // namespace
