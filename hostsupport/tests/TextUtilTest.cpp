// The text and core utilities, called inside the probe module at each level.
#include "ProbeFixture.h"

#include "hostsupport/TextUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTooLong = 2006;
constexpr int kNullHandle = 185;
constexpr int kNoMemory = 1;
constexpr char kCanary = '#';

// The routines of one loaded probe, by their exported names.
struct TextRoutines {
    explicit TextRoutines(const vorn::ZulModule& m)
        : zeroBytes(PROBE_ROUTINE(m, ZeroBytes)),
          copyHandleText(PROBE_ROUTINE(m, CopyHandleText)),
          storeTextInHandle(PROBE_ROUTINE(m, StoreTextInHandle)),
          pollAbortKeys(PROBE_ROUTINE(m, PollAbortKeys)),
          isFloatNaN(PROBE_ROUTINE(m, IsFloatNaN)),
          isDoubleNaN(PROBE_ROUTINE(m, IsDoubleNaN)),
          isFloatInf(PROBE_ROUTINE(m, IsFloatInf)),
          isDoubleInf(PROBE_ROUTINE(m, IsDoubleInf)),
          setFloatNaN(PROBE_ROUTINE(m, SetFloatNaN)),
          setDoubleNaN(PROBE_ROUTINE(m, SetDoubleNaN)),
          compareTextNoCase(PROBE_ROUTINE(m, CompareTextNoCase)),
          findCharInText(PROBE_ROUTINE(m, FindCharInText)),
          findLastCharInText(PROBE_ROUTINE(m, FindLastCharInText)),
          addBackslashEscapes(PROBE_ROUTINE(m, AddBackslashEscapes)),
          removeBackslashEscapes(PROBE_ROUTINE(m, RemoveBackslashEscapes)) {}

    decltype(&ZeroBytes) zeroBytes;
    decltype(&CopyHandleText) copyHandleText;
    decltype(&StoreTextInHandle) storeTextInHandle;
    decltype(&PollAbortKeys) pollAbortKeys;
    decltype(&IsFloatNaN) isFloatNaN;
    decltype(&IsDoubleNaN) isDoubleNaN;
    decltype(&IsFloatInf) isFloatInf;
    decltype(&IsDoubleInf) isDoubleInf;
    decltype(&SetFloatNaN) setFloatNaN;
    decltype(&SetDoubleNaN) setDoubleNaN;
    decltype(&CompareTextNoCase) compareTextNoCase;
    decltype(&FindCharInText) findCharInText;
    decltype(&FindLastCharInText) findLastCharInText;
    decltype(&AddBackslashEscapes) addBackslashEscapes;
    decltype(&RemoveBackslashEscapes) removeBackslashEscapes;
};

class TextUtilTest : public ProbeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeTest::SetUp());
        text = std::make_unique<TextRoutines>(*probe);
    }
    void TearDown() override {
        text.reset();
        ProbeTest::TearDown();
    }

    std::unique_ptr<TextRoutines> text;
};

// Readable bytes in failure messages.
std::string shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\t')
            out += "<TAB>";
        else if (c == '\n')
            out += "<LF>";
        else if (c == '\r')
            out += "<CR>";
        else if (c < 0x20 || c >= 0x7F)
            out += "<" + std::to_string(c) + ">";
        else
            out += static_cast<char>(c);
    }
    return out;
}

TEST_P(TextUtilTest, ZeroBytesClearsExactlyTheRange) {
    struct Case {
        int offset;
        int32_t count;
    };
    const Case cases[] = {{0, 16}, {3, 5}, {7, 1}, {4, 0}, {4, -3}};
    for (const Case& c : cases) {
        unsigned char block[16];
        std::memset(block, 0xA5, sizeof block);
        text->zeroBytes(block + c.offset, c.count);
        for (int i = 0; i < 16; ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.count;
            EXPECT_EQ(block[i], inside ? 0 : 0xA5)
                << "offset " << c.offset << " count " << c.count << " byte " << i;
        }
    }
}

