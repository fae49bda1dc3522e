#pragma once

// Checks of a line layer against an area layer of the forest map, whose
// areas are bordered by the shared lines: every line lies inside an area or
// borders one (or, Inside, lies in none), every border line is in the line
// layer, no line has one area on both sides or more than two areas around
// it, and every area's border closes.

#include "gis/forest-editing/checks/t_SpatialChecks.h"

namespace pluvo {

class TAreaElement;
class TPolyLineElement;

class TCheck_LIN_ARE : public TCheckTool {
    PLUVO_CLASS(TCheck_LIN_ARE, TCheckTool)
public:
    void DoIt() override;
    void PrepareQTree();
    void ProcessLine();

    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }
    TElement *Areas() const { return m_areas.get(); }
    void SetAreas(TElement *v) { m_areas = v; }
    bool Inside() const { return m_inside; }
    void SetInside(bool v) { m_inside = v; }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    void SetLevelQT(TRectEntityQTree *tree) { m_levelQT.replace(*this, tree); }

private:
    WeakRef<TElement> m_lines;
    WeakRef<TElement> m_areas;
    bool m_inside = false;
    ChildField<TRectEntityQTree> m_levelQT;
};

// The border lines of the areas (each once) that are not lines of the
// line layer. The family below tests the same border lines otherwise.
class TCheck_ARE_LIN_LostLines : public TCheckTool {
    PLUVO_CLASS(TCheck_ARE_LIN_LostLines, TCheckTool)
public:
    void DoIt() override;
    // One border line; a failure carries it and adds its error element.
    virtual void ProcessLine(TPolyLineElement *line);

    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }
    TElement *Areas() const { return m_areas.get(); }
    void SetAreas(TElement *v) { m_areas = v; }

protected:
    // The owners of the line that are areas of the area layer, each hole
    // taken as its owner area when asked, in owner order.
    std::vector<TAreaElement *> layerAreasAround(TPolyLineElement *line, bool holesAsOwners) const;
    void failLine(TPolyLineElement *line);

    WeakRef<TElement> m_lines;
    WeakRef<TElement> m_areas;
    ChildField<TOwnerEntity> m_borderLines;
};

// A border line with the same area on both sides.
class TCheck_ARE_LIN_SameAre : public TCheck_ARE_LIN_LostLines {
    PLUVO_CLASS(TCheck_ARE_LIN_SameAre, TCheck_ARE_LIN_LostLines)
public:
    void ProcessLine(TPolyLineElement *line) override;
};

// A border line with more than two areas of the layer around it.
class TCheck_ARE_LIN_TooManyAres : public TCheck_ARE_LIN_LostLines {
    PLUVO_CLASS(TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_LostLines)
public:
    void ProcessLine(TPolyLineElement *line) override;
};

// Line-bordered areas whose border lines do not meet end to start; every
// gap is reported at its place.
class TCheck_ARE_LIN_OpenShape : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheck_ARE_LIN_OpenShape, TCheckSpaceEntity)
public:
    void DoIt() override;
    virtual void ProcessArea(TAreaElement *area);

    TElement *Areas() const { return m_areas.get(); }
    void SetAreas(TElement *v) { m_areas = v; }

private:
    WeakRef<TElement> m_areas;
};

} // namespace pluvo
