#pragma once

// Layers of map objects in the plan exchange document: each object of a
// layer as one schema element (its attributes by the map rules, its
// picture holding a point, a line, an area or a text's anchor), and the
// cartographic blocks KBO, KLO, KPO and KTO written from layers named in a
// container.

#include "platform/core/elements/WeakRef.h"
#include "xml/export/ExportGeometrie.h"

#include <QList>

namespace pluvo {

class TEntity;
class TGeometryElement;

namespace xml {

enum class MapLayerKind { Points, Lines, Areas, Texts };

// KLO lines of the listed groups are written with these three values in
// place of their own kind, colour and symbol.
struct KloDefaults {
    QList<int> groups;
    QString druh;
    QString barva;
    QString znacka;
};

// The whole numbers of a comma-separated text; other parts are skipped.
QList<int> ParseGroupList(const QString &text);

// The state enterprise's blocks. Each runs its script, which leaves in the
// work entity either the layer itself or an entity of layers named after
// the block's elements; nothing is written when it leaves nothing.
enum class EnterpriseBlock { Roads, Waters, LS, REV, PAR, SKP, ZRO, LVS, PLT };

// Whether a block runs its script at the stage of the export.
bool EnterpriseBlockRuns(EnterpriseBlock block, int stage);

// Runs the script named by the exporter's property (set to "ImportKOMScript"
// and the like) with the work entity emptied first, and gives what the
// script left in the work entity (none for nothing).
using EnterpriseScriptRunner = std::function<TEntity *(const QString &scriptProperty)>;

class MapLayerWriter : public MapGeometryWriter {
public:
    MapLayerWriter(TXMLSaver &saver, ErrorSink error, bool wgs84);

    void SetKloDefaults(const KloDefaults &defaults) { m_klo = defaults; }

    // Writes the objects of the layer whose group is `group` (below 1:
    // every object) and whose geometry is of the kind, each as element
    // `elementName`. Nothing when the schema lacks the element or its
    // picture, or there is no layer.
    void SaveLayer(MapLayerKind kind, TEntity *layer, int group, const QString &elementName);

    // One cartographic block: the layers named in `names` (comma-separated)
    // looked up among the children of `layers`, each written whole as
    // `elementName`; a name not found is an error text. Nothing without a
    // container.
    void SaveCartographicBlock(TEntity *layers, const QString &names, const QString &elementName, MapLayerKind kind);

    // The picture of a map unit (unit, compartment, sub-compartment): start
    // tag, the area geometry (inside "MP" when the picture declares it),
    // end tag.
    void SaveUnitPicture(TDTDModelElement *picture, TGeometry *geometry);
    // The picture of a stand group or a piece of other land: as above when
    // the map element exists and has a geometry; else the error text
    // " PSK: " + designation + " No geometry" and, in place of the
    // geometry, the text "GERROR" directly before the end tag.
    void SaveGroupPicture(TDTDModelElement *picture, const TGeometryElement *mapElement, const QString &designation);

    // One block of the state enterprise at the stage of the export: its
    // progress text, its script, its layers. Nothing outside its stage.
    void SaveEnterpriseBlock(EnterpriseBlock block, int stage, const EnterpriseScriptRunner &runScript);
    // The element LCR (when the element LHC declares it): the blocks LS,
    // REV, PAR, SKP, ZRO, LVS and PLT in that order.
    void SaveEnterpriseLayers(int stage, const EnterpriseScriptRunner &runScript);

    // The layer written last and its name without a leading "@".
    TEntity *LastEntity() const { return m_lastEntity; }
    QString LastEntityName() const { return m_lastEntityName; }

private:
    void writeObject(MapLayerKind kind, TElement *object, TDTDModelElement *element, TDTDModelElement *picture);

    KloDefaults m_klo;
    WeakRef<TEntity> m_lastEntity;
    QString m_lastEntityName;
};

} // namespace xml
} // namespace pluvo
