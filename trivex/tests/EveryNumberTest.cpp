// Every number a plot window takes, tried with the values no picture can
// use: NaN, the infinities, a number beyond the float range, the largest
// and the smallest finite doubles, the words NaN and Inf, and the whole
// numbers just beyond 32 bits. Each command is either refused, with a code
// that has a text and the window's macro as it was, or taken; a number
// that is no finite number is refused by every field (but where a NaN has
// a meaning of its own), and one beyond 32 bits is never cut to the
// nearest whole number a field holds; the values that are no finite number
// get one answer in each place. Then the macro, replayed as Vorn
// reopens an experiment, rebuilds every window with the same macro.
//
// The rows come from the tables the module declares (a probe module built
// from the same sources lists them), so a row added later is tried without
// this file being edited; the lists here name what must be among them, so
// that the test does not take the module's tables on trust.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The values each number of a row is tried with, one at a time; the row's
// other numbers are 1.
const char* const kValues[] = {"-NaN",
                               "1e999",
                               "-1e999",
                               "1e39",
                               "-1e39",
                               "1.7976931348623157e308",
                               "-1.7976931348623157e308",
                               "5e-324",
                               "2.2250738585072014e-308",
                               "NaN",
                               "Inf",
                               "2147483648",
                               "-2147483649"};

// The values that are no finite number: every field refuses them, but
// where a NaN is a value of its own (kNaNKept).
bool notFinite(const std::string& value) {
    return value == "-NaN" || value == "NaN" || value == "Inf" || value == "1e999" ||
           value == "-1e999";
}

// The rows whose NaN has a meaning of the field's own (a voxelgram level
// without a value ends the levels drawn): keyword and the number's place.
const struct {
    const char* keyword;
    int at;
} kNaNKept[] = {{"VALUERGBA", 1}};

bool keepsNaN(const std::string& keyword, int at, const std::string& value) {
    if (value.find("NaN") == std::string::npos) return false;
    for (const auto& k : kNaNKept)
        if (keyword == k.keyword && at == k.at) return true;
    return false;
}

// The whole number a field would hold for a number beyond 32 bits that it
// cut to the nearest one it has (the value's clamped twin), or null.
const char* clampedTwin(const std::string& value) {
    if (value == "2147483648") return "2147483647";
    if (value == "-2147483649") return "-2147483648";
    return nullptr;
}

// The answers to the values that are no finite number, given one at a time
// in one place of one row (but where a NaN is the field's own value): one
// answer for all, whichever way the number is written.
class notFiniteAnswers {
public:
    void note(const std::string& value, const std::string& command, int code) {
        if (!notFinite(value)) return;
        if (codes_.empty()) first_ = command;
        codes_[value] = code;
    }
    // Checks the answers noted since the last check and forgets them.
    void expectOne() {
        std::string seen;
        for (const auto& [value, code] : codes_) seen += " " + value + ":" + std::to_string(code);
        const int first = codes_.empty() ? 0 : codes_.begin()->second;
        for (const auto& [value, code] : codes_)
            EXPECT_EQ(code, first) << first_ << " answers" << seen;
        codes_.clear();
    }

private:
    std::map<std::string, int> codes_;
    std::string first_;
};

// What a taken value left in the lines it changed: no number that is no
// finite number, and no whole number beyond 32 bits cut to fit.
std::string takenFault(const std::string& value, const std::string& lines) {
    if (notFinite(value)) return "took a number that is no finite number";
    const char* twin = clampedTwin(value);
    if (twin && lines.find(twin) != std::string::npos) return std::string("kept it as ") + twin;
    return {};
}

// The waves the objects are made from; a replay makes them again, as an
// experiment brings them along.
const char* const kWaves[] = {
    "Make/O/N=(4,4) turn4x4 = (p == q)",
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(12,3) track = (q == 0) * p / 11 + (q == 1) * sin(p / 2) + (q == 2) * 0.5",
    "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) / 4",
    "Make/O/N=(6,5,4) vol = p * q + r",
};

