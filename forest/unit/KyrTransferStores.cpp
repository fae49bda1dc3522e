#include "forest/unit/KyrTransferStores.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/CodeListBinding.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LitePlanLists.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/port/bde/paradox/FolderMoves.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pluvo {

namespace {

QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

QString liteCodeLists(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CiselLITE/ciselniky.s3db"));
}

// A numbered copy of an SQLite data folder: every file copied, but the
// database made by SQLite itself from the source file, since committed
// changes may still lie in the source's write-ahead log.
bool copyLiteFolder(const QString &from, const QString &to, const QString &database)
{
    if (!KopirujStromAdresare(from, to))
        return false;
    const QString copy = to + QLatin1Char('/') + database;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(copy + suffix) && !QFile::remove(copy + suffix))
            return false;
    try {
        sql::SqliteConnection source(from + QLatin1Char('/') + database, sql::SqliteConnection::Mode::ReadWrite);
        source.prepare(QStringLiteral("VACUUM INTO ?")).execute({copy});
    } catch (const std::exception &) {
        return false;
    }
    return QFileInfo(copy).isFile();
}

} // namespace

QString KyrErrorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// ------------------------------------------------------------------ source

KyrSource::KyrSource() = default;
KyrSource::~KyrSource()
{
    m_reader.reset();
}

bool KyrSource::openParadox(TLesniCelek &unit, const QString &folder)
{
    m_ovr = std::make_unique<TOvr98>(unit.ProgramovyAdresar());
    if (folder.isEmpty()) {
        if (!m_ovr->FormCreate(false)) {
            m_ovr.reset();
            return false;
        }
    } else
        m_ovr->openSource(folder);
    m_path = clean(m_ovr->AdresarTabulek());
    NactiLHC_DB98(*unit.LHC(), *m_ovr);
    PriradCiselnik_DB98(*unit.Ciselnik_TB(), *m_ovr);
    unit.CiselPluvo()->nactiSeZZuku(m_ovr->AdresarPHS(), true);
    NactiCiselPluvo_DB98(*unit.CiselPluvo(), *m_ovr);
    unit.LHC()->SetZpusobVyplneniPovinnehoMZD(m_ovr->settings().ZpusobVyplneniPovinnehoMZD);
    return true;
}

void KyrSource::openLite(TLesniCelek &unit, const QString &databasePath)
{
    m_path = clean(databasePath);
    CestaZdrojeLite() = m_path;
    m_vcl = std::make_unique<TFOVR98VCL>(m_path, liteCodeLists(unit.ProgramovyAdresar()));
    NactiLHC_DBVCL(*unit.LHC(), *m_vcl);
    NactiCiselPluvo_DBVCL(*unit.CiselPluvo(), *m_vcl);
}

QSet<int> KyrSource::numbers() const
{
    QSet<int> numbers;
    if (m_vcl) {
        for (const LiteCompartmentRow &row : m_vcl->compartmentRows())
            numbers.insert(row.odd.toInt());
    } else if (m_ovr) {
        bde::Table &odd = m_ovr->TB_ODD;
        for (odd.first(); !odd.eof(); odd.next())
            numbers.insert(odd.fieldByName(QStringLiteral("ODD")).asInteger());
        odd.first();
    }
    return numbers;
}

std::unique_ptr<TOddeleni> KyrSource::next()
{
    if (m_vcl) {
        if (!m_started) {
            m_vcl->FD_Odd_First();
            m_started = true;
        }
        if (m_vcl->FD_Odd_Eof())
            return nullptr;
        std::unique_ptr<TOddeleni> odd = NactiOddeleni_DBVCL(*m_vcl, VcetneBarvy1);
        m_vcl->FD_Odd_Next();
        return odd;
    }
    if (!m_started) {
        m_ovr->TB_ODD.first();
        // Each compartment is filled and written whole into the emptied
        // target, never compared with what was read: the reader keeps no
        // record of it.
        m_reader = std::make_unique<Gen98CompartmentReader>(*m_ovr, VcetneBarvy1, Gen98Reading::ReadOnly);
        m_started = true;
    }
    return m_reader->next();
}

