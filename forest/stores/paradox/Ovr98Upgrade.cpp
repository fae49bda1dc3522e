// In-place upgrades of old tables: the columns a store's tables lack are
// added with local SQL, by the table's name, by its path, or on a working
// copy in the program folder that is put back only when every statement
// succeeded. Nothing is ever removed, and no value is pasted into a
// statement: the statements carry column definitions only.

#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <span>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

// Closes every component of a file for a structure change and opens again,
// when it ends, those that were open.
class ClosedWhileChanging {
public:
    // Each component's open state is noted before it is closed, so that reopen() brings back the
    // ones that were open and leaves the others closed.
    explicit ClosedWhileChanging(std::vector<Table *> components) : components_(std::move(components))
    {
        for (Table *t : components_) {
            wasOpen_.push_back(t->active());
            if (t->active()) {
                // A row still being edited or inserted is posted before the close, so the change
                // goes through post() and any error it raises surfaces before the table is
                // altered.
                if (t->state() == bde::DataSetState::Edit || t->state() == bde::DataSetState::Insert)
                    t->post();
                t->close();
            }
        }
    }
    // Called at the end of a successful change, so that a failing open() reaches the caller as an
    // error. Components that are active again are skipped, so the call can be repeated after a
    // partial failure.
    void reopen()
    {
        for (size_t i = 0; i < components_.size(); ++i)
            if (wasOpen_[i] && !components_[i]->active())
                components_[i]->open();
        // An empty list turns the destructor's later call into a no-op. When an open() above
        // throws, this line is not reached and the destructor tries the remaining components once
        // more.
        components_.clear();
    }
    // On the error path this does the reopening while the first exception is still travelling up.
    // A BdeError that escaped here would end the program, which is why it is swallowed.
    ~ClosedWhileChanging()
    {
        try {
            reopen();
        } catch (const BdeError &) {
            // The caller's error goes on up; the component stays closed.
        }
    }

private:
    std::vector<Table *> components_;
    // Runs parallel to components_: entry i belongs to component i.
    std::vector<bool> wasOpen_;
};

// Builds one complete statement from a target and a clause. A clause beginning with "SET ", in
// either case, becomes an UPDATE, and any other becomes an ALTER TABLE. So "set STR_VRS=EKOL_HOD"
// gives "UPDATE <target>", a line break and the clause, while "ADD ORP INTEGER" follows "ALTER
// TABLE <target>". The target is used as passed, so a path must arrive already quoted.
QString statementFor(const QString &target, const QString &clause)
{
    if (clause.startsWith(QLatin1String("SET "), Qt::CaseInsensitive))
        return QStringLiteral("UPDATE ") + target + QLatin1Char('\n') + clause;
    return QStringLiteral("ALTER TABLE ") + target + QLatin1Char('\n') + clause;
}

} // namespace

// Runs the clauses in order against the file behind the component, without checking whether the
// columns are there already; upgradeWhenMissing does that check. With ByName and ByPath each
// statement acts on the table itself, so when the second of two clauses fails, the first stays in
// effect. With WorkingCopy the table is replaced after the last clause or not at all.
void TOvr98::upgradeTable(Table &component, UpgradeMethod method, const QStringList &clauses)
{
    // A module for reading changes no table: an old one is read as it is.
    if (m_readOnly)
        return;
    // The component has to be one of those registered in m_components, because its entry supplies
    // both the database and the file name used below. It need not be open.
    const Component *bound = nullptr;
    for (const Component &c : m_components)
        if (c.table == &component)
            bound = &c;
    const bde::Database &db = *bound->database;
    const QString file = bound->file;
    // A table changed on disk is read anew when it opens again.
    releaseHeldTable(db.tablePath(file));
    m_keptReader.reset();
    // All components bound to the file are closed, not just the one passed in, since several may
    // share one table. This has to come before the first statement, and the object must outlive
    // the switch so that an error in any branch still reopens them.
    ClosedWhileChanging closed(componentsOf(file));
    switch (method) {
    case UpgradeMethod::ByName: {
        const bde::LocalSql sql(&db);
        // The table is addressed by its bare name, such as ETAZ for ETAZ.DB, and the SQL session's
        // database settles which folder that means.
        const QString name = QFileInfo(file).completeBaseName();
        for (const QString &clause : clauses)
            sql.execute(statementFor(name, clause));
        break;
    }
    case UpgradeMethod::ByPath: {
        // The quoted full path already names the folder, so the session runs on a database object
        // that has none.
        const bde::Database none;
        const bde::LocalSql sql(&none);
        const QString path = QLatin1Char('\'') + db.tablePath(file) + QLatin1Char('\'');
        for (const QString &clause : clauses)
            sql.execute(statementFor(path, clause));
        break;
    }
    case UpgradeMethod::WorkingCopy: {
        const bde::Database program(m_programFolder);
        // The copy keeps the table's own file name and differs only in its folder.
        const QString copy = program.tablePath(QFileInfo(db.tablePath(file)).fileName());
        db.copyTable(file, copy);
        const bde::Database none;
        const bde::LocalSql sql(&none);
        for (const QString &clause : clauses)
            sql.execute(statementFor(QLatin1Char('\'') + copy + QLatin1Char('\''), clause));
        // Only a fully altered copy goes back over the table.
        db.copyTable(copy, file);
        program.deleteTable(copy);
        break;
    }
    }
    // Done explicitly instead of being left to the destructor, which would hide a table that fails
    // to open after its change.
    closed.reopen();
}

