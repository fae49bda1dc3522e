// The attribute tables of TopoL blocks: the exact bytes of small index
// files, look-ups that rebuild the index once and then ask, a record
// another program added, table-qualified field names, transfer scripts,
// and the attributes of registered objects read and written by name.

#include "platform/exchange/topol/e_TopolDBFTable.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/TopolObjectValues.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/bde/Database.h"
#include "platform/port/codepage/CodePage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <tuple>

using namespace pluvo;

namespace {

class TopolAttributeTables : public topol::test::TopolBlockTest {
protected:
    // A table of CISLO and NAZEV in the block folder with the rows given;
    // a row of CISLO -1 is written and then deleted.
    QString makeTable(const QString &name, const std::vector<int> &numbers, int codePage = 0)
    {
        QDir().mkpath(block);
        const QString path = block + QLatin1Char('/') + name;
        bde::TableSchema s;
        s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0}
                 << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 20};
        s.codePage = codePage;
        bde::Database().createTable(path, s);
        appendRows(path, numbers);
        return path;
    }

    static void appendRows(const QString &path, const std::vector<int> &numbers)
    {
        bde::Table t;
        t.setTableName(path);
        t.open();
        for (int cislo : numbers) {
            t.append();
            t.setValue(QStringLiteral("CISLO"), cislo);
            t.setValue(QStringLiteral("NAZEV"), QStringLiteral("objekt %1").arg(cislo));
            t.post();
            if (cislo == -1)
                t.remove();
        }
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QByteArray entries(std::initializer_list<qint32> values)
    {
        QByteArray bytes;
        for (qint32 v : values)
            for (int i = 0; i < 4; ++i)
                bytes.append(char((quint32(v) >> (8 * i)) & 0xFF));
        return bytes;
    }

    int questions() const
    {
        return int(std::count_if(host.calls.begin(), host.calls.end(),
                                 [](const port::ScriptedHost::Call &c) { return c.kind == "ask"; }));
    }
};

} // namespace

TEST_F(TopolAttributeTables, IndexHoldsPhysicalRecordNumbers)
{
    struct Case {
        const char *name;
        std::vector<int> rows;
        QByteArray index;
    } const cases[] = {
        {"P0001.DBF", {1, 3}, entries({-1, 1, -1, 2})},
        {"P0002.DBF", {0}, entries({1})},
        // The deleted record keeps its number: CISLO 3 is record 3.
        {"P0003.DBF", {1, -1, 3}, entries({-1, 1, -1, 3})},
        // Two records of one number: the later wins.
        {"P0004.DBF", {2, 2}, entries({-1, -1, 2})},
        {"P0005.DBF", {}, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTable(QString::fromLatin1(c.name), c.rows);
        TTopolDBFTable table;
        ASSERT_TRUE(table.SetForName(path));
        ASSERT_TRUE(table.OKCreateIndexFile());
        EXPECT_EQ(fileBytes(table.IndexPath()), c.index);
    }
}

TEST_F(TopolAttributeTables, MissIsRebuiltOnceThenAsked)
{
    const QString path = makeTable(QStringLiteral("P0012.DBF"), {1, 3});
    TTopolDBFTable table;
    EXPECT_TRUE(table.SetForNameCislo(path, 3));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("objekt 3"));
    EXPECT_FALSE(table.NewIndexFile());

    // Another program adds CISLO 4: the first miss rebuilds and finds it.
    appendRows(path, {4});
    EXPECT_TRUE(table.SetForNameCislo(path, 4));
    EXPECT_TRUE(table.NewIndexFile());
    EXPECT_EQ(questions(), 0);

    // After that rebuild a miss asks; "No" silences the rest.
    host.answers.push_back(port::MsgButton::No);
    EXPECT_FALSE(table.SetForNameCislo(path, 2));
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(host.calls.back().text.startsWith(QStringLiteral("Pro objekt č. 2 nenalezen odpovídající záznam v\r(")));
    EXPECT_FALSE(table.SetForNameCislo(path, 7));
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(table.WrongDB());
}