TEST_P(TextUtilTest, CopyHandleTextCutsAtTheMaximumAndKeepsTheBufferBound) {
    struct Case {
        std::string content;
        int32_t maximum;
        std::string expected;
        int result;
    };
    const Case cases[] = {
        {"hello", 3, "hel", kTooLong},
        {"abc", 3, "abc", 0},
        {"ab", 5, "ab", 0},
        {"", 4, "", 0},
        {"hello", 0, "", kTooLong},
        {"hello", -7, "", kTooLong},  // a negative maximum counts as 0
        {"", -1, "", 0},
        {std::string(259, 'p'), 259, std::string(259, 'p'), 0},
        {std::string(300, 'q'), 259, std::string(259, 'q'), kTooLong},
    };
    for (const Case& c : cases) {
        HostHandle h = vorn::memory::handleFromBytes(c.content.data(), c.content.size());
        ASSERT_TRUE(h);
        std::vector<char> buffer(400, kCanary);
        EXPECT_EQ(text->copyHandleText(h, buffer.data(), c.maximum), c.result)
            << c.content.size() << " bytes, maximum " << c.maximum;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << "maximum " << c.maximum;
        // Never more than maximum + 1 bytes written.
        const size_t bound = static_cast<size_t>(c.maximum < 0 ? 0 : c.maximum) + 1;
        for (size_t i = bound; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], kCanary) << "byte " << i << ", maximum " << c.maximum;
        // The handle is left as it was.
        EXPECT_EQ(vorn::memory::handleText(h), c.content);
        vorn::memory::disposeHandle(h);
    }
}

TEST_P(TextUtilTest, CopyHandleTextOfANullHandleEmptiesTheBuffer) {
    char buffer[8];
    std::memset(buffer, kCanary, sizeof buffer);
    EXPECT_EQ(text->copyHandleText(nullptr, buffer, 6), kNullHandle);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], kCanary);
}

TEST_P(TextUtilTest, StoreTextInHandleResizesToTheTextWithoutItsNul) {
    HostHandle h = vorn::memory::handleFromBytes("an older and longer text", 24);
    ASSERT_TRUE(h);
    const char* const texts[] = {"abc", "", "a text that is longer than the first one"};
    for (const char* t : texts) {
        EXPECT_EQ(text->storeTextInHandle(t, h), 0) << t;
        EXPECT_EQ(vorn::memory::handleSize(h), static_cast<int32_t>(std::strlen(t)));
        EXPECT_EQ(vorn::memory::handleText(h), t);
    }
    EXPECT_EQ(text->storeTextInHandle("text", nullptr), kNullHandle);

    // Vorn cannot make the handle big enough: 1, and the handle keeps its text.
    ASSERT_EQ(text->storeTextInHandle("kept", h), 0);
    vorn::memory::failResizesOf(h, 10);
    EXPECT_EQ(text->storeTextInHandle("far too long for it", h), kNoMemory);
    EXPECT_EQ(vorn::memory::handleText(h), "kept");
    vorn::memory::clearFailures();
    vorn::memory::disposeHandle(h);
    EXPECT_EQ(vorn::memory::ledger().misuses, 0u) << vorn::memory::misuses().front();
}

// One call of PollAbortKeys at a tick, with the answer expected.
struct Poll {
    uint32_t tick;
    uint32_t limit;
    int expected;
};

TEST_P(TextUtilTest, PollAbortKeysLooksAtTheLimitOnceInSixTicks) {
    const Poll polls[] = {
        {3, 1, 0},       // the stamp starts at 0: nothing is looked at before tick 6
        {1000, 500, 1},  // limit passed
        {1001, 500, 0},  // within 6 ticks of the last look
        {1005, 500, 0},  {1006, 500, 1},   // the next look
        {1007, 500, 0},  {1012, 5000, 0},  // limit still ahead
        {1018, 1018, 0},                   // the limit reached but not passed
        {1024, 0, 0},                      // no limit
        {1029, 1, 0},                      // 5 ticks after the last look, even with a passed limit
        {1030, 1, 1},
    };
    for (const Poll& p : polls) {
        vorn::setClock(p.tick);
        EXPECT_EQ(text->pollAbortKeys(p.limit), p.expected) << "tick " << p.tick;
    }

    // Called at every tick for a minute with a passed limit: one 1 per 6 ticks.
    int ones = 0;
    for (uint32_t t = 2000; t < 2000 + 60 * 60; ++t) {
        vorn::setClock(t);
        const int r = text->pollAbortKeys(10);
        ASSERT_TRUE(r == 0 || r == 1) << r;
        ones += r;
    }
    EXPECT_EQ(ones, 600);
}

