#include "DEMLoad.h"

#include "CartulonErrors.h"
#include "GISText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>

namespace cartulon {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRecordLength = 1024;  // characters of one record
constexpr int kUsableLength = 1022;  // the characters that carry fields
// The value of an elevation field that marks a void cell inside a profile.
constexpr double kVoidMarker = -32767;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Reals are written with an exponent letter E or D (either case); what the
// C library reads besides decimals (hexadecimal, infinity, NaN) is taken too.
constexpr RealForms kRealForms{"EeDd", true};

// Real fields: the whole text must read as a number; a blank field is 0,
// anything else that does not read is NaN.
double RealOf(std::string_view field) {
    bool whole = false;
    const double v = FieldReal(field, &whole, kRealForms);
    return whole ? v : kNaN;
}

// The usual elevation field, read eight characters to a word: blanks, an
// optional minus sign, then digits to the end of the six. False for any
// other field. The word holds the field's first character in its lowest
// byte; a byte's flag is its high bit.
bool PlainElevationOf(const char* field, int32_t* value) {
    constexpr uint64_t kOnes = 0x0000010101010101ULL;  // the six bytes of the field
    constexpr uint64_t kFlags = kOnes * 0x80;
    uint32_t low;
    uint16_t high;
    std::memcpy(&low, field, sizeof low);
    std::memcpy(&high, field + 4, sizeof high);
    const uint64_t word = low | (uint64_t{high} << 32);
    if (word & kFlags) return false;  // not ASCII
    // Bytes equal to 0 exactly, without a carry between bytes.
    const auto zero = [](uint64_t x) {
        return ~(((x & (kOnes * 0x7f)) + kOnes * 0x7f) | x) & kFlags;
    };
    const uint64_t digits = ((word | kFlags) - kOnes * '0') & ~(word + kOnes * 0x46) & kFlags;
    const uint64_t blanks = zero(word ^ (kOnes * ' '));
    const uint64_t minus = zero(word ^ (kOnes * '-'));
    const uint64_t filled = kFlags & ~blanks;
    if (!filled) return false;  // a blank field
    // The first character that is not a blank, and the ones after it.
    const uint64_t first = filled & (uint64_t{0} - filled);
    const uint64_t rest = kFlags & ~(first | (first - 1));
    const bool negative = (minus & first) != 0;
    if ((digits & rest) != rest || !((digits | minus) & first) || (negative && !rest)) return false;
    // The digits' values, the most significant first, as eight digits with
    // two leading zeros; then pairs, fours and all eight are combined.
    const uint64_t digitBytes = (digits >> 7) * 0xff;
    uint64_t v = ((word & digitBytes) - (kOnes * '0' & digitBytes)) << 16;
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffULL;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffULL;
    v = (v * 10000 + (v >> 32)) & 0xffffffffULL;
    *value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
    return true;
}

// An elevation field of six characters: an integer, or blank (0); any
// other text is refused. The usual right-aligned digits are read as a
// word, everything else as FieldInteger reads it.
bool ElevationOf(const char* field, double* value) {
    int32_t plain;
    if (PlainElevationOf(field, &plain)) {
        *value = static_cast<double>(plain);
        return true;
    }
    bool whole = false;
    *value = static_cast<double>(FieldInteger(std::string_view(field, 6), &whole));
    return whole;
}

// The field text of a real as the note shows it: the exponent letter mended.
std::string WithExponentE(std::string_view field) {
    std::string text(field);
    DEMLoad::ExponentDToE(text);
    return text;
}

const char* const kProjectionNames[] = {"Geographic",
                                        "UTM",
                                        "State Plane",
                                        "Albers Conic",
                                        "Lambert Conformal",
                                        "Mercator",
                                        "Polar Stereographic",
                                        "Polyconic",
                                        "Equidistant Conic",
                                        "Transverse Mercator",
                                        "Stereographic",
                                        "Lambert Azimuthal",
                                        "Azimuthal Equidistant",
                                        "Gnomonic",
                                        "Orthographic",
                                        "General Vertical Near-Side Perspective",
                                        "Sinusoidal",
                                        "Equirectangular",
                                        "Miller Cylindrical",
                                        "Van Der Grinten I",
                                        "Oblique Mercator"};

// The largest grid the loader takes: 8 bytes a cell (a wave of doubles, and
// the grid that resampling keeps) in a block whose size is a 32-bit count,
// with room for the wave's header. Vorn's blocks are sized by 32-bit counts
// on every build, so no larger wave can be made; and a 32-bit Vorn, within
// its 2 GB of addresses beside its own code and data, cannot hold even a
// float wave of half that size in one block, so the cap stands for the
// default float wave too.
constexpr int64_t kMaxGridBytes = INT32_MAX - 4096;

// How a field of record A is taken.
enum class FieldKind : uint8_t {
    Text,        // noted as read
    Trimmed,     // noted trimmed at both ends
    Title,       // white space removed: the title, also shown in the history
    Sectional,   // noted as read; the indicator without its trailing blanks
    System,      // the planimetric reference system: noted by its name
    Zone,        // an integer; noted as read unless the system is geographic
    Parameters,  // 15 reals of 24 characters; noted unless the system is geographic
    Coded,       // a code: noted by its name
    Real,        // noted with its exponent letter mended; a real
    CornerX,     // the same, appended to the corners' x
    CornerY,     // the same, appended to the corners' y
    Resolution,  // noted as read; a real
    Integer,     // an integer
    Accuracy,    // an integer: 1 when a record C follows the profiles
};

// What a number must be; a field that is not ends the read with 10016.
enum class Check : uint8_t { None, Finite, Positive };

struct CodeName {
    int32_t code;
    const char* name;
    int32_t value;  // what the code sets (the datum), -1 when nothing
};

struct CodeList {
    const CodeName* names;
    size_t count;
    const char* unknown;  // written before the field text of a code with no name
};

struct RecordAField {
    int16_t offset;  // column within the record, from 0
    int16_t width;
    FieldKind kind;
    const char* key;  // note key; null for a field that only gives a number
    Check check = Check::None;
    double DEMLoad::*real = nullptr;      // where a real goes
    int32_t DEMLoad::*integer = nullptr;  // where an integer or a code's value goes
    const CodeList* codes = nullptr;
};

constexpr CodeName kGroundUnitNames[] = {
    {0, "radians", -1}, {1, "feet", -1}, {2, "meters", -1}, {3, "arc-seconds", -1}};
constexpr CodeName kElevationUnitNames[] = {{1, "feet", -1}, {2, "meters", -1}};
constexpr CodeName kVerticalDatumNames[] = {
    {1, "Sea Level", -1}, {2, "NGVD 29", -1}, {3, "NAVD 88", -1}};
// The datum codes of the projections.
constexpr CodeName kHorizontalDatumNames[] = {{1, "NAD 27", 13},     {2, "WGS 72", 22},
                                              {3, "WGS 84", 23},     {4, "NAD 83", 14},
                                              {5, "Old Hawaii", 15}, {6, "Puerto Rico", 18}};
constexpr CodeList kGroundUnits = {kGroundUnitNames, std::size(kGroundUnitNames), "unknown code- "};
constexpr CodeList kElevationUnits = {kElevationUnitNames, std::size(kElevationUnitNames),
                                      "unknown code- "};
constexpr CodeList kVerticalDatums = {kVerticalDatumNames, std::size(kVerticalDatumNames),
                                      "Unknown code- "};
constexpr CodeList kHorizontalDatums = {kHorizontalDatumNames, std::size(kHorizontalDatumNames),
                                        "Unknown code- "};

// The last column of record A that a field uses, plus one.
constexpr int kRecordAEnd = 915;

// The fields follow one another (the note lines keep their order) within
// the part of the record that carries fields.
template <size_t N>
constexpr bool FieldsInOrder(const RecordAField (&fields)[N]) {
    int end = 0;
    for (const RecordAField& f : fields) {
        if (f.offset < end || f.width < 1) return false;
        end = f.offset + f.width;
    }
    return end <= kRecordAEnd && kRecordAEnd <= kUsableLength;
}

}  // namespace

