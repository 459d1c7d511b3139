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
// Before the display list compiles the texture: makes its GL texture and
// uploads the data now, when its draw would upload them, leaving GL's
// texture state as it was. An upload compiled into the list would fill the
// texture only where the list is played: the texture marked uploaded would
// be empty where it is drawn without its list (lists off, picking, an
// export's page).
void uploadTextureBeforeList(texture& item);
// The next draw makes a new GL texture and uploads again.
void releaseTexture(texture& item);
// Gives the texture's GL name back when its context is current (else it
// went with that context).
void deleteTextureName(texture& item);

}  // namespace trivex
