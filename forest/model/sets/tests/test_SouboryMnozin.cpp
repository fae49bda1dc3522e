// Set files: the paths beside a set file, reading with the newer companion,
// rotating backups, a save that fails half-way, and the write lock.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A set whose saving fails while its values are written, when told to.
class SaveFails : public TLesniMnozina {
    PLUVO_CLASS(SaveFails, TLesniMnozina)
public:
    // Shared by all instances, so a test can arm it after building its set; it must be off again
    // before the next test saves one.
    static bool armed;
    QString Broken() const
    {
        // The throw comes out of an ordinary property getter, so a save that reads the property is
        // already under way when it fails.
        if (armed)
            throw EPluvoError(QStringLiteral("zápis selhal"));
        return QString();
    }
    // Discards the value: the property needs a setter to pair with the getter, but there is
    // nothing to store.
    void SetBroken(const QString &) {}
};
bool SaveFails::armed = false;

PLUVO_DEFINE_CLASS(SaveFails, TLesniMnozina, "test")
void SaveFails::declareProperties(PropertyTable<SaveFails> &t)
{
    // Puts Broken among the properties of the class. Without this entry a save would have no
    // reason to call the getter, and arming the flag would change nothing.
    t.add("Broken", &SaveFails::Broken, &SaveFails::SetBroken);
}

class SouboryMnozin : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // folder that was not created.
        ASSERT_TRUE(dir.isValid());
    }
    // Runs even when an ASSERT leaves a test early, so an armed flag cannot make a later test's
    // save fail.
    void TearDown() override { SaveFails::armed = false; }

    QString path(const QString &name) const { return dir.filePath(name); }
    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // compare contents first assert that the saves succeeded.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A set of compartments whose numbers say which save wrote it.
    static bool save(int number, const QString &file, int backups)
    {
        // The set lives only for this call. Its number becomes the ODD of its single compartment,
        // which numberIn later gets back from the file.
        std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({number}));
        return UlozDoSouboruSeZalohami(set.get(), file, backups);
    }
    static void makeOlder(const QString &file, int seconds)
    {
        QFile f(file);
        // ReadWrite opens the file without truncating it, so only its time changes. Qt sets a file
        // time only on an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    // Goes through the real reading function, so asking for a number can answer from the companion
    // and can delete an older one. The answer is -1 when nothing was read, when the root is not a
    // TOddeleniMN, or when it does not hold exactly one element.
    static int numberIn(const QString &file)
    {
        std::unique_ptr<TElement> read(NactiElementZeSouboru(file, false));
        auto *set = dynamic_cast<TOddeleniMN *>(read.get());
        return set && set->GetCount() == 1 ? static_cast<TOddeleni *>(set->Get(0))->ODD() : -1;
    }

    // Whether the person was asked or told anything.
    bool personBothered() const
    {
        for (const auto &call : host.calls)
            if (call.kind == QStringLiteral("ask") || call.kind == QStringLiteral("message"))
                return true;
        return false;
    }

    // A fresh folder for each test, removed with the fixture, so tests may count its files and
    // reuse the same names.
    QTemporaryDir dir;
    // Stands in for the person: it records each question and message in calls, and questions are
    // answered from the answers a test sets beforehand.
    port::ScriptedHost host;
};

} // namespace

TEST_F(SouboryMnozin, PathsBesideASetFile)
{
    struct Case {
        const char *path;
        const char *companion;
        const char *backup2;
        const char *lock;
    };
    // The suffix goes before the last dot of the file name, and a dot in a folder name does not
    // count: "/a.b/Rozh" becomes "/a.b/Rozhnn". Only the last extension is split off, so
    // "Rozh.v1.zuk" with backup 2 gives "Rozh.v12.zuk". The lock replaces the extension, or is
    // appended where there is none.
    const Case cases[] = {
        {"Rozh.zuk", "Rozhnn.zuk", "Rozh2.zuk", "Rozh.UZI"},
        {"C:\\data\\Rozh", "C:\\data\\Rozhnn", "C:\\data\\Rozh2", "C:\\data\\Rozh.UZI"},
        {"/a.b/Rozh.v1.zuk", "/a.b/Rozh.v1nn.zuk", "/a.b/Rozh.v12.zuk", "/a.b/Rozh.v1.UZI"},
        {"/a.b/Rozh", "/a.b/Rozhnn", "/a.b/Rozh2", "/a.b/Rozh.UZI"},
    };
    for (const Case &c : cases) {
        const QString p = QString::fromLatin1(c.path);
        EXPECT_EQ(CestaSouputnika(p), QString::fromLatin1(c.companion));
        EXPECT_EQ(CestaZalohy(p, 2), QString::fromLatin1(c.backup2));
        EXPECT_EQ(CestaZamku(p), QString::fromLatin1(c.lock));
    }
}

