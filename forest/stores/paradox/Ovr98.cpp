/*
 * Binds table components to the files of a plan store in three folders, opens and closes them, and
 * adds, numbers and deletes rows of the stand hierarchy. The constructor only binds, links and
 * attaches events; openSource then sets the folders, undoes a half-done save, reads the settings
 * and opens the tables in an order where each step uses the one before. Child tables follow the
 * current row of their parent, so both adding and deleting work on whatever row the parent stands
 * on. The proposal views share one file and are narrowed to the current storey by ranges, which
 * the table events refresh. New rows take their IDs from counters in TB_ID; during a batch these
 * counters live in memory and reach the disk before the rows they number.
 */
#include "forest/stores/paradox/Ovr98.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/Prirusty.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/computations/PravidlaEtazi.h"
#include "forest/plan/NavrhHS.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/MelDrVyhl.h"
#include "forest/stores/paradox/TabulkaForm.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace pluvo {

using bde::BdeError;
using bde::DataSetState;
using bde::Table;

// Rounds by the current floating-point mode, which by default sends exact halves to the even
// neighbour: 0.125 gives 12.5, then 12, so 0.12, while 0.375 gives 37.5, then 38, so 0.38.
double RoundTo2Decimals(double x)
{
    return std::nearbyint(x * 100.0) / 100.0;
}

namespace {

// Cleaning the path afterwards makes a trailing separator on the folder harmless, since the
// doubled slash collapses into one.
QString joinPath(const QString &folder, const QString &name)
{
    return QDir::cleanPath(bde::normalizeSeparators(folder) + QLatin1Char('/') + name);
}

// The kinds of work each proposal view shows.
struct ProposalView {
    // A pointer to member, so that one constant table serves any instance; it is resolved with
    // this->* where the ranges and indexes are set.
    Table TOvr98::*table;
    int from, to;
};
constexpr ProposalView kProposalViews[] = {
    {&TOvr98::TB_TEZOB, 10, 10},
    {&TOvr98::TB_NAVRH, 11, 11},
    {&TOvr98::TB_Pror, 12, 12},
    {&TOvr98::TB_ZAL, 0, 7},
};
// The ID part of a range's end key, against 0 at its start: a view of a single kind shows IDs from
// 0 up to this number.
constexpr int kProposalIdBound = 900000;

} // namespace

// Touches no table file: components are tied to a database and a file name here, but the source
// and plan folders are set only by openSource, so nothing may be opened before that call.
TOvr98::TOvr98(QString programFolder) : m_programFolder(std::move(programFolder))
{
    Db_cisel98.setFolder(joinPath(m_programFolder, QStringLiteral("CISELNIK")));
    struct B {
        Table *t;
        const bde::Database *db;
        const char *file;
    };
    // NAVRH.DB is bound five times on purpose. Each component keeps its own cursor, index and
    // range over the same file, which is what lets the kinds of proposal be shown side by side.
    const B all[] = {
        {&TB_LHC, &DB_zr98, "LHC.DB"},           {&TB_ODD, &DB_zr98, "ODDELENI.DB"},
        {&TB_DL, &DB_zr98, "DILEC.DB"},          {&TB_Porost, &DB_zr98, "POROST.DB"},
        {&TB_SK, &DB_zr98, "PS.DB"},             {&TB_ETAZ, &DB_zr98, "ETAZ.DB"},
        {&TB_DR, &DB_zr98, "DREVINA.DB"},        {&TB_TEZOB, &DB_zr98, "NAVRH.DB"},
        {&TB_NAVRH, &DB_zr98, "NAVRH.DB"},       {&TB_Pror, &DB_zr98, "NAVRH.DB"},
        {&TB_ZAL, &DB_zr98, "NAVRH.DB"},         {&Tb_navrh1, &DB_zr98, "NAVRH.DB"},
        {&Tb_Poskoz, &DB_zr98, "POSKOZ.DB"},     {&Tb_BZL, &DB_zr98, "BEZLESI.DB"},
        {&Tb_jine, &DB_zr98, "JINE_POZ.DB"},     {&Tb_OST, &DB_zr98, "OST_POZ.DB"},
        {&TB_PREKRYV1, &DB_zr98, "PREKRYV.DB"},  {&TB_POR_POZN, &DB_zr98, "POR_POZN.DB"},
        {&TB_PS_POZN, &DB_zr98, "PS_POZN.DB"},   {&Tb_ZvlSt, &DB_zr98, "ZvlSt.DB"},
        {&TB_ID, &DB_zr98, "ID.DB"},             {&TB_HS, &DB_ph98, "TAB_HS.DB"},
        {&TB_Majetky, &DB_ph98, "MAJETKY.DB"},   {&TB_OLH, &DB_ph98, "OLH.DB"},
        {&TB_OrgUr1, &DB_ph98, "ORGUR1.DB"},     {&TB_OrgUr2, &DB_ph98, "ORGUR2.DB"},
        {&Tb_OrgUr3, &DB_ph98, "ORGUR3.DB"},     {&TB_KATAStry, &DB_ph98, "KATASTRY.DB"},
        {&TB_porKTG1, &DB_ph98, "KATEGPOR.DB"},  {&Tb_porZvlSt, &DB_ph98, "ZvlStPOR.DB"},
        {&Tb_probir, &DB_ph98, "Probir.DB"},     {&Tb_MelDrVyhl, &DB_ph98, "MelDrVyhl.DB"},
        {&Tb_PorPO, &DB_ph98, "PorPO.DB"},       {&Tb_PorPP, &DB_ph98, "PorPP.DB"},
        {&Tb_PorPR, &DB_ph98, "PorPR.DB"},       {&Tb_PorNPR, &DB_ph98, "PorNPR.DB"},
        {&Tb_PorNPP, &DB_ph98, "PorNPP.DB"},     {&Tb_PorEVL, &DB_ph98, "PorEVL.DB"},
        {&Tb_PorSCHU, &DB_ph98, "PorSCHU.DB"},   {&Tb_PorCHKO, &DB_ph98, "PorCHKO.DB"},
        {&Tb_PorNP, &DB_ph98, "PorNP.DB"},       {&Tb_PorZvl, &DB_ph98, "PorZvl.DB"},
        {&TB_PorKtg, &DB_ph98, "PorKtg.DB"},
    };
    for (const B &b : all)
        bind(*b.t, *b.db, QString::fromLatin1(b.file));
    for (const gen98::CodeListDef &c : gen98::codeLists()) {
        auto table = std::make_unique<Table>();
        // Code lists are opened for reading whatever the mode of the module, so they stay
        // unwritten even when the plan itself is edited.
        table->setReadOnly(true);
        bind(*table, Db_cisel98, c.file);
        m_codeLists.emplace_back(c.component, std::move(table));
    }

    // The children follow the current row of their parent by VAZBA.
    const QString vazba = QString::fromLatin1(gen98::kVazbaIndex);
    const std::pair<Table *, Table *> links[] = {
        {&TB_DL, &TB_ODD},        {&TB_Porost, &TB_DL},     {&TB_SK, &TB_Porost},   {&TB_ETAZ, &TB_SK},
        {&TB_DR, &TB_ETAZ},       {&Tb_navrh1, &TB_ETAZ},   {&Tb_Poskoz, &TB_DR},   {&Tb_BZL, &TB_Porost},
        {&Tb_jine, &TB_Porost},   {&Tb_OST, &TB_Porost},    {&TB_PREKRYV1, &TB_Porost},
        {&TB_POR_POZN, &TB_Porost}, {&TB_PS_POZN, &TB_SK},  {&Tb_ZvlSt, &TB_Porost},
    };
    for (const auto &[detail, master] : links) {
        // These two are linked to their parent like the others, but no index is chosen for them
        // here.
        if (detail != &Tb_Poskoz && detail != &Tb_ZvlSt)
            detail->setIndexFieldNames(vazba);
        // From here on a child shows only the rows that belong to the parent's current row. The
        // deleting methods depend on this: "all rows" of a child means the rows of one parent.
        detail->setMasterSource(master, QStringLiteral("ID"));
    }
    // The proposal views: all proposals, ordered by storey, kind and ID, each
    // restricted by a range.
    for (const ProposalView &v : kProposalViews)
        (this->*v.table).setIndexFieldNames(QStringLiteral("VAZBA;N_Druh_vykonu;ID"));
    // Events are attached before any table can be opened, because several of them react to the
    // opening itself.
    attachEvents();
}

