/*
 * Loads a whole SDTS line-graph transfer, starting from its CATD.DDF catalog. Load first has
 * ReadTransfer read what the layers share: the layer list, module file names, title, header
 * attributes and external spatial reference. BeginOutput then sets up the output folder and the
 * info text, and LayerLoop runs LoadLayer for one layer after another. The steps hand their
 * results on through members: ReadCatalog turns moduleSuffix into file names, and later readers
 * open those files and fill the records and counts from which the waves are made, so their order
 * matters. FinishLoad releases what outlives a layer.
 */
#include "SDTSDLGLoad.h"

#include "CartulonErrors.h"
#include "GISText.h"
#include "SDTSTransfer.h"

#include "sdts/sc_Record.h"
#include "sdts/sio_8211.h"

#include <exception>
#include <fstream>
#include <new>

namespace cartulon {

namespace {

// Scales at which a transfer carries its map's control points (NP module);
// other scales give a spatial domain (SPDM) instead.
constexpr int32_t kControlPointScales[] = {100000, 24000, 25000, 20000, 30000, 63360};

// Works on its own copy, so a caller can compare a padded catalog value without changing the
// string it holds.
std::string Trimmed(std::string text) {
    TrimRight(text);
    return text;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return CompareTextNoCase(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// The suffix selects the layer's modules: with "02" ReadCatalog looks for LE02, NO02, NE02, NA02
// and PC02. The padding has to go first, or it would end up inside those names and a blank value
// would miss the "01" fallback.
SDTS_DLGLoad::LayerDescriptor::LayerDescriptor(const sb_CatalogSpatialDom& entry) {
    entry.getAGOB(moduleSuffix);
    TrimRight(moduleSuffix);
    if (moduleSuffix.empty()) moduleSuffix = "01";
    entry.getTHEM(theme);
    TrimRight(theme);
}

SDTS_DLGLoad::SDTS_DLGLoad() {
    extensionList = "CATD.DDF;";
    // A '\1' ends each part of the filter. The parts come in pairs, the text to show and then its
    // file pattern.
    dialogFilter = std::string("DLG SDTS Files (*CATD.DDF)") + '\1' + "*CATD.DDF" + '\1' +
                   "All Files (*.*)" + '\1' + "*.*" + '\1';
    dialogPrompt = "Select a CATD.DDF SDTS catalog file";
}

SDTS_DLGLoad::~SDTS_DLGLoad() = default;

int SDTS_DLGLoad::ParseParams(const LoadOperationParams* params) {
    return DLGOLoad::ParseParams(params);
}

// Load only tests this for nonzero and then returns the code of WrongFileError, so a wrong file
// name leaves Load as ERR_NOT_CATD_DDF.
int SDTS_DLGLoad::CheckFileName() {
    return IsCatalogFileName(fileName) ? 0 : ERR_DLG_OPTIONAL_ONLY;
}

int SDTS_DLGLoad::WrongFileError() {
    return ERR_NOT_CATD_DDF;
}

// ---- Small services ----

void SDTS_DLGLoad::Report(const std::string& line) const {
    if (!quiet) ZULHistoryNotice(line.c_str());
}

bool SDTS_DLGLoad::AbortRequested() const {
    return SpinProcess() != 0;
}

// Has to be asked before folderPath is joined to a name from the catalog; OpenModule does so
// itself, and methods that build the path on their own call it first. Because refusedFiles
// remembers the name, a refusal is reported the first time only, although the catalog is read
// again for each layer.
bool SDTS_DLGLoad::IsUsableModuleFile(const std::string& file) const {
    if (file.empty()) return false;  // a module the catalog does not list
    if (IsPlainFileName(file)) return true;
    // The catalog is outside input: a FILE value with a path could name any
    // file of the machine. Such a module counts as one that does not open.
    if (refusedFiles.insert(file).second)
        Report("The catalog names a module file outside its folder: \"" + file + "\"\r");
    return false;
}

bool SDTS_DLGLoad::OpenModule(const std::string& file, std::ifstream& in) const {
    // An std::ifstream that is already open fails a second open, so a reused stream is closed
    // first.
    if (in.is_open()) in.close();
    if (!IsUsableModuleFile(file)) return false;
    return OpenModuleFile(folderPath, file, in);
}

// The result tells only whether the module opened. What reading its first record gave goes into
// *out without a check, and *out stays untouched when the module does not open.
template <class Builder>
bool SDTS_DLGLoad::ReadFirstRecord(const std::string& file, std::unique_ptr<Builder>* out,
                                   const sio_8211_converter_dictionary* converters) {
    std::ifstream in;
    if (!OpenModule(file, in)) return false;
    *out = ReadFirstModuleRecord<Builder>(in, converters);
    return true;
}

// ---- The catalog and the layers ----

std::string SDTS_DLGLoad::FindCatsModuleFile(std::istream& catalog) {
    sio_8211Reader reader(catalog, nullptr);
    sc_Record record;
    // The first entry named CATS decides, even when its file name is then refused; entries that
    // cannot be read are passed over.
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        const sb_CatalogDir entry(record);
        std::string name, file;
        entry.getNAME(name);
        if (!SameNoCase(Trimmed(name), "CATS")) continue;
        entry.getFILE(file);
        // The folder alone does not open: no layer is found.
        return IsUsableModuleFile(file) ? folderPath + file : folderPath;
    }
    return folderPath;
}

// Point-Node entries count only when there is no Line entry, so a layer listed under both types is
// not loaded twice. An empty list is no error: ReadTransfer ignores the number returned, and
// LayerLoop then returns 0 without loading a layer.
int SDTS_DLGLoad::CollectLayers() {
    ReadLayerEntries("Line");
    if (layerEntries.empty()) ReadLayerEntries("Point-Node");
    return static_cast<int>(layerEntries.size());
}

// Reads the module from its start on each call and appends to layerEntries, so the order of the
// layers in the load is their order in the module.
void SDTS_DLGLoad::ReadLayerEntries(const std::string& type) {
    std::ifstream in(catsModuleFile, std::ios::binary);
    if (!in.is_open()) return;
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        auto entry = std::make_unique<sb_CatalogSpatialDom>(record);
        std::string entryType;
        entry->getTYPE(entryType);
        if (SameNoCase(Trimmed(entryType), type)) layerEntries.push_back(std::move(entry));
    }
}

// Runs once for the transfer as a whole and again at the start of each layer, because the file
// names of the line, node, point, polygon and control point modules depend on the current
// moduleSuffix.
bool SDTS_DLGLoad::ReadCatalog() {
    // A damaged catalog is not read: the modules it no longer lists would
    // be taken for ones the transfer lacks.
    std::vector<CatalogEntry> entries;
    if (!ReadCatalogEntries(folderPath + fileName, &entries)) return false;
    const std::pair<std::string, std::string SDTS_DLGLoad::*> modules[] = {
        {"XREF", &SDTS_DLGLoad::xrefModuleFile},
        {"IREF", &SDTS_DLGLoad::irefModuleFile},
        {"IDEN", &SDTS_DLGLoad::identModuleFile},
        {"LE" + moduleSuffix, &SDTS_DLGLoad::lineModuleFile},
        {"NP" + moduleSuffix, &SDTS_DLGLoad::controlPointModuleFile},
        {"NO" + moduleSuffix, &SDTS_DLGLoad::nodeModuleFile},
        {"STAT", &SDTS_DLGLoad::statModuleFile},
        {"NE" + moduleSuffix, &SDTS_DLGLoad::entityPointModuleFile},
        {"NA" + moduleSuffix, &SDTS_DLGLoad::areaPointModuleFile},
        {"PC" + moduleSuffix, &SDTS_DLGLoad::polygonModuleFile},
        {"SPDM", &SDTS_DLGLoad::spatialDomainModuleFile},
        {"AHDR", &SDTS_DLGLoad::ahdrModuleFile},
        {"FF01", &SDTS_DLGLoad::compositeModuleFile},
        {"DQAA", &SDTS_DLGLoad::attAccuracyModuleFile},
        {"DQCG", &SDTS_DLGLoad::completenessModuleFile},
        {"DQHL", &SDTS_DLGLoad::lineageModuleFile},
        {"DQLC", &SDTS_DLGLoad::logicalConsistencyModuleFile},
        {"DQPA", &SDTS_DLGLoad::positionalAccuracyModuleFile},
        {"MDEF", nullptr},  // the master data dictionary: nothing to keep
    };
    // A name in the table wins over the entry's type. When the catalog lists such a name twice,
    // the later entry overwrites the file name of the earlier one.
    for (const CatalogEntry& entry : entries) {
        const std::string& name = entry.name;
        const std::string& type = entry.type;
        const std::string& file = entry.file;
        bool known = false;
        for (const auto& module : modules) {
            if (!SameNoCase(name, module.first)) continue;
            if (module.second) this->*module.second = file;
            known = true;
            break;
        }
        if (known) continue;
        if (!SameNoCase(type, "Attribute Primary") && !SameNoCase(type, "Attribute Secondary"))
            continue;
        // When collecting, each attribute entry is appended without a look for duplicates, and
        // FindAttModule later takes the first of equal names. When not collecting, only the path
        // of an entry already in the list changes, and a name that is not there is passed over.
        if (collectAttModules) {
            attModules.push_back(AttModuleEntry{name, file, nullptr});
        } else {
            for (AttModuleEntry& att : attModules) {
                if (!SameNoCase(att.moduleName, name)) continue;
                att.modulePath = file;
                break;
            }
        }
    }
    return true;
}

bool SDTS_DLGLoad::ReadIdentification() {
    if (!ReadFirstRecord(identModuleFile, &identRecord)) return false;
    // Needs the record just read. The short title then serves the folder name and, with
    // useFileTitle, the base name of each layer.
    shortTitle = TitleBeforeSlash();
    return true;
}

bool SDTS_DLGLoad::ReadExternalSpatialReference() {
    return ReadFirstRecord(xrefModuleFile, &xrefRecord);
}

bool SDTS_DLGLoad::ReadInternalSpatialReference() {
    return ReadFirstRecord(irefModuleFile, &irefRecord);
}

std::string SDTS_DLGLoad::TitleBeforeSlash() const {
    std::string title;
    if (identRecord) identRecord->getTITL(title);
    // In "SALEM / OREGON" the slash is at index 6, so the title is cut to 5 characters, "SALEM". A
    // title that begins with a slash is kept whole.
    const size_t slash = title.find('/');
    // The character before the slash (normally a blank) goes with it.
    if (slash != std::string::npos && slash > 0) title.resize(slash - 1);
    TrimRight(title);
    return title;
}

// The header records stay loaded beyond a single layer, because MakeLayerBaseName looks up the
// quad number again for each one; FinishLoad releases them.
bool SDTS_DLGLoad::LoadHeaderAttModule() {
    // A name without a record class of its own: every record is generic.
    headerAttModule = std::make_unique<SDTS_AttModule>("XXXX");
    if (!IsUsableModuleFile(ahdrModuleFile)) return false;
    return headerAttModule->Load(folderPath + ahdrModuleFile);
}

// The answer depends on ahdrRecordNumber, which LoadLayer sets anew for each layer. It is empty
// when the module, the record or a QUAD_NUMBER pair is missing, and the last such pair wins when
// there are several.
std::string SDTS_DLGLoad::QuadNumber() const {
    if (!headerAttModule) return {};
    const SDTS_AttRecord* record = headerAttModule->FindRecord(ahdrRecordNumber);
    if (!record) return {};
    SDTS_AttPairs pairs;
    record->Describe(pairs);
    std::string quad;
    for (const auto& pair : pairs)
        if (pair.first == "QUAD_NUMBER") quad = pair.second;
    return quad;
}

// Finds the composite record that refers to the layer's line module, for example LE01, and returns
// the id of its first attribute reference. LoadLayer takes 0, the result for a module that does
// not open, as a failure. Without a matching composite the result is -1, which lets the layer go
// on.
int32_t SDTS_DLGLoad::ReadAhdrRecordNumber() {
    std::ifstream in;
    if (!OpenModule(compositeModuleFile, in)) return 0;
    const std::string target = "LE" + moduleSuffix;
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        const sb_Composite composite(record);
        for (const sb_ForeignID& frid : composite.getFRID()) {
            if (frid.moduleName != target) continue;
            const auto& atid = composite.getATID();
            // A composite without attribute references gives the id of a default-constructed
            // sb_ForeignID.
            return atid.empty() ? sb_ForeignID().recordID : atid.front().recordID;
        }
    }
    return -1;
}

bool SDTS_DLGLoad::ReadTransferStatistics() {
    std::ifstream in;
    if (!OpenModule(statModuleFile, in)) return false;
    const std::pair<const char*, int32_t SDTS_DLGLoad::*> counts[] = {
        {"LE", &SDTS_DLGLoad::lineRecordCount},        {"NO", &SDTS_DLGLoad::nodeRecordCount},
        {"NE", &SDTS_DLGLoad::entityPointRecordCount}, {"NA", &SDTS_DLGLoad::areaPointRecordCount},
        {"PC", &SDTS_DLGLoad::polygonRecordCount},
    };
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    // A damaged record ends the iteration; the counts read so far stay.
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        const sb_TransferStats stats(record);
        std::string mnrf;
        int32_t nrec = 0;
        stats.getMNRF(mnrf);
        stats.getNREC(nrec);
        // With suffix "02" a record for LE02 sets lineRecordCount, while one for LE01 matches
        // nothing and is ignored. A count without a record keeps the 0 that LayerLoop gave it, and
        // LoadLayer then skips that kind of feature.
        for (const auto& count : counts) {
            if (!SameNoCase(mnrf, count.first + moduleSuffix)) continue;
            this->*count.second = nrec;
            break;
        }
    }
    return true;
}

