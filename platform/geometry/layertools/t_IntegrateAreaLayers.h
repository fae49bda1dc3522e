#pragma once

// TIntegrateAreaLayers: merges two area layers into one. The border lines
// of both layers are copied into one line layer, areas are built from them
// anew, and each new area becomes the geometry of a copy of the map object
// of Areas2 that covers it, else of the one of Areas1; new areas covered by
// neither layer give nothing.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TCreateAreasFromLinesTool;

class TIntegrateAreaLayers : public TTool {
    PLUVO_CLASS(TIntegrateAreaLayers, TTool)
public:
    // Missing or empty layers are reported with Comment as the prefix.
    void DoIt() override;
    // The steps of a run.
    void Process();
    void FindLines();
    void MakeAreas();

    TEntity *Areas1() const { return m_areas1; }
    void SetAreas1(TEntity *v) { m_areas1 = v; }
    TEntity *Areas2() const { return m_areas2; }
    void SetAreas2(TEntity *v) { m_areas2 = v; }
    TEntity *Lines1() const { return m_lines1; }
    void SetLines1(TEntity *v) { m_lines1 = v; }
    TEntity *Lines2() const { return m_lines2; }
    void SetLines2(TEntity *v) { m_lines2 = v; }
    bool CHangeGeometryOnly() const { return m_changeGeometryOnly; }
    void SetCHangeGeometryOnly(bool v) { m_changeGeometryOnly = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

    // Working values: whether the lines are taken from the areas, the line
    // layer the areas are built from (one set by the caller is used as it
    // is), and the new areas.
    bool NoLines() const { return m_noLines; }
    void SetNoLines(bool v) { m_noLines = v; }
    TEntity *Lines() const { return m_lines; }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *Areas() const;

private:
    WeakRef<TEntity> m_areas1;
    WeakRef<TEntity> m_areas2;
    WeakRef<TEntity> m_lines1;
    WeakRef<TEntity> m_lines2;
    bool m_changeGeometryOnly = false;
    QString m_comment;
    bool m_noLines = false;
    // The caller's line layer, or the one FindLines makes (held below).
    WeakRef<TEntity> m_lines;
    ChildField<TEntity> m_madeLines;
    ChildField<TOwnerEntity> m_made;
    ChildField<TRectEntityQTree> m_tree1;
    ChildField<TRectEntityQTree> m_tree2;
    ChildField<TCreateAreasFromLinesTool> m_builder;
};

} // namespace pluvo
