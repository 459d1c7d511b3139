// A scene's display list drawing into a real OpenGL context: the probe
// module builds scenes and runs the list's steps inside the stand-in host;
// this program holds the GL context and reads back pixels, GL state,
// feedback and selection buffers and the host's history.
#include "DrawProbeFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn::test;

// Kind codes of objects and entries, and the operation and attribute codes
// the cases use.
constexpr int32_t kLine = 0x1, kSphere = 0x8, kSurface = 0x200, kAxes = 0x4000, kMatrix = 0x8000,
                  kString = 0x10000, kTetrahedron = 0x200000;
// The kind decides how the code beside it is read: operation entries carry one of the codes below,
// object entries pass -1, and the tests give attribute entries 0 or -1.
constexpr int32_t kObjectEntry = 1, kAttributeEntry = 2, kOperationEntry = 3;
// The frustum operation has no name here; ProjectionEntries passes its code, 8, as a number.
constexpr int32_t kTranslate = 0, kScale = 2, kMatrixMode = 4, kLoadMatrix = 6, kPerspective = 9,
                  kOrtho = 10, kViewport = 11, kPushAttribute = 15, kEnable = 17, kClearColor = 22,
                  kColorMaterial = 23, kMainTransform = 24, kFrontFace = 25, kHint = 26,
                  kLightModel = 27, kShadingModel = 28, kClearTexture = 29, kClipPlane = 30,
                  kDataTranslate = 31;
// Attribute codes are a numbering of their own: 10 is the quadric draw style among attributes and
// the ortho projection among operations, so a code means nothing without its entry kind.
constexpr int32_t kColorAttribute = 1, kQuadricDrawStyle = 10;
// The window's edge in pixels. The fixture sets the viewport to the same square, so the clear test
// can read the middle of the window at 32, 32.
constexpr int kSize = 64;

// Wraps the probe's exports for the cases. The exports are looked up by name, and nothing checks
// the signature written at a call against the routine behind it, so a wrapper and its export have
// to change together.
class DrawTest : public trivex::test::drawProbeFixture {
protected:
    DrawTest() : drawProbeFixture(kSize) {}

