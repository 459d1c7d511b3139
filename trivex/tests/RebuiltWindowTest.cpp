// Windows that must draw what the window rebuilt from their macro draws:
// a surface of a wave of several layers, a scene that grew under
// autoscaling, a projection entry added and removed without autoscaling,
// the default light and the view box held without autoscaling, widths of
// 0, and the output resolution factor. Each is drawn with
// compiled lists and without, and compared with the rebuilt window.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class RebuiltWindowTest : public TrivexTest {
protected:
    // The window's frame drawn from its lists and drawn directly (which
    // must agree), then rebuilt from its macro in a fresh host in which the
    // commands ran first (the waves an experiment brings along): how many
    // bytes of the rebuilt window's frame differ from the window's.
    size_t rebuiltDiffers(const std::string& window, const std::vector<std::string>& commands,
                          std::vector<unsigned char>* shown = nullptr) {
        const std::vector<unsigned char> drawn = redrawnFrame();
        EXPECT_GT(drawnBytes(drawn), 1000u);
        runOk("ModifyTrivex listMode=0");
        EXPECT_EQ(differingBytes(redrawnFrame(), drawn), 0u) << "drawn directly";
        runOk("ModifyTrivex listMode=1");
        const std::string macro = windowMacro(window);
        const std::string path = saveWindowMacros("rebuilt-window.vorn", {window});
        freshHost();
        for (const std::string& command : commands) runOk(command);
        EXPECT_EQ(loadMacroFile(path), 0) << vorn::history();
        EXPECT_EQ(windowMacro(window), macro);
        if (shown) *shown = drawn;
        return differingBytes(redrawnFrame(), drawn);
    }
};

// A surface of a wave of three layers draws its first layer as a matrix:
// its data limits are those of that layout from the start, as the
// rebuilt window's (which reads the source layout from its macro) are.
TEST_F(RebuiltWindowTest, SurfaceOfALayeredWave) {
    const std::string wave = "Make/O/N=(20,20,3) tri3 = sin(p/4+q/5+r)";
    runOk(wave);
    runOk("NewTrivex/K=1/N=Layers/W=(10,10,270,240)");
    runOk("AppendToTrivex/D light=Directional,name=sun");
    runOk("AppendToTrivex/D surface=tri3,name=s");
    runOk("AppendToTrivex/D box={0.3,0.2,0.25},name=brick");
    EXPECT_EQ(rebuiltDiffers("Layers", {wave}), 0u);
}

// An object appended under autoscaling widens the view box at once: the
// window is what autoscaling=1 typed again, and the rebuilt window, show.
TEST_F(RebuiltWindowTest, AutoscalingFollowsAppendedObjects) {
    const std::string wave = "Make/O/N=(20,20) hills = sin(p/4) * cos(q/5)";
    runOk(wave);
    runOk("NewTrivex/K=1/N=Grown/W=(10,10,270,240)");
    runOk("AppendToTrivex/D surface=hills,name=land");
    runOk("AppendToTrivex/D sphere={3,24,16},name=ball");
    runOk("AppendToTrivex/D line={-0.9,-0.7,0.2,0.9,0.6,0.3},name=rod");
    const std::vector<unsigned char> grown = redrawnFrame();
    runOk("ModifyTrivex autoscaling=1");
    EXPECT_EQ(differingBytes(redrawnFrame(), grown), 0u);
    // Removed again, the view box shrinks with it.
    runOk("RemoveFromTrivex object=ball");
    const std::vector<unsigned char> shrunk = redrawnFrame();
    EXPECT_GT(differingBytes(shrunk, grown), 1000u);
    runOk("ModifyTrivex autoscaling=1");
    EXPECT_EQ(differingBytes(redrawnFrame(), shrunk), 0u);
    runOk("AppendToTrivex/D sphere={3,24,16},name=ball2");
    EXPECT_EQ(rebuiltDiffers("Grown", {wave}), 0u);
}

