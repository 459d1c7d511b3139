#include "DEMLoad.h"

#include "CartulonErrors.h"
#include "GISText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cartulon {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRecordLength = 1024;  // characters of one record
constexpr int kUsableLength = 1022;  // the characters that carry fields

// Integer fields: the leading digits, as the format's own readers take
// them (blank or non-numeric text gives 0).
int32_t IntegerOf(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Real fields: the whole text must read as a number (after the exponent
// letter is mended); a blank field is 0, anything else that does not read
// is NaN.
double RealOf(std::string text) {
    DEMLoad::ExponentDToE(text);
    TrimLeft(text);
    TrimRight(text);
    if (text.empty()) return 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return kNaN;
    return v;
}

// An elevation field: an integer, or blank (0); any other text is refused.
bool ElevationOf(std::string text, double* value) {
    TrimLeft(text);
    TrimRight(text);
    if (text.empty()) {
        *value = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno) return false;
    *value = static_cast<double>(v);
    return true;
}

const char* const kProjectionNames[] = {
    "Geographic", "UTM", "State Plane", "Albers Conic", "Lambert Conformal", "Mercator",
    "Polar Stereographic", "Polyconic", "Equidistant Conic", "Transverse Mercator",
    "Stereographic", "Lambert Azimuthal", "Azimuthal Equidistant", "Gnomonic", "Orthographic",
    "General Vertical Near-Side Perspective", "Sinusoidal", "Equirectangular",
    "Miller Cylindrical", "Van Der Grinten I", "Oblique Mercator"};

// The largest grid that a wave or the resampling grid can hold: 8 bytes a
// cell in a block whose size is a 32-bit count.
constexpr int64_t kMaxGridBytes = INT32_MAX - 4096;

}  // namespace

DEMLoad::DEMLoad() {
    extensionList = ".DEM;";
    dialogFilter = std::string("USGS DEM Files (*.dem)") + '\1' + "*.dem" + '\1' +
                   "All Files (*.*)" + '\1' + "*.*" + '\1';
}

DEMLoad::~DEMLoad() {
    demWave.reset();
    if (file) CloseFileStream(file);
}

void DEMLoad::ExponentDToE(std::string& text) {
    for (char& c : text)
        if (c == 'D' || c == 'd') {
            c = 'E';
            return;
        }
}

std::string DEMLoad::FlagLetters() {
    return GISLoad::FlagLetters() + "YXVL";
}

int DEMLoad::WrongFileError() {
    return ERR_NOT_DEM_EXTENSION;
}

int DEMLoad::CheckFileName() {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return ERR_NOT_DEM_EXTENSION;
    return CompareNoCase(fileName.substr(dot), ".DEM") == 0 ? 0 : ERR_NOT_DEM_EXTENSION;
}

void DEMLoad::TrimTrailingBlanks(char* buffer) {
    size_t n = std::strlen(buffer);
    while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = '\0';
}

void DEMLoad::ReportWithFileName(const std::string& text) {
    if (!quiet) ZULHistoryNotice((text + " \"" + fileName + "\"\r").c_str());
}

void DEMLoad::NoteLine(const std::string& key, const std::string& value) {
    noteText += key;
    noteText += value;
    noteText += '\r';
}

int DEMLoad::NextRecord() {
    if (!file) return VORN_ERR_FILE_EOF;
    char buffer[kRecordLength + 1];
    int32_t count = 0;
    for (;;) {
        const int err = ReadTextLineFromStream(file, buffer, kRecordLength + 1, &count);
        if (err != 0 && err != VORN_ERR_LINE_TOO_LONG) return err;
        if (count > 0) break;  // empty lines are passed over
    }
    std::memcpy(lineBuffer, buffer, static_cast<size_t>(count));
    std::memset(lineBuffer + count, ' ', static_cast<size_t>(kRecordLength + 1 - count));
    lineBuffer[kRecordLength + 1] = '\0';
    lineLength = kUsableLength;
    linePosition = 0;
    return 0;
}

int DEMLoad::ReadField(std::string* destination, int width) {
    if (destination) destination->clear();
    if (lineLength - linePosition < width) {
        if (int err = NextRecord()) return err;
    }
    int taken = 0;
    while (taken < width) {
        if (linePosition >= lineLength) {
            if (int err = NextRecord()) return err;
        }
        const char c = lineBuffer[linePosition++];
        if (c == '\r' || c == '\n') continue;
        if (destination) *destination += c;
        ++taken;
    }
    return 0;
}

int DEMLoad::ReadRecordA() {
    std::string f;
#define FIELD(width)                                 \
    do {                                             \
        if (int err_ = ReadField(&f, (width))) return err_; \
    } while (0)
#define SKIP(width)                                      \
    do {                                                 \
        if (int err_ = ReadField(nullptr, (width))) return err_; \
    } while (0)

    FIELD(40);
    title = f;
    RemoveAllSpaces(title);
    ZULHistoryNotice((title + "\r").c_str());
    NoteLine("TITLE=", title);
    FIELD(40);
    TrimLeft(f);
    TrimRight(f);
    NoteLine("DESCRIPTION=", f);
    SKIP(29);
    const struct {
        int width;
        const char* key;
    } corner[] = {{4, "SE_CORNER_DEG_LONG="}, {2, "SE_CORNER_MIN_LONG="}, {7, "SE_CORNER_SEC_LONG="},
                  {4, "SE_CORNER_DEG_LAT="},  {2, "SE_CORNER_MIN_LAT="},  {7, "SE_CORNER_SEC_LAT="},
                  {1, "PROCESS_CODE="}};
    for (const auto& c : corner) {
        FIELD(c.width);
        NoteLine(c.key, f);
    }
    SKIP(1);
    FIELD(3);
    sectionalIndicator = f;
    TrimRight(sectionalIndicator);
    NoteLine("SECTIONAL_INDICATOR=", f);
    FIELD(4);
    NoteLine("ORIGIN_CODE=", f);
    FIELD(6);
    NoteLine("DEM_LEVEL=", f);
    SKIP(6);
    FIELD(6);
    const int32_t system = IntegerOf(f);
    if (system >= 0 && system <= 20)
        NoteLine("PROJECTION=", kProjectionNames[system]);
    else
        NoteLine("PROJECTION=", "Unknown code- " + std::to_string(system));
    nativeProjectionCode = (system >= 0 && system <= 19) ? system : -1;
    FIELD(6);
    nativeZone = IntegerOf(f);
    if (system != 0) {
        NoteLine("ZONE=", f);
        std::string parameters;
        for (int i = 0; i < 15; ++i) {
            FIELD(24);
            ExponentDToE(f);
            parameters += f + ",";
        }
        NoteLine("PROJECTION_PARAMETERS=", parameters);
    } else {
        SKIP(360);
    }
    FIELD(6);
    switch (IntegerOf(f)) {
    case 0: NoteLine("GROUND_UNITS=", "radians"); break;
    case 1: NoteLine("GROUND_UNITS=", "feet"); break;
    case 2: NoteLine("GROUND_UNITS=", "meters"); break;
    case 3: NoteLine("GROUND_UNITS=", "arc-seconds"); break;
    default: NoteLine("GROUND_UNITS=", "unknown code- " + f);
    }
    FIELD(6);
    switch (IntegerOf(f)) {
    case 1: NoteLine("ELEVATION_UNITS=", "feet"); break;
    case 2: NoteLine("ELEVATION_UNITS=", "meters"); break;
    default: NoteLine("ELEVATION_UNITS=", "unknown code- " + f);
    }
    FIELD(6);
    if (IntegerOf(f) <= 0) return ERR_DEM_BAD_NUMBER;
    const char* const cornerKeys[] = {"BOUNDARY_SW_X=", "BOUNDARY_SW_Y=", "BOUNDARY_NW_X=",
                                      "BOUNDARY_NW_Y=", "BOUNDARY_NE_X=", "BOUNDARY_NE_Y=",
                                      "BOUNDARY_SE_X=", "BOUNDARY_SE_Y="};
    cornerX.clear();
    cornerY.clear();
    for (int i = 0; i < 8; ++i) {
        FIELD(24);
        ExponentDToE(f);
        NoteLine(cornerKeys[i], f);
        const double v = RealOf(f);
        if (!std::isfinite(v)) return ERR_DEM_BAD_NUMBER;
        (i % 2 ? cornerY : cornerX).push_back(v);
    }
    maxY = cornerY[0];
    minY = cornerY[0];
    minX = cornerX[0];
    for (int i = 1; i < 4; ++i) {
        maxY = std::fmax(maxY, cornerY[i]);
        minY = std::fmin(minY, cornerY[i]);
        minX = std::fmin(minX, cornerX[i]);
    }
    FIELD(24);
    ExponentDToE(f);
    NoteLine("MINELEVATION=", f);
    minElevation = RealOf(f);
    FIELD(24);
    ExponentDToE(f);
    NoteLine("MAXELEVATION=", f);
    maxElevation = RealOf(f);
    FIELD(24);
    ExponentDToE(f);
    NoteLine("PLANIMETRIC_ANGLE=", f);
    FIELD(6);
    hasAccuracyRecord = IntegerOf(f) == 1;
    FIELD(12);
    NoteLine("CELLWIDTH=", f);
    cellWidth = RealOf(f);
    if (!std::isfinite(cellWidth) || cellWidth <= 0) return ERR_DEM_BAD_NUMBER;
    FIELD(12);
    NoteLine("CELLHEIGHT=", f);
    cellHeight = RealOf(f);
    if (!std::isfinite(cellHeight) || cellHeight <= 0) return ERR_DEM_BAD_NUMBER;
    FIELD(12);
    NoteLine("ZRESOLUTION=", f);
    zResolution = RealOf(f);
    if (!std::isfinite(zResolution)) return ERR_DEM_BAD_NUMBER;
    SKIP(6);
    FIELD(6);
    const int32_t columns = IntegerOf(f);
    if (columns <= 0) return ERR_DEM_BAD_NUMBER;
    // Sizes in 64 bits: a grid that no wave can hold is refused here.
    const double rows = std::floor(maxY / cellHeight) - std::ceil(minY / cellHeight) + 1;
    if (!std::isfinite(rows) || rows < 1) return ERR_DEM_BAD_NUMBER;
    if (rows > INT32_MAX) return ERR_DEM_TOO_LARGE;
    const int64_t cells = static_cast<int64_t>(rows) * columns;
    if (cells > kMaxGridBytes / 8) return ERR_DEM_TOO_LARGE;
    rowCount = static_cast<int32_t>(rows);
    columnCount = columns;
    SKIP(12);
    FIELD(4);
    NoteLine("ORIGIN_DATE=", f);
    FIELD(4);
    NoteLine("SOURCE_DATE=", f);
    SKIP(4);
    FIELD(2);
    switch (IntegerOf(f)) {
    case 1: NoteLine("VERTICAL_DATUM=", "Sea Level"); break;
    case 2: NoteLine("VERTICAL_DATUM=", "NGVD 29"); break;
    case 3: NoteLine("VERTICAL_DATUM=", "NAVD 88"); break;
    default: NoteLine("VERTICAL_DATUM=", "Unknown code- " + f);
    }
    FIELD(2);
    const struct {
        int code;
        const char* name;
        int datum;
    } datums[] = {{1, "NAD 27", 13}, {2, "WGS 72", 22},     {3, "WGS 84", 23},
                  {4, "NAD 83", 14}, {5, "Old Hawaii", 15}, {6, "Puerto Rico", 18}};
    const int32_t datumField = IntegerOf(f);
    nativeDatum = -1;
    std::string datumName = "Unknown code- " + f;
    for (const auto& d : datums)
        if (d.code == datumField) {
            nativeDatum = d.datum;
            datumName = d.name;
        }
    NoteLine("HORIZONTAL_DATUM=", datumName);
    SKIP(16);
    FIELD(7);
    NoteLine("VERTICAL_DATUM_SHIFT=", f);
    return 0;
#undef FIELD
#undef SKIP
}

int DEMLoad::ReadRecordC() {
    std::string f;
    if (ReadField(&f, 6)) return 0;
    const char* const absKeys[] = {"ABS_RMSE_X=", "ABS_RMSE_Y=", "ABS_RMSE_Z=", "ABS_SAMPLE_SIZE="};
    const char* const demKeys[] = {"DEM_RMSE_X=", "DEM_RMSE_Y=", "DEM_RMSE_Z=", "DEM_SAMPLE_SIZE="};
    if (IntegerOf(f) == 1) {
        for (const char* key : absKeys) {
            if (ReadField(&f, 6)) return 0;
            NoteLine(key, f);
        }
    } else if (ReadField(nullptr, 24)) {
        return 0;
    }
    if (ReadField(&f, 6)) return 0;
    if (IntegerOf(f) == 1) {
        for (const char* key : demKeys) {
            if (ReadField(&f, 6)) return 0;
            NoteLine(key, f);
        }
    }
    return 0;
}

bool DEMLoad::SetupProjections() {
    if (projectionCode == 0) return true;
    if (!MakeTargetProjection()) return false;
    if (!targetProjection) return true;  // a code that asks for no reprojection
    switch (nativeProjectionCode) {
    case 0: nativeProjection = MakeProjection(kSystemGeographic, nativeDatum, 0, 3); break;
    case 1: nativeProjection = MakeProjection(kSystemUTM, nativeDatum, nativeZone, 2); break;
    case 2:
        nativeProjection = MakeProjection(kSystemStatePlane, nativeDatum, nativeZone, 1);
        break;
    default: return false;
    }
    return nativeProjection != nullptr;
}

int DEMLoad::MakeDEMWave() {
    if (useFileTitle) {
        const size_t n = sectionalIndicator.size();
        baseName = title.substr(0, n < MAX_OBJ_NAME ? MAX_OBJ_NAME - n : 0) + sectionalIndicator;
    } else if (baseName.empty()) {
        baseName = "DEMWave";
    }
    char legal[NAME_BUFFER_SIZE] = "";
    int32_t suffix = 0;
    int changed = 0, willOverwrite = 0;
    if (int err = CreateValidDataObjectName(nullptr, baseName.substr(0, MAX_OBJ_NAME).c_str(),
                                            legal, &suffix, OBJ_WAVE, 1, overWrite, 0, 0,
                                            &changed, &willOverwrite))
        return err;
    if (useDataFolder) {
        SaveCurrentDataFolder();
        if (useFileTitle)
            SetDefaultFolderName(sectionalIndicator.empty() ? title
                                                            : title + "_" + sectionalIndicator);
        else
            SetDefaultFolderName(fileName);
        MakeOutputDataFolder();  // on failure the wave goes to the current folder
    }
    try {
        demWave = std::make_unique<DEMWave>(legal, rowCount, columnCount, overWrite, numType,
                                            flipVertical, transposeRC, nativeProjection.get(),
                                            targetProjection.get());
    } catch (int err) {
        return err;
    }
    if (hasFillValue) demWave->SetFillValue(fillValue);
    waveNameList += std::string(legal) + ";";
    ++waveCount;
    if (int err = demWave->SetScaling(minElevation, maxElevation, minX, cellWidth, minY,
                                      cellHeight))
        return err;
    if (useDataFolder) RestoreDataFolder();
    return 0;
}

int DEMLoad::ReadProfiles() {
    std::string f;
    for (int32_t i = 0; i < columnCount; ++i) {
        if (int err = NextRecord()) return err;
        if (int err = ReadField(nullptr, 12)) return err;
        if (int err = ReadField(&f, 6)) return err;
        const int32_t m = IntegerOf(f);
        if (m < 1) return ERR_DEM_BAD_NUMBER;
        if (int err = ReadField(nullptr, 6 + 24)) return err;
        if (int err = ReadField(&f, 24)) return err;
        const double y = RealOf(f);
        if (!std::isfinite(y)) return ERR_DEM_BAD_NUMBER;
        const double south = std::fabs(y - minY) / cellHeight;
        if (!(south < static_cast<double>(rowCount))) return ERR_DEM_PROFILE_OUTSIDE;
        const int32_t k = static_cast<int32_t>(south);
        if (int err = ReadField(&f, 24)) return err;
        const double datum = RealOf(f);
        if (!std::isfinite(datum)) return ERR_DEM_BAD_NUMBER;
        if (int err = ReadField(nullptr, 48)) return err;
        for (int32_t j = 0; j < k; ++j) demWave->SetValue(rowCount - 1 - j, i, kNaN);
        for (int32_t j = 0; j < m; ++j) {
            if (int err = ReadField(&f, 6)) return err;
            double e;
            if (!ElevationOf(f, &e)) return ERR_DEM_BAD_NUMBER;
            // Elevations above the top row fall outside the grid and are
            // refused by the wave; the load goes on.
            const int64_t row = static_cast<int64_t>(rowCount) - 1 - (static_cast<int64_t>(j) + k);
            if (row >= 0) demWave->SetValue(static_cast<int32_t>(row), i, e * zResolution + datum);
        }
        for (int64_t j = static_cast<int64_t>(m) + k; j < rowCount; ++j)
            demWave->SetValue(static_cast<int32_t>(rowCount - 1 - j), i, kNaN);
        if (SpinProcess()) return ERR_USER_ABORT;
    }
    return 0;
}

void DEMLoad::DiscardOutputs() {
    if (demWave && demWave->Wave()) {
        DeleteWave(demWave->Wave());
        demWave->ForgetWave();
    }
    waveNameList.clear();
    waveCount = 0;
    RestoreDataFolder();
    DiscardOutputDataFolder();
}

int DEMLoad::Load() {
    if (fileName.empty()) {
        if (!quiet) ZULHistoryNotice("BUG: DEM Loader entered with no file name selected\r");
        return ERR_LOADER_FAILED;
    }
    if (int err = OpenFileStream((folderPath + fileName).c_str(), 0, &file)) {
        file = nullptr;
        return err;
    }
    int err = ReadRecordA();
    if (!err && !SetupProjections()) err = ERR_LOADER_FAILED;
    if (!err) err = MakeDEMWave();
    if (!err) err = ReadProfiles();
    if (!err) {
        err = demWave->Finish();
        if (err == ERR_LOADER_FAILED && !quiet)
            ZULHistoryNotice(
                "DEMLoadWave: no elevation could be placed in the target projection\r");
    }
    if (err && err != ERR_USER_ABORT) {
        // A damaged file or a failed step leaves no partial outputs.
        DiscardOutputs();
        return err;
    }
    if (!err && hasAccuracyRecord && NextRecord() == 0) ReadRecordC();
    demWave->SetNoteFromString(noteText);
    SetDataFolderPathVariable("S_DEM_DataFolder");
    return err;
}

}  // namespace cartulon
