/*
 * Hands the element classes of exchange blocks to the class registry in one call, the base
 * TTopoLElement listed first.
 */
#include "platform/exchange/ExchangeRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"

namespace pluvo {

void InitExchangeModule()
{
    RegisterElementClasses<TTopoLElement, TTopolPointElement, TTopolExportPointElement, TTopolTextElement,
                           TTopolLineElement, TTopolAreaElement, TTopolExportAreaElement>();
}

} // namespace pluvo