// The map scale decides which module is read: 24000 is in the list and leads to the control
// points, whereas 250000 is not and leads to the spatial domain. ReadIdentification must have run,
// since the scale comes from its record.
bool SDTS_DLGLoad::ReadControlPoints() {
    if (!identRecord) return false;
    int32_t scale = 0;
    identRecord->getSCAL(scale);
    // The dictionary keeps only the address of this converter, so the converter has to live as
    // long as any reader that uses the dictionary.
    sio_8211Converter_BI32 converter;
    const sio_8211_converter_dictionary converters{{"X", &converter}, {"Y", &converter}};
    bool mapScale = false;
    for (int32_t s : kControlPointScales) mapScale = mapScale || s == scale;
    if (!mapScale)
        return ReadFirstRecord(spatialDomainModuleFile, &spatialDomainRecord, &converters);

    std::ifstream in;
    if (!OpenModule(controlPointModuleFile, in)) return false;
    sio_8211Reader reader(in, &converters);
    sc_Record record;
    // Counts only the records stored, so one that cannot be read leaves no gap. Records beyond the
    // size of controlPointRecords are not read, and slots without a record keep what they had,
    // which is null after ReleaseLayerObjects.
    size_t slot = 0;
    for (sio_8211ForwardIterator it(reader); !it.done() && slot < controlPointRecords.size();
         ++it) {
        if (!it.get(record)) continue;
        controlPointRecords[slot++] = std::make_unique<sb_PointNode>(record);
    }
    return true;
}

