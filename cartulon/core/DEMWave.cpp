#include "DEMWave.h"

#include "CartulonErrors.h"
#include "GISHelpers.h"

#include "hostsupport/NumberTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace cartulon {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A load that overwrites a wave fills a block of its own first; the block
// is kept for the next such load (up to this size), so that loading one
// file after another into the same name does not take fresh memory from
// the system each time.
constexpr size_t kKeptStagingBytes = size_t{64} << 20;

std::vector<char>& keptStaging() {
    static std::vector<char> block;
    return block;
}

// The spacing of count points from first to last; a single point (or an
// extent of no width) keeps the native spacing.
double Step(double first, double last, int32_t count, double nativeStep) {
    if (count < 2 || !(last > first)) return nativeStep;
    return (last - first) / (count - 1);
}

// A grid position that the round trip through the projections moved just
// off a grid line (GCTP's inverse iterations stop within millimetres) is
// put on it, so that a point of the native grid keeps its value and the
// edge rows and columns are not lost.
double SnapToGrid(double f, int32_t count) {
    constexpr double kTolerance = 1e-4;  // of a cell
    const double nearest = std::nearbyint(f);
    if (std::fabs(f - nearest) <= kTolerance) {
        if (nearest >= 0 && nearest <= count - 1) return nearest;
    }
    return f;
}

// count elements of the size of T, one after the other in from, to every
// step-th element of to from its element first on.
template <typename T>
void Scatter(const unsigned char* from, int32_t count, char* to, int64_t first, int64_t step) {
    char* cell = to + first * static_cast<int64_t>(sizeof(T));
    for (int32_t k = 0; k < count; ++k, cell += step * static_cast<int64_t>(sizeof(T)))
        std::memcpy(cell, from + static_cast<size_t>(k) * sizeof(T), sizeof(T));
}

}  // namespace

double PositiveInfinity() {
    return std::numeric_limits<double>::infinity();
}

DEMWave::DEMWave(const std::string& name_, int32_t rows, int32_t columns, int32_t overWrite_,
                 int32_t numType_, bool flip, bool transpose, const Projection* native,
                 const Projection* target)
    : name(name_),
      rowCount(rows),
      columnCount(columns),
      overWrite(overWrite_),
      numType(numType_),
      flipVertical(flip),
      transposeRC(transpose),
      extentMinX(PositiveInfinity()),
      extentMaxX(-PositiveInfinity()),
      extentMinY(PositiveInfinity()),
      extentMaxY(-PositiveInfinity()) {
    switch (numType) {
        case NT_FP32:
        case NT_FP64: voidValue = kNaN; break;
        case NT_I16: voidValue = 36863.0; break;
        case NT_I32: voidValue = 2415919103.0; break;
        default: {
            char line[80];
            std::snprintf(line, sizeof line, "DEMWave: got unexpected wave type: %d\r",
                          static_cast<int>(numType));
            ZULHistoryNotice(line);
            voidValue = kNaN;
            numType = NT_FP32;
        }
    }
    if (native && target) {
        nativeProjection = native->Clone();
        targetProjection = target->Clone();
        resampling = 1;
    }
}

int DEMWave::MakeWave() {
    if (rowCount < 1 || columnCount < 1) return ERR_DEM_BAD_NUMBER;
    const int64_t cells = static_cast<int64_t>(rowCount) * columnCount;
    if (cells > INT32_MAX) return VORN_ERR_NOMEM;
    int32_t sizes[4] = {transposeRC ? rowCount : columnCount, transposeRC ? columnCount : rowCount,
                        0, 0};
    if (resampling) {
        if (cells * 8 > INT32_MAX) return VORN_ERR_NOMEM;
        if (!nativeProjection || !targetProjection) return VORN_ERR_NOMEM;
        grid = static_cast<double*>(NewPtr(static_cast<int32_t>(cells * 8)));
        if (!grid) return VORN_ERR_NOMEM;
        std::fill(grid, grid + cells, kNaN);  // no cell read yet
        // One point until Finish lays the resampled grid out.
        sizes[0] = 1;
        sizes[1] = 0;
    }
    // A wave that would be overwritten keeps what it holds until the whole
    // grid has been read: a load that fails on the way leaves it as it was.
    // The grid is filled in a block of the loader's own until Commit.
    if (overWrite && FindWaveByName(name.c_str())) {
        int err = GetCurrentFolder(&stagedFolder);
        if (!err) err = Stage(sizes);
        if (!err) {
            replacing = true;
            return 0;
        }
        if (grid) DisposePtr(grid);
        grid = nullptr;
        return err;
    }
    const int err = CreateWaveDims(&wave, name.c_str(), nullptr, sizes, numType, overWrite);
    if (err) {
        wave = nullptr;
        if (grid) DisposePtr(grid);
        grid = nullptr;
        return err;
    }
    // The one point holds no elevation either (a void of the number type
    // the constructor took is always stored).
    if (resampling) WriteWave(0, 0, 0, 0, 1, &kNaN);
    return 0;
}

