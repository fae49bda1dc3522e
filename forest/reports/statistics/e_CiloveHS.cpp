/*
 * Adds up areas by target management set, altitudinal zone and natural forest region, one row per
 * key, and shapes the rows into records of the summary tables. Each compartment reaches a set
 * through pripocti, which walks its stand groups or storeys, finds or makes the row of the key and
 * adds an area. popisTabulky gives the fields, and zaznam or zaznamy gives the values in the same
 * order. The species set needs a further step between the two: dopocitejDreviny multiplies the
 * finished row areas by composition shares, so it has to follow the last compartment.
 */
#include "forest/reports/statistics/e_CiloveHS.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/LesniTypyACiloveHS.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/e_LesniTypy.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include "platform/port/bde/TableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pluvo {

namespace {

// The row key of a target management set: its number padded with "0" to 2.
QString klicCilovehoHS(int cilHS)
{
    // Set 1 becomes "01" and 13 stays "13", so a number read from the data meets the row made from
    // a listed code with a leading zero.
    return forest::PadLeft(QString::number(cilHS), 2, QLatin1Char('0'));
}

const bde::TableSchema &schemaSkladeb()
{
    static const bde::TableSchema schema = [] {
        bde::TableSchema s;
        // This layout serves only the making of a new table. ctiSkladby finds the fields by name,
        // so an existing table may hold them in another order or beside further fields.
        s.fields = {{QStringLiteral("CilHS"), bde::FieldType::String, 3},
                    {QStringLiteral("DREV"), bde::FieldType::String, 3},
                    {QStringLiteral("Procento"), bde::FieldType::Float}};
        return s;
    }();
    return schema;
}

QString popisTabulkySkladeb(const QString &cesta)
{
    return QStringLiteral("Tabulka cílových skladeb dřevin \"") + QDir::toNativeSeparators(cesta) + QLatin1Char('"');
}

// Species codes compare as the table's key does, without regard to case.
bool stejnaDrevina(const DrevinaCilovehoHS &d, const QString &kod)
{
    return d.kod.compare(kod, Qt::CaseInsensitive) == 0;
}

// Both ways of failing to read the table end in this one text; `duvod` goes inside the
// parentheses.
QString poskozenaSkladba(const QString &cesta, const QString &duvod)
{
    return popisTabulkySkladeb(cesta) + QStringLiteral(" je poškozená a nejde přečíst (") + duvod +
           QStringLiteral("); cílové skladby dřevin se nedopočítají, tabulka zůstává, jak je.");
}

// The records of cilHSDrev.db; throws the table engine's error, or a Czech
// error of its own for a table without the three fields.
std::vector<TPlochyCilHSDrevMN::ZaznamSkladby> ctiSkladby(const QString &cesta)
{
    // The composition table belongs to the plan folder, and reading it must not change it.
    bde::OpenOptions jenCteni;
    jenCteni.readOnly = true;
    auto table = bde::openTableFile(cesta, jenCteni);
    const bde::TableSchema &schema = table->schema();
    const int cil = schema.fieldIndex(u"CilHS");
    const int drev = schema.fieldIndex(u"DREV");
    const int procento = schema.fieldIndex(u"Procento");
    // A negative index means the field is missing. Throwing the engine's own error type lets
    // dopocitejDreviny report a foreign table through the same branch as an unreadable one.
    if (cil < 0 || drev < 0 || procento < 0)
        throw bde::BdeError(bde::BdeError::Kind::Foreign,
                            QStringLiteral("tabulka nemá pole CilHS, DREV a Procento."), cesta);
    std::vector<TPlochyCilHSDrevMN::ZaznamSkladby> out;
    // Blanks are cut here because stejnaDrevina ignores only letter case: "BO " and "BO" would
    // otherwise become two species. A share that is not a number comes out as 0.
    for (const bde::Row &row : table->readAllRows())
        out.push_back({row.value(cil).toString().trimmed(), row.value(drev).toString().trimmed(),
                       row.value(procento).toDouble()});
    return out;
}

} // namespace

PLUVO_DEFINE_CLASS(TPlochyCilHS, TOwnerEntity, "LesVypoc")
void TPlochyCilHS::declareProperties(PropertyTable<TPlochyCilHS> &t)
{
    t.field("nCilHS", &Self::nCilHS);
    t.field("nNazevCilHS", &Self::nNazevCilHS);
    t.field("nPlocha", &Self::nPlocha);
}

