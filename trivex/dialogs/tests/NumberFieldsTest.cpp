// Every number field of every dialog, typed "nan", "inf", "1e999",
// "-1e999", "3-3", "abc", "1e3" or left empty, as a user may: the dialog
// reads the text as its command reads a number and stores nothing that the
// command would refuse. A text that is not wholly a number, or a number
// that no line can write back, keeps the dialog open with the field
// selected, and the history names the dialog and the field; the window's
// macro is then what it was, so the window still rebuilds from it. An
// empty field keeps what the field held; "1e3" is 1000 wherever the field
// takes it.
#include "DialogFields.h"
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class NumberFieldsTest : public TrivexTest {};

TEST_F(NumberFieldsTest, NoDialogStoresANumberItsCommandRefuses) {
    // Texts that are no number, or a number no line writes back.
    const char* const refused[] = {"nan", "inf", "1e999", "-1e999", "3-3", "abc"};
    int window = 0;
    for (const dialogRow& row : dialogRows()) {
        const std::string name = "W" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : row.setup) runOk(command);
        const HWND plot = windowNamed(name);
        std::vector<int> ids;
        for (const numberField& field : row.fields) ids.push_back(field.id);
        // The answers that end the dialogs around the edited one when it
        // was accepted.
        std::vector<vorn::DialogAnswer> afterTaken = row.after;
        for (auto& a : afterTaken)
            if (a.button == IDCANCEL) a.button = IDOK;
        // OK with the fields as they are first, on the way that shows
        // them: what the element then holds stays. Twice, since a light's
        // direction dialog settles its rounded angles at the second, which
        // shows the texts the fields hold.
        std::vector<vorn::DialogAnswer> shown = row.before;
        shown.push_back(answer({}, IDOK, row.choices, row.checks));
        shown.insert(shown.end(), afterTaken.begin(), afterTaken.end());
        std::map<int, std::string> texts;
        for (int pass = 0; pass < 2; ++pass) {
            vorn::clearDialogScript();
            for (const auto& a : shown) vorn::scriptDialogAnswer(a);
            DialogSpy spy(ids);
            EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0) << row.caption;
            for (int id : ids) texts[id] = spy.firstText(row.caption, id);
        }
        std::string macro = macroOf(plot);
        // Types the text into the field and presses OK, then Cancel (or,
        // where the dialog takes it, what ends the dialogs around it), then
        // what ends the dialogs around it; the number of answers given.
        const auto attempt = [&](const numberField& field, const std::string& typed,
                                 bool taken = false) {
            vorn::clearDialogScript();
            std::vector<vorn::DialogAnswer> answers = row.before;
            answers.push_back(answer({{field.id, typed}}, IDOK, row.choices, row.checks));
            if (!taken) answers.push_back(press(IDCANCEL));
            const auto& after = taken ? afterTaken : row.after;
            answers.insert(answers.end(), after.begin(), after.end());
            for (const auto& a : answers) vorn::scriptDialogAnswer(a);
            EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0);
            return answers.size();
        };
        // A refused text keeps the dialog open on the field and names it.
        const auto expectRefused = [&](const numberField& field, const char* typed) {
            vorn::clearHistory();
            DialogSpy spy({field.id});
            // Still open after the OK: the Cancel and what follows ended
            // the dialogs.
            EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, typed));
            // (The spy sees the dialog's own controls, not a pane's.)
            if (row.before.empty() || row.before.front().tabs.empty()) {
                EXPECT_TRUE(spy.shown(row.caption, field.id));
            }
            EXPECT_EQ(spy.focus(row.caption), field.id);
            std::string named =
                std::string(row.caption) + ", " + field.label + ": \"" + typed + "\"";
            // A text that is no number is told as such.
            if (typed[0] == '3' || typed[0] == 'a') named += " is not a number.";
            EXPECT_NE(vorn::history().find(named), std::string::npos) << named << "\n"
                                                                      << vorn::history();
            EXPECT_EQ(macroOf(plot), macro);
        };
        for (const numberField& field : row.fields) {
            for (const char* typed : refused) {
                SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": " + typed);
                expectRefused(field, typed);
            }
            {
                // An empty field keeps what the field held.
                SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": empty");
                attempt(field, "");
                EXPECT_EQ(macroOf(plot), macro);
            }
            // "1e3" is 1000, as the command reads it: refused where the
            // field takes no such number, else stored and shown.
            SCOPED_TRACE(std::string(row.caption) + ", " + field.label + ": 1e3");
            if (!field.thousand) {
                expectRefused(field, "1e3");
            } else {
                EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, "1e3", true));
                vorn::clearDialogScript();
                std::vector<vorn::DialogAnswer> answers = row.before;
                answers.push_back(answer({}, IDCANCEL, row.choices, row.checks));
                answers.insert(answers.end(), row.after.begin(), row.after.end());
                for (const auto& a : answers) vorn::scriptDialogAnswer(a);
                DialogSpy spy({field.id});
                EXPECT_EQ(run("ModifyTrivex edit={" + row.edit + "}"), 0);
                const std::string now = spy.firstText(row.caption, field.id);
                EXPECT_EQ(std::strtod(now.c_str(), nullptr), std::strtod(field.thousand, nullptr))
                    << now;
                // The text the field showed puts back what it held.
                EXPECT_EQ(vorn::seenDialogs().size(), attempt(field, texts[field.id], true));
                macro = macroOf(plot);
            }
            vorn::clearDialogScript();
        }
        closeWindow(plot, 1);
    }
}

