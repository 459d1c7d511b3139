// The object dialogs as a user meets them: ModifyTrivex edit={object,NAME}
// opens the dialog of the object's kind, the stand-in answers it from a
// script, and the object is read back from the window's recreation macro.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class ObjectDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Scene");
    }

    // Opens the object's dialog and answers it with each answer in turn
    // (a dialog that refuses a value takes the next one); the command's
    // result.
    int edit(const std::string& name, const std::vector<vorn::DialogAnswer>& answers) {
        for (const auto& a : answers) vorn::scriptDialogAnswer(a);
        return run("ModifyTrivex edit={object," + name + "}");
    }

    // The macro's lines that name the object ("=NAME" as a whole word).
    std::string objectLines(const std::string& name) {
        std::string out;
        for (const std::string& line : lines(macroOf(windowNamed("Scene")))) {
            for (size_t at = line.find("=" + name); at != std::string::npos;
                 at = line.find("=" + name, at + 1)) {
                const size_t end = at + 1 + name.size();
                if (end < line.size() &&
                    (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                    continue;
                out += line + "\n";
                break;
            }
        }
        return out;
    }

    // The title of the last dialog seen, and that the script answered it.
    std::string lastDialog() {
        const auto seen = vorn::seenDialogs();
        if (seen.empty()) return "(none)";
        return seen.back().scripted ? seen.back().title : "(unscripted) " + seen.back().title;
    }
};

// Each dialog shows the object's values and stores what the user typed.
TEST_F(ObjectDialogsTest, EveryDialogAppliesAnEdit) {
    struct Case {
        const char* create;
        const char* name;
        const char* title;
        vorn::DialogAnswer answer;
        const char* expected;  // in the object's macro lines afterwards
        const char* renamed = nullptr;
    } cases[] = {
        {"AppendToTrivex line={0,1,2,3,4,5},name=edge", "edge", "Line",
         answer({{11, "7"}, {16, "-2.5"}}), "line={7,1,2,3,4,-2.5}, name=edge"},
        {"AppendToTrivex triangle={0,0,0,1,0,0,0,1,0},name=tri", "tri", "Triangle",
         answer({{19, "4"}, {10, "tri2"}}), "triangle={0,0,0,1,0,0,0,1,4},name=tri2", "tri2"},
        {"AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=q", "q", "Quad", answer({{22, "0.5"}}),
         "quad={0,0,0,1,0,0,1,1,0,0,1,0.5},name=q"},
        {"AppendToTrivex box={1,2,3},name=crate", "crate", "Box",
         answer({{12, "6"}, {20, "chest"}}), "box={1,2,6},name=chest", "chest"},
        {"AppendToTrivex sphere={0.5,12,8},name=ball", "ball", "Sphere Properties",
         answer({{11, "2"}, {15, "9"}}), "sphere={2,12,9},name=ball"},
        {"AppendToTrivex cylinder={1,0.5,2,20,4},name=can", "can", "Cylinder Properties",
         answer({{12, "0.75"}, {13, "3"}, {14, "30"}}), "cylinder={1,0.75,3,30,4},name=can"},
        {"AppendToTrivex disk={0.25,1,16,3,90,180},name=dish", "dish", "Disk Properties",
         answer({{15, "5"}, {17, "270"}}), "disk={0.25,1,16,5,90,270},name=dish"},
        {"AppendToTrivex freeAxesCue={0.5,0,0,1.25},name=cue", "cue", "Free Axes Cue",
         answer({{5, "-1"}, {7, "2"}}), "freeAxesCue={0.5,-1,0,2},name=cue"},
        {"AppendToTrivex fog=mist", "mist", "Fog",
         answer({{15, "0.25"}, {21, "0.5"}}, IDOK, {{11, 1}}),
         "fog=mist  Mode=2048\n\tModifyTrivex fog=mist  Density=0.25\n"
         "\tModifyTrivex fog=mist  Start=0\n\tModifyTrivex fog=mist  End=1\n"
         "\tModifyTrivex fog=mist  Color={0.8,0.8,0.8,0.5}"},
        {"AppendToTrivex string=\"hello\",name=label", "label", "String",
         answer({{10, "bye"}, {60, "0.5"}}), "string=\"bye\""},
        {"AppendToTrivex tetrahedron=tet", "tet", "Tetrahedron",
         answer({{20, "0.5"}, {37, "0.5"}, {19, "3"}}, IDOK, {}, {{7, true}}),
         "vertex3,0,0,3}\n\tModifyTrivex ModifyObject=tet property={ style,5}\n"
         "\tModifyTrivex ModifyObject=tet property={ radii,0.5,0.2,0.2,0.2}\n"
         "\tModifyTrivex ModifyObject=tet property={ RGBA0,0,0,0,0.5}"},
        {"AppendToTrivex pieWedge=wedge", "wedge", "Pie Wedge",
         answer({{4, "0.5"}, {16, "0.25"}, {35, "2"}}, IDOK, {},
                {{10, false}, {11, false}, {12, true}}),
         "rMin,0.5}"},
        {"AppendToTrivex texture=skin", "skin", "Texture",
         answer({{15, "0.5"}, {25, "32"}, {31, "0.25"}}, IDOK, {{8, 0}, {12, 1}}),
         "property={ PRIORITY,0.5}\n\tModifyTrivex ModifyObject=skin property={ WRAPSMODE,10496}\n"
         "\tModifyTrivex ModifyObject=skin property={ MAGMODE,9728}\n"
         "\tModifyTrivex ModifyObject=skin property={ WIDTH,32}\n"
         "\tModifyTrivex ModifyObject=skin property={ HEIGHT,64}\n"
         "\tModifyTrivex ModifyObject=skin property={ SCoordinates,0.5,0,0.25,0.5}"},
    };
    for (const Case& c : cases) {
        runOk(c.create);
        const std::string before = objectLines(c.name);
        EXPECT_EQ(edit(c.name, {c.answer}), 0) << c.title;
        EXPECT_EQ(lastDialog(), c.title);
        const std::string after = objectLines(c.renamed ? c.renamed : c.name);
        EXPECT_NE(after.find(c.expected), std::string::npos) << c.title << "\nbefore:\n"
                                                             << before << "after:\n"
                                                             << after;
    }
}

// OK without touching a field stores the object's own values.
TEST_F(ObjectDialogsTest, OkWithoutChangesKeepsEveryValue) {
    const char* const commands[] = {
        "AppendToTrivex line={0,0.1,2,3.14159265358979,4,5},name=a",
        "AppendToTrivex triangle={0,0,0,1,0,0,0,1,0.3},name=b",
        "AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,1e-7},name=c",
        "AppendToTrivex box={1,2,3},name=d",
        "AppendToTrivex sphere={0.123456789012,12,8},name=e",
        "AppendToTrivex cylinder={1,0.5,2,20,4},name=f",
        "AppendToTrivex disk={0.25,1,16,3,90,180},name=g",
        "AppendToTrivex freeAxesCue={0.5,0,0,1.25},name=h",
        "AppendToTrivex fog=i",
        "ModifyTrivex fog=i, mode=2048, density=0.125",
        "AppendToTrivex string=\"text\",name=j",
        "AppendToTrivex texture=k",
    };
    for (const char* c : commands) runOk(c);
    const std::string before = macroOf(windowNamed("Scene"));
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
        EXPECT_EQ(edit(name, {answer({})}), 0) << name;
    EXPECT_EQ(macroOf(windowNamed("Scene")), before);
}

// Each quadric shows its own rows, labelled, one below the other.
TEST_F(ObjectDialogsTest, QuadricDialogsLabelTheirOwnRows) {
    runOk("AppendToTrivex sphere={0.5,12,8},name=ball");
    runOk("AppendToTrivex cylinder={1,0.5,2,20,4},name=can");
    runOk("AppendToTrivex disk={0.25,1,16,3,90,180},name=dish");
    DialogSpy spy({101, 102, 103, 104, 105, 106, 107});
    for (const char* name : {"ball", "can", "dish"}) EXPECT_EQ(edit(name, {answer({})}), 0);
    const std::vector<std::pair<int, const char*>> sphere = {
        {101, "Radius:"}, {104, "Slices:"}, {105, "Stacks:"}};
    const std::vector<std::pair<int, const char*>> cylinder = {{101, "Bottom Radius:"},
                                                               {102, "Top Radius:"},
                                                               {103, "Height:"},
                                                               {104, "Slices:"},
                                                               {105, "Stacks:"}};
    const std::vector<std::pair<int, const char*>> disk = {
        {101, "Inner Radius:"}, {102, "Outer Radius:"}, {104, "Slices:"},
        {105, "Rings:"},        {106, "Start Angle:"},  {107, "Sweep Angle:"}};
    for (const auto& [caption, rows] :
         {std::make_pair("Sphere Properties", sphere),
          std::make_pair("Cylinder Properties", cylinder), std::make_pair("Disk Properties", disk)})
        for (const auto& [id, label] : rows) EXPECT_EQ(spy.text(caption, id), label) << caption;
}

// A refused value keeps the dialog open with nothing stored, also what was
// typed with it in fields that were accepted; Cancel then leaves the object
// as it was and the edit ends as a cancelled one does.
TEST_F(ObjectDialogsTest, RefusedValueThenCancelStoresNothing) {
    runOk("AppendToTrivex line={0,0,0,1,1,1},name=other");
    struct Case {
        const char* create;
        const char* name;
        Texts texts;  // one refused value and accepted ones
    } cases[] = {
        {"AppendToTrivex line={0,1,2,3,4,5},name=edge", "edge", {{11, "9"}, {10, "OTHER"}}},
        {"AppendToTrivex line={0,1,2,3,4,5},name=edge2", "edge2", {{14, "9"}, {10, "1x"}}},
        {"AppendToTrivex box={1,2,3},name=crate", "crate", {{10, "5"}, {20, "9b"}}},
        {"AppendToTrivex sphere={0.5,12,8},name=ball", "ball", {{10, "ball2"}, {11, "-1"}}},
        {"AppendToTrivex cylinder={1,0.5,2,20,4},name=can", "can", {{13, "5"}, {14, "-1"}}},
        {"AppendToTrivex disk={0.25,1,16,3,90,180},name=dish", "dish", {{17, "9"}, {15, "-1"}}},
        // A name longer than an object's name holds.
        {"AppendToTrivex freeAxesCue={0.5,0,0,1.25},name=cue",
         "cue",
         {{4, "3"}, {3, std::string(40, 'n')}}},
        {"AppendToTrivex fog=mist", "mist", {{15, "3"}, {10, "bad name"}}},
        // A density GL does not take.
        {"AppendToTrivex fog=haze", "haze", {{16, "2"}, {15, "-1"}}},
        {"AppendToTrivex texture=skin", "skin", {{15, "0.5"}, {25, "0"}}},
        {"AppendToTrivex tetrahedron=tet", "tet", {{8, "4"}, {21, "-1"}}},
        {"AppendToTrivex tetrahedron=tet2", "tet2", {{8, "4"}, {44, "1.5"}}},
        {"AppendToTrivex string=\"s\",name=label", "label", {{10, "new"}, {20, ""}}},
    };
    for (const Case& c : cases) {
        runOk(c.create);
        const std::string before = macroOf(windowNamed("Scene"));
        const size_t seen = vorn::seenDialogs().size();
        EXPECT_EQ(edit(c.name, {answer(c.texts), answer({}, IDCANCEL)}), kEditCancelled) << c.name;
        // Both answers went to the same dialog, which stayed open after OK.
        EXPECT_EQ(vorn::seenDialogs().size(), seen + 2) << c.name;
        EXPECT_EQ(macroOf(windowNamed("Scene")), before) << c.name;
    }
}

// A quadric's dialog takes any count of slices and stacks from 0 on, as
// its properties do: the drawing holds a larger one to what it can draw.
TEST_F(ObjectDialogsTest, QuadricCountsBeyondTheDrawnOnesAreTaken) {
    const struct {
        const char* create;
        const char* name;
        Texts texts;
        const char* expected;
    } cases[] = {
        {"AppendToTrivex sphere={0.5,12,8},name=ball",
         "ball",
         {{14, "1500"}, {15, "2000"}},
         "sphere={0.5,1500,2000},name=ball"},
        {"AppendToTrivex cylinder={1,0.5,2,20,4},name=can",
         "can",
         {{15, "100000"}},
         "cylinder={1,0.5,2,20,100000},name=can"},
        {"AppendToTrivex disk={0.25,1,16,3,90,180},name=dish",
         "dish",
         {{14, "1001"}},
         "disk={0.25,1,1001,3,90,180},name=dish"},
    };
    for (const auto& c : cases) {
        runOk(c.create);
        EXPECT_EQ(edit(c.name, {answer(c.texts)}), 0) << c.name;
        EXPECT_NE(objectLines(c.name).find(c.expected), std::string::npos) << objectLines(c.name);
    }
    vorn::clearHistory();
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

// Below user level 8 the quad and box show no texture controls; from 8 on
// "None" is accepted with no texture wave in the folder, and "From Wave"
// without a wave is refused.
TEST_F(ObjectDialogsTest, TextureCoordinatesOfQuadAndBox) {
    runOk("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=q");
    runOk("AppendToTrivex box={1,2,3},name=b");
    // Level 0: a choice in the hidden pop-up changes nothing.
    EXPECT_EQ(edit("q", {answer({}, IDOK, {{25, 1}})}), 0);
    EXPECT_EQ(objectLines("q").find("textureType"), std::string::npos);

    runOk("ModifyTrivex userLevel=8");
    for (const char* name : {"q", "b"}) {
        EXPECT_EQ(edit(name, {answer({})}), 0) << name;
        EXPECT_EQ(edit(name, {answer({}, IDOK, {{25, 1}})}), 0) << name;
        EXPECT_NE(objectLines(name).find("textureType,1}"), std::string::npos) << name;
        const std::string before = objectLines(name);
        EXPECT_EQ(edit(name, {answer({}, IDOK, {{25, 2}}), answer({}, IDCANCEL)}), kEditCancelled)
            << name;
        EXPECT_EQ(objectLines(name), before) << name;
    }
    runOk("Make/N=8 uv");
    EXPECT_EQ(edit("q", {answer({}, IDOK, {{25, 2}, {26, 0}})}), 0);
    EXPECT_NE(objectLines("q").find("textureCWave,"), std::string::npos) << objectLines("q");
}

TEST_F(ObjectDialogsTest, MatrixDialogTakesA4x4Wave) {
    runOk("Make/N=(4,4) first, second");
    runOk("Make/N=16 flat");
    runOk("AppendToTrivex matrix4x4=first,name=turn");
    // Only the two 4 x 4 waves are listed, in the folder's order.
    const auto inUse = [&](const char* wave) {
        return module->sendMessage(13, {reinterpret_cast<ZULItem>(findWave(wave)->handle)});
    };
    ASSERT_EQ(inUse("first"), 1);
    EXPECT_EQ(edit("turn", {answer({}, IDOK, {{11, 1}})}), 0);
    EXPECT_EQ(inUse("first"), 0);
    EXPECT_EQ(inUse("second"), 1);
    // Cancel keeps the wave.
    EXPECT_EQ(edit("turn", {answer({}, IDCANCEL, {{11, 0}})}), kEditCancelled);
    EXPECT_EQ(inUse("second"), 1);
}

}  // namespace
