// Dialog controls, pop-up menus and alerts through the library inside the
// probe module, on a dialog that each test makes from an in-memory template.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorn;

// Control IDs of the test dialog.
enum {
    // The three radio buttons need consecutive IDs: the tests reach them as kRadio1 + i, and the
    // library gets just the first and last of the range.
    kRadio1 = 10,
    kRadio2 = 11,
    kRadio3 = 12,
    kEdit = 100,
    kOtherEdit = 101,
    kPushButton = 102,
    kCheckBox = 200,
    kTriState = 201,
    kDropList = 300,
    kDropDown = 301,
    kSimpleCombo = 302,
    kListBox = 303,
    kStatic = 304,
    // No control has this ID or the two after it; the test of missing items uses all three as a
    // radio range.
    kMissing = 999,
};

// Class atoms of the dialog template.
enum : WORD {
    // Windows reserves these numbers for its built-in control classes. In an item record they
    // follow a 0xFFFF word.
    kButton = 0x80,
    kEditClass = 0x81,
    kStaticClass = 0x82,
    kListBoxClass = 0x83,
    kComboClass = 0x85
};

// A dialog template assembled in memory: the header, then one item record
// per control, each on a 4-byte boundary.
class DialogTemplate {
public:
    // Writes the header in the fixed order that Windows expects. A style with DS_SETFONT would
    // also need a font size and name after the title; none are written, so that style must not be
    // passed.
    DialogTemplate(DWORD style, const char* title) {
        put32(style);
        put32(0);  // extended style
        // The position is kept as an index because the vector moves its memory as it grows. The
        // count starts at 0 and goes up with each add().
        countAt_ = words_.size();
        words_.push_back(0);
        for (WORD v : {0, 0, 280, 180}) words_.push_back(v);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class
        putText(title);
    }

    // Appends one control and counts it in the header. Coordinates are in dialog units, and each
    // control becomes a visible child window whatever style is passed.
    void add(WORD classAtom, DWORD style, short x, short y, short cx, short cy, WORD id,
             const char* text = "") {
        // A word has two bytes, so an odd number of words means that one is missing to the 4-byte
        // boundary. With the title "Controls" the header has 20 words and needs no padding; the
        // first edit control adds 13, so the second one is preceded by a padding word.
        if (words_.size() % 2) words_.push_back(0);
        put32(style | WS_CHILD | WS_VISIBLE);
        put32(0);
        for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
        words_.push_back(id);
        // Tells Windows that the next word is a class atom and not the first character of a class
        // name.
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        putText(text);
        words_.push_back(0);  // no creation data
        ++words_[countAt_];
        // Kept as edges, not as a size: kEdit at 10, 10 with 120 by 14 units becomes left 10, top
        // 10, right 130, bottom 24.
        units_[id] = RECT{x, y, x + cx, y + cy};
    }

    // Points into the vector, so it is good only until the next add().
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
    // The item's rectangle in dialog units.
    RECT units(int id) const { return units_.at(id); }

private:
    // The low word goes first, as a DWORD lies in memory on Windows.
    void put32(DWORD v) {
        words_.push_back(LOWORD(v));
        words_.push_back(HIWORD(v));
    }
    // Widens each character by itself, with no code page conversion, so the texts must be plain
    // ASCII. The closing zero is written for an empty text too.
    void putText(const char* text) {
        for (const char* c = text; *c; ++c) words_.push_back(static_cast<WORD>(*c));
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    size_t countAt_ = 0;
    // Lets a test compute where a control should be without asking the library; at() throws for an
    // ID that was not added.
    std::map<int, RECT> units_;
};

// The probe's setting-text flag as the test dialog saw it at each change of
// an edit control's text.
int* settingFlag = nullptr;
// A global because the dialog procedure has no access to the fixture. SetUp empties it for each
// test.
std::vector<int> flagAtTextChange;

// Windows sends EN_CHANGE while the text is being set, before the setting call returns, so the
// value noted is the one in force during the change. With settingFlag null nothing is noted, as
// while the dialog is being created.
INT_PTR CALLBACK testDialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && settingFlag)
        flagAtTextChange.push_back(*settingFlag);
    return FALSE;
}

DialogTemplate makeTemplate() {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE, "Controls");
    t.add(kEditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 120, 14, kEdit);
    // A second edit control, so that the focus has somewhere else to be before SelectItemText
    // moves it.
    t.add(kEditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 30, 120, 14, kOtherEdit);
    t.add(kButton, BS_PUSHBUTTON, 140, 10, 50, 14, kPushButton, "Do It");
    t.add(kButton, BS_AUTOCHECKBOX, 140, 30, 80, 10, kCheckBox, "Check");
    t.add(kButton, BS_AUTO3STATE, 140, 45, 80, 10, kTriState, "Maybe");
    // WS_GROUP on the first radio button alone makes the three one group.
    t.add(kButton, BS_AUTORADIOBUTTON | WS_GROUP, 10, 50, 60, 10, kRadio1, "One");
    t.add(kButton, BS_AUTORADIOBUTTON, 10, 62, 60, 10, kRadio2, "Two");
    t.add(kButton, BS_AUTORADIOBUTTON, 10, 74, 60, 10, kRadio3, "Three");
    // None of the combo boxes has the CBS_SORT style, so entries stay where they were put. The
    // tests of insert positions depend on that. The height includes the list that drops down.
    t.add(kComboClass, CBS_DROPDOWNLIST | WS_VSCROLL, 10, 90, 120, 100, kDropList);
    t.add(kComboClass, CBS_DROPDOWN | WS_VSCROLL, 140, 90, 120, 100, kDropDown);
    t.add(kComboClass, CBS_SIMPLE, 10, 110, 120, 40, kSimpleCombo);
    t.add(kListBoxClass, LBS_NOTIFY | WS_BORDER, 140, 110, 120, 40, kListBox);
    t.add(kStaticClass, SS_LEFT, 10, 160, 120, 10, kStatic, "Label");
    return t;
}

