// Browsing packed experiment files (callbacks 153, 154 and 155) and the
// host's numbers for folders on disk (the exports
// GetVRefNumAndDirIDFromWinMacDirPath and
// GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName).
//
// 153 reads the whole file into memory and hands the module a tree of folder
// records, one host handle per data folder, each with one object record per
// wave, variable and string. The module marks records; 154 loads what is
// marked, either into a data folder of the experiment or, for a preview, one
// object into memory; 155 frees the tree. The host keeps its own list of the
// records it made and walks that, so a module's damaged links cannot lead it
// astray.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/PackedExperiment.h"
#include "vorn/WaveHeader.h"

#include "Export.h"
#include "ExperimentRecords.h"
#include "Services.h"
#include "Text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace vorn {
namespace {

using namespace data;

enum : int32_t { ERR_FILE_READ = 603, ERR_FILE_OPEN = 606, ERR_FILE_NOT_FOUND = 608 };
enum : int32_t { ERR_BAD_FILE_PATH = 9080 };

// The file inside a chosen experiment folder that holds its contents.
constexpr const char* kFolderExperimentFile = "experiment.vxp";

// ---- folders on disk and their numbers ------------------------------------------

struct DiskFolder {
    int32_t vRefNum;
    int32_t dirID;
    std::string path;  // full, ending in a backslash
};

struct FolderTable {
    std::mutex lock;
    std::vector<DiskFolder> folders;
    int32_t nextDirID = 2;
};

FolderTable& folderTable() {
    static auto* t = new FolderTable;
    return *t;
}

// Gives the numbers of an existing folder (a full path with a drive letter,
// ending in a backslash), numbering it on first sight.
int32_t numberFolder(const std::string& dirPath, int32_t* vRefNum, int32_t* dirID) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(dirPath.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return ERR_BAD_FILE_PATH;
    std::string path(full, n);
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return ERR_BAD_FILE_PATH;
    if (path.back() != '\\') path += '\\';
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERR_FILE_NOT_FOUND;
    FolderTable& t = folderTable();
    std::lock_guard guard(t.lock);
    const std::string key = upper(path);
    for (const DiskFolder& f : t.folders) {
        if (upper(f.path) == key) {
            *vRefNum = f.vRefNum;
            *dirID = f.dirID;
            return 0;
        }
    }
    // Volumes are numbered by drive letter: A: -1, B: -2, C: -3 ...
    const int32_t volume = -1 - (static_cast<unsigned char>(key[0]) - 'A');
    t.folders.push_back({volume, t.nextDirID++, path});
    *vRefNum = volume;
    *dirID = t.folders.back().dirID;
    return 0;
}

// ---- the open experiments ------------------------------------------------------

struct OpenExperiment {
    packed::Folder root;
    HostHandle top = nullptr;
    // Every folder record made, with the folder it describes.
    std::vector<std::pair<HostHandle, const packed::Folder*>> records;
};

struct Experiments {
    std::map<int32_t, OpenExperiment> open;
    int32_t nextReference = 1;
    int32_t closings = 0;
    std::map<int, std::vector<unsigned char>> lastBlocks;
    std::vector<DeliveredMessage> messages;
};

Experiments& experiments() {
    static auto* e = new Experiments;
    return *e;
}

void freeRecords(OpenExperiment& e) {
    for (auto& [handle, folder] : e.records) memory::disposeHandle(handle);
    e.records.clear();
    e.top = nullptr;
}

HostFolderRecord* folderRecord(HostHandle h) {
    return reinterpret_cast<HostFolderRecord*>(*h);
}

HostObjectRecord* objectRecord(HostHandle h, size_t i) {
    return reinterpret_cast<HostObjectRecord*>(*h + kFolderRecordHeaderSize) + i;
}

// Makes the record of a folder and, below it, those of its child folders;
// null when memory runs out (the records made so far stay listed).
HostHandle makeRecords(OpenExperiment& e, int32_t reference, const packed::Folder& f,
                       const std::string& name) {
    const size_t count = f.objects.size();
    HostHandle h = memory::newHandle(
        static_cast<int32_t>(kFolderRecordHeaderSize + count * sizeof(HostObjectRecord)));
    if (!h) return nullptr;
    e.records.emplace_back(h, &f);
    std::memset(*h, 0, static_cast<size_t>(memory::handleSize(h)));
    HostFolderRecord* r = folderRecord(h);
    copyText(r->name, kMaxRecordName + 1, name);
    r->hostReference = reference;
    r->objectCount = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        HostObjectRecord* o = objectRecord(h, i);
        o->hostIndex = static_cast<int32_t>(i);
        o->kind = f.objects[i].kind;
        copyText(o->name, kMaxRecordName + 1, f.objects[i].name);
    }
    HostHandle previous = nullptr;
    for (const packed::Folder& child : f.folders) {
        HostHandle c = makeRecords(e, reference, child, child.name);
        if (!c) return nullptr;
        if (previous)
            folderRecord(previous)->nextSibling = c;
        else
            folderRecord(h)->firstChild = c;
        previous = c;
    }
    return h;
}

