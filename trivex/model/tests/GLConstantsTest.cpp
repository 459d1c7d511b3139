// The table of OpenGL and GLU constant names and its two lookups.
#include "GLConstants.h"
#include "TrivexErrors.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using trivex::glConstantName;
using trivex::glConstantTable;
using trivex::lookupGLConstant;

// The table's own collation within a group of equal fourth characters:
// "_" before digits and letters.
int collate(char c) {
    // In ASCII "_" comes after the digits and capitals, so a plain comparison would put GLU_VERTEX
    // before GLU_V_STEP; the value 0 turns that round.
    return c == '_' ? 0 : static_cast<unsigned char>(c);
}

// The fourth character is compared by its plain code, without collate. In a GLU_ name it is the
// "_", which is above every capital, so these names follow the GL_ names that go on with a digit
// or a capital. Within a group the first differing character decides, and a name that is the
// beginning of another comes first. Equal names are not ordered, so a repeated row fails as well.
// Both names need at least three characters for the index 3 to be valid.
bool ordered(const std::string& a, const std::string& b) {
    if (a[3] != b[3]) return static_cast<unsigned char>(a[3]) < static_cast<unsigned char>(b[3]);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return collate(a[i]) < collate(b[i]);
    return a.size() < b.size();
}

TEST(GLConstants, TableIsSortedAndCarriesBothHeaders) {
    const auto table = glConstantTable();
    size_t gl = 0, glu = 0;
    std::set<std::string> names;
    std::map<uint32_t, int> byValue;
    // One pass checks that no name occurs twice, counts the rows of each prefix and the names per
    // value, and compares each row with the one before it. Row 0 has no predecessor, hence the
    // test of i.
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string name = table[i].name;
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        (name.rfind("GLU_", 0) == 0 ? glu : gl) += 1;
        ++byValue[table[i].value];
        if (i > 0) {
            EXPECT_TRUE(ordered(table[i - 1].name, name)) << table[i - 1].name << " " << name;
        }
    }
    EXPECT_EQ(gl, 587u);
    int shared = 0;
    // Counts the values that have more than one name, not the names: a value with three names adds
    // 1, as does one with two.
    for (const auto& [value, count] : byValue) shared += count > 1;
    EXPECT_EQ(shared, 52);
    // The fixed rows at both ends pin the collation: "2" before "3" at the start, and at the end
    // V_STEP before VERTEX within the GLU_ group.
    EXPECT_STREQ(table[0].name, "GL_2_BYTES");
    EXPECT_STREQ(table[3].name, "GL_3D");
    EXPECT_STREQ(table[table.size() - 1].name, "GLU_VERTEX");
    EXPECT_STREQ(table[table.size() - 2].name, "GLU_V_STEP");
    EXPECT_STREQ(table[table.size() - 3].name, "GLU_UNKNOWN");
}

TEST(GLConstants, LookupByName) {
    struct Case {
        const char* given;
        int result;
        uint32_t value;
        const char* after;  // the caller's text afterwards
    };
    // On success the caller's text is left in capitals, as the first row shows. The failing rows
    // expect 77, the value set before the call, so a failed lookup must not write its result.
    // "GL_" and the empty text have no fourth character to choose a group by and must still end in
    // the error.
    const Case cases[] = {
        {"gl_depth_test", 0, 2929, "GL_DEPTH_TEST"},
        {"GLU_FILL", 0, 100012, "GLU_FILL"},
        {"GL_FILL", 0, 6914, "GL_FILL"},
        {"GL_CLIENT_ALL_ATTRIB_BITS", 0, 0xFFFFFFFFu, "GL_CLIENT_ALL_ATTRIB_BITS"},
        // The whole name is compared, its first three characters too.
        {"XY_BLEND", trivex::ERR_UNKNOWN_GL_CONSTANT, 77, "XY_BLEND"},
        {"GL_NO_SUCH_THING", trivex::ERR_UNKNOWN_GL_CONSTANT, 77, "GL_NO_SUCH_THING"},
        {"GLU_BLEND", trivex::ERR_UNKNOWN_GL_CONSTANT, 77, "GLU_BLEND"},
        {"GL_", trivex::ERR_UNKNOWN_GL_CONSTANT, 77, "GL_"},
        {"", trivex::ERR_UNKNOWN_GL_CONSTANT, 77, ""},
    };
    for (const Case& c : cases) {
        // A writable copy, since the lookup changes the text it is given; a string literal could
        // not be passed.
        char text[64];
        std::strcpy(text, c.given);
        uint32_t value = 77;
        EXPECT_EQ(lookupGLConstant(text, &value), c.result) << c.given;
        EXPECT_EQ(value, c.value) << c.given;
        EXPECT_STREQ(text, c.after) << c.given;
    }
}

// Where several names share a number, the table's order picks the answer. In OpenGL the number 1
// is also GL_ONE and GL_TRUE, but GL_CLIENT_PIXEL_STORE_BIT sorts before both.
TEST(GLConstants, NameOfValueIsTheFirstInTableOrder) {
    const struct {
        uint32_t value;
        const char* name;
    } cases[] = {
        {0, "GL_FALSE"},         {1, "GL_CLIENT_PIXEL_STORE_BIT"},
        {2929, "GL_DEPTH_TEST"}, {0x0502, "GL_INVALID_OPERATION"},
        {100012, "GLU_FILL"},
    };
    for (const auto& c : cases) {
        char name[64] = "";
        EXPECT_TRUE(glConstantName(c.value, name));
        EXPECT_STREQ(name, c.name);
    }
    // An unknown value is reported by the return value alone, and the buffer keeps its text.
    char untouched[64] = "before";
    EXPECT_FALSE(glConstantName(1234567, untouched));
    EXPECT_STREQ(untouched, "before");
}

