// The stocks of species rows and storeys: entry modes, computation from the
// tables, shares and species areas, and the storey corrections.

#include "forest/model/computations/ZasobyDrevin.h"

#include "forest/model/computations/ZasobyDrevinSdilene.h"

namespace pluvo {

using namespace zasoby;

TZpZadZas ZpZadZasT(const TDrevina &row)
{
    return entryModeOf(row, inSelectionForest(row));
}

void SetDR_ZAS_TABed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FZAS_TAB_HA2, value);
}

void SetDR_ZAS_HAed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FDR_ZAS_HA2, value);
}

void SetDR_ZAS_CELed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FDR_ZAS_CEL2, value);
}

void SetPOCET_KMENUed(TDrevina &row, int value)
{
    if (row.FPOCET_KMENU == value)
        return;
    row.FPOCET_KMENU = value;
    row.SetBylEditovan(true);
}

// Equal values leave the row unmarked. NaN on either side counts as a change, so a NaN replaced by
// NaN is still stored and marks the row edited.
void SetVYCETNI_ZAKLADNAed(TDrevina &row, double value)
{
    const double old = row.FVYCETNI_ZAKLADNA;
    if (!std::isnan(old) && !std::isnan(value) && old == value)
        return;
    row.FVYCETNI_ZAKLADNA = value;
    row.SetBylEditovan(true);
}

// Shares its whole computation with vypoctiZasobyPonovu; the two differ just in the flag passed to
// derive.
void vypoctiZasoby(TDrevina &row)
{
    derive(row, false);
}

void vypoctiZasobyPonovu(TDrevina &row)
{
    derive(row, true);
}

// Replaces the total with the sum of the six diameter classes. The stock per hectare is not
// adjusted.
void Zasoba_z_TL_ST(TDrevina &row)
{
    row.FDR_ZAS_CEL2 =
        row.FTL8_16 + row.FTL16_24 + row.FTL24_36 + row.FTL36_52 + row.FTL52_72 + row.FTL72_plus;
}

bool VypocetPoImportu_z_XML(TDrevina &row)
{
    // Each step stores at once: a failure keeps what the earlier steps stored.
    try {
        // The table values are looked up anew for each field, so every lookup works on the row
        // with the results of the previous step already in it.
        row.FPOCET_KMENU = HodnotyTabulekDreviny(row, false).pocetKmenu;
        row.FVYCETNI_ZAKLADNA = basalAreaFromShare(row, HodnotyTabulekDreviny(row, false).vzt);
        row.FZAS_TAB_HA2 = HodnotyTabulekDreviny(row, false).tabulkovaZasoba;
        return true;
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("U dreviny \"") + row.CeleOznaceni() +
                          QStringLiteral("\" nemohu dopočítat tab. zásobu, poč.kmenů a kruhovou základnu."));
        return false;
    }
}

void vypoctiZasobyEtaze(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey))
        vypoctiZasoby(*row);
}

// Recomputes the stock from the tables and scales the fellings by the change of the total. When
// the total falls from 200 to 160, a regeneration volume of 50 becomes 40 and a tending volume of
// 20 becomes 16. An old total of 0 gives no ratio, so the fellings become 0.
void vypoctiZasoby_A_UberTezbuProZamot(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        // Read before the new total overwrites the field, because it is the base of the ratio
        // below.
        const int c0 = row->FDR_ZAS_CEL2;
        // The whole stock is felled only when there is a stock: an old total
        // and a regeneration volume both 0 stay 0.
        const bool wholeFelled = c0 > 0 && row->FDR_TO2 == c0;
        const HodnotyTabulek t = HodnotyTabulekDreviny(*row, false);
        row->FDR_ZAS_HA2 = t.zasobaHa;
        row->FDR_ZAS_CEL2 = t.zasobaCelkem;
        row->FPOCET_KMENU = stemsOf(*row);
        row->FVYCETNI_ZAKLADNA = basalAreaFromShare(*row, t.vzt);
        const int c1 = row->FDR_ZAS_CEL2;
        if (wholeFelled)
            row->FDR_TO2 = c1;
        else
            row->FDR_TO2 = c0 > 0 ? rounded(double(row->FDR_TO2) * c1 / c0) : 0;
        if (c0 > 0) {
            row->FDR_TV2 = rounded(double(row->FDR_TV2) * c1 / c0);
            row->FN_ObjemHaTV2 = rounded(double(row->FN_ObjemHaTV2) * c1 / c0);
        } else {
            row->FDR_TV2 = 0;
            row->FN_ObjemHaTV2 = 0;
        }
        // Keeps both fellings between 0 and the new total, each taken by itself and not as a sum.
        row->FDR_TV2 = std::max(0, std::min(row->FDR_TV2, c1));
        row->FDR_TO2 = std::max(0, std::min(row->FDR_TO2, c1));
    }
}