// Uses one column, the trigger, as the sign that the whole upgrade has been made. The trigger must
// therefore be among the columns the clauses add; otherwise the same upgrade would be tried again
// at every opening. True means that the column was lacking, and this is also returned for a
// read-only module, where upgradeTable leaves the table alone.
bool TOvr98::upgradeWhenMissing(Table &component, const QString &trigger, UpgradeMethod method,
                                const QStringList &clauses)
{
    // An open component answers from its own schema. For a closed one the schema is read through
    // its database, so the check does not require opening it.
    const bde::TableSchema schema = component.active()
                                        ? component.schema()
                                        : [&] {
                                              for (const Component &c : m_components)
                                                  if (c.table == &component)
                                                      return c.database->tableSchema(c.file);
                                              return bde::TableSchema{};
                                          }();
    if (schema.fieldIndex(trigger) >= 0)
        return false;
    upgradeTable(component, method, clauses);
    return true;
}

// Widens a character column to 70 while keeping its contents. The new width is reached by adding a
// second column, moving the values there, and dropping and recreating the original. The component
// must have its schema at hand, so callers open it first.
void TOvr98::widenTo70(Table &component, const QString &column)
{
    const bde::TableSchema &schema = component.schema();
    const int i = schema.fieldIndex(column);
    // A missing column is left missing, and a size of 70 or more needs no work, which makes
    // repeated calls harmless: a column of 40 is rebuilt once and then returns here.
    if (i < 0 || schema.fields[i].size >= 70)
        return;
    const QString pom = column + QStringLiteral("_pom");
    try {
        // For BZL_VYUZ the six steps are: add BZL_VYUZ_pom, fill it from BZL_VYUZ, drop BZL_VYUZ,
        // add it again as char(70), fill it from BZL_VYUZ_pom, drop BZL_VYUZ_pom. The order
        // matters, because between the drop and the second fill the values exist only in the
        // helper column. Working on a copy keeps a failure in that stretch away from the store's
        // table. The recreated column ends up last in the table.
        upgradeTable(component, UpgradeMethod::WorkingCopy,
                     {QStringLiteral("add %1 char(70)").arg(pom), QStringLiteral("SET %1 = %2").arg(pom, column),
                      QStringLiteral("drop column %1").arg(column),
                      QStringLiteral("add column %1 char(70)").arg(column),
                      QStringLiteral("SET %1 = %2").arg(column, pom), QStringLiteral("drop column %1").arg(pom)});
    } catch (const BdeError &) {
        // The table keeps its narrower column and opens as it was.
        if (!component.active())
            component.open();
    }
}

// Brings the plan-level tables up to date by name. The three upgrades differ in what a failure
// means: ORP and SEST_DTO are optional and their errors are dropped, while an error on ODVOZ_TEZ
// goes to the caller.
void TOvr98::upgradePlanTables()
{
    try {
        upgradeWhenMissing(TB_KATAStry, QStringLiteral("ORP"), UpgradeMethod::ByName,
                           {QStringLiteral("ADD ORP INTEGER")});
    } catch (const BdeError &) {
        // A read-only plan folder keeps its old list of cadastral areas.
    }
    // Not guarded like its neighbours: when this column cannot be added, the exception leaves the
    // method and SEST_DTO is not attempted.
    upgradeWhenMissing(TB_HS, QStringLiteral("ODVOZ_TEZ"), UpgradeMethod::ByName,
                       {QStringLiteral("ADD ODVOZ_TEZ CHAR(1)")});
    try {
        upgradeWhenMissing(TB_HS, QStringLiteral("SEST_DTO"), UpgradeMethod::ByName,
                           {QStringLiteral("ADD SEST_DTO CHAR(2)")});
    } catch (const BdeError &) {
    }
}

