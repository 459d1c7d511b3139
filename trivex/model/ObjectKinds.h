// The kinds of objects a scene can hold: one bit each, with the kind name
// from which unique object names are made. Host-free.
#pragma once

#include <cstdint>

namespace trivex {

enum objectKind : int32_t {
    KIND_NONE = 0,
    KIND_LINE = 0x1,
    KIND_TRIANGLE = 0x2,
    KIND_QUAD = 0x4,
    KIND_SPHERE = 0x8,
    KIND_CYLINDER = 0x10,
    KIND_DISK = 0x20,
    KIND_LIGHT = 0x40,
    KIND_PATH = 0x80,
    KIND_RIBBON = 0x100,
    KIND_SURFACE = 0x200,
    KIND_ISOSURFACE = 0x400,
    KIND_VOXELGRAM = 0x800,
    KIND_SCATTER = 0x1000,
    KIND_BOX = 0x2000,
    KIND_AXES = 0x4000,
    KIND_MATRIX = 0x8000,
    KIND_STRING = 0x10000,
    KIND_FOG = 0x20000,
    KIND_GROUP = 0x40000,
    KIND_FREE_AXES_CUE = 0x80000,
    KIND_COLOR_SCALE = 0x100000,
    KIND_TETRAHEDRON = 0x200000,
    KIND_PIE_WEDGE = 0x400000,
    KIND_TEXTURE = 0x800000,
};

// The kind name into buffer (32 bytes); ERR_BAD_ITEM_TYPE for any other
// code, the buffer untouched.
int objectKindName(int32_t kind, char* buffer);

}  // namespace trivex
