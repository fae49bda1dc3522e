#pragma once

// Freeing elements on a script's request. A script may free any element it
// can reach, so the freeing is made safe for the rest of the program: the
// element leaves every container that lists it before it is freed, and an
// element that the program cannot lose (the world, the class registry, the
// world's own containers) or that holds a running interpreter is refused.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Element.h"

#include <QString>

namespace pluvo {

class TElement;
class TEntity;
class TCommandLine;

// Marks an interpreter as running for its lifetime; nested runs (functions,
// CALL, INCLUDE) stack up. Answers the depth through Depth().
class RunningScript {
public:
    explicit RunningScript(TCommandLine *interpreter);
    ~RunningScript();
    RunningScript(const RunningScript &) = delete;
    RunningScript &operator=(const RunningScript &) = delete;
    // How many interpreters are running on this thread.
    static int Depth();
    // The interpreter that was running when this one started (the script
    // that called it); none for the first or one not running.
    static const TCommandLine *Caller(const TCommandLine *interpreter);
};

// The deepest nesting of running interpreters; a call beyond it is refused,
// so that a script calling itself ends with an error instead of a crash.
inline constexpr int kMaxScriptDepth = 200;
// Raises the Czech error for a call that would nest too deep.
void CheckScriptDepth();

// Whether the element or anything below it is a running interpreter.
bool HoldsRunningScript(const TElement *element);
// Raises EPluvoError when the element must not be freed by a script.
void CheckFreeable(TElement *element);
// Detaches the element from every container that lists it (its owners and,
// for an element that keeps no owners list, every entity of the world that
// holds it), then frees it. Refused elements raise (CheckFreeable).
void FreeElementEverywhere(TElement *element);
// FreeAll of the entity, refused (raising) when it would free a running
// interpreter.
void FreeAllChildren(TEntity *entity);

// Makes an element ready to be freed by another thread: it leaves every
// container of the world that lists it; every element below it that the
// rest of the program can still reach (listed by a container outside its
// tree) is cut out of the tree and stays; the reference numbers of what
// remains are taken back, so that no weak reference reaches it any more.
// Answers the element, which the caller then owns alone: freeing it
// touches nothing the main thread can reach. When its tree is tied to the
// rest of the model in another way (an element outside that keeps one
// inside as an owner without being listed by it), the element is freed
// here at once and the answer is none. Refused elements raise
// (CheckFreeable) and stay as they were.
TElement *DetachForBackgroundFree(TElement *element);

// Frees an element made for one call (a tool, an interpreter) when the call
// is over, also after an error, unless something freed it already.
class FreeAfterCall {
public:
    explicit FreeAfterCall(TElement *element) : m_element(element) {}
    ~FreeAfterCall() { delete m_element.get(); }
    FreeAfterCall(const FreeAfterCall &) = delete;
    FreeAfterCall &operator=(const FreeAfterCall &) = delete;

private:
    WeakRef<TElement> m_element;
};

} // namespace pluvo
