#pragma once

// One open block of a line-mode run (IF, FOR, WHILE, REPEAT or a FUNCTION
// being recorded). The interpreter keeps them as a stack; the last one is the
// innermost block.

#include "platform/core/values/e_TypeElements.h"
#include "platform/core/elements/WeakRef.h"

namespace pluvo {

class TCommandLine;

PLUVO_ENUM(TFlowInfoType, fi_NULL, fi_IF, fi_FOR, fi_While, fi_Repeat, fi_Function)

PLUVO_ENUM(TFlowInfoStatus, fi_IF_RUN, fi_IF_SKIP, fi_ELSE_RUN, fi_ELSE_SKIP, fi_FOR_Break, fi_FOR_Continue,
           fi_FOR_RUN, fi_Shadow)

class TFlowInfo : public TOwnerElement {
    PLUVO_CLASS(TFlowInfo, TOwnerElement)
public:
    TFlowInfoType FlowType() const { return m_type; }
    void SetFlowType(TFlowInfoType t) { m_type = t; }
    TFlowInfoStatus Status() const { return m_status; }
    void SetStatus(TFlowInfoStatus s) { m_status = s; }

    // Whether the lines inside the block are skipped.
    bool NewFlowIsShadow() const;
    bool IsLoop() const { return m_type == fi_FOR || m_type == fi_While || m_type == fi_Repeat; }

    // The block's working values. Everything they name is only referred to:
    // a loop over an entity that a line frees reads as a loop over nothing.
    WeakRef<TTypeElement> Variable;
    WeakRef<TEntity> Entity;
    WeakRef<TElement> _Element;
    WeakRef<TCommandLine> aFunction;
    int ActualIndex = 0;
    int FirstLine = 0;
    // The index of the line that opened the block.
    int OpenLine = 0;
    QString Condition;
    bool _In = true;

private:
    TFlowInfoType m_type = fi_NULL;
    TFlowInfoStatus m_status = fi_IF_RUN;
};

} // namespace pluvo