// Each column is its own trigger and its own copy cycle, so a table that has TBH_P but lacks
// ProcentoTBH receives just what it lacks. The price is up to four full copies there and back.
void TOvr98::PridejTBH()
{
    const std::pair<const char *, const char *> columns[] = {
        {"TBH_P", "ADD TBH_P FLOAT"},
        {"TBH_P_br", "ADD TBH_P_br integer"},
        {"ProcentoTBH", "ADD ProcentoTBH integer"},
        {"ProcentoTBH_br", "ADD ProcentoTBH_br integer"},
    };
    for (const auto &[column, clause] : columns)
        upgradeWhenMissing(TB_ETAZ, QString::fromLatin1(column), UpgradeMethod::WorkingCopy,
                           {QString::fromLatin1(clause)});
}

void TOvr98::PridejStareOzn()
{
    // Both columns come from one ALTER TABLE, so StareOzn can stand as the sign for StareOzn_br
    // too.
    upgradeWhenMissing(TB_SK, QStringLiteral("StareOzn"), UpgradeMethod::WorkingCopy,
                       {QStringLiteral("ADD StareOzn CHAR(25), ADD StareOzn_br INTEGER")});
}

void TOvr98::PridejCIL_HS()
{
    upgradeWhenMissing(TB_SK, QStringLiteral("CIL_HS"), UpgradeMethod::WorkingCopy,
                       {QStringLiteral("ADD CIL_HS INTEGER, ADD CIL_HS_br INTEGER")});
}

void TOvr98::PridejPolozkySkupinyProSumavu()
{
    // The first string is the column looked for and the second the clause that adds it. The two
    // must name the same column, or the check would never be satisfied.
    const std::pair<const char *, const char *> columns[] = {
        {"TYP_POR", "ADD TYP_POR INTEGER"}, {"STP", "ADD STP CHAR(3)"},        {"DIL_PLO", "ADD DIL_PLO CHAR(3)"},
        {"ST_PR", "ADD ST_PR CHAR(4)"},     {"SP_MNG", "ADD SP_MNG CHAR(4)"}, {"NPS_Z_CIS", "ADD NPS_Z_CIS CHAR(5)"},
    };
    for (const auto &[column, clause] : columns)
        upgradeWhenMissing(TB_SK, QString::fromLatin1(column), UpgradeMethod::WorkingCopy,
                           {QString::fromLatin1(clause)});
}

void TOvr98::PridejPolozkyEtazeProSumavu()
{
    const std::pair<const char *, const char *> columns[] = {
        {"TL_TR", "ADD TL_TR CHAR(5)"},
        {"ZAP", "ADD ZAP INTEGER"},
    };
    for (const auto &[column, clause] : columns)
        upgradeWhenMissing(TB_ETAZ, QString::fromLatin1(column), UpgradeMethod::WorkingCopy,
                           {QString::fromLatin1(clause)});
}

