/*
 * Keeps long loops responsive by reporting progress and processing waiting messages, and lists an
 * entity's direct children as handle references.
 */
#include "platform/core/tools/MessageTurns.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

bool MessageTurn(TTool *tool, int position, int every)
{
    // Positions between multiples of the interval are skipped; 0 passes. An interval of 1 or less
    // takes each position, which also avoids dividing by zero.
    if (every > 1 && position % every != 0)
        return false;
    if (tool)
        tool->SetProgress(position);
    ProcessPendingMessages();
    return true;
}

std::vector<qint32> ChildRefs(const TEntity &entity)
{
    std::vector<qint32> refs;
    refs.reserve(entity.Children().size());
    for (TElement *child : entity.Children())
        refs.push_back(ElementHandles::refOf(child));
    return refs;
}

} // namespace pluvo
