#pragma once

// The recursor: the one way of walking an element tree. A technology that
// visits its Input and, depth first, everything below it, asking at each
// element whether to process it before its children, whether to go inside
// and whether to process it after them. Savers, renderers, selectors and
// many batch tools are recursors.

#include "platform/core/tools/t_Technology.h"

#include <QSet>

#include <vector>

namespace pluvo {

class TRecursor : public TTechnology {
    PLUVO_CLASS(TRecursor, TTechnology)
public:
    // Walks the tree below Input.
    void DoIt() override;

    bool NotInside() const { return m_notInside; }
    void SetNotInside(bool on) { m_notInside = on; }
    // The depth of the element being visited; the input is at 1.
    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }

    // Visits the children of an entity (nothing when NotInside is set or
    // the element is no entity).
    virtual void GoInside(TElement *element);
    // Descend into this element? Base: when it is an entity.
    virtual bool QGoInside(TElement *element);
    virtual bool QProcessBefore(TElement *element);
    virtual bool QProcessAfter(TElement *element);
    // The work on one element. Base: nothing.
    virtual void Process(TElement *element);
    // Run once at the start of each walk, before anything is visited.
    virtual void PrepareWalk() {}
    // The children of the entity worth a visit, when the walker can tell
    // the others would do nothing: their indices, ascending, into indices
    // (empty on entry); the answer is whether it told. Base: it cannot, and
    // every child is visited.
    virtual bool ChildrenToVisit(TEntity *entity, std::vector<int> &indices) { return false; }

protected:
    // One element: before, inside, after. An entity that is already being
    // walked further up the branch (an element owning one of its owners)
    // is not visited again, so a cycle ends the branch instead of the stack.
    void Visit(TElement *element);

private:
    bool m_notInside = false;
    int m_level = 1;
    QSet<const TElement *> m_path;
};

// A recursor whose questions are answered by tools (not owned): the
// before and after tools get each element as Input and run; the go-inside
// tool decides by leaving an Output or none. Process is never called.
class TRecursorWithTools : public TRecursor {
    PLUVO_CLASS(TRecursorWithTools, TRecursor)
public:
    TTool *BeforeTool() const { return m_beforeTool; }
    void SetBeforeTool(TTool *tool) { m_beforeTool = tool; }
    TTool *AfterTool() const { return m_afterTool; }
    void SetAfterTool(TTool *tool) { m_afterTool = tool; }
    TTool *QGoInsideTool() const { return m_goInsideTool; }
    void SetQGoInsideTool(TTool *tool) { m_goInsideTool = tool; }

    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QProcessAfter(TElement *element) override;

private:
    WeakRef<TTool> m_beforeTool;
    WeakRef<TTool> m_afterTool;
    WeakRef<TTool> m_goInsideTool;
};

// Registers TRecursorWithTools; TRecursor itself is not registered.
void RegisterRecursorClasses();

} // namespace pluvo