// ---- loading ------------------------------------------------------------------------

struct LoadKinds {
    bool waves, numVars, strVars;
    bool allows(int32_t kind) const {
        return (kind == KIND_WAVE && waves) || (kind == KIND_NUMVAR && numVars) ||
               (kind == KIND_STRVAR && strVars);
    }
};

int32_t blockWord(const unsigned char* block, size_t offset) {
    int32_t v;
    std::memcpy(&v, block + offset, sizeof v);
    return v;
}

void fillWave(Wave& w, const packed::Object& o) {
    if (!o.data.empty()) std::memcpy(waveData(w.handle), o.data.data(), o.data.size());
    for (int32_t d = 0; d < 4; ++d) {
        const auto i = static_cast<size_t>(d);
        setWaveDimScale(w.handle, d, o.deltas[i], o.offsets[i]);
    }
    w.units = o.units;
    setWaveNote(w,
                o.note.empty() ? nullptr : memory::handleFromBytes(o.note.data(), o.note.size()));
}

// Makes one object in a data folder. An object of the same kind and name is
// replaced, as the data services replace an overwritten wave; a name taken by
// another kind is an error.
int32_t makeObject(const packed::Object& o, Folder& into) {
    switch (o.kind) {
        case KIND_WAVE: {
            Wave* w = nullptr;
            if (int32_t err = createWave(into, o.name, o.numType, o.sizes, true, &w)) return err;
            fillWave(*w, o);
            noteWaveModified(*w);
            return 0;
        }
        case KIND_NUMVAR: {
            NumVar* v = nullptr;
            if (int32_t err = createNumVar(into, o.name, o.complex, &v)) return err;
            v->complex = o.complex;
            v->re = o.re;
            v->im = o.complex ? o.im : 0;
            noteChange(into, CHANGE_VALUES);
            return 0;
        }
        case KIND_STRVAR: {
            StrVar* v = nullptr;
            if (int32_t err = createStrVar(into, o.name, &v)) return err;
            setStrVarText(*v, o.text);
            if (memory::lastError() != 0) return memory::lastError();
            noteChange(into, CHANGE_VALUES);
            return 0;
        }
        default: return ERR_BAD_KIND;
    }
}

const char* kindWord(int32_t kind) {
    switch (kind) {
        case KIND_WAVE: return "wave";
        case KIND_NUMVAR: return "numeric variable";
        case KIND_STRVAR: return "string variable";
        case KIND_FOLDER: return "data folder";
        default: return "object";
    }
}

// A load that stops at an object or folder of the file names in the history
// what it was loading, the name the experiment refused and why; the module
// that asked gets the code and reports it as its own.
int32_t stoppedAt(int32_t kind, const std::string& fileFolder, Folder& into,
                  const std::string& name, int32_t err) {
    appendHistory(std::string("Loading the ") + kindWord(kind) + " " + fileFolder +
                  quotedName(name) + " of the experiment file as " + folderPath(into, 3) +
                  quotedName(name) + " failed: " + vornErrorText(err) + "\r");
    return err;
}

int32_t loadObject(const packed::Object& o, const std::string& fileFolder, Folder& into) {
    int32_t err = makeObject(o, into);
    // A command's or function's name is never free: the load says so, where
    // "in use" would send the user looking for an object of that name.
    if (err == ERR_NAME_IN_USE && ZulModule::knowsCommandOrFunction(o.name))
        err = VORN_ERR_LOAD_COMMAND_NAME;
    return err ? stoppedAt(o.kind, fileFolder, into, o.name, err) : 0;
}

