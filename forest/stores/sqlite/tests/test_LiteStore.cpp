// The SQLite plan store: its generated files, the column maps, reading with
// the duplicate rules and strict values, and the full write of a
// compartment, with the sqlite3 command as the second reader.

#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/codelists/CodeListDatabase.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/MelDrVyhl.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/plan/PlanLists.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LiteTransfer.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace lite::testing;
using gen98::propInt;
using gen98::propReal;
using gen98::propText;
using gen98::setProp;

std::string text(const QString &s) { return s.toStdString(); }

// Gives each test its own generated files, an open module and the host that records messages. A
// test either puts rows in by SQL and has the module read them, or builds a compartment, saves it
// and compares the tables and the compartment read back with it. Where the sqlite3 command is
// installed, it serves as a reader independent of the module.
class LiteStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        QString error;
        m = folder.open(&error);
        ASSERT_TRUE(m) << text(error);
    }

    // The old module is destroyed before the new one opens the same files, so nothing it held in
    // memory can answer for rows put in since. What opening says is added to the host's messages.
    void reopen()
    {
        m.reset();
        QString error;
        m = folder.open(&error);
        ASSERT_TRUE(m) << text(error);
    }

    // One compartment 1 with sub-compartment A, stand 1 and group 1 (ID 1
    // each); the rows below are the case's.
    void seedStand()
    {
        // VAZBA holds the ID of the row one level up. With these IDs all 1, a case hangs a storey
        // on the group, or a status row on the stand, by VAZBA 1.
        folder.exec(QStringLiteral("INSERT INTO Oddeleni (ID, VAZBA, ODD) VALUES (1, 1, 1)"));
        folder.exec(QStringLiteral("INSERT INTO dilec (ID, VAZBA, DIL) VALUES (1, 1, 'A')"));
        folder.exec(QStringLiteral("INSERT INTO porost (ID, VAZBA, POR) VALUES (1, 1, '1')"));
        folder.exec(QStringLiteral("INSERT INTO ps (ID, VAZBA, PSK) VALUES (1, 1, '1')"));
    }

    // Reopens so that rows put in by SQL are seen, then reads the compartment the module is
    // positioned on, which is why FD_Odd_First has to come before the read. Reopening replaces m,
    // so nothing taken from the old module may be used afterwards.
    std::unique_ptr<TOddeleni> readFirst(TVcetneBarev barvy = BezBarvy1)
    {
        reopen();
        m->FD_Odd_First();
        return NactiOddeleni_DBVCL(*m, barvy);
    }

    QString messages() const { return host.messages().join(QLatin1Char('\n')); }

    LiteFolder folder;
    port::ScriptedHost host;
    std::unique_ptr<TFOVR98VCL> m;
};

// A level without children gives null, which the helpers below pass on, so a caller checks one
// pointer for the whole path down to the storey.
TPorost *firstStand(TOddeleni &odd)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    return dil ? ChildAt<TPorost>(dil->PorostMN(), 0) : nullptr;
}

TPorostniSkupina *firstGroup(TOddeleni &odd)
{
    TPorost *por = firstStand(odd);
    return por ? ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0) : nullptr;
}

TEtaz *firstStorey(TOddeleni &odd)
{
    TPorostniSkupina *psk = firstGroup(odd);
    return psk ? ChildAt<TEtaz>(psk->EtazMN(), 0) : nullptr;
}

// Every property a column map names is published by the class of its level
// (or is one of the values the store keeps outside the element's fields).
TEST(LiteRowMapsTest, EveryMappedPropertyExistsOnItsLevel)
{
    TLHC lhc;
    TOddeleni odd;
    TDilec dil;
    TPorost por;
    TKategorie1 ktg;
    TZvlSt zvl;
    TBezlesi bzl;
    TJinyPozemek jp;
    TOstatni ost;
    TPorostniSkupina psk;
    TEtaz etaz;
    TZalesneni zal;
    TDrevina dr;
    TPoskozeni posk;
    // Pairs each column map with an element of the class its rows load into; a new level map has
    // to be added here to be checked.
    const std::pair<const lite::LevelMap *, const TObecnyLesniPrvek *> levels[] = {
        {&lite::headerMap(), &lhc},          {&lite::compartmentMap(), &odd},    {&lite::subCompartmentMap(), &dil},
        {&lite::standMap(), &por},           {&lite::categoryMap(), &ktg},       {&lite::specialStatusMap(), &zvl},
        {&lite::nonStockedMap(), &bzl},      {&lite::otherLandMap(), &jp},       {&lite::otherAreaMap(), &ost},
        {&lite::standGroupMap(), &psk},      {&lite::storeyMap(), &etaz},        {&lite::afforestationMap(), &zal},
        {&lite::speciesMap(), &dr},          {&lite::damageMap(), &posk},
    };
    QStringList missing;
    for (const auto &[map, e] : levels) {
        ASSERT_TRUE(e) << map->table;
        // Names are collected rather than asserted one at a time, so a failure lists all the
        // absent properties together. Columns flagged PilGroup are passed over, as they need no
        // property on the element.
        auto check = [&](const lite::ColumnMap &c) {
            if (!(c.flags & lite::PilGroup) && !gen98::hasProp(*e, c.property))
                missing << QLatin1String(map->table) + QLatin1Char('.') + QLatin1String(c.property);
        };
        for (const lite::ColumnMap &c : map->columns)
            check(c);
        // A map may refer to a second set of columns, whose names are checked against the same
        // element; a null pointer means that there is none.
        if (map->shared)
            for (const lite::ColumnMap &c : map->shared->columns)
                check(c);
    }
    EXPECT_TRUE(missing.isEmpty()) << text(missing.join(QLatin1Char(' ')));
}

// ---------------------------------------------------------------- files

