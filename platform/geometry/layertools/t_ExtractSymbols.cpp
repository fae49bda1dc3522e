/*
 * Scans the Input's children for TopoL line objects with a positive Symbol and adds one new point
 * object to the Output for each. Position, angle, Barva and symbol number come from the line,
 * while Druh comes from Group. Both object classes and their special properties are reached by
 * name, so those names must match the registered ones.
 */
#include "platform/geometry/layertools/t_ExtractSymbols.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TExtractSymbolsFromLines, TTool, "t_ExtractSymbols")

void TExtractSymbolsFromLines::declareProperties(PropertyTable<TExtractSymbolsFromLines> &t)
{
    t.add("Group", &Self::Group, &Self::SetGroup);
}

void TExtractSymbolsFromLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    // The TopoL object classes belong to the exchange formats: they are
    // found by name in the registry, and without them there is nothing to
    // read or make.
    const ClassInfo *lineClass = GetRegisteredClass(QStringLiteral("TTopolLineElement"));
    // Lines are only read, so just the point class needs a create function.
    const ClassInfo *pointClass = GetRegisteredClass(QStringLiteral("TTopolPointElement"));
    if (!lineClass || !pointClass || !pointClass->create)
        return;
    if (!Output()) {
        auto *points = new TPointCollection;
        m_made.replace(*this, points);
        SetOutput(points);
    }
    auto *output = dynamic_cast<TEntity *>(Output());
    if (!output)
        return;
    for (TElement *e : input->Children()) {
        auto *line = dynamic_cast<TGeometryElement *>(e);
        // Classes derived from the line class pass this test too.
        if (!line || !line->InheritsFrom(*lineClass))
            continue;
        const int symbol = line->GetPropertyIntByName(QStringLiteral("Symbol"));
        if (symbol <= 0)
            continue;
        TElement *made = pointClass->create();
        auto *point = dynamic_cast<TGeometryElement *>(made);
        // Nothing owns the new element yet, so it is deleted here before the run ends.
        if (!point) {
            delete made;
            return;
        }
        auto *geometry = new TPointElement;
        geometry->SetMinX(line->AbsRefX());
        geometry->SetMinY(line->AbsRefY());
        point->SetGeometry(geometry);
        // Angles are in radians: a line at angle 0 gives a point at about 1.571.
        point->SetAngle(line->Angle() + std::numbers::pi / 2);
        point->SetPropertyIntByName(QStringLiteral("Barva"),
                                    line->GetPropertyIntByName(QStringLiteral("Barva")));
        point->SetPropertyIntByName(QStringLiteral("Znacka"), symbol);
        // The low 16 bits are read as a signed number: 70000 becomes 4464 and 65535 becomes -1.
        point->SetPropertyIntByName(QStringLiteral("Druh"), int(qint16(m_group & 0xFFFF)));
        output->AddElement(point);
    }
    if (auto *layer = dynamic_cast<TRectEntity *>(output))
        layer->ResetAndUpdate();
}

} // namespace pluvo