// The most objects a window of the test holds: its macro, read after every
// command, stays short.
constexpr int kObjectsPerWindow = 40;

// A row of numbers as the probe lists it: its keyword, whether the numbers
// stand in braces, and how many there are.
struct numberRow {
    std::string keyword;
    bool braced = false;
    int count = 0;
    // A colour of four that three numbers give too (the alpha kept).
    bool rgba = false;
};

std::vector<numberRow> parseRows(const std::string& text) {
    std::vector<numberRow> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        numberRow row;
        std::string syntax, form;
        fields >> row.keyword >> syntax >> row.count >> form;
        row.braced = syntax == "braced";
        row.rgba = form == "rgba";
        rows.push_back(row);
    }
    return rows;
}

// The numbers of a row with value at position at and 1 elsewhere,
// separated by commas, in braces when the row's numbers stand in them.
std::string numbers(const numberRow& row, int at, const std::string& value) {
    std::string text = row.braced ? "{" : "";
    for (int i = 0; i < row.count; ++i) text += (i ? "," : "") + (i == at ? value : "1");
    return text + (row.braced ? "}" : "");
}

// The kinds, the part of the kind a table addresses (the axes' parts, the
// fog's own keyword) and how a command sets one of the table's values.
struct kindTable {
    int32_t kind;
    int32_t part;
    const char* append;  // with the object's name at "%"
    // The command that gives object name the row's numbers.
    std::function<std::string(const std::string&, const numberRow&, const std::string&)> command;
    // The most objects of the kind one window holds (its lights: eight).
    int perWindow = 0;
    // A command run on each new object before the row's (its name at "%"),
    // so that rows of a part it lacks by default have a part to set.
    const char* prepare = nullptr;
};

std::string propertyCommand(const std::string& name, const numberRow& row,
                            const std::string& values) {
    return "ModifyTrivex ModifyObject=" + name + " property={" + row.keyword + "," + values + "}";
}

std::string axesPartCommand(const std::string& name, const numberRow& row,
                            const std::string& values) {
    return "ModifyTrivex ModifyObject=" + name + " property={0," + row.keyword + "," + values + "}";
}

// ModifyTrivex's light item takes the light's rows too, several numbers in
// braces.
std::string lightCommand(const std::string& name, const numberRow& row, const std::string& values) {
    const bool brace = row.count > 1 && values[0] != '{';
    return "ModifyTrivex light=" + name + " " + row.keyword + "=" + (brace ? "{" : "") + values +
           (brace ? "}" : "");
}

std::string fogCommand(const std::string& name, const numberRow& row, const std::string& values) {
    return "ModifyTrivex fog=" + name + " " + row.keyword + "=" + values;
}

