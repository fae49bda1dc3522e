#pragma once

// Three small tools that scripts and other tools run by class name over a
// quadtree: filling it from an entity, finding the element at a point, and
// asking whether anything lies over a rectangle.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

// Fills the quadtree in Output (a new one named "REQT", kept by the tool,
// when none is set) with every valid rect entity of the Input entity,
// reporting progress.
class TAddEntityToQTree : public TTool {
    PLUVO_CLASS(TAddEntityToQTree, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    ChildField<TRectEntityQTree> m_made;
};

// The first element of the Input quadtree hit at (X, Y) within Tolerance
// becomes the Output (none when nothing is). Every leaf the tolerance
// square touches is searched, so an element held only by the leaf beside
// the point's own is found too.
class TFindRectEntityInQTreeByXY : public TTool {
    PLUVO_CLASS(TFindRectEntityInQTreeByXY, TTool)
public:
    void DoIt() override;

    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_tolerance = 0.0;
};

// Result "true" or "false": whether the Input quadtree holds an element
// over the box of REntity. Without a tree or a box the Result stays.
class TQTreeHasElementOverRectangle : public TResultTool {
    PLUVO_CLASS(TQTreeHasElementOverRectangle, TResultTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // A rect entity; anything else clears it.
    TRectEntity *REntity() const { return m_rEntity; }
    void SetREntity(TRectEntity *entity) { m_rEntity = entity; }

private:
    WeakRef<TRectEntity> m_rEntity;
};

// A new quadtree named `name` holding the rect entities of a layer (filled
// without progress); the caller owns it.
TRectEntityQTree *BuildLevelQTree(TElement *level, const QString &name = QStringLiteral("LEVEL QT"));

} // namespace pluvo
