// The host frees the module when it closes it, and nothing that the module
// did on the host's thread holds it loaded after that: a module loaded
// again starts from its resources, with none of the state of the one
// before (its user menu items among them). An EPS or PDF export gathers
// its vertices in storage of the drawing thread, which must not keep a
// reference on the module (as a thread_local with a destructor does, until
// the thread ends).
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using namespace trivextest;

class ModuleUnloadTest : public TrivexTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModuleUnloadTest, AVectorExportLeavesTheModuleFreeToUnload) {
    runOk("NewTrivex/N=Plot/W=(20,20,220,170)");
    runOk("AppendToTrivex/D box={0.3,0.3,0.3},name=cube");
    runOk("AppendToTrivex/D sphere={0.2,16,12},name=ball");
    const std::string file = vorn::executableFolder() + "trivex-unload." +
                             (std::string(GetParam()) == "EPS" ? "eps" : "pdf");
    std::remove(file.c_str());
    runOk("ExportTrivex AS=" + quoted(file) + ", " + GetParam());
    std::remove(file.c_str());
    runOk("TrivexMenu appendItem={before,\"Before\",\"Print 0\"}");

    const std::string path = pluginPath("trivex.zul");
    ASSERT_NE(GetModuleHandleA(path.c_str()), nullptr);
    module.reset();
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "trivex.zul stays loaded once freed";

    // Loaded again, the module holds no user item: all 32 fit.
    loadAgain();
    for (int k = 1; k <= 32; ++k)
        runOk("TrivexMenu appendItem={item" + std::to_string(k) + ",\"Item\",\"Print 1\"}");
    for (int k = 1; k <= 32; ++k) run("TrivexMenu deleteItem=item" + std::to_string(k));
    run("TrivexMenu deleteItem=before");
}

INSTANTIATE_TEST_SUITE_P(Formats, ModuleUnloadTest, ::testing::Values("EPS", "PDF"));

}  // namespace
