/*
 * Links views on a page layout to the model they show, and cuts a layout's view into a grid of
 * tiles. A projection turns a centre, a scale and the size of its view into multipliers and
 * offsets, which have to be recomputed when any of these changes. A view can take its centre from
 * another view, and builds its model by running its script over the rectangle the projection
 * gives. The tile tool relies on this order: resize the source view, refresh its projection, read
 * the model, and only then lay out the tiles.
 */
#include "platform/layout/views/e_View.h"
#include "platform/layout/views/e_MapSheet.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TViewProjection, TProjection, "e_View")

void TViewProjection::declareProperties(PropertyTable<TViewProjection> &) {}

void TViewProjection::SetView(TView *view)
{
    // The offsets depend on the view's size, so this is also the way to refresh them after the
    // same view was resized.
    m_view = view;
    recompute();
}

void TViewProjection::recompute()
{
    TView *view = m_view.get();
    // Without a view there is no size to work from, and the earlier multipliers and offsets stay.
    if (!view)
        return;
    m_multX = m_multY = m_uniMult = m_scale;
    // The offset is the model coordinate at the view's zero. With centre 1000, view width 200 and
    // scale 5 it is 1000 - 100 * 5 = 500, and the right edge falls on 1500.
    m_addX = m_center.X - view->Width() / 2 * m_scale;
    m_addY = m_center.Y - view->Height() / 2 * m_scale;
}

void TViewProjection::ChangeProjection(TDoubleCoord centre, double scale, TView *view)
{
    // A null view means keep the present one. With neither, nothing is stored, not even the centre
    // and scale.
    if (!view && !m_view.get())
        return;
    m_center = centre;
    m_scale = scale;
    if (view)
        m_view = view;
    recompute();
}

void TViewProjection::ChangeProjectionByRect(const TDoubleRect &modelRect, TView *view)
{
    // Stored without recomputing, since SetModelView sets centre and scale and recomputes once. A
    // null view drops the old one and leaves the rest unchanged.
    m_view = view;
    SetModelView(modelRect);
}

TDoubleRect TViewProjection::GetModelRect(double minX, double minY, double maxX, double maxY) const
{
    return {GetModelX(minX), GetModelY(minY), GetModelX(maxX), GetModelY(maxY)};
}

TDoubleRect TViewProjection::GetModelView() const
{
    TView *view = m_view.get();
    if (m_scale == 0 || !view)
        return {0, 0, 0, 0};
    return GetModelRect(0, 0, view->Width(), view->Height());
}

void TViewProjection::SetModelView(const TDoubleRect &rect)
{
    TView *view = m_view.get();
    if (!view)
        return;
    // The larger ratio wins, so that the whole rectangle fits. A 1000 x 300 rectangle in a 200 x
    // 100 view gives ratios 5 and 3; at scale 5 the view shows 1000 x 500 around the same centre.
    const double scale = std::max((rect.MaxX - rect.MinX) / view->Width(), (rect.MaxY - rect.MinY) / view->Height());
    ChangeProjection({(rect.MinX + rect.MaxX) / 2, (rect.MinY + rect.MaxY) / 2}, scale, view);
}

void TViewProjection::SetCenterPoint(TDoubleCoord centre)
{
    m_center = centre;
    recompute();
}

void TViewProjection::SetCenter_X(double x)
{
    m_center.X = x;
    recompute();
}

void TViewProjection::SetCenter_Y(double y)
{
    m_center.Y = y;
    recompute();
}

void TViewProjection::SetScale(double scale)
{
    m_scale = scale;
    recompute();
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TView, TDrawRectangle, "e_View")

