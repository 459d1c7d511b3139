#include "LightDialogs.h"

#include "LightFog.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "PropertyDialog.h"
#include "PropertyTable.h"
#include "TrivexBase.h"
#include "TrivexErrors.h"
#include "PlotWindow.h"
#include "WindowList.h"

#include <dialogbase/MyDialog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

constexpr int kDirectionTemplate = 1148;
constexpr int kPropertiesTemplate = 1123;

// Whole degrees and radians convert with this factor, so that pi shows as
// 181 and pi/2 as 91 (then clamped to 90).
constexpr double kDialogDegrees = 57.2958;
constexpr double kPi = 3.141592653589793;

// The "Light Type:" pop-up of both dialogs.
constexpr int kTypePopup = 100;
constexpr char kTypeEntries[] = "Positional;Directional";
constexpr int kPositionalEntry = 0;
constexpr int kDirectionalEntry = 1;

// The result of a dialog that the user left for the other light dialog.
constexpr int32_t kSwitchDialog = -1;

// Everything of a light that the dialogs change: the direction dialog keeps
// one to restore at Cancel what its live update stored.
struct lightValues {
    char name[32];
    int32_t liveUpdate, defaultMask;
    float ambient[4], diffuse[4], specular[4], position[4], direction[3];
    float exponent, cutoff, constant, linear, quadratic;

    void take(const light& l) {
        std::memcpy(name, l.name, sizeof name);
        liveUpdate = l.liveUpdate;
        defaultMask = l.defaultMask;
        std::copy_n(l.ambient, 4, ambient);
        std::copy_n(l.diffuse, 4, diffuse);
        std::copy_n(l.specular, 4, specular);
        std::copy_n(l.position, 4, position);
        std::copy_n(l.spotDirection, 3, direction);
        exponent = l.spotExponent;
        cutoff = l.spotCutoff;
        constant = l.constAttenuation;
        linear = l.linearAttenuation;
        quadratic = l.quadraticAttenuation;
    }
    void give(light& l) const {
        std::memcpy(l.name, name, sizeof name);
        l.liveUpdate = liveUpdate;
        l.defaultMask = defaultMask;
        std::copy_n(ambient, 4, l.ambient);
        std::copy_n(diffuse, 4, l.diffuse);
        std::copy_n(specular, 4, l.specular);
        std::copy_n(position, 4, l.position);
        std::copy_n(direction, 3, l.spotDirection);
        l.spotExponent = exponent;
        l.spotCutoff = cutoff;
        l.constAttenuation = constant;
        l.linearAttenuation = linear;
        l.quadraticAttenuation = quadratic;
    }
};

// The scene whose object list holds the light recompiles at its next step.
// The dialog that a double click on a plot window opens has no list, and a
// light knows no scene of its own: the current plot window (the one just
// clicked) stands in then.
void redrawScene(objectNameSpace* names) {
    auto* list = dynamic_cast<objectList*>(names);
    if (list && list->owner())
        list->owner()->invalidate(0);
    else if (currentWindow)
        currentWindow->invalidate(0);
}

// ---- the direction dialog --------------------------------------------------

enum directionControl : int {
    AMBIENT_BUTTON = 3,
    AMBIENT_ALPHA = 4,
    DIFFUSE_BUTTON = 7,
    DIFFUSE_ALPHA = 9,
    ELEVATION_DIAL = 10,
    AZIMUTH_DIAL = 11,
    SPECULAR_ALPHA = 12,
    SPECULAR_BUTTON = 13,
    DETAILS_BUTTON = 15,
    AZIMUTH_FIELD = 18,
    ELEVATION_FIELD = 19,
    LIVE_UPDATE_CHECK = 22,
    LIGHT_NAME_FIELD = 24,
};

class newLightDialog;
// The direction dialog that runs (the innermost one when "Details..." led
// to a second): the picture controls draw and track through it.
newLightDialog* activeLightDialog = nullptr;

