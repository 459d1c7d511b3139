// The surface's data model inside the probe: the limits of its source
// layout, and duplicates that own what they hold.
#include "ItemsFixture.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

using namespace trivex;

class SurfaceKindTest : public trivex::test::ItemsFixture {
protected:
    WaveHandle wave(const std::string& name) { return vorn::test::findWave(name)->handle; }
};

// srcMode 4 reads the three layers as x, y and z; 0 leaves the limits that
// were there.
TEST_F(SurfaceKindTest, SourceModeRecomputesTheLimits) {
    runOk("Make/O/N=(2,3,3) par = (p + 1) * (q + 1) * (r + 1)");
    ASSERT_EQ(make("surface"), 0);
    ASSERT_EQ(exported<int(itemObject*, WaveHandle)>("ProbeHoldWave")(object(), wave("par")), 0);
    const gridLimits& g = object()->waveRef->limits;
    ASSERT_EQ(property("{srcMode,0}"), 0);
    EXPECT_EQ(g.xMin, 1);
    EXPECT_EQ(g.zMax, 2);
    ASSERT_EQ(property("{srcMode,4}"), 0);
    EXPECT_EQ(as<surface>().srcMode, 4);
    // Layer r holds (r + 1) times the products 1..6 of (p + 1)(q + 1).
    const double lows[3] = {g.xMin, g.yMin, g.zMin}, highs[3] = {g.xMax, g.yMax, g.zMax};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(lows[axis], 1.0 * (axis + 1)) << axis;
        EXPECT_EQ(highs[axis], 6.0 * (axis + 1)) << axis;
    }
    // The next change check sees the object as changed.
    EXPECT_EQ(object()->savedDataStamp, 0);
}

// The view box reaches 1.5 times the largest limit on every axis (the
// limits mapped through the scene scaling when the item's flags ask for
// it); the data limits take the wave's range.
TEST_F(SurfaceKindTest, BoundsSpanTheLargestLimit) {
    runOk("Make/O/N=(5,4) m = p * q");
    const struct {
        int32_t scalingMode;
        double half;
    } cases[] = {{1, 1.5 * 12}, {2, 1.5 * (12 - 2) * 0.5}};
    for (const auto& c : cases) {
        ASSERT_EQ(make("surface"), 0);
        ASSERT_EQ(exported<int(itemObject*, WaveHandle)>("ProbeSurfaceData")(object(), wave("m")),
                  0);
        object()->scalingMode = c.scalingMode;
        object()->sceneScaling = sceneScaling{2, 0.5, 2, 0.5, 2, 0.5, 1, 1, 1};
        boxLimits limits;
        const double nan = std::nan("");
        std::fill(std::begin(limits.data), std::end(limits.data), nan);
        object()->getBounds(limits);
        const double box[6] = {-c.half, c.half, c.half, -c.half, -c.half, c.half};
        const double data[6] = {0, 4, 0, 3, 0, 12};
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(limits.viewBox[i], box[i]) << c.scalingMode << " box " << i;
            EXPECT_EQ(limits.data[i], data[i]) << c.scalingMode << " data " << i;
        }
    }
}

// A duplicate has colour-wave references of its own and loads its colours
// itself; changing or deleting either leaves the other as it was.
TEST_F(SurfaceKindTest, ADuplicateOwnsItsReferences) {
    runOk("Make/O/N=(3,4) m = p");
    runOk("Make/O/N=(3,4,4) cw = 1");
    runOk("Make/O/N=(3,4,4) other = 0.5");
    ASSERT_EQ(make("surface {surfaceColorWave,cw}"), 0);
    ASSERT_EQ(property("{lineColorWave,cw}"), 0);
    auto& source = as<surface>();
    source.surfaceColors.reset(new float[6]());
    auto* copy =
        static_cast<surface*>(exported<itemObject*(const itemObject*)>("ProbeDuplicate")(object()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->surfaceColors, nullptr);
    ASSERT_TRUE(copy->surfaceColorWave && copy->lineColorWave);
    EXPECT_NE(copy->surfaceColorWave.get(), source.surfaceColorWave.get());
    EXPECT_EQ(copy->surfaceColorWave->wave, wave("cw"));
    // A colour wave counts as used whatever the colour types.
    EXPECT_EQ(copy->usesWave(wave("cw")), 1);
    EXPECT_EQ(copy->usesWave(wave("m")), 0);

    ASSERT_EQ(property("{surfaceColorWave,other}"), 0);
    ASSERT_EQ(property("{surfaceCTab,Grays}"), 0);
    EXPECT_EQ(copy->surfaceColorWave->wave, wave("cw"));
    EXPECT_STREQ(copy->surfaceCTab, "Rainbow");
    // The source goes first; the duplicate still writes its own lines.
    ASSERT_EQ(make("base"), 0);
    copy->surfaceColorType = COLOR_TYPE_WAVE;
    EXPECT_NE(lines(copy).find(" surfaceColorWave,root:cw}"), std::string::npos) << lines(copy);
    exported<void(itemObject*)>("ProbeDelete")(copy);
}

}  // namespace
