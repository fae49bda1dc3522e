/*
 * Builds the rows of sets that list one row for each storey. The walk hands out a storey together
 * with its owners; from these come the key that names a new row and the designation fields that
 * fill it. Cutting the texts is a separate step on finished records, and its count is reported
 * once for a table.
 */
#include "forest/reports/statistics/RadkyEtazi.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

namespace pluvo {

void proKazdouEtazSVlastniky(TOddeleni &odd, const std::function<void(const EtazSVlastniky &)> &visit)
{
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            visit(EtazSVlastniky{odd, dil, por, psk, etaz});
        });
    });
}

QString klicEtaze(const EtazSVlastniky &e)
{
    // Compartment 7 gives "--7", so keys of numbers up to three digits keep the same width.
    return forest::PadLeft(QString::number(e.odd.ODD()), 3, QLatin1Char('-')) + e.dil.DIL() + e.por.POR() +
           e.psk.PSK() + e.etaz.ETAZ();
}

TElement *novyRadekVzdy(TStatistickaMnozina &set, const QString &key)
{
    TElement *row = set.ElementClass()->create();
    row->SetName(set.PredponaName() + QLatin1Char(' ') + key);
    set.AddElement(row);
    set.SetAktualniPrvek(row);
    return row;
}

void nastavOznaceni(TSeznEtazi &row, const EtazSVlastniky &e)
{
    row.NOdd = e.odd.ODD();
    row.NDil = e.dil.DIL();
    row.NPor = e.por.POR();
    row.NPSK = e.psk.PSK();
    row.NEtaz = e.etaz.ETAZ();
}

int orizniTextyNaPole(bde::Row &zaznam, const QList<bde::FieldDef> &pole)
{
    int oriznuto = 0;
    for (qsizetype i = 0; i < zaznam.size() && i < pole.size(); ++i) {
        const bde::FieldDef &f = pole[i];
        // A field without a positive size sets no limit, and values other than texts are left as
        // they are.
        if (f.type != bde::FieldType::String || f.size <= 0 || zaznam[i].typeId() != QMetaType::QString)
            continue;
        const QString text = zaznam[i].toString();
        if (text.size() > f.size) {
            zaznam[i] = text.left(f.size);
            ++oriznuto;
        }
    }
    return oriznuto;
}

void OrezTextuTabulky::protokoluj(const PopisTabulky &popis, const std::vector<TElement *> &radky,
                                  const std::function<std::vector<bde::Row>(TElement &)> &zaznamy)
{
    int oriznuto = 0;
    // While this is set, `orizni` passes records through uncut. Otherwise records that go through
    // it would arrive already shortened and the count would be 0.
    m_pocitani = true;
    for (TElement *row : radky)
        for (bde::Row &z : zaznamy(*row))
            oriznuto += orizniTextyNaPole(z, popis.pole);
    m_pocitani = false;
    if (oriznuto > 0)
        ProtokolRadek(QStringLiteral("Tabulka ") + popis.stitek + QStringLiteral(": ") + QString::number(oriznuto) +
                      (oriznuto == 1 ? QStringLiteral(" text delší než jeho pole byl zkrácen.")
                                     : QStringLiteral(" textů delších než jejich pole bylo zkráceno.")));
}

} // namespace pluvo
