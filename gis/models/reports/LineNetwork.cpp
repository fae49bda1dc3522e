/*
 * Cuts the boundary lines of two layers against each other and finds the lines near a rectangle
 * through a quadtree. The functions share no state: the caller carries the netted lines into a
 * tree, and that tree must be filled before it is queried.
 */
#include "gis/models/reports/LineNetwork.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <unordered_set>

namespace pluvo {

void NetLayerLines(TEntity *first, TEntity *second, TPolyLineString &into,
                   const std::function<void()> &beforeNetting)
{
    Owned<TPolyLineString> joined(new TPolyLineString);
    CopyLayerLines(first, QStringLiteral("A"), *joined);
    CopyLayerLines(second, QStringLiteral("B"), *joined);
    if (beforeNetting)
        beforeNetting();
    // Without the tool the copies go on uncut.
    if (Owned<TTool> cleaner = MakeStageTool(QStringLiteral("TClearLines")))
        RunStageTool(*cleaner, joined.get(), {{"SelfTest", true}});

    // The lines sit one level down, inside the sets under `joined`; other elements are passed
    // over.
    std::unordered_set<const TElement *> taken;
    for (TElement *set : joined->Children())
        if (auto *setLines = dynamic_cast<TEntity *>(set))
            for (TElement *line : setLines->Children())
                if (line && line->Is<TPolyLineElement>() && taken.insert(line).second)
                    into.AddElement(line);
    joined.reset();
    into.ResetAndUpdate();
}

void FillLineTree(TRectEntityQTree &tree, TEntity *from)
{
    Owned<TAddEntityToQTree> filler(new TAddEntityToQTree);
    filler->SetOutput(&tree);
    filler->SetInput(from);
    filler->DoIt();
}

Owned<TPolyLineString> LinesNear(TRectEntityQTree *tree, double minX, double minY, double maxX, double maxY)
{
    Owned<TPolyLineString> nearby(new TPolyLineString);
    nearby->SetName(QStringLiteral("L"));
    if (!tree)
        return nearby;
    // A rectangle from 10 to 20 is searched from 9 to 21.
    minX -= 1;
    minY -= 1;
    maxX += 1;
    maxY += 1;
    // The walk answers what the leaves over the rectangle hold, a line once
    // for every leaf that holds it.
    std::unordered_set<const TElement *> taken;
    TQTreeWalker walker;
    for (TElement *line = walker.GetFirstElementForRectangle(tree, minX, minY, maxX, maxY, 0.0); line;
         line = walker.GetNextElement()) {
        const auto *box = dynamic_cast<const TRectEntity *>(line);
        // The comparisons are strict, so a box that only touches the grown edge stays. An element
        // without a box cannot be ruled out and is kept.
        if (box && (box->MaxX() < minX || box->MinX() > maxX || box->MaxY() < minY || box->MinY() > maxY))
            continue;
        if (taken.insert(line).second)
            nearby->AddElement(line);
    }
    // An empty result is returned without the update, never as null.
    if (!nearby->NoElements())
        nearby->ResetAndUpdate();
    return nearby;
}

} // namespace pluvo
