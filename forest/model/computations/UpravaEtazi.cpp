/*
 * Carries a changed stand group area down to its storeys and from there to the species and
 * afforestation rows. An area-quality switch stores the old area beside the new one.
 * PlochyEtazizPSK_P then reads both and adjusts the storeys one by one, the species stocks may be
 * recomputed, and the real storey areas come last because they weigh the finished storey areas by
 * stocking. The follow flags and the TO fraction are storey fields that this pass reads, so they
 * have to be set before it runs. Answers to questions live in globals and carry over from one
 * storey or group to the next until they are reset.
 */
#include "forest/model/computations/UpravaEtazi.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/port/ui/Host.h"

#include <vector>

namespace pluvo {

bool AnnounceZeroGroupArea = true;
bool TOAreaQuestionAnswer = false;
bool TOAreaQuestionForAll = false;

// Clears the remembered area answer together with its for-all mark, and sets every entry of the
// per-method volume question state to 0. AnnounceZeroGroupArea is left alone, so a silenced
// zero-area notice stays silenced.
void ZapomenOdpovediNaDotazyTezby()
{
    TOAreaQuestionAnswer = false;
    TOAreaQuestionForAll = false;
    for (int &state : TOVolumeQuestionState)
        state = 0;
}

namespace {

// Areas at or below this count as none: nothing is divided by them.
constexpr double kNoArea = 0.00001;

int rounded(double value)
{
    return int(RoundHalfEvenToInt(value));
}

// Works through an int count of hundredths, so 0.374 becomes 37 and then 0.37. The value times 100
// has to fit an int, which limits areas to about 21 million.
double toCents(double value)
{
    return rounded(value * 100.0) / 100.0;
}

std::vector<TEtaz *> storeysOf(const TPorostniSkupina &group)
{
    return ChildrenOf<TEtaz>(group.ExistujiciEtazMN());
}

std::vector<TDrevina *> speciesOf(const TEtaz &storey)
{
    return ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN());
}

std::vector<TZalesneni *> afforestationOf(const TEtaz &storey)
{
    return ChildrenOf<TZalesneni>(storey.ExistujiciZalesneniMN());
}

// Blue marks a value typed by the user. The property is the name under which the colour is stored,
// which can differ from the field name: TO_P_QOB stands for FTO_P.
bool blue(const TObecnyLesniPrvek &element, const char *property)
{
    return JeModraBarva(element.GetBarva(QString::fromLatin1(property)));
}

// Not simply the opposite of blue(): a colour can be neither blue nor open to recomputation, a
// case that DoplnDR_TOPoTBH handles separately.
bool recomputable(const TObecnyLesniPrvek &element, const char *property)
{
    return JeBarvaKPrepoctu(element.GetBarva(QString::fromLatin1(property)));
}

// A storey without an owning group reads as area 0 instead of failing.
double groupAreaOf(const TEtaz &storey)
{
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    return group ? group->Plocha() : 0.0;
}

// A value kept in proportion to the storey area; a storey that had no area
// keeps the value as it was.
void proportional(double &value, double oldArea, double newArea)
{
    // For example 0.50 in a storey of 2.00 becomes 0.75 when the storey grows to 3.00. The check
    // on the old area also keeps the division away from zero.
    if (oldArea > kNoArea)
        value = toCents(value / oldArea * newArea);
}

// The blue TO area of a storey whose species take their regeneration
// volume from the area: asked, unless answered for all before.
void blueToAreaWithFollowingVolumes(TEtaz &storey, const std::vector<TDrevina *> &species)
{
    if (!blue(storey, "TO_P_QOB"))
        return;
    bool follows = false;
    // One species row with entry mode "3" is enough to raise the question. Rows with a typed
    // volume were already switched to "2" by the caller, so they no longer count here.
    for (const TDrevina *row : species)
        follows = follows || forest::TrimText(row->FZpZadTO) == QStringLiteral("3");
    if (!follows)
        return;
    // A plain Yes or No is stored too but serves this storey alone, since the next storey asks
    // again. After a for-all answer the dialog is skipped and the stored answer is reused.
    if (!TOAreaQuestionForAll) {
        const QString text = QStringLiteral("V etáži ") + storey.CeleOznaceni() +
                             QStringLiteral(" je plocha TO modrá, ale zpZadTO je 3.\nMá se plocha to změnit?");
        const port::MsgButton answer = port::host().ask(
            text, QStringLiteral("Dotaz na změnu těž.plochy."),
            int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::YesToAll) |
                int(port::MsgButton::NoToAll));
        TOAreaQuestionAnswer = answer == port::MsgButton::Yes || answer == port::MsgButton::YesToAll;
        TOAreaQuestionForAll = answer == port::MsgButton::YesToAll || answer == port::MsgButton::NoToAll;
    }
    if (TOAreaQuestionAnswer) {
        // Yes gives up the typed area: yellow replaces blue, the volumes keep following the area,
        // and the flag lets step 5 of followGroupArea change it.
        storey.SetBarva(QStringLiteral("TO_P_QOB"), clYellow);
        for (TDrevina *row : species)
            row->FZpZadTO = QStringLiteral("3");
        storey.FTO_PMenit = true;
    } else {
        // No keeps the typed area: the species rows switch to entry mode "2" with aqua volumes,
        // and the cleared flag makes step 5 skip the storey.
        for (TDrevina *row : species) {
            row->FZpZadTO = QStringLiteral("2");
            row->SetBarva(QStringLiteral("DR_TO"), clAqua);
        }
        storey.FTO_PMenit = false;
    }
}

