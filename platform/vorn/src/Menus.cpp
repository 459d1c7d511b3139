// The host's menus: the menu bar with Vorn's own numbered menus, the
// modules' menus and items installed into it, the choice of an item sent to
// its module as message 10 and the opening of a menu as message 11, the
// host items that send window messages to the front plug-in window, and the
// menu routines that the executable exports.
//
// Every choice in the menu bar arrives by position (MNS_NOTIFYBYPOS): a
// module's menu is found by its handle and its item by its position, so
// that items the module inserts or deletes at run time need no command IDs.
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Export.h"
#include "Frame.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vorn {
namespace {

// Commands of the host's own items.
enum : UINT {
    CMD_QUIT = 100,
    CMD_TILE = 101,
    CMD_CASCADE = 102,
    CMD_WINDOW_BASE = 1000,         // + the window-message code (521 to 548)
    CMD_FIRST_MODULE_ITEM = 20000,  // plain ZMI1 items
    CMD_FIRST_INSERTED = 30000,     // items made by insertmenuitem
    CMD_LAST_INSERTED = 49999,      // the MDI client numbers its windows from 50000
};

constexpr int32_t kFirstMenuId = 200;  // run-time IDs of installed menus
constexpr size_t kMaxItemText = 255;

struct InstalledMenu {
    ZulModule* module;
    int resourceId;
    int32_t runtimeId;
    HMENU menu;
    HMENU parent;  // the menu bar or the host menu that holds it
};

struct AddedItem {
    ZulModule* module;
    int hostNumber;
    UINT command;
};

struct HostMenu {
    int number;
    HMENU menu;
};

struct WindowItem {
    int32_t code;
    const char* defaultText;
    HMENU menu = nullptr;
    // What the message's item 1 says of the choice (Find...: 1, the find
    // dialog); 0 for the items that need nothing beside the window.
    int32_t kind = 0;
    ZulModule* setter = nullptr;  // the module that set its state last
    int32_t option = 0;
};

struct MenuState {
    HMENU bar = nullptr;
    std::vector<HostMenu> hostMenus;
    std::vector<InstalledMenu> installed;
    std::vector<AddedItem> added;
    std::vector<WindowItem> windowItems;
    int32_t nextMenuId = kFirstMenuId;
    UINT nextModuleItem = CMD_FIRST_MODULE_ITEM;
    UINT nextInserted = CMD_FIRST_INSERTED;
};

MenuState& state() {
    static auto* s = new MenuState;
    return *s;
}

// A text as the menu shows it, character for character: "&" would mark
// the next character as the item's key, so it is doubled.
std::string literalMenuText(const char* text) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; i < kMaxItemText && text[i]; ++i) {
        if (text[i] == '&') out += '&';
        out += text[i];
    }
    return out;
}

// The inverse: the text shown for a menu item's stored text.
std::string shownText(const std::string& stored) {
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '&') {
            if (i + 1 < stored.size() && stored[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += stored[i];
    }
    return out;
}

std::string storedItemText(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) || info.cch == 0)
        return "";
    std::vector<char> buffer(info.cch + 1);
    info.cch += 1;
    info.dwTypeData = buffer.data();
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) return "";
    return std::string(buffer.data());
}

bool validMenu(void* menu) {
    return menu && IsMenu(static_cast<HMENU>(menu));
}

void redrawMenuBar() {
    if (HWND frame = frame::existingFrame()) DrawMenuBar(frame);
}

void appendWindowItem(MenuState& s, HMENU menu, int32_t code, const char* text, int32_t kind = 0) {
    AppendMenuA(menu, MF_STRING | MF_GRAYED, CMD_WINDOW_BASE + static_cast<UINT>(code), text);
    s.windowItems.push_back({code, text, menu, kind});
}

