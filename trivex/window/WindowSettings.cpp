#include "WindowSettings.h"

#include "ArgReaders.h"
#include "NameRules.h"
#include "PlotWindow.h"
#include "PropertyCommands.h"
#include "RecreationText.h"
#include "SceneCommands.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace trivex {
namespace {

int32_t integerOf(const propertyValue& value) {
    return TruncateToInt32(value.numbers[0]);
}

// The setters, readers and line conditions of the settings that are one
// integer field, stored as read.
template <int32_t plotWindow::*field>
int storeInteger(plotWindow& window, const propertyValue& value) {
    window.*field = integerOf(value);
    return 0;
}
template <int32_t plotWindow::*field>
void integerValue(const plotWindow& window, propertyValue& value) {
    value = oneNumber(window.*field);
}
// A flag's recreation line sets it to 1, whatever number turned it on.
template <int32_t plotWindow::*field>
void flagValue(const plotWindow& window, propertyValue& value) {
    value = oneNumber(window.*field != 0 ? 1 : 0);
}
template <int32_t plotWindow::*field>
bool isSet(const plotWindow& window) {
    return window.*field != 0;
}

}  // namespace

void windowSettings::resFactorValue(const plotWindow& w, propertyValue& value) {
    value = oneNumber(TruncateToInt32(w.outputResFactor));
}

// Only the crystal setting 1 turns the scatter markers back
// (crystalTurnsMarkers); the setting is written as held, so that a rebuilt
// window of any other number leaves them as the window does. The scatters'
// compiled lists hold their markers as the setting turned them: a change
// recompiles.
int windowSettings::storeCrystalSetting(plotWindow& window, const propertyValue& value) {
    const int32_t setting = integerOf(value);
    if (setting == window.crystalFlag) return 0;
    window.crystalFlag = setting;
    window.recompile();
    return 0;
}

bool windowSettings::writesResFactor(const plotWindow& w) {
    return captureFits(w.clientWidth(), w.clientHeight(), w.outputResFactor);
}

bool windowSettings::writesUserBox(const plotWindow& w) {
    return (w.scalingMode & kUserBoxMode) != 0 && !std::isnan(w.userBox[0]);
}

// The window's clear colour, under either keyword; three numbers keep the
// alpha. (The drawing pass clears through the display list's clearColor
// entries.)
constexpr propertyRow<plotWindow> windowSettings::colorRow(const char* keyword) {
    return {keyword, valueShape::rgbaColor, 4,
            [](plotWindow& w, const propertyValue& value) -> int {
                for (int32_t i = 0; i < 4; ++i)
                    w.clearColor[i] = static_cast<float>(value.numbers[i]);
                return 0;
            },
            [](const plotWindow& w, propertyValue& value) {
                for (int32_t i = 0; i < 4; ++i) value.numbers[i] = w.clearColor[i];
                value.count = 4;
            }};
}

// The white ambient light of a scene without lights, which only 1 turns
// on; a new window has it, and the macro writes any other number.
constexpr propertyRow<plotWindow> windowSettings::defaultLightRow() {
    return {"DEFAULTLIGHT",
            valueShape::plainNumbers,
            1,
            [](plotWindow& w, const propertyValue& value) -> int {
                const int32_t light = integerOf(value);
                if (light >= 0) w.defaultLight = light;
                return 0;
            },
            integerValue<&plotWindow::defaultLight>,
            "defaultLight=",
            valueFormat::integer,
            [](const plotWindow& w) { return w.defaultLight != 1; }};
}