// Gives each test a fresh dialog beside the probe. Helpers that check results ask Windows
// directly, so a mistake in the library's getters cannot hide one in its setters.
class DialogsTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        // Created modeless, so the call returns at once and the test goes on with the dialog open.
        dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), layout.get(), nullptr,
                                            testDialogProc, 0);
        ASSERT_TRUE(dialog);
        // The address of a variable inside the probe module, good only while that module is
        // loaded.
        settingFlag = test::exportedRoutine<int>(*probe, "settingItemText");
        flagAtTextChange.clear();
    }
    void TearDown() override {
        // Cleared before the window and the probe go, so that a late message to the dialog
        // procedure does not read a variable of an unloaded module.
        settingFlag = nullptr;
        if (dialog) DestroyWindow(dialog);
        ProbeTest::TearDown();
    }

    HWND item(int id) const { return GetDlgItem(dialog, id); }
    // The buffer is much larger than the library's text limit, so a text cut by the library is
    // told apart from one cut here. A missing item gives an empty string.
    std::string windowText(int id) const {
        char text[1024] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // The combo box's entries, read from the control itself.
    std::vector<std::string> entries(int id) const {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The length leaves out the closing zero, but CB_GETLBTEXT writes one. The string is
            // therefore made one character longer and cut back afterwards.
            const auto len = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, i, 0);
            std::string s(static_cast<size_t>(len) + 1, '\0');
            SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(s.data()));
            s.resize(static_cast<size_t>(len));
            out.push_back(s);
        }
        return out;
    }
    // Adds at the end through Windows itself, without the library.
    void addEntries(int id, const std::vector<std::string>& texts) const {
        for (const std::string& s : texts)
            SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    int checkState(int id) const { return static_cast<int>(IsDlgButtonChecked(dialog, id)); }
    // Counts from 0 and gives -1 with nothing selected, whereas the library's pop-up routines
    // count from 1: their item 2 is index 1 here.
    int selectedIndex(int id) const {
        return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
    }

    // Built before SetUp runs and kept for the whole test, because the rectangle test reads the
    // control positions from it.
    DialogTemplate layout = makeTemplate();
    HWND dialog = nullptr;
};

// ---- numbers in edit controls ---------------------------------------------

TEST_P(DialogsTest, NumbersAreReadFromTheStartOfTheText) {
    struct Case {
        const char* text;
        int32_t asLong;
        int longResult;
        double asDouble;
        int doubleResult;
    };
    // A result of 1 means that no number stands at the start, and the value is then 0. Integer and
    // floating-point reading part ways on "2.5e3", which gives 2 or 2500, and on ".5", which is no
    // integer at all but a valid 0.5.
    const Case cases[] = {
        {"12abc", 12, 0, 12.0, 0}, {"abc", 0, 1, 0.0, 1},      {"", 0, 1, 0.0, 1},
        {"  -7", -7, 0, -7.0, 0},  {"2.5e3", 2, 0, 2500.0, 0}, {".5", 0, 1, 0.5, 0},
        {"-", 0, 1, 0.0, 1},       {"+8 9", 8, 0, 8.0, 0},
    };
    auto getLong = PROBE_ROUTINE(*probe, GetItemLong);
    auto getInt64 = PROBE_ROUTINE(*probe, GetItemInt64);
    auto getDouble = PROBE_ROUTINE(*probe, GetItemDouble);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, kEdit, c.text);
        // Starting from 99 shows that a failed read really writes 0 and does not just leave the
        // variable alone.
        int32_t l = 99;
        int64_t ll = 99;
        double d = 99;
        EXPECT_EQ(getLong(dialog, kEdit, &l), c.longResult);
        EXPECT_EQ(l, c.asLong);
        EXPECT_EQ(getInt64(dialog, kEdit, &ll), c.longResult);
        EXPECT_EQ(ll, c.asLong);
        EXPECT_EQ(getDouble(dialog, kEdit, &d), c.doubleResult);
        EXPECT_EQ(d, c.asDouble);
    }
    // Far outside the 32-bit range, so a value that passed through a 32-bit integer on the way
    // would come out wrong.
    SetDlgItemTextA(dialog, kEdit, "-9000000000123");
    int64_t big = 0;
    EXPECT_EQ(getInt64(dialog, kEdit, &big), 0);
    EXPECT_EQ(big, -9000000000123LL);
}

