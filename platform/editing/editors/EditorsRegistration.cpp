/*
 * Registers the concrete editor, viewer, measuring and selector classes in one call, and names
 * separately the base classes that are to stay out. It has to run before anything asks for one of
 * these classes by name.
 */
#include "platform/editing/editors/EditorsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/editing/editors/t_GraphicSelectors.h"
#include "platform/editing/editors/t_MeasureTools.h"
#include "platform/editing/editors/t_MultiParalelLineEditor.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/t_PointEditor.h"
#include "platform/editing/editors/t_TextEditor.h"
#include "platform/editing/editors/t_PolyLineDivider.h"
#include "platform/editing/editors/t_PolyElementEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/editing/editors/t_ViewerTools.h"

namespace pluvo {

void InitEditorsModule()
{
    // Classes are passed as template arguments, so a misspelt or removed class stops the build
    // instead of failing at run time.
    RegisterElementClasses<TSimpleGraphicEditor, TSimpleRectEditor>();
    RegisterElementClasses<TPolyLineEditor, TShapeEditor, TPolyLineEditorNoFrame, TPolyLineDivider,
                           TNodeEditor, TLineBorderZip, TPointEditor, TSimpleTextEditor, TMultiParalelLineEditor>();
    RegisterElementClasses<TMeasureLengthTool, TMeasureAreaTool>();
    RegisterElementClasses<TStandardViewer, TShiftImage>();
    RegisterElementClasses<TPolyLineAreaEditor, TPolyLineAreaEditorNoFrame>();
    // The NoFrame variants are classes of their own and need their own entries; listing
    // TPolyLineSelector does not cover TPolyLineSelectorNoFrame.
    RegisterElementClasses<TGraphicSelectorNoFrame, TPolyLineSelectorNoFrame, TQTreeSelector, TDoubleQTreeSelector,
                           TPolyLineSelector, TAreaSelector, TPointSelector>();
    // Bases only: their derived editors are made by name.
    LeaveUnregistered<TGraphicEditor, TPolyElementEditor, TMeasureTool, TAreaFormingEditor, TGraphicSelector>();
}

} // namespace pluvo