    // ---- the probe's exports ----
    void* newScene(const char* name) { return call<void*(const char*)>("ProbeNewScene")(name); }
    // The pointer is the handle that set, get, points, data and the scaling readers take. Making
    // an item does not show it: it takes part in a play once object() has added an entry under its
    // name.
    void* item(void* s, const char* name, int32_t kind) {
        return call<void*(void*, const char*, int32_t)>("ProbeAddItem")(s, name, kind);
    }
    // The result is itself a scene: item, entry, play, compile and the other wrappers that take a
    // scene accept it. The group shows in its parent only after the parent gets an object entry
    // with the group's name.
    void* group(void* s, const char* name) {
        return call<void*(void*, const char*)>("ProbeAddGroup")(s, name);
    }
    // Fields are addressed by name and travel as double whatever they are inside the item, so
    // flags, modes and counters go through this one pair of calls and compare with plain numbers.
    void set(void* i, const char* field, double value) {
        call<void(void*, const char*, double)>("ProbeItemSet")(i, field, value);
    }
    double get(void* i, const char* field) {
        return call<double(void*, const char*)>("ProbeItemGet")(i, field);
    }
    // The values are x, y, z triples in one flat vector: 18 values give 18 / 3 = 6 points. The
    // division is a whole one, so a trailing incomplete triple is not counted.
    void points(void* i, const std::vector<double>& xyz) {
        call<void(void*, const double*, int32_t)>("ProbeItemPoints")(
            i, xyz.data(), static_cast<int32_t>(xyz.size() / 3));
    }
    // Gives the item a data wave with the cached limits.
    void data(void* i, const std::vector<double>& limits) {
        // The values stay 1, 2, 3 whatever limits are passed, so the cached limits may disagree
        // with the wave until a reload reads it. The counter gives each wave its own name: w1, w2
        // and so on. The limits must hold six values.
        WaveHandle wave = makeWave("w" + std::to_string(++waves), {1, 2, 3});
        call<void(void*, WaveHandle, const double*)>("ProbeItemData")(i, wave, limits.data());
    }
    // Nine values: origin and scale of x, y and z in turn at 0 to 5, then the three shifts at 6 to
    // 8. The y scale is therefore at 3 and the y shift at 7.
    std::vector<double> itemScaling(void* i) {
        std::vector<double> out(9);
        call<void(void*, double*)>("ProbeItemScaling")(i, out.data());
        return out;
    }
    // What the item noted about the clip planes when it was drawn, oldest first. Sixteen is the
    // room handed to the probe, and the count it returns cuts the vector down to the values
    // written.
    std::vector<int32_t> clipLog(void* i) {
        std::vector<int32_t> out(16);
        const int32_t n =
            call<int32_t(void*, int32_t*, int32_t)>("ProbeItemClipLog")(i, out.data(), 16);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    // Makes the attribute in the scene under this name and nothing more. It reaches GL when an
    // attribute entry naming it is played, or when an item it was added to is drawn.
    int attribute(void* s, const char* name, int32_t kind, const std::vector<double>& values) {
        return call<int(void*, const char*, int32_t, const double*, int32_t)>("ProbeAttribute")(
            s, name, kind, values.data(), static_cast<int32_t>(values.size()));
    }
    // Appends one entry; entries are played in the order they were added and are counted from 0.
    // The name is not checked here: an entry for an object that does not exist is accepted with 0,
    // which CompilationRules relies on.
    int entry(void* s, const char* name, int32_t opCode, int32_t kind,
              const std::vector<double>& values = {}) {
        return call<int(void*, const char*, int32_t, int32_t, const double*, int32_t)>(
            "ProbeEntry")(s, name, opCode, kind, values.data(),
                          static_cast<int32_t>(values.size()));
    }
    int object(void* s, const char* name) { return entry(s, name, -1, kObjectEntry); }
    // Operations share the name "op", so they are told apart by their position in the list and not
    // by name.
    int operation(void* s, int32_t code, const std::vector<double>& values = {}) {
        return entry(s, "op", code, kOperationEntry, values);
    }
    // The GL display list compiled for the entry at this position, or -1 when it has none, as for
    // operations, groups and entries whose object is missing.
    int32_t entryList(void* s, int32_t position) {
        return call<int32_t(void*, int32_t)>("ProbeEntryList")(s, position);
    }
    int play(void* s, int32_t picking = 0) {
        return call<int(void*, int32_t)>("ProbePlay")(s, picking);
    }
    int compile(void* s) { return call<int(void*)>("ProbeCompile")(s); }
    void listMode(void* s, int32_t mode) {
        call<void(void*, int32_t)>("ProbeSetListMode")(s, mode);
    }
    // The box is six floats, minimum and maximum per axis; without one the probe gets a null
    // pointer. Setting the mode also hands it to the objects already shown, so an object that
    // needs another mode must get it after this call.
    void scalingMode(void* s, int32_t mode, const std::vector<float>& box = {}) {
        call<void(void*, int32_t, const float*)>("ProbeSetScalingMode")(
            s, mode, box.empty() ? nullptr : box.data());
    }
    // found, then the six limits; the call's result in *result.
    std::vector<double> dataLimits(void* s, int32_t mask, int32_t topLevel, int* result = nullptr) {
        // Element 0 is the found flag and the limits start at 1, so the x maximum is at 2. Callers
        // that pass the limits on have to skip the first element.
        std::vector<double> out(7);
        const int r = call<int(void*, int32_t, int32_t, double*)>("ProbeDataLimits")(
            s, mask, topLevel, out.data());
        if (result) *result = r;
        return out;
    }
    // Besides returning the list's own factors, in the layout itemScaling uses, this gives the
    // shown objects that hold data their factors. Tests call it for that effect and then read the
    // objects.
    std::vector<double> waveScaling(void* s, const std::vector<double>& limits, int32_t aspect) {
        std::vector<double> out(9);
        call<void(void*, const double*, int32_t, double*)>("ProbeWaveScaling")(s, limits.data(),
                                                                               aspect, out.data());
        return out;
    }
    // Some of these questions also act: "reload" takes in the changed data, so asking twice gives
    // 1 and then 0, and "release" and "threadKilled" are passed on to the objects.
    int query(void* s, const char* what) {
        return call<int(void*, const char*)>("ProbeQuery")(s, what);
    }

    // The points drawn by the action, in window coordinates, through
    // GL_FEEDBACK.
    std::vector<std::pair<float, float>> feedbackPoints(const std::function<void()>& action) {
        std::vector<GLfloat> buffer(4096);
        // The buffer has to be set before the mode is entered; GL refuses GL_FEEDBACK without one.
        // With GL_3D a point takes 4 floats, so 4096 hold 1024 points.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        action();
        // Leaving the mode returns the number of values written. On overflow it is negative: the
        // loop below then does not run, and the caller sees no points.
        const GLint n = glRenderMode(GL_RENDER);
        std::vector<std::pair<float, float>> out;
        for (GLint i = 0; i < n;) {
            const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
            if (token == GL_POINT_TOKEN) {
                out.emplace_back(buffer[static_cast<size_t>(i + 1)],
                                 buffer[static_cast<size_t>(i + 2)]);
                // A point record is the token and one vertex of x, y, z, so four values.
                i += 4;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                i += 2;
            } else {
                // The length of another record is not known here, so reading on could take
                // coordinates for tokens; the loop stops with a failure. Callers must draw points
                // only.
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    // The names of the hits of the action, through GL_SELECT.
    std::vector<GLuint> selectedNames(const std::function<void()>& action) {
        std::vector<GLuint> buffer(1024);
        // As with feedback, the buffer must be set before GL_SELECT is entered.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName is an error on an empty name stack, so there must be one name for the play to
        // replace. Zero also marks a hit drawn before a name was loaded.
        glPushName(0);
        action();
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<GLuint> names;
        size_t at = 0;
        for (GLint h = 0; h < hits; ++h) {
            // A hit record is the number of names, the nearest and farthest depth, then the names.
            // Two hits with one name each take 4 values apiece: the records start at 0 and 4 and
            // the names are at 3 and 7.
            const GLuint count = buffer[at];
            for (GLuint k = 0; k < count; ++k) names.push_back(buffer[at + 3 + k]);
            at += 3 + count;
        }
        return names;
    }

    // Coordinates count from the lower left corner. A single pixel is one row of three bytes, so
    // GL's row alignment does not make it write past the vector.
    std::vector<GLubyte> pixel(int x, int y) {
        std::vector<GLubyte> rgb(3);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // The search goes on one character after each match and not after its end, so overlapping
    // matches count too: "aa" occurs twice in "aaa".
    static int occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // The number of waves data() has made in this test. "w" followed by it is the name of the
    // latest one, which ReloadChangedData uses to change that wave from a host command.
    int waves = 0;
};

// The clear step takes its colour from the scene's clearColor entry and falls back to white when
// the list has none.
TEST_F(DrawTest, ClearColourEntryOrWhite) {
    const struct {
        bool withEntry;
        std::vector<GLubyte> want;
    } cases[] = {{true, {0, 0, 255}}, {false, {255, 255, 255}}};
    for (const auto& c : cases) {
        void* s = newScene("clear");
        ASSERT_TRUE(s);
        // An entry of another kind stands first, so the clear colour has to be searched for along
        // the list and cannot be taken from its start.
        ASSERT_EQ(operation(s, kTranslate, {0, 0, 0}), 0);
        if (c.withEntry) {
            ASSERT_EQ(operation(s, kClearColor, {0, 0, 1, 1}), 0);
        }
        // Red is neither of the wanted colours, so a clear step that does nothing cannot pass.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        call<void(void*)>("ProbeProcessClear")(s);
        EXPECT_EQ(pixel(kSize / 2, kSize / 2), c.want) << c.withEntry;
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// Limits x 0..10, y 0..2, z 0..1: with the aspect kept the box is
// ±1, ±0.2, ±0.1, and the planes clip there; without it ±1 on every axis.
TEST_F(DrawTest, BoxClipPlanesFollowTheAspectFactors) {
    const std::vector<double> limits = {0, 10, 0, 2, 0, 1};
    void* a = item(scene, "a", kLine);
    ASSERT_TRUE(a);
    // Points just inside and just outside each half-extent of the aspect box.
    points(a, {0.9, 0, 0, 1.1, 0, 0, 0, 0.15, 0, 0, 0.25, 0, 0, 0, 0.05, 0, 0, 0.15});
    ASSERT_EQ(object(scene, "a"), 0);
    // The aspect is kept, dropped and kept again on one scene, so planes or factors left over from
    // the case before would show.
    const struct {
        int32_t aspect;
        double shifts[3];
        // With the aspect kept, 0.9 on x, 0.15 on y and 0.05 on z lie inside 1, 0.2 and 0.1: three
        // points. Without it the planes stand at 1 on every axis and only the 1.1 on x falls
        // outside, which leaves five.
        size_t pointsInside;
    } cases[] = {{1, {1, 0.2, 0.1}, 3}, {0, {1, 1, 1}, 5}, {1, {1, 0.2, 0.1}, 3}};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view volume reaches to 2, past the outermost point at 1.1, so a point that is missing
    // was cut by the box planes and not by the projection.
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const auto& c : cases) {
        const std::vector<double> s = waveScaling(scene, limits, c.aspect);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(s[6 + axis], c.shifts[axis], 1e-12);
        call<void(void*, int32_t)>("ProbeBoxClipPlanes")(scene, 1);
        for (int plane = 0; plane < 6; ++plane) {
            GLdouble eq[4] = {};
            glGetClipPlane(GL_CLIP_PLANE0 + plane, eq);
            // Planes come in pairs, two per axis. The even one keeps x + shift >= 0 and the odd
            // one -x + shift >= 0: for y with shift 0.2 that leaves -0.2 to 0.2. The modelview
            // matrix is the identity, so GL returns the equations as they were given.
            const int axis = plane / 2;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(eq[k], k == axis ? (plane % 2 ? -1 : 1) : 0) << "plane " << plane;
            // GL keeps the equations in single precision.
            EXPECT_NEAR(eq[3], c.shifts[axis], 1e-6) << "plane " << plane;
            EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0 + plane));
        }
        call<void(void*, int32_t)>("ProbeBoxClipPlanes")(scene, 0);
        for (int plane = 0; plane < 6; ++plane) EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0 + plane));
        // Drawn in the user box, the clipped object meets the planes.
        scalingMode(scene, 8, {0, 10, 0, 2, 0, 1});
        waveScaling(scene, limits, c.aspect);
        // Feedback holds only vertices that survive clipping, so the number of points is the
        // number inside the box.
        const auto drawn = feedbackPoints([&] { EXPECT_EQ(play(scene), 0); });
        EXPECT_EQ(drawn.size(), c.pointsInside) << "aspect " << c.aspect;
    }
}

// In the user box mode, 8, the planes are switched for one object after another by its own clipped
// flag; in mode 0 they stay off even for objects that ask for them.
TEST_F(DrawTest, UserBoxSwitchesThePlanesPerObject) {
    const int32_t clipped[3] = {1, 0, 1};
    // The unclipped object stands between two clipped ones, so the planes must go off for it and
    // come on again after it.
    const char* names[3] = {"c0", "u1", "c2"};
    void* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = item(scene, names[i], kLine);
        ASSERT_TRUE(items[i]);
        set(items[i], "clipped", clipped[i]);
        ASSERT_EQ(object(scene, names[i]), 0);
    }
    const struct {
        int32_t mode;
        // Whether the first clip plane was on at the moment each object drew, as the item itself
        // noted it.
        int32_t planeAtDraw[3];
    } cases[] = {{8, {1, 0, 1}}, {0, {0, 0, 0}}};
    for (const auto& c : cases) {
        scalingMode(scene, c.mode, {0, 1, 0, 1, 0, 1});
        ASSERT_EQ(play(scene), 0);
        for (int i = 0; i < 3; ++i) {
            const std::vector<int32_t> log = clipLog(items[i]);
            // back() on an empty log would be undefined, and an empty log means that the object
            // was not drawn.
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), c.planeAtDraw[i]) << "mode " << c.mode << " object " << i;
        }
        // The planes are off again after the play.
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    }
}

