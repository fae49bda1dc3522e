/*
 * Loads the species-composition rules from a table, picks the one that fits a stand and keeps
 * score of its main species. After NajdiVhodnyRadek has chosen a rule, ZaradDoHL_DR is called with
 * the shares found and the VsechnyHlDrBylyPritomny methods read the flags it set. Those flags live
 * in the rule object itself, which further stands may share, so VynulujJePritomnaVeSK has to clear
 * them before the next count.
 */
#include "forest/plan/NationalParkRules.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"

namespace pluvo {

namespace {

constexpr const char *kNationalParkRulesUnit = "NationalParkRules";

// Blanks are removed on both sides, so a padded table value equals a plain code.
bool sameCode(const QString &a, const QString &b)
{
    return forest::StripBlanks(a) == forest::StripBlanks(b);
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TZiduvRSH, TObecnyLesniPrvek, kNationalParkRulesUnit)

void TZiduvRSH::ZaradDoHL_DR(const QString &species, double share)
{
    for (size_t i = 0; i < HL_DR.size(); ++i) {
        // A target share of 0 is passed over, which also protects the division below.
        if (!sameCode(HL_DR[i], species) || ZAST_DR[i] <= 0)
            continue;
        // Each call is judged by its own share and nothing is summed over calls; flags are only
        // ever set here. A share of 45 against a target of 60 gives 0.75 and sets both flags,
        // while 30 gives 0.5 and sets only the second.
        const double reached = share / ZAST_DR[i];
        if (reached > 0.749)
            Pritomna75[i] = true;
        if (reached > 0.499)
            Pritomna50[i] = true;
    }
}

bool TZiduvRSH::JeV_DR(const QString &species) const
{
    for (const QString &admixed : V_DR)
        if (sameCode(admixed, species))
            return true;
    return false;
}

bool TZiduvRSH::allPresent(const std::array<bool, 4> &flags) const
{
    // Unset slots are skipped, so a rule with two main species needs only their two flags.
    for (size_t i = 0; i < HL_DR.size(); ++i)
        if (!forest::StripBlanks(HL_DR[i]).isEmpty() && !flags[i])
            return false;
    return true;
}

bool TZiduvRSH::VsechnyHlDrBylyPritomny75() const
{
    return allPresent(Pritomna75);
}

bool TZiduvRSH::VsechnyHlDrBylyPritomny50() const
{
    return allPresent(Pritomna50);
}

void TZiduvRSH::VynulujJePritomnaVeSK()
{
    Pritomna75 = {};
    Pritomna50 = {};
}

int TZiduvRSH::ZASTdleHl_DR(const QString &species) const
{
    int share = 0;
    for (size_t i = 0; i < HL_DR.size(); ++i)
        if (sameCode(HL_DR[i], species))
            share = ZAST_DR[i];
    return share;
}

int TZiduvRSH::SumZASTHl_DR() const
{
    int sum = 0;
    for (size_t i = 0; i < HL_DR.size(); ++i)
        if (!forest::StripBlanks(HL_DR[i]).isEmpty())
            sum += ZAST_DR[i];
    return sum;
}

PLUVO_DEFINE_CLASS_NOPROPS(TZiduvRSHMN, TLesniMnozina, kNationalParkRulesUnit)
TZiduvRSHMN::TZiduvRSHMN() : TypedSet("ZiduvRSH") {}

void TZiduvRSHMN::Nactise(TMujTFDQueryTTable *table)
{
    if (!table)
        return;
    // A table that is already open is read from its first record all the same, and it is closed at
    // the end in either case.
    if (!table->Active())
        table->Open();
    sql::DataSet &d = table->DataSet();
    // Codes are cut to three characters on loading, so later comparisons see no more than that.
    auto text = [&d](const QString &field) { return d.fieldByName(field).asString().left(3); };
    auto digits = [&d](const QString &field) { return forest::DigitsToInt(d.fieldByName(field).asString()); };
    for (d.first(); !d.eof(); d.next()) {
        auto *rule = new TZiduvRSH;
        rule->TVL = d.fieldByName(QStringLiteral("TVL")).asInteger();
        for (size_t i = 0; i < rule->SLT_LT.size(); ++i)
            rule->SLT_LT[i] = text(QStringLiteral("SLT_LT%1").arg(i + 1));
        for (size_t i = 0; i < rule->MNG.size(); ++i)
            rule->MNG[i] = digits(QStringLiteral("MNG%1").arg(i + 1));
        for (size_t i = 0; i < rule->HL_DR.size(); ++i) {
            rule->HL_DR[i] = text(QStringLiteral("HL_DR%1").arg(i + 1));
            rule->ZAST_DR[i] = digits(QStringLiteral("ZAST_DR%1").arg(i + 1));
        }
        for (size_t i = 0; i < rule->V_DR.size(); ++i)
            rule->V_DR[i] = text(QStringLiteral("V_DR%1").arg(i + 1));
        AddElement(rule);
    }
    table->Close();
}

TZiduvRSH *TZiduvRSHMN::NajdiVhodnyRadek(int tvl, const QString &forestType, int managementCode) const
{
    // Only the first two characters decide for a full type: "3K5" gives "3K" and fits a rule that
    // lists "3K1".
    const QString key = forestType.size() < 3 ? forestType : forestType.left(2);
    TZiduvRSH *found = nullptr;
    for (TElement *child : Children()) {
        auto *rule = ElementAs<TZiduvRSH>(child);
        if (!rule || rule->TVL != tvl)
            continue;
        // Three zeros mean that the rule does not restrict the management code.
        const bool anyCode = rule->MNG == std::array<int, 3>{};
        if (!anyCode && std::find(rule->MNG.begin(), rule->MNG.end(), managementCode) == rule->MNG.end())
            continue;
        if (std::any_of(rule->SLT_LT.begin(), rule->SLT_LT.end(), [&key](const QString &t) { return t.left(2) == key; }))
            found = rule;
    }
    return found;
}

} // namespace pluvo
