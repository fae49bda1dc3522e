#include "platform/geometry/topology/t_TopologyChecks.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_TopologySteps.h"

#include <memory>

namespace pluvo {

// ------------------------------------------------ TFindBreakLineConnections

PLUVO_DEFINE_CLASS(TFindBreakLineConnections, TTool, "t_TopologyChecks")

void TFindBreakLineConnections::declareProperties(PropertyTable<TFindBreakLineConnections> &t)
{
    t.add("AllNodes", &Self::AllNodes, &Self::SetAllNodes);
    t.add("ConnectionsNumber", &Self::ConnectionsNumber, &Self::SetConnectionsNumber);
    t.add("ByProjection", &Self::ByProjection, &Self::SetByProjection);
    t.add("Projection", &Self::Projection, &Self::SetProjection);
}

void TFindBreakLineConnections::DoIt()
{
    auto *input = ElementAs<TRectEntity>(Input());
    if (!input)
        return;
    if (!Output()) {
        auto *result = new TOwnerEntity;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    if (m_allNodes) {
        m_connections = 0;
        m_title = QStringLiteral("Uzly");
    } else {
        if (m_connections < 1)
            m_connections = 1;
        m_title = m_connections == 1 ? QStringLiteral("Volné konce")
                                     : QStringLiteral("Uzly s počtem ") + QString::number(m_connections);
    }
    if (input->GetCount() > 100)
        StartProgress(m_title, 0, 5);
    TRectEntity *view = m_byProjection ? Projection() : nullptr;
    // The lines gathered for the run; they stay with their layer.
    auto lines = std::make_unique<TRectEntity>();
    for (TElement *e : input->Children()) {
        auto *rect = ElementAs<TRectEntity>(e);
        if (!rect)
            continue;
        if (view && !rect->IsOverRegion(view->MinX(), view->MinY(), view->MaxX(), view->MaxY()))
            continue;
        lines->AddAndUpdateRect(rect);
    }
    if (!view)
        input->ResetAndUpdate();
    auto step = [this](const QString &text, int value, TTool &tool, TElement *in) {
        SetProgressText(text);
        tool.SetInput(in);
        tool.DoIt();
        SetProgress(value);
    };
    TReadLinesIntoQTree reader;
    reader.SetName(QStringLiteral("Načítání linií do QTREE"));
    step(QStringLiteral("Načítání linií do QTREE"), 1, reader, lines.get());
    if (TElement *tree = reader.Output()) {
        TPutNodesIntoQTree put;
        step(QStringLiteral("Vytváření uzlů v QTREE"), 2, put, tree);
        TNodesConector connect;
        connect.SetMaxCoordsCount(200);
        step(QStringLiteral("Zapojování uzlů v QTree"), 3, connect, tree);
        TFindSingleNodesInQTree find;
        find.SetOutput(Output());
        find.SetConnectionsNumber(m_connections);
        step(QStringLiteral("Hledání osamělých smutných uzlů v QTree"), 4, find, tree);
        TDeleteDirectRelationsToLinesInQTree release;
        step(QStringLiteral("Rušení QTree vazeb na linie"), 5, release, tree);
    }
    SetProgressText(QStringLiteral("OK."));
    if (auto *output = ElementAs<TEntity>(Output()); output && view) {
        for (int i = output->GetCount() - 1; i >= 0; --i) {
            auto *node = ElementAs<TNode>(output->Get(i));
            if (node && !(view->MinX() < node->NodeX() && node->NodeX() < view->MaxX() &&
                          view->MinY() < node->NodeY() && node->NodeY() < view->MaxY()))
                output->FreeElementIndex(i);
        }
    }
}

// ----------------------------------------------- TFindLinesInNodesForEntity

PLUVO_DEFINE_CLASS(TFindLinesInNodesForEntity, TTool, "t_TopologyChecks")

void TFindLinesInNodesForEntity::declareProperties(PropertyTable<TFindLinesInNodesForEntity> &t)
{
    t.add("LinesEntity", &Self::LinesEntity, &Self::SetLinesEntity);
}

void TFindLinesInNodesForEntity::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    TEntity *layer = LinesEntity();
    if (!input || !layer)
        return;
    auto *result = new TOwnerEntity;
    m_made.exchange(*this, result);
    SetOutput(result);
    StartProgress(QStringLiteral("Extrakce linií z uzlů ..."), 0, input->GetLastIndex());
    // The layer and the result are fetched again after every turn of the
    // messages.
    WalkChildren<TNode>(this, input, 1, [&] { return ElementAs<TEntity>(Input()) && LinesEntity() && m_made; },
                        [&](TNode &node, int) {
        TEntity *layer = LinesEntity();
        TOwnerEntity *result = m_made.get();
        TPolyLineElement *line = nullptr;
        for (TElement *child : node.Children())
            if (child && child->Is<TPolyLineElement>()) {
                line = static_cast<TPolyLineElement *>(child);
                break;
            }
        if (!line)
            return;
        TElement *geometry = line->FindClassWithOwnerInOwners(TGeometryElement::staticClass(), layer);
        if (geometry && result->IndexOf(geometry) < 0)
            result->AddElement(geometry);
    });
    EndProgress();
}

// ------------------------------------------------------- TFindSingularities

PLUVO_DEFINE_CLASS(TFindSingularities, TTool, "t_TopologyChecks")

void TFindSingularities::declareProperties(PropertyTable<TFindSingularities> &t)
{
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("NoBorderPoints", &Self::NoBorderPoints, &Self::SetNoBorderPoints);
    t.add("BorderLength", &Self::BorderLength, &Self::SetBorderLength);
}

void TFindSingularities::DoIt()
{
    if (m_angle == 0)
        m_angle = 3 * kPi / 4;
    if (m_noBorderPoints && m_borderLength == 0)
        m_borderLength = 10;
    SetError(0);
    auto *input = ElementAs<TEntity>(Input());
    if (!input) {
        SetError(1);
        return;
    }
    if (!Output()) {
        auto *result = new TRectEntity;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    auto *output = ElementAs<TRectEntity>(Output());
    if (!output)
        return;
    const int last = input->GetLastIndex();
    const bool progress = last > 600;
    if (progress)
        StartProgress(QStringLiteral("Singularity"), 0, last);
    for (int i = 0; i <= last && i < input->GetCount(); ++i) {
        if (progress && i % 50 == 0)
            SetProgress(i);
        TElement *e = input->Get(i);
        if (auto *ge = ElementAs<TGeometryElement>(e))
            e = ge->Geometry();
        auto *line = ElementAs<TPolyLineElement>(e);
        if (!line)
            continue;
        const int n = line->GetCoordsCount();
        for (int k = 1; k + 1 < n; ++k) {
            const T2DCoordinate *p1 = line->GetCoord(k - 1);
            const T2DCoordinate *v = line->GetCoord(k);
            const T2DCoordinate *p2 = line->GetCoord(k + 1);
            if (!p1 || !v || !p2)
                continue;
            if (m_noBorderPoints) {
                const T2DCoordinate *first = line->GetCoord(0);
                const T2DCoordinate *lastV = line->GetCoord(n - 1);
                if (k == 1 && GetPointDistance(v->x(), v->y(), first->x(), first->y()) < m_borderLength)
                    continue;
                if (k == n - 2 && GetPointDistance(v->x(), v->y(), lastV->x(), lastV->y()) < m_borderLength)
                    continue;
            }
            double a = ComputeVertexAngleOfCoords(p1, v, p2);
            if (a > kPi)
                a = kTwoPi - a;
            if (m_angle >= a) {
                auto *s = new TSingularity;
                s->SetLine(line);
                s->SetCoordIndex(k);
                s->SetVertexX(v->x());
                s->SetVertexY(v->y());
                s->SetAngle(a);
                s->SetByDoubleRect({v->x() - 1, v->y() - 1, v->x() + 1, v->y() + 1});
                output->AddElement(s);
            }
        }
    }
    output->Update();
}

} // namespace pluvo