// The data folder of that name in parent, made when missing.
int32_t childFolder(const std::string& fileFolder, Folder& parent, const std::string& name,
                    Folder** out) {
    int32_t err = createFolder(parent, name, out);
    if (err == ERR_FOLDER_NAME_TAKEN) err = 0;
    return err ? stoppedAt(KIND_FOLDER, fileFolder, parent, name, err) : 0;
}

// A whole folder: every object of the kinds allowed, and every folder below.
// fileFolder is the folder's path in the file, ending in ":".
int32_t loadWhole(const packed::Folder& f, const std::string& fileFolder, Folder& into,
                  const LoadKinds& kinds) {
    for (const packed::Object& o : f.objects)
        if (kinds.allows(o.kind))
            if (int32_t err = loadObject(o, fileFolder, into)) return err;
    for (const packed::Folder& child : f.folders) {
        Folder* made = nullptr;
        if (int32_t err = childFolder(fileFolder, into, child.name, &made)) return err;
        if (int32_t err = loadWhole(child, fileFolder + quotedName(child.name) + ":", *made, kinds))
            return err;
    }
    return 0;
}

// The host's own record of a folder.
HostHandle recordOf(const OpenExperiment& e, const packed::Folder& f) {
    for (const auto& [handle, folder] : e.records)
        if (folder == &f) return handle;
    return nullptr;
}

// Loads what is marked below a folder record into the destination: marked
// objects go into the destination itself, wherever they sit in the file;
// a marked folder becomes a data folder of its name in the destination,
// with all its contents (the top folder's contents go into the destination).
// The top folder's path in the file is "root:".
int32_t loadMarked(const OpenExperiment& e, const packed::Folder& f, const std::string& fileFolder,
                   Folder& into, const LoadKinds& kinds) {
    HostHandle h = recordOf(e, f);
    if (!h) return VORN_ERR_NO_EXPERIMENT;
    const bool top = &f == &e.root;
    const std::string path = top ? "root:" : fileFolder + quotedName(f.name) + ":";
    if (folderRecord(h)->loadFolder == 1) {
        if (top) return loadWhole(f, path, into, kinds);
        Folder* made = nullptr;
        if (int32_t err = childFolder(fileFolder, into, f.name, &made)) return err;
        return loadWhole(f, path, *made, kinds);
    }
    for (size_t i = 0; i < f.objects.size(); ++i)
        if (objectRecord(h, i)->load == 1 && kinds.allows(f.objects[i].kind))
            if (int32_t err = loadObject(f.objects[i], path, into)) return err;
    for (const packed::Folder& child : f.folders)
        if (int32_t err = loadMarked(e, child, path, into, kinds)) return err;
    return 0;
}

// The first marked object of an allowed kind, in the order of the tree.
const packed::Object* firstMarked(const OpenExperiment& e, const packed::Folder& f,
                                  const LoadKinds& kinds) {
    if (HostHandle h = recordOf(e, f)) {
        for (size_t i = 0; i < f.objects.size(); ++i)
            if (objectRecord(h, i)->load == 1 && kinds.allows(f.objects[i].kind))
                return &f.objects[i];
    }
    for (const packed::Folder& child : f.folders)
        if (const packed::Object* o = firstMarked(e, child, kinds)) return o;
    return nullptr;
}

// One object into memory: a free wave, a handle with the variable's value as
// NumVarValue, or a handle with the string's text.
int32_t loadIntoMemory(const packed::Object& o, HostHandle* out) {
    *out = nullptr;
    switch (o.kind) {
        case KIND_WAVE: {
            Wave* w = nullptr;
            if (int32_t err = createFreeWave(o.name, o.numType, o.sizes, &w)) return err;
            fillWave(*w, o);
            *out = w->handle;
            return 0;
        }
        case KIND_NUMVAR: {
            NumVarValue v{};
            v.numType = o.complex ? 5 : 4;
            v.real = o.re;
            v.imag = o.complex ? o.im : 0;
            *out = memory::handleFromBytes(&v, sizeof v);
            return *out ? 0 : VORN_ERR_NOMEM;
        }
        case KIND_STRVAR:
            *out = memory::handleFromBytes(o.text.data(), o.text.size());
            return *out ? 0 : VORN_ERR_NOMEM;
        default: return ERR_BAD_KIND;
    }
}

// Delivers a message to the calling module while it waits in a callback.
void deliverDuringCallback(ZulModule& module, int code) {
    const ZULResult answer = module.sendNestedMessage(code);
    experiments().messages.push_back({code, answer});
}

