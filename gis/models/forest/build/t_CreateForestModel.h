#pragma once

// TCreateForestModel: the forest map model built from an imported forest
// map. Area by area (stand-group or stand areas with their designation
// attributes) it finds or creates the management unit, district,
// compartment, sub-compartment, stand and stand group the attributes name,
// gives the unit the area's geometry (shared with the read area), widens
// the boxes up the tree, applies the transfer entries (the official area
// and its index into the geometry, the parcel category), puts the unit
// into the areas layer and links it to its parcel group. With
// CreateByLinesAndPoints the areas are built from the lines layer and the
// designations come from the label points inside them.
//
// Designation texts are read without the blanks an attribute table pads
// them with. Units are only added to: a second run over the same data finds the units
// again and gives none of them a geometry it already holds. An area whose
// management unit reads 0 is left out with a protocol line naming it.

#include "gis/models/forest/build/t_CreateModelFromLayer.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace pluvo {

class TCreateForestModel : public TCreateModelFromLayer {
    PLUVO_CLASS(TCreateForestModel, TCreateModelFromLayer)
public:
    TCreateForestModel();
    ~TCreateForestModel() override;

    // The model filled: the tool's Output.
    Tgis_ForestModel *ForestModel() const;
    void SetForestModel(Tgis_ForestModel *model);
    Tgis_ParcelModel *ParcelModel() const { return m_parcelModel.get(); }
    void SetParcelModel(Tgis_ParcelModel *model);

    int SkupinaGroup() const { return m_skupinaGroup; }
    void SetSkupinaGroup(int v) { m_skupinaGroup = v; }
    int PorostGroup() const { return m_porostGroup; }
    void SetPorostGroup(int v) { m_porostGroup = v; }
    QString LHCPropertyName() const { return m_lhcName; }
    void SetLHCPropertyName(const QString &v) { m_lhcName = v; }
    QString LSPropertyName() const { return m_lsName; }
    void SetLSPropertyName(const QString &v) { m_lsName = v; }
    QString OddeleniPropertyName() const { return m_oddeleniName; }
    void SetOddeleniPropertyName(const QString &v) { m_oddeleniName = v; }
    QString DilecPropertyName() const { return m_dilecName; }
    void SetDilecPropertyName(const QString &v) { m_dilecName = v; }
    QString PorostPropertyName() const { return m_porostName; }
    void SetPorostPropertyName(const QString &v) { m_porostName = v; }
    QString SkupinaPropertyName() const { return m_skupinaName; }
    void SetSkupinaPropertyName(const QString &v) { m_skupinaName = v; }
    QString KatastrPropertyName() const { return m_katastrName; }
    void SetKatastrPropertyName(const QString &v) { m_katastrName = v; }
    QString SkupinaParcelPropertyName() const { return m_skupinaParcelName; }
    void SetSkupinaParcelPropertyName(const QString &v) { m_skupinaParcelName = v; }
    bool LHCTranslate() const { return m_lhcTranslate; }
    void SetLHCTranslate(bool v) { m_lhcTranslate = v; }
    QString LHCTranslateString() const { return m_lhcTranslateString; }
    void SetLHCTranslateString(const QString &v) { m_lhcTranslateString = v; }
    bool JPRL_Translate_SK() const { return m_jprlTranslate; }
    void SetJPRL_Translate_SK(bool v) { m_jprlTranslate = v; }
    bool CreateByLinesAndPoints() const { return m_byLinesAndPoints; }
    void SetCreateByLinesAndPoints(bool v) { m_byLinesAndPoints = v; }
    bool UseAttributes() const { return m_useAttributes; }
    void SetUseAttributes(bool v) { m_useAttributes = v; }
    bool SKPByComment() const { return m_skpByComment; }
    void SetSKPByComment(bool v) { m_skpByComment = v; }

    void CreateModel() override;
    void CreateModelFromLinesAndPoints();

