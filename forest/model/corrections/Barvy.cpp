// Colour marks and entry modes in agreement: the colours of the given
// values from the entry modes of storeys, afforestation rows and species
// rows, and the entry mode and colours of the species from the storey's
// stock-determination method.

#include "forest/model/corrections/Barvy.h"

#include "forest/model/corrections/KrokyPorostu.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <array>

namespace pluvo {

namespace {

bool jeModra(const TObecnyLesniPrvek &e, const char *name)
{
    return JeModraBarva(e.GetBarva(QString::fromLatin1(name)));
}

// The given value is marked blue; the others of the group are tested: a
// blue one among them is a conflict.
void oznacZadanou(ZurnalOprav &z, TObecnyLesniPrvek &e, const char *given, std::initializer_list<const char *> others,
                  bool &conflict)
{
    z.barva(e, QString::fromLatin1(given), clAqua);
    // The flag is only ever raised here, so one variable can gather the answer over many rows; the
    // blue of the other value is left as it is.
    for (const char *other : others)
        if (jeModra(e, other))
            conflict = true;
}

// Works on the storey's own areas only and cannot report a conflict, which is why it takes no
// flag.
void barvyEtaze(ZurnalOprav &z, TPorostniSkupina &psk, TEtaz &etaz)
{
    // One blue mark is enough to leave the whole storey as it stands, so colours already set on it
    // are not recomputed.
    if (etaz.MaModrouBarvu())
        return;
    const double area = psk.Plocha();
    const std::vector<TDrevina *> rows = DrevinyEtaze(etaz);
    // The present colour is the starting point, so TO_P keeps it when neither of the two tests
    // below decides.
    TColor toP = etaz.GetBarva(QStringLiteral("TO_P_QOB"));
    if (!rows.empty() && rows.front()->FZpZadTO == QLatin1String("2"))
        toP = clAqua;
    // This test comes last and overrides the mode "2" above: an area equal to the whole storey or
    // the whole group needs no entry mark. With ETAZ_PS 0.6 in a group of 1.0, a TO_P of 0.6 gets
    // clInfoBk even in mode "2", while 0.3 in that mode turns blue.
    if (etaz.FTO_P == etaz.FETAZ_PS || etaz.FTO_P == area)
        toP = clInfoBk;
    z.barva(etaz, QStringLiteral("TO_P_QOB"), toP);
    // Blue means an area that cannot be taken over from the storey or the group. With ETAZ_PS 0.5
    // and a group of 2.0, a value of 0.3 is blue, while 0.5, 2.0 and 0 get clInfoBk. The
    // comparisons are exact, without a tolerance.
    const auto given = [&](double value) {
        return value != etaz.FETAZ_PS && value != area && value >= 0.001 ? clAqua : clInfoBk;
    };
    // The storey's colour list names the tending area "TV_P_QOB".
    z.barva(etaz, QStringLiteral("TV_P_QOB"), given(etaz.FTV_P));
    z.barva(etaz, QStringLiteral("PRO_P"), given(etaz.FPRO_P));
    z.barva(etaz, QStringLiteral("ETAZ_PS"), etaz.FETAZ_PS != area ? clAqua : clInfoBk);
}

void barvyZalesneni(ZurnalOprav &z, TEtaz &etaz, bool &conflict)
{
    for (TZalesneni *row : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN())) {
        if (row->MaModrouBarvu())
            continue;
        // Mode 1 marks ZAL_DR_P and mode 2 marks ZAL_P_st; a row with another mode gets no colour
        // at all.
        if (row->FZpZadZal == 1)
            oznacZadanou(z, *row, "ZAL_DR_P", {"ZAL_P_st"}, conflict);
        else if (row->FZpZadZal == 2)
            oznacZadanou(z, *row, "ZAL_P_st", {"ZAL_DR_P"}, conflict);
    }
}

// The position of a field is its entry mode, and doplnZpZdPodleBarev stores that position as the
// code in ZPZADZAS. Reordering the array would therefore change the meaning of stored data:
// position 2 is DR_ZAS_CEL, and so is the code "2" in kZpusobyZjisteni.
constexpr std::array<const char *, 5> kZasobovaPole = {"ZAST", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU",
                                                       "VYCETNI_ZAKLADNA"};

void barvyDreviny(ZurnalOprav &z, TDrevina &row, bool &conflict)
{
    if (MamodrouBarvuVZasobach(row))
        return;
    // The modes after DleKrZak give the share and stocking.
    const int mode = int(ZpZadZasT(row));
    // A mode outside 1 to 4 falls back to position 0, ZAST, which also keeps the index inside the
    // array.
    const size_t given = mode >= 1 && mode <= 4 ? size_t(mode) : 0;
    z.barva(row, QString::fromLatin1(kZasobovaPole[given]), clAqua);
    for (size_t i = 0; i < kZasobovaPole.size(); ++i)
        if (i != given && jeModra(row, kZasobovaPole[i]))
            conflict = true;
}

void doplnBarvyOperace(TOddeleni &odd, KontextOpravy &ctx)
{
    // Output 0 is the konfliktVBarvach parameter declared in PridejBarvy, so the two must stay in
    // step.
    ctx.argumenty.vystup(0, DoplnBarvy(odd, ctx.zurnal));
}

// The stock-determination method of the storey: the entry code it gives
// and the stock field it marks.
struct ZpusobZjisteni {
    // Compared with the storey's FM_Z_ZASOBY.
    int metoda;
    const char *kod;
    // Has to be spelled as in kZasobovaPole: the match is by text, and a name not found there
    // would leave all five fields without a blue mark.
    const char *pole;
};
constexpr ZpusobZjisteni kZpusobyZjisteni[] = {
    {1, "2", "DR_ZAS_CEL"}, {2, "1", "DR_ZAS_HA"}, {3, "4", "VYCETNI_ZAKLADNA"}, {5, "3", "POCET_KMENU"}};

void doplnPodleZjistZasob(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const ZpusobZjisteni *how = nullptr;
        for (const ZpusobZjisteni &w : kZpusobyZjisteni)
            if (w.metoda == etaz.FM_Z_ZASOBY)
                how = &w;
        // A method without an entry in the table, such as 4, leaves the species rows of the storey
        // untouched.
        if (!how)
            return;
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            ctx.zurnal.pole(*row, "ZPZADZAS", &TDrevina::FZPZADZAS, QString::fromLatin1(how->kod));
            // All five fields are written, so the earlier blue marks disappear and exactly one
            // remains. Unlike DoplnBarvy, this does not spare rows that already have a blue value.
            for (const char *field : kZasobovaPole)
                ctx.zurnal.barva(*row, QString::fromLatin1(field),
                                 qstrcmp(field, how->pole) == 0 ? clAqua : clInfoBk);
        }
    });
}

