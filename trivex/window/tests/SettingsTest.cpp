// The plot window's settings as Vorn users set them with ModifyTrivex and
// read them back with GetTrivex: orientation, home, user box, data limits,
// the rotation matrix and its inverse, the current group, and the refusals.
#include "TrivexFixture.h"

#include "Trackball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trivextest;

// Stands in the table for "no value was set". NaN is unequal to everything, itself included, so an
// expected NaN has to be recognised with isnan and can't be compared like the other numbers.
const double kNaN = std::nan("");

// Each row, on a window of its own: commands run in order (the last one
// answers the code), then the GetTrivex keyword, and the numeric variables
// or the current group's path it leaves.
struct settingCase {
    // Named in every failure of the row through SCOPED_TRACE, since all the rows share the same
    // assertions.
    const char* label;
    // May be empty: the row then queries a window just made, and the expected code is the 0 the
    // loop starts from.
    std::vector<std::string> commands;
    int code;
    // Null when the row checks the code alone; no GetTrivex is run then.
    const char* get;
    // Need not hold everything the keyword reports: a row of a refused command can name one or two
    // variables as a sample.
    std::vector<std::pair<const char*, double>> numbers;
    // Null and "" differ: null skips the check, while "" expects that the window itself is
    // selected and no group.
    const char* groupPath;
};

// The helpers work on one window found by its fixed name, so a test closes it before it makes the
// next.
class SettingsTest : public TrivexTest {
protected:
    void newWindow() { runOk("NewTrivex/K=1/N=Settings"); }
    // The ASSERT leaves only this helper when the window is gone; the calling test runs on.
    void closeTheWindow() {
        HWND w = windowNamed("Settings");
        ASSERT_TRUE(w);
        closeWindow(w, 1);
    }
    // Element (row, column) of M_RotationMatrix.
    static double element(const std::vector<double>& wave, int row, int column) {
        // The wave's values run down the columns, four to a column: row 1 of column 2 is value 1 +
        // 4 * 2 = 9. Needs a wave of 16 values, as the index is not checked.
        return wave[static_cast<size_t>(row + 4 * column)];
    }
};

