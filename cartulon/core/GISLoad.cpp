/*
 * Carries one load call from its parameter block to its output variables. Execute runs
 * ParseParams, which stores the flags in members and resolves the file, then opens the dialog if
 * interactive was set on the way, then calls the derived class's Load and publishes the result.
 * The other members serve the load step and meet in shared state. MakeTargetProjection has to come
 * before ReprojectPoint, which otherwise leaves points alone, and MakeOutputDataFolder sets the
 * outputFolder that renaming, discarding and the output variables work on. The free functions at
 * the end make the waves and stop at the first error.
 */
#include "GISLoad.h"

#include "CartulonErrors.h"
#include "Datums.h"
#include "GISHelpers.h"

#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace cartulon {

namespace {

// Paths of folders as Vorn gives them can be longer than a file path.
constexpr int kFolderBufferSize = 1024;

}  // namespace

GISLoad::GISLoad() = default;

GISLoad::~GISLoad() = default;

// These are the ten flags that ParseParams below reads. /Y is not among them: ReadNumberTypeFlag
// handles it, and ParseParams here does not call that.
std::string GISLoad::FlagLetters() {
    return "PQODIANWFM";
}

int GISLoad::WrongFileError() {
    return ERR_WRONG_FILE_TYPE;
}

// The order matters in places. /N comes after /A, so its name wins when both give one, and
// CheckProjectionFlag reads the projection members, so it follows the /M block. A refused flag or
// symbolic path returns its error; a file that cannot be found does not, since ResolveFile only
// turns the dialog on.
int GISLoad::ParseParams(const LoadOperationParams* p) {
    if (p->aPresent && p->aNameSet)
        baseName = std::string(p->aBaseName, strnlen(p->aBaseName, NAME_BUFFER_SIZE));
    if (p->dPresent) numType = NT_FP64;
    if (p->fPresent) {
        useDataFolder = true;
        if (p->fNameSet) {
            // An explicit /F name drops the default, so MakeOutputDataFolder cannot fall back on
            // the default set before the parse when the name given is empty. /F without a name
            // leaves the default in force.
            defaultFolderName.clear();
            dataFolderName.assign(p->dataFolderName, strnlen(p->dataFolderName, NAME_BUFFER_SIZE));
        }
    }
    if (p->iPresent) interactive = 1;
    if (p->mPresent) {
        projectionCode = TruncateToInt32(p->projection);
        datumCode = TruncateToInt32(p->datum);
        // Kept untruncated beside datumCode so that a refusal can quote the number the user typed.
        datumNumber = p->datum;
        if (p->zoneSet) zoneNumber = p->zone;
        if (p->unitsSet) unitsNumber = p->unitsCode;
        unitsGiven = p->unitsSet != 0;
    }
    if (p->nPresent) {
        overWrite = 1;
        if (p->nNameSet) baseName.assign(p->nBaseName, strnlen(p->nBaseName, NAME_BUFFER_SIZE));
    }
    if (p->oPresent) overWrite = 1;
    std::string pathName;
    if (p->pPresent) {
        pathName.assign(p->pathName, strnlen(p->pathName, NAME_BUFFER_SIZE));
        if (!pathName.empty()) {
            char folder[kFolderBufferSize] = "";
            // Only the result code is used here, not the folder: a path name the host refuses ends
            // the parse, where ResolveFile would merely open the dialog.
            if (int err = GetPathInfo2(pathName.c_str(), folder)) return err;
        }
    }
    if (p->qPresent) quiet = true;
    if (p->wPresent) useFileTitle = true;
    std::string fileText;
    if (p->filePresent) {
        char buffer[FILE_PATH_BUFFER_SIZE] = "";
        if (int err = CopyHandleText(p->fileParamH, buffer, FILE_PATH_BUFFER_SIZE - 1)) return err;
        fileText = buffer;
    }
    if (int err = CheckProjectionFlag(p)) return err;
    return ResolveFile(pathName, fileText);
}

std::string FlagNumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[40];
    // Fifteen digits keep short numbers short: 0.1 prints as 0.1, where seventeen would give
    // 0.10000000000000001. A value such as 1/3 does not read back from fifteen digits and gets
    // seventeen, which are enough for any double.
    std::snprintf(text, sizeof text, "%.15g", value);
    if (std::strtod(text, nullptr) != value) std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Asks the block and not the quiet member, since a flag can be refused before ParseParams has set
// that member, and a static function has no member to ask.
int GISLoad::RefuseFlag(const LoadOperationParams* p, int error, const std::string& what) {
    if (!p->qPresent) ZULHistoryNotice((what + "\r").c_str());
    return error;
}

