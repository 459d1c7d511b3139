// A right click picks the object where the window draws it, through
// whatever the drawing looks through: a perspective entry (square, wide,
// zoomed, with an object nearer than halfway between the near and far
// planes), an ortho entry, the first projection alone with the window's
// rotation left out (transformationMode 1), and a mainTransform entry that
// applies the projections again in the middle of the list.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr UINT kRemoveObject = 104;

struct placedObject {
    const char* name;
    // The translate that places it (from the last object's place), and
    // the object.
    const char* translate;
    const char* line;
};

struct projectedScene {
    const char* label;
    // The projection and the entries before the objects; the window's
    // settings after them.
    std::vector<const char*> before;
    std::vector<placedObject> objects;
    std::vector<const char*> after;
};

const char* const kPerspective =
    "ModifyTrivex opName=lens, operation=perspective, data={45,1,10,20}";
const char* const kOrtho = "ModifyTrivex opName=lens, operation=ortho, data={-6,6,-6,6,10,20}";

// At (-3,2,-15), (3,2,-15), (0,-2,-15); d at (1,0,-13) and e at (3.5,3,-11),
// nearer than halfway between the near plane (10) and the far one (20).
const std::vector<placedObject> kSquare = {{"a", "data={-3,2,-15}", "sphere={0.8,24,16}"},
                                           {"b", "data={6,0,0}", "box={1,1,1}"},
                                           {"c", "data={-3,-4,0}", "sphere={0.8,24,16}"},
                                           {"d", "data={1,2,2}", "sphere={0.4,24,16}"},
                                           {"e", "data={2.5,3,2}", "sphere={0.5,24,16}"}};
const std::vector<placedObject> kThree(kSquare.begin(), kSquare.begin() + 3);
const std::vector<placedObject> kNearAndFar = {
    kSquare[0], kSquare[1], {"e", "data={0.5,1,4}", "sphere={0.5,24,16}"}};

const projectedScene kScenes[] = {
    {"perspective, aspect 1", {kPerspective}, kSquare, {}},
    {"perspective, aspect 2",
     {"ModifyTrivex opName=lens, operation=perspective, data={45,2,10,20}"},
     {{"a", "data={-6,2,-15}", "sphere={0.8,24,16}"},
      {"b", "data={12,0,0}", "box={1,1,1}"},
      {"c", "data={-6,-4,2}", "sphere={0.8,24,16}"}},
     {}},
    {"perspective, zoom 0.5", {kPerspective}, kNearAndFar, {"ModifyTrivex zoomLevel=0.5"}},
    {"perspective, zoom 2", {kPerspective}, kNearAndFar, {"ModifyTrivex zoomLevel=2"}},
    {"ortho", {kOrtho}, kThree, {}},
    // The window turned, which this mode does not draw.
    {"transformationMode 1, ortho",
     {kOrtho},
     kThree,
     {"ModifyTrivex transformationMode=1", "ModifyTrivex euler={30,20,0}"}},
    {"mainTransform, perspective",
     {kPerspective, "ModifyTrivex opName=main, operation=mainTransform"},
     kThree,
     {}},
};

class PerspectiveBoxTest : public TrivexTest {
protected:
    // The scene in a window of that name, without the object of index
    // leftOut (-1: with all), drawn by the periodic steps as a user sees it.
    HWND scene(const projectedScene& s, int leftOut, const std::string& name) {
        runOk("NewTrivex/K=1/N=" + name + "/W=(10,10,330,290)");
        for (const char* line : s.before) runOk(line);
        for (size_t i = 0; i < s.objects.size(); ++i) {
            const auto& o = s.objects[i];
            runOk(std::string("ModifyTrivex opName=t") + o.name + ", operation=translate, " +
                  o.translate);
            if (static_cast<int>(i) != leftOut)
                runOk(std::string("AppendToTrivex/D ") + o.line + ",name=" + o.name);
        }
        for (const char* line : s.after) runOk(line);
        runOk("ModifyTrivex skipHitTest=0");
        pump(400);
        return windowNamed(name);
    }

    std::vector<std::string> shownNames() {
        runOk("GetTrivex displayNameList");
        std::vector<std::string> names;
        std::istringstream in(strVar("S_DisplayNames"));
        for (std::string n; std::getline(in, n, ';');) names.push_back(n);
        return names;
    }

    // The object a right click at the client point picks, as "Remove
    // Object" takes it out of the display list; "" when nothing is picked.
    std::string picked(HWND w, int x, int y) {
        const std::vector<menuItem> items =
            menuOpenedBy([&] { SendMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y)); });
        if (items.empty() || items[0].text != "Remove Object") return "";
        const std::vector<std::string> before = shownNames();
        SendMessageA(w, WM_COMMAND, kRemoveObject, 0);
        const std::vector<std::string> after = shownNames();
        for (const std::string& n : before)
            if (std::find(after.begin(), after.end(), n) == after.end()) return n;
        return "(none removed)";
    }
};

TEST_F(PerspectiveBoxTest, ARightClickPicksTheObjectWhereItIsDrawn) {
    int windows = 0;
    for (const projectedScene& s : kScenes) {
        SCOPED_TRACE(s.label);
        scene(s, -1, "All");
        int width = 0, height = 0;
        const std::vector<unsigned char> all = windowFrame(width, height);
        ASSERT_GT(width, 0);
        EXPECT_EQ(closeWindow(windowNamed("All"), 1), 0);
        for (size_t i = 0; i < s.objects.size(); ++i) {
            const std::string want = s.objects[i].name;
            // Where the object is drawn: the pixels that the scene without
            // it shows otherwise (the objects do not overlap).
            scene(s, static_cast<int>(i), "Less");
            int w2 = 0, h2 = 0;
            const std::vector<unsigned char> less = windowFrame(w2, h2);
            EXPECT_EQ(closeWindow(windowNamed("Less"), 1), 0);
            ASSERT_EQ(less.size(), all.size());
            double sumX = 0, sumY = 0;
            size_t count = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                    if (!std::equal(&all[at], &all[at] + 3, &less[at])) {
                        sumX += x;
                        sumY += y;
                        ++count;
                    }
                }
            ASSERT_GT(count, 100u) << want << " is drawn";
            // The frame's rows run from the bottom, the client's from the top.
            const int x = static_cast<int>(sumX / count);
            const int y = height - 1 - static_cast<int>(sumY / count);
            const std::string name = "Pick" + std::to_string(windows++);
            HWND w = scene(s, -1, name);
            EXPECT_EQ(picked(w, x, y), want) << "a click at " << x << "," << y;
            EXPECT_EQ(closeWindow(w, 1), 0);
        }
    }
}

}  // namespace
