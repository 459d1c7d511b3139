// The command language as Vorn users drive it: AppendToTrivex,
// ModifyTrivex, GetTrivex, RemoveFromTrivex and TrivexMenu on a real plot
// window, read back through the lists' outputs and the history.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class CommandsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }

    std::string displayList() {
        runOk("GetTrivex displayList");
        return strVar("S_DisplayList");
    }
};

// Each row: commands run in order on a new window, the code of the last
// one, and the object, display and attribute names afterwards.
struct appendCase {
    std::vector<std::string> commands;
    int code;
    const char* objects;
    const char* shown;
    const char* attributes;
};

TEST_F(CommandsTest, AppendToTrivexMakesNamedItems) {
    runOk("Make/N=5 line1D");
    runOk("Make/N=(5,4) quadruples");
    runOk("Make/N=(3,3,3) cube");
    runOk("Make/N=(4,4) rotation4x4");
    runOk("Make/N=(6,3) triples");
    const appendCase cases[] = {
        {{"AppendToTrivex sphere={0.25,25,25}"}, 0, "sphere0;", "", ""},
        {{"AppendToTrivex sphere={0.25,25,25}", "AppendToTrivex sphere={0.5,10,10}"},
         0,
         "sphere0;sphere1;",
         "",
         ""},
        {{"AppendToTrivex/D box={1,2,3},name=crate"}, 0, "crate;", "crate;", ""},
        {{"AppendToTrivex line={0,0,0,1,1,1}, name=a, quad={0,0,0,1,0,0,1,1,0,0,1,0}"},
         0,
         "a;quad0;",
         "",
         ""},
        {{"AppendToTrivex box={1,1,1},name=b", "AppendToTrivex sphere={1,5,5},name=B"},
         10023,
         "b;",
         "",
         ""},
        {{"AppendToTrivex/D attribute=color={1,0,0,1}"}, 0, "", "color0;", "color0;"},
        {{"AppendToTrivex attribute lineWidth=2,name=thick"}, 0, "", "", "thick;"},
        {{"AppendToTrivex name=x"}, 10020, "", "", ""},
        {{"AppendToTrivex strFont=\"Arial\""}, 10049, "", "", ""},
        {{"AppendToTrivex surface=line1D"}, 10040, "", "", ""},
        {{"AppendToTrivex path=quadruples"}, 10039, "", "", ""},
        {{"AppendToTrivex isoSurface=quadruples"}, 10056, "", "", ""},
        {{"AppendToTrivex matrix4x4=cube"}, 10045, "", "", ""},
        {{"AppendToTrivex surface=noSuchWave"}, 10009, "", "", ""},
        {{"AppendToTrivex tetrahedron=t1, pieWedge=w1"}, 0, "t1;w1;", "", ""},
        {{"AppendToTrivex/D group,name=inner"}, 0, "inner;", "inner;", ""},
        {{"AppendToTrivex string=\"Hello\",strFont=\"Arial\",name=hi"}, 0, "hi;", "", ""},
        {{"AppendToTrivex/D freeAxesCue={0,0,0,1},name=cue, texture=skin, fog=mist"},
         0,
         "cue;skin;mist;",
         "mist;",
         ""},
        // After a list of values only NAME may follow: another keyword is
        // taken as the list's and its value stands alone; the command is
        // refused and makes nothing.
        {{"AppendToTrivex freeAxesCue={0,0,0,1}, texture=skin"}, 83, "", "", ""},
        {{"AppendToTrivex light=Positional,name=lamp, light=glow"}, 0, "lamp;glow;", "", ""},
        {{"AppendToTrivex matrix4x4=rotation4x4"}, 0, "matrix0;", "", ""},
        // A next surface or scatter is shown as a default one is, without
        // the default axes.
        {{"AppendToTrivex nextSurface=quadruples"}, 0, "surface0;", "surface0;", ""},
        {{"AppendToTrivex nextScatter=triples", "AppendToTrivex nextSurface=quadruples"},
         0,
         "scatter0;surface0;",
         "scatter0;surface0;",
         ""},
    };
    for (const appendCase& c : cases) {
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        int code = 0;
        for (const std::string& command : c.commands) code = run(command);
        EXPECT_EQ(code, c.code) << c.commands.back();
        EXPECT_EQ(objectNames(), c.objects) << c.commands.back();
        EXPECT_EQ(displayNames(), c.shown) << c.commands.back();
        EXPECT_EQ(attributeNames(), c.attributes) << c.commands.back();
    }
}