void TView::declareProperties(PropertyTable<TView> &t)
{
    t.add("Model", &Self::Model, &Self::SetModel).stored(false);
    // Reading this property creates the script if the view has none yet.
    t.readOnly("ModelScript", &Self::ModelScript);
    t.add("ModelCenterX", &Self::ModelCenterX, &Self::SetModelCenterX);
    t.add("ModelCenterY", &Self::ModelCenterY, &Self::SetModelCenterY);
    t.readOnly("ModelMinX", &Self::ModelMinX);
    t.readOnly("ModelMaxX", &Self::ModelMaxX);
    t.readOnly("ModelMinY", &Self::ModelMinY);
    t.readOnly("ModelMaxY", &Self::ModelMaxY);
    t.add("Scale", &Self::Scale, &Self::SetScale);
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("RotateCenterX", &Self::RotateCenterX, &Self::SetRotateCenterX);
    t.add("RotateCenterY", &Self::RotateCenterY, &Self::SetRotateCenterY);
    t.add("VirtualScale", &Self::VirtualScale, &Self::SetVirtualScale);
    t.add("ControlViewName", &Self::ControlViewName, &Self::SetControlViewName);
    t.add("ModelDeltaX", &Self::ModelDeltaX, &Self::SetModelDeltaX);
    t.add("ModelDeltaY", &Self::ModelDeltaY, &Self::SetModelDeltaY);
    // Writing true runs ReadGraphics at once; false does nothing.
    t.writeOnly("ReadModel", &Self::SetReadModel);
    t.add("ReadAfter", &Self::ReadAfter, &Self::SetReadAfter);
    t.add("DataDirectory", &Self::DataDirectory, &Self::SetDataDirectory);
    t.add("NoMIND", &Self::NoMIND, &Self::SetNoMIND);
}

TView::TView()
{
    SetBrushColor(0xFFFFFF);
    SetBrushStyle(TBrushStyle::bsClear);
    SetPenStyle(TPenStyle::psDot);
    SetPenColor(12632256);
    // Called for its effect: it creates the projection and ties it to this view.
    Projection();
}

TViewProjection *TView::Projection()
{
    // A projection already among the children is taken first, and a new one is made only if there
    // is none.
    if (!m_projection.getOrFind(*this)) {
        TViewProjection *projection = m_projection.getOrCreate(*this);
        projection->SetView(this);
    }
    // A projection found among the children may not point to this view yet; SetView ties it and
    // recomputes its offsets.
    if (m_projection->View() != this)
        m_projection->SetView(this);
    return m_projection.get();
}

void TView::SetProjection(TViewProjection *projection)
{
    if (TViewProjection *old = m_projection.get()) {
        // The field lets go before the child is removed, so it does not refer to an element that
        // has left the list.
        m_projection.hold(*this, nullptr);
        RemoveElement(old);
    }
    if (projection) {
        m_projection.select(*this, projection);
        projection->SetView(this);
    }
}

void TView::SetModel(TElement *model)
{
    // The old model leaves the child list before the new one is selected, so a null argument
    // simply leaves the view without a model.
    if (TElement *old = m_model.get()) {
        m_model.hold(*this, nullptr);
        RemoveElement(old);
    }
    if (model)
        m_model.select(*this, model);
}

TRectEntity *TView::CreateDefaultModel()
{
    auto *model = new TRectEntity;
    model->SetName(QStringLiteral("Předmět zájmu"));
    SetModel(model);
    return model;
}

void TView::AddToModel(TElement *element)
{
    TElement *model = m_model.get();
    if (!model) {
        auto *fresh = new TRectEntity;
        fresh->SetName(QStringLiteral("VIEWMODEL"));
        model = fresh;
    }
    // Tested first because a TRectEntity is a TEntity as well and would otherwise end in the plain
    // branch.
    if (auto *rect = dynamic_cast<TRectEntity *>(model))
        rect->AddAndUpdateRect(element);
    else if (auto *entity = dynamic_cast<TEntity *>(model))
        entity->AddElement(element);
    SetModel(model);
}

TModelScript *TView::ModelScript()
{
    // Creates on demand, so callers need no null check. ReadGraphics looks the script up directly
    // instead, to avoid creating an empty one.
    if (!m_modelScript.getOrFind(*this))
        m_modelScript.getOrCreate(*this, QStringLiteral("Model Script"));
    return m_modelScript.get();
}

void TView::AddToModelScript(TElement *element)
{
    ModelScript()->AddElement(element);
}

TView *TView::ControlView() const
{
    // The name is looked up on each call among the children of the first owner, so a view without
    // an owner has no controlling view.
    if (m_controlViewName.isEmpty() || GetOwnersCount() == 0)
        return nullptr;
    auto *owner = dynamic_cast<TEntity *>(GetOwnerEntity(0));
    auto *view = owner ? dynamic_cast<TView *>(owner->FindElementName(m_controlViewName)) : nullptr;
    // A view that names itself counts as uncontrolled; otherwise reading its centre would call
    // itself without end.
    return view != this ? view : nullptr;
}

// With a controlling view the offsets apply and the projection follows;
// without one the centre is the projection's own, so reading it and
// writing it back (as every drawing does) never moves the view.
double TView::ModelCenterX()
{
    if (TView *control = ControlView()) {
        // The controlling view is asked through the same method, so a chain of views adds up its
        // offsets: 1000 there and an offset of 50 give 1050 here.
        const double x = control->ModelCenterX() + m_deltaX;
        Projection()->SetCenter_X(x);
        return x;
    }
    return Projection()->Center_X();
}