// Notes the block of a call; null when there is none.
const unsigned char* noteBlock(const CallbackCall& call) {
    const auto* block = pointerItem<const unsigned char>(call, 0);
    if (block) experiments().lastBlocks[call.code].assign(block, block + kLoadBlockSize);
    return block;
}

// ---- the callbacks --------------------------------------------------------------------

ZULResult beginExperimentLoad(CallbackCall& call) {
    const unsigned char* block = noteBlock(call);
    auto* reference = pointerItem<int32_t>(call, 1);
    auto* tree = pointerItem<HostHandle>(call, 2);
    if (reference) *reference = 0;
    if (tree) *tree = nullptr;
    if (!block || !reference || !tree) return VORN_ERR_NULL_HANDLE;
    if (blockWord(block, kBlockVersion) != kLoadBlockVersion) return VORN_ERR_BAD_LOAD_BLOCK;
    const int32_t chosen = blockWord(block, kBlockFolderChosen);
    if (chosen != 0 && chosen != 1) return VORN_ERR_BAD_LOAD_BLOCK;
    const size_t at = chosen == 0 ? kBlockFileVolume : kBlockFolderVolume;
    const std::string folder = folderOfNumbers(blockWord(block, at), blockWord(block, at + 4));
    if (folder.empty()) return VORN_ERR_NO_DIRECTORY;
    std::string path = folder;
    if (chosen == 0) {
        const auto* leaf = reinterpret_cast<const char*>(block + kBlockLeafName);
        const size_t n = strnlen(leaf, kLeafNameSize);
        if (n == 0 || n == kLeafNameSize) return VORN_ERR_BAD_LOAD_BLOCK;
        path += std::string(leaf, n);
    } else {
        path += kFolderExperimentFile;
    }

    OpenExperiment e;
    switch (packed::readFile(path, e.root)) {
        case packed::Status::ok: break;
        case packed::Status::cannotOpen:
            return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? ERR_FILE_NOT_FOUND
                                                                               : ERR_FILE_OPEN;
        case packed::Status::malformed: return VORN_ERR_BAD_EXPERIMENT_FILE;
        default: return ERR_FILE_READ;
    }
    Experiments& all = experiments();
    const int32_t ref = all.nextReference++;
    OpenExperiment& opened = all.open[ref] = std::move(e);
    opened.top = makeRecords(opened, ref, opened.root, "root");
    if (!opened.top) {
        freeRecords(opened);
        all.open.erase(ref);
        return VORN_ERR_NOMEM;
    }
    *reference = ref;
    *tree = opened.top;
    return 0;
}

ZULResult loadExperimentItems(CallbackCall& call) {
    const unsigned char* block = noteBlock(call);
    const int32_t reference = wordItem(call, 1);
    auto tree = pointerItem<char*>(call, 2);
    void* destination = pointerItem<void>(call, 3);
    experiments().messages.clear();
    if (!block) return VORN_ERR_NULL_HANDLE;
    if (blockWord(block, kBlockVersion) != kLoadBlockVersion) return VORN_ERR_BAD_LOAD_BLOCK;
    auto found = experiments().open.find(reference);
    if (found == experiments().open.end() || found->second.top != tree)
        return VORN_ERR_NO_EXPERIMENT;
    const OpenExperiment& e = found->second;
    const LoadKinds kinds{blockWord(block, kBlockLoadWaves) == 1,
                          blockWord(block, kBlockLoadVariables) == 1,
                          blockWord(block, kBlockLoadStrings) == 1};
    const bool preview = blockWord(block, kBlockKeepInMemory) == 1;
    Folder* into = nullptr;
    if (destination) {
        into = validFolder(destination);
        if (!into) return ERR_NO_FOLDER;
    } else if (!preview) {
        return VORN_ERR_NO_LOAD_DESTINATION;
    }

    // Vorn lets the module see its idle time while a load runs.
    deliverDuringCallback(call.module, MSG_IDLE);

    if (into) return loadMarked(e, e.root, "", *into, kinds);
    // The handle goes into the module's block: the one the module passed.
    auto* out = pointerItem<unsigned char>(call, 0);
    HostHandle loaded = nullptr;
    std::memcpy(out + kBlockPreviewHandle, &loaded, sizeof loaded);
    const packed::Object* o = firstMarked(e, e.root, kinds);
    if (!o) return 0;
    if (int32_t err = loadIntoMemory(*o, &loaded)) return err;
    std::memcpy(out + kBlockPreviewHandle, &loaded, sizeof loaded);
    experiments().lastBlocks[call.code].assign(out, out + kLoadBlockSize);
    return 0;
}

