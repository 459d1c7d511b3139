// The object list through the real module: its rows in the three sort
// orders, following the host's changes, the two functions and the
// selection query that procedures and Vorn ask, Save Copy, the hover
// descriptions and the clipboard.
#include "ObjectListFixture.h"

#include <algorithm>
#include <functional>

namespace vistreltest {
namespace {

using Rows = std::vector<std::string>;

TEST_F(ObjectListTest, RowsInEachSortOrderAndAsTheHostChanges) {
    runOk("Make/O b");
    runOk("NewDataFolder A");
    runOk("String/G c = \"text\"");
    struct Case {
        int32_t order;
        Rows rows;
    };
    for (const Case& c : {Case{0, {"root", "b", "c", "A"}}, Case{1, {"root", "A", "b", "c"}},
                          Case{2, {"root", "b", "c", "A"}}}) {
        ASSERT_TRUE(openWith(recordWith({{kSortOrder, c.order}}))) << c.order;
        EXPECT_EQ(rows(), c.rows) << c.order;
        for (size_t row = 1; row < c.rows.size(); ++row) {
            const Printed p = line("root:" + c.rows[row]);
            EXPECT_EQ(p.err, 0);
            EXPECT_EQ(p.text, std::to_string(row)) << c.order << " " << c.rows[row];
        }
    }

    // A new wave shows after one idle message; a locked wave, once its
    // folder is rebuilt, has the locked image.
    runOk("Make/O w");
    EXPECT_EQ(rows(), (Rows{"root", "b", "c", "A"}));
    idle();
    EXPECT_EQ(rows(), (Rows{"root", "b", "w", "c", "A"}));
    EXPECT_EQ(imageOf(2), 1);
    findWave("w")->locked = true;
    runOk("Make/O w2");
    idle();
    EXPECT_EQ(rows(), (Rows{"root", "b", "w", "w2", "c", "A"}));
    EXPECT_EQ(imageOf(2), 4);
    EXPECT_EQ(imageOf(3), 1);
    EXPECT_EQ(imageOf(4), 3);
    EXPECT_EQ(imageOf(5), 0);
}

// A rebuild of the root opens again the folders that were open.
TEST_F(ObjectListTest, OpenFoldersStayOpenAcrossARebuild) {
    runOk("NewDataFolder a");
    runOk("NewDataFolder a:b");
    runOk("Make/O root:a:x, root:a:b:y");
    ASSERT_TRUE(openFromMenu());
    press(expandButton(1));
    ASSERT_EQ(rows(), (Rows{"root", "a", "x", "b"}));
    press(expandButton(3));
    ASSERT_EQ(rows(), (Rows{"root", "a", "x", "b", "y"}));
    runOk("Make/O z");
    idle();
    EXPECT_EQ(rows(), (Rows{"root", "z", "a", "x", "b", "y"}));
    EXPECT_EQ(line("root:a:b:y").text, "5");
}

TEST_F(ObjectListTest, GetBrowserSelectionAndGetBrowserLine) {
    // Without a browser only the filter question is answered (empty).
    Printed p = print("GetBrowserSelection(-1)");
    EXPECT_EQ(p.err, 0);
    EXPECT_EQ(p.text, "");
    p = print("GetBrowserSelection(0)");
    EXPECT_EQ(p.err, 10010);

    runOk("Make/O w1, w2, w3");
    ASSERT_TRUE(openFromMenu());
    SendMessageA(item(12), BM_CLICK, 0, 0);  // variables hidden
    EXPECT_EQ(selection(-1), "ShowWaves=1,ShowVars=0,ShowStrs=1");
    EXPECT_EQ(selection(0), "");

    module->sendMessage(537);  // select all
    EXPECT_EQ(markedRows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(selection(0), "root");
    EXPECT_EQ(selection(2.9), "root:w2");
    EXPECT_EQ(selection(3), "root:w3");
    EXPECT_EQ(selection(4), "");  // as many as are selected

    struct Case {
        const char* path;
        int err;
        const char* row;
    };
    for (const Case& c :
         {Case{"root", 0, "0"}, Case{"root:", 0, "0"}, Case{"root:w3", 0, "3"},
          Case{"root:none", 0, "-1"}, Case{"root:nofolder:w1", vorn::data::ERR_NO_FOLDER, ""}}) {
        const Printed l = line(c.path);
        EXPECT_EQ(l.err, c.err) << c.path;
        EXPECT_EQ(l.text, c.row) << c.path;
    }
}

TEST_F(ObjectListTest, GetBrowserSelectionWithoutMemoryAnswersMinusOne) {
    runOk("Make/O w1");
    ASSERT_TRUE(openFromMenu());
    module->sendMessage(537);  // select all
    // The function as Vorn calls it directly: its index, then the result.
#pragma pack(push, 2)
    struct {
        double index = 1;
        HostHandle result = nullptr;
    } block;
#pragma pack(pop)
    const auto call = [&] {
        block.result = nullptr;
        return module->sendMessage(MSG_DIRECT_FUNCTION, {0, reinterpret_cast<ZULItem>(&block)});
    };
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(vorn::memory::handleText(block.result), "root:w1");
    vorn::memory::disposeHandle(block.result);
    // The path's text cannot be allocated: an empty text and -1.
    vorn::memory::failNewHandlesFrom(1);
    const ZULResult failed = call();
    vorn::memory::clearFailures();
    EXPECT_EQ(failed, -1);
    ASSERT_TRUE(block.result);
    EXPECT_EQ(vorn::memory::handleSize(block.result), 0);
    vorn::memory::disposeHandle(block.result);
}

// A procedure kills the folder of a selected row: GetBrowserSelection
// passes over it as the selection's text does (it answered -1, which
// stands for no memory); the rows after it move up.
TEST_F(ObjectListTest, GetBrowserSelectionPassesOverARowWhoseFolderIsKilled) {
    runOk("NewDataFolder/O/S root:f1");
    runOk("Variable/G v1 = 1");
    runOk("SetDataFolder root:");
    runOk("CreateBrowser");
    runOk("ModifyBrowser FIND=\"v1\"");
    EXPECT_EQ(selection(0), "root:f1:v1");
    runOk("KillDataFolder root:f1");
    EXPECT_EQ(selection(0), "");

    for (const char* folder : {"root:f2", "root:f3"}) {
        runOk(std::string("NewDataFolder/O/S ") + folder);
        runOk("Variable/G v = 1");
        runOk("SetDataFolder root:");
    }
    idle();
    runOk("ModifyBrowser EXPANDALL");
    select({"root:f2:v", "root:f3:v"});
    ASSERT_EQ(selection(0), "root:f2:v");
    ASSERT_EQ(selection(1), "root:f3:v");
    runOk("KillDataFolder root:f2");
    EXPECT_EQ(selection(0), "root:f3:v");
    EXPECT_EQ(selection(1), "");
    idle();
    EXPECT_EQ(selection(0), "root:f3:v");
    EXPECT_EQ(selection(1), "");
}

// A procedure or a batch gets no idle message between its lines: the two
// functions first take in what changed, so that they never name an object
// killed since, and find one made since.
TEST_F(ObjectListTest, TheFunctionsAnswerFromTheDataAsItIsNow) {
    runOk("NewDataFolder/O root:f1");
    runOk("NewDataFolder/O root:f2");
    runOk("Make/O root:w9, root:f2:w2");
    runOk("Variable/G v1 = 1");
    runOk("String/G s1 = \"x\"");
    runOk("CreateBrowser");
    runOk(
        "ModifyBrowser EXPANDALL, "
        "SELECTLIST=\"root:f1;root:f2;root:w9;root:v1;root:s1;root:f2:w2;\"");
    ASSERT_EQ(selection(0), "root:w9");
    runOk("KillDataFolder root:f1");
    runOk("KillWaves root:w9, root:f2:w2");
    runOk("KillVariables v1");
    runOk("KillStrings s1");
    EXPECT_EQ(selection(0), "root:f2");
    EXPECT_EQ(selection(1), "");
    for (const char* killed : {"root:w9", "root:v1", "root:s1", "root:f1", "root:f2:w2"})
        EXPECT_EQ(line(killed).text, "-1") << killed;
    EXPECT_EQ(line("root:f2").text, "1");

    runOk("Make/O root:w10");
    runOk("Variable/G v2 = 2");
    const Printed made = line("root:w10");
    EXPECT_EQ(made.err, 0);
    EXPECT_EQ(made.text, "1");
    EXPECT_EQ(line("root:v2").text, "2");
    EXPECT_EQ(rows(), (Rows{"root", "w10", "v2", "f2"}));
    EXPECT_EQ(selection(0), "root:f2");
}

// A procedure that loops over the selection changes a value between the
// queries (String/G s = GetBrowserSelection(i)), or makes, kills, renames
// and moves objects and folders. The queries take in what changed the rows
// and answer from the data as it is now, and the rows of the objects that
// did not change stay as they were: a state that the list never gives an
// item (bold), put on every row, stays on theirs, and only the rows of new
// names lack it. In each sort order the rows end as a browser opened
// afresh shows them.
TEST_F(ObjectListTest, QueriesTakeInChangedRowsAndKeepTheOthers) {
    const auto stampRows = [] {
        for (HTREEITEM it : items()) {
            TVITEMA tv{};
            tv.mask = TVIF_STATE;
            tv.hItem = it;
            tv.state = tv.stateMask = TVIS_BOLD;
            SendMessageA(tree(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        }
    };
    const auto newRows = [] {
        Rows out;
        for (HTREEITEM it : items())
            if (!(SendMessageA(tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(it), TVIS_BOLD) &
                  TVIS_BOLD))
                out.push_back(textOf(it));
        return out;
    };
    // GetBrowserLine of an object gives the row that shows its name (the
    // rows as the function left them: a question about the selection alone
    // takes in only what may change the selected rows).
    const auto onItsRow = [](const std::string& path, const std::string& name) {
        const std::string answer = line(path).text;
        const Rows shown = rows();
        const auto at = std::find(shown.begin(), shown.end(), name);
        return at != shown.end() && answer == std::to_string(at - shown.begin());
    };
    // Every selected object's path, by GetBrowserSelection, sorted.
    const auto selected = [] {
        Rows out;
        for (std::string path; !(path = selection(static_cast<double>(out.size()))).empty();)
            out.push_back(path);
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int32_t order : {0, 1, 2}) {
        SCOPED_TRACE("sort order " + std::to_string(order));
        module->sendMessage(MSG_CLOSE);
        vorn::data::resetData();
        vorn::data::Folder& root = vorn::data::root();
        runOk("Make/O w1, w2, w3, w4");
        runOk("Variable/G v = 1");
        runOk("NewDataFolder f");
        runOk("NewDataFolder g");
        runOk("Make/O root:f:x");
        const Record record = recordWith({{kSortOrder, order}});
        ASSERT_TRUE(openWith(record));
        ASSERT_EQ(modify("EXPANDALL, SELECTLIST=\"root:w2;root:w4;root:f:x;\""), 0);
        const std::string first = selection(0), second = selection(1);
        runOk("String/G s = GetBrowserSelection(0)");
        ASSERT_EQ(vorn::data::strVarText(*vorn::data::findStrVar(root, "s")), first);
        ASSERT_TRUE(onItsRow("root:s", "s"));
        stampRows();

        // Values change between the queries: no row changes.
        const Rows before = rows();
        for (const char* change :
             {"String/G s = GetBrowserSelection(1)", "v = 2", "w1 = 5", "root:f:x = 1"}) {
            runOk(change);
            EXPECT_EQ(selected(), (Rows{"root:f:x", "root:w2", "root:w4"})) << change;
            EXPECT_EQ(rows(), before) << change;
            EXPECT_EQ(newRows(), Rows{}) << change;
        }
        EXPECT_EQ(vorn::data::strVarText(*vorn::data::findStrVar(root, "s")), second);

        // Objects and folders made, killed, renamed and moved.
        vorn::data::Folder* f = vorn::data::findFolderByPath(root, "root:f", nullptr);
        vorn::data::Folder* g = vorn::data::findFolderByPath(root, "root:g", nullptr);
        ASSERT_TRUE(f && g);
        struct Step {
            std::function<void()> change;
            Rows made;                                               // the rows of new names
            Rows selected;                                           // sorted
            std::vector<std::pair<std::string, std::string>> shown;  // path, row name
            std::vector<std::string> gone;
        };
        const Step steps[] = {
            {[] { runOk("Make/O w0"); },
             {"w0"},
             {"root:f:x", "root:w2", "root:w4"},
             {{"root:w0", "w0"}, {"root:w1", "w1"}},
             {}},
            {[] { runOk("KillWaves w2"); },
             {},
             {"root:f:x", "root:w4"},
             {{"root:w3", "w3"}},
             {"root:w2"}},
            {[&] {
                 ASSERT_EQ(vorn::data::renameObject(root, vorn::data::KIND_WAVE, "w4", "w5"), 0);
             },
             {"w5"},
             {"root:f:x"},
             {{"root:w5", "w5"}},
             {"root:w4"}},
            {[&] { ASSERT_EQ(vorn::data::moveObject(root, vorn::data::KIND_WAVE, "w3", *f), 0); },
             {"w3"},
             {"root:f:x"},
             {{"root:f:w3", "w3"}, {"root:f:x", "x"}},
             {}},
            {[&] { ASSERT_EQ(vorn::data::renameFolder(*g, "h"), 0); },
             {},
             {"root:f:x"},
             {{"root:h", "h"}},
             {"root:g"}},
            {[] { runOk("NewDataFolder root:k"); }, {"k"}, {"root:f:x"}, {{"root:k", "k"}}, {}},
            {[&] {
                 ASSERT_EQ(vorn::data::moveFolder(
                               *vorn::data::findFolderByPath(root, "root:k", nullptr), *f),
                           0);
             },
             {"k"},
             {"root:f:x"},
             {{"root:f:k", "k"}, {"root:h", "h"}},
             {}},
            {[] { runOk("KillDataFolder root:f"); }, {}, {}, {{"root:h", "h"}}, {"root:f"}},
        };
        for (const Step& step : steps) {
            const size_t index = static_cast<size_t>(&step - steps);
            stampRows();
            step.change();
            EXPECT_EQ(selected(), step.selected) << "step " << index;
            for (const auto& [path, name] : step.shown)
                EXPECT_TRUE(onItsRow(path, name)) << "step " << index << " " << path;
            for (const std::string& path : step.gone)
                EXPECT_EQ(line(path).text, "-1") << "step " << index << " " << path;
            EXPECT_EQ(newRows(), step.made) << "step " << index;
        }
        const Rows now = rows();
        module->sendMessage(MSG_CLOSE);
        ASSERT_TRUE(openWith(record));
        ASSERT_EQ(modify("EXPANDALL"), 0);
        EXPECT_EQ(rows(), now);
    }
}

// GetBrowserLine answers the row that shows exactly the object its path
// names, or -1: a row of the same name in a sub-folder shown open, or the
// folder's own row, stands for another object. The wave w2 left root for
// the open folder f, with no idle message since, in each sort order.
TEST_F(ObjectListTest, GetBrowserLineAnswersTheRowOfThePathNamed) {
    struct Case {
        const char* path;
        const char* row;  // the path that the answering row shows; null: -1
    };
    static constexpr Case kCases[] = {
        {"root:w1", "root:w1"},   {"root:f:w1", "root:f:w1"}, {"root:W1", "root:w1"},
        {"root:'w1'", "root:w1"}, {"root:w2", nullptr},       {"root:f:w2", "root:f:w2"},
        {"root:f:f", nullptr},    {"root:root", nullptr},     {"root:f", "root:f"},
        {"root:f:", "root:f"},    {"root:g", "root:g"},       {"root:", "root"},
    };
    for (int32_t order : {0, 1, 2}) {
        SCOPED_TRACE("sort order " + std::to_string(order));
        module->sendMessage(MSG_CLOSE);
        vorn::data::resetData();
        runOk("Make/O w1, w2");
        runOk("NewDataFolder f");
        runOk("NewDataFolder g");
        runOk("Make/O root:f:w1");
        ASSERT_TRUE(openWith(recordWith({{kSortOrder, order}})));
        ASSERT_EQ(modify("EXPANDALL"), 0);
        vorn::data::Folder& root = vorn::data::root();
        vorn::data::Folder* f = vorn::data::findFolderByPath(root, "root:f", nullptr);
        ASSERT_TRUE(f);
        ASSERT_EQ(vorn::data::moveObject(root, vorn::data::KIND_WAVE, "w2", *f), 0);
        for (const Case& c : kCases) {
            const Printed p = line(c.path);  // takes the move in first
            EXPECT_EQ(p.err, 0) << c.path;
            std::string expected = "-1";
            const std::vector<HTREEITEM> all = items();
            for (size_t row = 0; c.row && row < all.size(); ++row)
                if (shownPath(all[row]) == c.row) expected = std::to_string(row);
            if (c.row) EXPECT_NE(expected, "-1") << c.path << ": no row shows " << c.row;
            EXPECT_EQ(p.text, expected) << c.path;
        }
    }
}

// A procedure walks the selection and changes objects between the
// queries, with no idle message between: GetBrowserSelection answers as
// the browser does once it has taken the change in, whether the change
// left the selected rows as they were (a value, a new object) or moved,
// renamed, remade or reordered them, in each sort order.
TEST_F(ObjectListTest, SelectionAnswersAsAfterTheChangeIsTakenIn) {
    using vorn::data::KIND_WAVE;
    const auto folder = [](const char* path) {
        return vorn::data::findFolderByPath(vorn::data::root(), path, nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a selected wave's value", [] { runOk("w2 = 3"); }},
        {"a new wave, first by name", [] { runOk("Make/O a0"); }},
        {"a wave before the selected ones killed", [] { runOk("KillWaves w1"); }},
        {"a selected wave moved out and back, last by creation",
         [&] {
             ASSERT_EQ(
                 vorn::data::moveObject(vorn::data::root(), KIND_WAVE, "w2", *folder("root:g")), 0);
             ASSERT_EQ(
                 vorn::data::moveObject(*folder("root:g"), KIND_WAVE, "w2", vorn::data::root()), 0);
         }},
        {"a selected wave killed and made again",
         [] {
             runOk("KillWaves w2");
             runOk("Make/O w2");
         }},
        {"a selected wave renamed",
         [] { ASSERT_EQ(vorn::data::renameObject(vorn::data::root(), KIND_WAVE, "w4", "a4"), 0); }},
        {"the folder of a selected row renamed, last by name",
         [&] { ASSERT_EQ(vorn::data::renameFolder(*folder("root:f"), "z"), 0); }},
    };
    // Every answer from index 0 on, up to the first empty one.
    const auto answers = [] {
        Rows out;
        for (std::string path; !(path = selection(static_cast<double>(out.size()))).empty();)
            out.push_back(path);
        return out;
    };
    for (int32_t order : {0, 1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("sort order " + std::to_string(order) + ", " + c.what);
            module->sendMessage(MSG_CLOSE);
            vorn::data::resetData();
            runOk("Make/O w1, w2, w3, w4");
            runOk("NewDataFolder f");
            runOk("NewDataFolder g");
            runOk("Make/O root:f:x");
            ASSERT_TRUE(openWith(recordWith({{kSortOrder, order}})));
            ASSERT_EQ(modify("EXPANDALL, SELECTLIST=\"root:w2;root:w4;root:f:x;root:g;\""), 0);
            ASSERT_EQ(answers().size(), 4u);
            c.change();
            const Rows asked = answers();
            idle();
            EXPECT_EQ(asked, answers());
        }
    }
}

// A procedure changes Vorn's data and asks GetBrowserLine, with no idle
// message between: every answer (and every error) is the one the browser
// gives once an idle message has taken the change in, whether the change
// left every row in its place (a value, a lock, a name in the host's
// order) or made, killed, renamed or moved rows before or after the
// objects asked, in each sort order. The folder h is shown closed.
TEST_F(ObjectListTest, LineAnswersAsAfterTheChangeIsTakenIn) {
    using vorn::data::KIND_WAVE;
    const auto folder = [](const char* path) {
        return vorn::data::findFolderByPath(vorn::data::root(), path, nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a wave's value", [] { runOk("w3 = 2"); }},
        {"a value in an open sub-folder", [] { runOk("root:f:x = 1"); }},
        {"a wave locked, a value changed",
         [] {
             findWave("w2")->locked = true;
             runOk("w4 = 1");
         }},
        {"a wave made", [] { runOk("Make/O a0"); }},
        {"a wave made in an open sub-folder", [] { runOk("Make/O root:f:a0"); }},
        {"a wave made in a closed sub-folder", [] { runOk("Make/O root:h:a0"); }},
        {"a wave killed", [] { runOk("KillWaves w1"); }},
        {"a wave killed, another made",
         [] {
             runOk("KillWaves w2");
             runOk("Make/O a0");
         }},
        {"the last wave killed, another made",
         [] {
             runOk("KillWaves w4");
             runOk("Make/O a0");
         }},
        {"a wave killed and made again",
         [] {
             runOk("KillWaves w2");
             runOk("Make/O w2");
         }},
        {"a wave renamed",
         [] { ASSERT_EQ(vorn::data::renameObject(vorn::data::root(), KIND_WAVE, "w3", "a3"), 0); }},
        {"a wave moved into an open sub-folder",
         [&] {
             ASSERT_EQ(
                 vorn::data::moveObject(vorn::data::root(), KIND_WAVE, "w2", *folder("root:f")), 0);
         }},
        {"a folder made", [] { runOk("NewDataFolder k"); }},
        {"a folder made in an open sub-folder", [] { runOk("NewDataFolder root:f:k"); }},
        {"a folder killed", [] { runOk("KillDataFolder g"); }},
        {"a folder killed, another made",
         [] {
             runOk("KillDataFolder g");
             runOk("NewDataFolder k");
         }},
        {"a folder renamed",
         [&] { ASSERT_EQ(vorn::data::renameFolder(*folder("root:f"), "a"), 0); }},
    };
    static const char* const kPaths[] = {
        "root:",     "root:w1",  "root:w2", "root:w3",  "root:W4",  "root:a0",
        "root:a3",   "root:v",   "root:f",  "root:f:",  "root:f:x", "root:f:a0",
        "root:f:w2", "root:f:k", "root:g",  "root:g:y", "root:h",   "root:h:z",
        "root:h:a0", "root:k",   "root:a",  "root:a:x",
    };
    // Every path's answer, its error code before it.
    const auto answers = [] {
        Rows out;
        for (const char* path : kPaths) {
            const Printed p = line(path);
            out.push_back(std::to_string(p.err) + " " + p.text);
        }
        return out;
    };
    for (int32_t order : {0, 1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("sort order " + std::to_string(order) + ", " + c.what);
            module->sendMessage(MSG_CLOSE);
            vorn::data::resetData();
            runOk("Make/O w1, w2, w3, w4");
            runOk("Variable/G v = 1");
            for (const char* made : {"f", "g", "h"}) runOk(std::string("NewDataFolder ") + made);
            runOk("Make/O root:f:x, root:g:y, root:h:z");
            ASSERT_TRUE(openWith(recordWith({{kSortOrder, order}})));
            ASSERT_EQ(modify("EXPANDALL"), 0);
            ASSERT_EQ(modify("COLLAPSE=" + line("root:h").text), 0);
            ASSERT_EQ(line("root:h:z").text, "-1");
            c.change();
            const Rows asked = answers();
            idle();
            EXPECT_EQ(asked, answers());
        }
    }
}

// Vorn locks or unlocks a wave and changes a value in its folder: when the
// browser takes the change in, the wave's row shows the lock, though no
// row changes.
TEST_F(ObjectListTest, AWavesRowShowsItsLockAfterAValueChange) {
    runOk("Make/O w1, w2");
    runOk("Variable/G v = 1");
    openBrowser();
    ASSERT_EQ(rows(), (Rows{"root", "w1", "w2", "v"}));
    constexpr int kWave = 1, kLockedWave = 4;  // the rows' images
    struct Case {
        bool locked;
        const char* change;
        int image;
    };
    for (const Case& c : {Case{true, "w2 = 1", kLockedWave}, Case{false, "v = 2", kWave},
                          Case{true, "w1 = 3", kLockedWave}}) {
        findWave("w1")->locked = c.locked;
        runOk(c.change);
        idle();
        EXPECT_EQ(imageOf(1), c.image) << c.change;
        EXPECT_EQ(imageOf(2), kWave) << c.change;
    }
}

// COLLAPSE=0 closes the root row; EXPANDALL opens it again with every
// folder below it, so that the selection is seen; COLLAPSEALL leaves the
// root open.
TEST_F(ObjectListTest, ExpandAllOpensTheRootRowToo) {
    runOk("NewDataFolder/O root:f1");
    runOk("Make/O root:w1, root:f1:w2");
    openBrowser();
    ASSERT_EQ(modify("COLLAPSE=0"), 0);
    ASSERT_EQ(rows(), Rows{"root"});
    ASSERT_EQ(modify("EXPANDALL, SELECTLIST=\"root:w1;root:f1:w2;\""), 0);
    EXPECT_EQ(rows(), (Rows{"root", "w1", "f1", "w2"}));
    EXPECT_EQ(selection(0), "root:w1");
    EXPECT_EQ(selection(1), "root:f1:w2");
    EXPECT_EQ(line("root:f1:w2").text, "3");
    ASSERT_EQ(modify("COLLAPSEALL"), 0);
    EXPECT_EQ(rows(), (Rows{"root", "w1", "f1"}));
}

// Vorn changes the displayed folder: the rebuilt rows keep the selection of
// their objects, and an object that is gone takes its selection with it.
TEST_F(ObjectListTest, TheSelectionStaysWithItsObjectsAcrossARebuild) {
    runOk("Make/O a, b, c");
    ASSERT_TRUE(openFromMenu());
    idle();
    click(rowOf("b"));
    ASSERT_EQ(selection(0), "root:b");
    runOk("Make/O aa");
    idle();
    EXPECT_EQ(rows(), (Rows{"root", "a", "b", "c", "aa"}));
    EXPECT_EQ(selection(0), "root:b");
    EXPECT_EQ(selection(1), "");
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    runOk("KillWaves b");
    idle();
    EXPECT_EQ(selection(0), "");
    EXPECT_TRUE(markedRows().empty());
}

// The host asks the export about each object while it saves a copy; with
// SAVEONLYDISPLAYEDTYPES a hidden kind is never selected.
TEST_F(ObjectListTest, SaveCopyAsksTheSelectionQuery) {
    for (int32_t saveOnlyShown : {1, 0}) {
        runOk("Make/O w");
        runOk("Variable/G v = 1");
        ASSERT_TRUE(openWith(recordWith({{kSaveOnlyDisplayedTypes, saveOnlyShown}})));
        ASSERT_EQ(rows(), (Rows{"root", "w", "v"}));
        click(1);
        ASSERT_EQ(markedRows(), std::vector<int>{1});
        SendMessageA(item(11), BM_CLICK, 0, 0);  // waves hidden; w stays selected
        ASSERT_EQ(rows(), (Rows{"root", "v"}));
        vorn::clearSavedCopies();
        SendMessageA(item(40), BM_CLICK, 0, 0);
        ASSERT_EQ(vorn::savedCopies().size(), 1u) << saveOnlyShown;
        const vorn::SavedCopy& copy = vorn::savedCopies()[0];
        EXPECT_EQ(copy.folderPath, "root");
        auto word = [&copy](size_t offset) {
            int32_t v = 0;
            std::memcpy(&v, copy.block.data() + offset, 4);
            return v;
        };
        EXPECT_EQ(word(0), 1000);
        for (size_t offset : {284, 288, 292, 338, 342}) EXPECT_EQ(word(offset), 1) << offset;
        EXPECT_EQ(word(334), saveOnlyShown ? 0 : 1);
        ASSERT_EQ(copy.answers.size(), 2u);
        EXPECT_EQ(copy.answers[0].name, "w");
        EXPECT_EQ(copy.answers[0].selected, saveOnlyShown ? 0 : 1);
        EXPECT_EQ(copy.answers[1].name, "v");
        EXPECT_EQ(copy.answers[1].selected, 0);
        module->sendMessage(MSG_CLOSE);
    }
}

TEST_F(ObjectListTest, SaveCopyOfTheFolderThatHoldsTheSelection) {
    runOk("NewDataFolder a");
    runOk("NewDataFolder a:b");
    runOk("Make/O root:a:b:w, root:a:u, root:x");
    ASSERT_TRUE(openFromMenu());
    ASSERT_EQ(rows(), (Rows{"root", "x", "a"}));
    click(2);
    SendMessageA(item(40), BM_CLICK, 0, 0);
    ASSERT_EQ(vorn::savedCopies().size(), 1u);
    const vorn::SavedCopy& copy = vorn::savedCopies()[0];
    EXPECT_EQ(copy.folderPath, "root:a");
    // Everything in the selected folder is saved, its sub-folders too.
    ASSERT_EQ(copy.answers.size(), 3u);
    for (const vorn::SelectionAnswer& a : copy.answers) EXPECT_EQ(a.selected, 1) << a.name;
    EXPECT_EQ(copy.answers[2].name, "w");
}

// The balloon of the row under the resting mouse.
TEST_F(ObjectListTest, HoverDescriptions) {
    runOk("Make/O/N=10 w");
    runOk("Make/O/N=3/C z");
    runOk("Make/O/N=2/T t");
    runOk("Make/O/N=1 n");
    runOk("Note n, \"ab\"");
    runOk("Variable/G v = 2.5");
    runOk("String/G s = \"hello\"");
    runOk("NewDataFolder e");
    vorn::setClock(1000);
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    ASSERT_EQ(rows(), (Rows{"root", "w", "z", "t", "n", "v", "s", "e"}));
    SendMessageA(w, WM_MOUSEACTIVATE, 0, 0);
    SetActiveWindow(static_cast<HWND>(vorn::frameWindow()));
    struct Case {
        size_t row;
        const char* text;
    };
    for (const Case& c :
         {Case{1, "w Type: FP32\rDim[0] size =10, units = None,  Start = 0,  Delta = 1"},
          Case{2, "z Type: FP32 CMPLX\rDim[0] size =3, units = None,  Start = 0,  Delta = 1"},
          Case{3, "t Type: TEXT\rDim[0] size =2, units = None,  Start = 0,  Delta = 1"},
          Case{4, "n Type: FP32\rDim[0] size =1, units = None,  Start = 0,  Delta = 1\rNote: ..."},
          Case{5, "Variable: \"v\"  value = 2.5"}, Case{6, "String: \"s\"  value = \"hello\""},
          Case{7, "Data Folder: \"e\"   Empty"},
          Case{0,
               "Data Folder: \"root\"  \r# Variables: 1\r# Strings: 1\r# Waves: 4\r# Data Folders: "
               "1"}}) {
        POINT p = onText(c.row);
        ClientToScreen(tree(), &p);
        SetCursorPos(p.x, p.y);
        vorn::clearBalloons();
        SendMessageA(tree(), WM_MOUSEMOVE, 0, 0);
        vorn::advanceClock(31);
        idle();
        ASSERT_EQ(vorn::balloons().size(), 1u) << c.row;
        EXPECT_EQ(vorn::balloons()[0].text, c.text) << c.row;
    }
    // At most one balloon per 30 ticks.
    vorn::clearBalloons();
    SendMessageA(tree(), WM_MOUSEMOVE, 0, 0);
    vorn::advanceClock(10);
    idle();
    EXPECT_TRUE(vorn::balloons().empty());
}

TEST_F(ObjectListTest, CopyPutsTheSelectedPathsOnTheClipboard) {
    runOk("Make/O w1, w2, w3");
    ASSERT_TRUE(openFromMenu());
    click(1);
    {
        HeldKeys ctrl{VK_CONTROL};
        click(2);
    }
    ASSERT_EQ(markedRows(), (std::vector<int>{1, 2}));
    ASSERT_EQ(GetFocus(), tree());
    // On the system clipboard too, where the command line pastes from.
    module->sendMessage(MSG_COPY);
    EXPECT_EQ(vorn::clipboard().bytes, "root:w1,root:w2");
    EXPECT_EQ(vorn::systemClipboardText(), "root:w1,root:w2");
    SendMessageA(tree(), WM_COPY, 0, 0);
    EXPECT_EQ(vorn::clipboard().bytes, "root:w1;root:w2");
    EXPECT_EQ(vorn::systemClipboardText(), "root:w1;root:w2");
}

// The root row of a displayed sub-folder stands for that folder.
TEST_F(ObjectListTest, RootRowOfADisplayedSubFolder) {
    runOk("NewDataFolder a");
    runOk("NewDataFolder a:b");
    runOk("Make/O root:a:w");
    ASSERT_TRUE(openFromMenu());
    HostHandle h = vorn::memory::handleFromBytes("root:a", 6);
    module->sendMessage(MSG_RESTORE_FOLDER, {reinterpret_cast<ZULItem>(h), 0, 0});
    vorn::memory::disposeHandle(h);
    idle();
    ASSERT_EQ(rows(), (Rows{"a", "w", "b"}));
    module->sendMessage(537);
    EXPECT_EQ(selection(0), "root:a");
    EXPECT_EQ(selection(1), "root:a:w");
    EXPECT_EQ(selection(2), "root:a:b");
    EXPECT_EQ(line("root:a:").text, "0");
    EXPECT_EQ(line("root:a").text, "0");  // the path that GetBrowserSelection gives
    EXPECT_EQ(line("root:a:b").text, "2");
}

// Vorn changed the data while the list was held back (the browser behind
// another window with UPDATEONLYINFRONT): a show filter's rebuild carries
// the selection over to the same objects, not to the same places.
TEST_F(ObjectListTest, RebuildKeepsTheSelectedObjectsAfterUnseenChanges) {
    runOk("Make/O a, b, c");
    ASSERT_TRUE(openWith(recordWith({{kUpdateOnlyInFront, 1}})));
    click(2);
    ASSERT_EQ(selection(0), "root:b");

    HWND client = static_cast<HWND>(vorn::clientWindow());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefMDIChildProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VistrelListTestChild";
    RegisterClassA(&wc);
    HWND other = CreateMDIWindowA("VistrelListTestChild", "Other", 0, 0, 0, 100, 100, client,
                                  wc.hInstance, 0);
    ASSERT_TRUE(other);
    module->sendMessage(MSG_SETTINGS_CHANGED);  // the browser learns it is behind
    runOk("KillWaves a");
    idle();
    EXPECT_EQ(rows(), (Rows{"root", "a", "b", "c"}));  // held back

    SendMessageA(item(12), BM_CLICK, 0, 0);
    EXPECT_EQ(rows(), (Rows{"root", "b", "c"}));
    EXPECT_EQ(markedRows(), std::vector<int>{1});
    EXPECT_EQ(selection(0), "root:b");
    EXPECT_EQ(selection(1), "");
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(other), 0);
}

}  // namespace
}  // namespace vistreltest
