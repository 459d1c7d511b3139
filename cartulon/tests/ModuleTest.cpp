// Cartulon as a module: its resources byte for byte, the version it needs,
// the four registrations with their one template and block, a registration
// that fails, the messages, and the loaders not in this build.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "LoadParams.h"

#include "vorn/Operations.h"
#include "vorn/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;

// Every text gets its own zero byte, the last one too: {"a", "b"} becomes the four bytes a, 0, b,
// 0. Callers append one more zero where the resource closes its list with an empty string.
std::string zeroEnded(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + '\0';
    return out;
}

// The position is the contract: entry k is the text of result code 10001 + k, so the 24 entries
// cover 10001 to 10024. A text inserted in the middle shifts the code of each one after it.
// Adjacent literals without a comma between them form a single entry.
const std::vector<std::string> kErrorTexts = {
    "Cartulon requires Vorn Pro 5.00 or later.",
    "Waves must be single- or double-precision when loading DLG files.",
    "The file selected appears to be of the wrong type.",
    "Only DLG Optional format is supported: they have file name extension '.do', '.dlg', or "
    "'.opt'.",
    "File loader failed. See History for details.",
    "Cancelled by user while in open-file dialog.",
    "The file for a DLG in SDTS transfer format must end with 'CATD.DDF'",
    "Operation cancelled by user.",
    "Could not create a new datafolder- the name is missing.",
    "It makes no sense to put a DEM into a complex wave.",
    "A byte wave has insufficient range for a DEM.",
    "An unsigned wave has insufficient range for a DEM.",
    "Looking for a CATD.DDF contents file from a DEM SDTS package.",
    "Looking for a file with extension .DEM",
    "The first parameter of the /M flag is not a valid code for a projection.",
    "The DEM file holds a value that is not a valid number, or a grid with no polygon sides, "
    "columns, rows or cell size.",
    "A profile of the DEM file starts outside the rows of the elevation grid.",
    "The /Y number is not the number type of a numeric wave.",
    "A number of the /M flag is not finite, or lies beyond the range of 32-bit integers.",
    "The datum of the /M flag is not one of the datum codes 0 to 23.",
    "The zone of the /M flag is not a UTM zone: 1 to 60 north, -1 to -60 south.",
    "The zone of the /M flag is not a state plane zone of its datum (NAD27 or NAD83 zones only).",
    "The units of the /M flag must be 1 (feet), 2 (meters) or 5 (international feet) for a UTM "
    "or state plane projection.",
    "The /L fill value cannot be stored in the number type of the wave.",
};

// Listed in the order in which the module registers them, which differs from the order in the ZULC
// resource. The registration test compares the i-th call with entry i, so sorting or regrouping
// this array breaks it.
const char* const kOperations[] = {"DEMLoadWave", "DEMSDTSLoadWave", "DLGOLoadWave",
                                   "DLGSDTSLoadWave"};

using ModuleTest = CartulonTest;

