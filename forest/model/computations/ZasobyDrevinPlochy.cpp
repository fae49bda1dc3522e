// The stocks of a storey's rows following a changed stand-group area.

#include "forest/model/computations/ZasobyDrevin.h"

#include "forest/model/computations/ZasobyDrevinSdilene.h"

namespace pluvo {

using namespace zasoby;

// ------------------------------------------------------------ stocks following the storey area

int TOVolumeQuestionState[3] = {0, 0, 0};

namespace {

// The two share modes are treated alike for stocks; rowForCorrection does tell them apart and
// tries dleZastVolne rows before dleZast ones.
bool isByShare(TZpZadZas mode)
{
    return mode == dleZast || mode == dleZastVolne;
}

[[gnu::noinline]] bool blueInList(TVlastnostiMN &colours, const char *property)
{
    return JeModraBarva(colours.Barva(QString::fromLatin1(property)));
}

// A row without a colour list has no typed value.
[[gnu::always_inline]] inline bool blueValue(TVlastnostiMN *colours, const char *property)
{
    return colours && blueInList(*colours, property);
}

// A storey without a group gives 0.0, which regenerationOfRow takes as no area, so it does not
// divide by it.
double groupAreaOf(const TEtaz &storey)
{
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    return group ? group->Plocha() : 0.0;
}

// The basal area from the stock per hectare (none without a table stock).
double basalAreaFromStock(const TDrevina &row, const HodnotyTabulek &t)
{
    // The row's stock as a fraction of the table stock scales the table basal area: 200 of 250 per
    // hectare with t.vzt 30 gives 24. FZAS_TAB_HA2 is converted to double so the quotient keeps
    // its fraction.
    return row.FZAS_TAB_HA2 <= 0 ? 0.0 : double(rounded(row.FDR_ZAS_HA2 / double(row.FZAS_TAB_HA2) * t.vzt));
}

// The stocks of a row given by share, from the older tables' values asked
// for it in its storey.
void stocksByShare(TDrevina &row, const TEtaz &storey, const HodnotyTabulek &t)
{
    // Without table values the stored stock per hectare stays and the
    // total follows it over the storey area.
    if (!t.known) {
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * storey.FETAZ_PS);
        return;
    }
    // The order matters below: stemsOf divides FDR_ZAS_CEL2 by the tree volume, so the new total
    // must be stored before the stems are taken. The basal area comes from stocking and share
    // instead: stocking 8, t.vzt 30 and share 50 give 0.8 * 30 * 0.5 = 12.
    row.FDR_ZAS_HA2 = t.zasobaHa;
    row.FDR_ZAS_CEL2 = t.zasobaCelkem;
    row.FPOCET_KMENU = stemsOf(row, t);
    row.FVYCETNI_ZAKLADNA = basalAreaFromShare(row, &storey, t.vzt);
}

// The stocks of a row of the storey after its area ps changed; the
// storey's selection-forest mark is read once for all its rows.
void stocksForArea(TDrevina &row, const TEtaz &storey, bool selectionForest, TZpZadZas mode,
                   const TLesniMnozina *soleSet, quint64 ownersEpoch)
{
    const double ps = storey.FETAZ_PS;
    // In a selection forest the total is the fixed value and the stock per hectare follows the new
    // area. Without an area the total itself is taken, so nothing is divided by zero.
    if (selectionForest)
        row.FDR_ZAS_HA2 = ps > kNoArea ? rounded(row.FDR_ZAS_CEL2 / ps) : row.FDR_ZAS_CEL2;
    // The answer carries no stem count from the stand tables, so the cases below take the stems
    // from stemsOf once the total is in place.
    const HodnotyTabulek t = tableValuesInStorey(row, storey, soleSet, ownersEpoch);
    // Each case keeps the value the row was entered by and derives the others from it. The
    // divisions by ps have no guard here: the caller must already have turned away a storey with
    // almost no area.
    switch (mode) {
    case dleZast:
    case dleZastVolne:
        stocksByShare(row, storey, t);
        break;
    case dleVsHA:
    // A row with no recognised mode is treated as given per hectare: its stored FDR_ZAS_HA2 stays
    // and the rest follows.
    case dleNevim:
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case dleVsCel:
        row.FDR_ZAS_HA2 = rounded(row.FDR_ZAS_CEL2 / ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case DleKmenu:
        // The stem count is the given value here, so it is read and not rewritten. The total must
        // come first, since the stock per hectare is derived from it and the basal area from that.
        row.FDR_ZAS_CEL2 = rounded(StredniObjemKmene(row) * row.FPOCET_KMENU);
        row.FDR_ZAS_HA2 = rounded(row.FDR_ZAS_CEL2 / ps);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case DleKrZak:
        // This reverses basalAreaFromStock: a basal area of 24 against t.vzt 30 with a table stock
        // of 250 gives 200 per hectare. A table basal area of zero or less gives no stock instead
        // of a division by it.
        row.FDR_ZAS_HA2 = t.vzt <= 0 ? 0 : rounded(row.FZAS_TAB_HA2 * (row.FVYCETNI_ZAKLADNA / t.vzt));
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        break;
    // The stock per hectare was already set before the switch; stems and basal area stay as
    // stored.
    case dleVyb_LesDezodo:
        break;
    }
}

// How the rows of a storey were given, its selection-forest mark known.
TZpZadZasEt entryKindOfModes(const std::vector<TZpZadZas> &modes)
{
    // Every mode that is not a share mode counts as direct, dleNevim and the selection-forest mode
    // included. With no modes at all neither flag is set and the answer is jenZast.
    bool byShare = false;
    bool direct = false;
    for (TZpZadZas mode : modes)
        (isByShare(mode) ? byShare : direct) = true;
    if (!direct)
        return jenZast;
    return byShare ? ZastIPrimo : JenPrimo;
}

int shareSum(const std::vector<TDrevina *> &rows)
{
    int sum = 0;
    for (const TDrevina *row : rows)
        sum += row->FZAST;
    return sum;
}

} // namespace

// Reads the modes afresh from the rows, so it reflects their present colour lists and codes; a
// storey without rows answers jenZast.
TZpZadZasEt ZpZadZasEt(const TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    const bool selectionForest = inSelectionForest(storey);
    std::vector<TZpZadZas> modes;
    for (const TDrevina *row : rows)
        modes.push_back(entryModeOf(*row, selectionForest));
    return entryKindOfModes(modes);
}

// Translates the storey's method number into one entry mode and stores it on all its rows,
// replacing whatever codes they had. Methods 2 and 6 both lead to dleVsHA.
void upravZpZadZasDleM_Z_ZASOBY(TEtaz &storey)
{
    TZpZadZas mode;
    switch (storey.FM_Z_ZASOBY) {
    case 1:
        mode = dleVsCel;
        break;
    case 2:
    case 6:
        mode = dleVsHA;
        break;
    case 3:
        mode = DleKrZak;
        break;
    case 4:
        mode = dleZast;
        break;
    case 5:
        mode = DleKmenu;
        break;
    default:
        return; // no mode name: nothing written
    }
    // The mode is stored as its number in text. entryModeOf reads this code only for a row without
    // a colour list outside a selection forest; otherwise the typed values or the stand decide.
    for (TDrevina *row : rowsOf(storey))
        row->FZPZADZAS = QString::number(int(mode));
}

TDrevina *drevinaVeKtereSeMuzeOpravovatZastoupeni(const TEtaz &storey)
{
    return rowForCorrection(rowsOf(storey));
}

namespace {

// The tending values of a row whose storey's tending area is given, the
// volumes taken over bark (BezKury off) by the caller.
void tendingOfRowOverBark(TDrevina &row, double tvArea, TVlastnostiMN *colours)
{
    // The percentage leads unless a blue value says otherwise. The total is tested last, so it
    // wins when both the volume per hectare and the total are blue.
    TZpZadTV mode = TVDleProc;
    if (blueValue(colours, "N_ObjemHaTV"))
        mode = TVDleHA;
    if (blueValue(colours, "DR_TV"))
        mode = TVDleCEL;
    row.SetZpZadTVT(mode);
    // The old values are kept to tell at the end whether the row has to be marked as edited.
    const int perHectare = row.FN_ObjemHaTV2;
    const int percent = row.FN_ProcentoTV;
    // Reads FN_ObjemHaTV2 as it stands when called, so the volume per hectare must be final first.
    // A row without stock gets 0 percent.
    const auto percentFromPerHectare = [&row] {
        row.FN_ProcentoTV =
            row.FDR_ZAS_HA2 <= 0 ? 0 : rounded(row.FN_ObjemHaTV2 / double(row.FDR_ZAS_HA2) * 100.0);
    };
    switch (mode) {
    case TVDleProc:
        // For example, 10 percent of 250 per hectare gives 25, and over a tending area of 2.0 a
        // total of 50.
        row.FN_ObjemHaTV2 = rounded(row.FDR_ZAS_HA2 * row.FN_ProcentoTV / 100.0);
        row.FDR_TV2 = rounded(row.FN_ObjemHaTV2 * tvArea);
        break;
    case TVDleHA:
        percentFromPerHectare();
        row.FDR_TV2 = rounded(row.FN_ObjemHaTV2 * tvArea);
        break;
    case TVDleCEL:
        // The way back from the total: 50 over an area of 2.0 gives 25 per hectare, which is 10
        // percent of 250. With almost no tending area the volume per hectare becomes 0.
        row.FN_ObjemHaTV2 = tvArea <= 0.001 ? 0 : rounded(row.FDR_TV2 / tvArea);
        percentFromPerHectare();
        break;
    }
    if (row.FN_ObjemHaTV2 != perHectare || row.FN_ProcentoTV != percent)
        row.SetBylEditovan(true);
}

void tendingOfRow(TDrevina &row, double tvArea, TVlastnostiMN *colours)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    tendingOfRowOverBark(row, tvArea, colours);
}

void tendingOfRows(const std::vector<TDrevina *> &rows, const std::vector<TVlastnostiMN *> &colours,
                   const TEtaz &storey)
{
    // The bark switch is set once for the whole loop, which is why the loop calls the inner
    // function and not tendingOfRow.
    ScopedSwitch<bool> overBark(BezKury, false);
    for (size_t i = 0; i < rows.size(); ++i)
        tendingOfRowOverBark(*rows[i], storey.FTV_P, colours[i]);
}

// The regeneration-volume code, blanks aside, is "1" or "3" (read without
// a new text).
bool regenerationCodeComputes(const QString &code)
{
    QChar digit;
    int kept = 0;
    for (QChar c : code) {
        if (c.unicode() > 32) {
            digit = c;
            ++kept;
        }
    }
    // The count must be exactly one because digit holds only the last character kept: " 3 "
    // passes, while "13" is refused although it ends in 3.
    return kept == 1 && (digit == QLatin1Char('1') || digit == QLatin1Char('3'));
}

// The regeneration volume of a row of the storey whose group has the area.
void regenerationOfRow(TDrevina &row, const TEtaz &storey, double groupArea, TVlastnostiMN *colours)
{
    // A row is computed when its code asks for it or when the colour of DR_TO calls for a
    // recomputation; a row without a colour list is judged by cl3DLight.
    ScopedSwitch<bool> overBark(BezKury, false);
    if (!regenerationCodeComputes(row.FZpZadTO) &&
        !JeBarvaKPrepoctu(colours ? colours->Barva(QStringLiteral("DR_TO")) : cl3DLight))
        return;
    // Nothing is divided by a group without area.
    if (groupArea <= kNoArea)
        return;
    // The row's total is spread evenly over the group area and the part on FTO_P is taken: 600
    // over 3.0 with FTO_P 1.5 gives 300. A blue DR_TO is kept, and an unchanged volume does not
    // mark the row as edited.
    const int volume = rounded(row.FDR_ZAS_CEL2 / groupArea * storey.FTO_P);
    if (volume != row.FDR_TO2 && !blueValue(colours, "DR_TO")) {
        row.FDR_TO2 = volume;
        row.SetBylEditovan(true);
    }
}

void regenerationOfRows(const std::vector<TDrevina *> &rows, const std::vector<TVlastnostiMN *> &colours,
                        TEtaz &storey)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    // The method code "4", "5" or "6" (blanks aside) asks; any other does not.
    int asked = -1;
    {
        // asked becomes the index into TOVolumeQuestionState, 0 to 2 for the codes "4" to "6". It
        // stays -1 for other codes, which skips the question but not the computation below.
        const QString &stored = storey.FTO_ZPUSOB;
        QChar digit;
        int digits = 0;
        for (QChar c : stored) {
            if (c == QLatin1Char(' '))
                continue;
            digit = c;
            ++digits;
        }
        if (digits == 1 && digit >= QLatin1Char('4') && digit <= QLatin1Char('6'))
            asked = digit.unicode() - '4';
    }
    for (int i = 0; i < 3; ++i) {
        int &state = TOVolumeQuestionState[i];
        // States 2 and 3 are lasting answers and silence the question for that code. States 0 and
        // 1 hold for the current call, so the next storey with the code asks again.
        if (asked != i || state > 1)
            continue;
        const QString code = QString::number(4 + i);
        const QString text = QStringLiteral("Etaž :") + storey.CeleOznaceni() +
                             QStringLiteral("\nMají se vypočítat kubíky těžby je-li způsob těžby ") + code +
                             QStringLiteral("?");
        const port::MsgButton answer = port::host().ask(
            text, QStringLiteral("Dotaz na výpočet kubíků těžby ."),
            int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::YesToAll) |
                int(port::MsgButton::NoToAll));
        // 2 is yes to all, 0 a single yes, 3 no to all, and 1 stands for any remaining answer, so
        // whatever is not a yes refuses the computation.
        state = answer == port::MsgButton::YesToAll ? 2
                : answer == port::MsgButton::Yes    ? 0
                : answer == port::MsgButton::NoToAll ? 3
                                                     : 1;
    }
    if (asked >= 0 && (TOVolumeQuestionState[asked] == 1 || TOVolumeQuestionState[asked] == 3))
        return;
    const double groupArea = groupAreaOf(storey);
    // When FTO_P matches the group area to two decimals, the whole stock of the row is taken
    // without any division. This applies whatever the row's code is, but leaves blue values alone.
    if (forest::SameToDecimals(2, storey.FTO_P, groupArea)) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!blueValue(colours[i], "DR_TO"))
                rows[i]->FDR_TO2 = rows[i]->FDR_ZAS_CEL2;
        }
    }
    // Runs after the step above, so rows whose code or colour asks for it get the proportional
    // volume in place of the whole stock.
    if (storey.FTO_P > 0.004) {
        for (size_t i = 0; i < rows.size(); ++i)
            regenerationOfRow(*rows[i], storey, groupArea, colours[i]);
    }
}

} // namespace

