#pragma once

// A tool with a text property that records its runs, and the registration
// of everything the model, start-up and sorted-entity tests create by name.

#include "platform/core/tools/t_Tool.h"

#include <QStringList>

namespace pluvo::test {

class TTestLabelTool : public TTool {
    PLUVO_CLASS(TTestLabelTool, TTool)
public:
    QString Label() const { return m_label; }
    void SetLabel(const QString &v) { m_label = v; }
    void DoIt() override;
    // "name:label" of every run, in order.
    static QStringList &runs();

private:
    QString m_label;
};

void registerModelTestClasses();

} // namespace pluvo::test
