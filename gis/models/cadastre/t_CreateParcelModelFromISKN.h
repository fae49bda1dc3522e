#pragma once

// TCreateParcelModelFromISKN reads the land register's exchange text file:
// header lines ("&H"), block lines naming a block's columns ("&B") and data
// rows ("&D"), fields separated by ";". One run builds the cadastral areas,
// parcels and parts with their official areas, the boundary lines from the
// points and point connections, and, when an owners list and a person list
// are given, the title deeds, ownership shares, persons and owners. The
// parcel-number label points place each part on the area it labels.

#include "gis/models/cadastre/t_CreateParcelModelFromDKM.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/e_SortedEntity.h"

#include <QSet>

#include <array>
#include <unordered_map>
#include <variant>
#include <vector>

namespace pluvo {

class Tgis_Katastr;
class Tgis_Parcela;

// A cadastral-area row of the exchange file as read.
struct IsknAreaRow {
    int code = 0;
    QString name;
};

// A parcel row of the exchange file as read; `line` is its line in the
// file, for the protocol.
struct IsknParcelRow {
    int line = 0;
    int area = 0, parcis = 0, parpod = 0, former = 0, kultura = 0, zdpaze = 0, dil = 0;
    double vymera = 0;
    QString telId, id;
    bool sameValues(const IsknParcelRow &o) const
    {
        return area == o.area && parcis == o.parcis && parpod == o.parpod && former == o.former &&
               kultura == o.kultura && zdpaze == o.zdpaze && dil == o.dil && vymera == o.vymera &&
               telId == o.telId && id == o.id;
    }
};

// A line collector: one child per point connection, named by the point's
// sequence number and holding the point.
class THPEntity : public TOwnerEntity {
    PLUVO_CLASS(THPEntity, TOwnerEntity)
public:
    // The connection parameter of the last connection row read.
    int ParSpoj() const { return m_parSpoj; }
    void SetParSpoj(int v) { m_parSpoj = v; }
    // A point of the line that the file gives without a coordinate: the
    // line cannot be drawn. Empty when every point was there.
    QString PointWithoutCoordinates() const { return m_pointWithoutCoordinates; }
    void SetPointWithoutCoordinates(const QString &id) { m_pointWithoutCoordinates = id; }

private:
    int m_parSpoj = 0;
    QString m_pointWithoutCoordinates;
};

class TCreateParcelModelFromISKN : public TCreateParcelModelFromDKM {
    PLUVO_CLASS(TCreateParcelModelFromISKN, TCreateParcelModelFromDKM)
public:
    TElement *Majitele() const { return m_majitele.get(); }
    void SetMajitele(TElement *v) { m_majitele = v; }
    TElement *Lide() const { return m_lide.get(); }
    void SetLide(TElement *v) { m_lide = v; }
    bool NoPar() const { return m_noPar; }
    void SetNoPar(bool v) { m_noPar = v; }
    bool NoMaj() const { return m_noMaj; }
    void SetNoMaj(bool v) { m_noMaj = v; }
    // Kept for scripts: writing them has no effect.
    void SetTestFile(bool) {}
    void SetTestFile1(bool) {}
    int TXNopar() const { return m_txNopar; }
    void SetTXNopar(int v) { m_txNopar = v; }
    TElement *PNT() const { return m_pnt.get(); }
    void SetPNT(TElement *v) { m_pnt = v; }

    // The working collections of the last reading, owned by the tool.
    TSortedEntity *PARs() const { return m_pars.get(); }
    TSortedEntity *IDs() const { return m_ids.get(); }
    TSortedEntity *HPs() const { return m_hps.get(); }
    TSortedEntity *OBs() const { return m_obs.get(); }
    TSortedEntity *DPMs() const { return m_dpms.get(); }
    TSortedEntity *VLAs() const { return m_vlas.get(); }
    TSortedEntity *OPSUBs() const { return m_opsubs.get(); }
    TSortedEntity *TELs() const { return m_tels.get(); }
    TOwnerEntity *RZOs() const { return m_rzos.get(); }

    void ReadData() override;
    void CreateModel() override;
    void ProcessLine(const QByteArray &line) override;
    void ProcessAfterRead() override;
    // A file must end with its end mark "&K": one cut short is reported
    // (a protocol line naming the last line read) and Error is 1.
    void ProcessEndOfFile(const QString &path) override;
    void AssignParcel(TtmpText *text, int parcis, TAreaElement *area, int parpod) override;