// Takes the new group area g and the old one g0. The steps build on each other: the storey area
// comes first because cleaning, tending and TBH areas scale by its change, and the regeneration
// area comes before the afforestation that may follow it.
void followGroupArea(TEtaz &storey, int storeys, double g, double g0)
{
    // Kept before step 1 overwrites the field, because the proportional steps need the ratio of
    // the new area to the old one.
    const double ps0 = storey.FETAZ_PS;
    // 1. The storey area, or its share when the area was typed.
    if (storeys > 1) {
        // A typed area wins over the share: 0.94 in a group of 2.35 gives a share of 40. A share
        // that was typed as well is overwritten, so its blue turns yellow.
        if (blue(storey, "ETAZ_PS")) {
            if (blue(storey, "PODIL_ET"))
                storey.SetBarva(QStringLiteral("PODIL_ET"), clYellow);
            storey.FPODIL_ET = rounded(storey.FETAZ_PS / g * 100.0);
        } else {
            // The share is in percent, so rounding the product and dividing by 100 gives
            // hundredths: 3.33 with share 33 is 109.89, rounded to 110, which makes 1.10.
            storey.FETAZ_PS = rounded(g * storey.FPODIL_ET) / 100.0;
        }
    } else if (!blue(storey, "ETAZ_PS")) {
        // A single storey takes the whole group area whatever share is stored, unless its area was
        // typed.
        storey.FETAZ_PS = g;
    }
    // 2. Cleaning and tending areas in proportion.
    if (storey.FPRO_PMenit)
        proportional(storey.FPRO_P, ps0, storey.FETAZ_PS);
    if (storey.FTV_PMenit)
        proportional(storey.FTV_P, ps0, storey.FETAZ_PS);
    // 3. and 4. Typed regeneration volumes stay with the area as it is.
    const std::vector<TDrevina *> species = speciesOf(storey);
    for (TDrevina *row : species) {
        if (blue(*row, "DR_TO"))
            row->FZpZadTO = QStringLiteral("2");
    }
    blueToAreaWithFollowingVolumes(storey, species);
    // 5. The regeneration area keeps its fraction of the group area.
    const double to0 = storey.FTO_P;
    if (storey.FTO_PMenit) {
        // A fraction filled in beforehand is used as it is. One that is practically 0 is derived
        // from the old areas: 0.50 in a group of 2.00 gives 0.25, so a new group area of 3.00
        // leads to 0.75. The caller has already ruled out an old group area near 0.
        if (storey.FPodil_TO_P < 0.0001)
            storey.FPodil_TO_P = to0 / g0;
        SetTO_P_QOB(storey, toCents(g * storey.FPodil_TO_P));
    }
    // 6. The afforestation follows the group or the regeneration area.
    if (storey.FPlochaZalesneniMenit) {
        // Read after step 5 on purpose, while to0 is the regeneration area from before it. Rows
        // that SetTO_P_QOB has just rescaled normally no longer match to0 and so are not scaled a
        // second time.
        const double z = PlochaZalesneni(storey);
        if (!forest::SameToDecimals(4, z, to0) || z <= 0.004) {
            // Afforestation that covered the whole old group covers the whole new one. An area
            // matching neither the group nor the regeneration area stays as it is.
            if (forest::SameToDecimals(4, z, g0))
                SetPlochaZalesneni(storey, g);
        } else if (to0 > 0.004) {
            SetPlochaZalesneni(storey, toCents(z / to0 * storey.FTO_P));
        }
        // Brings the stored total in line with the rows, which may have changed here or in step 5.
        SetZAL_P_QOB(storey, PlochaZalesneni(storey));
    }
    // 7. The TBH area in proportion unless typed.
    if (!blue(storey, "TBH_P_QOB"))
        proportional(storey.FTBH_P, ps0, storey.FETAZ_PS);
}

} // namespace