qint64 Etaz_ZAS_CELK(const TEtaz &storey)
{
    // The sum is wider than the int volumes of the rows, so many large rows cannot overflow it.
    qint64 sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FDR_ZAS_CEL2;
    return sum;
}

qint64 Etaz_ZAS_HA(const TEtaz &storey)
{
    qint64 sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FDR_ZAS_HA2;
    return sum;
}

// Spreads a storey total over the species by their shares. For 110 with shares 33, 33 and 34 the
// rows get 36, 36 and 37, which is 109, so the last one rises to 38. Whatever is missing from
// shares that do not add to 100 also lands on the row with the largest share.
void Etaz_ZAS_CELKRozpocit(TEtaz &storey, qint64 total)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    const double ps = storey.FETAZ_PS;
    // Without a storey area the stock per hectare keeps its value.
    const auto perHectare = [ps](TDrevina &row) {
        if (ps > kNoArea)
            row.FDR_ZAS_HA2 = rowStock(RoundHalfEvenToInt(row.FDR_ZAS_CEL2 / ps));
    };
    for (TDrevina *row : rows) {
        row->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(double(total) * row->FZAST / 100.0));
        // Aqua goes to the total, which was distributed, and the other colour to the per-hectare
        // value, which is derived from it. Etaz_ZAS_HARozpocit sets them the other way round.
        row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clAqua);
        row->SetBarva(QStringLiteral("DR_ZAS_HA"), clInfoBk);
        perHectare(*row);
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; });
    // The storey sum is read again after the loop, so it contains the rounded volumes just stored
    // and the difference is exactly the rounding rest.
    largest->FDR_ZAS_CEL2 = rowStock(largest->FDR_ZAS_CEL2 + total - Etaz_ZAS_CELK(storey));
    // The total of this row has changed, so its stock per hectare has to be derived once more.
    perHectare(*largest);
    largest->FDR_ZAS_CEL2 = std::max(0, largest->FDR_ZAS_CEL2);
}

// The mirror of Etaz_ZAS_CELKRozpocit: the stock per hectare is spread and the total follows from
// the storey area. With 300 per hectare, shares 60 and 40 and an area of 1.50, the rows get 180
// and 120 per hectare and totals of 270 and 180. Nothing is divided by the area, so an area of 0
// needs no special case.
void Etaz_ZAS_HARozpocit(TEtaz &storey, qint64 perHectare)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    const double ps = storey.FETAZ_PS;
    for (TDrevina *row : rows) {
        row->FDR_ZAS_HA2 = rowStock(RoundHalfEvenToInt(double(perHectare) * row->FZAST / 100.0));
        row->SetBarva(QStringLiteral("DR_ZAS_HA"), clAqua);
        row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clInfoBk);
        row->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(row->FDR_ZAS_HA2 * ps));
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; });
    largest->FDR_ZAS_HA2 = rowStock(largest->FDR_ZAS_HA2 + perHectare - Etaz_ZAS_HA(storey));
    largest->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(largest->FDR_ZAS_HA2 * ps));
    largest->FDR_ZAS_HA2 = std::max(0, largest->FDR_ZAS_HA2);
}

// Divides the real storey area FETAZ_PP, not FETAZ_PS, by the shares. For 1.10 with shares 33, 33
// and 34 the rows get 0.36, 0.36 and 0.37, and the largest takes the missing 0.01, so the areas
// add up to the storey.
void VypocitejPlochyDrevin(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    double sum = 0.0;
    for (TDrevina *row : rows) {
        row->FPLOCHA_DREVINY = rounded(row->FZAST * storey.FETAZ_PP) / 100.0;
        sum += row->FPLOCHA_DREVINY;
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FPLOCHA_DREVINY; });
    largest->FPLOCHA_DREVINY += storey.FETAZ_PP - sum;
}

