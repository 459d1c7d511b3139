// The kind names from which unique object names are made.
#include "ObjectKinds.h"
#include "TrivexErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace trivex;

TEST(ObjectKinds, NamesOfEveryKind) {
    const struct {
        int32_t kind;
        const char* name;
    } cases[] = {{KIND_NONE, "none"},
                 {KIND_LINE, "line"},
                 {KIND_ISOSURFACE, "isoSurface"},
                 {KIND_FREE_AXES_CUE, "freeAxesCue"},
                 {KIND_COLOR_SCALE, "colorScale"},
                 {KIND_PIE_WEDGE, "pieWedge"},
                 {KIND_TEXTURE, "texture"}};
    for (const auto& c : cases) {
        char buffer[32] = "";
        EXPECT_EQ(objectKindName(c.kind, buffer), 0) << c.kind;
        EXPECT_STREQ(buffer, c.name);
    }
    // Every single bit up to the texture names a kind of its own.
    std::set<std::string> names;
    for (int32_t bit = 1; bit <= KIND_TEXTURE; bit <<= 1) {
        char buffer[32] = "";
        ASSERT_EQ(objectKindName(bit, buffer), 0) << bit;
        names.insert(buffer);
    }
    EXPECT_EQ(names.size(), 24u);
    // Anything else is refused and the buffer left alone.
    for (int32_t other : {KIND_TEXTURE << 1, KIND_LINE | KIND_QUAD, -1}) {
        char buffer[32] = "untouched";
        EXPECT_EQ(objectKindName(other, buffer), ERR_BAD_ITEM_TYPE) << other;
        EXPECT_STREQ(buffer, "untouched");
    }
}

}  // namespace