DEMWave::~DEMWave() {
    if (grid) DisposePtr(grid);
    DropStaging();
}

int DEMWave::Stage(const int32_t* sizes) {
    int32_t size = 0, kind = 0, isComplex = 0;
    if (int err = SplitNumType(numType, &size, &kind, &isComplex)) return err;
    int64_t points = 1;
    for (int d = 0; d < 2; ++d) {
        stagedSizes[d] = sizes[d];
        if (sizes[d] > 0) points *= sizes[d];
    }
    if (stagedSizes[0] <= 0) points = 0;
    if (points * size > INT32_MAX) return VORN_ERR_NOMEM;
    if (staging.empty() && staging.capacity() == 0) staging.swap(keptStaging());
    // A block of the size a new wave would have, zero-filled as its data.
    try {
        staging.assign(static_cast<size_t>(points * size), 0);
    } catch (const std::bad_alloc&) {
        return VORN_ERR_NOMEM;
    }
    return 0;
}

void DEMWave::DropStaging() {
    replacing = false;
    if (staging.capacity() <= kKeptStagingBytes && staging.capacity() > keptStaging().capacity())
        keptStaging().swap(staging);
    std::vector<char>().swap(staging);
}

char* DEMWave::Data() {
    return replacing ? staging.data() : static_cast<char*>(GetWaveDataPtr(wave));
}

int DEMWave::SetZRange(double zMax, double zMin) {
    if (replacing) {
        stagedZ[0] = zMax;
        stagedZ[1] = zMin;
        return 0;
    }
    return SetWaveXScale(wave, nullptr, nullptr, &zMax, &zMin);
}

int DEMWave::SetDimScale(int32_t dimension, double delta, double offset) {
    if (replacing) {
        stagedDelta[dimension] = delta;
        stagedOffset[dimension] = offset;
        return 0;
    }
    return SetWaveDimScale(wave, dimension, &delta, &offset);
}

int DEMWave::SetRowColumnScaling(double x0, double dx, double y0, double dy) {
    const int32_t columnDim = transposeRC ? 1 : 0;
    const int32_t rowDim = transposeRC ? 0 : 1;
    if (int err = SetDimScale(columnDim, dx, x0)) return err;
    double offset = y0, delta = dy;
    if (flipVertical) {
        offset = y0 + (rowCount - 1) * dy;
        delta = -dy;
    }
    return SetDimScale(rowDim, delta, offset);
}

int DEMWave::SetScaling(double zMin, double zMax, double x0, double dx, double y0, double dy) {
    if (resampling) {
        minElevation = zMin;
        maxElevation = zMax;
        originX = x0;
        cellWidth = dx;
        originY = y0;
        cellHeight = dy;
        return 0;
    }
    SetZRange(zMax, zMin);
    return SetRowColumnScaling(x0, dx, y0, dy);
}

