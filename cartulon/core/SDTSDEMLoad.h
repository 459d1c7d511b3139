// DEMSDTSLoadWave: an elevation grid from an SDTS raster transfer, a folder
// of ISO 8211 modules listed by a catalog module (…CATD.DDF).
#pragma once

#include "DEMWave.h"
#include "ElevationLoad.h"

#include "sdts/sb_Modules.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cartulon {

class SDTSDEMLoad : public ElevationLoad {
public:
    SDTSDEMLoad();
    ~SDTSDEMLoad();

    int CheckFileName() override;
    std::string FlagLetters() override;
    int Load() override;
    int WrongFileError() override;

    bool ReadCatalog();
    bool ReadRasterDefinition();
    bool ReadInternalSpatialReference();
    bool ReadExternalSpatialReference();
    bool ReadDomain();
    bool ReadSchema();
    bool ReadSpatialDomain();
    bool ReadIdentification();
    bool MakeNativeProjection();
    int MakeElevationWave();
    // The note's text in a handle of its own; none when it could not be made.
    OwnedHandle MakeWaveNote();
    bool ReadCells();
    bool IsValidElevation(int16_t value) const;
    std::string ShortTitle() const;
    int32_t RowCount() const;
    int32_t ColumnCount() const;
    // The domain's MIN and MAX values as 32-bit floats. The load does not
    // call it.
    void ElevationRange(float* minOut, float* maxOut) const;
    // Writes the loader's settings and the key values of the modules read so
    // far to the history (a module not read gives empty texts and zeros).
    // The load does not call it.
    void DumpInfo() const;

private:
    int LoadSteps();
    // The elevation of a cell value that the 16-bit converter decoded (its
    // stored bytes kept), or NaN for a void, fill or unreadable cell;
    // `floats` when the schema stores the cells as 32-bit floats.
    double CellElevation(const sc_Subfield& cell, bool floats) const;
    // The history line (unless quiet) for the module (its catalog name) that
    // did not open.
    void ReportOpenFailure(const char* module, const std::string& moduleFile);
    template <class Builder>
    bool ReadFirstRecord(const char* module, const std::string& moduleFile,
                         std::unique_ptr<Builder>* out);

    std::string cellModuleFile, schemaModuleFile, domainModuleFile, irefModuleFile,
        rasterModuleFile, spatialDomainModuleFile, xrefModuleFile, identModuleFile;
    std::unique_ptr<sb_DataDictSchema> schemaRecord;
    std::unique_ptr<sb_ExtSpatialRef> xrefRecord;
    std::unique_ptr<sb_IntSpatialRef> irefRecord;
    std::unique_ptr<sb_RasterDefn> rasterRecord;
    std::unique_ptr<sb_SpatialDom> spatialDomainRecord;
    std::unique_ptr<sb_Ident> identRecord;
    // Zero unless the domain module gives a MIN or MAX record.
    int32_t minElevation = 0;
    int32_t maxElevation = 0;
    std::vector<int16_t> specialValues;
};

}  // namespace cartulon
