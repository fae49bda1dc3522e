// The compartment reader of a generation-97 store: it follows the
// master-detail links of the data module from the compartment row down to
// the damage rows and moves each row into its element through the row maps
// of this generation's columns.

#include "forest/stores/paradox/Gen97Compartment.h"

#include "forest/codelists/CiselnikTB.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Ovr97.h"

#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <cmath>
#include <functional>

namespace pluvo {

using bde::Table;
using gen98::Identity;
using gen98::LevelMap;
using gen98::MapContext;
using plancols::ColumnMap;
using plancols::Conv;
using V = plancols::Val;

namespace {

// ---------------------------------------------------------------- row maps

constexpr ColumnMap kDil97[] = {{"DIL", "DIL", V::Text}};
// In each entry the first name is the table column and the second the element's property. They
// differ where the generations named things differently, as with ZVL_STATUS read into ZVL_STATUT
// and OLH into OLH_98, so a rename on one side must leave the other alone.
constexpr ColumnMap kPorost97[] = {
    {"POR", "POR", V::Text},           {"MAJ_KOD", "MAJ_KOD", V::Text},     {"MAJ_DRUH", "MAJ_DRUH", V::Int},
    {"PAS_OHR", "PAS_OHR", V::Text},   {"SDR_POR", "SDR_POR", V::Text},     {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"LES_OBL", "LES_OBL", V::Text},   {"KAT_SPEC", "KAT_SPEC", V::Int},    {"ZVL_STATUS", "ZVL_STATUT", V::Text},
    {"OLH", "OLH_98", V::Text},
};
constexpr ColumnMap kKategorie97[] = {{"Ktg_str", "KATEGORIE", V::Text}};
// The column Vyuziti goes to a different property in each land map: BZL_DRUH here, JP_DRUH for
// kJine97 and OP_DRUH for kOstatni97. BZL_VYUZ is a separate column with its own property.
constexpr ColumnMap kBezlesi97[] = {
    {"BZL", "BZL", V::Int},           {"KU_KOD", "KU_KOD", V::Int},       {"LES_URAD", "LLES_URAD", V::Int, Conv::LesUrad},
    {"BZL_P0", "BZL_P0", V::Real, Conv::Rounded}, {"BZL_P", "BZL_P", V::Real, Conv::Rounded},
    {"BZL_V", "BZL_V", V::Real, Conv::Rounded},   {"KVAL_P", "KVAL_P", V::Int}, {"POT_VLAST", "POT_VLAST", V::Int},
    {"BZL_VYUZ", "BZL_VYUZ", V::Text}, {"SKUPPARC", "SKUPPARC", V::Text},  {"Vyuziti", "BZL_DRUH", V::Text},
};
// The group's note is not a column of this row. group() takes PSK_TEXT from TB_PS_POZN after this
// map has been read.
constexpr ColumnMap kSkupina97[] = {
    {"PSK", "PSK", V::Text},
    {"LES_URAD", "LLES_URAD", V::Int, Conv::LesUrad},
    {"KU_KOD", "KU_KOD", V::Int},
    {"LT", "LT", V::Text},
    {"SLT", "SLT", V::Text},
    {"HOSP_TVAR", "HOSP_TVAR", V::Text},
    {"TER_TYP", "TER_TYP", V::Text},
    {"Terenni_skupina", "Terenni_skupina", V::Text},
    {"SKUPPARC", "SKUPPARC", V::Text},
    {"DAN", "DAN", V::Text},
    {"PRIB_VZD", "PRIB_VZD", V::Int},
    {"Uzivatel", "Uzivatel", V::Int},
    {"HOSP_ZP", "HOSP_ZP", V::Int},
    {"KVAL_P", "KVAL_P", V::Int},
    {"POT_VLAST", "POT_VLAST", V::Int},
    {"PSK_P", "PSK_P", V::Real, Conv::Rounded},
    {"PSK_P0", "PSK_P0", V::Real, Conv::Rounded},
    {"PSK_V", "PSK_V", V::Real, Conv::Rounded},
};
constexpr ColumnMap kEtaz97[] = {
    {"ETAZ", "ETAZ", V::Text},
    {"HS", "HS", V::Text},
    {"ETAZ_PP", "ETAZ_PP", V::Real, Conv::Rounded},
    {"ETAZ_PS", "ETAZ_PS", V::Real, Conv::Rounded},
    {"OBMYTI", "OBMYTI", V::Int},
    {"OBN_DOBA", "OBN_DOBA", V::Int},
    {"POC_OBNOVY", "POC_OBNOVY", V::Int},
    {"VEK", "VEK", V::Int},
    {"ZAKM", "ZAKM", V::Int},
    {"Metoda_zjisteni_zasoby", "M_Z_ZASOBY", V::Int},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby", V::Int},
    // A blank MZD is "not given", not 0 %.
    {"MZD", "MZDs", V::Text},
    {"HOSP_TV", "HOSP_TV", V::Text},
};
// N_Druh_vykonu of the same row is left out on purpose of this map's target: afforestation()
// writes it to the storey, not to the afforestation element.
constexpr ColumnMap kZalesneni97[] = {
    {"N_Plocha", "ZAL_P", V::Real, Conv::Rounded},
    {"N_Zkratka_dreviny", "ZAL_DR", V::Text},
    {"N_Procento", "ZAL_DR_P", V::Int},
    {"ZpZadTV", "ZpZadZal", V::Text},
};
// speciesElement() depends on DR_ZKR and PROC_SOUS being filled from here: it looks at the
// PROC_SOUS of a species loaded earlier to decide how the next row of the same code is named.
constexpr ColumnMap kDrevina97[] = {
    {"DR_ZKR", "DR_ZKR", V::Text},
    {"ZAST", "ZAST", V::Int},
    {"TLOUSTKA", "TLOUSTKA", V::Int},
    {"VYSKA", "VYSKA", V::Int},
    {"PROC_SOUS", "PROC_SOUS", V::Int},
    {"POCET_KMENU", "POCET_KMENU", V::Int},
    {"BON_R", "BON_R", V::Int},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU", V::Int},
    {"DR_CBP", "DR_CBP", V::Int},
    {"BON_A", "BON_A", V::Int},
    {"ZAS_TAB_HA", "ZAS_TAB_HA", V::Int},
    {"DR_ZAS_HA", "DR_ZAS_HA", V::Int},
    {"DR_ZAS_CELK", "DR_ZAS_CEL", V::Int},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA", V::Real, Conv::Rounded},
    {"Vi", "Vi", V::Real, Conv::Rounded},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY", V::Real, Conv::Rounded},
    {"GEN_KLAS", "GEN_KLAS", V::Text},
    {"VYB_STR", "VYB_STR", V::Text},
    {"DR_KVAL", "DR_KVAL", V::Text},
    {"ZPZADZAS", "ZPZADZAS", V::Text},
    {"PUVOD_DR", "DR_PUVOD", V::Text},
    {"IMISE", "IMISE", V::Text},
};
// The proposal views share column names, so the same N_Objem lands in DR_TV through this map and
// in DR_TO through kDrevinaTO97. species() resets exactly these four properties when the view has
// no row for the species; a new entry here needs a reset there too.
constexpr ColumnMap kDrevinaTV97[] = {
    {"N_Objem", "DR_TV", V::Int},
    {"N_Procento", "N_ProcentoTV", V::Int},
    {"N_ObjemHa", "N_ObjemHaTV", V::Int},
    {"ZpZadTV", "ZpZadTV", V::Text},
};
constexpr ColumnMap kDrevinaTO97[] = {
    {"N_Objem", "DR_TO", V::Int},
    {"ZpZadTV", "ZpZadTO", V::Text},
};
constexpr ColumnMap kPoskozeni97[] = {
    {"Druh_poskozeni", "POSKOZ_D", V::Int},
    {"Stupen_poskozeni", "POSKOZ_R", V::Int},
};
// The land's category is not mapped here. compartmentLand() reads the column Kategorie itself,
// because it goes into the element's category set and not into a plain property.
constexpr ColumnMap kJine97[] = {
    {"JP", "JP", V::Int},
    {"JP_PUPFL", "JP_PUPFL", V::Text},
    {"JP_VYUZ", "JP_VYUZ", V::Text},
    {"SKUPPARC", "SKUPPARC", V::Text},
    {"KU_KOD", "KU_KOD", V::Int},
    {"LES_URAD", "LLES_URAD", V::Int, Conv::LesUrad},
    {"KVAL_P", "KVAL_P", V::Int},
    {"POT_VLAST", "POT_VLAST", V::Int},
    {"JP_P0", "JP_P0", V::Real, Conv::Rounded},
    {"JP_P", "JP_P", V::Real, Conv::Rounded},
    {"JP_V", "JP_V", V::Real, Conv::Rounded},
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"Vyuziti", "JP_DRUH", V::Text},
};
constexpr ColumnMap kOstatni97[] = {
    {"OST", "OST", V::Int},
    {"KU_KOD", "KU_KOD", V::Int},
    {"LES_URAD", "LLES_URAD", V::Int, Conv::LesUrad},
    {"KVAL_P", "KVAL_P", V::Int},
    {"POT_VLAST", "POT_VLAST", V::Int},
    {"OST_P0", "OST_P0", V::Real, Conv::Rounded},
    {"OST_P", "OST_P", V::Real, Conv::Rounded},
    {"OST_V", "OST_V", V::Real, Conv::Rounded},
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"OST_VYUZ", "OST_VYUZ", V::Text},
    {"SKUPPARC", "SKUPPARC", V::Text},
    {"Vyuziti", "OP_DRUH", V::Text},
};