int GISLoad::ReadNumberTypeFlag(const LoadOperationParams* p) {
    const double value = p->numType;
    const auto refuse = [&] {
        return RefuseFlag(
            p, ERR_NOT_A_NUMBER_TYPE,
            "/Y: " + FlagNumberText(value) + " is not the number type of a numeric wave");
    };
    // CheckWaveType takes no argument, so the number has to be in numType before it is called.
    if (!WholeNumberOf(value, &numType)) return refuse();
    // The loader's refusals of the type's parts (complex, integer sizes)
    // come first, with their own texts; what passes them must be a type,
    // unless /D, which comes after /Y and wins, replaces it.
    if (int err = CheckWaveType()) return err;
    if (numericElementSize(numType) == 0 && !p->dPresent) return refuse();
    return 0;
}

// Works in two stages: first each given number must fit a 32-bit integer, then the zone is judged,
// but only for codes 2 and 3 with a known datum. It relies on projectionCode, datumCode and
// zoneNumber already being set from the same block.
int GISLoad::CheckProjectionFlag(const LoadOperationParams* p) const {
    if (!p->mPresent) return 0;
    const struct {
        const char* what;
        double value;
        bool given;
    } numbers[] = {{"projection", p->projection, true},
                   {"datum", p->datum, true},
                   {"zone", p->zone, p->zoneSet != 0},
                   {"units", p->unitsCode, p->unitsSet != 0}};
    for (const auto& n : numbers) {
        // A zone or units left out are skipped here; a missing zone is refused further down, and
        // missing units in MakeTargetProjection.
        if (!n.given || WholeNumberKept(n.value)) continue;
        return RefuseFlag(p, ERR_PROJECTION_NUMBER,
                          std::string("/M: the ") + n.what + " " + FlagNumberText(n.value) +
                              (std::isfinite(n.value) ? " lies beyond the range of 32-bit integers"
                                                      : " is not finite"));
    }
    // An unknown datum, and units other than 1, 2 or 5, fail the load step
    // (MakeTargetProjection), which names them in the history.
    if (projectionCode == 0 || !FindDatum(datumCode)) return 0;
    const std::string datumText = FlagNumberText(p->datum);
    if (projectionCode != 2 && projectionCode != 3) return 0;  // geographic, or no reprojection
    const int32_t zone = TruncateToInt32(zoneNumber);
    if (projectionCode == 2) {
        if (!p->zoneSet)
            return RefuseFlag(p, ERR_NOT_A_UTM_ZONE, "/M: a UTM projection needs a zone");
        // The sign is allowed, so -33 and 33 both pass, while 0 and 61 are refused. The test uses
        // the 32-bit zone, but the message quotes the number as given.
        if (zone == 0 || zone < -60 || zone > 60)
            return RefuseFlag(p, ERR_NOT_A_UTM_ZONE,
                              "/M: zone " + FlagNumberText(p->zone) + " is not a UTM zone");
    } else {
        if (!p->zoneSet)
            return RefuseFlag(p, ERR_NOT_A_STATE_PLANE_ZONE,
                              "/M: a state plane projection needs a zone");
        // A throwaway projection, built only to learn whether the zone works with this datum.
        // Metres are passed because the units are not judged here. Comparing Zone() with the zone
        // asked for also refuses a projection that settled on a different one.
        const StatePlaneProjection plane(zone, datumCode, kUnitMeters);
        if (plane.Zone() != zone || !plane.Initialises())
            return RefuseFlag(p, ERR_NOT_A_STATE_PLANE_ZONE,
                              "/M: zone " + FlagNumberText(p->zone) +
                                  " is not a state plane zone of datum " + datumText + " (" +
                                  DatumName(datumCode) + ")");
    }
    return 0;
}

// Always returns 0: a path that cannot be built, a file that does not exist and a path that cannot
// be split each set interactive, so that Execute asks the user instead of failing. What could be
// resolved still goes into folderPath, where the dialog starts.
int GISLoad::ResolveFile(const std::string& symbolicPath, const std::string& fileText) {
    char full[FILE_PATH_BUFFER_SIZE] = "";
    if (BuildFullFilePath(symbolicPath.c_str(), fileText.c_str(), full) != 0) interactive = 1;
    if (!FileExistsAt(full)) interactive = 1;
    char folder[kFolderBufferSize] = "";
    char name[TEXT_BUFFER_SIZE] = "";
    if (SplitFullPath(full, folder, name) != 0) {
        interactive = 1;
        // A failed split may have filled one buffer and not the other, so both are emptied before
        // they reach the members.
        folder[0] = '\0';
        name[0] = '\0';
    }
    if (!symbolicPath.empty()) symbolicPathName = symbolicPath;
    folderPath = folder;
    fileName = name;
    return 0;
}

