/*
 * Gathers the polylines of an element tree in two stages. DoIt sees to it that there is an Output,
 * then runs the inherited walk, during which Process puts the lines it is given into m_firstLines.
 * Only after the walk has ended do the lines, or copies of them, go to the Output, so a walk that
 * throws adds none. GoInside and descends share m_inHole, which lifts the level limit inside
 * holes.
 */
#include "platform/geometry/spatial/t_LineExtractor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"

#include <QSet>

namespace pluvo {

PLUVO_DEFINE_CLASS(TLineExtractor, TRecursor, "t_LineExtractor")

void TLineExtractor::declareProperties(PropertyTable<TLineExtractor> &t)
{
    t.add("CopyLines", &TLineExtractor::CopyLines, &TLineExtractor::SetCopyLines);
    t.add("NoDuplicates", &TLineExtractor::NoDuplicates, &TLineExtractor::SetNoDuplicates);
    t.add("MaxLevel", &TLineExtractor::MaxLevel, &TLineExtractor::SetMaxLevel);
    t.readOnly("Lines", &TLineExtractor::Lines);
}

void TLineExtractor::SetOutput(TElement *output)
{
    m_output.exchange(*this, output);
}

TEntity *TLineExtractor::Lines() const
{
    return dynamic_cast<TEntity *>(Output());
}

bool TLineExtractor::descends(const TElement *element) const
{
    if (!dynamic_cast<const TEntity *>(element) || element->Is<TPolyLineElement>())
        return false;
    // With MaxLevel 2, an element at Level 1 is entered and one at Level 2 only inside a hole; 0
    // or less means no limit.
    return m_inHole || m_maxLevel <= 0 || Level() < m_maxLevel;
}

bool TLineExtractor::QGoInside(TElement *element)
{
    if (descends(element))
        return true;
    // The holes of an area are walked whatever the level.
    auto *area = dynamic_cast<TAreaElement *>(element);
    return area && !area->Is<TMultiAreaElement>() && area->Holes();
}

void TLineExtractor::GoInside(TElement *element)
{
    if (NotInside())
        return;
    auto *area = dynamic_cast<TAreaElement *>(element);
    if (area && !area->Is<TMultiAreaElement>() && area->Holes()) {
        // Holes can nest: an area within a hole must leave the flag set for the rest of the outer
        // hole.
        const bool wasInHole = m_inHole;
        m_inHole = true;
        try {
            TRecursor::GoInside(area->Holes());
        } catch (...) {
            m_inHole = wasInHole;
            throw;
        }
        m_inHole = wasInHole;
        // An area beyond MaxLevel was let in for its holes alone and ends here. The flag has to be
        // restored first, or descends would answer yes.
        if (!descends(element))
            return;
    }
    TRecursor::GoInside(element);
}

bool TLineExtractor::QProcessBefore(TElement *element)
{
    return element && element->Is<TPolyLineElement>();
}

void TLineExtractor::Process(TElement *element)
{
    TOwnerEntity *collected = m_firstLines.get();
    if (!collected)
        return;
    // Compares with the lines of this run only; what the Output held before is not looked at.
    if (m_noDuplicates && collected->Holds(element))
        return;
    collected->AddElement(element);
}

TPolyLineElement *TLineExtractor::copyOf(const TPolyLineElement *line) const
{
    return CopyLineWithOwnVertices(line);
}

void TLineExtractor::DoIt()
{
    if (!Output()) {
        auto *made = new TOwnerEntity;
        SetOutput(made);
    }
    TEntity *lines = Lines();
    if (!lines) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("ERROR: LineExtractor expected TEntity at output!"));
        return;
    }
    m_firstLines.replace(*this, new TOwnerEntity);
    m_inHole = false;
    try {
        TRecursor::DoIt();
    } catch (...) {
        m_firstLines.replace(*this, nullptr);
        throw;
    }
    // The walk may have freed the output: it is read anew.
    lines = Lines();
    TOwnerEntity *collected = m_firstLines.get();
    if (lines && collected) {
        // Loops over a copy of the child list, so a change to the collection cannot invalidate the
        // loop.
        for (TElement *e : std::vector<TElement *>(collected->Children())) {
            if (!m_copyLines) {
                lines->AddElement(e);
                continue;
            }
            if (TPolyLineElement *copy = copyOf(static_cast<TPolyLineElement *>(e)))
                lines->AddElement(copy);
        }
    }
    // The collection goes; the lines only lose it as a holder.
    m_firstLines.replace(*this, nullptr);
}

} // namespace pluvo