bool SDTS_DLGLoad::ReadPolygons() {
    std::ifstream in;
    if (!OpenModule(polygonModuleFile, in)) return false;
    sio_8211Reader reader(in, nullptr);
    sc_Record record;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (!it.get(record)) continue;
        // The position in this list carries meaning: ReadPointModule takes the polygon with id 5
        // from polygons[4]. Sorting or filtering the list would give area points the attributes of
        // other polygons.
        polygons.push_back(std::make_unique<sb_Polygon>(record));
    }
    return true;
}

// Entries without a usable file keep a null module, which the describing methods test for. The
// result is true in every case, and LoadLayer does not look at it.
bool SDTS_DLGLoad::LoadAttModules() {
    for (AttModuleEntry& entry : attModules) {
        if (entry.modulePath.empty() || !IsUsableModuleFile(entry.modulePath)) continue;
        const std::string path = folderPath + entry.modulePath;
        entry.module = std::make_unique<SDTS_AttModule>(entry.moduleName);
        entry.module->Load(path);  // a module that does not open describes nothing
        // From here on modulePath is the full path and no longer the bare name from the catalog,
        // so the loop is not meant to run twice over the same entries.
        entry.modulePath = path;
    }
    return true;
}

void SDTS_DLGLoad::MakeLayerBaseName() {
    // Each layer starts again from the name that Load saved; otherwise the quad number and theme
    // code of one layer would pile up in the name of the next.
    baseName = initialBaseName;
    int32_t largest = lineRecordCount;
    for (int32_t count :
         {areaPointRecordCount, entityPointRecordCount, nodeRecordCount, polygonRecordCount})
        if (count > largest) largest = count;
    // The digits of the largest count are set aside for the numbers that ReadLines puts into its
    // wave names.
    const int32_t digits = static_cast<int32_t>(std::to_string(largest).size());
    const std::string quad = QuadNumber();
    // With a largest count of 1234 and a quad number of 5 characters, room is 24 - 4 - 5 = 15, so
    // the first 15 characters of the source are kept before the quad number and theme code are
    // added. A negative room leaves the source uncut.
    const int32_t room = 24 - digits - static_cast<int32_t>(quad.size());
    const std::string source = useFileTitle ? shortTitle : baseName;
    baseName = room >= 0 ? source.substr(0, static_cast<size_t>(room)) : source;
    baseName += quad + ThemeCode(theme);
}