TEST_F(CommandsTest, ANinthLightFailsAndTheEightStay) {
    std::string eight;
    for (int k = 0; k < 8; ++k) {
        runOk("AppendToTrivex light=Directional,name=L" + std::to_string(k));
        eight += "L" + std::to_string(k) + ";";
    }
    EXPECT_EQ(run("AppendToTrivex light=Directional,name=L8"), 10046);
    EXPECT_EQ(objectNames(), eight);
    runOk("RemoveFromTrivex object=L3");
    runOk("AppendToTrivex light=again");
}

TEST_F(CommandsTest, LightAndFogItemsSetTheirFields) {
    runOk("AppendToTrivex light=Directional,name=lamp, fog=mist");
    runOk("ModifyTrivex light=lamp, position={1,2,3,1}, ambient={0.25,0.5,0.75,1}, liveUpdate");
    runOk("ModifyTrivex fog=mist, mode=2048, density=0.5, color={1,0,0,1}");
    EXPECT_EQ(run("ModifyTrivex light=nothing, cutoff=30"), 10034);
    EXPECT_EQ(run("ModifyTrivex fog=lamp, density=1"), 10034);
    runOk("GetTrivex objectList");
    const std::string list = strVar("S_trivexObjectList");
    for (const char* part : {"light=Positional,name=lamp", "ambient,0.25,0.5,0.75,1}", "Mode=2048",
                             "Density=0.5", "Color={1,0,0,1}"})
        EXPECT_NE(list.find(part), std::string::npos) << part << "\n" << list;
}

// ModifyTrivex's light item reads the light's own keywords, the colours
// and the spot direction inside braces only (150), and LIVEUPDATE without
// a value (which changes nothing).
TEST_F(CommandsTest, LightItemsTakeColoursAndTheDirectionInBraces) {
    runOk("AppendToTrivex light=Directional,name=lamp");
    const struct {
        const char* item;
        int code;
    } cases[] = {
        {"DIRECTION=1,2,3", 150},  {"AMBIENT=0.5,0.5,0.5,1", 150},
        {"DIRECTION={1,2,3}", 0},  {"AMBIENT={0.5,0.25,0,1}", 0},
        {"POSITION={1,1,1,1}", 0}, {"EXPONENT=3", 0},
        {"LIVEUPDATE", 0},         {"NOSUCH=1", 83},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(std::string("ModifyTrivex light=lamp, ") + c.item), c.code) << c.item;
    runOk("GetTrivex objectList");
    const std::string list = strVar("S_trivexObjectList");
    for (const char* part : {"light=Positional,name=lamp", "lamp property={ direction,1,2,3}",
                             "lamp property={ ambient,0.5,0.25,0,1}",
                             "lamp property={ position,1,1,1,1}", "lamp property={ Exponent=3}"})
        EXPECT_NE(list.find(part), std::string::npos) << part << "\n" << list;
    EXPECT_EQ(list.find("liveUpdate"), std::string::npos) << list;
}

