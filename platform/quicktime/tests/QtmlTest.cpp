// Starting and ending the layer: starts are counted, so nested starts and
// ends pair up, and the Movie Toolbox needs QTML.
#include "Pictures.h"

namespace {

TEST(Qtml, NestedStartsPairUp) {
    EXPECT_EQ(EnterMovies(), movieToolboxUninitialized) << "QTML not started";
    ASSERT_EQ(InitializeQTML(0), noErr);
    ASSERT_EQ(InitializeQTML(0), noErr);
    TerminateQTML();
    EXPECT_EQ(EnterMovies(), noErr) << "one start is still open";
    ExitMovies();
    TerminateQTML();
    EXPECT_EQ(EnterMovies(), movieToolboxUninitialized);
    TerminateQTML();  // one end too many: nothing happens
    ExitMovies();
    ASSERT_EQ(InitializeQTML(0), noErr);
    EXPECT_EQ(EnterMovies(), noErr);
    // Images still go through WIC after the starts and ends above.
    GWorldPtr picture = qtest::patternPicture(3, 2);
    ComponentInstance ex = OpenDefaultComponent(FOUR_CHAR_CODE("grex"), FOUR_CHAR_CODE("PNGf"));
    Handle out = NewHandle(0);
    GraphicsExportSetInputGWorld(ex, picture);
    GraphicsExportSetOutputHandle(ex, out);
    uint32_t size = 0;
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), noErr);
    EXPECT_GT(size, 0u);
    CloseComponent(ex);
    DisposeHandle(out);
    DisposeGWorld(picture);
    ExitMovies();
    TerminateQTML();
}

}  // namespace
