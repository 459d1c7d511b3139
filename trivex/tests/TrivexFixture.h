// Trivex loaded into the stand-in host as Vorn loads it, through the
// modules' shared fixture, with helpers that reach its windows through
// Vorn's messages.
#pragma once

#include "vorn/ModuleFixture.h"
#include "vorn/PopupMenus.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trivextest {

using namespace vorn::test;

// Vorn's messages that the tests send.
enum : int {
    MSG_SAVE_DONE = 5,
    MSG_SAVE_START = 7,
    MSG_MODIFIED = 9,
    MSG_RECREATION = 16,
    MSG_NAME_OF_WINDOW = 17,
    MSG_RENAME = 18,
    MSG_WINDOW_OF_NAME = 19,
    MSG_RETITLE = 20,
    MSG_CLOSE = 533,
    MSG_SHOW_ALL = 545,
    MSG_HIDE = 547,
    MSG_SHOW = 548,
};

// The memory this process holds for itself (its private bytes), in MB; -1
// when Windows gives no figure.
inline double privateMB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<double>(counters.PagefileUsage) / (1 << 20);
}

// What ModifyTrivex edit ends with when the user cancels the dialog: 0, as
// when a new item's dialog is cancelled. The cancel shows in what the
// window holds, which it leaves as it was.
constexpr int kEditCancelled = 0;

// ---- scripted dialog answers ----
using Texts = std::vector<std::pair<int, std::string>>;
using Choices = std::vector<std::pair<int, int>>;
using Checks = std::vector<std::pair<int, bool>>;

// An answer that types the texts, makes the choices and checks, then sends
// the button (0: none, the dialog stays open for the next answer).
inline vorn::DialogAnswer answer(Texts texts, int button = IDOK, Choices choices = {},
                                 Checks checks = {}) {
    vorn::DialogAnswer a;
    a.texts = std::move(texts);
    a.button = button;
    a.choices = std::move(choices);
    a.checks = std::move(checks);
    return a;
}

// Each drawing operator of a gl2ps page (an EPS file), one a line: its
// word with the numbers that stand before it on the line (visit(word,
// numbers)); a line without numbers and an operator gives "" and none.
template <class Visit>
void forEachPageOperator(const std::string& path, Visit visit) {
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        std::string word, op;
        while (words >> word) {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            if (!end || *end != 0) {
                op = word;
                break;
            }
            numbers.push_back(v);
        }
        visit(op, numbers);
    }
}

class TrivexTest : public ModuleFixture {
protected:
    // Each test starts from a fresh installation: no stored preferences.
    TrivexTest() : ModuleFixture("trivex.zul", true) {}

    // The plot window of that name (message 19); null when there is none.
    HWND windowNamed(const std::string& name) {
        void* window = nullptr;
        module->sendMessage(MSG_WINDOW_OF_NAME, {reinterpret_cast<ZULItem>(name.c_str()),
                                                 reinterpret_cast<ZULItem>(&window)});
        return static_cast<HWND>(window);
    }

    // The name of a plot window (message 17).
    std::string nameOf(HWND window) {
        char name[64] = "";
        module->sendMessage(MSG_NAME_OF_WINDOW,
                            {reinterpret_cast<ZULItem>(window), reinterpret_cast<ZULItem>(name)});
        return name;
    }

    // The window's recreation macro as Vorn asks for it when it saves an
    // experiment (message 16); result is the message's answer.
    std::string macroOf(HWND window, ZULResult* result = nullptr) {
        char name[64] = "";
        TextHandle macro = nullptr;
        const ZULResult r = module->sendMessage(
            MSG_RECREATION, {reinterpret_cast<ZULItem>(window), reinterpret_cast<ZULItem>(name), 0,
                             reinterpret_cast<ZULItem>(&macro)});
        if (result) *result = r;
        if (!macro) return {};
        std::string text = vorn::memory::handleText(macro);
        vorn::memory::disposeHandle(macro);
        return text;
    }