// Searches row by row with an exact, case-sensitive comparison instead of calling
// lookupGLConstant, so it also finds names with lower-case letters and does not depend on the
// lookup under test. A missing name is recorded as a failure, and the test goes on with 0.
uint32_t tableValue(const char* name) {
    for (const auto& entry : glConstantTable())
        if (std::strcmp(entry.name, name) == 0) return entry.value;
    ADD_FAILURE() << "not in the table: " << name;
    return 0;
}

// The one number the two header sets disagree on: the table holds the
// attribute groups of OpenGL 1.1, each group's bit read from the header.
TEST(GLConstants, AllAttribBitsAreTheGroupsOfGL11) {
    const uint32_t groups[] = {
        GL_CURRENT_BIT,
        GL_POINT_BIT,
        GL_LINE_BIT,
        GL_POLYGON_BIT,
        GL_POLYGON_STIPPLE_BIT,
        GL_PIXEL_MODE_BIT,
        GL_LIGHTING_BIT,
        GL_FOG_BIT,
        GL_DEPTH_BUFFER_BIT,
        GL_ACCUM_BUFFER_BIT,
        GL_STENCIL_BUFFER_BIT,
        GL_VIEWPORT_BIT,
        GL_TRANSFORM_BIT,
        GL_ENABLE_BIT,
        GL_COLOR_BUFFER_BIT,
        GL_HINT_BIT,
        GL_EVAL_BIT,
        GL_LIST_BIT,
        GL_TEXTURE_BIT,
        GL_SCISSOR_BIT,
    };
    uint32_t all = 0;
    for (uint32_t bit : groups) {
        // Each group must bring a bit that no earlier one had; a group listed twice would
        // otherwise go unnoticed in the union. The twenty groups fill the lowest twenty bits,
        // 0xFFFFF.
        EXPECT_EQ(all & bit, 0u) << bit;
        all |= bit;
    }
    EXPECT_EQ(tableValue("GL_ALL_ATTRIB_BITS"), all);
}

#ifdef _WIN32
// The rows whose number is not read from a macro of their own name (Mesa's
// headers lack these names) against the macros of Windows' gl.h, the header
// the shipped module is built with.
TEST(GLConstants, RowsWithoutAMesaNameMatchWindowsHeader) {
// One argument gives both members: #name is the macro's spelling, unexpanded, and the plain name
// becomes its number. A name and a number in the list therefore cannot be mismatched, and a macro
// the header lacks stops the build.
#define WINDOWS_NAME(name) \
    { #name, name }
    const struct {
        const char* name;
        uint32_t header;
    } cases[] = {
        WINDOWS_NAME(GL_ALL_ATTRIB_BITS),
        WINDOWS_NAME(GL_COLOR_TABLE_ALPHA_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_BLUE_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_FORMAT_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_GREEN_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_INTENSITY_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_LUMINANCE_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_RED_SIZE_EXT),
        WINDOWS_NAME(GL_COLOR_TABLE_WIDTH_EXT),
        WINDOWS_NAME(GL_DOUBLE_EXT),
        WINDOWS_NAME(GL_MAX_ELEMENTS_INDICES_WIN),
        WINDOWS_NAME(GL_MAX_ELEMENTS_VERTICES_WIN),
        WINDOWS_NAME(GL_WIN_draw_range_elements),
        WINDOWS_NAME(GL_WIN_swap_hint),
    };
#undef WINDOWS_NAME
    // Two of these names, GL_WIN_draw_range_elements and GL_WIN_swap_hint, contain lower-case
    // letters, so lookupGLConstant could not find them; tableValue can.
    for (const auto& c : cases) EXPECT_EQ(tableValue(c.name), c.header) << c.name;
}
#endif

// Names are looked up upper-cased, so the extension flags that the headers
// spell in lower case (GL_EXT_bgra ...) are found by value only.
TEST(GLConstants, EveryNameFindsAValueThatNamesBack) {
    // Goes from name to value, from value to name, and from that name to a value again. The two
    // names may differ when a value is shared, as GL_TRUE would come back as
    // GL_CLIENT_PIXEL_STORE_BIT, so only the values are compared. It follows that the first name
    // of a value reached this way must itself be free of lower-case letters, or the second lookup
    // fails.
    for (const auto& entry : glConstantTable()) {
        char text[64];
        std::strcpy(text, entry.name);
        uint32_t value = 0;
        const bool lowerCase =
            std::string(entry.name).find_first_of("abcdefghijklmnopqrstuvwxyz") !=
            std::string::npos;
        if (lowerCase) {
            EXPECT_EQ(lookupGLConstant(text, &value), trivex::ERR_UNKNOWN_GL_CONSTANT);
            continue;
        }
        // An assertion that ends the test, because the steps below would work on a value that was
        // not found.
        ASSERT_EQ(lookupGLConstant(text, &value), 0) << entry.name;
        EXPECT_EQ(value, entry.value) << entry.name;
        char back[64] = "";
        ASSERT_TRUE(glConstantName(value, back));
        std::strcpy(text, back);
        uint32_t again = 0;
        EXPECT_EQ(lookupGLConstant(text, &again), 0);
        EXPECT_EQ(again, value) << entry.name << " named back as " << back;
    }
}

}  // namespace