TEST_F(SettingsTest, ModifyTrivexSettingsAndWhatGetTrivexReports) {
    // The surface m = p * q of 5 rows and 4 columns spans x 0..4, y 0..3
    // and z 0..4*3.
    const double rows = 5, columns = 4;
    // Rows of refused commands check two things, the code and that the state stayed: a box with y
    // from 3 to 3 answers 10073, and the limits still read NaN as in the "no user box yet" row. In
    // the group rows the selection also decides where AppendToTrivex puts a group: inner is
    // appended while outer is selected, which is why the path outer:inner exists. Plain names are
    // looked up from the selected group, so "outer:inner" is given only after "::" has gone back
    // to the window.
    const settingCase cases[] = {
        {"euler",
         {"ModifyTrivex euler={10,20,30}"},
         0,
         "curRotation",
         {{"TrivexEulerA", 10}, {"TrivexEulerB", 20}, {"TrivexEulerC", 30}},
         nullptr},
        {"quaternion",
         {"ModifyTrivex setQuaternion={0,0.6,0,0.8}"},
         0,
         "curQuaternion",
         {{"TrivexQuatX", 0}, {"TrivexQuatY", 0.6}, {"TrivexQuatZ", 0}, {"TrivexQuatW", 0.8}},
         nullptr},
        {"home, turn, go home",
         {"ModifyTrivex home={-35,12,70}", "ModifyTrivex euler={50,60,70}", "ModifyTrivex goHome"},
         0,
         "curRotation",
         {{"TrivexEulerA", -35}, {"TrivexEulerB", 12}, {"TrivexEulerC", 70}},
         nullptr},
        {"home without braces keeps the home",
         {"ModifyTrivex home={-35,12,70}", "ModifyTrivex home", "ModifyTrivex euler={50,60,70}",
          "ModifyTrivex goHome"},
         0,
         "curRotation",
         {{"TrivexEulerA", -35}, {"TrivexEulerB", 12}, {"TrivexEulerC", 70}},
         nullptr},
        {"no user box yet",
         {},
         0,
         "userBoxLimits",
         {{"TrivexBoxXmin", kNaN},
          {"TrivexBoxXmax", kNaN},
          {"TrivexBoxYmin", kNaN},
          {"TrivexBoxYmax", kNaN},
          {"TrivexBoxZmin", kNaN},
          {"TrivexBoxZmax", kNaN}},
         nullptr},
        {"user box",
         {"ModifyTrivex setOuterBox={-1,2,-3,4,-5,6.5}"},
         0,
         "userBoxLimits",
         {{"TrivexBoxXmin", -1},
          {"TrivexBoxXmax", 2},
          {"TrivexBoxYmin", -3},
          {"TrivexBoxYmax", 4},
          {"TrivexBoxZmin", -5},
          {"TrivexBoxZmax", 6.5}},
         nullptr},
        {"refused user box",
         {"ModifyTrivex setOuterBox={-1,2,3,3,-5,6.5}"},
         10073,
         "userBoxLimits",
         {{"TrivexBoxYmin", kNaN}, {"TrivexBoxYmax", kNaN}},
         nullptr},
        {"user box without braces",
         {"ModifyTrivex setOuterBox=1"},
         3,
         "userBoxLimits",
         {{"TrivexBoxXmin", kNaN}},
         nullptr},
        {"user box of four numbers: a list short of its six is refused whole",
         {"ModifyTrivex setOuterBox={-1,2,-3,4}"},
         10025,
         "userBoxLimits",
         {{"TrivexBoxXmin", kNaN}},
         nullptr},
        {"data limits",
         {"Make/O/N=(5,4) m = p * q", "AppendToTrivex/D surface=m", "ModifyTrivex update=0"},
         0,
         "dataLimits",
         {{"TrivexXmin", 0},
          {"TrivexXmax", rows - 1},
          {"TrivexYmin", 0},
          {"TrivexYmax", columns - 1},
          {"TrivexZmin", 0},
          {"TrivexZmax", (rows - 1) * (columns - 1)}},
         nullptr},
        {"matrix wave not 4 by 4",
         {"Make/O/N=(3,4) notSquare", "ModifyTrivex setRotationMatrix=notSquare"},
         10038,
         nullptr,
         {},
         nullptr},
        {"edit a missing attribute",
         {"ModifyTrivex edit={attribute,nothing}"},
         10035,
         nullptr,
         {},
         nullptr},
        {"edit a missing object",
         {"ModifyTrivex edit={object,nothing}"},
         10034,
         nullptr,
         {},
         nullptr},
        {"edit a missing display item",
         {"ModifyTrivex edit={displayItem,nothing}"},
         10034,
         nullptr,
         {},
         nullptr},
        {"savePict with a value that is neither copy nor print",
         {"ModifyTrivex savePict=7"},
         0,
         nullptr,
         {},
         nullptr},
        {"edit an unknown kind",
         {"ModifyTrivex edit={widget,nothing}"},
         10031,
         nullptr,
         {},
         nullptr},
        {"group path two deep",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"outer\"",
          "AppendToTrivex group,name=inner", "ModifyTrivex currentGroupObject=\"::\"",
          "ModifyTrivex currentGroupObject=\"outer:inner\""},
         0,
         "curGroup",
         {},
         "outer:inner"},
        {"empty path from two deep selects the window",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"outer\"",
          "AppendToTrivex group,name=inner", "ModifyTrivex currentGroupObject=\"inner\"",
          "ModifyTrivex currentGroupObject=\"\""},
         0,
         "curGroup",
         {},
         ""},
        {"a double colon steps one scene up",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"outer\"",
          "AppendToTrivex group,name=inner", "ModifyTrivex currentGroupObject=\"inner\"",
          "ModifyTrivex currentGroupObject=\"::\""},
         0,
         "curGroup",
         {},
         "outer"},
        {"root starts from the window",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"outer\"",
          "AppendToTrivex group,name=inner", "ModifyTrivex currentGroupObject=\"inner\"",
          "ModifyTrivex currentGroupObject=\"root:outer\""},
         0,
         "curGroup",
         {},
         "outer"},
        {"a missing group leaves the selection",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"outer\"",
          "ModifyTrivex currentGroupObject=\"nothing\""},
         10063,
         "curGroup",
         {},
         "outer"},
        {"no parent above the window",
         {"AppendToTrivex group,name=outer", "ModifyTrivex currentGroupObject=\"::\""},
         10064,
         "curGroup",
         {},
         ""},
    };
    for (const settingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new window for each row, or a box or group set by one row would answer the queries of
        // the next; the NaN rows depend on this.
        newWindow();
        int code = 0;
        // Each command overwrites the code, so only the last one's is compared. What the commands
        // before it did shows in the values queried below.
        for (const std::string& command : c.commands) code = run(command);
        EXPECT_EQ(code, c.code);
        // Runs after a refusal too, and has to succeed: the refused command must leave a window
        // that can still be queried.
        if (c.get) runOk(std::string("GetTrivex ") + c.get);
        for (const auto& [name, value] : c.numbers) {
            // Being in the test's own body, this ends the whole test, with the rows after it not
            // run.
            ASSERT_TRUE(hasNumVar(name)) << name;
            // EXPECT_NEAR fails for NaN on either side, as no difference with NaN is within a
            // tolerance.
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(numVar(name))) << name;
            } else {
                EXPECT_NEAR(numVar(name), value, 1e-4) << name;
            }
        }
        if (c.groupPath) {
            EXPECT_EQ(strVar("S_GroupName"), c.groupPath);
        }
        closeTheWindow();
    }
}

