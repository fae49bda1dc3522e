// The data set of program code (full path, physical record numbers with
// deleted records, errors) and the table element of scripts (field
// definitions and value elements by type, opening twice, walking,
// appending and storing, emptying), with what it wrote read back by GDAL.

#include "platform/exchange/dbase/e_DatasetElement.h"

#include "platform/core/values/e_TypeElements.h"
#include "platform/port/bde/Database.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// Gives each test its own folder and table with a field of five different types, and leaves live
// records 1 and 3 around a deleted record 2, so that record counts and physical record numbers
// differ. Because SetUp builds the table anew, a test may empty or extend it without affecting the
// others.
class DbaseTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT rather than EXPECT, since without the folder nothing below has a place to write.
        ASSERT_TRUE(dir.isValid());
        table = dir.filePath(QStringLiteral("P0012.DBF"));
        bde::TableSchema s;
        s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0}
                 << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 20}
                 << bde::FieldDef{QStringLiteral("PLOCHA"), bde::FieldType::Float, 12, 2}
                 << bde::FieldDef{QStringLiteral("PLATNY"), bde::FieldType::Logical, 1}
                 << bde::FieldDef{QStringLiteral("DATUM"), bde::FieldType::Date, 8};
        bde::Database().createTable(table, s);
        bde::Table t;
        t.setTableName(table);
        t.open();
        // PLATNY and DATUM stay unset in these records; PLOCHA becomes 1.5, 3 and 4.5.
        for (int cislo : {1, 2, 3}) {
            t.append();
            t.setValue(QStringLiteral("CISLO"), cislo);
            t.setValue(QStringLiteral("NAZEV"), QStringLiteral("plocha %1").arg(cislo));
            t.setValue(QStringLiteral("PLOCHA"), cislo * 1.5);
            t.post();
        }
        // The cursor has to stand on record 2 before remove: first goes to record 1, next to
        // record 2.
        t.first();
        t.next();
        t.remove(); // record 2 stays in the file, marked deleted
    }

    // What GDAL's dBASE driver lists; empty without ogrinfo.
    static QString ogrinfo(const QString &path)
    {
        // Without the program the result is empty, which the calling test takes as its sign to
        // skip.
        if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
            return {};
        QProcess p;
        p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
        // Waits at most 60 seconds; after that whatever output has arrived is returned.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Collects the messages shown during a test, so that error texts can be checked.
    port::ScriptedHost host;
    QTemporaryDir dir;
    QString table;
};

} // namespace

TEST_F(DbaseTables, DatasetNumbersRecordsPhysically)
{
    TDatasetElement data;
    data.SetTableName(table);
    EXPECT_EQ(data.TableName(), QDir(dir.path()).absoluteFilePath(QStringLiteral("P0012.DBF")));
    EXPECT_EQ(data.RecordCount(), -1); // not open
    EXPECT_EQ(data.Error(), TDatasetElement::EngineError);
    data.Table()->open();
    EXPECT_EQ(data.RecordCount(), 2);
    EXPECT_EQ(data.Error(), 0);
    std::vector<int> records;
    // Two live records but numbers 1 and 3: RecNo counts the deleted record that the walk passes
    // over.
    for (data.Table()->first(); !data.Table()->eof(); data.Table()->next())
        records.push_back(data.RecNo());
    EXPECT_EQ(records, (std::vector<int>{1, 3}));
    EXPECT_EQ(data.RecNo(), 3); // at the end the cursor stays on the last record
    // Record 2 exists only as deleted, so it must be refused, and the good move to 3 afterwards
    // must bring Error back to 0.
    data.SetRecNo(2);
    EXPECT_EQ(data.Error(), TDatasetElement::NoRecord);
    data.SetRecNo(3);
    EXPECT_EQ(data.Error(), 0);
    EXPECT_EQ(data.Table()->value(QStringLiteral("CISLO")).toInt(), 3);
    // With no record left there is no current one, so RecNo answers -1 and sets NoRecord.
    data.Table()->emptyTable();
    EXPECT_EQ(data.RecNo(), -1);
    EXPECT_EQ(data.Error(), TDatasetElement::NoRecord);
}

