/*
 * Forms parcel groups from parcel parts and draws their outlines, with the line tests and finders
 * this work needs. The parts get their groups and numbers first; buildGroupAreas then copies the
 * parcel lines that separate groups into LIN_SKP and closes them to areas, and partAt finds the
 * part under an area's label point, whose group receives that area. IsGroupBorder decides what
 * separates groups, so it gives a useful answer only after the grouping. The shared base holds the
 * layers and a search tree of the parts, and takes the model to work on from the tool's Output.
 */
#include "gis/models/cadastre/t_ParcelGroupTools.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <deque>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(THraniceSKPTestTool, TBooleanTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TPolyLineISFromPARTool, TBooleanTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TFindParcelyNoParZar, TTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TFindAreasWithLinePresnost, TTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TFindMultiAreas, TTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TTestTool, TTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TParcelGroupToolBase, TTool, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TCreateSKPfromPAR, TParcelGroupToolBase, "t_ParcelGroupTools")
PLUVO_DEFINE_CLASS(TCreateSKPGeometry, TParcelGroupToolBase, "t_ParcelGroupTools")

void THraniceSKPTestTool::declareProperties(PropertyTable<THraniceSKPTestTool> &t)
{
    t.add("UseParZar", &Self::UseParZar, &Self::SetUseParZar);
}

void TPolyLineISFromPARTool::declareProperties(PropertyTable<TPolyLineISFromPARTool> &) {}