// A number the command stores outside what the dialog lets a user type
// (or at its edge) is shown by the dialog and kept when OK is pressed on
// the fields as they are.
TEST_F(NumberFieldsTest, UntouchedOkKeepsWhatTheCommandStored) {
    const struct {
        std::vector<std::string> setup;
        const char* edit;
        std::vector<vorn::DialogAnswer> answers;
        const char* line;  // in the macro before and after
    } cases[] = {
        {{"AppendToTrivex sphere={0.5,12,8},name=ob",
          "ModifyTrivex ModifyObject=ob property={slices,0}"},
         "object,ob",
         {answer({})},
         "sphere={0.5,0,8}"},
        {{"AppendToTrivex cylinder={1,0.5,2,20,4},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob",
         {answer({})},
         "cylinder={1,0.5,2,20,0}"},
        {{"AppendToTrivex disk={0.25,1,16,3,90,180},name=ob",
          "ModifyTrivex ModifyObject=ob property={stacks,0}"},
         "object,ob",
         {answer({})},
         "disk={0.25,1,16,0,90,180}"},
        {{"AppendToTrivex/D colorScale=ob",
          "ModifyTrivex ModifyObject=ob property={tickMarks,0,1,-3}"},
         "object,ob",
         {answer({})},
         "tickMarks,0,1,-3}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex path=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={pathColor,0.5,0.5,0.5,5}"},
         "object,ob",
         {press(41), answer({})},
         "pathColor,0.5,0.5,0.5,5}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={color,0.1,0.2,0.3,5}"},
         "object,ob",
         {press(16), press(20), answer({})},
         "color,0.1,0.2,0.3,5}"},
        {{"Make/O/N=(6,3) xyz", "AppendToTrivex scatter=xyz,name=ob",
          "ModifyTrivex ModifyObject=ob property={CTABALPHA,5}"},
         "object,ob",
         {press(32), answer({}), answer({})},
         "CTABALPHA,5}"},
        {{operation("LightModel", "{2899,0.2,-0.5,3,1}")},
         "displayItem,op",
         {answer({})},
         "data={2899,0.2,-0.5,3,1}"},
        {{"AppendToTrivex Axes=tripletAxes,name=ob",
          "ModifyTrivex ModifyObject=ob,property={0,numTicks,0}"},
         "object,ob",
         {tab(1), answer({})},
         "numTicks,0}"},
    };
    int window = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string name = "U" + std::to_string(window++);
        runOk("NewTrivex/N=" + name);
        for (const std::string& command : c.setup) runOk(command);
        const HWND plot = windowNamed(name);
        const std::string before = macroOf(plot);
        ASSERT_NE(before.find(c.line), std::string::npos) << before;
        vorn::clearDialogScript();
        for (const auto& a : c.answers) vorn::scriptDialogAnswer(a);
        EXPECT_EQ(run(std::string("ModifyTrivex edit={") + c.edit + "}"), 0);
        // Every answer taken: the OK ended the dialog.
        EXPECT_EQ(vorn::seenDialogs().size(), c.answers.size());
        EXPECT_EQ(macroOf(plot), before);
        vorn::clearDialogScript();
        closeWindow(plot, 1);
    }
}

// The dialogs of a path's line width, a translation entry (the dialog the
// info window opens too), a viewport, an ortho box, a clip plane and a
// line-width attribute refuse what the user typed; the window's macro then
// rebuilds the window, which writes the same macro.
TEST_F(NumberFieldsTest, TheWindowRebuildsAfterRefusedNumbers) {
    runOk("NewTrivex/N=Kept");
    runOk("Make/O/N=(6,3) xyz = p * (q + 1) / 6");
    runOk("AppendToTrivex path=xyz,name=pa");
    runOk("AppendToTrivex attribute lineWidth=3,name=wide");
    runOk(operation("translate", "{0.25,0.5,0}"));
    runOk("ModifyTrivex setDisplayList=1, opName=vp, operation=viewPort, data={0,0,200,150}");
    runOk("ModifyTrivex setDisplayList=2, opName=box, operation=ortho, data={-2,2,-2,2,-2,2}");
    runOk("ModifyTrivex setDisplayList=3, opName=cut, operation=ClipPlane, data={0,1,0,0,0}");
    runOk("AppendToTrivex sphere={0.5,12,8},name=ball");
    const struct {
        const char* edit;
        std::vector<vorn::DialogAnswer> answers;
    } attempts[] = {
        {"object,pa", {answer({{17, "1e999"}}, IDOK, {}, {{28, true}}), press(IDCANCEL)}},
        {"displayItem,op", {answer({{10, "nan"}}), press(IDCANCEL)}},
        {"displayItem,vp", {answer({{13, "1e999"}}), press(IDCANCEL)}},
        {"displayItem,box", {answer({{12, "1e999"}}), press(IDCANCEL)}},
        {"displayItem,cut", {answer({{10, "nan"}}), press(IDCANCEL)}},
        {"attribute,wide", {answer({{11, "1e999"}}), press(IDCANCEL)}},
    };
    for (const auto& a : attempts) {
        vorn::clearDialogScript();
        for (const auto& each : a.answers) vorn::scriptDialogAnswer(each);
        EXPECT_EQ(run(std::string("ModifyTrivex edit={") + a.edit + "}"), 0) << a.edit;
        EXPECT_EQ(vorn::seenDialogs().size(), a.answers.size()) << a.edit;
    }
    vorn::clearDialogScript();
    const std::string before = windowMacro("Kept");
    ASSERT_NE(before.find("opName=cut"), std::string::npos) << before;
    const std::string path = saveWindowMacros("number-fields.vorn", {"Kept"});
    freshHost();
    runOk("Make/O/N=(6,3) xyz = p * (q + 1) / 6");
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Kept"), before);
}

}  // namespace