// ------------------------------------------------------------ target sets

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyCilHSpMN, TStatistickaMnozina, "LesVypoc")

TPlochyCilHSpMN::TPlochyCilHSpMN()
{
    SetElementClass(&TPlochyCilHS::staticClass());
    SetPredponaName(QStringLiteral("CilHS"));
    // A virtual call from a constructor runs this class's own version, also while a derived set is
    // being built. The derived sets here do not override it, so they start with the same rows.
    pripravRadky();
}

void TPlochyCilHSpMN::pripravRadky()
{
    // Every listed set gets its row with zero area before any compartment comes, so the rows stand
    // in the order of the code list and a set without stands is present too.
    for (const forest::CilovyHS &c : forest::TabulkaCilovychHS()) {
        auto *row = radekTypu<TPlochyCilHS>(c.kod);
        row->nCilHS = c.kod;
        row->nNazevCilHS = c.nazev;
    }
}

// For set 1 the row under "01" is found, its shown number turns from "01" to "1" and the area is
// added. A number outside the code list gets a row of its own, whose name stays empty because only
// pripravRadky fills names.
void TPlochyCilHSpMN::pripoctiCilHS(int cilHS, double plocha)
{
    auto *row = radekTypu<TPlochyCilHS>(klicCilovehoHS(cilHS));
    // A listed row shows the number without its leading zero from now on.
    row->nCilHS = QString::number(cilHS);
    row->nPlocha += plocha;
}

PopisTabulky TPlochyCilHSpMN::popisTabulky() const
{
    return {QStringLiteral("CilHS"),
            {{QStringLiteral("CilHS"), bde::FieldType::String, 3}, {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

// The values follow the order of the fields in popisTabulky, and the text is cut to the 3
// characters declared there. The name of the set is not written.
bde::Row TPlochyCilHSpMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyCilHS &>(row);
    return {r.nCilHS.left(3), r.nPlocha};
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyCilHSzLTMN, TPlochyCilHSpMN, "LesVypoc")

void TPlochyCilHSzLTMN::pripocti(TOddeleni &odd)
{
    // The reader of the property is looked up once for the whole program and then reused for each
    // compartment.
    static const CteniHodnoty &cilHS = cteni(TPorostniSkupina::staticClass(), "CIL_HS");
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        // The label is handed over as a function, so it is for infoPrubehu to decide whether the
        // text gets built at all.
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        pripoctiCilHS(int(cilHS.cele(psk)), psk.Plocha());
    });
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyCilHSzHSMN, TPlochyCilHSpMN, "LesVypoc")

void TPlochyCilHSzHSMN::pripocti(TOddeleni &odd)
{
    // Both values belong to the storey, not to the stand group. The storeys of one group can
    // therefore add to different target sets, each with its own real area.
    static const CteniHodnoty &cilHSzHS = cteni(TEtaz::staticClass(), "CIL_HSzHS");
    static const CteniHodnoty &etazPP = cteni(TEtaz::staticClass(), "ETAZ_PP");
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        pripoctiCilHS(int(cilHSzHS.cele(etaz)), etazPP.realne(etaz));
    });
}

// ------------------------------------------------------------ target species

PLUVO_DEFINE_CLASS(TPlochyCilHSDrev, TPlochyCilHS, "LesVypoc")
void TPlochyCilHSDrev::declareProperties(PropertyTable<TPlochyCilHSDrev> &t)
{
    // The count comes from the size of `dreviny` and cannot be set, so it cannot drift from the
    // entries.
    t.readOnly("MaxDrev", &Self::MaxDrev);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyCilHSDrevMN, TStatistickaMnozina, "LesVypoc")

TPlochyCilHSDrevMN::TPlochyCilHSDrevMN()
{
    SetElementClass(&TPlochyCilHSDrev::staticClass());
    SetPredponaName(QStringLiteral("cHSDr"));
}

