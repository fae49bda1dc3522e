// The stock values of a species row read by name: the stems and basal
// areas of the tables, the tending control value and the entry mode as an
// enumeration. The stocks the stand tables give for the row's share,
// stocking and storey area, and the control stocks compared with them, are
// read beside the tables' kept answers (ZasobyDrevin.cpp).

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ScopedSwitch.h"

namespace pluvo {

namespace {

int roundedStock(double value)
{
    return int(RoundHalfEvenToInt(value));
}

} // namespace

void TDrevina::declareStocks(PropertyTable<Self> &t)
{
    t.readOnly("VypoctenaDR_ZAS_HAzTabulek", &Self::VypoctenaDR_ZAS_HAzTabulek);
    t.readOnly("VypoctenaDR_ZAS_HAzTabulekPoNovu", &Self::VypoctenaDR_ZAS_HAzTabulekPoNovu);
    t.readOnly("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS", &Self::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS);
    t.readOnly("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu", &Self::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu);
    t.readOnly("KontrolniDR_ZAS_HADleETAZ_PS", &Self::KontrolniDR_ZAS_HADleETAZ_PS);
    t.readOnly("KontrolniDR_ZAS_CEL", &Self::KontrolniDR_ZAS_CEL);
    t.readOnly("KontrolniN_ObjemHaTV", &Self::KontrolniN_ObjemHaTV);
    t.readOnly("POCET_KMENUVypocteny", &Self::POCET_KMENUVypocteny);
    t.readOnly("VYCETNI_ZAKLADNATabul", &Self::VYCETNI_ZAKLADNATabul);
    t.readOnly("VYCETNI_ZAKLADNATabulPoNovu", &Self::VYCETNI_ZAKLADNATabulPoNovu);
    t.add("ZpZadZasT", &Self::ZpZadZasTProp, &Self::SetZpZadZasT).stored(false);
}

int TDrevina::KontrolniN_ObjemHaTV() const
{
    const QString code = FZpZadTV.trimmed();
    int overBark = FN_ObjemHaTV2;
    if (code == QStringLiteral("1")) {
        overBark = roundedStock(FDR_ZAS_HA2 / 100.0 * FN_ProcentoTV);
    } else if (code == QStringLiteral("3")) {
        const TEtaz *storey = OwnerEtaz();
        const double tvArea = storey ? storey->FTV_P : 0.0;
        overBark = tvArea < 0.001 ? 0 : roundedStock(FDR_TV2 / tvArea);
    }
    return CtiObjem(*this, overBark);
}

int TDrevina::POCET_KMENUVypocteny() const
{
    ScopedSwitch<bool> overBark(BezKury, false);
    return HodnotyTabulekDreviny(*this, false).pocetKmenu;
}

double TDrevina::VYCETNI_ZAKLADNATabul() const
{
    return HodnotyTabulekDreviny(*this, false).vzt;
}

double TDrevina::VYCETNI_ZAKLADNATabulPoNovu() const
{
    return HodnotyTabulekDreviny(*this, true).vzt;
}

TZpZadZas TDrevina::ZpZadZasTProp() const
{
    return ZpZadZasT(*this);
}

void TDrevina::SetZpZadZasT(TZpZadZas mode)
{
    FZPZADZAS = QString::number(int(mode));
}

} // namespace pluvo
