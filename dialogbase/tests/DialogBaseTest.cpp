// The dialog base inside a module that the stand-in host has loaded: the
// module's dialogs answered from the host's script as a user would answer
// them.
#include "DialogProbe.h"

#include "vorn/ModuleFixture.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace vorn;
using namespace vorn::test;

class DialogBaseTest : public ModuleFixture {
protected:
    DialogBaseTest() : ModuleFixture(testPluginPath("dialogprobe.zul")) {}

// The name serves twice: as a type through decltype, and as the string looked up in the module.
// The export is never called directly, so the tests link without a definition of it.
#define PROBE(name) exportedRoutine<decltype(name)>(*module, #name)

    // Values the dialog accepts as they stand, so that a refusal in a test comes from what the
    // test typed. The empty initialiser also starts the refusal count at 0.
    static ProbeValues startValues() {
        ProbeValues v = {};
        v.level = 0.25f;
        v.count = 3;
        // Counted from 0: the second entry of "Lines;Faces;Points".
        v.mode = 1;
        v.show = 0;
        v.scale = 2.5;
        return v;
    }
    // Returns the dialog's result. The full form gives 0 for an accepted OK and 42 for Cancel, the
    // reduced form 1 and 7, and both give -1 when the template cannot be shown.
    int32_t runValues(ProbeValues& v, bool reduced = false, int32_t templateId = kValuesTemplate) {
        return PROBE(probeValuesDialog)(&v, reduced, templateId);
    }
};

// An answer that leaves the fields as shown unless the caller adds texts, choices, checks or tabs.
// With button 0 the dialog stays open for the next answer.
DialogAnswer press(int button) {
    DialogAnswer a;
    a.button = button;
    return a;
}

TEST_F(DialogBaseTest, OkWithoutChangesAcceptsTheValuesAsShown) {
    ProbeValues v = startValues();
    scriptDialogAnswer(press(IDOK));
    EXPECT_EQ(runValues(v), 0);
    EXPECT_STREQ(v.shownLevel, "0.250");
    EXPECT_STREQ(v.shownScale, "2.5");
    EXPECT_FLOAT_EQ(v.level, 0.25f);
    EXPECT_EQ(v.count, 3);
    EXPECT_EQ(v.mode, 1);
    EXPECT_EQ(v.show, 0);
    EXPECT_DOUBLE_EQ(v.scale, 2.5);
    EXPECT_EQ(v.refusals, 0);
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(seenDialogs()[0].title, "Probe Values");
}

// The scale 0.123456789012345 is shown as 0.123457 and the level 0.1234567 with three decimals.
// Taking the numbers back from those texts would lose digits at a mere OK, so a field nobody
// edited must return its original value.
TEST_F(DialogBaseTest, UntouchedNumberFieldsKeepTheDigitsTheirTextRoundsAway) {
    struct Case {
        const char* scaleText;  // null: the field is left as shown
        double scale;
        float level;
    };
    const Case cases[] = {
        {nullptr, 0.123456789012345, 0.1234567f},
        {"7.25", 7.25, 0.1234567f},
    };
    for (const Case& c : cases) {
        ProbeValues v = startValues();
        v.scale = 0.123456789012345;
        v.level = 0.1234567f;
        DialogAnswer a = press(IDOK);
        // Typing into the scale gives up the old digits of that field alone; the level beside it
        // must still keep its own.
        if (c.scaleText) a.texts = {{kScaleEdit, c.scaleText}};
        scriptDialogAnswer(a);
        EXPECT_EQ(runValues(v), 0);
        EXPECT_STREQ(v.shownScale, "0.123457");
        // Compared exactly, since a tolerant comparison could let a rounded value pass.
        EXPECT_EQ(v.scale, c.scale) << (c.scaleText ? c.scaleText : "untouched");
        EXPECT_EQ(v.level, c.level);
    }
}