const std::vector<TPlochyCilHSDrevMN::ZaznamSkladby> &TPlochyCilHSDrevMN::VychoziSkladby()
{
    // Each text alternates species code and share: "BO 25 DB 30 SM 15 BK 30" gives four records
    // for set 1. The shares of every set here add up to 100. Keep it so when editing, because
    // dopocitejDreviny does not scale them and a set adding up to 90 would lose a tenth of its
    // area.
    static const std::vector<ZaznamSkladby> skladby = [] {
        const struct {
            const char *cil;
            const char *dreviny;
        } popis[] = {
            {"1", "BO 25 DB 30 SM 15 BK 30"},
            {"13", "BO 80 DB 10 SM 3 BR 3 BK 4"},
            {"19", "DB 70 JS 20 LP 4 JV 3 OL 3"},
            {"21", "BO 60 DB 20 LP 8 JV 2 BK 10"},
            {"23", "BO 70 DB 20 BR 2 LP 4 BK 4"},
            {"25", "DB 80 JS 4 LP 4 JV 4 BK 4 JD 4"},
            {"27", "BO 70 DB 8 SM 3 BR 3 BK 8 JD 8"},
            {"29", "SM 5 BR 5 JS 30 OL 60"},
            {"43", "BO 30 DB 15 SM 30 LP 5 BK 15 JD 5"},
            {"45", "DB 10 SM 70 JS 2 LP 3 JV 3 BK 10 JD 2"},
        };
        std::vector<ZaznamSkladby> out;
        for (const auto &p : popis) {
            const QStringList casti = QString::fromLatin1(p.dreviny).split(QLatin1Char(' '));
            // Stepping by two with `i + 1` in the condition takes whole pairs only; a code left
            // without a share at the end would be skipped.
            for (qsizetype i = 0; i + 1 < casti.size(); i += 2)
                out.push_back({QString::fromLatin1(p.cil), casti[i], casti[i + 1].toDouble()});
        }
        return out;
    }();
    return skladby;
}

// Unlike the sets above, this one has no rows prepared, so only target sets met in a stand group
// appear. The key is padded while the shown number is not: set 1 has the key "01" and shows "1".
void TPlochyCilHSDrevMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &cilHS = cteni(TPorostniSkupina::staticClass(), "CIL_HS");
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        const int cil = int(cilHS.cele(psk));
        auto *row = radekTypu<TPlochyCilHSDrev>(klicCilovehoHS(cil));
        row->nPlocha += psk.Plocha();
        // An empty optional differs from any number, so the first stand group of a row always
        // fills in the number and name, and later ones of the same set skip the code list search.
        if (row->nazevProCil != cil) {
            row->nCilHS = QString::number(cil);
            row->nNazevCilHS = forest::NazevCilovehoHS(cil);
            row->nazevProCil = cil;
        }
    });
}

