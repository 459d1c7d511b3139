/*
 * Keeps the host's data tree: folders that own waves, numeric variables, string variables and
 * child folders. One process-wide state holds the root, the current folder and the registries that
 * find a folder by pointer or ID and a wave by handle. Public functions check names, locks and use
 * first, change lists and indexes through one helper class, and then record a change on the
 * folder. Handles are disposed of explicitly, so an item that goes must be forgotten before its
 * owning list drops it. Kept copies let a wave's contents be put back later.
 */
#include "vorn/Data.h"

#include "hostsupport/NumberTypes.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include "Text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorn::data {
namespace {

// The key of a name in a folder's indexes.
std::string nameKey(const std::string& name) {
    // Uppercasing makes the lookup ignore case: "Wave0" and "WAVE0" both get the key "WAVE0", so a
    // folder's index can't hold both. The item itself keeps its spelling.
    return upper(name);
}

// The three overloads let the index code wrap an item without knowing its kind. Each sets one
// pointer beside the kind, and itemOf relies on that to tell the kinds apart.
ObjectRef refTo(Wave& w) {
    ObjectRef r;
    r.kind = KIND_WAVE;
    r.wave = &w;
    return r;
}

ObjectRef refTo(NumVar& v) {
    ObjectRef r;
    r.kind = KIND_NUMVAR;
    r.numVar = &v;
    return r;
}

ObjectRef refTo(StrVar& s) {
    ObjectRef r;
    r.kind = KIND_STRVAR;
    r.strVar = &s;
    return r;
}

// The item of type T that an index entry names; null for another kind's.
template <typename T>
T* itemOf(const ObjectRef& r) {
    // No check of the kind is needed: an entry for another kind leaves this pointer unset, so
    // asking for a Wave under a variable's name gives null.
    if constexpr (std::is_same_v<T, Wave>)
        return r.wave;
    else if constexpr (std::is_same_v<T, NumVar>)
        return r.numVar;
    else
        return r.strVar;
}

}  // namespace

// What changes a folder's lists and indexes, always both together: an item
// put in or taken out, a folder's or an object's new name, a folder's new
// parent.
class FolderContents {
public:
    // A folder of that name in no folder yet.
    static std::unique_ptr<Folder> make(const std::string& name) {
        // The folder gets no ID and no registry entry here. newFolder and state() add those for
        // folders of the tree; the holder of free waves has neither.
        auto f = std::make_unique<Folder>();
        f->name_ = name;
        return f;
    }

    // The item of type T that the folder holds under the name (ASCII case
    // aside); null when there is none, or when the name is another kind's.
    template <typename T>
    static T* find(const Folder& f, const std::string& name) {
        // Folders have an index of their own, so a folder and a wave in the same parent may share
        // a name.
        if constexpr (std::is_same_v<T, Folder>) {
            const auto it = f.folderNames_.find(nameKey(name));
            return it == f.folderNames_.end() ? nullptr : it->second;
        } else {
            const auto it = f.objectNames_.find(nameKey(name));
            return it == f.objectNames_.end() ? nullptr : itemOf<T>(it->second);
        }
    }

    // The wave, variable or string of that name; none when there is none.
    static ObjectRef findObject(const Folder& f, const std::string& name) {
        const auto it = f.objectNames_.find(nameKey(name));
        return it == f.objectNames_.end() ? ObjectRef{} : it->second;
    }

    // Puts the item at the end of the folder's list of its kind (the lists
    // keep the order of creation) and into the folder's index; a child
    // folder takes the folder as its parent, a wave as its folder.
    template <typename T>
    static T& adopt(Folder& f, std::unique_ptr<T> item) {
        // The reference is taken before the move, because item is null afterwards. The object's
        // address doesn't change, so pointers in the registries and indexes stay valid.
        T& added = *item;
        if constexpr (std::is_same_v<T, Folder>) added.parent_ = &f;
        if constexpr (std::is_same_v<T, Wave>) added.folder = &f;
        listOf<T>(f).push_back(std::move(item));
        addToIndex(f, added);
        return added;
    }

    // Takes the item out of the folder's list and index.
    template <typename T>
    static std::unique_ptr<T> release(Folder& f, T& item) {
        // The index entry goes first, while the item still has the name it was filed under. The
        // item must be in this folder's list, as the search result is used without a check. The
        // caller gets ownership; dropping the result destroys the item.
        removeFromIndex(f, item);
        auto& list = listOf<T>(f);
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &item; });
        std::unique_ptr<T> taken = std::move(*it);
        list.erase(it);
        return taken;
    }

    // Takes out, in one pass, every wave for which take says so, and hands
    // each to done before it goes. The number taken.
    template <typename Take, typename Done>
    static int32_t releaseWaves(Folder& f, Take take, Done done) {
        // The question is put for the whole list before anything is taken out, so no answer
        // depends on a half-changed folder.
        std::vector<char> taken(f.waves_.size(), 0);
        for (size_t i = 0; i < f.waves_.size(); ++i) taken[i] = take(*f.waves_[i]) ? 1 : 0;
        int32_t count = 0;
        size_t kept = 0;
        for (size_t i = 0; i < f.waves_.size(); ++i) {
            // Closes the gaps while keeping the order. With A, B, C, D and B, C taken, A stays and
            // D moves from slot 3 to slot 1, which destroys B there; kept ends at 2 and the resize
            // drops C and the emptied slot 3.
            if (!taken[i]) {
                if (kept != i) f.waves_[kept] = std::move(f.waves_[i]);
                ++kept;
                continue;
            }
            // The index still needs the wave's name, and done may dispose of its handles, so the
            // entry is removed before done is called. The Wave object itself lives until its slot
            // is overwritten or cut off.
            removeFromIndex(f, *f.waves_[i]);
            done(*f.waves_[i]);
            ++count;
        }
        f.waves_.resize(kept);
        return count;
    }

    // Gives an item a new name without moving it in its list. The old entry must go before the
    // name changes, since the key is computed from the name. The caller has to make sure the new
    // name is free, because the index doesn't replace an entry that is there.
    template <typename T>
    static void rename(Folder& f, T& item, const std::string& newName) {
        removeFromIndex(f, item);
        nameOf(item) = newName;
        addToIndex(f, item);
    }

    // Empties a folder that is not in the tree (the holder of free waves).
    static void clearWaves(Folder& f) {
        // List and index go together because the index points at the waves. No handles are
        // disposed of here: resetData calls forgetWave on them beforehand.
        f.waves_.clear();
        f.objectNames_.clear();
    }

