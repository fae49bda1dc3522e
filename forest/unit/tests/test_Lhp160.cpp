// Older plan records: the record reader (text with descriptions, dBASE
// form), the compartment loader and a unit walking its district files.

#include "forest/unit/tests/Lhp160Fixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Lhp160Oddeleni.h"
#include "forest/unit/sources/StareLHP.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace lhp160::testing;
using gen98::propInt;
using gen98::propReal;
using gen98::propText;

// Each test gets its own folder and its own scripted host, so the record files and the collected
// messages start empty. The reader tests go through readerOn, the loader tests pass such a reader
// to the Nacti functions, and the unit tests write district files and let a TLesniCelek find them.
class Lhp160Test : public ::testing::Test {
protected:
    port::ScriptedHost host;
    QTemporaryDir dir;
    // Builds a name inside the temporary folder and creates nothing, so it also serves for files
    // that must be missing.
    QString path(const QString &name) const { return dir.filePath(name); }
    // A reader on a record file written from `records`.
    std::unique_ptr<TUnivStareLHP> readerOn(const std::vector<QByteArray> &records,
                                            const QString &name = QStringLiteral("123456.05V"))
    {
        // A check that records the failure and goes on, because the ASSERT form returns without a
        // value and cannot stand in a function that returns a reader.
        EXPECT_TRUE(writeRecords(path(name), records));
        auto r = std::make_unique<TUnivStareLHP>();
        // The file name is set before Open, which has no argument and takes the name from this
        // field.
        r->Soubor_LHP = path(name);
        r->Open();
        return r;
    }
};

// ---------------------------------------------------------------- reader

TEST_F(Lhp160Test, EveryFieldAtItsPositions)
{
    // Each field is filled to its full width with the last digit of its number: D9 holds nines,
    // D10 zeros, D11 ones. Neighbours therefore differ, and a field cut one column too early or
    // too late shows a foreign digit.
    Fields fields;
    // Field numbers run from 1 to 65 while the layout array counts from 0, hence the n - 1.
    for (int n = 1; n <= 65; ++n)
        fields[n] = QString::number(n % 10).repeated(kLhp160Layout[std::size_t(n - 1)].width);
    auto r = readerOn({record(fields)});
    ASSERT_FALSE(r->Eof1());
    for (int n = 1; n <= 65; ++n)
        EXPECT_EQ(r->D(n), fields[n]) << "D" << n;
    // Numbers just outside 1 to 65 give an empty text, so a caller may ask for them without a
    // check of its own.
    EXPECT_TRUE(r->D(0).isEmpty());
    EXPECT_TRUE(r->D(66).isEmpty());
}

TEST_F(Lhp160Test, AShortLineLeavesTheLaterFieldsEmptyOrShort)
{
    // The line has 18 characters. Columns 14 to 16 hold "901" and make D7, column 17 gives D8 and
    // column 18 gives D9. From D10 on the line has nothing left, and the reader must return empty
    // text instead of reading past the end.
    auto r = readerOn({QByteArray("ABCDE1234567890123")});
    EXPECT_EQ(r->D(1), QStringLiteral("ABCDE"));
    EXPECT_EQ(r->D(7), QStringLiteral("901"));
    EXPECT_EQ(r->D(8), QStringLiteral("2"));
    EXPECT_EQ(r->D(9), QStringLiteral("3"));
    EXPECT_TRUE(r->D(10).isEmpty());
    EXPECT_TRUE(r->D(65).isEmpty());
}

