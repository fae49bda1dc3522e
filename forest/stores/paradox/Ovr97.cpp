/*
 * Opens the tables of a plan: data tables from the source folder, plan-level ones from the folder
 * PHS, code lists from CISELNIK. The constructor binds and links the components without opening
 * them; FormCreate settles the source folder and calls openSource, which sets both plan folders
 * and opens the tables in a fixed order. These openings go through openDeclared, which refuses a
 * table lacking a declared column; for three tables OtevriSoubory1 then adds the column and tries
 * again. Four views share NAVRH.DB and are ranged by nastavSetrange to the current storey.
 */
#include "forest/stores/paradox/Ovr97.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/TabulkaForm.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

// The code lists of CISELNIK: component and file.
struct CodeList97 {
    const char *component;
    const char *file;
};
constexpr CodeList97 kCodeLists97[] = {
    {"TB_HZ", "ZPUSOB.DB"},         {"TB_ZJZ", "CIS_ZJZ.DB"},        {"Tb_Zvl_Stat", "ZVL_STAT.DB"},
    {"Tb_DRUH_VLA", "DRUH_VLA.DB"}, {"Tb_paoh", "CIS_PAOH.DB"},      {"Tb_leob", "CIS_LEOB.DB"},
    {"Tb_sdr_por", "SDR_POR.DB"},   {"Tb_druh_poz", "DRUH_POZ.DB"},  {"Tb_pot_vla", "POT_VLA.DB"},
    {"Tb_LT", "CIS_LT.DB"},         {"Tb_SLT", "Cis_SLT.DB"},        {"Tb_tety", "CIS_TETY.DB"},
    {"Tb_kval_p", "KVAL_P.DB"},     {"Tb_duv_tezb", "DUV_TEZB.DB"},  {"Tb_druh_zal", "DRUH_ZAL.DB"},
    {"Tb_dan", "CIS_DAN.DB"},       {"Tb_tvar", "TVAR.DB"},          {"Tb_Nal", "CIS_NALE.DB"},
    {"TB_GenKL", "GEN_KLAS.DB"},    {"tb_imise", "IMISE.DB"},        {"Tb_Puvod", "PUVOD_DR.DB"},
    {"TB_POSK", "CISPOSK1.DB"},     {"Tb_kategorie", "KATEGORI.DB"}, {"TB_Cis_Jine", "Cis_jine.db"},
    {"Tb_CIS_BEZL", "CIS_BEZL.DB"}, {"Tb_ZP_TEZBY", "ZP_TEZBY.DB"},  {"tb_DrevCis", "CIS_DREV.DB"},
};

// The order in which the creation opens the code lists and plan-level tables.
constexpr const char *kOpeningOrder97[] = {
    "Tb_Nal",      "Tb_tvar",      "TB_HZ",      "TB_ZJZ",      "Tb_Zvl_Stat", "Tb_DRUH_VLA", "Tb_paoh",
    "Tb_leob",     "Tb_sdr_por",   "Tb_druh_poz", "Tb_pot_vla", "Tb_LT",       "Tb_SLT",      "Tb_tety",
    "Tb_kval_p",   "Tb_duv_tezb",  "Tb_druh_zal", "Tb_dan",     "TB_Majetky",  "Tb_katastry", "TB_OLH",
    "TB_HS",       "TB_MEL_DREV",  "TB_GenKL",   "tb_imise",    "Tb_kategorie", "Tb_Puvod",   "TB_POSK",
    "tb_DrevCis",  "TB_Cis_Jine",  "Tb_CIS_BEZL", "Tb_ZP_TEZBY",
};

// The proposal views and the kinds of work each shows.
struct ProposalView97 {
    Table TOvr::*table;
    // Both ends belong to the view: TB_ZAL shows kinds 0 to 7, TB_TEZOB only kind 10.
    int from, to;
};
constexpr ProposalView97 kProposalViews97[] = {
    {&TOvr::TB_TEZOB, 10, 10},
    {&TOvr::TB_NAVRH, 11, 11},
    {&TOvr::TB_Pror, 12, 12},
    {&TOvr::TB_ZAL, 0, 7},
};
// Upper end for ID in the ranges of nastavSetrange; in a view of one kind a row with a larger ID
// falls outside.
constexpr int kProposalIdBound97 = 900000;

} // namespace