// A text longer than 255 characters is read whole: the number the command
// line takes for it (a cut text read 1e254 for the 300 digits), and one
// that is no number only past 255 characters is refused.
TEST_F(DialogBaseTest, ALongTextIsReadWhole) {
    const std::string huge = "1" + std::string(299, '0');
    ProbeValues v = startValues();
    DialogAnswer taken = press(IDOK);
    taken.texts = {{kScaleEdit, huge}};
    scriptDialogAnswer(taken);
    EXPECT_EQ(runValues(v), 0);
    EXPECT_EQ(v.scale, 1e299);

    // Puts the scale back to 2.5, so that the last check can tell a refused text from one that was
    // stored.
    v = startValues();
    DialogAnswer refused = press(IDOK);
    refused.texts = {{kScaleEdit, huge + "-3"}};
    scriptDialogAnswer(refused);
    // The refusal leaves the dialog open, so a second answer has to end it.
    scriptDialogAnswer(press(IDCANCEL));
    EXPECT_EQ(runValues(v), 42);
    EXPECT_EQ(v.refusedId, kScaleEdit);
    EXPECT_DOUBLE_EQ(v.scale, 2.5);
}

TEST_F(DialogBaseTest, CancelGives42EvenWithInvalidFields) {
    ProbeValues v = startValues();
    DialogAnswer a = press(IDCANCEL);
    // Either text would be refused at OK: one is no number, the other is below the smallest count,
    // 1. Cancel must end the dialog without validating, hence no refusal is counted.
    a.texts = {{kLevelEdit, "abc"}, {kCountEdit, "-3"}};
    scriptDialogAnswer(a);
    EXPECT_EQ(runValues(v), 42);
    EXPECT_EQ(v.refusals, 0);
    EXPECT_FLOAT_EQ(v.level, 0.25f);
    EXPECT_EQ(v.count, 3);
}

TEST_F(DialogBaseTest, OkOnAnInvalidFieldKeepsTheDialogOpenWithTheFieldSelected) {
    ProbeValues v = startValues();
    DialogAnswer wrong = press(IDOK);
    // A proper number, but above 1, so it is the range check that refuses it.
    wrong.texts = {{kLevelEdit, "1.5"}};
    DialogAnswer right = press(IDOK);
    // Typed into the same open dialog, where the level replaces the refused 1.5.
    right.texts = {{kLevelEdit, "0.75"}, {kCountEdit, "9"}};
    right.choices = {{kModePopup, 2}};
    right.checks = {{kShowCheck, true}};
    scriptDialogAnswer(wrong);
    scriptDialogAnswer(right);
    EXPECT_EQ(runValues(v), 0);
    EXPECT_EQ(v.refusals, 1);
    EXPECT_EQ(v.refusedId, kLevelEdit);
    EXPECT_EQ(v.refusedSelected, 1);
    EXPECT_FLOAT_EQ(v.level, 0.75f);
    EXPECT_EQ(v.count, 9);
    EXPECT_EQ(v.mode, 2);
    EXPECT_EQ(v.show, 1);
    // One dialog, answered twice.
    ASSERT_EQ(seenDialogs().size(), 2u);
    EXPECT_TRUE(seenDialogs()[1].scripted);
}

TEST_F(DialogBaseTest, ARefusedValueThenCancelLeavesEveryValueAsItWas) {
    ProbeValues v = startValues();
    DialogAnswer wrong = press(IDOK);
    // The level is read first and is acceptable, then the count is refused. A level of 0.5
    // afterwards would mean that values were stored one by one instead of together.
    wrong.texts = {{kLevelEdit, "0.5"}, {kCountEdit, "0"}};
    scriptDialogAnswer(wrong);
    scriptDialogAnswer(press(IDCANCEL));
    EXPECT_EQ(runValues(v), 42);
    EXPECT_EQ(v.refusedId, kCountEdit);
    EXPECT_FLOAT_EQ(v.level, 0.25f);
}

TEST_F(DialogBaseTest, ADialogThatCannotBeShownIsNeverTakenForAccepted) {
    ProbeValues v = startValues();
    // No answer is queued because no dialog appears. The result -1 differs from both accepted
    // results, 0 and 1, and from both cancelled ones, 42 and 7.
    EXPECT_EQ(runValues(v, false, kMissingTemplate), -1);
    EXPECT_EQ(runValues(v, true, kMissingTemplate), -1);
    EXPECT_TRUE(seenDialogs().empty());
}

