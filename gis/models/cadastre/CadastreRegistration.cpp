/*
 * Registers the element classes of the cadastral imports and of the parcel-group tools in one
 * call, which the module's start-up step passes on to.
 */
#include "gis/models/cadastre/CadastreRegistration.h"

#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/cadastre/t_KatastrImport.h"
#include "gis/models/cadastre/t_ParcelGroupBalancing.h"
#include "gis/models/cadastre/t_ParcelGroupChecks.h"
#include "gis/models/cadastre/t_ParcelGroupTools.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterCadastreClasses()
{
    // A new tool class of this module has to be added to this list and its header included above,
    // or this call will not register it.
    RegisterElementClasses<TCreateParcelModelFromDGN, TCreateParcelModelFromDKM, THPEntity,
                           TCreateParcelModelFromISKN, THraniceSKPTestTool, TPolyLineISFromPARTool,
                           TFindParcelyNoParZar, TFindAreasWithLinePresnost, TFindMultiAreas, TTestTool,
                           TParcelGroupToolBase, TCreateSKPfromPAR, TCreateSKPGeometry, TFindSKPInParcelModel,
                           TKontrola_SKP, TVyrovnani_SKP_DET, TVyrovnani_SKP_ARES, TKatastrImport>();
}

void InitCadastreModule()
{
    RegisterCadastreClasses();
}

} // namespace pluvo