void KyrSource::withTableReleased(bde::Table TOvr98::*table, const std::function<void()> &work)
{
    if (!m_ovr) {
        work();
        return;
    }
    bde::Table &held = (*m_ovr).*table;
    m_ovr->withFacadeTablesClosed(held, [&] {
        const bool wasOpen = held.active();
        held.close();
        try {
            work();
        } catch (...) {
            if (wasOpen)
                held.open();
            throw;
        }
        if (wasOpen)
            held.open();
    });
}

void KyrSource::close()
{
    m_reader.reset();
    m_ovr.reset();
    m_vcl.reset();
    m_started = false;
}

std::unique_ptr<TOvr98> KyrSource::releaseOvr()
{
    m_reader.reset();
    return std::move(m_ovr);
}

// ------------------------------------------------------------------ target

KyrTarget::KyrTarget() = default;

KyrTarget::~KyrTarget()
{
    abandon();
}

bool KyrTarget::prepare(TTypDatLHP kind, const QString &named, const QString &sourcePath,
                        const QString &programFolder)
{
    m_kind = kind;
    m_named = clean(named);
    const QString dataFolder = namedFolder();
    m_liteFile = lite() ? QFileInfo(m_named).fileName() : QString();
    m_namedPhs = AdresarPHSVedle(dataFolder);
    QString failure;
    try {
        if (m_named == clean(sourcePath)) {
            // One folder (one database): the data go into a new numbered
            // folder beside it. A Paradox one is made from the empty-source
            // templates; an SQLite one is a copy of the data folder with its
            // database, whose data tables are emptied below.
            m_numbered = PrvniVolnyCislovanyNazev(dataFolder);
            const bool made = lite() ? copyLiteFolder(dataFolder, m_numbered, m_liteFile)
                                     : QDir().mkpath(m_numbered) && ZalozZdrojParadox(m_numbered);
            if (!made) {
                QDir(m_numbered).removeRecursively();
                m_numbered.clear();
                port::showError(QStringLiteral("Adresář pro převedená data vedle \"") + dataFolder +
                                QStringLiteral("\" nelze založit; přenos neproběhl."));
                return false;
            }
            m_workData = m_numbered;
            m_workPhs = AdresarPHSVedle(m_numbered);
            if (lite()) {
                CestaZdrojeLite() = m_workData + QLatin1Char('/') + m_liteFile;
                m_vcl = std::make_unique<TFOVR98VCL>(CestaZdrojeLite(), liteCodeLists(programFolder));
                // The plan-level database beside the copy is the source's
                // own: whatever the run changes in it stays in one
                // transaction, which commit() ends and abandon() undoes.
                m_vcl->FDConPHS().begin();
                m_planHeld = true;
                m_run = std::make_unique<LiteSaveRun>(*m_vcl);
            } else {
                m_ovr = std::make_unique<TOvr98>(programFolder);
                m_ovr->openSource(m_workData);
            }
        } else {
            if (!stage(failure)) {
                port::showError(QStringLiteral("Cíl přenosu \"") + m_named + QStringLiteral("\": ") + failure);
                return false;
            }
            if (lite()) {
                CestaZdrojeLite() = m_workData + QLatin1Char('/') + m_liteFile;
                m_vcl = std::make_unique<TFOVR98VCL>(CestaZdrojeLite(), liteCodeLists(programFolder));
                m_run = std::make_unique<LiteSaveRun>(*m_vcl);
            } else {
                m_ovr = std::make_unique<TOvr98>(programFolder);
                m_ovr->openSource(m_workData);
                // The copy takes the target's place only when every
                // compartment went in (commit() puts it on the disk first):
                // its saves keep no write journal and force nothing to the
                // disk one by one.
                m_ovr->setWorkingCopy(true);
            }
        }
        // The compartments are only added to the emptied target, each
        // written whole: none is saved again, so the module keeps neither
        // a record of them nor their rows in memory.
        if (m_ovr)
            m_ovr->setForgetWrittenRows(true);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Cíl přenosu \"") + m_named + QStringLiteral("\" nelze otevřít: ") +
                        KyrErrorText(e));
        abandon();
        return false;
    }

    int compartments = 0;
    if (lite())
        compartments = int(m_vcl->compartmentRows().size());
    else {
        m_ovr->TB_ODD.first();
        compartments = m_ovr->TB_ODD.recordCount();
        if (compartments == 1 && m_ovr->TB_ODD.fieldByName(QStringLiteral("ODD")).asInteger() == 0)
            compartments = 0;
    }
    // A numbered copy is the run's own: its rows are the former data, which
    // stay in the source's folder, so it is emptied without a question.
    if (compartments > 0 && !numbered()) {
        const QString text = m_named + QLatin1Char('\n') +
                             QStringLiteral("Data obsahují %1 různých oddělení.").arg(compartments) + QLatin1Char('\n') +
                             QStringLiteral("Vymazat všechna data ze zdroje ?");
        const port::MsgButton answer =
            port::host().askDestructive(text, QStringLiteral("Dotaz na úplné vymazání zdroje"),
                                        int(port::MsgButton::Yes) | int(port::MsgButton::No), port::MsgIcon::Question);
        // Adding the compartments to the rows a target keeps would mix two
        // plans: declining ends the run.
        if (answer != port::MsgButton::Yes) {
            abandon();
            return false;
        }
    }
    try {
        if (lite()) {
            if (!m_vcl->SmazVseVCL(false))
                throw std::runtime_error("tabulky dat nelze vyprázdnit");
        } else
            m_ovr->SmazVse(false);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Cíl přenosu \"") + m_named + QStringLiteral("\" nelze vyprázdnit: ") +
                        KyrErrorText(e));
        abandon();
        return false;
    }
    return true;
}