void TFindParcelyNoParZar::declareProperties(PropertyTable<TFindParcelyNoParZar> &t)
{
    t.add("Test", &Self::Test, &Self::SetTest);
    t.add("MinArea", &Self::MinArea, &Self::SetMinArea);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TFindAreasWithLinePresnost::declareProperties(PropertyTable<TFindAreasWithLinePresnost> &t)
{
    t.add("Areas", &Self::Areas, &Self::SetAreas);
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("Presnost", &Self::Presnost, &Self::SetPresnost);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TFindMultiAreas::declareProperties(PropertyTable<TFindMultiAreas> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TTestTool::declareProperties(PropertyTable<TTestTool> &t)
{
    t.add("AreasEntity", &Self::AreasEntity, &Self::SetAreasEntity);
    t.add("LinesEntity", &Self::LinesEntity, &Self::SetLinesEntity);
    t.add("AreaColor", &Self::AreaColor, &Self::SetAreaColor);
}

void TParcelGroupToolBase::declareProperties(PropertyTable<TParcelGroupToolBase> &t)
{
    t.add("LIN_PAR", &Self::LIN_PAR, &Self::SetLIN_PAR);
    t.add("ARE_SKP", &Self::ARE_SKP, &Self::SetARE_SKP);
    t.add("LIN_SKP", &Self::LIN_SKP, &Self::SetLIN_SKP);
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("SKPColor", &Self::SKPColor, &Self::SetSKPColor);
}

void TCreateSKPfromPAR::declareProperties(PropertyTable<TCreateSKPfromPAR> &t)
{
    t.add("ARE_PAR", &Self::ARE_PAR, &Self::SetARE_PAR);
    t.add("FrameAreas", &Self::FrameAreas, &Self::SetFrameAreas);
    t.add("SimpleKatparMode", &Self::SimpleKatparMode, &Self::SetSimpleKatparMode);
    t.add("ResetParZar", &Self::ResetParZar, &Self::SetResetParZar);
    t.add("SolveParZar", &Self::SolveParZar, &Self::SetSolveParZar);
    t.add("ParzarByKATPAR_KOD13", &Self::ParzarByKATPAR_KOD13, &Self::SetParzarByKATPAR_KOD13);
    t.add("UseKATPAR_KOD", &Self::UseKATPAR_KOD, &Self::SetUseKATPAR_KOD);
    t.add("UseSuperID", &Self::UseSuperID, &Self::SetUseSuperID);
    t.add("UsePUPFL", &Self::UsePUPFL, &Self::SetUsePUPFL);
    t.add("UsePUPFLc", &Self::UsePUPFLc, &Self::SetUsePUPFLc);
    t.add("ByPropertyList", &Self::ByPropertyList, &Self::SetByPropertyList);
    t.add("NumberByProperty", &Self::NumberByProperty, &Self::SetNumberByProperty);
}

void TCreateSKPGeometry::declareProperties(PropertyTable<TCreateSKPGeometry> &t)
{
    t.add("FreeEmptySKP", &Self::FreeEmptySKP, &Self::SetFreeEmptySKP);
    t.add("UseParZar", &Self::UseParZar, &Self::SetUseParZar);
}

// ---------------------------------------------------------------- border tests

namespace {

// The area a border polyline belongs to: a hole stands for its outer area.
const TAreaElement *pgOuterArea(const TElement *owner)
{
    // Gives null for an owner that is no polyline area, such as the line element that also holds
    // the polyline. PartsBeside relies on this to pass over such owners.
    const auto *area = ElementAs<const TPolyLineAreaElement>(owner);
    if (!area)
        return nullptr;
    // The ring of a hole is itself an area, owned by a holes entity. Going up to the outer area
    // makes a line around an enclave count for the parcel that surrounds it.
    for (int i = 0; i < area->GetOwnersCount(); ++i)
        if (const auto *holes = ElementAs<const THolesEntity>(area->GetOwnerEntity(i)))
            if (const TAreaElement *outer = holes->OwnerArea())
                return outer;
    return area;
}

Tgis_ParcelaCast *pgPartOfArea(const TAreaElement *area)
{
    // The link runs upwards: the part is found among the owners of its geometry. The first one
    // wins, and a null area gives null because the loop condition tests it.
    for (int i = 0; area && i < area->GetOwnersCount(); ++i)
        if (auto *part = ElementAs<Tgis_ParcelaCast>(area->GetOwnerEntity(i)))
            return part;
    return nullptr;
}

// The border polylines of an area and of its holes.
template <typename Visit> void pgWalkBorders(const TAreaElement *area, Visit &&visit)
{
    // The outer ring and the holes go through the same step. Children that are no polylines are
    // left out, so visit can count on polylines alone.
    const auto walk = [&](const TElement *ring) {
        if (const auto *border = ElementAs<const TPolyLineAreaElement>(ring))
            for (TElement *line : border->Children())
                if (ElementAs<TPolyLineElement>(line))
                    visit(line);
    };
    walk(area);
    if (TRectEntity *holes = area ? area->Holes() : nullptr)
        for (TElement *hole : holes->Children())
            walk(hole);
}

} // namespace

// Fills parts with at most two entries and returns how many; slots past the count are left as the
// caller set them. With useParZar a part without ParZar counts as absent, as if the line had
// nothing on that side.
int THraniceSKPTestTool::PartsBeside(const TElement *line, bool useParZar, Tgis_ParcelaCast *parts[2])
{
    int found = 0;
    for (int i = 0; line && found < 2 && i < line->GetOwnersCount(); ++i) {
        Tgis_ParcelaCast *part = pgPartOfArea(pgOuterArea(line->GetOwnerEntity(i)));
        if (!part || (useParZar && !part->ParZar()))
            continue;
        parts[found++] = part;
    }
    return found;
}

bool THraniceSKPTestTool::IsGroupBorder(const TElement *line, bool useParZar)
{
    Tgis_ParcelaCast *parts[2] = {nullptr, nullptr};
    const int found = PartsBeside(line, useParZar, parts);
    // No part on either side, which with useParZar also covers a line between two parts without
    // ParZar: there is no group to bound.
    if (found == 0)
        return false;
    // Only one side is taken, so the line is an outer edge. With useParZar this is also how a line
    // between a part with ParZar and one without becomes a border.
    if (found == 1)
        return true;
    // The group number is compared together with KU_KOD, so groups of the same number in two
    // cadastral areas are still separated. Two groups with equal values in both get no border
    // between them.
    return parts[0]->KU_KOD() != parts[1]->KU_KOD() || parts[0]->GetSKUPAR_CIS() != parts[1]->GetSKUPAR_CIS();
}

void THraniceSKPTestTool::DoIt()
{
    // The result is the reverse of the border test: false marks a group border, and true stands
    // for other lines and for input that is no polyline.
    SetResult(!ElementAs<TPolyLineElement>(Input()) || !IsGroupBorder(Input(), m_useParZar));
}

void TPolyLineISFromPARTool::DoIt()
{
    // Starts at true and turns false as soon as the line is traced to the layer: from the polyline
    // to its topological element, and from there to an owner named LIN_PAR. The layer is
    // recognised by its name alone, so renaming it changes the result.
    SetResult(true);
    TElement *line = Input();
    for (int i = 0; line && i < line->GetOwnersCount(); ++i)
        if (auto *element = ElementAs<TTopoLElement>(line->GetOwnerEntity(i)))
            for (int k = 0; k < element->GetOwnersCount(); ++k)
                if (TElement *layer = element->GetOwnerEntity(k);
                    layer && layer->GetName() == QLatin1String("LIN_PAR")) {
                    SetResult(false);
                    return;
                }
}

// ---------------------------------------------------------------- small regions

TEntity *TFindParcelyNoParZar::OE()
{
    if (!m_oe) {
        auto *made = new TRectEntity;
        made->SetName(QStringLiteral("PARZAR-"));
        m_oe.replace(*this, made);
    }
    return m_oe.get();
}

void TFindParcelyNoParZar::SetOE(TEntity *collection)
{
    // A collection handed in takes the same name as one made by OE, so both look alike in the
    // output. Null clears the field, and OE then makes a new one on the next call.
    if (collection)
        collection->SetName(QStringLiteral("PARZAR-"));
    m_oe.replace(*this, collection);
}

bool TFindParcelyNoParZar::IsIslandArea(Tgis_ParcelaCast *part) const
{
    auto *area = part ? ElementAs<TAreaElement>(part->Geometry()) : nullptr;
    // Without an area there is no line to cross, and the part counts as an island.
    if (!area)
        return true;
    bool island = true;
    // One line with the same group on both sides is enough to make the answer false. The walk
    // itself goes on to the end, but the short circuit spares the remaining border tests.
    pgWalkBorders(area, [&](const TElement *line) {
        island = island && THraniceSKPTestTool::IsGroupBorder(line, false);
    });
    return island;
}

void TFindParcelyNoParZar::DoIt()
{
    TEntity *found = OE();
    SetOutput(found);
    TEntity *parts = Parcely();
    if (!parts)
        return;
    // The limit is in square metres, the unit of GetPlocha; an unset 0 means 50. Vymera is in
    // hectares and is multiplied by 10000 before it is compared.
    const double minArea = m_minArea == 0 ? 50.0 : m_minArea;
    const std::vector<TElement *> all = parts->Children();
    StartProgress(m_comment, 0, int(all.size()));
    // Parts already in the collection count as done, so they are neither tested nor added again.
    std::unordered_set<const TElement *> marked;
    for (TElement *e : found->Children())
        marked.insert(e);
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (n % 50 == 0)
            SetProgress(int(n));
        auto *start = ElementAs<Tgis_ParcelaCast>(all[n]);
        // This test has to stay ahead of the SetParZar below: a part that an earlier region
        // switched off would otherwise be switched on again when its own turn comes.
        if (!start || marked.count(start))
            continue;
        // Test only holds back this reset. Regions that are too small lose ParZar in both modes.
        if (!m_test)
            start->SetParZar(true);
        const double vymera = start->Vymera() * 10000;
        // Either area can make a part suspect: with a limit of 50, a map area of 40 does, and so
        // does a Vymera of 0.0040 ha. A Vymera of 0 means no value and does not count as small.
        if (!(start->GetPlocha() < minArea || (start->Vymera() > 0 && vymera < minArea)))
            continue;
        // Grow the region across lines that are no group borders until it
        // is large enough.
        double sv = 0, sp = 0;
        // areaTest tells whether the Vymera sum can be used. One part with a Vymera of 0 makes it
        // incomplete, and from then on the map area alone decides.
        bool areaTest = true, large = false;
        std::vector<Tgis_ParcelaCast *> region;
        std::unordered_set<const Tgis_ParcelaCast *> inRegion;
        std::deque<Tgis_ParcelaCast *> waiting{start};
        while (!waiting.empty() && !large) {
            Tgis_ParcelaCast *part = waiting.front();
            waiting.pop_front();
            // A part can be queued several times, once for each line it shares with the region.
            // Only its first turn adds to the sums.
            if (inRegion.count(part))
                continue;
            sv += part->Vymera() * 10000;
            sp += part->GetPlocha();
            if (part->Vymera() == 0)
                areaTest = false;
            // With a limit of 50, parts of 20 and 15 square metres that have no further neighbours
            // in their group stay at 35 and are marked. A neighbour of 40 in place of the 15
            // brings the sum to 60, and nothing is marked.
            if (sp >= minArea && (!areaTest || sv >= minArea)) {
                large = true;
                break;
            }
            auto *area = ElementAs<TAreaElement>(part->Geometry());
            // A part without an area has no borders to grow across. It stays out of the region and
            // so keeps its ParZar.
            if (!area)
                continue;
            region.push_back(part);
            inRegion.insert(part);
            pgWalkBorders(area, [&](const TElement *line) {
                if (THraniceSKPTestTool::IsGroupBorder(line, false))
                    return;
                // One of the two is the part being worked on, which inRegion already holds, so in
                // effect only the neighbour is queued.
                Tgis_ParcelaCast *beside[2] = {nullptr, nullptr};
                const int count = THraniceSKPTestTool::PartsBeside(line, false, beside);
                for (int i = 0; i < count; ++i)
                    if (!inRegion.count(beside[i]))
                        waiting.push_back(beside[i]);
            });
        }
        if (large)
            continue;
        for (Tgis_ParcelaCast *part : region) {
            part->SetParZar(false);
            // insert tells whether the part is new to the collection, which keeps it from being
            // listed twice.
            if (marked.insert(part).second)
                found->AddElement(part);
        }
    }
    EndProgress();
}

// ---------------------------------------------------------------- finders

namespace {

// The areas of a geometry: itself, or the parts of a multi-area.
std::vector<const TAreaElement *> pgAreasOf(const TElement *geometry)
{
    std::vector<const TAreaElement *> areas;
    // Multi-areas are tested first, and their children are returned in place of the whole. Other
    // geometry, and a multi-area without area children, gives an empty list.
    if (const auto *multi = ElementAs<const TMultiAreaElement>(geometry)) {
        for (TElement *e : multi->Children())
            if (const auto *part = ElementAs<const TAreaElement>(e))
                areas.push_back(part);
    } else if (const auto *area = ElementAs<const TAreaElement>(geometry)) {
        areas.push_back(area);
    }
    return areas;
}

TRectEntity *pgFindings(TTool &tool, ChildField<TEntity> &field, const QString &name)
{
    if (!field) {
        auto *made = new TRectEntity;
        field.replace(tool, made);
    }
    field->SetName(name);
    tool.SetOutput(field.get());
    // The cast rests on the field holding the TRectEntity made above, so nothing of another type
    // may be put into it.
    return static_cast<TRectEntity *>(field.get());
}

} // namespace

void TFindAreasWithLinePresnost::DoIt()
{
    // The collection is set up and made the output before the inputs are tested, so a run without
    // layers still leaves an empty, named result.
    TRectEntity *found = pgFindings(*this, m_found, QStringLiteral("ATR_PUV ") + QString::number(m_presnost));
    TEntity *areas = m_areas.get();
    TEntity *lines = m_lines.get();
    if (!areas || !lines)
        return;
    const std::vector<TElement *> all = areas->Children();
    StartProgress(m_comment, 0, int(all.size()));
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (n % 50 == 0)
            SetProgress(int(n));
        auto *element = ElementAs<TGeometryElement>(all[n]);
        if (!element || !element->Geometry())
            continue;
        bool hit = false;
        for (const TAreaElement *area : pgAreasOf(element->Geometry()))
            pgWalkBorders(area, [&](const TElement *line) {
                for (int i = 0; !hit && i < line->GetOwnersCount(); ++i) {
                    auto *topol = ElementAs<TTopolLineElement>(line->GetOwnerEntity(i));
                    // All three must hold for the same line element: it is a topological line, has
                    // the wanted Presnost and belongs to the Lines layer. The same polyline may
                    // also be held by lines of other layers, and those do not count.
                    hit = topol && topol->Presnost() == m_presnost && topol->IsMyOwner(lines);
                }
            });
        // hit is gathered over the outlines and holes of an element and tested once, so an element
        // with many matching lines is added once.
        if (hit) {
            found->AddAndUpdateRect(element);
            SetProgressText(QString::number(found->GetCount()) + QLatin1Char('/') +
                            QString::number(all.size()));
        }
    }
    EndProgress();
}

void TFindMultiAreas::DoIt()
{
    TRectEntity *found = pgFindings(*this, m_found, QStringLiteral("Multi-Areas "));
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    for (TElement *e : input->Children())
        if (auto *element = ElementAs<TGeometryElement>(e))
            if (pgAreasOf(element->Geometry()).size() > 1)
                found->AddAndUpdateRect(element);
}

void TTestTool::DoIt()
{
    TEntity *areas = m_areas.get();
    TEntity *lines = m_lines.get();
    if (!areas || !lines || areas->GetCount() == 0)
        return;
    StartProgress(QStringLiteral("Rušení parcel se špatnou barvou"), 0, areas->GetCount());
    int removed = 0;
    // Counting down keeps the indexes still to come valid, because freeing an element only moves
    // those behind it.
    for (int i = areas->GetCount() - 1; i >= 0; --i) {
        auto *parcel = ElementAs<Tgis_KatastralElement>(areas->Children()[size_t(i)]);
        if (parcel && parcel->Barva() == m_areaColor) {
            areas->FreeElementIndex(i);
            ++removed;
        }
        if (i % 50 == 0) {
            SetProgressText(QStringLiteral("plochy ") + QString::number(i) + QLatin1Char('/') +
                            QString::number(removed));
            ProcessPendingMessages();
        }
    }
    removed = 0;
    // The lines come second, since whether a line still bounds an area depends on the parcels
    // removed above. The count runs down for the same reason as before.
    for (int i = lines->GetCount() - 1; i >= 0; --i) {
        auto *line = ElementAs<TTopolLineElement>(lines->Children()[size_t(i)]);
        if (!line)
            break;
        TElement *poly = line->Geometry();
        bool bounds = false;
        // The owners of the polyline tell whether it is in use: one area among them keeps the
        // line, while a line without geometry bounds nothing and is removed.
        for (int k = 0; poly && !bounds && k < poly->GetOwnersCount(); ++k)
            bounds = ElementAs<TAreaElement>(poly->GetOwnerEntity(k)) != nullptr;
        if (!bounds) {
            lines->FreeElementIndex(i);
            ++removed;
        }
        if (i % 50 == 0)
            SetProgressText(QStringLiteral("linie ") + QString::number(i) + QLatin1Char('/') +
                            QString::number(removed));
    }
    EndProgress();
}

// ---------------------------------------------------------------- shared steps

Tgis_ParcelModel *TParcelGroupToolBase::model() const
{
    // The model is the tool's Output and not its Input. An output of another type gives null,
    // which checkParameters reports as a missing parameter.
    return ElementAs<Tgis_ParcelModel>(Output());
}

void TParcelGroupToolBase::tell(const QString &text) const
{
    port::showMessage(m_comment + QStringLiteral("\r\n") + text);
}

void TParcelGroupToolBase::emptyLayer(TEntity *layer) const
{
    if (layer)
        layer->FreeAll();
}

void TParcelGroupToolBase::addToLayer(TEntity *layer, TElement *element)
{
    // The owner test makes repeated calls harmless, which FindParcelyNoParZar needs: it passes
    // group 0 once for each part it moves.
    if (layer && element && !element->IsMyOwner(layer))
        layer->AddElement(element);
}

std::vector<TAreaElement *> TParcelGroupToolBase::buildGroupAreas(bool useParZar)
{
    std::vector<TAreaElement *> areas;
    TEntity *lines = m_linPar.get();
    TEntity *target = m_linSkp.get();
    // Without either layer the list is empty, and the callers then simply assign no geometry.
    if (!lines || !target)
        return areas;
    const std::vector<TElement *> all = lines->Children();
    // LIN_SKP must be empty at this point, because the builder below takes in the whole layer.
    // Both callers empty it in their reset step, and both have the parts in their groups before
    // the border test runs.
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (n % 50 == 0)
            SetProgress(int(n));
        auto *line = ElementAs<TTopolLineElement>(all[n]);
        auto *poly = line ? ElementAs<TPolyLineElement>(line->Geometry()) : nullptr;
        if (!poly || !THraniceSKPTestTool::IsGroupBorder(poly, useParZar))
            continue;
        // A copy of its own: the group lines must not join the parcel
        // areas' borders.
        std::vector<double> xy;
        xy.reserve(size_t(poly->CoordsCount()) * 2);
        poly->WalkVertices([&](double x, double y) {
            xy.push_back(x);
            xy.push_back(y);
            return true;
        });
        auto *copy = new TPolyLineElement;
        copy->AddXYs(xy.data(), int(xy.size() / 2));
        copy->RecalculateRect();
        copy->CalculateLabelProps();
        auto *element = new TTopolLineElement;
        element->SetGeometry(copy);
        // The copy takes over the attributes of the parcel line, so a group line keeps its kind,
        // colour, sign and precision.
        element->SetDruh(line->Druh());
        element->SetBarva(line->Barva());
        element->SetZnacka(line->Znacka());
        element->SetPresnost(line->Presnost());
        target->AddElement(element);
    }
    if (auto *box = ElementAs<TRectEntity>(target))
        box->ResetAndUpdate();
    auto *builder = new TAreasFromClearLines;
    // The areas returned are children of the builder's output. Keeping the builder in the tool's
    // field lets them outlive this call, until the next run replaces it.
    m_areaBuilder.replace(*this, builder);
    builder->SetNoProgress(true);
    builder->SetInput(target);
    builder->DoIt();
    if (auto *made = ElementAs<TEntity>(builder->Output()))
        for (TElement *e : made->Children())
            if (auto *area = ElementAs<TAreaElement>(e))
                areas.push_back(area);
    return areas;
}