void SDTS_DLGLoad::ReleaseAttModules() {
    attModules.clear();
}

// Leaves identRecord, xrefRecord and headerAttModule alone, because the next layer still needs
// them. LayerLoop reaches this only after a layer that succeeded; for one that failed or was
// stopped, FinishLoad makes the call.
void SDTS_DLGLoad::ReleaseLayerObjects() {
    currentLayer.reset();
    ReleaseAttModules();
    irefRecord.reset();
    spatialDomainRecord.reset();
    polygons.clear();
    for (auto& point : controlPointRecords) point.reset();
}

// ---- Attribute texts ----

bool SDTS_DLGLoad::FindAttModule(const std::string& name, const SDTS_AttModule** module) const {
    for (const AttModuleEntry& entry : attModules) {
        if (!SameNoCase(entry.moduleName, name)) continue;
        *module = entry.module.get();
        // True means that the name is listed, not that there is a module: *module is null for an
        // entry whose file was refused. Callers must test both.
        return true;
    }
    *module = nullptr;
    return false;
}

// Appends to pairs and leaves them as they were when the module or the record is not found, so a
// broken reference costs its attributes but does not stop the load. The primary record's own pairs
// come before those reached through its keys.
void SDTS_DLGLoad::DescribeAttribute(SDTS_AttPairs& pairs, const std::string& moduleName,
                                     int32_t id) const {
    const SDTS_AttModule* module = nullptr;
    if (!FindAttModule(moduleName, &module) || !module) return;
    const SDTS_AttRecord* record = module->FindRecord(id);
    if (!record) return;
    record->Describe(pairs);
    DescribeSecondaryKeys(*record, pairs);
}

