/*
 * Reads and writes sets in files of their own and keeps the write lock beside them. Reading sweeps
 * leftovers, chooses between the file and its companion, loads the tree and unwraps its root; both
 * save functions run through writeWithBackups, which builds a temporary file under a shared folder
 * lock and then shifts names by renaming. The TLesniMnozina methods tie a set's read-only mark to
 * the computer named in the lock file. The lock's path comes from the set's address, so the
 * address has to be set before the mark is changed. Loading and saving report failures by message
 * and answer null or false, while writing the lock throws.
 */
#include "forest/model/sets/SouboryMnozin.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pluvo {

namespace {

// Section and key of the lock file; KdoPraveUziva and NastavKdoPraveUziva must use the same pair,
// or a lock that was written would read as nobody's.
const QString kSdileni = QStringLiteral("Sdileni");
const QString kPraveUziva = QStringLiteral("Prave_uziva");

// The position of the extension's full stop in the file-name part of a
// path; -1 when the name has none.
qsizetype extensionDot(const QString &path)
{
    // A full stop in a folder name must not count as an extension: in "a.b/Rozh" the last dot is
    // at 1 and the separator at 3, so the answer is -1. Both kinds of slash are looked for,
    // because the path may not have gone through DiskPath yet.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With neither dot nor separator both positions are -1, and the comparison still gives -1.
    return dot > separator ? dot : -1;
}

// For "Rozh.zuk" the dot is at 4, so the text "2" gives "Rozh" + "2" + ".zuk". A name without an
// extension gets the text at its end.
QString insertBeforeExtension(const QString &path, const QString &text)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path + text : path.left(dot) + text + path.mid(dot);
}

// Case is ignored because JmenoTohotoPocitace answers in upper case, while the lock file may hold
// the name in another form.
bool isSameComputer(const QString &holder)
{
    return holder.compare(JmenoTohotoPocitace(), Qt::CaseInsensitive) == 0;
}

bool isNobody(const QString &holder)
{
    return holder.compare(kNikdo, Qt::CaseInsensitive) == 0;
}

