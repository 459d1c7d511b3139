// The layout template as an invisible dialog: the browser reads the class,
// text, styles and rectangle of each of its controls and destroys it. A
// dialog of the browser's dialog base whose operations do nothing but
// answer init.
#pragma once

#include <dialogbase/MyDialog.h>

#include <windows.h>

namespace vistrel {

class hiddenDialog : public dialogbase::reducedDialog {
public:
    // Makes the dialog from the template, owned by the window, without
    // showing it; `window` is null when it could not be made.
    hiddenDialog(HINSTANCE instance, int templateId, HWND owner);
    ~hiddenDialog() override;

    intptr_t initDialog(HWND dialog) override;
    intptr_t command(HWND, WPARAM, LPARAM) override { return 0; }
    void updateControls() override {}
};

}  // namespace vistrel
