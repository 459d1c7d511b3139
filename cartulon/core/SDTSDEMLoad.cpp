#include "SDTSDEMLoad.h"

#include "CartulonErrors.h"
#include "GISHelpers.h"
#include "GISText.h"
#include "SDTSTransfer.h"

#include "sdts/sc_Record.h"
#include "sdts/sio_8211.h"

#include "hostsupport/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

namespace cartulon {

namespace {

// False (with a history line unless quiet) when the cell module opens but is
// too small to hold rows x columns cells. Every cell is a 16-bit value of the
// module: a raster larger than the module could hold comes from a damaged
// raster definition, and its wave (or resampling grid) would take memory for
// nothing. Sizes no grid can have are left to DEMWave to refuse with its own
// codes, and a cell module that does not open to the cell step to report.
bool CellModuleCanHold(const std::string& folder, const std::string& file, int64_t rows,
                       int64_t columns, bool quiet) {
    if (rows < 1 || columns < 1 || rows * columns > INT32_MAX) return true;
    std::ifstream in;
    if (!OpenModuleFile(folder, file, in)) return true;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size >= 0 && rows * columns <= size / 2) return true;
    if (!quiet) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "The raster of %lld rows and %lld columns is larger than file:",
                      static_cast<long long>(rows), static_cast<long long>(columns));
        HistoryLine(line + file);
    }
    return false;
}

// A history line from a printf format (its texts end at their first NUL).
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
    va_end(args);
    return out;
}

// The value of a cell that holds no elevation.
double VoidCell() {
    double v;
    SetDoubleNaN(&v);
    return v;
}

}  // namespace

SDTSDEMLoad::SDTSDEMLoad() {
    extensionList = "CATD.DDF;";
    dialogFilter = std::string("DEM SDTS Files (*CATD.DDF)") + '\1' + "*CATD.DDF" + '\1' +
                   "All Files (*.*)" + '\1' + "*.*" + '\1';
}

SDTSDEMLoad::~SDTSDEMLoad() = default;

std::string SDTSDEMLoad::FlagLetters() {
    return GISLoad::FlagLetters() + "YXVL";
}

int SDTSDEMLoad::WrongFileError() {
    return ERR_NOT_SDTS_CATALOG;
}

int SDTSDEMLoad::CheckFileName() {
    return IsCatalogFileName(fileName) ? 0 : ERR_NOT_SDTS_CATALOG;
}

void SDTSDEMLoad::ReportOpenFailure(const char* module, const std::string& moduleFile) {
    if (quiet) return;
    // A module the catalog does not list has no file to name: the catalog
    // is named instead, with the module it lacks.
    if (moduleFile.empty())
        HistoryLine(std::string("No ") + module + " module in file:" + fileName);
    else
        HistoryLine("Error opening file:" + moduleFile);
}

template <class Builder>
bool SDTSDEMLoad::ReadFirstRecord(const char* module, const std::string& moduleFile,
                                  std::unique_ptr<Builder>* out) {
    std::ifstream in;
    if (!OpenModuleFile(folderPath, moduleFile, in)) {
        ReportOpenFailure(module, moduleFile);
        return false;
    }
    *out = ReadFirstModuleRecord<Builder>(in, nullptr);
    return true;
}

bool SDTSDEMLoad::ReadCatalog() {
    // A damaged catalog is not read: the modules it no longer lists would
    // be reported as missing from the transfer.
    std::vector<CatalogEntry> entries;
    if (!ReadCatalogEntries(folderPath + fileName, &entries)) return false;
    static const char* const kNames[] = {"XREF", "IREF", "IDEN", "SPDM", "DDOM",
                                         "DDSH", "RSDF", "CATS", "CEL0"};
    std::string* const targets[] = {&xrefModuleFile,          &irefModuleFile,   &identModuleFile,
                                    &spatialDomainModuleFile, &domainModuleFile, &schemaModuleFile,
                                    &rasterModuleFile,        nullptr,           &cellModuleFile};
    for (const CatalogEntry& entry : entries) {
        for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
            if (CompareNoCase(entry.name, kNames[i]) != 0) continue;
            // A module must be a plain file of the transfer's own folder.
            if (!IsPlainFileName(entry.file)) {
                if (!quiet)
                    HistoryLine("The catalog names a module file outside its folder: \"" +
                                entry.file + "\"");
                return false;
            }
            if (targets[i]) *targets[i] = entry.file;
            break;
        }
    }
    return true;
}

