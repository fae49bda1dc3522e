/*
 * Each builder here walks the layers the base tool has read into Data and hands the geometry of
 * the read elements to forest elements it makes or finds again. Areas are picked by group number,
 * one number per builder and three in the high-level one. Transfer entries then copy attributes,
 * except in the high-level builder, which reads its numbers and names straight from the area.
 * Repeated runs are caught either by asking the geometry for an owner of the made class
 * (madeBefore) or by attaching it with addGeometryOnce. Builders that touch Error set it to 1
 * first and to 0 last, so an early return leaves 1.
 */
#include "gis/models/forest/build/t_CreateVariantModels.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateSRFModel, TCreateModelFromLayer, "t_CreateVariantModels")
PLUVO_DEFINE_CLASS(TCreateTEZModel, TCreateForestModel, "t_CreateVariantModels")
PLUVO_DEFINE_CLASS(TCreateREV, TCreateForestModel, "t_CreateVariantModels")
PLUVO_DEFINE_CLASS(TCreateTYPModel, TCreateModelFromLayer, "t_CreateVariantModels")
PLUVO_DEFINE_CLASS(TCreateSimpleHighLevelForestModel, TCreateForestModel, "t_CreateVariantModels")

void TCreateSRFModel::declareProperties(PropertyTable<TCreateSRFModel> &t)
{
    // The string is the name under which a script sets the property, so renaming it breaks scripts
    // even when the accessors stay.
    t.add("AreasGroup", &Self::AreasGroup, &Self::SetAreasGroup);
}

void TCreateTEZModel::declareProperties(PropertyTable<TCreateTEZModel> &t)
{
    t.add("AreasGroup", &Self::AreasGroup, &Self::SetAreasGroup);
}

void TCreateREV::declareProperties(PropertyTable<TCreateREV> &t)
{
    t.add("AreasGroup", &Self::AreasGroup, &Self::SetAreasGroup);
    t.add("RevPropertyName", &Self::RevPropertyName, &Self::SetRevPropertyName);
}

void TCreateTYPModel::declareProperties(PropertyTable<TCreateTYPModel> &t)
{
    t.add("AreasGroup", &Self::AreasGroup, &Self::SetAreasGroup);
}

void TCreateSimpleHighLevelForestModel::declareProperties(PropertyTable<TCreateSimpleHighLevelForestModel> &t)
{
    t.add("LHCGroup", &Self::LHCGroup, &Self::SetLHCGroup);
    t.add("OddeleniGroup", &Self::OddeleniGroup, &Self::SetOddeleniGroup);
    t.add("DilecGroup", &Self::DilecGroup, &Self::SetDilecGroup);
}

