// The window's hook events: a record to every named hook, then, for the
// events that the window's mask selects, a text of KEY:value pairs to its
// hook function.
#include "PlotWindow.h"
#include "WindowList.h"

#include <hostsupport/ZULHost.h>

#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

constexpr double kMinusRadiansPerDegree = -0.017453292519943295;
constexpr float kMinusRadiansPerDegreeFloat = -0.017453292f;
// With exactly this mask the hook function hears "scale" and "resize" only.
constexpr int32_t kScaleOnlyMask = 0x10;

struct eventBit {
    const char* event;
    int32_t bit;
};
constexpr eventBit kEventBits[] = {
    {"mouseDown", 0x01}, {"mouseMoved", 0x02}, {"rotation", 0x04},       {"kill", 0x08},
    {"scale", 0x10},     {"wheel", 0x20},      {"transformation", 0x40},
};

// The event's bit in the mask; 0 for the events that have none ("resize",
// "activate", "deactivate").
int32_t bitOf(const char* event) {
    for (const eventBit& e : kEventBits)
        if (std::strcmp(e.event, event) == 0) return e.bit;
    return 0;
}

// Where the mouse is, as Vorn reports it: x horizontal, y vertical.
void mousePosition(int32_t* x, int32_t* y) {
    int16_t where[2] = {};
    GetMouse(where);
    *x = where[1];
    *y = where[0];
}

// killInProgress set for the time of a scope, 0 again at its end.
class killPhase {
public:
    killPhase(bool active, int32_t phase) : active_(active) {
        if (active_) killInProgress = phase;
    }
    ~killPhase() {
        if (active_) killInProgress = 0;
    }
    killPhase(const killPhase&) = delete;
    killPhase& operator=(const killPhase&) = delete;

private:
    bool active_;
};

}  // namespace

int plotWindow::callNamedHooks(const char* event, const double* deltas, int32_t* answer) {
    *answer = 0;
    if (!namedHooks || namedHooks->count() == 0) return 0;
    hookEventRecord record{};
    record.version = 1;
    std::snprintf(record.windowName, sizeof record.windowName, "%s", name);
    std::snprintf(record.eventName, sizeof record.eventName, "%s", event);
    record.width = clientWidth();
    record.height = clientHeight();
    mousePosition(&record.mouseX, &record.mouseY);
    double* limitsOut[6] = {&record.xmin, &record.xmax, &record.ymin,
                            &record.ymax, &record.zmin, &record.zmax};
    for (int i = 0; i < 6; ++i) *limitsOut[i] = limits.data[i];
    nativeWindow->trackball.getEulerAngles(&record.eulerA, &record.eulerB, &record.eulerC);
    record.eulerA /= kMinusRadiansPerDegree;
    record.eulerB /= kMinusRadiansPerDegree;
    record.eulerC /= kMinusRadiansPerDegree;
    if (deltas) {
        record.wheelDx = deltas[0];
        record.wheelDy = deltas[1];
    }
    return namedHooks->callHooks(record, answer);
}

int plotWindow::sendHookEvent(const char* event, const double* deltas) {
    const bool kill = std::strcmp(event, "kill") == 0;
    int32_t answer = 0;
    int status = 0;
    {
        killPhase phase(kill, 2);
        status = callNamedHooks(event, deltas, &answer);
    }
    if (status) return status;
    if (answer) return answer;

    const int32_t bit = bitOf(event);
    if (bit && !(hookEvents & bit)) return 0;
    if (hookEvents == 0 || !hookFunction[0]) return 0;

    killPhase phase(kill, 1);
    userFunctionInfo info{};
    if (int err = findHookFunction(hookFunction, HOOK_PARAM_STRING, info)) return err;

    int32_t mouseX = 0, mouseY = 0;
    mousePosition(&mouseX, &mouseY);
    char text[512];
    if (std::strcmp(event, "scale") == 0) {
        std::snprintf(text, sizeof text,
                      "WINDOW:%s;EVENT:%s;XMIN:%g;XMAX:%g;YMIN:%g;YMAX:%g;ZMIN:%g;ZMAX:%g;", name,
                      event, limits.data[0], limits.data[1], limits.data[2], limits.data[3],
                      limits.data[4], limits.data[5]);
    } else if (std::strcmp(event, "resize") == 0) {
        std::snprintf(text, sizeof text,
                      "WINDOW:%s;EVENT:%s;MOUSEX:%d;MOUSEY:%d;WIDTH:%d;HEIGHT:%d;", name, event,
                      mouseX, mouseY, clientWidth(), clientHeight());
    } else if (std::strcmp(event, "wheel") == 0 && deltas) {
        std::snprintf(text, sizeof text, "WHEELX:%g;WHEELY:%g;", deltas[0], deltas[1]);
    } else {
        if (hookEvents == kScaleOnlyMask) return 0;
        double a = 0, b = 0, c = 0;
        nativeWindow->trackball.getEulerAngles(&a, &b, &c);
        const float degrees[3] = {static_cast<float>(a) / kMinusRadiansPerDegreeFloat,
                                  static_cast<float>(b) / kMinusRadiansPerDegreeFloat,
                                  static_cast<float>(c) / kMinusRadiansPerDegreeFloat};
        std::snprintf(text, sizeof text,
                      "WINDOW:%s;EVENT:%s;MOUSEX:%d;MOUSEY:%d;EULERA:%g;EULERB:%g;EULERC:%g;", name,
                      event, mouseX, mouseY, degrees[0], degrees[1], degrees[2]);
    }

    // The text goes without its zero byte; the host owns the handle once
    // it is passed.
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    TextHandle handle = NewHandle(length);
    if (!handle) return 0;
    std::memcpy(*handle, text, static_cast<size_t>(length));
    double result = 0;
    return invokeHookFunction(info, handle, &result);
}

}  // namespace trivex
