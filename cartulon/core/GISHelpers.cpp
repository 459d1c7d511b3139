#include "GISHelpers.h"

#include "GISText.h"

#include <cstdio>
#include <cstring>

namespace cartulon {

namespace {

int AppendBytes(const char* bytes, size_t count, TextHandle handle) {
    if (!handle) return 1;
    const int32_t old = GetHandleSize(handle);
    if (count > static_cast<size_t>(INT32_MAX - old)) return 1;
    SetHandleSize(handle, old + static_cast<int32_t>(count));
    if (int err = MemError()) return err;
    if (GetHandleSize(handle) != old + static_cast<int32_t>(count)) return 1;
    if (count) std::memcpy(*handle + old, bytes, count);
    return 0;
}

int BytesToHandle(const char* bytes, size_t count, TextHandle* handle) {
    if (count > static_cast<size_t>(INT32_MAX)) return 1;
    TextHandle h = NewHandle(static_cast<int32_t>(count));
    if (!h) return 1;
    if (count) std::memcpy(*h, bytes, count);
    *handle = h;
    return 0;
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
    const int result = ZULOpenFileDialog(prompt, windowsFilter, filterIndex, initialFolder,
                                         fullPath);
    if (copy) DisposePtr(copy);
    return result;
}

}  // namespace cartulon