// Works in three stages: clears what an earlier call left, obtains the composition, then spreads
// each row's area over its species while summing the total row. The answer can carry an error
// although the rows are complete: that is the case when the default table could not be written.
std::optional<QString> TPlochyCilHSDrevMN::dopocitejDreviny(const QString &slozka, bool jenCist)
{
    // What an earlier call added goes first.
    if (TElement *celkem = existujiciRadek(kodCelkem()))
        FreeElement(celkem);
    // The rows are gathered after the old total is freed and before the new one is made, so the
    // total is never spread over species as if it were a target set.
    std::vector<TPlochyCilHSDrev *> rows;
    for (TElement *e : radky()) {
        auto *row = static_cast<TPlochyCilHSDrev *>(e);
        // Without this a second call would add the shares to the old entries and double them. It
        // also comes before the reading, so a damaged table leaves no species of an earlier call
        // behind.
        row->dreviny.clear();
        rows.push_back(row);
    }

    std::optional<QString> chyba;
    std::vector<ZaznamSkladby> skladby;
    const QString cesta = bde::tablePath(slozka, QStringLiteral("cilHSDrev.db"));
    if (!QFileInfo::exists(cesta) && jenCist) {
        skladby = VychoziSkladby();
    } else if (!QFileInfo::exists(cesta)) {
        skladby = VychoziSkladby();
        try {
            ZapisCelouTabulku(cesta, schemaSkladeb(), [](bde::TableBackend &table) {
                for (const ZaznamSkladby &z : VychoziSkladby())
                    table.insertRow({z.cilHS, z.drevina, z.procento});
            });
        } catch (const bde::BdeError &e) {
            // The composition is still the default one: the sums go on,
            // the plan folder only lacks its own copy.
            chyba = popisTabulkySkladeb(cesta) + QStringLiteral(" nejde vytvořit: ") + e.message();
        }
    } else {
        // Leaving from here skips the total row as well: the rows keep their areas but have no
        // species, and zaznamy then gives no records.
        try {
            skladby = ctiSkladby(cesta);
        } catch (const bde::BdeError &e) {
            return poskozenaSkladba(cesta, e.message());
        } catch (const std::exception &e) {
            return poskozenaSkladba(cesta, QString::fromLocal8Bit(e.what()));
        }
    }

    std::vector<DrevinaCilovehoHS> celkem;
    double plochaCelkem = 0.0;
    for (TPlochyCilHSDrev *row : rows) {
        const int cil = forest::DigitsToInt(row->nCilHS);
        for (const ZaznamSkladby &z : skladby) {
            bool cislo = false;
            // Sets are compared as numbers, so "01" in the table matches 1. toInt answers 0 for
            // text that is no number, which would match set 0; the flag rules that out.
            if (z.cilHS.toInt(&cislo) != cil || !cislo)
                continue;
            // Shares count as whole percents. With the usual rounding mode a half goes to the even
            // neighbour, so 12.5 becomes 12 and 13.5 becomes 14.
            const double procento = std::nearbyint(z.procento);
            // A row of set 1 with area 40 and the default composition gives BO 10, DB 12, SM 6 and
            // BK 12.
            const double plocha = row->nPlocha * procento / 100.0;
            // A species listed twice for one set is one entry: the table
            // keys its records by set and species.
            auto vlastni = std::find_if(row->dreviny.begin(), row->dreviny.end(),
                                        [&](const DrevinaCilovehoHS &d) { return stejnaDrevina(d, z.drevina); });
            if (vlastni == row->dreviny.end())
                row->dreviny.push_back({z.drevina, procento, plocha});
            else {
                // BO listed with 25 and again with 5 ends as one entry of 30 percent with both
                // areas.
                vlastni->procento += procento;
                vlastni->plocha += plocha;
            }
            auto souhrn = std::find_if(celkem.begin(), celkem.end(),
                                       [&](const DrevinaCilovehoHS &d) { return stejnaDrevina(d, z.drevina); });
            if (souhrn == celkem.end())
                celkem.push_back({z.drevina, 0.0, plocha});
            else
                souhrn->plocha += plocha;
            // The total is the sum of species areas, not of row areas: a target set without any
            // composition record adds nothing to it.
            plochaCelkem += plocha;
        }
    }
    // The shares of the total are weighted by area and can be worked out only when the whole sum
    // is known: BO with 10 of 40 gets 25. A zero sum gives NaN, since there is nothing to divide
    // by.
    for (DrevinaCilovehoHS &d : celkem)
        d.procento = plochaCelkem != 0.0 ? d.plocha / plochaCelkem * 100.0 : std::numeric_limits<double>::quiet_NaN();
    auto *radekCelkem = radekTypu<TPlochyCilHSDrev>(kodCelkem());
    radekCelkem->nCilHS = kodCelkem();
    radekCelkem->nPlocha = plochaCelkem;
    radekCelkem->dreviny = std::move(celkem);
    return chyba;
}

PopisTabulky TPlochyCilHSDrevMN::popisTabulky() const
{
    return {QStringLiteral("CilHSDr"),
            {{QStringLiteral("CilHS"), bde::FieldType::String, 3},
             {QStringLiteral("DREV"), bde::FieldType::String, 3},
             {QStringLiteral("PlochaCHS"), bde::FieldType::Float},
             {QStringLiteral("ProcDr"), bde::FieldType::Float},
             {QStringLiteral("PlochaDr"), bde::FieldType::Float}},
            2,
            QStringLiteral("AAA")};
}

// One row becomes as many records as it has species, each repeating the area of the whole set, so
// PlochaCHS must not be summed over the table. A row without species gives no record. The code of
// the total row, "Celkem", is cut to "Cel" by the field width, and a NaN share is written as an
// empty value.
std::vector<bde::Row> TPlochyCilHSDrevMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TPlochyCilHSDrev &>(row);
    std::vector<bde::Row> out;
    for (const DrevinaCilovehoHS &d : r.dreviny)
        out.push_back({r.nCilHS.left(3), d.kod.left(3), r.nPlocha,
                       std::isnan(d.procento) ? QVariant() : QVariant(d.procento), d.plocha});
    return out;
}

// ------------------------------------------------------------ zones and regions