// Without autoscaling, a projection entry added and removed again leaves
// the picture as it was; the window and its rebuilt one agree, whichever
// box the window held.
TEST_F(RebuiltWindowTest, ProjectionAddedAndRemovedWithoutAutoscaling) {
    const std::string wave = "Make/O/N=(20,20) hills = sin(p/4) * cos(q/5)";
    for (const bool offFirst : {true, false}) {
        SCOPED_TRACE(offFirst ? "autoscaling off first" : "autoscaling off after the objects");
        runOk(wave);
        runOk("NewTrivex/K=1/N=Held/W=(10,10,250,230)");
        if (offFirst) runOk("ModifyTrivex autoscaling=0");
        runOk("AppendToTrivex/D surface=hills,name=land");
        runOk("AppendToTrivex/D sphere={0.5,24,16},name=ball");
        runOk("AppendToTrivex/D box={0.3,0.2,0.25},name=brick");
        if (!offFirst) {
            redrawnFrame();
            runOk("ModifyTrivex autoscaling=0");
        }
        const std::vector<unsigned char> before = redrawnFrame();
        runOk("ModifyTrivex opName=wide, operation=ortho, data={-4,4,-4,4,-4,4}");
        EXPECT_GT(differingBytes(redrawnFrame(), before), 1000u);
        runOk("RemoveFromTrivex displayItem=wide");
        EXPECT_EQ(differingBytes(redrawnFrame(), before), 0u);
        EXPECT_EQ(rebuiltDiffers("Held", {wave}), 0u);
        ASSERT_EQ(closeWindow(windowNamed("Held"), 1), 0);
    }
}

