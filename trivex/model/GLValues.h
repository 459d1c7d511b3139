// The GL numbers that the model stores, compares and writes (a texture's
// modes and formats, the defaults of other kinds' settings), without GL's
// headers. They are GL's own fixed values; the GL constant table, which
// reads GL's headers, holds them equal to GL's macros.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace trivex {

enum glValue : int32_t {
    GLV_BYTE = 0x1400,
    GLV_UNSIGNED_BYTE = 0x1401,
    GLV_SHORT = 0x1402,
    GLV_UNSIGNED_SHORT = 0x1403,
    GLV_INT = 0x1404,
    GLV_UNSIGNED_INT = 0x1405,
    GLV_FLOAT = 0x1406,
    GLV_RED = 0x1903,
    GLV_GREEN = 0x1904,
    GLV_BLUE = 0x1905,
    GLV_ALPHA = 0x1906,
    GLV_RGB = 0x1907,
    GLV_RGBA = 0x1908,
    GLV_LUMINANCE = 0x1909,
    GLV_LUMINANCE_ALPHA = 0x190A,
    GLV_S = 0x2000,
    GLV_T = 0x2001,
    GLV_MODULATE = 0x2100,
    GLV_OBJECT_LINEAR = 0x2401,
    GLV_LINEAR = 0x2601,
    GLV_REPEAT = 0x2901,
    GLV_TEXTURE_1D = 0x0DE0,
    GLV_TEXTURE_2D = 0x0DE1,
    GLV_DECAL = 0x2101,
    GLV_BLEND = 0x0BE2,
    GLV_REPLACE = 0x1E01,
    GLV_ADD = 0x0104,
    GLV_AMBIENT = 0x1200,
    GLV_DIFFUSE = 0x1201,
    GLV_SPECULAR = 0x1202,
    GLV_EMISSION = 0x1600,
    GLV_AMBIENT_AND_DIFFUSE = 0x1602,
    GLV_CW = 0x0900,
    GLV_CCW = 0x0901,
};

// Whether a number is one of the values: what a field that GL reads as one
// of its constants can hold, so that no draw is refused for it.
constexpr bool isOneOfValues(double number, std::initializer_list<int32_t> values) {
    for (int32_t v : values)
        if (number == v) return true;
    return false;
}

// The modes of a texture's environment (GL_TEXTURE_ENV_MODE).
constexpr bool isTextureEnvMode(double number) {
    return isOneOfValues(number, {GLV_MODULATE, GLV_DECAL, GLV_BLEND, GLV_REPLACE, GLV_ADD});
}

// The material parameters that can follow the current colour, or 0 for
// none (GL's own).
constexpr bool isColorMaterialMode(double number) {
    return isOneOfValues(
        number, {0, GLV_AMBIENT, GLV_DIFFUSE, GLV_SPECULAR, GLV_EMISSION, GLV_AMBIENT_AND_DIFFUSE});
}

// The windings of a front face.
constexpr bool isFrontFaceMode(double number) {
    return isOneOfValues(number, {GLV_CW, GLV_CCW});
}

// A line width or point size that GL takes: more than 0 once rounded to
// GL's single precision (1e-300 is a width of 0 there, which GL refuses).
constexpr bool isGLWidth(double number) {
    return number > 0 &&
           (number >= std::numeric_limits<float>::max() || static_cast<float>(number) > 0);
}

// A width or size that a field may hold: 0, which draws nothing of what it
// is the width of (GL is never given it), or one GL takes.
constexpr bool isGLWidthOrNone(double number) {
    return number == 0 || isGLWidth(number);
}

}  // namespace trivex
