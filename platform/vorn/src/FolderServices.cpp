// Callbacks of the data-folder services.
#include "vorn/Data.h"
#include "vorn/Host.h"

#include "Services.h"
#include "Text.h"

#include <cstring>

namespace vorn {
namespace {

using namespace data;

// The handle is the Folder's own address, with no table between, so it stands for the folder only
// while that object lives. A null folder gives a null handle, which storeFolder writes to clear a
// result.
FolderHandle handleOf(Folder* f) {
    return reinterpret_cast<FolderHandle>(f);
}

// Copies text into a caller's buffer of the given size, cut to fit.
void storeFolder(const CallbackCall& call, size_t i, Folder* f) {
    // The caller may leave the output pointer null; the service then stores nothing and still
    // returns its normal result.
    if (auto* out = pointerItem<FolderHandle>(call, i)) *out = handleOf(f);
}

FolderObjectValue valueOf(const ObjectRef& r) {
    FolderObjectValue v;
    // Clears the whole record first, because storeValue copies all of its bytes for a numeric
    // variable and a kind without a case below leaves it as zeros.
    std::memset(&v, 0, sizeof v);
    switch (r.kind) {
        case KIND_WAVE: v.handle = r.wave->handle; break;
        case KIND_STRVAR: v.handle = r.strVar->text; break;
        case KIND_FOLDER: v.handle = handleOf(r.folder); break;
        case KIND_NUMVAR:
            // The two type codes differ in bit 0, set for complex: 5 is binary 101 and 4 is 100.
            // WaveList's CMPLX option tests the same bit of a wave's type.
            v.number.numType = r.numVar->complex ? 5 : 4;
            v.number.real = r.numVar->re;
            v.number.imag = r.numVar->im;
            break;
        default: break;
    }
    return v;
}

// A numeric variable's value needs the whole record; the other kinds one
// handle, which is all a caller asking for them needs to provide.
void storeValue(const CallbackCall& call, size_t i, const ObjectRef& r) {
    // This pointer is optional too. Its type says nothing about how much room the caller has, so
    // the write below must stay within one handle unless the object is a numeric variable.
    auto* out = pointerItem<FolderObjectValue>(call, i);
    if (!out) return;
    const FolderObjectValue v = valueOf(r);
    if (r.kind == KIND_NUMVAR)
        std::memcpy(out, &v, sizeof v);
    else
        out->handle = v.handle;
}

// Writes the folder's path into item 2 in the form that item 1 selects. The buffer is emptied
// before the checks, so each error return leaves an empty string and not old text.
ZULResult pathText(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    char* buffer = pointerItem<char>(call, 2);
    if (buffer) buffer[0] = '\0';
    if (!f) return ERR_NO_FOLDER;
    const int mode = wordItem(call, 1);
    // Mode 2 is refused although 1 and 3 are accepted, so this cannot be shortened to a range
    // test.
    if (mode != 0 && mode != 1 && mode != 3) return ERR_BAD_KIND;
    const std::string text = folderPath(*f, mode);
    // The comparison is >= because the terminating zero needs a byte as well: the longest path
    // that passes has FOLDER_PATH_BUFFER_SIZE - 1 characters. A longer one is an error, since a
    // shortened path could name another folder.
    if (text.size() >= FOLDER_PATH_BUFFER_SIZE) return ERR_PATH_TOO_LONG;
    copyText(buffer, FOLDER_PATH_BUFFER_SIZE, text);
    return 0;
}

// Gives out the number that fromId takes to find the folder again.
ZULResult folderId(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    if (auto* out = pointerItem<int32_t>(call, 1)) *out = f->id;
    return 0;
}

ZULResult rootFolder(CallbackCall& call) {
    storeFolder(call, 1, &root());
    return 0;
}

ZULResult currentFolder(CallbackCall& call) {
    storeFolder(call, 0, &current());
    return 0;
}

// The handle goes through validFolder and not folderItem. The services below do the same for the
// folder they delete, copy, move or rename, while parent and destination folders come from
// folderItem.
ZULResult setCurrentFolder(CallbackCall& call) {
    Folder* f = validFolder(pointerItem<void>(call, 0));
    if (!f) return ERR_NO_FOLDER;
    setCurrent(*f);
    return 0;
}

ZULResult findByPath(CallbackCall& call) {
    // Stores null before any check, so a caller that looks only at the handle does not pick up an
    // old value after a failure.
    storeFolder(call, 2, nullptr);
    Folder* start = folderItem(call, 0);
    const char* path = textItem(call, 1);
    if (!start) return ERR_NO_FOLDER;
    if (!path) return ERR_NAME_EXPECTED;
    int32_t err = 0;
    // The error code counts only when no folder comes back; on success the service returns 0
    // whatever err holds.
    Folder* f = findFolderByPath(*start, path, &err);
    storeFolder(call, 2, f);
    return f ? 0 : err;
}

// An unknown ID stores a null handle as well as returning the error.
ZULResult fromId(CallbackCall& call) {
    Folder* f = folderFromId(wordItem(call, 0));
    storeFolder(call, 1, f);
    return f ? 0 : ERR_NO_FOLDER;
}

ZULResult parentFolder(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    storeFolder(call, 1, nullptr);
    if (!f) return ERR_NO_FOLDER;
    // A folder without a parent is the root. The caller gets a separate error for it, with the
    // null handle stored above.
    if (!f->parent()) return ERR_ROOT_FOLDER;
    storeFolder(call, 1, f->parent());
    return 0;
}

// Counts direct children only, not the folders below them.
ZULResult countChildren(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    if (auto* out = pointerItem<int32_t>(call, 1))
        *out = static_cast<int32_t>(f->children().size());
    return 0;
}

ZULResult childAt(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    // Uses the general object lookup with the kind fixed to folders. When the index finds nothing,
    // the caller's handle is left as it was.
    const ObjectRef r = objectAt(*f, KIND_FOLDER, wordItem(call, 1));
    if (!r) return ERR_INDEX_OUT_OF_RANGE;
    storeFolder(call, 2, r.folder);
    return 0;
}

ZULResult waveFolder(CallbackCall& call) {
    Wave* w = waveFromHandle(pointerItem<void>(call, 0));
    // A free wave belongs to no folder, so it gives a null handle with result 0. An invalid wave
    // handle also gives null, but with ERR_NO_WAVE, so only the result tells the two apart. The
    // test of w must come first because isFreeWave dereferences it.
    storeFolder(call, 1, w && !isFreeWave(*w) ? w->folder : nullptr);
    return w ? 0 : ERR_NO_WAVE;
}

ZULResult makeFolder(CallbackCall& call) {
    Folder* parent = folderItem(call, 0);
    const char* name = textItem(call, 1);
    storeFolder(call, 2, nullptr);
    if (!parent) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    Folder* made = nullptr;
    const int32_t err = createFolder(*parent, name, &made);
    // On failure the null stored at the start stays in place, and createFolder's own code goes
    // back to the module.
    if (err == 0) storeFolder(call, 2, made);
    return err;
}

ZULResult killFolder(CallbackCall& call) {
    Folder* f = validFolder(pointerItem<void>(call, 0));
    return f ? deleteFolder(*f) : ERR_NO_FOLDER;
}

ZULResult duplicateFolder(CallbackCall& call) {
    Folder* source = validFolder(pointerItem<void>(call, 0));
    Folder* parent = folderItem(call, 1);
    const char* name = textItem(call, 2);
    if (!source || !parent) return ERR_NO_FOLDER;
    // Unlike in makeFolder, a missing name is no error here: the copy still goes ahead, and
    // copyFolder deals with the empty name.
    return copyFolder(*source, *parent, name ? name : "");
}

ZULResult relocateFolder(CallbackCall& call) {
    Folder* f = validFolder(pointerItem<void>(call, 0));
    Folder* parent = folderItem(call, 1);
    if (!f || !parent) return ERR_NO_FOLDER;
    return moveFolder(*f, *parent);
}

ZULResult renameAFolder(CallbackCall& call) {
    Folder* f = validFolder(pointerItem<void>(call, 0));
    const char* name = textItem(call, 1);
    if (!f) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    return renameFolder(*f, name);
}

ZULResult countObjectsOf(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    const int32_t n = countObjects(*f, wordItem(call, 1));
    // A negative count means that the kind is unknown. It must not reach the caller as a count, so
    // it becomes an error and the output is not written.
    if (n < 0) return ERR_BAD_KIND;
    if (auto* out = pointerItem<int32_t>(call, 2)) *out = n;
    return 0;
}

ZULResult objectAtIndex(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    const int32_t kind = wordItem(call, 1);
    // Called only for its sign: it separates a bad kind from a bad index, which the empty
    // reference from objectAt below could not do.
    if (countObjects(*f, kind) < 0) return ERR_BAD_KIND;
    const ObjectRef r = objectAt(*f, kind, wordItem(call, 2));
    if (!r) return ERR_INDEX_OUT_OF_RANGE;
    // Takes the name from whichever pointer is set. The last branch dereferences folder without a
    // test, which relies on the check of r above and on a reference holding one of these four
    // kinds.
    std::string name = r.wave     ? r.wave->name
                       : r.numVar ? r.numVar->name
                       : r.strVar ? r.strVar->name
                                  : r.folder->name();
    copyText(pointerItem<char>(call, 3), NAME_BUFFER_SIZE, name);
    storeValue(call, 4, r);
    return 0;
}

// The kind in item 1 is passed on unchecked; the result is whatever deleteObject returns. The
// move, rename and copy services below work the same way.
ZULResult killObject(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 2);
    if (!f) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    return deleteObject(*f, wordItem(call, 1), name);
}

ZULResult relocateObject(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 2);
    Folder* dest = folderItem(call, 3);
    if (!f || !dest) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    return moveObject(*f, wordItem(call, 1), name, *dest);
}

