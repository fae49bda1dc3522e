// The commands of the flat view that propose fellings and afforestation,
// compute stand values and recompute the values that follow a typed one;
// the journal every command runs under; the published command table.

#include "forest/views/PrikazyPohledu.h"

#include "forest/codelists/DotazF1.h"
#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/views/ZurnalPrikazu.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>

namespace pluvo {

using flatview::Prikaz;
using flatview::Rozsah;

// ------------------------------------------------------------ helpers

namespace flatview {

namespace {

// A null element and an unknown property name both come back as null, so the accessors below need
// one test for either case.
const PropInfo *commandPropertyOf(const TElement *e, const char *property)
{
    return e ? e->classInfo().property(QString::fromLatin1(property)) : nullptr;
}

// Kinds listed here carry their value in the text member of PropValue. The accessors test tkFloat
// for the real member and treat whatever is left as ordinal.
bool isTextProperty(const PropInfo &p)
{
    return p.kind == tkUString || p.kind == tkString || p.kind == tkLString || p.kind == tkWString ||
           p.kind == tkChar || p.kind == tkWChar;
}

} // namespace

// Reads a property as a real number whatever its kind. A null element, an unknown name or a
// property without a getter gives 0.0, so a caller cannot tell a missing property from a zero.
double Realna(const TElement *e, const char *property)
{
    const PropInfo *p = commandPropertyOf(e, property);
    if (!p || !p->hasGetter())
        return 0.0;
    const PropValue v = p->getter(e);
    if (p->kind == tkFloat)
        return v.real;
    // Text that is not a number in C notation reads as 0: "12.5" gives 12.5, but "12,5" gives 0.
    if (isTextProperty(*p))
        return v.text.trimmed().toDouble();
    return double(v.ordinal);
}

// Writes a real number in the form the property's kind needs. Without the element, the property or
// its setter nothing happens and the caller is not told.
void NastavRealnou(TElement *e, const char *property, double value)
{
    const PropInfo *p = commandPropertyOf(e, property);
    if (!p || !p->hasSetter())
        return;
    PropValue v;
    // A text property gets QString::number's default six significant digits, so 1234567 would be
    // stored as "1.23457e+06". An ordinal property gets the rounded value.
    if (p->kind == tkFloat)
        v.real = value;
    else if (isTextProperty(*p))
        v.text = QString::number(value);
    else
        v.ordinal = RoundHalfEven(value);
    p->setter(e, v);
}

// The whole-number twin of Realna, with 0 for whatever cannot be read. Real values are rounded,
// not cut off.
qint64 Cela(const TElement *e, const char *property)
{
    const PropInfo *p = commandPropertyOf(e, property);
    if (!p || !p->hasGetter())
        return 0;
    const PropValue v = p->getter(e);
    if (p->kind == tkFloat)
        return RoundHalfEven(v.real);
    // Text has to be a whole number here: "12" gives 12, while "12.5" fails to convert and gives
    // 0.
    if (isTextProperty(*p))
        return v.text.trimmed().toLongLong();
    return v.ordinal;
}

// The whole-number twin of NastavRealnou, equally silent when there is nothing to write to.
// Ordinal properties take the value without a detour through double.
void NastavCelou(TElement *e, const char *property, qint64 value)
{
    const PropInfo *p = commandPropertyOf(e, property);
    if (!p || !p->hasSetter())
        return;
    PropValue v;
    if (p->kind == tkFloat)
        v.real = double(value);
    else if (isTextProperty(*p))
        v.text = QString::number(value);
    else
        v.ordinal = value;
    p->setter(e, v);
}

// A null element reads as an empty string, which callers comparing texts see as "no value".
QString Text(const TElement *e, const char *property)
{
    return e ? GetPropertyTextByName(e, QString::fromLatin1(property)) : QString();
}

// Goes by the property's text form, so codes such as "0" or "1" can be written without knowing the
// property's kind. A null element is ignored.
void NastavText(TElement *e, const char *property, const QString &value)
{
    if (e)
        SetPropertyTextByName(e, QString::fromLatin1(property), value);
}

// The commands take this colour as the sign of a value typed by hand: some then recompute from it,
// others ask or warn before replacing it. A null element counts as not typed.
bool JeModra(const TObecnyLesniPrvek *e, const char *property)
{
    return e && JeModraBarva(e->GetBarva(QString::fromLatin1(property)));
}

void NastavBarvu(TObecnyLesniPrvek *e, const char *property, qint32 colour)
{
    if (e)
        e->SetBarva(QString::fromLatin1(property), colour);
}

// Gives the listed properties the colour of computed values. An element that is null or has no
// property set is left uncoloured, so callers may pass either.
void OznacVypoctene(TObecnyLesniPrvek *e, std::initializer_list<const char *> properties)
{
    if (!e || !e->GetVlastnostiMN())
        return;
    for (const char *p : properties)
        e->SetBarva(QString::fromLatin1(p), clInfoBk);
}

// The result is narrowed to int without a range check, so callers must keep the value within int.
int Zaokrouhli(double value)
{
    return int(RoundHalfEven(value));
}

void Upozorni(const QString &text)
{
    forest::BeepAndShowMessage(text);
}

// Shows the question modally: the calling command stops in the middle of its work, with its
// earlier writes already made, until the user answers.
bool ZeptejSe(const QString &line1, const QString &line2, const QString &line3, const QString &caption)
{
    TdotazF1 dialog;
    dialog.Caption = caption;
    dialog.Label1 = line1;
    dialog.Label2 = line2;
    dialog.Label3 = line3;
    dialog.ShowForAllButtons = false;
    dialog.ShowModal();
    return dialog.odpoved;
}

// Reads the global switch anew on each call, so a changed setting counts from the next tending
// proposal.
bool ProbirkyZTabulky()
{
    return forest::probirky_Z_Tabulky;
}

} // namespace flatview

namespace {

using namespace flatview;

// ------------------------------------------------------------ the journal

// The chain down to the current stand (or the whole current compartment)
// as the journal keeps it; levels that are missing are not made, but the
// set where they would come is recorded, so what the command adds goes.
void recordChain(TLHCPrezCele &view, Rozsah scope, ZurnalPrikazu &journal)
{
    TLHC *unit = view.LHCpc.get();
    TLesniMnozina *compartments = unit ? unit->OddeleniMN() : nullptr;
    if (!compartments)
        return;
    // Recorded before the current compartment is looked up, so that a compartment made by the
    // command can be taken out again even when there was none.
    journal.zaznamenejMnozinu(*compartments);
    auto *compartment = dynamic_cast<TOddeleni *>(compartments->AktualniPrvek());
    if (!compartment)
        return;
    // The flag is true for the last level of the chosen scope and false for the levels merely
    // passed on the way: here the compartment itself, below the stand.
    if (scope == Rozsah::Oddeleni) {
        journal.zaznamenej(*compartment, true);
        return;
    }
    journal.zaznamenej(*compartment, false);
    TLesniMnozina *subs = compartment->ExistujiciDilecMN();
    auto *sub = subs ? dynamic_cast<TDilec *>(subs->AktualniPrvek()) : nullptr;
    // The walk ends at the first level without a current element. What was recorded above it stays
    // in the journal.
    if (!sub)
        return;
    journal.zaznamenej(*sub, false);
    TLesniMnozina *stands = sub->ExistujiciPorostMN();
    auto *stand = stands ? dynamic_cast<TPorost *>(stands->AktualniPrvek()) : nullptr;
    if (stand)
        journal.zaznamenej(*stand, true);
}

// Runs the work with the chain recorded; when it raises, the chain is put
// back and the caller learns why in Czech, as an error the writing of a
// property passes on (a rule or a script that ran the command sees it).
void underJournal(TLHCPrezCele &view, const QString &name, Rozsah scope, const std::function<void()> &work)
{
    // Without a scope or a unit there is nothing to record; an error from the work then goes to
    // the caller unchanged and nothing is put back.
    if (scope == Rozsah::Nic || !view.LHCpc.get()) {
        work();
        return;
    }
    ZurnalPrikazu journal;
    // The state has to be recorded before the work starts, since afterwards the old values are
    // gone.
    recordChain(view, scope, journal);
    QString reason;
    try {
        work();
        // Success leaves here without vratZpet, so the changes stay.
        return;
    } catch (const std::exception &e) {
        // The reason is copied into a string because the exception object does not outlive its
        // handler, while the text is needed after the rollback.
        reason = ExceptionText(e);
    } catch (...) {
        reason = QStringLiteral("neznámá chyba");
    }
    // The rollback comes before the new error is raised, so whoever catches it already sees the
    // restored stand. A command run by a property write inside another command's work thus undoes
    // its own part first, then the outer one undoes the rest.
    journal.vratZpet();
    throw EPropertyActionFailed(QStringLiteral("Příkaz %1 se nepodařil, porost zůstal, jak byl: %2").arg(name, reason));
}

// ------------------------------------------------------------ the chain

TCiselPluvo *planOfView(TLHCPrezCele &view)
{
    // Null both when the view has no unit and when the unit's entity is of another type. Callers
    // then go on as if the plan's tables were empty.
    TLHC *unit = view.LHCpc.get();
    return unit ? dynamic_cast<TCiselPluvo *>(unit->GetciselPluvoOwnEnt()) : nullptr;
}

// The view must have a unit, as LHCpc is used untested. Callers also use the returned storey
// without a null test.
TEtaz *storeyAlways(TLHCPrezCele &view)
{
    return view.LHCpc->EtazVzdy();
}

// Unlike storeyAlways the result may be null, and callers must test it. The recomputations use
// this one, so that without a storey they do nothing.
TEtaz *storeyIfPresent(TLHCPrezCele &view)
{
    return view.LHCpc->EtazkdyzJe();
}

// Copies the element pointers before a loop starts, so the loop's course does not depend on later
// changes to the set. The set keeps ownership: a row deleted during the loop would leave a
// dangling pointer. A null set gives no rows.
std::vector<TElement *> rowsOf(TLesniMnozina *set)
{
    std::vector<TElement *> rows;
    if (!set)
        return rows;
    rows.reserve(size_t(set->GetCount()));
    for (int i = 0; i < set->GetCount(); ++i)
        rows.push_back(set->Get(i));
    return rows;
}

// Rows of another type are left out, so the result may be shorter than the set and its indexes
// need not match the set's.
template <typename T> std::vector<T *> typedRowsOf(TLesniMnozina *set)
{
    std::vector<T *> rows;
    for (TElement *e : rowsOf(set))
        if (auto *t = dynamic_cast<T *>(e))
            rows.push_back(t);
    return rows;
}

// The storey's current species, else its first; none without species.
TDrevina *currentOrFirst(TEtaz &storey)
{
    TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    // A missing set and an empty one are treated alike, which also makes the Get(0) below valid.
    if (!set || set->GetCount() == 0)
        return nullptr;
    auto *current = dynamic_cast<TDrevina *>(set->AktualniPrvek());
    return current ? current : dynamic_cast<TDrevina *>(set->Get(0));
}

// Compiled conditions by their text: a condition is compiled once for the
// whole run. A text that does not compile raises the condition language's
// error and is not kept.
TCondition *conditionOfText(const QString &text)
{
    // Kept as long as the program: no order of destruction at exit, when
    // the element registry may be gone already.
    static auto *const compiled = new QHash<QString, std::shared_ptr<TCondition>>;
    // The key is the exact text: two conditions that differ by one blank are compiled and kept
    // separately.
    auto found = compiled->constFind(text);
    if (found != compiled->constEnd())
        return found->get();
    // The shared pointer takes the condition over at once. If compiling raises, the insert below
    // is not reached and the next call with the same text tries again.
    std::shared_ptr<TCondition> condition(CreateConditionFromText(text));
    compiled->insert(text, condition);
    // The raw pointer stays valid for the rest of the run: nothing removes entries, and growth of
    // the hash moves the shared pointers, not the conditions.
    return condition.get();
}

// ------------------------------------------------------------ proposals

void proposeCleaning(TLHCPrezCele &view)
{
    // Proposes one cleaning over the storey's whole area, replacing whatever the three values
    // held, typed or not.
    TEtaz *storey = storeyAlways(view);
    NastavRealnou(storey, "PRO_P", Realna(storey, "ETAZ_PS"));
    NastavText(storey, "PRO_NAL", QStringLiteral("1"));
    NastavCelou(storey, "PRO_POC", 1);
    storey->SetBylEditovan(true);
    OznacVypoctene(storey, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

void tendingAreaOfStorey(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    NastavRealnou(&storey, "TV_P", Realna(&storey, "ETAZ_PS"));
    // Age 40 still gets "1"; from 41 on it is "0".
    NastavText(&storey, "TV_NAL", Cela(&storey, "VEK") <= 40 ? QStringLiteral("1") : QStringLiteral("0"));
    NastavCelou(&storey, "TV_POC", 1);
    OznacVypoctene(&storey, {"TV_P", "TV_POC", "TV_NAL"});
}

// The tending volumes of a species from its percentage.
void tendingVolumesFromPercent(TDrevina &row)
{
    // The percentage is read back from the row, so it must be written before this call. With 15
    // percent, a total stock of 240 and 180 per hectare, DR_TV becomes 36 and N_ObjemHaTV 27.
    const qint64 percent = Cela(&row, "N_ProcentoTV");
    NastavCelou(&row, "DR_TV", Zaokrouhli(double(percent) * double(Cela(&row, "DR_ZAS_CEL")) / 100.0));
    NastavCelou(&row, "N_ObjemHaTV", Zaokrouhli(double(percent) * double(Cela(&row, "DR_ZAS_HA")) / 100.0));
}

void proposeTendingArea(TLHCPrezCele &view)
{
    tendingAreaOfStorey(*storeyAlways(view));
}

// Takes the percentage from each species' own SpocteneN_ProcentoTV instead of the plan's thinning
// rules. No colour is asked for, so typed percentages are replaced too.
void proposeTendingBySpeciesTable(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    tendingAreaOfStorey(*storey);
    // The storey's property set decides for all its species whether the computed values are
    // coloured.
    const bool coloured = storey->GetVlastnostiMN() != nullptr;
    for (TDrevina *row : typedRowsOf<TDrevina>(storey->ExistujiciDrevinaMN())) {
        row->SetBylEditovan(true);
        NastavCelou(row, "N_ProcentoTV", row->SpocteneN_ProcentoTV());
        // Has to follow the percentage written above, from which both volumes are derived.
        tendingVolumesFromPercent(*row);
        if (coloured)
            OznacVypoctene(row, {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"});
    }
}

// How the species part of a tending proposal treats admixtures and colours.
enum class TendingVariant : quint8 {
    Proposal,     // the whole proposal: admixtures only under the plan switch
    VolumesOnly,  // volumes only: the division under the switch, the doubling always
    Outlook,      // the outlook percentage only, with the admixtures as VolumesOnly
    SkipTyped,    // volumes only, admixtures always, typed values left alone
};

// Changes the percentage of a species with a small share by its position in the species order. The
// value tested and the value changed are separate because the Outlook variant tests the row's
// present percentage while adjusting the rule's; the other variants pass the same number twice.
int admixturePercent(int percent, int share, const QString &species, TendingVariant variant, int testedPercent)
{
    if (variant == TendingVariant::Proposal && !forest::ZasetrovatHodnotnePrimesy)
        return percent;
    // A share of 24 still counts as an admixture, 25 does not. These early returns skip the cap at
    // 100 below.
    if (testedPercent <= 0 || share >= 25)
        return percent;
    // The Proposal variant gets this far only with the switch on, so it may divide without asking
    // again.
    const bool divide = variant == TendingVariant::Proposal || variant == TendingVariant::SkipTyped ||
                        forest::ZasetrovatHodnotnePrimesy;
    const int position = forest::PoradiDreviny(species);
    const auto within = [position](std::initializer_list<std::pair<int, int>> ranges) {
        return std::any_of(ranges.begin(), ranges.end(),
                           [position](const auto &r) { return position >= r.first && position <= r.second; });
    };
    // Positions in none of the three groups, such as 17, 22 or 58, keep their percentage. The
    // divisions are whole-number ones: 20 becomes 6 in the first group and 10 in the second.
    if (within({{1, 16}, {18, 21}, {23, 25}, {28, 28}, {56, 57}})) {
        if (divide)
            percent /= 3;
    } else if (within({{29, 49}, {63, 69}, {71, 72}})) {
        if (divide)
            percent /= 2;
    } else if (within({{50, 55}, {59, 62}, {70, 70}, {75, 76}})) {
        // Doubling does not depend on the divide flag. It can pass 100, so 60 becomes 120 and is
        // cut to 100 below.
        percent *= 2;
    }
    return std::min(percent, 100);
}

bool thinningRuleApplies(TLHCPrezCele &view, const TProbirkaPhs &rule)
{
    // The stripped upper-case copy serves this test alone. An empty condition or VZDY in any
    // letter case applies without compiling; otherwise the text is compiled as it was written.
    const QString plain = forest::StripBlanks(rule.FPodminka).toUpper();
    if (plain.isEmpty() || plain == QLatin1String("VZDY"))
        return true;
    return IsConditionTrue(&view, conditionOfText(rule.FPodminka));
}

// Goes through the species and, for each, through the plan's rules in table order. Each matching
// rule writes its result over the previous one, so the last match wins: rules giving 10 and then
// 15 leave 15.
void tendingBySpecies(TLHCPrezCele &view, TEtaz &storey, TendingVariant variant)
{
    TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    if (!set)
        return;
    const TCiselPluvo *plan = planOfView(view);
    const std::vector<TProbirkaPhs *> rules =
        typedRowsOf<TProbirkaPhs>(plan ? static_cast<TLesniMnozina *>(plan->ProbirkaPhsMN()) : nullptr);
    const bool coloured = storey.GetVlastnostiMN() != nullptr;
    // The loop moves the set's current element, so the user's choice is remembered here and put
    // back at the end.
    TElement *previous = set->AktualniPrvek();
    for (TDrevina *row : typedRowsOf<TDrevina>(set)) {
        // The rules' conditions read the view, so they see this species.
        set->SetAktualniPrvek(row);
        row->SetBylEditovan(true);
        const QString species = forest::StripBlanks(Text(row, "DR_ZKR"));
        for (const TProbirkaPhs *rule : rules) {
            // The species test comes first, so the condition is compiled and evaluated just for
            // rules that list this species.
            if (!rule->obsahujeDrevinu(species) || !thinningRuleApplies(view, *rule))
                continue;
            row->SetBylEditovan(true);
            const int share = int(Cela(row, "ZAST"));
            // The base percentage follows the storey's age, not the species'; the admixture
            // adjustment comes on top of it.
            const int base = rule->ProcTVPodleVeku(int(Cela(&storey, "VEK")));
            if (variant == TendingVariant::Outlook) {
                // The outlook goes to a field of its own and leaves the row's percentage and
                // volumes as they are. The outer min is needed because admixturePercent can return
                // early without its cap.
                row->FSpocteneN_ProcentoTVVyhled = std::min(
                    admixturePercent(base, share, Text(row, "DR_ZKR"), variant, int(Cela(row, "N_ProcentoTV"))), 100);
                continue;
            }
            const bool typed = JeModra(row, "N_ProcentoTV") || JeModra(row, "N_ObjemHaTV") || JeModra(row, "DR_TV");
            // In SkipTyped one blue value among the three is enough to keep the row's percentage;
            // the other variants replace it regardless.
            if (variant != TendingVariant::SkipTyped || !typed)
                NastavCelou(row, "N_ProcentoTV", admixturePercent(base, share, Text(row, "DR_ZKR"), variant, base));
            tendingVolumesFromPercent(*row);
            // SkipTyped does not recolour, as that would wipe out the very marks by which it knows
            // typed values on the next run.
            if (coloured && variant != TendingVariant::SkipTyped)
                OznacVypoctene(row, {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"});
        }
    }
    // Puts back the species that was current before, which the view and later commands read.
    set->SetAktualniPrvek(previous);
}

void proposeTendingByThinningTable(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    // The storey's area, count and urgency are set first, then the species part follows with the
    // full Proposal variant.
    tendingAreaOfStorey(*storey);
    tendingBySpecies(view, *storey, TendingVariant::Proposal);
}

void proposeTending(TLHCPrezCele &view)
{
    // The switch chooses between the plan's thinning rules and the species' own percentages; both
    // ways set the same storey values.
    if (ProbirkyZTabulky())
        proposeTendingByThinningTable(view);
    else
        proposeTendingBySpeciesTable(view);
}

void regenerationFelling(TLHCPrezCele &view, bool onlyWithPercent)
{
    TEtaz *storey = storeyAlways(view);
    const qint64 percent = Cela(storey, "PROC_HS");
    // Leaves before the first write, so a storey without a percentage is not even marked as
    // edited.
    if (onlyWithPercent && percent <= 0)
        return;
    NastavText(storey, "TO_NAL", QStringLiteral("0"));
    const double area = Realna(storey, "ETAZ_PS");
    // Percent times area gives hundredths of the area unit, which are rounded and then divided: 30
    // percent of 2.47 is 74.1, rounded to 74, so 0.74. Without a percentage the whole storey is
    // felled.
    NastavRealnou(storey, "TO_P", percent <= 0 ? area : double(Zaokrouhli(double(percent) * area)) / 100.0);
    NastavText(storey, "TO_DUVOD", QStringLiteral("0"));
    NastavText(storey, "TO_ZPUSOB", QStringLiteral("1"));
    OznacVypoctene(storey, {"TO_P_QOB", "TO_ZPUSOB", "TO_NAL"});
    storey->SetBylEditovan(true);
    const TPorostniSkupina *group = storey->OwnerTypu<TPorostniSkupina>();
    // A storey outside a group counts as area 0, and the loop below then leaves the volumes alone.
    const double groupArea = group ? group->Plocha() : 0.0;
    // Read back after the write, so the volumes follow the area the property really holds.
    const double felled = Realna(storey, "TO_P");
    for (TDrevina *row : typedRowsOf<TDrevina>(storey->ExistujiciDrevinaMN())) {
        row->SetBylEditovan(true);
        // A volume over a group without area would be no number: the
        // species keeps its volume.
        if (groupArea <= 0.001)
            continue;
        // The stock is shared out by felled area over group area: 300 with 0.74 felled of 2.47
        // gives 89.9, so 90.
        const int volume = Zaokrouhli(double(Cela(row, "DR_ZAS_CEL")) * felled / groupArea);
        if (volume != Cela(row, "DR_TO")) {
            NastavCelou(row, "DR_TO", volume);
            row->SetBylEditovan(true);
        }
    }
}

void proposeRegeneration(TLHCPrezCele &view)
{
    regenerationFelling(view, false);
}

void proposeRegenerationWithPercent(TLHCPrezCele &view)
{
    regenerationFelling(view, true);
}

void proposeAfforestation(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    // An afforestation area that is already there is left alone, so running the command again does
    // not overwrite it.
    if (Realna(storey, "ZAL_P_QOB") >= 0.001)
        return;
    // Goes through the view's own property, as a script would do it. The rows are looked up again
    // afterwards, since the set may have been missing before.
    SetPropertyTextByName(&view, QStringLiteral("PridejZalesneni"), QStringLiteral("True"));
    if (TZalesneniMN *rows = storey->ExistujiciZalesneniMN(); rows && rows->GetCount() > 0)
        rows->SetAktualniPrvek(rows->Get(0));
    const double felled = Realna(storey, "TO_P");
    if (felled > 0.001) {
        NastavText(storey, "ZAL_DRUH", QStringLiteral("3"));
        NastavRealnou(storey, "ZAL_P_QOB", felled);
    }
    // This comes second on purpose of result: at age 0 it overrides the felling above. With 0.5
    // felled and age 0, ZAL_DRUH ends as "1" and the area is the whole PSK_P.
    if (Cela(storey, "VEK") == 0) {
        NastavText(storey, "ZAL_DRUH", QStringLiteral("1"));
        NastavRealnou(storey, "ZAL_P_QOB", Realna(&view, "PSK_P"));
    }
}

void proposeByPlan(TLHCPrezCele &view)
{
    // At most one of the three tests can match a given code. Codes outside them propose nothing
    // and leave the stand as it is.
    const QString intervention = Text(&view, "zasahDlePHS");
    if (intervention.isEmpty())
        return;
    if (intervention == QLatin1String("p1"))
        proposeCleaning(view);
    if (intervention == QLatin1String("v10"))
        proposeTending(view);
    if (intervention.startsWith(QLatin1Char('t')))
        proposeRegeneration(view);
}

// ------------------------------------------------------------ computations

bool specialRuleHolds(TLHCPrezCele &view, const TSpecPodHSPhs &rule)
{
    // There is no shortcut for an empty text or VZDY here, unlike in thinningRuleApplies: every
    // text goes to the condition compiler.
    return IsConditionTrue(&view, conditionOfText(rule.FPodminHS));
}

void computeManagementSet(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    // Kept for the comparison after the write and for putting the value back when the user refuses
    // the change.
    const QString old = Text(storey, "HS");
    // The starting proposal, which stays if no special rule takes over.
    QString proposed = Text(storey, "HSdleVOROveNas");
    const TCiselPluvo *plan = planOfView(view);
    const std::vector<TSpecPodHSPhs *> rules =
        typedRowsOf<TSpecPodHSPhs>(plan ? static_cast<TLesniMnozina *>(plan->SpecPodHSPhsMN()) : nullptr);
    TDrevinaMN *species = storey->ExistujiciDrevinaMN();
    // Without species there are no shares to add up, so each rule is tested once for the storey
    // and the last one that holds wins.
    if (!species || species->GetCount() == 0) {
        for (const TSpecPodHSPhs *rule : rules) {
            // The guard sits inside the loop, so a rule whose condition raises is reported and
            // passed over while the remaining rules are still tried.
            try {
                if (specialRuleHolds(view, *rule))
                    proposed = rule->FUrciHS;
            } catch (const std::exception &) {
                port::host().showMessage(QStringLiteral("chyba v podmínce ") + rule->FPodminHS);
            }
        }
    } else {
        // The sums are kept in the plan's rule objects and outlive the command; without this reset
        // the previous storey's shares would be added in.
        for (TSpecPodHSPhs *rule : rules)
            rule->FZastoupHS = 0;
        for (TDrevina *row : typedRowsOf<TDrevina>(species)) {
            // The conditions read the view, so the species, and below it the damage, must be
            // current before a rule is tested.
            species->SetAktualniPrvek(row);
            const int share = int(Cela(row, "ZAST"));
            TPoskozeniMN *damage = row->ExistujiciPoskozeniMN();
            // A species without damage is tested once and adds its share to every rule that holds.
            if (!damage || damage->GetCount() == 0) {
                for (TSpecPodHSPhs *rule : rules)
                    if (specialRuleHolds(view, *rule))
                        rule->FZastoupHS += share;
                continue;
            }
            for (TElement *d : rowsOf(damage)) {
                damage->SetAktualniPrvek(d);
                bool matched = false;
                for (TSpecPodHSPhs *rule : rules)
                    if (specialRuleHolds(view, *rule)) {
                        rule->FZastoupHS += share;
                        matched = true;
                    }
                // Stops at the first damage that satisfies a rule, so a species is not added twice
                // to the same rule: a share of 40 with two matching damages counts as 40, not 80.
                if (matched)
                    break;
            }
        }
        if (!rules.empty()) {
            bool set = false;
            // The sum must exceed the rule's minimum, so 30 against a minimum of 30 is not enough.
            // When several rules pass, the last in the table decides.
            for (const TSpecPodHSPhs *rule : rules)
                if (forest::DigitsToInt(rule->FMinZastoupHS) < rule->FZastoupHS) {
                    proposed = rule->FUrciHS;
                    set = true;
                }
            // When no rule passes its minimum, the one with the largest sum is taken if it reaches
            // 50, the earlier one on a tie. A rule with minimum 60 and sum 55 fails above but is
            // chosen here.
            if (!set) {
                const TSpecPodHSPhs *best = nullptr;
                for (const TSpecPodHSPhs *rule : rules)
                    if (!best || rule->FZastoupHS > best->FZastoupHS)
                        best = rule;
                if (best && best->FZastoupHS >= 50)
                    proposed = best->FUrciHS;
            }
        }
    }
    NastavText(storey, "HS", proposed);
    // Read back so that the comparison is between two values as the property gives them, not with
    // the raw proposal.
    const QString now = Text(storey, "HS");
    if (now == old)
        return;
    storey->SetBylEditovan(true);
    // A value that was not typed by hand is replaced without a question.
    if (!JeModra(storey, "HS"))
        return;
    if (ZeptejSe(QStringLiteral("Hospodářský soubor ") + old + QStringLiteral(" byl zadán ručně, ale dle VorOve zde má být soubor ") +
                     now + QStringLiteral("."),
                 QStringLiteral("Ma se soubor ") + old + QStringLiteral(" přepsat na ") + now + QStringLiteral("?"),
                 QString(), QStringLiteral("Dotaz na změnu hospodářského souboru."))) {
        storey->SetBylEditovan(true);
        // The colour of a typed value goes away together with that value. On refusal the colour is
        // not touched here, and the old set is written back.
        NastavBarvu(storey, "HS", clYellow);
    } else {
        NastavText(storey, "HS", old);
    }
}

// The row of the plan's management-set table for the storey's set, made
// current; none when the table lacks it.
TElement *managementSetRow(TLHCPrezCele &view, TEtaz &storey)
{
    // Besides finding the row this moves the table's current element. A missing plan and a missing
    // row both give null, and each caller has its own defaults for that.
    const TCiselPluvo *plan = planOfView(view);
    TLesniMnozina *sets = plan ? static_cast<TLesniMnozina *>(plan->cisHsMN()) : nullptr;
    TElement *row = sets ? sets->PrvekPodleHodnotyProperty(QStringLiteral("CISLO_HS"), Text(&storey, "HS")) : nullptr;
    if (row)
        sets->SetAktualniPrvek(row);
    return row;
}

void computeRotation(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    const TElement *row = managementSetRow(view, *storey);
    // The three fields have the same names in the storey and in the table. Without a row they are
    // set to 0, so values of a former management set do not linger.
    for (const char *field : {"OBMYTI", "OBN_DOBA", "POC_OBNOVY"})
        NastavCelou(storey, field, row ? Cela(row, field) : 0);
    storey->SetBylEditovan(true);
}

void computeManagementWay(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    const TElement *row = managementSetRow(view, *storey);
    // The value belongs to the group, although the row is found by the storey's set. Without a row
    // the value is 1.
    NastavCelou(view.LHCpc->PorostniSkupinaVzdy(), "HOSP_ZP", row ? Cela(row, "HOSP_ZP") : 1);
}

void computeStocksOfCurrent(TLHCPrezCele &view)
{
    if (TDrevina *row = currentOrFirst(*storeyAlways(view))) {
        // The stocks are computed first and the felling and tending values after them;
        // computeAllStocks relies on this same sequence.
        vypoctiZasoby(*row);
        dopoctiTO(*row);
        vypoctiTVDleZpZadTV(*row);
    }
}

void stockFromThicknessClasses(TLHCPrezCele &view)
{
    if (TDrevina *row = currentOrFirst(*storeyAlways(view))) {
        // The stock from thickness classes is set before the general computation runs. Felling and
        // tending are not recomputed here, unlike in computeStocksOfCurrent.
        Zasoba_z_TL_ST(*row);
        vypoctiZasoby(*row);
    }
}

void computeAllStocks(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    TDrevinaMN *set = storey->ExistujiciDrevinaMN();
    for (TDrevina *row : typedRowsOf<TDrevina>(set)) {
        // Both the conflict test and computeStocksOfCurrent work on the current species; without
        // this line every turn would handle the same one. The last species stays current
        // afterwards.
        set->SetAktualniPrvek(row);
        // A species with a colour conflict is not computed; the view is told to report it, and the
        // loop goes on with the next one.
        if (view.KonfliktBarevVZasobach() == 0)
            computeStocksOfCurrent(view);
        else
            SetPropertyTextByName(&view, QStringLiteral("OzviSeNaKonfliktBarev"), QStringLiteral("True"));
    }
}

void computeShares(TLHCPrezCele &view)
{
    VypoctiZastoupeni(*storeyAlways(view));
}

void computePartialAreas(TLHCPrezCele &view)
{
    ETAZ_PPzPSK_PdleLCR(*view.LHCpc->PorostniSkupinaVzdy());
}

void computeStocking(TLHCPrezCele &view)
{
    // Stands marked "A" here are left out before any comparison is made.
    if (Text(view.LHCpc->PorostVzdy(), "Vyb_Les") == QLatin1String("A"))
        return;
    TEtaz *storey = storeyAlways(view);
    const qint64 computed = Cela(storey, "PocitaneZakmeneniInt");
    if (Cela(storey, "ZAKM") == computed)
        return;
    // Even with a different stocking nothing is changed when the two stock totals agree.
    if (Cela(storey, "EtazZAS_CELzeZASTaZAKM") == Cela(storey, "Etaz_ZAS_CELK"))
        return;
    NastavCelou(storey, "ZAKM", computed);
    storey->SetBylEditovan(true);
    // The user is warned but not asked: the typed stocking has been replaced already, and the new
    // colour ends its standing as a typed value.
    if (JeModra(storey, "ZAKM")) {
        Upozorni(QStringLiteral("Zakmenění bylo zadáno ručně, ale neodpovídá vypočítanému, bude změněno."));
        NastavBarvu(storey, "ZAKM", clYellow);
    }
    // Comes after the new stocking is written, and is skipped on all the early returns above.
    computePartialAreas(view);
}

void regenerationVolumesByArea(TLHCPrezCele &view)
{
    DoplnDR_TOPoTBH(*storeyAlways(view));
}

void computeSiteIndex(TLHCPrezCele &view)
{
    TDrevina *row = view.LHCpc->DrevinaVzdy();
    const int computed = BON_AVypoctena(*row);
    // Writing just on a difference keeps an unchanged species from being marked as edited.
    if (computed != Cela(row, "BON_A")) {
        row->SetBylEditovan(true);
        NastavCelou(row, "BON_A", computed);
    }
}

void afforestationAreaOfRow(TLHCPrezCele &view)
{
    TZalesneni *row = view.LHCpc->ZalesnenikdyzJe();
    if (!row)
        return;
    const TEtaz *storey = storeyIfPresent(view);
    // Without a storey the total is 0, so the row's area becomes 0 as well.
    const double total = storey ? Realna(storey, "ZAL_P_QOB") : 0.0;
    // Percent times total area gives hundredths directly: 40 percent of 1.25 is 50, stored as 0.5.
    // Comparing in whole hundredths keeps tiny differences between reals from marking the row as
    // edited.
    const int hundredths = Zaokrouhli(double(Cela(row, "ZAL_DR_P")) * total);
    if (Zaokrouhli(Realna(row, "ZAL_P") * 100.0) == hundredths)
        return;
    NastavRealnou(row, "ZAL_P", double(hundredths) / 100.0);
    row->SetBylEditovan(true);
}

// Shared by groups and bare land: a null element or an equal text ends the call, so repeated runs
// do not mark the element as edited.
template <typename T> void forestTypeValue(T *element, const char *property, const QString &value)
{
    if (!element || Text(element, property) == value)
        return;
    NastavText(element, property, value);
    element->SetBylEditovan(true);
}

void prevailingTypeOfGroup(TLHCPrezCele &view)
{
    if (TPorostniSkupina *group = view.LHCpc->PorostniSkupinakdyzJe())
        forestTypeValue(group, "PLT", GetPLTdleLT_z_tabulky(*group));
}

void prevailingTypeOfBareLand(TLHCPrezCele &view)
{
    if (TBezlesi *row = view.LHCpc->BezlesikdyzJe())
        forestTypeValue(row, "PLT", GetPLTdleLT_z_tabulky(*row));
}

void targetSetOfGroup(TLHCPrezCele &view)
{
    // The number is turned into text so that it can go through the same comparison and write as
    // the type codes.
    if (TPorostniSkupina *group = view.LHCpc->PorostniSkupinakdyzJe())
        forestTypeValue(group, "CIL_HS", QString::number(GetCIL_HSdleLT_z_tabulky(*group)));
}

// ------------------------------------------------------------ recomputations

template <typename Step> void eachSpeciesOfStorey(TLHCPrezCele &view, Step step)
{
    // Does not move the current species, so a step has to work from the storey and row it is
    // given, not from the view.
    if (TEtaz *storey = storeyIfPresent(view))
        for (TDrevina *row : typedRowsOf<TDrevina>(storey->ExistujiciDrevinaMN()))
            step(*storey, *row);
}

void recomputeTending(TLHCPrezCele &view)
{
    eachSpeciesOfStorey(view, [](TEtaz &, TDrevina &row) { vypoctiTVDleZpZadTV(row); });
}

void tendingFromPerHectare(TLHCPrezCele &view)
{
    eachSpeciesOfStorey(view, [](TEtaz &storey, TDrevina &row) {
        // Just species whose per-hectare volume was typed are recomputed; for the others it is no
        // source.
        if (!JeModra(&row, "N_ObjemHaTV"))
            return;
        const double perHectare = double(Cela(&row, "N_ObjemHaTV"));
        // With 50 per hectare and an area of 1.2 the total is 60; with a stock of 200 per hectare
        // the percentage is 25. Without stock the percentage is 0 instead of a division by zero.
        NastavCelou(&row, "DR_TV", Zaokrouhli(perHectare * Realna(&storey, "TV_P")));
        const qint64 stock = Cela(&row, "DR_ZAS_HA");
        NastavCelou(&row, "N_ProcentoTV", stock > 0 ? Zaokrouhli(perHectare / double(stock) * 100.0) : 0);
        // The typed source is left out of the list, so it keeps its colour and the command can
        // start from it again.
        OznacVypoctene(&row, {"N_ProcentoTV", "DR_TV"});
    });
}

void tendingFromTotal(TLHCPrezCele &view)
{
    eachSpeciesOfStorey(view, [](TEtaz &storey, TDrevina &row) {
        if (!JeModra(&row, "DR_TV"))
            return;
        const double total = double(Cela(&row, "DR_TV"));
        const double area = Realna(&storey, "TV_P");
        // The reverse of tendingFromPerHectare: 60 over an area of 1.2 is 50 per hectare, and
        // against a total stock of 240 it is 25 percent. Without area or stock the matching result
        // is 0.
        NastavCelou(&row, "N_ObjemHaTV", area > 0.001 ? Zaokrouhli(total / area) : 0);
        const qint64 stock = Cela(&row, "DR_ZAS_CEL");
        NastavCelou(&row, "N_ProcentoTV", stock > 0 ? Zaokrouhli(total / double(stock) * 100.0) : 0);
        OznacVypoctene(&row, {"N_ProcentoTV", "N_ObjemHaTV"});
    });
}

// The share of a species whose stock was typed in one of the four ways.
template <int Typed> void shareFromTypedStock(TLHCPrezCele &view)
{
    // The template argument is an index into this list, and the command table passes 0 to 3 in the
    // same order. Reordering the names would tie the commands to the wrong values.
    static constexpr const char *kStockValues[] = {"DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"};
    eachSpeciesOfStorey(view, [](TEtaz &, TDrevina &row) {
        if (!JeModra(&row, kStockValues[Typed]))
            return;
        NastavCelou(&row, "ZAST", row.ZastoupenizRedukPl());
        OznacVypoctene(&row, {"ZAST"});
        // The three other stock values lose the colour of typed ones, so the one just typed
        // remains the source.
        for (int i = 0; i < 4; ++i)
            if (i != Typed)
                OznacVypoctene(&row, {kStockValues[i]});
    });
}

void afforestationShareOfRow(TLHCPrezCele &view)
{
    TEtaz *storey = storeyAlways(view);
    TZalesneniMN *rows = storey->ExistujiciZalesneniMN();
    // Tested before a row is asked for with ZalesneniVzdy, so the command ends here when there is
    // no afforestation.
    if (!rows || rows->GetCount() == 0)
        return;
    TZalesneni *row = view.LHCpc->ZalesneniVzdy();
    const double total = Realna(storey, "ZAL_P_QOB");
    // A share of an afforestation without area would be no number: the
    // row keeps its share.
    if (total <= 0.001)
        return;
    // The reverse of afforestationAreaOfRow: 0.5 of a total of 1.25 gives 40 percent.
    const int share = Zaokrouhli(Realna(row, "ZAL_P") / total * 100.0);
    if (share == Cela(row, "ZAL_DR_P"))
        return;
    row->SetBylEditovan(true);
    NastavCelou(row, "ZAL_DR_P", share);
}

} // namespace

// Ties the published command names to the functions above. The scope given with each decides what
// the journal records before the command runs; a command that changes data outside the stand would
// need a wider one.
std::vector<Prikaz> flatview::PrikazyNavrhu()
{
    return {
        {"NavrhniPror", &proposeCleaning, Rozsah::Porost},
        {"NavrhniTVDleVyhl", &proposeTending, Rozsah::Porost},
        {"NavrhniTVDleVyhlPuv", &proposeTendingBySpeciesTable, Rozsah::Porost},
        {"NavrhniTVPuv", &proposeTendingByThinningTable, Rozsah::Porost},
        {"NavrhniTVJenPlochu", &proposeTendingArea, Rozsah::Porost},
        {"NavrhniJenKubikyTVTabul",
         [](TLHCPrezCele &v) { tendingBySpecies(v, *storeyAlways(v), TendingVariant::VolumesOnly); }, Rozsah::Porost},
        {"NavrhniJenKubikyTVTabulVyhledy",
         [](TLHCPrezCele &v) { tendingBySpecies(v, *storeyAlways(v), TendingVariant::Outlook); }, Rozsah::Porost},
        {"NavrhniKubikyTVTabulVynechModre",
         [](TLHCPrezCele &v) { tendingBySpecies(v, *storeyAlways(v), TendingVariant::SkipTyped); }, Rozsah::Porost},
        {"NavrhniTO", &proposeRegeneration, Rozsah::Porost},
        {"NavrhniTOJenDlePROC_HS", &proposeRegenerationWithPercent, Rozsah::Porost},
        {"NavrhniZalesneni", &proposeAfforestation, Rozsah::Porost},
        {"NavrhniZasahDlePHS", &proposeByPlan, Rozsah::Porost},
        {"VypoctiHospSoub", &computeManagementSet, Rozsah::Porost},
        {"VypoctiHOSP_ZP", &computeManagementWay, Rozsah::Porost},
        {"VypoctiObmytiObnDobu", &computeRotation, Rozsah::Porost},
        {"VypoctiZasoby", &computeStocksOfCurrent, Rozsah::Porost},
        {"Zasoba_z_TL_ST", &stockFromThicknessClasses, Rozsah::Porost},
        {"VypoctiVsechnyZasobyvEtazi", &computeAllStocks, Rozsah::Porost},
        {"VypoctiZastoupeni", &computeShares, Rozsah::Porost},
        {"VypoctiParcialniPlochy", &computePartialAreas, Rozsah::Porost},
        {"VypoctiZakmeneni", &computeStocking, Rozsah::Porost},
        {"vypoctiDR_TOPoTBH", &regenerationVolumesByArea, Rozsah::Porost},
        {"VypoctiBonA", &computeSiteIndex, Rozsah::Porost},
        {"SpoctiZAL_P", &afforestationAreaOfRow, Rozsah::Porost},
        {"SpoctiPLT_PSK", &prevailingTypeOfGroup, Rozsah::Porost},
        {"SpoctiPLT_BZL", &prevailingTypeOfBareLand, Rozsah::Porost},
        {"SpoctiCIL_HS_PSK", &targetSetOfGroup, Rozsah::Porost},
        {"DopoctiTV", &recomputeTending, Rozsah::Porost},
        {"DopoctiDRTV_Proc", &tendingFromPerHectare, Rozsah::Porost},
        {"DopoctiTVHa_Proc", &tendingFromTotal, Rozsah::Porost},
        {"DopoctiPoDR_ZAS_CEL", &shareFromTypedStock<0>, Rozsah::Porost},
        {"DopoctiPoDR_ZAS_HA", &shareFromTypedStock<1>, Rozsah::Porost},
        {"DopoctiPoPOCET_KMENU", &shareFromTypedStock<2>, Rozsah::Porost},
        {"DopoctiPoVYCETNI_ZAKLADNA", &shareFromTypedStock<3>, Rozsah::Porost},
        {"DopoctiZAL_DR_P", &afforestationShareOfRow, Rozsah::Porost},
    };
}

const std::vector<Prikaz> &flatview::VsechnyPrikazy()
{
    // Built once at first use and constant afterwards. The published properties refer to commands
    // by their position here, so the order must not change during the run.
    static const std::vector<Prikaz> all = [] {
        std::vector<Prikaz> out = PrikazyNavrhu();
        for (const Prikaz &c : PrikazyOprav())
            out.push_back(c);
        return out;
    }();
    return all;
}

void flatview::SpustPrikaz(TLHCPrezCele &view, const Prikaz &command)
{
    // The command runs by reference inside this call, so the lambda's captures stay valid as long
    // as they are needed.
    underJournal(view, QString::fromLatin1(command.nazev), command.rozsah, [&] { command.provest(view); });
}

// ------------------------------------------------------------ the view's side

// The names of the unit's rule for the required reinforcing species, as
// scripts and model files write them.
[[maybe_unused]] inline const EnumInfo &enumInfoOf(TZpusobVyplneniPovinnehoMZD)
{
    static const EnumInfo info =
        EnumInfo::fromDeclaration("TZpusobVyplneniPovinnehoMZD", "normalne, dleBordimy, dleTramveky2011");
    return info;
}

namespace {

// At most this many commands are published; the table above and the
// corrections stay below it.
constexpr size_t kMostCommands = 192;

// The element of a set made current before the walk goes below it; the
// test runs where a level ends.
template <typename Test> void walkCompartment(TOddeleni &compartment, Test test)
{
    // A null set simply gives no turns. Elements are made current on the way down and the former
    // ones are not put back.
    const auto eachOf = [](TLesniMnozina *set, auto below) {
        for (TElement *e : rowsOf(set)) {
            set->SetAktualniPrvek(e);
            below(e);
        }
    };
    // Where a level is missing or empty the test runs once for the element above it. A storey with
    // two species, one with three damages and one with none, gets four tests.
    const auto leafOr = [&](TLesniMnozina *set, auto below) {
        if (!set || set->GetCount() == 0)
            test();
        else
            eachOf(set, below);
    };
    // Sub-compartments and stands use eachOf, not leafOr, so a compartment without stands runs no
    // test at all.
    eachOf(compartment.ExistujiciDilecMN(), [&](TElement *d) {
        eachOf(static_cast<TDilec *>(d)->ExistujiciPorostMN(), [&](TElement *p) {
            auto *stand = static_cast<TPorost *>(p);
            leafOr(stand->ExistujiciPorostniSkupinaMN(), [&](TElement *g) {
                leafOr(static_cast<TPorostniSkupina *>(g)->ExistujiciEtazMN(), [&](TElement *s) {
                    leafOr(static_cast<TEtaz *>(s)->ExistujiciDrevinaMN(), [&](TElement *r) {
                        leafOr(static_cast<TDrevina *>(r)->ExistujiciPoskozeniMN(), [&](TElement *) { test(); });
                    });
                });
            });
            // These rows hang directly on the stand and are tested in addition to the group
            // branch, which has run its own test even for a stand without groups.
            for (TLesniMnozina *rows : {static_cast<TLesniMnozina *>(stand->ExistujiciBezlesiMN()),
                                        static_cast<TLesniMnozina *>(stand->ExistujiciJinyPozemekMN()),
                                        static_cast<TLesniMnozina *>(stand->ExistujiciOstatniMN())})
                eachOf(rows, [&](TElement *) { test(); });
        });
    });
}

} // namespace

// One setter per table position, so that each command can be published as a property. The written
// value is ignored: writing False runs the command as well.
template <int I> void TLHCPrezCele::prikaz(bool)
{
    flatview::SpustPrikaz(*this, flatview::VsechnyPrikazy()[size_t(I)]);
}

// The number of commands is known only at run time, while template arguments must be constants, so
// a setter is instantiated for every position up to the limit.
template <size_t... I>
void TLHCPrezCele::declareCommandRange(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>)
{
    // Positions past the end of the table are passed over, so the setters that are published have
    // a command behind them.
    const std::vector<Prikaz> &all = flatview::VsechnyPrikazy();
    ((I < all.size() ? (void)t.writeOnly(all[I].nazev, &Self::prikaz<int(I)>) : (void)0), ...);
}

void TLHCPrezCele::declareCommands(PropertyTable<TLHCPrezCele> &t)
{
    // Checked in debug builds alone; elsewhere commands beyond the limit would go unpublished
    // without a word. Raise kMostCommands before the table outgrows it.
    Q_ASSERT(flatview::VsechnyPrikazy().size() <= kMostCommands);
    declareCommandRange(t, std::make_index_sequence<kMostCommands>());
    t.writeOnly("ZpusobVyplneniPovinnehoMZD", &Self::SetZpusobVyplneniPovinnehoMZD);
    // Scripts call these by name with their arguments:
    // pohled.ZmenHodnotyPodlePodminek('VEK > 100', 'HS', '21').
    PublishMethod<Self>("TLHCPrezCele", "ZmenHodnotyPodlePodminek", &Self::ZmenHodnotyPodlePodminek);
    // The same name is also in the command table, so scripts can either write it as a property or
    // call it as a method.
    PublishMethod<Self>("TLHCPrezCele", "NavrhniTOJenDlePROC_HS", &Self::NavrhniTOJenDlePROC_HS);
}

// Sets one property to a given text wherever the condition holds in the current compartment.
// Without a unit or a compartment nothing happens, and the condition is not even compiled.
void TLHCPrezCele::ZmenHodnotyPodlePodminek(const QString &PodminHS, const QString &JmenoProperty,
                                           const QString &AStringProperty)
{
    TOddeleni *compartment = LHCpc ? LHCpc->Oddeleni() : nullptr;
    if (!compartment)
        return;
    // Compiled before the journal starts, so a faulty text raises the condition language's own
    // error while the data are still untouched.
    TCondition *condition = conditionOfText(PodminHS);
    underJournal(*this, QStringLiteral("ZmenHodnotyPodlePodminek"), Rozsah::Oddeleni, [&] {
        walkCompartment(*compartment, [&] {
            // Condition and write both go through the view, so they concern the elements the walk
            // has just made current. The test runs at the lowest level: a storey value may be
            // written once per species, and later tests already see earlier writes.
            if (IsConditionTrue(this, condition))
                SetPropertyTextByName(this, JmenoProperty, AStringProperty);
        });
    });
}

void TLHCPrezCele::NavrhniTOJenDlePROC_HS()
{
    // Opens its own journal because a call as a method does not pass through SpustPrikaz.
    underJournal(*this, QStringLiteral("NavrhniTOJenDlePROC_HS"), Rozsah::Porost,
                 [&] { proposeRegenerationWithPercent(*this); });
}

void TLHCPrezCele::SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD way)
{
    // Without a unit the value is dropped silently, as the view has no place of its own for it.
    if (LHCpc)
        LHCpc->SetZpusobVyplneniPovinnehoMZD(way);
}

} // namespace pluvo