bool KyrTarget::stage(QString &failure)
{
    const QString dataFolder = namedFolder();
    const QString parent = QFileInfo(dataFolder).absolutePath();
    // A transfer killed between the two exchanges of its swap left the new
    // data beside the old PHS folder: the target's own folders go back
    // before it is copied.
    bde::finishHalfSwaps(dataFolder, m_namedPhs, QStringLiteral(".") + QFileInfo(dataFolder).fileName() +
                                                     QStringLiteral("-prenos-*"));
    QTemporaryDir work(parent + QStringLiteral("/.") + QFileInfo(dataFolder).fileName() +
                       QStringLiteral("-prenos-XXXXXX"));
    if (!work.isValid()) {
        failure = QStringLiteral("v adresáři \"") + parent + QStringLiteral("\" nelze vytvořit pracovní adresář.");
        return false;
    }
    work.setAutoRemove(false);
    m_staging = work.path();
    m_workData = m_staging + QLatin1Char('/') + QFileInfo(dataFolder).fileName();
    m_workPhs = m_staging + QStringLiteral("/PHS");
    if (!KopirujStromAdresare(dataFolder, m_workData) ||
        (QFileInfo(m_namedPhs).isDir() && !KopirujStromAdresare(m_namedPhs, m_workPhs))) {
        failure = QStringLiteral("data nelze zkopírovat do pracovního adresáře; cíl zůstal beze změny.");
        return false;
    }
    return true;
}

bool KyrTarget::write(TOddeleni &odd, QString &failure)
{
    // A working copy's saves make no journal beside the tables, which would
    // find the folder gone: a copy another program removed meanwhile ends
    // the run here, before the next compartment goes nowhere.
    if (m_ovr && m_ovr->workingCopy() && !QFileInfo(m_workData).isDir()) {
        failure = QStringLiteral("pracovní adresář \"") + m_workData + QStringLiteral("\" zmizel; oddělení ") +
                  QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat.");
        return false;
    }
    bool written = false;
    try {
        written = lite() ? UlozOddeleni_DBVCL(odd, *m_vcl, VcetneBarvy1)
                         : UlozOddeleni_DB98(odd, *m_ovr, VcetneBarvy1);
    } catch (const std::exception &e) {
        failure = QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat: ") +
                  KyrErrorText(e);
        return false;
    }
    if (!written) {
        failure = QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat.");
        return false;
    }
    m_written.insert(odd.ODD());
    return true;
}

