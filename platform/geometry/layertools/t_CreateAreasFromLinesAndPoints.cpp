/*
 * Turns label points into map objects by looking up, for each point, the area built around it from
 * the Input lines. DoIt validates its inputs first and stops at the first failed check with that
 * check's error code. It then has a builder make the areas, puts them in a quadtree and walks the
 * points against that tree. The builder, the tree and the list of claimed areas are child fields
 * replaced during a run, so Areas() reads from the builder of the last run that passed the checks.
 */
#include "platform/geometry/layertools/t_CreateAreasFromLinesAndPoints.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateAreasFromLinesAndPoints, TTool, "t_CreateAreasFromLinesAndPoints")

void TCreateAreasFromLinesAndPoints::declareProperties(PropertyTable<TCreateAreasFromLinesAndPoints> &t)
{
    t.add("PointsEntity", &Self::PointsEntity, &Self::SetPointsEntity);
    t.add("AreaClassName", &Self::AreaClassName, &Self::SetAreaClassName);
    t.readOnly("TransferModel", &Self::TransferModel);
    t.add("NoLines", &Self::NoLines, &Self::SetNoLines);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("CommentAreas", &Self::CommentAreas, &Self::SetCommentAreas);
    t.add("CommentModel", &Self::CommentModel, &Self::SetCommentModel);
    t.readOnly("AreaClass", &Self::AreaClass);
    t.readOnly("Areas", &Self::Areas);
    t.readOnly("Lines", &Self::Lines);
    t.readOnly("AreasEntity", &Self::AreasEntity);
}

TStringListElement *TCreateAreasFromLinesAndPoints::TransferModel()
{
    return m_transferModel.getOrCreate(*this, QStringLiteral("TransferModel"));
}

QString TCreateAreasFromLinesAndPoints::AreaClass() const
{
    return m_areaClass ? m_areaClass->name : QString();
}

TEntity *TCreateAreasFromLinesAndPoints::Areas() const
{
    return m_builder ? dynamic_cast<TEntity *>(m_builder->Output()) : nullptr;
}

void TCreateAreasFromLinesAndPoints::DoIt()
{
    auto *lines = dynamic_cast<TEntity *>(Input());
    if (!lines || lines->NoElements()) {
        SetError(1);
        return;
    }
    TEntity *points = m_points;
    if (!points || points->NoElements()) {
        SetError(2);
        return;
    }
    // The class must derive from TGeometryElement because the walk below casts what it creates
    // with static_cast, without a further test. On failure the pointer is cleared, so AreaClass()
    // answers an empty name.
    m_areaClass = PluvoClasses() ? PluvoClasses()->GetClass(m_areaClassName) : nullptr;
    if (!m_areaClass || !m_areaClass->create || !m_areaClass->inheritsFrom(TGeometryElement::staticClass())) {
        m_areaClass = nullptr;
        SetError(3);
        return;
    }
    if (!Output()) {
        auto *layer = new TGeometryElementCollection;
        m_made.replace(*this, layer);
        SetOutput(layer);
    }
    auto *output = dynamic_cast<TEntity *>(Output());
    if (!output) {
        SetError(4);
        return;
    }
    SetError(0);
    // An empty Comment takes the tool's name and keeps it after the run.
    if (m_comment.isEmpty())
        m_comment = GetName();
    StartProgress(m_comment, 0, points->GetCount());

    SetProgressText(m_commentAreas);
    auto *builder = new TAreasFromClearLines;
    m_builder.replace(*this, builder);
    builder->SetNoProgress(NoProgress());
    builder->SetInput(lines);
    builder->DoIt();
    TEntity *areas = Areas();

    SetProgressText(m_commentModel);
    // Without areas the tree stays empty; the walk still runs over the points.
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("Areas QT"));
    m_areasTree.replace(*this, tree);
    if (areas) {
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(areas);
        fill.SetOutput(tree);
        fill.DoIt();
    }
    auto *used = new TOwnerEntity;
    used->SetName(QStringLiteral("SA"));
    m_used.replace(*this, used);

    // The rows of the model as pairs of names.
    std::vector<std::pair<QString, QString>> rows;
    // The model is read once, before the walk, and children that are no TStringElement are left
    // out. A row named "Code" with the value "Label" copies the point's Code into the object's
    // Label.
    for (TElement *e : TransferModel()->Children())
        if (auto *row = dynamic_cast<TStringElement *>(e))
            rows.emplace_back(row->GetName(), row->Value());

    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(tree);
    // The weak reference turns null if the output is deleted during the walk, and the condition
    // below then no longer holds. The update after the walk copes with that too, since a cast of
    // null gives null.
    const WeakRef<TEntity> heldOutput = output;
    WalkChildren<TRectEntity>(this, points, 50, [&] { return heldOutput && m_areasTree; },
                              [&](TRectEntity &at, int) {
        TRectEntity *point = &at;
        finder.SetX(point->GetX());
        finder.SetY(point->GetY());
        finder.SetTolerance(0);
        finder.DoIt();
        auto *area = dynamic_cast<TAreaElement *>(finder.Output());
        // The first point in walking order claims the area. With two points in one area, the
        // second finds it in m_used and makes no object.
        if (!area || m_used->Holds(area))
            return;
        m_used->AddElement(area);
        // The area's own reference point moves to the label point before the area becomes a
        // geometry.
        area->SetAbsRefX(point->GetX());
        area->SetAbsRefY(point->GetY());
        auto *object = static_cast<TGeometryElement *>(m_areaClass->create());
        auto *border = dynamic_cast<TPolyLineAreaElement *>(area);
        // With NoLines set, a polyline area is replaced by what CreateAreaElement answers;
        // otherwise the object gets the very area the builder made.
        object->SetGeometry(m_noLines && border ? border->CreateAreaElement() : area);
        heldOutput->AddElement(object);
        for (const auto &[from, to] : rows)
            object->SetPropertyStringByName(to, point->GetPropertyStringByName(from));
    });
    if (auto *box = dynamic_cast<TRectEntity *>(heldOutput.get()))
        box->ResetAndUpdate();
    EndProgress();
}

} // namespace pluvo
