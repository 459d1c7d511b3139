// Vorn's colour popup and the drawing-port routines it works with: the
// current port (a window), local to global points, the colour menu with its
// array-menu record and palette, the popup itself (answered from a test's
// script, since a real popup would wait for a user) and the colour of the
// chosen item.
#include "vorn/Host.h"
#include "vorn/Memory.h"

#include "Export.h"
#include "Frame.h"
#include "Ports.h"

#include <windows.h>
// The print spooler's SetPort (SetPortA or SetPortW) is not Vorn's routine.
#undef SetPort

#include <algorithm>
#include <cstring>
#include <map>

namespace vorn {
namespace {

// The palette of the colour menu, item 1 first: the primaries and their
// mixes, then grey steps from black to white.
constexpr uint16_t kPalette[][3] = {
    {0, 0, 0},
    {65535, 0, 0},
    {0, 65535, 0},
    {0, 0, 65535},
    {65535, 65535, 0},
    {0, 65535, 65535},
    {65535, 0, 65535},
    {65535, 32768, 0},
    {32768, 0, 65535},
    {0, 32768, 0},
    {32768, 16384, 0},
    {16384, 16384, 16384},
    {32768, 32768, 32768},
    {49152, 49152, 49152},
    {61440, 61440, 61440},
    {65535, 65535, 65535},
};
constexpr int32_t kPaletteSize = static_cast<int32_t>(sizeof kPalette / sizeof kPalette[0]);

// The array-menu record of a colour menu: at least 168 bytes; the word at
// byte 164 starts as kInitialWord164 so that a test sees whether a module
// cleared it before the popup.
constexpr int32_t kArrayRecordSize = 256;
constexpr int32_t kWord164Offset = 164;
constexpr int32_t kInitialWord164 = 0x5A5A;

struct ColorMenu {
    int32_t menuId = 0;
    uint16_t start[3] = {};
    HostHandle arrayRecord = nullptr;
    bool paletteLoaded = false;
};

struct ColorMenuState {
    std::map<HMENU, ColorMenu> menus;
    void* port = nullptr;  // the port a module set; null: the default
    int32_t choice = 0;    // item the next popup answers with, 0 none
    bool failNextMenu = false;
    std::vector<ColorMenuPopup> popups;
};

ColorMenuState& state() {
    static auto* s = new ColorMenuState;
    return *s;
}

ColorMenu* findMenu(void* menu) {
    auto it = state().menus.find(static_cast<HMENU>(menu));
    return it == state().menus.end() ? nullptr : &it->second;
}

// The port a module draws into when it set none: the front plug-in window,
// or the MDI client (the window GetMouse measures in).
HWND defaultPort() {
    if (HWND front = static_cast<HWND>(frontPluginWindow())) return front;
    return frame::existingClient();
}

}  // namespace

void* currentDrawingPort() {
    return state().port ? state().port : defaultPort();
}

void forgetDrawingPort(void* port) {
    if (port && state().port == port) state().port = nullptr;
}

void scriptColorMenuChoice(int32_t item) {
    state().choice = item;
}

void failNextColorMenu() {
    state().failNextMenu = true;
}

const std::vector<ColorMenuPopup>& colorMenuPopups() {
    return state().popups;
}

int32_t liveColorMenus() {
    return static_cast<int32_t>(state().menus.size());
}

bool colorMenuItemColor(int32_t item, uint16_t rgb[3]) {
    if (item < 1 || item > kPaletteSize) return false;
    std::copy(kPalette[item - 1], kPalette[item - 1] + 3, rgb);
    return true;
}

void resetColorMenuState() {
    ColorMenuState& s = state();
    for (auto& [menu, record] : s.menus) {
        memory::disposeHandle(record.arrayRecord);
        DestroyMenu(menu);
    }
    s.menus.clear();
    s.port = nullptr;
    s.choice = 0;
    s.failNextMenu = false;
    s.popups.clear();
}

}  // namespace vorn

// The current drawing port.
VORN_EXPORT void ZUL_CDECL GetPort(void** port) {
    if (!port) return;
    *port = vorn::currentDrawingPort();
}

VORN_EXPORT void ZUL_CDECL SetPort(void* port) {
    vorn::state().port = port;
}

// A point (vertical, horizontal) of the current port's client area into
// screen coordinates; a port that is no window leaves it.
VORN_EXPORT void ZUL_CDECL LocalToGlobal(int16_t* point) {
    if (!point) return;
    POINT p{point[1], point[0]};
    if (void* window = vorn::windowOfPort(vorn::currentDrawingPort()))
        ClientToScreen(static_cast<HWND>(window), &p);
    point[0] = static_cast<int16_t>(p.y);
    point[1] = static_cast<int16_t>(p.x);
}

