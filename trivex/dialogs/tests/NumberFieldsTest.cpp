// Every number field of every dialog, typed "nan", "inf", "1e999",
// "-1e999", "3-3", "abc", "1e3" or left empty, as a user may: the dialog
// reads the text as its command reads a number and stores nothing that the
// command would refuse. A text that is not wholly a number, or a number
// that no line can write back, keeps the dialog open with the field
// selected, and the history names the dialog and the field; the window's
// macro is then what it was, so the window still rebuilds from it. An
// empty field keeps what the field held; "1e3" is 1000 wherever the field
// takes it.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

vorn::DialogAnswer press(int button) {
    vorn::DialogAnswer a;
    a.button = button;
    return a;
}

// A click on a tab of a tabbed dialog, which stays open.
vorn::DialogAnswer tab(int index) {
    vorn::DialogAnswer a;
    a.tabs = {{1000, index}};
    a.button = 0;
    return a;
}

// A check box or radio button checked and clicked, which shows what it
// governs; the dialog stays open.
vorn::DialogAnswer click(int id) {
    return answer({}, id, {}, {{id, true}});
}

// What a field shows after "1e3" was typed into it and OK pressed: the
// number the element then holds, as the field shows it.
constexpr const char* kThousand = "1000";
// A colour component or an alpha that the dialog holds in 0..1 at OK,
// where the command takes any number, as GL does (which holds colours to
// 0..1 when it draws).
constexpr const char* kHeldToOne = "1";
// A field that refuses "1e3": a number its command refuses or passes over.
constexpr const char* kRefusedThousand = nullptr;

struct numberField {
    int id;
    const char* label;  // as the history names it
    // The number shown after "1e3", or null where the dialog refuses it.
    const char* thousand = kThousand;
};

// One dialog: how its element is made, how it is opened, the answers that
// lead to it (a radio, a nested dialog's button), the choices and checks
// that show its fields, its caption and its number fields, and the answers
// that end the dialogs around it after it was cancelled.
struct dialogRow {
    std::vector<std::string> setup;
    std::string edit;  // ModifyTrivex edit={...}
    const char* caption;
    std::vector<numberField> fields;
    std::vector<vorn::DialogAnswer> before{};
    Checks checks{};
    Choices choices{};
    std::vector<vorn::DialogAnswer> after{};
};

std::string operation(const char* kind, const char* data) {
    return std::string("ModifyTrivex setDisplayList=0, opName=op, operation=") + kind +
           ", data=" + data;
}