bool SDTSDEMLoad::ReadRasterDefinition() {
    return ReadFirstRecord("RSDF", rasterModuleFile, &rasterRecord);
}

bool SDTSDEMLoad::ReadInternalSpatialReference() {
    if (!ReadFirstRecord("IREF", irefModuleFile, &irefRecord)) return false;
    // The cell width and height scale the grid: a damaged module whose
    // sizes are missing, 0, negative or not numbers is refused rather than
    // giving a wave whose scaling is meaningless.
    double xhrs = 0, yhrs = 0;
    if (!irefRecord->getXHRS(xhrs) || !irefRecord->getYHRS(yhrs) || !std::isfinite(xhrs) ||
        !std::isfinite(yhrs) || xhrs <= 0 || yhrs <= 0) {
        if (!quiet) HistoryLine("No cell size in file:" + irefModuleFile);
        return false;
    }
    return true;
}

bool SDTSDEMLoad::ReadExternalSpatialReference() {
    return ReadFirstRecord("XREF", xrefModuleFile, &xrefRecord);
}

bool SDTSDEMLoad::ReadSchema() {
    return ReadFirstRecord("DDSH", schemaModuleFile, &schemaRecord);
}

bool SDTSDEMLoad::ReadIdentification() {
    return ReadFirstRecord("IDEN", identModuleFile, &identRecord);
}

bool SDTSDEMLoad::ReadSpatialDomain() {
    if (!ReadFirstRecord("SPDM", spatialDomainModuleFile, &spatialDomainRecord)) return false;
    // The four corners SW, NW, NE, SE are needed; fewer is a damaged module.
    if (spatialDomainRecord->getDomainSpatialAddress().size() < 4) {
        if (!quiet) HistoryLine("Fewer than four corner points in file:" + spatialDomainModuleFile);
        return false;
    }
    return true;
}

bool SDTSDEMLoad::ReadDomain() {
    std::ifstream in;
    if (!OpenModuleFile(folderPath, domainModuleFile, in)) {
        ReportOpenFailure("DDOM", domainModuleFile);
        return false;
    }
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        sb_DataDictDom dom(record);
        std::string rava;
        int32_t value = 0;
        dom.getRAVA(rava);
        dom.getDVAL(value);
        if (rava == "MIN")
            minElevation = value;
        else if (rava == "MAX")
            maxElevation = value;
        else
            specialValues.push_back(static_cast<int16_t>(static_cast<uint16_t>(value & 0xffff)));
    }
    // A damaged module may have lost its void or fill record, whose cells
    // would then load as elevations: the load fails instead.
    if (reader.failed()) {
        if (!quiet) HistoryLine("Damaged record in file:" + domainModuleFile);
        return false;
    }
    return true;
}

std::string SDTSDEMLoad::ShortTitle() const {
    std::string title;
    if (identRecord) identRecord->getTITL(title);
    if (!title.empty()) title.pop_back();
    TrimRight(title);
    return title;
}

int32_t SDTSDEMLoad::RowCount() const {
    int32_t v = 0;
    if (rasterRecord) rasterRecord->getRWXT(v);
    return v;
}

int32_t SDTSDEMLoad::ColumnCount() const {
    int32_t v = 0;
    if (rasterRecord) rasterRecord->getCLXT(v);
    return v;
}

void SDTSDEMLoad::ElevationRange(float* minOut, float* maxOut) const {
    *minOut = static_cast<float>(minElevation);
    *maxOut = static_cast<float>(maxElevation);
}

