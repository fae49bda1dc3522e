#pragma once

// The object walkers: small recursors that visit the lines, the areas or
// the leaves of a line-end cell tree below their Input, one after another
// over the same data. They show the hourglass while they run and report
// progress by their own count.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/spatial/e_SpaceRect.h"

namespace pluvo {

class TAreaElement;
class TPolyLineElement;

class TProchazecObjektu : public TRecursor {
    PLUVO_CLASS(TProchazecObjektu, TRecursor)
public:
    // The walk, with the hourglass shown until it ends (also by an error).
    void DoIt() override;

    void SetGaugeCaption(const QString &text) { SetProgressText(text); }
    void SetProtocol(const QString &) {}

    // Progress: the value (or the maximum) is set and the window message
    // loop runs. The reporting interval is kept; every call reports.
    void GaugeSet(int value);
    void GaugeMaxValue(int value);
    void GaugeSetModulo(int modulo) { m_modulo = modulo; }
    int GaugeModulo() const { return m_modulo; }
    void GaugeShow() {}
    void GaugeHide() {}

    // The plain walk without the hourglass, for walkers run inside another
    // walker's run.
    void walk() { TRecursor::DoIt(); }

private:
    int m_modulo = 1;
};

// Visits the polylines below the Input, descending into every entity that
// is not a polyline.
class TProchazecLinii : public TProchazecObjektu {
    PLUVO_CLASS(TProchazecLinii, TProchazecObjektu)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    // One line met by the walk (after it was counted).
    virtual void ProcessLine(TPolyLineElement *) {}

    int LinesCount() const { return m_count; }
    void SetLinesCount(int n) { m_count = n; }

private:
    int m_count = 0;
};

// Visits the areas below the Input, their holes included.
class TProchazecPloch : public TProchazecObjektu {
    PLUVO_CLASS(TProchazecPloch, TProchazecObjektu)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    // A single area is entered only for its holes (its children are its
    // vertices or border lines); the parts of a multi-area are entered.
    void GoInside(TElement *element) override;
    virtual void ProcessArea(TAreaElement *) {}

    int AreasCount() const { return m_count; }
    void SetAreasCount(int n) { m_count = n; }

private:
    int m_count = 0;
};

// Counts the lines and clears their done marks.
class TOznacLinie : public TProchazecLinii {
    PLUVO_CLASS(TOznacLinie, TProchazecLinii)
public:
    void ProcessLine(TPolyLineElement *line) override;
};

// Counts the areas and clears their done marks.
class TOznacPlochy : public TProchazecPloch {
    PLUVO_CLASS(TOznacPlochy, TProchazecPloch)
public:
    void ProcessArea(TAreaElement *area) override;
};

// A line walk that first clears every done mark below the Input and, over
// more than 100 lines, shows progress titled with the tool's name.
class TProchazecLiniiGauge : public TProchazecLinii {
    PLUVO_CLASS(TProchazecLiniiGauge, TProchazecLinii)
public:
    void DoIt() override;
};

// The same for areas.
class TProchazecPlochGauge : public TProchazecPloch {
    PLUVO_CLASS(TProchazecPlochGauge, TProchazecPloch)
public:
    void DoIt() override;
};

// The line finder: collects each line over the rectangle (every line while
// the rectangle is all zeros) once into its Output, a new line string of
// its own when none is set.
class THledacLinii : public TProchazecLiniiGauge {
    PLUVO_CLASS(THledacLinii, TProchazecLiniiGauge)
public:
    void DoIt() override;
    void ProcessLine(TPolyLineElement *line) override;
    void SetRect(double minX, double minY, double maxX, double maxY) { m_rect = {minX, minY, maxX, maxY}; }
    const TDoubleRect &Rect() const { return m_rect; }

private:
    ChildField<TGeometryString> m_made;
    TDoubleRect m_rect{0, 0, 0, 0};
};

// The area finder: the same for areas, holes only with IncludeHoles.
class THledacPloch : public TProchazecPlochGauge {
    PLUVO_CLASS(THledacPloch, TProchazecPlochGauge)
public:
    void DoIt() override;
    void ProcessArea(TAreaElement *area) override;
    void SetRect(double minX, double minY, double maxX, double maxY) { m_rect = {minX, minY, maxX, maxY}; }
    bool IncludeHoles() const { return m_includeHoles; }
    void SetIncludeHoles(bool on) { m_includeHoles = on; }

private:
    ChildField<TGeometryString> m_made;
    TDoubleRect m_rect{0, 0, 0, 0};
    bool m_includeHoles = false;
};

// Builds a line-end cell tree named "QTREE" over the region (the Input, or
// the first parameter) from the Input's lines, met as the line walk meets
// them, each once; the tree becomes the Output. The lines are indexed all
// at once (TSpaceLineBegEndCell::AddLines).
class TReadLinesIntoQTree : public TProchazecLiniiGauge {
    PLUVO_CLASS(TReadLinesIntoQTree, TProchazecLiniiGauge)
public:
    void DoIt() override;
    // The leaves keep their line ends by reference, without lists: for a
    // run that only makes the nodes from them (TPutLinesIntoNodes reads
    // either).
    bool EndsByReference() const { return m_endsByReference; }
    void SetEndsByReference(bool on) { m_endsByReference = on; }
    // The tree of the last run; the tool holds it until it is freed or
    // runs again.
    TSpaceLineBegEndCell *Tree() const { return m_tree.get(); }

private:
    ChildField<TSpaceLineBegEndCell> m_tree;
    bool m_endsByReference = false;
};

// Visits the leaves of a line-end cell tree.
class TProchazecListuQTree : public TProchazecObjektu {
    PLUVO_CLASS(TProchazecListuQTree, TProchazecObjektu)
public:
    void DoIt() override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    // One leaf (after it was counted).
    virtual void ProcessLeaf(TSpaceLineBegEndCell *) {}

    int LeavesCount() const { return m_leaves; }
    // The count reset and the walk, without the hourglass.
    void runWalk();

private:
    int m_leaves = 0;
};

// A leaf walk with progress over more than 100 leaves.
class TProchazecListuQTreeGauge : public TProchazecListuQTree {
    PLUVO_CLASS(TProchazecListuQTreeGauge, TProchazecListuQTree)
public:
    void DoIt() override;
    void Process(TElement *element) override;
};

} // namespace pluvo
