/*
 * Completes a compartment's tree with missing rows and answers lookups and stand-wide values. The
 * two completion methods resolve a sub-compartment, then a stand in it, then the row of a number,
 * and create an absent step before going one level deeper. A new stand is copied from an existing
 * one where there is one, and is otherwise empty. The stand-wide getters and setters walk the
 * areal elements that PlosnePrvkyPorostu returns, so they change existing rows and create none.
 */
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/TertopolLimits.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

namespace pluvo {

namespace {

QString plainUpperCode(const QString &code)
{
    return forest::StripBlanks(code).toUpper();
}

// The last row whose code, without blanks and in upper case, is the one
// asked for.
template <typename Row>
Row *lastRowOfCode(TLesniMnozina *set, QString Row::*code, const QString &wanted)
{
    const QString plain = plainUpperCode(wanted);
    Row *found = nullptr;
    // The loop has no break, so a later duplicate replaces an earlier match; without a match the
    // caller gets null.
    for (Row *row : ChildrenOf<Row>(set))
        if (plainUpperCode(row->*code) == plain)
            found = row;
    return found;
}

// The sub-compartment named, or the first one; a new one when there is none.
TDilec *subCompartmentFor(TOddeleni &compartment, const QString &designation)
{
    // Reading goes through the Existujici accessor; DilecMN() is called only once a row has to be
    // added.
    TDilec *sub = forest::TrimText(designation).isEmpty() ? ChildAt<TDilec>(compartment.ExistujiciDilecMN(), 0)
                                                          : compartment.DilecJmenem(designation);
    if (sub)
        return sub;
    sub = new TDilec;
    // The row is attached first and named after, as with the other rows added here, so a setter
    // that looks up its owner finds one.
    compartment.DilecMN()->AddElement(sub);
    sub->SetDIL(designation);
    return sub;
}

// Null when nothing fits. Unlike the sub-compartment lookup it creates nothing, because the two
// callers build the missing stand from different models.
TPorost *standNamed(TDilec &sub, const QString &designation)
{
    return forest::TrimText(designation).isEmpty() ? ChildAt<TPorost>(sub.ExistujiciPorostMN(), 0)
                                                   : sub.PorostJmenem(designation);
}

// A copy of a stand named "-" without its description, to stand for a
// stand the map names and the plan lacks.
TPorost *copiedStand(const TPorost &model)
{
    auto *copy = dynamic_cast<TPorost *>(model.KopieElementu());
    if (!copy)
        return new TPorost;
    // The "-" is provisional: both callers write the wanted designation with SetPOR once the stand
    // is attached.
    copy->SetName(QStringLiteral("-"));
    copy->FPOR = QStringLiteral("-");
    copy->FPOR_TEXT.clear();
    return copy;
}

// The non-stocked, other-land or other-area row of the number, added when
// the stand has none.
void landRowFor(TPorost &stand, const QString &number)
{
    // The existence tests compare the number as the int prints it, so leading zeros play no part.
    // A number that none of the three tests accepts leaves the stand unchanged.
    const int value = forest::DigitsToInt(number);
    const QString text = QString::number(value);
    if (forest::IsNonStockedNumber(number)) {
        if (!stand.BezlesiMN()->HodnotaPropertyExistuje(QStringLiteral("BZL"), text)) {
            auto *row = new TBezlesi;
            stand.BezlesiMN()->AddElement(row);
            row->SetBZL(value);
        }
    } else if (forest::IsOtherLandNumber(number)) {
        if (!stand.JinyPozemekMN()->HodnotaPropertyExistuje(QStringLiteral("JP"), text)) {
            auto *row = new TJinyPozemek;
            stand.JinyPozemekMN()->AddElement(row);
            row->SetJP(value);
        }
    } else if (forest::IsOtherAreaNumber(number)) {
        if (!stand.OstatniMN()->HodnotaPropertyExistuje(QStringLiteral("OST"), text)) {
            auto *row = new TOstatni;
            stand.OstatniMN()->AddElement(row);
            row->SetOST(value);
        }
    }
}

// Has to accept the same kinds as landRowFor: a kind added there alone would be turned away here
// by DoplnBezlJinOSTKdyzNeni.
bool isLandRowNumber(const QString &number)
{
    return forest::IsNonStockedNumber(number) || forest::IsOtherLandNumber(number) ||
           forest::IsOtherAreaNumber(number);
}

} // namespace

// ------------------------------------------------------------ tests and lookups

bool TLesniPlosnyPrvek::MaEVL_PO_Zvlst55_56() const
{
    // Statuses belong to the stand, so an element that is not a stand itself asks its owner.
    const TPorost *stand = dynamic_cast<const TPorost *>(this);
    if (!stand)
        stand = OwnerTypu<TPorost>();
    const TZvlStMN *statuses = stand ? stand->ExistujiciZvlStMn() : nullptr;
    if (statuses && (statuses->ObsahujeZvlSt(QStringLiteral("55")) || statuses->ObsahujeZvlSt(QStringLiteral("56"))))
        return true;
    return !forest::StripBlanks(EVL_KODLom()).isEmpty() || FPO_KOD != 0;
}

bool TPorost::EZvl_st(const QString &status) const
{
    const TZvlStMN *statuses = ExistujiciZvlStMn();
    return statuses && statuses->HodnotaPropertyExistuje(QStringLiteral("ZVL_STATUT"), status);
}

TDrevina *TEtaz::DrevinaDleDR_ZKR(const QString &code) const
{
    return lastRowOfCode<TDrevina>(ExistujiciDrevinaMN(), &TDrevina::FDR_ZKR, code);
}

TZalesneni *TEtaz::ZalesneniDleDR_ZKR(const QString &code) const
{
    return lastRowOfCode<TZalesneni>(ExistujiciZalesneniMN(), &TZalesneni::FZAL_DR, code);
}

// ------------------------------------------------------------ values spread over a stand

int TPorost::CHKO_Z_POR() const
{
    const std::vector<TLesniPlosnyPrvek *> rows = PlosnePrvkyPorostu(*this);
    if (rows.empty())
        return -1;
    // Zones 2, 2, 3 give 9, and once 9 is set it stays. A stand whose rows all hold 9 gives the
    // same answer as a mixed one.
    int zone = rows.front()->FCHKO_Z_KOD;
    for (const TLesniPlosnyPrvek *row : rows)
        if (row->FCHKO_Z_KOD != zone)
            zone = 9;
    return zone;
}

void TPorost::SetCHKO_Z_POR(int zone)
{
    for (TLesniPlosnyPrvek *row : PlosnePrvkyPorostu(*this))
        row->FCHKO_Z_KOD = zone;
}

void TPorost::SetCIS_TELpor(const QString &numbers)
{
    for (TLesniPlosnyPrvek *row : PlosnePrvkyPorostu(*this))
        row->SetCISLO_TEL_Lom(numbers);
}

void TPorost::SetKU_KODpor(const QString &code)
{
    for (TLesniPlosnyPrvek *row : PlosnePrvkyPorostu(*this))
        row->SetKU_KOD_xml(code);
}

// ------------------------------------------------------------ completion of missing rows

void TOddeleni::DoplnBezlJinOSTKdyzNeni(const QString &DIL, const QString &POR, const QString &vPskBzlJpO)
{
    // Tested before the lookups, since those may add rows: another kind of number must not leave
    // an empty sub-compartment or stand behind.
    if (!isLandRowNumber(vPskBzlJpO))
        return;
    TDilec *sub = subCompartmentFor(*this, DIL);
    TPorost *stand = standNamed(*sub, POR);
    if (!stand) {
        const TPorost *model = PosledniPorostVOddeleni();
        stand = model ? copiedStand(*model) : new TPorost;
        sub->PorostMN()->AddElement(stand);
        stand->SetPOR(POR);
    }
    landRowFor(*stand, vPskBzlJpO);
}

void TOddeleni::DoplnPorSkupBezlJinOSTKdyzNeni(const QString &DIL, const QString &POR, const QString &vPskBzlJpO)
{
    TDilec *sub = subCompartmentFor(*this, DIL);
    TPorost *stand = standNamed(*sub, POR);
    if (!stand) {
        // With a blank POR the lookup has already tried the first stand, so this is null as well
        // and an empty stand is made.
        const TPorost *first = ChildAt<TPorost>(sub->ExistujiciPorostMN(), 0);
        if (first) {
            stand = copiedStand(*first);
            // Whatever the copy took over from its model, it is tied to this sub-compartment,
            // given -1 as its own RId and marked as new.
            stand->SetVazba(sub->RId());
            stand->SetRId(-1);
            stand->SetPuvodni_oznaceni(kNovyPrvek);
        } else {
            stand = new TPorost;
        }
        sub->PorostMN()->AddElement(stand);
        stand->VlastnostiMNCreateKdyzNejsou();
        stand->SetPOR(POR);
    }
    if (forest::IsStandNumber(vPskBzlJpO)) {
        const QString number = forest::StripBlanks(vPskBzlJpO);
        if (!stand->PorostniSkupinaMN()->HodnotaPropertyExistuje(QStringLiteral("PSK_XML"), number)) {
            auto *group = new TPorostniSkupina;
            stand->PorostniSkupinaMN()->AddElement(group);
            group->SetPSK(vPskBzlJpO);
        }
    }
    // Also runs for a stand-group number; it adds nothing unless one of the land tests accepts the
    // number.
    landRowFor(*stand, vPskBzlJpO);
}

} // namespace pluvo
