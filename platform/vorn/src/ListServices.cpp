// Callbacks of the list services, symbolic paths and FIFOs.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include "Frame.h"
#include "Match.h"
#include "Services.h"
#include "Text.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace vorn {
namespace {

using namespace data;

// Both maps use the same upper-case key and are filled together by addPath, so names differing
// only in case are one path. The second map keeps the spelling to show.
struct PathTable {
    std::map<std::string, std::string> paths;  // upper-case name -> folder
    std::map<std::string, std::string> shownNames;
};

void addPath(PathTable& t, const std::string& name, const std::string& folder);

PathTable& pathTable() {
    // Runs once, on first use. It calls addPath directly because setSymbolicPath would enter
    // pathTable again while this static is still being initialised.
    static PathTable* t = [] {
        auto* table = new PathTable;
        std::string folder = executableFolder();
        if (folder.size() > 1) folder.pop_back();  // without the trailing separator
        addPath(*table, "Vorn", folder);
        return table;
    }();
    return *t;
}

std::vector<HostWindow>& windows() {
    static auto* w = new std::vector<HostWindow>;
    return *w;
}

// Options of WaveList: comma-separated KEY:value pairs; DIMS (number of
// dimensions), TEXT and CMPLX (0 or 1) are honoured.
bool waveFitsOptions(const Wave& w, const std::string& options) {
    size_t start = 0;
    // For "DIMS:2,TEXT:0" the first pass takes characters 0 to 5 and moves start to 7; the second
    // finds no comma, takes the rest and sets start to 14, past the end. A wave must satisfy each
    // recognised pair.
    while (start < options.size()) {
        size_t end = options.find(',', start);
        if (end == std::string::npos) end = options.size();
        const std::string pair = options.substr(start, end - start);
        start = end + 1;
        const size_t colon = pair.find(':');
        // Pairs without a colon are skipped, as are unknown keys. Blanks are not trimmed, so a key
        // with a space before it is unknown.
        if (colon == std::string::npos) continue;
        const std::string key = upper(pair.substr(0, colon));
        const int value = std::atoi(pair.c_str() + colon + 1);
        const int32_t type = waveNumType(w.handle);
        if (key == "DIMS") {
            if (waveDimCount(w.handle) != value) return false;
        } else if (key == "TEXT") {
            // Type 0 is a text wave. Both sides are reduced to true or false before comparing, so
            // TEXT:2 acts like TEXT:1.
            if ((type == 0) != (value != 0)) return false;
        } else if (key == "CMPLX") {
            if (((type & 1) != 0) != (value != 0)) return false;
        }
    }
    return true;
}

// Looks only at the current folder, not at folders below it. A missing pattern matches every name
// and a missing separator becomes a semicolon; winList and pathList use the same defaults.
ZULResult waveList(CallbackCall& call) {
    const char* pattern = textItem(call, 1);
    const char* sep = textItem(call, 2);
    const char* options = textItem(call, 3);
    std::string list;
    for (const auto& w : current().waves()) {
        if (!matchesPattern(w->name, pattern ? pattern : "*")) continue;
        if (options && !waveFitsOptions(*w, options)) continue;
        appendToList(list, w->name, sep ? sep : ";");
    }
    return fillListHandle(call, list);
}

// A window as the window lists give it: the host's own windows first, then
// the windows that modules reported, each with the name its module gives it.
struct ListedWindow {
    std::string name;
    int32_t kind;
    ZULItem reference;
};

// Built afresh on each call. A host window's reference is its position counted from 1, so it can
// change when an earlier window closes; a module's window has its HWND as reference.
std::vector<ListedWindow> listedWindows() {
    std::vector<ListedWindow> out;
    for (const HostWindow& w : windows())
        out.push_back({w.name, w.kind, static_cast<ZULItem>(out.size() + 1)});
    for (HWND w : frame::pluginWindows())
        out.push_back({pluginWindowName(w), WINDOW_KIND_PLUGIN, reinterpret_cast<ZULItem>(w)});
    return out;
}

ZULResult winList(CallbackCall& call) {
    const char* pattern = textItem(call, 1);
    const char* sep = textItem(call, 2);
    std::string list;
    for (const ListedWindow& w : listedWindows())
        if (matchesPattern(w.name, pattern ? pattern : "*"))
            appendToList(list, w.name, sep ? sep : ";");
    return fillListHandle(call, list);
}

ZULResult pathList(CallbackCall& call) {
    const char* pattern = textItem(call, 1);
    const char* sep = textItem(call, 2);
    std::string list;
    // Names come out in the order of their upper-case keys, but the pattern is matched against the
    // spelling as it was set.
    for (const auto& [key, name] : pathTable().shownNames)
        if (matchesPattern(name, pattern ? pattern : "*"))
            appendToList(list, name, sep ? sep : ";");
    return fillListHandle(call, list);
}

ZULResult pathInfo(CallbackCall& call) {
    const char* name = textItem(call, 0);
    char* out = pointerItem<char>(call, 1);
    if (out) out[0] = '\0';
    if (!name) return ERR_NAME_EXPECTED;
    auto it = pathTable().paths.find(upper(name));
    if (it == pathTable().paths.end()) return ERR_NO_SYMBOLIC_PATH;
    // Leaves room for the terminating zero, which the copy below includes through size() + 1. The
    // check applies even when the caller passed no buffer.
    if (it->second.size() >= FILE_PATH_BUFFER_SIZE) return ERR_PATH_TOO_LONG;
    if (out) std::memcpy(out, it->second.c_str(), it->second.size() + 1);
    return 0;
}

ZULResult winInfo(CallbackCall& call) {
    const int32_t index = wordItem(call, 0);
    const int32_t mask = wordItem(call, 1);
    char* name = pointerItem<char>(call, 2);
    int32_t seen = 0;
    for (const ListedWindow& w : listedWindows()) {
        // A mask of -1 lets every kind through; otherwise bit n admits kind n, so mask 5 admits
        // kinds 0 and 2. Kinds outside 0 to 31 have no bit, and shifting by them would be
        // undefined, so they pass unfiltered.
        if (mask != -1 && w.kind >= 0 && w.kind < 32 && !(mask & (1 << w.kind))) continue;
        // The index counts from 0 over the windows that passed the mask, not over the whole list.
        // The increment must therefore stay after the mask test.
        if (seen++ != index) continue;
        copyText(name, NAME_BUFFER_SIZE, w.name);
        if (auto* ref = pointerItem<ZULItem>(call, 3)) *ref = w.reference;
        return w.kind;
    }
    return 0;
}

// No FIFO can be made in this host, so none is ever found.
ZULResult namedFifo(CallbackCall&) {
    return 0;
}

ZULResult fifoUpdated(CallbackCall&) {
    return 0;
}

VORN_SERVICE(56, waveList);
VORN_SERVICE(57, winList);
VORN_SERVICE(58, pathList);
VORN_SERVICE(65, winInfo);
VORN_SERVICE(67, namedFifo);
VORN_SERVICE(68, fifoUpdated);
VORN_SERVICE(168, pathInfo);

// Setting a name again replaces both the folder and the shown spelling: "data" after "Data" leaves
// one entry, shown as "data".
void addPath(PathTable& t, const std::string& name, const std::string& folder) {
    t.paths[upper(name)] = folder;
    t.shownNames[upper(name)] = name;
}

}  // namespace