// A lock on a folder (flock on the folder itself). Saves of set files hold it
// shared while their temporary files exist; a sweep of leftovers takes it
// exclusively and without waiting, so that it never removes the temporary
// file of a save running now, in this program or another.
class FolderLock {
public:
    // Opens the folder and then locks it. The constructor does not throw: if either step fails,
    // fd_ is -1 and error_ keeps the reason, so whoever needs the lock has to ask held() or
    // busy(). A shared lock waits for an exclusive holder to finish.
    FolderLock(const QString &folder, bool exclusive)
    {
        // The lock belongs to the open descriptor, so a program started meanwhile would keep it
        // alive if it inherited the descriptor; O_CLOEXEC prevents that.
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        int rc;
        // A signal can interrupt the wait; the call is then repeated instead of being taken for a
        // failure.
        do
            rc = ::flock(fd_, exclusive ? LOCK_EX | LOCK_NB : LOCK_SH);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // Saved before close, which may change errno.
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        // Closing the descriptor also releases the lock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool held() const { return fd_ >= 0; }
    // Another holder has it (only for an exclusive lock, which never waits).
    bool busy() const { return error_ == EWOULDBLOCK; }

private:
    int fd_ = -1;
    // The errno of the step that failed; 0 while the lock is held.
    int error_ = 0;
};

// Where a file system has no folder locks, a leftover untouched this long
// is surely no running save's.
constexpr qint64 kStaleSeconds = 3600;

// Replaces the target by the finished file in one step.
bool replaceFile(const QString &from, const QString &to)
{
    // Both names have to lie on one file system, since rename cannot move between two. The calls
    // here keep to a single folder, and an existing target is overwritten.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The common body of both save functions. step is set ahead of each stage, so the message in the
// handler carries the number of the stage in which the exception arose.
bool writeWithBackups(TElement *element, const QString &pathText, int backups, bool withSentinel)
{
    QString step = QStringLiteral("1");
    const QString path = DiskPath(pathText);
    try {
        ProcessPendingMessages();
        if (!element)
            throw EPluvoError(QStringLiteral("Není co uložit."));
        const QFileInfo target(path);
        // The folder has to exist before it can be locked and before a temporary file can be made
        // in it.
        if (!QDir().mkpath(target.absolutePath()))
            throw EPluvoError(QStringLiteral("Složku nelze vytvořit."));
        // Held until the temporary file is gone or has become the target.
        const FolderLock saving(target.absolutePath(), false);
        step = QStringLiteral("2");
        // The new file is written completely beside the target first.
        QTemporaryFile fresh(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                             QStringLiteral(".XXXXXX"));
        if (!fresh.open())
            throw EPluvoError(QStringLiteral("Dočasný soubor nelze vytvořit."));
        // Closed but still on disk: the saver is given the file by name. Until auto-removal is
        // switched off at the end, leaving this block by an exception deletes it.
        fresh.close();
        step = QStringLiteral("3");
        TSave saver(fresh.fileName());
        step = QStringLiteral("4");
        saver.SetInput(element);
        // The saver's switch has the opposite sense, hence the negation.
        saver.SetNoGandalf(!withSentinel);
        step = QStringLiteral("5");
        ProcessPendingMessages();
        step = QStringLiteral("6");
        saver.DoIt();
        step = QStringLiteral("7");
        ProcessPendingMessages();
        step = QStringLiteral("8");
        // The new file gets the permissions of the one it replaces (a new
        // one those of any file the user makes).
        QFile::setPermissions(fresh.fileName(), QFile::exists(path)
                                                    ? QFile::permissions(path)
                                                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Only a complete new file moves the backups on: k-1 becomes k, the
        // file itself becomes 1.
        for (int k = backups - 1; k >= 0; --k) {
            // The numbers run downwards so that each name is free before it is needed. With
            // backups = 3, Rozh2.zuk becomes Rozh3.zuk, Rozh1.zuk becomes Rozh2.zuk, and Rozh.zuk
            // becomes Rozh1.zuk; the former Rozh3.zuk is deleted. With backups = 0 the loop does
            // not run and the file is replaced directly.
            const QString source = k > 0 ? CestaZalohy(path, k) : path;
            const QString backup = CestaZalohy(path, k + 1);
            if (QFile::exists(backup))
                QFile::remove(backup);
            // A source that does not exist is passed over, so a first save or a gap in the numbers
            // does not stop the rotation.
            if (QFile::exists(source) && !replaceFile(source, backup))
                throw EPluvoError(QStringLiteral("Zálohu nelze vytvořit: ") + backup);
        }
        if (!replaceFile(fresh.fileName(), path))
            throw EPluvoError(QStringLiteral("Soubor nelze nahradit."));
        // The file now lives under the target's name, so nothing is left under the temporary name
        // to delete.
        fresh.setAutoRemove(false);
    } catch (const std::exception &e) {
        ProcessPendingMessages();
        port::showError(QStringLiteral("Chyba při ukládání do bloku \"") + pathText +
                        QStringLiteral("\"  č.") + step + QStringLiteral("\n") + ExceptionText(e));
        return false;
    }
    ProcessPendingMessages();
    return true;
}

} // namespace

QString CestaSouputnika(const QString &path)
{
    return insertBeforeExtension(path, QStringLiteral("nn"));
}

QString CestaZalohy(const QString &path, int number)
{
    return insertBeforeExtension(path, QString::number(number));
}

// The extension is replaced rather than kept, so set files that differ only in their extension
// share one lock file.
QString CestaZamku(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    return (dot < 0 ? path : path.left(dot)) + QStringLiteral(".UZI");
}

QString JmenoTohotoPocitace()
{
    // Asked of the system once and kept while the program runs; upper case fixes the form written
    // into the lock.
    static const QString name = QSysInfo::machineHostName().toUpper();
    return name;
}

int SmazOpusteneDocasneSoubory(const QString &setPath)
{
    const QFileInfo target(DiskPath(setPath));
    const QDir folder = target.absoluteDir();
    // A path without a file name would give a pattern tied to no set file.
    if (target.fileName().isEmpty() || !folder.exists())
        return 0;
    // The names a save gives its temporary files: the set file's name and
    // six characters, and the same once more for the model file writer's.
    const QRegularExpression temporary(
        QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
            QStringLiteral(R"(\.[A-Za-z0-9]{6}(\.[A-Za-z0-9]{6})?$)"),
        QRegularExpression::CaseInsensitiveOption);
    QFileInfoList leftovers;
    // For Rozh.zuk this picks names such as Rozh.zuk.aB3dE9 and Rozh.zuk.aB3dE9.x7Yz01. The backup
    // Rozh1.zuk does not match, because the whole file name must come first.
    for (const QFileInfo &f : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (temporary.match(f.fileName()).hasMatch())
            leftovers.append(f);
    // The lock is tried after the listing, so a folder without leftovers is never locked.
    if (leftovers.isEmpty())
        return 0;
    const FolderLock sweeping(folder.absolutePath(), true);
    if (sweeping.busy())
        return 0; // a save runs now; the next opening sweeps
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    for (const QFileInfo &f : leftovers) {
        // With the lock held no save is running in the folder and age does not matter. Without it,
        // a file changed 3599 seconds ago stays and one of 3600 seconds goes.
        if (!sweeping.held() && f.lastModified().secsTo(now) < kStaleSeconds)
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

// The caller owns the returned element. Null stands for every failure, and also for a wrapping
// container that is empty.
TElement *NactiElementZeSouboru(const QString &pathText, bool report)
{
    SmazOpusteneDocasneSoubory(pathText);
    QString path = DiskPath(pathText);
    QString shown = pathText;
    const QString companion = DiskPath(CestaSouputnika(pathText));
    if (QFile::exists(companion)) {
        const QFileInfo own(path);
        // The companion wins when the set file is missing or older. With equal times the set file
        // wins and the companion is deleted as outdated. shown changes together with path, so that
        // messages name the file that is really read.
        if (!own.exists() || own.lastModified() < QFileInfo(companion).lastModified()) {
            path = companion;
            shown = CestaSouputnika(pathText);
        } else {
            QFile::remove(companion);
        }
    }
    if (!QFile::exists(path)) {
        // The report flag silences this one message; a file that exists but cannot be used is
        // reported either way.
        if (report)
            port::showMessage(QStringLiteral("Soubor \"") + shown + QStringLiteral("\" neexistuje."));
        return nullptr;
    }
    // Records of a damaged file that belong to no tree are freed by the
    // loader; what it answers is ours.
    TElement *root = nullptr;
    // An exception from the loader is treated like a file without a root and leads to the same
    // message below.
    try {
        TLoad loader(path);
        loader.SetFreesUnheld(true);
        loader.DoIt();
        root = loader.Output();
    } catch (...) {
        root = nullptr;
    }
    auto *container = dynamic_cast<TOwnerEntity *>(root);
    if (!container) {
        port::showMessage(QStringLiteral("Soubor \"") + shown +
                          (root ? QStringLiteral("\" neobsahuje TOwnerEntity.")
                                : QStringLiteral("\" nejde načíst jako Zuk.")));
        // A root of another type is freed here, as the caller receives nothing; deleting null does
        // nothing.
        delete root;
        return nullptr;
    }
    // A root of any other name is itself the content.
    if (container->GetName() != QStringLiteral("BaUKL"))
        return container;
    // The wrapping container goes; its first child is the content.
    TElement *content = container->GetCount() > 0 ? container->Get(0) : nullptr;
    // The owners are visited from the last to the first, because a removal shortens their list.
    if (content) {
        // Taken out of every holder, so that freeing what was read around it
        // cannot free it too.
        for (int i = content->GetOwnersCount() - 1; i >= 0; --i)
            if (auto *holder = dynamic_cast<TEntity *>(content->GetOwnerEntity(i)))
                holder->RemoveElement(content);
    }
    delete container;
    return content;
}

bool UlozDoSouboruSeZalohami(TElement *element, const QString &path, int backups)
{
    return writeWithBackups(element, path, backups, true);
}

bool UlozDoSouboruSeZalohamiBezGandalfa(TElement *element, const QString &path, int backups)
{
    return writeWithBackups(element, path, backups, false);
}

QString KdoPraveUziva(const QString &setPath)
{
    const QString holder = ReadProfileString(CestaZamku(setPath), kSdileni, kPraveUziva, kNikdo);
    // An empty entry counts as nobody too, so callers need to test for one value.
    return holder.isEmpty() ? kNikdo : holder;
}

void NastavKdoPraveUziva(const QString &setPath, const QString &computer)
{
    // Throwing here lets callers write the lock first and change their own state afterwards: if
    // the lock fails, the state stays as it was.
    if (!WriteProfileString(CestaZamku(setPath), kSdileni, kPraveUziva, computer))
        throw EPluvoError(QStringLiteral("Zámek souboru nelze zapsat: ") + CestaZamku(setPath));
}

// ------------------------------------------------------------ sets in their files

TLesniMnozina *TLesniMnozina::OtevriLesniMnozinuZeSouboru(const QString &path)
{
    TElement *read = NactiElementZeSouboru(path, true);
    auto *set = dynamic_cast<TLesniMnozina *>(read);
    if (!set) {
        // What was read is no set and would be lost; it is freed unless something still holds it.
        if (read && read->NoOwners())
            delete read;
        return nullptr;
    }
    // The address comes first, since SetPouzeCteni finds the lock file through it.
    set->SetAdresaZuku(path);
    // Writing is requested when the lock already names this computer; a lock that names nobody
    // opens the set read-only.
    set->SetPouzeCteni(!isSameComputer(KdoPraveUziva(path)));
    return set;
}

void TLesniMnozina::OdhlasSeZeZapisu()
{
    // A read-only set holds no lock to give back, and one that does not check sharing leaves the
    // lock file alone.
    if (m_pouzeCteni || !m_kontrolovatSdileni)
        return;
    const QString holder = KdoPraveUziva(m_adresaZuku);
    // A lock that another computer has taken over in the meantime keeps its name.
    if (isNobody(holder) || isSameComputer(holder))
        NastavKdoPraveUziva(m_adresaZuku, kNikdo);
}

namespace {

// The question asked before overriding another computer's lock.
bool askToOverride(const QString &path, const QString &holder)
{
    const QString text =
        QStringLiteral("Soubor \"") + path + QStringLiteral("\"\n") + QStringLiteral("je uživatelem \"") +
        holder + QStringLiteral("\" již otevřen pro zápis.\n") +
        QStringLiteral("Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?");
    // Closing the question in any way other than Yes leaves the other computer's lock standing.
    return port::host().ask(text, QString(), int(port::MsgButton::Yes) | int(port::MsgButton::No)) ==
           port::MsgButton::Yes;
}

} // namespace

// Changes the mark together with the lock file. When writing is asked for, the mark changes after
// the lock is written, so an exception leaves the mark as it was. Exceptions end here in three
// messages, the first with the number of the last step reached; callers learn the result from the
// mark.
void TLesniMnozina::SetPouzeCteni(bool readOnly)
{
    QString step = QStringLiteral("0");
    try {
        ProcessPendingMessages();
        if (readOnly) {
            step = QStringLiteral("1");
            // Has to run before the mark is set: OdhlasSeZeZapisu returns at once for a set that
            // is already read-only, and the lock would stay.
            OdhlasSeZeZapisu();
            step = QStringLiteral("2");
            m_pouzeCteni = true;
            step = QStringLiteral("3");
            return;
        }
        step = QStringLiteral("4");
        // Without sharing checks the mark changes and the lock file is neither read nor written.
        if (!m_kontrolovatSdileni) {
            step = QStringLiteral("27");
            m_pouzeCteni = false;
            step = QStringLiteral("28");
            return;
        }
        step = QStringLiteral("5a");
        ProcessPendingMessages();
        step = QStringLiteral("5");
        const QString holder = KdoPraveUziva(m_adresaZuku);
        step = QStringLiteral("6");
        ProcessPendingMessages();
        step = QStringLiteral("7");
        // A free lock and one already held by this computer are treated alike: the name is written
        // again and no question is asked.
        if (isNobody(holder) || isSameComputer(holder)) {
            step = QStringLiteral("8");
            NastavKdoPraveUziva(m_adresaZuku, JmenoTohotoPocitace());
            step = QStringLiteral("9");
            ProcessPendingMessages();
            step = QStringLiteral("10");
            m_pouzeCteni = false;
            step = QStringLiteral("11");
            return;
        }
        step = QStringLiteral("12");
        const bool yes = askToOverride(m_adresaZuku, holder);
        step = QStringLiteral("20");
        if (yes) {
            step = QStringLiteral("21");
            NastavKdoPraveUziva(m_adresaZuku, JmenoTohotoPocitace());
            step = QStringLiteral("22");
            m_pouzeCteni = false;
        } else {
            step = QStringLiteral("25");
            // Refusing the override makes the set read-only, whatever it was before.
            m_pouzeCteni = true;
        }
        step = QStringLiteral("26");
    } catch (...) {
        port::showMessage(QStringLiteral(" chyba v TLesniMnozina.SetPouzeCteni chy=") + step);
        port::showMessage(QStringLiteral("AO=") + m_adresaZuku);
        port::showMessage(QStringLiteral("historie=") + m_historie);
    }
}

bool TLesniMnozina::UlozDoZukuPodleAdresy(int backups)
{
    // A read-only set is not saved, and no message is shown.
    if (m_pouzeCteni)
        return false;
    if (!m_kontrolovatSdileni)
        return UlozDoSouboruSeZalohami(this, m_adresaZuku, backups);
    try {
        const QString holder = KdoPraveUziva(m_adresaZuku);
        if (isNobody(holder) || isSameComputer(holder)) {
            // A free lock is taken before the file is written, so that another computer opening
            // the set during the save finds it in use.
            NastavKdoPraveUziva(m_adresaZuku, JmenoTohotoPocitace());
            return UlozDoSouboruSeZalohami(this, m_adresaZuku, backups);
        }
        if (!askToOverride(m_adresaZuku, holder))
            return false;
        // When overriding, the order is reversed: the lock changes hands after a successful save,
        // so a failed one leaves the other computer's name in place.
        if (!UlozDoSouboruSeZalohami(this, m_adresaZuku, backups))
            return false;
        NastavKdoPraveUziva(m_adresaZuku, JmenoTohotoPocitace());
        return true;
    } catch (const std::exception &e) {
        // Reached when the lock file cannot be written; the save itself reports its failures and
        // answers false.
        port::showError(ExceptionText(e));
        return false;
    }
}

} // namespace pluvo
