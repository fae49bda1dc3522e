// The stock values of a species row read by name: the stocks the stand
// tables give for its share, stocking and storey area, the control stocks
// the checks and views compare with (by the stored entry code), the
// stems and basal areas of the tables and the entry mode as an enumeration.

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

double storeyAreaOf(const TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    return storey ? storey->FETAZ_PS : 0.0;
}

// A stored entry code as the control stocks compare it: exactly, except
// that a code of blanks only counts as "0". The code is one character or
// none the rows know (0).
char16_t controlCodeOf(const TDrevina &row)
{
    const QString &code = row.FZPZADZAS;
    for (QChar c : code)
        if (c != QLatin1Char(' '))
            return code.size() == 1 ? code[0].unicode() : char16_t(0);
    return u'0';
}

// The control value of a code the rows do not know, or of a computation
// that cannot be done: said once per row and text, then the table value.
int tableFallback(const TDrevina &row, const char *what, int tableValue)
{
    ProtokolJednou(row.CeleOznaceni() + QStringLiteral("Chybný zp.zad.zas.-Počítám ") + QString::fromLatin1(what) +
                   QStringLiteral(" z tabulek."));
    return tableValue;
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

int TDrevina::VypoctenaDR_ZAS_HAzTabulek() const
{
    return ZasobyDrevinyZTabulek(*this, false).zasobaHa;
}

int TDrevina::VypoctenaDR_ZAS_HAzTabulekPoNovu() const
{
    return ZasobyDrevinyZTabulek(*this, true).zasobaHa;
}

int TDrevina::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS() const
{
    return ZasobyDrevinyZTabulek(*this, false).zasobaCelkem;
}

int TDrevina::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu() const
{
    return ZasobyDrevinyZTabulek(*this, true).zasobaCelkem;
}

// The control stocks follow the bark switch as the stocks they are
// compared with do.
int TDrevina::KontrolniDR_ZAS_HADleETAZ_PS() const
{
    const char16_t code = controlCodeOf(*this);
    int overBark = 0;
    if (code == u'0') {
        overBark = VypoctenaDR_ZAS_HAzTabulek();
    } else if (code == u'1' || code == u'4' || code == u'6') {
        overBark = FDR_ZAS_HA2;
    } else if ((code == u'2' || code == u'3') && storeyAreaOf(*this) > 0.0) {
        overBark = roundedStock(FDR_ZAS_CEL2 / storeyAreaOf(*this));
    } else {
        overBark = tableFallback(*this, "DR_ZAS_HA", VypoctenaDR_ZAS_HAzTabulek());
    }
    return CtiObjem(*this, overBark);
}

// A selection forest ("6") keeps its stock per hectare as the stored
// value, so its total is that stock over the storey area as for "1".
int TDrevina::KontrolniDR_ZAS_CEL() const
{
    const char16_t code = controlCodeOf(*this);
    int overBark = 0;
    if (code == u'0')
        overBark = VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
    else if (code == u'1' || code == u'4' || code == u'6')
        overBark = roundedStock(FDR_ZAS_HA2 * storeyAreaOf(*this));
    else if (code == u'2' || code == u'3')
        overBark = FDR_ZAS_CEL2;
    else
        overBark = tableFallback(*this, "DR_ZAS_CEL", VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
    return CtiObjem(*this, overBark);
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
