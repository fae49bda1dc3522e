#include "gis/forest-editing/editors/ForestEditorsRegistration.h"

#include "gis/forest-editing/editors/t_EditorSRFPloch.h"
#include "gis/forest-editing/editors/t_FindDETforTEZ.h"
#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/t_Pulslucky.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestEditorsModule()
{
    RegisterElementClasses<TLHCPDialog, TLHCFinderFrame, TFindDETforTEZ, TEditorSRFPloch, TTezPDialog, TPrepareARESymbols, TPulslucky>();
}

} // namespace pluvo