std::span<const propertyRow<plotWindow>> windowSettings::rows() {
    // The rows that write a line stand in the order of the macro's lines.
    static constexpr propertyRow<plotWindow> kRows[] = {
        {"SETOUTERBOX", valueShape::bracedNumbers, 6,
         [](plotWindow& w, const propertyValue& value) -> int {
             if (value.count < 6) return ERR_BAD_VALUE;
             // The box as the window keeps it, in single precision (a limit
             // that is no number there is refused by the row's rule), each
             // maximum above its minimum. Nothing changes otherwise.
             float box[6];
             for (int32_t i = 0; i < 6; ++i) box[i] = static_cast<float>(value.numbers[i]);
             for (int32_t axis = 0; axis < 3; ++axis)
                 if (!(box[2 * axis + 1] > box[2 * axis])) return ERR_BAD_OUTER_BOX;
             std::memcpy(w.userBox, box, sizeof box);
             // The box alone, keeping the aspect-ratio lock.
             w.scalingMode = kUserBoxMode | (w.aspectRatio ? kAspectBit : 0);
             w.autoScaling = 0;
             // With autoscaling off the draw pass keeps the view box: it is
             // recomputed here, at the window's zoom as a draw makes it, so
             // that it does not depend on what was drawn before (a rebuilt
             // window sets the box before its objects).
             w.recomputeViewBox();
             w.autoscaleNeeded = 1;
             w.recompile();
             return 0;
         },
         [](const plotWindow& w, propertyValue& value) {
             for (int32_t i = 0; i < 6; ++i) value.numbers[i] = w.userBox[i];
             value.count = 6;
         },
         // Written once a box was set, before the mode: the box sets the
         // mode to the user box alone, and the mode's line then gives back
         // the bits it holds besides. A mode with the user box's bit and no
         // box (its limits NaN) comes back as the same mode alone.
         "setOuterBox={", valueFormat::exactFloat, writesUserBox, nullptr, false,
         ERR_BAD_OUTER_BOX},
        // A mode is a word of the scaling bits, as the option is; any other
        // number is refused.
        {"SCALINGMODE", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t mode = integerOf(value);
             if (mode < 0 || mode > kLargestScalingWord) return ERR_BAD_PARAMETER;
             if (mode != w.scalingMode) {
                 w.scalingMode = mode;
                 w.autoscaleNeeded = 1;
             }
             // The mode's aspect bit is the aspect-ratio lock: the lock
             // follows it, so that the mode and the lock the macro writes
             // agree.
             const int32_t lock = (mode & kAspectBit) != 0;
             if (lock != w.aspectRatio) {
                 w.aspectRatio = lock;
                 if (!lock) w.display->resetAspectFactors();
             }
             return 0;
         },
         integerValue<&plotWindow::scalingMode>, "scalingMode=", valueFormat::integer,
         [](const plotWindow& w) { return w.scalingMode != 2; }},
        // The macro turns autoscaling on with the word 1 (a new window
        // scales automatically); where it is off, the macro turns it off
        // where the rebuilt window holds the same box (writeHeldBox).
        {"AUTOSCALING", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t word = integerOf(value);
             if (word >= 0 && word <= kLargestScalingWord) {
                 w.autoScaling = word;
                 if (word == 0) w.scalingOption = 0;
                 w.autoscaleNeeded = 1;
             }
             return 0;
         },
         flagValue<&plotWindow::autoScaling>, "autoscaling=", valueFormat::integer,
         isSet<&plotWindow::autoScaling>},
        // After the autoscaling word, which clears the option when it is 0.
        {"SCALINGOPTION", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t option = integerOf(value);
             if (option >= 0 && option <= kLargestScalingWord) {
                 w.scalingOption = option;
                 w.autoscaleNeeded = 1;
             }
             return 0;
         },
         integerValue<&plotWindow::scalingOption>, "scalingOption=", valueFormat::integer,
         [](const plotWindow& w) { return w.scalingOption > 0; }},
        // Any factor but 0: the drawing holds its size within its bounds
        // (drawnZoom), so that a factor an earlier build kept reads back.
        {"ZOOMLEVEL", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             if (!zoomKept(value.numbers[0])) return ERR_BAD_PARAMETER;
             w.zoomFactor = value.numbers[0];
             w.autoscaleNeeded = 1;
             return 0;
         },
         [](const plotWindow& w, propertyValue& value) { value = oneNumber(w.zoomFactor); },
         "zoomLevel=", valueFormat::exactDouble,
         [](const plotWindow& w) { return w.zoomFactor != 1; }},
        // Sets or clears the scaling mode's aspect-ratio bit with the lock.
        {"ASPECTRATIO", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             w.aspectRatio = integerOf(value) != 0;
             if (w.aspectRatio) {
                 w.scalingMode |= kAspectBit;
             } else {
                 w.scalingMode &= ~kAspectBit;
                 w.display->resetAspectFactors();
             }
             // The box of the objects for the lock as it is now, at the
             // window's zoom as a draw makes it.
             w.recomputeViewBox();
             w.autoscaleNeeded = 1;
             return 0;
         },
         flagValue<&plotWindow::aspectRatio>, "aspectRatio=", valueFormat::integer,
         isSet<&plotWindow::aspectRatio>},
        {"HOOKFUNCTION", valueShape::name, 0,
         [](plotWindow& w, const propertyValue& value) -> int {
             copyName(w.hookFunction, value.text.c_str(), sizeof w.hookFunction - 1);
             return 0;
         },
         [](const plotWindow& w, propertyValue& value) { value.text = w.hookFunction; },
         "hookFunction=", valueFormat::plainText,
         [](const plotWindow& w) { return w.hookFunction[0] != '\0'; }},
        {"HOOKEVENTS", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t events = integerOf(value);
             w.hookEvents = events < 0 ? 0 : events;
             return 0;
         },
         integerValue<&plotWindow::hookEvents>, "hookEvents=", valueFormat::integer,
         isSet<&plotWindow::hookEvents>},
        {"LOCKMOUSEROTATION", valueShape::plainNumbers, 1,
         storeInteger<&plotWindow::lockMouseRotation>, flagValue<&plotWindow::lockMouseRotation>,
         "lockMouseRotation=", valueFormat::integer, isSet<&plotWindow::lockMouseRotation>},
        {"SHOWAXISCUE", valueShape::plainNumbers, 1, storeInteger<&plotWindow::showAxisCue>,
         flagValue<&plotWindow::showAxisCue>, "showAxisCue=", valueFormat::integer,
         isSet<&plotWindow::showAxisCue>},
        {"CRYSTALFLAG", valueShape::plainNumbers, 1, storeCrystalSetting,
         integerValue<&plotWindow::crystalFlag>, "crystalFlag=", valueFormat::integer,
         isSet<&plotWindow::crystalFlag>},
        {"TRANSFORMATIONMODE", valueShape::plainNumbers, 1,
         storeInteger<&plotWindow::transformationMode>,
         integerValue<&plotWindow::transformationMode>, "transformationMode=", valueFormat::integer,
         isSet<&plotWindow::transformationMode>},
        defaultLightRow(),
        // A factor that no capture of this window could be made with is
        // refused: kept for later windows, it would fail their captures.
        // The macro writes the factor the window exports at (a new window
        // takes the preferences' factor, the last closed window's), last:
        // a refusal there loses no other line.
        {"OUTPUTRESFACTOR", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t factor = integerOf(value);
             if (factor <= 0) return 0;
             if (!w.captureUsable(factor)) {
                 reportCaptureNotMade(w.clientWidth(), w.clientHeight(), factor);
                 return ERR_CAPTURE_NOT_MADE;
             }
             w.outputResFactor = factor;
             return 0;
         },
         resFactorValue, "outputResFactor=", valueFormat::integer, writesResFactor},

        // Settings that the macro does not write.
        colorRow("CLEARCOLOR"),
        colorRow("BACKRGB"),
        // Read for old macros; the window keeps no stencil index.
        {"STENCILINDEX", valueShape::plainNumbers, 1,
         [](plotWindow&, const propertyValue&) -> int { return 0; }, nullptr, nullptr,
         valueFormat::integer},
        {"DEBUG", valueShape::plainNumbers, 1, storeInteger<&plotWindow::debug>, nullptr, nullptr,
         valueFormat::integer},
        // The process-wide user level.
        {"USERLEVEL", valueShape::plainNumbers, 1,
         [](plotWindow&, const propertyValue& value) -> int {
             userLevel = integerOf(value);
             return 0;
         },
         nullptr, nullptr, valueFormat::integer},
        {"LISTMODE", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t mode = integerOf(value);
             if (mode == 0 || mode == 1) {
                 w.listMode = mode;
                 // The lists and their buffers belong to the window's
                 // context: deleted in it.
                 if (w.renderingContext && w.nativeWindow) w.makeCurrent();
                 w.display->setListMode(mode);
                 w.releaseCurrent();
             }
             return 0;
         },
         nullptr, nullptr, valueFormat::integer},
        // The trackball's mass (0 means 1); nothing before the native window.
        {"MASS", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             if (w.nativeWindow)
                 w.nativeWindow->trackball.mass = value.numbers[0] == 0 ? 1 : value.numbers[0];
             return 0;
         },
         nullptr},
        // The Euler angles (degrees) that goHome turns to; without braces
        // nothing changes.
        {"HOME", valueShape::bracedNumbers, 3,
         [](plotWindow& w, const propertyValue& value) -> int {
             if (value.count == 0) return 0;
             for (int32_t i = 0; i < 3; ++i)
                 w.prefs.homeAngles[i] = static_cast<float>(value.numbers[i]);
             return 0;
         },
         nullptr, nullptr, valueFormat::exactFloat},
        {"SKIPHITTEST", valueShape::plainNumbers, 1, storeInteger<&plotWindow::skipHitTest>,
         nullptr, nullptr, valueFormat::integer},
        {"BEZIERSTEPS", valueShape::plainNumbers, 1,
         [](plotWindow& w, const propertyValue& value) -> int {
             const int32_t steps = integerOf(value);
             if (steps > 0) w.bezierSteps = steps;
             return 0;
         },
         nullptr, nullptr, valueFormat::integer},
    };
    return kRows;
}

