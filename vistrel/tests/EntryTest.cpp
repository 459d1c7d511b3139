// Start-up and the messages that need no browser window.
#include "VistrelFixture.h"

#include <memory>

namespace vistreltest {
namespace {

// Each case loads the module afresh under another host version: 5.9.9 must end with start result
// 10006, while 6.0.0 and 6.2.0 must give 0.
TEST_F(VistrelTest, StartsOnlyInVorn600OrLater) {
    struct Case {
        uint16_t major, minor, fix;
        ZULResult start;
    };
    for (const Case& c : {Case{5, 9, 9, 10006}, Case{6, 0, 0, 0}, Case{6, 2, 0, 0}}) {
        // The fixture's own module goes before the version changes; from the second case on there
        // is none left to drop.
        module.reset();
        ASSERT_TRUE(vorn::setHostVersion(c.major, c.minor, c.fix));
        std::unique_ptr<vorn::ZulModule> m = loadModule(pluginPath("vistrel.zul"));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->startResult(), c.start) << c.major << "." << c.minor << "." << c.fix;
        // Type flags and entry routine are checked for a refused start too, so the record must be
        // filled in even when the result is 10006.
        EXPECT_EQ(m->record().typeFlags, 3);
        EXPECT_NE(m->record().entryRoutine, nullptr);
        if (c.start) {
            EXPECT_EQ(m->errorText(c.start), "The Vistrel requires Vorn Pro 3.13 or later.");
        }
    }
    // The last case leaves the version at 6.2.0, so it is put back here.
    vorn::useOwnHostVersion();
}

TEST_F(VistrelTest, ErrorTextsOfTheModule) {
    // Order matters: the text at index i belongs to code 10001 + i, so the sixth is 10006 and the
    // last of the sixteen 10016. A text inserted midway shifts the codes after it.
    const char* const texts[] = {
        "Attempt to set bad Superior",
        "Bad string encountered",
        "Bad pane reference",
        "Browser not initialized",
        "Event order mix",
        "The Vistrel requires Vorn Pro 3.13 or later.",
        "Failed to generate the name of the current folder.",
        "Failed to get the current data folder.",
        "A folder cannot be moved into one of its descendents.",
        "The Browser must be active for this command.",
        "Palette not initialized.",
        "Failed to initialize from template.",
        "Vistrel commands should not include quotes or any variation of printf.",
        "A button by that name does not exist.",
        "A button by that name already exists.",
        "There are no more available user buttons.",
    };
    int code = 10001;
    for (const char* text : texts) EXPECT_EQ(module->errorText(code++), text);
}

TEST_F(VistrelTest, FunctionMessagesAndOperationsWithoutABrowser) {
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {0}), 0);
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {1}), 0);
    EXPECT_NE(module->sendMessage(MSG_FUNCTION_ADDRESS, {0}),
              module->sendMessage(MSG_FUNCTION_ADDRESS, {1}));
    // Only indexes 0 and 1 have addresses; the first index past them answers 0.
    EXPECT_EQ(module->sendMessage(MSG_FUNCTION_ADDRESS, {2}), 0);

    // Without a browser the direct call answers 0 and calls nothing: the
    // block's result slot stays as it was.
    struct {
        double index = 0;
        // A marker that is compared but not dereferenced, so a write to the slot would show.
        void* result = reinterpret_cast<void*>(0x1234);
    } block;
    EXPECT_EQ(module->sendMessage(MSG_DIRECT_FUNCTION, {0, reinterpret_cast<ZULItem>(&block)}), 0);
    EXPECT_EQ(block.result, reinterpret_cast<void*>(0x1234));

    // Unlike the direct call, a command reports the missing browser as an error code.
    EXPECT_EQ(module->sendMessage(MSG_COMMAND, {0, 1}), 10010);
    EXPECT_EQ(module->errorText(10010), "The Browser must be active for this command.");
    EXPECT_TRUE(vorn::unsupportedCallbacks().empty());
}

}  // namespace
}  // namespace vistreltest
