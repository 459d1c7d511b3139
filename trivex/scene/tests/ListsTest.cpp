// The scene's object, attribute and display lists and its group scenes,
// run inside a started test module with Vorn's services behind them.
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn::test;

// Kind codes, attribute kinds and operation codes as the plug-in numbers
// them.
enum : int32_t {
    // Several numberings share this enum, so one number can mean different things: 1 is LINE,
    // OBJECT_ENTRY and COLOR, and 13 is both ALPHA_TEST and PUSH_MATRIX. Which one applies depends
    // on the argument it is passed for.
    NONE = 0,
    LINE = 0x1,
    TRIANGLE = 0x2,
    QUAD = 0x4,
    SPHERE = 0x8,
    CYLINDER = 0x10,
    DISK = 0x20,
    BOX = 0x2000,
    LIGHT = 0x40,
    MATRIX = 0x8000,
    GROUP = 0x40000,
    TETRAHEDRON = 0x200000,
    OBJECT_ENTRY = 1,
    ATTRIBUTE_ENTRY = 2,
    OPERATION_ENTRY = 3,
    COLOR = 1,
    AMBIENT = 2,
    SHININESS = 5,
    BLEND = 7,
    POINT_SIZE = 8,
    DRAW_STYLE = 10,
    ALPHA_TEST = 13,
    TRANSLATE = 0,
    LOAD_MATRIX = 6,
    MULTIPLY_MATRIX = 7,
    PERSPECTIVE = 9,
    ORTHO = 10,
    PUSH_MATRIX = 13,
    ENABLE = 17,
    CLIP_PLANE = 30,
};

// What the scene's dialogs see and answer; the tests script them.
struct dialogScript {
    // Returned by the attribute and operation dialogs. 0 accepts; the tests use 42 to cancel.
    int answer = 0;
    std::string newName;               // given to the name when not empty
    std::vector<double> newValues;     // given to the values when not empty
    std::vector<std::string> renames;  // the rename dialog's answers, then a cancel
    // Counts the attribute and operation dialogs together; the rename dialog leaves it alone.
    int calls = 0;
    // Holds an attribute kind or an operation code, depending on which dialog ran last.
    int32_t lastKind = -1;
    // Filled by the attribute dialog alone, with the values as they stood before the script
    // changed them.
    std::vector<double> lastValues;
};
// The dialogs are plain function pointers that can capture nothing, so they reach their script
// through this global. SetUp clears it, or one test's answers would leak into the next.
dialogScript script;

int scriptedAttributeDialog(int32_t kind, char* name, double* values, void*) {
    ++script.calls;
    script.lastKind = kind;
    // The copy is taken before the edits below, so a test can check the starting values a dialog
    // was given. Four are kept for a colour and two for other kinds, so an ambient's remaining
    // values are not recorded.
    script.lastValues.assign(values, values + (kind == COLOR ? 4 : 2));
    if (!script.newName.empty()) std::strcpy(name, script.newName.c_str());
    // Values are written whatever the answer is, and only as many as the script holds; those after
    // them keep what the caller put there.
    for (size_t i = 0; i < script.newValues.size(); ++i) values[i] = script.newValues[i];
    return script.answer;
}

// Works like the attribute dialog but records no values, so lastValues still belongs to the last
// attribute dialog.
int scriptedOperationDialog(int32_t code, char* name, double* params, void**, void*) {
    ++script.calls;
    script.lastKind = code;
    if (!script.newName.empty()) std::strcpy(name, script.newName.c_str());
    for (size_t i = 0; i < script.newValues.size(); ++i) params[i] = script.newValues[i];
    return script.answer;
}

int scriptedRenameDialog(char* buffer) {
    // An empty list cancels. This is what ends a caller that keeps asking until it gets a legal
    // name.
    if (script.renames.empty()) return 42;
    std::strcpy(buffer, script.renames.front().c_str());
    // Each answer is used up once given, so a test can check how a run of refused names is
    // handled: the next call gets the next name.
    script.renames.erase(script.renames.begin());
    return 0;
}

// The struct crosses into the loaded module by pointer, so the order and signatures of its members
// must match what the module reads.
struct probeDialogs {
    int (*attributeDialog)(int32_t, char*, double*, void*);
    int (*operationDialog)(int32_t, char*, double*, void**, void*);
    int (*renameDialog)(char*);
};

