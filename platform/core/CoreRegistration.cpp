/*
 * Registers the core classes through RegisterElementClass in two groups, the registry classes
 * before the element classes. RegisterCoreClasses is the entry point to both, and its run-once
 * flag makes later calls return at once.
 */
#include "platform/core/CoreRegistration.h"

#include "platform/core/e_PluvoClasses.h"

namespace pluvo {

namespace {

void registerRegistryClasses()
{
    RegisterElementClass<TPluvoClass>();
    RegisterElementClass<TPluvoClasses>();
    RegisterElementClass<TPluvoClassProperty>();
}

void registerElementClasses()
{
    RegisterElementClass<TElement>();
    RegisterElementClass<TNameElement>();
    RegisterElementClass<TOwnerElement>();
    RegisterElementClass<TEntity>();
    RegisterElementClass<TNameEntity>();
    RegisterElementClass<TOwnerEntity>();
    RegisterElementClass<TEnvelopeEntity>();
    RegisterElementClass<TQuickEntity>();
    // TPluvoMessage comes with the message module.
    RegisterElementClass<TStringEntity>();
    RegisterElementClass<TYouShallNotPass>();
}

} // namespace

void RegisterCoreClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registering starts, so a call made during it returns instead of recursing.
    done = true;
    registerRegistryClasses();
    registerElementClasses();
}

} // namespace pluvo
