/*
 * Walks an element tree depth first and asks overridable questions at each element. DoIt resets
 * the walk and visits the input; from there Visit and GoInside call each other down the tree. The
 * set of entities on the current branch stops cycles, and the level counter rises and falls
 * together with it. The tool-driven class does its work inside the questions themselves, by
 * running a tool on the element.
 */
#include "platform/core/tools/t_Recursor.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TRecursor, TTechnology, "t_Recursor")

void TRecursor::declareProperties(PropertyTable<TRecursor> &t)
{
    t.add("NotInside", &Self::NotInside, &Self::SetNotInside);
    t.add("Level", &Self::Level, &Self::SetLevel);
}

void TRecursor::DoIt()
{
    m_level = 1;
    TElement *input = Input();
    if (!input)
        return;
    m_path.clear();
    PrepareWalk();
    Visit(input);
}

void TRecursor::Visit(TElement *element)
{
    // The path holds just the entities entered on this branch. If A holds B and B holds A, the
    // walk visits A, then B, and returns here at the second A. An element shared by two sibling
    // branches is still visited in both.
    if (m_path.contains(element))
        return;
    if (QProcessBefore(element))
        Process(element);
    if (QGoInside(element))
        GoInside(element);
    if (QProcessAfter(element))
        Process(element);
}

void TRecursor::GoInside(TElement *element)
{
    auto *entity = ElementAs<TEntity>(element);
    if (m_notInside || !entity)
        return;
    ++m_level;
    m_path.insert(entity);
    // The count is taken once: children appended during the walk are not
    // visited.
    const int n = entity->GetCount();
    try {
        std::vector<int> chosen;
        if (ChildrenToVisit(entity, chosen)) {
            for (const int i : chosen) {
                // The indices ascend, so the first one past either limit ends the loop: n keeps
                // out appended children, the fresh count guards against a list that has shrunk.
                if (i >= n || i >= entity->GetCount())
                    break; // children removed during the walk
                if (TElement *child = entity->Get(i))
                    Visit(child);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                if (i >= entity->GetCount())
                    break; // children removed during the walk
                TElement *child = entity->Get(i);
                if (child)
                    Visit(child);
            }
        }
    } catch (...) {
        // Path and level are restored before the exception goes on; an entity left in the path
        // would be taken for a cycle.
        m_path.remove(entity);
        --m_level;
        throw;
    }
    m_path.remove(entity);
    --m_level;
}

bool TRecursor::QGoInside(TElement *element)
{
    return ElementAs<TEntity>(element) != nullptr;
}

bool TRecursor::QProcessBefore(TElement *)
{
    return false;
}

bool TRecursor::QProcessAfter(TElement *)
{
    return false;
}

void TRecursor::Process(TElement *) {}

// ------------------------------------------------------- TRecursorWithTools

PLUVO_DEFINE_CLASS(TRecursorWithTools, TRecursor, "t_Recursor")

void TRecursorWithTools::declareProperties(PropertyTable<TRecursorWithTools> &t)
{
    t.add("BeforeTool", &Self::BeforeTool, &Self::SetBeforeTool);
    t.add("AfterTool", &Self::AfterTool, &Self::SetAfterTool);
    t.add("QGoInsideTool", &Self::QGoInsideTool, &Self::SetQGoInsideTool);
}

namespace {
// Runs the tool on one element; answers whether it left an output.
bool runOn(TTool *tool, TElement *element)
{
    tool->SetInput(element);
    tool->DoIt();
    return tool->Output() != nullptr;
}
} // namespace

bool TRecursorWithTools::QGoInside(TElement *element)
{
    if (dynamic_cast<TEntity *>(element))
        if (TTool *tool = QGoInsideTool())
            return runOn(tool, element);
    // Also the answer for an element that is no entity; GoInside passes over it by itself.
    return true;
}

bool TRecursorWithTools::QProcessBefore(TElement *element)
{
    if (TTool *tool = BeforeTool())
        runOn(tool, element);
    // The tool has done the work already and its output does not matter here; false keeps Visit
    // from calling Process as well.
    return false;
}

bool TRecursorWithTools::QProcessAfter(TElement *element)
{
    if (TTool *tool = AfterTool())
        runOn(tool, element);
    return false;
}

void RegisterRecursorClasses()
{
    RegisterElementClass<TRecursorWithTools>();
    LeaveUnregistered<TRecursor>();
}

} // namespace pluvo
