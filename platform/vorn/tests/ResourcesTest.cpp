// Module resources: the bytes that the suite's .rc files produce, and their
// decoding into what Vorn reads.
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/ModuleFixture.h"
#include "vorn/Resources.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that hex bytes and characters such as 'A' can share one list; the cast keeps the
// low 8 bits of each value.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
    return b;
}

// The + 1 takes in the closing zero, so text("F") is two bytes long.
Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s) + 1);
}

// The left operand is a copy, so appending to it leaves the caller's bytes as they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FixtureModule : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::resetHostState();
        module = LoadLibraryA(vorn::test::testPluginPath("fixture.zul").c_str());
        ASSERT_TRUE(module);
    }
    void TearDown() override { FreeLibrary(module); }
    // A missing resource is reported here and yields no bytes, so the caller's comparison fails as
    // well. EXPECT is used because ASSERT cannot leave a function that returns a value.
    Bytes raw(const char* type, int id) {
        auto b = vorn::rawResource(module, type, id);
        EXPECT_TRUE(b) << type << " " << id;
        return b ? *b : Bytes{};
    }
    HMODULE module = nullptr;
};

TEST_F(FixtureModule, ResourcesAreByteExact) {
    // 13 bytes of name and zero, the category word, the end of the list.
    EXPECT_EQ(raw("ZULC", 1100), text("Interpolate2") + bytesOf({0x62, 0x00, 0x00}));
    EXPECT_EQ(raw("ZULC", 1100).size(), 16u);
    // Words stand low byte first, so 0x02, 0x20 is 0x2002. After each name come the category, the
    // result type and the parameter types up to a zero word; two more zero bytes close the whole
    // list.
    EXPECT_EQ(raw("ZULF", 1100),
              text("GaussFit") + bytesOf({0x02, 0x20, 4, 0, 0x04, 0x40, 4, 0, 0, 0}) +
                  text("Label") + bytesOf({0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 4, 0, 0, 0}) +
                  bytesOf({0, 0}));
    EXPECT_EQ(raw("ZULI", 1100), bytesOf({4, 0, 0, 0, 0, 0, 1, 0, 0x58, 0x02}));
    EXPECT_EQ(raw("STR#", 1100), text("First error.") + text("Second error.") + bytesOf({0}));
    EXPECT_EQ(raw("STR#", 1101),
              text("-1") + text("---") + text("Fixture Help.vhf") + bytesOf({0, 0}));
    EXPECT_EQ(raw("ZMN1", 1100), bytesOf({107, 0, 2, 0, 0, 0}));
    EXPECT_EQ(raw("ZMI1", 1100),
              bytesOf({58, 0}) + text("3D Plots") + bytesOf({117, 0, 0, 0, 0, 0}));
    // 0x90, 0x01 is 400 and 0xF4, 0x01 is 500; with the two 50s they form the rectangle, and
    // twelve zero bytes follow.
    EXPECT_EQ(raw("WIND", 1100),
              text("Fixture") + bytesOf({50, 0, 50, 0, 0x90, 0x01, 0xF4, 0x01, 0, 0,
                                         0,  0, 0,  0, 0,    0,    0,    0,    0, 0}));
    // Calls rawResource directly, since raw() would report the absent id as a failure.
    EXPECT_FALSE(vorn::rawResource(module, "ZULC", 1101));
}

TEST_F(FixtureModule, DecodesEveryResource) {
    const vorn::ModuleResources r = vorn::readModuleResources(module);
    EXPECT_TRUE(r.problems.empty());
    // List sizes are asserted rather than expected because the lines after them index into the
    // lists.
    ASSERT_EQ(r.operations.size(), 1u);
    EXPECT_EQ(r.operations[0].name, "Interpolate2");
    EXPECT_EQ(r.operations[0].category, 0x62);

    ASSERT_EQ(r.functions.size(), 2u);
    // "GaussFit" and its zero put the words at an odd offset.
    EXPECT_EQ(r.functions[0].name, "GaussFit");
    EXPECT_EQ(r.functions[0].category, 0x2002);
    EXPECT_EQ(r.functions[0].resultType, 4);
    EXPECT_EQ(r.functions[0].paramTypes, (std::vector<uint16_t>{0x4004, 4}));
    EXPECT_EQ(r.functions[1].name, "Label");
    EXPECT_EQ(r.functions[1].resultType, 0x2000);
    EXPECT_EQ(r.functions[1].paramTypes, (std::vector<uint16_t>{0x2000, 4}));

    ASSERT_TRUE(r.info);
    // The last word is 0x58, 0x02 in the resource, which is 0x0258 or 600.
    EXPECT_EQ(r.info->words, (std::array<uint16_t, 5>{4, 0, 0, 1, 600}));
    EXPECT_EQ(r.errorTexts, (std::vector<std::string>{"First error.", "Second error."}));
    // The two zero bytes that end list 1101 must not show up as an empty fourth string.
    EXPECT_EQ(r.menuStrings, (std::vector<std::string>{"-1", "---", "Fixture Help.vhf"}));
    ASSERT_EQ(r.menus.size(), 1u);
    EXPECT_EQ(r.menus[0].menuId, 107);
    EXPECT_EQ(r.menus[0].flags, 2);
    ASSERT_EQ(r.menuItems.size(), 1u);
    EXPECT_EQ(r.menuItems[0].vornMenu, 58);
    EXPECT_EQ(r.menuItems[0].text, "3D Plots");
    EXPECT_EQ(r.menuItems[0].submenuId, 117);
    EXPECT_EQ(r.menuItems[0].flags, 0);
    ASSERT_TRUE(r.window);
    EXPECT_EQ(r.window->title, "Fixture");
    EXPECT_EQ(r.window->rect, (std::array<int16_t, 4>{50, 50, 400, 500}));
}

