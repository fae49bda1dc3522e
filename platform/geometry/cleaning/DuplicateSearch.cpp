/*
 * Carries one duplicate search through a layer, working on lists and a quadtree that belong to the
 * calling tool. The calls go in order: CheckedInput, Prepare, then Classify and Unsolved as
 * candidates turn up, FreeDuplicates, and Finish last. Classify and Unsolved file candidates
 * without freeing them, and Listed lets the tool pass over those already filed.
 */
#include "platform/geometry/cleaning/DuplicateSearch.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

// A null element answers none as well, since dynamic_cast of a null pointer gives null.
TGeometry *GeometryOf(const TElement *element)
{
    auto *object = dynamic_cast<const TGeometryElement *>(element);
    return object ? object->Geometry() : nullptr;
}

TEntity *DuplicateSearch::CheckedInput(bool withoutPrompt, const QString &notOfKindText,
                                       bool (*ofKind)(const TGeometry *geometry))
{
    TEntity *input = InputEntity(m_tool);
    if (!input) {
        ShowUnlessQuiet(withoutPrompt,
                        m_tool.GetName() + QStringLiteral("Input není nastaven nebo není entitou"));
        return nullptr;
    }
    if (input->NoElements())
        return nullptr;
    // Only the first child is tested, so a mixed layer can pass; the tools test each element again
    // when they reach it. front() needs at least one child, so the emptiness check has to come
    // before this.
    const TGeometry *first = GeometryOf(input->Children().front());
    if (!first || !ofKind(first)) {
        ShowUnlessQuiet(withoutPrompt, m_tool.GetName() + notOfKindText);
        return nullptr;
    }
    return input;
}

void DuplicateSearch::Prepare(TEntity *input, const QString &params)
{
    // What an earlier run left is dropped first, so the tree is filled from this Input alone.
    m_tree.replace(m_tool, nullptr);
    auto *tree = m_tree.getOrCreate(m_tool, QStringLiteral("LEVEL QT"));
    {
        TAddEntityToQTree fill;
        fill.SetInput(input);
        fill.SetOutput(tree);
        fill.DoIt();
    }
    m_names = SplitPropertyNames(params);
    m_toFree.replace(m_tool, nullptr);
    m_unsolved.replace(m_tool, nullptr);
    m_toFree.getOrCreate(m_tool, QStringLiteral("ERR"));
    m_unsolved.getOrCreate(m_tool, QStringLiteral("ERR_N"));
    m_listed.clear();
}

bool DuplicateSearch::Listed(const TElement *element) const
{
    return m_listed.contains(ElementHandles::refOf(element));
}

bool DuplicateSearch::Classify(const TElement *element, TElement *candidate)
{
    const bool agree = PropertiesAgree(element, candidate, m_names);
    if (!agree) {
        Unsolved(candidate);
        return false;
    }
    if (TOwnerEntity *list = m_toFree.get()) {
        list->AddElement(candidate);
        m_listed.insert(ElementHandles::refOf(candidate));
    }
    return true;
}

void DuplicateSearch::Unsolved(TElement *candidate)
{
    if (TOwnerEntity *list = m_unsolved.get()) {
        list->AddElement(candidate);
        m_listed.insert(ElementHandles::refOf(candidate));
    }
}

void DuplicateSearch::FreeDuplicates()
{
    if (TOwnerEntity *list = m_toFree.get())
        for (int i = list->GetLastIndex(); i >= 0; --i) {
            // One freeing may take several entries out of the list. With six entries, if freeing
            // index 5 removes two, i steps to 4 but the last index is 3, so 3 comes next; an
            // emptied list ends the loop.
            i = std::min(i, list->GetLastIndex());
            if (i < 0)
                break;
            FreeEverywhere(list->Children()[size_t(i)]);
        }
    // "ERR_N" is left in place here, so UnsolvedCount can still be read until Finish.
    m_toFree.replace(m_tool, nullptr);
    m_tree.replace(m_tool, nullptr);
}

void DuplicateSearch::Finish()
{
    m_unsolved.replace(m_tool, nullptr);
    m_listed.clear();
}

} // namespace pluvo