const propertyRow<plotWindow>* windowSettings::find(int32_t keyword) {
    if (keyword < 0 || keyword >= MOD_KEYWORD_COUNT) return nullptr;
    for (const propertyRow<plotWindow>& row : rows())
        if (std::strcmp(row.keyword, kModifyKeywords[keyword]) == 0) return &row;
    return nullptr;
}

int windowSettings::read(const propertyRow<plotWindow>& row, plotWindow& window) {
    const std::string list = std::string(row.keyword) + "={...}";
    if (std::strcmp(row.keyword, "AUTOSCALING") == 0 && PeekCmdChar() == '{')
        return readHeldBox(window, list.c_str());
    const bool braced = PeekCmdChar() == '{';
    propertyValue value;
    const bool current = keepsUnreadNumbers(row.shape) && row.get;
    if (current) row.get(window, value);
    bool take = false;
    int err = readNewValue(row, current, value, &take);
    // A braced list is judged whole before the setting takes it.
    if (braced) err = judgeList(list.c_str(), listCount(row.shape, row.count), err);
    if (err) return err;
    return take ? row.set(window, value) : 0;
}

namespace {

// Whether the window can draw a box (x min, x max, y min, y max, z min,
// z max, as the commands give it) as its orthographic projection: every
// limit and every extent a finite float, and the projection's scale too
// (a box of a float's size or more, or none, draws nothing). Each axis may
// run either way: an x or y running backwards draws the plot mirrored, as
// a negative zoom factor does, and a new window's depth runs from 0.5 to
// -20.
bool drawableBox(const double box[6]) {
    for (int32_t axis = 0; axis < 3; ++axis) {
        const double low = box[2 * axis];
        const double high = box[2 * axis + 1];
        const double extent = high - low;
        if (!floatKept(low) || !floatKept(high) || !floatKept(extent) || extent == 0) return false;
        if (!floatKept(2 / extent) || !floatKept((high + low) / extent)) return false;
    }
    return true;
}

}  // namespace

