// Recomputations of stocks, shares and storey areas from the values they
// depend on, after a change of rules or an import that brought only part
// of them.

#include "forest/model/corrections/PlochyEtazi.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/port/bde/Table.h"

namespace pluvo {

using forest::SameToDecimals;
using forest::StripBlanks;

namespace {

// Both readers return whole numbers, so every recomputation below starts from an integer stock and
// rounds its own result again.
int zasobaNaHektar(const TDrevina &row) { return row.Objem<&TDrevina::FDR_ZAS_HA2>(); }
int zasobaCelkem(const TDrevina &row) { return row.Objem<&TDrevina::FDR_ZAS_CEL2>(); }

// Takes the total stock as given and divides it by the storey area: 500 over 2.5 gives 200 per
// hectare. It is the counterpart of prepoctiDR_ZAS_CEL, but running both does not restore the
// start exactly: a total of 100 on 3.0 gives 33, and 33 times 3.0 gives 99.
void prepoctiDR_ZAS_HA(TOddeleni &odd, KontextOpravy &ctx)
{
    EtazeCastiSkupiny(odd, [&](TPorostniSkupina &, TEtaz &etaz) {
        for (TDrevina *row : DrevinyEtaze(etaz))
            ctx.zurnal.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2,
                             ZaokrouhliOpravu(zasobaCelkem(*row) / etaz.FETAZ_PS));
    });
}

// Here the per-hectare stock is the given value and the total is overwritten, so the caller must
// choose the operation by which of the two can be relied on.
void prepoctiDR_ZAS_CEL(TOddeleni &odd, KontextOpravy &ctx)
{
    EtazeCastiSkupiny(odd, [&](TPorostniSkupina &, TEtaz &etaz) {
        for (TDrevina *row : DrevinyEtaze(etaz))
            ctx.zurnal.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2,
                             ZaokrouhliOpravu(zasobaNaHektar(*row) * etaz.FETAZ_PS));
    });
}

// Share and area of a storey determine each other, and the blue colour tells which one to keep. A
// PODIL_ET that is not blue is derived from the area; a blue one yields the area, unless ETAZ_PS
// is blue too, in which case neither changes.
void prepoctiPodil_EtAEtaz_PS(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        // Storeys for which PokryvaSkupinu holds are left as they are, whatever their colours.
        if (PokryvaSkupinu(etaz, psk))
            return;
        const double plocha = psk.Plocha();
        if (!JeModraBarva(etaz.GetBarva(QStringLiteral("PODIL_ET")))) {
            // A group without area would mean a division by zero, so the share stays. Otherwise
            // 1.5 of 6.0 gives 25.
            if (plocha > 0.0)
                ctx.zurnal.pole(etaz, "PODIL_ET", &TEtaz::FPODIL_ET, ZaokrouhliOpravu(etaz.FETAZ_PS / plocha * 100));
        } else if (!JeModraBarva(etaz.GetBarva(QStringLiteral("ETAZ_PS")))) {
            // Rounding comes before the division by 100, which keeps the area to two decimals:
            // 3.33 times 33 is 109.89, rounded to 110, stored as 1.1.
            ctx.zurnal.pole(etaz, "ETAZ_PS", &TEtaz::FETAZ_PS, ZaokrouhliOpravu(plocha * etaz.FPODIL_ET) / 100.0);
        }
    });
}

void jednaEtazCelaSkupina(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        const std::vector<TEtaz *> etaze = EtazeSkupiny(psk);
        // Only a group with exactly one storey qualifies; with none there is nothing to set, and
        // with several the split is not known here. Colours are not consulted, so blue values are
        // overwritten too.
        if (etaze.size() != 1)
            return;
        ctx.zurnal.pole(*etaze[0], "PODIL_ET", &TEtaz::FPODIL_ET, 100);
        ctx.zurnal.pole(*etaze[0], "ETAZ_PS", &TEtaz::FETAZ_PS, psk.Plocha());
    });
}

void plVychEtaz(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        const std::vector<TEtaz *> etaze = EtazeSkupiny(psk);
        // Single-storey groups are left out; the reduction below concerns storeys sharing a group.
        if (etaze.size() < 2)
            return;
        for (TEtaz *etaz : etaze) {
            if (etaz->FEtVedle == QLatin1String("A"))
                continue;
            // Dividing by 10.0 keeps the fraction: ZAKM 7 on an area of 2.0 gives 1.4.
            const double zastoupena = etaz->FZAKM / 10.0 * etaz->FETAZ_PS;
            // An area is replaced only while it still equals the full storey area, so one entered
            // differently survives. After the change the two differ, unless ZAKM is 10, and a
            // second run leaves the value alone.
            if (SameToDecimals(5, etaz->FPRO_P, etaz->FETAZ_PS))
                ctx.zurnal.pole(*etaz, "PRO_P", &TEtaz::FPRO_P, zastoupena);
            if (SameToDecimals(5, etaz->FTV_P, etaz->FETAZ_PS))
                ctx.zurnal.pole(*etaz, "TV_P", &TEtaz::FTV_P, zastoupena);
        }
    });
}

