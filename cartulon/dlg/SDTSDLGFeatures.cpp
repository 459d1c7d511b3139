// The feature waves of one layer of an SDTS line-graph transfer: the area
// points, entity points and nodes as families of X, Y and text waves, and one
// X/Y pair per line with the line's attributes and topology in its note.
// Stored coordinates are turned into ground coordinates with the internal
// spatial reference's scales and origins, then reprojected under /M.
#include "SDTSDLGLoad.h"

#include "CartulonErrors.h"
#include "GISHelpers.h"

#include "hostsupport/NumConvert.h"
#include "hostsupport/Waves.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cartulon {

namespace {

// Vorn's own codes, passed through unchanged.
constexpr int kVornFileNotOpened = 242;

constexpr size_t kNameBase = 27;  // characters of the base name in a wave name

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The converter of the spatial addresses for the reference's HFMT (exactly
// "BI32" or "BFP64"); null for any other format or without a reference.
std::unique_ptr<sio_8211Converter> CoordinateConverter(const sb_IntSpatialRef* iref) {
    std::string format;
    if (!iref || !iref->getHFMT(format)) return nullptr;
    if (format == "BI32") return std::make_unique<sio_8211Converter_BI32>();
    if (format == "BFP64") return std::make_unique<sio_8211Converter_BFP64>();
    return nullptr;
}

// The stored X and Y of a SADR field; false when either has no number.
bool ReadAddress(const sc_Field& field, double* x, double* y) {
    const sc_Subfield* sx = field.findSubfield("X");
    const sc_Subfield* sy = field.findSubfield("Y");
    double vx = 0, vy = 0;
    if (!sx || !sy || !sx->getNumber(vx) || !sy->getNumber(vy)) return false;
    *x = vx;
    *y = vy;
    return true;
}

// The RCID of a field; false (id untouched) when it has none.
bool ReadRecordId(const sc_Field& field, int32_t* id) {
    const sc_Subfield* rcid = field.findSubfield("RCID");
    return rcid && rcid->getI(*id);
}

// A foreign id field (MODN, RCID); the id stays -1 without an RCID.
sb_ForeignID ReadForeignId(const sc_Field& field) {
    sb_ForeignID id;
    if (const sc_Subfield* modn = field.findSubfield("MODN")) modn->getA(id.moduleName);
    ReadRecordId(field, &id.recordID);
    return id;
}

// Appends each pair as name=value followed by the separator.
void AppendPairs(const SDTS_AttPairs& pairs, const char* separator, std::string* text) {
    for (const auto& pair : pairs) *text += pair.first + "=" + pair.second + separator;
}

void StoreValue(WaveHandle wave, int32_t index, double value) {
    const int32_t indices[4] = {index, 0, 0, 0};
    const double v[2] = {value, 0};
    SetWavePointValue(wave, indices, v);
}

// The text of a point; without memory for its handle the point's text stays
// empty.
void StoreText(WaveHandle wave, int32_t index, const std::string& text) {
    OwnedHandle handle;
    if (StringToHandle(text, handle.Out()) != 0) return;
    const int32_t indices[4] = {index, 0, 0, 0};
    SetTextWavePoint(wave, indices, handle.Get());
}

// Gives a wave its own handle holding the note; none when there is no memory.
void GiveNote(WaveHandle wave, const std::string& note) {
    OwnedHandle handle;
    if (StringToHandle(note, handle.Out()) != 0) return;
    if (SetWaveNoteHandle(wave, handle.Get()) == 0) handle.Release();
}

// What the walk of one point record found.
struct PointRecord {
    int32_t recordId = -1;
    bool located = false;
    double storedX = 0, storedY = 0;
    std::vector<sb_ForeignID> attributes;  // ATID fields, in order
    sb_ForeignID area;                     // the ARID field (id -1 without one or without its RCID)
};

}  // namespace

void SDTS_DLGLoad::ConvertPoint(double storedX, double storedY, double* x, double* y) {
    double sfax = 1, sfay = 1, xorg = 0, yorg = 0;
    if (irefRecord) {
        irefRecord->getSFAX(sfax);
        irefRecord->getSFAY(sfay);
        irefRecord->getXORG(xorg);
        irefRecord->getYORG(yorg);
    }
    *x = sfax * storedX + xorg;
    *y = sfay * storedY + yorg;
    ReprojectPoint(x, y, &unprojectedPoints);
}