TEST_F(Lhp160Test, TheLastRecordComesBeforeTheEnd)
{
    auto r = readerOn({speciesRecord(1, "A", 101, "1", 40, "SM", 100), speciesRecord(2, "A", 101, "1", 40, "BK", 100)});
    QStringList species;
    // Eof1 has to stay false while the last record is current. If it turned true as soon as the
    // last line was read, this loop would lose BK.
    for (; !r->Eof1(); r->Next())
        species << r->D(23).trimmed();
    EXPECT_EQ(species, (QStringList{QStringLiteral("SM"), QStringLiteral("BK")}));
    // The record stays after the end; First starts again.
    EXPECT_EQ(r->D(23).trimmed(), QStringLiteral("BK"));
    // First must both go back to the first record and clear the end state left by the loop.
    r->First();
    EXPECT_FALSE(r->Eof1());
    EXPECT_EQ(r->D(23).trimmed(), QStringLiteral("SM"));
}

TEST_F(Lhp160Test, ADescriptionRecordPerSubCompartment)
{
    // Three descriptions serve four records. The first two records are both 1A and share a
    // description, 1B takes the second, and 2B takes the third although its letter is unchanged,
    // since a new compartment also starts a new sub-compartment.
    ASSERT_TRUE(writeDescriptions(path("12345605.tlh"), {{QStringLiteral("x"), QStringLiteral("první")},
                                                         {QStringLiteral("x"), QStringLiteral("druhý")},
                                                         {QStringLiteral("x"), QStringLiteral("třetí")}}));
    auto r = readerOn({speciesRecord(1, "A", 101, "1", 40, "SM", 60), speciesRecord(1, "A", 101, "1", 40, "BK", 40),
                       speciesRecord(1, "B", 101, "1", 40, "SM", 100), speciesRecord(2, "B", 101, "1", 40, "SM", 100)});
    ASSERT_TRUE(r->maPopis());
    QStringList texts;
    // Column 2 of the description is read at every record, which shows that Next moves the
    // description along with the records and holds it still within one sub-compartment.
    for (; !r->Eof1(); r->Next())
        texts << r->popisRadek(2);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("první"), QStringLiteral("první"), QStringLiteral("druhý"),
                                  QStringLiteral("třetí")}));
}

TEST_F(Lhp160Test, DescriptionPath)
{
    // The district digits stay in the name, so 123456.05V leads to 12345605.tlh: the full stop and
    // the V go, the 05 stays. A name without an extension just gains .tlh.
    const struct {
        const char *records, *description;
    } cases[] = {
        {"/d/123456.05V", "/d/12345605.tlh"},
        // A folder with a full stop in its name (a temporary folder, a
        // user's "Plány.2005") keeps the description beside the records.
        {"/d.x/123456.05V", "/d.x/12345605.tlh"},
        {"/d.x/123456", "/d.x/123456.tlh"},
        {"/d/123456", "/d/123456.tlh"},
    };
    // cestaPopisu is static and works on the text alone, so these folders need not exist.
    for (const auto &c : cases)
        EXPECT_EQ(TUnivStareLHP::cestaPopisu(QString::fromLatin1(c.records)), QString::fromLatin1(c.description))
            << c.records;
}

TEST_F(Lhp160Test, FileNames)
{
    // A good name is a number, a full stop, two district digits and V. "123456.05V" gives 123456
    // and district 5, without the leading zero; the number may be shorter than six digits, as in
    // "123.12V". Letters in either number or a missing extension refuse the name.
    const struct {
        const char *name;
        bool ok;
        int kod, district;
    } cases[] = {{"123456.05V", true, 123456, 5}, {"123.12V", true, 123, 12}, {"ABC.05V", false, 0, 0},
                 {"123456.XXV", false, 0, 0},     {"123456", false, 0, 0}};
    for (const auto &c : cases) {
        int kod = 0, district = 0;
        EXPECT_EQ(ParseLhp160FileName(QString::fromLatin1(c.name), kod, district), c.ok) << c.name;
        // The two outputs are compared only after success; nothing is fixed here about what a
        // refused name leaves in them.
        if (c.ok) {
            EXPECT_EQ(kod, c.kod);
            EXPECT_EQ(district, c.district);
        }
    }
}

