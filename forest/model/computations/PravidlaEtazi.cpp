/*
 * Answers from the fields of a storey and its owners which values the plan demands of it, counts
 * and compares storey designations across a stand, and repairs share and damage rows. The
 * requirement tests only read. MZD_xml builds on MusiBytMZD, so a change of that rule changes the
 * export too. The stand checks share one walk over the storeys and mostly compare the leading
 * number and the third character. A negative FMZD means that no share was given, and the getter,
 * the setter, the export and the requirement test all rely on it.
 */
#include "forest/model/computations/PravidlaEtazi.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"

#include <QSet>

#include <functional>

namespace pluvo {

bool VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = false;

namespace {

// Every storey of every stand group of the stand, groups and storeys in
// set order.
void forEachStoreyOfStand(const TPorost &stand, const std::function<void(const TEtaz &)> &visit)
{
    for (const TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand.ExistujiciPorostniSkupinaMN()))
        for (const TEtaz *storey : ChildrenOf<TEtaz>(group->ExistujiciEtazMN()))
            visit(*storey);
}

// The index letter of a designation: its third character; none (a null
// character) for a designation of two characters or fewer.
QChar indexLetter(const QString &designation)
{
    return designation.size() > 2 ? designation.at(2) : QChar();
}

// Both sides of the comparison in ObsahujeOJednoMensiEtaz are read through this function, so they
// follow one rule; the other stand checks take the number from LeadingTwoCharsNumber.
int storeyNumberFromDigits(const QString &designation)
{
    return forest::DigitsToInt(forest::TrimmedDigitsOrZero(designation));
}

// Whether regeneration felling is allowed by the storey's management set.
// The rule belongs to the management-set values of the plan code list and
// is asked through its published name; while no module publishes it, the
// felling counts as allowed, as a management set allows it unless its code
// row says otherwise.
bool regenerationAllowedBySet(const TEtaz &storey)
{
    static const QString name = QStringLiteral("PovolenaTezbaDleObmytiHS");
    if (!storey.HasPropertyByName(name))
        return true;
    return storey.GetPropertyBooleanByName(name);
}

// The row of the largest share (the last of equal ones) gives 1 to every
// row of share 0; refused when that row would keep less than 1.
template <typename Row>
bool giveOnePercent(TLesniMnozina *set, int Row::*share)
{
    const std::vector<Row *> rows = ChildrenOf<Row>(set);
    if (rows.empty())
        return true;
    Row *largest = rows.front();
    int empty = 0;
    for (Row *row : rows) {
        if (row->*share >= largest->*share)
            largest = row;
        empty += row->*share == 0 ? 1 : 0;
    }
    if (empty == 0)
        return true;
    // Tested before the first change, so a refusal leaves the rows as they were. Shares 2, 0, 0
    // are refused because the largest would keep 0; rows that are all 0 are refused too.
    if (largest->*share - empty < 1)
        return false;
    for (Row *row : rows) {
        if (row->*share != 0)
            continue;
        row->*share = 1;
        // What one row gains the largest loses, so the sum of the shares stays the same: 98, 0, 2
        // becomes 97, 1, 2.
        largest->*share -= 1;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ storey values

QString TEtaz::MZDs() const
{
    return FMZD < 0 ? QString() : QString::number(FMZD);
}

// Empty or blank text clears the share to -1. Text that is no whole number throws before FMZD is
// touched, so the old value survives a failed entry.
void TEtaz::SetMZDs(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        FMZD = -1;
        return;
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw EPluvoError(QStringLiteral("\"") + text + QStringLiteral("\" není celé číslo (MZD)."));
    FMZD = value;
}

// A share that is held but not required is exported as empty text, so the requirement is tested
// before the value. A given 0 is exported as "0" whatever the plan setting says.
QString TEtaz::MZD_xml() const
{
    if (!MusiBytMZD())
        return {};
    if (FMZD >= 0)
        return QString::number(FMZD);
    return VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt ? QString() : QStringLiteral("0");
}

bool TEtaz::MusiBytMZD() const
{
    const TLHC *unit = OwnerTypu<TLHC>();
    // A storey outside any plan unit is judged by dleTramveky2011.
    const TZpusobVyplneniPovinnehoMZD rule = unit ? unit->ZpusobVyplneniPovinnehoMZD() : dleTramveky2011;
    const bool bareOrSown = JeHolina(*this) || forest::TrimText(FZAL_DRUH) == QStringLiteral("6");
    // FPOC_OBNOVY of 0 or less never counts as regenerating; without that guard any age from 0 up
    // would pass. With 91 an age of 95 passes and 90 does not.
    const bool regenerating = FPOC_OBNOVY > 0 && FVEK >= FPOC_OBNOVY;
    if (rule != dleTramveky2011) {
        const TPorost *stand = OwnerTypu<TPorost>();
        const bool managedAtZero = stand && !forest::StripBlanks(stand->FHOS).isEmpty() && FVEK == 0;
        return FVEK > 80 || managedAtZero || FTO_P > 0.004 || regenerating ||
               (rule == dleBordimy && PROC_HS() > 0) || bareOrSown;
    }
    bool required = FVEK > 80 || FTO_P > 0.004 || (regenerating && regenerationAllowedBySet(*this));
    // Bare land needs the share from its size on; a small bare storey needs
    // it exactly when one was given.
    if (bareOrSown)
        required = FETAZ_PS >= 0.081 || FMZD >= 0;
    return required;
}

bool TEtaz::MusiBytDTO() const
{
    // Below age 80 a felled volume or area is enough to demand a reason. From 80 on the answer
    // depends on a reason number of 1 to 6 or an area above 1.001; those two also apply to younger
    // storeys without felling.
    const int volume = SoucetDrevin("DR_TO");
    if (FVEK < 80 && (volume > 0 || FTO_P > 0.001))
        return true;
    const int reason = forest::DigitsToInt(FTO_DUVOD);
    return (reason >= 1 && reason <= 6) || FTO_P > 1.001;
}

bool TEtaz::JeHolinaProp() const
{
    return JeHolina(*this);
}

bool TEtaz::JeIndex_vxyz() const
{
    // The whole designation is searched, not just the third character, and only lower-case letters
    // match; w is not among them.
    for (const QChar c : FETAZ)
        if (c == QLatin1Char('v') || c == QLatin1Char('x') || c == QLatin1Char('y') || c == QLatin1Char('z'))
            return true;
    return false;
}

void TEtaz::SmazVicenezJednuJedinouProTV_P()
{
    const std::vector<TDrevina *> rows = ChildrenOf<TDrevina>(ExistujiciDrevinaMN());
    // Starts at the second row, so the first keeps its flag as it is, and a storey with one
    // species row or none is left unchanged.
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i]->FJedinaProTV_P = false;
}

// ------------------------------------------------------------ stand checks

int TPorost::PocetEtaziBezIndexu(const QString &designation) const
{
    const int number = LeadingTwoCharsNumber(designation);
    int count = 0;
    forEachStoreyOfStand(*this, [&](const TEtaz &storey) {
        if (LeadingTwoCharsNumber(storey.FETAZ) != number)
            return;
        // The third character is read further down, so shorter designations must leave here; they
        // are written to the protocol and not counted.
        if (storey.FETAZ.size() < 3) {
            ProtokolRadek(QStringLiteral("V etáži ") + storey.CeleOznaceni() +
                          QStringLiteral(" krátké označení etáže.*") + storey.FETAZ + QStringLiteral("*"));
            return;
        }
        count += storey.FETAZ.at(2) == QLatin1Char(' ') ? 1 : 0;
    });
    return count;
}

int TPorost::PocetEtaziSIndexem(const QString &designation) const
{
    const int number = LeadingTwoCharsNumber(designation);
    int count = 0;
    forEachStoreyOfStand(*this, [&](const TEtaz &storey) {
        const QChar index = indexLetter(storey.FETAZ);
        // The comparison adds 1 or 0. A designation too short for an index gives a null character,
        // which has to be excluded separately from a blank one.
        count += LeadingTwoCharsNumber(storey.FETAZ) == number && !index.isNull() && index != QLatin1Char(' ');
    });
    return count;
}

int TPorost::PocetEtaziStejnehoOzn(const QString &designation) const
{
    // Blanks are removed on both sides, so "01 " and "01" count as the same designation here,
    // while ObsahujeShodnouEtaz compares the exact text.
    const QString wanted = forest::StripBlanks(designation);
    int count = 0;
    forEachStoreyOfStand(*this, [&](const TEtaz &storey) { count += forest::StripBlanks(storey.FETAZ) == wanted; });
    return count;
}

bool TPorost::ObsahujeShodnouEtaz(const QString &designation) const
{
    const int number = LeadingTwoCharsNumber(designation);
    int count = 0;
    forEachStoreyOfStand(*this, [&](const TEtaz &storey) {
        count += LeadingTwoCharsNumber(storey.FETAZ) == number && storey.FETAZ.size() > 2 &&
                 storey.FETAZ == designation;
    });
    if (count == 0) {
        // The storey asking is one of the stand's: it must have been found.
        ProtokolRadek(QStringLiteral("V ") + CeleOznaceni() +
                      QStringLiteral(" podivná chyba při kontrole jedinečnosti etáže."));
        return true;
    }
    // The asking storey is counted as well, so one match means unique and only a second one is a
    // duplicate.
    return count > 1;
}

bool TPorost::ObsahujeOJednoMensiEtaz(const QString &designation) const
{
    const int number = storeyNumberFromDigits(designation);
    // Number 1 has no predecessor to look for, and numbers above 10 are not checked; both count as
    // fulfilled. For 3 the stand must hold a storey numbered 2.
    if (number <= 1 || number > 10)
        return true;
    bool found = false;
    forEachStoreyOfStand(*this,
                         [&](const TEtaz &storey) { found = found || storeyNumberFromDigits(storey.FETAZ) == number - 1; });
    return found;
}

bool TPorost::ObsahujeMladsiEtazSVyssimIndexem(const QString &designation, int age, QString &found) const
{
    const QChar index = indexLetter(designation);
    if (index.isNull() || index == QLatin1Char(' '))
        return false;
    const int number = LeadingTwoCharsNumber(designation);
    const TEtaz *younger = nullptr;
    forEachStoreyOfStand(*this, [&](const TEtaz &storey) {
        const QChar other = indexLetter(storey.FETAZ);
        // The walk cannot be stopped early, so the test on younger keeps the first match in set
        // order. Asked for index a and age 60, a storey of the same number with index b and age 40
        // matches. The parameter found is written only when the answer is true.
        if (!younger && LeadingTwoCharsNumber(storey.FETAZ) == number && !other.isNull() &&
            other.unicode() > index.unicode() && storey.FVEK < age)
            younger = &storey;
    });
    if (!younger)
        return false;
    found = younger->CeleOznaceni();
    return true;
}

// ------------------------------------------------------------ row clean-ups

bool TDrevinaMN::Dopln1procentoDoRadkuBezZastoupeni()
{
    return giveOnePercent<TDrevina>(this, &TDrevina::FZAST);
}

bool TZalesneniMN::Dopln1procentoDoRadkuBezZastoupeni()
{
    return giveOnePercent<TZalesneni>(this, &TZalesneni::FZAL_DR_P);
}

void TPoskozeniMN::ZrusDuplicitniPoskozeni()
{
    QSet<int> seen;
    for (int i = 0; i < GetCount();) {
        const auto *row = ChildAt<TPoskozeni>(this, i);
        if (row && seen.contains(row->FPOSKOZ_D)) {
            // The index stays where it is after a removal, since the next row has moved to it;
            // advancing would skip that row. The first row of each damage code is the one kept.
            FreeElementIndex(i);
            continue;
        }
        if (row)
            seen.insert(row->FPOSKOZ_D);
        ++i;
    }
}

} // namespace pluvo