TEST_F(LiteStoreTest, GeneratedFilesOpenAndPassTheIntegrityCheck)
{
    EXPECT_EQ(m->adresarLHPzparams(), folder.source());
    EXPECT_EQ(m->adresarPHSzparams(), folder.phs());
    // The parameters are a list of texts, and the second one carries the path.
    EXPECT_EQ(m->FDConLHPParams().at(1), QStringLiteral("Database=") + folder.source());
    ASSERT_TRUE(m->najdiTabulku(QStringLiteral("ORGUR1")));
    // A table is looked up by its name in the file, and the name found need not resemble it:
    // KATEGPOR gives FD_PorKtg1. An unknown name gives null, not an error.
    EXPECT_EQ(m->najdiTabulku(QStringLiteral("ORGUR1"))->name, QStringLiteral("FD_OrgUr1"));
    EXPECT_EQ(m->najdiTabulku(QStringLiteral("KATEGPOR"))->name, QStringLiteral("FD_PorKtg1"));
    EXPECT_EQ(m->najdiTabulku(QStringLiteral("etaz"))->name, QStringLiteral("FD_ETAZ"));
    EXPECT_EQ(m->najdiTabulku(QStringLiteral("nic")), nullptr);
    // A new file has no rows in MelDrVyhl, and the first entry then reads PRAZDNY.
    EXPECT_EQ(PozadovaneMZD()[0].LT, QStringLiteral("PRAZDNY"));
    EXPECT_TRUE(m->compartmentRows().empty());
    // A new source has no compartment, but it does have its header row.
    ASSERT_TRUE(m->lhcId());
    TLHC lhc;
    NactiLHC_DBVCL(lhc, *m);
    EXPECT_EQ(lhc.FLHC_KOD, 901001);
    EXPECT_EQ(lhc.FPUVOD_DAT, QStringLiteral("LITE"));
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 is not installed";
    // SQLite answers with the single word ok when it finds nothing wrong in a file's structure.
    for (const QString &file : {folder.source(), folder.phs() + QStringLiteral("/PHS.s3db"),
                                folder.phs() + QStringLiteral("/KategPor.s3db"), folder.codeLists()})
        EXPECT_EQ(sqlite3(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << text(file);
}

// The module's own connections go without SQLite's lock (nobody else
// holds them); the code-list database's connection is shared with query
// elements, which may be freed on another thread, and keeps it.
TEST_F(LiteStoreTest, ModuleConnectionsGoWithoutSQLitesLockAndSharedCodeListsKeepIt)
{
    for (bool readOnly : {false, true}) {
        // The writable round comes first and takes over the fixture's module, which leaves m
        // empty; the second round makes a read-only module of its own.
        std::unique_ptr<TFOVR98VCL> module =
            readOnly ? std::make_unique<TFOVR98VCL>(folder.source(), folder.codeLists(), true) : std::move(m);
        // Makes sure that the two rounds really differ in mode before the locks are looked at.
        ASSERT_EQ(module->FDConLHP().readOnly(), readOnly);
        EXPECT_FALSE(module->FDConLHP().locked());
        EXPECT_FALSE(module->FDConPHS().locked());
        EXPECT_FALSE(module->FDConKategpor().locked());
        EXPECT_TRUE(module->codeLists().Connection()->locked());
    }
}

TEST_F(LiteStoreTest, MissingTableOrFileNamesFileAndTable)
{
    struct Case {
        const char *damage;
        const char *expected;
    } cases[] = {
        {"DROP TABLE etaz", "etaz"},
        {"DROP TABLE id", "id"},
        {"DROP TABLE lhc", "lhc"},
    };
    for (const Case &c : cases) {
        // The damage stays in the file, so each case has its own folder and drops its table before
        // a module opens it.
        LiteFolder f;
        f.exec(QString::fromLatin1(c.damage));
        QString error;
        EXPECT_FALSE(f.open(&error)) << c.damage;
        EXPECT_TRUE(error.contains(f.source())) << text(error);
        EXPECT_TRUE(error.contains(QStringLiteral("chybí tabulka ") + QLatin1String(c.expected))) << text(error);
    }
    LiteFolder noPhs;
    // The source is intact here, so the failure has to come from the PHS folder, and the message
    // has to name that file.
    QFile::remove(noPhs.phs() + QStringLiteral("/PHS.s3db"));
    QString error;
    EXPECT_FALSE(noPhs.open(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("PHS.s3db"))) << text(error);
    LiteFolder garbage;
    QFile file(garbage.source());
    // Truncating leaves nothing of the database, so SQLite meets plain text from the first byte
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("to neni databaze, jen text");
    file.close();
    EXPECT_FALSE(garbage.open(&error));
    EXPECT_TRUE(error.contains(garbage.source())) << text(error);
}

TEST_F(LiteStoreTest, PlanOptionsAreThoseOfTheSource)
{
    QFile ini(folder.phs() + QStringLiteral("/phs.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A yes is accepted in small letters and with blanks around it, while A is not taken as a yes.
    // The file is closed before reopening, as its text may still be in the buffer until then.
    ini.write("[ObecneParametry]\nVerzeProZezuzi= ano \nVerzeProNarodniPark=A\nZpusobVyplneniPovinnehoMZD=Normalne\n");
    ini.close();
    reopen();
    EXPECT_TRUE(m->VerzeProZezuzi);
    EXPECT_FALSE(m->VerzeProParkV);
    // Another spelling leaves the initial value.
    EXPECT_EQ(m->ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::normalne);
    // A second source's module does not change the first's options.
    LiteFolder other;
    auto second = other.open();
    ASSERT_TRUE(second);
    EXPECT_TRUE(m->VerzeProZezuzi);
    // The second module, on a folder whose options were left as generated, comes out with
    // dleTramveky2011 where the first has normalne, so a value shared between the two would show.
    EXPECT_FALSE(second->VerzeProZezuzi);
    EXPECT_EQ(second->ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::dleTramveky2011);
    // Read again, the options follow the file; the current folder stays.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[ObecneParametry]\nVerzeProZezuzi=NE\nZpusobVyplneniPovinnehoMZD=dleBordimy\n");
    ini.close();
    // The same module reads the file again, without being reopened: NE turns the option off, and
    // the exact spelling dleBordimy is taken.
    m->spolecnesSP_Ovr98();
    EXPECT_FALSE(m->VerzeProZezuzi);
    EXPECT_EQ(m->ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::dleBordimy);
    // The current folder belongs to the whole process, so reading the options must not leave it
    // changed.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(LiteStoreTest, MelDrVyhlFillsAtMost116RowsAndSaysSoForEachExtraRow)
{
    {
        // The connection lives in this block, so it is closed before the module opens the file
        // again.
        sql::SqliteConnection phs(folder.phs() + QStringLiteral("/PHS.s3db"), sql::SqliteConnection::Mode::ReadWrite);
        // 118 rows are two more than the 116 places, hence the two messages expected.
        for (int i = 1; i <= 118; ++i)
            phs.execute(QStringLiteral("INSERT INTO MelDrVyhl (oHS, LT, hDR, p, DR) VALUES (:H, ' 1a2b ', 'x', 5, 'sm, jd')"),
                        {{QStringLiteral("H"), i}});
    }
    reopen();
    EXPECT_EQ(host.messages().size(), 2) << text(messages());
    EXPECT_EQ(PozadovaneMZD()[0].oHS, 1);
    // The text is trimmed and put in capitals. The species list also loses its blanks and gets a
    // comma in front, so 'sm, jd' becomes ,SM,JD.
    EXPECT_EQ(PozadovaneMZD()[0].LT, QStringLiteral("1A2B"));
    EXPECT_EQ(PozadovaneMZD()[0].Dr, QStringLiteral(",SM,JD"));
    // The last place, index 115, holds row 116: the extra rows 117 and 118 are left out and do not
    // overwrite it.
    EXPECT_EQ(PozadovaneMZD()[115].oHS, 116);
}

// ---------------------------------------------------------------- column maps

TEST_F(LiteStoreTest, StockYearLoadsFourDigitsAndUnknownStaysUnknown)
{
    seedStand();
    // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950. Years of four digits stay
    // as they are, and both NULL and 0 read as 0, the unknown year.
    struct Case {
        const char *stored;
        int loaded;
    } cases[] = {{"NULL", 0}, {"0", 0}, {"49", 2049}, {"50", 1950}, {"1985", 1985}, {"2012", 2012}, {"2050", 2050}};
    int id = 1;
    for (const Case &c : cases) {
        // One storey at a time, since firstStorey looks at the first child alone; the ID goes on
        // rising from case to case.
        folder.exec(QStringLiteral("DELETE FROM etaz"));
        folder.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ, Rok_zjisteni_zasoby) VALUES (%1, 1, '1', %2)")
                        .arg(id++)
                        .arg(QLatin1String(c.stored)));
        auto odd = readFirst();
        ASSERT_TRUE(odd && firstStorey(*odd)) << text(messages());
        EXPECT_EQ(propInt(*firstStorey(*odd), "Rok_zjisteni_zasoby"), c.loaded) << c.stored;
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
}

// Species values the store sets itself (the site indexes kept as stored)
// and the converted ones read as the same values set by name would put
// them; the texts of consecutive rows, alike or differing in one byte or
// in a character beyond ASCII of the same byte length, read each as stored.
TEST_F(LiteStoreTest, SpeciesValuesReadAsSetByNameAndTextsOfConsecutiveRowsApart)
{
    seedStand();
    folder.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')"));
    // The site indexes reach one past both ends of a 32-bit integer (2147483648 and -2147483649),
    // and one is written as 7.0. In the zones the slash is dropped: 0/1 is kept as 01, with or
    // without blanks around it.
    struct Case {
        const char *code;
        const char *siteIndex; // BON_A and BON_R as stored
        const char *zone;      // IMISE
        const char *genetic;   // GEN_KLAS
        qint64 siteValue;      // the same value set by name
        const char *zoneRead;  // the zone as kept
    } cases[] = {
        {"SM", "5", "'0/1'", "'A'", 5, "01"},
        {"JD", "NULL", "' 0/1 '", "'A'", 0, "01"},
        {"BK", "0", "'2'", "'B'", 0, "2"},
        {"DB", "-3", "'2'", "'ab'", -3, "2"},
        {"MD", "2147483647", "'2'", "'č'", 2147483647, "2"},
        {"BO", "2147483648", "'2'", "'č'", 2147483648LL, "2"},
        {"LP", "-2147483649", "'3'", "'ab'", -2147483649LL, "3"},
        {"JS", "7.0", "''", "''", 7, ""},
        {"HB", "12", "NULL", "'A'", 12, ""},
    };
    int id = 1;
    for (const Case &c : cases) {
        // The four texts go in with one call, so a text already put in is not searched again for
        // placeholders; %3 fills both BON_A and BON_R.
        folder.exec(QStringLiteral("INSERT INTO drevina (ID, VAZBA, DR_ZKR, BON_A, BON_R, IMISE, GEN_KLAS) "
                                   "VALUES (%1, 1, '%2', %3, %3, %4, %5)")
                        .arg(id++)
                        .arg(QLatin1String(c.code), QLatin1String(c.siteIndex), QLatin1String(c.zone),
                             QString::fromUtf8(c.genetic)));
    }
    auto odd = readFirst();
    ASSERT_TRUE(odd && firstStorey(*odd)) << text(messages());
    const std::vector<TDrevina *> read = ChildrenOf<TDrevina>(firstStorey(*odd)->DrevinaMN());
    ASSERT_EQ(read.size(), std::size(cases)) << text(messages());
    for (const Case &c : cases) {
        // Species are not loaded in the table's order, so each row is looked up by its code.
        const auto it = std::find_if(read.begin(), read.end(),
                                     [&](TDrevina *dr) { return dr->FDR_ZKR.trimmed() == QLatin1String(c.code); });
        ASSERT_NE(it, read.end()) << c.code;
        const TDrevina &dr = **it;
        // The expectation comes from an element set through the property interface: whatever that
        // does with a value beyond the field's range, the read has to do as well.
        TDrevina byName;
        setProp(byName, "BON_A", QVariant(c.siteValue));
        setProp(byName, "BON_R", QVariant(c.siteValue));
        EXPECT_EQ(dr.FBON_A, byName.FBON_A) << c.code;
        EXPECT_EQ(dr.FBON_R, byName.FBON_R) << c.code;
        EXPECT_EQ(dr.FIMISE, QLatin1String(c.zoneRead)) << c.code;
        // The case holds the text with its SQL quotes, which are cut off here: of 'č', three
        // characters long, one remains, and of '' nothing.
        QString genetic = QString::fromUtf8(c.genetic);
        genetic = genetic.mid(1, genetic.size() - 2);
        EXPECT_EQ(propText(dr, "GEN_KLAS"), genetic) << c.code;
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
}

// The species and damage rows of a compartment are those under its own
// storeys, wherever the IDs of the two compartments' rows lie: interleaved,
// so that the other compartment's rows lie between this one's; scattered
// far apart; and with the damage rows' VAZBA declared as text (kept as
// texts, which SQLite still finds equal to the species' IDs).
TEST_F(LiteStoreTest, RowsBelowTheStoreysAreReadUnderTheirOwnCompartment)
{
    struct Case {
        const char *name;
        std::vector<int> first, second; // the storeys' IDs of compartments 1 and 2
        bool damageVazbaAsText;
    } cases[] = {
        {"interleaved", {1, 3, 5}, {2, 4}, false},
        {"scattered", {1, 90000}, {2, 45000}, false},
        {"damage VAZBA as text", {1, 3}, {2}, true},
    };
    for (const Case &c : cases) {
        LiteFolder store;
        ASSERT_TRUE(store.valid());
        // The table is made anew before its rows go in, since a column's declared type decides how
        // SQLite stores the values: with TEXT, a VAZBA of 6 is kept as the text 6.
        if (c.damageVazbaAsText) {
            store.exec(QStringLiteral("DROP TABLE poskoz"));
            store.exec(QStringLiteral(
                "CREATE TABLE \"poskoz\" (\"ID\" INTEGER, \"VAZBA\" TEXT, \"Druh_poskozeni\" INTEGER, "
                "\"Stupen_poskozeni\" INTEGER, \"ODD\" INTEGER, \"DIL\" VARCHAR, \"POR\" VARCHAR, \"PSK\" VARCHAR, "
                "\"ETAZ\" VARCHAR, \"DR_ZKR\" VARCHAR, \"Druh_poskozeni_br\" INTEGER, \"Stupen_poskozeni_br\" INTEGER)"));
            store.exec(QStringLiteral("CREATE INDEX \"poskoz_VAZBA\" ON \"poskoz\" (VAZBA)"));
        }
        // From the sub-compartment down to the group, ID and VAZBA are the compartment's number, 1
        // or 2; the storeys take their IDs from the case.
        for (int odd : {1, 2}) {
            store.exec(QStringLiteral("INSERT INTO Oddeleni (ID, VAZBA, ODD) VALUES (%1, 1, %1)").arg(odd));
            store.exec(QStringLiteral("INSERT INTO dilec (ID, VAZBA, DIL) VALUES (%1, %1, 'A')").arg(odd));
            store.exec(QStringLiteral("INSERT INTO porost (ID, VAZBA, POR) VALUES (%1, %1, '1')").arg(odd));
            store.exec(QStringLiteral("INSERT INTO ps (ID, VAZBA, PSK) VALUES (%1, %1, '1')").arg(odd));
            int designation = 0;
            for (int storey : odd == 1 ? c.first : c.second) {
                // One species under each storey, one damage under each
                // species, each telling its storey by its number.
                store.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (%1, %2, '%3')")
                               .arg(storey)
                               .arg(odd)
                               .arg(++designation));
                // Storey 3 gets species 6 with share 3, and that species gets a damage row of
                // VAZBA 6 and kind 3. The numbers read back thus tell which storey a row was
                // loaded for.
                store.exec(QStringLiteral("INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (%1, %2, 'SM', %2)")
                               .arg(storey * 2)
                               .arg(storey));
                store.exec(QStringLiteral("INSERT INTO poskoz (ID, VAZBA, Druh_poskozeni, Stupen_poskozeni) "
                                          "VALUES (%1, %2, %3, 1)")
                               .arg(storey)
                               .arg(c.damageVazbaAsText ? QStringLiteral("'%1'").arg(storey * 2)
                                                         : QString::number(storey * 2))
                               .arg(storey));
            }
        }
        QString error;
        auto module = store.open(&error);
        ASSERT_TRUE(module) << text(error);
        module->FD_Odd_First();
        // Compartments are walked by number, so the list of compartment 1 is expected first.
        for (const std::vector<int> &expected : {c.first, c.second}) {
            ASSERT_FALSE(module->FD_Odd_Eof()) << c.name;
            auto odd = NactiOddeleni_DBVCL(*module, BezBarvy1);
            // The module moves on before the element is examined, which shows that a loaded
            // compartment no longer depends on the module's position.
            module->FD_Odd_Next();
            ASSERT_TRUE(odd && firstGroup(*odd)) << c.name << text(messages());
            std::vector<int> storeys, damages;
            for (TEtaz *etaz : ChildrenOf<TEtaz>(firstGroup(*odd)->EtazMN()))
                for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                    storeys.push_back(int(propInt(*dr, "ZAST")));
                    for (auto *p : ChildrenOf<TPoskozeni>(dr->PoskozeniMN()))
                        damages.push_back(p->POSKOZ_D());
                }
            // Sorting takes the load order out of the comparison. A row of the other compartment,
            // a lost row or a row read twice would still change the list.
            std::sort(storeys.begin(), storeys.end());
            std::sort(damages.begin(), damages.end());
            EXPECT_EQ(storeys, expected) << c.name << " compartment " << odd->ODD();
            EXPECT_EQ(damages, expected) << c.name << " compartment " << odd->ODD();
        }
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
}

// MZD is a share that may be "not given": a blank column (no value, an
// empty text, blanks) reads as no value, not as 0 %, whatever the column's
// affinity; a number, kept as a text or as a number, reads as itself.
// Saved again as read, the row keeps its bytes; a storey without MZD
// written whole leaves an empty text.
TEST_F(LiteStoreTest, BlankMzdReadsAsNotGivenAndIsWrittenEmpty)
{
    seedStand();
    struct Case {
        const char *stored;
        const char *read; // MZDs after reading
    } cases[] = {{"NULL", ""}, {"''", ""},   {"'   '", ""},  {"'0'", "0"},
                 {"0", "0"},   {"'15'", "15"}, {"15", "15"}, {"' 7'", "7"}};
    int id = 1;
    for (const Case &c : cases) {
        folder.exec(QStringLiteral("DELETE FROM etaz"));
        folder.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ, MZD) VALUES (%1, 1, '1', %2)")
                        .arg(id++)
                        .arg(QLatin1String(c.stored)));
        // quote() tells NULL, an empty text and a number from one another. The value is read back
        // and not derived from the case, because the column's affinity may have changed it when it
        // was stored.
        const QString before = sqlite3(folder.source(), QStringLiteral("SELECT quote(MZD) FROM etaz"));
        auto odd = readFirst();
        ASSERT_TRUE(odd && firstStorey(*odd)) << text(messages());
        TEtaz *etaz = firstStorey(*odd);
        EXPECT_EQ(etaz->MZDs(), QString::fromLatin1(c.read)) << c.stored;
        // A negative FMZD is the mark for not given, which leaves 0 free to mean a share of 0 %.
        EXPECT_EQ(etaz->FMZD < 0, QString::fromLatin1(c.read).isEmpty()) << c.stored;
        // Saves the compartment just read over its own rows, unlike the whole write further down,
        // which adds a new compartment.
        ASSERT_TRUE(UlozZnovuOddeleni_DBVCL(*odd, *m, BezBarvy1)) << text(messages());
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT quote(MZD) FROM etaz")), before) << c.stored;
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());

    // Number 5 keeps clear of the seeded compartment 1, and the read below finds it by that
    // number, not by position.
    auto odd = gen98::testing::makeCompartment(5, 1, 1);
    TEtaz *etaz = firstStorey(*odd);
    ASSERT_TRUE(etaz);
    etaz->SetMZDs(QString());
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1)) << text(messages());
    if (haveSqlite3()) {
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT quote(MZD) FROM etaz WHERE ID = %1").arg(etaz->RId())),
                  QStringLiteral("''"));
    }
    auto back = NactiOddeleniDleCisla_DBVCL(QStringLiteral("5"), *m, BezBarvy1);
    ASSERT_TRUE(back && firstStorey(*back));
    EXPECT_EQ(firstStorey(*back)->MZDs(), QString());
    EXPECT_LT(firstStorey(*back)->FMZD, 0);
}