// Settings that the window shows and that only its macro can bring back:
// the default light turned off, and the view box a window without
// autoscaling holds, whichever commands made it. Each window of a sphere, a
// surface and box axes draws otherwise than the same window with the
// setting left as a new window has it, and as its rebuilt window.
TEST_F(RebuiltWindowTest, ShownSettingsComeBack) {
    const std::string wave = "Make/O/N=(20,20) hills = sin(p/4) * cos(q/5)";
    const std::vector<std::string> objects = {
        "AppendToTrivex/D sphere={0.3,24,16},name=ball",
        "AppendToTrivex/D surface=hills,name=land",
        "AppendToTrivex/D axes=boxAxes,name=frame",
    };
    const std::string wide = "AppendToTrivex/D box={5,0.2,0.2},name=bar";
    const std::string large = "AppendToTrivex/D sphere={3,12,8},name=big";
    const struct {
        const char* label;
        std::vector<std::string> before;  // before the objects
        std::vector<std::string> after;   // after them (and a redraw)
    } cases[] = {
        {"no default light", {}, {"ModifyTrivex defaultLight=0"}},
        {"autoscaling off after the objects", {}, {"ModifyTrivex autoscaling=0", wide}},
        {"autoscaling off after the objects, the surface not shown",
         {},
         {"ModifyTrivex autoscaling=0", "RemoveFromTrivex displayItem=land"}},
        {"autoscaling off before the objects", {"ModifyTrivex autoscaling=0"}, {}},
        {"autoscaling off, then zoomed and locked",
         {},
         {"ModifyTrivex zoomLevel=0.6", "ModifyTrivex autoscaling=0", "ModifyTrivex aspectRatio=1",
          wide}},
        {"user box after the objects",
         {},
         {"ModifyTrivex zoomLevel=0.6", "ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}"}},
        // Objects shown after the box was held, which would widen it.
        {"autoscaling off, then a larger sphere", {}, {"ModifyTrivex autoscaling=0", large}},
        {"autoscaling off, zoomed, then a translate and a larger sphere",
         {},
         {"ModifyTrivex zoomLevel=0.6", "ModifyTrivex autoscaling=0",
          "ModifyTrivex opName=t, operation=translate, data={0.5,0,0}", large, wide}},
        {"user box, then a larger sphere",
         {},
         {"ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}", large}},
        // The zoom changed after the box was held at another zoom: the box
        // keeps the zoom it was held at.
        {"autoscaling off zoomed, then zoomed otherwise",
         {},
         {"ModifyTrivex zoomLevel=0.6", "ModifyTrivex autoscaling=0", "ModifyTrivex zoomLevel=2"}},
        // A larger sphere shown before the objects that gave the box.
        {"autoscaling off, then a larger sphere inserted first",
         {},
         {"ModifyTrivex autoscaling=0", "AppendToTrivex sphere={3,12,8},name=big",
          "ModifyTrivex insertDisplayList=0, object=big"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto scene = [&](bool withSetting) {
            runOk(wave);
            runOk("NewTrivex/K=1/N=Shown/W=(10,10,250,230)");
            if (withSetting)
                for (const std::string& line : c.before) runOk(line);
            for (const std::string& line : objects) runOk(line);
            runOk("ModifyTrivex EULER={-60,20,-30}");
            redrawnFrame();
            if (withSetting)
                for (const std::string& line : c.after) runOk(line);
        };
        scene(false);
        const std::vector<unsigned char> plain = redrawnFrame();
        ASSERT_EQ(closeWindow(windowNamed("Shown"), 1), 0);
        scene(true);
        EXPECT_GT(differingBytes(redrawnFrame(), plain), 1000u);
        EXPECT_EQ(rebuiltDiffers("Shown", {wave}), 0u);
        ASSERT_EQ(closeWindow(windowNamed("Shown"), 1), 0);
    }
}

// A box typed with autoscaling={...} (the line an earlier build wrote),
// which no documented line of a macro holds: the rebuilt window shows the
// box its objects give at its first draw, the box the window showed
// before the typed one, and holds it without autoscaling.
TEST_F(RebuiltWindowTest, TypedBoxComesBackAsTheBoxOfTheObjects) {
    const std::string wave = "Make/O/N=(20,20) hills = sin(p/4) * cos(q/5)";
    runOk(wave);
    runOk("NewTrivex/K=1/N=Typed/W=(10,10,250,230)");
    runOk("AppendToTrivex/D sphere={0.3,24,16},name=ball");
    runOk("AppendToTrivex/D surface=hills,name=land");
    runOk("AppendToTrivex/D axes=boxAxes,name=frame");
    runOk("ModifyTrivex EULER={-60,20,-30}");
    const std::vector<unsigned char> objectsBox = redrawnFrame();
    runOk("ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3}");
    EXPECT_GT(differingBytes(redrawnFrame(), objectsBox), 1000u);
    const std::string macro = windowMacro("Typed");
    EXPECT_EQ(macro.find("autoscaling={"), std::string::npos) << macro;
    const std::string path = saveWindowMacros("typed-box.vorn", {"Typed"});
    freshHost();
    runOk(wave);
    EXPECT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(differingBytes(redrawnFrame(), objectsBox), 0u);
    EXPECT_EQ(windowMacro("Typed"), macro);
}

// The held view box (the line an earlier build wrote) takes six numbers
// (the box shown, the objects' box the same) or twelve, each a finite
// number, and a box the window can draw: each axis either way (x or y
// running backwards draws the plot mirrored; a new window's depth runs
// from 0.5 to -20), each limit and extent within the float range, a depth
// not 0. The window keeps what it had and draws what it drew otherwise.
// The macro holds the documented lines only.
TEST_F(RebuiltWindowTest, HeldBoxRefusesWhatItCannotHold) {
    runOk("NewTrivex/K=1/N=Held/W=(10,10,250,230)");
    runOk("AppendToTrivex/D sphere={0.3,24,16},name=ball");
    runOk("ModifyTrivex autoscaling={-1,1,-1,1,-1,1}");
    const std::vector<unsigned char> drawn = redrawnFrame();
    const std::string macro = windowMacro("Held");
    EXPECT_EQ(macro.find("autoscaling={"), std::string::npos) << macro;
    EXPECT_NE(macro.find("\tModifyTrivex endRecMacro\r\tModifyTrivex autoscaling=0\r"),
              std::string::npos)
        << macro;
    const struct {
        const char* command;
        const char* line;  // the history line that names the fault, if any
    } refused[] = {
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1}", "holds fewer values"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,2}",
         "takes 6 or 12 values: the list given holds 7"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,-1}",
         "takes 6 or 12 values: the list given holds 11"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,2}",
         "takes 6 or 12 values: the list given holds more"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,nan}", nullptr},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1/0}", nullptr},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1e999,-1,1,-1,1,-1,1}", nullptr},
        // Boxes no window draws: a depth of nothing, limits or extents
        // beyond the float range.
        {"ModifyTrivex autoscaling={-1,1,-1,1,1,1}", nullptr},
        {"ModifyTrivex autoscaling={1,1,-1,1,-1,1}", nullptr},
        {"ModifyTrivex autoscaling={6e38,1,-1,1,-1,1}", nullptr},
        {"ModifyTrivex autoscaling={-1e300,1e300,-1,1,-1,1}", nullptr},
        {"ModifyTrivex autoscaling={-3e38,3e38,-1,1,-1,1}", nullptr},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,2,2}", nullptr},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.command);
        vorn::clearHistory();
        EXPECT_NE(run(r.command), 0);
        if (r.line) EXPECT_NE(vorn::history().find(r.line), std::string::npos) << vorn::history();
        EXPECT_EQ(windowMacro("Held"), macro);
        EXPECT_EQ(differingBytes(redrawnFrame(), drawn), 0u);
    }
    // Every box a window holds reads back: a new window's, whose depth runs
    // from 0.5 to -20, and a box whose x or y runs backwards (an earlier
    // build wrote such boxes), which draws the plot mirrored: the six and
    // the twelve numbers of one box alike, with any zoom factor.
    EXPECT_EQ(run("ModifyTrivex autoscaling={-1,1,-1,1,0.5,-20}"), 0);
    for (const char* zoom : {"1", "-1"}) {
        SCOPED_TRACE(zoom);
        runOk(std::string("ModifyTrivex zoomLevel=") + zoom);
        EXPECT_EQ(run("ModifyTrivex autoscaling={1.5,-0.5,1,-1,20,-0.5}"), 0);
        const std::vector<unsigned char> six = redrawnFrame();
        EXPECT_GT(differingBytes(six, drawn), 1000u);
        EXPECT_EQ(run("ModifyTrivex autoscaling={1.5,-0.5,1,-1,20,-0.5,1.5,-0.5,1,-1,20,-0.5}"), 0);
        EXPECT_EQ(differingBytes(redrawnFrame(), six), 0u);
    }
}

