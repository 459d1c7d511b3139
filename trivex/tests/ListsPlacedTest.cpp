// The window drawn from its compiled lists shows what it shows drawn
// directly and what its bitmap file shows, also when an entry was appended
// since the lists were made: an appended entry changes how the draw steps
// place the objects (the axes alone span the unit box; with another entry
// they stand on the data limits, which the entry may widen), and lists
// made before it held the objects as they were placed then. Box axes
// compiled alone were left out of the window that way, before a sphere or
// a group appended after them.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class ListsPlacedTest : public TrivexTest {
protected:
    // The window's pictures after the lines: from its lists, in its BMP
    // file, and drawn directly (ModifyTrivex listMode=0), window and file.
    std::vector<std::vector<unsigned char>> pictures(const std::vector<std::string>& lines) {
        runOk("NewTrivex/K=1/N=W/W=(10,10,330,290)");
        for (const std::string& line : lines) runOk(line);
        const std::string file = vorn::executableFolder() + "trivex-lists-placed.bmp";
        std::vector<std::vector<unsigned char>> shown;
        for (const char* mode : {"ModifyTrivex listMode=1", "ModifyTrivex listMode=0"}) {
            // The window first: the export compiles the lists anew.
            runOk(mode);
            shown.push_back(redrawnFrame());
            std::remove(file.c_str());
            runOk("ExportTrivex AS=" + quoted(file));
            int width = 0, height = 0;
            shown.push_back(bitmapFilePixels(file, width, height));
        }
        std::remove(file.c_str());
        EXPECT_EQ(closeWindow(windowNamed("W"), 1), 0);
        return shown;
    }
};

const char* const kRoads[] = {"window from the lists", "BMP file from the lists",
                              "window drawn directly", "BMP file drawn directly"};

TEST_F(ListsPlacedTest, TheWindowFromItsListsShowsWhatEveryOtherRoadShows) {
    const std::string box = "ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}";
    const std::string axes = "AppendToTrivex/D axes=boxAxes,name=o1";
    const std::string ball = "AppendToTrivex/D sphere={0.3,10,10},name=s";
    const std::string hills = "Make/O/N=(12,12) hills = sin(p / 3) * cos(q / 4)";
    const struct {
        const char* label;
        std::vector<std::string> lines;
    } scenes[] = {
        {"box axes, then a sphere, in a user box", {box, axes, ball}},
        {"box axes, then a group, in a user box", {box, axes, "AppendToTrivex/D group,name=g"}},
        {"a sphere, then box axes, in a user box", {box, ball, axes}},
        {"box axes, then an unclipped sphere, in a user box",
         {box, axes, ball, "ModifyTrivex ModifyObject=s property={clipped,0}"}},
        {"box axes, then a sphere, compiled afterwards", {box, axes, ball, "ModifyTrivex compile"}},
        {"box axes compiled alone, then a surface and a sphere",
         {hills, axes, "ModifyTrivex compile", "AppendToTrivex/D surface=hills,name=land", ball,
          "ModifyTrivex EULER={-50,20,-30}"}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.label);
        const auto shown = pictures(scene.lines);
        EXPECT_GT(drawnBytes(shown[2]), 1500u) << "the scene is drawn";
        for (size_t road = 0; road < shown.size(); ++road) {
            SCOPED_TRACE(kRoads[road]);
            EXPECT_EQ(differingBytes(shown[road], shown[2]), 0u)
                << drawnBytes(shown[road]) << " bytes drawn, " << drawnBytes(shown[2])
                << " drawn directly";
        }
    }
}

}  // namespace