int SDTS_DLGLoad::LoadPointFamily(const char* letters, int32_t count) {
    struct Family {
        const char* letters;
        bool (SDTS_DLGLoad::*reader)(WaveHandle, WaveHandle, WaveHandle);
        std::string SDTS_DLGLoad::*file;
        const char* failure;
    };
    static const Family kFamilies[] = {
        {"AR", &SDTS_DLGLoad::ReadAreaPoints, &SDTS_DLGLoad::areaPointModuleFile,
         "Error reading areas.\r"},
        {"EN", &SDTS_DLGLoad::ReadEntityPoints, &SDTS_DLGLoad::entityPointModuleFile,
         "Error reading degenerate lines.\r"},
        {"NO", &SDTS_DLGLoad::ReadNodes, &SDTS_DLGLoad::nodeModuleFile, "Error reading nodes.\r"}};
    const Family* chosen = nullptr;
    for (const Family& f : kFamilies)
        if (std::strcmp(f.letters, letters) == 0) chosen = &f;
    if (!chosen) return ERR_LOADER_FAILED;

    // The count comes from the statistics module, the records from the
    // family's own module. Every record takes at least one byte of its file,
    // so a count beyond the file's size cannot be right; taken as it is, it
    // would make waves of up to gigabytes of points that no record fills.
    const std::string& file = this->*chosen->file;
    int64_t bytes = -1;  // a module that does not open holds no record
    {
        std::ifstream in;
        if (OpenModule(file, in) && in.seekg(0, std::ios::end)) bytes = in.tellg();
    }
    if (count > bytes) {
        const int32_t bound = static_cast<int32_t>(std::max<int64_t>(bytes, 0));
        if (bytes >= 0)
            Report(file + " is too short for the " + std::to_string(count) +
                   " records its transfer statistics count; its waves get " +
                   std::to_string(bound) + " points.\r");
        count = bound;
    }

    const std::string stem = baseName.substr(0, kNameBase) + letters;
    const std::vector<std::string> names = {stem + "_X", stem + "_Y", stem + "AT"};
    const int32_t types[3] = {numType, numType, NT_TEXT};
    WaveHandle waves[3] = {nullptr, nullptr, nullptr};
    for (size_t k = 0; k < 3; ++k) {
        char name[NAME_BUFFER_SIZE] = "";
        std::strncpy(name, names[k].c_str(), MAX_OBJ_NAME);
        if (MakeLoadWave(name, &waves[k], count, nullptr, types[k])) return ERR_LOADER_FAILED;
    }
    for (const std::string& name : names) waveNameList += name + ";";
    waveCount += 3;

    if (!(this->*chosen->reader)(waves[0], waves[1], waves[2])) {
        Report(chosen->failure);
        return ERR_LOADER_FAILED;
    }
    return 0;
}

bool SDTS_DLGLoad::ReadAreaPoints(WaveHandle x, WaveHandle y, WaveHandle text) {
    return ReadPointModule(areaPointModuleFile, PointFamily::Area, x, y, text);
}

bool SDTS_DLGLoad::ReadEntityPoints(WaveHandle x, WaveHandle y, WaveHandle text) {
    return ReadPointModule(entityPointModuleFile, PointFamily::Entity, x, y, text);
}

bool SDTS_DLGLoad::ReadNodes(WaveHandle x, WaveHandle y, WaveHandle text) {
    return ReadPointModule(nodeModuleFile, PointFamily::Node, x, y, text);
}

