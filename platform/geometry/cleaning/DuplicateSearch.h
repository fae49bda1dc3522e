#pragma once

// The common course of the duplicate-area and duplicate-point tools: the
// checks of the layer, the quadtree of the layer, the list of elements to
// free ("ERR") and the list of duplicates that need a person ("ERR_N"),
// all working children of the tool, and the final freeing.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace pluvo {

class TGeometry;
class TGeometryElement;
class TTool;

class DuplicateSearch {
public:
    DuplicateSearch(TTool &tool, ChildField<TRectEntityQTree> &tree, ChildField<TOwnerEntity> &toFree,
                    ChildField<TOwnerEntity> &unsolved)
        : m_tool(tool), m_tree(tree), m_toFree(toFree), m_unsolved(unsolved)
    {}

    // The Input entity whose first element is a map object of the wanted
    // kind; none (after the message box, unless quiet) otherwise. An empty
    // entity answers none without a message.
    TEntity *CheckedInput(bool withoutPrompt, const QString &notOfKindText,
                          bool (*ofKind)(const TGeometry *geometry));
    // Builds "LEVEL QT" over the Input and makes "ERR" and "ERR_N".
    void Prepare(TEntity *input, const QString &params);
    TRectEntityQTree *Tree() const { return m_tree.get(); }

    // Whether the element was put in either list.
    bool Listed(const TElement *element) const;
    // Puts the candidate in "ERR" when it agrees with the element on the
    // listed properties, else in "ERR_N"; answers whether it agreed.
    bool Classify(const TElement *element, TElement *candidate);
    // Puts the candidate in "ERR_N".
    void Unsolved(TElement *candidate);
    int UnsolvedCount() const { return m_unsolved ? m_unsolved->GetCount() : 0; }

    // Frees the elements of "ERR" from the last to the first, then "ERR"
    // itself and the quadtree.
    void FreeDuplicates();
    // Lets go of "ERR_N" at the end of a run.
    void Finish();

private:
    TTool &m_tool;
    ChildField<TRectEntityQTree> &m_tree;
    ChildField<TOwnerEntity> &m_toFree;
    ChildField<TOwnerEntity> &m_unsolved;
    QStringList m_names;
    // Reference numbers of the listed elements: a number is never given
    // twice, so an element freed meanwhile cannot be mistaken for a new one.
    QSet<qint32> m_listed;
};

// The map object's geometry; none for anything else.
TGeometry *GeometryOf(const TElement *element);

} // namespace pluvo
