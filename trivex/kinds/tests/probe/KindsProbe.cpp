// A test module that carries the command-line readers and the recreation
// text of Trivex's items into the stand-in host: its old-style operation
// TrivexProbe runs one reader on the rest of its command line and leaves
// what it read in variables, and its exports store recreation texts.
#include "ArgReaders.h"
#include "ColorTables.h"
#include "RecreationText.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace trivex;

void store(const char* name, double value) {
    SetOrCreateNumVar(name, &value, 0);
}

// TrivexProbe rgba {r,g,b[,a]} | rgbaFree r,g,b,a} | list {v,v,...} | single v | table name
//   | limits wave layout (the limits start at -777..777) | text wave row
int runProbe() {
    char kind[NAME_BUFFER_SIZE] = "";
    if (int err = ParseCmdName(kind)) return err;
    int code = 0;
    if (!std::strcmp(kind, "rgba") || !std::strcmp(kind, "rgbaFree")) {
        float r = -1, g = -1, b = -1, a = 0.25f;
        code = parseRGBA(&r, &g, &b, &a, std::strcmp(kind, "rgba") == 0);
        store("probe_r", r);
        store("probe_g", g);
        store("probe_b", b);
        store("probe_a", a);
    } else if (!std::strcmp(kind, "list")) {
        std::string values;
        if (PeekCmdChar() == '{') TakeCmdChar();
        for (int i = 0; i < 8 && PeekCmdChar() != 0; ++i) {
            double v = -7;
            code = parseListValue(&v, kListValueEnd);
            if (code != 0) break;
            char text[32];
            std::snprintf(text, sizeof text, "%.10g;", v);
            values += text;
        }
        SetOrCreateStrVar("probe_values", values.c_str(), 0);
    } else if (!std::strcmp(kind, "single")) {
        double v = -7;
        code = parseConstantOrNumber(&v);
        store("probe_value", v);
    } else if (!std::strcmp(kind, "table")) {
        char name[NAME_BUFFER_SIZE] = "unchanged";
        code = parseColorTableName(name);
        SetOrCreateStrVar("probe_table", name, 0);
    } else if (!std::strcmp(kind, "limits")) {
        waveRef ref;
        ref.wave = ParseCmdWave();
        double layout = 0;
        if (!ref.wave || ParseCmdNumber(&layout)) return ERR_NO_WAVE;
        ref.limits.xMin = ref.limits.yMin = ref.limits.zMin = -777;
        ref.limits.xMax = ref.limits.yMax = ref.limits.zMax = 777;
        code = computeWaveLimits(&ref, static_cast<int32_t>(layout));
        const struct {
            const char* name;
            double value;
        } out[] = {{"probe_xMin", ref.limits.xMin},   {"probe_xMax", ref.limits.xMax},
                   {"probe_yMin", ref.limits.yMin},   {"probe_yMax", ref.limits.yMax},
                   {"probe_zMin", ref.limits.zMin},   {"probe_zMax", ref.limits.zMax},
                   {"probe_hasNaN", double(ref.limits.hasNaN)},
                   {"probe_dimCount", double(ref.dimCount)}};
        for (const auto& o : out) store(o.name, o.value);
    } else if (!std::strcmp(kind, "text")) {
        WaveHandle wave = ParseCmdWave();
        double row = 0;
        if (!wave || ParseCmdNumber(&row)) return ERR_NO_WAVE;
        char buffer[256] = "unchanged";
        code = getWaveText(wave, buffer, static_cast<int32_t>(row));
        SetOrCreateStrVar("probe_text", buffer, 0);
    }
    store("probe_code", code);
    return 0;
}

void ZUL_CDECL probeEntry() {
    SetZULResult(GetZULMessage() == MSG_COMMAND ? runProbe() : 0);
}

}  // namespace

// The text, written line by line (each line ends at "\n" in the given
// text), stored as a string variable or a text wave; 0 or the code.
extern "C" __declspec(dllexport) int ProbeStoreText(const char* text, const char* name,
                                                    int asWave) {
    recreationText out;
    if (int err = out.open()) return err;
    std::string all = text;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            if (int err = out.appendText(all.substr(start).c_str())) return err;
            break;
        }
        if (int err = out.appendLine(all.substr(start, end - start).c_str())) return err;
        start = end + 1;
    }
    return asWave ? out.storeAsTextWave(name) : out.storeAsString(name);
}

// Appends a text of the given length n times and hands the result over:
// its length, or -1 when an append failed.
extern "C" __declspec(dllexport) int32_t ProbeGrow(int32_t length, int32_t times,
                                                   int32_t* capacity) {
    recreationText out;
    if (out.open()) return -1;
    const std::string piece(static_cast<size_t>(length), 'x');
    for (int32_t i = 0; i < times; ++i)
        if (out.append(piece.c_str())) return -1;
    *capacity = out.capacity();
    TextHandle h = out.detach();
    const int32_t size = GetHandleSize(h);
    DisposeHandle(h);
    return size;
}

// Loads a colour table into out (at most capacity floats, spare triples
// included); the colour count, or -1 when the load gave nothing.
extern "C" __declspec(dllexport) int32_t ProbeColorTable(const char* name, int reverse, float* out,
                                                         int32_t capacity) {
    int32_t count = -7;
    float* colors = loadColorTable(name, &count, reverse);
    if (!colors) return count == 0 ? -1 : -2;
    for (int32_t n = 3; n < 3 * count + 3 && n < capacity; ++n) out[n] = colors[n];
    delete[] colors;
    return count;
}

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return 0;
}
