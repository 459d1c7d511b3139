// OK pressed once in a dialog whose fields the user did not touch stores
// nothing new: every kind of object, attribute and display-list entry is
// given stored values a dialog shows only rounded (many digits, numbers
// stored by command beyond what the dialog lets a user type, a light as
// AppendToTrivex makes it), its dialog is opened and closed with OK at
// once, and the window's macro must be what it was, to the last digit. A
// directional light lighting a sphere must also draw the same picture.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The answer changes no text, check or pop-up and leaves the button at the helper's default. It is
// what a row gets when it lists no answers of its own.
vorn::DialogAnswer ok() {
    return answer({});
}

// A button of the dialog that opens another dialog (or acts) and leaves
// this one open.
vorn::DialogAnswer press(int id) {
    // The id takes the place of the default button, and no field is filled in, so the press itself
    // leaves the dialog's values untouched.
    return answer({}, id);
}

// A click on a tab of a tabbed dialog, which stays open.
vorn::DialogAnswer tab(int index) {
    // The pair names the tab control, 1000, and the index of the pane to show. Button 0 stands for
    // no press, so the dialog goes on to take the next scripted answer, usually the OK that is
    // being tested on that pane.
    vorn::DialogAnswer a;
    a.tabs = {{1000, index}};
    a.button = 0;
    return a;
}

// A pop-up entry chosen; the dialog stays open unless the choice ends it.
vorn::DialogAnswer choose(int id, int entry) {
    // The pair holds the control's id and the index of the entry within it, while button 0 means
    // that no button is pressed along with the choice. Thus choose(100, 0) picks the first entry
    // of control 100 and leaves the OK to the following answer.
    return answer({}, 0, {{id, entry}});
}

// The waves that the plots, the texture and the matrix draw from.
const char* const kWaves[] = {
    "Make/O/N=(4,4) turn4x4 = (p == q) + 0.25 * (p < q)",
    "Make/O/N=(16,16,4) skinPixels = 16 * p + q",
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(12,3) track = (q == 0) * p / 11 + (q == 1) * sin(p / 2) + (q == 2) * 0.5",
    "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) / 4",
    "Make/O/N=(6,5,4) vol = p * q + r",
    "Make/O/N=3 levels = {0.5, 1, 2}",
};

// One element: the commands that make it (in a window of its own), what
// ModifyTrivex edit names, and the answers: the presses that lead through
// the dialog and its nested ones, each dialog closed by one OK.
struct untouchedRow {
    // The text goes into the trace of the test loop, so a failure names the element it belongs to.
    // It has no effect on the commands.
    const char* what;
    // The commands run in order, and the ones after the first usually change the element that the
    // first made, so their order matters. The macro is read only after the last of them.
    std::vector<std::string> setup;
    // This is the inside of the braces of the edit keyword: the kind of element, a comma and its
    // name, as in object,ob. The test adds the rest of the command.
    std::string edit;
    // Order is the order in which dialogs ask. For a nested dialog the list is the press that
    // opens it, the OK of the inner one and the OK of the outer one, as in press(142), ok(), ok()
    // for the surface's scaling.
    std::vector<vorn::DialogAnswer> answers = {ok()};
    // The dialogs seen, when more than the answers: the stand-in offers a
    // dialog under a nested one that ended it an answer of its own.
    size_t seen = 0;
};

// The entry always gets the name op, which the rows then edit as displayItem,op. The data is
// pasted in as it stands, so a list of values must bring its own braces: enable with 2929 ends in
// data=2929, while scale ends in data={1,1.0000000001,0.5}.
std::string op(const char* kind, const char* data) {
    return std::string("ModifyTrivex opName=op, operation=") + kind + ", data=" + data;
}