// Ctrl-Break pressed through the system's input queue, with and without Alt.
void sendKey(WORD key, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// Releases the keys a test pressed, also when it stops early.
struct KeyRelease {
    ~KeyRelease() {
        for (WORD key : {VK_MENU, VK_CANCEL}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(1, &input, sizeof input);
        }
    }
};

TEST_P(TextUtilTest, PollAbortKeysSeesCtrlBreakUnlessAltIsDown) {
    const KeyRelease release;
    // Consume any earlier presses, so that only this test's keys count.
    GetAsyncKeyState(VK_CANCEL);
    GetAsyncKeyState(VK_MENU);
    uint32_t tick = 5000;
    auto poll = [&](uint32_t limit) {
        tick += 6;
        vorn::setClock(tick);
        return text->pollAbortKeys(limit);
    };
    EXPECT_EQ(poll(0), 0);

    sendKey(VK_CANCEL, true);
    EXPECT_EQ(poll(0), -1);  // held down
    EXPECT_EQ(poll(tick + 100), -1);
    EXPECT_EQ(poll(1), 1);  // a passed limit is answered first
    sendKey(VK_MENU, true);
    EXPECT_EQ(poll(0), 0);  // with Alt down it is not an abort
    sendKey(VK_MENU, false);
    EXPECT_EQ(poll(0), -1);
    // Between looks the keyboard is not read at all.
    vorn::setClock(tick + 1);
    EXPECT_EQ(text->pollAbortKeys(0), 0);
    sendKey(VK_CANCEL, false);
    EXPECT_EQ(poll(0), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CANCEL) & 0x8000, 0);
}

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double doubleFrom(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

float floatFrom(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

TEST_P(TextUtilTest, DoubleNaNAndInfinityReadAllSixtyFourBits) {
    struct Case {
        uint64_t bits;
        bool nan;
        bool inf;
    };
    const Case cases[] = {
        {0x7FF0000000000001ull, true, false},  // payload only in the low word
        {0xFFF0000000000001ull, true, false},  {0x7FF0000080000000ull, true, false},
        {0xFFF8000000000000ull, true, false},  {0x7FF8000000000000ull, true, false},
        {0x7FFFFFFFFFFFFFFFull, true, false},  {0xFFFFFFFFFFFFFFFFull, true, false},
        {0x7FF0000000000000ull, false, true},  {0xFFF0000000000000ull, false, true},
        {0x7FEFFFFFFFFFFFFFull, false, false},  // the largest finite value
        {0xFFEFFFFFFFFFFFFFull, false, false}, {0x000FFFFFFFFFFFFFull, false, false},  // subnormal
        {0x0000000000000000ull, false, false}, {0x8000000000000000ull, false, false},
        {0x3FF0000000000000ull, false, false},
    };
    for (const Case& c : cases) {
        const double d = doubleFrom(c.bits);
        EXPECT_EQ(text->isDoubleNaN(&d) != 0, c.nan) << std::hex << c.bits;
        EXPECT_EQ(text->isDoubleInf(&d) != 0, c.inf) << std::hex << c.bits;
    }
}

TEST_P(TextUtilTest, FloatNaNAndInfinity) {
    struct Case {
        uint32_t bits;
        bool nan;
        bool inf;
    };
    const Case cases[] = {
        {0x7F800001u, true, false},  {0xFF800001u, true, false},  {0x7FC00000u, true, false},
        {0xFFFFFFFFu, true, false},  {0x7F800000u, false, true},  {0xFF800000u, false, true},
        {0x7F7FFFFFu, false, false}, {0x007FFFFFu, false, false}, {0x00000000u, false, false},
        {0x80000000u, false, false}, {0x3F800000u, false, false},
    };
    for (const Case& c : cases) {
        const float f = floatFrom(c.bits);
        EXPECT_EQ(text->isFloatNaN(&f) != 0, c.nan) << std::hex << c.bits;
        EXPECT_EQ(text->isFloatInf(&f) != 0, c.inf) << std::hex << c.bits;
    }
}

TEST_P(TextUtilTest, NaNSettersWriteTheLibrarysPatternsAndNothingElse) {
    float floats[3] = {1.0f, 2.0f, 3.0f};
    text->setFloatNaN(&floats[1]);
    uint32_t fbits;
    std::memcpy(&fbits, &floats[1], sizeof fbits);
    EXPECT_EQ(fbits, 0xFFFFFFFFu);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[2], 3.0f);
    EXPECT_TRUE(text->isFloatNaN(&floats[1]));

    double doubles[3] = {1.0, 2.0, 3.0};
    text->setDoubleNaN(&doubles[1]);
    EXPECT_EQ(bitsOf(doubles[1]), 0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(doubles[0], 1.0);
    EXPECT_EQ(doubles[2], 3.0);
    EXPECT_TRUE(text->isDoubleNaN(&doubles[1]));
    EXPECT_FALSE(text->isDoubleInf(&doubles[1]));
}

TEST_P(TextUtilTest, CompareTextNoCaseFoldsAsciiLettersToUpperCase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},   {"Wave_1", "wAVE_1", 0}, {"", "", 0},   {"a", "b", -1},
        {"B", "a", 1},       {"abc", "abcd", -1},                     // the shorter text ends first
        {"abcd", "ABC", 1},  {"", "a", -1},           {"_", "a", 1},  // '_' (0x5F) lies above 'A', below 'a'
        {"a[", "A{", -1},                                             // only letters are folded
        {"\xE9", "a", 1},                                             // bytes compare unsigned
        {"\xE9", "\xC9", 1},                                          // no folding beyond ASCII
        {"z", "\x80", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text->compareTextNoCase(c.a, c.b), c.expected)
            << shown(c.a) << " vs " << shown(c.b);
        EXPECT_EQ(text->compareTextNoCase(c.b, c.a), -c.expected)
            << shown(c.b) << " vs " << shown(c.a);
    }
}