// Follows the keys of one record into the modules they name and appends what matches there. Keys
// whose module is not listed or not loaded are skipped.
void SDTS_DLGLoad::DescribeSecondaryKeys(const SDTS_AttRecord& record, SDTS_AttPairs& pairs) const {
    std::vector<SDTS_AttKey> keys;
    record.CollectKeys(keys);
    for (const SDTS_AttKey& key : keys) {
        const SDTS_AttModule* module = nullptr;
        if (FindAttModule(key.moduleName, &module) && module)
            module->DescribeMatching(pairs, key.terms);
    }
}

// ---- Metadata ----

void SDTS_DLGLoad::WriteInfoText() {
    // These stay empty, and the scale stays 0, when the record they come from is missing; their
    // lines are written all the same, so the set of keys does not depend on those records.
    std::string title, daid, mpdt, dcdt, rsnm, zone, hdat;
    int32_t scale = 0;
    if (identRecord) {
        identRecord->getTITL(title);
        identRecord->getSCAL(scale);
        identRecord->getDAID(daid);
        identRecord->getMPDT(mpdt);
        identRecord->getDCDT(dcdt);
    }
    if (xrefRecord) {
        xrefRecord->getRSNM(rsnm);
        xrefRecord->getZONE(zone);
        xrefRecord->getHDAT(hdat);
    }
    infoText << "TITLE=" << title << "\r"
             << "SCALE=" << scale << "\r"
             << "DATASETID=" << daid << "\r"
             << "SOURCE_DATE=" << mpdt << "\r"
             << "SDTS_DATE=" << dcdt << "\r";
    if (rsnm == "UTM") {
        infoText << "GROUND_UNITS=meters\rPROJECTION=UTM\rZONE=" << zone << "\r";
    } else if (rsnm == "GEO") {
        infoText << "GROUND_UNITS=degrees\rPROJECTION=Geographic\r";
    } else {
        infoText << "PROJECTION=unknown projection code-" << rsnm << "\r"
                 << "GROUND_UNITS=unknown projection code-" << rsnm << "\r";
    }
    infoText << "HORIZONTAL_DATUM=" << hdat << "\r";
}