// Each test gets a fresh host, module and scene. The helpers below look up the module's exported
// Probe functions by name and default to the test's own scene.
class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHost();
        module = loadModule(testPluginPath("trivexlistsprobe.zul"));
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // which is why it checks module first.
        ASSERT_TRUE(module && module->started());
        script = {};
        const probeDialogs dialogs{scriptedAttributeDialog, scriptedOperationDialog,
                                   scriptedRenameDialog};
        fn<void(const probeDialogs*)>("ProbeSetDialogs")(&dialogs);
        scene = fn<void*(const char*)>("ProbeNewScene")("Trivex0");
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        // The scene must go while the module is still loaded, since the function that deletes it
        // lives there. Without a module there is nothing to look up, so the call is skipped.
        if (module) fn<void(void*)>("ProbeDeleteScene")(scene);
        module.reset();
        resetHost();
    }

    // Nothing compares Signature with the real export: the caller has to spell out the exact
    // parameter types, or the arguments arrive garbled.
    template <typename Signature>
    std::function<Signature> fn(const char* name) {
        auto* address = reinterpret_cast<Signature*>(reinterpret_cast<void*>(
            GetProcAddress(static_cast<HMODULE>(module->instance()), name)));
        // EXPECT is used because ASSERT cannot return from a function with a result. A missing
        // export yields an empty std::function, so calling it throws instead of jumping to address
        // zero.
        EXPECT_TRUE(address) << name;
        return address;
    }

    // A null scene means the test's own; pass a nested scene from groupScene to add inside a
    // group.
    void* addObject(int32_t kind, const char* name, void* in = nullptr) {
        return fn<void*(void*, int32_t, const char*)>("ProbeAddObject")(in ? in : scene, kind,
                                                                        name);
    }
    void* groupScene(void* in, const char* name) {
        return fn<void*(void*, const char*)>("ProbeGroupScene")(in, name);
    }
    // The number of values travels with them, so kinds with one value and kinds with five go
    // through the same export.
    int addAttribute(int32_t kind, const char* name, std::vector<double> values) {
        return fn<int(void*, int32_t, const char*, const double*, int32_t)>("ProbeAddAttribute")(
            scene, kind, name, values.data(), static_cast<int32_t>(values.size()));
    }
    std::vector<double> attributeValues(const char* name) {
        double out[8];
        const int32_t n = fn<int32_t(void*, const char*, double*, int32_t)>("ProbeAttributeValues")(
            scene, name, out, 8);
        // A negative count, as for a name that is not found, becomes the single value -1, so a
        // comparison fails with a visible difference instead of matching an empty list.
        return n < 0 ? std::vector<double>{-1} : std::vector<double>(out, out + n);
    }
    // A position equal to the number of entries appends, a lower one replaces, and a higher one is
    // refused with 10030. The matrix argument names a matrix object for the operations that need
    // one.
    int setEntry(int32_t position, int32_t entryKind, int32_t opCode, const char* name,
                 std::vector<double> params = {}, const char* matrix = nullptr,
                 void* in = nullptr) {
        return fn<int(void*, int32_t, int32_t, int32_t, const char*, const double*, int32_t,
                      const char*)>("ProbeSetEntry")(in ? in : scene, position, entryKind, opCode,
                                                     name, params.data(),
                                                     static_cast<int32_t>(params.size()), matrix);
    }
    int appendEntry(int32_t entryKind, int32_t opCode, const char* name,
                    std::vector<double> params = {}, const char* matrix = nullptr) {
        // The present entry count is the position just past the last entry, so setting there
        // appends.
        return setEntry(count(1), entryKind, opCode, name, std::move(params), matrix);
    }
    // As the tests use it: 0 copies entry a to position b, 1 empties the list, 2 appends menu item
    // a, 4 edits entry a, 5 renames it, 6 copies an operation under a new name and 8 removes entry
    // a.
    int display(int32_t operation, int32_t a = 0, int32_t b = 0) {
        return fn<int(void*, int32_t, int32_t, int32_t)>("ProbeDisplayOperation")(scene, operation,
                                                                                  a, b);
    }
    // 0 objects, 1 display entries, 2 attributes, 3 projection entries.
    int32_t count(int32_t which) { return fn<int32_t(void*, int32_t)>("ProbeCount")(scene, which); }
    std::string entryName(int32_t position, std::vector<double>* values = nullptr) {
        char name[32] = "";
        double out[16];
        const int32_t n = fn<int32_t(void*, int32_t, char*, double*, int32_t)>("ProbeEntry")(
            scene, position, name, out, 16);
        // The caller's vector is replaced each time and comes back empty when the entry has no
        // values or does not exist.
        if (values) values->assign(out, out + (n > 0 ? n : 0));
        return n < 0 ? "(none)" : name;
    }
    // Writes the creation lines of one list: 0 objects, 1 attributes, 2 display entries. A failure
    // comes back as text such as "error 10034", so the comparison in the test shows the code.
    std::string lines(int32_t which, void* in = nullptr) {
        // The buffer is shared by all calls, which is harmless because each result is copied into
        // a string before returning.
        static char buffer[16384];
        const int err = fn<int(void*, int32_t, char*, int32_t)>("ProbeWriteLines")(
            in ? in : scene, which, buffer, sizeof buffer);
        return err ? "error " + std::to_string(err) : std::string(buffer);
    }
    // Takes a name in any case, or "*" for all objects.
    int removeObject(const char* name) {
        return fn<int(void*, const char*)>("ProbeRemoveObject")(scene, name);
    }

    std::unique_ptr<vorn::ZulModule> module;
    void* scene = nullptr;
};

TEST_F(ListsTest, UniqueObjectNamesIgnoreCase) {
    auto unique = fn<int(void*, int32_t, char*)>("ProbeUniqueObjectName");
    char name[32] = "";
    // An empty name asks for the kind's own base name with the first free number.
    ASSERT_EQ(unique(scene, SPHERE, name), 0);
    EXPECT_STREQ(name, "sphere0");
    addObject(SPHERE, "sphere0");
    // The capital S matters: sphere1 must count as taken although only "Sphere1" exists, so the
    // next free name is sphere2.
    addObject(SPHERE, "Sphere1");
    ASSERT_EQ(unique(scene, SPHERE, name), 0);
    EXPECT_STREQ(name, "sphere2");
    // 0x3 is LINE and TRIANGLE together, which is no single kind, so there is no base name for it.
    EXPECT_EQ(unique(scene, 0x3, name), 10031);
}

TEST_F(ListsTest, RemovedLightsFreeOnlyTheirOwnSlots) {
    auto addLight = fn<int32_t(void*, const char*)>("ProbeAddLight");
    const char* names[] = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
    for (int32_t i = 0; i < 8; ++i) ASSERT_EQ(addLight(scene, names[i]), i);
    // Eight slots, 0 to 7, are all taken, so a ninth light gets -1.
    EXPECT_EQ(addLight(scene, "extra"), -1);
    // Removing a light that has no slot must not free anyone else's. If it did, one more light
    // than the two below would find a slot.
    removeObject("extra");
    removeObject("l5");
    removeObject("l2");
    // Slots 5 and 2 were freed in that order, but the lowest free one is handed out first. The
    // third light then finds none.
    EXPECT_EQ(addLight(scene, "a"), 2);
    EXPECT_EQ(addLight(scene, "b"), 5);
    EXPECT_EQ(addLight(scene, "c"), -1);
}