void buildMenuBar(MenuState& s) {
    s.hostMenus.clear();
    s.windowItems.clear();
    s.bar = CreateMenu();
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    info.dwStyle = MNS_NOTIFYBYPOS;
    SetMenuInfo(s.bar, &info);

    HMENU file = CreatePopupMenu();
    appendWindowItem(s, file, 533, "Close Window");
    appendWindowItem(s, file, 532, "Print...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, CMD_QUIT, "Quit");

    HMENU edit = CreatePopupMenu();
    appendWindowItem(s, edit, MSG_UNDO, "Undo");
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    appendWindowItem(s, edit, 523, "Cut");
    appendWindowItem(s, edit, MSG_COPY, "Copy");
    appendWindowItem(s, edit, 524, "Paste");
    appendWindowItem(s, edit, 525, "Clear");
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    appendWindowItem(s, edit, 536, "Duplicate");
    appendWindowItem(s, edit, 537, "Select All");
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    appendWindowItem(s, edit, 526, "Find...", 1);

    // Modules put their items here through their STR# 1101 lists.
    HMENU dataMenu = CreatePopupMenu();

    HMENU analysis = CreatePopupMenu();

    HMENU windows = CreatePopupMenu();
    HMENU newMenu = CreatePopupMenu();
    AppendMenuA(windows, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(newMenu), "New");
    AppendMenuA(windows, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(windows, MF_STRING, CMD_TILE, "Tile");
    AppendMenuA(windows, MF_STRING, CMD_CASCADE, "Cascade");
    AppendMenuA(windows, MF_SEPARATOR, 0, nullptr);
    appendWindowItem(s, windows, 547, "Hide Window");
    appendWindowItem(s, windows, 545, "Show All Windows");

    AppendMenuA(s.bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(file), "File");
    AppendMenuA(s.bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(edit), "Edit");
    AppendMenuA(s.bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(dataMenu), "Data");
    AppendMenuA(s.bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(analysis), "Analysis");
    AppendMenuA(s.bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(windows), "Windows");

    s.hostMenus = {{HOST_MENU_FILE, file},       {HOST_MENU_EDIT, edit},
                   {HOST_MENU_DATA, dataMenu},   {HOST_MENU_ANALYSIS, analysis},
                   {HOST_MENU_WINDOWS, windows}, {HOST_MENU_NEW, newMenu}};
}

HMENU hostMenuHandle(int number) {
    menuBar();
    for (const HostMenu& m : state().hostMenus)
        if (m.number == number) return m.menu;
    return nullptr;
}

// Where a module's menu goes in the bar: before the Windows menu.
UINT barInsertPosition(HMENU bar) {
    const HMENU windows = hostMenuHandle(HOST_MENU_WINDOWS);
    const int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i)
        if (GetSubMenu(bar, i) == windows) return static_cast<UINT>(i);
    return static_cast<UINT>(count);
}

// A module's MENU resource as one menu, and its title: a resource whose
// first entry is a pop-up gives that pop-up (its text the title), any other
// the whole menu.
HMENU loadModuleMenu(void* instance, int resourceId, std::string* title) {
    if (!instance) return nullptr;
    HMENU loaded = LoadMenuA(static_cast<HINSTANCE>(instance),
                             MAKEINTRESOURCEA(static_cast<WORD>(resourceId)));
    if (!loaded) return nullptr;
    HMENU first = GetMenuItemCount(loaded) > 0 ? GetSubMenu(loaded, 0) : nullptr;
    if (!first) {
        if (title) *title = "Menu " + std::to_string(resourceId);
        return loaded;
    }
    if (title) *title = storedItemText(loaded, 0);
    RemoveMenu(loaded, 0, MF_BYPOSITION);
    DestroyMenu(loaded);
    return first;
}

void detachSubmenu(HMENU parent, HMENU submenu) {
    if (!IsMenu(parent)) return;
    const int count = GetMenuItemCount(parent);
    for (int i = 0; i < count; ++i) {
        if (GetSubMenu(parent, i) == submenu) {
            RemoveMenu(parent, static_cast<UINT>(i), MF_BYPOSITION);
            return;
        }
    }
}

bool isInstalledMenu(HMENU menu) {
    for (const InstalledMenu& i : state().installed)
        if (i.menu == menu) return true;
    return false;
}

const InstalledMenu* findInstalled(const ZulModule& module, int resourceId) {
    for (const InstalledMenu& i : state().installed)
        if (i.module == &module && i.resourceId == resourceId) return &i;
    return nullptr;
}

WindowItem* findWindowItem(int32_t code) {
    menuBar();
    for (WindowItem& w : state().windowItems)
        if (w.code == code) return &w;
    return nullptr;
}

void setWindowItem(WindowItem& w, bool enable, const std::string& text) {
    const UINT command = CMD_WINDOW_BASE + static_cast<UINT>(w.code);
    EnableMenuItem(w.menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    std::string stored = text;
    info.dwTypeData = stored.data();
    SetMenuItemInfoA(w.menu, command, FALSE, &info);
}

void resetWindowItem(WindowItem& w) {
    setWindowItem(w, false, w.defaultText);
    w.setter = nullptr;
    w.option = 0;
}

// The modules that hear of a menu opening: those with menus or items in
// the bar, and those with windows.
std::vector<ZulModule*> modulesToAsk() {
    std::vector<ZulModule*> modules;
    auto add = [&](ZulModule* m) {
        if (m && m->started() && std::find(modules.begin(), modules.end(), m) == modules.end())
            modules.push_back(m);
    };
    for (const InstalledMenu& i : state().installed) add(i.module);
    for (const AddedItem& a : state().added) add(a.module);
    for (ZulModule* m : frame::modulesWithWindows()) add(m);
    return modules;
}

}  // namespace

// ---- installing the modules' menus -------------------------------------------

void* menuBar() {
    MenuState& s = state();
    if (!s.bar || !IsMenu(s.bar)) buildMenuBar(s);
    return s.bar;
}

void* hostMenu(int number) {
    return hostMenuHandle(number);
}

// The item that a module's STR# 1101 list asks for: item 1 the number of a
// host menu ("-1" for none), item 2 the item's text. A choice of it sends
// message 10 with the menu's number.
void installIndStringItem(MenuState& s, ZulModule& module) {
    const std::vector<std::string>& strings = module.resources().menuStrings;
    if (strings.size() < 2) return;
    char* end = nullptr;
    const long number = std::strtol(strings[0].c_str(), &end, 10);
    if (end == strings[0].c_str() || *end != '\0' || number < 0) return;
    HMENU host = hostMenuHandle(static_cast<int>(number));
    if (!host) {
        appendHistory("Plug-in " + module.fileName() + ": Vorn has no menu " + strings[0] +
                      " for the item \"" + strings[1] + "\".\r");
        return;
    }
    const UINT command = s.nextModuleItem++;
    AppendMenuA(host, MF_STRING, command, literalMenuText(strings[1].c_str()).c_str());
    s.added.push_back({&module, static_cast<int>(number), command});
}

void installModuleMenus(ZulModule& module) {
    if (!module.started()) return;
    const ModuleResources& res = module.resources();
    MenuState& s = state();
    installIndStringItem(s, module);
    if (res.menus.empty() && res.menuItems.empty()) {
        redrawMenuBar();
        return;
    }
    HMENU bar = static_cast<HMENU>(menuBar());
    for (const MenuEntry& entry : res.menus) {
        std::string title;
        HMENU menu = loadModuleMenu(module.instance(), entry.menuId, &title);
        if (!menu) {
            appendHistory("Plug-in " + module.fileName() + " has no menu " +
                          std::to_string(entry.menuId) + " for the menu bar.\r");
            continue;
        }
        InsertMenuA(bar, barInsertPosition(bar), MF_BYPOSITION | MF_POPUP | MF_STRING,
                    reinterpret_cast<UINT_PTR>(menu), title.c_str());
        s.installed.push_back({&module, entry.menuId, s.nextMenuId++, menu, bar});
    }
    for (const MenuItemEntry& entry : res.menuItems) {
        HMENU host = hostMenuHandle(entry.vornMenu);
        if (!host) {
            appendHistory("Plug-in " + module.fileName() + ": Vorn has no menu " +
                          std::to_string(entry.vornMenu) + " for the item \"" + entry.text +
                          "\".\r");
            continue;
        }
        const std::string text = literalMenuText(entry.text.c_str());
        if (entry.submenuId != 0) {
            HMENU menu = loadModuleMenu(module.instance(), entry.submenuId, nullptr);
            if (!menu) {
                appendHistory("Plug-in " + module.fileName() + " has no menu " +
                              std::to_string(entry.submenuId) + " for the item \"" + entry.text +
                              "\".\r");
                continue;
            }
            AppendMenuA(host, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), text.c_str());
            s.installed.push_back({&module, entry.submenuId, s.nextMenuId++, menu, host});
        } else {
            const UINT command = s.nextModuleItem++;
            AppendMenuA(host, MF_STRING, command, text.c_str());
            s.added.push_back({&module, entry.vornMenu, command});
        }
    }
    redrawMenuBar();
}

