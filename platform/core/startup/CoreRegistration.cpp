/*
 * Enters the core classes into the registry by calling one registration function per module, first
 * the two helpers here for the registry's own classes and the elements. Numbers are given in call
 * order, so moving a call, or a class within a list, renumbers what follows.
 */
#include "platform/core/startup/CoreRegistration.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/InterpretTable.h"
#include "platform/core/condition/e_Selectors.h"
#include "platform/core/condition/e_TextModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/tools/t_IniFileTool.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"

namespace pluvo {

namespace {

void registerRegistryClasses()
{
    // These three take the numbers 0 to 2, which gives TElement 3; the start-up test checks it.
    RegisterElementClasses<TPluvoClass, TPluvoClasses, TPluvoClassProperty>();
    LeaveUnregistered<TPluvoInstance>();
}

void registerElementClasses()
{
    // The message classes are numbered between TQuickEntity and TStringEntity, which is why the
    // elements come in two calls.
    RegisterElementClasses<TElement, TNameElement, TOwnerElement, TEntity, TNameEntity, TOwnerEntity,
                           TEnvelopeEntity, TQuickEntity>();
    RegisterMessageClasses();
    RegisterElementClasses<TStringEntity, TYouShallNotPass>();
    // Classes left out are still named, since the start-up test wants each defined class either
    // registered or listed; TAliases cannot be created by name.
    LeaveUnregistered<TAliasElement, TAliases>();
}

} // namespace

void RegisterCoreClasses()
{
    // The object model's modules in the program's module order; the
    // registration numbers of their classes follow it.
    registerRegistryClasses();
    registerElementClasses();
    RegisterTypeElementClasses();
    RegisterModelClasses();
    RegisterToolModelClasses();
    RegisterSystemRegisterClasses();
    RegisterWorldClasses();
    RegisterToolClasses();
    RegisterIniToolClasses();
    RegisterSortedEntityClasses();
    RegisterRecursorClasses();
    RegisterModelFileClasses();
    RegisterConditionClasses();
    RegisterSelectorClasses();
    RegisterTextModelClasses();
    RegisterInterpretTableClasses();
}

} // namespace pluvo
