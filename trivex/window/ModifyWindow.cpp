// ModifyTrivex on a plot window: the window's settings through their rows
// (WindowSettings), and its actions: the view's rotation, recompiling,
// macro recording, pictures, hooks and user strings, the group path and
// renaming; the items on the scene's lists go to the scene.
#include "PlotWindow.h"

#include "ArgReaders.h"
#include "CtabScaling.h"
#include "NameRules.h"
#include "SceneCommands.h"
#include "SceneDialogs.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WindowSettings.h"

#include <hostsupport/ZULHost.h>

#include <GL/gl.h>

#include <cstring>
#include <exception>
#include <string>

namespace trivex {
namespace {

// Degrees to the trackball's angles (sign reversed).
constexpr double kMinusRadiansPerDegree = -0.017453292519943295;
// The most recompiles that TEST times.
constexpr int32_t kMostTestRounds = 1000;

int readNumber(double* value) {
    return ParseCmdNumber(value);
}

// Whether the optional number of an item follows: what starts as a
// number, and after "=" any value (a word, NaN too, is read by the number
// reader, which refuses it or reads the number it names).
bool numberFollows(const modifyState& s) {
    const int next = PeekCmdChar();
    if (next == CMD_NUMBER_NEXT || next == '-') return true;
    return s.valueGiven && next != ',' && next != ';' && next != CMD_END;
}

// Whether each value can be kept as the view keeps it, in single
// precision, and written back by the macro (numberKept).
bool keptAsFloats(const double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!numberKept(valueFormat::exactFloat, values[i])) return false;
    return true;
}

// "{", exactly count values (numbers or GL constant names) and "}" of the
// keyword's list, judged whole (parseWholeList), each one that the view
// can keep (keptAsFloats); ERR_BAD_VALUE without "{", ERR_DATA_FORMAT for
// a list that closes before count values, ERR_BAD_VALUE for one that holds
// more, ERR_BAD_PARAMETER for a value that cannot be kept.
int readBraced(int32_t keyword, double* values, int32_t count) {
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    if (int err = parseWholeList(modifyListName(keyword).c_str(), values, count)) return err;
    return keptAsFloats(values, count) ? 0 : ERR_BAD_PARAMETER;
}

// "{name,"text"}" of the keyword with the text as long as it is;
// ERR_BAD_VALUE without the "{", the list judged whole.
int readNameAndText(int32_t keyword, char* name, std::string& text) {
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    if (int err = ParseCmdName(name)) return err;
    if (PeekCmdChar() == ',') TakeCmdChar();
    return judgeList(modifyListName(keyword).c_str(), 2, parseText(text));
}

// A 4x4 wave's elements in the order OpenGL takes a matrix (the element at
// row i, column j into values[i + 4j]): the order in which GetTrivex
// curMatrix writes the wave, so that the wave turns the view back to where
// it was when it was written.
int readMatrixWave(WaveHandle wave, float* values) {
    int32_t dims = 0;
    int32_t sizes[10] = {};
    if (int err = GetWaveDimSizes(wave, &dims, sizes)) return err;
    if (dims != 2 || sizes[0] != 4 || sizes[1] != 4) return ERR_NEEDS_4X4_WAVE;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column) {
            const int32_t indices[4] = {row, column, 0, 0};
            double v = 0;
            if (int err = GetWavePointValue(wave, indices, &v)) return err;
            if (!keptAsFloats(&v, 1)) return ERR_BAD_PARAMETER;
            values[row + 4 * column] = static_cast<float>(v);
        }
    return 0;
}

}  // namespace