    // The six letters of ISO 8859-2 whose codes differ from Windows-1250
    // in Czech text, moved to their Windows-1250 codes; nothing else
    // changes.
    static QByteArray IsoLettersTo1250(QByteArray text);
    // A value without one double quote at each end when both are there.
    static QByteArrayView Unquoted(QByteArrayView value);
    // The fields after the first: split at ";" outside double quotes.
    static void SplitFields(QByteArrayView line, std::vector<QByteArrayView> &fields);
    // The vertices of the arc through three points (internal coordinates,
    // pairs of x and y): a chord stays within 0.1 m of the arc, at most
    // 1,000 vertices; three points on one line, or a radius of 0, give
    // the straight line through them.
    static std::vector<double> ArcVertices(const double p1[2], const double p2[2], const double p3[2]);

    // The blocks whose columns the reader knows.
    enum Block { bKATUZE, bPAR, bSOBR, bSBP, bVLA, bTEL, bOPSUB, bRZO, bOP, bOBDEBO, bCount };

protected:
    void PrepareData();
    void FinishData();

private:
    struct Columns {
        std::vector<QByteArray> names;
        // The current row's fields; a field the row lacks is empty.
        std::vector<QByteArrayView> row;
    };
    QByteArrayView field(Block block, const char *name) const;
    int integer(Block block, const char *name) const;
    double number(Block block, const char *name) const;
    // The number of the column; false when it is missing, empty or no
    // number.
    bool number(Block block, const char *name, double &value) const;
    QByteArray text(Block block, const char *name) const;
    static QString decoded(QByteArrayView bytes);
    void setColumns(Block block, QByteArrayView line);

    void readKatuze();
    void readPar();
    // The cadastral-area and parcel rows read, put into the model in file
    // order once every file was read whole: an import refused half-way
    // leaves the model as it was.
    void applyModelRows();
    void applyKatuze(const IsknAreaRow &row);
    void applyPar(const IsknParcelRow &row);
    void readSobr();
    void readSbp();
    void readVla();
    void readTel();
    void readOpsub();
    void readRzo();
    void readOp();
    void readObdebo();
    // The area's parcel of that number, subdivision and former area,
    // found in the run's index or made; it becomes the actual parcel.
    Tgis_Parcela *parcelOf(Tgis_Katastr *area, int parcis, int parpod, int former);
    THPEntity *collector(TSortedEntity *collection, WeakRef<THPEntity> &current, const QString &id);
    void makeLines(TSortedEntity *collection, const QString &kind, TEntity *layer, const int style[3]);

    WeakRef<TElement> m_majitele;
    WeakRef<TElement> m_lide;
    WeakRef<TElement> m_pnt;
    bool m_noPar = false;
    bool m_noMaj = false;
    int m_txNopar = 0;
    ChildField<TSortedEntity> m_pars, m_ids, m_hps, m_obs, m_dpms, m_vlas, m_opsubs, m_tels;
    ChildField<TOwnerEntity> m_rzos;
    WeakRef<THPEntity> m_currentHP, m_currentOB, m_currentDPM;
    std::array<Columns, bCount> m_columns;
    std::vector<QByteArrayView> m_fields;
    // The file being read: its end mark met, its lines read so far and
    // the last of them that was not blank (a view into the file's text,
    // which lives until the file has been read to its end).
    bool m_endMark = false;
    int m_linesRead = 0;
    QByteArrayView m_lastRead;
    // Survey points the file gives without a coordinate (not made).
    QSet<QString> m_pointsWithoutCoordinates;
    // How many elements PNT held before the reading.
    int m_pntBefore = 0;
    struct ParcelKey {
        int parcis, parpod, former;
        bool operator==(const ParcelKey &o) const
        {
            return parcis == o.parcis && parpod == o.parpod && former == o.former;
        }
    };
    struct ParcelKeyHash {
        std::size_t operator()(const ParcelKey &k) const
        {
            return std::hash<long long>()((static_cast<long long>(k.parcis) << 32) ^
                                          (static_cast<long long>(k.parpod) << 20) ^ k.former);
        }
    };
    std::unordered_map<const Tgis_Katastr *, std::unordered_map<ParcelKey, Tgis_Parcela *, ParcelKeyHash>>
        m_parcelIndex;
    // The parcels whose official area a row of this run gave: a parcel's
    // area is the sum of its parts' (the rows of its parts, DIL_PARCELY),
    // whatever it held before the run.
    QSet<const Tgis_Parcela *> m_areaRead;
    std::vector<std::variant<IsknAreaRow, IsknParcelRow>> m_modelRows;
};

} // namespace pluvo
