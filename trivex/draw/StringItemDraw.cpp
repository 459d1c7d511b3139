#include "StringItemDraw.h"

#include "DrawObject.h"
#include "OutlineFonts.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {
namespace {

// The glyph blocks hold characters 0 to 127 only: a byte above them would
// call a list of whatever block follows.
constexpr unsigned char kMissingGlyph = '?';

}  // namespace

void drawString(stringItem& item, drawContext* context) {
    (void)context;
    applyObjectMaterial(item);
    if (item.glyphListBase == 0 || !glIsList(item.glyphListBase)) {
        // Drawn directly from now on, until the outlines exist.
        item.listState = 2;
        return;
    }
    unsigned char shown[stringItem::kMaxTextLength + 1];
    int32_t length = 0;
    for (const char* c = item.text; *c && length < stringItem::kMaxTextLength; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        shown[length++] = byte < 128 ? byte : kMissingGlyph;
    }
    glPushMatrix();
    glRotated(180, 1, 0, 0);
    callGlyphLists(item.glyphListBase, shown, length);
    glPopMatrix();
}

}  // namespace trivex