namespace {
// Points to the storey of the innermost live PlochyDrevinSpocteny on this thread, or is null
// without one. It does not own the storey.
thread_local const TEtaz *t_plochySpocteny = nullptr;
} // namespace

// Computes the species areas once and announces the storey for as long as the object lives. The
// previous pointer is saved in the initialiser, before the body replaces it, so that scopes can be
// nested. A later change of shares or storey area is not noticed.
PlochyDrevinSpocteny::PlochyDrevinSpocteny(TEtaz &storey) : m_previous(t_plochySpocteny)
{
    VypocitejPlochyDrevin(storey);
    t_plochySpocteny = &storey;
}

PlochyDrevinSpocteny::~PlochyDrevinSpocteny()
{
    // Restores the outer scope instead of clearing the pointer. This relies on the objects being
    // destroyed in the reverse order of their creation, as local variables are.
    t_plochySpocteny = m_previous;
}

const TEtaz *PlochyDrevinSpocteny::storey()
{
    return t_plochySpocteny;
}

int ZastoupeniDrevin(const TEtaz &storey)
{
    int sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FZAST;
    return sum;
}

// Derives the shares from the reduced areas of the species and makes them add to 100. False means
// that the user refused the correction and the old shares are back. A storey without rows, or with
// one row whose species code is blank, has nothing to compute and counts as success.
bool VypoctiZastoupeni(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty() || (rows.size() == 1 && forest::StripBlanks(rows.front()->FDR_ZKR).isEmpty()))
        return true;
    double e = 0.0;
    for (const TDrevina *row : rows)
        e += reducedArea(*row);
    for (TDrevina *row : rows) {
        // FVolny serves as scratch space for the old share: it is the source for the restore after
        // a refusal and the reference for marking edited rows at the end. What it held before is
        // lost.
        row->FVolny = row->FZAST;
        // Typed shares stay, yet their reduced areas are part of the sum, so the others are
        // computed as parts of the whole storey. Without any reduced area the shares keep their
        // values.
        if (!blueShare(*row) && e > kNoArea)
            row->FZAST = rounded(reducedArea(*row) / e * 100.0);
    }
    const int s = ZastoupeniDrevin(storey);
    if (s != 100) {
        // One row takes the whole difference: shares of 33, 33 and 33 add to 99, so the chosen row
        // becomes 34.
        TDrevina *r = rowForCorrection(rows);
        const bool blue = blueShare(*r);
        const bool farOff = std::abs(s - 100) > 50;
        const bool negative = r->FZAST - s + 100 < 0;
        // A small rounding difference is corrected silently. The user is asked when the correction
        // would change a typed share, when the sum is more than 50 away from 100, or when the
        // share would become negative.
        if (blue || farOff || negative) {
            QString first;
            if (blue)
                first = QStringLiteral("U dřeviny ") + r->FDR_ZKR +
                        QStringLiteral(" se bude měnit zastoupení, přestože byla zadána ručně.");
            // The later texts replace the earlier ones, so when several reasons apply the negative
            // share is named first, then the sum, then the typed share.
            if (farOff)
                first = QStringLiteral("Součet zastoupení jednotlivých dřevin je roven ") +
                        QString::number(s) + QStringLiteral(", a měl by být 100");
            if (negative)
                first = QStringLiteral("Po přepočtu bude zastoupení dřeviny ") + r->FDR_ZKR +
                        QStringLiteral(" záporné.");
            const QString text = first + QStringLiteral("\nMá se zastoupení přesto změnit?\n");
            const port::MsgButton answer =
                port::host().ask(text, QStringLiteral("Dotaz na změnu zastoupení."),
                                 int(port::MsgButton::Yes) | int(port::MsgButton::No));
            if (answer != port::MsgButton::Yes) {
                // Puts back every share, including those recomputed above, so a refusal leaves the
                // storey as it was before the call.
                for (TDrevina *row : rows)
                    row->FZAST = row->FVolny;
                return false;
            }
        }
        r->FZAST += 100 - s;
        r->SetBylEditovan(true);
        // The share is no longer the typed one, so its blue gives way to yellow.
        if (blue)
            r->SetBarva(QStringLiteral("ZAST"), clYellow);
    }
    // Compares with the saved shares, so rows whose recomputed share came out the same are not
    // marked here.
    for (TDrevina *row : rows) {
        if (row->FZAST == row->FVolny)
            continue;
        row->SetBylEditovan(true);
        if (blueShare(*row))
            row->SetBarva(QStringLiteral("ZAST"), clYellow);
    }
    return true;
}

