// The property dialogs as the scene reaches them: one routine from an
// object's kind code, one from an attribute kind, one from an operation
// code, each to the launcher of the element's dialog, and the rename
// dialog; installPropertyDialogs hands them to the scene.
#pragma once

#include <cstdint>

namespace trivex {

class attributeList;
class displayList;
class itemObject;
class objectNameSpace;

// Each answers the dialog's result (0 accepted, 42 cancelled); 42 for an
// element that has no dialog.
int objectPropertyDialog(itemObject* object, int32_t kind, objectNameSpace* names);
int attributePropertyDialog(int32_t kind, char* name, double* values, attributeList* names);
int operationPropertyDialog(int32_t opCode, char* name, double* params, itemObject** matrix,
                            displayList* names);

// Installs the routines above and the rename dialog into the scene's
// dialog tables.
void installPropertyDialogs();

}  // namespace trivex