// Point i of the waves belongs to the i-th record of the module. The abort
// test runs before each spatial address for area points (an abort there is
// remembered and reported, but every area point is still stored), before
// each record for entity points and nodes (an abort ends the reading), and
// for nodes also before each field (an abort there ends the record's walk;
// the record is stored as far as it was read). The waves are as long as
// the transfer statistics say (at most as long as the module file has
// bytes); records beyond their end are not read.
bool SDTS_DLGLoad::ReadPointModule(const std::string& file, PointFamily family, WaveHandle x,
                                   WaveHandle y, WaveHandle text) {
    const int32_t length = GetWavePointCount(x);
    // Points that no record gives hold NaN, not a made-up position.
    const auto unlocated = [&](int32_t from) {
        for (int32_t k = from; k < length; ++k) {
            StoreValue(x, k, kNaN);
            StoreValue(y, k, kNaN);
        }
        NoteWaveModified(x);
        NoteWaveModified(y);
    };
    std::ifstream in;
    const std::unique_ptr<sio_8211Converter> converter = CoordinateConverter(irefRecord.get());
    if (!OpenModule(file, in) || !converter) {
        unlocated(0);
        return false;
    }
    const sio_8211_converter_dictionary converters = {{"X", converter.get()},
                                                      {"Y", converter.get()}};
    sio_8211Reader reader(in, &converters);
    const std::string polygonModule = "PC" + moduleSuffix;
    bool aborted = false;
    bool damaged = false;
    int32_t i = 0;
    for (sio_8211ForwardIterator it(reader); !it.done() && i < length; ++it, ++i) {
        if (family != PointFamily::Area && AbortRequested()) {
            aborted = true;
            break;
        }
        sc_Record record;
        it.get(record);
        if (!record.findField("PNTS")) {
            damaged = true;
            break;
        }

        PointRecord point;
        for (const sc_Field& field : record.fields()) {
            if (family == PointFamily::Node && AbortRequested()) {
                aborted = true;
                break;
            }
            const std::string& tag = field.getMnemonic();
            if (tag == "PNTS") {
                ReadRecordId(field, &point.recordId);
            } else if (tag == "SADR") {
                // An abort is only remembered here: the module is read to its
                // end all the same, this record included, and is not asked
                // about again.
                if (family == PointFamily::Area && !aborted && AbortRequested()) aborted = true;
                if (ReadAddress(field, &point.storedX, &point.storedY)) point.located = true;
            } else if (tag == "ATID") {
                if (family != PointFamily::Area) point.attributes.push_back(ReadForeignId(field));
            } else if (tag == "ARID" && family != PointFamily::Node) {
                // An area point's last ARID names its polygon (id -1 without
                // an RCID); an entity point's area id comes only from an ARID
                // that has one.
                const sb_ForeignID area = ReadForeignId(field);
                if (family == PointFamily::Area || area.recordID != -1) point.area = area;
            }
        }

        // A record without a spatial address has no position to store.
        double px = kNaN, py = kNaN;
        if (point.located) ConvertPoint(point.storedX, point.storedY, &px, &py);
        StoreValue(x, i, px);
        StoreValue(y, i, py);

        std::string item = "RECORD ID=" + std::to_string(point.recordId) + ";";
        SDTS_AttPairs pairs;
        if (family == PointFamily::Area) {
            const int32_t id = point.area.recordID;
            if (point.area.moduleName == polygonModule && id >= 1 &&
                static_cast<size_t>(id) <= polygons.size()) {
                const std::vector<sb_ForeignID>& atid =
                    polygons[static_cast<size_t>(id) - 1]->getATID();
                if (!atid.empty() && atid.front().recordID > 0)
                    DescribeAttribute(pairs, atid.front().moduleName, atid.front().recordID);
            }
        } else {
            for (const sb_ForeignID& ref : point.attributes)
                DescribeAttribute(pairs, ref.moduleName, ref.recordID);
        }
        AppendPairs(pairs, ";", &item);
        if (family == PointFamily::Entity && point.area.recordID >= 0)
            item += "AREA ID=" + std::to_string(point.area.recordID) + ";";
        StoreText(text, i, item);
    }
    // The module ended or broke off before the counted records, or the
    // reading stopped.
    unlocated(i);
    const int32_t counted = family == PointFamily::Area     ? areaPointRecordCount
                            : family == PointFamily::Entity ? entityPointRecordCount
                                                            : nodeRecordCount;
    if (!aborted && !damaged && i < length)
        Report(file + " holds " + std::to_string(i) + " of the " + std::to_string(counted) +
               " records its transfer statistics count; the other points hold NaN.\r");
    NoteWaveModified(text);
    return !aborted && !damaged;
}