// All three conditions must hold. ZrusZalesneni stores kind "-", so a storey of age 0 without
// species still counts as bare land after its afforestation was cancelled.
bool JeHolina(const TEtaz &storey)
{
    const QString kind = forest::TrimText(storey.FZAL_DRUH);
    return storey.FVEK == 0 && speciesOf(storey).empty() &&
           (kind == QStringLiteral("1") || kind == QStringLiteral("4") || kind == QStringLiteral("-"));
}

// ------------------------------------------------------------ afforestation

double PlochaZalesneni(const TEtaz &storey)
{
    double sum = 0.0;
    for (const TZalesneni *row : afforestationOf(storey))
        sum += row->FZAL_P;
    return sum;
}

// The rows end up adding to the rounded area whatever their shares add to. For 1.10 with shares
// 33, 33 and 34 they get 0.36, 0.36 and 0.37, which is 1.09, so the last row rises to 0.38. Shares
// of 40 and 20 over 1.00 give 0.80 and 0.20.
void SetPlochaZalesneni(TEtaz &storey, double area)
{
    const std::vector<TZalesneni *> rows = afforestationOf(storey);
    if (rows.empty())
        return;
    const double total = toCents(area);
    TZalesneni *largest = nullptr;
    double given = 0.0;
    std::vector<double> areas;
    for (const TZalesneni *row : rows) {
        areas.push_back(toCents(total * row->FZAL_DR_P / 100.0));
        given += areas.back();
        // The strict comparison keeps the first of several rows with equal shares.
        if (!largest || row->FZAL_DR_P > largest->FZAL_DR_P)
            largest = const_cast<TZalesneni *>(row);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        double value = areas[i];
        if (rows[i] == largest)
            value = toCents(value + total - given);
        // Rows whose area comes out the same are not marked edited, so a repeated call with the
        // same area leaves no trace.
        if (rows[i]->FZAL_P != value) {
            rows[i]->FZAL_P = value;
            rows[i]->SetBylEditovan(true);
        }
    }
}

namespace {

// The first row with the largest value of the measure.
template <typename Measure> TZalesneni *largestRow(const std::vector<TZalesneni *> &rows, Measure measure)
{
    // Stays null for an empty list, so the callers test for rows before they use the result.
    TZalesneni *best = nullptr;
    for (TZalesneni *row : rows)
        if (!best || measure(*row) > measure(*best))
            best = row;
    return best;
}

int sharesOf(const std::vector<TZalesneni *> &rows)
{
    int sum = 0;
    for (const TZalesneni *row : rows)
        sum += row->FZAL_DR_P;
    return sum;
}

double areasOf(const std::vector<TZalesneni *> &rows)
{
    double sum = 0.0;
    for (const TZalesneni *row : rows)
        sum += row->FZAL_P;
    return sum;
}

// An unchanged share returns early and so does not mark the row edited.
void storeShare(TZalesneni &row, int share)
{
    if (row.FZAL_DR_P == share)
        return;
    row.FZAL_DR_P = share;
    row.SetBylEditovan(true);
}

} // namespace