// A colour menu of the given ID whose popup starts at the colour (three
// 16-bit components) into *menu: the number of its colours, or 0 when it
// cannot be made (*menu is then null).
VORN_EXPORT int32_t ZUL_CDECL NewVornColorMenu(void** menu, int32_t menuId, const uint16_t* rgb) {
    if (!menu) return 0;
    *menu = nullptr;
    vorn::ColorMenuState& s = vorn::state();
    if (s.failNextMenu) {
        s.failNextMenu = false;
        return 0;
    }
    HMENU m = CreatePopupMenu();
    if (!m) return 0;
    for (int32_t i = 0; i < vorn::kPaletteSize; ++i)
        AppendMenuA(m, MF_STRING, static_cast<UINT_PTR>(i + 1), "");
    vorn::ColorMenu record;
    record.menuId = menuId;
    if (rgb) std::copy(rgb, rgb + 3, record.start);
    record.arrayRecord = vorn::memory::newHandle(vorn::kArrayRecordSize);
    if (!record.arrayRecord) {
        DestroyMenu(m);
        return 0;
    }
    std::memset(*record.arrayRecord, 0, vorn::kArrayRecordSize);
    const int32_t marker = vorn::kInitialWord164;
    std::memcpy(static_cast<char*>(*record.arrayRecord) + vorn::kWord164Offset, &marker,
                sizeof marker);
    s.menus[m] = record;
    *menu = m;
    return vorn::kPaletteSize;
}

// The handle of a colour menu's array-menu record; null for any other menu.
VORN_EXPORT HostHandle ZUL_CDECL ArrayMenuHndlFromMenuHandle(void* menu) {
    const vorn::ColorMenu* record = vorn::findMenu(menu);
    return record ? record->arrayRecord : nullptr;
}

// Loads the palette of the colour menu whose array-menu record is given.
VORN_EXPORT void ZUL_CDECL GetArrayMenuPalette(HostHandle arrayRecord) {
    for (auto& [menu, record] : vorn::state().menus)
        if (record.arrayRecord == arrayRecord && arrayRecord) record.paletteLoaded = true;
}

// Pops a menu up with its top left corner at a screen point: the menu's ID
// in the high word and the chosen item in the low word, or 0 when nothing
// was chosen. The test's script answers; every popup is recorded.
VORN_EXPORT int32_t ZUL_CDECL MyPopUpSelect(void* menu, int32_t top, int32_t left,
                                            int32_t startItem, int32_t flags) {
    vorn::ColorMenuState& s = vorn::state();
    vorn::ColorMenuPopup popup;
    popup.top = top;
    popup.left = left;
    popup.startItem = startItem;
    popup.flags = flags;
    const vorn::ColorMenu* record = vorn::findMenu(menu);
    if (record) {
        popup.menuId = record->menuId;
        std::copy(record->start, record->start + 3, popup.start);
        popup.paletteLoaded = record->paletteLoaded;
        std::memcpy(&popup.word164,
                    static_cast<const char*>(*record->arrayRecord) + vorn::kWord164Offset,
                    sizeof popup.word164);
    }
    s.popups.push_back(popup);
    const int32_t items = menu ? GetMenuItemCount(static_cast<HMENU>(menu)) : 0;
    if (!record || s.choice < 1 || s.choice > items) return 0;
    return static_cast<int32_t>((static_cast<uint32_t>(record->menuId) << 16) |
                                static_cast<uint32_t>(s.choice & 0xFFFF));
}

// The colour of an item of a colour menu into rgb: 1, or 0 with rgb
// unchanged when the item is none of the menu's colours.
VORN_EXPORT int32_t ZUL_CDECL VornColorMenu(void* menu, int32_t item, uint16_t* rgb) {
    if (!vorn::findMenu(menu) || !rgb) return 0;
    return vorn::colorMenuItemColor(item & 0xFFFF, rgb) ? 1 : 0;
}

VORN_EXPORT void ZUL_CDECL DisposeMenu(void* menu) {
    vorn::ColorMenuState& s = vorn::state();
    auto it = s.menus.find(static_cast<HMENU>(menu));
    // Only colour menus: the menus Vorn installed stay until their module
    // goes.
    if (it == s.menus.end()) return;
    vorn::memory::disposeHandle(it->second.arrayRecord);
    DestroyMenu(it->first);
    s.menus.erase(it);
}
