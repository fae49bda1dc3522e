/*
 * Collects the tree species of a forest unit chosen by phenotype class and fills a row for each
 * with its place, age, areas and recognition number. provedVypoctyProUznanePorosty walks the
 * compartments and hands them one at a time to the set, whose pripocti goes down from
 * sub-compartment to species. TiskAB picks between two kinds of list and has to be set before a
 * compartment is added. VyberKraj and VyberDrevinu then narrow the finished rows by deleting those
 * that do not fit, so they come after the walk, and a wider choice needs a new one.
 */
#include "forest/reports/statistics/e_UznanePorosty.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pluvo {

namespace {

// The readers of the plan values the rows copy, looked up once.
struct CteniUznanych {
    const CteniHodnoty &lvs = cteni(TPorostniSkupina::staticClass(), "LVS");
    const CteniHodnoty &stareOzn = cteni(TPorostniSkupina::staticClass(), "StareOzn");
    const CteniHodnoty &genKlas = cteni(TDrevina::staticClass(), "GEN_KLAS");
    const CteniHodnoty &drTO = cteni(TDrevina::staticClass(), "DR_TO");
};

const CteniUznanych &cteniUznanych()
{
    static const CteniUznanych c;
    return c;
}

// The altitudinal zone of the group as the forms give it: the zone number,
// else the first character of the forest type, else nothing.
QString vyskovePasmoSkupiny(const TPorostniSkupina &psk)
{
    // Zone number 4 gives "4"; with 0 a forest type "3K5" gives "3", and an empty forest type
    // gives an empty text.
    const qint64 lvs = cteniUznanych().lvs.cele(psk);
    if (lvs != 0)
        return QString::number(lvs);
    return psk.LT().left(1);
}

// The two lists can overlap: a species of class C with vybStr 2 is taken with tiskAB and without
// it. Class letters are compared exactly, so the caller trims them first. With tiskAB a vybStr
// above 0 is enough even when the class is empty.
bool drevinaVybrana(bool tiskAB, const QString &fenotyp, int vybStr)
{
    if (!tiskAB)
        return fenotyp == QLatin1String("C");
    return fenotyp == QLatin1String("A") || fenotyp == QLatin1String("B") || vybStr > 0;
}

} // namespace

QString EvidencniCisloUznaneJednotky(bool vybranyPorost, const QString &fenotyp, const QString &drevina,
                                     const QString &pasmo, const QString &kraj)
{
    // With vybranyPorost true, "B", "SM", zone "4" and kraj "7" the result is "CZ-2-1B-
    // SM....-..-47". The dots are fixed text.
    return (vybranyPorost ? QStringLiteral("CZ-2-1") : QStringLiteral("CZ-2-2")) + fenotyp +
           QLatin1Char('-') + forest::PadLeft(drevina, 3, QLatin1Char(' ')) + QStringLiteral("....-..-") +
           pasmo + kraj;
}

PLUVO_DEFINE_CLASS(TUznanePorosty, TOwnerEntity, "LesVypoc")

void TUznanePorosty::declareProperties(PropertyTable<TUznanePorosty> &t)
{
    t.field("Drevina", &Self::Drevina);
    t.field("oblastProvenience", &Self::oblastProvenience);
    t.field("vyskovePasmo", &Self::vyskovePasmo);
    t.field("vek", &Self::vek);
    t.field("bonita", &Self::bonita);
    t.field("Zakm", &Self::Zakm);
    t.field("Zast", &Self::Zast);
    t.field("poradoveCisloPorostu", &Self::poradoveCisloPorostu);
    t.field("NoveOznaceniPorSkupiny", &Self::NoveOznaceniPorSkupiny);
    t.field("Oddeleni", &Self::Oddeleni);
    t.field("Dilec", &Self::Dilec);
    t.field("Porost", &Self::Porost);
    t.field("PorostniSkupina", &Self::PorostniSkupina);
    t.field("StareOznaceniPorSkupiny", &Self::StareOznaceniPorSkupiny);
    t.field("PlochaSkupiny", &Self::PlochaSkupiny);
    t.field("PlochaDreviny", &Self::PlochaDreviny);
    t.field("FenotypTrida", &Self::FenotypTrida);
    t.field("EvidCisloUznaneJednotky", &Self::EvidCisloUznaneJednotky);
    t.field("PopisBonVekZakmZast", &Self::PopisBonVekZakmZast);
    t.field("PopisZast", &Self::PopisZast);
    t.field("PuvodPorostu", &Self::PuvodPorostu);
    t.field("OchranLhuta", &Self::OchranLhuta);
    t.field("NavrhOmezMytTez", &Self::NavrhOmezMytTez);
    t.field("Poznamka", &Self::Poznamka);
    t.field("Kraj", &Self::Kraj);
}

PLUVO_DEFINE_CLASS(TUznanePorostyMN, TStatistickaMnozina, "LesVypoc")