PLUVO_DEFINE_CLASS(TPlochyLvs, TOwnerEntity, "LesVypoc")
void TPlochyLvs::declareProperties(PropertyTable<TPlochyLvs> &t)
{
    t.field("nLvs", &Self::nLvs);
    t.field("nPlocha", &Self::nPlocha);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyLvsMN, TStatistickaMnozina, "LesVypoc")

TPlochyLvsMN::TPlochyLvsMN()
{
    SetElementClass(&TPlochyLvs::staticClass());
    SetPredponaName(QStringLiteral("LVS"));
}

void TPlochyLvsMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &lvs = cteni(TPorostniSkupina::staticClass(), "LVS");
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        // The zone number as text serves as both key and shown value, without padding; this is why
        // RadkyDleLvs puts "10" before "2".
        const QString zona = QString::number(lvs.cele(psk));
        auto *row = radekTypu<TPlochyLvs>(zona);
        row->nLvs = zona;
        row->nPlocha += psk.Plocha();
    });
}

// Only the list of pointers is sorted. The set keeps its own row order and goes on owning the
// rows, so the result must not outlive them.
std::vector<TPlochyLvs *> TPlochyLvsMN::RadkyDleLvs() const
{
    std::vector<TPlochyLvs *> out;
    for (TElement *e : radky())
        out.push_back(static_cast<TPlochyLvs *>(e));
    std::stable_sort(out.begin(), out.end(), [](const TPlochyLvs *a, const TPlochyLvs *b) { return a->nLvs < b->nLvs; });
    return out;
}

PopisTabulky TPlochyLvsMN::popisTabulky() const
{
    return {QStringLiteral("Lvs"),
            {{QStringLiteral("LVS"), bde::FieldType::String, 3}, {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

bde::Row TPlochyLvsMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyLvs &>(row);
    return {r.nLvs.left(3), r.nPlocha};
}

PLUVO_DEFINE_CLASS(TPlochyPLO, TOwnerEntity, "LesVypoc")
void TPlochyPLO::declareProperties(PropertyTable<TPlochyPLO> &t)
{
    t.field("nPLO", &Self::nPLO);
    t.field("nPLO_nazev", &Self::nPLO_nazev);
    t.field("nPlocha", &Self::nPlocha);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyPLOMN, TStatistickaMnozina, "LesVypoc")

TPlochyPLOMN::TPlochyPLOMN()
{
    SetElementClass(&TPlochyPLO::staticClass());
    SetPredponaName(QStringLiteral("PLO"));
}

void TPlochyPLOMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &lesObl = cteni(TPorost::staticClass(), "LES_OBL");
    static const CteniHodnoty &lesOblNazev = cteni(TPorost::staticClass(), "LES_OBL_nazev");
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &por, TPorostniSkupina &psk) {
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        // The region is read from the stand, while the area comes from each of its stand groups.
        const QString oblast = lesObl.text(por);
        // Casting a null pointer gives null, so a region not met before is still recognised by the
        // test below.
        auto *row = static_cast<TPlochyPLO *>(existujiciRadek(oblast));
        if (!row) {
            // The region's name is looked up once, for its new row.
            row = radekTypu<TPlochyPLO>(oblast);
            row->nPLO = oblast;
            row->nPLO_nazev = lesOblNazev.text(por);
        }
        row->nPlocha += psk.Plocha();
    });
}

PopisTabulky TPlochyPLOMN::popisTabulky() const
{
    return {QStringLiteral("PLO"),
            {{QStringLiteral("PLO"), bde::FieldType::String, 3},
             {QStringLiteral("PLO_nazev"), bde::FieldType::String, 40},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

bde::Row TPlochyPLOMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyPLO &>(row);
    return {r.nPLO.left(3), r.nPLO_nazev.left(40), r.nPlocha};
}

void InitStatistikyStanovist()
{
    // A row class or set class added to the site-classification sets has to be listed here too,
    // the set together with its row class.
    RegisterElementClasses<TPlochyLesnichTypu, TPlochyLesnichTypuMN, TPlochyLesnichTypuDobrevan,
                           TPlochyLesnichTypuDobrevanMN, TPlochyTrofickychRad, TPlochyTrofickychRadMN, TPlochyCilHS,
                           TPlochyCilHSpMN, TPlochyCilHSzLTMN, TPlochyCilHSzHSMN, TPlochyCilHSDrev,
                           TPlochyCilHSDrevMN, TPlochyLvs, TPlochyLvsMN, TPlochyPLO, TPlochyPLOMN>();
}

} // namespace pluvo
