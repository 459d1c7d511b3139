// Callback 186: saving a copy of the experiment. The stand-in writes no
// file; it records the parameter block and which objects the copy would
// hold. As Vorn does, it asks the calling module's exported selection query
// (VistrelObjectSelected) about every object of the folder: a sub-folder is
// entered when the query answers 1 for it (kind -11, "it or something
// below it is selected"), and every wave, variable and string is asked
// with its own kind.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Services.h"

#include <windows.h>

#include <cstring>

namespace vorn {
namespace {

using namespace data;

constexpr int32_t kSaveCopyBlockSize = 1130;
constexpr int32_t kSaveCopyBlockVersion = 1000;
constexpr int32_t kFolderOrInside = -11;

using SelectionQuery = int32_t(ZUL_CDECL*)(FolderHandle folder, int32_t kind, const char* name);

std::vector<SavedCopy>& copies() {
    static auto* list = new std::vector<SavedCopy>;
    return *list;
}

void askAbout(Folder& folder, SelectionQuery query, SavedCopy& copy) {
    const std::string path = folderPath(folder, 1);
    auto handle = reinterpret_cast<FolderHandle>(&folder);
    for (int32_t kind : {KIND_WAVE, KIND_NUMVAR, KIND_STRVAR}) {
        const int32_t n = countObjects(folder, kind);
        for (int32_t i = 0; i < n; ++i) {
            const ObjectRef r = objectAt(folder, kind, i);
            const std::string name = r.wave     ? r.wave->name
                                     : r.numVar ? r.numVar->name
                                     : r.strVar ? r.strVar->name
                                                : std::string();
            copy.answers.push_back({path, kind, name, query(handle, kind, name.c_str())});
        }
    }
    // The children may change while the module answers; walk a copy.
    std::vector<Folder*> children;
    for (const auto& child : folder.children()) children.push_back(child.get());
    for (Folder* child : children) {
        const int32_t inside = query(handle, kFolderOrInside, child->name().c_str());
        copy.answers.push_back({path, kFolderOrInside, child->name(), inside});
        if (inside) askAbout(*child, query, copy);
    }
}

ZULResult saveExperimentCopy(CallbackCall& call) {
    const auto* block = pointerItem<const unsigned char>(call, 0);
    if (!block) return VORN_ERR_NULL_HANDLE;
    int32_t version = 0;
    std::memcpy(&version, block, sizeof version);
    if (version != kSaveCopyBlockVersion) return ERR_BAD_KIND;
    void* reference = pointerItem<void>(call, 1);
    Folder* folder = reference ? validFolder(reference) : &root();
    if (!folder) return ERR_NO_FOLDER;
    SavedCopy copy;
    copy.block.assign(block, block + kSaveCopyBlockSize);
    copy.folderPath = folderPath(*folder, 1);
    auto query = reinterpret_cast<SelectionQuery>(reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(call.module.instance()), "VistrelObjectSelected")));
    if (query) askAbout(*folder, query, copy);
    copies().push_back(std::move(copy));
    return 0;
}

VORN_SERVICE(186, saveExperimentCopy);

}  // namespace

const std::vector<SavedCopy>& savedCopies() {
    return copies();
}

void clearSavedCopies() {
    copies().clear();
}

}  // namespace vorn
