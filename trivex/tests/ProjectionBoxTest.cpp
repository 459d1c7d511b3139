// The view box follows the projection entries that the display list holds
// now: a perspective, frustum or ortho entry replaced by another kind,
// removed, or cleared with the list leaves no box behind, and the objects
// appended later are drawn as in a window that never held it.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

struct projectionGone {
    const char* label;
    // The projection entry, and the lines that take it away.
    const char* projection;
    std::vector<const char*> gone;
    // What the window without the projection line holds in its place.
    std::vector<const char*> instead;
};

const projectionGone kCases[] = {
    {"perspective replaced by a translate",
     "ModifyTrivex opName=x, operation=perspective, data={45,1,1,10}",
     {"ModifyTrivex opName=x, operation=translate, data={0,0,0}"},
     {"ModifyTrivex opName=x, operation=translate, data={0,0,0}"}},
    {"perspective removed",
     "ModifyTrivex opName=x, operation=perspective, data={45,1,1,10}",
     {"RemoveFromTrivex displayItem=x"},
     {}},
    {"frustum cleared",
     "ModifyTrivex opName=x, operation=frustum, data={-1,1,-1,1,1,30}",
     {"ModifyTrivex clearDisplayList"},
     {}},
    {"ortho replaced by an object at its position",
     "ModifyTrivex opName=x, operation=ortho, data={4,5,4,5,-9,-8}",
     {"AppendToTrivex/D light=Directional,name=sun", "ModifyTrivex setDisplayList=0, object=sun"},
     {"AppendToTrivex/D light=Directional,name=sun"}},
    // Near and far together: GLU makes no such perspective, and the box it
    // would span has no depth.
    {"perspective without depth removed",
     "ModifyTrivex opName=x, operation=perspective, data={45,1,5,5}",
     {"RemoveFromTrivex displayItem=x"},
     {}},
};

const char* const kObjects[] = {
    "AppendToTrivex/D sphere={0.5,24,16},name=ball",
    "AppendToTrivex/D box={0.4,0.3,0.2},name=brick",
    "ModifyTrivex EULER={25,30,10}",
};

class ProjectionBoxTest : public TrivexTest {
protected:
    std::vector<unsigned char> scene(const char* first, const std::vector<const char*>& lines) {
        runOk("NewTrivex/K=1/N=B/W=(10,10,250,230)");
        if (first) runOk(first);
        for (const char* line : lines) runOk(line);
        for (const char* line : kObjects) runOk(line);
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = windowFrame(width, height);
        EXPECT_GT(width, 0);
        EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos)
            << vorn::history();
        EXPECT_EQ(closeWindow(windowNamed("B"), 1), 0);
        return pixels;
    }
};

TEST_F(ProjectionBoxTest, AProjectionGoneLeavesNoViewBox) {
    for (const projectionGone& c : kCases) {
        SCOPED_TRACE(c.label);
        vorn::clearHistory();
        const std::vector<unsigned char> without = scene(nullptr, c.instead);
        ASSERT_GT(drawnBytes(without), 1000u);
        vorn::clearHistory();
        const std::vector<unsigned char> after = scene(c.projection, c.gone);
        EXPECT_EQ(differingBytes(after, without), 0u)
            << "drawn " << drawnBytes(after) << " of " << drawnBytes(without);
    }
}

}  // namespace
