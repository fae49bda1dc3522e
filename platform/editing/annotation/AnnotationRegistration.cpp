/*
 * Enters the annotation tools and their dialog into the element class registry, so that they can
 * be looked up by name; the conversion classes come first, through their own registration
 * function, and the dialog's form class is only marked as left out.
 */
#include "platform/editing/annotation/AnnotationRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/annotation/t_PorostTextVisibility.h"
#include "platform/editing/annotation/t_TextAnnotationDialog.h"
#include "platform/editing/annotation/t_TextAnnotationEditor.h"
#include "platform/editing/annotation/t_TextAnnotationFromTexts.h"
#include "platform/editing/annotation/t_TextConversion.h"

namespace pluvo {

void InitAnnotationModule()
{
    RegisterAnnotationConversionClasses();
    RegisterElementClasses<TSetPorostTextVisibility, TTextAnnotationDialog, TGeometryTextAnnotationEditor,
                           TCreateTextAnnotationFromTextsAndLines>();
    // The form is made by its dialog.
    LeaveUnregistered<TTextAnnotationDialog_Form>();
}

} // namespace pluvo
