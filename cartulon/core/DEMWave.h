// The elevation grid both DEM loaders fill: values arrive by grid row
// (counted from the north edge) and column in the file's own coordinates.
// Without reprojection each goes straight into a two-dimensional wave,
// flipped and transposed as asked; with reprojection the values are kept
// in a temporary grid that Finish resamples into the target projection.
#pragma once

#include "Projection.h"

#include "hostsupport/ZULHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cartulon {

class DEMWave {
public:
    // Keeps the settings; MakeWave makes the wave. Projections are copied;
    // both or none.
    DEMWave(const std::string& name, int32_t rowCount, int32_t columnCount, int32_t overWrite,
            int32_t numType, bool flipVertical, bool transposeRC,
            const Projection* nativeProjection, const Projection* targetProjection);
    ~DEMWave();

    DEMWave(const DEMWave&) = delete;
    DEMWave& operator=(const DEMWave&) = delete;

    // Makes the wave in the current data folder (and, when resampling, the
    // grid the values are kept in): 0, or the error code (VORN_ERR_NOMEM for
    // a grid that no wave can hold or memory that cannot be had, or Vorn's
    // error). Nothing else may be called after a failure. A wave of the name
    // that is to be overwritten is left as it is until Commit: the grid is
    // filled in a block of the loader's own (Replacing()).
    int MakeWave();
    // Puts the grid into the wave of its name: the wave to be overwritten
    // takes the grid's shape, values, scaling and note. 0 or Vorn's error;
    // on an error the wave is as it was. Nothing to do when no wave is
    // overwritten.
    int Commit();

    void SetFillValue(double value) { voidValue = value; }
    int SetScaling(double zMin, double zMax, double x0, double dx, double y0, double dy);
    // count values, NaN marking a void cell, into the cells from (row,
    // column) on, a step of (rowStep, columnStep) apart. Row 0 is the
    // northernmost grid row. -1, and nothing stored, when a cell lies
    // outside the grid; otherwise 0 or Vorn's error.
    int SetCells(int32_t row, int32_t column, int32_t rowStep, int32_t columnStep, int32_t count,
                 const double* values);
    // columns whole grid columns from column on, one after another in
    // values, each of rowCount values from the southernmost row up: what
    // SetCells would store column by column, written into the wave a row
    // at a time, so that the wave's memory is visited in order. -1, and
    // nothing stored, when a column lies outside the grid.
    int SetColumns(int32_t column, int32_t columns, const double* values);
    // The cells of rows rows from row (counted from the north) and columns
    // columns from column on hold no elevation: void. For the cells that a
    // load which stops early never read; those outside the grid are left
    // out. Storing a void cannot fail otherwise: the number type is one
    // the constructor took.
    void VoidCells(int32_t row, int32_t rows, int32_t column, int32_t columns);
    // Resamples into the target projection when reprojecting. 0, Vorn's
    // code, ERR_USER_ABORT, or ERR_LOADER_FAILED when no elevation has a
    // place in the target projection (the loader says so in the history).
    // Stopped by the user, it leaves the columns not yet resampled void.
    int Finish();
    // A load that stops before Finish: the wave keeps the grid as read so
    // far, its cells that were never given void. When reprojecting, that
    // grid goes into the wave unresampled, in the file's own coordinates
    // and scaling, in place of the one point the wave holds until Finish
    // (resampling part of a grid would take the time the user stopped the
    // load to save). Nothing to do otherwise. 0 or Vorn's error.
    int KeepGridAsRead();
    void SetNoteFromString(const std::string& text);
    // Gives the note (or none) to the wave, which owns it from then on; a
    // note that the wave cannot take is disposed of.
    void SetNote(OwnedHandle note);

    // The wave being filled; none until Commit when a wave is overwritten.
    WaveHandle Wave() const { return wave; }
    const std::string& Name() const { return name; }
    // The grid waits in the loader's block for Commit to put it into the
    // wave of Name().
    bool Replacing() const { return replacing; }
    // The wave was killed by the loader, or the grid waiting for Commit is
    // given up: nothing more is done to either.
    void ForgetWave() {
        wave = nullptr;
        DropStaging();
    }

private:
    // count values into the wave from its cell (column, waveRow) on, a step
    // of (columnStep, waveRowStep) apart; waveRow counts the wave's rows.
    // NaN becomes the void value, then the wave's number type.
    int WriteWave(int32_t column, int32_t waveRow, int32_t columnStep, int32_t waveRowStep,
                  int32_t count, const double* values);
    // The first count values of voided, converted to the wave's number
    // type, into its elements from first on, step elements apart.
    int ConvertIntoWave(int64_t first, int32_t count, int64_t step);
    int SizeWave();
    int SetRowColumnScaling(double x0, double dx, double y0, double dy);
    // Where the grid goes: the wave, or the staging block while replacing.
    bool HasGrid() const { return wave || replacing; }
    char* Data();
    int SetZRange(double zMax, double zMin);
    int SetDimScale(int32_t dimension, double delta, double offset);
    // The staging block for a grid of these sizes (first two used), zeroed
    // as a new wave's data: 0 or VORN_ERR_NOMEM.
    int Stage(const int32_t* sizes);
    // Gives the staging block up, keeping its memory for the next load.
    void DropStaging();

    std::string name;
    int32_t rowCount;
    int32_t columnCount;
    int32_t overWrite;
    int32_t numType;
    WaveHandle wave = nullptr;
    // Replacing: the grid, its sizes, scaling and folder wait for Commit.
    bool replacing = false;
    std::vector<char> staging;
    int32_t stagedSizes[2] = {0, 0};
    double stagedDelta[2] = {1, 1}, stagedOffset[2] = {0, 0};
    double stagedZ[2] = {0, 0};
    FolderHandle stagedFolder = nullptr;
    OwnedHandle pendingNote;  // the note, given to the wave of name by Commit
    double voidValue;
    bool flipVertical;
    bool transposeRC;
    std::unique_ptr<Projection> nativeProjection;
    std::unique_ptr<Projection> targetProjection;
    int32_t resampling = 0;
    bool resized = false;              // Finish laid the wave out in the target projection
    double* grid = nullptr;            // NaN until a value is given
    std::vector<double> voided;        // values with void cells as the wave keeps them
    std::vector<unsigned char> typed;  // the same in the wave's number type
    double minElevation = 0, maxElevation = 0;
    double originX = 0, cellWidth = 1, originY = 0, cellHeight = 1;
    double extentMinX, extentMaxX, extentMinY, extentMaxY;
};

double PositiveInfinity();

}  // namespace cartulon