class newLightDialog : public propertyDialog {
public:
    newLightDialog(char* name, light* target, objectNameSpace* names)
        : nameBuffer(name),
          target(target),
          names(names),
          list(objectNames(names)),
          previous(activeLightDialog) {
        backup.take(*target);
        activeLightDialog = this;
        addColorButton(AMBIENT_BUTTON, &ambientRgb);
        addColorButton(DIFFUSE_BUTTON, &diffuseRgb);
        addColorButton(SPECULAR_BUTTON, &specularRgb);
        runModal(kDirectionTemplate);
    }
    // The dialog that was active before this one is the active one again,
    // so that no pointer to this dialog is left behind.
    ~newLightDialog() override { activeLightDialog = previous; }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        showValues();
        liveUpdate = target->liveUpdate ? 1 : 0;
        setCheck(LIVE_UPDATE_CHECK, liveUpdate);
        elevationWindow = GetDlgItem(dialog, ELEVATION_DIAL);
        azimuthWindow = GetDlgItem(dialog, AZIMUTH_DIAL);
        showName(LIGHT_NAME_FIELD, nameBuffer, list, nameRule::listed);
        setPopupItems(kTypePopup, kTypeEntries);
        setPopupSelection(kTypePopup, kDirectionalEntry);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
            case IDCANCEL:
                backup.give(*target);
                redrawScene(names);
                break;
            case AMBIENT_BUTTON:
            case DIFFUSE_BUTTON:
            case SPECULAR_BUTTON:
                if (code != BN_CLICKED) break;
                chooseColor(dialog, id == AMBIENT_BUTTON   ? ambientRgb
                                    : id == DIFFUSE_BUTTON ? diffuseRgb
                                                           : specularRgb);
                updateControls();
                break;
            case DETAILS_BUTTON:
                if (code != BN_CLICKED) break;
                // The properties dialog starts from what this one shows.
                storeValues();
                storeName();
                if (runLightStuffDialog(nameBuffer, target, names) == 0) {
                    result = 0;
                    return 1;
                }
                // The properties dialog may have changed what the fields show.
                showValues();
                setText(LIGHT_NAME_FIELD, nameBuffer);
                redrawColorButtons();
                break;
            case AZIMUTH_FIELD:
                if (code == EN_CHANGE) azimuthTyped();
                break;
            case ELEVATION_FIELD:
                if (code == EN_CHANGE) elevationTyped();
                break;
            case LIVE_UPDATE_CHECK:
                if (code == BN_CLICKED) liveUpdate = checked(LIVE_UPDATE_CHECK);
                break;
            case kTypePopup: {
                int entry = -1;
                if (code == CBN_SELCHANGE &&
                    getPopupSelection(kTypePopup, &entry) == kPositionalEntry) {
                    switched = true;
                    result = kSwitchDialog;
                    return 1;
                }
                break;
            }
            default: break;
        }
        (void)lParam;
        return standardCommand(dialog, wParam);
    }

    // Checks the name and the numbers first, then stores everything.
    int validate() override {
        for (int i = 0; i < 3; ++i) {
            float alpha = *alphaOf(i);
            if (int bad = readFloat(kAlphaFields[i], &alpha)) return bad;
        }
        double degrees = azimuth * kDialogDegrees;
        if (int bad = readDouble(AZIMUTH_FIELD, &degrees)) return bad;
        degrees = elevation * kDialogDegrees;
        if (int bad = readDouble(ELEVATION_FIELD, &degrees)) return bad;
        if (int bad = storeName()) return bad;
        liveUpdate = checked(LIVE_UPDATE_CHECK);
        storeValues();
        result = 0;
        return 0;
    }

    // Redraws the colour buttons; with live update the light takes the
    // dialog's values and the plot is redrawn.
    void updateControls() override {
        redrawColorButtons();
        liveStep();
    }

    // ---- the picture controls ----
    bool paint(HWND control) {
        if (control != azimuthWindow && control != elevationWindow) return false;
        PAINTSTRUCT ps;
        BeginPaint(control, &ps);
        if (control == azimuthWindow)
            drawAzimuth();
        else
            drawElevation();
        EndPaint(control, &ps);
        return true;
    }

    bool track(HWND control) {
        if (control != azimuthWindow && control != elevationWindow) return false;
        const bool isAzimuth = control == azimuthWindow;
        RECT client;
        GetClientRect(control, &client);
        const int cx = (client.left + client.right) / 2;
        const int cy = (client.top + client.bottom) / 2;
        POINT last{-100000, -100000};
        SetCapture(control);
        while (StillDown()) {
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            } else {
                WaitMessage();
            }
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(control, &p);
            if (p.x == last.x && p.y == last.y) continue;
            if (!PtInRect(&client, p)) break;
            const int dx = p.x - cx;
            const int dy = p.y - cy;
            if (isAzimuth) {
                const double a = std::atan2(std::fabs(static_cast<double>(dy)),
                                            std::fabs(static_cast<double>(dx)));
                if (dx >= 0 && dy <= 0)
                    azimuth = a;
                else if (dx >= 0)
                    azimuth = 6.2831 - a;
                else if (dy < 0)
                    azimuth = 3.1415 - a;
                else
                    azimuth = 3.1415 + a;
            } else {
                if (dx < 0) break;
                elevation = std::atan2(-static_cast<double>(dy), static_cast<double>(dx));
            }
            last = p;
            if (isAzimuth)
                drawAzimuth();
            else
                drawElevation();
            (isAzimuth ? azimuthChanged : elevationChanged) = true;
            const double degrees = std::ceil((isAzimuth ? azimuth : elevation) * kDialogDegrees);
            setFormatted(isAzimuth ? AZIMUTH_FIELD : ELEVATION_FIELD, degrees, "%g");
            redrawItem(isAzimuth ? AZIMUTH_FIELD : ELEVATION_FIELD);
            liveStep();
        }
        ReleaseCapture();
        return true;
    }

    // Whether the user chose the other light dialog (a result of -1 without
    // it means that the dialog could not be shown).
    bool switched = false;

