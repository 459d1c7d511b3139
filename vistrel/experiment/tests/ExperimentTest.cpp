// Browsing a packed experiment file as the user does: Browse Expt with the
// file (or a folder) chosen in the open dialog, the second tree right of
// the object list, the experiment info pane describing the object that
// Vorn loaded for it, a drag of the file's objects onto a folder row of
// the object list, and Done Browsing.
#include "InfoPaneFixture.h"

#include <algorithm>
#include <cstring>
#include <direct.h>
#include <fstream>
#include <iterator>

namespace vistreltest {
namespace {

using Rows = std::vector<std::string>;

constexpr int kBrowseExpt = 19;
constexpr int kDoneBrowsing = 24;
constexpr int kExperimentTree = 25;
constexpr int kExperimentInfo = 37;
constexpr int kExperimentPlot = 38;
constexpr int kFolderButton = 1100;

// A root with waves, variables and strings in an order that no sort keeps,
// a folder with a 2-D wave and a variable, and an empty folder.
constexpr char kFixture[] = R"(wave w0 float 5
variable zeta 3
string alpha hello
wave beta double 3
variable cplx 1 2
string mid some text
folder sub
wave m2 double 3 4
variable v1 7
end
folder empty
end
)";

// The open dialog's answer: the path to go to, then the button pressed.
vorn::DialogAnswer chosen(const std::string& path, int button = 1) {
    vorn::DialogAnswer a;
    a.fileName = path;
    a.button = button;
    return a;
}

int32_t word(const std::vector<unsigned char>& block, size_t offset) {
    int32_t v = 0;
    if (offset + 4 <= block.size()) std::memcpy(&v, block.data() + offset, 4);
    return v;
}

class ExperimentTest : public InfoPaneTest {
protected:
    void SetUp() override {
        InfoPaneTest::SetUp();
        folder_ = vorn::executableFolder() + "expt\\";
        _mkdir(folder_.c_str());
        _mkdir((folder_ + "unpacked").c_str());
        ASSERT_EQ(vorn::writePackedExperiment(fixture(), kFixture), 0);
        ASSERT_EQ(vorn::writePackedExperiment(folder_ + "unpacked\\experiment.vxp", kFixture), 0);
    }

    std::string fixture() const { return folder_ + "fixture.vxp"; }