// Items count from 1. List 1100 holds two, so 0 and 3 give nothing, and neither does the absent
// list 1234.
TEST_F(FixtureModule, IndexedStringsInAnyLanguage) {
    EXPECT_EQ(vorn::readIndString(module, 1160, 2), "Kaarten");  // stored as language 1043
    EXPECT_EQ(vorn::readIndString(module, 1100, 1), "First error.");
    EXPECT_FALSE(vorn::readIndString(module, 1100, 3));
    EXPECT_FALSE(vorn::readIndString(module, 1100, 0));
    EXPECT_FALSE(vorn::readIndString(module, 1234, 1));
}

// PLUGIN_ERROR_BASE + n picks item n of list 1100. The base itself, a number past the second item
// and the host's own codes fall back to the host's text.
TEST_F(FixtureModule, ErrorCodesMapToTheModulesTexts) {
    auto m = vorn::test::loadModule(vorn::test::testPluginPath("fixture.zul"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->errorText(PLUGIN_ERROR_BASE + 1), "First error.");
    EXPECT_EQ(m->errorText(PLUGIN_ERROR_BASE + 2), "Second error.");
    EXPECT_EQ(m->errorText(PLUGIN_ERROR_BASE + 3), vorn::vornErrorText(PLUGIN_ERROR_BASE + 3));
    EXPECT_EQ(m->errorText(PLUGIN_ERROR_BASE), vorn::vornErrorText(PLUGIN_ERROR_BASE));
    EXPECT_EQ(m->errorText(VORN_ERR_NOMEM), vorn::vornErrorText(VORN_ERR_NOMEM));
}

TEST(ResourceDecoding, MalformedListsAreRejectedWithAReason) {
    std::vector<vorn::OperationEntry> ops;
    std::vector<vorn::FunctionEntry> fns;
    std::vector<std::string> strings;
    std::vector<vorn::MenuItemEntry> items;
    vorn::ModuleInfo info;
    vorn::WindowDefaults window;
    std::string error;

    EXPECT_FALSE(vorn::decodeOperations(bytesOf({'A', 'b'}), ops, &error));
    EXPECT_NE(error.find("unterminated"), std::string::npos);
    // The category is a word, but only one of its two bytes is there.
    EXPECT_FALSE(vorn::decodeOperations(text("Op") + bytesOf({0x30}), ops, &error));
    // 0x30, 0 is the category and the next zero ends the list, which leaves the 'x' over.
    EXPECT_FALSE(vorn::decodeOperations(text("Op") + bytesOf({0x30, 0, 0, 'x'}), ops, &error));
    // Category 0x2000, result type 4 and one parameter 4 are complete; the zero word that ends the
    // parameters is absent.
    EXPECT_FALSE(vorn::decodeFunctions(text("F") + bytesOf({0, 0x20, 4, 0, 4, 0}), fns, &error));
    EXPECT_FALSE(vorn::decodeStringList(text("one") + bytesOf({'t', 'w', 'o'}), strings, &error));
    // Two words, where the information consists of five.
    EXPECT_FALSE(vorn::decodeModuleInfo(bytesOf({4, 0, 0, 0}), info, &error));
    EXPECT_FALSE(
        vorn::decodeMenuItems(bytesOf({58, 0}) + text("Item") + bytesOf({1}), items, &error));
    EXPECT_FALSE(vorn::decodeWindowDefaults(text("W") + bytesOf({50, 0, 50, 0}), window, &error));
    // A lone zero is a valid, empty list. The same vector went through a rejected list with a
    // complete "Op" entry, which must not remain in it.
    EXPECT_TRUE(vorn::decodeOperations(bytesOf({0}), ops, &error));
    EXPECT_TRUE(ops.empty());
}

TEST_F(FixtureModule, GetWinIndStringExportCopiesOnlyExistingItems) {
    using Proc = void(ZUL_CDECL*)(void*, int32_t, int32_t, char*);
    // The function is looked up by name in the test program itself, as a loaded module would find
    // it in its host.
    auto get = reinterpret_cast<Proc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "GetWinIndString")));
    ASSERT_TRUE(get);
    char buffer[HOST_IND_STRING_SIZE] = "untouched";
    get(module, 1100, 2, buffer);
    EXPECT_STREQ(buffer, "Second error.");
    // The first call overwrote the marker, so it is put back before asking for item 9 of a list of
    // two.
    std::strcpy(buffer, "untouched");
    get(module, 1100, 9, buffer);
    EXPECT_STREQ(buffer, "untouched");
}

}  // namespace