// Copies the comment text of a report's first record into a string variable of the host. A failure
// to open and a failure to set the variable each have their own message, and both return false.
template <class Builder>
bool SDTS_DLGLoad::ReadDataQualityReport(const std::string& file, const char* variable,
                                         const char* openWords, const char* conflictLine) {
    std::unique_ptr<Builder> report;
    if (!ReadFirstRecord(file, &report)) {
        Report(std::string(openWords) + " \"" + file + "\"\r");
        return false;
    }
    std::string comment;
    report->getCOMT(comment);
    if (SetOrCreateStrVar(variable, comment.c_str(), 1) != 0) {
        Report(std::string(conflictLine) + "\r");
        return false;
    }
    return true;
}

bool SDTS_DLGLoad::ReadDataQuality() {
    using Step = bool (SDTS_DLGLoad::*)(const std::string&, const char*, const char*, const char*);
    // Each row ties one instance of the template to the member that holds its file name, so
    // another report needs only another row. The variable names do not contain the layer, so each
    // layer sets the same five variables again.
    static const struct {
        Step read;
        std::string SDTS_DLGLoad::*file;
        const char* variable;
        const char* openWords;
        const char* conflictLine;
    } kReports[] = {
        {&SDTS_DLGLoad::ReadDataQualityReport<sb_AttAccuracy>, &SDTS_DLGLoad::attAccuracyModuleFile,
         "S_DLGDataQuality_AttAccuracy",
         "Failed to open data quality attribute accuracy report file",
         "Name conflict while trying to create attribute accuracy report global string "
         "variable."},
        {&SDTS_DLGLoad::ReadDataQualityReport<sb_Completeness>,
         &SDTS_DLGLoad::completenessModuleFile, "S_DLGDataQuality_Completeness",
         "Failed to open data quality/completeness report file",
         "Name conflict while trying to create data quality/completeness report global "
         "string variable."},
        {&SDTS_DLGLoad::ReadDataQualityReport<sb_Lineage>, &SDTS_DLGLoad::lineageModuleFile,
         "S_DLGDataQuality_Lineage", "Failed to open data quality/lineage report file",
         "Name conflict while trying to create data quality/lineage report global string "
         "variable."},
        {&SDTS_DLGLoad::ReadDataQualityReport<sb_LogicalConsis>,
         &SDTS_DLGLoad::logicalConsistencyModuleFile, "S_DLGDataQuality_LogConsist",
         "Failed to open data quality/logical consistency report file",
         "Name conflict while trying to create data quality/logical consistency report "
         "global string variable."},
        {&SDTS_DLGLoad::ReadDataQualityReport<sb_PosAccuracy>,
         &SDTS_DLGLoad::positionalAccuracyModuleFile, "S_DLGDataQuality_PosAccuracy",
         "Failed to open data quality/positional accuracy report file",
         "Name conflict while trying to create data quality/positional accuracy report "
         "global string variable."},
    };
    bool all = true;
    for (const auto& report : kReports) {
        // Every report is read, also after one failed.
        if (!(this->*report.read)(this->*report.file, report.variable, report.openWords,
                                  report.conflictLine))
            all = false;
    }
    return all;
}

int32_t SDTS_DLGLoad::NativeDatumCode() const {
    std::string hdat;
    if (xrefRecord) xrefRecord->getHDAT(hdat);
    return SDTSDatumCode(hdat);
}

// These codes are not those of projectionCode: here 0 is geographic and 1 is UTM, while
// projectionCode uses 1 and 2 for the same systems and 0 for no reprojection. Any other reference
// system, or no record at all, gives -1.
int32_t SDTS_DLGLoad::NativeProjectionCode() const {
    std::string rsnm;
    if (xrefRecord) xrefRecord->getRSNM(rsnm);
    if (CompareNoCase(rsnm, "UTM") == 0) return 1;
    if (CompareNoCase(rsnm, "GEO") == 0) return 0;
    return -1;
}

int32_t SDTS_DLGLoad::NativeZone() const {
    std::string zone;
    if (xrefRecord) xrefRecord->getZONE(zone);
    return SDTSZoneNumber(zone);
}