private:
    // The list of a folder that holds the items of type T.
    template <typename T>
    static std::vector<std::unique_ptr<T>>& listOf(Folder& f) {
        if constexpr (std::is_same_v<T, Wave>)
            return f.waves_;
        else if constexpr (std::is_same_v<T, NumVar>)
            return f.numVars_;
        else if constexpr (std::is_same_v<T, StrVar>)
            return f.strVars_;
        else
            return f.children_;
    }

    // A folder keeps its name in a private member and the other kinds in a public one; this hides
    // the difference from rename and removeFromIndex.
    template <typename T>
    static std::string& nameOf(T& item) {
        if constexpr (std::is_same_v<T, Folder>)
            return item.name_;
        else
            return item.name;
    }

    // emplace leaves an existing entry alone. In the tree the callers check for a taken name
    // first; among free waves the earlier one of two with the same name keeps the entry.
    template <typename T>
    static void addToIndex(Folder& f, T& item) {
        if constexpr (std::is_same_v<T, Folder>)
            f.folderNames_.emplace(nameKey(item.name_), &item);
        else
            f.objectNames_.emplace(nameKey(item.name), refTo(item));
    }

    // Drops the item's entry, and only its own: free waves may share a
    // name, and the holder's index keeps the first of them.
    template <typename T>
    static void removeFromIndex(Folder& f, T& item) {
        // find answers with the item that owns the entry. If that is another one, this item was
        // never indexed and the entry must stay.
        const std::string key = nameKey(nameOf(item));
        if (find<T>(f, key) != &item) return;
        if constexpr (std::is_same_v<T, Folder>)
            f.folderNames_.erase(key);
        else
            f.objectNames_.erase(key);
    }
};

namespace {

// All the shared data of this module. The root owns the tree; the sets and maps hold plain
// pointers into it, so they must be updated whenever a folder or wave comes or goes.
struct State {
    std::unique_ptr<Folder> root;
    // Points into the tree and isn't null once state() has returned, since state() sets it
    // together with the root.
    Folder* current = nullptr;
    // The last ID given out. It is raised before use, so the root gets 1 and the next folder 2.
    int32_t nextId = 0;
    // Counts the calls of noteChange since the last clearChangeFlags or resetData.
    int32_t changes = 0;
    // The folders of the tree and those about to be adopted, for checking a pointer handed in from
    // outside without following it.
    std::unordered_set<const Folder*> folders;
    // Finds the Wave that belongs to a handle. Free waves are in here too, as addWave registers
    // both sorts.
    std::unordered_map<const void*, Wave*> waves;
    std::unordered_map<int32_t, Folder*> byId;
    // The header format for newly created or overwritten waves. A redimensioned wave keeps its own
    // format, and resetData leaves this setting as it is.
    int32_t newWaveFormat = WAVE_FORMAT_1;
    // Holds the free waves; not in the tree and not among the folders.
    std::unique_ptr<Folder> freeHolder = std::make_unique<Folder>();
};

State& state();

// A folder with a new ID, to be adopted by its parent.
std::unique_ptr<Folder> newFolder(const std::string& name) {
    // The registries are filled before adoption, so a folder made here must either be adopted or
    // be passed to forgetFolder. Deleted folders' IDs are not given out again until resetData
    // restarts the count.
    auto f = FolderContents::make(name);
    f->id = ++state().nextId;
    state().folders.insert(f.get());
    state().byId[f->id] = f.get();
    return f;
}

void forgetWave(Wave& w);

// Drops a folder and everything below it from the registries.
void forgetFolder(Folder& f) {
    // Goes depth first and disposes of handles, but leaves the folder objects and their lists in
    // place. The caller destroys them afterwards by dropping the owning pointer.
    for (auto& child : f.children()) forgetFolder(*child);
    for (auto& w : f.waves()) forgetWave(*w);
    for (auto& s : f.strVars()) memory::disposeHandle(s->text);
    state().folders.erase(&f);
    state().byId.erase(f.id);
    // A fallback so that current doesn't point at a folder that goes. deleteFolder has already
    // moved current to the parent by then, which is the nearer place.
    if (state().current == &f) state().current = state().root.get();
}

// Disposes of what the wave's block refers to, not of the block itself. Numeric data lie inside
// the block and need nothing here. The slots are set to null so that a later reader doesn't find a
// disposed handle.
void disposeWaveData(Wave& w) {
    if (!w.handle) return;
    if (waveNumType(w.handle) == NT_TEXT) {
        // A text wave holds one text handle per point.
        const int32_t n = wavePoints(w.handle);
        for (int32_t i = 0; i < n; ++i) {
            memory::disposeHandle(waveTextSlot(w.handle, i));
            setWaveTextSlot(w.handle, i, nullptr);
        }
    }
}

// Ends a wave's memory and its registry entry, while the Wave object stays for its list to drop.
// The order matters: the text handles are read from the block, and the handle is the registry key,
// so both steps come before the block is disposed of.
void forgetWave(Wave& w) {
    disposeWaveData(w);
    state().waves.erase(w.handle);
    memory::disposeHandle(w.handle);
    memory::disposeHandle(w.note);
    w.handle = nullptr;
    w.note = nullptr;
}

State& state() {
    // The State is created on first use and isn't deleted, so it can still be used while static
    // objects are being destroyed at exit.
    static State* s = [] {
        auto* st = new State;
        return st;
    }();
    // The root is made outside the one-time initializer so that resetData can drop it and get a
    // fresh one here. It can't be made with newFolder, which calls state() and would come back
    // here without end while the root is still missing.
    if (!s->root) {
        s->root = FolderContents::make("root");
        s->root->id = ++s->nextId;
        s->folders.insert(s->root.get());
        s->byId[s->root->id] = s->root.get();
        s->current = s->root.get();
    }
    return *s;
}

bool legalFor(int32_t kind, const std::string& name) {
    // Waves and folders may have liberal names; variables need standard ones.
    return (kind == KIND_WAVE || kind == KIND_FOLDER) ? isLiberalName(name) : isStandardName(name);
}

// Waves, variables and strings share one namespace in a folder.
bool objectNameTaken(Folder& f, const std::string& name) {
    return static_cast<bool>(FolderContents::findObject(f, name));
}

// A text wave whose data were copied bytewise shares its texts with the
// source: each point gets a copy of its own.
void ownCopiedTexts(WaveHandle h) {
    // Slots that are null stay null. Without this step, source and copy would hold the same
    // handles, and deleting one wave would dispose of the other's texts.
    if (waveNumType(h) != NT_TEXT) return;
    const int32_t n = wavePoints(h);
    for (int32_t i = 0; i < n; ++i) {
        if (TextHandle t = waveTextSlot(h, i))
            setWaveTextSlot(
                h, i, memory::handleFromBytes(*t, static_cast<size_t>(memory::handleSize(t))));
    }
}

// Copies the whole block, header and data, byte by byte, and then gives a text wave its own texts.
// Null when the block can't be had.
WaveHandle copyWaveHandle(WaveHandle h) {
    const int32_t size = memory::handleSize(h);
    WaveHandle copy = memory::handleFromBytes(*h, static_cast<size_t>(size));
    if (copy) ownCopiedTexts(copy);
    return copy;
}

// Makes an independent copy that is registered by handle but in no folder yet; the caller must
// adopt it, which also sets its folder. Null when the data can't be copied.
std::unique_ptr<Wave> cloneWave(const Wave& w, const std::string& name) {
    // The member copy brings units and dimension texts along, but also the source's handle and
    // note pointers. Both are replaced below, since each wave disposes of its own.
    auto copy = std::make_unique<Wave>(w);
    copy->name = name;
    copy->locked = false;
    copy->useCount = 0;
    copy->handle = copyWaveHandle(w.handle);
    if (!copy->handle) return nullptr;
    if (w.note)
        copy->note =
            memory::handleFromBytes(*w.note, static_cast<size_t>(memory::handleSize(w.note)));
    // The lock is recorded twice, in the Wave and in the header's state word. The header was
    // copied from the source, so its lock bit has to be cleared as well.
    setWaveStateWord(copy->handle, waveStateWord(copy->handle) & ~WAVE_STATE_LOCKED);
    state().waves[copy->handle] = copy.get();
    return copy;
}

// Copies a wave onto another one that keeps its handle, as Make/O keeps it:
// whatever holds the destination (a module's plot, a host window) sees the
// new contents. The destination takes the source's type, sizes, scaling,
// data, units, texts and note.
int32_t overwriteWave(Wave& dest, const Wave& src) {
    // The two waves must be different: the destination's texts are disposed of before the source
    // is read. copyObject returns early when they are the same.
    if (dest.locked) return ERR_OBJECT_IN_USE;
    const WaveHandle from = src.handle;
    const WaveHandle h = dest.handle;
    disposeWaveData(dest);
    if (int32_t err = shapeWave(h, waveNumType(from), waveDimSizes(from), waveFormat(from)))
        return err;
    for (int32_t d = 0; d < 4; ++d) {
        double delta = 1, offset = 0;
        waveDimScale(from, d, delta, offset);
        setWaveDimScale(h, d, delta, offset);
    }
    double fs1 = 0, fs2 = 0;
    if (waveFullScale(from, fs1, fs2)) setWaveFullScale(h, fs1, fs2);
    setWaveStateWord(h, waveStateWord(from) & ~WAVE_STATE_LOCKED);
    // The shapes are equal by now, so the source's size holds for both. The factors are widened
    // before multiplying: 300 million points of 8 bytes make 2,400,000,000 bytes, more than 32
    // signed bits can hold.
    std::memcpy(waveData(h), waveData(from),
                static_cast<size_t>(wavePoints(from)) *
                    static_cast<size_t>(waveElementSize(waveNumType(from))));
    // Until this call a text wave's slots hold the source's own handles, so it must come before
    // anything that could dispose of either wave's texts.
    ownCopiedTexts(h);
    dest.units = src.units;
    dest.dimTexts = src.dimTexts;
    setWaveNote(dest, src.note ? memory::handleFromBytes(
                                     *src.note, static_cast<size_t>(memory::handleSize(src.note)))
                               : nullptr);
    noteWaveModified(dest);
    return 0;
}

// Builds the copy from the bottom up, outside the tree, and returns it for the caller to adopt.
// The subfolders get new IDs through newFolder, and waves and strings get handles of their own.
std::unique_ptr<Folder> cloneFolder(const Folder& src, const std::string& name) {
    auto f = newFolder(name);
    for (const auto& w : src.waves()) {
        auto c = cloneWave(*w, w->name);
        if (c) FolderContents::adopt(*f, std::move(c));
    }
    for (const auto& v : src.numVars()) FolderContents::adopt(*f, std::make_unique<NumVar>(*v));
    for (const auto& s : src.strVars()) {
        auto c = std::make_unique<StrVar>();
        c->name = s->name;
        c->text =
            memory::handleFromBytes(*s->text, static_cast<size_t>(memory::handleSize(s->text)));
        FolderContents::adopt(*f, std::move(c));
    }
    for (const auto& child : src.children())
        FolderContents::adopt(*f, cloneFolder(*child, child->name()));
    return f;
}

}  // namespace

