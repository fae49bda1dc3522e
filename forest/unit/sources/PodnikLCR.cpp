/*
 * Turns rows of an SQL database into the element tree of one compartment, and also reads a unit's
 * header and its list of compartment numbers. Each public read runs its selects through
 * lcrInTransaction, which turns a failure into a PodnikCteniError. For a compartment the rows of
 * eleven tables are first collected in LcrCompartmentRows; lcrAssemble then works without the
 * database, indexing the rows by composite text keys and walking from subcompartment to stand,
 * group, storey and species. The indexes hold pointers into the collected rows, so those rows must
 * stay alive and unchanged until the tree is built.
 */
#include "forest/unit/sources/PodnikLCR.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/port/sql/Connection.h"
#include "platform/port/sql/FieldValues.h"
#include "platform/port/sql/SqlError.h"

#include <QHash>

#include <optional>

namespace pluvo {

namespace {

// The unit's code id travels as a number when it is one, as the code
// columns of the enterprise's tables are numeric.
QVariant lcrCodeValue(const QString &text)
{
    // Trimming counts for the number test alone: " 12 " is bound as the number 12 and "007" as 7,
    // while a text that is no whole number is bound exactly as it came, blanks included.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text);
}

// One table's rows with their columns found by name.
struct LcrRows {
    // Owns the rows that an LcrIndex points into; replacing or resizing them while an index is in
    // use would leave its pointers dangling.
    sql::ResultSet result;

