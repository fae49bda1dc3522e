#pragma once

// The owners of the plan with the title deeds and cadastral parcels their
// stands lie on, taken from the parcel overlays of the forest map: the
// owners list (an owners model file, the dBASE table "Majitele.DBF" and
// the workbook "Majitele.xlsx" in a chosen folder) and the filling of an
// existing owners file.

#include "gis/models/reports/plan/PlanPoOddelenich.h"

#include <QString>
#include <QStringList>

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

// The compartment step of the owners list and of the filling: each stand
// group, non-stocked area and other-land area of each stand adds the
// parcels of its map stand group (those of at least 0.0009 ha) and their
// title deeds to the stand's owner.
class ParcelyDoMajitelu {
public:
    ParcelyDoMajitelu(TmajetkyMN &majetky, const PrubehSestavy &prubeh);
    ~ParcelyDoMajitelu();

    void AddCompartmentParcelsToOwners(TOddeleni &oddeleni);

private:
    void AddElementParcelsToOwner(const QString &oznaceni, const QString &kuKod);

    TmajetkyMN &m_majetky;
    const PrubehSestavy &m_prubeh;
    std::unique_ptr<ForestModelLookup> m_mapa;
    // The place being walked.
    QString m_odd, m_dil, m_por;
    Tmajetky *m_majitel = nullptr;
};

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

} // namespace pluvo
