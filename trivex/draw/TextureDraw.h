// The drawing of textures: the GL texture of a texture object, made,
// uploaded and bound at its draw.
#pragma once

#include "Texture.h"

namespace trivex {

struct drawContext;

// Binds the texture (making its GL name when it has none) with its
// parameters and coordinate generation, and uploads the source wave's data
// when it changed or was never uploaded; too little data for the sizes
// halves them in that draw, a history line for each halving, down to the
// size the data hold or to sides of 1.
void drawTexture(texture& item, drawContext* context);
// The next draw makes a new GL texture and uploads again.
void releaseTexture(texture& item);
// Gives the texture's GL name back when its context is current (else it
// went with that context).
void deleteTextureName(texture& item);

}  // namespace trivex
