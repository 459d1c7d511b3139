// The drawing of lights and fog.
#pragma once

#include "LightFog.h"

#include <cstdint>

namespace trivex {

struct drawContext;

// GL_LIGHT0 + lightIndex.
uint32_t lightId(const light& item);
// Sets the light's GL state and enables it (with a marker line while the
// lights mode is on).
void drawLight(light& item, drawContext* context);
// Switches the GL light off again after the scene is drawn.
void disableLight(const light& item);
// Enables GL fog with the object's mode, density, range and colour.
void drawFog(fog& item, drawContext* context);

}  // namespace trivex