// The part of its stock a species keeps in an imission zone; species not
// listed keep all of it.
struct PodilZasoby {
    // Compared with the row's code after its blanks are stripped, so entries here must be written
    // without blanks.
    const char *code;
    double kept;
};
// The two tables differ only in SM and BK: 0.6 and 0.2 here, 0.8 and 0.3 in the other.
constexpr PodilZasoby kZona2AB[] = {{"SM", 0.6}, {"JD", 0.1}, {"BO", 0.4}, {"BK", 0.2}};
constexpr PodilZasoby kZona2C[] = {{"SM", 0.8}, {"JD", 0.1}, {"BO", 0.4}, {"BK", 0.3}};

// Each stock is cut from its own present value and rounded separately; the total is not derived
// from the hectare value. With kept 0.6, 200 per hectare and 310 in total become 120 and 186. The
// cut is relative, so another run would reduce 120 to 72.
template <size_t N> void uberZasoby(TOddeleni &odd, KontextOpravy &ctx, const PodilZasoby (&table)[N])
{
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        const QString code = StripBlanks(row.DR_ZKR());
        // The loop does not stop at a match, so a code may stand in a table only once; a duplicate
        // would cut the stock twice.
        for (const PodilZasoby &p : table) {
            if (code != QLatin1String(p.code))
                continue;
            ctx.zurnal.objem(row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(zasobaNaHektar(row) * p.kept));
            ctx.zurnal.objem(row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, ZaokrouhliOpravu(zasobaCelkem(row) * p.kept));
        }
    });
}

void uberZasobyVZone2AB(TOddeleni &odd, KontextOpravy &ctx)
{
    uberZasoby(odd, ctx, kZona2AB);
}

void uberZasobyVZone2C(TOddeleni &odd, KontextOpravy &ctx)
{
    uberZasoby(odd, ctx, kZona2C);
}

void odectiTezby(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        // A storey without a positive Etaz_TO keeps its stocks and its ZAKM.
        if (etaz.GetPropertyIntByName(QStringLiteral("Etaz_TO")) <= 0)
            return;
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            // The new total is held in a local so that the hectare value below comes from the same
            // figure: 300 less 80 is 220, and on an area of 2.0 that makes 110 per hectare.
            const int celkem = zasobaCelkem(*row) - row->GetPropertyIntByName(QStringLiteral("DR_TO"));
            ctx.zurnal.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, celkem);
            // For an area of 0.001 or less the quotient would be meaningless or undefined, so the
            // hectare stock becomes 0.
            ctx.zurnal.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2,
                             etaz.FETAZ_PS > 0.001 ? ZaokrouhliOpravu(celkem / etaz.FETAZ_PS) : 0);
        }
        // Comes after the loop, when every row of the storey already carries its lowered stock.
        ctx.zurnal.pole(etaz, "ZAKM", &TEtaz::FZAKM, etaz.PocitaneZakmeneniInt());
    });
}

void opravBonity(TOddeleni &odd, KontextOpravy &ctx)
{
    // The limit itself is excluded: a storey aged 35 is skipped, one aged 36 is recomputed.
    constexpr int kBonitaOdVeku = 35;
    ProjdiDreviny(odd, [&](TEtaz &etaz, TDrevina &row) {
        if (etaz.FVEK <= kBonitaOdVeku)
            return;
        const int spoctena = BON_AVypoctena(row);
        // Equal values leave early, so an unchanged row gets neither a journal entry nor a new
        // colour.
        if (spoctena == row.FBON_A)
            return;
        const int old = row.FBON_A;
        TDrevina *r = &row;
        // The first lambda makes the change through the setter, the second restores the bare
        // field. Both capture a pointer and values by copy, because references to these locals
        // would dangle if the journal ran the undo after this visit.
        ctx.zurnal.setterem(
            row, "BON_A", [r, spoctena] { r->SetBON_A(spoctena); }, [r, old] { r->FBON_A = old; });
        if (JeModraBarva(row.GetBarva(QStringLiteral("BON_A"))))
            ctx.zurnal.barva(row, QStringLiteral("BON_A"), clYellow);
    });
}

