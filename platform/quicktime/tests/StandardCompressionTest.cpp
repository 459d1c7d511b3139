// The standard compression component: its settings, and its dialog driven
// from a second thread the way a user would: the settings change only on OK.
#include "../src/Internal.h"
#include "Pictures.h"

#include <functional>
#include <thread>

namespace {

namespace ids = qtl::compression_dialog;

// Runs the dialog while act works on it from a second thread, once it is
// shown (its controls filled); act ends it.
ComponentResult runDialog(ComponentInstance sc, const std::function<void(HWND)>& act) {
    // The settings call keeps this thread busy until the dialog ends, so the driver has to be
    // running before the call is made. It looks for the dialog up to 500 times, 10 ms apart, which
    // is about five seconds.
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && dialog == nullptr; ++i) {
            dialog = FindWindowA("#32770", "Compression Settings");
            // A dialog window can be found before it is shown; dropping the handle keeps the loop
            // waiting until its controls are ready to be read.
            if (dialog == nullptr || !IsWindowVisible(dialog)) {
                dialog = nullptr;
                Sleep(10);
            }
        }
        if (dialog) act(dialog);
    });
    ComponentResult result = SCRequestSequenceSettings(sc);
    // The driver uses act and the caller's variables by reference, so it must finish before this
    // function returns; after the join, the caller can read what act stored.
    driver.join();
    return result;
}

// SendMessageA returns only when the dialog has handled the click, even from another thread, so a
// test can look at the result of the click straight afterwards.
void press(HWND dialog, int button) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