double TView::ModelCenterY()
{
    if (TView *control = ControlView()) {
        const double y = control->ModelCenterY() + m_deltaY;
        Projection()->SetCenter_Y(y);
        return y;
    }
    return Projection()->Center_Y();
}

void TView::SetModelCenterX(double x)
{
    // Under a controlling view this value lasts only until the centre is next read, when the
    // controlled one replaces it.
    Projection()->SetCenter_X(x);
}

void TView::SetModelCenterY(double y)
{
    Projection()->SetCenter_Y(y);
}

TDoubleRect TView::ModelRectBoundary()
{
    TViewProjection *projection = Projection();
    if (projection->Scale() == 0)
        return {0, 0, 0, 0};
    projection->SetCenter_X(ModelCenterX());
    projection->SetCenter_Y(ModelCenterY());
    return projection->GetModelRect(0, 0, Width(), Height());
}

void TView::ReadGraphics()
{
    ResetBoundary();
    // Without a script the present model is kept.
    TModelScript *script = m_modelScript.getOrFind(*this);
    if (!script)
        return;
    TViewProjection *projection = Projection();
    TModelByScriptCreator creator;
    creator.SetInput(script);
    // Only a usable projection limits the script to the visible rectangle; otherwise no bounds are
    // passed and the centre is taken from the finished model below.
    if (projection->IsOK()) {
        const TDoubleRect r = ModelRectBoundary();
        creator.SetMinX(r.MinX);
        creator.SetMinY(r.MinY);
        creator.SetMaxX(r.MaxX);
        creator.SetMaxY(r.MaxY);
    }
    creator.SetCutLayer(true);
    creator.SetCompatibility30(true);
    creator.DoIt();
    TElement *model = creator.Output();
    // Done before the null check, so a run without output also removes the previous model.
    SetModel(model);
    if (!model)
        return;
    model->SetName(QStringLiteral("VIEWMODEL"));
    if (!projection->IsOK())
        if (auto *rect = dynamic_cast<TRectEntity *>(model)) {
            projection->SetCenter_X(rect->CenterX());
            projection->SetCenter_Y(rect->CenterY());
        }
}

void TView::SetReadModel(bool read)
{
    if (read)
        ReadGraphics();
}

PLUVO_DEFINE_CLASS_NOPROPS(TTopolView, TView, "e_View")

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TDesktop, TDrawRectangle, "e_View")

void TDesktop::declareProperties(PropertyTable<TDesktop> &t)
{
    // The map space is a child: a model file brings it back with the other
    // children, and the layout finds it there.
    t.add("MapSpace", &Self::MapSpace, &Self::SetMapSpace).stored(false);
}

TDesktop::TDesktop()
{
    SetBrushColor(0xFFFFFF);
}

TMapSpace *TDesktop::MapSpace() const
{
    // getOrFind needs a field it may change, hence the cast in a const getter.
    return const_cast<ChildField<TMapSpace> &>(m_mapSpace).getOrFind(*this);
}

void TDesktop::SetMapSpace(TMapSpace *space)
{
    // Called for its effect: it picks up a space that is already among the children, so that the
    // exchange below knows which one it replaces.
    MapSpace();
    // A space the layout lists already (read back from a model file with
    // the other children) is taken as it is.
    m_mapSpace.exchange(*this, space);
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TTileTemplate, TTool, "e_View")

void TTileTemplate::declareProperties(PropertyTable<TTileTemplate> &t)
{
    t.add("TileX", &Self::TileX, &Self::SetTileX);
    t.add("TileY", &Self::TileY, &Self::SetTileY);
    t.add("dX", &Self::dX, &Self::SetdX);
    t.add("dy", &Self::dy, &Self::Setdy);
    t.add("Margin", &Self::Margin, &Self::SetMargin);
    t.add("Frame", &Self::Frame, &Self::SetFrame);
    t.add("FrameColor", &Self::FrameColor, &Self::SetFrameColor);
    t.add("FrameWidth", &Self::FrameWidth, &Self::SetFrameWidth);
    t.add("ReferSpace", &Self::ReferSpace, &Self::SetReferSpace);
}

namespace {
// Whole tiles covering the length: 2.0 gives 2, 2.1 gives 3.
int tilesCovering(double length, double tile)
{
    const double q = length / tile;
    const double whole = std::floor(q);
    return int(whole) + (q > whole ? 1 : 0);
}
} // namespace

