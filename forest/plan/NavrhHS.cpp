/*
 * Proposes a management set for a storey, and a thinning percentage for each of its species, from
 * the rules of the plan. The species rows, or failing them the afforestation rows, act as voters:
 * each is looked up as main and as supporting species, and the resulting sets collect weighted
 * votes from which a winner is chosen. The current method matches a rule against the whole stand,
 * while the old one tries a series of category texts until one yields a set. StoreyInput holds
 * what one proposal has read and evaluated, and a static RuleIndex keeps the parsed rule texts
 * between proposals. InstallStoreyProposals makes all this available to the storeys.
 */
#include "forest/plan/NavrhHS.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/derived/NavrhyEtaze.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/plan/CiselPluvo.h"
#include "platform/core/condition/ConditionCache.h"
#include "platform/core/condition/ConditionParser.h"

#include <cmath>
#include <functional>
#include <QHash>
#include <QSet>

#include <unordered_map>
#include <vector>

namespace pluvo {

// The first switch sends HSdleVOROveNas to the old method. The second sorts the stand's categories
// beforehand, which matters to the old method because it gives the first category precedence. The
// third affects only the current method, where it changes both the weighing of votes and the
// choice of the winner.
bool PocitatHSdleVOROvePostaru = true;
bool triditKategoriePredHSdleVOROVE = false;
bool DlePravalekaASluvarinaUpozadovaniSmrku = false;

TCondition *PrelozenaPodminka::get(const QString &text) const
{
    // The returned pointer belongs to this object and should not be kept past a call with another
    // text, which resets it.
    if (m_compiled && m_text == text)
        return m_condition.get();
    // Marked as compiled before the attempt, so that a text that fails is remembered with a null
    // condition and is not compiled again on every call.
    m_compiled = true;
    m_text = text;
    m_condition.reset();
    if (forest::StripBlanks(text).isEmpty())
        return nullptr;
    try {
        m_condition = CachedCondition(text);
    } catch (const EPluvoError &error) {
        ProtokolJednou(QStringLiteral("Podmínku \"") + text + QStringLiteral("\" nelze přeložit: ") +
                       QString::fromUtf8(error.what()));
    }
    return m_condition.get();
}

namespace {

const QString kNoRuleForGroup =
    QStringLiteral("V VOROVE jsem nenašel odpovídající řádek pro kategorii, zvl.st. a ochranu přírody.");
// The votes of main-species lookups that failed are collected under this code. It competes like
// any set, so a storey whose rows mostly find no rule ends with an error and not with the set of a
// minor species.
const QString kNoSet = QStringLiteral("-1");

QStringList slashEntries(const QString &list)
{
    return forest::StripBlanks(list).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The species rules parsed once for as long as their texts stay: the
// items of each rule's lists and, per species code, the rules that list it
// as main or as supporting species. A proposal asks for the rules of one
// species many times (every species row, main and supporting, every
// category text of the old method); the index spares splitting the same
// texts each time. It is checked against the rules' texts before every
// proposal and made again when any text changed.
class RuleIndex {
public:
    // The three texts are kept as they were read, because matches() compares them with the live
    // rules to find out whether the parsed lists still hold.
    struct Parsed {
        QString ktgZvlSt, zkrDrev, drevPodpur; // the texts parsed
        QSet<QString> categoryItems;           // Ktg_ZvlSt items (old method)
        QStringList combinedCategories;        // combined layout: every category listed
        QStringList combinedStatuses;          // and every status listed
    };

    const RuleIndex &fresh(const TDrKtgPhsMN *list)
    {
        if (!matches(list))
            rebuild(list);
        return *this;
    }
    // The result lists rule positions in ascending order, so walking it forwards or backwards
    // follows the order of the rules. The reference lasts until the index is rebuilt.
    const std::vector<int> &rulesOf(const QString &species, bool supporting) const
    {
        static const std::vector<int> none;
        const auto &map = m_bySpecies[supporting ? 1 : 0];
        auto it = map.constFind(species);
        return it == map.constEnd() ? none : *it;
    }
    const Parsed &parsed(int index) const { return m_rules[size_t(index)]; }

private:
    static QStringList commaItems(const QString &list)
    {
        // An empty list must give no items; splitting it directly would give one empty item, and
        // the rule would then be listed for an empty species code.
        const QString items = forest::StripBlanks(list);
        return items.isEmpty() ? QStringList() : items.split(QLatin1Char(','));
    }
    bool matches(const TDrKtgPhsMN *list) const
    {
        // Rules are compared position by position, so a changed order or count also leads to a
        // rebuild. Only the three parsed texts matter here: row numbers, minimums and special
        // conditions are read from the live rule whenever they are needed.
        const int n = list ? list->GetCount() : 0;
        if (n != int(m_rules.size()))
            return false;
        for (int i = 0; i < n; ++i) {
            const auto *rule = ElementAs<TDrKtgPhs>(list->Children()[size_t(i)]);
            const Parsed &p = m_rules[size_t(i)];
            if (!rule || rule->FKtg_ZvlSt != p.ktgZvlSt || rule->FZkrDrev != p.zkrDrev ||
                rule->FDrevPodpur != p.drevPodpur)
                return false;
        }
        return true;
    }
    void rebuild(const TDrKtgPhsMN *list)
    {
        m_rules.clear();
        m_bySpecies[0].clear();
        m_bySpecies[1].clear();
        const int n = list ? list->GetCount() : 0;
        for (int i = 0; i < n; ++i) {
            const auto *rule = ElementAs<TDrKtgPhs>(list->Children()[size_t(i)]);
            Parsed p;
            // A child that is not a species rule still gets an empty entry, since positions in
            // m_rules must equal those in the list.
            if (rule) {
                p.ktgZvlSt = rule->FKtg_ZvlSt;
                p.zkrDrev = rule->FZkrDrev;
                p.drevPodpur = rule->FDrevPodpur;
                for (const QString &item : commaItems(p.ktgZvlSt))
                    p.categoryItems.insert(item);
                // The categories and statuses of all comma-separated parts are pooled.
                // "10/11:A,12:B" gives the categories 10, 11, 12 and the statuses A, B, without
                // remembering which belonged together.
                for (const QString &part : p.ktgZvlSt.split(QLatin1Char(','))) {
                    const auto [categories, statuses] = forest::SplitAtFirst(part, QStringLiteral(":"));
                    p.combinedCategories << slashEntries(categories);
                    p.combinedStatuses << slashEntries(statuses);
                }
                // Going through sets enters a rule once per species even if its text repeats the
                // code; otherwise the rule would be tested twice.
                QSet<QString> main, supporting;
                for (const QString &code : commaItems(p.zkrDrev))
                    main.insert(code);
                for (const QString &code : commaItems(p.drevPodpur))
                    supporting.insert(code);
                for (const QString &code : main)
                    m_bySpecies[0][code].push_back(i);
                for (const QString &code : supporting)
                    m_bySpecies[1][code].push_back(i);
            }
            m_rules.push_back(std::move(p));
        }
    }

    std::vector<Parsed> m_rules;
    QHash<QString, std::vector<int>> m_bySpecies[2];
};

// The index of the list the last proposal used.
const RuleIndex &ruleIndexOf(const TDrKtgPhsMN *list)
{
    // A single index serves all callers. Proposals that alternate between plans with different
    // rule texts rebuild it each time, and references obtained for one list do not outlive the
    // switch to another.
    static RuleIndex index;
    return index.fresh(list);
}

// The input of one proposal for one storey: what the rules ask of its
// stand and stand group, read once, and the results of the rules'
// conditions, each evaluated at most once.
class StoreyInput {
public:
    explicit StoreyInput(TEtaz &storey) : storey(storey)
    {
        // Group and stand may both be missing. The lists then stay empty, the forest type is an
        // empty text, and the tests below answer accordingly.
        group = storey.OwnerPorostniSkupina();
        stand = storey.OwnerTypu<TPorost>();
        if (stand) {
            categories = ChildrenOf<TKategorie1>(stand->ExistujiciKategorie1Mn());
            statuses = ChildrenOf<TZvlSt>(stand->ExistujiciZvlStMn());
        }
        forestType = group ? group->FLT : QString();
    }

    // The parsed rules of the plan, checked once per proposal.
    const RuleIndex &rules(const TDrKtgPhsMN *list)
    {
        // The list is looked at on the first call only, so one StoreyInput must not be used for
        // two plans.
        if (!m_rules)
            m_rules = &ruleIndexOf(list);
        return *m_rules;
    }

    bool hasCategory(const QString &code) const
    {
        const TKategorie1MN *set = stand ? stand->ExistujiciKategorie1Mn() : nullptr;
        return set && set->ObsahujeKategorii(code);
    }
    bool hasStatus(const QString &code) const
    {
        const TZvlStMN *set = stand ? stand->ExistujiciZvlStMn() : nullptr;
        return set && set->ObsahujeZvlSt(code);
    }

    // The rule's special condition; a blank one holds. The storey's rule
    // field names the rule under test while it is evaluated.
    bool conditionHolds(const PrelozenaPodminka &compiled, const QString &text, int ruleIndex)
    {
        if (forest::StripBlanks(text).isEmpty())
            return true;
        // Results are kept under the address of the compiled condition, so the rules have to stay
        // in place while this input is in use. They also hold only as long as the storey and its
        // current species do not change.
        auto found = m_conditionResults.find(&compiled);
        if (found != m_conditionResults.end())
            return found->second;
        TCondition *condition = compiled.get(text);
        // A condition that could not be compiled counts as not fulfilled, so its rule is passed
        // over.
        bool holds = false;
        if (condition) {
            // Set before the evaluation because the condition may read it. It is not restored
            // afterwards, and ProcDrKtgPhs later takes the rule from this field.
            storey.FcisRadku_DrKtgPhs = ruleIndex;
            holds = PodminkaPlatiNaEtazi(storey, *condition);
        }
        m_conditionResults.emplace(&compiled, holds);
        return holds;
    }

    TEtaz &storey;
    TPorostniSkupina *group = nullptr;
    TPorost *stand = nullptr;
    std::vector<TKategorie1 *> categories;
    std::vector<TZvlSt *> statuses;
    QString forestType;

private:
    std::unordered_map<const PrelozenaPodminka *, bool> m_conditionResults;
    const RuleIndex *m_rules = nullptr;
};

// The set of a grid row at the forest type's column, or the reason none
// was found.
void setFromGrid(const TCiselPluvo &plan, const StoreyInput &input, int rowNumber, VysledekHS &out)
{
    // Needs a column from the forest-type grid and a row from the management-set grid. Each
    // failure leaves its reason in out.message, which collectVotes uses to tell a failed lookup
    // from a successful one.
    const TLesTypPhsMN *types = plan.LesTypPhsMN();
    const THospSoubPhsMN *grid = plan.HospSoubPhsMN();
    if (!types) {
        out.message = QStringLiteral("Chybí údaje v VOROVE(LesTypPhsMN).");
        return;
    }
    const int column = types->CisloSloupeckuDleLT(input.forestType);
    if (column < 0) {
        out.message = QStringLiteral("Lesni typ \"") + input.forestType + QStringLiteral("\" neni v VOROve.");
        return;
    }
    const int row = grid ? grid->radekDleCisRadku(rowNumber) : -1;
    // radekDleCisRadku counts all children, so its result can be used directly as a position here.
    const auto *cells = row >= 0 && row < grid->GetCount() ? ElementAs<THospSoubPhs>(grid->Children()[size_t(row)]) : nullptr;
    if (!cells) {
        out.message = QStringLiteral("V VorOve neexistuje řádek číslo ") + QString::number(rowNumber);
        return;
    }
    const QString set = cells->nejblizsiLevyHS(column);
    // An empty or overlong cell gives "9999" together with a message. Because of the message the
    // votes do not count for "9999": the main vote goes to "-1" and the supporting one is dropped.
    if (set.isEmpty() || set.size() > 10) {
        out.message = QStringLiteral("  Hosp.soub=") + set + QStringLiteral(". je divný.");
        out.hs = QStringLiteral("9999");
        return;
    }
    out.hs = set;
}

// ---------------------------------------------------------------- the old method's lookup

int findRuleForCategory(const TCiselPluvo &plan, StoreyInput &input, bool supporting, const QString &species,
                        const QString &category, int &minProcento)
{
    // A missing list yields an empty index, so the loop below does not run and the list is not
    // dereferenced. The result is then -1 and minProcento keeps the caller's value.
    const TDrKtgPhsMN *list = plan.DrKtgPhsMN();
    const RuleIndex &index = input.rules(list);
    int found = -1;
    // The rules listing the species, in list order: the last that applies wins.
    for (int i : index.rulesOf(species, supporting)) {
        const auto *rule = ElementAs<TDrKtgPhs>(list->Children()[size_t(i)]);
        // The category text must equal a whole item of the rule's list. This cheap test comes
        // before the special condition, which may have to be compiled and evaluated.
        if (!rule || !index.parsed(i).categoryItems.contains(category))
            continue;
        if (!input.conditionHolds(rule->FSpecPodminkaPrelozena, rule->FSpecPodminka, i))
            continue;
        found = rule->FCisRadku;
        minProcento = rule->MinProcento();
    }
    return found;
}

VysledekHS setForCategory(const TCiselPluvo &plan, StoreyInput &input, bool supporting, const QString &speciesCode,
                          const QString &category)
{
    VysledekHS out;
    const QString species = forest::StripBlanks(speciesCode);
    // A missing table is logged and gives a result without a message. An unknown type or a missing
    // rule is a matter of the storey instead, and is returned as a message for the vote errors.
    if (!plan.LesTypPhsMN()) {
        ProtokolJednou(QStringLiteral("Chybí údaje v VOROVE(LesTypPhsMN)."));
        return out;
    }
    // The forest type is checked before the rules, so that an unknown type is reported as such and
    // not hidden behind a missing rule. setFromGrid looks the column up again.
    if (plan.LesTypPhsMN()->CisloSloupeckuDleLT(input.forestType) < 0) {
        out.message = QStringLiteral("Lesni typ \"") + input.forestType + QStringLiteral("\" neni v VOROve.");
        return out;
    }
    if (!plan.DrKtgPhsMN()) {
        ProtokolJednou(QStringLiteral("Chybí údaje v VOROVE(DrKtgPhsMN)."));
        return out;
    }
    const int row = findRuleForCategory(plan, input, supporting, species, category, out.minProcento);
    if (row == -1) {
        out.message = QStringLiteral("Pro drevinu \"") + species + QStringLiteral("\" a kategorii \"") + category +
                      QStringLiteral("\" jsem v VorOve nenašel odpovídající řádek.");
        return out;
    }
    if (!plan.HospSoubPhsMN()) {
        ProtokolJednou(QStringLiteral("Chybí údaje v VOROVE(HospSoubPhsMN)."));
        return out;
    }
    setFromGrid(plan, input, row, out);
    return out;
}

// ---------------------------------------------------------------- the current method's lookup

bool combinedRulePasses(const RuleIndex::Parsed &rule, const StoreyInput &input)
{
    // The stand needs every listed status but only one of the listed categories. With "10/11:A" it
    // passes with status A and category 11 alone; a rule that lists no category does not pass.
    for (const QString &status : rule.combinedStatuses)
        if (!input.hasStatus(status))
            return false;
    for (const QString &category : rule.combinedCategories)
        if (input.hasCategory(category))
            return true;
    return false;
}

bool separateRulePasses(const TDrKtgPhs &rule, const StoreyInput &input)
{
    // Unlike the combined layout, every category listed here must be present in the stand, and so
    // must every status below.
    const QString categories = forest::StripBlanks(rule.FKtgPhs);
    // An empty list asks for an empty category, as any other entry would.
    for (const QString &category : categories.split(QLatin1Char('/')))
        if (!input.hasCategory(category))
            return false;
    for (const QString &status : slashEntries(rule.FZvlStPHS))
        if (!input.hasStatus(status))
            return false;
    // A stand group may carry several codes of these three kinds. The entry "V" asks for at least
    // one code of any value, another entry for that very code, and all entries must hold. Without
    // a group every entry fails.
    const TPorostniSkupina *group = input.group;
    const std::pair<TDrKtgPhs::Column, TNasobny_LongIntMN *> sets[] = {
        {TDrKtgPhs::EVL, group ? group->ExistujiciEVL_KODmn() : nullptr},
        {TDrKtgPhs::NPP, group ? group->ExistujiciNPP_KODmn() : nullptr},
        {TDrKtgPhs::NPR, group ? group->ExistujiciNPR_KODmn() : nullptr}};
    for (const auto &[column, codes] : sets)
        for (const QString &entry : slashEntries(rule.Oblast(column))) {
            const bool holds = entry == QLatin1String("V") ? codes && codes->GetCount() > 0
                                                           : codes && codes->jeVSeznamu(entry);
            if (!holds)
                return false;
        }
    // Here the group has one code per kind, with 0 for none, so the rule's text is compared whole
    // and not split at "/". "V" accepts any code but 0, and "12" accepts only 12.
    const std::pair<TDrKtgPhs::Column, int> codes[] = {
        {TDrKtgPhs::PO, group ? group->FPO_KOD : 0}, {TDrKtgPhs::CHKO, group ? group->FCHKO_KOD : 0},
        {TDrKtgPhs::NP, group ? group->FNP_KOD : 0}, {TDrKtgPhs::PP, group ? group->FPP_KOD : 0},
        {TDrKtgPhs::PR, group ? group->FPR_KOD : 0}, {TDrKtgPhs::SCHU, group ? group->FSCHU_KOD : 0}};
    for (const auto &[column, code] : codes) {
        const QString wanted = forest::StripBlanks(rule.Oblast(column));
        if (wanted.isEmpty())
            continue;
        if (wanted == QLatin1String("V") ? code == 0 : wanted != QString::number(code))
            return false;
    }
    return true;
}

// The management set of one species by the rule that matches the stand
// as a whole; m stays as the previous lookup left it when none matches.
VysledekHS setForStand(const TCiselPluvo &plan, StoreyInput &input, bool supporting, const QString &speciesCode,
                       int &m)
{
    VysledekHS out;
    const QString species = forest::StripBlanks(speciesCode);
    const TDrKtgPhsMN *rules = plan.DrKtgPhsMN();
    // The layout is a property of the whole rule list and decides which of the two tests is used
    // for every rule.
    const bool combined = rules && rules->KTGaZvlStDohromady();
    const TDrKtgPhs *passing = nullptr;
    // The rules are tested from the last; only those listing the species
    // can pass, so the others are passed over. In the combined layout the
    // storey's rule field names the rule under test, and the first rule
    // when none passes, as a test of every rule down to the first leaves it.
    const RuleIndex &index = input.rules(rules);
    const std::vector<int> &candidates = index.rulesOf(species, supporting);
    // Going backwards and stopping at the first rule that passes gives the same winner as letting
    // the last one win, but spares the earlier rules' conditions.
    for (auto it = candidates.rbegin(); it != candidates.rend() && !passing; ++it) {
        const int i = *it;
        const auto *rule = ElementAs<TDrKtgPhs>(rules->Children()[size_t(i)]);
        if (!rule)
            continue;
        if (combined)
            input.storey.FcisRadku_DrKtgPhs = i;
        // The comparison of categories and statuses comes first, so a special condition is
        // evaluated only for rules that fit the stand.
        if (!(combined ? combinedRulePasses(index.parsed(i), input) : separateRulePasses(*rule, input)))
            continue;
        if (input.conditionHolds(rule->FSpecPodminkaPrelozena, rule->FSpecPodminka, i))
            passing = rule;
    }
    if (combined && !passing && rules->GetCount() > 0)
        input.storey.FcisRadku_DrKtgPhs = 0;
    if (!passing) {
        out.message = kNoRuleForGroup;
        return out;
    }
    // The minimum is passed on even if the grid then gives no set, because the weight of the
    // failed vote is computed from it as well.
    m = passing->MinProcento();
    out.minProcento = m;
    if (!plan.LesTypPhsMN()) {
        out.message = QStringLiteral("Chybí údaje v VOROVE(LesTypPhsMN).");
        return out;
    }
    setFromGrid(plan, input, passing->FCisRadku, out);
    return out;
}

// ---------------------------------------------------------------- votes

struct Slot {
    QString code;
    double main = 0.0;       // W
    double supporting = 0.0; // P
};

// Candidates stay in the order of their first vote, and a strict comparison later lets the earlier
// one win a full tie. The reference from slot() is good only until the next call, which may
// enlarge the vector.
class Votes {
public:
    Slot &slot(const QString &code)
    {
        for (Slot &s : candidates)
            if (s.code == code)
                return s;
        candidates.push_back(Slot{code});
        return candidates.back();
    }
    std::vector<Slot> candidates;
    QString errors;
};

double weightOf(int share, int m)
{
    // The lower a rule's minimum, the more each percent of share counts: a share of 40 weighs
    // about 46.7 with m = 30 and about 20 with m = 50. The 0.01 keeps the divisor from being zero
    // for a whole m; with m = 0 the factor is negative.
    return share * (100.0 / (2.0 * (m - 0.01)) - 0.5);
}

// One row that votes: a species or, in a storey without species, an
// afforestation row.
struct Voter {
    QString code;
    int share;
    bool afforestation;
};

std::vector<Voter> votersOf(const TEtaz &storey)
{
    std::vector<Voter> voters;
    for (const TDrevina *row : ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN()))
        voters.push_back({row->FDR_ZKR, row->FZAST, false});
    // Afforestation rows vote only when there is not a single species row; the two kinds are not
    // mixed.
    if (voters.empty())
        for (const TZalesneni *row : ChildrenOf<TZalesneni>(storey.ExistujiciZalesneniMN()))
            voters.push_back({row->FZAL_DR, row->FZAL_DR_P, true});
    return voters;
}

using Lookup = std::function<VysledekHS(bool supporting, const QString &code, int &m)>;

Votes collectVotes(const std::vector<Voter> &voters, const Lookup &lookup, bool spruceVariant)
{
    Votes votes;
    // One minimum runs through all lookups. A lookup that sets none is weighed with the value left
    // by the one before it, so the order of the voters and of the main and supporting lookups
    // affects the result.
    int m = 0;
    for (const Voter &voter : voters) {
        // The variant counts afforestation shares twice, but the test against 59 below uses the
        // share as entered.
        const int share = spruceVariant && voter.afforestation ? 2 * voter.share : voter.share;
        QString mainCode = voter.code;
        if (spruceVariant) {
            const QString plain = forest::StripBlanks(voter.code);
            // A share of 60 or more of one of these three codes is looked up as "SM" in the main
            // vote; the supporting vote keeps the row's own code.
            if ((plain == QLatin1String("JD") || plain == QLatin1String("JDO") || plain == QLatin1String("DG")) &&
                voter.share > 59)
                mainCode = QStringLiteral("SM");
        }
        VysledekHS main = lookup(false, mainCode, m);
        // A failed main lookup still votes, for "-1", and its message is kept. A failed supporting
        // lookup is ignored without a trace.
        if (!main.message.isEmpty()) {
            votes.errors += main.message + QLatin1Char(' ');
            main.hs = kNoSet;
        }
        votes.slot(main.hs).main += weightOf(share, m);
        const VysledekHS support = lookup(true, voter.code, m);
        if (support.message.isEmpty())
            votes.slot(support.hs).supporting += weightOf(share, m);
    }
    return votes;
}

// The winner: the largest W; below 50, the largest W + P, a tie at three
// decimals going to the larger W. "-1" gives the errors and no set.
QString chooseWinner(const Votes &votes, QString &error)
{
    if (votes.candidates.empty())
        return {};
    size_t best = 0;
    for (size_t i = 1; i < votes.candidates.size(); ++i)
        if (votes.candidates[i].main > votes.candidates[best].main)
            best = i;
    // With no candidate at 50, supporting votes are added in and the search starts again from the
    // first. Candidate A with W 40 and P 0 loses to B with W 30 and P 25, since 55 is more than
    // 40.
    if (votes.candidates[best].main < 50) {
        best = 0;
        for (size_t i = 1; i < votes.candidates.size(); ++i) {
            const Slot &s = votes.candidates[i];
            const Slot &b = votes.candidates[best];
            const double sum = s.main + s.supporting, bestSum = b.main + b.supporting;
            if (sum > bestSum || (forest::SameToDecimals(3, sum, bestSum) && s.main > b.main))
                best = i;
        }
    }
    if (votes.candidates[best].code == kNoSet) {
        error = votes.errors;
        return {};
    }
    return votes.candidates[best].code;
}

// The spruce variant: candidates classed by their last digit, ties in W
// broken by the class, the broadleaf set (digit 1) preferred or displaced
// by the sum of its and the digit-9 slot's W.
QString chooseWinnerByClasses(const Votes &votes, QString &error)
{
    const std::vector<Slot> &candidates = votes.candidates;
    if (candidates.empty())
        return {};
    int d1 = -1, d3 = -1, d6 = -1, d9 = -1;
    for (int i = 0; i < int(candidates.size()); ++i) {
        const QString &code = candidates[size_t(i)].code;
        // These two codes take no part in the classes but stay among the candidates, so either can
        // still come out best by its W.
        if (code == kNoSet || forest::StripBlanks(code) == QLatin1String("297"))
            continue;
        // If several candidates share a last digit, the position of the later one is kept.
        switch (LastDigitOfCode(code)) {
        case 1: d1 = i; break;
        case 3: d3 = i; break;
        case 6: d6 = i; break;
        case 9: d9 = i; break;
        default: break;
        }
    }
    // A class without a candidate weighs 0, so the sums below need no separate test.
    const auto w = [&](int i) { return i < 0 ? 0.0 : candidates[size_t(i)].main; };
    // At equal W, digit 9 goes before 6, 6 before 3, and 3 before everything else, digit 1
    // included.
    const auto priority = [&](int i) { return i == d3 ? 1 : i == d6 ? 2 : i == d9 ? 3 : 0; };
    const auto better = [&](int a, int b) { return w(a) > w(b) || (w(a) == w(b) && priority(a) > priority(b)); };
    int best = 0, second = -1;
    for (int i = 1; i < int(candidates.size()); ++i) {
        // The former best becomes the second, so one pass yields both. The second is needed when
        // the broadleaf set is displaced.
        if (better(i, best)) {
            second = best;
            best = i;
        } else if (second < 0 || better(i, second)) {
            second = i;
        }
    }
    // With W 45 for digit 1, 10 for digit 9 and 42 for digit 6, the sum of 55 is below 60 and the
    // second, with at least 40, takes over. With 25 for digit 1 and 40 for digit 9, the sum is 65
    // and the digit-1 set wins although its own W is smaller.
    const double broadleaf = w(d1) + w(d9);
    if (best == d1 && broadleaf < 60) {
        if (second >= 0 && (second == d6 || second == d3 || second == d9) && w(second) >= 40)
            best = second;
    } else if (best != d1 && d1 >= 0 && broadleaf >= 60) {
        best = d1;
    }
    const QString code = candidates[size_t(best)].code;
    if (code == kNoSet) {
        error = votes.errors;
        return {};
    }
    // A set of the protection class (digits ending in 9) is proposed as its
    // managed counterpart: the number less 8, the letters kept.
    const QString digits = forest::TrimmedDigits(code);
    if (!digits.isEmpty() && digits.endsWith(QLatin1Char('9'))) {
        // The letters are put behind the new number wherever they stood before: "539a" becomes
        // "531a".
        QString letters;
        for (const QChar c : code)
            if (!c.isDigit() && !c.isSpace())
                letters += c;
        return QString::number(digits.toLongLong() - 8) + letters;
    }
    return code;
}

const TCiselPluvo *planOf(const TEtaz &storey)
{
    // Null when the storey has no plan or one of another type; both methods then return an empty
    // set.
    return dynamic_cast<const TCiselPluvo *>(storey.ciselPluvoProp());
}

bool writesErrors(const TEtaz &storey)
{
    // The error field doubles as a request: a caller that wants the detailed errors puts this text
    // in beforehand. It must therefore be tested before anything is written to the field.
    return storey.FChybaHSDlePhs == QLatin1String("ZAPIS CHYBU");
}

// ---------------------------------------------------------------- the two methods

QString currentMethod(TEtaz &storey, QString &error)
{
    const TCiselPluvo *plan = planOf(storey);
    if (!plan)
        return {};
    const std::vector<Voter> voters = votersOf(storey);
    if (voters.empty()) {
        error = QStringLiteral("Nelze určit HS. V etaži nejsou ani dreviny, ani zalesnění.");
        return {};
    }
    StoreyInput input(storey);
    const Lookup lookup = [&](bool supporting, const QString &code, int &m) {
        return setForStand(*plan, input, supporting, code, m);
    };
    // The same switch has to govern both steps, as the class rules are meant for votes weighed by
    // the variant.
    const Votes votes = collectVotes(voters, lookup, DlePravalekaASluvarinaUpozadovaniSmrku);
    return DlePravalekaASluvarinaUpozadovaniSmrku ? chooseWinnerByClasses(votes, error) : chooseWinner(votes, error);
}

// The category texts the old method tries, in order; a step that needs
// the first category of a stand without any ends the list there.
QStringList categoryTexts(const StoreyInput &input, bool &stoppedEarly)
{
    QStringList texts;
    QString k, s;
    if (input.stand) {
        if (const TKategorie1MN *set = input.stand->ExistujiciKategorie1Mn())
            k = set->KategorieVcetnePrekryvu();
        if (const TZvlStMN *set = input.stand->ExistujiciZvlStMn())
            s = set->ZvlStVcetnePrekryvu();
    }
    QStringList statuses, categories;
    for (const TZvlSt *row : input.statuses)
        statuses << forest::TrimText(row->FZVL_STATUT);
    for (const TKategorie1 *row : input.categories)
        categories << forest::TrimText(row->FKATEGORIE);
    // The texts run from the most specific to the single categories. With overall texts K and S,
    // statuses a, b and categories 1, 2, the list is K:S, K:a, K:b, K, then 1:a, 1:b, 1, then 1:a,
    // 1:b, 2:a, 2:b, and finally 1, 2. Repeated texts do no harm, since they are only reached
    // after the same text has failed.
    texts << (forest::StripBlanks(s).isEmpty() ? k : k + QLatin1Char(':') + s);
    for (const QString &status : statuses)
        texts << k + QLatin1Char(':') + status;
    texts << k;
    stoppedEarly = categories.isEmpty();
    // Returning here also protects the calls of first() below, which need a non-empty list.
    if (stoppedEarly)
        return texts;
    for (const QString &status : statuses)
        texts << categories.first() + QLatin1Char(':') + status;
    texts << categories.first();
    for (const QString &category : categories)
        for (const QString &status : statuses)
            texts << category + QLatin1Char(':') + status;
    texts << categories;
    return texts;
}

QString oldMethod(TEtaz &storey)
{
    const TCiselPluvo *plan = planOf(storey);
    if (!plan)
        return {};
    const std::vector<Voter> voters = votersOf(storey);
    QString result, firstError;
    if (!voters.empty()) {
        StoreyInput input(storey);
        bool stoppedEarly = false;
        const QStringList texts = categoryTexts(input, stoppedEarly);
        // All voters are counted anew for each category text, and the first text that yields a set
        // ends the search. The input is shared by all rounds, so each special condition is
        // evaluated only once.
        for (int i = 0; i < texts.size() && result.isEmpty(); ++i) {
            const QString &category = texts[i];
            const Lookup lookup = [&](bool supporting, const QString &code, int &m) {
                VysledekHS found = setForCategory(*plan, input, supporting, code, category);
                // Only a lookup that found its rule tells its minimum.
                if (found.minProcento != 0)
                    m = found.minProcento;
                return found;
            };
            QString error;
            result = chooseWinner(collectVotes(voters, lookup, false), error);
            // Only the errors of the first text are kept; those of the later fallbacks would
            // describe texts the stand does not carry as a whole.
            if (i == 0)
                firstError = error;
        }
    }
    // The field is written only on failure: the collected errors if the caller asked for them,
    // otherwise a general sentence. A storey without voters has no collected errors to give.
    if (result.isEmpty())
        storey.FChybaHSDlePhs = writesErrors(storey) ? firstError : QStringLiteral("HS nebylo možno určit");
    return result;
}

// ---------------------------------------------------------------- tending

int keptAdmixture(int percent, int share, const QString &species)
{
    // Only species below a quarter of the storey are adjusted, and only while the option is on;
    // otherwise the percentage passes unchanged.
    if (!forest::ZasetrovatHodnotnePrimesy || percent <= 0 || share >= 25)
        return percent;
    const int position = forest::PoradiDreviny(species);
    const auto within = [position](std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto &[from, to] : ranges)
            if (position >= from && position <= to)
                return true;
        return false;
    };
    // The species' position in the code list selects the factor, and a position in none of the
    // ranges keeps the percentage. The division drops the remainder: 20 % becomes 6, 10 or 40, and
    // a doubled 60 % is held at 100 by the last line.
    if (within({{1, 16}, {18, 21}, {23, 25}, {28, 28}, {56, 57}}))
        percent /= 3;
    else if (within({{29, 49}, {63, 69}, {71, 72}}))
        percent /= 2;
    else if (within({{50, 55}, {59, 62}, {70, 70}, {75, 76}}))
        percent *= 2;
    return std::min(percent, 100);
}

bool thinningConditionHolds(const TProbirkaPhs &rule, StoreyInput &input, int ruleIndex)
{
    const QString plain = forest::StripBlanks(rule.FPodminka).toUpper();
    // "VZDY" is recognised here as a condition that holds, so it does not reach the condition
    // compiler.
    if (plain.isEmpty() || plain == QLatin1String("VZDY"))
        return true;
    return input.conditionHolds(rule.FPodminkaPrelozena, rule.FPodminka, ruleIndex);
}

void proposeTending(TEtaz &storey)
{
    // The storey's own tending values are set before the plan and the species are looked at, so
    // they are filled in even without any rule.
    storey.FTV_P = storey.FETAZ_PS;
    storey.FTV_NAL = storey.FVEK <= 40 ? QStringLiteral("1") : QStringLiteral("0");
    storey.FTV_POC = 1;
    const bool coloured = storey.GetVlastnostiMN() != nullptr;
    if (coloured)
        for (const char *name : {"TV_P", "TV_POC", "TV_NAL"})
            storey.SetBarva(QString::fromLatin1(name), clInfoBk);
    storey.SetBylEditovan(true);
    const TCiselPluvo *plan = planOf(storey);
    const TProbirkaPhsMN *rules = plan ? plan->ProbirkaPhsMN() : nullptr;
    TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    if (!set)
        return;
    // Each row is made the current one while its rules are tested, because conditions may refer to
    // it. The previous one is put back at the end so that the caller sees no change.
    TElement *previous = set->AktualniPrvek();
    for (TDrevina *row : ChildrenOf<TDrevina>(set)) {
        set->SetAktualniPrvek(row);
        row->SetBylEditovan(true);
        // A condition may read the current species: its results hold for
        // one row.
        StoreyInput input(storey);
        for (int i = 0; rules && i < rules->GetCount(); ++i) {
            const auto *rule = ElementAs<TProbirkaPhs>(rules->Children()[size_t(i)]);
            if (!rule || !rule->obsahujeDrevinu(forest::StripBlanks(row->FDR_ZKR)))
                continue;
            if (!thinningConditionHolds(*rule, input, i))
                continue;
            // There is no exit after a match, so of several fitting rules the last one's values
            // remain. The percentage has to be set first, because both volumes are computed from
            // it: 20 % of a stock of 150 gives 30. A row that no rule fits keeps its former
            // values.
            row->FN_ProcentoTV = keptAdmixture(rule->ProcTVPodleVeku(storey.FVEK), row->FZAST, row->FDR_ZKR);
            row->SetPropertyIntByName(QStringLiteral("DR_TV"),
                                      int(RoundHalfEvenToInt(row->FN_ProcentoTV *
                                                             row->GetPropertyIntByName(QStringLiteral("DR_ZAS_CEL")) /
                                                             100.0)));
            row->SetPropertyIntByName(QStringLiteral("N_ObjemHaTV"),
                                      int(RoundHalfEvenToInt(row->FN_ProcentoTV *
                                                             row->GetPropertyIntByName(QStringLiteral("DR_ZAS_HA")) /
                                                             100.0)));
            if (coloured)
                for (const char *name : {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"})
                    row->SetBarva(QString::fromLatin1(name), clInfoBk);
        }
    }
    set->SetAktualniPrvek(previous);
}

class PhsProposals : public NavrhyDlePhs {
public:
    QString HSdleVOROveNas(TEtaz &storey) override
    {
        // The sorting must come before the method is chosen and run, because StoreyInput reads the
        // categories in the order of the set.
        if (triditKategoriePredHSdleVOROVE)
            if (TPorost *stand = storey.OwnerTypu<TPorost>(); stand && stand->ExistujiciKategorie1Mn())
                stand->ExistujiciKategorie1Mn()->setridPodlePropertyString(QStringLiteral("KATEGORIE"), true);
        if (PocitatHSdleVOROvePostaru)
            return oldMethod(storey);
        QString error;
        const QString result = currentMethod(storey, error);
        // An error is stored only on request; without one the field keeps its former content,
        // unlike in the old method.
        if (result.isEmpty() && writesErrors(storey))
            storey.FChybaHSDlePhs = error;
        return result;
    }
    QString HSdleVOROveNasStary(TEtaz &storey) override { return oldMethod(storey); }
    int ProcDrKtgPhs(TEtaz &storey, bool supporting) override
    {
        const TCiselPluvo *plan = planOf(storey);
        const TDrKtgPhsMN *rules = plan ? plan->DrKtgPhsMN() : nullptr;
        // Relies on the rule position that an earlier proposal or condition left in the storey. A
        // position outside the list gives -1, which differs from 0, the sum when no species is
        // listed.
        const int index = storey.FcisRadku_DrKtgPhs;
        const auto *rule = rules && index >= 0 && index < rules->GetCount() ? ElementAs<TDrKtgPhs>(rules->Children()[size_t(index)])
                                                                           : nullptr;
        if (!rule)
            return -1;
        int sum = 0;
        // Where JeHolina holds, the afforestation rows are summed, otherwise the species rows.
        // With BK 60, DB 30 and SM 10 and a rule that lists BK and DB, the result is 90.
        if (JeHolina(storey)) {
            for (const TZalesneni *row : ChildrenOf<TZalesneni>(storey.ExistujiciZalesneniMN()))
                sum += rule->obsahujeDrevinu(forest::StripBlanks(row->FZAL_DR), supporting) ? row->FZAL_DR_P : 0;
        } else {
            for (const TDrevina *row : ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN()))
                sum += rule->obsahujeDrevinu(forest::StripBlanks(row->FDR_ZKR), supporting) ? row->FZAST : 0;
        }
        return sum;
    }
    void NavrhniTV(TEtaz &storey) override { proposeTending(storey); }
};

} // namespace

int NajdiRadekDrKtgPhs(const TCiselPluvo &plan, TEtaz &storey, bool supporting, const QString &species,
                       const QString &category, int &minProcento)
{
    // A new input for each call means that conditions are evaluated afresh. The result is the grid
    // row number of the rule and not its position in the list.
    StoreyInput input(storey);
    return findRuleForCategory(plan, input, supporting, forest::StripBlanks(species), category, minProcento);
}

VysledekHS HospSoubDlePhs(const TCiselPluvo &plan, TEtaz &storey, bool supporting, const QString &species,
                          const QString &category, const QString &forestType)
{
    StoreyInput input(storey);
    // Replaces only the type used for the grid column; conditions are still evaluated on the
    // storey as it is.
    input.forestType = forestType;
    return setForCategory(plan, input, supporting, species, category);
}

void InstallStoreyProposals()
{
    // Has to run before storeys ask for proposals through this interface; the object has no data
    // of its own, so one instance serves all of them.
    NastavNavrhyDlePhs(std::make_shared<PhsProposals>());
}

} // namespace pluvo
