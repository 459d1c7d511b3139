#include "DisplayList.h"

#include "DrawContext.h"

namespace trivex {

int displayList::play(int32_t, drawContext*) {
    if (showAxisCue) drawAxisCue();
    return 0;
}

int displayList::applyAttribute(const char*, itemObject*, int32_t) {
    return 0;
}

}  // namespace trivex