// A macro an earlier build wrote for a window holding a typed box whose x
// runs backwards reads to its end: the lines after the box (the current
// group, the compile, endRecMacro) run, and the window draws the plot
// mirrored, as that build drew it: a tile drawn to the right shows on the
// left.
TEST_F(RebuiltWindowTest, EarlierMacroWithABackwardsBoxReadsToItsEnd) {
    // The drawn pixels of each half of the current window's frame as it
    // last drew it.
    auto halves = [this](size_t& left, size_t& right) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgb = windowFrame(width, height);
        left = right = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                const bool drawn =
                    rgb[at] != rgb[0] || rgb[at + 1] != rgb[1] || rgb[at + 2] != rgb[2];
                (x < width / 2 ? left : right) += drawn;
            }
    };
    const std::string path = vorn::executableFolder() + "earlier-backwards.vorn";
    writeFile(path,
              "Window Back() : TrivexPlot\r"
              "\tPauseUpdate; Silent 1\t// Building Trivex 6 window...\r"
              "\tNewTrivex/K=1/N=Back/T=\"Back\"\r"
              "\tModifyTrivex startRecMacro\r"
              "\tMoveWindow 7.5,27.5,187.5,192.5 \r"
              "\tAppendToTrivex quad={0.2,-0.5,0,1.8,-0.5,0,1.8,0.5,0,0.2,0.5,0},name=tile\r"
              "\tModifyTrivex setDisplayList=0, object=tile\r"
              "\tModifyTrivex SETQUATERNION={0,0,0,1}\r"
              "\tModifyTrivex autoscaling={2,-2,-2,2,-2,2}\r"
              "\tModifyTrivex currentGroupObject=\"\"\r"
              "\tModifyTrivex compile\r"
              "\r"
              "\tModifyTrivex endRecMacro\r"
              "End\r"
              "\r"
              "Back()\r");
    vorn::clearHistory();
    EXPECT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(vorn::history().find("Bad outer box"), std::string::npos) << vorn::history();
    // The recording ended and drew (a macro that stopped before its
    // endRecMacro leaves the window undrawn, and draws no command after).
    size_t left = 0, right = 0;
    halves(left, right);
    EXPECT_GT(left, 100u);
    EXPECT_EQ(right, 0u);
    // The same tile in a box running forwards shows on the right, drawn by
    // the command.
    runOk("ModifyTrivex autoscaling={-2,2,-2,2,-2,2}");
    halves(left, right);
    EXPECT_EQ(left, 0u);
    EXPECT_GT(right, 100u);
}