// The character searches against a table, through whatever road the level
// and the host's version choose.
void expectSearches(const TextRoutines& text) {
    static const char sample[] = "caf\xE9 au lait, s\xE9gou";
    struct Case {
        int character;
        int first;  // offset, -1 for none
        int last;
    };
    const Case cases[] = {
        {'a', 1, 9},   {'c', 0, 0},   {'u', 6, 18},
        {'z', -1, -1}, {'A', -1, -1},  // the search is case-sensitive
        {0, 19, 19},                   // the terminating NUL
        {0xE9, 3, 15},                 // a byte above 127, given as 0 to 255
        {-23, 3, 15},                  // the same byte, given as a signed char
    };
    auto at = [](int offset) -> const char* { return offset < 0 ? nullptr : sample + offset; };
    for (const Case& c : cases) {
        EXPECT_EQ(text.findCharInText(sample, c.character), at(c.first)) << c.character;
        EXPECT_EQ(text.findLastCharInText(sample, c.character), at(c.last)) << c.character;
    }
}

TEST_P(TextUtilTest, CharacterSearchFindsFirstAndLastOccurrence) {
    expectSearches(*text);
    EXPECT_TRUE(vorn::unsupportedCallbacks().empty());
}

// Vorn's answer comes back unchanged: a service that answers with a planted
// address shows that the search went to Vorn with the text and the character.
TEST_P(TextUtilTest, CharacterSearchAsksVorn) {
    static const char sample[] = "abcabc";
    for (int code : {CB_FIND_CHAR, CB_FIND_LAST_CHAR}) {
        std::vector<std::pair<const char*, int>> asked;
        vorn::setCallbackService(code, [&](vorn::CallbackCall& call) -> ZULResult {
            EXPECT_EQ(call.items.size(), 2u);
            asked.emplace_back(reinterpret_cast<const char*>(call.items[0]),
                               static_cast<int>(call.items[1]));
            return reinterpret_cast<ZULResult>(sample + 5);
        });
        auto search = code == CB_FIND_CHAR ? text->findCharInText : text->findLastCharInText;
        EXPECT_EQ(search(sample, 'q'), sample + 5) << code;
        ASSERT_EQ(asked.size(), 1u) << code;
        EXPECT_EQ(asked[0].first, sample);
        EXPECT_EQ(static_cast<char>(asked[0].second), 'q');
        vorn::setCallbackService(code, nullptr);
    }
}