TOvr::TOvr(QString programFolder) : m_programFolder(std::move(programFolder))
{
    // Fixed by the program folder. DB_zr and DB_ph get their folders only in openSource; the
    // tables are bound to the database objects, so they can be bound before that.
    Db_cisel.setFolder(QDir(m_programFolder).filePath(QStringLiteral("CISELNIK")));
    // TB_ZAL shares NAVRH.DB with the other proposal views but does not declare these columns;
    // openDeclared passes them on to the check for missing columns.
    const QStringList notTending = {QStringLiteral("Pocet_Zasahu"), QStringLiteral("Duvod"), QStringLiteral("Druh")};
    bind(Tb_LHC, DB_zr, "LHC.DB", "Tb_LHC");
    bind(TB_ODD, DB_zr, "ODDELENI.DB", "TB_ODD");
    bind(TB_DL, DB_zr, "DILEC.DB", "TB_DL");
    bind(TB_Porost, DB_zr, "POROST.DB", "TB_Porost");
    bind(TB_SK, DB_zr, "PS.DB", "TB_SK");
    bind(TB_ETAZ, DB_zr, "ETAZ.DB", "TB_ETAZ");
    bind(TB_DR, DB_zr, "DREVINA.DB", "TB_DR");
    bind(Tb_Poskoz, DB_zr, "POSKOZ.DB", "Tb_Poskoz");
    bind(TB_TEZOB, DB_zr, "NAVRH.DB", "TB_TEZOB");
    bind(TB_NAVRH, DB_zr, "NAVRH.DB", "TB_NAVRH");
    bind(TB_Pror, DB_zr, "NAVRH.DB", "TB_Pror");
    bind(TB_ZAL, DB_zr, "NAVRH.DB", "TB_ZAL", notTending);
    bind(Tb_navrh1, DB_zr, "NAVRH.DB", "Tb_navrh1");
    bind(TB_POR_POZN, DB_zr, "POR_POZN.DB", "TB_POR_POZN");
    bind(TB_PS_POZN, DB_zr, "PS_POZN.DB", "TB_PS_POZN");
    bind(TB_PREKRYV, DB_zr, "PREKRYV.DB", "TB_PREKRYV");
    bind(Tb_BZL, DB_zr, "BEZLESI.DB", "Tb_BZL");
    bind(Tb_jine, DB_zr, "JINE_POZ.DB", "Tb_jine");
    bind(Tb_ost, DB_zr, "OST_POZ.DB", "Tb_ost");
    bind(TB_ID, DB_zr, "ID.DB", "TB_ID");
    bind(TB_Majetky, DB_ph, "MAJETKY.DB", "TB_Majetky");
    bind(Tb_katastry, DB_ph, "KATASTRY.DB", "Tb_katastry");
    bind(TB_HS, DB_ph, "TAB_HS.DB", "TB_HS");
    bind(TB_OLH, DB_ph, "OLH.DB", "TB_OLH");
    bind(TB_OrgUr1, DB_ph, "ORGUR1.DB", "TB_OrgUr1");
    bind(TB_OrgUr2, DB_ph, "ORGUR2.DB", "TB_OrgUr2");
    bind(TB_MEL_DREV, DB_ph, "MEL_DREV.DB", "TB_MEL_DREV");
    bind(TB_porKTG, DB_ph, "KATEGPOR.DB", "TB_porKTG");
    for (const CodeList97 &c : kCodeLists97) {
        // Each list is allocated by itself, so the pointers kept in m_bound and m_names stay valid
        // while m_codeLists grows.
        m_codeLists.push_back(std::make_unique<Table>());
        Table &t = *m_codeLists.back();
        t.setReadOnly(true);
        bind(t, Db_cisel, c.file, c.component);
    }
    // Plan data are only read.
    for (Table *t : {&TB_ODD, &TB_DL, &TB_Porost, &TB_SK, &TB_ETAZ, &TB_DR, &Tb_Poskoz, &TB_TEZOB, &TB_NAVRH,
                     &TB_Pror, &TB_ZAL, &Tb_navrh1, &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV, &Tb_BZL, &Tb_jine,
                     &Tb_ost, &Tb_LHC, &TB_ID, &TB_Majetky, &Tb_katastry, &TB_HS, &TB_OLH, &TB_MEL_DREV})
        t->setReadOnly(true);

    // Each child follows the current row of its parent by VAZBA; the
    // compartments are ordered by the unit's row and their number.
    TB_ODD.setIndexFieldNames(QStringLiteral("VAZBA;ODD"));
    // Pairs of detail and master: with TB_ETAZ on a row of ID 57, TB_DR and Tb_navrh1 show the
    // rows whose VAZBA is 57, and Tb_Poskoz follows the current row of TB_DR in turn.
    const std::pair<Table *, Table *> links[] = {
        {&TB_DL, &TB_ODD},       {&TB_Porost, &TB_DL},      {&TB_SK, &TB_Porost},     {&TB_ETAZ, &TB_SK},
        {&TB_DR, &TB_ETAZ},      {&Tb_Poskoz, &TB_DR},      {&Tb_navrh1, &TB_ETAZ},   {&TB_POR_POZN, &TB_Porost},
        {&TB_PS_POZN, &TB_SK},   {&TB_PREKRYV, &TB_Porost}, {&Tb_BZL, &TB_Porost},    {&Tb_jine, &TB_ODD},
        {&Tb_ost, &TB_ODD},
    };
    for (const auto &[detail, master] : links) {
        detail->setIndexFieldNames(QStringLiteral("VAZBA"));
        detail->setMasterSource(master, QStringLiteral("ID"));
    }
    // These views get no master; their index order matches the three values nastavSetrange gives
    // to setRange, so the two must change together.
    for (const ProposalView97 &v : kProposalViews97)
        (this->*v.table).setIndexFieldNames(QStringLiteral("Vazba;N_Druh_vykonu;ID"));
    nastavSetrange1 = [this] { nastavSetrange(); };
}

