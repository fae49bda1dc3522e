#include "platform/exchange/dbase/DbaseRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/dbase/e_DatasetElement.h"

namespace pluvo {

void InitDbaseModule()
{
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement,
                           TFieldDefElement>();
    // Made by the attribute tables that build on it, never by name.
    LeaveUnregistered<TDatasetElement>();
}

} // namespace pluvo
