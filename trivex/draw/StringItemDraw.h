// The drawing of string objects through their outline-font blocks.
#pragma once

#include "StringItem.h"

namespace trivex {

struct drawContext;

// The text through the glyph block with the object's material, turned
// upright; without a block the string asks to be drawn directly until the
// outlines exist.
void drawString(stringItem& item, drawContext* context);

}  // namespace trivex
