#pragma once

// What the storey lists share: the walk over a compartment's storeys with
// the elements that designate them, the designation key, a row that is
// always new (a storey never merges with another, even of an equal key),
// and the designation of a storey row.

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <QSet>

namespace pluvo {

// A storey with the compartment, sub-compartment, stand and stand group
// above it.
struct EtazSOznacenim {
    TOddeleni &odd;
    TDilec &dil;
    TPorost &por;
    TPorostniSkupina &psk;
    TEtaz &etaz;

    // The compartment padded on the left with "-" to three characters, then
    // the sub-compartment, stand, stand group and storey as they are.
    QString klic() const
    {
        return forest::PadLeft(QString::number(odd.ODD()), 3, QLatin1Char('-')) + dil.DIL() + por.POR() +
               psk.PSK() + etaz.ETAZ();
    }
    // How many storeys the stand group holds.
    int pocetEtaziSkupiny() const
    {
        const TEtazMN *etaze = psk.ExistujiciEtazMN();
        return etaze ? etaze->GetCount() : 0;
    }
};

// Every storey of the compartment in set order.
template <typename Fn> void ProKazdouEtazSeznamu(TOddeleni &odd, Fn &&fn)
{
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            fn(EtazSOznacenim{odd, dil, por, psk, etaz});
        });
    });
}

// A new row at the end of the set, named by the set's prefix, a blank and
// the key, whatever rows of that name the set holds.
template <typename R> R *NovyRadekSeznamu(TStatistickaMnozina &set, const QString &key)
{
    set.SetNovyPrvekVzdy(set.PredponaName() + QLatin1Char(' ') + key);
    return static_cast<R *>(set.GetAktualniPrvekKdyzJe());
}

// The designation of a storey row, with the group's area and the storey's
// reduced area.
inline void NastavOznaceniEtaze(TSeznEtazi &row, const EtazSOznacenim &e)
{
    row.NOdd = e.odd.ODD();
    row.NDil = e.dil.DIL();
    row.NPor = e.por.POR();
    row.NPSK = e.psk.PSK();
    row.NEtaz = e.etaz.ETAZ();
    row.NPSK_P = e.psk.Plocha();
    row.NEtaz_PS1 = e.etaz.FETAZ_PS;
}

// The designation fields that open the tables of the storey lists: ODD
// Integer, DIL String 1, POR String 1, PSK String 15, ETAZ String 4.
inline QList<bde::FieldDef> PoleOznaceniEtaze()
{
    using bde::FieldType;
    return {{QStringLiteral("ODD"), FieldType::Integer},
            {QStringLiteral("DIL"), FieldType::String, 1},
            {QStringLiteral("POR"), FieldType::String, 1},
            {QStringLiteral("PSK"), FieldType::String, 15},
            {QStringLiteral("ETAZ"), FieldType::String, 4}};
}

inline bde::Row ZaznamOznaceniEtaze(const TSeznEtazi &r)
{
    return {r.NOdd, r.NDil, r.NPor, r.NPSK, r.NEtaz};
}

// Texts longer than their field are cut to it: a table engine refuses a
// record with a longer text, and one such value would cost the whole
// table. The protocol names each cut once.
inline bde::Row ZkratTextyNaPole(bde::Row row, const QList<bde::FieldDef> &pole, const QString &tabulka)
{
    for (qsizetype i = 0; i < row.size() && i < pole.size(); ++i) {
        const bde::FieldDef &f = pole[i];
        if (f.type != bde::FieldType::String || row[i].typeId() != QMetaType::QString)
            continue;
        const QString text = row[i].toString();
        if (text.size() <= f.size)
            continue;
        ProtokolJednou(QStringLiteral("Tabulka ") + tabulka + QStringLiteral(": text \"") + text +
                       QStringLiteral("\" pole ") + f.name + QStringLiteral(" se zkrátí na ") +
                       QString::number(f.size) + QStringLiteral(" znaků."));
        row[i] = text.left(f.size);
    }
    return row;
}

// The designation as the key of a table record, its parts kept apart.
inline QString KlicOznaceniEtaze(const TSeznEtazi &r)
{
    return QString::number(r.NOdd) + QLatin1Char('|') + r.NDil + QLatin1Char('|') + r.NPor + QLatin1Char('|') +
           r.NPSK + QLatin1Char('|') + r.NEtaz;
}

// The primary key of a Paradox table takes a key once. A list whose key
// has no row number could meet one twice only for storeys of one
// designation (damaged data): the second record is left out of the table
// with a protocol line instead of failing the whole table.
class JedinecneKlice {
public:
    void zacni() { m_klice.clear(); }
    bool prijmi(const QString &tabulka, const QString &klic)
    {
        if (!m_klice.contains(klic)) {
            m_klice.insert(klic);
            return true;
        }
        ProtokolRadek(QStringLiteral("Tabulka ") + tabulka + QStringLiteral(": etáž ") + klic +
                      QStringLiteral(" se opakuje, do tabulky se zapíše jen jednou."));
        return false;
    }

private:
    QSet<QString> m_klice;
};

} // namespace pluvo
