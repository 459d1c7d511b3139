/*
 * Answers the name queries of a scene's three lists and the steps of its drawing pass. The steps
 * that would walk drawables do nothing or answer fixed values; what reaches the window from here
 * is a white clear and, when asked for, the axis cue. The setters only store what later steps may
 * read.
 */
#include "SceneLists.h"

#include "DrawContext.h"
#include "NameRules.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstring>

namespace trivex {

int objectList::isNameFree(const char* name) const {
    return findNamed(list, name) ? 0 : 1;
}

int objectList::usesWave(WaveHandle) const {
    // No object of the frame holds a wave.
    return 0;
}

int objectList::groupOwnsWindow(void*) const {
    return 0;
}

void objectList::closeGroupChildWindows(void*) {}

int attributeList::isNameFree(const char* name) const {
    return findNamed(*list, name) ? 0 : 1;
}

int displayList::setLists(objectList* objectsOfScene, attributeList* attributesOfScene) {
    objects = objectsOfScene;
    attributes = attributesOfScene;
    return 0;
}

// An illegal name and a taken one both answer 0, so 0 does not prove that an entry of that name
// exists.
int displayList::isNameFree(const char* name) const {
    if (!isLegalName(name)) return 0;
    return findNamed(list, name) ? 0 : 1;
}

// Only mode 8 reads box; in any other mode the earlier userBox stays as it was.
void displayList::setScalingMode(int32_t mode, const float box[6]) {
    scalingMode = mode;
    if (mode == 8) std::memcpy(userBox, box, sizeof userBox);
}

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

void displayList::computeDataLimits(boxLimits&, int32_t, int32_t) {}

void displayList::setWaveScaling(const boxLimits&, int32_t, int32_t) {}

void displayList::fitAxesToLimits(const boxLimits&) {}

int displayList::compileLists(drawContext&) {
    return 0;
}

void displayList::processFonts(linkedList*) {}

// glClear fills with the colour set at that moment, so the colour comes first. A GL context has to
// be current.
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

int displayList::play(int32_t, drawContext*) {
    if (showAxisCue) drawAxisCue();
    return 0;
}

int displayList::computeViewBox(double[6], boxLimits&) {
    return 0;
}

int displayList::getLightBounds(double[6]) {
    return 0;
}

}  // namespace trivex
