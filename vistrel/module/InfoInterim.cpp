// Until the object list and the pane switching are in this branch.
#include "Browser.h"
#include "InfoPane.h"
#include "Splitter.h"
#include "VistrelErrors.h"
#include "VistrelResources.h"

#include <cstring>

namespace vistrel {

// Answers selection queries with fixed results: zero counts, ERR_NULL_PANE and the type name
// "FP64". toggleInfo does real work, flipping infoShown and carrying it to the pane, the splitter
// bar and the check box.
int32_t vornObjectBrowser::countSelected(int32_t* waves, int32_t* variables, int32_t* strings) {
    *waves = *variables = *strings = 0;
    return 0;
}

int vornObjectBrowser::describeSelection(objectDescriptor*) {
    return ERR_NULL_PANE;
}

void vornObjectBrowser::numberTypeName(int32_t, char* text) {
    std::strcpy(text, "FP64");
}

void vornObjectBrowser::toggleInfo() {
    infoShown = !infoShown;
    if (vistrel::infoPane* info = infoPaneObject()) info->setShown(infoShown, 0);
    if (heightSeparator* bar = splitterObject()) bar->showBar(infoShown);
    CheckDlgButton(window, CTL_SHOW_INFO, infoShown ? BST_CHECKED : BST_UNCHECKED);
}

void vornObjectBrowser::hideInfoIfSqueezed(int32_t y) {
    // With the client bottom at 500, y = 490 leaves 10 pixels and nothing happens; y = 491 leaves
    // 9 and goes on.
    if (clientRect.bottom - y >= 10) return;
    toggleInfo();
    infoShown = 0;
    CheckDlgButton(window, CTL_SHOW_INFO, BST_UNCHECKED);
}

}  // namespace vistrel