// Closing in reverse works because the constructor binds each master before its details; a new
// table must be bound after its master too.
TOvr::~TOvr()
{
    // The children first, then their masters.
    for (auto it = m_bound.rbegin(); it != m_bound.rend(); ++it)
        it->table->close();
}

// Enters the component in two lists: m_bound for the column check, the read-only switch and
// closing, m_names for lookup by name. A null definition from findTable makes openDeclared open
// the table unchecked.
void TOvr::bind(Table &table, const bde::Database &db, const char *file, const char *name, QStringList undeclared)
{
    table.setDatabase(&db);
    table.setTableName(QString::fromLatin1(file));
    m_bound.push_back({&table, gen97::findTable(QString::fromLatin1(file)), std::move(undeclared)});
    m_names.emplace_back(QString::fromLatin1(name), &table);
}

const TOvr::Bound *TOvr::boundOf(const Table &table) const
{
    for (const Bound &b : m_bound)
        if (b.table == &table)
            return &b;
    return nullptr;
}

Table *TOvr::codeList(const QString &name)
{
    for (const CodeList97 &c : kCodeLists97)
        if (name == QLatin1String(c.component))
            return component(name);
    return nullptr;
}

Table *TOvr::component(const QString &name)
{
    for (const auto &[n, t] : m_names)
        if (n == name)
            return t;
    return nullptr;
}

TMujTFDQueryTTable *TOvr::keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable> table)
{
    m_facadeTables.push_back(std::move(table));
    return m_facadeTables.back().get();
}

QString TOvr::AdresarPHS() const
{
    // The sibling folder PHS; for a folder given with a trailing separator,
    // a subfolder PHS of it.
    const QString folder = bde::normalizeSeparators(DB_zr.folder());
    // D:/plan/data gives D:/plan/PHS and D:/plan/data/ gives D:/plan/data/PHS; without a slash
    // lastIndexOf gives -1 and the result is just PHS.
    return folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS");
}

