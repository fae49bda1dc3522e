/*
 * Sums areas by forest manager and by forest office. In each set pripocti walks one compartment,
 * builds a text key from the grouping values, gets the row for it from radekTypu, overwrites the
 * descriptive fields and adds to the areas. What distinguishes the sets is the level they read and
 * the key they build: whole stands for managers, species for genetic classes, areal elements for
 * the other two. popisTabulky and zaznam then give the export its columns and values, which must
 * stay in the same order.
 */
#include "forest/reports/statistics/e_PlochyUradu.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/CodeListAccess.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

namespace pluvo {

namespace {

// Pads the office to ten places, enough for the largest int: 123 becomes "-------123". By
// character code "-" comes before the digits, so for numbers from 0 up the text order equals the
// numeric order.
QString klicUradu(int urad)
{
    return forest::PadLeft(QString::number(urad), 10, QLatin1Char('-'));
}

} // namespace

PLUVO_DEFINE_CLASS(TPlochyOLH, TOwnerEntity, "LesVypoc")
void TPlochyOLH::declareProperties(PropertyTable<TPlochyOLH> &t)
{
    t.field("Kod", &Self::Kod);
    t.field("POPIS", &Self::POPIS);
    t.field("OLH_LIC", &Self::OLH_LIC);
    t.field("OLH", &Self::OLH);
    t.field("OLH_ID", &Self::OLH_ID);
    t.field("OLH_PRAV_TIT", &Self::OLH_PRAV_TIT);
    t.field("PorostniPuda", &Self::PorostniPuda);
    t.field("PlochaPUPFL", &Self::PlochaPUPFL);
}

PLUVO_DEFINE_CLASS(TPlochyORP_FenKlas, TOwnerEntity, "LesVypoc")
void TPlochyORP_FenKlas::declareProperties(PropertyTable<TPlochyORP_FenKlas> &t)
{
    t.field("nORP", &Self::nORP);
    t.field("nORP_Nazev", &Self::nORP_Nazev);
    t.field("nLES_OBL", &Self::nLES_OBL);
    t.field("nLES_OBL_Nazev", &Self::nLES_OBL_Nazev);
    t.field("nDR_ZKR", &Self::nDR_ZKR);
    t.field("nPlochaA", &Self::nPlochaA);
    t.field("nPlochaB", &Self::nPlochaB);
    // Derived from nORP and nLES_OBL on each read, so it is offered for reading only and cannot
    // fall out of step with them.
    t.readOnly("ORP_LES_OBL", &Self::ORP_LES_OBL);
}

// Office 123 and region "16" give "000001230016". The fixed widths let a plain text comparison
// decide by office first and by region second; this holds for offices of up to 8 digits and
// regions of up to 4 characters.
QString TPlochyORP_FenKlas::ORP_LES_OBL() const
{
    return forest::PadLeft(QString::number(nORP), 8, QLatin1Char('0')) +
           forest::PadLeft(nLES_OBL, 4, QLatin1Char('0'));
}

PLUVO_DEFINE_CLASS(TPlochyORP_KatParKod, TOwnerEntity, "LesVypoc")
void TPlochyORP_KatParKod::declareProperties(PropertyTable<TPlochyORP_KatParKod> &t)
{
    t.field("nORP", &Self::nORP);
    t.field("nORP_Nazev", &Self::nORP_Nazev);
    t.field("nPlocha11", &Self::nPlocha11);
    t.field("nPlocha12", &Self::nPlocha12);
    t.field("nPlocha13", &Self::nPlocha13);
    t.field("nPlocha14", &Self::nPlocha14);
    t.field("nPlochaJC", &Self::nPlochaJC);
}

PLUVO_DEFINE_CLASS(TPlochyORP_SK_BzlJpOst, TOwnerEntity, "LesVypoc")
void TPlochyORP_SK_BzlJpOst::declareProperties(PropertyTable<TPlochyORP_SK_BzlJpOst> &t)
{
    t.field("nORP", &Self::nORP);
    t.field("nORP_Nazev", &Self::nORP_Nazev);
    t.field("nPlochaSkup", &Self::nPlochaSkup);
    t.field("nPlochaBzl", &Self::nPlochaBzl);
    t.field("nPlochaJP", &Self::nPlochaJP);
    t.field("nPlochaOst", &Self::nPlochaOst);
}

// ------------------------------------------------------------ forest managers

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyOLHMN, TStatistickaMnozina, "LesVypoc")

