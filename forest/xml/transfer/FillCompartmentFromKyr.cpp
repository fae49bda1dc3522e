/*
 * Function bodies that do no work: the compartment fill leaves its arguments alone, and both table
 * fills return true without touching table or model.
 */
#include "forest/xml/transfer/FillCompartmentFromKyr.h"

namespace pluvo {

void FillCompartmentFromKyr(TOddeleni &, TOznaceniPorSkupinyHlaskaChybyMN &, const KyrFillOutput &,
                            const KyrFillSettings &) {}

bool FillPorKtgFromForestModel(bde::Table &, bool, const KyrFillOutput &, Tgis_ForestModel *) { return true; }

bool FillPorZvlFromForestModel(bde::Table &, bool, const KyrFillOutput &, Tgis_ForestModel *) { return true; }

} // namespace pluvo
