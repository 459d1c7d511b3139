#include "HiddenDialog.h"

namespace vistrel {

hiddenDialog::hiddenDialog(HINSTANCE instance, int templateId, HWND owner) {
    // The dialog base's procedure binds the object at WM_INITDIALOG.
    CreateDialogParamA(instance, MAKEINTRESOURCEA(templateId), owner, dialogProc,
                       reinterpret_cast<LPARAM>(static_cast<dialogbase::dialogCore*>(this)));
}

hiddenDialog::~hiddenDialog() {
    if (window) DestroyWindow(window);
    window = nullptr;
}

intptr_t hiddenDialog::initDialog(HWND dialog) {
    window = dialog;
    return 1;
}

}  // namespace vistrel