TEST_P(DialogsTest, NumbersAreWrittenAsDecimalAndGeneralFormat) {
    // Six significant digits: 1234567 is rounded to 1.23457e+06, while 100000 still fits and is
    // written out.
    const std::pair<double, const char*> doubles[] = {
        {0.1, "0.1"}, {1e20, "1e+20"}, {-2.5, "-2.5"},       {1234567.0, "1.23457e+06"},
        {0.0, "0"},   {1e-5, "1e-05"}, {100000.0, "100000"},
    };
    for (const auto& [value, text] : doubles) {
        PROBE_ROUTINE(*probe, SetItemDouble)(dialog, kEdit, &value);
        EXPECT_EQ(windowText(kEdit), text);
    }
    // The smallest value is included because it has no positive counterpart: code that negates
    // before writing digits would overflow.
    const std::pair<int32_t, const char*> longs[] = {
        {-42, "-42"}, {0, "0"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& [value, text] : longs) {
        PROBE_ROUTINE(*probe, SetItemLong)(dialog, kEdit, value);
        EXPECT_EQ(windowText(kEdit), text);
    }
    const std::pair<int64_t, const char*> int64s[] = {{9000000000LL, "9000000000"},
                                                      {INT64_MIN, "-9223372036854775808"}};
    for (const auto& [value, text] : int64s) {
        PROBE_ROUTINE(*probe, SetItemInt64)(dialog, kEdit, value);
        EXPECT_EQ(windowText(kEdit), text);
    }
    // Every one of them went through SetItemText.
    EXPECT_EQ(flagAtTextChange, std::vector<int>(7 + 4 + 2, 1));
}

// ---- texts ------------------------------------------------------------------

TEST_P(DialogsTest, SetItemTextRaisesTheFlagOnlyWhileTheTextChanges) {
    // Both routines return the value the flag had before the call, raise it to 1 during the change
    // and then put the old value back.
    auto setText = PROBE_ROUTINE(*probe, SetItemText);
    auto putText = PROBE_ROUTINE(*probe, PutItemText);
    ASSERT_TRUE(settingFlag);
    *settingFlag = 0;
    EXPECT_EQ(setText(dialog, kEdit, "first"), 0);
    EXPECT_EQ(*settingFlag, 0);
    EXPECT_EQ(windowText(kEdit), "first");

    *settingFlag = 5;  // an outer change in progress
    // Starting from 5 tells restoring apart from resetting: a routine that simply wrote 0 at the
    // end would pass the first half and fail here.
    EXPECT_EQ(putText(dialog, kEdit, "second"), 5);
    EXPECT_EQ(*settingFlag, 5);
    EXPECT_EQ(windowText(kEdit), "second");
    EXPECT_EQ(flagAtTextChange, (std::vector<int>{1, 1}));

    // A change by the user (here: by Windows directly) sees the flag down.
    *settingFlag = 0;
    SetDlgItemTextA(dialog, kEdit, "typed");
    EXPECT_EQ(flagAtTextChange, (std::vector<int>{1, 1, 0}));
    // A missing item changes no text, and the flag is still 0 afterwards.
    EXPECT_EQ(setText(dialog, kMissing, "nowhere"), 0);
    EXPECT_EQ(*settingFlag, 0);
}

TEST_P(DialogsTest, GetItemTextKeepsToItsBuffer) {
    auto getText = PROBE_ROUTINE(*probe, GetItemText);
    // 255 characters come through whole and 300 are cut to 255, with the returned length matching
    // what is in the buffer.
    const std::pair<std::string, std::string> cases[] = {
        {"hello", "hello"},
        {"", ""},
        {std::string(255, 'y'), std::string(255, 'y')},
        {std::string(300, 'x'), std::string(255, 'x')},
    };
    for (const auto& [text, expected] : cases) {
        SetDlgItemTextA(dialog, kEdit, text.c_str());
        // Larger than the size the library may use and filled with "#", so anything written beyond
        // DIALOG_TEXT_BUFFER_SIZE shows up as a changed character.
        char buffer[320];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(getText(dialog, kEdit, buffer), static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(buffer), expected);
        for (size_t i = DIALOG_TEXT_BUFFER_SIZE; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
    char buffer[DIALOG_TEXT_BUFFER_SIZE];
    // Works on a button's caption as well as on an edit control; 5 is the length of "Do It".
    EXPECT_EQ(getText(dialog, kPushButton, buffer), 5);
    EXPECT_STREQ(buffer, "Do It");
}

TEST_P(DialogsTest, SelectItemTextSelectsAllAndTakesTheFocus) {
    SetDlgItemTextA(dialog, kEdit, "hello world");
    // The focus starts elsewhere, so both the call that must do nothing and the one that must move
    // it can be seen.
    SetFocus(item(kOtherEdit));
    ASSERT_EQ(GetFocus(), item(kOtherEdit));
    auto selectText = PROBE_ROUTINE(*probe, SelectItemText);
    selectText(dialog, 0);  // item 0: nothing
    EXPECT_EQ(GetFocus(), item(kOtherEdit));
    selectText(dialog, kEdit);
    // Start values that the selection cannot have: the text has 11 characters, so selecting all
    // gives 0 to 11.
    DWORD start = 99, end = 99;
    SendDlgItemMessageA(dialog, kEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 11u);
    EXPECT_EQ(GetFocus(), item(kEdit));
    EXPECT_EQ(PROBE_ROUTINE(*probe, DialogAsWindow)(dialog), static_cast<void*>(dialog));
}

// ---- buttons ----------------------------------------------------------------

TEST_P(DialogsTest, CheckBoxesSetAndFlip) {
    // Setting returns the state that was asked for, flipping returns the new one.
    auto set = PROBE_ROUTINE(*probe, SetItemCheck);
    auto flip = PROBE_ROUTINE(*probe, FlipItemCheck);
    auto isSet = PROBE_ROUTINE(*probe, IsButtonSet);
    auto isBoxSet = PROBE_ROUTINE(*probe, IsCheckBoxSet);

    EXPECT_EQ(set(dialog, kCheckBox, 1), 1);
    EXPECT_EQ(checkState(kCheckBox), BST_CHECKED);
    EXPECT_EQ(isSet(dialog, kCheckBox), 1);
    EXPECT_EQ(isBoxSet(dialog, kCheckBox), 1);
    // Flipped twice from checked: first to 0, then back to 1, with the box itself read after the
    // first flip.
    EXPECT_EQ(flip(dialog, kCheckBox), 0);
    EXPECT_EQ(checkState(kCheckBox), BST_UNCHECKED);
    EXPECT_EQ(isSet(dialog, kCheckBox), 0);
    EXPECT_EQ(flip(dialog, kCheckBox), 1);
    EXPECT_EQ(isBoxSet(dialog, kCheckBox), 1);

    // The third state of a three-state box is not "checked"; flipping it
    // checks the box.
    EXPECT_EQ(set(dialog, kTriState, BST_INDETERMINATE), BST_INDETERMINATE);
    EXPECT_EQ(checkState(kTriState), BST_INDETERMINATE);
    EXPECT_EQ(isSet(dialog, kTriState), 0);
    // Flipping goes by "checked or not" and not through the three states in turn, so the third
    // state leads to checked.
    EXPECT_EQ(flip(dialog, kTriState), 1);
    EXPECT_EQ(checkState(kTriState), BST_CHECKED);
}

// The start states include ones a user could not produce, with several buttons or none checked, so
// the routine has to clear the others itself instead of relying on a single earlier choice.
TEST_P(DialogsTest, SelectRadioInRangeLeavesOnlyTheChosenChecked) {
    struct Case {
        std::vector<int> checkedBefore;
        int chosen;
        bool expected[3];
    };
    // The first case checks both ends of the range and chooses the middle one, so neither the
    // first nor the last button may be skipped when clearing.
    const Case cases[] = {
        {{kRadio1, kRadio3}, kRadio2, {false, true, false}},
        {{kRadio1, kRadio2, kRadio3}, kRadio1, {true, false, false}},
        {{}, kRadio3, {false, false, true}},
        {{kRadio2}, kRadio2, {false, true, false}},
    };
    auto select = PROBE_ROUTINE(*probe, SelectRadioInRange);
    auto isSet = PROBE_ROUTINE(*probe, IsButtonSet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // CheckDlgButton changes one button and does not clear its group, which makes the mixed
        // start states possible.
        for (int id : {kRadio1, kRadio2, kRadio3}) CheckDlgButton(dialog, id, BST_UNCHECKED);
        for (int id : c.checkedBefore) CheckDlgButton(dialog, id, BST_CHECKED);
        select(dialog, kRadio1, kRadio3, c.chosen);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(checkState(kRadio1 + i) == BST_CHECKED, c.expected[i])
                << "radio " << kRadio1 + i;
            EXPECT_EQ(isSet(dialog, kRadio1 + i), c.expected[i] ? 1 : 0);
        }
    }
}

TEST_P(DialogsTest, ItemsAreEnabledAndDisabled) {
    auto setEnabled = PROBE_ROUTINE(*probe, SetItemEnabled);
    setEnabled(dialog, kEdit, 0);
    EXPECT_FALSE(IsWindowEnabled(item(kEdit)));
    // Any value but 0 enables; 7 rules out a comparison with 1.
    setEnabled(dialog, kEdit, 7);
    EXPECT_TRUE(IsWindowEnabled(item(kEdit)));
    PROBE_ROUTINE(*probe, DisableDlgItem)(dialog, kCheckBox);
    EXPECT_FALSE(IsWindowEnabled(item(kCheckBox)));
    // The edit control was enabled just before and must stay so: disabling acts on the named item
    // alone.
    EXPECT_TRUE(IsWindowEnabled(item(kEdit)));
    PROBE_ROUTINE(*probe, EnableDlgItem)(dialog, kCheckBox);
    EXPECT_TRUE(IsWindowEnabled(item(kCheckBox)));
}

TEST_P(DialogsTest, ItemRectIsInTheDialogsClientCoordinates) {
    auto getRect = PROBE_ROUTINE(*probe, GetItemRect);
    for (int id : {kEdit, kPushButton, kStatic}) {
        SCOPED_TRACE(id);
        // The expected pixels come from the template's own units, converted by Windows for this
        // dialog's font, and not from the control's window.
        RECT expected = layout.units(id);
        ASSERT_TRUE(MapDialogRect(dialog, &expected));
        // Filled with -1 so that a field left unwritten is noticed. The fields are compared by
        // name because Rect and the Windows RECT are different types.
        Rect r{-1, -1, -1, -1};
        getRect(dialog, id, &r);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.bottom, expected.bottom);
        EXPECT_EQ(r.right, expected.right);
    }
    // The caption puts the client area below the window's top edge.
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Converts both corners of the client area to screen coordinates. If its top did not differ
    // from the window's, the checks above could not tell client coordinates from window ones.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_GT(client.top, window.top);
}

// ---- pop-up menus -------------------------------------------------------------

TEST_P(DialogsTest, PopupItemsAreComboBoxesOnly) {
    // All three combo box styles count as pop-ups. A list box does not, although it too holds a
    // list of entries.
    const std::pair<int, int> cases[] = {
        {kDropList, 1}, {kDropDown, 1}, {kSimpleCombo, 1}, {kListBox, 0},
        {kEdit, 0},     {kStatic, 0},   {kPushButton, 0},  {kMissing, 0},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(PROBE_ROUTINE(*probe, IsPopupMenuItem)(dialog, id), expected) << id;
}

TEST_P(DialogsTest, ListTextsSplitAtSemicolons) {
    struct Case {
        std::string list;
        int32_t length;  // -1: the whole text
        std::vector<std::string> expected;
    };
    // A semicolon ends an item, so one at the end adds no empty entry, but ";" alone gives one and
    // "a;;b" has one in the middle. The length wins over the text: 5 characters of "first
    // item;second" leave "first". An item of 300 characters is cut to 255, and the next one is
    // still read from behind its semicolon.
    const Case cases[] = {
        {"a;b;", -1, {"a", "b"}},
        {"a;b", -1, {"a", "b"}},
        {"", -1, {}},
        {";", -1, {""}},
        {"a;;b", -1, {"a", "", "b"}},
        {"a;b;c", 3, {"a", "b"}},
        {"first item;second", 5, {"first"}},
        {std::string(300, 'x') + ";z;", -1, {std::string(255, 'x'), "z"}},
    };
    auto insert = PROBE_ROUTINE(*probe, InsertPopupItems);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.substr(0, 20));
        // The pop-up is emptied for each case, since inserting adds to what is there.
        SendDlgItemMessageA(dialog, kDropList, CB_RESETCONTENT, 0, 0);
        const int32_t length = c.length < 0 ? static_cast<int32_t>(c.list.size()) : c.length;
        insert(dialog, kDropList, c.list.c_str(), length, POPUP_APPEND_POSITION);
        EXPECT_EQ(entries(kDropList), c.expected);
    }
}

