#pragma once

// Shared pieces of the area tests: the classes registered once and the
// area run over a layer of lines.

#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/geometry/topology/tests/TopologyTestSupport.h"

namespace pluvo::test {

inline void registerAreaClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerTopologyClasses();
    InitJoiningModule();
    InitAreasModule();
}

// The areas built from the layer's lines by the area step alone (the lines
// are clean).
class AreaRun {
public:
    explicit AreaRun(TEntity *lines)
    {
        m_tool.SetInput(lines);
        m_tool.DoIt();
    }
    TAreaString *areas() const { return dynamic_cast<TAreaString *>(m_tool.Output()); }
    int count() const { return areas() ? areas()->GetCount() : 0; }
    TAreaElement *area(int i) const { return static_cast<TAreaElement *>(areas()->Get(i)); }
    double totalArea() const
    {
        double sum = 0;
        for (int i = 0; i < count(); ++i)
            sum += area(i)->GetArea();
        return sum;
    }
    int holeCount() const
    {
        int n = 0;
        for (int i = 0; i < count(); ++i)
            area(i)->ForEachHole([&](TAreaElement *) { ++n; });
        return n;
    }

private:
    TAreasFromClearLines m_tool;
};

// With the program's world, whose message loop delivers the pieces that
// cleaning cuts off the lines.
class AreaTest : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        GeometryWorldTest::SetUp();
        registerAreaClasses();
    }
};

} // namespace pluvo::test
