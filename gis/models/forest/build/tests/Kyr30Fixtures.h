#pragma once

// Model files of the map module's version 3.0, written record by record in
// the model-file form: each map object is a property object of an old
// class ("TTopolAreaProps" …) with its kind, colour, symbol and accuracy,
// and a geometry whose property "TopolProps" refers to it, its vertices as
// children. The root "DATA" lists the property objects and the
// geometries.

#include "platform/geometry/plane/e_Coordinate.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pluvo::buildtest {

struct Kyr30Object {
    QString propsClass;    // "TTopolAreaProps", any letter case
    QString geometryClass; // "TAreaElement", "TPolyLineElement"
    int druh = 0, barva = 0, znacka = 0, presnost = 0;
    std::vector<TDoubleCoord> vertices;
};

QByteArray Kyr30ModelFile(const std::vector<Kyr30Object> &objects);
// A small file of each old class, for tests and fuzz seeds.
std::vector<Kyr30Object> Kyr30SampleObjects();

} // namespace pluvo::buildtest
