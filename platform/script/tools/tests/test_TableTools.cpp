// dBASE tables created from field definitions and definition files.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/script/tools/e_FieldDefElement.h"
#include "platform/script/tools/t_TableTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

// Each test gets a fixture object of its own, so the temporary folder starts empty and file names
// can repeat between tests. write() puts definition files into it, while columns() and
// definitions() turn tables and field definitions into short texts that compare in one step.
class TableToolsTest : public ScriptTest {
protected:
    QString write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The path is built first, then f is destroyed, which flushes and closes the file, so the
        // code under test reads the complete text.
        return dir.filePath(name);
    }
    // "NAME type size.decimals" of each column of a table.
    QStringList columns(const QString &table)
    {
        QStringList out;
        for (const bde::FieldDef &f : bde::Database().tableSchema(dir.filePath(table)).fields)
            out << QStringLiteral("%1 %2 %3.%4").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.decimals);
        return out;
    }
    // The cast is unchecked, so every child of the given entity has to be a TFieldDefElement.
    static QStringList definitions(const TEntity *fields)
    {
        QStringList out;
        for (TElement *c : fields->Children()) {
            auto *f = static_cast<TFieldDefElement *>(c);
            out << QStringLiteral("%1 %2").arg(f->GetName(), f->SQLType());
        }
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(TableToolsTest, CrtFileMakesATableWithItsObjectNumber)
{
    // The text mixes a comment, an empty line, leading blanks and a type in small letters, all of
    // which the reader has to accept.
    const QString crt =
        write(QStringLiteral("pudy.crt"), "; pole tabulky\n\nNAZEV C 30 0\n  plocha n 12 2\n");
    std::unique_ptr<TOwnerEntity> read(ReadFieldDefs(crt));
    ASSERT_TRUE(read);
    // Names keep the case of the file here, and CISLO is added although the file does not name it.
    EXPECT_EQ(definitions(read.get()),
              (QStringList{"NAZEV char(30)", "plocha decimal(12,2)", "CISLO decimal(8,0)"}));

    EXPECT_EQ(
        value(QStringLiteral("TCreateTable('%1', '%2')").arg(dir.filePath(QStringLiteral("pudy.dbf")), crt)),
        QStringLiteral("0"));
    const QString n = QString::number(int(bde::FieldType::Float));
    // The created table differs from the definitions: "plocha" becomes PLOCHA, and the added CISLO
    // is 6 wide where its definition says decimal(8,0). Columns of type N come back as Float.
    EXPECT_EQ(columns(QStringLiteral("pudy.dbf")),
              (QStringList{QStringLiteral("NAZEV %1 30.0").arg(int(bde::FieldType::String)),
                           QStringLiteral("PLOCHA %1 12.2").arg(n), QStringLiteral("CISLO %1 6.0").arg(n)}));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(TableToolsTest, BadCrtLinesAreShownAndSkipped)
{
    const QString crt =
        write(QStringLiteral("spatny.CRT"), "(komentar)\nNAZEV C 10 0\nDRUH x 3 0\n\nCISLO N 5 0\n");
    // Starting from false shows that the call itself sets ok to true.
    bool ok = false;
    CreateTableFromDefinitionFile(crt, dir.filePath(QStringLiteral("t.dbf")), ok);
    EXPECT_TRUE(ok);
    // Lines count comments and empty lines too.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("spatny.CRT: Spatny typ polozky, radek c.3")});
    // NAZEV and CISLO are left, as DRUH has the unknown type x. The file names CISLO itself, so no
    // second one is added.
    EXPECT_EQ(columns(QStringLiteral("t.dbf")).size(), 2);

    // A file of one field makes no table; names in small letters are no
    // definition files.
    const QString only = write(QStringLiteral("jen.CRT"), "cislo N 5 0\n");
    // With CISLO as the sole field no table is written, yet ok is true: callers can't take ok as
    // proof that the file exists.
    CreateTableFromDefinitionFile(only, dir.filePath(QStringLiteral("jen.dbf")), ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("jen.dbf"))));
    // t.dbf exists from the first step, so the refusal comes from its name and not from a missing
    // file.
    CreateTableFromDefinitionFile(dir.filePath(QStringLiteral("t.dbf")), dir.filePath(QStringLiteral("x.dbf")), ok);
    EXPECT_FALSE(ok);
}

