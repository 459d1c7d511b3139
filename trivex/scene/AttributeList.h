// Attributes: named pieces of OpenGL state (a colour, a material property,
// a blend function, a point size, a quadric drawing mode, an alpha test)
// with their values, and the list of them that every scene keeps.
#pragma once

#include "LinkedList.h"

#include <cstdint>

namespace trivex {

class recreationText;

enum attributeKind : int32_t {
    ATTR_NONE = 0,
    ATTR_COLOR = 1,
    ATTR_AMBIENT = 2,
    ATTR_DIFFUSE = 3,
    ATTR_SPECULAR = 4,
    ATTR_SHININESS = 5,
    ATTR_EMISSION = 6,
    ATTR_BLEND_FUNC = 7,
    ATTR_POINT_SIZE = 8,
    ATTR_LINE_WIDTH = 9,
    ATTR_QUADRIC_DRAW_STYLE = 10,
    ATTR_QUADRIC_ORIENTATION = 11,
    ATTR_QUADRIC_NORMALS = 12,
    ATTR_ALPHA_TEST_FUNC = 13,
};

// The kind name into buffer (32 bytes); -1 for a kind without one.
int attributeKindName(int32_t kind, char* buffer);
// The number of values of a kind; 0 for a kind without values.
int32_t attributeValueCount(int32_t kind);
// The kind's default values into values (as many as the kind holds).
void attributeDefaults(int32_t kind, double* values);
// The first of an attribute's values (as many as the kind holds) that GL
// does not take where the drawing passes it though the kind's check lets it
// pass (a size or width of 0, or one that GL's single precision holds as
// 0), or -1 when GL takes them all. A new attribute keeps such a value as
// given, so that its line reads back, and no drawing issues it.
int32_t attributeRefusedValue(int32_t kind, const double* values);
// The first of an attribute's values (as many as the kind holds) that
// setValues refuses: a number its line cannot write back (numberKept: NaN,
// an infinity) or one outside the kind's range; -1 when it takes them all.
// The attribute dialogs keep such values out, and those GL refuses too.
int32_t attributeValueRefused(int32_t kind, const double* values);

class attributeList;

class attribute : public namedObject {
public:
    attribute() = default;
    // Copies name, count, kind and values; when the values cannot be had
    // the copy holds none (no values and a count of 0), which its maker
    // checks.
    attribute(const attribute& source);
    attribute& operator=(const attribute&) = delete;
    ~attribute() override;

    // 0 when the values pass the check of the kind, else
    // ERR_BAD_ATTRIBUTE_NAME.
    int validate(const double* candidate) const;
    // Checks and stores an own copy; a failed check writes "Bad attribute
    // data.\r" to the history and keeps the old values.
    int setValues(const double* newValues, int32_t count);
    // The kind's property dialog; its answer.
    int edit(attributeList* list);
    // The rename dialog until a free name is confirmed or it is cancelled;
    // 0.
    int promptRename(attributeList* list);

    // name (32 bytes) comes from namedObject
    double* values = nullptr;
    int32_t valueCount = 0;
    int32_t kind = ATTR_NONE;
};

class attributeList : private listHolder {
public:
    int32_t count() const { return list->count(); }
    // Deletes every attribute.
    void clear() { list->clear(); }

    int append(attribute* item);
    attribute* findByName(const char* name) const;
    int isNameFree(const char* name) const;
    attribute* getAt(int32_t position) const;
    int removeByName(const char* name);
    int removeAttribute(attribute* item);
    // The first attribute whose name equals the old one (one rule for
    // every name comparison of the scene: without regard to case).
    void renameAttribute(const char* oldName, const char* newName);
    int makeUniqueName(int32_t kind, char* buffer) const;
    // Menu id 201 to 213 without a source, or a copy of the source.
    int createAttribute(int32_t menuId, const attribute* source);
    int duplicateAttribute(const attribute* source) { return createAttribute(0, source); }

    int writeRecreation(recreationText& text) const;
    int outputNames() const;
    int outputList() const;
};

// The "Append New Attribute" items, ids 201 to 213.
void appendAttributeKindMenu(void* menu);

}  // namespace trivex
