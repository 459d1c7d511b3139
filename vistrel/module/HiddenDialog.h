// The layout template as an invisible dialog: the browser reads the class,
// text, styles and rectangle of each of its controls and destroys it.
#pragma once

#include <windows.h>

namespace vistrel {

class hiddenDialog {
public:
    // Makes the dialog from the template, owned by the window; `window` is
    // null when it could not be made.
    hiddenDialog(HINSTANCE instance, int templateId, HWND owner);
    ~hiddenDialog();
    hiddenDialog(const hiddenDialog&) = delete;
    hiddenDialog& operator=(const hiddenDialog&) = delete;

    HWND window = nullptr;
};

}  // namespace vistrel
