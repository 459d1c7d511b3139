// Every setting the scene passes to GL as one of GL's constants (or as a
// number GL holds to a range): a value that GL does not take there is
// passed over with a line in the history, the setting keeping what it had,
// so that no draw and no export of the window makes GL refuse a call.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trivextest;

const char* const kScene[] = {
    "NewTrivex/N=Taken/W=(20,20,260,220)",
    "AppendToTrivex/D sphere={0.5,16,16},name=ball",
    "AppendToTrivex/D texture=skin",
    "AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
    "AppendToTrivex/D light=Positional,name=lamp",
    "AppendToTrivex/D fog=mist",
    "Make/O/N=(12,3) track = sin(p / 2 + q)",
    "Make/O/N=(8,8) hills = sin(p / 3) * cos(q / 3)",
    "Make/O/N=(6,6,6) vol = (p - 2.5)^2 + (q - 2.5)^2 + (r - 2.5)^2",
    "AppendToTrivex/D path=track,name=trail",
    "ModifyTrivex ModifyObject=trail property={lineWidthType,1}",
    "AppendToTrivex/D ribbon=track,name=band",
    "ModifyTrivex ModifyObject=band property={lineWidthType,1}",
    // Points in the size the width gives.
    "AppendToTrivex/D surface=hills,name=land",
    "ModifyTrivex ModifyObject=land property={lineWidthType,1}",
    "ModifyTrivex ModifyObject=land property={fillMode,4}",
    "AppendToTrivex/D isoSurface=vol,name=shell",
    "ModifyTrivex ModifyObject=shell property={isoValue,3}",
    "ModifyTrivex ModifyObject=shell property={lineWidthType,1}",
    "ModifyTrivex ModifyObject=shell property={fillMode,7}",
    "AppendToTrivex/D voxelgram=vol,name=cells",
    "AppendToTrivex/D scatter=track,name=dots",
    "ModifyTrivex ModifyObject=dots property={DROPLINES,7}",
    "AppendToTrivex/D colorScale=scale",
    // Point markers of a size GL refuses, which the scatter keeps (a size
    // of 0 scales its other markers to nothing): no points are drawn.
    "Make/O/N=(12,3) sizes = mod(p, 2) * 3",
    "AppendToTrivex/D scatter=track,name=specks",
    "ModifyTrivex ModifyObject=specks property={Shape,1}",
    "ModifyTrivex ModifyObject=specks property={size,0}",
    "AppendToTrivex/D scatter=track,name=grains",
    "ModifyTrivex ModifyObject=grains property={Shape,1}",
    "ModifyTrivex ModifyObject=grains property={SIZEWAVE,sizes}",
    "ModifyTrivex ModifyObject=grains property={sizeType,1}",
};

struct setting {
    const char* taken;    // a command that sets a value GL takes, or null
    const char* refused;  // the same setting with a value GL does not take
    const char* kept;     // what the window's macro writes afterwards
    const char* note;     // how the history names the value passed over
};

const char* const kPassedOver = " is no value GL takes there; it is passed over.";

