/*
 * Sorts the lines of a source layer into three kinds of boundary and adds to a target layer those
 * it does not hold yet. DoIt runs the steps in a fixed order: three selections fill one collection
 * per kind, then the lines are copied, given their attributes, gathered into one collection,
 * joined at nodes and compared with the layer. The steps hand their results on only through the
 * weakly held m_lin collections, so each one relies on those before it. Copying has to come before
 * attributes or vertices are changed, because until then the collections hold the source's own
 * line objects.
 */
#include "gis/forest-editing/unit-tools/t_CreateHRK.h"

#include "gis/forest-editing/unit-tools/ForestLineSides.h"
#include "gis/forest-editing/unit-tools/t_ForestSelections.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologyChecks.h"

#include <QSet>

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateHRK, TTool, "t_CreateHRK")

void TCreateHRK::declareProperties(PropertyTable<TCreateHRK> &t)
{
    t.add("Lines_HRK", &Self::Lines_HRK, &Self::SetLines_HRK);
    t.add("Lines_Source", &Self::Lines_Source, &Self::SetLines_Source);
    t.add("ReferenceClassName", &Self::ReferenceClassName, &Self::SetReferenceClassName);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

namespace {

// The TopoL attributes of one kind of boundary line.
struct HrkKind {
    qint16 druh, barva, znacka;
};
constexpr HrkKind kHrkOddeleni{10592, 13, 10592};
constexpr HrkKind kHrkDilec{10602, 13, 10602};
constexpr HrkKind kHrkForest{0, 9, 1};

// Every kind gets the same Presnost, so among these lines it is Druh that keeps JoinLines from
// joining different kinds.
void hrkSetUp(TPolyLineCollection *lines, const HrkKind &kind)
{
    if (!lines)
        return;
    for (TElement *e : lines->Children())
        if (auto *line = ElementAs<TTopolLineElement>(e)) {
            line->SetDruh(kind.druh);
            line->SetBarva(kind.barva);
            line->SetZnacka(kind.znacka);
            line->SetPresnost(1);
        }
}

// The TopoL line of the collection drawing the polyline.
TTopolLineElement *hrkTopolLineOf(const TPolyLineElement *line, const TEntity &lines)
{
    if (!line)
        return nullptr;
    // A polyline can have several owners; only a TopoL line that itself belongs to the given
    // collection counts.
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto *topol = ElementAs<TTopolLineElement>(line->GetOwnerEntity(i)); topol && topol->IsMyOwner(&lines))
            return topol;
    return nullptr;
}

// The map element's reference point is its line's label point, half way
// along it, where the comparison with the layer looks for it.
void hrkFollowLabel(TTopolLineElement &object, TPolyLineElement &line)
{
    line.RecalculateRect();
    line.CalculateLabelProps();
    object.SetAbsRefX(line.GetX());
    object.SetAbsRefY(line.GetY());
}

QSet<const TElement *> hrkMembers(const TEntity &entity)
{
    QSet<const TElement *> set;
    for (TElement *e : entity.Children())
        set.insert(e);
    return set;
}

} // namespace