TEST_F(TableToolsTest, TemplateIsReadBeforeTheTableIsReplaced)
{
    // The extension is in capitals because the table also serves as a template, and small letters
    // would be refused.
    const QString table = dir.filePath(QStringLiteral("T.DBF"));
    bde::TableSchema schema;
    schema.fields << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 12}
                  << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6};
    bde::Database().createTable(table, schema);
    {
        // The block ends the table object's life before the file under it is replaced.
        bde::Table t;
        t.setTableName(table);
        t.open();
        t.append();
        t.setValue(QStringLiteral("NAZEV"), QStringLiteral("Hájovna"));
        t.post();
    }
    // The table as its own template: the same fields, the rows gone.
    bool ok = false;
    // Source and target are one path, so the fields must be read before the old file goes; the
    // other order would lose them.
    CreateTableFromDefinitionFile(table, table, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(columns(QStringLiteral("T.DBF")).size(), 2);
    EXPECT_EQ(bde::Database().tableSchema(table).fields.size(), 2);
    {
        bde::Table t;
        t.setTableName(table);
        t.open();
        EXPECT_EQ(t.recordCount(), 0);
    }
    // A missing template leaves the table as it was.
    const QString other = dir.filePath(QStringLiteral("O.DBF"));
    // This has to succeed, or the check below that the target survived would mean nothing.
    ASSERT_TRUE(QFile::copy(table, other));
    CreateTableFromDefinitionFile(dir.filePath(QStringLiteral("NENI.DBF")), other, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(QFile::exists(other));
    // No partly made table may stay beside the target under the ~new~ prefix.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("~new~O.DBF"))));
}

TEST_F(TableToolsTest, FieldTextsMakeATableAndDefinitionsReadBack)
{
    const QString table = dir.filePath(QStringLiteral("porosty.dbf"));
    // The third item is the size and the fourth, optional one the decimals. The size "x" is no
    // number, yet the table is made and VEK reads back as decimal(3,0) below. Blanks after the
    // commas may be left out.
    EXPECT_EQ(
        value(QStringLiteral("TCreateTable('%1', 'POR, C, 8', 'VEK, N, x', 'PLOCHA, N, 10, 2', 'DATUM,D,8')")
                  .arg(table)),
        QStringLiteral("0"));
    line(QStringLiteral("d:TElement = TDBTableDefinitionFromFile('%1')").arg(table));
    // Four texts give exactly four fields: unlike the definition file above, no CISLO is added.
    EXPECT_EQ(value(QStringLiteral("d.Count")), QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("d.VEK.SQLType")), QStringLiteral("decimal(3,0)"));
    EXPECT_EQ(value(QStringLiteral("d.PLOCHA.DB_DBType")), QStringLiteral("ftFloat"));
    EXPECT_EQ(value(QStringLiteral("d.DATUM.dbType")), QStringLiteral("D"));
    line(QStringLiteral("d.FREE()"));

    // Errors: a field text of two items, no name, no fields.
    EXPECT_EQ(value(QStringLiteral("TCreateTable('%1', 'JEN, C')").arg(table)), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("TCreateTable('', 'A, C, 1')")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("TCreateTable('%1')").arg(table)), QStringLiteral("1"));
    // A file name that is neither a table nor a definition file yields an empty value instead of
    // an error number.
    EXPECT_EQ(
        value(QStringLiteral("TDBTableDefinitionFromFile('%1')").arg(dir.filePath(QStringLiteral("a.txt")))),
        QString());
}

} // namespace
} // namespace pluvo::test