// The position's braces may be left out, also when it ends the command;
// so may the direction's inside an object property.
TEST_F(CommandsTest, ALightsPositionWithoutBracesMayEndTheCommand) {
    runOk("AppendToTrivex light=Directional,name=L");
    runOk("ModifyTrivex light=L position=0.1,0.2,0.3,0");
    runOk("GetTrivex objectList");
    std::string list = strVar("S_trivexObjectList");
    EXPECT_NE(list.find("L property={ position,0.1,0.2,0.3,0}"), std::string::npos) << list;
    runOk("ModifyTrivex light=L position=1,2,3,0, exponent=2");
    runOk("ModifyTrivex ModifyObject=L property={direction,0,1,0}");
    runOk("ModifyTrivex ModifyObject=L property={direction=0,0,-0.5}");
    runOk("GetTrivex objectList");
    list = strVar("S_trivexObjectList");
    for (const char* part : {"L property={ position,1,2,3,0}", "L property={ direction,0,0,-0.5}",
                             "L property={ Exponent=2}"})
        EXPECT_NE(list.find(part), std::string::npos) << part << "\n" << list;
    EXPECT_NE(run("ModifyTrivex light=L position=1,2,3"), 0);
}

// A list of a fixed length holds exactly its values: one that closes early
// is the wrong data format (10025), one that does not close after them a
// bad value (3). An attribute's list may close early, read alike when the
// attribute is made and when its values are changed: the values it leaves
// out keep the kind's defaults, or the attribute's values, so a colour of
// three keeps its alpha; a value more is refused on both roads, changing
// nothing.
TEST_F(CommandsTest, ListsHoldTheirValues) {
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"ModifyTrivex setRotationMatrix={1,2,3}", 10025},
        {"ModifyTrivex setRotationMatrix={1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,5}", 3},
        {"ModifyTrivex setRotationMatrix={1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", 3},
        {"ModifyTrivex setRotationMatrix={1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}", 0},
        {"ModifyTrivex setQuaternion={0,0,1}", 10025},
        {"ModifyTrivex euler={30,0}", 10025},
        {"ModifyTrivex euler={30,0,0}", 0},
        {"AppendToTrivex attribute=color={1,0,0,1,0}", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.command), c.code) << c.command;
    // A list of constant names one too long is refused as a list of
    // numbers is, before its entry is written.
    EXPECT_EQ(run("ModifyTrivex opName=cm, operation=colorMaterial, "
                  "data={GL_FRONT,GL_DIFFUSE,GL_FRONT}"),
              3);
    EXPECT_EQ(displayNames(), "");
    runOk("AppendToTrivex attribute=color={1,0,0},name=red");
    runOk("AppendToTrivex attribute=diffuse={0.5,0.25,0,1},name=matte");
    runOk("AppendToTrivex attribute=blendFunc={GL_SRC_ALPHA},name=blend");
    runOk("AppendToTrivex attribute=color={},name=white");
    runOk("GetTrivex attributeList");
    const std::string list = strVar("S_AttributeList");
    for (const char* part : {"color={1,0,0,1},name=red", "diffuse={0.5,0.25,0,1,1032},name=matte",
                             "blendFunc={770,0},name=blend", "color={1,1,1,1},name=white"})
        EXPECT_NE(list.find(part), std::string::npos) << part << "\n" << list;

    // The same lists change the attributes' values.
    runOk("ModifyTrivex modifyAttribute={red,0.5,1,0.25,0.5}");
    const struct {
        const char* command;
        int code;
        const char* values;  // red's values after it
    } changes[] = {
        {"ModifyTrivex modifyAttribute={red,0,1,0}", 0, "color={0,1,0,0.5},name=red"},
        {"ModifyTrivex modifyAttribute={red,0.25}", 0, "color={0.25,1,0,0.5},name=red"},
        {"ModifyTrivex modifyAttribute={red}", 0, "color={0.25,1,0,0.5},name=red"},
        {"ModifyTrivex modifyAttribute={red,1,1,1,1,1}", 3, "color={0.25,1,0,0.5},name=red"},
        {"AppendToTrivex attribute=color={1,1,1,1,1},name=more", 3,
         "color={0.25,1,0,0.5},name=red"},
        {"AppendToTrivex attribute=blendFunc={GL_ONE,GL_ONE,GL_ONE},name=more", 3,
         "color={0.25,1,0,0.5},name=red"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.command);
        vorn::clearHistory();
        EXPECT_EQ(run(c.command), c.code);
        if (c.code) EXPECT_NE(vorn::history().find("holds more"), std::string::npos);
        runOk("GetTrivex attributeList");
        EXPECT_NE(strVar("S_AttributeList").find(c.values), std::string::npos)
            << strVar("S_AttributeList");
        EXPECT_EQ(strVar("S_AttributeList").find("name=more"), std::string::npos);
    }
}

