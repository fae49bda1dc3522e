#include "xml/import/ImportTarget.h"

#include "forest/model/corrections/Barvy.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LitePlanLists.h"
#include "forest/stores/sqlite/LiteRowBatch.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/port/bde/paradox/FolderMoves.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pluvo {

namespace {

// The program-wide switches the import sets; put back when it ends.
struct SavedSwitches {
    TTypDatLHP kind = GlobalTypDatLHP();
    QString litePath = CestaZdrojeLite();
    bool unknownColourAsZero = NeznamaBarvaJakoNula;
    bool withoutBark = BezKury;
};

std::unique_ptr<SavedSwitches> &savedSwitches()
{
    static std::unique_ptr<SavedSwitches> saved;
    return saved;
}

} // namespace

// The writer thread of an import into SQLite: the module's connection is
// handed to it whole, with the batch transaction open, and it inserts the
// compartments handed to it in their order until it is stopped; the
// connection is the module's again when it has ended. At most kDepth
// compartments wait for it; the reading waits while that many do. A
// failure ends its writing: what waits is dropped.
class PlanImportTarget::RowWriter {
public:
    // What failed in the thread: the compartment and SQLite's reason.
    struct Failure {
        bool failed = false;
        int odd = 0;
        QString error;
    };

    RowWriter(TFOVR98VCL &module, TVcetneBarev barvy) : m_writer(module, barvy)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~RowWriter() { stop(); }
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    QString path() const { return m_writer.path(); }

    // A batch to fill: one the thread has written (its memory reused), or
    // a new one.
    std::unique_ptr<lite::RowBatch> spare()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return std::make_unique<lite::RowBatch>();
        std::unique_ptr<lite::RowBatch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    // Hands the batch to the thread, waiting while kDepth wait. False
    // (the batch dropped) when the thread failed.
    bool push(std::unique_ptr<lite::RowBatch> batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kDepth || m_failure.failed; });
        if (m_failure.failed)
            return false;
        m_queue.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }

    // Waits for what was handed over to be written (or for the failure)
    // and ends the thread.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // The thread's failure; after stop() or a refused push.
    Failure failure()
    {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    static constexpr std::size_t kDepth = 4;

    void run()
    {
        for (;;) {
            std::unique_ptr<lite::RowBatch> batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
                if (m_queue.empty())
                    break;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
                // The reading may go on: a place in the queue is free.
                m_changed.notify_all();
            }
            try {
                m_writer.write(*batch);
            } catch (const std::exception &e) {
                m_writer.close();
                std::lock_guard lock(m_mutex);
                m_failure = {true, batch->odd, QString::fromUtf8(e.what())};
                m_queue.clear();
                m_changed.notify_all();
                return;
            }
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(batch));
        }
    }

    lite::RowBatchWriter m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<lite::RowBatch>> m_queue, m_spare;
    bool m_stopping = false;
    Failure m_failure;
    // Started last: everything above is made before the thread runs.
    std::thread m_thread;
};

PlanImportTarget::~PlanImportTarget()
{
    closeModules();
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    if (m_lockFd >= 0) {
        // Removed while still held: an import that opened the file in the
        // meantime finds it no longer at its path and opens it anew.
        ::unlink(QFile::encodeName(m_lockFile).constData());
        ::close(m_lockFd);
    }
    if (auto &saved = savedSwitches()) {
        SetGlobalTypDatLHP(saved->kind);
        CestaZdrojeLite() = saved->litePath;
        NeznamaBarvaJakoNula = saved->unknownColourAsZero;
        BezKury = saved->withoutBark;
        saved.reset();
    }
}

void PlanImportTarget::closeModules()
{
    // A batch still open is rolled back as its connection closes.
    m_writer.reset();
    m_batchOpen = false;
    m_ovr.reset();
    m_vcl.reset();
}

void PlanImportTarget::beginBatch()
{
    if (m_batchOpen || !lite() || !m_vcl)
        return;
    try {
        m_vcl->FDConLHP().execute(QStringLiteral("BEGIN IMMEDIATE"));
        m_batchOpen = true;
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("zápis do pracovní kopie nelze zahájit: ") + QString::fromUtf8(e.what()));
    }
}

void PlanImportTarget::commitBatch()
{
    stopWriter();
    if (!m_batchOpen)
        return;
    m_batchOpen = false;
    try {
        m_vcl->FDConLHP().execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("oddělení nelze zapsat: ") + QString::fromUtf8(e.what()));
    }
}

