// Site and administrative fill-ins: terrain type and group, vegetation zone,
// series and forest type of the non-stand rows, fiscal class, forest
// region, owner code, and the cadastral conversions by the caller's tables
// written through the table engine.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Gives a group, a stand or a non-stand row a few known fields, runs one named operation through
// MaleOddeleni and compares the fields it fills. Start values such as "x" or "99" let a test tell
// a field that was kept from one that was cleared, and snapshots taken before the run show that
// nothing beside it moved. The cadastral tests also write small tables into a temporary directory
// and pass their paths as the operation's arguments, so the order of those paths matters.
// Operations run without tables have to succeed, keep the old value and report it.
TEST(StanovisteAUrady, TerrainTypeFromTheForestType)
{
    struct Case {
        const char *lt, *before, *expected;
    };
    // The letter in second place decides, and its case counts: 5B1 gives 11 while 5b1 keeps 99.
    // Two characters are enough, as 1X gives 31, and a digit in that place, as in 52, changes
    // nothing. A type of one character clears the field instead of keeping it.
    const Case cases[] = {
        {"5B1", "99", "11"}, {"6N2", "99", "99"}, {"1X", "99", "31"}, {"5", "99", ""},
        {"52", "99", "99"},  {"3L1", "", "21"},   {"5E1", "7", "7"},  {"5b1", "99", "99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lt);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        psk->FLT = QString::fromLatin1(c.lt);
        psk->FTER_TYP = QString::fromLatin1(c.before);
        const Snimek before = Vyfot(*m.odd);
        ASSERT_TRUE(m.spust(QStringLiteral("DoplnTer_typDleLT")).uspech);
        EXPECT_EQ(psk->FTER_TYP, QString::fromLatin1(c.expected));
        // The difference must be one value when the terrain type changes and none when it stays,
        // so a side effect on another field of the compartment would be caught too.
        EXPECT_EQ(RozdilHodnot(before, Vyfot(*m.odd)).size(), qstrcmp(c.before, c.expected) == 0 ? 0u : 1u);
    }
}

TEST(StanovisteAUrady, TerrainGroupByBothTables)
{
    struct Case {
        const char *type;
        bool variant;
        const char *expected;
    };
    // The argument ANO picks the second table, so type 11 gives A without it and U with it. The
    // tables also differ for types they do not list: 99 clears the group in the first and keeps it
    // in the second. An empty type keeps the group even in the first table.
    const Case cases[] = {
        {"16", false, ""},  {"45", false, ""},  {"14", true, "x"}, {"11", false, "A"}, {"11", true, "U"},
        {"24", true, "x"},  {"24", false, "D"}, {"29", true, "E"}, {"43", true, "K"},  {"31", true, "F"},
        {"99", false, ""},  {"99", true, "x"},  {"", false, "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.variant ? " variant" : ""));
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        psk->FTER_TYP = QString::fromLatin1(c.type);
        // The "x" is no result of either table, so finding it after the run means the group was
        // kept, while an empty text means it was cleared.
        psk->FTerenni_skupina = QStringLiteral("x");
        ASSERT_TRUE(m.spust(QStringLiteral("DoplnTskZTerTyp"), {c.variant ? QStringLiteral("ANO") : QStringLiteral("NE")})
                        .uspech);
        EXPECT_EQ(psk->FTerenni_skupina, QString::fromLatin1(c.expected));
    }
}

TEST(StanovisteAUrady, VegetationZoneSeriesAndForestTypeOfTheRows)
{
    // The cases show the order of sources. A zone already set wins, then the first character of
    // the row's own forest type (7K3 gives 7), then that of its series (3B gives 3), then the
    // group's value. A blue field is left alone unless the argument is ANO or the operation is the
    // one for everything. The text "ne", in any case and with spaces around it, counts as no
    // value, and a forest type of just "5" is too short to give a series.
    struct Case {
        const char *operation, *argument;
        const char *lt, *slt;
        int lvs;
        bool blue;
        const char *expectedLt, *expectedSlt;
        int expectedLvs;
    };
    // The stand's group has forest type 4K1, series 4K and zone 4; the row
    // sits beside it.
    const Case cases[] = {
        {"DoplnLVS", "NE", "7K3", "", 5, false, "7K3", "", 5},
        {"DoplnLVS", "NE", "7K3", "", 0, false, "7K3", "", 7},
        {"DoplnLVS", "NE", "", "3B", 0, false, "", "3B", 3},
        {"DoplnLVS", "NE", "", "", 0, false, "", "", 4},
        {"DoplnLVS", "NE", "7K3", "", 0, true, "7K3", "", 0},
        {"DoplnLVS", "ANO", "7K3", "", 0, true, "7K3", "", 7},
        {"DoplnSLTDoBZLJP", "NE", "5A1", "3B", 0, false, "5A1", "3B", 0},
        {"DoplnSLTDoBZLJP", "NE", "5A1", " nE ", 0, false, "5A1", "5A", 0},
        {"DoplnSLTDoBZLJP", "NE", "", "", 0, false, "", "4K", 0},
        {"DoplnSLTDoBZLJP", "NE", "5A1", "", 0, true, "5A1", "", 0},
        {"DoplnSLTDoBZLJPvsechno", "", "5A1", "3B", 0, true, "5A1", "5A", 0},
        {"DoplnSLTDoBZLJPvsechno", "", "5", "3B", 0, false, "5", "4K", 0},
        {"DoplnLTDoBZLJP", "NE", "ne", "", 0, false, "4K1", "", 0},
        {"DoplnLTDoBZLJP", "NE", "5A1", "", 0, false, "5A1", "", 0},
        {"DoplnLTDoBZLJP", "NE", "", "", 0, true, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " LT " + c.lt + " SLT " + c.slt + (c.blue ? " blue" : ""));
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
        psk->FLT = QStringLiteral("4K1");
        psk->FSLT = QStringLiteral("4K");
        psk->FLVS = 4;
        por->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
        TBezlesi *row = por->BezlesiMN()->Bezlesi();
        row->VlastnostiMNCreateKdyzNejsou();
        row->FLT = QString::fromLatin1(c.lt);
        row->FSLT = QString::fromLatin1(c.slt);
        row->FLVS = c.lvs;
        // The three properties turn blue together, so the same flag serves whichever operation the
        // case runs.
        if (c.blue)
            for (const char *name : {"LVS_BZL", "SLT_BZL", "LT_BZL"})
                row->SetBarva(QString::fromLatin1(name), clAqua);
        // The group is a source for the row, so it is compared as a whole afterwards: values may
        // flow from it but not into it.
        const Snimek groupBefore = Vyfot(*psk);
        // An empty argument text becomes an empty list, so the operation for everything is called
        // with no argument instead of one blank argument.
        const QStringList args = *c.argument ? QStringList{QString::fromLatin1(c.argument)} : QStringList{};
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation), args);
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(row->FLT, QString::fromLatin1(c.expectedLt));
        EXPECT_EQ(row->FSLT, QString::fromLatin1(c.expectedSlt));
        EXPECT_EQ(row->FLVS, c.expectedLvs);
        EXPECT_EQ(Rozdil(groupBefore, Vyfot(*psk)), QStringList());
    }
}

