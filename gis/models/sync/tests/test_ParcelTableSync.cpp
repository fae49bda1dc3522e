// The parcel table walk on small dBASE and Paradox tables written here:
// values carried into the model, the compare-only protocol and an untouched
// saved model, part search with its "Násobné části", the kind rule and the
// check that refuses a run before its first row.

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/tests/ParcelsTestSupport.h"
#include "gis/models/sync/ParcelTableSync.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/bde/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using namespace pluvo;

namespace {

// One column of a test table. Size and decimals may be left out, as the Integer columns of the
// Paradox table do.
struct Col {
    const char *name;
    bde::FieldType type;
    int size = 0;
    int decimals = 0;
};

// A table of the columns with the rows given as texts in column order
// ("" leaves the value empty).
std::unique_ptr<bde::Table> writeTable(const QString &path, const std::vector<Col> &cols,
                                       const std::vector<std::vector<QString>> &rows)
{
    // The table comes back open, with its rows posted, and belongs to the caller. Values are
    // handed over as text whatever the column type, so a test can write "2.5" for a Float column
    // and "ANO" for a String one in the same way.
    bde::TableSchema schema;
    for (const Col &c : cols) {
        bde::FieldDef f;
        f.name = QString::fromLatin1(c.name);
        f.type = c.type;
        f.size = c.size;
        f.decimals = c.decimals;
        schema.fields.push_back(f);
    }
    auto table = std::make_unique<bde::Table>();
    // Name and schema must be in place before createTable, and the table must be open before the
    // first append.
    table->setTableName(path);
    table->setSchema(schema);
    table->createTable();
    table->open();
    for (const auto &row : rows) {
        table->append();
        // Each row needs an entry for every column, since row[i] is read without a length check; a
        // value to be left blank is given as "".
        for (size_t i = 0; i < cols.size(); ++i)
            if (!row[i].isEmpty())
                table->setValue(QString::fromLatin1(cols[i].name), row[i]);
        table->post();
    }
    return table;
}

// Rows written with these columns list their cells in this order. VYMERA keeps four decimals,
// which matters where a test compares areas that differ in the fifth.
const std::vector<Col> kParcelCols = {
    {"KU_KOD", bde::FieldType::Float, 8},    {"PARCIS", bde::FieldType::Float, 8},
    {"PARPOD", bde::FieldType::Float, 4},    {"VYMERA", bde::FieldType::Float, 12, 4},
    {"LV", bde::FieldType::Float, 6},        {"KULTURA", bde::FieldType::Float, 4},
    {"VLASTNIK", bde::FieldType::String, 10}};

// The model starts with area 600001 Lhota and parcels 10, 11 and 12, each with area 1.0, title
// deed 5 and one part. Just the three address columns are chosen here; a test adds the value
// columns it wants, writes its table, calls run() and checks the model and the lines.
class ParcelSync : public test::ParcelTest {
protected:
    void SetUp() override
    {
        test::ParcelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<Tgis_ParcelModel>();
        owners = std::make_unique<Tgis_Majitele>();
        area = model->CreateKatastrCislo(600001);
        area->SetNazev(QStringLiteral("Lhota"));
        // The values are set on the parcel; the part made afterwards keeps its own initial ones,
        // such as an area of 0.0, which the blank-address test of the aID mode relies on.
        for (int n : {10, 11, 12}) {
            Tgis_Parcela *p = test::addParcel(area, nullptr, n);
            p->SetVymera(1.0);
            p->SetLV(5);
            p->CreateParCast();
        }
        settings.protocol = true;
        // A caption for the protocol: tests that walk ku.dbf or skp.dbf still expect "parcely.dbf"
        // in the heading.
        settings.tableText = QStringLiteral("parcely.dbf");
        settings.columns.katastr = QStringLiteral("KU_KOD");
        settings.columns.parcis = QStringLiteral("PARCIS");
        settings.columns.parpod = QStringLiteral("PARPOD");
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    ParcelSyncResult run(bde::Table &table)
    {
        // Each run starts with an empty list, so a test that runs twice sees the lines of the
        // latest run.
        lines.clear();
        return ParcelTableSync::Run(table, *model, owners.get(), settings,
                                    [this](const QString &l) { lines << l; });
    }

    // The arguments are number, subdivision and former area, with -1 passed where the former area
    // is not asked for. The result is null when the area has no such parcel.
    Tgis_Parcela *parcel(int n) { return area->GetParcelaCislo(n, 0, -1); }

    // Runs the table and tells whether the saved model came out the same.
    bool runLeavesTheSavedModel(bde::Table &table)
    {
        // The model is saved before and after the run and the two files are compared byte by byte.
        // The run goes through run(), so its protocol lines can still be checked afterwards.
        const QString before = path("pred.zuk"), after = path("po.zuk");
        SaveModelFile(model.get(), before);
        run(table);
        SaveModelFile(model.get(), after);
        QFile a(before), b(after);
        // A file that cannot be opened gives false, so a failed save does not pass as an unchanged
        // model.
        return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    }

    QTemporaryDir dir;
    std::unique_ptr<Tgis_ParcelModel> model;
    std::unique_ptr<Tgis_Majitele> owners;
    // Points into the model. A test that replaces the model must not use this pointer, or
    // parcel(), afterwards.
    Tgis_Katastr *area = nullptr;
    ParcelSyncSettings settings;
    QStringList lines;
};

TEST_F(ParcelSync, WritesRowValuesAndListsWhatEitherSideLacks)
{
    // Row 1 has a value in every column, row 2 is blank apart from the owner "0", row 3 names a
    // parcel the area lacks and row 4 an area the model lacks. Parcel 12 stands in no row.
    auto table = writeTable(path("parcely.dbf"), kParcelCols,
                            {{"600001", "10", "0", "2.5", "77", "10", "123"},
                             {"600001", "11", "0", "", "", "", "0"},
                             {"600001", "99", "0", "1", "1", "1", ""},
                             {"700000", "10", "0", "1", "1", "1", ""}});
    // Just the columns named in the settings are carried over, so the test has to choose each
    // value column it checks.
    settings.columns.vymera = QStringLiteral("VYMERA");
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.kultura = QStringLiteral("KULTURA");
    settings.columns.vlastnik = QStringLiteral("VLASTNIK");
    const ParcelSyncResult r = run(*table);

    EXPECT_DOUBLE_EQ(parcel(10)->Vymera(), 2.5);
    EXPECT_EQ(parcel(10)->LV(), 77);
    EXPECT_EQ(parcel(10)->Kultura(), 10);
    ASSERT_NE(parcel(10)->Majitel(), nullptr);
    EXPECT_EQ(parcel(10)->Vlastnik(), QStringLiteral("123"));
    // Blank cells are values the table lacks: the stored ones stay; the
    // owner "0" names no owner.
    EXPECT_EQ(parcel(11)->LV(), 5);
    EXPECT_DOUBLE_EQ(parcel(11)->Vymera(), 1.0);
    EXPECT_EQ(parcel(11)->Majitel(), nullptr);
    // The one owner is that of row 1, number 123, made during the run.
    EXPECT_EQ(owners->Children().size(), 1u);
    // Parcel 99 in a known area and parcel 10 in the unknown area 700000 both count as missing
    // parcels.
    EXPECT_EQ(r.missingParcels, 2);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 2 parcel"));
    EXPECT_FALSE(model->FullTest());
    const QStringList expected = {QStringLiteral("Synchronizace parcel s tabulkou: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" chybí v KYRu: 600001,99/0"),
                                  QStringLiteral(" chybí v KYRu: 700000,10/0"),
                                  QStringLiteral(" chybí v DB: 600001 Lhota,12"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    // A row is printed with its raw address, as in 600001,99/0, while a parcel of the model
    // carries the area's name, as in 600001 Lhota,12.
    EXPECT_EQ(lines, expected);

    // With this setting the same table gives no lines for the two rows the model lacks.
    settings.skipMissingInModel = true;
    run(*table);
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("chybí v KYRu")));
}

TEST_F(ParcelSync, CompareOnlyListsTheDifferencesAndLeavesTheSavedModelAlone)
{
    // Parcel 10 is set to 2.0 so that the row's 2.00005 lies just beside it.
    parcel(10)->SetVymera(2.0);
    // Rows 1 and 3 agree with the model. Row 2 has area 3 against 1 and title deed 6 against 5,
    // which gives the two lines expected below.
    auto table = writeTable(path("parcely.dbf"), kParcelCols,
                            {{"600001", "10", "0", "2.00005", "5", "", ""},
                             {"600001", "11", "0", "3", "6", "", ""},
                             {"600001", "12", "0", "1", "5", "", ""}});
    settings.columns.vymera = QStringLiteral("VYMERA");
    settings.columns.lv = QStringLiteral("LV");
    // The free property reads a column that is blank in all three rows, and no line is expected
    // for it.
    settings.columns.free[0] = {QStringLiteral("Zmena"), QStringLiteral("VLASTNIK")};
    settings.compareOnly = true;
    // One run serves both checks: the saved files must be equal, and the lines it left are
    // compared next.
    EXPECT_TRUE(runLeavesTheSavedModel(*table));
    // 0.00005 ha is no difference; parcel 11 differs twice under one heading.
    const QStringList expected = {QStringLiteral("Synchronizace parcel s tabulkou: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" Vlastnosti: 600001,11/0"),
                                  QStringLiteral("   Vymera: P DB 3 KYR 1"),
                                  QStringLiteral("   LV: P DB 6 KYR 5"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    EXPECT_EQ(lines, expected);
}

// Parcel 20 with two parts of PK 7/1 and one of PK 0.
class ParcelSyncParts : public ParcelSync {
protected:
    // The base SetUp has to run first, since it makes the area that parcel 20 is added to.
    void SetUp() override
    {
        ParcelSync::SetUp();
        Tgis_Parcela *p = test::addParcel(area, nullptr, 20);
        // Parts 0 and 1 become twins with PK 7/1, part 2 gets PK 0/0. Each has area 0.5, so a
        // row's 0.75 can be told from an untouched part.
        for (int pk : {7, 7, 0}) {
            Tgis_ParcelaCast *c = p->CreateParCast();
            c->SetPKCIS(pk);
            c->SetPKPOD(pk ? 1 : 0);
            c->SetVymera(0.5);
        }
        // Taken once all three parts exist. The tests use the indexes 0 and 1 for the twins and 2
        // for the PK 0 part, in the order the parts were made.
        parts = ptsParts(p);
        settings.columns.pkcis = QStringLiteral("PKCIS");
        settings.columns.pkpod = QStringLiteral("PKPOD");
        settings.columns.vymera = QStringLiteral("VYMERA");
        settings.columns.lvc = QStringLiteral("LVC");
    }
    static std::vector<Tgis_ParcelaCast *> ptsParts(Tgis_Parcela *p)
    {
        std::vector<Tgis_ParcelaCast *> v;
        for (TElement *e : p->Children())
            v.push_back(ElementAs<Tgis_ParcelaCast>(e));
        return v;
    }
    std::unique_ptr<bde::Table> partTable(const char *pkcis)
    {
        // One row for parcel 20 with PK subdivision 1, area 0.75 and LVC 44. The argument decides
        // what it meets: "7" finds the twins, "8" finds no part, and "0" goes to the parcel when
        // partsWithZeroPk is off.
        return writeTable(path("casti.dbf"),
                          {{"KU_KOD", bde::FieldType::Float, 8},
                           {"PARCIS", bde::FieldType::Float, 8},
                           {"PARPOD", bde::FieldType::Float, 4},
                           {"PKCIS", bde::FieldType::Float, 6},
                           {"PKPOD", bde::FieldType::Float, 4},
                           {"VYMERA", bde::FieldType::Float, 12, 4},
                           {"LVC", bde::FieldType::Float, 6}},
                          {{"600001", "20", "0", QString::fromLatin1(pkcis), "1", "0.75", "44"}});
    }
    std::vector<Tgis_ParcelaCast *> parts;
};

TEST_F(ParcelSyncParts, TwoPartsOfOnePkNumberBothTakeTheRowAndAreReportedAsMultiple)
{
    auto table = partTable("7");
    run(*table);
    EXPECT_DOUBLE_EQ(parts[0]->Vymera(), 0.75);
    EXPECT_DOUBLE_EQ(parts[1]->Vymera(), 0.75);
    EXPECT_EQ(parts[1]->LVC(), 44);
    // The row does not reach this part, and its 0.5 is the third term of the sum checked next:
    // 0.75 + 0.75 + 0.5 = 2.0.
    EXPECT_DOUBLE_EQ(parts[2]->Vymera(), 0.5);
    // The parcel's area becomes the sum of its parts.
    EXPECT_DOUBLE_EQ(parts[0]->Parcela()->Vymera(), 2.0);
    // The PK 0 part is reported missing in the table, the first of the two
    // as multiple; parcels 10 to 12 no row named.
    const QStringList expected = {QStringLiteral(" chybí v DB: 600001 Lhota,10"),
                                  QStringLiteral(" chybí v DB: 600001 Lhota,11"),
                                  QStringLiteral(" chybí v DB: 600001 Lhota,12"),
                                  QStringLiteral(" Násobné části: 600001 Lhota,20 PK: 7/1 Dil: 0"),
                                  QStringLiteral(" chybí v DB: 600001 Lhota,20 PK: 0 Dil: 0")};
    // The two opening lines are skipped and the closing ones left out. Parcels that no row named
    // come first, then the parts of parcel 20.
    EXPECT_EQ(lines.mid(2, expected.size()), expected) << lines.join('\n').toStdString();
}

TEST_F(ParcelSyncParts, ZeroPkWithoutPartSearchGoesToTheParcelAndByNameToEveryPart)
{
    // With this off, a row with PK 0 is not matched to a part and addresses the parcel as a whole.
    settings.partsWithZeroPk = false;
    auto table = partTable("0");
    run(*table);
    // The row's area goes to the parcel and is not spread over the parts: they keep 0.5 each, and
    // the parcel holds 0.75, not their sum of 1.5. The LVC of 44, a value of parts, goes to all
    // three.
    EXPECT_DOUBLE_EQ(parts[0]->Parcela()->Vymera(), 0.75);
    for (Tgis_ParcelaCast *p : parts) {
        EXPECT_DOUBLE_EQ(p->Vymera(), 0.5);
        EXPECT_EQ(p->LVC(), 44);
    }
    // No part was looked for: the PK parts are missing in the table, the
    // PK 0 part does not count.
    EXPECT_TRUE(lines.contains(QStringLiteral(" chybí v DB: 600001 Lhota,20 PK: 7/1 Dil: 0")));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("PK: 0")));
}

TEST_F(ParcelSyncParts, AMissingPartIsReportedWithItsPkNumberAndNothingIsWritten)
{
    auto table = partTable("8");
    const ParcelSyncResult r = run(*table);
    // The parcel was found and its part was not, so the row counts under missingParts alone. The
    // label then names both counts, while a run without missing parts gives just the parcel count.
    EXPECT_EQ(r.missingParts, 1);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 0 parcel a 1 částí"));
    EXPECT_TRUE(lines.contains(QStringLiteral(" chybí v KYRu: 600001,20/0 PK: 8/1")));
    // The row has LVC 44, so a 0 on each part shows that it was not written to some other part of
    // the parcel instead.
    for (Tgis_ParcelaCast *p : parts)
        EXPECT_EQ(p->LVC(), 0);
}

// PUPFL as text to the parts, the owner and a free property: the found
// part and its twin take them, the PK 0 part does not; compared again, the
// model agrees with the table.
TEST_F(ParcelSyncParts, PartValuesGoToEveryMatchedPartAndThenCompareEqual)
{
    settings.columns.pupfl = QStringLiteral("PUPFL");
    settings.columns.vlastnik = QStringLiteral("VLASTNIK");
    settings.columns.free[1] = {QStringLiteral("Poznamka"), QStringLiteral("POZN")};
    // Sends the PUPFL value to the matched parts; the parcel's own PUPFL stays false, as checked
    // below.
    settings.pupflToParts = true;
    // The fixture still names VYMERA and LVC, which this table does not have; such value columns
    // are skipped.
    auto table = writeTable(path("pupfl.dbf"),
                            {{"KU_KOD", bde::FieldType::Float, 8},
                             {"PARCIS", bde::FieldType::Float, 8},
                             {"PARPOD", bde::FieldType::Float, 4},
                             {"PKCIS", bde::FieldType::Float, 6},
                             {"PKPOD", bde::FieldType::Float, 4},
                             {"PUPFL", bde::FieldType::String, 3},
                             {"VLASTNIK", bde::FieldType::String, 8},
                             {"POZN", bde::FieldType::String, 20}},
                            {{"600001", "20", "0", "7", "1", "ANO", "42", "les u cesty"}});
    run(*table);
    for (Tgis_ParcelaCast *p : {parts[0], parts[1]}) {
        EXPECT_TRUE(p->PUPFLc());
        EXPECT_EQ(p->Vlastnik(), QStringLiteral("42"));
    }
    // A free property goes to the found part only.
    EXPECT_EQ(parts[0]->Poznamka(), QStringLiteral("les u cesty"));
    EXPECT_EQ(parts[1]->Poznamka(), QString());
    EXPECT_FALSE(parts[2]->PUPFLc());
    EXPECT_FALSE(parts[0]->Parcela()->PUPFL());

    settings.compareOnly = true;
    // The found part gets a note unlike the table's. The twin's note is empty and differs as well,
    // but a free property is compared on the found part alone, so one line is expected.
    parts[0]->SetPoznamka(QStringLiteral("jinak"));
    run(*table);
    // The heading ends in n:2, the row matching two parts. No line follows for PUPFL or the owner,
    // which the first run already brought into agreement.
    const QStringList expected = {QStringLiteral(" Vlastnosti: 600001,20/0 PK: 7/1 n:2"),
                                  QStringLiteral("   Poznamka: PC DB les u cesty KYR jinak")};
    EXPECT_EQ(lines.mid(2, 2), expected) << lines.join('\n').toStdString();
}

const std::vector<Col> kKindCols = {
    {"KU_KOD", bde::FieldType::Float, 8}, {"PARCIS", bde::FieldType::Float, 8},
    {"PARPOD", bde::FieldType::Float, 4}, {"DRUH", bde::FieldType::Float, 2},
    {"PKCIS", bde::FieldType::Float, 4},  {"PKPOD", bde::FieldType::Float, 4},
    {"LV", bde::FieldType::Float, 6}};

// The kind column: 1, 4 and 6 address the negative number, above 5 a GP
// part; the GP flag then takes part in the part search.
TEST_F(ParcelSync, KindColumnTurnsTheNumberAndMarksGp)
{
    // Parcel -25 is what kinds 1 and 4 must reach. Parcel 30 has a part PK 3/0 marked GP, which a
    // row of kind 7 must find.
    Tgis_Parcela *negative = test::addParcel(area, nullptr, -25);
    negative->CreateParCast();
    Tgis_Parcela *gpParcel = test::addParcel(area, nullptr, 30);
    Tgis_ParcelaCast *gpPart = gpParcel->CreateParCast();
    gpPart->SetPKCIS(3);
    gpPart->SetPKPOD(0);
    gpPart->SetGP(true);
    // Kind 4 turns 25 into -25, while kind 1 leaves a -25 that is already negative as it is. Kind
    // 2 keeps 10, and kind 7 keeps 30 and looks for a GP part.
    struct Case {
        const char *kind;
        const char *parcis;
        Tgis_Parcela *expected;
    } cases[] = {
        {"4", "25", negative}, {"1", "-25", negative}, {"2", "10", parcel(10)}, {"7", "30", gpParcel}};
    settings.columns.druh = QStringLiteral("DRUH");
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.pkcis = QStringLiteral("PKCIS");
    settings.columns.pkpod = QStringLiteral("PKPOD");
    // Counted up before use, so the four cases write 101 to 104 and none can pass on a value left
    // by an earlier case.
    int lv = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The kind is part of the file name, so each case has a file of its own. Only the case of
        // parcel 30 carries PK number 3; the others carry 0.
        auto table = writeTable(path((std::string("druh") + c.kind + ".dbf").c_str()), kKindCols,
                                {{"600001", c.parcis, "0", c.kind, c.expected == gpParcel ? "3" : "0", "0",
                                  QString::number(++lv)}});
        const ParcelSyncResult r = run(*table);
        EXPECT_EQ(r.missingParcels + r.missingParts, 0) << lines.join('\n').toStdString();
        EXPECT_EQ(c.expected->LV(), lv);
    }
    // The GP part is not found by a row of a kind below 6.
    auto table = writeTable(path("nogp.dbf"), kKindCols, {{"600001", "30", "0", "5", "3", "0", "1"}});
    // Part PK 3/0 exists, but it is marked GP and the row of kind 5 looks for one that is not, so
    // the part is listed as missing with GP:Ne.
    run(*table);
    EXPECT_TRUE(lines.contains(QStringLiteral(" chybí v KYRu: 600001,30/0 PK: 3/0 GP:Ne")))
        << lines.join('\n').toStdString();
}

// Two parcels of one number told apart by their former area: the look-up
// takes the first of the area's order as a scan would, or the one of the
// row's former area.
TEST_F(ParcelSync, FormerAreaPicksAmongParcelsOfOneNumberOnAParadoxTable)
{
    Tgis_Parcela *first = area->CreateParcelaCislo(40, 0, 1, nullptr);
    Tgis_Parcela *second = area->CreateParcelaCislo(40, 0, 2, nullptr);
    // Both calls use number 40/0. If the second returned the first parcel, the choice by former
    // area could not be tested.
    ASSERT_NE(first, second);
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.puvodniKu = QStringLiteral("PUV");
    // Row 1 has former area 2 and fits the second parcel. Row 2 has former area 3, which no parcel
    // of number 40 has.
    auto table = writeTable(path("PUV.DB"),
                            {{"KU_KOD", bde::FieldType::Integer},
                             {"PARCIS", bde::FieldType::Integer},
                             {"PARPOD", bde::FieldType::Integer},
                             {"PUV", bde::FieldType::Integer},
                             {"LV", bde::FieldType::Integer}},
                            {{"600001", "40", "0", "2", "8"}, {"600001", "40", "0", "3", "9"}});
    run(*table);
    EXPECT_EQ(first->LV(), 0);
    EXPECT_EQ(second->LV(), 8);
    // The former area follows a backslash: \3 is the row without a parcel, \1 the parcel without a
    // row.
    EXPECT_TRUE(lines.contains(QStringLiteral(" chybí v KYRu: 600001,40/0\\3")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" chybí v DB: 600001 Lhota,40\\1")));

    // Without the former-area column both rows address the first parcel
    // of the number with different values: neither writes, both are listed.
    settings.columns.puvodniKu.clear();
    // Both rows now have the same address 600001,40,0 with title deeds 8 and 9. The second
    // parcel's 8 is left over from the first run.
    const ParcelSyncResult r = run(*table);
    EXPECT_EQ(first->LV(), 0);
    EXPECT_EQ(second->LV(), 8);
    EXPECT_EQ(r.rowsLeftAlone, 2);
    EXPECT_TRUE(lines.contains(QStringLiteral(" Dvakrát v DB: 600001,40,0 (řádek 1 a řádek 2) - nezapsáno")))
        << lines.join('\n').toStdString();
}

TEST_F(ParcelSync, CheckRefusesTheRunBeforeItsFirstRow)
{
    // The table has columns and no rows: the check works from the settings and the table's
    // columns.
    auto table = writeTable(path("parcely.dbf"), kParcelCols, {});
    const QString suffix = QStringLiteral(" je povinná(jako všechno co je červeně)... znova!");
    // Each case changes one thing in valid settings and names the message and the control the
    // check must point to. A null control goes with an empty message, meaning the run may start.
    struct Case {
        const char *what;
        std::function<void(ParcelSyncSettings &)> change;
        QString message;
        ParcelSyncControl focus;
    } cases[] = {
        {"ok", [](ParcelSyncSettings &) {}, QString(), ParcelSyncControl::None},
        {"area", [](ParcelSyncSettings &s) { s.columns.katastr.clear(); }, "Položka pro č.Katastru" + suffix,
         ParcelSyncControl::Katastr},
        {"number", [](ParcelSyncSettings &s) { s.columns.parcis.clear(); },
         "Položka pro číslo parcely" + suffix, ParcelSyncControl::Parcis},
        {"subdivision", [](ParcelSyncSettings &s) { s.columns.parpod.clear(); },
         "Položka pro podlomení" + suffix, ParcelSyncControl::Parpod},
        {"pk pair", [](ParcelSyncSettings &s) { s.columns.pkcis = QStringLiteral("PARCIS"); },
         QStringLiteral("Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!"),
         ParcelSyncControl::Pk},
        {"one area", [](ParcelSyncSettings &s) { s.oneAreaText = QStringLiteral(""); },
         QStringLiteral("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)"),
         ParcelSyncControl::OneArea},
        {"absent column", [](ParcelSyncSettings &s) { s.columns.pkDil = QStringLiteral("PK_DIL"); },
         QStringLiteral("Položka PK_DIL v tabulce není... znova!"), ParcelSyncControl::Column},
        // A former-area column the table lacks is dropped, not refused.
        {"absent former area", [](ParcelSyncSettings &s) { s.columns.puvodniKu = QStringLiteral("PUV"); },
         QString(), ParcelSyncControl::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that the changes do not add up.
        ParcelSyncSettings s = settings;
        c.change(s);
        const ParcelSyncCheck check = ParcelTableSync::Check(table.get(), s);
        // The check passes exactly when it has no message.
        EXPECT_EQ(check.ok, c.message.isEmpty());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
    }
    // The settings are valid here, so the refusal comes from the closed table.
    table->close();
    const ParcelSyncCheck closed = ParcelTableSync::Check(table.get(), settings);
    EXPECT_EQ(closed.message,
              QStringLiteral("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !"));
    EXPECT_EQ(closed.focus, ParcelSyncControl::Table);
}

TEST_F(ParcelSync, OneAreaSkipsTheRowsAndParcelsOfOtherAreas)
{
    // The second area has a parcel 10 as well, so a run that ignored the area would write title
    // deed 4 to it.
    Tgis_Katastr *other = model->CreateKatastrCislo(600002);
    test::addParcel(other, nullptr, 10);
    auto table = writeTable(path("parcely.dbf"), kParcelCols,
                            {{"600001", "10", "0", "", "3", "", ""}, {"600002", "10", "0", "", "4", "", ""}});
    settings.columns.lv = QStringLiteral("LV");
    // The pointer limits the run to one area, and the text beside it is what the heading shows.
    settings.oneArea = area;
    settings.oneAreaText = QStringLiteral("600001 Lhota");
    run(*table);
    EXPECT_EQ(parcel(10)->LV(), 3);
    EXPECT_EQ(other->GetParcelaCislo(10, 0, -1)->LV(), 0);
    // The area text follows the table's caption directly, with no space between them.
    EXPECT_EQ(lines.value(0),
              QStringLiteral("Synchronizace parcel s tabulkou: parcely.dbfJen pro katastr: 600001 Lhota"));
    // Neither the skipped row nor the parcel of the other area leaves a line, so skipping is not
    // reported as missing.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("600002")));
}

// The cadastral-area mode: the columns carry the area's name, new number,
// ORP and note; compare-only has no effect there; an area no row named is
// listed, a row of an unknown area is counted without a line.
TEST_F(ParcelSync, AreaModeWritesNamesAndNumbersOfCadastralAreas)
{
    Tgis_Katastr *other = model->CreateKatastrCislo(600002);
    settings.mode = ParcelSyncMode::Areas;
    settings.compareOnly = true;
    // The fixture's choices are cleared because this mode gives the same fields another meaning:
    // parcis holds the name, parpod the new number, pkcis the ORP and puvodniKu the note.
    settings.columns = {};
    settings.columns.katastr = QStringLiteral("KU_KOD");
    settings.columns.parcis = QStringLiteral("NAZEV");
    settings.columns.parpod = QStringLiteral("NOVE");
    settings.columns.pkcis = QStringLiteral("ORP");
    settings.columns.puvodniKu = QStringLiteral("POZN");
    auto table = writeTable(
        path("ku.dbf"),
        {{"KU_KOD", bde::FieldType::Float, 8},
         {"NAZEV", bde::FieldType::String, 20},
         {"NOVE", bde::FieldType::Float, 8},
         {"ORP", bde::FieldType::Float, 6},
         {"POZN", bde::FieldType::String, 20}},
        {{"600001", "Horní Lhota", "600009", "1234", "sloučeno"}, {"690000", "Nikde", "0", "0", ""}});
    // The PK number column is set without the PK subdivision here. The parcel mode refuses that,
    // but in this mode the field carries the ORP.
    EXPECT_TRUE(ParcelTableSync::Check(table.get(), settings).ok);
    const ParcelSyncResult r = run(*table);
    EXPECT_EQ(area->Nazev(), QStringLiteral("Horní Lhota"));
    // The row is found by the old number 600001 and gives the area the new number 600009.
    EXPECT_EQ(area->Cislo(), 600009);
    EXPECT_EQ(area->ORP(), 1234);
    EXPECT_EQ(area->Poznamka(), QStringLiteral("sloučeno"));
    // The unknown area 690000 shows in this count, although the lines below do not mention it.
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 1 Katastrů"));
    const QStringList expected = {QStringLiteral("Synchronizace katastrů s tabulkou: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" chybí v DB: ") + other->GetName() + QStringLiteral(" "),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    EXPECT_EQ(lines, expected);
}

// The parcel-group mode: the owner column gives the group its owner; a
// missing group is reported once however many rows name it; compare-only
// lists the owner that differs and sets none.
TEST_F(ParcelSync, GroupModeSetsGroupOwnersAndReportsAMissingGroupOnce)
{
    // Group 1 has a row in the table and group 2 has none, so the second must appear as missing in
    // the table.
    Tgis_SkupinaParcel *g1 = area->CreateSkupinaParcelCislo(1);
    Tgis_SkupinaParcel *g2 = area->CreateSkupinaParcelCislo(2);
    test::addParcel(area, g1, 50)->CreateParCast();
    settings.mode = ParcelSyncMode::Groups;
    settings.columns = {};
    settings.columns.katastr = QStringLiteral("KU_KOD");
    settings.columns.parcis = QStringLiteral("SKP");
    // In this mode the field for the kind holds the column of the group's owner.
    settings.columns.druh = QStringLiteral("VLASTNIK");
    auto table = writeTable(path("skp.dbf"),
                            {{"KU_KOD", bde::FieldType::Float, 8},
                             {"SKP", bde::FieldType::Float, 4},
                             {"VLASTNIK", bde::FieldType::String, 8}},
                            {{"600001", "1", "31"}, {"600001", "9", "1"}, {"600001", "9", "2"}});
    // The number is removed in a copy, so the runs below use the complete settings.
    ParcelSyncSettings missingNumber = settings;
    missingNumber.columns.parcis.clear();
    EXPECT_EQ(ParcelTableSync::Check(table.get(), missingNumber).message,
              QStringLiteral("Položka pro číslo SKP je povinná(jako všechno co je červeně)... znova!"));
    EXPECT_TRUE(ParcelTableSync::Check(table.get(), settings).ok);

    // The compare comes before the write: afterwards group 1 would have owner 31 and there would
    // be no difference to list.
    settings.compareOnly = true;
    run(*table);
    EXPECT_EQ(g1->Majitel(), nullptr);
    // A group without an owner is printed as owner 0.
    EXPECT_TRUE(lines.contains(QStringLiteral(" KU 600001 SKP 1 Vlastnik KYR 0 DB 31")))
        << lines.join('\n').toStdString();

    settings.compareOnly = false;
    const ParcelSyncResult r = run(*table);
    EXPECT_EQ(g1->Vlastnik(), QStringLiteral("31"));
    // Rows 2 and 3 both name group 9 with different owners. The missing group counts once, and the
    // two rows are not listed as a conflict.
    EXPECT_EQ(r.missingParcels, 1);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 1 Skupin parcel"));
    const QStringList expected = {QStringLiteral("Synchronizace SKP s tabulkou: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" Chybí v KYRu: 600001, 9"),
                                  QStringLiteral(" chybí v DB: 600001 Lhota, ") + g2->GetName(),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    EXPECT_EQ(lines, expected);
}

// The aID mode: parts 10 and 11 share aID "A1", part 12 carries "A2". A
// row reaches every part of its aID wherever it lies; a changed parcel
// number moves the part to a parcel made with the old one's values; the
// selection layer holds exactly the parts addressed.
class ParcelSyncById : public ParcelSync {
protected:
    // The base SetUp makes the parcels whose parts get their aIDs here. The column choices are
    // then started again, because in this mode a row is found by aID, and the area and parcel
    // number say where the part belongs.
    void SetUp() override
    {
        ParcelSync::SetUp();
        for (int n : {10, 11, 12})
            part(n)->SetaID(n == 12 ? QStringLiteral("A2") : QStringLiteral("A1"));
        settings.mode = ParcelSyncMode::ById;
        settings.columns = {};
        settings.columns.aid = QStringLiteral("AID");
        settings.columns.katastr = QStringLiteral("KU_KOD");
        settings.columns.parcis = QStringLiteral("PARCIS");
        settings.columns.vymera = QStringLiteral("VYMERA");
        settings.columns.lvc = QStringLiteral("LVC");
        settings.columns.lv = QStringLiteral("LV");
    }
    // Takes the parcel's first part, so the parcel must have one. After a run that moved its part
    // away, this must not be called for the old number.
    Tgis_ParcelaCast *part(int n) { return ElementAs<Tgis_ParcelaCast>(parcel(n)->Children().front()); }
    std::unique_ptr<bde::Table> idTable(const std::vector<std::vector<QString>> &rows)
    {
        return writeTable(path("aid.dbf"),
                          {{"AID", bde::FieldType::String, 10},
                           {"KU_KOD", bde::FieldType::Float, 8},
                           {"PARCIS", bde::FieldType::Float, 8},
                           {"VYMERA", bde::FieldType::Float, 12, 4},
                           {"LVC", bde::FieldType::Float, 6},
                           {"LV", bde::FieldType::Float, 6}},
                          rows);
    }
};

TEST_F(ParcelSyncById, ARowReachesEveryPartOfItsAidAndMovesAPartToAnotherNumber)
{
    // The row of A1 gives parcel 10 to both parts with that aID, the row of A2 gives a number that
    // does not exist yet, and no part carries ZZ.
    auto table = idTable({{"A1", "600001", "10", "0.4", "31", "5"},
                          {"A2", "600001", "13", "0.7", "32", "6"},
                          {"ZZ", "600001", "10", "1", "1", "1"}});
    // Kept before the run, because afterwards parcel 12 has no part left to reach it by.
    Tgis_ParcelaCast *moved = part(12);
    TRectEntity layer;
    auto *stale = new TRectEntity;
    layer.AddElement(stale);
    // The weak reference turns null when the element is deleted, which lets the test see that the
    // run freed the layer's former member.
    WeakRef<TElement> staleRef(stale);
    settings.selectionLayer = &layer;
    settings.oneArea = model->CreateKatastrCislo(600002); // no filter in this mode
    EXPECT_TRUE(ParcelTableSync::Check(table.get(), settings).ok);
    const ParcelSyncResult r = run(*table);

    // Part 11 has parcel number 11: the row of A1 numbers it 10, so it
    // joins parcel 10.
    EXPECT_EQ(part(10)->LVC(), 31);
    EXPECT_DOUBLE_EQ(part(10)->Vymera(), 0.4);
    // Its own part and the one from parcel 11, which stays in the model without parts.
    EXPECT_EQ(parcel(10)->GetCount(), 2);
    EXPECT_EQ(parcel(11)->GetCount(), 0);
    Tgis_Parcela *created = area->GetParcelaCislo(13, 0, -1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(moved->Parcela(), created);
    EXPECT_EQ(moved->LVC(), 32);
    EXPECT_EQ(created->LV(), 6) << "the title deed goes to the parcel";
    // The new parcel starts with the old one's area, then sums its parts.
    EXPECT_DOUBLE_EQ(created->Vymera(), 0.7);
    EXPECT_EQ(parcel(12)->GetCount(), 0);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 1 parcel dle aID"));
    // The stale member (the layer's own) was freed; the three parts are in
    // it once, still owned by their parcels.
    EXPECT_EQ(staleRef.get(), nullptr);
    // The three parts with aID A1 or A2, each once; the element put in before the run no longer
    // counts.
    EXPECT_EQ(layer.GetCount(), 3);
    EXPECT_GE(layer.IndexOf(moved), 0);
    // Membership in the layer leaves the part with the parcel it was moved to.
    EXPECT_EQ(moved->Parcela(), created);
    const QStringList expected = {QStringLiteral("Příprava parcel podle aID ..."),
                                  QStringLiteral("Synchronizace parcel s DB podle aID: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" aID chybí v KYRu: ZZ"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    EXPECT_EQ(lines, expected);
}

TEST_F(ParcelSyncById, CompareOnlyListsEachPartsDifferencesUnderItsAid)
{
    // The title deed 5 equals that of parcel 12 and gives no line. The LVC of 0 is a value, not a
    // blank, so it is listed against the stored 8.
    auto table = idTable({{"A2", "600001", "13", "1.00005", "0", "5"}});
    part(12)->SetLVC(8);
    // The table's 1.00005 is kept as 1.0001: a difference of 0.0001 is none.
    part(12)->SetVymera(1.0);
    settings.compareOnly = true;
    // The row names parcel 13, which does not exist. Had the compare made it and moved the part,
    // the saved files would differ.
    EXPECT_TRUE(runLeavesTheSavedModel(*table));
    const QStringList expected = {QStringLiteral("Příprava parcel podle aID ..."),
                                  QStringLiteral("Synchronizace parcel s DB podle aID: parcely.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" Vlastnosti pro aID : A2"),
                                  QStringLiteral("   PARCIS: PC DB 13 KYR 12"),
                                  QStringLiteral("   LVC: PC DB 0 KYR 8"),
                                  QStringLiteral(" chybí v DB: A1"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    // A1 stands in no row and is listed once by its aID, although two parts carry it.
    EXPECT_EQ(lines, expected);

    ParcelSyncSettings noKey = settings;
    noKey.columns.aid.clear();
    const ParcelSyncCheck check = ParcelTableSync::Check(table.get(), noKey);
    EXPECT_EQ(check.message, QStringLiteral("Položka pro aID je povinná(jako všechno co je červeně)... znova!"));
    EXPECT_EQ(check.focus, ParcelSyncControl::Aid);
}

// The parcel mode's selection: a found part and its twins, or every part
// of a parcel addressed without a part.
TEST_F(ParcelSyncParts, AddressedPartsGoToTheSelectionLayer)
{
    TRectEntity layer;
    settings.selectionLayer = &layer;
    auto table = partTable("7");
    run(*table);
    // The twins of PK 7/1 are in the layer; the PK 0 part of the same parcel is not.
    EXPECT_EQ(layer.GetCount(), 2);
    EXPECT_GE(layer.IndexOf(parts[0]), 0);
    EXPECT_GE(layer.IndexOf(parts[1]), 0);

    // Without PK columns the same row addresses parcel 20 as a whole, and so all three of its
    // parts.
    settings.columns.pkcis.clear();
    settings.columns.pkpod.clear();
    run(*table);
    // The second run fills the layer anew: adding to the two parts already there would give 5.
    EXPECT_EQ(layer.GetCount(), 3);
}

// A forester's table of parcel values read as text columns, so that a cell
// may be blank, 0, text or a number with a decimal comma. Parcel 10 holds
// 2.5 ha, title deed 5 and land kind 10 before each case; the compare run
// comes first, then the write, then both again: the second write changes
// nothing and the second compare lists no difference.
TEST_F(ParcelSync, CellsOfEachKindAreWrittenKeptOrListedAlikeByTheCompareAndTheWrite)
{
    settings.columns.vymera = QStringLiteral("VYMERA");
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.kultura = QStringLiteral("KULTURA");
    // The value columns are String, because a Float column would not take a text such as "abc" or
    // "2,75" as it stands.
    const std::vector<Col> cols = {{"KU_KOD", bde::FieldType::Float, 8},  {"PARCIS", bde::FieldType::Float, 8},
                                   {"PARPOD", bde::FieldType::Float, 4},  {"VYMERA", bde::FieldType::String, 12},
                                   {"LV", bde::FieldType::String, 6},     {"KULTURA", bde::FieldType::String, 6},
                                   {"POZN", bde::FieldType::String, 10}};
    // The compare and the write have separate expected lines because a blank cell is reported as
    // kept by the compare and passed over without a line by the write.
    struct Case {
        const char *what;
        std::array<const char *, 3> cells; // VYMERA, LV, KULTURA
        double vymera;
        int lv, kultura;
        QStringList compare; // the compare run's lines between START and the closing report
        QStringList write;   // the write run's
    };
    // The first placeholder takes the column and the second the cell's text. Both runs use the
    // same line for an unreadable value.
    const QString unreadable = QStringLiteral(" Nečitelná hodnota: 600001,10/0 %1 \"%2\" - nezapsáno");
    // The zero case shows that 0 is a value and is written, unlike a blank. With decimal commas,
    // "2,75" gives 2.75 and "7,0" is accepted as title deed 7, while "1,5" is no whole number, so
    // the land kind stays 10 and the cell is listed.
    const Case cases[] = {
        {"blank", {"", "", ""}, 2.5, 5, 10,
         {" Vlastnosti: 600001,10/0", "   Vymera: P DB (prázdné) KYR 2.5 ponecháno",
          "   LV: P DB (prázdné) KYR 5 ponecháno", "   Kultura: P DB (prázdné) KYR 10 ponecháno"},
         {}},
        {"zero", {"0", "0", "0"}, 0, 0, 0,
         {" Vlastnosti: 600001,10/0", "   Vymera: P DB 0 KYR 2.5", "   LV: P DB 0 KYR 5",
          "   Kultura: P DB 0 KYR 10"},
         {}},
        {"text", {"abc", "x", "les"}, 2.5, 5, 10,
         {unreadable.arg("VYMERA", "abc"), unreadable.arg("LV", "x"), unreadable.arg("KULTURA", "les")},
         {unreadable.arg("VYMERA", "abc"), unreadable.arg("LV", "x"), unreadable.arg("KULTURA", "les")}},
        {"decimal comma", {"2,75", "7,0", "1,5"}, 2.75, 7, 10,
         {" Vlastnosti: 600001,10/0", "   Vymera: P DB 2.75 KYR 2.5", "   LV: P DB 7 KYR 5",
          unreadable.arg("KULTURA", "1,5")},
         {unreadable.arg("KULTURA", "1,5")}},
        {"unchanged", {"2.5", "5", "10"}, 2.5, 5, 10, {}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have written other values, so parcel 10 is put back first.
        parcel(10)->SetVymera(2.5);
        parcel(10)->SetLV(5);
        parcel(10)->SetKultura(10);
        // The rows of 11 and 12 hold what the model has, with "1,0" read as 1, so they must add no
        // lines. The column with "navíc" is not chosen in the settings.
        auto table = writeTable(path(("hodnoty" + std::to_string(++n) + ".dbf").c_str()), cols,
                                {{"600001", "10", "0", c.cells[0], c.cells[1], c.cells[2], "navíc"},
                                 {"600001", "11", "0", "1", "5", "0", ""},
                                 {"600001", "12", "0", "1,0", "5", "0", ""}});
        // Cuts off the two opening lines and the three closing ones, five in all. The lambda reads
        // the lines anew at each call, so it always shows the latest run.
        auto between = [this] { return lines.mid(2, lines.size() - 5); };
        settings.compareOnly = true;
        run(*table);
        EXPECT_EQ(between(), c.compare) << lines.join('\n').toStdString();

        settings.compareOnly = false;
        run(*table);
        EXPECT_EQ(between(), c.write) << lines.join('\n').toStdString();
        EXPECT_DOUBLE_EQ(parcel(10)->Vymera(), c.vymera);
        EXPECT_EQ(parcel(10)->LV(), c.lv);
        EXPECT_EQ(parcel(10)->Kultura(), c.kultura);
        // The other parcels' rows agree with the model.
        EXPECT_DOUBLE_EQ(parcel(11)->Vymera(), 1.0);
        EXPECT_EQ(parcel(11)->LV(), 5);

        // The saved model must be the same before and after a repeated write, so writing equal
        // values leaves no trace.
        EXPECT_TRUE(runLeavesTheSavedModel(*table)) << "the second write changed the model";
        settings.compareOnly = true;
        run(*table);
        // After the write, a heading, a blank cell whose value was kept and an unreadable cell may
        // still be listed. Any other line would be a difference the write failed to settle.
        for (const QString &l : between())
            EXPECT_TRUE(l.startsWith(QStringLiteral(" Vlastnosti")) || l.endsWith(QStringLiteral(" ponecháno")) ||
                        l.endsWith(QStringLiteral(" - nezapsáno")))
                << "a difference after the write: " << l.toStdString();
        settings.compareOnly = false;
    }
}

// A value column the table lacks is skipped; a column nobody chose is not
// read. Check lets the run go.
TEST_F(ParcelSync, AValueColumnTheTableLacksKeepsTheStoredValue)
{
    // A stored value other than 0, so that a column read as 0 would show.
    parcel(10)->SetKultura(10);
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.kultura = QStringLiteral("KULTURA");
    // KULTURA is chosen but not in the table, and JINE is in the table but not chosen.
    auto table = writeTable(path("bez.dbf"),
                            {{"KU_KOD", bde::FieldType::Float, 8},
                             {"PARCIS", bde::FieldType::Float, 8},
                             {"PARPOD", bde::FieldType::Float, 4},
                             {"LV", bde::FieldType::Float, 6},
                             {"JINE", bde::FieldType::Float, 6}},
                            {{"600001", "10", "0", "9", "1"}});
    // A missing value column lets the run go, while a missing PK_DIL column is refused in the test
    // of the check above.
    EXPECT_TRUE(ParcelTableSync::Check(table.get(), settings).ok);
    run(*table);
    EXPECT_EQ(parcel(10)->LV(), 9);
    EXPECT_EQ(parcel(10)->Kultura(), 10);
}

// Address cells that are blank or not whole numbers: the row is left alone
// and listed, never read as parcel 0 or subdivision 0.
TEST_F(ParcelSync, ARowWithABlankOrUnreadableAddressIsLeftAloneAndListed)
{
    // Parcel 0 really exists here, so a blank number read as 0 would find it and change its title
    // deed from 1 to 7.
    test::addParcel(area, nullptr, 0)->SetLV(1);
    settings.columns.lv = QStringLiteral("LV");
    // The address columns are String so that one of them can hold "10a".
    const std::vector<Col> cols = {{"KU_KOD", bde::FieldType::String, 8},
                                   {"PARCIS", bde::FieldType::String, 8},
                                   {"PARPOD", bde::FieldType::String, 4},
                                   {"LV", bde::FieldType::Float, 6}};
    auto table = writeTable(path("adresy.dbf"), cols,
                            {{"600001", "", "0", "7"},
                             {"600001", "10", "", "7"},
                             {"", "", "", "7"},
                             {"600001", "10a", "0", "7"},
                             {"600001", "11", "0", "8"}});
    const ParcelSyncResult r = run(*table);
    EXPECT_EQ(r.rowsLeftAlone, 4);
    // A row without a usable address is left alone; it does not count as a parcel missing in the
    // model.
    EXPECT_EQ(r.missingParcels, 0);
    EXPECT_EQ(area->GetParcelaCislo(0, 0, -1)->LV(), 1);
    // Rows 2 and 4 come close to parcel 10, one with a blank subdivision and one with "10a", and
    // neither may write its 7.
    EXPECT_EQ(parcel(10)->LV(), 5);
    EXPECT_EQ(parcel(11)->LV(), 8);
    const QStringList expected = {QStringLiteral(" Prázdná adresa: řádek 1 PARCIS - řádek vynechán"),
                                  QStringLiteral(" Prázdná adresa: řádek 2 PARPOD - řádek vynechán"),
                                  QStringLiteral(" Prázdná adresa: řádek 3 KU_KOD, PARCIS, PARPOD - řádek vynechán"),
                                  QStringLiteral(" Nečitelná hodnota: řádek 4 PARCIS \"10a\" - nezapsáno")};
    // A row with several blank address cells gets one line that names all the columns, as row 3
    // does.
    EXPECT_EQ(lines.mid(2, 4), expected) << lines.join('\n').toStdString();
}

// Two rows for one parcel with different values: neither writes, the pair
// is named once; a row repeating another cell for cell is no conflict.
TEST_F(ParcelSync, TwoRowsOfOneParcelWithDifferentValuesWriteNeither)
{
    settings.columns.lv = QStringLiteral("LV");
    // Rows 1 and 3 give parcel 10 the title deeds 7 and 9, a conflict. Rows 2 and 4 repeat each
    // other for parcel 11, so its 8 is written.
    auto table = writeTable(path("dvakrat.dbf"), kParcelCols,
                            {{"600001", "10", "0", "", "7", "", ""},
                             {"600001", "11", "0", "", "8", "", ""},
                             {"600001", "10", "0", "", "9", "", ""},
                             {"600001", "11", "0", "", "8", "", ""}});
    const ParcelSyncResult r = run(*table);
    EXPECT_EQ(parcel(10)->LV(), 5);
    EXPECT_EQ(parcel(11)->LV(), 8);
    // The two rows of parcel 10; the equal rows of parcel 11 are not counted.
    EXPECT_EQ(r.rowsLeftAlone, 2);
    EXPECT_EQ(lines.count(QStringLiteral(" Dvakrát v DB: 600001,10,0 (řádek 1 a řádek 3) - nezapsáno")), 1)
        << lines.join('\n').toStdString();
    // Both rows named the parcel: it is not missing in the table.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("chybí v DB: 600001 Lhota,10")));
}

// Three rows for one parcel: one disagreeing row refuses every row of the
// parcel, the copies of the first row too, and one line names them all.
TEST_F(ParcelSync, OneDisagreeingRowRefusesEveryRowOfTheParcel)
{
    settings.columns.lv = QStringLiteral("LV");
    // The three texts are the title deeds of the rows in order. A null line stands for a case in
    // which nothing is refused and the value 7 is written.
    const struct {
        const char *what;
        std::array<const char *, 3> lvs;
        int lv; // parcel 10's LV after the run
        const char *line;
    } cases[] = {
        {"A, A, B", {"7", "7", "9"}, 5, " Vícekrát v DB: 600001,10,0 (řádky 1, 2 a 3) - nezapsáno"},
        {"A, B, A", {"7", "9", "7"}, 5, " Vícekrát v DB: 600001,10,0 (řádky 1, 2 a 3) - nezapsáno"},
        {"A, A, A", {"7", "7", "7"}, 7, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The last case writes 7 and the others must leave 5, so the start value is set for each.
        parcel(10)->SetLV(5);
        // The distance of c from the start of the array is the case's index, which gives every
        // case its own file. This needs the loop variable to be a reference into the array.
        auto table = writeTable(dir.filePath(QStringLiteral("trikrat_%1.dbf").arg(int(&c - cases))), kParcelCols,
                                {{"600001", "10", "0", "", c.lvs[0], "", ""},
                                 {"600001", "10", "0", "", c.lvs[1], "", ""},
                                 {"600001", "10", "0", "", c.lvs[2], "", ""}});
        const ParcelSyncResult r = run(*table);
        EXPECT_EQ(parcel(10)->LV(), c.lv);
        // All three rows are left alone, even when two of them agree, or none is.
        EXPECT_EQ(r.rowsLeftAlone, c.line ? 3 : 0);
        QStringList refused;
        // The text matches a line that gives the row address. A parcel missing in the table is
        // printed with the area's name after 600001, so it would not be picked up here.
        for (const QString &l : lines)
            if (l.contains(QStringLiteral(" v DB: 600001,10")))
                refused << l;
        EXPECT_EQ(refused, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << lines.join('\n').toStdString();
    }
}

// Free properties go to parts made without a property list: the run gives
// them one, and a compare afterwards finds nothing.
TEST_F(ParcelSyncParts, AFreePropertyReachesAPartWithoutAPropertyListAndThenComparesEqual)
{
    settings.columns.free[0] = {QStringLiteral("Revir"), QStringLiteral("REVIR")};
    auto table = writeTable(path("revir.dbf"),
                            {{"KU_KOD", bde::FieldType::Float, 8},
                             {"PARCIS", bde::FieldType::Float, 8},
                             {"PARPOD", bde::FieldType::Float, 4},
                             {"REVIR", bde::FieldType::String, 20}},
                            {{"600001", "20", "0", "Horní"}});
    // Without PK columns the row addresses the whole of parcel 20, and the property is meant for
    // each of its three parts.
    settings.columns.pkcis.clear();
    settings.columns.pkpod.clear();
    // The starting point of the test: the part must have no property list before the run.
    ASSERT_TRUE(parts[0]->NoProperties());
    settings.compareOnly = true;
    run(*table);
    // One heading and then one equal line for each of the three parts. The model's side is empty
    // because the property does not exist there yet.
    EXPECT_EQ(lines.mid(2, 4), (QStringList{QStringLiteral(" Vlastnosti: 600001,20/0"),
                                            QStringLiteral("   Revir: PC DB Horní KYR "),
                                            QStringLiteral("   Revir: PC DB Horní KYR "),
                                            QStringLiteral("   Revir: PC DB Horní KYR ")}))
        << lines.join('\n').toStdString();
    settings.compareOnly = false;
    const ParcelSyncResult r = run(*table);
    // Each part could take the value, although none had a property list at the start.
    EXPECT_EQ(r.valuesNotStored, 0);
    for (Tgis_ParcelaCast *p : parts)
        EXPECT_EQ(p->GetPropertyStringByName(QStringLiteral("Revir")), QStringLiteral("Horní"));
    settings.compareOnly = true;
    run(*table);
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Revir"))) << lines.join('\n').toStdString();
}

// The aID mode: a blank area, parcel number or subdivision never moves a
// part to area 0 or parcel 0; the row is listed and the part stays.
TEST_F(ParcelSyncById, ABlankAddressCellMovesNoPart)
{
    // The fixture leaves the subdivision out. It is chosen here so that its blank cell counts as
    // part of the address.
    settings.columns.parpod = QStringLiteral("PARPOD");
    const std::vector<Col> cols = {{"AID", bde::FieldType::String, 10},
                                   {"KU_KOD", bde::FieldType::Float, 8},
                                   {"PARCIS", bde::FieldType::Float, 8},
                                   {"PARPOD", bde::FieldType::Float, 4},
                                   {"VYMERA", bde::FieldType::Float, 12, 4}};
    // Each case blanks one of the three address cells and names its column, which the protocol
    // line must give.
    struct Case {
        const char *what;
        std::array<const char *, 3> address; // KU_KOD, PARCIS, PARPOD
        const char *blank;
    } cases[] = {{"area", {"", "12", "0"}, "KU_KOD"},
                 {"number", {"600001", "", "0"}, "PARCIS"},
                 {"subdivision", {"600001", "12", ""}, "PARPOD"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the run: a blank area read as 0 could otherwise add an area to the model
        // unseen.
        const int areas = model->GetCount();
        auto table = writeTable(path(("aidprazdne" + std::to_string(++n) + ".dbf").c_str()), cols,
                                {{"A2", c.address[0], c.address[1], c.address[2], "9"}});
        const ParcelSyncResult r = run(*table);
        EXPECT_EQ(r.rowsLeftAlone, 1);
        EXPECT_EQ(model->GetCount(), areas);
        EXPECT_EQ(model->GetKatastrCislo(0), nullptr);
        EXPECT_EQ(area->GetParcelaCislo(0, 0, -1), nullptr);
        EXPECT_EQ(part(12)->Parcela(), parcel(12));
        // The row's area of 9 is not written either: the whole row is left alone, not just the
        // move.
        EXPECT_DOUBLE_EQ(part(12)->Vymera(), 0.0);
        EXPECT_TRUE(lines.contains(QStringLiteral(" Prázdná adresa: řádek 1 ") + QString::fromLatin1(c.blank) +
                                   QStringLiteral(" - řádek vynechán")))
            << lines.join('\n').toStdString();
    }
}

// The cadastral-area mode renumbers areas by the numbers they had when the
// run began: two or three areas may swap numbers. A blank new number keeps
// the number; a number two areas would end with is refused on the rows
// that give it, named in the protocol.
TEST_F(ParcelSync, AreaRowsRenumberByTheNumbersTheAreasHadWhenTheRunBegan)
{
    settings.mode = ParcelSyncMode::Areas;
    settings.columns = {};
    settings.columns.katastr = QStringLiteral("KU_KOD");
    settings.columns.parcis = QStringLiteral("NAZEV");
    settings.columns.parpod = QStringLiteral("NOVE");
    // NAZEV and NOVE carry the new name and number here, and KU_KOD the number the area had
    // before.
    const std::vector<Col> cols = {{"KU_KOD", bde::FieldType::Float, 8},
                                   {"NAZEV", bde::FieldType::String, 20},
                                   {"NOVE", bde::FieldType::Float, 8}};
    using Row = std::vector<QString>;
    // In the swap, row 1 gives Lhota the number 600002, and row 2 must still mean Hora by 600002.
    // Renumbering row by row would let it find Lhota instead. In the refused cases a row without a
    // fault still writes: Ves becomes Lesy although 600009 is refused to the other two.
    struct Case {
        const char *what;
        std::vector<Row> rows;
        // Number and name of the areas first numbered 600001, 600002, 600003.
        std::array<std::pair<int, const char *>, 3> after;
        QStringList lines;
    } cases[] = {
        {"swap of two",
         {{"600001", "Lhota", "600002"}, {"600002", "Hora", "600001"}},
         {{{600002, "Lhota"}, {600001, "Hora"}, {600003, "Ves"}}},
         {}},
        {"cycle of three",
         {{"600001", "Lhota", "600002"}, {"600002", "Hora", "600003"}, {"600003", "Ves", "600001"}},
         {{{600002, "Lhota"}, {600003, "Hora"}, {600001, "Ves"}}},
         {}},
        {"blank new number",
         {{"600001", "Dolní Lhota", ""}},
         {{{600001, "Dolní Lhota"}, {600002, "Hora"}, {600003, "Ves"}}},
         {}},
        {"one new number twice",
         {{"600001", "Lhota", "600009"}, {"600002", "Hora", "600009"}, {"600003", "Lesy", ""}},
         {{{600001, "Lhota"}, {600002, "Hora"}, {600003, "Lesy"}}},
         {" Číslo katastru 600009 by měly dva katastry (řádek 1, řádek 2) - nezapsáno"}},
        {"number of an area that keeps it",
         {{"600001", "Lhota", "600003"}},
         {{{600001, "Lhota"}, {600002, "Hora"}, {600003, "Ves"}}},
         {" Číslo katastru 600003 by měly dva katastry (řádek 1, katastr 600003 ponechává číslo) - nezapsáno"}},
        {"one area twice",
         {{"600001", "Lhota", "600005"}, {"600001", "Lhotka", ""}},
         {{{600001, "Lhota"}, {600002, "Hora"}, {600003, "Ves"}}},
         {" Dvakrát v DB: katastr 600001 (řádek 1 a řádek 2) - nezapsáno"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, since the runs change numbers and names. It takes the place
        // of the fixture's model, so the area and parcels made in SetUp are not used from here on.
        model = std::make_unique<Tgis_ParcelModel>();
        // The areas are kept by pointer because their numbers change during the run; a look-up by
        // number afterwards could return another area.
        Tgis_Katastr *areas[3];
        const char *names[] = {"Lhota", "Hora", "Ves"};
        for (int i = 0; i < 3; ++i) {
            areas[i] = model->CreateKatastrCislo(600001 + i);
            areas[i]->SetNazev(QString::fromLatin1(names[i]));
        }
        auto table = writeTable(path(("ku" + std::to_string(++n) + ".dbf").c_str()), cols, c.rows);
        run(*table);
        // After the run, index i still means the area first numbered 600001 + i, whatever number
        // it carries now.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(areas[i]->Cislo(), c.after[i].first) << i;
            EXPECT_EQ(areas[i]->Nazev(), QString::fromUtf8(c.after[i].second)) << i;
        }
        EXPECT_EQ(lines.mid(2, c.lines.size()), c.lines) << lines.join('\n').toStdString();
    }
}

} // namespace
