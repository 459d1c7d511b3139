#include "GISHelpers.h"

#include "GISText.h"

#include <cstdio>
#include <cstring>

namespace cartulon {

namespace {

// Vorn's own routines move the bytes; a text longer than a handle can hold
// is refused as no memory.
int AppendBytes(const char* bytes, size_t count, TextHandle handle) {
    if (count > static_cast<size_t>(INT32_MAX)) return VORN_ERR_NOMEM;
    return PtrAndHand(bytes, handle, static_cast<int32_t>(count));
}

int BytesToHandle(const char* bytes, size_t count, TextHandle* handle) {
    if (count > static_cast<size_t>(INT32_MAX)) return VORN_ERR_NOMEM;
    return PtrToHand(bytes, handle, static_cast<int32_t>(count));
}

}  // namespace

int CStringToHandle(const char* text, TextHandle* handle) {
    return BytesToHandle(text, std::strlen(text), handle);
}

int StringToHandle(const std::string& text, TextHandle* handle) {
    return BytesToHandle(text.data(), text.size(), handle);
}

int AppendCStringToHandle(const char* text, TextHandle handle) {
    return AppendBytes(text, std::strlen(text), handle);
}

int AppendStringToHandle(const std::string& text, TextHandle handle) {
    return AppendBytes(text.data(), text.size(), handle);
}

int AppendKeyIntToHandle(const char* key, int32_t value, const char* suffix, TextHandle handle) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    return AppendStringToHandle(std::string(key) + number + suffix, handle);
}

int AppendKeyRealToHandle(const char* key, double value, int digits, const char* suffix,
                          TextHandle handle) {
    char number[400];
    std::snprintf(number, sizeof number, "%.*f", digits < 0 ? 0 : digits, value);
    return AppendStringToHandle(std::string(key) + number + suffix, handle);
}

int GISOpenFileDialog(const char* prompt, const std::string& filter, int32_t* filterIndex,
                      const char* initialFolder, char* fullPath) {
    // The Windows list: every item ended by a NUL, the list by one more.
    const std::string list = MakeDialogFilter(filter);
    char* copy = static_cast<char*>(NewPtr(static_cast<int32_t>(list.size())));
    const char* windowsFilter = nullptr;  // the dialog's all-files default
    if (copy) {
        std::memcpy(copy, list.data(), list.size());
        windowsFilter = copy;
    }
    // An empty prompt would show as an empty title bar: Windows' own title
    // ("Open") serves better.
    const char* title = (prompt && *prompt) ? prompt : nullptr;
    const int result =
        ZULOpenFileDialog(title, windowsFilter, filterIndex, initialFolder, fullPath);
    if (copy) DisposePtr(copy);
    return result;
}

}  // namespace cartulon