TEST_F(LiteStoreTest, WrittenValuesAsTheColumnMapsSay)
{
    auto odd = gen98::testing::makeCompartment(7);
    TPorostniSkupina *psk = firstGroup(*odd);
    TEtaz *etaz = firstStorey(*odd);
    ASSERT_TRUE(psk && etaz);
    auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    ASSERT_TRUE(dr);
    // The same number goes into two columns: PSK_P0 is written rounded to two decimals, PSK_V with
    // its full digits.
    setProp(*psk, "PSK_P0", 12.3456789);
    setProp(*psk, "PSK_V", 12.3456789);
    // An empty TER_TYP is written as 0; the way back, where 0 reads as empty, is checked in
    // ReadConversions.
    setProp(*psk, "TER_TYP", QString());
    setProp(*etaz, "Rok_zjisteni_zasoby", 1985);
    setProp(*dr, "IMISE", QStringLiteral("0/1"));
    // Texts of one row, one of them not ASCII, each in its own column.
    dr->FVYB_STR = QStringLiteral("výběr");
    dr->FDR_PUVOD = QStringLiteral("A1");
    dr->FDR_KVAL = QString();
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1)) << text(messages());
    if (haveSqlite3()) {
        // The save gave the elements their row numbers, so their rows can be found by RId.
        const QString where = QStringLiteral(" WHERE ID = %1");
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT PSK_P0, PSK_V, TER_TYP FROM ps") + where.arg(psk->RId())),
                  QStringLiteral("12.35|12.3456789|0"));
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT Rok_zjisteni_zasoby FROM etaz") + where.arg(etaz->RId())),
                  QStringLiteral("1985"));
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT IMISE FROM drevina") + where.arg(dr->RId())),
                  QStringLiteral("01"));
        // The field FDR_PUVOD goes to the column PUVOD_DR, and a text put under a neighbouring
        // column would show here. The empty DR_KVAL is stored as an empty text, not as NULL.
        EXPECT_EQ(
            sqlite3(folder.source(), QStringLiteral("SELECT VYB_STR, PUVOD_DR, quote(DR_KVAL) FROM drevina") +
                                         where.arg(dr->RId())),
            QStringLiteral("výběr|A1|''"));
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    auto back = readFirst();
    ASSERT_TRUE(back);
    // What writing rounded away does not come back: 12.35 is read, not 12.3456789.
    EXPECT_NEAR(propReal(*firstGroup(*back), "PSK_P0"), 12.35, 1e-9);
    // Stored with every digit, loaded rounded to 6 decimals.
    EXPECT_NEAR(propReal(*firstGroup(*back), "PSK_V"), 12.345679, 1e-9);
    EXPECT_EQ(propInt(*firstStorey(*back), "Rok_zjisteni_zasoby"), 1985);
    // Species come back by share: the one changed is found by its name.
    TDrevina *backDr = nullptr;
    for (TDrevina *d : ChildrenOf<TDrevina>(firstStorey(*back)->DrevinaMN()))
        if (d->GetName() == dr->GetName())
            backDr = d;
    ASSERT_TRUE(backDr);
    // The zone is kept as "01" and reads "0/1" by name.
    EXPECT_EQ(backDr->FIMISE, QStringLiteral("01"));
    EXPECT_EQ(propText(*backDr, "IMISE"), QStringLiteral("0/1"));
    EXPECT_EQ(backDr->FVYB_STR, QStringLiteral("výběr"));
    EXPECT_EQ(backDr->FDR_PUVOD, QStringLiteral("A1"));
}

