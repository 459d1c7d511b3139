// The property dialogs of the scene's attributes (colour, material,
// shininess, point size and line width, blend function, alpha test and the
// quadric drawing styles) and the launchers that run them. Each edits the
// caller's name (32 bytes) and values in place and answers 0 when the user
// accepted them, 42 when they cancelled (nothing is changed then), -1 when
// the dialog could not be shown and ERR_NOMEM when it could not be made.
// The values' check (when given) keeps the dialog open on a value it
// refuses, with that value's field flagged.
#pragma once

#include "PropertyDialog.h"

#include <cstdint>

namespace trivex {

class attributeList;

// The attribute list's name-free test; none without a list.
nameList attributeNames(attributeList* list);

// Red, green, blue and alpha in 0..1; the colour attribute and the clear
// colour operation.
int runColorDialog(char* name, double* red, double* green, double* blue, double* alpha,
                   const nameList& names, const valuesCheck& check = {});
// Red, green, blue, alpha and the face (an OpenGL constant).
int runMaterialDialog(char* name, double* values, const nameList& names,
                      const valuesCheck& check = {});
// The shininess and the face.
int runShininessDialog(char* name, double* values, const nameList& names,
                       const valuesCheck& check = {});
// One size; label names it ("Point Size" or "Line Width").
int runLinewidthDialog(char* name, double* value, const nameList& names, const char* label,
                       const valuesCheck& check = {});
// The source and destination factors.
int runBlendDialog(char* name, double* values, const nameList& names);
// The test function and its reference value.
int runAlphaTestDialog(char* name, double* values, const nameList& names,
                       const valuesCheck& check = {});
// A GLU quadric constant; the label's first letter chooses the style
// (D draw style, O orientation, N normals).
int runQdsDialog(char* name, double* value, const nameList& names, const char* label);

// A dialog of OpenGL constants chosen from pop-ups, at most one number
// field and the name: the blend function, alpha test and quadric style
// attributes and the operations that set constants.
constexpr int kMaxConstantValues = 2;
struct constantPopup {
    int id;
    const char* entries;  // the constants' names, ';'-separated
    int valueIndex;       // the value it sets
};
struct constantsLayout {
    int templateId;
    const char* title;  // replaces the template's; null keeps it
    int nameField;
    nameRule rule;
    int valueCount;  // at most kMaxConstantValues
    const constantPopup* popups;
    int popupCount;
    int numberField = 0;  // a number field for values[numberIndex], or 0
    int numberIndex = 0;
    // A pop-up without a known constant ends the dialog with 1, not 0.
    bool unknownEndsWithOne = false;
    // The start focuses the name and selects its text.
    bool focusName = false;
};
int runConstantsDialog(const constantsLayout& layout, char* name, double* values,
                       const nameList& names, const valuesCheck& check = {});

}  // namespace trivex