TEST_F(Lhp160Test, AFileThatCannotBeOpenedIsAtItsEnd)
{
    // The reader is made by hand because readerOn would write the file first.
    TUnivStareLHP r;
    r.Soubor_LHP = path("123456.01V");
    r.Open();
    EXPECT_TRUE(r.Eof1());
    // Next on a reader that never opened must neither leave the end state nor add a second
    // message, so the messages are counted after it.
    r.Next();
    EXPECT_TRUE(r.Eof1());
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().contains(path("123456.01V")));
}

TEST_F(Lhp160Test, TheTableForm)
{
    bde::TableSchema schema;
    // The table form finds its fields by column name, D1 to D65, not by position in a line. All
    // columns are made eight characters wide here, whatever their width in the text form.
    for (int n = 1; n <= 65; ++n)
        schema.fields.append({QStringLiteral("D") + QString::number(n), bde::FieldType::String, 8});
    const bde::Database db(dir.path());
    db.createTable(QStringLiteral("STARA.DBF"), schema);
    {
        // The block ends the writing table's life before the reader opens the same file.
        bde::Table t;
        t.setTableName(path("STARA.DBF"));
        t.open();
        for (const char *species : {"SM", "BK"}) {
            t.append();
            t.setValue(QStringLiteral("D7"), QStringLiteral("12"));
            t.setValue(QStringLiteral("D23"), QString::fromLatin1(species));
            t.post();
        }
    }
    TUnivStareLHP r;
    r.Soubor_LHP = path("STARA.DBF");
    r.Open();
    // The dBASE form has no description file beside it in this test, and the reader has to say so.
    EXPECT_FALSE(r.maPopis());
    QStringList species;
    for (; !r.Eof1(); r.Next())
        species << r.D(23).trimmed() + r.D(7).trimmed();
    EXPECT_EQ(species, (QStringList{QStringLiteral("SM12"), QStringLiteral("BK12")}));
}

// ---------------------------------------------------------------- loader

TEST_F(Lhp160Test, OldSpeciesCodes)
{
    // Positions count from 1 to 82 in the list of old codes: code 10 stands at 8 and code 99 at
    // the last place, 82. An unlisted code such as 8 gets 83, one past the end, and a blank
    // abbreviation; code 0 gets position 0. Abbreviations are padded to three characters.
    const struct {
        int code;
        const char *abbrev;
        int position;
    } cases[] = {{1, "SM ", 1}, {10, "JD ", 8}, {8, "   ", 83}, {0, "   ", 0}, {99, "SOU", 82}, {50, "BK ", 37}};
    for (const auto &c : cases) {
        EXPECT_EQ(SpeciesAbbrevOfOldCode(c.code), QString::fromLatin1(c.abbrev)) << c.code;
        EXPECT_EQ(OldSpeciesCodePosition(c.code), c.position) << c.code;
        // Only positions inside the list lead back to their code, so 0 and 83 are left out of the
        // round trip.
        if (c.position >= 1 && c.position <= 82) {
            EXPECT_EQ(OldSpeciesCodeAt(c.position), c.code);
        }
    }
    EXPECT_EQ(OldSpeciesCodeAt(83), 0);
}

TEST_F(Lhp160Test, TwoOwnersOfASubCompartmentAreStandsAAndB)
{
    // The owner changes from 101 to 205 and back within 3A, and each record has its own group
    // number. Stand a thus gets groups 1 and 3, stand b group 2. The record of compartment 4 ends
    // the load.
    auto r = readerOn({speciesRecord(3, "A", 101, "1", 60, "SM", 100), speciesRecord(3, "A", 205, "2", 60, "BK", 100),
                       speciesRecord(3, "A", 101, "3", 30, "DB", 100), speciesRecord(4, "A", 101, "1", 30, "DB", 100)});
    auto odd = NactiOddeleni_LHP(*r);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->ODD(), 3);
    auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
    ASSERT_TRUE(dil);
    // An ASSERT, because the two stands are dereferenced right after it.
    ASSERT_EQ(dil->PorostMN()->GetCount(), 2);
    auto *a = ChildAt<TPorost>(dil->PorostMN(), 0);
    auto *b = ChildAt<TPorost>(dil->PorostMN(), 1);
    EXPECT_EQ(propText(*a, "POR"), QStringLiteral("a"));
    EXPECT_EQ(propText(*b, "POR"), QStringLiteral("b"));
    EXPECT_EQ(propText(*a, "MAJ_KOD"), QStringLiteral("10"));
    EXPECT_EQ(propInt(*b, "MAJ_DRUH"), 2);
    // The first owner's later records go back into stand a.
    EXPECT_EQ(a->PorostniSkupinaMN()->GetCount(), 2);
    EXPECT_EQ(b->PorostniSkupinaMN()->GetCount(), 1);
    // The reader stands on the next compartment.
    EXPECT_EQ(r->D(7).trimmed(), QStringLiteral("4"));
}

