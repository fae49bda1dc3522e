#pragma once

// TFindLinesForLayerName: selects the lines of the Input that belong to a
// layer of one of the names in LayerName and to none of the names in
// NotLayerName. A line belongs to the layers that hold some map object
// sharing its geometry; names are compared exactly, letter case included.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TGeometry;

class TFindLinesForLayerName : public TTool {
    PLUVO_CLASS(TFindLinesForLayerName, TTool)
public:
    // Output: the entity set by the caller, or a new line layer when none
    // is set; any other Output leaves the run without work.
    void DoIt() override;
    // 0 LayerName, every later number NotLayerName.
    QString NumberToPropertyName(int number) override;

    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    QString NotLayerName() const { return m_notLayerName; }
    void SetNotLayerName(const QString &v) { m_notLayerName = v; }

    // Whether the map objects sharing the geometry put it in a wanted layer
    // and in no unwanted one.
    static bool BelongsTo(const TGeometry *geometry, const QStringList &wanted, const QStringList &unwanted);

private:
    QString m_layerName;
    QString m_notLayerName;
    ChildField<TEntity> m_made;
};

} // namespace pluvo
