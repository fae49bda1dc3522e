// The transfer options of section "nactKont": their keys, a save and load,
// the values and spellings a load accepts; the stand-group error table
// written into a new or an existing table and read back by ogrinfo.

#include "forest/unit/NacteniZKyru.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

const QString kSection = QStringLiteral("nactKont");

TEST(TransferOptions, KeysWrittenAndRead)
{
    // The key is kept twice because the spelling used for saving and the one used for loading can
    // differ, as in LTdoLTPsk against LTdoLTPSK.
    struct Case {
        SPozadovaneNacteniZKyru option;
        const char *written;
        const char *read;
    };
    // The rows cover the ways a key can relate to its enumerator: the same text, a trailing 1
    // dropped (MAJ_KODdoMAJ_KOD1 gives MAJ_KODdoMAJ_KOD), a difference in letter case between
    // writing and reading, and no key at all, shown as two empty strings.
    const Case cases[] = {
        {PLOCHAdoPlocha0PSK, "PLOCHAdoPlocha0PSK", "PLOCHAdoPlocha0PSK"},
        {MAJ_KODdoMAJ_KOD1, "MAJ_KODdoMAJ_KOD", "MAJ_KODdoMAJ_KOD"},
        {KVAL_PdoPSK_KVAL_Vypocet1, "KVAL_PdoPSK_KVAL_Vypocet", "KVAL_PdoPSK_KVAL_Vypocet"},
        {LTdoLTPSK, "LTdoLTPsk", "LTdoLTPSK"},
        {SLTDoSLTPsk, "SLTDoSLTPsk", "SLTDoSLTPSK"},
        {PocetCastiDoPSK_TEXT1, "PocetCastiDoPSK_TEXT", "PocetCastiDoPSK_TEXT"},
        {PARCISPARPODdoPRIDPOZNpor, "", ""},
        {OLH_IDaOLH_PR_TITDoOLHdleTab1, "OLH_IDaOLH_PR_TITDoOLHdleTab", "OLH_IDaOLH_PR_TITDoOLHdleTab"},
        {LES_OBLDoLES_OBLzGisSk, "LES_OBLDoLES_OBLzGisSk", "LES_OBLDoLES_OBLzGisSk"},
        {vytvorODDDleKyru, "vytvorODDDleKyru", "vytvorODDDleKyru"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KlicZapisuNacteniZKyru(c.option), QString::fromLatin1(c.written)) << c.written;
        EXPECT_EQ(KlicCteniNacteniZKyru(c.option), QString::fromLatin1(c.read)) << c.read;
    }
    // Seventy keys, no two the same (letter case aside).
    QStringList keys;
    // Options without a key are skipped, and the rest are put in capitals first so that
    // removeDuplicates, which compares exactly, also catches two keys that differ only in case.
    for (int i = 0; i < kPocetVolebNacteniZKyru; ++i)
        if (const QString key = KlicZapisuNacteniZKyru(SPozadovaneNacteniZKyru(i)); !key.isEmpty())
            keys << key.toUpper();
    EXPECT_EQ(keys.size(), 70);
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 70);
    // The enum's name list must be as long as the option count, since the loops in these tests
    // cast 0 up to kPocetVolebNacteniZKyru - 1 to an option and look names up by the same index.
    EXPECT_EQ(enumInfoOf(LES_OBLDoLES_OBLzGisSk).names.size(), kPocetVolebNacteniZKyru);
}

