#pragma once

// Areas from lines: the boundary lines are cleaned, turned into a node
// network, and every face of the network is traced by a right-hand walk
// into an area whose border is made of the shared lines themselves. Faces
// traced the wrong way round are the outer boundaries of groups of lines:
// they become holes of the smallest area that encloses them.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"

#include <vector>

namespace pluvo {

class TNodeBranch;
class TPolyLineAreaElement;

// The whole run: a TClearLines, then a TAreasFromClearLines.
class TCreateAreasFromLinesTool : public TSeqTechnology {
    PLUVO_CLASS(TCreateAreasFromLinesTool, TSeqTechnology)
public:
    TCreateAreasFromLinesTool();
};

// Builds the areas from the Input's clean lines into a new area string
// (the Output), its holes given to their areas and its label points placed.
class TAreasFromClearLines : public TTool {
    PLUVO_CLASS(TAreasFromClearLines, TTool)
public:
    void DoIt() override;
    // The line-end cell tree of the run; the tool owns it.
    TSpaceLineBegEndCell *QTree() const { return m_qtree.get(); }
    void SetQTree(TSpaceLineBegEndCell *tree) { m_qtree.exchange(*this, tree); }

private:
    ChildField<TSpaceLineBegEndCell> m_qtree;
    ChildField<TAreaString> m_result;
};

// The right-hand walk from one branch: the face on the right of the branch
// becomes an area (or, traced the wrong way round, a hole), the Output.
class TCreateAreaForBranch : public TTool {
    PLUVO_CLASS(TCreateAreaForBranch, TTool)
public:
    void DoIt() override;
    // The walk from the given branch, as DoIt from its Input: the new area
    // (owned by the caller), or none.
    TPolyLineAreaElement *AreaFrom(TNodeBranch *start);
    // The signed area summed by the last walk.
    double AreaValue() const { return m_areaValue; }

private:
    // The first pass: marks the face's branches and sums the area; false
    // when the walk does not close, meets a marked branch or runs too long.
    bool markFace(TNodeBranch *start, int &count);
    // The face's branches listed again from the start, without turns of
    // the messages (the build's fallback when something was freed during
    // the first pass).
    void walkFaceAgain(TNodeBranch *start);
    // The area of the listed branches, with its label point.
    TPolyLineAreaElement *buildFace(TNodeBranch *start);

    double m_areaValue = 0.0;
    // The branches of the face being walked, in walk order; read only
    // while ElementHandles::releaseCount stands at m_faceReadAt, emptied
    // when the walk is done.
    std::vector<TNodeBranch *> m_face;
    quint64 m_faceReadAt = 0;
};

// Walks the leaves of a line-end cell tree and traces every face once; the
// areas and holes go into a new area quadtree (the Output).
class TCreateAreasForQTree : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TCreateAreasForQTree, TProchazecListuQTreeGauge)
public:
    void DoIt() override;
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;
    int AreasCount() const { return m_areas; }
    TRectEntityQTree *Store() const { return m_store.get(); }

private:
    ChildField<TRectEntityQTree> m_store;
    ChildField<TCreateAreaForBranch> m_walker;
    int m_areas = 0;
};

// Places the label point of the area inside it (the centre of its box when
// no place is found).
void PlaceAreaLabelPoint(TAreaElement *area);

} // namespace pluvo
