// The item base class and the primitive and quadric kinds as the scene
// uses them: property keywords read from a command line, recreation lines,
// the attribute set, renaming, duplicates and bounds.
#include "ItemsFixture.h"

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace trivex;
using vorn::test::kNaN;

class ItemsTest : public trivex::test::ItemsFixture {};

// The base class alone, which no command makes, and the wave an object
// holds; every kind's keywords run through the module's own commands.
TEST_F(ItemsTest, BaseKeywordsAndTheTextureCoordinateWave) {
    vorn::test::makeWave("coords", {0, 0, 1, 1}, NT_FP32);
    const struct {
        const char* command;
        int code;
        double clipped;
    } cases[] = {
        {"base {SHININESS,2}", VORN_ERR_BAD_KEYWORD, 1},
        {"base {CLIPPED,0}", 0, 0},
        // A command that ends where the value belongs changes nothing.
        {"base {CLIPPED", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make(c.command), c.code) << c.command;
        EXPECT_EQ(object()->clipped, c.clipped) << c.command;
    }
    // The texture-coordinate wave is in use while the object holds it.
    WaveHandle other = vorn::test::makeWave("other", {1, 2}, NT_FP32);
    for (const char* kind : {"quad", "box"}) {
        ASSERT_EQ(make(std::string(kind) + " {TEXTURECWAVE,coords}"), 0);
        ASSERT_TRUE(object()->textureCoordWave);
        EXPECT_EQ(object()->usesWave(object()->textureCoordWave), 1) << kind;
        EXPECT_EQ(object()->usesWave(other), 0) << kind;
        EXPECT_EQ(object()->usesWave(nullptr), 0) << kind;
    }
}

// The base class's values; the kinds' values run through the module's
// own commands.
TEST_F(ItemsTest, BasePropertyValues) {
    ASSERT_EQ(make("base {CALCNORMALS,2}"), 0);
    EXPECT_EQ(object()->calcNormals, 1);
    ASSERT_EQ(make("base {COLORMATERIALFRONT,GL_AMBIENT_AND_DIFFUSE}"), 0);
    EXPECT_EQ(object()->colorMaterialFront, GL_AMBIENT_AND_DIFFUSE);
}

TEST_F(ItemsTest, KindCodeAndAttributeSet) {
    ASSERT_EQ(make("base"), 0);
    const struct {
        int32_t code;
        int result;
        int32_t kind;
    } kinds[] = {{KIND_TEXTURE, 0, KIND_TEXTURE},
                 {KIND_TEXTURE + 1, ERR_UNKNOWN_OBJECT_TYPE, KIND_TEXTURE},
                 {-1, ERR_UNKNOWN_OBJECT_TYPE, KIND_TEXTURE},
                 {KIND_LINE, 0, KIND_LINE}};
    for (const auto& k : kinds) {
        EXPECT_EQ(call("kind", "", k.code), k.result) << k.code;
        EXPECT_EQ(object()->kind, k.kind) << k.code;
    }

    for (const char* name : {"light", "fog", "LIGHT"}) ASSERT_EQ(call("add", name), 0);
    // The first of two names equal without regard to case goes.
    EXPECT_EQ(call("remove", "Light"), 0);
    EXPECT_EQ(call("remove", "nothing"), ERR_UNKNOWN_ATTRIBUTE);
    call("rename", "fog,mist");
    std::vector<std::string> names;
    char name[32];
    for (int32_t i = 0; call("name", "", i, name) == 0; ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"mist", "LIGHT"}));
    EXPECT_EQ(call("count"), 2);
    std::strcpy(name, "left over");
    EXPECT_EQ(call("name", "", -1, name), -1);
    EXPECT_STREQ(name, "");
    call("clear");
    EXPECT_EQ(call("count"), 0);
    EXPECT_EQ(call("name", "", 0, name), -1);
}

