/*
 * Builds the area-by-parcel rows from plan and map, and writes them into workbooks.
 * ComputeAreaByParcelReport creates the set under the unit, lets the compartment walk feed
 * PripoctiOddeleni, then sorts the rows. WriteAreaByParcelReport later finds that set through a
 * program-wide weak reference and calls SestavaXLS. The writer depends on the sort, because it
 * detects the end of a cadastral area or unit by comparing neighbouring rows. Names of units and
 * areas are collected while the compartments are in memory, since these are freed before anything
 * is written.
 */
#include "gis/models/reports/plan/PlochovkaParcely.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/SaveTarget.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <QFile>

namespace pluvo {

namespace {

constexpr const char *kPlochParcUnit = "PlochovkaParcely";

// The template row copied onto every written row, and the rows that go
// before a workbook is saved.
constexpr int kPlochParcVzor = 7;
// Report row r, counted from 1, goes to sheet row r + 8. The first one lands on row 9, clear of
// the pattern in row 7.
constexpr int kPlochParcPosun = 8;
constexpr int kPlochParcSloupcu = 22;

// Pads but never cuts: "12" at width 4 becomes "0012", while a text already wider comes back
// unchanged.
QString plochParcDoplnNulami(const QString &text, int sirka)
{
    return text.size() >= sirka ? text : QString(sirka - text.size(), QLatin1Char('0')) + text;
}

QString plochParcBezHvezdicek(QString text)
{
    return text.remove(QLatin1Char('*')).trimmed();
}

// The program-wide report set of the last computation.
WeakRef<TPlochovkaParcelyVOREMmn> &plochParcPosledniMnozina()
{
    static WeakRef<TPlochovkaParcelyVOREMmn> set;
    return set;
}

// The area values of a data row or a sum row.
struct PlochParcPlochy {
    double naParcele = 0, porostni = 0, bezlesi = 0, jine = 0, ostatni = 0;

