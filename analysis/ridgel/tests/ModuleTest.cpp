// Ridgel as a module: its resources byte for byte, start-up and the version
// it needs, the registrations with their exact templates and blocks, the
// messages, and the checks for missing waves that no command can reach.
#include "RidgelFixture.h"

#include "RidgelErrors.h"
#include "RidgelOps.h"

#include "vorn/Operations.h"
#include "vorn/Memory.h"
#include "vorn/Resources.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace ridgeltest;

// Copies the string by its full length, so zero bytes inside the text survive into the comparison
// with the raw resource.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A list of texts, each with its zero byte, as the resources store them.
std::string zeroEnded(const std::vector<std::string>& texts) {
    std::string out;
    // Adding '\0' as a char appends a real zero byte; adding the literal "\0" would append
    // nothing, since a C string ends at its first zero.
    for (const std::string& t : texts) out += t + '\0';
    return out;
}

// Order is part of the contract: entry k is the text of error 10001 + k, so the second entry
// belongs to 10002. The same list also builds the expected bytes of STR# 1100, so a text that is
// moved, inserted or reworded breaks both checks.
const std::vector<std::string> kErrorTexts = {
    "Ridgel requires floating point coprocessor",
    "Ridgel requires Vorn Pro 5.0 or later",
    "Polarity parameter must be 1 (positive) or 2 (negative)",
    "BoxWidth parameter (number of points to average) must be integer greater than zero",
    "Baseline wave has different number of points than peak wave",
    "Could not create output variable because it already existed as an incompatible type",
    "Unsupported wave type; must be single- or double-precision real-valued wave",
    "nPks parameter (number of peaks) must be integer greater than zero",
    "/E wave (edges wave) must contain at least 2 * nPks parameter (number of peaks) points",
    "Peak Centers wave must contain at least nPks parameter (number of peaks) points",
    "Peak Amplitudes wave must contain at least nPks parameter (number of peaks) points",
    "Peak Widths wave must contain at least nPks parameter (number of peaks) points",
    "X wave has different number of points than peak wave",
    "Edge percentage must be between 1 and 99, inclusive",
    "A peak center was less than 0 or greater than the number of points in the peak wave - 1",
    "Expected 0 or 1",
    "Too few points in wave or wave range; need more than three points!",
    "maxWidth parameter (maximum peak width) must be greater than zero",
};

using ModuleTest = RidgelTest;

