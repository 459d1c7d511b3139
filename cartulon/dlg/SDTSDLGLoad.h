// DLGSDTSLoadWave: a USGS digital line graph shipped as an SDTS vector
// transfer, a folder of ISO 8211 modules listed by a catalog (…CATD.DDF).
// The transfer phase reads the catalog, identification, header attributes and
// external spatial reference and writes S_DLG_Info; then each layer (a CATS
// entry of type "Line", else "Point-Node") becomes area point, line, entity
// point and node waves with their attribute texts, and its data-quality
// reports become global string variables.
#pragma once

#include "DLGOLoad.h"
#include "SDTSAttributes.h"

#include "sdts/sb_Modules.h"
#include "sdts/sio_8211.h"
#include "sdts/sio_8211.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace cartulon {

class SDTS_DLGLoad : public DLGOLoad {
public:
    SDTS_DLGLoad();
    ~SDTS_DLGLoad();

    int ParseParams(const LoadOperationParams* params) override;
    int CheckFileName() override;
    int Load() override;
    int WrongFileError() override;

    // ---- The transfer and its modules ----
    std::string FindCatsModuleFile(std::istream& catalog);
    int CollectLayers();
    void ReadLayerEntries(const std::string& type);
    bool ReadCatalog();
    bool ReadIdentification();
    bool ReadExternalSpatialReference();
    bool ReadInternalSpatialReference();
    std::string TitleBeforeSlash() const;
    bool LoadHeaderAttModule();
    std::string QuadNumber() const;
    int32_t ReadAhdrRecordNumber();
    bool ReadTransferStatistics();
    bool ReadControlPoints();
    bool ReadPolygons();
    bool LoadAttModules();
    void MakeLayerBaseName();
    void ReleaseLayerObjects();
    void ReleaseAttModules();

    // ---- Attribute texts ----
    // True when the layer lists a module of that name (its module may still
    // be null); `module` receives it.
    bool FindAttModule(const std::string& name, const SDTS_AttModule** module) const;
    void DescribeAttribute(SDTS_AttPairs& pairs, const std::string& moduleName, int32_t id) const;
    void DescribeSecondaryKeys(const SDTS_AttRecord& record, SDTS_AttPairs& pairs) const;

    // ---- Metadata ----
    void WriteInfoText();
    bool ReadDataQuality();
    bool MakeNativeProjection();
    int32_t NativeDatumCode() const;
    int32_t NativeProjectionCode() const;
    int32_t NativeZone() const;

    // ---- Feature waves ----
    // Makes the three waves of a point family ("AR", "EN" or "NO") and runs
    // its reader; 0 or 10005 (the history line of a failed reader written).
    int LoadPointFamily(const char* letters, int32_t count);
    bool ReadAreaPoints(WaveHandle x, WaveHandle y, WaveHandle text);
    bool ReadEntityPoints(WaveHandle x, WaveHandle y, WaveHandle text);
    bool ReadNodes(WaveHandle x, WaveHandle y, WaveHandle text);
    int ReadLines();

    // Vorn's own code for a user who stopped the line reader, passed on
    // unchanged.
    static constexpr int kLinesCancelled = 57;

private:
    // One CATS entry chosen as a layer.
    struct LayerDescriptor {
        explicit LayerDescriptor(const sb_CatalogSpatialDom& entry);
        std::string moduleSuffix;
        std::string theme;
    };
    // One attribute module of the current layer.
    struct AttModuleEntry {
        std::string moduleName;
        std::string modulePath;
        std::unique_ptr<SDTS_AttModule> module;
    };

    // The transfer phase up to the output: catalog, identification, header
    // attributes, quad number, external spatial reference.
    int ReadTransfer();
    // The output data folder and S_DLG_Info.
    void BeginOutput();
    int LayerLoop();
    int LoadLayer();
    // The end of a load that got as far as its output: folder rename, release,
    // the remembered folder current again, S_DLG_DataFolder.
    void FinishLoad();
    // The short title, with "_" and the quad number when there is one.
    std::string TitleFolderName() const;
    // True for a module the catalog names with a plain file name of the
    // transfer's folder; a name with a path is refused (once in the history).
    bool IsUsableModuleFile(const std::string& file) const;
    bool AbortRequested() const;
    void Report(const std::string& line) const;
    // Opens a module of the transfer's folder; false when the name is not a
    // plain file name or the file does not open.
    bool OpenModule(const std::string& file, std::ifstream& in) const;
    template <class Builder>
    bool ReadFirstRecord(const std::string& file, std::unique_ptr<Builder>* out,
                         const sio_8211_converter_dictionary* converters = nullptr);
    template <class Builder>
    bool ReadDataQualityReport(const std::string& file, const char* variable, const char* openWords,
                               const char* conflictLine);
    // Ground coordinates of a stored pair, reprojected under /M; a point that
    // cannot be reprojected becomes NaN and is counted.
    void ConvertPoint(double storedX, double storedY, double* x, double* y);
    // The walk of a point module that the three point readers share; the
    // family decides where the abort test runs and what a point's text holds.
    enum class PointFamily { Area, Entity, Node };
    bool ReadPointModule(const std::string& file, PointFamily family, WaveHandle x, WaveHandle y,
                         WaveHandle text);

    std::vector<std::unique_ptr<sb_CatalogSpatialDom>> layerEntries;
    std::unique_ptr<LayerDescriptor> currentLayer;
    std::string moduleSuffix;
    std::string shortTitle;
    std::string theme;
    std::string initialBaseName;
    std::string catsModuleFile;

    std::string ahdrModuleFile, areaPointModuleFile, entityPointModuleFile, attAccuracyModuleFile,
        completenessModuleFile, lineageModuleFile, logicalConsistencyModuleFile,
        positionalAccuracyModuleFile, compositeModuleFile, identModuleFile, irefModuleFile,
        lineModuleFile, nodeModuleFile, controlPointModuleFile, polygonModuleFile,
        spatialDomainModuleFile, statModuleFile, xrefModuleFile;

    std::string quadNumber;
    std::ostringstream infoText;
    std::unique_ptr<sb_ExtSpatialRef> xrefRecord;
    std::unique_ptr<sb_IntSpatialRef> irefRecord;
    std::unique_ptr<sb_Ident> identRecord;
    std::array<std::unique_ptr<sb_PointNode>, 4> controlPointRecords;
    std::unique_ptr<sb_SpatialDom> spatialDomainRecord;
    std::vector<std::unique_ptr<sb_Polygon>> polygons;

    int32_t areaPointRecordCount = 0;
    int32_t entityPointRecordCount = 0;
    int32_t nodeRecordCount = 0;
    int32_t lineRecordCount = 0;
    int32_t polygonRecordCount = 0;

    bool collectAttModules = false;
    int32_t ahdrRecordNumber = 0;
    std::vector<AttModuleEntry> attModules;
    std::unique_ptr<SDTS_AttModule> headerAttModule;

    // Module file names refused (and reported) in this load.
    mutable std::set<std::string> refusedFiles;

    // Points of this load that could not be reprojected (stored as NaN).
    int32_t unprojectedPoints = 0;
};

}  // namespace cartulon
