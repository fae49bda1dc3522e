/*
 * Passes the script, creator and model element classes to RegisterElementClasses as one type list,
 * reached directly or through the module's init.
 */
#include "platform/display/scripts/ScriptsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"

namespace pluvo {

void RegisterDisplayScriptsClasses()
{
    // Init registers nothing beyond this list, so a new class must be added here.
    RegisterElementClasses<TModelScript, TLayerScript, TModelByScriptCreator, TDynamicModel, TModelScriptCreator,
                           TStringListFromModelScript, TModelScriptToDynamicModel, TUniversalTopolScriptCreator>();
}

void InitDisplayScriptsModule()
{
    RegisterDisplayScriptsClasses();
}

} // namespace pluvo
