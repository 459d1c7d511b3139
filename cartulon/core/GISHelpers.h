// Helpers the loaders share that talk to Vorn: text handles (the form in
// which wave notes travel), note lines, and the open-file dialog.
#pragma once

#include "hostsupport/ZULHost.h"

#include <cstdint>
#include <string>

namespace cartulon {

// Results are Vorn error codes, 0 on success; 1 when no handle could be made.
// On failure the handle given in is unchanged.
int CStringToHandle(const char* text, TextHandle* handle);
int StringToHandle(const std::string& text, TextHandle* handle);
int AppendCStringToHandle(const char* text, TextHandle handle);
int AppendStringToHandle(const std::string& text, TextHandle handle);
int AppendKeyIntToHandle(const char* key, int32_t value, const char* suffix, TextHandle handle);
int AppendKeyRealToHandle(const char* key, double value, int digits, const char* suffix,
                          TextHandle handle);

// The open-file dialog: filter items separated by the character 1. 0 with
// the chosen file in fullPath (FILE_PATH_BUFFER_SIZE bytes), -1 when the
// user cancelled, else Vorn's code.
int GISOpenFileDialog(const char* prompt, const std::string& filter, int32_t* filterIndex,
                      const char* initialFolder, char* fullPath);

}  // namespace cartulon
