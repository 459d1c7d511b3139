// OK in a property dialog whose colour buttons the user did not touch keeps
// every colour exactly as it was: the buttons hold 16-bit components, and a
// colour such as 0.3 does not survive a trip through them.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

// Every case appends its object to the one window P that SetUp opens, so the object names must
// differ from case to case. The scatter reads xyz and the voxelgram reads vol, which is why both
// waves exist before the first case runs.
class UntouchedColorsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=P");
        runOk("Make/O/N=(3,3) xyz = p + q / 10");
        runOk("Make/O/N=(4,3,2) vol = p + q + r");
    }

    // The macro's property lines of the object (ModifyObject=NAME, or
    // light=NAME for a light) that set one of the keys.
    std::string colorLines(const std::string& object, const std::vector<std::string>& keys) {
        // The equals sign before the name and the space after it pin the whole name, so a search
        // for sc cannot pick up an object whose name merely ends or begins with those letters.
        std::string out;
        for (const std::string& line : lines(macroOf(windowNamed("P")))) {
            if (line.find("=" + object + " property={") == std::string::npos) continue;
            // The comma after the key keeps color from also matching a longer key that begins with
            // the same letters. Matching lines are gathered in macro order.
            for (const std::string& key : keys)
                if (line.find("property={ " + key + ",") != std::string::npos) out += line + "\n";
        }
        return out;
    }
};

TEST_F(UntouchedColorsTest, OkWithoutChangesKeepsEveryColourExactly) {
    const struct {
        std::vector<std::string> commands;
        const char* object;
        std::vector<std::string> keys;
        const char* dialog;
    } cases[] = {
        {{"AppendToTrivex/D light=Directional,name=L1",
          "ModifyTrivex ModifyObject=L1, property={ambient,0.3,0.2,0.1,1}",
          "ModifyTrivex ModifyObject=L1, property={specular,0.7,0.3,0.9,1}",
          "ModifyTrivex ModifyObject=L1, property={diffuse,0.1,0.3,0.6,1}"},
         "L1",
         {"ambient", "specular", "diffuse"},
         "light"},
        {{"AppendToTrivex tetrahedron=tet",
          "ModifyTrivex ModifyObject=tet, property={RGBA0,0.3,0.2,0.1,1}",
          "ModifyTrivex ModifyObject=tet, property={RGBA3,0.7,0.3,0.9,0.5}"},
         "tet",
         {"RGBA0", "RGBA1", "RGBA2", "RGBA3", "wireRGBA"},
         "tetrahedron"},
        {{"AppendToTrivex pieWedge=wedge",
          "ModifyTrivex ModifyObject=wedge, property={colorMode,2}",
          "ModifyTrivex ModifyObject=wedge, property={topRGBA,0.3,0.2,0.1,1}",
          "ModifyTrivex ModifyObject=wedge, property={sidesRGBA,0.7,0.3,0.9,1}"},
         "wedge",
         {"topRGBA", "sidesRGBA"},
         "pie wedge"},
        {{"AppendToTrivex/D scatter=xyz,name=sc",
          "ModifyTrivex ModifyObject=sc, property={color,0.3,0.2,0.1,1}",
          "ModifyTrivex ModifyObject=sc, property={dropLines,1}",
          "ModifyTrivex ModifyObject=sc, property={dropLineRGBA,0.7,0.3,0.9,1}"},
         "sc",
         {"color", "dropLineRGBA"},
         "scatter"},
        {{"AppendToTrivex/D voxelgram=vol,name=vox",
          "ModifyTrivex ModifyObject=vox, property={valueRGBA,0,1.5,0.3,0.2,0.1,1}"},
         "vox",
         {"valueRGBA"},
         "voxelgram"},
        {{"AppendToTrivex/D colorScale=cs",
          "ModifyTrivex ModifyObject=cs, property={axisRGB,0.3,0.2,0.1}"},
         "cs",
         {"axisRGB"},
         "colour scale"},
    };
    for (const auto& c : cases) {
        for (const std::string& command : c.commands) runOk(command);
        const std::string before = colorLines(c.object, c.keys);
        // Two empty strings would compare equal below, so the case first proves that a 0.3 was
        // stored and found. On a scale of 0 to 65535 it falls at 19660.5, between two steps, so a
        // component read back from a button could not be 0.3 again.
        ASSERT_NE(before.find(",0.3,"), std::string::npos) << c.dialog << ":\n" << before;
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({}));
        // The scripted answer types nothing and chooses nothing, so a difference in the lines
        // afterwards comes from OK alone.
        ASSERT_EQ(run(std::string("ModifyTrivex edit={object,") + c.object + "}"), 0) << c.dialog;
        EXPECT_EQ(colorLines(c.object, c.keys), before) << c.dialog;
    }
}

}  // namespace