// ---- opening -------------------------------------------------------------------

bool TOvr::FormCreate()
{
    IniFile joq(JoqIniPath(m_programFolder));
    const QString section = QStringLiteral("DATABASE");
    QString entry = joq.ReadString(section, QStringLiteral("DATA"), QString::fromLatin1(kDefaultDataEntry));
    const QString manager = joq.ReadString(section, QStringLiteral("MANAGER"), QStringLiteral("ANO"));
    if (manager != QLatin1String("NE")) {
        QString folder = entry.mid(5);
        // When the person leaves the chooser, the method returns before joq.ini or a database
        // folder is changed.
        if (!VyberAdresarTabulek(QStringLiteral("Vyhledej adresář dat qobu97."), folder, false, false)) {
            port::showMessage(QStringLiteral("Neuspěšné otevření souboru s údaji."));
            return false;
        }
        entry = QStringLiteral("PATH=") + folder;
        joq.WriteString(section, QStringLiteral("DATA"), entry);
        // Saved before the source is opened, so the choice is kept even when an opening below
        // throws.
        if (!joq.save())
            throw BdeError(BdeError::Kind::IoFailure, QStringLiteral("Soubor %1 nelze zapsat.").arg(joq.path()),
                           joq.path());
    }
    openSource(FolderOfEntry(entry));
    return true;
}

void TOvr::openSource(const QString &sourceFolder)
{
    DB_zr.setFolder(sourceFolder);
    // AdresarPHS derives its result from the folder of DB_zr, so that one must be set first.
    DB_ph.setFolder(AdresarPHS());
    // Covers also TB_OrgUr1 and TB_OrgUr2, which the constructor leaves writable and
    // openOrganisationLevel may offer for filling in.
    if (m_readOnly)
        for (const Bound &b : m_bound)
            b.table->setReadOnly(true);
    OtevriSoubory1();
    openOrganisationLevel(TB_OrgUr1, "Zapiš čiselník správ( lesních závodů ).");
    openOrganisationLevel(TB_OrgUr2, "Zapiš čiselník revírů");
    // Each name in kOpeningOrder97 must be bound in the constructor with the same letter case, as
    // component() gives null for an unknown one.
    for (const char *name : kOpeningOrder97)
        openDeclared(*component(QString::fromLatin1(name)));
}

void TOvr::openOrganisationLevel(Table &table, const char *label)
{
    try {
        openDeclared(table);
        return;
    } catch (const BdeError &e) {
        // Only a list that does not exist is made; one that does not open
        // keeps its rows and is named.
        if (e.kind() != BdeError::Kind::FileNotFound)
            throw;
    }
    // A run for reading goes on with the list missing and closed; no file is created.
    if (m_readOnly)
        return;
    // Needs a table bound with a definition; the same schema then creates the table and goes to
    // the form for filling it in.
    const bde::TableSchema declared = gen97::schemaWithout(*boundOf(table)->def);
    DB_ph.createTable(table.tableName(), declared);
    openDeclared(table);
    ZobrazTabulkuKVyplneni(QString::fromUtf8(label), table, declared);
}

void TOvr::openDeclared(Table &table)
{
    if (table.active())
        return;
    table.open();
    const Bound *b = boundOf(table);
    if (!b || !b->def)
        return;
    const QString missing = gen97::missingColumn(table.schema(), *b->def, b->undeclared);
    if (missing.isEmpty())
        return;
    // Closed before throwing, so that a table lacking a column does not stay open and a repair can
    // change its files.
    table.close();
    throw BdeError(BdeError::Kind::InvalidRequest,
                   QStringLiteral("V tabulce %1 chybí sloupec %2.").arg(table.filePath(), missing), table.filePath());
}

// Gives false for a missing column and a missing file alike. The reason is dropped here, but the
// openDeclared that follows the last repair throws it again if it persists.
bool TOvr::tryOpen(Table &table)
{
    try {
        openDeclared(table);
        return true;
    } catch (const BdeError &) {
        return false;
    }
}

