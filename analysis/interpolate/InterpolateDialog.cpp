// The Interpolate dialog: the user picks the source waves, the type and its
// options and the destinations; the dialog shows the Interpolate2 command
// those choices make, or why they make none, and runs it, puts it on the
// command line or copies it to the clipboard.
#include "EndNodesDialog.h"
#include "Interpolate.h"
#include "InterpolateErrors.h"
#include "InterpolatePrefs.h"
#include "InterpolateResources.h"
#include "RunRules.h"

#include "hostsupport/NumberRule.h"
#include "hostsupport/NumberText.h"

#include <windows.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace interp {
namespace {

// The record of the dialog that is open (it lives on the stack of
// DoInterpolateMenuItem).
InterpolatePrefs* gPrefs = nullptr;

constexpr char kTypeList[] = "Linear;Cubic Spline;Smoothing Spline";
constexpr char kPreaverageList[] = "Off;On";
constexpr char kEndNodesList[] = "None;By extrapolation;From input data;Explicit nodes";
constexpr char kDestXList[] = "Evenly Spaced;Evenly Spaced +;Log Spaced;From Dest Wave";
constexpr char kCalculated[] = "_calculated_";
constexpr char kDefault[] = "_default_";
constexpr char kNone[] = "_none_";
constexpr char kConstant[] = "_constant_";
constexpr char kNoXDest[] = ":No X Dest:";

enum { COMMAND_SIZE = 1024, MESSAGE_SIZE = HOST_IND_STRING_SIZE };

// The text pop-ups and the record's text of each.
struct TextPopup {
    int item;
    char* (*text)(InterpolatePrefs&);
};
const TextPopup kTextPopups[] = {
    {IDC_Y_DATA, [](InterpolatePrefs& p) { return p.yData; }},
    {IDC_X_DATA, [](InterpolatePrefs& p) { return p.xData; }},
    {IDC_Y_DEST, [](InterpolatePrefs& p) { return p.yDest; }},
    {IDC_X_DEST, [](InterpolatePrefs& p) { return p.xDest; }},
    {IDC_STD_DEV, [](InterpolatePrefs& p) { return p.stdDev; }},
};

void copyText(char* out, const char* in) {
    std::strncpy(out, in, PREFS_TEXT_SIZE - 1);
    out[PREFS_TEXT_SIZE - 1] = '\0';
}

int popupItem(HWND dialog, int item) {
    int selection = 1;
    GetPopupSelection(dialog, item, &selection, nullptr);
    return selection;
}

void popupText(HWND dialog, int item, char* text) {
    int selection = 1;
    GetPopupSelection(dialog, item, &selection, text);
}

void storePopupText(HWND dialog, int item, char* recordText) {
    char text[DIALOG_TEXT_BUFFER_SIZE];
    popupText(dialog, item, text);
    copyText(recordText, text);
}

void storePopupTexts(HWND dialog) {
    for (const TextPopup& p : kTextPopups) storePopupText(dialog, p.item, p.text(*gPrefs));
}

void selectStoredTexts(HWND dialog) {
    for (const TextPopup& p : kTextPopups) {
        const char* text = p.text(*gPrefs);
        if (text[0]) SelectPopupByText(dialog, p.item, text);
    }
}

// The wave pop-ups: Y data holds only waves; the others keep their fixed
// first entries.
int fillWavePopups(HWND dialog) {
    const char* options = gPrefs->fromTarget ? "WIN:" : "";
    struct Fill {
        int item;
        int keep;
        const char* options;
    };
    const Fill fills[] = {{IDC_Y_DATA, 0, options},
                          {IDC_X_DATA, 1, options},
                          {IDC_Y_DEST, 1, options},
                          {IDC_X_DEST, 2, options},
                          {IDC_STD_DEV, 2, ""}};
    for (const Fill& f : fills) {
        TrimPopupItems(dialog, f.item, f.keep);
        if (int err = FillPopupWithWaves(dialog, f.item, "*", f.options, f.keep)) return err;
        SelectPopupItem(dialog, f.item, 1);
    }
    return 0;
}

// Evenly spaced plus and log spacing need an X destination.
int checkDestXChoice(int destXItem, const char* xDestText) {
    const bool none = std::strcmp(xDestText, kNone) == 0;
    if (destXItem == 2 && none) return ERR_EVEN_PLUS_NEEDS_X_DEST;
    if (destXItem == 3 && none) return ERR_LOG_NEEDS_X_DEST;
    return 0;
}

int checkDestXChoice(HWND dialog) {
    char xDest[DIALOG_TEXT_BUFFER_SIZE];
    popupText(dialog, IDC_X_DEST, xDest);
    return checkDestXChoice(popupItem(dialog, IDC_DEST_X), xDest);
}

void showItem(HWND dialog, int item, bool show) {
    if (show)
        ShowItemWindow(dialog, item);
    else
        HideItemWindow(dialog, item);
}

void showItems(HWND dialog, int first, int last, bool show) {
    for (int item = first; item <= last; ++item) showItem(dialog, item, show);
}

void updateInterpolateControls(HWND dialog) {
    const int type = popupItem(dialog, IDC_TYPE);
    SetItemEnabled(dialog, IDC_NATURAL, type == TYPE_ITEM_CUBIC);
    SetItemEnabled(dialog, IDC_MATCH_FIRST, type == TYPE_ITEM_CUBIC);
    if (type == TYPE_ITEM_SMOOTHING) {
        showItems(dialog, IDC_PREAVERAGE_LABEL, IDC_SET_END_NODES, false);
        showItems(dialog, IDC_SMOOTHING_LABEL, IDC_STD_DEV, true);
        char stdDev[DIALOG_TEXT_BUFFER_SIZE];
        popupText(dialog, IDC_STD_DEV, stdDev);
        showItem(dialog, IDC_STD_DEV_CONSTANT, std::strcmp(stdDev, kConstant) == 0);
        return;
    }
    showItems(dialog, IDC_SMOOTHING_LABEL, IDC_STD_DEV_CONSTANT, false);
    showItems(dialog, IDC_PREAVERAGE_LABEL, IDC_PREAVERAGE, true);
    if (popupItem(dialog, IDC_PREAVERAGE) == PREAVERAGE_ON) {
        showItems(dialog, IDC_NODES_LABEL, IDC_END_NODES, true);
        showItem(dialog, IDC_SET_END_NODES, popupItem(dialog, IDC_END_NODES) == END_NODES_EXPLICIT);
    } else {
        showItems(dialog, IDC_NODES_LABEL, IDC_SET_END_NODES, false);
    }
}

// The checks of the names the command would use, compared without regard
// to ASCII case; the fixed texts take part as they read.
int checkDialogNames(const char* xDest, const char* xData, const char* yData, const char* yDest,
                     const char* stdDev) {
    auto same = [](const char* a, const char* b) { return CompareTextNoCase(a, b) == 0; };
    if (same(xData, yData)) return ERR_SOURCES_NOT_DISTINCT;
    if (same(xDest, yDest)) return ERR_DESTS_NOT_DISTINCT;
    if (same(xData, xDest) || same(xData, yDest) || same(yData, yDest) || same(yData, xDest))
        return ERR_SOURCE_IS_DEST;
    if (stdDev[0] && (same(stdDev, xDest) || same(stdDev, yDest))) return ERR_STD_DEV_IS_DEST;
    return 0;
}

void appendf(char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(char* command, const char* format, ...) {
    const std::size_t used = std::strlen(command);
    va_list args;
    va_start(args, format);
    std::vsnprintf(command + used, COMMAND_SIZE - used, format, args);
    va_end(args);
}

// ---- the command: the controls are read into a record, the record is
// checked, and only a record that passed every check is written out.

enum StdDevKind { STD_DEV_NONE, STD_DEV_CONSTANT, STD_DEV_WAVE };

// Numbers that passed their checks; the dialog's record keeps those.
enum {
    CHECKED_POINTS = 1,
    CHECKED_FACTOR = 2,
    CHECKED_STD_DEV = 4,
    CHECKED_NODES = 8,
};

// A number field: its item, the name a refusal gives it, its whole text and
// what that read as (NUMBER_TEXT_EMPTY, _NUMBER or _NOT_NUMBER) with the
// number.
struct NumberField {
    int item = 0;
    const char* name = "";
    std::string text{};
    int read = NUMBER_TEXT_EMPTY;
    double value = 0.0;

    void readFrom(HWND dialog) {
        text = WholeItemText(dialog, item);
        read = ReadNumberText(text.c_str(), &value);
    }
    bool number() const { return read == NUMBER_TEXT_NUMBER; }
    bool notNumber() const { return read == NUMBER_TEXT_NOT_NUMBER; }
};

struct CommandChoices {
    // What the controls hold.
    int type = TYPE_ITEM_LINEAR;
    int destX = 1;
    int preaverage = PREAVERAGE_OFF;
    int endNodes = END_NODES_NONE;
    bool natural = false, matchFirst = false;
    char yData[DIALOG_TEXT_BUFFER_SIZE] = "";
    char xData[DIALOG_TEXT_BUFFER_SIZE] = "";
    char yDestChoice[DIALOG_TEXT_BUFFER_SIZE] = "";
    char xDestChoice[DIALOG_TEXT_BUFFER_SIZE] = "";
    char stdDevChoice[DIALOG_TEXT_BUFFER_SIZE] = "";
    NumberField pointsField{IDC_DEST_POINTS, "Destination Points"};
    NumberField nodesField{IDC_NODES, "Pre-average Nodes"};
    NumberField factorField{IDC_SMOOTHING, "Smoothing Factor"};
    NumberField stdDevField{IDC_STD_DEV_CONSTANT, "Std Dev Constant"};
    int32_t points = 0, nodes = 0;
    double factor = 0.0, stdDevConstant = 0.0;
    double endNodeValues[4] = {};  // set in the end-node dialog
    // Added by the checks: the destination names the command uses (the X
    // destination reads ":No X Dest:" when there is none) and the numbers
    // that passed.
    char yDest[NAME_BUFFER_SIZE + 8] = "";
    char xDest[NAME_BUFFER_SIZE + 8] = "";
    unsigned checked = 0;
    // The field whose text is no number, when that stopped the checks.
    const NumberField* refused = nullptr;

    bool hasXData() const { return std::strcmp(xData, kCalculated) != 0; }
    bool hasXDest() const { return std::strcmp(xDestChoice, kNone) != 0; }
    bool preaveraging() const { return type != TYPE_ITEM_SMOOTHING && preaverage == PREAVERAGE_ON; }
    // Explicit end nodes are a list, which only the old-style Interpolate
    // reads (Interpolate2's /J takes a number): with them the dialog writes
    // that form, whose X data follow the Y data as /X=.
    bool explicitNodes() const { return preaveraging() && endNodes == END_NODES_EXPLICIT; }
    StdDevKind stdDevKind() const {
        if (std::strcmp(stdDevChoice, kConstant) == 0) return STD_DEV_CONSTANT;
        if (std::strcmp(stdDevChoice, kNone) == 0 || !stdDevChoice[0]) return STD_DEV_NONE;
        return STD_DEV_WAVE;
    }
};

CommandChoices readCommandChoices(HWND dialog) {
    CommandChoices c;
    c.type = popupItem(dialog, IDC_TYPE);
    c.destX = popupItem(dialog, IDC_DEST_X);
    c.preaverage = popupItem(dialog, IDC_PREAVERAGE);
    c.endNodes = popupItem(dialog, IDC_END_NODES);
    c.natural = IsButtonSet(dialog, IDC_NATURAL);
    c.matchFirst = IsButtonSet(dialog, IDC_MATCH_FIRST);
    popupText(dialog, IDC_Y_DATA, c.yData);
    popupText(dialog, IDC_X_DATA, c.xData);
    popupText(dialog, IDC_Y_DEST, c.yDestChoice);
    popupText(dialog, IDC_X_DEST, c.xDestChoice);
    popupText(dialog, IDC_STD_DEV, c.stdDevChoice);
    for (NumberField* f : {&c.pointsField, &c.nodesField, &c.factorField, &c.stdDevField})
        f->readFrom(dialog);
    std::memcpy(c.endNodeValues, gPrefs->endNodes, sizeof c.endNodeValues);
    return c;
}

// Checks the choices in the order the command uses them: 0, or -1 with the
// reason in `message` (empty while no Y data is chosen, and when a number
// field's text is no number: that field is then c.refused).
int checkCommandChoices(CommandChoices& c, char* message) {
    message[0] = '\0';
    auto fail = [&](int code) {
        GetZULIndString(message, ZUL_RES_ID, code - PLUGIN_ERROR_BASE);
        return -1;
    };
    auto bug = [&](const char* text) {
        std::snprintf(message, MESSAGE_SIZE, "%s", text);
        return -1;
    };
    // A field whose text is no number: the command is not built, and the
    // dialog names the field with its text.
    auto notNumber = [&](const NumberField& f) {
        c.refused = &f;
        return -1;
    };

    if (!c.yData[0]) return -1;
    WaveHandle yWave = FindWaveByName(c.yData);
    if (!yWave) return bug("Bug: yDataWave");
    if (int err = checkDestXChoice(c.destX, c.xDestChoice)) return fail(err);
    const int32_t n = GetWavePointCount(yWave);
    if (int err = CheckSourceNumType(GetWaveNumType(yWave))) return fail(err);
    if (c.hasXData()) {
        WaveHandle xWave = FindWaveByName(c.xData);
        if (!xWave) return bug("Bug: xDataWave");
        if (GetWavePointCount(xWave) != n) return fail(ERR_X_LENGTH);
        if (int err = CheckSourceNumType(GetWaveNumType(xWave))) return fail(err);
    }

    // Destination points: a whole number as /N reads one, 2 or more.
    if (c.pointsField.notNumber()) return notNumber(c.pointsField);
    if (!c.pointsField.number()) return fail(ERR_TOO_FEW_DEST_POINTS);
    if (int err = CheckOutputPoints(c.pointsField.value, &c.points)) return fail(err);
    c.checked |= CHECKED_POINTS;

    if (c.type == TYPE_ITEM_SMOOTHING) {
        if (c.factorField.notNumber()) return notNumber(c.factorField);
        if (!c.factorField.number()) return fail(ERR_BAD_SMOOTHING_FACTOR);
        c.factor = c.factorField.value;
        if (int err = CheckSmoothingFactor(c.factor)) return fail(err);
        c.checked |= CHECKED_FACTOR;
        if (c.stdDevKind() == STD_DEV_CONSTANT) {
            if (c.stdDevField.notNumber()) return notNumber(c.stdDevField);
            if (!c.stdDevField.number()) return fail(ERR_NO_STD_DEV_CONSTANT);
            c.stdDevConstant = c.stdDevField.value;
            if (int err = CheckStdDevConstant(c.stdDevConstant)) return fail(err);
            c.checked |= CHECKED_STD_DEV;
        } else if (c.stdDevKind() == STD_DEV_WAVE) {
            WaveHandle sdWave = FindWaveByName(c.stdDevChoice);
            if (!sdWave) return bug("Bug: stdDevData");
            if (int err = CheckSourceNumType(GetWaveNumType(sdWave))) return fail(err);
            if (GetWavePointCount(sdWave) != n) return fail(ERR_STD_DEV_LENGTH);
        }
    } else if (c.preaveraging()) {
        const int32_t iType = c.type == TYPE_ITEM_LINEAR ? INTERP_LINEAR : INTERP_CUBIC_SPLINE;
        const int outOfRange =
            iType == INTERP_LINEAR ? ERR_LINEAR_AVERAGING_NODES : ERR_SPLINE_AVERAGING_NODES;
        if (c.nodesField.notNumber()) return notNumber(c.nodesField);
        if (!c.nodesField.number() || !WholeNumberOf(c.nodesField.value, &c.nodes))
            return fail(outOfRange);
        if (int err = CheckAveragingNodes(iType, c.nodes)) return fail(err);
        c.checked |= CHECKED_NODES;
    }

    if (std::strcmp(c.yDestChoice, kDefault) == 0) {
        if (MakeYDestName(c.type, c.yData, c.yDest) != 0) return fail(ERR_Y_DEST_NAME_TOO_LONG);
    } else {
        std::snprintf(c.yDest, sizeof c.yDest, "%s", c.yDestChoice);
    }
    if (!c.hasXDest()) {
        std::snprintf(c.xDest, sizeof c.xDest, "%s", kNoXDest);
    } else if (std::strcmp(c.xDestChoice, kDefault) == 0) {
        if (MakeXDestName(c.type, c.hasXData() ? c.xData : nullptr, c.yDest, c.xDest) != 0)
            return fail(ERR_X_DEST_NAME_TOO_LONG);
    } else {
        std::snprintf(c.xDest, sizeof c.xDest, "%s", c.xDestChoice);
    }

    const char* stdDevName = c.stdDevKind() == STD_DEV_WAVE ? c.stdDevChoice : "";
    if (int err = checkDialogNames(c.xDest, c.xData, c.yData, c.yDest, stdDevName))
        return fail(err);
    return 0;
}

// The dialog's record keeps every number that passed its check, also when
// a later check failed.
void rememberCheckedNumbers(const CommandChoices& c, InterpolatePrefs& prefs) {
    if (c.checked & CHECKED_POINTS) prefs.destPoints = c.points;
    if (c.checked & CHECKED_FACTOR) prefs.smoothingFactor = c.factor;
    if (c.checked & CHECKED_STD_DEV) prefs.stdDevConstant = c.stdDevConstant;
    if (c.checked & CHECKED_NODES) prefs.averagingNodes = c.nodes;
}

// The command of checked choices: the flags follow the operation's name
// without spaces, then one space and the source waves.
void formatInterpolateCommand(const CommandChoices& c, char* command) {
    command[0] = '\0';
    appendf(command, "%s/T=%d", c.explicitNodes() ? "Interpolate" : "Interpolate2", c.type);
    appendf(command, "/N=%d", static_cast<int>(c.points));
    if (c.type == TYPE_ITEM_CUBIC) {
        if (c.matchFirst)
            appendf(command, "/E=1");
        else if (c.natural)
            appendf(command, "/E=2");
    }
    if (c.destX >= 2 && c.destX <= 4) appendf(command, "/I=%d", c.destX - 1);

    if (c.type == TYPE_ITEM_SMOOTHING) {
        appendf(command, "/F=%g", c.factor);
        if (c.stdDevKind() == STD_DEV_CONSTANT) {
            appendf(command, "/S=%g", c.stdDevConstant);
        } else if (c.stdDevKind() == STD_DEV_WAVE) {
            appendf(command, "/SWAV=");
            AppendQuotedName(command, c.stdDevChoice);
        }
    } else if (c.preaveraging()) {
        appendf(command, "/A=%d", static_cast<int>(c.nodes));
        switch (c.endNodes) {
            case END_NODES_NONE: appendf(command, "/J=0"); break;
            case END_NODES_EXTRAPOLATE: appendf(command, "/J=1"); break;
            case END_NODES_FROM_DATA: appendf(command, "/J=2"); break;
            case END_NODES_EXPLICIT:
                appendf(command, "/J={(%g,%g),(%g,%g)}", c.endNodeValues[0], c.endNodeValues[1],
                        c.endNodeValues[2], c.endNodeValues[3]);
                break;
            default: break;
        }
    }

    appendf(command, "/Y=");
    AppendQuotedName(command, c.yDest);
    if (c.hasXDest()) {
        appendf(command, "/X=");
        AppendQuotedName(command, c.xDest);
    }

    appendf(command, " ");
    if (c.explicitNodes()) {
        AppendQuotedName(command, c.yData);
        if (c.hasXData()) {
            appendf(command, " /X=");
            AppendQuotedName(command, c.xData);
        }
    } else {
        if (c.hasXData()) {
            AppendQuotedName(command, c.xData);
            appendf(command, ", ");
        }
        AppendQuotedName(command, c.yData);
    }
}

// Builds the command into `command`; -1 when the choices make none, with
// the reason (possibly empty) in `message`, and in *refused (when not
// null) the field whose text is no number when that was the reason (item
// 0 otherwise).
int buildInterpolateCommand(HWND dialog, char* command, char* message,
                            NumberField* refused = nullptr) {
    command[0] = '\0';
    CommandChoices choices = readCommandChoices(dialog);
    const int result = checkCommandChoices(choices, message);
    rememberCheckedNumbers(choices, *gPrefs);
    if (result == 0) formatInterpolateCommand(choices, command);
    if (refused) *refused = choices.refused ? *choices.refused : NumberField{};
    return result;
}

void showInterpolateCommand(HWND dialog) {
    char command[COMMAND_SIZE], message[MESSAGE_SIZE];
    NumberField refused;
    const bool ok = buildInterpolateCommand(dialog, command, message, &refused) == 0;
    // A field whose text is no number leaves the buttons on: pressing one
    // refuses the field, selected and named in the history, as every
    // dialog refuses such a text.
    for (int item : {IDC_DO_IT, IDC_TO_CMD_LINE, IDC_TO_CLIP})
        SetItemEnabled(dialog, item, ok || refused.item != 0);
    SetItemEnabled(dialog, IDC_SET_END_NODES, ok);
    if (ok) {
        SetItemText(dialog, IDC_COMMAND, command);
    } else if (refused.item) {
        // The field's whole text, however long.
        const std::string line = RefusedTextLine(nullptr, refused.name, refused.text.c_str(),
                                                 NUMBER_TEXT_NOT_NUMBER_REASON);
        SetItemText(dialog, IDC_COMMAND, ("*** " + line + " ***").c_str());
    } else if (message[0]) {
        char framed[MESSAGE_SIZE + 16];
        std::snprintf(framed, sizeof framed, "*** %s ***", message);
        SetItemText(dialog, IDC_COMMAND, framed);
    } else {
        SetItemText(dialog, IDC_COMMAND, "");
    }
}

bool initInterpolateDialog(HWND dialog) {
    InitPopupFromList(dialog, IDC_TYPE, 0, kTypeList, 1);
    InitPopupFromList(dialog, IDC_PREAVERAGE, 0, kPreaverageList, 1);
    InitPopupFromList(dialog, IDC_END_NODES, 0, kEndNodesList, 1);
    InitPopupFromList(dialog, IDC_DEST_X, 0, kDestXList, 1);
    InitPopupFromList(dialog, IDC_X_DATA, 0, kCalculated, 1);
    InitPopupFromList(dialog, IDC_Y_DEST, 0, kDefault, 1);
    InitPopupFromList(dialog, IDC_X_DEST, 0, "_none_;_default_", 1);
    InitPopupFromList(dialog, IDC_STD_DEV, 0, "_none_;_constant_", 1);

    SetItemLong(dialog, IDC_DEST_POINTS, gPrefs->destPoints);
    SetItemCheck(dialog, IDC_FROM_TARGET, gPrefs->fromTarget ? 1 : 0);
    if (fillWavePopups(dialog) != 0) return false;
    selectStoredTexts(dialog);
    storePopupTexts(dialog);

    SelectPopupItem(dialog, IDC_TYPE, gPrefs->typeItem);
    SelectPopupItem(dialog, IDC_PREAVERAGE, gPrefs->preaverageItem);
    SelectPopupItem(dialog, IDC_END_NODES, gPrefs->endNodesItem);
    SelectPopupItem(dialog, IDC_DEST_X, gPrefs->destXItem);
    SetItemLong(dialog, IDC_NODES, gPrefs->averagingNodes);
    SetItemDouble(dialog, IDC_SMOOTHING, &gPrefs->smoothingFactor);
    SetItemDouble(dialog, IDC_STD_DEV_CONSTANT, &gPrefs->stdDevConstant);
    SelectRadioInRange(dialog, IDC_NATURAL, IDC_MATCH_FIRST, gPrefs->endPointsRadio);

    if (checkDestXChoice(dialog) != 0) {
        SelectPopupItem(dialog, IDC_DEST_X, 1);
        gPrefs->destXItem = 1;
    }
    updateInterpolateControls(dialog);
    return true;
}

void setEndNodes(HWND dialog) {
    char xData[DIALOG_TEXT_BUFFER_SIZE], yData[DIALOG_TEXT_BUFFER_SIZE];
    popupText(dialog, IDC_X_DATA, xData);
    popupText(dialog, IDC_Y_DATA, yData);
    WaveHandle yWave = FindWaveByName(yData);
    WaveHandle xWave = std::strcmp(xData, kCalculated) != 0 ? FindWaveByName(xData) : nullptr;
    if (yWave) RunEndNodesDialog(dialog, xWave, yWave, gPrefs->endNodes);
}

// The action of an item other than the four that end the dialog.
void itemAction(HWND dialog, int item) {
    switch (item) {
        case IDC_HELP_BUTTON: ZULDisplayHelpTopic("Interpolate Help", "Interpolate ZUL", 1); break;
        case IDC_TYPE: gPrefs->typeItem = static_cast<int16_t>(popupItem(dialog, IDC_TYPE)); break;
        case IDC_Y_DATA:
        case IDC_X_DATA:
        case IDC_Y_DEST:
        case IDC_X_DEST:
        case IDC_STD_DEV:
            for (const TextPopup& p : kTextPopups)
                if (p.item == item) storePopupText(dialog, item, p.text(*gPrefs));
            break;
        case IDC_FROM_TARGET:
            gPrefs->fromTarget =
                static_cast<int16_t>(FlipItemCheck(dialog, IDC_FROM_TARGET) ? 1 : 0);
            fillWavePopups(dialog);
            selectStoredTexts(dialog);
            if (gPrefs->fromTarget) storePopupTexts(dialog);
            break;
        case IDC_NATURAL:
        case IDC_MATCH_FIRST:
            SelectRadioInRange(dialog, IDC_NATURAL, IDC_MATCH_FIRST, item);
            gPrefs->endPointsRadio = static_cast<int16_t>(item);
            break;
        case IDC_DEST_X:
            gPrefs->destXItem = static_cast<int16_t>(popupItem(dialog, IDC_DEST_X));
            break;
        case IDC_PREAVERAGE:
            gPrefs->preaverageItem = static_cast<int16_t>(popupItem(dialog, IDC_PREAVERAGE));
            break;
        case IDC_END_NODES:
            gPrefs->endNodesItem = static_cast<int16_t>(popupItem(dialog, IDC_END_NODES));
            break;
        case IDC_SET_END_NODES: setEndNodes(dialog); break;
        default: break;
    }
    updateInterpolateControls(dialog);
}

// Do It, To Cmd Line, To Clip: the command goes where the button says. A
// command that cannot be built goes nowhere and the dialog stays, with a
// beep, or with the field whose text is no number refused. A copy that the
// clipboard did not take is reported and the dialog stays, so that To Clip
// can be pressed again; a command that Do It ran and that failed has its
// error in the history from Vorn, and the dialog ends.
bool finishWithCommand(HWND dialog, int item) {
    char command[COMMAND_SIZE], message[MESSAGE_SIZE];
    NumberField refused;
    if (buildInterpolateCommand(dialog, command, message, &refused) != 0) {
        if (refused.item)
            RefuseItemText(dialog, refused.item, refused.name, NUMBER_TEXT_NOT_NUMBER_REASON);
        else
            MessageBeep(0);
        return false;
    }
    const int mode = item == IDC_DO_IT         ? FINISH_EXECUTE
                     : item == IDC_TO_CMD_LINE ? FINISH_TO_COMMAND_LINE
                                               : FINISH_TO_CLIPBOARD;
    const int err = FinishDialogCmd(command, mode);
    return mode != FINISH_TO_CLIPBOARD || ReportFailedCopy(dialog, "Interpolate", err) == 0;
}

INT_PTR CALLBACK interpolateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            PlaceWindowInClient(dialog, nullptr);
            if (!initInterpolateDialog(dialog)) {
                EndDialog(dialog, IDC_CANCEL);
                return TRUE;
            }
            showInterpolateCommand(dialog);
            SetFocus(GetDlgItem(dialog, IDC_TYPE));
            return FALSE;
        case WM_COMMAND: {
            const int item = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (item >= IDC_DO_IT && item <= IDC_TO_CLIP) {
                if (item != IDC_CANCEL && !finishWithCommand(dialog, item)) return TRUE;
                storePopupTexts(dialog);
                SaveInterpolatePrefs(*gPrefs);
                EndDialog(dialog, item);
                return TRUE;
            }
            if (IsItemHitNotification(dialog, item, code)) {
                itemAction(dialog, item);
                showInterpolateCommand(dialog);
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

int DoInterpolateMenuItem() {
    InterpolatePrefs prefs;
    LoadInterpolatePrefs(&prefs);
    InterpolatePrefs* outer = gPrefs;
    gPrefs = &prefs;
    DialogBoxParamA(static_cast<HINSTANCE>(GetThisZULModule()), MAKEINTRESOURCEA(IDD_INTERPOLATE),
                    static_cast<HWND>(GetHostClientWindow()), interpolateDialogProc, 0);
    gPrefs = outer;
    return 0;
}

}  // namespace interp
