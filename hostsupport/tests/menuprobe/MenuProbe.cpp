// A test module with menus: Vorn installs its menu and items, and the
// module writes what it hears of them into Vorn variables.
//
//   S_menuEvents   one entry per message, oldest first, each ended by ";":
//                  "E" for message 11 (enable menus), "C<resource>.<item>"
//                  for message 10 (the resource ID that MenuIDToResourceID
//                  gives for item 0, and item 1), "W<code>" for a window
//                  message
//   V_menuId       item 0 of the last message 10 (the run-time menu ID)
//   V_windowItem   item 0 of the last window message (the window)
//
// On message 11 the module enables Vorn's Copy item for its window, with
// the text "Copy Probe Window".
#include "hostsupport/ZULHost.h"

#include "../probe/ProbeStart.h"

#include <cstdio>
#include <string>

namespace {

void noteEvent(const std::string& event) {
    char text[TEXT_BUFFER_SIZE] = "";
    std::string events;
    if (GetStrVarText("S_menuEvents", text) == 0) events = text;
    events += event + ";";
    SetOrCreateStrVar("S_menuEvents", events.c_str(), 0);
}

ZULResult handle(int message) {
    if (message == MSG_MENU_ITEM) {
        const auto menuId = static_cast<int32_t>(GetZULItem(0));
        const auto item = static_cast<int32_t>(GetZULItem(1));
        const int32_t resource = MenuIDToResourceID(menuId);
        SetOrCreateIntVar("V_menuId", menuId, 0);
        noteEvent("C" + std::to_string(resource) + "." + std::to_string(item));
        char line[96];
        std::snprintf(line, sizeof line, "Menu probe: item %d of menu %d (resource %d)\r",
                      static_cast<int>(item), static_cast<int>(menuId), static_cast<int>(resource));
        ZULHistoryNotice(line);
        return 0;
    }
    if (message == MSG_MENU_ENABLE) {
        noteEvent("E");
        SetHostMenuItemState(MSG_COPY, 1, "Copy Probe Window", 0);
        return 0;
    }
    if (message & MSG_WINDOW_FLAG) {
        const auto window = static_cast<int32_t>(GetZULItem(0));
        SetOrCreateIntVar("V_windowItem", window, 0);
        noteEvent("W" + std::to_string(message));
        return 0;
    }
    return 0;
}

void ZUL_CDECL menuProbeEntry() {
    const int message = GetZULMessage();
    SetZULResult(handle(message));
}

}  // namespace

ZUL_MAIN(record) {
    return StartProbeModule(record, menuProbeEntry);
}