Tgis_ParcelaCast *TParcelGroupToolBase::partAt(TEntity *parts, double x, double y)
{
    if (!parts)
        return nullptr;
    // The tree is built on the first search and used again for the same parts entity. It does not
    // notice later changes to the parts, so the callers drop it when they are done.
    if (!m_partsTree || m_treeOf.get() != parts) {
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("PAR QT"));
        m_partsTree.replace(*this, tree);
        m_treeOf = parts;
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(parts);
        fill.SetOutput(tree);
        fill.DoIt();
    }
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(m_partsTree.get());
    finder.SetX(x);
    finder.SetY(y);
    // The exact search goes first, so the tolerance cannot pick a neighbour for a point that lies
    // clearly inside a part.
    finder.SetTolerance(0);
    finder.DoIt();
    if (!finder.Output()) {
        // A label point of a group area may fall on a line between two of
        // its parts, which holds it in neither: a millimetre finds one.
        finder.SetTolerance(0.001);
        finder.DoIt();
    }
    return ElementAs<Tgis_ParcelaCast>(finder.Output());
}

// ---------------------------------------------------------------- groups from parts

namespace {

// Every part of the model's parcels, listed (not owned) for look-ups.
void pgCollectParts(Tgis_ParcelModel &model, TEntity &into)
{
    for (TElement *k : model.Children())
        if (auto *area = ElementAs<Tgis_Katastr>(k))
            if (TEntity *parcels = area->Parcely())
                for (TElement *p : parcels->Children())
                    if (auto *parcel = ElementAs<Tgis_Parcela>(p))
                        for (TElement *c : parcel->Children())
                            if (ElementAs<Tgis_ParcelaCast>(c) && ElementAs<TGeometryElement>(c)->Geometry())
                                into.AddElement(c);
}

std::vector<Tgis_ParcelaCast *> pgPartsOfArea(Tgis_Katastr *area)
{
    // The list is a snapshot, so callers can move parts to other groups while they loop over it.
    // Unlike pgCollectParts, it includes parts without geometry.
    std::vector<Tgis_ParcelaCast *> parts;
    if (TEntity *parcels = area->Parcely())
        for (TElement *p : parcels->Children())
            if (auto *parcel = ElementAs<Tgis_Parcela>(p))
                for (TElement *c : parcel->Children())
                    if (auto *part = ElementAs<Tgis_ParcelaCast>(c))
                        parts.push_back(part);
    return parts;
}

std::vector<Tgis_SkupinaParcel *> pgGroupsOf(Tgis_Katastr *area)
{
    // Also a snapshot, which lets ResetAll free groups during its loop.
    std::vector<Tgis_SkupinaParcel *> groups;
    if (TEntity *all = area->SkupinyParcel())
        for (TElement *g : all->Children())
            if (auto *group = ElementAs<Tgis_SkupinaParcel>(g))
                groups.push_back(group);
    return groups;
}

// Calls visit(area, progress text) for every cadastral area of the model;
// the text names the area's place among the model's children.
template <typename Visit> void pgForEachKatastr(Tgis_ParcelModel &model, Visit &&visit)
{
    const std::vector<TElement *> areas = model.Children();
    // The last index serves as the total in the text: with three children the places read 0/2, 1/2
    // and 2/2. A model without children gives -1, and the loop does not run.
    const int last = int(areas.size()) - 1;
    for (int i = 0; i <= last; ++i)
        if (auto *area = ElementAs<Tgis_Katastr>(areas[size_t(i)]))
            visit(area, QStringLiteral("katastr ") + QString::number(i) + QLatin1Char('/') +
                            QString::number(last) + QStringLiteral(" č.") + area->GetName());
}

} // namespace