constexpr LevelMap kDilMap97{"DILEC", kDil97, {}};
constexpr LevelMap kPorostMap97{"POROST", kPorost97, {}};
constexpr LevelMap kKategorieMap97{"PREKRYV", kKategorie97, {}};
constexpr LevelMap kBezlesiMap97{"BEZLESI", kBezlesi97, {}};
constexpr LevelMap kSkupinaMap97{"PS", kSkupina97, {}};
constexpr LevelMap kEtazMap97{"ETAZ", kEtaz97, {}};
constexpr LevelMap kZalesneniMap97{"NAVRH", kZalesneni97, {}};
constexpr LevelMap kDrevinaMap97{"DREVINA", kDrevina97, {}};
// This map and the next are read over an element that kDrevinaMap97 has already filled from the
// species row, so they add the proposal values to it and pass Identity::None.
constexpr LevelMap kDrevinaTVMap97{"NAVRH", kDrevinaTV97, {}, Identity::None};
constexpr LevelMap kDrevinaTOMap97{"NAVRH", kDrevinaTO97, {}, Identity::None};
constexpr LevelMap kPoskozeniMap97{"POSKOZ", kPoskozeni97, {}, Identity::VazbaOnly};
constexpr LevelMap kJineMap97{"JINE_POZ", kJine97, {}};
constexpr LevelMap kOstatniMap97{"OST_POZ", kOstatni97, {}};