void TOvr::repair(Table &table, const QString &statement)
{
    // A module for reading changes no table: the opening after it names
    // the table that lacks its column.
    if (m_readOnly)
        return;
    // Every component of the file is closed while its files change.
    std::vector<Table *> open;
    // Several components may hold the same file, so they are matched by file name. Only those open
    // now are reopened at the end; a table that came closed is left for the caller to open.
    for (const Bound &b : m_bound)
        if (b.table->active() && b.table->tableName().compare(table.tableName(), Qt::CaseInsensitive) == 0) {
            open.push_back(b.table);
            b.table->close();
        }
    QTemporaryDir work;
    if (!work.isValid())
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Pro opravu tabulky %1 nelze vytvořit dočasný adresář.").arg(table.filePath()),
                       table.filePath());
    const bde::Database copy(work.path());
    const QString file = QFileInfo(table.filePath()).fileName();
    DB_zr.copyTable(file, copy.tablePath(file));
    // The statement runs on the copy; if it throws, copying back is not reached and the plan's own
    // file is unchanged.
    bde::LocalSql(&copy).execute(statement);
    DB_zr.copyTable(copy.tablePath(file), file);
    for (Table *t : open)
        t->open();
}

void TOvr::OtevriSoubory1()
{
    for (Table *t : {&TB_SK, &TB_ETAZ, &TB_DR, &TB_NAVRH, &Tb_navrh1, &TB_TEZOB, &TB_ZAL, &TB_Pror, &Tb_Poskoz,
                     &Tb_LHC, &TB_ODD, &TB_DL, &TB_Porost, &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV})
        openDeclared(*t);
    nastavSetrange();

    if (!tryOpen(Tb_BZL)) {
        port::showMessage(QStringLiteral("V tabulce bezlesí vyplňte kolonku Vyuziti. Použijte program Opravy."));
        repair(Tb_BZL, QStringLiteral("ALTER TABLE BEZLESI  ADD Vyuziti CHAR(2)"));
        openDeclared(Tb_BZL);
    }
    // Tb_jine may lack Vyuziti, Kategorie or both. With only Kategorie missing, an error from
    // adding Vyuziti is ignored, the second opening fails and Kategorie is added; with both
    // missing each step adds one.
    if (!tryOpen(Tb_jine)) {
        try {
            repair(Tb_jine, QStringLiteral("ALTER TABLE JINE_POZ ADD Vyuziti CHAR(2)"));
            port::showMessage(QStringLiteral("V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy."));
        } catch (const BdeError &) {
            // The column may be there already; the next opening tells.
        }
        if (!tryOpen(Tb_jine)) {
            repair(Tb_jine, QStringLiteral("ALTER TABLE JINE_POZ ADD Kategorie CHAR(14)"));
            port::showMessage(QStringLiteral("V tabulce jiné vyplňte kolonku Katgorie. Použijte program Opravy."));
            openDeclared(Tb_jine);
        }
    }
    if (!tryOpen(Tb_ost)) {
        port::showMessage(QStringLiteral("V tabulce ostatní vyplňte kolonku Vyuziti. Použijte program Opravy."));
        repair(Tb_ost, QStringLiteral("ALTER TABLE OST_POZ  ADD Vyuziti CHAR(2)"));
        openDeclared(Tb_ost);
    }
    openDeclared(TB_ID);
}

// Must run again when TB_ETAZ moves to another row, since the views have no master link;
// nastavSetrange1 holds this call.
void TOvr::nastavSetrange()
{
    // With no current storey the views are ranged to -1, so they do not keep the rows of the
    // storey shown before.
    QVariant storey = -1;
    if (TB_ETAZ.active() && !TB_ETAZ.isEmpty() && !TB_ETAZ.eof())
        storey = TB_ETAZ.value(QStringLiteral("ID"));
    for (const ProposalView97 &v : kProposalViews97) {
        Table &view = this->*v.table;
        // For a storey with ID 57 TB_ZAL runs from (57, 0, 0) to (57, 7, 900000), in the field
        // order of the index.
        if (view.active())
            view.setRange({storey, v.from, 0}, {storey, v.to, kProposalIdBound97});
    }
}

} // namespace pluvo
