#pragma once

// One open block of a line-mode run (IF, FOR, WHILE, REPEAT or a FUNCTION
// being recorded). The interpreter keeps them as a stack; the last one is the
// innermost block.

#include "platform/core/values/e_TypeElements.h"
#include "platform/script/ElementRef.h"

namespace pluvo {

class TCommandLine;

enum TFlowInfoType : int {
    fi_NULL = 0,
    fi_IF = 1,
    fi_FOR = 2,
    fi_While = 3,
    fi_Repeat = 4,
    fi_Function = 5,
};

enum TFlowInfoStatus : int {
    fi_IF_RUN = 0,
    fi_IF_SKIP = 1,
    fi_ELSE_RUN = 2,
    fi_ELSE_SKIP = 3,
    fi_FOR_Break = 4,
    fi_FOR_Continue = 5,
    fi_FOR_RUN = 6,
    fi_Shadow = 7,
};

const EnumInfo &flowInfoTypeEnum();
const EnumInfo &flowInfoStatusEnum();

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
    ElementRef<TTypeElement> Variable;
    ElementRef<TEntity> Entity;
    ElementRef<TElement> _Element;
    ElementRef<TCommandLine> aFunction;
    int ActualIndex = 0;
    int FirstLine = 0;
    QString Condition;
    bool _In = true;

private:
    TFlowInfoType m_type = fi_NULL;
    TFlowInfoStatus m_status = fi_IF_RUN;
};

} // namespace pluvo