TEST_F(Lhp160Test, AStoreyOfAgeZeroTakesAfforestation)
{
    // Fields 48 to 50 and 51 to 53 are two afforestation triples, each starting with an old
    // species code. The first record fills both triples and the second one, so the storey gets
    // three rows. The species text is empty, hence no species row.
    auto r = readerOn({speciesRecord(1, "A", 101, "1", 0, "", 0,
                                     {{48, QStringLiteral("10")}, {49, QStringLiteral("1")}, {50, QStringLiteral("30")},
                                      {51, QStringLiteral("8")}, {52, QStringLiteral("1")}, {53, QStringLiteral("10")}}),
                       speciesRecord(1, "A", 101, "1", 0, "", 0,
                                     {{48, QStringLiteral("50")}, {49, QStringLiteral("1")}, {50, QStringLiteral("60")}})});
    auto odd = NactiOddeleni_LHP(*r);
    auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
    auto *etaz = ChildAt<TEtaz>(ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0)->EtazMN(), 0);
    ASSERT_TRUE(etaz);
    EXPECT_EQ(etaz->DrevinaMN()->GetCount(), 0);
    ASSERT_EQ(etaz->ZalesneniMN()->GetCount(), 3);
    QStringList codes;
    for (int i = 0; i < 3; ++i)
        codes << propText(*ChildAt<TZalesneni>(etaz->ZalesneniMN(), i), "ZAL_DR");
    // Codes 10, 8 and 50 in record order. Code 8 is not in the old list, yet its row is kept with
    // a blank abbreviation, so no planting is lost from the count.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("JD "), QStringLiteral("   "), QStringLiteral("BK ")}));
    EXPECT_TRUE(r->Eof1());
}

TEST_F(Lhp160Test, UrgencyAndAreas)
{
    // Urgency 3 with a thinning gives "1" and two interventions, urgency 2 gives "2" and one.
    // Without a thinning the urgency is ignored. The stock per hectare takes the area in
    // hundredths: 500 over 2.50 is 200, and an area of 0 gives 0 instead of a division by zero.
    const struct {
        const char *urgency;
        const char *thinning;
        const char *stock, *area;
        const char *nal;
        int poc, perHa;
    } cases[] = {
        {"3", "120", "500", "250", "1", 2, 200},
        {"2", "120", "500", "250", "2", 1, 200},
        {"3", "0", "500", "0", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.urgency);
        // Each pass writes the same file name anew, so the reader must be made inside the loop.
        auto r = readerOn({speciesRecord(1, "A", 101, "1", 50, "SM", 100,
                                         {{46, QString::fromLatin1(c.urgency)}, {47, QString::fromLatin1(c.thinning)},
                                          {32, QString::fromLatin1(c.stock)}, {17, QString::fromLatin1(c.area)}})});
        auto odd = NactiOddeleni_LHP(*r);
        auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
        auto *etaz = ChildAt<TEtaz>(ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0)->EtazMN(), 0);
        ASSERT_TRUE(etaz);
        EXPECT_EQ(propText(*etaz, "PRO_NAL").trimmed(), QString::fromLatin1(c.nal));
        EXPECT_EQ(propInt(*etaz, "PRO_POC"), c.poc);
        auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
        ASSERT_TRUE(dr);
        EXPECT_EQ(propInt(*dr, "DR_ZAS_HA"), c.perHa);
    }
}