const std::vector<dialogRow>& dialogRows() {
    // The ortho and frustum dialog's fields.
    const std::vector<numberField> kBoxFields = {{11, "Left"}, {12, "Right"}, {13, "Bottom"},
                                                 {14, "Top"},  {15, "zNear"}, {16, "zFar"}};
    static const std::vector<dialogRow> rows = {
        // ---- display-list operations ----
        {{operation("translate", "{1,-2.5,3}")},
         "displayItem,op",
         "Translate",
         {{10, "X"}, {11, "Y"}, {12, "Z"}}},
        {{operation("scale", "{1,1,1}")},
         "displayItem,op",
         "Scale",
         {{10, "X"}, {11, "Y"}, {12, "Z"}}},
        {{operation("rotate", "{30,0,0,1}")},
         "displayItem,op",
         "Rotate",
         {{14, "Angle"}, {10, "X"}, {11, "Y"}, {12, "Z"}}},
        {{operation("lookAt", "{0,0,5,0,0,0,0,1,0}")},
         "displayItem,op",
         "LookAt",
         {{11, "Eye X"},
          {12, "Eye Y"},
          {13, "Eye Z"},
          {14, "Center X"},
          {15, "Center Y"},
          {16, "Center Z"},
          {17, "Up Vector X"},
          {18, "Up Vector Y"},
          {19, "Up Vector Z"}}},
        {{operation("ortho", "{-2,2,-2,2,-2,2}")}, "displayItem,op", "Ortho", kBoxFields},
        {{operation("frustum", "{-1,1,-1,1,1,30}")}, "displayItem,op", "Frustum", kBoxFields},
        {{operation("perspective", "{45,1,10,20}")},
         "displayItem,op",
         "Perspective",
         {{11, "Field of view (angle)"},
          {12, "Aspect Ratio (width/height)"},
          {13, "Distance to near clipping plane"},
          {14, "Distance to far clipping plane"}}},
        {{operation("viewPort", "{0,0,200,150}")},
         "displayItem,op",
         "ViewPort",
         {{11, "X"}, {12, "Y"}, {13, "Width"}, {14, "Height"}}},
        {{operation("ClipPlane", "{0,1,0,0,0}")},
         "displayItem,op",
         "Clip Plane",
         {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}},
        {{operation("LightModel", "{2899,0.2,0.2,0.2,1}")},
         "displayItem,op",
         "Light Model",
         {{20, "R", kHeldToOne},
          {21, "G", kHeldToOne},
          {22, "B", kHeldToOne},
          {23, "A", kHeldToOne}}},
        {{operation("clearColor", "{0.1,0.2,0.3,1}")},
         "displayItem,op",
         "Color",
         {{10, "Red", kHeldToOne},
          {11, "Green", kHeldToOne},
          {12, "Blue", kHeldToOne},
          {13, "Alpha", kRefusedThousand}}},
        // ---- attributes ----
        {{"AppendToTrivex attribute color={0.1,0.2,0.3,1},name=at"},
         "attribute,at",
         "Color",
         {{10, "Red", kHeldToOne},
          {11, "Green", kHeldToOne},
          {12, "Blue", kHeldToOne},
          {13, "Alpha", kRefusedThousand}}},
        {{"AppendToTrivex attribute ambient={0.2,0.3,0.4,1,1032},name=at"},
         "attribute,at",
         "Material",
         {{10, "Red", kRefusedThousand},
          {11, "Green", kRefusedThousand},
          {12, "Blue", kRefusedThousand},
          {13, "Alpha", kRefusedThousand}}},
        {{"AppendToTrivex attribute shininess={50,1028},name=at"},
         "attribute,at",
         "Shininess",
         {{11, "Value", kRefusedThousand}}},
        {{"AppendToTrivex attribute pointSize=2,name=at"},
         "attribute,at",
         "Attribute Value",
         {{11, "Point Size"}}},
        {{"AppendToTrivex attribute lineWidth=3,name=at"},
         "attribute,at",
         "Attribute Value",
         {{11, "Line Width"}}},
        {{"AppendToTrivex attribute alphaTestFunc={516,0.5},name=at"},
         "attribute,at",
         "Alpha Test",
         {{5, "Reference Value", kRefusedThousand}}},
        // ---- objects ----
        {{"AppendToTrivex line={0,1,2,3,4,5},name=ob"},
         "object,ob",
         "Line",
         {{11, "Start X"},
          {12, "Start Y"},
          {13, "Start Z"},
          {14, "End X"},
          {15, "End Y"},
          {16, "End Z"}}},
        {{"AppendToTrivex triangle={0,0,0,1,0,0,0,1,0},name=ob"},
         "object,ob",
         "Triangle",
         {{11, "Vertex 1 X"},
          {12, "Vertex 1 Y"},
          {13, "Vertex 1 Z"},
          {14, "Vertex 2 X"},
          {15, "Vertex 2 Y"},
          {16, "Vertex 2 Z"},
          {17, "Vertex 3 X"},
          {18, "Vertex 3 Y"},
          {19, "Vertex 3 Z"}}},
        {{"AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=ob"},
         "object,ob",
         "Quad",
         {{11, "Vertex 1 X"},
          {12, "Vertex 1 Y"},
          {13, "Vertex 1 Z"},
          {14, "Vertex 2 X"},
          {15, "Vertex 2 Y"},
          {16, "Vertex 2 Z"},
          {17, "Vertex 3 X"},
          {18, "Vertex 3 Y"},
          {19, "Vertex 3 Z"},
          {20, "Vertex 4 X"},
          {21, "Vertex 4 Y"},
          {22, "Vertex 4 Z"}}},
        {{"AppendToTrivex box={1,2,3},name=ob"},
         "object,ob",
         "Box",
         {{10, "Length"}, {11, "Width"}, {12, "Height"}}},
        {{"AppendToTrivex sphere={0.5,12,8},name=ob"},
         "object,ob",
         "Sphere Properties",
         {{11, "Radius"}, {14, "Slices"}, {15, "Stacks"}}},
        {{"AppendToTrivex cylinder={1,0.5,2,20,4},name=ob"},
         "object,ob",
         "Cylinder Properties",
         {{11, "Bottom Radius"},
          {12, "Top Radius"},
          {13, "Height"},
          {14, "Slices"},
          {15, "Stacks"}}},
        {{"AppendToTrivex disk={0.25,1,16,3,90,180},name=ob"},
         "object,ob",
         "Disk Properties",
         {{11, "Inner Radius"},
          {12, "Outer Radius"},
          {14, "Slices"},
          {15, "Rings"},
          {16, "Start Angle"},
          {17, "Sweep Angle"}}},
        {{"AppendToTrivex freeAxesCue={0.5,0,0,1.25},name=ob"},
         "object,ob",
         "Free Axes Cue",
         {{4, "Offset X"}, {5, "Offset Y"}, {6, "Offset Z"}, {7, "Scale"}}},
        {{"AppendToTrivex fog=ob"},
         "object,ob",
         "Fog",
         {{15, "Density"},
          {16, "Start"},
          {17, "End"},
          {18, "Color Red"},
          {19, "Color Green"},
          {20, "Color Blue"},
          {21, "Color Alpha"}}},
        {{"AppendToTrivex string=\"hello\",name=ob"}, "object,ob", "String", {{60, "Extrude"}}},
        {{"AppendToTrivex tetrahedron=ob"},
         "object,ob",
         "Tetrahedron",
         {{8, "V0 X"},
          {9, "V0 Y"},
          {10, "V0 Z"},
          {11, "V1 X"},
          {12, "V1 Y"},
          {13, "V1 Z"},
          {14, "V2 X"},
          {15, "V2 Y"},
          {16, "V2 Z"},
          {17, "V3 X"},
          {18, "V3 Y"},
          {19, "V3 Z"},
          {20, "V0 Radius"},
          {21, "V1 Radius"},
          {22, "V2 Radius"},
          {23, "V3 Radius"},
          {37, "V0 Alpha", kRefusedThousand},
          {38, "V1 Alpha", kRefusedThousand},
          {39, "V2 Alpha", kRefusedThousand},
          {40, "V3 Alpha", kRefusedThousand},
          {44, "Line color", kRefusedThousand}},
         {},
         {{7, true}}},
        {{"AppendToTrivex pieWedge=ob"},
         "object,ob",
         "Pie Wedge",
         {{4, "Inner Radius"},
          {5, "Outer Radius"},
          {6, "Min. Z"},
          {7, "Max. Z"},
          {8, "Start Angle"},
          {9, "End Angle"},
          {33, "X-Translation"},
          {34, "Y-Translation"},
          {35, "Z-Translation"}}},
        {{"AppendToTrivex pieWedge=ob"},
         "object,ob",
         "Pie Wedge",
         {{14, "Alpha"}},
         {},
         {{11, true}}},
        {{"AppendToTrivex pieWedge=ob"},
         "object,ob",
         "Pie Wedge",
         {{16, "Alpha"}, {18, "Alpha"}},
         {},
         {{12, true}}},
        {{"AppendToTrivex texture=ob"},
         "object,ob",
         "Texture",
         {{15, "Priority"},
          {25, "Width"},
          {26, "Height"},
          {29, "S-Plane P1"},
          {30, "S-Plane P2"},
          {31, "S-Plane P3"},
          {32, "S-Plane P4"},
          {33, "T-Plane P1"},
          {34, "T-Plane P2"},
          {35, "T-Plane P3"},
          {36, "T-Plane P4"}}},
        {{"AppendToTrivex/D light=Positional,name=ob"},
         "object,ob",
         "Light",
         {{70, "Exponent", kRefusedThousand},
          {71, "Cutoff", kRefusedThousand},
          {80, "Constant"},
          {81, "Linear"},
          {82, "Quadratic"}}},
        {{"AppendToTrivex/D light=Directional,name=ob"},
         "object,ob",
         "Light Dialog",
         {{4, "Alpha"},
          {9, "Alpha"},
          {12, "Alpha"},
          {18, "Azimuth", "280"},
          {19, "Elevation", "90"}}},
        {{"AppendToTrivex/D colorScale=ob"},
         "object,ob",
         "ColorScale",
         {{6, "V1 X"},
          {7, "V1 Y"},
          {8, "V1 Z"},
          {9, "V2 X"},
          {10, "V2 Y"},
          {11, "V2 Z"},
          {12, "Translation X"},
          {13, "Translation Y"},
          {14, "Translation Z"},
          {15, "Rotation X"},
          {16, "Rotation Y"},
          {17, "Rotation Z"},
          {18, "Scale X"},
          {19, "Scale Y"},
          {20, "Scale Z"},
          {21, "ColorScale Width"},
          {122, "ColorScale Depth"},
          {22, "ColorScale alpha", kRefusedThousand},
          {46, "Frame Width"},
          {27, "Min Value"},
          {28, "Increment"},
          {29, "Tick Marks"},
          {47, "Tick Length"},
          {48, "Font Scale"}}},
        // ---- axes, a pane at a time ----
        {{"AppendToTrivex Axes=tripletAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{11, "Line Width"}, {14, "Alpha"}, {250, "Text Extrusion"}},
         {tab(0)}},
        {{"AppendToTrivex Axes=boxAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{12, "Box Scale"}},
         {tab(0)}},
        {{"AppendToTrivex Axes=tripletAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{22, "Requested Tickmarks"},
          {24, "Offset X"},
          {25, "Offset Y"},
          {26, "Offset Z"},
          {27, "Rotation Axis X"},
          {28, "Rotation Axis Y"},
          {29, "Rotation Axis Z"},
          {31, "Rotation Angle"},
          {23, "Length Scaling"},
          {130, "Font Scaling"}},
         {tab(1)}},
        {{"AppendToTrivex Axes=tripletAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{34, "Canonical Position"}, {35, "Increment"}, {36, "*10^"}, {37, "Digits After d.p."}},
         {tab(1), answer({}, 33, {}, {{33, true}})}},
        {{"AppendToTrivex Axes=CustomAxis,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{40, "Start point X"},
          {41, "Start point Y"},
          {42, "Start point Z"},
          {43, "End point X"},
          {44, "End point Y"},
          {45, "End point Z"},
          {46, "Axis min value"},
          {47, "Axis max value"}},
         {tab(2)}},
        {{"AppendToTrivex Axes=boxAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{203, "Alpha"}, {208, "Alpha"}, {216, "Count"}, {219, "Count"}},
         {tab(3), click(200), click(206), click(211), click(215), click(212), click(218)}},
        {{"AppendToTrivex Axes=boxAxes,name=ob"},
         "object,ob",
         "Axis Stuff",
         {{414, "Alpha"}, {403, "Scale"}, {404, "Distance"}, {405, "Tilt"}, {406, "Center"}},
         {tab(4), click(402)}},
        // ---- plots ----
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex path=xyz,name=ob"},
         "object,ob",
         "Path Dialog",
         {{17, "Specify Linewidth"}, {29, "Alpha", kRefusedThousand}},
         {press(41)},
         {{28, true}}},
        {{"Make/O/N=(5,4) m", "AppendToTrivex surface=m,name=ob"},
         "object,ob",
         "Surface",
         {{33, "Specify Linewidth"},
          {36, "Alpha", kRefusedThousand},
          {23, "Alpha", kRefusedThousand},
          {27, "Alpha", kRefusedThousand}},
         {press(42), press(52)},
         {{32, true}}},
        {{"Make/O/N=(4,5,6) vol", "AppendToTrivex surface=vol,name=ob"},
         "object,ob",
         "Surface",
         {{81, "Plane #"}},
         {answer({}, 0, {{14, 6}})}},
        {{"Make/O/N=(4,5,6) vol", "AppendToTrivex isoSurface=vol,name=ob"},
         "object,ob",
         "Iso-Surface",
         {{81, "Iso value"}}},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob"},
         "object,ob",
         "Scatter",
         {{17, "Fixed Marker Size"}, {29, "Alpha", kHeldToOne}},
         {press(16), press(20)}},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob"},
         "object,ob",
         "Dialog",
         {{16, "Line Width"}, {20, "Line Alpha", kHeldToOne}},
         {press(50), press(3)},
         {{4, true}, {21, true}},
         {},
         {press(IDCANCEL)}},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob"},
         "object,ob",
         "Dialog",
         {{9, "Color Table Alpha", kHeldToOne},
          {11, "First Color at"},
          {3, "Alpha", kHeldToOne},
          {15, "Last Color at"},
          {21, "Alpha", kHeldToOne}},
         {press(32)},
         {{10, true}, {16, true}},
         {},
         {press(IDCANCEL)}},
        {{"Make/O/N=(6,5,4) lab = mod(p + q + r, 3)", "AppendToTrivex voxelgram=lab,name=ob",
          "ModifyTrivex ModifyObject=ob property={VALUERGBA,0,1,1,0,0,1}"},
         "object,ob",
         "Voxelgram",
         {{12, "Point Size"},
          {36, "Tolerance"},
          {30, "Level 1 Value"},
          {50, "Level 1 Alpha"},
          {31, "Level 2 Value"},
          {51, "Level 2 Alpha"}},
         {},
         {{21, true}}},
    };
    return rows;
}

