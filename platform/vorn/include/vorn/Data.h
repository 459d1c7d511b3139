// Vorn's data: the tree of data folders under root:, with the waves,
// numeric variables and string variables that each folder holds, the
// current data folder, folder IDs and the record of changes.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::data {

enum ObjectKind : int32_t {
    KIND_WAVE = 1,
    KIND_NUMVAR = 3,
    KIND_STRVAR = 4,
    KIND_FOLDER = 11,
};

// Vorn's error codes for the data services.
enum : int32_t {
    ERR_NO_WAVE = 2,
    ERR_DEST_EXISTS = 27,
    ERR_NO_STRVAR = 95,
    ERR_PATH_TOO_LONG = 394,
    ERR_FOLDER_NAME_TAKEN = 396,
    ERR_NAME_EXPECTED = 458,
    ERR_NO_FOLDER = 9001,
    ERR_NO_OBJECT = 9002,
    ERR_BAD_NAME = 9003,
    ERR_NAME_IN_USE = 9004,
    ERR_OBJECT_IN_USE = 9005,
    ERR_ROOT_FOLDER = 9006,
    ERR_FOLDER_INTO_ITSELF = 9007,
    ERR_NO_NUMVAR = 9008,
    ERR_BAD_KIND = 9009,
    ERR_NO_SYMBOLIC_PATH = 9010,
    ERR_NO_COLOR_TABLE = 9011,
    ERR_PREFS_NOT_SAVED = 9012,
    ERR_NOT_AN_ERROR = 9013,
    ERR_INDEX_OUT_OF_RANGE = 414,
    ERR_TOO_FEW_POINTS = 10,
    ERR_NO_DIMENSION = 380,
    ERR_TEXT_WAVE = 412,
    ERR_NON_NUMERIC_WAVE = 1252,
    ERR_DEST_OPTIONS = 1506,
    ERR_NOT_TEXT_WAVE = 9014,  // a text point of a numeric wave
    ERR_BAD_SIZES = 9015,      // dimension sizes missing or negative
    ERR_WAVE_LOCKED = 9016,    // the wave is locked against this change
};

// Bits of a folder's change flags.
enum : uint32_t {
    CHANGE_OBJECTS = 1,  // an object was made, killed, moved in or out
    CHANGE_NAMES = 2,    // an object or child folder was renamed
    CHANGE_VALUES = 4,   // a variable's value or a wave's data changed
    CHANGE_FOLDERS = 8,  // a child folder was made, killed or moved
};

enum { MAX_NAME = 31, MAX_PATH_TEXT = 400 };

class Folder;

struct NumVar {
    std::string name;
    double re = 0, im = 0;
    bool complex = false;
};

struct StrVar {
    std::string name;
    TextHandle text = nullptr;  // the host's handle; never null while the variable lives
};

// Index of the data units in Wave::units; dimension -1 names them.
enum { DATA_UNITS = 4 };

struct Wave {
    std::string name;
    // The wave's block: a header in one of the formats of WaveHeader.h, then
    // the data (for a text wave one text handle per point, owned here).
    WaveHandle handle = nullptr;
    Folder* folder = nullptr;
    TextHandle note = nullptr;         // owned; null when the wave has no note
    std::array<std::string, 5> units;  // dimensions 0 to 3, then the data units
    // Texts kept per dimension: index -1 is the dimension's own text, 0 and
    // up those of its elements.
    std::array<std::map<int32_t, std::string>, 4> dimTexts;
    bool locked = false;  // locked against being killed, reshaped or overwritten
    int useCount = 0;     // windows and operations that hold the wave
};

// Objects of a folder (waves, variables, strings, child folders).
struct ObjectRef {
    int32_t kind = 0;
    Wave* wave = nullptr;
    NumVar* numVar = nullptr;
    StrVar* strVar = nullptr;
    Folder* folder = nullptr;
    explicit operator bool() const { return kind != 0; }
};