// The sizes are compared first, so one index serves both strings in the loop.
bool namesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// A name that needs no quotes: an ASCII letter, then letters, digits or underscores, at most
// MAX_NAME bytes. "a_1" passes; "1a" and "_a" don't. Explicit ranges keep the answer independent
// of the locale.
bool isStandardName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// Refuses the characters that paths and quoting depend on, and control characters. The cast to
// unsigned matters: where char is signed, bytes from 0x80 up would be negative and count as below
// 0x20.
bool isLiberalName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '"' || c == '\'' || c == ':' || c == ';' ||
               static_cast<unsigned char>(c) < 0x20;
    });
}

// No escaping is needed, because a liberal name can't contain a single quote. "my data" becomes
// 'my data', and "data1" stays as it is.
std::string quotedName(const std::string& name) {
    return isStandardName(name) ? name : "'" + name + "'";
}

Folder& root() {
    return *state().root;
}

Folder& current() {
    return *state().current;
}

// Takes the folder without a check, so it must belong to the tree; a pointer from outside goes
// through validFolder first.
void setCurrent(Folder& f) {
    state().current = &f;
}

// The pointer is compared with the registered ones and not followed, so it may be null or point to
// a folder that is gone. The holder of free waves isn't registered and gives null.
Folder* validFolder(const void* reference) {
    auto* f = static_cast<const Folder*>(reference);
    return state().folders.count(f) ? const_cast<Folder*>(f) : nullptr;
}

Folder* folderFromId(int32_t id) {
    auto it = state().byId.find(id);
    return it == state().byId.end() ? nullptr : it->second;
}

// Mode 0 gives the bare name without quotes, mode 3 a full path with a colon at its end, other
// modes the full path without it. The path is built from the folder upwards: "my data" in folder a
// under the root gives root:a:'my data'. The root's own name isn't quoted.
std::string folderPath(const Folder& f, int mode) {
    if (mode == 0) return f.name();
    std::string path;
    for (const Folder* p = &f; p; p = p->parent()) {
        const std::string part = p->parent() ? quotedName(p->name()) : p->name();
        path = path.empty() ? part : part + ":" + path;
    }
    return mode == 3 ? path + ":" : path;
}

