/*
 * Merges stand groups, inserts the stand "-" among its siblings and appends old description texts
 * to stands. Merging and inserting work directly on the live sets inside undoneOnError: the steps
 * that take changes back collect in an UndoLog, and an exception runs them backwards before it
 * goes on. A merge passes from SlucSkupinyDleSeznamu, which finds the stand and its target group,
 * through mergeIntoTarget, which reads the list, to moveLogged, which moves one storey. The order
 * matters throughout, since a logged index fits a set only once all later changes are taken back.
 * Appending the description texts uses no log.
 */
#include "forest/model/computations/SlouceniSkupin.h"

#include "forest/codelists/DotazF1.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/elements/PluvoErrors.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace pluvo {

namespace {

constexpr const char *kSlouceniSkupinUnit = "SlouceniSkupin";

// What a restructuring changed so far, each change with the step that
// takes it back; on an error the steps run in reverse and the error goes
// on to the caller.
class UndoLog {
public:
    void add(std::function<void()> undo) { m_steps.push_back(std::move(undo)); }
    void rollBack()
    {
        // Newest first, because a logged index is right only for the state straight after its
        // change. Storeys A and B moved as B from index 1, then A from index 0, return as A to 0
        // and B to 1.
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
            (*it)();
        // Cleared so that a second call cannot take the same changes back twice.
        m_steps.clear();
    }

private:
    // The steps hold references to sets and raw pointers to elements, so both must outlive the
    // log.
    std::vector<std::function<void()>> m_steps;
};

// Without an error the logged steps stay unrun and vanish with the log. The error is rethrown with
// a bare throw, which keeps its type for the caller.
template <typename Change> void undoneOnError(UndoLog &log, Change &&change)
{
    try {
        change();
    } catch (...) {
        log.rollBack();
        throw;
    }
}

// Moves an element to another set at the end, logging the way back to
// its place.
void moveLogged(UndoLog &log, TLesniMnozina &from, TLesniMnozina &to, TElement *element)
{
    // Read before the removal, since afterwards the element has no place in the set.
    const int index = from.IndexOf(element);
    from.RemoveElement(element);
    // Logged before the element is offered to the other set, so that a refusal below still finds
    // the way back.
    log.add([&from, index, element] { from.InsertElement(index, element); });
    to.AddElement(element);
    // A set that refuses the element says so and keeps it out: the move
    // failed and everything before it goes back.
    if (!to.PrvekJeVMnozine(element))
        throw EPluvoError(QStringLiteral("Prvek \"") + element->GetName() + QStringLiteral("\" nelze přesunout do \"") +
                          to.GetName() + QStringLiteral("\"."));
    log.add([&to, element] { to.RemoveElement(element); });
}

// Null both for a stand without a set of groups and for a designation the set does not hold. The
// callers pass designations already normalized.
TPorostniSkupina *groupNamed(TPorost &stand, const QString &designation)
{
    TPorostniSkupinaMN *groups = stand.ExistujiciPorostniSkupinaMN();
    return groups ? ElementAs<TPorostniSkupina>(groups->prvekDleJmena(designation)) : nullptr;
}

// Merges the listed groups of one stand into its target group. The
// storeys move first, each move logged; only when all have moved are the
// emptied groups deleted and the target renamed, steps that cannot fail.
void mergeIntoTarget(UndoLog &log, TPorost &stand, TPorostniSkupina &target, QString rest)
{
    TPorostniSkupinaMN &groups = *stand.ExistujiciPorostniSkupinaMN();
    // Collected rather than deleted at once, because a deletion has no step in the log: a later
    // storey that fails to move must still find its old group in place. The list also shows which
    // groups were already handled.
    std::vector<TPorostniSkupina *> emptied;
    while (rest.contains(QLatin1Char('/'))) {
        // Dropping the text up to the first slash skips the target at the start. "1a/2/3" becomes
        // "2/3" and yields "2", then "3", where the appended slash gives the last designation an
        // end as well.
        rest = forest::TextAfterFirst(rest, QStringLiteral("/"));
        const QString next =
            forest::NormalizeCodeDropZero(forest::TextBeforeFirstChar(rest + QLatin1Char('/'), QLatin1Char('/')));
        TPorostniSkupina *source = groupNamed(stand, next);
        // The target is never merged into itself, nor a group twice.
        if (!source || source == &target || std::find(emptied.begin(), emptied.end(), source) != emptied.end())
            continue;
        // A copy of the pointers, so the moves can change the set while the loop runs. The last
        // storey goes first, hence a source's storeys join the target in reverse order.
        const std::vector<TEtaz *> storeys = ChildrenOf<TEtaz>(source->ExistujiciEtazMN());
        for (auto it = storeys.rbegin(); it != storeys.rend(); ++it)
            moveLogged(log, *source->EtazMN(), *target.EtazMN(), *it);
        emptied.push_back(source);
    }
    for (TPorostniSkupina *group : emptied)
        stand.PresunDoSmazPorostniSkupinu(group);
    groups.SetAktualniPrvek(&target);
    // Computed after the moves, so the designation covers the storeys that joined. The name below
    // reads FPSK and therefore comes after this line.
    target.SetPSKnatvrdo(target.PSKzEtazi3());
    target.SetName(QStringLiteral("SKUP ") + target.FPSK);
}

} // namespace

