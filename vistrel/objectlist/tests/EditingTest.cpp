// The object list changing the host's data: names edited in place, rows
// dropped on folders, the selection deleted, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistreltest {
namespace {

class EditingTest : public ObjectListTest {
protected:
    // A name typed into a row's label: a click on the selected row's text,
    // the double-click time passing, the edit field, Enter.
    void rename(const std::string& row, const std::string& name) {
        ShownFrame shown;  // the edit field needs the keyboard focus
        ObjectListTest::click(rowOf(row));
        ObjectListTest::click(rowOf(row));
        vorn::advanceClock(120);
        idle();
        HWND edit = reinterpret_cast<HWND>(SendMessageA(tree(), TVM_GETEDITCONTROL, 0, 0));
        ASSERT_TRUE(edit) << "no edit of " << row;
        SetWindowTextA(edit, name.c_str());
        SendMessageA(tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
        vorn::useRealClock();
        idle();
    }
    // The open edit field of a row's name; none when no edit is open.
    static HWND editField() {
        return reinterpret_cast<HWND>(SendMessageA(tree(), TVM_GETEDITCONTROL, 0, 0));
    }
    static std::string textOfWindow(HWND w) {
        char text[256] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // A name edit opened on a row as the user opens it: a click on the
    // selected row's text, then the double-click time passing.
    void openEdit(const std::string& row) {
        ObjectListTest::click(rowOf(row));
        ObjectListTest::click(rowOf(row));
        vorn::advanceClock(120);
        idle();
        vorn::useRealClock();
    }
    // A name typed over the edit field's text, key by key, then Enter.
    static void typeAndEnter(HWND edit, const std::string& name) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (char c : name) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    }
};

TEST_F(EditingTest, ANameTooLongIsCutToThirtyOneCharacters) {
    makeWave("a", {1});
    openBrowser();
    vorn::clearHistory();
    rename("a", std::string(40, 'n'));
    EXPECT_NE(vorn::history().find("Name too long -- truncating to maximum length\r"),
              std::string::npos);
    EXPECT_TRUE(findWave(std::string(31, 'n')));
    EXPECT_FALSE(findWave("a"));
    // Only the case changes: renamed without a conflict question.
    rename(std::string(31, 'n'), std::string(31, 'N'));
    ASSERT_TRUE(findWave(std::string(31, 'n')));
    EXPECT_EQ(findWave(std::string(31, 'n'))->name, std::string(31, 'N'));
}

// A name taken in the row's folder, by an object of the row's kind or of
// another, ends the edit without a rename and without a message; a free
// name renames.
TEST_F(EditingTest, ANameTakenInTheFolderEndsTheEditWithoutARename) {
    makeWave("a", {1});
    makeWave("b", {2});
    runOk("Variable v = 3");
    const vorn::data::Wave* a = findWave("a");
    const vorn::data::Wave* b = findWave("b");
    openBrowser();
    const struct {
        const char* name;
        bool renamed;
    } cases[] = {{"b", false}, {"v", false}, {"c", true}};
    // Each edit begins only when the one before it has ended.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::clearHistory();
        vorn::clearDialogScript();
        rename("a", c.name);
        EXPECT_EQ(findWave("a") == nullptr, c.renamed);
        if (c.renamed) {
            EXPECT_EQ(findWave(c.name), a);
        }
        EXPECT_FALSE(SendMessageA(tree(), TVM_GETEDITCONTROL, 0, 0)) << "the edit is open";
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        EXPECT_EQ(vorn::history(), "");
        // The row is selected again, and what a selection enables is
        // enabled: Delete, Exec. Cmd, Save Copy.
        EXPECT_EQ(selection(0), std::string("root:") + (c.renamed ? c.name : "a"));
        for (int button : {18, 16, 40})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(browser(), button))) << button;
    }
    EXPECT_EQ(findWave("b"), b);
    EXPECT_TRUE(vorn::data::findNumVar(vorn::data::root(), "v"));
}

