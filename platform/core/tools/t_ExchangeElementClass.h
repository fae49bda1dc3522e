#pragma once

// Replaces an element by a new element of another class in every container
// that holds it; the new element takes over the name and, between entities,
// the elements.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TExchangeElementClass : public TResultTool {
    PLUVO_CLASS(TExchangeElementClass, TResultTool)
public:
    QString SrcClassName() const { return m_srcName; }
    // Stores the name and resolves it; an unregistered name raises
    // EClassNotFound.
    void SetSrcClassName(const QString &name);
    QString DstClassName() const { return m_dstName; }
    void SetDstClassName(const QString &name);
    const ClassInfo *SrcClass() const { return m_src; }
    const ClassInfo *DstClass() const { return m_dst; }

    QString NumberToPropertyName(int number) override;
    // Result: "I" without input, "S" when the input is not of the source
    // class, "D" when it is. Output is the new element.
    void DoIt() override;

private:
    QString m_srcName;
    QString m_dstName;
    const ClassInfo *m_src = nullptr;
    const ClassInfo *m_dst = nullptr;
};

} // namespace pluvo