TEST_F(TopolAttributeTables, LookUpReadsWhatAnotherProgramWroteSince)
{
    const QString p1 = makeTable(QStringLiteral("P0001.DBF"), {1, 2});
    const QString p2 = makeTable(QStringLiteral("P0002.DBF"), {1});
    TTopolDBFTable::SetDiskCheckInterval(std::chrono::milliseconds(0));
    struct RestoreInterval {
        ~RestoreInterval() { TTopolDBFTable::SetDiskCheckInterval(std::chrono::milliseconds(10)); }
    } restore;
    TTopolDBFTable table;
    ASSERT_TRUE(table.SetForNameCislo(p1, 1));
    ASSERT_TRUE(table.SetForNameCislo(p1, 2));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("objekt 2"));
    ASSERT_TRUE(table.SetForNameCislo(p2, 1));

    // Another program changes the text of CISLO 2 in place, bytes of the
    // same length, while the first file waits open beside the second.
    QByteArray bytes = fileBytes(p1);
    const qsizetype at = bytes.indexOf("objekt 2");
    ASSERT_GE(at, 0);
    bytes.replace(at, 8, "zmeneno2");
    {
        QFile f(p1);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(bytes.mid(at, 8)), 8);
    }
    // The file's time may not move within the file system's clock tick:
    // the size does, with a byte past the end marker.
    {
        QFile f(p1);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\x1a");
    }
    ASSERT_TRUE(table.SetForNameCislo(p1, 2));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("zmeneno2"));
}

TEST_F(TopolAttributeTables, FileThatWentAwayLeavesNothingInUse)
{
    struct Case {
        const char *name;
        bool withCislo;
    } const cases[] = {{"SetForName", false}, {"SetForNameCislo", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTable(QStringLiteral("P0007.DBF"), {1});
        TTopolDBFTable table;
        // A write leaves the table closed on its file.
        ASSERT_TRUE(table.WriteRecordField(path, 1, QStringLiteral("NAZEV"), QStringLiteral("zapsáno")));
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_FALSE(c.withCislo ? table.SetForNameCislo(path, 1) : table.SetForName(path));
        EXPECT_EQ(table.Table()->fieldCount(), 0);
        QString field = QStringLiteral("NAZEV");
        EXPECT_FALSE(table.FieldExists(field));
        EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QString());
        EXPECT_EQ(table.CurrentTable(), c.withCislo ? QString() : path);
        EXPECT_EQ(table.Table()->tableName().isEmpty(), c.withCislo);
        // The file back, the table finds its record again.
        makeTable(QStringLiteral("P0007.DBF"), {1});
        EXPECT_TRUE(table.SetForNameCislo(path, 1));
        EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("objekt 1"));
        QFile::remove(path);
        QFile::remove(table.IndexPath());
    }
}

TEST_F(TopolAttributeTables, StringFieldsFollowTheTransliterationOption)
{
    // A table in code page 852 holding "Hájovna" as 852 bytes. With the
    // option on, texts are converted; off, the stored bytes are read and
    // written as Windows-1250 text.
    const QString path = makeTable(QStringLiteral("P0003.DBF"), {});
    QFile::remove(path);
    makeTable(QStringLiteral("P0003.DBF"), {}, bde::codepage::kCp852);
    {
        bde::Table t;
        t.setTableName(path);
        t.open();
        t.append();
        t.setValue(QStringLiteral("CISLO"), 1);
        t.setValue(QStringLiteral("NAZEV"), QStringLiteral("Hájovna"));
        t.post();
    }
    const QString raw = bde::codepage::decode(bde::codepage::encode(u"Hájovna", bde::codepage::kCp852),
                                              bde::codepage::kWindows1250);
    ASSERT_NE(raw, QStringLiteral("Hájovna"));
    struct RestoreSwitch {
        ~RestoreSwitch() { SetBDETransLiterateSwitch(false); }
    } restore;
    struct Case {
        bool on;
        QString read;
    } const cases[] = {{true, QStringLiteral("Hájovna")}, {false, raw}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.on);
        SetBDETransLiterateSwitch(c.on);
        TTopolDBFTable table;
        ASSERT_TRUE(table.SetForNameCislo(path, 1));
        EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), c.read);
    }
    // Written with the option off, the text's Windows-1250 bytes are stored.
    SetBDETransLiterateSwitch(false);
    TTopolDBFTable table;
    ASSERT_TRUE(table.WriteRecordField(path, 1, QStringLiteral("NAZEV"), QStringLiteral("Dvůr")));
    EXPECT_TRUE(fileBytes(path).contains(bde::codepage::encode(u"Dvůr", bde::codepage::kWindows1250)));
    ASSERT_TRUE(table.SetForNameCislo(path, 1));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("Dvůr"));
}