TEST(StanovisteAUrady, FiscalClassRegionOwnerAndLevel)
{
    struct Case {
        const char *category, *belt;
        int odd;
        const char *expectedDan, *expectedRegion;
    };
    // The class is N for category 10, spaces ignored, when the belt is neither A nor B; the other
    // cases give A. The region depends on the compartment number alone: 543, 275 and 815 move to
    // 10, while 544 and 840 still read 41, the value set beforehand.
    const Case cases[] = {
        {"10", "C", 543, "N", "10"}, {"10", "A", 544, "A", "41"}, {"32a", "C", 840, "A", "41"},
        {" 10", "", 275, "N", "10"}, {"10", "B", 815, "A", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.belt + " " + std::to_string(c.odd));
        MaleOddeleni m;
        m.odd->SetODD(c.odd);
        TPorost *por = m.porost("A", "1");
        por->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("k"));
        ChildAt<TKategorie1>(por->Kategorie1Mn(), 0)->FKATEGORIE = QString::fromLatin1(c.category);
        por->FPAS_OHR = QString::fromLatin1(c.belt);
        por->FLES_OBL = QStringLiteral("41");
        TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
        // Both classes differ from "x", so the check fails if the operation skips the group.
        psk->FDAN = QStringLiteral("x");
        ASSERT_TRUE(m.spust(QStringLiteral("DoplnDanDleKat")).uspech);
        EXPECT_EQ(psk->FDAN, QString::fromLatin1(c.expectedDan));
        ASSERT_TRUE(m.spust(QStringLiteral("opravLesniOblastDleOddeleni")).uspech);
        EXPECT_EQ(por->FLES_OBL.trimmed(), QString::fromLatin1(c.expectedRegion));
    }
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    // Eleven characters are cut to the first nine. The second stand already has nine and must not
    // be marked as edited.
    por->FMAJ_KOD = QStringLiteral("12345678901");
    TPorost *shortCode = m.porost("A", "2");
    shortCode->FMAJ_KOD = QStringLiteral("123456789");
    shortCode->SetORG_UROVEN(QStringLiteral("1$2$47"));
    ASSERT_TRUE(m.spust(QStringLiteral("MajitelNa9Mist")).uspech);
    EXPECT_EQ(por->FMAJ_KOD, QStringLiteral("123456789"));
    // This has to be checked here, because the next operation rewrites the level of the same
    // stand.
    EXPECT_FALSE(shortCode->BylEditovan());
    ASSERT_TRUE(m.spust(QStringLiteral("UpravORG_UROVEN3NaJednoMisto")).uspech);
    // The third part of the level shrinks to its last character, 47 to 7, while the first two
    // parts stay. The stand that was given no level here reads 0.
    EXPECT_EQ(shortCode->ORG_UROVEN(), QStringLiteral("1$2$7"));
    EXPECT_EQ(por->ORG_UROVEN3(), QStringLiteral("0"));
}

