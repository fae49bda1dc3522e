#pragma once

// Map geometries as the well-known binary of spatial databases: areas as
// multipolygons (each part's ring with its holes), lines as multilines,
// written as the extended form that carries the coordinate system's number
// (the text a PostGIS geometry column reads), read from the plain or the
// extended form in either byte order. Coordinates go as they are, every
// double bit for bit. A ring is written closed (its first vertex again at
// the end) and read back without that closing vertex, so a map's ring
// comes back with the vertices it had.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pluvo {
class TGeometry;
}

namespace pluvo::mapwkb {

inline constexpr int kKrovak = 5514;

// The area parts of the geometry (see AreaPartsOf) as a multipolygon in
// hexadecimal text; empty when it has no part of three vertices.
QByteArray areaHex(TGeometry *geometry, int srid = kKrovak);
// The line's vertex walk as a multiline of one line; empty below two
// vertices.
QByteArray lineHex(TGeometry *geometry, int srid = kKrovak);

// A polygon or multipolygon: one area (TAreaElement, holes as its holes)
// or several (TMultiAreaElement). None, with the reason in `error`, for
// bytes that are no such geometry or end inside one. A third or fourth
// coordinate is dropped. The caller owns the answer.
TGeometry *areaFromWkb(QByteArrayView wkb, QString *error);
// A line or multiline: one TPolyLineElement per line, several as a
// TMultiPolyLineElement.
TGeometry *lineFromWkb(QByteArrayView wkb, QString *error);

} // namespace pluvo::mapwkb
