#pragma once

// TSelectAreasBorders: the line objects of a layer that border areas of an
// area layer. A line borders the areas that hold its geometry among their
// border lines (a hole stands for the area whose hole it is) and that a map
// object of the area layer holds. With Outer only lines bordering exactly
// one area of the layer are taken: the outer border of the layer, and
// slits that one area runs along on both sides.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TAreaElement;
class TGeometry;

class TSelectAreasBorders : public TTool {
    PLUVO_CLASS(TSelectAreasBorders, TTool)
public:
    // Missing or empty layers are reported with Comment as the prefix.
    void DoIt() override;

    TEntity *Lines() const { return m_lines; }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *Areas() const { return m_areas; }
    void SetAreas(TEntity *v) { m_areas = v; }
    bool Outer() const { return m_outer; }
    void SetOuter(bool v) { m_outer = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    // The Output, when it is an entity.
    TEntity *ResultLines() const { return dynamic_cast<TEntity *>(Output()); }

    // Whether the line geometry borders areas of the layer as the mode
    // asks.
    bool Borders(const TGeometry *line, const TEntity *areas) const;

private:
    WeakRef<TEntity> m_lines;
    WeakRef<TEntity> m_areas;
    bool m_outer = false;
    QString m_comment;
    ChildField<TOwnerEntity> m_made;
};

} // namespace pluvo