void SDTSDEMLoad::DumpInfo() const {
    std::string unit, titl, daid, dcdt, hdat, rsnm;
    int32_t scal = 0;
    double sfax = 0, sfay = 0, xorg = 0, yorg = 0, xhrs = 0, yhrs = 0;
    if (schemaRecord) schemaRecord->getUNIT(unit);
    if (identRecord) {
        identRecord->getTITL(titl);
        identRecord->getDAID(daid);
        identRecord->getDCDT(dcdt);
        identRecord->getSCAL(scal);
    }
    if (irefRecord) {
        irefRecord->getSFAX(sfax);
        irefRecord->getSFAY(sfay);
        irefRecord->getXORG(xorg);
        irefRecord->getYORG(yorg);
        irefRecord->getXHRS(xhrs);
        irefRecord->getYHRS(yhrs);
    }
    if (xrefRecord) {
        xrefRecord->getHDAT(hdat);
        xrefRecord->getRSNM(rsnm);
    }
    // SW, NW, NE, SE.
    std::pair<double, double> corner[4] = {};
    if (spatialDomainRecord) {
        const auto& points = spatialDomainRecord->getDomainSpatialAddress();
        for (size_t i = 0; i < 4 && i < points.size(); ++i) corner[i] = points[i];
    }
    // The first special value is the void value, the second the fill value.
    const auto special = [this](size_t i) {
        return i < specialValues.size() ? std::to_string(specialValues[i]) : std::string("none");
    };
    const std::string lines[] = {
        "Flags:\r",
        Format("flipVertical: %d; transposeRC: %d\r", flipVertical, transposeRC),
        Format("quiet: %d; overWrite: %d; interactive: %d; numType: %d;\r", quiet,
               static_cast<int>(overWrite), static_cast<int>(interactive),
               static_cast<int>(numType)),
        "\rDEM information:\r",
        Format("width: %d; height: %d\r", static_cast<int>(ColumnCount()),
               static_cast<int>(RowCount())),
        Format("elevation units: %s\r", unit.c_str()),
        "void value: " + special(0) + "; fill value: " + special(1) + "\r",
        Format("min value: %d; max value: %d\r", static_cast<int>(minElevation),
               static_cast<int>(maxElevation)),
        Format("short title: %s\r", titl.c_str()),
        Format("full title: %s\r", (titl + "  " + daid).c_str()),
        Format("date: %s\r", dcdt.c_str()),
        Format("scale: %ld\r", static_cast<long>(scal)),
        Format("sfax: %g; sfay: %g; xorg: %g; yorg: %g\r", sfax, sfay, xorg, yorg),
        Format("xhrs: %g; yhrs: %g\r", xhrs, yhrs),
        Format("datum: %s\r", hdat.c_str()),
        Format("Reference System Name: %s\r", rsnm.c_str()),
        "corner locations:\r",
        Format("NE: x: %g; y: %g\r", corner[2].first, corner[2].second),
        Format("NW: x: %g; y: %g\r", corner[1].first, corner[1].second),
        Format("SW: x: %g; y: %g\r", corner[0].first, corner[0].second),
        Format("SE: x: %g; y: %g\r", corner[3].first, corner[3].second),
    };
    for (const std::string& line : lines) ZULHistoryNotice(line.c_str());
}

bool SDTSDEMLoad::IsValidElevation(int16_t value) const {
    return std::find(specialValues.begin(), specialValues.end(), value) == specialValues.end();
}