// Coppice oak: the table stock by age and height, stocks from it.
void doplnVymlDub(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        // Only storeys with HOSP_TV "N" are treated, and in them only the species DB and DBZ.
        if (etaz.FHOSP_TV != QLatin1String("N"))
            return;
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            const QString code = StripBlanks(row->DR_ZKR());
            if (code != QLatin1String("DB") && code != QLatin1String("DBZ"))
                continue;
            const int table = forest::OakStockByAgeAndHeight(etaz.FVEK, row->FVYSKA);
            ctx.zurnal.objem(*row, "ZAS_TAB_HA", &TDrevina::FZAS_TAB_HA2, table);
            // The table value is scaled by the species' share in percent and by ZAKM in tenths:
            // 200 with a share of 60 and ZAKM 8 gives 96.
            const double perHectare = table * row->FZAST / 100.0 * etaz.FZAKM / 10.0;
            ctx.zurnal.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(perHectare));
            // Uses the unrounded hectare value so that its rounding is not multiplied by the area:
            // 96.4 on 5.0 gives 482, not 480.
            ctx.zurnal.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, ZaokrouhliOpravu(perHectare * etaz.FETAZ_PS));
        }
    });
}

void smazIdTOaIdTV(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        ctx.zurnal.pole(row, "Id_TV", &TDrevina::FId_TV, 0);
        ctx.zurnal.pole(row, "Id_TO", &TDrevina::FId_TO, 0);
    });
}

// The stock of the table row of a forest-type group: field "ZASOBA" of the
// row whose "TVL" is the group's forest-type group (its SLT), blanks
// removed; false when there is no such row or the value is no whole number.
bool zasobaTVL(bde::Table &table, const QString &tvl, int &stock)
{
    // Scans from the first row on each call and stops at the first match, so a later row with the
    // same TVL is never read.
    for (table.first(); !table.eof(); table.next()) {
        if (StripBlanks(table.value(QStringLiteral("TVL")).toString()) != tvl)
            continue;
        const QString text = StripBlanks(table.value(QStringLiteral("ZASOBA")).toString());
        // An empty field counts as a stock of 0 and as found, unlike a text that is no number.
        if (text.isEmpty()) {
            stock = 0;
            return true;
        }
        bool ok = false;
        stock = text.toInt(&ok);
        return ok;
    }
    return false;
}

void vypZasobaDleTVL(TOddeleni &odd, KontextOpravy &ctx)
{
    // Index 0 is the position of VTB_ZasTVL in the parameter list given at registration below.
    bde::Table &table = ctx.argumenty.tabulka(0);
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        if (EtazeSkupiny(psk).empty())
            return;
        const QString tvl = StripBlanks(psk.FSLT);
        int stock = 0;
        if (!zasobaTVL(table, tvl, stock)) {
            // A missing row is no stock of -1: the group keeps its value.
            ctx.zurnal.zprava(QStringLiteral("%1: tabulka zásob nemá řádek TVL \"%2\", PRIB_VZD zůstává")
                                  .arg(psk.CeleOznaceni(), tvl));
            return;
        }
        // The stock is converted with the species "SM" for every group, whatever species its
        // storeys hold.
        ctx.zurnal.pole(psk, "PRIB_VZD", &TPorostniSkupina::FPRIB_VZD,
                        forest::VolumeUnderToOverBark(stock, QStringLiteral("SM")));
    });
}

} // namespace

// Each entry joins an operation's name, its parameters and its function. The name may differ from
// the function's, and the order of the parameters fixes the indexes by which the function reads
// its arguments.
void PridejPrepoctyZasob(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("prepoctiDR_ZAS_HA"), {}, &prepoctiDR_ZAS_HA});
    t.push_back({QStringLiteral("prepoctiDR_ZAS_CEL"), {}, &prepoctiDR_ZAS_CEL});
    t.push_back({QStringLiteral("prepoctiPodil_EtAEtaz_PS"), {}, &prepoctiPodil_EtAEtaz_PS});
    t.push_back({QStringLiteral("UJednoEtPSKDejPodil100aPlochuEtRovnouPSK_P"), {}, &jednaEtazCelaSkupina});
    t.push_back({QStringLiteral("PlVychEtaz"), {}, &plVychEtaz});
    t.push_back({QStringLiteral("OdectiTezby"), {}, &odectiTezby});
    t.push_back({QStringLiteral("UberZasobyvZone2AB"), {}, &uberZasobyVZone2AB});
    t.push_back({QStringLiteral("UberZasobyvZone2C"), {}, &uberZasobyVZone2C});
    t.push_back({QStringLiteral("OpravBonity"), {}, &opravBonity});
    t.push_back({QStringLiteral("DoplnVymlDub"), {}, &doplnVymlDub});
    t.push_back({QStringLiteral("SmazID_TOaID_TV"), {}, &smazIdTOaIdTV});
    t.push_back({QStringLiteral("VypZasobaDleTVL"), {{QStringLiteral("VTB_ZasTVL"), TypParametru::Tabulka}},
                 &vypZasobaDleTVL});
}

} // namespace pluvo
