// Builders of the SDTS modules: each is made from one data record and gives
// its subfields by mnemonic. A getter returns false, leaving its output
// untouched, when the record has no such subfield or its value cannot be given
// in the requested form.
#pragma once

#include "sdts/sc_Record.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A reference to a record of another module.
struct sb_ForeignID {
    std::string moduleName;  // MODN
    int32_t recordID = -1;   // RCID
};

class sb_Module {
public:
    sb_Module(const sc_Record& record, const char* primaryField);
    virtual ~sb_Module() = default;

    // Lookups in the module's own field first, then in the record's other
    // fields in order.
    bool getString(const std::string& mnemonic, std::string& out) const;
    bool getInt(const std::string& mnemonic, int32_t& out) const;
    bool getDouble(const std::string& mnemonic, double& out) const;
    bool has(const std::string& mnemonic) const { return find(mnemonic) != nullptr; }
    bool hasPrimaryField() const { return record_.findField(primary_) != nullptr; }

protected:
    const sc_Subfield* find(const std::string& mnemonic) const;
    // The foreign ids of every field with this mnemonic, in order.
    std::vector<sb_ForeignID> foreignIDs(const std::string& fieldMnemonic) const;
    // The (X, Y) pairs of every field with this mnemonic, in order.
    std::vector<std::pair<double, double>> points(const std::string& fieldMnemonic) const;

    sc_Record record_;
    std::string primary_;
};

#define SB_TEXT(M)                        \
    bool get##M(std::string& out) const { \
        return getString(#M, out);        \
    }
#define SB_INT(M)                     \
    bool get##M(int32_t& out) const { \
        return getInt(#M, out);       \
    }
#define SB_REAL(M)                   \
    bool get##M(double& out) const { \
        return getDouble(#M, out);   \
    }

// The getter lists below are written as the module's subfields stand in a
// record; they are kept out of automatic formatting, which cannot lay out a
// run of declarations made by macros.
// clang-format off

class sb_CatalogDir : public sb_Module {
public:
    explicit sb_CatalogDir(const sc_Record& r) : sb_Module(r, "CATD") {}
    SB_TEXT(MODN) SB_INT(RCID) SB_TEXT(NAME) SB_TEXT(TYPE) SB_TEXT(FILE)
};

class sb_CatalogSpatialDom : public sb_Module {
public:
    explicit sb_CatalogSpatialDom(const sc_Record& r) : sb_Module(r, "CATS") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(NAME) SB_TEXT(TYPE) SB_TEXT(DOMN) SB_TEXT(MAP) SB_TEXT(THEM) SB_TEXT(AGOB)
        SB_TEXT(AGTP)
};

class sb_Ident : public sb_Module {
public:
    explicit sb_Ident(const sc_Record& r) : sb_Module(r, "IDEN") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(STID) SB_TEXT(STVS) SB_TEXT(DOCU) SB_TEXT(PRID) SB_TEXT(PRVS) SB_TEXT(PDOC)
        SB_TEXT(TITL) SB_TEXT(DAID) SB_TEXT(DAST) SB_TEXT(MPDT) SB_TEXT(DCDT) SB_INT(SCAL)
};

class sb_ExtSpatialRef : public sb_Module {
public:
    explicit sb_ExtSpatialRef(const sc_Record& r) : sb_Module(r, "XREF") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(COMT) SB_TEXT(RSNM) SB_TEXT(VDAT) SB_TEXT(SDAT) SB_TEXT(HDAT) SB_TEXT(ZONE)
        SB_TEXT(PROJ)
};

class sb_IntSpatialRef : public sb_Module {
public:
    explicit sb_IntSpatialRef(const sc_Record& r) : sb_Module(r, "IREF") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(SATP) SB_TEXT(XLBL) SB_TEXT(YLBL) SB_TEXT(HFMT) SB_REAL(SFAX) SB_REAL(SFAY)
        SB_REAL(XORG) SB_REAL(YORG) SB_REAL(XHRS) SB_REAL(YHRS)
};

