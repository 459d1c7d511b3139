// The recreation macro of one plot window that holds every kind of object
// Trivex has, each with its settings away from their defaults, pinned byte
// for byte to the checked-in file data/EveryKindScene.macro.
//
// A change to the code that writes the macro must leave that file's text as
// it is. Where a change to the macro is meant, run this test once with the
// environment variable TRIVEX_WRITE_GOLDEN=1: it then writes the window's
// macro into the file instead of comparing (and fails, so that such a run is
// never taken for a pass); look at the file's difference and commit it.
//
// The same scene also holds the duplicates: each object that Vorn's
// Duplicate command copies writes the lines of its source.
#include "TrivexFixture.h"
#include "vorn/TreeViews.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef EVERY_KIND_GOLDEN_FILE
#error "EVERY_KIND_GOLDEN_FILE names the checked-in macro file"
#endif

namespace {

using namespace trivextest;

// The waves the scene draws from; an experiment brings them along, so the
// replay makes them again before it runs the macro.
const char* const kWaves[] = {
    "Make/O/N=(4,4) turn4x4 = (p == q) + 0.25 * (p < q)",
    "Make/O/N=(2,2) cornerCoords = p + q / 2",
    "Make/O/N=(16,16,4) skinPixels = 16 * p + q",
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(8,8,4) mColors = 0.125 * (r + 1)",
    "Make/O/N=(12,3) track = (q == 0) * p / 11 + (q == 1) * sin(p / 2) + (q == 2) * 0.5",
    "Make/O/N=(12,4) trackColors = 0.25 * (q + 1)",
    "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) / 4",
    "Make/O/N=(6,4) xyzColors = 0.2 * (q + 1)",
    "Make/O/N=(6,3) xyzSizes = 0.05 * (p + 1)",
    "Make/O/N=(6,4) xyzTurns = (q == 0) * 15 * p + (q == 3)",
    "Make/O/N=6 xyzTypes = mod(p, 3)",
    "Make/O/T/N=6 xyzWords = \"w\" + num2str(p)",
    "Make/O/N=(6,5,4) vol = p * q + r",
    "Make/O/N=(6,5,4) volColors = 0.25 * r",
    "Make/O/N=(10,4) isoLineColors = 0.25 * q",
    "Make/O/N=3 levels = {0.5, 1, 2}",
    "Make/O/T/N=3 names = {\"low\", \"mid\", \"high\"}",
};

// The scene: every kind, each setting that its recreation lines write set
// away from its default, and the window's own settings.
const char* const kScene[] = {
    "NewTrivex/K=1/N=EveryKind/T=\"Every \\\"kind\\\" at once\"",
    "MoveWindow 15,22.5,411,330",

    // Line, triangle and quad: one colour, a colour per corner, textures.
    "AppendToTrivex/D line={0,0,0,0.1,0.2,0.30000000000000004},name=ln",
    "ModifyTrivex ModifyObject=ln property={COLORTYPE,2}",
    "ModifyTrivex ModifyObject=ln property={COLORVALUE,0,0.1,0.2,0.3,0.4}",
    "ModifyTrivex ModifyObject=ln property={COLORVALUE,1,0.5,0.6,0.7,0.8}",
    "ModifyTrivex ModifyObject=ln property={CLIPPED,0}",
    "ModifyTrivex ModifyObject=ln property={textureType,2}",
    "ModifyTrivex ModifyObject=ln property={textureCWave,cornerCoords}",
    "AppendToTrivex/D triangle={0,0,0,1,0,0,0,1,0},name=tri",
    "ModifyTrivex ModifyObject=tri property={COLORTYPE,1}",
    "ModifyTrivex ModifyObject=tri property={COLORVALUE,0,1,0.5,0.25,0.75}",
    "ModifyTrivex ModifyObject=tri property={calcNormals,1}",
    "ModifyTrivex ModifyObject=tri property={colorMaterialFront,4609}",
    "ModifyTrivex ModifyObject=tri property={colorMaterialBack,4608}",
    "ModifyTrivex ModifyObject=tri property={shininess,17}",
    "AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
    "ModifyTrivex ModifyObject=qd property={COLORTYPE,2}",
    "ModifyTrivex ModifyObject=qd property={COLORVALUE,0,1,0,0,1}",
    "ModifyTrivex ModifyObject=qd property={COLORVALUE,1,0,1,0,1}",
    "ModifyTrivex ModifyObject=qd property={COLORVALUE,2,0,0,1,1}",
    "ModifyTrivex ModifyObject=qd property={COLORVALUE,3,1,1,0,0.5}",
    "ModifyTrivex ModifyObject=qd property={textureType,1}",

    // The quadrics and the box.
    "AppendToTrivex/D sphere={0.1,12,7},name=ball",
    "ModifyTrivex ModifyObject=ball property={colorType,0}",
    "ModifyTrivex ModifyObject=ball property={Clipped,0}",
    "AppendToTrivex/D cylinder={1,0.5,2.25,9,3},name=can",
    "ModifyTrivex ModifyObject=can property={shininess,64}",
    "AppendToTrivex/D disk={0.2,1,8,2,15,90},name=plate",
    "ModifyTrivex ModifyObject=plate property={colorMaterialBack,5634}",
    "AppendToTrivex/D box={1,2,3},name=crate",
    "ModifyTrivex ModifyObject=crate property={textureType,2}",
    "ModifyTrivex ModifyObject=crate property={textureCWave,cornerCoords}",

    // Tetrahedron and pie wedge.
    "AppendToTrivex/D tetrahedron=tet",
    "ModifyTrivex ModifyObject=tet property={vertex0,0.5,0,0}",
    "ModifyTrivex ModifyObject=tet property={vertex1,0,0.5,0}",
    "ModifyTrivex ModifyObject=tet property={vertex2,0,0,0.5}",
    "ModifyTrivex ModifyObject=tet property={vertex3,0.25,0.25,0.25}",
    "ModifyTrivex ModifyObject=tet property={style,15}",
    "ModifyTrivex ModifyObject=tet property={radii,0.01,0.02,0.03,0.04}",
    "ModifyTrivex ModifyObject=tet property={RGBA0,1,0,0,1}",
    "ModifyTrivex ModifyObject=tet property={RGBA1,0,1,0,1}",
    "ModifyTrivex ModifyObject=tet property={RGBA2,0,0,1,1}",
    "ModifyTrivex ModifyObject=tet property={RGBA3,1,1,0,0.5}",
    "ModifyTrivex ModifyObject=tet property={wireRGBA,0.2,0.3,0.4,1}",
    "ModifyTrivex ModifyObject=tet property={CLIPPED,0}",
    "AppendToTrivex/D pieWedge=wedge",
    "ModifyTrivex ModifyObject=wedge property={rMin,0.125}",
    "ModifyTrivex ModifyObject=wedge property={rMax,0.75}",
    "ModifyTrivex ModifyObject=wedge property={zMin,-0.25}",
    "ModifyTrivex ModifyObject=wedge property={zMax,0.375}",
    "ModifyTrivex ModifyObject=wedge property={startAngle,10}",
    "ModifyTrivex ModifyObject=wedge property={endAngle,100}",
    "ModifyTrivex ModifyObject=wedge property={colorMode,2}",
    "ModifyTrivex ModifyObject=wedge property={topRGBA,0.1,0.2,0.3,0.4}",
    "ModifyTrivex ModifyObject=wedge property={sidesRGBA,0.5,0.6,0.7,0.8}",
    "ModifyTrivex ModifyObject=wedge property={slices,24}",
    "ModifyTrivex ModifyObject=wedge property={translate,0.1,-0.2,0.3}",
    "ModifyTrivex ModifyObject=wedge property={CLIPPED,0}",

    // Attributes of several kinds, one with a single value, one applied to
    // an object.
    "AppendToTrivex/D attribute=color={0.3333333333333333,0,1,0.5},name=violet",
    "AppendToTrivex attribute lineWidth=2.5",
    "AppendToTrivex attribute pointSize=4",
    "AppendToTrivex attribute diffuse={0.1,0.2,0.3,1,1028},name=dull",
    "AppendToTrivex attribute specular={1,1,1,1,1032},name=shiny",
    "AppendToTrivex attribute emission={0,0.125,0,1,1029},name=glow",
    "AppendToTrivex attribute shininess={90,1032},name=polish",
    "AppendToTrivex attribute blendFunc={770,771},name=mix",
    "AppendToTrivex attribute quadricDrawStyle=100011,name=wire",
    "AppendToTrivex attribute alphaTestFunc={516,0.25},name=cut",
    "AppendToTrivex attribute ambient={0.25,0.25,0.25,1,1029},name=dim",
    "AppendToTrivex attribute quadricOrientation=100021,name=inside",
    "AppendToTrivex attribute quadricNormals=100001,name=flat",
    "ModifyTrivex applyAttribute=lineWidth0, object=ln",
    "ModifyTrivex applyAttribute=wire, object=ball",

    // Display-list operations with and without values.
    "ModifyTrivex opName=move, operation=translate, data={1e-7,-2,3}",
    "ModifyTrivex opName=turnAbout, operation=rotate, data={30,0,0,1}",
    "ModifyTrivex opName=stretch, operation=scale, data={1,2,0.5}",
    "ModifyTrivex operation=enable, data=GL_BLEND",
    "ModifyTrivex operation=pushMatrix",
    "ModifyTrivex attribute=violet",

    // A group with an object and an attribute of its own.
    "AppendToTrivex/D group,name=inner",
    "ModifyTrivex currentGroupObject=\"inner\"",
    "AppendToTrivex/D box={0.5,0.5,0.5},name=small",
    "AppendToTrivex/D attribute=color={1,0.5,0,1},name=orange",
    "ModifyTrivex currentGroupObject=\"::\"",
    "ModifyTrivex operation=popMatrix",

    // Lights, fog, string, free axes cue.
    "AppendToTrivex/D light=Positional,name=lamp",
    "ModifyTrivex light=lamp property={Exponent,2}",
    "ModifyTrivex light=lamp property={CutOff,45}",
    "ModifyTrivex light=lamp property={constAttenuation,0.5}",
    "ModifyTrivex light=lamp property={linearAttenuation,0.25}",
    "ModifyTrivex light=lamp property={quadraticAttenuation,0.125}",
    "ModifyTrivex light=lamp property={liveUpdate,1}",
    "ModifyTrivex light=lamp property={position,1,2,3,1}",
    "ModifyTrivex light=lamp property={direction,0,-1,-0.5}",
    "ModifyTrivex light=lamp property={ambient,0.1,0.1,0.2,1}",
    "ModifyTrivex light=lamp property={specular,0.5,0.5,0.5,1}",
    "ModifyTrivex light=lamp property={diffuse,0.1,0.2,0.3,1}",
    "AppendToTrivex/D light=Directional,name=sun",
    "AppendToTrivex/D fog=mist",
    "ModifyTrivex fog=mist Mode=2048",
    "ModifyTrivex fog=mist Density=0.125",
    "ModifyTrivex fog=mist Start=0.5",
    "ModifyTrivex fog=mist End=4.5",
    "ModifyTrivex fog=mist Color={0.5,0.5,0.75,1}",
    "AppendToTrivex/D string=\"He said \\\"no\\\"\",strFont=\"Courier New\",name=label",
    "ModifyTrivex ModifyObject=label property={ size,36}",
    "ModifyTrivex ModifyObject=label property={ EXTRUDE,0.25}",
    "ModifyTrivex ModifyObject=label,property={CLIPPED,1}",
    "AppendToTrivex/D freeAxesCue={0.5,0,0,1.25},name=cue",

    // Texture with every setting away from its default.
    "AppendToTrivex/D texture=skin",
    "ModifyTrivex ModifyObject=skin property={DIM,3552}",
    "ModifyTrivex ModifyObject=skin property={DIRECTION,8193}",
    "ModifyTrivex ModifyObject=skin property={PRIORITY,0.5}",
    "ModifyTrivex ModifyObject=skin property={WRAPSMODE,10496}",
    "ModifyTrivex ModifyObject=skin property={WRAPTMODE,33071}",
    "ModifyTrivex ModifyObject=skin property={MAGMODE,9728}",
    "ModifyTrivex ModifyObject=skin property={MINMODE,9728}",
    "ModifyTrivex ModifyObject=skin property={ENVMODE,8449}",
    "ModifyTrivex ModifyObject=skin property={SGENMODE,9216}",
    "ModifyTrivex ModifyObject=skin property={TGENMODE,9218}",
    "ModifyTrivex ModifyObject=skin property={WIDTH,8}",
    "ModifyTrivex ModifyObject=skin property={HEIGHT,8}",
    "ModifyTrivex ModifyObject=skin property={DATATYPE,5126}",
    "ModifyTrivex ModifyObject=skin property={DATAFORMAT,6408}",
    "ModifyTrivex ModifyObject=skin property={SCoordinates,1,0,0,0.5}",
    "ModifyTrivex ModifyObject=skin property={TCoordinates,0,1,0,0.25}",
    "ModifyTrivex ModifyObject=skin property={RCoordinates,0,0,1,0.125}",
    "ModifyTrivex ModifyObject=skin property={CLIPPED,0}",
    "ModifyTrivex ModifyObject=skin property={SRCWAVE,skinPixels}",

    // A matrix object multiplied into the display list.
    "AppendToTrivex matrix4x4=turn4x4,name=turn",
    "ModifyTrivex operation=multiplyMatrix, data=turn",

    // Box axes: face grids, volume grids, per-entry values, labels, tick
    // waves.
    "AppendToTrivex/D axes=boxAxes,name=ax",
    "ModifyTrivex ModifyObject=ax,property={-1,axisMode,1}",
    "ModifyTrivex ModifyObject=ax,property={-1,extrude,0.2}",
    "ModifyTrivex ModifyObject=ax,property={-1,VOLUMEGRIDS,7}",
    "ModifyTrivex ModifyObject=ax,property={1,VOLUMEGRIDSRGBA,0.1,0.2,0.3,0.4}",
    "ModifyTrivex ModifyObject=ax,property={2,VOLUMEGRIDSRGBA,0.5,0.6,0.7,0.8}",
    "ModifyTrivex ModifyObject=ax,property={4,VOLUMEGRIDSRGBA,0.9,0.8,0.7,0.6}",
    "ModifyTrivex ModifyObject=ax,property={1,volumeGridsLineWidth,2}",
    "ModifyTrivex ModifyObject=ax,property={4,volumeGridsLineWidth,0.5}",
    "ModifyTrivex ModifyObject=ax,property={0,GRIDTYPE,33}",
    "ModifyTrivex ModifyObject=ax,property={0,GRIDPLANECOLOR,0.5,0.25,0.125,1}",
    "ModifyTrivex ModifyObject=ax,property={0,GRIDLINESCOLOR,0.125,0.25,0.5,1}",
    "ModifyTrivex ModifyObject=ax,property={0,GRIDPRIMARYCOUNT,4}",
    "ModifyTrivex ModifyObject=ax,property={0,GRIDSECONDARYCOUNT,3}",
    "ModifyTrivex ModifyObject=ax,property={3,GRIDTYPE,1}",
    "ModifyTrivex ModifyObject=ax,property={3,GRIDPLANECOLOR,0.75,0.75,0.75,0.5}",
    "ModifyTrivex ModifyObject=ax,property={3,GRIDLINEWIDTH,2.5}",
    "ModifyTrivex ModifyObject=ax,property={5,GRIDTYPE,32}",
    "ModifyTrivex ModifyObject=ax,property={5,GRIDLINESCOLOR,0,0,0.5,1}",
    "ModifyTrivex ModifyObject=ax,property={CLIPPED,1}",
    "ModifyTrivex ModifyObject=ax,property={0,axisRange,-1,-1,-1,1,-1,-1}",
    "ModifyTrivex ModifyObject=ax,property={-1,lineWidth,2}",
    "ModifyTrivex ModifyObject=ax,property={3,lineWidth,0.25}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisScalingMode,1}",
    "ModifyTrivex ModifyObject=ax,property={-1,AXISCOLOR,0.3333333333333333,0,1,0.5}",
    "ModifyTrivex ModifyObject=ax,property={1,AXISCOLOR,1,0,0,1}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisScale,1.5}",
    "ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}",
    "ModifyTrivex ModifyObject=ax,property={2,TICKS,1}",
    "ModifyTrivex ModifyObject=ax,property={0,labelRotationAxis,0,0,1}",
    "ModifyTrivex ModifyObject=ax,property={0,labelRotationAngle,45}",
    "ModifyTrivex ModifyObject=ax,property={1,LABELOFFSET,0.5,-0.5,1e-7}",
    "ModifyTrivex ModifyObject=ax,property={-1,tickScaling,1.25}",
    "ModifyTrivex ModifyObject=ax,property={-1,canonicalTick,0.5}",
    "ModifyTrivex ModifyObject=ax,property={0,CANONICALINCREMENT,0.25}",
    "ModifyTrivex ModifyObject=ax,property={-1,canonicalPower,2}",
    "ModifyTrivex ModifyObject=ax,property={-1,canonicalDigits,3}",
    "ModifyTrivex ModifyObject=ax,property={-1,labelColor,0.2,0.4,0.6,1}",
    "ModifyTrivex ModifyObject=ax,property={-1,fontScaleFactor,0.75}",
    "ModifyTrivex ModifyObject=ax,property={-1,numTicks,7}",
    "ModifyTrivex ModifyObject=ax,property={-1,highTrip,1000}",
    "ModifyTrivex ModifyObject=ax,property={-1,lowTrip,0.001}",
    "ModifyTrivex ModifyObject=ax,property={0,TICKMARKTYPE,2}",
    "ModifyTrivex ModifyObject=ax,property={1,TICKLEVELWAVE,levels}",
    "ModifyTrivex ModifyObject=ax,property={1,TICKLABELWAVE,names}",
    "ModifyTrivex ModifyObject=ax,property={-1,AXISLABEL,1}",
    "ModifyTrivex ModifyObject=ax,property={0,AXISLABELTEXT,\"Time \\\"t\\\"\"}",
    "ModifyTrivex ModifyObject=ax,property={1,AXISLABELTEXT,\"Depth\"}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisLabelCenter,0.25}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisLabelDistance,0.5}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisLabelScale,1.5}",
    "ModifyTrivex ModifyObject=ax,property={-1,axisLabelRGBA,0.1,0.2,0.3,1}",
    "ModifyTrivex ModifyObject=ax,property={-1,AXISLABELTILT,30}",
    "ModifyTrivex ModifyObject=ax,property={-1,AXISLABELFONT,\"Courier New\"}",
    "ModifyTrivex ModifyObject=ax,property={2,axisLabelFlip,1}",
    "ModifyTrivex ModifyObject=ax,property={5,VISIBLE,0}",
    "ModifyTrivex ModifyObject=ax,property={6,AXISTYPE,4194305}",
    // Triplet axes and a custom axis.
    "AppendToTrivex/D axes=tripletAxes,name=trio",
    "ModifyTrivex ModifyObject=trio,property={-1,lineWidth,3}",
    "ModifyTrivex ModifyObject=trio,property={2,AXISCOLOR,0,0.5,0,1}",
    "AppendToTrivex/D axes=CustomAxis,name=rule",
    "ModifyTrivex ModifyObject=rule,property={0,axisRange,0,0,0,1,1,0}",
    "ModifyTrivex ModifyObject=rule,property={0,AXISMINVALUE,-2.5}",
    "ModifyTrivex ModifyObject=rule,property={0,AXISMAXVALUE,2.5}",
    "ModifyTrivex ModifyObject=rule,property={0,TICKS,2}",

    // Surfaces: the three ways of colouring the surface and its lines.
    "AppendToTrivex/D surface=m,name=s1",
    "ModifyTrivex ModifyObject=s1 property={surfaceColorType,1}",
    "ModifyTrivex ModifyObject=s1 property={frontColor,0.1,0.2,0.3,1}",
    "ModifyTrivex ModifyObject=s1 property={backColor,0.4,0.5,0.6,1}",
    "ModifyTrivex ModifyObject=s1 property={lineColorType,3}",
    "ModifyTrivex ModifyObject=s1 property={lineColorWave,mColors}",
    "ModifyTrivex ModifyObject=s1 property={lineWidthType,1}",
    "ModifyTrivex ModifyObject=s1 property={fillMode,3}",
    "ModifyTrivex ModifyObject=s1 property={lineWidth,1.5}",
    "ModifyTrivex ModifyObject=s1 property={xStep,2}",
    "ModifyTrivex ModifyObject=s1 property={yStep,3}",
    "ModifyTrivex ModifyObject=s1 property={CLIPPED,0}",
    "AppendToTrivex/D surface=m,name=s2",
    "ModifyTrivex ModifyObject=s2 property={surfaceColorType,3}",
    "ModifyTrivex ModifyObject=s2 property={surfaceColorWave,mColors}",
    "ModifyTrivex ModifyObject=s2 property={lineColorType,2}",
    "ModifyTrivex ModifyObject=s2 property={lineCTab,Rainbow}",
    "ModifyTrivex ModifyObject=s2 property={inverseLineCTAB,1}",
    "ModifyTrivex ModifyObject=s2 property={lineCTABScaling,96}",
    "ModifyTrivex ModifyObject=s2 property={lineMinRGBA,-0.5,0,0,0,1}",
    "ModifyTrivex ModifyObject=s2 property={lineMaxRGBA,0.5,1,1,1,1}",
    "ModifyTrivex ModifyObject=s2 property={lineCTABAlpha,0.5}",
    "AppendToTrivex/D surface=m,name=s3",
    "ModifyTrivex ModifyObject=s3 property={surfaceCTab,BlueRedGreen}",
    "ModifyTrivex ModifyObject=s3 property={inverseSurfaceCTAB,1}",
    "ModifyTrivex ModifyObject=s3 property={SurfaceCTABScaling,96}",
    "ModifyTrivex ModifyObject=s3 property={surfaceMinRGBA,-0.75,0,0,1,1}",
    "ModifyTrivex ModifyObject=s3 property={surfaceMaxRGBA,0.75,1,0,0,1}",
    "ModifyTrivex ModifyObject=s3 property={surfaceCTABAlpha,0.75}",
    "ModifyTrivex ModifyObject=s3 property={lineColorType,1}",
    "ModifyTrivex ModifyObject=s3 property={lineColor,0,0,0,0.5}",
    "ModifyTrivex ModifyObject=s3 property={plane,2}",

    // Colour scales: one on a colour table over the data's z range (the
    // mode that keeps its own table scaling), one on a colour wave, one
    // that follows a surface.
    "AppendToTrivex/D colorScale=cs",
    "ModifyTrivex ModifyObject=cs property={Mode,3}",
    "ModifyTrivex ModifyObject=cs property={drawAxis,0}",
    "ModifyTrivex ModifyObject=cs property={width,0.125}",
    "ModifyTrivex ModifyObject=cs property={alpha,0.5}",
    "ModifyTrivex ModifyObject=cs property={drawFrame,0}",
    "ModifyTrivex ModifyObject=cs property={colorTable,Rainbow}",
    "ModifyTrivex ModifyObject=cs property={frameLineWidth,2}",
    "ModifyTrivex ModifyObject=cs property={offset,0.1,0.2,0.3}",
    "ModifyTrivex ModifyObject=cs property={rotation,10,20,30}",
    "ModifyTrivex ModifyObject=cs property={inverseCTAB,1}",
    "ModifyTrivex ModifyObject=cs property={CTABScaling,96}",
    "ModifyTrivex ModifyObject=cs property={MinRGBA,-1,0,0,0,1}",
    "ModifyTrivex ModifyObject=cs property={MaxRGBA,1,1,1,1,1}",
    "ModifyTrivex ModifyObject=cs property={CTABAlpha,0.75}",
    "ModifyTrivex ModifyObject=cs property={position,-0.5,0.5,-0.25,0.25,0,0.1}",
    "ModifyTrivex ModifyObject=cs property={scale,1,2,0.5}",
    "ModifyTrivex ModifyObject=cs property={tickMarks,-1,0.5,5}",
    "ModifyTrivex ModifyObject=cs property={tickLength,0.05}",
    "ModifyTrivex ModifyObject=cs property={extrude,0.02}",
    "ModifyTrivex ModifyObject=cs property={axisRGB,0.5,0,0.5}",
    "ModifyTrivex ModifyObject=cs property={fontScale,3}",
    "ModifyTrivex ModifyObject=cs property={depth,0.1}",
    "ModifyTrivex ModifyObject=cs property={CLIPPED,1}",
    "AppendToTrivex/D colorScale=waved",
    "ModifyTrivex ModifyObject=waved property={colorWave,xyzColors}",
    "AppendToTrivex/D colorScale=follower",
    "ModifyTrivex ModifyObject=follower property={Mode,2}",
    "ModifyTrivex ModifyObject=follower property={dependsOn,s3}",

    // Paths: a fixed colour, a colour wave, a colour table; a ribbon.
    "AppendToTrivex/D path=track,name=p1",
    "ModifyTrivex ModifyObject=p1 property={pathColorType,1}",
    "ModifyTrivex ModifyObject=p1 property={pathColor,0.1,0.2,0.3,0.4}",
    "ModifyTrivex ModifyObject=p1 property={lineWidthType,1}",
    "ModifyTrivex ModifyObject=p1 property={lineWidth,2.5}",
    "ModifyTrivex ModifyObject=p1 property={CLIPPED,0}",
    "AppendToTrivex/D path=track,name=p2",
    "ModifyTrivex ModifyObject=p2 property={pathColorType,2}",
    "ModifyTrivex ModifyObject=p2 property={pathColorWave,trackColors}",
    "AppendToTrivex/D path=track,name=p3",
    "ModifyTrivex ModifyObject=p3 property={pathColorType,3}",
    "ModifyTrivex ModifyObject=p3 property={pathCTab,Grays}",
    "ModifyTrivex ModifyObject=p3 property={inverseCTAB,1}",
    "ModifyTrivex ModifyObject=p3 property={CTABScaling,96}",
    "ModifyTrivex ModifyObject=p3 property={MinRGBA,0.1,0,0,0,1}",
    "ModifyTrivex ModifyObject=p3 property={MaxRGBA,0.9,1,1,1,1}",
    "ModifyTrivex ModifyObject=p3 property={CTABAlpha,0.5}",
    "ModifyTrivex ModifyObject=p3 property={quaternary,1}",
    "AppendToTrivex/D ribbon=track,name=band",
    "ModifyTrivex ModifyObject=band property={pathColorType,1}",
    "ModifyTrivex ModifyObject=band property={pathColor,1,0.5,0,1}",

    // Scatters: waves for type, colour, size and rotation; an object as
    // marker with a colour table; texts as markers with drop lines.
    "AppendToTrivex/D scatter=xyz,name=sc1",
    "ModifyTrivex ModifyObject=sc1 property={typeWave,xyzTypes}",
    "ModifyTrivex ModifyObject=sc1 property={colorWave,xyzColors}",
    "ModifyTrivex ModifyObject=sc1 property={sizeWave,xyzSizes}",
    "ModifyTrivex ModifyObject=sc1 property={rotationWave,xyzTurns}",
    "ModifyTrivex ModifyObject=sc1 property={markerType,1}",
    "ModifyTrivex ModifyObject=sc1 property={scatterColorType,1}",
    "ModifyTrivex ModifyObject=sc1 property={sizeType,1}",
    "ModifyTrivex ModifyObject=sc1 property={rotationType,1}",
    "ModifyTrivex ModifyObject=sc1 property={Shape,3}",
    "ModifyTrivex ModifyObject=sc1 property={size,0.25}",
    "ModifyTrivex ModifyObject=sc1 property={RotateFirst,1}",
    "ModifyTrivex ModifyObject=sc1 property={colorMaterialFront,4609}",
    "ModifyTrivex ModifyObject=sc1 property={shininess,8}",
    "AppendToTrivex/D scatter=xyz,name=sc2",
    "ModifyTrivex ModifyObject=sc2 property={Shape,7}",
    "ModifyTrivex ModifyObject=sc2 property={objectName,ball}",
    "ModifyTrivex ModifyObject=sc2 property={scatterColorType,3}",
    "ModifyTrivex ModifyObject=sc2 property={markerCTab,Rainbow}",
    "ModifyTrivex ModifyObject=sc2 property={inverseCTAB,1}",
    "ModifyTrivex ModifyObject=sc2 property={CTABALPHA,0.5}",
    "ModifyTrivex ModifyObject=sc2 property={CTABScaling,96}",
    "ModifyTrivex ModifyObject=sc2 property={MinRGBA,-0.5,0,0,0,1}",
    "ModifyTrivex ModifyObject=sc2 property={MaxRGBA,0.5,1,1,1,1}",
    "ModifyTrivex ModifyObject=sc2 property={quaternary,1}",
    "AppendToTrivex/D scatter=xyz,name=sc3",
    "ModifyTrivex ModifyObject=sc3 property={Shape,8}",
    "ModifyTrivex ModifyObject=sc3 property={TextWave,xyzWords}",
    "ModifyTrivex ModifyObject=sc3 property={color,0.1,0.2,0.3,0.4}",
    "ModifyTrivex ModifyObject=sc3 property={DropLines,3}",
    "ModifyTrivex ModifyObject=sc3 property={DropLineColorType,1}",
    "ModifyTrivex ModifyObject=sc3 property={dropLineRGBA,0.5,0.5,0,1}",
    "ModifyTrivex ModifyObject=sc3 property={DropLineWidth,2}",
    "ModifyTrivex ModifyObject=sc3 property={CLIPPED,0}",

    // Isosurfaces: the three ways of colouring surface and lines.
    "AppendToTrivex/D isoSurface=vol,name=iso1",
    "ModifyTrivex ModifyObject=iso1 property={isoValue,2.5}",
    "ModifyTrivex ModifyObject=iso1 property={surfaceColorType,1}",
    "ModifyTrivex ModifyObject=iso1 property={FRONTCOLOR,0.1,0.6,0.3,1}",
    "ModifyTrivex ModifyObject=iso1 property={BACKCOLOR,0.6,0.1,0.3,1}",
    "ModifyTrivex ModifyObject=iso1 property={lineColorType,3}",
    "ModifyTrivex ModifyObject=iso1 property={lineColorWave,isoLineColors}",
    "ModifyTrivex ModifyObject=iso1 property={lineWidthType,1}",
    "ModifyTrivex ModifyObject=iso1 property={fillMode,3}",
    "ModifyTrivex ModifyObject=iso1 property={lineWidth,1.5}",
    "ModifyTrivex ModifyObject=iso1 property={useCube,1}",
    "ModifyTrivex ModifyObject=iso1 property={CLIPPED,0}",
    "AppendToTrivex/D isoSurface=vol,name=iso2",
    "ModifyTrivex ModifyObject=iso2 property={surfaceColorType,3}",
    "ModifyTrivex ModifyObject=iso2 property={surfaceColorWave,volColors}",
    "ModifyTrivex ModifyObject=iso2 property={lineColorType,2}",
    "ModifyTrivex ModifyObject=iso2 property={lineCTab,Grays}",
    "AppendToTrivex/D isoSurface=vol,name=iso3",
    "ModifyTrivex ModifyObject=iso3 property={surfaceColorType,2}",
    "ModifyTrivex ModifyObject=iso3 property={surfaceCTab,Rainbow}",
    "ModifyTrivex ModifyObject=iso3 property={lineColorType,1}",
    "ModifyTrivex ModifyObject=iso3 property={lineColor,0,0,0,1}",

    // Voxelgram with its levels and settings.
    "AppendToTrivex/D voxelgram=vol,name=vox",
    "ModifyTrivex ModifyObject=vox property={valueRGBA,0,2,1,0,0,0.5}",
    "ModifyTrivex ModifyObject=vox property={valueRGBA,1,8.5,0,0,1,1}",
    "ModifyTrivex ModifyObject=vox property={mode,1}",
    "ModifyTrivex ModifyObject=vox property={tolerance,0.25}",
    "ModifyTrivex ModifyObject=vox property={pointSize,3}",
    "ModifyTrivex ModifyObject=vox property={calcNormals,1}",
    "ModifyTrivex ModifyObject=vox property={CLIPPED,0}",

    // The window's own settings.
    "ModifyTrivex setOuterBox={-1.5,1.5,-2,2,-0.1,0.7}",
    "ModifyTrivex scalingOption=7",
    "ModifyTrivex autoscaling=1",
    "ModifyTrivex zoomLevel=1.1",
    "ModifyTrivex euler={10,20,30}",
    "ModifyTrivex listMode=1",
    "ModifyTrivex hookFunction=EveryKindHook",
    "ModifyTrivex hookEvents=3",
    "ModifyTrivex namedHookStr={h1,\"MyHook\"}",
    "ModifyTrivex userString={note,\"say \\\"hi\\\"\\r; ModifyTrivex clear\"}",
    "ModifyTrivex lockMouseRotation=1",
    "ModifyTrivex showAxisCue=1",
    "ModifyTrivex crystalFlag=1",
    "ModifyTrivex transformationMode=2",
    "ModifyTrivex showInfo",
    "ModifyTrivex infoWindow={30,40,430,360}",
    // The plot window in front of its info window, as a replay leaves it.
    "ModifyTrivex bringToFront",
};

// Fixture for the three tests below. They share one scene: buildScene makes it, the macro text is
// read back from the window, and a macro that differs is reported through firstDifference. The
// tests compare whole texts with == and use firstDifference just to word the message, so its
// result never decides whether a test passes.
class EveryKindMacroTest : public TrivexTest {
protected:
    // Makes the waves before the scene, because the scene's commands name them (surface=m,
    // path=track, SRCWAVE,skinPixels). The commands of kScene depend on their order too: an object
    // has to exist before a ModifyObject line sets it, dependsOn,s3 needs the surface s3, and
    // currentGroupObject="::" has to follow what belongs inside the group. A new kind therefore
    // goes in as a block of its own, ahead of the window's settings and outside the two
    // currentGroupObject lines.
    void buildScene() {
        // This loop has no check of its own. HasFatalFailure looks at the whole running test, so a
        // fatal failure raised here is noticed after the first scene command, and buildScene
        // returns there.
        for (const char* c : kWaves) runOk(c);
        for (const char* c : kScene) {
            runOk(c);
            // A fatal gtest assertion leaves just the function it stands in. Without this check a
            // failed command would be followed by the rest of the scene, and its message would be
            // buried under those of all the commands that build on it. For the same reason the
            // callers must check again after buildScene returns.
            if (HasFatalFailure()) return;
        }
    }