// Runs for each layer, but returns at once after projectionCode has been set to 0. The native
// system is checked before a missing target is accepted, so under /M a transfer in neither UTM nor
// geographic coordinates fails here even when the target code names no projection.
bool SDTS_DLGLoad::MakeNativeProjection() {
    if (projectionCode == 0) return true;
    if (!MakeTargetProjection()) return false;
    const int32_t datum = NativeDatumCode();
    const int32_t code = NativeProjectionCode();
    const int32_t zone = NativeZone();
    nativeProjection.reset();
    if (code == 0)
        nativeProjection = MakeProjection(kSystemGeographic, datum, 0, 4);
    else if (code == 1)
        nativeProjection = MakeProjection(kSystemUTM, datum, zone, 2);
    if (!nativeProjection) {
        Report("Failed initializing the data file native projection system.\r");
        targetProjection.reset();
        return false;
    }
    if (!targetProjection) {
        // A /M projection code that names no projection: the load runs
        // without reprojection, as does every layer after this one.
        projectionCode = 0;
        nativeProjection.reset();
        return true;
    }
    // A target that is the transfer's own system changes nothing: keep the
    // coordinates exactly as stored rather than round-trip them.
    const bool sameGeographic = code == 0 && projectionCode == 1;
    const bool sameUTM = code == 1 && projectionCode == 2 && TruncateToInt32(zoneNumber) == zone &&
                         TruncateToInt32(unitsNumber) == 2;
    // For a transfer in UTM zone 12, a target with projectionCode 2, zone 12, units 2 and the same
    // datum code drops both projections. With zone 13 they stay, and the points are reprojected.
    if (datumCode == datum && (sameGeographic || sameUTM)) {
        nativeProjection.reset();
        targetProjection.reset();
        projectionCode = 0;
    }
    return true;
}

// ---- The load ----

std::string SDTS_DLGLoad::TitleFolderName() const {
    // A title "SALEM" with the quad number "Q7" gives "SALEM_Q7".
    return quadNumber.empty() ? shortTitle : shortTitle + "_" + quadNumber;
}