// folderPath and fileName change only after the dialog and the split have both succeeded, so a
// cancelled dialog leaves them as ResolveFile set them.
int GISLoad::ChooseFile(const std::string& folder, const std::string&, const std::string& prompt) {
    char full[FILE_PATH_BUFFER_SIZE] = "";
    const int result =
        GISOpenFileDialog(prompt.c_str(), dialogFilter, nullptr, folder.c_str(), full);
    if (result != 0) return result;
    char chosenFolder[kFolderBufferSize] = "";
    char name[TEXT_BUFFER_SIZE] = "";
    if (int err = SplitFullPath(full, chosenFolder, name)) return err;
    folderPath = chosenFolder;
    fileName = name;
    return 0;
}

int GISLoad::ReportLoading() {
    if (!quiet) ZULHistoryNotice(("Loading GIS data from " + folderPath + fileName + "\r").c_str());
    return 0;
}

// Stops at the first variable that cannot be set and returns that error. V_flag holds the number
// of waves after a good load, say 3, and 0 after a failed one, whatever waveCount had reached.
int GISLoad::SetOutputVariables(int error, bool withWaveNames) {
    // The variables are made in the output data folder when there is one.
    ScopedCurrentFolder keep;
    // The folder is entered only if the current one was saved, since otherwise there would be
    // nothing to go back to.
    if (outputFolder && keep.Saved()) keep.Enter(outputFolder);
    int err = SetOutputStrVar("S_path", folderPath.c_str());
    if (!err && withWaveNames) err = SetOutputStrVar("S_waveNames", waveNameList.c_str());
    if (!err) err = SetOutputStrVar("S_fileName", fileName.c_str());
    if (!err) err = SetOutputNumVar("V_flag", error ? 0.0 : static_cast<double>(waveCount));
    return err;
}

// A refused parameter or a dialog that yields no file returns before Load, and then no output
// variable is touched. Once Load has been called, the variables are set whether it succeeded or
// not.
int GISLoad::Execute(const LoadOperationParams* params) {
    ScopedCurrentFolder start;
    startFolder = start.Saved();
    int err = ParseParams(params);
    if (!err && interactive) {
        // The dialog's own code is dropped: a cancel and a failure both end the call with -1.
        if (ChooseFile(folderPath, extensionList, dialogPrompt) != 0) err = -1;
    }
    if (!err) {
        ReportLoading();
        try {
            err = Load();
        } catch (const std::bad_alloc&) {
            // The load cannot go on; the call still ends as every failed
            // load does, with its output variables.
            if (!quiet) ZULHistoryNotice("Not enough memory to load the file.\r");
            err = ERR_LOADER_FAILED;
        }
        // The result is ignored so that err remains the load's own.
        SetOutputVariables(err, true);
    }
    return err;
}

// The text is cut to MAX_OBJ_NAME characters before the host makes a folder name of it. The result
// serves only while dataFolderName, the /F name, is empty.
void GISLoad::SetDefaultFolderName(const std::string& text) {
    const std::string first = text.substr(0, MAX_OBJ_NAME);
    char out[NAME_BUFFER_SIZE] = "";
    int32_t suffix = 0;
    int changed = 0, overwrite = 0;
    CreateValidDataObjectName(nullptr, first.c_str(), out, &suffix, OBJ_FOLDER, 1, 1, 0, 0,
                              &changed, &overwrite);
    defaultFolderName = out;
}

// Having no output folder counts as success. Names that differ only in case count as equal, so a
// folder Map is not renamed to map.
int GISLoad::RenameOutputDataFolder(const std::string& name) {
    if (!outputFolder) return 0;
    char own[kFolderBufferSize] = "";
    if (int err = GetFolderPathText(outputFolder, 0, own)) return err;
    if (CompareTextNoCase(own, name.c_str()) == 0) return 0;
    return RenameFolder(outputFolder, name.c_str());
}

