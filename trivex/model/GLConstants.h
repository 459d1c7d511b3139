// The names of the OpenGL 1.1 and GLU constants, for command lines that
// write a constant by name ("GL_DEPTH_TEST") and for messages that show one.
// Host-free.
#pragma once

#include <cstdint>
#include <span>

namespace trivex {

struct glConstant {
    const char* name;
    uint32_t value;
};

// Every entry, in table order: sorted by the fourth character of the name
// (ascending character code, so the "GL_" names come before the "GLU_"
// names), and within one fourth character alphabetically with "_" before
// digits and letters.
std::span<const glConstant> glConstantTable();

// Upper-cases the name in place and looks it up: 0 with the value stored,
// or ERR_UNKNOWN_GL_CONSTANT (the value untouched). The whole name must
// match; a name shorter than four characters is never found.
int lookupGLConstant(char* name, uint32_t* value);

// Copies the name of the first entry in table order with the value into
// name (at least 64 bytes); leaves it untouched when no entry has the value.
// True when a name was copied.
bool glConstantName(uint32_t value, char* name);

// The values GL takes in the settings the scene keeps for it: GL refuses a
// call with any other, at every draw that makes it, so the readers pass
// such a number over. Each gets the number as GL will (an integer field's
// number truncated). Beyond OpenGL 1.1 they take the fixed-function values
// that every later GL has (GL_CLAMP_TO_EDGE, GL_RESCALE_NORMAL and such).
bool isTextureTarget(double number);     // the texture's DIM: 1D or 2D
bool isTextureWrapMode(double number);   // GL_TEXTURE_WRAP_S and _T
bool isTextureMagFilter(double number);  // GL_TEXTURE_MAG_FILTER
bool isTextureMinFilter(double number);  // GL_TEXTURE_MIN_FILTER
bool isTextureGenMode(double number);    // GL_TEXTURE_GEN_MODE, or 0 for none
bool isFogMode(double number);           // GL_FOG_MODE
// glEnable and glDisable's capabilities, with the clip planes of a GL
// that has clipPlanes of them (six at least).
bool isCapability(double number, int32_t clipPlanes);
bool isHintTarget(double number);
bool isHintMode(double number);
bool isShadeModel(double number);
bool isMatrixMode(double number);
bool isMaterialFace(double number);         // glColorMaterial's face
bool isMaterialParameter(double number);    // glColorMaterial's mode
bool isLightModelParameter(double number);  // glLightModel's parameter
// The integer value GL takes with the parameter: any but for the colour
// control, which takes its two.
bool isLightModelValue(double parameter, double number);
bool isClearMask(double number);  // glClear's buffer bits

}  // namespace trivex