// ---------------------------------------------------------------- helpers

QString text97(Table &t, const char *column)
{
    return t.fieldByName(QLatin1String(column)).asString();
}

// The column is read as a float and rounded to the nearest whole number, halves away from zero:
// 2.5 gives 3 and -2.5 gives -3.
int int97(Table &t, const char *column)
{
    return int(std::llround(t.fieldByName(QLatin1String(column)).asFloat()));
}

// Used for messages and progress texts. The full designation is preferred when the element has
// that property, otherwise its own name serves; a null element gives an empty text.
QString designation97(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return gen98::hasProp(*e, "CeleOznaceni") ? gen98::propText(*e, "CeleOznaceni") : e->GetName();
}

// Walks the table from its first row, wherever the cursor stood, and leaves it past the last one;
// a closed table gives no calls. The callback must not move the cursor of the same table, or rows
// would be skipped or read twice. It may move others: species() searches TB_NAVRH and TB_TEZOB,
// which are not walked this way.
void eachRow97(Table &t, const std::function<void()> &each)
{
    if (!t.active())
        return;
    for (t.first(); !t.eof(); t.next())
        each();
}

void progress97(const QString &text)
{
    port::host().progressText(text);
}

// Every reading method works on the row its table currently stands on and takes the child rows
// from the detail tables, which follow the master's cursor. A row's whole subtree must therefore
// be read before the master moves on. The reader only borrows the module, which has to outlive it.
class Reader97 {
public:
    explicit Reader97(TOvr &m) : m(m) {}

    std::unique_ptr<TOddeleni> compartment()
    {
        progress97(QStringLiteral("V NactiOddeleni_db "));
        auto odd = std::make_unique<TOddeleni>();
        const QString number = text97(m.TB_ODD, "ODD");
        odd->SetName(number);
        // The name keeps the text as stored, while the property takes its number; a text that is
        // not a whole number gives 0.
        gen98::setProp(*odd, "ODD", number.toInt());
        progress97(QStringLiteral("Za NactiPolozkyOddeleni_db ") + number);
        eachRow97(m.TB_DL, [&] {
            auto *dil = CreateIfNew<TDilec>(odd->DilecMN(), text97(m.TB_DL, "DIL"));
            if (!dil)
                return; // a duplicate sub-compartment is skipped quietly
            guarded("Chyba při načítání dílce : ", dil, [&] { gen98::readRow(kDilMap97, *dil, m.TB_DL, ctx); });
            progress97(QStringLiteral("Za NactiPolozkyDilce_db ") + designation97(dil));
            // Runs outside the guarded step, so the stands are read even when the
            // sub-compartment's own row failed.
            eachRow97(m.TB_Porost, [&] { stand(*dil); });
        });
        // The loops above left both cursors past the end. The master goes back first, so that the
        // stands rewound next are those of the first sub-compartment.
        if (m.TB_DL.active())
            m.TB_DL.first();
        if (m.TB_Porost.active())
            m.TB_Porost.first();
        // Comes after all stands are loaded, because the land is hung on the first stand found in
        // the compartment.
        compartmentLand(*odd);
        return odd;
    }

private:
    TOvr &m;
    MapContext ctx{};

