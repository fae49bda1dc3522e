#pragma once

// The link of a unit to the owners' returns table ("navrat.DBF"): the table
// opened on its index "NavVlast", and the column maps of the plan's
// phs.ini for the returns table and for the owners' code list.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "platform/core/elements/ChildField.h"

#include <memory>

namespace bde {
class Table;
}

namespace pluvo {

class TLesniStringListElement;

class TPripojeniMajitele : public TObecnyLesniPrvek {
    PLUVO_CLASS(TPripojeniMajitele, TObecnyLesniPrvek)
public:
    TPripojeniMajitele();
    ~TPripojeniMajitele() override;

    // The returns table ("Tb_Navrat"); none before a table was chosen.
    bde::Table *Navraty() const { return m_navraty.get(); }
    void SetNavraty(std::unique_ptr<bde::Table> table);
    QString NavratyCesta() const;
    TLesniStringListElement *PredpisPripojeniKolonekNavratu() const { return m_navratu.get(); }
    void SetPredpisPripojeniKolonekNavratu(TLesniStringListElement *list) { m_navratu.replace(*this, list); }
    TLesniStringListElement *PredpisPripojeniKolonekCiselnikuMajitele() const { return m_ciselniku.get(); }
    void SetPredpisPripojeniKolonekCiselnikuMajitele(TLesniStringListElement *list)
    {
        m_ciselniku.replace(*this, list);
    }

private:
    std::unique_ptr<bde::Table> m_navraty;
    ChildField<TLesniStringListElement> m_navratu;
    ChildField<TLesniStringListElement> m_ciselniku;
};

} // namespace pluvo
