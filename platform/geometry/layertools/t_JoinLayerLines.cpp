#include "platform/geometry/layertools/t_JoinLayerLines.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/ElementPath.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/layertools/LineNetwork.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/port/ui/Host.h"

#include <memory>
#include <vector>

namespace pluvo {

namespace {

// Q's body, from the vertex after the node to its far end, goes on P's end
// at the node: P grows away from the node, the node's vertex not doubled.
void appendAtNode(TPolyLineElement *p, bool pBegin, const TPolyLineElement *q, bool qBegin)
{
    const int count = q->GetCoordsCount();
    for (int k = 1; k < count; ++k) {
        double x = 0, y = 0;
        q->GetOrientedCoord(k, qBegin, x, y);
        if (pBegin)
            p->InsertXY(0, x, y);
        else
            p->AddXY(x, y);
    }
}

void freeBranches(TNode *node)
{
    while (node->BranchCount() > 0)
        node->FreeBranch(node->Branch(0));
}

// The node at Q's far end now holds P's new end there.
void rewireFarNode(TPolyLineElement *q, bool qBegin, TPolyLineElement *p, bool pBegin)
{
    TNodeBranch *far = nullptr;
    if (TNode *farNode = NodeOfLineEnd(q, !qBegin, &far)) {
        farNode->RemoveElement(q);
        if (!p->IsMyOwner(farNode))
            farNode->AddElement(p);
        far->SetLine(p);
        far->SetLineBegin(pBegin);
    }
}

// Lets go of every listed element without freeing it.
void emptyList(TEntity *list)
{
    while (list && list->GetCount() > 0)
        list->RemoveElementIndex(list->GetLastIndex());
}

// The nodes of exactly two lines of the entity, in a collection of the
// caller's; none when the search gave no result.
std::unique_ptr<TOwnerEntity> nodesOfTwo(TEntity *lines)
{
    std::unique_ptr<TFindBreakLineConnections> finder(new TFindBreakLineConnections);
    finder->SetConnectionsNumber(2);
    finder->SetInput(lines);
    finder->DoIt();
    auto *found = dynamic_cast<TOwnerEntity *>(finder->Output());
    if (!found)
        return nullptr;
    // Taken from the finder before it goes, with every node in it.
    if (found->IsMyOwner(finder.get()))
        finder->RemoveElement(found);
    finder->SetOutput(nullptr);
    return std::unique_ptr<TOwnerEntity>(found);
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

    std::unique_ptr<TOwnerEntity> nodes = nodesOfTwo(input);
    if (!nodes)
        return EndProgress();
    SetMaxProgress(nodes->GetLastIndex());
    // The joined-on lines leave the input's long list together, in one
    // sweep, not each with a search and a shift of the list.
    const DeferredRemovals batch(input);
    // The nodes are walked by reference number and the Input fetched again
    // after every turn of the messages.
    WalkByRefs<TNode>(this, ChildRefs(*nodes), 1, [&] { return dynamic_cast<TEntity *>(Input()) != nullptr; },
                      [&](TNode &node, int) { joinTwoAt(node, *dynamic_cast<TEntity *>(Input())); });
    EndProgress();
}

void TJoinSimpleLines::joinTwoAt(TNode &node, TEntity &input)
{
    if (node.BranchCount() < 2)
        return;
    TNodeBranch *first = node.Branch(0);
    TNodeBranch *second = node.Branch(1);
    TPolyLineElement *p = first ? first->Line() : nullptr;
    TPolyLineElement *q = second ? second->Line() : nullptr;
    if (!p || !q || p == q)
        return;
    const bool pBegin = first->LineBegin();
    const bool qBegin = second->LineBegin();

    appendAtNode(p, pBegin, q, qBegin);
    p->RecalculateRect();
    p->CalculateLabelProps();
    freeBranches(&node);
    rewireFarNode(q, qBegin, p, pBegin);
    // Freed through the layer: a line some other holder still keeps
    // (an area border) is only let go, never left dangling there.
    if (q->IsMyOwner(&input))
        input.FreeElement(q);
    else if (q->NoOwners())
        delete q;
}

// ----------------------------------------------------------- TJoinTopolLines

PLUVO_DEFINE_CLASS(TJoinTopolLines, TTool, "t_JoinLayerLines")

void TJoinTopolLines::declareProperties(PropertyTable<TJoinTopolLines> &t)
{
    t.add("RefLines", &Self::RefLines, &Self::SetRefLines);
    t.add("JoinRefLines", &Self::JoinRefLines, &Self::SetJoinRefLines);
    t.add("IgnorePresnost", &Self::IgnorePresnost, &Self::SetIgnorePresnost);
    t.add("SameDirection", &Self::SameDirection, &Self::SetSameDirection);
    t.writeOnly("NextSwitch", &Self::SetNextSwitch);
    t.readOnly("Lines", &Self::Lines);
}

QString TJoinTopolLines::NumberToPropertyName(int)
{
    return QStringLiteral("NextSwitch");
}

void TJoinTopolLines::SetNextSwitch(const QString &letters)
{
    const QString first = letters.left(1).toUpper();
    if (first == QLatin1String("D"))
        m_sameDirection = true;
    else if (first == QLatin1String("P"))
        m_ignorePresnost = true;
}

TGeometryElementCollection *TJoinTopolLines::Lines()
{
    return m_lines.getOrCreate(*this);
}

void TJoinTopolLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input || input->NoElements())
        return;
    // The TopoL line objects belong to the exchange formats: found by name.
    const ClassInfo *lineClass = GetRegisteredClass(QStringLiteral("TTopolLineElement"));
    if (!lineClass)
        return;
    TGeometryElementCollection *lines = Lines();
    emptyList(lines);
    for (TEntity *from : {input, RefLines()})
        if (from)
            for (TElement *e : from->Children())
                if (!e->IsMyOwner(lines))
                    lines->AddElement(e);
    lines->ResetAndUpdate();
    StartProgress(QStringLiteral("Spojení T linií..."), 0, 1);

