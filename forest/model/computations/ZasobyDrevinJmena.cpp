// The stock members of species rows and storeys written and read by name.

#include "forest/model/computations/ZasobyDrevin.h"

#include "forest/model/computations/ZasobyDrevinSdilene.h"

namespace pluvo {

using namespace zasoby;

// ------------------------------------------------------------ members by name

void TDrevina::SetDR_ZAS_TABed(int value)
{
    pluvo::SetDR_ZAS_TABed(*this, value);
}

void TDrevina::SetDR_ZAS_HAed(int value)
{
    pluvo::SetDR_ZAS_HAed(*this, value);
}

void TDrevina::SetDR_ZAS_CELed(int value)
{
    pluvo::SetDR_ZAS_CELed(*this, value);
}

void TDrevina::SetPOCET_KMENUed(int value)
{
    pluvo::SetPOCET_KMENUed(*this, value);
}

void TDrevina::SetVYCETNI_ZAKLADNAed(double value)
{
    pluvo::SetVYCETNI_ZAKLADNAed(*this, value);
}

void TDrevina::SetDR_ZAS_HA_QOB(int value)
{
    SetObjem<&TDrevina::FDR_ZAS_HA2>(value);
    // The values that follow from the stock per hectare lose their typed mark.
    resetColours(*this, {"ZAST_QOB", "DR_ZAS_CEL_QOB", "POCET_KMENU_QOB", "VYCETNI_ZAKLADNA_QOB"});
}

void TDrevina::SetDR_ZAS_CEL_QOB(int value)
{
    SetObjem<&TDrevina::FDR_ZAS_CEL2>(value);
}

void TDrevina::SetPOCET_KMENU_QOB(int value)
{
    FPOCET_KMENU = value;
}

void TDrevina::SetVYCETNI_ZAKLADNA_QOB(double value)
{
    FVYCETNI_ZAKLADNA = value;
}

int TDrevina::PrumerTloustTV() const
{
    return pluvo::PrumerTloustTV(*this);
}

int TEtaz::Etaz_ZAS_CELK() const
{
    return rowStock(pluvo::Etaz_ZAS_CELK(*this));
}

int TEtaz::Etaz_ZAS_HA() const
{
    return rowStock(pluvo::Etaz_ZAS_HA(*this));
}

void TEtaz::SetEtaz_ZAS_CELKRozpocit(int total)
{
    pluvo::Etaz_ZAS_CELKRozpocit(*this, total);
}

void TEtaz::SetEtaz_ZAS_HARozpocit(int perHectare)
{
    pluvo::Etaz_ZAS_HARozpocit(*this, perHectare);
}

// ------------------------------------------------------------ edit marks

} // namespace pluvo
