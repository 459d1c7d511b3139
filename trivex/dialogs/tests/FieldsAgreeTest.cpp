// Every number field of every dialog against the command line that the
// window's macro writes for it: a number typed into the field is taken by
// the dialog exactly when that line, carrying the same number, is taken by
// its command and reads the number back; and what the dialog then stores
// is what the line stores. So no dialog stores a value that its own macro
// line cannot read back, which would end the rebuilt window at that line.
//
// The line of a field is found from the macro: a number the field takes
// (a probe) is typed, and the one changed line that holds it is the
// field's line. Each number is then typed into the field, and the window's
// macro with the probe replaced by that number is rebuilt as a new window.
#include "DialogFields.h"
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The numbers typed into every field: the ends of the ranges the fields
// hold (0..1, above 0, 0 or more, 0..128, 0..90, 0..180), numbers just
// inside and just outside them, and the numbers a user typed into the
// texture's priority (2, 1.5, -1, 1e3).
const char* const kTyped[] = {"-1e3", "1.5",      "-1",  "90.5", "-1e-6", "128.5", "180.5",
                              "1e-6", "1.000001", "0.5", "0",    "2",     "1",     "90",
                              "128",  "180",      "256", "1e3",  "1e9"};

// Numbers that a field takes and that its line shows where no other
// number of the line does, tried in order.
const char* const kProbes[] = {"0.4375", "0.3125", "7", "5", "3", "0.0625", "13"};

// The texts a line may show a number typed as text in: as typed, "%g" and
// "%f".
std::vector<std::string> shownForms(const std::string& typed) {
    const double v = std::strtod(typed.c_str(), nullptr);
    char g[64], f[64];
    std::snprintf(g, sizeof g, "%g", v);
    std::snprintf(f, sizeof f, "%f", v);
    return {typed, g, f};
}

bool numberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// Where the text stands in the line as a whole number of its own.
std::vector<size_t> occurrences(const std::string& line, const std::string& text) {
    std::vector<size_t> at;
    for (size_t i = line.find(text); i != std::string::npos; i = line.find(text, i + 1)) {
        const bool before = i > 0 && numberChar(line[i - 1]);
        const size_t end = i + text.size();
        const bool after = end < line.size() && numberChar(line[end]);
        if (!before && !after) at.push_back(i);
    }
    return at;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t i = text.find(from); i != std::string::npos; i = text.find(from, i + to.size()))
        text.replace(i, from.size(), to);
    return text;
}

// The field's line: its text before and after the number, the line's index
// in the macro and where the number stands.
struct fieldLine {
    std::string probe;
    size_t line = 0;
    std::string before, after;
};

class FieldsAgreeTest : public TrivexTest {
protected:
    // The macro's lines.
    static std::vector<std::string> split(const std::string& macro) { return lines(macro); }

    struct rebuilt {
        int result = 0;
        std::string macro;
    };
    // The macro of the window named name rebuilt as a new window, as a
    // saved experiment rebuilds it; its macro with its name as the
    // original's. The new window is closed again.
    rebuilt rebuild(const std::string& macro, const std::string& name) {
        const std::string other = "R" + std::to_string(rebuilds_++);
        std::string text = replaceAll(macro, "Window " + name + "()", "Window " + other + "()");
        text = replaceAll(text, "/N=" + name + "/", "/N=" + other + "/");
        text += other + "()\r";
        const std::string path = vorn::executableFolder() + "fields-agree-" +
                                 std::to_string(GetCurrentProcessId()) + ".vorn";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(file);
        if (!file) return {-1, {}};
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        rebuilt out;
        out.result = loadMacroFile(path);
        if (const HWND window = windowNamed(other)) {
            out.macro = macroOf(window);
            out.macro = replaceAll(out.macro, "Window " + other + "()", "Window " + name + "()");
            out.macro = replaceAll(out.macro, "/N=" + other + "/", "/N=" + name + "/");
            closeWindow(window, 1);
        }
        return out;
    }