bool SDTSDEMLoad::MakeNativeProjection() {
    if (projectionCode == 0) return true;
    if (!MakeTargetProjection()) return false;
    std::string hdat, rsnm, zoneText;
    xrefRecord->getHDAT(hdat);
    xrefRecord->getRSNM(rsnm);
    xrefRecord->getZONE(zoneText);
    // Why the transfer cannot be reprojected goes to the history: the load's
    // own error only points there.
    const auto refuse = [this](const std::string& why) {
        if (!quiet) HistoryLine("DEMSDTSLoadWave: the transfer cannot be reprojected: " + why);
        return false;
    };
    const int32_t datum = SDTSDatumCode(hdat);
    if (datum < 0) return refuse("its horizontal datum \"" + hdat + "\" is unknown");
    int kind, units;
    if (CompareNoCase(rsnm, "GEO") == 0) {
        kind = kSystemGeographic;
        units = 3;
    } else if (CompareNoCase(rsnm, "UTM") == 0) {
        kind = kSystemUTM;
        units = 2;
    } else if (CompareNoCase(rsnm, "SPCS") == 0) {
        kind = kSystemStatePlane;
        units = 1;
    } else {
        return refuse("its reference system \"" + rsnm +
                      "\" is none of geographic, UTM and state plane");
    }
    const int32_t zone = SDTSZoneNumber(zoneText);
    nativeProjection = MakeProjection(kind, datum, zone, units);
    if (!nativeProjection) {
        targetProjection.reset();
        return refuse("its zone \"" + zoneText + "\" is not a zone of its system");
    }
    return true;
}

int SDTSDEMLoad::MakeElevationWave() {
    if (useFileTitle)
        baseName = ShortTitle().substr(0, 31);
    else if (baseName.empty())
        baseName = "DEMWave";
    char legal[NAME_BUFFER_SIZE];
    LegalWaveName(legal);  // its result is not asked for: the name it leaves is used
    return MakeGridWave(legal, RowCount(), ColumnCount());
}

OwnedHandle SDTSDEMLoad::MakeWaveNote() {
    OwnedHandle note(NewHandle(0));
    if (!note) return note;
    const TextHandle h = note.Get();
    std::string titl, daid, mpdt, dcdt, unit, rsnm, hdat, vdat, zone;
    int32_t scal = 0;
    double xhrs = 0, yhrs = 0;
    identRecord->getTITL(titl);
    identRecord->getDAID(daid);
    identRecord->getMPDT(mpdt);
    identRecord->getDCDT(dcdt);
    identRecord->getSCAL(scal);
    schemaRecord->getUNIT(unit);
    irefRecord->getXHRS(xhrs);
    irefRecord->getYHRS(yhrs);
    xrefRecord->getRSNM(rsnm);
    xrefRecord->getHDAT(hdat);
    xrefRecord->getVDAT(vdat);
    xrefRecord->getZONE(zone);
    const auto& pts = spatialDomainRecord->getDomainSpatialAddress();
    bool ok = AppendStringToHandle("TITLE=" + titl + "\r", h) == 0 &&
              AppendKeyIntToHandle("SCALE=", scal, "\r", h) == 0 &&
              AppendStringToHandle("DATASETID=" + daid + "\r", h) == 0 &&
              AppendStringToHandle("SOURCE_DATE=" + mpdt + "\r", h) == 0 &&
              AppendStringToHandle("SDTS_DATE=" + dcdt + "\r", h) == 0 &&
              AppendStringToHandle("ELEVATION_UNITS=" + unit + "\r", h) == 0 &&
              AppendKeyIntToHandle("MINELEVATION=", minElevation, "\r", h) == 0 &&
              AppendKeyIntToHandle("MAXELEVATION=", maxElevation, "\r", h) == 0 &&
              AppendKeyRealToHandle("CELLWIDTH=", xhrs, 0, "\r", h) == 0 &&
              AppendKeyRealToHandle("CELLHEIGHT=", yhrs, 0, "\r", h) == 0 &&
              AppendStringToHandle("PROJECTION=" + rsnm + "\r", h) == 0 &&
              AppendStringToHandle("HORIZONTAL_DATUM=" + hdat + "\r", h) == 0 &&
              AppendStringToHandle("VERTICAL_DATUM=" + vdat + "\r", h) == 0 &&
              AppendStringToHandle("ZONE=" + zone + "\r", h) == 0;
    static const char* const kCorners[] = {"SW", "NW", "NE", "SE"};
    for (size_t i = 0; ok && i < 4 && i < pts.size(); ++i) {
        const std::string k = std::string("BOUNDARY_") + kCorners[i];
        ok = AppendKeyRealToHandle((k + "_X=").c_str(), pts[i].first, 2, "\r", h) == 0 &&
             AppendKeyRealToHandle((k + "_Y=").c_str(), pts[i].second, 2, "\r", h) == 0;
    }
    if (!ok) return OwnedHandle();  // the partial note is disposed of
    return note;
}