void PlanImportTarget::stopWriter()
{
    if (!m_writer)
        return;
    m_writer->stop();
    takeWriterFailure();
    m_writer.reset();
    if (failed())
        return;
    // The module numbers on and walks its compartments as after saves of
    // its own.
    try {
        lite::keepNextIds(*m_vcl, m_nextIds);
        m_vcl->obnovRadkyOddeleni();
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("oddělení nelze zapsat: ") + QString::fromUtf8(e.what()));
    }
}

void PlanImportTarget::takeWriterFailure()
{
    // Told once: a refused hand-over tells it, the writer's stop finds it
    // again.
    const RowWriter::Failure f = m_writer->failure();
    if (!f.failed || m_writerFailed)
        return;
    m_writerFailed = true;
    // As a failed save of the compartment says it.
    port::showMessage(QStringLiteral("Oddělení ") + QString::number(f.odd) + QStringLiteral(" nebylo uloženo do ") +
                      m_writer->path() + QStringLiteral(": ") + f.error);
    markFailed(QStringLiteral("oddělení ") + QString::number(f.odd) + QStringLiteral(" nelze zapsat: ") + f.error);
}

std::unique_ptr<PlanImportTarget> PlanImportTarget::prepare(TLesniCelek &unit, const QString &folder)
{
    unit.NajdiTypDatLHP(false, folder, false, false, true, false);
    const TTypDatLHP kind = unit.GetTypDatLHP();
    if (kind == NeniLHP)
        return nullptr;
    if (kind != qob98 && kind != DBlite) {
        port::showError(QStringLiteral("Do dat typu ") + unit.TypDatLHP_nazev() + QStringLiteral(" v adresáři \"") +
                        folder + QStringLiteral("\" import souboru XML zapisovat neumí."));
        return nullptr;
    }
    std::unique_ptr<PlanImportTarget> target(new PlanImportTarget);
    target->m_kind = kind;
    target->m_target = QDir::cleanPath(QFileInfo(unit.FAdresarObecnychDatLHP).absoluteFilePath());
    target->m_targetPhs = AdresarPHSVedle(target->m_target);
    target->m_liteFile = unit.FjmenoLite;
    if (!savedSwitches())
        savedSwitches() = std::make_unique<SavedSwitches>();
    if (!target->stage(unit))
        return nullptr;
    // The import fills the unit from scratch: a compartment a unit a script
    // opened holds would otherwise be written beside the file's ones.
    unit.LHC()->OddeleniMN()->FreeAll();
    unit.VcetneBarev = target->colourMode();
    BezKury = true;
    return target;
}