// A number where a property takes a wave names no wave, and is answered
// as a name that is no wave's is: code 10009 (a bad wave), or 2
// where the property answers a missing wave so (a surface's texture
// coordinates, a colour scale's colours); the object as that name leaves
// it.
TEST_F(CommandsTest, ANumberInAWavesPlaceIsNoWave) {
    runOk("Make/O/N=(6,3) track = p + q");
    runOk("Make/O/N=(6,6) hills = p * q");
    runOk("Make/O/N=(4,4,4) vol = p + q + r");
    runOk("Make/O/N=(6,4) colors = 0.5");
    const struct {
        const char* object;
        const char* property;
        const char* colorType;  // the property that writes the wave's line
        int code = 10009;
    } rows[] = {
        {"AppendToTrivex path=track,name=o", "PATHCOLORWAVE", "pathColorType,2"},
        {"AppendToTrivex scatter=track,name=o", "COLORWAVE", "scatterColorType,2"},
        {"AppendToTrivex scatter=track,name=o", "ROTATIONWAVE", nullptr},
        {"AppendToTrivex scatter=track,name=o", "SIZEWAVE", nullptr},
        {"AppendToTrivex scatter=track,name=o", "TEXTWAVE", nullptr},
        {"AppendToTrivex scatter=track,name=o", "TYPEWAVE", nullptr},
        {"AppendToTrivex surface=hills,name=o", "SURFACECOLORWAVE", "surfaceColorType,3"},
        {"AppendToTrivex surface=hills,name=o", "LINECOLORWAVE", "lineColorType,3"},
        {"AppendToTrivex surface=hills,name=o", "TEXTURECWAVE", "textureType,2", 2},
        {"AppendToTrivex isoSurface=vol,name=o", "SURFACECOLORWAVE", "surfaceColorType,3"},
        {"AppendToTrivex isoSurface=vol,name=o", "LINECOLORWAVE", "lineColorType,3"},
        {"AppendToTrivex colorScale=o", "COLORWAVE", nullptr, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.object) + ", " + r.property);
        // The macro an object has after the property is given the value.
        auto after = [&](const std::string& value) {
            runOk("RemoveFromTrivex object=*");
            runOk(r.object);
            if (r.colorType)
                runOk(std::string("ModifyTrivex ModifyObject=o property={") + r.colorType + "}");
            const int code = run(std::string("ModifyTrivex ModifyObject=o property={") +
                                 r.property + "," + value + "}");
            EXPECT_EQ(code, r.code) << value;
            return windowMacro("Plot");
        };
        const std::string noWave = after("noSuchWave");
        EXPECT_EQ(after("1"), noWave);
        EXPECT_EQ(after("-2.5"), noWave);
    }
}

// A property change of an object inside a group scene, and a voxelgram
// drawn point by point without compiled lists, leave no diagnostic line in
// the history.
TEST_F(CommandsTest, GroupChangesAndVoxelPointsLeaveNoDiagnostics) {
    runOk("AppendToTrivex/D group,name=g");
    runOk("ModifyTrivex currentGroupObject=\"g\"");
    runOk("AppendToTrivex/D sphere={0.5,10,10},name=s");
    vorn::clearHistory();
    runOk("ModifyTrivex ModifyObject=s property={RADIUS,0.25}");
    runOk("ModifyTrivex currentGroupObject=\"::\"");
    runOk("Make/O/N=(4,4,4) vol = p+q+r");
    runOk("AppendToTrivex/D voxelgram=vol,name=v");
    runOk("ModifyTrivex ModifyObject=v property={VALUERGBA,0,3,1,0,0,1}");
    runOk("ModifyTrivex listMode=0");
    runOk("ModifyTrivex stopRotation");
    const std::string history = vorn::history();
    EXPECT_EQ(history.find("BUG"), std::string::npos) << history;
    EXPECT_EQ(history.find("openGL reports"), std::string::npos) << history;
}

