/*
 * Finds areas of one layer that repeat each other, in two passes over the layer. The first frees
 * the parts of a multi-area that repeat an earlier part of it. The second compares each area with
 * its neighbours from the quadtree and hands the repeats to DuplicateSearch, which files them as
 * freeable or unsolved. Filed areas stay in the layer until the second pass is over and are then
 * freed together.
 */
#include "platform/geometry/cleaning/t_DuplicateAreas.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/cleaning/AreaLikeness.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/cleaning/DuplicateSearch.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/core/tools/PositionalParameters.h"

#include <QSet>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFreeDuplicateGeometryAreas, TTool, "t_DuplicateAreas")

void TFreeDuplicateGeometryAreas::declareProperties(PropertyTable<TFreeDuplicateGeometryAreas> &t)
{
    t.add("Params", &Self::Params, &Self::SetParams);
    t.add("WithoutPrompt", &Self::WithoutPrompt, &Self::SetWithoutPrompt);
    t.add("down", &Self::Down, &Self::SetDown);
}

QString TFreeDuplicateGeometryAreas::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Params", "WithoutPrompt", "Down"});
}

namespace {

// The geometry must not be null; CheckedInput makes sure of that before it calls this.
bool isArea(const TGeometry *geometry)
{
    return geometry->Is<TAreaElement>();
}

// A multi-area has to pass this test too, since partsOf is given what this returns.
TAreaElement *areaOf(const TElement *element)
{
    TGeometry *geometry = GeometryOf(element);
    return geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement *>(geometry) : nullptr;
}

// The parts of a multi-area, in order; none for a plain area.
std::vector<TAreaElement *> partsOf(TAreaElement *area)
{
    std::vector<TAreaElement *> parts;
    if (area->Is<TMultiAreaElement>())
        for (TElement *child : area->Children())
            if (child && child->Is<TAreaElement>())
                parts.push_back(static_cast<TAreaElement *>(child));
    return parts;
}

} // namespace

void TFreeDuplicateGeometryAreas::progressText()
{
    SetProgressText(QStringLiteral("internal: ") + QString::number(m_internal) +
                    QStringLiteral("/ external: ") + QString::number(m_external));
}

void TFreeDuplicateGeometryAreas::DoIt()
{
    m_internal = 0;
    m_external = 0;
    m_unsolvedCount = 0;
    DuplicateSearch search(*this, m_tree, m_toFree, m_unsolved);
    TEntity *input =
        search.CheckedInput(m_withoutPrompt, QStringLiteral("Vrstva neobsahuje plochy"), &isArea);
    if (!input)
        return;
    // The layer may be freed while the tool runs, so each pass and the final message check this
    // reference before using it.
    WeakRef<TEntity> layer(input);
    StartProgress(QStringLiteral("Odstranění duplicitních ploch"), 0, input->GetLastIndex());
    SetProgressText(QStringLiteral("příprava ..."));
    // The tree and both lists must exist before the passes start: the second pass stops at once
    // without a tree, and Classify files nothing without its lists.
    search.Prepare(input, m_params);
    m_internalErr.replace(*this, nullptr);
    m_internalErr.getOrCreate(*this, QStringLiteral("Internal Err"));

    SetProgressText(QStringLiteral("Odstranění interních překryvů..."));
    if (layer)
        freeInternalRepeats(layer, search);
    if (layer)
        listExternalRepeats(layer, search);

    SetProgressText(QStringLiteral("Rušení duplicit: ") + QString::number(m_external));
    // The order matters: the freeing ends first, then the unsolved are counted, and Finish drops
    // "ERR_N" last. After Finish the count would read 0.
    search.FreeDuplicates();
    m_unsolvedCount = search.UnsolvedCount();
    search.Finish();
    EndProgress();
    // The layer may be gone by now; the message then goes out without its name.
    const QString name = layer ? layer->GetName() : QString();
    ShowUnlessQuiet(m_withoutPrompt,
                    name + QStringLiteral(" Bylo odstraněno ") + QString::number(m_internal) +
                        QStringLiteral(" interních a ") + QString::number(m_external) +
                        QStringLiteral(" externích překryvů. ") + QString::number(m_unsolvedCount) +
                        QStringLiteral(" nelze řešit automaticky."));
}

