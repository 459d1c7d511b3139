#include "vorn/Host.h"

#include <map>

namespace vorn {

std::string vornErrorText(ZULResult code) {
    static const std::map<ZULResult, const char*> texts = {
        {VORN_ERR_CANCELLED, "Cancelled by the user."},
        {VORN_ERR_NOMEM, "Out of memory."},
        {2, "Expected the name of a wave."},
        {83, "Unknown keyword."},
        {VORN_ERR_VORN_TOO_OLD, "This feature needs a newer version of Vorn."},
        {VORN_ERR_NULL_HANDLE, "Null handle."},
        {190, "Unsupported number type."},
        {412, "This operation does not work on text waves."},
        {414, "Index out of range."},
        {978, "This routine may only be called from the main thread."},
        {2006, "String too long."},
        {VORN_ERR_UNKNOWN_COMMAND, "Unknown command."},
        {VORN_ERR_CALLBACK_UNSUPPORTED, "The host does not provide this service."},
    };
    auto it = texts.find(code);
    if (it != texts.end()) return it->second;
    return "Error " + std::to_string(code) + ".";
}

}  // namespace vorn