    // Types the texts into the dialog and presses OK, with the answers
    // that lead to it and end the dialogs around it; whether the dialog
    // took them (else it stayed open and every dialog was cancelled).
    bool typeAndOk(const dialogRow& row, const Texts& texts) {
        vorn::clearDialogScript();
        std::vector<vorn::DialogAnswer> answers = row.before;
        answers.push_back(answer(texts, IDOK, row.choices, row.checks));
        for (vorn::DialogAnswer a : row.after) {
            if (a.button == IDCANCEL) a.button = IDOK;
            answers.push_back(a);
        }
        for (const auto& a : answers) vorn::scriptDialogAnswer(a);
        EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0) << row.caption;
        bool taken = true;
        for (const vorn::SeenDialog& seen : vorn::seenDialogs()) taken = taken && seen.scripted;
        vorn::clearDialogScript();
        return taken;
    }

    // The field's line in the macro: a probe typed and taken, and the
    // changed line that shows it once. False when no probe shows.
    bool findLine(const dialogRow& row, const numberField& field, HWND plot, fieldLine* out) {
        for (const char* probe : kProbes) {
            const std::vector<std::string> before = split(macroOf(plot));
            if (!typeAndOk(row, {{field.id, probe}})) continue;
            const std::vector<std::string> after = split(macroOf(plot));
            const std::multiset<std::string> old(before.begin(), before.end());
            int found = 0;
            for (size_t i = 0; i < after.size(); ++i) {
                if (old.count(after[i])) continue;
                for (const std::string& form : shownForms(probe)) {
                    const std::vector<size_t> at = occurrences(after[i], form);
                    if (at.empty()) continue;
                    found += static_cast<int>(at.size());
                    out->probe = form;
                    out->line = i;
                    out->before = after[i].substr(0, at.front());
                    out->after = after[i].substr(at.front() + form.size());
                    break;
                }
            }
            if (found == 1) return true;
        }
        return false;
    }

    void checkQuarter(int quarter);

    int rebuilds_ = 0;
};

// The fields that refuse some numbers their line reads back, each for a
// reason of its own; the table below tells which numbers the run found.
// (The other way, a number taken by a field whose line cannot read it
// back, has no exception.)
const char* const kOwnRefusals[] = {
    // An entry the drawing passes over (a projection of no extent).
    "Perspective, Field of view (angle)",
    "Perspective, Aspect Ratio (width/height)",
    // An alpha that its dialog holds to 0..1, as GL holds it.
    "Color, Alpha",
    "Path Dialog, Alpha",
    "Surface, Alpha",
    // A width GL does not draw (0).
    "Attribute Value, Point Size",
    "Attribute Value, Line Width",
    // A negative radius or height, which the property keyword passes over.
    "Sphere Properties, Radius",
    "Cylinder Properties, Bottom Radius",
    "Cylinder Properties, Top Radius",
    "Cylinder Properties, Height",
    "Disk Properties, Inner Radius",
    "Disk Properties, Outer Radius",
    // A typed count of subdivisions below 1 (a stored 0, which the
    // command keeps, stays while the field is left as it is).
    "Sphere Properties, Slices",
    "Sphere Properties, Stacks",
    "Cylinder Properties, Slices",
    "Cylinder Properties, Stacks",
    "Disk Properties, Slices",
    "Disk Properties, Rings",
    // A tick count below 0 (the command keeps it, and draws no ticks).
    "ColorScale, Tick Marks",
    "Axis Stuff, Requested Tickmarks",
};

bool refusesOwn(const std::string& field) {
    for (const char* own : kOwnRefusals)
        if (field == own) return true;
    return false;
}

// Whether the text is one number close to the typed one: as typed, as a
// float, cut to a whole number, or as "%g" and "%f" show it.
bool showsNumber(const std::string& text, const std::string& typed) {
    char* end = nullptr;
    const double shown = std::strtod(text.c_str(), &end);
    if (text.empty() || *end) return false;
    const double v = std::strtod(typed.c_str(), nullptr);
    if (shown == v || shown == static_cast<double>(static_cast<float>(v)) || shown == std::trunc(v))
        return true;
    // "%g" keeps six digits.
    return std::fabs(shown - v) <= 1.01e-6 * std::fmax(1.0, std::fabs(v));
}

// Whether the macro has the field's line with the typed number in it.
bool holdsLine(const std::vector<std::string>& macro, const fieldLine& line,
               const std::string& typed) {
    for (const std::string& l : macro) {
        if (l.size() < line.before.size() + line.after.size()) continue;
        if (l.compare(0, line.before.size(), line.before) != 0) continue;
        if (l.compare(l.size() - line.after.size(), line.after.size(), line.after) != 0) continue;
        const std::string middle =
            l.substr(line.before.size(), l.size() - line.before.size() - line.after.size());
        if (showsNumber(middle, typed)) return true;
    }
    return false;
}