TOvr98::~TOvr98()
{
    // The destroy event: nothing may escape a destructor, and every posted
    // row is on disk already; a pending edit that cannot be posted is lost
    // only here, with a message.
    try {
        zavriCiselniky();
        ZavriSoubory1();
    } catch (const BdeError &e) {
        port::showError(e.message());
    }
    // Catches what the two calls above leave open: plan-level tables they do not list, and the
    // remaining tables when a failed post broke off the closing.
    for (Component &c : m_components)
        c.table->close();
}

// Besides tying the component to its file, this records it in m_components, through which
// module-wide switches reach it and VytvorTabulku finds its database. A component that skips bind
// is missed by both.
void TOvr98::bind(Table &table, const bde::Database &db, const QString &file)
{
    table.setDatabase(&db);
    table.setTableName(file);
    m_components.push_back({&table, &db, file});
}

// Returns all components on one file, the letter case of the name ignored; for NAVRH.DB that is
// five, for a file no component uses an empty list.
std::vector<Table *> TOvr98::componentsOf(const QString &file)
{
    std::vector<Table *> out;
    for (const Component &c : m_components)
        if (c.file.compare(file, Qt::CaseInsensitive) == 0)
            out.push_back(c.table);
    return out;
}

QString TOvr98::AdresarTabulek() const
{
    return DB_zr98.folder();
}

// The journal lies in the source folder itself, so openSource finds it there when it recovers an
// interrupted save.
QString TOvr98::DenikUkladani() const
{
    return QDir(AdresarTabulek()).filePath(QStringLiteral("ULOZENI.JRN"));
}

QString TOvr98::AdresarPHS() const
{
    // The sibling folder PHS; for a folder given with a trailing separator,
    // a subfolder PHS of it.
    const QString folder = bde::normalizeSeparators(DB_zr98.folder());
    // For "C:/plan/DATA" the part up to the last slash is "C:/plan/", giving "C:/plan/PHS";
    // "C:/plan/DATA/" gives "C:/plan/DATA/PHS". With no slash at all the index is -1, nothing is
    // kept and the result is the relative "PHS".
    return folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS");
}

bool TOvr98::hasField(const Table &table, const QString &name)
{
    return table.fieldIndex(name) >= 0;
}

// Does nothing unless the row is being edited or inserted, so it can be called at any time.
// Callers use it before they close a table, change its range or delete its rows; an error of the
// post goes on to them.
void TOvr98::postPending(Table &table)
{
    if (table.state() == DataSetState::Edit || table.state() == DataSetState::Insert)
        table.post();
}

// ---- creating a store --------------------------------------------------------

