/*
 * Encodes a Transfer into ISO 8211 modules held as byte strings, with writing them to disk as a
 * separate last step. buildTransfer passes the modules through one local function, which decides
 * both the catalog entry and the file, and encodes the catalog last because it lists what was
 * added. The make functions share no state: each describes its fields on a new writer, then adds
 * its records. Layer module names and the line topology agree because both take their suffix from
 * layerSuffix. Ids, counts and references go out as the caller gave them, unchecked, so a test can
 * describe an inconsistent transfer.
 */
#include "SdtsDlgGenerator.h"

#include "Iso8211Writer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sdtsdlggen {

namespace {

using fixture::Iso8211Writer;

// In the fields built below, each subfield that has another after it goes through here, while the
// last one is appended bare. Keep to that when adding a subfield at the end.
std::string text(const std::string& s) {
    return Iso8211Writer::text(s);
}

// Only kEmpty is special here. kOmit would come out as the number -2147483648, so a caller that
// allows it must test for it first, as makeLines does.
std::string number(int32_t v) {
    return v == kEmpty ? std::string() : std::to_string(v);
}

bool omitted(const Transfer& t, const std::string& module) {
    return std::find(t.omit.begin(), t.omit.end(), module) != t.omit.end();
}

std::string foreignId(const ForeignId& f) {
    return text(f.module) + number(f.id);
}

void describeForeignId(Iso8211Writer& w, const char* tag, const char* name) {
    w.describe(tag, name, "MODN!RCID", "(A,I)");
}

// Any text other than exactly "BFP64" selects 32-bit integers.
bool usesBFP64(const Transfer& t) {
    const std::string& format = t.sadrFormat.empty() ? t.iref.hfmt : t.sadrFormat;
    return format == "BFP64";
}

// The format described here must match the bytes sadr writes, so both have to be given the same
// flag within a module.
void describeSADR(Iso8211Writer& w, bool bfp64) {
    w.describe("SADR", "SPATIAL ADDRESS", "*X!Y", bfp64 ? "(2B(64))" : "(2B(32))", '2', '5');
}

// Joins the pairs with no delimiter, since the widths are fixed: three pairs take 24 bytes as BI32
// and 48 as BFP64. The IREF scale and origin are not applied, so the values are already the stored
// ones.
std::string sadr(const std::vector<Pair>& pairs, bool bfp64) {
    std::string out;
    for (const Pair& p : pairs) {
        if (bfp64) {
            out += Iso8211Writer::bfp64(p.first) + Iso8211Writer::bfp64(p.second);
        } else {
            // lround takes halves away from zero: 500040.5 is stored as 500041 and -0.5 as -1.
            out += Iso8211Writer::bi32(static_cast<int32_t>(std::lround(p.first)));
            out += Iso8211Writer::bi32(static_cast<int32_t>(std::lround(p.second)));
        }
    }
    return out;
}

// Record ids run from 1 in the order of the entries, whatever the modules' own ids are.
std::string makeCATD(const std::vector<CatalogEntry>& entries) {
    Iso8211Writer w;
    w.describe("CATD", "CATALOG/DIRECTORY", "MODN!RCID!NAME!TYPE!FILE", "(A,I,3A)");
    int32_t id = 1;
    for (const CatalogEntry& e : entries) {
        w.beginRecord();
        w.addField("CATD", text("CATD") + text(std::to_string(id++)) + text(e.name) + text(e.type) +
                               e.file);
    }
    return w.bytes();
}

// NAME uses the resolved suffix but AGOB the raw text: with agob "01  " and no suffix, NAME is
// LE01 and AGOB keeps its blanks.
std::string makeCATS(const std::vector<Layer>& layers) {
    Iso8211Writer w;
    w.describe("CATS", "CATALOG/SPATIAL DOMAIN", "MODN!RCID!NAME!TYPE!DOMN!MAP!THEM!AGOB!AGTP",
               "(A,I,7A)");
    int32_t id = 1;
    for (const Layer& layer : layers) {
        w.beginRecord();
        w.addField("CATS", text("CATS") + text(std::to_string(id++)) +
                               text("LE" + layerSuffix(layer)) + text(layer.type) +
                               text("TEST DOMAIN") + text("TEST MAP") + text(layer.theme) +
                               text(layer.agob) + "NETWORK");
    }
    return w.bytes();
}

// NSAD is written as 0 in each record, whatever the module holds.
std::string makeSTAT(const std::vector<StatRecord>& records) {
    Iso8211Writer w;
    w.describe("STAT", "TRANSFER STATISTICS", "MODN!RCID!MNTF!MNRF!NREC!NSAD", "(A,I,2A,2I)");
    int32_t id = 1;
    for (const StatRecord& r : records) {
        w.beginRecord();
        w.addField("STAT", text("STAT") + text(std::to_string(id++)) + text("DLG") + text(r.mnrf) +
                               text(std::to_string(r.nrec)) + "0");
    }
    return w.bytes();
}

// Counts come from the layer's vectors and take no account of t.omit, so a module left out of the
// transfer is still counted here. The NP modules get no record.
std::vector<StatRecord> defaultStats(const Transfer& t) {
    std::vector<StatRecord> out;
    for (const Layer& layer : t.layers) {
        const std::string s = layerSuffix(layer);
        out.push_back({"LE" + s, static_cast<int32_t>(layer.lines.size())});
        out.push_back({"NO" + s, static_cast<int32_t>(layer.nodes.size())});
        out.push_back({"NE" + s, static_cast<int32_t>(layer.entityPoints.size())});
        out.push_back({"NA" + s, static_cast<int32_t>(layer.areaPoints.size())});
        out.push_back({"PC" + s, static_cast<int32_t>(layer.polygons.size())});
    }
    return out;
}

// Labels and formats are built side by side, one format letter per label: the labels ENTITY_LABEL
// (A) and ELEVATION (R) give the format "(A,R)". The number of values in a record is not compared
// with the number of labels.
std::string makeAttModule(const AttModule& m) {
    Iso8211Writer w;
    const char* idTag = m.secondary ? "ATSC" : "ATPR";
    const char* valueTag = m.secondary ? "ATTS" : "ATTP";
    w.describe(idTag, m.secondary ? "ATTRIBUTE SECONDARY" : "ATTRIBUTE PRIMARY", "MODN!RCID",
               "(A,I)");
    std::string labels, formats = "(";
    for (size_t i = 0; i < m.labels.size(); ++i) {
        std::string label = m.labels[i].first;
        // Only pads: resize would cut a label longer than 18 characters, hence the size test.
        if (m.padLabels && label.size() < 18) label.resize(18, ' ');
        labels += (i ? "!" : "") + label;
        // The std::string is needed: adding a char to a plain literal would move the pointer
        // instead of appending the letter.
        formats += std::string(i ? "," : "") + m.labels[i].second;
    }
    formats += ")";
    w.describe(valueTag, m.secondary ? "SECONDARY ATTRIBUTES" : "PRIMARY ATTRIBUTES", labels,
               formats);
    for (const AttRecord& r : m.records) {
        w.beginRecord();
        w.addField(idTag, text(m.name) + number(r.id));
        std::string values;
        for (size_t i = 0; i < r.values.size(); ++i)
            values += i + 1 < r.values.size() ? text(r.values[i]) : r.values[i];
        w.addField(valueTag, values);
    }
    return w.bytes();
}

// MODN is fixed as FF01, the name buildTransfer gives this module. Each foreign id becomes a FRID
// field of its own, and ATID is written even when there are no FRIDs.
std::string makeComposites(const std::vector<Composite>& composites) {
    Iso8211Writer w;
    w.describe("COMP", "COMPOSITE", "MODN!RCID!OBRP", "(A,I,A)");
    describeForeignId(w, "FRID", "FOREIGN ID");
    describeForeignId(w, "ATID", "ATTRIBUTE ID");
    for (const Composite& c : composites) {
        w.beginRecord();
        w.addField("COMP", text("FF01") + text(number(c.id)) + "FF");
        for (const ForeignId& f : c.frid) w.addField("FRID", foreignId(f));
        w.addField("ATID", foreignId(c.atid));
    }
    return w.bytes();
}

// Serves the NP, NA, NE and NO modules, which differ only in name and object code. A point without
// coordinates gets no SADR field, though the field is still described.
std::string makePoints(const std::string& module, const char* objectCode,
                       const std::vector<Point>& points, bool bfp64) {
    Iso8211Writer w;
    w.describe("PNTS", "POINT-NODE", "MODN!RCID!OBRP", "(A,I,A)");
    describeSADR(w, bfp64);
    describeForeignId(w, "ATID", "ATTRIBUTE ID");
    describeForeignId(w, "ARID", "AREA ID");
    for (const Point& p : points) {
        w.beginRecord();
        w.addField("PNTS", text(module) + text(number(p.id)) + objectCode);
        if (!p.sadr.empty()) w.addField("SADR", sadr(p.sadr, bfp64));
        for (const ForeignId& f : p.atid) w.addField("ATID", foreignId(f));
        for (const ForeignId& f : p.arid) w.addField("ARID", foreignId(f));
    }
    return w.bytes();
}

std::string makeLines(const std::string& module, const Layer& layer, bool bfp64) {
    Iso8211Writer w;
    w.describe("LINE", "LINE", "MODN!RCID!OBRP", "(A,I,A)");
    describeForeignId(w, "ATID", "ATTRIBUTE ID");
    describeForeignId(w, "PIDL", "POLYGON ID LEFT");
    describeForeignId(w, "PIDR", "POLYGON ID RIGHT");
    describeForeignId(w, "SNID", "START NODE ID");
    describeForeignId(w, "ENID", "END NODE ID");
    describeSADR(w, bfp64);
    const std::string s = layerSuffix(layer);
    for (const Line& l : layer.lines) {
        w.beginRecord();
        w.addField("LINE", text(module) + text(number(l.id)) + "LE");
        for (const ForeignId& f : l.atid) w.addField("ATID", foreignId(f));
        // Polygon and node references are stored as bare ids and get their module here: in layer
        // 01, startNode 2 becomes SNID with NO01 and 2.
        const struct {
            const char* tag;
            const std::string module;
            int32_t id;
        } topology[] = {{"PIDL", "PC" + s, l.leftPolygon},
                        {"PIDR", "PC" + s, l.rightPolygon},
                        {"SNID", "NO" + s, l.startNode},
                        {"ENID", "NO" + s, l.endNode}};
        // kOmit drops the whole field, while kEmpty passes the test and gives a field with the
        // module name and no number.
        for (const auto& t : topology)
            if (t.id != kOmit) w.addField(t.tag, foreignId({t.module, t.id}));
        if (!l.vertices.empty()) w.addField("SADR", sadr(l.vertices, bfp64));
    }
    return w.bytes();
}

// Polygons carry no geometry; lines refer to them through PIDL and PIDR.
std::string makePolygons(const std::string& module, const std::vector<Polygon>& polygons) {
    Iso8211Writer w;
    w.describe("POLY", "POLYGON", "MODN!RCID!OBRP", "(A,I,A)");
    describeForeignId(w, "ATID", "ATTRIBUTE ID");
    for (const Polygon& p : polygons) {
        w.beginRecord();
        w.addField("POLY", text(module) + text(number(p.id)) + "PC");
        for (const ForeignId& f : p.atid) w.addField("ATID", foreignId(f));
    }
    return w.bytes();
}

// The corners are always rounded to 32-bit integers, whatever format the layers' coordinates use,
// so the false below must stay in step with the "(2B(32))" described here.
std::string makeSpatialDomain(const std::vector<Pair>& corners) {
    Iso8211Writer w;
    w.describe("SPDM", "SPATIAL DOMAIN", "MODN!RCID!DTYP!DSTP", "(A,I,2A)");
    w.describe("DMSA", "DOMAIN SPATIAL ADDRESS", "*X!Y", "(2B(32))", '2', '5');
    w.beginRecord();
    w.addField("SPDM", text("SPDM") + text("1") + text("MINMAX") + "2-TUPLE");
    w.addField("DMSA", sadr(corners, false));
    return w.bytes();
}

// The module name also serves as the tag of its single field.
std::string makeDataQuality(const std::string& module, const std::string& comment) {
    Iso8211Writer w;
    w.describe(module, "DATA QUALITY", "MODN!RCID!COMT", "(A,I,A)");
    w.beginRecord();
    w.addField(module, text(module) + text("1") + comment);
    return w.bytes();
}

}  // namespace

