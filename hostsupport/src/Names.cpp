// Making a name that is legal and free for a new data object.
#include "hostsupport/ZULHost.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest base name: room is left for a numeric suffix.
constexpr size_t kMaxBaseName = 26;

// The result is either a constant or scratch itself, so scratch must live as long as the returned
// text is used.
const char* kindWord(int32_t kind, char* scratch, size_t size) {
    switch (kind) {
        case OBJ_WAVE: return "Wave";
        case OBJ_NUMVAR: return "Variable";
        case OBJ_STRVAR: return "String";
        case OBJ_FOLDER: return "Data folder";
        default:
            std::snprintf(scratch, size, "BUG: CreateValidDataObjectName, objectType=%d",
                          static_cast<int>(kind));
            return scratch;
    }
}

// False both when nothing has the name and when an object of another kind has it; the caller needs
// CheckNameConflict to tell these apart.
bool namesObjectOfKind(FolderHandle folder, const char* name, int32_t kind) {
    int32_t foundKind = 0;
    FolderObjectValue value;
    return FindFolderObject(folder, name, &foundKind, &value) == 0 && foundKind == kind;
}

// The data folder is made current for the duration of the call and the old
// one restored on every way out.
class CurrentFolderScope {
public:
    int enter(FolderHandle folder) {
        if (!folder) return 0;
        // saved_ is set only while there is a folder to go back to. A null folder, an unreadable
        // current folder or a failed switch leaves it null, and the destructor then does nothing.
        if (GetCurrentFolder(&saved_) != 0) saved_ = nullptr;
        const int err = SetCurrentFolder(folder);
        if (err != 0) saved_ = nullptr;
        return err;
    }
    ~CurrentFolderScope() {
        if (saved_) SetCurrentFolder(saved_);
    }

private:
    FolderHandle saved_ = nullptr;
};

}  // namespace

int CreateValidDataObjectName(FolderHandle folder, const char* inName, char* outName,
                              int32_t* suffix, int32_t kind, int liberal, int allowOverwrite,
                              int inNameIsBaseName, int printMessage, int* nameChanged,
                              int* doOverwrite) {
    *nameChanged = 0;
    *doOverwrite = 0;
    const int32_t nameSpace = kind == OBJ_FOLDER ? UNIQUE_FOLDER_NAME : UNIQUE_OBJECT_NAME;

    CurrentFolderScope scope;
    // MakeUniqueName takes no folder, and the lookups below pass null, so they depend on this
    // switch; scope must last until the function returns.
    if (const int err = scope.enter(folder)) return err;

    // The zero-filled buffer supplies the NUL that strncpy leaves out when inName reaches the
    // limit.
    char name[NAME_BUFFER_SIZE] = "";
    std::strncpy(name, inName, inNameIsBaseName ? kMaxBaseName : size_t{MAX_OBJ_NAME});
    char candidate[NAME_BUFFER_SIZE + 16];
    std::strcpy(candidate, name);

    if (inNameIsBaseName) {
        if (allowOverwrite) {
            // The numbered name is not tested here, as it may name an object to overwrite: "wave"
            // with suffix 3 gives "wave3" and leaves the suffix at 4.
            std::snprintf(candidate, sizeof candidate, "%s%d", name, static_cast<int>(*suffix));
            ++*suffix;
        } else if (const int err = MakeUniqueName(nameSpace, name, candidate, suffix)) {
            return err;
        }
    }

    if (kind != OBJ_WAVE && kind != OBJ_FOLDER) liberal = 0;
    // Done before the lookups, so that they test the name in its final legal form.
    if (const int err = MakeHostLegalName(liberal, candidate, MAX_OBJ_NAME)) return err;

    bool conflict = false;
    bool decided = false;
    int32_t foundKind = 0;
    FolderObjectValue value;
    if (FindFolderObject(nullptr, candidate, &foundKind, &value) == 0) {
        // Only an object of the same kind can be overwritten. One of another kind is a conflict
        // even when overwriting is allowed, and gets a unique name below.
        if (allowOverwrite && foundKind == kind) {
            *doOverwrite = 1;
            decided = true;
        } else {
            conflict = true;
        }
    } else if (CheckNameConflict(nullptr, kind, candidate) == 0) {
        decided = true;
    } else if (!allowOverwrite) {
        conflict = true;
    }

    if (!decided && !conflict) {
        // Overwriting is allowed but the name is taken by something else:
        // number the name until it is free or names an object to overwrite.
        char base[NAME_BUFFER_SIZE];
        std::strcpy(base, candidate);
        for (;;) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(*suffix));
            ++*suffix;
            const size_t numberLength = std::strlen(number);
            // The base gives up characters so that the number fits: at full length, it loses its
            // last two for the number 12. The cut stays for later rounds.
            if (std::strlen(base) + numberLength > MAX_OBJ_NAME)
                base[MAX_OBJ_NAME - numberLength] = '\0';
            std::snprintf(candidate, sizeof candidate, "%s%s", base, number);
            if (namesObjectOfKind(nullptr, candidate, kind)) {
                *doOverwrite = 1;
                break;
            }
            if (CheckNameConflict(nullptr, kind, candidate) == 0) break;
        }
    }

    bool messageDue = false;
    if (conflict) {
        char unique[NAME_BUFFER_SIZE];
        if (const int err = MakeUniqueName(nameSpace, candidate, unique, suffix)) return err;
        std::strcpy(candidate, unique);
        // Only this path reports the change; names altered by legalizing or by the numbering loop
        // show up in nameChanged alone.
        messageDue = printMessage != 0;
    }

    *nameChanged = std::strcmp(candidate, inName) != 0;
    if (messageDue) {
        char scratch[64];
        char line[TEXT_BUFFER_SIZE];
        std::snprintf(line, sizeof line, "%s '%s' changed to '%s' because of a conflict.\r",
                      kindWord(kind, scratch, sizeof scratch), name, candidate);
        ZULHistoryNotice(line);
    }
    // outName is written only on success and must have room for the NUL. After an error both flags
    // are 0, though the suffix may have advanced.
    std::memcpy(outName, candidate, std::strlen(candidate) + 1);
    return 0;
}