    // The lines of a text whose lines end in carriage returns.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        if (start < text.size()) out.push_back(text.substr(start));
        return out;
    }

    // The line of the macro that begins with the prefix; empty when none.
    static std::string lineStarting(const std::string& macro, const std::string& prefix) {
        for (const std::string& line : lines(macro))
            if (line.rfind(prefix, 0) == 0) return line;
        return {};
    }

    // The lines of the window's macro that hold any of the parts, in
    // order.
    std::vector<std::string> macroLinesWith(HWND window, std::initializer_list<const char*> parts) {
        std::vector<std::string> found;
        for (const std::string& line : lines(macroOf(window)))
            for (const char* part : parts)
                if (line.find(part) != std::string::npos) {
                    found.push_back(line);
                    break;
                }
        return found;
    }

    ZULResult closeWindow(HWND window, int quiet = 0) {
        return module->sendMessage(
            MSG_CLOSE, {reinterpret_cast<ZULItem>(window), static_cast<ZULItem>(quiet)});
    }

    int32_t typeFlags() const { return module->record().typeFlags; }

    // How many bytes of two pictures of one size differ (every byte of the
    // longer beyond the shorter counts).
    static size_t differingBytes(const std::vector<unsigned char>& a,
                                 const std::vector<unsigned char>& b) {
        const size_t common = std::min(a.size(), b.size());
        size_t differing = std::max(a.size(), b.size()) - common;
        for (size_t i = 0; i < common; ++i) differing += a[i] != b[i];
        return differing;
    }

    // How many bytes of an RGB picture differ from the colour of its first
    // pixel (the background): what is drawn on it.
    static size_t drawnBytes(const std::vector<unsigned char>& rgb) {
        size_t drawn = 0;
        for (size_t i = 3; i < rgb.size(); ++i) drawn += rgb[i] != rgb[i % 3];
        return drawn;
    }

    // The current plot window's frame as it last drew it, through the
    // image wave of ExportTrivex (the window's own pixels, on every
    // platform): RGB triples, rows from the bottom; its size in width and
    // height.
    std::vector<unsigned char> windowFrame(int& width, int& height) {
        width = height = 0;
        if (run("ExportTrivex WAVE, AS=\"frameReadBack\"") != 0) return {};
        const Grid g = waveGrid(findWave("frameReadBack"));
        width = g.sizes[0];
        height = g.sizes[1];
        std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
        const size_t plane = static_cast<size_t>(width) * height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3 + c] =
                        static_cast<unsigned char>(
                            g.values[c * plane + static_cast<size_t>(y) * width + x]);
        runOk("KillWaves frameReadBack");
        return rgb;
    }

    // The current window's frame after a redraw, which may not make GL
    // refuse a call.
    std::vector<unsigned char> redrawnFrame() {
        runOk("ModifyTrivex update=0");
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = windowFrame(width, height);
        EXPECT_GT(width, 0);
        EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos)
            << vorn::history();
        return pixels;
    }

    // Writes the bytes (a saved experiment, a procedure, a user's older
    // file) into the file, made anew.
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A 24-bit BMP file's pixels as RGB triples, rows from the bottom as
    // the file stores them (each row's padding dropped); its size in width
    // and height, both 0 when the file is not such a bitmap.
    static std::vector<unsigned char> bitmapFilePixels(const std::string& path, int& width,
                                                       int& height) {
        width = height = 0;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        auto le32 = [&bytes](size_t at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
            return v;
        };
        if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
        const auto w = static_cast<int32_t>(le32(18));
        const auto h = static_cast<int32_t>(le32(22));
        const size_t offset = le32(10);
        const size_t stride = ((24 * static_cast<size_t>(w) + 31) / 32) * 4;
        if (w <= 0 || h <= 0 || (le32(28) & 0xFFFF) != 24 || bytes.size() < offset + stride * h)
            return {};
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
                        static_cast<unsigned char>(bytes[offset + y * stride + x * 3 + 2 - c]);
        width = w;
        height = h;
        return rgb;
    }

    // The current window's name lists as GetTrivex gives them ("a;b;").
    std::string objectNames() {
        runOk("GetTrivex objectNameList");
        return strVar("S_ObjectNames");
    }
    std::string displayNames() {
        runOk("GetTrivex displayNameList");
        return strVar("S_DisplayNames");
    }
    std::string attributeNames() {
        runOk("GetTrivex attributeNameList");
        return strVar("S_AttributeNames");
    }
};

}  // namespace trivextest
