/*
 * Creates, copies and remembers source folders, and runs the dialogs in which the user picks one.
 * A choice passes through chooseSource, which can fill a new folder from a template and then
 * enters the folder in a list saved in the user's configuration folder. New folders are assembled
 * in a temporary folder beside the target and swapped in by renaming. The global PamatovatZdroje
 * switches the list on and off for loading, saving and the dialogs alike. Single tables can be
 * taken into a temporary working folder and brought back.
 */
#include "forest/unit/sources/Zdroje.h"

#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>

namespace pluvo {

// VyberSoubor overwrites this switch and leaves it so for later calls. While it is false,
// NactiZdroje returns an empty list and UlozZdroje writes nothing.
bool PamatovatZdroje = true;

namespace {

// Day 0 of the date numbers kept in FMDateTime, as in OLE dates: whole days count from here and
// the fraction is the time of day.
const QDateTime kDateTimeEpoch(QDate(1899, 12, 30), QTime(0, 0));
constexpr double kMsPerDay = 86400000.0;

bool isYes(port::MsgButton answer)
{
    return answer == port::MsgButton::Yes;
}

// Copies every file of a folder into another (made when missing); files of
// the same name are replaced, a file that cannot be copied is passed over.
void copyFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString target = QDir(to).filePath(name);
        // QFile::copy does not overwrite an existing file, so the old one is removed first.
        QFile::remove(target);
        QFile::copy(source.filePath(name), target);
    }
}

