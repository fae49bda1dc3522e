#pragma once

// Island areas: the outer borders of groups of reference areas, rebuilt as
// areas of their own. Lines between two reference areas and lines touching
// none are dropped; the lines left enclose the islands.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_Geometry.h"

namespace pluvo {

class TPolyLineElement;

class TCreateIslandAreas : public TTool {
    PLUVO_CLASS(TCreateIslandAreas, TTool)
public:
    // The islands become the Output, a string of areas named "1", "2", ...
    void DoIt() override;
    // Frees from the lines every line TestLine answers true for.
    void FreeInnerLines(TEntity *Lines);
    // True when the line borders no area of a reference element or two of
    // them: only lines with exactly one stay.
    bool TestLine(TPolyLineElement *aLine) const;

    QString RefAreaClassName() const { return m_refAreaClassName; }
    // An unknown class name leaves RefAreaClass empty.
    void SetRefAreaClassName(const QString &name);
    const ClassInfo *RefAreaClass() const { return m_refAreaClass; }
    bool ClearHoles() const { return m_clearHoles; }
    void SetClearHoles(bool v) { m_clearHoles = v; }

private:
    QString m_refAreaClassName;
    const ClassInfo *m_refAreaClass = nullptr;
    bool m_clearHoles = false;
    // The islands of the last run, the tool's own.
    ChildField<TAreaString> m_islands;
};

} // namespace pluvo
