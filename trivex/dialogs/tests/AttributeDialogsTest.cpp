// The attributes' property dialogs opened as a user opens them
// (ModifyTrivex edit={attribute,NAME}), answered from the dialog script and
// read back through GetTrivex attributeList.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

// Opens attribute dialogs through ModifyTrivex with answers queued in advance, then compares
// GetTrivex attributeList with what each case should leave behind. This helper packs one answer:
// the button that ends the step, texts keyed by control id, and pop-up choices keyed by control
// id. A single looping test takes each table row through the same path: clear the attributes, make
// new ones, queue the answers, edit, compare. The order matters, because the answers must be
// waiting before the edit command opens the dialog.
vorn::DialogAnswer answer(int button, std::vector<std::pair<int, std::string>> texts = {},
                          std::vector<std::pair<int, int>> choices = {}) {
    vorn::DialogAnswer a;
    a.button = button;
    a.texts = std::move(texts);
    a.choices = std::move(choices);
    return a;
}

// Each row: the attributes made, the one edited, the answers given to its
// dialog in turn, the dialog's title and what the attribute list then
// holds.
struct attributeCase {
    const char* what;
    std::vector<std::string> made;
    // The name held before the edit; a rename shows up only in the expected text, as when tint
    // becomes glow.
    const char* edited;
    // Used up in order, one per attempt to close the dialog. A refused OK leaves the dialog open,
    // so such a row needs a further answer: line width 0, then 1e-300 (above zero as a double, but
    // 0 once narrowed to float), then 2 makes three.
    std::vector<vorn::DialogAnswer> answers;
    const char* title;
    // Matched as an exact substring, so the spacing counts: some kinds are listed with a space
    // before name= and others without.
    const char* expected;
};

// Gives the test a window named Plot before any attribute command runs, since those commands name
// no window themselves.
class AttributeDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }
};

