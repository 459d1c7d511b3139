// The browser's form of the dialog base: no owner-drawn items, tabs or
// timers, and Cancel keeps the result that the dialog put there.
#include "dialogbase/MyDialog.h"

namespace dialogbase {

void reducedDialog::runModal(int templateId, void* module, void* parent) {
    runModalWith(dialogProc, templateId, module, parent);
}

INT_PTR CALLBACK reducedDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    dialogCore* self = fromWindow(dialog);
    switch (message) {
        case WM_INITDIALOG: bindAndInit(dialog, lParam); return 0;
        case WM_MOUSEMOVE:
        case WM_PARENTNOTIFY: return 0;
        default: return forward(self, dialog, message, wParam, lParam);
    }
}

}  // namespace dialogbase