void removeModuleMenus(ZulModule& module) {
    MenuState& s = state();
    for (auto it = s.installed.begin(); it != s.installed.end();) {
        if (it->module != &module) {
            ++it;
            continue;
        }
        detachSubmenu(it->parent, it->menu);
        if (IsMenu(it->menu)) DestroyMenu(it->menu);
        it = s.installed.erase(it);
    }
    for (auto it = s.added.begin(); it != s.added.end();) {
        if (it->module != &module) {
            ++it;
            continue;
        }
        if (HMENU host = hostMenuHandle(it->hostNumber))
            RemoveMenu(host, it->command, MF_BYCOMMAND);
        it = s.added.erase(it);
    }
    for (WindowItem& w : s.windowItems)
        if (w.setter == &module) resetWindowItem(w);
    frame::forgetModuleWindows(module);
    redrawMenuBar();
}

void* installedMenu(const ZulModule& module, int resourceId) {
    const InstalledMenu* i = findInstalled(module, resourceId);
    return i ? i->menu : nullptr;
}

int32_t installedMenuId(const ZulModule& module, int resourceId) {
    const InstalledMenu* i = findInstalled(module, resourceId);
    return i ? i->runtimeId : 0;
}

// ---- reading and choosing --------------------------------------------------------

std::vector<std::string> menuItemTexts(void* menu) {
    std::vector<std::string> texts;
    if (!validMenu(menu)) return texts;
    HMENU m = static_cast<HMENU>(menu);
    const int count = GetMenuItemCount(m);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(m, static_cast<UINT>(i), TRUE, &info);
        texts.push_back(info.fType & MFT_SEPARATOR ? "-" : shownText(storedItemText(m, i)));
    }
    return texts;
}