// A name the host refuses for the row's kind (a colon in a wave's name, a
// blank in a variable's): the row keeps its old name and the edit opens on
// it again, where a correct name then renames; every edit after it works.
// A click on another row before the edit has opened again gives it up.
TEST_F(EditingTest, ARefusedNameOpensTheEditAgainForACorrectOne) {
    makeWave("a", {1});
    runOk("Variable v = 3");
    runOk("Variable u = 4");
    openBrowser();
    ShownFrame shown;
    const struct {
        const char* row;
        const char* refused;
        const char* corrected;  // null: another row is clicked instead
    } cases[] = {
        {"a", "a:b", "ab"},
        {"v", "my var", "my_var"},
        {"u", "u u", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        vorn::clearHistory();
        vorn::clearDialogScript();
        openEdit(c.row);
        ASSERT_TRUE(editField()) << "no edit of " << c.row;
        const HTREEITEM item = rowItem(rowOf(c.row));
        typeAndEnter(editField(), c.refused);
        EXPECT_EQ(textOf(item), c.row);
        if (!c.corrected) {
            ObjectListTest::click(rowOf("root"));
            idle();
            EXPECT_FALSE(editField()) << "the given-up edit opened again";
            EXPECT_EQ(textOf(item), c.row);
            continue;
        }
        idle();
        HWND edit = editField();
        ASSERT_TRUE(edit) << "the edit did not open again";
        EXPECT_EQ(textOfWindow(edit), c.row);
        EXPECT_EQ(textOf(item), c.row);
        typeAndEnter(edit, c.corrected);
        idle();
        EXPECT_FALSE(editField());
        EXPECT_EQ(print(std::string("exists(\"") + c.row + "\")").text, "0");
        EXPECT_NE(print(std::string("exists(\"") + c.corrected + "\")").text, "0");
        EXPECT_EQ(alerts(), std::vector<std::string>{});
    }
    // The next edit after them all renames.
    rename("u", "u2");
    EXPECT_EQ(print("u2").text, "4");
}

// A press on a selected row that becomes a drag is no click on it: after
// the drop no name edit opens, however long the wait. (Folder G dropped on
// F leaves F's row under the cursor.)
TEST_F(EditingTest, ADragOfASelectedRowOpensNoNameEdit) {
    runOk("NewDataFolder/O F");
    runOk("NewDataFolder/O G");
    openBrowser();
    ShownFrame shown;
    ObjectListTest::click(rowOf("G"));
    drag("G", "F");
    for (int ticks : {0, 120}) {
        vorn::advanceClock(static_cast<uint32_t>(ticks));
        idle();
    }
    vorn::useRealClock();
    EXPECT_FALSE(editField()) << "an edit opened on " << textOfWindow(editField());
    EXPECT_TRUE(vorn::data::findFolderByPath(vorn::data::root(), "F:G", nullptr));
}

// A click on a selected row's name and the cursor moved on before the
// double-click time has passed (the clock stands still): the edit opens on
// the clicked row wherever the cursor went, and what is typed renames it.
// Waiting out the double-click time without a move does the same.
TEST_F(EditingTest, AClickThenAMoveEditsTheClickedRow) {
    makeWave("a", {1});
    makeWave("b", {2});
    const vorn::data::Wave* a = findWave("a");
    openBrowser();
    ShownFrame shown;
    const auto below = [] {
        const RECT last = textRect(rowOf("b"));
        return POINT{last.left + 3, last.bottom + 2 * (last.bottom - last.top)};
    };
    const struct {
        const char* what;
        POINT (*to)();
        uint32_t ticks;
    } cases[] = {
        {"onto the next row", [] { return onText(rowOf("b")); }, 0},
        {"onto the root row", [] { return onText(rowOf("root")); }, 0},
        {"below the rows", below, 0},
        {"nowhere, waiting", nullptr, 120},
    };
    std::string name = "a";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t clicked = rowOf(name);
        const HTREEITEM item = rowItem(clicked);
        vorn::setClock(1000);
        ObjectListTest::click(clicked);
        ObjectListTest::click(clicked);
        if (c.to) {
            POINT p = c.to();
            ClientToScreen(tree(), &p);
            SetCursorPos(p.x, p.y);
        }
        vorn::advanceClock(c.ticks);
        idle();
        vorn::useRealClock();
        HWND edit = editField();
        ASSERT_TRUE(edit) << "no edit opened";
        EXPECT_EQ(textOfWindow(edit), name);
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_CARET, 0)),
                  item);
        const std::string renamed = name + "1";
        typeAndEnter(edit, renamed);
        idle();
        EXPECT_FALSE(editField());
        EXPECT_EQ(findWave(renamed), a) << "typed into the edit, " << renamed << " is lost";
        name = a->name;
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"root", name, "b"}));
}