// An edit whose dialog the user cancels, of each kind the keyword names:
// the dialog ran, the command ends without an error (the dialog's own
// answer to a cancel is no code of Vorn's) and the window is as it was.
TEST_F(SettingsTest, CancelledEditChangesNothing) {
    newWindow();
    runOk("AppendToTrivex/D sphere={0.5,12,8},name=ball");
    runOk("AppendToTrivex/D attribute=color={0.25,0.5,1,1},name=tint");
    runOk("ModifyTrivex opName=op, operation=translate, data={1,2,3}");
    const struct {
        const char* edit;
        const char* title;
    } cases[] = {
        {"object,ball", "Sphere Properties"},      {"attribute,tint", "Color"},
        {"displayItem,ball", "Sphere Properties"}, {"displayItem,tint", "Color"},
        {"displayItem,op", "Translate"},
    };
    HWND window = windowNamed("Settings");
    // Taken once, before the loop: a change that one cancelled edit left behind would fail its own
    // pass and the ones after it.
    const std::string before = macroOf(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({}, IDCANCEL));
        // The history keeps growing, so the search for "Error" below starts at its present length
        // and passes over older text.
        const size_t written = vorn::history().size();
        EXPECT_EQ(vorn::executeCommandReportingError(
                      std::string("ModifyTrivex edit={") + c.edit + "}", true),
                  kEditCancelled);
        EXPECT_EQ(vorn::history().find("Error", written), std::string::npos) << vorn::history();
        const auto seen = vorn::seenDialogs();
        ASSERT_EQ(seen.size(), 1u);
        // The title shows which item the edit found: displayItem reaches the same dialogs as
        // object and attribute, and the operation's as well.
        EXPECT_EQ(seen[0].title, c.title);
        EXPECT_TRUE(seen[0].scripted);
        EXPECT_EQ(macroOf(window), before);
    }
}

