#include "DisplayList.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

int displayList::hasShadingModel() const {
    return 0;
}

int displayList::hasNoMainTransform() const {
    return 1;
}

int displayList::hasNoLights() const {
    return 1;
}

int displayList::hasNoAxes() const {
    return 1;
}

int displayList::prioritizeTextures() {
    return 0;
}

void displayList::fitAxesToLimits(const boxLimits&) {}

int displayList::compileLists(drawContext&) {
    return 0;
}

void displayList::eraseCompiledLists() {}

void displayList::processFonts(linkedList*) {}

void displayList::processClear() {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int displayList::applyProjections() {
    return 0;
}

int displayList::applyFirstProjection() {
    return 0;
}

void displayList::setLightsMode(int32_t mode) {
    lightsMode = mode;
}

int displayList::computeViewBox(boxLimits&, boxLimits&) {
    return 0;
}

int displayList::getLightBounds(boxLimits&) {
    return 0;
}

void displayList::releaseObjectResources() {}

void displayList::notifyDrawingThreadKilled() {}

void displayList::disableLights() {}

int displayList::reloadChangedData() {
    return 0;
}

}  // namespace trivex