bool TParcelGroupToolBase::checkParameters(bool first, const QString &firstName)
{
    // Clears the error of an earlier run, so that after a successful check the state is 0.
    SetError(0);
    // Checked in order; the last one missing is the one reported.
    QString missing;
    if (!first)
        missing = firstName;
    if (!m_areSkp)
        missing = QStringLiteral("ARE_SKP");
    if (!m_linSkp)
        missing = QStringLiteral("LIN_SKP");
    if (!model())
        missing = QStringLiteral("Model parcel");
    if (missing.isEmpty())
        return true;
    tell(QStringLiteral("Povinný parametr ") + missing + QStringLiteral(" chybí"));
    SetError(1);
    return false;
}

void TCreateSKPfromPAR::DoIt()
{
    if (!checkParameters(m_arePar, QStringLiteral("ARE_PAR")))
        return;
    StartProgress(m_comment, 0, 100);
    // Every check runs before anything changes: a failed run leaves the
    // parts and groups as they were.
    bool ok = CheckParcelyHierarchy();
    if (ok && model()->GetCount() == 0) {
        tell(QStringLiteral("Model parcel není modelem parcel nebo neobsahuje žádné katastry!"));
        ok = false;
    }
    if (!ok) {
        SetError(1);
        EndProgress();
        return;
    }
    // The order of the steps matters. The frame tree and the ParZar reset come first because the
    // grouping reads both, the search for small regions needs finished groups, and the geometry
    // comes last because it follows the final grouping.
    PrepareQTree();
    if (m_resetParZar)
        DoResetParZar();
    if (ResetSkupinyParcel()) {
        if (m_solveParZar)
            FindParcelyNoParZar();
        CreateSKPGeometry();
        model()->SetUpdateAll(true);
        port::showMessage(QStringLiteral("Operace se podařila ..."));
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    }
    EndProgress();
}

