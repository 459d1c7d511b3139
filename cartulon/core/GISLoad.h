// The base of Cartulon's file loaders: the settings of the shared flags, the
// parameter block read into them, the file found (or chosen in the open-file
// dialog), the history line, the output data folder, the target projection
// of /M and the output variables. One loader lives on the stack of an
// execute routine for one operation call.
#pragma once

#include "Projection.h"
#include "LoadParams.h"

#include "hostsupport/NumberRule.h"
#include "hostsupport/ZULHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cartulon {

class GISLoad {
public:
    GISLoad();
    // Not virtual: each execute routine destroys its loader through its own
    // class.
    ~GISLoad();

    GISLoad(const GISLoad&) = delete;
    GISLoad& operator=(const GISLoad&) = delete;

    virtual int ParseParams(const LoadOperationParams* params);
    virtual int ChooseFile(const std::string& folder, const std::string& extensions,
                           const std::string& prompt);
    virtual int CheckFileName() = 0;
    virtual std::string FlagLetters();
    virtual int CheckWaveType() = 0;
    virtual int Load() = 0;
    virtual int SetOutputVariables(int error, bool withWaveNames);
    virtual int ReportLoading();
    virtual int WrongFileError();
    // The whole operation call. The data folder current at the start is
    // current again when it returns, whatever happened.
    virtual int Execute(const LoadOperationParams* params);
    virtual void SetDefaultFolderName(const std::string& text);
    virtual int RenameOutputDataFolder(const std::string& name);

    void SetNumType(int32_t type) { numType = type; }
    bool IsInteractive() const { return interactive != 0; }
    int ResolveFile(const std::string& symbolicPath, const std::string& fileText);
    bool MakeTargetProjection();
    int MakeOutputDataFolder();
    int SetDataFolderPathVariable(const char* variableName);
    // Removes an output data folder that this call made, when it is empty
    // (a load that failed leaves nothing behind). When it is the current
    // folder, the folder current when the call began becomes current.
    void DiscardOutputDataFolder();

protected:
    // /Y's number, truncated toward zero, becomes numType and passes the
    // loader's CheckWaveType; a number that is not finite or lies beyond
    // the 32-bit integers, and a code that passes the check but is no
    // numeric wave's type, give ERR_NOT_A_NUMBER_TYPE.
    int ReadNumberTypeFlag(const LoadOperationParams* params);
    // The numbers of /M as the load will use them: every number given
    // finite and within the 32-bit integers; when the projection code asks
    // for a reprojection, a datum of the datum table; for UTM and state
    // plane a zone that GCTP takes for that datum and the units 1, 2 or 5.
    // 0, or the refusal's code with a history line naming the number.
    int CheckProjectionFlag(const LoadOperationParams* params) const;
    // A flag's number refused: the history line "/F: " and what (unless
    // the block asks for quiet); returns error.
    static int RefuseFlag(const LoadOperationParams* params, int error, const std::string& what);

    // Carries a point from the native to the target projection when /M asked
    // for a reprojection and both projections were made; otherwise leaves it
    // as it is. A point that either projection refuses becomes NaN (x and y)
    // and is counted in *unprojected.
    void ReprojectPoint(double* x, double* y, int32_t* unprojected) const;
    // The history line (unless quiet) after a load that stored points as NaN
    // because they could not be reprojected; nothing when the count is 0.
    void ReportUnprojectedPoints(const char* operation, int32_t count) const;

    bool quiet = false;
    int32_t overWrite = 0;
    int32_t interactive = 0;
    bool useFileTitle = false;
    int32_t numType = 0;
    int32_t waveCount = 0;
    bool useDataFolder = false;
    std::string fileName;
    std::string symbolicPathName;
    std::string folderPath;
    std::string baseName;
    std::string waveNameList;
    std::string extensionList;
    std::string dialogFilter;
    std::string dialogPrompt;
    std::string defaultFolderName;
    std::string dataFolderName;
    FolderHandle outputFolder = nullptr;
    FolderHandle startFolder = nullptr;  // current when Execute began
    int32_t projectionCode = 0;
    int32_t datumCode = 0;
    double zoneNumber = 0;
    double unitsNumber = 0;
    bool unitsGiven = false;  // /M's fourth number
    double datumNumber = 0;   // /M's second number as given
    std::unique_ptr<Projection> nativeProjection;
    std::unique_ptr<Projection> targetProjection;

    bool createdOutputFolder = false;
};

// A flag's number as the history shows it: the shortest form that reads
// back as the same number; NaN and the infinities by name.
std::string FlagNumberText(double value);

// Makes one one-dimensional wave in the current data folder, as each wave of
// a pair below is made: the name (a NAME_BUFFER_SIZE buffer) made a legal
// wave name in place, a copy of the note. 0, or the error, which is named in
// the history unless quiet.
int MakeOneWave(char* name, WaveHandle* wave, int32_t points, TextHandle note, int32_t numType,
                int32_t overWrite, bool quiet);

// Makes a pair of one-dimensional waves in the current data folder. Each
// name (a NAME_BUFFER_SIZE buffer) is made a legal wave name in place first;
// each wave gets its own copy of the note when one is given (the caller
// keeps its handle). 0, or the error of the wave that failed, which is named
// in the history unless quiet; a wave made before the failure stays.
int MakeXYWavePair(char* xName, WaveHandle* xWave, char* yName, WaveHandle* yWave, int32_t points,
                   TextHandle note, int32_t numType, int32_t overWrite, bool quiet);
// The same with names of any length (each cut to 31 characters); 1 when
// both waves were made, else 0.
int MakeXYWavePairStd(const std::string& xName, WaveHandle* xWave, const std::string& yName,
                      WaveHandle* yWave, int32_t points, TextHandle note, int32_t numType,
                      int32_t overWrite, bool quiet);
// Makes one wave per name with its number type (the lists are as long as
// each other), in order, stopping at the first failure (named in the
// history unless quiet). The handles are appended to waves; the result is
// the number of waves made.
int MakeWaveList(const std::vector<std::string>& names, const std::vector<int32_t>& numTypes,
                 std::vector<WaveHandle>* waves, int32_t points, TextHandle note, int32_t overWrite,
                 bool quiet);

}  // namespace cartulon
