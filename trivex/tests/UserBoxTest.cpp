// The user box (ModifyTrivex setOuterBox) clips the objects of a scene with
// six planes, switched on with their equations for a clipped object while
// they are off, and off for an unclipped one while they are on: they stay
// in the frame of the first clipped object until an unclipped one, so the
// operations after it move objects within the box. A group's scene,
// which switches them behind the list around it, leaves them as that list
// holds them, each on or off and with its equation. Held on every road
// that draws a scene: from the compiled lists and drawn directly, in the
// window and in its BMP file, and on its EPS page.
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

// The pixels of the mask and their eight neighbours, in a picture of that
// width: where the edges of one shape drawn two ways may fall.
coverage grown(const coverage& mask, int width) {
    coverage out(mask.size());
    const int height = width > 0 ? static_cast<int>(mask.size()) / width : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!mask[static_cast<size_t>(y) * width + x]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                        out[static_cast<size_t>(ny) * width + nx] = true;
                }
        }
    return out;
}

// The pixels one picture covers outside the other's.
size_t outside(const coverage& a, const coverage& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] && !b[i];
    return n;
}

coverage united(const coverage& a, const coverage& b) {
    coverage out(a);
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) out[i] = out[i] || b[i];
    return out;
}

const char* const kRoads[] = {"from the lists, window", "from the lists, BMP file",
                              "drawn directly, window", "drawn directly, BMP file", "EPS page"};
constexpr size_t kRoadCount = std::size(kRoads);

const std::vector<std::string> kBox = {"ModifyTrivex EULER={-50,20,-30}",
                                       "ModifyTrivex setOuterBox={-2,2,-2,2,-2,2}"};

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

    // The scene's coverage on every road (kRoads), in a window of 320 x
    // 280 that runs the setup, then the lines, then the mode line (none
    // when empty).
    std::vector<coverage> drawnIn(const std::vector<std::string>& setup,
                                  const std::vector<std::string>& lines, const std::string& mode) {
        runOk("NewTrivex/K=1/N=Boxed/W=(10,10,330,290)");
        for (const std::string& line : setup) runOk(line);
        for (const std::string& line : lines) runOk(line);
        if (!mode.empty()) runOk(mode);
        std::vector<coverage> masks = roads();
        EXPECT_EQ(closeWindow(windowNamed("Boxed"), 1), 0);
        return masks;
    }

    // The scene in a user box of -2 to 2 on every axis, and without the
    // box (nothing clipped): {with the box, without}.
    std::vector<std::vector<coverage>> drawn(const std::vector<std::string>& lines) {
        return {drawnIn(kBox, lines, "ModifyTrivex scalingMode=8"),
                drawnIn(kBox, lines, "ModifyTrivex scalingMode=0")};
    }

    int width = 0;