int windowSettings::readHeldBox(plotWindow& window, const char* list) {
    TakeCmdChar();
    double values[12] = {};
    int32_t given = 0;
    int err = parseValueList(values, 12, &given);
    const int next = PeekCmdChar();
    const bool atEnd = next == CMD_END || next == ';';
    // The fault named in the history, with the code of the answer.
    auto refuse = [list](const char* fault, int code) {
        char line[200];
        std::snprintf(line, sizeof line, "%.80s %s, and nothing is changed.\r", list, fault);
        ZULHistoryNotice(line);
        return code;
    };
    if (err == ERR_UNKNOWN_GL_CONSTANT)
        return refuse("takes numbers: a word in the list is none", ERR_BAD_PARAMETER);
    if (err == ERR_BAD_VALUE && given == 12 && !atEnd)
        return refuse("takes 6 or 12 values: the list given holds more", ERR_BAD_VALUE);
    if (err == ERR_BAD_VALUE && atEnd && (given == 6 || given == 12))
        return refuse("is not closed: its \"}\" is missing", ERR_BAD_VALUE);
    if ((err == 0 || atEnd) && given > 6 && given < 12) {
        // More values than the box alone, fewer than both boxes.
        const std::string fault =
            "takes 6 or 12 values: the list given holds " + std::to_string(given);
        return refuse(fault.c_str(), ERR_DATA_FORMAT);
    } else if ((err == 0 || atEnd) && given != 12 && given != 6) {
        err = ERR_DATA_FORMAT;
    }
    if (int judged = judgeList(list, 0, err)) return judged;
    for (int32_t i = 0; i < given; ++i)
        if (!numberKept(valueFormat::exactDouble, values[i])) return ERR_BAD_PARAMETER;
    // The shown box is drawn as it is; the objects' box is the one the
    // projections are placed over, never zoomed.
    const double* objects = given == 12 ? values + 6 : values;
    if (!drawableBox(values) || !drawableBox(objects)) return ERR_BAD_OUTER_BOX;
    window.holdViewBox(values, objects);
    return 0;
}