// At levels 2 and 5.0 Vorn is asked only from version 3.1.3 on; below it the
// library searches itself. The later levels always ask.
TEST_P(TextUtilTest, OldLevelsSearchThemselvesBelowVersion313) {
    struct Case {
        uint16_t minor, fix;
        bool asksOnOldLevels;
    };
    const Case cases[] = {{1, 2, false}, {1, 3, true}};
    for (const Case& c : cases) {
        text.reset();
        probe.reset();
        ASSERT_TRUE(vorn::setHostVersion(3, c.minor, c.fix));
        probe = loadProbe(level());
        ASSERT_TRUE(probe);
        text = std::make_unique<TextRoutines>(*probe);

        int calls = 0;
        for (int code : {CB_FIND_CHAR, CB_FIND_LAST_CHAR})
            vorn::setCallbackService(code, [&calls](vorn::CallbackCall& call) -> ZULResult {
                ++calls;
                const char* t = reinterpret_cast<const char*>(call.items[0]);
                const char ch = static_cast<char>(call.items[1]);
                return reinterpret_cast<ZULResult>(call.code == CB_FIND_CHAR ? std::strchr(t, ch)
                                                                             : std::strrchr(t, ch));
            });
        expectSearches(*text);
        const bool asks = !oldLevel() || c.asksOnOldLevels;
        if (asks)
            EXPECT_GT(calls, 0) << "version 3." << c.minor << "." << c.fix;
        else
            EXPECT_EQ(calls, 0) << "version 3." << c.minor << "." << c.fix;
        vorn::setCallbackService(CB_FIND_CHAR, nullptr);
        vorn::setCallbackService(CB_FIND_LAST_CHAR, nullptr);
    }
}

// One escape conversion: source, destination size, the bytes written and
// the result.
struct EscapeCase {
    std::string source;
    int32_t size;
    std::string written;
    int result;
};

using EscapeRoutine = decltype(&AddBackslashEscapes);

// Runs each case into a buffer with canary bytes around its room: nothing
// beyond the room is touched, and no NUL is added after the output.
void expectConversions(EscapeRoutine convert, const std::vector<EscapeCase>& cases) {
    for (const EscapeCase& c : cases) {
        std::vector<char> buffer(static_cast<size_t>(c.size) + 16, kCanary);
        int32_t length = -99;
        const int r = convert(c.source.data(), static_cast<int32_t>(c.source.size()), buffer.data(),
                              c.size, &length);
        EXPECT_EQ(r, c.result) << shown(c.source) << " into " << c.size;
        ASSERT_EQ(length, static_cast<int32_t>(c.written.size()))
            << shown(c.source) << " into " << c.size;
        EXPECT_EQ(shown(std::string(buffer.data(), static_cast<size_t>(length))), shown(c.written))
            << shown(c.source) << " into " << c.size;
        for (size_t i = static_cast<size_t>(length); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], kCanary)
                << shown(c.source) << " into " << c.size << ", byte " << i;
    }
}

TEST_P(TextUtilTest, AddBackslashEscapesStopsBeforeWhatDoesNotFit) {
    const std::string specials = "\t\n\r\"\\";
    const std::string escaped = "\\t\\n\\r\\\"\\\\";
    expectConversions(text->addBackslashEscapes,
                      {
                          {"a\tb", 2, "a", kTooLong},
                          {"a\tb", 3, "a\\t", kTooLong},
                          {"a\tb", 4, "a\\tb", 0},
                          {"a\tb", 9, "a\\tb", 0},
                          {specials, 10, escaped, 0},
                          {specials, 9, escaped.substr(0, 8), kTooLong},
                          {"plain", 5, "plain", 0},
                          {"plain", 4, "plai", kTooLong},
                          {"ab", 0, "", kTooLong},
                          {"ab", -5, "", kTooLong},
                          {"", 0, "", 0},
                          {std::string("n\0\xFF'", 4), 4, std::string("n\0\xFF'", 4), 0},
                          {"\\", 1, "", kTooLong},
                      });
}

