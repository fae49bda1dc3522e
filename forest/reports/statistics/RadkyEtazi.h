#pragma once

// What the sets listing storeys one row each share: the storey walk with
// every owner at hand, rows appended under the storey's key without a
// lookup (a storey gives one row, never merged), the designation of a row,
// and the texts of a record cut to their fields with one protocol line per
// table.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <functional>
#include <vector>

namespace pluvo {

class TDilec;
class TPorost;
class TPorostniSkupina;
class TEtaz;

// A storey with its owners.
struct EtazSVlastniky {
    TOddeleni &odd;
    TDilec &dil;
    TPorost &por;
    TPorostniSkupina &psk;
    TEtaz &etaz;
};

// Every storey of a compartment in set order, with its owners.
void proKazdouEtazSVlastniky(TOddeleni &odd, const std::function<void(const EtazSVlastniky &)> &visit);

// The storey's designation key: the compartment padded to 3 with "-", then
// sub-compartment, stand, stand group and storey.
QString klicEtaze(const EtazSVlastniky &e);

// A new row of the set's class named prefix + blank + key, appended and
// made current; never looked up.
TElement *novyRadekVzdy(TStatistickaMnozina &set, const QString &key);
template <typename R> R *novyRadekVzdyTypu(TStatistickaMnozina &set, const QString &key)
{
    return static_cast<R *>(novyRadekVzdy(set, key));
}

// Fills the designation fields of a storey row.
void nastavOznaceni(TSeznEtazi &row, const EtazSVlastniky &e);

// Cuts every text of the record longer than its field to the field's
// width; answers how many were cut.
int orizniTextyNaPole(bde::Row &zaznam, const QList<bde::FieldDef> &pole);

// The texts of one table's records cut to their fields: a set's records
// pass through `orizni`; before they are written, `protokoluj` counts what
// the records of the set's rows would have cut (asking for them uncut) and
// names it in one protocol line for the table (nothing when none is too
// long).
class OrezTextuTabulky {
public:
    bde::Row orizni(bde::Row zaznam, const QList<bde::FieldDef> &pole) const
    {
        if (!m_pocitani)
            orizniTextyNaPole(zaznam, pole);
        return zaznam;
    }
    void protokoluj(const PopisTabulky &popis, const std::vector<TElement *> &radky,
                    const std::function<std::vector<bde::Row>(TElement &)> &zaznamy);

private:
    bool m_pocitani = false;
};

} // namespace pluvo
