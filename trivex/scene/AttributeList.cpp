#include "AttributeList.h"

#include "NameRules.h"
#include "TrivexErrors.h"

#include <cstring>
#include <new>

namespace trivex {
namespace {

struct attributeInfo {
    const char* kindName;
    int32_t valueCount;
};

// Indexed by attribute kind.
constexpr attributeInfo kAttributes[] = {
    {"none", 0},          {"color", 4},           {"ambient", 5},
    {"diffuse", 5},       {"specular", 5},        {"shininess", 2},
    {"emission", 5},      {"blendFunc", 2},       {"pointSize", 1},
    {"lineWidth", 1},     {"quadricDrawStyle", 1}, {"quadricOrientation", 1},
    {"quadricNormals", 1}, {"alphaTestFunc", 2},
};
constexpr int32_t kKindCount = static_cast<int32_t>(sizeof kAttributes / sizeof kAttributes[0]);

attribute* attributeOf(const listNode* node) {
    return static_cast<attribute*>(node->payload);
}

}  // namespace

int attributeKindName(int32_t kind, char* buffer) {
    if (kind < 0 || kind >= kKindCount) return -1;
    std::strcpy(buffer, kAttributes[kind].kindName);
    return 0;
}

int32_t attributeValueCount(int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return 0;
    return kAttributes[kind].valueCount;
}

attribute::~attribute() {
    delete[] values;
}

int attributeList::append(attribute* item) {
    auto* node = new (std::nothrow) listNode;
    if (!node) return ERR_NOMEM;
    node->set(item, NODE_ATTRIBUTE);
    list->append(node);
    return 0;
}

attribute* attributeList::findByName(const char* name) const {
    return static_cast<attribute*>(findNamed(*list, name));
}

int attributeList::isNameFree(const char* name) const {
    return findNamed(*list, name) ? 0 : 1;
}

attribute* attributeList::getAt(int32_t position) const {
    listNode* node = list->findItem(position);
    return node ? attributeOf(node) : nullptr;
}

}  // namespace trivex