    // The first line in which two macros differ, both versions; empty when
    // they are the same line by line.
    static std::string firstDifference(const std::string& expected, const std::string& actual) {
        // Both texts are cut into lines first, so a difference in the middle of a long macro is
        // shown as two short lines instead of two complete texts.
        const std::vector<std::string> was = lines(expected), is = lines(actual);
        for (size_t i = 0; i < was.size() || i < is.size(); ++i) {
            const std::string a = i < was.size() ? was[i] : "<no line>";
            const std::string b = i < is.size() ? is[i] : "<no line>";
            if (a != b)
                return "line " + std::to_string(i + 1) + "\n  expected: " + a +
                       "\n  written:  " + b;
        }
        // Empty means equal line by line, which is less than equal byte for byte: should the texts
        // differ just in how their lines end, this may still be empty. That is why the tests
        // compare the strings themselves, and why the comparison with the checked-in file also
        // prints both sizes.
        return {};
    }
};

// Builds the scene, takes the window's macro and then goes one of two ways: with the environment
// variable set to 1 the macro replaces the file and the test fails on purpose; otherwise the file
// is read and compared with the macro.
TEST_F(EveryKindMacroTest, MacroEqualsTheCheckedInFile) {
    buildScene();
    // Needed because a fatal failure inside buildScene returns here as if nothing had happened.
    // Going on with half a scene would compare an incomplete macro or, in the writing mode, store
    // it as the expected text.
    ASSERT_FALSE(HasFatalFailure());
    const std::string macro = windowMacro("EveryKind");
    // Stops before the branch below, so that an empty text can never replace the content of the
    // checked-in file.
    ASSERT_FALSE(macro.empty());
    const char* write = std::getenv("TRIVEX_WRITE_GOLDEN");
    // getenv gives null for a variable that is not set, so the pointer is tested before a string
    // is made from it. The value has to be exactly "1"; with "0", "true" or an empty value the
    // test compares as usual.
    if (write && std::string(write) == "1") {
        // Binary mode keeps Windows from turning line feeds into carriage return and line feed
        // pairs, which would break a comparison by bytes. The reading side below opens the file in
        // binary as well, and the two must stay alike. Truncation drops the old content, so no
        // tail of a longer earlier macro remains.
        std::ofstream out(EVERY_KIND_GOLDEN_FILE, std::ios::binary | std::ios::trunc);
        out.write(macro.data(), static_cast<std::streamsize>(macro.size()));
        // Closed before the state is tested: the stream buffers its output, and a write that fails
        // while the buffer is flushed shows up in the stream's state no earlier than here. A file
        // that could not be opened is caught by the same test, since the write and the close then
        // fail.
        out.close();
        ASSERT_TRUE(out.good()) << EVERY_KIND_GOLDEN_FILE;
        // FAIL also returns from the test. Without that the code below would read back the file
        // just written and find it equal to the macro it came from, which proves nothing.
        FAIL() << "wrote " << EVERY_KIND_GOLDEN_FILE << " (TRIVEX_WRITE_GOLDEN=1): compare again";
    }
    std::ifstream in(EVERY_KIND_GOLDEN_FILE, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << EVERY_KIND_GOLDEN_FILE;
    // Stream buffer iterators hand over the bytes as they are, while formatted reading would skip
    // white space, including the line ends and tabs that belong to the macro. The
    // default-constructed iterator marks the end of the stream.
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // EXPECT_TRUE on the comparison instead of EXPECT_EQ, as the latter would print both macros in
    // full. The streamed message, with its call of firstDifference, is evaluated just when the
    // check fails.
    EXPECT_TRUE(macro == golden) << "the macro differs from " << EVERY_KIND_GOLDEN_FILE << " at "
                                 << firstDifference(golden, macro) << "\n(" << golden.size()
                                 << " bytes expected, " << macro.size() << " written)";
}

// Round trip: the macro is saved to a file, run on a fresh host, and the window it makes must
// write the same macro again. The checked-in file plays no part, so this test keeps its meaning
// while the form of the macro is being changed. What it finds are lines that are written but not
// taken back with the same value, and lines whose order makes a later one undo an earlier one.
TEST_F(EveryKindMacroTest, ReplayedMacroRebuildsTheSameWindow) {
    buildScene();
    ASSERT_FALSE(HasFatalFailure());
    // The text has to be taken now, while the original window exists; after freshHost there is
    // just the replayed one left to ask.
    const std::string before = windowMacro("EveryKind");
    ASSERT_FALSE(before.empty());
    // Saved before the host is replaced, since the macro is written from the living window. The
    // path that comes back is what the replay loads.
    const std::string path = saveWindowMacros("every-kind-scene.vorn", {"EveryKind"});
    freshHost();
    // Makes the waves alone and not the scene: the window must come from the saved macro, or the
    // comparison at the end would compare the scene with itself. They come first because the
    // macro's lines refer to them by name.
    for (const char* c : kWaves) runOk(c);
    // Fatal, with the host's history in the message: if the macro stops at one of its lines, a
    // comparison of the half-built window would point at the lines that follow and not at the one
    // that was refused.
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    ASSERT_TRUE(windowNamed("EveryKind"));
    const std::string after = windowMacro("EveryKind");
    // The first argument of firstDifference is the text from before the replay, so "expected" in
    // the message is the original window's line and "written" is the line of the replayed one.
    EXPECT_TRUE(after == before) << firstDifference(before, after);
}

// Vorn's Duplicate command (message 536) on each object of the scene, as
// the info window's selection: every copy writes its source's lines, under
// its own name. An object kind whose copy leaves out a setting that a
// line writes fails here.
TEST_F(EveryKindMacroTest, DuplicateOfEveryObjectWritesTheSourcesLines) {
    // Control id of the tree in the info window that lists the objects. GetDlgItem below finds the
    // tree by this number, so it has to stay equal to the one the info window uses.
    constexpr int kObjectPane = 11;
    constexpr int kMessageDuplicate = 536;
    buildScene();
    ASSERT_FALSE(HasFatalFailure());
    // Looks among the direct children of the host's client window for one that matches in both
    // class and title; the title is the plot window's name followed by " Info". The scene's
    // showInfo line is what opens it, so the scene cannot lose that line, nor the window its name,
    // without this test stopping here.
    HWND info = FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr, "QV_TrivexInfo",
                              "EveryKind Info");
    ASSERT_TRUE(info);
    HWND pane = GetDlgItem(info, kObjectPane);
    ASSERT_TRUE(pane);
    // The scene's objects, but the group, which is not copied.
    std::vector<std::string> sources;
    // TVGN_ROOT gives the first entry and TVGN_NEXT its siblings, so this visits the top level of
    // the tree and does not go down into an entry's children. The names are stored instead of the
    // item handles, because the tree changes while copies are added.
    for (HTREEITEM r = treeItem(pane, nullptr, TVGN_ROOT); r; r = treeItem(pane, r, TVGN_NEXT))
        if (treeItemText(pane, r) != "inner") sources.push_back(treeItemText(pane, r));
    // The list of names that the plug-in itself gives, as a second source against which the tree
    // is checked.
    const std::string names = objectNames();
    // A semicolon ends each name, so counting them counts the objects, and the 1 stands for the
    // group left out above. For a list "a;b;inner;" the count is 3 and sources holds 2. Without
    // this check a tree that shows too few entries would leave kinds untested while the test still
    // passes.
    ASSERT_EQ(sources.size() + 1, static_cast<size_t>(std::count(names.begin(), names.end(), ';')))
        << names;

    // The state before the first copy. The lines inserted later are found by comparison with this
    // text, so nothing that alters the window may come between here and the loop except the
    // copying itself.
    const std::string macroBefore = windowMacro("EveryKind");
    const std::vector<std::string> before = lines(macroBefore);
    const std::string namesBefore = objectNames();
    // One copy per source, in the order of sources. The pairing of copies[i] with sources[i]
    // further down rests on this order.
    for (const std::string& source : sources) {
        // The entry is looked up by name on each pass. A handle from an earlier pass might no
        // longer be valid once a copy has changed the tree.
        HTREEITEM r = treeItem(pane, nullptr, TVGN_ROOT);
        while (r && treeItemText(pane, r) != source) r = treeItem(pane, r, TVGN_NEXT);
        // The search ends with null if no entry has the name. Without the check the message below
        // would be sent with a null item, which clears the selection instead of setting it.
        ASSERT_TRUE(r) << source;
        // TVGN_CARET makes the entry the selected one, which is what the duplicate command works
        // on. SendMessage returns after the tree has handled it, so the selection stands before
        // the command is sent.
        SendMessageA(pane, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(r));
        // Puts the info window on top before the command that names it. This changes the stacking
        // order of the two windows, which is why the plot window is brought to the front again
        // after the loop.
        BringWindowToTop(info);
        // The message goes straight to the plug-in's module with the info window as its one item.
        // Its result is not looked at here; a copy that was not made shows up below, where the new
        // names are counted.
        module->sendMessage(kMessageDuplicate, {reinterpret_cast<ZULItem>(info)});
    }
    // The plot window in front again, as the macro was written before.
    runOk("ModifyTrivex bringToFront");
    // Read after bringToFront and not before: a line that depends on the order of the windows
    // would otherwise differ as well, and the macro would no longer be the old one with a single
    // run of lines inserted.
    const std::string macroAfter = windowMacro("EveryKind");
    const std::vector<std::string> after = lines(macroAfter);

    // The copies' names, in the order they were made.
    const std::string namesAfter = objectNames();
    // The old list must be an unchanged beginning of the new one, so that everything after it
    // belongs to the copies. This fails if a copy is put between the old objects, or if an old
    // object is renamed or lost.
    ASSERT_EQ(namesAfter.compare(0, namesBefore.size(), namesBefore), 0) << namesAfter;
    std::vector<std::string> copies;
    // Cuts the rest of the list at its semicolons. With "a;b;" before and "a;b;a1;b1;" after, at
    // starts at 4 and end is 6, which gives "a1"; then at is 7 and end is 9, which gives "b1";
    // from 10 on no semicolon is found and the loop ends.
    for (size_t at = namesBefore.size(), end; (end = namesAfter.find(';', at)) != std::string::npos;
         at = end + 1)
        copies.push_back(namesAfter.substr(at, end - at));
    // Equal counts are needed before names can be paired by index. If one kind were refused, each
    // later copy would be held against the wrong source, so the test stops here and shows the
    // list.
    ASSERT_EQ(copies.size(), sources.size()) << namesAfter;

    // The copies' lines stand together where the object list ends: the
    // macro is the one before with them inserted.
    size_t head = 0;
    while (head < before.size() && before[head] == after[head]) ++head;
    // Counts equal lines from the end, but no further than the lines that head has not already
    // taken. Take A,B,B,C before and A,B,B,B,C after: head is 3, so tail may reach 1, and the sum
    // is the 4 lines of the old macro. Without the limit tail would run to 3 and count both B
    // lines twice.
    size_t tail = 0;
    while (tail < before.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Head and tail together must cover the whole old macro. A smaller sum means that an old line
    // was changed or removed, or that new lines were put in at more than one place, and then the
    // slice taken below would hold more than the copies' lines.
    ASSERT_EQ(head + tail, before.size()) << firstDifference(macroBefore, macroAfter);
    // What lies between the common beginning and the common end of the new macro: the lines that
    // the copies added, and nothing else.
    const std::vector<std::string> inserted(after.begin() + static_cast<ptrdiff_t>(head),
                                            after.end() - static_cast<ptrdiff_t>(tail));

    // Each copy's lines, from its creation line to the next object's, with
    // its name made the source's, are the source's lines.
    auto isCreationLine = [](const std::string& line) {
        // rfind with position 0 can match at the start of the line alone, so this asks whether the
        // line begins with the text. The tab is the macro's indentation. The space after the
        // command's name counts too: a line that goes on with a flag, such as AppendToTrivex/D, is
        // not taken for a creation line.
        return line.rfind("\tAppendToTrivex ", 0) == 0;
    };
    // Returns the lines from first up to, but without, the next creation line or end, whichever
    // comes first. The caller must pass a first below end.
    auto block = [&](const std::vector<std::string>& all, size_t first, size_t end) {
        size_t last = first + 1;
        while (last < end && !isCreationLine(all[last])) ++last;
        return std::vector<std::string>(all.begin() + static_cast<ptrdiff_t>(first),
                                        all.begin() + static_cast<ptrdiff_t>(last));
    };
    // Replaces a name where it stands as a whole word. Plain replacement would also hit the name
    // inside longer ones: turning p4 into p1 has to change "ModifyObject=p4" but leave "p40" and
    // "xp4" alone. The line is taken by value, so the caller's text is untouched until the result
    // is assigned.
    auto renamed = [](std::string line, const std::string& from, const std::string& to) {
        auto isNameChar = [](char c) {
            // The cast is required: isalnum is undefined for negative values, which a plain char
            // can have for characters beyond ASCII. The underscore counts as part of a name, so p4
            // is not found in "p4_b".
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        };
        for (size_t at = 0; (at = line.find(from, at)) != std::string::npos;) {
            // Both ends must border on something that cannot belong to a name, or on the edge of
            // the line. The edge is tested first in each pair, so the character before the start
            // or past the end is never read.
            const bool whole =
                (at == 0 || !isNameChar(line[at - 1])) &&
                (at + from.size() == line.size() || !isNameChar(line[at + from.size()]));
            if (whole) {
                line.replace(at, from.size(), to);
                // Goes on behind the new text, not at its start. If from and to were the same
                // name, searching again from the old position would find it for ever.
                at += to.size();
            } else {
                // A match inside a longer word is stepped over. The for statement has no advance
                // of its own, so both branches have to move at.
                at += from.size();
            }
        }
        return line;
    };
    // Position in inserted of the next copy's first line. It moves on by whole blocks, so the
    // copies' lines are expected in the same order as their names.
    size_t at = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        // Has to come before the next line, which reads inserted[at]. It fails when there are
        // fewer blocks than copies, so that a copy listed by name writes no lines of its own.
        ASSERT_LT(at, inserted.size()) << copies[i];
        // Confirms that the slice was cut at the edge of a block. Comparing from both ends can
        // shift the cut if the first inserted line happens to equal the old line that follows the
        // insertion; the slice would then start with the second line of the first copy.
        ASSERT_TRUE(isCreationLine(inserted[at])) << inserted[at];
        std::vector<std::string> copyLines = block(inserted, at, inserted.size());
        at += copyLines.size();
        // After this the copy's lines should read exactly like the source's. Just the copy's own
        // name is turned back, so references to other objects must be the original ones: the copy
        // of follower still has to say dependsOn,s3, and the copy of sc2 objectName,ball.
        for (std::string& line : copyLines) line = renamed(line, copies[i], sources[i]);
        size_t first = 0;
        while (first < head && before[first] != copyLines[0]) ++first;
        // The source is found by its creation line, so a value lost from that line, such as a
        // sphere's radius, ends the test here, while a setting lost from the ModifyTrivex lines is
        // reported by the comparison below. It is fatal because there is no block to compare with.
        ASSERT_LT(first, head) << "no source writes " << copyLines[0];
        // The search and the block both end at head, the place where the copies were inserted. For
        // the last object of the old list no further creation line need follow, and without this
        // limit its block would run on into the window's own settings.
        const std::vector<std::string> sourceLines = block(before, first, head);
        std::string want, got;
        for (const std::string& l : sourceLines) want += l + "\r";
        for (const std::string& l : copyLines) got += l + "\r";
        // Not fatal, so the loop goes on and a single run names every copy whose settings differ
        // from its source's.
        EXPECT_TRUE(got == want) << "the copy " << copies[i] << " of " << sources[i] << ", "
                                 << firstDifference(want, got);
    }
    // All inserted lines must have been used up. If 30 lines were inserted and the blocks of the
    // copies end at 28, the last two begin with a creation line that belongs to no listed copy.
    EXPECT_EQ(at, inserted.size());
}

}  // namespace
