#pragma once

// The area-by-parcel report: for every stand group, non-stocked area,
// other-land area and other area of the plan data, the cadastral parcels
// it lies on and how much of it lies on each, with sums per cadastral area
// and one workbook per organisational unit of the second level.
//
// The plan data are read compartment by compartment from the Paradox
// store of a chosen source; the parcels come from the forest map, whose
// stand groups the parcel overlays ("OverlayPAR") cover. Plan element and
// map stand group meet by designation only.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "gis/models/reports/plan/PlanPoOddelenich.h"
#include "platform/core/elements/WeakRef.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace pluvo {

class ForestModelLookup;
class TLesniCelek;
class TOddeleni;

// Below this overlapped area (hectares) a parcel is not listed. Compared
// in extended precision, so a share stored as the double nearest to the
// threshold is below it too.
inline constexpr long double kNejmensiPlochaParcely = 0.0009L;
bool JePlochaParcelyMala(double hektary);

// One row of the report.
class TPlochovkaParcelyVOREM : public TOwnerEntity {
    PLUVO_CLASS(TPlochovkaParcelyVOREM, TOwnerEntity)
public:
    int NOrgUr2 = 0;
    int NKatastr = 0;
    QString Nparcela;
    QString NParPod;
    int Ndruh_poz = 0;
    double Nvymera_PK_KN = 0;
    int NOdd = 0;
    QString NDil;
    QString NPor;
    QString NPSKBzlJpOst;
    QString NKateg;
    double NporPuda = 0;
    double NBzlPuda = 0;
    QString NBZL_POZN;
    double NJinpPuda = 0;
    QString NJP_POZN;
    double NOstPuda = 0;

    // The sort key: unit, cadastral area, compartment, sub-compartment,
    // stand and element, each padded on the left with "0" to its width.
    QString OrgUrKatast() const;
};

// The report set of one run. The rows are its own.
class TPlochovkaParcelyVOREMmn : public TypedSet<TPlochovkaParcelyVOREM> {
    PLUVO_CLASS(TPlochovkaParcelyVOREMmn, TLesniMnozina)
public:
    TPlochovkaParcelyVOREMmn();
    ~TPlochovkaParcelyVOREMmn() override;

    // The computation adds rows only while this is on.
    bool ProvadetVypocet = false;

    // The nearest owner that is a forest management unit.
    TLesniCelek *OwnerLesniCelek() const;

    // The forest map the elements are matched in: the given forest model
    // ("LHC"); without one, that of the world's object model.
    void SetLesniMapa(TEntity *lesniModel);

    // The compartment whose rows PripoctiOddeleni adds.
    void SetOddeleni(TOddeleni *oddeleni) { m_oddeleni = oddeleni; }
    TOddeleni *Oddeleni() const { return m_oddeleni.get(); }

    // Adds the rows of the compartment being processed. An element with
    // no map counterpart, or several, gets one row without parcel values
    // and one memo line naming it.
    void PripoctiOddeleni();
    // Sorts the rows by OrgUrKatast; the rows of one key (one element)
    // keep the order they came in: the first, with the element's area,
    // first, its parcels as they were listed.
    void SetridRadky();

    // Writes one workbook per organisational unit into the folder
    // "vypocty" of `slozkaZdroje`, from the template of `slozkaProgramu`.
    // Answers the workbooks written (the scratch copy "zzz" not counted).
    QStringList SestavaXLS(const QString &slozkaZdroje, const QString &slozkaProgramu);

    // The memo lines of the computation (elements without one counterpart).
    const QStringList &Poznamky() const { return m_poznamky; }

    // The names of the cadastral areas and organisational units met,
    // as the plan's code lists give them when the rows are made.
    QString NazevKatastru(int kod) const { return m_katastry.value(kod); }
    QString NazevOrgUrovne(int kod) const { return m_orgUrovne.value(kod); }
    void SetNazevKatastru(int kod, const QString &nazev) { m_katastry.insert(kod, nazev); }
    void SetNazevOrgUrovne(int kod, const QString &nazev) { m_orgUrovne.insert(kod, nazev); }

private:
    TPlochovkaParcelyVOREM *novyRadek();

    WeakRef<TOddeleni> m_oddeleni;
    std::unique_ptr<ForestModelLookup> m_mapa;
    QStringList m_poznamky;
    QHash<int, QString> m_katastry;
    QHash<int, QString> m_orgUrovne;
};

// Loads the plan data of a chosen Paradox source into the unit compartment
// by compartment and fills a new report set, which the unit owns and which
// becomes the program-wide report set. None, after a message, when the
// source chooser was left or the store could not be read. The elements are
// matched in `lesniModel` when given, else in the world's forest map.
TPlochovkaParcelyVOREMmn *ComputeAreaByParcelReport(TLesniCelek &celek, const PrubehSestavy &prubeh,
                                                    TEntity *lesniModel = nullptr);

// Writes the workbooks of the last computed set; answers them (empty
// without a set).
QStringList WriteAreaByParcelReport();

void RegisterPlochovkaParcelyClasses();

} // namespace pluvo
