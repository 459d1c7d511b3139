#include "ObjectList.h"

#include "NameRules.h"
#include "TrivexBase.h"

namespace trivex {

int objectList::isNameFree(const char* name) const {
    return findNamed(list, name) ? 0 : 1;
}

itemObject* objectList::findByName(const char* name) const {
    for (listNode* node = list.head()->next; node; node = node->next)
        if (auto* object = static_cast<itemObject*>(node->payload))
            if (namesEqual(object->name, name)) return object;
    return nullptr;
}

int objectList::usesWave(WaveHandle) const {
    return 0;
}

int objectList::groupOwnsWindow(void*) const {
    return 0;
}

void objectList::closeGroupChildWindows(void*) {}

void objectList::stepGroups() {}

void objectList::reloadAllData() {}

}  // namespace trivex