// Compares each part with the later parts of the same multi-area, so the earliest of a group of
// alike parts stays. For parts A, B, A, A the first A marks the third and fourth, B marks none,
// and the third is passed over because it is already marked.
void TFreeDuplicateGeometryAreas::freeInternalRepeats(TEntity *input, DuplicateSearch &search)
{
    TOwnerEntity *marked = m_internalErr.get();
    // The loop runs over a copy of the child list, because freeing parts may change the layer's
    // own list and upset the iteration.
    for (TElement *element : std::vector<TElement *>(input->Children())) {
        TAreaElement *area = areaOf(element);
        if (!area || search.Listed(element))
            continue;
        const std::vector<TAreaElement *> parts = partsOf(area);
        // Plain areas give no parts at all, and a single part has nothing to repeat, so both end
        // here.
        if (parts.size() < 2)
            continue;
        QSet<const TAreaElement *> repeats;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (repeats.contains(parts[i]))
                continue;
            bool markedAny = false;
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (!repeats.contains(parts[j]) && AreasAlike(*parts[i], *parts[j])) {
                    repeats.insert(parts[j]);
                    marked->AddElement(parts[j]);
                    markedAny = true;
                }
            // Counts kept parts that had repeats, not the repeats themselves: A, B, A, A adds 1
            // although two parts are freed.
            if (markedAny)
                ++m_internal;
        }
        if (repeats.isEmpty())
            continue;
        // Parts are freed after all pairs are compared, since the comparisons still read them
        // through parts. Going from the end keeps the lower indices valid as entries leave the
        // list.
        for (int k = marked->GetLastIndex(); k >= 0; --k)
            FreeEverywhere(marked->Children()[size_t(k)]);
        // The area has lost parts, so it is brought up to date before the second pass reads its
        // extent and compares it.
        area->ResetAndUpdate();
    }
}

// Whichever area of an alike pair is reached first stays, and the other is filed. With alike areas
// at indices 1 and 3, the upward walk files 3, while Down starts from the end and files 1.
void TFreeDuplicateGeometryAreas::listExternalRepeats(TEntity *input, DuplicateSearch &search)
{
    WeakRef<TEntity> layer(input);
    const int count = input->GetCount();
    for (int step = 0; step < count; ++step) {
        if (!layer || search.Tree() == nullptr)
            break;
        // With five elements, Down maps steps 0 to 4 to indices 4 to 0. The index is worked out
        // from the present size, and a step that falls outside a layer that has shrunk is skipped.
        const int i = m_down ? layer->GetLastIndex() - step : step;
        if (i < 0 || i >= layer->GetCount())
            continue;
        TElement *element = layer->Children()[size_t(i)];
        TAreaElement *area = areaOf(element);
        SetProgress(step);
        progressText();
        // A filed area is not used as a pattern for others. If A is like B and B is like C, but A
        // is not like C, then A files B, and B no longer files C.
        if (!area || search.Listed(element))
            continue;
        // The candidates are gathered first and examined afterwards: an
        // element may lie in several leaves, and is examined once.
        std::vector<TElement *> candidates;
        QSet<const TElement *> seen;
        TQTreeWalker walker;
        for (TElement *c = walker.GetFirstElementForRectangle(search.Tree(), area->MinX(), area->MinY(),
                                                              area->MaxX(), area->MaxY(), 1.0);
             c; c = walker.GetNextElement())
            if (c != element && !seen.contains(c)) {
                seen.insert(c);
                candidates.push_back(c);
            }
        for (TElement *candidate : candidates) {
            TAreaElement *other = areaOf(candidate);
            // Skipping filed candidates keeps an area from entering the lists twice, which would
            // also count it twice.
            if (!other || search.Listed(candidate))
                continue;
            // The whole candidate is tried before its parts, so a multi-area that matches as a
            // whole goes to Classify and its parts are not looked at.
            if (AreasAlike(*area, *other)) {
                search.Classify(element, candidate);
                ++m_external;
                continue;
            }
            // A part of a multi-area that repeats the element cannot be
            // freed alone without changing the other object: a person
            // decides.
            for (TAreaElement *part : partsOf(other))
                if (AreasAlike(*area, *part)) {
                    // One matching part is enough; stopping here files the candidate once even if
                    // several of its parts match.
                    search.Unsolved(candidate);
                    break;
                }
        }
        // Handlers may free elements of the layer: the walk reads the layer
        // anew at every step.
        ProcessPendingMessages();
    }
}

} // namespace pluvo
