/*
 * Turns a kind code into its name by a linear search of a constant table, which has to gain a row
 * whenever objectKind gains a value that should have a name.
 */
#include "ObjectKinds.h"

#include "TrivexErrors.h"

#include <cstring>

namespace trivex {
namespace {

struct kindName {
    int32_t kind;
    const char* name;
};

constexpr kindName kKindNames[] = {
    {KIND_NONE, "none"},
    {KIND_LINE, "line"},
    {KIND_TRIANGLE, "triangle"},
    {KIND_QUAD, "quad"},
    {KIND_SPHERE, "sphere"},
    {KIND_CYLINDER, "cylinder"},
    {KIND_DISK, "disk"},
    {KIND_LIGHT, "light"},
    {KIND_PATH, "path"},
    {KIND_RIBBON, "ribbon"},
    {KIND_SURFACE, "surface"},
    {KIND_ISOSURFACE, "isoSurface"},
    {KIND_VOXELGRAM, "voxelgram"},
    {KIND_SCATTER, "scatter"},
    {KIND_BOX, "box"},
    {KIND_AXES, "axes"},
    {KIND_MATRIX, "matrix"},
    {KIND_STRING, "string"},
    {KIND_FOG, "fog"},
    {KIND_GROUP, "group"},
    {KIND_FREE_AXES_CUE, "freeAxesCue"},
    {KIND_COLOR_SCALE, "colorScale"},
    {KIND_TETRAHEDRON, "tetrahedron"},
    {KIND_PIE_WEDGE, "pieWedge"},
    {KIND_TEXTURE, "texture"},
};

}  // namespace

int objectKindName(int32_t kind, char* buffer) {
    for (const kindName& entry : kKindNames) {
        // The whole code is compared, not single bits: 0x3, line and triangle together, matches no
        // row and gives the error. KIND_NONE is a normal match.
        if (entry.kind == kind) {
            // The copy has no length check; the longest names, such as tetrahedron, take 12 bytes
            // with the terminator.
            std::strcpy(buffer, entry.name);
            return 0;
        }
    }
    return ERR_BAD_ITEM_TYPE;
}

}  // namespace trivex