void TOvr98::createStore(const QString &sourceFolder, gen98::Age age, const gen98::Versions &versions,
                         bool encrypted)
{
    // Works on local databases, not on those of an open module, so a store can be made without
    // disturbing the one in use.
    bde::Database data(sourceFolder);
    const QString folder = bde::normalizeSeparators(sourceFolder);
    // The same derivation as in AdresarPHS, repeated because it must follow the folder given here.
    // A change to one must be made to the other, or a store would be created where openSource does
    // not look.
    bde::Database phs(folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS"));
    // Both folders must exist before the first table is made; a folder that is already there
    // counts as success.
    for (const bde::Database *db : {&data, &phs})
        if (!QDir().mkpath(db->folder()))
            throw BdeError(BdeError::Kind::IoFailure,
                           QStringLiteral("Nelze vytvořit adresář %1.").arg(db->folder()), db->folder());
    bde::CreateOptions options;
    // Without a password in the options the tables are created unencrypted; the one options object
    // serves both folders, so a store is encrypted as a whole or not at all.
    if (encrypted)
        options.password = gen98::tablePassword();
    for (const gen98::TableDef &t : gen98::dataTables())
        data.createTable(t.file, gen98::schemaOf(t, age, versions), options);
    for (const gen98::TableDef &t : gen98::planTables())
        phs.createTable(t.file, gen98::schemaOf(t, age, versions), options);
}

// ---- opening -----------------------------------------------------------------

bool TOvr98::FormCreate(bool newFolderButton)
{
    IniFile joq(JoqIniPath(m_programFolder));
    const QString section = QStringLiteral("DATABASE");
    // Two separate entries, so that choosing a folder to read data in from does not overwrite the
    // remembered working folder.
    const QString key = PouzitDataNacist ? QStringLiteral("DataNacist") : QStringLiteral("DATA");
    QString entry = joq.ReadString(section, key, QString::fromLatin1(kDefaultDataEntry));
    const QString manager = joq.ReadString(section, QStringLiteral("MANAGER"), QStringLiteral("ANO"));
    // The comparison is exact: "ne" or an empty value still brings up the question.
    if (manager != QLatin1String("NE") && !BezDotazuNaZdroj) {
        // Cuts the five characters of "PATH=", so "PATH=C:/plan" offers "C:/plan" as the starting
        // folder.
        QString folder = entry.mid(5);
        const QString caption = PouzitDataNacist ? QStringLiteral("Vyhledej adresář dat qobu ze kterého budeš načítat.")
                                                 : QStringLiteral("Vyhledej adresář dat qobu.");
        if (!VyberAdresarTabulek(caption, folder, newFolderButton, true)) {
            port::showMessage(QStringLiteral("Neúspěšné otevření souboru s údaji."));
            return false;
        }
        entry = QStringLiteral("PATH=") + folder;
        joq.WriteString(section, key, entry);
        // A choice that cannot be stored stops here, before any table is opened.
        if (!joq.save())
            throw BdeError(BdeError::Kind::IoFailure, QStringLiteral("Soubor %1 nelze zapsat.").arg(joq.path()),
                           joq.path());
    }
    // Reached with either the new choice or, when nobody was asked, the entry as it stood in the
    // file; both have the same form.
    openSource(FolderOfEntry(entry));
    return true;
}

// Applies to every bound component, closed ones and code lists included, so it may be called
// before the tables are opened.
void TOvr98::setRefuseCutTexts(bool refuse, bool unencodable)
{
    for (const Component &c : m_components) {
        c.table->setRefuseCutTexts(refuse);
        c.table->setRefuseUnencodableTexts(unencodable);
    }
}

void TOvr98::setStaleAfter(quint64 stamp)
{
    for (const Component &c : m_components)
        c.table->setStaleAfter(stamp);
}

void TOvr98::openSource(const QString &sourceFolder)
{
    // Must come before the first opening, because the tables of a store may be encrypted.
    gen98::registerTablePassword();
    DB_zr98.setFolder(sourceFolder);
    // Depends on the line above: the plan folder is derived from the source folder just set.
    DB_ph98.setFolder(AdresarPHS());
    // Set while the components are still to be opened, so that the mode already holds for each
    // opening below.
    if (m_readOnly)
        for (const Component &c : m_components)
            c.table->setReadOnly(true);
    // A save a killed program left half done is undone before any table
    // of the folder is read.
    bde::WriteJournal::recover(DenikUkladani());
    // Read before the code lists are opened, since otevriCiselniky chooses some of their files by
    // these settings.
    m_settings = PhsSettings::read(AdresarPHS(), Db_cisel98.folder());
    m_settings.applyProgramWide();
    NactiMelDRVyhlDBKdyzJe(AdresarPHS(), m_readOnly);

    // Organisation levels: a table that does not exist is made empty, for
    // the user to fill (a module for reading leaves it closed); one that
    // exists and does not open is the opening's error, never made anew.
    const std::pair<Table *, const char *> levels[] = {
        {&TB_OrgUr1, "Zapiš čiselník správ( lesních závodů )."},
        {&TB_OrgUr2, "Zapiš čiselník revírů"},
        {&Tb_OrgUr3, nullptr},
    };
    for (const auto &[table, label] : levels) {
        try {
            table->open();
        } catch (const BdeError &e) {
            if (e.kind() != BdeError::Kind::FileNotFound)
                throw;
            if (m_readOnly)
                continue;
            const bde::TableSchema declared = gen98::schemaOf(*gen98::findTable(table->tableName()));
            DB_ph98.createTable(table->tableName(), declared);
            table->open();
            // The third level has no label and is created silently; for the other two the user is
            // shown the new empty table to fill in.
            if (label)
                ZobrazTabulkuKVyplneni(QString::fromUtf8(label), *table, declared);
        }
    }
    otevriCiselniky();
    TB_Majetky.open();
    TB_KATAStry.open();
    TB_OLH.setActive(false);
    // The only one of these four plan tables whose failure is not fatal: the user is told, TB_OLH
    // stays closed and the opening goes on.
    try {
        TB_OLH.open();
    } catch (const BdeError &) {
        port::showMessage(QStringLiteral("Nelze otevřít tabulku OLH"));
    }
    TB_HS.open();
    if (!m_readOnly)
        upgradePlanTables();
    for (Table *t : {&Tb_PorPO, &Tb_PorPP, &Tb_PorPR, &Tb_PorNPR, &Tb_PorNPP, &Tb_PorEVL, &Tb_PorSCHU,
                     &Tb_PorCHKO, &Tb_PorNP, &Tb_PorZvl, &TB_PorKtg})
        openOrCreatePlanTable(*t);
    // Lists the code-list store reads when the plan has them.
    for (Table *t : {&TB_porKTG1, &Tb_porZvlSt, &Tb_probir})
        if (DB_ph98.tableExists(t->tableName()))
            t->open();

    OtevriSoubory1();
    // The second opening finds the rows the first one read.
    holdDataTables();
    try {
        ZavriSoubory1();
        OtevriSoubory1();
    } catch (...) {
        // On failure the extra handles are let go as well, so that a source which did not open
        // does not keep its files in use.
        m_heldTables.clear();
        throw;
    }
    m_heldTables.clear();
}

// Opens a second, read-only handle on the file of each open source-folder component, so that
// closing the components does not close the last user of the file. Plan-level tables and code
// lists are left out by their database. The handle has no database of its own, hence the full path
// as its name and the password set by hand.
void TOvr98::holdDataTables()
{
    m_heldTables.clear();
    for (const Component &c : m_components) {
        if (!c.table->active() || c.database != &DB_zr98)
            continue;
        auto held = std::make_unique<Table>();
        held->setPassword(gen98::tablePassword());
        held->setTableName(c.table->filePath());
        held->setReadOnly(true);
        held->open();
        m_heldTables.push_back(std::move(held));
    }
}

// Drops every held handle on the file, which can be several, since each open proposal view got
// one. Paths are compared in absolute form and without regard to letter case.
void TOvr98::releaseHeldTable(const QString &filePath)
{
    const QString file = QFileInfo(filePath).absoluteFilePath();
    std::erase_if(m_heldTables, [&](const std::unique_ptr<Table> &held) {
        return QFileInfo(held->filePath()).absoluteFilePath().compare(file, Qt::CaseInsensitive) == 0;
    });
}

// The result of the creation is not looked at: when it fails, or in a module for reading, the
// table stays closed and the opening of the source continues.
void TOvr98::openOrCreatePlanTable(Table &table)
{
    try {
        table.open();
    } catch (const BdeError &e) {
        // Only a table that does not exist is made; one that cannot be
        // opened keeps its rows and is named.
        if (e.kind() != BdeError::Kind::FileNotFound)
            throw;
        VytvorTabulku(table);
    }
}

// Reports failure by a message and false instead of an engine error, and then leaves the component
// closed. The component must be one bound by the constructor and its file one that gen98 declares,
// because both the database and the schema are looked up from that.
bool TOvr98::VytvorTabulku(Table &component)
{
    if (m_readOnly)
        return false; // a module for reading makes no table
    // The kept reader is given up before the table's file is made.
    m_keptReader.reset();
    const gen98::TableDef *def = gen98::findTable(component.tableName());
    try {
        component.close();
        const bde::Database *db = nullptr;
        for (const Component &c : m_components)
            if (c.table == &component)
                db = c.database;
        db->createTable(component.tableName(), gen98::schemaOf(*def));
        component.open();
        return true;
    } catch (const BdeError &) {
        port::showMessage(QStringLiteral("nemuzu vytvorit tabulku \"%1\"").arg(component.tableName()));
        component.close();
        return false;
    }
}

void TOvr98::VytvorTbZvlStZdroj()
{
    VytvorTabulku(Tb_ZvlSt);
}

// Leaves an open table alone, so its current row, range and pending edit survive the call.
void TOvr98::openData(Table &table)
{
    if (!table.active())
        table.open();
}

// Posts each pending row before closing its table. TB_ID is last because posting a species or
// proposal row may in turn post a pending counter row. An error of a post breaks off the closing
// and leaves the later tables open.
void TOvr98::ZavriSoubory1()
{
    m_keptReader.reset();
    for (Table *t : {&TB_SK, &TB_ETAZ, &TB_DR, &TB_NAVRH, &Tb_navrh1, &TB_TEZOB, &TB_ZAL, &TB_Pror, &Tb_Poskoz,
                     &TB_LHC, &TB_ODD, &TB_DL, &TB_Porost, &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV1, &Tb_ZvlSt,
                     &Tb_BZL, &Tb_jine, &Tb_OST, &TB_ID}) {
        if (!t->active())
            continue;
        postPending(*t);
        t->close();
    }
}

// The returned pointer stays good when more handles are added: the vector moves its owning
// pointers, not the objects they own.
TMujTFDQueryTTable *TOvr98::keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable> table)
{
    m_facadeTables.push_back(std::move(table));
    return m_facadeTables.back().get();
}