class NumberFieldsTest : public TrivexTest {};

TEST_F(NumberFieldsTest, NoDialogStoresANumberItsCommandRefuses) {
    // Texts that are no number, or a number no line writes back.
    const char* const refused[] = {"nan", "inf", "1e999", "-1e999", "3-3", "abc"};
    int window = 0;
    for (const dialogRow& row : dialogRows()) {
        const std::string name = "W" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : row.setup) runOk(command);
        const HWND plot = windowNamed(name);
        std::vector<int> ids;
        for (const numberField& field : row.fields) ids.push_back(field.id);
        // The answers that end the dialogs around the edited one when it
        // was accepted.
        std::vector<vorn::DialogAnswer> afterTaken = row.after;
        for (auto& a : afterTaken)
            if (a.button == IDCANCEL) a.button = IDOK;
        // OK with the fields as they are first, on the way that shows
        // them: what the element then holds stays. Twice, since a light's
        // direction dialog settles its rounded angles at the second, which
        // shows the texts the fields hold.
        std::vector<vorn::DialogAnswer> shown = row.before;
        shown.push_back(answer({}, IDOK, row.choices, row.checks));
        shown.insert(shown.end(), afterTaken.begin(), afterTaken.end());
        std::map<int, std::string> texts;
        for (int pass = 0; pass < 2; ++pass) {
            vorn::clearDialogScript();
            for (const auto& a : shown) vorn::scriptDialogAnswer(a);
            DialogSpy spy(ids);
            EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0) << row.caption;
            for (int id : ids) texts[id] = spy.firstText(row.caption, id);
        }
        std::string macro = macroOf(plot);
        // Types the text into the field and presses OK, then Cancel (or,
        // where the dialog takes it, what ends the dialogs around it), then
        // what ends the dialogs around it; the number of answers given.
        const auto attempt = [&](const numberField& field, const std::string& typed,
                                 bool taken = false) {
            vorn::clearDialogScript();
            std::vector<vorn::DialogAnswer> answers = row.before;
            answers.push_back(answer({{field.id, typed}}, IDOK, row.choices, row.checks));
            if (!taken) answers.push_back(press(IDCANCEL));
            const auto& after = taken ? afterTaken : row.after;
            answers.insert(answers.end(), after.begin(), after.end());
            for (const auto& a : answers) vorn::scriptDialogAnswer(a);
            EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0);
            return answers.size();
        };
        // A refused text keeps the dialog open on the field and names it.
        const auto expectRefused = [&](const numberField& field, const char* typed) {
            vorn::clearHistory();
            DialogSpy spy({field.id});
            // Still open after the OK: the Cancel and what follows ended
            // the dialogs.
            EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, typed));
            // (The spy sees the dialog's own controls, not a pane's.)
            if (row.before.empty() || row.before.front().tabs.empty()) {
                EXPECT_TRUE(spy.shown(row.caption, field.id));
            }
            EXPECT_EQ(spy.focus(row.caption), field.id);
            std::string named =
                std::string(row.caption) + ", " + field.label + ": \"" + typed + "\"";
            // A text that is no number is told as such.
            if (typed[0] == '3' || typed[0] == 'a') named += " is not a number.";
            EXPECT_NE(vorn::history().find(named), std::string::npos) << named << "\n"
                                                                      << vorn::history();
            EXPECT_EQ(macroOf(plot), macro);
        };
        for (const numberField& field : row.fields) {
            for (const char* typed : refused) {
                SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": " + typed);
                expectRefused(field, typed);
            }
            {
                // An empty field keeps what the field held.
                SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": empty");
                attempt(field, "");
                EXPECT_EQ(macroOf(plot), macro);
            }
            // "1e3" is 1000, as the command reads it: refused where the
            // field takes no such number, else stored and shown.
            SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": 1e3");
            if (!field.thousand) {
                expectRefused(field, "1e3");
            } else {
                EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, "1e3", true));
                vorn::clearDialogScript();
                std::vector<vorn::DialogAnswer> answers = row.before;
                answers.push_back(answer({}, IDCANCEL, row.choices, row.checks));
                answers.insert(answers.end(), row.after.begin(), row.after.end());
                for (const auto& a : answers) vorn::scriptDialogAnswer(a);
                DialogSpy spy({field.id});
                EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0);
                const std::string now = spy.firstText(row.caption, field.id);
                EXPECT_EQ(std::strtod(now.c_str(), nullptr), std::strtod(field.thousand, nullptr))
                    << now;
                // The text the field showed puts back what it held.
                EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, texts[field.id], true));
                macro = macroOf(plot);
            }
            vorn::clearDialogScript();
        }
        closeWindow(plot, 1);
    }
}