DEMLoad::DEMLoad() {
    extensionList = ".DEM;";
    dialogFilter = std::string("USGS DEM Files (*.dem)") + '\1' + "*.dem" + '\1' +
                   "All Files (*.*)" + '\1' + "*.*" + '\1';
}

DEMLoad::~DEMLoad() {
    demWave.reset();
    records.reset();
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
    if (!quiet) HistoryLine(text + " \"" + fileName + "\"");
}

void DEMLoad::NoteLine(const std::string& key, const std::string& value) {
    noteText += key;
    noteText += value;
    noteText += '\r';
}

int DEMLoad::NextRecord() {
    if (!records) return VORN_ERR_FILE_EOF;
    int32_t count = 0;
    if (int err = records->Next(lineBuffer, kRecordLength, &count)) return err;
    std::memset(lineBuffer + count, ' ', static_cast<size_t>(kRecordLength + 1 - count));
    lineBuffer[kRecordLength + 1] = '\0';
    lineLength = UsableLength(count);
    linePosition = 0;
    return 0;
}

int32_t DEMLoad::UsableLength(int32_t count) const {
    // A record that a line end or its full length ends reads blank-padded.
    // One that the end of the file cuts short holds only what arrived: a
    // field beyond it asks for the next record, which is not there, and the
    // read ends with the end-of-file error rather than reading the blanks
    // (a cut field "  1359" would read as 13, a missing one as 0). A last
    // record without its trailing blanks still holds every field.
    if (records && records->EndedByFile()) return std::min(count, kUsableLength);
    return kUsableLength;
}