// The table is built on the first call and handed out by reference afterwards. Its values are
// picked to expose a dialog that writes its own text back: %g keeps six significant digits, so
// 0.1234567 would return as 0.123457 and 100.12345 as 100.123, and either would alter the macro.
// Rows that store a count of 0 do the same for values the dialog would refuse if typed. A new row
// should hold at least one value that such a round trip changes, or a default worth guarding, and
// must list an answer for each dialog on its way.
const std::vector<untouchedRow>& rows() {
    // Numbers that "%g" shows only rounded.
    static const std::vector<untouchedRow> table = {
        // ---- objects ----
        {"line",
         {"AppendToTrivex/D line={0.1234567890123,-1e-7,0.3333333333333333,2,3,4},name=ob",
          "ModifyTrivex ModifyObject=ob property={COLORTYPE,2}",
          "ModifyTrivex ModifyObject=ob property={COLORVALUE,0,0.3,0.1234567,0.2,0.7}"},
         "object,ob"},
        {"triangle",
         {"AppendToTrivex/D triangle={0,0,0,0.3333333333333333,0,0,0,1.000000001,0},name=ob",
          "ModifyTrivex ModifyObject=ob property={calcNormals,1}"},
         "object,ob"},
        {"quad",
         {"AppendToTrivex/D quad={0,0,0,1,0,0,1,0.6666666666666666,0,0,1,1e-9},name=ob",
          "ModifyTrivex ModifyObject=ob property={textureType,1}"},
         "object,ob"},
        {"box",
         {"AppendToTrivex/D box={0.3333333333333333,2.5e-5,3.0000001},name=ob"},
         "object,ob"},
        {"sphere, slices 0 stored by command",
         {"AppendToTrivex/D sphere={0.123456789012345,12,7},name=ob",
          "ModifyTrivex ModifyObject=ob property={slices,0}"},
         "object,ob"},
        {"cylinder, stacks 0 stored by command",
         {"AppendToTrivex/D cylinder={0.1234567890123,0.5,2.0000000001,9,3},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob"},
        {"disk, rings 0 stored by command",
         {"AppendToTrivex/D disk={0.2,1.0000000001,8,2,15.123456789,90},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob"},
        {"tetrahedron",
         {"AppendToTrivex/D tetrahedron=ob",
          "ModifyTrivex ModifyObject=ob property={vertex1,0.3333333333333333,0.5,0}",
          "ModifyTrivex ModifyObject=ob property={style,15}",
          "ModifyTrivex ModifyObject=ob property={radii,0.0123456789,0.02,0.03,0.04}",
          "ModifyTrivex ModifyObject=ob property={RGBA3,0.3,0.2,0.1,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={wireRGBA,0.2,0.3,0.4,0.7654321}"},
         "object,ob"},
        {"pie wedge",
         {"AppendToTrivex/D pieWedge=ob", "ModifyTrivex ModifyObject=ob property={rMin,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={zMax,0.3333333}",
          "ModifyTrivex ModifyObject=ob property={endAngle,100.12345}",
          "ModifyTrivex ModifyObject=ob property={colorMode,2}",
          "ModifyTrivex ModifyObject=ob property={topRGBA,0.1,0.2,0.3,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={translate,0.1,-0.2,0.3333333}"},
         "object,ob"},
        {"string",
         {"AppendToTrivex/D string=\"hello\",name=ob",
          "ModifyTrivex ModifyObject=ob property={ EXTRUDE,0.1234567}"},
         "object,ob"},
        {"free axes cue",
         {"AppendToTrivex/D freeAxesCue={0.123456789,0,-1e-7,1.25},name=ob"},
         "object,ob"},
        {"texture",
         {"AppendToTrivex/D texture=ob",
          "ModifyTrivex ModifyObject=ob property={PRIORITY,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={SCoordinates,0.3333333,0,0,0.5}",
          "ModifyTrivex ModifyObject=ob property={SRCWAVE,skinPixels}"},
         "object,ob"},
        {"texture of GL settings away from their defaults",
         {"AppendToTrivex/D texture=ob", "ModifyTrivex ModifyObject=ob property={WRAPSMODE,10496}",
          "ModifyTrivex ModifyObject=ob property={MAGMODE,9728}",
          "ModifyTrivex ModifyObject=ob property={ENVMODE,8449}",
          "ModifyTrivex ModifyObject=ob property={TGENMODE,9218}",
          "ModifyTrivex ModifyObject=ob property={DATAFORMAT,6408}",
          "ModifyTrivex ModifyObject=ob property={WIDTH,8}"},
         "object,ob"},
        {"matrix", {"AppendToTrivex/D matrix4x4=turn4x4,name=ob"}, "object,ob"},
        {"fog",
         {"AppendToTrivex/D fog=ob", "ModifyTrivex fog=ob Density=0.1234567",
          "ModifyTrivex fog=ob End=4.3333333", "ModifyTrivex fog=ob Color={0.3,0.2,0.1,0.7654321}"},
         "object,ob"},
        // A directional light as AppendToTrivex makes it: position (0,0,1,0),
        // direction (0,0,-1).
        {"directional light", {"AppendToTrivex/D light=Directional,name=ob"}, "object,ob"},
        {"directional light of awkward values",
         {"AppendToTrivex/D light=Directional,name=ob",
          "ModifyTrivex light=ob property={direction,0.123456789,-0.3,-0.7}",
          "ModifyTrivex light=ob property={position,0.1,0.2,0.3,0}",
          "ModifyTrivex light=ob property={ambient,0.1234567,0.2,0.3,0.7654321}"},
         "object,ob"},
        {"directional light, Details... and OK",
         {"AppendToTrivex/D light=Directional,name=ob"},
         "object,ob",
         {press(15), ok()},
         3},
        {"directional light, switched to its properties",
         {"AppendToTrivex/D light=Directional,name=ob"},
         "object,ob",
         {choose(100, 0), ok()}},
        {"directional light with live update",
         {"AppendToTrivex/D light=Directional,name=ob",
          "ModifyTrivex light=ob property={liveUpdate,1}",
          "ModifyTrivex light=ob property={direction,0.6,0,-0.8}",
          "ModifyTrivex light=ob property={specular,0.3,0.2,0.1,1}"},
         "object,ob"},
        {"positional light",
         {"AppendToTrivex/D light=Positional,name=ob",
          "ModifyTrivex light=ob property={Exponent,1.2345678}",
          "ModifyTrivex light=ob property={CutOff,33.333333}",
          "ModifyTrivex light=ob property={linearAttenuation,0.1234567}",
          "ModifyTrivex light=ob property={position,1.2345678,2,3,1}",
          "ModifyTrivex light=ob property={direction,0,-1,-0.3333333}"},
         "object,ob"},
        {"colour scale",
         {"AppendToTrivex/D colorScale=ob",
          "ModifyTrivex ModifyObject=ob property={width,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={alpha,0.3333333}",
          "ModifyTrivex ModifyObject=ob property={offset,0.1,0.2,0.3333333333}",
          "ModifyTrivex ModifyObject=ob property={tickMarks,0,1,-3}",
          "ModifyTrivex ModifyObject=ob property={axisRGB,0.3,0.2,0.1}"},
         "object,ob"},
        // ---- axes, on each of their panes ----
        {"box axes, Axis pane",
         {"AppendToTrivex/D axes=boxAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={-1,lineWidth,1.2345678901}",
          "ModifyTrivex ModifyObject=ob,property={-1,axisScale,1.3333333333}",
          "ModifyTrivex ModifyObject=ob,property={-1,extrude,0.1234567}",
          "ModifyTrivex ModifyObject=ob,property={3,lineWidth,0.25}"},
         "object,ob"},
        {"triplet axes, Ticks pane",
         {"AppendToTrivex/D axes=tripletAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={-1,tickScaling,1.2345678901}",
          "ModifyTrivex ModifyObject=ob,property={-1,fontScaleFactor,0.3333333333}",
          "ModifyTrivex ModifyObject=ob,property={-1,numTicks,0}",
          "ModifyTrivex ModifyObject=ob,property={0,labelRotationAngle,45.123456789}"},
         "object,ob",
         {tab(1), ok()}},
        {"custom axis, Custom pane",
         {"AppendToTrivex/D axes=CustomAxis,name=ob",
          "ModifyTrivex ModifyObject=ob,property={0,axisRange,0,0,0,1,0.3333333333333,0}",
          "ModifyTrivex ModifyObject=ob,property={0,AXISMINVALUE,-2.123456789}"},
         "object,ob",
         {tab(2), ok()}},
        {"box axes, Grids pane",
         {"AppendToTrivex/D axes=boxAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDTYPE,33}",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDPLANECOLOR,0.5,0.25,0.125,0.1234567}",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDLINESCOLOR,0.3,0.25,0.5,0.3333333}"},
         "object,ob",
         {tab(3), ok()}},
        {"box axes, Grids pane, counts kept under Match Tickmarks",
         {"AppendToTrivex/D axes=boxAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDTYPE,63}",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDPRIMARYCOUNT,4}",
          "ModifyTrivex ModifyObject=ob,property={0,GRIDSECONDARYCOUNT,3}"},
         "object,ob",
         {tab(3), ok()}},
        {"box axes, Ticks pane of per-axis settings",
         {"AppendToTrivex/D axes=boxAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={-1,TICKS,3}",
          "ModifyTrivex ModifyObject=ob,property={2,TICKS,1}",
          "ModifyTrivex ModifyObject=ob,property={0,TICKMARKTYPE,2}",
          "ModifyTrivex ModifyObject=ob,property={-1,canonicalTick,0.123456789}",
          "ModifyTrivex ModifyObject=ob,property={1,TICKLEVELWAVE,levels}"},
         "object,ob",
         {tab(1), ok()}},
        {"box axes, Labels pane",
         {"AppendToTrivex/D axes=boxAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={-1,AXISLABEL,1}",
          "ModifyTrivex ModifyObject=ob,property={-1,axisLabelScale,1.2345678}",
          "ModifyTrivex ModifyObject=ob,property={-1,axisLabelRGBA,0.3,0.2,0.1,0.7654321}"},
         "object,ob",
         {tab(4), ok()}},
        // ---- plots ----
        {"surface",
         {"AppendToTrivex/D surface=m,name=ob",
          "ModifyTrivex ModifyObject=ob property={surfaceColorType,1}",
          "ModifyTrivex ModifyObject=ob property={frontColor,0.3,0.2,0.1,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={lineWidth,1.2345678}"},
         "object,ob"},
        {"surface, colour-table scaling",
         {"AppendToTrivex/D surface=m,name=ob",
          "ModifyTrivex ModifyObject=ob property={surfaceColorType,2}",
          "ModifyTrivex ModifyObject=ob property={surfaceCTABAlpha,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={surfaceMinRGBA,-0.123456789,0,0,1,1}"},
         "object,ob",
         {press(142), ok(), ok()}},
        {"isosurface",
         {"AppendToTrivex/D isoSurface=vol,name=ob",
          "ModifyTrivex ModifyObject=ob property={isoValue,2.123456789}"},
         "object,ob"},
        {"path",
         {"AppendToTrivex/D path=track,name=ob",
          "ModifyTrivex ModifyObject=ob property={pathColorType,1}",
          "ModifyTrivex ModifyObject=ob property={pathColor,0.3,0.2,0.1,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={lineWidthType,1}",
          "ModifyTrivex ModifyObject=ob property={lineWidth,2.123456789}"},
         "object,ob"},
        {"ribbon",
         {"AppendToTrivex/D ribbon=track,name=ob",
          "ModifyTrivex ModifyObject=ob property={pathColorType,1}",
          "ModifyTrivex ModifyObject=ob property={pathColor,1,0.5,0.3,0.7654321}"},
         "object,ob"},
        {"scatter",
         {"AppendToTrivex/D scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={size,0.123456789}",
          "ModifyTrivex ModifyObject=ob property={color,0.3,0.2,0.1,0.1234567}"},
         "object,ob"},
        {"scatter, colour-table scaling",
         {"AppendToTrivex/D scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={scatterColorType,3}",
          "ModifyTrivex ModifyObject=ob property={CTABALPHA,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={MinRGBA,-0.123456789,0,0,0,1}"},
         "object,ob",
         {press(32), ok(), ok()}},
        {"path, colour-table scaling",
         {"AppendToTrivex/D path=track,name=ob",
          "ModifyTrivex ModifyObject=ob property={pathColorType,3}",
          "ModifyTrivex ModifyObject=ob property={CTABAlpha,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={MaxRGBA,0.987654321,1,1,1,1}"},
         "object,ob",
         {press(19), ok(), ok()}},
        {"scatter, drop lines",
         {"AppendToTrivex/D scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={DropLines,3}",
          "ModifyTrivex ModifyObject=ob property={dropLineRGBA,0.3,0.5,0,0.1234567}",
          "ModifyTrivex ModifyObject=ob property={DropLineWidth,2.123456789}"},
         "object,ob",
         {press(50), ok(), ok()}},
        {"voxelgram",
         {"AppendToTrivex/D voxelgram=vol,name=ob",
          "ModifyTrivex ModifyObject=ob property={valueRGBA,0,2.123456789,1,0,0,0.5}",
          "ModifyTrivex ModifyObject=ob property={tolerance,0.1234567}"},
         "object,ob"},
        // ---- attributes ----
        {"colour attribute",
         {"AppendToTrivex/D attribute=color={0.3333333333333333,0.1234567,1,0.5},name=at"},
         "attribute,at"},
        {"material attribute",
         {"AppendToTrivex attribute diffuse={0.1234567,0.2,0.3,0.7654321,1028},name=at"},
         "attribute,at"},
        {"shininess attribute",
         {"AppendToTrivex attribute shininess={90.123456789,1032},name=at"},
         "attribute,at"},
        {"line width attribute",
         {"AppendToTrivex attribute lineWidth=2.123456789,name=at"},
         "attribute,at"},
        {"point size attribute",
         {"AppendToTrivex attribute pointSize=4.3333333333,name=at"},
         "attribute,at"},
        {"blend attribute",
         {"AppendToTrivex attribute blendFunc={770,771},name=at"},
         "attribute,at"},
        {"alpha test attribute",
         {"AppendToTrivex attribute alphaTestFunc={516,0.1234567890123},name=at"},
         "attribute,at"},
        {"quadric draw style attribute",
         {"AppendToTrivex attribute quadricDrawStyle=100011,name=at"},
         "attribute,at"},
        {"quadric orientation attribute",
         {"AppendToTrivex attribute quadricOrientation=100021,name=at"},
         "attribute,at"},
        {"quadric normals attribute",
         {"AppendToTrivex attribute quadricNormals=100001,name=at"},
         "attribute,at"},
        // ---- display-list entries ----
        {"translate", {op("translate", "{1e-7,-0.3333333333333333,3}")}, "displayItem,op"},
        {"rotate", {op("rotate", "{30.123456789,0,0,1}")}, "displayItem,op"},
        {"scale", {op("scale", "{1,1.0000000001,0.5}")}, "displayItem,op"},
        {"matrix mode", {op("matrixMode", "5889")}, "displayItem,op"},
        {"look at", {op("lookAt", "{0,0,5.123456789,0,0,0,0,1,0}")}, "displayItem,op"},
        {"load matrix",
         {"AppendToTrivex/D matrix4x4=turn4x4,name=turn", op("loadMatrix", "turn")},
         "displayItem,op"},
        {"multiply matrix",
         {"AppendToTrivex/D matrix4x4=turn4x4,name=turn", op("multiplyMatrix", "turn")},
         "displayItem,op"},
        {"ortho", {op("ortho", "{-2.123456789,2,-2,2,-2,2}")}, "displayItem,op"},
        {"frustum", {op("frustum", "{-1,1,-1,1,1.123456789,30}")}, "displayItem,op"},
        {"perspective", {op("perspective", "{45.123456789,1,10,20}")}, "displayItem,op"},
        {"viewport", {op("viewPort", "{0,0,200.5,150}")}, "displayItem,op"},
        {"push attribute", {op("pushAttribute", "8192")}, "displayItem,op"},
        {"enable", {op("enable", "2929")}, "displayItem,op"},
        {"disable", {op("disable", "2884")}, "displayItem,op"},
        {"clear", {op("clear", "16640")}, "displayItem,op"},
        {"clear colour", {op("clearColor", "{0.1234567,0.3333333333,0,1}")}, "displayItem,op"},
        {"colour material", {op("colorMaterial", "{1028,4609}")}, "displayItem,op"},
        {"front face", {op("FrontFace", "2304")}, "displayItem,op"},
        {"hint", {op("Hint", "{3152,4354}")}, "displayItem,op"},
        {"light model, ambient",
         {op("LightModel", "{2899,0.1234567,0.2,0.3,1}")},
         "displayItem,op"},
        {"light model, local viewer", {op("LightModel", "{2897,1,0,0,0}")}, "displayItem,op"},
        {"light model, two sides", {op("LightModel", "{2898,1,0,0,0}")}, "displayItem,op"},
        {"shading model", {op("ShadingModel", "7424")}, "displayItem,op"},
        {"clip plane",
         {op("ClipPlane", "{2,0.1234567890123,1,0,-0.3333333333333333}")},
         "displayItem,op"},
    };
    return table;
}