TEST_F(AttributeDialogsTest, DialogsShowEditAndStoreOnlyAcceptedValues) {
    // Red carries seven decimals so that a value rewritten from rounded field text would show up
    // as a difference.
    const std::string tint = "AppendToTrivex attribute color={0.1234567,0.25,1,1},name=tint";
    // Control ids have meaning only within one dialog: 11 is green in the colour dialog but the
    // width in the line width one. Pop-up answers are entry positions, not stored values; in the
    // blend row, entry 8 of one list and entry 7 of the other both store 0.
    const attributeCase cases[] = {
        {"colour, OK without changes",
         {tint},
         "tint",
         {answer(1)},
         "Color",
         "color={0.1234567,0.25,1,1},name=tint"},
        {"colour, typing holds red and green in 0..1",
         {tint},
         "tint",
         {answer(1, {{10, "1.5"}, {11, "-0.2"}})},
         "Color",
         "color={1,0,1,1},name=tint"},
        {"colour, alpha above 1 is refused and Cancel keeps the typed red out",
         {tint},
         "tint",
         {answer(1, {{10, "0.5"}, {13, "1.5"}}), answer(2)},
         "Color",
         "color={0.1234567,0.25,1,1},name=tint"},
        {"colour, renamed to a free name",
         {tint},
         "tint",
         {answer(1, {{14, "glow"}})},
         "Color",
         "color={0.1234567,0.25,1,1},name=glow"},
        {"colour, a name another attribute holds (any case) is refused",
         {tint, "AppendToTrivex attribute color={0,0,0,1},name=other"},
         "tint",
         {answer(1, {{14, "OTHER"}, {12, "0.5"}}), answer(2)},
         "Color",
         "color={0.1234567,0.25,1,1},name=tint"},
        {"material without a name list: the name stays, the face from its pop-up",
         {"AppendToTrivex attribute ambient={0.2,0.3,0.4,1,1029},name=amb"},
         "amb",
         {answer(1, {{14, "renamed"}, {10, "0.5"}}, {{20, 2}})},
         "Material",
         "ambient={0.5,0.3,0.4,1,1032},name=amb"},
        {"material, a component above 1 is refused",
         {"AppendToTrivex attribute diffuse={0.2,0.3,0.4,1,1029},name=dif"},
         "dif",
         {answer(1, {{11, "0.9"}, {12, "1.01"}}), answer(2)},
         "Material",
         "diffuse={0.2,0.3,0.4,1,1029},name=dif"},
        {"shininess",
         {"AppendToTrivex attribute shininess={50,1028},name=shine"},
         "shine",
         {answer(1, {{11, "20"}}, {{20, 0}})},
         "Shininess",
         "shininess={20,1029},name=shine"},
        {"point size, a negative size is refused, then a new one taken",
         {"AppendToTrivex attribute pointSize=2,name=dots"},
         "dots",
         {answer(1, {{11, "-1"}}), answer(1, {{11, "4"}})},
         "Attribute Value",
         "pointSize=4, name=dots"},
        {"line width, a width GL refuses is refused, then a new one taken",
         {"AppendToTrivex attribute lineWidth=3,name=thin"},
         "thin",
         {answer(1, {{11, "0"}}), answer(1, {{11, "1e-300"}}), answer(1, {{11, "2"}})},
         "Attribute Value",
         "lineWidth=2, name=thin"},
        {"line width, an empty field keeps the width",
         {"AppendToTrivex attribute lineWidth=3,name=thick"},
         "thick",
         {answer(1, {{11, ""}})},
         "Attribute Value",
         "lineWidth=3, name=thick"},
        {"blend function, both factors from their pop-ups",
         {"AppendToTrivex attribute blendFunc={770,1},name=mix"},
         "mix",
         {answer(1, {}, {{11, 8}, {12, 7}})},
         "Blend Function",
         "blendFunc={0,0},name=mix"},
        {"alpha test, an empty reference value keeps it",
         {"AppendToTrivex attribute alphaTestFunc={516,0.5},name=cut"},
         "cut",
         {answer(1, {{5, ""}}, {{4, 0}})},
         "Alpha Test",
         "alphaTestFunc={512,0.5},name=cut"},
        {"draw style, silhouette chosen",
         {"AppendToTrivex attribute quadricDrawStyle=100012,name=style"},
         "style",
         {answer(1, {}, {{11, 3}})},
         "Draw Style",
         "quadricDrawStyle=100013, name=style"},
        {"orientation",
         {"AppendToTrivex attribute quadricOrientation=100020,name=turn"},
         "turn",
         {answer(1, {}, {{11, 0}})},
         "Orientation",
         "quadricOrientation=100021, name=turn"},
        {"normals, OK without changes",
         {"AppendToTrivex attribute quadricNormals=100001,name=norms"},
         "norms",
         {answer(1)},
         "Normals",
         "quadricNormals=100001, name=norms"},
    };
    for (const attributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows reuse names such as tint, and a leftover attribute could satisfy the substring
        // search of a later row.
        runOk("RemoveFromTrivex attribute=*");
        for (const std::string& command : c.made) runOk(command);
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : c.answers) vorn::scriptDialogAnswer(a);
        runOk("GetTrivex attributeList");
        // Taken after the attributes are made and before the edit, as the reference for rows that
        // end in Cancel.
        const std::string before = strVar("S_AttributeList");
        // Accepted or cancelled, the edit ends with 0; a cancel leaves the
        // list as it was, to the last digit.
        EXPECT_EQ(run(std::string("ModifyTrivex edit={attribute,") + c.edited + "}"), 0);
        const auto seen = vorn::seenDialogs();
        // One dialog record is expected per answer, so an OK accepted too early gives a smaller
        // count. Stopping here also keeps front() off an empty list, though it ends the whole test
        // and skips the remaining rows.
        ASSERT_EQ(seen.size(), c.answers.size());
        EXPECT_EQ(seen.front().title, c.title);
        runOk("GetTrivex attributeList");
        EXPECT_NE(strVar("S_AttributeList").find(c.expected), std::string::npos)
            << strVar("S_AttributeList");
        // The last button decides the outcome. Comparing the whole list also covers what the
        // substring leaves out, such as the second attribute in the duplicate name row.
        if (c.answers.back().button == IDCANCEL) {
            EXPECT_EQ(strVar("S_AttributeList"), before);
        }
    }
}

}  // namespace
