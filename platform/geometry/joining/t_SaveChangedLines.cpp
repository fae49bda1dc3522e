#include "platform/geometry/joining/t_SaveChangedLines.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSaveChangedLines, TProtocolTool, "t_SaveChangedLines")

void TSaveChangedLines::declareProperties(PropertyTable<TSaveChangedLines> &t)
{
    t.add("QTree", &Self::QTree, &Self::SetQTree);
    t.add("MinLength", &Self::MinLength, &Self::SetMinLength);
    t.add("SetLinesLabelPoint", &Self::SetLinesLabelPoint, &Self::SetSetLinesLabelPoint);
    t.add("NewLines", &Self::NewLines, &Self::SetNewLines);
}

namespace {

bool runChanged(const TLinesAbscEntity &list, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (const TTopLinAbscissa *a = list.GetAbsc(i); a->IsNew() || a->IsNewEnd() || a->IsDeleted())
            return true;
    return false;
}

// A new line of the cut line's class and properties, with copies of its
// vertices from first to last: plain vertices are made in blocks, a vertex
// of another class is copied as itself.
TPolyLineElement *copyPiece(const TPolyLineElement &line, int first, int last)
{
    auto *piece = dynamic_cast<TPolyLineElement *>(CopyElement(&line));
    if (!piece)
        piece = new TPolyLineElement;
    piece->FreeAll();
    piece->ReserveVertices(last - first + 1);
    std::vector<double> xy;
    xy.reserve(2 * size_t(std::max(last - first + 1, 0)));
    const auto addBlock = [&] {
        piece->AddXYs(xy.data(), int(xy.size() / 2));
        xy.clear();
    };
    for (int i = first; i <= last; ++i) {
        const T2DCoordinate *v = line.GetCoord(i);
        if (!v)
            continue;
        if (&v->classInfo() == &T2DCoordinate::staticClass()) {
            xy.push_back(v->x());
            xy.push_back(v->y());
        } else {
            addBlock();
            piece->AddElement(CopyElement(v));
        }
    }
    addBlock();
    piece->SetIsDone(line.IsDone());
    return piece;
}

// The line that took over a dropped run is announced to the owners of the
// cut line; a holder that lists it already (a plain collection of lines)
// would list it twice, so it is not told again.
void announceCoinciding(TPolyLineElement &line, TPolyLineElement &coinciding)
{
    for (int i = 0; i < line.GetOwnersCount(); ++i) {
        TElement *owner = line.GetOwnerEntity(i);
        if (!owner)
            continue;
        bool holds = false;
        for (int k = 0; k < coinciding.GetOwnersCount() && !holds; ++k)
            holds = coinciding.GetOwnerEntity(k) == owner;
        if (!holds)
            line.PostMsg(tm_DivideGeometry, owner, &coinciding, false);
    }
}

// The map objects that hold the line as their geometry.
std::vector<TGeometryElement *> objectsHolding(const TPolyLineElement &line)
{
    std::vector<TGeometryElement *> objects;
    for (int i = 0; i < line.GetOwnersCount(); ++i)
        if (auto *object = dynamic_cast<TGeometryElement *>(line.GetOwnerEntity(i));
            object && object->Geometry() == &line)
            objects.push_back(object);
    return objects;
}

} // namespace

std::vector<TSaveChangedLines::Piece> TSaveChangedLines::PiecesOfRun(const TLinesAbscEntity &list, int first,
                                                                     int last)
{
    std::vector<Piece> pieces;
    const TPolyLineElement *line = list.GetLine(first);
    if (!line)
        return pieces;
    const int lastVertex = line->GetCoordsCount() - 1;
    Piece piece{first, first, 0, 0};
    for (int i = first; i <= last; ++i) {
        const TTopLinAbscissa *a = list.GetAbsc(i);
        bool entityEnd, logicaly, physicaly;
        list.GiveEndProps(i, entityEnd, logicaly, physicaly);
        // A dropped segment is a piece of its own: the segments after it
        // are kept even where nothing marked a cut after it.
        const bool deletedEnds = a->IsDeleted();
        if (!(i == last || entityEnd || physicaly || logicaly || deletedEnds))
            continue;
        piece.lastPosition = i;
        piece.lastVertex = (i == last || entityEnd || physicaly) ? lastVertex : a->Index() + 1;
        pieces.push_back(piece);
        if (piece.lastVertex >= lastVertex)
            break;
        piece = Piece{i + 1, i + 1, piece.lastVertex, piece.lastVertex};
    }
    return pieces;
}

