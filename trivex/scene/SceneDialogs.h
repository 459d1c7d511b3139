// The dialogs that the scene lists open: the property dialog of an
// attribute kind, the property dialog of an operation kind and the rename
// dialog. The plug-in installs the routines; without them every dialog
// answers that the user cancelled and changes nothing.
#pragma once

#include <cstdint>

namespace trivex {

class attributeList;
class displayList;
class itemObject;

// The answer of a dialog that the user cancelled; 0 is a confirmation.
constexpr int kDialogCancelled = 42;

struct sceneDialogs {
    // The dialog of an attribute kind on its name (32 bytes) and values
    // (the kind's count). With a list the dialog lets the user rename the
    // attribute to a name the list does not use yet; without one the name
    // stays.
    int (*attributeDialog)(int32_t kind, char* name, double* values, attributeList* names);
    // The dialog of an operation kind on the entry's name (32 bytes) and
    // parameters (the kind's count). The matrix operations choose their
    // matrix object through matrix, which may hold the current one. With a
    // display list the dialog may rename the entry to a name the list
    // accepts.
    int (*operationDialog)(int32_t opCode, char* name, double* params, itemObject** matrix,
                           displayList* names);
    // The rename dialog on a 256-byte buffer that holds the name.
    int (*renameDialog)(char* buffer);
};

void setSceneDialogs(const sceneDialogs& dialogs);
const sceneDialogs& currentSceneDialogs();

// The rename dialog until the user cancels or confirms a name that
// isFree accepts (each refused name beeps); 1 and the name in buffer when
// one was accepted, else 0. buffer holds 256 bytes and starts with the
// current name.
int askForFreeName(char* buffer, int (*isFree)(const void* owner, const char* name),
                   const void* owner);

}  // namespace trivex