    // Keeps a failure local: the error is shown with the element's designation and reading goes on
    // with the next step. The element stays in its set with whatever was filled before the error.
    // The rest of the failed step is skipped, so work that must happen regardless belongs outside
    // the lambda.
    void guarded(const char *message, const TObecnyLesniPrvek *e, const std::function<void()> &step)
    {
        try {
            step();
        } catch (const std::exception &error) {
            port::showMessage(QString::fromUtf8(message) + designation97(e) + QLatin1Char(' ') +
                              QString::fromLocal8Bit(error.what()));
        }
    }

    void stand(TDilec &dil)
    {
        Table &t = m.TB_Porost;
        // The designation has to be unique within this sub-compartment only. A duplicate is
        // reported and skipped together with its categories, non-stocked land and groups.
        auto *por = CreateIfNew<TPorost>(dil.PorostMN(), text97(t, "POR"));
        if (!por) {
            port::showMessage(designation97(&dil) + QStringLiteral(" vyskytuje se duplicitní označení porostu."));
            return;
        }
        guarded("Chyba při načítání porostu : ", por, [&] {
            gen98::readRow(kPorostMap97, *por, t, ctx);
            // The levels are stored as text and only when given. Levels 2 and 0 write just the
            // first, 0 and 3 write "0" and "3", and 0 and 0 write neither.
            const int level1 = int97(t, "ORG_UROVEN1");
            const int level2 = int97(t, "ORG_UROVEN2");
            if (level1 > 0 || level2 > 0)
                gen98::setProp(*por, "ORG_UROVEN1", QString::number(level1));
            if (level2 > 0)
                gen98::setProp(*por, "ORG_UROVEN2", QString::number(level2));
        });
        // A long note is spread over several rows. They are joined in table order with nothing
        // between them, and the property is left untouched when the result is empty.
        QString notes;
        eachRow97(m.TB_POR_POZN, [&] { notes += text97(m.TB_POR_POZN, "POZNAMKA"); });
        if (!notes.isEmpty())
            gen98::setProp(*por, "POR_TEXT", notes);
        categories(*por);
        eachRow97(m.Tb_BZL, [&] { nonStocked(*por); });
        eachRow97(m.TB_SK, [&] { group(*por); });
        progress97(QStringLiteral("Za NactiPolozkyPorostu_db ") + designation97(&dil));
    }

    void categories(TPorost &por)
    {
        // The loop is written out instead of using eachRow97, since a return inside that callback
        // would only skip one row. Here a duplicate ends the reading of this stand's categories.
        Table &t = m.TB_PREKRYV;
        if (!t.active())
            return;
        for (t.first(); !t.eof(); t.next()) {
            const QString ktg = text97(t, "Ktg_str");
            auto *e = CreateIfNew<TKategorie1>(por.Kategorie1Mn(), ktg);
            if (!e) {
                port::showMessage(designation97(&por) + QStringLiteral(" KTG:\"") + ktg +
                                  QStringLiteral("\" vyskytuje se duplicitní označení kategorie v překryvu."));
                return;
            }
            guarded("Chyba při načítání kategorie : ", e, [&] { gen98::readRow(kKategorieMap97, *e, t, ctx); });
        }
    }

    void nonStocked(TPorost &por)
    {
        Table &t = m.Tb_BZL;
        // A number of 0 is no valid designation and is reported. Any other number is only the
        // starting point from which a free designation within the stand is sought.
        const int bzl = int97(t, "BZL");
        if (bzl == 0) {
            port::showMessage(designation97(&por) + QStringLiteral(" vyskytuje se chybné označení bezlesi."));
            return;
        }
        auto *e = gen98::NoveBezlesiSVolnymOznacenim(por, bzl);
        if (!e)
            return;
        const QString name = e->GetName();
        guarded("Chyba při načítání bezlesí : ", e, [&] { gen98::readRow(kBezlesiMap97, *e, t, ctx); });
        // The row's number is kept; the element keeps the free designation.
        e->SetName(name);
    }