TEST_F(CommandsTest, NewGroupNamesItselfInAString) {
    runOk("AppendToTrivex newGroup");
    EXPECT_EQ(strVar("S_NewGroupName"), "group0");
    runOk("AppendToTrivex newGroup");
    EXPECT_EQ(strVar("S_NewGroupName"), "group1");
    EXPECT_EQ(objectNames(), "group0;group1;");
}

TEST_F(CommandsTest, CommandsWithoutTheirWindowFail) {
    EXPECT_EQ(run("ModifyTrivex/N=NoSuchWindow stopRotation"), 10061);
    EXPECT_EQ(run("AppendToTrivex/N=NoSuchWindow sphere={1,5,5}"), 10061);
    runOk("ModifyTrivex/Z/N=NoSuchWindow stopRotation");
    EXPECT_EQ(numVar("Trivex_Error"), 10061);
    ASSERT_EQ(closeWindow(windowNamed("Plot"), 1), 0);
    EXPECT_EQ(run("ModifyTrivex stopRotation"), 10041);
    EXPECT_EQ(run("AppendToTrivex sphere={1,5,5}"), 10041);
}

// Each row: a ModifyTrivex command on a window that shows ball, cube and
// the attribute red; its code; the display list's names afterwards.
struct modifyCase {
    const char* command;
    int code;
    const char* shown;
};

TEST_F(CommandsTest, ModifyTrivexWritesDisplayEntries) {
    const modifyCase cases[] = {
        {"ModifyTrivex operation=translate,data={1,0,0}", 0, "ball;red;cube;translate;"},
        {"ModifyTrivex operation=translate", 10059, "ball;red;cube;"},
        {"ModifyTrivex data={1,2,3}", 10025, "ball;red;cube;"},
        {"ModifyTrivex operation=noSuchOperation", 10027, "ball;red;cube;"},
        {"ModifyTrivex opName=there, operation=scale, data={2,2,2}", 0, "ball;red;cube;there;"},
        {"ModifyTrivex operation=pushMatrix", 0, "ball;red;cube;pushMatrix;"},
        {"ModifyTrivex operation=enable, data=GL_BLEND", 0, "ball;red;cube;enable;"},
        {"ModifyTrivex setDisplayList=0, object=cube", 0, "cube;red;cube;"},
        {"ModifyTrivex insertDisplayList=0, object=cube", 0, "cube;ball;red;cube;"},
        {"ModifyTrivex attribute=red", 0, "ball;red;cube;red;"},
        {"ModifyTrivex applyAttribute=red, object=ball", 0, "ball;red;cube;"},
        {"ModifyTrivex setOuterBox={0,1,0,1,1,0}", 10073, "ball;red;cube;"},
        {"ModifyTrivex setOuterBox={0,1,0,1,0,1}", 0, "ball;red;cube;"},
        {"ModifyTrivex property={radius,2}", 10042, "ball;red;cube;"},
        {"ModifyTrivex clearDisplayList", 0, ""},
        {"ModifyTrivex noSuchKeyword", 83, "ball;red;cube;"},
        {"ModifyTrivex setObjectName={ball,cube}", 10023, "ball;red;cube;"},
        {"ModifyTrivex setObjectName={nothing,other}", 10034, "ball;red;cube;"},
        {"ModifyTrivex setObjectName={,other}", 10042, "ball;red;cube;"},
        {"ModifyTrivex setObjectName={\"\",other}", 10042, "ball;red;cube;"},
        {"ModifyTrivex setObjectName={\"ball\",globe}", 0, "globe;red;cube;"},
        {"ModifyTrivex setObjectName={ball,globe}", 0, "globe;red;cube;"},
        {"ModifyTrivex setAttributeName={red,crimson}", 0, "ball;crimson;cube;"},
        {"ModifyTrivex threading=0, clearDisplayList", 0, "ball;red;cube;"},
    };
    for (const modifyCase& c : cases) {
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk("AppendToTrivex/D sphere={1,8,8},name=ball");
        runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
        runOk("AppendToTrivex/D box={1,1,1},name=cube");
        EXPECT_EQ(run(c.command), c.code) << c.command;
        EXPECT_EQ(displayNames(), c.shown) << c.command;
    }
}