// A row outside any storey is computed with a tending area of 0.0, so a total derived from the
// volume per hectare becomes 0.
void vypoctiTVDleZpZadTV(TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    tendingOfRow(row, storey ? storey->FTV_P : 0.0, row.GetVlastnostiMN());
}

void DR_TVPodlePlochy(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    tendingOfRows(rows, coloursOfRows(rows), storey);
}

// Works on one row without the question that regenerationOfRows may ask; a row outside any storey
// is left unchanged.
void dopoctiTO(TDrevina &row)
{
    if (const TEtaz *storey = row.OwnerEtaz())
        regenerationOfRow(row, *storey, groupAreaOf(*storey), row.GetVlastnostiMN());
}

void DR_TOPodlePlochy(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    regenerationOfRows(rows, coloursOfRows(rows), storey);
}

void upravZasobyZakmZastDleetaz_PS(TEtaz &storey)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    const double ps = storey.FETAZ_PS;
    // Guards the later divisions by ps, both in stocksForArea and in the stocking; such a storey
    // is left entirely unchanged.
    if (ps < 0.001)
        return;
    // The rows, the selection-forest mark, the rows' colour lists and entry
    // modes and the storey's values are read once for every row of the
    // storey and passed down.
    const bool selectionForest = inSelectionForest(storey);
    std::vector<TDrevina *> rows = rowsOf(storey);
    // Counted before the storey's set is asked, for the rows to keep their
    // storey as long as no owners change after.
    const quint64 ownersEpoch = OwnershipEpoch();
    const TLesniMnozina *soleSet = soleSetOf(storey);
    const std::vector<TVlastnostiMN *> colours = coloursOfRows(rows);
    std::vector<TZpZadZas> modes(rows.size());
    const auto readModes = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            modes[i] = entryModeOf(*rows[i], selectionForest, colours[i]);
    };
    readModes();
    TZpZadZasEt entered = entryKindOfModes(modes);
    // Shares and direct values may stand side by side only under method 4. Under another method
    // the rows get the storey's mode, the modes are read again, and the storey is handled as given
    // directly.
    if (entered == ZastIPrimo && storey.FM_Z_ZASOBY != 4) {
        upravZpZadZasDleM_Z_ZASOBY(storey);
        readModes();
        entered = JenPrimo;
    }
    // All stocks must be in place before the reduced areas are summed, because reducedArea divides
    // the new FDR_ZAS_CEL2 by the table stock.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->SetBylEditovan(true);
        stocksForArea(*rows[i], storey, selectionForest, modes[i], soleSet, ownersEpoch);
    }
    // The reduced area of the rows decides the stocking and the shares of
    // rows given directly; rows all given by share keep both.
    double reduced = 0.0;
    if (entered != jenZast) {
        for (const TDrevina *row : rows)
            reduced += reducedArea(*row, &storey);
    }
    if (entered == JenPrimo) {
        if (reduced >= 0.003) {
            // With ps 2.0 and rows of 300 and 100 against a table stock of 250, the reduced areas
            // are 1.2 and 0.4. Their sum 1.6 gives stocking 8 and shares of 75 and 25. The sum is
            // fixed before any share is written, since a row without a table stock takes its
            // reduced area from its own share.
            storey.FZAKM = rounded(reduced / ps * 10.0);
            for (TDrevina *row : rows)
                row->FZAST = rounded(reducedArea(*row, &storey) / reduced * 100.0);
        }
        // Rounding can miss 100: three shares of 33 sum to 99, and the first of the largest
        // becomes 34.
        if (TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; }))
            largest->FZAST += 100 - shareSum(rows);
    } else if (entered == ZastIPrimo) {
        const auto modeOf = [selectionForest](const TDrevina &row) { return entryModeOf(row, selectionForest); };
        // Shares entered as such stay; only the directly given rows get theirs from the reduced
        // area. Without a usable sum the share is kept and the user is told for each such row.
        for (TDrevina *row : rows) {
            if (isByShare(modeOf(*row)))
                continue;
            if (reduced > 0.001)
                row->FZAST = rounded(reducedArea(*row, &storey) / reduced * 100.0);
            else
                port::showMessage(QStringLiteral("V etáži ") + row->CeleOznaceni() +
                                  QStringLiteral(" je zpusob zjištění zasob různý od 0, ale SumaZasoby =0"));
        }
        const int sum = shareSum(rows);
        if (sum != 100) {
            // A mixed storey has at least one row given by share, so the correction falls on such
            // a row: with a sum of 90, a share of 60 becomes 70. Its stocks were computed with the
            // old share and are therefore taken again.
            if (TDrevina *row = rowForCorrection(rows, modeOf)) {
                row->FZAST += 100 - sum;
                stocksByShare(*row, storey, tableValuesInStorey(*row, storey, soleSet, ownersEpoch));
            }
        }
    }
    // These two come last because they read the final stocks: tending uses the stock per hectare,
    // regeneration the total.
    tendingOfRows(rows, colours, storey);
    regenerationOfRows(rows, colours, storey);
}