    void group(TPorost &por)
    {
        Table &t = m.TB_SK;
        // A duplicate group is reported and skipped with all its storeys, because the storeys are
        // read only at the end of this method.
        auto *psk = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), text97(t, "PSK"));
        if (!psk) {
            port::showMessage(designation97(&por) + QStringLiteral(" vyskytuje se duplicitní označení porostní skupiny."));
            return;
        }
        guarded("Chyba při načítání porostní skupiny : ", psk, [&] {
            gen98::readRow(kSkupinaMap97, *psk, t, ctx);
            // Only the row the note table stands on is taken, unlike the stand's note, which joins
            // all rows. The checks keep a closed, empty or exhausted table from being read.
            if (m.TB_PS_POZN.active() && !m.TB_PS_POZN.isEmpty() && !m.TB_PS_POZN.eof())
                gen98::setProp(*psk, "PSK_TEXT", text97(m.TB_PS_POZN, "Poznamka"));
        });
        eachRow97(m.TB_ETAZ, [&] { storey(*psk); });
    }

    void storey(TPorostniSkupina &psk)
    {
        Table &t = m.TB_ETAZ;
        // An optional hook of the module, which may be unset. It has to run once the storey table
        // stands on its row and before the proposals, afforestation and species below it are read.
        if (m.nastavSetrange1)
            m.nastavSetrange1();
        const QString designation = text97(t, "ETAZ");
        auto *etaz = CreateIfNew<TEtaz>(psk.EtazMN(), designation);
        if (!etaz) {
            // The duplicate storey is skipped with its species.
            port::showMessage(designation97(&psk) + designation +
                              QStringLiteral(" vyskytuje se duplicitní označení etáže."));
            return;
        }
        // The proposals share the guard with the storey's row: if reading the row fails, they are
        // not read either. Afforestation and species follow outside it and are read in both cases.
        guarded("Chyba při načítání etáže : ", etaz, [&] {
            gen98::readRow(kEtazMap97, *etaz, t, ctx);
            storeyProposals(*etaz);
        });
        eachRow97(m.TB_ZAL, [&] { afforestation(*etaz); });
        eachRow97(m.TB_DR, [&] { species(*etaz); });
        // Makes the first species the current one after loading. The count is checked because a
        // storey without species has no element 0.
        if (etaz->DrevinaMN()->GetCount() > 0)
            etaz->DrevinaMN()->SetAktualniPrvek(etaz->DrevinaMN()->Get(0));
    }

    void storeyProposals(TEtaz &etaz)
    {
        // One line of the table describes one proposal view: the storey's properties for area,
        // urgency and a third value, then the column of that third value. The third is a count in
        // the first two views and a textual reason in the last.
        struct View {
            Table *t;
            const char *area, *urgency, *third;
            const char *thirdColumn;
            bool thirdIsText;
        };
        const View views[] = {
            {&m.TB_Pror, "PRO_P", "PRO_NAL", "PRO_POC", "Pocet_Zasahu", false},
            {&m.TB_NAVRH, "TV_P", "TV_NAL", "TV_POC", "Pocet_Zasahu", false},
            {&m.TB_TEZOB, "TO_P", "TO_NAL", "TO_DUVOD", "Duvod", true},
        };
        for (const View &v : views) {
            Table &p = *v.t;
            // A storey without this proposal gets explicit zeros and empty texts, so no property
            // keeps an earlier or undefined value.
            if (IsEmptyDataset(p)) {
                gen98::setProp(etaz, v.area, 0.0);
                gen98::setProp(etaz, v.urgency, QString());
                // Both branches are wrapped in QVariant because a text and a number have no common
                // type for the conditional operator; the property thus receives the type it is
                // meant to hold.
                gen98::setProp(etaz, v.third, v.thirdIsText ? QVariant(QString()) : QVariant(0));
                continue;
            }
            // The storey's values come from the first row alone. The rows of the single species
            // are looked up later by findSpeciesRow().
            p.first();
            gen98::setProp(etaz, v.area, p.fieldByName(QStringLiteral("N_Plocha")).asFloat());
            gen98::setProp(etaz, v.urgency, text97(p, "N_Nalehavost"));
            gen98::setProp(etaz, v.third,
                           v.thirdIsText ? QVariant(text97(p, v.thirdColumn)) : QVariant(int97(p, v.thirdColumn)));
        }
    }

    void afforestation(TEtaz &etaz)
    {
        Table &t = m.TB_ZAL;
        // The species code is the key within the storey, so a second afforestation row of the same
        // species is reported and skipped.
        const QString code = text97(t, "N_Zkratka_dreviny");
        auto *e = CreateIfNew<TZalesneni>(etaz.ZalesneniMN(), code);
        if (!e) {
            port::showMessage(designation97(&etaz) + QStringLiteral(" vyskytuje se duplicitní drevina k zalesnění."));
            return;
        }
        guarded("Chyba při načítání zalesnění : ", e, [&] {
            gen98::readRow(kZalesneniMap97, *e, t, ctx);
            // Written to the storey, not to the new element. With several rows each one overwrites
            // the value, so the last row read decides.
            gen98::setProp(etaz, "ZAL_DRUH", text97(t, "N_Druh_vykonu"));
        });
    }

    // The element a species row goes into. Dead standing trees (PROC_SOUS
    // 100) of a code held already get the designation with "s"; a second
    // row of the same code without them is loaded as its own element.
    // Species are designated by their code as the species setter writes it
    // (three characters); the dead-tree designation is the bare code with "s".
    TDrevina *speciesElement(TEtaz &etaz, const QString &rowCode)
    {
        // For the code SM: a live row gives SM, and a dead row after it gives SMs. If the dead row
        // came first, it holds the name SM, is renamed to SMs when the live row arrives, and the
        // live row then takes SM. Two live rows give two elements, both named SM.
        TDrevinaMN *set = etaz.DrevinaMN();
        const QString code = forest::NormalizedSpeciesCode(rowCode);
        const QString dead = rowCode.trimmed() + QLatin1Char('s');
        if (auto *e = CreateIfNew<TDrevina>(set, code))
            return e;
        // The check of PROC_SOUS works only because the earlier row of this code was read in full
        // before this one; species() must not create all elements first and fill them later.
        auto *existing = dynamic_cast<TDrevina *>(set->prvekDleJmena(code));
        TDrevina *result = nullptr;
        if (existing && existing->FPROC_SOUS == 100) {
            // SetName and AlwaysCreate are given the whole name, with the set's prefix and a
            // space, whereas CreateIfNew and prvekDleJmena take the bare code.
            existing->SetName(set->PredponaName() + QLatin1Char(' ') + dead);
            result = CreateIfNew<TDrevina>(set, code);
        }
        if (int97(m.TB_DR, "PROC_SOUS") == 100)
            return CreateIfNew<TDrevina>(set, dead);
        if (!result)
            result = AlwaysCreate<TDrevina>(set, set->PredponaName() + QLatin1Char(' ') + code);
        return result;
    }

    // The first row of the view, from the top, for the species' code.
    static bool findSpeciesRow(Table &view, const QString &code)
    {
        // On success the cursor stays on the row found, and the caller reads that row at once.
        // Codes are compared without surrounding blanks, so a code padded to three characters
        // still matches a shorter one.
        if (IsEmptyDataset(view))
            return false;
        for (view.first(); !view.eof(); view.next())
            if (text97(view, "N_Zkratka_dreviny").trimmed() == code.trimmed())
                return true;
        return false;
    }

    void species(TEtaz &etaz)
    {
        Table &t = m.TB_DR;
        const QString code = text97(t, "DR_ZKR");
        TDrevina *dr = speciesElement(etaz, code);
        if (!dr) {
            port::showMessage(designation97(&etaz) + QStringLiteral(" vyskytuje se duplicitní drevina."));
            return;
        }
        // The code read renames the element by it; the designation chosen
        // above stays.
        const QString name = dr->GetName();
        guarded("Chyba při načítání dřeviny : ", dr, [&] { gen98::readRow(kDrevinaMap97, *dr, t, ctx); });
        dr->SetName(name);
        guarded("Chyba při načítání těžby výchovné : ", dr, [&] {
            // The search uses the code read from the species row, not the element's name, which
            // may carry the "s" of dead trees and would match no proposal row. The species row
            // must therefore be read first.
            if (findSpeciesRow(m.TB_NAVRH, dr->FDR_ZKR)) {
                gen98::readRow(kDrevinaTVMap97, *dr, m.TB_NAVRH, ctx);
            } else {
                for (const char *p : {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"})
                    gen98::setProp(*dr, p, 0);
                gen98::setProp(*dr, "ZpZadTV", QString());
            }
        });
        guarded("Chyba při načítání těžby obnovní : ", dr, [&] {
            const bool found = findSpeciesRow(m.TB_TEZOB, dr->FDR_ZKR);
            if (found) {
                gen98::readRow(kDrevinaTOMap97, *dr, m.TB_TEZOB, ctx);
            } else {
                // An empty view simply means that no regeneration felling is proposed. A view that
                // has rows but none for this species is inconsistent with the storey, so the user
                // is told; the values are zeroed in both cases.
                if (!IsEmptyDataset(m.TB_TEZOB))
                    port::showMessage(designation97(dr) +
                                      QStringLiteral("chybí v TO dřevina . Zruš TO a navrhni jej znovu."));
                gen98::setProp(*dr, "DR_TO", 0);
                gen98::setProp(*dr, "ZpZadTO", QString());
            }
            // Set whether or not a row was found, since no column of the maps here supplies it.
            gen98::setProp(*dr, "DR_TVYB", 0);
        });
        eachRow97(m.Tb_Poskoz, [&] {
            // The kind of damage, as a number written out, is the key within the species, so each
            // kind can appear once.
            const QString kind = QString::number(int97(m.Tb_Poskoz, "Druh_poskozeni"));
            auto *e = CreateIfNew<TPoskozeni>(dr->PoskozeniMN(), kind);
            if (!e) {
                port::showMessage(designation97(dr) + QStringLiteral(" vyskytuje se duplicitní označení poškození."));
                return;
            }
            guarded("Chyba při načítání poškození : ", e,
                    [&] { gen98::readRow(kPoskozeniMap97, *e, m.Tb_Poskoz, ctx); });
        });
    }

    // Other land and other areas hang under the compartment in this
    // generation: they go to the compartment's first stand.
    void compartmentLand(TOddeleni &odd)
    {
        odd.NastavNeboVytvorPrvniPorost();
        // The first stand of the first sub-compartment is looked up again after the call above;
        // without one the land has no owner and is not read.
        TDilec *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
        TPorost *por = dil ? ChildAt<TPorost>(dil->PorostMN(), 0) : nullptr;
        if (!por)
            return;
        eachRow97(m.Tb_jine, [&] {
            // Other land is always added, so two rows with the same JP give two elements. Other
            // areas below use CreateIfNew and keep only the first row of a number.
            auto *e = AlwaysCreate<TJinyPozemek>(por->JinyPozemekMN(),
                                                 por->JinyPozemekMN()->PredponaName() + QLatin1Char(' ') +
                                                     QString::number(int97(m.Tb_jine, "JP")));
            if (!e)
                return;
            guarded("Chyba při načítání jiného pozemku : ", e, [&] {
                gen98::readRow(kJineMap97, *e, m.Tb_jine, ctx);
                // A blank category leaves the set as it is. Otherwise the code goes through the
                // set's own method, which handles the overlap too, and not through the row map.
                const QString ktg = text97(m.Tb_jine, "Kategorie").trimmed();
                if (!ktg.isEmpty())
                    if (auto *set = e->Kategorie1Mn())
                        set->SetNovaKategorieVcetnePrekryvu(ktg);
            });
            progress97(QStringLiteral("Za jinypozemek ") + designation97(e));
        });
        eachRow97(m.Tb_ost, [&] {
            auto *e = CreateIfNew<TOstatni>(por->OstatniMN(), QString::number(int97(m.Tb_ost, "OST")));
            if (!e)
                return; // a duplicate is skipped quietly
            progress97(QStringLiteral("Pred ostatni ") + designation97(e));
            guarded("Chyba při načítání ostatní plochy : ", e,
                    [&] { gen98::readRow(kOstatniMap97, *e, m.Tb_ost, ctx); });
            progress97(QStringLiteral("Za Ostatni ") + designation97(e));
        });
    }
};

} // namespace