    // The areas built from the lines by the last run in the lines-and-points
    // mode, and those of them a label point was found in ("SolvedA").
    TEntity *BuiltAreas() const;
    TAreaCollection *SolvedAreas() const { return m_solved.get(); }

protected:
    // A designation read from an area or a point.
    struct Designation {
        int lhc = 0, ls = 1, oddeleni = 0;
        QString dilec, porost, skupina;
        // "12A3" or "12A3/1": the texts of the compartment, sub-compartment
        // and stand (and stand group) for messages, put together only when
        // a message needs them.
        QString label() const;
        QString oddeleniText, dilecText, porostText;
        bool ofGroup = false;
    };
    // Reads the attributes by the property names; the rules of the area
    // mode, or those of the label points (no translation of the unit
    // number, no trimming, the stand in lower case).
    Designation readDesignation(const TElement *source, bool fromPoint, bool stand);
    enum DesignationName {
        LhcName,
        LsName,
        OddeleniName,
        DilecName,
        PorostName,
        SkupinaName,
        DesignationNames
    };
    // The texts of the designation attributes (the stand group's with
    // `withSkupina`) as GetPropertyStringByName reads them, trimmed; empty
    // for an attribute without a name.
    std::array<QString, DesignationNames> readAttributes(const TElement *source, bool withSkupina);
    // The unit of the designation, found or created; none (with a protocol
    // line) when the management unit reads 0.
    Tgis_ForestUnit *unitFor(const Designation &d, bool stand);
    // Makes the compartment of the designation the model's current one
    // (found, or made when the district has none of the number) when the
    // model would look for it.
    void placeCompartment(Tgis_ForestModel *model, const Designation &d);
    // Leaves the compartments to the model for the rest of the run: a unit
    // was written by name (which may renumber or move units) or the list
    // met a district it does not fit.
    void stopCompartmentList();
    // The boxes of the unit's enclosing units and of the model widened by
    // the unit.
    void widenBoxes(Tgis_ForestUnit *unit);
    // The stand, sub-compartment, compartment, district and management unit
    // above the unit, as its Get_ functions answer.
    static std::array<WeakRef<Tgis_ForestUnit>, 5> chainAbove(Tgis_ForestUnit *unit);
    // The general transfer entries from `source` to the unit; the official
    // area and its index go to `area`. Answers the texts of the fixed area,
    // its index and the parcel category.
    struct TransferTexts {
        QString fixedArea = QStringLiteral("0"), fixedAreaIndex = QStringLiteral("0"),
                parcelCategory = QStringLiteral("0");
    };
    TransferTexts applyTransfer(Tgis_ForestUnit *unit, const TElement *source, TElement *area);
    // Links the unit to the parcel group the attributes name; with
    // `fillEmpty` the group gets the area's official area, index, category
    // and geometry.
    void linkParcelGroup(Tgis_ForestUnit *unit, const TElement *source, TElement *area, const TransferTexts &texts,
                         bool fillEmpty);
    // Gives the unit the geometry unless it holds it (or the same shape)
    // already.
    static void addGeometryOnce(TGeometryElement *unit, TElement *geometry);

private:
    void createFromAreas();
    int translatedLhc(const QString &text);

    WeakRef<Tgis_ParcelModel> m_parcelModel;
    int m_skupinaGroup = 0, m_porostGroup = 0;
    QString m_lhcName, m_lsName, m_oddeleniName, m_dilecName, m_porostName, m_skupinaName, m_katastrName,
        m_skupinaParcelName;
    bool m_lhcTranslate = false;
    QString m_lhcTranslateString;
    bool m_jprlTranslate = false, m_byLinesAndPoints = false, m_useAttributes = false, m_skpByComment = false;
    ChildField<TStringListElement> m_translation;
    ChildField<TAreaCollection> m_solved;
    ChildField<TAreasFromClearLines> m_areasTool;
    ChildField<TAddEntityToQTree> m_treeTool;
    // The unit right above the last unit widenBoxes widened for, and the
    // stand, sub-compartment, compartment, district and management unit
    // above that unit.
    WeakRef<Tgis_ForestUnit> m_chainOf;
    // The compartments of the districts met in the run by number, the
    // first of each number; while m_listCompartments holds.
    struct DistrictCompartments {
        WeakRef<Tgis_LS> district;
        std::unordered_map<int, WeakRef<Tgis_Oddeleni>> byNumber;
    };
    bool m_listCompartments = true;
    std::vector<DistrictCompartments> m_districts;
    // The class of the last source readAttributes read, and for each
    // designation attribute whether that class reads it from the attached
    // list alone (1), through the whole way (0), or is not known yet.
    static constexpr qint8 Unknown = -1;
    const ClassInfo *m_readClass = nullptr;
    std::array<qint8, DesignationNames> m_listOnly{};
    // For each designation attribute the first one of the same name,
    // letter case aside.
    std::array<qint8, DesignationNames> m_sameNameAs{};
    std::array<WeakRef<Tgis_ForestUnit>, 5> m_chain;
};

} // namespace pluvo
