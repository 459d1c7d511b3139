/*
 * Turns the first category of a DLG file into X and Y wave pairs, with a way back if a step fails.
 * Load reads the file into memory, parses the header and then the elements, and only after that
 * chooses the output folder, sets up the projections and plans the wave names. MakeWaves then
 * makes the planned waves, reprojects each point and stores it. madeWaves and keptWaves form the
 * undo record: MakeLoadWave fills them and DiscardOutputs uses them. Errors found before the
 * output folder is chosen return at once, while later ones go through DiscardOutputs first.
 */
#include "DLGOLoad.h"

#include "CartulonErrors.h"
#include "GISHelpers.h"
#include "GISText.h"

#include "hostsupport/Files.h"
#include "hostsupport/Waves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

namespace cartulon {

namespace {

// Vorn's code for a flag that this operation does not take.
constexpr int kFlagNotAllowed = 9;
// Vorn's code for a complex number type where none may be.
constexpr int kComplexNotAllowed = 101;

// The longest wave names come to 31 characters: 27 of the base, two for NO or AR, and two for _X
// or _Y. Line waves give up more of the base to make room for their number.
constexpr int32_t kNameBase = 27;  // characters of the base name in a wave name

// The whole file, read at once and closed again.
int ReadWholeFile(const std::string& path, std::string* contents) {
    FILE* f = nullptr;
    if (int err = OpenFileStream(path.c_str(), 0, &f)) return err;
    // Success with no stream is still treated as a failure, so the read below has a stream to work
    // on.
    if (!f) return 1;
    char chunk[65536];
    int err = 0;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        contents->append(chunk, n);
        // A short read means the end of the file or an error, and ferror tells them apart. A file
        // of exactly 131072 bytes takes three reads, the last one returning 0 bytes.
        if (n < sizeof chunk) {
            if (std::ferror(f)) err = 603;
            break;
        }
    }
    CloseFileStream(f);
    return err;
}

// The format must hold exactly one %d, since one int is passed. Text beyond the buffer is cut off.
std::string FormatInt(const char* format, int32_t value) {
    char text[TEXT_BUFFER_SIZE];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

// Accepts one letter in either case, so 'N' matches "N" and "n" but not "" or "NN". The argument
// must be a capital from A to Z, because the small letter is computed from it.
bool TypeIs(const std::string& recordType, char upper) {
    return recordType.size() == 1 &&
           (recordType[0] == upper || recordType[0] == static_cast<char>(upper - 'A' + 'a'));
}

// Vorn's text for an error code.
std::string ErrorText(int err) {
    // Starts empty so that a call that succeeds without writing any text still falls back to the
    // error number.
    char message[TEXT_BUFFER_SIZE] = "";
    if (GetVornErrorMessage(err, message) != 0 || !message[0])
        return "error " + std::to_string(err);
    return message;
}

// Counts digits without the sign: 0 gives 1 and 1234 gives 4, after three divisions. The value is
// widened to 64 bits before it is negated, because the lowest int32_t has no positive counterpart
// in 32 bits.
int DecimalDigits(int32_t value) {
    int digits = 1;
    for (int64_t v = value < 0 ? -static_cast<int64_t>(value) : value; v >= 10; v /= 10) ++digits;
    return digits;
}

}  // namespace

// The character \1 ends each label and each pattern of the dialog filter, so the two must stay in
// alternating order.
DLGOLoad::DLGOLoad() {
    extensionList = ".do;.opt;.dlg;";
    dialogFilter = std::string("DLG Files (*.do, *.opt, *.dlg)") + '\1' + "*.do;*.opt;*.dlg" +
                   '\1' + "All Files (*.*)" + '\1' + "*.*" + '\1';
    dialogPrompt = "Select a USGS DLG file to load";
}

DLGOLoad::~DLGOLoad() = default;

// Y is added to the base class's letters because ParseParams here reads a number type from that
// flag.
std::string DLGOLoad::FlagLetters() {
    return GISLoad::FlagLetters() + "Y";
}

int DLGOLoad::WrongFileError() {
    return ERR_DLG_OPTIONAL_ONLY;
}

// Only the text after the last dot counts, so "a.b.dlg" passes and a name without a dot is
// refused. The error is the same one that WrongFileError gives.
int DLGOLoad::CheckFileName() {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return ERR_DLG_OPTIONAL_ONLY;
    const std::string extension = fileName.substr(dot);
    if (extension == ".do" || extension == ".dlg" || extension == ".opt") return 0;
    return ERR_DLG_OPTIONAL_ONLY;
}

// Complex is tested first, so a complex floating-point type gets the complex error and not the
// general one. Types that are neither single nor double precision are refused.
int DLGOLoad::CheckWaveType() {
    if (numType & NT_CMPLX) return kComplexNotAllowed;
    if (!(numType & NT_FP32) && !(numType & NT_FP64)) return ERR_DLG_WAVE_TYPE;
    return 0;
}

// The single-precision default is set before /Y is read, so that the flag can replace it. The
// flags refused here stop the parse before the base class sees the parameters.
int DLGOLoad::ParseParams(const LoadOperationParams* p) {
    SetNumType(NT_FP32);
    if (p->lPresent || p->vPresent || p->xPresent) return kFlagNotAllowed;
    if (p->yPresent) {
        if (int err = ReadNumberTypeFlag(p)) return err;
    }
    return GISLoad::ParseParams(p);
}

// Compares only as many characters as each table entry has, ignoring case, so "Hydrography" gives
// HY through "HYDR". A name shorter than an entry cannot match it. The first match wins.
std::string DLGOLoad::ThemeCode(const std::string& name) {
    static const struct {
        const char* letters;
        const char* code;
    } kThemes[] = {{"HYPS", "HP"}, {"HYDR", "HY"}, {"VEG", "SC"},  {"NON-", "NV"},
                   {"BOUN", "BD"}, {"SURV", "SM"}, {"ROAD", "RD"}, {"RAIL", "RR"},
                   {"PIPE", "MT"}, {"MANM", "MS"}, {"PUBL", "PL"}};
    for (const auto& theme : kThemes) {
        const std::string first = name.substr(0, std::strlen(theme.letters));
        if (CompareTextNoCase(first.c_str(), theme.letters) == 0) return theme.code;
    }
    return {};
}

std::string DLGOLoad::TitleBaseName(const DLGHeader& header) {
    const DLGCategory category = header.GetCategory(0);
    std::string name = header.dlgName;
    TrimRight(name);
    // The room shrinks as line numbers grow. With 120 lines, 24 - 3 leaves 21 characters of the
    // name; a one-character sectional indicator and a two-letter theme bring it to 24, which is
    // just what Load keeps for a line with a three-digit number (27 - 3). The indicator and theme
    // are added after the cut so that they are not the part lost here.
    const size_t keep = static_cast<size_t>(24 - DecimalDigits(category.lineCount));
    if (name.size() > keep) name.resize(keep);
    if (header.sourceScale == 100000) name += header.sectionalIndicator;
    return name + ThemeCode(category.name);
}

// Every entry ends in a carriage return, so Load can append the theme as one more line.
TextHandle DescribeDLGHeader(const DLGHeader& h) {
    char number[64];
    std::snprintf(number, sizeof number, "%g", h.resolution);
    std::string text = h.dlgName + "\r";
    text += "Sectional Indicator: " + h.sectionalIndicator + "\r";
    text += h.banner + "\r";
    text += "Original Source Material Date: " + h.sourceDate + "\r";
    text += "Date Qualifier:" + h.dateQualifier + "\r";
    text += FormatInt("Original Source Material Scale: %d\r", h.sourceScale);
    text += FormatInt("Level Code: %d\r", h.levelCode);
    text += FormatInt("Ground Reference System (1 is UTM): %d\r", h.referenceSystem);
    text += FormatInt("Ground Reference System Zone: %d\r", h.referenceZone);
    text += FormatInt("Ground Reference System Units (2 is meters): %d\r", h.referenceUnits);
    text += std::string("Ground distance resolution from map scale: ") + number + "\r";
    text +=
        FormatInt("Number of file to map transformation parameters: %d\r", h.transformParamCount);
    text += FormatInt("Horizontal datum code. (Zero: NAD27, One: NAD83): %d\r", h.horizontalDatum);
    text += FormatInt("Vertical datum code (Zero: datum 29, One: datum 87): %d\r", h.verticalDatum);
    TextHandle handle = nullptr;
    if (StringToHandle(text, &handle) != 0) return nullptr;
    return handle;
}

void DLGOLoad::Report(const std::string& line, bool evenWhenQuiet) {
    if (!quiet || evenWhenQuiet) ZULHistoryNotice(line.c_str());
}

// False makes Load fail. With projectionCode 0 nothing is reprojected, and the header's datum and
// reference system are not checked. Otherwise the datum must be 0 or 1 and the system must be 1
// (UTM).
bool DLGOLoad::MakeNativeProjection(const DLGHeader& header) {
    if (projectionCode == 0) return true;
    if (!MakeTargetProjection()) return false;
    int32_t datum = 0;
    if (header.horizontalDatum == 0) {
        datum = 13;  // NAD 27
    } else if (header.horizontalDatum == 1) {
        datum = 14;  // NAD 83
    } else {
        Report(
            FormatInt("DLGOLoadWave: Unknown code for horizontal datum read from file header: %d\r",
                      header.horizontalDatum));
        return false;
    }
    if (header.referenceSystem != 1) {
        Report(FormatInt("Unknown code for projection system read from file header: %d\r",
                         header.referenceSystem));
        return false;
    }
    nativeProjection = MakeProjection(kSystemUTM, datum, header.referenceZone, 2);
    if (!nativeProjection) {
        Report(
            "DLGOLoadWave: Failed to initialize the native projection system for this data "
            "file.\r");
        // Drops the target as well, so that no target projection remains without its native one.
        targetProjection.reset();
        return false;
    }
    // A /M code that names no projection: the header has been checked, and
    // nothing is reprojected.
    if (!targetProjection) nativeProjection.reset();
    return true;
}

// Reads on from where the header ended, so the stream must not be moved in between. The counts
// come from the header, in the order nodes, areas, lines, and Load has already refused negative
// ones. On an error the lists may be partly filled.
int DLGOLoad::ReadContents(std::istream& in, const DLGCategory& category, Contents* c) {
    struct Group {
        const char* what;
        char letter;
        int32_t count;
    };
    const Group pointGroups[] = {{"node", 'N', category.nodeCount},
                                 {"area", 'A', category.areaCount}};
    for (int g = 0; g < 2; ++g) {
        std::vector<DLGPointElement>& list = g == 0 ? c->nodes : c->areas;
        for (int32_t i = 0; i < pointGroups[g].count; ++i) {
            DLGPointElement e;
            const DLGStatus status = ReadDLGPointElement(in, e);
            if (status == DLG_END_OF_FILE) {
                Report(std::string("DLGOLoadWave: The file ends before ") + pointGroups[g].what +
                       FormatInt(" record %d of those its header declares\r", i + 1));
                return ERR_LOADER_FAILED;
            }
            if (status != DLG_OK) {
                Report("DLGOLoadWave: An attribute record is too short for its attribute pairs\r");
                return ERR_LOADER_FAILED;
            }
            // Catches counts that disagree with the file. If the header declares five nodes but
            // only four come before the areas, the fifth read finds an 'A' record and the load
            // stops there, before areas are taken for nodes.
            if (!TypeIs(e.recordType, pointGroups[g].letter)) {
                Report(std::string("DLGOLoadWave: Expected a ") + pointGroups[g].what +
                       " record but found the record type '" + e.recordType + "'\r");
                return ERR_LOADER_FAILED;
            }
            // Moving is fine here because a fresh element is declared on each pass.
            list.push_back(std::move(e));
        }
    }
    for (int32_t i = 0; i < category.lineCount; ++i) {
        DLGLine line;
        const DLGStatus status = ReadDLGLine(in, line);
        if (status == DLG_END_OF_FILE) {
            Report(
                FormatInt("DLGOLoadWave: The file ends before line record %d of those its "
                          "header declares\r",
                          i + 1));
            return ERR_LOADER_FAILED;
        }
        if (status != DLG_OK) {
            Report("DLGOLoadWave: An attribute record is too short for its attribute pairs\r");
            return ERR_LOADER_FAILED;
        }
        if (!TypeIs(line.recordType, 'L')) {
            Report("DLGOLoadWave: Expected a line record but found the record type '" +
                   line.recordType + "'\r");
            return ERR_LOADER_FAILED;
        }
        c->lines.push_back(std::move(line));
    }
    return 0;
}

// Hands over the load's own counter, which Load reports once the waves are filled.
void DLGOLoad::Project(double* x, double* y) {
    ReprojectPoint(x, y, &unprojectedPoints);
}

// The type must be the wave's real number type, since it decides how the data memory is written,
// and the index must lie within the wave. The direct writes do not check either.
void DLGOLoad::StorePoint(WaveHandle wave, int32_t type, int32_t index, double value) {
    if (type == NT_FP32) {
        static_cast<float*>(GetWaveDataPtr(wave))[index] = static_cast<float>(value);
    } else if (type == NT_FP64) {
        static_cast<double*>(GetWaveDataPtr(wave))[index] = value;
    } else {
        const int32_t indices[4] = {index, 0, 0, 0};
        const double v[2] = {value, 0};
        SetWavePointValue(wave, indices, v);
    }
}

// Looks for a wave of the same name only when overwriting is allowed. An existing wave is kept
// aside unless this load made it or already holds it in keptWaves, so a name met twice does not
// replace the saved original with the load's own data.
int DLGOLoad::MakeLoadWave(char* name, WaveHandle* wave, int32_t points, TextHandle note,
                           int32_t type) {
    *wave = nullptr;
    name[MAX_OBJ_NAME] = '\0';
    WaveHandle existing = nullptr;
    bool keptNow = false;
    if (overWrite && MakeHostLegalName(1, name, MAX_OBJ_NAME) == 0) {
        existing = FindWaveByName(name);
        const bool made =
            std::find(madeWaves.begin(), madeWaves.end(), existing) != madeWaves.end();
        if (existing && !made && !keptWaves.Holds(existing)) {
            FolderHandle folder = nullptr;
            int err = GetCurrentFolder(&folder);
            if (!err) err = keptWaves.Keep(existing, folder);
            if (err) {
                Report(std::string("Failed to keep wave '") + name +
                       "' before overwriting it: " + ErrorText(err) + "\r");
                return err;
            }
            keptNow = true;
        }
    }
    // A wave can come back together with an error. It is still listed below, so that
    // DiscardOutputs can delete it.
    const int err = MakeOneWave(name, wave, points, note, type, overWrite, quiet);
    if (!*wave) {
        // Refused before it changed anything (a locked wave, say).
        if (keptNow) keptWaves.Forget(existing);
    } else if (!existing) {
        // Only waves with no predecessor are listed. This keeps the user's overwritten waves out
        // of the deletion in DiscardOutputs, and a wave this load made from being listed twice.
        madeWaves.push_back(*wave);
    }
    return err;
}

// The names are collected before PutBack and used afterwards to filter waveNameList. With
// "a_X;b_X;" and a kept wave A_X, the list becomes "b_X;" and waveCount drops by one. The list is
// filtered even if putting back fails.
void DLGOLoad::PutBackKeptWaves(const char* operation) {
    const std::vector<std::string> names = keptWaves.Names();
    if (int err = keptWaves.PutBack())
        Report(std::string(operation) +
               ": Could not put back every wave the load overwrote: " + ErrorText(err) + "\r");
    // S_waveNames names what the load made; a wave put back holds none of it.
    std::string kept;
    size_t at = 0;
    while (at < waveNameList.size()) {
        size_t end = waveNameList.find(';', at);
        if (end == std::string::npos) end = waveNameList.size();
        const std::string entry = waveNameList.substr(at, end - at);
        const bool putBack =
            std::any_of(names.begin(), names.end(), [&entry](const std::string& n) {
                return CompareTextNoCase(n.c_str(), entry.c_str()) == 0;
            });
        if (putBack)
            --waveCount;
        else
            kept += entry + ";";
        at = end + 1;
    }
    waveNameList = kept;
}

int DLGOLoad::MakeWaves(std::vector<PlannedWave>& plan, TextHandle note) {
    // A wave of a name that is already a wave, to be overwritten.
    std::vector<bool> overwrites(plan.size(), false);
    // Names are made legal first because the lookup needs the final name. A name that cannot be
    // made legal stays marked as new, so it is tried in the first pass, before any existing wave
    // is overwritten.
    for (size_t i = 0; i < plan.size(); ++i) {
        PlannedWave& p = plan[i];
        p.name[MAX_OBJ_NAME] = '\0';
        if (MakeHostLegalName(1, p.name, MAX_OBJ_NAME) == 0)
            overwrites[i] = overWrite && FindWaveByName(p.name) != nullptr;
    }
    auto make = [&](size_t i) {
        PlannedWave& p = plan[i];
        const int32_t count = static_cast<int32_t>(p.points->size());
        return MakeLoadWave(p.name, &p.wave, count, note, numType);
    };
    // The new waves first: a name that cannot be had (taken by a variable or
    // a folder, say) fails the load before any wave of the user's is
    // touched; only then are the existing waves overwritten, each kept aside
    // first, so that one refused (a locked wave) lets the load put back
    // those overwritten before it.
    for (size_t i = 0; i < plan.size(); ++i)
        if (!overwrites[i])
            if (int err = make(i)) return err;
    for (size_t i = 0; i < plan.size(); ++i)
        if (overwrites[i])
            if (int err = make(i)) return err;
    // Names are listed only once every wave exists, in plan order and not in the order the waves
    // were made.
    for (const PlannedWave& p : plan) {
        waveNameList += std::string(p.name) + ";";
        ++waveCount;
    }
    // The waves come in pairs, X then Y: each point is reprojected once.
    for (size_t w = 0; w + 1 < plan.size(); w += 2) {
        const PlannedWave& xs = plan[w];
        const PlannedWave& ys = plan[w + 1];
        // The types are read from the waves themselves because StorePoint relies on the real type
        // of each one.
        const int32_t xType = GetWaveNumType(xs.wave);
        const int32_t yType = GetWaveNumType(ys.wave);
        const int32_t count = static_cast<int32_t>(xs.points->size());
        for (int32_t i = 0; i < count; ++i) {
            // Reprojection needs both coordinates together. The two waves of a pair share one
            // point vector, so a single pass fills both.
            double px = (*xs.points)[static_cast<size_t>(i)].x;
            double py = (*xs.points)[static_cast<size_t>(i)].y;
            Project(&px, &py);
            StorePoint(xs.wave, xType, i, px);
            StorePoint(ys.wave, yType, i, py);
        }
        NoteWaveModified(xs.wave);
        NoteWaveModified(ys.wave);
    }
    return 0;
}

// Kept waves are put back first, then the load's own waves are deleted, and the output folder is
// dealt with last. It may also be called before any wave is made, when both records are empty.
void DLGOLoad::DiscardOutputs() {
    PutBackKeptWaves("DLGOLoadWave");
    for (WaveHandle w : madeWaves) DeleteWave(w);
    madeWaves.clear();
    waveNameList.clear();
    waveCount = 0;
    DiscardOutputDataFolder();
}

int DLGOLoad::Load() {
    if (fileName.empty()) {
        Report("BUG: DLGO Loader entered with no file name selected\r");
        return ERR_LOADER_FAILED;
    }
    const std::string path = folderPath + fileName;
    std::string bytes;
    if (ReadWholeFile(path, &bytes) != 0) {
        Report("DLGOLoadWave: Error opening file: " + path + "\r");
        return ERR_LOADER_FAILED;
    }
    std::istringstream in(bytes);
    // The stream has its own copy of the text, so this one is released and a large file is not
    // held twice during parsing.
    bytes.clear();
    bytes.shrink_to_fit();

    DLGHeader header;
    if (ReadDLGHeader(in, header) != DLG_OK) {
        Report("DLGOLoadWave: Exception loading DLG header\r");
        return ERR_LOADER_FAILED;
    }
    // Each wave gets a copy of the note; this one goes on every way out.
    OwnedHandle note(DescribeDLGHeader(header));
    // Only the first category is loaded, and its counts steer all the reading below.
    const DLGCategory category = header.GetCategory(0);
    if (FindNoCase(header.banner, "DLG") < 0) {
        Report("DLGOLoadWave: Could not find 'DLG' in the file banner record\r", true);
        return ERR_LOADER_FAILED;
    }
    // Negative counts must be stopped here, because the loops in ReadContents would take them for
    // zero and load nothing without an error.
    if (header.categoryCount <= 0 || category.nodeCount < 0 || category.areaCount < 0 ||
        category.lineCount < 0) {
        Report(
            "DLGOLoadWave: Read bad information from file header. Maybe this is not a DLG-O "
            "file.\r",
            true);
        return ERR_LOADER_FAILED;
    }

    // Every element is read before anything is made.
    Contents contents;
    // Nothing has been made yet, so there is nothing to discard.
    if (int err = ReadContents(in, category, &contents)) return err;

    // The output data folder is current while the waves are made; the
    // folder current before is current again on every path out.
    ScopedCurrentFolder keep;
    if (useDataFolder) {
        if (useFileTitle) {
            // With a sectional indicator the folder name joins both parts, so "ABC" and "E1" give
            // "ABC_E1".
            SetDefaultFolderName(header.sectionalIndicator.empty()
                                     ? header.dlgName
                                     : header.dlgName + "_" + header.sectionalIndicator);
        } else {
            SetDefaultFolderName(fileName);
        }
        MakeOutputDataFolder();  // on failure the waves go to the current folder
    }
    const std::string base = useFileTitle ? TitleBaseName(header) : baseName;
    // If the theme cannot be appended, the whole note is dropped and the load goes on, so no wave
    // gets a note without its theme.
    if (note && AppendStringToHandle("Theme: " + category.name + "\r", note.Get()) != 0)
        note.Reset();
    // This runs after the output folder may have been made, which is why a failure has to discard
    // outputs.
    if (!MakeNativeProjection(header)) {
        DiscardOutputs();
        return ERR_LOADER_FAILED;
    }

    const std::string cut = base.substr(0, kNameBase);
    // Every wave of the load, nodes, areas and lines in turn, each X then Y.
    std::vector<DLGPoint> nodePoints, areaPoints;
    // The plan stores pointers to the point vectors, not copies. nodePoints, areaPoints and
    // contents.lines must therefore stay in place until MakeWaves returns.
    std::vector<PlannedWave> plan;
    auto planPair = [&plan](const std::string& stem, const std::vector<DLGPoint>* points) {
        for (bool isY : {false, true}) {
            PlannedWave p;
            // strncpy adds no terminator when the text fills the limit. The name buffer starts
            // zeroed and MakeWaves sets the last character itself.
            std::strncpy(p.name, (stem + (isY ? "_Y" : "_X")).c_str(), MAX_OBJ_NAME);
            p.points = points;
            plan.push_back(p);
        }
    };
    int err = 0;
    // Out of memory while the waves are made: the waves made so far go too.
    try {
        for (const DLGPointElement& e : contents.nodes) nodePoints.push_back(e.position);
        for (const DLGPointElement& e : contents.areas) areaPoints.push_back(e.position);
        planPair(cut + "NO", &nodePoints);
        planPair(cut + "AR", &areaPoints);
        for (size_t i = 0; i < contents.lines.size(); ++i) {
            const std::string s = std::to_string(i);
            const size_t room =
                static_cast<size_t>(kNameBase) - std::min<size_t>(s.size(), kNameBase);
            planPair(base.substr(0, room) + "LI" + s, &contents.lines[i].coordinates);
        }
        err = MakeWaves(plan, note.Get());
    } catch (...) {
        // Cleans up and passes the exception on; the scoped folder object then makes the former
        // folder current again.
        DiscardOutputs();
        throw;
    }
    if (err) {
        DiscardOutputs();
        return err;
    }
    ReportUnprojectedPoints("DLGOLoadWave", unprojectedPoints);
    // Restores the caller's folder before the path variable is set, so that the variable is not
    // set with the output folder current.
    keep.Restore();
    SetDataFolderPathVariable("S_DLG_DataFolder");
    return 0;
}

}  // namespace cartulon