    std::unique_ptr<TOwnerEntity> nodes = nodesOfTwo(lines);
    if (!nodes) {
        EndProgress();
        port::showMessage(QStringLiteral("Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet"));
        return;
    }
    for (auto [field, name] : {std::pair{&m_solved, "Solved"}, {&m_tl1s, "TL1s"}, {&m_tl2s, "TL2s"}}) {
        field->replace(*this, new TOwnerEntity);
        (*field)->SetName(QString::fromUtf8(name));
    }
    TEntity *layers = nullptr;
    // A model without layers is no error: the partners are then looked for
    // only among the Input's objects.
    if (TWorld *world = World()) {
        try {
            layers = dynamic_cast<TEntity *>(PathToElement(world, QStringLiteral("ObjectModel.Data.Layers")));
        } catch (const std::exception &) {
            layers = nullptr;
        }
    }
    const qint32 layersRef = ElementHandles::refOf(layers);

    SetMaxProgress(nodes->GetLastIndex());
    WalkByRefs<TNode>(
        this, ChildRefs(*nodes), 1,
        [&] { return dynamic_cast<TEntity *>(Input()) && m_solved && m_tl1s && m_tl2s; },
        [&](TNode &node, int) {
            joinAt(&node, *lineClass, dynamic_cast<TEntity *>(ElementHandles::elementOf(layersRef)));
        });
    EndProgress();
}