namespace {

// "ADD a INTEGER, ADD b INTEGER, ..." for integer columns.
QString addIntegers(std::initializer_list<const char *> columns)
{
    // The columns are joined into one clause, so they go in with a single statement: PSK_br and
    // LT_br give "ADD PSK_br INTEGER, ADD LT_br INTEGER".
    QStringList add;
    for (const char *c : columns)
        add << QStringLiteral("ADD %1 INTEGER").arg(QLatin1String(c));
    return add.join(QStringLiteral(", "));
}

// One table of a colour block and the twins the block adds to it; the
// first twin tells whether the table has them.
struct ColourTable {
    // A pointer to member, so these constant lists can exist before any TOvr98 does and are
    // applied to a particular one with m.*table.
    Table TOvr98::*table;
    // Must not be empty, and its first name serves as the trigger; reordering the list changes
    // which column is tested.
    std::initializer_list<const char *> columns;
};

// The block under POR_br of POROST.DB.
const ColourTable porostColours[] = {
    {&TOvr98::TB_Porost,
     {"POR_br", "KATEGORIE_br", "PAS_OHR_br", "LES_OBL_br", "KAT_SPEC_br", "ZVL_STATUT_br", "MAJ_KOD_br", "OLH_br",
      "MAJ_DRUH_br", "KTG_STR_br", "ORG_UROVEN1_br", "ORG_UROVEN2_br", "ORG_UROVEN3_br", "SDR_POR_br",
      "DRUH_POZ_br"}},
    {&TOvr98::Tb_BZL,
     {"BZL_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "BZL_P0_br", "BZL_P_br", "BZL_V_br",
      "KVAL_P_br", "DRUH_POZ_br", "BZL_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "BZL_DRUH_br", "VYUZITI_br"}},
    {&TOvr98::Tb_OST,
     {"OST_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "OST_P0_br", "OST_P_br", "OST_V_br",
      "KVAL_P_br", "DRUH_POZ_br", "OST_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "VYUZITI_br"}},
    {&TOvr98::Tb_jine,
     {"JP_br", "JP_PUPFL_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "JP_P0_br", "JP_P_br",
      "JP_V_br", "KVAL_P_br", "DRUH_POZ_br", "JP_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "JP_DRUH_br",
      "VYUZITI_br"}},
};

// The block under ETAZ_br of ETAZ.DB. Every component of NAVRH.DB is
// closed for its change and opened after it; ZvlSt.DB, which an old source
// may lack, is made anew when it cannot be altered.
const ColourTable etazColours[] = {
    {&TOvr98::TB_ETAZ,
     {"ETAZ_br", "HS_br", "ETAZ_PP_br", "ETAZ_PS_br", "OBMYTI_br", "OBN_DOBA_br", "POC_OBNOVY_br", "HOSP_ZP_br",
      "VEK_br", "ZAKM_br", "Metoda_zjisteni_zasoby_br", "Rok_zjisteni_zasoby_br", "MZD_br", "TO_ZPUSOB_br",
      "HOSP_TV_br", "EKOL_HOD_br", "PROC_HS_br", "ZAL_P_QOB_br"}},
    {&TOvr98::TB_DR,
     {"DR_ZKR_br", "ZAST_br", "VYSKA_br", "TLOUSTKA_br", "Vi_br", "ZAS_TAB_HA_br", "DR_ZAS_HA_br",
      "DR_ZAS_CELK_br", "POCET_KMENU_br", "VYCETNI_ZAKLADNA_br", "BON_A_br", "BON_R_br", "GEN_KLAS_br",
      "PLOCHA_DREVINY_br", "IMISE_br", "DR_KVAL_br", "PROC_SOUS_br", "VYB_STR_br", "PUVOD_DR_br", "POC_JEHL_br",
      "STAV_ZPRAC_br"}},
    {&TOvr98::TB_NAVRH,
     {"N_Druh_vykonu_br", "N_Zkratka_dreviny_br", "N_Nalehavost_br", "N_Objem_br", "N_Plocha_br",
      "N_Procento_br", "N_ObjemHa_br", "Pocet_Zasahu_br", "Duvod_br", "Druh_br"}},
    {&TOvr98::Tb_Poskoz, {"Druh_poskozeni_br", "Stupen_poskozeni_br"}},
    {&TOvr98::TB_PREKRYV1, {"Ktg_str_br"}},
    {&TOvr98::Tb_ZvlSt, {"ZVL_STATUT_br"}},
};

// Adds a colour block's twins. When the block's first table lacks its
// twins, every table of the block is altered in turn and the first that
// fails stops the block. When the first table has them, the block may have
// been stopped after it (an opening killed, say): each later table that
// lacks its twins gets them now.
void upgradeColourBlock(TOvr98 &m, std::span<const ColourTable> block)
{
    using M = TOvr98::UpgradeMethod;
    // upgradeTable would refuse the change by itself, but the schema check can still throw for a
    // missing table, and the handler below would then create ZvlSt in a store meant only for
    // reading.
    if (m.readOnly())
        return;
    const Table &trigger = m.*block.front().table;
    const QString triggerColumn = QString::fromLatin1(*block.front().columns.begin());
    // Only an open first table can show that the block is new. With a closed one this is false,
    // the first table is skipped, and the later ones are checked singly.
    const bool whole = trigger.active() && trigger.fieldIndex(triggerColumn) < 0;
    // For example, when TB_ETAZ has ETAZ_br but TB_DR lacks DR_ZKR_br, the loop starts at TB_DR
    // and adds its whole list, then moves on to TB_NAVRH and the rest. In the other case it starts
    // at TB_ETAZ and alters each table without asking.
    for (const ColourTable &t : whole ? block : block.subspan(1)) {
        Table &table = m.*t.table;
        const QStringList clauses = {addIntegers(t.columns)};
        try {
            if (whole)
                m.upgradeTable(table, M::WorkingCopy, clauses);
            else
                m.upgradeWhenMissing(table, QString::fromLatin1(*t.columns.begin()), M::WorkingCopy, clauses);
        } catch (const BdeError &) {
            // The comparison is by address, so the exception is forgiven for this one component;
            // an error on any other table ends the block.
            if (&table != &m.Tb_ZvlSt)
                throw;
            // An old source without the table: made anew, with the column.
            m.VytvorTbZvlStZdroj();
        }
    }
}

} // namespace

// Adds the integer colour twins to the compartment, stand, group, storey and note tables, some as
// single upgrades and the larger sets through upgradeColourBlock.
void TOvr98::PridejBarvy()
{
    using M = UpgradeMethod;
    // TB_Porost and TB_ETAZ must be open before their blocks run, because upgradeColourBlock takes
    // a closed first table as one that needs no change.
    for (Table *t : {&TB_ODD, &TB_DL, &TB_Porost, &TB_SK, &TB_ETAZ, &TB_DR, &TB_POR_POZN, &TB_PS_POZN})
        openData(*t);
    upgradeWhenMissing(TB_ODD, QStringLiteral("ODD_br"), M::WorkingCopy, {addIntegers({"ODD_br"})});
    upgradeWhenMissing(TB_DL, QStringLiteral("DIL_br"), M::WorkingCopy, {addIntegers({"DIL_br"})});
    // These value columns belong to one program variant and are left out of other stores. TVyb
    // stands for all seven columns added to TB_DR with it.
    if (m_settings.VerzeProZURUzezud) {
        upgradeWhenMissing(TB_Porost, QStringLiteral("Vyb_Les"), M::WorkingCopy,
                           {QStringLiteral("ADD Vyb_Les CHAR(1), ") + addIntegers({"BezPrir"})});
        upgradeWhenMissing(TB_DR, QStringLiteral("TVyb"), M::WorkingCopy,
                           {addIntegers({"TVyb", "TL8_16", "TL16_24", "TL24_36", "TL36_52", "TL52_72", "TL72_plus"})});
    }
    upgradeColourBlock(*this, porostColours);
    upgradeWhenMissing(TB_SK, QStringLiteral("PSK_br"), M::WorkingCopy,
                       {addIntegers({"PSK_br", "PSK_P_br", "MAJ_KOD_br", "KU_KOD_br", "LES_URAD_br", "LT_br",
                                     "SLT_br", "PRIB_VZD_br", "HOSP_TVAR_br", "HOSP_ZP_br", "TER_TYP_br",
                                     "Terenni_skupina_br", "Uzivatel_br", "OLH_br", "PSK_P0_br", "PSK_V_br",
                                     "KVAL_P_br", "POT_VLAST_br", "SKUPPARC_br", "DAN_br"})});
    upgradeColourBlock(*this, etazColours);
    upgradeWhenMissing(TB_POR_POZN, QStringLiteral("Poznamka_br"), M::WorkingCopy, {addIntegers({"POZNAMKA_br"})});
    upgradeWhenMissing(TB_PS_POZN, QStringLiteral("Poznamka_br"), M::WorkingCopy, {addIntegers({"Poznamka_br"})});
}

namespace {

// Builds a single clause with the protection codes first and then an integer _BR twin for each.
// With (true, 5) it starts with "ADD PLT CHAR(5)" and adds 24 columns, 12 codes and 12 twins; with
// withPlt false, PLT and PLT_BR drop out, 22 remain, and pltSize is not used.
QString protectionClause(bool withPlt, int pltSize)
{
    QStringList add;
    if (withPlt)
        add << QStringLiteral("ADD PLT CHAR(%1)").arg(pltSize);
    add << QStringLiteral("ADD EVL_KOD CHAR(25)");
    for (const char *c : {"PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD"})
        add << QStringLiteral("ADD %1 INTEGER").arg(QLatin1String(c));
    add << QStringLiteral("ADD NPP_KOD CHAR(25)") << QStringLiteral("ADD NPR_KOD CHAR(25)");
    for (const char *c : {"PP_KOD", "PR_KOD", "SCHU_KOD"})
        add << QStringLiteral("ADD %1 INTEGER").arg(QLatin1String(c));
    QStringList twins;
    if (withPlt)
        twins << QStringLiteral("PLT");
    // Repeats the names of the code columns above; a code added there needs its name here as well
    // to get a twin.
    for (const char *c : {"EVL_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD", "NPP_KOD", "NPR_KOD",
                          "PP_KOD", "PR_KOD", "SCHU_KOD"})
        twins << QLatin1String(c);
    for (const QString &t : twins)
        add << QStringLiteral("ADD %1_BR INTEGER").arg(t);
    return add.join(QStringLiteral(", "));
}

} // namespace

// Adds each group of columns under a trigger of its own, so a table that has some groups gets the
// others. Where the protection clause comes without PLT, as for Tb_jine and Tb_OST, EVL_KOD is the
// trigger, since PLT would still be lacking afterwards. Tb_jine then gets PLT separately, four
// characters wide instead of five.
void TOvr98::PridejPLTaOchrPrir()
{
    using M = UpgradeMethod;
    const QString lvs = QStringLiteral("ADD LVS INTEGER, ADD LVS_BR INTEGER");
    const QString lt = QStringLiteral("ADD LT CHAR(5), ADD LT_BR integer");
    const QString slt = QStringLiteral("ADD SLT CHAR(3), ADD SLT_BR integer");
    const QString cil = QStringLiteral("ADD CIL_HS integer, ADD CIL_HS_BR integer");
    upgradeWhenMissing(TB_SK, QStringLiteral("LVS"), M::WorkingCopy, {lvs});
    upgradeWhenMissing(TB_SK, QStringLiteral("PLT"), M::WorkingCopy, {protectionClause(true, 5)});
    upgradeWhenMissing(Tb_BZL, QStringLiteral("LVS"), M::WorkingCopy, {lvs});
    upgradeWhenMissing(Tb_BZL, QStringLiteral("PLT"), M::WorkingCopy, {protectionClause(true, 5)});
    upgradeWhenMissing(Tb_BZL, QStringLiteral("LT"), M::WorkingCopy, {lt});
    upgradeWhenMissing(Tb_BZL, QStringLiteral("SLT"), M::WorkingCopy, {slt});
    upgradeWhenMissing(Tb_BZL, QStringLiteral("CIL_HS"), M::WorkingCopy, {cil});
    upgradeWhenMissing(Tb_jine, QStringLiteral("LVS"), M::WorkingCopy, {lvs});
    upgradeWhenMissing(Tb_jine, QStringLiteral("EVL_KOD"), M::WorkingCopy, {protectionClause(false, 0)});
    upgradeWhenMissing(Tb_jine, QStringLiteral("LT"), M::WorkingCopy, {lt});
    upgradeWhenMissing(Tb_jine, QStringLiteral("SLT"), M::WorkingCopy, {slt});
    upgradeWhenMissing(Tb_jine, QStringLiteral("PLT"), M::WorkingCopy,
                       {QStringLiteral("ADD PLT CHAR(4), ADD PLT_BR integer")});
    upgradeWhenMissing(Tb_jine, QStringLiteral("CIL_HS"), M::WorkingCopy, {cil});
    upgradeWhenMissing(Tb_OST, QStringLiteral("EVL_KOD"), M::WorkingCopy, {protectionClause(false, 0)});
}

void TOvr98::doplnPROC_HSdoEtaze()
{
    upgradeWhenMissing(TB_ETAZ, QStringLiteral("PROC_HS"), UpgradeMethod::WorkingCopy,
                       {QStringLiteral("ADD PROC_HS INTEGER ")});
}

// Opens the plan's working tables one group after another and upgrades each group once it is open.
// Errors are handled group by group: some columns are optional, some failures lead to a repair,
// and others go to the caller. When the storeys cannot be opened or upgraded in the guarded steps,
// a message is shown and the method returns normally, with the later tables not yet opened.
void TOvr98::OtevriSoubory1()
{
    using M = UpgradeMethod;
    // Stand groups.
    openData(TB_SK);
    try {
        upgradeWhenMissing(TB_SK, QStringLiteral("CISLO_TEL"), M::ByName, {QStringLiteral("ADD CISLO_TEL CHAR(80)")});
    } catch (const BdeError &) {
        openData(TB_SK); // a store on a read-only medium opens without it
    }
    const std::pair<const char *, const char *> psColumns[] = {
        {"TXTNEPIS", "ADD TXTNEPIS CHAR(255)"},
        {"TXTNEPIS_br", "ADD TXTNEPIS_br INTEGER"},
        {"PocCasti", "ADD PocCasti INTEGER"},
    };
    // The direct change by name is tried first and the working copy only when that fails. The
    // second call checks the column again, so if the statement took effect and a later step threw,
    // the column is not added twice. A failure of the second way goes to the caller.
    for (const auto &[column, clause] : psColumns) {
        try {
            upgradeWhenMissing(TB_SK, QString::fromLatin1(column), M::ByName, {QString::fromLatin1(clause)});
        } catch (const BdeError &) {
            upgradeWhenMissing(TB_SK, QString::fromLatin1(column), M::WorkingCopy, {QString::fromLatin1(clause)});
        }
    }
    if (m_settings.VerzeProPark)
        upgradeWhenMissing(TB_SK, QStringLiteral("MNG_REZIM"), M::WorkingCopy,
                           {QStringLiteral("ADD MNG_REZIM CHAR(4), ADD MNG_REZIM_br INTEGER")});

    // Storeys: a table that does not open is repaired by adding PROC_HS.
    try {
        openData(TB_ETAZ);
    } catch (const BdeError &) {
        try {
            // upgradeTable is called without a check because the table has just failed to open. If
            // PROC_HS was not the cause, the statement or the second openData throws and the
            // message below ends the opening.
            upgradeTable(TB_ETAZ, M::WorkingCopy, {QStringLiteral("ADD PROC_HS INTEGER")});
            openData(TB_ETAZ);
        } catch (const BdeError &e) {
            port::showMessage(QStringLiteral("Nemohu otevřít tabulku ETAZ.DB. Chyba na ") + e.message());
            return;
        }
    }
    PridejTBH();
    // Two statements, each a replacement of its own: an opening killed
    // between them adds the second the next time.
    upgradeWhenMissing(TB_ETAZ, QStringLiteral("OMEZ_TEZ"), M::ByPath, {QStringLiteral("ADD OMEZ_TEZ INTEGER")});
    upgradeWhenMissing(TB_ETAZ, QStringLiteral("OMEZ_TEZ_BR"), M::ByPath, {QStringLiteral("ADD OMEZ_TEZ_BR INTEGER")});
    try {
        // Both statements run on the same working copy, which goes back after the second, so
        // KVAL_HS in the store's table implies KVAL_HS_BR. The same holds for EtVedle.
        upgradeWhenMissing(TB_ETAZ, QStringLiteral("KVAL_HS"), M::WorkingCopy,
                           {QStringLiteral("ADD KVAL_HS INTEGER"), QStringLiteral("ADD KVAL_HS_BR INTEGER")});
        upgradeWhenMissing(TB_ETAZ, QStringLiteral("EtVedle"), M::WorkingCopy,
                           {QStringLiteral("ADD EtVedle CHAR(1)"), QStringLiteral("ADD EtVedle_BR INTEGER")});
    } catch (const BdeError &e) {
        port::showMessage(QStringLiteral("Nemohu otevřít tabulku ETAZ.DB chyba ") + e.message());
        return;
    }
    if (m_settings.VerzeProVovAzor)
        upgradeWhenMissing(TB_SK, QStringLiteral("TYPMANAG"), M::WorkingCopy, {QStringLiteral("ADD TYPMANAG char(12)")});
    // The stand table is altered only when STR_VRS was lacking from the storeys a moment ago; a
    // store that has STR_VRS already skips it. The new column is filled from EKOL_HOD by the
    // second clause, which runs as an UPDATE. TB_Porost may still be closed here, as upgradeTable
    // works from its registered file.
    if (m_settings.VerzeProPark &&
        upgradeWhenMissing(TB_ETAZ, QStringLiteral("STR_VRS"), M::WorkingCopy,
                           {QStringLiteral("ADD STR_VRS char(3)"), QStringLiteral("set STR_VRS=EKOL_HOD")}))
        upgradeTable(TB_Porost, M::WorkingCopy, {QStringLiteral("ADD ZONACE CHAR(3),\nADD CISLO_ZONY INTEGER")});

    // Species, proposals, damage, header.
    openData(TB_DR);
    upgradeWhenMissing(TB_DR, QStringLiteral("GEN_PUVOD"), M::WorkingCopy,
                       {QStringLiteral("ADD GEN_PUVOD INTEGER, ADD GEN_PUVOD_OBLAST CHAR(10), ADD RS_KLON INTEGER, "
                                       "ADD GEN_PUVOD_br INTEGER, ADD GEN_PUVOD_OBLAST_br INTEGER, "
                                       "ADD RS_KLON_br INTEGER")});
    for (Table *t : {&TB_NAVRH, &Tb_navrh1, &TB_TEZOB, &TB_ZAL, &TB_Pror, &Tb_Poskoz, &TB_LHC})
        openData(*t);
    // KU_DATUM answers for all four columns, which one statement adds together.
    upgradeWhenMissing(TB_LHC, QStringLiteral("KU_DATUM"), M::WorkingCopy,
                       {QStringLiteral("ADD LHC_KOD_ID INTEGER, ADD KU_DATUM DATE, ADD LHC_IND_TV INTEGER, "
                                       "ADD LHC_IND_TO INTEGER")});

    // Compartments, sub-compartments, stands.
    for (Table *t : {&TB_ODD, &TB_DL, &TB_Porost})
        openData(*t);
    upgradeWhenMissing(TB_Porost, QStringLiteral("LES_PODOBL"), M::WorkingCopy,
                       {QStringLiteral("ADD LES_PODOBL CHAR(4), ADD LES_PODOBL_br INTEGER")});
    for (Table *t : {&TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV1})
        openData(*t);

    // Special statuses: made when missing; an old one gets IZVL_STAT.
    if (!DB_zr98.tableExists(QStringLiteral("ZvlSt.db")))
        VytvorTbZvlStZdroj();
    // Errors from opening the table or adding the column are dropped, so the statuses cannot stop
    // the rest of the opening.
    try {
        openData(Tb_ZvlSt);
        upgradeWhenMissing(Tb_ZvlSt, QStringLiteral("IZVL_STAT"), M::ByName,
                           {QStringLiteral("ADD IZVL_STAT integer")});
    } catch (const BdeError &) {
    }

    // Land rows.
    openData(Tb_BZL);
    openData(TB_SK);
    try {
        // Does nothing when the attempt at the start of the method succeeded; otherwise it is one
        // more try, and TB_SK is opened again without the column.
        upgradeWhenMissing(TB_SK, QStringLiteral("CISLO_TEL"), M::ByName, {QStringLiteral("ADD CISLO_TEL CHAR(80)")});
    } catch (const BdeError &) {
        openData(TB_SK);
    }
    struct Land {
        Table *table;
        // The column that widenTo70 brings to 70 characters; its name differs from table to table.
        const char *vyuz;
        bool park;
    };
    try {
        // Repair goes in two stages. If the table does not open, Vyuziti is added and the opening
        // tried again; if that fails too, Kategorie is added. An error while adding Vyuziti is
        // dropped so that the second stage still gets its turn, but an error in the second stage
        // goes to the caller. Each message asks the user to fill in the column just added, which
        // starts out empty.
        openData(Tb_jine);
    } catch (const BdeError &) {
        try {
            upgradeTable(Tb_jine, M::WorkingCopy, {QStringLiteral("ADD Vyuziti CHAR(2)")});
            port::showMessage(QStringLiteral("V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy."));
        } catch (const BdeError &) {
        }
        try {
            openData(Tb_jine);
        } catch (const BdeError &) {
            upgradeTable(Tb_jine, M::WorkingCopy, {QStringLiteral("ADD Kategorie CHAR(14)")});
            port::showMessage(QStringLiteral("V tabulce jiné vyplňte kolonku Kategorie. Použijte program Opravy."));
            openData(Tb_jine);
        }
    }
    openData(Tb_OST);
    // The three land tables share the same upgrades, each checked separately. Tb_OST has park set
    // to false, so it gets no MNG_REZIM even in the park variant.
    for (const Land &land : {Land{&Tb_BZL, "BZL_VYUZ", true}, Land{&Tb_jine, "JP_VYUZ", true},
                             Land{&Tb_OST, "OST_VYUZ", false}}) {
        Table &t = *land.table;
        upgradeWhenMissing(t, QStringLiteral("CISLO_TEL"), M::WorkingCopy, {QStringLiteral("ADD CISLO_TEL CHAR(80)")});
        upgradeWhenMissing(t, QStringLiteral("Vyuziti"), M::WorkingCopy, {QStringLiteral("ADD Vyuziti CHAR(2)")});
        upgradeWhenMissing(t, QStringLiteral("INV_CIS"), M::WorkingCopy,
                           {QStringLiteral("ADD INV_CIS CHAR(6), ADD INV_CIS_br INTEGER")});
        widenTo70(t, QString::fromLatin1(land.vyuz));
        if (land.park && m_settings.VerzeProPark)
            upgradeWhenMissing(t, QStringLiteral("MNG_REZIM"), M::WorkingCopy,
                               {QStringLiteral("ADD MNG_REZIM CHAR(4), ADD MNG_REZIM_br INTEGER")});
    }
    openData(TB_ID);
    // Comes last because it touches TB_SK, Tb_BZL, Tb_jine and Tb_OST, all of which have been
    // opened by now.
    PridejPLTaOchrPrir();
}

} // namespace pluvo