TEST_P(DialogsTest, InsertPopupItemsInsertsBelowTheEndPositionAndAppendsFromIt) {
    auto insert = PROBE_ROUTINE(*probe, InsertPopupItems);
    addEntries(kDropDown, {"e0", "e1", "e2"});
    // Position 1 counts from 0, so the items go in front of e1. They keep their order, which means
    // the position moves up by one for each item inserted.
    insert(dialog, kDropDown, "x;y;", 4, 1);
    EXPECT_EQ(entries(kDropDown), (std::vector<std::string>{"e0", "x", "y", "e1", "e2"}));
    insert(dialog, kDropDown, "z", 1, 0);
    EXPECT_EQ(entries(kDropDown).front(), "z");
    PROBE_ROUTINE(*probe, AppendPopupItems)(dialog, kDropDown, "last;");
    EXPECT_EQ(entries(kDropDown).back(), "last");
    // Three entries at the start, then two, one and one more make seven.
    EXPECT_EQ(entries(kDropDown).size(), 7u);
}

// Position 9999 is the last one that inserts: the first item goes there,
// the next two are added at the end. The pop-up of 10001 entries is slow to
// fill under Wine, so this runs at the reference level only.
using DialogsLargePopupTest = DialogsTest;

TEST_P(DialogsLargePopupTest, InsertAtPosition9999AddsTheRestAtTheEnd) {
    HWND combo = item(kDropList);
    // Drawing is switched off so that thousands of added entries do not each repaint the control.
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    // Makes 10001 entries, e0 to e10000, so that position 9999 lies before the end and inserting
    // can be told from appending.
    for (int i = 0; i <= 10000; ++i) {
        const std::string s = "e" + std::to_string(i);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 10001);
    PROBE_ROUTINE(*probe, InsertPopupItems)(dialog, kDropList, "a;b;c", 5, 9999);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 10004);
    std::vector<std::string> tail;
    // Reads the last six entries. "a" takes index 9999 and pushes e9999 and e10000 up to 10000 and
    // 10001; "b" and "c" follow at 10002 and 10003.
    for (int i = 9998; i < 10004; ++i) {
        char text[32] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        tail.push_back(text);
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"e9998", "a", "e9999", "e10000", "b", "c"}));
}