const std::vector<kindTable>& kindTables() {
    static const std::vector<kindTable> tables = {
        {0x1, 0, "line={0,0,0,1,1,1},name=%", propertyCommand},
        {0x2, 0, "triangle={0,0,0,1,0,0,0,1,0},name=%", propertyCommand},
        {0x4, 0, "quad={0,0,0,1,0,0,1,1,0,0,1,0},name=%", propertyCommand},
        {0x8, 0, "sphere={1,12,7},name=%", propertyCommand},
        {0x10, 0, "cylinder={1,0.5,2.25,9,3},name=%", propertyCommand},
        {0x20, 0, "disk={0.2,1,8,2,15,90},name=%", propertyCommand},
        {0x40, 0, "light=Positional,name=%", propertyCommand, 8},
        {0x40, 0, "light=Positional,name=%", lightCommand, 8},
        {0x80, 0, "path=track,name=%", propertyCommand},
        {0x100, 0, "ribbon=track,name=%", propertyCommand},
        {0x200, 0, "surface=m,name=%", propertyCommand},
        {0x400, 0, "isoSurface=vol,name=%", propertyCommand},
        {0x800, 0, "voxelgram=vol,name=%", propertyCommand},
        {0x1000, 0, "scatter=xyz,name=%", propertyCommand},
        {0x2000, 0, "box={1,2,3},name=%", propertyCommand},
        {0x4000, 0, "axes=boxAxes,name=%", axesPartCommand},
        // The first axis with its label, which the label's rows set.
        {0x4000, 1, "axes=boxAxes,name=%", axesPartCommand, 0,
         "ModifyTrivex ModifyObject=% property={0,axisLabel,1}"},
        {0x4000, 2, "axes=boxAxes,name=%", axesPartCommand},
        {0x4000, 3, "axes=boxAxes,name=%", axesPartCommand},
        {0x8000, 0, "matrix4x4=turn4x4,name=%", propertyCommand},
        {0x10000, 0, "string=\"x\",strFont=\"Arial\",name=%", propertyCommand},
        {0x20000, 0, "fog=%", propertyCommand},
        {0x20000, 1, "fog=%", fogCommand},
        {0x80000, 0, "freeAxesCue={0,0,0,1},name=%", propertyCommand},
        {0x100000, 0, "colorScale=%", propertyCommand},
        {0x200000, 0, "tetrahedron=%", propertyCommand},
        {0x400000, 0, "pieWedge=%", propertyCommand},
        {0x800000, 0, "texture=%", propertyCommand},
    };
    return tables;
}

// Rows that must be among the tables' rows of numbers (kind, part,
// keyword): among them those that took infinities and NaN before.
const struct {
    int32_t kind;
    int32_t part;
    const char* keyword;
} kMustWalk[] = {
    {0x1000, 0, "SIZE"},         {0x4000, 1, "LABELOFFSET"},   {0x4000, 1, "HIGHTRIP"},
    {0x100000, 0, "TICKLENGTH"}, {0x40, 0, "POSITION"},        {0x40, 0, "CUTOFF"},
    {0x8, 0, "RADIUS"},          {0x4000, 1, "AXISRANGE"},     {0x4000, 2, "GRIDPLANECOLOR"},
    {0x20000, 1, "START"},       {0x200, 0, "SURFACEMINRGBA"}, {0x100000, 0, "WIDTH"},
};

// The window's settings that take numbers, which the window's table must
// list as such.
const char* const kNumberSettings[] = {
    "SCALINGMODE", "SETOUTERBOX",        "SCALINGOPTION",     "AUTOSCALING", "ZOOMLEVEL",
    "ASPECTRATIO", "HOOKEVENTS",         "CLEARCOLOR",        "BACKRGB",     "DEFAULTLIGHT",
    "USERLEVEL",   "OUTPUTRESFACTOR",    "LISTMODE",          "MASS",        "HOME",
    "BEZIERSTEPS", "TRANSFORMATIONMODE", "LOCKMOUSEROTATION", "SHOWAXISCUE", "CRYSTALFLAG",
};

// The window's actions that take numbers, each with its numbers: "%" where
// the row's numbers go.
const struct {
    const char* keyword;
    numberRow row;
    const char* command;
} kNumberActions[] = {
    {"EULER", {"", true, 3}, "euler=%"},
    {"SETQUATERNION", {"", true, 4}, "setQuaternion=%"},
    {"SETROTATIONMATRIX", {"", true, 16}, "setRotationMatrix=%"},
    {"IDLEEVENTROTATION", {"", true, 2}, "idleEventRotation=%"},
    {"TEST", {"", true, 2}, "test=%"},
    {"UPDATE", {"", false, 1}, "update=%"},
    {"COMPILE", {"", false, 1}, "compile=%"},
    {"SAVEPICT", {"", false, 1}, "savePict=%"},
    {"VERSION", {"", false, 1}, "version=%"},
    {"THREADING", {"", false, 1}, "threading=%"},
    {"INFOWINDOW", {"", true, 4}, "infoWindow=%"},
    {"SETDISPLAYLIST", {"", false, 1}, "setDisplayList=%,object=q"},
    {"INSERTDISPLAYLIST", {"", false, 1}, "insertDisplayList=%,object=q"},
    {"STARTRECMACRO", {"", false, 1}, "startRecMacro=%,endRecMacro"},
    {"DATA", {"", true, 3}, "opName=mv,operation=translate,data=%"},
    {"MODIFYATTRIBUTE", {"", false, 4}, "modifyAttribute={violet,%}"},
    {"MAKECOLORWAVE", {"", false, 1}, "makeColorWave={m,madeColors,%}"},
    {"MAKETRIPLETCOLORWAVE", {"", false, 1}, "makeTripletColorWave={m,madeColors,%}"},
};