private:
    std::vector<coverage> roads() {
        const std::string file = vorn::executableFolder() + "trivex-user-box";
        std::vector<coverage> masks;
        int height = 0;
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

std::vector<std::string> sphere(const std::string& name, const std::string& radius,
                                bool clipped = true) {
    std::vector<std::string> lines = {"AppendToTrivex/D sphere={" + radius +
                                      ",24,16},name=" + name};
    if (!clipped) lines.push_back("ModifyTrivex ModifyObject=" + name + " property={clipped,0}");
    return lines;
}

// A sphere after a translate stays within the box the first clipped object
// placed: with the aspect factors 1, 0.2 and 0.1 of a data box of 10 by 2
// by 1, the scene lies within a box object of 2 by 0.4 by 0.2, drawn
// unclipped. Given again in its own frame, the box let the sphere moved up
// by 0.3 out to 0.5.
TEST_F(UserBoxTest, AnObjectAfterATranslateStaysInTheBoxTheFirstClippedObjectPlaced) {
    const std::vector<std::string> aspect = {
        "Make/O/N=(11,3) sw = p/10*q/2", "SetScale/I x 0, 10, sw", "SetScale/I y 0, 2, sw",
        "ModifyTrivex setOuterBox={0,10,0,2,0,1}", "ModifyTrivex aspectRatio=1"};
    const auto scene = drawnIn(aspect,
                               joined({{"AppendToTrivex/D surface=sw, name=su"},
                                       sphere("A", "0.5"),
                                       operation("t", "translate", "0,0.3,0"),
                                       sphere("B", "0.5")}),
                               "");
    const auto frame = drawnIn(aspect,
                               {"AppendToTrivex/D box={2,0.4,0.2},name=frame",
                                "ModifyTrivex ModifyObject=frame property={clipped,0}"},
                               "");
    for (size_t road = 0; road < kRoadCount; ++road) {
        SCOPED_TRACE(kRoads[road]);
        EXPECT_GT(count(scene[road]), 2000u) << "the scene is drawn";
        EXPECT_EQ(outside(scene[road], grown(frame[road], width)), 0u)
            << count(scene[road]) << " pixels covered, " << count(frame[road]) << " by the box";
    }
}

// Unclipped objects in a user box are drawn as without the box, under a
// user clip plane enabled before them: the box's planes, off, are left
// alone. The sphere was drawn whole (3,692 pixels where the plane leaves
// 1,846).
TEST_F(UserBoxTest, AUserPlaneCutsAnUnclippedObjectAsWithoutTheBox) {
    const std::vector<std::string> plane = {
        "ModifyTrivex opName=cp, operation=ClipPlane, data={0,-1,0,0,0}",
        "ModifyTrivex opName=en, operation=enable, data=GL_CLIP_PLANE0"};
    const auto whole = drawn(sphere("A", "0.6", false));
    const auto cut = drawn(joined({plane, sphere("A", "0.6", false)}));
    for (size_t road = 0; road < kRoadCount; ++road) {
        SCOPED_TRACE(kRoads[road]);
        EXPECT_LT(count(cut[1][road]) * 10, count(whole[1][road]) * 9) << "the plane cuts";
        EXPECT_EQ(differing(cut[0][road], cut[1][road]), 0u)
            << count(cut[0][road]) << " pixels covered in the box, " << count(cut[1][road])
            << " without it";
    }
}

// Objects clipped, unclipped and clipped in list order after a user plane:
// the planes are switched on (the box's equation replaces the user
// plane's), off (the unclipped sphere is whole) and on again in the frame
// of the object that switches them on. The scene covers what its objects
// cover drawn each alone as those rules draw them.
TEST_F(UserBoxTest, PlanesSwitchedOnOffAndOnAgainAfterAUserPlane) {
    const std::vector<std::string> plane = {
        "ModifyTrivex opName=cp, operation=ClipPlane, data={0,-1,0,0,0}",
        "ModifyTrivex opName=en, operation=enable, data=GL_CLIP_PLANE0"};
    // The unclipped sphere stands aside, where the clipped one after it
    // does not hide it.
    const auto aside = operation("a", "translate", "-1.3,-1,0");
    const auto back = operation("b", "translate", "1.3,1,0");
    const auto moved = operation("t", "translate", "1.2,0.8,0");
    const auto scene =
        drawn(joined({aside, plane, sphere("u0", "0.6", false), back, sphere("c1", "1.2"), moved,
                      sphere("u2", "0.5", false), sphere("c3", "1.2")}));
    // The unclipped sphere cut by the user plane alone; the clipped ones
    // by the box in their own frames; the sphere after the unclipped one
    // whole.
    const auto first = drawn(joined({aside, plane, sphere("u0", "0.6", false)}));
    const auto second = drawn(joined({aside, back, sphere("c1", "1.2")}));
    const auto third = drawn(joined({aside, back, moved, sphere("u2", "0.5", false)}));
    const auto fourth = drawn(joined({aside, back, moved, sphere("c3", "1.2")}));
    for (size_t road = 0; road < kRoadCount; ++road) {
        SCOPED_TRACE(kRoads[road]);
        const coverage parts = united(united(first[1][road], second[0][road]),
                                      united(third[1][road], fourth[0][road]));
        EXPECT_GT(count(scene[0][road]), 5000u) << "the scene is drawn";
        EXPECT_EQ(differing(scene[0][road], parts), 0u)
            << count(scene[0][road]) << " pixels covered, " << count(parts) << " by its parts";
    }
}

// A wedge that reaches beyond the box is cut by it after a group of
// objects as after the same objects at the top, in the frame the planes
// were given in: before the translates, by the first clipped object, in
// the group or before it. The group's scene switched the planes off
// behind the list around it, and the wedge after the group was drawn
// uncut.
TEST_F(UserBoxTest, AWedgeBeyondTheBoxIsCutAfterAGroupAsAtTheTop) {
    const std::vector<std::string> cube = {"AppendToTrivex/D box={0.3,0.3,0.3},name=cube"};
    const std::vector<std::string> ball = {"AppendToTrivex/D sphere={0.2,16,12},name=ball"};
    const auto moved = operation("m", "translate", "0.4,-0.3,0.2");
    const std::vector<std::string> after =
        joined({kLight, operation("t", "translate", "0.3,0.3,0.3"), wedge("1.4")});
    const struct {
        const char* label;
        std::vector<std::string> lead, grouped;
    } scenes[] = {
        {"a group of a box and a sphere", {}, joined({cube, ball})},
        {"a box, a translate, a group of a sphere", joined({cube, moved}), ball},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.label);
        const auto top = drawn(joined({scene.lead, scene.grouped, after}));
        const auto grouped = drawn(joined({scene.lead, inGroup(scene.grouped), after}));
        for (size_t road = 0; road < kRoadCount; ++road) {
            SCOPED_TRACE(kRoads[road]);
            EXPECT_LT(count(top[0][road]) + 1000, count(top[1][road])) << "the box cuts the wedge";
            EXPECT_EQ(differing(grouped[0][road], top[0][road]), 0u)
                << count(grouped[0][road]) << " pixels covered after the group, "
                << count(top[0][road]) << " at the top";
        }
    }
}

