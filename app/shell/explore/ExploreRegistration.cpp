/*
 * Hands four element classes of the shell to the platform's class registration in a single call,
 * without creating an object of them.
 */
#include "app/shell/explore/ExploreRegistration.h"

#include "app/shell/explore/t_ConditionFilter.h"
#include "app/shell/explore/t_Explorer.h"
#include "app/shell/explore/t_PaletteEditor.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitShellExploreModule()
{
    RegisterElementClasses<TExplorer, TObjectPropertyEditor, TConditionFilterDialog, TFormColor>();
}

} // namespace pluvo