// The alias gives this test a suite name of its own, so the per-level instantiation of DialogsTest
// does not include it and it runs for "5x" alone.
INSTANTIATE_TEST_SUITE_P(Reference, DialogsLargePopupTest, ::testing::Values("5x"));

TEST_P(DialogsTest, InitPopupFromListFillsAndSelects) {
    auto init = PROBE_ROUTINE(*probe, InitPopupFromList);
    // The item to select is counted from 1: 2 selects "beta", which is index 1 in the control.
    init(dialog, kDropList, 12345, "alpha;beta;gamma;", 2);
    EXPECT_EQ(entries(kDropList), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(selectedIndex(kDropList), 1);
    int selection = 0;
    char text[DIALOG_TEXT_BUFFER_SIZE] = "junk";
    PROBE_ROUTINE(*probe, GetPopupSelection)(dialog, kDropList, &selection, text);
    EXPECT_EQ(selection, 2);
    EXPECT_STREQ(text, "beta");
    PROBE_ROUTINE(*probe, SelectPopupItem)(dialog, kDropList, 3);
    EXPECT_EQ(selectedIndex(kDropList), 2);
    // A second init appends to what is there.
    init(dialog, kDropList, 0, "delta", 4);
    // One entry joins the three from the first call, and its number 4 counts the whole pop-up, not
    // just the new list.
    EXPECT_EQ(entries(kDropList).size(), 4u);
    EXPECT_EQ(selectedIndex(kDropList), 3);
}

TEST_P(DialogsTest, PopupSelectionWithNothingSelectedIsOneAndEmpty) {
    auto getSelection = PROBE_ROUTINE(*probe, GetPopupSelection);
    addEntries(kDropList, {"one", "two"});
    // An index of -1 takes the selection away.
    SendDlgItemMessageA(dialog, kDropList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    int selection = 0;
    char text[DIALOG_TEXT_BUFFER_SIZE] = "junk";
    getSelection(dialog, kDropList, &selection, text);
    // The number alone does not tell "nothing selected" from "first entry selected", since both
    // give 1; here the empty text makes the difference.
    EXPECT_EQ(selection, 1);
    EXPECT_STREQ(text, "");
    // The text buffer may be left out.
    SendDlgItemMessageA(dialog, kDropList, CB_SETCURSEL, 1, 0);
    // Set back to 0 so that the 2 below can only come from the call without a text buffer.
    selection = 0;
    getSelection(dialog, kDropList, &selection, nullptr);
    EXPECT_EQ(selection, 2);
    // An empty pop-up has nothing selected either.
    getSelection(dialog, kDropDown, &selection, text);
    EXPECT_EQ(selection, 1);
}

TEST_P(DialogsTest, PopupSelectionTextKeepsToItsBuffer) {
    // Longer than the library's text limit, so just the first 255 characters may arrive, while the
    // number is still that of the whole entry.
    const std::string longEntry(300, 'q');
    addEntries(kDropList, {"short", longEntry});
    SendDlgItemMessageA(dialog, kDropList, CB_SETCURSEL, 1, 0);
    char buffer[320];
    std::memset(buffer, '#', sizeof buffer);
    int selection = 0;
    PROBE_ROUTINE(*probe, GetPopupSelection)(dialog, kDropList, &selection, buffer);
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(std::string(buffer), std::string(255, 'q'));
    for (size_t i = DIALOG_TEXT_BUFFER_SIZE; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
}

TEST_P(DialogsTest, SelectPopupByTextMatchesWholeEntries) {
    addEntries(kDropList, {"alpha", "beta", "betamax", "gamma"});
    SendDlgItemMessageA(dialog, kDropList, CB_SETCURSEL, 0, 0);
    struct Case {
        const char* text;
        int number;
        int selectedAfter;
    };
    // The cases build on each other: a text that is not found returns 0 and leaves the selection
    // of the case before. "bet" is the start of two entries and still does not match, and case
    // makes no difference.
    const Case cases[] = {
        {"beta", 2, 1},  {"bet", 0, 1},      // no entry: the selection stays
        {"gamma", 4, 3}, {"BETAMAX", 3, 2},  // as the combo box compares
        {"", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PROBE_ROUTINE(*probe, SelectPopupByText)(dialog, kDropList, c.text), c.number);
        EXPECT_EQ(selectedIndex(kDropList), c.selectedAfter);
    }
}

// Subclasses a combo box to note the index of every entry deleted.
std::vector<int> deletedEntries;
// The combo box's own window procedure, to which the replacement below hands every message on.
WNDPROC comboProc = nullptr;

// Notes the index before the entry goes and then lets the control do its work as usual, so the
// pop-up really gets shorter.
LRESULT CALLBACK notingComboProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CB_DELETESTRING) deletedEntries.push_back(static_cast<int>(wParam));
    return CallWindowProcA(comboProc, w, message, wParam, lParam);
}

TEST_P(DialogsTest, TrimPopupItemsDeletesFromTheLastBackwards) {
    HWND combo = item(kDropList);
    // SetWindowLongPtrA returns the procedure it replaces. No message is sent to the control
    // between the swap and the assignment, since both happen on its own thread.
    comboProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(notingComboProc)));
    struct Case {
        int keep;
        std::vector<int> deleted;
    };
    // Of five entries, keeping 2 deletes 4, 3 and 2 in that order. Going backwards means that no
    // deletion shifts an index still to be deleted. Keeping five or more deletes nothing, and 0
    // empties the pop-up.
    const Case cases[] = {{2, {4, 3, 2}}, {5, {}}, {7, {}}, {0, {4, 3, 2, 1, 0}}};
    auto trim = PROBE_ROUTINE(*probe, TrimPopupItems);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        addEntries(kDropList, {"e0", "e1", "e2", "e3", "e4"});
        // Cleared after the refill, so that just what the trim itself deletes is recorded.
        deletedEntries.clear();
        trim(dialog, kDropList, c.keep);
        EXPECT_EQ(deletedEntries, c.deleted);
        const std::vector<std::string> all = {"e0", "e1", "e2", "e3", "e4"};
        // A number above the five entries counts as five, which keeps the end iterator below
        // inside the vector.
        const size_t kept = c.keep < 5 ? static_cast<size_t>(c.keep) : 5u;
        EXPECT_EQ(entries(kDropList), std::vector<std::string>(all.begin(), all.begin() + kept));
    }
    // Puts the control's own procedure back, so the noting one is out of the way before the dialog
    // is destroyed.
    SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(comboProc));
}

