// Decisions and the record book kept beside a plan: the decision row's
// texts and conversion, the type's description from the plan's list, the
// unit's set files with their backups, another computer's lock, and two
// programs saving one file.

#include "forest/unit/Rozhodnuti.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanLists.h"
#include "forest/plan/PlanModule.h"
#include "forest/plan/RecordBook.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/SeznamCelku.h"
#include "forest/model/sets/SouboryMnozin.h"

#include "platform/port/bde/Database.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// Drives a forest unit whose decisions and record book are set files in a temporary folder, and
// checks what reaches the disk and what is refused. Most tests build a unit with unitWithFolder,
// take its set through the getter, add rows with addDecision and save through the unit. Another
// unit over the same folder then reads the file back, so the check rests on the file and not on
// the memory that wrote it. Two tests use a bare set or a bare row, with no unit and no file. The
// scripted host collects the messages the code would show, and tests look at the last one to see
// what was said.
class Decisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gtest calls SetUp before each test, so within one process these registrations are
        // repeated and have to tolerate it.
        test::EnsureForestClasses();
        InitPlanModule();
        InitForestUnitModule();
    }

    // Points the auxiliary-data folder and the program folder at the same temporary folder. Two
    // units made here therefore share their set files, which lets a test save with one and read
    // with the other. The caller owns the unit.
    std::unique_ptr<TLesniCelek> unitWithFolder()
    {
        auto unit = std::make_unique<TLesniCelek>();
        unit->FAdresarPomDat_SC = dir.path();
        unit->SetProgramovyAdresar(dir.path());
        return unit;
    }

    // Adds the row to the set before filling it. The set takes the row over, so the returned
    // pointer is for setting more fields and is not to be deleted. Kind and type keep their
    // defaults unless the test sets them. The text is read as UTF-8 because the references hold
    // Czech letters.
    static TRadekRozhodnuti *addDecision(TRadekRozhodnutiMN &set, int odd, const char *cisJedn)
    {
        auto *row = new TRadekRozhodnuti;
        set.AddElement(row);
        row->FODD = odd;
        row->FCisJedn = QString::fromUtf8(cisJedn);
        return row;
    }

    // Gives the references in the order of the set's children, so comparing with a list checks the
    // order and the number of rows as well as their texts.
    static QStringList references(TRadekRozhodnutiMN &set)
    {
        QStringList out;
        for (TElement *e : set.Children())
            out << ElementAs<TRadekRozhodnuti>(e)->FCisJedn;
        return out;
    }

    QString file() const { return dir.filePath(QStringLiteral("Rozhodnu.ZUK")); }

    // Deleted with its contents when the fixture goes. The units are locals of the test bodies and
    // are gone by then.
    QTemporaryDir dir;
    port::ScriptedHost host;
};

} // namespace

// An empty kind counts as the old "S", and the type then decides both new values: type 1 becomes R
// 6, type 4 becomes P 9, type 7 becomes O 3. Type 8 stays S 8. Rows that already carry P or R come
// back unchanged, as P 3 and R 7 show.
TEST_F(Decisions, OldKindConvertsToTheKindsOfDocuments)
{
    struct Case {
        const char *kind; // stored kind; "" reads as "S"
        int type;
        const char *kindAfter;
        int typeAfter;
    } cases[] = {
        {"", 1, "R", 6},  {"", 2, "R", 17}, {"S", 3, "R", 13}, {"", 4, "P", 9},  {"", 5, "P", 10},
        {"", 6, "P", 13}, {"", 7, "O", 3},  {"", 8, "S", 8},   {"P", 3, "P", 3}, {"R", 7, "R", 7},
    };
    TRadekRozhodnutiMN set;
    for (const Case &c : cases) {
        auto *row = addDecision(set, 1, "");
        row->FDruhRozh = QString::fromLatin1(c.kind);
        row->FTypRozh = c.type;
    }
    // One call converts the whole set, so the rows are all added first.
    set.kovnertujZRozhodnutiDoDokumentu();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Rows are matched to cases by position, so the conversion must neither reorder nor drop
        // rows.
        auto *row = ElementAs<TRadekRozhodnuti>(set.Get(int(i)));
        EXPECT_EQ(row->DruhRozh(), QString::fromLatin1(cases[i].kindAfter));
        EXPECT_EQ(row->FTypRozh, cases[i].typeAfter);
    }
}

