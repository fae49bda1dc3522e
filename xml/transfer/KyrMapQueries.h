#pragma once

// What the fill of a plan compartment asks the forest map: the map stand
// group of a plan row, the values its overlays give it (the value covering
// the largest area, or all values largest first), its part and felling
// counts, its parcels, and the map rows a compartment lacks.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

class TOddeleni;
class Tgis_ForestModel;
class Tgis_PorostniSkupina;
struct HodnotaPrekryvu;
struct KyrFillOutput;

class ForestModelLookup;

class KyrMapQueries {
public:
    // The lookup of the run; without one, a lookup of the given model (of
    // the project's map for nullptr) is made for this object.
    KyrMapQueries(const ForestModelLookup *lookup, Tgis_ForestModel *model);
    ~KyrMapQueries();

    // The one map stand group of the plan row; none, with the reason
    // appended to `message`, when it is missing or not unique.
    Tgis_PorostniSkupina *findGroup(int odd, const QString &dil, const QString &por,
                                    const QString &designation, QString &message) const;

    // Of the group's forest-type overlays ("OVERLAY"): the value of the
    // covering element's property that covers the largest area (a memo line
    // per value), and every value, largest area first.
    QString dominantValue(Tgis_PorostniSkupina &group, const QString &property,
                          const KyrFillOutput &out) const;
    std::vector<HodnotaPrekryvu> sortedValues(Tgis_PorostniSkupina &group, const QString &property,
                                              const KyrFillOutput &out) const;
    // Of the group's parcel overlays ("OverlayPAR"): the prevailing land-use
    // culture, the prevailing manager id, and the prevailing pair of manager
    // id and title.
    QString dominantCulture(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const;
    QString dominantManager(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const;
    std::pair<QString, QString> dominantManagerAndTitle(Tgis_PorostniSkupina &group,
                                                        const KyrFillOutput &out) const;
    // The note with the group's parcels added, each once.
    QString noteWithParcels(Tgis_PorostniSkupina &group, const QString &note, const KyrFillOutput &out) const;

    int areaPartCount(const Tgis_PorostniSkupina &group) const;
    int fellingAreaCount(const Tgis_PorostniSkupina &group) const;

    // Makes the compartment hold the non-stocked, other-land and other-areal
    // rows that the map compartments of its number hold.
    void completeRowsOf(TOddeleni &compartment, const KyrFillOutput &out) const;

private:
    std::unique_ptr<ForestModelLookup> m_own;
    const ForestModelLookup *m_lookup;
};

} // namespace pluvo
