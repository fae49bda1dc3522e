#pragma once

// Tools that combine two area geometries into one, answered in Output.
// Of the three operations only the union of two areas bordered by shared
// polylines is carried out: their common border lines drop out and the
// remaining lines are built into one area again. Every failure is an Error
// value with Output empty; the tools never raise.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_Geometry.h"

namespace pluvo {

// The reasons a geometry tool gives in Error.
enum GeometryToolError : int {
    gte_Done = 0,
    // Parameters not usable: not both areas, or a class that is neither a
    // plain area nor an area of border lines.
    gte_BadParameters = 1,
    gte_MissingGeometry = 2,
    gte_DifferentClasses = 3,
    gte_NoSharedLine = 4,
    // The united lines gave no area at the first geometry's reference
    // point: nothing to answer, so no success either.
    gte_NoResult = 5,
    gte_NotAvailable = 6,
    // The tool that builds areas from lines is not available.
    gte_NoAreaBuilder = 7,
};

class TGeometryTool : public TTool {
    PLUVO_CLASS(TGeometryTool, TTool)
public:
    TGeometry *Geometry1() const { return m_geometry1.get(); }
    void SetGeometry1(TGeometry *g) { m_geometry1 = g; }
    TGeometry *Geometry2() const { return m_geometry2.get(); }
    void SetGeometry2(TGeometry *g) { m_geometry2 = g; }

    // 1 Geometry1, 2 Geometry2; every other number none.
    QString NumberToPropertyName(int number) override;
    // Whether the parameters suit the operation; sets Error. The base
    // refuses everything with Error 1.
    virtual bool CHeckParameters();

    // The result is the tool's child until the next run: setting frees the
    // one before (only detached while another holder keeps it).
    void SetOutput(TElement *output) override;
    TElement *Output() const override { return m_result.get(); }

private:
    WeakRef<TGeometry> m_geometry1;
    WeakRef<TGeometry> m_geometry2;
    ChildField<TElement> m_result;
};

class TGeometryUnion : public TGeometryTool {
    PLUVO_CLASS(TGeometryUnion, TGeometryTool)
public:
    void DoIt() override;
    // Both areas, Geometry1 exactly a plain area or exactly an area of
    // border lines and Geometry2 of the very same class.
    bool CHeckParameters() override;
    // Two plain areas: not available (Error 6).
    void AreaUnion();
    // Two areas of border lines: the lines met once rebuilt into an area.
    void PolyLineAreaUnion();
};

class TGeometryDifference : public TGeometryTool {
    PLUVO_CLASS(TGeometryDifference, TGeometryTool)
public:
    // Not available: Error 6, Output empty.
    void DoIt() override;
    bool CHeckParameters() override { return false; }
};

class TGeometryIntersection : public TGeometryTool {
    PLUVO_CLASS(TGeometryIntersection, TGeometryTool)
public:
    // Not available: Error 6, Output empty.
    void DoIt() override;
    bool CHeckParameters() override { return false; }
};

} // namespace pluvo