// Each line record becomes an X/Y pair named after the line's id. An id that
// this layer already used, or a missing one, would make the pair overwrite
// another line's; such a line is named "<id>_<n>" or "R<record number>"
// instead, and the history says so.
int SDTS_DLGLoad::ReadLines() {
    std::ifstream in;
    if (!OpenModule(lineModuleFile, in)) {
        Report("Error opening file:" + lineModuleFile + "\r");
        return kVornFileNotOpened;
    }
    const std::unique_ptr<sio_8211Converter> converter = CoordinateConverter(irefRecord.get());
    if (!converter) return ERR_LOADER_FAILED;
    const sio_8211_converter_dictionary converters = {{"X", converter.get()},
                                                      {"Y", converter.get()}};
    sio_8211Reader reader(in, &converters);

    std::set<std::string> usedIds;
    std::vector<std::pair<double, double>> vertices;
    std::vector<sb_ForeignID> attributes;
    bool aborted = false;
    int32_t recordNumber = 0;
    for (sio_8211ForwardIterator it(reader); !it.done(); ++it) {
        if (AbortRequested()) {
            aborted = true;
            break;
        }
        sc_Record record;
        it.get(record);
        ++recordNumber;
        const sc_Field* lineField = record.findField("LINE");
        if (!lineField) return ERR_LOADER_FAILED;

        int32_t lineId = 0;
        const bool hasId = ReadRecordId(*lineField, &lineId);
        int32_t leftPolygon = -1, rightPolygon = -1, startNode = -1, endNode = -1;
        vertices.clear();
        attributes.clear();
        for (const sc_Field& field : record.fields()) {
            const std::string& tag = field.getMnemonic();
            double sx = 0, sy = 0;
            if (tag == "SADR") {
                if (ReadAddress(field, &sx, &sy)) vertices.emplace_back(sx, sy);
            } else if (tag == "ATID") {
                attributes.push_back(ReadForeignId(field));
            } else if (tag == "PIDL") {
                ReadRecordId(field, &leftPolygon);
            } else if (tag == "PIDR") {
                ReadRecordId(field, &rightPolygon);
            } else if (tag == "SNID") {
                ReadRecordId(field, &startNode);
            } else if (tag == "ENID") {
                ReadRecordId(field, &endNode);
            }
        }

        const std::string own = hasId ? std::to_string(lineId) : "R" + std::to_string(recordNumber);
        std::string digits = own;
        for (int n = 2; !usedIds.insert(digits).second; ++n) digits = own + "_" + std::to_string(n);
        if (!hasId) {
            Report("Line record " + std::to_string(recordNumber) +
                   " has no line id; its waves are named with " + digits + ".\r");
        } else if (digits != own) {
            Report("Line record " + std::to_string(recordNumber) + " repeats the line id " + own +
                   "; its waves are named with " + digits + ".\r");
        }
        const std::string stem =
            baseName.substr(0, kNameBase - std::min(digits.size(), kNameBase)) + "LI" + digits;
        char xName[NAME_BUFFER_SIZE] = "";
        char yName[NAME_BUFFER_SIZE] = "";
        std::strncpy(xName, (stem + "_X").c_str(), MAX_OBJ_NAME);
        std::strncpy(yName, (stem + "_Y").c_str(), MAX_OBJ_NAME);
        WaveHandle xWave = nullptr, yWave = nullptr;
        const int32_t count = static_cast<int32_t>(vertices.size());
        if (int err = MakeLoadWave(xName, &xWave, count, nullptr, numType)) return err;
        if (int err = MakeLoadWave(yName, &yWave, count, nullptr, numType)) return err;
        waveNameList += std::string(xName) + ";" + yName + ";";
        waveCount += 2;

        for (int32_t k = 0; k < count; ++k) {
            double px = 0, py = 0;
            const auto& vertex = vertices[static_cast<size_t>(k)];
            ConvertPoint(vertex.first, vertex.second, &px, &py);
            StoreValue(xWave, k, px);
            StoreValue(yWave, k, py);
        }
        NoteWaveModified(xWave);
        NoteWaveModified(yWave);

        SDTS_AttPairs pairs;
        for (const sb_ForeignID& ref : attributes)
            DescribeAttribute(pairs, ref.moduleName, ref.recordID);
        std::string note;
        AppendPairs(pairs, "\r", &note);
        note += "STARTNODE ID=" + std::to_string(startNode) + "\r";
        note += "ENDNODE ID=" + std::to_string(endNode) + "\r";
        note += "POLYGON ID RIGHT=" + std::to_string(rightPolygon) + "\r";
        note += "POLYGON ID LEFT=" + std::to_string(leftPolygon) + "\r";
        GiveNote(xWave, note);
        GiveNote(yWave, note);
    }
    if (aborted) {
        Report("User cancelled while loading lines.\r");
        return kLinesCancelled;
    }
    return 0;
}

}  // namespace cartulon