TEST_F(ListsTest, AttributeChecks) {
    auto validate = fn<int(int32_t, const double*)>("ProbeValidate");
    // Most rows come in pairs around a limit: shininess 128 passes and 128.5 fails, alpha
    // functions 512 and 519 pass while 511 and 520 fail. The two blend factors have different
    // legal sets, so 768 passes second but not first. NaN passes the colour check, and kind 14
    // takes even -99.
    const struct {
        int32_t kind;
        std::vector<double> values;
        int expected;
    } cases[] = {
        {COLOR, {1, 0, 0.5, 1}, 0},
        {COLOR, {1.5, 0, 0, 1}, 10036},
        {COLOR, {0, -0.1, 0, 1}, 10036},
        {COLOR, {kNaN, 0, 0, 1}, 0},
        {AMBIENT, {0.2, 0.3, 0.4, 1, 1028}, 0},
        {AMBIENT, {0.2, 0.3, 0.4, 1, 1029}, 0},
        {AMBIENT, {0.2, 0.3, 0.4, 1, 1032}, 0},
        {AMBIENT, {0.2, 0.3, 0.4, 1, 1030}, 10036},
        {SHININESS, {128, 1032}, 0},
        {SHININESS, {128.5, 1032}, 10036},
        {SHININESS, {5, 1030}, 10036},
        {BLEND, {770, 771}, 0},
        {BLEND, {776, 768}, 0},
        {BLEND, {768, 1}, 10036},
        {BLEND, {1, 774}, 10036},
        {POINT_SIZE, {0}, 0},
        {POINT_SIZE, {-1}, 10036},
        {DRAW_STYLE, {100011}, 0},
        {DRAW_STYLE, {100014}, 10036},
        {ALPHA_TEST, {512, 0.5}, 0},
        {ALPHA_TEST, {519, 1}, 0},
        {ALPHA_TEST, {511, 0.5}, 10036},
        {ALPHA_TEST, {520, 0.5}, 10036},
        {ALPHA_TEST, {100002, 1}, 10036},
        {ALPHA_TEST, {516, 1.5}, 10036},
        {14, {-99}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validate(c.kind, c.values.data()), c.expected)
            << "kind " << c.kind << " first value " << c.values[0];
    // Values that fail are refused with a line in the history.
    EXPECT_EQ(addAttribute(COLOR, "bad", {2, 0, 0, 1}), 10036);
    // The refusal comes before anything is stored, so the list is still empty.
    EXPECT_EQ(count(2), 0);
    EXPECT_NE(vorn::history().find("Bad attribute data.\r"), std::string::npos);
}

TEST_F(ListsTest, CreatingAttributesThroughTheirDialogs) {
    auto create = fn<int(void*, int32_t, const char*)>("ProbeCreateAttribute");
    // Cancelled: nothing appended, the answer returned.
    script.answer = 42;
    // The command is 200 plus the kind, 201 for a colour. A null source name asks for a new
    // attribute and not a copy.
    EXPECT_EQ(create(scene, 200 + COLOR, nullptr), 42);
    EXPECT_EQ(count(2), 0);
    // The dialog gets the bare kind with the 200 taken off.
    EXPECT_EQ(script.lastKind, COLOR);
    EXPECT_EQ(script.lastValues, (std::vector<double>{1, 1, 1, 1}));

    script.answer = 0;
    ASSERT_EQ(create(scene, 200 + COLOR, nullptr), 0);
    // The dialog leaves the proposed name alone in both calls, so the scene's own numbering has to
    // give color0 and then color1.
    ASSERT_EQ(create(scene, 200 + COLOR, nullptr), 0);
    EXPECT_EQ(attributeValues("color0"), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(attributeValues("color1"), (std::vector<double>{1, 1, 1, 1}));
    script.newName = "tint";
    ASSERT_EQ(create(scene, 200 + COLOR, nullptr), 0);
    EXPECT_EQ(attributeValues("tint").size(), 4u);
    // A name the dialog leaves taken is refused.
    script.newName = "COLOR0";
    // COLOR0 differs from the existing color0 only in case, and that is enough to clash.
    EXPECT_EQ(create(scene, 200 + COLOR, nullptr), 10037);
    script.newName.clear();

    // A new alpha test starts from GL_ALWAYS and reference 1, which pass
    // the check.
    ASSERT_EQ(create(scene, 200 + ALPHA_TEST, nullptr), 0);
    EXPECT_EQ(attributeValues("alphaTestFunc0"), (std::vector<double>{519, 1}));
    // Commands 214 and 200 lie just outside the attribute commands 201 to 213, so both are refused
    // before any attribute is made.
    EXPECT_EQ(create(scene, 214, nullptr), 10003);
    EXPECT_EQ(create(scene, 200, nullptr), 10003);

    // Duplicates: an alpha test without a dialog; an ambient with all five
    // values of its source under the next free name.
    const int callsBefore = script.calls;
    // With a source name given the command is 0, and the kind comes from the source attribute.
    ASSERT_EQ(create(scene, 0, "alphaTestFunc0"), 0);
    EXPECT_EQ(script.calls, callsBefore);
    EXPECT_EQ(attributeValues("alphaTestFunc1"), (std::vector<double>{519, 1}));
    ASSERT_EQ(addAttribute(AMBIENT, "ambient0", {0.2, 0.3, 0.4, 1, 1029}), 0);
    ASSERT_EQ(create(scene, 0, "ambient0"), 0);
    // The ambient copy does open its dialog, once, where the alpha test above opened none.
    EXPECT_EQ(script.calls, callsBefore + 1);
    EXPECT_EQ(attributeValues("ambient1"), (std::vector<double>{0.2, 0.3, 0.4, 1, 1029}));
    // The seven are color0, color1, tint, two alpha tests and two ambients. The cancelled,
    // clashing and unknown requests added nothing.
    EXPECT_EQ(count(2), 7);
}

TEST_F(ListsTest, AttributeAndDisplayLines) {
    ASSERT_EQ(addAttribute(POINT_SIZE, "pointSize0", {2}), 0);
    ASSERT_EQ(addAttribute(COLOR, "tint", {0.5, 0.25, 1, 1}), 0);
    // The text is compared exactly, down to the space before "name=" that the point size has and
    // the colour lacks. Changing such spacing changes the command lines the scene writes.
    EXPECT_EQ(lines(1),
              "\tAppendToTrivex attribute pointSize=2, name=pointSize0\r"
              "\tAppendToTrivex attribute color={0.5,0.25,1,1},name=tint\r");

    // The load entry below needs this object to exist, because a matrix operation holds the object
    // itself. The entry for "ball" needs none: object entries keep only a name.
    addObject(MATRIX, "M");
    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "ball"), 0);
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "tint"), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, PUSH_MATRIX, "push"), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, ENABLE, "on", {3042}), 0);
    // One value is written bare, as in data=3042, while several are put in braces, as in
    // data={1,-2.5,3}.
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, TRANSLATE, "move", {1, -2.5, 3}), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, LOAD_MATRIX, "load", {}, "M"), 0);
    EXPECT_EQ(lines(2),
              "\tModifyTrivex setDisplayList=0, object=ball\r"
              "\tModifyTrivex setDisplayList=1, attribute=tint\r"
              "\tModifyTrivex setDisplayList=2, opName=push, operation=pushMatrix\r"
              "\tModifyTrivex setDisplayList=3, opName=on, operation=enable, data=3042\r"
              "\tModifyTrivex setDisplayList=4, opName=move, operation=translate, "
              "data={1,-2.5,3}\r"
              "\tModifyTrivex setDisplayList=5, opName=load, operation=loadMatrix,data=M\r");
}