// Works on the first view found among the layout's children. With a reference space it only passes
// on the model rectangle; without one it replaces that view by a grid of tiles.
void TTileTemplate::DoIt()
{
    auto *desktop = ElementAs<TDesktop>(Input());
    if (!desktop)
        return;
    // Set before the checks, so the layout is the output even when it is left unchanged.
    SetOutput(desktop);
    TView *source = nullptr;
    for (TElement *child : desktop->Children())
        if ((source = dynamic_cast<TView *>(child)))
            break;
    if (!source)
        return;
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes,
    // before anything is divided by them.
    if (!(m_tileX > 0) || !(m_tileY > 0)) {
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Dlaždice: rozměr dlaždice musí být kladný (%1 × %2), rozvržení se nemění")
                        .arg(m_tileX)
                        .arg(m_tileY));
        return;
    }
    const int nx = tilesCovering(source->Width(), m_tileX);
    const int ny = tilesCovering(source->Height(), m_tileY);
    // The source grows to whole tiles: a width of 450 with tiles of 200 needs 3 and becomes 600.
    source->SetWidth(nx * m_tileX);
    source->SetHeight(ny * m_tileY);
    // Resizing does not reach the projection by itself; setting the view again recomputes the
    // offsets, so the same centre and scale now cover the larger area.
    source->Projection()->SetView(source);
    if (TRectEntity *space = m_referSpace.get()) {
        // With the script gone, the reading below stops after ResetBoundary and builds no new
        // model.
        if (TModelScript *script = source->ModelScript())
            source->FreeElement(script);
        source->SetReadModel(true);
        const TDoubleRect r = source->Projection()->GetModelView();
        space->SetRect(new TRectangle(r));
        return;
    }
    source->SetReadModel(true);
    // Taken after reading, because ReadGraphics may move the centre.
    const TDoubleRect area = source->Projection()->GetModelView();
    // A layout without a rectangle yet gets one at the origin.
    if (!desktop->IsValid())
        desktop->SetRect(new TRectangle(TDoubleRect{0, 0, 1, 1}));
    // There is one gap fewer than there are tiles: 3 tiles of 200 with gaps of 10 and margins of 5
    // make 600 + 20 + 10 = 630.
    desktop->SetWidth(nx * m_tileX + (nx - 1) * m_dX + 2 * m_margin);
    desktop->SetHeight(ny * m_tileY + (ny - 1) * m_dY + 2 * m_margin);
    double w = 0, h = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            auto *tile = new TView;
            tile->SetName(QStringLiteral("V-%1-%2").arg(i).arg(j));
            tile->SetRect(new TRectangle(TDoubleRect{0, 0, 1, 1}));
            // The size comes before the centre, whose setters compute the projection's offsets
            // from it.
            tile->SetWidth(m_tileX);
            tile->SetHeight(m_tileY);
            tile->SetScale(source->Scale());
            // Each tile is given the same model element, not a copy.
            tile->SetModel(source->Model());
            // Tiles share one size and scale, so the model extent of the first serves for the
            // rest.
            if (i == 0 && j == 0) {
                const TDoubleRect first = tile->Projection()->GetModelView();
                w = first.MaxX - first.MinX;
                h = first.MaxY - first.MinY;
            }
            tile->SetX(i * (m_tileX + m_dX) + m_margin);
            tile->SetY(j * (m_tileY + m_dY) + m_margin);
            // Gaps and margins shift tiles on the page only; the model is cut without breaks. With
            // MinX 1000 and w 500 the first two centres are 1250 and 1750.
            tile->SetModelCenterX(area.MinX + w * i + w / 2);
            tile->SetModelCenterY(area.MinY + h * j + h / 2);
            tile->SetPenColor(m_frameColor);
            tile->SetPenWidth(m_frameWidth);
            tile->SetPenStyle(m_frame ? TPenStyle::psSolid : TPenStyle::psClear);
            desktop->AddElement(tile);
        }
    // Freed last, because the loop still reads its scale and model.
    desktop->FreeElement(source);
}

void RegisterLayoutViewsClasses()
{
    RegisterElementClasses<TViewProjection, TView, TTopolView, TDesktop, TTileTemplate>();
    // Covers the map sheet classes too; the picture classes have their own registration function,
    // which is not called here.
    RegisterLayoutMapSheetClasses();
}

} // namespace pluvo