int DEMLoad::NextField(int width, std::string_view* field) {
    // Records hold no line breaks (they end a record), so a field is the
    // next width characters of one record: when fewer remain, the rest of
    // the record is dropped and the field starts the next one.
    if (lineLength - linePosition < width) {
        if (int err = NextRecord()) return err;
    }
    *field = std::string_view(lineBuffer + linePosition, static_cast<size_t>(width));
    linePosition += width;
    return 0;
}

int DEMLoad::ReadRecordA() {
    static constexpr RecordAField kFields[] = {
        {0, 40, FieldKind::Title, "TITLE="},
        {40, 40, FieldKind::Trimmed, "DESCRIPTION="},
        {109, 4, FieldKind::Text, "SE_CORNER_DEG_LONG="},
        {113, 2, FieldKind::Text, "SE_CORNER_MIN_LONG="},
        {115, 7, FieldKind::Text, "SE_CORNER_SEC_LONG="},
        {122, 4, FieldKind::Text, "SE_CORNER_DEG_LAT="},
        {126, 2, FieldKind::Text, "SE_CORNER_MIN_LAT="},
        {128, 7, FieldKind::Text, "SE_CORNER_SEC_LAT="},
        {135, 1, FieldKind::Text, "PROCESS_CODE="},
        {137, 3, FieldKind::Sectional, "SECTIONAL_INDICATOR="},
        {140, 4, FieldKind::Text, "ORIGIN_CODE="},
        {144, 6, FieldKind::Text, "DEM_LEVEL="},
        {156, 6, FieldKind::System, "PROJECTION=", Check::None, nullptr,
         &DEMLoad::nativeProjectionCode},
        {162, 6, FieldKind::Zone, "ZONE=", Check::None, nullptr, &DEMLoad::nativeZone},
        {168, 15 * 24, FieldKind::Parameters, "PROJECTION_PARAMETERS="},
        {528, 6, FieldKind::Coded, "GROUND_UNITS=", Check::None, nullptr, nullptr, &kGroundUnits},
        {534, 6, FieldKind::Coded, "ELEVATION_UNITS=", Check::None, nullptr, nullptr,
         &kElevationUnits},
        {540, 6, FieldKind::Integer, nullptr, Check::Positive},  // polygon sides
        {546, 24, FieldKind::CornerX, "BOUNDARY_SW_X=", Check::Finite},
        {570, 24, FieldKind::CornerY, "BOUNDARY_SW_Y=", Check::Finite},
        {594, 24, FieldKind::CornerX, "BOUNDARY_NW_X=", Check::Finite},
        {618, 24, FieldKind::CornerY, "BOUNDARY_NW_Y=", Check::Finite},
        {642, 24, FieldKind::CornerX, "BOUNDARY_NE_X=", Check::Finite},
        {666, 24, FieldKind::CornerY, "BOUNDARY_NE_Y=", Check::Finite},
        {690, 24, FieldKind::CornerX, "BOUNDARY_SE_X=", Check::Finite},
        {714, 24, FieldKind::CornerY, "BOUNDARY_SE_Y=", Check::Finite},
        {738, 24, FieldKind::Real, "MINELEVATION=", Check::None, &DEMLoad::minElevation},
        {762, 24, FieldKind::Real, "MAXELEVATION=", Check::None, &DEMLoad::maxElevation},
        {786, 24, FieldKind::Real, "PLANIMETRIC_ANGLE="},
        {810, 6, FieldKind::Accuracy, nullptr},
        {816, 12, FieldKind::Resolution, "CELLWIDTH=", Check::Positive, &DEMLoad::cellWidth},
        {828, 12, FieldKind::Resolution, "CELLHEIGHT=", Check::Positive, &DEMLoad::cellHeight},
        {840, 12, FieldKind::Resolution, "ZRESOLUTION=", Check::Finite, &DEMLoad::zResolution},
        {858, 6, FieldKind::Integer, nullptr, Check::Positive, nullptr, &DEMLoad::columnCount},
        {876, 4, FieldKind::Text, "ORIGIN_DATE="},
        {880, 4, FieldKind::Text, "SOURCE_DATE="},
        {888, 2, FieldKind::Coded, "VERTICAL_DATUM=", Check::None, nullptr, nullptr,
         &kVerticalDatums},
        {890, 2, FieldKind::Coded, "HORIZONTAL_DATUM=", Check::None, nullptr, &DEMLoad::nativeDatum,
         &kHorizontalDatums},
        {908, 7, FieldKind::Text, "VERTICAL_DATUM_SHIFT="},
    };
    static_assert(FieldsInOrder(kFields));
    const auto passes = [](double v, Check check) {
        return check == Check::None || (check == Check::Finite && std::isfinite(v)) ||
               (check == Check::Positive && std::isfinite(v) && v > 0);
    };

    if (int err = NextRecord()) return err;
    cornerX.clear();
    cornerY.clear();
    int32_t system = 0;
    for (const RecordAField& field : kFields) {
        const std::string_view f(lineBuffer + field.offset, static_cast<size_t>(field.width));
        switch (field.kind) {
            case FieldKind::Text: NoteLine(field.key, std::string(f)); break;
            case FieldKind::Trimmed: NoteLine(field.key, std::string(Trimmed(f))); break;
            case FieldKind::Title:
                title.assign(f);
                RemoveAllSpaces(title);
                HistoryLine(title);
                NoteLine(field.key, title);
                break;
            case FieldKind::Sectional:
                sectionalIndicator.assign(f);
                TrimRight(sectionalIndicator);
                NoteLine(field.key, std::string(f));
                break;
            case FieldKind::System:
                system = FieldInteger(f);
                NoteLine(field.key, system >= 0 && system <= 20
                                        ? std::string(kProjectionNames[system])
                                        : "Unknown code- " + std::to_string(system));
                this->*field.integer = (system >= 0 && system <= 19) ? system : -1;
                break;
            case FieldKind::Zone:
                this->*field.integer = FieldInteger(f);
                if (system != 0) NoteLine(field.key, std::string(f));
                break;
            case FieldKind::Parameters:
                if (system != 0) {
                    std::string parameters;
                    for (size_t at = 0; at < f.size(); at += 24)
                        parameters += WithExponentE(f.substr(at, 24)) + ",";
                    NoteLine(field.key, parameters);
                }
                break;
            case FieldKind::Coded: {
                const int32_t code = FieldInteger(f);
                std::string name = field.codes->unknown + std::string(f);
                int32_t value = -1;
                for (size_t i = 0; i < field.codes->count; ++i)
                    if (field.codes->names[i].code == code) {
                        name = field.codes->names[i].name;
                        value = field.codes->names[i].value;
                    }
                NoteLine(field.key, name);
                if (field.integer) this->*field.integer = value;
                break;
            }
            case FieldKind::Real:
            case FieldKind::CornerX:
            case FieldKind::CornerY: {
                NoteLine(field.key, WithExponentE(f));
                const double v = RealOf(f);
                if (!passes(v, field.check)) return ERR_DEM_BAD_NUMBER;
                if (field.real) this->*field.real = v;
                if (field.kind == FieldKind::CornerX) cornerX.push_back(v);
                if (field.kind == FieldKind::CornerY) cornerY.push_back(v);
                break;
            }
            case FieldKind::Resolution: {
                NoteLine(field.key, std::string(f));
                const double v = RealOf(f);
                if (!passes(v, field.check)) return ERR_DEM_BAD_NUMBER;
                this->*field.real = v;
                break;
            }
            case FieldKind::Integer: {
                const int32_t v = FieldInteger(f);
                if (!passes(v, field.check)) return ERR_DEM_BAD_NUMBER;
                if (field.integer) this->*field.integer = v;
                break;
            }
            case FieldKind::Accuracy: hasAccuracyRecord = FieldInteger(f) == 1; break;
        }
    }
    linePosition = kRecordAEnd;

    maxY = cornerY[0];
    minY = cornerY[0];
    minX = cornerX[0];
    for (int i = 1; i < 4; ++i) {
        maxY = std::fmax(maxY, cornerY[i]);
        minY = std::fmin(minY, cornerY[i]);
        minX = std::fmin(minX, cornerX[i]);
    }
    // The rows of the cell grid that the corners span. Where the corners
    // and the elevations lie off the cell grid this can be one row fewer
    // than the elevations between the corners; FitRowsToProfiles adds that
    // row. A grid larger than the loader takes is refused here, before
    // anything is allocated.
    const double rows = std::floor(maxY / cellHeight) - std::ceil(minY / cellHeight) + 1;
    if (!std::isfinite(rows) || rows < 0) return ERR_DEM_BAD_NUMBER;
    if (int err = CheckGridSize(rows)) return err;
    rowCount = static_cast<int32_t>(rows);
    return 0;
}