ZULResult renameAnObject(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 2);
    const char* newName = textItem(call, 3);
    if (!f) return ERR_NO_FOLDER;
    if (!name || !newName) return ERR_NAME_EXPECTED;
    return renameObject(*f, wordItem(call, 1), name, newName);
}

ZULResult duplicateObject(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 2);
    Folder* dest = folderItem(call, 3);
    const char* newName = textItem(call, 4);
    if (!f || !dest) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    // The new name is optional, while the source name is not. Any non-zero value in item 5 counts
    // as true.
    return copyObject(*f, wordItem(call, 1), name, *dest, newName ? newName : "",
                      wordItem(call, 5) != 0);
}

ZULResult findAnObject(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 1);
    if (!f) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    const ObjectRef r = findObject(*f, name);
    // The kind is stored even when nothing was found, so it is overwritten in both cases; the
    // value in item 3 is written only for a found object.
    if (auto* kind = pointerItem<int32_t>(call, 2)) *kind = r.kind;
    if (!r) return ERR_NO_OBJECT;
    storeValue(call, 3, r);
    return 0;
}

ZULResult clearFlags(CallbackCall&) {
    clearChangeFlags();
    return 0;
}

// The result is the count itself, not an error code.
ZULResult changes(CallbackCall&) {
    return changesCount();
}