int DEMWave::SetCells(int32_t row, int32_t column, int32_t rowStep, int32_t columnStep,
                      int32_t count, const double* values) {
    if (count <= 0) return 0;
    const int64_t lastRow = row + static_cast<int64_t>(rowStep) * (count - 1);
    const int64_t lastColumn = column + static_cast<int64_t>(columnStep) * (count - 1);
    const auto inside = [](int64_t i, int32_t n) { return i >= 0 && i < n; };
    if (!inside(row, rowCount) || !inside(lastRow, rowCount) || !inside(column, columnCount) ||
        !inside(lastColumn, columnCount))
        return -1;
    if (resampling) {
        if (!grid) return -1;
        const int64_t step = static_cast<int64_t>(rowStep) * columnCount + columnStep;
        double* cell = grid + static_cast<int64_t>(row) * columnCount + column;
        for (int32_t k = 0; k < count; ++k, cell += step) {
            const double value = values[k];
            *cell = value;
            if (!std::isnan(value)) {
                const int32_t c = column + k * columnStep;
                const int32_t r = row + k * rowStep;
                const double x = originX + c * cellWidth;
                const double y = originY + (rowCount - 1 - r) * cellHeight;
                extentMinX = std::fmin(extentMinX, x);
                extentMaxX = std::fmax(extentMaxX, x);
                extentMinY = std::fmin(extentMinY, y);
                extentMaxY = std::fmax(extentMaxY, y);
            }
        }
        return 0;
    }
    if (!HasGrid()) return -1;
    return WriteWave(column, flipVertical ? row : rowCount - 1 - row, columnStep,
                     flipVertical ? rowStep : -rowStep, count, values);
}

int DEMWave::SetColumns(int32_t column, int32_t columns, const double* values) {
    if (columns <= 0) return 0;
    if (column < 0 || column > columnCount - columns) return -1;
    // The resampling grid and a transposed wave take a column in one run.
    if (resampling || transposeRC) {
        for (int32_t k = 0; k < columns; ++k)
            if (int err = SetCells(rowCount - 1, column + k, -1, 0, rowCount,
                                   values + static_cast<int64_t>(k) * rowCount))
                return err;
        return 0;
    }
    if (!HasGrid()) return -1;
    // A row of the wave holds the grid's columns side by side: it takes the
    // columns' cells of that row together, converted straight into the
    // wave's number type, so that nothing the size of a column is needed
    // besides the columns themselves.
    int32_t size = 0, kind = 0, isComplex = 0;
    if (int err = SplitNumType(numType, &size, &kind, &isComplex)) return err;
    voided.resize(static_cast<size_t>(columns));
    char* data = Data();
    for (int32_t south = 0; south < rowCount; ++south) {
        const double* cell = values + south;
        for (int32_t k = 0; k < columns; ++k, cell += rowCount)
            voided[k] = std::isnan(*cell) ? voidValue : *cell;
        const int32_t waveRow = flipVertical ? rowCount - 1 - south : south;
        const int64_t first = column + static_cast<int64_t>(waveRow) * columnCount;
        if (ConvertBetweenNumTypes(voided.data(), data + first * size, columns, NT_FP64, numType) ==
            NUMCONVERT_INVALID)
            return VORN_ERR_NO_SUCH_NUMTYPE;
    }
    return 0;
}

void DEMWave::VoidCells(int32_t row, int32_t rows, int32_t column, int32_t columns) {
    const int32_t firstRow = std::max(row, 0), firstColumn = std::max(column, 0);
    const int32_t endRow = std::min<int64_t>(int64_t{row} + rows, rowCount);
    const int32_t endColumn = std::min<int64_t>(int64_t{column} + columns, columnCount);
    if (firstRow >= endRow || firstColumn >= endColumn) return;
    const std::vector<double> none(static_cast<size_t>(endColumn - firstColumn), kNaN);
    for (int32_t r = firstRow; r < endRow; ++r)
        SetCells(r, firstColumn, 0, 1, endColumn - firstColumn, none.data());
}

int DEMWave::KeepGridAsRead() {
    if (!resampling || resized || !grid || !HasGrid()) return 0;
    // From here on the wave is the native grid: SetCells stores into it.
    resampling = 0;
    if (int err = SizeWave()) return err;
    SetZRange(maxElevation, minElevation);
    if (int err = SetRowColumnScaling(originX, cellWidth, originY, cellHeight)) return err;
    for (int32_t row = 0; row < rowCount; ++row)
        if (int err =
                SetCells(row, 0, 0, 1, columnCount, grid + static_cast<int64_t>(row) * columnCount))
            return err;
    return 0;
}