void TSaveChangedLines::cutLine(TLinesAbscEntity &list, const std::vector<Piece> &pieces, int runLast)
{
    TPolyLineElement *line = list.GetLine(pieces.front().firstPosition);
    TQTreeTopLin *tree = m_qtree.get();
    if (!line || !tree)
        return;
    const qint32 lineRef = ElementHandles::refOf(line);
    // The map objects whose geometry the line is: each piece announced
    // gives them a copy of themselves.
    std::vector<qint32> objects;
    for (TGeometryElement *object : objectsHolding(*line))
        objects.push_back(ElementHandles::refOf(object));
    // Set once a copy of such an object holds a piece.
    bool copied = false;
    const TElement *previousDropped = nullptr;
    for (const Piece &piece : pieces) {
        TTopLinAbscissa *first = list.GetAbsc(piece.firstPosition);
        if (first->IsDeleted()) {
            try {
                TTopLinAbscissa *other = first->NewAbscissa();
                TPolyLineElement *otherLine = other ? other->Line() : nullptr;
                if (otherLine && otherLine != previousDropped) {
                    line->SetAngle(first->Swap() ? 1 : 0);
                    otherLine->SetGIndex(line->GIndex());
                    const qint32 otherRef = ElementHandles::refOf(otherLine);
                    const size_t before = objectsHolding(*otherLine).size();
                    announceCoinciding(*line, *otherLine);
                    ProcessPendingMessages();
                    if (auto *still = dynamic_cast<TPolyLineElement *>(ElementHandles::elementOf(otherRef)))
                        copied = copied || objectsHolding(*still).size() > before;
                }
                previousDropped = otherLine;
            } catch (const std::exception &) {
                port::showError(QStringLiteral("hopla!"));
            }
            if (!ElementHandles::elementOf(lineRef))
                return;
            continue;
        }
        TPolyLineElement *newLine = copyPiece(*line, piece.firstVertex, piece.lastVertex);
        if (newLine->GetLength() <= m_minLength) {
            delete newLine;
            continue;
        }
        newLine->RecalculateRect();
        newLine->CalculateLabelProps();
        newLine->SetGIndex(line->GIndex());
        line->SetAngle(0);
        // The index holds the piece before it is announced: a holder that
        // takes no copy of its object then frees the copy, not the piece.
        tree->Add(newLine);
        const WeakRef<TPolyLineElement> pieceRef(newLine);
        line->PostMsgToOwners(tm_DivideGeometry, newLine, false);
        ProcessPendingMessages();
        newLine = pieceRef.get();
        if (!ElementHandles::elementOf(lineRef))
            return;
        if (!newLine)
            continue;
        copied = copied || !objectsHolding(*newLine).empty();
        for (int i = piece.firstPosition; i <= piece.lastPosition; ++i) {
            TTopLinAbscissa *a = list.GetAbsc(i);
            a->SetLineWithRef(newLine, pieceRef);
            a->SetIndex(a->Index() - piece.firstVertex);
        }
        if (!ElementHandles::elementOf(lineRef))
            return;
    }
    // Only the run's segments name the line that goes.
    const quint64 releasedBefore = ElementHandles::releaseCount();
    delete line;
    list.RefreshLinesAfterFree(pieces.front().firstPosition, runLast, releasedBefore);
    // An object whose pieces live on in its copies would stay behind
    // without any geometry: it goes. Without a copy it stays, so that its
    // attributes are not lost.
    if (!copied)
        return;
    for (qint32 ref : objects)
        if (auto *object = dynamic_cast<TGeometryElement *>(ElementHandles::elementOf(ref));
            object && object->NoGeometry())
            delete object;
}

void TSaveChangedLines::save(TLinesAbscEntity &list)
{
    const int newRun = list.FirstRunLength();
    // The old lines first: the new line's dropped segments then name the
    // pieces that took over the old segments.
    for (int first = newRun; first < list.GetCount();) {
        const int last = list.GetLastAbscIndexForSameLine(first);
        if (runChanged(list, first, last) && !IsFixedLine(list.GetLine(first))) {
            const std::vector<Piece> pieces = PiecesOfRun(list, first, last);
            if (pieces.size() > 1)
                cutLine(list, pieces, last);
        }
        first = last + 1;
    }
    if (newRun == 0)
        return;
    TPolyLineElement *line = list.GetLine(0);
    if (!runChanged(list, 0, newRun - 1)) {
        line->RecalculateRect();
        if (line->GetCoordsCount() > 1 && line->GetLength() > m_minLength)
            if (TQTreeTopLin *tree = m_qtree.get())
                tree->Add(line);
        return;
    }
    const std::vector<Piece> pieces = PiecesOfRun(list, 0, newRun - 1);
    if (!pieces.empty())
        cutLine(list, pieces, newRun - 1);
}

void TSaveChangedLines::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list || !m_qtree.get() || list->GetCount() == 0)
        return;
    const int number = list->GetAbsc(0)->LineNo();
    try {
        save(*list);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Chyba při ukládání linie č. ") + QString::number(number) +
                        QStringLiteral(" : ") + ExceptionText(e));
    }
}

} // namespace pluvo