// The conversion table of old cadastral codes and the municipality table,
// written through the table engine and read back by a second reader.
class PrevodKatastru : public ::testing::Test {
protected:
    // KU9_6 maps an old nine-digit code to a six-digit one and also holds 712345 mapped to itself,
    // so a code that is already current is found too. KU is created without rows. The files live
    // as long as dir, which deletes them when the fixture is destroyed.
    void SetUp() override
    {
        bde::Database db(dir.path());
        table(db, "KU9_6", {"KATUZ", "IDENTCIS"}, {{600123456, 654321}, {712345, 712345}});
        table(db, "KU", {"KATUZ", "NAZEV"}, {});
        table(db, "OBCE", {"CISORP", "KOD"}, {{4102, 1}});
        table(db, "KU3Q", {"N_KATUZ", "KATUZ"}, {{600123456, 654321}, {600200000, 700001}});
        const auto read = bde::paradox::testing::readWithPxlib(dir.filePath(QStringLiteral("KU9_6.DB")));
        // The size is tested again by the if because EXPECT does not stop SetUp, and reading the
        // first row of an empty result would go out of bounds.
        EXPECT_EQ(read.rows.size(), 2u);
        if (read.rows.size() == 2u) {
            EXPECT_EQ(read.rows[0].at(1).toInt(), 654321);
        }
    }
    // Creates a table of two integer columns and posts the rows one by one, the values in the
    // order of the field names. With an empty list the table still exists and can be opened. The
    // Table object ends with this method, before SetUp reads the file again.
    void table(bde::Database &db, const char *name, std::array<const char *, 2> fields,
               std::initializer_list<std::array<int, 2>> rows)
    {
        bde::TableSchema schema;
        for (const char *f : fields)
            schema.fields.push_back(bde::FieldDef{QString::fromLatin1(f), bde::FieldType::Integer, 0});
        db.createTable(QString::fromLatin1(name), schema);
        bde::Table t(&db);
        t.setTableName(QString::fromLatin1(name));
        t.open();
        for (const auto &row : rows) {
            t.insert();
            t.setValue(QString::fromLatin1(fields[0]), row[0]);
            t.setValue(QString::fromLatin1(fields[1]), row[1]);
            t.post();
        }
    }
    // The order is that of the operation's arguments: conversion table, cadastral areas,
    // municipalities. The test of a missing table replaces the path at index 2 and depends on this
    // order. KU3Q is left out because it belongs to another operation.
    QStringList cesty() const
    {
        return {dir.filePath(QStringLiteral("KU9_6.DB")), dir.filePath(QStringLiteral("KU.DB")),
                dir.filePath(QStringLiteral("OBCE.DB"))};
    }
    QTemporaryDir dir;
    MaleOddeleni m;
};

TEST_F(PrevodKatastru, OldCodesConvertedAndTheOfficeFilled)
{
    TPorost *por = m.porost("A", "1");
    TPorostniSkupina *old = m.skupina(*por, "1", 1.0);
    old->FKU_KOD1 = 600123456;
    TPorostniSkupina *current = m.skupina(*por, "2", 1.0);
    current->FKU_KOD1 = 712345;
    VysledekOperace r = m.spust(QStringLiteral("OpravKU9Na6aDoplnORP"), cesty());
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(old->FKU_KOD1, 654321);
    EXPECT_EQ(current->FKU_KOD1, 712345);
    // The office 4102 is the CISORP of the single row in OBCE, and the group whose code needed no
    // conversion gets it as well.
    for (TPorostniSkupina *psk : {old, current})
        EXPECT_EQ(psk->LES_URAD(), 4102);
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("OddVPoradku = ANO"))) << r.protokol.join('\n').toStdString();

    // A code the table lacks leaves its row and says so through the output.
    TPorostniSkupina *unknown = m.skupina(*por, "3", 1.0);
    unknown->FKU_KOD1 = 999999;
    // The snapshot covers the unknown group alone and is compared whole, so the run may neither
    // change its code nor fill in an office.
    const Snimek before = Vyfot(*unknown);
    r = m.spust(QStringLiteral("OpravKU9Na6aDoplnORP"), cesty());
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(Rozdil(before, Vyfot(*unknown)), QStringList());
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("OddVPoradku = NE")));
}