void TCreateSKPfromPAR::PrepareQTree()
{
    // The old tree goes first in each case, so that KeyOf cannot meet frames of an earlier run.
    // With no tree, in simple mode or without frames, it uses its common prefix instead.
    m_qt.replace(*this, nullptr);
    if (m_simple)
        return;
    TEntity *frames = m_frameAreas.get();
    if (frames && frames->GetCount() > 0) {
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("QT"));
        m_qt.replace(*this, tree);
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(frames);
        fill.SetOutput(tree);
        fill.DoIt();
        return;
    }
    port::showMessage(QStringLiteral("Nebyly nalezeny žádné referenční plochy (Revíry)\r\n"
                                     "skupiny budou tvořeny pouze na zákl. KATPAR_KOD a Katastru"));
}

void TCreateSKPfromPAR::DoResetParZar()
{
    for (TElement *e : m_arePar->Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            part->SetParZar(true);
}

bool TCreateSKPfromPAR::CheckParcelyHierarchy()
{
    TEntity *parts = m_arePar.get();
    if (!parts || parts->GetCount() == 0) {
        tell(QStringLiteral("Nemohu v zadané vrstvě nalézt žádné parcely!"));
        return false;
    }
    SetProgressText(QStringLiteral("Kontrola parcel"));
    int withoutArea = 0;
    // One element of another type stops the run. Parts without a cadastral area stop it only if
    // that is true of the whole layer: 3 of 10 give a message and the run goes on, 10 of 10 end
    // it.
    for (TElement *e : parts->Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        if (!part) {
            tell(QStringLiteral(
                     "údajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu ") +
                 e->ClassName());
            return false;
        }
        if (!part->GetKatastr())
            ++withoutArea;
    }
    if (withoutArea == parts->GetCount()) {
        tell(QStringLiteral("žádná z parcel nemá přiřazen katastr - operace končí!"));
        return false;
    }
    if (withoutArea > 0)
        tell(QString::number(withoutArea) + QStringLiteral(" z ") + QString::number(parts->GetCount()) +
             QStringLiteral(" parcel nemá přiřazen katastr!"));
    return true;
}

QString TCreateSKPfromPAR::KeyOf(Tgis_ParcelaCast *part)
{
    QString key;
    if (TRectEntityQTree *tree = m_qt.get()) {
        // The prefix is l and the name of the frame that holds the part's label point, l-1 outside
        // the frames or without geometry, and nl when there is no tree.
        key = QStringLiteral("l-1");
        if (auto *geometry = ElementAs<TRectEntity>(part->Geometry())) {
            TFindRectEntityInQTreeByXY finder;
            finder.SetInput(tree);
            finder.SetX(geometry->GetX());
            finder.SetY(geometry->GetY());
            finder.SetTolerance(0);
            finder.DoIt();
            if (TElement *frame = finder.Output())
                key = QStringLiteral("l") + frame->GetName();
        }
    } else {
        key = QStringLiteral("nl");
    }
    if (!part->ParZar())
        return key;
    if (m_useKatparKod)
        key += part->GetPropertyStringByName(QStringLiteral("KATPAR_KOD"));
    if (m_useSuperId)
        key += QString::number(part->SuperID());
    // PUPFLc takes precedence when both switches are on, so at most one such digit enters the key.
    if (m_usePupflc)
        key += part->PUPFLc() ? QStringLiteral("1") : QStringLiteral("2");
    else if (m_usePupfl)
        key += part->PUPFL() ? QStringLiteral("1") : QStringLiteral("2");
    for (const QString &name : m_byPropertyList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        key += part->GetPropertyStringByName(name.trimmed());
    // With frame 12, KATPAR_KOD 10, PUPFL set and owner 55, and with UseKATPAR_KOD and UsePUPFL
    // on, the key becomes l12101v55. The owner is part of it whatever the switches say, so parts
    // of different owners get different keys.
    key += QStringLiteral("v") + part->Vlastnik();
    return key;
}

bool TCreateSKPfromPAR::ResetSkupinyParcel()
{
    SetProgressText(QStringLiteral("Rušení stávajících skupin Plochy ..."));
    emptyLayer(m_areSkp.get());
    SetProgressText(QStringLiteral("Rušení stávajících skupin Linie ..."));
    emptyLayer(m_linSkp.get());
    Tgis_ParcelModel *parcels = model();
    if (parcels->GetCount() == 0) {
        tell(QStringLiteral("Model parcel není modelem parcel nebo neobsahuje žádné katastry!"));
        return false;
    }
    const QString text = QStringLiteral("Změna struktury dle Parametru... ");
    SetProgressText(text);
    pgForEachKatastr(*parcels, [&](Tgis_Katastr *area, const QString &place) {
        SetProgressText(text + place);
        if (TEntity *groups = area->SkupinyParcel())
            groups->FreeAll();
        const std::vector<Tgis_ParcelaCast *> parts = pgPartsOfArea(area);
        if (parts.empty())
            return;
        // The Create calls below take only a key or a number, so the model has to know the current
        // cadastral area first.
        parcels->SetActualKatastr(area);
        SetMaxProgress(int(parts.size()));
        int n = 0;
        for (Tgis_ParcelaCast *part : parts) {
            if (++n % 100 == 0)
                SetProgress(n);
            Tgis_SkupinaParcel *group = nullptr;
            if (part->ParZar()) {
                const QString key = KeyOf(part);
                group = parcels->CreateSkupinaParcelComment(key);
                // A provisional number: anything other than 0 keeps the group apart from the one
                // for parts without ParZar, until the pass below gives it its final number.
                group->SetCislo(1);
            } else {
                group = parcels->CreateSkupinaParcelCislo(0);
                group->SetComment(QStringLiteral("NPZ"));
            }
            part->SetSkupinaParcel(group);
            // Set again for each part, so the group ends up with the code of the last part
            // assigned to it.
            group->SetPropertyStringByName(QStringLiteral("KATPAR_KOD"),
                                           part->GetPropertyStringByName(QStringLiteral("KATPAR_KOD")));
        }
        // The running number restarts in each cadastral area and passes over group 0: groups
        // 0,1,1,1 become 0,1,2,3.
        int number = 0;
        for (Tgis_SkupinaParcel *group : pgGroupsOf(area)) {
            if (group->Cislo() != 0) {
                Tgis_ParcelaCast *first = nullptr;
                if (!m_numberByProperty.isEmpty()) {
                    // The first part found in the group speaks for all of them. A group in which
                    // no part is found falls back to the running number.
                    for (Tgis_ParcelaCast *part : parts)
                        if (part->SkupinaParcel() == group) {
                            first = part;
                            break;
                        }
                }
                if (first) {
                    bool ok = false;
                    const int value = first->GetPropertyStringByName(m_numberByProperty).toInt(&ok);
                    // A text that is not a whole number, such as 12a, makes toInt fail and gives
                    // 0.
                    group->SetCislo(ok ? value : 0);
                } else {
                    group->SetCislo(++number);
                }
            }
            group->SetBarva(m_skpColor);
            group->SetZnacka(1);
            addToLayer(m_areSkp.get(), group);
        }
    });
    if (auto *box = ElementAs<TRectEntity>(m_areSkp.get()))
        box->ResetAndUpdate();
    return true;
}

void TCreateSKPfromPAR::FindParcelyNoParZar()
{
    SetProgressText(QStringLiteral("Solve parzar: plochy"));
    TFindParcelyNoParZar finder;
    finder.SetNoProgress(true);
    // Test mode keeps the finder from setting ParZar back to true on the parts it visits; it may
    // only switch it off.
    finder.SetTest(true);
    finder.SetInput(m_arePar.get());
    finder.DoIt();
    // Runs after the finder and before the move below, so that parts with code 13 join group 0
    // together with those from small regions.
    if (m_parzar13) {
        SetProgressText(QStringLiteral("Solve parzar: KATPAR_KOD 13"));
        for (TElement *e : m_arePar->Children())
            if (auto *part = ElementAs<Tgis_ParcelaCast>(e);
                part && part->GetPropertyStringByName(QStringLiteral("KATPAR_KOD")) == QLatin1String("13"))
                part->SetParZar(false);
    }
    Tgis_ParcelModel *parcels = model();
    pgForEachKatastr(*parcels, [&](Tgis_Katastr *area, const QString &place) {
        SetProgressText(QStringLiteral("PARZAR false do 0:") + place);
        parcels->SetActualKatastr(area);
        for (Tgis_ParcelaCast *part : pgPartsOfArea(area))
            if (!part->ParZar()) {
                Tgis_SkupinaParcel *zero = area->CreateSkupinaParcelCislo(0);
                zero->SetComment(QStringLiteral("NPZ"));
                part->SetSkupinaParcel(zero);
                addToLayer(m_areSkp.get(), zero);
            }
    });
}

void TCreateSKPfromPAR::CreateSKPGeometry()
{
    // Without LIN_PAR the groups are still made and numbered, but they stay without geometry.
    if (!m_linPar)
        return;
    m_partsTree.replace(*this, nullptr);
    SetProgressText(QStringLiteral("Tvorba geometrického obrazu"));
    // Passing m_solveParZar makes the edge towards parts without ParZar a border and drops the
    // lines between such parts, in line with the skip in the loop below.
    const std::vector<TAreaElement *> areas = buildGroupAreas(m_solveParZar);
    Tgis_ParcelModel *parcels = model();
    parcels->SetUpdateAll(true);
    for (TAreaElement *area : areas) {
        // The label point of a group area lies in one of the parts it covers, and that part leads
        // to the group. The outline itself does not record which group it was drawn for.
        Tgis_ParcelaCast *part = partAt(m_arePar.get(), area->GetX(), area->GetY());
        if (!part || (m_solveParZar && !part->ParZar()))
            continue;
        Tgis_SkupinaParcel *group = part->SkupinaParcel();
        if (!group)
            continue;
        // The first area found becomes the group's geometry. In simple mode the further ones are
        // added to it as well, so one group can hold several separate areas.
        if (m_simple || !group->Geometry()) {
            group->AddGeometry(area);
            group->SetPropertyStringByName(QStringLiteral("KATPAR_KOD"),
                                           part->GetPropertyStringByName(QStringLiteral("KATPAR_KOD")));
            continue;
        }
        // A second separate area of the group: a group of its own.
        Tgis_Katastr *katastr = group->GetKatastr();
        if (!katastr)
            continue;
        auto *split = new Tgis_SkupinaParcel;
        katastr->SetNextSkupinaParcel(split);
        split->SetGeometry(area);
        split->SetCislo(katastr->SkupinyParcel()->GetCount());
        split->SetPropertyStringByName(QStringLiteral("KATPAR_KOD"),
                                       group->GetPropertyStringByName(QStringLiteral("KATPAR_KOD")));
        split->SetBarva(group->Barva());
        split->SetZnacka(group->Znacka());
        // The plus sign tells a split group from its source: nlv5 becomes nlv5+.
        split->SetComment(group->Comment() + QStringLiteral("+"));
        addToLayer(m_areSkp.get(), split);
        // The parts to move are gathered first and reassigned afterwards, because SetSkupinaParcel
        // changes what the group holds while its lists are being walked.
        std::vector<Tgis_ParcelaCast *> moving;
        const auto consider = [&](TElement *e) {
            auto *candidate = ElementAs<Tgis_ParcelaCast>(e);
            auto *shape = candidate ? ElementAs<TRectEntity>(candidate->Geometry()) : nullptr;
            // A part goes with the new area when its label point lies inside it; tolerance 0 keeps
            // parts just across the border from being taken along.
            if (shape && area->IsHitByXY(shape->GetX(), shape->GetY(), 0))
                moving.push_back(candidate);
        };
        if (TEntity *held = group->Parcely()) {
            const std::vector<TElement *> list = held->Children();
            for (auto p = list.rbegin(); p != list.rend(); ++p)
                if (auto *parcel = ElementAs<Tgis_Parcela>(*p)) {
                    const std::vector<TElement *> partsOf = parcel->Children();
                    for (auto c = partsOf.rbegin(); c != partsOf.rend(); ++c)
                        consider(*c);
                }
        }
        // Parts held directly by the group need a walk of their own, as they are not reached
        // through its parcels.
        if (TEntity *held = group->ParCasti()) {
            const std::vector<TElement *> list = held->Children();
            for (auto c = list.rbegin(); c != list.rend(); ++c)
                consider(*c);
        }
        for (Tgis_ParcelaCast *p : moving)
            p->SetSkupinaParcel(split);
    }
    // The tree was built for this run's parts; dropping it makes the next search build a new one.
    m_partsTree.replace(*this, nullptr);
    parcels->SetUpdateAll(true);
}

// ---------------------------------------------------------------- geometry only

void TCreateSKPGeometry::DoIt()
{
    if (!checkParameters(m_linPar, QStringLiteral("LIN_PAR")))
        return;
    if (model()->GetCount() == 0) {
        tell(QStringLiteral("Model parcel není modelem parcel nebo neobsahuje žádné katastry!"));
        SetError(1);
        return;
    }
    // Asked before anything is changed, so any answer but Yes leaves the layers and groups
    // untouched and sets no error.
    if (m_linSkp->GetCount() > 0 &&
        port::host().ask(
            QStringLiteral("Skupiny parcel už jakousi geometrii mají, ta bude zrušena a nahrazena novou. "
                           "Pokračovat?"),
            QStringLiteral("?"), int(port::MsgButton::Yes) | int(port::MsgButton::No),
            port::MsgIcon::Question) != port::MsgButton::Yes)
        return;
    StartProgress(m_comment, 0, 100);
    // Must come before buildGroupAreas: it empties LIN_SKP, clears the old geometry and, with
    // UseParZar, moves parts to group 0, which changes where borders run.
    ResetAll();
    SetProgressText(QStringLiteral("Přenos linií z parcel..."));
    const std::vector<TAreaElement *> areas = buildGroupAreas(m_useParZar);
    Tgis_ParcelModel *parcels = model();
    parcels->SetUpdateAll(true);
    // A temporary list for the point search, since this tool has no parcel area layer of its own
    // to search in.
    TOwnerEntity parts;
    pgCollectParts(*parcels, parts);
    for (TAreaElement *area : areas) {
        Tgis_ParcelaCast *part = partAt(&parts, area->GetX(), area->GetY());
        if (!part || (m_useParZar && !part->ParZar()))
            continue;
        if (Tgis_SkupinaParcel *group = part->SkupinaParcel()) {
            // ResetAll left the groups without geometry, so the first area starts afresh and
            // further areas of the same group are added to it. No group is split here, unlike in
            // TCreateSKPfromPAR.
            group->AddGeometry(area);
            group->SetPropertyStringByName(QStringLiteral("KATPAR_KOD"),
                                           part->GetPropertyStringByName(QStringLiteral("KATPAR_KOD")));
        }
    }
    // The tree was filled from the local list above, so it has to go before that list ends with
    // this method.
    m_partsTree.replace(*this, nullptr);
    parcels->SetUpdateAll(true);
    port::showMessage(QStringLiteral("Operace se podařila (patrně)..."));
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    EndProgress();
}

void TCreateSKPGeometry::ResetAll()
{
    SetProgressText(QStringLiteral("Rušení stávajících skupin Plochy ..."));
    emptyLayer(m_areSkp.get());
    SetProgressText(QStringLiteral("Rušení stávajících skupin Linie ..."));
    emptyLayer(m_linSkp.get());
    Tgis_ParcelModel *parcels = model();
    pgForEachKatastr(*parcels, [&](Tgis_Katastr *area, const QString &place) {
        SetProgressText(QStringLiteral("Inicializace skupin: ") + place);
        parcels->SetActualKatastr(area);
        // Done before the groups are listed, so that a group 0 made here is in the list and a
        // group emptied by the move is seen as empty.
        if (m_useParZar)
            for (Tgis_ParcelaCast *part : pgPartsOfArea(area))
                if (!part->ParZar())
                    part->SetSkupinaParcel(area->CreateSkupinaParcelCislo(0));
        const std::vector<Tgis_SkupinaParcel *> groups = pgGroupsOf(area);
        for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
            Tgis_SkupinaParcel *group = *g;
            group->SetGeometry(nullptr);
            const bool empty = (!group->Parcely() || group->Parcely()->GetCount() == 0) &&
                               (!group->ParCasti() || group->ParCasti()->GetCount() == 0);
            // Empty means neither parcels nor directly held parts. Without FreeEmptySKP such a
            // group stays in the model and is coloured and listed like the others, only without
            // geometry.
            if (empty && m_freeEmpty) {
                area->SkupinyParcel()->FreeElement(group);
                continue;
            }
            group->SetBarva(m_skpColor);
            group->SetZnacka(1);
            addToLayer(m_areSkp.get(), group);
        }
    });
    if (auto *box = ElementAs<TRectEntity>(m_areSkp.get()))
        box->ResetAndUpdate();
}

} // namespace pluvo