TEST_F(DialogBaseTest, ReducedFormKeepsItsResultAtCancelAndValidatesAtOk) {
    ProbeValues v = startValues();
    DialogAnswer cancel = press(IDCANCEL);
    cancel.texts = {{kLevelEdit, "abc"}};
    scriptDialogAnswer(cancel);
    // 7 is the result set when the dialog started. Cancel leaves it alone in this form, where the
    // full form answers 42.
    EXPECT_EQ(runValues(v, true), 7);
    EXPECT_FLOAT_EQ(v.level, 0.25f);

    DialogAnswer wrong = press(IDOK);
    wrong.texts = {{kCountEdit, "x"}};
    DialogAnswer right = press(IDOK);
    right.texts = {{kCountEdit, "4"}};
    scriptDialogAnswer(wrong);
    scriptDialogAnswer(right);
    EXPECT_EQ(runValues(v, true), 1);
    EXPECT_EQ(v.refusedId, kCountEdit);
    EXPECT_EQ(v.refusedSelected, 1);
    EXPECT_EQ(v.count, 4);
}

TEST_F(DialogBaseTest, PopupAndNumberHelpers) {
    ProbePopups r = {};
    // The helpers run while the dialog is being set up, so Cancel merely ends it, and the 42 says
    // nothing about them.
    scriptDialogAnswer(press(IDCANCEL));
    EXPECT_EQ(PROBE(probePopupsDialog)(&r), 42);
    EXPECT_EQ(r.countTwo, 2);
    EXPECT_EQ(r.countTrailing, 3);  // an empty last entry
    EXPECT_EQ(r.countEmpty, 1);
    // "GL_REPEAT" has 9 characters. A maximum of 8 gives an empty copy and length 0, not a cut
    // name, and a maximum of 9 is enough because it leaves out the terminating null.
    EXPECT_EQ(r.shortCopyLength, 0);
    EXPECT_STREQ(r.shortCopy, "");
    EXPECT_EQ(r.fullCopyLength, 9);
    EXPECT_STREQ(r.fullCopy, "GL_REPEAT");
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.notFound, -1);
    EXPECT_EQ(r.glSelected, 2);
    // An entry was selected before the search, so -1 shows that a failed search clears the
    // selection.
    EXPECT_EQ(r.glNoMatch, -1);
    EXPECT_STREQ(r.fixed3, "1.500");
    // Zero decimals does not mean rounding to a whole number, which would lose the .5.
    EXPECT_STREQ(r.fixed0, "1.5");
    EXPECT_STREQ(r.formatted, "00003.14");
    // A number followed by anything else is no number: the command would
    // not read it as one either.
    EXPECT_EQ(r.numberRead, 0);
    EXPECT_DOUBLE_EQ(r.numberValue, 0);
    // In the order of kNumberTexts. Kind 1 is a number, 0 an empty text and 2 no number; for the
    // last two the value must still be the -5 set beforehand. So a lone blank counts as empty,
    // "-0x10" is read as hexadecimal -16, and "-1e999" overflows to minus infinity.
    const struct {
        int kind;
        double value;
    } read[12] = {{1, 2500},      {2, -5},  {2, -5},  {2, -5}, {0, -5}, {1, -16},
                  {1, -HUGE_VAL}, {1, NAN}, {1, 0.5}, {1, 5},  {2, -5}, {2, -5}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r.textKinds[i], read[i].kind) << kNumberTexts[i];
        // NaN is unequal to itself, so EXPECT_EQ would fail on a correct reading.
        if (std::isnan(read[i].value))
            EXPECT_TRUE(std::isnan(r.textValues[i])) << kNumberTexts[i];
        else
            EXPECT_EQ(r.textValues[i], read[i].value) << kNumberTexts[i];
    }
    EXPECT_EQ(r.emptyRead, 0);
    EXPECT_EQ(r.emptyValue, -5);
    EXPECT_EQ(r.missingAdd, -1);
    EXPECT_EQ(r.missingSelection, -1);
    // A missing control counts as one without entries, so the answer is 0 and not the -1 of the
    // two calls above.
    EXPECT_EQ(r.missingCount, 0);
    EXPECT_EQ(r.objectlessInit, 1);
    EXPECT_EQ(r.objectlessTimer, 1);
    EXPECT_EQ(r.objectlessCommand, 0);
}

// ---- wave pop-ups ---------------------------------------------------------------