// A data folder: its waves, variables, strings and child folders, each
// list in order of creation, and the same objects by name, so that finding
// one does not take longer as the folder grows (the key is the name with its
// ASCII letters in upper case; waves, variables and strings share one name
// space, the child folders have their own). The folder owns the lists and
// the indexes: only the functions of this header that add, take out, move or
// rename an object change them, and they change both together. The rest of
// the host reads them.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int32_t id = 0;
    uint32_t changeFlags = 0;

    // The name is the key of the folder in its parent's index.
    const std::string& name() const { return name_; }
    Folder* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Folder>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Wave>>& waves() const { return waves_; }
    const std::vector<std::unique_ptr<NumVar>>& numVars() const { return numVars_; }
    const std::vector<std::unique_ptr<StrVar>>& strVars() const { return strVars_; }

private:
    // The routines of Data.cpp that keep the lists and the indexes in step.
    friend class FolderContents;

    std::string name_;
    Folder* parent_ = nullptr;
    std::vector<std::unique_ptr<Folder>> children_;
    std::vector<std::unique_ptr<Wave>> waves_;
    std::vector<std::unique_ptr<NumVar>> numVars_;
    std::vector<std::unique_ptr<StrVar>> strVars_;
    std::unordered_map<std::string, ObjectRef> objectNames_;
    std::unordered_map<std::string, Folder*> folderNames_;
};

// Names are compared without regard to ASCII case.
bool namesEqual(const std::string& a, const std::string& b);
// 1 to 31 characters, a letter first, then letters, digits and "_".
bool isStandardName(const std::string& name);
// 1 to 31 characters without quotes, colons, semicolons or control characters.
bool isLiberalName(const std::string& name);
// The name as it must be written in a command: quoted when not standard.
std::string quotedName(const std::string& name);

Folder& root();
Folder& current();
void setCurrent(Folder& f);
// Every folder the host knows; null for anything else (a stale reference).
Folder* validFolder(const void* reference);
Folder* folderFromId(int32_t id);
// Mode 0 the name, 1 the full path, 3 the full path ending in ":".
std::string folderPath(const Folder& f, int mode);
// The child folder of that name; null when there is none. Folders have a
// name space of their own: a wave, variable or string of the name beside
// the folder does not hide it.
Folder* childFolder(Folder& f, const std::string& name);
// One step of a data-folder path; every reader of a path walks it with
// this. From f, a name steps into the child folder of that name
// (childFolder) and an empty step climbs to the parent; the first step of a
// path that does not begin with ":" may be "root", which begins at root:.
// Null when the step leads nowhere.
Folder* folderPathStep(Folder& f, const std::string& step, bool firstOfAbsolute);
// A path's text relative to start (or absolute from root:), its names quoted
// where they need it, "::" climbing; null when none.
Folder* findFolderByPath(Folder& start, const std::string& path, int32_t* error);
bool isAncestorOf(const Folder& ancestor, const Folder& f);

int32_t createFolder(Folder& parent, const std::string& name, Folder** made);
int32_t deleteFolder(Folder& f);
int32_t copyFolder(Folder& source, Folder& parent, const std::string& newName);
int32_t moveFolder(Folder& f, Folder& newParent);
int32_t renameFolder(Folder& f, const std::string& newName);
// A wave in use cannot be killed: it is locked, a host window or a running
// operation holds it, or a module answers that it uses it (a plot that draws
// it). A folder is in use when a wave anywhere in it is.
bool waveInUse(const Wave& w);
bool folderInUse(const Folder& f);

ObjectRef findObject(Folder& f, const std::string& name);
int32_t countObjects(const Folder& f, int32_t kind);
ObjectRef objectAt(Folder& f, int32_t kind, int32_t index);
int32_t deleteObject(Folder& f, int32_t kind, const std::string& name);
// The error with which deleteObject would refuse to kill the object (it is
// missing, or in use); 0 when it would kill it. A command that kills several
// objects asks first for each, so that a refused one kills none.
int32_t objectDeletionRefused(Folder& f, int32_t kind, const std::string& name);
int32_t moveObject(Folder& f, int32_t kind, const std::string& name, Folder& dest);
int32_t renameObject(Folder& f, int32_t kind, const std::string& name, const std::string& newName);
int32_t copyObject(Folder& f, int32_t kind, const std::string& name, Folder& dest,
                   const std::string& newName, bool overwrite);