// A folder counts as its own ancestor. The checks against moving or copying a folder into itself
// depend on this, and so does deleteFolder when the current folder is the one to go.
bool isAncestorOf(const Folder& ancestor, const Folder& f) {
    for (const Folder* p = &f; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

Folder* childFolder(Folder& f, const std::string& name) {
    return FolderContents::find<Folder>(f, name);
}

// An empty step climbs to the parent, which is null at the root. "root" has its special meaning
// only as the first step of an absolute path; elsewhere it is looked up like any other child.
Folder* folderPathStep(Folder& f, const std::string& step, bool firstOfAbsolute) {
    if (step.empty()) return f.parent();
    if (firstOfAbsolute && namesEqual(step, "root")) return &root();
    return childFolder(f, step);
}

// Walks a path from start and gives null with a code in error when it can't. "root:a" begins at
// the root, while "a:b" and ":a:b" both begin at start. An empty path and ":" both give start
// itself.
Folder* findFolderByPath(Folder& start, const std::string& path, int32_t* error) {
    auto fail = [&](int32_t code) -> Folder* {
        if (error) *error = code;
        return nullptr;
    };
    if (path.size() > MAX_PATH_TEXT) return fail(ERR_PATH_TOO_LONG);
    // Split at colons outside quotes.
    std::vector<std::string> parts;
    // Quotes are dropped while splitting, so the parts can be looked up as plain names. A colon
    // inside quotes doesn't split the path; lookups just fail there, as no legal name has one.
    std::string part;
    bool quoted = false;
    for (char c : path) {
        if (c == '\'') {
            quoted = !quoted;
        } else if (c == ':' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (quoted) return fail(ERR_BAD_NAME);
    parts.push_back(part);

    Folder* f = &start;
    // A leading colon only says "relative"; "::" climbs to the parent; a
    // trailing colon names the folder.
    const bool relative = !path.empty() && path[0] == ':';
    // For "::a" the parts are "", "", "a". The leading colon makes the walk begin at part 1, which
    // is empty and climbs to the parent, and then a is looked up. In "a:" the last part is empty
    // and ends the walk at a.
    for (size_t i = relative ? 1 : 0; i < parts.size(); ++i) {
        if (parts[i].empty() && i + 1 == parts.size()) break;
        f = folderPathStep(*f, parts[i], !relative && i == 0);
        if (!f) return fail(ERR_NO_FOLDER);
    }
    if (error) *error = 0;
    return f;
}

// When the name is taken, made still gets the existing folder along with the error, so a caller
// may go on with that one.
int32_t createFolder(Folder& parent, const std::string& name, Folder** made) {
    if (made) *made = nullptr;
    if (!isLiberalName(name)) return ERR_BAD_NAME;
    if (Folder* existing = FolderContents::find<Folder>(parent, name)) {
        if (made) *made = existing;
        return ERR_FOLDER_NAME_TAKEN;
    }
    Folder& added = FolderContents::adopt(parent, newFolder(name));
    if (made) *made = &added;
    noteChange(parent, CHANGE_FOLDERS);
    return 0;
}

// A wave is in use when it is locked, when its use count is above 0, or when a module reports
// using its handle. Deleting is refused then.
bool waveInUse(const Wave& w) {
    return w.locked || w.useCount > 0 || ZulModule::anyModuleUsesWave(w.handle);
}

// One wave in use anywhere below makes the whole folder count as in use.
bool folderInUse(const Folder& f) {
    for (const auto& w : f.waves())
        if (waveInUse(*w)) return true;
    for (const auto& child : f.children())
        if (folderInUse(*child)) return true;
    return false;
}

// Checks everything before changing anything, so a refusal leaves the tree as it was. After
// success f and all below it are destroyed, and the caller's reference must not be used again.
int32_t deleteFolder(Folder& f) {
    if (!f.parent()) return ERR_ROOT_FOLDER;
    if (folderInUse(f)) return ERR_OBJECT_IN_USE;
    Folder& parent = *f.parent();
    // Has to come before forgetFolder, which would send a current folder that goes to the root
    // rather than to the parent.
    if (isAncestorOf(f, current())) setCurrent(parent);
    forgetFolder(f);
    FolderContents::release(parent, f);
    noteChange(parent, CHANGE_FOLDERS);
    return 0;
}

// An empty newName keeps the source's name.
int32_t copyFolder(Folder& source, Folder& parent, const std::string& newName) {
    const std::string name = newName.empty() ? source.name() : newName;
    if (!isLiberalName(name)) return ERR_BAD_NAME;
    if (FolderContents::find<Folder>(parent, name)) return ERR_FOLDER_NAME_TAKEN;
    // Copying a folder into itself or below itself is refused: the copy would be put inside the
    // very tree it was made from.
    if (isAncestorOf(source, parent)) return ERR_FOLDER_INTO_ITSELF;
    FolderContents::adopt(parent, cloneFolder(source, name));
    noteChange(parent, CHANGE_FOLDERS);
    return 0;
}

// The Folder object moves as it is, so its ID, its address and the registries stay valid, as do
// those of everything below it.
int32_t moveFolder(Folder& f, Folder& newParent) {
    if (!f.parent()) return ERR_ROOT_FOLDER;
    if (isAncestorOf(f, newParent)) return ERR_FOLDER_INTO_ITSELF;
    // Must come before the name check, which would otherwise find the folder itself and call the
    // name taken.
    if (f.parent() == &newParent) return 0;
    if (FolderContents::find<Folder>(newParent, f.name())) return ERR_FOLDER_NAME_TAKEN;
    Folder& oldParent = *f.parent();
    std::unique_ptr<Folder> moving = FolderContents::release(oldParent, f);
    FolderContents::adopt(newParent, std::move(moving));
    noteChange(oldParent, CHANGE_FOLDERS);
    noteChange(newParent, CHANGE_FOLDERS);
    return 0;
}

int32_t renameFolder(Folder& f, const std::string& newName) {
    if (!f.parent()) return ERR_ROOT_FOLDER;
    if (!isLiberalName(newName)) return ERR_BAD_NAME;
    Folder* same = FolderContents::find<Folder>(*f.parent(), newName);
    // Finding the folder itself is no conflict. That lets a rename change the case alone, as from
    // "data" to "Data".
    if (same && same != &f) return ERR_FOLDER_NAME_TAKEN;
    FolderContents::rename(*f.parent(), f, newName);
    noteChange(*f.parent(), CHANGE_NAMES);
    return 0;
}

// Looks among waves, variables and strings first and takes a folder only when none of them has the
// name. Code that wants the folder must ask for folders directly, as the functions below do.
ObjectRef findObject(Folder& f, const std::string& name) {
    if (const ObjectRef r = FolderContents::findObject(f, name)) return r;
    ObjectRef r;
    if ((r.folder = FolderContents::find<Folder>(f, name))) r.kind = KIND_FOLDER;
    return r;
}

// An unknown kind gives -1, and objectAt relies on this: an index from 0 up is never below -1, so
// the index check there also refuses unknown kinds.
int32_t countObjects(const Folder& f, int32_t kind) {
    switch (kind) {
        case KIND_WAVE: return static_cast<int32_t>(f.waves().size());
        case KIND_NUMVAR: return static_cast<int32_t>(f.numVars().size());
        case KIND_STRVAR: return static_cast<int32_t>(f.strVars().size());
        case KIND_FOLDER: return static_cast<int32_t>(f.children().size());
        default: return -1;
    }
}

ObjectRef objectAt(Folder& f, int32_t kind, int32_t index) {
    ObjectRef r;
    if (index < 0 || index >= countObjects(f, kind)) return r;
    const auto i = static_cast<size_t>(index);
    r.kind = kind;
    switch (kind) {
        case KIND_WAVE: r.wave = f.waves()[i].get(); break;
        case KIND_NUMVAR: r.numVar = f.numVars()[i].get(); break;
        case KIND_STRVAR: r.strVar = f.strVars()[i].get(); break;
        case KIND_FOLDER: r.folder = f.children()[i].get(); break;
        default: r.kind = 0;
    }
    return r;
}

// Answers 0 when the deletion may go ahead and the error code otherwise, without changing
// anything. The root can't be reached here, as folders are looked up among the children of f.
int32_t objectDeletionRefused(Folder& f, int32_t kind, const std::string& name) {
    switch (kind) {
        case KIND_WAVE: {
            const Wave* w = FolderContents::find<Wave>(f, name);
            return !w ? ERR_NO_WAVE : waveInUse(*w) ? ERR_OBJECT_IN_USE : 0;
        }
        case KIND_NUMVAR: return FolderContents::find<NumVar>(f, name) ? 0 : ERR_NO_NUMVAR;
        case KIND_STRVAR: return FolderContents::find<StrVar>(f, name) ? 0 : ERR_NO_STRVAR;
        case KIND_FOLDER: {
            const Folder* child = FolderContents::find<Folder>(f, name);
            return !child ? ERR_NO_FOLDER : folderInUse(*child) ? ERR_OBJECT_IN_USE : 0;
        }
        default: return ERR_BAD_KIND;
    }
}

int32_t deleteObject(Folder& f, int32_t kind, const std::string& name) {
    if (int32_t err = objectDeletionRefused(f, kind, name)) return err;
    // Waves and folders return straight from their own delete functions, which record the change
    // themselves. Variables and strings leave the switch for the noteChange below it.
    switch (kind) {
        case KIND_WAVE: {
            Wave* w = FolderContents::find<Wave>(f, name);
            return w ? deleteWave(*w) : ERR_NO_WAVE;
        }
        case KIND_NUMVAR: {
            NumVar* v = FolderContents::find<NumVar>(f, name);
            if (!v) return ERR_NO_NUMVAR;
            FolderContents::release(f, *v);
            break;
        }
        case KIND_STRVAR: {
            StrVar* s = FolderContents::find<StrVar>(f, name);
            if (!s) return ERR_NO_STRVAR;
            // The released StrVar lives until the end of this statement, so its text handle can
            // still be read and disposed of.
            memory::disposeHandle(FolderContents::release(f, *s)->text);
            break;
        }
        case KIND_FOLDER: {
            Folder* child = FolderContents::find<Folder>(f, name);
            return child ? deleteFolder(*child) : ERR_NO_FOLDER;
        }
        default: return ERR_BAD_KIND;
    }
    noteChange(f, CHANGE_OBJECTS);
    return 0;
}

int32_t moveObject(Folder& f, int32_t kind, const std::string& name, Folder& dest) {
    if (kind == KIND_FOLDER) {
        Folder* child = FolderContents::find<Folder>(f, name);
        return child ? moveFolder(*child, dest) : ERR_NO_FOLDER;
    }
    const ObjectRef found = findObject(f, name);
    if (found.kind != kind) return kind == KIND_WAVE ? ERR_NO_WAVE : ERR_NO_OBJECT;
    // Comes before the name check, since in the same folder the object would be found as its own
    // conflict.
    if (&f == &dest) return 0;
    if (objectNameTaken(dest, name)) return ERR_NAME_IN_USE;
    switch (kind) {
        case KIND_WAVE: {
            // A lock stops the move, but mere use doesn't: the Wave object and its handle stay the
            // same, and only the owning folder changes.
            if (found.wave->locked) return ERR_OBJECT_IN_USE;
            FolderContents::adopt(dest, FolderContents::release(f, *found.wave));
            break;
        }
        case KIND_NUMVAR:
            FolderContents::adopt(dest, FolderContents::release(f, *found.numVar));
            break;
        case KIND_STRVAR:
            FolderContents::adopt(dest, FolderContents::release(f, *found.strVar));
            break;
        default: return ERR_BAD_KIND;
    }
    noteChange(f, CHANGE_OBJECTS);
    noteChange(dest, CHANGE_OBJECTS);
    return 0;
}

int32_t renameObject(Folder& f, int32_t kind, const std::string& name, const std::string& newName) {
    if (kind == KIND_FOLDER) {
        Folder* child = FolderContents::find<Folder>(f, name);
        return child ? renameFolder(*child, newName) : ERR_NO_FOLDER;
    }
    const ObjectRef found = findObject(f, name);
    if (found.kind != kind) return kind == KIND_WAVE ? ERR_NO_WAVE : ERR_NO_OBJECT;
    if (!legalFor(kind, newName)) return ERR_BAD_NAME;
    const ObjectRef other = findObject(f, newName);
    // A folder of the new name is no conflict, as folders have names of their own. The pointers
    // tell whether the entry found is the object itself, in which case only the case of the name
    // changes.
    if (other && other.kind != KIND_FOLDER &&
        !(other.wave == found.wave && other.numVar == found.numVar && other.strVar == found.strVar))
        return ERR_NAME_IN_USE;
    switch (kind) {
        case KIND_WAVE: FolderContents::rename(f, *found.wave, newName); break;
        case KIND_NUMVAR: FolderContents::rename(f, *found.numVar, newName); break;
        case KIND_STRVAR: FolderContents::rename(f, *found.strVar, newName); break;
        default: return ERR_BAD_KIND;
    }
    noteChange(f, CHANGE_NAMES);
    return 0;
}

int32_t copyObject(Folder& f, int32_t kind, const std::string& name, Folder& dest,
                   const std::string& newName, bool overwrite) {
    const std::string target = newName.empty() ? name : newName;
    if (kind == KIND_FOLDER) {
        Folder* child = FolderContents::find<Folder>(f, name);
        if (!child) return ERR_NO_FOLDER;
        if (overwrite) {
            if (Folder* old = FolderContents::find<Folder>(dest, target)) {
                if (old == child || isAncestorOf(*old, dest)) return ERR_FOLDER_INTO_ITSELF;
                if (int32_t err = deleteFolder(*old)) return err;
            }
        }
        return copyFolder(*child, dest, target);
    }
    const ObjectRef found = findObject(f, name);
    if (found.kind != kind) return kind == KIND_WAVE ? ERR_NO_WAVE : ERR_NO_OBJECT;
    if (!legalFor(kind, target)) return ERR_BAD_NAME;
    const ObjectRef existing = findObject(dest, target);
    if (existing && existing.kind != KIND_FOLDER) {
        if (!overwrite || existing.kind != kind) return ERR_NAME_IN_USE;
        if (existing.wave == found.wave && existing.numVar == found.numVar &&
            existing.strVar == found.strVar)
            return 0;  // copying an object onto itself changes nothing
        // An existing wave is overwritten in place so that its handle survives. Variables and
        // strings are deleted instead and made anew below.
        if (kind == KIND_WAVE) return overwriteWave(*existing.wave, *found.wave);
        if (int32_t err = deleteObject(dest, kind, target)) return err;
    }
    switch (kind) {
        case KIND_WAVE: {
            auto c = cloneWave(*found.wave, target);
            if (!c) return VORN_ERR_NOMEM;
            FolderContents::adopt(dest, std::move(c));
            break;
        }
        case KIND_NUMVAR: {
            auto c = std::make_unique<NumVar>(*found.numVar);
            c->name = target;
            FolderContents::adopt(dest, std::move(c));
            break;
        }
        case KIND_STRVAR: {
            auto c = std::make_unique<StrVar>();
            c->name = target;
            c->text = memory::handleFromBytes(
                *found.strVar->text, static_cast<size_t>(memory::handleSize(found.strVar->text)));
            if (!c->text) return VORN_ERR_NOMEM;
            FolderContents::adopt(dest, std::move(c));
            break;
        }
        default: return ERR_BAD_KIND;
    }
    noteChange(dest, CHANGE_OBJECTS);
    return 0;
}

bool nameConflict(Folder& f, int32_t kind, const std::string& name) {
    if (ZulModule::knowsCommandOrFunction(name)) return true;
    // Folders have a name space of their own: a folder's name is taken only
    // by another folder.
    if (kind == KIND_FOLDER) return FolderContents::find<Folder>(f, name) != nullptr;
    // Waves, variables and strings share one: any of them holds the name,
    // also one of the asked kind, as a move or a new object would find it.
    return objectNameTaken(f, name);
}

NumVar* findNumVar(Folder& f, const std::string& name) {
    return FolderContents::find<NumVar>(f, name);
}

StrVar* findStrVar(Folder& f, const std::string& name) {
    return FolderContents::find<StrVar>(f, name);
}

int32_t createNumVar(Folder& f, const std::string& name, bool complex, NumVar** made) {
    if (made) *made = nullptr;
    if (!isStandardName(name)) return ERR_BAD_NAME;
    // Has to come before the check for taken names, which would also find this variable. A real
    // variable may become complex this way, but a complex one doesn't go back to real.
    if (NumVar* v = FolderContents::find<NumVar>(f, name)) {
        // Declaring an existing variable again keeps it (and its value).
        if (made) *made = v;
        v->complex = v->complex || complex;
        return 0;
    }
    if (objectNameTaken(f, name) || ZulModule::knowsCommandOrFunction(name)) return ERR_NAME_IN_USE;
    auto v = std::make_unique<NumVar>();
    v->name = name;
    v->complex = complex;
    if (made) *made = v.get();
    FolderContents::adopt(f, std::move(v));
    noteChange(f, CHANGE_OBJECTS);
    return 0;
}

int32_t createStrVar(Folder& f, const std::string& name, StrVar** made) {
    if (made) *made = nullptr;
    if (!isStandardName(name)) return ERR_BAD_NAME;
    if (StrVar* v = FolderContents::find<StrVar>(f, name)) {
        if (made) *made = v;
        return 0;
    }
    if (objectNameTaken(f, name) || ZulModule::knowsCommandOrFunction(name)) return ERR_NAME_IN_USE;
    auto v = std::make_unique<StrVar>();
    v->name = name;
    // A string variable has a text handle from the start, even when empty, because the copying
    // code reads through it without a check for null.
    v->text = memory::newHandle(0);
    if (!v->text) return VORN_ERR_NOMEM;
    if (made) *made = v.get();
    FolderContents::adopt(f, std::move(v));
    noteChange(f, CHANGE_OBJECTS);
    return 0;
}

void setStrVarText(StrVar& v, const std::string& text) {
    // The bytes are copied only after the handle has been resized without an error; otherwise they
    // could run past the end of the old block.
    memory::setHandleSize(v.text, static_cast<int32_t>(text.size()));
    if (memory::lastError() == 0 && !text.empty()) std::memcpy(*v.text, text.data(), text.size());
}

std::string strVarText(const StrVar& v) {
    return memory::handleText(v.text);
}

Wave* findWave(Folder& f, const std::string& name) {
    return FolderContents::find<Wave>(f, name);
}

// The handle serves as a key and isn't followed, so an unknown one simply gives null.
Wave* waveFromHandle(const void* handle) {
    auto it = state().waves.find(handle);
    return it == state().waves.end() ? nullptr : it->second;
}

namespace {

// A new wave of the type and sizes at the end of the folder's waves.
int32_t addWave(Folder& f, const std::string& name, int32_t numType,
                const std::array<int32_t, 4>& sizes, Wave** made) {
    // Name and type are checked by the callers. This doesn't record a change: createWave does so
    // itself, and createFreeWave doesn't because its waves are outside the tree.
    for (int32_t s : sizes)
        if (s < 0) return ERR_BAD_SIZES;
    // Starts with a block for the header alone, which shapeWave then gives its type, sizes and
    // data.
    WaveHandle h = memory::newHandle(WAVE_HEADER_SIZE);
    if (!h) return VORN_ERR_NOMEM;
    if (int32_t err = shapeWave(h, numType, sizes, state().newWaveFormat)) {
        memory::disposeHandle(h);
        return err;
    }
    auto w = std::make_unique<Wave>();
    w->name = name;
    w->handle = h;
    state().waves[h] = w.get();
    if (made) *made = w.get();
    FolderContents::adopt(f, std::move(w));
    return 0;
}

}  // namespace

int32_t createWave(Folder& f, const std::string& name, int32_t numType,
                   const std::array<int32_t, 4>& sizes, bool overwrite, Wave** made) {
    if (made) *made = nullptr;
    if (!isLiberalName(name)) return ERR_BAD_NAME;
    const int32_t elementSize = waveElementSize(numType);
    if (elementSize == 0) return WAVE_ERR_BAD_TYPE;
    // Overwriting keeps the Wave and its handle, so whoever holds them sees the new shape. Units,
    // dimension texts and note are dropped.
    if (Wave* existing = FolderContents::find<Wave>(f, name)) {
        if (!overwrite) return ERR_DEST_EXISTS;
        if (existing->locked) return ERR_OBJECT_IN_USE;
        for (int32_t s : sizes)
            if (s < 0) return ERR_BAD_SIZES;
        // The texts of a text wave go only once the new shape is made: a
        // shape refused (too big, no memory) leaves the wave as it was.
        std::vector<TextHandle> texts;
        if (waveNumType(existing->handle) == NT_TEXT) {
            for (int32_t i = 0; i < wavePoints(existing->handle); ++i)
                texts.push_back(waveTextSlot(existing->handle, i));
        }
        if (int32_t err = shapeWave(existing->handle, numType, sizes, state().newWaveFormat))
            return err;
        for (TextHandle t : texts) memory::disposeHandle(t);
        existing->units = {};
        existing->dimTexts = {};
        setWaveNote(*existing, nullptr);
        noteWaveModified(*existing);
        if (made) *made = existing;
        return 0;
    }
    if (objectNameTaken(f, name) || ZulModule::knowsCommandOrFunction(name)) return ERR_NAME_IN_USE;
    if (int32_t err = addWave(f, name, numType, sizes, made)) return err;
    noteChange(f, CHANGE_OBJECTS);
    return 0;
}

int32_t deleteWave(Wave& w) {
    if (waveInUse(w)) return ERR_OBJECT_IN_USE;
    Folder& f = *w.folder;
    // Asked now because the release below destroys the wave and leaves the reference without an
    // object.
    const bool free = isFreeWave(w);
    forgetWave(w);
    FolderContents::release(f, w);
    // A free wave is no part of the experiment: its end changes nothing there.
    if (!free) noteChange(f, CHANGE_OBJECTS);
    return 0;
}

// Waves directly in this folder are considered, not those of its subfolders. However many go, one
// change is recorded, and none when nothing was taken.
int32_t deleteUnusedWaves(Folder& f) {
    const int32_t killed = FolderContents::releaseWaves(
        f, [](const Wave& w) { return !waveInUse(w); }, [](Wave& w) { forgetWave(w); });
    if (killed > 0) noteChange(f, CHANGE_OBJECTS);
    return killed;
}

// The wave goes to the holder outside the tree. Taken names aren't checked there, so several free
// waves may share one; they are told apart by their handles.
int32_t createFreeWave(const std::string& name, int32_t numType,
                       const std::array<int32_t, 4>& sizes, Wave** made) {
    if (made) *made = nullptr;
    if (!isLiberalName(name)) return ERR_BAD_NAME;
    if (waveElementSize(numType) == 0) return WAVE_ERR_BAD_TYPE;
    return addWave(*state().freeHolder, name, numType, sizes, made);
}

bool isFreeWave(const Wave& w) {
    return w.folder == state().freeHolder.get();
}

int32_t freeWaves() {
    return static_cast<int32_t>(state().freeHolder->waves().size());
}

void noteWaveModified(Wave& w) {
    bumpWaveStamps(w.handle);
    noteChange(*w.folder, CHANGE_VALUES);
}

// Changes type and sizes under the same handle; a numType of -1 keeps the type. With keepData the
// first points are kept in storage order, as many as both the old and the new shape have.
int32_t redimensionWave(Wave& w, int32_t numType, const std::array<int32_t, 4>& sizes,
                        bool keepData) {
    if (w.locked) return ERR_WAVE_LOCKED;
    WaveHandle h = w.handle;
    const int32_t oldType = waveNumType(h);
    if (numType == -1) numType = oldType;
    if (waveElementSize(numType) == 0) return WAVE_ERR_BAD_TYPE;
    for (int32_t s : sizes)
        if (s < 0) return ERR_BAD_SIZES;

    // Numeric data that keep their type (or are not kept at all) under a
    // header of the same size stay where they are: the block is resized at
    // most once and only the header is written anew. Anything else is
    // converted from a copy of the old data.
    const int32_t oldPoints = wavePoints(h);
    const int64_t oldBytes = static_cast<int64_t>(oldPoints) * waveElementSize(oldType);
    // The three conditions mean that old bytes can be used as they are or not at all, and that the
    // data begin at the same offset after the header as before.
    const bool inPlace = isNumericWaveType(oldType) && (numType == oldType || !keepData) &&
                         waveHeaderSize(shapedFormat(waveFormat(h), sizes)) == waveDataOffset(h);
    std::vector<char> oldData;
    if (!inPlace) oldData.assign(waveData(h), waveData(h) + oldBytes);

    // What survives the reshape besides the data: the scaling, the full
    // scale and the state word.
    std::array<double, 4> deltas{}, offsets{};
    for (int32_t d = 0; d < 4; ++d)
        waveDimScale(h, d, deltas[static_cast<size_t>(d)], offsets[static_cast<size_t>(d)]);
    double fs1 = 0, fs2 = 0;
    const bool fullScale = waveFullScale(h, fs1, fs2);
    const int32_t stateWord = waveStateWord(h);

    const int64_t keptInPlace = inPlace && keepData ? oldBytes : 0;
    // No text handle has been disposed of up to here, so an error can return at once.
    if (int32_t err = shapeWave(h, numType, sizes, waveFormat(h), keptInPlace)) return err;

    for (int32_t d = 0; d < 4; ++d)
        setWaveDimScale(h, d, deltas[static_cast<size_t>(d)], offsets[static_cast<size_t>(d)]);
    if (fullScale) setWaveFullScale(h, fs1, fs2);
    setWaveStateWord(h, stateWord);

    const int32_t newPoints = wavePoints(h);
    const int64_t kept = keepData ? std::min(oldPoints, newPoints) : 0;
    // Kept texts change hands without being copied: the same handle goes into the new slot. From 5
    // points to 3, handles 0 to 2 move over and 3 and 4 are disposed of. When the new type isn't
    // text, all of them go.
    if (!inPlace && oldType == 0) {
        for (int64_t i = 0; i < oldPoints; ++i) {
            TextHandle t;
            std::memcpy(&t, oldData.data() + i * static_cast<int64_t>(sizeof t), sizeof t);
            if (numType == 0 && i < kept)
                setWaveTextSlot(h, i, t);
            else
                memory::disposeHandle(t);
        }
    } else if (!inPlace && isNumericWaveType(oldType) && isNumericWaveType(numType)) {
        const bool oldComplex = (oldType & NT_CMPLX) != 0, newComplex = (numType & NT_CMPLX) != 0;
        // A complex point is two values, the real part at 2*i and the imaginary one at 2*i + 1, so
        // point 3 is at 6 and 7. Going from complex to real keeps the real part; from real to
        // complex only the real part is written.
        for (int64_t i = 0; i < kept; ++i) {
            const double re = readWaveValue(oldType & ~1, oldData.data(), oldComplex ? 2 * i : i);
            writeWaveValue(numType & ~NT_CMPLX, waveData(h), newComplex ? 2 * i : i, re);
            if (newComplex && oldComplex)
                writeWaveValue(numType & ~NT_CMPLX, waveData(h), 2 * i + 1,
                               readWaveValue(oldType & ~1, oldData.data(), 2 * i + 1));
        }
    }
    // Texts of elements that no longer exist go.
    const auto newSizes = waveDimSizes(h);
    // Texts are keyed by element index. When a dimension shrinks from 5 to 3, those for 3 and 4
    // go; when it shrinks to 0, clearing the map also removes any negative key, which the loop
    // leaves.
    for (size_t d = 0; d < 4; ++d) {
        auto& texts = w.dimTexts[d];
        for (auto it = texts.begin(); it != texts.end();)
            it = it->first >= newSizes[d] ? texts.erase(it) : std::next(it);
        if (newSizes[d] == 0) texts.clear();
    }
    noteChange(*w.folder, CHANGE_VALUES);
    return 0;
}

namespace {

// Memory of a kept block that is no longer needed, for the next one. Taking
// new memory for a block of megabytes costs far more than copying into
// memory at hand; a block above the limit is given back at once.
std::vector<char>& spareBlock() {
    static std::vector<char> spare;
    return spare;
}
// 64 shifted left by 20 bits is 67,108,864 bytes, that is 64 MiB.
constexpr size_t kSpareBlockLimit = size_t{64} << 20;

}  // namespace

KeptWave::~KeptWave() {
    // The spare is replaced only by a larger block within the limit, so it grows towards the
    // largest copy in use. A block that isn't taken over is freed with the KeptWave.
    std::vector<char>& spare = spareBlock();
    if (block.capacity() > spare.capacity() && block.capacity() <= kSpareBlockLimit)
        spare = std::move(block);
}

// Copies a wave's contents so that restoreWave can put them back. It expects a fresh KeptWave,
// because texts are added to its list and not replaced.
int32_t keepWave(const Wave& w, KeptWave& kept) {
    const WaveHandle h = w.handle;
    const auto size = static_cast<size_t>(memory::handleSize(h));
    // Asked before anything is copied, so a refusal here leaves kept and the spare block
    // untouched.
    if (memory::newPtrFails(size)) return VORN_ERR_NOMEM;
    // A copy as large as the wave may not be had: the command that wanted
    // it is refused, and the host goes on.
    try {
        // Takes the spare memory and leaves the spare empty, so two kept waves never share a
        // block. The assign below needs new memory only when the block taken over is too small.
        kept.block = std::move(spareBlock());
        spareBlock() = {};
        kept.block.assign(*h, *h + size);
        // The copied block has the handles of the texts but not the texts, which may change or go
        // with the wave. They are kept as strings, with null for a point without a text, so that
        // it stays distinct from an empty one.
        if (waveNumType(h) == NT_TEXT) {
            const int32_t n = wavePoints(h);
            kept.texts.reserve(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                const TextHandle t = waveTextSlot(h, i);
                kept.texts.push_back(t ? std::make_unique<std::string>(memory::handleText(t))
                                       : nullptr);
            }
        }
        if (w.note) kept.note = std::make_unique<std::string>(memory::handleText(w.note));
        kept.units = w.units;
        kept.dimTexts = w.dimTexts;
    } catch (const std::bad_alloc&) {
        // Drops whatever was copied before memory ran out, so the caller doesn't get a half-filled
        // copy.
        kept = KeptWave();
        return VORN_ERR_NOMEM;
    }
    return 0;
}

int32_t restoreWave(Wave& w, const KeptWave& kept) {
    const WaveHandle h = w.handle;
    // Must come before the copy back, which overwrites the slots holding the wave's present text
    // handles.
    disposeWaveData(w);
    const auto size = static_cast<int32_t>(kept.block.size());
    // A block of the right size is left alone, so restoring an unchanged shape needs no resize
    // that could fail.
    if (memory::handleSize(h) != size) {
        memory::setHandleSize(h, size);
        if (int32_t err = memory::lastError()) return err;
    }
    std::memcpy(*h, kept.block.data(), kept.block.size());
    // The kept block's text handles were disposed of with the wave's data:
    // each point gets its text anew.
    for (size_t i = 0; i < kept.texts.size(); ++i) {
        const std::string* text = kept.texts[i].get();
        setWaveTextSlot(h, static_cast<int64_t>(i),
                        text ? memory::handleFromBytes(text->data(), text->size()) : nullptr);
    }
    setWaveNote(
        w, kept.note ? memory::handleFromBytes(kept.note->data(), kept.note->size()) : nullptr);
    w.units = kept.units;
    w.dimTexts = kept.dimTexts;
    return 0;
}

// Takes over the note handle and disposes of the old one; null removes the note. Setting the same
// handle again must do nothing, or the wave would keep a handle just disposed of.
void setWaveNote(Wave& w, TextHandle note) {
    if (w.note == note) return;
    memory::disposeHandle(w.note);
    w.note = note;
}

// The lock is kept in the Wave, where this module checks it, and in the header's state word, where
// it travels with the block. Both have to change together, and the other bits of the word are left
// as they are.
void setWaveLocked(Wave& w, bool locked) {
    w.locked = locked;
    const int32_t word = waveStateWord(w.handle);
    setWaveStateWord(w.handle, locked ? (word | WAVE_STATE_LOCKED) : (word & ~WAVE_STATE_LOCKED));
}

void setNewWaveFormat(int32_t format) {
    state().newWaveFormat = format;
}

int32_t newWaveFormat() {
    return state().newWaveFormat;
}

// Flags add up in the folder until clearChangeFlags, while the counter rises with each call, even
// when the flag was already set.
void noteChange(Folder& f, uint32_t flags) {
    f.changeFlags |= flags;
    ++state().changes;
}

int32_t changesCount() {
    return state().changes;
}

void clearChangeFlags() {
    // Walks the tree with a stack of its own, so depth doesn't cost call stack. The order of the
    // visits doesn't matter, as each folder is simply set to 0.
    std::vector<Folder*> stack{&root()};
    while (!stack.empty()) {
        Folder* f = stack.back();
        stack.pop_back();
        f->changeFlags = 0;
        for (auto& c : f->children()) stack.push_back(c.get());
    }
    state().changes = 0;
}

// Empties everything and starts with a new root. Folder and wave pointers from before are invalid
// afterwards, and since IDs start at 1 again, an old ID may name a different folder.
void resetData() {
    State& s = state();
    // Handles must be disposed of while the folders still list their waves and strings; dropping
    // the root first would lose them.
    forgetFolder(*s.root);
    for (auto& w : s.freeHolder->waves()) forgetWave(*w);
    FolderContents::clearWaves(*s.freeHolder);
    s.root.reset();
    s.nextId = 0;
    s.changes = 0;
    s.folders.clear();
    s.waves.clear();
    s.byId.clear();
    state();  // makes a fresh root:
}

}  // namespace vorn::data