namespace {

// A count of rows or bytes for a history line: in full below 10^17, beyond
// in the shortest form that reads back as the same double (at most 24
// characters), so that a line of counts always ends with what follows them.
std::string CountText(double count) {
    char text[32];
    if (count < 1e17) {
        std::snprintf(text, sizeof text, "%.0f", count);
        return text;
    }
    return std::string(text, std::to_chars(text, text + sizeof text, count).ptr);
}

}  // namespace

int DEMLoad::CheckGridSize(double rows) {
    // In doubles: rows may lie far beyond any integer; every product below
    // the cap is exact.
    const double bytes = rows * columnCount * 8;
    if (rows <= INT32_MAX && bytes <= static_cast<double>(kMaxGridBytes)) return 0;
    // The load fails as a loader's step fails, saying why; nothing was
    // allocated.
    if (!quiet) {
        const std::string bytesText =
            std::isfinite(bytes) ? CountText(bytes)
                                 : "more than " + CountText(std::numeric_limits<double>::max());
        char line[240];
        std::snprintf(line, sizeof line,
                      "DEMLoadWave: a grid of %d columns by %s rows (%s bytes at 8 bytes a "
                      "cell) is larger than the limit of %lld bytes",
                      static_cast<int>(columnCount), CountText(rows).c_str(), bytesText.c_str(),
                      static_cast<long long>(kMaxGridBytes));
        HistoryLine(line);
    }
    return ERR_LOADER_FAILED;
}