std::string textOf(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// With nothing selected the index is CB_ERR, the text request fails and the result is an empty
// string. CB_GETLBTEXT takes no buffer size, so entries have to fit in 63 characters and the
// terminator.
std::string selectedOf(HWND dialog, int id) {
    LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    char text[64] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

class StandardCompression : public ::testing::Test {
protected:
    void SetUp() override {
        sc_ = OpenDefaultComponent(FOUR_CHAR_CODE("scdi"), FOUR_CHAR_CODE("imag"));
        ASSERT_NE(sc_, nullptr);
        reset();
    }
    // Known settings that differ from what the tests enter, so that a change and its absence can
    // be told apart. The frame rate is 16.16 fixed point: 10 << 16 is 10 frames a second. The
    // preference flags are left as they are.
    void reset() {
        SCSpatialSettings spatial{FOUR_CHAR_CODE("rpza"), nullptr, 0, codecHighQuality};
        SCTemporalSettings temporal{codecHighQuality, 10 << 16, 0};
        ASSERT_EQ(SCSetInfo(sc_, scSpatialSettingsType, &spatial), noErr);
        ASSERT_EQ(SCSetInfo(sc_, scTemporalSettingsType, &temporal), noErr);
    }
    void TearDown() override { CloseComponent(sc_); }
    SCSpatialSettings spatial() {
        SCSpatialSettings s{};
        EXPECT_EQ(SCGetInfo(sc_, scSpatialSettingsType, &s), noErr);
        return s;
    }
    SCTemporalSettings temporal() {
        SCTemporalSettings t{};
        EXPECT_EQ(SCGetInfo(sc_, scTemporalSettingsType, &t), noErr);
        return t;
    }
    // The flags are read first and one bit is added, which keeps the other preferences.
    void allowZeroKeyFrames() {
        int32_t flags = 0;
        ASSERT_EQ(SCGetInfo(sc_, scPreferenceFlagsType, &flags), noErr);
        flags |= scAllowZeroKeyFrameRate;
        ASSERT_EQ(SCSetInfo(sc_, scPreferenceFlagsType, &flags), noErr);
    }
    ComponentInstance sc_ = nullptr;
};

// The driver only collects values and cancels; they are compared after runDialog returns, once the
// dialog is gone and the threads are joined.
TEST_F(StandardCompression, ShowsTheCurrentSettings) {
    std::string codec, quality, rate, keyFrames;
    LRESULT codecs = 0;
    ComponentResult r = runDialog(sc_, [&](HWND d) {
        codecs = SendDlgItemMessageA(d, ids::kCompressorList, CB_GETCOUNT, 0, 0);
        codec = selectedOf(d, ids::kCompressorList);
        quality = selectedOf(d, ids::kQualityList);
        rate = textOf(d, ids::kRateEdit);
        keyFrames = textOf(d, ids::kKeyFrameEdit);
        press(d, IDCANCEL);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(codecs, 3) << "None, Photo - JPEG and the current codec";
    EXPECT_EQ(codec, "rpza");
    EXPECT_EQ(quality, "High");
    EXPECT_EQ(rate, "10");
    EXPECT_EQ(keyFrames, "0");
}

TEST_F(StandardCompression, SettingsChangeOnlyOnOk) {
    struct Case {
        int button;
        ComponentResult result;
    };
    // Cancel goes first and the settings are reset for each button, so neither pass sees the
    // values of the other.
    for (Case c : {Case{IDCANCEL, 1}, Case{IDOK, 0}}) {
        reset();
        // CB_SETCURSEL sends the dialog no selection notice, so this passes only if the lists are
        // read when OK is pressed.
        ComponentResult r = runDialog(sc_, [&](HWND d) {
            SendDlgItemMessageA(d, ids::kCompressorList, CB_SETCURSEL, 1, 0);  // Photo - JPEG
            SendDlgItemMessageA(d, ids::kQualityList, CB_SETCURSEL, 5, 0);     // Lossless
            SetDlgItemTextA(d, ids::kRateEdit, "29.97");
            SetDlgItemTextA(d, ids::kKeyFrameEdit, "12");
            press(d, c.button);
        });
        EXPECT_EQ(r, c.result);
        bool changed = c.button == IDOK;
        EXPECT_EQ(spatial().codecType, changed ? FOUR_CHAR_CODE("jpeg") : FOUR_CHAR_CODE("rpza"));
        EXPECT_EQ(spatial().spatialQuality, changed ? codecLosslessQuality : codecHighQuality);
        // The typed rate is rounded to the nearest fixed-point step: 29.97 * 65536 = 1964113.92,
        // which becomes 1964114.
        EXPECT_EQ(temporal().frameRate,
                  changed ? static_cast<Fixed>(29.97 * 65536 + 0.5) : static_cast<Fixed>(10 << 16));
        EXPECT_EQ(temporal().keyFrameRate, changed ? 12 : 0);
    }
}

// Each pass first stores 5, because the settings start at 0 and an accepted 0 would otherwise look
// the same as a refused one. The flag is not cleared again, so the pass without it has to come
// first.
TEST_F(StandardCompression, KeyFrameRateZeroOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        if (allowed) allowZeroKeyFrames();
        bool stayedOpen = false;
        ComponentResult r = runDialog(sc_, [&](HWND d) {
            SetDlgItemTextA(d, ids::kKeyFrameEdit, "5");
            press(d, IDOK);
        });
        EXPECT_EQ(r, 0);
        EXPECT_EQ(temporal().keyFrameRate, 5);
        r = runDialog(sc_, [&](HWND d) {
            SetDlgItemTextA(d, ids::kKeyFrameEdit, "0");
            press(d, IDOK);
            // After an accepted OK the window may still exist for a moment while the other thread
            // closes it, so being visible counts too.
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            // A refused OK leaves the dialog running; without this Cancel the settings call would
            // not return.
            if (stayedOpen) press(d, IDCANCEL);
        });
        EXPECT_EQ(stayedOpen, !allowed);
        EXPECT_EQ(r, allowed ? 0 : 1);
        EXPECT_EQ(temporal().keyFrameRate, allowed ? 0 : 5);
    }
}

TEST_F(StandardCompression, RefusesRatesThatAreNoNumbers) {
    // Empty text, a word, zero, a negative number and trailing letters are refused, and so is
    // 40000: times 65536 it is 2621440000, more than a signed 32-bit Fixed can hold.
    for (const char* rate : {"", "fast", "0", "-3", "40000", "12x"}) {
        bool stayedOpen = false;
        ComponentResult r = runDialog(sc_, [&](HWND d) {
            SetDlgItemTextA(d, ids::kRateEdit, rate);
            press(d, IDOK);
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            if (stayedOpen) press(d, IDCANCEL);
        });
        EXPECT_TRUE(stayedOpen) << rate;
        EXPECT_EQ(r, 1);
        EXPECT_EQ(temporal().frameRate, 10 << 16);
    }
}

TEST_F(StandardCompression, InfoOfUnknownKindsAndNullRecords) {
    int32_t value = 0;
    EXPECT_EQ(SCGetInfo(sc_, FOUR_CHAR_CODE("xxxx"), &value), paramErr);
    EXPECT_EQ(SCSetInfo(sc_, scSpatialSettingsType, nullptr), paramErr);
    // No driver thread runs here, so the null component has to be refused before a dialog opens,
    // or the test would hang.
    EXPECT_EQ(SCRequestSequenceSettings(nullptr), badComponentInstance);
}

}  // namespace