private:
    // The colours and alphas, and the angles of the light's direction.
    void showValues() {
        ambientRgb = tripleFromColor(target->ambient);
        diffuseRgb = tripleFromColor(target->diffuse);
        specularRgb = tripleFromColor(target->specular);
        setFloat(AMBIENT_ALPHA, target->ambient[3], 0);
        setFloat(DIFFUSE_ALPHA, target->diffuse[3], 0);
        setFloat(SPECULAR_ALPHA, target->specular[3], 0);
        takeAngles();
    }

    void redrawColorButtons() const {
        drawColorButtonItem(window, AMBIENT_BUTTON, ambientRgb);
        drawColorButtonItem(window, DIFFUSE_BUTTON, diffuseRgb);
        drawColorButtonItem(window, SPECULAR_BUTTON, specularRgb);
    }

    // The angles of the light's direction, shown in whole degrees. The
    // dialog keeps them exact: the light's direction and position change
    // only when the user turns an angle (typed or dragged), and an angle
    // the user left is the light's own, not its whole degrees.
    void takeAngles() {
        const double dx = target->spotDirection[0];
        const double dy = target->spotDirection[1];
        const double dz = target->spotDirection[2];
        azimuth = std::atan2(dy, dx) + kPi;
        if (azimuth > 2 * kPi) azimuth -= 2 * kPi;
        // The field shows the angle as a float gives it.
        double shownAzimuth = static_cast<float>(std::atan2(dy, dx)) + kPi;
        if (shownAzimuth > 2 * kPi) shownAzimuth -= 2 * kPi;
        // A direction of length 0 shows the horizon.
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        elevation = length > 0 ? -std::asin(std::clamp(dz / length, -1.0, 1.0)) : 0;
        writingAngles = true;
        setLong(AZIMUTH_FIELD,
                static_cast<long>(azimuthInRange(std::ceil(shownAzimuth * kDialogDegrees))));
        setLong(ELEVATION_FIELD,
                static_cast<long>(elevationInRange(std::ceil(elevation * kDialogDegrees))));
        writingAngles = false;
        azimuthChanged = elevationChanged = false;
    }

    // A typed angle turns the picture at once, brought into range; the
    // text stays as it is typed, since a text on its way to another number
    // ("1e9" of "1e999") is no angle to rewrite it to. An angle that is no
    // finite number leaves the light as it was (OK refuses it). The texts
    // the dialog writes itself at the start change no angle.
    void azimuthTyped() {
        double degrees;
        if (writingAngles || getDouble(AZIMUTH_FIELD, &degrees) != 1 || !std::isfinite(degrees))
            return;
        azimuth = azimuthInRange(degrees) / kDialogDegrees;
        azimuthChanged = true;
        if (azimuthWindow) InvalidateRect(azimuthWindow, nullptr, FALSE);
    }

    void elevationTyped() {
        double degrees;
        if (writingAngles || getDouble(ELEVATION_FIELD, &degrees) != 1 || !std::isfinite(degrees))
            return;
        elevation = elevationInRange(degrees) / kDialogDegrees;
        elevationChanged = true;
        if (elevationWindow) InvalidateRect(elevationWindow, nullptr, FALSE);
    }

    // A finite angle in degrees brought into the range of the fields: an
    // azimuth below 0 a turn up, one above 360 its whole degrees modulo
    // 360; an elevation held in -90..90.
    static double azimuthInRange(double degrees) {
        if (degrees < 0) return degrees + 360;
        if (degrees > 360) return std::fmod(std::trunc(degrees), 360.0);
        return degrees;
    }
    static double elevationInRange(double degrees) { return std::clamp(degrees, -90.0, 90.0); }

    void liveStep() {
        if (!liveUpdate) return;
        storeValues();
        redrawScene(names);
    }

    static constexpr int kAlphaFields[3] = {AMBIENT_ALPHA, DIFFUSE_ALPHA, SPECULAR_ALPHA};
    float* alphaOf(int i) const {
        return i == 0 ? &target->ambient[3] : i == 1 ? &target->diffuse[3] : &target->specular[3];
    }

    // The colours, the alphas, the direction and the position, when the
    // user turned an angle, and the live-update setting. The angles say
    // where the light comes from: the direction points from there toward
    // the scene, and the position (w = 0: a directional light) points from
    // the scene toward the light, as the light's own defaults (0,0,-1) and
    // (0,0,1,0) do.
    void storeValues() {
        tripleToColor(ambientRgb, target->ambient);
        tripleToColor(diffuseRgb, target->diffuse);
        tripleToColor(specularRgb, target->specular);
        // An alpha that could not be kept leaves the light's (OK refuses it).
        for (int i = 0; i < 3; ++i) {
            float typed = *alphaOf(i);
            if (getFloat(kAlphaFields[i], &typed) == 1 &&
                numberTakesPlace(valueFormat::exactFloat, *alphaOf(i), typed))
                *alphaOf(i) = typed;
        }
        target->liveUpdate = liveUpdate;
        if (!azimuthChanged && !elevationChanged) return;
        const double d[3] = {-std::cos(elevation) * std::cos(azimuth),
                             -std::cos(elevation) * std::sin(azimuth), -std::sin(elevation)};
        for (int i = 0; i < 3; ++i) {
            target->spotDirection[i] = static_cast<float>(d[i]);
            target->position[i] = static_cast<float>(-d[i]);
        }
        target->position[3] = 0;
    }

    // The name checked against the list: 0 when it was taken (or there is
    // no list), else the flagged name field.
    int storeName() {
        char name[32];
        if (int bad = readName(LIGHT_NAME_FIELD, nameBuffer, list, nameRule::listed, name))
            return bad;
        copyName(nameBuffer, name);
        return 0;
    }

    void drawAzimuth() {
        if (!azimuthWindow) return;
        HDC dc = GetDC(azimuthWindow);
        RECT r;
        GetClientRect(azimuthWindow, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const int left = r.left + 25, top = r.top + 25, right = r.right - 25;
        const int d = right - left;
        const int radius = d / 2;
        const int cx = (r.left + r.right) / 2, cy = (2 * top + d) / 2;
        Ellipse(dc, left, top, right, top + d);
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + radius + 5, cy);
        RECT xLabel{cx + radius + 5, cy - 10, cx + radius + 20, cy + 15};
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "X", 1, &xLabel, DT_CENTER);
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx, cy - radius);
        RECT yLabel{cx - 5, cy - radius - 22, cx + 15, cy - radius - 5};
        DrawTextA(dc, "Y", 1, &yLabel, DT_BOTTOM | DT_SINGLELINE);
        drawPointer(dc, cx, cy, radius, azimuth, "Failed to create a pen in drawAzimuth\r");
        ReleaseDC(azimuthWindow, dc);
    }

    void drawElevation() {
        if (!elevationWindow) return;
        HDC dc = GetDC(elevationWindow);
        RECT r;
        GetClientRect(elevationWindow, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const int right = r.right - 7, left = r.left + 7;
        const int radius = (right - left) / 2;
        const int cy = (r.bottom + r.top) / 2, cx = (r.left + r.right) / 2;
        // The right half of the circle, from the top to the bottom.
        POINT arc[33];
        for (int i = 0; i <= 32; ++i) {
            const double t = kPi / 2 - kPi * i / 32;
            arc[i] = {cx + static_cast<int>(std::lround(radius * std::cos(t))),
                      cy - static_cast<int>(std::lround(radius * std::sin(t)))};
        }
        Polyline(dc, arc, 33);
        RECT zLabel{cx - 5, cy - radius - 20, cx + 5, cy - radius - 3};
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "Z", 1, &zLabel, DT_BOTTOM | DT_SINGLELINE);
        MoveToEx(dc, cx, cy - radius, nullptr);
        LineTo(dc, cx, cy + radius);
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + radius, cy);
        drawPointer(dc, cx, cy, radius, elevation, "Failed to create pen in drawElevation\r");
        ReleaseDC(elevationWindow, dc);
    }

    // The red line from the centre toward the angle.
    static void drawPointer(HDC dc, int cx, int cy, int radius, double angle, const char* failure) {
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
        if (!pen) {
            ZULHistoryNotice(failure);
            return;
        }
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + static_cast<int>(radius * std::cos(angle)),
               cy - static_cast<int>(radius * std::sin(angle)));
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    char* nameBuffer;
    light* target;
    objectNameSpace* names;
    nameList list;
    newLightDialog* previous;
    lightValues backup{};
    rgbTriple ambientRgb, diffuseRgb, specularRgb;
    double azimuth = 0;
    double elevation = 0;
    // Whether the user turned each angle since the dialog took them from
    // the light; while the dialog writes the angle fields itself.
    bool azimuthChanged = false;
    bool elevationChanged = false;
    bool writingAngles = false;
    int32_t liveUpdate = 0;
    HWND elevationWindow = nullptr;
    HWND azimuthWindow = nullptr;
};

