/*
 * Makes the classes needed for drawing layouts known to the element class system in one call:
 * first the sheet and picture classes, then crosses, lines and the renderers.
 */
#include "platform/layout/render/LayoutRenderRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/render/t_BaseMapInterpret.h"
#include "platform/layout/render/t_CadastralSheetInterpret.h"
#include "platform/layout/render/t_GridInterprets.h"
#include "platform/layout/render/t_LayoutInterprets.h"
#include "platform/layout/render/t_SelectedGeometryInterpret.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/views/e_PictureFiles.h"

namespace pluvo {

void InitLayoutRenderModule()
{
    RegisterLayoutSheetClasses();
    RegisterLayoutPictureClasses();
    RegisterElementClasses<TCross, TLines, TDesktopInterpret, TDrawRectInterpret, TViewInterpret, TTextInterpret,
                           TFileInterpret, TBMPFileInterpret, TSelectedElementInterpret, TSMO_Interpret,
                           TInterpretKrizku, TLinesInterpret, TSelectedGeometryInterpret, TInterpretMap_SK,
                           TInterpretZM>();
    // The grid renderers' base is named here on its own and stays out of the list above, so it is
    // declared as deliberately unregistered.
    LeaveUnregistered<TGridInterpretBase>();
}

} // namespace pluvo