// The unique type joins kind and number: with no kind set it is "S12", and after " R " is set,
// with its spaces trimmed, "R12". The stand designation pads the compartment to four characters,
// so 7 becomes three spaces or three minus signs and the digit, followed by "A", "1" and "a".
TEST_F(Decisions, DesignationsAndTypeTexts)
{
    TRadekRozhodnuti row;
    row.FODD = 7;
    row.FDIL = QStringLiteral("A");
    row.FPOR = QStringLiteral("1");
    row.FPSK = QStringLiteral("a");
    row.FTypRozh = 12;
    EXPECT_EQ(row.JedinecnyTyp(), QStringLiteral("S12"));
    EXPECT_EQ(row.OddDilPorPsk(), QStringLiteral("   7A1a"));
    EXPECT_EQ(row.OddDilPorPskMinus(), QStringLiteral("---7A1a"));
    row.SetDruhRozh(QStringLiteral(" R "));
    EXPECT_EQ(row.JedinecnyTyp(), QStringLiteral("R12"));
    // This row stands in no set and so reaches no plan's list; the look-up answers with the text
    // "nil" instead of failing.
    EXPECT_EQ(row.TypRozh_nazev(), QStringLiteral("nil"));
}

// Takes the look-up through its three outcomes on one row: "*0" for an empty list, "*" for a list
// without the type, and the description once an entry matches.
TEST_F(Decisions, TypeDescriptionFromThePlansList)
{
    auto unit = unitWithFolder();
    auto *types = new TTypRozhodnutiMN;
    // The list is first made a child and then set as the type list; the row finds it through the
    // unit that holds its set.
    unit->CiselPluvo()->AddElement(types);
    unit->CiselPluvo()->SetTypRozhodnutiMN(types);
    TRadekRozhodnutiMN *set = unit->RadekRozhodnutiMN();
    TRadekRozhodnuti *row = addDecision(*set, 3, "čj. 1");
    // The kind is left unset and reads as "S", so the entry that matches must carry "S" and the
    // code "12".
    row->FTypRozh = 12;
    // An empty list and a type it lacks give the look-up's markers.
    EXPECT_EQ(row->TypRozh_nazev(), QStringLiteral("*0"));
    auto *type = new TTypRozhodnuti;
    types->AddElement(type);
    type->FTyp_Dokum = QStringLiteral("S");
    // The code is text in the list but a number in the row, so the look-up has to match 12 with
    // "12".
    type->FKod = QStringLiteral("13");
    type->FPopis = QStringLiteral("jiný typ");
    EXPECT_EQ(row->TypRozh_nazev(), QStringLiteral("*"));
    // Only the list entry changes and the row is not touched, so the text must be looked up afresh
    // on each call and not kept from the failed one.
    type->FKod = QStringLiteral("12");
    type->FPopis = QStringLiteral("Povolení těžby");
    EXPECT_EQ(row->TypRozh_nazev(), QStringLiteral("Povolení těžby"));
}