// A data point mapped into the scaled box: the minimum goes to -1 and the
// maximum to +1 on every axis without the aspect flag; with it to
// -shift and +shift.
TEST_F(DrawTest, DataTranslateMapsDataIntoTheBox) {
    const std::vector<double> limits = {0, 10, 0, 2, 0, 1};
    void* d = item(scene, "d", kSurface);
    ASSERT_TRUE(d);
    data(d, limits);
    set(d, "scalingMode", 0);
    ASSERT_EQ(object(scene, "d"), 0);
    // The limits that come out of the list, here those of its one object, feed the scaling of the
    // scenes below, so the case covers the way from data to box and not the arithmetic alone.
    const std::vector<double> found = dataLimits(scene, 0, 1);
    const struct {
        int32_t aspect;
        // The point maps to (value - origin) x scale - shift. With the aspect kept the scale is 2
        // / 10 = 0.2 on every axis and the shifts are 1, 0.2 and 0.1, so y = 2 gives 2 x 0.2 - 0.2
        // = 0.2.
        std::vector<double> point, want;
    } cases[] = {
        {0, {0, 0, 0}, {-1, -1, -1}},
        {0, {10, 2, 1}, {1, 1, 1}},
        {1, {0, 0, 0}, {-1, -0.2, -0.1}},
        {1, {10, 2, 1}, {1, 0.2, 0.1}},
    };
    for (const auto& c : cases) {
        void* s = newScene("translate");
        ASSERT_TRUE(s);
        // This item gets no entry in the new scene: the translation works from the list's own
        // factors and needs no shown object.
        void* copy = item(s, "d", kSurface);
        data(copy, limits);
        // The first element is the found flag, so the limits begin one further on.
        waveScaling(s, {found.begin() + 1, found.end()}, c.aspect);
        ASSERT_EQ(operation(s, kDataTranslate, c.point), 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ASSERT_EQ(play(s), 0);
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        // GL stores matrices by column, so the translation is in elements 12 to 14. The play
        // started from the identity, which leaves the mapped point there unchanged.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[12 + k], c.want[k], 1e-6) << k;
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// Each operation entry issues its GL call when played; the projections and
// the clear colour are the drawing pass's and change nothing here.
TEST_F(DrawTest, OperationsIssueTheirCalls) {
    // Some GL queries write up to four values; the room for four keeps such a query within the
    // array though only the first is returned.
    auto getInt = [](GLenum what) {
        GLint v[4] = {};
        glGetIntegerv(what, v);
        return v[0];
    };
    auto modelview = [] {
        std::vector<GLdouble> m(16);
        glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
        return m;
    };
    const struct {
        const char* what;
        int32_t code;
        std::vector<double> values;
        // Runs straight after the play, while the state it left is still current; only afterwards
        // does the loop restore GL for the next case.
        std::function<bool()> holds;
        // An entry played after it, when there is one.
        int32_t thenCode = -1;
        std::vector<double> thenValues = {};
    } cases[] = {
        {"translate",
         kTranslate,
         {1, 2, 3},
         [&] {
             auto m = modelview();
             return m[12] == 1 && m[13] == 2 && m[14] == 3;
         }},
        {"scale",
         kScale,
         {2, 3, 4},
         [&] {
             auto m = modelview();
             return m[0] == 2 && m[5] == 3 && m[10] == 4;
         }},
        // The translation after it goes to the projection matrix; the play
        // gives the matrix mode back at its end.
        {"matrixMode",
         kMatrixMode,
         {GL_PROJECTION},
         [&] {
             // The translation has to be found in the projection matrix and be absent from the
             // modelview matrix; either alone would also pass if the mode had been switched at the
             // wrong time.
             std::vector<GLdouble> p(16);
             glGetDoublev(GL_PROJECTION_MATRIX, p.data());
             auto m = modelview();
             return p[12] == 1 && p[13] == 2 && p[14] == 3 && m[12] == 0 &&
                    getInt(GL_MATRIX_MODE) == GL_MODELVIEW;
         },
         kTranslate,
         {1, 2, 3}},
        {"viewPort",
         kViewport,
         {1, 2, 30.7, 40},
         [&] {
             GLint v[4] = {};
             glGetIntegerv(GL_VIEWPORT, v);
             // Values are stored as double and cut to whole pixels, not rounded: 30.7 becomes 30.
             return v[0] == 1 && v[1] == 2 && v[2] == 30 && v[3] == 40;
         }},
        // A push that no entry pops is popped at the end of the play: the
        // stack stands where the play found it.
        {"pushAttribute",
         kPushAttribute,
         {GL_CURRENT_BIT},
         [&] { return getInt(GL_ATTRIB_STACK_DEPTH) == 1; }},
        {"enable", kEnable, {GL_BLEND}, [] { return glIsEnabled(GL_BLEND) == GL_TRUE; }},
        {"colorMaterial",
         kColorMaterial,
         {GL_FRONT, GL_DIFFUSE},
         [&] {
             // The entry also turns GL_COLOR_MATERIAL on; setting the face and the parameter alone
             // would have no effect on drawing.
             return getInt(GL_COLOR_MATERIAL_FACE) == GL_FRONT &&
                    getInt(GL_COLOR_MATERIAL_PARAMETER) == GL_DIFFUSE &&
                    glIsEnabled(GL_COLOR_MATERIAL);
         }},
        {"mainTransform",
         kMainTransform,
         {},
         [&] {
             // The main transform goes through the scene's view, for which the probe supplies a
             // fixed move by 0.25 and 0.5. Seeing those numbers shows that the view was asked.
             auto m = modelview();
             return m[12] == 0.25 && m[13] == 0.5;
         }},
        {"FrontFace", kFrontFace, {GL_CW}, [&] { return getInt(GL_FRONT_FACE) == GL_CW; }},
        {"Hint", kHint, {GL_FOG_HINT, GL_NICEST}, [&] { return getInt(GL_FOG_HINT) == GL_NICEST; }},
        {"LightModel two-side",
         kLightModel,
         {GL_LIGHT_MODEL_TWO_SIDE, 1},
         [&] { return getInt(GL_LIGHT_MODEL_TWO_SIDE) == 1; }},
        {"LightModel ambient",
         kLightModel,
         {GL_LIGHT_MODEL_AMBIENT, 0.25, 0.5, 0.75, 1},
         [] {
             GLfloat v[4] = {};
             glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
             return v[0] == 0.25f && v[1] == 0.5f && v[2] == 0.75f && v[3] == 1;
         }},
        {"ShadingModel",
         kShadingModel,
         {GL_FLAT},
         [&] { return getInt(GL_SHADE_MODEL) == GL_FLAT; }},
        {"ClearTexture",
         kClearTexture,
         {},
         [] { return !glIsEnabled(GL_TEXTURE_2D) && !glIsEnabled(GL_TEXTURE_GEN_S); }},
        {"ClipPlane",
         kClipPlane,
         {2, 1, 2, 3, 4},
         [] {
             GLdouble eq[4] = {};
             glGetClipPlane(GL_CLIP_PLANE2, eq);
             // The first value picks the plane and the other four are its equation. The entry sets
             // the plane without enabling it; that needs an enable entry of its own.
             return eq[0] == 1 && eq[1] == 2 && eq[2] == 3 && eq[3] == 4 &&
                    !glIsEnabled(GL_CLIP_PLANE2);
         }},
        {"ortho",
         kOrtho,
         {-3, 3, -3, 3, -3, 3},
         [&] {
             GLdouble p[16];
             glGetDoublev(GL_PROJECTION_MATRIX, p);
             // Had the play applied the entry, the first element would be 2 / 6, a third. Both
             // matrices are checked, since a projection applied under the wrong matrix mode would
             // land in the modelview.
             return p[0] == 1 && modelview()[0] == 1;
         }},
        {"perspective",
         kPerspective,
         {45, 1, 10, 20},
         [&] {
             GLdouble p[16];
             glGetDoublev(GL_PROJECTION_MATRIX, p);
             // A perspective matrix has 0 in its last element and, for 45 degrees, about 2.41 in
             // its first; the identity has 1 in both.
             return p[0] == 1 && p[15] == 1;
         }},
        {"clearColor",
         kClearColor,
         {0, 0, 1, 1},
         [] {
             GLfloat c[4] = {};
             glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
             // The 0.5 is the clear colour set before the play; the entry's blue would have given
             // 0 and 1.
             return c[0] == 0.5f && c[2] == 0.5f;
         }},
        // An entry with fewer values than its kind takes reads no further.
        {"translate with one value",
         kTranslate,
         {1},
         [&] {
             auto m = modelview();
             // The values that are not there count as 0, so the move is 1 along x alone.
             return m[12] == 1 && m[13] == 0 && m[14] == 0;
         }},
        // ClipPlane entries set the running GL's planes (eight under
        // Mesa); a plane it does not have is passed over, GL not asked.
        {"ClipPlane beyond the sixth",
         kClipPlane,
         {6, 1, 2, 3, 4},
         [] {
             // The array starts with nines, so a query that GL refuses leaves them and the case
             // fails.
             GLdouble eq[4] = {9, 9, 9, 9};
             glGetClipPlane(GL_CLIP_PLANE0 + 6, eq);
             return eq[0] == 1 && eq[1] == 2 && eq[2] == 3 && eq[3] == 4;
         }},
        {"ClipPlane that GL has not",
         kClipPlane,
         {64, 1, 2, 3, 4},
         [] { return glGetError() == GL_NO_ERROR; }},
        // The entry's matrix object is gone: the current matrix stays.
        {"loadMatrix without its object",
         kLoadMatrix,
         {},
         [&] {
             auto m = modelview();
             return m[0] == 1 && m[5] == 1 && m[12] == 0;
         }},
    };
    for (const auto& c : cases) {
        // Each case plays in a scene of its own, so no entry of an earlier case is in the list.
        void* s = newScene("ops");
        ASSERT_TRUE(s);
        ASSERT_EQ(operation(s, c.code, c.values), 0) << c.what;
        if (c.thenCode >= 0) ASSERT_EQ(operation(s, c.thenCode, c.thenValues), 0) << c.what;
        // Saves the state the cases change, and sets the depth of the attribute stack to 1, which
        // is the number the pushAttribute case expects to find again after the play.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        // Both texture switches are off by default; without turning them on the ClearTexture case
        // would pass even if its entry did nothing.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_GEN_S);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        EXPECT_EQ(play(s), 0) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
        while (getInt(GL_ATTRIB_STACK_DEPTH) > 0) glPopAttrib();
        // The attribute stack keeps the matrix mode but not the contents of the matrices, so the
        // modelview matrix has to be reset by hand.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        call<void(void*)>("ProbeDeleteScene")(s);
    }
    // The mainTransform case ran in a scene of its own. The fixture's scene was not played here,
    // and its count stays at 0.
    EXPECT_EQ(call<int32_t(void*)>("ProbeViewTransforms")(scene), 0);
}

// Each attribute entry sets its piece of GL state when played.
TEST_F(DrawTest, AttributesSetTheirState) {
    // GL answers for one face at a time, so the face must be GL_FRONT or GL_BACK and not both.
    // Shininess has one value only; the other three then stay 0.
    auto material = [](GLenum face, GLenum what) {
        GLfloat v[4] = {};
        glGetMaterialfv(face, what, v);
        return std::vector<float>(v, v + 4);
    };
    auto getFloat = [](GLenum what) {
        GLfloat v[4] = {};
        glGetFloatv(what, v);
        return v[0];
    };
    auto getInt = [](GLenum what) {
        GLint v[4] = {};
        glGetIntegerv(what, v);
        return v[0];
    };
    // These fractions have exact binary forms, so they come back from GL unchanged and can be
    // compared with ==.
    const std::vector<float> quarter = {0.25f, 0.5f, 0.75f, 1};
    const struct {
        const char* what;
        int32_t kind;
        std::vector<double> values;
        std::function<bool()> holds;
        // An entry played after it, when there is one.
        int32_t thenCode = -1;
        std::vector<double> thenValues = {};
    } cases[] = {
        {"color",
         1,
         {0.25, 0.5, 0.75, 1},
         [] {
             GLfloat c[4] = {};
             glGetFloatv(GL_CURRENT_COLOR, c);
             return c[0] == 0.25f && c[1] == 0.5f && c[2] == 0.75f && c[3] == 1;
         }},
        {"color with a NaN",
         1,
         {0.25, kNaN, 0.75, 1},
         [] {
             GLfloat c[4] = {};
             glGetFloatv(GL_CURRENT_COLOR, c);
             // One NaN replaces the colour as a whole and not just its own component: red is 1
             // although 0.25 was given, and alpha is 0.01, not 1.
             return c[0] == 1 && c[1] == 1 && c[3] == 0.01f;
         }},
        {"ambient",
         2,
         {0.25, 0.5, 0.75, 1, GL_BACK},
         [&] {
             // The fifth value is the face. The front is checked as well, so an entry that set
             // both faces would fail.
             return material(GL_BACK, GL_AMBIENT) == quarter &&
                    material(GL_FRONT, GL_AMBIENT) != quarter;
         }},
        {"diffuse",
         3,
         {0.25, 0.5, 0.75, 1, GL_FRONT_AND_BACK},
         [&] {
             return material(GL_FRONT, GL_DIFFUSE) == quarter &&
                    material(GL_BACK, GL_DIFFUSE) == quarter;
         }},
        {"specular",
         4,
         {0.25, 0.5, 0.75, 1, GL_FRONT},
         [&] { return material(GL_FRONT, GL_SPECULAR) == quarter; }},
        {"emission",
         6,
         {0.25, 0.5, 0.75, 1, GL_FRONT},
         [&] { return material(GL_FRONT, GL_EMISSION) == quarter; }},
        {"shininess", 5, {64, GL_FRONT}, [&] { return material(GL_FRONT, GL_SHININESS)[0] == 64; }},
        {"blendFunc",
         7,
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
         [&] {
             // The entry also enables blending; the factors alone would do nothing while it is
             // off.
             return glIsEnabled(GL_BLEND) && getInt(GL_BLEND_SRC) == GL_SRC_ALPHA &&
                    getInt(GL_BLEND_DST) == GL_ONE_MINUS_SRC_ALPHA;
         }},
        {"pointSize", 8, {3}, [&] { return getFloat(GL_POINT_SIZE) == 3; }},
        {"lineWidth", 9, {2}, [&] { return getFloat(GL_LINE_WIDTH) == 2; }},
        {"alphaTestFunc",
         13,
         {GL_GREATER, 0.5},
         [&] {
             // As with blending, the test is turned on together with its function and its
             // reference value.
             return glIsEnabled(GL_ALPHA_TEST) && getInt(GL_ALPHA_TEST_FUNC) == GL_GREATER &&
                    getFloat(GL_ALPHA_TEST_REF) == 0.5f;
         }},
    };
    for (const auto& c : cases) {
        void* s = newScene("attributes");
        ASSERT_TRUE(s);
        ASSERT_EQ(attribute(s, "a", c.kind, c.values), 0) << c.what;
        ASSERT_EQ(entry(s, "a", 0, kAttributeEntry), 0) << c.what;
        // What a scene's attribute entries set stays in force after the play, which is why holds
        // can read it afterwards. The push and the pop keep it out of the next case.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glColor4f(0, 0, 0, 1);
        EXPECT_EQ(play(s), 0) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
        glPopAttrib();
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// An object's own attributes are applied to it alone while it is drawn; a
// quadric attribute of an object without a quadric goes to the first
// sphere, cylinder or disk shown after it.
TEST_F(DrawTest, ObjectsOwnAttributes) {
    ASSERT_EQ(attribute(scene, "red", kColorAttribute, {1, 0, 0, 1}), 0);
    ASSERT_EQ(attribute(scene, "style", kQuadricDrawStyle, {100011}), 0);
    void* own = item(scene, "own", kLine);
    void* plain = item(scene, "plain", kLine);
    void* ball = item(scene, "ball", kSphere);
    ASSERT_TRUE(own && plain && ball);
    set(ball, "quadric", 1);
    ASSERT_EQ(call<int(void*, const char*)>("ProbeItemAddAttribute")(own, "red"), 0);
    ASSERT_EQ(call<int(void*, const char*)>("ProbeItemAddAttribute")(own, "style"), 0);
    for (const char* name : {"own", "plain", "ball"}) ASSERT_EQ(object(scene, name), 0);
    // Green is in force before the play. The plain line reads green only if the red of the line
    // before it was taken back.
    glColor4f(0, 1, 0, 1);
    ASSERT_EQ(play(scene), 0);
    EXPECT_EQ(get(own, "red"), 1);
    EXPECT_EQ(get(plain, "red"), 0);  // the colour was the object's alone
    EXPECT_EQ(get(plain, "green"), 1);
    // The style belongs to a line, which has no quadric to apply it to. It is held past the plain
    // line until the sphere, whose quadric is then made to receive it.
    EXPECT_EQ(get(ball, "quadricMade"), 1);
}

// A quadric attribute entry styles the quadric of the sphere shown after
// it: drawn as points, the sphere gives no polygons.
TEST_F(DrawTest, QuadricAttributeStylesTheSphereAfterIt) {
    auto feedbackTokens = [&](void* s) {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        EXPECT_EQ(play(s), 0);
        const GLint n = glRenderMode(GL_RENDER);
        // This also catches an overflow, for which GL returns a negative number; without it a full
        // buffer would look like a sphere that drew nothing.
        EXPECT_GT(n, 0);
        std::pair<int, int> pointsAndPolygons{0, 0};
        for (GLint i = 0; i < n;) {
            const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
            if (token == GL_POINT_TOKEN) {
                ++pointsAndPolygons.first;
                i += 4;
            } else if (token == GL_POLYGON_TOKEN) {
                ++pointsAndPolygons.second;
                // A polygon record is the token, the number of vertices and three values per
                // vertex: a triangle takes 2 + 3 x 3 = 11.
                i += 2 + 3 * static_cast<GLint>(buffer[static_cast<size_t>(i + 1)]);
            } else {
                // A line record has two vertices, 1 + 2 x 3 = 7 values, and a pass-through marker
                // has 2. These are stepped over and not counted.
                i += token == GL_PASS_THROUGH_TOKEN ? 2 : (token == GL_LINE_TOKEN ? 7 : 4);
            }
        }
        return pointsAndPolygons;
    };
    // The unstyled sphere is the control: it must give polygons and no points, so that points in
    // the second round can come only from the attribute.
    for (bool styled : {false, true}) {
        void* s = newScene("quadrics");
        ASSERT_TRUE(s);
        ASSERT_EQ(attribute(s, "points", kQuadricDrawStyle, {100010}), 0);  // GLU_POINT
        if (styled) {
            // The entry goes in before the sphere is shown, because the style is meant for
            // quadrics that come after it in the list.
            ASSERT_EQ(entry(s, "points", 0, kAttributeEntry), 0);
        }
        void* ball = call<void*(void*, const char*)>("ProbeAddSphere")(s, "ball");
        ASSERT_TRUE(ball);
        ASSERT_EQ(object(s, "ball"), 0);
        const auto tokens = feedbackTokens(s);
        EXPECT_EQ(tokens.first > 0, styled);
        EXPECT_EQ(tokens.second > 0, !styled);
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// A shown object whose data changed reloads its wave's limits.
TEST_F(DrawTest, ReloadChangedData) {
    void* d = item(scene, "d", kSurface);
    ASSERT_TRUE(d);
    set(d, "scalingMode", 0);
    // The cached limits are zeros while the wave holds 1, 2, 3, so the first reload has something
    // to bring in and its result can be told from the cache.
    data(d, {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(object(scene, "d"), 0);
    const std::string wave = "w" + std::to_string(waves);
    EXPECT_EQ(query(scene, "reload"), 1);
    EXPECT_EQ(dataLimits(scene, 0, 1)[2], 3);  // x from the values 1, 2, 3
    // Nothing was written since the last reload, so there is nothing to fetch; the question must
    // not report the same change twice.
    EXPECT_EQ(query(scene, "reload"), 0);
    // The host command turns 1, 2, 3 into 1, 7, 3, so the x maximum moves from 3 to 7.
    ASSERT_EQ(run(wave + "[1] = 7"), 0);
    EXPECT_EQ(query(scene, "reload"), 1);
    EXPECT_EQ(dataLimits(scene, 0, 1)[2], 7);
}

// A group scene has no view of its own: its mainTransform changes nothing.
TEST_F(DrawTest, MainTransformOfAGroupSceneDoesNothing) {
    void* nested = group(scene, "g");
    ASSERT_TRUE(nested);
    // The same entry goes into the group and into the window's scene. The group is played first,
    // so a transform it made would already show in the first reading.
    ASSERT_EQ(operation(nested, kMainTransform), 0);
    ASSERT_EQ(operation(scene, kMainTransform), 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ASSERT_EQ(play(nested), 0);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0);
    ASSERT_EQ(play(scene), 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.25);
    // One count for the two plays: the group's entry did not reach the window's view either.
    EXPECT_EQ(call<int32_t(void*)>("ProbeViewTransforms")(scene), 1);
    EXPECT_EQ(query(scene, "noMainTransform"), 0);
}

// A group gives back what its objects' entries give back, drawn from its
// objects' lists or directly: the colour its scene set does not reach the
// object after it, and colour material is as the group found it (its
// objects turn it on, each giving back what it found, which is on).
TEST_F(DrawTest, GroupsGiveBackTheirState) {
    ASSERT_EQ(attribute(scene, "blue", kColorAttribute, {0, 0, 1, 1}), 0);
    void* nested = group(scene, "g");
    ASSERT_TRUE(nested);
    ASSERT_EQ(attribute(nested, "red", kColorAttribute, {1, 0, 0, 1}), 0);
    void* inner = item(nested, "inner", kLine);
    void* after = item(scene, "after", kLine);
    ASSERT_TRUE(inner && after);
    points(inner, {0, 0, 0, 0.5, 0.5, 0});
    points(after, {0, 0, 0, -0.5, 0.5, 0});
    ASSERT_EQ(entry(nested, "red", -1, kAttributeEntry), 0);
    ASSERT_EQ(object(nested, "inner"), 0);
    ASSERT_EQ(entry(scene, "blue", -1, kAttributeEntry), 0);
    ASSERT_EQ(object(scene, "g"), 0);
    ASSERT_EQ(object(scene, "after"), 0);
    // The window's list is blue, the group, then "after"; inside, the group turns red and draws
    // "inner". Red must end with the group in both ways of drawing.
    for (const int32_t lists : {1, 0}) {
        SCOPED_TRACE(lists ? "compiled" : "drawn directly");
        listMode(scene, lists);
        // The group's scene has its own list mode and its own compiled lists. Compiling the
        // window's scene leaves the group's entries alone, so both scenes are switched and
        // compiled.
        listMode(nested, lists);
        if (lists) {
            ASSERT_EQ(compile(scene), 0);
            ASSERT_EQ(compile(nested), 0);
        }
        // Starts switched off, so if the group left it on the check after the play would see it.
        glDisable(GL_COLOR_MATERIAL);
        glColor4f(0, 1, 0, 1);
        ASSERT_EQ(play(scene), 0);
        // (Drawn from its list, the object met its colour when it compiled.)
        if (!lists) {
            EXPECT_EQ(get(after, "red"), 0);
            // Green was the colour before the play; finding none of it shows that the blue entry
            // took effect before this object, and that no older colour came back with the group's.
            EXPECT_EQ(get(after, "green"), 0);
        }
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        GLfloat c[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_EQ(c[2], 1);  // the blue entry's colour, which the play leaves
    }
}

// The GL name of a picked object is its position in the list plus one, with entries of other kinds
// counted too: positions 1 and 3 give the names 2 and 4. That leaves 0 for "no object".
TEST_F(DrawTest, PickingNamesObjectsByPosition) {
    ASSERT_EQ(attribute(scene, "red", kColorAttribute, {1, 0, 0, 1}), 0);
    for (const char* name : {"a", "b"}) {
        void* i = item(scene, name, kLine);
        ASSERT_TRUE(i);
        // A point at the origin is inside the view volume under the identity matrices set below,
        // so drawing the object is bound to give a hit.
        points(i, {0, 0, 0});
    }
    ASSERT_EQ(entry(scene, "red", 0, kAttributeEntry), 0);  // 0
    ASSERT_EQ(object(scene, "a"), 0);                       // 1
    ASSERT_EQ(operation(scene, kTranslate, {0, 0, 0}), 0);  // 2
    ASSERT_EQ(object(scene, "b"), 0);                       // 3
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Names loaded while an object is drawn would be lost if picking replayed lists, so the lists
    // are made first to show that picking passes them by.
    ASSERT_EQ(compile(scene), 0);
    // Picking draws directly, compiled or not.
    const std::vector<GLuint> names = selectedNames([&] { EXPECT_EQ(play(scene, 1), 0); });
    EXPECT_EQ(names, (std::vector<GLuint>{2, 4}));
}

TEST_F(DrawTest, CompiledListsAndListMode) {
    void* a = item(scene, "a", kLine);
    void* b = item(scene, "b", kLine);
    void* g = group(scene, "g");
    ASSERT_TRUE(a && b && g);
    set(b, "extraList", 1);
    ASSERT_EQ(object(scene, "a"), 0);
    ASSERT_EQ(operation(scene, kTranslate, {0, 0, 0}), 0);
    ASSERT_EQ(object(scene, "b"), 0);
    ASSERT_EQ(object(scene, "g"), 0);

    // Compiling runs the object's drawing code once to record it, which is the first draw counted
    // here.
    ASSERT_EQ(compile(scene), 0);
    EXPECT_EQ(get(a, "draws"), 1);
    EXPECT_EQ(get(a, "texts"), 0);  // text stays out of the list
    // Names are handed out in list order from one block. Here a takes the first, b's extra list
    // the second and b's own the third; the operation between them and the group use up none.
    const int32_t first = entryList(scene, 0);
    EXPECT_TRUE(glIsList(static_cast<GLuint>(first)));
    EXPECT_EQ(entryList(scene, 1), -1);             // an operation
    EXPECT_EQ(get(b, "extraListName"), first + 1);  // b's extra list comes first
    EXPECT_EQ(entryList(scene, 2), first + 2);
    EXPECT_EQ(entryList(scene, 3), -1);  // a group stays uncompiled

    // Played from the lists: no new draw, the text drawn outside.
    ASSERT_EQ(play(scene), 0);
    EXPECT_EQ(get(a, "draws"), 1);
    EXPECT_EQ(get(a, "texts"), 1);

    listMode(scene, 0);
    char line[64];
    std::snprintf(line, sizeof line, "setListMode start=%d end=%d\r", first, 8);
    EXPECT_EQ(occurrences(vorn::history(), line), 1) << vorn::history();
    // Leaving list mode deletes the GL lists and also clears their names from the entries; an
    // entry that kept its name would later call a list that is gone.
    EXPECT_EQ(entryList(scene, 0), -1);
    EXPECT_FALSE(glIsList(static_cast<GLuint>(first)));
    listMode(scene, 0);  // no change: no second line
    EXPECT_EQ(occurrences(vorn::history(), "setListMode"), 1);

    ASSERT_EQ(play(scene), 0);
    // Without lists the object draws itself again in the play, so the count goes from 1 to 2.
    EXPECT_EQ(get(a, "draws"), 2);
    // The names are free again; a list made under one of them since
    // survives the next compilation.
    const auto other = static_cast<GLuint>(first);
    // Takes a name that the scene has given up. The compilation below must ask GL for free names
    // and not use its old ones again, or it would overwrite this list.
    glNewList(other, GL_COMPILE);
    glEndList();
    listMode(scene, 1);
    ASSERT_EQ(play(scene), 0);  // back to lists, but none compiled yet
    EXPECT_EQ(get(a, "draws"), 3);
    ASSERT_EQ(compile(scene), 0);
    EXPECT_TRUE(glIsList(other));
    ASSERT_EQ(play(scene), 0);
    // The compilation made the fourth draw. The play after it ran from the lists and added none.
    EXPECT_EQ(get(a, "draws"), 4);
    EXPECT_EQ(occurrences(vorn::history(), "BUG"), 0) << vorn::history();
}

TEST_F(DrawTest, CompilationRules) {
    void* a = item(scene, "a", kLine);
    ASSERT_TRUE(a);
    ASSERT_EQ(object(scene, "a"), 0);
    // No object of this name exists. The entry is accepted all the same and must neither stop the
    // compilation nor get a list.
    ASSERT_EQ(object(scene, "gone"), 0);
    // A stale compiled form (2) becomes 1 and the object is drawn directly;
    // any other state becomes 0.
    const struct {
        int32_t before, after;
        int drawsPerPlay;
    } cases[] = {{2, 1, 1}, {1, 0, 0}, {0, 0, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        set(a, "listState", c.before);
        ASSERT_EQ(compile(scene), 0);
        EXPECT_EQ(get(a, "listState"), c.after) << c.before;
        // Read after the compilation, which may draw the object itself, so the difference below
        // holds the draws of the play alone.
        const double draws = get(a, "draws");
        ASSERT_EQ(play(scene), 0);
        EXPECT_EQ(get(a, "draws") - draws, c.drawsPerPlay) << c.before;
    }
    // An entry whose object is missing gets no list: an object that comes
    // under its name later is drawn itself, not an empty list.
    EXPECT_EQ(entryList(scene, 1), -1);
    double scaling[9];
    ASSERT_EQ(call<int(double*)>("ProbeContextScaling")(scaling), 1);

    // A list deleted behind the scene's back is reported and skipped.
    glDeleteLists(static_cast<GLuint>(entryList(scene, 0)), 1);
    // A lost list does not fail the play: it returns 0, and only the line in the history tells of
    // it.
    EXPECT_EQ(play(scene), 0);
    EXPECT_EQ(occurrences(vorn::history(), "BUG: missing display list\r"), 1);

    // A GL error pending before the erase is reported.
    glEnable(0x7FFF);
    ASSERT_EQ(compile(scene), 0);
    EXPECT_EQ(occurrences(vorn::history(), "BUG: Error in eraseCompileFlags top\r"), 1);
    // Reading a GL error clears it. The check at the top takes the pending one, so the check at
    // the bottom must find nothing, or the erase made an error itself.
    EXPECT_EQ(occurrences(vorn::history(), "BUG: Error in eraseCompileFlags bot\r"), 0);
}

// A play stops at the first entry that fails and returns its code. The line shown last tells
// whether the play got past the entries built before it.
TEST_F(DrawTest, FailingEntriesEndThePlay) {
    const struct {
        const char* what;
        std::function<void(void*)> build;
        int code;
        double afterDraws;  // draws of the object that follows
    } cases[] = {
        {"unknown entry kind",
         [&](void* s) {
             operation(s, kTranslate, {0, 0, 0});
             // An ordinary entry is made first and its kind is then overwritten with 7, which is
             // none of the three kinds.
             call<void(void*, int32_t, int32_t)>("ProbeEntryKind")(s, 0, 7);
         },
         10031, 0},
        // An attribute entry whose attribute is gone (its list cleared) is
        // passed over, as an object entry whose object is gone.
        {"missing attribute", [&](void* s) { entry(s, "nothing", 0, kAttributeEntry); }, 0, 1},
        {"quadric attribute without a quadric object",
         [&](void* s) {
             // Only a line follows, so no quadric object will take the style. The line is not
             // drawn either: the failure comes at the attribute entry, not at the end of the list.
             attribute(s, "style", kQuadricDrawStyle, {100012});
             entry(s, "style", 0, kAttributeEntry);
         },
         10078, 0},
        {"quadric attribute before a sphere",
         [&](void* s) {
             // The same entry as in the case above; the sphere shown after it is the only
             // difference, and it turns the failure into success.
             attribute(s, "style", kQuadricDrawStyle, {100012});
             entry(s, "style", 0, kAttributeEntry);
             call<void*(void*, const char*)>("ProbeAddSphere")(s, "ball");
             object(s, "ball");
         },
         0, 1},
    };
    for (const auto& c : cases) {
        void* s = newScene("failing");
        ASSERT_TRUE(s);
        c.build(s);
        // Added after the case's own entries, so it is drawn only if they let the play go on.
        void* after = item(s, "after", kLine);
        ASSERT_EQ(object(s, "after"), 0);
        EXPECT_EQ(play(s), c.code) << c.what;
        EXPECT_EQ(get(after, "draws"), c.afterDraws) << c.what;
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

TEST_F(DrawTest, ViewBoxes) {
    auto viewBox = [&](void* s, std::vector<double>* data = nullptr) {
        std::vector<double> view(6), d(6);
        EXPECT_EQ(call<int(void*, double*, double*)>("ProbeViewBox")(s, view.data(), d.data()), 0);
        // The two boxes order y differently: the view has top before bottom, the data box the
        // smaller value first. An ortho from -1 to 2 gives 2, -1 in one and -1, 2 in the other.
        if (data) *data = d;
        return view;
    };
    // left, right, top, bottom, near, far
    EXPECT_EQ(viewBox(scene), (std::vector<double>{-2, 2, 2, -2, -2, 2}));
    std::vector<double> lights(6);
    EXPECT_EQ(call<int(void*, double*)>("ProbeLightBounds")(scene, lights.data()), 0);
    // The bounds of a scene that shows no light: the unit square, with near and far both at 5.
    EXPECT_EQ(lights, (std::vector<double>{-1, 1, 1, -1, 5, 5}));

    // A perspective's half-width is tan(f x 0.0027778) x (n + r) / 2, the
    // factor taken on the degrees; the half-height that over the aspect:
    // 45, 1, 10, 20 gives tan(0.125001) x 15 = 1.88484 both ways.
    const double w = 1.88484;
    const struct {
        int32_t code;
        std::vector<double> values, view, data;
        // The expected half-width is written with five decimals, so the perspective cases allow
        // half a unit of the last one. Ortho values are handed through without arithmetic and get
        // a much tighter bound.
        double tolerance;
    } cases[] = {
        {kPerspective, {45, 1, 10, 20}, {-w, w, w, -w, 10, 20}, {-w, w, -w, w, 10, 20}, 5e-6},
        {kPerspective,
         {45, 2, 10, 20},
         {-w, w, w / 2, -w / 2, 10, 20},
         {-w, w, -w / 2, w / 2, 10, 20},
         5e-6},
        {kOrtho, {-3, 3, -1, 2, 1, 5}, {-3, 3, 2, -1, 1, 5}, {-3, 3, -1, 2, 1, 5}, 1e-12},
    };
    for (const auto& c : cases) {
        void* s = newScene("view");
        ASSERT_TRUE(s);
        ASSERT_EQ(operation(s, c.code, c.values), 0);
        std::vector<double> data;
        const std::vector<double> view = viewBox(s, &data);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(view[i], c.view[i], c.tolerance) << c.code << " view " << i;
            EXPECT_NEAR(data[i], c.data[i], c.tolerance) << c.code << " data " << i;
        }
        EXPECT_GT(view[2], view[3]);  // the top above the bottom
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// The drawing pass applies the projection entries itself: all of them in
// list order, or the first alone.
TEST_F(DrawTest, ProjectionEntries) {
    // Runs the calls on a fresh projection matrix and reads back the result. Expected and actual
    // matrices both pass through here, so they take the same rounding and can be compared exactly.
    // It leaves the identity and the modelview mode behind.
    auto projection = [](const std::function<void()>& issue) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        issue();
        std::vector<GLdouble> m(16);
        glGetDoublev(GL_PROJECTION_MATRIX, m.data());
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return m;
    };
    auto project = [&](int32_t firstOnly, int* result) {
        return projection(
            [&] { *result = call<int(void*, int32_t)>("ProbeProjections")(scene, firstOnly); });
    };
    int result = -1;
    // With no projection entry the matrix stays the identity and the answer is 0, which tells the
    // caller that the projection is still to be set.
    EXPECT_EQ(project(0, &result), projection([] {}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(project(1, &result), projection([] {}));
    EXPECT_EQ(result, 0);

    ASSERT_EQ(operation(scene, kTranslate, {1, 1, 1}), 0);
    ASSERT_EQ(operation(scene, kOrtho, {-3, 3, -1, 2, 1, 5}), 0);
    ASSERT_EQ(operation(scene, kPerspective, {45, 1.5, 10, 20}), 0);
    ASSERT_EQ(operation(scene, 8, {-1, 1, -2, 2, 3, 9}), 0);  // frustum
    // Each call multiplies onto the matrix so far, so the product depends on the order and the
    // expected calls follow the order of the entries.
    const auto all = projection([] {
        glOrtho(-3, 3, -1, 2, 1, 5);
        gluPerspective(45, 1.5, 10, 20);
        glFrustum(-1, 1, -2, 2, 3, 9);
    });
    EXPECT_EQ(project(0, &result), all);
    EXPECT_EQ(result, 1);
    // "First" means the first projection and not the first entry: the translation ahead of it is
    // passed over.
    EXPECT_EQ(project(1, &result), projection([] { glOrtho(-3, 3, -1, 2, 1, 5); }));
    EXPECT_EQ(result, 1);
}

TEST_F(DrawTest, QuestionsOfTheDrawingPass) {
    const struct {
        std::vector<int32_t> objectKinds, operations;
        // The three "no" questions answer 1 when the list has nothing of the sort, so an empty
        // list gives 1, 1, 1; shadingModel asks the other way round and gives 0.
        int noAxes, noLights, noMainTransform, shadingModel;
    } cases[] = {
        {{}, {}, 1, 1, 1, 0},
        {{kLine, 0x40}, {kShadingModel}, 1, 0, 1, 1},
        {{kAxes}, {kMainTransform}, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        void* s = newScene("questions");
        ASSERT_TRUE(s);
        int n = 0;
        for (int32_t kind : c.objectKinds) {
            const std::string name = "o" + std::to_string(n++);
            item(s, name.c_str(), kind);
            ASSERT_EQ(object(s, name.c_str()), 0);
        }
        for (int32_t code : c.operations) ASSERT_EQ(operation(s, code, {7425}), 0);
        EXPECT_EQ(query(s, "noAxes"), c.noAxes);
        EXPECT_EQ(query(s, "noLights"), c.noLights);
        EXPECT_EQ(query(s, "noMainTransform"), c.noMainTransform);
        EXPECT_EQ(query(s, "shadingModel"), c.shadingModel);
        call<void(void*)>("ProbeDeleteScene")(s);
    }
}

// Objects put their bounds into the view record or the data record by
// kind; a missing object is 10034.
TEST_F(DrawTest, ObjectBoundsGoToTheRecordOfTheirKind) {
    // The table says which record each kind writes to. Matrices and tetrahedra write to neither.
    const struct {
        int32_t kind;
        bool view, data;
    } cases[] = {{kLine, true, false},        {kSphere, true, false}, {kString, true, false},
                 {kSurface, false, true},     {kAxes, false, true},   {kMatrix, false, false},
                 {kTetrahedron, false, false}};
    for (const auto& c : cases) {
        const std::string name = "k" + std::to_string(c.kind);
        void* i = item(scene, name.c_str(), c.kind);
        ASSERT_TRUE(i);
        set(i, "extent", 3);
        std::vector<double> view(6), data(6);
        // The object is found by its name alone: none of these items has an entry in the list.
        EXPECT_EQ(call<int(void*, const char*, double*, double*)>("ProbeObjectBounds")(
                      scene, name.c_str(), view.data(), data.data()),
                  0);
        // Both records start as zeros and element 1 is the upper x limit, so the extent of 3
        // appears in the record that was written and 0 stays in the other.
        EXPECT_EQ(view[1], c.view ? 3 : 0) << c.kind;
        EXPECT_EQ(data[1], c.data ? 3 : 0) << c.kind;
    }
    std::vector<double> view(6), data(6);
    EXPECT_EQ(call<int(void*, const char*, double*, double*)>("ProbeObjectBounds")(
                  scene, "nothing", view.data(), data.data()),
              10034);
}

TEST_F(DrawTest, WaveScalingTable) {
    void* d = item(scene, "d", kSurface);
    void* unscaled = item(scene, "u", kSurface);
    void* plain = item(scene, "p", kLine);
    void* axes = item(scene, "ax", kAxes);
    ASSERT_TRUE(d && unscaled && plain && axes);
    data(d, {0, 1, 0, 1, 0, 1});
    data(unscaled, {0, 1, 0, 1, 0, 1});
    for (const char* name : {"d", "u", "p", "ax"}) ASSERT_EQ(object(scene, name), 0);
    const struct {
        std::vector<double> limits;
        int32_t aspect;
        // With the aspect kept the longest range sets one scale: 2 / 10 = 0.2. A shift is half the
        // scaled range: 10 x 0.2 / 2 = 1, 2 x 0.2 / 2 = 0.2 and 1 x 0.2 / 2 = 0.1. Without it each
        // axis fills the box: 2 / 10, 2 / 2 and 2 / 1, with shifts of 1.
        double scales[3], shifts[3];
        // These differ from the list's origins only on a flat axis. For x from 3 to 3 the list
        // keeps 3 while the objects get 2, so the data lands at (3 - 2) x 1 - 1 = 0, the middle of
        // the box and not its edge.
        double objectOrigins[3];
    } cases[] = {
        {{0, 10, 0, 2, 0, 1}, 1, {0.2, 0.2, 0.2}, {1, 0.2, 0.1}, {0, 0, 0}},
        {{0, 10, 0, 2, 0, 1}, 0, {0.2, 1, 2}, {1, 1, 1}, {0, 0, 0}},
        // Ties: x before y, x or y before z.
        {{0, 4, 1, 5, 2, 6}, 1, {0.5, 0.5, 0.5}, {1, 1, 1}, {0, 1, 2}},
        // A flat x: scale 1, objects' origin one below the data.
        {{3, 3, 0, 2, 0, 2}, 0, {1, 1, 1}, {1, 1, 1}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        set(d, "scalingMode", 0);
        set(axes, "scalingMode", 0);
        set(plain, "scalingMode", 0);
        set(unscaled, "scalingMode", 1);
        const std::vector<double> list = waveScaling(scene, c.limits, c.aspect);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(list[2 * axis], c.limits[2 * axis], 1e-12) << "list origin " << axis;
            EXPECT_NEAR(list[2 * axis + 1], c.scales[axis], 1e-12) << "list scale " << axis;
            EXPECT_NEAR(list[6 + axis], c.shifts[axis], 1e-12) << "list shift " << axis;
            for (void* o : {d, axes}) {
                const std::vector<double> s = itemScaling(o);
                EXPECT_NEAR(s[2 * axis], c.objectOrigins[axis], 1e-12) << "origin " << axis;
                EXPECT_NEAR(s[2 * axis + 1], c.scales[axis], 1e-12) << "scale " << axis;
                // An object's shifts are compared only when the aspect is kept; the last check of
                // this test covers how they go back to 1.
                if (c.aspect) {
                    EXPECT_NEAR(s[6 + axis], c.shifts[axis], 1e-12) << "shift " << axis;
                }
            }
            // This object has data, but its mode of 1 takes it out of the scaling, so it keeps
            // origin 0 and scale 1.
            const std::vector<double> u = itemScaling(unscaled);
            EXPECT_EQ(u[2 * axis], 0);
            EXPECT_EQ(u[2 * axis + 1], 1);
            // An object without data keeps its own scaling.
            const std::vector<double> p = itemScaling(plain);
            EXPECT_EQ(p[2 * axis], 0);
            EXPECT_EQ(p[2 * axis + 1], 1);
        }
    }
    // Switching the aspect off resets every object's factors.
    waveScaling(scene, {0, 10, 0, 2, 0, 1}, 1);
    // Element 7 is the y shift, 0.2 here. The x shift is 1 with the aspect kept as well, so it
    // could not show that the reset did anything.
    ASSERT_NE(itemScaling(d)[7], 1);
    call<void(void*)>("ProbeResetAspect")(scene);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(itemScaling(d)[6 + axis], 1);
}

TEST_F(DrawTest, DataLimitsTable) {
    const struct {
        const char* what;
        std::vector<std::vector<double>> objects;  // each object's data limits
        std::vector<int32_t> modes;                // each object's scaling mode
        // The mask says which limits of the user box follow the data: 3 frees both x limits, so -5
        // to 5 becomes 0 to 10 and y and z stay the user's. topLevel is 1 for a window's list and
        // 0 for a list inside a group.
        int32_t listMode, mask, topLevel;
        std::vector<float> userBox;
        double found;
        // A flat z of 5 to 5 becomes 4 to 6 at top level only. A NaN is skipped one limit at a
        // time: in the x limits NaN and 2 the minimum stays 0 while the maximum grows to 2.
        std::vector<double> want;
    } cases[] = {
        {"two objects widen each other",
         {{0, 1, 0, 1, 0, 1}, {-2, 0.5, 3, 4, -1, 0}},
         {0, 0},
         0,
         0,
         1,
         {},
         1,
         {-2, 1, 0, 4, -1, 1}},
        {"a flat z at top level is widened",
         {{0, 1, 0, 1, 5, 5}},
         {0},
         0,
         0,
         1,
         {},
         1,
         {0, 1, 0, 1, 4, 6}},
        {"a flat z at a nested level is not",
         {{0, 1, 0, 1, 5, 5}},
         {0},
         0,
         0,
         0,
         {},
         1,
         {0, 1, 0, 1, 5, 5}},
        {"a flat x is not widened", {{3, 3, 0, 1, 0, 1}}, {0}, 0, 0, 1, {}, 1, {3, 3, 0, 1, 0, 1}},
        {"the user box with x following the data",
         {{0, 10, 0, 2, 0, 1}},
         {0},
         8,
         3,
         1,
         {-5, 5, -6, 6, -7, 7},
         1,
         {0, 10, -6, 6, -7, 7}},
        {"the user box without the mask",
         {{0, 10, 0, 2, 0, 1}},
         {0},
         8,
         0,
         1,
         {-5, 5, -6, 6, -7, 7},
         1,
         {-5, 5, -6, 6, -7, 7}},
        {"an unscaled object adds nothing",
         {{0, 1, 0, 1, 0, 1}, {100, 200, 100, 200, 100, 200}},
         {0, 1},
         0,
         0,
         1,
         {},
         1,
         {0, 1, 0, 1, 0, 1}},
        {"a NaN limit never replaces a number",
         {{0, 1, 0, 1, 0, 1}, {kNaN, 2, 0, kNaN, 0, 1}},
         {0, 0},
         0,
         0,
         1,
         {},
         1,
         {0, 2, 0, 1, 0, 1}},
        {"no data: -1..1, nothing found", {}, {}, 0, 0, 1, {}, 0, {-1, 1, -1, 1, -1, 1}},
    };
    for (const auto& c : cases) {
        void* s = newScene("limits");
        ASSERT_TRUE(s);
        void* line = item(s, "noData", kLine);  // no wave: never counts
        set(line, "scalingMode", 0);
        ASSERT_EQ(object(s, "noData"), 0);
        std::vector<void*> made;
        for (size_t k = 0; k < c.objects.size(); ++k) {
            const std::string name = "o" + std::to_string(k);
            made.push_back(item(s, name.c_str(), kSurface));
            data(made.back(), c.objects[k]);
            ASSERT_EQ(object(s, name.c_str()), 0);
        }
        scalingMode(s, c.listMode, c.userBox);
        // Each object's own mode, after the list handed its mode to all.
        for (size_t k = 0; k < c.objects.size(); ++k) set(made[k], "scalingMode", c.modes[k]);
        int result = -1;
        const std::vector<double> got = dataLimits(s, c.mask, c.topLevel, &result);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(got[0], c.found) << c.what;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[1 + i], c.want[i]) << c.what << " limit " << i;
        call<void(void*)>("ProbeDeleteScene")(s);
    }
    // An empty list at a nested level has no limits at all.
    int result = 0;
    dataLimits(scene, 0, 0, &result);
    // At top level an empty list still succeeds, with -1 to 1 and found 0. Inside a group it has
    // to say that it has nothing, or those default limits would widen the parent's.
    EXPECT_EQ(result, -1);
}

// Every scan over the shown objects passes over an entry whose object is
// gone and goes on to the objects after it.
TEST_F(DrawTest, ScansSkipEntriesWhoseObjectIsGone) {
    void* before = item(scene, "before", kLine);
    void* gone = item(scene, "gone", kSurface);
    void* after = item(scene, "after", kAxes);
    ASSERT_TRUE(before && gone && after);
    data(after, {0, 4, 0, 4, 0, 4});
    for (const char* name : {"before", "gone", "after"}) ASSERT_EQ(object(scene, name), 0);
    // Removes the object and leaves its entry in the list, which is the state under test.
    ASSERT_EQ(call<int(void*, const char*)>("ProbeDropObject")(scene, "gone"), 0);

    scalingMode(scene, 4);
    EXPECT_EQ(get(after, "scalingMode"), 4);
    set(after, "scalingMode", 0);
    const std::vector<double> limits = dataLimits(scene, 0, 1);
    // The limits are those of the axes object behind the gap, 0 to 4 on each axis, with the found
    // flag in front.
    EXPECT_EQ(limits, (std::vector<double>{1, 0, 4, 0, 4, 0, 4}));
    waveScaling(scene, {0, 4, 0, 4, 0, 8}, 1);
    // The longest range is 8, so the scale is 2 / 8 = 0.25, and the x shift is 4 x 0.25 / 2 = 0.5.
    // The shift is not 1, so the reset below can be seen.
    EXPECT_EQ(itemScaling(after)[1], 0.25);
    EXPECT_EQ(itemScaling(after)[6], 0.5);
    call<void(void*)>("ProbeResetAspect")(scene);
    EXPECT_EQ(itemScaling(after)[6], 1);
    EXPECT_EQ(query(scene, "noAxes"), 0);
    char name[32] = "";
    EXPECT_EQ(call<int(void*, int32_t, int32_t, char*)>("ProbeFindKind")(scene, 0, kAxes, name), 0);
    EXPECT_STREQ(name, "after");
    // The scene has no sphere, so the search runs past the gap to the end of the list and answers
    // 10034.
    EXPECT_EQ(call<int(void*, int32_t, int32_t, char*)>("ProbeFindKind")(scene, 0, kSphere, name),
              10034);
    query(scene, "release");
    query(scene, "threadKilled");
    EXPECT_EQ(get(after, "releases"), 1);
    EXPECT_EQ(get(after, "threadKills"), 1);
    EXPECT_EQ(play(scene), 0);
    // One draw from the play, since nothing is compiled yet; the compilation below records the
    // object and adds the second.
    EXPECT_EQ(get(after, "draws"), 1);
    ASSERT_EQ(compile(scene), 0);
    EXPECT_EQ(get(after, "draws"), 2);
}

// Group scenes take part through their own display lists.
TEST_F(DrawTest, GroupScenesTakePart) {
    void* nested = group(scene, "g");
    ASSERT_TRUE(nested);
    void* inner = item(nested, "inner", kSurface);
    ASSERT_TRUE(inner);
    data(inner, {-4, 0, 0, 2, 3, 3});
    ASSERT_EQ(object(nested, "inner"), 0);
    ASSERT_EQ(object(scene, "g"), 0);
    void* outer = item(scene, "outer", kSurface);
    data(outer, {0, 1, 0, 1, 3, 3});
    ASSERT_EQ(object(scene, "outer"), 0);

    // Set on the window's list only; the object inside the group has to get the mode through the
    // group.
    scalingMode(scene, 6);
    EXPECT_EQ(get(inner, "scalingMode"), 6);
    // Top level: the flat z of both is widened once.
    EXPECT_EQ(dataLimits(scene, 0, 1), (std::vector<double>{1, -4, 1, 0, 2, 2, 4}));
    const std::vector<double> list = waveScaling(scene, {-4, 1, 0, 2, 2, 4}, 0);
    // Both objects are scaled from the window's limits and not from their own, so data of the
    // group and of the window lie in one common box although their x ranges differ.
    EXPECT_EQ(itemScaling(inner), itemScaling(outer));
    EXPECT_EQ(itemScaling(inner)[1], list[1]);
    // The objects of group scenes lose their aspect factors too.
    waveScaling(scene, {-4, 1, 0, 2, 2, 4}, 1);
    // The longest range is x with 5, so the scale is 0.4 and the y shift 2 x 0.4 / 2 = 0.4. Being
    // other than 1, it shows whether the reset reaches into the group.
    ASSERT_NE(itemScaling(inner)[7], 1);
    call<void(void*)>("ProbeResetAspect")(scene);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(itemScaling(inner)[6 + axis], 1);
    // Played inside the window's play, the group's scene hands the context
    // back to the window's scaling.
    const std::vector<double> window = waveScaling(scene, {-4, 1, 0, 2, 2, 4}, 0);
    // The two scalings must differ, or the check after the play would pass even if the group's
    // scaling stayed in the context.
    ASSERT_NE(waveScaling(nested, {0, 1, 0, 1, 0, 1}, 0), window);
    ASSERT_EQ(play(scene), 0);
    std::vector<double> context(9);
    ASSERT_EQ(call<int(double*)>("ProbeContextScaling")(context.data()), 1);
    EXPECT_EQ(context, window);
    // A group's own scene with nothing in it has no limits.
    void* empty = group(scene, "empty");
    ASSERT_EQ(object(scene, "empty"), 0);
    // The empty group adds nothing. Had it answered with the default -1 to 1, the y minimum would
    // have gone from 0 to -1.
    EXPECT_EQ(dataLimits(scene, 0, 1), (std::vector<double>{1, -4, 1, 0, 2, 2, 4}));
    (void)empty;
}

}  // namespace