TPlochyOLHMN::TPlochyOLHMN()
{
    SetElementClass(&TPlochyOLH::staticClass());
    SetPredponaName(QStringLiteral("plOLH"));
}

// Adds up the rows anew on each call, so the result follows later additions. An empty set gives 0.
double TPlochyOLHMN::SumaPlochaPUPFL() const
{
    double s = 0.0;
    for (TElement *e : radky())
        s += static_cast<const TPlochyOLH *>(e)->PlochaPUPFL;
    return s;
}

// A row of 25 in a set totalling 100 gives 0.25. The total is recomputed for each call, so asking
// for the share of each row in a long set costs a full pass per row.
std::optional<double> TPlochyOLHMN::PodilPlochyPUPFL(const TPlochyOLH &row) const
{
    const double suma = SumaPlochaPUPFL();
    if (suma == 0.0)
        return std::nullopt;
    return row.PlochaPUPFL / suma;
}

// Groups whole stands by the manager code. The areas accumulate, while the texts are overwritten
// by each stand; where stands with the same code differ in licence or identifier, the last one
// read decides.
void TPlochyOLHMN::pripocti(TOddeleni &odd)
{
    // Function-local statics: the readers are looked up on the first call and reused for later
    // compartments. The references must therefore stay valid for as long as the program counts.
    static const CteniHodnoty &olh98 = cteni(TPorost::staticClass(), "OLH_98");
    static const CteniHodnoty &olhLic = cteni(TPorost::staticClass(), "OLH_LIC");
    static const CteniHodnoty &olhPravTit = cteni(TPorost::staticClass(), "OLH_PRAV_TIT");
    static const CteniHodnoty &olhId = cteni(TPorost::staticClass(), "OLH_ID");
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        const QString kod = olh98.text(por);
        // The key is padded on the left, so "42" comes before "123" in text order; Kod keeps the
        // unpadded code for the export and the lookups. Stands with an empty code share one row.
        auto *row = radekTypu<TPlochyOLH>(forest::PadLeft(kod, 5, QLatin1Char(' ')));
        row->Kod = kod;
        row->OLH_LIC = olhLic.text(por);
        row->OLH_PRAV_TIT = olhPravTit.text(por);
        row->OLH_ID = olhId.text(por);
        // The manager's name and description are not read from the stand's own properties but
        // looked up by code in the code list, with the stand as the context of the lookup.
        row->OLH = LookupForElement(por, CodeList::TB_OLH, QStringLiteral("Kod"), kod, QStringLiteral("OLH"));
        row->POPIS = LookupForElement(por, CodeList::TB_OLH, QStringLiteral("Kod"), kod, QStringLiteral("POPIS"));
        row->PorostniPuda += por.PorostniPuda();
        row->PlochaPUPFL += por.PlochaPUPFL();
    });
}