// Five saves leave four earlier states of the file. Three of them are kept as backups 1 to 3, so a
// backup 4 must not exist.
TEST_F(Decisions, SavedWithThreeBackupsAndReadBack)
{
    auto unit = unitWithFolder();
    TRadekRozhodnutiMN *set = unit->RadekRozhodnutiMN();
    // Read twice without a file: one set.
    EXPECT_EQ(unit->RadekRozhodnutiMN(), set);
    EXPECT_EQ(set->AdresaZuku(), file());
    for (int i = 1; i <= 5; ++i) {
        // The pointer from constData lives until the end of this statement, which is enough
        // because addDecision turns it into a QString at once.
        addDecision(*set, i, QByteArray("čj. " + QByteArray::number(i)).constData());
        ASSERT_TRUE(unit->UlozRadekRozhodnuti()) << host.messages().join('\n').toStdString();
    }
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(QFile::exists(CestaZalohy(file(), k))) << k;
    EXPECT_FALSE(QFile::exists(CestaZalohy(file(), 4)));

    // A second unit over the same folder has no rows of its own, so what it shows was read from
    // the file.
    auto again = unitWithFolder();
    TRadekRozhodnutiMN *read = again->RadekRozhodnutiMN();
    EXPECT_EQ(references(*read), (QStringList{"čj. 1", "čj. 2", "čj. 3", "čj. 4", "čj. 5"}));
    // Reading does not leave the last row read as the current one.
    EXPECT_EQ(read->AktualniPrvek(), nullptr);
}

// A file marked as used by another computer is still read, but its set is read-only and saving is
// refused without changing a byte.
TEST_F(Decisions, AnotherComputersLockKeepsTheFile)
{
    {
        // The inner scope destroys the writing unit before the lock is set, so the second unit
        // meets just the file.
        auto unit = unitWithFolder();
        addDecision(*unit->RadekRozhodnutiMN(), 1, "první");
        ASSERT_TRUE(unit->UlozRadekRozhodnuti());
    }
    NastavKdoPraveUziva(file(), QStringLiteral("JINY-POCITAC"));
    // Taken after the lock is set, so the comparison at the end covers only what the refused save
    // might do. The lambda also closes the file before the next unit reads it.
    const QByteArray before = [&] {
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto unit = unitWithFolder();
    TRadekRozhodnutiMN *set = unit->RadekRozhodnutiMN();
    EXPECT_TRUE(set->PouzeCteni());
    // A read-only set still accepts a row in memory; the refusal comes at saving.
    addDecision(*set, 2, "druhé");
    EXPECT_FALSE(unit->UlozRadekRozhodnuti());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A save is refused if the file has changed since this unit read it. The way forward is to read
// again, repeat the change and save, and the last check wants all three rows.
TEST_F(Decisions, TwoProgramsSavingOneFileLoseNothing)
{
    {
        auto unit = unitWithFolder();
        addDecision(*unit->RadekRozhodnutiMN(), 1, "první");
        ASSERT_TRUE(unit->UlozRadekRozhodnuti());
    }
    // This program reads the decisions and takes the file for writing.
    auto unit = unitWithFolder();
    TRadekRozhodnutiMN *set = unit->RadekRozhodnutiMN();
    set->SetPouzeCteni(false);
    // Meanwhile another program on this computer adds its row and saves.
    const int other = gen98::testing::runAsOtherProgram([&] {
        // The other program gets a host of its own, so its messages do not mix with those this
        // test examines.
        port::ScriptedHost otherHost;
        auto theirs = unitWithFolder();
        TRadekRozhodnutiMN *rows = theirs->RadekRozhodnutiMN();
        rows->SetPouzeCteni(false);
        addDecision(*rows, 2, "od jiného programu");
        return theirs->UlozRadekRozhodnuti();
    });
    // Zero means the other program saved its row. Without that save there would be no conflict to
    // test.
    ASSERT_EQ(other, 0);
    // Saving over it would drop the other program's row: refused, said.
    addDecision(*set, 3, "moje");
    EXPECT_FALSE(unit->UlozRadekRozhodnuti());
    // Must stop the test here, because last() may not be called on an empty list.
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("mezitím uložil jiný program")));
    // Read again, the change made again: both rows are kept.
    unit->NactiRadekRozhodnuti();
    // The set is fetched again because reading may have replaced it. The unsaved row is gone too,
    // so "moje" has to be added a second time.
    set = unit->RadekRozhodnutiMN();
    set->SetPouzeCteni(false);
    addDecision(*set, 3, "moje");
    ASSERT_TRUE(unit->UlozRadekRozhodnuti()) << host.messages().join('\n').toStdString();
    auto check = unitWithFolder();
    EXPECT_EQ(references(*check->RadekRozhodnutiMN()), (QStringList{"první", "od jiného programu", "moje"}));
}