bool PlanImportTarget::lockAndClearLeftovers(const QString &parent)
{
    const QString name = QFileInfo(m_target).fileName();
    const QString lockFile = parent + QStringLiteral("/.") + name + QStringLiteral("-import.lock");
    const QByteArray path = QFile::encodeName(lockFile);
    // The lock is the open file's: a killed import leaves the file, never
    // the lock. The file found at the path after locking must be the one
    // locked, else it was removed by the import that held it and is taken
    // again.
    for (int attempt = 0; attempt < 8 && m_lockFd < 0; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            port::showError(QStringLiteral("Import XML: do zdroje \"") + m_target +
                            QStringLiteral("\" právě zapisuje jiný import; zdroj zůstal beze změny."));
            return false;
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            m_lockFd = fd;
            m_lockFile = lockFile;
        } else {
            ::close(fd);
        }
    }
    if (m_lockFd < 0) {
        port::showError(QStringLiteral("Import XML: v adresáři \"") + parent +
                        QStringLiteral("\" nelze založit zámek importu; zdroj zůstal beze změny."));
        return false;
    }
    // Nobody else imports into this store: a working folder beside it is
    // what a killed import left. One killed between the two exchanges of
    // its swap holds the store's own data folder: it goes back first.
    bde::finishHalfSwaps(m_target, m_targetPhs, QStringLiteral(".") + name + QStringLiteral("-import-*"));
    const QStringList leftovers = QDir(parent).entryList(
        {QStringLiteral(".") + name + QStringLiteral("-import-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &leftover : leftovers)
        QDir(parent + QLatin1Char('/') + leftover).removeRecursively();
    return true;
}

bool PlanImportTarget::stage(TLesniCelek &unit)
{
    const QString parent = QFileInfo(m_target).absolutePath();
    if (!lockAndClearLeftovers(parent))
        return false;
    QTemporaryDir work(parent + QStringLiteral("/.") + QFileInfo(m_target).fileName() + QStringLiteral("-import-XXXXXX"));
    if (!work.isValid()) {
        port::showError(QStringLiteral("Import XML: v adresáři \"") + parent +
                        QStringLiteral("\" nelze vytvořit pracovní adresář."));
        return false;
    }
    work.setAutoRemove(false);
    m_staging = work.path();
    m_stagedData = m_staging + QLatin1Char('/') + QFileInfo(m_target).fileName();
    m_stagedPhs = m_staging + QStringLiteral("/PHS");
    if (!KopirujStromAdresare(m_target, m_stagedData) ||
        (QFileInfo(m_targetPhs).isDir() && !KopirujStromAdresare(m_targetPhs, m_stagedPhs))) {
        port::showError(QStringLiteral("Import XML: data z \"") + m_target +
                        QStringLiteral("\" nelze zkopírovat do pracovního adresáře; zdroj zůstal beze změny."));
        return false;
    }
    int compartments = 0;
    try {
        SetGlobalTypDatLHP(m_kind);
        if (lite()) {
            CestaZdrojeLite() = m_stagedData + QLatin1Char('/') + m_liteFile;
            NeznamaBarvaJakoNula = true;
            m_vcl = std::make_unique<TFOVR98VCL>(CestaZdrojeLite(),
                                                 unit.ProgramovyAdresar() + QStringLiteral("/CiselLITE/ciselniky.s3db"));
            compartments = int(m_vcl->compartmentRows().size());
        } else {
            m_ovr = std::make_unique<TOvr98>(unit.ProgramovyAdresar());
            m_ovr->openSource(m_stagedData);
            // The copy is put on the disk once, before the swap.
            m_ovr->setWorkingCopy(true);
            // A text wider than its column fails the import by name.
            m_ovr->setRefuseCutTexts(true);
            // The import only adds compartments to the emptied copy: what
            // it wrote need not stay in memory.
            m_ovr->setForgetWrittenRows(true);
            m_ovr->TB_ODD.first();
            compartments = m_ovr->TB_ODD.recordCount();
            if (compartments == 1 && m_ovr->TB_ODD.fieldByName(QStringLiteral("ODD")).asInteger() == 0)
                compartments = 0;
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Import XML: zdroj \"") + m_target + QStringLiteral("\" nelze otevřít: ") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    m_compartmentsBefore = compartments;
    if (compartments > 0) {
        const QString text = m_target + QLatin1Char('\n') +
                             QStringLiteral("Data obsahují %1 různých oddělení.").arg(compartments) + QLatin1Char('\n') +
                             QStringLiteral("Vymazat všechna data ze zdroje ?");
        const QString caption = QStringLiteral("Dotaz na úplné vymazání zdroje");
        // Emptying the store is a destructive question: without a person
        // (a run without a desktop) it is answered "Ne".
        const port::MsgButton answer =
            port::host().askDestructive(text, caption, int(port::MsgButton::Yes) | int(port::MsgButton::No));
        if (answer != port::MsgButton::Yes)
            return false;
    }
    try {
        if (lite()) {
            if (!m_vcl->SmazVseVCL(false))
                throw std::runtime_error("tabulky dat nelze vyprázdnit");
            NactiCiselPluvo_DBVCL(*unit.CiselPluvo(), *m_vcl);
        } else {
            m_ovr->SmazVse(false);
            // The reading adds the organisation levels and the thinning
            // rules to what the lists hold; a unit a script opened holds
            // them already, and each row twice could not be written back.
            TCiselPluvo &pluvo = *unit.CiselPluvo();
            const std::initializer_list<TEntity *> appended = {pluvo.OrgUr1MN(), pluvo.OrgUr2MN(), pluvo.OrgUr3MN(),
                                                               pluvo.ProbirkaPhsMN()};
            for (TEntity *list : appended)
                if (list)
                    list->FreeAll();
            NactiCiselPluvo_DB98(pluvo, *m_ovr);
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Import XML: pracovní kopii zdroje \"") + m_target +
                        QStringLiteral("\" nelze vyprázdnit: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void PlanImportTarget::markFailed(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
}

void PlanImportTarget::saveHeader(TLesniCelek &unit)
{
    commitBatch();
    if (failed())
        return;
    try {
        if (lite())
            UlozLHC_DBVCL(*unit.LHC(), *m_vcl);
        else
            UlozLHC_DB98(unit.LHC(), m_ovr.get());
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("hlavičku celku nelze zapsat: ") + QString::fromUtf8(e.what()));
    }
}

void PlanImportTarget::saveCompartment(TOddeleni &odd)
{
    if (failed() || !lite() || !m_vcl)
        return writeCompartment(odd);
    if (!m_writer) {
        beginBatch();
        if (failed())
            return;
        try {
            lite::readLastIds(*m_vcl, m_nextIds);
            m_writer = std::make_unique<RowWriter>(*m_vcl, colourMode());
        } catch (const std::exception &e) {
            markFailed(QStringLiteral("zápis do pracovní kopie nelze zahájit: ") + QString::fromUtf8(e.what()));
            return;
        }
    }
    // From here until the writer stops, the module's connection is the
    // writer thread's: the rendering reads nothing from the store.
    DoplnBarvy(odd);
    std::unique_ptr<lite::RowBatch> batch = m_writer->spare();
    try {
        lite::renderCompartment(odd, *m_vcl, colourMode(), m_nextIds, *batch);
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat: ") +
                   QString::fromUtf8(e.what()));
        return;
    }
    if (!m_writer->push(std::move(batch)))
        takeWriterFailure();
}

void PlanImportTarget::writeCompartment(TOddeleni &odd)
{
    if (failed())
        return;
    beginBatch();
    if (failed())
        return;
    DoplnBarvy(odd);
    bool written = false;
    try {
        written = lite() ? UlozOddeleni_DBVCL(odd, *m_vcl, colourMode()) : UlozOddeleni_DB98(odd, *m_ovr, colourMode());
    } catch (const std::exception &e) {
        markFailed(QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat: ") +
                   QString::fromUtf8(e.what()));
        return;
    }
    if (!written)
        markFailed(QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nelze zapsat."));
}

bool PlanImportTarget::finish(TLesniCelek &unit, TOddeleni *held)
{
    // The compartment held is the unit's after the import: saved here, its
    // elements keep the rows they were written to, as after any save.
    stopWriter();
    if (held && !held->JeZastupny())
        writeCompartment(*held);
    saveHeader(unit);
    if (!failed()) {
        try {
            TCiselPluvo &pluvo = *unit.CiselPluvo();
            if (lite())
                UlozCiselPluvo_DBVCL(pluvo, *m_vcl);
            else {
                // The program's list of cadastral areas is installation
                // data: without it the plan keeps the areas it had.
                try {
                    NactiKatastryZKatasCel(pluvo, *m_ovr);
                } catch (const std::exception &e) {
                    m_warnings << QStringLiteral("seznam katastrálních území nelze načíst: ") +
                                      QString::fromUtf8(e.what());
                }
                UlozCiselPluvo_DB98(pluvo, *m_ovr);
            }
        } catch (const std::exception &e) {
            markFailed(QStringLiteral("číselníky plánu nelze zapsat: ") + QString::fromUtf8(e.what()));
        }
    }
    closeModules();
    if (!failed() && !(bde::WriteJournal::putTreeOnDisk(m_stagedData) && bde::WriteJournal::putTreeOnDisk(m_stagedPhs)))
        markFailed(QStringLiteral("pracovní kopii zdroje nelze uložit na disk."));
    if (failed() || !swapIn()) {
        port::showError(QStringLiteral("Import XML do \"") + m_target +
                        QStringLiteral("\" se nepodařil, zdroj zůstal beze změny: ") + m_failure);
        return false;
    }
    return true;
}

bool PlanImportTarget::swapIn()
{
    // Each copy trades places with its folder where the file system can, so
    // that a program killed meanwhile leaves the folder in its place, old or
    // new; elsewhere the original goes aside first. Any refusal puts back
    // what was swapped so far.
    if (!bde::swapStoreIn(m_stagedData, m_target, m_stagedPhs, m_targetPhs, m_staging)) {
        markFailed(QStringLiteral("nová data nelze přesunout na místo původních."));
        return false;
    }
    return true;
}

} // namespace pluvo