TEST_F(ListsTest, ObjectLinesCarryTheCommonSettings) {
    auto setCommon =
        fn<int(void*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*)>(
            "ProbeSetCommon");
    // An object without settings of its own shows that the common lines are written only where
    // they were set: it yields just its blank line.
    addObject(NONE, "plain");
    addObject(NONE, "thing");
    ASSERT_EQ(setCommon(scene, "thing", 1, 2, 3, 4, 0, "tint"), 0);
    // The same numbers with another attribute: attributes add up in order, so both tint and glow
    // appear, while the numeric settings are simply set again.
    ASSERT_EQ(setCommon(scene, "thing", 1, 2, 3, 4, 0, "glow"), 0);
    EXPECT_EQ(setCommon(scene, "nothing", 0, 0, 0, 0, 1, nullptr), 10034);
    EXPECT_EQ(lines(0),
              " \r"
              " \r"
              "\tModifyTrivex modifyObject=thing property={calcNormals,1}\r"
              "\tModifyTrivex modifyObject=thing property={colorMaterialFront,2}\r"
              "\tModifyTrivex modifyObject=thing property={colorMaterialBack,3}\r"
              "\tModifyTrivex modifyObject=thing property={shininess,4}\r"
              "\tModifyTrivex modifyObject=thing property={Clipped,0}\r"
              "\t\tModifyTrivex setObjectAttribute={thing,tint}\r"
              "\t\tModifyTrivex setObjectAttribute={thing,glow}\r");
}

TEST_F(ListsTest, ShapesAreMadeByTheirCreationLines) {
    auto vertices = fn<int(void*, const char*, const double*, int32_t)>("ProbeSetVertices");
    auto quadric =
        fn<int(void*, const char*, double, double, double, double, int32_t, int32_t, int32_t)>(
            "ProbeSetQuadric");
    // Each shape reads as many leading values as it needs: two, three or four points of three
    // coordinates, and three values for the box. The final 11.5 shows that fractions survive while
    // whole numbers are written without a decimal point.
    const std::vector<double> corners = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11.5};
    const struct {
        int32_t kind;
        const char* name;
        int32_t values;
    } shapes[] = {{LINE, "l", 6}, {TRIANGLE, "t", 9}, {QUAD, "q", 12}, {BOX, "b", 3}};
    for (const auto& s : shapes) {
        ASSERT_TRUE(addObject(s.kind, s.name));
        ASSERT_EQ(vertices(scene, s.name, corners.data(), s.values), 0) << s.name;
    }
    addObject(SPHERE, "s");
    addObject(CYLINDER, "c");
    addObject(DISK, "d");
    // The last argument is 0 for the sphere and 1 for the other two, and only the sphere writes a
    // colorType line. Note the disk's order in the text: 16 and 3 come before the angles 90 and
    // 180.
    ASSERT_EQ(quadric(scene, "s", 0.5, 0, 0, 0, 12, 8, 0), 0);
    ASSERT_EQ(quadric(scene, "c", 1, 0.5, 2, 0, 20, 4, 1), 0);
    ASSERT_EQ(quadric(scene, "d", 0.25, 1, 90, 180, 16, 3, 1), 0);
    EXPECT_EQ(lines(0),
              "\tAppendToTrivex line={0,1,2,3,4,5}, name=l\r"
              "\tAppendToTrivex triangle={0,1,2,3,4,5,6,7,8},name=t\r"
              "\tAppendToTrivex quad={0,1,2,3,4,5,6,7,8,9,10,11.5},name=q\r"
              "\tAppendToTrivex box={0,1,2},name=b\r"
              "\tAppendToTrivex sphere={0.5,12,8},name=s\r"
              "\tModifyTrivex modifyObject=s,property={colorType,0}\r"
              "\tAppendToTrivex cylinder={1,0.5,2,20,4},name=c\r"
              "\tAppendToTrivex disk={0.25,1,16,3,90,180},name=d\r");
    // The kind's own lines come between its creation line and the lines
    // common to every kind.
    ASSERT_EQ(fn<int(void*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*)>(
                  "ProbeSetCommon")(scene, "l", 0, 0, 0, 0, 0, nullptr),
              0);
    const std::string text = lines(0);
    const size_t creation = text.find("line={");
    // The search respects case: "CLIPPED" in capitals is the line kind's own setting, "Clipped"
    // the common one, so the two cannot be mistaken for each other.
    const size_t own = text.find("CLIPPED,0}");
    const size_t common = text.find("modifyObject=l property={Clipped,0}");
    ASSERT_NE(own, std::string::npos);
    ASSERT_NE(common, std::string::npos);
    EXPECT_LT(creation, own);
    EXPECT_LT(own, common);
    // All lines of one object must be finished before the next object's creation line starts.
    EXPECT_LT(common, text.find("triangle={"));
}

TEST_F(ListsTest, GroupLinesWrapTheNestedScene) {
    addObject(GROUP, "g0");
    // The nested scene is a scene like any other, so the same helpers fill its object and display
    // lists.
    void* inner = groupScene(scene, "g0");
    ASSERT_TRUE(inner);
    addObject(NONE, "thing", inner);
    ASSERT_EQ(setEntry(0, OBJECT_ENTRY, -1, "thing", {}, nullptr, inner), 0);
    // The nested scene's object lines and display list both stand between the two
    // currentGroupObject lines. The first makes the commands act inside g0 and the second steps
    // back out, so whatever follows lands in the outer scene.
    EXPECT_EQ(lines(0),
              "\tAppendToTrivex group,name=g0\r"
              "\t\r"
              "\t// ************************* Group Object Start *******************\r"
              "\tModifyTrivex currentGroupObject=\"g0\"\r"
              " \r"
              "\tModifyTrivex setDisplayList=0, object=thing\r"
              "\tModifyTrivex currentGroupObject=\"::\"\r\r"
              "\t// ************************* Group Object End *******************\r"
              "\t\r");
}