// An explicit suffix is used untrimmed. Otherwise only trailing blanks and tabs of agob go: "02 "
// gives 02, and "   " gives 01.
std::string layerSuffix(const Layer& layer) {
    if (!layer.suffix.empty()) return layer.suffix;
    std::string s = layer.agob;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s.empty() ? "01" : s;
}

std::string moduleFile(const Transfer& t, const std::string& module) {
    return t.prefix + module + ".DDF";
}

std::map<std::string, std::string> buildTransfer(const Transfer& t) {
    std::map<std::string, std::string> files;
    std::vector<CatalogEntry> catalog;
    const bool bfp64 = usesBFP64(t);
    // An omitted module returns before either list is touched. An override changes only the FILE
    // text in the catalog, not the key the bytes are stored under. A module name added twice is
    // listed twice, but the later bytes replace the earlier ones.
    auto add = [&](const std::string& module, const std::string& type, const std::string& bytes) {
        if (omitted(t, module)) return;
        const std::string file = moduleFile(t, module);
        const auto over = t.fileOverride.find(module);
        catalog.push_back({module, type, over != t.fileOverride.end() ? over->second : file});
        files[file] = bytes;
    };

    add("IDEN", "Identification",
        fixture::makeIDEN(t.iden.title, t.iden.daid, t.iden.mpdt, t.iden.dcdt, t.iden.scale));
    add("XREF", "External Spatial Reference",
        fixture::makeXREF(t.xref.rsnm, t.xref.hdat, "NGVD", t.xref.zone));
    // The IREF states iref.hfmt even when sadrFormat makes the coordinates use the other format.
    add("IREF", "Internal Spatial Reference",
        fixture::makeIREF(t.iref.sfax, t.iref.sfay, t.iref.xorg, t.iref.yorg, t.iref.sfax,
                          t.iref.sfay, t.iref.hfmt));
    add("CATS", "Catalog/Spatial Domain", makeCATS(t.layers));
    // Stats set to an empty vector give a STAT module with no records, which differs from leaving
    // them unset.
    add("STAT", "Transfer Statistics", makeSTAT(t.stats ? *t.stats : defaultStats(t)));
    add("AHDR", "Attribute Primary", makeAttModule(t.ahdr));
    add("FF01", "Composite", makeComposites(t.composites));
    add("SPDM", "Spatial Domain", makeSpatialDomain(t.spatialDomain));
    for (const Layer& layer : t.layers) {
        const std::string s = layerSuffix(layer);
        add("NP" + s, "Point-Node", makePoints("NP" + s, "NP", layer.controlPoints, bfp64));
        add("PC" + s, "Polygon", makePolygons("PC" + s, layer.polygons));
        add("NA" + s, "Point-Node", makePoints("NA" + s, "NA", layer.areaPoints, bfp64));
        add("NE" + s, "Point-Node", makePoints("NE" + s, "NE", layer.entityPoints, bfp64));
        add("NO" + s, "Point-Node", makePoints("NO" + s, "NO", layer.nodes, bfp64));
        add("LE" + s, "Line", makeLines("LE" + s, layer, bfp64));
    }
    for (const AttModule& m : t.attModules)
        add(m.name, m.secondary ? "Attribute Secondary" : "Attribute Primary", makeAttModule(m));
    for (const auto& dq : t.dataQuality)
        add(dq.first, "Data Quality", makeDataQuality(dq.first, dq.second));
    catalog.insert(catalog.end(), t.extraCatalog.begin(), t.extraCatalog.end());
    // The catalog does not go through add, so it has no entry for itself and t.omit cannot leave
    // it out.
    files[t.catalogFile] = makeCATD(catalog);
    return files;
}