const setting kSettings[] = {
    // The texture's parameters.
    {"ModifyTrivex ModifyObject=skin property={DIM,GL_TEXTURE_1D}",
     "ModifyTrivex ModifyObject=skin property={DIM,3}", " DIM,3552}", "DIM 3"},
    {"ModifyTrivex ModifyObject=skin property={WRAPSMODE,GL_CLAMP}",
     "ModifyTrivex ModifyObject=skin property={WRAPSMODE,5}", " WRAPSMODE,10496}", "WRAPSMODE 5"},
    // GL_CLAMP_TO_EDGE.
    {"ModifyTrivex ModifyObject=skin property={WRAPTMODE,33071}",
     "ModifyTrivex ModifyObject=skin property={WRAPTMODE,10}", " WRAPTMODE,33071}", "WRAPTMODE 10"},
    // A minification filter that magnification has not.
    {"ModifyTrivex ModifyObject=skin property={MAGMODE,GL_NEAREST}",
     "ModifyTrivex ModifyObject=skin property={MAGMODE,GL_NEAREST_MIPMAP_NEAREST}",
     " MAGMODE,9728}", "MAGMODE 9984"},
    {"ModifyTrivex ModifyObject=skin property={MINMODE,GL_LINEAR_MIPMAP_LINEAR}",
     "ModifyTrivex ModifyObject=skin property={MINMODE,1}", " MINMODE,9987}", "MINMODE 1"},
    {"ModifyTrivex ModifyObject=skin property={ENVMODE,GL_DECAL}",
     "ModifyTrivex ModifyObject=skin property={ENVMODE,8}", " ENVMODE,8449}", "ENVMODE 8"},
    // 0 generates no coordinate (the one-dimensional texture's S here).
    {"ModifyTrivex ModifyObject=skin property={SGENMODE,0}",
     "ModifyTrivex ModifyObject=skin property={SGENMODE,5}", " SGENMODE,0}", "SGENMODE 5"},
    {"ModifyTrivex ModifyObject=skin property={TGENMODE,GL_EYE_LINEAR}",
     "ModifyTrivex ModifyObject=skin property={TGENMODE,-1}", " TGENMODE,9216}", "TGENMODE -1"},
    // The fog's.
    {"ModifyTrivex fog=mist Mode=2048", "ModifyTrivex fog=mist Mode=5", "  Mode=2048", "Mode 5"},
    {"ModifyTrivex fog=mist Density=0.5", "ModifyTrivex fog=mist Density=-1", "  Density=0.5",
     "Density -1"},
    // The light's spot and attenuations.
    {"ModifyTrivex light=lamp CutOff=45", "ModifyTrivex light=lamp CutOff=100", " CutOff=45}",
     "CutOff 100"},
    {nullptr, "ModifyTrivex light=lamp CutOff=-1", " CutOff=45}", "CutOff -1"},
    {"ModifyTrivex light=lamp Exponent=10", "ModifyTrivex light=lamp Exponent=-2", " Exponent=10}",
     "Exponent -2"},
    {nullptr, "ModifyTrivex light=lamp Exponent=129", " Exponent=10}", "Exponent 129"},
    {"ModifyTrivex light=lamp constAttenuation=2", "ModifyTrivex light=lamp constAttenuation=-1",
     " constAttenuation=2}", "constAttenuation -1"},
    {"ModifyTrivex light=lamp linearAttenuation=0.5",
     "ModifyTrivex light=lamp property={linearAttenuation=-0.5}", " linearAttenuation=0.5}",
     "linearAttenuation -0.5"},
    {"ModifyTrivex light=lamp quadraticAttenuation=0.25",
     "ModifyTrivex light=lamp quadraticAttenuation=-0.001", " quadraticAttenuation=0.25}",
     "quadraticAttenuation -0.001"},
    // Attributes: a width or size that GL's single precision holds as 0
    // too; a new attribute and one given new values keep it as given (it
    // passes the attribute's check), and no draw issues it.
    {"AppendToTrivex/D attribute lineWidth=2, name=lw", "ModifyTrivex modifyAttribute={lw,0}",
     "lineWidth=0, name=lw", "lineWidth 0"},
    {"AppendToTrivex/D attribute pointSize=3, name=ps", "ModifyTrivex modifyAttribute={ps,1e-300}",
     "pointSize=1e-300, name=ps", "pointSize 1e-300"},
    {nullptr, "AppendToTrivex/D attribute lineWidth=0, name=lwNew", "lineWidth=0, name=lwNew",
     "lineWidth 0"},
    // Objects' widths and sizes that single precision holds as 0. A width
    // or size of 0 is kept, and draws nothing of what it is the width of.
    {"ModifyTrivex ModifyObject=trail property={lineWidth,0}",
     "ModifyTrivex ModifyObject=trail property={lineWidth,1e-300}",
     "ModifyObject=trail property={ lineWidth,0}", "lineWidth 1e-300"},
    {"ModifyTrivex ModifyObject=band property={lineWidth,0}",
     "ModifyTrivex ModifyObject=band property={lineWidth,1e-300}",
     "ModifyObject=band property={ lineWidth,0}", "lineWidth 1e-300"},
    {"ModifyTrivex ModifyObject=land property={lineWidth,0}",
     "ModifyTrivex ModifyObject=land property={lineWidth,1e-300}",
     "ModifyObject=land property={ lineWidth,0}", "lineWidth 1e-300"},
    {"ModifyTrivex ModifyObject=shell property={lineWidth,0}",
     "ModifyTrivex ModifyObject=shell property={lineWidth,1e-300}",
     "ModifyObject=shell property={ lineWidth,0}", "lineWidth 1e-300"},
    {"ModifyTrivex ModifyObject=cells property={pointSize,0}",
     "ModifyTrivex ModifyObject=cells property={pointSize,1e-300}",
     "ModifyObject=cells property={ pointSize,0}", "pointSize 1e-300"},
    {"ModifyTrivex ModifyObject=dots property={DropLineWidth,0}",
     "ModifyTrivex ModifyObject=dots property={DropLineWidth,1e-300}",
     "ModifyObject=dots property={ DropLineWidth,0}", "DropLineWidth 1e-300"},
    // The frame's width is single precision: 1e-300 is its 0.
    {"ModifyTrivex ModifyObject=scale property={frameLineWidth,1e-300}", nullptr,
     "ModifyObject=scale property={ frameLineWidth,0}", nullptr},
    // An object's colour material.
    {"ModifyTrivex modifyObject=ball property={colorMaterialFront,GL_DIFFUSE}",
     "ModifyTrivex modifyObject=ball property={colorMaterialFront,16}", "{colorMaterialFront,4609}",
     "colorMaterialFront 16"},
    // Operations: the entry of that name keeps its values, a new entry
    // keeps the values as given, and no draw issues it.
    {"ModifyTrivex opName=mm, operation=matrixMode, data=GL_PROJECTION",
     "ModifyTrivex opName=mm, operation=matrixMode, data=7",
     "opName=mm, operation=matrixMode, data=5889", "matrixMode 7"},
    {"ModifyTrivex opName=mmBack, operation=matrixMode, data=GL_MODELVIEW", nullptr,
     "opName=mmBack, operation=matrixMode, data=5888", nullptr},
    {nullptr, "ModifyTrivex opName=bad, operation=matrixMode, data=7",
     "opName=bad, operation=matrixMode, data=7", "matrixMode 7"},
    {"ModifyTrivex opName=on, operation=enable, data=GL_NORMALIZE",
     "ModifyTrivex opName=on, operation=enable, data=7", "opName=on, operation=enable, data=2977",
     "enable 7"},
    {"ModifyTrivex opName=off, operation=disable, data=GL_CLIP_PLANE5",
     // A name of GL's that is no capability.
     "ModifyTrivex opName=off, operation=disable, data=GL_CURRENT_COLOR",
     "opName=off, operation=disable, data=12293", "disable 2816"},
    {"ModifyTrivex opName=wipe, operation=clear, data=GL_DEPTH_BUFFER_BIT",
     "ModifyTrivex opName=wipe, operation=clear, data=8", "opName=wipe, operation=clear, data=256",
     "clear 8"},
    {"ModifyTrivex opName=follow, operation=colorMaterial, data={GL_FRONT,GL_DIFFUSE}",
     "ModifyTrivex opName=follow, operation=colorMaterial, data={1,GL_DIFFUSE}",
     "opName=follow, operation=colorMaterial, data={1028,4609}", "colorMaterial 1"},
    {nullptr, "ModifyTrivex opName=follow, operation=colorMaterial, data={GL_BACK,0}",
     "opName=follow, operation=colorMaterial, data={1028,4609}", "colorMaterial 0"},
    {"ModifyTrivex opName=winding, operation=FrontFace, data=GL_CCW",
     "ModifyTrivex opName=winding, operation=FrontFace, data=1",
     "opName=winding, operation=FrontFace, data=2305", "FrontFace 1"},
    {"ModifyTrivex opName=smooth, operation=Hint, data={GL_LINE_SMOOTH_HINT,GL_NICEST}",
     "ModifyTrivex opName=smooth, operation=Hint, data={7,GL_NICEST}",
     "opName=smooth, operation=Hint, data={3154,4354}", "Hint 7"},
    {nullptr, "ModifyTrivex opName=smooth, operation=Hint, data={GL_FOG_HINT,7}",
     "opName=smooth, operation=Hint, data={3154,4354}", "Hint 7"},
    {"ModifyTrivex opName=sides, operation=LightModel, data={GL_LIGHT_MODEL_TWO_SIDE,1,0,0,0}",
     "ModifyTrivex opName=sides, operation=LightModel, data={7,1,0,0,0}",
     "opName=sides, operation=LightModel, data={2898,1,0,0,0}", "LightModel 7"},
    // GL_LIGHT_MODEL_COLOR_CONTROL with GL_SEPARATE_SPECULAR_COLOR.
    {"ModifyTrivex opName=shine, operation=LightModel, data={33272,33274,0,0,0}",
     "ModifyTrivex opName=shine, operation=LightModel, data={33272,3,0,0,0}",
     "opName=shine, operation=LightModel, data={33272,33274,0,0,0}", "LightModel 3"},
    {"ModifyTrivex opName=flat, operation=ShadingModel, data=GL_FLAT",
     "ModifyTrivex opName=flat, operation=ShadingModel, data=5",
     "opName=flat, operation=ShadingModel, data=7424", "ShadingModel 5"},
    // Sizes and planes GL holds to a range.
    {"ModifyTrivex opName=port, operation=viewPort, data={0,0,200,150}",
     "ModifyTrivex opName=port, operation=viewPort, data={0,0,200,-1}",
     "opName=port, operation=viewPort, data={0,0,200,150}", "viewPort -1"},
    {"ModifyTrivex opName=cone, operation=frustum, data={-1,1,-1,1,1,30}",
     "ModifyTrivex opName=cone, operation=frustum, data={-1,1,-1,1,0,30}",
     "opName=cone, operation=frustum, data={-1,1,-1,1,1,30}", "frustum 0"},
    {nullptr, "ModifyTrivex opName=flatBox, operation=ortho, data={-2,2,1,1,-2,2}",
     "opName=flatBox, operation=ortho, data={-2,2,1,1,-2,2}", "ortho 1"},
};