TEST_F(ItemsTest, DataStampOfWaveKinds) {
    const WaveHandle data = vorn::test::makeWave("data", {1, 2, 3});
    const auto hold = exported<int(itemObject*, WaveHandle)>("ProbeHoldWave");
    // Only the kinds that draw a wave's data follow its change stamp.
    const struct {
        int32_t kind;
        bool follows;
    } cases[] = {{KIND_SURFACE, true},
                 {KIND_SCATTER, true},
                 {KIND_MATRIX, true},
                 {KIND_SPHERE, false},
                 {KIND_STRING, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(make("base"), 0);
        ASSERT_EQ(call("kind", "", c.kind), 0);
        ASSERT_EQ(hold(object(), data), 0);
        EXPECT_EQ(object()->dataChanged(), 0) << c.kind;
        runOk("data[0] = 7");
        EXPECT_EQ(object()->dataChanged(), c.follows ? 1 : 0) << c.kind;
        EXPECT_EQ(object()->dataStamp() != object()->savedDataStamp, c.follows) << c.kind;
    }
}

TEST_F(ItemsTest, NameAndColourScaleRange) {
    ASSERT_EQ(make("base"), 0);
    object()->setName("Sphere_with_a_name_of_40_characters_long");
    EXPECT_STREQ(object()->name, "Sphere_with_a_name_of_40_charac");
    // Names equal only as written.
    EXPECT_EQ(object()->nameEquals("Sphere_with_a_name_of_40_charac"), 1);
    EXPECT_EQ(object()->nameEquals("SPHERE_with_a_name_of_40_charac"), 0);
    EXPECT_EQ(object()->nameEquals(nullptr), 0);

    object()->sceneScaling.zOrigin = 2;
    object()->sceneScaling.zScale = 0.5;
    char table[32] = "left over";
    double first = 0, step = 0;
    object()->getColorScaleRange(table, &first, &step, 8);
    EXPECT_STREQ(table, "");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(step, 2.0 / (8 * 0.5));
}

// ---- renaming and the property dialog --------------------------------

struct takenNames : objectNameSpace {
    int isNameFree(const char* name) const override {
        return _stricmp(name, "Sphere1") != 0 && _stricmp(name, "other") != 0;
    }
    itemObject* findByName(const char*) const override { return nullptr; }
};

// The rename dialog's script: what the user types in turn and the answers.
struct renameScript {
    std::vector<std::string> typed;
    std::vector<int> answers;
    std::vector<std::string> shown;  // the buffer as each run found it
    size_t next = 0;
};
renameScript* script = nullptr;

int scriptedRename(char* buffer) {
    script->shown.push_back(buffer);
    const size_t at = script->next++;
    if (at >= script->answers.size()) return 42;
    if (!script->typed[at].empty()) std::strcpy(buffer, script->typed[at].c_str());
    return script->answers[at];
}

int propertyDialogKind = -1;
int scriptedProperty(itemObject*, int32_t kind, objectNameSpace*) {
    propertyDialogKind = kind;
    return 0;
}

TEST_F(ItemsTest, RenameThroughTheDialog) {
    const auto install = exported<void(const itemDialogs*)>("ProbeSetDialogs");
    const struct {
        std::vector<std::string> typed;
        std::vector<int> answers;
        std::string name;
        std::vector<std::string> shown;
    } cases[] = {
        {{"renamed"}, {0}, "renamed", {"probe0"}},
        // A taken name (in any case) reopens the dialog on what was typed.
        {{"sphere1", "OTHER", "free"}, {0, 0, 0}, "free", {"probe0", "sphere1", "OTHER"}},
        {{"sphere1", ""}, {0, 42}, "probe0", {"probe0", "sphere1"}},
        // So does a name that is no legal name.
        {{"1st", "a_name_that_is_longer_than_31_chars", "first"},
         {0, 0, 0},
         "first",
         {"probe0", "1st", "a_name_that_is_longer_than_31_chars"}},
        {{"typed"}, {42}, "probe0", {"probe0"}},
    };
    takenNames names;
    const itemDialogs dialogs{scriptedProperty, scriptedRename};
    install(&dialogs);
    for (const auto& c : cases) {
        ASSERT_EQ(make("sphere"), 0);
        renameScript s{c.typed, c.answers, {}, 0};
        script = &s;
        EXPECT_EQ(object()->promptRename(&names), 0);
        EXPECT_STREQ(object()->name, c.name.c_str());
        EXPECT_EQ(s.shown, c.shown);
    }
    script = nullptr;
    // The property dialog learns the kind and its answer comes back.
    EXPECT_EQ(object()->openDialog(&names), 0);
    EXPECT_EQ(propertyDialogKind, KIND_SPHERE);
    // Without dialogs nothing opens: cancelled, the name kept.
    install(nullptr);
    EXPECT_EQ(object()->openDialog(&names), 42);
    EXPECT_EQ(object()->promptRename(&names), 0);
    EXPECT_STREQ(object()->name, "probe0");
}

// ---- duplicates --------------------------------------------------------

TEST_F(ItemsTest, DuplicatesOwnTheirData) {
    const auto duplicate = exported<itemObject*(const itemObject*)>("ProbeDuplicate");
    const auto dispose = exported<void(itemObject*)>("ProbeDelete");

    ASSERT_EQ(make("tetrahedron {VERTEX1,1,2,3}"), 0);
    ASSERT_EQ(property("{RGBA1,0.5,0.5,0.5,1}"), 0);
    ASSERT_EQ(property("{CLIPPED,0}"), 0);
    call("add", "pointSize0");
    itemObject* source = object();
    source->textureType = 1;
    source->shininess = 17;
    itemObject* copy = duplicate(source);
    ASSERT_TRUE(copy);
    auto& t = *static_cast<tetrahedron*>(copy);
    EXPECT_STREQ(copy->name, "probe0");
    EXPECT_EQ(copy->kind, KIND_TETRAHEDRON);
    EXPECT_EQ(copy->clipped, 0);
    EXPECT_EQ(copy->shininess, 17);
    EXPECT_EQ(copy->textureType, 1);
    ASSERT_EQ(copy->vertexCount, 12);
    EXPECT_NE(copy->vertices, source->vertices);
    EXPECT_EQ(copy->vertices[5], 3);
    EXPECT_EQ(t.vertexColors[1][0], 0.5f);
    ASSERT_TRUE(copy->attributeNames);
    EXPECT_NE(copy->attributeNames, source->attributeNames);
    EXPECT_STREQ(copy->attributeNames->name, "pointSize0");
    // Changing the duplicate leaves the source alone.
    copy->vertices[5] = -1;
    t.vertexColors[1][0] = 0.25f;
    std::strcpy(copy->attributeNames->name, "other");
    EXPECT_EQ(source->vertices[5], 3);
    EXPECT_EQ(as<tetrahedron>().vertexColors[1][0], 0.5f);
    EXPECT_STREQ(source->attributeNames->name, "pointSize0");
    dispose(copy);

    // The wave reference is copied, the wave shared.
    ASSERT_EQ(make("base"), 0);
    const WaveHandle data = vorn::test::makeWave("data", {1, 2, 3});
    ASSERT_EQ(exported<int(itemObject*, WaveHandle)>("ProbeHoldWave")(object(), data), 0);
    copy = duplicate(object());
    ASSERT_TRUE(copy && copy->waveRef);
    EXPECT_NE(copy->waveRef, object()->waveRef);
    EXPECT_EQ(copy->waveRef->wave, data);
    EXPECT_EQ(copy->waveRef->limits.zMax, 2);
    EXPECT_EQ(copy->savedDataStamp, object()->savedDataStamp);
    dispose(copy);

    // A quadric's duplicate makes its own quadric.
    ASSERT_EQ(make("disk {SWEEPANGLE,90}"), 0);
    ASSERT_TRUE(exported<quadricShape*(itemObject*)>("ProbeObjectQuadric")(object()));
    copy = duplicate(object());
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<disk*>(copy)->quadric, nullptr);
    EXPECT_EQ(static_cast<disk*>(copy)->sweepAngle, 90);
    EXPECT_EQ(copy->vertices, nullptr);
    dispose(copy);
}

