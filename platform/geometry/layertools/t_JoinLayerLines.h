#pragma once

// Repairing the line network of a layer: lines that meet end to end at a
// node of exactly two lines are merged into one.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TNode;

// Merges pairs of plain polylines held directly by the Input entity at
// every node of exactly two lines; a line closed on itself is left as it
// is.
class TJoinSimpleLines : public TTool {
    PLUVO_CLASS(TJoinSimpleLines, TTool)
public:
    void DoIt() override;

private:
    // Joins the two lines of a node of two lines of the layer.
    void joinTwoAt(TNode &node, TEntity &input);
};

// The same for TopoL line objects: their layer memberships, kinds and area
// borders are carried along, and lines that differ in kind or precision,
// or both carry a symbol, are not joined.
class TJoinTopolLines : public TTool {
    PLUVO_CLASS(TJoinTopolLines, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    TEntity *RefLines() const { return m_refLines; }
    void SetRefLines(TEntity *e) { m_refLines = e; }
    bool JoinRefLines() const { return m_joinRefLines; }
    void SetJoinRefLines(bool v) { m_joinRefLines = v; }
    bool IgnorePresnost() const { return m_ignorePresnost; }
    void SetIgnorePresnost(bool v) { m_ignorePresnost = v; }
    bool SameDirection() const { return m_sameDirection; }
    void SetSameDirection(bool v) { m_sameDirection = v; }
    // The first letter: "D" sets SameDirection, "P" IgnorePresnost.
    void SetNextSwitch(const QString &letters);
    // The lines of the run; made on first use.
    TGeometryElementCollection *Lines();

private:
    // One node of two branches; false when the lines stay as they are.
    bool joinAt(TNode *node, const ClassInfo &lineClass, TEntity *layers);

    WeakRef<TEntity> m_refLines;
    bool m_joinRefLines = false;
    bool m_ignorePresnost = false;
    bool m_sameDirection = false;
    ChildField<TGeometryElementCollection> m_lines;
    ChildField<TOwnerEntity> m_solved;
    ChildField<TOwnerEntity> m_tl1s;
    ChildField<TOwnerEntity> m_tl2s;
};

} // namespace pluvo