std::vector<std::string> menuBarTitles() {
    return menuItemTexts(menuBar());
}

bool openMenu(void* menu) {
    if (!validMenu(menu)) return false;
    HWND frame = static_cast<HWND>(frameWindow());
    SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    return true;
}

bool chooseMenuItem(void* menu, int item) {
    if (!openMenu(menu)) return false;
    HMENU m = static_cast<HMENU>(menu);
    if (item < 1 || item > GetMenuItemCount(m)) return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(m, static_cast<UINT>(item - 1), TRUE, &info)) return false;
    if ((info.fType & MFT_SEPARATOR) || info.hSubMenu || (info.fState & MFS_DISABLED)) return false;
    SendMessageA(static_cast<HWND>(frameWindow()), WM_MENUCOMMAND, static_cast<WPARAM>(item - 1),
                 reinterpret_cast<LPARAM>(menu));
    return true;
}

bool chooseModuleMenuItem(const ZulModule& module, int resourceId, int item) {
    void* menu = installedMenu(module, resourceId);
    return menu && chooseMenuItem(menu, item);
}

bool chooseHostMenuItem(int number, int item) {
    void* menu = hostMenu(number);
    return menu && chooseMenuItem(menu, item);
}

std::optional<WindowCommandItem> windowCommandItem(int32_t code) {
    WindowItem* w = findWindowItem(code);
    if (!w) return std::nullopt;
    const UINT command = CMD_WINDOW_BASE + static_cast<UINT>(code);
    WindowCommandItem item;
    item.code = code;
    const UINT flags = GetMenuState(w->menu, command, MF_BYCOMMAND);
    item.enabled = flags != static_cast<UINT>(-1) && !(flags & (MF_GRAYED | MF_DISABLED));
    const int count = GetMenuItemCount(w->menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(w->menu, i) == command) item.text = shownText(storedItemText(w->menu, i));
    item.option = w->option;
    return item;
}

