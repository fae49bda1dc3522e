#pragma once

// Areas that should exist but do not. Main mode: the lines of a line layer
// are closed into areas, and every closed area without an area of the area
// layer at its label point is reported (optionally only those a reference
// layer has, or only small ones). Comparison mode: two area layers are
// compared both ways by label points.

#include "gis/forest-editing/checks/t_CheckTool.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

class TAreaElement;

class TCHeckAreaExists : public TCheckTool {
    PLUVO_CLASS(TCHeckAreaExists, TCheckTool)
public:
    void DoIt() override;
    QString GetErrorMsg() override;

    void PrepareQTree();
    void MakeNewAreas();
    void ProcessArea(TAreaElement *area);
    void ProcessCompare(bool fromReference);
    void ProcessCompareArea(TAreaElement *area, TRectEntityQTree *tree);

    TElement *Areas() const { return m_areas.get(); }
    void SetAreas(TElement *v) { m_areas = v; }
    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }
    TElement *RefAreas() const { return m_refAreas.get(); }
    void SetRefAreas(TElement *v) { m_refAreas = v; }
    TRectEntityQTree *RefQT() const { return m_refQT.get(); }
    void SetRefQT(TRectEntityQTree *tree) { m_refQT.replace(*this, tree); }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    void SetLevelQT(TRectEntityQTree *tree) { m_levelQT.replace(*this, tree); }
    TAreaString *NewAreas() const { return m_newAreas.get(); }
    void SetNewAreas(TAreaString *list) { m_newAreas.replace(*this, list); }
    // The carrier "G_E" of the area under test; made on first use.
    TGeometryElement *GE();
    double MaxArea() const { return m_maxArea; }
    void SetMaxArea(double v) { m_maxArea = v; }
    bool RefCompareOnly() const { return m_refCompareOnly; }
    void SetRefCompareOnly(bool v) { m_refCompareOnly = v; }
    TFindRectEntityInQTreeByXY *QTFinder();

private:
    // The element of the tree whose geometry holds the area's label point.
    TElement *findAt(TRectEntityQTree *tree, const TAreaElement *area);
    // An element of the tree holds the area's label point and is the area
    // itself: its part there has the area's size.
    static bool coveredAt(TRectEntityQTree *tree, const TAreaElement *area);

    WeakRef<TElement> m_areas;
    WeakRef<TElement> m_lines;
    WeakRef<TElement> m_refAreas;
    ChildField<TRectEntityQTree> m_refQT;
    ChildField<TRectEntityQTree> m_levelQT;
    ChildField<TAreaString> m_newAreas;
    double m_maxArea = 0.0;
    bool m_refCompareOnly = false;
    QString m_prefix;
    ChildField<TFindRectEntityInQTreeByXY> m_finder;
};

} // namespace pluvo