TEST_F(SettingsTest, RotationMatrixAndItsInverse) {
    newWindow();
    // A unit quaternion: 0.01 + 0.16 + 0.09 = 0.26, which leaves 0.74 for the square of w, about
    // 0.86. The three other parts differ in size and one is negative, so that swapped axes or a
    // lost sign would show.
    const float q[4] = {0.1f, -0.4f, 0.3f, std::sqrt(1 - 0.26f)};
    runOk("ModifyTrivex setQuaternion={" + std::to_string(q[0]) + "," + std::to_string(q[1]) + "," +
          std::to_string(q[2]) + "," + std::to_string(q[3]) + "}");
    runOk("GetTrivex curQuaternion");
    // The expected matrix is built from what the window reports and not from q, because to_string
    // rounds the command's numbers to six decimals.
    const float current[4] = {
        static_cast<float>(numVar("TrivexQuatX")), static_cast<float>(numVar("TrivexQuatY")),
        static_cast<float>(numVar("TrivexQuatZ")), static_cast<float>(numVar("TrivexQuatW"))};
    float expected[16];
    trivex::buildRotationMatrix(expected, current);

    runOk("GetTrivex curMatrix");
    EXPECT_EQ(waveType("M_RotationMatrix"), 2);
    const std::vector<double> matrix = waveValues("M_RotationMatrix");
    // Asserted, since the loops below index sixteen values without a check.
    ASSERT_EQ(matrix.size(), 16u);
    // The sixteen floats in OpenGL's order.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix[static_cast<size_t>(i)], expected[i], 1e-6) << i;

    // The inverse arrives in the same wave as the matrix did, so the matrix had to be copied into
    // a vector first.
    runOk("GetTrivex curMatrixInverse");
    const std::vector<double> inverse = waveValues("M_RotationMatrix");
    ASSERT_EQ(inverse.size(), 16u);
    // The product alone would also pass for a turn that is its own inverse, such as none or a half
    // turn, even if the matrix came back uninverted.
    bool differs = false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double product = 0;
            // Row r of the matrix times column c of the inverse, which has to give the identity.
            for (int k = 0; k < 4; ++k) product += element(matrix, r, k) * element(inverse, k, c);
            EXPECT_NEAR(product, r == c ? 1 : 0, 1e-5) << r << "," << c;
            differs = differs || std::fabs(element(inverse, r, c) - element(matrix, r, c)) > 1e-3;
        }
    EXPECT_TRUE(differs) << "the turn is its own inverse: the test shows nothing";

    // The matrix wave sets the orientation it was taken from, and its
    // inverse the opposite turn.
    runOk("Duplicate/O M_RotationMatrix, inverseMatrix");
    // Until here the wave holds the inverse, copied above under its own name; the query puts the
    // matrix back in it for the second copy.
    runOk("GetTrivex curMatrix");
    runOk("Duplicate/O M_RotationMatrix, taken");
    // Turns the view back to rest, or the next check would pass even if setRotationMatrix did
    // nothing.
    runOk("ModifyTrivex setQuaternion={0,0,0,1}");
    runOk("ModifyTrivex setRotationMatrix=taken");
    runOk("GetTrivex curQuaternion");
    // A quaternion and its negative are the same turn, and the matrix can't tell which it came
    // from. The reading is brought to a positive w, which current has (about 0.86).
    const double sign = numVar("TrivexQuatW") < 0 ? -1 : 1;
    EXPECT_NEAR(sign * numVar("TrivexQuatX"), current[0], 1e-5);
    EXPECT_NEAR(sign * numVar("TrivexQuatY"), current[1], 1e-5);
    EXPECT_NEAR(sign * numVar("TrivexQuatZ"), current[2], 1e-5);
    EXPECT_NEAR(sign * numVar("TrivexQuatW"), current[3], 1e-5);
    runOk("ModifyTrivex setRotationMatrix=inverseMatrix");
    runOk("GetTrivex curQuaternion");
    // The opposite turn has x, y and z negated against w. Dividing by w makes the overall sign
    // drop out, so none has to be chosen here: x / w is expected near -0.1 / 0.86 = -0.116.
    EXPECT_NEAR(numVar("TrivexQuatX") / numVar("TrivexQuatW"), -current[0] / current[3], 1e-4);
    EXPECT_NEAR(numVar("TrivexQuatZ") / numVar("TrivexQuatW"), -current[2] / current[3], 1e-4);
}

}  // namespace
