// The user items of the plot window menu: up to 32 entries of a name, a
// menu text and a command, shared by every window, shown after the menu's
// 24th item; and TrivexMenu, which keeps them.
#pragma once

#include <cstdint>

namespace trivex {

constexpr int32_t kMaxUserMenuItems = 32;
// The window menu's own items; the user items follow them.
constexpr int32_t kOwnMenuItems = 24;

// A new entry at the end, or new text and command for the entry of that
// name (without regard to case). ERR_TOO_MANY_USER_MENUS when the table is
// full.
int appendUserMenuItem(const char* name, const char* text, const char* command);
// Removes the first entry of that name; nothing when there is none.
int deleteUserMenuItem(const char* name);
int32_t userMenuItemCount();
// The menu text of entry k (null past the end).
const char* userMenuItemText(int32_t k);
// Removes every item after the 24th and puts the entries' texts there in
// order.
void rebuildUserMenuItems(void* menu);
// Runs entry k's command through Vorn without echo; nothing for an index
// outside the table.
void executeMenuItemCommand(int32_t k);
// TrivexMenu: APPENDITEM={name,"text","command"} or DELETEITEM=name.
int parseTrivexMenu();

}  // namespace trivex