int DEMWave::WriteWave(int32_t column, int32_t waveRow, int32_t columnStep, int32_t waveRowStep,
                       int32_t count, const double* values) {
    // The wave's first dimension is the grid's columns unless transposed.
    const int64_t columnStride = transposeRC ? rowCount : 1;
    const int64_t rowStride = transposeRC ? 1 : columnCount;
    const int64_t first = column * columnStride + waveRow * rowStride;
    const int64_t step = columnStep * columnStride + waveRowStep * rowStride;
    voided.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) voided[k] = std::isnan(values[k]) ? voidValue : values[k];
    return ConvertIntoWave(first, count, step);
}

int DEMWave::ConvertIntoWave(int64_t first, int32_t count, int64_t step) {
    int32_t size = 0, kind = 0, isComplex = 0;
    if (int err = SplitNumType(numType, &size, &kind, &isComplex)) return err;
    char* data = Data();
    // Cells side by side are converted in place; others by way of typed.
    if (step == 1) {
        if (ConvertBetweenNumTypes(voided.data(), data + first * size, count, NT_FP64, numType) ==
            NUMCONVERT_INVALID)
            return VORN_ERR_NO_SUCH_NUMTYPE;
        return 0;
    }
    typed.resize(static_cast<size_t>(count) * size);
    if (ConvertBetweenNumTypes(voided.data(), typed.data(), count, NT_FP64, numType) ==
        NUMCONVERT_INVALID)
        return VORN_ERR_NO_SUCH_NUMTYPE;
    switch (size) {
        case 1: Scatter<uint8_t>(typed.data(), count, data, first, step); break;
        case 2: Scatter<uint16_t>(typed.data(), count, data, first, step); break;
        case 4: Scatter<uint32_t>(typed.data(), count, data, first, step); break;
        default: Scatter<uint64_t>(typed.data(), count, data, first, step); break;
    }
    return 0;
}

int DEMWave::SizeWave() {
    const int32_t sizes[4] = {transposeRC ? rowCount : columnCount,
                              transposeRC ? columnCount : rowCount, 0, 0};
    if (replacing) return Stage(sizes);
    return SetWaveDimSizes(wave, -1, sizes);
}

