/*
 * Enters the forest editing dialogs, finders and tools in the element class registry, so that they
 * can be made by class name, and names the classes that are kept out of it. The module's
 * initialisation has to run before one of them is asked for by name.
 */
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"

#include "gis/forest-editing/editors/t_EditorSRFPloch.h"
#include "gis/forest-editing/editors/t_FindDETforTEZ.h"
#include "gis/forest-editing/editors/t_AreaPropertyDialogs.h"
#include "gis/forest-editing/editors/t_GisNoteEditor.h"
#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/t_LoopEditorBase.h"
#include "gis/forest-editing/editors/t_Pulslucky.h"
#include "gis/forest-editing/editors/t_Sluckovani.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

// A class added to this module belongs in one of the registering lists if it is to be made by
// name, otherwise in the last one.
void InitForestEditorsModule()
{
    RegisterElementClasses<TLHCPDialog, TLHCFinderFrame, TGis_Note_Editor, TRevPDialog, TVodPDialog, TTypPDialog>();
    RegisterElementClasses<TFindDETforTEZ, TEditorSRFPloch, TTezPDialog, TPrepareARESymbols, TPulslucky>();
    RegisterElementClasses<TSluckovani, TSluckovaniDialog, TGis_NoteDialog>();
    // The forms are made by their dialogs and tools; the dialogs' common
    // bases never by name.
    LeaveUnregistered<TLHCPDIalog_Form, TLHCFinder_Form, TLHCFinder_Frame, TRevPDialog_Form, TVodPDialog_Form,
                      TTypPDialog_Form, TAreaPropertyDialog, TColoredAreaPropertyDialog, TTezPDialog_Form,
                      TSluckovaniDialog_Form, TGis_NoteDialog_Form, TLoopEditorBase>();
}

} // namespace pluvo