// The entry modes from the colours: each blue value found later in the
// order of the tests wins.
void doplnZpZdPodleBarev(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const std::vector<TDrevina *> rows = DrevinyEtaze(etaz);
        if (!rows.empty() && jeModra(etaz, "TO_P_Qob"))
            ctx.zurnal.pole(*rows.front(), "ZpZadTO", &TDrevina::FZpZadTO, QStringLiteral("2"));
        for (TZalesneni *row : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN())) {
            // Starting from the stored mode keeps it for a row with no blue value; when both
            // values are blue, the second test wins and the mode is 2.
            int mode = row->FZpZadZal;
            if (jeModra(*row, "ZAL_DR_P"))
                mode = 1;
            if (jeModra(*row, "ZAL_P_st"))
                mode = 2;
            ctx.zurnal.pole(*row, "ZpZadZal", &TZalesneni::FZpZadZal, mode);
        }
        for (TDrevina *row : rows) {
            int stock = -1;
            // ZAST is tested last and so beats the other four: with DR_ZAS_CEL and ZAST both blue,
            // stock goes from 2 to 0 and "0" is stored.
            for (int mode : {1, 2, 3, 4, 0})
                if (jeModra(*row, kZasobovaPole[size_t(mode)]))
                    stock = mode;
            // Stock is still -1 when no field is blue, and the stored code then stays.
            if (stock >= 0)
                ctx.zurnal.pole(*row, "ZPZADZAS", &TDrevina::FZPZADZAS, QString::number(stock));
            int tending = -1;
            const char *tendingFields[] = {"N_ProcentoTV", "N_ObjemHaTV", "DR_TV"};
            for (int mode = 0; mode < 3; ++mode)
                if (jeModra(*row, tendingFields[mode]))
                    tending = mode;
            // The stored code of a mode is its order from 1.
            const QChar code(u'1' + tending);
            // The size is tested before front(), which must not be called on an empty string. A
            // blue DR_TV gives position 2 and the code "3"; nothing is written when that code is
            // already there.
            if (tending >= 0 && !(row->FZpZadTV.size() == 1 && row->FZpZadTV.front() == code))
                ctx.zurnal.pole(*row, "ZpZadTV", &TDrevina::FZpZadTV, QString(code));
        }
    });
}