// Runs the work while no code-list handle has the component's file open. Only handles that were
// open are closed, and these are opened again whether the work succeeds or throws; those closed
// before stay closed.
void TOvr98::withFacadeTablesClosed(const Table &component, const std::function<void()> &work)
{
    const QString file = QFileInfo(component.filePath()).absoluteFilePath();
    std::vector<TMujTFDQueryTTable *> closed;
    for (const auto &handle : m_facadeTables) {
        const ParadoxRowStore *store = handle->ParadoxTable();
        if (handle->Active() && store &&
            QFileInfo(store->filePath()).absoluteFilePath().compare(file, Qt::CaseInsensitive) == 0) {
            handle->Close();
            closed.push_back(handle.get());
        }
    }
    auto reopen = [&closed] {
        for (TMujTFDQueryTTable *handle : closed)
            handle->Open();
    };
    try {
        work();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

Table *TOvr98::codeList(const QString &component)
{
    for (auto &[name, table] : m_codeLists)
        if (name.compare(component, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

void TOvr98::otevriCiselniky()
{
    // The versions choose their files.
    codeList(QStringLiteral("Tb_Zvl_Stat"))
        ->setTableName(m_settings.CiselnikZvlStBezOchrPrir ? QStringLiteral("ZVL_STBzOchr.DB")
                                                           : QStringLiteral("ZVL_STAT.DB"));
    if (m_settings.VerzeProZURUzezud)
        codeList(QStringLiteral("Tb_tety1"))->setTableName(QStringLiteral("TechnTyp.db"));
    // Optional lists form one chain: the first that fails to open ends the attempts at later
    // optional ones, while required lists are still opened and checked.
    bool optionalOpen = true;
    for (const gen98::CodeListDef &c : gen98::codeLists()) {
        Table &t = *codeList(c.component);
        if (t.active())
            continue;
        if (c.optional) {
            if (!optionalOpen)
                continue;
            try {
                t.open();
            } catch (const BdeError &) {
                optionalOpen = false; // the remaining lists of this step stay closed
            }
            continue;
        }
        t.open();
        // Checked for required lists only, right after opening, so that a wrong file is named now
        // rather than failing at some later lookup.
        const QString missing = gen98::missingDeclaredColumn(t.schema(), c);
        if (!missing.isEmpty()) {
            t.close();
            throw BdeError(BdeError::Kind::InvalidSchema,
                           QStringLiteral("Číselník %1 nemá kolonku %2 požadovaného typu.").arg(t.filePath(), missing),
                           t.filePath());
        }
    }
}

// Closes four plan-level tables together with the code lists; ZavriSoubory1 does not touch these.
void TOvr98::zavriCiselniky()
{
    for (auto &entry : m_codeLists)
        entry.second->close();
    for (Table *t : {&TB_Majetky, &TB_KATAStry, &TB_OLH, &TB_HS})
        t->close();
}

// ---- identifiers -------------------------------------------------------------

void TOvr98::PridelNoveID(Table &idTable, Table &data, const QString &counter)
{
    // The counter is found and stored under at most eight characters: "ZVL_STATUT" becomes
    // "ZVL_STAT", while "DREVINA" stays whole. Names that agree in their first eight characters
    // would share one counter.
    const QString key = counter.left(8);
    openData(idTable);
    // A counter row still being edited must be on disk before the range below moves the table to
    // another counter.
    postPending(idTable);
    // The counter's row, made when missing; the last ID it gave.
    const auto lastGiven = [&] {
        idTable.setRange({key}, {key});
        if (idTable.isEmpty()) {
            idTable.insert();
            idTable.setValue(QStringLiteral("Tabulka"), key);
            // The row holds the last number given, not the next one, so a new counter starts at 0
            // and its first ID is 1.
            idTable.setValue(QStringLiteral("ID"), 0);
            idTable.post();
        }
        idTable.first();
        return qint64(std::llround(idTable.fieldByName(QStringLiteral("ID")).asFloat()));
    };
    // Only the module's own counter table is counted in memory; with another idTable each number
    // is written at once even during a batch.
    const bool held = m_inBatch && &idTable == &TB_ID;
    qint64 next = 0;
    if (held) {
        // The file is read once for each counter in a batch. With 41 stored, three new rows get
        // 42, 43 and 44 from memory, and writeBatch stores 44 once.
        auto counted = m_batchIds.find(key);
        if (counted == m_batchIds.end())
            counted = m_batchIds.insert(key, lastGiven());
        next = ++counted.value();
    } else {
        // The counter is on disk before the row that uses the number. If posting the row then
        // fails, a number is skipped, but it is not given out twice.
        next = lastGiven() + 1;
        idTable.edit();
        idTable.setValue(QStringLiteral("ID"), double(next));
        idTable.post();
    }

    if (data.state() != DataSetState::Insert && data.state() != DataSetState::Edit)
        data.edit();
    data.setValue(QStringLiteral("ID"), double(next));
    // In a batch the row stays unposted, so the caller can fill it and post it once, complete.
    if (held)
        return;
    // Outside a batch the row is stored with its ID straight away and then reopened for editing,
    // so the caller may go on setting columns and must post again.
    data.post();
    // A posted row can drop out of the component's range or link; with no row shown there would be
    // nothing to edit.
    if (data.isEmpty()) {
        port::showMessage(QStringLiteral("Po přidání ID nejsou v tabulce \"%1 žádné řádky.").arg(data.tableName()));
        return;
    }
    data.edit();
}

// ---- batches -----------------------------------------------------------------

std::vector<Table *> TOvr98::batchTables()
{
    // Picks one open component for each file, the first in the list: for NAVRH.DB that is
    // Tb_navrh1 whenever it is open. TB_ID is left out on purpose, as writeBatch stores the
    // counters itself.
    std::vector<Table *> out;
    QStringList files;
    for (Table *t : {&TB_ODD, &TB_DL, &TB_Porost, &TB_SK, &TB_ETAZ, &TB_DR, &Tb_navrh1, &TB_NAVRH, &TB_TEZOB,
                     &TB_Pror, &TB_ZAL, &Tb_Poskoz, &Tb_BZL, &Tb_jine, &Tb_OST, &TB_PREKRYV1, &TB_POR_POZN,
                     &TB_PS_POZN, &Tb_ZvlSt}) {
        if (!t->active())
            continue;
        // Upper case makes two spellings of the same path count as one file.
        const QString file = QFileInfo(t->filePath()).absoluteFilePath().toUpper();
        if (files.contains(file))
            continue;
        files << file;
        out.push_back(t);
    }
    return out;
}

// Ends a batch still running and forgets counts that were not written. The set of tables is fixed
// here: one opened later does not join, and endBatch switches back exactly these.
void TOvr98::beginBatch()
{
    endBatch();
    m_batchIds.clear();
    m_inBatch = true;
    m_batchTables = batchTables();
    for (Table *t : m_batchTables)
        t->setWriteInBlocks(true);
}

// Stores the counters first and the rows after them, so a failure in between leaves unused numbers
// rather than rows whose IDs would be given again. The batch stays on.
void TOvr98::writeBatch()
{
    if (!m_inBatch)
        return;
    postPending(TB_ID);
    for (auto it = m_batchIds.cbegin(); it != m_batchIds.cend(); ++it) {
        // The counter's row is sure to exist, because PridelNoveID makes it when it first reads
        // the counter.
        TB_ID.setRange({it.key()}, {it.key()});
        TB_ID.first();
        TB_ID.edit();
        TB_ID.setValue(QStringLiteral("ID"), double(it.value()));
        TB_ID.post();
    }
    // With the counts forgotten, the next new row reads its counter from the table again and
    // carries on from the number just stored.
    m_batchIds.clear();
    for (Table *t : m_batchTables)
        t->writeHeldRows();
}

// The way out after a failed save: counts are forgotten without being written, and held rows are
// dropped table by table, so that trouble with one does not keep the others from being dropped.
void TOvr98::dropBatch() noexcept
{
    m_batchIds.clear();
    for (Table *t : m_batchTables) {
        try {
            if (t->active())
                t->dropHeldRows();
        } catch (...) {
            // The rows of a table that cannot be read again stay as the
            // journal of the save leaves them.
        }
    }
    try {
        endBatch();
    } catch (...) {
        // Nothing is held any more: switching the mode off writes nothing.
    }
}

void TOvr98::releaseWrittenRows()
{
    for (Table *t : batchTables())
        t->releaseRows();
}

void TOvr98::endBatch()
{
    m_inBatch = false;
    // The list is emptied before the mode is switched off, so an error halfway leaves no old
    // tables behind for the next batch.
    const std::vector<Table *> tables = std::exchange(m_batchTables, {});
    for (Table *t : tables)
        if (t->active())
            t->setWriteInBlocks(false);
}

// ---- adding rows -------------------------------------------------------------

void TOvr98::addChildRow(Table &table, Table &parent, const QString &counter,
                         const std::function<void(Table &)> &preset)
{
    // The common path of nearly all added rows: insert, tie to the parent's current row, preset,
    // number. The parent must already stand on the right row, as its ID is copied.
    openData(table);
    table.insert();
    try {
        table.setValue(QStringLiteral("VAZBA"), parent.value(QStringLiteral("ID")));
        // Must run before the numbering, which may post the row: a proposal posted without its
        // kind would fall outside the range of its view.
        if (preset)
            preset(table);
        PridelNoveID(TB_ID, table, counter);
    } catch (...) {
        // A row that was not yet stored is withdrawn, so no half-filled insert is left behind; the
        // caller still gets the error.
        if (table.state() == DataSetState::Insert)
            table.cancel();
        throw;
    }
}

void TOvr98::PridejRadekOdd() { addChildRow(TB_ODD, TB_LHC, QStringLiteral("ODDELENI")); }
void TOvr98::PridejRadekDil() { addChildRow(TB_DL, TB_ODD, QStringLiteral("DILEC")); }
void TOvr98::PridejRadekPor() { addChildRow(TB_Porost, TB_DL, QStringLiteral("POROST")); }
void TOvr98::PridejRadekPS() { addChildRow(TB_SK, TB_Porost, QStringLiteral("PS")); }
void TOvr98::PridejRadekPOR_POZN() { addChildRow(TB_POR_POZN, TB_Porost, QStringLiteral("POR_POZN")); }
void TOvr98::PridejRadekPS_POZN() { addChildRow(TB_PS_POZN, TB_SK, QStringLiteral("PS_POZN")); }
void TOvr98::PridejRadekEtaz() { addChildRow(TB_ETAZ, TB_SK, QStringLiteral("ETAZ")); }
void TOvr98::PridejRadekDrev() { addChildRow(TB_DR, TB_ETAZ, QStringLiteral("DREVINA")); }
// No kind of work is preset, and Tb_navrh1 has no range on it, so the caller has to set
// N_Druh_vykonu.
void TOvr98::PridejNavrh() { addChildRow(Tb_navrh1, TB_ETAZ, QStringLiteral("NAVRH")); }
void TOvr98::PridejRadekPrekryv1() { addChildRow(TB_PREKRYV1, TB_Porost, QStringLiteral("PREKRYV")); }
void TOvr98::PridejRadekJinyPozemek() { addChildRow(Tb_jine, TB_Porost, QStringLiteral("JINE_POZ")); }
void TOvr98::PridejRadekOstatni() { addChildRow(Tb_OST, TB_Porost, QStringLiteral("OST_POZ")); }
void TOvr98::PridejRadekBezlesi() { addChildRow(Tb_BZL, TB_Porost, QStringLiteral("BEZLESI")); }

// Kind 11 is what the range of TB_NAVRH shows; the two values must stay the same as in
// kProposalViews, as must 10 for TB_TEZOB below.
void TOvr98::PridejNavrhTV()
{
    addChildRow(TB_NAVRH, TB_ETAZ, QStringLiteral("NAVRH"),
                [](Table &t) { t.setValue(QStringLiteral("N_Druh_vykonu"), 11); });
}

void TOvr98::PridejNavrhTO()
{
    addChildRow(TB_TEZOB, TB_ETAZ, QStringLiteral("NAVRH"),
                [](Table &t) { t.setValue(QStringLiteral("N_Druh_vykonu"), 10); });
}

// Older stores may lack this table, so it is made when the first row is needed. The counter name
// is longer than eight characters and is cut by PridelNoveID.
void TOvr98::PridejRadekZvlSt()
{
    if (!Tb_ZvlSt.active())
        VytvorTbZvlStZdroj();
    addChildRow(Tb_ZvlSt, TB_Porost, QStringLiteral("ZVL_STATUT"));
}

void TOvr98::PridejRadekPosk()
{
    // Damage rows take no identifier: they are found by species and kind.
    openData(Tb_Poskoz);
    Tb_Poskoz.insert();
    Tb_Poskoz.setValue(QStringLiteral("VAZBA"), TB_DR.value(QStringLiteral("ID")));
    if (m_inBatch)
        return; // posted whole by postNewDamage
    Tb_Poskoz.post();
    Tb_Poskoz.edit();
}

// Posts the damage row that PridejRadekPosk left open during a batch. A duplicate key withdraws
// the row, tells the user and returns false; any other error is passed on.
bool TOvr98::postNewDamage()
{
    try {
        Tb_Poskoz.post();
        return true;
    } catch (const BdeError &e) {
        if (e.kind() != BdeError::Kind::KeyViolation)
            throw;
        Tb_Poskoz.cancel();
        port::showMessage(secondDamageText());
        return false;
    }
}

QString TOvr98::secondDamageText()
{
    return QStringLiteral("U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek.");
}

// ---- deleting ----------------------------------------------------------------

void TOvr98::SmazVsechnyRadky(Table &table)
{
    // Deletes only what the component shows, that is the rows within its link or range, so the
    // parent must stand on the right row first. A closed table is opened, since otherwise its rows
    // would be left behind.
    if (!table.active())
        table.open();
    postPending(table);
    while (!table.isEmpty()) {
        table.last();
        table.remove();
    }
}

// Deletes from the bottom up: each level empties its children before removing its own row. The
// other way round, the children could no longer be reached through their parent. The loop ends
// because each call removes the row that last() moved to.
void TOvr98::SmazOddeleni()
{
    openData(TB_DL);
    while (!TB_DL.isEmpty()) {
        TB_DL.last();
        SmazDilec();
    }
    TB_ODD.remove();
}

void TOvr98::SmazDilec()
{
    openData(TB_Porost);
    while (!TB_Porost.isEmpty()) {
        TB_Porost.last();
        SmazPorost();
    }
    TB_DL.remove();
}

void TOvr98::SmazPorost()
{
    openData(TB_SK);
    while (!TB_SK.isEmpty()) {
        TB_SK.last();
        SmazSkupinu();
    }
    // Categories and special statuses of the stand stay: they are written
    // again with the stand.
    for (Table *t : {&Tb_jine, &Tb_OST, &Tb_BZL, &TB_POR_POZN})
        SmazVsechnyRadky(*t);
    TB_Porost.remove();
}

void TOvr98::SmazSkupinu()
{
    openData(TB_ETAZ);
    while (!TB_ETAZ.isEmpty()) {
        TB_ETAZ.last();
        SmazETAZ();
    }
    SmazVsechnyRadky(TB_PS_POZN);
    TB_SK.remove();
}

// Proposals and species go while the storey still exists, because the ranges and the link to TB_DR
// both take its ID. An empty table is left as it is, so there is a current row for the steps that
// follow.
void TOvr98::SmazETAZ()
{
    openData(TB_ETAZ);
    if (TB_ETAZ.isEmpty())
        return;
    SmazTV();
    SmazTO();
    SmazPror();
    SmazZal();
    SmazDreviny();
    TB_ETAZ.remove();
}

void TOvr98::SmazDreviny()
{
    openData(TB_DR);
    postPending(TB_DR);
    // Tb_Poskoz shows the damage of the current species only, so every species has to be visited
    // before the species rows themselves are deleted.
    for (TB_DR.first(); !TB_DR.eof(); TB_DR.next())
        SmazPoskoz();
    SmazVsechnyRadky(TB_DR);
}

void TOvr98::SmazPoskoz()
{
    SmazVsechnyRadky(Tb_Poskoz);
}

void TOvr98::SmazJednoPoskozeni()
{
    Tb_Poskoz.remove();
}

void TOvr98::SmazZalesneni()
{
    Tb_navrh1.remove();
}

void TOvr98::SmazTV()
{
    // Without a fresh range the view could still show another storey, and its rows would be
    // deleted instead. A view that is closed here gets its range from its afterOpen event. The
    // three methods below work the same way.
    nastavSetrange();
    SmazVsechnyRadky(TB_NAVRH);
}

void TOvr98::SmazTO()
{
    nastavSetrange();
    SmazVsechnyRadky(TB_TEZOB);
}

void TOvr98::SmazPror()
{
    nastavSetrange();
    SmazVsechnyRadky(TB_Pror);
}

void TOvr98::SmazZal()
{
    nastavSetrange();
    SmazVsechnyRadky(TB_ZAL);
}

// Removes the first species whose code matches exactly, with its damage, and then one tending and
// one clearing proposal by ID. An ID that no shown row carries deletes nothing.
void TOvr98::SmazDrevina(const QString &drZkr, int idTV, int idTO)
{
    if (TB_DR.active() && !TB_DR.isEmpty()) {
        for (TB_DR.first(); !TB_DR.eof(); TB_DR.next()) {
            if (TB_DR.value(QStringLiteral("DR_ZKR")).toString() == drZkr) {
                // Damage goes first, while the species is still the current row; the loop then
                // stops, as the removal has moved the cursor.
                SmazPoskoz();
                TB_DR.remove();
                break;
            }
        }
    }
    const std::pair<Table *, int> proposals[] = {{&TB_NAVRH, idTV}, {&TB_TEZOB, idTO}};
    for (const auto &[view, id] : proposals) {
        if (!view->active() || view->isEmpty())
            continue;
        for (view->first(); !view->eof(); view->next()) {
            if (view->fieldByName(QStringLiteral("ID")).asInteger() == id) {
                view->remove();
                break;
            }
        }
    }
}

void TOvr98::SmazVse(bool dotazatSe)
{
    openData(TB_ODD);
    TB_ODD.first();
    const int n = TB_ODD.recordCount();
    // A source whose single department has the number 0 counts as empty and is cleared without
    // asking.
    const bool onlyZero = n == 1 && TB_ODD.fieldByName(QStringLiteral("ODD")).asInteger() == 0;
    if (dotazatSe && n >= 1 && !onlyZero) {
        const QString text = AdresarTabulek() + QLatin1Char('\n') +
                             QStringLiteral("Data obsahují %1 různých oddělení.").arg(n) + QLatin1Char('\n') +
                             QStringLiteral("Vymazat všechna data ze zdroje ?");
        const port::MsgButton answer =
            port::host().askDestructive(text, QStringLiteral("Dotaz na úplné vymazání zdroje"),
                                        int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Abort));
        if (answer == port::MsgButton::Abort) // "ukončit"
            std::exit(0);
        if (answer != port::MsgButton::Yes)
            return;
    }
    ZavriSoubory1();
    // ID.DB is not in this list, so the counters run on and rows added afterwards do not repeat
    // IDs of the deleted ones.
    for (const char *file : {"PS.DB", "ETAZ.DB", "DREVINA.DB", "NAVRH.DB", "POSKOZ.DB", "LHC.DB", "ODDELENI.DB",
                             "DILEC.DB", "POROST.DB", "POR_POZN.DB", "PS_POZN.DB", "PREKRYV.DB", "ZvlSt.DB",
                             "BEZLESI.DB", "JINE_POZ.DB", "OST_POZ.DB"}) {
        const QString name = QString::fromLatin1(file);
        if (name == QLatin1String("ZvlSt.DB") && !DB_zr98.tableExists(name))
            continue; // older stores have no such table
        DB_zr98.emptyTable(name);
    }
    OtevriSoubory1();
}

void TOvr98::SmazTabulkyPHS()
{
    for (Table *t : {&Tb_PorPO, &Tb_PorNP, &TB_PorKtg, &Tb_PorCHKO, &Tb_PorSCHU, &Tb_PorEVL, &Tb_PorNPP, &Tb_PorNPR,
                     &Tb_PorPR, &Tb_PorPP, &Tb_PorZvl, &TB_OLH, &Tb_probir, &TB_Majetky, &TB_HS, &TB_OrgUr1,
                     &TB_OrgUr2, &Tb_OrgUr3}) {
        // Only tables that were open are opened again; the code-list store's handles on the same
        // file are closed around the emptying too.
        const bool wasOpen = t->active();
        t->close();
        withFacadeTablesClosed(*t, [&] { DB_ph98.emptyTable(t->tableName()); });
        if (wasOpen)
            t->open();
    }
}

// ---- table events ------------------------------------------------------------

void TOvr98::nastavSetrange()
{
    // With no storey the views are ranged on -1, which no counter gives out as an ID, so they come
    // up empty instead of keeping the last storey's rows.
    QVariant storey = -1;
    if (TB_ETAZ.active() && !TB_ETAZ.isEmpty())
        storey = TB_ETAZ.value(QStringLiteral("ID"));
    for (const ProposalView &v : kProposalViews) {
        Table &view = this->*v.table;
        // The keys follow the index VAZBA;N_Druh_vykonu;ID. For storey 57, TB_NAVRH runs from {57,
        // 11, 0} to {57, 11, 900000} and TB_ZAL from {57, 0, 0} to {57, 7, 900000}. Closed views
        // are skipped and get their range when they open.
        if (view.active())
            view.setRange({storey, v.from, 0}, {storey, v.to, kProposalIdBound});
    }
}

// Clears away a row that was begun and never filled, judged by one column being blank, before
// another is inserted. The eof test makes sure there is a current row.
void TOvr98::dropEmptyRow(Table &table, const QString &column)
{
    if (!table.isEmpty() && !table.eof() && table.value(column).toString().trimmed().isEmpty())
        table.remove();
}

void TOvr98::addMissingProposals()
{
    const int species = TB_DR.recordCount();
    for (Table *view : {&TB_NAVRH, &TB_TEZOB}) {
        if (!view->active())
            continue;
        const int rows = view->recordCount();
        // With three species and one proposal, one more row is begun, and the next post of a
        // species begins another. With no proposal at all nothing is added, since the storey then
        // has no work of that kind.
        if (rows >= 1 && rows < species)
            view->insert();
    }
    if (TB_ID.active())
        postPending(TB_ID);
}

void TOvr98::refuseSecondDamage(Table &table)
{
    // A batch posts a damage row once, whole (postNewDamage).
    if (m_damageGuard || m_inBatch)
        return;
    // The post() below fires beforePost again; the flag makes that inner call return at once
    // instead of recursing without end. It is cleared on both the success path and the
    // engine-error path.
    m_damageGuard = true;
    try {
        table.post();
        // The row is put back into editing because the post() that fired this event is still under
        // way and goes on with it.
        table.edit();
    } catch (const BdeError &e) {
        m_damageGuard = false;
        if (e.kind() != BdeError::Kind::KeyViolation)
            throw;
        port::showMessage(secondDamageText());
        // A new row is gone once it is cancelled. An existing row would only return to its old
        // values, so it is removed as well, as the message announces.
        if (table.state() == DataSetState::Insert) {
            table.cancel();
        } else {
            table.cancel();
            table.remove();
        }
        if (!table.isEmpty())
            table.edit();
        return;
    }
    m_damageGuard = false;
}

void TOvr98::attachEvents()
{
    // Fills a blank group code and rounds the numbers as late as possible, so the stored row is
    // right however it was edited. An empty number stays empty and does not become 0.
    TB_SK.events.beforePost = [](Table &t) {
        if (t.value(QStringLiteral("PSK")).toString().isEmpty())
            t.setValue(QStringLiteral("PSK"), QStringLiteral("vv"));
        for (const char *f : {"PSK_P0", "PSK_V", "PSK_P"}) {
            const QVariant v = t.value(QString::fromLatin1(f));
            if (v.isValid())
                t.setValue(QString::fromLatin1(f), RoundTo2Decimals(v.toDouble()));
        }
    };
    // No handler for moving to another storey is attached here, so code that moves TB_ETAZ must
    // call nastavSetrange itself, as the deleting methods do.
    auto ranges = [this](Table &) { nastavSetrange(); };
    TB_ETAZ.events.beforeEdit = ranges;
    TB_ETAZ.events.afterEdit = ranges;
    TB_ETAZ.events.afterPost = ranges;
    TB_ETAZ.events.beforePost = [](Table &t) {
        for (const char *f : {"ETAZ_PP", "ETAZ_PS"}) {
            const QVariant v = t.value(QString::fromLatin1(f));
            if (v.isValid())
                t.setValue(QString::fromLatin1(f), RoundTo2Decimals(v.toDouble()));
        }
    };
    TB_DR.events.afterOpen = ranges;
    TB_DR.events.beforeInsert = [this](Table &t) { dropEmptyRow(t, QStringLiteral("DR_ZKR")); };
    TB_DR.events.afterPost = [this](Table &) { addMissingProposals(); };
    // Keeps the counter in step with the proposals: once a proposal is stored, a counter row still
    // being edited is stored too.
    auto postId = [this](Table &) {
        if (TB_ID.active())
            postPending(TB_ID);
    };
    TB_TEZOB.events.afterOpen = ranges;
    TB_TEZOB.events.beforeInsert = [this](Table &t) { dropEmptyRow(t, QStringLiteral("N_ZKRATKA_DREVINY")); };
    TB_TEZOB.events.afterPost = postId;
    TB_NAVRH.events.afterOpen = ranges;
    TB_NAVRH.events.beforeInsert = [this](Table &t) {
        try {
            dropEmptyRow(t, QStringLiteral("N_ZKRATKA_DREVINY"));
        } catch (const BdeError &) {
            // An abandoned tending row that cannot go stays; the new row
            // is inserted all the same.
        }
    };
    TB_NAVRH.events.afterPost = postId;
    TB_ZAL.events.afterOpen = ranges;
    TB_Pror.events.afterOpen = ranges;
    // Ties a damage row to the current species even when it is inserted directly on the component
    // and not through PridejRadekPosk.
    Tb_Poskoz.events.afterInsert = [this](Table &t) {
        if (TB_DR.active() && !TB_DR.isEmpty())
            t.setValue(QStringLiteral("VAZBA"), TB_DR.value(QStringLiteral("ID")));
    };
    Tb_Poskoz.events.beforePost = [this](Table &t) { refuseSecondDamage(t); };
}

} // namespace pluvo