TEST_F(DbaseTables, TableElementListsFieldsOnceByType)
{
    TDBTableElement element;
    element.SetFileName(table);
    EXPECT_EQ(element.GetName(), table);
    element.SetActive(true);
    element.SetActive(true); // twice: every field once
    ASSERT_TRUE(element.Active());
    EXPECT_EQ(element.Fields()->GetName(), QStringLiteral("FIELDS"));
    EXPECT_EQ(element.FieldDefs()->GetName(), QStringLiteral("FIELDDEFS"));
    ASSERT_EQ(element.FieldDefs()->GetCount(), 5);
    ASSERT_EQ(element.Fields()->GetCount(), 5);
    // CISLO is created as Float with 0 decimals and is expected back as an integer, while PLOCHA
    // with 2 decimals stays a float. A date has a definition of its own type but a string as its
    // value element.
    struct Expected {
        const char *name;
        TFieldType type;
        const ClassInfo &valueClass;
    } const expected[] = {
        {"CISLO", ftInteger, TIntegerElement::staticClass()},  {"NAZEV", ftString, TStringElement::staticClass()},
        {"PLOCHA", ftFloat, TFloatElement::staticClass()},     {"PLATNY", ftBoolean, TBooleanElement::staticClass()},
        {"DATUM", ftDate, TStringElement::staticClass()},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        auto *def = ElementAs<TDBFieldDefElement>(element.FieldDefs()->Get(i));
        EXPECT_EQ(def->GetName(), QLatin1String(expected[i].name));
        EXPECT_EQ(def->Field_DataType(), expected[i].type);
        EXPECT_EQ(element.Fields()->Get(i)->GetName(), QLatin1String(expected[i].name));
        EXPECT_TRUE(element.Fields()->Get(i)->InheritsFrom(expected[i].valueClass));
    }
    EXPECT_EQ(ElementAs<TDBFieldDefElement>(element.FieldDefs()->Get(2))->Field_Precision(), 2);

    // The walk over the live records.
    QStringList names;
    // SetNext copies the record only after moving, so "plocha 1" appears in the list only if
    // opening already filled FIELDS from the first record.
    for (; !element.Eof(); element.SetNext(true))
        names << ElementAs<TTypeElement>(element.Fields()->Get(1))->GetAsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("plocha 1"), QStringLiteral("plocha 3")}));
    EXPECT_FALSE(element.EmptyTable() && element.RecordCount() > 0 && !element.Eof());
}

TEST_F(DbaseTables, AppendedAndStoredRecordsReadBackInGdal)
{
    TDBTableElement element;
    element.SetFileName(table);
    element.SetActive(true);
    // Appending comes before the values are set, because it copies the new record into FIELDS and
    // would overwrite them.
    element.SetAppend(true);
    // Fetches by position, in the order of the table's fields: 0 is CISLO, 4 is DATUM.
    auto value = [&](int i) { return ElementAs<TTypeElement>(element.Fields()->Get(i)); };
    value(0)->SetAsInteger(7);
    value(1)->SetAsString(QStringLiteral("Hájovna"));
    value(2)->SetAsFloat(12.25);
    value(3)->SetAsBoolean(true);
    // Day, month and year go in with dots; the same date is read back from the record below as
    // 2024-02-29.
    value(4)->SetAsString(QStringLiteral("29.2.2024"));
    element.SetStoreFields(true);
    element.SetPost(true);
    EXPECT_EQ(element.Error(), 0);
    // Two live records plus the appended one; the deleted record is not counted.
    EXPECT_EQ(element.RecordCount(), 3);
    // Clearing touches the value elements and not the record, which is why RestoreFields can bring
    // the stored values back.
    element.ClearFields();
    EXPECT_EQ(value(0)->GetAsInteger(), 0);
    EXPECT_EQ(value(1)->GetAsString(), QString());
    element.RestoreFields();
    EXPECT_EQ(value(1)->GetAsString(), QStringLiteral("Hájovna"));
    EXPECT_EQ(value(4)->GetAsString(), QStringLiteral("2024-02-29"));
    // The table is closed before another process reads the file.
    element.SetActive(false);

    const QString out = ogrinfo(table);
    // Skipping leaves the test at once, so the steps below run only when ogrinfo gave output.
    if (out.isEmpty())
        GTEST_SKIP() << "ogrinfo is not on PATH";
    SCOPED_TRACE(out.toStdString());
    EXPECT_TRUE(out.contains(QStringLiteral("NAZEV (String) = Hájovna")));
    EXPECT_TRUE(out.contains(QStringLiteral("PLOCHA (Real) = 12.25")));
    EXPECT_TRUE(out.contains(QStringLiteral("DATUM (Date) = 2024/02/29")));
    EXPECT_FALSE(out.contains(QStringLiteral("plocha 2")));

    // Opened again because it was closed for ogrinfo, and emptying works on an open table.
    element.SetActive(true);
    element.SetEmptyTable(true);
    EXPECT_TRUE(element.EmptyTable());
    EXPECT_EQ(element.RecordCount(), 0);
}

TEST_F(DbaseTables, TableThatDoesNotOpenIsShownAndMarked)
{
    TDBTableElement element;
    // The folder is new and holds only P0012.DBF, so opening this name must fail.
    element.SetFileName(dir.filePath(QStringLiteral("NENI.DBF")));
    element.SetActive(true);
    EXPECT_FALSE(element.Active());
    EXPECT_EQ(element.Error(), 1);
    // One failed opening shows exactly one message, not one for each step that could not run.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().front().startsWith(QStringLiteral("DB: ")));
}
