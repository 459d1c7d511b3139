// The user box (ModifyTrivex setOuterBox) keeps each clipped object inside
// the box in the frame the object is drawn in, where its data are scaled
// into the box: the operations before an object (a translate, a rotate, a
// scale) move the box with it, and what was drawn before it (a light, an
// object, a group) changes nothing. Held on every road that draws a
// scene: from the compiled lists and drawn directly, in the window and in
// its BMP file, and on its EPS page.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

using coverage = std::vector<bool>;

// The pixels of an RGB picture that are not of its background (the colour
// of its first pixel).
coverage covered(const std::vector<unsigned char>& rgb) {
    coverage mask(rgb.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = !std::equal(rgb.begin() + 3 * i, rgb.begin() + 3 * i + 3, rgb.begin());
    return mask;
}

// The pixels of a page of width x height points whose centres the
// triangles of gl2ps's EPS file hold (flat "T" and smooth "ST"; the page's
// y runs up, as the pictures' rows from the bottom do).
coverage pageCovered(const std::string& path, int width, int height) {
    coverage mask(static_cast<size_t>(width) * height);
    forEachPageOperator(path, [&](const std::string& word, const std::vector<double>& numbers) {
        // The corners' x and y: every second pair of numbers of "T",
        // every fifth and sixth of "ST" (after each corner its colour).
        size_t stride = 0;
        if (word == "T" && numbers.size() == 6) stride = 2;
        if (word == "ST" && numbers.size() == 15) stride = 5;
        if (!stride) return;
        double x[3], y[3];
        for (size_t k = 0; k < 3; ++k) x[k] = numbers[k * stride], y[k] = numbers[k * stride + 1];
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (area == 0) return;
        const int left = std::max(0, static_cast<int>(std::min({x[0], x[1], x[2]})));
        const int right = std::min(width - 1, static_cast<int>(std::max({x[0], x[1], x[2]})));
        const int bottom = std::max(0, static_cast<int>(std::min({y[0], y[1], y[2]})));
        const int top = std::min(height - 1, static_cast<int>(std::max({y[0], y[1], y[2]})));
        for (int py = bottom; py <= top; ++py)
            for (int px = left; px <= right; ++px) {
                const double cx = px + 0.5, cy = py + 0.5;
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    const int j = (k + 1) % 3;
                    const double side = (x[j] - x[k]) * (cy - y[k]) - (cx - x[k]) * (y[j] - y[k]);
                    inside = side == 0 || (side > 0) == (area > 0);
                }
                if (inside) mask[static_cast<size_t>(py) * width + px] = true;
            }
    });
    return mask;
}

size_t count(const coverage& mask) {
    return static_cast<size_t>(std::count(mask.begin(), mask.end(), true));
}

