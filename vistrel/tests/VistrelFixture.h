// Vistrel loaded into the stand-in host as Vorn loads it, through the
// modules' shared fixture, with helpers that reach the browser window and
// the stored preferences record.
#pragma once

#include "vorn/ModuleFixture.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vistreltest {

using namespace vorn::test;

enum : int {
    MSG_SAVED_FOLDER = 7,
    MSG_RESTORE_FOLDER = 8,
    MSG_SETTINGS_CHANGED = 9,
    MSG_CLEAR_SETTINGS_CHANGED = 21,
    MSG_CLOSE = 533,
};

constexpr size_t kRecordSize = 2368;

// A stored record as the browser writes it: the size, the version and the
// words the tests read and write.
struct Record {
    std::string bytes;

    static Record fresh(int32_t size = 2368, int32_t version = 7) {
        Record r{std::string(kRecordSize, '\0')};
        r.set(0, size);
        r.set(4, version);
        return r;
    }
    int32_t word(size_t offset) const {
        int32_t v = 0;
        if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    void set(size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }
    std::string text(size_t offset) const { return bytes.c_str() + offset; }
};

class VistrelTest : public ModuleFixture {
protected:
    // Each test starts from a fresh installation: no stored record.
    VistrelTest() : ModuleFixture("vistrel.zul", true) {}
    void TearDown() override {
        module.reset();
        ModuleFixture::TearDown();
    }

    // The record as the host stores it; empty when none is stored.
    Record stored() const {
        std::ifstream in(preferencesFile(), std::ios::binary);
        return Record{std::string(std::istreambuf_iterator<char>(in), {})};
    }
    void store(const Record& r) const {
        std::ofstream out(preferencesFile(), std::ios::binary | std::ios::trunc);
        out.write(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
    }
    // Stores the record, then starts the module again as Vorn's next run.
    void restartWith(const Record& r) {
        module.reset();
        store(r);
        loadAgain();
    }

    // The browser window: the MDI child of the browser's class.
    static HWND browser() {
        return FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr, "QV_BrowserWindow",
                             nullptr);
    }
    // Opens the browser as the user does: its item in Vorn's menu 4.
    HWND openFromMenu() {
        EXPECT_TRUE(vorn::chooseHostMenuItem(vorn::HOST_MENU_DATA, 1));
        return browser();
    }
    ZULResult idle() { return module->sendMessage(MSG_IDLE); }

    static HWND item(int id) { return GetDlgItem(browser(), id); }
    // A control's rectangle in the browser's client coordinates.
    static RECT clientRectOf(HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, browser(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::vector<std::string> comboItems(HWND combo) {
        std::vector<std::string> items;
        const auto n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[256] = "";
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    // tmAveCharWidth of a window's device context, as the browser measures it.
    static int32_t averageCharWidth() {
        HDC dc = GetDC(nullptr);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        ReleaseDC(nullptr, dc);
        return tm.tmAveCharWidth;
    }
};

}  // namespace vistreltest
