#pragma once

// Writes a plan exchange file from plan elements in memory with Qt's own
// XML writer, independent of the program's exchange export: the unit, its
// compartments with every level below them, the attributes of each element
// named after the columns its level keeps in the plan store (read through
// the property "<name>_xml" where the element has one). Tests and the
// benchmark import what it writes; an optional hook writes pictures and
// map elements after an element's start tag.

#include <QString>

#include <functional>
#include <vector>

class QIODevice;
class QXmlStreamWriter;

namespace pluvo {

class TLHC;
class TObecnyLesniPrvek;
class TOddeleni;

namespace xmlimport::testing {

struct PlanFile {
    // The document type line names this DTD when set.
    QString dtdName;
    // Called after the start tag (and attributes) of every element; the
    // element's name in the document is given.
    std::function<void(QXmlStreamWriter &, const QString &element, const TObecnyLesniPrvek &)> afterStart;
    // Called before the unit's end tag: map elements of the unit.
    std::function<void(QXmlStreamWriter &)> beforeUnitEnd;
};

void writePlanFile(QIODevice &out, const TLHC &lhc, const std::vector<const TOddeleni *> &compartments,
                   const PlanFile &options = {});
// The same with compartments made one at a time (`make` answers the i-th of
// `count`, kept by the caller until the next call), for plans larger than
// memory should hold at once.
void writePlanFile(QIODevice &out, const TLHC &lhc, int count, const std::function<const TOddeleni *(int index)> &make,
                   const PlanFile &options = {});
bool writePlanFile(const QString &path, const TLHC &lhc, const std::vector<const TOddeleni *> &compartments,
                   const PlanFile &options = {});

// Geometry in the document's form: one vertex, a ring closed in the file
// (first vertex repeated), an area of an outer ring and holes. Internal
// coordinates are written as their national absolute values.
void writeVertex(QXmlStreamWriter &w, double x, double y);
void writeRing(QXmlStreamWriter &w, const std::vector<std::pair<double, double>> &ring);
void writeArea(QXmlStreamWriter &w, const std::vector<std::vector<std::pair<double, double>>> &rings);

} // namespace xmlimport::testing
} // namespace pluvo