namespace {

// NAME=TARGET: the made element's TARGET gets the read element's NAME.
void applyPlainEntries(TCreateModelFromLayer &tool, TElement *made, const TElement *read)
{
    // Asked before TransferModel(), which makes the list on first reading; a run without entries
    // would otherwise leave an empty list in the tool.
    if (tool.NoTransferModel())
        return;
    // For the entry CISLO=Number, GetNameAtIndex gives CISLO, the property read, and GetString
    // gives Number, the property set. Entries run in list order, so when two share a target the
    // later one wins.
    TStringListElement *list = tool.TransferModel();
    for (int i = 0; i < list->GetCount(); ++i)
        made->SetPropertyStringByName(list->GetString(i), read->GetPropertyStringByName(list->GetNameAtIndex(i)));
}

// The geometry already held by an element of the class (made by an
// earlier run).
bool madeBefore(const TGeometryElement *read, const ClassInfo &c)
{
    // This works because the builders hand over the read geometry itself, which makes the new
    // element one of its owners. If they gave the new element a copy, the next run would find no
    // such owner and make a second element.
    const TGeometry *shape = read->Geometry();
    return shape && shape->FindOwnerClass(c);
}

bool isAsciiLetterOf(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only the first character counts, and only A to Z in either case: "b12" passes, while "7a"
    // and "Č" do not.
    const QChar c = text.at(0);
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Blanks around the number are dropped, but unlike WholeNumberOf no fraction is cut off: " 12 "
// gives 12, "12.5" gives 0. An attribute name that is not set also gives 0, so callers cannot tell
// it from a stored 0.
int wholeNumberIn(const TElement *e, const QString &name)
{
    if (name.isEmpty())
        return 0;
    bool ok = false;
    const QString text = e->GetPropertyStringByName(name).trimmed();
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// Every point of the read layer as a new point element of the class in
// the layer, with the transfer entries.
template <typename Point> void makePoints(TCreateModelFromLayer &tool, TEntity *points, TEntity *layer)
{
    // The walk runs over a copy of the child list, so a change to the children during the loop
    // cannot upset it. Points are not filtered by group number, unlike the areas.
    for (TElement *e : std::vector<TElement *>(points->Children())) {
        auto *read = ElementAs<TGeometryElement>(e);
        if (!read || madeBefore(read, Point::staticClass()))
            continue;
        auto *point = new Point;
        // The geometry has to be in place before the point is added, because adding widens the box
        // of a rectangle layer by the new element.
        point->SetGeometry(read->Geometry());
        TCreateModelFromLayer::addToLayerOf(layer, point);
        applyPlainEntries(tool, point, read);
    }
}

} // namespace

// ---------------------------------------------------------------- hatched

void TCreateSRFModel::CreateModel()
{
    // Stays 1 only when there is no data. A missing target layer shows a message, the other kind
    // is still processed and the run ends with 0.
    SetError(1);
    if (noData()) {
        postProtocol(QStringLiteral(": Nebyla nalezena žádná data která by stála za import"));
        return;
    }
    if (TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"))) {
        if (TEntity *layer = AreasLayer()) {
            for (TElement *e : std::vector<TElement *>(areas->Children())) {
                auto *read = ElementAs<TGeometryElement>(e);
                if (!read || read->GetGroup() != m_areasGroup || madeBefore(read, TSRFPlocha::staticClass()))
                    continue;
                auto *area = new TSRFPlocha;
                area->SetGeometry(read->Geometry());
                addToLayer(layer, area);
                applyPlainEntries(*this, area, read);
            }
        } else {
            showCommentMessage(QStringLiteral(": Není nastavena entita pro Plochy"));
        }
    }
    if (TEntity *points = readLayerOf<TPointCollection>(QStringLiteral("PNT"))) {
        if (TEntity *layer = PointsLayer())
            makePoints<TSRFBod>(*this, points, layer);
        else
            showCommentMessage(QStringLiteral(": Není nastavena entita pro body"));
    }
    SetError(0);
}

// ---------------------------------------------------------------- felling

TForestModelSelector *TCreateTEZModel::FMSelector()
{
    // Made on the first call and kept as a child, so one selector serves all areas of a run and
    // the runs after it.
    return m_selector.getOrCreate(*this, QStringLiteral("FMSelector"));
}

void TCreateTEZModel::CreateModel()
{
    SetError(1);
    if (noData())
        return;
    // Points are handled before the areas and do not depend on them: data without an area layer
    // still gets its points, although the return further down then leaves Error at 1.
    if (TEntity *points = readLayerOf<TPointCollection>(QStringLiteral("PNT"))) {
        if (TEntity *layer = PointsLayer())
            makePoints<TTEZBod>(*this, points, layer);
        else
            showCommentMessage(QStringLiteral(": Není nastavena entita pro body"));
    }
    TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    if (!areas)
        return;
    TForestModelSelector *selector = FMSelector();
    // A missing model is not passed on, so the selector keeps its own way of finding one.
    if (ForestModel())
        selector->SetForestModel(ForestModel());
    // The search is for stand groups only; the cast of ActualFrame below expects this class and
    // treats anything else as not found.
    selector->SetFrameClass(&Tgis_PorostniSkupina::staticClass());
    const bool transfer = !NoTransferModel();
    const std::vector<TElement *> all = areas->Children();
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *read = ElementAs<TGeometryElement>(all[i]);
        if (!read || read->GetGroup() != m_areasGroup || madeBefore(read, TTEZPlocha::staticClass()))
            continue;
        auto *felling = new TTEZPlocha;
        felling->SetGeometry(read->Geometry());
        // The position is taken from the geometry set just above, so these steps cannot change
        // places. A single point decides: an area reaching over several groups is tied to the one
        // the selector reports there.
        selector->SetX(felling->GetX());
        selector->SetY(felling->GetY());
        selector->DoIt();
        if (auto *group = ElementAs<Tgis_PorostniSkupina>(selector->ActualFrame())) {
            felling->Set_Skupina(group);
        } else {
            auto text = [read](const QString &name) {
                return name.isEmpty() ? QString() : read->GetPropertyStringByName(name).trimmed();
            };
            // No group was found at the position, so the attributes must name one. With unit 5, no
            // LS, compartment 12, no sub-compartment, stand "b" and group "3", the call below
            // becomes CreateSkupina(5, 1, 12, "b", "b", "3"): the LS is raised to 1 and the
            // sub-compartment takes the stand's name.
            const int lhc = wholeNumberIn(read, LHCPropertyName());
            const int ls = std::max(1, wholeNumberIn(read, LSPropertyName()));
            const int odd = wholeNumberIn(read, OddeleniPropertyName());
            QString d = text(DilecPropertyName());
            const QString p = text(PorostPropertyName()), g = text(SkupinaPropertyName());
            if (!isAsciiLetterOf(d))
                d = p;
            // An unreadable unit or compartment number arrives as 0 and fails this test. The
            // property is rewritten for each area that gets here, so after a run it speaks of the
            // last such area, not of the whole run.
            SetUseAttributes(lhc >= 1 && odd >= 1 && isAsciiLetterOf(p) && !g.isEmpty());
            Tgis_ForestModel *model = ForestModel();
            if (UseAttributes() && model) {
                Tgis_PorostniSkupina *group = model->CreateSkupina(lhc, ls, odd, d, p, g);
                felling->Set_Skupina(group);
                // The group was chosen by attributes, not by position, so the felling area may lie
                // outside it. The boxes of the group, of the levels above it and of the model are
                // widened to cover the area; a level that is absent is skipped.
                for (TRectEntity *e : std::initializer_list<TRectEntity *>{group, group->Get_Porost(), group->Get_Dilec(),
                                                                         group->Get_Oddeleni(), group->Get_LS(),
                                                                         group->Get_LHC(), model})
                    if (e)
                        e->UpdateRect(felling);
            }
        }
        if (transfer) {
            applyPlainEntries(*this, felling, read);
            if (TEntity *layer = AreasLayer())
                addToLayer(layer, felling);
        }
        // A felling area that nothing holds stays with the tool, for the
        // caller to see.
        if (felling->NoOwners())
            Errs()->AddElement(felling);
    }
    SetError(0);
}

// ---------------------------------------------------------------- districts

void TCreateREV::CreateModel()
{
    // Lines are required here: without a line layer the run ends before any area is looked at.
    TEntity *lines = readLayerOf<TPolyLineCollection>(QStringLiteral("LIN"));
    if (!lines)
        return;
    copyLines(lines);
    SetProgress(0);
    processMessages();
    TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    if (!areas)
        return;
    TEntity *layer = AreasLayer();
    if (!layer) {
        showCommentMessage(QStringLiteral(": Není nastavena entita pro Plochy"));
        return;
    }
    for (TElement *e : std::vector<TElement *>(areas->Children())) {
        auto *read = ElementAs<TGeometryElement>(e);
        if (!read || read->GetGroup() != m_areasGroup)
            continue;
        const QString name = read->GetPropertyStringByName(m_revName).trimmed();
        Tgis_LS *district = nullptr;
        // A child with the right name but another class leaves district null, and the search goes
        // on. Areas named "Sever" and "sever" therefore end up in one district, which keeps the
        // spelling of the first.
        for (TElement *child : layer->Children())
            if (child->GetName().compare(name, Qt::CaseInsensitive) == 0 && (district = ElementAs<Tgis_LS>(child)))
                break;
        const bool made = !district;
        if (made) {
            district = new Tgis_LS;
            district->SetName(name);
        }
        // Attached before the district enters the layer or the box is updated, since both steps
        // measure the district by its geometry.
        addGeometryOnce(district, read->Geometry());
        if (made)
            addToLayer(layer, district);
        else if (auto *rect = ElementAs<TRectEntity>(layer))
            rect->UpdateRect(district);
        // Applied for every area, also to a district that already existed, so with several areas
        // the values of the last one remain.
        applyPlainEntries(*this, district, read);
    }
}

// ---------------------------------------------------------------- forest types

void TCreateTYPModel::CreateModel()
{
    // The returns below for missing data, lines, areas or target layer all leave this 1 standing.
    SetError(1);
    if (noData())
        return;
    TEntity *lines = readLayerOf<TPolyLineCollection>(QStringLiteral("LIN"));
    if (!lines)
        return;
    copyLines(lines);
    SetProgress(0);
    processMessages();
    TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    if (!areas)
        return;
    TEntity *layer = AreasLayer();
    if (!layer) {
        showCommentMessage(QStringLiteral(": Není nastavena entita pro Plochy"));
        return;
    }
    const bool transfer = !NoTransferModel();
    // A copy, so the count given to the progress display and the index stay valid for the whole
    // walk.
    const std::vector<TElement *> all = areas->Children();
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *read = ElementAs<TGeometryElement>(all[i]);
        if (!read || read->GetGroup() != m_areasGroup || madeBefore(read, Tgis_LT::staticClass()))
            continue;
        auto *type = new Tgis_LT;
        type->AddGeometry(read->Geometry());
        if (transfer) {
            TStringListElement *list = TransferModel();
            for (int k = 0; k < list->GetCount(); ++k) {
                const QString name = list->GetNameAtIndex(k), target = list->GetString(k);
                // DYNAMIC=VEK reads VEK and writes it under the same name, while VEK=Age reads VEK
                // and writes Age.
                if (name.compare(QLatin1String("DYNAMIC"), Qt::CaseInsensitive) == 0) {
                    // The attached list is made only when there is none of this class yet; a new
                    // one for each DYNAMIC entry would discard the values set by the entries
                    // before it.
                    if (!ElementAs<TDynamicProperties>(type->Properties()))
                        type->SetProperties(new TDynamicProperties);
                    type->SetPropertyStringByName(target, read->GetPropertyStringByName(target));
                } else {
                    type->SetPropertyStringByName(target, read->GetPropertyStringByName(name));
                }
            }
        }
        addToLayer(layer, type);
    }
    SetError(0);
}