int DEMWave::Finish() {
    if (!resampling || !HasGrid()) return 0;
    // Every cell void: there is nothing to place.
    if (!(extentMinX <= extentMaxX && extentMinY <= extentMaxY)) return ERR_LOADER_FAILED;
    double tx0 = PositiveInfinity(), tx1 = -PositiveInfinity();
    double ty0 = PositiveInfinity(), ty1 = -PositiveInfinity();
    const double cornerX[4] = {extentMinX, extentMinX, extentMaxX, extentMaxX};
    const double cornerY[4] = {extentMinY, extentMaxY, extentMinY, extentMaxY};
    for (int i = 0; i < 4; ++i) {
        double lat, lon, x, y;
        if (!nativeProjection->ToGeographic(cornerX[i], cornerY[i], lat, lon)) continue;
        if (!targetProjection->FromGeographic(lat, lon, x, y)) continue;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        tx0 = std::fmin(tx0, x);
        tx1 = std::fmax(tx1, x);
        ty0 = std::fmin(ty0, y);
        ty1 = std::fmax(ty1, y);
    }
    // No corner converts: the target grid has no extent.
    if (!(tx0 <= tx1 && ty0 <= ty1)) return ERR_LOADER_FAILED;

    if (int err = SizeWave()) return err;
    resized = true;
    SetZRange(maxElevation, minElevation);
    // The target grid's first and last points lie on the extent's edges, so
    // that a grid resampled into its own projection comes back unchanged.
    const double tdx = Step(tx0, tx1, columnCount, cellWidth);
    const double tdy = Step(ty0, ty1, rowCount, cellHeight);
    if (int err = SetRowColumnScaling(tx0, tdx, ty0, tdy)) return err;

    const auto cell = [&](int32_t c, int32_t southRow) {
        return grid[static_cast<int64_t>(rowCount - 1 - southRow) * columnCount + c];
    };
    std::vector<double> column(static_cast<size_t>(rowCount));
    for (int32_t i = 0; i < columnCount; ++i) {
        const double tx = tx0 + i * tdx;
        if (SpinProcess()) {
            // The columns not resampled hold no elevation.
            std::fill(column.begin(), column.end(), kNaN);
            for (; i < columnCount; ++i)
                if (int err = WriteWave(i, 0, 0, 1, rowCount, column.data())) return err;
            return ERR_USER_ABORT;
        }
        for (int32_t j = 0; j < rowCount; ++j) {
            const double ty = ty0 + j * tdy;
            double v = voidValue;
            double lat, lon, nx, ny;
            if (targetProjection->ToGeographic(tx, ty, lat, lon) &&
                nativeProjection->FromGeographic(lat, lon, nx, ny)) {
                const double fx = SnapToGrid((nx - originX) / cellWidth, columnCount);
                const double fy = SnapToGrid((ny - originY) / cellHeight, rowCount);
                if (fx >= 0 && fx <= columnCount - 1 && fy >= 0 && fy <= rowCount - 1) {
                    // A sample on the last column or row uses that column or
                    // row twice, with weight 0 on the second: nothing outside
                    // the grid is read.
                    const int32_t c = static_cast<int32_t>(std::floor(fx));
                    const int32_t r = static_cast<int32_t>(std::floor(fy));
                    const double a = fx - c, b = fy - r;
                    const int32_t c1 = c + 1 < columnCount ? c + 1 : c;
                    const int32_t r1 = r + 1 < rowCount ? r + 1 : r;
                    // Neighbours of weight 0 take no part, so that a sample
                    // on a grid point is that point's value even beside a
                    // void cell.
                    const double w[4] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
                    const double n[4] = {cell(c, r), cell(c1, r), cell(c, r1), cell(c1, r1)};
                    double sum = 0;
                    bool isVoid = false;
                    for (int q = 0; q < 4; ++q) {
                        if (w[q] == 0) continue;
                        if (std::isnan(n[q])) isVoid = true;
                        sum += w[q] * n[q];
                    }
                    if (!isVoid) v = sum;
                }
            }
            column[j] = v;
        }
        // Row j of the target grid lies ty0 + j * tdy north: upwards in the
        // wave unless flipped.
        if (int err = flipVertical ? WriteWave(i, rowCount - 1, 0, -1, rowCount, column.data())
                                   : WriteWave(i, 0, 0, 1, rowCount, column.data()))
            return err;
    }
    return 0;
}

int DEMWave::Commit() {
    if (!replacing) return 0;
    // Overwriting keeps the wave itself (what shows it or refers to it),
    // as a load straight into it would.
    WaveHandle kept = nullptr;
    const int32_t sizes[4] = {stagedSizes[0], stagedSizes[1], 0, 0};
    if (int err = CreateWaveDims(&kept, name.c_str(), stagedFolder, sizes, numType, 1)) return err;
    if (!staging.empty()) std::memcpy(GetWaveDataPtr(kept), staging.data(), staging.size());
    SetWaveXScale(kept, nullptr, nullptr, &stagedZ[0], &stagedZ[1]);
    for (int32_t d = 0; d < 2 && stagedSizes[d] > 0; ++d)
        if (int err = SetWaveDimScale(kept, d, &stagedDelta[d], &stagedOffset[d])) return err;
    DropStaging();
    wave = kept;
    if (pendingNote.Get()) SetNote(std::move(pendingNote));
    return 0;
}

void DEMWave::SetNoteFromString(const std::string& text) {
    OwnedHandle note;
    if (StringToHandle(text, note.Out()) == 0) SetNote(std::move(note));
}

void DEMWave::SetNote(OwnedHandle note) {
    // Until Commit the note waits for the wave that keeps it.
    if (replacing) {
        pendingNote = std::move(note);
        return;
    }
    // The wave owns the note once Vorn has taken it; otherwise it goes here.
    if (wave && SetWaveNoteHandle(wave, note.Get()) == 0) note.Release();
}

}  // namespace cartulon