// Names whose read form differs from the value kept (a species of dead
// standing trees read "SOJ", a relative class computed from the tables, a
// site index 1 to 9 taken as a relative class when written by name) go to
// the tables as stored and come back as stored; saving what was read
// leaves every row as it was.
TEST_F(LiteStoreTest, StoredValuesBehindReadFormsRoundTrip)
{
    auto odd = gen98::testing::makeCompartment(7);
    TEtaz *etaz = firstStorey(*odd);
    ASSERT_TRUE(etaz);
    auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    ASSERT_TRUE(dr);
    dr->FPROC_SOUS = 100;
    dr->FBON_A = 5;
    dr->FBON_R = 7;
    // A genetic class read "C" past the species' age limit, kept empty; an
    // urgency and a reason read without their blanks.
    dr->FGEN_KLAS = QString();
    etaz->FVEK = 100;
    etaz->FTO_P = 0.5;
    etaz->FTO_NAL = QStringLiteral(" 1");
    etaz->FTO_DUVOD = QStringLiteral("2 ");
    // These three guard the test itself: were the read form equal to the field, storing the one in
    // place of the other would go unnoticed.
    ASSERT_EQ(dr->GetPropertyStringByName(QStringLiteral("GEN_KLAS")), QStringLiteral("C"));
    ASSERT_EQ(etaz->GetPropertyStringByName(QStringLiteral("TO_DUVOD")), QStringLiteral("2"));
    ASSERT_EQ(dr->GetPropertyStringByName(QStringLiteral("DR_ZKR")), QStringLiteral("SOJ"));
    const QString code = dr->FDR_ZKR;
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1)) << text(messages());
    if (haveSqlite3()) {
        EXPECT_EQ(sqlite3(folder.source(),
                          QStringLiteral("SELECT DR_ZKR, BON_A, BON_R, quote(GEN_KLAS) FROM drevina WHERE ID = %1")
                              .arg(dr->RId())),
                  code + QStringLiteral("|5|7|''"));
    }
    auto back = readFirst();
    ASSERT_TRUE(back && firstStorey(*back));
    TDrevina *backDr = nullptr;
    // Found by row number, which the first save wrote into dr.
    for (TDrevina *d : ChildrenOf<TDrevina>(firstStorey(*back)->DrevinaMN()))
        if (d->RId() == dr->RId())
            backDr = d;
    ASSERT_TRUE(backDr);
    EXPECT_EQ(backDr->FDR_ZKR, code);
    EXPECT_EQ(backDr->FBON_A, 5);
    EXPECT_EQ(backDr->FBON_R, 7);
    EXPECT_EQ(backDr->FGEN_KLAS, QString());
    EXPECT_EQ(firstStorey(*back)->FTO_NAL, QStringLiteral(" 1"));
    EXPECT_EQ(firstStorey(*back)->FTO_DUVOD, QStringLiteral("2 "));
    // Written again as a compartment of its own, the rows read hold what
    // the first write stored.
    const QString values = QStringLiteral("SELECT DR_ZKR, ZAST, BON_A, BON_R, PROC_SOUS FROM drevina WHERE ID %1 %2 ORDER BY ID");
    // The highest ID after the first write divides the table: rows up to it belong to the first
    // write, rows above it to the second.
    const QString firstMax = haveSqlite3() ? sqlite3(folder.source(), QStringLiteral("SELECT max(ID) FROM drevina")) : QString();
    // Number 8 makes the save add rows beside those of compartment 7, which are still needed for
    // the comparison.
    back->SetPropertyIntByName(QStringLiteral("ODD"), 8);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*back, *m, BezBarvy1)) << text(messages());
    if (haveSqlite3()) {
        // ORDER BY ID puts both sets in the order in which their numbers were given, so they can
        // be compared as plain text.
        EXPECT_EQ(text(sqlite3(folder.source(), values.arg(QStringLiteral(">"), firstMax))),
                  text(sqlite3(folder.source(), values.arg(QStringLiteral("<="), firstMax))));
    }
}

