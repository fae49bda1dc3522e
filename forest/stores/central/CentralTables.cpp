/*
 * Describes the central plan database to the code around it and supplies the statement and
 * transaction helpers that work on it. One static list holds each table's name, key columns and
 * column-to-property mapping, and lookups by name and column listings go through it. The order for
 * deleting and copying rows is a second list, which has to be kept in step with the first. The
 * unit condition and its parameters belong together in a statement. A transaction is either opened
 * when none is running or wrapped around a piece of work, and a savepoint undoes part of an open
 * one.
 */
#include "forest/stores/central/CentralTables.h"

#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/CentralSchemaText.h"

#include "platform/port/sql/SqlError.h"

#include <algorithm>

namespace pluvo::central {

namespace {

// Short names for the kinds, so that an entry of the list below reads as column, property, kind on
// one line.
constexpr ColumnKind I = ColumnKind::Integer;
constexpr ColumnKind F = ColumnKind::Real;
constexpr ColumnKind T = ColumnKind::Text;

// Puts the unit's pair in front of a table's own keys, so an empty list gives just the pair, as
// for LHC. For MAJETEK the result is LHC_KOD, LHC_KOD_ID, MAJ_KOD. The order counts, because rows
// are sorted by it.
QStringList keysOf(std::initializer_list<const char *> own)
{
    QStringList out{QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID")};
    for (const char *c : own)
        out << QString::fromLatin1(c);
    return out;
}

} // namespace

const std::vector<CentralTable> &centralTables()
{
    // Built on the first call and kept, so references into it stay valid. Column and property
    // differ where tables share a column name: KVAL_P feeds KVAL_P in POROST_SKUP, KVAL_P_BZL in
    // BEZLESI and KVAL_P_JP in JINE_POZ. The keys of a table below another must begin with the
    // upper table's keys, since the links compare both sides under the same names.
    static const std::vector<CentralTable> tables = {
        {"LHC", keysOf({}), {{"LHC_NAZ", "LHC_NAZ", T}, {"LHP_OD", "LHP_OD", T}, {"LHP_DO", "LHP_DO", T},
                             {"ETAT_TO", "ETAT_TO", I}}},
        {"MAJETEK", keysOf({"MAJ_KOD"}), {}},
        {"POROST",
         keysOf({"ODD", "ODD_ID", "DIL", "POR"}),
         {{"MAJ_KOD", "MAJ_KOD", T},
          {"LES_OBL", "LES_OBL", T},
          {"PAS_OHR", "PAS_OHR", T},
          {"OLH", "OLH_98", T},
          {"OR_UR1_KOD", "ORG_UROVEN1", I},
          {"OR_UR2_KOD", "ORG_UROVEN2", I},
          {"OR_UR3_KOD", "ORG_UROVEN3", I},
          {"HIST_ROZD", "HIST_ROZD", T},
          {"POR_TEXT", "POR_TEXT", T},
          {"HIST_LHC", "HIST_LHC", I},
          {"HIST_LHPOD", "HIST_LHPOD", T},
          {"KATEG_ST", "KATEG_ST", T},
          {"DRUH_UZIV_ST", "DRUH_UZIV_ST", I},
          {"TER_SK_POR_ST", "TER_SK_POR_ST", T}}},
        {"PREKRYV", keysOf({"ODD", "ODD_ID", "DIL", "POR", "KATEGORIE"}), {}},
        {"POROST_SKUP",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK"}),
         {{"KVAL_P", "KVAL_P", I},
          {"LES_URAD", "LES_URAD", I},
          {"SLT", "SLT", T},
          {"TER_TYP", "TER_TYP", T},
          {"PSK_P0", "PSK_P0", F},
          {"PSK_V", "PSK_V", F},
          {"PSK_P", "PSK_P", F},
          {"LT", "LT", T},
          {"PRIB_VZD", "PRIB_VZD", I},
          {"PSK_TEXT", "PSK_TEXT", T}}},
        {"PS_V_KU", keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK", "KU_KOD"}), {}},
        {"ETAZ",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ"}),
         {{"HOSP_TV", "HOSP_TV", T},   {"ETAZ_PS", "ETAZ_PS", F},     {"ETAZ_PP", "ETAZ_PP", F},
          {"VEK", "VEK", I},           {"ZAKM", "ZAKM", I},           {"HS", "HS", T},
          {"OBMYTI", "OBMYTI", I},     {"OBN_DOBA", "OBN_DOBA", I},   {"PRO_P", "PRO_P", F},
          {"PRO_NAL", "PRO_NAL", T},   {"PRO_POC", "PRO_POC", I},     {"TV_P", "TV_P", F},
          {"TV_NAL", "TV_NAL", T},     {"TV_POC", "TV_POC", I},       {"TO_P", "TO_P", F},
          {"TO_DUVOD", "TO_DUVOD", T}, {"TO_NAL", "TO_NAL", T},       {"TVYB_P", "TVYB_P", F},
          {"TVYB_NAL", "TVYB_NAL", T}, {"ZP_TEZ_ST", "ZP_TEZ_ST", I}, {"TER_TYP_ST", "TER_TYP_ST", I},
          {"NALEH_ST", "NALEH_ST", I}}},
        {"DREVINA",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"}),
         {{"DR_PUVOD", "DR_PUVOD", T},
          {"IMISE", "IMISE", T},
          {"GEN_KLAS", "GEN_KLAS", T},
          {"VYB_STR", "VYB_STR", T},
          {"ZAST", "ZAST", I},
          {"VYSKA", "VYSKA", I},
          {"TLOUSTKA", "TLOUSTKA", I},
          {"BON_R", "BON_R", I},
          {"BON_A", "BON_A", I},
          {"DR_ZAS_HA", "DR_ZAS_HA", I},
          {"DR_ZAS_CEL", "DR_ZAS_CEL", I},
          {"DR_KVAL", "DR_KVAL", T},
          {"DR_TV", "DR_TV", I},
          {"DR_TO", "DR_TO", I},
          {"OBJ_SOUSI", "PROC_SOUS", I}}},
        {"SKODY",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "POSKOZ_D"}),
         {{"POSKOZ_R", "POSKOZ_R", I}, {"POSKOZ_ST", "POSKOZ_ST", I}}},
        {"DREV_ZALES",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ", "ZAL_DR"}),
         {{"ZAL_DR_P", "ZAL_DR_P", I}, {"ZAL_P", "ZAL_P", F}}},
        {"BEZLESI",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "BZL", "BZL_ID"}),
         {{"KVAL_P", "KVAL_P_BZL", I},
          {"KU_KOD", "KU_KOD_BZL", I},
          {"BZL_P0", "BZL_P0", F},
          {"BZL_V", "BZL_V", F},
          {"BZL_P", "BZL_P", F},
          {"BZL_DRUH", "BZL_DRUH", T},
          {"BZL_VYUZ", "BZL_VYUZ", T}}},
        {"JINE_POZ",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "JP", "JP_ID", "MAJ_KOD"}),
         {{"KU_KOD", "KU_KOD_JP", I},
          {"KVAL_P", "KVAL_P_JP", I},
          {"DRUH_POZ", "DRUH_POZ", T},
          {"LES_URAD", "LES_URAD_JP", I},
          {"JP_P0", "JP_P0", F},
          {"JP_V", "JP_V", F},
          {"JP_P", "JP_P", F},
          {"JP_DRUH", "JP_DRUH", T},
          {"JP_VYUZ", "JP_VYUZ", T}}},
        {"PARC_PL_JP",
         keysOf({"ODD", "ODD_ID", "DIL", "POR", "JP", "JP_ID", "MAJ_KOD", "PAR_SKU_KN", "PAR_CIS", "PAR_POD",
                 "PAR_DIL"}),
         {}},
    };
    return tables;
}