// Edit > "Undo name editing" while a name is typed: the edit field shows
// the name as it was when the edit began, Enter then keeps that name, and
// a name typed after the Undo renames.
TEST_F(EditingTest, UndoNameEditingShowsTheNameTheEditBeganWith) {
    makeWave("a", {1});
    makeWave("c", {2});
    openBrowser();
    ShownFrame shown;
    const auto typeInto = [](HWND edit, const std::string& text) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    };
    const auto undo = [] {
        ASSERT_TRUE(vorn::openMenu(vorn::hostMenu(vorn::HOST_MENU_EDIT)));
        EXPECT_EQ(vorn::windowCommandItem(521)->text, "Undo name editing");
        ASSERT_TRUE(vorn::chooseHostMenuItem(vorn::HOST_MENU_EDIT, 1));
    };
    const struct {
        const char* row;
        const char* typed;  // before the Undo
        const char* after;  // typed after the Undo; null: Enter alone
        const char* name;   // the wave's name then
    } cases[] = {{"a", "x1", nullptr, "a"}, {"c", "x2", "d", "d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        openEdit(c.row);
        ASSERT_TRUE(editField());
        typeInto(editField(), c.typed);
        undo();
        HWND edit = editField();
        ASSERT_TRUE(edit) << "the Undo ended the edit";
        EXPECT_EQ(textOfWindow(edit), c.row);
        if (c.after) typeInto(edit, c.after);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        idle();
        EXPECT_FALSE(editField());
        EXPECT_FALSE(findWave(c.typed)) << "renamed to the undone text";
        EXPECT_TRUE(findWave(c.name));
    }
}

TEST_F(EditingTest, TheRootRowKeepsItsLabelWhileANameIsEdited) {
    makeWave("a", {1});
    openBrowser();
    ShownFrame shown;
    // The dark pixels of the root row's label as the control draws it.
    const auto rootLabelInk = [] {
        RedrawWindow(tree(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const RECT r = textRect(0);
        const Pixels pixels(tree());
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = pixels.at(x, y);
                dark += c != CLR_INVALID && GetRValue(c) < 100 && GetGValue(c) < 100 &&
                        GetBValue(c) < 100;
            }
        return dark;
    };
    const int before = rootLabelInk();
    ASSERT_GT(before, 10);
    ObjectListTest::click(rowOf("a"));
    ObjectListTest::click(rowOf("a"));
    vorn::advanceClock(120);
    idle();
    ASSERT_TRUE(SendMessageA(tree(), TVM_GETEDITCONTROL, 0, 0));
    EXPECT_EQ(rootLabelInk(), before);
    EXPECT_EQ(markedRows(), std::vector<int>{1}) << "the browser's selection stays";
    SendMessageA(tree(), TVM_ENDEDITLABELNOW, TRUE, 0);
    vorn::useRealClock();
    idle();
    EXPECT_TRUE(findWave("a"));
}

TEST_F(EditingTest, DropsThatCannotWorkAreRefused) {
    makeWave("a", {1});
    runOk("NewDataFolder/O/S A");
    runOk("NewDataFolder/O B");
    runOk("SetDataFolder root:");
    openBrowser();
    ASSERT_EQ(run("ModifyBrowser EXPANDALL"), 0);
    const struct {
        const char* selected;
        const char* dragged;
        const char* onto;
        const char* alert;
    } cases[] = {
        {"root:a;", "a", "root", "Browser Error: could not move a data object onto itself"},
        {"root:A;", "A", "B",
         "Browser Error: could not move a data folder into one of its descendants"},
    };
    for (const auto& c : cases) {
        ObjectListTest::click(rowOf(c.dragged));
        vorn::clearDialogScript();
        drag(c.dragged, c.onto);
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert}) << c.dragged;
    }
    EXPECT_TRUE(findWave("a"));
}

