// The voxelgram dialog as a user meets it: ModifyTrivex edit={object,vox},
// its level rows, and the voxelgram's recreation lines afterwards.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

enum : int {
    NAME = 10,
    POINT_SIZE = 12,
    CUBES = 14,
    POINTS = 15,
    CALC_NORMALS = 16,
    IN_USE = 20,
    VALUE = 30,
    TOLERANCE = 36,
    ALPHA = 50,
};
constexpr int kRows = 5;

class VoxelDialogTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=P");
        window = windowNamed("P");
        ASSERT_TRUE(window);
        constexpr int32_t kFloat32 = 2;
        vorn::data::Wave* wave = nullptr;
        ASSERT_EQ(vorn::data::createWave(vorn::data::current(), "vol", kFloat32, {4, 3, 2, 0}, true,
                                         &wave),
                  0);
        runOk("AppendToTrivex/D voxelgram=vol,name=vox");
        runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
        vorn::clearDialogScript();
    }

    // The voxelgram's property lines of the macro, each from "{".
    std::string linesOf(const std::string& object = "vox") {
        const std::string prefix = "\tModifyTrivex ModifyObject=" + object + " property={";
        std::string out;
        for (const std::string& line : lines(macroOf(window)))
            if (line.rfind(prefix, 0) == 0) out += line.substr(prefix.size() - 1) + "\n";
        return out;
    }

    int edit(const std::vector<vorn::DialogAnswer>& answers) {
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : answers) vorn::scriptDialogAnswer(a);
        return run("ModifyTrivex edit={object,vox}");
    }

    HWND window = nullptr;
};

// Every row in use is drawn: the rows in use become levels 0, 1, ... in
// their order, whichever rows they are.
TEST_F(VoxelDialogTest, RowsInUseBecomeLevelsInTheirOrder) {
    const std::vector<std::vector<int>> cases = {{0, 1}, {1, 3}, {4}, {0, 2, 4}, {}};
    for (const std::vector<int>& rows : cases) {
        vorn::DialogAnswer a;
        std::string expected;
        int level = 0;
        for (int r = 0; r < kRows; ++r) {
            const bool inUse = std::find(rows.begin(), rows.end(), r) != rows.end();
            a.checks.push_back({IN_USE + r, inUse});
            const std::string value = std::to_string(10 * (r + 1));
            a.texts.push_back({VALUE + r, value});
            a.texts.push_back({ALPHA + r, "0.5"});
            if (inUse)
                expected +=
                    "{ valueRGBA," + std::to_string(level++) + "," + value + ",0,0,0,0.5}\n";
        }
        EXPECT_EQ(edit({a}), 0);
        std::string levels;
        std::istringstream all(linesOf());
        for (std::string line; std::getline(all, line);)
            if (line.find("valueRGBA") != std::string::npos) levels += line + "\n";
        EXPECT_EQ(levels, expected) << linesOf();
    }
}

// A refused value keeps the dialog open with its field focused; Cancel
// then leaves the voxelgram as it was, the levels and mode read before the
// refused field included.
TEST_F(VoxelDialogTest, RefusedValueStoresNothing) {
    runOk("ModifyTrivex ModifyObject=vox property={valueRGBA,0,1,1,0,0,1}");
    const std::string before = linesOf();
    struct Case {
        std::pair<int, std::string> text;
        int flagged;
    } cases[] = {
        {{NAME, "BALL"}, NAME},                // another object's name
        {{POINT_SIZE, "-2"}, POINT_SIZE},      // the point-size keyword refuses it too
        {{POINT_SIZE, "1e-300"}, POINT_SIZE},  // GL refuses it; the keyword passes it over
        {{VALUE + 1, "nan"}, VALUE + 1},       // a level that could match nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagged);
        DialogSpy spy;
        vorn::DialogAnswer a;
        a.texts = {{VALUE, "5"}, c.text};
        a.checks = {{IN_USE + 1, true}, {CUBES, true}, {POINTS, false}};
        vorn::DialogAnswer cancel;
        cancel.button = IDCANCEL;
        EXPECT_EQ(edit({a, cancel}), kEditCancelled);
        EXPECT_EQ(spy.focus("Voxelgram"), c.flagged);
        EXPECT_EQ(linesOf(), before);
    }
}

// Mode, tolerance, point size and normals are stored at OK; a negative
// tolerance is ignored, as the keyword ignores it.
TEST_F(VoxelDialogTest, SettingsAreStored) {
    struct Case {
        std::vector<std::pair<int, std::string>> texts;
        bool cubes, normals;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{{TOLERANCE, "0.001"}, {POINT_SIZE, "3"}},
         true,
         true,
         {"{ mode,1}", "{ tolerance,0.001}", "{ pointSize,3}", "{ calcNormals,1}"},
         {}},
        {{{TOLERANCE, "-1"}, {POINT_SIZE, "1"}},
         false,
         false,
         {"{ mode,0}", "{ tolerance,0.001}"},
         {"pointSize", "calcNormals"}},
    };
    for (const Case& c : cases) {
        vorn::DialogAnswer a;
        a.texts = c.texts;
        a.checks = {{CUBES, c.cubes}, {POINTS, !c.cubes}, {CALC_NORMALS, c.normals}};
        EXPECT_EQ(edit({a}), 0);
        for (const std::string& s : c.present)
            EXPECT_NE(linesOf().find(s), std::string::npos) << s << "\n" << linesOf();
        for (const std::string& s : c.absent)
            EXPECT_EQ(linesOf().find(s), std::string::npos) << s << "\n" << linesOf();
    }
}

// The dialog opens on the voxelgram: its levels in the first rows, the
// other rows at value 0 and alpha 1.
TEST_F(VoxelDialogTest, DialogShowsTheVoxelgram) {
    runOk("ModifyTrivex ModifyObject=vox property={valueRGBA,0,7,1,0,0,0.25}");
    runOk("ModifyTrivex ModifyObject=vox property={pointSize,4}");
    DialogSpy spy({VALUE, ALPHA, VALUE + 1, ALPHA + 1, POINT_SIZE, 11});
    vorn::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    EXPECT_EQ(edit({cancel}), kEditCancelled);
    EXPECT_EQ(spy.text("Voxelgram", VALUE), "7");
    EXPECT_EQ(spy.text("Voxelgram", ALPHA), "0.25");
    EXPECT_EQ(spy.text("Voxelgram", VALUE + 1), "0");
    EXPECT_EQ(spy.text("Voxelgram", ALPHA + 1), "1");
    EXPECT_EQ(spy.text("Voxelgram", POINT_SIZE), "4");
    EXPECT_EQ(spy.text("Voxelgram", 11), "vol");
}

}  // namespace