double SDTSDEMLoad::CellElevation(const sc_Subfield& cell, bool floats) const {
    int32_t v = 0;
    if (cell.getI(v))
        return IsValidElevation(static_cast<int16_t>(v & 0xffff)) ? static_cast<double>(v)
                                                                  : VoidCell();
    // Cells the 16-bit converter cannot take: 32-bit floats when the schema
    // says so, else not elevations at all.
    const std::string& bytes = cell.getRaw();
    if (!floats || bytes.size() != 4) return VoidCell();
    uint32_t bits = 0;
    for (unsigned char b : bytes) bits = (bits << 8) | b;
    float f;
    std::memcpy(&f, &bits, 4);
    const double elevation = f;
    // A whole number of the 16-bit range is a void or fill value when the
    // domain names it.
    if (elevation >= INT16_MIN && elevation <= INT16_MAX && elevation == std::floor(elevation) &&
        !IsValidElevation(static_cast<int16_t>(elevation)))
        return VoidCell();
    return elevation;
}

bool SDTSDEMLoad::ReadCells() {
    std::ifstream in;
    // The file is read many rows at a time, not a system call or more for
    // each row.
    std::vector<char> buffer(size_t{1} << 18);
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!OpenModuleFile(folderPath, cellModuleFile, in)) {
        ReportOpenFailure("CEL0", cellModuleFile);
        demWave->VoidCells(0, RowCount(), 0, ColumnCount());  // no cell was read
        return false;
    }
    sio_8211Converter_BI16 converter;
    sio_8211_converter_dictionary converters{{"ELEVATION", &converter}};
    sio_8211Reader reader(in, &converters);
    std::string format;
    schemaRecord->getFMT(format);
    TrimRight(format);
    const bool floats = CompareNoCase(format, "BFP32") == 0;
    const int32_t columns = ColumnCount();
    std::vector<double> cells(static_cast<size_t>(columns));
    int64_t stored = 0;
    sc_Record record;
    // The cell values of a row come as their stored bytes, each decoded
    // with the converter as the record reader would decode it, when the
    // module stores them in the usual fixed width; otherwise as the
    // reader's decoded subfields.
    const size_t width = reader.repeatedValueWidth("CVLS");
    std::vector<sio_8211Reader::RawField> raw;
    sc_Subfield cell;
    // The domain's void and fill values among all 16-bit values, a byte
    // each so that a cell's test is one load.
    std::vector<unsigned char> special(size_t{1} << 16, 0);
    for (int16_t v : specialValues) special[static_cast<uint16_t>(v)] = 1;
    const double voidCell = VoidCell();
    const auto next = [&] {
        return width ? reader.readRecord(record, "CVLS", raw) : reader.readRecord(record);
    };
    // A record is a row of the grid, north first.
    int32_t row = 0;
    for (; next(); ++row) {
        int32_t column = 0;
        // Cells past the row's last column are dropped: they must not land
        // in the next row of the grid.
        for (const sio_8211Reader::RawField& field : raw) {
            const size_t count =
                std::min(field.size / width, static_cast<size_t>(columns - column));
            const unsigned char* at = field.data;
            if (width == 2) {
                // What the 16-bit converter makes of two octets: a signed
                // integer, the most significant octet first.
                for (size_t k = 0; k < count; ++k, at += 2) {
                    const auto v = static_cast<uint16_t>((at[0] << 8) | at[1]);
                    cells[column++] = special[v] ? voidCell : static_cast<int16_t>(v);
                }
                continue;
            }
            for (size_t k = 0; k < count; ++k, at += width) {
                cell.setRaw(std::string(reinterpret_cast<const char*>(at), width));
                converter.convert(at, width, cell);
                cells[column++] = CellElevation(cell, floats);
            }
        }
        for (const sc_Field& field : record.fields()) {
            if (width || field.getMnemonic() != "CVLS") continue;
            for (const sc_Subfield& sub : field.subfields()) {
                if (column >= columns) break;
                cells[column++] = CellElevation(sub, floats);
            }
        }
        // The cells a short record does not give are void.
        std::fill(cells.begin() + column, cells.end(), voidCell);
        if (demWave->SetCells(row, 0, 0, 1, columns, cells.data()) != 0) break;
        stored += column;
    }
    // A module that ends (or breaks off) before every cell of the raster was
    // given would leave cells that were never read, holding 0 as if it were
    // an elevation: the load fails instead, and those cells are void in the
    // wave it made. Records beyond the last row, and damage after it, do not
    // matter.
    if (stored < static_cast<int64_t>(RowCount()) * columns) {
        const char* why = reader.failed() ? "Damaged record in file:" : "Too few cells in file:";
        if (!quiet) HistoryLine(why + cellModuleFile);
        if (row < RowCount()) demWave->VoidCells(row, RowCount() - row, 0, columns);
        return false;
    }
    return true;
}

