// What a group leaves to the entries after it: the GL state its objects
// at the top of the list would leave.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class GroupScopeTest : public TrivexTest {};

// A group leaves the GL state to the entries after it as its objects at
// the top would: a lit pie wedge drawn after a group of one object (its
// curved side once came out dark) is the wedge drawn after that object at
// the top, from the compiled lists and drawn directly, and after an empty
// group the wedge alone.
TEST_F(GroupScopeTest, APieWedgeAfterAGroupIsLitAsAfterItsObjectAtTheTop) {
    const std::vector<std::vector<std::string>> objects = {
        {"AppendToTrivex/D box={0.3,0.3,0.3},name=o"},
        {"AppendToTrivex/D sphere={0.2,16,12},name=o"},
        {"AppendToTrivex/D line={-0.9,-0.9,-0.5,-0.5,-0.9,-0.5},name=o"},
        {"AppendToTrivex/D tetrahedron=o", "ModifyTrivex ModifyObject=o property={STYLE,6}"},
    };
    const std::vector<std::string> wedge = {
        "AppendToTrivex/D light=Directional,name=sun",
        "ModifyTrivex light=sun property={position,0.3,-0.8,0.5,0}",
        "AppendToTrivex/D pieWedge=wedge",
        "ModifyTrivex ModifyObject=wedge property={rMax,0.8}",
        "ModifyTrivex ModifyObject=wedge property={endAngle,250}",
        "ModifyTrivex ModifyObject=wedge property={colorMode,1}",
        "ModifyTrivex ModifyObject=wedge property={topRGBA,0.9,0.6,0.2,1}",
        "ModifyTrivex ModifyObject=wedge property={calcNormals,1}",
        "ModifyTrivex EULER={-60,20,-30}"};
    // The frames of the scene from its lists and drawn directly.
    auto frames = [&](const std::vector<std::string>& before) {
        runOk("NewTrivex/K=1/N=Wedge/W=(10,10,270,250)");
        for (const std::string& line : before) runOk(line);
        for (const std::string& line : wedge) runOk(line);
        std::vector<std::vector<unsigned char>> drawn = {redrawnFrame()};
        runOk("ModifyTrivex listMode=0");
        drawn.push_back(redrawnFrame());
        EXPECT_EQ(closeWindow(windowNamed("Wedge"), 1), 0);
        return drawn;
    };
    auto grouped = [](const std::vector<std::string>& inside) {
        std::vector<std::string> lines = {"AppendToTrivex/D group,name=g",
                                          "ModifyTrivex currentGroupObject=\"g\""};
        lines.insert(lines.end(), inside.begin(), inside.end());
        lines.push_back("ModifyTrivex currentGroupObject=\"::\"");
        return lines;
    };
    const auto alone = frames({});
    EXPECT_GT(drawnBytes(alone[0]), 10000u);
    const auto empty = frames(grouped({}));
    for (size_t road = 0; road < 2; ++road) EXPECT_EQ(differingBytes(empty[road], alone[road]), 0u);
    for (const std::vector<std::string>& object : objects) {
        SCOPED_TRACE(object[0]);
        const auto top = frames(object);
        EXPECT_GT(differingBytes(top[0], alone[0]), 0u) << "the object is drawn";
        const auto inGroup = frames(grouped(object));
        for (size_t road = 0; road < 2; ++road) {
            SCOPED_TRACE(road == 0 ? "from the lists" : "drawn directly");
            EXPECT_EQ(differingBytes(inGroup[road], top[road]), 0u);
        }
    }
}

}  // namespace