// The keywords that take no number of the window's own: names, texts,
// actions without values, and the items that the object tables cover
// (PROPERTY, LIGHT, FOG).
const char* const kOtherKeywords[] = {
    "CLEAR",
    "CLEARDISPLAYLIST",
    "OBJECT",
    "ATTRIBUTE",
    "OPERATION",
    "APPLYATTRIBUTE",
    "CLEARATTRIBUTELIST",
    "CLEAROBJECTLIST",
    "SETOBJECTATTRIBUTE",
    "REMOVEOBJECTATTRIBUTE",
    "SHOWINFO",
    "MODIFYOBJECT",
    "PROPERTY",
    "LIGHT",
    "STOPROTATION",
    "ENDRECMACRO",
    "OPNAME",
    "FOG",
    "GOHOME",
    "CLOSEINFO",
    "BRINGTOFRONT",
    "HOOKFUNCTION",
    "CURRENTGROUPOBJECT",
    "SAVEGROUPMACRO",
    "NAMEDHOOK",
    "EDIT",
    "SETOBJECTNAME",
    "SETATTRIBUTENAME",
    "AUTOSCALE",
    "NAMEDHOOKSTR",
    "USERSTRING",
    "OBJECTTYPE",
    "ATTRIBUTETYPE",
    "STENCILINDEX",
    "DEBUG",
    "SKIPHITTEST",
};

class EveryNumberTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        probe = loadModule(testPluginPath("trivextablesprobe.zul"));
        ASSERT_TRUE(probe && probe->started());
    }
    void TearDown() override {
        probe.reset();
        TrivexTest::TearDown();
    }

    std::vector<numberRow> kindRows(int32_t kind, int32_t part) {
        auto* rows =
            exportedRoutine<int(int32_t, int32_t, char*, int32_t)>(*probe, "ProbeKindRows");
        std::string text(1 << 16, '\0');
        EXPECT_EQ(rows(kind, part, text.data(), static_cast<int32_t>(text.size())), 0) << kind;
        return parseRows(text.c_str());
    }

    std::vector<numberRow> modifyKeywords() {
        auto* keywords = exportedRoutine<int(char*, int32_t)>(*probe, "ProbeModifyKeywords");
        std::string text(1 << 16, '\0');
        EXPECT_EQ(keywords(text.data(), static_cast<int32_t>(text.size())), 0);
        return parseRows(text.c_str());
    }

    static std::string withName(const char* pattern, const std::string& name) {
        std::string text = pattern;
        return text.replace(text.find('%'), 1, name);
    }

    // Runs the command against the window: 0 when it was taken; a refusal
    // must have a text and leave the window's macro as it was.
    int tryCommand(HWND window, const std::string& command) {
        const std::string before = macroOf(window);
        const int code = run(command);
        if (code == 0) return 0;
        const std::string text = vorn::commandErrorText(code);
        EXPECT_TRUE(!text.empty() && text.rfind("Error ", 0) != 0) << command << ": " << code;
        const std::string after = macroOf(window);
        EXPECT_TRUE(after == before)
            << command << " refused with " << code << " but changed the macro:\n"
            << firstDifference(before, after);
        return code;
    }

    static std::string firstDifference(const std::string& was, const std::string& is) {
        const std::vector<std::string> a = lines(was), b = lines(is);
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
            if (x != y) return "was: " + x + "\nis:  " + y;
        }
        return {};
    }

    // Saves the windows as an experiment, opens it in a fresh host and
    // compares each window's macro; taken maps an object or window name
    // to the commands that it holds the values of.
    void replay(const std::vector<std::string>& windows,
                const std::map<std::string, std::string>& taken) {
        std::map<std::string, std::string> before;
        for (const std::string& w : windows) {
            runOk("ModifyTrivex/N=" + w + " endRecMacro");
            before[w] = windowMacro(w);
        }
        const std::string path = saveWindowMacros("every-number.vorn", windows);
        freshHost();
        for (const char* c : kWaves) runOk(c);
        const int loaded = loadMacroFile(path);
        EXPECT_EQ(loaded, 0) << vorn::commandErrorText(loaded) << "\n"
                             << lastLines(vorn::history(), 4) << culprits(vorn::history(), taken);
        for (const std::string& w : windows) {
            if (!windowNamed(w)) {
                ADD_FAILURE() << w << " was not rebuilt";
                continue;
            }
            const std::string after = windowMacro(w);
            if (after == before[w]) continue;
            const auto command = taken.find(w);
            ADD_FAILURE() << w << " rebuilt with another macro:\n"
                          << firstDifference(before[w], after) << "\n"
                          << (command != taken.end() ? "from: " + command->second + "\n" : "")
                          << culprits(firstDifference(before[w], after), taken);
        }
        freshHost();
        for (const char* c : kWaves) runOk(c);
    }

    static std::string lastLines(const std::string& text, size_t count) {
        const std::vector<std::string> all = lines(text);
        std::string out;
        for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i)
            out += all[i] + "\n";
        return out;
    }

    // The lines of the macro that name the object, its name in them "o".
    static std::string objectLines(const std::string& macro, const std::string& name) {
        std::string out;
        for (std::string line : lines(macro)) {
            bool names = false;
            for (size_t at = 0; (at = line.find("=" + name, at)) != std::string::npos;) {
                const size_t end = at + 1 + name.size();
                if (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
                    at = end;
                    continue;
                }
                line.replace(at + 1, name.size(), "o");
                at += 2;
                names = true;
            }
            if (names) out += line + "\r";
        }
        return out;
    }

    // The commands whose objects the text names.
    static std::string culprits(const std::string& text,
                                const std::map<std::string, std::string>& taken) {
        std::string out;
        for (const auto& [name, command] : taken)
            for (const std::string& word : {"=" + name + " ", "=" + name + ",", "=" + name + "\r"})
                if (text.find(word) != std::string::npos) {
                    out += "from: " + command + "\n";
                    break;
                }
        return out;
    }

    std::unique_ptr<vorn::ZulModule> probe;
};

