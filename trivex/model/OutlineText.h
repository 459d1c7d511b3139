// What an object that draws outline text (a string, a scatter's text
// markers, an axes object's labels, a colour scale's labels) tells the
// window's outline-font cache (OutlineFonts.h of the drawing), and the
// packing of a block's metrics that its font operations pass.
#pragma once

#include "Item.h"

#include <cstdint>
#include <cstring>

namespace trivex {

// What the cache needs of an object that draws outline text, beyond the
// font operations of every item: how many text elements it has, how deep
// its glyphs are extruded, and where each element's block goes. An axes
// object also has a label font per axis.
class outlineTextUser {
public:
    virtual int32_t fontElementCount() const { return 1; }
    virtual float fontExtrusion() const = 0;
    // The block of an element; type 1 is an axis' tick labels, 2 or more an
    // axis label, 0 any other text. 0 drops the reference.
    virtual void setFontListBase(int32_t element, int32_t type, uint32_t base) = 0;
    // Axes only: 1 tick labels, 2 axis label, 3 both, 0 none.
    virtual int32_t fontNeeds(int32_t element) const {
        (void)element;
        return 1;
    }
    // Axes only: the face name of an element's label font.
    virtual void labelFontName(int32_t element, char* buffer) const {
        (void)element;
        buffer[0] = 0;
    }

protected:
    ~outlineTextUser() = default;
};

// The object's text interface; null for an object that draws no outline
// text.
inline outlineTextUser* outlineTextOf(itemObject* object) {
    return dynamic_cast<outlineTextUser*>(object);
}

// The metrics of a block as the six 32-bit values that
// itemObject::setFontMetrics takes (each the bit pattern of its float),
// and back.
inline void packFontMetrics(const float metrics[6], int32_t packed[6]) {
    std::memcpy(packed, metrics, 6 * sizeof(float));
}
inline void unpackFontMetrics(const int32_t packed[6], float metrics[6]) {
    std::memcpy(metrics, packed, 6 * sizeof(float));
}

}  // namespace trivex