TEST_P(TextUtilTest, RemoveBackslashEscapesUndoesTheKnownEscapesOnly) {
    expectConversions(text->removeBackslashEscapes,
                      {
                          {"\\t\\n\\r\\\"\\\\", 10, "\t\n\r\"\\", 0},
                          {"\\t\\n\\r\\\"\\\\", 5, "\t\n\r\"\\", 0},
                          {"\\t\\n\\r\\\"\\\\", 3, "\t\n\r", kTooLong},
                          {"\\x", 2, "\\x", 0},  // not an escape: kept as it is
                          {"\\x", 1, "", kTooLong},
                          {"\\N", 8, "\\N", 0},      // escapes are lower case
                          {"abc\\", 4, "abc\\", 0},  // a trailing backslash stays
                          {"\\", 1, "\\", 0},
                          {"a\\\\b", 3, "a\\b", 0},
                          {"\\n", 1, "\n", 0},
                          {"ab", 1, "a", kTooLong},
                          {"ab", 0, "", kTooLong},
                          {"", 0, "", 0},
                      });
}

TEST_P(TextUtilTest, EscapesRoundTrip) {
    const std::string texts[] = {
        "",
        "plain",
        "tab\there, line\nend\r",
        "\"quoted\" and \\back\\slashed\\",
        "\\n is not a line feed",
        std::string("\0\x01\xFF\t", 4),
    };
    for (const std::string& t : texts) {
        std::vector<char> escaped(t.size() * 2 + 1);
        int32_t escapedLength = 0;
        ASSERT_EQ(
            text->addBackslashEscapes(t.data(), static_cast<int32_t>(t.size()), escaped.data(),
                                      static_cast<int32_t>(escaped.size()), &escapedLength),
            0)
            << shown(t);
        std::vector<char> back(t.size() + 1);
        int32_t backLength = 0;
        ASSERT_EQ(text->removeBackslashEscapes(escaped.data(), escapedLength, back.data(),
                                               static_cast<int32_t>(back.size()), &backLength),
                  0)
            << shown(t);
        EXPECT_EQ(shown(std::string(back.data(), static_cast<size_t>(backLength))), shown(t));
    }
}

// Converting a block into itself (or into bytes that overlap it) works
// through a temporary block, which is freed again.
TEST_P(TextUtilTest, EscapesConvertInPlace) {
    const vorn::memory::Ledger before = vorn::memory::ledger();
    struct Case {
        EscapeRoutine convert;
        std::string content;  // the block's bytes before
        int sourceOffset;
        int32_t sourceLength;
        int32_t size;  // destination at offset 0
        std::string written;
        int result;
    };
    const Case cases[] = {
        {text->addBackslashEscapes, "a\tb\"", 0, 4, 12, "a\\tb\\\"", 0},
        {text->addBackslashEscapes, "a\tb\"", 0, 4, 4, "a\\tb", kTooLong},
        {text->addBackslashEscapes, "..\\x\n", 2, 3, 8, "\\\\x\\n", 0},
        {text->removeBackslashEscapes, "a\\tb\\\"", 0, 6, 12, "a\tb\"", 0},
        {text->removeBackslashEscapes, "--\\r\\q", 2, 4, 3, "\r\\q", 0},
        {text->removeBackslashEscapes, "\\\\\\\\", 0, 4, 1, "\\", kTooLong},
    };
    for (const Case& c : cases) {
        std::vector<char> block(32, kCanary);
        std::memcpy(block.data(), c.content.data(), c.content.size());
        const std::vector<char> original = block;
        int32_t length = -1;
        EXPECT_EQ(
            c.convert(block.data() + c.sourceOffset, c.sourceLength, block.data(), c.size, &length),
            c.result)
            << shown(c.content);
        ASSERT_EQ(length, static_cast<int32_t>(c.written.size())) << shown(c.content);
        EXPECT_EQ(shown(std::string(block.data(), static_cast<size_t>(length))), shown(c.written));
        // Past the output the block is as it was, within the room and beyond.
        for (size_t i = static_cast<size_t>(length); i < block.size(); ++i)
            ASSERT_EQ(block[i], original[i]) << shown(c.content) << ", byte " << i;
    }
    const vorn::memory::Ledger after = vorn::memory::ledger();
    EXPECT_EQ(after.pointers, before.pointers);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.misuses, before.misuses);
}

INSTANTIATE_PER_LEVEL(TextUtilTest);

}  // namespace
