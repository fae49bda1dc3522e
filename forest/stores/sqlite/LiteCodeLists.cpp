// The plan's own code lists in the plan-level database PHS.s3db.

#include "forest/stores/sqlite/LitePlanLists.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/LiteTransfer.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include <algorithm>

namespace pluvo {

namespace {

using Quote = sql::SqliteConnection;

// Empties the table and inserts the rows (column names as given).
void replaceRows(sql::SqliteConnection &db, const char *table, const QStringList &columns,
                 const QList<QList<QVariant>> &rows)
{
    const QString name = Quote::quoteIdentifier(QLatin1String(table));
    // Relies on the transaction opened by UlozCiselPluvo_DBVCL. Without one, SQLite would make the
    // DELETE permanent at once, and a row refused afterwards would leave the table short. An empty
    // row list simply empties the table.
    db.execute(QStringLiteral("DELETE FROM ") + name);
    QStringList quoted, marks;
    for (const QString &c : columns) {
        quoted << Quote::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    // Prepared once and run for every row; for KOD and POPIS the text ends in VALUES (?, ?). The
    // values of a row must stand in the order of columns, since they are bound by position.
    sql::PreparedStatement insert = db.prepare(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") +
                                               quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                               marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (const QList<QVariant> &row : rows)
        insert.execute(row);
}

// Changes the elements as well as building the rows: a blank description becomes "-" in memory
// too. Container and table then agree, and readLiteOrgLevel recognises the row when it reads into
// the same container.
QList<QList<QVariant>> orgLevelRows(TLesniMnozina *list)
{
    QList<QList<QVariant>> rows;
    for (TKodPopis *o : ChildrenOf<TKodPopis>(list)) {
        // POPIS is never empty in the table; the element says the same.
        if (o->FPopis.trimmed().isEmpty())
            o->FPopis = QStringLiteral("-");
        rows.append({o->FKod, o->FPopis});
    }
    return rows;
}

// Takes whatever columns the table has, so databases with more or fewer of them can be read; the
// callers find theirs by name through ColumnIndex.
sql::ResultSet readTable(sql::SqliteConnection &db, const char *table)
{
    return db.select(QStringLiteral("SELECT * FROM ") + Quote::quoteIdentifier(QLatin1String(table)));
}

// A column the table lacks gives an empty text instead of an error, which lets the readers ask for
// optional columns without checking first.
QString textOf(const sql::Row &row, const lite::ColumnIndex &cols, const char *column)
{
    const int at = cols.of(column);
    return at < 0 ? QString() : lite::textValue(row.at(at), column);
}

// As in textOf, a missing column isn't an error; it reads as 0, so the caller can't tell it from a
// stored zero.
int intOf(const sql::Row &row, const lite::ColumnIndex &cols, const char *column)
{
    const int at = cols.of(column);
    return at < 0 ? 0 : int(lite::intValue(row.at(at), column));
}

void readLiteOrgLevel(sql::SqliteConnection &db, const char *table, TOrgUrMN &list)
{
    // Rows the list already holds (code and description) are not added again.
    QSet<QPair<QString, QString>> held;
    // Filled once, before the rows are read, so it covers what the list held on entry. Both parts
    // must match: a known code with a new description is added as another element.
    for (const TKodPopis *o : ChildrenOf<TKodPopis>(&list))
        held.insert({o->FKod, o->FPopis});
    const sql::ResultSet rs = readTable(db, table);
    const lite::ColumnIndex cols(rs.columns);
    for (const sql::Row &row : rs.rows) {
        const QString kod = textOf(row, cols, "KOD");
        const QString popis = textOf(row, cols, "POPIS");
        if (held.contains({kod, popis}))
            continue;
        auto *level = new TOrgUr;
        level->FKod = kod;
        level->FPopis = popis;
        level->SetName(kod + QStringLiteral(" - ") + popis);
        list.AddElement(level);
    }
}

void readLiteManagers(sql::SqliteConnection &db, TOLHMN &list)
{
    const sql::ResultSet rs = readTable(db, "OLH");
    const lite::ColumnIndex cols(rs.columns);
    // The licence number goes by one of two column names. If the table has neither, textOf returns
    // an empty text for it.
    const char *licence = cols.has("CIS_LIC") ? "CIS_LIC" : "OLH_LIC";
    for (const sql::Row &row : rs.rows) {
        auto *m = new TOLH;
        // Kod holds the manager's position; the code itself is kept in ICO_RC.
        m->FKOD = textOf(row, cols, "ICO_RC");
        // A manager written with code 222 in second place has position 1 in Kod and 222 in ICO_RC,
        // and gets 222 back. The position is the fallback for rows whose ICO_RC is blank or
        // absent.
        if (m->FKOD.trimmed().isEmpty())
            m->FKOD = textOf(row, cols, "KOD");
        m->FJMENO = textOf(row, cols, "POPIS");
        m->FOKR_URAD = textOf(row, cols, "OKR_URAD");
        m->FCIS_LIC = textOf(row, cols, licence);
        m->SetName(m->FKOD);
        list.AddElement(m);
    }
}

void readLiteManagementSets(sql::SqliteConnection &db, TCisHsMN &list)
{
    const sql::ResultSet rs = readTable(db, "TAB_HS");
    const lite::ColumnIndex cols(rs.columns);
    for (const sql::Row &row : rs.rows) {
        auto *h = new TCisHs;
        h->FCISLO_HS = textOf(row, cols, "CISLO_HS");
        h->FNAZEV_HS = textOf(row, cols, "NAZEV_HS");
        h->FOBMYTI = intOf(row, cols, "OBMYTI");
        h->FOBN_DOBA = intOf(row, cols, "OBN_DOBA");
        h->FMZD = intOf(row, cols, "POD_MEL_DR");
        h->FODVOZ_TEZ = textOf(row, cols, "ODVOZ_TEZ");
        // Without the column the setter isn't called, so the element keeps its own initial value
        // instead of being set from an empty text.
        if (cols.has("SEST_DTO"))
            h->SetJdeDoSestavDTO(textOf(row, cols, "SEST_DTO"));
        h->SetName(h->FCISLO_HS);
        list.AddElement(h);
    }
}

// The thinning table in its layout: ProcTV1 to ProcTV19 (the last three
// optional), or the older five-year columns Proc06_10 to Proc96_100 when the
// newer ones are missing or hold nothing in the row.
void readLiteThinningRules(sql::SqliteConnection &db, TProbirkaPhsMN &list)
{
    // Two rules are the same when species, condition and all class values agree. The name is left
    // out, as it is just a copy of the species.
    auto same = [](const TProbirkaPhs &a, const TProbirkaPhs &b) {
        return a.FDrevina == b.FDrevina && a.FPodminka == b.FPodminka && a.FProcTV == b.FProcTV;
    };
    const std::vector<TProbirkaPhs *> held = ChildrenOf<TProbirkaPhs>(&list);
    const sql::ResultSet rs = readTable(db, "Probir");
    const lite::ColumnIndex cols(rs.columns);
    // Positions of the columns in the result, negative where the table has no such column. Index 0
    // stands for ProcTV1 and Proc06_10, index 18 for ProcTV19 and Proc96_100; the padding to two
    // digits turns 6 into 06.
    std::array<int, kThinningClasses> newer{}, older{};
    for (int i = 0; i < kThinningClasses; ++i) {
        newer[size_t(i)] = cols.of(QStringLiteral("ProcTV%1").arg(i + 1));
        older[size_t(i)] = cols.of(QStringLiteral("Proc%1_%2").arg(6 + 5 * i, 2, 10, QLatin1Char('0')).arg(10 + 5 * i));
    }
    // The older layout is used only when all nineteen of its columns exist; a partial set doesn't
    // count.
    const bool hasOlder = std::all_of(older.begin(), older.end(), [](int at) { return at >= 0; });
    for (const sql::Row &row : rs.rows) {
        auto rule = std::make_unique<TProbirkaPhs>();
        rule->FDrevina = textOf(row, cols, "DREVINA");
        rule->FPodminka = textOf(row, cols, "PODMINKA");
        bool newerHere = false;
        // Decided row by row, so one table may mix both layouts. Just the first sixteen columns
        // are looked at, since the last three may be missing. A stored 0 is a value and keeps the
        // row on the newer columns; only NULL counts as nothing.
        for (int i = 0; i < 16; ++i)
            newerHere = newerHere || (newer[size_t(i)] >= 0 && !row.at(newer[size_t(i)]).isNull());
        // When neither layout has anything to offer, the newer one is taken, and classes without a
        // column keep the value a new rule starts with.
        const std::array<int, kThinningClasses> &from = newerHere || !hasOlder ? newer : older;
        for (int i = 0; i < kThinningClasses; ++i)
            if (from[size_t(i)] >= 0)
                rule->FProcTV[size_t(i)] = int(lite::intValue(row.at(from[size_t(i)]), "ProcTV"));
        // A rule that was already in the list is skipped, and the unique_ptr frees the new one.
        // This is what keeps a repeated read from doubling the table.
        if (std::any_of(held.begin(), held.end(), [&](const TProbirkaPhs *p) { return same(*p, *rule); }))
            continue;
        rule->SetName(rule->FDrevina);
        list.AddElement(rule.release());
    }
}

// Returns the list that is there, or makes one. The new list is added to the container's children
// before the setter makes it reachable, so the two views of it agree.
template <typename List> List *ensureList(TCiselPluvo &pluvo, List *list, void (TCiselPluvo::*set)(List *))
{
    if (list)
        return list;
    auto *made = new List;
    pluvo.AddElement(made);
    (pluvo.*set)(made);
    return made;
}

} // namespace

void UlozCiselPluvo_DBVCL(TCiselPluvo &pluvo, TFOVR98VCL &vcl)
{
    sql::SqliteConnection &db = vcl.FDConPHS();
    // Spans all the tables below. An error from replaceRows leaves the function before commit is
    // reached, so the plan isn't saved with some lists new and others old.
    lite::LiteTransaction transaction(db);

    {
        const QStringList columns{QStringLiteral("CISLO_HS"), QStringLiteral("NAZEV_HS"), QStringLiteral("OBMYTI"),
                                  QStringLiteral("OBN_DOBA"), QStringLiteral("POD_MEL_DR"), QStringLiteral("ODVOZ_TEZ"),
                                  QStringLiteral("SEST_DTO")};
        // Not done through replaceRows, because there the first refused row would end the whole
        // save. Here each insert has its own try, so one bad management set costs only itself.
        db.execute(QStringLiteral("DELETE FROM TAB_HS"));
        sql::PreparedStatement insert = db.prepare(
            QStringLiteral("INSERT INTO TAB_HS (CISLO_HS, NAZEV_HS, OBMYTI, OBN_DOBA, POD_MEL_DR, ODVOZ_TEZ, SEST_DTO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const TCisHs *h : ChildrenOf<TCisHs>(pluvo.cisHsMN())) {
            try {
                insert.execute({h->FCISLO_HS, h->FNAZEV_HS, h->FOBMYTI, h->FOBN_DOBA, h->FMZD, h->FODVOZ_TEZ,
                                h->JdeDoSestavDTO()});
            } catch (const sql::SqlError &) {
                // A management set the table refuses is left out; a failed
                // statement leaves the transaction as it was.
            }
        }
    }

    const QStringList kodPopis{QStringLiteral("KOD"), QStringLiteral("POPIS")};
    replaceRows(db, "orgur1", kodPopis, orgLevelRows(pluvo.OrgUr1MN()));
    replaceRows(db, "orgur2", kodPopis, orgLevelRows(pluvo.OrgUr2MN()));
    // With no third level in the plan, orgur3 isn't touched at all, not even emptied, so a
    // database that lacks this optional table can still be saved.
    if (pluvo.OrgUr3MN() && pluvo.OrgUr3MN()->GetCount() > 0)
        replaceRows(db, "orgur3", kodPopis, orgLevelRows(pluvo.OrgUr3MN()));

    {
        QList<QList<QVariant>> rows;
        // Counts from 0 in list order, so the first manager gets "0". The manager's own code goes
        // to ICO_RC, where readLiteManagers looks for it first.
        int position = 0;
        for (const TOLH *o : ChildrenOf<TOLH>(pluvo.OLHMN()))
            rows.append({QString::number(position++), o->FJMENO, o->FKOD, o->FOKR_URAD, o->FCIS_LIC});
        replaceRows(db, "OLH",
                    {QStringLiteral("Kod"), QStringLiteral("POPIS"), QStringLiteral("ICO_RC"), QStringLiteral("OKR_URAD"),
                     QStringLiteral("CIS_LIC")},
                    rows);
    }

    {
        QList<QList<QVariant>> rows;
        // Filled as the owners are walked in list order. For M1, M1, M2 the second M1 is passed
        // over, and two rows are written.
        QSet<QString> codes;
        for (const Tmajetky *m : ChildrenOf<Tmajetky>(pluvo.majetkyMN())) {
            if (codes.contains(m->MAJ_KOD_C()))
                continue; // every owner code once, the first owner's
            codes.insert(m->MAJ_KOD_C());
            rows.append({m->MAJ_KOD_C(), m->TextValue(Tmajetky::MAJ_DRUH_C), m->MAJ_NAZ_C_DBF()});
        }
        replaceRows(db, "MAJETKY", {QStringLiteral("MAJ_KOD"), QStringLiteral("MAJ_DRUH"), QStringLiteral("MAJ_NAZ")},
                    rows);
    }
    transaction.commit();
}

void NactiCiselPluvo_DBVCL(TCiselPluvo &pluvo, TFOVR98VCL &vcl)
{
    sql::SqliteConnection &db = vcl.FDConPHS();
    // These lists share one generic reader. Entries whose list is null are skipped, and the
    // management sets get a second chance below.
    const std::pair<TLesniMnozina *, const char *> byName[] = {
        {pluvo.DrKtgPhsMN(), "DrKtgPhs"},   {pluvo.LesTypPhsMN(), "LesTypPhs"}, {pluvo.HospSoubPhsMN(), "HospSoubPHS"},
        {pluvo.cisHsMN(), "TAB_HS"},        {pluvo.SpecPodHSPhsMN(), "SpecPodHsPHS"}};
    for (const auto &[list, table] : byName)
        if (list)
            nactiZukZLite(*list, db, QLatin1String(table));

    TOLHMN *managers = ensureList(pluvo, pluvo.OLHMN(), &TCiselPluvo::SetOLHMN);
    // Reads only into an empty list, so loading the same container twice doesn't double the
    // managers, nor the sets below. For TAB_HS the reader here is a fallback for when the generic
    // one added nothing.
    if (managers->GetCount() == 0)
        readLiteManagers(db, *managers);
    TCisHsMN *sets = ensureList(pluvo, pluvo.cisHsMN(), &TCiselPluvo::SetcisHsMN);
    if (sets->GetCount() == 0)
        readLiteManagementSets(db, *sets);
    if (TCisSCHUMN *schu = pluvo.CisSCHUMN())
        DoplnNeniSCHU(*schu);

    // The first two levels are required: an error in reading them goes on to the caller, unlike
    // the two optional reads that follow.
    readLiteOrgLevel(db, "orgur1", *pluvo.OrgUr1MN());
    readLiteOrgLevel(db, "orgur2", *pluvo.OrgUr2MN());
    try {
        readLiteOrgLevel(db, "orgur3", *pluvo.OrgUr3MN());
    } catch (const std::exception &) {
        // The third level is optional: a missing or damaged table adds nothing.
    }
    try {
        readLiteThinningRules(db, *pluvo.ProbirkaPhsMN());
    } catch (const std::exception &) {
        // So is the thinning table.
    }
}

} // namespace pluvo