    static HWND exptTree() { return item(kExperimentTree); }
    static Rows exptRows() { return rows(exptTree()); }
    // The middle of a row's text in a tree's client coordinates.
    static POINT rowPoint(HWND t, const Rows& names, const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name);
        EXPECT_NE(at, names.end()) << name;
        RECT r{};
        HTREEITEM it = items(t)[static_cast<size_t>(at - names.begin())];
        std::memcpy(&r, &it, sizeof it);
        SendMessageA(t, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return {r.left + 3, (r.top + r.bottom) / 2};
    }
    static vorn::DragStep screenStep(HWND t, POINT client, bool down = true) {
        ClientToScreen(t, &client);
        return {client.x, client.y, down};
    }
    // A press on a row of the experiment list; the steps drag it.
    void pressRow(const std::string& name, std::vector<vorn::DragStep> steps = {}) {
        const POINT p = rowPoint(exptTree(), exptRows(), name);
        POINT screen = p;
        ClientToScreen(exptTree(), &screen);
        SetCursorPos(screen.x, screen.y);
        vorn::scriptDrag(std::move(steps));
        SendMessageA(exptTree(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        settle();
    }
    // A press that selects the experiment list's row, then a drag of it
    // onto the object list's row; the history holds what the drop wrote.
    void dragOnto(const std::string& exptRow, const std::string& listRow) {
        pressRow(exptRow);
        const POINT target = rowPoint(item(15), rows(), listRow);
        const POINT start = rowPoint(exptTree(), exptRows(), exptRow);
        vorn::clearHistory();
        pressRow(exptRow, {screenStep(exptTree(), {start.x + 8, start.y}),
                           screenStep(item(15), {target.x, target.y}),
                           screenStep(item(15), {target.x + 2, target.y}),
                           screenStep(item(15), {target.x + 2, target.y}, false)});
    }
    // Browse Expt, the dialog answered from the script.
    static void browse(std::vector<vorn::DialogAnswer> answers) {
        for (const vorn::DialogAnswer& a : answers) vorn::scriptDialogAnswer(a);
        pressButton(kBrowseExpt);
    }
    void browseFixture() {
        browse({chosen(fixture())});
        ASSERT_TRUE(shown(exptTree()));
    }
    void doneBrowsing() {
        pressButton(kDoneBrowsing);
        settle();
    }
    static std::string exptText() {
        HWND p = item(kExperimentInfo);
        const auto n = SendMessageA(p, WM_GETTEXTLENGTH, 0, 0);
        std::string t(static_cast<size_t>(n) + 1, '\0');
        SendMessageA(p, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()));
        t.resize(std::strlen(t.c_str()));
        return t;
    }
    static RECT clientRectOfBrowser() {
        RECT r{};
        GetClientRect(browser(), &r);
        return r;
    }

    std::string folder_;
};

TEST_F(ExperimentTest, BrowseExptOpensTheFileAndWidensTheWindowUntilDone) {
    ASSERT_TRUE(openFromMenu());
    const RECT list = clientRectOf(item(15));
    ASSERT_EQ(clientRectOfBrowser().right, list.right + 10);
    browseFixture();

    const std::vector<unsigned char> block = vorn::experimentBlock(153);
    ASSERT_EQ(block.size(), 978u);
    int32_t volume = 0, directory = 0;
    ASSERT_EQ(vorn::folderNumbers(folder_, &volume, &directory), 0);
    std::vector<unsigned char> expected(978, 0);
    const std::pair<size_t, int32_t> words[] = {{0, 1000}, {264, volume}, {268, directory},
                                                {284, 1},  {288, 1},      {328, 1},
                                                {332, 1},  {336, 1}};
    for (const auto& [offset, value] : words) std::memcpy(expected.data() + offset, &value, 4);
    std::memcpy(expected.data() + 8, "fixture.vxp", 11);
    EXPECT_EQ(block, expected);

    const RECT tree = clientRectOf(exptTree());
    EXPECT_EQ(tree.left, list.right + 10);
    EXPECT_EQ(tree.right - tree.left, 200);
    EXPECT_EQ(tree.top, list.top);
    EXPECT_EQ(tree.bottom - tree.top, list.bottom - list.top);
    EXPECT_EQ(clientRectOfBrowser().right, tree.right + 10);
    EXPECT_TRUE(shown(item(kDoneBrowsing)));
    // The top row names the file; each folder lists its waves, variables
    // and strings, each kind in the file's order, then its folders.
    EXPECT_EQ(exptRows(),
              (Rows{"fixture.vxp", "w0", "beta", "zeta", "cplx", "alpha", "mid", "sub", "empty"}));

    doneBrowsing();
    EXPECT_FALSE(shown(exptTree()));
    EXPECT_FALSE(shown(item(kDoneBrowsing)));
    EXPECT_EQ(clientRectOfBrowser().right, clientRectOf(item(15)).right + 10);
    EXPECT_EQ(vorn::experimentClosings(), 1);
    EXPECT_EQ(vorn::openExperiments(), 0);
}

TEST_F(ExperimentTest, MaximizedBrowserRefusesToBrowse) {
    HWND b = openFromMenu();
    SendMessageA(static_cast<HWND>(vorn::clientWindow()), WM_MDIMAXIMIZE,
                 reinterpret_cast<WPARAM>(b), 0);
    ASSERT_TRUE(IsZoomed(b));
    const RECT before = clientRectOfBrowser();
    vorn::scriptDialogAnswer({});  // the alert
    pressButton(kBrowseExpt);
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Vistrel Alert");
    EXPECT_EQ(seen[0].message,
              "You cannot browse experiments when the window of the Vistrel is maximized");
    EXPECT_TRUE(vorn::experimentBlock(153).empty());
    EXPECT_FALSE(shown(exptTree()));
    const RECT after = clientRectOfBrowser();
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(ExperimentTest, SelectedObjectIsLoadedForTheInfoPane) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    settle();
    ASSERT_TRUE(shown(item(kExperimentInfo)));
    struct Case {
        std::string row;
        int32_t loads;  // 328, 332, 336 set to 1; 0 for no load
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"w0", 328, {"Wave: w0", "Type: ", "Dim[0]:5 ", "Units:None ", "Note: None"}},
        {"cplx", 332, {"Variable: cplx", "Type: Complex", "Value: (1,2)"}},
        {"alpha", 336, {"String: alpha", "Size = 5 characters", "Value = hello"}},
        {"sub", 0, {"Data Folder: sub  "}},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> before = vorn::experimentBlock(154);
        pressRow(c.row);
        const std::vector<unsigned char> block = vorn::experimentBlock(154);
        const std::string text = exptText();
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos)
                << c.row << ": " << line << " in " << text;
        if (c.loads == 0) {
            EXPECT_EQ(block, before) << c.row;
            EXPECT_EQ(text, "Data Folder: sub  ");
            EXPECT_EQ(vorn::freeWaveCount(), 0);
            continue;
        }
        EXPECT_EQ(word(block, 344), 1) << c.row;
        for (size_t offset : {328, 332, 336})
            EXPECT_EQ(word(block, offset), offset == static_cast<size_t>(c.loads) ? 1 : 0) << c.row;
        // One object came back: a preview wave only for the wave.
        EXPECT_EQ(vorn::freeWaveCount(), c.row == "w0" ? 1 : 0) << c.row;
    }
    // The pane holds labels only: typing changes nothing.
    pressRow("w0");
    const std::string kept = exptText();
    for (char ch : std::string("x9\b")) SendMessageA(item(kExperimentInfo), WM_CHAR, ch, 0);
    EXPECT_EQ(exptText(), kept);
}