int DEMLoad::ReadRecordC() {
    std::string_view f;
    if (NextField(6, &f)) return 0;
    const char* const absKeys[] = {"ABS_RMSE_X=", "ABS_RMSE_Y=", "ABS_RMSE_Z=", "ABS_SAMPLE_SIZE="};
    const char* const demKeys[] = {"DEM_RMSE_X=", "DEM_RMSE_Y=", "DEM_RMSE_Z=", "DEM_SAMPLE_SIZE="};
    if (FieldInteger(f) == 1) {
        for (const char* key : absKeys) {
            if (NextField(6, &f)) return 0;
            NoteLine(key, std::string(f));
        }
    } else if (NextField(24, &f)) {
        return 0;
    }
    if (NextField(6, &f)) return 0;
    if (FieldInteger(f) == 1) {
        for (const char* key : demKeys) {
            if (NextField(6, &f)) return 0;
            NoteLine(key, std::string(f));
        }
    }
    return 0;
}

bool DEMLoad::SetupProjections() {
    if (projectionCode == 0) return true;
    if (!MakeTargetProjection()) return false;
    if (!targetProjection) return true;  // a code that asks for no reprojection
    // Why the file cannot be reprojected goes to the history: the load's own
    // error only points there.
    const auto refuse = [this](const std::string& why) {
        if (!quiet) HistoryLine("DEMLoadWave: the file cannot be reprojected: " + why);
        return false;
    };
    if (nativeProjectionCode < 0 || nativeProjectionCode > 2)
        return refuse("only geographic, UTM and state plane files can be");
    if (!FindDatum(nativeDatum)) return refuse("its horizontal datum is unknown");
    switch (nativeProjectionCode) {
        case 0: nativeProjection = MakeProjection(kSystemGeographic, nativeDatum, 0, 3); break;
        case 1: nativeProjection = MakeProjection(kSystemUTM, nativeDatum, nativeZone, 2); break;
        default:
            nativeProjection = MakeProjection(kSystemStatePlane, nativeDatum, nativeZone, 1);
            break;
    }
    if (!nativeProjection)
        return refuse("its zone " + std::to_string(nativeZone) + " is not a zone of its system");
    return true;
}