ZULResult endExperimentLoad(CallbackCall& call) {
    noteBlock(call);
    Experiments& all = experiments();
    ++all.closings;
    auto found = all.open.find(wordItem(call, 1));
    if (found == all.open.end()) return VORN_ERR_NO_EXPERIMENT;
    freeRecords(found->second);
    all.open.erase(found);
    return 0;
}

VORN_SERVICE(153, beginExperimentLoad);
VORN_SERVICE(154, loadExperimentItems);
VORN_SERVICE(155, endExperimentLoad);

}  // namespace

int32_t writePackedExperiment(const std::string& path, const std::string& description) {
    packed::Folder root;
    if (!packed::parseDescription(description, root, nullptr)) return VORN_ERR_BAD_EXPERIMENT_FILE;
    switch (packed::writeFile(path, root)) {
        case packed::Status::ok: return 0;
        case packed::Status::cannotOpen: return ERR_FILE_OPEN;
        default: return 604;
    }
}

std::vector<unsigned char> experimentBlock(int code) {
    auto it = experiments().lastBlocks.find(code);
    return it == experiments().lastBlocks.end() ? std::vector<unsigned char>() : it->second;
}

const std::vector<DeliveredMessage>& experimentLoadMessages() {
    return experiments().messages;
}

int32_t openExperiments() {
    return static_cast<int32_t>(experiments().open.size());
}

int32_t experimentClosings() {
    return experiments().closings;
}

int32_t freeWaveCount() {
    return freeWaves();
}

int32_t folderNumbers(const std::string& folder, int32_t* vRefNum, int32_t* dirID) {
    int32_t v = 0, d = 0;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    const int32_t err = path.empty() ? ERR_BAD_FILE_PATH : numberFolder(path, &v, &d);
    if (vRefNum) *vRefNum = v;
    if (dirID) *dirID = d;
    return err;
}

std::string folderOfNumbers(int32_t vRefNum, int32_t dirID) {
    FolderTable& t = folderTable();
    std::lock_guard guard(t.lock);
    for (const DiskFolder& f : t.folders)
        if (f.vRefNum == vRefNum && f.dirID == dirID) return f.path;
    return {};
}

// Forgets the open experiments and the logs; the numbers of folders stay (a
// module may hold them across tests, as across experiments).
void resetExperimentFiles() {
    Experiments& all = experiments();
    for (auto& [reference, e] : all.open) freeRecords(e);
    all.open.clear();
    all.closings = 0;
    all.lastBlocks.clear();
    all.messages.clear();
}

}  // namespace vorn

VORN_EXPORT int32_t ZUL_CDECL GetVRefNumAndDirIDFromWinMacDirPath(const char* dirPath,
                                                                  int32_t* vRefNum,
                                                                  int32_t* dirID) {
    int32_t v = 0, d = 0;
    int32_t err = vorn::ERR_BAD_FILE_PATH;
    if (dirPath) {
        const std::string path = dirPath;
        // The folder's path ends in a backslash.
        err = path.empty() || path.back() != '\\' ? vorn::ERR_BAD_FILE_PATH
                                                  : vorn::folderNumbers(path, &v, &d);
    }
    if (vRefNum) *vRefNum = v;
    if (dirID) *dirID = d;
    return err;
}

VORN_EXPORT int32_t ZUL_CDECL GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName(const char* path,
                                                                                  int32_t* vRefNum,
                                                                                  int32_t* dirID,
                                                                                  char* leafName) {
    int32_t v = 0, d = 0;
    int32_t err = vorn::ERR_BAD_FILE_PATH;
    std::string leaf;
    if (path) {
        const std::string p = path;
        const size_t slash = p.find_last_of('\\');
        if (slash != std::string::npos && slash + 1 < p.size() &&
            p.size() - slash - 1 < vorn::kLeafNameSize) {
            leaf = p.substr(slash + 1);
            err = vorn::folderNumbers(p.substr(0, slash + 1), &v, &d);
        }
    }
    if (err != 0) leaf.clear();
    if (vRefNum) *vRefNum = v;
    if (dirID) *dirID = d;
    if (leafName) std::memcpy(leafName, leaf.c_str(), leaf.size() + 1);
    return err;
}