// While on, a species row added by pridejDrevinuProKolDotAMaly starts with the share still missing
// to 100.
bool NabizetZast100 = false;

void pridejDrevinuProKolDotAMaly(TEtaz &storey)
{
    TDrevinaMN *set = storey.DrevinaMN();
    const int before = set->GetCount();
    const QString empty = QStringLiteral("   ");
    set->SetNovyNeboAktualniPrvek(empty);
    // The set either adds a row or goes to an existing one, and the count tells which. Without
    // growth the existing blank row is just shown, and its share and link are not touched.
    if (set->GetCount() <= before) {
        forest::BeepAndShowMessage(
            QStringLiteral("Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek."));
        return;
    }
    TDrevina *row = set->Drevina();
    row->FDR_ZKR = empty;
    row->SetVazba(storey.RId());
    if (NabizetZast100) {
        // The sum already includes the new row. With 70 on the other rows and 0 on this one it
        // gets 30.
        row->FZAST = 100 - ZastoupeniDrevin(storey);
        // The colour list has to exist before a colour is set, since a row can be without one.
        row->VlastnostiMNCreate();
        row->SetBarva(QStringLiteral("ZAST"), clAqua);
    }
}

namespace {

// The site index of the row and the distance of its height from the nearest
// curve; 0 for both when nothing is computed.
int siteIndex(const TDrevina &row, double &deviation)
{
    // A row outside a storey is evaluated with age 0.
    const TEtaz *storey = row.OwnerEtaz();
    deviation = 0.0;
    return forest::AbsoluteSiteIndex(row.FDR_ZKR, storey ? storey->FVEK : 0, row.FVYSKA, deviation);
}

} // namespace

int BON_AVypoctena(const TDrevina &row)
{
    double deviation = 0.0;
    return siteIndex(row, deviation);
}

// Accepts a height less than 2 away from the nearest curve. When no site index can be computed the
// distance is 0, so such a row passes as well.
bool VyskaAVekVPoradku(const TDrevina &row)
{
    double deviation = 0.0;
    siteIndex(row, deviation);
    return std::abs(deviation) < 2.0;
}

// Lowers tall heights by a step that grows with the height: 34 becomes 29, 30 becomes 26, 22
// becomes 19, and up to 20 nothing changes. The site index is then read from the new height, and
// the stocks follow once all rows are done.
void UpravVysky1(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        if (row->FVYSKA > 20)
            row->FVYSKA -= row->FVYSKA > 32 ? 5 : row->FVYSKA > 28 ? 4 : 3;
        // UpravVek1 changes the age and the heights of the whole storey, not just of this row. It
        // can run again for a later row that still does not fit, lowering the age by another 30.
        if (!VyskaAVekVPoradku(*row))
            UpravVek1(storey);
        // Without the species' curve the site index would read 0: the
        // stored one stays.
        if (forest::SiteCurveForStoredValues(row->FDR_ZKR))
            row->FBON_A = BON_AVypoctena(*row);
    }
    vypoctiZasoby_A_UberTezbuProZamot(storey);
}

// Works for ages above 50, so the age stays above 20. The age is lowered first because the heights
// are then read from the curves at the new age with the stored site index. From 120 the storey
// goes to 90 and keeps its felling; from 90 it goes to 60 and the felling is cancelled.
void UpravVek1(TEtaz &storey)
{
    if (storey.FVEK <= 50)
        return;
    storey.FVEK -= 30;
    // Without the species' curve the height would read 0: the stored one
    // stays.
    for (TDrevina *row : rowsOf(storey))
        if (forest::SiteCurveForStoredValues(row->FDR_ZKR))
            row->FVYSKA = rounded(forest::HeightAtAgeOfCode(row->FDR_ZKR, row->FBON_A, storey.FVEK));
    vypoctiZasoby_A_UberTezbuProZamot(storey);
    if (storey.FVEK < 80)
        ZrusTezbu(storey);
}

// The lower limit of 4 means that the stocking does not fall below 2 here. The stocks are
// recomputed for the lower stocking, and a storey younger than 80 loses its regeneration felling.
void UpravZakm(TEtaz &storey)
{
    if (storey.FZAKM < 4)
        return;
    storey.FZAKM -= 2;
    vypoctiZasoby_A_UberTezbuProZamot(storey);
    if (storey.FVEK < 80)
        ZrusTezbu(storey);
}

