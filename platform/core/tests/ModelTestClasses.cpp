/*
 * Supplies a tool that leaves a trace of its runs, and one call that registers the classes the
 * model tests need. DoIt notes its name and label, then passes its input on unchanged.
 */
#include "ModelTestClasses.h"

#include "TestClasses.h"

#include "platform/core/e_Models.h"
#include "platform/core/e_PluvoClasses.h"
#include "platform/core/e_PluvoMessage.h"
#include "platform/core/e_SortedEntity.h"
#include "platform/core/e_SystemRegister.h"
#include "platform/core/e_TypeElements.h"
#include "platform/core/e_World.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS(TTestLabelTool, TTool, "test")

void TTestLabelTool::declareProperties(PropertyTable<TTestLabelTool> &t)
{
    t.add("Label", &TTestLabelTool::Label, &TTestLabelTool::SetLabel);
}

void TTestLabelTool::DoIt()
{
    runs() << GetName() + QLatin1Char(':') + m_label;
    SetOutput(Input());
}

QStringList &TTestLabelTool::runs()
{
    // One list serves all tools of the process, so entries from earlier runs stay until a test
    // clears them.
    static QStringList list;
    return list;
}

void registerModelTestClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the steps, so a later or nested call returns at once.
    done = true;
    registerTestClasses();
    RegisterMessageClasses();
    RegisterTypeElementClasses();
    RegisterModelClasses();
    RegisterToolModelClasses();
    RegisterSystemRegisterClasses();
    RegisterWorldClasses();
    RegisterToolClasses();
    RegisterSortedEntityClasses();
    RegisterElementClass<TTestLabelTool>();
}

} // namespace pluvo::test