class WavePopupTest : public DialogBaseTest {
protected:
    // The expected entry lists name the waves in the order they are made here. The wave "far" lies
    // outside root:, so it can enter a list only as the current wave.
    void SetUp() override {
        DialogBaseTest::SetUp();
        runOk("Make/D/N=(4,4) m44");
        runOk("Make/N=10 vec");
        runOk("Make/C/N=3 cplx");
        runOk("Make/T/N=2 txt");
        runOk("NewDataFolder root:other");
        runOk("Make/N=5 root:other:far");
        runOk("NewDataFolder root:empty");
    }
    // Starts with the type mask as the one filter: no dimension count, no text waves, and a size
    // list that ends at once.
    ProbeWaves waves(int32_t mask) {
        ProbeWaves w = {};
        w.typeMask = mask;
        w.sizes[0] = -1;
        return w;
    }
    int32_t runWaves(ProbeWaves& w) { return PROBE(probeWavesDialog)(&w); }
};

TEST_F(WavePopupTest, FillsWithTheWavesThatPassTheFilter) {
    struct Case {
        const char* what;
        int32_t mask, dimCount, textWaves;
        // A 0 accepts any size in its dimension and a negative number ends the list. {4, 0, -1}
        // thus asks for 4 rows by any number of columns, which m44 meets and vec, with 10 points,
        // does not.
        int32_t sizes[3];
        const char* folder;
        const char* entries;
        // With no current wave, a single entry is selected by itself, "None" included; among
        // several, none is, which reads as -1.
        int32_t selection;
    } cases[] = {
        {"real floats", 2 | 4, 0, 0, {-1}, "root:", "m44;vec;", -1},
        {"complex too", 1 | 2 | 4, 0, 0, {-1}, "root:", "m44;vec;cplx;", -1},
        {"text waves", 2 | 4, 0, 1, {-1}, "root:", "m44;vec;txt;", -1},
        {"two dimensions", 2 | 4, 2, 0, {-1}, "root:", "m44;", 0},
        {"4 by any", 2 | 4, 0, 0, {4, 0, -1}, "root:", "m44;", 0},
        {"nothing", 2 | 4, 0, 0, {-1}, "root:empty", "None;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pop-up lists the waves of the current data folder, so each case sets its own.
        runOk(std::string("SetDataFolder ") + c.folder);
        ProbeWaves w = waves(c.mask);
        w.dimCount = c.dimCount;
        w.textWaves = c.textWaves;
        w.withSizes = c.sizes[0] >= 0;
        for (int i = 0; i < 3; ++i) w.sizes[i] = c.sizes[i];
        // The entries are recorded as the dialog starts, so these cases need no OK.
        scriptDialogAnswer(press(IDCANCEL));
        EXPECT_EQ(runWaves(w), 42);
        EXPECT_EQ(w.fillResult, 0);
        EXPECT_STREQ(w.entries, c.entries);
        EXPECT_EQ(w.selection, c.selection);
    }
}

TEST_F(WavePopupTest, ACurrentWaveOfAnotherFolderComesFirstAndStays) {
    ProbeWaves w = waves(2 | 4);
    std::snprintf(w.refFolder, sizeof w.refFolder, "root:other");
    std::snprintf(w.refWave, sizeof w.refWave, "far");
    scriptDialogAnswer(press(IDOK));
    EXPECT_EQ(runWaves(w), 0);
    EXPECT_STREQ(w.entries, "DF: far;m44;vec;");
    EXPECT_EQ(w.selection, 0);
    EXPECT_EQ(w.readResult, 0);
    // Reading must leave the reference object in place, since the "DF:" entry stands for the wave
    // it already holds.
    EXPECT_EQ(w.sameReference, 1);
    EXPECT_STREQ(w.readWave, "far");
    EXPECT_EQ(w.readHandleFound, 0);  // no handle before: "DF:" names none

    // A new reference cannot be made from the "DF:" entry.
    ProbeWaves fresh = waves(2 | 4);
    std::snprintf(fresh.refFolder, sizeof fresh.refFolder, "root:other");
    std::snprintf(fresh.refWave, sizeof fresh.refWave, "far");
    fresh.readIntoNew = 1;
    scriptDialogAnswer(press(IDOK));
    EXPECT_EQ(runWaves(fresh), 0);
    EXPECT_EQ(fresh.readResult, 2);
    EXPECT_EQ(fresh.hasReference, 0);
}

TEST_F(WavePopupTest, ReadingAChosenWaveTakesItsFolderAndSizes) {
    ProbeWaves w = waves(2 | 4);
    std::snprintf(w.refFolder, sizeof w.refFolder, "root:");
    std::snprintf(w.refWave, sizeof w.refWave, "vec");
    DialogAnswer choose = press(IDOK);
    // Moves from the selected "vec" to "m44". The same reference object must then carry the new
    // wave and its sizes, 4 by 4, with 0 ending them.
    choose.choices = {{kWavePopup, 0}};
    scriptDialogAnswer(choose);
    EXPECT_EQ(runWaves(w), 0);
    EXPECT_STREQ(w.entries, "m44;vec;");
    EXPECT_EQ(w.selection, 1);  // the current wave's entry
    EXPECT_EQ(w.readResult, 0);
    EXPECT_EQ(w.sameReference, 1);
    EXPECT_STREQ(w.readWave, "m44");
    EXPECT_EQ(w.readDimCount, 2);
    EXPECT_EQ(w.readSizes[0], 4);
    EXPECT_EQ(w.readSizes[1], 4);
    EXPECT_EQ(w.readSizes[2], 0);
    EXPECT_EQ(w.readHandleFound, 1);
}

// ---- tab panes --------------------------------------------------------------------

TEST_F(DialogBaseTest, TabbedDialogSwitchesPanesAndKeepsWhatEachHeld) {
    ProbeTabs t = {};
    // The blank before the semicolon belongs to the test: the template list must be read with or
    // without it.
    std::snprintf(t.templates, sizeof t.templates, "#2004 ;#2005");
    std::snprintf(t.title, sizeof t.title, "old title");
    DialogAnswer first = press(0);  // type on the first pane, go to the second
    first.texts = {{kTitleEdit, "alpha"}};
    // The title is typed before the tab changes, so "alpha" survives only if leaving the pane
    // stores it.
    first.tabs = {{1000, 1}};
    DialogAnswer second = press(IDOK);
    second.texts = {{kNoteEdit, "beta"}};
    second.checks = {{kNoteCheck, true}};
    second.tabs = {{1000, 1}};  // the tab already shown: no new pane
    scriptDialogAnswer(first);
    scriptDialogAnswer(second);
    EXPECT_EQ(PROBE(probeTabsDialog)(&t), 0);
    EXPECT_EQ(t.setupResult, 0);
    // One pane at the start and one at the switch. The second answer picks the tab already shown
    // and must add none.
    EXPECT_EQ(t.panesMade, 2);
    EXPECT_EQ(t.finalTab, 1);
    EXPECT_STREQ(t.title, "alpha");
    EXPECT_STREQ(t.note, "beta");
    EXPECT_EQ(t.noteChecked, 1);
}

TEST_F(DialogBaseTest, TabbedDialogCancelledOnAPaneGives42) {
    ProbeTabs t = {};
    std::snprintf(t.templates, sizeof t.templates, "#2004;#2005");
    DialogAnswer a = press(IDCANCEL);
    a.tabs = {{1000, 1}};
    scriptDialogAnswer(a);
    EXPECT_EQ(PROBE(probeTabsDialog)(&t), 42);
    // The switch did take place; Cancel then skips the validation that records the final tab.
    EXPECT_EQ(t.panesMade, 2);
    EXPECT_EQ(t.finalTab, 0);  // validate never ran
}

TEST_F(DialogBaseTest, AMissingPaneTemplateFailsTheSetUp) {
    ProbeTabs t = {};
    std::snprintf(t.templates, sizeof t.templates, "#2004 ;#2099");
    scriptDialogAnswer(press(IDCANCEL));
    // The set-up's own code, not the 42 of a Cancel: the dialog ends itself before any pane is
    // made.
    EXPECT_EQ(PROBE(probeTabsDialog)(&t), 1);
    EXPECT_EQ(t.setupResult, 1);
    EXPECT_EQ(t.panesMade, 0);
}

// Not a test: shows the probe's dialogs for a person (or a screenshot) and
// waits for them to be closed. Run with --gtest_also_run_disabled_tests.
TEST_F(DialogBaseTest, DISABLED_ShowDialogs) {
    // Without this the host would go on answering the dialogs in the user's place.
    stopAnsweringDialogsOnThisThread();
    ProbeValues v = startValues();
    runValues(v);
    ProbeTabs t = {};
    std::snprintf(t.templates, sizeof t.templates, "#2004 ;#2005");
    std::snprintf(t.title, sizeof t.title, "A title");
    PROBE(probeTabsDialog)(&t);
}

}  // namespace
