/*
 * Selects line objects by the layers that their geometry's sharers lie in. DoIt splits both name
 * lists once, then passes them to BelongsTo for each child of the Input with a polyline geometry.
 * An object can therefore be selected because of another object that shares its line.
 */
#include "platform/geometry/layertools/t_FindLinesForLayerName.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TFindLinesForLayerName, TTool, "t_FindLinesForLayerName")

void TFindLinesForLayerName::declareProperties(PropertyTable<TFindLinesForLayerName> &t)
{
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
    t.add("NotLayerName", &Self::NotLayerName, &Self::SetNotLayerName);
}

QString TFindLinesForLayerName::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("LayerName") : QStringLiteral("NotLayerName");
}

namespace {
// The names of a comma-separated list; blanks around a name are not part
// of it, and empty items name nothing.
QStringList namesOf(const QString &list)
{
    // The list " Roads, ,Water " gives the two names "Roads" and "Water".
    QStringList names;
    for (const QString &item : list.split(QLatin1Char(',')))
        if (const QString name = item.trimmed(); !name.isEmpty())
            names.append(name);
    return names;
}

bool hasOwnerNamed(const TElement *element, const QStringList &names)
{
    // An empty list matches nothing, so an empty NotLayerName excludes no line.
    for (const QString &name : names)
        if (element->FindOwnerName(name))
            return true;
    return false;
}
} // namespace

bool TFindLinesForLayerName::BelongsTo(const TGeometry *geometry, const QStringList &wanted,
                                       const QStringList &unwanted)
{
    // A wanted match does not end the scan, because a later sharer may still lie in an unwanted
    // layer. With A wanted and B unwanted, a line shared by objects in A and B is refused in
    // either order.
    bool found = false;
    const int owners = geometry->GetOwnersCount();
    for (int i = 0; i < owners; ++i) {
        const auto *sharer = dynamic_cast<const TGeometryElement *>(geometry->GetOwnerEntity(i));
        if (!sharer)
            continue;
        if (hasOwnerNamed(sharer, unwanted))
            return false;
        found = found || hasOwnerNamed(sharer, wanted);
    }
    return found;
}

void TFindLinesForLayerName::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    // The layer is made before the names are checked, so a run with an empty LayerName still
    // leaves a new, empty Output.
    if (!Output()) {
        auto *layer = new TPolyLineCollection;
        m_made.replace(*this, layer);
        SetOutput(layer);
    }
    auto *output = dynamic_cast<TEntity *>(Output());
    const QStringList wanted = namesOf(m_layerName);
    if (!output || wanted.isEmpty())
        return;
    const QStringList unwanted = namesOf(m_notLayerName);
    // The loop runs over a copy of the child list, so it stays valid if AddElement changes the
    // Input's own list, for example when Input and Output are the same entity.
    for (TElement *e : std::vector<TElement *>(input->Children())) {
        auto *object = dynamic_cast<TGeometryElement *>(e);
        TGeometry *line = object ? object->Geometry() : nullptr;
        if (line && line->Is<TPolyLineElement>() && BelongsTo(line, wanted, unwanted))
            output->AddElement(object);
    }
}

} // namespace pluvo
