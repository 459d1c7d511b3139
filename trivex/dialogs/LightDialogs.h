// The two dialogs of a light: the direction dialog (colours, and the
// direction set with the azimuth dial and the elevation half-dial) and the
// properties dialog (every number of the light in a field). Each can switch
// to the other through its "Light Type:" pop-up; the light's own type is
// never changed by them.
#pragma once

#include <windows.h>

namespace trivex {

class light;
class objectNameSpace;

// The direction dialog for a directional light (type 1), else the
// properties dialog; a switch of type opens the other one. 0 when the user
// accepted, 42 when cancelled, ERR_NOMEM when a dialog cannot be made, -1
// when no dialog could be shown. Without a name list the name stays.
int runLightDialog(char* name, light* target, objectNameSpace* names);
// The same, starting with the properties dialog.
int runLightStuffDialog(char* name, light* target, objectNameSpace* names);

// The picture controls of the running direction dialog: paint or track the
// mouse in one of them. False when no direction dialog runs or the window
// is none of its controls.
bool paintLightControl(HWND control);
bool trackLightControl(HWND control);

}  // namespace trivex