TEST_F(EditingTest, ReplacingAsksOnceMovesEveryRowAndKeepsANamesakeWhenAMoveFails) {
    using vorn::data::Folder;
    auto folder = [](const std::string& path) {
        return vorn::data::findFolderByPath(vorn::data::root(), path, nullptr);
    };
    makeWave("a", {1});
    runOk("NewDataFolder/O/S G");
    makeWave("moved", {1});
    runOk("SetDataFolder root:");
    runOk("NewDataFolder/O H");
    runOk("NewDataFolder/O/S F");
    runOk("NewDataFolder/O G");
    runOk("Variable a = 5");
    runOk("SetDataFolder root:");
    openBrowser();

    // No: nothing moves.
    ObjectListTest::click(rowOf("G"));
    vorn::scriptDialogAnswer({.button = IDNO});
    drag("G", "F");
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
    EXPECT_EQ(vorn::seenDialogs()[0].title, "Browser Alert");
    EXPECT_TRUE(folder("G"));

    // Yes with two folders, the first colliding: both move, and the moved
    // G replaces the one that was there.
    {
        HeldKeys ctrl{VK_CONTROL};
        ObjectListTest::click(rowOf("H"));
    }
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer({.button = IDYES});
    drag("G", "F");
    idle();
    EXPECT_FALSE(folder("G"));
    EXPECT_FALSE(folder("H"));
    ASSERT_TRUE(folder("F:G"));
    EXPECT_TRUE(vorn::data::findWave(*folder("F:G"), "moved"));
    EXPECT_TRUE(folder("F:H"));

    // Yes, but the wave cannot move (it is locked): the variable it was to
    // replace keeps its name and value.
    vorn::data::findWave(vorn::data::root(), "a")->locked = true;
    ObjectListTest::click(rowOf("a"));
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer({.button = IDYES});
    vorn::scriptDialogAnswer({});  // the error
    drag("a", "F");
    ASSERT_GE(vorn::seenDialogs().size(), 1u);
    EXPECT_EQ(vorn::seenDialogs()[0].title, "Browser Alert");
    const vorn::data::NumVar* kept = vorn::data::findNumVar(*folder("F"), "a");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->re, 5);
    EXPECT_TRUE(findWave("a"));
    vorn::data::findWave(vorn::data::root(), "a")->locked = false;
}