// Non-zero when the name is not free for the kind in f: an operation or
// function holds it, or (a folder) a folder of that name, or (a wave,
// variable or string) a wave, variable or string of that name, of any kind.
bool nameConflict(Folder& f, int32_t kind, const std::string& name);

// Variables of the current data folder.
NumVar* findNumVar(Folder& f, const std::string& name);
StrVar* findStrVar(Folder& f, const std::string& name);
int32_t createNumVar(Folder& f, const std::string& name, bool complex, NumVar** made);
int32_t createStrVar(Folder& f, const std::string& name, StrVar** made);
void setStrVarText(StrVar& v, const std::string& text);
std::string strVarText(const StrVar& v);

// Waves.
Wave* findWave(Folder& f, const std::string& name);
Wave* waveFromHandle(const void* handle);
// sizes: dimension sizes 0 to 3, ending at the first 0. A wave made anew
// over an existing one keeps its handle and loses its units, texts and note.
int32_t createWave(Folder& f, const std::string& name, int32_t numType,
                   const std::array<int32_t, 4>& sizes, bool overwrite, Wave** made);
int32_t deleteWave(Wave& w);
// Kills every wave of the folder that is not in use (waveInUse), in one
// pass; the number killed.
int32_t deleteUnusedWaves(Folder& f);
// A free wave: one in no data folder (its folder is the host's holder of
// free waves, which no service hands out). Killed like any wave.
int32_t createFreeWave(const std::string& name, int32_t numType,
                       const std::array<int32_t, 4>& sizes, Wave** made);
bool isFreeWave(const Wave& w);
int32_t freeWaves();
void noteWaveModified(Wave& w);
// Changes a wave's type (-1: keep it) and dimension sizes. With keepData the
// values stay at their linear index, converted to the new type (text and
// numbers do not convert: such values are cleared); without, the data are
// cleared. Scaling, units and the texts of remaining elements stay.
int32_t redimensionWave(Wave& w, int32_t numType, const std::array<int32_t, 4>& sizes,
                        bool keepData);
// What a wave holds, kept aside so that a command refused after it changed
// the wave can put it back: the block (header and data, with the scaling,
// the state word, the change stamp and the modification counter), a text
// wave's texts, the note, the units and the dimension texts.
struct KeptWave {
    KeptWave() = default;
    KeptWave(KeptWave&&) = default;
    KeptWave& operator=(KeptWave&&) = default;
    // The block's memory goes to the next wave kept (up to a limit), so that
    // a command run in a loop does not take new memory each time.
    ~KeptWave();

    std::vector<char> block;
    std::vector<std::unique_ptr<std::string>> texts;  // per point; null for a null handle
    std::unique_ptr<std::string> note;                // null when the wave had none
    std::array<std::string, 5> units;
    std::array<std::map<int32_t, std::string>, 4> dimTexts;
};
// Keeps what the wave holds in kept; 0, or VORN_ERR_NOMEM when the copy
// cannot be had (nothing is kept then).
int32_t keepWave(const Wave& w, KeptWave& kept);
// Puts what keepWave kept back into the wave, under its own handle, so that
// whoever holds the handle finds the wave as it was, its counters included:
// a wave put back as it was has not changed. Fails only when the block
// cannot take its old size again.
int32_t restoreWave(Wave& w, const KeptWave& kept);
// Replaces the note; the wave takes the handle (null: no note).
void setWaveNote(Wave& w, TextHandle note);
void setWaveLocked(Wave& w, bool locked);

// Test setting: the header format of waves made from now on (0, 1 or 2; a
// wave of more than one dimension never gets format 0). resetHostState
// restores format 1.
void setNewWaveFormat(int32_t format);
int32_t newWaveFormat();

// The record of changes since the flags were last cleared.
void noteChange(Folder& f, uint32_t flags);
int32_t changesCount();
void clearChangeFlags();

// Empties the experiment: root: alone and current, IDs from the start.
void resetData();

}  // namespace vorn::data