// The fixture adds no set-up of its own, so each test opens the windows it needs, and only the
// first test makes the waves of kWaves.
class UntouchedOkTest : public TrivexTest {
protected:
    // The lines of two macros that differ, each with its line number.
    static std::string differences(const std::string& before, const std::string& after) {
        const std::vector<std::string> was = lines(before), is = lines(after);
        std::string out;
        // The loop runs to the end of the longer macro, and the shorter one is padded with a
        // marker. Stopping at the shorter would hide lines that were added or dropped at the end.
        for (size_t i = 0; i < was.size() || i < is.size(); ++i) {
            const std::string a = i < was.size() ? was[i] : "<no line>";
            const std::string b = i < is.size() ? is[i] : "<no line>";
            if (a != b)
                out += "line " + std::to_string(i + 1) + ":\n  was " + a + "\n  is  " + b + "\n";
        }
        return out;
    }
};

TEST_F(UntouchedOkTest, FirstOkStoresNothingNewInAnyDialog) {
    // The waves come before any window because the setup commands of the rows refer to them by
    // name: m, track, xyz and vol for the plots, skinPixels for the texture, turn4x4 for the
    // matrix and levels for the tick levels. They are made once and shared by all rows.
    for (const char* command : kWaves) runOk(command);
    int window = 0;
    for (const untouchedRow& row : rows()) {
        SCOPED_TRACE(row.what);
        // Rows reuse the names ob, at and op, so each gets a new window, U0, U1 and so on, in
        // which these names are still free. This also keeps one row's elements out of another
        // row's macro.
        const std::string name = "U" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : row.setup) runOk(command);
        const HWND plot = windowNamed(name);
        ASSERT_TRUE(plot);
        // The baseline is what the macro says after the setup, not the text of the setup commands.
        // Any change of form between a command and its recreation line is therefore already in it
        // and cannot be mistaken for an effect of the dialog.
        const std::string before = macroOf(plot);
        // Answers that a failed row did not use must not be fed to the dialogs of this one, so the
        // script is emptied before the row's own answers are queued in order.
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : row.answers) vorn::scriptDialogAnswer(a);
        // The dialogs take the queued answers while this command runs, so the whole script has to
        // be in place by now. The count checked next tells a clean run from a refused OK: a
        // scaling row expects three dialogs for its three answers, while the Details row expects
        // three for two answers, which is why it sets seen.
        EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0);
        // Every answer taken, none left over: each OK ended its dialog at
        // once.
        EXPECT_EQ(vorn::seenDialogs().size(), row.seen ? row.seen : row.answers.size());
        // The macro is read again only after the edit has returned, when the outermost dialog has
        // closed and had its chance to store values.
        const std::string after = macroOf(plot);
        // The strings are compared inside EXPECT_TRUE so that a failure prints just the lines that
        // differ, and not two complete macros.
        EXPECT_TRUE(after == before) << differences(before, after);
        vorn::clearDialogScript();
        // The window goes before the next row opens its own, so the elements of past rows do not
        // pile up during the long table.
        closeWindow(plot, 1);
    }
}