// Marks the group and everything walked below it: storeys, their species rows with the damage
// elements, and the TZalesneni rows. The overloads for higher levels end here for each group.
void NastavBylEditovan(TPorostniSkupina &group)
{
    group.SetBylEditovan(true);
    for (TEtaz *storey : ChildrenOf<TEtaz>(group.ExistujiciEtazMN())) {
        storey->SetBylEditovan(true);
        for (TDrevina *row : rowsOf(*storey)) {
            row->SetBylEditovan(true);
            for (TPoskozeni *damage : ChildrenOf<TPoskozeni>(row->ExistujiciPoskozeniMN()))
                damage->SetBylEditovan(true);
        }
        for (TZalesneni *row : ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN()))
            row->SetBylEditovan(true);
    }
}

void NastavBylEditovan(TPorost &stand)
{
    stand.SetBylEditovan(true);
    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand.ExistujiciPorostniSkupinaMN()))
        NastavBylEditovan(*group);
    // The three sets are walked through their common base class, and their elements are marked
    // directly, without going further down.
    for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
             stand.ExistujiciBezlesiMN(), stand.ExistujiciJinyPozemekMN(), stand.ExistujiciOstatniMN()})
        for (TObecnyLesniPrvek *element : ChildrenOf<TObecnyLesniPrvek>(set))
            element->SetBylEditovan(true);
}

void NastavBylEditovan(TDilec &sub)
{
    sub.SetBylEditovan(true);
    for (TPorost *stand : ChildrenOf<TPorost>(sub.ExistujiciPorostMN()))
        NastavBylEditovan(*stand);
}

// Each level marks itself and hands its children to the overload for their type, so one call
// reaches from the compartment down to the rows of its storeys.
void NastavBylEditovan(TOddeleni &compartment)
{
    compartment.SetBylEditovan(true);
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN()))
        NastavBylEditovan(*sub);
}

} // namespace pluvo