// Derives whole percent shares from the areas and makes them add to 100. Three rows of 0.50 each
// give 33, 33 and 33, and the first one is raised to 34. Without a usable total the shares stay as
// they are, which also covers a set without rows.
void TZalesneniMN::ProcentaZalesneniDlePlochyZalesneni()
{
    const std::vector<TZalesneni *> rows = ChildrenOf<TZalesneni>(this);
    const double total = areasOf(rows);
    if (total <= 0.001 || forest::SameToDecimals(3, total, 0.0))
        return;
    std::vector<int> shares;
    int given = 0;
    for (const TZalesneni *row : rows) {
        shares.push_back(rounded(row->FZAL_P / total * 100.0));
        given += shares.back();
    }
    // The first of the largest new shares (the first row when all are 0)
    // takes the rounding difference.
    size_t largest = 0;
    for (size_t i = 1; i < shares.size(); ++i)
        if (shares[i] > shares[largest])
            largest = i;
    shares[largest] += 100 - given;
    for (size_t i = 0; i < rows.size(); ++i)
        storeShare(*rows[i], shares[i]);
}

// Closes a gap in the shares only while the row areas agree with the afforestation area of the
// storey. Without a stored area ZAL_P_QOB returns the sum of the rows, so the test holds by
// itself. Shares of 33, 33 and 33 become 34, 33 and 33.
void TEtaz::upravProcentoZalesneni()
{
    const std::vector<TZalesneni *> rows = afforestationOf(*this);
    if (rows.empty() || !forest::SameToDecimals(3, ZAL_P_QOB(), areasOf(rows)))
        return;
    TZalesneni *largest = largestRow(rows, [](const TZalesneni &r) { return r.FZAL_DR_P; });
    storeShare(*largest, largest->FZAL_DR_P + 100 - sharesOf(rows));
}

// The counterpart of upravProcentoZalesneni: here the shares must already add to 100 and the row
// with the largest area absorbs the gap. With 1.00 stored and rows of 0.60 and 0.39, the first
// becomes 0.61.
void TEtaz::upravPlochuZalesneni()
{
    const std::vector<TZalesneni *> rows = afforestationOf(*this);
    if (rows.empty() || sharesOf(rows) != 100)
        return;
    TZalesneni *largest = largestRow(rows, [](const TZalesneni &r) { return r.FZAL_P; });
    // Kept to hundredths: the difference of sums of reals carries noise
    // below them.
    const double area = toCents(ZAL_P_QOB() - areasOf(rows) + largest->FZAL_P);
    if (forest::SameToDecimals(3, area, largest->FZAL_P))
        return;
    largest->FZAL_P = area;
    largest->SetBylEditovan(true);
}

double ZAL_P_QOB(const TEtaz &storey)
{
    return storey.FZAL_P_QOB > 0.001 ? storey.FZAL_P_QOB : PlochaZalesneni(storey);
}

// Stores the total as given, then spreads it depending on the sum of the shares. A sum of 0 or
// above 100 offers no usable division, so the rows keep their areas.
void SetZAL_P_QOB(TEtaz &storey, double area)
{
    storey.FZAL_P_QOB = area;
    const std::vector<TZalesneni *> rows = afforestationOf(storey);
    double shares = 0.0;
    for (const TZalesneni *row : rows)
        shares += row->FZAL_DR_P;
    const int sum = rounded(shares);
    if (sum == 0 || sum > 100)
        return;
    if (sum == 100) {
        SetPlochaZalesneni(storey, area);
        return;
    }
    // With shares below 100 in total each row gets just its own part: 2.00 with shares 50 and 30
    // gives 1.00 and 0.60, and 0.40 stays unassigned. SetPlochaZalesneni would hand that rest to
    // the largest row.
    for (TZalesneni *row : rows) {
        const double value = rounded(area * row->FZAL_DR_P) / 100.0;
        if (!forest::SameToDecimals(3, value, row->FZAL_P))
            row->SetBylEditovan(true);
        row->FZAL_P = value;
    }
}

// ------------------------------------------------------------ storey areas with side effects

void SetTV_P_QOB(TEtaz &storey, double area)
{
    if (area == storey.FTV_P)
        return;
    // Stored before the loop because the row computation is given the row and not the new area.
    storey.FTV_P = area;
    storey.SetBylEditovan(true);
    for (TDrevina *row : speciesOf(storey)) {
        vypoctiTVDleZpZadTV(*row);
        row->SetBylEditovan(true);
    }
}