// The dialogs of rows first to last (of the table's rows, counted in
// quarters, so that each quarter is a run of its own).
void FieldsAgreeTest::checkQuarter(int quarter) {
    int window = 0;
    int fields = 0, disagreeing = 0, attempts = 0;
    std::ostringstream report;
    // VORN_FIELDS_CAPTION names one dialog to walk alone (a quick run).
    const char* only = std::getenv("VORN_FIELDS_CAPTION");
    const std::vector<dialogRow>& rows = dialogRows();
    const size_t first = rows.size() * quarter / 4, last = rows.size() * (quarter + 1) / 4;
    for (size_t r = first; r < last; ++r) {
        const dialogRow& row = rows[r];
        if (only && *only && row.caption != std::string(only)) continue;
        const std::string name = "W" + std::to_string(window++);
        // A window of its own for the lines that make an object.
        runOk("NewTrivex/N=S" + name);
        const HWND scratch = windowNamed("S" + name);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : row.setup) runOk(command);
        const HWND plot = windowNamed(name);
        {
            // An untouched OK stores what its macro rebuilds.
            SCOPED_TRACE(std::string(row.caption) + ": untouched OK");
            EXPECT_TRUE(typeAndOk(row, {}));
            const std::string macro = macroOf(plot);
            const rebuilt again = rebuild(macro, name);
            EXPECT_EQ(again.result, 0) << vorn::history();
            EXPECT_EQ(again.macro, macro);
        }
        for (const numberField& field : row.fields) {
            const std::string where = std::string(row.caption) + ", " + field.label;
            SCOPED_TRACE(where);
            ++fields;
            fieldLine line;
            if (!findLine(row, field, plot, &line)) {
                // A number the macro writes in another form (angles as a
                // direction): whatever the dialog takes, its macro
                // rebuilds.
                report << where << ": no line of its own; the rebuilt macro checked\n";
                for (const char* typed : kTyped) {
                    SCOPED_TRACE(typed);
                    ++attempts;
                    if (!typeAndOk(row, {{field.id, typed}})) continue;
                    const std::string stored = macroOf(plot);
                    const rebuilt again = rebuild(stored, name);
                    EXPECT_EQ(again.result, 0) << vorn::history();
                    EXPECT_EQ(again.macro, stored);
                }
                continue;
            }
            bool agrees = true;
            for (const char* typed : kTyped) {
                SCOPED_TRACE(typed);
                ++attempts;
                const bool dialogTakes = typeAndOk(row, {{field.id, typed}});
                const std::string stored = macroOf(plot);
                // The field's line: as the window's macro writes it when
                // the dialog took the number, else carrying the number as
                // typed; run on the window (a line that makes the object,
                // on a window of its own).
                std::string command = line.before + typed + line.after;
                bool writtenByDialog = false;
                for (const std::string& l : split(stored))
                    if (dialogTakes && l.rfind(line.before, 0) == 0 &&
                        l.size() >= line.before.size() + line.after.size() &&
                        l.compare(l.size() - line.after.size(), line.after.size(), line.after) ==
                            0) {
                        command = l;
                        writtenByDialog = true;
                    }
                if (dialogTakes && !writtenByDialog) {
                    // The number the dialog stored needs no line (the
                    // field's default): the macro rebuilds without one.
                    const rebuilt again = rebuild(stored, name);
                    EXPECT_EQ(again.result, 0) << vorn::history();
                    EXPECT_EQ(again.macro, stored);
                    continue;
                }
                command.erase(0, command.find_first_not_of('\t'));
                const std::string written = command;
                const bool makes = command.rfind("AppendToTrivex", 0) == 0;
                const size_t verb = command.find_first_of(" /");
                if (makes)
                    runOk("ModifyTrivex/N=S" + name + " clearObjectList, clearAttributeList");
                command.insert(verb, "/N=" + std::string(makes ? "S" : "") + name);
                const int answered = run(command);
                const std::string byLine = macroOf(makes ? scratch : plot);
                // Taken: the line reads the number back; a line the dialog
                // wrote, as the dialog stored it.
                const bool lineTakes =
                    answered == 0 &&
                    (dialogTakes ? (makes ? holdsLine(split(byLine), line, typed) ||
                                                byLine.find(written) != std::string::npos
                                          : stored == byLine)
                                 : holdsLine(split(byLine), line, typed));
                EXPECT_TRUE(lineTakes || !dialogTakes) << command << " answers " << answered;
                // A number the dialog refuses while its line reads it back
                // is refused for a reason of the field's own.
                const bool refusedForItsOwn = !dialogTakes && lineTakes && refusesOwn(where);
                EXPECT_TRUE(dialogTakes == lineTakes || refusedForItsOwn)
                    << command << " answers " << answered;
                if (dialogTakes != lineTakes) {
                    if (agrees) report << where << " (" << command << "):";
                    report << " " << typed << (dialogTakes ? "+" : "-");
                    agrees = false;
                }
            }
            if (!agrees) {
                ++disagreeing;
                report << "\n";
            }
        }
        closeWindow(plot, 1);
        closeWindow(scratch, 1);
    }
    std::printf("%d fields, %d typed numbers, %d fields disagree with their lines\n%s", fields,
                attempts, disagreeing, report.str().c_str());
}