// The folder name must be a single level, because CreateDirectoryA does not make missing parents.
// That is also why the two levels are made one by one; the failure for a folder that already
// exists is ignored.
std::string writeTransfer(const std::string& folderName, const Transfer& t) {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "cartulon_sdts_dlg\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += folderName + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // Files of an earlier transfer in the same folder must not be found.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Skips the "." and ".." entries as well as any subfolders, which stay in place.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (const auto& file : buildTransfer(t)) {
        // Binary mode matters: text mode would put a CR before each LF byte and break the lengths
        // and offsets in the records.
        FILE* f = std::fopen((folder + file.first).c_str(), "wb");
        if (!f) continue;
        std::fwrite(file.second.data(), 1, file.second.size(), f);
        std::fclose(f);
    }
    return folder;
}

Transfer hydrographyWithSecondLine() {
    Transfer t;
    t.prefix = "HYDR";
    t.catalogFile = "HYDRCATD.DDF";
    Layer& layer = t.layers[0];
    layer.nodes.push_back({3, {{500300, 4000150}}, {}, {}});
    // The first vertex repeats the position of node 2 and the last that of node 3; move them
    // together. The trailing numbers are left polygon 1, right polygon 2, start node 2 and end
    // node 3.
    layer.lines.push_back(
        {2,
         {{500100, 4000100}, {500180, 4000110}, {500240, 4000140}, {500300, 4000150}},
         {{"AHYF", 2}},
         1,
         2,
         2,
         3});
    return t;
}

}  // namespace sdtsdlggen