void setSymbolicPath(const std::string& name, const std::string& folder) {
    addPath(pathTable(), name, folder);
}

void addHostWindow(const HostWindow& w) {
    // Leaves the use counts of the window's waves alone, although closeHostWindow lowers them; the
    // caller has to have counted them up.
    windows().push_back(w);
}

bool closeHostWindow(const std::string& name) {
    std::vector<HostWindow>& list = windows();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const HostWindow& w) { return namesEqual(w.name, name); });
    if (it == list.end()) return false;
    // Gives back one use for each wave in the window's list. This has to come before the erase,
    // which invalidates the iterator.
    for (Wave* w : it->waves) --w->useCount;
    list.erase(it);
    return true;
}

// This is the live list, not a copy: adding or closing a window can invalidate references into it.
const std::vector<HostWindow>& hostWindows() {
    return windows();
}

void resetListState() {
    pathTable().paths.clear();
    pathTable().shownNames.clear();
    // Unlike closeHostWindow, this lowers no use counts.
    windows().clear();
    std::string folder = executableFolder();
    if (folder.size() > 1) folder.pop_back();
    // Clearing removed the built-in path as well, and pathTable's initialiser does not run twice,
    // so the path is added again here.
    setSymbolicPath("Vorn", folder);
}

}  // namespace vorn