// ------------------------------------------------------------ old-plan records

PLUVO_DEFINE_CLASS(TOwPopisText, TOwnerEntity, kSlouceniSkupinUnit)

void TOwPopisText::declareProperties(PropertyTable<TOwPopisText> &t)
{
    t.readOnly("ODD", &Self::ODD);
    t.readOnly("PORDIL", &Self::PORDIL);
}

int TOwPopisText::ODD() const
{
    // mid counts from 0, so offset 8 is the 9th character. On a header that ends earlier it gives
    // an empty string, not an error.
    return forest::DigitsToInt(SPopis[0].mid(8, 3));
}

QString TOwPopisText::PORDIL() const
{
    return SPopis[0].mid(11, 1);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOwPopisTextMN, TLesniMnozina, kSlouceniSkupinUnit)
TOwPopisTextMN::TOwPopisTextMN() : TypedSet("PopTx") {}

// A record is matched by compartment number and sub-compartment letter alone, so every stand of
// the sub-compartment receives the same text, that of the first matching record. Each further
// record only adds a protocol line per stand: three records give two lines. The text is appended
// to what FPOR_TEXT already holds.
void TOddeleni::doplnTLHPopisyPorostu(const TOwPopisTextMN &records)
{
    static const char *const labels[9] = {nullptr,
                                          "Popis porostu: ",
                                          "                      ",
                                          "                      ",
                                          "Zdravotní stav: ",
                                          "Plán hosp.opatření: ",
                                          "                      ",
                                          "Perspektivní záměr: ",
                                          "                      "};
    const std::vector<TOwPopisText *> all = ChildrenOf<TOwPopisText>(const_cast<TOwPopisTextMN *>(&records));
    for (TDilec *sub : ChildrenOf<TDilec>(ExistujiciDilecMN())) {
        std::vector<const TOwPopisText *> mine;
        for (const TOwPopisText *record : all)
            if (record->ODD() == FODD && record->PORDIL() == sub->FDIL)
                mine.push_back(record);
        for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN())) {
            for (size_t i = 1; i < mine.size(); ++i)
                ProtokolRadek(QStringLiteral("Pro porost ") + stand->CeleOznaceni() +
                              QStringLiteral(" se vyskytuje více textů."));
            if (mine.empty())
                continue;
            for (int line = 1; line <= 8; ++line)
                stand->FPOR_TEXT += QString::fromUtf8(labels[line]) + mine.front()->SPopis[size_t(line)];
        }
    }
}

// ------------------------------------------------------------ merging

