// Windows as the previous build's writer saved them, with values that the
// later strictness refused: counts above what a draw does, a tick count of
// 0, zooms beyond 128 and below 0, a colour scale's tick count that sets
// its bar's range, texture sides beyond GL's largest, and values that name
// no GL constant or mode of their field (or a spot, attenuation, fog
// density or width that GL holds to a range). Each window, reopened in a
// fresh host, rebuilds to its end without an error and draws without a
// word from GL; what it keeps is written back, and its macro replays to
// itself.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The waves the windows draw from; a reopened experiment brings them.
const char* const kWaves[] = {
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(4,4,4) skinPixels = p / 4",
};

struct savedWindow {
    const char* name;
    std::vector<const char*> lines;   // between startRecMacro and the last lines
    std::vector<const char*> kept;    // texts the rebuilt window's macro holds
    std::vector<const char*> passed;  // texts it no longer holds
    const char* notice;               // a text of the history of the rebuild, or null
};

const savedWindow kSavedWindows[] = {
    {"Ticks",
     {"\tAppendToTrivex Axes=boxAxes,name=ax",
      // The manual walk left 0 for an axis whose tick lies outside its
      // range, and the writer wrote it.
      "\tModifyTrivex ModifyObject=ax,property={0,tickmarkType,1}",
      "\tModifyTrivex ModifyObject=ax,property={-1,canonicalTick,50}",
      "\tModifyTrivex ModifyObject=ax,property={-1,ticks,3}",
      "\tModifyTrivex ModifyObject=ax,property={0,numTicks,0}",
      "\tModifyTrivex ModifyObject=ax,property={1,numTicks,250}",
      "\tModifyTrivex ModifyObject=ax,property={0,gridType,43}",
      "\tModifyTrivex ModifyObject=ax,property={0,gridLinesColor,0,0,0,1}",
      "\tModifyTrivex ModifyObject=ax,property={0,gridPrimaryCount,5000}",
      "\tModifyTrivex ModifyObject=ax,property={0,gridSecondaryCount,100000}",
      "\tModifyTrivex setDisplayList=0, object=ax"},
     {"{0,numTicks,0}", "{1,numTicks,250}", "{0,gridPrimaryCount,5000}",
      "{0,gridSecondaryCount,100000}", "setDisplayList=0, object=ax"},
     {},
     nullptr},
    {"Quadrics",
     {"\tAppendToTrivex sphere={1,2000,25},name=ball",
      "\tAppendToTrivex cylinder={1,0.5,2,25,1500},name=can",
      "\tAppendToTrivex disk={0,1,1001,5000,0,360},name=plate",
      // Counts the previous build kept from a creation list as given.
      "\tAppendToTrivex sphere={1,-5,-5},name=inward",
      "\tAppendToTrivex sphere={1,-2147483648,-2147483648},name=unset",
      "\tAppendToTrivex pieWedge=wedge",
      "\tModifyTrivex ModifyObject=wedge property={ slices,20000}",
      "\tModifyTrivex setDisplayList=0, object=ball", "\tModifyTrivex setDisplayList=1, object=can",
      "\tModifyTrivex setDisplayList=2, object=plate",
      "\tModifyTrivex setDisplayList=3, object=wedge"},
     {"sphere={1,2000,25},name=ball", "cylinder={1,0.5,2,25,1500},name=can",
      "disk={0,1,1001,5000,0,360},name=plate", "sphere={1,25,25},name=inward",
      "sphere={1,25,25},name=unset", " slices,20000}", "setDisplayList=3, object=wedge"},
     {},
     nullptr},
    {"ZoomedOut",
     {"\tAppendToTrivex box={1,1,1},name=crate", "\tModifyTrivex setDisplayList=0, object=crate",
      "\tModifyTrivex zoomLevel=256.000000"},
     {"zoomLevel=256"},
     {},
     nullptr},
    {"Mirrored",
     {"\tAppendToTrivex box={1,1,1},name=crate", "\tModifyTrivex setDisplayList=0, object=crate",
      "\tModifyTrivex zoomLevel=-2.000000"},
     {"zoomLevel=-2"},
     {},
     nullptr},
    {"Scale",
     {"\tAppendToTrivex colorScale=cs",
      "\tModifyTrivex ModifyObject=cs property={ tickMarks,0.000000,1.000000,255}",
      "\tModifyTrivex setDisplayList=0, object=cs"},
     {" tickMarks,0,1,255}"},
     {},
     nullptr},
    {"Textured",
     {"\tAppendToTrivex texture=skin", "\tModifyTrivex ModifyObject=skin property={ WIDTH,20000}",
      "\tModifyTrivex ModifyObject=skin property={ HEIGHT,32768}",
      "\tAppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
      "\tModifyTrivex setDisplayList=0, object=skin", "\tModifyTrivex setDisplayList=1, object=qd"},
     // The sides are the data's: GL draws them sampled down.
     {" WIDTH,20000}", " HEIGHT,32768}", "setDisplayList=1, object=qd"},
     {},
     nullptr},
    {"NoSuchGL",
     {"\tAppendToTrivex sphere={1,12,7},name=ball",
      "\tModifyTrivex modifyObject=ball property={colorMaterialBack,16}",
      "\tModifyTrivex modifyObject=ball property={colorMaterialFront,4609}",
      "\tAppendToTrivex Axes=boxAxes,name=ax",
      "\tModifyTrivex ModifyObject=ax,property={-1,volumeGrids,7}",
      "\tModifyTrivex ModifyObject=ax,property={1,volumeGridsLineWidth,-1}",
      // A width that single precision holds as 0.
      "\tModifyTrivex ModifyObject=ax,property={2,volumeGridsLineWidth,1e-300}",
      "\tModifyTrivex ModifyObject=ax,property={3,gridType,33}",
      "\tModifyTrivex ModifyObject=ax,property={3,gridLineWidth,0}",
      "\tModifyTrivex ModifyObject=ax,property={-1,lineWidth,-2}",
      "\tAppendToTrivex Surface=root:m,name=s1",
      "\tModifyTrivex ModifyObject=s1 property={ srcMode,-37}", "\tAppendToTrivex texture=skin",
      "\tModifyTrivex ModifyObject=skin property={ ENVMODE,8}",
      "\tModifyTrivex setDisplayList=0, opName=winding, operation=FrontFace, data=1e+308",
      "\tModifyTrivex setDisplayList=1, object=ball", "\tModifyTrivex setDisplayList=2, object=ax",
      "\tModifyTrivex setDisplayList=3, object=s1", "\tModifyTrivex setDisplayList=4, object=skin"},
     // The entry keeps its value as saved, and no draw issues it.
     {"colorMaterialFront,4609}", "opName=winding, operation=FrontFace, data=1e+308",
      "setDisplayList=4, object=skin"},
     {"colorMaterialBack", "volumeGridsLineWidth,-1", "volumeGridsLineWidth,0", "gridLineWidth,0",
      "lineWidth,-2", "srcMode,-37", "ENVMODE"},
     "colorMaterialBack 16 is no value GL takes there; it is passed over."},
    {"NoSuchGLEither",
     {"\tAppendToTrivex texture=skin",
      "\tModifyTrivex ModifyObject=skin property={ DIM,3}",
      "\tModifyTrivex ModifyObject=skin property={ WRAPSMODE,5}",
      "\tModifyTrivex ModifyObject=skin property={ WRAPTMODE,10}",
      "\tModifyTrivex ModifyObject=skin property={ MAGMODE,9984}",
      "\tModifyTrivex ModifyObject=skin property={ MINMODE,1}",
      "\tModifyTrivex ModifyObject=skin property={ SGENMODE,5}",
      "\tModifyTrivex ModifyObject=skin property={ TGENMODE,-1}",
      "\tAppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
      "\tAppendToTrivex light=Directional,name=lamp",
      "\tModifyTrivex light=lamp property={ Exponent=-2}",
      "\tModifyTrivex light=lamp property={ CutOff=100}",
      "\tModifyTrivex light=lamp property={ constAttenuation=-1}",
      "\tModifyTrivex light=lamp property={ position,0.000000,0.000000,1.000000,0.000000}",
      "\tAppendToTrivex fog=mist",
      "\tModifyTrivex fog=mist  Mode=5",
      "\tModifyTrivex fog=mist  Density=-1.000000",
      "\tAppendToTrivex attribute lineWidth=0, name=lineWidth0",
      "\tAppendToTrivex attribute pointSize=0, name=pointSize0",
      "\tModifyTrivex setDisplayList=0, object=skin",
      "\tModifyTrivex setDisplayList=1, object=qd",
      "\tModifyTrivex setDisplayList=2, object=lamp",
      "\tModifyTrivex setDisplayList=3, object=mist",
      "\tModifyTrivex setDisplayList=4, attribute=lineWidth0",
      "\tModifyTrivex setDisplayList=5, attribute=pointSize0",
      "\tModifyTrivex setDisplayList=6, opName=mode, operation=matrixMode, data=7",
      "\tModifyTrivex setDisplayList=7, opName=enable, operation=enable, data=7",
      "\tModifyTrivex setDisplayList=8, opName=disable, operation=disable, data=1",
      "\tModifyTrivex setDisplayList=9, opName=clear, operation=clear, data=8",
      "\tModifyTrivex setDisplayList=10, opName=follow, operation=colorMaterial, data={1,0}",
      "\tModifyTrivex setDisplayList=11, opName=Hint, operation=Hint, data={7,7}",
      "\tModifyTrivex setDisplayList=12, opName=LightModel, operation=LightModel, "
      "data={7,1,0,1,0}",
      "\tModifyTrivex setDisplayList=13, opName=ShadingModel, operation=ShadingModel, data=5",
      "\tModifyTrivex setDisplayList=14, object=qd"},
     // The entries and attributes keep their values as saved, and no draw
     // issues them.
     {"AppendToTrivex texture=skin", "lineWidth=0, name=lineWidth0", "pointSize=0, name=pointSize0",
      "  Mode=9729", "opName=mode, operation=matrixMode, data=7\r",
      "opName=enable, operation=enable, data=7\r", "opName=disable, operation=disable, data=1\r",
      "opName=clear, operation=clear, data=8\r",
      "opName=follow, operation=colorMaterial, data={1,0}",
      "opName=Hint, operation=Hint, data={7,7}",
      "opName=LightModel, operation=LightModel, data={7,1,0,1,0}",
      "opName=ShadingModel, operation=ShadingModel, data=5\r", "setDisplayList=14, object=qd"},
     {" DIM,", "WRAPSMODE", "WRAPTMODE", "MAGMODE", "MINMODE", "SGENMODE", "TGENMODE", "Exponent",
      "CutOff", "constAttenuation", "Density=-1"},
     "matrixMode 7 is no value GL takes there; it is passed over."},
};