    // False alike for a column the table lacks, a row too short for it and a NULL, so a caller can
    // treat all three as "no value".
    bool has(const sql::Row &row, const char *column) const
    {
        const int i = result.columnIndex(QString::fromLatin1(column));
        return i >= 0 && i < row.size() && row.at(i).isValid() && !row.at(i).isNull();
    }
    // A missing column gives a null QString instead of an error. The text is not trimmed here;
    // keys and designations use it as it comes, and lcrSet trims what it stores.
    QString text(const sql::Row &row, const char *column) const
    {
        const int i = result.columnIndex(QString::fromLatin1(column));
        return i >= 0 && i < row.size() ? sql::valueText(row.at(i)) : QString();
    }
};

// The keys that tie a row to its level: the stand's designation with its
// owner, then the group, storey and species below it.
QString lcrKey(std::initializer_list<QString> parts)
{
    // The separator follows every part, the last one too, which has two effects. {"1", "23"} and
    // {"12", "3"} give different keys, and keys can be joined: lcrKey({a, b}) + lcrKey({c}) equals
    // lcrKey({a, b, c}), which is how a group key grows out of a stand key.
    QString key;
    for (const QString &p : parts)
        key += p + QLatin1Char('\x1f');
    return key;
}

// Rows of a table grouped by their key, each group in server order.
using LcrIndex = QHash<QString, std::vector<const sql::Row *>>;

// Builds each key just as lcrKey does, so the columns must be listed in the order in which the
// look-up joins its parts; another order finds nothing and raises no error. The index stores
// addresses of the rows and must not outlive them.
LcrIndex lcrIndexBy(const LcrRows &rows, std::initializer_list<const char *> columns)
{
    LcrIndex index;
    for (const sql::Row &row : rows.result.rows) {
        QString key;
        for (const char *c : columns)
            key += rows.text(row, c) + QLatin1Char('\x1f');
        index[key].push_back(&row);
    }
    return index;
}

// A key without rows gives a shared empty vector, so callers can loop over the result without a
// test. The reference otherwise points into the index and holds while the index is unchanged.
const std::vector<const sql::Row *> &lcrRowsOf(const LcrIndex &index, const QString &key)
{
    static const std::vector<const sql::Row *> none;
    auto it = index.constFind(key);
    return it == index.cend() ? none : it.value();
}

// The element of that designation in the set: the one there, else a new one.
template <typename T> T *lcrNewOrCurrent(TLesniMnozina *set, const QString &designation)
{
    set->SetNovyNeboAktualniPrvek(designation);
    return ElementAs<T>(set->AktualniPrvek());
}

// Writes the columns into the properties of the same or the given names;
// a NULL leaves the property as it was, a "digits" column gives the number
// its text's digits form.
struct LcrColumn {
    // Without a property name the column's own name is used. An entry such as {"BON_R", nullptr,
    // true} keeps the name and asks for the digits form.
    const char *column;
    const char *property = nullptr;
    bool digits = false;
};

// Columns are written in the order of the list, each through the element's property of that name.
// Calling it twice on one element adds up: a later row overwrites what it has a value for and
// leaves the rest, because NULLs are skipped.
void lcrSet(TElement &element, const LcrRows &rows, const sql::Row &row, std::initializer_list<LcrColumn> columns)
{
    for (const LcrColumn &c : columns) {
        if (!rows.has(row, c.column))
            continue;
        const QString property = QString::fromLatin1(c.property ? c.property : c.column);
        // A column the model has no property for is not part of the plan.
        if (!element.HasPropertyByName(property))
            continue;
        const QString value = rows.text(row, c.column);
        element.SetPropertyStringByName(property,
                                        c.digits ? QString::number(forest::DigitsToInt(value)) : value.trimmed());
    }
}

// Everything a compartment is read from, one query per table.
struct LcrCompartmentRows {
    // T_ODD has no member here, as it is queried just to learn whether the compartment exists.
    LcrRows dil, por, psk, zvs, kateg, bzl, jp, etaz, drevin, zalDr, poskoz;
};

// Serves TabulkyOddeleni_LCR; the reading in NactiOddeleniDleCisla_LCR names its tables itself, so
// a table added or moved there has to be changed here as well.
const char *const kLcrTables[] = {"T_ODD", "T_DIL",   "T_POR",    "T_PSK",    "T_ZVS",   "T_KATEG",
                                  "T_BZL", "T_JP",    "T_ETAZ",   "T_DREVIN", "T_ZAL_DR", "T_POSKOZ"};

void lcrReadSpecies(TDrevina &species, const LcrRows &rows, const sql::Row &row, const LcrIndex &damage,
                    const QString &storeyKey, const LcrRows &poskoz)
{
    lcrSet(species, rows, row,
           {{"DR_ZKR"},   {"PROC_SOUS"}, {"DR_PUVOD"},  {"ZAST"},      {"VYSKA"},      {"TLOUSTKA"},
            {"BON_R", nullptr, true},    {"BON_A"},     {"GEN_KLAS"},  {"VYB_STR"},    {"DR_ZAS_HA"},
            {"DR_ZAS_CEL"}, {"IMISE"},   {"DR_KVAL"},   {"DR_TV"},     {"DR_TO"},      {"DR_TVYB"},
            {"DR_ZAS_TAB", "ZAS_TAB_HA"}});
    // Extends the five-part storey key to the seven parts of the damage index: subcompartment,
    // stand, MAJ_KOD, group, storey, DR_ZKR and PROC_SOUS. Both added parts are the texts of the
    // species row, not the values stored in the element.
    const QString key = storeyKey + lcrKey({rows.text(row, "DR_ZKR"), rows.text(row, "PROC_SOUS")});
    for (const sql::Row *d : lcrRowsOf(damage, key)) {
        auto *rowElement = lcrNewOrCurrent<TPoskozeni>(species.PoskozeniMN(), poskoz.text(*d, "POSKOZ_D"));
        lcrSet(*rowElement, poskoz, *d, {{"POSKOZ_D"}, {"POSKOZ_R"}});
    }
}

void lcrReadStorey(TEtaz &storey, const LcrCompartmentRows &r, const sql::Row &row, const QString &groupKey,
                   const LcrIndex &species, const LcrIndex &afforestation, const LcrIndex &damage)
{
    // The designation is kept in two forms: as read in ETAZ_nactene and normalised in ETAZ. The
    // raw text has to stay at hand because the child rows are matched by it.
    const QString read = r.etaz.text(row, "ETAZ");
    storey.SetPropertyStringByName(QStringLiteral("ETAZ_nactene"), read);
    storey.SetPropertyStringByName(QStringLiteral("ETAZ"), forest::NormalizeCodeDropZero(read));
    lcrSet(storey, r.etaz, row,
           {{"ETAZ_PS"},  {"ETAZ_PP"},  {"HS"},       {"OBMYTI"},   {"OBN_DOBA"}, {"VEK"},
            {"ZAKM"},     {"HOSP_TV"},  {"M_Z_ZASOBY"}, {"PRO_P"},  {"PRO_NAL"},  {"PRO_POC"},
            {"TV_P"},     {"TV_NAL"},   {"TV_POC"},   {"TO_P"},     {"TO_NAL"},   {"TO_DUVOD"},
            {"TO_ZPUSOB"}, {"TVYB_P"},  {"TVYB_NAL"}, {"M_TEZ_PROC"}, {"ODVOZ_TEZ"}});
    // The species, afforestation and damage rows are found by the storey's
    // designation as read, "01" and not " 1".
    const QString storeyKey = groupKey + lcrKey({read});
    for (const sql::Row *s : lcrRowsOf(species, storeyKey)) {
        auto *sp = lcrNewOrCurrent<TDrevina>(storey.DrevinaMN(), r.drevin.text(*s, "DR_ZKR"));
        lcrReadSpecies(*sp, r.drevin, *s, damage, storeyKey, r.poskoz);
    }
    for (const sql::Row *a : lcrRowsOf(afforestation, storeyKey)) {
        auto *z = lcrNewOrCurrent<TZalesneni>(storey.ZalesneniMN(), r.zalDr.text(*a, "ZAL_DR"));
        lcrSet(*z, r.zalDr, *a, {{"ZAL_DR"}, {"ZAL_DR_P"}});
    }
    // Written after the afforestation elements are filled, so the values from the storey's own row
    // are the last ones set here.
    lcrSet(storey, r.etaz, row, {{"ZAL_DRUH"}, {"ZAL_P"}});
}

void lcrReadStand(TPorost &stand, const LcrCompartmentRows &r, const sql::Row &row)
{
    lcrSet(stand, r.por, row,
           {{"POR"}, {"MAJ_KOD"}, {"PAS_OHR"}, {"LES_OBL"}, {"SDR_POR"}, {"OLH", "OLH_98"}, {"HIST_ROZD"},
            {"POR_TEXT"}, {"HIST_LHC", nullptr, true}, {"HIST_LHPOD"}});
    const char *levels[] = {"ORG_UR1", "ORG_UR2", "ORG_UR3"};
    for (int n = 0; n < 3; ++n) {
        if (!r.por.has(row, levels[n]))
            continue;
        const QString text = r.por.text(row, levels[n]);
        TOrg_UrovenMN *set = stand.Org_UrovenMn();
        if (set->GetCount() <= n)
            set->SetNovyPrvekVzdy(text);
        // The level ends up holding the number from the column's digits, replacing the text an
        // element was created with.
        set->Get(n)->SetPropertyStringByName(QStringLiteral("ORG_UROVEN"),
                                             QString::number(forest::DigitsToInt(text)));
    }
}

// Works in memory alone and goes from parent to child, so a row whose parent row is absent is left
// out silently: a T_ETAZ row naming a group that T_PSK lacks is never looked up. The number comes
// from the argument, not from a row.
std::unique_ptr<TOddeleni> lcrAssemble(int number, const LcrCompartmentRows &r)
{
    auto odd = std::make_unique<TOddeleni>();
    odd->SetODD(number);
    // Each index has its parent's key columns first and its own level's parents after them,
    // matching the keys built below: one part for stands, three for what hangs on a stand, four
    // for storeys, five for species and afforestation.
    const LcrIndex standsOf = lcrIndexBy(r.por, {"DIL"});
    const LcrIndex groups = lcrIndexBy(r.psk, {"DIL", "POR", "MAJ_KOD"});
    const LcrIndex statuses = lcrIndexBy(r.zvs, {"DIL", "POR", "MAJ_KOD"});
    const LcrIndex categories = lcrIndexBy(r.kateg, {"DIL", "POR", "MAJ_KOD"});
    const LcrIndex nonStocked = lcrIndexBy(r.bzl, {"DIL", "POR", "MAJ_KOD"});
    const LcrIndex otherLand = lcrIndexBy(r.jp, {"DIL", "POR", "MAJ_KOD"});
    const LcrIndex storeys = lcrIndexBy(r.etaz, {"DIL", "POR", "MAJ_KOD", "PSK"});
    const LcrIndex species = lcrIndexBy(r.drevin, {"DIL", "POR", "MAJ_KOD", "PSK", "ETAZ"});
    const LcrIndex afforestation = lcrIndexBy(r.zalDr, {"DIL", "POR", "MAJ_KOD", "PSK", "ETAZ"});
    const LcrIndex damage = lcrIndexBy(r.poskoz, {"DIL", "POR", "MAJ_KOD", "PSK", "ETAZ", "DR_ZKR", "PROC_SOUS"});

    for (const sql::Row &dilRow : r.dil.result.rows) {
        const QString dil = r.dil.text(dilRow, "DIL");
        auto *sub = lcrNewOrCurrent<TDilec>(odd->DilecMN(), dil);
        sub->SetDIL(dil);
        for (const sql::Row *porRow : lcrRowsOf(standsOf, lcrKey({dil}))) {
            auto *stand = lcrNewOrCurrent<TPorost>(sub->PorostMN(), r.por.text(*porRow, "POR"));
            lcrReadStand(*stand, r, *porRow);
            const QString standKey = lcrKey({dil, r.por.text(*porRow, "POR"), r.por.text(*porRow, "MAJ_KOD")});
            for (const sql::Row *g : lcrRowsOf(groups, standKey)) {
                const QString psk = r.psk.text(*g, "PSK");
                auto *group = lcrNewOrCurrent<TPorostniSkupina>(stand->PorostniSkupinaMN(), psk);
                // PSK_Nactene keeps the designation as read, since PSK itself is set from another
                // property once the storeys are in.
                group->SetPropertyStringByName(QStringLiteral("PSK_Nactene"), psk);
                lcrSet(*group, r.psk, *g,
                       {{"PSK_P0"}, {"PSK_V"}, {"PSK_P"}, {"KVAL_P", nullptr, true}, {"LES_URAD"}, {"SLT"}, {"LT"},
                        {"TER_TYP"}, {"PRIB_VZD"}, {"KU_KOD"}, {"PSK_TEXT"}, {"HOSP_ZP", nullptr, true}});
                const QString groupKey = standKey + lcrKey({psk});
                for (const sql::Row *e : lcrRowsOf(storeys, groupKey)) {
                    auto *storey = lcrNewOrCurrent<TEtaz>(group->EtazMN(), r.etaz.text(*e, "ETAZ"));
                    lcrReadStorey(*storey, r, *e, groupKey, species, afforestation, damage);
                }
                // Has to follow the storey loop: the value is asked of the group when its storeys
                // are already attached, and setting it earlier would ask a group still without
                // them.
                group->SetPropertyStringByName(QStringLiteral("PSK"),
                                               group->GetPropertyStringByName(QStringLiteral("PSKzEtaziProKont1")));
            }
            // Of several special-status rows the first one counts.
            const auto &zvs = lcrRowsOf(statuses, standKey);
            if (!zvs.empty())
                lcrSet(*stand, r.zvs, *zvs.front(), {{"ZVL_STATUT"}});
            for (const sql::Row *k : lcrRowsOf(categories, standKey)) {
                auto *category = lcrNewOrCurrent<TKategorie1>(stand->Kategorie1Mn(), r.kateg.text(*k, "KATEGORIE"));
                lcrSet(*category, r.kateg, *k, {{"PORADI", "RId"}, {"KATEGORIE"}});
                // Every category row writes to the same stand property, so here the last row with
                // a value counts: rows with 1, NULL and 3 leave 3, and rows with 1 and NULL leave
                // 1.
                lcrSet(*stand, r.kateg, *k, {{"KAT_SPEC", nullptr, true}});
            }
            for (const sql::Row *b : lcrRowsOf(nonStocked, standKey)) {
                auto *land = lcrNewOrCurrent<TBezlesi>(stand->BezlesiMN(), r.bzl.text(*b, "BZL"));
                lcrSet(*land, r.bzl, *b,
                       {{"BZL"}, {"KU_KOD", "KU_KOD_BZL"}, {"LES_URAD", "LES_URAD_BZL", true}, {"BZL_P0"}, {"BZL_V"}, {"BZL_P", "Plocha"},
                        {"KVAL_P", "KVAL_P_BZL", true}, {"BZL_VYUZ"}, {"BZL_DRUH"}});
            }
            for (const sql::Row *j : lcrRowsOf(otherLand, standKey)) {
                auto *land = lcrNewOrCurrent<TJinyPozemek>(stand->JinyPozemekMN(), r.jp.text(*j, "JP"));
                lcrSet(*land, r.jp, *j,
                       {{"JP"}, {"KU_KOD", "KU_KOD_JP"}, {"LES_URAD", "LES_URAD_JP"}, {"JP_P0"}, {"JP_V"}, {"JP_P", "Plocha"},
                        {"KVAL_P", "KVAL_P_JP"},
                        {"JP_DRUH"}, {"JP_VYUZ"}});
            }
        }
    }
    return odd;
}

// Runs the reads in one transaction of its own (unless the caller holds
// one), rolled back whatever happens: the reader never writes.
template <typename Work> auto lcrInTransaction(sql::Connection &db, const QString &what, Work work)
{
    // A transaction opened by the caller is neither begun nor ended here, on success or on
    // failure; its owner decides about it.
    const bool own = !db.inTransaction();
    try {
        if (own)
            db.begin();
        // The result is held before the rollback, so ending the transaction does not lose it.
        // Should that rollback throw, the read counts as failed and the result is dropped.
        auto result = work();
        if (own)
            db.rollback();
        return result;
    } catch (const std::exception &e) {
        // The state is asked again because begin() itself may have failed, leaving nothing to roll
        // back. An error of this second rollback is swallowed so that the first one, the real
        // cause, gets reported.
        if (own && db.inTransaction()) {
            try {
                db.rollback();
            } catch (const std::exception &) {
                // The server is gone; the transaction went with it.
            }
        }
        const auto *sqlError = dynamic_cast<const sql::SqlError *>(&e);
        // The caller's text opens the sentence, so it must fit as the object of "nelze načíst", as
        // "Seznam oddělení" does.
        throw PodnikCteniError(what + QStringLiteral(" z databáze státního podniku (") + db.displayName() +
                               QStringLiteral(") nelze načíst: ") +
                               (sqlError ? sqlError->message() : QString::fromUtf8(e.what())));
    }
}

} // namespace

QStringList TabulkyOddeleni_LCR()
{
    QStringList out;
    for (const char *t : kLcrTables)
        out << QString::fromLatin1(t);
    return out;
}

// The header is filled after the read has succeeded, so lhc stays untouched when the row is
// missing or the query throws. Of several matching rows the first is taken.
bool NactiLHC_LCR(TLHC &lhc, sql::Connection &db, const QString &kod, const QString &id)
{
    const LcrRows rows = lcrInTransaction(db, QStringLiteral("Hlavičku LHC ") + kod, [&] {
        return LcrRows{db.select(QStringLiteral("SELECT * FROM T_LHC WHERE LHC_KOD = :LHC_KOD AND LHC_ID = :LHC_ID"),
                                 {{QStringLiteral("LHC_KOD"), lcrCodeValue(kod)},
                                  {QStringLiteral("LHC_ID"), lcrCodeValue(id)}})};
    });
    if (rows.result.rows.isEmpty())
        return false;
    lcrSet(lhc, rows, rows.result.rows.first(), {{"LHC_KOD"}, {"LHC_ID", "LHC_KOD_ID"}, {"LHC_NAZ"}});
    return true;
}

// The condition ODD <> 0 also drops rows with a NULL number, as SQL does not count such a
// comparison as true.
QList<int> SeznamOddeleni_LCR(sql::Connection &db, const QString &id)
{
    const sql::ResultSet r = lcrInTransaction(db, QStringLiteral("Seznam oddělení"), [&] {
        return db.select(QStringLiteral("SELECT DISTINCT ODD FROM T_ODD WHERE LHC_ID = :LHC_ID AND ODD <> 0 ORDER BY ODD"),
                         {{QStringLiteral("LHC_ID"), lcrCodeValue(id)}});
    });
    QList<int> out;
    for (const sql::Row &row : r.rows)
        out << sql::valueText(row.value(0)).toInt();
    return out;
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_LCR(sql::Connection &db, const QString &id, int odd)
{
    const QVariantMap params{{QStringLiteral("LHC_ID"), lcrCodeValue(id)}, {QStringLiteral("ODD"), odd}};
    // A table name cannot be a bound parameter, so it is joined into the statement; it must remain
    // a literal from this code, while the unit and compartment go in as parameters.
    const auto query = [&](const char *table) {
        return LcrRows{db.select(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) +
                                     QStringLiteral(" WHERE LHC_ID = :LHC_ID AND ODD = :ODD"),
                                 params)};
    };
    std::optional<LcrCompartmentRows> rows =
        lcrInTransaction(db, QStringLiteral("Oddělení ") + QString::number(odd), [&]() -> std::optional<LcrCompartmentRows> {
            // Asked first, so a number without a T_ODD row costs one query instead of twelve and
            // gives a null pointer, not an error.
            if (query("T_ODD").result.rows.isEmpty())
                return std::nullopt;
            LcrCompartmentRows r;
            r.dil = query("T_DIL");
            r.por = query("T_POR");
            r.psk = query("T_PSK");
            r.zvs = query("T_ZVS");
            r.kateg = query("T_KATEG");
            r.bzl = query("T_BZL");
            r.jp = query("T_JP");
            r.etaz = query("T_ETAZ");
            r.drevin = query("T_DREVIN");
            r.zalDr = query("T_ZAL_DR");
            r.poskoz = query("T_POSKOZ");
            return r;
        });
    if (!rows)
        return nullptr;
    // The tree is built after the transaction opened for the read has ended, so the assembly does
    // not keep it open. An exception thrown here is not turned into a PodnikCteniError.
    return lcrAssemble(odd, *rows);
}

} // namespace pluvo