// The state is tested first, so a closed table is never asked for its rows.
bool IsEmptyDataset(const Table &table)
{
    return !table.active() || table.isEmpty();
}

// Gives null when there is no current row to read. Otherwise the caller owns the returned
// compartment, and the reader lives only for this call.
std::unique_ptr<TOddeleni> NactiOddeleni_db(TOvr &module)
{
    if (IsEmptyDataset(module.TB_ODD) || module.TB_ODD.eof())
        return nullptr;
    return Reader97(module).compartment();
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_db(const QString &cislo, TOvr &module)
{
    Table &odd = module.TB_ODD;
    if (IsEmptyDataset(odd) || IsEmptyDataset(module.Tb_LHC))
        return nullptr;
    module.Tb_LHC.first();
    bool ok = false;
    // A number that cannot be parsed ends the search before TB_ODD is moved.
    const int number = cislo.trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    const QVariant unit = module.Tb_LHC.value(QStringLiteral("ID"));
    odd.findNearest({unit, number});
    // findNearest may stop on a later compartment, on another unit's row or past the end, so the
    // row is verified. The number is compared as text: "012" is searched as 12, but a row holding
    // "12" does not match it and null is returned.
    if (odd.eof() || int97(odd, "VAZBA") != int(std::llround(unit.toDouble())) ||
        text97(odd, "ODD") != cislo.trimmed())
        return nullptr;
    return NactiOddeleni_db(module);
}

void NactiLHC_db(TLHC &lhc, TOvr &module)
{
    Table &t = module.Tb_LHC;
    if (IsEmptyDataset(t))
        return;
    t.first();
    lhc.FLHC_KOD = int97(t, "LHC_KOD");
    lhc.FLHC_NAZ = text97(t, "LHC_NAZ");
    lhc.FLHP_OD = text97(t, "LHP_OD");
    lhc.FLHP_DO = text97(t, "LHP_DO");
    // Both values are set to -1 if either cannot be read, even when the first had already been
    // stored, so they are never a mix of a real value and a missing one. Errors in the columns
    // above are passed on to the caller.
    try {
        lhc.FETAT_TO = int97(t, "ETAT_TO");
        lhc.FETAT_TV = int97(t, "ETAT_TV");
    } catch (const std::exception &) {
        lhc.FETAT_TO = -1;
        lhc.FETAT_TV = -1;
    }
    QString origin;
    // The column is optional, so its presence is tested before it is read. A missing column, a
    // blank and "0" all end in the default origin "QOB 97"; any other text is kept trimmed.
    if (t.fieldIndex(QStringLiteral("Puv_Dat")) >= 0)
        origin = text97(t, "Puv_Dat").trimmed();
    lhc.FPUVOD_DAT = origin.isEmpty() || origin == QLatin1String("0") ? QStringLiteral("QOB 97") : origin;
}

void PriradCiselnik_DB(tciselnik_TB &store, TOvr &module)
{
    using S = TbSlot;
    // Names are those under which the module knows its components. Tb_leob and tb_imise each
    // appear twice, as one table serves both the 98 and the 99 slot; each slot still gets a handle
    // of its own.
    const std::pair<TbSlot, const char *> bindings[] = {
        {S::Tb_HS, "TB_HS"},           {S::Tb_LT, "Tb_LT"},               {S::Tb_SLT, "Tb_SLT"},
        {S::Tb_Ktg, "Tb_kategorie"},   {S::Tb_PorKtg1, "TB_porKTG"},      {S::tb_nal, "Tb_Nal"},
        {S::tb_tvar, "Tb_tvar"},       {S::tb_HZ, "TB_HZ"},               {S::tb_ZJZ, "TB_ZJZ"},
        {S::tb_ZVL_Stat, "Tb_Zvl_Stat"}, {S::tb_Druh_vla, "Tb_DRUH_VLA"}, {S::Tb_PaOh, "Tb_paoh"},
        {S::tb_LeOb98, "Tb_leob"},     {S::tb_LeOb99, "Tb_leob"},         {S::tb_sdr_por, "Tb_sdr_por"},
        {S::tb_Druh_poz, "Tb_druh_poz"}, {S::tb_Pot_vla, "Tb_pot_vla"},   {S::tb_TeTy1, "Tb_tety"},
        {S::tb_Kval_P, "Tb_kval_p"},   {S::tb_Duv_tezb, "Tb_duv_tezb"},   {S::tb_Druh_Zal, "Tb_druh_zal"},
        {S::tb_Dan, "Tb_dan"},         {S::tb_Majetky, "TB_Majetky"},     {S::tb_Katastry, "Tb_katastry"},
        {S::tb_OLH, "TB_OLH"},         {S::tb_genKl, "TB_GenKL"},         {S::tb_imise98, "tb_imise"},
        {S::tb_imise99, "tb_imise"},   {S::Tb_puvod, "Tb_Puvod"},         {S::tb_posk, "TB_POSK"},
        {S::tb_DrevCis, "tb_DrevCis"}, {S::Tb_OrgUr1, "TB_OrgUr1"},       {S::Tb_OrgUr2, "TB_OrgUr2"},
        {S::TB_Cis_Jine, "TB_Cis_Jine"}, {S::TB_Cis_Bezl, "Tb_CIS_BEZL"}, {S::TB_Zp_TEZBY, "Tb_ZP_TEZBY"},
    };
    try {
        for (const auto &[slot, name] : bindings) {
            Table *component = module.component(QString::fromLatin1(name));
            // A missing component stops the binding: the exception is caught below, and the slots
            // bound so far keep their tables.
            if (!component)
                throw bde::BdeError(bde::BdeError::Kind::InvalidRequest,
                                    QStringLiteral("Datový modul nemá tabulku %1.").arg(QString::fromLatin1(name)));
            const QFileInfo info(component->filePath());
            // The handle is built over the file the component uses, so both see the same data. The
            // module takes ownership and the slot receives a plain pointer, which is valid only as
            // long as the module keeps the handle.
            TMujTFDQueryTTable *handle = module.keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable>(
                TMujTFDQueryTTable::CreateParadoxTable(info.absolutePath(), info.fileName())));
            // The handle mirrors the component's state and is opened before the store sees it; a
            // closed component gives a bound but closed table.
            if (component->active())
                handle->Open();
            store.SetTable(slot, handle);
        }
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("chyba v PriradCiselnik_DB"));
    }
}

} // namespace pluvo
