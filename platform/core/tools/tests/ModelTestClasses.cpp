/*
 * Logs each run of a label tool as text in one list that lives as long as the process and is
 * shared by all its instances, so tests can compare run order and labels.
 */
#include "ModelTestClasses.h"

#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS(TTestLabelTool, TTool, "test")

void TTestLabelTool::declareProperties(PropertyTable<TTestLabelTool> &t)
{
    t.add("Label", &Self::Label, &Self::SetLabel);
}

void TTestLabelTool::DoIt()
{
    runs() << GetName() + QLatin1Char(':') + m_label;
    SetOutput(Input());
}

QStringList &TTestLabelTool::runs()
{
    static QStringList list;
    return list;
}

void registerModelTestClasses()
{
    registerTestClasses(); // the whole object model first
    RegisterElementClass<TTestLabelTool>();
}

} // namespace pluvo::test