int DEMLoad::MakeDEMWave() {
    if (useFileTitle) {
        const size_t n = sectionalIndicator.size();
        baseName = title.substr(0, n < MAX_OBJ_NAME ? MAX_OBJ_NAME - n : 0) + sectionalIndicator;
    } else if (baseName.empty()) {
        baseName = "DEMWave";
    }
    char legal[NAME_BUFFER_SIZE];
    if (int err = LegalWaveName(legal)) return err;
    ScopedCurrentFolder keep;  // the output data folder is current only here
    if (useDataFolder) {
        if (useFileTitle)
            SetDefaultFolderName(sectionalIndicator.empty() ? title
                                                            : title + "_" + sectionalIndicator);
        else
            SetDefaultFolderName(fileName);
        MakeOutputDataFolder();  // on failure the wave goes to the current folder
    }
    if (int err = MakeGridWave(legal, rowCount, columnCount)) return err;
    if (int err =
            demWave->SetScaling(minElevation, maxElevation, minX, cellWidth, minY, cellHeight))
        return err;
    return 0;
}

int DEMLoad::ReadProfileHeader(int32_t profile, ProfileStart* start) {
    std::string_view f;
    if (int err = NextRecord()) return err;  // each profile starts a record
    if (int err = NextField(12, &f)) return err;
    if (int err = NextField(6, &f)) return err;
    start->count = FieldInteger(f);
    if (start->count < 1) return ERR_DEM_BAD_NUMBER;
    if (int err = NextField(6 + 24, &f)) return err;
    if (int err = NextField(24, &f)) return err;
    const double y = RealOf(f);
    if (!std::isfinite(y)) return ERR_DEM_BAD_NUMBER;
    // The first elevation's row counts whole cells between it and the
    // southern corner (a millionth of a cell short of a whole number counts
    // as it). One less than a cell south of the corner starts in the first
    // row; one a whole cell or more south of it would be counted into the
    // rows north of the corner, as far up as it lies down, and lies outside
    // the grid. So does one more than half a cell north of the northernmost
    // corner.
    const double south = (y - minY) / cellHeight;
    const double cellsApart = std::floor(std::fabs(south) + 1e-6);
    if (!(south >= 0 || cellsApart < 1) || !(y <= maxY + cellHeight / 2)) {
        if (!quiet) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Profile %d starts at y=%.10g, outside the corners from y=%.10g to "
                          "y=%.10g",
                          static_cast<int>(profile + 1), y, minY, maxY);
            HistoryLine(line);
        }
        return ERR_DEM_PROFILE_OUTSIDE;
    }
    start->firstRow = static_cast<int32_t>(cellsApart);
    // The elevations from the first up to the northernmost corner (with the
    // same millionth of a cell); the first always counts, as it lies in the
    // grid's rows.
    const double upToCorner = std::floor((maxY - y) / cellHeight + 1e-6) + 1;
    start->withinCorners = static_cast<int32_t>(std::clamp<double>(upToCorner, 1, start->count));
    if (int err = NextField(24, &f)) return err;
    start->datum = RealOf(f);
    if (!std::isfinite(start->datum)) return ERR_DEM_BAD_NUMBER;
    return NextField(48, &f);  // the profile's extremes, not used
}

