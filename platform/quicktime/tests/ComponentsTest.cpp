// The Component Manager: the order in which components are found, their
// names, opening by type, and instances that are closed or of another kind.
#include "Pictures.h"

namespace {

// Takes the highest byte first, so 0x50494354 reads as "PICT".
std::string fourChars(OSType t) {
    return {static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
            static_cast<char>(t)};
}

// The first byte is the length. It goes through uint8_t because a plain char may be signed, and a
// length above 127 would turn negative.
std::string nameOf(Handle name) {
    return std::string(*name + 1, static_cast<uint8_t>((*name)[0]));
}

TEST(Components, ExportersInAFixedOrderWithPictNotFirst) {
    // As a caller lists exporters: every 'grex', flags compared under mask 1.
    ComponentDescription looking{FOUR_CHAR_CODE("grex"), 0, 0, 0, 1};
    // Starts empty and is reused for every component, so GetComponentInfo has to size it to each
    // name.
    Handle name = NewHandle(0);
    std::vector<std::string> found;
    // A null start asks for the first match, each match leads to the next, and null ends the list.
    for (Component c = FindNextComponent(nullptr, &looking); c;
         c = FindNextComponent(c, &looking)) {
        ComponentDescription d{};
        ASSERT_EQ(GetComponentInfo(c, &d, name, nullptr, nullptr), noErr);
        EXPECT_EQ(d.componentType, FOUR_CHAR_CODE("grex"));
        found.push_back(fourChars(d.componentSubType) + "=" + nameOf(name));
    }
    DisposeHandle(name);
    std::vector<std::string> expected = {"BMPf=BMP",  "GIFf=GIF", "JPEG=JPEG",
                                         "PICT=PICT", "PNGf=PNG", "TIFF=TIFF"};
    // The vectors are compared in order, so a changed order fails just as a missing exporter does.
    EXPECT_EQ(found, expected);
}

TEST(Components, SearchBySubtypeAndFlags) {
    struct Case {
        ComponentDescription looking;
        int count;
    };
    // A zero subtype matches every subtype: five importers in all, one for JPEG. Flags count only
    // where the mask has a bit, so asking for bit 1 under mask 1 finds no exporter, while asking
    // for it clear finds those in the test above.
    for (const Case& c : {Case{{FOUR_CHAR_CODE("grip"), 0, 0, 0, 0}, 5},
                          Case{{FOUR_CHAR_CODE("grip"), FOUR_CHAR_CODE("JPEG"), 0, 0, 0}, 1},
                          Case{{FOUR_CHAR_CODE("scdi"), FOUR_CHAR_CODE("imag"), 0, 0, 0}, 1},
                          Case{{FOUR_CHAR_CODE("grex"), 0, 0, 1, 1}, 0},
                          Case{{FOUR_CHAR_CODE("eat "), 0, 0, 0, 0}, 0}}) {
        // The search takes a pointer to a changeable description and c is const, so each case
        // works on a copy.
        ComponentDescription looking = c.looking;
        int count = 0;
        for (Component k = FindNextComponent(nullptr, &looking); k;
             k = FindNextComponent(k, &looking))
            ++count;
        EXPECT_EQ(count, c.count) << fourChars(c.looking.componentType);
    }
    // The address of a plain int stands for a bad component: it must be refused by not being
    // known.
    int notAComponent = 0;
    EXPECT_EQ(GetComponentInfo(reinterpret_cast<Component>(&notAComponent), nullptr, nullptr,
                               nullptr, nullptr),
              invalidComponentID);
}

// Follows one instance variable through a failed open, a good open, calls of the wrong kind and
// use after closing.
TEST(Components, OpenCloseAndStaleInstances) {
    ComponentInstance ci = nullptr;
    EXPECT_EQ(OpenADefaultComponent(FOUR_CHAR_CODE("grex"), FOUR_CHAR_CODE("XXXX"), &ci),
              invalidComponentID);
    EXPECT_EQ(ci, nullptr);
    // This form has no error code, so null is its only sign of failure.
    EXPECT_EQ(OpenDefaultComponent(FOUR_CHAR_CODE("grip"), FOUR_CHAR_CODE("QTIF")), nullptr);
    ASSERT_EQ(OpenADefaultComponent(FOUR_CHAR_CODE("grex"), FOUR_CHAR_CODE("PNGf"), &ci), noErr);
    OSType type = 0, creator = 0;
    EXPECT_EQ(GraphicsExportGetDefaultFileTypeAndCreator(ci, &type, &creator), noErr);
    EXPECT_EQ(type, FOUR_CHAR_CODE("PNGf"));
    // An exporter is no importer and no compression dialog.
    Rect r;
    EXPECT_EQ(GraphicsImportGetNaturalBounds(ci, &r), badComponentInstance);
    int32_t flags = 0;
    EXPECT_EQ(SCGetInfo(ci, scPreferenceFlagsType, &flags), badComponentInstance);
    EXPECT_EQ(CloseComponent(ci), noErr);
    // Closed: refused, not followed.
    EXPECT_EQ(GraphicsExportGetDefaultFileTypeAndCreator(ci, &type, &creator),
              badComponentInstance);
    // ci still holds the old value after closing, and a second close must fail instead of
    // releasing the instance twice.
    EXPECT_NE(CloseComponent(ci), noErr);
    ComponentInstance sc = OpenDefaultComponent(FOUR_CHAR_CODE("scdi"), FOUR_CHAR_CODE("imag"));
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(CloseComponent(sc), noErr);
}

TEST(Components, ExtensionsTypesAndCreators) {
    struct Case {
        const char* subType;
        const char* extension;
    };
    for (Case c : {Case{"BMPf", "bmp "}, Case{"GIFf", "gif "}, Case{"JPEG", "jpg "},
                   Case{"PICT", "pict"}, Case{"PNGf", "png "}, Case{"TIFF", "tif "}}) {
        // The macro is given an array of five characters, four letters and the final zero, but the
        // table holds plain pointers. The cast restores the array type; it is valid because each
        // subtype string has exactly four letters.
        OSType subType = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.subType));
        ComponentInstance ci = OpenDefaultComponent(FOUR_CHAR_CODE("grex"), subType);
        ASSERT_NE(ci, nullptr) << c.subType;
        OSType extension = 0, type = 0, creator = 0;
        EXPECT_EQ(GraphicsExportGetDefaultFileNameExtension(ci, &extension), noErr);
        // Extensions are four characters too, so shorter ones are filled with a blank: "png " but
        // "pict".
        EXPECT_EQ(fourChars(extension), c.extension);
        EXPECT_EQ(GraphicsExportGetDefaultFileTypeAndCreator(ci, &type, &creator), noErr);
        // The default file type is the exporter's own subtype, and the creator is the same for all
        // six.
        EXPECT_EQ(type, subType);
        EXPECT_EQ(creator, FOUR_CHAR_CODE("ogle"));
        CloseComponent(ci);
    }
}

}  // namespace
