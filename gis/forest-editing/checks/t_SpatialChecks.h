#pragma once

// The spatial checks test the geometry of one map element at a time: the
// angles at the vertices of lines and area rings, segment lengths, lines
// lying on earlier lines, the label point of an area lying inside it, and
// points too close to each other or to the lines of the map. Every failure
// has a position, which the error element keeps, so that several failures
// on one geometry stay apart.

#include "gis/forest-editing/checks/t_CheckTool.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TPolyElement;

// A check that records where (X, Y) and of what kind (State, 0 none) its
// last failure was.
class TCheckSpaceEntity : public TCheckTool {
    PLUVO_CLASS(TCheckSpaceEntity, TCheckTool)
public:
    void Reset() override;
    TErrorGeometryElement *CreateErrorElement() override;
    // As the base, and the element must lie exactly at X, Y.
    bool CHeckErrorElement(TErrorGeometryElement *element, bool &skipKnown) override;
    // "[" X "," Y "]".
    virtual QString GetPositionText();
    // " sour:" and the position after a failure, else empty: the failure
    // text of the checks that measure no value of their own.
    QString PositionMsg();

    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    int State() const { return m_state; }
    void SetState(int v) { m_state = v; }

protected:
    // The common ending of a failure: state, position, Error, the error
    // element; answers false.
    bool Fail(int state, double x, double y);

    double m_x = 0.0;
    double m_y = 0.0;
    int m_state = 0;
};

// A check of one measured Value against a range [MinValue, MaxValue]
// (OutSide: the range is forbidden). Its error elements are named with
// the value.
class TCheckSpaceEntitySingleValue : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheckSpaceEntitySingleValue, TCheckSpaceEntity)
public:
    TErrorGeometryElement *CreateErrorElement() override;
    // 1 below the minimum, 2 above the maximum, 3 inside the forbidden
    // range, 0 fine.
    int GetValueState() const;

    double MinValue() const { return m_minValue; }
    void SetMinValue(double v) { m_minValue = v; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double v) { m_maxValue = v; }
    double Value() const { return m_value; }
    void SetValue(double v) { m_value = v; }
    bool OutSide() const { return m_outSide; }
    void SetOutSide(bool v) { m_outSide = v; }

protected:
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_value = 0.0;
    bool m_outSide = false;
};

// The angle at every vertex of lines and area rings.
class TCheckPolyAngle : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheckPolyAngle, TCheckSpaceEntitySingleValue)
public:
    int GetErrorNumber() override { return 5000 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;

private:
    // One vertex sequence; true when a vertex failed.
    bool checkSequence(const TPolyElement *poly, bool ring);
};

// The length of every segment (the closing edge of a ring is not one).
class TCheckPolyDistance : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheckPolyDistance, TCheckSpaceEntitySingleValue)
public:
    int GetErrorNumber() override { return 5010 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;
};

// A line against the lines this check tested before it: 3 no piece, 2 it
// lies on another line, 1 it was cut or shortened by the others.
class TCheckPolyLineOverlay : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheckPolyLineOverlay, TCheckSpaceEntitySingleValue)
public:
    TCheckPolyLineOverlay();
    ~TCheckPolyLineOverlay() override;
    int GetErrorNumber() override { return 5020 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;

    TQTreeTopLin *QTree() const { return m_qtree.get(); }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }

private:
    ChildField<TQTreeTopLin> m_qtree;
    double m_tolerance = 0.0;
};

// The label point of an area lies inside it (in no hole).
class TCheckAreaPointInside : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheckAreaPointInside, TCheckSpaceEntity)
public:
    int GetErrorNumber() override { return 6000 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;
};

// A point against the points this check tested before it: a pair closer
// than Tolerance is reported once, on the later point.
class TCheckPointPointDistance : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheckPointPointDistance, TCheckSpaceEntitySingleValue)
public:
    TCheckPointPointDistance();
    ~TCheckPointPointDistance() override;
    int GetErrorNumber() override { return 6020 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;

    TRectEntityQTree *QTree() const { return m_qtree.get(); }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }

private:
    ChildField<TRectEntityQTree> m_qtree;
    double m_tolerance = 0.0;
};

// A TopoL point against the lines of the map: too close to a line, or
// (InTolerance) not on any line.
class TCheckPointLineDistance : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheckPointLineDistance, TCheckSpaceEntitySingleValue)
public:
    TCheckPointLineDistance();
    ~TCheckPointLineDistance() override;
    int GetErrorNumber() override { return 6020 + m_state; }
    QString GetErrorMsg() override;
    bool RunCheck() override;

    TQTreeTopLin *QTree() const { return m_qtree.get(); }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool InTolerance() const { return m_inTolerance; }
    void SetInTolerance(bool v) { m_inTolerance = v; }
    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }
    TIntegerPropertyFilter *Filter();
    QString PropertyName() { return Filter()->PropertyName(); }
    void SetPropertyName(const QString &v) { Filter()->SetPropertyName(v); }
    QString ValuesString() { return Filter()->ValuesString(); }
    void SetValuesString(const QString &v) { Filter()->SetValuesString(v); }
    bool Exclude() { return Filter()->Exclude(); }
    void SetExclude(bool v) { Filter()->SetExclude(v); }

private:
    // Builds the tree of lines once; false when there are none to use.
    bool buildTree(TElement *point);

    ChildField<TQTreeTopLin> m_qtree;
    ChildField<TIntegerPropertyFilter> m_filter;
    WeakRef<TElement> m_lines;
    double m_tolerance = 0.0;
    bool m_inTolerance = false;
    bool m_treeTried = false;
};

} // namespace pluvo
