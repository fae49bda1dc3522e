/*
 * Copies the stored values of elements and the row order of sets, and puts both back on request.
 * Recording goes from an element through its child sets and, when deep, into their rows, so both
 * lists run from the top of the plan down. vratZpet restores in a fixed order: rows, then sets
 * that appeared since the recording, then values, then current rows. The records hold weak
 * references, so an element freed in the meantime is skipped.
 */
#include "forest/views/ZurnalPrikazu.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/model/sets/UlozeneHodnoty.h"
#include "platform/core/elements/StoredValues.h"

#include <algorithm>
#include <unordered_set>

namespace pluvo {

namespace {

// A set of plan rows among an element's children (the colour list is kept
// apart: its entries are values of the element itself).
TLesniMnozina *rowSetOf(TElement *child)
{
    auto *set = dynamic_cast<TLesniMnozina *>(child);
    return set && !set->JeSeznamemBarev() ? set : nullptr;
}

} // namespace

void ZurnalPrikazu::zaznamenejHodnoty(TObecnyLesniPrvek &element)
{
    ZaznamPrvku record;
    record.prvek = &element;
    record.jmeno = element.GetName();
    record.editovan = element.BylEditovan();
    // The flag tells an element without a colour list from one whose list is empty: vratHodnoty
    // frees the list in the first case and rewrites it in the second.
    if (TVlastnostiMN *colours = element.GetVlastnostiMN()) {
        record.meloBarvy = true;
        record.barvy = colours->VsechnyBarvy();
    }
    for (const PropInfo *p : ZaznamenaneVlastnosti(element))
        record.hodnoty.push_back({p, ReadStoredValue(*p, &element)});
    m_prvky.push_back(std::move(record));
}

void ZurnalPrikazu::zaznamenejMnozinu(TLesniMnozina &set)
{
    ZaznamMnoziny record;
    record.mnozina = &set;
    record.radky.reserve(size_t(set.GetCount()));
    for (int i = 0; i < set.GetCount(); ++i)
        record.radky.emplace_back(set.Get(i));
    record.aktualni = set.AktualniPrvek();
    m_mnoziny.push_back(std::move(record));
}

// An element is recorded before the rows below it, and vratZpet relies on this order when it
// writes the values back.
void ZurnalPrikazu::zaznamenej(TObecnyLesniPrvek &element, bool deep)
{
    zaznamenejHodnoty(element);
    // The children are copied first: recording a set may make its rows.
    const std::vector<TElement *> children = element.Children();
    for (TElement *child : children) {
        TLesniMnozina *set = rowSetOf(child);
        if (!set)
            continue;
        zaznamenejMnozinu(*set);
        if (!deep)
            continue;
        // A row of another class stays in the set's record, but no values are kept for it.
        for (int i = 0; i < set->GetCount(); ++i)
            if (auto *row = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                zaznamenej(*row, true);
    }
}

// Takes strangers out first, then puts the recorded rows at their indices. With A B C recorded and
// B X C found, X leaves, A goes in at 0, and B and C then already stand right. The list in
// recorded must be sorted for the binary search.
void ZurnalPrikazu::vratRadky(ZaznamMnoziny &record, const std::vector<const TElement *> &recorded)
{
    TLesniMnozina *set = record.mnozina.get();
    if (!set)
        return;
    std::vector<TElement *> wanted;
    for (const WeakRef<TElement> &row : record.radky)
        if (TElement *e = row.get())
            wanted.push_back(e);
    // Rows that were not there: a row recorded elsewhere leaves for its own
    // set, a row the command made is freed.
    for (int i = set->GetCount() - 1; i >= 0; --i) {
        // Counting down keeps the indices still to be visited valid after a removal.
        TElement *row = set->Get(i);
        if (std::find(wanted.begin(), wanted.end(), row) != wanted.end())
            continue;
        set->RemoveElementIndex(i);
        if (!std::binary_search(recorded.begin(), recorded.end(), static_cast<const TElement *>(row)))
            delete row;
    }
    // The recorded rows in their order.
    for (int i = 0; i < int(wanted.size()); ++i) {
        TElement *row = wanted[size_t(i)];
        if (i < set->GetCount() && set->Get(i) == row)
            continue;
        // The row is taken out of its present place first, here or in another recorded set, so
        // that the insertion does not list it twice.
        if (set->IndexOf(row) >= 0)
            set->RemoveElement(row);
        else
            for (ZaznamMnoziny &other : m_mnoziny)
                if (TLesniMnozina *o = other.mnozina.get(); o && o != set && o->IndexOf(row) >= 0)
                    o->RemoveElement(row);
        set->InsertElement(i, row);
    }
}

void ZurnalPrikazu::vratHodnoty(ZaznamPrvku &record)
{
    TObecnyLesniPrvek *element = record.prvek.get();
    if (!element)
        return;
    for (const Hodnota &h : record.hodnoty)
        if (!StejnaHodnota(*h.info, ReadStoredValue(*h.info, element), h.value))
            WriteStoredValue(*h.info, element, h.value);
    if (element->GetName() != record.jmeno)
        element->SetName(record.jmeno);
    // A list that existed gets its recorded colours back; one that came into being after the
    // recording is freed.
    TVlastnostiMN *colours = element->GetVlastnostiMN();
    if (record.meloBarvy && colours)
        colours->NastavVsechnyBarvy(record.barvy);
    else if (!record.meloBarvy && colours)
        element->FreeElement(colours);
    // Set last, so the recorded mark stands whatever the writes above did to it.
    element->SetBylEditovan(record.editovan);
}

void ZurnalPrikazu::vratZpet()
{
    std::vector<const TElement *> recorded;
    recorded.reserve(m_prvky.size());
    for (const ZaznamPrvku &p : m_prvky)
        if (const TElement *e = p.prvek.get())
            recorded.push_back(e);
    // vratRadky searches this list by halving, which needs it sorted by address.
    std::sort(recorded.begin(), recorded.end());
    // Rows go back before any values, so that the values are written to elements already in their
    // places.
    for (ZaznamMnoziny &set : m_mnoziny)
        vratRadky(set, recorded);
    // Sets a recorded element made while the command ran hold only rows the
    // command added.
    std::unordered_set<const TElement *> knownSets;
    // A set freed since gives a null here, which does no harm, as the loop below tests for null
    // before it looks a set up.
    for (const ZaznamMnoziny &set : m_mnoziny)
        knownSets.insert(set.mnozina.get());
    for (ZaznamPrvku &record : m_prvky) {
        TObecnyLesniPrvek *element = record.prvek.get();
        if (!element)
            continue;
        const std::vector<TElement *> children = element->Children();
        for (TElement *child : children)
            if (TLesniMnozina *set = rowSetOf(child); set && !knownSets.count(set))
                for (int i = set->GetCount() - 1; i >= 0; --i)
                    set->FreeElementIndex(i);
    }
    for (ZaznamPrvku &record : m_prvky)
        vratHodnoty(record);
    // Current rows come last, since the row moves and setters above may shift them. A recorded row
    // that no longer exists passes null.
    for (ZaznamMnoziny &set : m_mnoziny)
        if (TLesniMnozina *s = set.mnozina.get())
            s->SetAktualniPrvek(set.aktualni.get());
    // With both lists empty, a second call changes nothing.
    m_prvky.clear();
    m_mnoziny.clear();
}

} // namespace pluvo