// A width or size of 0 is kept and written; what it is the width of is
// not drawn, with lists and without, and in the rebuilt window.
TEST_F(RebuiltWindowTest, WidthsOfZeroDrawNothing) {
    const std::string track = "Make/O/N=(12,3) track = sin(p / 2 + q)";
    const std::string vol = "Make/O/N=(6,6,6) vol = mod(p + q + r, 3)";
    const struct {
        const char* label;
        std::vector<std::string> object;
        const char* zero;
        const char* none;  // what draws as the zero width does
        const char* line;  // the macro's line of the zero
    } cases[] = {
        {"path",
         {"AppendToTrivex/D path=track,name=trail",
          "ModifyTrivex ModifyObject=trail property={lineWidthType,1}",
          "ModifyTrivex ModifyObject=trail property={lineWidth,4}"},
         "ModifyTrivex ModifyObject=trail property={lineWidth,0}",
         "RemoveFromTrivex displayItem=trail",
         "ModifyObject=trail property={ lineWidth,0}"},
        {"drop lines",
         {"AppendToTrivex/D scatter=track,name=dots",
          "ModifyTrivex ModifyObject=dots property={DROPLINES,7}",
          "ModifyTrivex ModifyObject=dots property={DropLineWidth,3}"},
         "ModifyTrivex ModifyObject=dots property={DropLineWidth,0}",
         "ModifyTrivex ModifyObject=dots property={DROPLINES,0}",
         "ModifyObject=dots property={ DropLineWidth,0}"},
        {"voxelgram points",
         {"AppendToTrivex/D voxelgram=vol,name=cells",
          "ModifyTrivex ModifyObject=cells property={VALUERGBA,0,1,0,0,0,1}",
          "ModifyTrivex ModifyObject=cells property={pointSize,5}"},
         "ModifyTrivex ModifyObject=cells property={pointSize,0}",
         "RemoveFromTrivex displayItem=cells",
         "ModifyObject=cells property={ pointSize,0}"},
        {"colour scale frame",
         {"AppendToTrivex/D colorScale=scale",
          "ModifyTrivex ModifyObject=scale property={frameLineWidth,3}"},
         "ModifyTrivex ModifyObject=scale property={frameLineWidth,0}",
         "ModifyTrivex ModifyObject=scale property={drawFrame,0}",
         "ModifyObject=scale property={ frameLineWidth,0}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto scene = [&](const char* last) {
            runOk(track);
            runOk(vol);
            runOk("NewTrivex/K=1/N=Thin/W=(10,10,250,230)");
            runOk("AppendToTrivex/D sphere={0.2,16,12},name=ball");
            for (const std::string& line : c.object) runOk(line);
            if (last) runOk(last);
            runOk("ModifyTrivex EULER={-60,20,-30}");
        };
        scene(nullptr);
        const std::vector<unsigned char> wide = redrawnFrame();
        ASSERT_EQ(closeWindow(windowNamed("Thin"), 1), 0);
        scene(c.none);
        const std::vector<unsigned char> none = redrawnFrame();
        ASSERT_GT(differingBytes(wide, none), 0u);
        ASSERT_EQ(closeWindow(windowNamed("Thin"), 1), 0);

        vorn::clearHistory();
        scene(c.zero);
        EXPECT_EQ(vorn::history().find("passed over"), std::string::npos) << vorn::history();
        EXPECT_NE(windowMacro("Thin").find(c.line), std::string::npos) << windowMacro("Thin");
        EXPECT_EQ(differingBytes(redrawnFrame(), none), 0u);
        std::vector<unsigned char> shown;
        EXPECT_EQ(rebuiltDiffers("Thin", {track, vol}, &shown), 0u);
        EXPECT_EQ(differingBytes(shown, none), 0u);
        ASSERT_EQ(closeWindow(windowNamed("Thin"), 1), 0);
    }
}