// The window's macro as the writer frames it.
std::string macroText(const savedWindow& w) {
    std::string text = std::string("Window ") + w.name + "() : TrivexPlot\r";
    text += "\tPauseUpdate; Silent 1\t// Building Trivex 6 window...\r\r";
    text += "\t// Do nothing if the Trivex ZUL is not available.\r";
    text += "\tif(exists(\"NewTrivex\")!=4)\r\t\tDoAlert 0, \"Trivex ZUL must be installed\"\r";
    text += "\t\treturn\r\tendif\r\r";
    text += std::string("\tNewTrivex/N=") + w.name + "/T=\"" + w.name + "\"\r";
    text += "\tModifyTrivex startRecMacro\r";
    text += "\tMoveWindow 15,22.25,311,229.75 \r";
    for (const char* line : w.lines) text += std::string(line) + "\r";
    text += "\tModifyTrivex SETQUATERNION={0,0,0,1}\r";
    text += "\tModifyTrivex autoscaling=1\r";
    text += "\tModifyTrivex currentGroupObject=\"\"\r";
    text += "\tModifyTrivex compile\r\r";
    text += "\tModifyTrivex endRecMacro\r";
    text += "End\r\r";
    text += std::string(w.name) + "()\r";
    return text;
}

class SavedWindowsTest : public TrivexTest {
protected:
    void freshHostWithWaves() {
        freshHost();
        for (const char* c : kWaves) runOk(c);
    }