// A white sphere lit by a directional light as AppendToTrivex makes it
// draws the same picture after OK in the light's dialog as before (a light
// turned to the other side lights the sphere's other half), and about the
// same after the elevation the dialog shows is typed.
TEST_F(UntouchedOkTest, LightKeepsItsSideAfterUntouchedOk) {
    // The attribute and the ball are both made before applyAttribute names them, and the compile
    // comes last, so the first frame shows the finished scene.
    runOk("NewTrivex/N=Lit");
    runOk("AppendToTrivex/D light=Directional,name=sun");
    runOk("AppendToTrivex/D attribute=color={1,1,1,1},name=white");
    runOk("AppendToTrivex/D sphere={0.8,32,32},name=ball");
    runOk("ModifyTrivex applyAttribute=white, object=ball");
    runOk("ModifyTrivex compile");
    const std::vector<unsigned char> before = redrawnFrame();
    // Without this stop, an empty frame would pass the later comparison with zero differing bytes.
    // The check after it asks for more than a twentieth of the bytes to be drawn: in a frame of
    // 200000 bytes, more than 10000. A dark sphere would otherwise look the same before and after,
    // whichever way the light pointed.
    ASSERT_FALSE(before.empty());
    // The light lights the sphere: the picture is not the background alone.
    EXPECT_GT(drawnBytes(before), before.size() / 20);
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer(ok());
    EXPECT_EQ(run("ModifyTrivex edit={object,sun}"), 0);
    // The scene is compiled again so that the second frame draws the light as the dialog left it.
    // Comparing without this step could miss a changed light.
    runOk("ModifyTrivex compile");
    const std::vector<unsigned char> after = redrawnFrame();
    // No tolerance is given here: with nothing touched the stored light must be the same to the
    // last digit, and so must the picture.
    EXPECT_EQ(differingBytes(before, after), 0u);
    // The elevation typed as the field shows it (90: from straight above)
    // lights the same side; a light turned round would differ in about a
    // tenth of the picture.
    vorn::clearDialogScript();
    // Control 19 is the elevation field. Unlike the OK above, this answer puts text into the
    // field, so it exercises reading the angle back rather than leaving the stored direction
    // alone.
    vorn::scriptDialogAnswer(answer({{19, "90"}}));
    EXPECT_EQ(run("ModifyTrivex edit={object,sun}"), 0);
    runOk("ModifyTrivex compile");
    const std::vector<unsigned char> typed = redrawnFrame();
    // A hundredth of the bytes may differ here, where the untouched OK allowed none. For 200000
    // bytes that means fewer than 2000, far below the roughly 20000 that a light from the opposite
    // side would change.
    EXPECT_LT(differingBytes(before, typed), before.size() / 100);
}