bool KyrTarget::commit(QString &failure)
{
    if (m_run) {
        try {
            m_run->finish();
        } catch (const std::exception &e) {
            failure = KyrErrorText(e);
            return false;
        }
        m_run.reset();
    }
    if (m_planHeld) {
        try {
            m_vcl->FDConPHS().commit();
        } catch (const std::exception &e) {
            failure = QStringLiteral("tabulky PHS nelze uložit: ") + KyrErrorText(e);
            return false;
        }
        m_planHeld = false;
    }
    m_ovr.reset();
    m_vcl.reset();
    m_committed = true;
    if (numbered()) {
        if (!m_keptPhs.isEmpty())
            QDir(m_keptPhs).removeRecursively();
        m_keptPhs.clear();
        m_keptTables.clear();
        return true; // the back-up step decides what goes where
    }
    // The working copy was written without a journal: it stands on the
    // disk whole before it takes the target's place.
    if (!bde::WriteJournal::putTreeOnDisk(m_workData) || !bde::WriteJournal::putTreeOnDisk(m_workPhs)) {
        failure = QStringLiteral("převedená data nelze uložit na disk; cíl zůstal beze změny.");
        return false;
    }
    // Each copy trades places with the target's folder, so that the target
    // never stands without its data or PHS folder.
    if (!bde::swapStoreIn(m_workData, namedFolder(), m_workPhs, m_namedPhs, m_staging)) {
        failure = QStringLiteral("převedená data nelze přesunout na místo původních; cíl zůstal beze změny.");
        return false;
    }
    QDir(m_staging).removeRecursively();
    m_staging.clear();
    return true;
}

namespace {

// The files of a table in a folder (the table file and its index and blob
// files): every file whose name before the extension is the table's.
QStringList tableFiles(const QString &folder, const QString &table)
{
    QStringList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        if (f.completeBaseName().compare(table, Qt::CaseInsensitive) == 0)
            files << f.fileName();
    return files;
}

} // namespace

QString KyrTarget::namedFolder() const
{
    return lite() ? QFileInfo(m_named).absolutePath() : m_named;
}

bool KyrTarget::keepSharedPhsTables(const QStringList &tables, QString &failure)
{
    if (!numbered() || lite())
        return true;
    // The kept files lie beside the PHS folder, not in the numbered folder:
    // whatever happens to the numbered folder, they can be put back.
    if (m_keptPhs.isEmpty()) {
        QTemporaryDir kept(QFileInfo(m_workPhs).absolutePath() + QStringLiteral("/.PHS-puvodni-XXXXXX"));
        if (!kept.isValid()) {
            failure = QStringLiteral("tabulky PHS nelze zazálohovat vedle ") + m_workPhs;
            return false;
        }
        kept.setAutoRemove(false);
        m_keptPhs = kept.path();
    }
    for (const QString &table : tables) {
        for (const QString &file : tableFiles(m_workPhs, table))
            if (!QFile::copy(m_workPhs + QLatin1Char('/') + file, m_keptPhs + QLatin1Char('/') + file)) {
                failure = QStringLiteral("tabulku PHS ") + file + QStringLiteral(" nelze zazálohovat");
                return false;
            }
        m_keptTables << table;
    }
    return true;
}

// Puts the kept tables' files back over what the run wrote: the table's
// present files go first, then the kept ones are moved in (one folder
// beside the other, so each move is a rename within the file system).
void KyrTarget::restoreSharedPhsTables()
{
    for (const QString &table : std::as_const(m_keptTables)) {
        for (const QString &file : tableFiles(m_workPhs, table))
            QFile::remove(m_workPhs + QLatin1Char('/') + file);
        for (const QString &file : tableFiles(m_keptPhs, table))
            if (!QFile::rename(m_keptPhs + QLatin1Char('/') + file, m_workPhs + QLatin1Char('/') + file))
                QFile::copy(m_keptPhs + QLatin1Char('/') + file, m_workPhs + QLatin1Char('/') + file);
    }
    m_keptTables.clear();
}

void KyrTarget::abandon()
{
    if (m_planHeld) {
        try {
            m_vcl->FDConPHS().rollback();
        } catch (const std::exception &) {
            // Closing the connection below undoes the transaction as well.
        }
        m_planHeld = false;
    }
    m_run.reset();
    m_ovr.reset();
    m_vcl.reset();
    if (!m_committed)
        restoreSharedPhsTables();
    if (!m_keptPhs.isEmpty())
        QDir(m_keptPhs).removeRecursively();
    m_keptPhs.clear();
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    m_staging.clear();
    if (!m_numbered.isEmpty() && !m_committed)
        QDir(m_numbered).removeRecursively();
}

} // namespace pluvo