bool TJoinTopolLines::joinAt(TNode *node, const ClassInfo &lineClass, TEntity *layers)
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (node->BranchCount() < 2)
        return false;
    TNodeBranch *bq = node->Branch(0);
    TNodeBranch *br = node->Branch(1);
    TPolyLineElement *q = bq ? bq->Line() : nullptr;
    TPolyLineElement *r = br ? br->Line() : nullptr;
    if (!q || !r || q == r)
        return false;
    TEntity *refLines = RefLines();
    auto objectOf = [&](TPolyLineElement *line, TElement *&object) {
        object = line->FindClassWithOwnerInOwners(lineClass, input);
        // A line also drawn in the reference layer is joined only when told.
        return !(refLines && !m_joinRefLines && line->FindClassWithOwnerInOwners(lineClass, refLines));
    };
    TElement *e1 = nullptr, *e2 = nullptr;
    if (!objectOf(q, e1) || !objectOf(r, e2) || !e1 || !e2)
        return false;

    TOwnerEntity *solved = m_solved, *tl1s = m_tl1s, *tl2s = m_tl2s;
    for (TEntity *list :
         {static_cast<TEntity *>(solved), static_cast<TEntity *>(tl1s), static_cast<TEntity *>(tl2s)})
        emptyList(list);
    auto intOf = [](TElement *e, const char *name) {
        return e->GetPropertyIntByName(QString::fromUtf8(name));
    };

    // Every holder of Q must hold R as well: the same area borders, and in
    // every layer a partner object that agrees.
    for (int i = 0; i < q->GetOwnersCount(); ++i) {
        TElement *owner = q->GetOwnerEntity(i);
        if (auto *area = dynamic_cast<TPolyLineAreaElement *>(owner)) {
            if (!r->IsMyOwner(area))
                return false;
            solved->AddElement(area);
        } else if (owner && owner->InheritsFrom(lineClass)) {
            TElement *partner = nullptr;
            if (owner == e1) {
                partner = e2;
            } else if (layers) {
                for (int k = 0; !partner && k < owner->GetOwnersCount(); ++k)
                    if (TElement *layer = owner->GetOwnerEntity(k); layer && layer->IsMyOwner(layers))
                        partner = r->FindClassWithOwnerInOwners(lineClass, layer);
            }
            if (partner && (intOf(owner, "Druh") != intOf(partner, "Druh") ||
                            (!m_ignorePresnost && intOf(owner, "Presnost") != intOf(partner, "Presnost")) ||
                            (intOf(owner, "Symbol") > 0 && intOf(partner, "Symbol") > 0)))
                return false;
            tl1s->AddElement(owner);
            if (partner) {
                tl2s->AddElement(partner);
                solved->AddElement(partner);
            }
        }
    }
    // R may have no holder that Q lacks.
    for (int i = 0; i < r->GetOwnersCount(); ++i) {
        TElement *owner = r->GetOwnerEntity(i);
        if (!owner || owner->IsMyOwner(solved))
            continue;
        if (auto *area = dynamic_cast<TPolyLineAreaElement *>(owner); area && !q->IsMyOwner(area))
            return false;
        if (owner->InheritsFrom(lineClass))
            return false;
    }
    if (m_sameDirection && bq->LineBegin() == br->LineBegin())
        return false;

    // The line carrying a symbol survives.
    const bool qSurvives = intOf(e1, "Symbol") > 0 || intOf(e2, "Symbol") <= 0;
    TPolyLineElement *survivor = qSurvives ? q : r;
    TPolyLineElement *other = qSurvives ? r : q;
    const bool survivorBegin = qSurvives ? bq->LineBegin() : br->LineBegin();
    const bool otherBegin = qSurvives ? br->LineBegin() : bq->LineBegin();
    auto *survivorObject = dynamic_cast<TGeometryElement *>(qSurvives ? e1 : e2);
    TElement *otherObject = qSurvives ? e2 : e1;
    TOwnerEntity *victims = qSurvives ? tl2s : tl1s;

    const double refX = survivorObject ? survivorObject->AbsRefX() : survivor->GetX();
    const double refY = survivorObject ? survivorObject->AbsRefY() : survivor->GetY();
    appendAtNode(survivor, survivorBegin, other, otherBegin);
    survivor->RecalculateRect();
    survivor->SetAbsRefX(refX);
    survivor->SetAbsRefY(refY);
    freeBranches(node);
    rewireFarNode(other, otherBegin, survivor, survivorBegin);

    // The absorbed line goes with its object in the Input and every other
    // object of it.
    std::vector<qint32> victimRefs = ChildRefs(*victims);
    emptyList(victims);
    delete other;
    if (otherObject->IsMyOwner(input))
        input->FreeElement(otherObject);
    for (qint32 ref : victimRefs)
        if (TElement *victim = ElementHandles::elementOf(ref))
            delete victim;
    return true;
}

} // namespace pluvo