TEST_F(ModuleTest, ResourcesAreByteExact) {
    void* instance = module->instance();
    struct Case {
        const char* type;
        int id;
        std::string bytes;
    };
    // The explicit length 2 keeps the trailing zero byte; without it the string would end after
    // its first character.
    const std::string category("\x64\x00", 2);
    // The closing zeros differ by resource and count in the comparison: ZULC has one zero after
    // its last category, STR# 1100 has two after its last text, and STR# 1101 has one.
    const Case cases[] = {
        {"ZULC", 1100,
         std::string("FindAPeak") + '\0' + category + "BoxSmooth" + '\0' + category +
             "EstimatePeakSizes" + '\0' + category + '\0'},
        {"ZULI", 1100, std::string("\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10)},
        {"STR#", 1100, zeroEnded(kErrorTexts) + std::string("\0\0", 2)},
        {"STR#", 1101, zeroEnded({"-1", "No menu item", "Ridgel Help.vhf"}) + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
        const auto raw = vorn::rawResource(instance, c.type, c.id);
        // Stops here if the resource is absent, because the next line dereferences the optional.
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(*raw, bytesOf(c.bytes));
    }
    EXPECT_FALSE(vorn::rawResource(instance, "ZULF", 1100).has_value());
    // Resource type 16 is RT_VERSION, and 1 is the id under which Windows looks for a module's
    // version information.
    EXPECT_TRUE(
        FindResourceA(static_cast<HMODULE>(instance), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)))
        << "a version resource";

    const vorn::ModuleResources& r = module->resources();
    // Beyond the raw bytes, the host's own reading of the resources must report no problems and
    // give each text back under its error code.
    EXPECT_TRUE(r.problems.empty());
    for (size_t k = 0; k < kErrorTexts.size(); ++k)
        EXPECT_EQ(module->errorText(static_cast<ZULResult>(10001 + k)), kErrorTexts[k]) << k;
}

TEST_F(ModuleTest, RegistersItsThreeOperations) {
    EXPECT_EQ(module->startResult(), 0);
    // Extra bytes per wave handle compared with a 4-byte pointer: 0 on a 32-bit target, 4 on a
    // 64-bit one. The multipliers below count the waves in each template, so EstimatePeakSizes,
    // with three flag waves and four parameters, comes to 156 + 7 * 4 = 184 bytes on 64 bits.
    EXPECT_EQ(module->mainReturn(), 0);
    // Blocks as the template lays them out on this target.
    const int32_t widen = static_cast<int32_t>(sizeof(WaveHandle)) - 4;
    struct Case {
        const char* name;
        int32_t size;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"BoxSmooth", 48 + 2 * widen, {}},
        {"FindAPeak", 104 + 2 * widen, {"V_Flag", "V_peakX", "V_peakP"}},
        {"EstimatePeakSizes", 156 + 7 * widen, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reg = vorn::findOperation(*module, c.name);
        ASSERT_TRUE(reg);
        EXPECT_EQ(reg->blockSize, c.size);
        EXPECT_EQ(reg->numOutputs, c.outputs);
        EXPECT_TRUE(reg->strOutputs.empty());
        EXPECT_EQ(reg->options, 0);
    }
    for (int code : {2, 3, 4, 10, 11, 12, 14, 15, 515})
        EXPECT_EQ(module->sendMessage(code, {1, 2}), 0) << "message " << code;
}

TEST_F(ModuleTest, RegistrationSendsTheTemplatesAndStopsAtTheFirstFailure) {
    // The registrations happen while the module loads, so the fixture's copy has to go first and a
    // new one be loaded once the handler below is in place.
    module.reset();
    struct Seen {
        std::string templateText, numOutputs, strOutputs;
        int32_t size;
    };
    std::vector<Seen> seen;
    // The handler captures this by reference, so setting it later changes the behaviour of the
    // handler already installed. While it is null, every registration is answered with 0.
    const char* failing = nullptr;
    // Takes the place of the registration service: items 0 to 2 are the template, the numeric
    // output names and the string output names, and item 3 is the block size. The texts are copied
    // into strings, so the checks after loading don't depend on the module's pointers.
    vorn::setCallbackService(187, [&](vorn::CallbackCall& call) -> ZULResult {
        const std::string text = reinterpret_cast<const char*>(call.items[0]);
        seen.push_back({text, reinterpret_cast<const char*>(call.items[1]),
                        reinterpret_cast<const char*>(call.items[2]),
                        static_cast<int32_t>(call.items[3])});
        // rfind with position 0 is a prefix test, so an operation's name is enough to pick out its
        // template.
        return failing && text.rfind(failing, 0) == 0 ? 4321 : 0;
    });
    std::string error;
    module = vorn::ZulModule::load(pluginPath("ridgel.zul"), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->startResult(), 0);
    // The checks below index seen[0] to seen[2], so a wrong count must end the test here.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].templateText, "BoxSmooth number:box, wave:sourceWave, wave:destWave");
    EXPECT_EQ(seen[1].templateText,
              "FindAPeak /B=wave:baseWaveH number:minAmp, number:polarity, number:boxWidth, "
              "waveRange:source");
    EXPECT_EQ(seen[2].templateText,
              "EstimatePeakSizes /B=wave:wBaseH /E=wave:wEdgesH /X=wave:wXH number:edgePct, "
              "number:maxWidth, number:boxWidth, number:npks, wave:wPkCtrsH, wave:wPeakH, "
              "wave:wAmplsH, wave:wWidthsH");
    EXPECT_EQ(seen[1].numOutputs, "V_Flag;V_peakX;V_peakP;");
    for (const Seen& s : seen) {
        // The size the module sends must equal the one computed from the template it sends, which
        // ties the block structure to the text.
        EXPECT_EQ(s.size, OperationBlockSize(s.templateText.c_str())) << s.templateText;
        EXPECT_EQ(s.strOutputs, "");
    }
    EXPECT_EQ(seen[0].numOutputs, "");
    EXPECT_EQ(seen[2].numOutputs, "");

    module.reset();
    seen.clear();
    // Second load: BoxSmooth is answered with 0 and FindAPeak with 4321. That code must come back
    // as the start result, while the load itself and the main return value still count as
    // successful.
    failing = "FindAPeak";
    module = vorn::ZulModule::load(pluginPath("ridgel.zul"), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->startResult(), 4321);
    EXPECT_EQ(module->mainReturn(), 0);
    EXPECT_EQ(seen.size(), 2u) << "EstimatePeakSizes is not registered after a failure";
    // Unload first, then remove the handler; it refers to locals of this test and must not outlive
    // them.
    module.reset();
    vorn::setCallbackService(187, {});
}

TEST_F(ModuleTest, NeedsVorn500) {
    struct Case {
        uint16_t major, minor, fix;
        ZULResult result;
    };
    // 4.9.9 shows that high minor and fix numbers don't make up for a low major one, 5.0.0 is the
    // lowest version accepted, and 6.2.0 lies above it.
    const Case cases[] = {{4, 9, 9, ridgel::ERR_VORN_TOO_OLD}, {5, 0, 0, 0}, {6, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.major << "." << c.minor << "." << c.fix);
        module.reset();
        // The version has to be set between unloading and loading, because the module decides
        // during start-up.
        ASSERT_TRUE(vorn::setHostVersion(c.major, c.minor, c.fix));
        std::string error;
        module = vorn::ZulModule::load(pluginPath("ridgel.zul"), &error);
        ASSERT_TRUE(module) << error;
        EXPECT_EQ(module->startResult(), c.result);
        EXPECT_EQ(module->mainReturn(), 0);
        // A refused start must also leave BoxSmooth unregistered, not merely return an error.
        EXPECT_EQ(static_cast<bool>(vorn::findOperation(*module, "BoxSmooth")), c.result == 0);
    }
    EXPECT_EQ(module->errorText(ridgel::ERR_VORN_TOO_OLD), "Ridgel requires Vorn Pro 5.0 or later");
}

// Vorn passes no null wave for a wave parameter that a command names, but a
// flag's wave and every wave of a block are checked all the same.
TEST_F(ModuleTest, MissingWavesAreVornsError2) {
    // The sizes satisfy the other checks, so only the missing wave can fail: with two peaks, "two"
    // has the 2 points needed and "four" the 2 * 2 edges. The values 1 and 2 also serve as centres
    // within the six points of "a".
    makeWave("a", {1, 2, 3, 4, 5, 6});
    makeWave("b", {0, 0, 0, 0, 0, 0});
    makeWave("two", {1, 2});
    makeWave("four", {0, 0, 0, 0});
    const WaveHandle a = findWave("a")->handle, b = findWave("b")->handle;
    const WaveHandle two = findWave("two")->handle, four = findWave("four")->handle;

    // Calls the registered function directly with a hand-built block, which is how a null wave
    // gets past the command line. An unknown operation yields -12345, a value no check here
    // expects, instead of a call through an empty result.
    const auto execute = [&](const char* name, void* block) {
        const auto reg = vorn::findOperation(*module, name);
        EXPECT_TRUE(reg) << name;
        return reg ? reg->execute(block) : -12345;
    };

    ridgel::BoxSmoothBlock box{};
    box.box = 3;
    box.sourceWave = nullptr;
    box.destWave = b;
    EXPECT_EQ(execute("BoxSmooth", &box), ridgel::ERR_NO_WAVE);
    box.sourceWave = a;
    box.destWave = nullptr;
    EXPECT_EQ(execute("BoxSmooth", &box), ridgel::ERR_NO_WAVE);

    ridgel::FindAPeakBlock peak{};
    peak.polarity = 1;
    peak.boxWidth = 1;
    peak.source.waveH = nullptr;
    EXPECT_EQ(execute("FindAPeak", &peak), ridgel::ERR_NO_WAVE);
    peak.source.waveH = a;
    // The flag is marked as given while its wave is still null from the zero initialisation.
    peak.basePresent = 1;
    EXPECT_EQ(execute("FindAPeak", &peak), ridgel::ERR_NO_WAVE);

    // Builds a fresh valid block for each case, so that each one lacks exactly one wave.
    const auto sizes = [&] {
        ridgel::EstimatePeakSizesBlock e{};
        e.edgePct = 50;
        e.maxWidth = 10;
        e.boxWidth = 1;
        e.npks = 2;
        e.wPkCtrsH = two;
        e.wPeakH = a;
        e.wAmplsH = two;
        e.wWidthsH = two;
        e.wEdgesH = four;
        return e;
    };
    struct Case {
        const char* what;
        void (*clear)(ridgel::EstimatePeakSizesBlock&);
    };
    // /B and /X only need their flag set, as sizes() leaves those waves null. /E must also clear
    // the wave that sizes() filled in.
    const Case cases[] = {
        {"/B", [](ridgel::EstimatePeakSizesBlock& e) { e.basePresent = 1; }},
        {"/E", [](ridgel::EstimatePeakSizesBlock& e) { e.edgesPresent = 1, e.wEdgesH = nullptr; }},
        {"/X", [](ridgel::EstimatePeakSizesBlock& e) { e.xPresent = 1; }},
        {"centres", [](ridgel::EstimatePeakSizesBlock& e) { e.wPkCtrsH = nullptr; }},
        {"peak", [](ridgel::EstimatePeakSizesBlock& e) { e.wPeakH = nullptr; }},
        {"amplitudes", [](ridgel::EstimatePeakSizesBlock& e) { e.wAmplsH = nullptr; }},
        {"widths", [](ridgel::EstimatePeakSizesBlock& e) { e.wWidthsH = nullptr; }},
    };
    for (const Case& c : cases) {
        ridgel::EstimatePeakSizesBlock e = sizes();
        c.clear(e);
        EXPECT_EQ(execute("EstimatePeakSizes", &e), ridgel::ERR_NO_WAVE) << c.what;
    }
    // "two" stood in for centres, amplitudes and widths, and "b" was the smoothing destination, so
    // a write made before the null check would show here.
    EXPECT_EQ(waveValues("two"), (std::vector<double>{1, 2})) << "nothing was written";
    EXPECT_EQ(waveValues("b"), std::vector<double>(6, 0));
}

// The waves are locked while their data are used and left as they were,
// also when one wave plays two parts.
TEST_F(ModuleTest, WavesNamedTwiceAreLeftUnlocked) {
    // A peak of height 10 at point 20 of 40, matching the single centre in c. The two points of aw
    // are just enough for the edges of one peak.
    runOk("Make/O/D/N=40 w = 10 * exp(-((p - 20)^2) / 8)");
    runOk("Make/O/D c = {20}");
    runOk("Make/O/D/N=2 aw");
    // Each command gives one wave two or more roles. If every role saved and restored the lock
    // state separately, a wrong order could put back the locked state seen by the second role.
    const char* commands[] = {
        "BoxSmooth 3, w, w",
        "FindAPeak/B=w NaN, 1, 1, w",
        "EstimatePeakSizes/B=w 50, 100, 1, 1, c, w, aw, aw",
        "EstimatePeakSizes/E=aw 50, 100, 1, 1, c, w, aw, aw",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        // States are recorded anew before each command and compared with themselves, not with a
        // fixed value. Both loops must list the names in the same order, since i pairs them up.
        std::vector<int8_t> before;
        for (const char* name : {"w", "c", "aw"})
            before.push_back(vorn::memory::handleState(findWave(name)->handle));
        runOk(command);
        size_t i = 0;
        for (const char* name : {"w", "c", "aw"})
            EXPECT_EQ(vorn::memory::handleState(findWave(name)->handle), before[i++]) << name;
    }
}

}  // namespace