// A storey's species and afforestation rows load by share, the largest
// first, whatever order the table keeps them in.
TEST_F(LiteStoreTest, SpeciesAndAfforestationLoadByShare)
{
    seedStand();
    folder.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')"));
    // The IDs run BK, SM, JD while the shares are 10, 70 and 20, so neither the order of the IDs
    // nor its reverse gives the expected SM JD BK.
    folder.exec(QStringLiteral("INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (1, 1, 'BK', 10), (2, 1, 'SM', 70), "
                               "(3, 1, 'JD', 20)"));
    folder.exec(QStringLiteral("INSERT INTO zalesneni (ID, VAZBA, ZAL_DR, ZAL_DR_P) VALUES (1, 1, 'DB', 30), "
                               "(2, 1, 'LP', 70)"));
    auto odd = readFirst();
    ASSERT_TRUE(odd);
    TEtaz *etaz = firstStorey(*odd);
    ASSERT_TRUE(etaz);
    QStringList species, afforestation;
    for (TDrevina *d : ChildrenOf<TDrevina>(etaz->DrevinaMN()))
        species << propText(*d, "DR_ZKR").trimmed();
    for (TZalesneni *z : ChildrenOf<TZalesneni>(etaz->ZalesneniMN()))
        afforestation << propText(*z, "ZAL_DR").trimmed();
    EXPECT_EQ(species.join(QLatin1Char(' ')), QStringLiteral("SM JD BK"));
    EXPECT_EQ(afforestation.join(QLatin1Char(' ')), QStringLiteral("LP DB"));
    // The current element is the first one after ordering, SM, and not BK or JD, which have the
    // lowest and the highest ID.
    EXPECT_EQ(etaz->DrevinaMN()->AktualniPrvek(), ChildAt<TDrevina>(etaz->DrevinaMN(), 0));
}

TEST_F(LiteStoreTest, ReadConversions)
{
    seedStand();
    // With the blanks cut off this is 0, which reads as no type at all.
    folder.exec(QStringLiteral("UPDATE ps SET TER_TYP = ' 0 '"));
    folder.exec(QStringLiteral("INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')"));
    // The two rows hold the same stock and, apart from the species, differ in STAV_ZPRAC, so the
    // blank code of the second shows the stock left as stored.
    folder.exec(QStringLiteral("INSERT INTO drevina (ID, VAZBA, DR_ZKR, DR_ZAS_CELK, STAV_ZPRAC) VALUES (1, 1, 'SM', 91, '7')"));
    folder.exec(QStringLiteral("INSERT INTO drevina (ID, VAZBA, DR_ZKR, DR_ZAS_CELK, STAV_ZPRAC) VALUES (2, 1, 'JD', 91, '')"));
    auto odd = readFirst();
    ASSERT_TRUE(odd && firstStorey(*odd));
    EXPECT_EQ(propText(*firstGroup(*odd), "TER_TYP"), QString());
    TDrevinaMN *species = firstStorey(*odd)->DrevinaMN();
    ASSERT_EQ(species->GetCount(), 2);
    // Gives -1, which neither expectation accepts, when the species was not loaded.
    auto value = [&](const char *code) {
        for (TDrevina *d : ChildrenOf<TDrevina>(species))
            if (d->FDR_ZKR.trimmed() == QLatin1String(code))
                return propInt(*d, "DR_ZAS_CEL");
        return qint64(-1);
    };
    // 91 without bark is 100 with it; the code 7 takes 2 off.
    EXPECT_EQ(value("SM"), 98);
    EXPECT_EQ(value("JD"), 91);
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
}