TEST_F(TopolAttributeTables, TopolObjectsFindAndAddTheirRecords)
{
    write(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2 druh=3\n"
                         "lin 2 10,0 10,10 left=5 ln+=3 druh=3\n"
                         "lin 3 10,10 0,0 left=5 ln+=1 druh=3\n"
                         "are 5 6,3 prvni=1 druh=12\n"));
    const QString areas = makeTable(QStringLiteral("P0012.DBF"), {4, 5});
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TAreaCollection> are(reader.ReadAreas());
    ASSERT_EQ(are->GetCount(), 1);
    TElement *area = are->Get(0);
    TTopolAreaElement loose; // registered in no block: no file
    loose.SetCislo(5);
    loose.SetDruh(12);
    TStringElement other;

    struct Case {
        const char *name;
        TElement *element;
        bool found;
    } const cases[] = {
        {"registered area", area, true},
        {"unregistered area", &loose, false},
        {"not a TopoL object", &other, false},
        {"none", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTopolDBFTable table;
        EXPECT_EQ(table.SetForTopolEntity(c.element), c.found);
        if (c.found) {
            EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("objekt 5"));
        }
        EXPECT_EQ(table.AddForTopolEntity(c.element), c.found);
        if (c.found) {
            // The record added goes to the area's file.
            table.SetObjectNo(9);
            table.SetFieldAsString(QStringLiteral("NAZEV"), QStringLiteral("nová"));
            table.Table()->post();
        }
    }
    EXPECT_FALSE(QFile::exists(TopolDBFFileName(QString(), QLatin1Char('P'), 12)));
    TTopolDBFTable check;
    ASSERT_TRUE(check.SetForNameCislo(areas, 9));
    EXPECT_EQ(check.GetFieldAsString(QStringLiteral("NAZEV")), QStringLiteral("nová"));
}

TEST_F(TopolAttributeTables, DamagedNumbersAreRefusedByName)
{
    const QString path = makeTable(QStringLiteral("L0000.DBF"), {1, 600000});
    TTopolDBFTable table;
    ASSERT_TRUE(table.SetForName(path));
    EXPECT_FALSE(table.LocateCislo(1));
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().front().contains(QStringLiteral("CISLO = 600000")));
    EXPECT_TRUE(host.messages().front().contains(path));
    EXPECT_FALSE(QFile::exists(table.IndexPath()));
}

TEST_F(TopolAttributeTables, QualifiedFieldNamesNameTheirTable)
{
    const QString p12 = makeTable(QStringLiteral("P0012.DBF"), {1});
    const QString p13 = makeTable(QStringLiteral("P0013.DBF"), {1});
    TTopolDBFTable table;
    ASSERT_TRUE(table.SetForNameCislo(p12, 1));
    EXPECT_EQ(table.ShortTableName(), QStringLiteral("P0012"));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("p0012.NAZEV")), QStringLiteral("objekt 1"));
    ASSERT_TRUE(table.SetForNameCislo(p13, 1));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("P0012.NAZEV")), QString());
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("NENI")), QString());
    EXPECT_FALSE(table.SetForName(block + QStringLiteral("/P0099.DBF")));
    EXPECT_EQ(table.CurrentTable(), p13);
    // Back to the first file, kept open beside the second.
    ASSERT_TRUE(table.SetForNameCislo(p12, 1));
    EXPECT_EQ(table.GetFieldAsString(QStringLiteral("P0012.NAZEV")), QStringLiteral("objekt 1"));
}

