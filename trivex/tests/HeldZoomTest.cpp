// A zoomed window without autoscaling keeps the zoom of the box it holds:
// a box the aspect-ratio lock or the user box computes again takes the
// window's zoom as a draw does, and a box placed again for a projection
// entry added and removed keeps the zoom it was made with. Held on every
// road a scene is drawn on: from the compiled lists and drawn directly in
// the window, its BMP file, its EPS and PDF pages, and the window rebuilt
// from its macro.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

const std::string kWave = "Make/O/N=(20,20) hills = sin(p/4)*cos(q/4)";
const std::vector<std::string> kObjects = {"AppendToTrivex/D sphere={1,16,12},name=ball",
                                           "AppendToTrivex/D surface=hills,name=land",
                                           "ModifyTrivex EULER={-60,20,-30}"};

// A scene drawn on every road: the window's frame from its lists and drawn
// directly, the BMP file, and the EPS and PDF pages without the lines that
// name the time of the export.
struct roads {
    std::vector<std::vector<unsigned char>> pictures;
    std::vector<std::string> pages;
};

class HeldZoomTest : public TrivexTest {
protected:
    // A window of the objects that runs the lines, its roads and the
    // window rebuilt from its macro in a fresh host (its frame, the last
    // picture).
    roads drawn(const std::vector<std::string>& before, const std::vector<std::string>& after,
                bool rebuilt = false) {
        runOk(kWave);
        runOk("NewTrivex/K=1/N=Zoomed/W=(10,10,250,200)");
        for (const std::string& line : before) runOk(line);
        for (const std::string& line : kObjects) runOk(line);
        for (const std::string& line : after) runOk(line);
        roads shown = exported();
        if (rebuilt) {
            const std::string path = saveWindowMacros("held-zoom.vorn", {"Zoomed"});
            freshHost();
            runOk(kWave);
            EXPECT_EQ(loadMacroFile(path), 0) << vorn::history();
            shown.pictures.push_back(redrawnFrame());
        }
        EXPECT_EQ(closeWindow(windowNamed("Zoomed"), 1), 0);
        return shown;
    }

    // Each road of two scenes agrees; the rebuilt window of the first, when
    // it has one, shows its window's frame.
    static void sameOnEveryRoad(const roads& scene, const roads& expected) {
        const char* const names[] = {"from the lists", "drawn directly", "BMP file"};
        for (size_t road = 0; road < expected.pictures.size(); ++road)
            EXPECT_EQ(differingBytes(scene.pictures[road], expected.pictures[road]), 0u)
                << names[road];
        const char* const formats[] = {"EPS page", "PDF page"};
        for (size_t page = 0; page < expected.pages.size(); ++page)
            EXPECT_TRUE(scene.pages[page] == expected.pages[page])
                << formats[page] << " of " << scene.pages[page].size() << " bytes, expected "
                << expected.pages[page].size();
        if (scene.pictures.size() > expected.pictures.size()) {
            EXPECT_EQ(differingBytes(scene.pictures.back(), scene.pictures[0]), 0u)
                << "rebuilt window";
        }
    }

private:
    roads exported() {
        roads shown;
        for (const char* mode : {"ModifyTrivex listMode=1", "ModifyTrivex listMode=0"}) {
            runOk(mode);
            shown.pictures.push_back(redrawnFrame());
        }
        runOk("ModifyTrivex listMode=1");
        const std::string file = vorn::executableFolder() + "trivex-held-zoom";
        int width = 0, height = 0;
        std::remove((file + ".bmp").c_str());
        runOk("ExportTrivex AS=" + quoted(file + ".bmp"));
        shown.pictures.push_back(bitmapFilePixels(file + ".bmp", width, height));
        EXPECT_GT(drawnBytes(shown.pictures.back()), 1000u);
        for (const char* format : {"EPS", "PDF"}) {
            const std::string path = file + "." + format;
            std::remove(path.c_str());
            runOk("ExportTrivex AS=" + quoted(path) + ", " + format);
            std::ifstream in(path, std::ios::binary);
            std::string page;
            for (std::string line; std::getline(in, line);)
                if (line.find("CreationDate") == std::string::npos) page += line + "\n";
            EXPECT_GT(page.size(), 1000u) << format;
            shown.pages.push_back(page);
            std::remove(path.c_str());
        }
        std::remove((file + ".bmp").c_str());
        return shown;
    }
};