ZULResult folderFlags(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    if (!f) return ERR_NO_FOLDER;
    // Only reads the flags; the folder keeps them.
    if (auto* out = pointerItem<int32_t>(call, 1)) *out = static_cast<int32_t>(f->changeFlags);
    return 0;
}

// The number is the callback code by which modules reach the handler. Codes and the item positions
// that each handler reads are fixed by the modules that call them; the function names are free to
// change.
VORN_SERVICE(100, pathText);
VORN_SERVICE(101, folderId);
VORN_SERVICE(105, rootFolder);
VORN_SERVICE(106, currentFolder);
VORN_SERVICE(107, setCurrentFolder);
VORN_SERVICE(108, findByPath);
VORN_SERVICE(109, fromId);
VORN_SERVICE(110, parentFolder);
VORN_SERVICE(111, countChildren);
VORN_SERVICE(112, childAt);
VORN_SERVICE(113, waveFolder);
VORN_SERVICE(114, makeFolder);
VORN_SERVICE(115, killFolder);
VORN_SERVICE(116, duplicateFolder);
VORN_SERVICE(117, relocateFolder);
VORN_SERVICE(118, renameAFolder);
VORN_SERVICE(119, countObjectsOf);
VORN_SERVICE(120, objectAtIndex);
VORN_SERVICE(121, killObject);
VORN_SERVICE(122, relocateObject);
VORN_SERVICE(123, renameAnObject);
VORN_SERVICE(125, clearFlags);
VORN_SERVICE(126, changes);
VORN_SERVICE(127, folderFlags);
VORN_SERVICE(128, duplicateObject);
VORN_SERVICE(159, findAnObject);

}  // namespace
}  // namespace vorn