TEST_F(CommandsTest, DisplayEntriesCarryTheirValues) {
    runOk("AppendToTrivex sphere={1,8,8},name=ball");
    runOk("AppendToTrivex attribute=color={1,0,0,1},name=red");
    runOk("ModifyTrivex operation=translate,data={1,0.1,-3}");
    runOk("ModifyTrivex applyAttribute=red, object=ball");
    runOk("ModifyTrivex opName=blend, operation=enable, data=GL_BLEND");
    runOk("ModifyTrivex modifyAttribute={red,0,1,0,0.5}");
    const std::string list = displayList();
    EXPECT_NE(list.find("operation=translate, data={1,0.1,-3}"), std::string::npos) << list;
    EXPECT_NE(list.find("opName=blend, operation=enable, data=3042"), std::string::npos) << list;
    runOk("GetTrivex objectAttributeList=ball");
    EXPECT_EQ(strVar("S_objectAttributeList"), "red;");
    runOk("GetTrivex attributeList");
    EXPECT_NE(strVar("S_AttributeList").find("color={0,1,0,0.5},name=red"), std::string::npos)
        << strVar("S_AttributeList");
}

TEST_F(CommandsTest, GroupsTakeCommandsThatBeginWithTheirKeywords) {
    runOk("AppendToTrivex group,name=inner");
    runOk("ModifyTrivex currentGroupObject=\"inner\"");
    runOk("GetTrivex curGroup");
    EXPECT_EQ(strVar("S_GroupName"), "inner");
    runOk("AppendToTrivex box={1,1,1},name=box0");
    runOk("ModifyTrivex object=box0");
    EXPECT_EQ(displayNames(), "box0;");
    // The first keyword decides: EULER addresses the window, and so does
    // the object entry after it.
    runOk("ModifyTrivex euler={30,0,0}, object=box0");
    EXPECT_EQ(displayNames(), "box0;");
    runOk("ModifyTrivex currentGroupObject=\"::\"");
    runOk("GetTrivex curGroup");
    EXPECT_EQ(strVar("S_GroupName"), "");
    EXPECT_EQ(displayNames(), "box0;");
    EXPECT_EQ(objectNames(), "inner;");
    EXPECT_EQ(run("ModifyTrivex currentGroupObject=\"nothing\""), 10063);
}

TEST_F(CommandsTest, RemovingAnObjectLeavesEntriesOfTheSameName) {
    runOk("AppendToTrivex/D sphere={1,8,8},name=same");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=same");
    runOk("ModifyTrivex opName=same, operation=pushMatrix");
    runOk("AppendToTrivex/D box={1,1,1},name=other");
    runOk("RemoveFromTrivex object=same");
    EXPECT_EQ(objectNames(), "other;");
    EXPECT_EQ(displayNames(), "same;same;other;");
    EXPECT_EQ(attributeNames(), "same;");
    runOk("RemoveFromTrivex displayItem=same");
    EXPECT_EQ(displayNames(), "other;");
    EXPECT_EQ(run("RemoveFromTrivex displayItemNumber=5"), 10030);
}