TEST_P(DialogsTest, PopupsFillFromVornsLists) {
    for (const char* w : {"alpha", "beta", "alpha2"})
        ASSERT_EQ(data::createWave(data::root(), w, 4, {4, 0, 0, 0}, false, nullptr), 0);
    addEntries(kDropList, {"_none_", "_calculated_"});
    // The matching waves go in at position 1, between the two entries that were there; "beta" does
    // not fit the pattern and stays out.
    EXPECT_EQ(PROBE_ROUTINE(*probe, FillPopupWithWaves)(dialog, kDropList, "alpha*", "", 1), 0);
    EXPECT_EQ(entries(kDropList),
              (std::vector<std::string>{"_none_", "alpha", "alpha2", "_calculated_"}));

    setSymbolicPath("data", "C:\\data");
    // Position 10000 is past the last one that inserts, so the names are appended.
    EXPECT_EQ(PROBE_ROUTINE(*probe, FillPopupWithPaths)(dialog, kDropDown, "d*", "", 10000), 0);
    EXPECT_EQ(entries(kDropDown), (std::vector<std::string>{"data"}));

    // Both windows fit the pattern "*0" although they are of different kinds, and they keep the
    // order in which they were added.
    addHostWindow({"Graph0", 3});
    addHostWindow({"Table0", 4});
    EXPECT_EQ(PROBE_ROUTINE(*probe, FillPopupWithWindows)(dialog, kSimpleCombo, "*0", "", 0), 0);
    EXPECT_EQ(entries(kSimpleCombo), (std::vector<std::string>{"Graph0", "Table0"}));

    // A failing list service leaves the pop-up alone and its code comes back.
    setCallbackService(56, [](CallbackCall&) -> ZULResult { return 2006; });
    // The service's own code comes back, and the "data" entry from before is still the only one.
    EXPECT_EQ(PROBE_ROUTINE(*probe, FillPopupWithWaves)(dialog, kDropDown, "*", "", 0), 2006);
    EXPECT_EQ(entries(kDropDown), (std::vector<std::string>{"data"}));
}

