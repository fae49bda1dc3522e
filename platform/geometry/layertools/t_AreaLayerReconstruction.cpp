/*
 * Rebuilds the areas of a layer from its lines and gives them to the geometry objects that held
 * the old ones. The lines are cleaned first, then new areas are built from them and indexed in a
 * quadtree. Each old area looks up its successor by its reference point, and the object exchanges
 * one for the other. The builder and the tree are held as children of the tool, and the fixed area
 * index marks new areas that are already taken.
 */
#include "platform/geometry/layertools/t_AreaLayerReconstruction.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"
#include "platform/geometry/cleaning/t_DuplicateLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TAreaLayerReconstruction, TTool, "t_AreaLayerReconstruction")

void TAreaLayerReconstruction::declareProperties(PropertyTable<TAreaLayerReconstruction> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("Areas", &Self::Areas, &Self::SetAreas);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TAreaLayerReconstruction::DoIt()
{
    const QString needs = QStringLiteral("Rekonstrukce ploch vyžaduje funkčni vrstvu ");
    TEntity *lines = m_lines;
    TEntity *areas = m_areas;
    // Both layers are checked before the progress starts, so an early return leaves no progress
    // open.
    if (!lines || lines->NoElements()) {
        port::showMessage(needs + QStringLiteral("linií"));
        return;
    }
    if (!areas || areas->NoElements()) {
        port::showMessage(needs + QStringLiteral("ploch"));
        return;
    }
    StartProgress(m_comment, 0, areas->GetCount());
    // The lines must come first, because the new areas are built from the same line layer that
    // this step cleans.
    ReconstructLines();
    ReconstructAreas();
    EndProgress();
}

bool TAreaLayerReconstruction::ReconstructLines()
{
    const QString title = QStringLiteral("Rekonstrukce linií ");
    SetProgressText(title + QStringLiteral("...čištění"));
    // Each cleaning tool works on the line layer in place, so every step sees what the one before
    // it left.
    auto run = [this](TTool &tool) {
        tool.SetNoProgress(NoProgress());
        tool.SetInput(m_lines);
        tool.DoIt();
    };
    {
        TClearNoValidLines invalid;
        invalid.SetWithoutPrompt(true);
        run(invalid);
    }
    {
        TClearLines noding;
        run(noding);
    }
    SetProgressText(title + QStringLiteral("...odstranění duplicit"));
    {
        TFreeDuplicateGeometryLines duplicates;
        duplicates.SetWithoutPrompt(true);
        run(duplicates);
    }
    {
        // The check for invalid lines runs a second time, on what noding and the removal of
        // duplicates have left.
        TClearNoValidLines invalid;
        invalid.SetWithoutPrompt(true);
        run(invalid);
    }
    return true;
}

// Exchanges one old area of the object for the new area that contains its reference point. False
// means only that no new area was found there; a new area that is already taken gives true and
// changes nothing. If two old areas have their points in the same new area, the first one walked
// gets it and the second object keeps its old area.
bool TAreaLayerReconstruction::replaceArea(TGeometryElement *object, TAreaElement *old,
                                           TMultiAreaElement *multi)
{
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(m_tree);
    finder.SetX(old->GetX());
    finder.SetY(old->GetY());
    finder.SetTolerance(0);
    finder.DoIt();
    auto *found = dynamic_cast<TAreaElement *>(finder.Output());
    if (!found)
        return false;
    // A new area already claimed by an earlier object stays with it; this
    // object then keeps its old area rather than losing its geometry.
    if (found->GetFixedAreaIndex() != 0)
        return true;
    // The new area takes over the reference point of the old one. This has to happen before the
    // old area is removed below, as it is not read after that.
    found->SetAbsRefX(old->GetX());
    found->SetAbsRefY(old->GetY());
    if (multi) {
        // The part leaves its multi-area; a multi-area left empty goes.
        multi->FreeElement(old);
        if (multi->NoElements() && object->Geometry() == multi)
            object->SetGeometry(nullptr);
    } else {
        object->SetGeometry(nullptr);
    }
    // Marks the area as taken, so that a later lookup finding it takes the early return above.
    found->SetFixedAreaIndex(1);
    object->AddGeometry(found);
    return true;
}

bool TAreaLayerReconstruction::ReconstructAreas()
{
    const QString title = QStringLiteral("Rekonstrukce ploch ");
    SetProgressText(title + QStringLiteral("...přeplochování"));
    auto *builder = new TAreasFromClearLines;
    m_builder.replace(*this, builder);
    builder->SetNoProgress(NoProgress());
    builder->SetInput(m_lines);
    builder->DoIt();
    auto *made = dynamic_cast<TEntity *>(builder->Output());

    SetProgressText(title + QStringLiteral("...tvorba QTree"));
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("LEVEL QT"));
    m_tree.replace(*this, tree);
    // If the builder gives no entity, the tree stays empty and the old areas find no successor.
    if (made) {
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(made);
        fill.SetOutput(tree);
        fill.DoIt();
    }

    SetProgressText(title + QStringLiteral("...Záměna ploch"));
    // The layer of areas is walked with the messages' turns; the layer and
    // the tree are fetched again after each.
    WalkChildren<TElement>(this, m_areas.get(), 1, [&] { return bool(m_tree); }, [&](TElement &element, int) {
        // Returning false ends the walk and returning true goes on to the next element. Objects
        // already exchanged before a stop keep their new areas.
        auto *object = dynamic_cast<TGeometryElement *>(&element);
        if (!object) {
            port::showMessage(QStringLiteral("Vrstva ploch neobsahuje Geometry elementy, končíme..."));
            return false;
        }
        TGeometry *geometry = object->Geometry();
        if (!geometry)
            return true;
        auto *area = dynamic_cast<TAreaElement *>(geometry);
        if (!area) {
            port::showMessage(QStringLiteral("Vrstva ploch neobsahuje plochy jako geometrii, končíme..."));
            return false;
        }
        // Every part of a multi-area, from the last to the first.
        std::vector<TAreaElement *> parts;
        auto *multi = dynamic_cast<TMultiAreaElement *>(area);
        if (multi) {
            // The parts are collected before any is exchanged, because replaceArea takes them out
            // of the multi-area and would change the children during the loop.
            for (TElement *e : area->Children())
                if (auto *part = dynamic_cast<TAreaElement *>(e))
                    parts.push_back(part);
        } else {
            parts.push_back(area);
        }
        // A part without a successor is reported in the protocol under its object's name and stays
        // where it was, and the remaining parts are still tried.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            if (!replaceArea(object, *it, multi))
                PostTextMsg(tm_AddToProtocol, QStringLiteral("NewArea lost: ") + object->GetName());
        return true;
    });
    return true;
}

} // namespace pluvo