TEST_F(ExperimentTest, DoneBrowsingKillsThePreviewedWave) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    pressRow("w0");
    ASSERT_EQ(vorn::freeWaveCount(), 1);
    // Exec. Cmd stays off while the file is browsed, whatever is selected.
    EXPECT_FALSE(IsWindowEnabled(item(16)));
    // Info off and on again: the file's pane follows, below the file's tree
    // and level with the info pane; the bar above spans both trees.
    pressButton(30);
    settle();
    EXPECT_FALSE(shown(item(kExperimentInfo)));
    pressButton(30);
    settle();
    ASSERT_TRUE(shown(item(kExperimentInfo)));
    const RECT info = clientRectOf(item(32));
    const RECT pane = clientRectOf(item(kExperimentInfo));
    const RECT tree = clientRectOf(exptTree());
    EXPECT_EQ(pane.left, tree.left);
    EXPECT_EQ(pane.right, tree.right);
    EXPECT_EQ(pane.top, info.top);
    EXPECT_EQ(pane.bottom, info.bottom);
    EXPECT_EQ(clientRectOf(item(33)).right, tree.right);
    EXPECT_NE(exptText().find("Wave: w0"), std::string::npos) << exptText();
    EXPECT_EQ(vorn::freeWaveCount(), 1);
    doneBrowsing();
    EXPECT_EQ(vorn::freeWaveCount(), 0);
    EXPECT_EQ(vorn::experimentClosings(), 1);
    EXPECT_FALSE(shown(item(kExperimentInfo)));
}

TEST_F(ExperimentTest, ThePlotPaneShowsTheWaveTheInfoPaneDescribes) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    pressRow("w0");
    ASSERT_NE(exptText().find("Wave: w0"), std::string::npos) << exptText();
    // Plot on: the file's plot pane shows the wave the list holds; the info
    // pane's description and statistics go on reading that same wave.
    pressButton(31);
    settle();
    pressButton(41);
    settle();
    EXPECT_NE(exptText().find("Points=5"), std::string::npos) << exptText();
    EXPECT_EQ(vorn::freeWaveCount(), 1);
    HWND plot = item(kExperimentPlot);
    SendMessageA(plot, WM_PAINT, 0, 0);
    char said[128] = "x";
    GetWindowTextA(plot, said, sizeof said);
    EXPECT_STREQ(said, "");
    // Another wave, then Plot off and on again with Info shown throughout.
    pressRow("beta");
    pressButton(31);
    pressButton(31);
    settle();
    EXPECT_NE(exptText().find("Points=3"), std::string::npos) << exptText();
    EXPECT_EQ(vorn::freeWaveCount(), 1);
    const std::vector<std::string> misuses = vorn::memory::misuses();
    EXPECT_TRUE(misuses.empty()) << misuses.front();
}

