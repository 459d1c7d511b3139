#include "DisplayList.h"

#include "NameRules.h"

namespace trivex {

displayListData::~displayListData() {
    if (params && paramCount >= 0) delete[] params;
}

displayList::displayList() = default;

displayList::~displayList() = default;

int displayList::setLists(objectList* objectsOfScene, attributeList* attributesOfScene) {
    objects = objectsOfScene;
    attributes = attributesOfScene;
    return 0;
}

void displayList::clear() {
    list.clear();
    projectionCount = 0;
}

int displayList::isOperationNameFree(const char* name) const {
    if (!isLegalName(name)) return 0;
    return findNamed(list, name) ? 0 : 1;
}

}  // namespace trivex