TEST_F(CommandsTest, GetTrivexAnswers) {
    runOk("GetTrivex constant=\"GL_BLEND\"");
    EXPECT_NE(vorn::history().find("GL Value=3042\r"), std::string::npos) << vorn::history();
    EXPECT_EQ(run("GetTrivex constant=\"XY_BLEND\""), 10032);
    runOk("AppendToTrivex sphere={1,8,8},name=ball");
    runOk("GetTrivex objectItemExists=BALL");
    EXPECT_EQ(numVar("V_Flag"), 1);
    runOk("GetTrivex objectItemExists=none");
    EXPECT_EQ(numVar("V_Flag"), 0);
    runOk("GetTrivex userBoxLimits");
    EXPECT_TRUE(std::isnan(numVar("TrivexBoxXmin")));
    runOk("ModifyTrivex setOuterBox={-1,2,-3,4,-5,6.5}");
    runOk("GetTrivex userBoxLimits");
    EXPECT_EQ(numVar("TrivexBoxXmin"), -1);
    EXPECT_EQ(numVar("TrivexBoxZmax"), 6.5);
    runOk("ModifyTrivex userString={MyKey,\"abc\"}");
    runOk("GetTrivex userString=MYKEY");
    EXPECT_EQ(strVar("S_TrivexUserString"), "abc");
    runOk("GetTrivex trivexName");
    EXPECT_EQ(strVar("S_TrivexName"), "Plot");
    EXPECT_EQ(run("GetTrivex/N=NoSuchWindow trivexName"), 10066);
}

// A limit that is no number, an infinity or beyond single precision (the
// box's own) leaves no box: it is refused as an inverted box is, and the
// box set before stays.
TEST_F(CommandsTest, OuterBoxLimitsMustBeFiniteNumbers) {
    runOk("ModifyTrivex setOuterBox={-1,2,-3,4,-5,6.5}");
    // (A NaN is written -NaN on a command line, an infinity -Inf or 1e999.)
    const char* const refused[] = {
        "ModifyTrivex setOuterBox={-NaN,1,0,1,0,1}",  "ModifyTrivex setOuterBox={0,1,0,-NaN,0,1}",
        "ModifyTrivex setOuterBox={-Inf,1,0,1,0,1}",  "ModifyTrivex setOuterBox={0,1,0,1,0,1e999}",
        "ModifyTrivex setOuterBox={0,1e39,0,1,0,1}",  "ModifyTrivex setOuterBox={0,1e-50,0,1,0,1}",
        "ModifyTrivex setOuterBox={0,1,-1e39,1,0,1}",
    };
    for (const char* command : refused) {
        EXPECT_EQ(run(command), 10073) << command;
        runOk("GetTrivex userBoxLimits");
        const double box[6] = {numVar("TrivexBoxXmin"), numVar("TrivexBoxXmax"),
                               numVar("TrivexBoxYmin"), numVar("TrivexBoxYmax"),
                               numVar("TrivexBoxZmin"), numVar("TrivexBoxZmax")};
        const double before[6] = {-1, 2, -3, 4, -5, 6.5};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], before[i]) << command << " limit " << i;
    }
}