TEST_F(ExperimentTest, TheFilesInfoPaneOpensAtItsFirstLine) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    // The statistics are longer than the pane is high.
    pressButton(41);
    HWND pane = item(kExperimentInfo);
    for (const char* row : {"w0", "beta"}) {
        pressRow(row);
        settle();
        ASSERT_GT(SendMessageA(pane, EM_GETLINECOUNT, 0, 0), 8) << exptText();
        EXPECT_EQ(SendMessageA(pane, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << row;
    }
}

TEST_F(ExperimentTest, TheSplitterMovesBothTreesAndBothInfoPanes) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    const RECT bar = clientRectOf(item(33));
    const int32_t dy = 20;
    // A press on the bar that StillDown drags down by dy, held long enough
    // not to be taken back.
    POINT press{20, 0};
    POINT screen = press;
    ClientToScreen(item(33), &screen);
    SetCursorPos(screen.x, screen.y);
    POINT to{bar.left + 20, bar.top + dy};
    ClientToScreen(browser(), &to);
    vorn::scriptDrag({{to.x, to.y, true, 5}, {to.x, to.y, true, 20}});
    SendMessageA(item(33), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    settle();
    ASSERT_EQ(clientRectOf(item(33)).top, bar.top + dy);
    EXPECT_EQ(clientRectOf(exptTree()).bottom, clientRectOf(item(15)).bottom);
    EXPECT_EQ(clientRectOf(item(kExperimentInfo)).top, clientRectOf(item(32)).top);
}

TEST_F(ExperimentTest, NewExperimentAndClosingEndBrowsing) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    pressRow("w0");
    module->sendMessage(4);  // a new experiment
    EXPECT_FALSE(shown(exptTree()));
    EXPECT_EQ(vorn::experimentClosings(), 1);
    EXPECT_EQ(vorn::freeWaveCount(), 0);
    browseFixture();
    pressRow("w0");
    runOk("ModifyBrowser close");
    EXPECT_FALSE(browser());
    EXPECT_EQ(vorn::experimentClosings(), 2);
    EXPECT_EQ(vorn::openExperiments(), 0);
    EXPECT_EQ(vorn::freeWaveCount(), 0);
}

TEST_F(ExperimentTest, PlotPanePreviewsTheFilesWavesAndSendsNothing) {
    ASSERT_TRUE(openFromMenu());
    pressButton(31);  // Plot
    settle();
    browseFixture();
    HWND plot = item(kExperimentPlot);
    ASSERT_TRUE(shown(plot));
    const RECT beside = clientRectOf(item(34));
    const RECT pane = clientRectOf(plot);
    const RECT tree = clientRectOf(exptTree());
    EXPECT_EQ(pane.left, tree.left);
    EXPECT_EQ(pane.right, tree.right);
    EXPECT_EQ(pane.top, beside.top);
    EXPECT_EQ(pane.bottom, beside.bottom);
    // What the pane says after it painted: nothing over a plot.
    const auto says = [plot] {
        SendMessageA(plot, WM_PAINT, 0, 0);
        char text[128] = "";
        GetWindowTextA(plot, text, sizeof text);
        return std::string(text);
    };
    for (const auto& [row, text] :
         {std::pair{"w0", ""}, std::pair{"zeta", "Select a wave icon to see a plot"},
          std::pair{"beta", ""}}) {
        pressRow(row);
        EXPECT_EQ(says(), text) << row;
    }
    vorn::clearCommandLog();
    SendMessageA(plot, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(sent().empty());
    doneBrowsing();
    EXPECT_FALSE(shown(plot));
    EXPECT_EQ(vorn::freeWaveCount(), 0);
}

TEST_F(ExperimentTest, StatisticsFollowEachWaveOfTheFile) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    pressButton(41);
    for (const auto& [row, points] : {std::pair{"w0", "Points=5"}, std::pair{"beta", "Points=3"}}) {
        pressRow(row);
        const std::string text = exptText();
        EXPECT_NE(text.find(std::string("Wave: ") + row), std::string::npos) << text;
        EXPECT_NE(text.find(points), std::string::npos) << text;
    }
}