TEST(TransferOptions, SaveAndLoadKeepEveryOptionButTheOneWithoutKey)
{
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NactKYR.NCL"));
    // Every option on, then every other option on.
    for (int pattern : {1, 2}) {
        TPozadovaneNacteniZKyru1 options;
        // Pattern 1 turns every option on, because i % 1 is 0 for each i; pattern 2 leaves on only
        // the even ones 0, 2, 4 and so on. The second pass therefore shows that an option that is
        // off comes back off.
        for (int i = 0; i < kPocetVolebNacteniZKyru; ++i)
            options.nastav(SPozadovaneNacteniZKyru(i), i % pattern == 0);
        // Both texts differ from the defaults Poznamka and BLABLABLA, so finding them after the
        // load proves they came from the file.
        options.TxtPoznamkaDoBZL_VYUZ = QStringLiteral("POZN_BZL");
        options.TxtBLABLABLAdoBZL_DRUH = QStringLiteral("DRUH");
        ASSERT_TRUE(SaveTransferOptions(path, options));
        // The load fills one shared options object, so it is cleared first; otherwise the texts
        // left by the first pattern would hide a second load that read nothing.
        PozadovaneNacteniZKyru() = {};
        LoadTransferOptions(path);
        const TPozadovaneNacteniZKyru1 &back = PozadovaneNacteniZKyru();
        for (int i = 0; i < kPocetVolebNacteniZKyru; ++i) {
            const auto option = SPozadovaneNacteniZKyru(i);
            // The option without a key has nowhere to be stored, so it is expected off even in
            // pattern 1, where it was on when saved.
            EXPECT_EQ(back.ma(option), option != PARCISPARPODdoPRIDPOZNpor && options.ma(option))
                << enumInfoOf(option).names.value(i).toStdString() << " pattern " << pattern;
        }
        EXPECT_EQ(back.TxtPoznamkaDoBZL_VYUZ, QStringLiteral("POZN_BZL"));
        EXPECT_EQ(back.TxtBLABLABLAdoBZL_DRUH, QStringLiteral("DRUH"));
    }
    const IniFile ini(path);
    // The file now holds the second pattern, with the odd options off, yet the section still has
    // 70 option keys and two text keys: an option that is off keeps its line.
    EXPECT_EQ(ini.ReadSection(kSection).size(), 72);
    EXPECT_EQ(ini.ReadSection(kSection).first(), QStringLiteral("PLOCHAdoPlocha0PSK"));
    EXPECT_EQ(ini.ReadSection(kSection).at(9), QStringLiteral("VLASTNIKdoMAJ_KOD")) << "the dialog's order";
    EXPECT_EQ(ini.ReadSection(kSection).last(), QStringLiteral("TxtBLABLABLAdoBZL_DRUH"));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST(TransferOptions, LoadAcceptsOnlyAnoAndBothSpellings)
{
    QTemporaryDir dir;
    // Each call rewrites the same file. Truncate keeps the tail of a longer earlier text from
    // surviving, and the close flushes the text before the loader opens the file. The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto load = [&](const QByteArray &text) {
        const QString path = dir.filePath(QStringLiteral("volby.ncl"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        return NactiTransferOptions(path);
    };
    const TPozadovaneNacteniZKyru1 lower = load("[nactKont]\r\nPLOCHAdoPlocha0PSK=ano\r\nVYMERAdoVymeraPSK=ANO\r\n"
                                                "PARCISPARPODdoPRIDPOZNpor=ANO\r\n");
    EXPECT_FALSE(lower.ma(PLOCHAdoPlocha0PSK)) << "\"ano\" is off";
    EXPECT_TRUE(lower.ma(VYMERAdoVymeraPSK));
    // The option stays off although its own name stands in the file with the value ANO, because it
    // has no key to be read by.
    EXPECT_FALSE(lower.ma(PARCISPARPODdoPRIDPOZNpor));
    const TPozadovaneNacteniZKyru1 upper = load("[nactKont]\r\nLTdoLTPSK=ANO\r\nSLTDoSLTPSK=ANO\r\n");
    const TPozadovaneNacteniZKyru1 mixed = load("[nactKont]\r\nLTdoLTPsk=ANO\r\nSLTDoSLTPsk=ANO\r\n");
    EXPECT_TRUE(upper.ma(LTdoLTPSK) && upper.ma(SLTDoSLTPsk));
    // Comparing the whole sets carries the result for the capital spelling over to the mixed one,
    // and also shows that neither spelling turned on a further option.
    EXPECT_EQ(upper.NacteniZKyru, mixed.NacteniZKyru);
    // No file of this name was ever written, so this is the result for a missing file: no option
    // on and both texts at their defaults.
    const TPozadovaneNacteniZKyru1 none = NactiTransferOptions(dir.filePath(QStringLiteral("chybi.ncl")));
    EXPECT_TRUE(none.NacteniZKyru.none());
    EXPECT_EQ(none.TxtPoznamkaDoBZL_VYUZ, QStringLiteral("Poznamka"));
    EXPECT_EQ(none.TxtBLABLABLAdoBZL_DRUH, QStringLiteral("BLABLABLA"));
}

// ------------------------------------------------------------ the error table

class StandGroupErrors : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so both calls have to bear being repeated within one
    // process.
    void SetUp() override
    {
        test::EnsureForestClasses();
        InitForestUnitModule();
    }
    // Builds one error and hands it to the set by pointer; the fixture keeps no pointer of its own
    // and does not delete it. The short codes are plain Latin-1 literals, while the text is a
    // QString because it may hold Czech letters.
    static void add(TOznaceniPorSkupinyHlaskaChybyMN &set, int odd, const char *dil, const char *por,
                    const char *psk, int number, const QString &text)
    {
        auto *e = new TOznaceniPorSkupinyHlaskaChyby;
        e->FOdd = odd;
        e->FDil = QString::fromLatin1(dil);
        e->FPor = QString::fromLatin1(por);
        e->FPsk = QString::fromLatin1(psk);
        e->FcisloChyby = number;
        e->FHlaskaChyby = text;
        set.AddElement(e);
    }
    QTemporaryDir dir;
    port::ScriptedHost host;
};

TEST_F(StandGroupErrors, ErrorsWrittenIntoANewTableReadBackByOgrinfo)
{
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    add(errors, 12, "A", "1", "1a", 3, QStringLiteral("Chybí skupina v mapě"));
    add(errors, 7, "B", "10", "2b1", 14, QStringLiteral("Plocha se liší o 0,5 ha"));
    // Neither zdroj nor chyby exists in the fresh temporary directory, so the writing has to
    // create both levels before the table.
    const QString path = dir.filePath(QStringLiteral("zdroj/chyby/qob_Kyr.DBF"));
    ASSERT_TRUE(errors.ulozSeDoTabulky(path));
    EXPECT_EQ(errors.GetCount(), 2) << "writing does not empty the set";

    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
    // Needs ogrinfo on the search path: if the program cannot be started, or runs longer than 60
    // seconds, the wait returns false and the test stops here.
    ASSERT_TRUE(ogr.waitForFinished(60000));
    ASSERT_EQ(ogr.exitCode(), 0) << ogr.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(ogr.readAllStandardOutput());
    // The values looked for next are drawn from both rows: 12 and A belong to the first error, 10,
    // 2b1 and 14 to the second.
    EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 2"))) << out.toStdString();
    // dBASE keeps its column names in capitals; numbers of 11 digits hold
    // every integer.
    for (const char *line : {"ODDELENI (Integer64) = 12", "DILEC (String) = A", "POROST (String) = 10",
                             "SKUPINA (String) = 2b1", "CISLCHYB (Integer64) = 14"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(line))) << line << "\n" << out.toStdString();
    // The brackets hold width and decimals. Eleven places are what the lowest 32-bit integer,
    // -2147483648, takes with its sign.
    for (const char *column : {"ODDELENI: Integer64 (11.0)", "DILEC: String (2.0)", "POROST: String (2.0)",
                               "SKUPINA: String (20.0)", "CISLCHYB: Integer64 (11.0)", "TEXTCHYB: String (80.0)"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(column))) << column << "\n" << out.toStdString();

    // Our own engine reads the Czech texts back.
    bde::Table table;
    table.setTableName(path);
    table.open();
    table.first();
    // The first record is the error added first, so the rows keep the order of the set. The column
    // is found by its mixed-case name although the file stores it in capitals.
    EXPECT_EQ(table.value(QStringLiteral("TextChyb")).toString(), QStringLiteral("Chybí skupina v mapě"));
}

TEST_F(StandGroupErrors, EmptyListEmptiesAnExistingTableAndMakesAMissingOne)
{
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    add(errors, 1, "A", "1", "1", 1, QStringLiteral("x"));
    const QString path = dir.filePath(QStringLiteral("chyby/qob_Kyr.DBF"));
    ASSERT_TRUE(errors.ulozSeDoTabulky(path));
    ASSERT_TRUE(errors.ulozSeDoTabulky(path)) << "a second writing replaces the rows";
    // Opens the table anew on each call, so the count comes from the file as it stands, and the
    // local table is gone before the next writing.
    const auto rows = [&] {
        bde::Table table;
        table.setTableName(path);
        table.open();
        return table.recordCount();
    };
    // Two writings of one error leave one row, not two.
    EXPECT_EQ(rows(), 1);
    TOznaceniPorSkupinyHlaskaChybyMN none;
    ASSERT_TRUE(none.ulozSeDoTabulky(path));
    EXPECT_EQ(rows(), 0);

    const QString fresh = dir.filePath(QStringLiteral("novy/hluboko/chyby/qob_Kyr.DBF"));
    ASSERT_TRUE(none.ulozSeDoTabulky(fresh));
    ASSERT_TRUE(QFile::exists(fresh));
    bde::Table table;
    table.setTableName(fresh);
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
    // A table made from an empty set still gets its full structure, the same six columns as one
    // made with rows.
    EXPECT_EQ(table.fieldCount(), 6);
}

TEST_F(StandGroupErrors, TableThatCannotBeMadeIsNamed)
{
    // An ordinary file takes the name that the path below needs as a directory, so chyby cannot be
    // created under it and the writing must fail.
    QFile blocker(dir.filePath(QStringLiteral("soubor")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    add(errors, 1, "A", "1", "1", 1, QStringLiteral("x"));
    const QString path = dir.filePath(QStringLiteral("soubor/chyby/qob_Kyr.DBF"));
    EXPECT_FALSE(errors.ulozSeDoTabulky(path));
    // Has to be an ASSERT, since calling last() on an empty list is not allowed.
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("qob_Kyr.DBF"))) << host.messages().last().toStdString();
}

} // namespace