void SetTO_P_QOB(TEtaz &storey, double area)
{
    if (area == storey.FTO_P)
        return;
    ScopedSwitch<bool> overBark(BezKury, false);
    const double old = storey.FTO_P;
    const double g = groupAreaOf(storey);
    // For afforestation kind "3" with an area open to recomputation, the rows keep their ratio to
    // the regeneration area: 0.25 beside 0.50 becomes 0.40 when the latter changes to 0.80.
    // Without an old regeneration area there is no ratio, and existing afforestation takes the new
    // area in full.
    if (forest::TrimText(storey.FZAL_DRUH) == QStringLiteral("3") && recomputable(storey, "ZAL_P_QOB")) {
        const double z = PlochaZalesneni(storey);
        if (z > 0.004)
            SetPlochaZalesneni(storey, old > 0.004 ? toCents(area * (z / old)) : area);
        SetZAL_P_QOB(storey, PlochaZalesneni(storey));
    }
    for (TDrevina *row : speciesOf(storey)) {
        if (!recomputable(*row, "DR_TO"))
            continue;
        const double h = row->FDR_ZAS_HA2;
        // The part of the volume that comes from the TBH area: 300 per hectare on 0.20 at 50
        // percent gives 30. With a regeneration area of 0.50 the general case below adds 150,
        // which makes 180.
        const double tbh = h * storey.FTBH_P * storey.FProcentoTBH / 100.0;
        if (old <= 0.001)
            row->FDR_TO2 = rounded(tbh);
        else if (forest::SameToDecimals(3, area, g))
            row->FDR_TO2 = row->FDR_ZAS_CEL2;
        else
            row->FDR_TO2 = rounded(area * h + tbh);
        // The felled volume is held to the stock of the row as long as the area stays within the
        // group area, with a tolerance of 0.01. Larger areas are not capped.
        if (row->FDR_TO2 > row->FDR_ZAS_CEL2 && area < g + 0.01)
            row->FDR_TO2 = row->FDR_ZAS_CEL2;
        row->SetBylEditovan(true);
    }
    storey.FTO_P = area;
    storey.SetBylEditovan(true);
}

// ------------------------------------------------------------ the group

void PlochyEtazizPSK_P(TPorostniSkupina &group)
{
    const double g = group.Plocha();
    const double g0 = group.FStaraPlocha;
    if (g0 < 0.001) {
        if (AnnounceZeroGroupArea) {
            const QString text = QStringLiteral("U skupiny ") + group.CeleOznaceni() +
                                 QStringLiteral(" je plocha skupiny rovna 0. Pravděpodobně chyba v P0110.\n"
                                                "Má se tento fakt oznamovat i u dalších porostních skupin ?");
            AnnounceZeroGroupArea =
                port::host().ask(text, QStringLiteral("Oznámení nulové plochy."),
                                 int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes;
        }
        return;
    }
    const std::vector<TEtaz *> storeys = storeysOf(group);
    for (TEtaz *storey : storeys)
        followGroupArea(*storey, int(storeys.size()), g, g0);
}

// Works from the current group area alone and leaves the dependent areas as they are. When area
// and share are both typed neither may give way, so the storey is reported and skipped.
void ETAZ_PSzPSK_P(TPorostniSkupina &group)
{
    const double g = group.Plocha();
    for (TEtaz *storey : storeysOf(group)) {
        const bool area = blue(*storey, "ETAZ_PS");
        if (area && blue(*storey, "PODIL_ET")) {
            port::showMessage(QStringLiteral("U etáže ") + storey->CeleOznaceni() +
                              QStringLiteral(" je modrá jak ETAZ_PS tak PODIL_ET. Nebude nic měměno."));
        } else if (area) {
            if (g > kNoArea)
                storey->FPODIL_ET = rounded(storey->FETAZ_PS / g * 100.0);
        } else {
            storey->FETAZ_PS = rounded(storey->FPODIL_ET * g) / 100.0;
        }
    }
}

// With a group of 3.00, a bare storey of 0.50 and two storeys of 2.50 at stocking 6 and 4, the
// weight is 25 and 2.50 remains to be spread: the two get 1.50 and 1.00.
void ETAZ_PPzPSK_PdleLCR(TPorostniSkupina &group)
{
    const double g = group.Plocha();
    const std::vector<TEtaz *> storeys = storeysOf(group);
    const auto aside = [](const TEtaz &s) { return JeHolina(s) || forest::TrimText(s.FEtVedle) == QStringLiteral("A"); };
    double free = 0.0;
    double weight = 0.0;
    for (const TEtaz *storey : storeys) {
        if (aside(*storey))
            free += storey->FETAZ_PS;
        else
            weight += storey->FZAKM * storey->FETAZ_PS;
    }
    TEtaz *largest = nullptr;
    double sum = 0.0;
    for (TEtaz *storey : storeys) {
        // Bare and side storeys keep their own area. So do all the others when no stocking gives a
        // weight to divide by.
        if (weight >= 0.001 && !aside(*storey))
            storey->FETAZ_PP = toCents(storey->FETAZ_PS * (g - free) * storey->FZAKM / weight);
        else
            storey->FETAZ_PP = storey->FETAZ_PS;
        sum += storey->FETAZ_PP;
        if (!largest || storey->FETAZ_PP > largest->FETAZ_PP)
            largest = storey;
    }
    // The storey with the largest real area, which may be a bare or side storey, takes the
    // rounding difference so that the sum equals the group area.
    if (largest)
        largest->FETAZ_PP = toCents(largest->FETAZ_PP + g - sum);
    NastavBylEditovan(group);
}

// The order matters: the stocks are recomputed for the new storey areas, and the last step reads
// stocking and storey area and so has to see their final values.
void upravPodlePSK_P(TPorostniSkupina &group)
{
    PlochyEtazizPSK_P(group);
    for (TEtaz *storey : storeysOf(group))
        upravZasobyZakmZastDleetaz_PS(*storey);
    ETAZ_PPzPSK_PdleLCR(group);
}

void upravPodlePSK_PBezZasob(TPorostniSkupina &group)
{
    PlochyEtazizPSK_P(group);
    ETAZ_PPzPSK_PdleLCR(group);
}

// ------------------------------------------------------------ follow flags and colours

namespace {

// The stand groups of the compartment, in order.
std::vector<TPorostniSkupina *> groupsOf(const TOddeleni &compartment)
{
    std::vector<TPorostniSkupina *> out;
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN()))
        for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
            for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN()))
                out.push_back(group);
    return out;
}

} // namespace

