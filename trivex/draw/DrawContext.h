// The record that a plot window hands through its display list to every
// object it draws, and the small GL routines that the drawing of items
// shares: the colour-material save and restore pair, the NaN-safe colour
// setters and the axis cue.
#pragma once

#include <cstdint>

namespace trivex {

class plotWindow;
struct sceneScaling;

// Whether the plug-in runs under Wine (ntdll exports wine_get_version);
// decided once per process. Wine's GL window surfaces and its glyph lists
// differ from Windows' own.
bool runningUnderWine();

struct drawContext {
    // Written by saveAndEnableColorMaterial: whether GL_COLOR_MATERIAL was
    // on; cleared before each draw.
    int32_t colorMaterialState = 0;
    // The window's threading setting, copied at the start of each draw.
    int32_t threaded = 0;
    // The window being drawn.
    plotWindow* window = nullptr;
    // While set, checkAbort skips its poll.
    int32_t abortCheckOff = 0;
    // The scaling record of the display list being played.
    const sceneScaling* scaling = nullptr;
    // The first Euler angle, in degrees, of the window's own rotation, as
    // its draw pass built it; tick labels of z axes turn by it.
    double eulerADegrees = 0;
    // The window's crystal setting: 1 turns each scatter marker back by the
    // scene's matrix object "inverseM", through applyInverseMatrix (1 when
    // it was applied; 0, after a history line, when there is none).
    int32_t crystal = 0;
    // The window's debug setting: while it is not 0, a scatter whose text
    // markers have no glyphs yet says so in the history.
    int32_t debug = 0;
    int (*applyInverseMatrix)(drawContext* context) = nullptr;
    // The first code that stopped an object's drawing (the drawing itself
    // answers nothing); the display list hands it to its caller and clears it.
    int failure = 0;
};

// Whether the window's crystal setting turns each scatter marker back by
// "inverseM": the setting 1 only, any other number leaves the markers.
inline bool crystalTurnsMarkers(const drawContext* state) {
    return state && state->crystal == 1;
}

// Notes whether GL_COLOR_MATERIAL is on and turns it on; nothing without a
// record.
void saveAndEnableColorMaterial(drawContext* state);
// Turns GL_COLOR_MATERIAL off again when it was off at the save, so that
// the pair leaves it as it was; nothing without a record.
void restoreColorMaterial(const drawContext* state);
// While GL_COLOR_MATERIAL is on, makes the material take the current colour
// again. A glPopAttrib of the lighting and current state can leave Mesa's
// material at a colour the drawing set before, and a later glColor of the
// colour that is current (the axes' black labels after their grey grid
// plane) changes nothing; drawn directly, the labels came out in the
// plane's grey, from the compiled list in black. Not while a list
// compiles: it reads GL's state.
void retakeColorMaterial();

// Set the current GL colour; when the product of the four components is NaN
// (a NaN component, or a zero times an infinity) the colour is white with
// alpha 0.01 instead, so that bad data show faintly and never poison GL.
void safeColor4d(double r, double g, double b, double a);
void safeColor4f(float r, float g, float b, float a);
// The four values that safeColor4d gives GL for a colour.
void safeColorValues(double r, double g, double b, double a, float rgba[4]);

// The colours of the front and the back faces drawn next, as colour
// material for ambient and diffuse light: the front colour goes into the
// front material, and the back face tracks the current colour, which
// becomes the back colour (both through safeColor4d's rule for NaN). Letting
// each face track the current colour in turn would leave the front with the
// colour that was current before under a GL that takes a new current colour
// in only when it next draws (Mesa does, also when it plays a display list):
// the front faces of an unlit object came out black.
void setFaceColors(const double front[4], const double back[4]);

// The X, Y and Z letters at 1.15 and three unit axes from the origin, each
// ending in a cone, in their emission colours (x red, y green, z blue).
void drawAxisCue();

}  // namespace trivex
