// The limits of all data a display list shows, and the scaling that maps
// them onto a common box around the origin: the list's own scaling record
// and the origins, scales and aspect factors of every data-driven object.
// Group scenes take part through their own display lists.
#include "BoxLimits.h"
#include "ColorScale.h"
#include "DisplayList.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "TrivexBase.h"
#include "WaveRef.h"

#include <cmath>
#include <cstring>

namespace trivex {
namespace {

constexpr int32_t kUserBoxMode = 8;
constexpr int32_t kUnscaled = 1;

displayList* nestedDisplay(itemObject* object) {
    trivexBase* scene = nestedScene(object);
    return scene ? scene->displayItems() : nullptr;
}

// Running limits: x min, x max, y min, y max, z min, z max. A NaN never
// replaces a number.
struct runningLimits {
    bool found = false;
    double v[6] = {};

    void add(const double limits[6]) {
        if (!found) {
            for (int i = 0; i < 6; ++i) v[i] = limits[i];
            found = true;
            return;
        }
        for (int i = 0; i < 6; i += 2) {
            v[i] = std::fmin(v[i], limits[i]);
            v[i + 1] = std::fmax(v[i + 1], limits[i + 1]);
        }
    }
};

// Origins and scales on the three axes, and the shifts when given.
void setScaling(sceneScaling& s, const double origins[3], const double scales[3],
                const double* shifts) {
    s.xOrigin = origins[0], s.yOrigin = origins[1], s.zOrigin = origins[2];
    s.xScale = scales[0], s.yScale = scales[1], s.zScale = scales[2];
    if (shifts) s.xShift = shifts[0], s.yShift = shifts[1], s.zShift = shifts[2];
}

}  // namespace

void displayList::setScalingMode(int32_t mode, const float* box) {
    scalingMode = mode;
    // The user box counts under every mode that holds its bit, also beside
    // the aspect-ratio lock's.
    if ((mode & kUserBoxMode) && box) std::memcpy(userBox, box, sizeof userBox);
    forEachShownObject([&](itemObject* object, int32_t) {
        object->scalingMode = mode;
        if (displayList* nested = nestedDisplay(object)) nested->setScalingMode(mode, box);
    });
}

int displayList::computeDataLimits(boxLimits& limits, int32_t mask, int32_t topLevel) {
    if (!topLevel && count() == 0) return -1;
    runningLimits running;
    forEachShownObject([&](itemObject* object, int32_t) {
        if (displayList* nested = nestedDisplay(object)) {
            boxLimits inner;
            nested->computeDataLimits(inner, mask, 0);
            if (inner.found) running.add(inner.data);
            return;
        }
        if (object->scalingMode & kUnscaled) return;
        if (!object->waveRef || !object->waveRef->wave) return;
        const gridLimits& g = object->waveRef->limits;
        const double cached[6] = {g.xMin, g.xMax, g.yMin, g.yMax, g.zMin, g.zMax};
        running.add(cached);
    });

    if (!running.found) {
        const double unit[6] = {-1, 1, -1, 1, -1, 1};
        std::memcpy(limits.data, unit, sizeof unit);
        return 0;
    }
    limits.found = 1;
    std::memcpy(dataLimits, running.v, sizeof dataLimits);
    std::memcpy(limits.data, running.v, sizeof running.v);
    // A flat z range would give no depth to scale: one unit on each side.
    if (topLevel && limits.data[4] == limits.data[5]) {
        limits.data[4] -= 1;
        limits.data[5] += 1;
    }
    // A mode with the box's bit and no box set (its limits NaN) scales to
    // the data.
    if ((scalingMode & kUserBoxMode) && !std::isnan(userBox[0]))
        for (int i = 0; i < 6; ++i) limits.data[i] = userBox[i];
    // The limits named by the mask follow the data.
    for (int i = 0; i < 6; ++i)
        if (mask & (1 << i)) limits.data[i] = running.v[i];
    return 0;
}

void displayList::resetAspectFactors() {
    scaling.xShift = scaling.yShift = scaling.zShift = 1;
    forEachShownObject([](itemObject* object, int32_t) {
        object->sceneScaling.xShift = object->sceneScaling.yShift = object->sceneScaling.zShift = 1;
        // Objects of group scenes were given the factors too.
        if (displayList* nested = nestedDisplay(object)) nested->resetAspectFactors();
    });
}

void displayList::setWaveScaling(const boxLimits& limits, int32_t keepAspect,
                                 int32_t colorScalePass) {
    const double* d = limits.data;
    double factor[3];
    bool flat[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double low = d[2 * axis], high = d[2 * axis + 1];
        flat[axis] = high == low;
        factor[axis] = flat[axis] ? 1 : 2 / (high - low);
    }
    double scale[3] = {factor[0], factor[1], factor[2]};
    double aspect[3] = {1, 1, 1};
    if (keepAspect) {
        // The smallest factor; on a tie x before y, and x or y before z.
        const double xy = factor[1] < factor[0] ? factor[1] : factor[0];
        const double common = factor[2] < xy ? factor[2] : xy;
        for (int axis = 0; axis < 3; ++axis) {
            scale[axis] = common;
            aspect[axis] = common / factor[axis];
        }
    }

    forEachShownObject([&](itemObject* object, int32_t) {
        if (displayList* nested = nestedDisplay(object)) {
            nested->setWaveScaling(limits, keepAspect, colorScalePass);
            return;
        }
        if (colorScalePass && object->kind == KIND_COLOR_SCALE) {
            // A colour scale takes its colours and value range from its
            // source instead.
            if (auto* scale = dynamic_cast<colorScale*>(object)) scale->updateFromSource(limits);
            return;
        }
        sceneScaling& s = object->sceneScaling;
        if (object->scalingMode & kUnscaled) {
            const double zeros[3] = {0, 0, 0}, ones[3] = {1, 1, 1};
            setScaling(s, zeros, ones, nullptr);
            return;
        }
        const bool hasData = object->waveRef && object->waveRef->wave;
        if (!hasData && object->kind != KIND_AXES) return;
        // On a flat axis the origin lies one unit below the data.
        const double origins[3] = {d[0] - (flat[0] ? 1 : 0), d[2] - (flat[1] ? 1 : 0),
                                   d[4] - (flat[2] ? 1 : 0)};
        setScaling(s, origins, scale, keepAspect ? aspect : nullptr);
    });

    const double minima[3] = {d[0], d[2], d[4]};
    setScaling(scaling, minima, scale, aspect);
}

}  // namespace trivex
