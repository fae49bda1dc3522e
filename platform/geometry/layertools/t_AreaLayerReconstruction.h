#pragma once

// TAreaLayerReconstruction: rebuilds the areas of an area layer from its
// border lines. The lines are cleaned (invalid lines, noding, duplicates),
// areas are built from them anew, and every area of the layer's map
// objects is replaced by the new area at its reference point.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreaElement;
class TAreasFromClearLines;
class TGeometryElement;
class TMultiAreaElement;

class TAreaLayerReconstruction : public TTool {
    PLUVO_CLASS(TAreaLayerReconstruction, TTool)
public:
    // Missing or empty layers are reported; otherwise both steps run.
    void DoIt() override;
    // The steps; both answer true.
    bool ReconstructLines();
    bool ReconstructAreas();

    TEntity *Lines() const { return m_lines; }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *Areas() const { return m_areas; }
    void SetAreas(TEntity *v) { m_areas = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

private:
    // Replaces one old area of the object by the new area at its reference
    // point (a part of the multi-area when one is given); answers whether
    // a new area was there.
    bool replaceArea(TGeometryElement *object, TAreaElement *old, TMultiAreaElement *multi);

    WeakRef<TEntity> m_lines;
    WeakRef<TEntity> m_areas;
    QString m_comment;
    ChildField<TAreasFromClearLines> m_builder;
    ChildField<TRectEntityQTree> m_tree;
};

} // namespace pluvo
