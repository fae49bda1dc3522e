#include "platform/script/ScriptRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/e_ElementVar.h"
#include "platform/script/t_CommandLine.h"
#include "platform/script/t_CoreScriptTools.h"
#include "platform/script/t_IniTools.h"

namespace pluvo {

void RegisterScriptClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterElementClass<TCommandLine>();
    RegisterElementClass<TElementVar>();
    RegisterCoreScriptToolClasses();
    RegisterIniScriptClasses();
}

void InitScriptModule()
{
    RegisterScriptClasses();
}

} // namespace pluvo