TEST_F(TopolAttributeTables, TransferScriptCopiesFieldsAndProperties)
{
    const QString tds = dir.filePath(QStringLiteral("PRENOS.TDS"));
    {
        QFile f(tds);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("*Druh  DRUH\r\n  nazev JMENO \r\n;komentar NAZEV\r\nSAMOTNE\r\n");
    }
    TMovedItemContainer script;
    script.ReadItems(tds);
    ASSERT_EQ(script.GetCount(), 3);
    EXPECT_EQ(script.GetSourceItem(0), QStringLiteral("*DRUH"));
    EXPECT_EQ(script.GetTargetItem(1), QStringLiteral("JMENO"));
    EXPECT_EQ(script.GetSourceItem(3), QString());
    // The exports name the script with the old separator and in another
    // letter case: the same file.
    TMovedItemContainer byOldName;
    byOldName.ReadItems(dir.path() + QStringLiteral("\\prenos.tds"));
    EXPECT_EQ(byOldName.GetCount(), 3);

    const QString source = makeTable(QStringLiteral("P0001.DBF"), {5});
    bde::TableSchema s;
    s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0}
             << bde::FieldDef{QStringLiteral("DRUH"), bde::FieldType::Float, 4, 0}
             << bde::FieldDef{QStringLiteral("JMENO"), bde::FieldType::String, 20};
    const QString export_ = dir.filePath(QStringLiteral("EXPORT"));
    QDir().mkpath(export_);
    const QString crt = dir.filePath(QStringLiteral("vzor.DBF"));
    bde::Database().createTable(crt, s);

    TTopolDBFTable from;
    ASSERT_TRUE(from.SetForNameCislo(source, 5));
    TTopolDBFTable to;
    to.SetCreateFileName(crt);
    to.SetTransferScript(tds);
    to.SetTransferScript(tds); // the same path: read once
    ASSERT_TRUE(to.TransferScript());
    ASSERT_TRUE(to.AddForTopolObject(export_, QLatin1Char('P'), 5, 3));
    TTopolAreaElement area;
    area.SetDruh(3);
    to.SetObjectNo(5);
    to.TransferFieldsFromDBF(from);
    to.TransferFieldsFromProperties(&area);
    to.Table()->post();
    EXPECT_EQ(to.Table()->value(QStringLiteral("JMENO")).toString(), QStringLiteral("objekt 5"));
    EXPECT_EQ(to.Table()->value(QStringLiteral("DRUH")).toInt(), 3);
    to.SetTransferScript(QString());
    EXPECT_FALSE(to.TransferScript());
}