    // The braces fill the fields by position, so this list must follow the order in which the
    // struct declares them.
    static PlochParcPlochy z(const TPlochovkaParcelyVOREM &r)
    {
        return {r.Nvymera_PK_KN, r.NporPuda, r.NBzlPuda, r.NJinpPuda, r.NOstPuda};
    }
    void pricti(const PlochParcPlochy &o)
    {
        naParcele += o.naParcele;
        porostni += o.porostni;
        bezlesi += o.bezlesi;
        jine += o.jine;
        ostatni += o.ostatni;
    }
};

// The areas into sheet row `radek`. Numbers below 1e-5 leave the cell as
// the pattern row has it.
void plochParcZapisPlochy(int radek, const PlochParcPlochy &p)
{
    ZapisCisloDoBunkyListu1(radek, 6, true, p.naParcele);
    // Columns 14 and 21 are totals computed here, not values of the row. With 1.5 stocked, 0.25
    // non-stocked and 0.5 other land, column 14 gets 1.75 and column 21 gets 2.25. The other areas
    // in column 22 stay outside both totals.
    ZapisCisloDoBunkyListu1(radek, 14, true, p.porostni + p.bezlesi);
    ZapisCisloDoBunkyListu1(radek, 16, true, p.porostni);
    ZapisCisloDoBunkyListu1(radek, 17, true, p.bezlesi);
    ZapisCisloDoBunkyListu1(radek, 19, true, p.jine);
    ZapisCisloDoBunkyListu1(radek, 21, true, p.porostni + p.bezlesi + p.jine);
    ZapisCisloDoBunkyListu1(radek, 22, true, p.ostatni);
}

// Codes and numbers that identify the row go in as text; only the areas are written as numbers.
// The category and the two note fields are not put on the sheet.
void plochParcZapisRadek(int radek, const TPlochovkaParcelyVOREM &r)
{
    ZapisTextDoBunkyListu1(radek, 1, QString::number(r.NKatastr));
    ZapisTextDoBunkyListu1(radek, 3, r.Nparcela);
    ZapisTextDoBunkyListu1(radek, 4, r.NParPod);
    ZapisTextDoBunkyListu1(radek, 5, QString::number(r.Ndruh_poz));
    ZapisTextDoBunkyListu1(radek, 7, QString::number(r.NOdd));
    ZapisTextDoBunkyListu1(radek, 8, r.NDil);
    ZapisTextDoBunkyListu1(radek, 9, r.NPor);
    ZapisTextDoBunkyListu1(radek, 10, r.NPSKBzlJpOst);
    plochParcZapisPlochy(radek, PlochParcPlochy::z(r));
}

} // namespace

bool JePlochaParcelyMala(double hektary)
{
    return static_cast<long double>(hektary) < kNejmensiPlochaParcely;
}

// ------------------------------------------------------------------ a row

PLUVO_DEFINE_CLASS(TPlochovkaParcelyVOREM, TOwnerEntity, kPlochParcUnit)

void TPlochovkaParcelyVOREM::declareProperties(PropertyTable<TPlochovkaParcelyVOREM> &t)
{
    t.field("NOrgUr2", &Self::NOrgUr2);
    t.field("NKatastr", &Self::NKatastr);
    t.field("Nparcela", &Self::Nparcela);
    t.field("NParPod", &Self::NParPod);
    t.field("Ndruh_poz", &Self::Ndruh_poz);
    t.field("Nvymera_PK_KN", &Self::Nvymera_PK_KN);
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPSKBzlJpOst", &Self::NPSKBzlJpOst);
    t.field("NKateg", &Self::NKateg);
    t.field("NporPuda", &Self::NporPuda);
    t.field("NBzlPuda", &Self::NBzlPuda);
    t.field("NBZL_POZN", &Self::NBZL_POZN);
    t.field("NJinpPuda", &Self::NJinpPuda);
    t.field("NJP_POZN", &Self::NJP_POZN);
    t.field("NOstPuda", &Self::NOstPuda);
    // SetridRadky asks for this property by its name as a string, so a rename here has to be made
    // there too.
    t.readOnly("OrgUrKatast", &Self::OrgUrKatast);
}

// Fixed widths make text order agree with number order: compartment 5 becomes "0005" and sorts
// before "0012". Unit 12, area 600123, compartment 5, "A", "b" and element "3a" give "0012",
// "000600123", "0005", "A", "b" and "3a" after thirteen zeros, 34 characters in all. This holds
// while the parts fit their widths, since a longer one shifts all that follows.
QString TPlochovkaParcelyVOREM::OrgUrKatast() const
{
    return plochParcDoplnNulami(QString::number(NOrgUr2), 4) + plochParcDoplnNulami(QString::number(NKatastr), 9) +
           plochParcDoplnNulami(QString::number(NOdd), 4) + plochParcDoplnNulami(NDil, 1) +
           plochParcDoplnNulami(NPor, 1) + plochParcDoplnNulami(NPSKBzlJpOst, 15);
}

// ------------------------------------------------------------------ the set

PLUVO_DEFINE_CLASS(TPlochovkaParcelyVOREMmn, TLesniMnozina, kPlochParcUnit)

void TPlochovkaParcelyVOREMmn::declareProperties(PropertyTable<TPlochovkaParcelyVOREMmn> &t)
{
    t.field("ProvadetVypocet", &Self::ProvadetVypocet).stored(false);
}

TPlochovkaParcelyVOREMmn::TPlochovkaParcelyVOREMmn() : TypedSet("PlochParcKUQ") {}

TPlochovkaParcelyVOREMmn::~TPlochovkaParcelyVOREMmn() = default;

// Climbs from the direct owner upwards, so the set may sit at any depth below the unit. Null when
// the chain ends without one.
TLesniCelek *TPlochovkaParcelyVOREMmn::OwnerLesniCelek() const
{
    for (TElement *owner = GetOwnerEntity(0); owner; owner = owner->GetOwnerEntity(0))
        if (auto *celek = ElementAs<TLesniCelek>(owner))
            return celek;
    return nullptr;
}

// Replaces any lookup already made. Call it before the first PripoctiOddeleni, which otherwise
// creates one over the world's model, and earlier rows would be matched in a different map.
void TPlochovkaParcelyVOREMmn::SetLesniMapa(TEntity *lesniModel)
{
    m_mapa = lesniModel ? std::make_unique<ForestModelLookup>(lesniModel) : std::make_unique<ForestModelLookup>();
}

// The set owns the row from here on; callers fill it through the returned pointer and must not
// delete it.
TPlochovkaParcelyVOREM *TPlochovkaParcelyVOREMmn::novyRadek()
{
    auto *radek = new TPlochovkaParcelyVOREM;
    AddElement(radek);
    return radek;
}

// Goes through the sub-compartments and stands, and turns each of the four kinds of plan element
// into rows by one shared lambda. Rows and memo lines add up over calls, so passing the same
// compartment twice would double its areas.
void TPlochovkaParcelyVOREMmn::PripoctiOddeleni()
{
    TOddeleni *odd = m_oddeleni.get();
    if (!ProvadetVypocet || !odd)
        return;
    // The map is indexed once per run: its compartments by number.
    if (!m_mapa)
        m_mapa = std::make_unique<ForestModelLookup>();
    const QString cisloOdd = QString::number(odd->ODD());
    for (TDilec *dilec : ChildrenOf<TDilec>(odd->ExistujiciDilecMN())) {
        for (TPorost *porost : ChildrenOf<TPorost>(dilec->ExistujiciPorostMN())) {
            // A unit text without digits reads as -1, which becomes unit 0, so such stands share
            // one group and one workbook. A negative number would also spoil the zero-padded sort
            // key.
            const int orgUr2 = std::max(0, CisloZCislicTextu(porost->ORG_UROVEN2()));
            // The first name met for a code is kept; later stands with the same code do not change
            // it.
            if (!m_orgUrovne.contains(orgUr2))
                m_orgUrovne.insert(orgUr2, plochParcBezHvezdicek(porost->ORG_UROVEN2_nazev()));
            QString kategorie;
            if (TKategorie1MN *k = porost->ExistujiciKategorie1Mn())
                kategorie = k->KategorieVcetnePrekryvu();

            // The member pointer chooses the area field that receives the element's plan area, so
            // the four kinds differ just in their designation, that field and whether the stand's
            // category is carried over.
            const auto prvek = [&](TLesniPlosnyPrvek &e, const QString &oznaceni, double TPlochovkaParcelyVOREM::*plocha,
                                   bool skupina) {
                TPlochovkaParcelyVOREM *radek = novyRadek();
                radek->NOrgUr2 = orgUr2;
                radek->NKatastr = e.FKU_KOD1;
                radek->NOdd = odd->ODD();
                radek->NDil = dilec->DIL();
                radek->NPor = porost->POR();
                radek->NPSKBzlJpOst = oznaceni;
                // The plan area goes on the element's first row alone. Further parcel rows leave
                // it at 0, so an element of 2 ha lying on three parcels adds 2 to the sums, not 6.
                radek->*plocha = e.Plocha();
                if (skupina)
                    radek->NKateg = kategorie;
                if (!m_katastry.contains(radek->NKatastr))
                    m_katastry.insert(radek->NKatastr, plochParcBezHvezdicek(e.NazevKatastru()));

                QString duvod;
                Tgis_PorostniSkupina *protejsek =
                    m_mapa->FindSkupina(cisloOdd, duvod, oznaceni, radek->NPor, radek->NDil);
                // The row made above stays in the set, so the element's area still counts in the
                // sums although its parcel columns are empty.
                if (!protejsek) {
                    m_poznamky << RadekBezProtejsku(cisloOdd, radek->NDil, radek->NPor, oznaceni, duvod);
                    return;
                }
                TPoleOvrlParCisParPodl parcely;
                SumOverlayParcelAreas(protejsek, parcely);
                bool prvni = true;
                for (const TPoleOvrlParCisParPodlPolozka &p : parcely.A) {
                    // A skipped parcel does not use up the element's first row. With overlaps of
                    // 0.0005, 0.4 and 0.2 the first is dropped, 0.4 fills the existing row and 0.2
                    // gets a new one. If all are too small, the row remains without a parcel.
                    if (JePlochaParcelyMala(p.Plocha))
                        continue;
                    TPlochovkaParcelyVOREM *cil = radek;
                    if (!prvni) {
                        cil = novyRadek();
                        // Whatever forms the sort key must be copied, or the parcel row would be
                        // sorted away from its element. The plan areas are left out on purpose of
                        // the sums.
                        cil->NOrgUr2 = radek->NOrgUr2;
                        cil->NKatastr = radek->NKatastr;
                        cil->NOdd = radek->NOdd;
                        cil->NDil = radek->NDil;
                        cil->NPor = radek->NPor;
                        cil->NPSKBzlJpOst = radek->NPSKBzlJpOst;
                        cil->NKateg = radek->NKateg;
                    }
                    prvni = false;
                    cil->Nparcela = p.ParCis;
                    cil->NParPod = p.ParPodl;
                    cil->Ndruh_poz = p.Kultura;
                    cil->Nvymera_PK_KN = p.Plocha;
                }
            };

            // The designation is both the search term in the map and the last part of the sort
            // key. Stand groups lose their blanks first; the other three kinds use their number as
            // text.
            for (TPorostniSkupina *e : ChildrenOf<TPorostniSkupina>(porost->ExistujiciPorostniSkupinaMN()))
                prvek(*e, forest::StripBlanks(e->PSK()), &TPlochovkaParcelyVOREM::NporPuda, true);
            for (TBezlesi *e : ChildrenOf<TBezlesi>(porost->ExistujiciBezlesiMN()))
                prvek(*e, QString::number(e->BZL()), &TPlochovkaParcelyVOREM::NBzlPuda, false);
            for (TJinyPozemek *e : ChildrenOf<TJinyPozemek>(porost->ExistujiciJinyPozemekMN()))
                prvek(*e, QString::number(e->JP()), &TPlochovkaParcelyVOREM::NJinpPuda, false);
            for (TOstatni *e : ChildrenOf<TOstatni>(porost->ExistujiciOstatniMN()))
                prvek(*e, QString::number(e->OST()), &TPlochovkaParcelyVOREM::NOstPuda, false);
        }
    }
}

// The unit leads the key and the cadastral area follows, which gives SestavaXLS the unbroken
// groups it needs.
void TPlochovkaParcelyVOREMmn::SetridRadky()
{
    // The set's sort leaves the rows of one key in the reverse of the order
    // they had; a second sort turns them back.
    setridPodlePropertyString(QStringLiteral("OrgUrKatast"), true);
    setridPodlePropertyString(QStringLiteral("OrgUrKatast"), true);
}

// Makes one pass over the sorted rows, closing a cadastral area with a sum row and a unit with a
// saved workbook. Rows that are not sorted would split a unit into several groups, which would
// then be saved under the same file name.
QStringList TPlochovkaParcelyVOREMmn::SestavaXLS(const QString &slozkaZdroje, const QString &slozkaProgramu)
{
    QStringList zapsane;
    const QString sablona = QDir(slozkaProgramu).filePath(QStringLiteral("sablony/PlochParc.xltx"));
    if (!OtevriSablonuSestavyParcel(sablona, slozkaZdroje))
        return zapsane;
    std::vector<TPlochovkaParcelyVOREM *> radky = ChildrenOf<TPlochovkaParcelyVOREM>(this);
    // A unit without a name in the code list is named by its number.
    auto nazevJednotky = [this](int orgUr2) {
        const QString nazev = NazevOrgUrovne(orgUr2);
        return nazev.isEmpty() ? QString::number(orgUr2) : nazev;
    };
    // One workbook per unit, named by the unit (a name too long for a file
    // shortened): a file name two units share takes the unit's code, so
    // that neither workbook replaces the other.
    const QString xlsx = QStringLiteral(".xlsx");
    // Filled from all rows before the first save, because a clash has to be known when the first
    // of the units sharing a name is written. The inner set counts a unit once however many rows
    // it has.
    QHash<QString, QSet<int>> jednotkyJmena;
    for (const TPlochovkaParcelyVOREM *radek : radky)
        jednotkyJmena[port::SafeFileName(nazevJednotky(radek->NOrgUr2), xlsx)].insert(radek->NOrgUr2);
    const auto souborJednotky = [&](int orgUr2) {
        const QString nazev = nazevJednotky(orgUr2);
        const QString soubor = port::SafeFileName(nazev, xlsx);
        if (jednotkyJmena.value(soubor).size() <= 1)
            return soubor;
        // The code is passed as part of the suffix, so that shortening a long name leaves room for
        // it. Units 3 and 7, both named "Les", become "Les (kód 3)" and "Les (kód 7)".
        const QString kod = QStringLiteral(" (kód ") + QString::number(orgUr2) + QLatin1Char(')');
        return port::SafeFileName(nazev, kod + xlsx) + kod;
    };
    PlochParcPlochy suma;
    int r = 0;
    const int n = int(radky.size());
    for (int i = 0; i < n; ++i) {
        const TPlochovkaParcelyVOREM &radek = *radky[size_t(i)];
        // Counts the rows written to the present workbook, sum rows included, so it runs apart
        // from the index i.
        ++r;
        KopirujRadekListu1(kPlochParcVzor, r + kPlochParcPosun);
        plochParcZapisRadek(r + kPlochParcPosun, radek);
        suma.pricti(PlochParcPlochy::z(radek));

        const bool posledni = i == n - 1;
        // The test for the last row comes first and keeps the look at the next row inside the
        // vector. A change of unit also counts as a change of area: rows (1, 600), (1, 601), (2,
        // 601) give three sum rows and two workbooks, even though area 601 continues.
        const bool zmenaUrovne = posledni || radky[size_t(i + 1)]->NOrgUr2 != radek.NOrgUr2;
        const bool zmenaKatastru = zmenaUrovne || radky[size_t(i + 1)]->NKatastr != radek.NKatastr;
        if (zmenaKatastru) {
            ++r;
            KopirujRadekListu1(kPlochParcVzor, r + kPlochParcPosun);
            ZapisTextDoBunkyListu1(r + kPlochParcPosun, 1,
                                   QStringLiteral("Katastr:") + NazevKatastru(radek.NKatastr));
            plochParcZapisPlochy(r + kPlochParcPosun, suma);
            // Frames the group's last data row and the sum row below it.
            OramujBunkyListu1(r + kPlochParcPosun - 1, 1, 3, kPlochParcSloupcu);
            OramujBunkyListu1(r + kPlochParcPosun, 1, 3, kPlochParcSloupcu);
            // The next cadastral area starts from zero, also when it opens a new workbook.
            suma = PlochParcPlochy();
        }
        if (zmenaUrovne) {
            // Must wait until the unit's last row is written: the range includes pattern row 7,
            // which is copied for every row, and the offset of 8 no longer fits the sheet
            // afterwards.
            SmazRadkyListu1(6, 8, r);
            const QString cil = port::PathToSave(CestaSestavy(slozkaZdroje, souborJednotky(radek.NOrgUr2)));
            bool dalsiMarne = false;
            // A failure that concerns this file alone does not stop the run; the loop goes on with
            // the next unit and the path is left out of the answer.
            if (UlozSestavuParcel(cil, &dalsiMarne)) {
                zapsane << cil;
            } else if (dalsiMarne) {
                // The folder takes no workbook: the next units' would fail
                // the same way, said once is enough.
                break;
            }
            if (!posledni) {
                // The next unit starts on a fresh copy of the template, and opening it closes the
                // workbook just saved. The row count returns to 0 to match the empty sheet. If the
                // template cannot be opened again, the workbooks written so far are still
                // answered.
                if (!OtevriSablonuSestavyParcel(sablona, slozkaZdroje))
                    return zapsane;
                r = 0;
            }
        }
    }
    // Also reached when the set has no rows; the template is then closed and the answer is empty.
    ZavriVsechnySesity();
    return zapsane;
}

// ------------------------------------------------------------------ the run

TPlochovkaParcelyVOREMmn *ComputeAreaByParcelReport(TLesniCelek &celek, const PrubehSestavy &prubeh,
                                                    TEntity *lesniModel)
{
    auto *mnozina = new TPlochovkaParcelyVOREMmn;
    mnozina->SetName(QStringLiteral("PlochovkaParcelyVOREMmn"));
    // The unit takes ownership before any data are read, so the set needs no clean-up on the
    // failure path.
    celek.AddElement(mnozina);
    plochParcPosledniMnozina() = mnozina;
    mnozina->ProvadetVypocet = true;
    // Has to precede the walk, since the first compartment would otherwise create the lookup over
    // the world's map.
    if (lesniModel)
        mnozina->SetLesniMapa(lesniModel);

    // The walk runs only if the source was opened, because it reads the store that opening left in
    // the unit.
    if (!OtevriZdrojPlanu(celek, QStringLiteral("sestava ploch dle parcel")) ||
        !ProjdiOddeleniZdroje(celek, prubeh, [&](TOddeleni &odd) {
            mnozina->SetOddeleni(&odd);
            mnozina->PripoctiOddeleni();
            // The walk frees the compartment right after this step, so the set lets go of it here.
            mnozina->SetOddeleni(nullptr);
        })) {
        // Clears the program-wide reference, so that a later write finds no set instead of a
        // partly filled one.
        plochParcPosledniMnozina() = WeakRef<TPlochovkaParcelyVOREMmn>();
        return nullptr;
    }
    for (const QString &poznamka : mnozina->Poznamky())
        prubeh.radek(poznamka);
    mnozina->SetridRadky();
    prubeh.ukaz(QStringLiteral("provedVypoctyVorem hotovo"));
    return mnozina;
}

// Works only after a successful computation and while its set still exists. The source and program
// folders come from the owning unit, so a set without such an owner writes nothing.
QStringList WriteAreaByParcelReport()
{
    TPlochovkaParcelyVOREMmn *mnozina = plochParcPosledniMnozina().get();
    if (!mnozina)
        return {};
    TLesniCelek *celek = mnozina->OwnerLesniCelek();
    if (!celek)
        return {};
    return mnozina->SestavaXLS(celek->ZdrojNazev(), celek->ProgramovyAdresar());
}

void RegisterPlochovkaParcelyClasses()
{
    RegisterElementClasses<TPlochovkaParcelyVOREM, TPlochovkaParcelyVOREMmn>();
}

} // namespace pluvo
