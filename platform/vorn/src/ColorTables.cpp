// The host's named colour tables and their callbacks. Each built-in table is
// made by linear interpolation between a few control colours; the tables a
// test adds follow them, with colours from a fixed formula (Host.h).
#include "vorn/Data.h"
#include "vorn/Host.h"

#include "Services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Stops stand in ascending order of position, the first at 0 and the last at 1; entry relies on
// this order to find its segment.
struct Stop {
    double at;       // 0 to 1
    double r, g, b;  // 0 to 1
};

// A table without control colours is one that a test added.
struct ColorTable {
    std::string name;
    int count;
    // Either empty or at least two, because entry reads the pair at 0 and 1 without a further
    // check.
    std::vector<Stop> stops;
};

// Built once on first use and never changed afterwards, so the addresses findTable gives out stay
// valid.
const std::vector<ColorTable>& tables() {
    static const std::vector<ColorTable> t = {
        {"Rainbow",
         100,
         {{0, 1, 0, 0},
          {0.2, 1, 1, 0},
          {0.4, 0, 1, 0},
          {0.6, 0, 1, 1},
          {0.8, 0, 0, 1},
          {1, 1, 0, 1}}},
        {"Grays", 256, {{0, 0, 0, 0}, {1, 1, 1, 1}}},
        {"YellowHot", 256, {{0, 0, 0, 0}, {0.4, 0.75, 0.1, 0}, {0.75, 1, 0.8, 0}, {1, 1, 1, 1}}},
        {"BlueHot", 256, {{0, 0, 0, 0}, {0.4, 0, 0.1, 0.75}, {0.75, 0, 0.8, 1}, {1, 1, 1, 1}}},
        {"BlueRedGreen", 128, {{0, 0, 0, 1}, {0.5, 1, 0, 0}, {1, 0, 1, 0}}},
        {"PlanetEarth",
         128,
         {{0, 0, 0, 0.35},
          {0.3, 0.1, 0.4, 0.9},
          {0.45, 0.95, 0.9, 0.6},
          {0.6, 0.2, 0.6, 0.2},
          {0.85, 0.5, 0.35, 0.2},
          {1, 1, 1, 1}}},
        {"RedWhiteBlue", 101, {{0, 1, 0, 0}, {0.5, 1, 1, 1}, {1, 0, 0, 1}}},
        {"Terrain",
         128,
         {{0, 0.2, 0.2, 0.6},
          {0.15, 0, 0.6, 1},
          {0.25, 0, 0.8, 0.4},
          {0.5, 1, 1, 0.6},
          {0.75, 0.5, 0.36, 0.33},
          {1, 1, 1, 1}}},
    };
    return t;
}

// Tables added by tests; a deque keeps the addresses that modules hold.
std::deque<ColorTable>& addedTables() {
    static auto* t = new std::deque<ColorTable>;
    return *t;
}

size_t tableCount() {
    return tables().size() + addedTables().size();
}

// The tables in the order of their names' list: the built-in ones first.
const ColorTable& tableAt(size_t index) {
    // Indexes past the built-in tables continue in the added ones: with 8 built in, index 9 is the
    // second added table.
    const size_t builtIn = tables().size();
    return index < builtIn ? tables()[index] : addedTables()[index - builtIn];
}

// Takes the first match in list order and returns null when there is none. data::namesEqual
// decides what counts as the same name.
const ColorTable* tableNamed(const std::string& name) {
    for (size_t i = 0; i < tableCount(); ++i)
        if (data::namesEqual(tableAt(i).name, name)) return &tableAt(i);
    return nullptr;
}

// The pointer comes from a module, so it is only compared with the addresses of the known tables
// and not read until one matches. Null or a stale value gives null.
const ColorTable* tableItem(const CallbackCall& call, size_t i) {
    const auto* t = pointerItem<const ColorTable>(call, i);
    for (size_t k = 0; k < tableCount(); ++k)
        if (&tableAt(k) == t) return t;
    return nullptr;
}