// A number the command stores outside what the dialog lets a user type
// (or at its edge) is shown by the dialog and kept when OK is pressed on
// the fields as they are.
TEST_F(NumberFieldsTest, UntouchedOkKeepsWhatTheCommandStored) {
    const struct {
        std::vector<std::string> setup;
        const char* edit;
        std::vector<vorn::DialogAnswer> answers;
        const char* line;  // in the macro before and after
    } cases[] = {
        {{"AppendToTrivex sphere={0.5,12,8},name=ob",
          "ModifyTrivex ModifyObject=ob property={slices,0}"},
         "object,ob",
         {answer({})},
         "sphere={0.5,0,8}"},
        {{"AppendToTrivex cylinder={1,0.5,2,20,4},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob",
         {answer({})},
         "cylinder={1,0.5,2,20,0}"},
        {{"AppendToTrivex disk={0.25,1,16,3,90,180},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob",
         {answer({})},
         "disk={0.25,1,16,0,90,180}"},
        {{"AppendToTrivex/D colorScale=ob",
          "ModifyTrivex ModifyObject=ob property={tickMarks,0,1,-3}"},
         "object,ob",
         {answer({})},
         "tickMarks,0,1,-3}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex path=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={pathColor,0.5,0.5,0.5,5}"},
         "object,ob",
         {press(41), answer({})},
         "pathColor,0.5,0.5,0.5,5}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={color,0.1,0.2,0.3,5}"},
         "object,ob",
         {press(16), press(20), answer({})},
         "color,0.1,0.2,0.3,5}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={CTABALPHA,5}"},
         "object,ob",
         {press(32), answer({}), answer({})},
         "CTABALPHA,5}"},
        {{operation("LightModel", "{2899,0.2,-0.5,3,1}")},
         "displayItem,op",
         {answer({})},
         "data={2899,0.2,-0.5,3,1}"},
        {{"AppendToTrivex Axes=tripletAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={0,numTicks,0}"},
         "object,ob",
         {tab(1), answer({})},
         "numTicks,0}"},
    };
    int window = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string name = "U" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : c.setup) runOk(command);
        const HWND plot = windowNamed(name);
        const std::string before = macroOf(plot);
        ASSERT_NE(before.find(c.line), std::string::npos) << before;
        vorn::clearDialogScript();
        for (const auto& a : c.answers) vorn::scriptDialogAnswer(a);
        EXPECT_EQ(run(std::string("ModifyTrivex edit={") + c.edit + "}"), 0);
        // Every answer taken: the OK ended the dialog.
        EXPECT_EQ(vorn::seenDialogs().size(), c.answers.size());
        EXPECT_EQ(macroOf(plot), before);
        vorn::clearDialogScript();
        closeWindow(plot, 1);
    }
}