class GLFieldsTest : public TrivexTest {};

TEST_F(GLFieldsTest, ValuesGLDoesNotTakeArePassedOverAndNeverReachIt) {
    for (const char* c : kScene) runOk(c);
    const HWND window = windowNamed("Taken");
    ASSERT_TRUE(window);
    for (const setting& s : kSettings)
        if (s.taken) EXPECT_EQ(run(s.taken), 0) << s.taken << "\n" << vorn::history();
    for (const setting& s : kSettings) {
        if (!s.refused) continue;
        vorn::clearHistory();
        EXPECT_EQ(run(s.refused), 0) << s.refused;
        const std::string note = std::string(s.note) + kPassedOver;
        EXPECT_NE(vorn::history().find(note), std::string::npos) << s.refused << "\n"
                                                                 << vorn::history();
    }
    const std::string macro = macroOf(window);
    for (const setting& s : kSettings)
        EXPECT_NE(macro.find(s.kept), std::string::npos) << s.kept << "\n" << macro;

    // The window, its bitmap and its page draw without a word from GL.
    vorn::clearHistory();
    runOk("ModifyTrivex update=0");
    runOk("ExportTrivex AS=" + quoted(vorn::executableFolder() + "gl-fields.bmp"));
    runOk("ExportTrivex AS=" + quoted(vorn::executableFolder() + "gl-fields.eps") + ", EPS");
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

}  // namespace