TEST_F(PrevodKatastru, NewNumbersByTheQuarterTable)
{
    TPorost *por = m.porost("A", "1");
    TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
    psk->FKU_KOD1 = 600200000;
    por->JinyPozemekMN()->SetNovyPrvek(QStringLiteral("1"));
    TJinyPozemek *land = por->JinyPozemekMN()->JinyPozemek();
    land->FKU_KOD1 = 600123456;
    TPorostniSkupina *unknown = m.skupina(*por, "2", 1.0);
    // This code differs by one from a listed one, so the lookup has to match exactly and must not
    // take the nearest row.
    unknown->FKU_KOD1 = 600123457;
    const VysledekOperace r = m.spust(QStringLiteral("zmen9KUdle3q2002"), {dir.filePath(QStringLiteral("KU3Q.DB"))});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(psk->FKU_KOD1, 700001);
    // Other land beside the groups goes through the same table, here 600123456 to 654321.
    EXPECT_EQ(land->FKU_KOD1, 654321);
    EXPECT_EQ(unknown->FKU_KOD1, 600123457) << "a code the table lacks is kept, never -1";
    EXPECT_FALSE(unknown->BylEditovan());
    EXPECT_EQ(r.protokol.filter(QStringLiteral("v tabulce není")).size(), 1) << r.protokol.join('\n').toStdString();
}

TEST_F(PrevodKatastru, AMissingTableFailsTheRunBeforeAnyChange)
{
    TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
    psk->FKU_KOD1 = 600123456;
    QStringList paths = cesty();
    // The first two paths are valid, so the failure can come from the third one only.
    paths[2] = dir.filePath(QStringLiteral("NENI.DB"));
    const OperaceOddeleni *op = NajdiOperaci(QStringLiteral("OpravKU9Na6aDoplnORP"));
    ASSERT_NE(op, nullptr);
    // Opening the arguments is called directly and the operation itself is not started. A table
    // that cannot be opened has to throw at this step, while the compartment still has its old
    // codes.
    EXPECT_THROW(OtevreneArgumenty(*op, paths), EPluvoError);
    EXPECT_EQ(psk->FKU_KOD1, 600123456);
}

TEST(StanovisteAUrady, TargetSetsOfTheGroupsAndManagementSetsWithoutTables)
{
    struct Case {
        const char *operation;
        std::vector<const char *> sets;
        int expected;
    };
    // Both operations take the result from the second storey's "1455", not from "125": one yields
    // its second and third digits, 45, the other its first three, 145. A group without storeys
    // keeps its 9.
    const Case cases[] = {
        {"DoplnCIL_HSzHS", {"125", "1455"}, 45},
        {"VypCIL_HSzHS_TVL", {"125", "1455"}, 145},
        {"DoplnCIL_HSzHS", {}, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        psk->FCIL_HS = 9;
        // The counter gives the storeys the designations 1, 2 and so on, so that two storeys of
        // one group do not share a name.
        int i = 0;
        for (const char *set : c.sets)
            m.etaz(*psk, std::to_string(++i).c_str(), 40, 1.0)->FHS = QString::fromLatin1(set);
        ASSERT_TRUE(m.spust(QString::fromLatin1(c.operation)).uspech);
        EXPECT_EQ(psk->FCIL_HS, c.expected);
    }
    // Without the code lists no row loses its forest office.
    {
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        psk->FKU_KOD1 = 712345;
        psk->FLES_URAD = 204102;
        // The run gets no table paths. It still counts as a success, the office stays, and the one
        // group affected is named in the output.
        const VysledekOperace r = m.spust(QStringLiteral("DoplnORPdleKU6"));
        ASSERT_TRUE(r.uspech);
        EXPECT_EQ(psk->FLES_URAD, 204102);
        EXPECT_EQ(r.protokol.filter(QStringLiteral("LES_URAD zůstává")).size(), 1);
    }
    // Without the plan's management-set tables no storey loses its set.
    MaleOddeleni m;
    TEtaz *etaz = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
    etaz->FHS = QStringLiteral("125");
    // The same rule holds for storeys: what cannot be determined is reported once and the set 125
    // stays.
    const VysledekOperace r = m.spust(QStringLiteral("UpravHSdleVOROve"));
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(etaz->FHS, QStringLiteral("125"));
    EXPECT_EQ(r.protokol.filter(QStringLiteral("nelze určit")).size(), 1);
}

} // namespace
