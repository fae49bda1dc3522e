#pragma once

// What a plain TopoL line made of a drawn stroke carries, for tests that
// compare the lines two roads make: its vertices, the box, reference point
// and angle of its polyline, and its codes.

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <ostream>
#include <vector>

namespace pluvo::test {

struct PlainLineFacts {
    std::vector<TDoubleCoord> vertices;
    TDoubleRect box;
    double refX = 0, refY = 0, angle = 0;
    int druh = 0, barva = 0, znacka = 0;
    bool operator==(const PlainLineFacts &) const = default;
};

inline void PrintTo(const PlainLineFacts &f, std::ostream *os)
{
    *os << "{" << f.vertices.size() << " vertices from (" << (f.vertices.empty() ? 0 : f.vertices[0].X) << ", "
        << (f.vertices.empty() ? 0 : f.vertices[0].Y) << "), box " << f.box.MinX << ' ' << f.box.MinY << ' '
        << f.box.MaxX << ' ' << f.box.MaxY << ", ref " << f.refX << ' ' << f.refY << ", angle " << f.angle
        << ", codes " << f.druh << '/' << f.barva << '/' << f.znacka << "}";
}

// The facts of every child of `lines` that is a TopoL line of a polyline;
// other children give empty facts.
inline std::vector<PlainLineFacts> PlainLineFactsOf(const TEntity &lines)
{
    std::vector<PlainLineFacts> all;
    for (TElement *e : lines.Children()) {
        PlainLineFacts f;
        auto *object = dynamic_cast<TTopolLineElement *>(e);
        auto *g = object ? dynamic_cast<TPolyLineElement *>(object->Geometry()) : nullptr;
        if (g) {
            for (int i = 0; i < g->CoordsCount(); ++i)
                f.vertices.push_back({g->GetX(i), g->GetY(i)});
            f.box = g->GetRect()->DoubleRect();
            f.refX = g->AbsRefX();
            f.refY = g->AbsRefY();
            f.angle = g->Angle();
            f.druh = object->Druh();
            f.barva = object->Barva();
            f.znacka = object->Znacka();
        }
        all.push_back(f);
    }
    return all;
}

} // namespace pluvo::test
