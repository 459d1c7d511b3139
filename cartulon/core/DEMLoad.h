// The loader behind DEMLoadWave: a USGS digital elevation model in its
// native form of fixed-width ASCII records (record A, a record B per
// profile, an optional record C) read into one elevation wave with the
// header in its note.
#pragma once

#include "DEMWave.h"
#include "ElevationLoad.h"
#include "RecordReader.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cartulon {

class DEMLoad : public ElevationLoad {
public:
    DEMLoad();
    ~DEMLoad();

    int CheckFileName() override;
    std::string FlagLetters() override;
    int Load() override;
    int WrongFileError() override;

    // Replaces the first D or d by E, so that Fortran-style exponents read.
    static void ExponentDToE(std::string& text);

private:
    int NextRecord();
    // How many characters of a record of count characters that Next just
    // read carry fields (lineLength).
    int32_t UsableLength(int32_t count) const;
    // The next field of width characters (at most a record's), as it
    // stands in lineBuffer: valid until the next record is read.
    int NextField(int width, std::string_view* field);
    int ReadRecordA();
    // 0 for a grid of the record's columns and these rows that the loader
    // takes (kMaxGridBytes); otherwise 10005, with a history line that gives
    // the grid's size and the limit unless quiet.
    int CheckGridSize(double rows);
    int ReadRecordC();
    bool SetupProjections();
    int MakeDEMWave();
    // Where a profile's elevations go: their count, the grid row (from the
    // south) of the first, how many of them lie no further north than the
    // northernmost corner, and the local datum.
    struct ProfileStart {
        int32_t count = 0;
        int32_t firstRow = 0;
        int32_t withinCorners = 0;
        double datum = 0;
    };
    int ReadProfileHeader(int32_t profile, ProfileStart* start);
    // Passes over count fields of width characters, as NextField would take
    // them, without reading the records' text into lineBuffer.
    int SkipFields(int32_t count, int width);
    int FitRowsToProfiles();
    // The profile's elevations (NaN for void) into column from its first
    // row up.
    int ReadElevations(const ProfileStart& start, double* column);
    // Takes the block in which profiles wait to go into the wave: 0, or
    // 10005 with a history line unless quiet.
    int ReserveColumns();
    int ReadProfiles();
    void DiscardOutputs();
    void TrimTrailingBlanks(char* buffer);
    void ReportWithFileName(const std::string& text);
    void NoteLine(const std::string& key, const std::string& value);

    char lineBuffer[1026] = {};
    int32_t linePosition = 0;
    int32_t lineLength = 0;
    std::string title;
    std::string sectionalIndicator;
    int32_t nativeDatum = -1;
    int32_t nativeProjectionCode = -1;
    int32_t nativeZone = 0;
    std::string noteText;
    int32_t rowCount = 0;
    int32_t columnCount = 0;
    FILE* file = nullptr;
    std::unique_ptr<RecordReader> records;  // reads file
    double maxY = 0, minY = 0, minX = 0;
    double cellHeight = 0, cellWidth = 0, zResolution = 0;
    double minElevation = 0, maxElevation = 0;
    std::vector<double> cornerX, cornerY;
    bool hasAccuracyRecord = false;
    // The profiles waiting to go into the wave, columnsAtOnce of them.
    std::unique_ptr<double, decltype(&DisposePtr)> columns{nullptr, &DisposePtr};
    int32_t columnsAtOnce = 0;
    int32_t columnsStored = 0;  // the grid's columns in the wave, from the first
};

}  // namespace cartulon
