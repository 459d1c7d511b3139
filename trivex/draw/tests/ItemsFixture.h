// The probe module with its object: a test makes an object of a kind and
// runs its property parser through the probe's command, then reads the
// object's fields and calls its operations directly.
#pragma once

#include "BoxLimits.h"
#include "DrawContext.h"
#include "Item.h"
#include "ObjectKinds.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/CmdParse.h>
#include <hostsupport/NumConvert.h>

#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace trivex::test {

class ItemsFixture : public vorn::test::ModuleFixture {
protected:
    ItemsFixture() : ModuleFixture(vorn::test::testPluginPath("trivexkindsprobe.zul")) {}

    void TearDown() override {
        if (module) exported<void(const itemDialogs*)>("ProbeSetDialogs")(nullptr);
        ModuleFixture::TearDown();
    }

    template <typename Signature>
    Signature* exported(const char* name) {
        auto* routine = reinterpret_cast<Signature*>(reinterpret_cast<void*>(
            GetProcAddress(static_cast<HMODULE>(module->instance()), name)));
        EXPECT_TRUE(routine) << name;
        return routine;
    }

    // A new object of the kind ("line", "sphere", ... or "base"), then its
    // property parser on the rest when one is given; the parser's code.
    int make(const std::string& kindAndProperty) {
        return probe("TrivexProbe item " + kindAndProperty);
    }
    // The parser of the object made last on the rest; its code.
    int property(const std::string& rest) { return probe("TrivexProbe property " + rest); }

    itemObject* object() { return exported<itemObject*()>("ProbeObject")(); }
    template <typename Kind>
    Kind& as() {
        return *static_cast<Kind*>(object());
    }

    // The object's recreation lines (with its common lines when asked),
    // line ends shown as ";".
    std::string lines(itemObject* item, bool common = false) {
        const int err = exported<int(itemObject*, int, const char*)>("ProbeWriteLines")(
            item, common ? 1 : 0, "probe_lines");
        EXPECT_EQ(err, 0);
        return vorn::test::strVar("probe_lines");
    }

    // The drawing layer's operations on an object, run inside the probe.
    void drawItem(itemObject* item, drawContext* context) {
        exported<void(itemObject*, drawContext*)>("ProbeDrawObject")(item, context);
    }
    void compileItem(itemObject* item, int32_t position, attributeApplier* display, int skipText,
                     drawContext* context) {
        exported<void(itemObject*, int32_t, attributeApplier*, int, drawContext*)>(
            "ProbeCompileObject")(item, position, display, skipText, context);
    }

    int call(const char* operation, const char* name = "", int32_t number = 0,
             char* out = nullptr) {
        char spare[32] = "";
        return exported<int(itemObject*, const char*, const char*, int32_t, char*)>(
            "ProbeObjectCall")(object(), operation, name, number, out ? out : spare);
    }

private:
    int probe(const std::string& command) {
        const int err = vorn::test::run(command);
        EXPECT_EQ(err, 0) << command;
        return err ? err : static_cast<int>(vorn::test::numVar("probe_code"));
    }
};

}  // namespace trivex::test