TEST_F(ExperimentTest, DamagedFileLeavesTheWindowAsItWas) {
    HWND b = openFromMenu();
    ASSERT_TRUE(b);
    {
        std::ofstream bad(folder_ + "bad.vxp", std::ios::binary | std::ios::trunc);
        bad << "not an experiment";
    }
    browse({chosen(folder_ + "bad.vxp")});
    EXPECT_FALSE(shown(exptTree()));
    EXPECT_EQ(vorn::openExperiments(), 0);
    EXPECT_EQ(vorn::experimentClosings(), 0);
    EXPECT_TRUE(IsWindowEnabled(item(kBrowseExpt)));
    // The object list still follows the window's width.
    RECT frame{};
    GetWindowRect(b, &frame);
    MapWindowPoints(nullptr, GetParent(b), reinterpret_cast<POINT*>(&frame), 2);
    const RECT list = clientRectOf(item(15));
    MoveWindow(b, frame.left, frame.top, frame.right - frame.left + 40, frame.bottom - frame.top,
               TRUE);
    EXPECT_EQ(clientRectOf(item(15)).right, list.right + 40);
    // A good file is browsed afterwards.
    browseFixture();
    EXPECT_EQ(exptRows().size(), 9u);
}

TEST_F(ExperimentTest, SortOrdersAndShownKinds) {
    struct Case {
        int32_t sortOrder;
        int32_t showWaves;
        Rows rows;
    };
    const Case cases[] = {
        {1, 1, {"fixture.vxp", "alpha", "beta", "cplx", "mid", "w0", "zeta", "sub", "empty"}},
        {2, 0, {"fixture.vxp", "cplx", "zeta", "alpha", "mid", "sub", "empty"}},
    };
    for (const Case& c : cases) {
        restartWith(recordWith({{kSortOrder, c.sortOrder}, {kShowWaves, c.showWaves}}));
        ASSERT_TRUE(openFromMenu());
        browseFixture();
        EXPECT_EQ(exptRows(), c.rows) << c.sortOrder;
        runOk("ModifyBrowser SHOWWAVES=1");
        if (c.showWaves == 0) {
            EXPECT_EQ(exptRows(), (Rows{"fixture.vxp", "beta", "w0", "cplx", "zeta", "alpha", "mid",
                                        "sub", "empty"}));
        }
    }
}

TEST_F(ExperimentTest, DraggedFolderLoadsIntoTheDroppedRowsFolder) {
    restartWith(recordWith({{kHistoryOptions, 2}}));
    runOk("NewDataFolder root:a");
    ASSERT_TRUE(openFromMenu());
    browseFixture();
    dragOnto("sub", "a");
    int32_t err = 0;
    vorn::data::Folder* loaded =
        vorn::data::findFolderByPath(vorn::data::root(), "root:a:sub", &err);
    ASSERT_TRUE(loaded) << err;
    EXPECT_TRUE(vorn::data::findObject(*loaded, "m2"));
    EXPECT_TRUE(vorn::data::findObject(*loaded, "v1"));
    EXPECT_NE(vorn::history().find("Data Loaded from \"fixture.vxp\"\r"), std::string::npos)
        << vorn::history();
    const auto& messages = vorn::experimentLoadMessages();
    ASSERT_FALSE(messages.empty());
    for (const vorn::DeliveredMessage& m : messages) EXPECT_EQ(m.answer, 0) << m.code;
}

