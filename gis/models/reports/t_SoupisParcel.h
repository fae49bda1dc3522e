#pragma once

// The parcel inventory: the land parcels of a management unit with the
// forest units lying on them. The parcel lines and the stand-group lines
// are netted into one line network indexed by a quadtree; for each parcel
// the areas of that network near the parcel are built, and every area
// whose inside point lies on the parcel is given to the stand group under
// that point. The inventory by cadastral area and parcel is written to
// the worksheet "Soupis parcel" of a new workbook, or as an HTML table;
// the inventories by parcel group and by compartment, and the land-use
// inventory, go to worksheets only.

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <QStringList>

#include <cmath>

#include <functional>
#include <memory>
#include <vector>

namespace excel {
class Sheet;
}

namespace pluvo {

struct SessionWorkbook;
class SoupisParcelHtml;
class TAreaElement;

// Hectares as the inventories write them: to four places (a square
// metre), halves away from zero.
inline double SoupisHectares(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// A parcel's number in its cell: a land parcel's as a number, a building
// parcel's as the cadastre writes it, "st. 45", told apart from land
// parcel 45.
void WriteSoupisParcelNumber(excel::Sheet &sheet, int row, int column, const Tgis_Parcela &parcel);

// What the forest overlay of one parcel found.
struct ParcelOverlay {
    // The stands (or, by parcel group, the stand groups) on the parcel,
    // each once, in the order found.
    std::vector<Tgis_ForestUnit *> units;
    // The last stand group found; none when no forest lies on the parcel.
    Tgis_PorostniSkupina *standGroup = nullptr;
    // Parcel area minus the forest found (square metres), 0 unless partial.
    double difference = 0;
    // The forest found differs from the parcel by more than the tolerance.
    bool partial = false;
};

class TSoupisParcel : public TTool {
    PLUVO_CLASS(TSoupisParcel, TTool)
public:
    TSoupisParcel();
    ~TSoupisParcel() override;

    void DoIt() override;

    bool ByPAR() const { return m_byPar; }
    void SetByPAR(bool v) { m_byPar = v; }
    bool BySKP() const { return m_bySkp; }
    void SetBySKP(bool v) { m_bySkp = v; }
    // By compartment: the rows of a stand split by stand group.
    bool ByPSK() const { return m_byPsk; }
    void SetByPSK(bool v) { m_byPsk = v; }
    bool Kultury() const { return m_kultury; }
    void SetKultury(bool v) { m_kultury = v; }
    Tgis_ForestModel *ForestModel() const { return m_forestModel; }
    void SetForestModel(Tgis_ForestModel *m) { m_forestModel = m; }
    Tgis_ParcelModel *ParcelModel() const { return m_parcelModel; }
    void SetParcelModel(Tgis_ParcelModel *m) { m_parcelModel = m; }
    TEntity *DETLines() const { return m_detLines; }
    void SetDETLines(TEntity *e) { m_detLines = e; }
    TEntity *PARLines() const { return m_parLines; }
    void SetPARLines(TEntity *e) { m_parLines = e; }
    TEntity *DETAreas() const { return m_detAreas; }
    void SetDETAreas(TEntity *e) { m_detAreas = e; }
    // The valid parcel groups: the list set by the caller, else the tool's
    // own "Valid SKP", made on first use.
    TEntity *ValidSKP();
    void SetValidSKP(TEntity *e) { m_validSkp = e; }
    bool AutoValidSKP() const { return m_autoValidSkp; }
    void SetAutoValidSKP(bool v) { m_autoValidSkp = v; }
    QString VlastnikPropertyName() const { return m_vlastnikProperty; }
    void SetVlastnikPropertyName(const QString &v) { m_vlastnikProperty = v; }
    QString VlastnikCisloPropertyName() const { return m_vlastnikCisloProperty; }
    void SetVlastnikCisloPropertyName(const QString &v) { m_vlastnikCisloProperty = v; }
    QString LHCName() const { return m_lhcName; }
    void SetLHCName(const QString &v) { m_lhcName = v; }
    bool LHO() const { return m_lho; }
    void SetLHO(bool v) { m_lho = v; }
    QString DynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const QString &v) { m_dynamicProps = v; }
    QString PARDynamicProps() const { return m_parDynamicProps; }
    void SetPARDynamicProps(const QString &v) { m_parDynamicProps = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool HTML() const { return m_html; }
    void SetHTML(bool v) { m_html = v; }
    // The HTML file: written there when set, else "Soupis.htm" in the
    // report folder, which the run then sets here.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    int LastRow() const { return m_lastRow; }
    // By compartment: the compartments listed, from MinODD to MaxOdd (0:
    // no upper limit).
    int MinODD() const { return m_minOdd; }
    void SetMinODD(int v) { m_minOdd = v; }
    int MaxOdd() const { return m_maxOdd; }
    void SetMaxOdd(int v) { m_maxOdd = v; }
    // By parcel group: one unit-of-forest text per group instead of one
    // per parcel.
    bool PRLBySKP() const { return m_prlBySkp; }
    void SetPRLBySKP(bool v) { m_prlBySkp = v; }
    // By parcel group: the geometry the parcels of group 0 are taken from.
    TElement *FilterElementForPARZARne() const { return m_filterParZarNe; }
    void SetFilterElementForPARZARne(TElement *e) { m_filterParZarNe = e; }
    // By parcel group: the area difference of partial parcels printed.
    bool Test() const { return m_test; }
    void SetTest(bool v) { m_test = v; }
    // By parcel group: only parcels flagged PUPFL.
    bool PUPFLne() const { return m_pupflNe; }
    void SetPUPFLne(bool v) { m_pupflNe = v; }
    // By parcel group: the municipal layout.
    bool Obce() const { return m_obce; }
    void SetObce(bool v) { m_obce = v; }
    // By parcel group: groups ordered and labelled by the parcel numbers
    // of their comments.
    bool SKPComment() const { return m_skpComment; }
    void SetSKPComment(bool v) { m_skpComment = v; }
    // Only the parcel groups of ValidSKP are looked at.
    bool FilterSKP() const { return m_filterSkp; }
    void SetFilterSKP(bool v) { m_filterSkp = v; }
    // The unit of forest named by compartment and stand, without the
    // sub-compartment.
    bool PRLPorost() const { return m_prlPorost; }
    void SetPRLPorost(bool v) { m_prlPorost = v; }
    int MaxPRLRowChars() const { return m_maxPrlRowChars; }
    void SetMaxPRLRowChars(int v) { m_maxPrlRowChars = v; }
    // The stand groups' properties holding the remark and the kind of
    // non-forest land ("Poznamka", "DRUH_BZL" when empty).
    QString PoznamkaPropertyName() const { return m_poznamkaProperty; }
    void SetPoznamkaPropertyName(const QString &v) { m_poznamkaProperty = v; }
    QString Druh_BzlPropertyName() const { return m_druhBzlProperty; }
    void SetDruh_BzlPropertyName(const QString &v) { m_druhBzlProperty = v; }

    // Working collections, children of the tool, made on first use.
    TPolyLineString *Lines();
    TRectEntityQTree *LevelQT();
    TForestModelSelector *FMSelector();
    TParcelModelSelector *PMSelector();
    // The compartments of the inventory by compartment.
    TEntity *ODDs();
    // The parcels of the land-use inventory: of land use 10, of another
    // land use, flagged PUPFL. Made anew by each run.
    TEntity *Kultury10();
    TEntity *Kultury11();
    TEntity *KulturyPUPFL();

    // Builds Lines and LevelQT from both line layers.
    void PrepareQTree();
    // Fills ODDs with the compartments of the forest model's first unit,
    // in order of their numbers.
    void PrepareODDs();
    // Adds the parcel group of each stand group of DETAreas to ValidSKP
    // once; true when ValidSKP holds a group then.
    bool FIndValidSKP();
    // The forest on the parcel (on the parts of the group, when given).
    ParcelOverlay OverlayParcel(Tgis_Parcela *parcel, Tgis_SkupinaParcel *group = nullptr);

    // Names in comma-text form: separated by commas or blanks, a name in
    // double quotes may hold blanks.
    static QStringList CommaTextNames(const QString &text);

private:
    // Builds the areas of the network near the parcel and gives each one
    // whose inside point lies on one of `parts` to `found` with the stand
    // group under that point (none when no stand group is there); false,
    // told in the protocol, when no part of the parcel is drawn or the
    // lines near it close no area.
    bool overlayPieces(Tgis_Parcela *parcel, const std::vector<Tgis_ParcelaCast *> &parts,
                       const std::function<void(TAreaElement &, Tgis_PorostniSkupina *)> &found);
    // Builds the areas of the network in the box grown by one metre and
    // gives each one with its inside point to `visit`; false when the
    // lines there close no area.
    bool piecesNear(double minX, double minY, double maxX, double maxY,
                    const std::function<void(TAreaElement &, double x, double y)> &visit);
    void connectSelectors();
    // A new workbook of one sheet; saved first as "<fileName>.xlsx" (each
    // variant its own file), empty: named after the sheet.
    void openWorkbook(const QString &sheetName, const QString &fileName = QString());
    void handOverWorkbook();
    void processKatastrBySkp(Tgis_Katastr *area);
    void writeKatastrHeaderBySkp(Tgis_Katastr *area);
    struct SkpSums;
    struct SkpForest;
    void processSkupinaParcel(Tgis_SkupinaParcel *group, SkpSums &sums);
    bool processParcelaBySkp(Tgis_Parcela *parcel, Tgis_SkupinaParcel *group, SkpForest &forest, double &groupArea);
    void processGroupZero(Tgis_SkupinaParcel *group);
    void writeOddsHeader();
    void processOddeleni(Tgis_Oddeleni *compartment);
    void processPorost(Tgis_Porost *stand);
    bool checkInput();
    void processKultury();
    void writeKulturySheet(const QString &title, const QString &extraHeading, TEntity *parcels, int lowest,
                           int highest, bool grouped);
    void writeKulturyHeader();
    void processKatastr(Tgis_Katastr *area);
    // "Katastr: " with the area's number and name, bold, at LastRow.
    void writeKatastrTitle(Tgis_Katastr *area);
    void writeKatastrHeader(Tgis_Katastr *area);
    void writeParcelRow(Tgis_Parcela *parcel);
    void writeKatastrHeaderHtml(Tgis_Katastr *area);
    void writeParcelRowHtml(Tgis_Parcela *parcel);

    bool m_byPar = false;
    bool m_bySkp = false;
    bool m_kultury = false;
    bool m_byPsk = false;
    WeakRef<Tgis_ForestModel> m_forestModel;
    WeakRef<Tgis_ParcelModel> m_parcelModel;
    WeakRef<TEntity> m_detLines;
    WeakRef<TEntity> m_parLines;
    WeakRef<TEntity> m_detAreas;
    WeakRef<TEntity> m_validSkp;
    bool m_autoValidSkp = false;
    QString m_vlastnikProperty;
    QString m_vlastnikCisloProperty;
    QString m_lhcName;
    bool m_lho = false;
    QString m_dynamicProps;
    QString m_parDynamicProps;
    double m_tolerance = 0;
    bool m_html = false;
    QString m_fileName;
    bool m_filterSkp = false;
    bool m_prlPorost = false;
    int m_maxPrlRowChars = 0;
    QString m_poznamkaProperty;
    QString m_druhBzlProperty;
    int m_minOdd = 0;
    int m_maxOdd = 0;
    bool m_prlBySkp = false;
    WeakRef<TElement> m_filterParZarNe;
    bool m_test = false;
    bool m_pupflNe = false;
    bool m_obce = false;
    bool m_skpComment = false;

    int m_lastRow = 1;
    ChildField<TEntity> m_ownValidSkp;
    ChildField<TPolyLineString> m_lines;
    ChildField<TRectEntityQTree> m_levelQt;
    ChildField<TForestModelSelector> m_fmSelector;
    ChildField<TParcelModelSelector> m_pmSelector;
    ChildField<TEntity> m_odds;
    ChildField<TEntity> m_kultury10;
    ChildField<TEntity> m_kultury11;
    ChildField<TEntity> m_kulturyPupfl;
    // The outputs of one run.
    std::shared_ptr<SessionWorkbook> m_book;
    excel::Sheet *m_sheet = nullptr;
    std::unique_ptr<SoupisParcelHtml> m_htmlOut;
};

} // namespace pluvo