TEST_F(TopolAttributeTables, RegisteredObjectsReadAndWriteTheirRecord)
{
    write(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2 druh=3\n"
                         "lin 2 10,0 10,10 left=5 ln+=3 druh=3\n"
                         "lin 3 10,10 0,0 left=5 ln+=1 druh=3\n"
                         "are 5 6,3 prvni=1 druh=12\n"));
    const QString areas = makeTable(QStringLiteral("P0012.DBF"), {4, -1, 5});
    const QString lines = makeTable(QStringLiteral("L0003.DBF"), {1, 2, 3});
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TAreaCollection> are(reader.ReadAreas());
    ASSERT_EQ(are->GetCount(), 1);
    auto *area = ElementAs<TTopolAreaElement>(are->Get(0));
    EXPECT_EQ(area->DBFName(), block + QStringLiteral("\\P0012.DBF"));
    EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("NAZEV")), QStringLiteral("objekt 5"));
    EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("NENI")), QString());
    ASSERT_TRUE(area->DBFTable());

    // Druh is the element's own property, not the record's field.
    area->SetPropertyStringByName(QStringLiteral("Druh"), QStringLiteral("12"));
    // A write changes that record alone.
    area->SetPropertyStringByName(QStringLiteral("NAZEV"), QStringLiteral("Hájovna"));
    EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("NAZEV")), QStringLiteral("Hájovna"));
    auto *table = ElementAs<TTopolDBFTable>(area->DBFTable());
    // An object without a record writes nothing; the table is left closed
    // and read-only.
    EXPECT_FALSE(table->WriteRecordField(areas, 6, QStringLiteral("NAZEV"), QStringLiteral("x")));
    EXPECT_FALSE(table->Table()->active());
    EXPECT_TRUE(table->ReadOnly());

    // A piece of a divided line reads the line's record under the line's
    // kind, whatever its own.
    std::unique_ptr<TPolyLineCollection> lin(reader.ReadLines());
    auto *line = ElementAs<TTopolLineElement>(lin->Get(1));
    auto *piece = new TTopolLineElement;
    piece->SetCislo(9);
    piece->SetDruh(5);
    ElementAs<TTopolObjectRegister>(line->GetObjectRegister())->Slot(2)->AddElement(piece);
    EXPECT_EQ(piece->DBFName(), block + QStringLiteral("\\L0003.DBF"));
    EXPECT_EQ(piece->GetPropertyStringByName(QStringLiteral("NAZEV")), QStringLiteral("objekt 2"));
    (void)lines;

    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        GTEST_SKIP() << "ogrinfo is not on PATH";
    QProcess p;
    p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), areas});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString());
    EXPECT_TRUE(out.contains(QStringLiteral("NAZEV (String) = Hájovna")));
    EXPECT_TRUE(out.contains(QStringLiteral("NAZEV (String) = objekt 4")));
    EXPECT_EQ(out.count(QStringLiteral("NAZEV (String)")), 2);
}

TEST_F(TopolAttributeTables, ValuesOfAnObjectReadTogetherEqualThoseReadOneByOne)
{
    // An area with its record in a table that also has a column named like
    // a property every element carries (NAME), given values of its own;
    // the same area read through an export element, and an area outside
    // any block.
    write(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2 druh=3\n"
                         "lin 2 10,0 10,10 left=5 ln+=3 druh=3\n"
                         "lin 3 10,10 0,0 left=5 ln+=1 druh=3\n"
                         "are 5 6,3 prvni=1 druh=12\n"));
    QDir().mkpath(block);
    const QString path = block + QStringLiteral("/P0012.DBF");
    bde::TableSchema s;
    s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0}
             << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 20}
             << bde::FieldDef{QStringLiteral("NAME"), bde::FieldType::String, 10}
             << bde::FieldDef{QStringLiteral("VLAST"), bde::FieldType::String, 10}
             << bde::FieldDef{QStringLiteral("KU"), bde::FieldType::Float, 6, 0};
    bde::Database().createTable(path, s);
    {
        bde::Table t;
        t.setTableName(path);
        t.open();
        for (const auto &[cislo, nazev, name, vlast] :
             {std::tuple{6, "Louka", "L6", "7"}, std::tuple{5, "Hájovna", "H5", "105"}}) {
            t.append();
            t.setValue(QStringLiteral("CISLO"), cislo);
            t.setValue(QStringLiteral("NAZEV"), QString::fromUtf8(nazev));
            t.setValue(QStringLiteral("NAME"), QString::fromUtf8(name));
            t.setValue(QStringLiteral("VLAST"), QString::fromUtf8(vlast));
            t.setValue(QStringLiteral("KU"), 600000 + cislo);
            t.post();
        }
    }
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TAreaCollection> are(reader.ReadAreas());
    ASSERT_EQ(are->GetCount(), 1);
    auto *area = ElementAs<TTopolAreaElement>(are->Get(0));
    auto *own = new TDynamicProperties;
    own->SetPropertyStringByName(QStringLiteral("VLAST"), QStringLiteral("207"));
    own->SetPropertyStringByName(QStringLiteral("OLH"), QStringLiteral("L1"));
    area->SetProperties(own);
    TTopolAreaElement loose;
    loose.SetCislo(5);
    loose.SetDruh(12);
    TTopolExportAreaElement exported;
    exported.SetExportProperties(area);

    // Fields, a missing name, a column named like an element property and
    // that property, the object's own codes, values the object holds
    // itself (one also in its record), a field qualified by its table, a
    // field and a property named in small letters.
    const QStringList names = {QStringLiteral("NAZEV"), QStringLiteral("KU"),    QStringLiteral("NENI"),
                               QStringLiteral("NAME"),  QStringLiteral("Name"),  QStringLiteral("Cislo"),
                               QStringLiteral("Druh"),  QStringLiteral("VLAST"), QStringLiteral("OLH"),
                               QStringLiteral("P0012.NAZEV"), QStringLiteral("nazev"), QStringLiteral("cislo")};
    const std::vector<const TElement *> objects = {area, &loose, &exported};
    std::vector<QStringList> together(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        TopolObjectValues values(*objects[i]);
        for (const QString &name : names)
            together[i] << values.Value(name);
    }
    // The same with the files named once for a pass over all of them,
    // twice, so that the second pass takes the names kept by the first.
    TopolRecordFiles files;
    std::vector<QStringList> withFiles(objects.size() * 2);
    for (std::size_t i = 0; i < withFiles.size(); ++i) {
        TopolObjectValues values(*objects[i % objects.size()], &files);
        for (const QString &name : names)
            withFiles[i] << values.Value(name);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        QStringList oneByOne;
        for (const QString &name : names)
            oneByOne << objects[i]->GetPropertyStringByName(name);
        EXPECT_EQ(together[i], oneByOne);
        EXPECT_EQ(withFiles[i], oneByOne);
        EXPECT_EQ(withFiles[i + objects.size()], oneByOne);
    }
    // What they are: the record of 5 under the object's own values.
    EXPECT_EQ(together[0],
              QStringList({QStringLiteral("Hájovna"), QStringLiteral("600005"), QString(), QStringLiteral("H5"),
                           QStringLiteral("H5"), QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("207"),
                           QStringLiteral("L1"), QStringLiteral("Hájovna"), QStringLiteral("Hájovna"),
                           QStringLiteral("5")}));
    EXPECT_EQ(together[1].at(0), QString()) << "an object outside a block has no record";
}