// The getter creates the book once, hangs it under the unit's header and returns the same object
// afterwards. A missing operations table brings a message but stops neither the book nor its
// saving.
TEST_F(Decisions, RecordBookIsTheHeadersChildWithItsOperationsList)
{
    auto unit = unitWithFolder();
    TRadekLHEvidenceMN *book = unit->RadekLHEvidenceMN();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(unit->RadekLHEvidenceMN(), book);
    EXPECT_GE(unit->LHC()->IndexOf(book), 0);
    EXPECT_EQ(book->AdresaZuku(), dir.filePath(QStringLiteral("LHEvidence.ZUK")));
    EXPECT_NE(book->CiselVykonPodVykon(), nullptr);
    // Without the installation's "CisEvid.DB" the operations list is named.
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("CisEvid.DB")));
    EXPECT_TRUE(unit->UlozRadekLHEvidence());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("LHEvidence.ZUK"))));
}

// A unit opened from the catalogue keeps its decisions, its record book
// and the record book's operations list in the entry's shared folder, not
// in the entry's own auxiliary-data folder; an entry that names no shared
// folder shares its own.
TEST_F(Decisions, CatalogueUnitKeepsItsSharedFilesInTheEntrysSharedFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("vlastni")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("spolecne")));
    const QString shared = dir.filePath(QStringLiteral("spolecne"));
    {
        // The scope closes the database before the unit opens the table. An empty table with these
        // fields is enough for the list to open without a message.
        bde::Database db(shared);
        bde::TableSchema schema;
        schema.fields = {bde::FieldDef{QStringLiteral("Kod"), bde::FieldType::String, 10},
                         bde::FieldDef{QStringLiteral("POPIS"), bde::FieldType::String, 40},
                         bde::FieldDef{QStringLiteral("SRAFA"), bde::FieldType::Integer}};
        db.createTable(QStringLiteral("CisEvid.DB"), schema);
    }
    // Declared before the unit, so it is destroyed after the unit that points to it.
    TpolozkaSeznamuCelku entry;
    entry.FAdresarPomDat_SC = dir.filePath(QStringLiteral("vlastni"));
    // Given with the platform's own separators, while the unit is expected to answer with forward
    // slashes.
    entry.FAdresarSpolecnychPomDat_SC = QDir::toNativeSeparators(shared);
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(dir.path());
    unit->SetPolozkaSeznamuCelkuOdkudPochazi(&entry);
    EXPECT_EQ(unit->AdresarSpolecnychPomDat_SC(), shared);
    EXPECT_EQ(unit->RadekRozhodnutiMN()->AdresaZuku(), shared + QStringLiteral("/Rozhodnu.ZUK"));
    TRadekLHEvidenceMN *book = unit->RadekLHEvidenceMN();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->AdresaZuku(), shared + QStringLiteral("/LHEvidence.ZUK"));
    // The opposite of the test above, where the missing table was named.
    for (const QString &m : host.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("CisEvid.DB"))) << "the entry's shared list opens: " << m.toStdString();
    EXPECT_TRUE(unit->UlozRadekLHEvidence());
    EXPECT_TRUE(QFile::exists(shared + QStringLiteral("/LHEvidence.ZUK")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vlastni/LHEvidence.ZUK"))));

    // The unit follows this change without being given the entry again, so it asks the entry on
    // each call and holds no copy of the shared folder.
    entry.FAdresarSpolecnychPomDat_SC.clear();
    EXPECT_EQ(unit->AdresarSpolecnychPomDat_SC(), dir.filePath(QStringLiteral("vlastni")));
}