TEST_F(EveryNumberTest, EveryNumberIsRefusedOrReplaysToTheSameMacro) {
    for (const char* c : kWaves) runOk(c);

    // ---- the property rows of every kind, each value in an object of its own
    std::set<std::string> walked;
    std::vector<std::string> windows;
    std::map<std::string, std::string> taken;
    std::set<std::string> written;
    int windowCount = 0, objectCount = 0;
    for (const kindTable& table : kindTables()) {
        const std::vector<numberRow> rows = kindRows(table.kind, table.part);
        EXPECT_FALSE(rows.empty()) << table.append;
        std::string window;
        HWND hwnd = nullptr;
        int held = 0;
        auto newWindow = [&] {
            window = "K" + std::to_string(++windowCount);
            runOk("NewTrivex/N=" + window);
            // No redraw while the window collects its objects.
            runOk("ModifyTrivex startRecMacro");
            windows.push_back(window);
            hwnd = windowNamed(window);
            held = 0;
        };
        newWindow();
        notFiniteAnswers answers;
        for (const numberRow& row : rows) {
            walked.insert(std::to_string(table.kind) + ":" + std::to_string(table.part) + ":" +
                          row.keyword);
            for (int at = 0; at < row.count; ++at, answers.expectOne())
                for (const char* value : kValues) {
                    if (held == (table.perWindow ? table.perWindow : kObjectsPerWindow))
                        newWindow();
                    const std::string name = "o" + std::to_string(objectCount);
                    runOk("AppendToTrivex " + withName(table.append, name));
                    if (table.prepare) runOk(withName(table.prepare, name));
                    const std::string command = table.command(name, row, numbers(row, at, value));
                    const int code = tryCommand(hwnd, command);
                    if (!keepsNaN(row.keyword, at, value)) answers.note(value, command, code);
                    const bool accepted = code == 0;
                    if (accepted && !keepsNaN(row.keyword, at, value)) {
                        const std::string fault =
                            takenFault(value, objectLines(macroOf(hwnd), name));
                        EXPECT_TRUE(fault.empty()) << command << " " << fault;
                    }
                    // An object whose lines (but for its name) an earlier
                    // one of its kind wrote replays as that one did.
                    if (accepted &&
                        written
                            .insert(std::to_string(table.kind) + objectLines(macroOf(hwnd), name))
                            .second) {
                        taken[name] = command;
                        ++objectCount;
                        ++held;
                    } else {
                        runOk("RemoveFromTrivex object=" + name);
                    }
                }
        }
    }
    for (const auto& must : kMustWalk)
        EXPECT_TRUE(walked.count(std::to_string(must.kind) + ":" + std::to_string(must.part) + ":" +
                                 must.keyword))
            << must.keyword << " is no row of numbers of kind " << must.kind;
    replay(windows, taken);

    // ---- the window's keywords, each value in a window of its own
    struct windowCase {
        numberRow row;
        std::string command;  // with the numbers at "%"
    };
    std::vector<windowCase> cases;
    std::set<std::string> settings;
    for (const numberRow& k : modifyKeywords()) {
        if (k.count > 0) {
            settings.insert(k.keyword);
            std::string keyword = k.keyword;
            std::transform(keyword.begin(), keyword.end(), keyword.begin(), ::tolower);
            cases.push_back({k, keyword + "=%"});
            continue;
        }
        const bool action = std::any_of(std::begin(kNumberActions), std::end(kNumberActions),
                                        [&k](const auto& a) { return k.keyword == a.keyword; });
        const bool other = std::find(std::begin(kOtherKeywords), std::end(kOtherKeywords),
                                     k.keyword) != std::end(kOtherKeywords);
        EXPECT_TRUE(action || other) << k.keyword << " is a ModifyTrivex keyword this test "
                                     << "does not know: does it take numbers?";
    }
    for (const char* keyword : kNumberSettings)
        EXPECT_TRUE(settings.count(keyword)) << keyword << " is no setting of numbers";
    for (const auto& a : kNumberActions)
        cases.push_back({a.row, std::string("ModifyTrivex ") + a.command});
    for (windowCase& c : cases)
        if (c.command.rfind("ModifyTrivex ", 0) != 0) c.command = "ModifyTrivex " + c.command;

    windows.clear();
    taken.clear();
    // A window takes commands until one leaves a macro that no window
    // wrote before (but for its name and place); that window is kept for
    // the replay, and the next command gets a new one. A macro written
    // before replays as that window's did.
    HWND hwnd = nullptr;
    std::string window;
    written.clear();
    notFiniteAnswers answers;
    for (const windowCase& c : cases)
        for (int at = 0; at < c.row.count; ++at, answers.expectOne())
            for (const char* value : kValues) {
                if (!hwnd) {
                    window = "W" + std::to_string(++windowCount);
                    runOk("NewTrivex/N=" + window);
                    runOk("ModifyTrivex startRecMacro");
                    runOk("AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=q");
                    runOk("AppendToTrivex/D attribute=color={0.5,0,1,0.5},name=violet");
                    hwnd = windowNamed(window);
                }
                const std::string command = withName(c.command.c_str(), numbers(c.row, at, value));
                const std::string was = macroOf(hwnd);
                const int code = tryCommand(hwnd, command);
                answers.note(value, command, code);
                if (code != 0) continue;
                const std::string fault = takenFault(value, firstDifference(was, macroOf(hwnd)));
                EXPECT_TRUE(fault.empty()) << command << " " << fault;
                taken[window] += command + "\n";
                std::string macro;
                for (const std::string& line : lines(macroOf(hwnd)))
                    if (line.rfind("\tMoveWindow", 0) != 0) macro += line + "\r";
                for (size_t at = 0; (at = macro.find(window, at)) != std::string::npos;)
                    macro.replace(at, window.size(), "W");
                if (!written.insert(macro).second) continue;
                windows.push_back(window);
                hwnd = nullptr;
                // A few windows at a time.
                if (windows.size() == 24) {
                    replay(windows, taken);
                    windows.clear();
                    taken.clear();
                }
            }
    if (hwnd) closeWindow(hwnd, 1);
    if (!windows.empty()) replay(windows, taken);
}

