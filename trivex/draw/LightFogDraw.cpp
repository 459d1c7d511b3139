/*
 * Turns light and fog objects into fixed-function GL state. A light's index selects its GL light,
 * which drawLight sets up and enables and disableLight switches off by the same id. Fog is a
 * single global state, so a later fog object overwrites the settings of an earlier one.
 */
#include "LightFogDraw.h"

#include "DrawContext.h"
#include "DrawObject.h"
#include "ObjectKinds.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

uint32_t lightId(const light& item) {
    // GL's light constants are consecutive, so a lightIndex of 2 gives GL_LIGHT2. The index must
    // stay below the number of lights that GL supports.
    return GL_LIGHT0 + static_cast<uint32_t>(item.lightIndex);
}

void disableLight(const light& item) {
    glDisable(lightId(item));
}

void drawLight(light& item, drawContext* context) {
    (void)context;
    const GLenum id = lightId(item);
    // A set mask bit skips the call, which leaves the value GL already holds and does not reset
    // it. GL transforms the position by the modelview matrix current at this call, so that matrix
    // must be in place first.
    if (!(item.defaultMask & LIGHT_DEFAULT_POSITION)) glLightfv(id, GL_POSITION, item.position);
    if (!(item.defaultMask & LIGHT_DEFAULT_SPOT_DIRECTION))
        glLightfv(id, GL_SPOT_DIRECTION, item.spotDirection);
    if (!(item.defaultMask & LIGHT_DEFAULT_AMBIENT)) glLightfv(id, GL_AMBIENT, item.ambient);
    if (!(item.defaultMask & LIGHT_DEFAULT_DIFFUSE)) glLightfv(id, GL_DIFFUSE, item.diffuse);
    if (!(item.defaultMask & LIGHT_DEFAULT_SPECULAR)) glLightfv(id, GL_SPECULAR, item.specular);
    glLightf(id, GL_CONSTANT_ATTENUATION, item.constAttenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, item.linearAttenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, item.quadraticAttenuation);
    glLightf(id, GL_SPOT_EXPONENT, item.spotExponent);
    glLightf(id, GL_SPOT_CUTOFF, item.spotCutoff);
    glEnable(id);
    if (item.lightsMode) {
        // A marker from the light's position along its spot direction.
        runBegin(GL_LINES);
        // The colour is set per vertex, so the end at the light's position is red and the other is
        // blue.
        runColor3f(1, 0, 0);
        runVertex4fv(item.position);
        runColor3f(0, 0, 1);
        runVertex3fv(item.spotDirection);
        runEnd();
    }
}

void drawFog(fog& item, drawContext* context) {
    (void)context;
    glEnable(GL_FOG);
    // GL uses the density only in the exponential modes, and start and end only in GL_LINEAR.
    glFogi(GL_FOG_MODE, item.fogMode);
    glFogf(GL_FOG_DENSITY, item.fogDensity);
    glFogf(GL_FOG_START, item.fogStart);
    glFogf(GL_FOG_END, item.fogEnd);
    glFogfv(GL_FOG_COLOR, item.fogColor);
}

}  // namespace trivex
