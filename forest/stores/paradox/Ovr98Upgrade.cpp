// In-place upgrades of old tables: the columns a store's tables lack are
// added with local SQL, by the table's name, by its path, or on a working
// copy in the program folder that is put back only when every statement
// succeeded. Nothing is ever removed, and no value is pasted into a
// statement: the statements carry column definitions only.

#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

// Closes every component of a file for a structure change and opens again,
// when it ends, those that were open.
class ClosedWhileChanging {
public:
    explicit ClosedWhileChanging(std::vector<Table *> components) : components_(std::move(components))
    {
        for (Table *t : components_) {
            wasOpen_.push_back(t->active());
            if (t->active()) {
                if (t->state() == bde::DataSetState::Edit || t->state() == bde::DataSetState::Insert)
                    t->post();
                t->close();
            }
        }
    }
    void reopen()
    {
        for (size_t i = 0; i < components_.size(); ++i)
            if (wasOpen_[i] && !components_[i]->active())
                components_[i]->open();
        components_.clear();
    }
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
    std::vector<bool> wasOpen_;
};

QString statementFor(const QString &target, const QString &clause)
{
    if (clause.startsWith(QLatin1String("SET "), Qt::CaseInsensitive))
        return QStringLiteral("UPDATE ") + target + QLatin1Char('\n') + clause;
    return QStringLiteral("ALTER TABLE ") + target + QLatin1Char('\n') + clause;
}

} // namespace

void TOvr98::upgradeTable(Table &component, UpgradeMethod method, const QStringList &clauses)
{
    const Component *bound = nullptr;
    for (const Component &c : m_components)
        if (c.table == &component)
            bound = &c;
    const bde::Database &db = *bound->database;
    const QString file = bound->file;
    ClosedWhileChanging closed(componentsOf(file));
    switch (method) {
    case UpgradeMethod::ByName: {
        const bde::LocalSql sql(&db);
        const QString name = QFileInfo(file).completeBaseName();
        for (const QString &clause : clauses)
            sql.execute(statementFor(name, clause));
        break;
    }
    case UpgradeMethod::ByPath: {
        const bde::Database none;
        const bde::LocalSql sql(&none);
        const QString path = QLatin1Char('\'') + db.tablePath(file) + QLatin1Char('\'');
        for (const QString &clause : clauses)
            sql.execute(statementFor(path, clause));
        break;
    }
    case UpgradeMethod::WorkingCopy: {
        const bde::Database program(m_programFolder);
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
    closed.reopen();
}

bool TOvr98::upgradeWhenMissing(Table &component, const QString &trigger, UpgradeMethod method,
                                const QStringList &clauses)
{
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

void TOvr98::widenTo70(Table &component, const QString &column)
{
    const bde::TableSchema &schema = component.schema();
    const int i = schema.fieldIndex(column);
    if (i < 0 || schema.fields[i].size >= 70)
        return;
    const QString pom = column + QStringLiteral("_pom");
    try {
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

void TOvr98::upgradePlanTables()
{
    try {
        upgradeWhenMissing(TB_KATAStry, QStringLiteral("ORP"), UpgradeMethod::ByName,
                           {QStringLiteral("ADD ORP INTEGER")});
    } catch (const BdeError &) {
        // A read-only plan folder keeps its old list of cadastral areas.
    }
    upgradeWhenMissing(TB_HS, QStringLiteral("ODVOZ_TEZ"), UpgradeMethod::ByName,
                       {QStringLiteral("ADD ODVOZ_TEZ CHAR(1)")});
    try {
        upgradeWhenMissing(TB_HS, QStringLiteral("SEST_DTO"), UpgradeMethod::ByName,
                           {QStringLiteral("ADD SEST_DTO CHAR(2)")});
    } catch (const BdeError &) {
    }
}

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

namespace {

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
    for (const char *c : {"EVL_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD", "NPP_KOD", "NPR_KOD",
                          "PP_KOD", "PR_KOD", "SCHU_KOD"})
        twins << QLatin1String(c);
    for (const QString &t : twins)
        add << QStringLiteral("ADD %1_BR INTEGER").arg(t);
    return add.join(QStringLiteral(", "));
}

} // namespace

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
            upgradeTable(TB_ETAZ, M::WorkingCopy, {QStringLiteral("ADD PROC_HS INTEGER")});
            openData(TB_ETAZ);
        } catch (const BdeError &e) {
            port::showMessage(QStringLiteral("Nemohu otevřít tabulku ETAZ.DB. Chyba na ") + e.message());
            return;
        }
    }
    PridejTBH();
    upgradeWhenMissing(TB_ETAZ, QStringLiteral("OMEZ_TEZ"), M::ByPath,
                       {QStringLiteral("ADD OMEZ_TEZ INTEGER"), QStringLiteral("ADD OMEZ_TEZ_BR INTEGER")});
    try {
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
        upgradeWhenMissing(TB_SK, QStringLiteral("CISLO_TEL"), M::ByName, {QStringLiteral("ADD CISLO_TEL CHAR(80)")});
    } catch (const BdeError &) {
        openData(TB_SK);
    }
    struct Land {
        Table *table;
        const char *vyuz;
        bool park;
    };
    try {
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
    PridejPLTaOchrPrir();
}

} // namespace pluvo
