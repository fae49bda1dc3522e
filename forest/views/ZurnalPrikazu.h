#pragma once

// What a command of the flat view changed, kept so that a command failing
// half-way leaves the plan as it was: before the command runs, the journal
// records the part of the current chain the command may touch (values,
// colours, edit marks, names and the rows of every set), and when the
// command raises, everything recorded is put back, rows the command added
// are freed and rows it removed come back where they were.
//
// The record is taken of whole elements, not of single writes, because the
// commands run the model's own computations, which write their fields
// directly. Only values that differ are written back, top-down, so a
// setter's side effects on the rows below are overwritten by their own
// recorded values afterwards.

#include "forest/model/sets/UlozeneHodnoty.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/WeakRef.h"

#include <QString>

#include <vector>

namespace pluvo {

class TElement;
class TLesniMnozina;
class TObecnyLesniPrvek;

class ZurnalPrikazu {
public:
    ZurnalPrikazu() = default;
    ZurnalPrikazu(const ZurnalPrikazu &) = delete;
    ZurnalPrikazu &operator=(const ZurnalPrikazu &) = delete;

    // The element's own values, colours, marks and name, and the rows of
    // its sets with their current rows; the rows themselves are recorded
    // only when `deep` (then everything below them too).
    void zaznamenej(TObecnyLesniPrvek &element, bool deep);
    // The rows of one set and its current row (the set's members are not
    // recorded themselves).
    void zaznamenejMnozinu(TLesniMnozina &set);

    // Everything recorded back as it was; rows added since are freed.
    void vratZpet();

    int pocetPrvku() const { return int(m_prvky.size()); }

private:
    struct Hodnota {
        const PropInfo *info;
        PropValue value;
    };
    struct ZaznamPrvku {
        WeakRef<TObecnyLesniPrvek> prvek;
        QString jmeno;
        bool editovan = false;
        bool meloBarvy = false;
        std::vector<qint32> barvy;
        std::vector<Hodnota> hodnoty;
    };
    struct ZaznamMnoziny {
        WeakRef<TLesniMnozina> mnozina;
        std::vector<WeakRef<TElement>> radky;
        WeakRef<TElement> aktualni;
    };

    void zaznamenejHodnoty(TObecnyLesniPrvek &element);
    void vratHodnoty(ZaznamPrvku &record);
    void vratRadky(ZaznamMnoziny &record, const std::vector<const TElement *> &recorded);

    std::vector<ZaznamPrvku> m_prvky;
    std::vector<ZaznamMnoziny> m_mnoziny;
};

} // namespace pluvo