// ---- the frame's menu messages ----------------------------------------------------

namespace frame {

HMENU windowsMenu() {
    return hostMenuHandle(HOST_MENU_WINDOWS);
}

void onMenuOpening(HMENU menu, bool systemMenu) {
    if (systemMenu) return;
    menuBar();
    // The Windows menu names the client's windows by their titles as they
    // are now: a module may retitle a window after the client listed it.
    if (menu == windowsMenu())
        if (HWND c = existingClient()) SendMessageA(c, WM_MDIREFRESHMENU, 0, 0);
    // Vorn's items for plug-in windows start disabled; the front window's
    // module enables those that apply when it is asked.
    for (WindowItem& w : state().windowItems) resetWindowItem(w);
    for (ZulModule* module : modulesToAsk()) module->sendMessage(MSG_MENU_ENABLE);
}

bool onMenuChoice(HMENU menu, int position) {
    ZulModule* module = nullptr;
    ZULItem menuId = 0;
    for (const InstalledMenu& i : state().installed) {
        if (i.menu == menu) {
            module = i.module;
            menuId = static_cast<ZULItem>(i.runtimeId);
        }
    }
    if (!module) {
        const UINT command = GetMenuItemID(menu, position);
        for (const AddedItem& a : state().added) {
            if (a.command == command) {
                module = a.module;
                menuId = static_cast<ZULItem>(a.hostNumber);
            }
        }
    }
    if (!module) return false;
    module->sendMessage(MSG_MENU_ITEM, {menuId, static_cast<ZULItem>(position + 1)});
    return true;
}

bool onHostCommand(int commandId) {
    const UINT command = static_cast<UINT>(commandId);
    switch (command) {
        case CMD_QUIT:
            if (HWND f = existingFrame()) PostMessageA(f, WM_CLOSE, 0, 0);
            return true;
        case CMD_TILE:
            if (HWND c = existingClient()) SendMessageA(c, WM_MDITILE, MDITILE_VERTICAL, 0);
            return true;
        case CMD_CASCADE:
            if (HWND c = existingClient()) SendMessageA(c, WM_MDICASCADE, 0, 0);
            return true;
        default: break;
    }
    const int32_t code = static_cast<int32_t>(command) - static_cast<int32_t>(CMD_WINDOW_BASE);
    const WindowItem* item = findWindowItem(code);
    if (!item) return false;
    HWND window = nullptr;
    if (ZulModule* module = frontWindowModule(&window))
        module->sendMessage(code,
                            {reinterpret_cast<ZULItem>(window), static_cast<ZULItem>(item->kind)});
    return true;
}

int32_t resourceIdOfMenu(const ZulModule& module, int32_t menuId) {
    for (const InstalledMenu& i : state().installed)
        if (i.module == &module && i.runtimeId == menuId) return i.resourceId;
    return 0;
}

void setWindowCommandState(ZulModule& module, int32_t code, bool enable, const char* text,
                           int32_t option) {
    WindowItem* w = findWindowItem(code);
    if (!w) return;
    // Option 3 names Find's form for the selection, which this host does
    // not show; it leaves the Find... item as it is.
    if (option == 3 && w->kind != 0) return;
    std::string shown = text ? literalMenuText(text) : std::string();
    if (!text) {
        // Keep the item's present text.
        const UINT command = CMD_WINDOW_BASE + static_cast<UINT>(code);
        const int count = GetMenuItemCount(w->menu);
        for (int i = 0; i < count; ++i)
            if (GetMenuItemID(w->menu, i) == command) shown = storedItemText(w->menu, i);
    }
    setWindowItem(*w, enable, shown);
    w->setter = &module;
    w->option = option;
    redrawMenuBar();
}

}  // namespace frame
}  // namespace vorn

// ---- the menu routines of the executable ----------------------------------------------