int SDTSDEMLoad::LoadSteps() {
    if (!ReadCatalog()) {
        if (!quiet) HistoryLine("Unable to read CATD file:" + fileName);
        return ERR_LOADER_FAILED;
    }
    if (!ReadRasterDefinition() || !ReadInternalSpatialReference() ||
        !ReadExternalSpatialReference() || !ReadDomain() || !ReadSchema() || !ReadSpatialDomain() ||
        !ReadIdentification() ||
        !CellModuleCanHold(folderPath, cellModuleFile, RowCount(), ColumnCount(), quiet))
        return ERR_LOADER_FAILED;
    if (useDataFolder) {
        SetDefaultFolderName(useFileTitle ? ShortTitle() : fileName);
        MakeOutputDataFolder();  // on failure the wave goes to the current folder
    }
    if (!MakeNativeProjection()) return ERR_LOADER_FAILED;
    if (int err = MakeElevationWave()) return err;
    demWave->SetNote(MakeWaveNote());
    const auto& pts = spatialDomainRecord->getDomainSpatialAddress();
    double x0 = pts[0].first, y0 = pts[0].second;
    for (size_t i = 1; i < 4; ++i) {
        x0 = std::min(x0, pts[i].first);
        y0 = std::min(y0, pts[i].second);
    }
    double xhrs = 0, yhrs = 0;
    irefRecord->getXHRS(xhrs);
    irefRecord->getYHRS(yhrs);
    demWave->SetScaling(minElevation, maxElevation, x0, xhrs, y0, yhrs);
    if (!ReadCells()) return ERR_LOADER_FAILED;
    if (const int err = demWave->Finish()) {
        if (!quiet && err == ERR_LOADER_FAILED)
            HistoryLine("DEMSDTSLoadWave: no elevation could be placed in the target projection");
        return ERR_LOADER_FAILED;
    }
    return 0;
}

int SDTSDEMLoad::Load() {
    if (CheckFileName() != 0) return WrongFileError();
    int err = 0;
    {
        // The folder current when the load began is current again, also
        // after a failure.
        ScopedCurrentFolder keep;
        err = LoadSteps();
    }
    // The grid takes the place of a wave it overwrites only once it is
    // read whole; a failed load leaves that wave as it was. A wave the load
    // made stays, named in the outputs, with the grid read so far and its
    // other cells void.
    if (!err && demWave) err = demWave->Commit();
    if (err) {
        if (demWave && demWave->Replacing()) {
            demWave->ForgetWave();
            waveNameList.clear();
            waveCount = 0;
        } else if (demWave) {
            // The load's own error stays the one told. A grid that does not
            // fit the wave (memory) leaves it the void point it was made as.
            demWave->KeepGridAsRead();
        }
        // An output folder this call made and left empty goes again.
        DiscardOutputDataFolder();
        return err;
    }
    SetDataFolderPathVariable("S_DEM_DataFolder");
    return 0;
}

}  // namespace cartulon