// The folder's parent followed by PHS.
QString phsBeside(const QString &folder)
{
    // Cleaning drops a trailing slash, which would otherwise make the folder itself the parent:
    // "/data/zdroj/" gives "/data/PHS".
    const QString clean = QDir::cleanPath(folder);
    return clean.left(clean.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS");
}

// Fills `folder` from the template `templates` (ZDROJ and PHS): the files
// go into a temporary folder beside it and are moved into place together.
bool fillFromTemplate(const QString &folder, const QString &templates)
{
    const QString zdroj = QDir(templates).filePath(QStringLiteral("ZDROJ"));
    if (!QDir(zdroj).exists()) {
        port::showError(QStringLiteral("Šablona nového zdroje \"") + zdroj +
                        QStringLiteral("\" chybí; zdroj nebyl založen."));
        return false;
    }
    const QString target = QDir::cleanPath(folder);
    const QString parent = QFileInfo(target).absolutePath();
    QDir().mkpath(parent);
    // The temporary folder lies beside the target so that the later rename stays within the same
    // parent folder. Until its automatic removal is switched off below, an early return deletes it
    // again.
    QTemporaryDir work(parent + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral("-novy-XXXXXX"));
    if (!work.isValid()) {
        port::showError(QStringLiteral("V adresáři \"") + parent + QStringLiteral("\" nelze vytvořit dočasný adresář."));
        return false;
    }
    // Files of the folder that the template does not bring stay.
    if (QDir(target).exists())
        copyFiles(target, work.path());
    const QDir templ(zdroj);
    for (const QString &name : templ.entryList(QDir::Files)) {
        const QString to = QDir(work.path()).filePath(name);
        // A table of the same name in another letter case is replaced too.
        for (const QString &held : QDir(work.path()).entryList(QDir::Files))
            if (held.compare(name, Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(work.path()).filePath(held));
        if (!QFile::copy(templ.filePath(name), to)) {
            port::showError(QStringLiteral("Soubor \"") + templ.filePath(name) +
                            QStringLiteral("\" nelze zkopírovat; zdroj nebyl založen."));
            return false;
        }
    }
    const QString phs = phsBeside(target);
    // Folders with the same parent lead to the same PHS, so one that is there already is left
    // untouched. Cancelling the choice only means that none is copied; the source is still
    // created.
    if (!QDir(phs).exists()) {
        QString from = QDir(templates).filePath(QStringLiteral("PHS"));
        if (!port::host().chooseFolder(QStringLiteral("U nově založeného zdroje chybí adresář PHS. Vyhledej PHS"),
                                       from))
            from.clear();
        if (!from.isEmpty())
            copyFiles(from, phs);
    }
    // The old folder is moved aside, not deleted, so that it can be moved back if the new one
    // cannot take its place. It is removed after the second rename has succeeded.
    const QString aside = target + QStringLiteral(".puvodni");
    const bool existed = QDir(target).exists();
    if (existed && !QDir().rename(target, aside)) {
        port::showError(QStringLiteral("Adresář \"") + target + QStringLiteral("\" nelze nahradit."));
        return false;
    }
    if (!QDir().rename(work.path(), target)) {
        if (existed)
            QDir().rename(aside, target);
        port::showError(QStringLiteral("Nový zdroj nelze přesunout do \"") + target + QStringLiteral("\"."));
        return false;
    }
    // The temporary folder has become the source, so its automatic removal no longer applies.
    work.setAutoRemove(false);
    if (existed)
        QDir(aside).removeRecursively();
    return true;
}

// The temporary folder of the tables' working copies.
QString workingCopies()
{
    // One folder serves the whole run of the program: it is created on the first call, shared by
    // taking a table out and bringing it back, and removed at a normal exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorem-tabulky-XXXXXX"));
    return dir.path();
}

} // namespace

// ---------------------------------------------------------------- TZdroje

PLUVO_DEFINE_CLASS(TZdroje, TObecnyLesniPrvek, "Zdroje")

void TZdroje::declareProperties(PropertyTable<TZdroje> &t)
{
    t.field("LHC_KOD", &Self::FLHC_KOD);
    t.field("LHC_NAZ", &Self::FLHC_NAZ);
    t.field("ZDROJ_ADR", &Self::FZDROJ_ADR);
    t.field("MDateTime", &Self::FMDateTime);
    t.readOnly("SDateTime", &Self::SDateTime);
    t.readOnly("DateTimeJakoMinusFloat", &Self::DateTimeJakoMinusFloat);
}

QDateTime TZdroje::mDateTime() const
{
    // Rounding to whole milliseconds evens out the inexact binary day fraction. A value of 1.25 is
    // 108000000 ms, that is 31 December 1899, 06:00.
    return kDateTimeEpoch.addMSecs(qint64(std::llround(FMDateTime * kMsPerDay)));
}

void TZdroje::setMDateTime(const QDateTime &when)
{
    FMDateTime = double(kDateTimeEpoch.msecsTo(when)) / kMsPerDay;
}

QString TZdroje::SDateTime() const
{
    return QLocale().toString(mDateTime(), QLocale::ShortFormat);
}

PLUVO_DEFINE_CLASS(TZdrojeMN, TLesniMnozina, "Zdroje")

void TZdrojeMN::declareProperties(PropertyTable<TZdrojeMN> &) {}

TZdrojeMN::TZdrojeMN() : TypedSet("Zdroje") {}

// The paths are compared as plain text, so another letter case or a trailing slash counts as a
// different folder.
TZdroje *TZdrojeMN::podleAdresare(const QString &zdroj)
{
    for (int i = 0; i < GetCount(); ++i)
        if (auto *z = dynamic_cast<TZdroje *>(Get(i)); z && z->FZDROJ_ADR == zdroj)
            return z;
    return nullptr;
}

// Reuses the entry of the same folder, or adds one while there are fewer than kNejvyse. In a full
// list the entry with the greatest DateTimeJakoMinusFloat() is overwritten, so the list stops
// growing. Null comes back when no usable entry was found.
TZdroje *TZdrojeMN::zapamatuj(const QString &zdroj, const QDateTime &when)
{
    TZdroje *z = podleAdresare(zdroj);
    if (!z && GetCount() < kNejvyse) {
        SetNovyPrvekVzdy(PredponaName() + QLatin1Char(' ') + QString::number(GetCount() + 1));
        z = dynamic_cast<TZdroje *>(AktualniPrvek());
    }
    if (!z)
        for (int i = 0; i < GetCount(); ++i)
            if (auto *e = dynamic_cast<TZdroje *>(Get(i)); e && (!z || e->DateTimeJakoMinusFloat() > z->DateTimeJakoMinusFloat()))
                z = e;
    if (!z)
        return nullptr;
    z->FZDROJ_ADR = zdroj;
    z->setMDateTime(when);
    // Cleared first because a reused entry may carry the data of another folder, and a folder
    // without LHC.DB or with an empty table would otherwise keep them.
    z->FLHC_KOD = 0;
    z->FLHC_NAZ.clear();
    const QString lhc = QDir(zdroj).filePath(QStringLiteral("LHC.DB"));
    if (QFileInfo(lhc).isFile()) {
        bde::Table t;
        t.setTableName(lhc);
        t.setReadOnly(true);
        t.open();
        t.first();
        if (!t.eof()) {
            if (t.fieldIndex(QStringLiteral("LHC_KOD")) >= 0)
                z->FLHC_KOD = t.value(QStringLiteral("LHC_KOD")).toInt();
            if (t.fieldIndex(QStringLiteral("LHC_NAZ")) >= 0)
                z->FLHC_NAZ = t.value(QStringLiteral("LHC_NAZ")).toString();
        }
    }
    return z;
}

QString SouborZdroju()
{
    return QDir(UserConfigFolder()).filePath(QStringLiteral("ZdrojeAdr.Zuk"));
}

std::unique_ptr<TZdrojeMN> NactiZdroje()
{
    if (PamatovatZdroje && QFileInfo::exists(SouborZdroju())) {
        std::unique_ptr<TElement> loaded(LoadModelFile(SouborZdroju()));
        if (auto *set = dynamic_cast<TZdrojeMN *>(loaded.get())) {
            // Ownership passes to the returned pointer. If the cast fails, loaded still owns the
            // element and frees it when the exception leaves.
            loaded.release();
            return std::unique_ptr<TZdrojeMN>(set);
        }
        throw std::runtime_error(
            QStringLiteral("Soubor %1 neobsahuje seznam zdrojů.").arg(SouborZdroju()).toStdString());
    }
    return std::make_unique<TZdrojeMN>();
}

void UlozZdroje(TZdrojeMN &set)
{
    if (!PamatovatZdroje)
        return;
    QDir().mkpath(UserConfigFolder());
    SaveModelFile(&set, SouborZdroju());
}

// ---------------------------------------------------------------- new sources

void VytvorSablonyZdroju(const QString &programFolder)
{
    const QDir program(programFolder);
    const QString paradox = program.filePath(QStringLiteral("PRAZDDATA"));
    // Old templates are deleted before they are rebuilt, so that nothing from an earlier one
    // remains. The folder names have to match those in ZalozZdrojParadox and ZalozZdrojLite, and
    // ZDROJ is the subfolder fillFromTemplate copies from.
    QDir(paradox).removeRecursively();
    TOvr98::createStore(QDir(paradox).filePath(QStringLiteral("ZDROJ")));
    const QString lite = program.filePath(QStringLiteral("PrazdDatLite"));
    QDir(lite).removeRecursively();
    QDir().mkpath(QDir(lite).filePath(QStringLiteral("ZDROJ")));
    TFOVR98VCL::createStore(QDir(lite).filePath(QStringLiteral("ZDROJ/zdroj.s3db")));
}

bool ZalozZdrojParadox(const QString &folder)
{
    // The table oddeleni.db is what triggers the question. After No nothing is changed and false
    // is returned; after Yes, files that the template does not bring stay.
    if (bde::Database(folder).tableExists(QStringLiteral("oddeleni.db")) &&
        !isYes(port::host().ask(QStringLiteral("Adresář ") + folder +
                                    QStringLiteral(" už obsahuje .DB soubory.\nMám je přepsat ?"),
                                QStringLiteral("Dotaz na přepsání zdroje"),
                                int(port::MsgButton::Yes) | int(port::MsgButton::No), port::MsgIcon::Question)))
        return false;
    return fillFromTemplate(folder, QDir(ProgramFolder()).filePath(QStringLiteral("PRAZDDATA")));
}

bool ZalozZdrojLite(const QString &folder)
{
    // The template folder is checked before the question, so that no files are deleted when it is
    // missing.
    const QString templates = QDir(ProgramFolder()).filePath(QStringLiteral("PrazdDatLite"));
    if (!QDir(templates).exists()) {
        port::showError(QStringLiteral("Šablona nového zdroje SQLite \"") + templates +
                        QStringLiteral("\" chybí; zdroj nebyl založen."));
        return false;
    }
    // No does not cancel here, unlike in ZalozZdrojParadox: the files stay and the template is
    // laid over them.
    if (AdresarObsahujeSoubory(folder) &&
        isYes(port::host().ask(QStringLiteral("Adresář ") + folder +
                                   QStringLiteral(" obsahuje nějaké soubory.\nMám je smazat?"),
                               QStringLiteral("Dotaz na přepsání zdroje"),
                               int(port::MsgButton::Yes) | int(port::MsgButton::No), port::MsgIcon::Question)))
        SmazVsechnySoubory(folder);
    return fillFromTemplate(folder, templates);
}

// ---------------------------------------------------------------- file helpers

void KopirujVsechnySoubory(const QString &from, const QString &to)
{
    copyFiles(from, to);
}

void SmazVsechnySoubory(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

bool AdresarObsahujeSoubory(const QString &folder)
{
    return !QDir(folder).entryList(QDir::Files).isEmpty();
}

// The extension is given without its full stop. The first name in sorted order is returned,
// without the folder, or an empty text if nothing matches.
QString NajdiPrvniSouborSPriponou(const QString &extension, const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : names.first();
}

// An existing target file makes the copy fail, since QFile::copy does not overwrite. The walk
// stops at the first failure and leaves what was copied so far.
bool KopirujStromAdresare(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The part of the path behind the source folder is appended to the target: copying "/a" to
        // "/b" turns "/a/x/y.db" into "/b/x/y.db".
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// An existing folder is found in any letter case; otherwise the path is only composed, not
// created. Pass dataFolder without a trailing slash, which would make the search start inside that
// folder.
QString AdresarPHSVedle(const QString &dataFolder)
{
    const QDir parent = QFileInfo(dataFolder).absoluteDir();
    for (const QString &name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("PHS"), Qt::CaseInsensitive) == 0)
            return parent.filePath(name);
    return parent.filePath(QStringLiteral("PHS"));
}

// Only an existing folder counts as taken. With "zdroj(1)" present, "zdroj" gives "zdroj(2)"; the
// folder is not created here.
QString PrvniVolnyCislovanyNazev(const QString &name)
{
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        if (!QFileInfo(candidate).isDir())
            return candidate;
    }
}

// Copies are kept under the bare file name, so tables of the same name from two folders share one
// copy and must not be taken out at the same time. A copy left over from before is deleted first.
QString KopirujTabulkuDoProgramovehoAdresare(const QString &tableFile)
{
    const QFileInfo info(tableFile);
    const bde::Database from(info.absolutePath());
    const QString copy = QDir(workingCopies()).filePath(info.fileName());
    const bde::Database work(workingCopies());
    if (work.tableExists(copy))
        work.deleteTable(copy);
    from.copyTable(info.fileName(), copy);
    return copy;
}

// Expects the copy that KopirujTabulkuDoProgramovehoAdresare made for the same file name in this
// run of the program. It is copied to tableFile and then deleted, so each return needs its own
// taking out.
void VratTabulkuZProgramovehoAdresare(const QString &tableFile)
{
    const QFileInfo info(tableFile);
    const bde::Database work(workingCopies());
    const QString copy = QDir(workingCopies()).filePath(info.fileName());
    work.copyTable(copy, tableFile);
    work.deleteTable(copy);
}

} // namespace pluvo

