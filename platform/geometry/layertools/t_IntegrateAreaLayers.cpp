/*
 * Overlays two area layers by rebuilding areas from their borders and looking up which old object
 * lies under each new area. DoIt checks the layers and decides whether lines must be extracted,
 * and Process runs the steps. FindLines and MakeAreas are linked through m_lines, which the first
 * fills and the second builds from, so MakeAreas needs it set beforehand. The new areas stay
 * reachable through the builder held in m_builder.
 */
#include "platform/geometry/layertools/t_IntegrateAreaLayers.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TIntegrateAreaLayers, TTool, "t_IntegrateAreaLayers")

void TIntegrateAreaLayers::declareProperties(PropertyTable<TIntegrateAreaLayers> &t)
{
    t.add("Areas1", &Self::Areas1, &Self::SetAreas1);
    t.add("Areas2", &Self::Areas2, &Self::SetAreas2);
    t.add("Lines1", &Self::Lines1, &Self::SetLines1);
    t.add("Lines2", &Self::Lines2, &Self::SetLines2);
    t.add("CHangeGeometryOnly", &Self::CHangeGeometryOnly, &Self::SetCHangeGeometryOnly);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NoLines", &Self::NoLines, &Self::SetNoLines).stored(false);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.readOnly("Areas", &Self::Areas);
}

TEntity *TIntegrateAreaLayers::Areas() const
{
    return m_builder ? dynamic_cast<TEntity *>(m_builder->Output()) : nullptr;
}

namespace {
bool emptyLayer(const TEntity *layer)
{
    return !layer || layer->NoElements();
}

// The caller takes over the returned tree; MakeAreas hands it to a child field at once.
TRectEntityQTree *treeOf(TEntity *layer, const char *name)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(QString::fromUtf8(name));
    TAddEntityToQTree fill;
    fill.SetNoProgress(true);
    fill.SetInput(layer);
    fill.SetOutput(tree);
    fill.DoIt();
    return tree;
}

// The map object of the layer's tree whose area holds the point.
TGeometryElement *objectAt(TRectEntityQTree *tree, double x, double y)
{
    if (!tree)
        return nullptr;
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(tree);
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    // Answers null when nothing is found or when the element found is no map object.
    return dynamic_cast<TGeometryElement *>(finder.Output());
}
} // namespace

void TIntegrateAreaLayers::DoIt()
{
    // The Output is made before the checks, so a run stopped by a missing layer still leaves an
    // empty one set.
    if (!Output()) {
        auto *result = new TOwnerEntity;
        m_made.replace(*this, result);
        SetOutput(result);
    }
    if (m_comment.isEmpty())
        m_comment = QStringLiteral("Area layers integration");
    // The name carries its own blanks, since the three parts are simply joined: the default
    // comment gives "Area layers integration Areas1 chybí nebo je prázdná!", which says the layer
    // is missing or empty.
    auto missing = [this](const char *name) {
        port::showMessage(m_comment + QString::fromUtf8(name) + QStringLiteral("chybí nebo je prázdná!"));
    };
    if (emptyLayer(m_areas1)) {
        missing(" Areas1 ");
        return;
    }
    if (emptyLayer(m_areas2)) {
        missing(" Areas2 ");
        return;
    }
    // Lines1 and Lines2 must be given together or not at all. Only their presence is compared
    // here, not whether they hold elements.
    const bool lines1 = m_lines1.get() != nullptr, lines2 = m_lines2.get() != nullptr;
    if (lines1 != lines2) {
        missing(" Lines ");
        return;
    }
    // NoLines is set anew from this check, so a value set by the caller does not survive it.
    m_noLines = !lines1;
    Process();
}

void TIntegrateAreaLayers::Process()
{
    StartProgress(m_comment, 0, 100);
    if (m_noLines)
        FindLines();
    // With line layers given, the caller sets the line layer to build from;
    // without one the run ends here.
    if (!emptyLayer(m_lines))
        MakeAreas();
    EndProgress();
}

void TIntegrateAreaLayers::FindLines()
{
    SetProgressText(QStringLiteral("Hledání linií.."));
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Lines"));
    // The child field holds the new layer, while m_lines merely refers to it weakly.
    m_madeLines.replace(*this, lines);
    m_lines = lines;
    for (TEntity *layer : {m_areas1.get(), m_areas2.get()}) {
        if (!layer)
            continue;
        TLineExtractor extractor;
        // Working on copies leaves the borders of the source layers in place when the lines are
        // moved below.
        extractor.SetCopyLines(true);
        extractor.SetInput(layer);
        extractor.DoIt();
        // The child list is copied because RemoveElement changes it during the loop. Each line
        // leaves the extractor's layer before it joins the new one, as the extractor lives for
        // just this pass.
        if (TEntity *found = extractor.Lines())
            for (TElement *line : std::vector<TElement *>(found->Children())) {
                found->RemoveElement(line);
                lines->AddElement(line);
            }
    }
    lines->ResetAndUpdate();
}

void TIntegrateAreaLayers::MakeAreas()
{
    SetProgressText(QStringLiteral("Příprava QTree 1..."));
    m_tree1.replace(*this, treeOf(m_areas1, "QT 1"));
    SetProgressText(QStringLiteral("Příprava QTree 2..."));
    m_tree2.replace(*this, treeOf(m_areas2, "QT 2"));
    SetProgressText(QStringLiteral("Sofistikovaná tvorba ploch..."));
    // The builder is kept as a child because Areas() reads its Output, also after the run.
    auto *builder = new TCreateAreasFromLinesTool;
    m_builder.replace(*this, builder);
    builder->SetNoProgress(NoProgress());
    builder->SetInput(m_lines);
    builder->DoIt();
    TEntity *areas = Areas();
    auto *output = dynamic_cast<TEntity *>(Output());
    if (!areas || !output)
        return;
    SetProgressText(QStringLiteral("Sofistikovaná tvorba ploch ... FINÁLE"));
    // The progress range started at 100 and now becomes the number of new areas, which the walk
    // counts through.
    SetMaxProgress(areas->GetCount());
    const WeakRef<TEntity> heldOutput = output;
    WalkChildren<TAreaElement>(this, areas, 1, [&] { return bool(heldOutput); }, [&](TAreaElement &at, int) {
        TAreaElement *area = &at;
        // Asking the second tree first is what gives Areas2 precedence where the layers overlap.
        TGeometryElement *source = objectAt(m_tree2, area->GetX(), area->GetY());
        if (!source)
            source = objectAt(m_tree1, area->GetX(), area->GetY());
        if (!source)
            return;
        // A copy is needed because one old object may lie under several new areas. If borders of
        // Areas2 cut an Areas1 object into three parts and two are left uncovered by Areas2, those
        // two each get their own copy.
        auto *copy = dynamic_cast<TGeometryElement *>(CopyElement(source));
        if (!copy)
            return;
        // The copy gives up the source's shape for the new area and keeps its other copied values.
        copy->SetGeometry(area);
        heldOutput->AddElement(copy);
    });
}

} // namespace pluvo