// The dialogs of a path's line width, a translation entry (the dialog the
// info window opens too), a viewport, an ortho box, a clip plane and a
// line-width attribute refuse what the user typed; the window's macro then
// rebuilds the window, which writes the same macro.
TEST_F(NumberFieldsTest, TheWindowRebuildsAfterRefusedNumbers) {
    runOk("NewTrivex/N=Kept");
    runOk("Make/O/N=(6,3) xyz = p * (q + 1) / 6");
    runOk("AppendToTrivex path=xyz,name=pa");
    runOk("AppendToTrivex attribute lineWidth=3,name=wide");
    runOk(operation("translate", "{0.25,0.5,0}"));
    runOk("ModifyTrivex setDisplayList=1, opName=vp, operation=viewPort, data={0,0,200,150}");
    runOk("ModifyTrivex setDisplayList=2, opName=box, operation=ortho, data={-2,2,-2,2,-2,2}");
    runOk("ModifyTrivex setDisplayList=3, opName=cut, operation=ClipPlane, data={0,1,0,0,0}");
    runOk("AppendToTrivex sphere={0.5,12,8},name=ball");
    const struct {
        const char* edit;
        std::vector<vorn::DialogAnswer> answers;
    } attempts[] = {
        {"object,pa", {answer({{17, "1e999"}}, IDOK, {}, {{28, true}}), press(IDCANCEL)}},
        {"displayItem,op", {answer({{10, "nan"}}), press(IDCANCEL)}},
        {"displayItem,vp", {answer({{13, "1e999"}}), press(IDCANCEL)}},
        {"displayItem,box", {answer({{12, "1e999"}}), press(IDCANCEL)}},
        {"displayItem,cut", {answer({{10, "nan"}}), press(IDCANCEL)}},
        {"attribute,wide", {answer({{11, "1e999"}}), press(IDCANCEL)}},
    };
    for (const auto& a : attempts) {
        vorn::clearDialogScript();
        for (const auto& each : a.answers) vorn::scriptDialogAnswer(each);
        EXPECT_EQ(run(std::string("ModifyTrivex edit={") + a.edit + "}"), 0) << a.edit;
        EXPECT_EQ(vorn::seenDialogs().size(), a.answers.size()) << a.edit;
    }
    vorn::clearDialogScript();
    const std::string before = windowMacro("Kept");
    ASSERT_NE(before.find("opName=cut"), std::string::npos) << before;
    const std::string path = saveWindowMacros("number-fields.vorn", {"Kept"});
    freshHost();
    runOk("Make/O/N=(6,3) xyz = p * (q + 1) / 6");
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Kept"), before);
}

}  // namespace
