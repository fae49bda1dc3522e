#pragma once

// What the transfer of map values into the plan asks the forest map: is
// there a map at all, which map compartments and which one stand group
// belong to a plan row, how many parts and felling areas a group has, and
// what the overlays built beforehand give it (areas summed per value, the
// dominant value with its share, the parcel list of its note). The only
// writer here completes the plan's non-stocked, other-land and other-area
// rows from the map.
//
// The map is found in the world's object model: "DATA", in it the forest
// model "LHC", its forest units, their districts "LS", their compartments
// "Oddeleni", then "Dilce", "Porosty" and "Skupiny". Overlays are owners of
// the map elements they cover and sit in the collections "OVERLAY" (forest
// types, organisation levels and similar layers) and "OverlayPAR"
// (parcels).

#include "platform/core/elements/WeakRef.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pluvo {

class TElement;
class TEntity;
class TOwnerEntity;
class TOddeleni;
class Tgis_PorostniSkupina;

// ------------------------------------------------------------------ look-ups

// True when the object model holds a forest map with compartments. Without
// "DATA" or its "LHC" the message names the missing element; a map without
// compartments answers false and leaves the message as it was.
bool CheckForestDataInObjectModel(QString &message);

// The map compartments of one plan compartment, listed once per run: the
// compartments of every district of every forest unit, by the decimal text
// of their number. The lookup refers to the map's elements and does not
// own them; one freed since reads as gone. Build it after the map is
// complete and keep it for the run.
class ForestModelLookup {
public:
    // Reads the forest map of the world's object model. Without "DATA" or
    // "LHC", message() names what is missing and every look-up finds
    // nothing.
    ForestModelLookup();
    // Reads the given forest model ("LHC": its forest units are its
    // children).
    explicit ForestModelLookup(TEntity *forestModel);

    // The message of a missing "DATA" or "LHC", empty when the map is there.
    const QString &message() const { return m_message; }

    // The map compartments named by the number text, in the order of their
    // forest units and districts.
    std::vector<TElement *> Oddeleni(const QString &cislo) const;

    // The one map stand group of a plan row, or none with the reason
    // appended to the message (two blanks and "oddeleni neni", "dilec
    // neni", "porost neni", "Skupina neni" or the ambiguity across forest
    // units). The group text is matched with every blank removed on both
    // sides; of several matching groups of one stand the last one counts.
    Tgis_PorostniSkupina *FindSkupina(const QString &cisloOddeleni, QString &message, const QString &skupina,
                                      const QString &porost, const QString &dilec) const;

private:
    void index(TEntity *forestModel);

    QString m_message;
    QHash<QString, std::vector<WeakRef<TElement>>> m_oddeleni;
};

// The map compartments named so, as a new entity that lists them (they stay
// the map's); the caller frees it. The forest-unit code and the district
// narrow nothing.
std::unique_ptr<TOwnerEntity> FindOddeleniInForestModel(const QString &lhcKod, const QString &ls,
                                                        const QString &cisloOddeleni, QString &message);
// The one map stand group of a plan row, or none with the reason in the
// message (see ForestModelLookup::FindSkupina).
Tgis_PorostniSkupina *FindSkupinaInForestModel(const QString &lhcKod, const QString &ls,
                                               const QString &cisloOddeleni, QString &message,
                                               const QString &skupina, const QString &porost,
                                               const QString &dilec);

// The parts of a map stand group's geometry: a multi-area counts its parts,
// a single area one.
int CountAreaParts(const TElement *skupina);
// The felling areas of a map stand group ("TEZ").
int CountTezAreas(const TElement *skupina);

// Makes sure the plan compartment holds a row for every non-stocked,
// other-land and other-area number the map compartment has, with one memo
// line per map group.
void CompleteBzlJpOstFromForestModel(TOddeleni &oddeleni, TElement *mapOddeleni, const QString &unused,
                                     QStringList *memo);

// ------------------------------------------------------------------ tallies

// Overlay areas summed per value, in order of first appearance unless
// sorted. Areas are hectares. The table grows as values come.
struct TPoleOvrlPolozka {
    QString NAZEV;
    double Plocha = 0;
};
struct TPoleOvrl {
    std::vector<TPoleOvrlPolozka> A;
    int PocetOvrl() const { return int(A.size()); }
};

// Overlay areas summed per parcel, the parcels in the cadastre's order
// (building parcels first, each kind ascending by number, then
// subdivision).
struct TPoleOvrlParCisParPodlPolozka {
    // The number as the cadastre writes it: "st. 45" for a building
    // parcel (kept as -45), "45" for a land parcel.
    QString ParCis;
    QString ParPodl;
    QString LV;
    int Kultura = 0;
    double Plocha = 0;
    int Par_SKU_KN = 0;
    QString PkParCis; // only with a numbering kind 5 or 7
    QString PkParPodl;
    // The parcel's signed number and subdivision, which order the rows.
    int Cislo = 0;
    int Podlomeni = 0;
};
struct TPoleOvrlParCisParPodl {
    std::vector<TPoleOvrlParCisParPodlPolozka> A;
    int PocetOvrl() const { return int(A.size()); }
};

void ClearOverlayTally(TPoleOvrl &tally);
// The parcel overlays ("OverlayPAR") by the culture of the parcel, by
// OLH_ID of the parcel part, and by OLH_ID followed by OLH_PR_TIT.
void TallyParcelOverlaysByKultura(const TElement *element, TPoleOvrl &tally);
void TallyParcelOverlaysByOlh(const TElement *element, TPoleOvrl &tally);
void TallyParcelOverlaysByOlhAndTitle(const TElement *element, TPoleOvrl &tally);
// The overlays of "OVERLAY" by a text property of the covering element.
void TallyOverlaysByA2Property(const TElement *element, const QString &property, TPoleOvrl &tally,
                               QStringList *memo);
// Adds the overlays of "OVERLAY" by a property the overlay itself answers
// ("A1_..." or "A2_..."), without emptying the tally first.
void AccumulateOverlaysByProperty(const TElement *element, const QString &property, TPoleOvrl &tally,
                                  QStringList *memo);
// The parcel overlays of a map stand group per parcel.
void SumOverlayParcelAreas(const TElement *skupina, TPoleOvrlParCisParPodl &tally);
// Largest area first, of equal areas the earlier first; entries with no
// positive area last in their order.
void SortOverlayTallyByArea(TPoleOvrl &tally);
void SortedTallyByA2Property(const TElement *element, const QString &property, TPoleOvrl &tally,
                             QStringList *memo);

// The value with the largest area (the first of equal ones) and its share
// of the map element's area; one memo line per value. No value gives an
// empty text.
void DominantA2PropertyValue(const TElement *skupina, const QString &property, QString &value,
                             QStringList *memo, double &share);
void DominantParcelKultura(const TElement *element, QString &value, double &share, QStringList *memo);
void DominantOlh(const TElement *element, QString &value, double &share, QStringList *memo);
void DominantOlhAndTitle(const TElement *element, QString &value, double &share, QStringList *memo);

// Appends " Parcely:" and the group's parcels ("12," or "12/3,", "st. 4,"
// for a building parcel, with "PK:..." for land-register numbers) to the
// note, each piece once: a piece counts as listed when the note's list
// holds it whole (12 is not listed by 112 or st. 12).
void AppendParcelListToNote(const TElement *skupina, QStringList *memo, QString &note);

} // namespace pluvo