TEST_F(LiteStoreTest, TablesWithoutTheOptionalColumnsLoadAndSave)
{
    // The columns are dropped before reopening, so the module has to open, write and read tables
    // that lack them.
    for (const char *drop :
         {"ALTER TABLE etaz DROP COLUMN TBH_P", "ALTER TABLE etaz DROP COLUMN ProcentoTBH", "ALTER TABLE etaz DROP COLUMN ZAKM_ET",
          "ALTER TABLE ps DROP COLUMN StareOzn", "ALTER TABLE ps DROP COLUMN LVS", "ALTER TABLE ps DROP COLUMN NP_Z_KOD_2020",
          "ALTER TABLE ps DROP COLUMN MNG_REZIM", "ALTER TABLE drevina DROP COLUMN HMOT", "ALTER TABLE ZvlSt DROP COLUMN IZVL_STAT",
          "ALTER TABLE lhc DROP COLUMN LHC_PIL"})
        folder.exec(QString::fromLatin1(drop));
    reopen();
    auto odd = gen98::testing::makeCompartment(3);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, VcetneBarvy1)) << text(messages());
    auto back = readFirst(VcetneBarvy1);
    ASSERT_TRUE(back);
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
    // An absent optional column does not count as a value that could not be read, so the
    // compartment is not marked as loaded in part.
    EXPECT_FALSE(m->JeCastecneNacteno(*back));
    EXPECT_EQ(propInt(*firstStorey(*back), "VEK"), propInt(*firstStorey(*odd), "VEK"));
    TLHC lhc;
    NactiLHC_DBVCL(lhc, *m);
    // The header is saved by a call of its own, so the lhc table without LHC_PIL is tried
    // separately from the compartment.
    lhc.FLHC_NAZ = QStringLiteral("Bez přírůstků");
    UlozLHC_DBVCL(lhc, *m);
    TLHC again;
    NactiLHC_DBVCL(again, *m);
    EXPECT_EQ(again.FLHC_NAZ, QStringLiteral("Bez přírůstků"));
}

// ---------------------------------------------------------------- the full write

TEST_F(LiteStoreTest, CompartmentsWrittenWholeReadBackEqualWithColours)
{
    std::vector<std::unique_ptr<TOddeleni>> written;
    // Written in the order 3, 1, 2, so the walk by number further down cannot come out right
    // merely by the order of insertion.
    for (int n : {3, 1, 2}) {
        auto odd = gen98::testing::makeCompartment(n, 3);
        TPorost *por = firstStand(*odd);
        por->VlastnostiMNCreateKdyzNejsou();
        por->SetBarva(QStringLiteral("POR"), BarvaZKodu(2));
        TEtaz *etaz = firstStorey(*odd);
        etaz->VlastnostiMNCreateKdyzNejsou();
        etaz->SetBarva(QStringLiteral("VEK"), BarvaZKodu(42));
        ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, VcetneBarvy1)) << text(messages());
        // Every element took its row's number.
        EXPECT_GT(odd->RId(), 0);
        EXPECT_GT(etaz->RId(), 0);
        // Besides its own number, the storey gets the new ID of its group as VAZBA and loses the
        // mark of a newly made element.
        EXPECT_EQ(etaz->Vazba(), firstGroup(*odd)->RId());
        EXPECT_FALSE(etaz->GetBylNoveVytvoren());
        written.push_back(std::move(odd));
    }
    reopen();
    ASSERT_EQ(m->compartmentRows().size(), 3u);
    for (const auto &odd : written) {
        // The number is looked up as a text and may have blanks around it.
        auto back = NactiOddeleniDleCisla_DBVCL(QStringLiteral(" ") + QString::number(odd->ODD()) + QStringLiteral(" "),
                                                *m, VcetneBarvy1);
        ASSERT_TRUE(back) << odd->ODD();
        // Both compartments are turned into text and compared whole, so a difference in any dumped
        // value shows in the failure.
        EXPECT_EQ(text(liteDump(*back, true)), text(liteDump(*odd, true)));
        EXPECT_EQ(back->RId(), odd->RId());
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
    // Walked in ODD order.
    m->FD_Odd_First();
    QStringList order;
    for (; !m->FD_Odd_Eof(); m->FD_Odd_Next())
        order << m->FD_Odd_Current()->odd.toString();
    EXPECT_EQ(order, QStringList({"1", "2", "3"}));
    if (!haveSqlite3())
        return;
    // From here on the sqlite3 command reads the file. The query run for each table gives 1 when
    // no ID repeats and the highest one equals the counter; upper() is needed because counters are
    // kept under names in capitals.
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The counters hold the last numbers given, and no number twice.
    for (const char *table : {"dilec", "porost", "ps", "etaz", "drevina", "zalesneni", "bezlesi"})
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) = count(DISTINCT ID) AND max(ID) = "
                                                          "(SELECT ID FROM id WHERE TABULKA = upper('%1')) FROM %1")
                                               .arg(QLatin1String(table))),
                  QStringLiteral("1"))
            << table;
    // Storeys carry a copy of their group's designation; the join counts those whose copy differs
    // from the group's own.
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM etaz e JOIN ps p ON e.VAZBA = p.ID "
                                                      "WHERE e.PSK <> p.PSK")),
              QStringLiteral("0"));
}

TEST_F(LiteStoreTest, TwoModulesOnOneFileNeverGiveOneNumberTwice)
{
    // Opened before either module writes, so both start from the same counters. The second save
    // must take its numbers from the file as it is then, not from what was there at opening.
    auto second = folder.open();
    ASSERT_TRUE(second);
    auto a = gen98::testing::makeCompartment(1);
    auto b = gen98::testing::makeCompartment(2);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*a, *m, BezBarvy1));
    ASSERT_TRUE(UlozOddeleni_DBVCL(*b, *second, BezBarvy1));
    EXPECT_NE(a->RId(), b->RId());
    EXPECT_NE(firstStorey(*a)->RId(), firstStorey(*b)->RId());
}

TEST_F(LiteStoreTest, FailedSaveLeavesFileAndElementsAsTheyWere)
{
    // The trigger refuses species rows while the levels above them remain writable, so the save
    // can fail partway through.
    folder.exec(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON drevina BEGIN SELECT RAISE(ABORT, 'zakázáno'); END"));
    reopen();
    auto odd = gen98::testing::makeCompartment(4);
    // The save turns the database error into false and a message; it does not let an exception
    // out.
    EXPECT_FALSE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("nebylo uloženo"))) << text(messages());
    // The elements keep no numbers of rows that were taken back: their IDs are still -1 and they
    // still count as newly made.
    EXPECT_EQ(odd->RId(), -1);
    EXPECT_EQ(firstStorey(*odd)->RId(), -1);
    EXPECT_TRUE(firstStorey(*odd)->GetBylNoveVytvoren());
    if (haveSqlite3()) {
        // Adds up compartments, sub-compartments and counters; 0 means that the numbers were taken
        // back along with the rows.
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT (SELECT count(*) FROM Oddeleni) + (SELECT count(*) FROM "
                                                          "dilec) + (SELECT count(*) FROM id)")),
                  QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------- reading rules