PopisTabulky TPlochyOLHMN::popisTabulky() const
{
    return {QStringLiteral("PlochyOLH.db"),
            {{QStringLiteral("Kod"), bde::FieldType::String, 10},
             {QStringLiteral("POPIS"), bde::FieldType::String, 20},
             {QStringLiteral("OLH_LIC"), bde::FieldType::String, 30},
             {QStringLiteral("OLH"), bde::FieldType::String, 80},
             {QStringLiteral("OLH_ID"), bde::FieldType::String, 10},
             {QStringLiteral("OLH_PRAV_TIT"), bde::FieldType::String, 10},
             {QStringLiteral("PUPFL"), bde::FieldType::Float},
             {QStringLiteral("PorPuda"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

// PlochaPUPFL comes before PorostniPuda here, the reverse of their order in the row class, to
// match the columns PUPFL and PorPuda. Both are floating-point, so swapping them would raise no
// error and only exchange the figures.
bde::Row TPlochyOLHMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyOLH &>(row);
    return {r.Kod, r.POPIS, r.OLH_LIC, r.OLH, r.OLH_ID, r.OLH_PRAV_TIT, r.PlochaPUPFL, r.PorostniPuda};
}

// ------------------------------------------------------------ genetic classes

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyORP_FenKlasMN, TStatistickaMnozina, "LesVypoc")

TPlochyORP_FenKlasMN::TPlochyORP_FenKlasMN()
{
    SetElementClass(&TPlochyORP_FenKlas::staticClass());
    SetPredponaName(QStringLiteral("ORP_FenKlas"));
}

// Combines three levels in one row: the region comes from the stand, the office from the stand
// group, and the class and area from the species. A species of class A and one of class B with the
// same key share a row and differ only in the column they add to.
void TPlochyORP_FenKlasMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &genKlas = cteni(TDrevina::staticClass(), "GEN_KLAS");
    static const CteniHodnoty &lesObl = cteni(TPorost::staticClass(), "LES_OBL");
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        const QString oblast = lesObl.text(por);
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            // The species areas computed once for the storey, not once per
            // species read.
            PlochyDrevinSpocteny spocteno(etaz);
            // spocteno is a named local so that it lives until this loop has finished; an unnamed
            // temporary would be destroyed before the first species is read.
            proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                const QString trida = genKlas.text(dr).trimmed().toUpper();
                const bool a = trida == QLatin1String("A");
                // Checked before the row is requested, so species of another class or none leave
                // no empty row behind. Surrounding blanks and letter case do not matter: " a"
                // counts as A.
                if (!a && trida != QLatin1String("B"))
                    return;
                const QString kod = dr.DR_ZKRVystup();
                // Office 123, species "SM" and region "16" give "-------123SM --16". Padding each
                // part to a fixed width keeps neighbouring parts from running together and orders
                // the keys by office, species and region, as the first three columns are.
                auto *row = radekTypu<TPlochyORP_FenKlas>(klicUradu(psk.LES_URAD()) +
                                                          forest::PadRight(kod, 3, QLatin1Char(' ')) +
                                                          forest::PadLeft(oblast, 4, QLatin1Char('-')));
                row->nORP = psk.LES_URAD();
                row->nORP_Nazev = psk.LES_URAD_NazevBezCisla();
                row->nDR_ZKR = kod;
                row->nLES_OBL = oblast;
                row->nLES_OBL_Nazev = por.LES_OBL_nazev();
                (a ? row->nPlochaA : row->nPlochaB) += dr.PLOCHA_DREVINY();
            });
        });
    });
}

PopisTabulky TPlochyORP_FenKlasMN::popisTabulky() const
{
    return {QStringLiteral("OrpFenKl.db"),
            {{QStringLiteral("ORP"), bde::FieldType::Integer},
             {QStringLiteral("DR_ZKR"), bde::FieldType::String, 3},
             {QStringLiteral("LES_OBL"), bde::FieldType::String, 3},
             {QStringLiteral("PLOCHAA"), bde::FieldType::Float},
             {QStringLiteral("PLOCHAB"), bde::FieldType::Float}},
            3,
            QStringLiteral("AAA")};
}

// The names of the office and the region stay in the row and are not exported; the table carries
// their codes.
bde::Row TPlochyORP_FenKlasMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyORP_FenKlas &>(row);
    return {r.nORP, r.nDR_ZKR, r.nLES_OBL, r.nPlochaA, r.nPlochaB};
}

// ------------------------------------------------------------ parcel categories

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyORP_KatParKodMN, TStatistickaMnozina, "LesVypoc")

TPlochyORP_KatParKodMN::TPlochyORP_KatParKodMN()
{
    SetElementClass(&TPlochyORP_KatParKod::staticClass());
    SetPredponaName(QStringLiteral("ORP_KatParKod"));
}