// How many pixels one picture covers and the other does not; every pixel
// of two pictures of different sizes.
size_t differing(const coverage& a, const coverage& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

const char* const kRoads[] = {"from the lists, window", "from the lists, BMP file",
                              "drawn directly, window", "drawn directly, BMP file", "EPS page"};
constexpr size_t kRoadCount = std::size(kRoads);

class UserBoxTest : public TrivexTest {
protected:
    // The lines of a lit wedge named wedge: from 0 to 120 degrees, of the
    // radius given and a height of 0.8, standing on the origin.
    static std::vector<std::string> wedge(const std::string& radius) {
        auto property = [](const std::string& value) {
            return "ModifyTrivex ModifyObject=wedge property={" + value + "}";
        };
        return {"AppendToTrivex/D pieWedge=wedge",
                property("rMax," + radius),
                property("zMax,0.8"),
                property("endAngle,120"),
                property("colorMode,1"),
                property("topRGBA,0.9,0.6,0.2,1"),
                property("calcNormals,1")};
    }

    // The scene's coverage on every road (kRoads), in a window of a user
    // box of -2 to 2 on every axis that holds the lines, and without the
    // box (nothing clipped): {with the box, without}.
    std::vector<std::vector<coverage>> drawn(const std::vector<std::string>& lines) {
        runOk("NewTrivex/K=1/N=Boxed/W=(10,10,330,290)");
        runOk("ModifyTrivex EULER={-50,20,-30}");
        runOk("ModifyTrivex setOuterBox={-2,2,-2,2,-2,2}");
        for (const std::string& line : lines) runOk(line);
        std::vector<std::vector<coverage>> both;
        for (const char* mode : {"ModifyTrivex scalingMode=8", "ModifyTrivex scalingMode=0"}) {
            runOk(mode);
            both.push_back(roads());
        }
        EXPECT_EQ(closeWindow(windowNamed("Boxed"), 1), 0);
        return both;
    }

private:
    std::vector<coverage> roads() {
        const std::string file = vorn::executableFolder() + "trivex-user-box";
        std::vector<coverage> masks;
        int width = 0, height = 0;
        for (const char* mode : {"ModifyTrivex listMode=1", "ModifyTrivex listMode=0"}) {
            runOk(mode);
            masks.push_back(covered(redrawnFrame()));
            std::remove((file + ".bmp").c_str());
            runOk("ExportTrivex AS=" + quoted(file + ".bmp"));
            masks.push_back(covered(bitmapFilePixels(file + ".bmp", width, height)));
        }
        std::remove((file + ".eps").c_str());
        runOk("ExportTrivex AS=" + quoted(file + ".eps") + ", EPS");
        masks.push_back(pageCovered(file + ".eps", width, height));
        for (const char* kind : {".bmp", ".eps"}) std::remove((file + kind).c_str());
        return masks;
    }
};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

const std::vector<std::string> kLight = {
    "AppendToTrivex/D light=Directional,name=sun",
    "ModifyTrivex light=sun property={position,0.3,-0.8,0.5,0}"};

std::vector<std::string> operation(const std::string& name, const std::string& kind,
                                   const std::string& data) {
    return {"ModifyTrivex opName=" + name + ", operation=" + kind + ", data={" + data + "}"};
}

std::vector<std::string> inGroup(const std::vector<std::string>& inside) {
    return joined({{"AppendToTrivex/D group,name=g", "ModifyTrivex currentGroupObject=\"g\""},
                   inside,
                   {"ModifyTrivex currentGroupObject=\"::\""}});
}

// A wedge that lies inside the box in its own frame is drawn whole, as
// without the box, whatever objects and operations come before it. All
// but the scene that begins with a group once cut it at a box left in
// another frame: the frame before the operations, where a light or an
// object before them had set the planes, or, for the unclipped wedge, the
// frame around its group, whose planes it was drawn under.
TEST_F(UserBoxTest, AWedgeInsideTheBoxIsWholeAfterAnyObjectsAndOperations) {
    const std::vector<std::string> box = {"AppendToTrivex/D box={0.3,0.3,0.3},name=cube"};
    const std::vector<std::string> ball = {"AppendToTrivex/D sphere={0.2,16,12},name=ball"};
    const std::vector<std::string> edge = {
        "AppendToTrivex/D line={-0.9,-0.9,-0.5,-0.5,-0.9,-0.5},name=edge"};
    const std::vector<std::string> unclipped = {
        "ModifyTrivex ModifyObject=wedge property={clipped,0}"};
    const struct {
        const char* label;
        std::vector<std::string> lines;
    } scenes[] = {
        {"a light, a translate",
         joined({kLight, operation("t", "translate", "0.5,0.5,0.5"), wedge("0.8")})},
        {"a box, a light, a rotate about x",
         joined({box, kLight, operation("r", "rotate", "40,1,0,0"), wedge("0.8")})},
        {"a sphere, a light, a scale, a line",
         joined({ball, kLight, operation("s", "scale", "1.4,1.4,1.4"), edge, wedge("0.8")})},
        {"a line, a translate, a rotate, a light, a scale",
         joined({edge, operation("t", "translate", "0.3,-0.2,0.4"),
                 operation("r", "rotate", "-35,0,1,1"), kLight,
                 operation("s", "scale", "1.2,1.2,1.2"), wedge("0.8")})},
        {"a group of a box, a light, a translate",
         joined({inGroup(box), kLight, operation("t", "translate", "0.5,0.5,0.5"), wedge("0.8")})},
        {"a group of a sphere, a light, a translate and the wedge",
         inGroup(joined({ball, kLight, operation("t", "translate", "0.5,0.5,0.5"), wedge("0.8")}))},
        {"an unclipped wedge after a translate in a group",
         inGroup(joined({operation("t", "translate", "0.5,0.5,0.5"), wedge("0.8"), unclipped}))},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.label);
        const auto both = drawn(scene.lines);
        for (size_t road = 0; road < kRoadCount; ++road) {
            SCOPED_TRACE(kRoads[road]);
            EXPECT_GT(count(both[1][road]), 5000u) << "the scene is drawn";
            EXPECT_EQ(differing(both[0][road], both[1][road]), 0u)
                << count(both[0][road]) << " pixels covered in the box, " << count(both[1][road])
                << " without it";
        }
    }
}

// A wedge that reaches beyond the box is cut by it after a group of
// objects as after the same objects at the top: the group's scene
// switched the planes off behind the list around it, and the wedge after
// the group was drawn uncut (while at the top it was cut in the frame
// before the translate).
TEST_F(UserBoxTest, AWedgeBeyondTheBoxIsCutAfterAGroupAsAtTheTop) {
    const std::vector<std::string> objects = {"AppendToTrivex/D box={0.3,0.3,0.3},name=cube",
                                              "AppendToTrivex/D sphere={0.2,16,12},name=ball"};
    const std::vector<std::string> after =
        joined({kLight, operation("t", "translate", "0.3,0.3,0.3"), wedge("1.4")});
    const auto top = drawn(joined({objects, after}));
    const auto grouped = drawn(joined({inGroup(objects), after}));
    for (size_t road = 0; road < kRoadCount; ++road) {
        SCOPED_TRACE(kRoads[road]);
        EXPECT_LT(count(top[0][road]) + 1000, count(top[1][road])) << "the box cuts the wedge";
        EXPECT_EQ(differing(grouped[0][road], top[0][road]), 0u)
            << count(grouped[0][road]) << " pixels covered after the group, " << count(top[0][road])
            << " at the top";
    }
}

}  // namespace
