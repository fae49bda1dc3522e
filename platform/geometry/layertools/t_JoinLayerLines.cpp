#include "platform/geometry/layertools/t_JoinLayerLines.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/e_PolyElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologyChecks.h"

#include <memory>
#include <vector>

namespace pluvo {

namespace {

// The node among the line's owners holding the given end of it, with the
// branch of that end.
TNode *nodeOfEnd(TPolyLineElement *line, bool begin, TNodeBranch *&branch)
{
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto *node = dynamic_cast<TNode *>(line->GetOwnerEntity(i)))
            if ((branch = node->GetBranchOfLine(line, begin)))
                return node;
    branch = nullptr;
    return nullptr;
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TJoinSimpleLines, TTool, "t_JoinLayerLines")

void TJoinSimpleLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input || input->NoElements())
        return;
    StartProgress(QStringLiteral("Spojení linií..."), 0, 1);
    ProcessPendingMessages();

    // The nodes of two lines, collected into an entity of the run so that
    // they outlive the finder.
    std::unique_ptr<TOwnerEntity> nodes(new TOwnerEntity);
    {
        std::unique_ptr<TFindBreakLineConnections> finder(new TFindBreakLineConnections);
        finder->SetConnectionsNumber(2);
        finder->SetInput(input);
        finder->SetOutput(nodes.get());
        finder->DoIt();
    }
    SetMaxProgress(nodes->GetLastIndex());
    std::vector<qint32> refs;
    for (TElement *e : nodes->Children())
        refs.push_back(ElementHandles::refOf(e));

    for (size_t i = 0; i < refs.size(); ++i) {
        SetProgress(int(i));
        ProcessPendingMessages();
        input = dynamic_cast<TEntity *>(Input());
        if (!input)
            break;
        auto *node = dynamic_cast<TNode *>(ElementHandles::elementOf(refs[i]));
        if (!node || node->BranchCount() < 2)
            continue;
        TNodeBranch *first = node->Branch(0);
        TNodeBranch *second = node->Branch(1);
        TPolyLineElement *p = first ? first->Line() : nullptr;
        TPolyLineElement *q = second ? second->Line() : nullptr;
        if (!p || !q || p == q)
            continue;
        const bool pBegin = first->LineBegin();
        const bool qBegin = second->LineBegin();

        // Q's body, from the vertex after the node to its far end, goes on
        // P's end at the node: P grows away from the node.
        const int count = q->GetCoordsCount();
        for (int k = 1; k < count; ++k) {
            double x = 0, y = 0;
            q->GetOrientedCoord(k, qBegin, x, y);
            if (pBegin)
                p->InsertXY(0, x, y);
            else
                p->AddXY(x, y);
        }
        p->RecalculateRect();
        p->CalculateLabelProps();
        while (node->BranchCount() > 0)
            node->FreeBranch(node->Branch(0));

        // The node at Q's far end now holds P's new end there.
        TNodeBranch *far = nullptr;
        if (TNode *farNode = nodeOfEnd(q, !qBegin, far)) {
            farNode->RemoveElement(q);
            if (farNode->IndexOf(p) < 0)
                farNode->AddElement(p);
            far->SetLine(p);
            far->SetLineBegin(pBegin);
        }
        // Freed through the layer: a line some other holder still keeps
        // (an area border) is only let go, never left dangling there.
        if (q->IsMyOwner(input))
            input->FreeElement(q);
        else if (q->NoOwners())
            delete q;
    }
    EndProgress();
}

} // namespace pluvo
