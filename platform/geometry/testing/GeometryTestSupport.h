#pragma once

// Shared pieces of the geometry tests: class registration, lines made from
// point lists, and readable texts in failure messages.

#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace pluvo {
inline void PrintTo(const TDoubleCoord &p, std::ostream *os)
{
    *os << '(' << p.X << ", " << p.Y << ')';
}
inline void PrintTo(const TDoubleRect &r, std::ostream *os)
{
    *os << '(' << r.MinX << ", " << r.MinY << ")-(" << r.MaxX << ", " << r.MaxY << ')';
}
} // namespace pluvo

namespace pluvo::test {

// The object model's and the geometry's classes, registered once.
void registerGeometryClasses();

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override { registerGeometryClasses(); }
};

// A new line of new vertices at the points, its box computed.
template <typename Line = TPolyLineElement> Line *makeLine(std::initializer_list<TDoubleCoord> points)
{
    auto *line = new Line;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

// A new area of new vertices at the points, its box computed.
template <typename Area = TAreaElement> Area *makeArea(std::initializer_list<TDoubleCoord> points)
{
    return makeLine<Area>(points);
}

// A new polyline area walking the lines with the given origins, its box
// computed.
TPolyLineAreaElement *makeBorder(std::initializer_list<std::pair<TPolyLineElement *, bool>> lines);

std::vector<TDoubleCoord> pointsOf(const TPolyElement &line);
// The names of the entity's children, in order.
QStringList namesOf(const TEntity &entity);

// A world of the program's class (TWCSWorld) with its main tool, made
// through the main tool as start-up makes it, and a scripted host.
class GeometryWorldTest : public GeometryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Delivers everything that is waiting, including what handlers post.
    void pump();

    port::ScriptedHost host;
    TWorld *world = nullptr;
};

} // namespace pluvo::test

namespace pluvo::test {

// A layer holding one element of every geometry class with values in
// every stored property: lines sharing vertices (ends and a middle vertex),
// a multi-line whose parts are shared with the layer, rect elements and
// stroke-font texts. Owned by the caller.
TRectEntity *buildRichLayer();

// A layer of map objects over areas in every form: an object with a
// property list whose area has a hole, an object without geometry keeping
// a box of its own, a multi-area, two areas bordered by lines they share
// with each other and with a line layer (one of them with a line-bordered
// hole), a tree of named sub-layers and the coordinate-system library.
// Owned by the caller.
TRectEntity *buildAreaLayer();

// Compares two trees: classes, the text of every stored property, child
// lists, and sharing (an element met twice on one side must be met twice
// on the other, as the same element). Empty when equal, else the first
// difference.
QString compareGeometryTrees(const TElement *expected, const TElement *actual);

} // namespace pluvo::test