int DEMLoad::SkipFields(int32_t count, int width) {
    // As count calls of NextField would, a record at a time. The records
    // are passed over, not copied: lineBuffer is left as it was, and only
    // the next record read with NextRecord is read again.
    while (count > 0) {
        const int32_t here = (lineLength - linePosition) / width;
        if (here == 0) {
            int32_t length = 0;
            if (int err = records->Next(nullptr, kRecordLength, &length)) return err;
            lineLength = UsableLength(length);
            linePosition = 0;
            continue;
        }
        const int32_t taken = here < count ? here : count;
        linePosition += taken * width;
        count -= taken;
    }
    return 0;
}

int DEMLoad::FitRowsToProfiles() {
    // The grid gets every row that an elevation between the corners takes.
    // Where the corners lie on the cell grid these are the rows the corners
    // span, and the grid stays as it is. Where corners and elevations lie
    // off it alike (as GIS tools write them), the elevations at the northern
    // corners would find no row: the grid gets that row. Elevations north
    // of the northernmost corner get none either way; ReadProfiles drops
    // them. The file is read through once for that and then from the first
    // profile again.
    const int64_t firstProfile = records->Tell();
    int64_t rows = rowCount;
    for (int32_t i = 0; i < columnCount; ++i) {
        ProfileStart start;
        if (int err = ReadProfileHeader(i, &start)) return err;
        rows = std::max(rows, static_cast<int64_t>(start.firstRow) + start.withinCorners);
        if (int err = SkipFields(start.count, 6)) return err;
    }
    if (int err = CheckGridSize(static_cast<double>(rows))) return err;
    rowCount = static_cast<int32_t>(rows);
    return records->Seek(firstProfile);
}

int DEMLoad::ReadElevations(const ProfileStart& start, double* column) {
    // Fields of six characters, as many at a time as the record holds. Every
    // field is read; those above the top row of the grid are not stored.
    double* cell = column + start.firstRow;
    double* const end = column + rowCount;
    int32_t count = start.count;
    while (count > 0) {
        int32_t here = (lineLength - linePosition) / 6;
        if (here == 0) {
            if (int err = NextRecord()) return err;
            continue;
        }
        if (here > count) here = count;
        const char* field = lineBuffer + linePosition;
        for (int32_t j = 0; j < here; ++j, field += 6) {
            double e;
            if (!ElevationOf(field, &e)) return ERR_DEM_BAD_NUMBER;
            if (cell < end) *cell++ = e == kVoidMarker ? kNaN : e * zResolution + start.datum;
        }
        linePosition += here * 6;
        count -= here;
    }
    return 0;
}

int DEMLoad::ReserveColumns() {
    // A profile is a column of the grid: its elevations go into one column,
    // void below and above them. The columns go into the wave up to
    // kColumnsAtOnce at a time, a row of the wave at a time: one column alone
    // would visit a cell in every row of the wave's memory. They wait in one
    // of Vorn's pointer blocks, no wider than the grid, so that a narrow,
    // tall grid needs no more than a double for each of its cells. The block
    // is taken before the wave is made, so that its lack leaves nothing.
    constexpr int32_t kColumnsAtOnce = 64;
    // Without that block the load fails as a loader's step does, saying why.
    columnsAtOnce = std::min(columnCount, kColumnsAtOnce);
    const int64_t bytes = static_cast<int64_t>(rowCount) * columnsAtOnce * int64_t{sizeof(double)};
    if (rowCount >= 1 && bytes <= INT32_MAX)
        columns.reset(static_cast<double*>(NewPtr(static_cast<int32_t>(bytes))));
    if (columns) return 0;
    if (!quiet) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "DEMLoadWave: no memory for %d profiles of %d rows (%lld bytes)",
                      static_cast<int>(columnsAtOnce), static_cast<int>(rowCount),
                      static_cast<long long>(bytes));
        HistoryLine(line);
    }
    return ERR_LOADER_FAILED;
}