// False means the load step has to fail. True does not promise a projection: codes other than 1, 2
// and 3 leave targetProjection as it was, normally null, and ReprojectPoint then changes nothing.
// The datum is checked before the code, and without /M both are 0, which passes.
bool GISLoad::MakeTargetProjection() {
    // Why the load step fails goes to the history: its error only points
    // there.
    const auto refuse = [this](const std::string& why) {
        if (!quiet) ZULHistoryNotice(("/M: " + why + "\r").c_str());
        return false;
    };
    if (datumCode < 0 || datumCode > 23)
        return refuse("datum " + FlagNumberText(datumNumber) +
                      " is not one of the datum codes 0 to 23");
    switch (projectionCode) {
        case 1:
            targetProjection = MakeProjection(kSystemGeographic, datumCode, 0, 4);
            return targetProjection != nullptr;
        case 2:
        case 3: {
            // Units not given are 0.
            const int32_t zone = TruncateToInt32(zoneNumber);
            const int32_t units = TruncateToInt32(unitsNumber);
            if (units != kUnitFeet && units != kUnitMeters && units != kUnitInternationalFeet)
                return refuse(unitsGiven
                                  ? "units " + FlagNumberText(unitsNumber) + " are not 1, 2 or 5"
                                  : std::string("a UTM or state plane projection needs "
                                                "its units"));
            targetProjection = MakeProjection(projectionCode == 2 ? kSystemUTM : kSystemStatePlane,
                                              datumCode, zone, units);
            return targetProjection != nullptr;
        }
        default: return true;  // no reprojection
    }
}

// Goes through latitude and longitude, the form both projections share. The count is only added
// to, so the caller sets it to 0 before the first point.
void GISLoad::ReprojectPoint(double* x, double* y, int32_t* unprojected) const {
    if (projectionCode == 0 || !nativeProjection || !targetProjection) return;
    double latitude = 0, longitude = 0;
    if (nativeProjection->ToGeographic(*x, *y, latitude, longitude) &&
        targetProjection->FromGeographic(latitude, longitude, *x, *y))
        return;
    *x = *y = std::numeric_limits<double>::quiet_NaN();
    ++*unprojected;
}

void GISLoad::ReportUnprojectedPoints(const char* operation, int32_t count) const {
    if (quiet || count <= 0) return;
    const std::string line = std::string(operation) + ": " + std::to_string(count) +
                             " points could not be reprojected and hold NaN\r";
    ZULHistoryNotice(line.c_str());
}

// A folder that already exists is reused, and createdOutputFolder stays false for it, which keeps
// DiscardOutputDataFolder from deleting a folder the user had before. On success the folder is
// current, so waves made afterwards land in it.
int GISLoad::MakeOutputDataFolder() {
    const std::string name = !dataFolderName.empty() ? dataFolderName : defaultFolderName;
    if (name.empty()) return ERR_NO_FOLDER_NAME;
    FolderHandle folder = nullptr;
    if (FindFolderByPath(nullptr, name.c_str(), &folder) != 0 || !folder) {
        if (int err = CreateFolder(nullptr, name.c_str(), &folder)) return err;
        createdOutputFolder = true;
    }
    outputFolder = folder;
    return SetCurrentFolder(outputFolder);
}

int GISLoad::SetDataFolderPathVariable(const char* variableName) {
    char text[kFolderBufferSize] = "";
    if (outputFolder) {
        // The folder as it is now: a load may have renamed it since it was
        // made under the /F name.
        if (int err = GetFolderPathText(outputFolder, 3, text)) return err;
        return SetOrCreateStrVar(variableName, text, 1);
    }
    if (int err = GetFolderPathText(nullptr, 3, text)) return err;
    // The folder has not been made yet, so its future path is composed from the current folder,
    // the name MakeOutputDataFolder would choose and a closing colon.
    if (useDataFolder) {
        const std::string name = !dataFolderName.empty() ? dataFolderName : defaultFolderName;
        AppendQuotedName(text, name.c_str());
        std::strcat(text, ":");
    }
    return SetOrCreateStrVar(variableName, text, 1);
}

// Deletes only a folder this call created, and only when it holds no waves, variables, strings or
// subfolders. If it is current, the start folder is made current first; with no start folder
// known, the output folder is left in place.
void GISLoad::DiscardOutputDataFolder() {
    if (!outputFolder || !createdOutputFolder) return;
    FolderHandle current = nullptr;
    if (GetCurrentFolder(&current) == 0 && current == outputFolder) {
        if (startFolder)
            SetCurrentFolder(startFolder);
        else
            return;
    }
    int32_t waves = 0, vars = 0, strs = 0, folders = 0;
    CountFolderObjects(outputFolder, OBJ_WAVE, &waves);
    CountFolderObjects(outputFolder, OBJ_NUMVAR, &vars);
    CountFolderObjects(outputFolder, OBJ_STRVAR, &strs);
    CountChildFolders(outputFolder, &folders);
    if (waves || vars || strs || folders) return;
    if (DeleteFolder(outputFolder) == 0) {
        // Execute sets the output variables after Load, and SetOutputVariables enters outputFolder
        // when it is not null, so the deleted folder must not remain there.
        outputFolder = nullptr;
        createdOutputFolder = false;
    }
}

