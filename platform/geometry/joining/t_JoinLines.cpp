/*
 * Runs the joining over one input entity: clears the done marks, builds the line index as the
 * output, enters the fixed lines, then walks the input lines backwards. Each line passes through a
 * comparator that lists its segments, an optional division of long segments, and a saver working
 * with the same index. The comparator, saver and index are shared by the whole run, so each line
 * must release its own input and segment list before the next one. The walk depends on the index
 * staying alive and stops when it is gone.
 */
#include "platform/geometry/joining/t_JoinLines.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_AbscJoiners.h"
#include "platform/geometry/joining/t_LinComparator.h"
#include "platform/geometry/joining/t_SaveChangedLines.h"
#include "platform/port/ui/Host.h"

#include <QFile>

namespace pluvo {

PLUVO_DEFINE_CLASS(TJoinLines, TTool, "t_JoinLines")

void TJoinLines::declareProperties(PropertyTable<TJoinLines> &t)
{
    t.add("SnapDistance", &Self::SnapDistance, &Self::SetSnapDistance);
    t.add("MinLength", &Self::MinLength, &Self::SetMinLength);
    t.add("MaxOutputAbscLength", &Self::MaxOutputAbscLength, &Self::SetMaxOutputAbscLength);
    t.add("RoundKoef", &Self::RoundKoef, &Self::SetRoundKoef);
    t.add("OnlyEnds", &Self::OnlyEnds, &Self::SetOnlyEnds);
    t.add("SelfTest", &Self::SelfTest, &Self::SetSelfTest);
    t.add("PrepocitavatPopBodyLinii", &Self::PrepocitavatPopBodyLinii, &Self::SetPrepocitavatPopBodyLinii);
    t.add("CompareOnlyDifferentSource", &Self::CompareOnlyDifferentSource,
          &Self::SetCompareOnlyDifferentSource);
    t.add("DivideOutputLines", &Self::DivideOutputLines, &Self::SetDivideOutputLines);
    t.add("UseProtocol", &Self::UseProtocol, &Self::SetUseProtocol);
    t.add("Protocol", &Self::Protocol, &Self::SetProtocol);
    t.add("ProtocoledLine", &Self::ProtocoledLine, &Self::SetProtocoledLine);
    t.add("FixedLines", &Self::FixedLines, &Self::SetFixedLines);
}

void TJoinLines::SetProtocol(const QString &fileName)
{
    // The name is stored even when it is empty, but then no file is touched. Setting a name
    // truncates an existing file at once, before any run.
    m_protocol = fileName;
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

// Descends through nested entities and stops at a polyline. A null element fails both casts and is
// ignored.
void ClearLineDoneMarks(TElement *element)
{
    if (auto *line = dynamic_cast<TPolyLineElement *>(element)) {
        line->SetIsDone(false);
        return;
    }
    if (auto *entity = dynamic_cast<TEntity *>(element))
        for (TElement *child : entity->Children())
            ClearLineDoneMarks(child);
}

namespace {
// The progress text of one line: its position, and for long lines the
// vertex count and the length.
QString lineProgressText(int position, const TPolyLineElement &line)
{
    const int count = line.GetCoordsCount();
    QString text = QStringLiteral("Lin ") + QString::number(position);
    // With 100 vertices the text is the position alone; from 101 on the count and length follow.
    if (count < 101)
        return text;
    return text + QStringLiteral(" crds: ") + FormatIntWidth(count, 3, false) + QStringLiteral(": ") +
           FormatFloatWidth(6, 2, line.GetLength()) + QStringLiteral(" m");
}
} // namespace

void TJoinLines::processLine(TPolyLineElement &line, TLinComparator &comparator, TSaveChangedLines &save)
{
    // A line exactly as long as the minimum is left out too; with a minimum of 0 this drops only
    // lines of no length. It returns before the done mark is set.
    if (line.GetLength() <= m_minLength)
        return;
    line.SetIsDone(true);
    comparator.SetRefContainer(ObjectRegisterOfLine(&line));
    comparator.SetInput(&line);
    comparator.DoIt();
    auto *list = dynamic_cast<TLinesAbscEntity *>(comparator.Output());
    // The list is divided and saved only when it has segments and its first one belongs to this
    // line.
    if (list && list->GetCount() > 0 && list->GetLine(0) == &line) {
        // Division comes before saving, so that the saver gets the divided segments. With a
        // maximum of 4, a segment of 10 is first cut at 10 / 3, and the remaining 6.67 is halved,
        // giving three parts of about 3.33 before rounding.
        if (m_maxOutputAbscLength > 0) {
            TDivideAbscs divide;
            divide.SetMaxOutputAbscLength(m_maxOutputAbscLength);
            divide.SetRoundKoef(m_roundKoef);
            divide.SetDivideLines(m_divideOutputLines);
            divide.SetInput(list);
            divide.DoIt();
        }
        save.SetInput(list);
        save.DoIt();
        // The saver lets go of the list before the comparator frees it below.
        save.SetInput(nullptr);
    }
    // The line's segment list goes now, not at the next line.
    comparator.SetInput(nullptr);
    comparator.FreeList();
}

void TJoinLines::run(TRectEntity &input)
{
    ClearLineDoneMarks(&input);
    auto *tree = new TQTreeTopLin;
    // The index becomes the output before it is filled, so it is already there if the run ends
    // early.
    SetOutput(tree);
    // The root covers the input's box and every line of it: a box that
    // was not brought up to date must not leave lines out of the index.
    TDoubleRect box{input.MinX(), input.MinY(), input.MaxX(), input.MaxY()};
    // Captures the box by reference, so the fixed lines below widen the same box. Lines without
    // vertices do not count.
    const auto cover = [&box](const TElement *e) {
        if (const auto *line = dynamic_cast<const TPolyLineElement *>(e);
            line && line->GetCoordsCount() > 0) {
            box.MinX = std::min(box.MinX, line->MinX());
            box.MinY = std::min(box.MinY, line->MinY());
            box.MaxX = std::max(box.MaxX, line->MaxX());
            box.MaxY = std::max(box.MaxY, line->MaxY());
        }
    };
    for (const TElement *e : input.Children())
        cover(e);
    std::vector<TPolyLineElement *> fixedLines;
    m_fixed.clear();
    // Only polylines directly under the fixed entity are taken; nested ones are not searched.
    if (TEntity *fixed = m_fixedLines.get())
        for (TElement *e : fixed->Children())
            if (auto *line = dynamic_cast<TPolyLineElement *>(e)) {
                fixedLines.push_back(line);
                m_fixed.insert(line);
                cover(line);
            }
    // A snap distance of 0.5 widens the box by 1.5 on each side; the added 1 keeps a margin even
    // when the distance is 0.
    const double margin = m_snapDistance + 1.0;
    tree->SetForRectangle(box.MinX - margin, box.MinY - margin, box.MaxX + margin, box.MaxY + margin);
    for (TPolyLineElement *line : fixedLines) {
        // Set after the marks were cleared, so a fixed line that is also in the input is skipped
        // by the walk.
        line->SetIsDone(true);
        tree->Add(line);
    }

    // The lines are taken by reference: pieces join the input and cut
    // lines leave it while the run goes on.
    // The last line is taken first.
    std::vector<qint32> lines = ChildRefs(input);
    std::reverse(lines.begin(), lines.end());
    const int count = int(lines.size());
    if (count > 100)
        StartProgress(QStringLiteral("Spojování linií"), 0, count - 1);
    // Watches the output index without owning it: the walk goes on only while the index exists.
    const WeakRef<TQTreeTopLin> heldTree(tree);
    // One comparator and one saver serve every line: a line sets only its
    // own register and itself.
    TLinComparator comparator;
    comparator.SetNoProgress(NoProgress());
    comparator.SetQTree(tree);
    comparator.SetSnapDistance(m_snapDistance);
    comparator.SetOnlyEnds(m_onlyEnds);
    comparator.SetSelfTest(m_selfTest);
    comparator.SetCompareOnlyDifferentSource(m_onlyDifferentSource);
    comparator.SetProtocol(m_protocol);
    comparator.SetUseProtocol(m_useProtocol);
    comparator.SetProtocoledLine(m_protocoledLine);
    TSaveChangedLines save;
    // Needs the comparator's protocol settings made above.
    save.TakeProtocolFrom(comparator);
    save.SetQTree(tree);
    save.SetMinLength(m_minLength);
    // Passes the address of the member set, which therefore has to stay filled until the walk is
    // over.
    save.SetKeptLines(&m_fixed);
    save.SetSetLinesLabelPoint(m_prepocitavatPopBodyLinii);
    // Cut lines leave the input one by one; their places in its long list
    // are taken out together when the run ends (or when the list is read).
    const DeferredRemovals batch(&input);
    WalkByRefs<TPolyLineElement>(this, lines, 1, [&] { return bool(heldTree); },
                                 [&](TPolyLineElement &line, int taken) {
                                     // Counts down, since the lines were reversed: of 5 lines, a
                                     // taken value of 0 shows position 4.
                                     SetProgressText(lineProgressText(count - 1 - taken, line));
                                     if (!line.IsDone())
                                         processLine(line, comparator, save);
                                 });
    if (!heldTree)
        return;
    SetProgressText(QStringLiteral("OK."));
    EndProgress();
    m_fixed.clear();
}

void TJoinLines::DoIt()
{
    auto *input = dynamic_cast<TRectEntity *>(Input());
    if (!input)
        return;
    try {
        run(*input);
    } catch (const std::exception &e) {
        // An exception skips the end of run, so the progress is closed here before the error is
        // shown.
        EndProgress();
        port::showError(ExceptionText(e));
    }
}

} // namespace pluvo
