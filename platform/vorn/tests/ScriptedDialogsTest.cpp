// Modal windows answered from a script, so that no test waits for a person.
#include "vorn/Host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

namespace {

using namespace vorn;

class ScriptedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostState(); }
    void TearDown() override { resetHostState(); }
    HWND owner() { return static_cast<HWND>(clientWindow()); }
};

TEST_F(ScriptedDialogsTest, AlertsTakeTheScriptedButton) {
    DialogAnswer no;
    no.button = IDNO;
    scriptDialogAnswer(no);
    DialogAnswer ok;
    scriptDialogAnswer(ok);
    EXPECT_EQ(MessageBoxA(owner(), "Replace the wave?", "Question", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(owner(), "Done.", "Note", MB_OKCANCEL), IDOK);
    ASSERT_EQ(seenDialogs().size(), 2u);
    EXPECT_EQ(seenDialogs()[0].title, "Question");
    EXPECT_EQ(seenDialogs()[0].message, "Replace the wave?");
    EXPECT_TRUE(seenDialogs()[0].scripted);
}

TEST_F(ScriptedDialogsTest, UnscriptedWindowsAreCancelledAndNoted) {
    EXPECT_EQ(MessageBoxA(owner(), "Unexpected", "Surprise", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_FALSE(seenDialogs()[0].scripted);
    EXPECT_EQ(seenDialogs()[0].title, "Surprise");
}

// An explorer-style open dialog with a hook and a panel of one push button,
// id 1100, as a module adds one: the button reads "Browse Folder: LEAF" for
// the dialog's current folder, or "-None-" when the folder has no leaf; a
// press on it takes that folder and ends the dialog, except on "-None-".
constexpr int kFolderButton = 1100;

struct Chooser {
    std::string folder;  // taken with the button
    int refusedPresses = 0;
    bool ended = false;
};
Chooser* chooser = nullptr;

std::string currentFolder(HWND dialog) {
    char path[MAX_PATH] = "";
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    return path;
}

UINT_PTR CALLBACK chooserHook(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(panel);
    if (message == WM_NOTIFY) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == CDN_INITDONE || code == CDN_FOLDERCHANGE) {
            const std::string path = currentFolder(dialog);
            const size_t slash = path.find_last_of('\\');
            const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
            SetDlgItemTextA(panel, kFolderButton,
                            leaf.empty() ? "-None-" : ("Browse Folder: " + leaf).c_str());
        }
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kFolderButton) {
        char text[256] = "";
        GetDlgItemTextA(panel, kFolderButton, text, sizeof text);
        if (std::string(text) == "-None-" || !*text) {
            ++chooser->refusedPresses;
        } else {
            chooser->folder = currentFolder(dialog);
            chooser->ended = true;
            EndDialog(dialog, IDOK);
        }
        return 1;
    }
    return 0;
}

// The panel's template, made in memory: a child dialog with the button.
std::vector<WORD> panelTemplate() {
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s) {
        do t.push_back(static_cast<WORD>(*s));
        while (*s++);
    };
    dword(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL);
    dword(0);
    t.push_back(1);  // one control
    for (short v : {0, 0, 200, 24}) t.push_back(static_cast<WORD>(v));
    t.push_back(0);                    // no menu
    t.push_back(0);                    // the dialog class
    t.push_back(0);                    // no title
    if (t.size() % 2) t.push_back(0);  // DWORD alignment
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    dword(0);
    for (short v : {4, 4, 160, 14}) t.push_back(static_cast<WORD>(v));
    t.push_back(kFolderButton);
    t.push_back(0xFFFF);
    t.push_back(0x0080);  // a button
    text(L"Folder");
    t.push_back(0);  // no creation data
    return t;
}

class FileChooserTest : public ScriptedDialogsTest {
protected:
    void SetUp() override {
        ScriptedDialogsTest::SetUp();
        folder = executableFolder() + "chooser";
        CreateDirectoryA(folder.c_str(), nullptr);
        file = folder + "\\data.vxp";
        CloseHandle(
            CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        chooser = &state;
    }
    void TearDown() override {
        chooser = nullptr;
        ScriptedDialogsTest::TearDown();
    }
    // Runs the dialog; the file buffer, or "<none>" when it returned 0.
    std::string choose() {
        std::vector<WORD> panel = panelTemplate();
        char buffer[MAX_PATH] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner();
        ofn.hInstance = reinterpret_cast<HINSTANCE>(panel.data());
        ofn.lpstrFilter = "Packed Experiments (*.VXP)\0*.vxp\0All Files (*.*)\0*.*\0";
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.lpstrTitle = "Browse Experiments";
        ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE |
                    OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
        ofn.lpfnHook = chooserHook;
        return GetOpenFileNameA(&ofn) ? std::string(buffer) : std::string("<none>");
    }
    std::string folder, file;
    Chooser state;
};

TEST_F(FileChooserTest, ChoosesAFileByItsPath) {
    DialogAnswer a;
    a.fileName = file;
    scriptDialogAnswer(a);
    EXPECT_EQ(choose(), file);
    EXPECT_FALSE(state.ended);
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(seenDialogs()[0].title, "Browse Experiments");
}

TEST_F(FileChooserTest, PressesThePanelButtonInAFolder) {
    DialogAnswer go;
    go.fileName = folder;  // the dialog goes there and stays open
    DialogAnswer press;
    press.button = kFolderButton;
    scriptDialogAnswer(go);
    scriptDialogAnswer(press);
    EXPECT_NE(choose(), "<none>");  // ended with OK: the dialog's answer is not 0
    EXPECT_TRUE(state.ended);
    EXPECT_EQ(state.folder, folder);
    ASSERT_EQ(seenDialogs().size(), 2u);
    EXPECT_EQ(seenDialogs()[1].folder, folder);
    EXPECT_EQ(seenDialogs()[1].buttonText, "Browse Folder: chooser");
}

TEST_F(FileChooserTest, APressOnNoneLeavesTheDialogForTheNextAnswer) {
    DialogAnswer go;
    go.fileName = folder.substr(0, 3);  // the drive's root: a folder without a leaf
    DialogAnswer press;
    press.button = kFolderButton;
    DialogAnswer pick;
    pick.fileName = file;
    for (const DialogAnswer& a : {go, press, pick}) scriptDialogAnswer(a);
    EXPECT_EQ(choose(), file);
    EXPECT_FALSE(state.ended);
    EXPECT_EQ(state.refusedPresses, 1);
    ASSERT_EQ(seenDialogs().size(), 3u);
    EXPECT_EQ(seenDialogs()[1].buttonText, "-None-");
    EXPECT_TRUE(seenDialogs()[2].scripted);
}

}  // namespace