TEST_F(ListsTest, ProjectionCountFollowsEveryChange) {
    // The steps are lambdas so that they run one by one in the loop and not while the table is
    // built. Each starts from the list the one before left, so their order cannot be changed.
    const struct {
        std::function<int()> change;
        int expectedResult;
        int32_t projections;
    } steps[] = {
        {[&] {
             return setEntry(0, OPERATION_ENTRY, ORTHO, "o", {-2, 2, -2, 2, -2, 2});
         },
         0, 1},
        {[&] {
             // Replacing the ortho entry with a translation has to take the old projection off the
             // count, not just skip adding one.
             return setEntry(0, OPERATION_ENTRY, TRANSLATE, "t", {0, 0, 0});
         },
         0, 0},
        {[&] {
             return setEntry(1, OPERATION_ENTRY, PERSPECTIVE, "p", {45, 1, 10, 20});
         },
         0, 1},
        {[&] { return display(0, 1, -1); }, 0, 2},
        {[&] { return display(0, 1, 0); }, 0, 3},
        {[&] {
             // Position 9 lies past the end, so the entry is refused and must not be counted
             // although it is a projection.
             return setEntry(9, OPERATION_ENTRY, ORTHO, "far", {0, 1, 0, 1, 0, 1});
         },
         10030, 3},
        {[&] { return display(8, 0); }, 0, 2},
        {[&] { return display(1); }, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The change runs before the count is read, so each row's count is the state after its
        // step.
        EXPECT_EQ(steps[i].change(), steps[i].expectedResult) << "step " << i;
        EXPECT_EQ(count(3), steps[i].projections) << "step " << i;
    }
    // Emptying the list removes the translation as well as the projections.
    EXPECT_EQ(count(1), 0);
}

TEST_F(ListsTest, ClipPlanesTakeTheFirstFreeNumber) {
    // The first value of a clip plane entry is its number. Leaving out 2 makes a gap, which tells
    // the first free number apart from the highest one plus one.
    for (double plane : {0.0, 1.0, 3.0})
        ASSERT_EQ(appendEntry(OPERATION_ENTRY, CLIP_PLANE, "cp", {plane, 1, 0, 0, 0}), 0);
    // An operation's menu item is 301 plus its code, so a clip plane is item 331.
    ASSERT_EQ(display(2, 301 + CLIP_PLANE), 0);
    std::vector<double> values;
    EXPECT_EQ(entryName(3, &values), "ClipPlane");
    EXPECT_EQ(values, (std::vector<double>{2, 1, 0, 0, 0}));
    // These two take the remaining numbers 4 and 5, so all six planes are in use.
    ASSERT_EQ(display(2, 301 + CLIP_PLANE), 0);
    ASSERT_EQ(display(2, 301 + CLIP_PLANE), 0);
    EXPECT_EQ(display(7), -1);
    // With no number left the request fails and appends nothing; the count below stays at six.
    EXPECT_EQ(display(2, 301 + CLIP_PLANE), 10071);
    EXPECT_EQ(count(1), 6);
    // A cancelled dialog appends nothing and is no failure.
    display(8, 5);
    // Entry 5 has just been removed, so a plane is free again and the dialog is reached. Its 42
    // turns into 0 here, whereas a cancelled attribute dialog passes its 42 on.
    script.answer = 42;
    EXPECT_EQ(display(2, 301 + CLIP_PLANE), 0);
    EXPECT_EQ(count(1), 5);
}

TEST_F(ListsTest, EditingThroughTheDialogs) {
    // A translation keeps its kind's name; a clear colour may be named.
    script.newName = "slide";
    script.newValues = {7, 8, 9};
    ASSERT_EQ(display(2, 301 + TRANSLATE), 0);
    std::vector<double> values;
    // The dialog wrote "slide" into the name, but only its values are taken over for a
    // translation.
    EXPECT_EQ(entryName(0, &values), "translate");
    EXPECT_EQ(values, (std::vector<double>{7, 8, 9}));
    script.newName = "backdrop";
    script.newValues = {0, 0, 1, 1};
    // No clear colour entry exists yet, so this appends one, at position 1 after the translation.
    ASSERT_EQ(fn<int(void*)>("ProbeEditClearColor")(scene), 0);
    EXPECT_EQ(entryName(1, &values), "backdrop");
    EXPECT_EQ(values, (std::vector<double>{0, 0, 1, 1}));
    // Editing it again changes its values, never its name.
    script.newName = "other";
    script.newValues = {1, 0, 0, 1};
    ASSERT_EQ(fn<int(void*)>("ProbeEditClearColor")(scene), 0);
    // Still two entries: the second call found the clear colour already in the list and edited it
    // there.
    EXPECT_EQ(count(1), 2);
    EXPECT_EQ(entryName(1, &values), "backdrop");
    EXPECT_EQ(values, (std::vector<double>{1, 0, 0, 1}));

    // An attribute entry edits its attribute; values that fail the check
    // leave it as it was.
    script.newName.clear();
    ASSERT_EQ(addAttribute(COLOR, "tint", {1, 1, 1, 1}), 0);
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "tint"), 0);
    script.newValues = {0.5, 0.5, 0.5, 1};
    // Entry 2 only names tint, so the edit has to reach the attribute in its own list.
    ASSERT_EQ(display(4, 2), 0);
    EXPECT_EQ(attributeValues("tint"), (std::vector<double>{0.5, 0.5, 0.5, 1}));
    script.newValues = {2, 0, 0, 1};
    // The 2 lies above the colour limit of 1. The dialog's values are checked before they reach
    // the attribute, so the earlier ones survive.
    EXPECT_EQ(display(4, 2), 10036);
    EXPECT_EQ(attributeValues("tint"), (std::vector<double>{0.5, 0.5, 0.5, 1}));

    // Renaming an operation entry asks until a legal free name comes.
    script.renames = {"9lives", "Backdrop", "spin"};
    // "9lives" fails for its leading digit and "Backdrop" because entry 1 has that name in another
    // case, so the third answer, "spin", is taken.
    ASSERT_EQ(display(5, 0), 0);
    EXPECT_EQ(entryName(0), "spin");
    script.renames = {"backdrop"};
    // The only answer is taken already, and the next call finds the script empty and cancels. That
    // counts as success and keeps the old name.
    ASSERT_EQ(display(5, 0), 0);
    EXPECT_EQ(entryName(0), "spin");
}

TEST_F(ListsTest, DisplayListFailures) {
    addObject(SPHERE, "ball");
    // Appending does not check that the named object or attribute exists. The gap shows only when
    // the entry is edited or renamed.
    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "gone"), 0);
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "missing"), 0);
    // The rows run in order, and the first main transform succeeds and becomes entry 2. Position 2
    // is therefore past the end only in the rows before it, and removal has to use 3 afterwards.
    const struct {
        const char* what;
        std::function<int()> run;
        int expected;
    } cases[] = {
        {"entry past the end", [&] { return display(3, 2); }, 10031},
        {"duplicate past the end", [&] { return display(0, 2, -1); }, 10031},
        {"edit without the object", [&] { return display(4, 0); }, 10034},
        {"rename without the object", [&] { return display(5, 0); }, 10034},
        {"edit without the attribute", [&] { return display(4, 1); }, 10036},
        {"rename without the attribute", [&] { return display(5, 1); }, 10036},
        {"first main transform", [&] { return display(2, 325); }, 0},
        {"second main transform", [&] { return display(2, 325); }, 10047},
        {"set past the end", [&] { return setEntry(9, OBJECT_ENTRY, -1, "ball"); }, 10030},
        {"remove past the end", [&] { return display(8, 3); }, 10030},
        {"no menu item 313", [&] { return display(2, 313); }, 10031},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(entryName(2), "mainTransform");
    // Two entries from the setup and one main transform; no failing row left anything behind.
    EXPECT_EQ(count(1), 3);
}

