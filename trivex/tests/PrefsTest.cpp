// The plot windows' preferences record as Vorn keeps it: what a new window
// takes from the stored block (only a record of its own version, never
// more than the block holds or the record's size word claims), and what a
// closed window leaves for the next one.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace trivextest;

// Offsets of the stored record's fields.
enum : size_t {
    kSizeWord = 0,
    kVersion = 4,
    kOutputResFactor = 8,
    kWindowRect = 20,  // top, left, bottom, right
    kUserLevel = 68,
    kSkipHitTest = 72,
    kRecordSize = 564,
};

template <typename T>
void put(std::string& bytes, size_t offset, T value) {
    if (offset + sizeof value <= bytes.size()) std::memcpy(&bytes[offset], &value, sizeof value);
}

template <typename T>
T get(const std::string& bytes, size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, &bytes[offset], sizeof value);
    return value;
}

struct rect {
    int32_t top, left, bottom, right;
};

constexpr rect kDefaultRect = {50, 50, 250, 300};
constexpr rect kStoredRect = {60, 70, 240, 390};

class PrefsTest : public TrivexTest {
protected:
    static std::string storeFile() { return vorn::preferencesFolder() + "\\trivex.zul.prefs"; }

    // A block of the given length holding a record with the size word,
    // version, output resolution factor and window rectangle (fields past
    // the block's end are left out).
    static std::string block(size_t length, int32_t sizeWord, int32_t version, double factor,
                             rect r) {
        std::string bytes(length, '\0');
        put(bytes, kSizeWord, sizeWord);
        put(bytes, kVersion, version);
        put(bytes, kOutputResFactor, factor);
        const int32_t edges[4] = {r.top, r.left, r.bottom, r.right};
        for (int i = 0; i < 4; ++i) put(bytes, kWindowRect + 4 * i, edges[i]);
        put(bytes, kSkipHitTest, int32_t{1});
        return bytes;
    }

    static void store(const std::string& bytes) {
        std::ofstream out(storeFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string stored() {
        std::ifstream in(storeFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The client rectangle of the current window as GetTrivex reports it.
    rect windowPixels() {
        runOk("GetTrivex winPixels");
        return {static_cast<int32_t>(numVar("V_Top")), static_cast<int32_t>(numVar("V_Left")),
                static_cast<int32_t>(numVar("V_Bottom")), static_cast<int32_t>(numVar("V_Right"))};
    }

    void closeAll(const char* name) {
        HWND w = windowNamed(name);
        ASSERT_TRUE(w) << name;
        closeWindow(w, 1);
        ASSERT_FALSE(windowNamed(name)) << name;
    }
};

void expectRect(const rect& got, const rect& want, const std::string& label) {
    EXPECT_EQ(got.top, want.top) << label;
    EXPECT_EQ(got.left, want.left) << label;
    EXPECT_EQ(got.bottom, want.bottom) << label;
    EXPECT_EQ(got.right, want.right) << label;
}

// Each row: the stored block, the rectangle the new window opens at, and
// the output resolution factor it took (read from the record it leaves).
struct storedCase {
    const char* label;
    std::string block;
    rect opensAt;
    double factor;
};

TEST_F(PrefsTest, NewWindowTakesOnlyWhatTheStoredRecordSafelyHolds) {
    const storedCase cases[] = {
        {"nothing stored", "", kDefaultRect, 1},
        {"whole record", block(kRecordSize, kRecordSize, 2, 3, kStoredRect), kStoredRect, 3},
        {"version 1 is ignored", block(kRecordSize, kRecordSize, 1, 3, kStoredRect), kDefaultRect,
         1},
        // The size word claims a whole record; the block ends after the
        // factor and the info flag.
        {"short block", block(20, kRecordSize, 2, 3, kStoredRect), kDefaultRect, 3},
        // The block is whole; the size word says only the first 20 bytes
        // are the record.
        {"short size word", block(kRecordSize, 20, 2, 3, kStoredRect), kDefaultRect, 3},
        {"long record is cut", block(600, 600, 2, 3, kStoredRect), kStoredRect, 3},
        {"negative size word", block(kRecordSize, -1, 2, 3, kStoredRect), kDefaultRect, 1},
        {"block shorter than the version", std::string("\x34\x02\x00\x00\x02", 5), kDefaultRect, 1},
    };
    for (const storedCase& c : cases) {
        DeleteFileA(storeFile().c_str());
        if (!c.block.empty()) store(c.block);
        runOk("NewTrivex/N=Fresh");
        expectRect(windowPixels(), c.opensAt, c.label);
        closeAll("Fresh");
        const std::string left = stored();
        ASSERT_EQ(left.size(), size_t{kRecordSize}) << c.label;
        EXPECT_EQ(get<int32_t>(left, kSizeWord), int32_t{kRecordSize}) << c.label;
        EXPECT_EQ(get<int32_t>(left, kVersion), 2) << c.label;
        EXPECT_EQ(get<double>(left, kOutputResFactor), c.factor) << c.label;
    }
}

TEST_F(PrefsTest, SettingsOfOneWindowCarryOverToTheNext) {
    runOk("NewTrivex/N=First");
    runOk("ModifyTrivex outputResFactor=3, userLevel=9, skipHitTest=0, home={15,-25,40}");
    closeAll("First");
    // The second window changes nothing: what it leaves is what it took.
    runOk("NewTrivex/N=Second");
    runOk("ModifyTrivex goHome");
    runOk("GetTrivex curRotation");
    EXPECT_NEAR(numVar("TrivexEulerA"), 15, 1e-3);
    EXPECT_NEAR(numVar("TrivexEulerB"), -25, 1e-3);
    EXPECT_NEAR(numVar("TrivexEulerC"), 40, 1e-3);
    closeAll("Second");
    const std::string left = stored();
    ASSERT_EQ(left.size(), size_t{kRecordSize});
    EXPECT_EQ(get<double>(left, kOutputResFactor), 3);
    EXPECT_EQ(get<int32_t>(left, kUserLevel), 9);
    EXPECT_EQ(get<int32_t>(left, kSkipHitTest), 0);
}

}  // namespace