// ---- missing items --------------------------------------------------------------

TEST_P(DialogsTest, MissingItemsAreIgnored) {
    // Two passes: a real dialog without the item, and no dialog at all. Both must give the same
    // results.
    for (HWND d : {dialog, static_cast<HWND>(nullptr)}) {
        SCOPED_TRACE(d ? "missing item" : "no dialog");
        // Starts with values other than 0, so the check below shows that the rectangle is cleared
        // and not just left alone.
        Rect r{5, 6, 7, 8};
        PROBE_ROUTINE(*probe, GetItemRect)(d, kMissing, &r);
        // Joined with "or", the four edges give 0 only if each of them is 0.
        EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);
        EXPECT_EQ(PROBE_ROUTINE(*probe, IsButtonSet)(d, kMissing), 0);
        EXPECT_EQ(PROBE_ROUTINE(*probe, IsCheckBoxSet)(d, kMissing), 0);
        // Returns 0 and not the 1 asked for, so a caller can see that nothing was checked.
        EXPECT_EQ(PROBE_ROUTINE(*probe, SetItemCheck)(d, kMissing, 1), 0);
        EXPECT_EQ(PROBE_ROUTINE(*probe, FlipItemCheck)(d, kMissing), 0);
        char text[DIALOG_TEXT_BUFFER_SIZE] = "junk";
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetItemText)(d, kMissing, text), 0);
        EXPECT_STREQ(text, "");
        int32_t l = 7;
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetItemLong)(d, kMissing, &l), 1);  // no number there
        EXPECT_EQ(l, 0);
        double v = 7;
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetItemDouble)(d, kMissing, &v), 1);
        EXPECT_EQ(v, 0.0);
        int selection = 7;
        // Filled again because GetItemText emptied it above; otherwise the check would pass
        // without GetPopupSelection writing anything.
        std::strcpy(text, "junk");
        PROBE_ROUTINE(*probe, GetPopupSelection)(d, kMissing, &selection, text);
        // A missing pop-up gives 0, whereas one that exists with nothing selected gives 1.
        EXPECT_EQ(selection, 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(PROBE_ROUTINE(*probe, SelectPopupByText)(d, kMissing, "x"), 0);
        EXPECT_EQ(PROBE_ROUTINE(*probe, IsPopupMenuItem)(d, kMissing), 0);
        // A missing pop-up counts as success here, not as an error code.
        EXPECT_EQ(PROBE_ROUTINE(*probe, FillPopupWithWaves)(d, kMissing, "*", "", 0), 0);
        // Routines without a result simply do nothing.
        PROBE_ROUTINE(*probe, SetItemEnabled)(d, kMissing, 0);
        PROBE_ROUTINE(*probe, EnableDlgItem)(d, kMissing);
        // None of the IDs in this range exists, including the chosen one in the middle.
        PROBE_ROUTINE(*probe, SelectRadioInRange)(d, kMissing, kMissing + 2, kMissing + 1);
        PROBE_ROUTINE(*probe, SetItemLong)(d, kMissing, 3);
        PROBE_ROUTINE(*probe, SelectItemText)(d, kMissing);
        PROBE_ROUTINE(*probe, InitPopupFromList)(d, kMissing, 0, "a;b", 1);
        PROBE_ROUTINE(*probe, TrimPopupItems)(d, kMissing, 0);
    }
    // The dialog's own items were not touched.
    EXPECT_EQ(windowText(kEdit), "");
    EXPECT_TRUE(entries(kDropList).empty());
    // No text change reached the dialog, so SetItemLong did not fall back on some other edit
    // control.
    EXPECT_EQ(flagAtTextChange.size(), 0u);
}

// ---- alerts -------------------------------------------------------------------