TEST_F(SouboryMnozin, BackupsRotateAfterTheNewFileIsComplete)
{
    const QString file = path(QStringLiteral("Rozh.zuk"));
    // The starting files are saved with 0 backups, so preparing them does not itself rotate
    // anything.
    ASSERT_TRUE(save(3, path(QStringLiteral("Rozh2.zuk")), 0));
    ASSERT_TRUE(save(2, path(QStringLiteral("Rozh1.zuk")), 0));
    ASSERT_TRUE(save(1, file, 0));
    // With three backups allowed, 2 moves to Rozh3, 1 to Rozh2, the old file to Rozh1, and the new
    // set 9 takes the main name.
    ASSERT_TRUE(save(9, file, 3));
    EXPECT_EQ(numberIn(file), 9);
    EXPECT_EQ(numberIn(path(QStringLiteral("Rozh1.zuk"))), 1);
    EXPECT_EQ(numberIn(path(QStringLiteral("Rozh2.zuk"))), 2);
    EXPECT_EQ(numberIn(path(QStringLiteral("Rozh3.zuk"))), 3);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Rozh4.zuk"))));
    // Nothing left behind beside the files; a new file is readable by all.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOther);
    // Narrowed to the owner before the next save: the newly written file must take over these
    // permissions rather than the default ones seen above.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(save(11, file, 3));
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // No backups: the file is replaced, nothing rotates.
    ASSERT_TRUE(save(10, file, 0));
    EXPECT_EQ(numberIn(file), 10);
    // The 9 was moved here by the save of 11. Saving 10 without backups replaced 11 directly, so
    // 11 is in no backup.
    EXPECT_EQ(numberIn(path(QStringLiteral("Rozh1.zuk"))), 9);
}

TEST_F(SouboryMnozin, SaveFailingHalfWayLeavesFileAndBackupsIntact)
{
    const QString file = path(QStringLiteral("Rozh.zuk"));
    // The first save has nothing to rotate; the second moves 1 to Rozh1. The folder then holds
    // exactly two files.
    ASSERT_TRUE(save(1, file, 2));
    ASSERT_TRUE(save(2, file, 2));
    const QByteArray before = contents(file);
    const QByteArray backupBefore = contents(path(QStringLiteral("Rozh1.zuk")));

    SaveFails set;
    SaveFails::armed = true;
    // The exception does not reach the caller: the save turns it into false and a message.
    EXPECT_FALSE(UlozDoSouboruSeZalohami(&set, file, 2));
    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(contents(path(QStringLiteral("Rozh1.zuk"))), backupBefore);
    // Two backups are allowed, so rotating before the write had succeeded would have moved Rozh1
    // here.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Rozh2.zuk"))));
    // Still the file and its one backup; a temporary file left by the failed save would make it
    // three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().back().startsWith(QStringLiteral("Chyba při ukládání do bloku \"") + file +
                                                  QStringLiteral("\"  č.6")));
}

TEST_F(SouboryMnozin, ReadingPrefersANewerCompanion)
{
    const QString file = path(QStringLiteral("Rozh.zuk"));
    const QString companion = path(QStringLiteral("Rozhnn.zuk"));
    ASSERT_TRUE(save(1, file, 0));
    ASSERT_TRUE(save(2, companion, 0));
    // The two saves may fall within the same moment, so the file is aged by a minute to make the
    // companion clearly newer.
    makeOlder(file, 60);
    EXPECT_EQ(numberIn(file), 2);
    EXPECT_TRUE(QFile::exists(companion));

    // The companion is now 120 seconds old against the file's 60, which reverses the choice.
    makeOlder(companion, 120);
    // This read does two things: it answers from the file, and it removes the outdated companion
    // checked next.
    EXPECT_EQ(numberIn(file), 1);
    EXPECT_FALSE(QFile::exists(companion)); // an older companion goes

    // A companion without the file itself is read.
    const QString lonely = path(QStringLiteral("Sam.zuk"));
    // Sam.zuk itself is never created, yet it is the path asked for below; the companion is found
    // from that name.
    ASSERT_TRUE(save(5, path(QStringLiteral("Samnn.zuk")), 0));
    EXPECT_EQ(numberIn(lonely), 5);
}

