#pragma once

// Two selections of forest-map elements into another entity (shared, not
// copied, after what the Output holds): the lines that bound units of a
// level, and the stand groups whose designation starts with a number in a
// range.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TSelectForestBorderLines : public TTool {
    PLUVO_CLASS(TSelectForestBorderLines, TTool)
public:
    void DoIt() override;
    QString FrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const QString &v) { m_frameClassName = v; }
    QString RefFrameClassName() const { return m_refFrameClassName; }
    void SetRefFrameClassName(const QString &v) { m_refFrameClassName = v; }
    const ClassInfo *FrameClass() const { return m_frameClass; }
    void SetFrameClass(const ClassInfo *c) { m_frameClass = c; }
    const ClassInfo *RefFrameClass() const { return m_refFrameClass; }
    void SetRefFrameClass(const ClassInfo *c) { m_refFrameClass = c; }

private:
    QString m_frameClassName;
    QString m_refFrameClassName;
    const ClassInfo *m_frameClass = nullptr;
    const ClassInfo *m_refFrameClass = nullptr;
    // The Output made when none was given.
    ChildField<TEntity> m_made;
};

class TSelectPorostniSkupinaNumber : public TTool {
    PLUVO_CLASS(TSelectPorostniSkupinaNumber, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;
    int Min() const { return m_min; }
    void SetMin(int v) { m_min = v; }
    int Max() const { return m_max; }
    void SetMax(int v) { m_max = v; }
    // The number a designation starts with: leading blanks skipped, the
    // digits up to the first other character; 0 without digits.
    static int LeadingNumber(const QString &designation);

private:
    int m_min = 0;
    int m_max = 0;
    ChildField<TEntity> m_made;
};

} // namespace pluvo