// Rows with the same species code are passed over, which also excludes the row itself. A tie with
// another species counts as not the highest. A row without a storey has no rival and gives true.
bool MaNejvyssiZastZEtaze(const TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    if (!storey)
        return true;
    for (const TDrevina *other : rowsOf(*storey)) {
        if (other->FDR_ZKR != row.FDR_ZKR && other->FZAST >= row.FZAST)
            return false;
    }
    return true;
}

// The diameter is reduced according to the tended part of the stock: 40 out of 200 with diameter
// 20 gives a factor of 0.06 plus 0.7, so 15.2 and rounded 15. Tending the whole stock would give
// the full diameter. The 0.3 stands first so that the division is not done in integers.
int PrumerTloustTV(const TDrevina &row)
{
    const int total = CtiObjem(row, row.FDR_ZAS_CEL2);
    const int tending = CtiObjem(row, row.FDR_TV2);
    if (total == 0 || tending == 0)
        return 0;
    return rounded(row.FTLOUSTKA * (0.3 * tending / total + 0.7));
}

bool MamodrouBarvuVZasobach(const TDrevina &row)
{
    // Without a colour list nothing was typed, so the answer is known before any colour is read.
    if (!row.GetVlastnostiMN())
        return false;
    for (const char *property : {"ZAST", "DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"}) {
        if (JeModraBarva(row.GetBarva(QString::fromLatin1(property))))
            return true;
    }
    return false;
}

int PocetPoskozeniVEtazi(const TEtaz &storey)
{
    int n = 0;
    for (const TDrevina *row : rowsOf(storey)) {
        if (const TPoskozeniMN *damage = row->ExistujiciPoskozeniMN())
            n += damage->GetCount();
    }
    return n;
}

// A species without damage still takes one line, so three species with 0, 1 and 3 damages need 5
// lines, where PocetPoskozeniVEtazi counts 4.
int PocetRadkuDrevVcetnePoskozeni(const TEtaz &storey)
{
    int n = 0;
    for (const TDrevina *row : rowsOf(storey)) {
        const TPoskozeniMN *damage = row->ExistujiciPoskozeniMN();
        n += std::max(1, damage ? damage->GetCount() : 0);
    }
    return n;
}

QString DrevinaSMaxZast(const TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (!rows.empty())
        return maxRow(rows, [](const TDrevina &r) { return r.FZAST; })->FDR_ZKR;
    // Without species rows the afforestation decides, and the first of several equal shares wins.
    // "xxx" is returned when there is neither.
    TZalesneniMN *set = storey.ExistujiciZalesneniMN();
    TZalesneni *best = nullptr;
    for (int i = 0; set && i < set->GetCount(); ++i) {
        auto *row = ChildAt<TZalesneni>(set, i);
        if (row && (!best || row->FZAL_DR_P > best->FZAL_DR_P))
            best = row;
    }
    return best ? best->FZAL_DR : QStringLiteral("xxx");
}

QString PopisZast(const TEtaz &storey)
{
    QStringList items;
    for (const TDrevina *row : rowsOf(storey))
        items << row->FDR_ZKR + QString::number(row->FZAST);
    return joinComposition(items);
}

// Joins site index, age, stocking and composition with blanks, so 24, 90 and 8 give "24 90 8 "
// followed by the text of PopisZast. The site index comes from the current row of the set, not
// from the one with the largest share.
QString PopisBonVekZakmZast(TEtaz &storey)
{
    // Without species rows there is no current row: the site index reads 0.
    const TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    const TDrevina *current = set && set->GetCount() > 0 ? set->Drevina() : nullptr;
    return QString::number(current ? current->FBON_A : 0) + QLatin1Char(' ') + QString::number(storey.FVEK) +
           QLatin1Char(' ') + QString::number(storey.FZAKM) + QLatin1Char(' ') + PopisZast(storey);
}

// Proposes cleaning over the whole storey area, while navrhniProbirku1 leaves out the part meant
// for regeneration: 2.00 with 0.50 to be felled gives a thinning area of 1.50.
void navrhniProrezavku1(TEtaz &storey)
{
    storey.FPRO_P = storey.FETAZ_PS;
    storey.FPRO_NAL = QStringLiteral("1");
    storey.FPRO_POC = 1;
}