// An attribute edit that the field cannot hold is refused with a message
// naming the field and the value it keeps; the record stays as it was.
TEST_F(TopolAttributeTables, AnEditTheFieldCannotHoldIsRefusedAndSaysWhatStays)
{
    struct Case {
        const char *name;
        const char *field;
        QString text;
        bool written;
        const char *kept;
    };
    const Case cases[] = {
        {"a text that fits", "NAZEV", QStringLiteral("Dvůr"), true, "Dvůr"},
        {"a text longer than the field", "NAZEV", QStringLiteral("Hájovna u starého mlýna č. 12"), false, "objekt 1"},
        {"a number wider than the field", "CISLO", QStringLiteral("12345678"), false, "1"},
        {"no number", "CISLO", QStringLiteral("jedna"), false, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTable(QStringLiteral("P0009.DBF"), {1, 2});
        const QByteArray before = fileBytes(path);
        host.clear();
        TTopolDBFTable table;
        EXPECT_EQ(table.WriteRecordField(path, 1, QLatin1String(c.field), c.text), c.written);
        ASSERT_TRUE(table.SetForNameCislo(path, c.field == QLatin1String("CISLO") && c.written ? 12345678 : 1));
        EXPECT_EQ(table.GetFieldAsString(QLatin1String(c.field)).trimmed(), QString::fromUtf8(c.kept));
        if (c.written) {
            EXPECT_TRUE(host.messages().isEmpty());
        } else {
            EXPECT_EQ(fileBytes(path), before);
            ASSERT_EQ(host.messages().size(), 1);
            const QString said = host.messages().first();
            EXPECT_TRUE(said.contains(QLatin1String(c.field))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("Pole má dál hodnotu „%1“").arg(QString::fromUtf8(c.kept))))
                << said.toStdString();
        }
        table.Table()->close();
        QFile::remove(path);
        QFile::remove(table.IndexPath());
    }
}