// Notes the owner of every dialog window of this thread as it starts.
std::vector<HWND> alertOwners;

// Runs after a window of this thread has handled a message. By the time of WM_INITDIALOG the box
// exists with its owner set, which is why the owner can be read here.
LRESULT CALLBACK noteOwnerHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (m->message == WM_INITDIALOG) alertOwners.push_back(GetWindow(m->hwnd, GW_OWNER));
    }
    // Passed on so that other hooks of the thread still get the message.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

using AlertRoutine = int(const char*, const char*);

TEST_P(DialogsTest, AlertsAnswerByTheirButtonsAndBelongToVornsClientWindow) {
    struct Case {
        const char* routine;
        int button;
        int result;
    };
    // OK and Yes give 1, No gives 2 and Cancel gives -1, whichever routine asks.
    const Case cases[] = {
        {"ZULOKAlert", IDOK, 1},
        {"ZULOKCancelAlert", IDOK, 1},
        {"ZULOKCancelAlert", IDCANCEL, -1},
        {"ZULYesNoAlert", IDYES, 1},
        {"ZULYesNoAlert", IDNO, 2},
        {"ZULYesNoCancelAlert", IDYES, 1},
        {"ZULYesNoCancelAlert", IDNO, 2},
        {"ZULYesNoCancelAlert", IDCANCEL, -1},
    };
    // Windows makes the top-level window above the client the owner.
    HWND client = static_cast<HWND>(clientWindow());
    ASSERT_TRUE(client);
    // The window expected as owner; comparing with the client window itself would fail.
    HWND frame = GetAncestor(client, GA_ROOT);
    ASSERT_TRUE(frame);
    // Tied to the current thread, where the alerts are shown, so dialogs of other threads are not
    // noted.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, noteOwnerHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " " + std::to_string(c.button));
        // Both records start empty for each case, so the checks for exactly one dialog and one
        // owner count this alert alone.
        clearDialogScript();
        alertOwners.clear();
        DialogAnswer answer;
        answer.button = c.button;
        // The answer must be in place before the call, because the alert does not return until it
        // has been answered.
        scriptDialogAnswer(answer);
        const std::string title = std::string(c.routine) + " title";
        // The text differs by button, so a message left from another case cannot pass for this
        // one.
        const std::string message = "Is " + std::to_string(c.button) + " the answer?";
        EXPECT_EQ(
            test::exportedRoutine<AlertRoutine>(*probe, c.routine)(title.c_str(), message.c_str()),
            c.result);
        const std::vector<SeenDialog> seen = seenDialogs();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, title);
        EXPECT_EQ(seen[0].message, message);
        // Confirms that the box was closed by the answer above and not by some default.
        EXPECT_TRUE(seen[0].scripted);
        ASSERT_EQ(alertOwners.size(), 1u);
        EXPECT_EQ(alertOwners[0], frame);
    }
    // Removed as soon as the alerts are done, so that later tests do not go on adding to the list.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(PROBE_ROUTINE(*probe, SetDialogBalloonHelpID)(1234), 0);
}

INSTANTIATE_PER_LEVEL(DialogsTest);

// At level 6.2 the alerts refuse on worker threads: no message box, the
// answer of a refusal, and one emergency alert for the first of them.
TEST(DialogsThreadTest, AlertsShowNothingOffTheMainThread) {
    // This test does not use the fixture, so it resets the host itself before and after. The inner
    // block makes sure that the probe is unloaded before the last reset.
    resetHostState();
    {
        auto probe = loadProbe("62");
        ASSERT_TRUE(probe);
        setClock(100000);
        std::vector<int> results;
        // The worker alone writes to results, and the main thread reads them after join(), so no
        // lock is needed.
        std::thread worker([&] {
            // Answering is switched on per thread: the worker needs it for the emergency alert,
            // which would otherwise wait for a click and hold up join() for good.
            answerDialogsFromScript();
            for (const char* name :
                 {"ZULOKAlert", "ZULOKCancelAlert", "ZULYesNoAlert", "ZULYesNoCancelAlert"})
                results.push_back(
                    test::exportedRoutine<AlertRoutine>(*probe, name)("Title", "Message"));
            results.push_back(PROBE_ROUTINE(*probe, SetDialogBalloonHelpID)(1));
            stopAnsweringDialogsOnThisThread();
        });
        worker.join();
        // Each refusal is the cautious answer: 0 from the plain alert, 2 (No) where there is no
        // Cancel, and -1 (Cancel) where there is one. The last 0 is from SetDialogBalloonHelpID.
        EXPECT_EQ(results, (std::vector<int>{0, -1, 2, -1, 0}));
        const std::vector<SeenDialog> seen = seenDialogs();
        // Four alerts were refused but one dialog was seen, and its message names the first
        // routine called.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Emergency");
        EXPECT_EQ(seen[0].message, "BUG: ZULOKAlert is not threadsafe.\r");
        // No answer was scripted for it, so it was closed without one.
        EXPECT_FALSE(seen[0].scripted);

        // The main thread still gets its alert.
        DialogAnswer yes;
        yes.button = IDYES;
        scriptDialogAnswer(yes);
        EXPECT_EQ(PROBE_ROUTINE(*probe, ZULYesNoAlert)("Title", "Message"), 1);
        // The emergency alert and this one: the refusals on the worker do not stop alerts on the
        // main thread.
        EXPECT_EQ(seenDialogs().size(), 2u);
    }
    resetHostState();
}

}  // namespace