void navrhniProbirku1(TEtaz &storey)
{
    // A regeneration felling larger than the storey leaves no thinning area.
    storey.FTV_P = std::max(0.0, storey.FETAZ_PS - storey.FTO_P);
    storey.FTV_NAL = QStringLiteral("1");
    storey.FTV_POC = 1;
}

void ZrusProrezavku(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    storey.FPRO_P = 0.0;
    storey.FPRO_NAL.clear();
    storey.FPRO_POC = 0;
    resetColours(storey, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

// Clears the thinning data of the storey and then the tending volumes of its species, which would
// otherwise remain without an area. ZrusProrezavku has no species volumes to clear.
void ZrusProbirku(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    storey.FTV_P = 0.0;
    storey.FTV_NAL.clear();
    storey.FTV_POC = 0;
    resetColours(storey, {"TV_P", "TV_POC", "TV_NAL"});
    SmazKubikyVProbirce(storey);
}

void SmazKubikyVProbirce(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        row->SetBylEditovan(true);
        row->FDR_TV2 = 0;
        row->FN_ProcentoTV = 0;
        row->FN_ObjemHaTV2 = 0;
        resetColours(*row, {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"});
    }
}

// Removes the volumes and their colours but leaves the regeneration area and its other data, which
// ZrusTezbu clears as well.
void SmazKubikyVTezbe(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        row->SetBylEditovan(true);
        row->FDR_TO2 = 0;
        resetColours(*row, {"DR_TO"});
    }
}

void ZrusTezbu(TEtaz &storey)
{
    // Written straight to the field: SetTO_P_QOB would also recompute volumes and, for some
    // storeys, the afforestation.
    storey.FTO_P = 0.0;
    storey.FTO_NAL.clear();
    storey.FTO_DUVOD.clear();
    storey.FTO_ZPUSOB.clear();
    resetColours(storey, {"TO_P_QOB", "TO_ZPUSOB", "TO_NAL"});
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        // Tested before the volume is cleared, so rows that had nothing to fell are not marked
        // edited.
        if (row->FDR_TO2 != 0)
            row->SetBylEditovan(true);
        row->FDR_TO2 = 0;
        resetColours(*row, {"DR_TO"});
    }
}

void ZrusZalesneni(TEtaz &storey)
{
    if (TZalesneniMN *set = storey.ExistujiciZalesneniMN()) {
        // Goes from the last row to the first, so that moving a row out of the set does not shift
        // the ones still to be visited.
        for (int i = set->GetCount() - 1; i >= 0; --i) {
            if (auto *row = ChildAt<TZalesneni>(set, i))
                storey.PresunDoSmazZalesneni(row);
        }
    }
    // With the rows gone and the stored area at 0, ZAL_P_QOB falls back to an empty sum and reads
    // 0.
    storey.FZAL_P_QOB = 0.0;
    storey.FZAL_DRUH = QStringLiteral("-");
    resetColours(storey, {"ZAL_P_QOB", "ZAL_DRUH"});
    storey.SetBylEditovan(true);
}

// Computes the regeneration volume from the stock per hectare, once for the regeneration area and
// once for the TBH area at its percentage. With 300 per hectare, 0.50 to regenerate and 0.20 at 50
// percent, that is 150 plus 30, so 180.
void DoplnDR_TOPoTBH(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        // A row without a colour list has nothing typed: it is recomputed.
        const TColor colour = row->GetVlastnostiMN() ? row->GetBarva(QStringLiteral("DR_TO")) : clInfoBk;
        // Three cases: an open colour is recomputed, blue keeps the typed volume, and any other
        // colour is reported with the volume left as it is. The row is marked edited in each of
        // them.
        if (JeBarvaKPrepoctu(colour)) {
            const int perHectare = CtiObjem(*row, row->FDR_ZAS_HA2);
            const double volume =
                perHectare * storey.FTO_P + perHectare * storey.FTBH_P * storey.FProcentoTBH / 100.0;
            row->FDR_TO2 = ObjemKUlozeni(*row, rounded(volume));
        } else if (!JeModraBarva(colour)) {
            port::showMessage(QStringLiteral("To je ale divná barva políčka."));
        }
        row->SetBylEditovan(true);
    }
}

} // namespace pluvo