// Data of a field tablet: every storey described on one hectare, its age,
// stocking and the species' measured values marked as entered.
void upravZTabletu(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiPorosty(odd, [&](TPorost &por) { NahradKategorie(z, por, QStringLiteral("10")); });
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        z.pole(etaz, "ETAZ_PS", &TEtaz::FETAZ_PS, 1.0);
        z.barva(etaz, QStringLiteral("etaz_PS"), clInfoBk);
        z.barva(etaz, QStringLiteral("VEK"), clAqua);
        z.barva(etaz, QStringLiteral("ZAKM"), clAqua);
        // A number of interventions without an area is taken to cover the whole hectare set above.
        if (etaz.FTV_POC > 0 && etaz.FTV_P < 0.0001)
            z.pole(etaz, "TV_P", &TEtaz::FTV_P, 1.0);
        if (etaz.FPRO_POC > 0 && etaz.FPRO_P < 0.0001)
            z.pole(etaz, "PRO_P", &TEtaz::FPRO_P, 1.0);
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            for (const char *name : {"DR_ZKR", "ZAST", "VYSKA", "TLOUSTKA"})
                z.barva(*row, QString::fromLatin1(name), clAqua);
            // The table volume is reduced by the share in percent and the stocking in tenths: 300
            // with ZAST 60 and ZAKM 8 gives 300 * 0.6 * 0.8 = 144.
            const double perHectare = row->Objem<&TDrevina::FZAS_TAB_HA2>() * row->FZAST / 100.0 * etaz.FZAKM / 10.0;
            z.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(perHectare));
        }
    });
}

} // namespace

// Neither finishes nor undoes the journal; that is left to the caller who owns it. The conflict
// can come from afforestation rows and species rows, and one such row anywhere in the compartment
// makes the answer true.
bool DoplnBarvy(TOddeleni &odd, ZurnalOprav &z)
{
    bool conflict = false;
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        barvyEtaze(z, psk, etaz);
        barvyZalesneni(z, etaz, conflict);
        for (TDrevina *row : DrevinyEtaze(etaz))
            barvyDreviny(z, *row, conflict);
    });
    return conflict;
}

// Runs with a journal of its own, so the compartment gets either all the colours or none of them.
bool DoplnBarvy(TOddeleni &odd)
{
    ZurnalOprav z;
    bool conflict = false;
    try {
        conflict = DoplnBarvy(odd, z);
    } catch (...) {
        // The changes made before the exception are taken back first, then the same exception goes
        // on to the caller.
        z.vratZpet();
        throw;
    }
    z.dokonci();
    return conflict;
}

void PridejBarvy(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("DoplnBarvy"),
                 {{QStringLiteral("konfliktVBarvach"), TypParametru::LogickaVystup}},
                 &doplnBarvyOperace});
    t.push_back({QStringLiteral("DoplnZpZdPodleBarev"), {}, &doplnZpZdPodleBarev});
    t.push_back({QStringLiteral("DoplnPodleZjistZasob"), {}, &doplnPodleZjistZasob});
    t.push_back({QStringLiteral("UpravZTabletuProZap_ro"), {}, &upravZTabletu});
}

} // namespace pluvo
