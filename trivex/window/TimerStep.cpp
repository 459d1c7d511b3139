// The window's periodic step on its 200 ms timer.
#include "PlotWindow.h"
#include "WindowList.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace trivex {
namespace {

constexpr int32_t kTransformationBit = 0x40;

// NaN never equals itself, so without the second test a NaN in userBox would count as a scale
// change on every step.
bool sameValue(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

int plotWindow::copyRotationMatrix() {
    float m[16];
    nativeWindow->trackball.getMatrix(m);
    const int changed = std::memcmp(m, rotationMatrix, sizeof m) != 0;
    std::memcpy(rotationMatrix, m, sizeof m);
    return changed;
}

int plotWindow::takeChangedData() {
    if (!reloadChangedData()) return 0;
    compileNeeded = 1;
    // The lists and their buffers belong to the window's context: erased in
    // it.
    if (renderingContext && nativeWindow) makeCurrent();
    display->eraseCompiledLists();
    objects->reloadAllData();
    releaseCurrent();
    return 1;
}

int plotWindow::followChangedData() {
    if (!takeChangedData()) return 0;
    autoscaleNeeded = 1;
    // takeChangedData has released the context, so it is taken again for the box and the axes.
    makeCurrent();
    recomputeViewBox();
    display->fitAxesToLimits(limits);
    releaseCurrent();
    redraw();
    return 1;
}

int plotWindow::periodicStep() {
    const int turned = nativeWindow->stepTrackball(rotationMatrix);
    followChangedData();

    // Each call stores the projection it read, so a second call right after it reports no change.
    auto projectionChanged = [this]() {
        float m[16];
        makeCurrent();
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        releaseCurrent();
        const bool differs = std::memcmp(m, watch.lastProjection, sizeof m) != 0;
        std::memcpy(watch.lastProjection, m, sizeof m);
        return differs;
    };

    // When the trackball step reports a turn, copyRotationMatrix is not called; otherwise it finds
    // any other change of the trackball's orientation.
    if (turned || copyRotationMatrix()) {
        sendHookEvent("rotation");
        modified = 1;
        redraw();
        // The flag carries the finding down to the transformation event, since the else branch
        // there would compare with the projection stored here.
        if ((hookEvents & kTransformationBit) && projectionChanged())
            watch.transformationChanged = 1;
    }

    if (!watch.scaleChanged) {
        if (watch.lastScalingOption != scalingOption) watch.scaleChanged = 1;
        // The loop stops at the first difference; the values are stored afterwards, so one change
        // of the box sends one event.
        for (int i = 0; i < 6 && !watch.scaleChanged; ++i)
            if (!sameValue(userBox[i], watch.lastUserBox[i])) watch.scaleChanged = 1;
        watch.lastScalingOption = scalingOption;
        std::memcpy(watch.lastUserBox, userBox, sizeof userBox);
    }
    if (watch.scaleChanged) {
        sendHookEvent("scale");
        watch.scaleChanged = 0;
    }

    if (watch.transformationChanged) {
        sendHookEvent("transformation");
        watch.transformationChanged = 0;
    } else if (projectionChanged()) {
        sendHookEvent("transformation");
    }

    if (info) info->idleUpdatePanes();
    objects->stepGroups();
    if (recompilePending) recompile();
    return 0;
}

}  // namespace trivex