namespace {

// A copy of the note for one wave, which then owns it.
int GiveNoteCopy(WaveHandle wave, TextHandle note) {
    if (!note) return 0;
    // HandToHand replaces c with the handle of the duplicate, so the caller's note is neither
    // changed nor given away.
    HostHandle c = note;
    if (int err = HandToHand(&c)) return err;
    OwnedHandle copy(c);
    if (int err = SetWaveNoteHandle(wave, copy.Get())) return err;
    // Until the wave has accepted the note, copy frees it on an early return. From here the wave
    // owns it, and freeing it too would leave the wave with a dead handle.
    copy.Release();
    return 0;
}

// Returns err unchanged, so that a caller can report and return in one statement.
int ReportWaveFailure(const char* name, int err, bool quiet) {
    if (!quiet) {
        char message[TEXT_BUFFER_SIZE] = "";
        GetVornErrorMessage(err, message);
        char line[TEXT_BUFFER_SIZE + 2 * NAME_BUFFER_SIZE];
        std::snprintf(line, sizeof line, "Failed to make wave '%s': %s\r", name, message);
        ZULHistoryNotice(line);
    }
    return err;
}

}  // namespace

int MakeOneWave(char* name, WaveHandle* wave, int32_t points, TextHandle note, int32_t numType,
                int32_t overWrite, bool quiet) {
    *wave = nullptr;
    // Ends the name inside the buffer even if the caller filled it completely.
    name[MAX_OBJ_NAME] = '\0';
    int err = MakeHostLegalName(1, name, MAX_OBJ_NAME);
    if (!err) err = CreateWave1D(wave, name, points, numType, overWrite);
    // A success code without a wave is turned into error 1, so a return of 0 guarantees a handle.
    if (!err && !*wave) err = 1;
    // If the note fails, the error is reported, but the wave already made stays in the folder and
    // *wave still refers to it.
    if (!err) err = GiveNoteCopy(*wave, note);
    if (err) return ReportWaveFailure(name, err, quiet);
    return 0;
}

// yWave is cleared before the first wave is tried, so that a failure there does not leave an old
// handle in it; MakeOneWave clears xWave itself.
int MakeXYWavePair(char* xName, WaveHandle* xWave, char* yName, WaveHandle* yWave, int32_t points,
                   TextHandle note, int32_t numType, int32_t overWrite, bool quiet) {
    *yWave = nullptr;
    if (int err = MakeOneWave(xName, xWave, points, note, numType, overWrite, quiet)) return err;
    return MakeOneWave(yName, yWave, points, note, numType, overWrite, quiet);
}

int MakeXYWavePairStd(const std::string& xName, WaveHandle* xWave, const std::string& yName,
                      WaveHandle* yWave, int32_t points, TextHandle note, int32_t numType,
                      int32_t overWrite, bool quiet) {
    char x[NAME_BUFFER_SIZE] = "";
    char y[NAME_BUFFER_SIZE] = "";
    // The buffers start zeroed and strncpy writes at most MAX_OBJ_NAME characters, so a cut name
    // still ends in a NUL.
    std::strncpy(x, xName.c_str(), MAX_OBJ_NAME);
    std::strncpy(y, yName.c_str(), MAX_OBJ_NAME);
    return MakeXYWavePair(x, xWave, y, yWave, points, note, numType, overWrite, quiet) == 0;
}

// Handles made before a failure stay in waves, and their waves stay in the folder. With three
// names of which the second fails, the result is 1 and one handle has been appended.
int MakeWaveList(const std::vector<std::string>& names, const std::vector<int32_t>& numTypes,
                 std::vector<WaveHandle>* waves, int32_t points, TextHandle note, int32_t overWrite,
                 bool quiet) {
    int count = 0;
    for (size_t i = 0; i < names.size() && i < numTypes.size(); ++i) {
        char name[NAME_BUFFER_SIZE] = "";
        std::strncpy(name, names[i].c_str(), MAX_OBJ_NAME);
        WaveHandle wave = nullptr;
        if (MakeOneWave(name, &wave, points, note, numTypes[i], overWrite, quiet)) break;
        waves->push_back(wave);
        ++count;
    }
    return count;
}

}  // namespace cartulon