// White is not blue, so running NastavZdaMenitPodleBarev afterwards sets the follow flags. The
// flags themselves are not changed here.
void NastavBarvynaMenitVse(TPorostniSkupina &group)
{
    for (TEtaz *storey : storeysOf(group))
        for (const char *p : {"ETAZ_PS", "PRO_P", "TV_P_QOB", "TO_P_QOB", "ZAL_P_QOB"})
            storey->SetBarva(QString::fromLatin1(p), clWhite);
}

void NastavBarvynaMenitVse(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment))
        NastavBarvynaMenitVse(*group);
}

void NastavZdaMenitPodleBarev(TPorostniSkupina &group)
{
    for (TEtaz *storey : ChildrenOf<TEtaz>(group.ExistujiciEtazMN())) {
        const auto follows = [storey](const char *property) {
            return !JeModraBarva(storey->GetBarva(QString::fromLatin1(property)));
        };
        storey->FETAZ_PSMenit = follows("ETAZ_PS");
        storey->FPRO_PMenit = follows("PRO_P");
        storey->FTV_PMenit = follows("TV_P_QOB");
        storey->FTO_PMenit = follows("TO_P_QOB");
        storey->FPlochaZalesneniMenit = follows("ZAL_P_QOB");
    }
}

void NastavZdaMenitPodleBarev(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment))
        NastavZdaMenitPodleBarev(*group);
}

// Compares with the current group area, so it belongs before the area is changed; afterwards the
// equal values would no longer match. A storey without species gets an empty entry mode, and its
// regeneration area does not follow.
void nastavZdaMenitPlochy(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment)) {
        const double g = group->Plocha();
        for (TEtaz *storey : storeysOf(*group)) {
            storey->FETAZ_PSMenit = forest::SameToDecimals(2, storey->FETAZ_PS, g);
            storey->FPRO_PMenit = forest::SameToDecimals(2, storey->FPRO_P, g);
            storey->FTV_PMenit = forest::SameToDecimals(2, storey->FTV_P, g);
            const std::vector<TDrevina *> species = speciesOf(*storey);
            const QString how = species.empty() ? QString() : forest::TrimText(species.front()->FZpZadTO);
            storey->FTO_PMenit = how == QStringLiteral("1") || how == QStringLiteral("3");
            storey->FPlochaZalesneniMenit = forest::SameToDecimals(4, PlochaZalesneni(*storey), g);
        }
    }
}