// Matrix operations keep their matrix object itself, not its name: they go
// when the object goes, so that no entry is left with a freed object.
TEST_F(ListsTest, MatrixEntriesGoWithTheirObject) {
    addObject(MATRIX, "M");
    addObject(MATRIX, "N");
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, LOAD_MATRIX, "load", {}, "M"), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, TRANSLATE, "move", {1, 2, 3}), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, MULTIPLY_MATRIX, "times", {}, "M"), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, MULTIPLY_MATRIX, "timesN", {}, "N"), 0);
    // The lower-case "m" finds M, and both operations that use it, the first and the third entry,
    // go with it. The one on N stays.
    ASSERT_EQ(removeObject("m"), 0);
    EXPECT_EQ(count(1), 2);
    EXPECT_EQ(entryName(0), "move");
    EXPECT_EQ(entryName(1), "timesN");
    // A copy of an operation shares its matrix object and goes with it too.
    ASSERT_EQ(display(6, 1), 0);
    EXPECT_EQ(entryName(2), "timesN0");
    // "*" removes all objects. N goes, and with it timesN and its copy, leaving only the
    // translation, which uses no object.
    ASSERT_EQ(removeObject("*"), 0);
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(entryName(0), "move");
}

// Renames find the old name without regard to case, as every lookup does.
TEST_F(ListsTest, RenamesIgnoreCase) {
    auto rename = fn<void(void*, int32_t, const char*, const char*)>("ProbeRename");
    auto nameAt = fn<int(void*, int32_t, char*)>("ProbeAttributeName");
    ASSERT_EQ(addAttribute(COLOR, "color0", {1, 1, 1, 1}), 0);
    // The second argument says what to rename: 0 is an attribute, while OBJECT_ENTRY below renames
    // the display entries of that kind.
    rename(scene, 0, "COLOR0", "tint");
    char name[32] = "";
    ASSERT_EQ(nameAt(scene, 0, name), 0);
    EXPECT_STREQ(name, "tint");

    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "Sphere0"), 0);
    // An attribute entry with the same name as the object shows that the rename looks at the
    // entry's kind as well as its name.
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "sphere0"), 0);
    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "sphere0"), 0);
    // Entries 0 and 2 both name the object, in different case, and both must follow it to the new
    // name.
    rename(scene, OBJECT_ENTRY, "SPHERE0", "ball");
    EXPECT_EQ(entryName(0), "ball");
    EXPECT_EQ(entryName(1), "sphere0");
    EXPECT_EQ(entryName(2), "ball");
}

TEST_F(ListsTest, OperationNames) {
    auto unique = fn<int(void*, int32_t, char*)>("ProbeMakeOperationName");
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, TRANSLATE, "spin", {0, 0, 1}), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, TRANSLATE, "spin0", {0, 0, 1}), 0);
    // The copy is named after its source with the first free number. spin0 exists already, so it
    // becomes spin1.
    ASSERT_EQ(display(6, 0), 0);
    std::vector<double> values;
    EXPECT_EQ(entryName(2, &values), "spin1");
    EXPECT_EQ(values, (std::vector<double>{0, 0, 1}));
    char name[32] = "";
    ASSERT_EQ(unique(scene, ORTHO, name), 0);
    EXPECT_STREQ(name, "ortho0");
    // The comma expression empties the buffer first, so the call starts without a base name. Code
    // 32 is one past the last operation in the menu, 332 - 301 = 31, and has no name to offer.
    EXPECT_EQ(unique(scene, 32, (name[0] = 0, name)), 10031);
    // A base that leaves no room for a number gives up room at its end.
    const std::string base(31, 'a');
    std::strcpy(name, base.c_str());
    ASSERT_EQ(unique(scene, TRANSLATE, name), 0);
    // The last letter makes way for the digit: 30 letters and "0" are again 31 characters.
    EXPECT_EQ(std::string(name), base.substr(0, 30) + "0");
}

TEST_F(ListsTest, NamesAndListsGoToVorn) {
    addObject(SPHERE, "ball");
    addObject(NONE, "thing");
    ASSERT_EQ(addAttribute(POINT_SIZE, "dot", {3}), 0);
    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "ball"), 0);
    ASSERT_EQ(appendEntry(OPERATION_ENTRY, ENABLE, "on", {3042}), 0);
    ASSERT_EQ(fn<int(void*)>("ProbeOutputs")(scene), 0);
    // Each name is followed by a semicolon, the last one too, so an empty list is an empty string.
    EXPECT_EQ(strVar("S_ObjectNames"), "ball;thing;");
    EXPECT_EQ(strVar("S_DisplayNames"), "ball;on;");
    EXPECT_EQ(strVar("S_AttributeNames"), "dot;");
    // The lists reuse the lines from the scene's writers, with a semicolon where the carriage
    // return was.
    EXPECT_EQ(strVar("S_AttributeList"), "\tAppendToTrivex attribute pointSize=3, name=dot;");
    EXPECT_EQ(strVar("S_DisplayList"),
              "\tModifyTrivex setDisplayList=0, object=ball;"
              "\tModifyTrivex setDisplayList=1, opName=on, operation=enable, data=3042;");
    EXPECT_EQ(waveGrid(findWave("TW_DisplayList")).sizes[0], 2);
    // The text wave is read by having the host copy one element into a string variable.
    ASSERT_EQ(run("String s = TW_DisplayList[1]"), 0);
    // In the wave the line's leading tab has become a space and the carriage return is gone.
    EXPECT_EQ(strVar("s"),
              " ModifyTrivex setDisplayList=1, opName=on, operation=enable, data=3042");
    EXPECT_EQ(waveGrid(findWave("TW_AttributeList")).sizes[0], 1);
    EXPECT_TRUE(findWave("TW_trivexObjectList"));
}

