/*
 * Runs the same bytes through the area reader and the line reader, and takes what either accepts
 * through one more writing and reading. The two passes are independent: a refusal in the first
 * still lets the second run. Both geometries are flattened to number lists for the comparison.
 */
#include "fuzz_MapWkb.h"

#include "gis/models/forest/central/MapWkb.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace pluvo;

namespace {

// Every vertex of the geometry's parts and holes, in order.
QList<double> coordinatesOf(TGeometry *g, bool area)
{
    QList<double> out;
    const auto walk = [&](const TPolyElement &p) {
        // The vertex count goes in front of each ring, so the same numbers split differently
        // between rings do not compare equal. A triangle gives 7 entries: 3 and its six
        // coordinates.
        out << double(p.CoordsCount());
        for (int i = 0; i < p.CoordsCount(); ++i)
            out << p.GetX(i) << p.GetY(i);
    };
    if (!area) {
        walk(*ElementAs<TPolyElement>(g));
        return out;
    }
    for (TAreaElement *a : AreaPartsOf(g)) {
        walk(*a);
        a->ForEachHole([&](TAreaElement *h) { walk(*h); });
    }
    return out;
}

} // namespace

int FuzzMapWkb(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool area : {true, false}) {
        QString error;
        std::unique_ptr<TGeometry> g(area ? mapwkb::areaFromWkb(bytes, &error)
                                          : mapwkb::lineFromWkb(bytes, &error));
        // Exactly one of the two must hold: a geometry with an error text fails the check, and so
        // does a refusal without one.
        test::FuzzCheck(bool(g) != !error.isEmpty(), "a geometry or a reason");
        if (!g)
            continue;
        const QByteArray again =
            QByteArray::fromHex(area ? mapwkb::areaHex(g.get()) : mapwkb::lineHex(g.get()));
        if (again.isEmpty())
            continue; // a ring of fewer than three vertices is not written
        std::unique_ptr<TGeometry> back(area ? mapwkb::areaFromWkb(again, &error)
                                             : mapwkb::lineFromWkb(again, &error));
        test::FuzzCheck(back != nullptr, "what is written reads back");
        // NaN coordinates compare unequal; the walk is compared bit for bit.
        const QList<double> a = coordinatesOf(g.get(), area), b = coordinatesOf(back.get(), area);
        // The sizes are compared first because std::equal, given only the start of b, would run
        // past its end if b were shorter.
        test::FuzzCheck(a.size() == b.size() &&
                            std::equal(a.begin(), a.end(), b.begin(),
                                       [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }),
                        "the same vertices");
    }
    return 0;
}