// The order follows the data: the CATS file must be known before the layers are collected, and
// ReadCatalog must supply the file names before the identification, header and reference modules
// are opened. Nothing is written to the output folder yet, so a failure here leaves nothing for
// FinishLoad to do.
int SDTS_DLGLoad::ReadTransfer() {
    {
        std::ifstream catalog(folderPath + fileName, std::ios::binary);
        if (!catalog.is_open()) {
            Report("Error opening file: " + fileName + "\r");
            return ERR_LOADER_FAILED;
        }
        catsModuleFile = FindCatsModuleFile(catalog);
    }
    CollectLayers();
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!ReadCatalog()) {
        Report("Unable to read CATD file.\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!ReadIdentification()) {
        Report("Unable to load Identifiaction module.\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!LoadHeaderAttModule()) {
        Report("Error loading the AHDR module\r");
        return ERR_LOADER_FAILED;
    }
    // No layer has set ahdrRecordNumber at this point of a first load, so the lookup uses the
    // value the member started with. The result names the output folder, while each layer's waves
    // use a fresh lookup.
    quadNumber = QuadNumber();
    if (!ReadExternalSpatialReference()) {
        Report("Unable to load external spatial reference data.\r");
        return ERR_LOADER_FAILED;
    }
    return 0;
}

void SDTS_DLGLoad::BeginOutput() {
    if (useDataFolder) {
        SetDefaultFolderName(useFileTitle ? TitleFolderName() : fileName);
        MakeOutputDataFolder();  // on failure the waves land in the current folder
    }
    // Comes after the folder is made, so S_DLG_Info is set while the output folder is current, and
    // before the layers, so it exists even when one of them fails.
    WriteInfoText();
    SetOrCreateStrVar("S_DLG_Info", infoText.str().c_str(), 1);
}

int SDTS_DLGLoad::LayerLoop() {
    for (const auto& entry : layerEntries) {
        collectAttModules = true;
        // ReadTransferStatistics writes only the counts it finds, so without this reset a layer
        // lacking, say, nodes would take over the node count of the layer before it.
        areaPointRecordCount = entityPointRecordCount = nodeRecordCount = lineRecordCount =
            polygonRecordCount = 0;
        currentLayer = std::make_unique<LayerDescriptor>(*entry);
        moduleSuffix = currentLayer->moduleSuffix;
        theme = currentLayer->theme;
        if (int result = LoadLayer()) return result;
        ReleaseLayerObjects();
    }
    return 0;
}

// Several steps depend on earlier ones: the base name needs the header record number and the
// counts, area points need the attribute modules and the polygons, and stored coordinates need the
// internal spatial reference and the projections. Missing polygons or quality reports only lead to
// a notice; the other failures end the whole load, not just this layer.
int SDTS_DLGLoad::LoadLayer() {
    if (!ReadCatalog()) {
        Report("Unable to read CATD file.\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    LoadAttModules();
    if (AbortRequested()) return ERR_USER_ABORT;
    ahdrRecordNumber = ReadAhdrRecordNumber();
    if (ahdrRecordNumber == 0) {
        Report("Failed to load AHDR record number\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!ReadTransferStatistics()) {
        Report("Unable to load transfer statistics module.\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!MakeNativeProjection()) return ERR_LOADER_FAILED;
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!ReadInternalSpatialReference()) {
        Report("Unable to load internal spatial reference data.\r");
        return ERR_LOADER_FAILED;
    }
    if (AbortRequested()) return ERR_USER_ABORT;
    if (!ReadControlPoints()) {
        Report("Unable to load control points.\r");
        return ERR_LOADER_FAILED;
    }
    if (!ReadPolygons())
        Report("Unable to load polygons. Some attribute information will be missing.\r");
    MakeLayerBaseName();
    // For points the count also sets the length of the waves, so it must be known before the
    // module is read.
    if (areaPointRecordCount > 0) {
        if (int result = LoadPointFamily("AR", areaPointRecordCount)) return result;
    }
    // For lines the count only decides whether the module is read at all; ReadLines then goes by
    // the records it finds.
    if (lineRecordCount > 0) {
        if (int result = ReadLines()) {
            Report("Error reading lines.\r");
            // The code is passed on unchanged, because Load has to tell kLinesCancelled from a
            // real failure.
            return result;
        }
    }
    if (entityPointRecordCount > 0) {
        if (int result = LoadPointFamily("EN", entityPointRecordCount)) return result;
    }
    if (nodeRecordCount > 0) {
        if (int result = LoadPointFamily("NO", nodeRecordCount)) return result;
    }
    if (!ReadDataQuality())
        Report(
            "Error loading data quality modules: Some Data Quality information will not be "
            "available.\r");
    return 0;
}

// Runs after a failed or stopped load too, once output has begun. The rename comes before
// SetDataFolderPathVariable, so that the path is taken under the folder's final name.
void SDTS_DLGLoad::FinishLoad() {
    if (useFileTitle) RenameOutputDataFolder(TitleFolderName());
    ReleaseLayerObjects();
    headerAttModule.reset();
    identRecord.reset();
    xrefRecord.reset();
    ReportUnprojectedPoints("DLGSDTSLoadWave", unprojectedPoints);
    SetDataFolderPathVariable("S_DLG_DataFolder");
}

int SDTS_DLGLoad::Load() {
    // Saved before anything else because MakeLayerBaseName overwrites baseName for each layer.
    initialBaseName = baseName;
    if (CheckFileName() != 0) return WrongFileError();
    int result = 0;
    bool outputBegun = false;
    // The output data folder is current from BeginOutput on; the folder
    // current before is current again when the load finishes, or leaves.
    ScopedCurrentFolder keep;
    try {
        result = ReadTransfer();
        if (result == 0) {
            // Set before the call, so that FinishLoad still runs when BeginOutput itself throws.
            outputBegun = true;
            BeginOutput();
            result = LayerLoop();
        }
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the next one: std::bad_alloc derives from std::exception
        // and would otherwise be caught there.
        Report("Not enough memory to load the transfer.\r");
        result = ERR_LOADER_FAILED;
    } catch (const std::exception& e) {
        Report(std::string("Error while loading the transfer: ") + e.what() + "\r");
        result = ERR_LOADER_FAILED;
    }
    // A load that fails puts back every wave of the user's it overwrote; the
    // waves it made anew stay, as does what a load the user stopped read.
    if (result != 0 && result != ERR_USER_ABORT && result != kLinesCancelled)
        PutBackKeptWaves("DLGSDTSLoadWave");
    keep.Restore();
    // A failure before any output leaves nothing to finish.
    if (outputBegun) FinishLoad();
    return result;
}

}  // namespace cartulon