TEST_F(ListsTest, AttributesGoFromEveryPlaceThatNamesThem) {
    // The second argument chooses the action: 1 removes an attribute, 2 removes an object's
    // display entries, and 3 lists an object's attributes in S_objectAttributeList.
    auto byName = fn<int(void*, int32_t, const char*)>("ProbeByName");
    auto setCommon =
        fn<int(void*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*)>(
            "ProbeSetCommon");
    ASSERT_EQ(addAttribute(POINT_SIZE, "tint", {2}), 0);
    ASSERT_EQ(addAttribute(POINT_SIZE, "dot", {3}), 0);
    addObject(NONE, "thing");
    ASSERT_EQ(setCommon(scene, "thing", 0, 0, 0, 0, 1, "tint"), 0);
    ASSERT_EQ(setCommon(scene, "thing", 0, 0, 0, 0, 1, "dot"), 0);
    // The object now names tint twice, so removing it has to take out every mention and not stop
    // at the first.
    ASSERT_EQ(setCommon(scene, "thing", 0, 0, 0, 0, 1, "tint"), 0);
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "tint"), 0);
    ASSERT_EQ(appendEntry(OBJECT_ENTRY, -1, "thing"), 0);
    ASSERT_EQ(appendEntry(ATTRIBUTE_ENTRY, -1, "dot"), 0);

    ASSERT_EQ(byName(scene, 3, "THING"), 0);
    EXPECT_EQ(strVar("S_objectAttributeList"), "tint;dot;tint;");
    EXPECT_EQ(byName(scene, 3, "nothing"), 10034);

    ASSERT_EQ(byName(scene, 1, "TINT"), 0);
    EXPECT_EQ(count(2), 1);
    // Only the display entry for tint has gone; those for the object and for dot remain.
    EXPECT_EQ(count(1), 2);
    ASSERT_EQ(byName(scene, 3, "thing"), 0);
    EXPECT_EQ(strVar("S_objectAttributeList"), "dot;");
    ASSERT_EQ(byName(scene, 1, "*"), 0);
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(1), 1);
    ASSERT_EQ(byName(scene, 3, "thing"), 0);
    EXPECT_EQ(strVar("S_objectAttributeList"), "");
    // This takes the object out of the display list only. The object itself stays in the scene, as
    // the count of 1 below shows.
    ASSERT_EQ(byName(scene, 2, "Thing"), 0);
    EXPECT_EQ(count(1), 0);
    EXPECT_EQ(count(0), 1);
}

TEST_F(ListsTest, AppendNewMenus) {
    auto menuIds = fn<int32_t(int32_t, int32_t, int32_t*, int32_t)>("ProbeMenuIds");
    // The order is the menu's, not numeric, and is part of what is checked. 313 is absent, which
    // matches its refusal as a menu item in DisplayListFailures.
    const std::vector<int32_t> operations = {323, 324, 301, 302, 303, 325, 306, 311, 312, 309, 310,
                                             304, 305, 307, 308, 314, 315, 316, 317, 318, 319, 320,
                                             321, 322, 326, 327, 328, 329, 330, 331, 332};
    const std::vector<int32_t> objects = {107, 108, 109, 111, 116, 110, 0,   100, 101,
                                          102, 103, 104, 105, 106, 115, 112, 113, 114,
                                          117, 118, 119, 120, 121, 122, 123};
    std::vector<int32_t> attributes;
    for (int32_t id = 201; id <= 213; ++id) attributes.push_back(id);
    const struct {
        // The level decides how far the menu reaches: level 7 stops after the first 24 operations
        // or 20 objects, and level 8 adds 326 to 332 and 119 to 123.
        int32_t which, level;
        std::vector<int32_t> expected;
    } cases[] = {
        {2, 7, std::vector<int32_t>(operations.begin(), operations.begin() + 24)},
        {2, 8, operations},
        {0, 7, std::vector<int32_t>(objects.begin(), objects.begin() + 20)},
        {0, 8, objects},
        {1, 0, attributes},
    };
    for (const auto& c : cases) {
        // 40 places leave room for the longest menu, 31 operations. The returned count marks the
        // end, because 0 is itself an id in the object menu.
        int32_t ids[40] = {};
        const int32_t n = menuIds(c.which, c.level, ids, 40);
        EXPECT_EQ(std::vector<int32_t>(ids, ids + n), c.expected) << c.which << " " << c.level;
    }
}

TEST_F(ListsTest, ReloadingTakesTheWavesNewStampAndLimits) {
    auto reload = fn<int(void*, const char*, const char*, double*)>("ProbeReload");
    ASSERT_TRUE(makeWave("data", {1, 5, 3}));
    addObject(NONE, "thing");
    double before[6] = {}, after[6] = {};
    ASSERT_EQ(reload(scene, "thing", "data", before), 1);
    // Raising 5 to 50 both changes the wave and lifts its maximum from 5 to 50, so a second reload
    // has something new to pick up.
    ASSERT_EQ(run("data[1] = 50"), 0);
    ASSERT_EQ(reload(scene, "thing", "data", after), 1);
    // All six numbers are compared as one, so this holds as soon as any of them follows the wave.
    EXPECT_NE(std::vector<double>(before, before + 6), std::vector<double>(after, after + 6));
}