// ---------------------------------------------------------------- dialog functions

namespace pluvo {

namespace {

QString chooseSource(port::SourceChoice &choice)
{
    if (choice.folder.isEmpty() || !QFileInfo(choice.folder).exists())
        choice.folder = QDir::homePath();
    // The results for a cancelled dialog and for an alias are marker texts, not paths, and both
    // return before anything is remembered. Callers have to tell them from a folder.
    if (!port::host().chooseSource(choice))
        return QString::fromLatin1(kNicSeNevybralo);
    if (choice.alias)
        return QStringLiteral("ALIAS");
    if (choice.newFolderMade) {
        const bool lite = port::host().ask(QStringLiteral("Mám založit databázi SQLite ?\nPokud zvolíte Ne, vytvoří se "
                                                          "původní paradoxová."),
                                           QStringLiteral("Dotaz na typ databáze"),
                                           int(port::MsgButton::Yes) | int(port::MsgButton::No),
                                           port::MsgIcon::Question) == port::MsgButton::Yes;
        if (lite)
            ZalozZdrojLite(choice.folder);
        else
            ZalozZdrojParadox(choice.folder);
    }
    if (PamatovatZdroje) {
        // The list is loaded anew for each choice and saved at once, so no copy of it is held
        // between calls.
        auto set = NactiZdroje();
        set->zapamatuj(choice.folder);
        UlozZdroje(*set);
    }
    return choice.folder;
}

} // namespace

QString VyberAdresar(bool novyAdresar, const QString &start, const QString &caption, TUkazstGrmZdr ukaz, bool alias,
                     const QString &maska)
{
    port::SourceChoice c;
    c.caption = caption;
    c.folder = start;
    c.mask = maska;
    c.showRemembered = ukaz == ukazZdroje;
    c.newFolderButton = novyAdresar;
    c.aliasButton = alias;
    return chooseSource(c);
}

QString VyberAdresarDB(bool novyAdresar, const QString &start, const QString &caption, TUkazstGrmZdr ukaz)
{
    return VyberAdresar(novyAdresar, start, caption, ukaz, false, QStringLiteral("*.DB"));
}

QString VyberSoubor(const QString &start, const QString &caption, const QString &maska, TUkazstGrmZdr ukaz)
{
    PamatovatZdroje = ukaz == ukazZdroje;
    port::SourceChoice c;
    c.caption = caption;
    c.folder = start;
    c.mask = maska;
    c.chooseFile = true;
    c.showRemembered = ukaz == ukazZdroje;
    return chooseSource(c);
}

QString VyhledejAdresar(const QString &start, const QString &caption, const QString &maska, TUkazstGrmZdr ukaz)
{
    return VyberAdresar(false, start, caption, ukaz, false, maska);
}

} // namespace pluvo
