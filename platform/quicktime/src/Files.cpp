// Files: an FSSpec holds the full Windows path as a
// length-prefixed string in its name (so at most 255 characters).
#include "Internal.h"

#include <windows.h>

#include <cstring>

namespace qtl {

std::string PathOf(const FSSpec& spec) {
    size_t length = spec.name[0];
    const char* chars = reinterpret_cast<const char*>(spec.name + 1);
    // A path ends at its first zero byte, whatever its length byte says.
    const void* zero = std::memchr(chars, 0, length);
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - chars);
    return std::string(chars, length);
}

bool SpecOf(const std::string& path, FSSpec* spec) {
    if (spec == nullptr || path.size() > 255) return false;
    std::memset(spec, 0, sizeof *spec);
    spec->name[0] = static_cast<uint8_t>(path.size());
    std::memcpy(spec->name + 1, path.data(), path.size());
    return true;
}

}  // namespace qtl

extern "C" OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, ConstStr255Param name, FSSpec* spec) {
    if (name == nullptr || spec == nullptr) return paramErr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
        qtl::SpecOf(path, spec);
        spec->vRefNum = vRefNum;
        spec->parID = dirID;
        path = qtl::PathOf(*spec);
        if (path.empty()) return fnfErr;
        // The FSSpec is made in any case: a file that does not exist
        // yet is named all the same, for its maker.
        return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? fnfErr : noErr;
    });
}
