// The record that a plot window hands through its display list to every
// object it draws, and the small GL routines that the drawing of items
// shares: the colour-material save and restore pair and the axis cue.
#pragma once

#include <cstdint>

namespace trivex {

class trivex;

struct drawContext {
    // Written by saveAndEnableColorMaterial: whether GL_COLOR_MATERIAL was
    // on; cleared before each draw.
    int32_t colorMaterialState = 0;
    // The window's threading setting, copied at the start of each draw.
    int32_t threaded = 0;
    // The window being drawn.
    trivex* window = nullptr;
    // While set, checkAbort skips its poll.
    int32_t abortCheckOff = 0;
};

// Notes whether GL_COLOR_MATERIAL is on and turns it on; nothing without a
// record.
void saveAndEnableColorMaterial(drawContext* state);
// Turns GL_COLOR_MATERIAL off again when it was off at the save, so that
// the pair leaves it as it was; nothing without a record.
void restoreColorMaterial(const drawContext* state);

// The X, Y and Z letters at 1.15 and three unit axes from the origin, each
// ending in a cone, in their emission colours (x red, y green, z blue).
void drawAxisCue();

}  // namespace trivex