struct DuplicateCase {
    const char *name;
    // SQL run after seedStand, so one row with ID 1 is already there on each level from the
    // compartment to the group.
    std::vector<const char *> rows;
    const char *message; // a piece of the one message expected; none: no message
    // Runs on the loaded compartment, after the messages have been compared.
    std::function<void(TOddeleni &)> check;
};

TEST_F(LiteStoreTest, DuplicateRowsFollowTheRulesAndAreReported)
{
    const DuplicateCase cases[] = {
        {"two sub-compartments of one DIL",
         {"INSERT INTO dilec (ID, VAZBA, DIL) VALUES (2, 1, 'A')"},
         nullptr,
         [](TOddeleni &odd) { EXPECT_EQ(odd.DilecMN()->GetCount(), 2); }},
        {"two stands of one POR",
         {"INSERT INTO porost (ID, VAZBA, POR) VALUES (2, 1, '1')", "INSERT INTO ps (ID, VAZBA, PSK) VALUES (2, 2, '9')"},
         "duplicitní označení porostu",
         [](TOddeleni &odd) {
             auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
             // The second stand is left out with what hangs under it: its group 9 does not move
             // over to the first stand.
             EXPECT_EQ(dil->PorostMN()->GetCount(), 1);
             EXPECT_EQ(firstStand(odd)->PorostniSkupinaMN()->GetCount(), 1);
         }},
        {"non-stocked 0 and 3 twice",
         {"INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (1, 1, 0)", "INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (2, 1, 3)",
          "INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (3, 1, 3)"},
         "chybné označení bezlesi",
         [](TOddeleni &odd) {
             // Three rows give one message and two elements: number 0 is refused and reported,
             // while the two rows with 3 are both kept without a word.
             TBezlesiMN *set = firstStand(odd)->BezlesiMN();
             ASSERT_EQ(set->GetCount(), 2);
             for (TBezlesi *b : ChildrenOf<TBezlesi>(set))
                 EXPECT_EQ(propInt(*b, "BZL"), 3);
         }},
        {"a storey twice",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')", "INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (2, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (1, 2, 'SM')"},
         "duplicitní označení etáže",
         [](TOddeleni &odd) {
             // The species hangs under storey ID 2, the one refused, so the storey that stays has
             // none.
             ASSERT_EQ(firstGroup(odd)->EtazMN()->GetCount(), 1);
             EXPECT_EQ(firstStorey(odd)->DrevinaMN()->GetCount(), 0);
         }},
        {"two living rows of one species",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (1, 1, 'BK', 40)",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (2, 1, 'BK', 60)"},
         "duplicitní drevina",
         [](TOddeleni &odd) {
             TDrevinaMN *set = firstStorey(odd)->DrevinaMN();
             // The first row stays as it is: share 40 of ID 1, not 60 and not the sum of 100.
             ASSERT_EQ(set->GetCount(), 1);
             EXPECT_EQ(propInt(*ChildAt<TDrevina>(set, 0), "ZAST"), 40);
         }},
        {"living and dead",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (1, 1, 'BK', 40)",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST, PROC_SOUS) VALUES (2, 1, 'BK', 5, 100)"},
         nullptr,
         [](TOddeleni &odd) { EXPECT_EQ(firstStorey(odd)->DrevinaMN()->GetCount(), 2); }},
        {"dead and living",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST, PROC_SOUS) VALUES (1, 1, 'BK', 5, 100)",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (2, 1, 'BK', 40)"},
         nullptr,
         [](TOddeleni &odd) {
             // By share: the living row first, the dead one under its own name.
             TDrevinaMN *set = firstStorey(odd)->DrevinaMN();
             // PROC_SOUS 100 makes a row dead, and a dead row is no duplicate of a living one of
             // the same species. Share 40 goes before share 5, although the dead row has the lower
             // ID.
             ASSERT_EQ(set->GetCount(), 2);
             EXPECT_EQ(propInt(*ChildAt<TDrevina>(set, 0), "ZAST"), 40);
             EXPECT_EQ(ChildAt<TDrevina>(set, 1)->GetName(), QStringLiteral("BKs DREV"));
         }},
        {"dead twice",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST, PROC_SOUS) VALUES (1, 1, 'BK', 5, 100)",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST, PROC_SOUS) VALUES (2, 1, 'BK', 6, 100)"},
         nullptr,
         [](TOddeleni &odd) {
             // Two dead-wood elements and no empty species between them.
             TDrevinaMN *set = firstStorey(odd)->DrevinaMN();
             ASSERT_EQ(set->GetCount(), 2);
             for (TDrevina *d : ChildrenOf<TDrevina>(set))
                 EXPECT_EQ(propInt(*d, "PROC_SOUS"), 100);
         }},
        {"damage 0/0 and a damage code twice",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')", "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (1, 1, 'SM')",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 0, 0)",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 3, 2)",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 3, 4)"},
         "duplicitní označení poškození",
         [](TOddeleni &odd) {
             auto *dr = ChildAt<TDrevina>(firstStorey(odd)->DrevinaMN(), 0);
             // The 0/0 row gives no element and no message. Of the two rows with kind 3 the first
             // stays, with degree 2, and the second is the one reported.
             ASSERT_EQ(dr->PoskozeniMN()->GetCount(), 1);
             EXPECT_EQ(propInt(*ChildAt<TPoskozeni>(dr->PoskozeniMN(), 0), "POSKOZ_R"), 2);
         }},
        {"species rows in ID order, not in the table's",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (2, 1, 'BK', 60)",
          "INSERT INTO drevina (ID, VAZBA, DR_ZKR, ZAST) VALUES (1, 1, 'BK', 40)"},
         "duplicitní drevina. vazba=1  id=2",
         [](TOddeleni &odd) {
             // ID 2 was inserted first, yet ID 1 with share 40 is the one kept and ID 2 the one
             // named in the message, because the rows are taken by ID.
             TDrevinaMN *set = firstStorey(odd)->DrevinaMN();
             ASSERT_EQ(set->GetCount(), 1);
             EXPECT_EQ(propInt(*ChildAt<TDrevina>(set, 0), "ZAST"), 40);
         }},
        {"damage rows of one code in the table's order",
         {"INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')", "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (1, 1, 'SM')",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 5, 1)",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 3, 4)",
          "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (1, 3, 2)"},
         "duplicitní označení poškození",
         [](TOddeleni &odd) {
             auto *dr = ChildAt<TDrevina>(firstStorey(odd)->DrevinaMN(), 0);
             // Degree 4 belongs to the earlier of the two rows with kind 3. Its element is the
             // first child, although the row with kind 5 was inserted before it.
             ASSERT_EQ(dr->PoskozeniMN()->GetCount(), 2);
             EXPECT_EQ(propInt(*ChildAt<TPoskozeni>(dr->PoskozeniMN(), 0), "POSKOZ_R"), 4);
         }},
        {"two storeys of one ID (a file without the unique index) share their species rows once each",
         {"DROP INDEX IF EXISTS etaz_ID", "INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '1')",
          "INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (1, 1, '2')", "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (1, 1, 'SM')"},
         nullptr,
         [](TOddeleni &odd) {
             // Species are matched by the storey's ID, so both storeys get the one row; neither of
             // them may end up with two copies of it.
             TEtazMN *storeys = firstGroup(odd)->EtazMN();
             ASSERT_EQ(storeys->GetCount(), 2);
             for (TEtaz *etaz : ChildrenOf<TEtaz>(storeys))
                 EXPECT_EQ(etaz->DrevinaMN()->GetCount(), 1);
         }},
        {"status X on the stand, rows X and Y",
         {"UPDATE porost SET ZVL_STATUS = 'X'", "INSERT INTO ZvlSt (ID, VAZBA, ZVL_STATUT) VALUES (7, 1, 'X')",
          "INSERT INTO ZvlSt (ID, VAZBA, ZVL_STATUT) VALUES (8, 1, 'Y')"},
         nullptr,
         [](TOddeleni &odd) {
             TZvlStMN *set = firstStand(odd)->ZvlStMn();
             // The stand's own X and the row X become one element, which takes the row's number 7;
             // the set therefore holds two elements, not three.
             ASSERT_EQ(set->GetCount(), 2);
             EXPECT_EQ(ChildAt<TZvlSt>(set, 0)->ZVL_STATUT(), QStringLiteral("X"));
             EXPECT_EQ(ChildAt<TZvlSt>(set, 0)->RId(), 7);
         }},
        {"status X on the stand, rows Y and Z",
         {"UPDATE porost SET ZVL_STATUS = 'X'", "INSERT INTO ZvlSt (ID, VAZBA, ZVL_STATUT) VALUES (7, 1, 'Y')",
          "INSERT INTO ZvlSt (ID, VAZBA, ZVL_STATUT) VALUES (8, 1, 'Z')"},
         nullptr,
         [](TOddeleni &odd) {
             TZvlStMN *set = firstStand(odd)->ZvlStMn();
             // No row holds X, so the stand's status takes the first place instead of Y, and the
             // element is marked as edited; Z follows it.
             ASSERT_EQ(set->GetCount(), 2);
             EXPECT_EQ(ChildAt<TZvlSt>(set, 0)->ZVL_STATUT(), QStringLiteral("X"));
             EXPECT_TRUE(ChildAt<TZvlSt>(set, 0)->BylEditovan());
             EXPECT_EQ(ChildAt<TZvlSt>(set, 1)->ZVL_STATUT(), QStringLiteral("Z"));
         }},
    };
    for (const DuplicateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the tables they write to are emptied first; removing the
        // stand also undoes a status set by UPDATE.
        for (const char *table : {"Oddeleni", "dilec", "porost", "ps", "etaz", "drevina", "poskoz", "bezlesi", "ZvlSt"})
            folder.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        seedStand();
        for (const char *row : c.rows)
            folder.exec(QString::fromLatin1(row));
        // Cleared before the module is reopened, so the messages counted below cover both the
        // opening and the read.
        host.clear();
        auto odd = readFirst();
        ASSERT_TRUE(odd);
        if (c.message) {
            // Exactly one message is allowed, so a duplicate reported twice fails as well.
            ASSERT_EQ(host.messages().size(), 1) << text(messages());
            EXPECT_TRUE(host.messages().first().contains(QString::fromUtf8(c.message))) << text(messages());
        } else {
            EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
        }
        c.check(*odd);
    }
}