TEST_F(ModuleTest, ResourcesAreByteExact) {
    void* instance = module->instance();
    // The explicit length keeps the zero byte; built from the bare literal, the string would stop
    // after the first byte.
    const std::string category("\x70\x00", 2);
    struct Case {
        const char* type;
        int id;
        std::string bytes;
    };
    // ZULC repeats name, zero and the two category bytes for each operation, then closes the list
    // with one zero. Explicit lengths and separately added '\0' characters keep embedded zeros
    // from cutting the expected bytes short.
    const Case cases[] = {
        {"ZULC", 1100,
         std::string("DLGOLoadWave") + '\0' + category + "DLGSDTSLoadWave" + '\0' + category +
             "DEMSDTSLoadWave" + '\0' + category + "DEMLoadWave" + '\0' + category + '\0'},
        {"ZULI", 1100, std::string("\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10)},
        {"STR#", 1100, zeroEnded(kErrorTexts) + '\0'},
        {"STR#", 1101, zeroEnded({"-1", "---", "Cartulon Help.vhf"}) + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
        const auto raw = vorn::rawResource(instance, c.type, c.id);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(*raw, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    }
    EXPECT_FALSE(vorn::rawResource(instance, "ZULF", 1100).has_value());
    // Resource type 16 is RT_VERSION, and a version resource has the ID 1.
    EXPECT_TRUE(
        FindResourceA(static_cast<HMODULE>(instance), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)))
        << "a version resource";
    EXPECT_TRUE(module->resources().problems.empty());
    // Ties each text to its code through the module's own lookup, not just through the raw bytes:
    // k = 4 asks for 10005 and must get "File loader failed. See History for details."
    for (size_t k = 0; k < kErrorTexts.size(); ++k)
        EXPECT_EQ(module->errorText(static_cast<ZULResult>(10001 + k)), kErrorTexts[k]) << k;
}

TEST_F(ModuleTest, RegistersFourOperationsThatDifferOnlyInTheirNames) {
    EXPECT_EQ(module->startResult(), 0);
    for (const char* name : kOperations) {
        SCOPED_TRACE(name);
        const auto reg = vorn::findOperation(*module, name);
        ASSERT_TRUE(reg);
        EXPECT_EQ(reg->blockSize, static_cast<int32_t>(sizeof(cartulon::LoadOperationParams)));
        // The check against sizeof follows any change to the structure. This literal size does
        // not, so a field added, removed or repacked shows up here; with an 8-byte handle the
        // block is 296 bytes.
        EXPECT_EQ(reg->blockSize, 288 + static_cast<int32_t>(sizeof(TextHandle)));
        EXPECT_EQ(reg->numOutputs, std::vector<std::string>{"V_flag"});
        EXPECT_EQ(reg->strOutputs,
                  (std::vector<std::string>{"S_fileName", "S_path", "S_waveNames"}));
        EXPECT_EQ(reg->options, 0);
    }
    // Each of these codes must be answered with 0 even though two items come with it.
    for (int code : {2, 3, 4, 10, 11, 12, 14, 15, 515, 9999})
        EXPECT_EQ(module->sendMessage(code, {1, 2}), 0) << "message " << code;
}

// Watches registrations: the spy sees each call of callback 187 and either
// answers it itself or lets the host's own service register the operation.
using RegistrationSpy = std::function<ZULResult(vorn::CallbackCall&, bool& passToHost)>;

// Installs the spy as the service for callback 187. To pass a call on, it takes itself out, has
// the same record served again and then reinstalls itself, so it also sees the next registration.
void installRegistrationSpy(std::shared_ptr<RegistrationSpy> spy) {
    vorn::setCallbackService(187, [spy](vorn::CallbackCall& call) -> ZULResult {
        std::shared_ptr<RegistrationSpy> keep = spy;  // this closure goes away below
        bool pass = false;
        const ZULResult answer = (*keep)(call, pass);
        if (!pass) return answer;
        // The host's service, served again from the module's record.
        vorn::ZulModule& module = call.module;
        // An empty service puts the host's own one back. Were the spy still installed, the call
        // below would land in it again and recurse without end.
        vorn::setCallbackService(187, {});
        vorn::vornHostCallback(module.recordHandle());
        // The host leaves its answer in the module's record, so it is read from there and handed
        // back as the spy's own result.
        const ZULResult result = module.record().resultCode;
        installRegistrationSpy(keep);
        return result;
    });
}

TEST_F(ModuleTest, RegistrationSendsTheSharedTemplateAndStopsAtTheFirstFailure) {
    // The fixture's module has already registered its operations. It is dropped here so that the
    // load below registers them again with the spy in place.
    module.reset();
    struct Seen {
        std::string templateText, numOutputs, strOutputs;
        int32_t size;
        int32_t options;
    };
    std::vector<Seen> seen;
    // The spy captures this by reference: empty lets each registration through, and a name set
    // later takes effect without installing a new spy.
    std::string failing;
    installRegistrationSpy(std::make_shared<RegistrationSpy>([&](vorn::CallbackCall& call,
                                                                 bool& pass) -> ZULResult {
        const std::string text = reinterpret_cast<const char*>(call.items[0]);
        // The texts are copied into strings while the call is running, so the checks after loading
        // don't depend on the caller's pointers. Item 4 is not recorded.
        seen.push_back({text, reinterpret_cast<const char*>(call.items[1]),
                        reinterpret_cast<const char*>(call.items[2]),
                        static_cast<int32_t>(call.items[3]), static_cast<int32_t>(call.items[5])});
        // The name must stand at the very start and be followed by the blank that ends it in the
        // template, so a longer name with the same beginning would not match.
        if (!failing.empty() && text.rfind(failing + " ", 0) == 0) return 4321;
        // With pass set, the 0 returned below is discarded and the host's result takes its place.
        pass = true;
        return 0;
    }));
    std::string error;
    module = vorn::ZulModule::load(pluginPath("cartulon.zul"), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->startResult(), 0);
    ASSERT_EQ(seen.size(), 4u);
    const std::string tail =
        " /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
        "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
        "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
        "[string:fileParamH]";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].templateText, kOperations[i] + tail);
        EXPECT_EQ(seen[i].numOutputs, "V_flag;");
        EXPECT_EQ(seen[i].strOutputs, "S_fileName;S_path;S_waveNames;");
        // The size sent with the call must equal the one computed from the template text, so
        // template and parameter block cannot drift apart unnoticed.
        EXPECT_EQ(seen[i].size, OperationBlockSize(seen[i].templateText.c_str()));
        EXPECT_EQ(seen[i].options, 0);
        EXPECT_TRUE(vorn::findOperation(*module, kOperations[i])) << kOperations[i];
    }

    // A failure of the second registration: DEMLoadWave stays, the last two
    // are never asked for.
    module.reset();
    seen.clear();
    failing = "DEMSDTSLoadWave";
    module = vorn::ZulModule::load(pluginPath("cartulon.zul"), &error);
    ASSERT_TRUE(module) << error;
    // The spy's 4321 must come through unchanged as the start result, while the main function
    // still returns 0.
    EXPECT_EQ(module->startResult(), 4321);
    EXPECT_EQ(module->mainReturn(), 0);
    // Two calls, one accepted and one refused: the module must not go on to the third.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(vorn::findOperation(*module, "DEMLoadWave"));
    for (const char* name : {"DEMSDTSLoadWave", "DLGOLoadWave", "DLGSDTSLoadWave"})
        EXPECT_FALSE(vorn::findOperation(*module, name)) << name;
    module.reset();
    // The spy refers to locals of this test, so the host's own service has to be back before they
    // go out of scope.
    vorn::setCallbackService(187, {});
}

TEST_F(ModuleTest, NeedsVorn500) {
    struct Case {
        uint16_t major, minor, fix;
        ZULResult result;
    };
    // 4.9.9 and 5.0.0 stand on either side of the limit: high minor and fix numbers must not make
    // up for a major version below 5.
    const Case cases[] = {{4, 9, 9, cartulon::ERR_VORN_TOO_OLD},
                          {4, 0, 0, cartulon::ERR_VORN_TOO_OLD},
                          {5, 0, 0, 0},
                          {6, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.major << "." << c.minor << "." << c.fix);
        module.reset();
        // The version has to be set before loading, because the module checks it while it starts.
        ASSERT_TRUE(vorn::setHostVersion(c.major, c.minor, c.fix));
        std::string error;
        module = vorn::ZulModule::load(pluginPath("cartulon.zul"), &error);
        ASSERT_TRUE(module) << error;
        EXPECT_EQ(module->startResult(), c.result);
        // A host that is too old gets none of the operations, a sufficient one gets all four;
        // loading itself succeeds in both cases.
        for (const char* name : kOperations)
            EXPECT_EQ(static_cast<bool>(vorn::findOperation(*module, name)), c.result == 0) << name;
    }
}

}  // namespace