const CentralTable &centralTable(const QString &name)
{
    // Case is ignored here. An unknown name throws instead of giving an empty table, so a caller
    // can check a name this way before putting it into a statement's text.
    for (const CentralTable &t : centralTables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t;
    throw CentralDbError(QStringLiteral("Tabulka %1 v centrální databázi není.").arg(name));
}

QStringList tablesChildrenFirst()
{
    // LHC is not in this list: deleting a unit appends it last, renumbering puts it first, and
    // emptying the tables leaves it alone. A new table needs its place here as well as in
    // centralTables.
    return {QStringLiteral("SKODY"),   QStringLiteral("DREVINA"),     QStringLiteral("DREV_ZALES"),
            QStringLiteral("ETAZ"),    QStringLiteral("PS_V_KU"),     QStringLiteral("POROST_SKUP"),
            QStringLiteral("PREKRYV"), QStringLiteral("PARC_PL_JP"),  QStringLiteral("JINE_POZ"),
            QStringLiteral("BEZLESI"), QStringLiteral("POROST"),      QStringLiteral("MAJETEK")};
}

QStringList tablesParentsFirst()
{
    QStringList out = tablesChildrenFirst();
    // Derived by reversing, so the two orders cannot drift apart.
    std::reverse(out.begin(), out.end());
    return out;
}

QString schemaScript()
{
    return QString::fromUtf8(kCentralSchemaScript);
}

void createSchema(sql::Connection &db)
{
    runScript(db, schemaScript());
}

// The spelling in the statement comes from centralTable, which throws on an unknown name before
// the database is asked.
QStringList tableColumns(sql::Connection &db, const QString &table)
{
    // An empty answer still names its columns.
    return db.select(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(centralTable(table).name)).columns;
}

// An open transaction is left as it is; ending it remains the caller's task.
void beginIfNone(sql::Connection &db)
{
    if (!db.inTransaction())
        db.begin();
}

void inOneTransaction(sql::Connection &db, const std::function<void()> &work)
{
    // Whatever was pending is committed here and survives even when the work below fails. Calls
    // must not be nested: the inner one would commit the outer one's half-done work.
    if (db.inTransaction())
        db.commit();
    db.begin();
    try {
        work();
        // The commit stands inside the try, so a commit that throws is rolled back too and the
        // caller gets the exception.
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

// The name goes into the statement's text unbound, so it must be a plain SQL identifier. The
// connection is held by reference and must outlive the savepoint.
Savepoint::Savepoint(sql::Connection &db, const QString &name) : m_db(db), m_name(name)
{
    m_db.execute(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    // Still open means that neither release nor rollback was called, for instance because an
    // exception is passing through. A second exception leaving the destructor would end the
    // program, hence the catch.
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // The transaction itself is gone; its owner rolls it back.
        }
    }
}

void Savepoint::release()
{
    // Cleared before the statement runs, so that a failure here does not make the destructor try a
    // rollback as well.
    m_open = false;
    m_db.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback()
{
    m_open = false;
    // ROLLBACK TO undoes the work but leaves the savepoint defined; the RELEASE after it removes
    // it.
    m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    m_db.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

QVariantMap unitParams(qint64 kod, qint64 kodId)
{
    // The names match the placeholders of unitCondition. A statement with further placeholders
    // adds its values to this map, as renumbering does.
    return {{QStringLiteral("LHC_KOD"), kod}, {QStringLiteral("LHC_KOD_ID"), kodId}};
}

QString unitCondition()
{
    return QStringLiteral("LHC_KOD = :LHC_KOD AND LHC_KOD_ID = :LHC_KOD_ID");
}

} // namespace pluvo::central
