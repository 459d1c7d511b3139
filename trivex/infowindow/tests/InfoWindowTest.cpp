// The info window as Vorn users meet it: shown by ModifyTrivex showInfo,
// read through its tree views, and edited the way a user edits it, by
// right clicks and menu commands, keys, double clicks, drags between the
// panes and the Clear List buttons. Dialogs and alerts are answered from
// the host's script; the lists are read back through GetTrivex.
#include "TrivexFixture.h"
#include "vorn/TreeViews.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trivextest;

constexpr int kDisplayPane = 10, kObjectPane = 11, kAttributePane = 12;
constexpr int kClearDisplay = 13, kClearObjects = 14, kClearAttributes = 15;
constexpr UINT kEdit = 53, kDelete = 54, kRename = 55;
constexpr int kRenameField = 3;
constexpr int kBoxNameField = 20;
constexpr int kMessageDuplicate = 536;
constexpr int kMessageMenuEnable = 11;

// ---- beeps ------------------------------------------------------------------
// The module's calls of MessageBeep, counted by pointing its import at a
// counter for as long as the counter lives.
int beeps = 0;
BOOL WINAPI countBeep(UINT) {
    ++beeps;
    return TRUE;
}

class beepCounter {
public:
    explicit beepCounter(const char* moduleName) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(moduleName));
        if (!base) return;
        const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
             d->Name; ++d) {
            if (lstrcmpiA(reinterpret_cast<char*>(base + d->Name), "user32.dll") != 0) continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName =
                    reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "MessageBeep") != 0)
                    continue;
                slot_ = &slots->u1.Function;
                original_ = *slot_;
                write(reinterpret_cast<ULONG_PTR>(&countBeep));
            }
        }
        beeps = 0;
    }
    ~beepCounter() {
        if (slot_) write(original_);
    }
    bool installed() const { return slot_ != nullptr; }

private:
    void write(ULONG_PTR value) {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
        *slot_ = value;
        VirtualProtect(slot_, sizeof *slot_, old, &old);
    }
    decltype(IMAGE_THUNK_DATA::u1.Function)* slot_ = nullptr;
    ULONG_PTR original_ = 0;
};