// Root's variable vv dragged onto the row of folder F, which holds a
// namesake of the same kind or of another: one question for the drop; No
// changes nothing, Yes replaces the namesake with the dragged variable,
// moved or, with Alt held, copied.
TEST_F(EditingTest, ADropOntoANamesakeAsksOnceAndYesReplacesIt) {
    const std::string question =
        "Item(s) by the same name already exist in this location.  Do you want to replace them "
        "with the ones you are moving?";
    runOk("NewDataFolder/O F");
    openBrowser();
    ASSERT_EQ(modify("EXPANDALL"), 0);
    const struct {
        const char* label;
        const char* namesake;  // made in F
        bool alt;
        int answer;
        bool replaced;
    } cases[] = {
        {"same kind, Yes", "Variable vv = 2", false, IDYES, true},
        {"same kind, No", "Variable vv = 2", false, IDNO, false},
        {"other kind, Yes", "String vv = \"two\"", false, IDYES, true},
        {"other kind, No", "String vv = \"two\"", false, IDNO, false},
        {"same kind, Alt copy, Yes", "Variable vv = 2", true, IDYES, true},
        {"same kind, Alt copy, No", "Variable vv = 2", true, IDNO, false},
        {"other kind, Alt copy, Yes", "String vv = \"two\"", true, IDYES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        runOk("SetDataFolder root:F");
        run("KillVariables/Z vv");
        run("KillStrings/Z vv");
        runOk(c.namesake);
        runOk("SetDataFolder root:");
        run("KillVariables/Z vv");
        runOk("Variable vv = 1");
        idle();
        ObjectListTest::click(rowOf("vv"));
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer({.button = c.answer});
        if (c.alt) {
            HeldKeys alt{VK_MENU};
            drag("vv", "F");
        } else {
            drag("vv", "F");
        }
        idle();
        EXPECT_EQ(alerts(), std::vector<std::string>{question});
        for (const vorn::SeenDialog& d : vorn::seenDialogs()) EXPECT_EQ(d.title, "Browser Alert");
        vorn::data::Folder& f = *vorn::data::findFolderByPath(vorn::data::root(), "F", nullptr);
        const bool moved = c.replaced && !c.alt;
        const vorn::data::NumVar* left = vorn::data::findNumVar(vorn::data::root(), "vv");
        EXPECT_EQ(left == nullptr, moved);
        if (left) {
            EXPECT_EQ(left->re, 1);
        }
        // F holds one vv: the dragged one or the namesake as it was.
        int32_t count = 0;
        for (int32_t kind :
             {vorn::data::KIND_WAVE, vorn::data::KIND_NUMVAR, vorn::data::KIND_STRVAR})
            count += vorn::data::countObjects(f, kind);
        EXPECT_EQ(count, 1);
        const vorn::data::NumVar* there = vorn::data::findNumVar(f, "vv");
        ASSERT_TRUE(there || !c.replaced);
        if (c.replaced) {
            EXPECT_EQ(there->re, 1);
        } else if (there) {
            EXPECT_EQ(there->re, 2);
        } else {
            const vorn::data::StrVar* kept = vorn::data::findStrVar(f, "vv");
            ASSERT_TRUE(kept);
            EXPECT_EQ(vorn::data::strVarText(*kept), "two");
        }
    }
}

TEST_F(EditingTest, DeletingAsksByKindAndKeepsWhatIsInUse) {
    makeWave("a", {1});
    runOk("NewDataFolder/O f1");
    runOk("NewDataFolder/O f2");
    runOk("Display a");
    openBrowser();
    constexpr int kDeleteButton = 18;
    const struct {
        std::vector<std::string> selected;
        const char* question;
    } cases[] = {
        {{"root:f1", "root:f2"}, "2 data folders are to be deleted"},
        {{"root:a"}, "1 waves, 0 variables and 0 strings are to be deleted"},
    };
    for (const auto& c : cases) {
        ObjectListTest::click(rowOf("a"));
        {
            HeldKeys ctrl{VK_CONTROL};
            ObjectListTest::click(rowOf("a"));
        }
        select(c.selected);
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer({.button = IDCANCEL});
        SendMessageA(browser(), WM_COMMAND, kDeleteButton, 0);
        ASSERT_FALSE(vorn::seenDialogs().empty());
        EXPECT_EQ(vorn::seenDialogs()[0].message, c.question);
    }
    // Confirmed: the wave shown in a graph cannot go and stays selected.
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer({});
    vorn::scriptDialogAnswer({});
    SendMessageA(browser(), WM_COMMAND, kDeleteButton, 0);
    EXPECT_EQ(alerts().back(), "1 object(s) could not be deleted because they are in use.");
    EXPECT_TRUE(findWave("a"));
    EXPECT_EQ(selection(0), "root:a");
    // Objects and folders together: the question names both.
    select({"root:f1"});
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer({.button = IDCANCEL});
    SendMessageA(browser(), WM_COMMAND, kDeleteButton, 0);
    ASSERT_FALSE(vorn::seenDialogs().empty());
    EXPECT_EQ(vorn::seenDialogs()[0].message,
              "1 waves, 0 variables, 0 strings and 1 data folder are to be deleted");
}

TEST_F(EditingTest, SaveExpandedFoldersListsThem) {
    runOk("NewDataFolder/O a");
    runOk("NewDataFolder/O b");
    openBrowser();
    ASSERT_EQ(run("ModifyBrowser EXPAND=1"), 0);
    ASSERT_EQ(run("ModifyBrowser SAVEEXPANDEDFOLDERS"), 0);
    const vorn::data::Wave* w = findWave("DB_FolderReference");
    ASSERT_TRUE(w);
    EXPECT_EQ(waveType("DB_FolderReference"), 0);
    const Printed p0 = print("DB_FolderReference[0]");
    const Printed p1 = print("DB_FolderReference[1]");
    EXPECT_EQ(p0.text, "");
    EXPECT_EQ(p1.text, "root:a");
}

}  // namespace
}  // namespace vistreltest