// ---- the properties dialog -------------------------------------------------

constexpr int kPropertiesNameField = 10;

class lightStuffDialog : public propertyDialog {
public:
    lightStuffDialog(char* name, light* target, objectNameSpace* names)
        : nameBuffer(name), target(target), list(objectNames(names)) {
        runModal(kPropertiesTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        forEachGroup([&](int32_t flag, int field, int count, int label, float* values) {
            const bool hidden = (target->defaultMask & flag) != 0;
            for (int i = 0; i < count; ++i) {
                if (hidden) {
                    hideItem(field + i);
                    hideItem(label + i);
                } else {
                    setFloat(field + i, values[i], 0);
                }
            }
        });
        forEachSingle([&](int field, float& value) { setFloat(field, value, 0); });
        showName(kPropertiesNameField, nameBuffer, list, nameRule::legal);
        setPopupItems(kTypePopup, kTypeEntries);
        setPopupSelection(kTypePopup, kPositionalEntry);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        int entry = -1;
        if (LOWORD(wParam) == kTypePopup && HIWORD(wParam) == CBN_SELCHANGE &&
            getPopupSelection(kTypePopup, &entry) == kDirectionalEntry) {
            switched = true;
            result = kSwitchDialog;
            return 1;
        }
        return standardCommand(dialog, wParam);
    }

    // A legal name that no other object of the list has; then every number.
    // A spot exponent, cut-off or attenuation that GL does not take is
    // flagged, and the dialog stays open with the light as it was.
    int validate() override {
        char name[32];
        if (int bad = readName(kPropertiesNameField, nameBuffer, list, nameRule::legal, name))
            return bad;
        float singles[kSingleCount];
        int index = 0;
        forEachSingle([&](int, float& value) { singles[index++] = value; });
        index = 0;
        int refused = 0;
        forEachSingle([&](int field, float&) {
            float& typed = singles[index++];
            if (refused) return;
            if (readFloat(field, &typed)) {
                refused = field;
                return;
            }
            const bool taken = field == kExponentField ? isSpotExponent(typed)
                               : field == kCutoffField ? isSpotCutoff(typed)
                                                       : typed >= 0;
            if (!taken) refused = refuseValue(field);
        });
        if (refused) return refused;
        float groups[kGroupValues];
        index = 0;
        forEachGroup([&](int32_t, int field, int count, int, float* values) {
            for (int i = 0; i < count; ++i) {
                float& typed = groups[index++] = values[i];
                if (!refused && readFloat(field + i, &typed)) refused = field + i;
            }
        });
        if (refused) return refused;
        copyName(nameBuffer, name);
        target->defaultMask = 0;
        index = 0;
        forEachGroup([&](int32_t, int, int count, int, float* values) {
            for (int i = 0; i < count; ++i) values[i] = groups[index++];
        });
        index = 0;
        forEachSingle([&](int, float& value) { value = singles[index++]; });
        result = 0;
        return 0;
    }

    bool switched = false;

private:
    template <class F>
    void forEachGroup(F f) {
        f(LIGHT_DEFAULT_POSITION, 53, 4, 150, target->position);
        f(LIGHT_DEFAULT_SPOT_DIRECTION, 63, 3, 160, target->spotDirection);
        f(LIGHT_DEFAULT_AMBIENT, 23, 4, 120, target->ambient);
        f(LIGHT_DEFAULT_DIFFUSE, 33, 4, 130, target->diffuse);
        f(LIGHT_DEFAULT_SPECULAR, 43, 4, 140, target->specular);
    }
    static constexpr int kSingleCount = 5;
    // The numbers of the groups: position, spot direction and three colours.
    static constexpr int kGroupValues = 4 + 3 + 4 + 4 + 4;
    static constexpr int kExponentField = 70;
    static constexpr int kCutoffField = 71;
    template <class F>
    void forEachSingle(F f) {
        f(kExponentField, target->spotExponent);
        f(kCutoffField, target->spotCutoff);
        f(80, target->constAttenuation);
        f(81, target->linearAttenuation);
        f(82, target->quadraticAttenuation);
    }

    char* nameBuffer;
    light* target;
    nameList list;
};

// Runs one dialog; kSwitchDialog only when the user chose the other one,
// kDialogNotShown when it could not be shown.
template <class Dialog>
int32_t runOne(char* name, light* target, objectNameSpace* names) {
    auto* dialog = new (std::nothrow) Dialog(name, target, names);
    if (!dialog) return ERR_NOMEM;
    int32_t result = dialog->result;
    if (result == kSwitchDialog && !dialog->switched) result = dialogbase::kDialogNotShown;
    delete dialog;
    return result;
}

// The two dialogs, each switch opening the other once.
int runLightDialogs(char* name, light* target, objectNameSpace* names, bool direction) {
    for (;;) {
        if (direction) {
            const int32_t result = runOne<newLightDialog>(name, target, names);
            // A direction dialog that cannot be shown gives way to the
            // properties dialog.
            if (result != kSwitchDialog && result != dialogbase::kDialogNotShown) return result;
        } else {
            const int32_t result = runOne<lightStuffDialog>(name, target, names);
            if (result != kSwitchDialog) return result;
        }
        direction = !direction;
    }
}

}  // namespace

int runLightDialog(char* name, light* target, objectNameSpace* names) {
    return runLightDialogs(name, target, names, target->lightType == 1);
}

int runLightStuffDialog(char* name, light* target, objectNameSpace* names) {
    return runLightDialogs(name, target, names, false);
}

bool paintLightControl(HWND control) {
    return activeLightDialog && activeLightDialog->paint(control);
}

bool trackLightControl(HWND control) {
    return activeLightDialog && activeLightDialog->track(control);
}

}  // namespace trivex