void TPlochyORP_KatParKodMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &katParKod = cteni(TLesniPlosnyPrvek::staticClass(), "KAT_PAR_KOD");
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        // The walk is called with false here, with true in the set by kind of land. The kind
        // itself is ignored because the column depends on the parcel category alone.
        proKazdyPlosnyPrvek(por, false, [&](TLesniPlosnyPrvek &e, DruhPlochy) {
            // The office is read from the areal element and not from the stand, so one stand can
            // contribute to several offices.
            auto *row = radekTypu<TPlochyORP_KatParKod>(klicUradu(e.LES_URAD()));
            row->nORP = e.LES_URAD();
            row->nORP_Nazev = e.LES_URAD_NazevBezCisla();
            // Starts at the column for the rest, so a category outside 11 to 14, 0 included, falls
            // there. Each element thus lands in exactly one column and the five columns add up to
            // the office's area: category 12 with 0.8 adds 0.8 to nPlocha12 and nothing elsewhere.
            double *pole = &row->nPlochaJC;
            switch (katParKod.cele(e)) {
            case 11: pole = &row->nPlocha11; break;
            case 12: pole = &row->nPlocha12; break;
            case 13: pole = &row->nPlocha13; break;
            case 14: pole = &row->nPlocha14; break;
            default: break;
            }
            *pole += e.Plocha();
        });
    });
}

PopisTabulky TPlochyORP_KatParKodMN::popisTabulky() const
{
    return {QStringLiteral("ORPKatPar.db"),
            {{QStringLiteral("ORP"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHA11"), bde::FieldType::Float},
             {QStringLiteral("PLOCHA12"), bde::FieldType::Float},
             {QStringLiteral("PLOCHA13"), bde::FieldType::Float},
             {QStringLiteral("PLOCHA14"), bde::FieldType::Float},
             {QStringLiteral("PLOCHAJC"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

// The four categories in ascending order and the rest last, as in popisTabulky. Since these
// columns share one type, a mix-up would show only in the figures.
bde::Row TPlochyORP_KatParKodMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyORP_KatParKod &>(row);
    return {r.nORP, r.nPlocha11, r.nPlocha12, r.nPlocha13, r.nPlocha14, r.nPlochaJC};
}

// ------------------------------------------------------------ kinds of land

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyORP_SK_BzlJpOstMN, TStatistickaMnozina, "LesVypoc")

TPlochyORP_SK_BzlJpOstMN::TPlochyORP_SK_BzlJpOstMN()
{
    SetElementClass(&TPlochyORP_SK_BzlJpOst::staticClass());
    SetPredponaName(QStringLiteral("ORP_SK_BzlJpOst"));
}

// Splits each office's area by the kind that the walk reports for an element, in one row per
// office.
void TPlochyORP_SK_BzlJpOstMN::pripocti(TOddeleni &odd)
{
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        proKazdyPlosnyPrvek(por, true, [&](TLesniPlosnyPrvek &e, DruhPlochy druh) {
            // The bare number is enough to tell offices apart, but unlike klicUradu it does not
            // sort numerically as text: "1000" comes before "999".
            auto *row = radekTypu<TPlochyORP_SK_BzlJpOst>(QString::number(e.LES_URAD()));
            // Set for each kind of land, whereas the name comes from stand groups alone; an office
            // met only through other kinds keeps an empty name.
            row->nORP = e.LES_URAD();
            // There is no default branch: a kind newly added to DruhPlochy needs its own case and
            // column here, otherwise its area would be added nowhere.
            switch (druh) {
            case DruhPlochy::Skupina:
                // Only stand groups name the office.
                row->nORP_Nazev = e.LES_URAD_NazevBezCisla();
                row->nPlochaSkup += e.Plocha();
                break;
            case DruhPlochy::Bezlesi: row->nPlochaBzl += e.Plocha(); break;
            case DruhPlochy::JinyPozemek: row->nPlochaJP += e.Plocha(); break;
            case DruhPlochy::Ostatni: row->nPlochaOst += e.Plocha(); break;
            }
        });
    });
}

PopisTabulky TPlochyORP_SK_BzlJpOstMN::popisTabulky() const
{
    return {QStringLiteral("OrpPlo.db"),
            {{QStringLiteral("ORP"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHSKU"), bde::FieldType::Float},
             {QStringLiteral("PLOCHBZL"), bde::FieldType::Float},
             {QStringLiteral("PLOCHJP"), bde::FieldType::Float},
             {QStringLiteral("PLOCHOST"), bde::FieldType::Float}},
            0,
            {}};
}

// One value per kind of land after the office number, in the order of popisTabulky; the office
// name is left out.
bde::Row TPlochyORP_SK_BzlJpOstMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyORP_SK_BzlJpOst &>(row);
    return {r.nORP, r.nPlochaSkup, r.nPlochaBzl, r.nPlochaJP, r.nPlochaOst};
}

} // namespace pluvo