void SlucSkupinyDleSeznamu(TDilec &subCompartment, const QString &list)
{
    UndoLog log;
    QString rest = list;
    undoneOnError(log, [&] {
        for (TPorost *stand : ChildrenOf<TPorost>(subCompartment.ExistujiciPorostMN())) {
            if (!rest.contains(QLatin1Char('/')))
                continue;
            const QString targetName =
                forest::NormalizeCodeDropZero(forest::TextBeforeFirstChar(rest, QLatin1Char('/')));
            TPorostniSkupina *target = groupNamed(*stand, targetName);
            if (!target)
                continue;
            stand->ExistujiciPorostniSkupinaMN()->SetAktualniPrvek(target);
            // The list is passed by value, so the copy here stays whole until it is used up below.
            mergeIntoTarget(log, *stand, *target, rest);
            // The list is used up by the first stand that has the target.
            rest = forest::TextAfterFirst(rest, QStringLiteral("/"));
            // Once no slash is left, the check at the top of the loop passes over the remaining
            // stands.
            while (rest.contains(QLatin1Char('/')))
                rest = forest::TextAfterFirst(rest, QStringLiteral("/"));
        }
    });
}

// ------------------------------------------------------------ inserting

bool TPorostMN::VsunPorMinusZaPorostPosunOznaceni(TPorost *previous)
{
    // The stand to insert is recognized by its designation "-". Missing or unsuitable stands end
    // the call with a protocol line and false before anything changes, whereas an error later on
    // leaves as an exception after the roll back.
    auto *moved = ElementAs<TPorost>(PrvekPodleHodnotyProperty(QStringLiteral("POR"), QStringLiteral("-")));
    if (!moved || !previous || moved == previous || !PrvekJeVMnozine(previous)) {
        ProtokolRadek(QStringLiteral("Porost \"-\" nelze vsunout: v dílci chybí porost \"-\" nebo porost, před "
                                     "který se má vsunout."));
        return false;
    }
    UndoLog log;
    undoneOnError(log, [&] {
        const int from = IndexOf(moved);
        RemoveElement(moved);
        log.add([this, from, moved] { InsertElement(from, moved); });
        // Looked up after the removal, which may have shifted it. With "-", a, b and previous b,
        // the index of b falls from 2 to 1, and the result is a, "-", b.
        const int at = IndexOf(previous);
        InsertElement(at, moved);
        log.add([this, moved] { RemoveElement(moved); });

        std::vector<TPorost *> stands = ChildrenOf<TPorost>(this);
        std::vector<QString> before;
        for (TPorost *stand : stands)
            before.push_back(stand->FPOR);
        // Logged before the first designation changes, so an error in the middle of the shift
        // restores all of them.
        log.add([stands, before] {
            for (size_t i = 0; i < stands.size(); ++i)
                stands[i]->SetPOR(before[i]);
        });
        const int last = int(stands.size()) - 1;
        // Each designation moves one stand forward, and "+" frees it before the neighbour takes
        // it. From a, "-", b, c with at = 1 the inserted stand becomes b and the old b becomes c,
        // while the last stand holds "+" until it gets d below.
        for (int b = at + 1; b <= last; ++b) {
            const QString designation = stands[size_t(b)]->FPOR;
            stands[size_t(b)]->SetPOR(QStringLiteral("+"));
            stands[size_t(b - 1)]->SetPOR(designation);
        }
        // The last stand takes the letter after the last designation.
        const QString lastBefore = forest::StripBlanks(before[size_t(last)]);
        // The character "`" comes directly before "a", so an empty last designation leads to "a".
        // Only the first character of the designation counts.
        QChar first = lastBefore.isEmpty() ? QLatin1Char('`') : lastBefore.at(0);
        QChar next(first.unicode() + 1);
        // After h and k the next letters would be i and l. The user decides whether to skip them,
        // which gives j or m instead.
        if (first == QLatin1Char('h') || first == QLatin1Char('k')) {
            TdotazF1 question;
            question.Caption = QStringLiteral("Dotaz na označování porostu.");
            question.Label1 = QStringLiteral("Označení posledního porostu vychází na \"") + next + QStringLiteral("\".");
            question.Label2 = QStringLiteral("Mám toto písmeno přeskočit?");
            question.ShowModal();
            if (question.odpoved)
                next = QChar(next.unicode() + 1);
        }
        stands[size_t(last)]->SetPOR(QString(next));
        SetAktualniPrvek(moved);
        // From the inserted stand on, every designation was reassigned; the stands before it kept
        // theirs.
        for (int i = at; i <= last; ++i)
            stands[size_t(i)]->SetBylEditovan(true);
    });
    return true;
}

} // namespace pluvo