TEST_F(SouboryMnozin, FilesThatCannotBeReadAnswerNone)
{
    // The second argument decides whether the person is told. The result is null either way, but
    // with false no message may appear.
    EXPECT_EQ(NactiElementZeSouboru(path(QStringLiteral("neni.zuk")), false), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_EQ(NactiElementZeSouboru(path(QStringLiteral("neni.zuk")), true), nullptr);
    EXPECT_EQ(host.messages().back(), QStringLiteral("Soubor \"") + path(QStringLiteral("neni.zuk")) +
                                          QStringLiteral("\" neexistuje."));

    const QString garbage = path(QStringLiteral("smeti.zuk"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ZUK0 nothing of a model file");
    // Closing flushes the buffered bytes, so the read below meets the garbage and not an empty
    // file.
    f.close();
    EXPECT_EQ(NactiElementZeSouboru(garbage, true), nullptr);
    EXPECT_EQ(host.messages().back(),
              QStringLiteral("Soubor \"") + garbage + QStringLiteral("\" nejde načíst jako Zuk."));

    const QString plain = path(QStringLiteral("prvek.zuk"));
    TNameElement element;
    // Written straight through the model file writer, so the file itself is valid. Only the type
    // of its root is refused, which gives a different message from the garbage above.
    SaveModelFile(&element, plain);
    EXPECT_EQ(NactiElementZeSouboru(plain, true), nullptr);
    EXPECT_EQ(host.messages().back(),
              QStringLiteral("Soubor \"") + plain + QStringLiteral("\" neobsahuje TOwnerEntity."));
}

TEST_F(SouboryMnozin, RecordsNothingHoldsAreFreedByTheRead)
{
    // An element a set only refers to is written beside the tree; read
    // back, nothing holds it and the read frees it, the tree kept whole.
    const QString file = path(QStringLiteral("odkaz.zuk"));
    // The count of live TVlastnosti objects before the test makes any; later counts are compared
    // with it to find a record that was not freed.
    const int before = TVlastnosti::Zivych();
    {
        std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({7}));
        // A local object, so the set can only refer to it and does not own it.
        TVlastnosti loose;
        loose.SetName(QStringLiteral("VLAS VOLNA"));
        set->SetAktualniPrvek(&loose);
        ASSERT_TRUE(UlozDoSouboruSeZalohami(set.get(), file, 0));
    }
    // Both the set and the loose record are gone here. If the count were off already, the check
    // after the read would prove nothing.
    ASSERT_EQ(TVlastnosti::Zivych(), before);
    // Shows that the loose record really reached the file; otherwise the count after reading would
    // match without anything having been freed.
    ASSERT_TRUE(contents(file).contains("VLAS VOLNA"));
    std::unique_ptr<TElement> read(NactiElementZeSouboru(file, true));
    auto *set = dynamic_cast<TOddeleniMN *>(read.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(TVlastnosti::Zivych(), before) << "the loose record is freed";
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_EQ(static_cast<TOddeleni *>(set->Get(0))->ODD(), 7);
}

TEST_F(SouboryMnozin, WrappingContainerIsUnwrapped)
{
    const QString file = path(QStringLiteral("obal.zuk"));
    {
        TOwnerEntity wrapper;
        wrapper.SetName(QStringLiteral("BaUKL"));
        wrapper.AddElement(CompartmentsNumbered({4}));
        ASSERT_TRUE(UlozDoSouboruSeZalohamiBezGandalfa(&wrapper, file, 0));
    }
    // numberIn accepts only a TOddeleniMN root, so the wrapper itself would give -1. Getting 4
    // means the inner set came back in its place.
    EXPECT_EQ(numberIn(file), 4);
}

TEST_F(SouboryMnozin, OpeningTakesTheLockOnlyFromThisComputer)
{
    const QString file = path(QStringLiteral("Rozh.zuk"));
    {
        std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({1}));
        // Set before saving because the flag travels in the file: the set opened below has it
        // without being told.
        set->SetKontrolovatSdileni(true);
        ASSERT_TRUE(UlozDoSouboruSeZalohami(set.get(), file, 0));
    }
    // A missing lock reads as nobody: the set opens read-only.
    EXPECT_EQ(KdoPraveUziva(file), kNikdo);
    std::unique_ptr<TLesniMnozina> set(TLesniMnozina::OtevriLesniMnozinuZeSouboru(file));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->AdresaZuku(), file);
    EXPECT_TRUE(set->KontrolovatSdileni());
    EXPECT_TRUE(set->PouzeCteni());

    // Switching to writable takes a free lock without asking.
    set->SetPouzeCteni(false);
    EXPECT_FALSE(set->PouzeCteni());
    EXPECT_EQ(KdoPraveUziva(file), JmenoTohotoPocitace());
    EXPECT_FALSE(personBothered());

    // Still held by this computer: a new opening is writable.
    std::unique_ptr<TLesniMnozina> again(TLesniMnozina::OtevriLesniMnozinuZeSouboru(file));
    // The lock is compared by computer name, not by set object, so a second set on the same file
    // is writable while the first one is still open.
    EXPECT_FALSE(again->PouzeCteni());

    // Giving the lock back.
    set->SetPouzeCteni(true);
    EXPECT_EQ(KdoPraveUziva(file), kNikdo);
}

TEST_F(SouboryMnozin, ForeignLockIsOverriddenOnlyAfterYes)
{
    const QString file = path(QStringLiteral("Rozh.zuk"));
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({1}));
    // The lock's path is derived from the set's address, so the address has to be known before
    // write access is asked for.
    set->SetAdresaZuku(file);
    set->SetKontrolovatSdileni(true);
    NastavKdoPraveUziva(file, QStringLiteral("JINY-POCITAC"));

    // Answers are given before the call that asks, and set anew for each question.
    host.answers = {port::MsgButton::No};
    set->SetPouzeCteni(false);
    EXPECT_TRUE(set->PouzeCteni());
    // Fatal on purpose: the lines below take the last call, which needs a list that is not empty.
    ASSERT_TRUE(personBothered());
    EXPECT_EQ(host.calls.back().kind, QStringLiteral("ask"));
    EXPECT_EQ(host.calls.back().text,
              QStringLiteral("Soubor \"") + file +
                  QStringLiteral("\"\nje uživatelem \"JINY-POCITAC\" již otevřen pro zápis.\n"
                                 "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete "
                                 "přesto zapsat?"));
    EXPECT_EQ(KdoPraveUziva(file), QStringLiteral("JINY-POCITAC"));

    // Releasing a lock another computer holds changes nothing.
    set->SetPouzeCteni(true);
    EXPECT_EQ(KdoPraveUziva(file), QStringLiteral("JINY-POCITAC"));

    // A read-only set is never saved.
    EXPECT_FALSE(set->UlozDoZukuPodleAdresy(1));
    // The set was built in memory and has not been saved yet, so a missing file proves that the
    // refused save wrote nothing.
    EXPECT_FALSE(QFile::exists(file));

    host.answers = {port::MsgButton::Yes};
    set->SetPouzeCteni(false);
    EXPECT_FALSE(set->PouzeCteni());
    EXPECT_EQ(KdoPraveUziva(file), JmenoTohotoPocitace());

    // Saving over a foreign lock: asked; no saves nothing, yes saves and
    // takes the lock.
    NastavKdoPraveUziva(file, QStringLiteral("JINY-POCITAC"));
    // The set is already writable here, so this question comes from the save itself: the lock is
    // looked at again and not remembered from the switch.
    host.answers = {port::MsgButton::No};
    EXPECT_FALSE(set->UlozDoZukuPodleAdresy(1));
    EXPECT_FALSE(QFile::exists(file));
    host.answers = {port::MsgButton::Yes};
    EXPECT_TRUE(set->UlozDoZukuPodleAdresy(1));
    EXPECT_EQ(numberIn(file), 1);
    EXPECT_EQ(KdoPraveUziva(file), JmenoTohotoPocitace());
}