// A scripted answer: texts typed into controls, then a button pressed.
// ---- the fixture --------------------------------------------------------------
class InfoWindowTest : public TrivexTest {
protected:
    // A window "P" of a sphere "ball" carrying the attribute "red", a box
    // "crate", the attributes "red" and "thick", and a display list of
    // ball, red, crate and a translation; its info window shown.
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=P");
        runOk("AppendToTrivex/D sphere={0.5,12,12},name=ball");
        runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
        runOk("AppendToTrivex/D box={1,1,1},name=crate");
        runOk("AppendToTrivex attribute lineWidth=2,name=thick");
        runOk("ModifyTrivex opName=shift, operation=translate,data={1,0,0}");
        runOk("ModifyTrivex applyAttribute=red, object=ball");
        runOk("ModifyTrivex showInfo");
        info = infoWindowOf("P");
        ASSERT_TRUE(info);
    }

    // The info window titled "<window> Info".
    static HWND infoWindowOf(const std::string& window) {
        return FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr, "QV_TrivexInfo",
                             (window + " Info").c_str());
    }
    HWND pane(int id) const { return GetDlgItem(info, id); }
    // A new host with the same scene, for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    static int image(HWND p, HTREEITEM row) {
        TVITEMA item{};
        item.mask = TVIF_IMAGE;
        item.hItem = row;
        SendMessageA(p, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    // The rows of a pane as "name;" for each top-level row and
    // "parent>child;" for each child row, in order.
    std::string rows(int id) const {
        HWND p = pane(id);
        std::string out;
        for (HTREEITEM r = treeItem(p, nullptr, TVGN_ROOT); r; r = treeItem(p, r, TVGN_NEXT)) {
            out += treeItemText(p, r) + ";";
            for (HTREEITEM c = treeItem(p, r, TVGN_CHILD); c; c = treeItem(p, c, TVGN_NEXT))
                out += treeItemText(p, r) + ">" + treeItemText(p, c) + ";";
        }
        return out;
    }
    // The row of that text ("parent>child" for a child row).
    HTREEITEM row(int id, const std::string& name) const {
        HWND p = pane(id);
        for (HTREEITEM r = treeItem(p, nullptr, TVGN_ROOT); r; r = treeItem(p, r, TVGN_NEXT)) {
            if (treeItemText(p, r) == name) return r;
            for (HTREEITEM c = treeItem(p, r, TVGN_CHILD); c; c = treeItem(p, c, TVGN_NEXT))
                if (treeItemText(p, r) + ">" + treeItemText(p, c) == name) return c;
        }
        ADD_FAILURE() << "no row " << name << " in pane " << id;
        return nullptr;
    }
    // A client point of the pane: the middle of a row's text, or (no row
    // named) a point below the last row.
    POINT pointOf(int id, const std::string& name) const {
        HWND p = pane(id);
        if (name.empty()) {
            RECT client;
            GetClientRect(p, &client);
            return {client.right / 2, client.bottom - 4};
        }
        HTREEITEM r = row(id, name);
        if (id == kObjectPane && name.find('>') != std::string::npos)
            SendMessageA(p, TVM_EXPAND, TVE_EXPAND,
                         reinterpret_cast<LPARAM>(treeItem(p, r, TVGN_PARENT)));
        RECT rect{};
        std::memcpy(&rect, &r, sizeof r);
        SendMessageA(p, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // A right click on a row (or below the rows): the menu's items as it
    // opens; it is dismissed, and the row stays the target of a command.
    std::vector<menuItem> rightClick(int id, const std::string& name) {
        const POINT p = pointOf(id, name);
        return menuOpenedBy(
            [&] { SendMessageA(pane(id), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y)); });
    }
    // Chooses a command of a row's menu, as the menu sends it to the pane.
    void command(int id, const std::string& name, UINT commandId) {
        rightClick(id, name);
        SendMessageA(pane(id), WM_COMMAND, commandId, 0);
    }
    void pressKey(int id, const std::string& name, WPARAM key) {
        SendMessageA(pane(id), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(row(id, name)));
        SendMessageA(pane(id), WM_KEYDOWN, key, 0);
    }

    // A drag of a row onto a point of a pane, as the tree view and the
    // mouse report it to the info window.
    void drag(int fromId, const std::string& from, int toId, const std::string& to) {
        HWND source = pane(fromId);
        const POINT start = pointOf(fromId, from);
        NMTREEVIEWA note{};
        note.hdr.hwndFrom = source;
        note.hdr.idFrom = static_cast<UINT_PTR>(fromId);
        note.hdr.code = TVN_BEGINDRAGA;
        note.itemNew.hItem = row(fromId, from);
        note.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        note.ptDrag = start;
        SendMessageA(info, WM_NOTIFY, static_cast<WPARAM>(fromId), reinterpret_cast<LPARAM>(&note));
        POINT end = pointOf(toId, to);
        MapWindowPoints(pane(toId), info, &end, 1);
        SendMessageA(info, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        SendMessageA(info, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    }

    // The Alt key as the keyboard reports it; the key messages themselves
    // are taken from the queue unseen (Alt alone would open the menu bar).
    static void pressAlt(bool down) {
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_MENU;
        key.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &key, sizeof key);
        for (int i = 0; i < 50 && ((GetAsyncKeyState(VK_MENU) & 0x8000) != 0) != down; ++i)
            Sleep(10);
        MSG m;
        while (PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
    }

    std::string attributesOf(const std::string& object) {
        runOk("GetTrivex objectAttributeList=" + object);
        return strVar("S_objectAttributeList");
    }
    // The scene's three lists, each object with its attributes.
    std::string scene() {
        std::string objects;
        const std::string names = objectNames();
        for (size_t start = 0, end; (end = names.find(';', start)) != std::string::npos;
             start = end + 1) {
            const std::string name = names.substr(start, end - start);
            objects += name + "(" + attributesOf(name) + ")";
        }
        return displayNames() + " | " + objects + " | " + attributeNames();
    }
    // The rows of the three panes in the same form.
    std::string panes() const {
        std::string objects;
        HWND p = pane(kObjectPane);
        for (HTREEITEM r = treeItem(p, nullptr, TVGN_ROOT); r; r = treeItem(p, r, TVGN_NEXT)) {
            objects += treeItemText(p, r) + "(";
            for (HTREEITEM c = treeItem(p, r, TVGN_CHILD); c; c = treeItem(p, c, TVGN_NEXT))
                objects += treeItemText(p, c) + ";";
            objects += ")";
        }
        return rows(kDisplayPane) + " | " + objects + " | " + rows(kAttributePane);
    }

    HWND info = nullptr;
};

TEST_F(InfoWindowTest, ShowInfoListsExactlyTheSceneRows) {
    EXPECT_EQ(panes(), scene());
    EXPECT_EQ(panes(), "ball;red;crate;shift; | ball(red;)crate() | red;thick;");
    // Each row shows the picture of its kind: 0 object, 1 attribute, 2
    // operation.
    const struct {
        int pane;
        const char* row;
        int image;
    } images[] = {
        {kDisplayPane, "ball", 0}, {kDisplayPane, "red", 1},     {kDisplayPane, "shift", 2},
        {kObjectPane, "crate", 0}, {kObjectPane, "ball>red", 1}, {kAttributePane, "thick", 1},
    };
    for (const auto& c : images)
        EXPECT_EQ(image(pane(c.pane), row(c.pane, c.row)), c.image) << c.row;
    // The image list holds the four row pictures.
    auto list = reinterpret_cast<HIMAGELIST>(
        SendMessageA(pane(kDisplayPane), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
}

TEST_F(InfoWindowTest, PanesFollowTheSceneInPlace) {
    // A row that stays keeps its handle (and with it its selection).
    const HTREEITEM crate = row(kObjectPane, "crate");
    const HTREEITEM thick = row(kAttributePane, "thick");
    const struct {
        const char* command;
        const char* panes;
    } cases[] = {
        {"AppendToTrivex/D cylinder={0.5,0.5,1,8,8},name=can",
         "ball;red;crate;shift;can; | ball(red;)crate()can() | red;thick;"},
        {"ModifyTrivex applyAttribute=thick, object=crate",
         "ball;red;crate;shift;can; | ball(red;)crate(thick;)can() | red;thick;"},
        {"RemoveFromTrivex object=ball", "red;crate;shift;can; | crate(thick;)can() | red;thick;"},
        {"RemoveFromTrivex attribute=red", "crate;shift;can; | crate(thick;)can() | thick;"},
        {"RemoveFromTrivex displayItemNumber=-1", " | crate(thick;)can() | thick;"},
    };
    for (const auto& c : cases) {
        runOk(c.command);
        pump(300);
        EXPECT_EQ(panes(), c.panes) << c.command;
        EXPECT_EQ(panes(), scene()) << c.command;
    }
    EXPECT_EQ(row(kObjectPane, "crate"), crate);
    EXPECT_EQ(row(kAttributePane, "thick"), thick);
}

TEST_F(InfoWindowTest, RecreationLinesCarryTheFrame) {
    runOk("ModifyTrivex infoWindow={10,20,310,520}");
    const std::vector<std::string> macro = lines(macroOf(windowNamed("P")));
    auto at = std::find(macro.begin(), macro.end(), "\tModifyTrivex showInfo");
    ASSERT_NE(at, macro.end());
    ASSERT_NE(at + 1, macro.end());
    EXPECT_EQ(at[1], "\tModifyTrivex infoWindow={10,20,310,520}");
    // A frame that is no rectangle gives 0, 0, 300, 300.
    for (const char* bad : {"{-1,20,310,520}", "{10,20,10,520}", "{10,520,310,20}"}) {
        runOk(std::string("ModifyTrivex infoWindow=") + bad);
        EXPECT_EQ(lineStarting(macroOf(windowNamed("P")), "\tModifyTrivex infoWindow="),
                  "\tModifyTrivex infoWindow={0,0,300,300}")
            << bad;
    }
}

TEST_F(InfoWindowTest, ClosingWithShiftOnlyHides) {
    const struct {
        bool shift;
        bool sameWindowAfterShowInfo;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(info, WM_CLOSE, 0, 0);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(IsWindow(info) != FALSE, c.shift);
        if (c.shift) {
            EXPECT_FALSE(IsWindowVisible(info));
        }
        runOk("ModifyTrivex showInfo");
        EXPECT_EQ(infoWindowOf("P") == info, c.sameWindowAfterShowInfo) << c.shift;
        EXPECT_TRUE(GetWindowLongA(infoWindowOf("P"), GWL_STYLE) & WS_VISIBLE);
        info = infoWindowOf("P");
        EXPECT_EQ(panes(), scene());
    }
}

TEST_F(InfoWindowTest, PanesShareTheWidthOfTheWindow) {
    auto rectOf = [this](int id) {
        RECT r;
        GetWindowRect(pane(id), &r);
        MapWindowPoints(nullptr, info, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    runOk("ModifyTrivex infoWindow={0,0,600,400}");
    RECT client;
    GetClientRect(info, &client);
    const int width = (client.right - 60) / 3;
    const RECT d = rectOf(kDisplayPane), o = rectOf(kObjectPane), a = rectOf(kAttributePane);
    EXPECT_EQ(d.left, 15);
    EXPECT_EQ(o.left, width + 30);
    EXPECT_EQ(a.left, client.right - width - 15);
    for (const RECT& r : {d, o, a}) {
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.bottom - r.top, client.bottom - 33 - d.top);
    }
    // Each Clear List button stands 5 pixels under its pane, as wide.
    RECT button;
    GetWindowRect(GetDlgItem(info, kClearObjects), &button);
    MapWindowPoints(nullptr, info, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, o.left);
    EXPECT_EQ(button.top, o.bottom + 5);
    EXPECT_EQ(button.right - button.left, width);
    // A window too narrow or too low leaves the panes where they are.
    for (const char* frame : {"{0,0,240,400}", "{0,0,600,90}"}) {
        runOk(std::string("ModifyTrivex infoWindow=") + frame);
        const RECT after = rectOf(kObjectPane);
        EXPECT_TRUE(EqualRect(&after, &o)) << frame;
    }
}

TEST_F(InfoWindowTest, WindowsComeBackWhereTheyWere) {
    auto placeOf = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, static_cast<HWND>(vorn::clientWindow()),
                        reinterpret_cast<POINT*>(&r), 2);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    runOk("ModifyTrivex infoWindow={100,60,500,400}");
    ASSERT_EQ(placeOf(info), (std::vector<LONG>{100, 60, 500, 400}));
    // A group's window opens 20 pixels right of and below its parent's.
    runOk("AppendToTrivex group,name=inner");
    pump(300);
    command(kObjectPane, "inner", kEdit);
    HWND group = nullptr;
    for (HWND w = nullptr;
         (w = FindWindowExA(static_cast<HWND>(vorn::clientWindow()), w, "QV_TrivexInfo", nullptr));)
        if (w != info) group = w;
    ASSERT_TRUE(group);
    EXPECT_EQ(placeOf(group)[0], 120);
    EXPECT_EQ(placeOf(group)[1], 80);
    // Closed and shown again from the plot window's menu, a window stands
    // where it stood.
    constexpr int kShowInfoItem = 22, kPlotWindowMenu = 107;
    SendMessageA(info, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(info));
    module->sendMessage(
        MSG_MENU_ITEM,
        {static_cast<ZULItem>(vorn::installedMenuId(*module, kPlotWindowMenu)), kShowInfoItem});
    info = infoWindowOf("P");
    ASSERT_TRUE(info);
    EXPECT_EQ(placeOf(info)[0], 100);
    EXPECT_EQ(placeOf(info)[1], 60);
}

TEST_F(InfoWindowTest, PopupMenusGrayWhatHasNoTarget) {
    const struct {
        int pane;
        const char* row;  // "" below the rows
        const char* append;
        bool edit, remove, rename;  // enabled
        size_t count;
    } cases[] = {
        {kDisplayPane, "", "Append New Operation", false, false, false, 4},
        {kDisplayPane, "shift", "Append New Operation", true, true, true, 4},
        {kObjectPane, "", "Append New object", false, false, false, 5},
        {kObjectPane, "ball", "Append New object", true, true, true, 5},
        {kObjectPane, "ball>red", "Append New object", false, true, true, 5},
        {kAttributePane, "thick", "Append New Attribute", true, true, true, 4},
    };
    for (const auto& c : cases) {
        const std::vector<menuItem> items = rightClick(c.pane, c.row);
        ASSERT_EQ(items.size(), c.count) << c.pane << " " << c.row;
        EXPECT_EQ(items[0].text, c.append);
        EXPECT_EQ(items[1].text, "Edit item");
        EXPECT_EQ(items[1].grayed, !c.edit) << c.pane << " " << c.row;
        EXPECT_EQ(items[2].grayed, !c.remove) << c.pane << " " << c.row;
        EXPECT_EQ(items[3].grayed, !c.rename) << c.pane << " " << c.row;
        if (c.count == 5) {
            EXPECT_EQ(items[4].text, "Duplicate item");
            EXPECT_EQ(items[4].grayed, !c.remove);
        }
    }
    // The arrow above a pane's top-right corner opens the same menu.
    RECT r;
    GetWindowRect(pane(kObjectPane), &r);
    POINT arrow{r.right - 6, r.top - 6};
    ScreenToClient(info, &arrow);
    const std::vector<menuItem> items = menuOpenedBy(
        [&] { SendMessageA(info, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y)); });
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "Append New object");
    EXPECT_TRUE(items[1].grayed);
}

TEST_F(InfoWindowTest, DeletingARowChangesItsListOnly) {
    const struct {
        int pane;
        const char* row;
        WPARAM key;  // 0: the menu's Delete item
        const char* scene;
    } cases[] = {
        {kDisplayPane, "shift", VK_DELETE, "ball;red;crate; | ball(red;)crate() | red;thick;"},
        {kDisplayPane, "red", VK_BACK, "ball;crate;shift; | ball(red;)crate() | red;thick;"},
        {kDisplayPane, "shift", 0, "ball;red;crate; | ball(red;)crate() | red;thick;"},
        {kObjectPane, "ball>red", 0, "ball;red;crate;shift; | ball()crate() | red;thick;"},
        {kObjectPane, "ball", VK_DELETE, "red;crate;shift; | crate() | red;thick;"},
        {kAttributePane, "red", 0, "ball;crate;shift; | ball()crate() | thick;"},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        if (c.key)
            pressKey(c.pane, c.row, c.key);
        else
            command(c.pane, c.row, kDelete);
        EXPECT_EQ(scene(), c.scene) << c.pane << " " << c.row;
        EXPECT_EQ(panes(), c.scene) << c.pane << " " << c.row;
    }
}

TEST_F(InfoWindowTest, RenameTakesTheNameOnlyAtOK) {
    const struct {
        int pane;
        const char* row;
        const char* name;
        int button;
        const char* scene;
    } cases[] = {
        // Cancel keeps every name, whichever row asked.
        {kDisplayPane, "ball", "orb", 2, "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {kDisplayPane, "shift", "move", 2,
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {kObjectPane, "crate", "chest", 2,
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {kObjectPane, "ball>red", "rose", 2,
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {kAttributePane, "thick", "wide", 2,
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        // OK renames the item and whatever refers to it; an operation's
        // name is its entry's alone.
        {kObjectPane, "ball", "orb", 1, "orb;red;crate;shift; | orb(red;)crate() | red;thick;"},
        {kDisplayPane, "red", "rose", 1,
         "ball;rose;crate;shift; | ball(rose;)crate() | rose;thick;"},
        {kObjectPane, "ball>red", "rose", 1,
         "ball;rose;crate;shift; | ball(rose;)crate() | rose;thick;"},
        {kDisplayPane, "shift", "move", 1, "ball;red;crate;move; | ball(red;)crate() | red;thick;"},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        vorn::scriptDialogAnswer(answer({{kRenameField, c.name}}, c.button));
        command(c.pane, c.row, kRename);
        EXPECT_EQ(scene(), c.scene) << c.pane << " " << c.row << " " << c.button;
        EXPECT_EQ(panes(), c.scene) << c.pane << " " << c.row << " " << c.button;
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        EXPECT_EQ(vorn::seenDialogs()[0].title, "Rename");
    }
}

TEST_F(InfoWindowTest, AnObjectAndAnAttributeOfOneNameStaySeparate) {
    // An attribute may share an object's name: renaming or deleting the
    // object leaves the attribute, its entry and the objects that carry it.
    runOk("AppendToTrivex/D attribute=color={0,0,1,1},name=crate");
    runOk("ModifyTrivex applyAttribute=crate, object=ball");
    vorn::scriptDialogAnswer(answer({{kRenameField, "chest"}}, IDOK));
    command(kObjectPane, "crate", kRename);
    EXPECT_EQ(scene(), "ball;red;chest;shift;crate; | ball(red;crate;)chest() | red;thick;crate;");
    EXPECT_EQ(panes(), scene());
    command(kObjectPane, "chest", kDelete);
    EXPECT_EQ(scene(), "ball;red;shift;crate; | ball(red;crate;) | red;thick;crate;");
    EXPECT_EQ(panes(), scene());
}

TEST_F(InfoWindowTest, EditOpensTheRowsDialog) {
    const struct {
        const char* how;  // "menu" or "double click"
        int button;
        const char* scene;
    } cases[] = {
        {"menu", 2, "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {"double click", 2, "ball;red;crate;shift; | ball(red;)crate() | red;thick;"},
        {"menu", 1, "ball;red;chest;shift; | ball(red;)chest() | red;thick;"},
        {"double click", 1, "ball;red;chest;shift; | ball(red;)chest() | red;thick;"},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        vorn::scriptDialogAnswer(answer({{kBoxNameField, "chest"}}, c.button));
        if (std::string(c.how) == "menu") {
            command(kObjectPane, "crate", kEdit);
        } else {
            const POINT p = pointOf(kObjectPane, "crate");
            SendMessageA(pane(kObjectPane), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        }
        ASSERT_EQ(vorn::seenDialogs().size(), 1u) << c.how;
        EXPECT_EQ(vorn::seenDialogs()[0].title, "Box");
        EXPECT_EQ(scene(), c.scene) << c.how << " " << c.button;
        EXPECT_EQ(panes(), c.scene) << c.how << " " << c.button;
    }
}

// An item confirmed in its dialog from the info window is drawn changed at
// once, as a compile draws it: an object, and an attribute of an object's
// own set (which the object's compiled list holds), from either pane.
TEST_F(InfoWindowTest, AnEditedItemIsDrawnChangedAtOnce) {
    const struct {
        int pane;
        const char* row;
        Texts typed;
    } cases[] = {
        {kObjectPane, "ball", {{11, "0.9"}}},
        {kAttributePane, "red", {{11, "1"}}},
        {kObjectPane, "ball>red", {{12, "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (&c != &cases[0]) restart();
        runOk("ModifyTrivex EULER={-60,20,-30}");
        int width = 0, height = 0;
        const std::vector<unsigned char> before = windowFrame(width, height);
        ASSERT_GT(width, 0);
        vorn::scriptDialogAnswer(answer(c.typed));
        const POINT p = pointOf(c.pane, c.row);
        SendMessageA(pane(c.pane), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        const std::vector<unsigned char> edited = windowFrame(width, height);
        runOk("ModifyTrivex compile");
        const std::vector<unsigned char> compiled = windowFrame(width, height);
        EXPECT_GT(differingBytes(before, compiled), 1000u);
        EXPECT_EQ(differingBytes(edited, compiled), 0u);
    }
}

// A rename is followed whichever road made it: ModifyTrivex edit= on an
// attribute, on a display entry or on an object, the info window's Edit
// and Rename, and the commands that rename. What names the item takes the
// new name: the display entries, the objects' attribute sets, a colour
// scale that takes its colours from the object. So the window draws what
// it drew, the panes show the lists, and the macro it writes rebuilds the
// picture.
TEST_F(InfoWindowTest, ARenameOnEveryRoadKeepsThePicture) {
    // The roads: a ModifyTrivex line, or a command of a row's menu.
    auto modify = [this](std::string items) {
        return [this, line = "ModifyTrivex " + items] { EXPECT_EQ(run(line), 0) << line; };
    };
    auto menu = [this](int id, const char* row, UINT item) {
        return [this, id, row, item] { command(id, row, item); };
    };
    const struct {
        const char* from;
        const char* to;
        Texts typed;  // into the dialog that opens
        std::function<void()> road;
    } cases[] = {
        {"red", "crimson", {{14, "crimson"}}, modify("edit={attribute,red}")},
        {"red", "crimson", {{14, "crimson"}}, modify("edit={displayItem,red}")},
        {"surf", "land", {{10, "land"}}, modify("edit={displayItem,surf}")},
        {"ball", "orb", {{10, "orb"}}, modify("edit={displayItem,ball}")},
        {"surf", "land", {{10, "land"}}, modify("edit={object,surf}")},
        {"red", "crimson", {{14, "crimson"}}, menu(kAttributePane, "red", kEdit)},
        {"surf", "land", {{kRenameField, "land"}}, menu(kObjectPane, "surf", kRename)},
        {"red", "crimson", {{kRenameField, "crimson"}}, menu(kDisplayPane, "red", kRename)},
        {"red", "crimson", {}, modify("setAttributeName={red,crimson}")},
        {"surf", "land", {}, modify("setObjectName={surf,land}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + ", case " + std::to_string(&c - cases));
        if (&c != &cases[0]) restart();
        // Beside the fixture's ball, which carries red, and the entry red:
        // a surface, and a colour scale that takes its colours from it.
        runOk("Make/O/N=(12,12) hills = sin(p / 3) * cos(q / 4)");
        runOk("AppendToTrivex/D surface=hills,name=surf");
        runOk("ModifyTrivex ModifyObject=surf property={surfaceCTab,Grays}");
        runOk("AppendToTrivex/D colorScale=cs");
        runOk("ModifyTrivex ModifyObject=cs property={dependsOn,surf}");
        runOk("ModifyTrivex EULER={-60,20,-30}");
        pump(300);
        int width = 0, height = 0;
        const std::vector<unsigned char> before = windowFrame(width, height);
        ASSERT_GT(width, 0);
        const std::regex oldName(std::string("\\b") + c.from + "\\b");
        const std::string renamed = std::regex_replace(scene(), oldName, c.to);

        if (!c.typed.empty()) vorn::scriptDialogAnswer(answer(c.typed));
        c.road();
        pump(300);
        EXPECT_EQ(scene(), renamed);
        EXPECT_EQ(panes(), renamed);
        EXPECT_EQ(differingBytes(windowFrame(width, height), before), 0u);
        EXPECT_EQ(vorn::history().find("no object named"), std::string::npos) << vorn::history();

        // The window its macro rebuilds draws the same picture and writes the
        // same macro.
        const std::string macro = windowMacro("P");
        EXPECT_EQ(std::regex_search(macro, oldName), false) << macro;
        runOk("DoWindow/K P");
        runOk("Execute S_WindowMacro");
        pump(300);
        EXPECT_EQ(differingBytes(windowFrame(width, height), before), 0u) << macro;
        EXPECT_EQ(windowMacro("P"), macro);
        EXPECT_EQ(vorn::history().find("no object named"), std::string::npos) << vorn::history();
    }
    // The picture shows the colour scale's source: without it the scale
    // draws its own colours.
    int width = 0, height = 0;
    const std::vector<unsigned char> shown = windowFrame(width, height);
    runOk("ModifyTrivex ModifyObject=cs property={dependsOn,nobody}");
    EXPECT_GT(differingBytes(windowFrame(width, height), shown), 0u);
}

TEST_F(InfoWindowTest, DuplicateItemCopiesTheObjectUnderANewName) {
    constexpr UINT kDuplicateItem = 56;
    command(kObjectPane, "crate", kDuplicateItem);
    pump(300);
    const std::string names = objectNames();
    ASSERT_EQ(std::count(names.begin(), names.end(), ';'), 3) << names;
    const std::string copy = names.substr(std::string("ball;crate;").size());
    EXPECT_NE(copy, "crate;");
    // The copy is a box of the same size.
    runOk("GetTrivex objectList");
    const std::string list = strVar("S_trivexObjectList");
    const std::string name = copy.substr(0, copy.size() - 1);
    EXPECT_NE(list.find("box={1,1,1},name=" + name), std::string::npos) << list;
    EXPECT_EQ(panes(), scene());
}

// A duplicate of an object of the window lands in the window even while
// the user's commands address a group, which stays their current group.
TEST_F(InfoWindowTest, DuplicateLandsBesideItsSourceWhateverGroupIsCurrent) {
    constexpr UINT kDuplicateItem = 56;
    runOk("AppendToTrivex group,name=inner");
    runOk("ModifyTrivex currentGroupObject=\"inner\"");
    pump(300);
    command(kObjectPane, "crate", kDuplicateItem);
    pump(300);
    runOk("GetTrivex curGroup");
    EXPECT_EQ(strVar("S_GroupName"), "inner");
    EXPECT_EQ(objectNames(), "");
    runOk("ModifyTrivex currentGroupObject=\"\"");
    const std::string names = objectNames();
    ASSERT_EQ(std::count(names.begin(), names.end(), ';'), 4) << names;
    EXPECT_EQ(names.rfind("ball;crate;inner;", 0), 0u) << names;
}

TEST_F(InfoWindowTest, AppendNewMakesAnItemOnlyAtOK) {
    const struct {
        int pane;
        UINT kind;  // the Append New submenu's item
        const char* dialog;
        int button;
        size_t display, objects, attributes;  // counts afterwards
    } cases[] = {
        {kObjectPane, 115, "Box", IDOK, 4, 3, 2},
        {kObjectPane, 115, "Box", IDCANCEL, 4, 2, 2},
        {kAttributePane, 201, "Color", IDOK, 4, 2, 3},
        {kAttributePane, 201, "Color", IDCANCEL, 4, 2, 2},
        {kDisplayPane, 301, "Translate", IDOK, 5, 2, 2},
    };
    auto count = [](const std::string& names) {
        return static_cast<size_t>(std::count(names.begin(), names.end(), ';'));
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        vorn::scriptDialogAnswer(answer({}, c.button));
        // The kind is chosen from the menu opened below the rows.
        command(c.pane, "", c.kind);
        pump(300);
        ASSERT_EQ(vorn::seenDialogs().size(), 1u) << c.kind;
        EXPECT_EQ(vorn::seenDialogs()[0].title, c.dialog);
        EXPECT_EQ(count(displayNames()), c.display) << c.kind << " " << c.button;
        EXPECT_EQ(count(objectNames()), c.objects) << c.kind << " " << c.button;
        EXPECT_EQ(count(attributeNames()), c.attributes) << c.kind << " " << c.button;
        EXPECT_EQ(panes(), scene()) << c.kind << " " << c.button;
    }
}

TEST_F(InfoWindowTest, DragsShowMoveAndGiveAttributes) {
    const struct {
        int from;
        const char* row;
        int to;
        const char* onto;  // "" below the rows
        const char* scene;
        int beeps;
        bool alt = false;  // held at the drop
    } cases[] = {
        // Within the display list an entry moves before the row it is
        // dropped on, or to the end below the rows; with Alt it is copied.
        {kDisplayPane, "shift", kDisplayPane, "ball",
         "shift;ball;red;crate; | ball(red;)crate() | red;thick;", 0},
        {kDisplayPane, "ball", kDisplayPane, "",
         "red;crate;shift;ball; | ball(red;)crate() | red;thick;", 0},
        {kDisplayPane, "shift", kDisplayPane, "ball",
         "shift;ball;red;crate;shift; | ball(red;)crate() | red;thick;", 0, true},
        // Objects and attributes get an entry of their own.
        {kObjectPane, "crate", kDisplayPane, "red",
         "ball;crate;red;crate;shift; | ball(red;)crate() | red;thick;", 0},
        {kAttributePane, "thick", kDisplayPane, "",
         "ball;red;crate;shift;thick; | ball(red;)crate() | red;thick;", 0},
        // An attribute dropped on an object is given to it ...
        {kAttributePane, "thick", kObjectPane, "crate",
         "ball;red;crate;shift; | ball(red;)crate(thick;) | red;thick;", 0},
        // ... anywhere else it beeps and changes nothing.
        {kAttributePane, "thick", kAttributePane, "red",
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;", 1},
        {kObjectPane, "crate", kObjectPane, "ball",
         "ball;red;crate;shift; | ball(red;)crate() | red;thick;", 1},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        beepCounter counter("trivex.zul");
        ASSERT_TRUE(counter.installed());
        if (c.alt) pressAlt(true);
        drag(c.from, c.row, c.to, c.onto);
        if (c.alt) pressAlt(false);
        pump(300);
        EXPECT_EQ(scene(), c.scene) << c.row << " onto " << c.onto;
        EXPECT_EQ(panes(), c.scene) << c.row << " onto " << c.onto;
        EXPECT_EQ(beeps, c.beeps) << c.row << " onto " << c.onto;
        // The drag has let the mouse go, and no row stays selected.
        EXPECT_EQ(GetCapture(), nullptr);
        for (int id : {kDisplayPane, kObjectPane, kAttributePane})
            EXPECT_EQ(treeItem(pane(id), nullptr, TVGN_CARET), nullptr) << id;
    }
}

// Clear List empties its list after OK and fills the panes anew from what
// the lists hold: display entries and objects' attribute names that name
// no item go, those of the cleared items and those named before their item
// came (here the entry "later", the name "gone" of crate). The clear
// keywords keep them (MacroAgreesTest, SavedSceneTest).
TEST_F(InfoWindowTest, ClearListEmptiesAListOnlyAfterOK) {
    const struct {
        int button;
        int answer;
        const char* scene;
    } cases[] = {
        {kClearDisplay, IDCANCEL,
         "ball;red;crate;shift;later; | ball(red;)crate(gone;) | red;thick;"},
        {kClearObjects, IDCANCEL,
         "ball;red;crate;shift;later; | ball(red;)crate(gone;) | red;thick;"},
        {kClearAttributes, IDCANCEL,
         "ball;red;crate;shift;later; | ball(red;)crate(gone;) | red;thick;"},
        {kClearDisplay, IDOK, " | ball(red;)crate() | red;thick;"},
        {kClearObjects, IDOK, "red;shift; |  | red;thick;"},
        {kClearAttributes, IDOK, "ball;crate;shift; | ball()crate() | "},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        runOk("ModifyTrivex object=later, setObjectAttribute={crate,gone}");
        vorn::scriptDialogAnswer(answer({}, c.answer));
        SendMessageA(info, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(info, c.button)));
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        EXPECT_EQ(vorn::seenDialogs()[0].title, "Deleting Items");
        EXPECT_EQ(vorn::seenDialogs()[0].message, "Delete all items in this list?");
        EXPECT_EQ(scene(), c.scene) << c.button << " " << c.answer;
        EXPECT_EQ(panes(), c.scene) << c.button << " " << c.answer;
    }
}

TEST_F(InfoWindowTest, DuplicateCommandCopiesTheSelectedRow) {
    const struct {
        int pane;
        const char* row;
        bool enabled;  // and a copy made
    } cases[] = {
        {kDisplayPane, "shift", true},
        {kDisplayPane, "ball", false},
        {kObjectPane, "ball>red", false},
    };
    auto translations = [this] {
        runOk("GetTrivex displayList");
        const std::string list = strVar("S_DisplayList");
        int n = 0;
        for (size_t at = 0;
             (at = list.find("operation=translate, data={1,0,0}", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) restart();
        const std::string before = scene();
        SendMessageA(pane(c.pane), TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(row(c.pane, c.row)));
        BringWindowToTop(info);
        module->sendMessage(kMessageMenuEnable);
        const auto item = vorn::windowCommandItem(kMessageDuplicate);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->enabled, c.enabled) << c.row;
        module->sendMessage(kMessageDuplicate, {reinterpret_cast<ZULItem>(info)});
        EXPECT_EQ(translations(), c.enabled ? 2 : 1) << c.row;
        if (!c.enabled) {
            EXPECT_EQ(scene(), before) << c.row;
        }
        EXPECT_EQ(panes(), scene()) << c.row;
    }
}

// Vorn's duplicate command on a selected object appends a copy of it under
// a new name of its kind, settings and all; a group object is not copied.
TEST_F(InfoWindowTest, DuplicateCommandCopiesTheSelectedObject) {
    runOk("ModifyTrivex ModifyObject=crate, property={calcNormals,1}");
    runOk("AppendToTrivex group,name=inner");
    pump(300);
    for (const char* selected : {"crate", "inner"}) {
        SendMessageA(pane(kObjectPane), TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(row(kObjectPane, selected)));
        BringWindowToTop(info);
        module->sendMessage(kMessageDuplicate, {reinterpret_cast<ZULItem>(info)});
    }
    EXPECT_EQ(objectNames(), "ball;crate;inner;box0;");
    runOk("GetTrivex objectList");
    const std::string list = strVar("S_trivexObjectList");
    EXPECT_NE(list.find("box={1,1,1},name=box0"), std::string::npos) << list;
    EXPECT_NE(list.find("modifyObject=box0 property={calcNormals,1}"), std::string::npos) << list;
    EXPECT_EQ(panes(), scene());
}

TEST_F(InfoWindowTest, ActivationShowsTheOwnersPlotWindow) {
    // P's info window, or the info window of a group of P (opened by
    // editing the group's row), is activated while Q is the window
    // commands act on: P's plot window comes back, Q's stays as it is.
    for (bool group : {false, true}) {
        if (group) restart();
        HWND activated = info;
        if (group) {
            runOk("AppendToTrivex group,name=inner");
            pump(300);
            command(kObjectPane, "inner", kEdit);
            activated = FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr,
                                      "QV_TrivexInfo", nullptr);
            if (activated == info)
                activated = FindWindowExA(static_cast<HWND>(vorn::clientWindow()), info,
                                          "QV_TrivexInfo", nullptr);
            ASSERT_TRUE(activated && activated != info);
            char title[64] = "";
            GetWindowTextA(activated, title, sizeof title);
            EXPECT_NE(std::string(title).find("inner"), std::string::npos) << title;
        }
        runOk("NewTrivex/N=Q");
        HWND p = windowNamed("P"), q = windowNamed("Q");
        ShowWindow(p, SW_HIDE);
        ShowWindow(q, SW_HIDE);
        SendMessageA(static_cast<HWND>(vorn::clientWindow()), WM_MDIACTIVATE,
                     reinterpret_cast<WPARAM>(activated), 0);
        EXPECT_TRUE(GetWindowLongA(p, GWL_STYLE) & WS_VISIBLE) << group;
        EXPECT_FALSE(GetWindowLongA(q, GWL_STYLE) & WS_VISIBLE) << group;
    }
}

}  // namespace