// The lock or the user box set on a zoomed window without autoscaling
// computes the box as the draw with autoscaling does, at the window's
// zoom: the window shows what it shows when autoscaling is turned on
// again, and what its rebuilt window shows. The box fell back to zoom 1
// (the lock turned off where it was off: 38,038 of 45,600 px changed).
TEST_F(HeldZoomTest, ABoxTheLockOrTheUserBoxComputesKeepsTheZoom) {
    const struct {
        const char* label;
        std::vector<std::string> lines;
    } cases[] = {
        {"the lock turned off where it was off",
         {"ModifyTrivex zoomLevel=0.5", "ModifyTrivex autoscaling=0",
          "ModifyTrivex aspectRatio=0"}},
        {"the lock turned on",
         {"ModifyTrivex zoomLevel=0.5", "ModifyTrivex autoscaling=0",
          "ModifyTrivex aspectRatio=1"}},
        {"a user box", {"ModifyTrivex zoomLevel=0.5", "ModifyTrivex setOuterBox={-2,2,-2,2,-2,2}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const roads scene = drawn({}, c.lines, true);
        std::vector<std::string> computed = c.lines;
        computed.push_back("ModifyTrivex autoscaling=1");
        sameOnEveryRoad(scene, drawn({}, computed));
        // The zoom shows: at zoom 1 the scene is drawn otherwise.
        std::vector<std::string> unzoomed = computed;
        unzoomed[0] = "ModifyTrivex zoomLevel=1";
        EXPECT_GT(differingBytes(drawn({}, unzoomed).pictures[0], scene.pictures[0]), 1000u);
    }
}

// Without autoscaling, a projection entry added and removed again leaves
// the window as it was: the box placed again keeps the zoom it was made
// with, also where the window was zoomed since (a new window's box, held
// before any was computed, is not zoomed). The box took the window's zoom:
// the window with autoscaling off from the start turned white (its rebuilt
// window showed both objects).
TEST_F(HeldZoomTest, AProjectionAddedAndRemovedLeavesTheHeldZoom) {
    const std::vector<std::string> projection = {
        "ModifyTrivex opName=o, operation=ortho, data={-3,3,-3,3,-3,3}",
        "RemoveFromTrivex/U=0 displayItem=o"};
    const struct {
        const char* label;
        std::vector<std::string> before, after;
    } cases[] = {
        {"autoscaling off before any box",
         {"ModifyTrivex autoscaling=0"},
         {"ModifyTrivex zoomLevel=0.5"}},
        {"held at zoom 0.6, zoomed to 2",
         {},
         {"ModifyTrivex zoomLevel=0.6", "ModifyTrivex update=0", "ModifyTrivex autoscaling=0",
          "ModifyTrivex zoomLevel=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const roads held = drawn(c.before, c.after);
        std::vector<std::string> after = c.after;
        after.insert(after.end(), projection.begin(), projection.end());
        sameOnEveryRoad(drawn(c.before, after, true), held);
    }
}

// A window without entries holds the box its user box computed at the
// window's zoom, which no draw makes again: its rebuilt window holds the
// same box, and shows the objects appended to it as the window does. It
// held the box at zoom 1 (the macro's user box line stands before its
// zoom line).
TEST_F(HeldZoomTest, AUserBoxOfAWindowWithoutEntriesComesBackAtItsZoom) {
    const std::vector<std::string> box = {"ModifyTrivex zoomLevel=0.5",
                                          "ModifyTrivex setOuterBox={-2,2,-2,2,-2,2}"};
    const roads window = drawn(box, {});
    runOk(kWave);
    runOk("NewTrivex/K=1/N=Zoomed/W=(10,10,250,200)");
    for (const std::string& line : box) runOk(line);
    const std::string path = saveWindowMacros("held-zoom-empty.vorn", {"Zoomed"});
    freshHost();
    runOk(kWave);
    EXPECT_EQ(loadMacroFile(path), 0) << vorn::history();
    for (const std::string& line : kObjects) runOk(line);
    EXPECT_EQ(differingBytes(redrawnFrame(), window.pictures[0]), 0u);
    EXPECT_EQ(closeWindow(windowNamed("Zoomed"), 1), 0);
}

}  // namespace