int plotWindow::setCurrentGroup(const char* path) {
    trivexBase* scene = currentGroup ? currentGroup : this;
    if (!path || !path[0]) {
        currentGroup = nullptr;
        return 0;
    }
    const char* at = path;
    while (*at) {
        if (*at == ':') {
            int32_t colons = 0;
            while (*at == ':') ++colons, ++at;
            for (int32_t up = 1; up < colons; ++up) {
                if (!scene->parent()) return ERR_PARENT_NOT_FOUND;
                scene = scene->parent();
            }
            continue;
        }
        const char* end = std::strchr(at, ':');
        const std::string element(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
        at = end ? end + 1 : at + element.size();
        if (element == "root") {
            scene = this;
            continue;
        }
        trivexBase* nested = scene->findGroupScene(element.c_str());
        if (!nested) return ERR_CHILD_NOT_FOUND;
        scene = nested;
    }
    currentGroup = scene == this ? nullptr : scene;
    return 0;
}

int plotWindow::modify(int32_t keyword) {
    modifyState state;
    int result = 0;
    try {
        result = runModifyItems(*this, keyword, state);
    } catch (const std::exception&) {
        ZULHistoryNotice("Bad Modify Result\r");
        return ERR_BAD_COMMAND;
    }
    if (result != 0 || state.finished) return result;
    if (!recordingMacro) {
        // An item that drew the window as its last step (a recompile) has
        // shown what the command changed: no second draw of the same scene.
        if (!frameShowsScene()) redraw();
        if (info) info->markForUpdate(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    }
    return 0;
}

int plotWindow::modifyItem(int32_t keyword, modifyState& s) {
    // Whatever the item changes waits for a draw, unless it draws itself.
    frameCurrent = false;
    // The window's settings go through their rows; the switch holds the
    // actions.
    if (const propertyRow<plotWindow>* row = windowSettings::find(keyword))
        return windowSettings::read(*row, *this);
    double v = 0;
    int32_t n = 0;
    double values[16] = {};
    char name[NAME_BUFFER_SIZE] = "";
    char second[NAME_BUFFER_SIZE] = "";
    HWND hwnd = nativeWindow ? static_cast<HWND>(nativeWindow->hwnd) : nullptr;
    rotationController* trackball = nativeWindow ? &nativeWindow->trackball : nullptr;
    switch (keyword) {
        case MOD_CLEAR: return clearDisplayList();
        case MOD_UPDATE:
            if (int err = parseWholeNumber(&n)) return err;
            invalidate(n);
            return 0;
        case MOD_COMPILE: {
            bool erase = false;
            if (numberFollows(s)) {
                if (int err = readNumber(&v)) return err;
                if (!numberKept(valueFormat::exactDouble, v)) return ERR_BAD_PARAMETER;
                erase = v == 0;
            }
            makeCurrent();
            int err = 0;
            if (erase) {
                display->eraseCompiledLists();
            } else {
                err = display->compileLists(context);
                if (err == 0) compileNeeded = 0;
            }
            releaseCurrent();
            return err;
        }
        case MOD_SETROTATIONMATRIX: {
            float matrix[16] = {};
            if (PeekCmdChar() == '{') {
                if (int err = readBraced(keyword, values, 16)) return err;
                for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(values[i]);
                std::memcpy(rotationMatrix, matrix, sizeof matrix);
            } else {
                WaveHandle wave = ParseCmdWave();
                if (!wave) return ERR_BAD_WAVE_SPEC;
                if (int err = readMatrixWave(wave, matrix)) return err;
                if (trackball) {
                    quaternion q;
                    quaternionFromMatrix(matrix, q);
                    trackball->setQuaternion(q);
                }
            }
            sendHookEvent("rotation");
            return 0;
        }
        case MOD_SETQUATERNION: {
            if (int err = readBraced(keyword, values, 4)) return err;
            const quaternion q = {static_cast<float>(values[0]), static_cast<float>(values[1]),
                                  static_cast<float>(values[2]), static_cast<float>(values[3])};
            if (trackball) trackball->setQuaternion(q);
            sendHookEvent("rotation");
            return 0;
        }
        case MOD_LIGHT: {
            if (int err = ParseCmdName(name)) return err;
            // A light of the current group scene, which the lines of a
            // group's part of a macro address, before one of the window.
            trivexBase* scene = currentGroup && currentGroup->findLight(name) ? currentGroup : this;
            return scene->parseLight(name);
        }
        case MOD_SAVEPICT:
            if (int err = parseWholeNumber(&n)) return err;
            return savePicture(n);
        case MOD_IDLEEVENTROTATION:
            if (int err = readBraced(keyword, values, 2)) return err;
            if (trackball)
                trackball->setIdleRotation(static_cast<float>(values[0]),
                                           static_cast<float>(values[1]));
            return 0;
        case MOD_STOPROTATION:
            if (trackball) stopRotation();
            return 0;
        case MOD_EULER:
            if (PeekCmdChar() != '{') return 0;
            if (int err = readBraced(keyword, values, 3)) return err;
            if (trackball)
                trackball->setEulerAngles(values[0] * kMinusRadiansPerDegree,
                                          values[1] * kMinusRadiansPerDegree,
                                          values[2] * kMinusRadiansPerDegree);
            invalidate(0);
            sendHookEvent("rotation");
            return 0;
        case MOD_STARTRECMACRO:
            recordingMacro = 1;
            if (numberFollows(s)) return readIgnoredNumber();
            return 0;
        case MOD_ENDRECMACRO:
            if (hwnd) {
                BringWindowToTop(hwnd);
                ReportWindowStatus(hwnd, 3, nullptr);
            }
            recordingMacro = 0;
            recompile();
            return 0;
        case MOD_TEST: {
            int32_t times = 0;
            const bool braced = PeekCmdChar() == '{';
            if (braced) {
                if (int err = readBraced(keyword, values, 2)) return err;
                if (!wholeNumberOf(values[0], &times)) return ERR_BAD_PARAMETER;
            } else if (int err = parseWholeNumber(&times)) {
                return err;
            }
            // Each round redraws the window: a count beyond what anyone
            // times would hold the host for hours.
            if (times > kMostTestRounds) return ERR_BAD_PARAMETER;
            if (braced) recordingMacro = 1;
            for (int32_t i = 0; i < times; ++i) recompile();
            return 0;
        }
        case MOD_MAKECOLORWAVE:
        case MOD_MAKETRIPLETCOLORWAVE: {
            if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
            TakeCmdChar();
            WaveHandle wave = ParseCmdWave();
            if (!wave) return ERR_NO_WAVE;
            if (PeekCmdChar() == ',') TakeCmdChar();
            if (int err = ParseCmdName(name)) return err;
            if (PeekCmdChar() == ',') TakeCmdChar();
            int32_t reverse = 0;
            const int next = PeekCmdChar();
            int err = 0;
            if (next != '}' && next != CMD_END && next != ';') err = parseInt(&reverse);
            if (int judged = judgeList(modifyListName(keyword).c_str(), 0, err)) return judged;
            return keyword == MOD_MAKECOLORWAVE ? makeColorWave(wave, name, reverse)
                                                : makeTripletColorWave(wave, name, reverse);
        }
        case MOD_GOHOME:
            if (trackball)
                trackball->setEulerAngles(prefs.homeAngles[0] * kMinusRadiansPerDegree,
                                          prefs.homeAngles[1] * kMinusRadiansPerDegree,
                                          prefs.homeAngles[2] * kMinusRadiansPerDegree);
            return 0;
        case MOD_BRINGTOFRONT:
            if (hwnd) {
                BringWindowToTop(hwnd);
                ReportWindowStatus(hwnd, 3, nullptr);
            }
            return 0;
        case MOD_CURRENTGROUPOBJECT: {
            char path[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(path)) return err;
            lowerCaseInPlace(path);
            return setCurrentGroup(path);
        }
        case MOD_NAMEDHOOK:
            if (int err = parseNamePair(keyword, name, second)) return err;
            return namedHooks->setHook(name, second);
        case MOD_NAMEDHOOKSTR: {
            std::string text;
            if (int err = readNameAndText(keyword, name, text)) return err;
            return namedHooks->setHook(name, text.c_str());
        }
        case MOD_EDIT: {
            if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
            TakeCmdChar();
            if (int err = ParseCmdName(second)) return err;
            if (PeekCmdChar() == ',') TakeCmdChar();
            if (int err = judgeList(modifyListName(keyword).c_str(), 2, ParseCmdName(name)))
                return err;
            upperCaseInPlace(second);
            // A dialog the user cancels answers 42, which is no code of
            // Vorn's; the cancel wrote nothing, and the command ends as
            // creating an item ends when its dialog is cancelled: with 0.
            // What the dialog confirmed is drawn at once (itemEdited).
            auto edited = [this](int answer) {
                answer = itemEdited(answer);
                return answer == kDialogCancelled ? 0 : answer;
            };
            if (std::strcmp(second, "ATTRIBUTE") == 0) {
                attribute* item = attributes->findByName(name);
                return item ? edited(editAttribute(item)) : ERR_UNKNOWN_ATTRIBUTE;
            }
            if (std::strcmp(second, "OBJECT") == 0) {
                itemObject* object = objects->findByName(name);
                return object ? edited(editObject(object, objects)) : ERR_UNKNOWN_OBJECT;
            }
            if (std::strcmp(second, "DISPLAYITEM") == 0) {
                displayListData* entry = display->findByName(name, nullptr);
                return entry ? edited(editDisplayEntry(entry)) : ERR_UNKNOWN_OBJECT;
            }
            return ERR_BAD_ITEM_TYPE;
        }
        case MOD_THREADING:
            if (int err = parseWholeNumber(&n)) return err;
            if (threading && n == 0) killDrawingThread();
            threading = n;
            makeCurrent();
            display->eraseCompiledLists();
            releaseCurrent();
            s.finished = true;
            return 0;
        case MOD_SETOBJECTNAME: {
            if (int err = parseNamePair(keyword, name, second, ERR_NAME_BEFORE_PROPERTY))
                return err;
            itemObject* object = objects->findByName(name);
            if (!object) return ERR_UNKNOWN_OBJECT;
            if (!isLegalName(second)) return ERR_BAD_OBJECT_NAME;
            if (!objects->isNameFree(second)) return ERR_NAME_EXISTS;
            object->setName(second);
            followRename(name, second, ENTRY_OBJECT);
            return 0;
        }
        case MOD_SETATTRIBUTENAME: {
            if (int err = parseNamePair(keyword, name, second, ERR_NAME_BEFORE_PROPERTY))
                return err;
            if (!attributes->findByName(name)) return ERR_UNKNOWN_ATTRIBUTE;
            if (!isLegalName(second)) return ERR_BAD_OBJECT_NAME;
            if (!attributes->isNameFree(second)) return ERR_NAME_EXISTS;
            attributes->renameAttribute(name, second);
            followRename(name, second, ENTRY_ATTRIBUTE);
            return 0;
        }
        case MOD_VERSION:
            if (int err = parseWholeNumber(&n)) return err;
            setVersionSetting(n);
            return 0;
        case MOD_AUTOSCALE:
            autoScaling = 1;
            // Scaling to the data, keeping the aspect-ratio lock.
            scalingMode = 2 | (aspectRatio ? kAspectBit : 0);
            scalingOption = kLargestScalingWord;
            autoscaleNeeded = 1;
            recompile();
            return 0;
        case MOD_USERSTRING: {
            std::string text;
            if (int err = readNameAndText(keyword, name, text)) return err;
            lowerCaseInPlace(name);
            return userStrings->setString(name, text.c_str());
        }
        default: return trivexBase::modifyItem(keyword, s);
    }
}

}  // namespace trivex