// ---- bounds ------------------------------------------------------------

boxLimits limitsOf(double low, double high) {
    boxLimits l;
    for (int axis = 0; axis < 3; ++axis) l.data[2 * axis] = low, l.data[2 * axis + 1] = high;
    l.viewBox[0] = l.viewBox[3] = low;
    l.viewBox[1] = l.viewBox[2] = high;
    return l;
}

TEST_F(ItemsTest, Bounds) {
    const double n = kNaN;
    const struct {
        std::vector<std::string> setup;
        boxLimits before;
        std::vector<double> data;     // the six data limits after
        std::vector<double> viewBox;  // left, right, top, bottom after
    } cases[] = {
        // The base widens to the unit cube and never narrows.
        {{"base"}, limitsOf(0, 5), {-1, 5, -1, 5, -1, 5}, {-1, 5, 5, -1}},
        {{"base"}, limitsOf(-3, 0.5), {-3, 1, -3, 1, -3, 1}, {-3, 1, 1, -3}},
        {{"line {VERTEX,-9,-9,-9,9,9,9}"}, limitsOf(0, 0), {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {{"triangle {VERTEX,0,0,0,2,-1,0,1,3,4}"},
         limitsOf(-5, 5),
         {-5, 5, -5, 5, -5, 5},
         {-5, 5, 5, -5}},
        {{"box {TEXTURETYPE,0}"}, limitsOf(0, 0), {-1, 1, -1, 1, -1, 1}, {0, 0, 0, 0}},
        {{"sphere {RADIUS,2}"}, limitsOf(0, 0), {-2, 2, -2, 2, -2, 2}, {-2, 2, 2, -2}},
        {{"sphere {RADIUS,0.5}"}, limitsOf(n, n), {n, n, n, n, n, n}, {n, n, n, n}},
        {{"cylinder {HEIGHT,3}", "{BASERADIUS,0.5}", "{TOPRADIUS,0.5}"},
         limitsOf(0, 0),
         {-3, 3, -3, 3, -3, 3},
         {0, 0, 0, 0}},
        {{"disk {OUTERRADIUS,1.5}", "{INNERRADIUS,4}"},
         limitsOf(0, 0),
         {-1.5, 1.5, -1.5, 1.5, -1.5, 1.5},
         {0, 0, 0, 0}},
        {{"disk {OUTERRADIUS,1.5}"}, limitsOf(-5, 5), {-5, 5, -5, 5, -5, 5}, {-5, 5, 5, -5}},
        {{"tetrahedron {VERTEX0,9,9,9}"}, limitsOf(0, 0), {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // A corner is a number that its recreation line reads back: one that
    // is none is refused.
    for (const char* corner :
         {"triangle {VERTEX,0,0,0,2,-1,NaN,1,3,4}", "quad {VERTEX,1,1,1,-2,1,1,1,NaN,1,1,1,6}"})
        EXPECT_EQ(make(corner), 10067) << corner;
    for (const auto& c : cases) {
        ASSERT_EQ(make(c.setup[0]), 0) << c.setup[0];
        for (size_t i = 1; i < c.setup.size(); ++i) ASSERT_EQ(property(c.setup[i]), 0);
        boxLimits l = c.before;
        object()->getBounds(l);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(same(l.data[i], c.data[i]))
                << c.setup[0] << " data " << i << ": " << l.data[i];
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(same(l.viewBox[i], c.viewBox[i]))
                << c.setup[0] << " view " << i << ": " << l.viewBox[i];
    }
    // A sphere without a radius changes nothing.
    ASSERT_EQ(make("sphere"), 0);
    as<sphere>().radius = kNaN;
    boxLimits unchanged = limitsOf(0, 0);
    object()->getBounds(unchanged);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(unchanged.data[i], 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(unchanged.viewBox[i], 0);

    // The box's bound is its largest full size on every axis.
    ASSERT_EQ(make("box"), 0);
    const double sizes[3] = {2, 4, 6};
    for (int i = 0; i < 3; ++i) object()->vertices[i] = sizes[i];
    boxLimits l = limitsOf(0, 0);
    object()->getBounds(l);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(l.data[2 * axis], -6);
        EXPECT_EQ(l.data[2 * axis + 1], 6);
    }
}

TEST_F(ItemsTest, WaveLimitsWidenARecord) {
    const auto extend = exported<void(const double*, double*)>("ProbeExtendLimits");
    const double cached[6] = {-1, 2, 0, 0, kNaN, 3};
    const struct {
        std::vector<double> before, after;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {-1, 2, 0, 0, 0, 3}},
        {{-5, 5, -5, 5, -5, 5}, {-5, 5, -5, 5, -5, 5}},
        // A limit without a value takes the wave's.
        {{kNaN, kNaN, kNaN, 1, 0, kNaN}, {-1, 2, 0, 1, 0, 3}},
    };
    for (const auto& c : cases) {
        double data[6];
        std::copy(c.before.begin(), c.before.end(), data);
        extend(cached, data);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], c.after[i]) << i;
    }
}

}  // namespace