TEST_F(Lhp160Test, ASubCompartmentThatComesBackJoinsTheFirst)
{
    // The order is A, B, A. The loader has to look for an existing sub-compartment before making
    // one; otherwise the third record would give a third sub-compartment, and the first A would
    // hold one group instead of two.
    auto r = readerOn({speciesRecord(1, "A", 101, "1", 50, "SM", 100), speciesRecord(1, "B", 101, "1", 50, "BK", 100),
                       speciesRecord(1, "A", 101, "2", 50, "DB", 100)});
    auto odd = NactiOddeleni_LHP(*r);
    ASSERT_TRUE(odd);
    EXPECT_TRUE(r->Eof1());
    ASSERT_EQ(odd->DilecMN()->GetCount(), 2);
    auto *a = ChildAt<TDilec>(odd->DilecMN(), 0);
    EXPECT_EQ(ChildAt<TPorost>(a->PorostMN(), 0)->PorostniSkupinaMN()->GetCount(), 2);
}

TEST_F(Lhp160Test, HeaderFromTheRecordAndTheUnitList)
{
    auto r = readerOn({speciesRecord(1, "A", 101, "1", 50, "SM", 100, {{1, QStringLiteral("LESY")}})});
    {
        // The first header lives in its own block, so the second load below starts from a fresh
        // one and cannot pass on values left from here.
        TLHC lhc;
        NactiLHC_LHP160(lhc, *r, dir.path());
        // The code comes from the file name, 123456.05V, since no such number is put into the
        // record.
        EXPECT_EQ(lhc.FLHC_KOD, 123456);
        // D1 is the field's text as it stands in the record.
        EXPECT_EQ(lhc.FLHC_NAZ, QStringLiteral("Ze staré věty :123456   LESY"));
        // Without the unit list the start of the plan falls back to today in the short local
        // format, so the expected text is computed, not written down.
        EXPECT_EQ(lhc.FLHP_OD, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        EXPECT_EQ(lhc.FPUVOD_DAT, QStringLiteral("LHP 160"));
        EXPECT_EQ(host.messages(),
                  QStringList{QStringLiteral("Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC")});
    }
    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("LHC_KOD"), bde::FieldType::String, 6},
                     {QStringLiteral("A"), bde::FieldType::String, 1},
                     {QStringLiteral("LHC_NAZ"), bde::FieldType::String, 40},
                     {QStringLiteral("LHP_OD"), bde::FieldType::String, 10},
                     {QStringLiteral("LHP_DO"), bde::FieldType::String, 10}};
    // The list is looked for in the subfolder "ciselnik" of the folder given to NactiLHC_LHP160,
    // and the folder must exist before the table is created in it.
    QDir(dir.path()).mkpath(QStringLiteral("ciselnik"));
    const bde::Database db(path("ciselnik"));
    db.createTable(QStringLiteral("SEZLHC00.DB"), schema);
    bde::Table t;
    t.setTableName(path("ciselnik/SEZLHC00.DB"));
    t.open();
    t.append();
    t.setValue(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
    t.setValue(QStringLiteral("LHC_NAZ"), QStringLiteral("Horní Les"));
    t.setValue(QStringLiteral("LHP_OD"), QStringLiteral("1991"));
    t.setValue(QStringLiteral("LHP_DO"), QStringLiteral("2000"));
    t.post();
    // The row is posted and the table closed before the loader opens the same file.
    t.close();
    TLHC lhc;
    NactiLHC_LHP160(lhc, *r, dir.path());
    // A row found by its code replaces the fallback name and both dates.
    EXPECT_EQ(lhc.FLHC_NAZ, QStringLiteral("Horní Les"));
    EXPECT_EQ(lhc.FLHP_OD, QStringLiteral("1991"));
    EXPECT_EQ(lhc.FLHP_DO, QStringLiteral("2000"));
}