// The crystal setting means one thing to the drawing and to the macro:
// only 1 turns each scatter marker back by the matrix object "inverseM",
// and the rebuilt window holds the number the window held. A scene of a
// light, a sphere, a scatter of box markers and a box, with the matrix
// and without it (where only the setting 1 asks for it).
TEST_F(RebuiltWindowTest, CrystalSettingComesBackAsDrawn) {
    const std::string spots = "Make/O/N=(8,3) spots = 0.7 * sin(p + q * 2)";
    const std::string turn = "Make/O/N=(4,4) turn = (p == q) + 0.6 * (p == 0 && q == 1)";
    const struct {
        int setting;
        bool matrix;
        bool turns;  // the markers are turned back
    } cases[] = {{1, true, true}, {2, true, false}, {-1, true, false}, {2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("crystalFlag=" + std::to_string(c.setting) +
                     (c.matrix ? " with inverseM" : " without inverseM"));
        auto scene = [&](int setting) {
            runOk(spots);
            runOk(turn);
            runOk("NewTrivex/K=1/N=Crystal/W=(10,10,250,230)");
            if (c.matrix) runOk("AppendToTrivex matrix4x4=turn,name=inverseM");
            runOk("AppendToTrivex/D light=Directional,name=sun");
            runOk("AppendToTrivex/D sphere={0.2,16,12},name=ball");
            runOk("AppendToTrivex/D scatter=spots,name=sc");
            runOk("ModifyTrivex ModifyObject=sc property={Shape,5}");
            runOk("ModifyTrivex ModifyObject=sc property={size,0.3}");
            runOk("AppendToTrivex/D box={0.2,0.4,0.2},name=brick");
            runOk("ModifyTrivex EULER={-60,20,-30}");
            runOk("ModifyTrivex crystalFlag=" + std::to_string(setting));
        };
        scene(0);
        const std::vector<unsigned char> plain = redrawnFrame();
        ASSERT_EQ(closeWindow(windowNamed("Crystal"), 1), 0);
        scene(c.setting);
        if (c.turns)
            EXPECT_GT(differingBytes(redrawnFrame(), plain), 1000u);
        else
            EXPECT_EQ(differingBytes(redrawnFrame(), plain), 0u);
        const std::string line = "\tModifyTrivex crystalFlag=" + std::to_string(c.setting) + "\r";
        EXPECT_NE(windowMacro("Crystal").find(line), std::string::npos) << windowMacro("Crystal");
        vorn::clearHistory();
        EXPECT_EQ(rebuiltDiffers("Crystal", {spots, turn}), 0u);
        EXPECT_EQ(vorn::history().find("Missing inverseM"), std::string::npos) << vorn::history();
        ASSERT_EQ(closeWindow(windowNamed("Crystal"), 1), 0);
    }
}

// A path or a scatter of compositions spans the box -1..1 while its
// quaternary flag is set; cleared again, it spans its data as if the flag
// had never been set, and the rebuilt window (which never sets it) draws
// the same: a scene of a sphere, the plot and a box.
TEST_F(RebuiltWindowTest, QuaternaryClearedSpansTheDataAgain) {
    const std::string track = "Make/O/N=(30,3) track = (3 + q) * sin(p / 4 + q)";
    for (const char* kind : {"path", "scatter"}) {
        SCOPED_TRACE(kind);
        auto scene = [&](const std::vector<std::string>& flags) {
            runOk(track);
            runOk("NewTrivex/K=1/N=Parts/W=(10,10,250,230)");
            runOk("AppendToTrivex/D sphere={0.2,16,12},name=ball");
            runOk(std::string("AppendToTrivex/D ") + kind + "=track,name=plot");
            runOk("AppendToTrivex/D box={0.2,0.4,0.2},name=brick");
            runOk("ModifyTrivex EULER={-60,20,-30}");
            for (const std::string& flag : flags) {
                runOk("ModifyTrivex ModifyObject=plot property={QUATERNARY," + flag + "}");
                redrawnFrame();
            }
        };
        scene({});
        const std::vector<unsigned char> plain = redrawnFrame();
        ASSERT_EQ(closeWindow(windowNamed("Parts"), 1), 0);
        scene({"1"});
        EXPECT_GT(differingBytes(redrawnFrame(), plain), 300u);
        ASSERT_EQ(closeWindow(windowNamed("Parts"), 1), 0);
        scene({"1", "0"});
        EXPECT_EQ(differingBytes(redrawnFrame(), plain), 0u);
        EXPECT_EQ(rebuiltDiffers("Parts", {track}), 0u);
        ASSERT_EQ(closeWindow(windowNamed("Parts"), 1), 0);
    }
}

// The factor the window exports at comes back with it, whatever factor the
// preferences hold when it is rebuilt.
TEST_F(RebuiltWindowTest, OutputResolutionFactorComesBack) {
    const std::string bmp = vorn::executableFolder() + "rebuilt-factor.bmp";
    auto exportedWidth = [&]() {
        runOk("ExportTrivex AS=" + quoted(bmp));
        int width = 0, height = 0;
        bitmapFilePixels(bmp, width, height);
        return width;
    };
    runOk("NewTrivex/K=1/N=Twice/W=(10,10,210,160)");
    runOk("AppendToTrivex/D sphere={0.5,24,16},name=ball");
    const int single = exportedWidth();
    ASSERT_GT(single, 0);
    runOk("ModifyTrivex outputResFactor=2");
    EXPECT_EQ(exportedWidth(), 2 * single);
    // Rebuilt in the same session, beside the window (the preferences
    // still hold the factor 1) ...
    runOk("WindowMacro Twice");
    const std::string macro = strVar("S_WindowMacro");
    EXPECT_NE(macro.find("\tModifyTrivex outputResFactor=2\r"), std::string::npos) << macro;
    const std::string path = saveWindowMacros("rebuilt-factor.vorn", {"Twice"});
    ASSERT_EQ(closeWindow(windowNamed("Twice"), 1), 0);
    // ... and in a fresh host whose preferences a window of factor 3
    // wrote last.
    runOk("NewTrivex/K=1/N=Other/W=(10,10,210,160)");
    runOk("ModifyTrivex outputResFactor=3");
    ASSERT_EQ(closeWindow(windowNamed("Other"), 1), 0);
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(exportedWidth(), 2 * single);
}

}  // namespace