// ---------------------------------------------------------------- high level

void TCreateSimpleHighLevelForestModel::CreateModel()
{
    SetError(1);
    if (noData())
        return;
    SetProgress(0);
    processMessages();
    TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    Tgis_ForestModel *model = ForestModel();
    if (!areas || !model)
        return;
    const std::vector<TElement *> all = areas->Children();
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *read = ElementAs<TGeometryElement>(all[i]);
        if (!read)
            continue;
        const int group = read->GetGroup();
        // The unit group is tested first, then the compartment group. If both are given the same
        // number, its areas count as unit areas. With groups 1, 2 and 3, an area of group 5 is
        // skipped.
        const bool unitArea = group == m_lhcGroup, compartmentArea = !unitArea && group == m_oddeleniGroup;
        if (!unitArea && !compartmentArea && group != m_dilecGroup)
            continue;
        const int lhcNumber = wholeNumberIn(read, LHCPropertyName());
        // Every level hangs under a unit, so an area without a usable unit number cannot be
        // placed. It is reported with its compartment and sub-compartment text and the walk goes
        // on.
        if (lhcNumber == 0) {
            postProtocol(QStringLiteral(": plocha %1 nemá číslo lesního celku, vynechána")
                             .arg(read->GetPropertyStringByName(OddeleniPropertyName()).trimmed() +
                                  read->GetPropertyStringByName(DilecPropertyName()).trimmed()));
            continue;
        }
        Tgis_LHC *lhc = model->CreateLHCCislo(lhcNumber);
        if (unitArea) {
            addGeometryOnce(lhc, read->Geometry());
            continue;
        }
        // These calls are not told their parent, so keep them in order from the outermost level
        // down: unit, LS, compartment, sub-compartment. A missing LS number becomes 1.
        model->CreateLSCislo(std::max(1, wholeNumberIn(read, LSPropertyName())));
        Tgis_Oddeleni *odd = model->CreateOddeleniCislo(wholeNumberIn(read, OddeleniPropertyName()));
        if (compartmentArea) {
            addGeometryOnce(odd, read->Geometry());
            continue;
        }
        addGeometryOnce(model->CreateDilecName(read->GetPropertyStringByName(DilecPropertyName()).trimmed()),
                        read->Geometry());
    }
    // Set once after the walk, when all geometries are attached.
    model->SetUpdateAll(true);
    SetError(0);
}

} // namespace pluvo
