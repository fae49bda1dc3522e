// The plan-level tables, code lists and phs.ini between a generation-98
// Paradox store and an SQLite store.

#include "forest/stores/sqlite/LitePlanLists.h"

#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/LiteTransfer.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include <QFileInfo>

#include <optional>

namespace pluvo {

namespace {

using Quote = sql::SqliteConnection;

// Takes the message from the two exception types that carry it as a QString. The text of other
// exceptions is read as UTF-8, so the Czech messages built around it get one readable reason.
QString whatOf(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const sql::SqlError *>(&e))
        return s->message();
    if (const auto *l = dynamic_cast<const LiteStoreError *>(&e))
        return l->message();
    return QString::fromUtf8(e.what());
}

// Never returns, so a caller can go on after its catch block as if the value had been read. Rows
// count from 1, and callers pass "-" as the column when the failure belongs to the whole row.
// Column and reason are filled in by one arg() call, so a percent sign with a digit in the column
// name is not taken for the place of the reason.
[[noreturn]] void copyFailed(const QString &table, int row, const QString &column, const QString &why)
{
    throw LiteStoreError(QStringLiteral("Tabulku %1 nelze zkopírovat: řádek %2, sloupec %3: %4")
                             .arg(table)
                             .arg(row)
                             .arg(column, why));
}

// Per source column, the target column by the copy rule: the same place
// when the names there are equal, else the name without letter case; -1.
QList<int> copyColumns(const QStringList &source, const QStringList &target, QList<bool> *byPosition = nullptr)
{
    QList<int> out;
    for (int i = 0; i < source.size(); ++i) {
        int to = -1;
        // The comparison by position is exact in letter case. Source (Kod, Text) against target
        // (KOD, Popis, Text) gives the columns 0 and 2, both found by name, so byPosition is false
        // for both, although Kod ends up at its own place.
        const bool here = i < target.size() && target.at(i) == source.at(i);
        if (here) {
            to = i;
        } else {
            // Stops at the first match, since the loop runs only while no target column has been
            // found.
            for (int j = 0; j < target.size() && to < 0; ++j)
                if (target.at(j).compare(source.at(i), Qt::CaseInsensitive) == 0)
                    to = j;
        }
        out << to;
        if (byPosition)
            *byPosition << here;
    }
    return out;
}

// Gives the declared type of a column that LiteRowTarget adds to an SQLite table. Types not listed
// become VARCHAR, which isByteText counts as text, so a null in such an added column is stored as
// the empty text.
QString sqlTypeOf(bde::FieldType type)
{
    switch (type) {
    case bde::FieldType::SmallInt:
    case bde::FieldType::Integer:
    case bde::FieldType::AutoInc:
    case bde::FieldType::Logical:
        return QStringLiteral("INTEGER");
    case bde::FieldType::Float:
    case bde::FieldType::Money:
    case bde::FieldType::Bcd:
        return QStringLiteral("DOUBLE");
    case bde::FieldType::Blob:
    case bde::FieldType::Graphic:
    case bde::FieldType::Ole:
    case bde::FieldType::Bytes:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("VARCHAR");
    }
}

// A text column of single-byte characters (not NCHAR, NVARCHAR, NTEXT).
bool isByteText(const QString &declared)
{
    // Upper case makes the test independent of how the table was declared: "varchar(20)" counts as
    // text, "nvarchar(20)" fails on its first letter, and "INTEGER" contains neither word.
    const QString t = declared.trimmed().toUpper();
    return !t.startsWith(QLatin1Char('N')) && (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")));
}

// Turns a logical value into the number 1 or 0, in keeping with the INTEGER type that sqlTypeOf
// gives a logical column; other values pass unchanged.
QVariant bindable(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

// Keeps the order of the field definitions, because copyColumns returns places in this list and
// KopirujRadekDoTabulky uses them directly as field indexes.
QStringList fieldNames(const bde::Table &t)
{
    QStringList names;
    for (int i = 0; i < t.fieldCount(); ++i)
        names << t.fieldDef(i).name;
    return names;
}

QList<bde::FieldDef> fieldDefs(const bde::Table &t)
{
    QList<bde::FieldDef> defs;
    for (int i = 0; i < t.fieldCount(); ++i)
        defs << t.fieldDef(i);
    return defs;
}

// The table is left open afterwards; a caller that wants its earlier state back has to note it
// first, as PrevedPHSzLiteDoParadoxu does.
void openWhenClosed(bde::Table &t)
{
    if (!t.active())
        t.open();
}

// The table pairs of the conversions, in their order.
struct TablePair {
    // A pointer to a member, not to a table: the pair is bound to a store only by ovr.*p.paradox,
    // so one constant list serves any TOvr98.
    bde::Table TOvr98::*paradox;
    const char *file;
    const char *lite;
    // True sends the pair to the category database instead of the plan database; the two may be
    // the same connection.
    bool category = false;
};

// Used in both directions. A table added here is emptied and refilled by each conversion, and on
// the way to Paradox it also joins the tables restored after a failure.
const TablePair kTablePairs[] = {
    {&TOvr98::Tb_PorPO, "PorPO.DB", "PorPO"},        {&TOvr98::Tb_PorNP, "PorNP.DB", "PorNP"},
    {&TOvr98::TB_PorKtg, "PorKtg.DB", "PorKtg"},     {&TOvr98::Tb_PorCHKO, "PorCHKO.DB", "PorCHKO"},
    {&TOvr98::Tb_PorSCHU, "PorSCHU.DB", "PorSCHU"},  {&TOvr98::Tb_PorEVL, "PorEVL.DB", "PorEVL"},
    {&TOvr98::Tb_PorNPP, "PorNPP.DB", "PorNPP"},     {&TOvr98::Tb_PorNPR, "PorNPR.DB", "PorNPR"},
    {&TOvr98::Tb_PorPR, "PorPR.DB", "PorPR"},        {&TOvr98::Tb_PorPP, "PorPP.DB", "PorPP"},
    {&TOvr98::Tb_PorZvl, "PorZvl.DB", "PorZvl"},     {&TOvr98::TB_OLH, "OLH.DB", "OLH"},
    {&TOvr98::Tb_probir, "Probir.DB", "Probir"},     {&TOvr98::TB_Majetky, "MAJETKY.DB", "MAJETKY"},
    {&TOvr98::Tb_MelDrVyhl, "MelDrVyhl.DB", "MelDrVyhl"}, {&TOvr98::TB_porKTG1, "KATEGPOR.DB", "kategpor", true},
};

// Used only on the way to Paradox. In the other direction orgur1 to orgur3 are written from the
// lists of TCiselPluvo, not from the Paradox tables.
const TablePair kOrgLevelPairs[] = {
    {&TOvr98::TB_OrgUr1, "ORGUR1.DB", "orgur1"},
    {&TOvr98::TB_OrgUr2, "ORGUR2.DB", "orgur2"},
    {&TOvr98::Tb_OrgUr3, "ORGUR3.DB", "orgur3"},
};

// Section ObecneParametry from a store's options; `zezuzi` none: the key
// is left as the file has it.
bool writePhsIni(const QString &folder, const PhsSettings &s, bool park, std::optional<bool> zezuzi, bool zuru,
                 bool ziduv, bool vovAzor, TZpusobVyplneniPovinnehoMZD mzd)
{
    // The options passed as separate parameters are those the SQLite module holds as its own
    // members; the rest come from the settings, which both stores have in the same type.
    IniFile ini(folder + QStringLiteral("/phs.ini"));
    const QString section = QStringLiteral("ObecneParametry");
    auto flag = [&](const char *key, bool value) { ini.WriteBool(section, QString::fromLatin1(key), value); };
    flag("VerzeProNarodniPark", park);
    if (zezuzi)
        flag("VerzeProZezuzi", *zezuzi);
    flag("VerzeProZURUzezud", zuru);
    flag("VerzeProZIDUV", ziduv);
    ini.WriteString(section, QStringLiteral("Katastr6mist9Mist"), s.Katastr6mist9Mist);
    flag("VerzeProCeskeSvycarsko", vovAzor);
    flag("DlePravalekaASluvarinaUpozadovaniSmrku", s.DlePravalekaASluvarinaUpozadovaniSmrku);
    flag("ODVOZ_TEZzHS", s.ODVOZ_TEZzHS);
    flag("VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt", s.VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt);
    // Any value other than the two named ones is written as "normalne".
    const char *mzdName = mzd == TZpusobVyplneniPovinnehoMZD::dleBordimy        ? "dleBordimy"
                          : mzd == TZpusobVyplneniPovinnehoMZD::dleTramveky2011 ? "dleTramveky2011"
                                                                                 : "normalne";
    ini.WriteString(section, QStringLiteral("ZpusobVyplneniPovinnehoMZD"), QString::fromLatin1(mzdName));
    flag("probirky_Z_Tabulky", s.probirky_Z_Tabulky);
    flag("ZasetrovatHodnotnePrimesy", s.ZasetrovatHodnotnePrimesy);
    flag("PocitatHSdleVOROvePostaru", s.PocitatHSdleVOROvePostaru);
    flag("triditKategoriePredHSdleVOROVE", s.triditKategoriePredHSdleVOROVE);
    flag("DoplnovatKtgZvlOchrZeSamostTabulek", s.DoplnovatKtgZvlOchrZeSamostTabulek);
    flag("CelOddZahrn", s.CelOddZahrn);
    flag("CiselnikZvlStBezOchrPrir", s.CiselnikZvlStBezOchrPrir);
    return ini.save();
}

} // namespace

// ---- rows into SQLite

LiteRowTarget::LiteRowTarget(sql::SqliteConnection &db, const QString &table, const QList<bde::FieldDef> &sourceFields)
    : m_db(db), m_table(table)
{
    // The object keeps a reference to the connection and a statement prepared on it, so it must
    // not outlive the connection.
    const QString quoted = Quote::quoteIdentifier(table);
    QList<sql::SqliteColumn> columns = db.columns(table);
    bool added = false;
    for (const bde::FieldDef &f : sourceFields) {
        // Letter case is ignored because SQLite ignores it in column names: adding "KOD" beside
        // "Kod" would be refused as a duplicate.
        const bool present = std::any_of(columns.begin(), columns.end(), [&](const sql::SqliteColumn &c) {
            return c.name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (present)
            continue;
        db.execute(QStringLiteral("ALTER TABLE ") + quoted + QStringLiteral(" ADD COLUMN ") +
                   Quote::quoteIdentifier(f.name) + QLatin1Char(' ') + sqlTypeOf(f.type));
        added = true;
    }
    // The columns are read again so that the added ones, which SQLite puts at the end, get their
    // place in the INSERT and their text mark. The lists below all follow this order and must stay
    // equally long.
    if (added)
        columns = db.columns(table);
    QStringList targetNames, sourceNames, quotedNames, marks;
    for (const sql::SqliteColumn &c : columns) {
        targetNames << c.name;
        quotedNames << Quote::quoteIdentifier(c.name);
        marks << QStringLiteral("?");
        m_text << isByteText(c.declaredType);
    }
    for (const bde::FieldDef &f : sourceFields)
        sourceNames << f.name;
    m_target = copyColumns(sourceNames, targetNames, &m_byPosition);
    m_targetColumns = int(columns.size());
    // Every target column is named, so parameter n belongs to column n and the statement can be
    // reused for each row. A column without a source is still bound, so its declared default does
    // not apply.
    m_insert = std::make_unique<sql::PreparedStatement>(
        db.prepare(QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") + quotedNames.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')')));
}

void LiteRowTarget::append(bde::Table &source, int rowNumber, QString *trace)
{
    // One entry per target column, in the order of the INSERT; entries that no source column maps
    // to stay unset.
    QList<QVariant> values(m_targetColumns);
    for (int i = 0; i < m_target.size() && i < source.fieldCount(); ++i) {
        const int to = m_target.at(i);
        if (to < 0)
            continue;
        QVariant v;
        // Each value is read in its own try block so that the message can name the exact column.
        try {
            v = source.field(i).value();
        } catch (const std::exception &e) {
            copyFailed(source.tableName(), rowNumber, source.fieldDef(i).name, whatOf(e));
        }
        if (v.isNull() && m_text.at(to))
            v = QStringLiteral(""); // an empty text of the source stays a text
        // The trace is taken before bindable, so a logical value appears in it as true or false,
        // while the table gets 1 or 0.
        if (trace && m_byPosition.at(i))
            *trace += v.toString() + QLatin1Char('#');
        values[to] = bindable(v);
    }
    try {
        m_insert->execute(values);
    } catch (const sql::SqlError &e) {
        // SQLite refuses the row as a whole, so no column is named. The table named here is the
        // target, whereas a reading failure names the source.
        copyFailed(m_table, rowNumber, QStringLiteral("-"), e.message());
    }
}

void KopirujRadekDoQuery(bde::Table &source, LiteRowTarget &target, int rowNumber)
{
    target.append(source, rowNumber);
}

// Deletes nothing and opens no transaction; PrevedPHSzParadoxuDoLite does both beforehand. Even an
// empty source table has its missing columns added to the target, because that happens when the
// LiteRowTarget is built.
void KopirujTabulkuDoQuery(bde::Table &table, sql::SqliteConnection &db, const QString &targetTable)
{
    openWhenClosed(table);
    LiteRowTarget target(db, targetTable, fieldDefs(table));
    int row = 0;
    for (table.first(); !table.eof(); table.next())
        KopirujRadekDoQuery(table, target, ++row);
}

// ---- rows into Paradox

void KopirujRadekDoTabulky(const sql::ResultSet &source, int row, bde::Table &table)
{
    // Here the SQLite table is the source. A column the Paradox table lacks is skipped, since this
    // direction adds no columns.
    const QList<int> to = copyColumns(source.columns, fieldNames(table));
    const sql::Row &values = source.rows.at(row);
    table.insert();
    // Tells the handler below where the failure happened: a column index while values are being
    // set, -1 while the row is being posted. It is declared outside the try block for that reason.
    int at = -1;
    try {
        for (at = 0; at < to.size() && at < values.size(); ++at) {
            // A null is not written, so the field stays as insert() left it.
            if (to.at(at) < 0 || values.at(at).isNull())
                continue;
            const bde::FieldDef &def = table.fieldDef(to.at(at));
            const QVariant &v = values.at(at);
            // A text longer than its column would be cut short: refused.
            if (def.type == bde::FieldType::String && def.size > 0 && v.toString().size() > def.size)
                throw LiteStoreError(QStringLiteral("text „%1“ je delší než %2 znaků").arg(v.toString()).arg(def.size));
            table.field(to.at(at)).setValue(v);
        }
        // After the loop the index would stand past the last column examined; the reset makes a
        // failed post report "-" instead of a column.
        at = -1;
        table.post();
    } catch (const std::exception &e) {
        // Drops the unfinished row before the error leaves, so that the table is not left in
        // insert mode. The check skips this when the table is already back in Browse.
        if (table.state() != bde::DataSetState::Browse)
            table.cancel();
        copyFailed(QFileInfo(table.tableName()).fileName(), row + 1,
                   at >= 0 ? source.columns.value(at) : QStringLiteral("-"), whatOf(e));
    }
}

void KopirujQueryDoTabulky(sql::SqliteConnection &db, const QString &sourceTable, bde::Table &table)
{
    openWhenClosed(table);
    // The result set is complete before the first insert, so the row count is known and each row
    // can be addressed by its index.
    const sql::ResultSet rs = db.select(QStringLiteral("SELECT * FROM ") + Quote::quoteIdentifier(sourceTable));
    for (int row = 0; row < rs.rows.size(); ++row)
        KopirujRadekDoTabulky(rs, row, table);
}

// ---- phs.ini

bool UlozPhsIniLite(const TFOVR98VCL &vcl, const QString &folder)
{
    // VerzeProZezuzi is a plain value here, so the key is always written on this path.
    return writePhsIni(folder, vcl.settings(), vcl.VerzeProParkV, vcl.VerzeProZezuzi, vcl.VerzeProZURUzezud,
                       vcl.VerzeProZiduv, vcl.VerzeProVovAzor, vcl.ZpusobVyplneniPovinnehoMZD);
}

bool UlozPhsIniParadox(const TOvr98 &ovr, const QString &folder)
{
    const PhsSettings &s = ovr.settings();
    return writePhsIni(folder, s, s.VerzeProPark, std::nullopt, s.VerzeProZURUzezud, s.VerzeProZiduv, s.VerzeProVovAzor,
                       s.ZpusobVyplneniPovinnehoMZD);
}

// ---- the conversions

void PrevedPHSzParadoxuDoLite(TOvr98 &ovr, TFOVR98VCL &vcl, TCiselPluvo &pluvo)
{
    sql::SqliteConnection &plan = vcl.FDConPHS();
    sql::SqliteConnection &category = vcl.FDConKategpor();
    try {
        lite::LiteTransaction planWrite(plan);
        // A second transaction is opened only when the categories have a connection of their own.
        // When both names mean one connection, planWrite already covers it, and SQLite does not
        // allow a transaction inside another.
        std::optional<lite::LiteTransaction> categoryWrite;
        if (&category != &plan)
            categoryWrite.emplace(category);
        const bool melDr = QFileInfo::exists(bde::tablePath(ovr.AdresarPHS(), QStringLiteral("MelDrVyhl.DB")));
        for (const TablePair &p : kTablePairs) {
            sql::SqliteConnection &db = p.category ? category : plan;
            // Only the tables filled here are emptied: the others keep their rows.
            db.execute(QStringLiteral("DELETE FROM ") + Quote::quoteIdentifier(QLatin1String(p.lite)));
            // The DELETE above has already run, so without a Paradox file MelDrVyhl ends up empty
            // rather than keeping its old rows.
            if (p.paradox == &TOvr98::Tb_MelDrVyhl && !melDr)
                continue;
            KopirujTabulkuDoQuery(ovr.*p.paradox, db, QLatin1String(p.lite));
        }
        const std::pair<TLesniMnozina *, const char *> lists[] = {
            {pluvo.DrKtgPhsMN(), "DrKtgPhs"},     {pluvo.LesTypPhsMN(), "LesTypPhs"},
            {pluvo.HospSoubPhsMN(), "HospSoubPHS"}, {pluvo.SpecPodHSPhsMN(), "SpecPodHsPHS"},
            {pluvo.cisHsMN(), "TAB_HS"},          {pluvo.OrgUr1MN(), "orgur1"},
            {pluvo.OrgUr2MN(), "orgur2"},         {pluvo.OrgUr3MN(), "orgur3"}};
        for (const auto &[list, table] : lists) {
            // Emptied even when the list is null, so the table does not keep rows of an earlier
            // plan.
            plan.execute(QStringLiteral("DELETE FROM ") + Quote::quoteIdentifier(QLatin1String(table)));
            if (list)
                ulozZukDoLite(*list, plan, QLatin1String(table));
        }
        if (categoryWrite)
            categoryWrite->commit();
        planWrite.commit();
    } catch (const LiteStoreError &) {
        // Such an error already has its full message with table, row and column; it passes
        // unchanged, while other exceptions get the database path added below.
        throw;
    } catch (const std::exception &e) {
        throw LiteStoreError(QStringLiteral("Tabulky PHS nelze převést do %1: %2").arg(plan.path(), whatOf(e)));
    }
    if (!UlozPhsIniParadox(ovr, vcl.AdresarPHS()))
        throw LiteStoreError(QStringLiteral("Soubor %1/phs.ini nelze zapsat.").arg(vcl.AdresarPHS()));
    vcl.spolecnesSP_Ovr98();
}

void PrevedPHSzLiteDoParadoxu(TOvr98 &ovr, TFOVR98VCL &vcl, TCiselPluvo &pluvo, const QString &phsFolder)
{
    // Collected before anything is changed, because the rollback needs all the tables closed,
    // including those the conversion had not reached yet.
    std::vector<bde::Table *> touched;
    for (const TablePair &p : kTablePairs)
        touched.push_back(&(ovr.*p.paradox));
    for (const TablePair &p : kOrgLevelPairs)
        touched.push_back(&(ovr.*p.paradox));

    // Created before the first table is made or emptied, and outside the try block so that the
    // handler can still reach it.
    auto journal = std::make_unique<bde::WriteJournal>(ovr.DenikUkladani());
    try {
        auto fill = [&](const TablePair &p, sql::SqliteConnection &db) {
            bde::Table &t = ovr.*p.paradox;
            if (!ovr.DB_ph98.tableExists(QLatin1String(p.file))) {
                // A table the Paradox store lacks is made when there is something to put in it.
                if (db.select(QStringLiteral("SELECT count(*) FROM ") + Quote::quoteIdentifier(QLatin1String(p.lite)))
                        .rows.value(0)
                        .value(0)
                        .toInt() == 0)
                    return;
                if (!ovr.VytvorTabulku(t))
                    throw LiteStoreError(QStringLiteral("Tabulku %1 nelze založit.").arg(QLatin1String(p.file)));
            }
            // The file is emptied while the table is closed. KopirujQueryDoTabulky opens it again
            // for the inserts, and it is closed afterwards only if it was closed at the start, so
            // its open state comes out unchanged.
            ovr.withFacadeTablesClosed(t, [&] {
                const bool wasOpen = t.active();
                t.close();
                ovr.DB_ph98.emptyTable(QLatin1String(p.file));
                KopirujQueryDoTabulky(db, QLatin1String(p.lite), t);
                if (!wasOpen)
                    t.close();
            });
        };
        for (const TablePair &p : kTablePairs)
            fill(p, p.category ? vcl.FDConKategpor() : vcl.FDConPHS());
        for (const TablePair &p : kOrgLevelPairs)
            fill(p, vcl.FDConPHS());
        // Reached only when all pairs are filled; until then any failure undoes the tables already
        // converted too.
        journal->commit();
    } catch (const std::exception &e) {
        // Every table goes back as it was; the components read it again.
        std::vector<bool> wasOpen;
        // The order matters: pending edits are cancelled and all tables closed first, then the
        // journal restores the files, and only then are the tables opened again, so that none
        // keeps working on contents that were replaced under it.
        for (bde::Table *t : touched) {
            wasOpen.push_back(t->active());
            if (t->active() && t->state() != bde::DataSetState::Browse)
                t->cancel();
            t->close();
        }
        journal->rollback();
        for (std::size_t i = 0; i < touched.size(); ++i) {
            ovr.withFacadeTablesClosed(*touched[i], [] {});
            if (wasOpen[i])
                touched[i]->open();
        }
        // A bare throw passes on the original exception object, with its own message and type.
        if (dynamic_cast<const LiteStoreError *>(&e))
            throw;
        throw LiteStoreError(QStringLiteral("Tabulky PHS nelze převést do %1: %2").arg(ovr.AdresarPHS(), whatOf(e)));
    }
    // The code lists go to the folder given by the caller, while phs.ini below goes to the Paradox
    // store's own PHS folder.
    if (!pluvo.ulozSeDoZukuCIS(phsFolder))
        throw LiteStoreError(QStringLiteral("Číselníky plánu nelze uložit do %1.").arg(phsFolder));
    // Because the options come from the SQLite module, the Paradox store's phs.ini also receives
    // VerzeProZezuzi, a key that UlozPhsIniParadox leaves alone.
    if (!UlozPhsIniLite(vcl, ovr.AdresarPHS()))
        throw LiteStoreError(QStringLiteral("Soubor %1/phs.ini nelze zapsat.").arg(ovr.AdresarPHS()));
}

} // namespace pluvo