// ---------------------------------------------------------------- the unit

TEST_F(Lhp160Test, AUnitWalksItsDistrictFilesAcrossGaps)
{
    QDir(dir.path()).mkpath(QStringLiteral("lhp"));
    // Districts 1, 2 and 5 exist while 3 and 4 do not. The walk has to step over the gap, and must
    // not take a missing district for the end of the unit.
    ASSERT_TRUE(writeRecords(path("lhp/123456.01V"), {speciesRecord(1, "A", 101, "1", 50, "SM", 100),
                                                       speciesRecord(2, "A", 101, "1", 50, "SM", 100)}));
    ASSERT_TRUE(writeRecords(path("lhp/123456.02V"), {speciesRecord(3, "A", 101, "1", 50, "SM", 100)}));
    ASSERT_TRUE(writeRecords(path("lhp/123456.05V"), {speciesRecord(7, "A", 101, "1", 50, "SM", 100),
                                                       speciesRecord(8, "A", 101, "1", 50, "SM", 100)}));
    TLesniCelek unit;
    unit.SetProgramovyAdresar(path("prog"));
    // This call chooses the kind of data from what lies in the folder, so the files are written
    // before it.
    unit.NajdiTypDatLHP(false, path("lhp"), true, false, false, true);
    ASSERT_EQ(unit.GetTypDatLHP(), LHP160);
    EXPECT_EQ(unit.MinCisloPolesi160(), 1);
    EXPECT_EQ(unit.maxCisloPolesi160(), 5);
    ASSERT_TRUE(unit.nactiSE());
    QList<int> walked;
    unit.nactiPrvniOddeleni();
    EXPECT_EQ(unit.LHC()->FPUVOD_DAT, QStringLiteral("LHP 160"));
    // KonecOddeleni is already true while the last compartment is current. It is therefore asked
    // after the compartment has been used and before the next load; asked first, it would drop
    // compartment 8.
    while (unit.AktualniOddeleni()) {
        walked << unit.AktualniOddeleni()->ODD();
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni();
    }
    EXPECT_EQ(walked, (QList<int>{1, 2, 3, 7, 8}));
    // Each entry pairs a compartment, padded to three characters, with the two digits of the
    // district file that holds it.
    EXPECT_EQ(unit.FSeznamLHP160, (QStringList{QStringLiteral("  1=01"), QStringLiteral("  2=01"),
                                               QStringLiteral("  3=02"), QStringLiteral("  7=05"),
                                               QStringLiteral("  8=05")}));
    EXPECT_TRUE(unit.OddeleniDleCisla(QStringLiteral("7")));
    EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 7);
    // Compartment 4 is in none of the files. The failed search must leave compartment 7 current,
    // or the walk below would not go on to 8.
    EXPECT_FALSE(unit.OddeleniDleCisla(QStringLiteral("4")));
    // One group for each of the five records in the three files.
    EXPECT_EQ(unit.PocetSkupin(), 5);
    // The walk goes on from compartment 7 after the counts.
    unit.nactiOddeleni();
    EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 8);
    EXPECT_TRUE(unit.KonecOddeleni());
}

TEST_F(Lhp160Test, DistrictsOfAFolderWithoutRecords)
{
    TLesniCelek unit;
    unit.SetProgramovyAdresar(path("prog"));
    unit.FAdresarObecnychDatLHP = dir.path();
    // With no files the smallest number stays at 1000 and the largest at -1. The minimum then lies
    // above the maximum, and a loop from one to the other runs no times.
    EXPECT_EQ(unit.MinCisloPolesi160(), 1000);
    EXPECT_EQ(unit.maxCisloPolesi160(), -1);
}

} // namespace
} // namespace pluvo
