// The open-file dialog of the two DEM loaders as Windows shows it: the
// entries of its file-type list and the files its filter lets through.
#include "SDTSTransferFiles.h"

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>
#include <vector>

namespace {

using namespace cartulontest;

using OpenFileDialogTest = CartulonTest;

// What the dialog showed once it had set itself up.
struct Shown {
    std::vector<std::string> types;  // the file-type list
    std::vector<std::string> files;  // the files listed
};
Shown shown;

BOOL CALLBACK findListView(HWND child, LPARAM out) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, WC_LISTVIEWA) != 0) return TRUE;
    *reinterpret_cast<HWND*>(out) = child;
    return FALSE;
}

LRESULT CALLBACK noteDialog(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_INITDIALOG &&
        !(GetWindowLongA(m->hwnd, GWL_STYLE) & WS_CHILD)) {
        if (HWND types = GetDlgItem(m->hwnd, cmb1)) {
            const LRESULT n = SendMessageA(types, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char text[256] = "";
                SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(text));
                shown.types.push_back(text);
            }
        }
        HWND list = nullptr;
        EnumChildWindows(m->hwnd, findListView, reinterpret_cast<LPARAM>(&list));
        const LRESULT n = list ? SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < n; ++i) {
            char text[MAX_PATH] = "";
            LVITEMA item{};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
            shown.files.push_back(text);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each loader's filter is its own files first, then all files; its own
// pattern lets only its files through. The dialog is cancelled.
TEST_F(OpenFileDialogTest, FileTypesAndTheFilesTheyList) {
    const std::string folder = writeTransfer("dialog");
    writeFile("dialog\\quad.dem", "");
    struct Case {
        const char* operation;
        std::vector<std::string> types;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"DEMLoadWave", {"USGS DEM Files (*.dem)", "All Files (*.*)"}, {"quad.dem"}},
        {"DEMSDTSLoadWave", {"DEM SDTS Files (*CATD.DDF)", "All Files (*.*)"}, {"TESTCATD.DDF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        shown = {};
        vorn::DialogAnswer cancel;
        cancel.button = IDCANCEL;
        vorn::scriptDialogAnswer(cancel);
        HHOOK hook =
            SetWindowsHookExA(WH_CALLWNDPROCRET, noteDialog, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(hook);
        EXPECT_EQ(run(std::string(c.operation) + "/I/P=sdts \"TESTCATD.DDF\""), -1);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(shown.types, c.types);
        EXPECT_EQ(shown.files, c.files);
    }
}

}  // namespace