// The README's demo experiment (its description is copied beside the test
// program) loads whole when its folder "sub" is dragged onto a folder row.
// A load that Vorn stops at a name it refuses leaves in the history which
// object of the file it stopped at and the name refused, then the
// browser's report of the error.
TEST_F(ExperimentTest, DraggedDemoFolderLoadsWholeOrNamesWhereItStopped) {
    std::ifstream in(vorn::executableFolder() + "demo-experiment.txt", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string demo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const struct {
        std::string text;
        Rows loaded, missing;
        std::string history;
    } cases[] = {
        {demo, {"image", "gain", "phase", "remark"}, {}, ""},
        {"folder sub\nwave image double 2\nvariable gain 2\nstring label x\nvariable phase "
         "1\nend\n",
         {"image", "gain"},
         {"label", "phase"},
         "Loading the string variable root:sub:label of the experiment file as root:a:sub:label "
         "failed: The name is a command or function name.\rBrowser : The name is a command or "
         "function name.\r"},
    };
    ASSERT_TRUE(openFromMenu());
    for (const auto& c : cases) {
        ASSERT_EQ(vorn::writePackedExperiment(folder_ + "demo.vxp", c.text), 0);
        runOk("KillDataFolder/Z root:a; NewDataFolder root:a");
        settle();
        browse({chosen(folder_ + "demo.vxp")});
        ASSERT_TRUE(shown(exptTree()));
        dragOnto("sub", "a");
        int32_t err = 0;
        vorn::data::Folder* sub =
            vorn::data::findFolderByPath(vorn::data::root(), "root:a:sub", &err);
        ASSERT_TRUE(sub) << err;
        for (const std::string& name : c.loaded)
            EXPECT_TRUE(vorn::data::findObject(*sub, name)) << name;
        for (const std::string& name : c.missing)
            EXPECT_FALSE(vorn::data::findObject(*sub, name)) << name;
        EXPECT_EQ(vorn::history(), c.history);
        doneBrowsing();
    }
}

TEST_F(ExperimentTest, FolderButtonTakesAFolderWithItsOwnName) {
    restartWith(recordWith({{kHistoryOptions, 2}}));
    ASSERT_TRUE(openFromMenu());
    // At a drive's root the button reads "-None-": the dialog stays, and
    // the file chosen next is taken as a file.
    browse({chosen("Z:\\"), chosen("", kFolderButton), chosen(fixture())});
    std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].folder, "Z:\\");
    EXPECT_EQ(seen[1].buttonText, "-None-");
    std::vector<unsigned char> block = vorn::experimentBlock(153);
    EXPECT_EQ(word(block, 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 8), "fixture.vxp");
    doneBrowsing();

    // A folder: its numbers at 272 and 276, its own name for the file name.
    browse({chosen(folder_ + "unpacked\\"), chosen("", kFolderButton)});
    seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].buttonText, "Browse Folder: unpacked");
    block = vorn::experimentBlock(153);
    int32_t volume = 0, directory = 0;
    ASSERT_EQ(vorn::folderNumbers(folder_ + "unpacked\\", &volume, &directory), 0);
    EXPECT_EQ(word(block, 4), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 8), "unpacked");
    EXPECT_EQ(word(block, 272), volume);
    EXPECT_EQ(word(block, 276), directory);
    EXPECT_EQ(word(block, 264), 0);
    ASSERT_EQ(exptRows().size(), 9u);
    const POINT start = rowPoint(exptTree(), exptRows(), "zeta");
    const POINT root = rowPoint(item(15), rows(), "root");
    pressRow("zeta");
    vorn::clearHistory();
    pressRow("zeta", {screenStep(exptTree(), {start.x + 8, start.y}), screenStep(item(15), root),
                      screenStep(item(15), {root.x + 2, root.y}),
                      screenStep(item(15), {root.x + 2, root.y}, false)});
    EXPECT_TRUE(vorn::data::findObject(vorn::data::root(), "zeta"));
    EXPECT_NE(vorn::history().find("Data Loaded from \"unpacked\"\r"), std::string::npos)
        << vorn::history();
}

// A selected wave of the file that a show filter hides leaves both of the
// file's panes, as the object list's selection leaves the browser's.
TEST_F(ExperimentTest, AHiddenSelectionLeavesTheFilesPanes) {
    ASSERT_TRUE(openWithInfo());
    browseFixture();
    pressButton(31);  // Plot
    settle();
    pressRow("w0");
    HWND plot = item(kExperimentPlot);
    const auto plotSays = [plot] {
        SendMessageA(plot, WM_PAINT, 0, 0);
        char said[128] = "";
        GetWindowTextA(plot, said, sizeof said);
        return std::string(said);
    };
    ASSERT_NE(exptText().find("Wave: w0"), std::string::npos) << exptText();
    ASSERT_EQ(plotSays(), "");
    runOk("ModifyBrowser SHOWWAVES=0");
    settle();
    EXPECT_EQ(exptText(), "");
    EXPECT_EQ(plotSays(), "Select a wave icon to see a plot");
}

}  // namespace
}  // namespace vistreltest
