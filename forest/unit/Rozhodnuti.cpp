/*
 * Publishes decision rows under named properties, builds the text keys they are looked up by, and
 * converts rows of kind "S" to kinds "R", "P" and "O". A script starts the conversion by writing
 * TRUE to a write-only property, either on one row or on the set, which passes the call on to its
 * rows. The joined kind and type form the key by which a row's description is found in the plan's
 * list of decision types.
 */
#include "forest/unit/Rozhodnuti.h"

#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanLists.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

namespace {

constexpr const char *kDecisionsUnit = "Rozhodnuti";

// The number is padded on the left to four characters and the other parts follow unpadded: 12 with
// '-' gives "--12" and then FDIL, FPOR and FPSK. A longer number is not cut.
QString decisionDesignation(int odd, QChar pad, const TRadekRozhodnuti &row)
{
    return QString::number(odd).rightJustified(4, pad) + row.FDIL + row.FPOR + row.FPSK;
}

} // namespace

PLUVO_DEFINE_CLASS(TRadekRozhodnuti, TObecnyLesniPrvek, kDecisionsUnit)

void TRadekRozhodnuti::declareProperties(PropertyTable<TRadekRozhodnuti> &t)
{
    // The type is held before the kind, as the set files store them.
    t.field("ODD", &Self::FODD);
    t.field("DIL", &Self::FDIL);
    t.field("POR", &Self::FPOR);
    t.field("PSK", &Self::FPSK);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.field("CisJedn", &Self::FCisJedn);
    t.field("TypRozh", &Self::FTypRozh);
    t.add("DruhRozh", &Self::DruhRozh, &Self::SetDruhRozh);
    t.readOnly("TypRozh_nazev", &Self::TypRozh_nazev);
    t.field("Vec", &Self::FVec);
    t.field("Zadatel", &Self::FZadatel);
    t.field("Datum_Podani", &Self::FDatum_Podani);
    t.field("Datum_vydani", &Self::FDatum_vydani);
    t.field("Datum_Doruceni", &Self::FDatum_Doruceni);
    t.field("Datum_Odvolani", &Self::FDatum_Odvolani);
    t.field("Datum_Vyrizeni_Odvolani", &Self::FDatum_Vyrizeni_Odvolani);
    t.field("Datum_Pravni_moc", &Self::FDatum_Pravni_moc);
    t.field("Platnost_OD", &Self::FPlatnost_OD);
    t.field("Platnost_DO", &Self::FPlatnost_DO);
    t.field("Poznamka", &Self::FPoznamka);
    t.readOnly("OddDilPorPsk", &Self::OddDilPorPsk);
    t.readOnly("OddDilPorPskMinus", &Self::OddDilPorPskMinus);
    t.readOnly("JedinecnyTyp", &Self::JedinecnyTyp);
    t.writeOnly("kovnertujZRozhodnutiDoDokumentu", &Self::SetKonverzeRadku);
}

void TRadekRozhodnuti::SetKonverzeRadku(bool on)
{
    if (on)
        kovnertujZRozhodnutiDoDokumentu();
}

QString TRadekRozhodnuti::OddDilPorPsk() const
{
    return decisionDesignation(FODD, QLatin1Char(' '), *this);
}

QString TRadekRozhodnuti::OddDilPorPskMinus() const
{
    return decisionDesignation(FODD, QLatin1Char('-'), *this);
}

QString TRadekRozhodnuti::JedinecnyTyp() const
{
    QString type = DruhRozh() + QString::number(FTypRozh);
    return type.remove(QLatin1Char(' '));
}

QString TRadekRozhodnuti::TypRozh_nazev() const
{
    auto *plan = dynamic_cast<TCiselPluvo *>(ciselPluvoProp());
    if (!plan)
        return QStringLiteral("nil");
    TTypRozhodnutiMN *types = plan->TypRozhodnutiMN();
    if (!types)
        return QStringLiteral("nil");
    // The key joins kind and type because the number alone is ambiguous: 13 occurs under both "R"
    // and "P" in the conversion table below.
    return types->jakoPodleCiselniku(QStringLiteral("JedinecnyTyp"), JedinecnyTyp(), QStringLiteral("Popis"));
}

void TRadekRozhodnuti::kovnertujZRozhodnutiDoDokumentu()
{
    // The getter also reports "S" for an empty kind, so such rows are converted too. A converted
    // row has another kind, and a second call leaves it alone.
    if (DruhRozh() != QStringLiteral("S"))
        return;
    // The older numbering of kind "S" mapped onto the kinds of documents.
    static const struct {
        int before;
        const char *kind;
        int after;
    } conversions[] = {{1, "R", 6}, {2, "R", 17}, {3, "R", 13}, {4, "P", 9}, {5, "P", 10}, {6, "P", 13}, {7, "O", 3}};
    for (const auto &c : conversions)
        if (FTypRozh == c.before) {
            FDruhRozh = QString::fromLatin1(c.kind);
            FTypRozh = c.after;
            // Leaving at the first match is essential: type 1 becomes "R" 6, and a continued loop
            // would then match 6 and end at "P" 13. A type outside 1 to 7 never gets here and
            // keeps its kind.
            return;
        }
}

PLUVO_DEFINE_CLASS(TRadekRozhodnutiMN, TLesniMnozina, kDecisionsUnit)

void TRadekRozhodnutiMN::declareProperties(PropertyTable<TRadekRozhodnutiMN> &t)
{
    t.writeOnly("kovnertujZRozhodnutiDoDokumentu", &Self::SetKonverze);
}

TRadekRozhodnutiMN::TRadekRozhodnutiMN() : TypedSet("R_ROZHOD") {}

void TRadekRozhodnutiMN::kovnertujZRozhodnutiDoDokumentu()
{
    for (TElement *e : Children())
        if (auto *row = ElementAs<TRadekRozhodnuti>(e))
            row->kovnertujZRozhodnutiDoDokumentu();
}

void RegisterDecisionClasses()
{
    RegisterElementClasses<TRadekRozhodnuti, TRadekRozhodnutiMN>();
}

} // namespace pluvo
