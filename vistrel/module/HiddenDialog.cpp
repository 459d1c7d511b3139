#include "HiddenDialog.h"

namespace vistrel {
namespace {

INT_PTR CALLBACK layoutProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

hiddenDialog::hiddenDialog(HINSTANCE instance, int templateId, HWND owner) {
    window = CreateDialogParamA(instance, MAKEINTRESOURCEA(templateId), owner, layoutProc, 0);
}

hiddenDialog::~hiddenDialog() {
    if (window) DestroyWindow(window);
}

}  // namespace vistrel
