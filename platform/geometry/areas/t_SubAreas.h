#pragma once

// Holes to their areas: each hole (the outer walk of a group of lines)
// goes to the smallest area that encloses it without sharing a border with
// it. Candidates come from the area quadtree at the hole's first vertex, so
// a unit of many islands is not scanned area by area for each of them.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/shapes/t_SortElements.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"

#include <functional>
#include <vector>

namespace pluvo {

class TAreaElement;
class TAreaString;

// Sorts ascending by the absolute fixed area, read once per element.
class TSortAreasByAbsWholeArea : public TSortElements {
    PLUVO_CLASS(TSortAreasByAbsWholeArea, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;

protected:
    bool ReadKeys(const std::vector<TElement *> &elements) override;
    int CompareKeys(int first, int second) const override;

private:
    std::vector<double> m_keys;
};

// From the Input (the area quadtree) to a new area string (the Output) of
// the areas that are not holes, each holding its holes.
class TSubAreasLinear : public TTool {
    PLUVO_CLASS(TSubAreasLinear, TTool)
public:
    void DoIt() override;

private:
    ChildField<TAreaString> m_result;
};

// Gives each hole met by the walk to the smallest enclosing area that the
// AreaQTree holds.
class TSubAreaMakerInQTree : public TProchazecPlochGauge {
    PLUVO_CLASS(TSubAreaMakerInQTree, TProchazecPlochGauge)
public:
    void DoIt() override;
    void ProcessArea(TAreaElement *area) override;
    TRectEntityQTree *AreaQTree() const { return m_areaQTree; }
    void SetAreaQTree(TRectEntityQTree *tree) { m_areaQTree = tree; }

private:
    WeakRef<TRectEntityQTree> m_areaQTree;
};

// The area of the tree that takes the hole: not a hole, its box holding the
// hole's, isolated from the hole (no shared border) and holding the hole's
// first vertex, with the smallest key (the first met among equal keys); a
// negative key rules an area out. None when no area takes it.
TAreaElement *FindEnclosingArea(TQTree *tree, const TAreaElement *hole,
                                const std::function<double(const TAreaElement *)> &key);

} // namespace pluvo