TEST_F(ListsTest, ScenePaths) {
    auto path = fn<int(void*, char*, int32_t)>("ProbeScenePath");
    addObject(GROUP, "g0");
    void* g0 = groupScene(scene, "g0");
    addObject(GROUP, "g1", g0);
    void* g1 = groupScene(g0, "g1");
    ASSERT_TRUE(g1);
    // The sizes sit on the edge: "Trivex0:g0:g1" has 13 characters and needs 14 bytes with its
    // terminator, so 14 works and 13 does not. "Trivex0:g0" has 10 characters, so 10 bytes are one
    // too few.
    const struct {
        void* scene;
        int32_t size;
        const char* expected;
    } cases[] = {
        {scene, 64, "Trivex0"}, {g1, 64, "Trivex0:g0:g1"}, {g1, 14, "Trivex0:g0:g1"}, {g1, 13, ""},
        {g0, 10, ""},
    };
    for (const auto& c : cases) {
        // The starting text proves that a path that does not fit empties the buffer: it is neither
        // cut short nor left as it was.
        char buffer[64] = "unchanged";
        path(c.scene, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.size;
    }
}

TEST_F(ListsTest, GroupInfoWindowsStepDownFromTheirParents) {
    auto show = fn<int(void*, int32_t*)>("ProbeShowInfo");
    addObject(GROUP, "g0");
    void* g0 = groupScene(scene, "g0");
    addObject(GROUP, "g1", g0);
    void* g1 = groupScene(g0, "g1");
    int32_t frame[4] = {};
    ASSERT_EQ(show(g0, frame), 0);
    EXPECT_EQ(std::vector<int32_t>(frame, frame + 4), (std::vector<int32_t>{10, 40, 350, 350}));
    ASSERT_EQ(show(g1, frame), 0);
    // Each of the four numbers is 20 more than the parent's: 10 to 30, 40 to 60 and 350 to 370.
    EXPECT_EQ(std::vector<int32_t>(frame, frame + 4), (std::vector<int32_t>{30, 60, 370, 370}));
}

TEST_F(ListsTest, GroupMacroTakesTheFirstFreeProcedureName) {
    // With G and G0 both taken, the macro asked for as "G" has to be saved as G1, and the two
    // existing procedures stay out of its way.
    vorn::setProcedureText("G", "Macro G()\rEnd\r");
    vorn::setProcedureText("G0", "Macro G0()\rEnd\r");
    addObject(GROUP, "g0");
    void* g0 = groupScene(scene, "g0");
    addObject(NONE, "thing", g0);
    ASSERT_EQ(fn<int(void*, const char*)>("ProbeSaveGroupMacro")(g0, "G"), 0);
    const auto text = vorn::procedureText("G1");
    ASSERT_TRUE(text);
    // The group's name is a parameter of the macro, not the fixed g0, so the saved text can
    // rebuild the group under another name.
    EXPECT_EQ(*text,
              "Macro G1(newGroupName)\r"
              "\tString newGroupName\r"
              "\r"
              "\tAppendToTrivex group,name=$newGroupName\r"
              "\r"
              "\tModifyTrivex currentGroupObject=newGroupName\r"
              " \r"
              "\tModifyTrivex currentGroupObject=\"::\"\r\r"
              "\r"
              "End\r");
    // A window's own scene writes no group macro: the command wanted a
    // current group scene (10065).
    EXPECT_EQ(fn<int(void*, const char*)>("ProbeSaveGroupMacro")(scene, "H"), 10065);
}

// The private macro that duplicates an object: its text as Vorn receives
// it, caught when the module asks Vorn to run it.
class PrivateMacroTest : public ListsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the host and loads the module; the
        // callback is added to the host that results.
        ListsTest::SetUp();
        vorn::setCallbackService(70, [this](vorn::CallbackCall&) -> ZULResult {
            // The text has to be copied during the call, since the variable is gone once the macro
            // has been run.
            macros.push_back(strVar("QV_TrivexPrivateStr__QQQ___"));
            return 0;
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it is taken out before the fixture goes
        // away.
        vorn::setCallbackService(70, {});
        ListsTest::TearDown();
    }
    int replay(void* in, const char* name) {
        return fn<int(void*, const char*)>("ProbeReplay")(in, name);
    }
    // One text for each macro the module asked to run, in order. Its size also shows when a
    // refused request ran none.
    std::vector<std::string> macros;
};

TEST_F(PrivateMacroTest, ReplaysUnderANewNameInsideTheGroup) {
    addObject(NONE, "none0");
    EXPECT_EQ(replay(scene, "none0"), 0);
    // An unknown name is refused before any macro is run, which is why only two are counted below.
    EXPECT_EQ(replay(scene, "missing"), 10066);
    addObject(GROUP, "g0");
    void* g0 = groupScene(scene, "g0");
    // The group has its own none0, so the scene passed in, not the name alone, decides which
    // object is copied.
    addObject(NONE, "none0", g0);
    ASSERT_EQ(fn<int(void*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*)>(
                  "ProbeSetCommon")(g0, "none0", 1, 0, 0, 0, 1, nullptr),
              0);
    EXPECT_EQ(replay(g0, "none0"), 0);
    ASSERT_EQ(macros.size(), 2u);
    // At the top level the macro needs no currentGroupObject lines, and an object without settings
    // adds only its blank line.
    EXPECT_EQ(macros[0],
              "Macro qqq___TrivexPrivateMacro___qqq()\r"
              "ModifyTrivex startRecMacro\r"
              " \r"
              "ModifyTrivex endRecMacro\r"
              "EndMacro\r");
    // Inside a group the copy is made between the lines that enter and leave g0. Only calcNormals
    // is written: the zero settings and a Clipped of 1 give no line. The copy is none1, the next
    // free name in g0.
    EXPECT_EQ(macros[1],
              "Macro qqq___TrivexPrivateMacro___qqq()\r"
              "ModifyTrivex startRecMacro\r"
              "ModifyTrivex currentGroupObject=\"g0\"\r"
              " \r"
              "\tModifyTrivex modifyObject=none1 property={calcNormals,1}\r"
              "ModifyTrivex currentGroupObject=\"::\"\r"
              "ModifyTrivex endRecMacro\r"
              "EndMacro\r");
    // The variable goes again once Vorn has run the macro.
    EXPECT_FALSE(hasStrVar("QV_TrivexPrivateStr__QQQ___"));
}

// A kind that writes its own creation line writes it, and every line of
// its own, under the copy's new name: no line of the macro touches the
// source.
TEST_F(PrivateMacroTest, KindLinesAddressTheCopy) {
    addObject(TETRAHEDRON, "tetrahedron0");
    EXPECT_EQ(replay(scene, "tetrahedron0"), 0);
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_NE(macros[0].find("\tAppendToTrivex tetrahedron=tetrahedron1\r"), std::string::npos)
        << macros[0];
    EXPECT_NE(macros[0].find("ModifyObject=tetrahedron1 property={ style,1}"), std::string::npos)
        << macros[0];
    // If the old name turned up anywhere, running the macro would change the source object as well
    // as the copy.
    EXPECT_EQ(macros[0].find("tetrahedron0"), std::string::npos) << macros[0];
    // The source keeps its name: the next free name is still the copy's.
    char next[32] = "";
    ASSERT_EQ(fn<int(void*, int32_t, char*)>("ProbeUniqueObjectName")(scene, TETRAHEDRON, next), 0);
    // The copy itself was never made, because the callback only caught the text. The name is
    // therefore still free, and tetrahedron0 still holds its own.
    EXPECT_STREQ(next, "tetrahedron1");
}

TEST_F(PrivateMacroTest, StopsAtFiftyLevels) {
    void* at = scene;
    char name[16];
    // 48 nested groups and the outermost scene make 49 levels, one short of the limit.
    for (int level = 0; level < 48; ++level) {
        std::snprintf(name, sizeof name, "g%d", level);
        addObject(GROUP, name, at);
        at = groupScene(at, name);
        ASSERT_TRUE(at);
    }
    addObject(NONE, "deep", at);
    EXPECT_EQ(replay(at, "deep"), 0);
    ASSERT_EQ(macros.size(), 1u);
    // The line that leaves the groups has one colon more than there are groups: two for a single
    // group, 49 for these 48.
    EXPECT_NE(macros[0].find("currentGroupObject=\":" + std::string(48, ':') + "\""),
              std::string::npos);
    // One more group makes 50 levels, where the replay is refused with 10070.
    addObject(GROUP, "last", at);
    void* deepest = groupScene(at, "last");
    addObject(NONE, "deeper", deepest);
    EXPECT_EQ(replay(deepest, "deeper"), 10070);
    // The refused replay must not have run a macro, not even a partial one.
    EXPECT_EQ(macros.size(), 1u);
}

}  // namespace
