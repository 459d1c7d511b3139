#include "AttributeList.h"

#include "GLValues.h"
#include "NameRules.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "SceneDialogs.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

namespace trivex {
namespace {

// GL and GLU constants of the checks and defaults.
constexpr double FACE_FRONT = 1028, FACE_BACK = 1029, FACE_FRONT_AND_BACK = 1032;
constexpr double FUNC_NEVER = 512, FUNC_ALWAYS = 519;
constexpr double QUADRIC_SMOOTH = 100000, QUADRIC_FLAT = 100001, QUADRIC_NONE = 100002;
constexpr double QUADRIC_POINT = 100010, QUADRIC_LINE = 100011, QUADRIC_FILL = 100012,
                 QUADRIC_SILHOUETTE = 100013;
constexpr double QUADRIC_OUTSIDE = 100020, QUADRIC_INSIDE = 100021;

struct attributeInfo {
    const char* kindName;
    int32_t valueCount;
    const char* menuText;
    double defaults[5];
};

// Indexed by attribute kind. A new alpha test compares with GL_ALWAYS,
// OpenGL's own initial function: it passes every fragment until the user
// picks another.
constexpr attributeInfo kAttributes[] = {
    {"none", 0, nullptr, {}},
    {"color", 4, "Color...", {1, 1, 1, 1}},
    {"ambient", 5, "Ambient...", {1, 1, 1, 1, FACE_FRONT_AND_BACK}},
    {"diffuse", 5, "Diffuse...", {1, 1, 1, 1, FACE_FRONT_AND_BACK}},
    {"specular", 5, "Specular...", {1, 1, 1, 1, FACE_FRONT_AND_BACK}},
    {"shininess", 2, "Shininess...", {5, FACE_FRONT_AND_BACK}},
    {"emission", 5, "Emission...", {1, 1, 1, 1, FACE_FRONT_AND_BACK}},
    {"blendFunc", 2, "Blend Function...", {0, 0}},
    {"pointSize", 1, "Point Size...", {1}},
    {"lineWidth", 1, "Linewidth...", {1}},
    {"quadricDrawStyle", 1, "Quadric Draw Style...", {QUADRIC_FILL}},
    {"quadricOrientation", 1, "Quadric Orientation...", {QUADRIC_OUTSIDE}},
    {"quadricNormals", 1, "Quadric Normals...", {QUADRIC_NONE}},
    {"alphaTestFunc", 2, "Alpha Test Function...", {FUNC_ALWAYS, 1}},
};
constexpr int32_t kKindCount = static_cast<int32_t>(sizeof kAttributes / sizeof kAttributes[0]);

attribute* attributeOf(const listNode* node) {
    return static_cast<attribute*>(node->payload);
}

// Range checks let a NaN pass: it is written and read back as "no value".
bool outside(double value, double low, double high) {
    return value < low || value > high;
}

bool isFace(double value) {
    return std::isnan(value) || value == FACE_FRONT || value == FACE_BACK ||
           value == FACE_FRONT_AND_BACK;
}

bool isSourceFactor(double value) {
    return std::isnan(value) || value == 0 || value == 1 || (value >= 770 && value <= 776);
}

bool isDestinationFactor(double value) {
    return std::isnan(value) || value == 0 || value == 1 || (value >= 768 && value <= 773);
}

bool isOneOf(double value, std::initializer_list<double> allowed) {
    if (std::isnan(value)) return true;
    for (double a : allowed)
        if (value == a) return true;
    return false;
}

// The values of a kind pass its check.
bool valuesPass(int32_t kind, const double* v) {
    switch (kind) {
        case ATTR_COLOR:
            for (int i = 0; i < 4; ++i)
                if (outside(v[i], 0, 1)) return false;
            return true;
        case ATTR_AMBIENT:
        case ATTR_DIFFUSE:
        case ATTR_SPECULAR:
        case ATTR_EMISSION:
            for (int i = 0; i < 4; ++i)
                if (outside(v[i], 0, 1)) return false;
            return isFace(v[4]);
        case ATTR_SHININESS: return !outside(v[0], 0, 128) && isFace(v[1]);
        case ATTR_BLEND_FUNC: return isSourceFactor(v[0]) && isDestinationFactor(v[1]);
        case ATTR_POINT_SIZE:
        case ATTR_LINE_WIDTH: return !(v[0] < 0);
        case ATTR_QUADRIC_DRAW_STYLE:
            return isOneOf(v[0], {QUADRIC_POINT, QUADRIC_LINE, QUADRIC_FILL, QUADRIC_SILHOUETTE});
        case ATTR_QUADRIC_ORIENTATION: return isOneOf(v[0], {QUADRIC_OUTSIDE, QUADRIC_INSIDE});
        case ATTR_QUADRIC_NORMALS:
            return isOneOf(v[0], {QUADRIC_SMOOTH, QUADRIC_FLAT, QUADRIC_NONE});
        case ATTR_ALPHA_TEST_FUNC:
            return !outside(v[0], FUNC_NEVER, FUNC_ALWAYS) &&
                   (std::isnan(v[0]) || v[0] == std::floor(v[0])) && !outside(v[1], 0, 1);
        default: return true;
    }
}

// Whether the dialog of a kind may rename the attribute within the list.
bool dialogRenames(int32_t kind) {
    switch (kind) {
        case ATTR_COLOR:
        case ATTR_SHININESS:
        case ATTR_POINT_SIZE:
        case ATTR_QUADRIC_DRAW_STYLE:
        case ATTR_QUADRIC_ORIENTATION:
        case ATTR_QUADRIC_NORMALS:
        case ATTR_ALPHA_TEST_FUNC: return true;
        default: return false;
    }
}

int runAttributeDialog(int32_t kind, char* name, double* values, attributeList* list) {
    const sceneDialogs& dialogs = currentSceneDialogs();
    if (!dialogs.attributeDialog) return kDialogCancelled;
    return dialogs.attributeDialog(kind, name, values, list);
}

int isAttributeNameFree(const void* list, const char* name) {
    return static_cast<const attributeList*>(list)->isNameFree(name);
}

// The value as the recreation lines write it.
std::string formatValue(double value) {
    return exactDouble(value).text;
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

void attributeDefaults(int32_t kind, double* values) {
    for (int32_t i = 0; i < attributeValueCount(kind); ++i)
        values[i] = kAttributes[kind].defaults[i];
}

int32_t attributeRefusedValue(int32_t kind, const double* values) {
    if (kind == ATTR_POINT_SIZE || kind == ATTR_LINE_WIDTH) return isGLWidth(values[0]) ? -1 : 0;
    return -1;
}

int32_t attributeValueRefused(int32_t kind, const double* values) {
    const int32_t count = attributeValueCount(kind);
    for (int32_t i = 0; i < count; ++i) {
        if (!numberKept(valueFormat::exactDouble, values[i])) return i;
        // The kind's ranges let a NaN pass: each value is checked alone.
        double alone[5];
        std::fill(std::begin(alone), std::end(alone), std::nan(""));
        alone[i] = values[i];
        if (!valuesPass(kind, alone)) return i;
    }
    return -1;
}

attribute::attribute(const attribute& source)
    : namedObject(), valueCount(source.valueCount), kind(source.kind) {
    std::memcpy(name, source.name, sizeof name);
    if (source.values && source.valueCount > 0) {
        // Without memory the copy holds no values, which its maker checks.
        values = new (std::nothrow) double[source.valueCount];
        if (values)
            std::memcpy(values, source.values, sizeof(double) * source.valueCount);
        else
            valueCount = 0;
    } else {
        valueCount = 0;
    }
}

attribute::~attribute() {
    delete[] values;
}

int attribute::validate(const double* candidate) const {
    if (kind < 0 || kind >= kKindCount) return 0;
    if (!candidate && kAttributes[kind].valueCount > 0) return ERR_BAD_ATTRIBUTE_NAME;
    return valuesPass(kind, candidate) ? 0 : ERR_BAD_ATTRIBUTE_NAME;
}

int attribute::setValues(const double* newValues, int32_t count) {
    // Fewer values than the kind's check reads fail it rather than letting
    // the check read past them.
    const bool enough = count >= attributeValueCount(kind) && (newValues || count == 0);
    // A value that is no finite number passes the kind's ranges, but its
    // line would not read back.
    const bool kept = std::all_of(newValues, newValues + (newValues ? count : 0),
                                  [](double v) { return numberKept(valueFormat::exactDouble, v); });
    if (!enough || !kept || attributeValueRefused(kind, newValues) >= 0) {
        ZULHistoryNotice("Bad attribute data.\r");
        return ERR_BAD_ATTRIBUTE_NAME;
    }
    double* copy = nullptr;
    if (count > 0) {
        copy = new (std::nothrow) double[count];
        if (!copy) return ERR_NOMEM;
        std::memcpy(copy, newValues, sizeof(double) * count);
    }
    // Values that pass the kind's check are stored, by a new attribute and
    // by one given new values alike (a width or size of 0 among them); one
    // that GL would refuse at every draw is passed over by the drawing, as
    // GL's refusal of the call would, which the history says.
    const int32_t refused = attributeRefusedValue(kind, copy);
    if (refused >= 0) notePassedOver(kAttributes[kind].kindName, copy[refused]);
    delete[] values;
    values = copy;
    valueCount = count;
    return 0;
}

int attribute::edit(attributeList* list) {
    if (kind < ATTR_COLOR || kind >= kKindCount) return ERR_UNKNOWN_ATTRIBUTE;
    // The dialog works on copies; what it confirms is checked before it
    // replaces the attribute's values.
    const int32_t count = attributeValueCount(kind);
    double working[5];
    for (int32_t i = 0; i < count; ++i)
        working[i] = values && i < valueCount ? values[i] : kAttributes[kind].defaults[i];
    char newName[32];
    std::memcpy(newName, name, sizeof newName);
    const int answer =
        runAttributeDialog(kind, newName, working, dialogRenames(kind) ? list : nullptr);
    if (answer != 0) return answer;
    if (int err = setValues(working, count)) return err;
    if (dialogRenames(kind)) copyName(name, newName);
    return 0;
}

int attribute::promptRename(attributeList* list) {
    char buffer[256];
    copyName(buffer, name, sizeof buffer - 1);
    if (list && askForFreeName(buffer, isAttributeNameFree, list)) copyName(name, buffer);
    return 0;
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

int attributeList::removeByName(const char* name) {
    for (listNode* node = list->head()->next; node; node = node->next)
        if (node->payload && namesEqual(attributeOf(node)->name, name)) return list->remove(node);
    return 0;
}

int attributeList::removeAttribute(attribute* item) {
    for (listNode* node = list->head()->next; node; node = node->next)
        if (node->payload == item) return list->remove(node);
    return 0;
}

// The old name is found without regard to case, as every lookup of the
// scene finds it.
void attributeList::renameAttribute(const char* oldName, const char* newName) {
    if (attribute* item = findByName(oldName)) copyName(item->name, newName);
}

int attributeList::makeUniqueName(int32_t kind, char* buffer) const {
    char base[32];
    if (attributeKindName(kind, base) != 0) return -1;
    for (int32_t n = 0;; ++n) {
        std::snprintf(buffer, 32, "%s%d", base, n);
        if (isNameFree(buffer)) return 0;
    }
}

int attributeList::createAttribute(int32_t menuId, const attribute* source) {
    const int32_t kind = source ? source->kind : menuId - 200;
    if (kind < ATTR_COLOR || kind > ATTR_ALPHA_TEST_FUNC) return ERR_UNSPECIFIED;
    char newName[32];
    if (makeUniqueName(kind, newName) != 0) return ERR_UNSPECIFIED;

    attribute* made = source ? new (std::nothrow) attribute(*source) : new (std::nothrow) attribute;
    if (!made || (source && source->values && source->valueCount > 0 && !made->values)) {
        delete made;
        return ERR_NOMEM;
    }
    made->kind = kind;

    const int32_t count = attributeValueCount(kind);
    double working[5];
    attributeDefaults(kind, working);
    // A duplicate of an alpha test is made at once; other duplicates let
    // the user name them first.
    if (!source || kind != ATTR_ALPHA_TEST_FUNC) {
        const int answer = runAttributeDialog(kind, newName, working, this);
        if (answer != 0) {
            delete made;
            return answer;
        }
    }
    const double* newValues = source ? source->values : working;
    const int32_t newCount = source ? source->valueCount : count;
    int err = made->setValues(newValues, newCount);
    // The dialog is trusted with the values' check only: a name it leaves
    // taken or illegal is refused here.
    if (err == 0 && (!isLegalName(newName) || !isNameFree(newName))) err = ERR_ATTRIBUTE_NOT_UNIQUE;
    if (err == 0) {
        copyName(made->name, newName);
        err = append(made);
    }
    if (err != 0) delete made;
    return err;
}

int attributeList::writeRecreation(recreationText& text) const {
    for (listNode* node = list->head()->next; node; node = node->next) {
        const attribute* item = attributeOf(node);
        if (!item) continue;
        char kindName[32];
        if (attributeKindName(item->kind, kindName) != 0) return ERR_UNKNOWN_ATTRIBUTE;
        std::string line = std::string("\tAppendToTrivex attribute ") + kindName;
        if (item->valueCount == 1) {
            line += "=" + formatValue(item->values[0]) + ", name=" + item->name;
        } else {
            line += "={";
            for (int32_t i = 0; i < item->valueCount; ++i) {
                if (i > 0) line += ",";
                line += formatValue(item->values[i]);
            }
            line += std::string("},name=") + item->name;
        }
        if (int err = text.appendLine(line.c_str())) return err;
    }
    return 0;
}

int attributeList::outputNames() const {
    return storeNames(
        *list, [](const listNode* node) { return attributeOf(node)->name; }, "S_AttributeNames");
}

int attributeList::outputList() const {
    return storeLines([this](recreationText& text) { return writeRecreation(text); },
                      "S_AttributeList", "TW_AttributeList");
}

void appendAttributeKindMenu(void* menu) {
    for (int32_t kind = ATTR_COLOR; kind < kKindCount; ++kind)
        AppendMenuA(static_cast<HMENU>(menu), MF_STRING, 200 + kind, kAttributes[kind].menuText);
}

}  // namespace trivex
