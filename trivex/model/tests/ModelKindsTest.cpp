// The model on its own, linked without GL: every kind is made and deleted
// without a drawing layer, the kinds that can hold what a drawing made in
// GL give it back through the installed routine when they go, and the GL
// numbers a texture works with are GL's.
#include "Axes.h"
#include "ColorScale.h"
#include "GLValues.h"
#include "IsoSurface.h"
#include "Item.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "ObjectKinds.h"
#include "Path.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "Scatter.h"
#include "StringItem.h"
#include "Surface.h"
#include "Texture.h"
#include "Voxelgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace trivex {
namespace {

std::vector<int32_t> released;

void noteRelease(itemObject& object) {
    released.push_back(object.kind);
}

struct kindCase {
    int32_t kind;
    std::function<itemObject*()> make;
};

const std::vector<kindCase>& everyKind() {
    static const std::vector<kindCase> cases = {
        {KIND_LINE, [] { return new line; }},
        {KIND_TRIANGLE, [] { return new triangle; }},
        {KIND_QUAD, [] { return new quad; }},
        {KIND_BOX, [] { return new box; }},
        {KIND_TETRAHEDRON, [] { return new tetrahedron; }},
        {KIND_PIE_WEDGE, [] { return new pieWedge; }},
        {KIND_SPHERE, [] { return new sphere; }},
        {KIND_CYLINDER, [] { return new cylinder; }},
        {KIND_DISK, [] { return new disk; }},
        {KIND_LIGHT, [] { return new light; }},
        {KIND_FOG, [] { return new fog; }},
        {KIND_MATRIX, [] { return new matrix4x4; }},
        {KIND_FREE_AXES_CUE, [] { return new freeAxesCue; }},
        {KIND_STRING, [] { return new stringItem; }},
        {KIND_TEXTURE, [] { return new texture; }},
        {KIND_PATH, [] { return new path; }},
        {KIND_RIBBON, [] { return new ribbon; }},
        {KIND_SURFACE, [] { return new surface; }},
        {KIND_ISOSURFACE, [] { return new isoSurface; }},
        {KIND_VOXELGRAM, [] { return new voxelgram; }},
        {KIND_SCATTER, [] { return new scatter; }},
        {KIND_AXES, [] { return new axes; }},
        {KIND_COLOR_SCALE, [] { return new colorScale; }},
    };
    return cases;
}

TEST(ModelKindsTest, EveryKindIsMadeWithItsCodeAndGoesWithoutADrawing) {
    setDrawResourceRelease(nullptr);
    for (const kindCase& c : everyKind()) {
        std::unique_ptr<itemObject> object(c.make());
        ASSERT_TRUE(object);
        EXPECT_FALSE(object->incomplete) << c.kind;
        // Some kinds take their code from their creator (setKind).
        if (object->kind != 0) {
            EXPECT_EQ(object->kind, c.kind);
        }
        EXPECT_GE(object->objectSize(), static_cast<int32_t>(sizeof(itemObject))) << c.kind;
    }
}

TEST(ModelKindsTest, KindsHoldingDrawnResourcesGiveThemBackWhenTheyGo) {
    released.clear();
    setDrawResourceRelease(noteRelease);
    for (const kindCase& c : everyKind()) {
        std::unique_ptr<itemObject> object(c.make());
        ASSERT_TRUE(object);
        object->kind = c.kind;
    }
    setDrawResourceRelease(nullptr);
    // A quadric of each quadric kind, a texture's name and a voxelgram's own
    // cube list; no other kind holds anything of GL.
    EXPECT_EQ(released, (std::vector<int32_t>{KIND_SPHERE, KIND_CYLINDER, KIND_DISK, KIND_TEXTURE,
                                              KIND_VOXELGRAM}));
}

TEST(ModelKindsTest, TextureSizesComeFromGLNumbers) {
    const struct {
        int32_t format;
        int32_t components;
    } formats[] = {{GLV_RED, 1},   {GLV_GREEN, 1},     {GLV_BLUE, 1},
                   {GLV_ALPHA, 1}, {GLV_LUMINANCE, 1}, {GLV_LUMINANCE_ALPHA, 2},
                   {GLV_RGB, 3},   {GLV_RGBA, 4},      {0x1234, 0}};
    for (const auto& f : formats) EXPECT_EQ(texture::componentCount(f.format), f.components);
    const struct {
        int32_t type;
        int32_t bytes;
    } types[] = {{GLV_BYTE, 1}, {GLV_UNSIGNED_BYTE, 1}, {GLV_SHORT, 2}, {GLV_UNSIGNED_SHORT, 2},
                 {GLV_INT, 4},  {GLV_UNSIGNED_INT, 4},  {GLV_FLOAT, 4}, {0x140A, 0}};
    for (const auto& t : types) EXPECT_EQ(texture::bytesPerValue(t.type), t.bytes);
    texture t;
    // The defaults: 64 x 64 RGB bytes.
    EXPECT_EQ(t.bytesNeeded(), 64 * 64 * 3);
}

}  // namespace
}  // namespace trivex