    // Writes the text as an experiment file and opens it in this host.
    int openExperiment(const std::string& text) {
        const std::string path = vorn::executableFolder() + "saved-windows.vorn";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return -1;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return loadMacroFile(path);
    }
};

TEST_F(SavedWindowsTest, WindowsThePreviousBuildSavedReopenAsTheyWere) {
    for (const savedWindow& w : kSavedWindows) {
        SCOPED_TRACE(w.name);
        freshHostWithWaves();
        vorn::clearHistory();
        const int opened = openExperiment(macroText(w));
        EXPECT_EQ(opened, 0) << vorn::commandErrorText(opened) << "\n" << vorn::history();
        if (opened != 0 || !windowNamed(w.name)) continue;
        if (w.notice)
            EXPECT_NE(vorn::history().find(w.notice), std::string::npos) << vorn::history();
        // The rebuild reached its end: endRecMacro let the window draw.
        vorn::clearHistory();
        runOk(std::string("ModifyTrivex/N=") + w.name + " update=0");
        const std::string drawn = vorn::history();
        EXPECT_EQ(drawn.find("openGL reports error"), std::string::npos) << drawn;
        EXPECT_EQ(drawn.find("Bad surface source mode"), std::string::npos) << drawn;

        const std::string written = windowMacro(w.name);
        for (const char* text : w.kept)
            EXPECT_NE(written.find(text), std::string::npos) << text << "\n" << written;
        for (const char* text : w.passed)
            EXPECT_EQ(written.find(text), std::string::npos) << text << "\n" << written;

        // Saved again and reopened, the window writes the same macro.
        const std::string path = saveWindowMacros("saved-windows-again.vorn", {w.name});
        freshHostWithWaves();
        const int reopened = loadMacroFile(path);
        EXPECT_EQ(reopened, 0) << vorn::commandErrorText(reopened) << "\n" << vorn::history();
        if (reopened == 0) EXPECT_EQ(windowMacro(w.name), written);
    }
}

}  // namespace
