// The draw probe loaded into the stand-in host, a hidden window whose GL
// context the probe's scenes draw into, and one scene of the probe's: what
// the tests that draw scenes start from.
#pragma once

#include "HiddenGLWindow.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <memory>

namespace trivex::test {

class drawProbeFixture : public ::testing::Test {
protected:
    // The window is size pixels square, with a viewport over all of it.
    explicit drawProbeFixture(int size) : size_(size) {}

    void SetUp() override {
        vorn::test::resetHost();
        module = vorn::test::loadModule(vorn::test::testPluginPath("trivexdrawprobe.zul"));
        ASSERT_TRUE(module && module->started());
        gl.open(size_);
        if (HasFatalFailure()) return;
        glViewport(0, 0, size_, size_);
        scene = call<void*(const char*)>("ProbeNewScene")("Trivex0");
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        if (scene) call<void(void*)>("ProbeDeleteScene")(scene);
        gl.close();
        module.reset();
        vorn::test::resetHost();
    }

    // A routine the probe exports.
    template <typename Signature>
    Signature* call(const char* name) {
        auto* f = reinterpret_cast<Signature*>(reinterpret_cast<void*>(
            GetProcAddress(static_cast<HMODULE>(module->instance()), name)));
        EXPECT_TRUE(f) << name;
        return f;
    }

    std::unique_ptr<vorn::ZulModule> module;
    hiddenGLWindow gl;
    void* scene = nullptr;

private:
    int size_;
};

}  // namespace trivex::test