void TUznanePorostyMN::declareProperties(PropertyTable<TUznanePorostyMN> &t)
{
    t.add("TiskAB", &Self::TiskAB, &Self::SetTiskAB).stored(false);
    t.add("Kraj", &Self::Kraj, &Self::SetKraj).stored(false);
    t.readOnly("ZkrUznanychDrevin", &Self::ZkrUznanychDrevin);
}

TUznanePorostyMN::TUznanePorostyMN()
{
    SetElementClass(&TUznanePorosty::staticClass());
    SetPredponaName(QStringLiteral("UznPor"));
}

std::vector<TUznanePorosty *> TUznanePorostyMN::Radky() const
{
    std::vector<TUznanePorosty *> out;
    for (TElement *e : radky())
        if (auto *r = dynamic_cast<TUznanePorosty *>(e))
            out.push_back(r);
    return out;
}

QString TUznanePorostyMN::ZkrUznanychDrevin() const
{
    // A held text is returned as it stands, even if rows have been added or freed since. Otherwise
    // rows with SM, BK, SM give "SM,BK".
    if (m_drzeneZkratky)
        return *m_drzeneZkratky;
    // The codes in the order of their first rows; a set answers which were
    // seen, as a run has tens of thousands of rows and a few codes.
    QStringList kody;
    QSet<QString> videne;
    for (const TUznanePorosty *r : Radky())
        if (!videne.contains(r->Drevina)) {
            videne.insert(r->Drevina);
            kody << r->Drevina;
        }
    return kody.join(QLatin1Char(','));
}

void TUznanePorostyMN::DrzZkratky(bool drzet)
{
    // The reset goes first, because ZkrUznanychDrevin returns a held text if there is one, and a
    // second call would otherwise hold the old codes again. Calling with false leaves the text to
    // be made anew at each reading.
    m_drzeneZkratky.reset();
    if (drzet)
        m_drzeneZkratky = ZkrUznanychDrevin();
}

void TUznanePorostyMN::VyberKraj(int kraj)
{
    m_kraj = kraj;
    if (kraj == 0)
        return;
    // Runs from the end so that taking a row out does not shift the ones still to be checked. The
    // rows left keep their poradoveCisloPorostu: of rows 1, 2, 3 with Kraj 5, 7, 5 a choice of 7
    // leaves the row numbered 2.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (auto *r = dynamic_cast<TUznanePorosty *>(Get(i)); r && r->Kraj != kraj)
            FreeElement(r);
}

void TUznanePorostyMN::VyberDrevinu(const QString &drevina)
{
    // Blanks and letter case do not matter on either side: " sm" finds "SM". An empty text or "*"
    // keeps the rows as they are.
    const QString hledana = forest::StripBlanks(drevina).toUpper();
    if (hledana.isEmpty() || hledana == QLatin1String("*"))
        return;
    for (int i = GetCount() - 1; i >= 0; --i)
        if (auto *r = dynamic_cast<TUznanePorosty *>(Get(i));
            r && forest::StripBlanks(r->Drevina).toUpper() != hledana)
            FreeElement(r);
}