TEST_F(SouboryMnozin, UncheckedSetNeverTouchesTheLock)
{
    const QString file = path(QStringLiteral("Volna.zuk"));
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({8}));
    set->SetAdresaZuku(file);
    // KontrolovatSdileni is left at its default, so neither switching to writable, saving, nor
    // switching back may create a lock file or ask anything.
    set->SetPouzeCteni(false);
    EXPECT_TRUE(set->UlozDoZukuPodleAdresy(2));
    set->SetPouzeCteni(true);
    EXPECT_EQ(numberIn(file), 8);
    EXPECT_FALSE(QFile::exists(CestaZamku(file)));
    EXPECT_FALSE(personBothered());
}

// A save the program never finished (it ended during the save) leaves its
// temporary file; the next opening of the set removes such leftovers, but
// not the temporary file of a save running now in another program, and
// nothing that is not a leftover of this set.
TEST_F(SouboryMnozin, OpeningSweepsTheTemporaryFilesOfSavesThatNeverFinished)
{
    const QString file = path(QStringLiteral("Rozhodnu.zuk"));
    ASSERT_TRUE(save(1, file, 1));
    ASSERT_TRUE(save(1, file, 1)); // and its backup
    // Leftovers as a save leaves them: its own temporary file, and the model
    // file writer's beside that one.
    QStringList leftovers;
    for (int i = 0; i < 2; ++i) {
        QTemporaryFile unfinished(file + QStringLiteral(".XXXXXX"));
        ASSERT_TRUE(unfinished.open());
        unfinished.write(QByteArray(4096, 'z'));
        // Without this the temporary file would be deleted at the end of each loop pass, and there
        // would be no leftover to sweep.
        unfinished.setAutoRemove(false);
        leftovers.append(unfinished.fileName());
    }
    // Carries two endings, as the writer's own temporary file sits beside that of the save, so the
    // sweep has to recognise the longer name too.
    leftovers.append(leftovers[0] + QStringLiteral(".q1W2e3"));
    QFile::copy(leftovers[1], leftovers.back());
    // Names that come close but must stay: another set's temporary file, an ending that is not the
    // six characters of a temporary name, and this set's own backup.
    const QStringList others = {path(QStringLiteral("Jiny.zuk.a1B2c3")), path(QStringLiteral("Rozhodnu.zuk.txt")),
                                path(QStringLiteral("Rozhodnu1.zuk"))};
    // Only the first two need creating; the third is the backup made by the second save above.
    for (const QString &other : others.first(2)) {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto allThere = [](const QStringList &files) {
        return std::all_of(files.begin(), files.end(), [](const QString &f) { return QFile::exists(f); });
    };
    // Not the opposite of allThere: a single leftover still in place makes this false.
    const auto noneThere = [](const QStringList &files) {
        return std::none_of(files.begin(), files.end(), [](const QString &f) { return QFile::exists(f); });
    };

    // Another program saving in the folder holds the folder's lock.
    {
        // flock belongs to the open descriptor, so a separate one within this process conflicts
        // just as another program's would.
        const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        // Shared locks can be held together, but they keep out an exclusive one. The opening below
        // has to succeed while this is held, leaving the leftovers alone instead of waiting.
        ASSERT_EQ(::flock(folder, LOCK_SH), 0);
        std::unique_ptr<TLesniMnozina> set(TLesniMnozina::OtevriLesniMnozinuZeSouboru(file));
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(allThere(leftovers));
        ::close(folder);
    }
    std::unique_ptr<TLesniMnozina> set(TLesniMnozina::OtevriLesniMnozinuZeSouboru(file));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(noneThere(leftovers));
    EXPECT_TRUE(allThere(others));
    // The answer is the number of files removed; 0 because the opening has already swept them.
    EXPECT_EQ(SmazOpusteneDocasneSoubory(file), 0);

    // Saves answer whether the file was written.
    set->SetPouzeCteni(false);
    EXPECT_TRUE(set->UlozDoZukuPodleAdresy(1));
    SaveFails failing;
    failing.SetAdresaZuku(file);
    // Made writable first, so the save is refused because of the throw and not because the set is
    // read-only.
    failing.SetPouzeCteni(false);
    SaveFails::armed = true;
    EXPECT_FALSE(failing.UlozDoZukuPodleAdresy(1));
    // The failed save was aimed at the same address, and the set written before it is still there.
    EXPECT_EQ(numberIn(file), 1);
    EXPECT_EQ(SmazOpusteneDocasneSoubory(file), 0); // a failed save cleans up after itself
}