// Limits, positions and sizes that are no finite number (NaN, an
// infinity, or beyond single precision where the value is kept in it) are
// refused as each keyword refuses a value out of its range, or as a bad
// parameter where it has no range; nothing of the window changes, so its
// macro stays the same (a "nan" in it would not read back).
TEST_F(CommandsTest, LimitsPositionsAndSizesMustBeFiniteNumbers) {
    runOk("Make/O/N=(5,4) m = p * q");
    runOk("Make/O/N=(4,3) xyz = p + q");
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    runOk("AppendToTrivex axes=CustomAxis,name=cax");
    runOk("AppendToTrivex colorScale=cs");
    runOk("ModifyTrivex ModifyObject=cs property={MinRGBA,-1,0.5,0.5,0.5,1}");
    runOk("AppendToTrivex surface=m,name=s");
    runOk("AppendToTrivex scatter=xyz,name=sc");
    runOk("AppendToTrivex path=xyz,name=pa");
    runOk("ModifyTrivex zoomLevel=1.5");
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"ModifyTrivex ModifyObject=ax,property={-1,axisRange,0,0,-NaN,1,1,1}", 10067},
        {"ModifyTrivex ModifyObject=ax,property={3,axisRange,0,0,0,1e999,1,1}", 10067},
        {"ModifyTrivex ModifyObject=cax,property={0,axisMinValue,-Inf}", 10067},
        {"ModifyTrivex ModifyObject=cax,property={0,axisMaxValue,-NaN}", 10067},
        {"ModifyTrivex ModifyObject=cs property={position,0,0,-NaN,0,0,1}", 823},
        {"ModifyTrivex ModifyObject=cs property={position,0,0,-1,0,1e39,1}", 823},
        {"ModifyTrivex ModifyObject=cs property={MinRGBA,-NaN,0,0,0,1}", 823},
        {"ModifyTrivex ModifyObject=cs property={MaxRGBA,1e999,0,0,0,1}", 823},
        {"ModifyTrivex ModifyObject=cs property={offset,0,-Inf,0}", 823},
        {"ModifyTrivex ModifyObject=cs property={scale,1,1e39,1}", 823},
        {"ModifyTrivex ModifyObject=cs property={width,1e999}", 823},
        {"ModifyTrivex ModifyObject=cs property={tickMarks,0,-Inf,5}", 823},
        {"ModifyTrivex ModifyObject=cs property={depth,1e999}", 823},
        {"ModifyTrivex ModifyObject=s property={surfaceMinRGBA,-NaN,0,0,0,1}", 10067},
        {"ModifyTrivex ModifyObject=s property={lineMaxRGBA,-Inf,0,0,0,1}", 10067},
        {"ModifyTrivex ModifyObject=sc property={MinRGBA,1e999,0,0,0,1}", 10067},
        {"ModifyTrivex ModifyObject=pa property={MaxRGBA,-NaN,0,0,0,1}", 10067},
        {"ModifyTrivex zoomLevel=-NaN", 10067},
        {"ModifyTrivex zoomLevel=1e999", 10067},
    };
    const HWND window = windowNamed("Plot");
    for (const auto& c : cases) {
        const std::string before = macroOf(window);
        EXPECT_EQ(run(c.command), c.code) << c.command;
        EXPECT_EQ(macroOf(window), before) << c.command;
    }
}

TEST_F(CommandsTest, ExportTrivexReadsItsFlags) {
    EXPECT_EQ(run("ExportTrivex/X"), 9);
    EXPECT_EQ(run("ExportTrivex/P"), 11);
    // The flags are read; without a keyword there is nothing to export.
    EXPECT_EQ(run("ExportTrivex/P=nothing/O/Q=0"), 10062);
}

TEST_F(CommandsTest, UserMenuItemsStopAtThirtyTwo) {
    runOk("TrivexMenu appendItem={Spin,\"Spin it\",\"Print 1\"}");
    runOk("TrivexMenu appendItem={spin,\"Spin again\",\"Print 2\"}");
    for (int k = 1; k < 32; ++k)
        runOk("TrivexMenu appendItem={item" + std::to_string(k) + ",\"Item\",\"Print 3\"}");
    EXPECT_EQ(run("TrivexMenu appendItem={item32,\"Item\",\"Print 3\"}"), 10068);
    runOk("TrivexMenu deleteItem=NoSuchItem");
    runOk("TrivexMenu deleteItem=item31");
    runOk("TrivexMenu appendItem={item32,\"Item\",\"Print 3\"}");
    EXPECT_EQ(run("TrivexMenu noSuchKeyword=1"), 83);
    for (int k = 1; k <= 32; ++k) run("TrivexMenu deleteItem=item" + std::to_string(k));
    runOk("TrivexMenu deleteItem=spin");
}

}  // namespace
