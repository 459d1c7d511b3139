// What the frame window, the menus and the window services of the host
// know of one another.
#pragma once

#include "vorn/Host.h"

#include <windows.h>

#include <vector>

namespace vorn::frame {

// ---- the frame (Windows.cpp) ---------------------------------------------
// The frame and its MDI client when they exist; never makes them.
HWND existingFrame();
HWND existingClient();

// ---- menus (Menus.cpp) ---------------------------------------------------
// The Windows menu, where the MDI client lists its windows.
HMENU windowsMenu();
// WM_INITMENUPOPUP of the frame: a menu is about to open.
void onMenuOpening(HMENU menu, bool systemMenu);
// WM_MENUCOMMAND of the frame: the item at the position (from 0) of the
// menu was chosen. False when it is no module's item: the caller handles
// the item's command then.
bool onMenuChoice(HMENU menu, int position);
// WM_COMMAND of one of the host's own items; false for any other command.
bool onHostCommand(int commandId);
// The resource ID of a module's installed menu from its run-time ID; 0
// when the module installed no menu with that ID.
int32_t resourceIdOfMenu(const ZulModule& module, int32_t menuId);
// Callback 69: one of the host's window-command items as a module sets it.
void setWindowCommandState(ZulModule& module, int32_t code, bool enable, const char* text,
                           int32_t option);

// ---- plug-in windows (MenuServices.cpp) -------------------------------------
// The front plug-in window and its module; null when there is none.
ZulModule* frontWindowModule(HWND* window);
// Modules that reported windows.
std::vector<ZulModule*> modulesWithWindows();
// The module that reported the window; null when none did.
ZulModule* moduleOfWindow(HWND window);
// Every window that modules reported and did not report destroyed.
std::vector<HWND> pluginWindows();
// The shown plug-in window nearest the top of the MDI client's windows:
// the target of commands that act on the top window; null when none.
HWND topPluginWindow();
void forgetModuleWindows(const ZulModule& module);

// ---- scripted answers (ScriptedDialogs.cpp) ---------------------------------
// WM_ENABLE of the frame that disables it: a plug-in's own window that has
// just started a modal loop takes the next scripted answer, when the
// frame's thread answers its modal windows from the script.
void onFrameDisabled(HWND frame);

}  // namespace vorn::frame