void TUznanePorostyMN::pripocti(TOddeleni &odd)
{
    const CteniUznanych &c = cteniUznanych();
    // What the rows of one stand group share, made at its first row: the
    // region is a code-list look-up, the names are texts made anew.
    struct Skupina {
        // kraj is kept in two forms: the text goes into the recognition number, krajCislo into the
        // row's Kraj, which VyberKraj compares.
        QString oblast, pasmo, noveOznaceni, dilec, porost, skupina, stareOznaceni, kraj;
        int krajCislo = 0;
    };
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                // Starts empty for each stand group, so a group with no chosen species never pays
                // for the look-ups and no group sees the data of the one before.
                std::optional<Skupina> skupina;
                const auto udajeSkupiny = [&]() -> const Skupina & {
                    if (!skupina) {
                        skupina.emplace();
                        skupina->oblast = por->LES_OBL();
                        skupina->pasmo = vyskovePasmoSkupiny(*psk);
                        skupina->noveOznaceni = psk->CeleOznaceniKratce();
                        skupina->dilec = dil->DIL().trimmed();
                        skupina->porost = por->POR().trimmed();
                        skupina->skupina = psk->PSK().trimmed();
                        skupina->stareOznaceni = c.stareOzn.text(*psk);
                        skupina->kraj = psk->KRAJ();
                        skupina->krajCislo = forest::DigitsToInt(skupina->kraj);
                    }
                    return *skupina;
                };
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    TDrevinaMN *dreviny = etaz->ExistujiciDrevinaMN();
                    if (!dreviny || dreviny->GetCount() == 0)
                        continue;
                    // Done for the whole storey before its species are read, as the rows below
                    // take PLOCHA_DREVINY from them.
                    VypocitejPlochyDrevin(*etaz);
                    // The storey's composition is the same text on each of
                    // its rows: made once, at its first row.
                    std::optional<QString> popisZast;
                    for (TDrevina *dr : ChildrenOf<TDrevina>(dreviny)) {
                        const QString fenotyp = c.genKlas.text(*dr).trimmed();
                        const int vybStr = dr->VYB_STRInt();
                        if (!drevinaVybrana(m_tiskAB, fenotyp, vybStr))
                            continue;
                        const Skupina &s = udajeSkupiny();
                        auto *r = static_cast<TUznanePorosty *>(createElement());
                        AddElement(r);
                        // The code as the forms print it, without the store's padding.
                        r->Drevina = dr->DR_ZKR().trimmed();
                        r->oblastProvenience = s.oblast;
                        r->vyskovePasmo = s.pasmo;
                        r->vek = etaz->FVEK;
                        r->bonita = dr->BON_A();
                        r->Zakm = etaz->FZAKM;
                        r->Zast = dr->FZAST;
                        // Counted after AddElement, so the first row of an empty set gets 1 and
                        // the numbers run on from one compartment to the next.
                        r->poradoveCisloPorostu = GetCount();
                        r->NoveOznaceniPorSkupiny = s.noveOznaceni;
                        r->Oddeleni = odd.ODD();
                        r->Dilec = s.dilec;
                        r->Porost = s.porost;
                        r->PorostniSkupina = s.skupina;
                        r->StareOznaceniPorSkupiny = s.stareOznaceni;
                        r->PlochaSkupiny = psk->Plocha();
                        r->PlochaDreviny = dr->PLOCHA_DREVINY();
                        r->FenotypTrida = fenotyp;
                        r->EvidCisloUznaneJednotky = EvidencniCisloUznaneJednotky(
                            vybStr >= 1, fenotyp, r->Drevina, r->vyskovePasmo, s.kraj);
                        // Halves to even, as every whole volume of the plan.
                        const double podilMyceni =
                            std::nearbyint(double(etaz->PROC_HS()) * dr->DR_ZAS_CEL() / 100.0);
                        // The larger of the planned felling and the share of the stock wins: 25 %
                        // of 130 is 32.5, which rounds to 32, so a DR_TO of 20 gives 32 and a
                        // DR_TO of 40 gives 40.
                        r->NavrhOmezMytTez = std::max(int(c.drTO.cele(*dr)), int(podilMyceni));
                        // Makes this species the current row, which dreviny->Drevina() reads
                        // below; without it the site index could be that of another species. The
                        // current row is not put back afterwards.
                        dreviny->SetAktualniPrvek(dr);
                        if (!popisZast)
                            popisZast = PopisZast(*etaz);
                        // As PopisBonVekZakmZast: the current row's site
                        // index, the age, the density, the composition.
                        const TDrevina *aktualni = dreviny->Drevina();
                        r->PopisBonVekZakmZast = QString::number(aktualni ? aktualni->FBON_A : 0) +
                                                 QLatin1Char(' ') + QString::number(etaz->FVEK) +
                                                 QLatin1Char(' ') + QString::number(etaz->FZAKM) +
                                                 QLatin1Char(' ') + *popisZast;
                        r->PopisZast = *popisZast;
                        r->Kraj = s.krajCislo;
                    }
                }
            }
}

// Null when the unit has no such set or it is of another class; the callers below test for it.
TUznanePorostyMN *UznanePorostyCelku(TLesniCelek &celek)
{
    return dynamic_cast<TUznanePorostyMN *>(StatistickaSadaCelku(celek, QStringLiteral("UznanePorostyMN")));
}

bool provedVypoctyProUznanePorosty(TLesniCelek &celek, bool TiskAB)
{
    TUznanePorostyMN *sada = UznanePorostyCelku(celek);
    if (!sada)
        return false;
    return ProjdiOddeleniZdroje(celek, [&](TOddeleni &odd) {
        forest::ShowProgressText(QStringLiteral("Zpracovávám oddělení ") + QString::number(odd.ODD()) +
                                 QStringLiteral(" do uznanych porostu "));
        // The mode and the input compartment have to be in place before PripoctiOddeleni, as
        // pripocti chooses the species by the mode. The input is cleared afterwards so that the
        // set keeps no pointer to the compartment once this step is over.
        sada->SetTiskAB(TiskAB);
        sada->SetinputOddeleni(&odd);
        sada->PripoctiOddeleni();
        sada->SetinputOddeleni(nullptr);
    });
}

void VyberKrajZUznPor(TLesniCelek &celek, int kraj)
{
    // Does nothing when the unit has no set. It works on the rows already collected; rows added
    // later are not filtered by it.
    if (TUznanePorostyMN *sada = UznanePorostyCelku(celek))
        sada->VyberKraj(kraj);
}

void VyberDrevinuZUznPor(TLesniCelek &celek, const QString &drevina)
{
    // May be combined with VyberKrajZUznPor in either order, as each call deletes from what the
    // other left.
    if (TUznanePorostyMN *sada = UznanePorostyCelku(celek))
        sada->VyberDrevinu(drevina);
}

void InitUznanePorosty()
{
    RegisterElementClasses<TUznanePorosty, TUznanePorostyMN>();
}

} // namespace pluvo
