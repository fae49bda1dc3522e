#pragma once

// The owners of the plan with the title deeds and cadastral parcels their
// stands lie on, taken from the parcel overlays of the forest map: the
// owners list (an owners model file, the dBASE table "Majitele.DBF" and
// the workbook "Majitele.xlsx" in a chosen folder), the filling of an
// existing owners file, and the parcel separates (one workbook per owner).

#include "gis/models/reports/plan/PlanPoOddelenich.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace pluvo {

class ForestModelLookup;
class TLesniCelek;
class TOddeleni;
class Tmajetky;
class TmajetkyMN;

// Appends an item to a list of items separated by ", " unless it holds
// it already; an empty list becomes the item.
QString PripojKSeznamuMajetku(const QString &seznam, const QString &polozka);
// The same for a list of parcels ("st. 12, st. 13/1, 7"): a parcel it
// holds already, however written ("-12" is "st. 12"), is not added again,
// and the parcels are listed as the cadastre lists and writes them
// (building parcels first, each kind ascending, "st. 45"); items that name
// no parcel follow in their order.
QString PripojParceluKSeznamu(const QString &seznam, const QString &parcela);

// The compartment step of the owners list and of the filling: each stand
// group, non-stocked area and other-land area of each stand adds the
// parcels of its map stand group (those of at least 0.0009 ha) and their
// title deeds to the stand's owner.
//
// For the separates the same walk collects each owner's parcels with their
// summed areas instead (`separaty`).
class ParcelyDoMajitelu {
public:
    ParcelyDoMajitelu(TmajetkyMN &majetky, const PrubehSestavy &prubeh, bool separaty = false);
    ~ParcelyDoMajitelu();

    void AddCompartmentParcelsToOwners(TOddeleni &oddeleni);
    void CollectCompartmentParcelsForSeparates(TOddeleni &oddeleni) { AddCompartmentParcelsToOwners(oddeleni); }

private:
    // `uplne` is the element's full designation, for the memo.
    void AddElementParcelsToOwner(const QString &oznaceni, const QString &kuKod, const QString &uplne,
                                  bool bezlesi);

    TmajetkyMN &m_majetky;
    const PrubehSestavy &m_prubeh;
    std::unique_ptr<ForestModelLookup> m_mapa;
    // The place being walked.
    QString m_odd, m_dil, m_por;
    Tmajetky *m_majitel = nullptr;
    bool m_separaty = false;
};

// The form asking for two numbers: two labels, two fields, OK or Storno.
struct TFdotazNaDveCisla {
    QString Caption = QStringLiteral("Dotaz");
    QString Label1;
    QString Label2;
    QString Edit1;
    QString Edit2;
    // True when the person confirmed with OK.
    bool ok = false;
};
// Shows the form modally; the desktop installs its window. Without one the
// form is left unanswered (Storno).
using ShowFdotazNaDveCisla = std::function<void(TFdotazNaDveCisla &)>;
void SetShowFdotazNaDveCisla(ShowFdotazNaDveCisla show);
void ShowDotazNaDveCisla(TFdotazNaDveCisla &form);

// Writes "Majitele.DBF" into the folder: one record per owner in set order.
// False after a message naming the table when it cannot be written.
bool WriteOwnersTable(const TmajetkyMN &majetky, const QString &slozka);
// Writes "Majitele.xlsx" into the folder from the template "MajitLvParc"
// of the program's folder; false when it could not be written (said).
bool WriteOwnersParcelWorkbook(const TmajetkyMN &majetky, const QString &slozka, const QString &slozkaProgramu);

// The owners list into a folder chosen by the person. False, after a
// message, when the source or the folder chooser was left or something
// could not be written.
bool CreateOwnersWithParcelsReport(TLesniCelek &celek, const PrubehSestavy &prubeh);
// Adds the title deeds and parcels to a chosen owners file and saves it.
bool FillOwnerParcelNumbersIntoOwnersMap(TLesniCelek &celek, const PrubehSestavy &prubeh);
// One workbook per owner of a range asked for with the two-number form,
// named after the owner's code, in a chosen folder; answers the workbooks
// written.
QStringList WriteParcelSeparatesReport(TLesniCelek &celek, const PrubehSestavy &prubeh);

} // namespace pluvo