// A group played in the user box gives each plane back as the list around
// it held it: one that a disable entry switched off stays off after the
// group, and one given another equation keeps it. The last sphere, of
// radius 1.4 at x = 0.8, reaches past the box where a plane is off (to
// x = 2.2; its back, which the plane z = -1 cuts away, shows through the
// hole the front plane cuts): drawn after the group, it covers what it
// covers after the same sphere at the top. The group switched all six
// planes on again, and cut the sphere at x = 1 and z = -1.
TEST_F(UserBoxTest, AGroupGivesEachPlaneBackOnOrOffAsTheListHeldIt) {
    const std::vector<std::string> setup = {"ModifyTrivex euler={0,0,0}",
                                            operation("o", "ortho", "-3,3,-3,3,-3,3")[0],
                                            "ModifyTrivex setOuterBox={-2,2,-2,2,-2,2}"};
    auto fine = [](const std::string& name, const std::string& radius) {
        return std::vector<std::string>{"AppendToTrivex/D sphere={" + radius +
                                        ",40,30},name=" + name};
    };
    auto off = [](const std::string& name, int plane) {
        return std::vector<std::string>{"ModifyTrivex opName=" + name +
                                        ", operation=disable, data=GL_CLIP_PLANE" +
                                        std::to_string(plane)};
    };
    const struct {
        const char* label;
        std::vector<std::string> planes;
    } scenes[] = {
        {"plane 1 switched off", off("d1", 1)},
        {"plane 1 at x = 0.5, plane 4 (the back, z = -1) switched off",
         joined({operation("p1", "ClipPlane", "1,-1,0,0,0.5"), off("d4", 4)})},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.label);
        auto played = [&](const std::vector<std::string>& planes,
                          const std::vector<std::string>& small) {
            return drawnIn(setup,
                           joined({fine("first", "0.3"), planes, small,
                                   operation("t", "translate", "0.8,0,0"), fine("big", "1.4")}),
                           "");
        };
        const auto boxed = played({}, fine("small", "0.2"));
        const auto top = played(scene.planes, fine("small", "0.2"));
        const auto grouped = played(scene.planes, inGroup(fine("small", "0.2")));
        for (size_t road = 0; road < kRoadCount; ++road) {
            SCOPED_TRACE(kRoads[road]);
            EXPECT_GT(differing(top[road], boxed[road]), 1000u)
                << "the planes' entries change what the box cuts";
            EXPECT_EQ(differing(grouped[road], top[road]), 0u)
                << count(grouped[road]) << " pixels covered after the group, " << count(top[road])
                << " at the top, " << count(boxed[road]) << " with the six planes on";
        }
    }
}

}  // namespace
