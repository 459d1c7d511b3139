// The pop-ups whose entry lists end in ";" show an empty last entry, as
// the dialog base gives every such list: the texture dialog's filter,
// environment and coordinate generation modes, and the surface dialog's
// texture coordinates.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class PopupEntriesTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=P");
    }
};

TEST_F(PopupEntriesTest, ListsEndingInASemicolonKeepTheirEmptyEntry) {
    const std::vector<std::string> generation = {"GL_NONE", "GL_OBJECT_LINEAR", "GL_EYE_LINEAR",
                                                 "GL_SPHERE_MAP", ""};
    const struct {
        const char* create;
        const char* object;
        const char* caption;
        int popup;
        std::vector<std::string> entries;
    } cases[] = {
        {"AppendToTrivex texture=skin",
         "skin",
         "Texture",
         13,
         {"GL_LINEAR", "GL_NEAREST", "GL_NEAREST_MIPMAP_NEAREST", "GL_LINEAR_MIPMAP_NEAREST",
          "GL_NEAREST_MIPMAP_LINEAR", "GL_LINEAR_MIPMAP_LINEAR", ""}},
        {nullptr, "skin", "Texture", 14, {"GL_MODULATE", "GL_DECAL", "GL_BLEND", "GL_REPLACE", ""}},
        {nullptr, "skin", "Texture", 10, generation},
        {nullptr, "skin", "Texture", 11, generation},
        // Without the semicolon: no empty entry.
        {nullptr, "skin", "Texture", 12, {"GL_LINEAR", "GL_NEAREST"}},
        {"AppendToTrivex surface=m,name=s",
         "s",
         "Surface",
         144,
         {"None", "Uniform", "From Wave", ""}},
    };
    runOk("Make/O/N=(5,4) m");
    runOk("ModifyTrivex userLevel=8");
    for (const auto& c : cases) {
        if (c.create) runOk(c.create);
        DialogSpy spy({c.popup});
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({}, IDCANCEL));
        run(std::string("ModifyTrivex edit={object,") + c.object + "}");
        EXPECT_EQ(spy.entries(c.caption, c.popup), c.entries) << c.caption << " " << c.popup;
    }
}

}  // namespace