class sb_SpatialDom : public sb_Module {
public:
    explicit sb_SpatialDom(const sc_Record& r) : sb_Module(r, "SPDM"), points_(points("DMSA")) {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(DTYP) SB_TEXT(DSTP)
        // The DMSA spatial addresses as (x, y) pairs, in record order.
        const std::vector<std::pair<double, double>>& getDomainSpatialAddress() const {
        return points_;
    }

private:
    std::vector<std::pair<double, double>> points_;
};

class sb_DataDictDom : public sb_Module {
public:
    explicit sb_DataDictDom(const sc_Record& r) : sb_Module(r, "DDOM") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(ATLB) SB_TEXT(AUTH) SB_TEXT(ATYP) SB_TEXT(ADVF) SB_TEXT(ADMU) SB_TEXT(RAVA)
        SB_INT(DVAL) SB_TEXT(DVDF)
};

class sb_DataDictSchema : public sb_Module {
public:
    explicit sb_DataDictSchema(const sc_Record& r) : sb_Module(r, "DDSH") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(NAME) SB_TEXT(TYPE) SB_TEXT(ETLB) SB_TEXT(EUTH) SB_TEXT(ATLB) SB_TEXT(AUTH)
        SB_TEXT(FMT) SB_TEXT(UNIT) SB_REAL(PREC) SB_INT(MXLN) SB_TEXT(KEY)
};

class sb_RasterDefn : public sb_Module {
public:
    explicit sb_RasterDefn(const sc_Record& r) : sb_Module(r, "RSDF") {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(OBRP) SB_TEXT(AREO) SB_TEXT(CMPR) SB_TEXT(METH) SB_TEXT(DEFI) SB_INT(RWXT)
        SB_INT(CLXT) SB_TEXT(TAXT) SB_TEXT(SCOR) SB_INT(TIDX)
};

class sb_TransferStats : public sb_Module {
public:
    explicit sb_TransferStats(const sc_Record& r) : sb_Module(r, "STAT") {}
    SB_TEXT(MODN) SB_INT(RCID) SB_TEXT(MNTF) SB_TEXT(MNRF) SB_INT(NREC) SB_INT(NSAD)
};

class sb_Composite : public sb_Module {
public:
    explicit sb_Composite(const sc_Record& r)
        : sb_Module(r, "COMP"), frid_(foreignIDs("FRID")), atid_(foreignIDs("ATID")) {}
    SB_TEXT(MODN) SB_INT(RCID) SB_TEXT(OBRP) const std::vector<sb_ForeignID>& getFRID() const {
        return frid_;
    }
    const std::vector<sb_ForeignID>& getATID() const { return atid_; }

private:
    std::vector<sb_ForeignID> frid_, atid_;
};

class sb_Polygon : public sb_Module {
public:
    explicit sb_Polygon(const sc_Record& r) : sb_Module(r, "POLY"), atid_(foreignIDs("ATID")) {}
    SB_TEXT(MODN) SB_INT(RCID) SB_TEXT(OBRP) const std::vector<sb_ForeignID>& getATID() const {
        return atid_;
    }

private:
    std::vector<sb_ForeignID> atid_;
};

class sb_PointNode : public sb_Module {
public:
    explicit sb_PointNode(const sc_Record& r)
        : sb_Module(r, "PNTS"),
          sadr_(points("SADR")),
          atid_(foreignIDs("ATID")),
          arid_(foreignIDs("ARID")) {}
    SB_TEXT(MODN)
    SB_INT(RCID) SB_TEXT(OBRP) const std::vector<std::pair<double, double>>& getSADR() const {
        return sadr_;
    }
    const std::vector<sb_ForeignID>& getATID() const { return atid_; }
    const std::vector<sb_ForeignID>& getARID() const { return arid_; }

private:
    std::vector<std::pair<double, double>> sadr_;
    std::vector<sb_ForeignID> atid_, arid_;
};

// The data-quality reports: a free-text comment per record.
class sb_DataQuality : public sb_Module {
public:
    sb_DataQuality(const sc_Record& r, const char* field) : sb_Module(r, field) {}
    SB_TEXT(MODN) SB_INT(RCID) SB_TEXT(COMT)
};
class sb_AttAccuracy : public sb_DataQuality {
public:
    explicit sb_AttAccuracy(const sc_Record& r) : sb_DataQuality(r, "DQAA") {}
};
class sb_Completeness : public sb_DataQuality {
public:
    explicit sb_Completeness(const sc_Record& r) : sb_DataQuality(r, "DQCG") {}
};
class sb_Lineage : public sb_DataQuality {
public:
    explicit sb_Lineage(const sc_Record& r) : sb_DataQuality(r, "DQHL") {}
};
class sb_LogicalConsis : public sb_DataQuality {
public:
    explicit sb_LogicalConsis(const sc_Record& r) : sb_DataQuality(r, "DQLC") {}
};
class sb_PosAccuracy : public sb_DataQuality {
public:
    explicit sb_PosAccuracy(const sc_Record& r) : sb_DataQuality(r, "DQPA") {}
};

// clang-format on

#undef SB_TEXT
#undef SB_INT
#undef SB_REAL