// Resolves the class at once. Without a class DoIt returns before doing anything and TestLine
// answers true.
void TCreateHRK::SetReferenceClassName(const QString &name)
{
    m_referenceClassName = name;
    m_referenceClass = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

// The new collection becomes a child of the tool, since the m_lin fields refer to it only weakly.
TPolyLineCollection *TCreateHRK::newCollection(const QString &name)
{
    auto *lines = new TPolyLineCollection;
    lines->SetName(name);
    AddElement(lines);
    return lines;
}

// Without a line or a class the answer is true, which SelectForest takes as "not a forest edge"
// and leaves the line where it is.
bool TCreateHRK::TestLine(const TPolyLineElement *line) const
{
    if (!line || !m_referenceClass)
        return true;
    TElement *first = nullptr, *second = nullptr;
    return TwoSideUnits(*line, *m_referenceClass, first, second) != 1;
}

void TCreateHRK::DoIt()
{
    if (!m_referenceClass || !m_linesHrk || !m_linesSource)
        return;
    StartProgress(m_comment, 0, 0);
    m_linDilec = newCollection(QStringLiteral("Lin_Dilec"));
    m_linOddeleni = newCollection(QStringLiteral("Lin_Oddeleni"));
    m_linForest = newCollection(QStringLiteral("Lin_Forest"));
    m_linHrkNew = newCollection(QStringLiteral("Lin_HRKNew"));
    // Messages are handled before each step's work, so a step carries nothing over from the one
    // before except through the weak fields.
    auto step = [this](const char *text, auto &&work) {
        SetProgressText(QString::fromUtf8(text));
        MessageTurn(nullptr, 0);
        work();
    };
    step("Hledání hranic dílců", [this] { SelectDilec(); });
    step("Hledání hranic oddělení", [this] { SelectOddeleni(); });
    step("Hledání hranic lesa", [this] { SelectForest(); });
    step("Kopírování linií", [this] { CreateLinesCopy(); });
    step("Reset linií", [this] { SetupLines(); });
    step("... skoro finiš", [this] { Finish(); });
    // Two passes, because a node is joined only where two lines meet. Where two Oddeleni lines and
    // one Dilec line meet, the full collection has three lines at the node and the first pass
    // leaves it; among the Oddeleni lines alone there are two, and the second pass joins them.
    step("Jo .. ještě spojení linií", [this] {
        JoinLines(m_linHrkNew);
        JoinLines(m_linOddeleni);
    });
    step("... a vítězný finiš", [this] { FinishAndGoHome(); });
}

void TCreateHRK::SelectDilec()
{
    TSelectForestBorderLines select;
    select.SetRefFrameClassName(m_referenceClassName);
    select.SetFrameClassName(QStringLiteral("Tgis_Dilec"));
    select.SetInput(m_linesSource.get());
    select.SetOutput(m_linDilec.get());
    select.DoIt();
}

// Chooses among the lines SelectDilec found, not the whole source, then takes the chosen ones out
// of Lin_Dilec so that no line is left in both collections.
void TCreateHRK::SelectOddeleni()
{
    TPolyLineCollection *dilec = m_linDilec, *oddeleni = m_linOddeleni;
    if (!dilec || !oddeleni)
        return;
    TSelectForestBorderLines select;
    select.SetRefFrameClassName(m_referenceClassName);
    select.SetFrameClassName(QStringLiteral("Tgis_Oddeleni"));
    select.SetInput(dilec);
    select.SetOutput(oddeleni);
    select.DoIt();
    const QSet<const TElement *> inOddeleni = hrkMembers(*oddeleni);
    // Runs backwards, as a removal shifts the positions after it.
    for (int i = dilec->GetLastIndex(); i >= 0; --i)
        if (inOddeleni.contains(dilec->Get(i)))
            dilec->RemoveElementIndex(i);
}

// Moves the lines with a reference unit on one side only from Lin_Oddeleni to Lin_Forest. Lines
// left in Lin_Dilec are not tested here.
void TCreateHRK::SelectForest()
{
    TPolyLineCollection *oddeleni = m_linOddeleni, *forest = m_linForest;
    if (!oddeleni || !forest)
        return;
    SetMaxProgress(oddeleni->GetLastIndex());
    for (int i = oddeleni->GetLastIndex(); i >= 0; --i) {
        auto *object = ElementAs<TGeometryElement>(oddeleni->Get(i));
        auto *line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
        if (line && !TestLine(line)) {
            forest->AddElement(object);
            oddeleni->RemoveElementIndex(i);
        }
    }
}

TPolyLineCollection *TCreateHRK::CopyLin(TPolyLineCollection *lines)
{
    TPolyLineCollection *copies = newCollection(lines ? lines->GetName() : QString());
    if (!lines)
        return copies;
    SetMaxProgress(lines->GetLastIndex());
    for (int i = 0; i < lines->GetCount(); ++i) {
        SetProgress(i);
        auto *source = ElementAs<TTopolLineElement>(lines->Get(i));
        auto *line = source ? ElementAs<TPolyLineElement>(source->Geometry()) : nullptr;
        if (!line || line->GetCoordsCount() < 1)
            continue;
        TPolyLineElement *geometry = CopyLineWithOwnVertices(line);
        if (!geometry)
            continue;
        const int last = geometry->GetLastIndex();
        // Swaps vertices from both ends inwards until the line runs west to east: x of 5, 3, 1
        // becomes 1, 3, 5. Only the ends are compared, so 0, 10, 4 stays as it is, while a line
        // with equal end x, such as a closed one, is reversed too.
        if (geometry->GetX(last) <= geometry->GetX(0))
            for (int a = 0, b = last; a < b; ++a, --b) {
                const double ax = geometry->GetX(a), ay = geometry->GetY(a);
                geometry->SetX(a, geometry->GetX(b));
                geometry->SetY(a, geometry->GetY(b));
                geometry->SetX(b, ax);
                geometry->SetY(b, ay);
            }
        auto *copy = ElementAs<TTopolLineElement>(CopyElement(source));
        if (!copy) {
            // Nothing has taken the new polyline over yet, so it is freed here.
            delete geometry;
            continue;
        }
        copy->SetGeometry(geometry);
        hrkFollowLabel(*copy, *geometry);
        source->AfterCopy(copy);
        copies->AddAndUpdateRect(copy);
    }
    SetProgress(0);
    SetMaxProgress(0);
    return copies;
}

// Swaps each collection for one of copies, so that SetupLines and JoinLines can change lines
// without touching the source. The field points to the copies before the old collection is freed.
void TCreateHRK::CreateLinesCopy()
{
    for (WeakRef<TPolyLineCollection> *field : {&m_linDilec, &m_linOddeleni, &m_linForest}) {
        TPolyLineCollection *old = field->get();
        TPolyLineCollection *copies = CopyLin(old);
        *field = copies;
        if (old)
            FreeElement(old);
    }
}

void TCreateHRK::SetupLines()
{
    hrkSetUp(m_linOddeleni, kHrkOddeleni);
    hrkSetUp(m_linDilec, kHrkDilec);
    hrkSetUp(m_linForest, kHrkForest);
}

// The kind collections and Lin_HRKNew now share the same line objects, so a join made through one
// also changes the lines seen through the other.
void TCreateHRK::Finish()
{
    TPolyLineCollection *all = m_linHrkNew;
    if (!all)
        return;
    for (TPolyLineCollection *lines : {m_linOddeleni.get(), m_linDilec.get(), m_linForest.get()})
        if (lines)
            for (TElement *e : lines->Children())
                all->AddAndUpdateRect(e);
}

void TCreateHRK::JoinLines(TPolyLineCollection *lines)
{
    if (!lines)
        return;
    TFindBreakLineConnections find;
    find.SetNoProgress(true);
    find.SetConnectionsNumber(2);
    find.SetInput(lines);
    find.DoIt();
    auto *nodes = ElementAs<TEntity>(find.Output());
    if (!nodes)
        return;
    // The nodes are walked by reference number, because handling messages or joining lines can
    // change the elements meanwhile.
    const std::vector<qint32> refs = ChildRefs(*nodes);
    SetMaxProgress(int(refs.size()) - 1);
    const WeakRef<TPolyLineCollection> held = lines;
    WalkByRefs<TNode>(this, refs, 1, [&] { return bool(held); }, [&](TNode &node, int) {
        // An earlier join may have emptied this node.
        if (node.BranchCount() < 2)
            return;
        TNodeBranch *b1 = node.Branch(0), *b2 = node.Branch(1);
        TPolyLineElement *l1 = b1->Line(), *l2 = b2->Line();
        // The same line on both branches is a closed line, with nothing to join.
        if (!l1 || !l2 || l1 == l2)
            return;
        TTopolLineElement *t1 = hrkTopolLineOf(l1, *held), *t2 = hrkTopolLineOf(l2, *held);
        // Two lines that both carry a symbol stay apart, since only one line survives a join.
        if (!t1 || !t2 || t1->Druh() != t2->Druh() || t1->Presnost() != t2->Presnost() ||
            (t1->Symbol() > 0 && t2->Symbol() > 0))
            return;
        // The line with the symbol survives.
        if (t2->Symbol() > 0) {
            std::swap(b1, b2);
            std::swap(l1, l2);
            std::swap(t1, t2);
        }
        TNode *farNode = nullptr;
        TNodeBranch *farBranch = nullptr;
        b2->GiveLineSecondNodeBranch(farNode, farBranch);
        if (farNode == &node)
            return;
        const bool l1Begins = b1->LineBegin();
        const int n2 = l2->GetCoordsCount();
        // Starts at 1 to skip the vertex shared at the node, and walks l2 away from it: with three
        // vertices, 1, 2 if l2 begins here, else 1, 0. If l1 is N, P and l2 is N, Q, R, inserting
        // at the front gives Q, N, P and then R, Q, N, P. If l1 is P, N, appending gives P, N, Q,
        // R.
        for (int k = 1; k < n2; ++k) {
            const int i = b2->LineBegin() ? k : n2 - 1 - k;
            if (l1Begins)
                l1->InsertXY(0, l2->GetX(i), l2->GetY(i));
            else
                l1->AddXY(l2->GetX(i), l2->GetY(i));
        }
        l1->RecalculateRect();
        t1->ResetAndUpdate();
        hrkFollowLabel(*t1, *l1);
        // The far node gets l1 in place of l2, at the end that now reaches it, so a later visit
        // there can carry the chain on.
        if (farNode && farBranch) {
            farNode->AddLine(l1, l1Begins);
            farNode->FreeBranch(farBranch);
        }
        // The node is now an inner vertex of l1. Its branches are freed before t2 is deleted, so
        // none is left naming l2.
        while (node.BranchCount() > 0)
            node.FreeBranch(node.Branch(0));
        delete t2;
    });
    SetProgress(0);
}

// Looks for matches in both directions, and a hit in either marks the new line as already present.
// Only unmarked lines are added to the layer.
void TCreateHRK::FinishAndGoHome()
{
    const WeakRef<TPolyLineCollection> fresh = m_linHrkNew.get();
    const WeakRef<TEntity> old = m_linesHrk.get();
    if (!fresh || !old)
        return;
    fresh->ResetAndUpdate();
    TFindRectEntityInQTreeByXY finder;
    finder.SetTolerance(m_tolerance);
    // Reference numbers of the matched new lines.
    QSet<qint32> matched;
    // One comparison: a quadtree of `indexed`, and each TopoL line of
    // `walked` looked up in it at its reference point.
    auto compare = [&](TEntity *indexed, TEntity *walked, const char *name, auto &&found) {
        auto tree = std::make_unique<TRectEntityQTree>();
        tree->SetName(QString::fromLatin1(name));
        TAddEntityToQTree build;
        build.SetInput(indexed);
        build.SetOutput(tree.get());
        build.DoIt();
        finder.SetInput(tree.get());
        // The walk handles messages, so it goes on only while the tree and both collections still
        // exist.
        const WeakRef<TRectEntityQTree> heldTree = tree.get();
        WalkChildren<TTopolLineElement>(this, walked, 50, [&] { return heldTree && fresh && old; },
                                        [&](TTopolLineElement &line, int) {
                                            // Clears the previous hit, so that a lookup without a
                                            // result does not pass on another line's answer.
                                            finder.SetOutput(nullptr);
                                            finder.SetX(line.GetX());
                                            finder.SetY(line.GetY());
                                            finder.DoIt();
                                            found(line, finder.Output());
                                        });
    };
    // Here the tree holds the new lines, so the hit is the new line to mark; in the second
    // comparison it is the walked line.
    compare(fresh.get(), old.get(), "LEVEL QT", [&](TTopolLineElement &, TElement *hit) {
        if (hit)
            matched.insert(ElementHandles::refOf(hit));
    });
    if (!fresh || !old)
        return;
    compare(old.get(), fresh.get(), "LEVEL QT1", [&](TTopolLineElement &line, TElement *hit) {
        if (hit)
            matched.insert(ElementHandles::refOf(&line));
    });
    if (!fresh || !old)
        return;
    for (int i = fresh->GetLastIndex(); i >= 0; --i)
        if (TElement *line = fresh->Get(i); !matched.contains(ElementHandles::refOf(line)))
            old->AddElement(line);
    // Lines_HRK may be any TEntity; this refresh is made only when it is a geometry collection.
    if (auto *layer = ElementAs<TGeometryElementCollection>(old.get()))
        layer->ResetAndUpdate();
}

} // namespace pluvo