// Slices, stacks and rings typed must be greater than 0: a typed 0 keeps
// the dialog open on its field, named in the history, and Cancel then
// leaves the object as it was; a 0 the command stored is kept by OK on the
// field as it is (FirstOkStoresNothingNewInAnyDialog), and 1 is taken.
TEST_F(UntouchedOkTest, QuadricsRefuseATypedZeroCount) {
    // The two counts in each create command differ from each other and from 1, so the expected
    // text shows which one the field changed: a sphere of 12 and 8 becomes 1 and 8 through field
    // 14, and 12 and 1 through field 15. Field 15 carries the label Stacks for the sphere and
    // cylinder but Rings for the disk, so the label is listed separately.
    const struct {
        const char* create;
        const char* caption;
        int field;
        const char* label;
        const char* taken;  // in the macro after 1 was typed
    } cases[] = {
        {"AppendToTrivex/D sphere={0.5,12,8},name=ob", "Sphere Properties", 14, "Slices",
         "sphere={0.5,1,8}"},
        {"AppendToTrivex/D sphere={0.5,12,8},name=ob", "Sphere Properties", 15, "Stacks",
         "sphere={0.5,12,1}"},
        {"AppendToTrivex/D cylinder={1,0.5,2,20,4},name=ob", "Cylinder Properties", 14, "Slices",
         "cylinder={1,0.5,2,1,4}"},
        {"AppendToTrivex/D cylinder={1,0.5,2,20,4},name=ob", "Cylinder Properties", 15, "Stacks",
         "cylinder={1,0.5,2,20,1}"},
        {"AppendToTrivex/D disk={0.25,1,16,3,90,180},name=ob", "Disk Properties", 14, "Slices",
         "disk={0.25,1,1,3,90,180}"},
        {"AppendToTrivex/D disk={0.25,1,16,3,90,180},name=ob", "Disk Properties", 15, "Rings",
         "disk={0.25,1,16,1,90,180}"},
    };
    int window = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + ", " + c.label);
        // Each case creates an object named ob, so each needs a window of its own, Q0 to Q5.
        const std::string name = "Q" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        runOk(c.create);
        const HWND plot = windowNamed(name);
        // One baseline serves all three refused texts, since each attempt ends in Cancel and must
        // leave the macro equal to it.
        const std::string before = macroOf(plot);
        // Besides a plain 0, the list has -0, which compares equal to 0, and 0.5, which is above 0
        // but less than one whole slice. A check that only asked for a positive number would let
        // 0.5 through.
        for (const char* typed : {"0", "-0", "0.5"}) {
            vorn::clearDialogScript();
            // The history is emptied for each attempt, so the message searched for below, and the
            // text printed on failure, come from this attempt alone.
            vorn::clearHistory();
            // The first answer types the text and presses OK, and the second cancels the dialog
            // that should still be open. Were the value accepted, the dialog would end on the
            // first answer and the count below would be 1 instead of 2.
            vorn::scriptDialogAnswer(answer({{c.field, typed}}));
            vorn::scriptDialogAnswer(answer({}, IDCANCEL));
            // The spy has to exist before the command runs, because the dialog is gone by the time
            // its focus is asked for. A new one per attempt keeps an earlier focus from counting
            // for this one.
            DialogSpy spy({c.field});
            EXPECT_EQ(run("ModifyTrivex edit={object,ob}"), 0);
            EXPECT_EQ(vorn::seenDialogs().size(), 2u) << typed;
            EXPECT_EQ(spy.focus(c.caption), c.field) << typed;
            // For the first case this gives Sphere Properties, Slices: "0" is, followed by a
            // space. The search ends there, so the wording of the reason may change without
            // breaking the test, but the caption, the label and the quoted text may not.
            const std::string named =
                std::string(c.caption) + ", " + c.label + ": \"" + typed + "\" is ";
            EXPECT_NE(vorn::history().find(named), std::string::npos) << named << "\n"
                                                                      << vorn::history();
            // The whole macro is compared, so a refused count that left a change in some other
            // setting would be caught as well.
            EXPECT_EQ(macroOf(plot), before) << typed;
        }
        vorn::clearDialogScript();
        // The value 1 is the smallest count that is taken, and it is typed into the same object
        // that has just been through the three refusals. One answer and one dialog seen mean that
        // OK closed it at the first press.
        vorn::scriptDialogAnswer(answer({{c.field, "1"}}));
        EXPECT_EQ(run("ModifyTrivex edit={object,ob}"), 0);
        EXPECT_EQ(vorn::seenDialogs().size(), 1u);
        // The text holds every number of the object, not just the typed one, so it also shows that
        // the others stayed: the disk must read 0.25,1,16,1,90,180 once its rings are set to 1.
        EXPECT_NE(macroOf(plot).find(c.taken), std::string::npos) << macroOf(plot);
        vorn::clearDialogScript();
        closeWindow(plot, 1);
    }
}

}  // namespace