TEST_F(FieldsAgreeTest, EveryFieldTakesWhatItsLineReadsBack1) {
    checkQuarter(0);
}
TEST_F(FieldsAgreeTest, EveryFieldTakesWhatItsLineReadsBack2) {
    checkQuarter(1);
}
TEST_F(FieldsAgreeTest, EveryFieldTakesWhatItsLineReadsBack3) {
    checkQuarter(2);
}
TEST_F(FieldsAgreeTest, EveryFieldTakesWhatItsLineReadsBack4) {
    checkQuarter(3);
}

// The texture's priority, which its command keeps from 0 to 1: the numbers
// a user typed (2, 1.5, -1, 1e3) are refused by the dialog, which names the
// range and stays open, and by the command, whose history line names the
// keyword and the range; a priority in the range is taken by both, and the
// window with a light, a colour scale and a display list after the texture
// rebuilds whole from its macro.
TEST_F(FieldsAgreeTest, TexturePriorityKeepsToTheRangeOfItsCommand) {
    runOk("NewTrivex/N=Tex");
    runOk("AppendToTrivex texture=tx");
    runOk("AppendToTrivex/D light=Positional,name=lamp");
    runOk("AppendToTrivex/D colorScale=scale");
    runOk("AppendToTrivex sphere={0.5,12,8},name=ball");
    runOk("ModifyTrivex object=tx, object=lamp, object=ball, object=scale");
    const HWND plot = windowNamed("Tex");
    const std::string before = macroOf(plot);
    for (const char* typed : {"2", "1.5", "-1", "1e3", "1.0000001", "-1e-30"}) {
        SCOPED_TRACE(typed);
        vorn::clearHistory();
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({{15, typed}}));
        vorn::scriptDialogAnswer(press(IDCANCEL));
        DialogSpy spy({15});
        EXPECT_EQ(run("ModifyTrivex edit={object,tx}"), 0);
        // Still open after the OK, on the field.
        EXPECT_EQ(vorn::seenDialogs().size(), 2u);
        EXPECT_EQ(spy.focus("Texture"), 15);
        const std::string named =
            std::string("Texture, Priority: \"") + typed + "\" is not within 0 to 1.";
        EXPECT_NE(vorn::history().find(named), std::string::npos) << vorn::history();
        EXPECT_EQ(macroOf(plot), before);

        vorn::clearHistory();
        EXPECT_NE(
            run(std::string("ModifyTrivex ModifyObject=tx property={PRIORITY,") + typed + "}"), 0);
        EXPECT_NE(vorn::history().find("PRIORITY takes a number from 0 to 1; the command is "
                                       "refused."),
                  std::string::npos)
            << vorn::history();
        EXPECT_EQ(macroOf(plot), before);
    }
    vorn::clearDialogScript();
    for (const char* typed : {"0", "0.25", "1"}) {
        SCOPED_TRACE(typed);
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({{15, typed}}));
        EXPECT_EQ(run("ModifyTrivex edit={object,tx}"), 0);
        EXPECT_EQ(vorn::seenDialogs().size(), 1u);
        const std::string byDialog = macroOf(plot);
        const rebuilt again = rebuild(byDialog, "Tex");
        EXPECT_EQ(again.result, 0) << vorn::history();
        EXPECT_EQ(again.macro, byDialog);
        runOk(std::string("ModifyTrivex ModifyObject=tx property={PRIORITY,") + typed + "}");
        EXPECT_EQ(macroOf(plot), byDialog);
    }
    vorn::clearDialogScript();
    closeWindow(plot, 1);
}

}  // namespace