// One value more, or one less, than a braced list takes, over every braced
// list of the command language: the rows of numbers of every kind (inside
// property={...}, and the light's and fog's own lists), the window's
// braced settings and actions, the attribute's values and the lists of
// names. Each is refused whole before anything is stored: the command
// fails, the window's macro stays as it was, and a line in the history
// names the list. (A colour of four takes three numbers too, its alpha
// kept: its short form here is of two.)
TEST_F(EveryNumberTest, EveryBracedListShortOrLongIsRefusedWhole) {
    for (const char* c : kWaves) runOk(c);
    std::vector<std::string> faults;
    int tried = 0;
    // Runs the command, which must be refused with the window's macro as
    // it was and a history line that names the list.
    auto refusedWhole = [&](HWND hwnd, const std::string& command, const std::string& list) {
        ++tried;
        const std::string before = macroOf(hwnd);
        const size_t heard = vorn::history().size();
        const int code = run(command);
        const std::string after = macroOf(hwnd);
        if (code == 0)
            faults.push_back(command + ": taken");
        else if (after != before)
            faults.push_back(command +
                             ": refused, but changed the macro: " + firstDifference(before, after));
        else if (!list.empty() && vorn::history().find(list, heard) == std::string::npos)
            faults.push_back(command + ": refused without a line naming " + list);
    };
    auto ones = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += (i ? ",1" : "1");
        return text;
    };

    // ---- the rows of numbers of every kind
    int objectCount = 0, windowCount = 0;
    for (const kindTable& table : kindTables()) {
        const std::string window = "L" + std::to_string(++windowCount);
        runOk("NewTrivex/N=" + window);
        runOk("ModifyTrivex startRecMacro");
        HWND hwnd = windowNamed(window);
        for (const numberRow& row : kindRows(table.kind, table.part)) {
            // The light's and the fog's own items take lists of several
            // numbers only.
            const std::string sample = table.command("x", row, "1");
            const bool item = sample.find("property={") == std::string::npos;
            if (item && row.count < 2) continue;
            const std::string list = item ? row.keyword + "={" : "property={" + row.keyword + ",";
            std::vector<int> counts = {row.count + 1};
            if (row.count - (row.rgba ? 2 : 1) > 0)
                counts.push_back(row.count - (row.rgba ? 2 : 1));
            for (int n : counts) {
                const std::string name = "o" + std::to_string(++objectCount);
                runOk("AppendToTrivex " + withName(table.append, name));
                if (table.prepare) runOk(withName(table.prepare, name));
                const std::string values = row.braced || item ? "{" + ones(n) + "}" : ones(n);
                refusedWhole(hwnd, table.command(name, row, values), list);
                runOk("RemoveFromTrivex object=" + name);
            }
        }
        ASSERT_EQ(closeWindow(hwnd, 1), 0);
    }
    const int kindLists = tried;

    // ---- the window's lists, a long and (for lists of numbers) a short one
    runOk("NewTrivex/N=Lists");
    runOk("ModifyTrivex startRecMacro");
    runOk("AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=q");
    runOk("AppendToTrivex/D attribute=color={0.5,0,1,0.5},name=violet");
    runOk("AppendToTrivex string=\"x\",strFont=\"Arial\",name=label");
    runOk("ModifyTrivex namedHookStr={h,\"one\"}, userString={k,\"one\"}, showInfo");
    HWND hwnd = windowNamed("Lists");
    const struct {
        const char* command;
        const char* list;
    } windowLists[] = {
        {"setOuterBox={-2,2,-2,2,-2,2,7}", "SETOUTERBOX={"},
        {"setOuterBox={-1,1,-1,1,-1}", "SETOUTERBOX={"},
        {"home={10,20,30,40}", "HOME={"},
        {"home={10,20}", "HOME={"},
        {"clearColor={1,0,0,1,1}", "CLEARCOLOR={"},
        {"backRGB={1,0,0,1,1}", "BACKRGB={"},
        {"euler={10,20,30,40}", "EULER={"},
        {"euler={10,20}", "EULER={"},
        {"setQuaternion={0,0,0,1,1}", "SETQUATERNION={"},
        {"setQuaternion={0,0,1}", "SETQUATERNION={"},
        {"setRotationMatrix={1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,1}", "SETROTATIONMATRIX={"},
        {"setRotationMatrix={1,0,0,0,0,1,0,0,0,0,1,0,0,0,0}", "SETROTATIONMATRIX={"},
        {"idleEventRotation={1,2,3}", "IDLEEVENTROTATION={"},
        {"idleEventRotation={1}", "IDLEEVENTROTATION={"},
        {"test={1,0,0}", "TEST={"},
        {"test={1}", "TEST={"},
        {"infoWindow={10,10,200,200,5}", "INFOWINDOW={"},
        {"infoWindow={10,10,200}", "INFOWINDOW={"},
        {"opName=mv,operation=translate,data={1,0,0,5}", "DATA={"},
        {"opName=mv,operation=translate,data={1,0}", "DATA={"},
        // An attribute's list may close early, as when it is made: only a
        // long one is refused.
        {"modifyAttribute={violet,1,0,0,1,1}", "MODIFYATTRIBUTE={violet,"},
        {"autoscaling={-1,1,-1,1,-1,1,-1,1}", "AUTOSCALING={"},
        {"modifyObject=label,property={font,\"Courier New\",1}", "property={FONT,"},
        {"modifyObject=label,property={string,\"y\",1}", "property={STRING,"},
        {"setObjectAttribute={q,violet,q}", "SETOBJECTATTRIBUTE={"},
        {"removeObjectAttribute={q,violet,q}", "REMOVEOBJECTATTRIBUTE={"},
        {"namedHook={h2,f,g}", "NAMEDHOOK={"},
        {"namedHookStr={h,\"two\",x}", "NAMEDHOOKSTR={"},
        {"userString={k,\"two\",x}", "USERSTRING={"},
        {"setObjectName={q,r,s}", "SETOBJECTNAME={"},
        {"setAttributeName={violet,v2,x}", "SETATTRIBUTENAME={"},
        {"makeColorWave={m,Rainbow,0,1}", "MAKECOLORWAVE={"},
        {"makeTripletColorWave={m,Rainbow,0,1}", "MAKETRIPLETCOLORWAVE={"},
        {"autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,2}", "AUTOSCALING={"},
        {"autoscaling={-1,1,-1,1,-1}", "AUTOSCALING={"},
    };
    for (const auto& c : windowLists)
        refusedWhole(hwnd, std::string("ModifyTrivex ") + c.command, c.list);
    ASSERT_EQ(closeWindow(hwnd, 1), 0);

    EXPECT_GT(kindLists, 150);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << tried << " lists:\n"
                                << [&faults] {
                                       std::string text;
                                       for (const std::string& f : faults) text += f + "\n";
                                       return text;
                                   }();
}

}  // namespace
