#include "AttributeList.h"

namespace trivex {

attribute::~attribute() {
    delete[] values;
}

int attributeList::isNameFree(const char* name) const {
    return findNamed(*list, name) ? 0 : 1;
}

}  // namespace trivex
