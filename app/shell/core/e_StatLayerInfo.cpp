/*
 * Compares the layers of a project between two moments. CreateFor takes the first measures into
 * Count and Area, UpdateFor takes later ones into NewCount and NewArea, and ChangeLines turns the
 * differences into log text. Infos and layers are matched by name. UpdateFor has to run before
 * ChangeLines: NewCount starts at 0, so an info that was never updated would read as a layer that
 * lost all its elements.
 */
#include "app/shell/core/e_StatLayerInfo.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TStatLayerInfo, TOwnerElement, "e_StatLayerInfo")
PLUVO_DEFINE_CLASS_NOPROPS(TStatLayerInfos, TOwnerEntity, "e_StatLayerInfo")

void TStatLayerInfo::declareProperties(PropertyTable<TStatLayerInfo> &t)
{
    t.field("IsNew", &Self::IsNew);
    t.field("Count", &Self::Count);
    t.field("NewCount", &Self::NewCount);
    t.field("IsArea", &Self::IsArea);
    t.field("Area", &Self::Area);
    t.field("NewArea", &Self::NewArea);
}

namespace {

// Hectares of the layer's geometry elements whose geometry is an area
// (holes taken off).
double layerHectares(TEntity &layer)
{
    double squareMetres = 0;
    for (TElement *child : layer.Children())
        if (auto *element = dynamic_cast<TGeometryElement *>(child))
            if (auto *area = dynamic_cast<TAreaElement *>(element->Geometry()))
                squareMetres += area->GetArea();
    // The sum is in square metres: 25000 gives 2.5 hectares.
    return squareMetres / 10000;
}

void measureLayer(TEntity *layer, bool isArea, int &count, double &area)
{
    // A missing layer counts as 0 elements and 0 hectares, and layers not marked as area layers
    // skip the walk over their geometry.
    count = layer ? layer->GetCount() : 0;
    area = isArea && count > 0 ? layerHectares(*layer) : 0;
}

QString logNumber(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace

void TStatLayerInfo::CreateFor(TEntity *layer)
{
    // Decided once from the name, with upper-case "ARE" required. UpdateFor reuses the stored
    // answer, so both areas of an info are measured under the same rule.
    IsArea = layer && layer->GetName().contains(QLatin1String("ARE"));
    measureLayer(layer, IsArea, Count, Area);
}

void TStatLayerInfo::UpdateFor(TEntity *layer)
{
    measureLayer(layer, IsArea, NewCount, NewArea);
}

void TStatLayerInfos::CreateFor(TEntity *layers)
{
    if (!layers)
        return;
    for (TElement *child : layers->Children())
        if (auto *layer = dynamic_cast<TEntity *>(child)) {
            auto *info = new TStatLayerInfo;
            // The name is the key by which UpdateFor finds this info again.
            info->SetName(layer->GetName());
            AddElement(info);
            info->CreateFor(layer);
        }
}

void TStatLayerInfos::UpdateFor(TEntity *layers)
{
    if (!layers)
        return;
    for (TElement *child : layers->Children()) {
        auto *layer = dynamic_cast<TEntity *>(child);
        if (!layer)
            continue;
        if (auto *info = dynamic_cast<TStatLayerInfo *>(FindElementName(layer->GetName()))) {
            info->UpdateFor(layer);
            continue;
        }
        auto *info = new TStatLayerInfo;
        info->SetName(layer->GetName());
        AddElement(info);
        // The first measures of a new layer go into Count and Area, the fields ChangeLines prints
        // for an info marked IsNew.
        info->CreateFor(layer);
        info->IsNew = true;
    }
}

QStringList TStatLayerInfos::ChangeLines() const
{
    QStringList lines;
    for (TElement *child : Children()) {
        auto *info = dynamic_cast<TStatLayerInfo *>(child);
        if (!info)
            continue;
        const QString name = QStringLiteral("  ") + info->GetName();
        if (info->IsNew) {
            QString line = name + QStringLiteral("  NEW ") + QStringLiteral(" count:") + QString::number(info->Count);
            if (info->IsArea)
                line += QStringLiteral(" area:") + logNumber(info->Area);
            lines << line;
            continue;
        }
        // A fall shows as a negative number after the plus sign: Count 120 and NewCount 117 give "
        // count+:-3".
        const int countChange = info->NewCount - info->Count;
        const double areaChange = info->IsArea ? info->NewArea - info->Area : 0;
        // An unchanged layer gives no line, so an empty result means that nothing changed.
        if (countChange == 0 && areaChange == 0)
            continue;
        QString line = name + QStringLiteral("  change ");
        if (countChange != 0)
            line += QStringLiteral(" count+:") + QString::number(countChange);
        if (areaChange != 0)
            line += QStringLiteral(" area+:") + logNumber(areaChange);
        lines << line;
    }
    return lines;
}

} // namespace pluvo