namespace {

// Items made by insertmenuitem get command IDs of their own, so that a
// choice of one that ends up in no module's menu reaches the front window
// as an ordinary command.
UINT nextInsertedCommand() {
    auto& next = vorn::state().nextInserted;
    const UINT id = next;
    next = next >= vorn::CMD_LAST_INSERTED ? vorn::CMD_FIRST_INSERTED : next + 1;
    return id;
}

}  // namespace

VORN_EXPORT void* ZUL_CDECL QVGetMenuFromModule(void* module, int32_t resourceId) {
    return vorn::loadModuleMenu(module, resourceId, nullptr);
}

VORN_EXPORT int32_t ZUL_CDECL insertmenuitem(void* menu, int32_t afterItem, const char* text) {
    if (!vorn::validMenu(menu)) return vorn::VORN_ERR_NO_SUCH_MENU;
    HMENU m = static_cast<HMENU>(menu);
    const int count = GetMenuItemCount(m);
    const int position = std::clamp(afterItem, 0, count);
    std::string stored = vorn::literalMenuText(text);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.fType = MFT_STRING;
    info.wID = nextInsertedCommand();
    info.dwTypeData = stored.data();
    if (!InsertMenuItemA(m, static_cast<UINT>(position), TRUE, &info))
        return vorn::VORN_ERR_NO_SUCH_MENU;
    if (m == vorn::state().bar) vorn::redrawMenuBar();
    return 0;
}

VORN_EXPORT int32_t ZUL_CDECL setmenuitemtext(void* menu, int32_t item, const char* text) {
    if (!vorn::validMenu(menu)) return vorn::VORN_ERR_NO_SUCH_MENU;
    HMENU m = static_cast<HMENU>(menu);
    if (item < 1 || item > GetMenuItemCount(m)) return vorn::VORN_ERR_NO_SUCH_MENU_ITEM;
    std::string stored = vorn::literalMenuText(text);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.fType = MFT_STRING;
    info.dwTypeData = stored.data();
    if (!SetMenuItemInfoA(m, static_cast<UINT>(item - 1), TRUE, &info))
        return vorn::VORN_ERR_NO_SUCH_MENU_ITEM;
    if (m == vorn::state().bar) vorn::redrawMenuBar();
    return 0;
}

VORN_EXPORT int32_t ZUL_CDECL CountMItems(void* menu) {
    if (!vorn::validMenu(menu)) return 0;
    const int count = GetMenuItemCount(static_cast<HMENU>(menu));
    return count < 0 ? 0 : count;
}

VORN_EXPORT int32_t ZUL_CDECL DeleteMenuItem(void* menu, int32_t item) {
    if (!vorn::validMenu(menu)) return vorn::VORN_ERR_NO_SUCH_MENU;
    HMENU m = static_cast<HMENU>(menu);
    if (item < 1 || item > GetMenuItemCount(m)) return vorn::VORN_ERR_NO_SUCH_MENU_ITEM;
    const UINT position = static_cast<UINT>(item - 1);
    // A module's installed menu stays alive: the host destroys it when the
    // module goes.
    HMENU submenu = GetSubMenu(m, static_cast<int>(position));
    const BOOL done = submenu && vorn::isInstalledMenu(submenu)
                          ? RemoveMenu(m, position, MF_BYPOSITION)
                          : DeleteMenu(m, position, MF_BYPOSITION);
    if (!done) return vorn::VORN_ERR_NO_SUCH_MENU_ITEM;
    if (m == vorn::state().bar) vorn::redrawMenuBar();
    return 0;
}

VORN_EXPORT void ZUL_CDECL EnableItem(void* menu, int32_t item) {
    if (!vorn::validMenu(menu) || item < 1) return;
    EnableMenuItem(static_cast<HMENU>(menu), static_cast<UINT>(item - 1),
                   MF_BYPOSITION | MF_ENABLED);
}

VORN_EXPORT void ZUL_CDECL DisableItem(void* menu, int32_t item) {
    if (!vorn::validMenu(menu) || item < 1) return;
    EnableMenuItem(static_cast<HMENU>(menu), static_cast<UINT>(item - 1),
                   MF_BYPOSITION | MF_GRAYED);
}