bool windowSettings::holdsNewWindowBox(const plotWindow& window) {
    if (writesUserBox(window)) return false;
    // A window without display entries: the first draw of its rebuilt
    // window computes no box, which then holds a new window's.
    if (window.displayItems()->count() == 0) return true;
    double shown[6], objects[6];
    window.heldViewBox(shown, objects);
    // A new window's box (x and y from -1 to 1, the depth from 0.5 to -20),
    // held since before any box was computed.
    const double initial[6] = {-1, 1, -1, 1, 0.5, -20};
    return std::equal(shown, shown + 6, initial) && std::equal(objects, objects + 6, initial);
}

int windowSettings::writeHeldBox(recreationText& text, const plotWindow& window, heldBoxStep step) {
    if (window.autoScaling != 0) return 0;
    const bool newWindowBox = holdsNewWindowBox(window);
    switch (step) {
        case heldBoxStep::beforeObjects:
            return newWindowBox ? text.appendLine("\tModifyTrivex autoscaling=0") : 0;
        case heldBoxStep::afterLists:
            // The lines before took their values as changes of the data
            // (a surface's do), which would make the box anew: update=1
            // takes them without a box.
            if (newWindowBox) return text.appendLine("\tModifyTrivex update=1");
            if (!writesUserBox(window)) return 0;
            // A window without entries draws none: the box it holds is the
            // one its user box computed, at the zoom set by the lines
            // before.
            if (window.displayItems()->count() == 0 && heldZoom(window) != 1)
                if (int err = write(text, window, {MOD_SETOUTERBOX, MOD_SCALINGMODE})) return err;
            // A user box turns autoscaling off: on again, so that the first
            // draw computes the box of the objects.
            return text.appendLine("\tModifyTrivex autoscaling=1");
        case heldBoxStep::afterFirstDraw:
            if (newWindowBox) return 0;
            if (int err = text.appendLine("\tModifyTrivex autoscaling=0")) return err;
            // Autoscaling off clears the scaling option: the window's again.
            return write(text, window, {MOD_SCALINGOPTION});
        // The box is held, every entry shown: the window's zoom, where it
        // differs from the one the box was made with, changes the box no
        // more.
        case heldBoxStep::afterHeldBox:
            if (newWindowBox || window.zoomFactor == heldZoom(window)) return 0;
            return writeZoom(text, window.zoomFactor);
    }
    return 0;
}

double windowSettings::heldZoom(const plotWindow& window) {
    return window.viewBoxZoom;
}

int windowSettings::writeZoomOfFirstDraw(recreationText& text, const plotWindow& window) {
    // A held box was made with the zoom of its own time (1 for a typed
    // box): the first draw applies that zoom, and the draw of the entries
    // shown after it places the box again for the projection entries
    // among them at the same zoom.
    const bool held = window.autoScaling == 0 && !holdsNewWindowBox(window);
    const double zoom = held ? heldZoom(window) : window.zoomFactor;
    return zoom == 1 ? 0 : writeZoom(text, zoom);
}

int windowSettings::writeZoom(recreationText& text, double zoom) {
    const propertyRow<plotWindow>* row = find(MOD_ZOOMLEVEL);
    if (!row) return ERR_UNKNOWN_PROPERTY;
    return writePropertyLine(text, "", row->line, row->format, oneNumber(zoom));
}

std::vector<bool> windowSettings::entriesOfFirstDraw(const plotWindow& window) {
    if (window.autoScaling != 0 || holdsNewWindowBox(window)) return {};
    std::vector<bool> first = window.entriesGivingObjectsBox();
    // Every entry gives the box: all are shown before the first draw.
    if (std::find(first.begin(), first.end(), false) == first.end()) first.clear();
    return first;
}

int windowSettings::write(recreationText& text, const plotWindow& window,
                          std::initializer_list<int32_t> keywords) {
    for (int32_t keyword : keywords) {
        const propertyRow<plotWindow>* row = find(keyword);
        if (!row) return ERR_UNKNOWN_PROPERTY;
        if (int err = writeRowLine(text, "", *row, window)) return err;
    }
    return 0;
}

}  // namespace trivex
