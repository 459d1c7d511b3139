// The GL numbers that the model stores, compares and writes (a texture's
// modes and formats, the defaults of other kinds' settings), without GL's
// headers. They are GL's own fixed values; the GL constant table, which
// reads GL's headers, holds them equal to GL's macros.
#pragma once

#include <cstdint>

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
};

}  // namespace trivex