// Maps 0 to 1 onto the full 16-bit range, rounded to nearest: 0.35 becomes 22937.
uint16_t channel(double v) {
    return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

// The factor 257 spreads 0 to 255 over the full 16 bits, as 257 * 255 is 65535. Index 300 gives
// red 257 * 44 = 11308, green 257 * 75 = 19275 and blue 257.
ColorTableEntry formulaEntry(int index) {
    ColorTableEntry e{};
    e.index = static_cast<int16_t>(index);
    e.red = static_cast<uint16_t>(257 * (index % 256));
    e.green = static_cast<uint16_t>(257 * (index / 4 % 256));
    e.blue = static_cast<uint16_t>(257 * (index / 256 % 256));
    return e;
}

ColorTableEntry entry(const ColorTable& t, int index) {
    if (t.stops.empty()) return formulaEntry(index);
    // Dividing by count - 1 puts the last colour exactly on the last stop; a table of one colour
    // would divide by zero and takes position 0 instead.
    const double x = t.count > 1 ? static_cast<double>(index) / (t.count - 1) : 0.0;
    // Finds the segment whose end is the first stop not below x. For entry 30 of Rainbow x is 30 /
    // 99, about 0.303, so k stops at 2, between yellow at 0.2 and green at 0.4. There f is about
    // 0.515, which gives red 31775, green 65535 and blue 0.
    size_t k = 1;
    while (k + 1 < t.stops.size() && t.stops[k].at < x) ++k;
    const Stop& a = t.stops[k - 1];
    const Stop& b = t.stops[k];
    const double f = b.at > a.at ? std::clamp((x - a.at) / (b.at - a.at), 0.0, 1.0) : 0.0;
    ColorTableEntry e{};
    e.index = static_cast<int16_t>(index);
    e.red = channel(a.r + f * (b.r - a.r));
    e.green = channel(a.g + f * (b.g - a.g));
    e.blue = channel(a.b + f * (b.b - a.b));
    return e;
}

void copyName(char* out, const std::string& name) {
    if (out) std::memcpy(out, name.c_str(), name.size() + 1);
}

ZULResult tableName(CallbackCall& call) {
    const int32_t index = wordItem(call, 0);
    char* out = pointerItem<char>(call, 1);
    // Cleared before the index is checked, so the caller finds an empty name after an error.
    if (out) out[0] = '\0';
    if (index < 0 || static_cast<size_t>(index) >= tableCount())
        return data::ERR_INDEX_OUT_OF_RANGE;
    copyName(out, tableAt(static_cast<size_t>(index)).name);
    return 0;
}

ZULResult findTable(CallbackCall& call) {
    const char* name = textItem(call, 0);
    auto* out = pointerItem<const void*>(call, 1);
    if (out) *out = nullptr;
    if (!name) return data::ERR_NAME_EXPECTED;
    const ColorTable* t = tableNamed(name);
    if (!t) return data::ERR_NO_COLOR_TABLE;
    // The address serves the module as a handle; describeTable and tableColors check it through
    // tableItem.
    if (out) *out = t;
    return 0;
}

ZULResult describeTable(CallbackCall& call) {
    const ColorTable* t = tableItem(call, 0);
    char* name = pointerItem<char>(call, 1);
    auto* count = pointerItem<int32_t>(call, 2);
    if (name) name[0] = '\0';
    if (count) *count = 0;
    if (!t) return data::ERR_NO_COLOR_TABLE;
    copyName(name, t->name);
    if (count) *count = t->count;
    return 0;
}

ZULResult tableColors(CallbackCall& call) {
    const ColorTable* t = tableItem(call, 0);
    const int32_t first = wordItem(call, 1);
    const int32_t last = wordItem(call, 2);
    auto* out = pointerItem<ColorTableEntry>(call, 4);
    if (!t) return data::ERR_NO_COLOR_TABLE;
    // Both ends are inclusive, and out[0] receives colour first: a request for 10 to 12 writes
    // three entries. The range is judged even when there is no output array.
    if (first < 0 || last >= t->count || first > last) return data::ERR_INDEX_OUT_OF_RANGE;
    if (!out) return 0;
    for (int32_t i = first; i <= last; ++i) out[i - first] = entry(*t, i);
    return 0;
}

// A code can have one service only: ServiceRegistration aborts the program on a second one.
VORN_SERVICE(164, tableName);
VORN_SERVICE(165, findTable);
VORN_SERVICE(166, describeTable);
VORN_SERVICE(167, tableColors);

}  // namespace

// Refuses a name that any table already has, built-in ones included, as tableNamed would never
// reach the second. The empty stop list is what sends entry to formulaEntry.
bool addColorTable(const std::string& name, int32_t colorCount) {
    if (name.empty() || colorCount < 1 || colorCount > 65536 || tableNamed(name)) return false;
    addedTables().push_back(ColorTable{name, colorCount, {}});
    return true;
}

// Destroys the added tables, so pointers to them must not be used after this; the built-in ones
// stay.
void resetColorTables() {
    addedTables().clear();
}

}  // namespace vorn
