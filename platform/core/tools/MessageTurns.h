#pragma once

// Long loops of the main thread give the pending platform messages a turn
// now and then, and a message's handler may free any element meanwhile. A
// loop therefore holds its elements by reference number across a turn and
// fetches them again after it; the walks here keep that in one place, so
// that no raw element address outlives a turn:
//
//     WalkByRefs<TNode>(this, refs, 50, [&] { return bool(m_layer); },
//                       [&](TNode &node, int) { join(node); });
//
//     WalkChildren<TGeometryElement>(this, layer, 1, [&] { return bool(m_output); },
//                                    [&](TGeometryElement &object, int i) { ... });

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"

#include <type_traits>
#include <vector>

namespace pluvo {

class TTool;

// At every `every`-th position (0 included): the tool's progress, when a
// tool is given, is set to the position and the pending messages are
// delivered. Answers whether they were; whatever the caller holds by
// address must then be fetched again.
bool MessageTurn(TTool *tool, int position, int every = 1);

// Gives the pending messages their turn (as MessageTurn) and answers the
// element again: the same one, or none when a handler freed it meanwhile.
template <typename T> T *AfterMessageTurn(TTool *tool, int position, T *element, int every = 1)
{
    const RememberedRef<T> held(element);
    MessageTurn(tool, position, every);
    return held.get();
}

// The reference numbers of an entity's children, in their order.
std::vector<qint32> ChildRefs(const TEntity &entity);

namespace detail {
// Runs a walk's body; a body that answers a bool ends the walk with false.
template <typename Body, typename T> bool runWalkBody(Body &body, T &element, int position)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Body &, T &, int>, bool>) {
        return body(element, position);
    } else {
        body(element, position);
        return true;
    }
}
} // namespace detail

// Walks elements given by reference number. Before each one the messages
// get their turn (MessageTurn, every `every` positions); `goOn` then says
// whether the walk may go on (it checks what the caller holds by WeakRef).
// Each element is fetched by its number, so one freed meanwhile, or one
// that is not a T, is skipped. The body is called with the element and its
// position.
template <typename T, typename GoOn, typename Body>
void WalkByRefs(TTool *tool, const std::vector<qint32> &refs, int every, GoOn &&goOn, Body &&body)
{
    for (size_t i = 0; i < refs.size(); ++i) {
        MessageTurn(tool, int(i), every);
        if (!goOn())
            return;
        if (T *element = ElementAs<T>(ElementHandles::elementOf(refs[i])))
            if (!detail::runWalkBody(body, *element, int(i)))
                return;
    }
}

// Walks the children of an entity by position, with the same turns. The
// entity is held by reference: the walk ends when it is gone or has fewer
// children than the position, or when `goOn` answers false. Children that
// are not a T are skipped.
template <typename T, typename GoOn, typename Body>
void WalkChildren(TTool *tool, TEntity *entity, int every, GoOn &&goOn, Body &&body)
{
    const WeakRef<TEntity> held(entity);
    for (int i = 0;; ++i) {
        MessageTurn(tool, i, every);
        TEntity *current = held.get();
        if (!current || i >= current->GetCount() || !goOn())
            return;
        if (T *element = ElementAs<T>(current->Children()[size_t(i)]))
            if (!detail::runWalkBody(body, *element, i))
                return;
    }
}

} // namespace pluvo