// Has to run while FTO_P and the group area still belong together, since step 5 of followGroupArea
// multiplies this fraction by the new area.
void doplnPodil_TO_P(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment)) {
        const double g = group->Plocha();
        for (TEtaz *storey : storeysOf(*group))
            storey->FPodil_TO_P = g <= 0.0001 ? 0.0 : storey->FTO_P / g;
    }
}

// ------------------------------------------------------------ area quality

void NastavKvalituPlochy(TLesniPlosnyPrvek &element, int code)
{
    element.FKVAL_P = code;
    // Saved before FPlocha is overwritten on the next statement; in the other order the old area
    // would be lost and the storeys could not be scaled.
    element.FStaraPlocha = element.Plocha();
    element.FPlocha = forest::RoundToPowerOf10(-2, code == 0 || code == 1 ? element.FVymera : element.FPlocha0);
}

// The storeys are brought in line only when the code selects a usable area. Otherwise the area
// read at the start is handed back through SetPSK_P.
void PSK_KVAL_Vypocet(TPorostniSkupina &group, int code, bool withStocks)
{
    const double previous = group.Plocha();
    NastavKvalituPlochy(group, code);
    if (group.Plocha() < 0.001)
        group.SetPSK_P(previous);
    else if (withStocks)
        upravPodlePSK_P(group);
    else
        upravPodlePSK_PBezZasob(group);
}

// ------------------------------------------------------------ members

void TPorostniSkupina::SetPSK_KVAL_Vypocet(int code)
{
    pluvo::PSK_KVAL_Vypocet(*this, code, true);
}

void TPorostniSkupina::SetPSK_KVAL_BezVypoctu(int code)
{
    pluvo::PSK_KVAL_Vypocet(*this, code, false);
}

int TPorostniSkupina::CelZakmZEtazi() const
{
    double sum = 0.0;
    for (const TEtaz *storey : storeysOf(*this))
        sum += storey->FZAKM;
    return rounded(sum);
}

// Stocking weighted by storey area: 8 on 1.50 and 4 on 0.50 in a group of 2.00 give 6 plus 1, so
// 7. CelZakmZEtazi adds the plain values instead and would give 12.
int TPorostniSkupina::Zakm_PSK() const
{
    const double g = Plocha();
    // A group without area has no stocking.
    if (g <= kNoArea)
        return 0;
    double sum = 0.0;
    for (const TEtaz *storey : storeysOf(*this))
        sum += storey->FZAKM * storey->FETAZ_PS / g;
    return rounded(forest::RoundToPowerOf10(0, sum));
}

double TEtaz::ZAL_P_ETAZ() const
{
    return PlochaZalesneni(*this);
}

void TEtaz::SetZAL_P(double area)
{
    SetPlochaZalesneni(*this, area);
}

void TEtaz::SetTO_P_ZAL(double area)
{
    // Compared before SetTO_P_QOB replaces FTO_P, because the question is whether the
    // afforestation matched the old regeneration area.
    if (forest::SameToDecimals(3, PlochaZalesneni(*this), FTO_P))
        SetPlochaZalesneni(*this, area);
    SetTO_P_QOB(area);
}

// Only the area and its code change here; there are no storeys to bring in line, unlike with a
// stand group.
void TBezlesi::SetBZL_KVAL_Vypocet(int code)
{
    NastavKvalituPlochy(*this, code);
}

void TJinyPozemek::SetJP_KVAL_Vypocet(int code)
{
    NastavKvalituPlochy(*this, code);
}

void TOstatni::SetOST_KVAL_Vypocet(int code)
{
    NastavKvalituPlochy(*this, code);
}

void TEtaz::SetTV_P_QOB(double area)
{
    // The qualifier is needed: inside the member the plain name finds the member itself, which
    // takes no storey. The same holds for the forwarding members below.
    pluvo::SetTV_P_QOB(*this, area);
}

void TEtaz::SetTO_P_QOB(double area)
{
    pluvo::SetTO_P_QOB(*this, area);
}

double TEtaz::ZAL_P_QOB() const
{
    return pluvo::ZAL_P_QOB(*this);
}

void TEtaz::SetZAL_P_QOB(double area)
{
    pluvo::SetZAL_P_QOB(*this, area);
}

} // namespace pluvo