int DEMLoad::ReadProfiles() {
    const int32_t width = columnsAtOnce;
    int32_t held = 0;  // columns read and not yet stored, from profile i - held on
    const auto store = [&](int32_t next) {
        const int32_t first = next - held;
        const int err = demWave->SetColumns(first, held, columns.get());
        held = 0;
        if (err && !quiet) {
            char line[120];
            std::snprintf(line, sizeof line, "Profile %d could not be stored (error %d)",
                          static_cast<int>(first + 1), err);
            HistoryLine(line);
        }
        if (!err) columnsStored = next;
        return err == -1 ? ERR_DEM_PROFILE_OUTSIDE : err;
    };
    for (int32_t i = 0; i < columnCount; ++i) {
        ProfileStart start;
        // A load that stops keeps the profiles read before, each in the wave
        // once it was read.
        if (int err = ReadProfileHeader(i, &start)) {
            store(i);
            return err;
        }
        // FitRowsToProfiles made a row for the first elevation of every
        // profile as it read them then: one that is still outside is not
        // dropped quietly.
        if (start.firstRow >= rowCount) {
            store(i);
            if (!quiet) {
                char line[120];
                std::snprintf(line, sizeof line, "Row %d of profile %d could not be stored",
                              static_cast<int>(start.firstRow + 1), static_cast<int>(i + 1));
                HistoryLine(line);
            }
            return ERR_DEM_PROFILE_OUTSIDE;
        }
        // Rows from the south, upwards.
        double* column = columns.get() + static_cast<size_t>(held) * rowCount;
        std::fill(column, column + start.firstRow, kNaN);
        if (int err = ReadElevations(start, column)) {
            store(i);
            return err;
        }
        const int32_t top = std::min(start.count, rowCount - start.firstRow) + start.firstRow;
        std::fill(column + top, column + rowCount, kNaN);
        ++held;
        // An abort keeps the profiles read so far in the wave.
        const bool abort = SpinProcess() != 0;
        if (held == width || abort || i == columnCount - 1) {
            if (int err = store(i + 1)) return err;
        }
        if (abort) return ERR_USER_ABORT;
    }
    return 0;
}

void DEMLoad::DiscardOutputs() {
    if (demWave) demWave->ForgetWave();  // the grid that waited to overwrite a wave
    waveNameList.clear();
    waveCount = 0;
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
    records = std::make_unique<RecordReader>(file);
    int err = ReadRecordA();
    if (!err) err = FitRowsToProfiles();
    if (!err && !SetupProjections()) err = ERR_LOADER_FAILED;
    if (!err) err = ReserveColumns();
    if (!err) err = MakeDEMWave();
    if (!err) err = ReadProfiles();
    if (!err) {
        err = demWave->Finish();
        if (err == ERR_LOADER_FAILED && !quiet)
            ZULHistoryNotice(
                "DEMLoadWave: no elevation could be placed in the target projection\r");
    }
    // A wave the load made stays when the load stops early, named in the
    // outputs, with the grid read so far and its other cells void. The grid
    // takes the place of a wave it overwrites only once it is read whole,
    // or as far as the user let it be read.
    const bool madeWave = demWave && !demWave->Replacing();
    if (err && demWave && (madeWave || err == ERR_USER_ABORT)) {
        // The profiles not stored (none after Finish began) hold no
        // elevation.
        demWave->VoidCells(0, rowCount, columnsStored, columnCount - columnsStored);
        // The load's own error stays the one told: a grid that does not fit
        // a wave the load made (memory) leaves it the void point it was made
        // as; over a wave it overwrites, it leaves that wave as it was.
        const int keepErr = demWave->KeepGridAsRead();
        if (keepErr && !madeWave) err = keepErr;
    }
    if ((!err || err == ERR_USER_ABORT) && demWave) {
        if (int commitErr = demWave->Commit()) err = commitErr;
    }
    if (err && err != ERR_USER_ABORT && !madeWave) {
        // A damaged file or a failed step leaves no partial outputs, and a
        // wave that the load would have overwritten as it was.
        DiscardOutputs();
        return err;
    }
    if (!err && hasAccuracyRecord && NextRecord() == 0) ReadRecordC();
    demWave->SetNoteFromString(noteText);
    SetDataFolderPathVariable("S_DEM_DataFolder");
    return err;
}

}  // namespace cartulon