TEST_F(LiteStoreTest, ValueAColumnCannotHoldIsReportedAndMarksTheCompartment)
{
    // SQLite columns of these declared types accept values of another kind, so the rows go in
    // without an error: a text and a fraction for VEK, blobs for ETAZ_PP and HS. The 12.5 has to
    // be reported, not quietly cut down to 12.
    struct Case {
        const char *row;
        const char *column;
    } cases[] = {
        {"INSERT INTO etaz (ID, VAZBA, ETAZ, VEK) VALUES (5, 1, '1', 'abc')", "VEK"},
        {"INSERT INTO etaz (ID, VAZBA, ETAZ, ETAZ_PP) VALUES (5, 1, '1', x'0102')", "ETAZ_PP"},
        {"INSERT INTO etaz (ID, VAZBA, ETAZ, HS) VALUES (5, 1, '1', x'00ff')", "HS"},
        {"INSERT INTO etaz (ID, VAZBA, ETAZ, VEK) VALUES (5, 1, '1', 12.5)", "VEK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        for (const char *table : {"Oddeleni", "dilec", "porost", "ps", "etaz"})
            folder.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        seedStand();
        folder.exec(QString::fromLatin1(c.row));
        host.clear();
        auto odd = readFirst();
        ASSERT_TRUE(odd);
        // One unreadable value gives one message, and the compartment is still returned.
        ASSERT_EQ(host.messages().size(), 1) << text(messages());
        const QString message = host.messages().first();
        // The message has to lead to the very cell: the file, the table, the row's ID and the
        // column.
        for (const QString &piece : {folder.source(), QStringLiteral("tabulka etaz"), QStringLiteral("ID 5"),
                                     QStringLiteral("sloupec ") + QLatin1String(c.column)})
            EXPECT_TRUE(message.contains(piece)) << text(message);
        // The mark lets a caller tell this compartment from one whose values were all read.
        EXPECT_TRUE(m->JeCastecneNacteno(*odd));
    }
}

// ---------------------------------------------------------------- transfer by name

TEST_F(LiteStoreTest, PlanListsMoveByPropertyName)
{
    sql::SqliteConnection &phs = m->FDConPHS();
    // XYZ has no matching property on the set's elements, so reading has to pass it over without a
    // message.
    phs.execute(QStringLiteral("CREATE TABLE zkouska (KOD VARCHAR, POPIS VARCHAR, XYZ INTEGER)"));
    for (const char *row : {"('1', 'první', 5)", "('2', 'druhý', 6)", "('3', NULL, 7)"})
        phs.execute(QStringLiteral("INSERT INTO zkouska VALUES ") + QString::fromUtf8(row));
    TOrgUrMN set;
    nactiZukZLite(set, phs, QStringLiteral("zkouska"));
    ASSERT_EQ(set.GetCount(), 3);
    auto *second = dynamic_cast<TOrgUr *>(set.Get(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->FKod, QStringLiteral("2"));
    EXPECT_EQ(second->FPopis, QStringLiteral("druhý"));
    // Names are numbered from 0, so that of the third element ends in 2.
    EXPECT_EQ(set.Get(2)->GetName(), set.PredponaName() + QStringLiteral(" 2"));
    // Written back into a table of the same columns: every row, XYZ empty.
    phs.execute(QStringLiteral("CREATE TABLE kopie (KOD VARCHAR, POPIS VARCHAR, XYZ INTEGER)"));
    ulozZukDoLite(set, phs, QStringLiteral("kopie"));
    if (haveSqlite3()) {
        // Joining with a NULL gives NULL, and group_concat skips such a row. That 3::- appears at
        // all shows that the POPIS read from NULL was written back as an empty text; the dash
        // stands for an XYZ left NULL.
        EXPECT_EQ(sqlite3(folder.phs() + QStringLiteral("/PHS.s3db"),
                          QStringLiteral("SELECT group_concat(KOD || ':' || POPIS || ':' || ifnull(XYZ, '-'), ',') FROM kopie")),
                  QStringLiteral("1:první:-,2:druhý:-,3::-"));
    }
    EXPECT_TRUE(host.messages().isEmpty()) << text(messages());
}

} // namespace
} // namespace pluvo
