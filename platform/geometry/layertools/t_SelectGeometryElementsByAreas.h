#pragma once

// TSelectGeometryElementsByAreas: the map objects of the Input layer that
// lie in or meet an area of the Areas layer go into ResultElements, each
// once. Areas and lines are tested by their full relation to the area, or,
// with StrictlyInside, by their reference points; points and texts always
// by their reference points.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreaElement;
class TGeometry;
class TSpatialAnalysisTool;

class TSelectGeometryElementsByAreas : public TTool {
    PLUVO_CLASS(TSelectGeometryElementsByAreas, TTool)
public:
    void DoIt() override;
    // 0 Areas, 1 Output, 2 StrictlyInside.
    QString NumberToPropertyName(int number) override;

    TEntity *Areas() const { return m_areas; }
    void SetAreas(TEntity *v) { m_areas = v; }
    bool StrictlyInside() const { return m_strictlyInside; }
    void SetStrictlyInside(bool v) { m_strictlyInside = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TEntity *ResultElements() const { return dynamic_cast<TEntity *>(Output()); }
    // The quadtree of the filtering areas, "Filter QT", kept until the
    // next run.
    TRectEntityQTree *FilterQT() const { return m_filterTree.get(); }

    // Whether the geometry is selected by the area.
    bool Selects(const TAreaElement *area, const TGeometry *geometry, TSpatialAnalysisTool &relations) const;

private:
    WeakRef<TEntity> m_areas;
    bool m_strictlyInside = false;
    QString m_comment;
    ChildField<TOwnerEntity> m_made;
    ChildField<TRectEntityQTree> m_filterTree;
};

} // namespace pluvo
